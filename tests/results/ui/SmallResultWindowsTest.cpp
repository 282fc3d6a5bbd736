/*
 * Tests three small result windows: internal flows, radiation report and point temperature. Each
 * test opens a scripted host scope, builds and solves the same model with SolvedModel, and opens
 * the window on it. It then drives the window's widgets by object name with QTest. The window's
 * text is compared with what the core text functions give for the same model, joined the way
 * Joined joins them.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "core/Flows.h"
#include "core/Host.h"
#include "core/PointQuery.h"
#include "core/Problem.h"
#include "core/SteadySweep.h"
#include "fixtures/ModificationFixtures.h"
#include "fixtures/QtTestApplication.h"
#include "results/InternalFlows.h"
#include "results/RadiationReport.h"
#include "results/ui/AskTempWindow.h"
#include "results/ui/IntFlowsWindow.h"
#include "results/ui/RadWindow.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

// Finds a child widget by object name; a missing one is recorded as a non-fatal failure that
// carries the name, and null is returned to the caller.
template <typename T>
T* Child(QWidget& w, const char* name) {
    auto* c = w.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// A 10 W/m source in a block with 0 °C all round, solved, and a radiation hole beside it.
std::unique_ptr<Problem> SolvedModel() {
    const int types[4] = {3, 3, 3, 3};
    auto P = MakeSegmentModel({{0.4, 4}, {0.2, 4}, {0.2, 4}, {0.2, 4}, {0.4, 4}}, {{0.4, 4}, {0.2, 4}, {0.4, 4}}, types);
    AddModArea(*P, 1, 1, 'A', 1, 1, 2, 2).v[1] = 10.0f;
    AddModArea(*P, 2, 2, 'G', 3, 1, 4, 2);
    EXPECT_TRUE(PrepareSteadyRun(*P));
    // A fixed count of sweeps with no convergence test, so every test sees the same field.
    for (int k = 0; k < 3000; ++k) SteadyIteration(*P);
    // The flow texts read node flows, so they are computed once the sweeps are done.
    CalcNodeFlows(*P);
    return P;
}

// Joins with '\n' and no trailing newline, the form compared against the window's text().
QString Joined(const std::vector<std::string>& lines) {
    QStringList l;
    for (const std::string& s : lines) l.append(QString::fromStdString(s));
    return l.join(QLatin1Char('\n'));
}

}  // namespace

// The internal-flows window shows the model's text in the unit of the checked button.
TEST(IntFlowsWindow, ShowsTheFlowsInTheCheckedUnit) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedModel();
    IntFlowsWindow w(*P);
    w.show();
    // Lets the event loop run once after show(), before the text is read.
    QTest::qWait(1);
    EXPECT_EQ(w.text(), Joined(IntFlowsText(*P, false).lines));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Heat flows for internal modifications"));
    // The second radio button switches the text to the per-area unit, which the W/m² check below
    // confirms.
    QTest::mouseClick(Child<QRadioButton>(w, "RadioButton2"), Qt::LeftButton);
    EXPECT_EQ(w.text(), Joined(IntFlowsText(*P, true).lines));
    EXPECT_TRUE(w.text().contains(QStringLiteral("[W/m\u00B2]")));
}

// The radiation report: the summary when shown; the up-down checks "Details" and keeps the
// number within the modification areas.
TEST(RadWindow, SummaryDetailsAndAreaNumber) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedModel();
    RadWindow w(*P);
    w.show();
    EXPECT_EQ(w.text(), Joined(RadReportText(*P, true, 1)));
    auto* n = Child<QSpinBox>(w, "L_NumOfAreas");
    n->setFocus();
    // One step up from area 1 selects area 2 and, as a side effect, checks the Details button.
    QTest::keyClick(n, Qt::Key_Up);
    EXPECT_TRUE(Child<QRadioButton>(w, "Details")->isChecked());
    EXPECT_EQ(n->value(), 2);
    EXPECT_EQ(w.text(), Joined(RadReportText(*P, false, 2)));
    EXPECT_TRUE(w.text().startsWith(QStringLiteral("Details for area: 2:\nTa=")));
    QTest::keyClick(n, Qt::Key_Up);  // beyond the last area: the number stays
    EXPECT_EQ(n->value(), 2);
    QTest::keyClick(n, Qt::Key_Down);
    EXPECT_EQ(w.text(), Joined(RadReportText(*P, false, 1)));
    EXPECT_TRUE(w.text().contains(QStringLiteral("No radiation matrix allocated")));  // area 1 is a source
    QTest::mouseClick(Child<QRadioButton>(w, "Summary"), Qt::LeftButton);
    EXPECT_TRUE(w.text().startsWith(QStringLiteral("Number of areas with radiation: 1")));
}

// The point window evaluates what the person types, as TempAtPointAvg does.
TEST(AskTempWindow, TypedPointShowsItsValues) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedModel();
    AskTempWindow w(*P);
    w.show();
    auto* x = Child<QLineEdit>(w, "x");
    auto* y = Child<QLineEdit>(w, "y");
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("0.55"));
    y->selectAll();
    QTest::keyClicks(y, QStringLiteral("0.47"));
    // i and j are written by TempAtPointAvg and come back as the cell indices that the window
    // prints in Labeli.
    int i = 1, j = 1;
    const PointValue v = TempAtPointAvg(*P, 0.55f, 0.47f, i, j);
    ASSERT_EQ(v.status, 1);
    // The label reads "T=<value> °C", so mid(2) drops "T=" and the first space-separated token is
    // the number. The tolerance of 1e-4·(1+|T|) is relative for large T and stays near 1e-4 around
    // zero.
    EXPECT_NEAR(w.labelText("labelT").mid(2).section(QLatin1Char(' '), 0, 0).toDouble(), v.T, 1e-4 * (1 + std::fabs(v.T)));
    EXPECT_TRUE(w.labelText("labelT").endsWith(QStringLiteral(" \u00B0C")));
    EXPECT_EQ(w.labelText("Labeli"), QStringLiteral("i=%1 j=%2").arg(i).arg(j));
    x->selectAll();
    // Replacing x with 5 gives a point the window does not evaluate, so every label falls back to
    // its bare caption.
    QTest::keyClicks(x, QStringLiteral("5"));
    EXPECT_EQ(w.labelText("labelT"), QStringLiteral("T="));
    EXPECT_EQ(w.labelText("LabelQ"), QStringLiteral("Abs q="));
    EXPECT_EQ(w.labelText("Labeli"), QString());
}
