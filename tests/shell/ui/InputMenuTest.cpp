#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Host.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "input/ui/BCWindow.h"
#include "input/ui/InputMeshWindow.h"
#include "input/ui/InsertMeshWindow.h"
#include "input/ui/SegmentWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "tests/input/ui/TableDriver.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;
using nodra::testing::TypeInto;
namespace fs = std::filesystem;

namespace {

NodraApplication& App() {
    static int argc = 1;
    static char name[] = "test_shell_ui";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    static NodraApplication* app = new NodraApplication(argc, argv);
    return *app;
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

}  // namespace
