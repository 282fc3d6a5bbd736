#pragma once
// The main window: the menus, the status line with its clock, the file commands, the Solve
// commands and the small windows of the shell. It owns the windows that live as long as the
// program (info log, message window, update interval, solve window, warning, about) and
// wires the model code of the shell (calculation driver, file commands, recent files) to
// them.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/CalcDriver.h"
#include "shell/FileCommands.h"
#include "shell/RecentFiles.h"

class QAction;
class QLabel;
class QMenu;
class QSettings;

namespace nodra {

struct Problem;
struct RunClock;
struct SolveDisplay;
class BatchWindow;
struct BatchSettings;
class BoundaryFlowWindow;
class BoundaryWindow;
class InfoLogWindow;
class MessageWindow;
class SolveWindow;
class UpdateIntervalWindow;
class WarningWindow;

// The product as the main caption names it, with its version and edition.
inline constexpr const char* kProductCaption = "NODRA 9.01 Standard";

class MainWindow : public QMainWindow, private DriverFrontEnd, private FileFrontEnd {
    Q_OBJECT

public:
    MainWindow(Problem& P, RunClock& clock, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: the tips in the message window, the current folder in the status line, the
    // File menu enabled.
    void DoInitStuff();
    // The command line's single argument: that data or pause file is opened.
    void OpenFromCommandLine(const std::string& name);

    void SetTitle();
    void SetCurrentFileName(const std::string& name);
    void ClearWindows();
    // The application-wide exception handler: a running calculation is ended, the message
    // shown.
    void AppException(const std::string& message, bool outOfMemory);

    // Input windows register what they disable while a calculation runs.
    void addInputLock(std::function<void(bool locked)> lock);

    // The subsystems' windows join the menus here (shell/ui/Wiring.h): the item named
    // `objectName` runs `handler` and counts as built from now on.
    QAction* wire(const char* objectName, std::function<void()> handler);
    // The item or menu action of that object name (nullptr when there is none).
    QAction* menuItem(const char* objectName) const;
    // Called at every refresh of a running calculation and at its end.
    void addRunRefresh(std::function<void(Problem&, const SolveDisplay&)> refresh);
    // Called when the field changed outside a run (reset or loaded temperatures): each open
    // result window shows the field and flows now held.
    void addResultRefresh(std::function<void()> refresh);
    // The recorder's ClearList (it asks itself), its save question on closing and the showing
    // of its window; set by the recorder's wiring (WireRecorder.cpp).
    void setRecorderHooks(std::function<void()> clearList, std::function<bool()> closeQuery,
                          std::function<void()> show) {
        recorderClear_ = std::move(clearList);
        recorderCloseQuery_ = std::move(closeQuery);
        recorderShow_ = std::move(show);
    }
    // The step windows' questions to save a changed table (set by their wiring).
    void setStepTablesCloseQuery(std::function<bool()> query) { stepTablesCloseQuery_ = std::move(query); }
    // The same questions before a data or pause file is written under the name given.
    void setStepTablesSaveOffer(std::function<bool(const std::string&)> offer) { stepTablesSaveOffer_ = std::move(offer); }
    // Called by ClearWindows (the windows close) and applyCaptions (a new language).
    void addClearHook(std::function<void()> clear);
    void addCaptionHook(std::function<void()> captions);
    // Called by SetTitle: captions made from the data file's name follow it.
    void addTitleHook(std::function<void()> title);
    // The input's reset dialog (its choices for "Reset calculation and temperatures"; false
    // when cancelled) and the store of the boundary-condition window before a run.
    using ResetChooser = std::function<bool(bool& calc, bool& temps, bool& enthalpy, bool& enthalpyShown)>;
    void setResetChooser(ResetChooser chooser) { resetChooser_ = std::move(chooser); }
    void setBCStore(std::function<void()> store) { bcStore_ = std::move(store); }

    // Parts and windows, for the program's wiring and for tests.
    CalculationDriver& driver() { return *driver_; }
    FileCommands& files() { return *files_; }
    const RecentFileList& recentFiles() const { return recent_; }
    InfoLogWindow* infoLog() const { return MemoLogForm1; }
    BoundaryFlowWindow* boundaryFlowWindow() const { return Setsform; }
    BoundaryWindow* boundaryWindow() const { return BoundForm; }
    MessageWindow* messageWindow() const { return Debug; }
    UpdateIntervalWindow* updateIntervalWindow() const { return ScreenUpdateForm; }
    SolveWindow* solveWindow() const { return solvefm; }
    WarningWindow* warningWindow() const { return WarningForm; }
    QString statusLine() const;
    void setStatusText(const QString& text);
    // The text of the status line's clock.
    QString clockText() const;
    // The application title ("NODRA_v9", or the progress of a run).
    QString applicationTitle() const { return applicationTitle_; }

    // Replaces the file dialogs (tests): `save` tells a save dialog from an open one.
    using FileChooser = std::function<bool(bool save, FileKind kind, std::string& name)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // A batch job with its windows: the batch window shows the options, the solve window
    // runs the job, and its end closes this window (at once with "nowait", else after the
    // countdown) unless the job is cancelled in the batch window. Returns when the run has
    // ended; the closing comes from the event loop.
    void runBatchJob(const BatchSettings& settings);
    // The exit status of the last batch job (kBatchOk when none ran).
    int batchExitStatus() const { return batchStatus_; }
    BatchWindow* batchWindow() const { return BatchForm; }

    // The captions from the message table (again after a change of language).
    void applyCaptions();

signals:
    // The window has closed (its close question allowed it): the program ends here.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // DriverFrontEnd.
    bool runWindowVisible() override;
    void raiseRunWindow() override;
    void closeFinishedRunWindow() override;
    void hideRunWindow() override;
    RunEnd runSolveWindow(Problem& P, RunClock& clock) override;
    void lockInputForms() override;
    void unlockInputForms() override;
    void setBusyCursor(bool on) override;
    void setApplicationTitle(const std::string& title) override;
    void setMainCaption(const std::string& caption) override;
    void setTitle() override { SetTitle(); }
    std::string statusText() override;
    void showPreprocWarning(bool show, const std::vector<std::string>& lines) override;
    void bringApplicationToFront() override;
    void showUpdateIntervalWindow() override;
    void showRecorderWindow() override {
        if (recorderShow_) recorderShow_();
    }
    void clearInfoLog() override;
    void batchRunEnded(Problem& P) override;
    bool resetChoices(bool& calc, bool& temps, bool& enthalpy, bool& enthalpyShown) override;
    void storeBCWindow() override {
        if (bcStore_) bcStore_();
    }
    void refreshResultWindows() override;
    // The end of a batch job: the close, or the countdown to it.
    void endBatchJob();
    // A job that failed or was refused after its file was read: its reasons join the batch
    // window's list, the status line and a box, and the program stays open.
    void showBatchFailure(const std::vector<std::string>& reasons);

    // FileFrontEnd.
    // A file dialog of the kind; `name` comes in as the proposal and goes out as the choice.
    bool chooseFile(bool save, FileKind kind, std::string& name);
    std::string besideDataFile(const char* extension) const;
    void loadTemperatureField();
    void saveTemperatureField();
    void exportMatlab();
    void exportConductances();
    bool chooseOpenFile(FileKind kind, std::string& name) override;
    bool chooseSaveFile(FileKind kind, std::string& name) override;
    void clearWindows() override { ClearWindows(); }
    void clearRecorder() override {
        if (recorderClear_) recorderClear_();
    }
    bool recorderCloseQuery() override { return recorderCloseQuery_ ? recorderCloseQuery_() : true; }
    bool stepTablesCloseQuery() override { return stepTablesCloseQuery_ ? stepTablesCloseQuery_() : true; }
    bool offerStepTablesSave(const std::string& dataFile) override {
        return stepTablesSaveOffer_ ? stepTablesSaveOffer_(dataFile) : true;
    }
    void addRecentFile(const std::string& name) override;
    void problemReplaced() override;

    struct Item {
        QAction* action;
        int caption;         // message-table entry, −1 for a fixed text
        std::string suffix;  // appended to the caption
        bool built;          // its window or command exists
    };
    QAction* addItem(QMenu* menu, const char* name, int caption, const std::string& suffix = std::string(),
                     bool built = true);
    QMenu* addMenu(QMenu* parent, const char* name, int caption, bool built = true);
    void buildMenus();
    void buildStatusBar();
    void rebuildRecentMenu();
    void updateMenuStates();
    void syncOptionChecks();
    void showAbout();
    void tick();

    Problem& P_;
    RunClock& clock_;
    std::unique_ptr<CalculationDriver> driver_;
    std::unique_ptr<FileCommands> files_;
    RecentFileList recent_;
    std::unique_ptr<QSettings> settings_;
    FileChooser chooser_;
    ResetChooser resetChooser_;
    std::function<void()> bcStore_;

    std::vector<Item> items_;
    std::vector<QAction*> recentActions_;
    QAction* recentSeparator_ = nullptr;
    QMenu* File1 = nullptr;
    std::vector<std::function<void(bool)>> inputLocks_;
    std::vector<std::function<void(Problem&, const SolveDisplay&)>> runRefreshes_;
    std::vector<std::function<void()>> resultRefreshes_;
    std::vector<std::function<void()>> clearHooks_;
    std::vector<std::function<void()>> captionHooks_;
    std::vector<std::function<void()>> titleHooks_;
    std::function<void()> recorderClear_;
    std::function<bool()> recorderCloseQuery_;
    std::function<void()> recorderShow_;
    std::function<bool()> stepTablesCloseQuery_;
    std::function<bool(const std::string&)> stepTablesSaveOffer_;
    bool fileMenuReady_ = false;
    bool locked_ = false;
    bool walkValid_ = true;
    bool busy_ = false;
    QString applicationTitle_;

    QLabel *MessBar = nullptr, *StatusBar1 = nullptr, *Recbar = nullptr, *TimeBar = nullptr;
    QTimer Timer1;

    InfoLogWindow* MemoLogForm1 = nullptr;
    MessageWindow* Debug = nullptr;
    UpdateIntervalWindow* ScreenUpdateForm = nullptr;
    SolveWindow* solvefm = nullptr;
    WarningWindow* WarningForm = nullptr;
    BoundaryFlowWindow* Setsform = nullptr;
    BoundaryWindow* BoundForm = nullptr;
    BatchWindow* BatchForm = nullptr;
    // The batch job's options that its end and its flows follow.
    bool batchNoWait_ = false;
    bool batchShowFlows_ = true;
    bool batchEnding_ = false;
    bool batchKeepsTij_ = false;  // closing leaves NAME.Tij alone
    bool batchMinimize_ = false;  // "min": the run minimises the application
    // The windows the application's minimising took off the screen, which come back with it:
    // minimised, or hidden where the window manager minimises none (a tool bar).
    std::vector<QPointer<QWidget>> minimizedWithApplication_, hiddenWithApplication_;
    // Minimises every window of the program on the screen, as one application.
    void minimizeApplication();
    // Brings back the windows minimizeApplication took off the screen.
    void restoreApplicationWindows();
    int batchStatus_ = 0;
    // Refreshes the result windows while a run goes on.
    std::unique_ptr<RunObserver> resultRefresh_;

    // Shows or hides the boundary-flow window and keeps the solve window's check box in step.
    void showBoundaryFlows(bool show);
};

}  // namespace nodra
