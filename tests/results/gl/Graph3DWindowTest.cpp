// The 3-D graph needs OpenGL: these tests run on a display (under xvfb-run in the test
// script) and are skipped without one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QtDataVisualization/Q3DSurface>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QSurfaceDataProxy>
#include <QtDataVisualization/QValue3DAxis>
#include <cmath>
#include <memory>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "fixtures/SolverFixtures.h"
#include "fixtures/FullDiskSaves.h"
#include "fixtures/TempFolder.h"
#include "input/ui/ChartEditDialog.h"
#include "results/FieldColors.h"
#include "results/ui/Graph3DWindow.h"

#include "fixtures/DisplayPlatform.h"

#include "fixtures/QtTestApplication.h"
#include "fixtures/Screenshot.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

QAction* Item(QMainWindow& w, const char* text) {
    for (QAction* menu : w.menuBar()->actions())
        if (menu->menu())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == QString::fromUtf8(text)) return a;
    ADD_FAILURE() << text;
    return nullptr;
}

// A solved wall of three layers, the middle one of double conductivity: a profile of three
// slopes across x.
std::unique_ptr<Problem> SolvedWall() {
    auto P = MakeWall({{0.1, 1.0f, 1.0f, 10}, {0.1, 2.0f, 1.0f, 10}, {0.1, 1.0f, 1.0f, 10}}, 0.3, 30, 20.0, 0.13f,
                      0.0, 0.04f);
    P->TransientRun = false;
    P->FlowErrLimit = 1e-6f;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    P->TimeStep = P->StableTimeStep;
    EXPECT_EQ(RunCalculation(*P, nullptr, false).end, RunEnd::Finished);
    return P;
}

}  // namespace

TEST(Graph3DWindow, SurfaceFollowsTheFieldAndTheOptions) {
    if (!kHasDisplay) GTEST_SKIP() << "no display for OpenGL";
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedWall();
    ColorState scales;
    Graph3DWindow w(*P, &scales);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Temperature field T(x,y)"));
    QSurfaceDataProxy* proxy = w.graph()->seriesList().at(0)->dataProxy();
    // 30 × 30 cells: 25 intervals each way.
    EXPECT_EQ(proxy->rowCount(), 26);
    EXPECT_EQ(proxy->columnCount(), 26);
    // The surface's points are (x index, value, y index) of the sampled field.
    const SurfaceData& s = w.surface();
    EXPECT_EQ(proxy->itemAt(3, 7)->position(), QVector3D(7, s.value[7][3], 3));
    EXPECT_FLOAT_EQ(w.graph()->axisY()->min(), s.min);
    EXPECT_FLOAT_EQ(w.graph()->axisY()->max(), s.max);
    EXPECT_LT(s.min, 20.0f);
    EXPECT_GT(s.max, 0.0f);
    EXPECT_EQ(w.graph()->axisX()->title(), QStringLiteral("x: 0-0.3 m"));
    const QImage picture = w.picture();
    ASSERT_FALSE(picture.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 20);  // a drawn surface, not an empty window
    EXPECT_TRUE(SaveScreenshot(picture, "graph3d-surface.png"));

    Item(w, "Use 10 by 10 matrix")->trigger();
    EXPECT_EQ(proxy->rowCount(), 11);
    Item(w, "Plot heat flows")->trigger();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Heat flow q(x,y) [W/m\u00B2]"));
    EXPECT_EQ(w.graph()->axisY()->title(), QStringLiteral("q(x,y) [W/m\u00B2]"));
    scales.FluxScaleMin = 5;
    scales.FluxScaleMax = 5;
    Item(w, "Use defined scale range")->trigger();
    EXPECT_FLOAT_EQ(w.graph()->axisY()->min(), 5);
    EXPECT_FLOAT_EQ(w.graph()->axisY()->max(), 6);
    EXPECT_FLOAT_EQ(scales.FluxScaleMax, 6);
    Item(w, "Wire frame")->trigger();
    EXPECT_EQ(w.graph()->seriesList().at(0)->drawMode(), QSurface3DSeries::DrawWireframe);

    TempFolder dir;
    QString error;
    ASSERT_TRUE(w.savePicture(QString::fromStdString(dir / "s.png"), error)) << error.toStdString();
    EXPECT_FALSE(QImage(QString::fromStdString(dir / "s.png")).isNull());
    ASSERT_TRUE(w.savePicture(QString::fromStdString(dir / "s.pdf"), error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(dir / "s.pdf").substr(0, 4), "%PDF");
}

// "Edit chart" on the surface: a title above the graph, a fixed value range and one colour
// for the surface; switching to heat flows and to a 10 by 10 matrix keeps them, while the
// automatic bottom axis follows the new matrix.
TEST(Graph3DWindow, EditChartKeepsTheChoicesOverARefresh) {
    if (!kHasDisplay) GTEST_SKIP() << "no display for OpenGL";
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedWall();
    ColorState scales;
    Graph3DWindow w(*P, &scales);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QSurface3DSeries* series = w.graph()->seriesList().at(0);
    EXPECT_EQ(series->colorStyle(), Q3DTheme::ColorStyleRangeGradient);
    EXPECT_FALSE(w.titleLabel()->isVisible());

    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<ChartEditDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ran = true;
        const auto edit = [d](const char* name) { return d->findChild<QLineEdit*>(QString::fromLatin1(name)); };
        // Bottom, left (value) and depth axes, as the graph draws them: 25 intervals across.
        EXPECT_EQ(edit("AxisTitle0")->text(), QStringLiteral("x: 0-0.3 m"));
        EXPECT_EQ(edit("AxisMax0")->text().toDouble(), 25.0);
        EXPECT_EQ(edit("AxisTitle1")->text(), QStringLiteral("T [\u00BAC]"));
        ASSERT_NE(edit("AxisTitle2"), nullptr);
        // A surface has no line width to choose.
        EXPECT_FALSE(d->findChild<QWidget*>(QStringLiteral("SeriesWidth0"))->isVisible());
        EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("SeriesColour0"))->text(), QStringLiteral("By value..."));

        auto* title = d->findChild<QPlainTextEdit*>(QStringLiteral("ChartTitle"));
        title->setFocus();
        QTest::keyClicks(title, QStringLiteral("Wall of three layers"));
        auto* automatic = d->findChild<QCheckBox*>(QStringLiteral("AxisAutomatic1"));
        automatic->setFocus();
        QTest::keyClick(automatic, Qt::Key_Space);
        for (const auto& [name, text] : {std::pair{"AxisMin1", "-5"}, std::pair{"AxisMax1", "60"}}) {
            edit(name)->setFocus();
            edit(name)->selectAll();
            QTest::keyClicks(edit(name), QString::fromLatin1(text));
        }
        d->colourChooser = [](QColor& c) {
            c = QColor(255, 165, 0);
            return true;
        };
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("SeriesColour0")), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    Item(w, "Edit chart")->trigger();
    ASSERT_TRUE(ran);

    const auto expectChoices = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(w.titleLabel()->isVisible());
        EXPECT_EQ(w.titleLabel()->text(), QStringLiteral("Wall of three layers"));
        EXPECT_FLOAT_EQ(w.graph()->axisY()->min(), -5);
        EXPECT_FLOAT_EQ(w.graph()->axisY()->max(), 60);
        EXPECT_EQ(series->colorStyle(), Q3DTheme::ColorStyleUniform);
        EXPECT_EQ(series->baseColor(), QColor(255, 165, 0));
    };
    expectChoices("applied");
    // The picture carries the title above the graph: dark text in its top band.
    const QImage picture = w.picture();
    int dark = 0;
    for (int y = 0; y < w.titleLabel()->height(); ++y)
        for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 100;
    EXPECT_GT(dark, 10);

    Item(w, "Plot heat flows")->trigger();
    expectChoices("heat flows");
    // The value axis' title was left as the program made it: it follows the quantity.
    EXPECT_EQ(w.graph()->axisY()->title(), QStringLiteral("q(x,y) [W/m\u00B2]"));
    Item(w, "Use 10 by 10 matrix")->trigger();
    expectChoices("10 by 10");
    EXPECT_FLOAT_EQ(w.graph()->axisX()->max(), 10);
    EXPECT_FLOAT_EQ(w.graph()->axisZ()->max(), 10);
}

// The surface's PNG and PDF onto a disk that takes only part of them: the save says it could
// not write the file, and the older file stays byte for byte.
TEST(Graph3DWindow, PicturesOntoADiskThatTakesPartOfThemKeepTheOldFile) {
    if (!kHasDisplay) GTEST_SKIP() << "no display for OpenGL";
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedWall();
    ColorState scales;
    Graph3DWindow w(*P, &scales);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TempFolder dir;
    for (const char* name : {"s.png", "s.pdf"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        QString error;
        nodra::testing::ExpectSavesOntoAFullDiskKeepTheOlderFile(path, [&] {
            error.clear();
            const bool saved = w.savePicture(QString::fromStdString(path), error);
            EXPECT_EQ(error.isEmpty(), saved) << error.toStdString();
            return saved;
        }, std::string(name) == "s.pdf" ? 3 : 1);
    }
}

namespace {

// The heights of the lines of text that `with` shows over `without` (the same view): the
// changed pixels, joined into one cluster per line of text. A title runs along its axis,
// upright, turned or slanted in perspective: its height is taken across the cluster's long
// direction, where the ink of a line h high spreads evenly over h (a spread of h/sqrt(12)).
std::vector<double> TextLineHeights(const QImage& with, const QImage& without) {
    const int w = with.width(), h = with.height();
    constexpr int kJoin = 6;  // letters of one line lie closer than this
    std::vector<char> mask(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
            const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            if (d > 90) mask[static_cast<size_t>(y) * w + x] = 1;
        }
    std::vector<char> seen(mask.size(), 0);
    std::vector<double> heights;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            const size_t i0 = static_cast<size_t>(y0) * w + x0;
            if (!mask[i0] || seen[i0]) continue;
            std::vector<QPoint> cluster, stack{QPoint(x0, y0)};
            seen[i0] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                cluster.push_back(p);
                for (int dy = -kJoin; dy <= kJoin; ++dy)
                    for (int dx = -kJoin; dx <= kJoin; ++dx) {
                        const int x = p.x() + dx, y = p.y() + dy;
                        if (x < 0 || y < 0 || x >= w || y >= h) continue;
                        const size_t i = static_cast<size_t>(y) * w + x;
                        if (mask[i] && !seen[i]) {
                            seen[i] = 1;
                            stack.emplace_back(x, y);
                        }
                    }
            }
            if (cluster.size() < 20) continue;  // a stray pixel of the surface's edge
            double mx = 0, my = 0;
            for (const QPoint& p : cluster) {
                mx += p.x();
                my += p.y();
            }
            const double n = static_cast<double>(cluster.size());
            mx /= n;
            my /= n;
            double sxx = 0, syy = 0, sxy = 0;
            for (const QPoint& p : cluster) {
                sxx += (p.x() - mx) * (p.x() - mx);
                syy += (p.y() - my) * (p.y() - my);
                sxy += (p.x() - mx) * (p.y() - my);
            }
            sxx /= n;
            syy /= n;
            sxy /= n;
            // The smaller eigenvalue of the covariance: the variance across the line.
            const double across = (sxx + syy) / 2 - std::sqrt((sxx - syy) * (sxx - syy) / 4 + sxy * sxy);
            heights.push_back(std::sqrt(12 * std::max(across, 0.0)));
        }
    return heights;
}

}  // namespace

// The axis titles are read at the window's size: each is at least as high as a line of the
// window's own text, where a title of a few pixels cannot be read.
TEST(Graph3DWindow, AxisTitlesAreReadable) {
    if (!kHasDisplay) GTEST_SKIP() << "no display for OpenGL";
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedWall();
    ColorState scales;
    Graph3DWindow w(*P, &scales);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QValue3DAxis* axes[] = {w.graph()->axisX(), w.graph()->axisY(), w.graph()->axisZ()};
    const QImage with = w.picture().convertToFormat(QImage::Format_RGB32);
    for (QValue3DAxis* a : axes) a->setTitleVisible(false);
    const QImage without = w.picture().convertToFormat(QImage::Format_RGB32);
    for (QValue3DAxis* a : axes) a->setTitleVisible(true);
    ASSERT_EQ(with.size(), without.size());
    const std::vector<double> lines = TextLineHeights(with, without);
    SaveScreenshot(with, "graph3d-titles.png");
    // Three titles, none lower than the capitals and digits of the window's own text, where
    // the theme's own font size made them 5 to 8 pixels high on a 640 × 480 window.
    ASSERT_EQ(lines.size(), 3u);
    const int capHeight = w.menuBar()->fontMetrics().capHeight();
    for (const double line : lines) EXPECT_GE(line, capHeight) << "a title " << line << " px high";
}
