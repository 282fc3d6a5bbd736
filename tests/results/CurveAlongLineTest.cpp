#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "fixtures/SolverFixtures.h"
#include "results/CurveAlongLine.h"

using namespace nodra;
using nodra::testing::MakeWall;

namespace {

// Wall: layer A 0.1 m of λ = 1 (10 cells), layer B 0.2 m of λ = 0.2 (20 cells), 1 m high in 5
// rows; −10 °C behind 0.04 m²·K/W on the left, 20 °C behind 0.13 m²·K/W on the right.
constexpr double kDA = 0.1, kDB = 0.2, kLA = 1.0, kLB = 0.2, kH = 1.0;
constexpr double kTLeft = -10, kTRight = 20, kRLeft = 0.04, kRRight = 0.13;
// Flux density through the wall, W/m², flowing towards −x.
constexpr double kQ = (kTRight - kTLeft) / (kRLeft + kDA / kLA + kDB / kLB + kRRight);

double Analytic(double x) {
    const double surface = kTLeft + kQ * kRLeft;
    return x <= kDA ? surface + kQ * x / kLA : surface + kQ * kDA / kLA + kQ * (x - kDA) / kLB;
}

Problem& Wall() {
    static std::unique_ptr<Problem> P = [] {
        auto w = MakeWall({{kDA, static_cast<float>(kLA), 1, 10}, {kDB, static_cast<float>(kLB), 1, 20}}, kH, 5, kTLeft,
                          static_cast<float>(kRLeft), kTRight, static_cast<float>(kRRight));
        EXPECT_TRUE(nodra::testing::SolveSteady(*w, 1e-7f));
        return w;
    }();
    return *P;
}

CurveLine Line(int tag, double x1, double y1, double x2, double y2) {
    CurveLine l;
    l.tag = tag;
    l.x1 = static_cast<float>(x1), l.y1 = static_cast<float>(y1);
    l.x2 = static_cast<float>(x2), l.y2 = static_cast<float>(y2);
    return l;
}

}  // namespace

TEST(CurveAlongLine, SamplesPerBoundarySegmentRoundHalvesToEvenWithTwoAtLeast) {
    struct Case {
        int steps, bounds, expected;
    } cases[] = {{50, 4, 12}, {10, 8, 2}, {20, 8, 2}, {60, 8, 8}, {70, 4, 18}, {50, 3, 17}, {500, 4, 125}, {10, 100, 2}};
    for (const Case& c : cases) EXPECT_EQ(SamplesPerSegment(c.steps, c.bounds), c.expected) << c.steps << "/" << c.bounds;
}

TEST(CurveAlongLine, TemperatureAcrossALayeredWallIsPiecewiseLinearWithTheLayersSlopes) {
    Problem& P = Wall();
    const CurveResult r = LineCurve(P, Line(3, 0, 0.5, kDA + kDB, 0.5), 60, CurveMode::T, false);
    ASSERT_EQ(r.points.size(), 61u);
    EXPECT_EQ(r.count, 61);
    // Slopes between neighbouring samples that lie a cell or more inside one layer.
    int checked = 0;
    for (std::size_t k = 1; k < r.points.size(); ++k) {
        const double a = r.points[k - 1].d, b = r.points[k].d;
        const bool inA = a >= 0.01 && b <= kDA - 0.01, inB = a >= kDA + 0.01 && b <= kDA + kDB - 0.01;
        if (!inA && !inB) continue;
        ++checked;
        const double slope = (r.points[k].v - r.points[k - 1].v) / (b - a);
        const double expected = kQ / (inA ? kLA : kLB);
        EXPECT_NEAR(slope, expected, 0.005 * expected) << "at " << a;
    }
    EXPECT_GT(checked, 40);
    // The values themselves, against the series-resistance profile.
    for (const CurvePoint& p : r.points) {
        if (p.d >= 0.01 && p.d <= kDA + kDB - 0.01) {
            EXPECT_NEAR(p.v, Analytic(p.d), 0.05) << "at " << p.d;
        }
    }
    EXPECT_NEAR(r.minT, r.points.front().v, 1e-9);
    EXPECT_NEAR(r.maxT, r.points.back().v, 1e-9);
    ASSERT_EQ(r.title.size(), 2u);
    EXPECT_EQ(r.title[0], LangMenuText(540) + "3 [\xC2\xB0" "C]");
    EXPECT_EQ(r.title[1].rfind(LangMenuText(542) + ": ", 0), 0u) << r.title[1];
}

TEST(CurveAlongLine, NetFlowThroughALineEqualsTheWallFluxTimesItsLength) {
    Problem& P = Wall();
    // Across the wall's height inside each layer, by every mode: a vertical line always shows
    // the flux through it (qx), also with the plot's samples thinned to one per cell.
    struct Case {
        double x;
        CurveMode mode;
        bool noInterpolation;
        std::size_t points;
    } cases[] = {{0.055, CurveMode::q, false, 51},  {0.055, CurveMode::qx, false, 51},
                 {0.205, CurveMode::q, false, 51},  {0.055, CurveMode::q, true, 5},
                 {0.205, CurveMode::qx, true, 5}};
    for (const Case& c : cases) {
        const CurveResult r = LineCurve(P, Line(0, c.x, 0, c.x, kH), 50, c.mode, c.noInterpolation);
        ASSERT_EQ(r.points.size(), c.points) << c.x;
        // Heat flows towards −x through the whole height.
        EXPECT_NEAR(r.netFlow, -kQ * kH, 0.005 * kQ * kH) << c.x << " " << c.noInterpolation;
        for (const CurvePoint& p : r.points) EXPECT_NEAR(p.v, -kQ, 0.005 * kQ);
        ASSERT_EQ(r.title.size(), 2u);
        EXPECT_NE(r.title[1].find(LangMenuText(546)), std::string::npos) << r.title[1];
    }
    // One value per cell at the cell centres, with the cells' temperatures.
    const CurveResult cells = LineCurve(P, Line(0, 0.055, 0, 0.055, kH), 50, CurveMode::T, true);
    ASSERT_EQ(cells.points.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(cells.points[k].d, 0.1 + 0.2 * static_cast<double>(k), 1e-6);
        EXPECT_NEAR(cells.points[k].v, Analytic(0.055), 0.01);
    }
    // A line along the flow has nothing crossing it: qy is 0 and so is the net flow.
    const CurveResult along = LineCurve(P, Line(0, 0, 0.5, kDA + kDB, 0.5), 50, CurveMode::q, false);
    EXPECT_NEAR(along.netFlow, 0, 1e-3 * kQ);
    EXPECT_NE(along.title[1].find(LangMenuText(547)), std::string::npos);
}

TEST(CurveAlongLine, ALineStartingOutsideBeginsAtItsFirstInsideSampleAndIntegratesOnlyInside) {
    Problem& P = Wall();
    // From 0.5 m below the model to its top: the first third lies outside.
    const CurveResult r = LineCurve(P, Line(1, 0.055, -0.5, 0.055, kH), 60, CurveMode::q, false);
    ASSERT_FALSE(r.points.empty());
    const double ds = (kH + 0.5) / 60;
    EXPECT_GE(r.points.front().d, 0.5 - 1e-6);
    EXPECT_LE(r.points.front().d, 0.5 + ds + 1e-6);
    const double inside = r.points.back().d - r.points.front().d;
    EXPECT_GE(inside, kH - ds - 1e-6);
    EXPECT_NEAR(r.netFlow, -kQ * inside, 0.005 * kQ * inside);
}

// An L-shaped section 1 m × 0.6 m (λ = 1) without its upper right quarter: 20 cells of 0.05 m
// across, 12 of 0.05 m up. The notch's floor at y = 0.3 and its wall at x = 0.5 are inside
// at 20 °C behind 0.13 m²·K/W, the bottom and the left side outside at 0 °C behind 0.04.
Problem& Corner() {
    static std::unique_ptr<Problem> P = [] {
        auto c = std::make_unique<Problem>();
        c->NumMeshPointsX = c->NumMeshPointsY = 2;
        for (int k = 1; k <= 2; ++k) {
            c->SegLenX[k] = 0.5;
            c->SegCellsX[k] = 10;
            c->SegLenY[k] = 0.3;
            c->SegCellsY[k] = 6;
            c->SegExpX[k] = c->SegExpY[k] = 1.0;
        }
        c->NumThermRects = 1;
        c->ThermRects[1] = MeshRect{0, 0, 2, 2, 2};
        c->ThermProps[2].lx = c->ThermProps[2].ly = 1;
        c->ThermProps[2].c = 1;
        c->NumBounds = 6;
        const int corners[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
        for (int k = 0; k < 6; ++k) c->BoundPtI[k] = corners[k][0], c->BoundPtJ[k] = corners[k][1];
        const int types[7] = {0, 3, 1, 2, 2, 1, 3};
        for (int k = 1; k <= 6; ++k) c->bound[k].bctype = types[k];
        c->BCTypes[2].value = 20;
        c->BCTypes[2].r = 0.13f;
        c->BCTypes[3].value = 0;
        c->BCTypes[3].r = 0.04f;
        RebuildModel(*c);
        EXPECT_TRUE(nodra::testing::SolveSteady(*c, 1e-7f));
        return c;
    }();
    return *P;
}

// Without interpolation a line from the outer surface up to the notch's floor plots the cells
// it crosses, at their centres with their temperatures: nothing past its end at y = 0.3,
// where the cell above the floor lies outside the model.
TEST(CurveAlongLine, CellsWithoutInterpolationAreThoseOfTheModelOnTheLine) {
    Problem& P = Corner();
    ASSERT_EQ(P.NumCellsX, 20);
    ASSERT_EQ(P.NumCellsY, 12);
    // x = 0.77 m lies in column 16 (0.75 … 0.80 m); the model holds its rows 1 … 6 only.
    ASSERT_NE(P.CellCode(16, 6), 0);
    ASSERT_EQ(P.CellCode(16, 7), 0);
    for (int steps : {50, 60, 7}) {
        SCOPED_TRACE(steps);
        const CurveResult r = LineCurve(P, Line(0, 0.77, 0, 0.77, 0.3), steps, CurveMode::T, true);
        ASSERT_EQ(r.points.size(), 6u);
        double lowest = 1e9;
        for (int j = 1; j <= 6; ++j) {
            const CurvePoint& p = r.points[static_cast<std::size_t>(j - 1)];
            EXPECT_NEAR(p.d, std::hypot(0.775 - 0.77, 0.05 * j - 0.025), 1e-6) << j;
            EXPECT_NEAR(p.v, P.CellTemp(16, j), 1e-5) << j;
            lowest = std::min(lowest, P.CellTemp(16, j));
        }
        // Heat flows from the floor at 20 °C to the bottom at 0 °C: every cell lies between.
        EXPECT_GT(lowest, 0.5);
        EXPECT_NEAR(r.minT, lowest, 1e-5);
        EXPECT_LT(r.maxT, 20.0);
        ASSERT_EQ(r.title.size(), 2u);
        EXPECT_EQ(r.title[1].rfind(LangMenuText(542) + ": " + FormatReal(5, true, lowest), 0), 0u) << r.title[1];
    }
}

TEST(CurveAlongLine, FluxAlongTheLineOrAZeroLengthLine) {
    Problem& P = Wall();
    struct Case {
        const char* name;
        CurveLine line;
        CurveMode mode;
        bool empty;
    } cases[] = {
        {"qx on a horizontal line", Line(2, 0, 0.5, 0.3, 0.5), CurveMode::qx, true},
        {"qy on a vertical line", Line(2, 0.05, 0, 0.05, 1), CurveMode::qy, true},
        {"qy on a horizontal line", Line(2, 0, 0.5, 0.3, 0.5), CurveMode::qy, false},
        {"sloped line, qx", Line(2, 0.01, 0.1, 0.29, 0.9), CurveMode::qx, false},
    };
    for (const Case& c : cases) {
        const CurveResult r = LineCurve(P, c.line, 50, c.mode, false);
        EXPECT_EQ(r.points.empty(), c.empty) << c.name;
        EXPECT_EQ(r.title[0].rfind(LangMenuText(541) + "2 ", 0), 0u) << c.name;
    }
    // Along a sloped line qx shows the wall's flux and there is no net-flow line.
    const CurveResult sloped = LineCurve(P, Line(2, 0.01, 0.1, 0.29, 0.9), 50, CurveMode::qx, false);
    EXPECT_EQ(sloped.title.size(), 1u);
    for (const CurvePoint& p : sloped.points) EXPECT_NEAR(p.v, -kQ, 0.01 * kQ);
}

TEST(CurveAlongLine, BoundaryProfileIntegratesToEachSegmentsFlow) {
    Problem& P = Wall();
    for (int steps : {40, 100, 500}) {
        const CurveResult r = BoundaryCurve(P, steps, CurveMode::q);
        const int n = SamplesPerSegment(steps, P.NumBounds);
        ASSERT_EQ(r.points.size(), static_cast<std::size_t>(4 * n + 1)) << steps;
        // The closing point repeats the first.
        EXPECT_DOUBLE_EQ(r.points.back().v, r.points.front().v);
        EXPECT_NEAR(r.points.back().d, 2 * (kDA + kDB) + 2 * kH, 1e-5);
        for (int s = 1; s <= 4; ++s) {
            const double ds = P.bound[s].len / n;
            double flow = 0;
            for (int k = 0; k < n; ++k) flow += r.points[static_cast<std::size_t>((s - 1) * n + k)].v * ds;
            EXPECT_NEAR(flow, P.bound[s].q, 0.005 * kQ * kH) << "segment " << s << ", N=" << steps;
        }
    }
    // Heat enters on the right (segment 2) and leaves on the left (segment 4).
    EXPECT_NEAR(P.bound[2].q, kQ * kH, 0.005 * kQ * kH);
    EXPECT_NEAR(P.bound[4].q, -kQ * kH, 0.005 * kQ * kH);
    const CurveResult t = BoundaryCurve(P, 50, CurveMode::T);
    ASSERT_EQ(t.title.size(), 3u);
    EXPECT_EQ(t.title[0], LangMenuText(553) + "  [\xC2\xB0" "C]");
    EXPECT_EQ(t.title[1], LangMenuText(555) + ": 2.6 m    " + LangMenuText(556) + ": 12");
    EXPECT_EQ(BoundaryCurve(P, 50, CurveMode::q).title,
              std::vector<std::string>{LangMenuText(554) + "  [W/m\xC2\xB2]"});
}

TEST(CurveAlongLine, BoundaryProfileOfTheNewProblemSquare) {
    auto P = nodra::testing::MakeSquare(40);
    ASSERT_TRUE(nodra::testing::SolveSteady(*P, 1e-7f));
    const CurveResult r = BoundaryCurve(*P, 500, CurveMode::q);
    const int n = 125;
    ASSERT_EQ(r.points.size(), static_cast<std::size_t>(4 * n + 1));
    // Heat enters on the right (1 °C), leaves through the top (0 °C), the rest is adiabatic.
    double scale = 0;
    for (int s = 1; s <= 4; ++s) scale = std::max(scale, std::fabs(P->bound[s].q));
    for (int s = 1; s <= 4; ++s) {
        const double ds = P->bound[s].len / n;
        double flow = 0;
        int positive = 0, negative = 0;
        for (int k = 0; k < n; ++k) {
            const double v = r.points[static_cast<std::size_t>((s - 1) * n + k)].v;
            flow += v * ds;
            positive += v > 1e-4 ? 1 : 0;
            negative += v < -1e-4 ? 1 : 0;
        }
        EXPECT_NEAR(flow, P->bound[s].q, 0.02 * scale) << "segment " << s;
        if (s == 2) {
            EXPECT_EQ(negative, 0);
        }
        if (s == 3) {
            EXPECT_EQ(positive, 0);
        }
    }
    EXPECT_GT(P->bound[2].q, 0);
    EXPECT_LT(P->bound[3].q, 0);
}

TEST(CurveAlongLine, CoordinateTexts) {
    CurveLine l = Line(1, 0, 0, 1, 0.5);
    l.x1p = -500, l.y1p = 300, l.x2p = 500, l.y2p = 300;
    EXPECT_EQ(CurveCoordinateText(l, false), "Post-proc.: x1, y1 = (0, 0)   x2, y2 = (1, 0.5)");
    EXPECT_EQ(CurveCoordinateText(l, true), "Pre-proc.: x1, y1 = (-500, 300)   x2, y2 =( 500, 300)");
    EXPECT_EQ(BoundaryProfileText(6), LangMenuText(551) + " [6].  " + LangMenuText(552) + ":");
}

TEST(CurveAlongLine, NoFieldGivesTitlesWithoutPoints) {
    // A problem whose cell grids were never built for its mesh.
    Problem P;
    P.NumCellsX = 40;
    P.NumCellsY = 12;
    EXPECT_FALSE(CurveFieldReady(P));
    const CurveResult line = LineCurve(P, Line(1, 0, 0.5, 1, 0.5), 50, CurveMode::T, false);
    EXPECT_TRUE(line.points.empty());
    EXPECT_EQ(line.title.size(), 1u);
    const CurveResult bounds = BoundaryCurve(P, 50, CurveMode::q);
    EXPECT_TRUE(bounds.points.empty());
    EXPECT_EQ(bounds.title.size(), 1u);
    EXPECT_TRUE(CurveFieldReady(Wall()));
}
