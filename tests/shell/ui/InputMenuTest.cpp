#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QAbstractButton>
#include <QLineEdit>
#include <functional>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "input/ui/BCWindow.h"
#include "input/ui/BoundaryWindow.h"
#include "input/ui/TableWindow.h"
#include "input/ui/ModAreaWindow.h"
#include "input/ui/ModTypeWindow.h"
#include "input/ui/RadiationDialog.h"
#include "input/ui/ResWindow.h"
#include "input/ui/ResetDialog.h"
#include "input/ui/ThermWindow.h"
#include "input/ui/ValuesDialog.h"
#include "input/ui/ValueField.h"
#include "input/DatFile.h"
#include "input/ui/InputMeshWindow.h"
#include "input/ui/InsertMeshWindow.h"
#include "input/ui/SegmentWindow.h"
#include "input/ui/StepsWindow.h"
#include "core/LangMenuText.h"
#include "core/TextFile.h"
#include "core/RunLoop.h"
#include "core/ui/SolveWindow.h"
#include "preproc/Conversion.h"
#include "results/ui/BoundaryFlowWindow.h"
#include "results/ui/PostWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "tests/shell/ui/ProgramApplication.h"
#include "tests/input/ui/TableDriver.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;
using nodra::testing::Choose;
using nodra::testing::TypeInto;
namespace fs = std::filesystem;

namespace {

void SetCount(CountField* count, int value) {
    count->setFocus();
    count->selectAll();
    QTest::keyClicks(count, QString::number(value));
    QTest::keyClick(count, Qt::Key_Return);
}

// Runs `step` once a modal dialog is up.
void WhenModal(std::function<void()> step) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
        if (!QApplication::activeModalWidget()) return;
        timer->stop();
        timer->deleteLater();
        step();
    });
    timer->start();
}

// The input windows reached from the main window's Input menu, on the example files.
class InputMenuTest : public ::testing::Test {
protected:
    InputMenuTest() : P((App(), std::make_unique<Problem>())), scope(h) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        window = std::make_unique<MainWindow>(*P, clock);
        window->setFileChooser([this](bool, FileKind, std::string& name) {
            name = openName;
            return !name.empty();
        });
        window->show();
        window->DoInitStuff();
        token = AddModelListener([this](Problem&, ModelEvent e) {
            if (e == ModelEvent::Changed) ++announced;
        });
    }
    ~InputMenuTest() override { RemoveModelListener(token); }

    QAction* action(const char* name) const {
        auto* a = window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    template <typename W>
    W* find(const char* name) const {
        auto* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void open(const char* example) {
        openName = files / example;
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/" + example, openName, fs::copy_options::overwrite_existing);
        action("OpenDAT1")->trigger();
        ASSERT_EQ(P->CurrentFileName, openName);
    }
    double solve() {
        action("Startsteadystatecalculation1")->trigger();
        EXPECT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
        return P->SumPosQ;
    }

    KeepCurrentFolder keep;
    TempFolder settingsDir, files;
    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    std::string openName;
    int token = 0, announced = 0;
};

TEST_F(InputMenuTest, ItemsAndKeysOfTheInputWindows) {
    struct Item {
        const char* action;
        const char* window;
        QKeySequence key;
    };
    const Item items[] = {
        {"Lengthsandmeshinxdir1", "NumMeshxForm", QKeySequence(Qt::Key_F3)},
        {"Lengthsandmeshinydir1", "NumMeshyForm", QKeySequence(Qt::Key_F4)},
        {"Boundaryconditions1", "BCform", QKeySequence(Qt::Key_F6)},
        {"Insertmeshpoint1", "insertmeshform", QKeySequence()},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.action);
        QAction* a = action(i.action);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->shortcut(), i.key);
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
        auto* w = find<QWidget>(i.window);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_NE(w->windowModality(), Qt::ApplicationModal);
        w->close();
    }
    action("Inputmesh1")->trigger();
    auto* mesh = find<InputMeshWindow>("InpMeshForm");
    EXPECT_TRUE(mesh->isVisible());
    EXPECT_EQ(mesh->windowModality(), Qt::ApplicationModal);
    mesh->close();
    EXPECT_FALSE(mesh->isVisible());
}

// corner.DAT: inside 20 °C, outside 0 °C; every flow is proportional to that difference.
TEST_F(InputMenuTest, CornerEditedThroughTheWindowsSolvesAsExpected) {
    open("corner.DAT");
    const double q20 = solve();
    ASSERT_GT(q20, 0);

    // F6: the inside temperature (type 2) to 40 °C doubles every flow.
    action("Boundaryconditions1")->trigger();
    auto* bc = find<BCWindow>("BCform");
    ASSERT_TRUE(bc->isVisible());
    ASSERT_TRUE(TypeInto(bc->table(), 1, BCWindow::kColTemp, QStringLiteral("40")));
    announced = 0;
    action("Boundaryconditions1")->trigger();  // toggled off: the table is applied
    EXPECT_FALSE(bc->isVisible());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(P->bound[3].tb, 40);
    const double q40 = solve();
    EXPECT_NEAR(q40, 2 * q20, 2e-3 * q20);

    // Segments 3 and 4 (the inside faces) made adiabatic with type 1: no flow at all.
    action("Boundaryconditions1")->trigger();
    ASSERT_TRUE(TypeInto(bc->table(), 1, BCWindow::kColBounds, QString()));
    bc->close();
    EXPECT_EQ(P->bound[3].bctype, 1);
    EXPECT_EQ(P->bound[4].bctype, 1);
    const double none = solve();
    EXPECT_NEAR(none, 0, 1e-3 * q20);

    // Back to the inside at 40 °C; F3 "+" refines x (45 → 90 cells) and the flow stays within
    // a percent of the coarser mesh's.
    action("Boundaryconditions1")->trigger();
    ASSERT_TRUE(TypeInto(bc->table(), 1, BCWindow::kColBounds, QStringLiteral("3-4")));
    bc->close();
    action("Lengthsandmeshinxdir1")->trigger();
    auto* x = find<SegmentWindow>("NumMeshxForm");
    announced = 0;
    x->findChild<QPushButton*>(QStringLiteral("Plusbtn"))->click();
    EXPECT_EQ(P->NumCellsX, 90);
    EXPECT_GE(announced, 1);
    x->close();
    const double fine = solve();
    EXPECT_NEAR(fine, q40, 0.01 * q40);
}

// Fewer x segments than the corner's walk needs (Input mesh, X mesh points 2; its corners
// reach i = 3): "Error - boundaries no good", the input menus that need a valid walk
// disabled, and File > Save As writes no data file that the program would refuse. With the
// count back, everything works again and the file saved reads back.
TEST_F(InputMenuTest, FewerSegmentsThanTheWalkNeedsDisableTheInputMenusAndTheSave) {
    open("corner.DAT");
    const auto setX = [this](const char* count) {
        action("Inputmesh1")->trigger();
        auto* mesh = find<InputMeshWindow>("InpMeshForm");
        mesh->L_BigCellsInXDir->selectAll();
        QTest::keyClick(mesh->L_BigCellsInXDir, Qt::Key_Backspace);
        QTest::keyClicks(mesh->L_BigCellsInXDir, QString::fromLatin1(count));
        mesh->close();
        EXPECT_FALSE(mesh->isVisible());
    };
    const char* const walkItems[] = {"Thermalproperties1", "Lengthsandmeshinxdir1", "Lengthsandmeshinydir1",
                                     "Boundaryconditions1", "Insertmeshpoint1"};
    setX("2");
    EXPECT_EQ(P->NumMeshPointsX, 2);
    EXPECT_EQ(P->BoundaryError, 1);
    EXPECT_EQ(h.statuses.back(), "Error - boundaries no good");
    for (const char* item : walkItems) EXPECT_FALSE(action(item)->isEnabled()) << item;

    const std::string saved = files / "lowered.DAT";
    openName = saved;
    h.infos.clear();
    action("SaveAsDAT1")->trigger();
    EXPECT_FALSE(fs::exists(saved));
    ASSERT_EQ(h.infos.size(), 1u);
    // The second corner, as the boundary table counts it; the problem is at fault, not the disk.
    EXPECT_EQ(h.infos[0].rfind("Not saved - ", 0), 0u) << h.infos[0];
    EXPECT_NE(h.infos[0].find("was not written: boundary corner 2 (i=3, j=0) lies outside the input mesh of 2 x 3 "
                              "segments."),
              std::string::npos)
        << h.infos[0];

    setX("3");
    EXPECT_EQ(P->BoundaryError, 0);
    EXPECT_EQ(h.statuses.back(), "Boundaries are OK");
    for (const char* item : walkItems) EXPECT_TRUE(action(item)->isEnabled()) << item;
    action("SaveAsDAT1")->trigger();
    ASSERT_TRUE(fs::exists(saved));
    auto Q = std::make_unique<Problem>();
    EXPECT_TRUE(ReadDatFile(*Q, saved)) << Q->DatReadReason;
    EXPECT_EQ(Q->NumMeshPointsX, 3);
}

TEST_F(InputMenuTest, InsertedMeshPointKeepsTheSolvedFlow) {
    open("corner.DAT");
    const double before = solve();
    action("Insertmeshpoint1")->trigger();
    auto* ins = find<InsertMeshWindow>("insertmeshform");
    ins->insertbefore->setValue(3);
    ins->Insertbtn->click();
    EXPECT_EQ(P->NumMeshPointsX, 4);
    EXPECT_EQ(P->BoundaryError, 0);
    // The same cells, only one more mesh line: the same flow.
    EXPECT_EQ(P->NumCellsX, 45);
    EXPECT_NEAR(solve(), before, 1e-3 * before);
    ins->close();
}

// "Insert mesh point" shows the mesh-point numbers in a visible post-processor and never
// switches them off; a hidden post-processor stays hidden and untouched.
TEST_F(InputMenuTest, InsertMeshPointShowsTheMeshCoordinatesOfAVisiblePostProcessor) {
    struct Case {
        bool postVisible, coordinatesBefore, coordinatesAfter;
    };
    const Case cases[] = {{true, false, true}, {true, true, true}, {false, false, false}};
    open("corner.DAT");
    auto* post = find<PostWindow>("PostForm");
    ASSERT_NE(post, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.postVisible << c.coordinatesBefore);
        auto* ins = find<InsertMeshWindow>("insertmeshform");
        ins->close();
        if (c.postVisible) {
            if (!post->isVisible()) action("Graphic1")->trigger();
        } else {
            post->hide();
        }
        ASSERT_EQ(post->isVisible(), c.postVisible);
        QAction* item = post->action("InputmeshcoordinatesI2");
        if (item->isChecked() != c.coordinatesBefore) item->trigger();
        QTest::qWait(20);  // the view applies its commands when it paints
        ASSERT_EQ(post->state().s.InputMeshCoordinates, c.coordinatesBefore);
        action("Insertmeshpoint1")->trigger();
        QTest::qWait(20);
        EXPECT_TRUE(ins->isVisible());
        EXPECT_EQ(post->isVisible(), c.postVisible);
        EXPECT_EQ(post->state().s.InputMeshCoordinates, c.coordinatesAfter);
        if (c.postVisible) {
            EXPECT_EQ(item->isChecked(), c.coordinatesAfter);
        }
    }
}

// An insertion rebuilds the model and shows it: a hidden post-processor comes up. A refused
// insertion (a mesh point beyond the segments) changes nothing and shows nothing.
TEST_F(InputMenuTest, InsertionShowsAHiddenPostProcessor) {
    struct Case {
        int before;
        bool inserted;
    };
    open("corner.DAT");
    auto* post = find<PostWindow>("PostForm");
    ASSERT_NE(post, nullptr);
    for (const Case c : {Case{99, false}, Case{3, true}}) {
        SCOPED_TRACE(c.before);
        post->hide();
        h.infos.clear();
        const int points = P->NumMeshPointsX;
        action("Insertmeshpoint1")->trigger();
        auto* ins = find<InsertMeshWindow>("insertmeshform");
        ASSERT_TRUE(ins->isVisible());
        EXPECT_FALSE(post->isVisible());  // the menu item alone leaves it hidden
        ins->xButton()->click();
        ins->insertbefore->setValue(c.before);
        ins->Insertbtn->click();
        QTest::qWait(20);
        EXPECT_EQ(P->NumMeshPointsX, points + (c.inserted ? 1 : 0));
        EXPECT_EQ(h.infos.empty(), c.inserted);
        EXPECT_EQ(post->isVisible(), c.inserted);
        ins->close();
    }
}

// Once the boundary-condition window has been shown, an Update of the pre-processor keeps
// the types chosen in it instead of guessing them.
TEST_F(InputMenuTest, BoundaryConditionWindowStopsTheGuessAtTheNextUpdate) {
    open("corner.DAT");
    TheConversion().settings.GuessBCsAtUpdate = true;
    action("Boundaryconditions1")->trigger();
    auto* bc = find<BCWindow>("BCform");
    EXPECT_TRUE(bc->isVisible());
    EXPECT_FALSE(TheConversion().settings.GuessBCsAtUpdate);
    action("Boundaryconditions1")->trigger();
    EXPECT_FALSE(bc->isVisible());
}

// wall.DAT: 20 °C inside behind 0.13 m²·K/W, 0 °C outside behind 0.04, 0.2 m of concrete
// (1.7 W/(m·K)) and 0.1 m of mineral wool (0.037), 1 m high: a one-dimensional wall whose flow
// is 20 K over the sum of its resistances.
TEST_F(InputMenuTest, WallWithRectangleResistanceSourceAndHoleAddedThroughTheWindows) {
    open("wall.DAT");
    const double R = 0.13 + 0.2 / 1.7 + 0.1 / 0.037 + 0.04;
    EXPECT_NEAR(solve(), 20 / R, 2e-3 * 20 / R);

    // A resistance line of 0.5 m²·K/W between concrete and wool, over the whole height.
    action("Resistances1")->trigger();
    auto* res = find<ResWindow>("ResForm");
    SetCount(res->countField(), 1);
    ASSERT_TRUE(TypeInto(res->table(), 0, ResWindow::kColI1, QStringLiteral("1")));
    ASSERT_TRUE(TypeInto(res->table(), 0, ResWindow::kColI2, QStringLiteral("1")));
    ASSERT_TRUE(TypeInto(res->table(), 0, ResWindow::kColJ2, QStringLiteral("1")));
    ASSERT_TRUE(TypeInto(res->table(), 0, ResWindow::kColR, QStringLiteral("0.5")));
    res->close();
    ASSERT_FALSE(res->isVisible());
    EXPECT_NEAR(solve(), 20 / (R + 0.5), 2e-3 * 20 / (R + 0.5));

    // F5: a second rectangle over the concrete with λ = 0.5 W/(m·K).
    action("Thermalproperties1")->trigger();
    auto* therm = find<ThermWindow>("ThermForm");
    ASSERT_TRUE(therm->isVisible());
    SetCount(therm->countField(), 2);
    ASSERT_TRUE(TypeInto(therm->table(), 2, ThermWindow::kColI2, QStringLiteral("1")));
    ASSERT_TRUE(TypeInto(therm->table(), 2, ThermWindow::kColJ2, QStringLiteral("1")));
    ASSERT_TRUE(TypeInto(therm->table(), 2, ThermWindow::kColLx, QStringLiteral("0.5")));
    therm->close();
    ASSERT_FALSE(therm->isVisible());
    const double R2 = 0.13 + 0.2 / 0.5 + 0.1 / 0.037 + 0.04 + 0.5;
    EXPECT_NEAR(solve(), 20 / R2, 2e-3 * 20 / R2);

    // Mesh points for an area inside the wall: x before 1 (the concrete in two), y twice
    // before 1 (0.25, 0.25 and 0.5 m). The flow stays that of the same wall.
    action("Insertmeshpoint1")->trigger();
    auto* ins = find<InsertMeshWindow>("insertmeshform");
    ins->insertbefore->setValue(1);
    ins->Insertbtn->click();
    ins->yButton()->click();
    ins->Insertbtn->click();
    ins->Insertbtn->click();
    ins->close();
    EXPECT_EQ(P->NumMeshPointsX, 3);
    EXPECT_EQ(P->NumMeshPointsY, 3);
    EXPECT_EQ(P->ResLines[1].i1, 2);
    EXPECT_EQ(P->ResLines[1].j2, 3);
    EXPECT_EQ(P->ThermRects[1].i1, 2);  // the wool
    EXPECT_EQ(P->ThermRects[2].i2, 2);  // the concrete
    EXPECT_NEAR(solve(), 20 / R2, 2e-3 * 20 / R2);
    EXPECT_NEAR(P->QSumBounds, 0, 1e-3 * 20 / R2);

    // Two modification types: A, a heat source of 10 W/m, and G, a hole with radiation.
    action("Modifications1")->trigger();
    auto* types = find<ModTypeWindow>("ModTypeForm");
    ASSERT_TRUE(types->isVisible());
    SetCount(types->countField(), 2);
    WhenModal([types] {
        types->valuesDialog()->fields()[0]->setText(QStringLiteral("10"));
        types->valuesDialog()->accept();
    });
    types->openData(0);
    ASSERT_TRUE(Choose(types->table(), 1, ModTypeWindow::kColType, 6));
    WhenModal([types] { types->radiationDialog()->accept(); });
    types->openData(1);
    types->close();
    ASSERT_FALSE(types->isVisible());
    EXPECT_EQ(P->ModTypes[2].letter, 'G');

    // The source in the inner half of the concrete, 0.25 .. 0.5 m high.
    action("Modifications2")->trigger();
    auto* areas = find<ModAreaWindow>("ModAreaForm");
    SetCount(areas->countField(), 1);
    const char* corner[4] = {"1", "1", "2", "2"};
    for (int c = 0; c < 4; ++c)
        ASSERT_TRUE(TypeInto(areas->table(), 0, ModAreaWindow::kColI1 + c, QString::fromLatin1(corner[c])));
    areas->close();
    ASSERT_FALSE(areas->isVisible());
    solve();
    // In the steady state the source's 10 W/m leave through the boundaries.
    EXPECT_NEAR(P->QSumBounds, -10.0, 0.02);

    // The same area as a hole with air: no source; the heat that enters leaves again.
    action("Modifications2")->trigger();
    ASSERT_TRUE(Choose(areas->table(), 0, ModAreaWindow::kColType, 1));
    areas->close();
    EXPECT_EQ(P->ModAreas[1].modtype, 2);
    const double q = solve();
    EXPECT_NEAR(P->QSumBounds, 0, 2e-3 * q);
    // A hole of still air in part of the concrete only raises the resistance.
    EXPECT_LT(q, 20 / R2);
}

TEST_F(InputMenuTest, ResetDialogOfF8ResetsWhatIsChosen) {
    open("wall.DAT");
    solve();
    ASSERT_GT(P->IterCount, 0);
    QAction* f8 = action("ResetAll1");
    EXPECT_EQ(f8->shortcut(), QKeySequence(Qt::Key_F8));
    auto* reset = find<ResetDialog>("ResetForm");
    // Cancel: nothing changes.
    const int iterations = P->IterCount;
    WhenModal([reset] { reset->reject(); });
    f8->trigger();
    EXPECT_EQ(P->IterCount, iterations);
    // Only the temperatures: the field goes back to the initial 0 °C, the count stays.
    WhenModal([reset] {
        EXPECT_FALSE(reset->ResetEntalpiOpt->isVisible());
        reset->ResetCalc->setChecked(false);
        reset->accept();
    });
    f8->trigger();
    EXPECT_EQ(P->IterCount, iterations);
    EXPECT_NEAR(P->CellTemp(10, 5), 0.0, 1e-9);
    // Both.
    WhenModal([reset] {
        reset->ResetCalc->setChecked(true);
        reset->accept();
    });
    f8->trigger();
    EXPECT_EQ(P->IterCount, 0);
}

TEST_F(InputMenuTest, RunWithTheBoundaryWindowOpenUsesWhatItShows) {
    open("corner.DAT");
    const double q20 = solve();
    action("Boundaryconditions1")->trigger();
    auto* bc = find<BCWindow>("BCform");
    ASSERT_TRUE(TypeInto(bc->table(), 1, BCWindow::kColTemp, QStringLiteral("30")));
    ASSERT_TRUE(bc->isVisible());
    EXPECT_NEAR(solve(), 1.5 * q20, 2e-3 * q20);
    bc->close();
}

// A step table changed after its data file was read (here by typing, as after a climate
// import) is not part of the data file: File > Open *.DAT asks "Save current data ?" and then
// the step window's own question. Cancel keeps the problem and the table; Yes saves the table
// through its dialog; No lets it go, and the step window's caption names the new file's table.
// New asks the same.
// Records, at each information box, which of two windows were showing.
class WindowsAtBoxHost : public ScriptedHost {
public:
    QWidget* watched = nullptr;
    std::vector<bool> shown;
    void info(const std::string& text) override {
        ScriptedHost::info(text);
        shown.push_back(watched && watched->isVisible());
    }
};

// A run refused for a fault in a window's data shows that window before the message: the step
// window with the bad step line current, the temperature-dependency window for a material it
// does not define.
TEST_F(InputMenuTest, ARunRefusedForItsStepsOrItsTemperatureDependencyShowsTheWindowOfTheFault) {
    nodra::testing::Touch(files / "transient.fun", "% steps\r\n0 1\r\n10 2\r\n5 3\r\n6 4\r\n");
    open("transient.DAT");
    auto* steps = find<StepsWindow>("StepsForm1");
    steps->hide();
    WindowsAtBoxHost boxes;
    ScopedHost boxScope(boxes);
    boxes.watched = steps;
    action("StartTransientcalculation1")->trigger();  // F10
    ASSERT_EQ(boxes.infos.size(), 1u);
    EXPECT_EQ(boxes.infos[0].rfind("Invalid steps for function 1. transient.fun, line 4: ", 0), 0u) << boxes.infos[0];
    EXPECT_EQ(boxes.shown, std::vector<bool>{true});
    EXPECT_TRUE(steps->isVisible());
    EXPECT_EQ(steps->editor()->textCursor().blockNumber() + 1, 4);

    open("wall.DAT");
    auto* tdep = find<QWidget>("TDepForm");
    tdep->hide();
    boxes.watched = tdep;
    boxes.infos.clear();
    boxes.shown.clear();
    P->ThermProps[2].name = "TDEP_NOWHERE";
    P->Opt.CBTempDep = true;
    action("Startsteadystatecalculation1")->trigger();  // F9
    ASSERT_FALSE(boxes.infos.empty());
    EXPECT_EQ(boxes.infos[0], LangMenuText(502) + " (TDEP_NOWHERE).\r\n" + LangMenuText(503) + " (TDep_List.txt)");
    EXPECT_EQ(boxes.shown.front(), true);
    EXPECT_TRUE(tdep->isVisible());
}

TEST_F(InputMenuTest, AChangedStepTableIsOfferedForSavingBeforeAnotherFileReplacesIt) {
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/transient.fun", files / "transient.fun");
    open("transient.DAT");
    auto* steps = find<StepsWindow>("StepsForm1");
    std::string saveName;
    steps->setFileChooser([&saveName](bool, bool, std::string& name) {
        name = saveName;
        return !name.empty();
    });
    EXPECT_EQ(steps->windowTitle(), QStringLiteral("Function 1 - TRANSIENT.FUN     "));
    const QString edited = steps->editor()->toPlainText() + QStringLiteral("\n2d 7");
    QTextCursor end(steps->editor()->document());
    end.movePosition(QTextCursor::End);
    steps->editor()->setTextCursor(end);
    steps->editor()->setFocus();
    QTest::keyClick(steps->editor(), Qt::Key_Return);
    QTest::keyClicks(steps->editor(), QStringLiteral("2d 7"));
    ASSERT_FALSE(P->DataSaved);
    const std::string question = LangMenuText(350) + " 1?";
    const std::string wall = files / "wall.DAT";
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", wall);

    // The step table's question comes first (a table saved under a new name changes the
    // data file): Cancel, and nothing more is asked.
    h.questions.clear();
    h.answers = {Answer::Cancel};
    openName = wall;
    action("OpenDAT1")->trigger();
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], question);
    EXPECT_EQ(P->CurrentFileName, files / "transient.DAT");
    EXPECT_EQ(steps->editor()->toPlainText(), edited);
    EXPECT_TRUE(steps->isVisible());

    // Yes: saved through the step window's dialog; "Save current data ?" No, then the file
    // is opened.
    saveName = files / "edited.fun";
    h.questions.clear();
    h.answers = {Answer::Yes, Answer::No};
    action("OpenDAT1")->trigger();
    ASSERT_EQ(h.questions.size(), 2u);
    EXPECT_EQ(h.questions[0], question);
    EXPECT_EQ(h.questions[1], LangMenuText(349) + " ?");
    EXPECT_EQ(P->CurrentFileName, wall);
    EXPECT_EQ(Cp1252ToUtf8(nodra::testing::ReadBytes(saveName)),
              QString(edited + QStringLiteral("\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString());
    EXPECT_TRUE(steps->editor()->toPlainText().isEmpty());
    EXPECT_EQ(steps->windowTitle(), QStringLiteral("Function 1 - WALL.FUN     "));

    // New: its question, then the step table's; Cancel keeps the problem, No lets it go.
    QTest::keyClicks(steps->editor(), QStringLiteral("0 1"));
    h.questions.clear();
    h.answers = {Answer::Yes, Answer::Cancel};
    action("New1")->trigger();
    EXPECT_EQ(h.questions.back(), question);
    EXPECT_EQ(P->CurrentFileName, wall);
    h.answers = {Answer::Yes, Answer::No, Answer::No};
    action("New1")->trigger();
    EXPECT_EQ(P->CurrentFileName, "UNTITLED.DAT");
    EXPECT_TRUE(steps->editor()->toPlainText().isEmpty());
    EXPECT_EQ(steps->windowTitle(), QStringLiteral("Function 1 steps"));
}

}  // namespace

// Every input window, opened from its menu item on a saved problem (the window left open
// across File > Save): closed unchanged, the problem stays as saved; one change through its
// controls marks it changed, so that Exit, New and Open ask before the change is lost.
namespace {

// One change a person makes in an input window, on corner.DAT.
using Change = std::function<void(QWidget*)>;

Change Cell(int row, int column, const char* keys) {
    return [=](QWidget* w) {
        auto* table = w->findChild<InputTable*>();
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(TypeInto(table, row, column, QString::fromLatin1(keys)));
    };
}
Change Count(int value) {
    return [=](QWidget* w) {
        auto* t = qobject_cast<TableWindow*>(w);
        ASSERT_NE(t, nullptr);
        SetCount(t->countField(), value);
    };
}
Change Line(const char* name, const char* keys) {
    return [=](QWidget* w) {
        auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, QString::fromLatin1(keys));
    };
}
Change Click(const char* name) {
    return [=](QWidget* w) {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    };
}
Change Both(Change a, Change b) {
    return [=](QWidget* w) {
        a(w);
        b(w);
    };
}

struct WindowChange {
    const char* item;
    const char* window;
    Change change;
    bool inputChanged;  // false: a setting of how a run goes, or a note, not the problem solved
};

// A change in every input window reached from the Input and Options menus.
std::vector<WindowChange> ChangesInEveryInputWindow() {
    return {
        {"Inputmesh1", "InpMeshForm",
         [](QWidget* w) {
             QLineEdit* x = static_cast<InputMeshWindow*>(w)->L_BigCellsInXDir;
             x->selectAll();
             QTest::keyClicks(x, QStringLiteral("4"));
         },
         true},
        {"Descriptionofboundaries1", "BoundForm",
         Both(Cell(3, BoundaryWindow::kColIStart, "1"), Cell(4, BoundaryWindow::kColIStart, "1")), true},
        {"Lengthsandmeshinxdir1", "NumMeshxForm", Click("Plusbtn"), true},
        {"Lengthsandmeshinydir1", "NumMeshyForm", Cell(0, SegmentWindow::kColLength, "0.15"), true},
        {"Insertmeshpoint1", "insertmeshform", Click("Insertbtn"), true},
        {"Boundaryconditions1", "BCform", Cell(1, BCWindow::kColTemp, "40"), true},
        {"Thermalproperties1", "ThermForm", Cell(0, ThermWindow::kColLx, "0.04"), true},
        {"Modifications1", "ModTypeForm", Count(2), true},
        {"Modifications2", "ModAreaForm",
         Both(Both(Count(1), Both(Cell(0, ModAreaWindow::kColI1, "1"), Cell(0, ModAreaWindow::kColJ1, "1"))),
              Both(Cell(0, ModAreaWindow::kColI2, "2"), Cell(0, ModAreaWindow::kColJ2, "2"))),
         true},
        {"Initialtemperatures1", "TempInitForm", Count(1), true},
        {"Resistances1", "ResForm",
         Both(Both(Count(1), Cell(0, ResWindow::kColI1, "1")),
              Both(Both(Cell(0, ResWindow::kColI2, "1"), Cell(0, ResWindow::kColJ2, "1")),
                   Cell(0, ResWindow::kColR, "0.5"))),
         true},
        {"Function11", "FuncForm1", Both(Line("L_f1", "10"), Click("BitBtn1")), true},
        {"Optionsforsteadystatecalculation1", "Optform", Both(Line("L_w", "1.8"), Click("BitBtn1")), false},
        {"Optionsfortransientcalculation1", "Transoptform", Both(Line("StopTimeStr", "2d"), Click("okbtn")), false},
        {"Framecavityoptions1", "IsoSettForm", Line("IsoEmiss", "0.5"), true},
        {"Framecavityoptions1", "IsoSettForm", Click("CBWritetolog"), false},
        {"Temperaturedependecy1", "TDepForm", Click("CBTempDep"), true},
        {"Temperaturedependecy1", "TDepForm", Click("CBUseColdSpell"), true},
        {"Temperaturedependecy1", "TDepForm", Line("L_CSTemp", "-20"), true},
        {"Projectnotes1", "Memoform",
         [](QWidget* w) {
             auto* memo = w->findChild<QPlainTextEdit*>();
             ASSERT_NE(memo, nullptr);
             memo->setFocus();
             QTest::keyClicks(memo, QStringLiteral("x"));
         },
         false},
    };
}

}  // namespace

TEST_F(InputMenuTest, EveryChangeInAnInputWindowMarksTheProblemChanged) {
    const std::vector<WindowChange> rows = ChangesInEveryInputWindow();
    for (const WindowChange& row : rows) {
        SCOPED_TRACE(row.window);
        open("corner.DAT");
        action(row.item)->trigger();
        auto* w = find<QWidget>(row.window);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        P->DataSaved = true;
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(P->DataSaved) << "closed unchanged";

        action(row.item)->trigger();
        ASSERT_TRUE(w->isVisible());
        P->DataSaved = true;
        row.change(w);
        w->close();
        EXPECT_FALSE(w->isVisible()) << (h.infos.empty() ? std::string() : h.infos.back());
        EXPECT_FALSE(P->DataSaved) << "changed";
        if (w->isVisible()) w->hide();
    }
}

// corner.DAT solved, then changed in one input window: the field held is no result of the
// problem as it stands. Shown with F11, the flow tables carry a line that says so and the
// thermal-bridge evaluation gives no figures; a window closed unchanged, or a change of how a
// run goes (relaxation, stop time, the log option, the notes), leaves the figures.
TEST_F(InputMenuTest, FlowsWindowSaysTheFieldWasSolvedBeforeAnEditInAnyInputWindow) {
    BoundaryFlowWindow* flows = window->boundaryFlowWindow();
    ASSERT_NE(flows, nullptr);
    const auto shownWithF11 = [&] {
        if (flows->isVisible()) flows->close();
        action("Boundaryflows1")->trigger();
        EXPECT_TRUE(flows->isVisible());
        return flows->lines();
    };
    const auto hasFigures = [](const std::vector<std::string>& lines) {
        bool l2d = false;
        for (const std::string& l : lines) {
            if (l.rfind("The flows below belong to a field solved", 0) == 0 || l.rfind("No figures:", 0) == 0)
                return false;
            l2d = l2d || l.rfind("  L^2D=q_in/dT=", 0) == 0;
        }
        return l2d;
    };
    const auto saysStale = [](const std::vector<std::string>& lines) {
        bool noFigures = false;
        for (const std::string& l : lines) {
            EXPECT_EQ(l.find("L^2D="), std::string::npos) << l;
            noFigures = noFigures || l.rfind("No figures: ", 0) == 0;
        }
        return noFigures && !lines.empty() && lines.front().rfind("The flows below belong to a field solved", 0) == 0;
    };
    for (const WindowChange& row : ChangesInEveryInputWindow()) {
        SCOPED_TRACE(std::string(row.window) + " " + row.item);
        open("corner.DAT");
        if (!P->Opt.CalculatethermalbridgesISO1021111) action("CalculatethermalbridgesISO1021111")->trigger();
        ASSERT_TRUE(P->Opt.CalculatethermalbridgesISO1021111);
        solve();
        ASSERT_TRUE(hasFigures(shownWithF11()));
        flows->close();

        action(row.item)->trigger();
        auto* w = find<QWidget>(row.window);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        w->close();
        EXPECT_TRUE(hasFigures(shownWithF11())) << "closed unchanged";
        flows->close();

        action(row.item)->trigger();
        ASSERT_TRUE(w->isVisible());
        row.change(w);
        w->close();
        if (w->isVisible()) w->hide();
        const std::vector<std::string> lines = shownWithF11();
        if (row.inputChanged)
            EXPECT_TRUE(saysStale(lines)) << (lines.empty() ? std::string() : lines.front());
        else
            EXPECT_TRUE(hasFigures(lines)) << (lines.empty() ? std::string() : lines.front());
        flows->close();
    }
}

// A run whose flows are no numbers is no result at the display either. A 0.3 m square of
// λ = 1, 20 °C behind 0.13 on one side, 0 °C behind 0.04 on another, and a heat flux of
// 1e39 W/m² on the other two (as no window or file gives it now; whatever brings such flows):
// its temperatures stay below the largest single while the flows overflow it. The run used
// to end as finished, the solve window saying so, F11 showing INF and NAN; it diverges now,
// nothing says finished, and F11 gives no figures.
TEST_F(InputMenuTest, RunWhoseFlowsAreNoNumbersShowsNoFiguresInTheSolveWindowOrF11) {
    std::string square = nodra::testing::ReadBytes(std::string(NODRA_TEST_DATA_DIR) + "/batch/flux1e39.DAT");
    const std::string huge = "t:A :1e+39\r\n";
    ASSERT_NE(square.find(huge), std::string::npos);
    square.replace(square.find(huge), huge.size(), "t:A :0\r\n");
    openName = files / "square.DAT";
    std::ofstream(openName, std::ios::binary) << square;
    action("OpenDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, openName);
    if (!P->Opt.CalculatethermalbridgesISO1021111) action("CalculatethermalbridgesISO1021111")->trigger();
    ASSERT_EQ(P->BCTypes[1].letter, 'A');
    P->BCTypes[1].value = 1e39;
    h.infos.clear();
    action("Startsteadystatecalculation1")->trigger();
    EXPECT_EQ(window->driver().LastRunEnd, RunEnd::Diverged);
    const std::string said = h.infos.empty() ? std::string() : h.infos.back();
    EXPECT_NE(said.find("The calculation diverged"), std::string::npos) << said;

    SolveWindow* solve = window->solveWindow();
    ASSERT_NE(solve, nullptr);
    EXPECT_NE(solve->windowTitle().toStdString(), LangMenuText(279));
    for (QLabel* label : solve->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QStringLiteral("INF"))) << label->objectName().toStdString();
        EXPECT_FALSE(label->text().contains(QStringLiteral("NAN"))) << label->objectName().toStdString();
    }
    EXPECT_FALSE(solve->findChild<QLabel*>(QStringLiteral("DoneImg"))->isVisible());

    BoundaryFlowWindow* flows = window->boundaryFlowWindow();
    if (flows->isVisible()) flows->close();
    action("Boundaryflows1")->trigger();
    ASSERT_TRUE(flows->isVisible());
    const std::vector<std::string> lines = flows->lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "No figures: the last run diverged, and its field is no result.");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("INF"), std::string::npos) << line;
        EXPECT_EQ(line.find("NAN"), std::string::npos) << line;
    }
}

// wall.DAT solved; in F5 the mineral wool's conductivity 0.037 → 0.074, the table's Update
// shows the field again, and F11 gives the old field's flows under a line that says so, with
// no psi of them; solved again, the figures come back, those of the new wall.
TEST_F(InputMenuTest, ConductivityChangedAfterTheRunGivesNoPsiOfTheOldField) {
    open("wall.DAT");
    if (!P->Opt.CalculatethermalbridgesISO1021111) action("CalculatethermalbridgesISO1021111")->trigger();
    solve();
    BoundaryFlowWindow* flows = window->boundaryFlowWindow();
    // F11 shows the window afresh (a shown window it would hide).
    const auto f11 = [&] {
        if (flows->isVisible()) flows->close();
        action("Boundaryflows1")->trigger();
        EXPECT_TRUE(flows->isVisible());
        return flows->lines();
    };
    const std::vector<std::string> before = f11();
    ASSERT_NE(std::find_if(before.begin(), before.end(),
                           [](const std::string& l) { return l.rfind("  Psi=L^2D-U_1D*L=", 0) == 0; }),
              before.end());

    action("Thermalproperties1")->trigger();
    auto* therm = find<ThermWindow>("ThermForm");
    ASSERT_NE(therm, nullptr);
    int wool = -1;
    for (int k = 1; k <= P->NumThermRects; ++k)
        if (P->ThermProps[static_cast<std::size_t>(k + 1)].lx == 0.037f) wool = k;
    ASSERT_GT(wool, 0);
    auto* table = therm->findChild<InputTable*>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(TypeInto(table, wool, ThermWindow::kColLx, QStringLiteral("0.074")));
    auto* update = therm->findChild<QAbstractButton*>(QStringLiteral("Updatebtn"));
    ASSERT_NE(update, nullptr);
    QTest::mouseClick(update, Qt::LeftButton);
    therm->close();

    const std::vector<std::string> after = f11();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "The flows below belong to a field solved before the last change of the problem.");
    for (const std::string& l : after) {
        EXPECT_EQ(l.find("Psi="), std::string::npos) << l;
        EXPECT_EQ(l.find("L^2D="), std::string::npos) << l;
    }
    EXPECT_NE(std::find(after.begin(), after.end(), "No figures: the problem was changed after its field was solved."),
              after.end());

    solve();
    const std::vector<std::string> again = f11();
    EXPECT_NE(std::find_if(again.begin(), again.end(),
                           [](const std::string& l) { return l.rfind("  Psi=L^2D-U_1D*L=", 0) == 0; }),
              again.end());
}
