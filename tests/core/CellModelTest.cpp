/*
 * Tests of the cell model built from a Problem. Each test installs a ScriptedHost through
 * ScopedHost and fills a heap-allocated Problem through the fixture helpers or its fields. It then
 * runs RebuildModel, or MakeMesh and CalcThermProp on their own, and checks grid sizes, cell
 * codes, boundary segments, cell widths, material values and the messages the host gathered in
 * infos and logs. Refused input must set InputError and leave the model built before it untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "CellModelFixtures.h"
#include "core/CellModel.h"
#include "core/Host.h"
#include "core/Problem.h"

using namespace nodra;
using namespace nodra::test;

namespace {

// Counts only the inner cells 1..NumCellsX × 1..NumCellsY; the frame rows 0 and N+1 are skipped.
int CountCode(const Problem& P, uint8_t code) {
    int n = 0;
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j)
            if (P.CellCode(i, j) == code) ++n;
    return n;
}

}  // namespace

TEST(CellModel, DefaultProblemIsTwentyByTwentyInsideCells) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // An untouched Problem builds the default model: one 1 m segment of 20 cells in each
    // direction, as the checks below show.
    RebuildModel(*P);

    ASSERT_FALSE(P->InputError);
    EXPECT_EQ(P->NumCellsX, 20);
    EXPECT_EQ(P->NumCellsY, 20);
    // Mesh point 1 sits after cell 20, the cell count of the single segment.
    EXPECT_EQ(P->MeshCellIndexX[1], 20);
    EXPECT_EQ(P->MeshCellIndexY[1], 20);
    EXPECT_EQ(CountCode(*P, 1), 400);
    EXPECT_EQ(P->NumActiveCells, 400);
    // The frame around the grid is outside.
    for (int k = 0; k <= 21; ++k) {
        // Index 21 is the frame beyond cell 20, so the loop runs from 0 to 21.
        EXPECT_EQ(P->CellCode(0, k), 0);
        EXPECT_EQ(P->CellCode(21, k), 0);
        EXPECT_EQ(P->CellCode(k, 0), 0);
        EXPECT_EQ(P->CellCode(k, 21), 0);
    }

    // Bottom +x from (1,1), right +y from (20,1), top −x from (20,20), left −y from (1,20);
    // every segment keeps the corner cell it arrives at.
    struct Expect { int fi, fj, n, dir; };
    // Direction codes as traced here: 0 is +x, 1 is −x, 2 is −y, 3 is +y.
    const Expect segs[] = {{1, 1, 20, 0}, {20, 1, 20, 3}, {20, 20, 20, 1}, {1, 20, 20, 2}};
    for (int k = 1; k <= 4; ++k) {
        const auto& b = P->bound[k];
        const auto& e = segs[k - 1];
        EXPECT_EQ(b.firsticell, e.fi) << k;
        EXPECT_EQ(b.firstjcell, e.fj) << k;
        EXPECT_EQ(b.ncells, e.n) << k;
        EXPECT_EQ(b.dir, e.dir) << k;
        EXPECT_DOUBLE_EQ(b.len, 1.0) << k;
    }
    // The walk was given with corners 0..3; entry 4 holds the closing corner (0,0) again.
    EXPECT_EQ(P->BoundPtI[4], 0);
    EXPECT_EQ(P->BoundPtJ[4], 0);

    for (int i = 1; i <= 20; ++i) {
        EXPECT_NEAR(P->CellDX[i], 0.05, 1e-8);
        // Centres are half a width into each cell: i = 1 gives 0.025 and i = 20 gives 0.975.
        EXPECT_NEAR(P->CellXc[i], 0.05 * i - 0.025, 1e-7);
    }
    EXPECT_NEAR(P->ModelWidth, 1.0, 1e-6);
    EXPECT_NEAR(P->ModelHeight, 1.0, 1e-6);
    // 1/(C·dx·dy·10⁶) = 1/(1 · 0.05 · 0.05 · 10⁶) = 1/2500 m·K/J.
    EXPECT_NEAR(P->CellInvCap(7, 13), 4e-4, 1e-9);
    EXPECT_TRUE(P->CondValid);
    EXPECT_TRUE(P->RadAreasDirty);
}

TEST(CellModel, LShapedWalkLeavesMissingQuarterOutside) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetLShape(*P);
    RebuildModel(*P);
    ASSERT_FALSE(P->InputError);

    // Only the quarter with i and j both above 10 is outside: 100 cells, so 400 − 100 = 300 stay
    // active.
    for (int i = 1; i <= 20; ++i)
        for (int j = 1; j <= 20; ++j)
            EXPECT_EQ(P->CellCode(i, j), (i > 10 && j > 10) ? 0 : 1) << i << "," << j;
    EXPECT_EQ(P->NumActiveCells, 300);

    // The inner corner: the step −x along row 10 ends before column 10, the step +y runs up
    // column 10 from row 11 and takes the convex corner cell (10, 20).
    EXPECT_EQ(P->bound[3].dir, 1);
    // Segment 3 runs from corner (2,1) to (1,1) along row 10, from cell 20 down to cell 11.
    EXPECT_EQ(P->bound[3].firsticell, 20);
    EXPECT_EQ(P->bound[3].firstjcell, 10);
    EXPECT_EQ(P->bound[3].ncells, 10);
    EXPECT_EQ(P->bound[4].dir, 3);
    EXPECT_EQ(P->bound[4].firsticell, 10);
    EXPECT_EQ(P->bound[4].firstjcell, 11);
    EXPECT_EQ(P->bound[4].ncells, 10);
    EXPECT_DOUBLE_EQ(P->bound[1].len, 1.0);
    // Segment 3 spans one 0.5 m mesh segment, segment 1 spans both.
    EXPECT_DOUBLE_EQ(P->bound[3].len, 0.5);
}

TEST(CellModel, RefusedMeshLeavesModelUnchanged) {
    struct Case {
        const char* name;
        std::vector<Seg> xs, ys;
        std::string message;
    };
    // 600 + 401 is refused like a single segment of 1001, so the limit applies to the sum. A zero
    // count is refused with expansion 1.2 or 0.9, and a negative count gets the same "no cells"
    // message.
    const Case cases[] = {
        {"x 1001", {{1, 1001}}, {{1, 20}}, "Too many cells in x-dir!"},
        {"x 600+401", {{0.5, 600}, {0.5, 401}}, {{1, 20}}, "Too many cells in x-dir!"},
        {"y 1001", {{1, 20}}, {{1, 1001}}, "Too many cells in y-dir!"},
        {"no cells, expanding", {{1, 0, 1.2}}, {{1, 20}}, "Segment 1 in x-direction has no cells."},
        {"no cells in y", {{1, 20}}, {{0.5, 10}, {0.5, 0, 0.9}}, "Segment 2 in y-direction has no cells."},
        {"negative count", {{1, 20}, {1, -3}}, {{1, 20}}, "Segment 2 in x-direction has no cells."},
    };
    for (const auto& c : cases) {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        RebuildModel(*P);
        // A conductance and a temperature are noted from the default model, so that any rewrite by
        // the refused rebuild would show.
        const float cond = P->CondX(5, 5);
        P->CellTemp(3, 3) = 12.5;

        SetMesh(*P, c.xs, c.ys);
        SetOuterWalk(*P);
        // If a step after the mesh cleared this flag, the check at the end would catch it.
        P->CondValid = true;
        RebuildModel(*P);

        EXPECT_TRUE(P->InputError) << c.name;
        // Exactly one message, so no later step added its own.
        ASSERT_EQ(h.infos.size(), 1u) << c.name;
        EXPECT_EQ(h.infos[0], c.message) << c.name;
        EXPECT_EQ(P->NumCellsX, 20) << c.name;
        EXPECT_EQ(P->NumCellsY, 20) << c.name;
        EXPECT_EQ(P->MeshCellIndexX[1], 20) << c.name;
        EXPECT_EQ(P->MeshCellIndexY[1], 20) << c.name;
        // The grid keeps its 20 × 20 size, so it was not reallocated for the refused mesh.
        EXPECT_EQ(P->CellCode.nx(), 20) << c.name;
        EXPECT_EQ(P->CellCode.ny(), 20) << c.name;
        EXPECT_EQ(P->bound[2].firsticell, 20) << c.name;
        EXPECT_FLOAT_EQ(P->CondX(5, 5), cond) << c.name;
        EXPECT_DOUBLE_EQ(P->CellTemp(3, 3), 12.5) << c.name;
        EXPECT_TRUE(P->CondValid) << c.name;  // nothing after the mesh ran
    }
}

TEST(CellModel, EmptyUniformSegmentIsAccepted) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // A zero-length, zero-cell segment with the default expansion of 1 passes, unlike the
    // expanding zero-cell case above.
    SetMesh(*P, {{1, 20}, {0, 0}}, {{1, 20}});
    SetOuterWalk(*P);
    EXPECT_TRUE(MakeMesh(*P));
    EXPECT_FALSE(P->InputError);
    EXPECT_EQ(P->NumCellsX, 20);
    EXPECT_TRUE(h.infos.empty());
}

TEST(CellModel, ExpandingSegmentWidths) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetMesh(*P, {{1.0, 3, 1.2}}, {{1.0, 1}});
    SetOuterWalk(*P);
    RebuildModel(*P);
    ASSERT_FALSE(P->InputError);

    // w1 = (1 − 1.2)·1/(1 − 1.2³) = 0.2/0.728, then ×1.2 per cell.
    const double w1 = 0.2 / 0.728;
    // The widths sum to w1·(1 + 1.2 + 1.44) = 0.2·3.64/0.728 = 1 m, the segment length.
    const double expected[] = {w1, w1 * 1.2, w1 * 1.44};
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(P->CellDX[i], expected[i - 1], 2e-7) << i;
    EXPECT_NEAR(P->CellDX[1], 0.27473, 5e-6);
    EXPECT_NEAR(P->CellDX[2], 0.32967, 5e-6);
    EXPECT_NEAR(P->CellDX[3], 0.39560, 5e-6);
    // The frame cell 0 has no width.
    EXPECT_DOUBLE_EQ(P->CellDX[0], 0.0);
    EXPECT_NEAR(P->CellXc[1], w1 / 2, 2e-7);
    // Cell 2 starts at w1 and its centre lies half its width 1.2·w1 further on: w1 + 0.6·w1.
    EXPECT_NEAR(P->CellXc[2], w1 + w1 * 0.6, 2e-7);
    EXPECT_NEAR(P->ModelWidth, 1.0, 1e-6);
}

TEST(CellModel, ZeroLengthsAreClamped) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // The walk passes mesh point (1,0), so segment 1 covers the 1 m segment and segment 2 covers
    // the zero-length one. Both that segment's length and its cell 21 come out as 1e-10 instead of
    // 0.
    SetMesh(*P, {{1, 20}, {0, 1}}, {{1, 20}});
    SetWalk(*P, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}});
    RebuildModel(*P);
    EXPECT_DOUBLE_EQ(P->bound[2].len, 1e-10);
    EXPECT_DOUBLE_EQ(P->bound[1].len, 1.0);
    EXPECT_DOUBLE_EQ(P->CellDX[21], 1e-10);
}

TEST(CellModel, LaterRectangleWinsAndResetsHoleCode) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // Rectangle 1 covers the whole model and rectangle 2 the right half. Where they overlap, the
    // later one supplies the values.
    SetMesh(*P, {{0.5, 10}, {0.5, 10}}, {{1, 20}});
    SetOuterWalk(*P);
    P->NumThermRects = 2;
    P->ThermRects[1] = MeshRect{0, 0, 2, 1};
    P->ThermRects[1].propno = 2;
    P->ThermProps[2].lx = 2;
    P->ThermProps[2].ly = 2.5f;
    P->ThermProps[2].c = 4;
    P->ThermRects[2] = MeshRect{1, 0, 2, 1};
    P->ThermRects[2].propno = 3;
    P->ThermProps[3].lx = 3;
    P->ThermProps[3].ly = 3.5f;
    P->ThermProps[3].c = 0.5f;
    ASSERT_TRUE(MakeMesh(*P));
    // Codes 10 and 11 set before CalcThermProp both come back as 1.
    P->CellCode(15, 5) = 10;  // a hole cell left by an earlier conductance pass
    P->CellCode(5, 5) = 11;
    CalcThermProp(*P);

    EXPECT_FALSE(P->InputError);
    EXPECT_FLOAT_EQ(P->CellLambdaX(5, 5), 2);
    EXPECT_FLOAT_EQ(P->CellLambdaY(5, 5), 2.5f);
    // After CalcThermProp alone the stored value is 1/c: 1/4 = 0.25 here and 1/0.5 = 2 below, not
    // the 4e-4 a full rebuild gives in the default test.
    EXPECT_FLOAT_EQ(P->CellInvCap(5, 5), 0.25f);
    EXPECT_FLOAT_EQ(P->CellLambdaX(15, 5), 3);
    // Row 20 shows that rectangle 2 reaches the top of the model.
    EXPECT_FLOAT_EQ(P->CellLambdaY(11, 20), 3.5f);
    EXPECT_FLOAT_EQ(P->CellInvCap(15, 5), 2.0f);
    EXPECT_EQ(P->CellCode(15, 5), 1);
    EXPECT_EQ(P->CellCode(5, 5), 1);
    EXPECT_FALSE(P->HasTDepMaterial);
}

TEST(CellModel, TemperatureDependentMaterialOnlyWhenSwitchedOn) {
    for (const bool on : {false, true}) {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        P->NumThermRects = 1;
        P->ThermRects[1] = MeshRect{0, 0, 1, 1};
        P->ThermRects[1].propno = 2;
        P->ThermProps[2].name = " tdep_steel ";
        P->ThermProps[2].lx = P->ThermProps[2].ly = 50;
        P->Opt.CBTempDep = on;
        ASSERT_TRUE(MakeMesh(*P));
        CalcThermProp(*P);
        // HasTDepMaterial is set in both passes. Only with the option on do the cells get code 21
        // and table values, and the grids CellTDepNo and CellEnthalpy get allocated.
        EXPECT_TRUE(P->HasTDepMaterial) << on;
        EXPECT_EQ(P->CellCode(4, 4), on ? 21 : 1) << on;
        // Without cells of a temperature-dependent material there are no material numbers.
        ASSERT_EQ(P->CellTDepNo.allocated(), on);
        ASSERT_EQ(P->CellEnthalpy.allocated(), on);
        if (on) {
            EXPECT_EQ(P->CellTDepNo(4, 4), 1);
        }
        // With the option on, the given lx of 50 and the default capacity are replaced by the
        // expected table values.
        EXPECT_FLOAT_EQ(P->CellLambdaX(4, 4), on ? 1.05f : 50.0f) << on;
        EXPECT_NEAR(P->CellInvCap(4, 4), on ? 1e6 / 2.34e6 : 1.0, 1e-6) << on;
        if (on) {
            EXPECT_FLOAT_EQ(P->TDepMats[1].runmax[0], -1e9f);
        }
    }
}

TEST(CellModel, NonPositiveMaterialIsRefused) {
    struct Case {
        const char* name;
        int prop;           // 1 default material, 2 the material of rectangle 1
        float lx, ly, c;
        std::string message;  // empty: accepted
    };
    // NaN must fail the "above zero" check, since any comparison with NaN is false.
    const float nan = std::nanf("");
    const Case cases[] = {
        {"sound", 2, 1, 1, 1, ""},
        {"default c 0", 1, 1, 1, 0, "Default material: the heat capacity must be above zero."},
        {"default lx negative", 1, -1, 1, 1, "Default material: the conductivity in x must be above zero."},
        {"brick ly 0", 2, 1, 0, 1, "Material \"Brick\" of rectangle 1: the conductivity in y must be above zero."},
        {"brick c NaN", 2, 1, 1, nan, "Material \"Brick\" of rectangle 1: the heat capacity must be above zero."},
        {"brick c negative", 2, 1, 1, -2, "Material \"Brick\" of rectangle 1: the heat capacity must be above zero."},
    };
    for (const auto& c : cases) {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        P->NumThermRects = 1;
        P->ThermRects[1] = MeshRect{0, 0, 1, 1};
        P->ThermRects[1].propno = 2;
        P->ThermProps[2].name = "Brick";
        // The case's values go to the default material (1) or to Brick (2); the other keeps its
        // defaults.
        auto& m = P->ThermProps[c.prop];
        m.lx = c.lx;
        m.ly = c.ly;
        m.c = c.c;
        RebuildModel(*P);
        if (c.message.empty()) {
            EXPECT_FALSE(P->InputError) << c.name;
            EXPECT_TRUE(h.infos.empty()) << c.name;
        } else {
            EXPECT_TRUE(P->InputError) << c.name;
            ASSERT_EQ(h.infos.size(), 1u) << c.name;
            EXPECT_EQ(h.infos[0], c.message) << c.name;
            // A refusal also writes at least one log line besides the single info message.
            ASSERT_FALSE(h.logs.empty()) << c.name;
        }
    }
}

TEST(CellModel, ModificationAreaSizes) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // Cells of 0.05 m; the middle mesh segment is a block of 4 × 4 cells.
    SetMesh(*P, {{0.4, 8}, {0.2, 4}, {0.4, 8}}, {{0.4, 8}, {0.2, 4}, {0.4, 8}});
    SetOuterWalk(*P);
    P->NumModTypes = 8;
    BCTypeFlags(*P);  // A heat source, H pipe heat source
    P->NumModAreas = 3;
    P->ModAreas[1] = ModAreaRec{};
    // Area 1 spans mesh points (0,1) to (2,3).
    P->ModAreas[1].i1 = 0; P->ModAreas[1].j1 = 1; P->ModAreas[1].i2 = 2; P->ModAreas[1].j2 = 3;
    P->ModAreas[1].modtype = 1;
    // Areas 2 and 3 use type 8, the pipe; area 2 covers the middle 4 × 4 block.
    P->ModAreas[2].i1 = 1; P->ModAreas[2].j1 = 1; P->ModAreas[2].i2 = 2; P->ModAreas[2].j2 = 2;
    P->ModAreas[2].modtype = 8;
    // Area 3 has i1 = i2 = 1, so it has no width in x and no cell.
    P->ModAreas[3].i1 = 1; P->ModAreas[3].j1 = 1; P->ModAreas[3].i2 = 1; P->ModAreas[3].j2 = 2;
    P->ModAreas[3].modtype = 8;
    RebuildModel(*P);

    // Rectangle: (0.4 + 0.2) × (0.2 + 0.4).
    EXPECT_NEAR(P->ModAreas[1].area, 0.36, 1e-6);
    // Pipe in the 4 × 4 block: centre offsets of ±0.5 and ±1.5 cells against semi-axes of
    // 2 cells; the four corner cells ((1.5/2)² + (1.5/2)² = 1.125 > 1) lie outside.
    const auto& pipe = P->ModAreas[2];
    EXPECT_NEAR(pipe.cx, 0.5, 1e-6);
    EXPECT_NEAR(pipe.cy, 0.5, 1e-6);
    EXPECT_NEAR(pipe.ax, 0.1, 1e-6);
    EXPECT_NEAR(pipe.ay, 0.1, 1e-6);
    // 16 − 4 corner cells = 12 cells of 0.05 × 0.05 m.
    EXPECT_NEAR(pipe.area, 12 * 0.05 * 0.05, 1e-7);
    // The third has no cell at all.
    EXPECT_FLOAT_EQ(P->ModAreas[3].area, 0);
    // The zero-area warning alone sets InputError, while areas 1 and 2 still get their sizes.
    EXPECT_TRUE(P->InputError);
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "Warning, area for internal modification 3 is zero.");
}

TEST(CellModel, RebuildDoesNothingWhileSolving) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    RebuildModel(*P);
    P->SegCellsX[1] = 30;
    // While Solving is set, the new count of 30 cells is ignored and the 20-cell model stays.
    P->Solving = true;
    RebuildModel(*P);
    EXPECT_EQ(P->NumCellsX, 20);
    P->Solving = false;
    RebuildModel(*P);
    EXPECT_EQ(P->NumCellsX, 30);
    // Once Solving is cleared, the same input builds 30 × 20 = 600 active cells.
    EXPECT_EQ(P->NumActiveCells, 600);
}
