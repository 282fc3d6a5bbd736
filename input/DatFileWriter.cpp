/*
 * Turns a Problem into the text lines of a data file and writes them to disk. DatWriter walks the
 * sections in a fixed order (header, meshes, thermal, functions, boundaries, modifications,
 * resistances, initial, simulation, then the '&' option lines), appending every line to one vector
 * and handing a flag to FileNumber with every floating-point value. WriteDatFile first refuses a
 * pause-file name and any input that UnreadableInput names, then builds the lines, refuses them if
 * the flag was cleared, and writes them, reporting through SaveFault whether the input or the disk
 * stopped the save. NameBesideDataFile and RebaseFileNames keep file names relative to the data
 * file's folder when the file lies inside it.
 */
#include "input/DatFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/Format.h"
#include "core/OutFile.h"
#include "core/Problem.h"
#include "core/TextFile.h"
#include "input/AreaInput.h"
#include "input/DatFileFormat.h"
#include "input/DatReader.h"
#include "input/InputRanges.h"
#include "input/ModificationInput.h"
#include "input/OptionRules.h"

namespace nodra {

namespace fs = std::filesystem;
using namespace datfile;

namespace {

// A free text written into the file: no line breaks, and never a comma directly before a
// digit (the reader would take the file for one written with decimal commas).
std::string FreeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Each character is copied after a line break becomes a blank; the digit test reads the
        // next input character. Example: "wall,2" becomes "wall, 2", while "wall, 2" and "a,b" are
        // left as they are.
        const char c = text[k] == '\r' || text[k] == '\n' ? ' ' : text[k];
        out += c;
        // The k + 1 bound keeps the look-ahead inside the string, so a comma at the very end gets
        // no blank.
        if (c == ',' && k + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[k + 1])))
            out += ' ';
    }
    return out;
}

// A name or a note on its line: a line break in it becomes a blank.
std::string OneLineText(const std::string& text) {
    // The copy is changed in place; every other character, commas included, is left alone.
    std::string out = text;
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// A list of boundary or area numbers on its line. Only numbers between blanks count in a list,
// so a comma directly before a digit is written as a semicolon: the token stays one that
// counts for nothing, as it did in the window, and the reader takes no decimal comma from it.
// (A blank after the comma would make a number of the digits after it.)
std::string ListText(const std::string& text) {
    std::string out = OneLineText(text);
    // The k + 1 < size test also stops the loop at once on an empty string. Example: "1,2 5"
    // becomes "1;2 5", so only 5 stands as a number between blanks.
    for (std::size_t k = 0; k + 1 < out.size(); ++k)
        if (out[k] == ',' && std::isdigit(static_cast<unsigned char>(out[k + 1]))) out[k] = ';';
    return out;
}

// A name written on another computer: a drive letter or a backslash. It cannot be resolved
// here, so it stays as it was written (the reader looks for its file name beside the data file).
bool ForeignName(const std::string& name) {
    // True for any backslash, or for a letter followed by a colon as the first two characters
    // ("C:data" counts, "data:C" does not).
    return name.find('\\') != std::string::npos ||
           (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':');
}

// The picture line: the bitmap editor's picture, or the one the data file named.
std::string PictureName(const Problem& P, const std::string& dataFile) {
    // A picture hook, when one is set, takes over from the name stored in the Problem.
    const std::string picture = datFileHooks().pictureFile ? datFileHooks().pictureFile(P) : P.PicFileName;
    if (picture.empty() || IsNone(picture)) return "NONE";
    return NameBesideDataFile(picture, P.CurrentFileName, dataFile);
}

// Builds the data file's lines in memory; one object serves one write, after which its lines,
// finite flag, picture and drawing names hold that write's result.
class DatWriter {
public:
    // Each count is clamped once here and used by every section: a mesh count of 0 is written as 1
    // and 40 boundaries beyond kMaxBounds as kMaxBounds, so a loop never reads past its table.
    explicit DatWriter(const Problem& P)
        : P(P),
          nx(std::clamp(P.NumMeshPointsX, 1, kMaxMeshPoints)),
          ny(std::clamp(P.NumMeshPointsY, 1, kMaxMeshPoints)),
          nb(std::clamp(P.NumBounds, 0, kMaxBounds)),
          nrect(std::clamp(P.NumThermRects, 0, kMaxThermRects)),
          nbc(std::clamp(P.NumBCTypes, 0, kMaxBCTypes)),
          nmod(std::clamp(P.NumModTypes, 0, kMaxModTypes)),
          narea(std::clamp(P.NumModAreas, 0, kMaxModAreas)),
          nres(std::clamp(P.NumResLines, 0, kMaxResLines)),
          ninit(std::clamp(P.NumInitAreas, 0, kMaxInitAreas)),
          ncol(std::clamp(P.NumRecColumns, 1, kMaxRecColumns)) {}
    std::vector<std::string> lines;
    // Starts true and goes to FileNumber by reference with every double or float written;
    // DatFileLinesChecked reports its final value to the caller.
    bool finite = true;
    std::string picture;  // the name the picture line gives
    std::string drawing;  // the name the drawing line gives
    // Set at the start of write, before functions() uses it to place step-file names beside this
    // file.
    std::string path_;    // the data file written

    void write(const std::string& path);

private:
    const Problem& P;
    // The counts of the tables, never beyond their capacity, so the lines written always
    // match the counts written. A recorder has at least one column: the reader refuses none.
    const int nx, ny, nb, nrect, nbc, nmod, narea, nres, ninit, ncol;

    std::string n(double x) { return FileNumber(x, finite); }
    std::string n(float x) { return FileNumber(x, finite); }
    // Integers need no finite check, so this overload leaves the flag alone.
    static std::string n(int32_t x) { return std::to_string(x); }
    void L(std::string s) { lines.push_back(std::move(s)); }
    // An option line is '&', the value, a blank and the label, e.g. "&1 Record enabled".
    void opt(const std::string& value, const char* label) { L("&" + value + " " + label); }
    void flag(bool on, const char* label) { opt(on ? "1" : "0", label); }
    // Example: rect(1, 2, 3, 4) gives ":1 :2 :3 :4".
    std::string rect(int32_t i1, int32_t j1, int32_t i2, int32_t j2) {
        return ":" + n(i1) + " :" + n(j1) + " :" + n(i2) + " :" + n(j2);
    }

    void header(const std::string& path);
    void meshes();
    void thermal();
    void functions();
    void boundaries();
    void modifications();
    void resistances();
    void initial();
    void simulation();
    void options();
};

// The order of the calls is the order of the sections in the file; picture and drawing must be set
// before options(), which is the only section that writes them.
void DatWriter::write(const std::string& path) {
    path_ = path;
    header(path);
    meshes();
    thermal();
    functions();
    boundaries();
    modifications();
    resistances();
    initial();
    simulation();
    picture = PictureName(P, path);
    // A drawing is saved beside the data file under the data file's name, whatever name it
    // had before (UNTITLED.QDP for a drawing begun before the first save); the reader looks
    // for it there.
    drawing = IsNone(P.QdpFileName) ? std::string("NONE")
                                    : fs::path(UpperFileName(path)).replace_extension(".QDP").string();
    options();
}

void DatWriter::header(const std::string& path) {
    // One line of 66 stars frames the title block.
    const std::string stars(66, '*');
    L(stars);
    L(std::string("* NODRA version ") + kDatVersionText);
    // Free text, unlike the file-name lines below: a comma before a digit in the data file's own
    // name ("* WAND 0, 2M.DAT") gets the blank every free text gets, as files of this program
    // have always had it there, and readers that know no file-name lines take them.
    L(kHeaderNamePrefix + FreeText(UpperFileName(path)));
    L("*");
    L(stars);
    L(stars);
    // The notes as typed, each in its 65 characters: a comma before a digit in a note is the
    // person's, and the decimal-comma check passes the note lines by.
    for (const auto& note : P.ProjectNotes) L(ProjectNote(OneLineText(note)));
    // Every section name is listed once in the header, then a blank line ends it before the first
    // section.
    for (const char* name : kSectionNames) L(name);
    L("");
}

void DatWriter::meshes() {
    L(kSectionNames[kMeshes]);
    L("Number of mesh segments in x:" + n(nx));
    L("Number of mesh segments in y:" + n(ny));
    L("Number of boundary corners:" + n(nb));
    // Corners are numbered from 0 and read from index 0, while segments below are numbered and
    // read from 1.
    for (int k = 0; k < nb; ++k)
        L("Corner " + n(k) + " i j:" + n(P.BoundPtI[k]) + " :" + n(P.BoundPtJ[k]));
    for (int k = 1; k <= nx; ++k)
        L("Segment x " + n(k) + " length cells expansion:" + n(P.SegLenX[k]) + " :" + n(P.SegCellsX[k]) +
          " :" + n(P.SegExpX[k]));
    for (int k = 1; k <= ny; ++k)
        L("Segment y " + n(k) + " length cells expansion:" + n(P.SegLenY[k]) + " :" + n(P.SegCellsY[k]) +
          " :" + n(P.SegExpY[k]));
}

void DatWriter::thermal() {
    L(kSectionNames[kThermal]);
    L("Default material conductivity x W/(m K):" + n(P.DefaultMatLx));
    L("Default material conductivity y W/(m K):" + n(P.DefaultMatLy));
    L("Default material heat capacity MJ/(m3 K):" + n(P.DefaultMatC));
    // Material 1 is the default material; its name stands alone on this line, "none" when blank.
    const std::string def = FreeText(Trim(P.ThermProps[1].name));
    L(def.empty() ? "none" : def);
    L("Number of material rectangles:" + n(nrect));
    for (int k = 1; k <= nrect; ++k) {
        const auto& r = P.ThermRects[k];
        // Rectangle k takes its properties from material k + 1, as material 1 is the default.
        const auto& m = P.ThermProps[k + 1];
        const std::string name = FreeText(Trim(m.name));
        L("Rectangle " + n(k) + " i1 j1 i2 j2 lx ly c name" + rect(r.i1, r.j1, r.i2, r.j2) + " :" + n(m.lx) +
          " :" + n(m.ly) + " :" + n(m.c) + " " + (name.empty() ? "none" : name));
    }
}

void DatWriter::functions() {
    L(kSectionNames[kFunctions]);
    // The count is always the full table of functions, however many are in use.
    L("Number of functions:" + n(kNumTimeFuncs));
    for (int k = 1; k <= kNumTimeFuncs; ++k) {
        const auto& f = P.TimeFuncs[k];
        const std::string label = "Function " + n(k);
        // Only letters B and C write a type line and a step-file line; every other letter is
        // written as type A with its four numbers.
        if (f.letter == 'B' || f.letter == 'C') {
            L(label + " type:" + f.letter);
            L(label + kStepFileLabel + OneLineText(NameBesideDataFile(f.stepfile, P.CurrentFileName, path_)));
        } else {
            L(label + " type f1 f2 t0 tp:A :" + n(f.f1) + " :" + n(f.f2) + " :" + n(f.t0) + " :" + n(f.tp));
        }
    }
}

void DatWriter::boundaries() {
    L(kSectionNames[kBoundaries]);
    L("Number of boundary-condition types:" + n(nbc));
    for (int b = 1; b <= nbc; ++b) {
        const auto& t = P.BCTypes[b];
        std::string s = "Type " + n(b) + ":" + t.letter;
        // A letter other than A to D gets no values after it.
        switch (t.letter) {
        case 'A': s += " :" + n(t.value); break;
        case 'B': s += " :" + n(t.value) + " :" + n(t.r); break;
        case 'C': s += " :" + n(t.funcno); break;
        case 'D': s += " :" + n(t.funcno) + " :" + n(t.r); break;
        default: break;
        }
        L(s);
    }
    // One list per type, ending in ":0". Example: boundaries 2 and 5 of type 1 give "Type 1
    // segments:2 :5 :0". A boundary whose type lies outside 1 to nbc appears in no list.
    for (int b = 1; b <= nbc; ++b) {
        std::string s = "Type " + n(b) + " segments";
        for (int k = 1; k <= nb; ++k)
            if (P.bound[k].bctype == b) s += ":" + n(k) + " ";
        L(s + ":0");
    }
}

void DatWriter::modifications() {
    L(kSectionNames[kModifications]);
    L("Number of modification types:" + n(nmod));
    for (int k = 1; k <= nmod; ++k) {
        const auto& t = P.ModTypes[k];
        const std::string label = "Modification type " + n(k);
        // The letter decides how many values follow and from which fields; unknown letters write
        // the letter alone.
        switch (t.letter) {
        case 'A': case 'C': case 'H': case 'J':
            L(label + ":" + t.letter + " :" + n(t.v[1]));
            break;
        case 'B': case 'D': case 'I': case 'K':
            L(label + ":" + t.letter + " :" + n(t.funcno));
            break;
        case 'E':
            L(label + ":E :" + n(t.rs));
            break;
        case 'F':
            L(label + ":F :" + n(t.v[1]));
            L("Fluid heat capacity MJ/(m3 K):" + n(t.v[2]));
            L("Fluid start temperature:" + n(t.v[3]));
            break;
        case 'G':
            // Type G writes its label line and then eight further lines, in the order fixed here.
            L(label + " emissivities lower right upper left:G :" + n(t.eps[1]) + " :" + n(t.eps[2]) + " :" +
              n(t.eps[3]) + " :" + n(t.eps[4]));
            L("Gas heat capacity kJ/(m3 K):" + n(t.cgas));
            L("Ventilation rate 1/h and temperature:" + n(t.vrate) + " :" + n(t.vtemp));
            L("Convection coefficients lower right upper left:" + n(t.v[1]) + " :" + n(t.v[2]) + " :" +
              n(t.v[3]) + " :" + n(t.v[4]));
            L("Reference temperature of radiation:" + n(t.tref));
            L("Ventilation temperature 0 constant 1 function 2 point:" + n(t.vkind));
            L("Ventilation function:" + n(t.funcno));
            L("Ventilation point x:" + n(t.vx));
            L("Ventilation point y:" + n(t.vy));
            break;
        default:
            L(label + ":" + t.letter);
            break;
        }
    }
    L("Number of modification areas:" + n(narea));
    for (int k = 1; k <= narea; ++k) {
        const auto& a = P.ModAreas[k];
        L("Area " + n(k) + " i1 j1 i2 j2 type" + rect(a.i1, a.j1, a.i2, a.j2) + " :" + n(a.modtype));
    }
}

void DatWriter::resistances() {
    L(kSectionNames[kResistances]);
    L("Number of resistance lines:" + n(nres));
    for (int k = 1; k <= nres; ++k) {
        const auto& r = P.ResLines[k];
        L("Line " + n(k) + " i1 j1 i2 j2 r" + rect(r.i1, r.j1, r.i2, r.j2) + " :" + n(r.r));
    }
}

void DatWriter::initial() {
    L(kSectionNames[kInitial]);
    L("Default initial temperature:" + n(P.DefaultInitTemp));
    L("Number of initial-temperature areas:" + n(ninit));
    for (int k = 1; k <= ninit; ++k) {
        const auto& a = P.InitAreas[k];
        L("Area " + n(k) + " i1 j1 i2 j2 t" + rect(a.i1, a.j1, a.i2, a.j2) + " :" + n(a.t));
    }
}

void DatWriter::simulation() {
    L(kSectionNames[kSimulation]);
    L("Current time s:" + n(P.CurTime));
    L("Simulation stop time s:" + n(P.SimTime));
    // Exactly three carried values are written, numbered 1 to 3.
    for (int k = 0; k < 3; ++k) L("Carried value " + n(k + 1) + ":" + n(P.DatCarriedValues[k]));
    std::string answers = "Answers and output file";
    // Any answer other than 'Y' is written as N.
    for (char a : P.DatCarriedAnswers) answers += std::string(":") + (a == 'Y' ? 'Y' : 'N') + " ";
    L(answers + ":" + (P.WriteOutFile ? "Y" : "N"));
    // The output-file line is present only when the answer line ends in Y.
    if (P.WriteOutFile) L(kOutputFileLabel + OneLineText(P.OutFileName));
}

void DatWriter::options() {
    const auto& O = P.Opt;
    opt(n(P.Omega), "Relaxation factor");
    // When both stop flags are set, the temperature criterion (1) is written.
    opt(P.StopOnTemp ? "1" : P.StopOnIter ? "2" : "0", "Stop criterion 0 flow 1 temperature 2 iterations");
    opt(n(P.FlowErrLimit), "Flow error limit (fraction)");
    opt(n(P.TempErrLimit), "Temperature error limit (fraction)");
    opt(n(P.MaxIter), "Maximum number of iterations");
    opt(n(O.Updateindex), "Screen update 0 iterations 1 seconds 2 simulated time");
    opt(n(P.UpdateIters), "Iterations between screen updates");
    opt(n(P.UpdateCpuSecs), "Seconds between screen updates");
    opt(n(P.UpdateSimTime), "Simulated seconds between screen updates");
    flag(O.RecordEnabled, "Record enabled");
    opt(n(P.IterCount), "Iterations or time steps done");
    flag(O.RestoreAfterCalc, "Notify when solved");
    flag(O.BeepWhenSolved, "Beep when solved");
    opt(n(static_cast<int32_t>(P.RadApproxOrder)), "Order of approximation of radiation");
    // The setting is stored one higher than the value written: a FrameOption of 1 is written as 0.
    opt(n(O.FrameOption - 1), "Frame cavity method 0 to 3");
    opt(n(O.ForceIsotempMin), "Frame cavity Tmin");
    opt(n(O.ForceIsotempMax), "Frame cavity Tmax");
    opt(n(O.DirHeatFlows), "Heat flow direction in cavities 0 automatic 1 x 2 y");
    opt(n(O.isocavchangeiter), "Iterations between cavity updates");
    // Recorder settings are written within the ranges the reader accepts, so a setting that
    // went stale (a line beyond a mesh made smaller since) never makes the file unreadable.
    opt(n(std::clamp(P.RecChartColumn, 1, kMaxRecColumns)), "Recorder chart column");
    opt(n(ncol), "Number of recorder columns");
    for (int k = 1; k <= ncol; ++k) {
        const auto& col = P.RecColumns[k];
        // A kind outside 0 to 5 is written as 0, so none of the lines that belong to a kind follow
        // it.
        const int32_t kind = col.colkind >= 0 && col.colkind <= 5 ? col.colkind : 0;
        opt(n(kind), "Recorder column kind");
        switch (kind) {
        case 1: L(ListText(col.boundlist)); break;
        case 2:
        case 3:
            opt(n(col.px), "Point x");
            opt(n(col.py), "Point y");
            break;
        case 4:
            L(ListText(col.arealist));
            // The sides are written left, lower, right, upper, taken from sides[2], [1], [3] and
            // [0].
            flag(col.sides[2], "Left side");
            flag(col.sides[1], "Lower side");
            flag(col.sides[3], "Right side");
            flag(col.sides[0], "Upper side");
            break;
        case 5:
            // Line ends are clamped to the written mesh, so a line set on a larger mesh lands on
            // its edge.
            opt(n(std::clamp(col.li1, 0, nx)), "Line i1");
            opt(n(std::clamp(col.lj1, 0, ny)), "Line j1");
            opt(n(std::clamp(col.li2, 0, nx)), "Line i2");
            opt(n(std::clamp(col.lj2, 0, ny)), "Line j2");
            break;
        default: break;
        }
    }
    // An empty-like name IsNone accepts is written as the word NONE.
    L(kMaterialFileLabel + OneLineText(IsNone(P.MtlFileName) ? std::string("NONE") : P.MtlFileName));
    L(kDrawingFileLabel + OneLineText(drawing));
    opt(n(P.MeshCellsX), "Numerical cells in x");
    opt(n(P.MeshCellsY), "Numerical cells in y");
    opt(n(P.ScaleFactor), "Scale factor");
    flag(P.LongBoundaries, "Long boundaries");
    flag(P.PreprocUpdated, "Pre-processor updated");
    opt(n(O.UseMesh), "Mesh 0 max N cells 1 Nx and Ny");
    opt(n(P.MeshCellsMax), "Maximum numerical cells");
    opt(n(O.vx1), "Line T0 x1");
    opt(n(O.vy1), "Line T0 y1");
    opt(n(O.vx2), "Line T0 x2");
    opt(n(O.vy2), "Line T0 y2");
    opt(n(P.TempLineNo), "Temperature line");
    opt(n(O.Steps), "Curve steps");
    flag(O.Scientificformat1, "Recorder scientific format");
    opt(n(O.CENComboBox1), "Automatic mesh max difference item");
    opt(n(O.CENComboBox2), "Automatic mesh factor item");
    opt(n(O.IsoEmiss), "Frame cavity emissivity");
    flag(O.Optimizew1, "Optimize during calculation");
    flag(O.OptimizeScheme, "Optimize numerical scheme");
    opt(n(O.CB_PolyStep), "Polygon step item");
    // The picture name, computed by write before this call, sits between the polygon-step and trim
    // options.
    L(kPictureFileLabel + OneLineText(picture));
    flag(O.CBTrimPoints, "Trim polygons");
    flag(O.CBTrimBmp, "Trim bitmap");
    flag(O.CBImproveAppSloped, "Correction for sloped boundaries");
    flag(O.CBTempDep, "Use temperature dependency");
    flag(O.CBSnow1, "Snow");
    flag(O.CBUseColdSpell, "Cold spell");
    opt(n(O.O_TDepInterval), "Iterations between conductance updates");
    L("Cold spell start s:" + n(P.ColdSpellStart));
    L("Cold spell stop s:" + n(P.ColdSpellStop));
    opt(n(O.L_CSTemp), "Cold spell temperature");
    L("Boundaries excluded from slope correction:" + ListText(P.SlopeExcludeList));
    opt(n(O.L_ScalePixPerm), "Bitmap pixels per metre");
    opt(n(O.L_scale), "Bitmap scale length");
    opt(n(O.RGBMScale), "Bitmap scale 0 width 1 height 2 diagonal");
    flag(O.CBUseScale, "Adjust bitmap size in pre-processor");
    flag(O.CBWritetolog, "Write frame cavity data to info log");
}

}  // namespace

std::string NameBesideDataFile(const std::string& name, const std::string& fromDataFile, const std::string& dataFile) {
    if (name.empty() || IsNone(name) || ForeignName(name)) return name;
    std::error_code ec;
    fs::path file(name);
    // A relative name is taken as relative to the folder FolderOf gives for the data file that
    // named it, not to the working folder.
    if (file.is_relative()) file = fs::path(FolderOf(fromDataFile)) / file;
    file = fs::absolute(file, ec);
    // Any filesystem error leaves the name exactly as written.
    if (ec) return name;
    const fs::path folder = fs::absolute(fs::path(dataFile), ec).parent_path();
    if (ec) return name;
    // Inside the data file's folder the name is relative, so that the data file and its files
    // still belong together when the folder is copied, moved or unpacked elsewhere.
    const fs::path inside = file.lexically_normal().lexically_relative(folder.lexically_normal());
    // An empty result (no relative path can be formed) or a leading ".." means the file lies
    // outside the folder, so the normalised absolute name is written instead.
    if (inside.empty() || *inside.begin() == "..") return file.lexically_normal().string();
    return inside.generic_string();
}

// Rewrites, in P itself, every step-file name and the picture name from CurrentFileName's folder
// to dataFile's folder.
void RebaseFileNames(Problem& P, const std::string& dataFile) {
    for (int k = 1; k <= kNumTimeFuncs; ++k) {
        std::string& step = P.TimeFuncs[static_cast<std::size_t>(k)].stepfile;
        step = NameBesideDataFile(step, P.CurrentFileName, dataFile);
    }
    P.PicFileName = NameBesideDataFile(P.PicFileName, P.CurrentFileName, dataFile);
}

// A fresh writer for each call, so no lines or flag carry over between calls.
std::vector<std::string> DatFileLinesChecked(const Problem& P, const std::string& path, bool& finite) {
    DatWriter w(P);
    w.write(path);
    finite = w.finite;
    return std::move(w.lines);
}

// The finite flag is dropped here, so a non-finite value is written as FileNumber gives it, with
// no refusal.
std::vector<std::string> DatFileLines(const Problem& P, const std::string& path) {
    bool finite = true;
    return DatFileLinesChecked(P, path, finite);
}

// Returns the first reason found in the order checked, or an empty string when the reader would
// take everything. Coordinates may run from 0 to the segment count.
std::string UnreadableInput(const Problem& P) {
    const int nx = P.NumMeshPointsX, ny = P.NumMeshPointsY;
    const std::string mesh = " lies outside the input mesh of " + std::to_string(nx) + " x " + std::to_string(ny) +
                             " segments";
    const auto inX = [nx](int32_t i) { return i >= 0 && i <= nx; };
    const auto inY = [ny](int32_t j) { return j >= 0 && j <= ny; };
    for (int k = 0; k < std::clamp(P.NumBounds, 0, kMaxBounds); ++k)
        if (!inX(P.BoundPtI[k]) || !inY(P.BoundPtJ[k]))
            return "boundary corner " + std::to_string(k + 1) + " (i=" + std::to_string(P.BoundPtI[k]) +
                   ", j=" + std::to_string(P.BoundPtJ[k]) + ")" + mesh;
    const auto outside = [&](const auto& table, int count, int capacity, const char* what) -> std::string {
        for (int k = 1; k <= std::clamp(count, 0, capacity); ++k) {
            const auto& r = table[static_cast<std::size_t>(k)];
            if (!inX(r.i1) || !inY(r.j1) || !inX(r.i2) || !inY(r.j2)) return what + (" " + std::to_string(k)) + mesh;
        }
        return {};
    };
    // All four tables are checked before the loop runs, but the reason returned is the first
    // non-empty one in the order listed: rectangles, areas, lines, initial areas.
    for (const std::string& why :
         {outside(P.ThermRects, P.NumThermRects, kMaxThermRects, "material rectangle"),
          outside(P.ModAreas, P.NumModAreas, kMaxModAreas, "modification area"),
          outside(P.ResLines, P.NumResLines, kMaxResLines, "resistance line"),
          outside(P.InitAreas, P.NumInitAreas, kMaxInitAreas, "initial-temperature area")})
        if (!why.empty()) return why;
    for (int k = 1; k <= std::clamp(P.NumResLines, 0, kMaxResLines); ++k)
        if (const std::string shape = ResLineShapeFault(P.ResLines[static_cast<std::size_t>(k)]); !shape.empty())
            return "resistance line " + std::to_string(k) + " is not valid (" + shape + ")";
    if (P.BoundaryError) return "the boundary walk is not valid";
    // The lower bound of 1 checks modification type 1 even when no types are counted.
    for (int k = 1; k <= std::clamp(P.NumModTypes, 1, kMaxModTypes); ++k) {
        const ModTypeRec& t = P.ModTypes[static_cast<std::size_t>(k)];
        if (const std::string why = ModTypeValueFault(t); !why.empty())
            return "modification type " + std::to_string(k) + " (" + t.letter + "): " + why;
    }
    if (P.Opt.CBUseColdSpell)
        if (const std::string period = ColdSpellFault(P.ColdSpellStart, P.ColdSpellStop); !period.empty())
            return "the cold-spell period is not valid: " + period;
    // A value an input window still holds while it refuses it (a period of 0 typed in the
    // function window, 0 cells in a segment table) is written only once it is one the reader
    // takes: a file holding it could not be opened again.
    for (const bool xdir : {true, false}) {
        const int count = std::clamp(xdir ? nx : ny, 0, kMaxCells);
        const auto& len = xdir ? P.SegLenX : P.SegLenY;
        const auto& cells = xdir ? P.SegCellsX : P.SegCellsY;
        const auto& expansion = xdir ? P.SegExpX : P.SegExpY;
        const std::string segment = std::string("segment ") + (xdir ? "x " : "y ");
        for (int k = 1; k <= count; ++k) {
            if (cells[k] < 1 || cells[k] > kMaxCells)
                return segment + std::to_string(k) + " has a number of cells of " + std::to_string(cells[k]) + " (" +
                       WholeRangeText(1, kMaxCells) + ")";
            if (!kSegLengthRange.contains(len[k]))
                return segment + std::to_string(k) + " has a length of " + BoundText(len[k]) + " (" +
                       RangeText(kSegLengthRange) + ")";
            if (!kSegExpansionRange.contains(expansion[k]))
                return segment + std::to_string(k) + " has an expansion coefficient of " + BoundText(expansion[k]) +
                       " (" + RangeText(kSegExpansionRange) + ")";
        }
    }
    for (int k = 1; k <= kNumTimeFuncs; ++k) {
        const TimeFuncRec& f = P.TimeFuncs[static_cast<std::size_t>(k)];
        // Step-file functions carry no period or values of their own here, so only other letters
        // are checked.
        if (f.letter == 'B' || f.letter == 'C') continue;
        const std::string fn = "function " + std::to_string(k) + " has ";
        if (!kFunctionPeriodRange.contains(f.tp))
            return fn + "a period of " + BoundText(f.tp) + " (" + RangeText(kFunctionPeriodRange) + ")";
        // f1, f2 and t0 share one range; the first one outside it is named.
        for (const auto& [value, name] : {std::pair{f.f1, "f1"}, std::pair{f.f2, "f2"}, std::pair{f.t0, "t0"}})
            if (!kFunctionValueRange.contains(value))
                return fn + name + " of " + BoundText(value) + " (" + RangeText(kFunctionValueRange) + ")";
    }
    return {};
}

bool WriteDatFile(const Problem& P, const std::string& path, std::string& error, SaveFault* fault) {
    SaveFault ignored = SaveFault::None;
    // A null fault points the writes at a local, so the steps below need no null check.
    SaveFault& why = fault ? *fault : ignored;
    // Set to Input first so every refusal before the write reports the input; it becomes Disk only
    // once the lines are built.
    why = SaveFault::Input;
    if (HasExtension(path, "PSE")) {
        error = "A data file is not saved under the name of a pause file: " + path;
        return false;
    }
    if (const std::string input = UnreadableInput(P); !input.empty()) {
        error = path + " was not written: " + input + ".";
        return false;
    }
    bool finite = true;
    const auto lines = DatFileLinesChecked(P, path, finite);
    if (!finite) {
        error = NotANumberRefusal(path);
        return false;
    }
    why = SaveFault::Disk;
    // On failure the error text comes from WriteTextLinesAtomic and the fault stays Disk.
    if (!WriteTextLinesAtomic(path, lines, error, TextSymbols::Kept)) return false;
    why = SaveFault::None;
    return true;
}

// Examples: "wall" becomes "wall.DAT" and "wall.PSE" becomes "wall.DAT"; any other extension, such
// as "wall.TXT", is kept as given.
std::string DatFileNameFor(const std::string& name) {
    fs::path p(name);
    if (p.extension().empty() || HasExtension(name, "PSE")) p.replace_extension(".DAT");
    return p.string();
}

}  // namespace nodra
