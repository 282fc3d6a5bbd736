#include "shell/LanguageFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// Something is there by the name (a dangling link too).
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Whether a save of `path` fails for want of permission: the file is there and may not be
// written, or its folder may not be written into.
bool WriteProtected(const std::string& path) {
    const fs::path p(path);
    const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    return (Exists(path) && ::access(path.c_str(), W_OK) != 0 && errno == EACCES) ||
           (::access(folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS));
}

// The text of a language file saved as UTF-8, as text editors save it unless told otherwise.
// Such a file is told by its UTF-8 mark, or by holding no zero byte (every UTF-16 file of more
// than one line has them: its line breaks and its Latin letters have a zero high byte) and
// reading as UTF-8 from start to end. 8-bit text of a code page (ä as one byte) reads as
// neither, and is refused rather than guessed at: its letters would depend on a code page
// the file does not name.
enum class Utf8Kind { NotUtf8, Utf8, Malformed, EightBit };

Utf8Kind Utf8LanguageText(const std::string& bytes) {
    const bool marked = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (marked) return IsUtf8Text(bytes) ? Utf8Kind::Utf8 : Utf8Kind::Malformed;
    if (bytes.empty() || bytes.find('\0') != std::string::npos) return Utf8Kind::NotUtf8;
    // A UTF-16 mark with its text (FF FE 41 00 ...) has zero bytes and is taken above; a mark
    // alone is a file of no lines.
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) return Utf8Kind::NotUtf8;
    // Nor does text hold control characters besides tabs and line breaks: UTF-16 without a
    // mark of one line of Cyrillic or Greek (04 xx, 03 xx) would otherwise pass for them.
    const auto control = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 && b != '\t' && b != '\r' && b != '\n';
    };
    if (std::any_of(bytes.begin(), bytes.end(), control)) return Utf8Kind::NotUtf8;
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii || IsUtf8Text(bytes) ? Utf8Kind::Utf8 : Utf8Kind::EightBit;
}

}  // namespace

LanguageText DecodeLanguageFile(const std::string& bytes) {
    LanguageText t;
    if (bytes.size() >= 4 && (bytes.compare(0, 4, std::string("\xFF\xFE\0\0", 4)) == 0 ||
                              bytes.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0)) {
        t.error = "The language file is UTF-32 text; language files are UTF-16 (or UTF-8) text.";
        return t;
    }
    std::u32string text;
    switch (Utf8LanguageText(bytes)) {
    case Utf8Kind::Malformed:
        t.error = "The language file starts with a UTF-8 mark but is not UTF-8 text throughout (cut short or "
                  "damaged); language files are UTF-16 (or UTF-8) text.";
        return t;
    case Utf8Kind::EightBit:
        t.error = "The language file is 8-bit text of a code page, neither UTF-16 nor UTF-8; save it as Unicode "
                  "(UTF-16) or as UTF-8 text.";
        return t;
    case Utf8Kind::Utf8:
        // Well-formed, so every character is decoded whole; the text ends at a zero character
        // as UTF-16 text does.
        text = CodePoints(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes);
        text.resize(std::min(text.size(), text.find(U'\0')));
        break;
    case Utf8Kind::NotUtf8: {
        if (bytes.size() % 2 != 0) {
            t.error = "The language file is cut short (an odd number of bytes): it is not UTF-16 text.";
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
        break;
    }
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

bool ReadLanguageList(const std::string& langDir, std::vector<std::string>& names, std::string* error) {
    names.clear();
    const std::string path = LangDirFile(langDir, kLangListFile);
    std::vector<std::string> lines;
    std::string why;
    if (!ReadTextFile(path, kSettingsFileKind, lines, why)) {
        // Not there: the picker's own words. There but a pipe, a device, a folder, too large or
        // unreadable: the reason, which names the file.
        if (error) *error = NotARegularFileThere(path).empty() && !Exists(path) ? "Could not find " + path : why;
        return false;
    }
    for (const std::string& line : lines)
        if (!Trim(line).empty()) names.push_back(Trim(line));
    return true;
}

LanguageChoice ReadLanguageChoice(const std::string& dataDir) {
    LanguageChoice c;
    const std::string path = LangDirFile(dataDir, kLanguageChoiceFile);
    std::vector<std::string> lines;
    if (!ReadTextFile(path, kSettingsFileKind, lines, c.error)) {
        // A missing file means the English texts, without a word; one that is there and cannot
        // be read says why.
        if (NotARegularFileThere(path).empty() && !Exists(path)) c.error.clear();
        return c;
    }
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
    // Write protection is the usual cause and has the usual words; anything else (a pipe or a
    // folder by the name, a missing folder, a full disk) is said as it is.
    if (const std::string why = NotAFileToReplace(path); !why.empty())
        error = "Could not save file " + path + ": " + why;
    else if (WriteProtected(path))
        error = "Could not save file " + path + ". Make sure it is not write-protected!";
    else
        error = "Could not save file " + path + ": " + reason;
    return false;
}

}  // namespace nodra
