// The view of the drawing box: the zoom bar, the wheel's steps along round scales, zooming
// about the mouse and fitting a box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "preproc/Lengths.h"
#include "preproc/Viewport.h"

namespace nodra {
namespace {

TEST(Viewport, WheelStepsAlongRoundScales) {
    struct Case {
        double from;
        int steps;
        double to;
    };
    const Case cases[] = {
        {10, 1, 8},    {10, -1, 12},  {8, 1, 6},        {6, -1, 8},     {10, 3, 5},   {10, -3, 20},
        {1.5, 1, 1},   {1.5, -1, 2},  {2, 1, 1},        {1, 1, 0.8},    {0.8, 1, 0.6}, {0.3, 1, 0.25},
        {100, -1, 120}, {91, 1, 80},  {91, -1, 100},    {7, 1, 6},      {7, -1, 8},   {0.01, 1, 0.01},
        {100000, -1, 100000},
    };
    for (const Case& c : cases) EXPECT_NEAR(WheelRcpScale(c.from, c.steps), c.to, c.to * 1e-9) << c.from << " " << c.steps;
    // Ten steps are a factor of ten, whatever the start on the series, away from 1:1 to 1:10.
    EXPECT_NEAR(WheelRcpScale(250, 10), 25, 1e-9);
    EXPECT_NEAR(WheelRcpScale(0.25, 10), 0.025, 1e-12);
}

// From 1:1 up every scale the wheel reaches is a whole 1:R, so the label at scale factor 10
// reads a whole number.
TEST(Viewport, WheelScalesFromOneToOneUpAreWhole) {
    double r = 1;
    int steps = 0;
    while (r < kMaxRcpScale) {
        const double next = WheelRcpScale(r, -1);
        ASSERT_GT(next, r);
        r = next;
        ++steps;
        EXPECT_EQ(r, std::round(r)) << r;
        EXPECT_EQ(ScaleLabel(r, 10).find('.'), std::string::npos) << ScaleLabel(r, 10);
    }
    // 1 … 8 in the first decade, ten steps a decade after it.
    EXPECT_EQ(steps, 7 + 4 * 10);
}

// A view fitted to a drawing takes the whole scale that shows it all: the next whole R from
// 1:1 up, the next round step beyond 1:1.
TEST(Viewport, FittedViewsTakeAWholeScale) {
    struct Case {
        double r, round;
    };
    const Case cases[] = {{7.6565, 8}, {27.717, 28}, {44, 44}, {1, 1}, {1.0001, 2}, {250.2, 251}, {0.7, 0.8}, {0.5, 0.5},
                          {0.013, 0.015}, {0.001, 0.01}, {1e9, 100000}};
    for (const Case& c : cases) EXPECT_NEAR(RoundRcpScale(c.r), c.round, c.round * 1e-12) << c.r;
    // 1600 units over a box of 800 × 500 pixels at 3.78 pixels a millimetre: 1:8.3 exactly,
    // 1:9 on the screen, the whole drawing still inside the box.
    const DrawBox box{-800, -200, 800, 200};
    const Viewport exact = FitBox(box, 800, 500, 96 / 25.4);
    ASSERT_NE(exact.rcpScale, std::round(exact.rcpScale));
    const Viewport v = FitBoxAtRoundScale(box, 800, 500, 96 / 25.4);
    EXPECT_EQ(v.rcpScale, std::ceil(exact.rcpScale));
    EXPECT_EQ(ScaleLabel(v.rcpScale, 10), "1:" + std::to_string(static_cast<int>(v.rcpScale)));
    EXPECT_GE(v.screenX(-800), 0);
    EXPECT_LE(v.screenX(800), 800);
    EXPECT_GE(v.screenY(-200), 0);
    EXPECT_LE(v.screenY(200), 500);
}

TEST(Viewport, ScaleLabelOfTheWheelStepsPastOneToOne) {
    // At scale factor 10 a drawing unit is a millimetre and the label is 1:R.
    double r = kNewDrawingRcpScale;
    EXPECT_EQ(ScaleLabel(r, 10), "1:10");
    std::vector<std::string> labels;
    for (int k = 0; k < 12; ++k) {
        r = WheelRcpScale(r, 1);
        labels.push_back(ScaleLabel(r, 10));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1:8", "1:6", "1:5", "1:4", "1:3", "1:2", "1:1", "1:0.8", "1:0.6",
                                                 "1:0.5", "1:0.4", "1:0.3"}));
    // At scale factor 1 (a unit is 0.1 mm) the same view is a tenth of the scale.
    EXPECT_EQ(ScaleLabel(10, 1), "1:1");
}

TEST(Viewport, ZoomBarShowsItsRangeAndStopsAtItsEnds) {
    EXPECT_EQ(ZoomBarPosition(kNewDrawingRcpScale), 91);
    EXPECT_EQ(RcpScaleOfZoomBar(91), 10);
    EXPECT_EQ(RcpScaleOfZoomBar(10), 91);  // the position the bar had in the first versions
    EXPECT_EQ(ZoomBarPosition(0.5), 100);
    EXPECT_EQ(ZoomBarPosition(5000), 1);
    for (int pos = 1; pos <= 100; ++pos) EXPECT_EQ(ZoomBarPosition(RcpScaleOfZoomBar(pos)), pos);
}

TEST(Viewport, OneToTenShowsTenUnitsAMillimetre) {
    Viewport v;
    v.pixelsPerMm = 4;
    v.width = 400;
    v.height = 300;
    // 1:10 at 4 pixels a millimetre: 100 drawing units (10 mm of screen) are 40 pixels.
    EXPECT_DOUBLE_EQ(v.screenX(100) - v.screenX(0), 40);
    EXPECT_DOUBLE_EQ(v.screenX(0), 200);
    EXPECT_DOUBLE_EQ(v.drawingY(v.screenY(-1234)), -1234);
}

TEST(Viewport, ZoomAboutKeepsThePointUnderTheMouse) {
    Viewport v;
    v.width = 800;
    v.height = 600;
    v.centreX = 500;
    v.centreY = -200;
    const double px = 123, py = 456;
    const double x = v.drawingX(px), y = v.drawingY(py);
    const Viewport z = ZoomAbout(v, WheelRcpScale(v.rcpScale, 2), px, py);
    EXPECT_NEAR(z.rcpScale, 6, 1e-12);
    EXPECT_NEAR(z.drawingX(px), x, 1e-9);
    EXPECT_NEAR(z.drawingY(py), y, 1e-9);
}

TEST(Viewport, FitBoxShowsTheWholeBoxWithAMargin) {
    const DrawBox box{-3000, 100, 7000, 600};  // 10000 × 500 units
    const Viewport v = FitBox(box, 1000, 500, 4);
    // The width decides: 10000 units over 1000 pixels with a tenth to spare.
    EXPECT_NEAR(v.unitsPerPixel(), 11, 1e-9);
    EXPECT_NEAR(v.rcpScale, 44, 1e-9);
    EXPECT_NEAR(v.screenX(-3000), 500 - 5000 / 11.0, 1e-9);
    EXPECT_GE(v.screenX(-3000), 0);
    EXPECT_LE(v.screenX(7000), 1000);
    EXPECT_NEAR(v.screenY(350), 250, 1e-9);
}

}  // namespace
}  // namespace nodra
