#include <gtest/gtest.h>

#include <memory>

#include "CellModelFixtures.h"
#include "core/CellModel.h"
#include "core/Host.h"
#include "core/Problem.h"

using namespace nodra;
using namespace nodra::test;

namespace {

// Cells of 0.05 m; the middle mesh segment is the block of cells 9 .. 12 × 9 .. 12.
void SetBlockModel(Problem& P) {
    SetMesh(P, {{0.4, 8}, {0.2, 4}, {0.4, 8}}, {{0.4, 8}, {0.2, 4}, {0.4, 8}});
    SetOuterWalk(P);
}

ModAreaRec& AddArea(Problem& P, int type, int i1, int j1, int i2, int j2) {
    auto& a = P.ModAreas[++P.NumModAreas];
    a.i1 = i1;
    a.j1 = j1;
    a.i2 = i2;
    a.j2 = j2;
    a.modtype = type;
    return a;
}

void SetTypes(Problem& P, const char* letters) {
    P.NumModTypes = 0;
    for (const char* c = letters; *c; ++c) P.ModTypes[++P.NumModTypes].letter = *c;
    BCTypeFlags(P);
}

}  // namespace

TEST(TimeConstants, DefaultProblemTransient) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    RebuildModel(*P);
    P->TransientRun = true;
    CalcTimeConstants(*P);

    // Inner cell: C·dx·dy·10⁶ = 2500 J/(m·K) against ΣK = 4 W/(m·K): 625 s, times 0.999.
    // Boundary cells have fewer or weaker faces; (2,2) is the first inner cell.
    EXPECT_NEAR(P->StableTimeStep, 0.999 * 625, 1e-3);
    EXPECT_NEAR(P->StableTimeStep, 624.375, 1e-3);
    EXPECT_EQ(P->CritCellI, 2);
    EXPECT_EQ(P->CritCellJ, 2);
    EXPECT_EQ(P->NumActiveCells, 400);
    // The capacities are untouched in a transient run.
    EXPECT_NEAR(P->CellInvCap(1, 1), 4e-4, 1e-9);
}

TEST(TimeConstants, DefaultProblemSteadyWeights) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    RebuildModel(*P);
    P->TransientRun = false;
    CalcTimeConstants(*P);
    const double step = P->StableTimeStep;
    EXPECT_NEAR(step, 624.375, 1e-3);
    // Multiplied by the step, each weight is 0.999/ΣK.
    EXPECT_NEAR(P->CellInvCap(10, 10) * step, 0.999 / 4, 1e-6);
    EXPECT_NEAR(P->CellInvCap(1, 1) * step, 0.999 / 2, 1e-6);  // two adiabatic faces
    EXPECT_NEAR(P->CellInvCap(20, 10) * step, 0.999 / (3 + 0.05 / 0.155), 1e-6);
}

TEST(TimeConstants, FluidHoleLimitsTransientStep) {
    struct Case {
        const char* name;
        float c;        // MJ/(m³·K)
        double step;    // s
    };
    // kfluid = 16 · 0.05/(0.1 + 0.025) = 6.4 W/(m·K); area 0.04 m².
    const Case cases[] = {
        {"no limit", 1.0f, 624.375},                           // 0.999·0.04·10⁶/6.4 = 6243.75 s
        {"small capacity", 0.01f, 0.999 * 0.04 * 0.01e6 / 6.4},  // 62.4375 s
        {"no capacity", 0.0f, 0.999 / (999999.9 * 6.4)},        // the fluid follows at once
    };
    for (const auto& c : cases) {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        SetBlockModel(*P);
        SetTypes(*P, "F");
        P->ModTypes[1].v[1] = 10;
        P->ModTypes[1].v[2] = c.c;
        AddArea(*P, 1, 1, 1, 2, 2);
        RebuildModel(*P);
        ASSERT_NEAR(P->ModAreas[1].kfluid, 6.4, 1e-5);
        P->TransientRun = true;
        CalcTimeConstants(*P);
        EXPECT_GT(P->StableTimeStep, 0) << c.name;
        EXPECT_NEAR(P->StableTimeStep, c.step, 1e-6 * c.step) << c.name;
        EXPECT_EQ(P->CritCellI, 2) << c.name;
        EXPECT_EQ(P->CritCellJ, 2) << c.name;
        EXPECT_EQ(P->NumActiveCells, 400 - 16) << c.name;
    }
}

TEST(TimeConstants, SteadyWeightsNextToHole) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetBlockModel(*P);
    SetTypes(*P, "E");
    P->ModTypes[1].rs = 0.1f;
    AddArea(*P, 1, 1, 1, 2, 2);
    RebuildModel(*P);
    P->TransientRun = false;
    CalcTimeConstants(*P);

    // Cells along the hole: 0.999·2500/kfluid = 0.999·2500/6.4 s is below every cell's own.
    const double step = 0.999 * 2500 / 6.4;
    EXPECT_NEAR(P->StableTimeStep, step, 1e-3);
    // Below the hole ΣK = 3 + 0.4, but the hole's 6.4 dominates the weight.
    EXPECT_NEAR(P->CellInvCap(10, 8) * step, 0.999 / 6.4, 1e-6);
    EXPECT_NEAR(P->CellInvCap(13, 10) * step, 0.999 / 6.4, 1e-6);
    // Away from it: 0.999/4.
    EXPECT_NEAR(P->CellInvCap(3, 3) * step, 0.999 / 4, 1e-6);
}

TEST(InitialField, SentinelsAndAreas) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetLShape(*P);
    RebuildModel(*P);
    P->CellTemp.fill(7.0);

    P->DefaultInitTemp = 0;
    P->NumInitAreas = 2;
    P->InitAreas[1] = MeshRect{0, 0, 1, 1};
    P->InitAreas[1].t = 5;
    P->InitAreas[2] = MeshRect{0, 0, 2, 2};  // over the outside quarter too
    P->InitAreas[2].t = 0;
    SetDefaultInitTemp(*P);
    EXPECT_DOUBLE_EQ(P->CellTemp(15, 5), 1e-10);
    EXPECT_DOUBLE_EQ(P->CellTemp(15, 15), 7.0);  // outside cell untouched
    SetInitTempAreas(*P);
    EXPECT_DOUBLE_EQ(P->CellTemp(3, 3), 1e-30);  // the later area wins
    EXPECT_DOUBLE_EQ(P->CellTemp(15, 5), 1e-30);
    EXPECT_DOUBLE_EQ(P->CellTemp(15, 15), 7.0);

    P->DefaultInitTemp = -3.5f;
    P->NumInitAreas = 1;
    P->InitAreas[1].t = 5;
    SetDefaultInitTemp(*P);
    SetInitTempAreas(*P);
    EXPECT_DOUBLE_EQ(P->CellTemp(3, 3), 5.0);
    EXPECT_DOUBLE_EQ(P->CellTemp(11, 3), -3.5);
    EXPECT_DOUBLE_EQ(P->CellTemp(15, 15), 7.0);
}

TEST(InitialField, ModificationAreaTemperatures) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // Four blocks of 4 × 4 cells (cells of 0.05 m) along the diagonal, mesh points 1 .. 8.
    std::vector<Seg> segs{{0.2, 4}, {0.2, 4}, {0.2, 4}, {0.2, 4}, {0.2, 4}, {0.2, 4}, {0.2, 4}, {0.2, 4}};
    SetMesh(*P, segs, segs);
    SetOuterWalk(*P);
    SetTypes(*P, "CDEJK");
    P->ModTypes[1].v[1] = 20;  // C
    P->ModTypes[2].v[1] = 99;  // D follows a function
    P->ModTypes[3].v[1] = 98;
    P->ModTypes[3].v[3] = 15;  // E: the fluid start temperature
    P->ModTypes[4].v[1] = 60;  // J
    P->ModTypes[5].v[1] = 97;  // K follows a function
    AddArea(*P, 1, 1, 1, 2, 2);
    AddArea(*P, 2, 3, 1, 4, 2);
    AddArea(*P, 3, 3, 3, 4, 4);
    AddArea(*P, 4, 5, 5, 6, 6);
    AddArea(*P, 5, 1, 5, 2, 6);
    RebuildModel(*P);
    ASSERT_FALSE(P->InputError);
    P->DefaultInitTemp = 1;
    SetDefaultInitTemp(*P);
    SetInitTempAreas(*P);
    SetModAreaTemps(*P);

    EXPECT_DOUBLE_EQ(P->CellTemp(5, 5), 20.0);
    EXPECT_DOUBLE_EQ(P->CellTemp(8, 8), 20.0);
    EXPECT_DOUBLE_EQ(P->CellTemp(9, 5), 1.0);
    EXPECT_DOUBLE_EQ(P->CellTemp(14, 5), 1.0);    // D
    EXPECT_DOUBLE_EQ(P->CellTemp(14, 14), 15.0);  // E
    EXPECT_DOUBLE_EQ(P->CellTemp(16, 13), 15.0);
    // J over cells 21 .. 24: the corner cells' centres lie outside the inscribed ellipse
    // ((1.5/2)² + (1.5/2)² = 1.125), the other twelve inside.
    int inside = 0;
    for (int i = 21; i <= 24; ++i)
        for (int j = 21; j <= 24; ++j) {
            const bool corner = (i == 21 || i == 24) && (j == 21 || j == 24);
            EXPECT_DOUBLE_EQ(P->CellTemp(i, j), corner ? 1.0 : 60.0) << i << "," << j;
            if (!corner) ++inside;
        }
    EXPECT_EQ(inside, 12);
    EXPECT_DOUBLE_EQ(P->CellTemp(22, 5), 1.0);
    EXPECT_DOUBLE_EQ(P->CellTemp(6, 22), 1.0);   // K
}
