#include "bitmap/BmlFile.h"

#include <cctype>
#include <filesystem>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Report.h"
#include "core/TextFile.h"

namespace nodra {

std::string BmlNameFor(const std::string& path) {
    return std::filesystem::path(path).replace_extension(".bml").string();
}

std::vector<std::string> BmlLines(const std::vector<BitmapMaterialRow>& rows) {
    std::vector<std::string> lines;
    for (const BitmapMaterialRow& r : rows) {
        lines.push_back(r.name);
        lines.push_back(RgbText(r.color) + (r.use ? " 1" : " 0"));
    }
    return lines;
}

bool WriteBmlFile(const std::string& path, const std::vector<BitmapMaterialRow>& rows, std::string& error) {
    return WriteTextLinesAtomic(path, BmlLines(rows), error, NameOrigin::Own, TextSymbols::Kept);
}

namespace {

// Reads integers across lines: `line` and `pos` move on as numbers are taken.
struct NumberReader {
    const std::vector<std::string>& lines;
    size_t line;
    size_t pos = 0;

    void skipBlanks() {
        while (line < lines.size()) {
            const std::string& s = lines[line];
            while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
            if (pos < s.size()) return;
            ++line;
            pos = 0;
        }
    }
    // The next integer, a whole word of digits; false at the end of the file, at text that is
    // not a number, or at a number too long to be one: taking a part of it would read the
    // rest as the next number and shift every field after it.
    bool next(long long& v) {
        skipBlanks();
        if (line >= lines.size()) return false;
        const std::string& s = lines[line];
        size_t end = pos;
        if (end < s.size() && (s[end] == '-' || s[end] == '+')) ++end;
        const size_t digits = end;
        while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
        if (end == digits || end - digits > 18) return false;
        v = std::stoll(s.substr(pos, end - pos));
        pos = end;
        return true;
    }
    bool restOfLineHasText() const {
        if (line >= lines.size()) return false;
        const std::string& s = lines[line];
        for (size_t i = pos; i < s.size(); ++i)
            if (!std::isspace(static_cast<unsigned char>(s[i]))) return true;
        return false;
    }
};

}  // namespace

BmlReadResult ReadBmlLines(const std::vector<std::string>& lines, const MaterialList& list) {
    BmlReadResult out;
    out.opened = true;
    size_t i = 0;
    while (i < lines.size()) {
        std::string s = lines[i++];
        while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
        if (s.empty()) continue;
        const int k = list.IndexOf(s);
        if (k < 0) {
            out.missingLog.push_back(LangMenuText(403) + ": " + s + "!");
            out.missingLog.push_back("RGB: " + (i < lines.size() ? lines[i] : std::string()));
            ++i;
            continue;
        }
        NumberReader rd{lines, i};
        long long rgb[3] = {0, 0, 0};
        bool ok = true;
        for (long long& v : rgb) ok = ok && rd.next(v);
        if (!ok) {
            // A colour line that is not three numbers: the row is left out, reading goes on.
            // The material is there: this is not a name the material list lacks.
            out.noColourLog.push_back("No colour for " + s + "!");
            out.noColourLog.push_back("RGB: " + (i < lines.size() ? lines[i] : std::string()));
            out.noColourNames.push_back(list.at(k).MatName);
            // Text on a later line than the colour's own is the next row's name: reading goes
            // on there, or every row after this one would be read a line out of step.
            i = rd.line > i ? rd.line : i + 1;
            continue;
        }
        long long flag = 1;
        if (rd.restOfLineHasText() && !rd.next(flag)) flag = 1;
        const int32_t color = static_cast<int32_t>((rgb[0] & 0xFF) + 256 * (rgb[1] & 0xFF) + 65536 * (rgb[2] & 0xFF));
        out.rows.push_back({flag == 1, color, list.at(k).MatName, k});
        i = rd.line + 1;
    }
    return out;
}

BmlReadResult ReadBmlFile(const std::string& path, const MaterialList& list) {
    std::vector<std::string> lines;
    BmlReadResult out;
    if (!ReadTextFile(path, kBitmapMaterialListKind, lines, out.error)) return out;
    return ReadBmlLines(lines, list);
}

std::string BmlMissingMessage() { return LangMenuText(404) + ". " + LangMenuText(405) + "."; }

std::string BmlNoColourMessage(const std::vector<std::string>& names) {
    std::string text = "No colour for ";
    for (size_t k = 0; k < names.size(); ++k) text += (k ? ", " : "") + names[k];
    return text + (names.size() == 1 ? "! Its row is" : "! Their rows are") +
           " left out of the bitmap material list.";
}

void ReportBmlRead(Problem& P, const BmlReadResult& r) {
    if (!r.error.empty()) InfoBox(P, r.error);
    if (!r.leftOut()) return;
    for (const std::string& line : r.missingLog) host().log(line);
    for (const std::string& line : r.noColourLog) host().log(line);
    if (r.missing()) {
        host().log(LangMenuText(404) + ".");
        host().log(LangMenuText(405) + ".");
    }
    host().showLog();
    std::string text;
    if (r.missing()) text = BmlMissingMessage();
    if (!r.noColourNames.empty()) {
        if (!text.empty()) text += '\n';
        text += BmlNoColourMessage(r.noColourNames);
    }
    InfoBox(P, text);
}

}  // namespace nodra
