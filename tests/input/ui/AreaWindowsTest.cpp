#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "input/DatFile.h"
#include "input/MaterialPickList.h"
#include "input/ui/InitTempWindow.h"
#include "input/ui/ModAreaWindow.h"
#include "input/ui/ModTypeWindow.h"
#include "input/ui/RadiationDialog.h"
#include "input/ui/ResWindow.h"
#include "input/ui/ResetDialog.h"
#include "input/ui/ThermWindow.h"
#include "input/ui/ValueField.h"
#include "input/ui/ValuesDialog.h"
#include "input/ui/TransientOptionsWindow.h"
#include "input/ModificationInput.h"
#include "tests/fixtures/QtTestApplication.h"
#include "tests/fixtures/Screenshot.h"
#include "tests/input/ui/TableDriver.h"

using namespace nodra;
using nodra::testing::Choose;
using nodra::testing::TypeInto;

namespace {

const std::string kPickList = std::string(NODRA_TEST_DATA_DIR) + "/picklist/Mtrl50.txt";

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

class AreaWindowsTest : public ::testing::Test {
protected:
    AreaWindowsTest() : scope(h) {
        EXPECT_TRUE(ReadDatFile(*P, std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT"));
        h.infos.clear();
        token = AddModelListener([this](Problem&, ModelEvent e) {
            if (e == ModelEvent::Changed) ++announced;
        });
    }
    ~AreaWindowsTest() override { RemoveModelListener(token); }

    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope;
    int token = 0, announced = 0;
};

// wall.DAT: x mesh points 0, 1 (0.2 m of concrete), 2 (0.1 m of mineral wool); one y segment.
TEST_F(AreaWindowsTest, MaterialRectangleWithPickedMaterial) {
    ThermWindow w(*P, kPickList);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Thermal properties (F5)"));
    InputTableModel* m = w.table()->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->text(0, ThermWindow::kColN), QStringLiteral("Default"));
    EXPECT_FALSE(m->exists(0, ThermWindow::kColI1));
    // The rectangle read from the file is found in the list by its name.
    EXPECT_EQ(m->data(m->index(1, ThermWindow::kColName), Qt::DisplayRole).toString(), QStringLiteral("Mineral wool 035 0.03 0.035"));

    SetCount(w.countField(), 3);
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->text(3, ThermWindow::kColN), QStringLiteral("3"));
    // Rectangle 2: the inner 0.1 m of the concrete... as a whole column of cells: (0,0)-(1,1).
    ASSERT_TRUE(TypeInto(w.table(), 2, ThermWindow::kColI1, QStringLiteral("0")));
    ASSERT_TRUE(TypeInto(w.table(), 2, ThermWindow::kColJ1, QStringLiteral("0")));
    ASSERT_TRUE(TypeInto(w.table(), 2, ThermWindow::kColI2, QStringLiteral("1")));
    ASSERT_TRUE(TypeInto(w.table(), 2, ThermWindow::kColJ2, QStringLiteral("1")));
    ASSERT_TRUE(Choose(w.table(), 2, ThermWindow::kColName, 1));  // Wood 0.8 0.14 0.3
    EXPECT_EQ(P->ThermProps[3].name, "Wood 0.8 0.14 0.3");
    EXPECT_FLOAT_EQ(P->ThermProps[3].ly, 0.3f);
    EXPECT_EQ(m->text(2, ThermWindow::kColLy), QStringLiteral("0.3"));
    // λx typed with "Set Ly to Lx": λy follows; unchecked it stays.
    ASSERT_TRUE(TypeInto(w.table(), 2, ThermWindow::kColLx, QStringLiteral("1.5")));
    EXPECT_FLOAT_EQ(P->ThermProps[3].ly, 1.5f);
    w.setlxly->setChecked(false);
    ASSERT_TRUE(TypeInto(w.table(), 2, ThermWindow::kColLx, QStringLiteral("0.5")));
    EXPECT_FLOAT_EQ(P->ThermProps[3].lx, 0.5f);
    EXPECT_FLOAT_EQ(P->ThermProps[3].ly, 1.5f);
    // Rectangle 3 stays an empty rectangle at (0,0)-(0,0).
    nodra::testing::SaveScreenshot(&w, "input-material-rectangles.png");

    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(P->NumThermRects, 3);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(P->ThermRects[k].propno, k + 1);
    EXPECT_EQ(announced, 1);
    // The cells of the concrete now have rectangle 2's conductivities.
    EXPECT_FLOAT_EQ(P->CellLambdaX(5, 5), 0.5f);
    EXPECT_EQ(P->CellBoxNo(5, 5), 3);
    EXPECT_EQ(P->CellBoxNo(25, 5), 2);
}

TEST_F(AreaWindowsTest, MaterialRectangleRefusals) {
    ThermWindow w(*P, kPickList);
    w.show();
    SetCount(w.countField(), 20001);
    EXPECT_EQ(h.infos, std::vector<std::string>{"Max number of areas is 20000"});
    EXPECT_EQ(P->NumThermRects, 1);
    EXPECT_EQ(w.table()->model()->rowCount(), 2);
    // The largest table the window takes; the window stops growing at 400 pixels.
    QElapsedTimer clock;
    clock.start();
    SetCount(w.countField(), 20000);
    std::cout << "20001 rows filled in " << clock.elapsed() << " ms\n";
    EXPECT_EQ(w.table()->model()->rowCount(), 20001);
    EXPECT_EQ(w.height(), 400);
    SetCount(w.countField(), 1);
    h.infos.clear();
    // A rectangle left outside a mesh that became smaller keeps the window open.
    w.hide();
    P->ThermRects[1].i2 = 3;
    w.show();
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(h.infos, std::vector<std::string>{"Area 1 is unvalid. Give new coordinates (I from 0 to 2, J from 0 to 1)."});
    ASSERT_TRUE(TypeInto(w.table(), 1, ThermWindow::kColI2, QStringLiteral("2")));
    // A capacity typed below 1e-6 is named with the range offered.
    h.infos.clear();
    ASSERT_TRUE(TypeInto(w.table(), 1, ThermWindow::kColC, QStringLiteral("0")));
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(h.infos,
              std::vector<std::string>{"Volumetric heat capacity [MJ/(m³·K)] in row 2: the value must be between 1e-06 and 3.4e+38."});
    ASSERT_TRUE(TypeInto(w.table(), 1, ThermWindow::kColC, QStringLiteral("0.03")));
    w.close();
    EXPECT_FALSE(w.isVisible());
}

// What a λ cell cannot hold stays in it as typed and is shown refused: no sign or letter is
// dropped on the way, the rectangle keeps its conductivities, λy does not follow, and the
// window stays open naming the cell until a value it can hold is typed.
TEST_F(AreaWindowsTest, RefusedEntryStaysAsTypedAndMarked) {
    const std::string message = "Thermal conductivity x [W/(m·K)] in row 2: the value must be between 1e-06 and 3.4e+38.";
    for (const char* typed : {"-0.5", "abc", "0.5x", "1e999", ""}) {
        SCOPED_TRACE(typed);
        ThermWindow w(*P, kPickList);
        w.show();
        InputTableModel* m = w.table()->model();
        const float lx = P->ThermProps[2].lx, ly = P->ThermProps[2].ly;
        h.infos.clear();
        h.statuses.clear();
        ASSERT_TRUE(TypeInto(w.table(), 1, ThermWindow::kColLx, QString::fromLatin1(typed)));
        EXPECT_EQ(m->text(1, ThermWindow::kColLx), QString::fromLatin1(typed));
        EXPECT_EQ(m->data(m->index(1, ThermWindow::kColLx), Qt::ToolTipRole).toString().toStdString(), message);
        EXPECT_TRUE(m->data(m->index(1, ThermWindow::kColLx), Qt::BackgroundRole).isValid());
        EXPECT_EQ(h.statuses, std::vector<std::string>{message});
        EXPECT_EQ(P->ThermProps[2].lx, lx);
        EXPECT_EQ(P->ThermProps[2].ly, ly);
        w.close();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(h.infos, std::vector<std::string>{message});
        ASSERT_TRUE(TypeInto(w.table(), 1, ThermWindow::kColLx, QStringLiteral("0.5")));
        EXPECT_FALSE(m->data(m->index(1, ThermWindow::kColLx), Qt::ToolTipRole).isValid());
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_FLOAT_EQ(P->ThermProps[2].lx, 0.5f);
    }
}

// The status line tells why an entry is refused only while one is: correcting it names the
// next cell still refused, and clears the line when none is left.
TEST_F(AreaWindowsTest, StatusLineFollowsTheRefusedEntries) {
    const std::string lx = "Thermal conductivity x [W/(m·K)] in row 2: the value must be between 1e-06 and 3.4e+38.";
    const std::string c = "Volumetric heat capacity [MJ/(m³·K)] in row 2: the value must be between 1e-06 and 3.4e+38.";
    ThermWindow w(*P, kPickList);
    w.show();
    h.statuses.clear();
    ASSERT_TRUE(TypeInto(w.table(), 1, ThermWindow::kColLx, QStringLiteral("0")));
    ASSERT_TRUE(TypeInto(w.table(), 1, ThermWindow::kColC, QStringLiteral("-1")));
    EXPECT_EQ(h.statuses, (std::vector<std::string>{lx, c}));
    ASSERT_TRUE(TypeInto(w.table(), 1, ThermWindow::kColC, QStringLiteral("0.03")));
    EXPECT_EQ(h.statuses.back(), lx);
    ASSERT_TRUE(TypeInto(w.table(), 1, ThermWindow::kColLx, QStringLiteral("0.04")));
    EXPECT_EQ(h.statuses.back(), "");
    // Good entries after that leave the line alone.
    const std::size_t posted = h.statuses.size();
    ASSERT_TRUE(TypeInto(w.table(), 1, ThermWindow::kColC, QStringLiteral("0.04")));
    EXPECT_EQ(h.statuses.size(), posted);
    w.close();
    EXPECT_FALSE(w.isVisible());
}

// The material drop-down of a long pick list opens with 15 entries in sight and scrolls to
// the others.
TEST_F(AreaWindowsTest, MaterialDropDownShowsFifteenEntries) {
    ThermWindow w(*P, std::string(NODRA_EXAMPLES_DIR) + "/../Mtrl50.txt");
    w.show();
    auto* box = qobject_cast<QComboBox*>(w.table()->openEditor(1, ThermWindow::kColName));
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->count(), 30);
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    const int rowHeight = list->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    const int shown = list->viewport()->height() / rowHeight;
    EXPECT_GE(shown, 14);
    EXPECT_LE(shown, 15);
    box->hidePopup();
}

// Windows whose fields are narrower than their titles: each is wide enough for the whole
// title in the title bar's bold font beside the icon and three buttons (the title bar cut
// "Options for transient calculation" mid-word).
TEST_F(AreaWindowsTest, SmallWindowsShowTheirWholeTitles) {
    const auto titleNeeds = [](const QWidget* w) {
        QFont bold = w->font();
        bold.setBold(true);
        return QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + 4 * 20;
    };
    TransientOptionsWindow transient(*P);
    transient.show();
    EXPECT_GE(transient.width(), titleNeeds(&transient));
    ValuesDialog values;
    for (int k = 0; k < kMaxModTypes; ++k) {
        const ModKindInfo& kind = ModKindOf(k);
        if (kind.dialog != ModDialog::OneValue && kind.dialog != ModDialog::ThreeValues) continue;
        SCOPED_TRACE(kind.letter);
        ModTypeRec t;
        std::vector<float*> fields;
        for (int n = 0; n < (kind.dialog == ModDialog::OneValue ? 1 : 3); ++n) fields.push_back(ModValueField(t, k, n));
        WhenModal([&values, &titleNeeds] {
            EXPECT_GE(values.width(), titleNeeds(&values)) << values.windowTitle().toStdString();
            values.reject();
        });
        values.edit(kind, fields);
    }
}

TEST_F(AreaWindowsTest, InitialTemperaturesReachTheFieldOnlyAfterYes) {
    InitTempWindow w(*P);
    int resets = 0;
    w.resetTemperatures = [&resets] { ++resets; };
    w.show();
    ASSERT_TRUE(TypeInto(w.table(), 0, InitTempWindow::kColT, QStringLiteral("12.5")));
    EXPECT_EQ(P->DefaultInitTemp, 12.5f);
    w.close();
    EXPECT_EQ(resets, 0);
    w.show();
    h.answers = {Answer::No, Answer::Yes};
    w.updateButton()->click();
    EXPECT_EQ(resets, 0);
    w.updateButton()->click();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(h.questions.back(), "This will initialize the temperature field. Do you want to continue?");
    SetCount(w.countField(), 11);
    EXPECT_EQ(h.infos, std::vector<std::string>{"Max number of areas is 10"});
    SetCount(w.countField(), 1);
    EXPECT_EQ(w.table()->model()->rowCount(), 2);
    ASSERT_TRUE(TypeInto(w.table(), 1, InitTempWindow::kColI2, QStringLiteral("2")));
    ASSERT_TRUE(TypeInto(w.table(), 1, InitTempWindow::kColT, QStringLiteral("-3")));
    EXPECT_EQ(P->InitAreas[1].i2, 2);
    EXPECT_EQ(P->InitAreas[1].t, -3.0f);
    // 3 is beyond the two x segments: the cell shows it refused, the area keeps 0.
    ASSERT_TRUE(TypeInto(w.table(), 1, InitTempWindow::kColI1, QStringLiteral("3")));
    EXPECT_EQ(P->InitAreas[1].i1, 0);
}

TEST_F(AreaWindowsTest, ResetDialogOffersTheEnthalpyOnlyWithTemperatureDependency) {
    ResetDialog d(*P);
    struct Case {
        bool tdep;
        bool enthalpyBox;
        bool ok;
        ResetChoices expected;
    };
    const Case cases[] = {
        // calc, temps, enthalpy, enthalpy offered, cancelled
        {false, true, true, {true, true, false, false, false}},
        {true, true, true, {true, true, true, true, false}},
        {true, false, true, {true, true, false, true, false}},
        {true, true, false, {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        P->Opt.CBTempDep = c.tdep;
        d.ResetEntalpiOpt->setChecked(c.enthalpyBox);
        WhenModal([&d, &c] {
            EXPECT_EQ(d.ResetEntalpiOpt->isVisible(), c.tdep);
            if (c.ok)
                d.accept();
            else
                d.reject();
        });
        const ResetChoices r = d.MyShow();
        EXPECT_EQ(r.cancelled, c.expected.cancelled);
        EXPECT_EQ(r.calc, c.expected.calc);
        EXPECT_EQ(r.temps, c.expected.temps);
        EXPECT_EQ(r.enthalpy, c.expected.enthalpy);
        EXPECT_EQ(r.enthalpyShown, c.expected.enthalpyShown);
    }
    // The boxes keep their state.
    d.ResetCalc->setChecked(false);
    WhenModal([&d] { d.accept(); });
    EXPECT_FALSE(d.MyShow().calc);
    EXPECT_FALSE(d.ResetCalc->isChecked());
}

TEST_F(AreaWindowsTest, ModificationTypesKindsDataAndCount) {
    ModTypeWindow w(*P);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Types of internal modifications"));
    InputTableModel* m = w.table()->model();
    EXPECT_EQ(m->text(0, ModTypeWindow::kColData), QStringLiteral("..."));
    EXPECT_FALSE(m->exists(0, ModTypeWindow::kColFunction));
    SetCount(w.countField(), 3);
    ASSERT_EQ(m->rowCount(), 3);
    // Row 2: D, by a function: the data cell empties and the function is offered.
    ASSERT_TRUE(Choose(w.table(), 1, ModTypeWindow::kColType, 3));
    EXPECT_EQ(m->text(1, ModTypeWindow::kColData), QString());
    EXPECT_TRUE(m->exists(1, ModTypeWindow::kColFunction));
    ASSERT_TRUE(Choose(w.table(), 1, ModTypeWindow::kColFunction, 2));

    // Row 1: entering the data cell opens the one-value dialog of A.
    WhenModal([&w] {
        ValuesDialog* d = w.valuesDialog();
        ASSERT_TRUE(d->isVisible());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Constant heat source"));
        d->fields()[0]->setText(QStringLiteral("25"));
        d->accept();
    });
    w.table()->setCurrentCell(0, ModTypeWindow::kColData);
    QTest::qWait(50);
    EXPECT_EQ(P->ModTypes[1].v[1], 25.0f);
    EXPECT_EQ(w.table()->currentColumn(), ModTypeWindow::kColType);

    // Row 3: F with three values; a heat capacity below its range keeps the dialog open.
    ASSERT_TRUE(Choose(w.table(), 2, ModTypeWindow::kColType, 5));
    WhenModal([this, &w] {
        ValuesDialog* d = w.valuesDialog();
        EXPECT_EQ(d->fields().size(), 3u);
        d->fields()[1]->setText(QStringLiteral("0"));
        d->accept();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(h.infos.back(), "Fluid heat capacity: the value must be between 1e-05 and 1e+20.");
        d->fields()[1]->setText(QStringLiteral("4.2"));
        d->accept();
    });
    w.openData(2);
    EXPECT_EQ(P->ModTypes[3].v[2], 4.2f);
    nodra::testing::SaveScreenshot(&w, "input-modification-types.png");

    w.close();
    EXPECT_EQ(P->NumModTypes, 3);
    EXPECT_EQ(P->ModTypes[2].letter, 'D');
    EXPECT_EQ(P->ModTypes[2].funcno, 3);
    EXPECT_EQ(P->ModTypes[2].isconst, 0);
    EXPECT_EQ(P->ModTypes[3].letter, 'F');
    EXPECT_EQ(announced, 1);

    // With an area of type 3 the count cannot go below 3.
    P->NumModAreas = 1;
    P->ModAreas[1].modtype = 3;
    w.show();
    SetCount(w.countField(), 2);
    EXPECT_EQ(w.countField()->value(), 3);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Type #3 is currently in use"));
    h.infos.clear();
    SetCount(w.countField(), 12);
    EXPECT_EQ(h.infos, std::vector<std::string>{"Max number of types is 11"});
    EXPECT_EQ(w.countField()->value(), 3);
}

TEST_F(AreaWindowsTest, RadiationDialogRangesAndVentilation) {
    ModTypeWindow w(*P);
    w.show();
    ASSERT_TRUE(Choose(w.table(), 0, ModTypeWindow::kColType, 6));
    RadiationDialog* d = w.radiationDialog();
    WhenModal([this, d] {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Hole with air - radiation and ventilation"));
        d->vent[2]->click();
        EXPECT_TRUE(d->x->isEnabled());
        EXPECT_TRUE(d->y->isEnabled());
        EXPECT_FALSE(d->Num3->isEnabled());
        EXPECT_FALSE(d->TvFuncBox->isEnabled());
        d->eps[0]->setText(QStringLiteral("0"));
        d->accept();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(h.infos.back(), "Emissivity at lower side: the value must be between 0.01 and 0.999.");
        d->eps[0]->setText(QStringLiteral("0.5"));
        d->vent[1]->click();
        d->TvFuncBox->setCurrentIndex(1);
        d->Num13->setText(QStringLiteral("3"));
        nodra::testing::SaveScreenshot(d, "input-radiation-dialog.png");
        d->accept();
    });
    P->RadAreasDirty = false;
    w.openData(0);
    EXPECT_EQ(P->ModTypes[1].eps[1], 0.5f);
    EXPECT_EQ(P->ModTypes[1].vkind, 1);
    EXPECT_EQ(P->ModTypes[1].funcindex, 1);
    EXPECT_EQ(P->RadApproxOrder, 3);
    EXPECT_TRUE(P->RadAreasDirty);
    w.close();
    // A ventilation temperature by a function makes G a function type.
    EXPECT_EQ(P->ModTypes[1].letter, 'G');
    EXPECT_EQ(P->ModTypes[1].isconst, 0);
    EXPECT_EQ(P->ModTypes[1].funcno, 2);
}

TEST_F(AreaWindowsTest, ModificationAreasStayInsideTheMesh) {
    // Three x and three y segments, so that an area can lie inside.
    P->NumMeshPointsX = 3;
    P->SegLenX[3] = 0.1;
    P->SegCellsX[3] = 10;
    P->NumMeshPointsY = 3;
    for (int k = 1; k <= 3; ++k) P->SegLenY[k] = 1.0 / 3, P->SegCellsY[k] = 5;
    P->BoundPtI[1] = P->BoundPtI[2] = 3;
    P->BoundPtJ[2] = P->BoundPtJ[3] = 3;
    ModAreaWindow w(*P);
    w.show();
    SetCount(w.countField(), 1);
    InputTableModel* m = w.table()->model();
    double lo = 0, hi = 0;
    m->range(0, ModAreaWindow::kColI2, lo, hi);
    EXPECT_EQ(hi, 2);
    // 3 is refused (the cell keeps it, marked); 2 is taken.
    ASSERT_TRUE(TypeInto(w.table(), 0, ModAreaWindow::kColI2, QStringLiteral("3")));
    EXPECT_EQ(P->ModAreas[1].i2, 0);
    ASSERT_TRUE(TypeInto(w.table(), 0, ModAreaWindow::kColI2, QStringLiteral("2")));
    ASSERT_TRUE(TypeInto(w.table(), 0, ModAreaWindow::kColJ2, QStringLiteral("2")));
    // i1 = 0 touches the boundary: refused, the window stays open.
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(h.infos.back(), "Areas for internal modifications are not OK. Area 1 is unvalid. Give new coordinates.");
    ASSERT_TRUE(TypeInto(w.table(), 0, ModAreaWindow::kColI1, QStringLiteral("1")));
    ASSERT_TRUE(TypeInto(w.table(), 0, ModAreaWindow::kColJ1, QStringLiteral("1")));
    nodra::testing::SaveScreenshot(&w, "input-modification-areas.png");
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(P->ModAreas[1].modtype, 1);
    EXPECT_GE(announced, 1);
}

TEST_F(AreaWindowsTest, ResistanceLinesAlongMeshLines) {
    ResWindow w(*P);
    w.show();
    EXPECT_EQ(w.table()->model()->rowCount(), 1);
    EXPECT_FALSE(w.table()->model()->editable(0, ResWindow::kColI1));
    SetCount(w.countField(), 101);
    EXPECT_EQ(h.infos, std::vector<std::string>{"Max number of areas is 100"});
    SetCount(w.countField(), 1);
    double lo = 0, hi = 0;
    w.table()->model()->range(0, ResWindow::kColI2, lo, hi);
    EXPECT_EQ(hi, 2);  // up to the last mesh point
    // (1,0)-(1,1): the line between the concrete and the wool, 0.5 m²·K/W.
    ASSERT_TRUE(TypeInto(w.table(), 0, ResWindow::kColI1, QStringLiteral("1")));
    ASSERT_TRUE(TypeInto(w.table(), 0, ResWindow::kColI2, QStringLiteral("1")));
    ASSERT_TRUE(TypeInto(w.table(), 0, ResWindow::kColJ2, QStringLiteral("1")));
    ASSERT_TRUE(TypeInto(w.table(), 0, ResWindow::kColR, QStringLiteral("0.5")));
    // A diagonal line is refused.
    ASSERT_TRUE(TypeInto(w.table(), 0, ResWindow::kColI2, QStringLiteral("2")));
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(h.infos.back(), "Line 1 is unvalid. The line must be vertical or horizontal.");
    ASSERT_TRUE(TypeInto(w.table(), 0, ResWindow::kColI2, QStringLiteral("1")));
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(P->NumResLines, 1);
    EXPECT_EQ(P->ResLines[1].r, 0.5f);
    EXPECT_EQ(announced, 1);
}

}  // namespace
