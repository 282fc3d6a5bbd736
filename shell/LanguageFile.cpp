#include "shell/LanguageFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Report.h"
#include "core/TextFile.h"

namespace nodra {

namespace fs = std::filesystem;

namespace {

// UTF-8 to code points; a malformed byte stands for itself (Latin-1), so nothing is lost.
std::u32string CodePoints(const std::string& s) {
    std::u32string out;
    for (std::size_t k = 0; k < s.size();) {
        const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
        const unsigned char c = b(k);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool good = extra >= 0 && k + static_cast<std::size_t>(extra) < s.size() + (extra == 0 ? 1 : 0);
        for (int i = 1; good && i <= extra; ++i) {
            if ((b(k + static_cast<std::size_t>(i)) & 0xC0) != 0x80) good = false;
            else cp = (cp << 6) | (b(k + static_cast<std::size_t>(i)) & 0x3F);
        }
        if (!good) {
            out += c;
            ++k;
            continue;
        }
        out += cp;
        k += 1 + static_cast<std::size_t>(extra);
    }
    return out;
}

std::string LangDirFile(const std::string& folder, const std::string& name) { return FindFileNoCase(folder, name); }

}  // namespace

LanguageText DecodeLanguageFile(const std::string& bytes) {
    LanguageText t;
    if (bytes.size() % 2 != 0) {
        t.error = "The language file is cut short (an odd number of bytes): it is not UTF-16 text.";
        return t;
    }
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        t.error = "The language file is UTF-8 text; language files are UTF-16.";
        return t;
    }
    if (bytes.size() >= 4 && (bytes.compare(0, 4, std::string("\xFF\xFE\0\0", 4)) == 0 ||
                              bytes.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0)) {
        t.error = "The language file is UTF-32 text; language files are UTF-16.";
        return t;
    }
    std::vector<char16_t> units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) |
                                              (static_cast<unsigned char>(bytes[k + 1]) << 8)));
    units.push_back(0);
    std::size_t start = 0;
    bool marked = false;
    if (units[0] == 0xFEFF) {
        start = 1;
        marked = true;
    } else if (units[0] == 0xFFFE) {
        for (std::size_t k = 0; k < units.size() && units[k] != 0; ++k)
            units[k] = static_cast<char16_t>((units[k] >> 8) | (units[k] << 8));
        start = 1;
        marked = true;
    }
    std::u32string text;
    bool anyLow = false;
    for (std::size_t k = start; units[k] != 0; ++k) {
        const char16_t u = units[k];
        if (u < 0x100) anyLow = true;
        if (u >= 0xD800 && u <= 0xDBFF) {
            const char16_t v = units[k + 1];
            if (v < 0xDC00 || v > 0xDFFF) {
                t.error = "The language file is cut short or damaged (a broken character).";
                return t;
            }
            text += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
            ++k;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            t.error = "The language file is cut short or damaged (a broken character).";
            return t;
        } else {
            text += u;
        }
    }
    if (!marked && !text.empty() && !anyLow) {
        t.error = "The language file has no byte-order mark and does not read as UTF-16 text.";
        return t;
    }
    std::string line;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char32_t c = text[k];
        if (c == U'\r' || c == U'\n') {
            t.lines.push_back(line);
            line.clear();
            if (c == U'\r' && k + 1 < text.size() && text[k + 1] == U'\n') ++k;
            t.endsWithBreak = k + 1 == text.size();
        } else {
            AppendUtf8(line, c);
        }
    }
    if (!line.empty()) {
        t.lines.push_back(line);
        t.endsWithBreak = false;
    }
    t.ok = true;
    return t;
}

LanguageText ReadLanguageFile(const std::string& path) {
    std::string bytes, error;
    if (!ReadFileBytes(path, kLanguageFileKind, bytes, error)) {
        LanguageText t;
        std::error_code ec;
        t.error = fs::exists(path, ec) ? error : "Could not find language file " + path;
        return t;
    }
    return DecodeLanguageFile(bytes);
}

std::string LanguageEditorText(const LanguageText& file) {
    std::string text;
    for (std::size_t k = 0; k < file.lines.size(); ++k) {
        if (k > 0) text += '\n';
        text += file.lines[k];
    }
    if (file.endsWithBreak) text += '\n';
    return text;
}

std::string EncodeLanguageFile(const std::string& editorText) {
    std::string out("\xFF\xFE", 2);
    const auto unit = [&out](char16_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (const char32_t c : CodePoints(editorText)) {
        if (c == U'\n') {
            unit(u'\r');
            unit(u'\n');
        } else if (c >= 0x10000) {
            unit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(c));
        }
    }
    return out;
}

bool WriteLanguageFile(const std::string& path, const std::string& editorText, std::string& error) {
    if (editorText.find('\0') != std::string::npos) {
        error = "the text holds a zero character, where a language file ends; remove it and save again.";
        return false;
    }
    const std::string bytes = EncodeLanguageFile(editorText);
    if (bytes.size() > kLanguageFileKind.maxBytes) {
        error = "the text takes " + std::to_string(bytes.size()) + " bytes in UTF-16, more than a " +
                kLanguageFileKind.name + " can hold (" + std::to_string(kLanguageFileKind.maxBytes / kMiB) +
                " MiB); shorten it and save again.";
        return false;
    }
    return WriteFileAtomic(path, bytes, error);
}

void ApplyLanguageLines(const std::vector<std::string>& lines) {
    ResetLangMenuText();
    // A free first line and an empty second one are a header.
    const std::size_t first = lines.size() >= 2 && lines[1].empty() ? 2 : 0;
    for (std::size_t n = first; n < lines.size(); ++n) {
        const int index = static_cast<int>(n - first);
        if (index > kLangMenuTextLast) break;
        const std::string text = Trim(lines[n]);
        if (!text.empty()) SetLangMenuText(index, text);
    }
}

bool LoadLanguageFile(Problem& P, const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        const std::string why = NotARegularFileThere(path);
        InfoBox(P, why.empty() ? "Could not find language file " + path : why);
        return false;
    }
    const LanguageText t = ReadLanguageFile(path);
    if (!t.ok) {
        InfoBox(P, t.error + "\n" + path);
        return false;
    }
    ApplyLanguageLines(t.lines);
    return true;
}

std::string LanguageFileFor(const std::string& name) { return "Lang_menu_" + UpperCase(name.substr(0, 3)) + ".txt"; }

const std::vector<std::string>& ChartLanguages() {
    static const std::vector<std::string> names{
        "Afrikaans", "Arabic",    "Brazil",     "Bulgarian", "Catalan",   "Chinese", "ChineseSimp", "Croatian",
        "Czech",     "Danish",    "Dutch",      "English",   "Farsi",     "Finnish", "French",      "Galician",
        "German",    "Greek",     "Hebrew",     "Hindi",     "Hungarian", "Indonesian", "Italian",  "Japanese",
        "Korean",    "Latvian",   "Lithuanian", "Malaysian", "Mexican",   "Norwegian", "Polish",    "Portuguese",
        "Romanian",  "Russian",   "Serbian",    "Slovak",    "Slovene",   "Spanish",   "Swedish",   "Turkish",
        "Ukrainian", "Urdu"};
    return names;
}

int ChartLanguageFor(const std::string& name) {
    const std::string three = UpperCase(name.substr(0, 3));
    if (three.empty()) return -1;
    const auto& names = ChartLanguages();
    // The first entry is never searched.
    for (std::size_t k = 1; k < names.size(); ++k)
        if (UpperCase(names[k]).find(three) != std::string::npos) return static_cast<int>(k);
    return -1;
}

bool ReadLanguageList(const std::string& langDir, std::vector<std::string>& names) {
    names.clear();
    std::vector<std::string> lines;
    std::string error;
    if (!ReadTextFile(LangDirFile(langDir, kLangListFile), kSettingsFileKind, lines, error)) return false;
    for (const std::string& line : lines)
        if (!Trim(line).empty()) names.push_back(Trim(line));
    return true;
}

LanguageChoice ReadLanguageChoice(const std::string& dataDir) {
    LanguageChoice c;
    std::vector<std::string> lines;
    std::string error;
    if (!ReadTextFile(LangDirFile(dataDir, kLanguageChoiceFile), kSettingsFileKind, lines, error)) return c;
    c.exists = true;
    if (!lines.empty() && !lines[0].empty()) c.flag = lines[0][0];
    if (lines.size() > 1) c.fileName = Trim(lines[1]);
    if (lines.size() > 2) c.chartLanguage = Trim(lines[2]);
    return c;
}

bool WriteLanguageChoice(const std::string& dataDir, bool useFiles, const std::string& langFileName,
                         const std::string& chartLanguage, std::string& error) {
    const std::vector<std::string> lines{useFiles ? "1 (use language files)" : "0 (do not use language files)",
                                         UpperCase(fs::path(langFileName).filename().string()), chartLanguage};
    const std::string path = (fs::path(dataDir) / kLanguageChoiceFile).string();
    std::string reason;
    if (WriteTextLinesAtomic(path, lines, reason, NameOrigin::Own)) return true;
    error = "Could not save file " + path + ". Make sure it is not write-protected!\n" + reason;
    return false;
}

}  // namespace nodra
