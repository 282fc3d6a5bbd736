#pragma once
// The one way the program opens its settings. Qt opens a settings file whatever stands under
// its name, and waits: a pipe there would hold the program at its first setting. So the
// settings files are looked at once, before the first settings are opened
// (KeepSettingsFromNonRegularFiles), and every settings object comes from here.

#include <memory>
#include <string>

class QObject;
class QSettings;

namespace nodra {

// Why this session's settings are kept apart from the user's (a settings file is no regular
// file); empty when they are not. The files are looked at on the first call only.
const std::string& SettingsFilesRefusal();
// The program's own settings (organisation "QUIMBO", application "NODRA": the recent files, the
// update server).
std::unique_ptr<QSettings> OpenProgramSettings(QObject* parent = nullptr);
// The application's default settings (the CAD viewer's font settings).
std::unique_ptr<QSettings> OpenApplicationSettings();

}  // namespace nodra
