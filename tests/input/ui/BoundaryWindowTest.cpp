/*
 * Tests drive the boundary-walk window through its table, its buttons and its keys, against a
 * fresh Problem. They check the corners, the messages a scripted host records, and the mesh and
 * model fields the window changes. The fixture builds the Problem, installs the host for its own
 * lifetime and only then builds the window on that Problem. Tests that need a new Problem destroy
 * the window first, replace the Problem and build a new window on it. Helpers read cells through
 * the table's model and edit them as keystrokes in the cell editor.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "input/ui/BoundaryWindow.h"
#include "input/ui/InputTable.h"
#include "tests/fixtures/QtTestApplication.h"

using namespace nodra;

namespace {

using Corners = std::vector<std::pair<int, int>>;

// Looks up menu text by its index, so that status lines are compared against the same text the
// window shows.
const std::string& T(int i) { return LangMenuText(i); }

class BoundaryWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order whatever this list says: P, h, scope, then window, so
    // the host is in place before the window exists. They are destroyed in reverse, so the window
    // goes first.
    BoundaryWindowTest() : scope(h), window(std::make_unique<BoundaryWindow>(*P)) {}

    // Fills corners from index 0 and sets NumBounds to their count; a 4-corner walk writes indices
    // 0 to 3, and later entries keep their old values.
    void setWalk(const Corners& corners) {
        P->NumBounds = static_cast<int>(corners.size());
        for (std::size_t c = 0; c < corners.size(); ++c) {
            P->BoundPtI[c] = corners[c].first;
            P->BoundPtJ[c] = corners[c].second;
        }
    }
    InputTable* table() const { return window->table(); }
    QString cell(int row, int column) const { return table()->model()->text(row, column); }
    int rows() const { return table()->model()->rowCount(); }
    // Finds a button by object name; a missing one records a non-fatal failure that names it, then
    // returns null.
    QPushButton* button(const char* name) const {
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Yields null when the table opens no editor or the editor is not a line edit; the lock tests
    // rely on this.
    QLineEdit* openEditor(int row, int column) {
        return qobject_cast<QLineEdit*>(table()->openEditor(row, column));
    }
    // Replaces a cell's text as the user does: keys into the cell's editor, then Enter.
    void type(int row, int column, const QString& keys) {
        QLineEdit* editor = openEditor(row, column);
        ASSERT_NE(editor, nullptr);
        // Selecting first makes the keys replace the text; for empty keys a single Backspace
        // clears the selection, leaving the field empty before Return commits it.
        editor->selectAll();
        if (keys.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Matches only a recorded info message equal to the whole text.
    bool hasInfo(const std::string& text) const { return std::find(h.infos.begin(), h.infos.end(), text) != h.infos.end(); }

    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope;
    std::unique_ptr<BoundaryWindow> window;
};

TEST_F(BoundaryWindowTest, DefaultWalkIsGoodAndRebuildsTheModel) {
    // Set beforehand so that the good walk can be seen clearing it.
    P->ModelBuilt = true;
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Description of boundaries"));
    ASSERT_EQ(rows(), 4);
    // The default walk goes round the unit square, with rows numbered from 1.
    const char* const expected[4][3] = {{"1", "0", "0"}, {"2", "1", "0"}, {"3", "1", "1"}, {"4", "0", "1"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(cell(r, c).toStdString(), expected[r][c]);

    button("Validatebtn")->click();
    EXPECT_EQ(P->BoundaryError, 0);
    ASSERT_FALSE(h.statuses.empty());
    EXPECT_EQ(h.statuses.back(), T(690));
    EXPECT_EQ(h.infos, std::vector<std::string>{"Description of boundaries looks good."});
    // The default 1 × 1 mesh has 20 cells in each of its two segments.
    EXPECT_EQ(P->NumCellsX, 20);
    EXPECT_EQ(P->NumCellsY, 20);
    EXPECT_FALSE(P->ModelBuilt);
}

// Each case starts from a fresh Problem and window, so an earlier walk or selection cannot carry
// over.
TEST_F(BoundaryWindowTest, BadWalkPutsTheCurrentCellOnTheRowAtFault) {
    struct Case {
        Corners walk;
        int row;
        std::string message;
    };
    const std::string head = "Description of boundaries is not OK. Error in bound ";
    // In the first walk, (0,0) to (0,1) goes up at i=0, so bound 2 is blamed. In the second,
    // corners 2 and 3 repeat. In the third, (1,0) to (0,1) moves diagonally.
    const Case cases[] = {
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2, head + "2. Walking up when i=0 is not allowed."},
        {{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 3, head + "3. Previos coordinates are identical."},
        {{{0, 0}, {1, 0}, {0, 1}, {0, 1}}, 3, head + "3. Use vertical or horizontal walk."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The window is destroyed before the Problem it was built on is replaced.
        window.reset();
        P = std::make_unique<Problem>();
        window = std::make_unique<BoundaryWindow>(*P);
        h.infos.clear();
        setWalk(c.walk);
        window->show();
        button("Validatebtn")->click();
        EXPECT_EQ(P->BoundaryError, 1);
        EXPECT_EQ(h.statuses.back(), T(689));
        EXPECT_EQ(h.infos, std::vector<std::string>{c.message});
        // The message counts bounds from 1 and table rows count from 0, so bound 3 puts the
        // current cell on row 2.
        EXPECT_EQ(table()->currentRow(), c.row - 1);
        EXPECT_EQ(table()->currentColumn(), BoundaryWindow::kColIStart);
        window->hide();
    }
}

TEST_F(BoundaryWindowTest, TypedCornersStayInTheMeshAndMarkTheInputChanged) {
    P->NumMeshPointsX = 3;  // one y segment: j is 0 or 1
    window->show();
    // Set after showing, so that only the typed edits below can clear it.
    P->DataSaved = true;
    // Row 2 starts at corner 1, (1, 0).
    struct Step {
        int column;
        const char* keys;
        int i, j;
    };
    const Step steps[] = {
        {BoundaryWindow::kColIStart, "3", 3, 0},
        {BoundaryWindow::kColIStart, "7", 3, 0},   // beyond the mesh: refused, the corner stays
        {BoundaryWindow::kColJStart, "1", 3, 1},
        {BoundaryWindow::kColJStart, "2", 3, 1},
        {BoundaryWindow::kColJStart, "-0", 3, 0},  // a sign it cannot hold
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        // Every step edits row 1, the second corner. A refused entry leaves both coordinates as
        // the previous step left them.
        type(1, s.column, QString::fromLatin1(s.keys));
        EXPECT_EQ(P->BoundPtI[1], s.i);
        EXPECT_EQ(P->BoundPtJ[1], s.j);
    }
    EXPECT_FALSE(P->DataSaved);

    // An emptied field keeps its corner, and the check says so before it checks the walk.
    type(1, BoundaryWindow::kColIStart, QString());
    EXPECT_EQ(P->BoundPtI[1], 3);
    EXPECT_EQ(cell(1, BoundaryWindow::kColIStart), QString());
    h.infos.clear();
    // With one field empty the check fails, and its first message is "Not Ok" rather than a walk
    // error.
    EXPECT_FALSE(window->ValidateWalk());
    ASSERT_FALSE(h.infos.empty());
    EXPECT_EQ(h.infos.front(), "Not Ok");
}

TEST_F(BoundaryWindowTest, AlwaysResetMeshResetsEverySegmentAfterAGoodWalk) {
    struct Case {
        bool resetOption;
        bool goodWalk;
        bool reset;
    };
    // The reset happens only with the option on and a good walk. A bad walk with the option on
    // keeps every segment.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "option " << c.resetOption << " good walk " << c.goodWalk);
        window.reset();
        P = std::make_unique<Problem>();
        window = std::make_unique<BoundaryWindow>(*P);
        P->Opt.Alwaysresetmesh1 = c.resetOption;
        // Values sit at index 1, at the last index and in the middle, so a reset over 1 to
        // kMaxMeshPoints shows at both ends.
        P->SegLenX[1] = 2.5;
        P->SegLenY[kMaxMeshPoints] = 0.3;
        P->SegExpX[500] = 1.2;
        P->SegExpY[1] = 0.8;
        P->SegCellsY[1] = 7;
        P->SegCellsX[kMaxMeshPoints] = 3;
        if (!c.goodWalk) setWalk({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        window->show();
        window->ValidateWalk();
        if (c.reset) {
            for (int k = 1; k <= kMaxMeshPoints; ++k) {
                ASSERT_EQ(P->SegLenX[k], 1.0) << k;
                ASSERT_EQ(P->SegLenY[k], 1.0) << k;
                ASSERT_EQ(P->SegExpX[k], 1.0) << k;
                ASSERT_EQ(P->SegExpY[k], 1.0) << k;
                ASSERT_EQ(P->SegCellsX[k], 1) << k;
                ASSERT_EQ(P->SegCellsY[k], 1) << k;
            }
            // The model is rebuilt from the reset mesh: one cell each way.
            EXPECT_EQ(P->NumCellsX, 1);
            EXPECT_EQ(P->NumCellsY, 1);
        } else {
            EXPECT_EQ(P->SegLenX[1], 2.5);
            EXPECT_EQ(P->SegLenY[kMaxMeshPoints], 0.3);
            EXPECT_EQ(P->SegExpX[500], 1.2);
            EXPECT_EQ(P->SegExpY[1], 0.8);
            // This case leaves SegCellsX[1] unset. It is expected at 20, the same count the first
            // test reads after a good walk.
            EXPECT_EQ(P->SegCellsX[1], 20);
            EXPECT_EQ(P->SegCellsY[1], 7);
            EXPECT_EQ(P->SegCellsX[kMaxMeshPoints], 3);
        }
        window->hide();
    }
}

TEST_F(BoundaryWindowTest, EnterMovesToTheNextCornerFieldAndWrapsToTheFirstRow) {
    window->show();
    struct Case {
        int row, column, nextRow, nextColumn;
    };
    const int I = BoundaryWindow::kColIStart, J = BoundaryWindow::kColJStart;
    const Case cases[] = {{0, I, 0, J}, {0, J, 1, I}, {2, J, 3, I}, {3, J, 0, I}, {1, BoundaryWindow::kColBound, 1, I}};
    for (bool editing : {false, true}) {
        for (const Case& c : cases) {
            // The bound column opens no editor, so it is tried only without one.
            if (editing && c.column == BoundaryWindow::kColBound) continue;  // read only
            SCOPED_TRACE(::testing::Message() << "row " << c.row << " column " << c.column << " editing " << editing);
            if (editing) {
                QLineEdit* editor = openEditor(c.row, c.column);
                ASSERT_NE(editor, nullptr);
                QTest::keyClick(editor, Qt::Key_Return);
            } else {
                table()->setCurrentCell(c.row, c.column);
                QTest::keyClick(table(), Qt::Key_Return);
            }
            EXPECT_EQ(table()->currentRow(), c.nextRow);
            EXPECT_EQ(table()->currentColumn(), c.nextColumn);
        }
    }
    // Enter pressed no button and changed nothing.
    EXPECT_TRUE(window->isVisible());
    // No status shows that no check ran.
    EXPECT_TRUE(h.statuses.empty());
    EXPECT_TRUE(P->DataSaved);
}

TEST_F(BoundaryWindowTest, ShowingBringsCornersIntoTheMeshAndSizesTheWindow) {
    // With 2 mesh points each way, 5 and 9 are expected to become 1, and 7 at index 999 is brought
    // in even though it is beyond NumBounds.
    P->NumMeshPointsX = P->NumMeshPointsY = 2;
    P->BoundPtI[3] = 5;
    P->BoundPtJ[2] = 9;
    P->BoundPtI[999] = 7;  // not in use, still brought in
    P->BoundPtJ[998] = 2;  // inside the mesh: kept
    window->show();
    EXPECT_EQ(P->BoundPtI[3], 1);
    EXPECT_EQ(P->BoundPtJ[2], 1);
    EXPECT_EQ(P->BoundPtI[999], 1);
    EXPECT_EQ(P->BoundPtJ[998], 2);
    EXPECT_EQ(cell(3, BoundaryWindow::kColIStart), QStringLiteral("1"));
    const int panel = window->findChild<QWidget*>(QStringLiteral("Panel1"))->sizeHint().height();
    // The height is 25 per row times 4 rows, plus the panel's height and 35, clamped to 100–400; a
    // 40-pixel panel gives 175.
    EXPECT_EQ(window->height(), std::clamp(25 * 4 + panel + 35, 100, 400));
    window->hide();

    // A long walk: the table scrolls within the largest window.
    P->NumBounds = 40;
    window->show();
    EXPECT_EQ(rows(), 40);
    EXPECT_EQ(cell(39, BoundaryWindow::kColBound), QStringLiteral("40"));
    EXPECT_EQ(window->height(), 400);
}

TEST_F(BoundaryWindowTest, ClosingChecksTheWalkButClosesAlsoWhenItIsBad) {
    // This walk goes up at i=0, so the check fails, yet Close still hides the window.
    setWalk({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    window->show();
    button("Closebtn")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(P->BoundaryError, 1);
    EXPECT_EQ(h.statuses.back(), T(689));

    // While a calculation runs the window closes at once, without a check.
    h.statuses.clear();
    // While Solving is set, closing skips the check, so no status is recorded.
    P->Solving = true;
    window->show();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(h.statuses.empty());
}

TEST_F(BoundaryWindowTest, LockedWindowTakesNoEdits) {
    window->show();
    window->setLocked(true);
    EXPECT_EQ(openEditor(1, BoundaryWindow::kColIStart), nullptr);
    EXPECT_FALSE(button("Validatebtn")->isEnabled());
    EXPECT_TRUE(button("Closebtn")->isEnabled());
    window->setLocked(false);
    type(1, BoundaryWindow::kColJStart, QStringLiteral("1"));
    EXPECT_EQ(P->BoundPtJ[1], 1);
    EXPECT_TRUE(button("Validatebtn")->isEnabled());

    // A window shown during a run is locked from the start; an edit open at locking is dropped.
    window->hide();
    P->Solving = true;
    window->show();
    EXPECT_EQ(openEditor(1, BoundaryWindow::kColIStart), nullptr);
    P->Solving = false;
    window->setLocked(false);
    QLineEdit* editor = openEditor(2, BoundaryWindow::kColIStart);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("0"));
    // Locking with an editor open drops the typed 0, and corner 2 keeps the default walk's i of 1.
    window->setLocked(true);
    EXPECT_EQ(P->BoundPtI[2], 1);
}

}  // namespace
