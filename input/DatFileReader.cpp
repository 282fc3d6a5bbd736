#include "input/DatFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/CellModel.h"
#include "core/FileLimits.h"
#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/OutFile.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"
#include "core/RunLimits.h"
#include "core/StepTable.h"
#include "core/TDep.h"
#include "core/TextFile.h"
#include "input/AreaInput.h"
#include "input/BoundaryCheck.h"
#include "input/DatFileFormat.h"
#include "input/DatReader.h"
#include "input/DecimalCommaRepair.h"
#include "input/InputRanges.h"
#include "input/ModificationInput.h"
#include "input/OptionRules.h"

namespace nodra {

namespace fs = std::filesystem;
using namespace datfile;

namespace {

// Versions are four-character texts ("4.2 ", "6.91"); compared as doubles with this
// tolerance, a version that a file states exactly passes the gate of that version.
constexpr double kVersionTolerance = 1e-4;

constexpr int kMaxOutNameLength = 35;
constexpr float kMaxResistance = static_cast<float>(kMaxResLineResistance);  // m²·K/W
constexpr int kMaxUpDownLine = 1000;
constexpr int kMinCurveSteps = 10, kMaxCurveSteps = 500;

// Stop values of the automatic mesh refinement, per item of its two lists.
constexpr float kCENTolerances[5] = {0.02f, 0.01f, 0.001f, 0.0001f, 0.0f};
constexpr float kCENMeshFactors[3] = {1.5f, 2.0f, 2.5f};
constexpr int kPolyStepItems = 7;
constexpr int kScaleLengthItems = 3;

// A file that is not good, and why.
struct ReadFault {
    std::string reason;
    int line = 0;  // the line the reason is about; 0: where reading stopped
};

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The refusal of a file a data file names: `missing` when nothing is there, and when a
// folder, a pipe or a device is, what it is.
std::string Unusable(const std::string& path, const std::string& missing) {
    const std::string why = NotARegularFileThere(path);
    return why.empty() ? missing : why;
}

// The file name at the end of a name with folders of this or another computer ("/" or "\\").
std::string LastNamePart(const std::string& name) {
    const std::size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string Within(const std::string& folder, const std::string& name) {
    const fs::path p(name);
    if (p.is_absolute() || folder.empty()) return name;
    return (fs::path(folder) / p).string();
}

// The name of a file the data file names, as it is found in `folder`: as read, else in the
// other reading of the file's bytes (OtherReadings), else as read (to be reported missing).
std::string FoundReading(const std::string& folder, const std::string& name) {
    if (IsRegularFile(Within(folder, name))) return name;
    for (const std::string& other : OtherReadings(name))
        if (IsRegularFile(Within(folder, other))) return other;
    return name;
}

// Texts of the message table that have no built-in English text yet.
std::string MessageText(int index) {
    const std::string& text = LangMenuText(index);
    if (!text.empty()) return text;
    switch (index) {
    case 761: return "This file is saved with an older version of NODRA";
    case 762: return "Please check the input data and save the file again with this version.";
    case 763: return "Some input may be handled differently than in the older version";
    default: return {};
    }
}

class DatReader {
public:
    DatReader(Problem& P, DatCursor& c, const std::string& path, bool pauseFile)
        : P(P), c(c), path_(path), folder_(FolderOf(path)), pause_(pauseFile) {}

    void read();

private:
    Problem& P;
    DatCursor& c;
    std::string path_, folder_;
    bool pause_;
    double V = 0;
    bool drawingOpened_ = false;
    bool outFileDue_ = false;
    int itemLine_ = 0;  // the line of the option item read last

    [[noreturn]] void fault(const std::string& reason) { throw ReadFault{reason}; }
    // A value the run cannot work with: the reason names it, so the user finds it in the file.
    template <typename Number>
    [[noreturn]] void badValue(const std::string& what, Number value, const char* allowed) {
        fault(what + " of " + ValueText(value) + " (" + allowed + ")");
    }
    // The same for the option item read last: the cursor has already passed its line.
    template <typename Number>
    [[noreturn]] void badOption(const std::string& what, Number value, const std::string& allowed) {
        throw ReadFault{what + " of " + ValueText(value) + " (" + allowed + ")", itemLine_};
    }
    template <typename Number>
    void optionInRange(Number v, double lo, double hi, const std::string& what) {
        if (!InputRange{lo, hi}.contains(v)) badOption(what, v, RangeText(lo, hi));
    }
    void optionCountInRange(int32_t v, long long lo, long long hi, const std::string& what) {
        if (v < lo || v > hi) throw ReadFault{what + " of " + std::to_string(v) + " (" + WholeRangeText(lo, hi) + ")", itemLine_};
    }
    template <typename Number>
    void optionInRange(Number v, const InputRange& r, const std::string& what) {
        if (!r.contains(v)) badOption(what, v, RangeText(r));
    }
    // A negative resistance would let heat flow from cold to hot.
    void checkResistance(float r, const char* what) {
        if (!(r >= 0)) badValue(what, r, "must be 0 or more");
    }
    // A value outside the range its window takes: refused here with the range named, as the
    // window would refuse it, on the line that holds it.
    template <typename Number>
    void checkRange(Number v, double lo, double hi, const std::string& what) {
        checkRange(v, InputRange{lo, hi}, what);
    }
    template <typename Number>
    void checkRange(Number v, const InputRange& r, const std::string& what) {
        if (!r.contains(v)) fault(what + " of " + ValueText(v) + " (" + RangeText(r) + ")");
    }

    std::string dataFolder() const { return datFileHooks().dataDir ? datFileHooks().dataDir() : folder_; }

    bool atLeast(double v) const { return V >= v - kVersionTolerance; }
    bool above(double v) const { return V > v + kVersionTolerance; }
    bool below(double v) const { return V < v - kVersionTolerance; }

    // Problem values: after ":", the end of the file is a fault.
    void marker(const std::string& what) {
        if (!c.skipToMarker(':')) fault("end of file before " + what);
    }
    std::string token(const std::string& what) {
        std::string t;
        if (!c.nextToken(t)) fault("end of file before " + what);
        return t;
    }
    // A text the number parsers refused, named with the value: a word, "inf" or "nan" is no
    // number; 1e400, or 1e39 where a single is held, is a number beyond the range of the field
    // (`range` when the field has one of its own, else that of its precision).
    [[noreturn]] void notANumber(const std::string& what, const std::string& text, FileNumberKind kind,
                                 const std::string& range = {}) {
        const std::string beyond = FileNumberBeyond(text, kind);
        if (beyond.empty()) {
            fault((kind == FileNumberKind::Int ? "not a whole number: " : "not a number: ") + what + " \"" +
                  FirstChars(text, 40) + "\"");
        }
        fault(what + " of " + FirstChars(text, 40) + " (" + (range.empty() ? beyond : range) + ")");
    }
    double real(const std::string& what, const std::string& range = {}) {
        marker(what);
        double v;
        const std::string t = token(what);
        if (!ParseFileReal(t, v)) notANumber(what, t, FileNumberKind::Double, range);
        return v;
    }
    float single(const std::string& what, const std::string& range = {}) {
        marker(what);
        float v;
        const std::string t = token(what);
        if (!ParseFileSingle(t, v)) notANumber(what, t, FileNumberKind::Single, range);
        return v;
    }
    // A value within the range of its window's field, refused with the range when it is not.
    double realIn(const std::string& what, const InputRange& r) {
        const double v = real(what, RangeText(r));
        checkRange(v, r, what);
        return v;
    }
    float singleIn(const std::string& what, const InputRange& r) {
        const float v = single(what, RangeText(r));
        checkRange(v, r, what);
        return v;
    }
    int32_t integer(const std::string& what, const std::string& range = {}) {
        marker(what);
        int32_t v;
        const std::string t = token(what);
        if (!ParseFileInt(t, v)) notANumber(what, t, FileNumberKind::Int, range);
        return v;
    }
    // A whole number from lo to hi: a count, an index of the mesh, a type or function number.
    int32_t integerIn(const std::string& what, long long lo, long long hi) {
        const std::string range = WholeRangeText(lo, hi);
        const int32_t v = integer(what, range);
        if (v < lo || v > hi) fault(what + " of " + std::to_string(v) + " (" + range + ")");
        return v;
    }
    char letter(const char* what) {
        marker(what);
        return c.nextChar();
    }
    std::string text(const char* what) {
        marker(what);
        return c.restOfLine();
    }
    // A file name after ":". A NUL byte in it would end the name where the system reads it: the
    // file used would be another than the one the line names.
    std::string fileName(const char* what) {
        marker(what);
        const int at = c.lineNumber();
        std::string name = c.restOfLine();
        refuseNul(name, what, at);
        return name;
    }
    void refuseNul(const std::string& name, const char* what, int at) {
        if (name.find('\0') == std::string::npos) return;
        std::string shown;
        for (const char ch : FirstChars(name, 160)) shown += ch == '\0' ? std::string("<NUL>") : std::string(1, ch);
        throw ReadFault{std::string(what) + " \"" + shown + "\" holds a NUL byte, which no file name holds", at};
    }
    std::string line(const char* what) {
        std::string s;
        if (!c.wholeLine(s)) fault(std::string("end of file before ") + what);
        return s;
    }
    void endLine() { c.finishLine(); }

    // A rectangle in mesh-point indices, each index within the mesh: "material rectangle 2",
    // whose I1 is named "material rectangle 2: I1".
    void meshRect(int32_t& i1, int32_t& j1, int32_t& i2, int32_t& j2, const std::string& what) {
        i1 = integerIn(what + ": I1", 0, P.NumMeshPointsX);
        j1 = integerIn(what + ": J1", 0, P.NumMeshPointsY);
        i2 = integerIn(what + ": I2", 0, P.NumMeshPointsX);
        j2 = integerIn(what + ": J2", 0, P.NumMeshPointsY);
    }

    // Option settings. A whole option line at the end of the file reads nothing and leaves
    // its setting; a value after a marker ("&" or ":") that the file ends before means the
    // file was cut short, and it is refused, naming the value.
    bool optionLine(int32_t& value);
    bool optionFlag(bool& flag);
    // An item index of a radio group of `items` buttons: one the window cannot show is
    // refused with the range.
    bool optionIndex(int32_t& value, int items, const std::string& what);
    bool ampToken(std::string& t, const std::string& what);
    bool ampReal(double& value, const std::string& what);
    bool ampSingle(float& value, const std::string& what);
    bool ampInt(int32_t& value, const std::string& what);
    [[noreturn]] void optionNotANumber(const std::string& t, FileNumberKind kind);
    void optionMarker(char marker, const std::string& what);
    std::string optionText(const char* what);
    std::string optionFileName(const char* what);

    void readHeader(std::vector<bool>& listed);
    void readMeshes();
    void readSegments(bool xdir);
    void readThermal();
    void readFunctions();
    void loadStepFile(int k, const std::string& name);
    void readBoundaries();
    void readModifications();
    void readResistances();
    void readInitial();
    void readSimulation();
    void readOptions();
    void readOptionItems();
    void readRecorderColumn(int k);
    void loadMaterialFile(const std::string& name);
    void openDrawing(const std::string& line);
    void openPicture(const std::string& name);
    void fillCellBoxNo();
};

void DatReader::read() {
    std::vector<bool> listed(8, false);
    readHeader(listed);

    if (listed[kMeshes]) {
        readMeshes();
        if (listed[kThermal]) readThermal();
        if (listed[kFunctions]) readFunctions();
        if (listed[kBoundaries]) readBoundaries();
        if (listed[kModifications]) readModifications();
        if (listed[kResistances]) readResistances();
        if (listed[kInitial]) readInitial();
    } else if (!MakeMesh(P)) {
        fault("the mesh cannot be built");
    }
    CalcBoundLengths(P);
    MakeCellSizes(P);
    MakeCellCentres(P);

    if (listed[kSimulation]) readSimulation();

    P.Opt.RecordEnabled = false;
    P.PreprocUpdated = false;
    if (atLeast(3.01) && below(99)) readOptions();
    if (below(5.1)) P.Opt.UseMesh = 1;  // older files meant Nx and Ny

    P.DatSections.fill(true);
    if (P.BoundaryError) fault("the boundary walk is not valid");
    if (P.InputError) fault("the input data are not valid");
    // Written only now that the whole file is good: a file refused further on leaves the
    // output file of an earlier run as it was.
    if (outFileDue_) {
        std::string error;
        P.OutFileOpen = WriteOutHeader(P, folder_, error);
        if (!P.OutFileOpen) {
            // Said where a person looks, and kept: a batch job asked for the file fails for it.
            P.DatOutFault = error;
            host().log(error);
            InfoBox(P, "The output file " + P.OutFileName + " was not written: " + error);
        }
    }
    // The material list and the snow depths that the options rely on live in the data
    // folder; they are loaded as the temperature-dependency window loads them. A missing or
    // bad snow file is reported and switches snow off; a batch job is refused for it.
    LoadTDepAreas(P, dataFolder(), P.Opt.CBTempDep);
    if (P.Opt.CBSnow1) LoadSnowFile(P, dataFolder(), &P.DatSnowFault);
    if (!drawingOpened_ && datFileHooks().newDrawing) datFileHooks().newDrawing(P);
    MarkProblemSaved(P);
}

void DatReader::readHeader(std::vector<bool>& listed) {
    line("the header");
    const std::string second = line("the header");
    if (second.compare(0, 7, "* NODRA") != 0) fault("not a data file of this program");

    // Line 2: "* NODRA", 9 characters passed over, then the version as 4 characters.
    const std::string versionText = second.size() > 16 ? second.substr(16, 4) : std::string();
    std::string digits = versionText;
    std::replace(digits.begin(), digits.end(), ' ', '0');
    if (!ParseFileReal(digits, V)) V = 0;
    P.DatVersion = static_cast<float>(std::clamp(V, -1e30, 1e30));

    if (std::floor(V) < 9) {
        const std::string shown = V > 6.9 && V < 7.0 ? "ver 7" : versionText;
        ReportMessage(P, MessageText(761) + " (" + shown + ")." + "\r\n\r\n" + MessageText(762) +
                             "\r\n\r\n" + "(" + MessageText(763) + ")");
    }
    for (int k = 0; k < 4; ++k) line("the header");
    const auto sectionOf = [](const std::string& text) {
        for (int s = 0; s < 8; ++s)
            if (text == kSectionNames[s]) return s;
        return -1;
    };
    // The first line of the header that is not what stands there in a data file: a section
    // name among the project notes (a note line too few), else a line of the list that names
    // no section, else the list's first line.
    int unexpectedLine = 0;
    std::string unexpected;
    // The note line (1 .. 5) that took a section name, 0 when none did.
    int sectionAsNote = 0;
    const auto noteUnexpected = [&](const std::string& text) {
        if (unexpectedLine > 0) return false;
        unexpectedLine = c.lineNumber() - 1;
        unexpected = FirstChars(text, 80);
        return true;
    };
    for (auto& note : P.ProjectNotes) note.clear();
    if (atLeast(2.19))
        for (std::size_t k = 0; k < P.ProjectNotes.size(); ++k) {
            const std::string text = line("the project notes");
            if (sectionOf(text) >= 0 && noteUnexpected(text)) sectionAsNote = static_cast<int>(k) + 1;
            P.ProjectNotes[k] = ProjectNoteFromFile(text);
        }

    // The list of sections, up to an empty line.
    int firstListLine = 0;
    std::string firstListed;
    for (;;) {
        const std::string name = line("the list of sections");
        if (firstListLine == 0) {
            firstListLine = c.lineNumber() - 1;
            firstListed = FirstChars(name, 80);
        }
        if (Trim(name).empty()) break;
        const int s = sectionOf(name);
        if (s >= 0)
            listed[static_cast<std::size_t>(s)] = true;
        else
            noteUnexpected(name);
    }
    for (int s = 0; s < 8; ++s) P.DatSections[s] = listed[s];
    // Every file this program writes lists its sections, the meshes always among them; a list
    // without them means the header is not what it seems, and reading on would solve a new
    // problem's square in place of the file's model.
    if (unexpectedLine == 0) {
        unexpectedLine = firstListLine;
        unexpected = firstListed;
    }
    static const char* const kOrdinals[] = {"first", "second", "third", "fourth", "fifth"};
    // A section name read as a project note: the header has fewer note lines than its version
    // gives it, and the list of sections began one line too early.
    const std::string where =
        sectionAsNote > 0
            ? "; line " + std::to_string(unexpectedLine) + ", \"" + unexpected + "\", was taken as the " +
                  kOrdinals[sectionAsNote - 1] + " of the " + std::to_string(P.ProjectNotes.size()) +
                  " project-note lines: " +
                  (sectionAsNote == static_cast<int>(P.ProjectNotes.size()) ? "a note line is" : "note lines are") +
                  " missing above it"
            : "; the first unexpected line is line " + std::to_string(unexpectedLine) + ": \"" + unexpected + "\"";
    if (std::none_of(listed.begin(), listed.end(), [](bool b) { return b; }))
        throw ReadFault{"the header lists none of the eight sections" + where, unexpectedLine};
    if (!listed[kMeshes])
        throw ReadFault{"the header lists no section \"" + Trim(kSectionNames[kMeshes]) + "\"" + where, unexpectedLine};

    if (atLeast(3.43) && !above(3.45)) {
        const Answer a = Ask(P,
                             "This file is saved with a beta version of NODRA. It might not be possible "
                             "to read this file. Do you want to try anyway?",
                             Buttons::YesNo, Answer::No);
        if (a != Answer::Yes) throw ReadFault{"a file of a beta version (" + versionText + ") was not read", 2};
    }
    if (above(kDatVersion) && below(99)) {
        // Said once, in the box that refuses the file.
        throw ReadFault{"the file is saved with a newer version of NODRA (" + versionText + ") than this one (" +
                            kDatVersionText + "); NODRA reads files of older versions, not of newer ones",
                        2};
    }
}

void DatReader::readMeshes() {
    const std::string segments = WholeRangeText(1, kMaxMeshPoints);
    const int32_t nx = integer("the number of x segments", segments);
    const int xLine = c.lineNumber();
    endLine();
    const int32_t ny = integer("the number of y segments", segments);
    endLine();
    if (nx > kMaxMeshPoints || ny > kMaxMeshPoints) {
        throw ReadFault{"too many input mesh segments for this version: " + std::to_string(nx) + " in x and " +
                            std::to_string(ny) + " in y (at most " + std::to_string(kMaxMeshPoints) + " each)",
                        nx > kMaxMeshPoints ? xLine : c.lineNumber() - 1};
    }
    if (nx < 1) throw ReadFault{"a number of x segments of " + std::to_string(nx) + " (" + segments + ")", xLine};
    if (ny < 1) throw ReadFault{"a number of y segments of " + std::to_string(ny) + " (" + segments + ")", c.lineNumber() - 1};
    P.NumMeshPointsX = nx;
    P.NumMeshPointsY = ny;

    const int32_t nb = integerIn("the number of boundaries", kMinBounds, kMaxBounds);
    endLine();
    P.NumBounds = nb;
    for (int k = 0; k < nb; ++k) {
        const std::string corner = "boundary corner " + std::to_string(k + 1);
        P.BoundPtI[k] = integerIn(corner + ": I", 0, nx);
        P.BoundPtJ[k] = integerIn(corner + ": J", 0, ny);
        endLine();
    }
    P.BoundPtI[nb] = P.BoundPtI[0];
    P.BoundPtJ[nb] = P.BoundPtJ[0];

    int row = 0;
    P.BoundaryError = CheckBounds(P, row, false);
    if (P.BoundaryError) {
        std::string why = LastBoundsMessage();
        while (!why.empty() && (why.back() == '.' || why.back() == ' ')) why.pop_back();
        fault(why);
    }

    readSegments(true);
    readSegments(false);
    if (!MakeMesh(P)) fault("the mesh cannot be built");
}

void DatReader::readSegments(bool xdir) {
    const int n = xdir ? P.NumMeshPointsX : P.NumMeshPointsY;
    auto& len = xdir ? P.SegLenX : P.SegLenY;
    auto& cells = xdir ? P.SegCellsX : P.SegCellsY;
    auto& expansion = xdir ? P.SegExpX : P.SegExpY;
    long long total = 0;
    for (int k = 1; k <= n; ++k) {
        len[k] = realIn("a segment length", kSegLengthRange);
        // A total above the maximum is repaired below, for someone at the screen.
        cells[k] = integer("a number of cells", WholeRangeText(1, kMaxCells));
        if (cells[k] < 1) fault("a number of cells of " + std::to_string(cells[k]) + " (" + WholeRangeText(1, kMaxCells) + ")");
        expansion[k] = realIn("an expansion coefficient", kSegExpansionRange);
        endLine();
        total += cells[k];
    }
    if (total > kMaxCells) {
        const std::string text = std::string("The number of cells in ") + (xdir ? "x" : "y") + "-dir (" +
                                 std::to_string(total) + ") exceeds the maximum number (" +
                                 std::to_string(kMaxCells) + ") in this compilation of NODRA";
        // One cell per segment is a repair for someone at the screen, who sees the message
        // and gives a new mesh; a job without anyone would solve that coarse model instead.
        if (P.BatchMode) fault(text);
        host().message(text + ". Give a new numerical mesh.");
        for (int k = 1; k <= n; ++k) cells[k] = 1;
    }
}

void DatReader::readThermal() {
    // Above zero, as the material editor of drawings and the thermal-properties table take
    // them: a drawing's materials reach the data file through that editor.
    P.DefaultMatLx = singleIn("a default conductivity in x", kMaterialValueRange);
    endLine();
    P.DefaultMatLy = singleIn("a default conductivity in y", kMaterialValueRange);
    endLine();
    P.DefaultMatC = singleIn("a default heat capacity", kMaterialValueRange);
    endLine();
    std::string name = Trim(line("the default material name"));
    if (name.empty()) name = "none";
    const int32_t n = integerIn("the number of material rectangles", 0, kMaxThermRects);
    endLine();

    auto& def = P.ThermProps[1];
    def.lx = P.DefaultMatLx;
    def.ly = P.DefaultMatLy;
    def.c = P.DefaultMatC;
    def.name = name;
    def.pickindex = datFileHooks().pickIndexOf ? datFileHooks().pickIndexOf(P, name) : 0;

    for (int k = 1; k <= n; ++k) {
        auto& r = P.ThermRects[k];
        const std::string rect = "material rectangle " + std::to_string(k);
        meshRect(r.i1, r.j1, r.i2, r.j2, rect);
        r.propno = k + 1;
        auto& m = P.ThermProps[k + 1];
        m.lx = singleIn(rect + ": a conductivity in x", kMaterialValueRange);
        m.ly = singleIn(rect + ": a conductivity in y", kMaterialValueRange);
        m.c = singleIn(rect + ": a heat capacity", kMaterialValueRange);
        m.name = Trim(c.restOfLine());
        if (m.name.empty()) m.name = "none";
        m.pickindex = 0;
    }
    P.NumThermRects = n;
    CalcThermProp(P);
}

void DatReader::readFunctions() {
    const int32_t n = integerIn("the number of functions", 0, kNumTimeFuncs);
    endLine();
    bool oldStepsShown = false;
    for (int k = 1; k <= n; ++k) {
        auto& f = P.TimeFuncs[k];
        const char kind = letter("a function type");
        if (kind == 'A') {
            f.letter = 'A';
            f.kind = 1;
            // As the function window takes them; the sinusoid divides by its period at every
            // step of a run.
            const std::string fn = "function " + std::to_string(k) + ": ";
            f.f1 = realIn(fn + "f1", kFunctionValueRange);
            f.f2 = realIn(fn + "f2", kFunctionValueRange);
            f.t0 = realIn(fn + "t0", kFunctionValueRange);
            f.tp = realIn(fn + "a period", kFunctionPeriodRange);
            endLine();
        } else if (kind == 'B' || kind == 'C') {
            f.letter = kind;
            f.kind = kind == 'B' ? 2 : 3;
            if (above(2.99)) {
                const std::string name = FoundReading(folder_, Trim(fileName("a step file name")));
                f.stepfile = name;
                loadStepFile(k, name);
            } else {
                // Old files carried the steps themselves; they now live in function files. The
                // steps fill the function's step table, so the file reads and runs as it did;
                // the person is offered to save them in a function file of their own.
                if (!oldStepsShown) {
                    InfoBox(P, "This file contains stepwise function values. Each list of values should "
                               "be saved in a separate function file (*.fun). Please note that the values "
                               "will not be written in the input data file when the file is saved. You "
                               "should save the function step list in the following dialogue.");
                    oldStepsShown = true;
                }
                auto& table = P.StepTables[k];
                table.lines.clear();
                const int32_t steps = integerIn("a number of steps", 0, static_cast<long long>(kMaxStepTableLines));
                for (int s = 1; s <= steps; ++s) {
                    const double time = real("a step time");
                    const double value = real("a step value");
                    table.lines.push_back(SecToTimeStr(time) + "\t" + FormatReal(6, true, value));
                }
                table.modified = true;
                if (datFileHooks().stepTableSaveQuery) datFileHooks().stepTableSaveQuery(P, k);
            }
        }
    }
}

void DatReader::loadStepFile(int k, const std::string& name) {
    if (name.empty()) return;
    std::string used = Within(folder_, name);
    if (!IsRegularFile(used)) {
        // A folder of another computer (C:\old\steps.fun): the file of that name here.
        const std::string base = LastNamePart(name);
        const std::string here = Within(folder_, base);
        if (base.empty() || !IsRegularFile(here)) {
            // A folder or a pipe by that name is not "not found": the message says what it is.
            std::error_code ec;
            if (fs::exists(used, ec))
                InfoBox(P, "Function steps file (" + name + ") could not be read: " + NotARegularFile(used));
            else
                InfoBox(P, "Function steps file (" + name + ") not found");
            // Kept with the table, so that a run refused for its missing steps says why.
            P.StepTables[k].unread = NotARegularFile(used);
            return;
        }
        InfoBox(P, "Function file " + name + " does not exists. " + " The function file (" + base +
                       " ) was found in the current directory. This will be used instead.");
        used = here;
        P.TimeFuncs[k].stepfile = base;
    }
    auto& table = P.StepTables[k];
    std::vector<std::string> lines;
    std::string error;
    if (!ReadFunctionFileLines(used, lines, error)) {
        InfoBox(P, "Function steps file (" + name + ") could not be read: " + error);
        table.unread = error;
        return;
    }
    table.lines = std::move(lines);
    table.unread.clear();
    table.modified = false;
}

void DatReader::readBoundaries() {
    const int32_t n = integerIn("the number of boundary-condition types", 1, kMaxBCTypes);
    endLine();
    P.NumBCTypes = n;
    for (int b = 1; b <= n; ++b) {
        auto& t = P.BCTypes[b];
        const char kind = letter("a boundary-condition type");
        const std::string type = "boundary-condition type " + std::to_string(b) + " (" + kind + "): ";
        switch (kind) {
        case 'A':
            t.value = realIn(type + "a heat flux", kBCValueRange);
            break;
        case 'B':
            t.value = realIn(type + "a temperature", kBCValueRange);
            t.r = singleIn(type + "a surface resistance", kSurfaceResistanceRange);
            break;
        case 'C':
            t.funcno = integerIn(type + "a function number", 1, kNumTimeFuncs);
            break;
        case 'D':
            t.funcno = integerIn(type + "a function number", 1, kNumTimeFuncs);
            t.r = singleIn(type + "a surface resistance", kSurfaceResistanceRange);
            break;
        default:
            break;
        }
        if (kind >= 'A' && kind <= 'D') {
            t.letter = kind;
            t.kind = kind - 'A';
            t.isconst = kind == 'A' || kind == 'B';
            t.isflux = kind == 'A' || kind == 'C';
            t.funcindex = t.funcno - 1;
        }
        endLine();
    }
    // The segments of each type; a segment named in no list is type 1, a later list wins.
    for (int k = 1; k <= P.NumBounds; ++k) P.bound[k].bctype = 1;
    for (int b = 1; b <= n; ++b) {
        for (;;) {
            if (!c.skipToMarker(':')) return;  // the end of the file ends the list
            int32_t k;
            const std::string t = token("a boundary number");
            if (!ParseFileInt(t, k)) notANumber("a boundary number of type " + std::to_string(b), t, FileNumberKind::Int);
            if (k == 0) break;
            if (k >= 1 && k <= P.NumBounds) P.bound[k].bctype = b;
        }
    }
}

void DatReader::readModifications() {
    const int32_t n = integer("the number of modification types", WholeRangeText(0, kMaxModTypes));
    endLine();
    if (n > kMaxModTypes)
        fault("a number of modification types of " + std::to_string(n) + " (" + WholeRangeText(0, kMaxModTypes) + ")");
    // A file without types has no type lines; the problem still keeps type 1.
    P.NumModTypes = std::max(n, 1);
    for (int k = 1; k <= n; ++k) {
        auto& t = P.ModTypes[k];
        const char kind = letter("a modification type");
        if (kind < 'A' || kind > 'K') {
            endLine();
            continue;
        }
        t.letter = kind;
        t.typeindex = kind - 'A';
        // Each value within the range its dialog takes: a fluid without capacity steps in
        // microseconds for ever, a negative coefficient or ventilation rate turns the flow round.
        const std::string type = "modification type " + std::to_string(k) + " (" + kind + "): ";
        const ModKindInfo& info = ModKindOf(t.typeindex);
        // Read and held to the range of the dialog's field, which also names a number too
        // large for its field.
        const auto inDialog = [&](int n, const char* what) {
            return singleIn(type + what, InputRange{info.values[n].lo, info.values[n].hi});
        };
        const auto inRadiation = [&](const RadiationSpec& range, const char* what) {
            return singleIn(type + what, InputRange{range.lo, range.hi});
        };
        switch (kind) {
        case 'A': case 'C': case 'H': case 'J':
            t.v[1] = inDialog(0, kind == 'A' || kind == 'H' ? "a heat flow" : "a temperature");
            endLine();
            break;
        case 'B': case 'D': case 'I': case 'K':
            t.funcno = integerIn(type + "a function number", 1, kNumTimeFuncs);
            endLine();
            break;
        case 'E':
            t.rs = inDialog(0, "a surface resistance");
            endLine();
            break;
        case 'F': {
            const char* names[3] = {"a surface heat transfer coefficient", "a fluid heat capacity",
                                    "a fluid start temperature"};
            for (int v = 1; v <= 3; ++v) {
                t.v[v] = inDialog(v - 1, names[v - 1]);
                endLine();
            }
            break;
        }
        case 'G':
            for (int s = 1; s <= 4; ++s) {
                t.eps[s] = inRadiation(kRadEmissivity, "an emissivity");
            }
            endLine();
            t.cgas = inRadiation(kRadGas, "a gas heat capacity");
            endLine();
            t.vrate = inRadiation(kRadVentRate, "a ventilation rate");
            t.vtemp = singleIn(type + "a ventilation temperature", InputRange{-kRadVentTempLimit, kRadVentTempLimit});
            endLine();
            for (int s = 1; s <= 4; ++s) {
                t.v[s] = inRadiation(kRadConvection, "a convection coefficient");
            }
            endLine();
            t.tref = realIn(type + "a reference temperature", InputRange{kRadReference.lo, kRadReference.hi});
            endLine();
            if (atLeast(3.44)) {
                t.vkind = integerIn(type + "a ventilation kind", 0, 2);
                endLine();
                t.funcno = integerIn(type + "a function number", 1, kNumTimeFuncs);
                endLine();
            }
            if (atLeast(3.45)) {
                t.vx = singleIn(type + "a ventilation point x", InputRange{0, kRadPointLimit});
                endLine();
                t.vy = singleIn(type + "a ventilation point y", InputRange{0, kRadPointLimit});
                endLine();
            }
            break;
        }
        t.funcindex = t.funcno - 1;
        if (below(2.55) && (kind == 'A' || kind == 'B' || kind == 'H' || kind == 'I'))
            ReportMessage(P, "Heat sources are now given in W/m instead of W/m3. Please correct it.");
    }
    BCTypeFlags(P);

    const int32_t areas = integerIn("the number of modification areas", 0, kMaxModAreas);
    endLine();
    for (int k = 1; k <= areas; ++k) {
        auto& a = P.ModAreas[k];
        const std::string area = "modification area " + std::to_string(k);
        meshRect(a.i1, a.j1, a.i2, a.j2, area);
        a.modtype = integerIn(area + ": a modification type", 1, P.NumModTypes);
        a.typeindex = a.modtype - 1;
        endLine();
    }
    P.NumModAreas = areas;
}

void DatReader::readResistances() {
    const int32_t n = integerIn("the number of resistance lines", 0, kMaxResLines);
    endLine();
    for (int k = 1; k <= n; ++k) {
        auto& r = P.ResLines[k];
        const std::string what = "resistance line " + std::to_string(k);
        meshRect(r.i1, r.j1, r.i2, r.j2, what);
        // A resistance lies on one mesh line, between two of its points, as the resistance
        // window takes it: a slanted line would be taken as a vertical one at I1, a point none.
        const std::string shape = ResLineShapeFault(r);
        if (!shape.empty()) fault(what + " from (" + std::to_string(r.i1) + "," + std::to_string(r.j1) + ") to (" +
                                  std::to_string(r.i2) + "," + std::to_string(r.j2) + ") (" + shape + ")");
        r.r = std::min(single(what + ": a resistance"), kMaxResistance);
        checkResistance(r.r, "an internal resistance");
        endLine();
    }
    P.NumResLines = n;
}

void DatReader::readInitial() {
    P.DefaultInitTemp = singleIn("the default initial temperature", kInitTempRange);
    endLine();
    P.NumInitAreas = 0;
    SetDefaultInitTemp(P);
    const int32_t n = integerIn("the number of initial-temperature areas", 0, kMaxInitAreas);
    endLine();
    for (int k = 1; k <= n; ++k) {
        auto& a = P.InitAreas[k];
        const std::string area = "initial-temperature area " + std::to_string(k);
        meshRect(a.i1, a.j1, a.i2, a.j2, area);
        a.t = singleIn(area + ": a temperature", kInitTempRange);
        endLine();
    }
    P.NumInitAreas = n;
    if (n > 0) {
        SetDefaultInitTemp(P);
        SetInitTempAreas(P);
    }
}

void DatReader::readSimulation() {
    P.CurTime = real("the current time");
    if (!ValidCurrentTime(P.CurTime)) badValue("a current time", P.CurTime, kCurrentTimeRange);
    endLine();
    // A stop time no run can reach would make a transient run go on for ever; the transient
    // options window takes the same range.
    P.SimTime = realIn("a simulation time", kSimTimeRange);
    endLine();
    auto& carried = P.DatCarriedValues;
    carried[1] = carried[2] = P.SimTime;
    if (atLeast(2.2)) {
        carried[0] = real("a carried value");
        endLine();
        carried[1] = real("a carried value");
        endLine();
    }
    if (!c.skipToMarker(':')) {
        carried[2] = 1.0;
        fault("end of file before a carried value");
    }
    if (const std::string t = token("a carried value"); !ParseFileReal(t, carried[2]))
        notANumber("a carried value", t, FileNumberKind::Double);
    endLine();
    char answers[4];
    for (char& a : answers) a = letter("an answer");
    endLine();
    for (int k = 0; k < 3; ++k) P.DatCarriedAnswers[k] = answers[k] == 'Y' ? 'Y' : 'N';
    P.WriteOutFile = answers[3] == 'Y';
    if (P.WriteOutFile) {
        const std::string name = FirstChars(Trim(fileName("the output file name")), kMaxOutNameLength);
        fs::path out = fs::path(LastNamePart(name));  // a folder of another computer too
        if (out.empty() || out == "." || out == "..") out = "NODRA.OUT";
        P.OutFileName = UpperCase(out.replace_extension(".OUT").string());
        outFileDue_ = true;
    }
}

// An option line: "&" and the value first, a description may follow. A line without "&", or
// that does not hold a whole number first, leaves the setting as it is.
bool DatReader::optionLine(int32_t& value) {
    std::string s;
    itemLine_ = c.lineNumber();
    if (!c.wholeLine(s)) return false;
    if (s.find('&') == std::string::npos) return false;
    std::replace(s.begin(), s.end(), '&', ' ');
    DatCursor words(std::vector<std::string>{s});
    std::string first;
    int32_t v;
    if (!words.tokenOnLine(first) || !ParseFileInt(first, v)) return false;
    value = v;
    return true;
}

bool DatReader::optionIndex(int32_t& value, int items, const std::string& what) {
    int32_t v;
    if (!optionLine(v)) return false;
    optionCountInRange(v, 0, items - 1, what);
    value = v;
    return true;
}

bool DatReader::optionFlag(bool& flag) {
    int32_t v;
    if (!optionLine(v)) return false;
    flag = v != 0;
    return true;
}

// An "&" item: the number after the marker, on the same line; the rest of the line is passed.
// False when the line holds no number.
bool DatReader::ampToken(std::string& t, const std::string& what) {
    optionMarker('&', what);
    itemLine_ = c.lineNumber();
    const bool present = c.tokenOnLine(t);
    c.finishLine();
    return present;
}

bool DatReader::ampReal(double& value, const std::string& what) {
    std::string t;
    if (!ampToken(t, what)) return false;
    if (!ParseFileReal(t, value)) optionNotANumber(t, FileNumberKind::Double);
    return true;
}

bool DatReader::ampSingle(float& value, const std::string& what) {
    std::string t;
    if (!ampToken(t, what)) return false;
    if (!ParseFileSingle(t, value)) optionNotANumber(t, FileNumberKind::Single);
    return true;
}

bool DatReader::ampInt(int32_t& value, const std::string& what) {
    std::string t;
    if (!ampToken(t, what)) return false;
    if (!ParseFileInt(t, value)) optionNotANumber(t, FileNumberKind::Int);
    return true;
}

void DatReader::optionNotANumber(const std::string& t, FileNumberKind kind) {
    const std::string beyond = FileNumberBeyond(t, kind);
    const std::string what = kind == FileNumberKind::Int ? "a whole number" : "a number";
    if (beyond.empty()) throw ReadFault{"not " + what + ": an option value \"" + FirstChars(t, 40) + "\"", itemLine_};
    throw ReadFault{"an option value of " + FirstChars(t, 40) + " (" + beyond + ")", itemLine_};
}

void DatReader::optionMarker(char marker, const std::string& what) {
    if (!c.skipToMarker(marker)) fault("end of file before " + what + ": the file ends within its options, as if cut short");
}

std::string DatReader::optionText(const char* what) {
    optionMarker(':', what);
    return c.restOfLine();
}

std::string DatReader::optionFileName(const char* what) {
    optionMarker(':', what);
    const int at = c.lineNumber();
    std::string name = c.restOfLine();
    refuseNul(name, what, at);
    return name;
}

void DatReader::readOptions() {
    readOptionItems();
    if (atLeast(3.46)) fillCellBoxNo();
}

void DatReader::readOptionItems() {
    auto& O = P.Opt;
    int32_t v;
    double d;
    float f;

    // A file that ends with its problem values keeps every option at its new-problem value.
    if (c.eof()) return;
    if (ampSingle(f, "the relaxation factor")) P.Omega = f;                  // 1
    if (!ValidOmega(P.Omega)) badOption("a relaxation factor", P.Omega, kOmegaRange);
    // 0 flow, 1 temperature, 2 iterations: the window's three buttons.
    if (ampInt(v, "the stop criterion"))                                     // 2
        optionCountInRange(v, 0, 2, "a stop criterion");
    else
        v = 0;
    P.StopOnFlow = v != 1 && v != 2;
    P.StopOnTemp = v == 1;
    P.StopOnIter = v == 2;
    // A limit of zero is never met: the run would go on for ever. One above the window's
    // 100 % is met at the first pass, by the start field. A limit below the window's is kept:
    // the run ends at its iteration limit, saying that it did not converge.
    const auto errorLimit = [this](float limit, const char* what) {
        if (!(limit > 0) || !(limit <= static_cast<float>(kMaxErrPercent / 100.0)))
            badOption(what, limit, "must be above 0 and not above 1");
    };
    if (ampSingle(f, "the flow error limit")) P.FlowErrLimit = f;            // 3
    errorLimit(P.FlowErrLimit, "a flow error limit");
    if (ampSingle(f, "the temperature error limit")) P.TempErrLimit = f;     // 4
    errorLimit(P.TempErrLimit, "a temperature error limit");
    if (ampInt(v, "the number of iterations to stop at")) {                 // 5
        optionCountInRange(v, kMinIter, kMaxIter, "a number of iterations to stop at");
        P.MaxIter = v;
    }
    if (ampInt(v, "the screen-update kind")) {                               // 6
        optionCountInRange(v, 0, 2, "a screen-update kind");
        O.Updateindex = v;
    }
    if (ampInt(v, "the iterations between screen updates")) {               // 7
        optionCountInRange(v, 1, INT32_MAX, "a number of iterations between screen updates");
        P.UpdateIters = v;
    }
    if (ampInt(v, "the seconds between screen updates")) {                  // 8
        optionCountInRange(v, 1, INT32_MAX, "a number of seconds between screen updates");
        P.UpdateCpuSecs = v;
    }
    if (ampReal(d, "the simulated time between screen updates")) P.UpdateSimTime = d;  // 9
    if (!ValidUpdateSimTime(P.UpdateSimTime))
        badOption("a screen-update interval", P.UpdateSimTime, kUpdateSimTimeRange);
    optionFlag(O.RecordEnabled);                                             // 10
    if (optionLine(v) && pause_) {                                           // 11
        // Counted on by every step of the run that continues: a count near the top of its
        // range would overflow within the run.
        if (!ValidIterCount(v))
            throw ReadFault{"an iteration count of " + std::to_string(v) + " (" + kIterCountRange + ")", itemLine_};
        P.IterCount = v;
    }
    optionFlag(O.RestoreAfterCalc);                                          // 12
    optionFlag(O.BeepWhenSolved);                                            // 13
    if (optionLine(v)) {                                                     // 14
        optionCountInRange(v, 1, kRadMaxOrder, "an order of approximation of radiation");
        P.RadApproxOrder = static_cast<uint16_t>(v);
    }

    if (atLeast(3.41)) {
        if (optionIndex(v, 4, "a frame cavity method")) O.FrameOption = v + 1;  // 15
        if (ampSingle(f, "the frame cavity Tmin")) O.ForceIsotempMin = f;   // 16
        optionInRange(O.ForceIsotempMin, -kMaxCavityTemp, kMaxCavityTemp, "a frame cavity Tmin");
        if (ampSingle(f, "the frame cavity Tmax")) O.ForceIsotempMax = f;   // 17
        optionInRange(O.ForceIsotempMax, -kMaxCavityTemp, kMaxCavityTemp, "a frame cavity Tmax");
        if (optionIndex(v, 3, "a main direction of heat flow in cavities")) O.DirHeatFlows = v;  // 18
    }
    if (atLeast(3.42))
        if (optionLine(v)) {                                                 // 19
            optionCountInRange(v, 1, kMaxCavityIter, "a number of iterations between cavity updates");
            O.isocavchangeiter = v;
        }
    if (atLeast(3.46)) {
        int32_t chart = P.RecChartColumn, columns = P.NumRecColumns;
        optionLine(chart);                                                   // 20
        optionCountInRange(chart, 1, kMaxRecColumns, "a recorder chart column");
        optionLine(columns);                                                 // 21
        optionCountInRange(columns, 1, kMaxRecColumns, "a number of recorder columns");
        P.RecChartColumn = chart;
        P.NumRecColumns = columns;
        for (int k = 1; k <= columns; ++k) readRecorderColumn(k);           // 22
    }

    if (c.eof()) return;
    if (atLeast(4.2)) {
        const std::string name = FoundReading(dataFolder(), Trim(optionFileName("the material file name")));  // 23
        P.MtlFileName = name.empty() ? "NONE" : name;
        loadMaterialFile(name);
    } else {
        const std::string def = FindFileNoCase(dataFolder(), "DEFAULT.MTL");
        if (IsRegularFile(def)) {
            P.MtlFileName = fs::path(def).filename().string();
            loadMaterialFile(P.MtlFileName);
        }
    }
    openDrawing(optionFileName("the drawing file name"));                    // 24

    if (atLeast(4.1)) {
        const char* dirs[2] = {"x", "y"};
        int32_t* cells[2] = {&P.MeshCellsX, &P.MeshCellsY};
        for (int k = 0; k < 2; ++k) {                                        // 25, 26
            if (!optionLine(v)) continue;
            // 0 is what a problem never converted from a drawing carries: the setting stays. A
            // count below it no window gives; a larger one than the window takes is taken as
            // the largest.
            if (v < 0) optionCountInRange(v, 0, kMaxCells, std::string("a number of numerical cells in ") + dirs[k]);
            if (v == 0) continue;
            if (v > kMaxCells) {
                host().message(std::string("The number of cells in ") + dirs[k] + "-dir (" +
                               std::to_string(v) + ") exceeds the maximum number (" +
                               std::to_string(kMaxCells) +
                               ") in this compilation of NODRA. The maximum number will now be used.");
                v = kMaxCells;
            }
            *cells[k] = v;
        }
        if (ampReal(d, "the drawing scale factor")) {                       // 27
            optionInRange(d, kScaleFactorRange, "a drawing scale factor");
            P.ScaleFactor = d;
        }
        optionFlag(P.LongBoundaries);                                        // 28
        optionFlag(P.PreprocUpdated);                                        // 29
    }
    if (atLeast(5.1)) {
        if (optionIndex(v, 2, "a numerical-mesh choice")) O.UseMesh = v;    // 30
        if (optionLine(v) && v != 0) {                                       // 31
            if (v < 0) optionCountInRange(v, 0, kMaxCells, "a maximum number of numerical cells");
            if (v > kMaxCells) {
                if (O.UseMesh == 0)
                    InfoBox(P, "The number of cells in each direction (" + std::to_string(v) +
                                   ") exceeds the maximum number (" + std::to_string(kMaxCells) +
                                   ") in this compilation of NODRA. The maximum number will now be used.");
                v = kMaxCells;
            }
            P.MeshCellsMax = v;
        }
    }
    if (atLeast(5.2)) {
        // 32 to 35: the end points of the curve window's line, as that window takes them.
        const char* const ends[4] = {"x1", "y1", "x2", "y2"};
        float* points[4] = {&O.vx1, &O.vy1, &O.vx2, &O.vy2};
        for (int e = 0; e < 4; ++e)
            if (ampSingle(f, std::string("the curve line's ") + ends[e])) {
                optionInRange(f, kCurveCoordinateRange, std::string("a curve line's ") + ends[e]);
                *points[e] = f;
            }
        P.TempLineNo = optionLine(v) ? std::clamp(v, -1, kMaxUpDownLine) : 0;  // 36
        if (optionLine(v)) O.Steps = std::clamp(v, kMinCurveSteps, kMaxCurveSteps);  // 37
    }
    if (atLeast(5.4)) optionFlag(O.Scientificformat1);                      // 38
    if (atLeast(6.91)) {
        if (optionLine(v) && v >= 0 && v < 5) {                              // 39
            O.CENComboBox1 = v;
            O.CENTolerance = kCENTolerances[v];
        }
        if (optionLine(v) && v >= 0 && v < 3) {                              // 40
            O.CENComboBox2 = v;
            O.CENMeshFactor = kCENMeshFactors[v];
        }
    }
    if (atLeast(6.92)) {
        if (ampSingle(f, "the frame cavity emissivity")) O.IsoEmiss = f;    // 41
        optionInRange(O.IsoEmiss, kMinCavityEmiss, kMaxCavityEmiss, "a frame cavity emissivity");
        optionFlag(O.Optimizew1);                                            // 42
        optionFlag(O.OptimizeScheme);                                        // 43
    }
    if (atLeast(7.1))
        if (optionLine(v) && v >= 0 && v < kPolyStepItems) O.CB_PolyStep = v;  // 44
    if (atLeast(7.11)) openPicture(FoundReading(folder_, Trim(optionFileName("the picture file name"))));  // 45
    if (atLeast(8.0)) {
        optionFlag(O.CBTrimPoints);                                          // 46
        optionFlag(O.CBTrimBmp);                                             // 47
        optionFlag(O.CBImproveAppSloped);                                    // 48
        // Items 49 to 61 are each read only while the file goes on: a file of an earlier
        // release may end before any of them.
        if (c.eof()) return;
        optionFlag(O.CBTempDep);                                             // 49
        if (c.eof()) return;
        optionFlag(O.CBSnow1);                                               // 50
        if (c.eof()) return;
        optionFlag(O.CBUseColdSpell);                                        // 51
        if (c.eof()) return;
        if (optionLine(v)) {                                                 // 52
            optionCountInRange(v, 1, kMaxTDepInterval, "a number of iterations between conductance updates");
            O.O_TDepInterval = v;
        }
        std::string t;
        if (c.eof()) return;
        optionMarker(':', "the start of the cold spell");                    // 53
        if (!c.nextToken(t) || !ParseFileReal(t, P.ColdSpellStart)) fault("not a number: a cold-spell time");
        c.finishLine();
        if (c.eof()) return;
        optionMarker(':', "the end of the cold spell");                      // 54
        if (!c.nextToken(t) || !ParseFileReal(t, P.ColdSpellStop)) fault("not a number: a cold-spell time");
        // A cold spell in use has a period as the window takes it: within the year, the start
        // before the stop. (The window stores each time as it is typed, so a file may hold
        // a period half typed; unused, it is kept.)
        const std::string period = ColdSpellFault(P.ColdSpellStart, P.ColdSpellStop);
        if (O.CBUseColdSpell && !period.empty())
            fault("a cold spell from " + ValueText(P.ColdSpellStart) + " s to " + ValueText(P.ColdSpellStop) +
                  " s (" + period + ")");
        c.finishLine();
        if (c.eof()) return;
        if (ampSingle(f, "the cold-spell temperature")) O.L_CSTemp = f;     // 55
        optionInRange(O.L_CSTemp, -kMaxColdSpellTemp, kMaxColdSpellTemp, "a cold-spell temperature");
        if (c.eof()) return;
        P.SlopeExcludeList = optionText("the boundaries excluded from slope correction");  // 56
        // 57, 58: as the bitmap scale dialog takes them.
        if (c.eof()) return;
        if (ampReal(d, "the bitmap pixels per metre")) {
            optionInRange(d, kBitmapScaleRange, "a bitmap scale in pixels per metre");
            O.L_ScalePixPerm = d;
        }
        if (c.eof()) return;
        if (ampReal(d, "the bitmap scale length")) {
            optionInRange(d, kBitmapScaleRange, "a bitmap scale length in metres");
            O.L_scale = d;
        }
        if (c.eof()) return;
        if (optionIndex(v, kScaleLengthItems, "a bitmap scale length kind")) O.RGBMScale = v;  // 59
        if (c.eof()) return;
        optionFlag(O.CBUseScale);                                            // 60
        if (c.eof()) return;
        optionFlag(O.CBWritetolog);                                          // 61
    }
}

void DatReader::readRecorderColumn(int k) {
    auto& col = P.RecColumns[k];
    int32_t kind = col.colkind;
    optionLine(kind);
    optionCountInRange(kind, 0, 5, "recorder column " + std::to_string(k) + ": a kind");
    col.colkind = kind;
    int32_t v;
    switch (kind) {
    case 1: {
        // A whole line: at the end of the file nothing is read.
        if (std::string s; c.wholeLine(s)) col.boundlist = s;
        break;
    }
    case 2:
    case 3: {
        // The point, as the recorder window takes it.
        const std::string what = "recorder column " + std::to_string(k) + ": ";
        if (ampSingle(col.px, what + "x")) optionInRange(col.px, kRecorderPointRange, what + "x");
        if (ampSingle(col.py, what + "y")) optionInRange(col.py, kRecorderPointRange, what + "y");
        break;
    }
    case 4: {
        if (std::string s; c.wholeLine(s)) col.arealist = s;
        // Stored upper, lower, left, right; written third, second, fourth, first.
        const int order[4] = {2, 1, 3, 0};
        for (int side : order)
            if (optionLine(v)) col.sides[side] = v != 0 ? 1 : 0;
        break;
    }
    case 5: {
        int32_t* ends[4] = {&col.li1, &col.lj1, &col.li2, &col.lj2};
        for (int e = 0; e < 4; ++e) {
            if (!optionLine(v)) continue;
            const int limit = e % 2 == 0 ? P.NumMeshPointsX : P.NumMeshPointsY;
            static const char* const kEnds[4] = {"I1", "J1", "I2", "J2"};
            optionCountInRange(v, 0, limit, "recorder column " + std::to_string(k) + ": the line's " + kEnds[e]);
            *ends[e] = v;
        }
        break;
    }
    default:
        break;
    }
    if (datFileHooks().parseRecorderColumn) datFileHooks().parseRecorderColumn(P, k);
}

void DatReader::loadMaterialFile(const std::string& name) {
    if (IsNone(name)) return;
    const std::string full = Within(dataFolder(), name);
    host().message("Loading material file:" + full);
    if (!IsRegularFile(full)) {
        InfoBox(P, Unusable(full, "Could not find material file " + name + "."));
        return;
    }
    // A file that is there but cannot be read is reported by its reader, in its own words.
    if (datFileHooks().loadMaterialFile) datFileHooks().loadMaterialFile(P, full);
}

void DatReader::openDrawing(const std::string& line) {
    P.QdpFileName = "NONE";
    if (UpperCase(Trim(line)) == "NONE") return;
    // The drawing always belongs to the data file: its name with the extension ".QDP".
    const std::string name = fs::path(UpperFileName(path_)).replace_extension(".QDP").string();
    const std::string full = FindFileNoCase(folder_, name);
    if (!IsRegularFile(full)) {
        InfoBox(P, Unusable(full, "Could not find pre-processor QDP file " + name + "."));
        return;
    }
    drawingOpened_ = datFileHooks().openDrawing ? datFileHooks().openDrawing(P, full) : true;
    if (drawingOpened_)
        P.QdpFileName = name;
    else if (datFileHooks().newDrawing)
        datFileHooks().newDrawing(P);  // a drawing that failed keeps the last one; it belongs to the last problem
}

void DatReader::openPicture(const std::string& name) {
    P.PicFileName = name.empty() ? "NONE" : name;
    if (IsNone(name)) return;
    std::string full = Within(folder_, name);
    // A picture named with a folder of another computer (a data file unpacked from a backup):
    // the file of that name beside the data file.
    const std::string base = LastNamePart(name);
    if (!IsRegularFile(full) && base != name && IsRegularFile(Within(folder_, base))) full = Within(folder_, base);
    if (!IsRegularFile(full)) {
        InfoBox(P, Unusable(full, "Could not find grahic file " + name + "."));
        return;
    }
    // A picture that is there and that the editor cannot open (unreadable, no picture inside)
    // is told by the editor, with its reason.
    if (datFileHooks().openPicture) datFileHooks().openPicture(P, full);
}

// Colouring by rectangle: every cell gets the number of the last rectangle covering it.
void DatReader::fillCellBoxNo() {
    if (P.CellBoxNo.nx() != P.NumCellsX || P.CellBoxNo.ny() != P.NumCellsY) return;
    P.CellBoxNo.fill(0);
    for (int k = 1; k <= P.NumThermRects; ++k) {
        const auto& r = P.ThermRects[k];
        const CellBlock b = CellsOfRect(P, r.i1, r.j1, r.i2, r.j2);
        for (int i = b.ia; i <= b.ib; ++i)
            for (int j = b.ja; j <= b.jb; ++j) P.CellBoxNo(i, j) = static_cast<uint16_t>(k + 1);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------

DatFileHooks& datFileHooks() {
    static DatFileHooks hooks;
    return hooks;
}

DatReadSession::DatReadSession(Problem& P, const std::string& path)
    : P_(P), path_(path), opt_(P.Opt), meshCellsX_(P.MeshCellsX), meshCellsY_(P.MeshCellsY),
      meshCellsMax_(P.MeshCellsMax), tempLineNo_(P.TempLineNo), iterCount_(P.IterCount),
      scaleFactor_(P.ScaleFactor), coldSpellStart_(P.ColdSpellStart), coldSpellStop_(P.ColdSpellStop),
      longBoundaries_(P.LongBoundaries) {}

void DatReadSession::setReason(const std::string& reason, int line) {
    reason_ = reason;
    reasonLine_ = line;
    P_.DatReadReason = "Reading " + path_ + " stopped at line " + std::to_string(line) + ": " + reason + ".";
    host().log(P_.DatReadReason);
}
bool DatReadSession::open() {
    std::string bytes, error;
    if (!ReadFileBytes(path_, kDataFileKind, bytes, error)) {
        P_.DatReadError = true;
        std::error_code ec;
        if (!fs::exists(path_, ec)) {
            ShowRunError(P_, 2, " - File " + UpperFileName(path_));
        } else {
            // There, but a folder, a pipe or larger than any data file: the message says which.
            P_.DatReadReason = error;
            host().log(error);
            ShowRunError(P_, 300, "\r\n - " + error);
        }
        return false;
    }
    P_.CurrentFileName = path_;

    // The header check and the decimal-comma check look at the top of the file only.
    const std::vector<std::string> top = SplitFileLines(bytes, kDecimalCommaCheckLines);
    // Only a file that says it is one of ours is ever offered a repair.
    headerGood_ = top.size() >= 2 && top[1].compare(0, 7, "* NODRA") == 0;
    if (headerGood_) {
        std::size_t commaLine = 0;
        headerGood_ = RepairDecimalCommas(P_, path_, bytes, std::as_const(top), reason_, &commaLine);
        // Refused for its decimal commas: the line the question showed.
        if (!headerGood_ && commaLine > 0) headerFaultLine_ = static_cast<int>(commaLine);
    } else {
        reason_ = "not a data file of this program";
    }
    // CR LF, and also CR CR LF: a file whose line ends were converted twice. Windows-1252,
    // or UTF-8 where the names a file holds need more (or a person wrote it so).
    cursor_ = DatCursor(SplitTextFile(bytes, true));
    return true;
}

bool DatReadSession::readData(bool pauseFile) {
    if (datFileHooks().readStarting) datFileHooks().readStarting(P_);
    P_.CurrentFileName = path_;
    P_.DatReadReason.clear();
    P_.DatSnowFault.clear();
    P_.DatOutFault.clear();
    InitProblemData(P_);
    P_.DatReadError = false;
    P_.DatCarriedValues = {0, kSecondsPerYear, kSecondsPerYear};
    P_.DatCarriedAnswers = {'Y', 'Y', 'Y'};
    P_.QdpFileName = "NONE";
    P_.MtlFileName = "NONE";
    P_.PicFileName = "NONE";
    P_.OutFileName.clear();
    if (!headerGood_) {
        setReason(reason_, headerFaultLine_);
        return false;
    }
    try {
        DatReader reader(P_, cursor_, path_, pauseFile);
        reader.read();
    } catch (const ReadFault& f) {
        setReason(f.reason, f.line > 0 ? f.line : cursor_.lineNumber());
        return false;
    }
    return true;
}

void DatReadSession::fail() {
    P_.Opt = opt_;
    P_.MeshCellsX = meshCellsX_;
    P_.MeshCellsY = meshCellsY_;
    P_.MeshCellsMax = meshCellsMax_;
    P_.TempLineNo = tempLineNo_;
    P_.IterCount = iterCount_;
    P_.ScaleFactor = scaleFactor_;
    P_.ColdSpellStart = coldSpellStart_;
    P_.ColdSpellStop = coldSpellStop_;
    P_.LongBoundaries = longBoundaries_;
    const std::string name = UpperFileName(path_);
    const std::string why = P_.DatReadReason;
    SetNewProblemDefaults(P_);
    InitProblemData(P_);
    P_.DatCarriedValues = {0, kSecondsPerYear, kSecondsPerYear};
    P_.DatCarriedAnswers = {'Y', 'Y', 'Y'};
    P_.QdpFileName = "NONE";
    P_.MtlFileName = "NONE";
    P_.PicFileName = "NONE";
    P_.OutFileName.clear();
    P_.PreprocUpdated = false;
    P_.TransientRun = false;
    // A new problem's recorder columns (their number lists are read only up to the counts).
    for (auto& col : P_.RecColumns) {
        col.boundlist.clear();
        col.arealist.clear();
        col.nbounds = col.nareas = 0;
        col.colkind = 2;
        col.px = col.py = 0;
        col.li1 = col.lj1 = col.li2 = col.lj2 = 0;
        col.sides = {1, 1, 1, 1};
    }
    P_.DatReadError = true;
    P_.DatReadReason = why;
    // At a display the box is all a person sees, so it says where and why the reading stopped;
    // a batch job names the reason on its own failure line, and its log would only repeat it.
    const std::string where = reasonLine_ > 0 && !P_.BatchMode
                                  ? "\r\n - Reading stopped at line " + std::to_string(reasonLine_) + ": " + reason_ + "."
                                  : std::string();
    ShowRunError(P_, 300,
                 "\r\n - File " + name + " is not good." + where + "\r\n" + " - Input data will be reset to a new problem." +
                     "\r\n" + " - Drawn geometry might be imported separately in pre-processor (File menu item \"Import QDP\").");
}

bool ReadDatFile(Problem& P, const std::string& path) {
    DatReadSession session(P, path);
    if (!session.open()) return false;
    // A pause file opened as a data file still carries its iteration count.
    if (!session.readData(HasExtension(path, "PSE"))) {
        session.fail();
        return false;
    }
    return true;
}

}  // namespace nodra
