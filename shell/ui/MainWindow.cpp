#include "shell/ui/MainWindow.h"

#include "core/ui/BringToFront.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"
#include "core/RunClock.h"
#include "core/ui/SolveWindow.h"
#include "input/BoundaryCheck.h"
#include "input/ui/BoundaryWindow.h"
#include "preproc/Conversion.h"
#include "results/BoundaryFlows.h"
#include "results/ui/BoundaryFlowWindow.h"
#include "shell/BatchJob.h"
#include "shell/Folders.h"
#include "shell/NumericExports.h"
#include "shell/ProgramSettings.h"
#include "shell/TemperatureField.h"
#include "shell/ui/BatchWindow.h"
#include "shell/ui/DesktopCommands.h"
#include "shell/ui/InfoLogWindow.h"
#include "shell/ui/MessageWindow.h"
#include "shell/ui/UpdateIntervalWindow.h"
#include "shell/ui/WarningWindow.h"
#include "shell/ui/WindowStacking.h"
#include "shell/ui/Wiring.h"

namespace fs = std::filesystem;

namespace nodra {

namespace {

// Minimises a window, also one just shown: a request to minimise a window that the window
// manager is still taking on is lost, so such a window is minimised once it stands framed
// on the screen (waited for a few seconds at most).
void MinimizeWindow(QWidget* w) {
    const auto framed = [](const QWidget* widget) {
        const QWindow* handle = widget->windowHandle();
        return handle && handle->isExposed() && !WindowStacking::drawnFrame(widget).isNull();
    };
    if (framed(w) || QGuiApplication::platformName() == QLatin1String("offscreen")) {
        w->showMinimized();
        return;
    }
    auto* wait = new QTimer(w);
    wait->setInterval(50);
    auto tries = std::make_shared<int>(0);
    QObject::connect(wait, &QTimer::timeout, w, [w, wait, tries, framed] {
        if (w->isVisible() && !framed(w) && ++*tries < 100) return;
        wait->stop();
        wait->deleteLater();
        if (w->isVisible() && !w->isMinimized()) w->showMinimized();
    });
    wait->start();
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
const std::string& T(int index) { return LangMenuText(index); }

// The items that need a valid boundary walk (the boundary check enables and disables them).
const char* const kWalkItems[] = {"Thermalproperties1", "Lengthsandmeshinxdir1", "Lengthsandmeshinydir1",
                                  "Boundaryconditions1", "Initialtemperatures1", "Modifications1",
                                  "Modifications2",      "Resistances1",         "Graphic1",
                                  "Solve1",              "Output1",              "Insertmeshpoint1"};

// The items a run disables besides the File menu.
const char* const kLockedItems[] = {"ResetAll1", "Reset1", "ResetTemp1", "Insertmeshpoint1"};

bool NameIn(const QString& name, const auto& list) {
    for (const char* n : list)
        if (name == QLatin1String(n)) return true;
    return false;
}

constexpr const char* kOutOfResources =
    " Out of resources - Too little memory is available to start program. Try to shut down other programs and restart "
    "again.";

}  // namespace

MainWindow::MainWindow(Problem& P, RunClock& clock, QWidget* parent)
    : QMainWindow(parent),
      P_(P),
      clock_(clock),
      settings_(OpenProgramSettings()) {
    setObjectName(QStringLiteral("MainForm"));
    // Every window shown from now on stays on top of this one and opens on the screen.
    new WindowStacking(this);
    driver_ = std::make_unique<CalculationDriver>(P_, static_cast<DriverFrontEnd&>(*this), clock_);
    files_ = std::make_unique<FileCommands>(P_, static_cast<FileFrontEnd&>(*this));
    // The temperature-field file beside a data file: offered after opening, rewritten on
    // request when the program closes.
    files_->readTemperatureField = [](Problem& P, const std::string& path) {
        return ReadTemperatureField(P, path) == TijRead::Loaded;
    };
    files_->writeTemperatureField = [this](Problem& P, const std::string& path) {
        // A batch job has written its own "y" file at the end of its run, and the field of a
        // failed job is no result: in either case the field beside the data file is kept.
        if (P.BatchMode && batchKeepsTij_) return true;
        std::string error;
        // The field beside the data file, named after it: not written through a link.
        if (WriteTemperatureField(P, path, error, NameOrigin::Own)) return true;
        InfoBox(P, error);
        return false;
    };

    // The windows that live as long as the program, in the order the others expect them.
    Debug = new MessageWindow(this);
    MemoLogForm1 = new InfoLogWindow(this);
    ScreenUpdateForm = new UpdateIntervalWindow(P_, this);
    solvefm = new SolveWindow(this);
    solvefm->setProblem(P_);
    WarningForm = new WarningWindow(this);
    Setsform = new BoundaryFlowWindow(this);
    Setsform->setProblem(P_);
    BoundForm = new BoundaryWindow(P_, this);
    addInputLock([this](bool locked) { BoundForm->setLocked(locked); });

    buildMenus();
    buildStatusBar();

    connect(solvefm, &SolveWindow::applicationTitleChanged, this,
            [this](const QString& title) { setApplicationTitle(title.toStdString()); });
    connect(solvefm, &SolveWindow::updateIntervalRequested, this, [this] { showUpdateIntervalWindow(); });
    connect(solvefm, &SolveWindow::boundaryFlowsRequested, this, [this](bool show) { showBoundaryFlows(show); });
    connect(Setsform, &BoundaryFlowWindow::closed, this, [this] { solvefm->setProblem(P_); });
    // An open flows window says at once when an edit leaves its field another problem's.
    const int flowsListener = AddModelListener([this](Problem&, ModelEvent) {
        if (Setsform->isVisible() && !P_.Solving) Setsform->refresh(P_);
    });
    connect(Setsform, &QObject::destroyed, [flowsListener] { RemoveModelListener(flowsListener); });
    struct ResultRefresh : RunObserver {
        BoundaryFlowWindow* sets;
        const bool& batchFlowsWanted;
        const std::vector<std::function<void(Problem&, const SolveDisplay&)>>& others;
        ResultRefresh(BoundaryFlowWindow* w, const bool& wanted,
                      const std::vector<std::function<void(Problem&, const SolveDisplay&)>>& o)
            : sets(w), batchFlowsWanted(wanted), others(o) {}
        void refresh(Problem& P, const SolveDisplay& display) override {
            if (sets->isVisible()) sets->refresh(P);
            for (const auto& r : others) r(P, display);
        }
        // The end of a batch run: its boundary flows go to the batch log ("noshowflows" not given).
        void batchFlows(Problem& P) override {
            if (batchFlowsWanted) SolveWindow::FlushStringsToBatLog(BatchFlowLines(P));
        }
    };
    resultRefresh_ = std::make_unique<ResultRefresh>(Setsform, batchShowFlows_, runRefreshes_);
    solvefm->setObserver(resultRefresh_.get());
    connect(ScreenUpdateForm, &UpdateIntervalWindow::updateTimerChange, this, [this](UpdateTimerChange change) {
        if (!solvefm->running()) return;
        if (change == UpdateTimerChange::Start)
            solvefm->opentimer();
        else
            solvefm->closetimer();
    });

    // Step files are named again by the data file or the step windows.
    for (int k = 1; k <= kNumTimeFuncs; ++k) P_.TimeFuncs[static_cast<std::size_t>(k)].stepfile.clear();
    P_.ModelPrepared = false;
    // The first drawing of a start gets its boundary-condition types guessed by the Update.
    TheConversion().settings.GuessBCsAtUpdate = true;
    SetNewProblemDefaults(P_);
    InitProblemData(P_);
    SetTitle();
    setApplicationTitle(kApplicationTitle);

    SetWalkStateHandler([this](bool valid) {
        walkValid_ = valid;
        updateMenuStates();
    });

    // Each subsystem's windows join the menus.
    WireInputWindows(*this, P_);
    WireResultWindows(*this, P_);
    WirePreprocWindows(*this, P_);
    WireBitmapWindows(*this, P_);
    WireShellWindows(*this, P_);

    recent_.CreateFileList(*settings_);
    rebuildRecentMenu();
    syncOptionChecks();
    updateMenuStates();
    resize(760, 120);
    // The windows filled their controls from the new problem while they were made; nobody has
    // changed it yet, so there is nothing to offer for saving.
    MarkProblemSaved(P_);
}

MainWindow::~MainWindow() {
    SetWalkStateHandler(nullptr);
    if (busy_) QApplication::restoreOverrideCursor();
}

// ---- Menus ------------------------------------------------------------------------------

QAction* MainWindow::addItem(QMenu* menu, const char* name, int caption, const std::string& suffix, bool built) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    items_.push_back({a, caption, suffix, built});
    return a;
}

QMenu* MainWindow::addMenu(QMenu* parent, const char* name, int caption, bool built) {
    QMenu* m = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
    m->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    items_.push_back({m->menuAction(), caption, std::string(), built});
    return m;
}

void MainWindow::buildMenus() {
    // File.
    File1 = addMenu(nullptr, "File1", 0);
    connect(addItem(File1, "New1", 1), &QAction::triggered, this, [this] { files_->NewClick(); });
    connect(addItem(File1, "OpenDAT1", 2, " *.DAT"), &QAction::triggered, this,
            [this] { files_->OpenClick(FileKind::Dat); });
    connect(addItem(File1, "OpenPSE1", 2, " *.PSE"), &QAction::triggered, this,
            [this] { files_->OpenClick(FileKind::Pse); });
    connect(addItem(File1, "SaveDAT1", 3, " *.DAT"), &QAction::triggered, this,
            [this] { files_->SaveClick(FileKind::Dat); });
    connect(addItem(File1, "SavePSE1", 3, " *.PSE"), &QAction::triggered, this,
            [this] { files_->SaveClick(FileKind::Pse); });
    connect(addItem(File1, "SaveAsDAT1", 4, " *.DAT"), &QAction::triggered, this,
            [this] { files_->SaveAsClick(FileKind::Dat); });
    connect(addItem(File1, "SaveAsPSE1", 4, " *.PSE"), &QAction::triggered, this,
            [this] { files_->SaveAsClick(FileKind::Pse); });
    File1->addSeparator();
    addItem(File1, "Savetozipfile1", 897, "", false);
    File1->addSeparator();
    connect(addItem(File1, "Loadtemperaturefield1", 8), &QAction::triggered, this, [this] { loadTemperatureField(); });
    connect(addItem(File1, "Savetemperaturefield1", 9), &QAction::triggered, this, [this] { saveTemperatureField(); });
    File1->addSeparator();
    addItem(File1, "Projectnotes1", 5, "", false);
    File1->addSeparator();
    connect(addItem(File1, "Exit1", 6), &QAction::triggered, this, [this] {
        // The desktop file keeps the windows as they stood when Exit was chosen, not as
        // ClearWindows leaves them.
        auto* desktop = findChild<DesktopCommands*>();
        if (desktop) desktop->holdLayout();
        ClearWindows();
        close();
        if (desktop) desktop->releaseLayout();
    });

    // Pre-processor and bitmap editor: items of the main menu bar itself.
    QAction* pre = menuBar()->addAction(QString());
    pre->setObjectName(QStringLiteral("Preprocessor1"));
    items_.push_back({pre, 10, std::string(), false});
    QAction* bmp = menuBar()->addAction(QString());
    bmp->setObjectName(QStringLiteral("Bitmapeditor1"));
    items_.push_back({bmp, 354, std::string(), false});

    // Input.
    QMenu* input = addMenu(nullptr, "Input1", 7);
    addItem(input, "Boundaryconditions1", 19, "", false)->setShortcut(QKeySequence(Qt::Key_F6));
    addItem(input, "Modifications1", 20, "", false);
    addItem(input, "Modifications2", 21, "", false);
    addItem(input, "Initialtemperatures1", 22, "", false);
    QMenu* functions = addMenu(input, "Functions1", 23);
    addItem(functions, "Function11", 24, "", false);
    addItem(functions, "Function21", 25, "", false);
    addItem(functions, "Function31", 26, "", false);
    addItem(input, "Resistances1", 27, "", false);
    addItem(input, "Framecavityoptions1", 29, "", false);
    addItem(input, "Temperaturedependecy1", 30, "", false);
    input->addSeparator();
    QMenu* text = addMenu(input, "Textinput1", 11);
    addItem(text, "Inputmesh1", 12, "", false);
    connect(addItem(text, "Descriptionofboundaries1", 13), &QAction::triggered, this, [this] {
        // The material-rectangle, modification-area, initial-temperature and resistance
        // windows, which close first, do not exist yet. During a run the walk can be looked
        // at beside the solve window, so the window is modal only outside a run.
        if (!BoundForm->isVisible()) BoundForm->setWindowModality(P_.Solving ? Qt::NonModal : Qt::ApplicationModal);
        WindowStacking::bringToFront(BoundForm);
    });
    addItem(input, "Lengthsandmeshinxdir1", 14, "", false)->setShortcut(QKeySequence(Qt::Key_F3));
    addItem(input, "Lengthsandmeshinydir1", 15, "", false)->setShortcut(QKeySequence(Qt::Key_F4));
    // F5 belongs to this item; the post-processor item shows no key of its own.
    addItem(input, "Thermalproperties1", 16, "", false)->setShortcut(QKeySequence(Qt::Key_F5));
    addItem(input, "Insertmeshpoint1", 28, "", false);
    QAction* reset = addItem(input, "Alwaysresetmesh1", 17);
    reset->setCheckable(true);
    reset->setStatusTip(QStringLiteral("Check to Initialize mesh when description of boundaries changes"));
    reset->setToolTip(reset->statusTip());
    connect(reset, &QAction::toggled, this, [this](bool on) { P_.Opt.Alwaysresetmesh1 = on; });

    // Solve.
    QMenu* solve = addMenu(nullptr, "Solve1", 315);
    QAction* steady = addItem(solve, "Startsteadystatecalculation1", 32);
    steady->setShortcut(QKeySequence(Qt::Key_F9));
    connect(steady, &QAction::triggered, this, [this] { driver_->Startsteadystatecalculation1Click(); });
    addItem(solve, "Optionsforsteadystatecalculation1", 33, "", false);
    QAction* transient = addItem(solve, "StartTransientcalculation1", 34);
    transient->setShortcut(QKeySequence(Qt::Key_F10));
    connect(transient, &QAction::triggered, this, [this] { driver_->StartTransientcalculation1Click(); });
    addItem(solve, "Optionsfortransientcalculation1", 35, "", false);
    addItem(solve, "Automaticmesh1", 31, "", false)->setShortcut(QKeySequence(Qt::Key_F7));
    connect(addItem(solve, "Updateinterval1", 36), &QAction::triggered, this, [this] { showUpdateIntervalWindow(); });
    solve->addSeparator();
    // Its handler comes with the reset window (the input's wiring).
    addItem(solve, "ResetAll1", 37, "", false)->setShortcut(QKeySequence(Qt::Key_F8));
    connect(addItem(solve, "Reset1", 38), &QAction::triggered, this, [this] { driver_->Reset1Click(); });
    connect(addItem(solve, "ResetTemp1", 39), &QAction::triggered, this, [this] { driver_->ResetTempClick(); });
    solve->addSeparator();
    QAction* notify = addItem(solve, "Notifywhensolved1", 40);
    notify->setCheckable(true);
    connect(notify, &QAction::triggered, this, [this, notify] {
        const bool yes = Ask(P_, T(894), Buttons::YesNo, Answer::Yes) == Answer::Yes;
        notify->setChecked(yes);
        // The data file keeps it: a change is one Exit, New and Open ask about.
        if (P_.Opt.RestoreAfterCalc != yes) P_.DataSaved = false;
        P_.Opt.RestoreAfterCalc = yes;
    });
    QAction* beep = addItem(solve, "Beepwhensolved1", 41);
    beep->setCheckable(true);
    connect(beep, &QAction::toggled, this, [this](bool on) {
        if (P_.Opt.BeepWhenSolved != on) P_.DataSaved = false;
        P_.Opt.BeepWhenSolved = on;
    });

    // Post-processor.
    QAction* post = menuBar()->addAction(QString());
    post->setObjectName(QStringLiteral("Graphic1"));
    items_.push_back({post, 42, std::string(), false});

    // Output.
    QMenu* output = addMenu(nullptr, "Output1", 71);
    QAction* flows = addItem(output, "Boundaryflows1", 43);
    flows->setShortcut(QKeySequence(Qt::Key_F11));
    // The item shows and hides the window; a minimised window is not in sight, so it is
    // brought back rather than hidden for good.
    connect(flows, &QAction::triggered, this,
            [this] { showBoundaryFlows(!Setsform->isVisible() || Setsform->isMinimized()); });
    QAction* bridges = addItem(output, "CalculatethermalbridgesISO1021111", 44);
    bridges->setCheckable(true);
    bridges->setStatusTip(QStringLiteral("The thermal bridge results are shown in the boundary flows window"));
    bridges->setToolTip(bridges->statusTip());
    connect(bridges, &QAction::toggled, this, [this](bool on) {
        P_.Opt.CalculatethermalbridgesISO1021111 = on;
        if (Setsform->isVisible() || on) {
            Setsform->showForBridges();
            P_.Opt.CheckBoxShowsets = Setsform->isVisible();
            solvefm->setProblem(P_);
        }
    });
    addItem(output, "Heatflowsforinternalmodifications1", 772, "", false);
    addItem(output, "Areaswithradiation1", 46, "", false);
    addItem(output, "Temperatureatpoint1", 47, "", false);
    addItem(output, "Temperaturealonglineboundaries1", 48, "", false);
    addItem(output, "Recorder1", 49, "", false);
    addItem(output, "Movierecorderplayer1", 50, "", false)->setVisible(false);
    addItem(output, "AVIplayer1", 51, "", false)->setVisible(false);
    output->addSeparator();
    addItem(output, "Reportpreview1", 52, "", false)->setShortcut(QKeySequence(Qt::Key_F2));
    addItem(output, "Copytoclipboard1", 53, "", false)->setVisible(false);
    addItem(output, "ExporttoPDF1", 54, "", false)->setVisible(false);
    addItem(output, "Reportoptions1", 55, "", false);
    addItem(output, "Projectnotes2", 5, "", false);
    output->addSeparator();
    QAction* log = addItem(output, "Infolog1", 56);
    log->setShortcut(QKeySequence(Qt::Key_F12));
    connect(log, &QAction::triggered, this, [this] { WindowStacking::toggle(MemoLogForm1); });
    connect(addItem(output, "Messagewindow1", 754), &QAction::triggered, this,
            [this] { WindowStacking::bringToFront(Debug); });
    output->addSeparator();
    connect(addItem(output, "TemptofileMATLAB1", 57), &QAction::triggered, this, [this] { exportMatlab(); });
    connect(addItem(output, "Conductancesandcap1", 58), &QAction::triggered, this, [this] { exportConductances(); });
    addItem(output, "Guessheatflowtemperature1", 59, "", false);

    // Options.
    QMenu* options = addMenu(nullptr, "Options1", 60);
    addItem(options, "Language1", 61, "", false);
    options->addSeparator();
    addItem(options, "Defaultmaterialfile1", 743, "", false);
    addItem(options, "LoadDesktopAtStart1", 62, "", false)->setCheckable(true);
    addItem(options, "LoadDesktop1", 63, "", false);
    addItem(options, "SaveDesktop1", 64, "", false);
    addItem(options, "Restorewindows1", 65, "", false)->setVisible(false);

    // Info.
    QMenu* info = addMenu(nullptr, "Info1", 66);
    addItem(info, "Systeminfo1", 69, "", false);
    addItem(info, "Checkforupdates1", 68, "", false)->setVisible(false);
    QAction* paste = addItem(info, "Paste1", 102, "", false);
    paste->setShortcut(QKeySequence::Paste);
    paste->setVisible(false);
    // A hidden item takes no keys: its key is a shortcut of the window that triggers it.
    connect(new QShortcut(QKeySequence::Paste, this), &QShortcut::activated, paste, &QAction::trigger);
    connect(addItem(info, "About1", 67), &QAction::triggered, this, &MainWindow::showAbout);

    applyCaptions();
}

void MainWindow::applyCaptions() {
    for (const Item& item : items_) {
        if (item.caption < 0) continue;
        std::string caption = T(item.caption) + item.suffix;
        // A translated "Language" keeps the English word, so anyone can find the way back.
        if (item.action->objectName() == QLatin1String("Language1") && T(61) != "Language") caption += "/Language";
        item.action->setText(Q(caption));
    }
    MemoLogForm1->applyCaptions();
    Debug->applyCaptions();
    ScreenUpdateForm->applyCaptions();
    BoundForm->applyCaptions();
    for (const auto& captions : captionHooks_) captions();
}

void MainWindow::updateMenuStates() {
    for (const Item& item : items_) {
        const QString name = item.action->objectName();
        bool enabled = item.built;
        if (NameIn(name, kWalkItems)) enabled = enabled && walkValid_;
        if (NameIn(name, kLockedItems)) enabled = enabled && !locked_;
        if (name == QLatin1String("File1")) enabled = fileMenuReady_ && !locked_;
        item.action->setEnabled(enabled);
    }
}

void MainWindow::syncOptionChecks() {
    auto set = [this](const char* name, bool on) {
        if (auto* a = findChild<QAction*>(QString::fromLatin1(name))) {
            const QSignalBlocker block(a);
            a->setChecked(on);
        }
    };
    set("Notifywhensolved1", P_.Opt.RestoreAfterCalc);
    set("Beepwhensolved1", P_.Opt.BeepWhenSolved);
    set("Alwaysresetmesh1", P_.Opt.Alwaysresetmesh1);
    set("CalculatethermalbridgesISO1021111", P_.Opt.CalculatethermalbridgesISO1021111);
}

void MainWindow::rebuildRecentMenu() {
    for (QAction* a : recentActions_) {
        File1->removeAction(a);
        delete a;
    }
    recentActions_.clear();
    if (recent_.items().empty()) return;
    if (!recentSeparator_) recentSeparator_ = File1->addSeparator();
    int k = 0;
    for (const std::string& name : recent_.items()) {
        QAction* a = File1->addAction(Q(RecentFileList::Caption(++k, name)));
        a->setObjectName(QStringLiteral("RecentFile%1").arg(k));
        connect(a, &QAction::triggered, this, [this, a] { files_->OpenRecentFile(a->text().toStdString()); });
        recentActions_.push_back(a);
    }
}

void MainWindow::addInputLock(std::function<void(bool)> lock) { inputLocks_.push_back(std::move(lock)); }

QAction* MainWindow::wire(const char* objectName, std::function<void()> handler) {
    const QString name = QString::fromLatin1(objectName);
    for (Item& item : items_) {
        if (item.action->objectName() != name) continue;
        item.built = true;
        if (handler) connect(item.action, &QAction::triggered, this, [h = std::move(handler)] { h(); });
        updateMenuStates();
        return item.action;
    }
    return nullptr;
}

QAction* MainWindow::menuItem(const char* objectName) const {
    const QString name = QString::fromLatin1(objectName);
    for (const Item& item : items_)
        if (item.action->objectName() == name) return item.action;
    return nullptr;
}

void MainWindow::addRunRefresh(std::function<void(Problem&, const SolveDisplay&)> refresh) {
    runRefreshes_.push_back(std::move(refresh));
}

void MainWindow::addResultRefresh(std::function<void()> refresh) { resultRefreshes_.push_back(std::move(refresh)); }

void MainWindow::refreshResultWindows() {
    if (Setsform->isVisible()) Setsform->refresh(P_);
    for (auto& refresh : resultRefreshes_) refresh();
}

void MainWindow::addClearHook(std::function<void()> clear) { clearHooks_.push_back(std::move(clear)); }

void MainWindow::addCaptionHook(std::function<void()> captions) { captionHooks_.push_back(std::move(captions)); }
void MainWindow::addTitleHook(std::function<void()> title) { titleHooks_.push_back(std::move(title)); }

bool MainWindow::resetChoices(bool& calc, bool& temps, bool& enthalpy, bool& enthalpyShown) {
    if (resetChooser_) return resetChooser_(calc, temps, enthalpy, enthalpyShown);
    return DriverFrontEnd::resetChoices(calc, temps, enthalpy, enthalpyShown);
}

// ---- Status line --------------------------------------------------------------------------

void MainWindow::buildStatusBar() {
    MessBar = new QLabel(QStringLiteral("Status OK"), this);
    MessBar->setObjectName(QStringLiteral("MessBar"));
    MessBar->setTextFormat(Qt::PlainText);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->hide();
    Recbar = new QLabel(QStringLiteral("Rec"), this);
    Recbar->setObjectName(QStringLiteral("Recbar"));
    Recbar->hide();
    TimeBar = new QLabel(this);
    TimeBar->setObjectName(QStringLiteral("TimeBar"));
    TimeBar->setToolTip(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    statusBar()->addWidget(MessBar, 1);
    statusBar()->addWidget(StatusBar1);
    statusBar()->addWidget(Recbar);
    statusBar()->addPermanentWidget(TimeBar);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &MainWindow::tick);
    Timer1.start();
    tick();
}

void MainWindow::tick() { TimeBar->setText(QLocale::system().toString(QTime::currentTime(), QStringLiteral("HH:mm:ss"))); }

QString MainWindow::clockText() const { return TimeBar->text(); }

QString MainWindow::statusLine() const { return MessBar->text(); }

void MainWindow::setStatusText(const QString& text) {
    // The status line is one line high: a message of several lines (a refusal and its reason)
    // stands on it as one line, its lines side by side, instead of running below the window.
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    MessBar->setText(line.replace(QLatin1Char('\r'), QLatin1Char(' ')));
}

std::string MainWindow::statusText() { return MessBar->text().toStdString(); }

// ---- Start-up and titles ------------------------------------------------------------------

void MainWindow::DoInitStuff() {
    host().message(T(677) + ":");
    host().message("  1. " + T(678));
    host().message("  2. " + T(679));
    host().message("  3. " + T(680));
    host().message("     " + T(681));
    host().message("  4. " + T(682));
    host().message("  5. " + T(683));
    host().message("  6. " + T(684));
    host().message("");
    const std::string folder = TheFolders().CurrentDir.empty() ? CurrentFolder() : TheFolders().CurrentDir;
    host().status(" " + T(521) + " " + folder);
    Debug->show();
    fileMenuReady_ = true;
    updateMenuStates();
}

void MainWindow::OpenFromCommandLine(const std::string& argument) {
    std::string name = argument;
    if (fs::path(name).filename().string().find('.') == std::string::npos) name += ".DAT";
    const std::string ext = UpperExtension(name);
    if (ext != ".DAT" && ext != ".PSE") {
        ShowCommandLineRefusal(P_,
                               "Wrong parameters for batch simulation. File extension should be .DAT or .PSE for " + name);
        return;
    }
    std::error_code ec;
    if (!fs::exists(name, ec)) {
        ShowCommandLineRefusal(P_, "Could not find " + name);
        return;
    }
    files_->OpenByExtension(name);
    // The opening hid the input and result windows; those the desktop file showed at start
    // come back.
    if (auto* desktop = findChild<DesktopCommands*>()) desktop->showStartWindows();
}

void MainWindow::SetTitle() {
    const std::string name = P_.CurrentFileName == "UNTITLED.DAT" ? std::string() : P_.CurrentFileName;
    setWindowTitle(Q(std::string(kProductCaption) + "      " + UpperFileName(name) + " "));
    for (const auto& title : titleHooks_) title();
}

void MainWindow::SetCurrentFileName(const std::string& name) {
    P_.CurrentFileName = name;
    if (!name.empty())
        SetTitle();
    else
        setWindowTitle(QStringLiteral("NODRA (no current filename)"));
}

void MainWindow::ClearWindows() {
    P_.FileDialogOpen = false;
    if (solvefm->isVisible() && !solvefm->running()) solvefm->close();
    if (Setsform->isVisible()) Setsform->close();
    BoundForm->hide();
    ScreenUpdateForm->hide();
    for (const auto& clear : clearHooks_) clear();
}

void MainWindow::AppException(const std::string& message, bool outOfMemory) {
    // The run ends as after its Stop button: the loop sees the flags at the end of its pass,
    // and the driver then unlocks the input and stops the clock.
    if (P_.Solving) {
        auto* stop = solvefm->findChild<QPushButton*>(QStringLiteral("Btnsolve"));
        if (stop && stop->isEnabled() && solvefm->running()) stop->click();
        P_.StopRequested = true;
        P_.RunStopFlag = true;
    }
    host().log("Error - " + message);
    host().info(message);
    if (outOfMemory) host().info(kOutOfResources);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!files_->FormCloseQuery()) {
        event->ignore();
        return;
    }
    MemoLogForm1->close();
    Debug->close();
    WarningForm->close();
    QMainWindow::closeEvent(event);
    emit closed();
}

void MainWindow::showAbout() {
    QDialog about(this);
    about.setObjectName(QStringLiteral("AboutBox"));
    about.setWindowTitle(Q(T(67) + " " + kApplicationTitle));
    auto* layout = new QVBoxLayout(&about);
    layout->addWidget(new QLabel(QStringLiteral("%1\nTwo-dimensional heat transfer in building cross-sections.")
                                     .arg(QString::fromLatin1(kProductCaption)),
                                 &about));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    // The update check is the handler of the Info item "Check for updates", which is hidden
    // (and so cannot be triggered itself): the box closes and the update window shows.
    QPushButton* updates = buttons->addButton(Q(T(68)), QDialogButtonBox::ActionRole);
    updates->setObjectName(QStringLiteral("BtnUpdates"));
    QAction* check = nullptr;
    for (const Item& item : items_)
        if (item.built && item.action->objectName() == QLatin1String("Checkforupdates1")) check = item.action;
    updates->setEnabled(check != nullptr);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    connect(updates, &QPushButton::clicked, &about, [&about, check] {
        about.accept();
        emit check->triggered();
    });
    about.exec();
}

// ---- DriverFrontEnd -------------------------------------------------------------------------

bool MainWindow::runWindowVisible() { return solvefm->isVisible(); }

void MainWindow::raiseRunWindow() {
    if (solvefm->isMinimized())
        solvefm->showNormal();
    else {
        solvefm->raise();
        solvefm->activateWindow();
    }
}

void MainWindow::closeFinishedRunWindow() { solvefm->close(); }

void MainWindow::hideRunWindow() { solvefm->hide(); }

RunEnd MainWindow::runSolveWindow(Problem& P, RunClock& clock) {
    // A new showing of the solve window starts idle; its run sets Solving again.
    P.Solving = false;
    solvefm->show();
    solvefm->raise();
    // "min": the run minimises the application, its own window with it.
    if (P.BatchMode && batchMinimize_) minimizeApplication();
    RunEnd end = RunEnd::Running;
    QEventLoop loop;
    const QMetaObject::Connection finished = connect(solvefm, &SolveWindow::runFinished, &loop, [&](RunEnd e) {
        end = e;
        loop.quit();
    });
    // The loop runs from the event loop; this waits for its end as the rest of the driver
    // expects, while every window stays alive.
    if (solvefm->runCalculation(P, clock) && solvefm->running()) loop.exec();
    disconnect(finished);
    if (end == RunEnd::Running && solvefm->controller()) end = solvefm->controller()->end();
    return end;
}

void MainWindow::showBoundaryFlows(bool show) {
    if (show)
        ShowOnTop(Setsform);
    else
        Setsform->hide();
    P_.Opt.CheckBoxShowsets = Setsform->isVisible();
    solvefm->setProblem(P_);
}

void MainWindow::lockInputForms() {
    locked_ = true;
    updateMenuStates();
    for (auto& lock : inputLocks_) lock(true);
}

void MainWindow::unlockInputForms() {
    locked_ = false;
    updateMenuStates();
    for (auto& lock : inputLocks_) lock(false);
}

void MainWindow::setBusyCursor(bool on) {
    if (on == busy_) return;
    busy_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void MainWindow::setApplicationTitle(const std::string& title) {
    applicationTitle_ = Q(title);
    // What a task bar shows for the program.
    setWindowIconText(applicationTitle_);
}

void MainWindow::setMainCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

void MainWindow::showPreprocWarning(bool show, const std::vector<std::string>& lines) {
    WarningForm->hide();
    if (show) WarningForm->showLines(lines);
}

void MainWindow::minimizeApplication() {
    // The window manager minimises each window on its own: the main window alone would leave
    // the batch, message and run windows standing on the screen.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized()) continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) continue;
        if (w->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar)) {
            // The batch window, which has no button to minimise it, goes and comes with the rest.
            hiddenWithApplication_.emplace_back(w);
            w->hide();
            continue;
        }
        if (w != this) minimizedWithApplication_.emplace_back(w);
        MinimizeWindow(w);
    }
}

void MainWindow::restoreApplicationWindows() {
    // Taken first: a restored window's own events must not find the list being walked.
    const std::vector<QPointer<QWidget>> windows = std::move(minimizedWithApplication_);
    const std::vector<QPointer<QWidget>> hidden = std::move(hiddenWithApplication_);
    minimizedWithApplication_.clear();
    hiddenWithApplication_.clear();
    for (const QPointer<QWidget>& w : windows)
        if (w && w->isMinimized()) w->showNormal();
    // A batch window closed meanwhile (its job cancelled) stays closed.
    for (const QPointer<QWidget>& w : hidden)
        if (w && (w != BatchForm || P_.BatchMode)) w->show();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The main window restored from the task bar brings the application's other windows with
    // it; the keyboard stays with the main window, which the person brought back.
    if (event->type() == QEvent::WindowStateChange && !isMinimized() &&
        !(minimizedWithApplication_.empty() && hiddenWithApplication_.empty()))
        QTimer::singleShot(0, this, [this] {
            restoreApplicationWindows();
            activateWindow();
        });
}

void MainWindow::bringApplicationToFront() {
    restoreApplicationWindows();
    if (isMinimized()) showNormal();
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
}

void MainWindow::showUpdateIntervalWindow() { WindowStacking::bringToFront(ScreenUpdateForm); }

void MainWindow::clearInfoLog() { MemoLogForm1->clearLog(); }

// ---- Batch job ------------------------------------------------------------------------------

void MainWindow::runBatchJob(const BatchSettings& s) {
    if (s.start == BatchStart::WrongExtension || s.start == BatchStart::FileNotFound) {
        // Nothing starts; the program stays open for whoever started it.
        batchStatus_ = kBatchRefused;
        ShowCommandLineRefusal(P_, s.error);
        return;
    }
    if (s.start != BatchStart::Job && s.start != BatchStart::Refused) return;

    BatchJobHooks hooks;
    hooks.addRecentFile = [this](const std::string& path) { addRecentFile(path); };
    hooks.frontEnd = static_cast<DriverFrontEnd*>(this);

    if (s.start == BatchStart::Refused) {
        // The refusal goes to the log; no job runs and the batch window does not appear, but
        // the file stays open. The program is then in interactive use, so the box goes to the
        // person at the screen and later questions are asked rather than answered by default.
        const BatchJobResult refused = RunBatchJob(P_, clock_, s, hooks);
        P_.BatchMode = false;
        // The job opened its file before the refusal: the windows follow it.
        problemReplaced();
        SetTitle();
        batchStatus_ = refused.status;
        ShowCommandLineRefusal(P_, s.error);
        return;
    }

    if (!BatchForm) {
        BatchForm = new BatchWindow(this);
        BatchForm->setProblem(P_);
        BatchForm->setSolveWindow(solvefm);
        // However the batch window closes, the job's end no longer closes the program.
        connect(BatchForm, &BatchWindow::batchModeEnded, solvefm, &SolveWindow::cancelBatchCountdown);
        // Ended also while the application's minimising hides the window (a hidden dialog's
        // close() would not end it).
        connect(solvefm, &SolveWindow::batchJobCancelled, BatchForm, &QDialog::reject);
        connect(solvefm, &SolveWindow::shutdownDue, this, [this] {
            if (P_.BatchMode) close();
        });
    }
    batchNoWait_ = s.BatchNoWait;
    batchShowFlows_ = s.BatchShowFlows;
    batchEnding_ = false;
    BatchForm->setJob(s);
    BatchForm->setCountdownText(QString());
    BatchForm->show();
    BatchForm->raise();
    // The run minimises the application once its window is up.
    batchMinimize_ = s.BatchMinimize;

    const BatchJobResult result = RunBatchJob(P_, clock_, s, hooks);
    batchStatus_ = result.status;
    batchKeepsTij_ = result.status != kBatchOk || !s.tijOutPath.empty();
    // The job opened its file without the windows: they follow the new problem now.
    problemReplaced();
    SetTitle();
    if (result.status != kBatchOk) {
        showBatchFailure(result.reasons);
        return;
    }
    // A job that ended before its run could end it (the file could not be read, the run was
    // refused before it started) still ends: nobody may be there to close the program. Its
    // failure is in the log, and the shutdown does not wait for a solve window that never
    // showed.
    if (P_.BatchMode && !batchEnding_) {
        if (result.status != kBatchOk) P_.ErrorReported = true;
        endBatchJob();
    }
}

void MainWindow::showBatchFailure(const std::vector<std::string>& reasons) {
    // A run that ended badly may have started the countdown already: nothing here is finished
    // and nothing closes the program before the person has read why.
    solvefm->cancelBatchCountdown();
    batchEnding_ = true;
    P_.ErrorReported = true;
    P_.BatchMode = false;
    std::string text;
    for (const std::string& line : reasons) text += (text.empty() ? "" : "\r\n") + line;
    if (text.empty()) text = "Batch job failed.";
    if (BatchForm) BatchForm->showFailure(reasons);
    setStatusText(Q(" " + (reasons.empty() ? text : reasons.back())));
    InfoBox(P_, text);
}

void MainWindow::batchRunEnded(Problem& P) {
    if (!BatchForm) return;  // batch mode without the batch window: not a job of this window
    // An input error ends the job whatever else holds; otherwise only a run of a job still
    // shown in the batch window, which the user did not stop, ends it.
    const bool error = P.InputError;
    // The batch window counts as shown while the application's minimising has hidden it.
    const bool shown = BatchForm->isVisible() ||
                       std::any_of(hiddenWithApplication_.begin(), hiddenWithApplication_.end(),
                                   [this](const QPointer<QWidget>& w) { return w == BatchForm; });
    if (!error && (driver_->CENActive || !shown || P.StopRequested)) return;
    endBatchJob();
}

void MainWindow::endBatchJob() {
    batchEnding_ = true;
    if (batchNoWait_) {
        // Queued, so the run's last steps (the clock, the "y" field) are done before closing.
        QTimer::singleShot(0, this, [this] {
            if (P_.BatchMode) close();
        });
        return;
    }
    solvefm->startBatchCountdown(kBatchCountdownSeconds);
}

// ---- FileFrontEnd ---------------------------------------------------------------------------

namespace {

// Title, default extension and filters of the file dialog of a kind of file.
struct DialogSpec {
    const char* title;
    const char* suffix;
    QStringList filters;
};

DialogSpec Dialog(FileKind kind, bool save) {
    switch (kind) {
    case FileKind::Dat:
        return save ? DialogSpec{"Save NODRA data file (DAT and QDP)", "dat", {"NODRA input data file (*.dat *.DAT)"}}
                    : DialogSpec{"Open NODRA data file (DAT and QDP)", "dat",
                                 {"NODRA input data file (*.DAT *.dat *.Dat)", "*.* (*)"}};
    case FileKind::Pse:
        return save ? DialogSpec{"Save NODRA pause file (PSE and QDP)", "pse", {"NODRA input pause file (*.pse *.PSE)"}}
                    : DialogSpec{"Open NODRA pause file (PSE and QDP)", "pse",
                                 {"NODRA input pause file (*.PSE *.pse *.Pse)"}};
    case FileKind::Tij:
        return save ? DialogSpec{"Save temperature file", "Tij", {"NODRA temperature field (*.Tij *.tij *.TIJ)"}}
                    : DialogSpec{"Open temperature file", "Tij", {"NODRA temperature field (*.Tij *.tij *.TIJ)"}};
    case FileKind::Matlab:
        return DialogSpec{"Save temperatures to file (Matlab)", "M", {"Matlab (.M) (*.M *.m)"}};
    case FileKind::Con:
        return DialogSpec{"Save cond. and cap.  to file", "CON", {"CON (*.CON *.con)"}};
    }
    return DialogSpec{"", "", {}};
}

}  // namespace

bool MainWindow::chooseFile(bool save, FileKind kind, std::string& name) {
    if (chooser_) return chooser_(save, kind, name);
    const DialogSpec look = Dialog(kind, save);
    QFileDialog dialog(this, QString::fromLatin1(look.title));
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QString::fromLatin1(look.suffix));
    dialog.setDirectory(Q(CurrentFolder()));
    dialog.setNameFilters(look.filters);
    // The exports cut long names and write files beside the one named: they ask themselves
    // about the files they would replace.
    if (kind == FileKind::Matlab || kind == FileKind::Con) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!name.empty()) dialog.selectFile(Q(name));  // the proposed name
    P_.FileDialogOpen = true;
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    P_.FileDialogOpen = false;
    if (!chosen) return false;
    name = dialog.selectedFiles().first().toStdString();
    return true;
}

bool MainWindow::chooseOpenFile(FileKind kind, std::string& name) { return chooseFile(false, kind, name); }

bool MainWindow::chooseSaveFile(FileKind kind, std::string& name) { return chooseFile(true, kind, name); }

// The data file's name without its folder and with another extension: what the dialogs of
// the files beside it propose.
std::string MainWindow::besideDataFile(const char* extension) const {
    std::string base = P_.CurrentFileName;
    const auto slash = base.find_last_of('/');
    if (slash != std::string::npos) base = base.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    return base + extension;
}

void MainWindow::loadTemperatureField() {
    std::string name = besideDataFile(".Tij");
    if (!chooseFile(false, FileKind::Tij, name)) return;
    if (ReadTemperatureField(P_, name) != TijRead::Loaded) {
        // Refused, with its reason in a box: no earlier "read" stays on the status line.
        setStatusText(QString());
        return;
    }
    setStatusText(QStringLiteral(" Temperature field read."));
    refreshResultWindows();
}

void MainWindow::saveTemperatureField() {
    std::string name = besideDataFile(".Tij");
    if (!chooseFile(true, FileKind::Tij, name)) return;
    SaveTemperatureField(P_, name);
}

void MainWindow::exportMatlab() {
    std::string name = besideDataFile(".M");
    if (!chooseFile(true, FileKind::Matlab, name)) return;
    ExportMatlab(P_, name);
}

void MainWindow::exportConductances() {
    std::string name = besideDataFile(".CON");
    if (!chooseFile(true, FileKind::Con, name)) return;
    ExportConductances(P_, name);
}

void MainWindow::addRecentFile(const std::string& name) {
    recent_.AddFile(name, settings_.get());
    rebuildRecentMenu();
}

void MainWindow::problemReplaced() {
    syncOptionChecks();
    AnnounceProblemReplaced(P_);
}

}  // namespace nodra
