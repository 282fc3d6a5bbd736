#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/Problem.h"
#include "fixtures/SolverFixtures.h"
#include "results/Isotherms.h"
#include "results/PostState.h"

using namespace nodra;

namespace {

// A square of 1 m, n × n cells of λ = 1, holding T = 10 + 20·x (or 10 + 20·y): node
// temperatures at the cell centres, face flows of q = −20 W/m² along the gradient.
std::unique_ptr<Problem> LinearSquare(int n, bool alongY = false) {
    auto P = nodra::testing::MakeSquare(n);
    P->FlowX.fill(0);
    P->FlowY.fill(0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            P->CellTemp(i, j) = 10 + 20 * (alongY ? P->CellYc[static_cast<std::size_t>(j)] : P->CellXc[static_cast<std::size_t>(i)]);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            if (alongY)
                P->FlowY(i, j) = static_cast<float>(-20 * P->CellDX[static_cast<std::size_t>(std::max(i, 1))]);
            else
                P->FlowX(i, j) = static_cast<float>(-20 * P->CellDY[static_cast<std::size_t>(std::max(j, 1))]);
        }
    P->TMin = 10;
    P->TMax = 30;
    return P;
}

ViewGeometry Fitted(const Problem& P, int w, int h) {
    PostState S;
    SetPixelArea(S.view, w, h);
    NewView(S, P);
    return S.view;
}

TextMeasure FixedFont() {
    TextMeasure m;
    m.width = [](const std::string& t) { return static_cast<int>(t.size()) * 7; };
    m.height = 12;
    return m;
}

// Levels set by hand: from `min` by `step`.
IsoSettings Levels(Problem& P, float min, float max, double step) {
    P.IsoRangeSet = true;
    P.IsoStep = step;
    IsoSettings I;
    I.AutomaticRange = false;
    I.IsoMin = min;
    I.IsoMax = max;
    return I;
}

}  // namespace

TEST(Isotherms, SampleStrideAndLabelDistance) {
    struct Case {
        int pixStep, w, h;
        bool printing;
        int N;
    };
    const Case cases[] = {{5, 1000, 600, false, 4}, {5, 100, 100, false, 49}, {5, 1000, 600, true, 4},
                          {1, 5000, 5000, false, 1}, {255, 10, 10, false, 500}};
    for (const Case& c : cases) EXPECT_EQ(IsoStride(c.pixStep, c.w, c.h, c.printing), c.N) << c.w;
    EXPECT_EQ(IsoLabelDistance(100, 5, 600, false), 100);
    // Printed labels fall where the screen puts them: 100·(Round(5000/600) − 1)/4 = 175.
    EXPECT_EQ(IsoLabelDistance(100, 5, 600, true), 175);
}

TEST(Isotherms, LevelCountAndRefusedSteps) {
    Problem P;
    IsoSettings I = Levels(P, 0, 1000, 1);
    ASSERT_TRUE(IsoSetup(P, I, Rgb(255, 255, 255)));
    EXPECT_EQ(I.IsoLevelCount, 250);
    I = Levels(P, 0, 0.2f, 1);
    ASSERT_TRUE(IsoSetup(P, I, Rgb(255, 255, 255)));
    EXPECT_EQ(I.IsoLevelCount, 1);
    for (double step : {0.0, -1.0, std::nan("")}) {
        I = Levels(P, 0, 20, step);
        EXPECT_FALSE(IsoSetup(P, I, Rgb(255, 255, 255))) << step;
    }
    // The automatic range reads the core's extremes without changing them.
    P.IsoRangeSet = false;
    P.TMin = 5;
    P.TMax = 5;
    P.NumBCTypes = 1;
    P.BCTypes[1].isflux = 1;
    I = IsoSettings{};
    ASSERT_TRUE(IsoSetup(P, I, Rgb(255, 255, 255)));
    EXPECT_FLOAT_EQ(P.TMin, 5);
    EXPECT_FLOAT_EQ(P.TMax, 5);
    EXPECT_FLOAT_EQ(I.IsoMin, 0);
    EXPECT_FLOAT_EQ(I.IsoMax, 1);
    EXPECT_NEAR(P.IsoStep, 0.1, 1e-7);
    // Isotherms in the background colour turn to its opposite.
    I = IsoSettings{};
    I.IsoColor = 0;
    IsoSetup(P, I, 0);
    EXPECT_EQ(I.IsoColor, Rgb(255, 255, 255));
}

TEST(Isotherms, SquareCases) {
    std::array<SquarePoint, 4> pts{};
    // 10, 20, 20, 10 (top left, top right, bottom right, bottom left) at 15: the middles of
    // the top and bottom edges.
    ASSERT_EQ(ContourSquare(15, 10, 20, 20, 10, pts), 2);
    EXPECT_FLOAT_EQ(pts[0].u, 0.5f);
    EXPECT_FLOAT_EQ(pts[0].v, 0);
    EXPECT_FLOAT_EQ(pts[1].u, 0.5f);
    EXPECT_FLOAT_EQ(pts[1].v, 1);
    // A level through the top-left corner: the top edge at 0, the right edge, the left edge at 0.
    EXPECT_EQ(ContourSquare(15, 15, 20, 10, 10, pts), 3);
    // No level inside.
    EXPECT_EQ(ContourSquare(25, 10, 20, 20, 10, pts), 0);
    float f = -1;
    EXPECT_FALSE(EdgeCrossing(5, 5, 5.000001f, f));
    ASSERT_TRUE(EdgeCrossing(12, 20, 10, f));
    EXPECT_FLOAT_EQ(f, 0.8f);  // from a = 20 down to 12 is 8/10 of the way
}

TEST(Isotherms, LinearFieldGivesStraightEvenlySpacedLines) {
    auto P = LinearSquare(23);
    const ViewGeometry V = Fitted(*P, 500, 400);
    // Levels 11, 13, ..., 29 °C: vertical lines at x = (T − 10)/20 = 0.05, 0.15, ..., 0.95 m.
    IsoSettings I = Levels(*P, 11, 29, 2);
    I.ShowLabels = false;
    const DrawList list = DrawIsotherms(*P, V, I, Rgb(255, 255, 255), false, FixedFont());
    ASSERT_GT(list.segments.size(), 100u);
    const double pixel = 1.0 / (V.PixPerUnitX * V.ModelScaleX * V.ViewMatrix[0][0]);
    std::set<int> levelsSeen;
    for (const DrawSegment& s : list.segments) {
        EXPECT_LE(std::abs(s.x1 - s.x2), 1) << "not vertical";
        const double x = ScreenToModel(V, s.x1, s.y1).x;
        const int k = static_cast<int>(std::lround((x - 0.05) / 0.1));
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 9);
        EXPECT_NEAR(x, 0.05 + 0.1 * k, 1.5 * pixel);
        levelsSeen.insert(k);
    }
    EXPECT_EQ(levelsSeen.size(), 10u);
}

TEST(Isotherms, OneLabelPerLevel) {
    auto P = LinearSquare(23);
    const ViewGeometry V = Fitted(*P, 500, 400);
    IsoSettings I = Levels(*P, 11, 29, 2);
    P->IsoLabelSpacing = 3;
    const DrawList list = DrawIsotherms(*P, V, I, Rgb(255, 255, 255), false, FixedFont());
    std::set<std::string> labels;
    for (const DrawText& t : list.texts) EXPECT_TRUE(labels.insert(t.text).second) << t.text;
    EXPECT_EQ(labels.size(), 10u);
    EXPECT_TRUE(labels.count("11"));
    EXPECT_TRUE(labels.count("29"));
    // Only every second level with IsoLabelEvery 2.
    P->IsoLabelEvery = 2;
    EXPECT_EQ(DrawIsotherms(*P, V, I, Rgb(255, 255, 255), false, FixedFont()).texts.size(), 5u);
}

TEST(Isotherms, OutsideCellsStopContoursWithinOneStride) {
    auto P = LinearSquare(20);
    // The upper right quarter is outside the model.
    for (int i = 11; i <= 20; ++i)
        for (int j = 11; j <= 20; ++j) P->CellCode(i, j) = 0;
    const ViewGeometry V = Fitted(*P, 400, 400);
    IsoSettings I = Levels(*P, 11, 29, 2);
    I.ShowLabels = false;
    const DrawList list = DrawIsotherms(*P, V, I, Rgb(255, 255, 255), false, FixedFont());
    ASSERT_FALSE(list.segments.empty());
    // One stride of samples in model metres.
    const double stride = IsoStride(P->IsoPixStep, 400, 400, false) / 1023.0;
    bool reachesUpperLeft = false;
    for (const DrawSegment& s : list.segments)
        for (const auto& [X, Y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
            const ViewPoint m = ScreenToModel(V, X, Y);
            EXPECT_FALSE(m.x > 0.5 + stride + 0.01 && m.y > 0.5 + stride + 0.01) << m.x << "," << m.y;
            if (m.y > 0.9 && m.x < 0.4) reachesUpperLeft = true;
        }
    EXPECT_TRUE(reachesUpperLeft);
}

TEST(Isotherms, TheBottomStripIsSampled) {
    // Horizontal isotherms; a stride of 17 leaves a last strip of 3 sample intervals.
    auto P = LinearSquare(40, true);
    P->IsoPixStep = 7;
    const ViewGeometry V = Fitted(*P, 400, 400);
    ASSERT_EQ(IsoStride(7, 400, 400, false), 17);
    SampleWindow w;
    ASSERT_TRUE(VisibleSampleWindow(*P, V, w));
    // A level 1.5 sample intervals above the bottom of the sampled window.
    const float y = w.YMin + 1.5f * (w.YMax - w.YMin) / 1023;
    IsoSettings I = Levels(*P, 10 + 20 * y, 10 + 20 * y + 50, 100);
    I.ShowLabels = false;
    const DrawList list = DrawIsotherms(*P, V, I, Rgb(255, 255, 255), false, FixedFont());
    ASSERT_FALSE(list.segments.empty());
    for (const DrawSegment& s : list.segments) EXPECT_NEAR(ScreenToModel(V, s.x1, s.y1).y, y, 0.01);
}

TEST(Isotherms, TemperatureInsideACellFollowsTheFlows) {
    auto P = LinearSquare(10);
    for (float x : {0.0f, 0.13f, 0.5f, 0.999f})
        EXPECT_NEAR(PointTempInCell(*P, std::clamp(static_cast<int>(x * 10) + 1, 1, 10), 3, x, 0.25f), 10 + 20 * x,
                    1e-4);
}

namespace {

TextBox BoxOf(const DrawText& t, const TextMeasure& m) {
    return {t.left, t.top, t.left + m.width(t.text), t.top + m.height};
}

}  // namespace

// Levels 0.2 K apart stand 5 pixels apart, much closer than a label is wide: the labels move
// along their lines (or are left out) so that none covers or touches another, none leaves the view, and
// none covers a legend's box.
TEST(Isotherms, LabelsNeverCoverEachOtherOrTheLegend) {
    auto P = LinearSquare(23);
    const ViewGeometry V = Fitted(*P, 500, 400);
    const TextMeasure m = FixedFont();
    struct Case {
        const char* what;
        std::vector<TextBox> keepOut;
    };
    const Case cases[] = {
        {"no legend", {}},
        {"a legend over the right third", {{330, 20, 500, 380}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IsoSettings I = Levels(*P, 10.1f, 29.9f, 0.2);
        P->IsoLabelSpacing = 3;
        const DrawList list = DrawIsotherms(*P, V, I, Rgb(255, 255, 255), false, m, c.keepOut);
        ASSERT_EQ(I.IsoLevelCount, 99);
        // Most levels still find a place; each at most once.
        EXPECT_GT(list.texts.size(), 40u);
        std::set<std::string> seen;
        for (std::size_t a = 0; a < list.texts.size(); ++a) {
            const TextBox A = BoxOf(list.texts[a], m);
            EXPECT_TRUE(seen.insert(list.texts[a].text).second) << list.texts[a].text;
            EXPECT_GE(A.left, 0);
            EXPECT_GE(A.top, 0);
            EXPECT_LE(A.right, V.width);
            EXPECT_LE(A.bottom, V.height);
            for (const TextBox& k : c.keepOut) EXPECT_FALSE(BoxesOverlap(A, k)) << list.texts[a].text;
            // Two labels neither cover nor touch each other: at least two pixels stay between.
            const TextBox roomy{A.left - 2, A.top - 2, A.right + 2, A.bottom + 2};
            for (std::size_t b = a + 1; b < list.texts.size(); ++b)
                EXPECT_FALSE(BoxesOverlap(roomy, BoxOf(list.texts[b], m)))
                    << list.texts[a].text << " and " << list.texts[b].text;
            // A label stands at a point of its own line: T = 10 + 20·x at its left or right end.
            const float T = std::stof(list.texts[a].text);
            const double xl = ScreenToModel(V, A.left, (A.top + A.bottom) / 2).x;
            const double xr = ScreenToModel(V, A.right, (A.top + A.bottom) / 2).x;
            const double pixel = 1.0 / (V.PixPerUnitX * V.ModelScaleX * V.ViewMatrix[0][0]);
            EXPECT_LT(std::min(std::abs(10 + 20 * xl - T), std::abs(10 + 20 * xr - T)), 20 * 2 * pixel) << T;
        }
    }
}

// A level close to the field's edge is labelled inside the field, clear of its outline: a
// label hanging over the edge is cut by the outline ("1.9111" read ".9111"). The field here
// is narrower than the view, with white paper on both sides.
TEST(Isotherms, LabelsStayInsideTheField) {
    auto P = LinearSquare(23);
    const ViewGeometry V = Fitted(*P, 500, 400);
    const TextMeasure m = FixedFont();
    const DevicePoint lowLeft = ModelToPixel(V, 0, 0), upRight = ModelToPixel(V, 1, 1);
    ASSERT_GT(lowLeft.X, 20);
    ASSERT_LT(upRight.X, 480);
    // Levels a hundredth of the width from the left and the right edge (x = 0.01, 0.99).
    IsoSettings I = Levels(*P, 10.2f, 29.8f, 19.6);
    P->IsoLabelSpacing = 3;
    const DrawList list = DrawIsotherms(*P, V, I, Rgb(255, 255, 255), false, m);
    ASSERT_EQ(list.texts.size(), 2u);
    for (const DrawText& t : list.texts) {
        SCOPED_TRACE(t.text);
        const TextBox b = BoxOf(t, m);
        EXPECT_GT(b.left, lowLeft.X);
        EXPECT_LT(b.right, upRight.X);
        EXPECT_GT(b.top, upRight.Y);
        EXPECT_LT(b.bottom, lowLeft.Y);
        // Still at a point of its own line: T = 10 + 20·x at its left or right end.
        const float T = std::stof(t.text);
        const double xl = ScreenToModel(V, b.left, (b.top + b.bottom) / 2).x;
        const double xr = ScreenToModel(V, b.right, (b.top + b.bottom) / 2).x;
        const double pixel = 1.0 / (upRight.X - lowLeft.X);
        EXPECT_LT(std::min(std::abs(10 + 20 * xl - T), std::abs(10 + 20 * xr - T)), 20 * 2 * pixel) << T;
    }
}

// Labels that stand clear keep the place of the level's L-th segment, as before.
TEST(Isotherms, ClearLabelsKeepTheirPlace) {
    auto P = LinearSquare(23);
    const ViewGeometry V = Fitted(*P, 500, 400);
    IsoSettings I = Levels(*P, 11, 29, 2);
    P->IsoLabelSpacing = 3;
    const DrawList free = DrawIsotherms(*P, V, I, Rgb(255, 255, 255), false, FixedFont());
    ASSERT_EQ(free.texts.size(), 10u);
    // The labels' row: that of the third segment from the top.
    for (const DrawText& t : free.texts) EXPECT_EQ(t.top, free.texts.front().top) << t.text;
    EXPECT_LT(free.texts.front().top, 60);
}
