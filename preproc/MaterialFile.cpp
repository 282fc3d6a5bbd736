/*
 * Reads and writes the material list as a file of fixed-size binary records, merges text lists
 * into it, and chooses and loads the list the program starts with. Reading runs ReadFileBytes,
 * then DecodeMaterialFile, which decodes each record with DecodeTRec and collects failures, then
 * builds a MaterialList aside with Add, AddBasic and the temperature-dependent materials before
 * assigning it to M.DataList and calling NotifyChanged. Writing runs the other way:
 * WriteMaterialFile refuses too many records or overlong names, and EncodeMaterialFile joins
 * EncodeTRec outputs for WriteFileAtomic. Materials carries ReadFrom, LastAdded, LastDuplicates
 * and the selected indices; Problem carries MtlFileName.
 */
#include "preproc/MaterialFile.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TDep.h"
#include "core/TextFile.h"

namespace nodra {

namespace fs = std::filesystem;

namespace {

// Each text field is a length byte followed by its capacity, so the name spans 0..50, the three
// values start at 51, 62 and 73 with 10 bytes each, the colour takes four bytes at 84 and the
// style one byte at 88, 89 bytes in all.
constexpr int kNameOffset = 0;
constexpr int kLxOffset = 51;
constexpr int kLyOffset = 62;
constexpr int kCapOffset = 73;
constexpr int kColorOffset = 84;
constexpr int kStyleOffset = 88;

// Falls back to the given English text when the language table has none for the index.
std::string Text(int index, const char* fallback) {
    const std::string t = LangMenuText(index);
    return t.empty() ? fallback : t;
}

// A text field: its length byte and its bytes (FieldBytes). The writer refuses a name that
// does not fit (MaterialNamesBeyondRecord) before it comes here.
void PutShortString(std::string& out, int offset, int capacity, const std::string& utf8) {
    // The text is cut to capacity before conversion and copied after its length byte; the rest of
    // the field keeps the zero fill EncodeTRec starts with.
    const std::string bytes = FieldBytes(FieldPrefix(utf8, static_cast<std::size_t>(capacity)));
    out[static_cast<std::size_t>(offset)] = static_cast<char>(bytes.size());
    std::memcpy(out.data() + offset + 1, bytes.data(), bytes.size());
}

bool GetShortString(const char* bytes, int offset, int capacity, std::string& utf8) {
    // The length byte is read unsigned; one above capacity would reach into the next field, so the
    // record is refused instead.
    const int length = static_cast<unsigned char>(bytes[offset]);
    if (length > capacity) return false;
    utf8 = FieldText(std::string_view(bytes + offset + 1, static_cast<std::size_t>(length)));
    return true;
}

// A value text that a lenient number reader would take for infinity or NaN ("nan", "inf",
// "1e999"): such a value would pass unnoticed into every conductance it touches.
bool NonFiniteNumberText(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size() && !std::isfinite(v);
}

std::string FileNameOnly(const std::string& path) { return fs::path(path).filename().string(); }

// The box for a file read with broken records left out: which records, at most 20 of them
// by number, and that the file stays as it is.
std::string BadRecordsText(const std::string& failure, const std::vector<std::string>& bad, std::size_t read) {
    // Example: 25 bad records list the first 20, then "... and 5 more.", then the totals line.
    constexpr std::size_t kListed = 20;
    std::string text = failure;
    for (std::size_t k = 0; k < bad.size() && k < kListed; ++k) text += "\r\n" + bad[k] + ".";
    if (bad.size() > kListed) text += "\r\n... and " + std::to_string(bad.size() - kListed) + " more.";
    text += "\r\n" + std::to_string(bad.size()) + (bad.size() == 1 ? " record was" : " records were") +
            " left out, " + std::to_string(read) + " read. The file is not changed until the material list is saved.";
    return text;
}

// Compares by file-system identity, so two spellings of one folder match; an error or a missing
// folder gives false.
bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (a.empty() || b.empty()) return false;
    return fs::equivalent(fs::path(a), fs::path(b), ec);
}

}  // namespace

// The colour is stored lowest byte first, so 0x00FF8000 becomes the bytes 00 80 FF 00.
std::string EncodeTRec(const TRec& rec) {
    std::string out(kTRecSize, '\0');
    PutShortString(out, kNameOffset, kMatNameMax, rec.MatName);
    PutShortString(out, kLxOffset, kMatValueMax, rec.LxName);
    PutShortString(out, kLyOffset, kMatValueMax, rec.LyName);
    PutShortString(out, kCapOffset, kMatValueMax, rec.CapName);
    const auto color = static_cast<uint32_t>(rec.MyColor);
    for (int b = 0; b < 4; ++b) out[static_cast<std::size_t>(kColorOffset + b)] = static_cast<char>((color >> (8 * b)) & 0xFF);
    out[kStyleOffset] = static_cast<char>(rec.MyStyle);
    return out;
}

// rec is reset first, so nothing from a previous record carries over. Checks run in order: length
// bytes, a blank name, non-finite values, then the style; the first failure sets reason and
// returns false with rec partly filled.
bool DecodeTRec(const char* bytes, TRec& rec, std::string& reason) {
    rec = TRec{};
    if (!GetShortString(bytes, kNameOffset, kMatNameMax, rec.MatName)) {
        reason = "the name's length byte exceeds 50";
        return false;
    }
    struct Field {
        int offset;
        std::string* text;
        const char* what;
    };
    const Field fields[] = {{kLxOffset, &rec.LxName, "thermal conductivity in x"},
                            {kLyOffset, &rec.LyName, "thermal conductivity in y"},
                            {kCapOffset, &rec.CapName, "heat capacity"}};
    for (const Field& f : fields) {
        if (!GetShortString(bytes, f.offset, kMatValueMax, *f.text)) {
            reason = std::string("the length byte of the ") + f.what + " exceeds 10";
            return false;
        }
    }
    if (Trim(rec.MatName).empty()) {
        reason = "a material without a name";
        return false;
    }
    // Values that are not numbers at all pass here; only text that is wholly a non-finite number
    // is refused.
    for (const Field& f : fields) {
        if (NonFiniteNumberText(*f.text)) {
            reason = "material " + rec.MatName + ": the " + f.what + " \"" + *f.text + "\" is not a finite number";
            return false;
        }
    }
    // Reassembles the colour lowest byte first, mirroring EncodeTRec.
    uint32_t color = 0;
    for (int b = 0; b < 4; ++b)
        color |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[kColorOffset + b])) << (8 * b);
    rec.MyColor = static_cast<int32_t>(color);
    rec.MyStyle = static_cast<uint8_t>(bytes[kStyleOffset]);
    if (rec.MyStyle > kStyleDiagCross) {
        reason = "material " + rec.MatName + ": brush style " + std::to_string(rec.MyStyle) + " is not 0 to 7";
        return false;
    }
    return true;
}

bool DecodeMaterialFile(const std::string& bytes, std::vector<TRec>& records, std::vector<std::string>& bad,
                        std::string& reason) {
    records.clear();
    bad.clear();
    // Whole records only: 200 bytes hold two, and the 22 left over are reported below as a cut
    // third record.
    const std::size_t n = bytes.size() / kTRecSize;
    if (n == 0) {
        reason = bytes.empty() ? "the file is empty" : "the file is shorter than one material record (89 bytes)";
        return false;
    }
    records.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        TRec rec;
        std::string why;
        // One broken record does not stop the read; it is listed with its 1-based number and the
        // rest are still decoded.
        if (DecodeTRec(bytes.data() + k * kTRecSize, rec, why))
            records.push_back(std::move(rec));
        else
            bad.push_back("record " + std::to_string(k + 1) + ": " + why);
    }
    // A file cut inside a record (a copy broken off, a disk that filled) says so: the record
    // it ends in is left out like any other that cannot be read.
    if (const std::size_t rest = bytes.size() % kTRecSize; rest != 0)
        bad.push_back("record " + std::to_string(n + 1) + ": the file ends " + std::to_string(rest) + " of its " +
                      std::to_string(kTRecSize) + " bytes in");
    if (records.empty()) {
        // With one record its own message is the reason; otherwise a count plus the first
        // failure's message.
        reason = n == 1 ? bad.front() : "none of its " + std::to_string(n) + " records can be read (" + bad.front() + ")";
        return false;
    }
    return true;
}

std::string EncodeMaterialFile(const MaterialList& list) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(list.count()) * kTRecSize);
    for (const TRec& r : list.entries()) bytes += EncodeTRec(r);
    return bytes;
}

// Measured in converted field bytes, not UTF-8 bytes, so the limit matches what EncodeTRec stores.
bool MaterialNameFits(const std::string& name) { return FieldBytes(name).size() <= static_cast<std::size_t>(kMatNameMax); }

std::string MaterialNameInRecord(const std::string& name) { return FieldPrefix(name, kMatNameMax); }

// Empty when every name fits; otherwise one message naming all of them, joined as "a", "b" and
// "c".
std::string MaterialNamesBeyondRecord(const MaterialList& list) {
    std::vector<std::string> names;
    for (const TRec& r : list.entries())
        if (!MaterialNameFits(r.MatName)) names.push_back(r.MatName);
    if (names.empty()) return {};
    std::string text = names.size() == 1 ? "The name of material " : "The names of materials ";
    for (std::size_t k = 0; k < names.size(); ++k)
        text += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + ("\"" + names[k] + "\"");
    return text + (names.size() == 1 ? " is" : " are") + " longer than a material record holds (" +
           std::to_string(kMatNameMax) + " bytes; a name in letters beyond Windows-1252 takes " +
           std::to_string(kMatNameMax - 3) + " bytes, two or three a letter). Shorten " +
           (names.size() == 1 ? "it" : "them") + " in the material editor; nothing was written.";
}

// Checked in order: record count, then name fit, then the atomic write; a refusal leaves the
// message in error and never reaches WriteFileAtomic.
bool WriteMaterialFile(const MaterialList& list, const std::string& path, std::string& error) {
    if (list.count() > kMaxMaterialRecords) {
        error = "its " + std::to_string(list.count()) + " materials are more than a material file can hold (" +
                std::to_string(kMaxMaterialRecords) + ").";
        return false;
    }
    // A cut name could become another's, and its drawing objects would lose their material.
    if (error = MaterialNamesBeyondRecord(list); !error.empty()) return false;
    return WriteFileAtomic(path, EncodeMaterialFile(list), error);
}

// Empty when the list did not come from a file.
std::string MaterialListFile(const Materials& M) {
    if (M.ReadFrom.empty()) return {};
    const fs::path path(M.ReadFrom);
    // As its folder spells it: a list read as "DEFAULT.MTL" where the folder holds
    // Default.mtl is saved to that file and makes no second one beside it.
    return FindFileNoCase(path.parent_path().string(), path.filename().string());
}

// ReadFrom moves to the new path on any successful save; MtlFileName changes only with saveAs,
// stored as the bare file name when the folder is the data folder and as the full path otherwise.
bool SaveMaterialList(Problem& P, Materials& M, const std::string& path, bool saveAs, const std::string& dataDir,
                      std::string& error) {
    if (!WriteMaterialFile(M.DataList, path, error)) return false;
    M.ReadFrom = path;
    if (saveAs) P.MtlFileName = SameFolder(fs::path(path).parent_path().string(), dataDir) ? FileNameOnly(path) : path;
    return true;
}

// TDepMats index 0 is skipped, and the bound min(NumTDepMats, size−1) keeps k inside the vector
// even if the count says more. The first gets the steel colour, the rest yellow; names are cut to
// the record and blank ones skipped. Returns how many Add accepted.
int AddTDepMaterials(const Problem& P, MaterialList& list) {
    int added = 0;
    const int n = std::min<int>(P.NumTDepMats, static_cast<int>(P.TDepMats.size()) - 1);
    for (int k = 1; k <= n; ++k) {
        TRec r;
        r.MatName = MaterialNameInRecord(P.TDepMats[static_cast<std::size_t>(k)].name);
        if (Trim(r.MatName).empty()) continue;
        r.MyColor = k == 1 ? kTDepSteelColor : kColorYellow;
        r.MyStyle = kStyleSolid;
        if (list.Add(r)) ++added;
    }
    return added;
}

// On merge the current entries go in first, so file records that Add refuses are listed in
// LastDuplicates; otherwise the list starts empty. Either way AddBasic and the
// temperature-dependent materials follow, and only a fresh read moves ReadFrom and MtlFileName.
bool ReadMaterialFile(Problem& P, Materials& M, const std::string& path, bool merge, const std::string& dataDir) {
    const std::string failure = Text(732, "Error reading material file") + " " + path + ".";
    std::string bytes, error;
    if (!ReadFileBytes(path, kMaterialFileKind, bytes, error)) {
        // A missing file needs no more words; one that is there but refused says why.
        std::error_code ec;
        // An existence check that fails with an error counts as absent and gives the short
        // message.
        InfoBox(P, fs::exists(path, ec) ? failure + "\r\n" + error : failure);
        return false;
    }
    std::vector<TRec> records;
    std::vector<std::string> bad;
    std::string reason;
    if (!DecodeMaterialFile(bytes, records, bad, reason)) {
        InfoBox(P, failure + "\r\n" + reason + ".");
        return false;
    }

    // Built aside and put in place in one step, so listeners never see half a list.
    MaterialList list;
    if (merge) list.Assign(M.DataList.entries());
    M.LastDuplicates.clear();
    M.LastAdded = 0;
    for (TRec& r : records) {
        const std::string name = r.MatName;
        if (list.Add(std::move(r)))
            ++M.LastAdded;
        else
            M.LastDuplicates.push_back(name);
    }
    list.AddBasic();
    LoadTDepAreas(P, dataDir, false);
    AddTDepMaterials(P, list);
    M.DataList.Assign(list.entries());

    if (!merge) {
        P.MtlFileName = SameFolder(fs::path(path).parent_path().string(), dataDir) ? FileNameOnly(path) : path;
        M.ReadFrom = path;
    }
    // Broken records are reported only after the good ones are in place; the read still counts as
    // a success.
    if (!bad.empty()) InfoBox(P, BadRecordsText(failure, bad, records.size()));
    if (merge) InfoBox(P, std::to_string(M.LastAdded) + " valid items added.");
    // Indices past the new list's end are pulled back to its last entry.
    M.CurrentMaterialIndex = std::min(M.CurrentMaterialIndex, M.DataList.count() - 1);
    M.PickedIndex = std::min(M.PickedIndex, M.DataList.count() - 1);
    M.NotifyChanged();
    return true;
}

// Takes the first non-blank, trimmed line of the choice file in dataDir. DEFAULT.MTL in any letter
// case is accepted without looking for it; any other name must exist in dataDir, case ignored, or
// the fallback is used with a message. A missing choice file gives the fallback silently.
std::string ChooseDefaultMtlName(Problem& P, const std::string& dataDir) {
    const std::string fallback = "DEFAULT.MTL";
    std::vector<std::string> lines;
    const std::string choice = FindFileNoCase(dataDir, kDefaultMtlChoiceFile);
    std::error_code ec;
    std::string error;
    // One that is there and cannot be read (a pipe, a folder, a link to a device) is said, so
    // the list shown under the default name is not taken for the one the person chose.
    if (const std::string why = NotARegularFileThere(choice); !why.empty()) {
        InfoBox(P, why + " " + fallback + " is used.");
        return fallback;
    }
    if (!fs::is_regular_file(choice, ec)) return fallback;
    if (!ReadTextFile(choice, kSettingsFileKind, lines, error)) {
        InfoBox(P, error + " " + fallback + " is used.");
        return fallback;
    }
    std::string name;
    for (const std::string& line : lines) {
        name = Trim(line);
        if (!name.empty()) break;
    }
    if (name.empty()) return fallback;
    if (UpperCase(name) != fallback && !fs::is_regular_file(FindFileNoCase(dataDir, name), ec)) {
        InfoBox(P, "Could not find initial material file \"" + name + "\" as given in file " + kDefaultMtlChoiceFile + ".");
        return fallback;
    }
    return name;
}

void LoadStartMaterials(Problem& P, Materials& M, const std::string& dataDir, const std::string& defaultSavePath,
                        const std::vector<std::string>& programDirs) {
    // Lookup order: dataDir first, then each programDirs entry in turn until a regular file turns
    // up.
    M.DefaultMtlName = ChooseDefaultMtlName(P, dataDir);
    std::string path = FindFileNoCase(dataDir, M.DefaultMtlName);
    std::error_code ec;
    // The person's file that is there but no file to read (a pipe, a folder, a link to a
    // device) is said before another list takes its place under the same name.
    const std::string why = NotARegularFileThere(path);
    // The person's own copy first; the one that comes with the program otherwise, wherever
    // the program was started from.
    for (std::size_t k = 0; k < programDirs.size() && !fs::is_regular_file(path, ec); ++k) {
        const std::string own = FindFileNoCase(programDirs[k], M.DefaultMtlName);
        if (fs::is_regular_file(own, ec)) path = own;
    }
    if (fs::is_regular_file(path, ec)) {
        if (!why.empty()) InfoBox(P, why + " The material file that comes with the program is used in its place.");
        // A failed read falls through to the built-in list below.
        if (ReadMaterialFile(P, M, path, false, dataDir)) return;
        // A broken default file has been reported; the program still starts with a list.
    } else {
        // Adds a slash only when needed, so an empty dataDir or one already ending in '/' gets
        // none.
        const std::string folder = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
        InfoBox(P, (why.empty() ? std::string() : why + "\r\n\r\n") + "Material file " + folder +
                       M.DefaultMtlName + " was not found." + "\r\n\r\n" +
                       "Make sure the file is placed in folder: " + "\r\n" + defaultSavePath + "\r\n\r\n" +
                       "or in folder: " + "\r\n" + dataDir);
    }
    // The built-in list: the basic materials, "Material 1" with TRec's defaults and "Material 2"
    // with every value "2" in yellow. ReadFrom is cleared, so MaterialListFile returns empty for
    // it.
    MaterialList list;
    list.AddBasic();
    TRec one;
    one.MatName = "Material 1";
    list.Add(one);
    TRec two;
    two.MatName = "Material 2";
    two.LxName = two.LyName = two.CapName = "2";
    two.MyColor = kColorYellow;
    list.Add(two);
    M.DataList.Assign(list.entries());
    M.ReadFrom.clear();
    M.LastDuplicates.clear();
    M.LastAdded = 0;
    M.NotifyChanged();
}

// Pads the name to 41 columns counted after Utf8ToCp1252, so a 10-character name gets 31 blanks
// plus the separator; longer names get only the one blank. Values follow as heat capacity, x, y,
// then the colour in decimal, the order text format 3 reads back.
std::vector<std::string> MaterialListing(const MaterialList& list) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(list.count()));
    for (const TRec& r : list.entries()) {
        std::string line = r.MatName;
        const std::size_t chars = Utf8ToCp1252(r.MatName).size();
        if (chars <= 40) line += std::string(41 - chars, ' ');
        line += " " + r.CapName + " " + r.LxName + " " + r.LyName + " " + std::to_string(r.MyColor);
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

// Every piece is trimmed and empty pieces are kept, so "a;;b" gives three parts and a line without
// the separator gives one; the result is never empty.
std::vector<std::string> SplitOn(const std::string& line, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(sep, start);
        parts.push_back(Trim(line.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// A value of a text line: a finite number > 0 that fits the 10-character field.
bool ValueText(const std::string& text, std::string& out) {
    double v = 0;
    if (!MaterialValue(text, v) || !(v > 0) || Utf8ToCp1252(text).size() > static_cast<std::size_t>(kMatValueMax))
        return false;
    out = text;
    return true;
}

}  // namespace

// Format 1 is "name;conductivity;capacity" with y equal to x; format 3 is blank-separated with the
// capacity first, as MaterialListing writes; any other format is "name;x;y;capacity" with an
// optional colour. Blank and '#' lines are skipped, and one bad line rejects the whole file,
// clearing records.
bool ParseMaterialText(const std::vector<std::string>& lines, int format, std::vector<TRec>& records,
                       std::string& reason) {
    records.clear();
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string line = Trim(lines[n]);
        if (line.empty() || line[0] == '#') continue;
        TRec r;
        bool ok = true;
        std::string name;
        std::vector<std::string> values;
        if (format == 3) {
            // The name may hold blanks: the last four words are the numbers.
            std::vector<std::string> words;
            for (const std::string& w : SplitOn(line, ' '))
                if (!w.empty()) words.push_back(w);
            // Five words at least: a name plus four numbers, which also keeps the backward scan
            // below from running off the start.
            ok = words.size() >= 5;
            if (ok) {
                const std::size_t cut = line.size();
                std::size_t at = cut;
                // Each pass skips the blanks before the previous stop, then the word, leaving at
                // on the blank before it; after four passes at sits just before the fourth-last
                // word. Example: "Brick wall 840 0.8 0.8 255" cuts at the blank after "wall".
                for (int k = 0; k < 4; ++k) {
                    at = line.find_last_not_of(' ', at - 1);
                    at = line.find_last_of(' ', at);
                }
                name = Trim(line.substr(0, at));
                values.assign(words.end() - 4, words.end());
                ok = ValueText(values[0], r.CapName) && ValueText(values[1], r.LxName) && ValueText(values[2], r.LyName);
                int color = 0;
                ok = ok && ParseInt(values[3], color) && color >= 0 && color <= kColorWhite;
                r.MyColor = color;
            }
        } else {
            const std::vector<std::string> parts = SplitOn(line, ';');
            name = parts[0];
            if (format == 1) {
                ok = parts.size() == 3 && ValueText(parts[1], r.LxName) && ValueText(parts[2], r.CapName);
                r.LyName = r.LxName;
            } else {
                ok = (parts.size() == 4 || parts.size() == 5) && ValueText(parts[1], r.LxName) &&
                     ValueText(parts[2], r.LyName) && ValueText(parts[3], r.CapName);
                if (ok && parts.size() == 5) {
                    int color = 0;
                    ok = ParseInt(parts[4], color) && color >= 0 && color <= kColorWhite;
                    r.MyColor = color;
                }
            }
        }
        // In the semicolon formats parts[0] may be empty; the name must also fit a record.
        if (ok && (name.empty() || !MaterialNameFits(name))) ok = false;
        if (!ok) {
            reason = "line " + std::to_string(n + 1) + " is not a material of text format " + std::to_string(format) +
                     ": " + lines[n];
            records.clear();
            return false;
        }
        r.MatName = name;
        records.push_back(std::move(r));
    }
    if (records.empty()) {
        reason = "the file holds no material";
        return false;
    }
    return true;
}

// Like the merge branch of ReadMaterialFile but without AddBasic, the temperature-dependent
// materials or index clamping; ReadFrom and MtlFileName stay as they are. Existing entries go
// first, so clashing lines land in LastDuplicates.
bool MergeMaterialText(Problem& P, Materials& M, const std::string& path, int format) {
    const std::string failure = Text(732, "Error reading material file") + " " + path + ".";
    std::vector<std::string> lines;
    std::string error;
    if (!ReadTextFile(path, kMaterialFileKind, lines, error)) {
        std::error_code ec;
        InfoBox(P, fs::exists(path, ec) ? failure + "\r\n" + error : failure);
        return false;
    }
    std::vector<TRec> records;
    std::string reason;
    if (!ParseMaterialText(lines, format, records, reason)) {
        InfoBox(P, failure + "\r\n" + reason);
        return false;
    }
    MaterialList list;
    list.Assign(M.DataList.entries());
    M.LastDuplicates.clear();
    M.LastAdded = 0;
    for (TRec& r : records) {
        const std::string name = r.MatName;
        if (list.Add(std::move(r)))
            ++M.LastAdded;
        else
            M.LastDuplicates.push_back(name);
    }
    M.DataList.Assign(list.entries());
    InfoBox(P, std::to_string(M.LastAdded) + " valid items added.");
    M.NotifyChanged();
    return true;
}

// Edits rec in place and returns one message per replacement, in field order. Only an empty name
// becomes "X"; a name of blanks passes.
std::vector<std::string> ValidateRecordFields(TRec& rec) {
    std::vector<std::string> messages;
    if (rec.MatName.empty()) {
        messages.push_back("Name can not be empty. Material will be renamed to X.");
        rec.MatName = "X";
    }
    struct Check {
        std::string* text;
        const char* message;
    };
    const Check checks[] = {
        {&rec.LxName, "Invalid thermal conductivity in x-dir. Value will be set to 1."},
        {&rec.LyName, "Invalid thermal conductivity in y-dir. Value will be set to 1."},
        {&rec.CapName, "Invalid heat capacity. Value will be set to 1."},
    };
    for (const Check& c : checks) {
        double v = 0;
        // The value must be a positive 32-bit float: beyond its range or below its smallest
        // step the conductances would be infinite or zero.
        if (!MaterialValue(*c.text, v) || !(v > 0) || v > std::numeric_limits<float>::max() ||
            !(static_cast<float>(v) > 0.0f)) {
            messages.push_back(c.message);
            *c.text = "1.0";
        }
    }
    return messages;
}

// A copy cut to what the record holds, so EncodeTRec stores it without further cuts.
TRec TransferFromDataList(const MaterialList& list, int index) {
    TRec r = list.at(index);
    r.MatName = MaterialNameInRecord(r.MatName);
    for (std::string* value : {&r.LxName, &r.LyName, &r.CapName}) *value = FieldPrefix(*value, kMatValueMax);
    return r;
}

std::string TotalNumberText(int count) { return Text(722, "Total number:") + " " + std::to_string(count); }

std::string MaterialFileCaption(const std::string& path) { return "Material list file " + FileNameOnly(path); }

// Empty for zero or fewer; singular and plural texts otherwise.
std::string ReplacedLabelText(int n) {
    if (n <= 0) return {};
    if (n == 1) return "This material already existed and was not replaced:";
    return "These " + std::to_string(n) + " materials already existed and were not replaced:";
}

}  // namespace nodra
