#pragma once
// The folders the program works in, fixed once at start before any window exists.
//
// Folder names always end in "/" (the root "/" gets no second one), so a file name is
// simply appended.

#include <string>

namespace nodra {

// The maker's and the product's folder under the user's documents folder: the program's
// own default folder, where an installation keeps "Default.mtl" and its lists.
inline constexpr const char* kMakerFolder = "QUIMBO";
inline constexpr const char* kProductFolder = "NODRA_v9";
// The material file whose presence marks a folder as one the program can work in.
inline constexpr const char* kDefaultMaterialFile = "Default.mtl";
inline constexpr const char* kLanguagesFolder = "Languages";

struct Folders {
    std::string CurrentDir;       // the current folder after the set-up
    std::string DataDir;          // desktop file, language choice, material files, lists
    std::string StartupDir;       // the current folder as first found; never changed
    std::string DefaultSavePath;  // documents folder + maker + product folder
    std::string LangDir;          // CurrentDir + "Languages/" when it exists, else CurrentDir
};

// The folders of this run.
Folders& TheFolders();

// A folder name with one "/" at its end.
std::string WithSlash(const std::string& folder);

// Chooses the folders for a start in `startDir` with the user's documents folder
// `documentsDir`: the start folder is current and data folder, unless it holds no
// "Default.mtl" (in any letter case) while the program's default folder under the documents
// folder exists; then that folder is. Looks at the file system, changes nothing.
Folders ChooseFolders(const std::string& startDir, const std::string& documentsDir);

// The language folder of a current folder.
std::string LangDirFor(const std::string& currentDir);

// Fixes the folders of this run from the process's current folder and the user's documents
// folder, makes the chosen folder the process's current folder, and stores the result in
// TheFolders().
const Folders& FixFolders();

// Makes `folder` the process's current folder (opening a data file does this with the
// file's folder). False when it cannot be entered.
bool EnterFolder(const std::string& folder);

// The process's current folder, with "/".
std::string CurrentFolder();

}  // namespace nodra
