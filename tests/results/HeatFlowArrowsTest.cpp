#include <gtest/gtest.h>

#include <cmath>

#include "core/Problem.h"
#include "fixtures/SolverFixtures.h"
#include "results/HeatFlowArrows.h"
#include "results/PostState.h"

using namespace nodra;

namespace {

// 1 m square, n × n cells, a uniform flux of 20 W/m² towards −x (T = 10 + 20·x).
std::unique_ptr<Problem> OneDimensionalFlow(int n) {
    auto P = nodra::testing::MakeSquare(n);
    P->FlowX.fill(0);
    P->FlowY.fill(0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) P->CellTemp(i, j) = 10 + 20 * P->CellXc[static_cast<std::size_t>(i)];
    for (int i = 0; i <= n; ++i)
        for (int j = 1; j <= n; ++j) P->FlowX(i, j) = static_cast<float>(-20 * P->CellDY[static_cast<std::size_t>(j)]);
    return P;
}

PostState Fitted(const Problem& P, int w, int h) {
    PostState S;
    SetPixelArea(S.view, w, h);
    NewView(S, P);
    S.colors.FluxScaleMin = 0;
    S.colors.FluxScaleMax = 40;
    return S;
}

}  // namespace

TEST(HeatFlowArrows, Spacing) {
    struct Case {
        int density, w, h;
        bool printing;
        int K;
    };
    const Case cases[] = {{80, 1000, 600, false, 60}, {100, 200, 100, false, 100}, {1, 2000, 1000, false, 109},
                          {100, 5000, 4000, true, 10}, {100, 5000, 4000, false, 4}, {1, 10, 10, false, 500}};
    for (const Case& c : cases) EXPECT_EQ(ArrowSpacing(c.density, c.w, c.h, c.printing), c.K) << c.density;
}

TEST(HeatFlowArrows, BarbsStandAcrossTheShaft) {
    // Straight up: the barbs level with the base point.
    ArrowShape s = ArrowGlyph(0, 0, 0, 1, 0.15f);
    EXPECT_FLOAT_EQ(s.bx, 0);
    EXPECT_FLOAT_EQ(s.by, 0.85f);
    EXPECT_FLOAT_EQ(s.p1x, 0.15f);
    EXPECT_FLOAT_EQ(s.p1y, 0.85f);
    EXPECT_FLOAT_EQ(s.p2x, -0.15f);
    EXPECT_FLOAT_EQ(s.p2y, 0.85f);
    // Straight right: above and below the base point.
    s = ArrowGlyph(1, 1, 2, 0, 0.25f);
    EXPECT_FLOAT_EQ(s.tipx, 3);
    EXPECT_FLOAT_EQ(s.bx, 2.5f);
    EXPECT_NEAR(s.p1x, 2.5f, 1e-6);
    EXPECT_FLOAT_EQ(s.p1y, 0.5f);
    EXPECT_NEAR(s.p2x, 2.5f, 1e-6);
    EXPECT_FLOAT_EQ(s.p2y, 1.5f);
    // The dart's middle point halfway between the tip and the base.
    EXPECT_FLOAT_EQ(s.mx, 2.75f);
    // At 45°, the barbs are a half width s = |d|·h from the base, perpendicular to the shaft.
    s = ArrowGlyph(0, 0, 1, 1, 0.2f);
    const float half = std::sqrt(2.0f) * 0.2f;
    EXPECT_NEAR(std::hypot(s.p1x - s.bx, s.p1y - s.by), half, 1e-6);
    EXPECT_NEAR((s.p1x - s.bx) * 1 + (s.p1y - s.by) * 1, 0, 1e-6);
}

TEST(HeatFlowArrows, OneDimensionalFlowGivesEqualArrowsDownTheGradient) {
    auto P = OneDimensionalFlow(30);
    PostState S = Fitted(*P, 600, 500);
    S.arrows.ColorGroup = 1;
    QarrNormalize(*P, S.view, S.arrows, S.colors, S.s.BackColor);
    EXPECT_NEAR(S.arrows.QNorm, 20, 1e-3);
    const DrawList list = DrawHeatFlowArrows(*P, S.view, S.arrows, S.colors, S.s.BackColor, false, true);
    // Filled heads: one polygon and one shaft per arrow.
    ASSERT_GT(list.segments.size(), 20u);
    ASSERT_EQ(list.segments.size(), list.polygons.size());
    // Length of an arrow for the normalising flux: ArrowLengthFactor sample intervals.
    SampleWindow w;
    ASSERT_TRUE(VisibleSampleWindow(*P, S.view, w));
    const double lengthM = (w.XMax - w.XMin) / 1023 * 30 * 4;
    const double lengthPx = lengthM * S.view.PixPerUnitX * S.view.ModelScaleX * S.view.ViewMatrix[0][0];
    for (const DrawSegment& s : list.segments) {
        EXPECT_EQ(s.y1, s.y2);       // horizontal
        EXPECT_LT(s.x2, s.x1);       // towards −x, the cold side
        EXPECT_NEAR(s.x1 - s.x2, lengthPx, 1.0);
        EXPECT_EQ(s.color, 0u);      // black on the white background
    }
}

TEST(HeatFlowArrows, NoFlowNormalisesByOne) {
    auto P = nodra::testing::MakeSquare(10);
    P->FlowX.fill(0);
    P->FlowY.fill(0);
    PostState S = Fitted(*P, 300, 300);
    for (bool normalize : {true, false}) {
        S.arrows.Normalize = normalize;
        QarrNormalize(*P, S.view, S.arrows, S.colors, S.s.BackColor);
        EXPECT_LT(S.arrows.QNorm, 0.00001);
        const DrawList list = DrawHeatFlowArrows(*P, S.view, S.arrows, S.colors, S.s.BackColor, false, true);
        for (const DrawSegment& s : list.segments) EXPECT_EQ(s.x1, s.x2);  // zero length, no NaN
    }
    EXPECT_EQ(QNormLabel(20), "Max q=20 [W/m\xC2\xB2]");
}

TEST(HeatFlowArrows, ColourCodingFollowsTheBandFilter) {
    auto P = OneDimensionalFlow(20);
    PostState S = Fitted(*P, 400, 400);
    S.arrows.QNorm = 20;
    ASSERT_EQ(S.arrows.ColorGroup, 0);
    DrawList list = DrawHeatFlowArrows(*P, S.view, S.arrows, S.colors, S.s.BackColor, false, true);
    ASSERT_FALSE(list.segments.empty());
    // |q| = 20 in 0..40: the middle colour.
    EXPECT_EQ(list.segments[0].color, S.colors.ColorPalette[static_cast<std::size_t>(ColorIndex(S.colors, 0.5f))]);
    S.colors.AllBandsShown = false;
    S.colors.BandShown.fill(false);
    EXPECT_TRUE(DrawHeatFlowArrows(*P, S.view, S.arrows, S.colors, S.s.BackColor, false, true).segments.empty());
    EXPECT_FALSE(DrawHeatFlowArrows(*P, S.view, S.arrows, S.colors, S.s.BackColor, true, true).segments.empty());
    // On a black background the other colourings turn white.
    S.arrows.ColorGroup = 1;
    list = DrawHeatFlowArrows(*P, S.view, S.arrows, S.colors, 0, false, true);
    ASSERT_FALSE(list.segments.empty());
    EXPECT_EQ(list.segments[0].color, Rgb(255, 255, 255));
    S.arrows.ColorGroup = 2;
    S.arrows.ArrowColor = Rgb(1, 2, 3);
    EXPECT_EQ(DrawHeatFlowArrows(*P, S.view, S.arrows, S.colors, 0, false, true).segments[0].color, Rgb(1, 2, 3));
}

TEST(HeatFlowArrows, CrossPatternTakesEveryOtherPoint) {
    auto P = OneDimensionalFlow(20);
    PostState S = Fitted(*P, 400, 400);
    S.arrows.QNorm = 20;
    const std::size_t all = DrawHeatFlowArrows(*P, S.view, S.arrows, S.colors, S.s.BackColor, false, true).segments.size();
    S.arrows.Crosspattern = true;
    const std::size_t half = DrawHeatFlowArrows(*P, S.view, S.arrows, S.colors, S.s.BackColor, false, true).segments.size();
    EXPECT_NEAR(static_cast<double>(half), all / 2.0, all * 0.1 + 1);
}

// A printed page shows the arrows of the window it is printed from: the spacing counts in the
// window's client pixels, not in the page's far more numerous ones. The whole square lies in
// both views, so both sample the same grid over it: with "Density" 80 in a 600-pixel window
// K = 60 000/600 = 100 sample intervals, points at 50, 150, … 950: ten by ten arrows.
TEST(HeatFlowArrows, PageDrawsTheWindowsArrows) {
    auto P = OneDimensionalFlow(30);
    PostState S = Fitted(*P, 600, 450);
    S.arrows.ColorGroup = 1;
    S.arrows.QNorm = 20;
    const DrawList window = DrawHeatFlowArrows(*P, S.view, S.arrows, S.colors, S.s.BackColor, false, true);
    ASSERT_EQ(window.segments.size(), 100u);

    const ViewGeometry screen = S.view;
    S.view.PostPrinting = true;
    SetPixelArea(S.view, 4960, 7016);  // an A4 page at 600 dpi
    SetViewWindow(S.view);
    const DrawList page = DrawHeatFlowArrows(*P, S.view, S.arrows, S.colors, S.s.BackColor, false, true);
    ASSERT_EQ(page.segments.size(), window.segments.size());
    // Arrow by arrow at the same places of the model.
    for (std::size_t k = 0; k < page.segments.size(); ++k) {
        const ViewPoint a = ScreenToModel(screen, window.segments[k].x1, window.segments[k].y1);
        const ViewPoint b = ScreenToModel(S.view, page.segments[k].x1, page.segments[k].y1);
        EXPECT_NEAR(a.x, b.x, 0.005) << k;
        EXPECT_NEAR(a.y, b.y, 0.005) << k;
    }
}
