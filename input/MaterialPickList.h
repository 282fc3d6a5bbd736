#pragma once
// The material pick list of the material-rectangle window: the text file "Mtrl50.txt" in the
// data folder, one material a line, the name followed by C and λ, or by C, λx and λy (C in
// MJ/(m³·K), λ in W/(m·K), "." as decimal point). The values go to PickProps, the list
// texts to `items`; `names` keeps each entry's name without its numbers, by which
// AddMaterialName finds an entry.

#include <string>
#include <vector>

namespace nodra {

struct Problem;
struct PickPropRec;

inline constexpr const char* kPickListFile = "Mtrl50.txt";
inline constexpr const char* kPickListMissing = "Could not find mtrl50.txt";
inline constexpr const char* kPickListUnreadable = "Could not read mtrl50.txt";

struct MaterialPickList {
    std::vector<std::string> items;  // what the drop-down shows
    std::vector<std::string> names;  // the material name of each item
};

// The list of the program (the material-rectangle window and the data-file reader share it).
MaterialPickList& ThePickList();

// One line of the file: the values are taken from the right while a non-empty name is left
// before them, so a name that ends in a number keeps it. A line without two numbers after
// its name leaves `values` as they were (false). `name` receives the name part, trimmed.
bool ParsePickLine(const std::string& line, PickPropRec& values, std::string& name);
// The drop-down text of a line: its first 40 characters, trimmed.
std::string PickItemText(const std::string& line);

// Reads the file at `path` into the list and PickProps (at most 1001 non-empty lines) and
// ends the list with "-". The default material (ThermProps[1]) takes the first line. Of a
// long file only the head that holds those lines is read. A missing file gives the single
// entry "Could not find mtrl50.txt"; one that is there but cannot be read (a folder, a pipe,
// no permission) gives "Could not read mtrl50.txt" and the reason goes to the log.
void LoadMaterialList(Problem& P, MaterialPickList& list, const std::string& path);

// Links material entry k of ThermProps to the pick list: the entry whose name is the trimmed
// name (an empty one is "none"), compared as a whole and with its letter case; a name not in
// the list is appended with the values of entry k. Returns the pick index.
int AddMaterialName(Problem& P, MaterialPickList& list, const std::string& name, int k);
int AddMaterialName(Problem& P, const std::string& name, int k);
// The index of a name in the list as AddMaterialName finds it, appending the name (but no
// values) when it is missing.
int PickIndexOf(MaterialPickList& list, const std::string& name);

// A pick in the drop-down of row k (0 default, else rectangle k): its values and its text
// go to the row's ThermProps entry.
void ChoosePickEntry(Problem& P, const MaterialPickList& list, int propno, int index);

}  // namespace nodra
