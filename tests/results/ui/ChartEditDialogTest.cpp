// "Edit chart" in the curve window and the recorder chart: the dialog opened from the Options
// menu changes the title, an axis range and the series' look, and a later refresh of the data
// keeps those choices while automatic ranges follow the new data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <functional>
#include <memory>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "fixtures/ChartEditing.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/Screenshot.h"
#include "fixtures/SolverFixtures.h"
#include "input/ui/ChartEditDialog.h"
#include "results/Recorder.h"
#include "results/ui/CurveWindow.h"
#include "results/ui/RecorderChartWindow.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

QValueAxis* Axis(QChart* chart, Qt::Orientation o) {
    const QList<QAbstractAxis*> axes = chart->axes(o);
    EXPECT_EQ(axes.size(), 1);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

double FieldValue(ChartEditDialog* d, const char* name) {
    return Child<QLineEdit>(d, QString::fromLatin1(name))->text().toDouble();
}

// A solved wall of three layers (0.1 m each of λ = 1, 2 and 1 W/(m·K), 0.3 m high): 20 °C
// behind 0.13 m²·K/W on the left, 0 °C behind 0.04 m²·K/W on the right.
std::unique_ptr<Problem> SolvedWall() {
    auto P = MakeWall({{0.1, 1.0f, 1.0f, 10}, {0.1, 2.0f, 1.0f, 10}, {0.1, 1.0f, 1.0f, 10}}, 0.3, 30, 20.0, 0.13f,
                      0.0, 0.04f);
    P->TransientRun = false;
    P->FlowErrLimit = 1e-7f;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    P->TimeStep = P->StableTimeStep;
    EXPECT_EQ(RunCalculation(*P, nullptr, false).end, RunEnd::Finished);
    return P;
}

// The wall's temperature at x (m from the left face), worked out by hand from the series
// resistances: q = 20 K / (0.13 + 0.1/1 + 0.1/2 + 0.1/1 + 0.04) m²·K/W.
double WallT(double x) {
    const double q = 20.0 / 0.42;
    double r = 0.13;
    const double d[] = {0.1, 0.1, 0.1}, lambda[] = {1, 2, 1};
    for (int k = 0; k < 3 && x > 0; ++k) {
        r += std::min(x, d[k]) / lambda[k];
        x -= d[k];
    }
    return 20.0 - q * r;
}

// The recording of two columns over two hours: a flow of 10 … 22 W/m and a temperature of
// 20 … 8 °C, every 10 minutes.
std::string TwoColumnText() {
    std::string t = "\n% NODRA 9.01, input file:WALL.DAT\n% t               q [W/m]         T [\u00BAC]\n";
    for (int k = 0; k <= 12; ++k)
        t += std::to_string(k * 600) + "            " + std::to_string(10 + k) + "       " + std::to_string(20 - k) + "\n";
    return t;
}

}  // namespace

// The curve along the manual line T0 across the wall at mid-height from x = 0.05 to 0.25 m: a
// title, a fixed temperature range, the line's colour and width are chosen; moving the line's
// end and redrawing keeps them while the distance axis follows the shorter line.
TEST(ChartEditDialog, CurveWindowKeepsTheChoicesOverARefresh) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedWall();
    P->Opt.vx1 = 0.05f;
    P->Opt.vy1 = 0.15f;
    P->Opt.vx2 = 0.25f;
    P->Opt.vy2 = 0.15f;
    CurveWindow w(*P);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    MenuItem(w, "Manual coordinates (Line T0)")->trigger();
    QChart* chart = w.chart();
    QValueAxis* x = Axis(chart, Qt::Horizontal);
    QValueAxis* y = Axis(chart, Qt::Vertical);
    ASSERT_TRUE(x && y);
    const QString programTitle = chart->title();
    EXPECT_TRUE(programTitle.contains(QStringLiteral("TEMPERATURE ALONG LINE T0"))) << programTitle.toStdString();
    EXPECT_NEAR(x->max(), 0.2, 1e-6);

    // The dialog shows the chart as drawn: the automatic temperature range is the wall's
    // temperatures at the line's ends widened by 2 % of their span.
    const double tHigh = WallT(0.05), tLow = WallT(0.25), pad = 0.02 * (tHigh - tLow);
    EditChartFromMenu(w, [&](ChartEditDialog* d) {
        EXPECT_EQ(Child<QPlainTextEdit>(d, QStringLiteral("ChartTitle"))->toPlainText(), w.titleText());
        EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("AxisTitle0"))->text(), QStringLiteral("Distance [m]"));
        EXPECT_TRUE(Child<QCheckBox>(d, QStringLiteral("AxisAutomatic1"))->isChecked());
        EXPECT_FALSE(Child<QLineEdit>(d, QStringLiteral("AxisMin1"))->isEnabled());
        EXPECT_NEAR(FieldValue(d, "AxisMin1"), tLow - pad, 0.02);
        EXPECT_NEAR(FieldValue(d, "AxisMax1"), tHigh + pad, 0.02);

        auto* title = Child<QPlainTextEdit>(d, QStringLiteral("ChartTitle"));
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("My wall"));
        Toggle(Child<QCheckBox>(d, QStringLiteral("AxisAutomatic1")));
        EXPECT_TRUE(Child<QLineEdit>(d, QStringLiteral("AxisMin1"))->isEnabled());
        Type(Child<QLineEdit>(d, QStringLiteral("AxisMin1")), QStringLiteral("0"));
        Type(Child<QLineEdit>(d, QStringLiteral("AxisMax1")), QStringLiteral("25"));
        d->colourChooser = [](QColor& c) {
            c = QColor(0, 128, 0);
            return true;
        };
        QTest::mouseClick(Child<QPushButton>(d, QStringLiteral("SeriesColour0")), Qt::LeftButton);
        auto* width = Child<QSpinBox>(d, QStringLiteral("SeriesWidth0"));
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("4"));
        EXPECT_TRUE(SaveScreenshot(d, "chart-edit-dialog.png"));
        Click(d, QDialogButtonBox::Ok);
        EXPECT_FALSE(d->isVisible());
    });
    const auto expectChoices = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(chart->title(), QStringLiteral("My wall"));
        EXPECT_EQ(y->min(), 0.0);
        EXPECT_EQ(y->max(), 25.0);
        EXPECT_EQ(w.series()->pen().color(), QColor(0, 128, 0));
        EXPECT_EQ(w.series()->pen().width(), 4);
    };
    expectChoices("applied");
    EXPECT_TRUE(SaveScreenshot(&w, "curve-window-edited.png"));

    // The line's far end moved to x = 0.15 m and redrawn: the choices stand, the automatic
    // distance axis now ends at 0.1 m, and the curve ends at the wall's temperature there.
    Type(Child<QLineEdit>(&w, QStringLiteral("vx2")), QStringLiteral("0.15"));
    QTest::mouseClick(Child<QToolButton>(&w, QStringLiteral("SpeedButton1")), Qt::LeftButton);
    expectChoices("redrawn");
    EXPECT_NEAR(x->max(), 0.1, 1e-6);
    ASSERT_FALSE(w.series()->points().isEmpty());
    EXPECT_NEAR(w.series()->points().last().y(), WallT(0.15), 0.02);
    // The left title was left as the program made it: it follows the shown quantity.
    w.setMode(CurveMode::q);
    expectChoices("heat flow");
    EXPECT_EQ(y->titleText(), QStringLiteral("q [W/m\u00B2]"));

    // "Apply" hides the curve at once; cancelling afterwards keeps what was applied.
    EditChartFromMenu(w, [&](ChartEditDialog* d) {
        Toggle(Child<QCheckBox>(d, QStringLiteral("SeriesShown0")));
        Click(d, QDialogButtonBox::Apply);
        EXPECT_FALSE(w.series()->isVisible());
        Click(d, QDialogButtonBox::Cancel);
    });
    w.setMode(CurveMode::T);
    EXPECT_FALSE(w.series()->isVisible());
    expectChoices("hidden");

    // A fixed range whose maximum is not above its minimum is refused with a reason and the
    // dialog stays open; the chart keeps its range.
    EditChartFromMenu(w, [&](ChartEditDialog* d) {
        Type(Child<QLineEdit>(d, QStringLiteral("AxisMin1")), QStringLiteral("30"));
        Click(d, QDialogButtonBox::Ok);
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(h.infos.size(), 1u);
        EXPECT_EQ(h.infos[0], "Left axis: the maximum must be a number greater than the minimum.");
    });
    expectChoices("refused");

    // "Restore Defaults": the program's title, range, colour and width, and the curve shown.
    EditChartFromMenu(w, [&](ChartEditDialog* d) { Click(d, QDialogButtonBox::RestoreDefaults); });
    EXPECT_TRUE(chart->title().contains(QStringLiteral("TEMPERATURE ALONG LINE T0")));
    EXPECT_TRUE(w.series()->isVisible());
    EXPECT_EQ(w.series()->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(w.series()->pen().width(), 2);
    const double tMid = WallT(0.15), padMid = 0.02 * (tHigh - tMid);
    EXPECT_NEAR(y->min(), tMid - padMid, 0.02);
    EXPECT_NEAR(y->max(), tHigh + padMid, 0.02);
}

// The recorder chart: the default series hidden, the added ones styled and the time axis
// fixed to the first hour; adding a column afterwards keeps the choices, and the value axis,
// left automatic, takes in the new column's values.
TEST(ChartEditDialog, RecorderChartKeepsTheChoicesOverARefresh) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    P.NumRecColumns = 2;
    P.RecChartColumn = 1;
    P.RecColumns[1].colkind = 0;
    P.RecColumns[2].colkind = 2;
    Recorder rec;
    rec.setText(TwoColumnText());
    RecorderChartWindow w(P, rec);
    w.options().unit = ChartTimeUnit::Minutes;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.AddToChart();  // "Col 1" beside "Default (1)"
    QChart* chart = w.chart();
    ASSERT_EQ(w.seriesTitles(), (QStringList{QStringLiteral("Default (1)"), QStringLiteral("Col 1")}));

    EditChartFromMenu(w, [&](ChartEditDialog* d) {
        // Column 1 runs from 10 to 22 W/m over 0 … 120 minutes.
        EXPECT_LE(FieldValue(d, "AxisMin1"), 10.0);
        EXPECT_GE(FieldValue(d, "AxisMax1"), 22.0);
        EXPECT_LE(FieldValue(d, "AxisMin0"), 0.0);
        EXPECT_GE(FieldValue(d, "AxisMax0"), 120.0);
        EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("AxisTitle0"))->text(), QStringLiteral("Time [Minutes]"));
        EXPECT_EQ(Child<QCheckBox>(d, QStringLiteral("SeriesShown0"))->text(), QStringLiteral("Default (1)"));
        EXPECT_EQ(Child<QCheckBox>(d, QStringLiteral("SeriesShown1"))->text(), QStringLiteral("Col 1"));

        auto* title = Child<QPlainTextEdit>(d, QStringLiteral("ChartTitle"));
        title->setFocus();
        QTest::keyClicks(title, QStringLiteral("First run"));
        Type(Child<QLineEdit>(d, QStringLiteral("AxisTitle0")), QStringLiteral("Minutes since start"));
        Toggle(Child<QCheckBox>(d, QStringLiteral("AxisAutomatic0")));
        Type(Child<QLineEdit>(d, QStringLiteral("AxisMin0")), QStringLiteral("0"));
        Type(Child<QLineEdit>(d, QStringLiteral("AxisMax0")), QStringLiteral("60"));
        Toggle(Child<QCheckBox>(d, QStringLiteral("SeriesShown0")));
        auto* width = Child<QSpinBox>(d, QStringLiteral("SeriesWidth1"));
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("5"));
        Click(d, QDialogButtonBox::Ok);
    });
    const auto series = [&](const QString& name) {
        for (QAbstractSeries* s : chart->series())
            if (s->name() == name) return qobject_cast<QLineSeries*>(s);
        ADD_FAILURE() << name.toStdString();
        return static_cast<QLineSeries*>(nullptr);
    };
    const auto expectChoices = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(chart->title(), QStringLiteral("First run"));
        QValueAxis* x = Axis(chart, Qt::Horizontal);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->min(), 0.0);
        EXPECT_EQ(x->max(), 60.0);
        EXPECT_EQ(x->titleText(), QStringLiteral("Minutes since start"));
        EXPECT_FALSE(series(QStringLiteral("Default (1)"))->isVisible());
        QLineSeries* col1 = series(QStringLiteral("Col 1"));
        EXPECT_TRUE(col1->isVisible());
        EXPECT_EQ(col1->pen().width(), 5);
        EXPECT_EQ(col1->pen().color(), QColor(255, 0, 0));  // column 1's red, as the program gives it
    };
    expectChoices("applied");

    // Column 2 added (20 … 8 °C): the value axis, left automatic, takes in both columns.
    P.RecChartColumn = 2;
    w.AddToChart();
    P.RecChartColumn = 1;
    w.ShowGraphic();
    expectChoices("column 2 added");
    QValueAxis* y = Axis(chart, Qt::Vertical);
    ASSERT_NE(y, nullptr);
    EXPECT_LE(y->min(), 8.0);
    EXPECT_GE(y->max(), 22.0);
    // The new series has its program look until the person chooses otherwise.
    EXPECT_EQ(series(QStringLiteral("Col 2"))->pen().width(), 2);
    EXPECT_TRUE(series(QStringLiteral("Col 2"))->isVisible());

    // Cleared and added again, column 1 comes back as it was chosen.
    w.clearseries();
    w.AddToChart();
    expectChoices("column 1 added again");
}
