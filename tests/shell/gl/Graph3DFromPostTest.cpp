// The 3-D graph reached from the post-processor of the running program. It needs OpenGL: the
// test runs on a display (under xvfb-run in the test script) and is skipped without one.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QtDataVisualization/Q3DSurface>
#include <QtDataVisualization/QValue3DAxis>
#include <memory>

#include "fixtures/DisplayPlatform.h"

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "results/ui/Graph3DWindow.h"
#include "results/ui/PostWindow.h"
#include "shell/ui/MainWindow.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/ui/ProgramApplication.h"

using namespace nodra;
using nodra::testing::kHasDisplay;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;

// With "Use defined scale range" the surface's value axis is the post-processor's colour range
// of the plotted quantity, and a click on the legend's widen button carries the new range over.
TEST(Graph3DFromPost, DefinedRangeFollowsThePostProcessorsColourScale) {
    if (!kHasDisplay) GTEST_SKIP() << "no display for OpenGL";
    App();
    KeepCurrentFolder keep;
    TempFolder settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
    Problem P;
    ScriptedHost h;
    ScopedHost scope(h);
    RunClock clock;
    auto window = std::make_unique<MainWindow>(P, clock);
    window->show();

    // The new problem solved: temperatures from 0 to 1 °C.
    window->menuItem("Startsteadystatecalculation1")->trigger();
    ASSERT_FALSE(P.Solving);
    window->menuItem("Graphic1")->trigger();
    auto* post = window->findChild<PostWindow*>(QStringLiteral("PostForm"));
    ASSERT_NE(post, nullptr);
    ASSERT_TRUE(post->isVisible());
    post->setFieldMode(FieldMode::T);

    QAction* plot = nullptr;
    for (QAction* a : post->menuBar()->actions())
        if (a->text() == QStringLiteral("Plot 3D")) plot = a;
    ASSERT_NE(plot, nullptr);
    plot->trigger();
    auto* graph = window->findChild<Graph3DWindow*>();
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->isVisible());
    graph->options().definedRange = true;
    graph->options().heatFlows = false;
    graph->MyUpdate();

    const ColorState& c = post->state().colors;
    EXPECT_FLOAT_EQ(graph->graph()->axisY()->min(), c.TempScaleMin);
    EXPECT_FLOAT_EQ(graph->graph()->axisY()->max(), c.TempScaleMax);
    const float spanBefore = c.TempScaleMax - c.TempScaleMin;

    QPushButton* widen = nullptr;
    for (QPushButton* b : post->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("<>")) widen = b;
    ASSERT_NE(widen, nullptr);
    QTest::mouseClick(widen, Qt::LeftButton);
    ASSERT_GT(c.TempScaleMax - c.TempScaleMin, spanBefore);
    EXPECT_FLOAT_EQ(graph->graph()->axisY()->min(), c.TempScaleMin);
    EXPECT_FLOAT_EQ(graph->graph()->axisY()->max(), c.TempScaleMax);
    window.reset();
}
