#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/Flows.h"
#include "core/Format.h"
#include "core/Host.h"
#include "core/PointQuery.h"
#include "core/Problem.h"
#include "core/Radiation.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "core/SolvedField.h"
#include "core/CellModel.h"
#include "core/SteadySweep.h"
#include "fixtures/ModificationFixtures.h"
#include "fixtures/SolverFixtures.h"
#include "results/FieldColors.h"
#include "results/InternalFlows.h"
#include "results/PointValues.h"
#include "results/RadiationReport.h"
#include "results/SurfaceGraph.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

using Lines = std::vector<std::string>;

// The numbers of a text line, in order ("12", "-3.5", "1.2E-3"; "[W/m]" is not one).
std::vector<double> Numbers(const std::string& line) {
    std::vector<double> v;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        double x = 0;
        if (ParseDouble(w, x)) v.push_back(x);
    }
    return v;
}

double After(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << key << " not in " << line;
        return NAN;
    }
    double x = NAN;
    std::istringstream(line.substr(at + key.size())) >> x;
    return x;
}

// A 10 W/m heat source in the middle of a block that gives its heat off at 0 °C all round.
std::unique_ptr<Problem> SourceBlock() {
    BlockSpec s;
    for (int& t : s.types) t = 3;
    auto P = MakeBlock(s);
    AddModArea(*P, 1, 1, 'A', 1, 1, 2, 2).v[1] = 10.0f;
    EXPECT_TRUE(PrepareSteadyRun(*P));
    for (int k = 0; k < 4000; ++k) SteadyIteration(*P);
    CalcNodeFlows(*P);
    return P;
}

}  // namespace

// The internal flows of a heat source inside solid material: the four sides sum to its power,
// every side leaves heat, so the sum of the positive flows and the net flow are the power;
// per metre of side each of the symmetric sides gives 2.5 W/m over 0.2 m.
TEST(InternalFlows, HeatSourceGivesOffItsPower) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SourceBlock();
    const IntFlowsResult r = IntFlowsText(*P, false);
    ASSERT_EQ(r.lines.size(), 5u);
    EXPECT_EQ(r.lines[0], "Area, lower,  right,  upper, left side, total");
    EXPECT_EQ(r.lines[1], "       [W/m]   [W/m]   [W/m]   [W/m]   [W/m]");
    EXPECT_EQ(r.lines[2].substr(0, 3), " 1 ");
    const auto v = Numbers(r.lines[2]);
    ASSERT_EQ(v.size(), 6u);
    for (int side = 1; side <= 4; ++side) EXPECT_NEAR(v[static_cast<size_t>(side)], 2.5, 1e-3) << side;
    EXPECT_NEAR(v[5], 10.0, 1e-3);
    EXPECT_NEAR(After(r.lines[3], "All areas: sum of positive flows="), 10.0, 1e-3);
    EXPECT_NEAR(After(r.lines[4], "All areas: net flow="), 10.0, 1e-3);
    EXPECT_NE(r.lines[4].find(" [W/m]"), std::string::npos);

    const IntFlowsResult q = IntFlowsText(*P, true);
    EXPECT_EQ(q.lines[1], "       [W/m\u00B2]  [W/m\u00B2]  [W/m\u00B2]  [W/m\u00B2]  [W/m]");
    const auto w = Numbers(q.lines[2]);
    ASSERT_EQ(w.size(), 6u);
    for (int side = 1; side <= 4; ++side) EXPECT_NEAR(w[static_cast<size_t>(side)], 2.5 / 0.2, 1e-2) << side;
    EXPECT_NEAR(w[5], 10.0, 1e-3);  // the total stays in W/m
}

// A side that takes heat in lowers the net flow but not the sum of the positive flows; area
// numbers from 10 on start their line without the blank.
TEST(InternalFlows, PositiveSumAndAreaNumbers) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem empty;
    EXPECT_EQ(IntFlowsText(empty, false).lines, Lines{"No modifications defined"});

    auto P = SourceBlock();
    // A second, empty "area" over the right part: heat enters it from the source side and
    // leaves it towards the boundary.
    P->NumModAreas = 12;
    for (int k = 2; k <= 12; ++k) P->ModAreas[static_cast<size_t>(k)] = P->ModAreas[1];
    P->ModAreas[12].i1 = 2, P->ModAreas[12].i2 = 3;
    const IntFlowsResult r = IntFlowsText(*P, false);
    ASSERT_EQ(r.lines.size(), 16u);
    EXPECT_EQ(r.lines[2 + 2].substr(0, 3), " 3 ");
    EXPECT_EQ(r.lines[2 + 11].substr(0, 3), "12 ");
    const AreaSideFlows f = AreaFlows(*P, 12);
    EXPECT_LT(f.s[3], -1.0f);  // the left side of area 12 takes the source's heat in
    EXPECT_NEAR(f.total, 0.0, 1e-3);
    float positive = 0;
    for (int k = 1; k <= 12; ++k) {
        const AreaSideFlows a = AreaFlows(*P, k);
        for (const float s : a.s)
            if (s > 0) positive += s;
    }
    EXPECT_NEAR(r.positive, positive, 1e-4);
    EXPECT_NEAR(r.net, 11 * 10.0, 1e-2);
    EXPECT_GT(r.positive, r.net);
}

// The internal flows and the radiation report of a run that diverged show no figures: its
// face flows and air temperatures were NaN, shown as such. While a run goes, or once a run
// finishes again, the figures are back.
TEST(ResultTables, FieldOfADivergedRunShowsNoFigures) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto S = SourceBlock();
    auto R = MakeSegmentModel({{0.4, 4}, {0.2, 4}, {0.4, 4}}, {{0.4, 4}, {0.2, 4}, {0.4, 4}}, (const int[4]){1, 2, 3, 1});
    AddModArea(*R, 1, 1, 'G', 1, 1, 2, 2).vtemp = 5.0f;
    ASSERT_TRUE(PrepareSteadyRun(*R));
    for (int k = 0; k < 100; ++k) SteadyIteration(*R);
    ASSERT_TRUE(R->RadAreasAllocated);
    const CellBlock b = CellsOfRect(*S, 1, 1, 2, 2);
    S->FlowX(b.ib, b.ja) = std::nanf("");
    R->RadAreas[R->ModAreas[1].radno].tair = std::nan("");
    const auto texts = [&] {
        std::vector<Lines> t = {IntFlowsText(*S, false).lines, IntFlowsText(*S, true).lines};
        for (bool summary : {true, false}) t.push_back(RadReportText(*R, summary, 1));
        return t;
    };
    for (Problem* P : {S.get(), R.get()}) P->FieldRunEnd = FieldEnd::Diverged;
    for (const Lines& lines : texts()) {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], kDivergedFieldLine);
        for (const std::string& line : lines) EXPECT_EQ(line.find("NAN"), std::string::npos) << line;
    }
    for (Problem* P : {S.get(), R.get()}) P->FieldRunEnd = FieldEnd::Finished;
    for (const Lines& lines : texts()) {
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0], kDivergedFieldLine);
    }
}

// The radiation report of a square hole with radiation: the summary lists it with its node
// count, the details list every node with Tb its outside cell's temperature and
// qb = (Ts − Tb)·Kb; the nodes enclose the hole, so the view factors of each sum to 1.
TEST(RadiationReport, SquareHoleSummaryDetailsAndViewFactors) {
    ScriptedHost h;
    ScopedHost scope(h);
    // The hole over mesh points (1,1)–(2,2), 0.2 m square in 4 × 4 cells; a second area (a
    // source of 0 W/m) right of it, 0.2 m away.
    auto P = MakeSegmentModel({{0.4, 4}, {0.2, 4}, {0.2, 4}, {0.1, 2}, {0.4, 4}}, {{0.4, 4}, {0.2, 4}, {0.4, 4}},
                              (const int[4]){1, 2, 3, 1});
    ModTypeRec& t = AddModArea(*P, 1, 1, 'G', 1, 1, 2, 2);
    t.vtemp = 5.0f;
    t.vrate = 0.0f;
    AddModArea(*P, 2, 2, 'A', 3, 1, 4, 2).v[1] = 0.0f;

    // Before the matrices are built there is nothing to read.
    FreeRadMatrices(*P);
    P->NumRadAreas = 1;
    P->RadAreasAllocated = false;
    EXPECT_EQ(RadReportText(*P, false, 1), (Lines{"-", ""}));

    ASSERT_TRUE(PrepareSteadyRun(*P)) << (h.infos.empty() ? "" : h.infos.back()) << (h.logs.empty() ? "" : h.logs.back());
    for (int k = 0; k < 3000; ++k) SteadyIteration(*P);
    ASSERT_TRUE(P->RadAreasAllocated);
    const RadAreaRec& R = P->RadAreas[P->ModAreas[1].radno];
    ASSERT_EQ(R.nsurf, 16);

    const Lines s = RadReportText(*P, true, 1);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0], "Number of areas with radiation: 1");
    EXPECT_EQ(s[2].substr(0, 3), " 1 ");
    const auto sv = Numbers(s[2]);
    ASSERT_EQ(sv.size(), 6u);
    EXPECT_NEAR(sv[1], R.tair, 1e-3);
    EXPECT_EQ(sv[2], 5.0);
    EXPECT_NEAR(sv[4], 0.04, 1e-9);  // the hole's area, m²
    EXPECT_EQ(sv[5], 16);
    EXPECT_EQ(s.back(), "");

    const Lines d = RadReportText(*P, false, 1);
    ASSERT_EQ(d.size(), 5u + 16u);
    EXPECT_EQ(d[0], "Details for area: 1:");
    EXPECT_EQ(d[1].substr(0, 3), "Ta=");
    EXPECT_NE(d[1].find(", Nr=16"), std::string::npos);
    double sumQ = 0;
    for (int m = 1; m <= 16; ++m) {
        const auto v = Numbers(d[static_cast<size_t>(3 + m)]);
        ASSERT_EQ(v.size(), 7u) << d[static_cast<size_t>(3 + m)];
        EXPECT_EQ(v[0], m);
        const RadNodeRec& n = R.nodes[static_cast<size_t>(m - 1)];
        EXPECT_EQ(v[5], n.io);
        EXPECT_EQ(v[6], n.jo);
        EXPECT_NEAR(v[2], P->CellTemp(n.io, n.jo), 1e-3);
        EXPECT_NEAR(v[4], (v[1] - v[2]) * v[3], 2e-3 * (1 + std::fabs(v[4])));
        sumQ += (n.Ts - P->CellTemp(n.io, n.jo)) * n.K;
        double f = 0;
        for (int j = 0; j < 16; ++j)
            if (j != m - 1) f += CrossedStrings(n, R.nodes[static_cast<size_t>(j)]) / n.len;
        EXPECT_NEAR(f, 1.0, 1e-6) << m;  // end points are kept in single precision
    }
    // Without ventilation the hole keeps no heat: what its surfaces give to the cells sums to 0.
    EXPECT_NEAR(sumQ, 0.0, 1e-3);

    // Area 2 is no hole with radiation; area 3 does not exist.
    EXPECT_EQ(RadReportText(*P, false, 2), (Lines{"Details for area: 2:", "No radiation matrix allocated", ""}));
    EXPECT_EQ(RadReportText(*P, false, 3), (Lines{"Details for area: 3:", ""}));
    // Released matrices are not read.
    FreeRadMatrices(*P);
    P->RadAreasAllocated = true;  // a flag left behind must not lead to reading freed nodes
    EXPECT_EQ(RadReportText(*P, false, 1), (Lines{"Details for area: 1:", "No radiation matrix allocated", ""}));

    Problem none;
    EXPECT_EQ(RadReportText(none, true, 1), (Lines{"No radiation matrix allocated", ""}));
    EXPECT_EQ(RadAreaNumber(*P, 7), 2);
    EXPECT_EQ(RadAreaNumber(*P, 0), 1);
    EXPECT_EQ(RadAreaNumber(none, 5), 1);
}

// The point window of the 1-D wall: T on the linear profile, q = ΔT/R in +x, and the bare
// labels outside.
TEST(PointValues, WallProfileAndOutside) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeWall({{0.2, 1.0f, 1.0f, 10}}, 1.0, 4, 20.0, 0.13f, 0.0, 0.04f);
    P->TransientRun = false;
    P->FlowErrLimit = 1e-7f;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    P->TimeStep = P->StableTimeStep;
    ASSERT_EQ(RunCalculation(*P, nullptr, false).end, RunEnd::Finished);
    const double q = 20.0 / (0.13 + 0.2 + 0.04);
    // Points away from cell borders (cells of 0.02 m × 0.25 m), where no averaging moves the cell.
    for (const float x : {0.05f, 0.11f, 0.155f}) {
        SCOPED_TRACE(x);
        const PointTexts t = ShowPointValues(*P, x, 0.4f);
        ASSERT_TRUE(t.inside);
        EXPECT_NEAR(After(t.T, "T="), 20 - q * (0.13 + x), 2e-3);
        EXPECT_NE(t.T.find(" \u00B0C"), std::string::npos);
        EXPECT_NEAR(After(t.qx, "qx="), q, 1e-2 * q);  // from the warm side at x = 0 towards +x
        EXPECT_NEAR(After(t.absQ, "Abs q="), q, 1e-2 * q);
        EXPECT_NEAR(After(t.qy, "qy="), 0.0, 1e-3 * q);
        int i = 1, j = 1;
        FindCell(*P, i, j, x, 0.4f);
        EXPECT_EQ(t.cell, "i=" + std::to_string(i) + " j=" + std::to_string(j));
    }
    for (const auto& [x, y] : {std::pair{-0.1f, 0.5f}, {0.1f, 1.5f}}) {
        const PointTexts t = ShowPointValues(*P, x, y);
        EXPECT_FALSE(t.inside);
        EXPECT_EQ(t.T, "T=");
        EXPECT_EQ(t.absQ, "Abs q=");
        EXPECT_EQ(t.qx, "qx=");
        EXPECT_EQ(t.qy, "qy=");
        EXPECT_EQ(t.cell, "");
    }
}

// The 3-D surface: sample counts, the automatic and the defined ranges, points outside a
// model that is not a rectangle, and the temperatures along the wall's profile.
TEST(SurfaceGraph, SamplesAndRanges) {
    ScriptedHost h;
    ScopedHost scope(h);
    // 40 × 12 cells, uniform 15 °C.
    auto U = MakeSegmentModel({{0.4, 40}}, {{0.12, 12}}, (const int[4]){1, 1, 1, 1});
    U->DefaultInitTemp = 15;
    RebuildModel(*U);
    SetDefaultInitTemp(*U);
    SurfaceOptions o;
    SurfaceData s = MakeSurface(*U, o, nullptr);
    EXPECT_EQ(s.nx, 25);
    EXPECT_EQ(s.ny, 12);
    EXPECT_EQ(s.validCount, 26 * 13);
    EXPECT_FLOAT_EQ(s.axisMin, 15);
    EXPECT_FLOAT_EQ(s.axisMax, 16);
    EXPECT_EQ(s.xTitle, "x: 0-0.4 m");
    EXPECT_EQ(s.yTitle, "y: 0-0.12 m");
    EXPECT_EQ(s.caption, "Temperature field T(x,y)");
    o.matrix = SurfaceMatrix::M30;
    EXPECT_EQ(MakeSurface(*U, o, nullptr).validCount, 31 * 31);

    ColorState scales;
    scales.TempScaleMin = 20;
    scales.TempScaleMax = 10;
    o.definedRange = true;
    s = MakeSurface(*U, o, &scales);
    EXPECT_FLOAT_EQ(s.axisMin, 20);
    EXPECT_FLOAT_EQ(s.axisMax, 21);
    EXPECT_FLOAT_EQ(scales.TempScaleMax, 21);

    // An L: the upper right quarter has no points.
    auto L = MakeSegmentModel({{0.5, 10}, {0.5, 10}}, {{0.5, 10}, {0.5, 10}}, (const int[4]){1, 1, 1, 1});
    L->NumBounds = 6;
    const int walk[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (int k = 0; k < 6; ++k) L->BoundPtI[k] = walk[k][0], L->BoundPtJ[k] = walk[k][1];
    for (int k = 1; k <= 6; ++k) L->bound[k].bctype = 1;
    RebuildModel(*L);
    SetDefaultInitTemp(*L);
    o = SurfaceOptions{};
    o.matrix = SurfaceMatrix::M10;
    s = MakeSurface(*L, o, nullptr);
    for (int a = 0; a <= 10; ++a)
        for (int b = 0; b <= 10; ++b) {
            const bool outside = a > 5 && b > 5;
            EXPECT_EQ(s.valid[static_cast<size_t>(a)][static_cast<size_t>(b)], !outside) << a << "," << b;
        }

    // The steady wall: the samples follow the linear profile, and the flux is q everywhere.
    auto W = MakeWall({{0.2, 1.0f, 1.0f, 20}}, 1.0, 4, 20.0, 0.13f, 0.0, 0.04f);
    W->TransientRun = false;
    W->FlowErrLimit = 1e-7f;
    ValidateFunctions(*W);
    PrepareCalculation(*W);
    W->TimeStep = W->StableTimeStep;
    ASSERT_EQ(RunCalculation(*W, nullptr, false).end, RunEnd::Finished);
    const double q = 20.0 / (0.13 + 0.2 + 0.04);
    o = SurfaceOptions{};
    s = MakeSurface(*W, o, nullptr);
    ASSERT_EQ(s.nx, 20);
    for (int a = 0; a <= 20; ++a) {
        double x = a * 0.2 / 20;
        if (a > 0) x *= 0.999;
        // Inside the first and last half cells the point takes its cell's value.
        if (x < 0.005 || x > 0.195) continue;
        EXPECT_NEAR(s.value[static_cast<size_t>(a)][2], 20 - q * (0.13 + x), 0.02) << a;
    }
    o.heatFlows = true;
    s = MakeSurface(*W, o, nullptr);
    EXPECT_EQ(s.valueTitle, "q(x,y) [W/m\u00B2]");
    EXPECT_NEAR(s.value[10][2], q, 0.01 * q);
}
