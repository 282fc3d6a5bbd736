#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "input/DatFile.h"
#include "input/ui/BCWindow.h"
#include "input/ui/ExcludeListDialog.h"
#include "tests/fixtures/QtTestApplication.h"
#include "tests/fixtures/Screenshot.h"
#include "tests/input/ui/TableDriver.h"

using namespace nodra;
using nodra::testing::Choose;
using nodra::testing::TypeInto;

namespace {

std::vector<int> Types(const Problem& P) {
    std::vector<int> v;
    for (int k = 1; k <= P.NumBounds; ++k) v.push_back(P.bound[k].bctype);
    return v;
}

class BCWindowTest : public ::testing::Test {
protected:
    BCWindowTest() : scope(h) {
        EXPECT_TRUE(ReadDatFile(*P, std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT"));
        h.infos.clear();
        window = std::make_unique<BCWindow>(*P);
        token = AddModelListener([this](Problem&, ModelEvent e) {
            if (e == ModelEvent::Changed) ++announced;
        });
    }
    ~BCWindowTest() override { RemoveModelListener(token); }
    InputTableModel* m() const { return window->table()->model(); }

    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope;
    std::unique_ptr<BCWindow> window;
    int token = 0, announced = 0;
};

// corner.DAT: type 1 adiabatic (segments 2 and 5), type 2 inside 20 °C behind 0.13 (3, 4),
// type 3 outside 0 °C behind 0.04 (1, 6).
TEST_F(BCWindowTest, ShowsTheTypesWithTheirListsAndTheCellsOfTheirKinds) {
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Boundary conditions (F6)"));
    ASSERT_EQ(m()->rowCount(), 3);
    EXPECT_EQ(window->countField()->value(), 3);
    EXPECT_EQ(m()->text(0, BCWindow::kColBounds), QStringLiteral("Default"));
    EXPECT_EQ(m()->text(1, BCWindow::kColBounds), QStringLiteral(" 3 4 "));
    EXPECT_EQ(m()->text(2, BCWindow::kColBounds), QStringLiteral(" 1 6 "));
    const auto shown = [this](int r, int c) { return m()->data(m()->index(r, c), Qt::DisplayRole).toString(); };
    EXPECT_EQ(shown(0, BCWindow::kColType), QStringLiteral("Q=const"));
    EXPECT_EQ(shown(1, BCWindow::kColType), QStringLiteral("T=const"));
    EXPECT_EQ(shown(1, BCWindow::kColTemp), QStringLiteral("20"));
    EXPECT_EQ(shown(1, BCWindow::kColR), QStringLiteral("0.13"));
    EXPECT_EQ(shown(1, BCWindow::kColQ), QString());
    EXPECT_FALSE(m()->editable(1, BCWindow::kColQ));
    EXPECT_FALSE(m()->editable(0, BCWindow::kColBounds));
    nodra::testing::SaveScreenshot(window.get(), "input-boundary-conditions.png");
}

// Type 1 takes every segment no other list names: its Bounds cell says "Default" (entry 168,
// in the language in use) and takes no list.
TEST_F(BCWindowTest, DefaultTypeShowsDefaultInItsBoundsCell) {
    window->show();
    const auto shown = [this] { return m()->data(m()->index(0, BCWindow::kColBounds), Qt::DisplayRole).toString(); };
    EXPECT_EQ(shown(), QStringLiteral("Default"));
    EXPECT_EQ(shown().toStdString(), LangMenuText(168));
    EXPECT_FALSE(m()->editable(0, BCWindow::kColBounds));
    EXPECT_EQ(window->table()->openEditor(0, BCWindow::kColBounds), nullptr);
    // A row added by the count field keeps it.
    window->L_NumOfAreasChange(4);
    EXPECT_EQ(shown(), QStringLiteral("Default"));

    SetLangMenuText(168, "Vorgabe");
    window->applyCaptions();
    EXPECT_EQ(shown(), QStringLiteral("Vorgabe"));
    window->hide();
    window->show();
    EXPECT_EQ(shown(), QStringLiteral("Vorgabe"));
    ResetLangMenuText();
    window->applyCaptions();
    EXPECT_EQ(shown(), QStringLiteral("Default"));
    // The segments of type 1 are still those no list names.
    EXPECT_TRUE(window->MyValidate());
    EXPECT_EQ(Types(*P), (std::vector<int>{3, 1, 2, 2, 1, 3}));
}

TEST_F(BCWindowTest, ChangingAKindSwapsItsCellsAndTheSegmentsTakeTheValue) {
    window->show();
    // Row 2 becomes "Q=const": the Temp and R cells go, q shows the value; 8 W/m² is typed.
    ASSERT_TRUE(Choose(window->table(), 1, BCWindow::kColType, 0));
    EXPECT_TRUE(m()->editable(1, BCWindow::kColQ));
    EXPECT_FALSE(m()->editable(1, BCWindow::kColTemp));
    EXPECT_FALSE(m()->editable(1, BCWindow::kColR));
    // Enter on the kind moved to the next cell that exists: the list.
    EXPECT_EQ(window->table()->currentColumn(), BCWindow::kColBounds);
    ASSERT_TRUE(TypeInto(window->table(), 1, BCWindow::kColQ, QStringLiteral("8")));
    // Type 3 takes segments 1, 2 and 6; type 2 then 3 and 4.
    ASSERT_TRUE(TypeInto(window->table(), 2, BCWindow::kColBounds, QStringLiteral("1-2 6")));
    // The segments follow at once, so a run started with the window open uses the table.
    EXPECT_EQ(P->bound[2].bctype, 3);
    // Row 3 becomes "T(t)=funct" with function 2.
    ASSERT_TRUE(Choose(window->table(), 2, BCWindow::kColType, 3));
    ASSERT_TRUE(Choose(window->table(), 2, BCWindow::kColFunction, 1));
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(Types(*P), (std::vector<int>{3, 3, 2, 2, 1, 3}));
    EXPECT_EQ(P->BCTypes[2].letter, 'A');
    EXPECT_EQ(P->BCTypes[2].value, 8);
    EXPECT_EQ(P->bound[3].q, 8);
    EXPECT_EQ(P->bound[4].q, 8);
    EXPECT_EQ(P->BCTypes[3].letter, 'D');
    EXPECT_EQ(P->BCTypes[3].funcno, 2);
    EXPECT_EQ(P->BCTypes[3].isconst, 0);
}

TEST_F(BCWindowTest, RefusedEntries) {
    struct Case {
        const char* what;
        int row, column;
        std::string keys;
        std::string message;
    };
    const Case cases[] = {
        {"list", 2, BCWindow::kColBounds, "1 6-", "The list of boundaries of type 3 is not valid: \"1 6-\""},
        {"list word", 1, BCWindow::kColBounds, "3 four", "The list of boundaries of type 2 is not valid: \"3 four\""},
        {"negative R", 1, BCWindow::kColR, "-0.5", "R [m²·K/W] in row 2: the value must be between 0 and 3.4e+38."},
        {"R", 1, BCWindow::kColR, ".", "R [m²·K/W] in row 2: the value must be between 0 and 3.4e+38."},
        {"R in words", 1, BCWindow::kColR, "zero", "R [m²·K/W] in row 2: the value must be between 0 and 3.4e+38."},
        // Kept as a single: a larger R would be stored as infinity, which no file reads back.
        {"R beyond a single", 1, BCWindow::kColR, "1e300", "R [m²·K/W] in row 2: the value must be between 0 and 3.4e+38."},
        {"list too long", 1, BCWindow::kColBounds, std::string(251, '1'), "Bounds in row 2: at most 250 characters."},
        // Six digits before the point, as a data file carries them too; the bounds in full.
        {"q beyond the field", 0, BCWindow::kColQ, "1e39",
         "q [W/m²] in row 1: the value must be between -999999.99999 and 999999.99999."},
        {"q just beyond the field", 0, BCWindow::kColQ, "-1000000",
         "q [W/m²] in row 1: the value must be between -999999.99999 and 999999.99999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window = std::make_unique<BCWindow>(*P);
        window->show();
        h.infos.clear();
        const std::vector<int> before = Types(*P);
        ASSERT_TRUE(TypeInto(window->table(), c.row, c.column, QString::fromStdString(c.keys)));
        window->close();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(h.infos, std::vector<std::string>{c.message});
        EXPECT_EQ(Types(*P), before);
        // The entry stays as typed.
        EXPECT_EQ(window->table()->model()->text(c.row, c.column), QString::fromStdString(c.keys));
        EXPECT_EQ(window->table()->currentRow(), c.row);
        EXPECT_EQ(window->table()->currentColumn(), c.column);
        window->hide();
    }
}

TEST_F(BCWindowTest, NumberOfTypesUpToTwenty) {
    window->show();
    QSpinBox* count = window->countField();
    count->setFocus();
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("21"));
    QTest::keyClick(count, Qt::Key_Return);
    EXPECT_EQ(h.infos, std::vector<std::string>{"Max number of types is 20"});
    EXPECT_EQ(P->NumBCTypes, 3);
    EXPECT_EQ(m()->rowCount(), 3);
    EXPECT_EQ(count->value(), 3);
    // The arrow adds a row.
    count->stepUp();
    EXPECT_EQ(P->NumBCTypes, 4);
    EXPECT_EQ(m()->rowCount(), 4);
    EXPECT_EQ(m()->text(3, BCWindow::kColBounds), QStringLiteral(" "));
}

TEST_F(BCWindowTest, ExcludeListAndSlopedOption) {
    window->show();
    window->CBImproveAppSloped->click();
    EXPECT_FALSE(P->Opt.CBImproveAppSloped);
    ExcludeListDialog* d = window->exclude();
    QTimer::singleShot(0, d, [d] {
        QTest::keyClicks(d->L_Boundstring, QStringLiteral("1-3"));
        EXPECT_EQ(d->Num->text(), QStringLiteral("(3 OK)"));
        QTest::keyClicks(d->L_Boundstring, QStringLiteral("-"));
        EXPECT_EQ(d->Num->text(), QStringLiteral("(0 OK)"));
        QTest::keyClick(d->L_Boundstring, Qt::Key_Backspace);
        // Wide enough for its title, "Correction excluded for boundaries:", in the title
        // bar's bold font beside the icon and three buttons (the title was cut mid-word).
        QFont bold = d->font();
        bold.setBold(true);
        EXPECT_GE(d->width(), QFontMetrics(bold).horizontalAdvance(d->windowTitle()) + 4 * 20);
        d->accept();
    });
    window->BCCorrbtn->click();
    EXPECT_EQ(P->SlopeExcludeList, "1-3");
}

TEST_F(BCWindowTest, LockedWindowClosesWithoutApplying) {
    window->show();
    window->setLocked(true);
    EXPECT_EQ(window->table()->openEditor(1, BCWindow::kColTemp), nullptr);
    EXPECT_FALSE(window->countField()->isEnabled());
    P->Solving = true;
    P->BCTypes[3].bounds = "1 x";
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(h.infos.empty());
    EXPECT_EQ(announced, 0);
}

}  // namespace
