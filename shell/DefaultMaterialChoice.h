#pragma once
// The choice of the material file the program loads at start: the material files of the
// data folder, the choice file "Default_MTL_Filename.txt" that names one, and loading the
// chosen file at once.

#include <string>
#include <vector>

namespace nodra {

struct Problem;
struct Materials;

struct MaterialFileRow {
    std::string name;      // upper-cased, without folder
    long long sizeKb = 0;  // bytes / 1024, rounded
    std::string modified;  // the modification date, yyyy-mm-dd
    std::string note;      // "In German" for names holding "DIN"
};

// The material files (*.mtl in any letter case, no folders) of `dataDir`, by name.
std::vector<MaterialFileRow> ListMaterialFiles(const std::string& dataDir);

// The lines of the choice file: the chosen name, an empty line, the listed files, an empty
// line, and the note that the first row is the one used at start.
std::vector<std::string> DefaultMtlChoiceLines(const std::string& selected, const std::vector<MaterialFileRow>& rows);

// Writes the choice file into `dataDir` and makes `selected` the default material file
// name. A choice file that cannot be written is reported and changes nothing.
bool SaveDefMatName(Problem& P, Materials& M, const std::string& dataDir, const std::string& selected,
                    const std::vector<MaterialFileRow>& rows);

// Makes `name` the default material file and reads it from `dataDir` in place of the
// material list; a missing file is reported ("Could not find PATH.") and nothing is read.
bool OpenDefaultMaterialFile(Problem& P, Materials& M, const std::string& dataDir, const std::string& name);

// The question after "Set": whether to open the chosen file now.
std::string OpenChosenQuestion(const std::string& selected);

}  // namespace nodra
