/*
 * Hands out every settings object, each made only after the one-time check of the settings files,
 * so any redirect of Qt's settings folders comes before the object reads anything.
 */
#include "shell/ProgramSettings.h"

#include <QSettings>
#include <QString>

#include "shell/RecentFiles.h"

namespace nodra {

const std::string& SettingsFilesRefusal() {
    // A function-local static: the check runs on the first call only, and every later call returns
    // the same text.
    static const std::string why = KeepSettingsFromNonRegularFiles();
    return why;
}

std::unique_ptr<QSettings> OpenProgramSettings(QObject* parent) {
    SettingsFilesRefusal();
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QUIMBO"),
                                       QStringLiteral("NODRA"), parent);
}

std::unique_ptr<QSettings> OpenApplicationSettings() {
    SettingsFilesRefusal();
    return std::make_unique<QSettings>();
}

}  // namespace nodra
