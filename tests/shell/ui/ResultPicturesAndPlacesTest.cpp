// The result windows of a fresh program on a 1280 × 800 screen: the report's picture of the
// field after a run whose post-processor was never shown, and the post-processor at the
// screen's right edge staying on the screen when "Tools" widens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "results/ReportData.h"
#include "results/ui/PostWindow.h"
#include "results/ui/ReportWindow.h"
#include "shell/Folders.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "shell/ui/ShellStartup.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/ui/ProgramApplication.h"
#include "tests/shell/ui/WallCornerWindow.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// The offscreen platform with one screen of 1280 × 800, chosen before the application is made.
const bool kScreenChosen = [] {
    static TempFolder dir;
    const std::string path = dir / "screen.json";
    QFile f(QString::fromStdString(path));
    if (f.open(QIODevice::WriteOnly))
        f.write(R"({"windowFrameMargins": true, "screens": [{"name": "Screen1280", "x": 0, "y": 0,
                   "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(path));
    return true;
}();

class ResultWindowsTest : public nodra::testing::WallCornerWindow {
protected:
    ResultWindowsTest() { post = window->findChild<PostWindow*>(QStringLiteral("PostForm")); }

    // The drawn wall corner, opened and solved with F9 as a person does it.
    void openAndSolve() {
        window->files().OpenInputFile(files / "wallcorner.DAT", false);
        ASSERT_FALSE(P->DatReadError) << P->DatReadReason;
        h.answers = {Answer::Yes, Answer::Yes};
        action("Startsteadystatecalculation1")->trigger();
        ASSERT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
        h.answers.clear();
        ASSERT_TRUE(P->FieldValid);
    }

    PostWindow* post = nullptr;
};

}  // namespace

// F9 and then the report (F2), the post-processor never opened: the picture section shows
// the temperature field, many colours of the palette over most of its frame, as the drawing
// section shows the drawing.
TEST_F(ResultWindowsTest, ReportShowsTheFieldWithoutThePostProcessorEverShown) {
    ASSERT_TRUE(kScreenChosen);
    openAndSolve();
    ASSERT_NE(post, nullptr);
    ASSERT_FALSE(post->isVisible());
    auto* report = window->findChild<ReportWindow*>(QStringLiteral("QRForm"));
    ASSERT_NE(report, nullptr);
    report->build();

    // The picture's frame, as the page painter places it, at 100 dots per inch.
    const ReportLayout& L = report->layout();
    const double dpi = 100, k = dpi / 25.4;
    int page = -1;
    QRectF frame;
    int geometryFrames = 0;
    for (int n = 0; n < report->pageCount(); ++n)
        for (const PlacedBlock& b : report->pages()[static_cast<std::size_t>(n)].blocks) {
            if (b.kind == ReportBlockKind::Geometry) ++geometryFrames;
            if (b.kind != ReportBlockKind::Picture) continue;
            page = n;
            // Inside the frame's line.
            frame = QRectF((L.marginLeft + L.memoX + 1.5) * k, (b.y + 2) * k, (L.contentW() - L.memoX - 5) * k,
                           (b.h - 4) * k);
        }
    EXPECT_EQ(geometryFrames, 1);
    ASSERT_GE(page, 0) << "the report has no picture of the field";
    const QImage image = report->renderPage(page, dpi);

    const ColorState& C = post->state().colors;
    QSet<QRgb> palette;
    for (int c = 1; c <= C.NumColors; ++c) {
        const uint32_t v = C.ColorPalette[static_cast<std::size_t>(c)];
        palette.insert(qRgb(RedOf(v), GreenOf(v), BlueOf(v)));
    }
    QSet<QRgb> shownPalette;
    long inked = 0, total = 0;
    const QRect box = frame.toAlignedRect().intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            ++total;
            if (c != qRgb(255, 255, 255)) ++inked;
            if (palette.contains(c)) shownPalette.insert(c);
        }
    ASSERT_GT(total, 0);
    // The L-shaped corner, fitted into its frame, covers a fifth of it; the field between the
    // inside and the outside temperature takes most of the palette.
    EXPECT_GT(static_cast<double>(inked) / static_cast<double>(total), 0.1) << inked << " of " << total;
    EXPECT_GE(shownPalette.size(), std::min(C.NumColors, 20)) << "palette colours shown: " << shownPalette.size();
    // Making the report leaves the post-processor as it was: never shown, still on materials.
    EXPECT_FALSE(post->isVisible());
    EXPECT_EQ(post->state().s.mode, FieldMode::Mat);
}

// The post-processor at the screen's right edge: "Tools" shows the upper tool panel, which
// makes the window wider; the window moves left so that its frame, legends included, stays
// wholly on the screen; hidden again, the window stays where it is.
TEST_F(ResultWindowsTest, ToolPanelKeepsThePostProcessorOnTheScreen) {
    ASSERT_TRUE(kScreenChosen);
    openAndSolve();
    ASSERT_NE(post, nullptr);
    action("Graphic1")->trigger();
    ASSERT_TRUE(post->isVisible());
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.width(), 1280);
    // The start place: 0.45 of the screen wide at its right edge.
    const QRect before = post->frameGeometry();
    ASSERT_TRUE(screen.contains(before)) << before.x() << "," << before.y() << " " << before.width() << "x"
                                         << before.height();
    ASSERT_LT(before.width(), 700);

    auto* tools = post->findChild<QToolButton*>(QStringLiteral("ToolsBtn"));
    ASSERT_NE(tools, nullptr);
    QTest::mouseClick(tools, Qt::LeftButton);
    QApplication::processEvents();
    const QRect after = post->frameGeometry();
    // The panel's groups take rows of their own: the window keeps its width at the screen's
    // right edge and grows only as far as the screen lets it, every group inside it.
    EXPECT_EQ(after.width(), before.width());
    EXPECT_TRUE(screen.contains(after)) << after.x() << "," << after.y() << " " << after.width() << "x"
                                        << after.height() << " on " << screen.width() << "x" << screen.height();
    EXPECT_EQ(after.right(), screen.right());
    const auto groups = post->findChild<QWidget*>(QStringLiteral("ToolPanel"))->findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 7);
    for (const QGroupBox* g : groups)
        EXPECT_TRUE(post->rect().contains(QRect(g->mapTo(post, QPoint(0, 0)), g->size()))) << g->title().toStdString();

    QTest::mouseClick(tools, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(post->frameGeometry()));
}

// The program's start places, then the pre-processor and the curve window from the main
// menu (on the manual line T0 of the data file, with its entry fields): the curve stands right
// of the pre-processor at its top, to the screen's right edge and a third of the screen high.
TEST_F(ResultWindowsTest, CurveWindowOpensRightOfThePreprocessor) {
    ASSERT_TRUE(kScreenChosen);
    ShellStartUp(*window);
    window->files().OpenInputFile(files / "wallcorner.DAT", false);
    ASSERT_FALSE(P->DatReadError) << P->DatReadReason;
    action("Preprocessor1")->trigger();
    auto* pre = window->findChild<QWidget*>(QStringLiteral("PreprocForm"));
    ASSERT_NE(pre, nullptr);
    ASSERT_TRUE(pre->isVisible());
    action("Temperaturealonglineboundaries1")->trigger();
    auto* curve = window->findChild<QWidget*>(QStringLiteral("GraphTForm"));
    ASSERT_NE(curve, nullptr);
    ASSERT_TRUE(curve->isVisible());
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect p = pre->frameGeometry(), c = curve->frameGeometry();
    EXPECT_EQ(c.left(), p.right() + 1) << c.x() << "," << c.y() << " " << c.width() << "x" << c.height();
    EXPECT_EQ(c.top(), p.top());
    EXPECT_EQ(c.right(), screen.right());
    EXPECT_EQ(c.height(), screen.height() / 3);
    EXPECT_EQ(P->TempLineNo, 0);
    EXPECT_TRUE(curve->findChild<QWidget*>(QStringLiteral("vx1"))->isVisible());
}

