// The editor's zoom steps, fitting and coordinate mapping.
#include <gtest/gtest.h>

#include "bitmap/EditorView.h"

using namespace nodra;

TEST(EditorView, ZoomSteps) {
    struct Case {
        int from, in, out;
    };
    const Case cases[] = {{105, 110, 100}, {100, 110, 90}, {3200, 3200, 1600}, {10, 15, 10},
                          {5, 10, 5},      {5000, 5000, 3200}, {150, 200, 140}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomInScale(c.from), c.in) << c.from;
        EXPECT_EQ(ZoomOutScale(c.from), c.out) << c.from;
    }
}

TEST(EditorView, ClampScale) {
    EXPECT_EQ(ClampScale(0), 1);
    EXPECT_EQ(ClampScale(-7), 1);
    EXPECT_EQ(ClampScale(32001), 32000);
    EXPECT_EQ(ClampScale(250), 250);
}

TEST(EditorView, FitToClient) {
    struct Case {
        int cw, ch, pw, ph, want;
    };
    const Case cases[] = {
        {400, 400, 1000, 500, 40},  // wider than the client: by the width
        {400, 400, 500, 1000, 40},  // taller: by the height
        {300, 200, 30, 20, 1000},   // equal ratios: by the height
        {400, 400, 0, 500, 77},     // no picture: unchanged
        {0, 400, 1000, 500, 77},    // no client area: unchanged
        {400, 0, 1000, 500, 77},
        {1, 1, 5000, 5000, 1},      // 0 % would show nothing: at least 1
    };
    for (const Case& c : cases) EXPECT_EQ(FitToClientScale(c.cw, c.ch, c.pw, c.ph, 77), c.want);
}

TEST(EditorView, PositionsTruncateTowardsZero) {
    // (p + scroll)·100 div scale.
    EXPECT_EQ(AbsolutePosition({10, 7}, {0, 0}, 300), QPoint(3, 2));
    EXPECT_EQ(AbsolutePosition({10, 7}, {20, 5}, 300), QPoint(10, 4));
    EXPECT_EQ(AbsolutePosition({-2, -5}, {0, 0}, 300), QPoint(0, -1));
    EXPECT_EQ(AbsolutePosition({7, 7}, {0, 0}, 50), QPoint(14, 14));
    EXPECT_EQ(RelativePosition({10, 4}, {20, 5}, 300), QPoint(10, 7));
    EXPECT_EQ(RelativePosition({3, 3}, {0, 0}, 50), QPoint(1, 1));
}

TEST(EditorView, ScrollRange) {
    EXPECT_EQ(ScrollRange(500, 100, 400), 500);
    EXPECT_EQ(ScrollRange(500, 50, 400), 0);
    EXPECT_EQ(ScrollRange(400, 100, 400), 0);
    EXPECT_EQ(ScrollRange(0, 100, 400), 0);
    EXPECT_EQ(ScrollRange(2000, 3200, 400), 64000);
}
