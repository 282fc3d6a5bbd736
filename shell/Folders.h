#pragma once
// The folders the program works in, fixed once at start before any window exists.
//
// Folder names always end in "/" (the root "/" gets no second one), so a file name is
// simply appended.

#include <string>
#include <vector>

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
    // CurrentDir + "Languages/" when it exists, else the first program folder's
    // "Languages/", else CurrentDir.
    std::string LangDir;
    // Where the program's own files ("Default.mtl", "Mtrl50.txt", "Languages/") are found when
    // the data folder has no copy of its own, in the order they are searched (with "/").
    std::vector<std::string> ProgramDirs;
};

// The folders of this run.
Folders& TheFolders();

// A folder name with one "/" at its end.
std::string WithSlash(const std::string& folder);

// Chooses the folders for a start in `startDir` with the user's documents folder
// `documentsDir`: the start folder is current and data folder, unless it holds no
// "Default.mtl" (in any letter case) while the program's default folder under the documents
// folder exists; then that folder is. `programDirs` become ProgramDirs (those that exist).
// Looks at the file system, changes nothing.
Folders ChooseFolders(const std::string& startDir, const std::string& documentsDir,
                      const std::vector<std::string>& programDirs = {});

// The language folder of a current folder: its "Languages" subfolder (any letter case), else
// that of the first program folder that has one, else the current folder itself.
std::string LangDirFor(const std::string& currentDir, const std::vector<std::string>& programDirs = {});

// The folders of the program's own files for an executable in `exeDir`, in search order: the
// executable's folder, the installed data folder (`dataFromBin` relative to it, as the
// installation lays them out) and the source tree the program was built from (`sourceDir`,
// empty for none).
std::vector<std::string> ProgramDirsFor(const std::string& exeDir, const std::string& dataFromBin,
                                        const std::string& sourceDir);
// ProgramDirsFor this running program.
std::vector<std::string> ProgramDirs();

// One of the program's own files by name: the data folder's copy (any letter case) when it
// has one, else the first program folder's, else the name in the data folder.
std::string ProgramFile(const Folders& folders, const std::string& name);

// Fixes the folders of this run from the process's current folder and the user's documents
// folder, makes the chosen folder the process's current folder, and stores the result in
// TheFolders().
const Folders& FixFolders();

// Makes `folder` the process's current folder (opening a data file does this with the
// file's folder). False when it cannot be entered.
bool EnterFolder(const std::string& folder);

// The process's current folder, with "/".
std::string CurrentFolder();

// The folder the program was started in (FixFolders may have gone on to the default data
// folder since): names given on the command line are the person's names from there.
std::string CommandLineFolder();
// A name from the command line as a path that means the same file from any folder.
std::string FromCommandLine(const std::string& name);

}  // namespace nodra
