#pragma once
// The desktop file in the program: the places of the windows the file names are taken from
// and given to the windows that exist, found by their object names among the main window's
// windows, so a window joins the desktop file by being created with its name ("PostForm",
// "RecordForm1", ... as in shell/DesktopFile.cpp). A window that does not exist keeps the
// place last read for it. The file is written when the main window closes, read at start
// when its flag asks for that, and saved and loaded from the Options menu.

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "shell/DesktopFile.h"

class QAction;
class QWidget;

namespace nodra {

class MainWindow;
class WindowStacking;
struct Problem;

class DesktopCommands : public QObject {
    Q_OBJECT

public:
    DesktopCommands(MainWindow& main, Problem& P);

    // The window of that object name, or nullptr.
    QWidget* window(const char* name) const;
    // Where the windows are now, with the load-at-start check mark.
    DesktopLayout currentLayout() const;
    // Writes the file; a failure is reported. Returns whether it was written.
    bool WriteDesktopFile(const std::string& path);
    // Reads the file and applies it (the check mark, then each window whose stored rectangle
    // fits the primary screen).
    void ReadDesktopFile(const std::string& path);
    // The start-up step: the data folder's NODRA.DES, applied when its flag says so.
    void DoLoadDeskTop();
    // Opening the command line's file closes and hides windows (as every opening does): those
    // that the desktop file read at start showed come back.
    void showStartWindows();
    // File > Exit hides the input and result windows before the main window closes: the
    // places as they stood when Exit was chosen are held for the file written at the close
    // until releaseLayout (after the close, done or refused).
    void holdLayout();
    void releaseLayout() { holding_ = false; }
    // The data folder's NODRA.DES (empty when the program has no data folder).
    std::string defaultPath() const;

    // The menu items "Load desktop file (DSK)" and "Save desktop file (DSK)".
    void loadClick();
    void saveClick();
    // Replaces the file dialogs (tests): `name` comes in as the proposal, goes out as chosen.
    using Chooser = std::function<bool(bool save, std::string& name)>;
    void setFileChooser(Chooser chooser) { chooser_ = std::move(chooser); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool choose(bool save, std::string& name);
    QAction* loadAtStart() const;
    // How the window stands now; with `wasShown`, as it stood shown until a moment ago.
    WindowSeen seen(const QWidget* w, bool wasShown) const;
    // The frame around the window: the one the window manager has drawn around it when it is
    // shown in one, else the one it will get when it is shown.
    QMargins frameOf(const QWidget* w) const;
    QMargins frameToCome(const QWidget* w) const;
    // The main window's close: the places are taken as it begins and written once it is done.
    void closeStep(QEvent* event);
    void writeAtClose();

    MainWindow& main_;
    Problem& P_;
    std::array<WindowPlace, kDesktopWindows> remembered_{};  // of windows that do not exist
    DesktopPlaces places_;
    QPointer<WindowStacking> stacking_;
    DesktopLayout closing_{};
    DesktopLayout held_{};
    bool holding_ = false;
    bool readingAtStart_ = false;
    std::vector<std::string> shownAtStart_;  // object names
    Chooser chooser_;
};

}  // namespace nodra
