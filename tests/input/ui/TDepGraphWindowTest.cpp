// "Edit chart" in the chart of the temperature-dependent materials: opened from the Options
// menu, a title, a fixed range and a hidden curve hold while another material or another
// kind of curve is drawn, and the automatic ranges follow the new data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <functional>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/TDep.h"
#include "input/ui/ChartEditDialog.h"
#include "input/ui/TDepGraphWindow.h"
#include "tests/fixtures/ChartEditing.h"
#include "tests/fixtures/QtTestApplication.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

QValueAxis* Axis(QChart* chart, Qt::Alignment where) {
    for (QAbstractAxis* a : chart->axes())
        if (a->alignment() == where) return qobject_cast<QValueAxis*>(a);
    ADD_FAILURE() << "no axis";
    return nullptr;
}

}  // namespace

// Steel drawn from −100 to 1000 °C, a freezing soil over its graph range −10 … 10 °C. The
// automatic temperature axis shows the data and 3 % of their span either side: −133 … 1033
// for steel, −10.6 … 10.6 for the soil.
TEST(TDepGraphWindow, EditChartChoicesHoldForAnotherMaterialAndCurve) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    P.NumTDepMats = 2;
    P.TDepMats[1].name = "TDEP_STEEL";
    P.TDepMats[1].kind = kTDepSteel;
    P.TDepMats[2].name = "SOIL";
    P.TDepMats[2].kind = kTDepFreezing;
    P.TDepMats[2].tgmin = -10;
    P.TDepMats[2].tgmax = 10;

    TDepGraphWindow g(P);
    g.show();
    QChart* chart = g.chartView()->chart();
    QValueAxis* bottom = Axis(chart, Qt::AlignBottom);
    QValueAxis* left = Axis(chart, Qt::AlignLeft);
    ASSERT_TRUE(bottom && left);
    EXPECT_EQ(chart->title(), QStringLiteral("TDEP_STEEL   Type: Steel"));
    EXPECT_NEAR(bottom->min(), -133.0, 1e-9);
    EXPECT_NEAR(bottom->max(), 1033.0, 1e-9);
    EXPECT_TRUE(g.series(2)->isVisible());

    // A title, a fixed capacity range 0 … 5 MJ/(m³·K), E(T) hidden.
    EditChartFromMenu(g, [&](ChartEditDialog* d) {
        EXPECT_EQ(Child<QPlainTextEdit>(d, "ChartTitle")->toPlainText(), QStringLiteral("TDEP_STEEL   Type: Steel"));
        EXPECT_EQ(Child<QLineEdit>(d, "AxisTitle0")->text(), QStringLiteral("Temperature   [°C]"));
        EXPECT_EQ(Child<QCheckBox>(d, "SeriesShown0")->text(), QStringLiteral("C(T)"));
        EXPECT_EQ(Child<QCheckBox>(d, "SeriesShown1")->text(), QStringLiteral("E(T)"));
        auto* title = Child<QPlainTextEdit>(d, "ChartTitle");
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Heat capacities"));
        Toggle(Child<QCheckBox>(d, "AxisAutomatic1"));
        Type(Child<QLineEdit>(d, "AxisMin1"), QStringLiteral("0"));
        Type(Child<QLineEdit>(d, "AxisMax1"), QStringLiteral("5"));
        Toggle(Child<QCheckBox>(d, "SeriesShown1"));
        Click(d, QDialogButtonBox::Ok);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(chart->title(), QStringLiteral("Heat capacities"));
    EXPECT_FALSE(g.series(2)->isVisible());
    EXPECT_TRUE(g.series(1)->isVisible());
    EXPECT_DOUBLE_EQ(left->min(), 0.0);
    EXPECT_DOUBLE_EQ(left->max(), 5.0);

    // The soil chosen in the list as a person does: the choices hold, the temperature axis
    // follows the soil's range.
    QComboBox* list = g.materials();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentText(), QStringLiteral("SOIL"));
    ASSERT_EQ(g.series(1)->points().size(), 401);
    EXPECT_DOUBLE_EQ(g.series(1)->points().front().x(), -10.0);
    EXPECT_EQ(chart->title(), QStringLiteral("Heat capacities"));
    EXPECT_FALSE(g.series(2)->isVisible());
    EXPECT_TRUE(g.series(1)->isVisible());
    EXPECT_DOUBLE_EQ(left->min(), 0.0);
    EXPECT_DOUBLE_EQ(left->max(), 5.0);
    EXPECT_NEAR(bottom->min(), -10.6, 1e-9);
    EXPECT_NEAR(bottom->max(), 10.6, 1e-9);

    // λ(T) is another curve: shown, though E(T) was hidden. Back at C(T), E(T) is still hidden.
    QTest::mouseClick(qobject_cast<QRadioButton*>(g.curveKind()->button(2)), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(g.series(1)->name(), QStringLiteral("Lambda(T)"));
    EXPECT_TRUE(g.series(1)->isVisible());
    EXPECT_EQ(chart->title(), QStringLiteral("Heat capacities"));
    QTest::mouseClick(qobject_cast<QRadioButton*>(g.curveKind()->button(0)), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(g.series(1)->name(), QStringLiteral("C(T)"));
    EXPECT_FALSE(g.series(2)->isVisible());

    // The dialog opened again shows the choices; "Restore Defaults" gives the chart its own.
    EditChartFromMenu(g, [&](ChartEditDialog* d) {
        EXPECT_EQ(Child<QPlainTextEdit>(d, "ChartTitle")->toPlainText(), QStringLiteral("Heat capacities"));
        EXPECT_FALSE(Child<QCheckBox>(d, "SeriesShown1")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(d, "AxisAutomatic1")->isChecked());
        EXPECT_DOUBLE_EQ(Child<QLineEdit>(d, "AxisMax1")->text().toDouble(), 5.0);
        Click(d, QDialogButtonBox::RestoreDefaults);
        Click(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(chart->title(), QStringLiteral("SOIL   Type:1"));
    EXPECT_TRUE(g.series(2)->isVisible());
    EXPECT_TRUE(h.infos.empty());
}

// A chart title is HTML; a material name from the list file is shown in it as written, so a
// name with tags neither draws in bold nor loads the picture it names.
TEST(TDepGraphWindow, AMaterialNameWithTagsIsTitledAsWritten) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    P.NumTDepMats = 1;
    P.TDepMats[1].name = "TDEP_<img src=/x.png><b>&";
    P.TDepMats[1].kind = kTDepSteel;
    TDepGraphWindow g(P);
    g.show();
    EXPECT_EQ(g.chartView()->chart()->title(), QStringLiteral("TDEP_&lt;img src=/x.png&gt;&lt;b&gt;&amp;   Type: Steel"));
}
