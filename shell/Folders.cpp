#include "shell/Folders.h"

#include <QStandardPaths>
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

std::string LangDirFor(const std::string& currentDir) {
    std::error_code ec;
    const std::string languages = FindFileNoCase(currentDir, kLanguagesFolder);
    if (fs::is_directory(languages, ec)) return WithSlash(languages);
    return currentDir;
}

Folders ChooseFolders(const std::string& startDir, const std::string& documentsDir) {
    Folders f;
    f.CurrentDir = WithSlash(startDir);
    f.StartupDir = f.CurrentDir;
    f.DefaultSavePath = WithSlash(documentsDir) + kMakerFolder + "/" + kProductFolder;

    std::error_code ec;
    const bool hasMaterials = fs::exists(FindFileNoCase(f.CurrentDir, kDefaultMaterialFile), ec);
    if (!hasMaterials && !documentsDir.empty() && fs::is_directory(f.DefaultSavePath, ec))
        f.CurrentDir = WithSlash(f.DefaultSavePath);
    f.DataDir = f.CurrentDir;
    f.LangDir = LangDirFor(f.CurrentDir);
    return f;
}

std::string CurrentFolder() {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    return ec ? std::string("./") : WithSlash(here.string());
}

bool EnterFolder(const std::string& folder) {
    if (folder.empty()) return true;
    std::error_code ec;
    fs::current_path(folder, ec);
    return !ec;
}

const Folders& FixFolders() {
    const std::string documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    Folders f = ChooseFolders(CurrentFolder(), documents);
    if (f.CurrentDir != f.StartupDir && !EnterFolder(f.CurrentDir)) {
        // The default folder exists but cannot be entered: stay where we started.
        f.CurrentDir = f.DataDir = f.StartupDir;
        f.LangDir = LangDirFor(f.CurrentDir);
    }
    TheFolders() = f;
    return TheFolders();
}

}  // namespace nodra
