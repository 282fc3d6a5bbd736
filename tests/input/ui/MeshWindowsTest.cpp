/*
 * Drives the mesh input windows on the corner.DAT example through their widgets and checks both
 * what they show and what they write into the shared Problem. The fixture loads that file into P,
 * routes host messages into the ScriptedHost h, and counts each ModelEvent::Changed announcement.
 * Each test then edits cells, buttons or line edits and compares h.infos, h.statuses and the
 * Problem fields. Closing a window is the point where entries are checked, so most tests look at
 * whether the window stayed visible after close().
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "input/DatFile.h"
#include "input/ui/InputMeshWindow.h"
#include "input/ui/InsertMeshWindow.h"
#include "input/ui/SegmentWindow.h"
#include "tests/fixtures/QtTestApplication.h"
#include "tests/fixtures/Screenshot.h"
#include "tests/input/ui/TableDriver.h"

using namespace nodra;
using nodra::testing::TypeInto;

namespace {

class MeshWindowsTest : public ::testing::Test {
protected:
    // h is declared before scope, so it is already constructed when scope takes it. The messages
    // from reading the file are cleared so that each test sees only its own.
    MeshWindowsTest() : scope(h) {
        EXPECT_TRUE(ReadDatFile(*P, std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT"));
        h.infos.clear();
        token = AddModelListener([this](Problem&, ModelEvent e) {
            if (e == ModelEvent::Changed) ++announced;
        });
    }
    // The listener captures this, so it has to be removed before the fixture's counters go away.
    ~MeshWindowsTest() override { RemoveModelListener(token); }

    // The button is looked up by its object name, and the name is printed when the lookup fails.
    QPushButton* button(QWidget* w, const char* name) {
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope;
    int token = 0;
    int announced = 0;
};

// corner.DAT: x segments 0.1 m (5 cells), 0.2 m (10), 1.2 m (30, expansion 1.05).
TEST_F(MeshWindowsTest, SegmentTableEditsTheMeshAndTheModelFollows) {
    // The table rows are 0-based, while SegCellsX and SegLenX are indexed from 1, so row 1 is
    // segment 2.
    SegmentWindow w(*P, MeshDir::X);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mesh in x-direction (F3)"));
    InputTableModel* m = w.table()->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->text(1, SegmentWindow::kColBetween).toStdString(), " 1 and  2 >");
    EXPECT_EQ(m->text(2, SegmentWindow::kColLength), QStringLiteral("1.2"));
    // 5 + 10 + 30 = 45 cells and 0.1 + 0.2 + 1.2 = 1.5 m.
    EXPECT_EQ(w.cellLabel()->text(), QStringLiteral("Nx=45"));
    EXPECT_EQ(w.lengthLabel()->text(), QStringLiteral("Lx=1.5"));

    // Row 1 goes from 10 to 20 cells: 5 + 20 + 30 = 55. The label follows at once, but NumCellsX
    // does not change until Update.
    ASSERT_TRUE(TypeInto(w.table(), 1, SegmentWindow::kColCells, QStringLiteral("20")));
    EXPECT_EQ(P->SegCellsX[2], 20);
    EXPECT_EQ(w.cellLabel()->text(), QStringLiteral("Nx=55"));
    // 0.15 + 0.2 + 1.2 = 1.55.
    ASSERT_TRUE(TypeInto(w.table(), 0, SegmentWindow::kColLength, QStringLiteral("0.15")));
    EXPECT_EQ(P->SegLenX[1], 0.15);
    EXPECT_EQ(w.lengthLabel()->text(), QStringLiteral("Lx=1.55"));
    // Enter moved on: from the cells of row 2 to its expansion.
    EXPECT_EQ(w.table()->currentRow(), 0);
    EXPECT_EQ(w.table()->currentColumn(), SegmentWindow::kColCells);

    // Update copies the total into NumCellsX and announces exactly one change.
    button(&w, "Updatebtn")->click();
    EXPECT_EQ(P->NumCellsX, 55);
    EXPECT_EQ(announced, 1);

    // "+" on 55 cells: factor 2.
    button(&w, "Plusbtn")->click();
    // Each segment is doubled: 5, 20, 30 become 10, 40, 60, which gives 110. Minus then halves
    // them back to 55.
    EXPECT_EQ(P->SegCellsX[1], 10);
    EXPECT_EQ(P->SegCellsX[2], 40);
    EXPECT_EQ(P->SegCellsX[3], 60);
    EXPECT_EQ(m->text(2, SegmentWindow::kColCells), QStringLiteral("60"));
    EXPECT_EQ(P->NumCellsX, 110);
    button(&w, "Minusbtn")->click();
    EXPECT_EQ(P->NumCellsX, 55);
    nodra::testing::SaveScreenshot(&w, "input-mesh-x.png");

    w.close();
    EXPECT_FALSE(w.isVisible());
}

// Each case types one bad entry into a freshly loaded model. The close must be refused with
// exactly one message, and typing the old text back must let the window close.
TEST_F(MeshWindowsTest, InvalidEntriesKeepTheTableWindowOpen) {
    struct Case {
        int row, column;
        const char* keys;
        std::string message;
    };
    const Case cases[] = {
        {0, SegmentWindow::kColLength, "0", "Length [m] in row 1: the value must be between 1e-05 and 1.7e+308."},
        {2, SegmentWindow::kColExpansion, "2.5", "Expansion in row 3: the value must be between 0.5 and 2."},
        // The column takes 0; the segment check refuses it.
        {1, SegmentWindow::kColCells, "0",
         "The number of cells in each segment must be between 1 and 1000. Please reduce number in between  1 and  2 >."},
        // Kept as typed and refused, not dropped key by key.
        {1, SegmentWindow::kColCells, "x", "Cells in row 2: the value must be between 0 and 1000."},
        {1, SegmentWindow::kColLength, "-0.1", "Length [m] in row 2: the value must be between 1e-05 and 1.7e+308."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // P is replaced before the window is built, because the window keeps a reference to *P.
        P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT"));
        SegmentWindow w(*P, MeshDir::X);
        w.show();
        h.infos.clear();
        const QString before = w.table()->model()->text(c.row, c.column);
        TypeInto(w.table(), c.row, c.column, QString::fromLatin1(c.keys));
        w.close();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(h.infos, std::vector<std::string>{c.message});
        // The mesh kept the value it had.
        EXPECT_EQ(P->SegCellsX[2], c.column == SegmentWindow::kColCells && std::string(c.keys) == "0" ? 0 : 10);
        EXPECT_EQ(P->SegLenX[1], 0.1);
        EXPECT_EQ(P->SegLenX[2], 0.2);
        EXPECT_EQ(P->SegExpX[3], 1.05);
        ASSERT_TRUE(TypeInto(w.table(), c.row, c.column, before));
        w.close();
        EXPECT_FALSE(w.isVisible());
    }
}

// The y segments other than row 2 hold 15 cells, so 990 gives 1005. With 985 the total is 1000,
// which is still allowed.
TEST_F(MeshWindowsTest, CellTotalAboveTheLimitIsShownAndRefusedAtClosing) {
    SegmentWindow w(*P, MeshDir::Y);
    w.show();
    ASSERT_TRUE(TypeInto(w.table(), 2, SegmentWindow::kColCells, QStringLiteral("990")));
    EXPECT_EQ(w.cellLabel()->text(), QStringLiteral("Ny=1005 (Max=1000)"));
    EXPECT_EQ(w.cellLabel()->palette().color(QPalette::Window), QColor(Qt::red));
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(h.infos, std::vector<std::string>{
                           "Max number of cells is 1000. There is now 1005. Please reduce the number of cells."});
    ASSERT_TRUE(TypeInto(w.table(), 2, SegmentWindow::kColCells, QStringLiteral("985")));
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(P->NumCellsY, 1000);
}

// A locked window shows no editor and disables its buttons. Closing it skips the checks, so the
// invalid segment produces no message and no announcement.
TEST_F(MeshWindowsTest, LockedSegmentWindowTakesNoEditsAndClosesWithoutApplying) {
    SegmentWindow w(*P, MeshDir::X);
    w.show();
    w.setLocked(true);
    EXPECT_EQ(w.table()->openEditor(0, SegmentWindow::kColCells), nullptr);
    EXPECT_FALSE(button(&w, "Plusbtn")->isEnabled());
    EXPECT_FALSE(button(&w, "Updatebtn")->isEnabled());
    // The Problem is changed directly to check that closing does not apply the segments or check
    // them.
    P->Solving = true;
    P->SegCellsX[1] = 0;  // would be refused by the check
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(h.infos.empty());
    EXPECT_EQ(announced, 0);
}

TEST_F(MeshWindowsTest, InputMeshWindowChecksItsCountsAtClosing) {
    InputMeshWindow w(*P);
    w.show();
    EXPECT_EQ(w.L_BigCellsInXDir->text(), QStringLiteral("3"));
    EXPECT_EQ(w.L_NumOfBounds->text(), QStringLiteral("6"));
    // Selecting all and pressing Backspace empties the field, so the keys replace its text and are
    // not appended to it.
    auto set = [](QLineEdit* line, const char* keys) {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, QString::fromLatin1(keys));
    };
    set(w.L_BigCellsInXDir, "7");
    set(w.L_BigCellsInYDir, "2");
    set(w.L_NumOfBounds, "19");
    // 19 boundaries is refused. The Problem keeps its previous values until closing succeeds.
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(h.infos, std::vector<std::string>{"The number of boundaries does not fit."});
    EXPECT_EQ(P->NumMeshPointsX, 3);
    set(w.L_NumOfBounds, "18");
    w.close();
    EXPECT_FALSE(w.isVisible());
    // 18 boundaries is accepted and all three counts are written together. The boundary check then
    // runs against the new mesh.
    EXPECT_EQ(P->NumMeshPointsX, 7);
    EXPECT_EQ(P->NumMeshPointsY, 2);
    EXPECT_EQ(P->NumBounds, 18);
    // The corners of corner.DAT reach j = 3: no longer a side of a mesh of 2 y segments.
    EXPECT_EQ(P->BoundaryError, 1);
    EXPECT_EQ(h.statuses.back(), "Error - boundaries no good");
}

TEST_F(MeshWindowsTest, InsertWindowInsertsUntilTheCellLimit) {
    InsertMeshWindow w(*P);
    int closed = 0;
    // This counts how many times the window asks for other windows to be closed after an
    // insertion.
    w.closeWindows = [&closed] { ++closed; };
    w.show();
    w.yButton()->click();
    w.insertbefore->setValue(3);
    w.Insertbtn->click();
    // Inserting before point 3 in y splits segment 3, which had 30 cells, into 15 + 15. The number
    // of points rises from 3 to 4 and the total stays 45.
    EXPECT_EQ(P->NumMeshPointsY, 4);
    EXPECT_EQ(P->SegCellsY[3], 15);
    EXPECT_EQ(P->SegCellsY[4], 15);
    EXPECT_EQ(P->NumCellsY, 45);
    EXPECT_EQ(P->BoundPtJ[4], 4);  // corner (2, 3) moved up
    EXPECT_EQ(P->BoundaryError, 0);
    EXPECT_TRUE(w.Oklabel->isVisibleTo(&w));
    // The label stays for two seconds of the timer, which the test fires itself at the end:
    // stopped here, so that a slow machine does not hide the label in the picture.
    EXPECT_TRUE(w.Timer1.isActive());
    EXPECT_TRUE(w.Timer1.isSingleShot());
    EXPECT_EQ(w.Timer1.interval(), 2000);
    w.Timer1.stop();
    // The one successful insertion triggered closeWindows once, while the insert window itself
    // stays open.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(w.isVisible());
    nodra::testing::SaveScreenshot(&w, "input-insert-mesh-point.png");
    EXPECT_TRUE(w.Oklabel->isVisibleTo(&w));

    // Beyond the segments of the direction: the message, nothing inserted.
    w.insertbefore->setValue(9);
    w.Insertbtn->click();
    // The allowed upper bound is the current number of y segments, 4.
    EXPECT_EQ(h.infos.back(), "Value must be between 1 and 4 in y-dir");
    EXPECT_EQ(P->NumMeshPointsY, 4);
    // The spinner first brings the field down to the segments of the direction.
    w.insertbefore->stepUp();
    EXPECT_EQ(w.insertbefore->value(), 4);

    // 999 cells in x: allowed; 1000: refused.
    P->SegCellsX[3] = 988;
    P->SegCellsX[1] = 1;
    w.xButton()->click();
    w.insertbefore->setValue(1);
    w.Insertbtn->click();
    EXPECT_EQ(P->NumMeshPointsX, 4);
    EXPECT_EQ(CellTotal(*P, MeshDir::X), 1000);
    // At 1000 cells any further insertion is refused and the mesh is left unchanged.
    w.Insertbtn->click();
    EXPECT_EQ(h.infos.back(), "This operation cannot be done. Too many numerical cells (max=1000).");
    EXPECT_EQ(P->NumMeshPointsX, 4);

    // The timer's end hides the label.
    w.Timer1.stop();
    EXPECT_TRUE(w.Oklabel->isVisibleTo(&w));
    // The timeout signal is emitted directly on the stopped timer, so the label hides without
    // waiting two seconds.
    ASSERT_TRUE(QMetaObject::invokeMethod(&w.Timer1, "timeout", Qt::DirectConnection));
    EXPECT_FALSE(w.Oklabel->isVisibleTo(&w));
}

}  // namespace
