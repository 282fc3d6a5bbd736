#include "shell/NumericExports.h"

#include <filesystem>

#include "core/Format.h"
#include "core/Host.h"
#include "core/PointQuery.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/SolvedField.h"
#include "core/TextFile.h"
#include "shell/FixedText.h"

namespace nodra {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxExportName = 35;  // characters of an export file's name
// A corner node outside every cell is sampled this fraction of half a cell away from it.
constexpr double kNodeOffset = 0.01;

bool HasCellModel(const Problem& P) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    auto fits = [nx, ny](const auto& g) { return g.nx() == nx && g.ny() == ny; };
    return nx >= 1 && nx <= kMaxCells && ny >= 1 && ny <= kMaxCells && fits(P.CellTemp) && fits(P.CellCode) &&
           fits(P.CondX) && fits(P.CondY) && fits(P.CellInvCap) && fits(P.CellLambdaX) && fits(P.FlowX);
}

std::string NoModelError(const std::string& path) {
    return "There is no cell model to write to " + path + ".";
}

double RightEdge(const Problem& P, int i) { return P.CellXc[static_cast<size_t>(i)] + P.CellDX[static_cast<size_t>(i)] / 2; }
double TopEdge(const Problem& P, int j) { return P.CellYc[static_cast<size_t>(j)] + P.CellDY[static_cast<size_t>(j)] / 2; }

std::string Value(double T) {
    std::string text(" ");
    return text.append(FixedText(T, 6, 6)).append(" ");
}
const char* const kNoValue = " NAN ";

// The folder of the chosen path and its file name cut to the length the program keeps. The cut
// takes its characters from the name before the extension, so that a MATLAB script keeps the
// ".M" it is run by and a conductance file its ".CON".
void SplitChosen(const std::string& chosenPath, fs::path& folder, std::string& name) {
    const fs::path p(chosenPath);
    folder = p.parent_path();
    name = p.filename().string();
    const std::string ext = p.extension().string();
    if (!ext.empty() && Utf8Chars(ext) < kMaxExportName && Utf8Chars(name) > kMaxExportName) {
        name = Utf8Prefix(name.substr(0, name.size() - ext.size()), kMaxExportName - Utf8Chars(ext)) + ext;
        return;
    }
    name = Utf8Prefix(name, kMaxExportName);
}

std::string InFolder(const fs::path& folder, const std::string& name) { return (folder / name).string(); }

// The temperature at a corner node: in the cell that holds it, or the mean of the inside
// cells just around it when that cell lies outside the model.
bool CornerTemperature(const Problem& P, int c, int r, int& i, int& j, double& T) {
    const double x = c == 0 ? 0.0 : RightEdge(P, c);
    const double y = r == 0 ? 0.0 : TopEdge(P, r);
    FindCell(P, i, j, static_cast<float>(x), static_cast<float>(y));
    const PointValue v = TempAtPoint(P, i, j, static_cast<float>(x), static_cast<float>(y));
    if (v.status != 0) {
        T = v.T;
        return true;
    }
    const double hx = kNodeOffset * P.CellDX[static_cast<size_t>(c == 0 ? 1 : c)] / 2;
    const double hy = kNodeOffset * P.CellDY[static_cast<size_t>(r == 0 ? 1 : r)] / 2;
    double sum = 0;
    int n = 0;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
            const float px = static_cast<float>(x + sx * hx), py = static_cast<float>(y + sy * hy);
            int si = i, sj = j;
            FindCell(P, si, sj, px, py);
            const PointValue s = TempAtPoint(P, si, sj, px, py);
            if (s.status == 0) continue;
            sum += s.T;
            ++n;
        }
    if (n == 0) return false;
    T = sum / n;
    return true;
}

bool Write(const std::string& path, const std::vector<std::string>& lines, std::string& error,
           NameOrigin origin = NameOrigin::Chosen) {
    return WriteTextLinesAtomic(path, lines, error, origin);
}

// Asks before files that exist are replaced. The file dialog asked about the name typed; the
// names written differ from it when it was cut, and a MATLAB export writes three more. A name
// that is no file to replace (a pipe, a folder, a link to a device) is refused with its reason
// before anything is asked or written. The status line keeps no text of an earlier export
// when nothing is written.
bool MayReplace(Problem& P, const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (const std::string why = NotAFileToReplace(path); !why.empty()) {
            host().status("");
            ReportMessage(P, why);
            return false;
        }
    std::vector<std::string> existing;
    for (const std::string& path : paths) {
        std::error_code ec;
        if (fs::exists(path, ec)) existing.push_back(fs::path(path).filename().string());
    }
    if (existing.empty()) return true;
    std::string text;
    if (existing.size() == 1) {
        text = existing[0] + " already exists.\nDo you want to replace it?";
    } else {
        text = "These files already exist:";
        for (const std::string& name : existing) text += "\n" + name;
        text += "\nDo you want to replace them?";
    }
    if (Ask(P, text, Buttons::YesNo, Answer::No) == Answer::Yes) return true;
    host().status("");
    return false;
}

}  // namespace

MatlabFiles MatlabFileNames(const std::string& chosenPath) {
    fs::path folder;
    std::string name;
    SplitChosen(chosenPath, folder, name);
    MatlabFiles f;
    f.base = name.substr(0, name.find('.'));
    f.script = InFolder(folder, name);
    f.z = InFolder(folder, f.base + ".Z");
    f.x = InFolder(folder, f.base + ".X");
    f.y = InFolder(folder, f.base + ".Y");
    return f;
}

std::vector<std::string> MatlabScriptLines(const MatlabFiles& files) {
    const std::string& b = files.base;
    // The script and its matrices lie in one folder; it loads them by their exact names.
    return {"figure",
            "load " + b + ".Z;",
            "z=" + b + ";",
            "load " + b + ".X;",
            "x=" + b + ";",
            "load " + b + ".Y;",
            "y=" + b + ";",
            "mesh(x,y,z)",
            "xlabel('x (m)')",
            "ylabel('y (m)')",
            "zlabel('Temp (°C)')",
            ""};
}

std::vector<std::string> MatlabCornerZLines(const Problem& P) {
    std::vector<std::string> lines;
    if (!HasCellModel(P)) return lines;
    int i = 1, j = 1;
    for (int r = 0; r <= P.NumCellsY; ++r) {
        std::string row;
        for (int c = 0; c <= P.NumCellsX; ++c) {
            double T = 0;
            row += CornerTemperature(P, c, r, i, j, T) ? Value(T) : kNoValue;
        }
        lines.push_back(std::move(row));
    }
    return lines;
}

std::vector<std::string> MatlabCornerXLines(const Problem& P) {
    std::vector<std::string> lines{"0.0"};
    for (int c = 1; c <= P.NumCellsX; ++c) lines.push_back(FixedText(RightEdge(P, c), 8, 8));
    return lines;
}

std::vector<std::string> MatlabCornerYLines(const Problem& P) {
    std::vector<std::string> lines{"0.0"};
    for (int r = 1; r <= P.NumCellsY; ++r) lines.push_back(FixedText(TopEdge(P, r), 8, 8));
    return lines;
}

std::vector<std::string> MatlabCentreZLines(const Problem& P) {
    std::vector<std::string> lines;
    if (!HasCellModel(P)) return lines;
    for (int j = 1; j <= P.NumCellsY; ++j) {
        std::string row;
        for (int i = 1; i <= P.NumCellsX; ++i) row += P.CellCode(i, j) != 0 ? Value(P.CellTemp(i, j)) : kNoValue;
        lines.push_back(std::move(row));
    }
    lines.emplace_back();
    return lines;
}

std::vector<std::string> MatlabCentreXLines(const Problem& P) {
    std::vector<std::string> lines;
    for (int i = 1; i <= P.NumCellsX; ++i) lines.push_back(FixedText(P.CellXc[static_cast<size_t>(i)], 8, 8));
    return lines;
}

std::vector<std::string> MatlabCentreYLines(const Problem& P) {
    std::vector<std::string> lines;
    for (int j = 1; j <= P.NumCellsY; ++j) lines.push_back(FixedText(P.CellYc[static_cast<size_t>(j)], 8, 8));
    return lines;
}

std::string MatlabNameClash(const MatlabFiles& f) {
    const std::string script = fs::path(f.script).filename().string();
    for (const std::string* matrix : {&f.z, &f.x, &f.y}) {
        const std::string name = fs::path(*matrix).filename().string();
        // Compared as the program compares its file names, in any letter case: on a disk that
        // does not tell them apart, t.z is T.Z.
        if (UpperCase(name) == UpperCase(script))
            return script + " cannot be the name of the MATLAB script: the export writes its matrix " + name +
                   " under that name, which would replace the script. Choose a name ending in .M.";
    }
    return {};
}

bool WriteMatlabFiles(const Problem& P, const std::string& chosenPath, bool cornerNodes, std::string& error) {
    if (!HasCellModel(P)) {
        error = NoModelError(chosenPath);
        return false;
    }
    const MatlabFiles f = MatlabFileNames(chosenPath);
    if (error = MatlabNameClash(f); !error.empty()) return false;
    if (!Write(f.script, MatlabScriptLines(f), error)) return false;
    // The matrices' names are made from the script's: they are never written through a link.
    constexpr NameOrigin own = NameOrigin::Own;
    if (cornerNodes)
        return Write(f.z, MatlabCornerZLines(P), error, own) && Write(f.x, MatlabCornerXLines(P), error, own) &&
               Write(f.y, MatlabCornerYLines(P), error, own);
    return Write(f.z, MatlabCentreZLines(P), error, own) && Write(f.x, MatlabCentreXLines(P), error, own) &&
           Write(f.y, MatlabCentreYLines(P), error, own);
}

bool ExportMatlab(Problem& P, const std::string& chosenPath) {
    const MatlabFiles f = MatlabFileNames(chosenPath);
    if (const std::string clash = MatlabNameClash(f); !clash.empty()) {
        // Refused before anything is asked or written; the status line keeps no word of an
        // export that is not made.
        host().status("");
        ReportMessage(P, clash);
        return false;
    }
    if (!MayExportField(P)) return false;
    if (!MayReplace(P, {f.script, f.z, f.x, f.y})) return false;
    // The status names the script as written, which a cut name or a name of several dots
    // makes other than base + ".M".
    const std::string script = fs::path(f.script).filename().string();
    host().status(" Writing temperatures (Matlab) to " + script + " (and .Z .X .Y) ");
    const bool corners = Ask(P, kMatlabCornerQuestion, Buttons::YesNo, Answer::Yes) == Answer::Yes;
    std::string error;
    if (!WriteMatlabFiles(P, chosenPath, corners, error)) {
        // Nothing is being written any more.
        host().status("");
        ReportMessage(P, error);
        return false;
    }
    host().status(" Temperatures (Matlab) to " + script + " (and .Z .X .Y) have been written.");
    return true;
}

std::vector<std::string> ConductanceLines(const Problem& P) {
    std::vector<std::string> lines{"  i   j K(i-1/2,j) K(i+1/2,j) K(i,j-1/2) K(i,j+1/2) C(i,j)"};
    if (!HasCellModel(P)) return lines;
    for (int j = 1; j <= P.NumCellsY; ++j)
        for (int i = 1; i <= P.NumCellsX; ++i) {
            if (P.CellCode(i, j) == 0) continue;
            // A cell without capacity (inverse 0, as a hole cell may have) is written as 0
            // rather than a division by zero.
            const float inv = P.CellInvCap(i, j);
            const double capacity = inv != 0 ? 1.0 / inv : 0.0;
            lines.push_back(IntText(i, 3) + " " + IntText(j, 3) + " " + FixedText(P.CondX(i - 1, j), 8, 8) + " " +
                            FixedText(P.CondX(i, j), 8, 8) + " " + FixedText(P.CondY(i, j - 1), 8, 8) + " " +
                            FixedText(P.CondY(i, j), 8, 8) + " " + FixedText(capacity, 8, 6));
        }
    return lines;
}

std::string ConductanceFileName(const std::string& chosenPath) {
    fs::path folder;
    std::string name;
    SplitChosen(chosenPath, folder, name);
    return InFolder(folder, name);
}

bool WriteConductanceFile(const Problem& P, const std::string& chosenPath, std::string& error) {
    if (!HasCellModel(P)) {
        error = NoModelError(chosenPath);
        return false;
    }
    return Write(ConductanceFileName(chosenPath), ConductanceLines(P), error);
}

bool ExportConductances(Problem& P, const std::string& chosenPath) {
    const std::string path = ConductanceFileName(chosenPath);
    if (!MayReplace(P, {path})) return false;
    const std::string name = fs::path(path).filename().string();
    host().status(" Writing conductances and capacities to " + name + ". ");
    std::string error;
    if (!WriteConductanceFile(P, chosenPath, error)) {
        host().status("");
        ReportMessage(P, error);
        return false;
    }
    host().status(" Conductances and capacities written to " + name + ". ");
    return true;
}

}  // namespace nodra
