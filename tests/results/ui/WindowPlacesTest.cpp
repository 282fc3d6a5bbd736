// Where the print preview and the recorder chart open: the preview's frame centred on the
// screen and wholly on it, the chart beside the Record window and never over its buttons.
// Frames here are worked out by hand for openbox's frame (1 px borders, a 20 px title bar,
// 5 px bottom); the window manager itself is checked by the desktop flows (tests/e2e).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <string>

#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/RectText.h"
#include "results/Recorder.h"
#include "results/ui/RecorderChartWindow.h"
#include "results/ui/RecorderWindow.h"
#include "results/ui/WindowPlaces.h"

using namespace nodra;

using nodra::testing::RectText;

// A portrait page as high as the main window's client area and 0.8 of it wide, its frame
// (title bar included) centred: with the main window spanning a 1000 px high screen inside a
// 25 px high frame, the client area is 975 high and the page's frame starts 12 px down,
// where centring the client area alone put the title bar 8 px above the screen.
TEST(WindowPlaces, PreviewPrintFrameIsCentredAndWhollyOnTheScreen) {
    struct Case {
        QRect available;
        int client;
        QRect frame;
    };
    const Case cases[] = {
        {QRect(0, 0, 1600, 1000), 975, QRect(410, 12, 780, 975)},
        {QRect(0, 0, 1280, 800), 775, QRect(330, 12, 620, 775)},
        // A panel at the top of the screen: centred on what is left.
        {QRect(0, 28, 1280, 772), 700, QRect(360, 64, 560, 700)},
        // A client area taller than the screen (a main window from a larger one).
        {QRect(0, 0, 1280, 800), 900, QRect(320, 0, 640, 800)},
        // A screen narrower than the page: as wide as the screen.
        {QRect(0, 0, 600, 1000), 975, QRect(0, 12, 600, 975)},
        // A screen right of another.
        {QRect(1600, 0, 1280, 800), 775, QRect(1930, 12, 620, 775)},
    };
    for (const Case& c : cases) {
        const QRect r = PreviewPrintFrame(c.available, c.client);
        EXPECT_EQ(r, c.frame) << RectText(r);
        EXPECT_TRUE(c.available.contains(r)) << RectText(r);
    }
}

// The chart (640 × 420 inside, 642 × 445 framed) near the Record window (620 × 520 inside,
// 622 × 545 framed) whose head — title bar, menus, button row — ends 80 px below its top.
TEST(WindowPlaces, ChartStandsBesideTheRecordWindow) {
    const QSize chart(642, 445);
    struct Case {
        const char* what;
        QRect available, recorder, chart;
    };
    const Case cases[] = {
        {"left edge: right of it", QRect(0, 0, 1600, 1000), QRect(0, 46, 622, 545), QRect(622, 46, 642, 445)},
        {"right edge: left of it", QRect(0, 0, 1600, 1000), QRect(978, 46, 622, 545), QRect(336, 46, 642, 445)},
        {"across the top: below it", QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 300), QRect(0, 300, 642, 445)},
        {"at the bottom: above it", QRect(0, 0, 1280, 800), QRect(300, 500, 622, 300), QRect(300, 55, 642, 445)},
        // Centred on 1600 × 1000: 489 px on either side, so it stands right of it, narrowed.
        {"centred, room beside", QRect(0, 0, 1600, 1000), QRect(489, 250, 622, 545), QRect(1111, 250, 489, 445)},
        // Centred on 1280 × 800: 329 px on either side; below the button row, over the rows.
        {"centred, no room beside", QRect(0, 0, 1280, 800), QRect(329, 150, 622, 545), QRect(329, 231, 642, 445)},
        // The tests' 800 × 600 screen.
        {"small screen", QRect(0, 0, 800, 600), QRect(0, 0, 622, 545), QRect(0, 81, 642, 445)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int headBottom = c.recorder.top() + 80;
        const QRect head(c.recorder.left(), c.recorder.top(), c.recorder.width(), 81);
        const QRect r = ChartBesideRecorder(c.available, c.recorder, headBottom, chart);
        EXPECT_EQ(r, c.chart) << RectText(r);
        EXPECT_TRUE(c.available.contains(r)) << RectText(r);
        EXPECT_FALSE(r.intersects(head)) << RectText(r);
    }
    // A screen too low for a chart below the button row: it stays on the screen, shortened,
    // though it must cover the head.
    const QRect r = ChartBesideRecorder(QRect(0, 0, 1000, 300), QRect(0, 0, 622, 290), 100, chart);
    EXPECT_EQ(r, QRect(0, 0, 642, 300)) << RectText(r);
}

// "Draw" opens the chart where it leaves the Record window's buttons free; a chart that stands
// clear of them already (placed by a person or the desktop file) keeps its place.
TEST(WindowPlaces, DrawOpensTheChartClearOfTheRecordButtons) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    P.NumRecColumns = 1;
    P.RecChartColumn = 1;
    Recorder rec;
    rec.setText("\n% t               q [W/m]\n0            10\n600            11\n");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool placedClear : {false, true}) {
        SCOPED_TRACE(placedClear ? "placed clear of the buttons" : "never placed");
        RecorderWindow w(P, rec);
        w.move(screen.topLeft() + QPoint(40, 30));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        RecorderChartWindow* chart = w.chartWindow();
        // Near the screen's lower right corner, clear of the head near its top.
        const QPoint clear = screen.bottomRight() - QPoint(chart->width() + 20, chart->height() + 20);
        if (placedClear) chart->move(clear);
        auto* draw = w.findChild<QPushButton*>(QStringLiteral("DrawBtn"));
        ASSERT_NE(draw, nullptr);
        QTest::mouseClick(draw, Qt::LeftButton);
        ASSERT_TRUE(chart->isVisible());
        const QPoint buttonsBottom = draw->parentWidget()->mapToGlobal(QPoint(0, draw->parentWidget()->height()));
        const QRect head(w.frameGeometry().topLeft(), QPoint(w.frameGeometry().right(), buttonsBottom.y() - 1));
        EXPECT_FALSE(chart->frameGeometry().intersects(head))
            << RectText(chart->frameGeometry()) << " over " << RectText(head);
        EXPECT_TRUE(screen.contains(chart->frameGeometry())) << RectText(chart->frameGeometry());
        if (placedClear) {
            EXPECT_EQ(chart->pos(), clear);
        }
        chart->hide();
    }
}

// "Tile window" over the main window of a 1600 × 1000 screen, its client area inside openbox's
// frame from (1, 21) to (1598, 994): menus down to y = 44, the status line from y = 972. The
// frame starts under the menus (two pixels of air), ends over the status line, and spans the
// client area's right two thirds: left 1 + int(1598/3).
TEST(WindowPlaces, TileFrameLiesBetweenTheMainMenusAndTheStatusLine) {
    struct Case {
        const char* what;
        QRect client;
        int menuBottom, statusTop;
        QRect frame;
    };
    const Case cases[] = {
        {"1600x1000", QRect(QPoint(1, 21), QPoint(1598, 994)), 44, 972, QRect(QPoint(533, 47), QPoint(1598, 969))},
        {"no status line", QRect(QPoint(1, 21), QPoint(1598, 994)), 44, 995, QRect(QPoint(533, 47), QPoint(1598, 992))},
        {"1280x800", QRect(QPoint(1, 21), QPoint(1278, 794)), 44, 772, QRect(QPoint(427, 47), QPoint(1278, 769))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect f = TileFrame(c.client, c.menuBottom, c.statusTop);
        EXPECT_EQ(RectText(f), RectText(c.frame));
        EXPECT_GT(f.top(), c.menuBottom);
        EXPECT_LT(f.bottom(), c.statusTop);
    }
}
