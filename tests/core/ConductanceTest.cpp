#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CellModelFixtures.h"
#include "core/CellModel.h"
#include "core/Host.h"
#include "core/Problem.h"

using namespace nodra;
using namespace nodra::test;

namespace {

constexpr double kRelTol = 2e-6;  // conductances are singles

void ExpectNearRel(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, kRelTol * std::fabs(expected) + 1e-12) << what;
}

// 0.4 + 0.2 + 0.4 m in both directions with cells of 0.05 m: the middle mesh segment is a
// block of cells 9 .. 12 × 9 .. 12, each face 0.05 m long, each half cell 0.025 m deep.
void SetBlockModel(Problem& P) {
    SetMesh(P, {{0.4, 8}, {0.2, 4}, {0.4, 8}}, {{0.4, 8}, {0.2, 4}, {0.4, 8}});
    SetOuterWalk(P);
}

void AddArea(Problem& P, char letter, int i1, int j1, int i2, int j2) {
    P.NumModTypes = 1;
    P.ModTypes[1].letter = letter;
    BCTypeFlags(P);
    P.NumModAreas = 1;
    auto& a = P.ModAreas[1];
    a.i1 = i1;
    a.j1 = j1;
    a.i2 = i2;
    a.j2 = j2;
    a.modtype = 1;
}

// The conductances of the 16 faces around the block, lower, right, upper, left.
std::vector<float> BlockSideFaces(const Problem& P) {
    std::vector<float> k;
    for (int i = 9; i <= 12; ++i) k.push_back(P.CondY(i, 8));
    for (int j = 9; j <= 12; ++j) k.push_back(P.CondX(12, j));
    for (int i = 9; i <= 12; ++i) k.push_back(P.CondY(i, 12));
    for (int j = 9; j <= 12; ++j) k.push_back(P.CondX(8, j));
    return k;
}

}  // namespace

TEST(Conductances, DefaultProblem) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    RebuildModel(*P);

    // Inner faces: dy/(dx/2λ + dx/2λ) = 0.05/(0.025 + 0.025) = 1.
    for (int i = 1; i <= 19; ++i)
        for (int j = 1; j <= 20; ++j) {
            ExpectNearRel(P->CondX(i, j), 1.0, "x-face");
            ExpectNearRel(P->CondY(j, i), 1.0, "y-face");
        }
    for (int k = 1; k <= 20; ++k) {
        // Right side at 1 °C behind 0.13, top at 0 °C behind 0.04.
        ExpectNearRel(P->CondX(20, k), 0.05 / (0.025 + 0.13), "right");
        ExpectNearRel(P->CondY(k, 20), 0.05 / (0.025 + 0.04), "top");
        // Left and bottom are adiabatic.
        EXPECT_EQ(P->CondX(0, k), 0.0f);
        EXPECT_EQ(P->CondY(k, 0), 0.0f);
    }
    EXPECT_DOUBLE_EQ(P->bound[2].tb, 1.0);
    EXPECT_DOUBLE_EQ(P->bound[3].tb, 0.0);
    EXPECT_TRUE(P->CondValid);
    for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(P->bound[k].slope, 1.0f);
    // The slope correction ran once, with the option on by default.
    ASSERT_GE(h.logs.size(), 1u);
    EXPECT_EQ(h.logs[0], "Correction for sloped boundaries:");

    // A second pass recomputes the conductances but not the slope factors.
    const size_t logged = h.logs.size();
    CalcCond(*P);
    EXPECT_EQ(h.logs.size(), logged);
    ExpectNearRel(P->CondX(20, 3), 0.05 / 0.155, "right, second pass");
}

TEST(Conductances, ResistanceLines) {
    struct Case {
        const char* name;
        int i1, j1, i2, j2;
        bool horizontal;
        int from, to;  // the cells along the line
    };
    const Case cases[] = {
        {"horizontal", 0, 1, 2, 1, true, 1, 20},
        {"horizontal, reversed, half", 1, 1, 0, 1, true, 1, 10},
        {"vertical, lower half", 1, 0, 1, 1, false, 1, 10},
        {"vertical, reversed", 1, 2, 1, 0, false, 1, 20},
    };
    for (const auto& c : cases) {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        SetMesh(*P, {{0.5, 10}, {0.5, 10}}, {{0.5, 10}, {0.5, 10}});
        SetOuterWalk(*P);
        P->NumResLines = 1;
        P->ResLines[1] = MeshRect{c.i1, c.j1, c.i2, c.j2};
        P->ResLines[1].r = 0.05f;
        RebuildModel(*P);

        // The face's own resistance, dy/2λ + dy/2λ = 0.05, doubles: K = 0.05/0.1.
        for (int k = 1; k <= 20; ++k) {
            const bool on = k >= c.from && k <= c.to;
            const double expected = on ? 0.5 : 1.0;
            if (c.horizontal) {
                ExpectNearRel(P->CondY(k, 10), expected, std::string(c.name) + " line face");
                ExpectNearRel(P->CondX(10, k), 1.0, std::string(c.name) + " x-face across");
                ExpectNearRel(P->CondX(k < 20 ? k : 19, 10), 1.0, std::string(c.name) + " x-face on the line");
                ExpectNearRel(P->CondX(k < 20 ? k : 19, 11), 1.0, std::string(c.name) + " x-face on the line");
            } else {
                ExpectNearRel(P->CondX(10, k), expected, std::string(c.name) + " line face");
                ExpectNearRel(P->CondY(10, k < 20 ? k : 19), 1.0, std::string(c.name) + " y-face on the line");
                ExpectNearRel(P->CondY(11, k < 20 ? k : 19), 1.0, std::string(c.name) + " y-face on the line");
            }
        }

        // The work grids start from zero at every call: without the line the faces are whole.
        P->NumResLines = 0;
        CalcCond(*P);
        ExpectNearRel(c.horizontal ? P->CondY(c.from, 10) : P->CondX(10, c.from), 1.0,
                      std::string(c.name) + " after removal");
    }
}

TEST(Conductances, HoleWithAirSumsItsSideConductances) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetBlockModel(*P);
    AddArea(*P, 'E', 1, 1, 2, 2);
    P->ModTypes[1].rs = 0.1f;
    RebuildModel(*P);

    // Each of the 16 faces: 0.05/(0.1 + 0.025) = 0.4 W/(m·K).
    const auto k = BlockSideFaces(*P);
    double sum = 0;
    for (float v : k) {
        ExpectNearRel(v, 0.4, "side face");
        sum += v;
    }
    EXPECT_NEAR(P->ModAreas[1].kfluid, 6.4, 1e-5);
    EXPECT_NEAR(P->ModAreas[1].kfluid, sum, 1e-6);  // the faces hold singles
    for (int i = 9; i <= 12; ++i)
        for (int j = 9; j <= 12; ++j) EXPECT_EQ(P->CellCode(i, j), 10);
    EXPECT_EQ(P->CellCode(8, 9), 1);
    EXPECT_EQ(P->NumActiveCells, 400 - 16);
}

TEST(Conductances, HoleConductanceIsTheSumOfItsStoredFaces) {
    // The fluid of a hole exchanges heat through the 16 side faces as stored (singles), so
    // kfluid must be their exact sum, not a sum of the unrounded values. Each face:
    // 0.05/(rs + 0.025) with rs = 0.1 held as a single; 16 equal singles sum exactly in double.
    const double face = static_cast<float>(0.05 / (static_cast<double>(0.1f) + 0.025));
    ASSERT_NE(face, 0.05 / (static_cast<double>(0.1f) + 0.025));  // the rounding is visible
    for (const char letter : {'E', 'F'}) {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        SetBlockModel(*P);
        AddArea(*P, letter, 1, 1, 2, 2);
        P->ModTypes[1].rs = 0.1f;  // E
        P->ModTypes[1].v[1] = 10;  // F: rs = 1/10 W/(m²·K)
        RebuildModel(*P);
        double sum = 0;
        for (float v : BlockSideFaces(*P)) {
            EXPECT_EQ(static_cast<double>(v), face) << letter;
            sum += v;
        }
        EXPECT_EQ(P->ModAreas[1].kfluid, 16 * face) << letter;
        EXPECT_EQ(P->ModAreas[1].kfluid, sum) << letter;
    }
}

TEST(Conductances, GivenTemperatureAndRadiationHoleFaces) {
    struct Case {
        char letter;
        uint8_t code;
    };
    for (const Case c : {Case{'C', 1}, Case{'G', 11}}) {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        SetBlockModel(*P);
        AddArea(*P, c.letter, 1, 1, 2, 2);
        P->ModTypes[1].rs = 5;  // not used by these kinds
        RebuildModel(*P);
        // Only the outside half cell: 0.05/0.025 = 2.
        for (float v : BlockSideFaces(*P)) ExpectNearRel(v, 2.0, std::string(1, c.letter));
        EXPECT_EQ(P->CellCode(10, 10), c.code) << c.letter;
        EXPECT_DOUBLE_EQ(P->ModAreas[1].kfluid, 0.0) << c.letter;
    }
}

TEST(Conductances, FluidHoleKeepsItsTemperatureOverConductanceUpdates) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetBlockModel(*P);
    AddArea(*P, 'F', 1, 1, 2, 2);
    auto& type = P->ModTypes[1];
    type.v[1] = 10;  // W/(m²·K): rs = 0.1
    type.v[2] = 4;   // MJ/(m³·K)
    type.v[3] = 30;  // °C at the start
    RebuildModel(*P);
    auto& a = P->ModAreas[1];
    EXPECT_FLOAT_EQ(type.rs, 0.1f);
    EXPECT_NEAR(a.kfluid, 16 * 0.05 / (0.1 + 0.025), 1e-5);

    PrepareFluidHoles(*P);
    // 1/(C·area·10⁶) = 1/(4 · 0.04 · 10⁶).
    EXPECT_NEAR(a.invcap, 6.25e-6, 1e-12);
    EXPECT_DOUBLE_EQ(a.tfluid, 30.0);

    // The run moves the fluid on; a property update of the run loop must not reset it.
    a.tfluid = 42.0;
    CalcCond(*P);
    EXPECT_DOUBLE_EQ(a.tfluid, 42.0);
    EXPECT_NEAR(a.invcap, 6.25e-6, 1e-12);
    EXPECT_NEAR(a.kfluid, 6.4, 1e-5);

    // No heat transfer and no capacity.
    type.v[1] = 0;
    type.v[2] = 0;
    CalcCond(*P);
    PrepareFluidHoles(*P);
    EXPECT_FLOAT_EQ(type.rs, 1e8f);
    EXPECT_DOUBLE_EQ(a.invcap, 999999.9);
}

TEST(Conductances, SnowOnTypeThreeSegments) {
    struct Case {
        const char* name;
        double days;
        bool transient;
        double depth;  // cm; < 0: no snow layer
    };
    // Depths 10 + k cm for the half-months k = 0 .. 23, the 25th value repeating the first.
    const double lastFrac = 24.0 * 364.0 / 365.0 - 23.0;
    const Case cases[] = {
        {"start of year", 0, true, 10},
        {"half a half-month", 7.5, true, 10 + 24.0 * 7.5 / 365.0},
        {"exactly one year", 365, true, 10},
        {"two years", 730, true, 10},
        {"last day before a year", 364, true, 33 + lastFrac * (10 - 33)},
        {"one day before the start", -1, true, 33 + lastFrac * (10 - 33)},
        {"steady run", 100, false, -1},
    };
    for (const auto& c : cases) {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        P->Opt.CBSnow1 = true;
        P->TransientRun = c.transient;
        P->SnowLambda = 0.5f;
        for (int k = 0; k < 24; ++k) P->SnowDepths[k] = 10.0f + k;
        P->SnowDepths[24] = P->SnowDepths[0];
        P->CurTime = c.days * 86400.0;
        RebuildModel(*P);

        const double rsnow = c.depth < 0 ? 0.0 : c.depth / 100.0 / 0.5;
        for (int i = 1; i <= 20; ++i)
            EXPECT_NEAR(P->CondY(i, 20), 0.05 / (0.025 + 0.04 + rsnow), 1e-5) << c.name;
        // The right side (type 2) has no snow.
        EXPECT_NEAR(P->CondX(20, 5), 0.05 / 0.155, 1e-6) << c.name;
        if (c.depth >= 0) {
            EXPECT_NEAR(P->SnowDepthNow, c.depth, 1e-4) << c.name;
            EXPECT_NEAR(P->SnowResistanceNow, rsnow, 1e-6) << c.name;
        }

        // Switching snow off takes the layer away at the next update.
        P->Opt.CBSnow1 = false;
        CalcCond(*P);
        EXPECT_NEAR(P->CondY(3, 20), 0.05 / 0.065, 1e-6) << c.name;
    }
}

namespace {

// A stair of 0.1 m steps up the right side: corners (6,0), (6,1), (5,1), (5,2), … (1,6),
// (0,6) on a mesh of six 0.1 m segments in each direction, every segment of type 2.
void SetStairModel(Problem& P) {
    std::vector<Seg> segs(6, Seg{0.1, 2});
    SetMesh(P, segs, segs);
    std::vector<std::pair<int, int>> walk{{0, 0}, {6, 0}};
    for (int k = 6; k >= 1; --k) {
        walk.push_back({k, 6 - k + 1});
        walk.push_back({k - 1, 6 - k + 1});
    }
    SetWalk(P, walk);  // 14 segments: 0, then (3, 1) six times, then 2
    for (int k = 1; k <= 14; ++k) P.bound[k].bctype = 2;
}

}  // namespace

TEST(Conductances, StairGetsSlopeFactorRootTwo) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetStairModel(*P);
    RebuildModel(*P);
    ASSERT_FALSE(P->InputError);
    ASSERT_EQ(P->NumBounds, 14);
    EXPECT_EQ(P->bound[2].dir, 3);
    EXPECT_EQ(P->bound[3].dir, 1);

    // Pairs (3,4) … (11,12), each of two equal 0.1 m legs: (h + w)/√(h² + w²) = √2. The
    // first rise (2) and the last tread (13) begin no pair.
    for (int k = 1; k <= 14; ++k) {
        const bool step = k >= 3 && k <= 12;
        EXPECT_NEAR(P->bound[k].slope, step ? std::sqrt(2.0) : 1.0, 1e-6) << k;
        EXPECT_NEAR(P->bound[k].stepratio, step ? 1.0 : -1.0, 1e-6) << k;
    }
    // The surface resistance 0.13 of a corrected tread counts √2 times: its top face.
    const auto& tread = P->bound[3];
    EXPECT_EQ(tread.dir, 1);
    const int i = tread.firsticell, j = tread.firstjcell;
    EXPECT_NEAR(P->CondY(i, j), 0.05 / (0.025 + 0.13 * std::sqrt(2.0)), 1e-6);
    const std::vector<std::string> log{"Correction for sloped boundaries:", "Including: ", "3-12", ""};
    EXPECT_EQ(h.logs, log);
}

TEST(Conductances, ExcludedSegmentsKeepSlopeOne) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetStairModel(*P);
    P->SlopeExcludeList = "10 12 13";
    RebuildModel(*P);
    for (int k = 1; k <= 14; ++k) {
        const bool step = k >= 3 && k <= 11 && k != 10;
        EXPECT_NEAR(P->bound[k].slope, step ? std::sqrt(2.0) : 1.0, 1e-6) << k;
    }
    // 13 had no factor and is not listed; 10 starts a new line.
    const std::vector<std::string> log{"Correction for sloped boundaries:", "Exclude list: 10 12 13",
                                       "Excluding: ", " 10 12", "Including: ", "3-9", "11-11", ""};
    EXPECT_EQ(h.logs, log);
}

TEST(Conductances, SingleStepBetweenLongSegmentsKeepsSlopeOne) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // A notch of 0.1 × 0.1 m between legs of 1 m: pairs (3,4) and (5,6) have ratios 10 and
    // 0.1, a factor of 100 apart, and no other neighbour: both are undone.
    SetMesh(*P, {{1.0, 10}, {0.1, 1}, {1.0, 10}}, {{1.0, 10}, {0.1, 1}, {1.0, 10}});
    SetWalk(*P, {{0, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3}, {0, 3}});
    for (int k = 1; k <= 8; ++k) P->bound[k].bctype = 2;
    RebuildModel(*P);
    for (int k = 1; k <= 8; ++k) EXPECT_FLOAT_EQ(P->bound[k].slope, 1.0f) << k;
    EXPECT_NEAR(P->bound[3].stepratio, 10.0, 1e-5);
    EXPECT_NEAR(P->bound[5].stepratio, 0.1, 1e-6);
    const std::vector<std::string> log{"Correction for sloped boundaries:", "Including: ", ""};
    EXPECT_EQ(h.logs, log);
}

TEST(Conductances, SlopeCorrectionOff) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetStairModel(*P);
    P->Opt.CBImproveAppSloped = false;
    RebuildModel(*P);
    for (int k = 1; k <= 14; ++k) EXPECT_FLOAT_EQ(P->bound[k].slope, 1.0f) << k;
    const std::vector<std::string> log{"Do correction for sloped boundaries: Off"};
    EXPECT_EQ(h.logs, log);
}

TEST(Conductances, StairWithMixedTypesIsNoStair) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetStairModel(*P);
    for (int k = 1; k <= 14; ++k) P->bound[k].bctype = k % 2 ? 2 : 3;
    RebuildModel(*P);
    for (int k = 1; k <= 14; ++k) EXPECT_FLOAT_EQ(P->bound[k].slope, 1.0f) << k;
}
