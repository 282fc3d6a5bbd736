// A temperature line drawn across a wall in the pre-processor, the wall solved from the Solve
// menu, and the curve window opened by the new line and from the main menu: the temperature
// along the line against the layers' slopes, the net flow through a second line against the
// wall's flux, the profile along the boundaries, and the chart saved as a picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "fixtures/Screenshot.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"
#include "preproc/ui/DrawingView.h"
#include "preproc/ui/MaterialPickListWindow.h"
#include "preproc/ui/PreprocWindow.h"
#include "results/ui/CurveWindow.h"
#include "shell/LanguageFile.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "tests/shell/ui/ProgramApplication.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;

namespace {

struct Program {
    KeepCurrentFolder keep;
    TempFolder settingsDir, files;
    Problem P;
    ScriptedHost h;
    std::unique_ptr<ScopedHost> scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
};

Program& TheProgram() {
    static Program* program = [] {
        App();
        auto* p = new Program;
        p->scope = std::make_unique<ScopedHost>(p->h);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(p->settingsDir.str()));
        p->window = std::make_unique<MainWindow>(p->P, p->clock);
        p->window->show();
        return p;
    }();
    return *program;
}

// 0.1 m of λ = 1 and 0.2 m of λ = 0.2 W/(m·K), 1 m high, between the new problem's types:
// 1 °C behind 0.13 m²·K/W (inside, right) and 0 °C behind 0.04 m²·K/W (outside, left).
constexpr double kLambdaA = 1.0, kLambdaB = 0.2, kThickA = 0.1, kThickB = 0.2, kHeight = 1.0;
constexpr double kQ = 1.0 / (0.13 + kThickA / kLambdaA + kThickB / kLambdaB + 0.04);  // W/m²

}  // namespace

TEST(CurveWindowTest, DrawnLineOpensTheCurveOfTheSolvedWall) {
    Program& program = TheProgram();
    Problem& P = program.P;
    MainWindow& window = *program.window;
    auto action = [&window](const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); };

    Materials& M = TheMaterials();
    M.DataList.Add(TRec{"Curve layer A", "1", "1", "1.8", 0x2040B0, 0});
    M.DataList.Add(TRec{"Curve layer B", "0.2", "0.2", "0.1", 0x30D0E0, 5});
    M.NotifyChanged();

    action("Preprocessor1")->trigger();
    auto* pre = window.findChild<PreprocWindow*>(QStringLiteral("PreprocForm"));
    auto* list = window.findChild<MaterialPickListWindow*>(QStringLiteral("MatListForm"));
    auto* curve = window.findChild<CurveWindow*>(QStringLiteral("GraphTForm"));
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(curve, nullptr);
    pre->resize(900, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pre));
    DrawingView* view = pre->view();
    pre->view()->setUnitsPerPixel(2.0);  // two drawing units a pixel
    auto px = [view](int32_t x, int32_t y) { return view->toScreen(x, y).toPoint(); };
    auto drag = [&](DrawPoint a, DrawPoint b) {
        QTest::mousePress(view, Qt::LeftButton, {}, px(a.x, a.y));
        QTest::mouseMove(view, px(b.x, b.y));
        QTest::mouseRelease(view, Qt::LeftButton, {}, px(b.x, b.y));
    };
    auto pick = [&](const char* name) {
        const int index = M.DataList.IndexOf(name);
        ASSERT_GE(index, 0);
        QListWidgetItem* item = list->list()->item(index);
        list->list()->scrollToItem(item);
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->list()->visualItemRect(item).center());
    };

    // One drawing unit is 1 mm: 100 + 200 units thick, 1000 high, the model's bottom at y 0.
    pick("Curve layer A");
    QTest::mouseClick(pre->toolButton(PreprocTool::Rectangle), Qt::LeftButton);
    drag({0, -1000}, {100, 0});
    pick("Curve layer B");
    QTest::mouseClick(pre->toolButton(PreprocTool::Rectangle), Qt::LeftButton);
    drag({100, -1000}, {300, 0});
    pre->findChild<QAction*>(QStringLiteral("UpdatenowandguessBCs1"))->trigger();
    ASSERT_TRUE(P.PreprocUpdated) << (program.h.infos.empty() ? "" : program.h.infos.back());

    program.h.answers = {Answer::Yes, Answer::Yes};
    action("Startsteadystatecalculation1")->trigger();
    program.h.answers.clear();
    ASSERT_EQ(window.driver().LastRunEnd, RunEnd::Finished);

    // T1 across the wall at half its height: drawn, it opens the curve window.
    ASSERT_FALSE(curve->isVisible());
    QTest::mouseClick(pre->toolButton(PreprocTool::TempLine), Qt::LeftButton);
    drag({0, -500}, {300, -500});
    ASSERT_TRUE(curve->isVisible());
    EXPECT_EQ(P.TempLineNo, 1);
    EXPECT_EQ(curve->lineLabel()->text(), QString::fromStdString(LangMenuText(462)) + QStringLiteral("1"));
    // A new language: the label keeps its line number after the entry's new text.
    ASSERT_TRUE(LoadLanguageFile(P, std::string(NODRA_EXAMPLES_DIR) + "/../Languages/Lang_menu_ger.txt"));
    window.applyCaptions();
    EXPECT_EQ(curve->lineLabel()->text(), QStringLiteral("Linie T1"));
    // The temperature curve's title: minimum, maximum and average.
    const QString germanTitle = curve->titleText();
    EXPECT_TRUE(germanTitle.contains(QStringLiteral("Mittelwert: "))) << germanTitle.toStdString();
    ResetLangMenuText();
    window.applyCaptions();
    EXPECT_EQ(curve->lineLabel()->text(), QStringLiteral("Line T1"));
    EXPECT_NE(germanTitle, curve->titleText());
    EXPECT_TRUE(curve->titleText().contains(QStringLiteral("Average: "))) << curve->titleText().toStdString();
    EXPECT_NEAR(curve->line().x1, 0, 1e-6);
    EXPECT_NEAR(curve->line().y1, 0.5, 1e-6);
    EXPECT_NEAR(curve->line().x2, 0.3, 1e-6);
    const CurveResult& t = curve->result();
    ASSERT_EQ(t.points.size(), 51u);
    ASSERT_EQ(curve->series()->count(), 51);
    // Piecewise linear: the slope is q/λ in each layer, a cell or more from its faces.
    int checked = 0;
    for (std::size_t k = 1; k < t.points.size(); ++k) {
        const double a = t.points[k - 1].d, b = t.points[k].d;
        const bool inA = a >= 0.02 && b <= kThickA - 0.02, inB = a >= kThickA + 0.02 && b <= 0.28;
        if (!inA && !inB) continue;
        ++checked;
        const double expected = kQ / (inA ? kLambdaA : kLambdaB);
        EXPECT_NEAR((t.points[k].v - t.points[k - 1].v) / (b - a), expected, 0.01 * expected) << a;
    }
    EXPECT_GT(checked, 30);
    EXPECT_TRUE(curve->titleText().contains(QString::fromStdString(LangMenuText(544))));

    // T2 up through the first layer; its net flow is the wall's flux over the 1 m height.
    drag({50, 0}, {50, -1000});
    EXPECT_EQ(P.TempLineNo, 2);
    curve->findChild<QAction*>(QStringLiteral("Showq"))->trigger();
    EXPECT_NEAR(curve->result().netFlow, -kQ * kHeight, 0.005 * kQ * kHeight);
    EXPECT_TRUE(curve->titleText().contains(QString::fromStdString(LangMenuText(545))));
    // Fewer intervals and one sample per cell change neither the flux nor the net flow.
    QTest::mouseClick(curve->noInterpolationBox(), Qt::LeftButton);
    EXPECT_NEAR(curve->result().netFlow, -kQ * kHeight, 0.005 * kQ * kHeight);
    EXPECT_LT(curve->result().points.size(), 51u);
    QTest::mouseClick(curve->noInterpolationBox(), Qt::LeftButton);

    // A free number: the line's caption and "not in use" with an empty chart.
    curve->lineSpin()->setValue(7);
    EXPECT_EQ(curve->coordinateLabel()->text(), QString::fromStdString(LangMenuText(463)));
    EXPECT_EQ(curve->series()->count(), 0);

    // Closed; a double click on T1 with the select tool opens it again on T1.
    curve->close();
    curve->findChild<QAction*>(QStringLiteral("ShowT"))->trigger();
    QTest::mouseClick(pre->toolButton(PreprocTool::Select), Qt::LeftButton);
    QTest::mouseDClick(view, Qt::LeftButton, {}, px(200, -500));
    ASSERT_TRUE(curve->isVisible());
    EXPECT_EQ(P.TempLineNo, 1);
    EXPECT_EQ(curve->series()->count(), 51);

    // T1 moved up by 200 units with its label and circles: the curve follows, the Update
    // stands.
    // A rubber band round T1 alone (shift: a press on empty paper would draw a rectangle).
    QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, px(-40, -540));
    QTest::mouseMove(view, px(340, -460));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, px(340, -460));
    ASSERT_EQ(TheDrawing().drawing.Selection().size(), 4u);  // the line, its label, its circles
    drag({200, -500}, {200, -700});
    EXPECT_NEAR(curve->line().y1, 0.7, 1e-6);
    EXPECT_TRUE(P.PreprocUpdated);

    // Closed and opened again from the main menu.
    curve->close();
    action("Temperaturealonglineboundaries1")->trigger();
    ASSERT_TRUE(curve->isVisible());
    EXPECT_EQ(curve->series()->count(), 51);
    curve->resize(900, 420);
    QApplication::processEvents();
    nodra::testing::SaveScreenshot(curve, "curve-window.png");

    // The boundary profile: heat enters on the right side and leaves on the left.
    curve->findChild<QAction*>(QStringLiteral("Showq"))->trigger();
    curve->findChild<QAction*>(QStringLiteral("Boundaries1"))->trigger();
    EXPECT_EQ(P.TempLineNo, -1);
    const CurveResult& b = curve->result();
    ASSERT_GT(b.points.size(), 8u);
    EXPECT_EQ(b.points.back().v, b.points.front().v);

    // The manual line T0 as a data file brings it: across the wall at a quarter height.
    P.Opt.vx1 = 0, P.Opt.vy1 = 0.25f, P.Opt.vx2 = 0.3f, P.Opt.vy2 = 0.25f;
    AnnounceProblemReplaced(P);
    auto* vx2 = curve->findChild<QLineEdit*>(QStringLiteral("vx2"));
    ASSERT_NE(vx2, nullptr);
    EXPECT_EQ(vx2->text(), QStringLiteral("0.3"));
    curve->findChild<QAction*>(QStringLiteral("ShowT"))->trigger();
    curve->findChild<QAction*>(QStringLiteral("ManualcoordinatesLineT01"))->trigger();
    EXPECT_EQ(P.TempLineNo, 0);
    EXPECT_TRUE(vx2->isVisible());
    EXPECT_EQ(curve->series()->count(), 51);
    EXPECT_NEAR(curve->result().maxT - curve->result().minT, t.maxT - t.minT, 1e-3);
    // A typed end point and Redraw: half the wall, the first layer and part of the second.
    vx2->selectAll();
    QTest::keyClicks(vx2, QStringLiteral("0.15"));
    QTest::mouseClick(curve->findChild<QToolButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    EXPECT_NEAR(curve->line().x2, 0.15, 1e-6);
    EXPECT_NEAR(curve->result().points.back().d, 0.15, 1e-6);
    curve->findChild<QAction*>(QStringLiteral("Showq"))->trigger();
    curve->findChild<QAction*>(QStringLiteral("Boundaries1"))->trigger();

    // The chart as a picture, and its values on the clipboard.
    const std::string svg = program.files / "curve.svg";
    QString error;
    ASSERT_TRUE(curve->savePicture(QString::fromStdString(svg), error)) << error.toStdString();
    QFile f(QString::fromStdString(svg));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<svg"));
    curve->copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text().count(QLatin1Char('\n')), static_cast<qsizetype>(b.points.size() + 1));
}

// Fit moves the whole drawing to the middle of the paper; a temperature line drawn across the
// solved wall afterwards lies where the wall is in the model: its ends on the wall's faces at
// half its height, and its curve is drawn.
TEST(CurveWindowTest, LineDrawnAfterFitMapsOntoTheWall) {
    Program& program = TheProgram();
    Problem& P = program.P;
    MainWindow& window = *program.window;
    auto action = [&window](const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); };
    Materials& M = TheMaterials();
    if (M.DataList.IndexOf("Curve layer A") < 0) M.DataList.Add(TRec{"Curve layer A", "1", "1", "1.8", 0x2040B0, 0});
    M.NotifyChanged();
    program.h.answers = {Answer::Yes, Answer::No};  // New; nothing saved
    action("New1")->trigger();
    program.h.answers.clear();

    action("Preprocessor1")->trigger();
    auto* pre = window.findChild<PreprocWindow*>(QStringLiteral("PreprocForm"));
    auto* curve = window.findChild<CurveWindow*>(QStringLiteral("GraphTForm"));
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(curve, nullptr);
    curve->close();
    curve->findChild<QAction*>(QStringLiteral("ShowT"))->trigger();
    pre->resize(900, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pre));
    DrawingView* view = pre->view();
    pre->zoomBar()->setValue(99);
    auto px = [view](int32_t x, int32_t y) { return view->toScreen(x, y).toPoint(); };
    auto drag = [&](DrawPoint a, DrawPoint b) {
        QTest::mousePress(view, Qt::LeftButton, {}, px(a.x, a.y));
        QTest::mouseMove(view, px(b.x, b.y));
        QTest::mouseRelease(view, Qt::LeftButton, {}, px(b.x, b.y));
    };
    M.PickedIndex = M.CurrentMaterialIndex = M.DataList.IndexOf("Curve layer A");
    QTest::mouseClick(pre->toolButton(PreprocTool::Rectangle), Qt::LeftButton);
    drag({0, -1000}, {300, 0});
    pre->findChild<QAction*>(QStringLiteral("UpdatenowandguessBCs1"))->trigger();
    ASSERT_TRUE(P.PreprocUpdated) << (program.h.infos.empty() ? "" : program.h.infos.back());
    program.h.answers = {Answer::Yes, Answer::Yes};
    action("Startsteadystatecalculation1")->trigger();
    program.h.answers.clear();
    ASSERT_EQ(window.driver().LastRunEnd, RunEnd::Finished);

    // The wall (0 … 300 by −1000 … 0) moves by its middle to −150 … 150 by −500 … 500.
    QTest::mouseClick(pre->findChild<QToolButton*>(QStringLiteral("FitBtn")), Qt::LeftButton);
    const DrawObject& wall = TheDrawing().drawing.layer(kLayerMaterials).Objects.front();
    ASSERT_EQ(wall.X, -150);
    ASSERT_EQ(wall.Y2, 500);

    QTest::mouseClick(pre->toolButton(PreprocTool::TempLine), Qt::LeftButton);
    drag({-150, 0}, {150, 0});
    ASSERT_TRUE(curve->isVisible());
    EXPECT_NEAR(curve->line().x1, 0, 1e-6);
    EXPECT_NEAR(curve->line().y1, 0.5, 1e-6);
    EXPECT_NEAR(curve->line().x2, 0.3, 1e-6);
    EXPECT_NEAR(curve->line().y2, 0.5, 1e-6);
    EXPECT_EQ(curve->series()->count(), 51);
    // One layer: the temperature falls linearly through it.
    const CurveResult& t = curve->result();
    ASSERT_EQ(t.points.size(), 51u);
    EXPECT_GT(t.points.back().v, t.points.front().v);
}
