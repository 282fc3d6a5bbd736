#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/ui/SolveWindow.h"
#include "input/BoundaryCheck.h"
#include "input/DatFile.h"
#include "input/ui/BoundaryWindow.h"
#include "shell/TemperatureField.h"
#include "shell/ui/InfoLogWindow.h"
#include "shell/ui/MainWindow.h"
#include "results/BoundaryFlows.h"
#include "results/ui/BoundaryFlowWindow.h"
#include "shell/ui/MessageWindow.h"
#include "shell/ui/NodraApplication.h"
#include "tests/shell/ui/ProgramApplication.h"
#include "shell/ui/ShellStartup.h"
#include "shell/ui/UpdateIntervalWindow.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

const std::string& T(int i) { return LangMenuText(i); }

// Answers from a script like every test host, and also shows the status and log lines in the
// windows, as the program's own host does.
class WindowHost : public ScriptedHost {
public:
    MainWindow* window = nullptr;
    void status(const std::string& text) override {
        ScriptedHost::status(text);
        if (window) window->setStatusText(QString::fromStdString(text));
    }
    void log(const std::string& line) override {
        ScriptedHost::log(line);
        if (window) window->infoLog()->insertmyrow(line);
    }
    void message(const std::string& line) override {
        ScriptedHost::message(line);
        if (window) window->messageWindow()->addLine(line);
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : P((App(), std::make_unique<Problem>())), scope(h) {
        // The recent-files list of the tests lives in the temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        window = std::make_unique<MainWindow>(*P, clock);
        h.window = window.get();
        window->setFileChooser([this](bool save, FileKind, std::string& name) {
            name = save ? saveName : openName;
            return !name.empty();
        });
        App().setExceptionHandler(
            [this](const std::string& message, bool oom) { window->AppException(message, oom); });
        window->show();
        window->DoInitStuff();
    }
    ~MainWindowTest() override {
        App().setExceptionHandler(nullptr);
        h.window = nullptr;
    }

    QAction* action(const char* name) const {
        auto* a = window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // The example wall copied into the temporary folder (opening and saving write beside it).
    std::string copyExample(const char* name) {
        const std::string target = files / name;
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/" + name, target, fs::copy_options::overwrite_existing);
        return target;
    }

    KeepCurrentFolder keep;
    TempFolder settingsDir, files;
    std::unique_ptr<Problem> P;
    WindowHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    std::string openName, saveName;
};

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndStates) {
    struct Item {
        const char* name;
        std::string caption;
        bool enabled;
        bool visible;
        QKeySequence key;
    };
    const Item items[] = {
        {"File1", T(0), true, true, {}},
        {"New1", T(1), true, true, {}},
        {"OpenDAT1", T(2) + " *.DAT", true, true, {}},
        {"OpenPSE1", T(2) + " *.PSE", true, true, {}},
        {"SaveDAT1", T(3) + " *.DAT", true, true, {}},
        {"SaveAsPSE1", T(4) + " *.PSE", true, true, {}},
        {"Savetozipfile1", T(897), true, true, {}},
        {"Exit1", T(6), true, true, {}},
        {"Preprocessor1", T(10), true, true, {}},
        {"Boundaryconditions1", T(19), true, true, QKeySequence(Qt::Key_F6)},
        {"Lengthsandmeshinxdir1", T(14), true, true, QKeySequence(Qt::Key_F3)},
        {"Lengthsandmeshinydir1", T(15), true, true, QKeySequence(Qt::Key_F4)},
        {"Thermalproperties1", T(16), true, true, QKeySequence(Qt::Key_F5)},
        {"Alwaysresetmesh1", T(17), true, true, {}},
        {"Solve1", T(315), true, true, {}},
        {"Startsteadystatecalculation1", T(32), true, true, QKeySequence(Qt::Key_F9)},
        {"StartTransientcalculation1", T(34), true, true, QKeySequence(Qt::Key_F10)},
        {"Optionsforsteadystatecalculation1", T(33), true, true, {}},
        {"Updateinterval1", T(36), true, true, {}},
        {"ResetAll1", T(37), true, true, QKeySequence(Qt::Key_F8)},
        {"Reset1", T(38), true, true, {}},
        {"ResetTemp1", T(39), true, true, {}},
        {"Notifywhensolved1", T(40), true, true, {}},
        {"Graphic1", T(42), true, true, {}},
        {"Infolog1", T(56), true, true, QKeySequence(Qt::Key_F12)},
        {"Messagewindow1", T(754), true, true, {}},
        {"Movierecorderplayer1", T(50), false, false, {}},
        {"Language1", T(61), true, true, {}},
        {"Checkforupdates1", T(68), false, false, {}},
        {"Paste1", T(102), false, false, QKeySequence::Paste},
        {"About1", T(67), true, true, {}},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        QAction* a = action(item.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text().toStdString(), item.caption);
        EXPECT_EQ(a->isEnabled(), item.enabled);
        EXPECT_EQ(a->isVisible(), item.visible);
        EXPECT_EQ(a->shortcut(), item.key);
    }
    // Only the input mesh and the walk are old-style text input; the mesh tables and the
    // materials are items of the Input menu itself.
    const std::pair<const char*, const char*> placed[] = {
        {"Inputmesh1", "Textinput1Menu"},          {"Descriptionofboundaries1", "Textinput1Menu"},
        {"Lengthsandmeshinxdir1", "Input1Menu"},   {"Lengthsandmeshinydir1", "Input1Menu"},
        {"Thermalproperties1", "Input1Menu"},      {"Insertmeshpoint1", "Input1Menu"},
    };
    for (const auto& [item, menu] : placed) {
        auto* m = window->findChild<QMenu*>(QString::fromLatin1(menu));
        ASSERT_NE(m, nullptr) << menu;
        EXPECT_TRUE(m->actions().contains(action(item))) << item << " in " << menu;
    }
    // A separator follows Language in the Options menu.
    const QList<QAction*> options = window->findChild<QMenu*>(QStringLiteral("Options1Menu"))->actions();
    const qsizetype language = options.indexOf(action("Language1"));
    ASSERT_GE(language, 0);
    ASSERT_LT(language + 1, options.size());
    EXPECT_TRUE(options[language + 1]->isSeparator());
    // The thermal-bridge item's hint points to the boundary flows window.
    EXPECT_TRUE(action("CalculatethermalbridgesISO1021111")->statusTip().contains(QStringLiteral("boundary flows window")));
    EXPECT_TRUE(action("Notifywhensolved1")->isChecked());
    EXPECT_EQ(window->windowTitle().toStdString(), std::string(kProductCaption) + "       ");
    // The tips and the current folder of the start.
    EXPECT_NE(window->messageWindow()->text().indexOf(QString::fromStdString("  1. " + T(678))), -1);
    EXPECT_TRUE(window->statusLine().startsWith(QString::fromStdString(" " + T(521) + " ")));
    // The clock of the status line: the local time of day.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(window->clockText()).hasMatch())
        << window->clockText().toStdString();
}

TEST_F(MainWindowTest, OpenRunSteadyAndTransientSaveAndClose) {
    const std::string wall = copyExample("wall.DAT");
    openName = wall;
    action("OpenDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, wall);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("WALL.DAT")));
    ASSERT_EQ(window->recentFiles().items(), std::vector<std::string>{wall});
    ASSERT_NE(window->findChild<QAction*>(QStringLiteral("RecentFile1")), nullptr);
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("RecentFile1"))->text().toStdString(), "&1 " + wall);

    // While the run goes on, the File menu and the resets are locked.
    bool fileLockedDuringRun = false, resetLockedDuringRun = false;
    QObject::connect(window->solveWindow(), &SolveWindow::solvingChanged, window.get(), [&](bool solving) {
        if (!solving) return;
        fileLockedDuringRun = !action("File1")->isEnabled();
        resetLockedDuringRun = !action("Reset1")->isEnabled();
    });

    action("Startsteadystatecalculation1")->trigger();
    EXPECT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
    EXPECT_TRUE(fileLockedDuringRun);
    EXPECT_TRUE(resetLockedDuringRun);
    EXPECT_TRUE(action("File1")->isEnabled());
    EXPECT_FALSE(P->Solving);
    EXPECT_TRUE(window->solveWindow()->isVisible());
    EXPECT_TRUE(window->statusLine().contains(QString::fromStdString(T(854))));
    EXPECT_TRUE(window->statusLine().contains(QStringLiteral("CPU=")));
    EXPECT_TRUE(window->infoLog()->text().contains(QStringLiteral("Preparing for analysis")));
    EXPECT_EQ(window->applicationTitle(), QStringLiteral("NODRA_v9"));
    // The wall: 20 °C inside behind Rsi 0.13, 0 °C outside behind Rse 0.04, 200 mm of
    // concrete (1.7 W/(m·K)) and 100 mm of mineral wool (0.037 W/(m·K)), 1 m high:
    // R = 0.13 + 0.2/1.7 + 0.1/0.037 + 0.04 = 2.99035 m²·K/W, q = 20/R W/m.
    const double R = 0.13 + 0.2 / 1.7 + 0.1 / 0.037 + 0.04;
    EXPECT_NEAR(P->SumPosQ, 20.0 / R, 2e-3 * 20.0 / R);

    if (const char* shot = std::getenv("NODRA_SCREENSHOT")) {
        // The main window with the windows of the run beneath it.
        window->move(0, 0);
        window->infoLog()->show();
        window->infoLog()->resize(window->solveWindow()->width() + 80, window->solveWindow()->height());
        QTest::qWait(50);
        const QPixmap main = window->grab();
        const QPixmap solve = window->solveWindow()->grab();
        const QPixmap log = window->infoLog()->grab();
        QImage image(std::max(main.width(), solve.width() + log.width() + 10), main.height() + 10 +
                                                                                  std::max(solve.height(), log.height()),
                     QImage::Format_RGB32);
        image.fill(QColor(0xd8, 0xdc, 0xe0));
        QPainter painter(&image);
        painter.drawPixmap(0, 0, main);
        painter.drawPixmap(0, main.height() + 10, solve);
        painter.drawPixmap(solve.width() + 10, main.height() + 10, log);
        painter.end();
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(shot)));
    }

    // Transient after steady asks first; one day of the wall.
    P->SimTime = 86400;
    h.answers = {Answer::Yes};
    action("StartTransientcalculation1")->trigger();
    EXPECT_EQ(h.questions.back(), T(296));
    EXPECT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
    EXPECT_EQ(P->LastRunKind, 2);
    EXPECT_NEAR(P->CurTime, 86400.0, 1e-6);

    // Save the data file and a pause file beside it.
    fs::remove(wall);
    P->DataSaved = false;
    action("SaveDAT1")->trigger();
    ASSERT_TRUE(fs::exists(wall));
    EXPECT_TRUE(P->DataSaved);
    auto back = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*back, wall));
    EXPECT_EQ(back->NumCellsX, 30);
    EXPECT_EQ(back->NumCellsY, 10);

    saveName = files / "wall.PSE";
    action("SaveAsPSE1")->trigger();
    EXPECT_TRUE(fs::exists(files / "wall.PSE"));
    EXPECT_EQ(P->CurrentFileName, files / "wall.PSE");

    // Nothing changed since the save: closing asks nothing.
    const std::size_t asked = h.questions.size();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(h.questions.size(), asked);
    EXPECT_FALSE(window->isVisible());
}

// A refused data file's message has several lines (what, which file, where and why): the
// status line shows them side by side and stays one line high.
TEST_F(MainWindowTest, ARefusalOfSeveralLinesKeepsTheStatusLineOneLineHigh) {
    const int height = window->statusBar()->height();
    std::string text = nodra::testing::ReadBytes(copyExample("wall.DAT"));
    const std::size_t at = text.find("Geometrical Meshes");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 18, "Geometrical Messes");
    openName = files / "bad.DAT";
    nodra::testing::Touch(openName, text);
    h.infos.clear();
    h.statuses.clear();
    action("OpenDAT1")->trigger();
    // The refusal as it reached the status line (a new problem's "Status OK" may follow it).
    std::string message;
    for (const std::string& s : h.statuses)
        if (s.find('\n') != std::string::npos) message = s;
    ASSERT_FALSE(message.empty());
    h.status(message);
    const QString shown = window->findChild<QLabel*>(QStringLiteral("MessBar"))->text();
    EXPECT_FALSE(shown.contains(QLatin1Char('\n'))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Geometrical Meshes"))) << shown.toStdString();
    QApplication::processEvents();
    EXPECT_EQ(window->statusBar()->height(), height);
}

TEST_F(MainWindowTest, TemperatureFieldBesideTheDataFileIsOfferedAndKept) {
    const std::string wall = copyExample("wall.DAT");
    openName = wall;
    action("OpenDAT1")->trigger();
    action("Startsteadystatecalculation1")->trigger();
    const double solved = P->CellTemp(5, 5);
    std::string error;
    ASSERT_TRUE(WriteTemperatureField(*P, files / "WALL.Tij", error)) << error;

    // Opening again offers the field; Yes takes it.
    h.answers = {Answer::Yes};
    action("OpenDAT1")->trigger();
    ASSERT_FALSE(h.questions.empty());
    EXPECT_EQ(h.questions.back(), T(673) + " (WALL.Tij)");
    EXPECT_TRUE(P->FieldValid);
    EXPECT_NEAR(P->CellTemp(5, 5), solved, 1e-5 * std::fabs(solved) + 1e-6);

    // Closing offers to rewrite it, even with nothing else to save; Cancel keeps the window.
    h.answers = {Answer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(h.questions.back(), T(694) + " (WALL.Tij)");
    h.answers = {Answer::No};
    EXPECT_TRUE(window->close());
}

// Every example opens from File > Open and solves from the Solve menu; steady runs end with
// the boundary flows in balance, and nothing changed means closing asks nothing.
TEST_F(MainWindowTest, EveryExampleOpensAndSolves) {
    struct Example {
        const char* name;
        bool transient;
    };
    for (const Example e : {Example{"wall.DAT", false}, Example{"corner.DAT", false}, Example{"stud.DAT", false},
                            Example{"transient.DAT", true}, Example{"wallcorner.DAT", false},
                            Example{"frame.DAT", false}}) {
        SCOPED_TRACE(e.name);
        copyExample("transient.fun");
        // The examples drawn in the pre-processor come with their drawings.
        copyExample("wallcorner.QDP");
        copyExample("frame.QDP");
        openName = copyExample(e.name);
        action("OpenDAT1")->trigger();
        ASSERT_EQ(P->CurrentFileName, openName);
        ASSERT_FALSE(P->InputError);
        h.answers = {Answer::Yes, Answer::Yes};
        if (e.transient) {
            P->SimTime = 2 * 86400;
            action("StartTransientcalculation1")->trigger();
            EXPECT_NEAR(P->CurTime, P->SimTime, 1e-6);
        } else {
            action("Startsteadystatecalculation1")->trigger();
            EXPECT_LT(std::fabs(P->SumQ), 1e-3 * P->SumPosQ);
        }
        EXPECT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
        EXPECT_GT(P->SumPosQ, 0.0);
        h.answers = {Answer::No, Answer::No};
    }
    P->DataSaved = true;
    const std::size_t asked = h.questions.size();
    h.answers = {Answer::No};
    EXPECT_TRUE(window->close());
    EXPECT_LE(h.questions.size(), asked + 1);  // at most the offer to keep the field
}

TEST_F(MainWindowTest, TemperatureFieldAndExportsGoWhereTheUserChose) {
    openName = copyExample("wall.DAT");
    action("OpenDAT1")->trigger();
    action("Startsteadystatecalculation1")->trigger();
    const double solved = P->CellTemp(7, 3);
    fs::create_directory(files / "chosen");

    saveName = (files / "chosen") + "/field.Tij";
    action("Savetemperaturefield1")->trigger();
    ASSERT_TRUE(fs::exists(saveName));

    // A new start from the default field, then the saved field is loaded into the model.
    P->CellTemp(7, 3) = -99;
    P->FieldValid = false;
    openName = saveName;
    action("Loadtemperaturefield1")->trigger();
    EXPECT_TRUE(P->FieldValid);
    EXPECT_NEAR(P->CellTemp(7, 3), solved, 1e-5 * std::fabs(solved) + 1e-6);

    saveName = (files / "chosen") + "/wall.M";
    h.answers = {Answer::Yes};  // nodes at the cell corners
    action("TemptofileMATLAB1")->trigger();
    for (const char* ext : {".M", ".Z", ".X", ".Y"})
        EXPECT_TRUE(fs::exists((files / "chosen") + "/wall" + ext)) << ext;

    saveName = (files / "chosen") + "/wall.CON";
    action("Conductancesandcap1")->trigger();
    EXPECT_TRUE(fs::exists(saveName));
}

// The status line says only what happened: an export answered No to replacing its files, an
// export or a field load refused for a pipe by the chosen name, each leaves no "written",
// "Writing" or "read" behind from the step before.
TEST_F(MainWindowTest, StatusLineKeepsNoTextOfAStepThatDidNotHappen) {
    openName = copyExample("wall.DAT");
    action("OpenDAT1")->trigger();
    action("Startsteadystatecalculation1")->trigger();
    ASSERT_EQ(mkfifo((files / "pipe.Tij").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((files / "pipe.CON").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((files / "pipe.M").c_str(), 0644), 0);
    saveName = files / "field.Tij";
    action("Savetemperaturefield1")->trigger();
    const struct {
        const char* item;
        std::string done;     // the file of the step that happens first
        std::string refused;  // the file of the step that does not
        std::vector<Answer> answers;
        const char* left;  // what the status line must not say after the refusal
    } cases[] = {
        {"Conductancesandcap1", files / "wall.CON", files / "wall.CON", {Answer::No}, "written"},
        {"Conductancesandcap1", files / "wall.CON", files / "pipe.CON", {Answer::Yes}, "Writing"},
        {"TemptofileMATLAB1", files / "wall.M", files / "wall.M", {Answer::No}, "written"},
        {"TemptofileMATLAB1", files / "wall.M", files / "pipe.M", {Answer::Yes, Answer::Yes}, "Writing"},
        {"Loadtemperaturefield1", files / "field.Tij", files / "pipe.Tij", {}, "read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        saveName = openName = c.done;
        h.answers = {Answer::Yes, Answer::Yes};  // replace, nodes at the corners
        action(c.item)->trigger();
        ASSERT_FALSE(window->statusLine().isEmpty());
        saveName = openName = c.refused;
        h.answers.assign(c.answers.begin(), c.answers.end());
        h.infos.clear();
        action(c.item)->trigger();
        EXPECT_FALSE(window->statusLine().contains(QString::fromLatin1(c.left))) << window->statusLine().toStdString();
    }
    for (const char* pipe : {"pipe.Tij", "pipe.CON", "pipe.M"}) EXPECT_TRUE(fs::is_fifo(files / pipe)) << pipe;
}

// One argument on the command line opens that file and enters it in the recent files; a
// name without an extension gets ".DAT".
TEST_F(MainWindowTest, CommandLineOpensEachExample) {
    for (const char* name : {"wall.DAT", "corner.DAT", "stud.DAT", "transient.DAT", "wallcorner.DAT", "frame.DAT"}) {
        SCOPED_TRACE(name);
        copyExample("transient.fun");
        copyExample("wallcorner.QDP");
        copyExample("frame.QDP");
        const std::string path = copyExample(name);
        window->OpenFromCommandLine(path);
        EXPECT_EQ(P->CurrentFileName, path);
        EXPECT_FALSE(P->InputError);
        ASSERT_FALSE(window->recentFiles().items().empty());
        EXPECT_EQ(window->recentFiles().items().front(), path);
    }
    const std::string wall = files / "wall.DAT";
    window->OpenFromCommandLine(files / "wall");
    EXPECT_EQ(P->CurrentFileName, wall);
}

TEST_F(MainWindowTest, BoundaryFlowsShowTheTableOfTheSolvedWall) {
    openName = copyExample("wall.DAT");
    action("OpenDAT1")->trigger();
    action("Startsteadystatecalculation1")->trigger();
    ASSERT_TRUE(action("Boundaryflows1")->isEnabled());
    action("Boundaryflows1")->trigger();
    BoundaryFlowWindow* sets = window->boundaryFlowWindow();
    ASSERT_TRUE(sets->isVisible());
    EXPECT_TRUE(P->Opt.CheckBoxShowsets);
    EXPECT_EQ(sets->lines(), Myshowsets(*P).lines);
    EXPECT_FALSE(sets->lines().empty());
    // The thermal-bridge item keeps the window open and adds the evaluation.
    action("CalculatethermalbridgesISO1021111")->trigger();
    EXPECT_TRUE(P->Opt.CalculatethermalbridgesISO1021111);
    EXPECT_TRUE(sets->isVisible());
    EXPECT_EQ(sets->lines(), Myshowsets(*P).lines);
    action("Boundaryflows1")->trigger();
    EXPECT_FALSE(sets->isVisible());
    EXPECT_FALSE(P->Opt.CheckBoxShowsets);
    // Minimised, the window is out of sight: the item (F11) brings it back instead of hiding it.
    action("Boundaryflows1")->trigger();
    sets->setWindowState(sets->windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(sets->isMinimized());
    action("Boundaryflows1")->trigger();
    EXPECT_TRUE(sets->isVisible());
    EXPECT_FALSE(sets->isMinimized());
    EXPECT_TRUE(P->Opt.CheckBoxShowsets);
}

TEST_F(MainWindowTest, ClearWindowsClosesTheBoundaryFlowsAndHidesTheInputWindows) {
    action("Boundaryflows1")->trigger();
    action("Descriptionofboundaries1")->trigger();
    action("Updateinterval1")->trigger();
    ASSERT_TRUE(window->boundaryFlowWindow()->isVisible());
    ASSERT_TRUE(window->boundaryWindow()->isVisible());
    window->ClearWindows();
    EXPECT_FALSE(window->boundaryFlowWindow()->isVisible());
    EXPECT_FALSE(P->Opt.CheckBoxShowsets);  // the solve window's "Bound flows" follows
    EXPECT_FALSE(window->boundaryWindow()->isVisible());
    EXPECT_FALSE(window->updateIntervalWindow()->isVisible());
}

// A problem nobody has changed (right after the start, or after New) is as saved: Open and
// Exit ask nothing about saving it.
TEST_F(MainWindowTest, AnUntouchedProblemIsNotOfferedForSaving) {
    ShellStartUp(*window);
    QApplication::processEvents();
    EXPECT_TRUE(P->DataSaved);
    const std::string wall = copyExample("wall.DAT");
    openName = wall;
    h.questions.clear();
    action("OpenDAT1")->trigger();
    EXPECT_EQ(P->CurrentFileName, wall);
    EXPECT_TRUE(h.questions.empty()) << h.questions.front();

    // New asks whether to start a new problem, and nothing about saving the one opened.
    h.questions.clear();
    h.answers = {Answer::Yes};
    action("New1")->trigger();
    EXPECT_EQ(h.questions, std::vector<std::string>{T(691)});
    QApplication::processEvents();
    EXPECT_EQ(P->CurrentFileName, "UNTITLED.DAT");
    EXPECT_TRUE(P->DataSaved);
    h.questions.clear();
    action("OpenDAT1")->trigger();
    EXPECT_TRUE(h.questions.empty()) << h.questions.front();
    h.answers = {Answer::Yes};
    action("New1")->trigger();
    QApplication::processEvents();
    h.questions.clear();
    EXPECT_TRUE(window->close());
    for (const std::string& q : h.questions) EXPECT_EQ(q.find("save"), std::string::npos) << q;
}

TEST_F(MainWindowTest, ClosingWithChangesAsksAndCancelKeepsTheWindow) {
    P->DataSaved = false;
    h.answers = {Answer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], T(697) + " (DAT, QDP)?");
    h.answers = {Answer::No};
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindowTest, ExceptionInAnEventHandlerEndsTheRunAndIsReported) {
    // A long transient run of the new problem, ended by an error raised in an event handler.
    P->SimTime = 1e12;
    QObject::connect(window->solveWindow(), &SolveWindow::solvingChanged, window.get(), [](bool solving) {
        if (solving) QTimer::singleShot(50, [] { throw std::runtime_error("Invalid floating point operation"); });
    });
    action("StartTransientcalculation1")->trigger();
    EXPECT_EQ(window->driver().LastRunEnd, RunEnd::Stopped);
    EXPECT_FALSE(P->Solving);
    EXPECT_TRUE(action("File1")->isEnabled());
    ASSERT_FALSE(h.infos.empty());
    EXPECT_EQ(h.infos.back(), "Invalid floating point operation");
    EXPECT_LT(P->CurTime, 1e12);

    // The program goes on: another error outside a run is reported the same way.
    QTimer::singleShot(0, [] { throw std::bad_alloc(); });
    QTest::qWait(20);
    ASSERT_GE(h.infos.size(), 2u);
    EXPECT_EQ(h.infos.back().rfind(" Out of resources", 0), 0u);
}

TEST_F(MainWindowTest, UpdateIntervalWindowRefusesABadTime) {
    action("Updateinterval1")->trigger();
    UpdateIntervalWindow* w = window->updateIntervalWindow();
    ASSERT_TRUE(w->isVisible());
    w->chooseMode(2);
    w->setFields(QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("0s"));
    w->accept();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(h.infos.back(), "Time must be greater than zero");
    w->setFields(QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("2h"));
    w->accept();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(P->Opt.Updateindex, 2);
    EXPECT_DOUBLE_EQ(P->UpdateSimTime, 7200);

    // A steady start now refuses and shows the window again.
    action("Startsteadystatecalculation1")->trigger();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(h.infos.back().rfind("Screen update cannot be of a transient type.", 0), 0u);
}

TEST_F(MainWindowTest, InfoLogTogglesCopiesAndClears) {
    InfoLogWindow* log = window->infoLog();
    EXPECT_EQ(log->windowTitle().toStdString(), T(56) + " (F12)");
    action("Infolog1")->trigger();
    EXPECT_TRUE(log->isVisible());
    log->insertmyrow("first line");
    log->insertmyrow("second\r\nthird");
    EXPECT_EQ(log->text(), QStringLiteral("first line\nsecond\nthird\n"));
    log->copyAll();
    EXPECT_EQ(QApplication::clipboard()->text(), log->text());
    log->clearLog();
    EXPECT_TRUE(log->text().isEmpty());
    action("Infolog1")->trigger();
    EXPECT_FALSE(log->isVisible());
}

TEST_F(MainWindowTest, NotifyWhenSolvedTakesTheAnswer) {
    h.answers = {Answer::No};
    action("Notifywhensolved1")->trigger();
    EXPECT_EQ(h.questions.back(), T(894));
    EXPECT_FALSE(action("Notifywhensolved1")->isChecked());
    EXPECT_FALSE(P->Opt.RestoreAfterCalc);
    h.answers = {Answer::Yes};
    action("Notifywhensolved1")->trigger();
    EXPECT_TRUE(action("Notifywhensolved1")->isChecked());
    EXPECT_TRUE(P->Opt.RestoreAfterCalc);
}

// The data file keeps these settings of the Solve menu: a change of one is a change of the
// problem, so that Exit, New and Open ask before it is lost; setting the same again is none.
TEST_F(MainWindowTest, SolveMenuSettingsTheDataFileKeepsMarkTheProblemChanged) {
    openName = copyExample("wall.DAT");
    action("OpenDAT1")->trigger();
    ASSERT_TRUE(P->DataSaved);
    UpdateIntervalWindow* w = window->updateIntervalWindow();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"update interval", [&] {
             action("Updateinterval1")->trigger();
             w->chooseMode(0);
             w->setFields(QString::number(P->UpdateIters + 15), QString::number(P->UpdateCpuSecs), QStringLiteral("1h"));
             w->accept();
         }},
        {"beep when solved", [&] { action("Beepwhensolved1")->trigger(); }},
        {"notify when solved", [&] {
             h.answers = {P->Opt.RestoreAfterCalc ? Answer::No : Answer::Yes};
             action("Notifywhensolved1")->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P->DataSaved = true;
        c.change();
        EXPECT_FALSE(P->DataSaved);
    }
    // The interval as it stands, applied again, changes nothing.
    P->DataSaved = true;
    action("Updateinterval1")->trigger();
    w->accept();
    EXPECT_TRUE(P->DataSaved);
}

TEST_F(MainWindowTest, InvalidWalkDisablesTheSolveMenu) {
    P->BoundPtI[2] = 5;  // a corner outside the 1 × 1 input mesh
    CheckBounds(*P);
    EXPECT_FALSE(action("Solve1")->isEnabled());
    InitProblemData(*P);
    CheckBounds(*P);
    EXPECT_TRUE(action("Solve1")->isEnabled());
}

TEST_F(MainWindowTest, DescriptionOfBoundariesShowsTheBoundaryWindow) {
    ASSERT_TRUE(action("Descriptionofboundaries1")->isEnabled());
    action("Descriptionofboundaries1")->trigger();
    BoundaryWindow* w = window->boundaryWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    w->ValidatebtnClick();
    EXPECT_EQ(window->statusLine().toStdString(), T(690));
    w->close();
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
