#pragma once
// The recent-files list at the end of the File menu: the most recently opened data and pause
// files, newest first. It is kept in the user's settings (QSettings: organisation "QUIMBO",
// application "NODRA", group "RecentFiles" with "Num" and "File1" … "FileN", "File1" the
// newest) and read once at start.

#include <string>
#include <vector>

#include "core/OpenFile.h"

class QSettings;

namespace nodra {

inline constexpr int kMaxRecentFiles = 20;

// Qt opens the settings files without caring what they are: a pipe by the name of one would
// hold the program at its first setting for ever (at start, where the windows read theirs),
// and a save would put a file in place of a device or write through a link. Every file the program's settings are read
// from is looked at: the program's own (the recent files, the update server), the CAD
// viewer's (the application's default settings), the files of their organisations, each in
// the user's and in the system's settings folder, and the lock file Qt's writer opens beside
// the user's. When one of them is there as no regular file, this session's settings are kept
// in a folder of their own, removed at the end, and the reason is returned; empty when the
// settings files can be used. Called before the first QSettings is made.
std::string KeepSettingsFromNonRegularFiles();
// The files it looks at, in that order, for a user folder and a system folder, each with whose
// name it is: the user's files Qt writes are the program's `Own` (a link there is refused too),
// the others are only read and may be a link to a regular file.
struct SettingsFile {
    std::string path;
    NameOrigin origin;
};
std::vector<SettingsFile> SettingsFilesToCheck(const std::string& userFolder, const std::string& systemFolder);
inline constexpr const char* kRecentFilesGroup = "RecentFiles";

class RecentFileList {
public:
    explicit RecentFileList(int maxRecFiles = kMaxRecentFiles) : maxRecFiles_(maxRecFiles) {}

    const std::vector<std::string>& items() const { return items_; }
    int maxRecFiles() const { return maxRecFiles_; }

    // Reads the list; entries with an empty name are skipped. A stored list longer than the
    // maximum is kept in full until the next AddFile.
    void CreateFileList(QSettings& settings);
    // Puts the name at the top (a name already in the list, in any letter case, moves there),
    // drops the oldest entry when the list has grown beyond the maximum, and stores the list
    // when `settings` is given. A name that is not UTF-8 text is left out: the settings and
    // the menu would give another name back.
    void AddFile(const std::string& name, QSettings* settings);
    void Store(QSettings& settings) const;

    // The menu caption of entry k (1 for the newest): "&k name". A "&" in the name is written
    // "&&", so the menu shows it and FileNameFromCaption gives the name back whole.
    static std::string Caption(int k, const std::string& name);
    // The file name of a caption: the number and the blank after it removed, "&&" read as "&".
    static std::string FileNameFromCaption(const std::string& caption);

private:
    std::vector<std::string> items_;
    int maxRecFiles_;
};

}  // namespace nodra
