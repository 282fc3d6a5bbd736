#include "shell/RecentFiles.h"

#include <QFile>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>

#include "core/TextFile.h"
#include "shell/CalcDriver.h"

namespace nodra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool SameName(const std::string& a, const std::string& b) {
    return QString::compare(Q(a), Q(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::vector<SettingsFile> SettingsFilesToCheck(const std::string& userFolder, const std::string& systemFolder) {
    // The program's own settings, organisation "QUIMBO", application "NODRA"; the CAD viewer
    // reads the application's default settings, whose organisation is none (which Qt names
    // "Unknown Organization") and whose application is the program's title. Each is read
    // after the file of its application and then the one of its organisation.
    const std::pair<const char*, const char*> settings[] = {{"QUIMBO", "NODRA"}, {"Unknown Organization", kApplicationTitle}};
    std::vector<SettingsFile> files;
    for (const std::string& folder : {userFolder, systemFolder}) {
        const bool user = folder == userFolder;
        for (const auto& [organisation, application] : settings) {
            const std::string own = folder + "/" + organisation + "/" + application + ".conf";
            // The user's file of the application is the one Qt's writer replaces: a name of
            // the program's own, never written through a link.
            files.push_back({own, user ? NameOrigin::Own : NameOrigin::Chosen});
            // Qt's writer takes its turn on the user's file through a lock file beside it, and
            // reads a lock file that is there already.
            if (user) files.push_back({own + ".lock", NameOrigin::Chosen});
            files.push_back({folder + "/" + organisation + ".conf", NameOrigin::Chosen});
        }
    }
    return files;
}

std::string KeepSettingsFromNonRegularFiles() {
    // Where QSettings keeps the user's and the system's settings on this system.
    const std::string user =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).toStdString();
    const std::string system = QFile::encodeName(QLibraryInfo::path(QLibraryInfo::SettingsPath)).toStdString();
    for (const auto& [path, origin] : SettingsFilesToCheck(user, system)) {
        std::string why = NotAFileToReplace(path, origin);
        if (why.empty()) continue;
        static QTemporaryDir session;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, session.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, session.path());
        // The refusal of the name, without what it says of a save.
        if (const std::size_t cut = why.rfind("; nothing was written"); cut != std::string::npos) why.resize(cut);
        return why + "; the settings of this session are not kept.";
    }
    return {};
}

void RecentFileList::CreateFileList(QSettings& settings) {
    items_.clear();
    settings.beginGroup(QString::fromLatin1(kRecentFilesGroup));
    bool ok = false;
    const int n = settings.value(QStringLiteral("Num")).toString().toInt(&ok);
    for (int k = 1; ok && k <= n; ++k) {
        const QString name = settings.value(QStringLiteral("File") + QString::number(k)).toString();
        if (!name.isEmpty()) items_.push_back(name.toStdString());
    }
    settings.endGroup();
}

void RecentFileList::AddFile(const std::string& name, QSettings* settings) {
    // The settings and the menu keep names as text: a name whose bytes are not UTF-8 text
    // ("w\xe4rme.DAT") would come back as another file's name. It is opened, not listed.
    if (Q(name).toStdString() != name) return;
    auto it = std::find_if(items_.begin(), items_.end(), [&](const std::string& s) { return SameName(s, name); });
    if (it != items_.end()) items_.erase(it);
    items_.insert(items_.begin(), name);
    // One entry per addition: a longer stored list shrinks by one each time.
    if (static_cast<int>(items_.size()) > maxRecFiles_) items_.pop_back();
    if (settings) Store(*settings);
}

void RecentFileList::Store(QSettings& settings) const {
    settings.remove(QString::fromLatin1(kRecentFilesGroup));
    settings.beginGroup(QString::fromLatin1(kRecentFilesGroup));
    settings.setValue(QStringLiteral("Num"), QString::number(items_.size()));
    for (std::size_t k = 0; k < items_.size(); ++k)
        settings.setValue(QStringLiteral("File") + QString::number(k + 1), Q(items_[k]));
    settings.endGroup();
    settings.sync();
}

std::string RecentFileList::Caption(int k, const std::string& name) {
    std::string escaped;
    for (char c : name) {
        escaped += c;
        if (c == '&') escaped += '&';
    }
    std::string caption = "&";
    caption += std::to_string(k);
    caption += ' ';
    caption += escaped;
    return caption;
}

std::string RecentFileList::FileNameFromCaption(const std::string& caption) {
    std::string s;
    for (std::size_t p = 0; p < caption.size(); ++p) {
        if (caption[p] == '&') {
            // "&&" stands for one "&" of the name; a single "&" marks the access key.
            if (p + 1 < caption.size() && caption[p + 1] == '&') {
                s += '&';
                ++p;
            }
            continue;
        }
        s += caption[p];
    }
    const std::size_t blank = s.find(' ');
    return blank == std::string::npos ? std::string() : s.substr(blank + 1);
}

}  // namespace nodra
