#pragma once
// Numeric exports of the cell model: a MATLAB script with its three matrices (temperatures
// at cell corners or at cell centres, and the coordinates), and the conductance file *.CON
// (the four face conductances and the heat capacity of every inside cell).
//
// Every file goes into the folder of the path the user chose; the file name is cut to 35
// characters, the length the program has always kept for these names, before its extension,
// which it keeps. Files that exist are replaced only when the person agrees (the names written
// are not always the name typed).

#include <string>
#include <vector>

namespace nodra {

struct Problem;

// The four files of a MATLAB export chosen as `chosenPath`: the script under the chosen
// name (a name over 35 characters cut before its extension, which it keeps), and the matrices base + ".Z", ".X", ".Y" beside it, base being the script's
// name up to its first ".". MATLAB loads a text matrix into a variable named after the file
// without its extension, so the matrices' base is exactly the variable the script reads.
struct MatlabFiles {
    std::string base;
    std::string script, z, x, y;  // full paths
};
MatlabFiles MatlabFileNames(const std::string& chosenPath);
// Why the script cannot have the name chosen: it is the name of one of the matrices written
// beside it (T.Z is the matrix of the script T.Z), which would replace it; empty when it can.
std::string MatlabNameClash(const MatlabFiles& files);

// The script's lines: figure, load of the three matrices, mesh plot and axis labels.
std::vector<std::string> MatlabScriptLines(const MatlabFiles& files);
// Matrices at the cell corners: (NumCellsY + 1) × (NumCellsX + 1) temperatures, " NAN " where
// no inside cell touches the node; the coordinates start with "0.0".
std::vector<std::string> MatlabCornerZLines(const Problem& P);
std::vector<std::string> MatlabCornerXLines(const Problem& P);
std::vector<std::string> MatlabCornerYLines(const Problem& P);
// Matrices at the cell centres: NumCellsY × NumCellsX temperatures, " NAN " for outside cells.
std::vector<std::string> MatlabCentreZLines(const Problem& P);
std::vector<std::string> MatlabCentreXLines(const Problem& P);
std::vector<std::string> MatlabCentreYLines(const Problem& P);

// Writes the script and the matrices (at corners or at centres). False with a reason when
// there is no cell model or a file cannot be written.
bool WriteMatlabFiles(const Problem& P, const std::string& chosenPath, bool cornerNodes, std::string& error);

// The menu command "Temp to file (MATLAB)" after the file dialog: status texts, the question
// whether the nodes lie at the corners, the four files. A failure is reported to the user.
inline constexpr const char* kMatlabCornerQuestion = "Nodes at corners (otherwise at center of cell)? ";
bool ExportMatlab(Problem& P, const std::string& chosenPath);

// The conductance file: a header, then for every inside cell (j outer, i inner) i, j, the
// conductances of its left, right, lower and upper face (W/(m·K)) and 1/CellInvCap. After a
// steady run CellInvCap holds the sweep weight, so the last column is its reciprocal.
std::vector<std::string> ConductanceLines(const Problem& P);
// The full path the conductance file of `chosenPath` is written to (its name cut to 35,
// keeping its extension).
std::string ConductanceFileName(const std::string& chosenPath);
bool WriteConductanceFile(const Problem& P, const std::string& chosenPath, std::string& error);
// The menu command "Conductances and cap. to file" after the file dialog.
bool ExportConductances(Problem& P, const std::string& chosenPath);

}  // namespace nodra
