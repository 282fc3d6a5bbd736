// The colour toolbar's size, squares, cells and hit tests.
#include <gtest/gtest.h>

#include "bitmap/ColorToolbarGeometry.h"

using namespace nodra;

namespace {

ColorToolbarGeometry Fitted(ColorDirection d, int cell, int colors) {
    ColorToolbarGeometry g{d, cell, colors, {}};
    g.size = g.fittedSize();
    return g;
}

}  // namespace

TEST(ColorToolbarGeometry, FittedSizes) {
    struct Case {
        ColorDirection d;
        int cell, colors, w, h;
    };
    const Case cases[] = {
        {ColorDirection::RightToLeft, 8, 0, 28, 19},  // 3·9 + 1 by 2·8 + 3
        {ColorDirection::RightToLeft, 8, 2, 37, 19},
        {ColorDirection::RightToLeft, 8, 3, 46, 19},  // two pairs, one cell empty
        {ColorDirection::LeftToRight, 12, 4, 66, 27},
        {ColorDirection::UpToDown, 12, 5, 27, 79},    // (3 + 3)·13 + 1
        {ColorDirection::DownToUp, 4, 1, 11, 21},
    };
    for (const Case& c : cases) EXPECT_EQ(Fitted(c.d, c.cell, c.colors).fittedSize(), QSize(c.w, c.h));
    EXPECT_EQ(ClampCellSize(2), 4);
    EXPECT_EQ(ClampCellSize(40), 32);
}

TEST(ColorToolbarGeometry, SquaresOfTheWindowToolbar) {
    // Right to left, 37 × 19: back square from (37 − 12, 6) to (37, 19), side 13; the fore
    // square 4 pixels up and left of it.
    const ColorToolbarGeometry g = Fitted(ColorDirection::RightToLeft, 8, 2);
    EXPECT_EQ(g.backSquare(), QRect(25, 6, 12, 13));
    EXPECT_EQ(g.foreSquare(), QRect(21, 2, 12, 13));
    EXPECT_EQ(g.paletteFrame(), QRect(0, 0, 10, 19));
}

TEST(ColorToolbarGeometry, PressesOnTheWindowToolbar) {
    // Black above, white below, one pair: cells at x 1…8, y 1…8 and 10…17; the line y = 9.
    const ColorToolbarGeometry g = Fitted(ColorDirection::RightToLeft, 8, 2);
    EXPECT_EQ(g.cellRect(0), QRect(1, 1, 8, 8));
    EXPECT_EQ(g.cellRect(1), QRect(1, 10, 8, 8));
    struct Case {
        int x, y, cell;
    };
    const Case cases[] = {{4, 4, 0}, {1, 1, 0}, {8, 8, 0}, {4, 12, 1}, {8, 17, 1},
                          {4, 9, -1},   // the line between them
                          {0, 4, -1},   // the frame
                          {9, 4, -1},   // the frame on the swatch side
                          {20, 4, -1},  // the swatches
                          {4, 18, -1}};
    for (const Case& c : cases) EXPECT_EQ(g.CellAtPress(c.x, c.y), c.cell) << c.x << "," << c.y;
}

TEST(ColorToolbarGeometry, PressesInEveryDirectionHitTheCellDrawn) {
    // Every pixel of every cell rectangle is a press on that cell; grid lines are not.
    for (ColorDirection d : {ColorDirection::UpToDown, ColorDirection::DownToUp, ColorDirection::LeftToRight,
                             ColorDirection::RightToLeft}) {
        const ColorToolbarGeometry g = Fitted(d, 6, 6);
        for (int i = 0; i < 6; ++i) {
            const QRect r = g.cellRect(i);
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    ASSERT_EQ(g.CellAtPress(x, y), i) << static_cast<int>(d) << " cell " << i << " at " << x << "," << y;
        }
        for (const QRect& line : g.gridLines())
            for (int y = line.top(); y <= line.bottom(); ++y)
                for (int x = line.left(); x <= line.right(); ++x)
                    ASSERT_EQ(g.CellAtPress(x, y), -1) << static_cast<int>(d) << " line at " << x << "," << y;
    }
}

TEST(ColorToolbarGeometry, ColorIndexAtFormula) {
    // Right to left with 3 colours (46 × 19, S = 9): (W − x − 27) div 9 · 2, + 1 below y = 9.
    const ColorToolbarGeometry g = Fitted(ColorDirection::RightToLeft, 8, 3);
    struct Case {
        int x, y, index;
    };
    const Case cases[] = {
        {15, 4, 0},   // 46 − 15 − 27 = 4 → pair 0, upper
        {15, 12, 1},  // lower
        {5, 4, 2},    // 14 → pair 1, upper
        {5, 12, -1},  // pair 1 lower is past the last colour
        {26, 4, 0},   // in the swatch area 8 = S − 1 pixels from the palette: −7 div 9 = 0
        {27, 4, 0},   // −8 div 9 = 0
        {28, 4, -1},  // −9 div 9 = −1
    };
    for (const Case& c : cases) EXPECT_EQ(g.ColorIndexAt(c.x, c.y), c.index) << c.x << "," << c.y;
}
