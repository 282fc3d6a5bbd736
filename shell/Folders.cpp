/*
 * Works out the folders of a run. ProgramDirs gathers the existing folders of the program's own
 * files, ChooseFolders picks the current and data folder from the start folder and the documents
 * folder without changing anything, and FixFolders enters the chosen folder and stores the result
 * in the one static Folders that TheFolders returns. ProgramFile and LangDirFor search the data or
 * current folder first, then the program folders in their order. CommandLineFolder reads
 * StartupDir from that shared object, so before FixFolders has run it falls back to the process's
 * current folder.
 */
#include "shell/Folders.h"

#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/TextFile.h"

namespace fs = std::filesystem;

namespace nodra {

Folders& TheFolders() {
    static Folders folders;
    return folders;
}

std::string WithSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

// Errors go into ec and make is_directory false, so an unreadable candidate is skipped; the last
// fallback returns currentDir as given, with no slash added.
std::string LangDirFor(const std::string& currentDir, const std::vector<std::string>& programDirs) {
    std::error_code ec;
    const std::string languages = FindFileNoCase(currentDir, kLanguagesFolder);
    if (fs::is_directory(languages, ec)) return WithSlash(languages);
    for (const std::string& dir : programDirs) {
        const std::string own = FindFileNoCase(dir, kLanguagesFolder);
        if (fs::is_directory(own, ec)) return WithSlash(own);
    }
    return currentDir;
}

std::vector<std::string> ProgramDirsFor(const std::string& exeDir, const std::string& dataFromBin,
                                        const std::string& sourceDir) {
    std::vector<std::string> dirs;
    const auto add = [&dirs](const fs::path& dir) {
        if (dir.empty()) return;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return;
        // weakly_canonical resolves "..": exeDir "/opt/n/bin" with dataFromBin "../share" gives
        // "/opt/n/share/", and one folder reached two ways is kept once; a folder whose canonical
        // form fails is dropped.
        const std::string d = WithSlash(fs::weakly_canonical(dir, ec).string());
        if (!ec && std::find(dirs.begin(), dirs.end(), d) == dirs.end()) dirs.push_back(d);
    };
    if (!exeDir.empty()) {
        add(exeDir);
        if (!dataFromBin.empty()) add(fs::path(exeDir) / dataFromBin);
    }
    if (!sourceDir.empty()) add(sourceDir);
    return dirs;
}

std::vector<std::string> ProgramDirs() {
    std::error_code ec;
    // Linux names the running program's file here, whatever folder it was started from.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
#ifdef NODRA_SOURCE_DIR
    const std::string source = NODRA_SOURCE_DIR;
#else
    const std::string source;
#endif
#ifdef NODRA_DATA_FROM_BIN
    const std::string dataFromBin = NODRA_DATA_FROM_BIN;
#else
    const std::string dataFromBin;
#endif
    // When the link cannot be read, exeDir is empty, so neither the executable's folder nor the
    // installed data folder is added.
    return ProgramDirsFor(ec ? std::string() : exe.parent_path().string(), dataFromBin, source);
}

std::string ProgramFile(const Folders& folders, const std::string& name) {
    std::error_code ec;
    const std::string own = FindFileNoCase(folders.DataDir, name);
    if (fs::exists(own, ec)) return own;
    for (const std::string& dir : folders.ProgramDirs) {
        const std::string path = FindFileNoCase(dir, name);
        if (fs::exists(path, ec)) return path;
    }
    // With no copy anywhere, the data folder's name is returned, so a file the caller creates
    // lands there.
    return folders.DataDir + name;
}

Folders ChooseFolders(const std::string& startDir, const std::string& documentsDir,
                      const std::vector<std::string>& programDirs) {
    Folders f;
    for (const std::string& dir : programDirs) {
        std::error_code ec;
        if (fs::is_directory(dir, ec)) f.ProgramDirs.push_back(WithSlash(dir));
    }
    f.CurrentDir = WithSlash(startDir);
    f.StartupDir = f.CurrentDir;
    f.DefaultSavePath = WithSlash(documentsDir) + kMakerFolder + "/" + kProductFolder;

    std::error_code ec;
    const bool hasMaterials = fs::exists(FindFileNoCase(f.CurrentDir, kDefaultMaterialFile), ec);
    // Example: start "/home/a/" without Default.mtl and documents "/home/a/Documents" give
    // "/home/a/Documents/QUIMBO/NODRA_v9/"; DefaultSavePath itself keeps no trailing slash.
    if (!hasMaterials && !documentsDir.empty() && fs::is_directory(f.DefaultSavePath, ec))
        f.CurrentDir = WithSlash(f.DefaultSavePath);
    f.DataDir = f.CurrentDir;
    // Taken from the final CurrentDir, so it follows a switch to the default folder.
    f.LangDir = LangDirFor(f.CurrentDir, f.ProgramDirs);
    return f;
}

std::string CurrentFolder() {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    // "./" keeps the slash rule when the current folder cannot be read.
    return ec ? std::string("./") : WithSlash(here.string());
}

std::string CommandLineFolder() {
    const std::string& start = TheFolders().StartupDir;
    return start.empty() ? CurrentFolder() : start;
}

std::string FromCommandLine(const std::string& name) {
    // Joined to the start folder, not the process's current folder, which FixFolders or
    // EnterFolder may have changed since.
    if (name.empty() || fs::path(name).is_absolute()) return name;
    return (fs::path(CommandLineFolder()) / name).string();
}

bool EnterFolder(const std::string& folder) {
    // An empty name leaves the current folder as it is and counts as success.
    if (folder.empty()) return true;
    std::error_code ec;
    fs::current_path(folder, ec);
    return !ec;
}

const Folders& FixFolders() {
    const std::string documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    Folders f = ChooseFolders(CurrentFolder(), documents, ProgramDirs());
    // Entering is tried only when the choice left the start folder; on failure CurrentDir, DataDir
    // and LangDir are all set back, so none names a folder the process is not in.
    if (f.CurrentDir != f.StartupDir && !EnterFolder(f.CurrentDir)) {
        // The default folder exists but cannot be entered: stay where we started.
        f.CurrentDir = f.DataDir = f.StartupDir;
        f.LangDir = LangDirFor(f.CurrentDir, f.ProgramDirs);
    }
    TheFolders() = f;
    return TheFolders();
}

}  // namespace nodra
