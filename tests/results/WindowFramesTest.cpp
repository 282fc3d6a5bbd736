// Frames the post-processor takes for "Small win", "Normal window", "Tile window" and its tool
// panel, worked out by hand for both screens the desktop flows use: 1600 × 1000 and 1280 × 800,
// frames of 2 px across (1 px borders) as openbox draws them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/RectText.h"
#include "results/WindowFrames.h"

using namespace nodra;

using nodra::testing::RectText;

// 0.7 of the width and height, the left edge moved right by 0.3 of the width, both rounded
// half to even as the program always rounded: the normal place of a 1600 px screen is
// 718 wide (int(1600 · 0.45) − 2) at x = 882, of a 1280 px screen 574 at x = 706.
TEST(WindowFrames, SmallWindowKeepsTheRightEdgeAndTheTop) {
    struct Case {
        QRect normal, small;
    };
    const Case cases[] = {
        {QRect(882, 375, 718, 600), QRect(1097, 375, 503, 420)},  // 215.4 → 215, 502.6 → 503
        {QRect(706, 300, 574, 475), QRect(878, 300, 402, 332)},   // 172.2, 401.8, 332.5 → 332
        {QRect(0, 0, 575, 10), QRect(172, 0, 402, 7)},            // 172.5 → 172, 402.5 → 402
    };
    for (const Case& c : cases) EXPECT_EQ(RectText(SmallWindowPlace(c.normal)), RectText(c.small)) << RectText(c.normal);
}

// A frame smaller than the window's controls allow grows to their size, to the right and
// downwards, and then lies wholly on the screen: moved left or up, shrunk only past the
// screen's own size. The first cases are the post-processor with its one-row tool panel
// (1003 px of client area, 1005 framed), as it was: the window ran off the screen instead.
TEST(WindowFrames, FrameTakenIsNeverSmallerThanItsControlsAndLiesOnTheScreen) {
    const QRect big(0, 0, 1600, 1000), small(0, 0, 1280, 800);
    struct Case {
        const char* what;
        QRect available, wanted;
        QSize minimum;
        QRect frame;
    };
    const Case cases[] = {
        {"small, one-row panel, 1600", big, QRect(1096, 354, 505, 441), QSize(1005, 300), QRect(595, 354, 1005, 441)},
        {"tile, one-row panel, 1280", small, QRect(427, 47, 852, 723), QSize(1005, 300), QRect(275, 47, 1005, 723)},
        {"small, panel in rows, 1280", small, QRect(876, 300, 404, 334), QSize(260, 420), QRect(876, 300, 404, 420)},
        {"taller than the room below", big, QRect(880, 375, 720, 600), QSize(400, 700), QRect(880, 300, 720, 700)},
        {"wider than the screen", small, QRect(100, 50, 600, 400), QSize(1400, 300), QRect(0, 50, 1280, 400)},
        {"fits as it is", big, QRect(880, 354, 720, 620), QSize(300, 200), QRect(880, 354, 720, 620)},
        {"off the left edge", small, QRect(-30, -5, 300, 200), QSize(100, 100), QRect(0, 0, 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect r = FrameTaken(c.wanted, c.minimum, c.available);
        EXPECT_EQ(RectText(r), RectText(c.frame));
        EXPECT_TRUE(c.available.contains(r)) << RectText(r);
    }
}

// The tool panel's groups: side by side while the row has room, then on the next row (6 px
// below the highest box of the row above); a box wider than the row stands alone.
TEST(WindowFrames, FlowPlacesBreakRowsWhereTheNextBoxWouldPassTheEnd) {
    const std::vector<QSize> boxes = {QSize(100, 40), QSize(120, 60), QSize(80, 30)};
    struct Case {
        int width;
        std::vector<QRect> places;
    };
    const Case cases[] = {
        {400, {QRect(0, 0, 100, 40), QRect(106, 0, 120, 60), QRect(232, 0, 80, 30)}},
        {312, {QRect(0, 0, 100, 40), QRect(106, 0, 120, 60), QRect(232, 0, 80, 30)}},  // just fits
        {311, {QRect(0, 0, 100, 40), QRect(106, 0, 120, 60), QRect(0, 66, 80, 30)}},
        {226, {QRect(0, 0, 100, 40), QRect(106, 0, 120, 60), QRect(0, 66, 80, 30)}},
        {225, {QRect(0, 0, 100, 40), QRect(0, 46, 120, 60), QRect(126, 46, 80, 30)}},
        {50, {QRect(0, 0, 100, 40), QRect(0, 46, 120, 60), QRect(0, 112, 80, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::vector<QRect> places = FlowPlaces(boxes, c.width, 6);
        ASSERT_EQ(places.size(), c.places.size());
        for (std::size_t k = 0; k < places.size(); ++k) EXPECT_EQ(RectText(places[k]), RectText(c.places[k])) << k;
    }
    EXPECT_TRUE(FlowPlaces({}, 100, 6).empty());
}

// The same three boxes 6 apart are 142 high below 206 pixels (three rows), 106 from 206 (the
// last two share a row), 96 from 226 (the first two) and 60 from 312 (one row): a panel that
// may be at most so high takes the narrowest of those widths, never less than it has.
TEST(WindowFrames, FlowWidthFittingTakesTheNarrowestWidthThatIsLowEnough) {
    const std::vector<QSize> boxes = {QSize(100, 40), QSize(120, 60), QSize(80, 30)};
    struct Case {
        int from, maxHeight, width;
    };
    const Case cases[] = {{100, 150, 100}, {100, 110, 206}, {100, 100, 226}, {100, 60, 312},
                          {250, 110, 250}, {100, 50, 500}};
    for (const Case& c : cases)
        EXPECT_EQ(FlowWidthFitting(boxes, 6, c.from, 500, c.maxHeight), c.width) << c.from << " " << c.maxHeight;
}
