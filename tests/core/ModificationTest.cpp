#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/Flows.h"
#include "core/Host.h"
#include "core/Modifications.h"
#include "core/SteadySweep.h"
#include "core/TransientStep.h"
#include "fixtures/ModificationFixtures.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

void Iterate(Problem& P, int n) {
    for (int k = 0; k < n; ++k) SteadyIteration(P);
}

double BoundaryFlowSum(const Problem& P) {
    double sum = 0;
    for (int k = 1; k <= P.NumBounds; ++k) sum += P.bound[k].q;
    return sum;
}

}  // namespace

// At steady state every watt of a source leaves through the only temperature boundary, so
// its outflow rises by exactly P over the source-free model (where it is 0). The pipe source
// spreads its power over the cells whose centres lie in the ellipse, and two sources add up.
TEST(Modifications, SteadySourceLeavesThroughTheBoundary) {
    struct Case {
        const char* name;
        char letter1;
        float p1;
        char letter2;  // 0: no second area
        float p2;
    };
    const Case cases[] = {
        {"rectangle source", 'A', 25.0f, 0, 0},
        {"pipe source", 'H', 12.5f, 0, 0},
        {"two sources", 'A', 7.0f, 'H', 3.0f},
    };
    for (const Case& c : cases) {
        ScriptedHost h;
        ScopedHost scope(h);
        const int types[4] = {1, 1, 3, 1};
        // Areas over segments 2 and 4 in x, with segment 3 between them.
        auto P = MakeSegmentModel({{0.35, 5}, {0.3, 6}, {0.2, 4}, {0.3, 6}, {0.35, 5}}, {{0.35, 5}, {0.3, 6}, {0.35, 5}},
                                  types);
        AddModArea(*P, 1, 1, c.letter1, 1, 1, 2, 2).v[1] = c.p1;
        double total = c.p1;
        if (c.letter2) {
            AddModArea(*P, 2, 2, c.letter2, 3, 1, 4, 2).v[1] = c.p2;
            total += c.p2;
        }
        ASSERT_TRUE(PrepareSteadyRun(*P)) << c.name;
        Iterate(*P, 6000);
        EXPECT_NEAR(P->bound[3].q, -total, 1e-6 * total) << c.name;
        EXPECT_NEAR(BoundaryFlowSum(*P), -total, 1e-6 * total) << c.name;
        CalcFlowBalance(*P);
        EXPECT_LT(P->QError, 1e-6) << c.name;
    }
}

// A constant given temperature holds its cells at its value after every sweep; a pipe holds
// only the cells whose centres lie inside its ellipse.
TEST(Modifications, SteadyGivenTemperatureHoldsItsValue) {
    for (const char letter : {'C', 'J'}) {
        ScriptedHost h;
        ScopedHost scope(h);
        BlockSpec s;
        s.nInner = 4;  // 0.05 m cells: the four corner centres lie outside the ellipse
        auto P = MakeBlock(s);
        AddModArea(*P, 1, 1, letter, 1, 1, 2, 2).v[1] = 50.0f;
        ASSERT_TRUE(PrepareSteadyRun(*P));
        Iterate(*P, 3000);
        int held = 0;
        for (int i = 5; i <= 8; ++i)
            for (int j = 5; j <= 8; ++j) {
                // Centre offsets from the ellipse centre are ±0.025 or ±0.075 m, semi-axes 0.1 m.
                const double dx = (i <= 6 ? 6 - i : i - 7) * 0.05 + 0.025;
                const double dy = (j <= 6 ? 6 - j : j - 7) * 0.05 + 0.025;
                const bool inside = letter == 'C' || (dx * dx + dy * dy) / 0.01 <= 1.0;
                if (inside) {
                    EXPECT_EQ(P->CellTemp(i, j), 50.0) << letter << " " << i << "," << j;
                    ++held;
                } else {
                    EXPECT_LT(P->CellTemp(i, j), 50.0) << letter << " " << i << "," << j;
                }
            }
        EXPECT_EQ(held, letter == 'C' ? 16 : 12);
        // The heat the area gives off leaves through the boundaries.
        CalcFlowBalance(*P);
        EXPECT_LT(P->QError, 1e-6) << letter;
        EXPECT_LT(BoundaryFlowSum(*P), -1.0) << letter;
    }
}

// An air hole takes the conductance-weighted mean of the cells around it; in a uniform mesh
// every face around it has the same conductance, so that is the plain mean.
TEST(Modifications, AirHoleTakesTheMeanOfItsSurroundings) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeBlock(BlockSpec{});
    P->SegLenX[2] = P->SegLenY[2] = 0.2;  // 0.1 m cells everywhere
    AddModArea(*P, 1, 1, 'E', 1, 1, 2, 2).rs = 0.2f;
    ASSERT_TRUE(PrepareSteadyRun(*P));
    ModAreaRec& a = P->ModAreas[1];

    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) P->CellTemp(i, j) = 7.0;
    UpdateAirHoleTemps(*P);
    EXPECT_NEAR(a.tfluid, 7.0, 1e-6);

    // Eight outside cells (two per side) with different temperatures.
    const int cells[8][2] = {{5, 4}, {6, 4}, {7, 5}, {7, 6}, {5, 7}, {6, 7}, {4, 5}, {4, 6}};
    double sum = 0;
    for (int k = 0; k < 8; ++k) {
        P->CellTemp(cells[k][0], cells[k][1]) = 3.0 * k - 4.0;
        sum += 3.0 * k - 4.0;
    }
    UpdateAirHoleTemps(*P);
    EXPECT_NEAR(a.tfluid, sum / 8, 1e-5);
    // In a steady run a fluid hole is an air hole too.
    P->ModTypes[1].letter = 'F';
    P->ModTypes[1].v[1] = 5.0f;
    BCTypeFlags(*P);
    CalcCond(*P);
    a.tfluid = 99;
    UpdateAirHoleTemps(*P);
    EXPECT_NEAR(a.tfluid, sum / 8, 1e-5);
}

// The fluid of a hole is one node of capacity 1/invcap against kfluid: with its surroundings
// held at Ts, each explicit step takes a fraction Δt·invcap·kfluid of the difference:
// tfluid_n = Ts + (t0 − Ts)·(1 − Δt·invcap·kfluid)^n.
TEST(Modifications, FluidHoleRelaxesExplicitlyTowardsItsSurroundings) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeBlock(BlockSpec{});
    ModTypeRec& type = AddModArea(*P, 1, 1, 'F', 1, 1, 2, 2);
    type.v[1] = 10.0f;  // W/(m²·K)
    type.v[2] = 4.0f;   // MJ/(m³·K)
    type.v[3] = 30.0f;  // °C at the start
    ASSERT_TRUE(PrepareTransientRun(*P));
    const ModAreaRec& a = P->ModAreas[1];
    EXPECT_DOUBLE_EQ(a.tfluid, 30.0);
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) P->CellTemp(i, j) = 5.0;
    P->TimeStep = 2000.0f;
    const double f = 2000.0 * a.invcap * a.kfluid;
    ASSERT_GT(f, 0.01);
    ASSERT_LT(f, 1.0);
    for (int n = 1; n <= 30; ++n) {
        UpdateFluidHoleTemps(*P);
        EXPECT_NEAR(a.tfluid, 5.0 + 25.0 * std::pow(1 - f, n), 1e-4) << n;
    }
}

// Energy of a transient run with a heat source: the heat stored in the cells changes by the
// boundary heat plus the source heat, whichever form of the step runs (plain; cells of a
// temperature-dependent material present but the dependency off; enthalpy form), for
// rectangle and pipe sources, constant and following a sinusoid.
TEST(Modifications, TransientSourceConservesEnergy) {
    struct Form {
        bool present, active;
    };
    const Form forms[] = {{false, false}, {true, false}, {true, true}};
    const float f1 = 3.0f, f2 = 2.0f;
    for (const char letter : {'A', 'B', 'H', 'I'}) {
        for (const Form form : forms) {
            ScriptedHost h;
            ScopedHost scope(h);
            BlockSpec s;
            s.nInner = 4;
            auto P = MakeBlock(s);
            ModTypeRec& type = AddModArea(*P, 1, 1, letter, 1, 1, 2, 2);
            type.v[1] = 40.0f;
            type.funcno = 1;
            TimeFuncRec& fn = P->TimeFuncs[1];
            fn.kind = 1;
            fn.letter = 'A';
            fn.f1 = f1;
            fn.f2 = f2;
            fn.t0 = 1000;
            ASSERT_TRUE(PrepareTransientRun(*P)) << letter;
            const double dt = P->StableTimeStep;
            fn.tp = 37.3 * dt;
            P->TDepCellsPresent = form.present;
            P->TDepActive = form.active;
            const Grid<double> T0 = P->CellTemp;
            const int steps = 300;
            for (int k = 0; k < steps; ++k) TransientTimeStep(*P);
            const double t = P->CurTime;
            double source = 40.0 * t;
            if (letter == 'B' || letter == 'I') {
                const double w = 2 * std::numbers::pi / fn.tp;
                source = f1 * t - f2 / w * (std::cos(w * (t - fn.t0)) - std::cos(w * (0 - fn.t0)));
            }
            const std::string label = std::string(1, letter) + " present=" + std::to_string(form.present) +
                                      " active=" + std::to_string(form.active);
            const double stored = StoredHeat(*P, T0);
            const double boundary = BoundaryHeat(*P);
            EXPECT_GT(std::fabs(source), 1.0) << label;
            EXPECT_NEAR(stored, boundary + source, 1e-6 * std::fabs(source)) << label;
        }
    }
}

// A sinusoidal source integrates to f1·tp over one whole period whatever the step length;
// in an adiabatic model all of it stays in the cells.
TEST(Modifications, SinusoidalSourceOverAPeriodGivesMeanTimesPeriod) {
    for (const double periodInSteps : {7.3, 13.0, 41.7}) {
        ScriptedHost h;
        ScopedHost scope(h);
        BlockSpec s;
        s.types[1] = 1;
        s.types[2] = 1;
        auto P = MakeBlock(s);
        ModTypeRec& type = AddModArea(*P, 1, 1, 'B', 1, 1, 2, 2);
        type.funcno = 1;
        TimeFuncRec& fn = P->TimeFuncs[1];
        fn.kind = 1;
        fn.f1 = 5.0;
        fn.f2 = 8.0;
        fn.t0 = 123.0;
        ASSERT_TRUE(PrepareTransientRun(*P));
        fn.tp = periodInSteps * P->StableTimeStep;
        P->SimTime = fn.tp;
        const Grid<double> T0 = P->CellTemp;
        while (P->CurTime < P->SimTime) TransientTimeStep(*P);
        EXPECT_DOUBLE_EQ(P->CurTime, fn.tp);
        EXPECT_NEAR(BoundaryHeat(*P), 0.0, 1e-12);
        EXPECT_NEAR(StoredHeat(*P, T0), 5.0 * fn.tp, 1e-7 * 5.0 * fn.tp) << periodInSteps;
    }
}

// A given temperature that follows a function takes the function's value at the start of
// the step, and its type's value follows it; a pipe only inside its ellipse.
TEST(Modifications, GivenTemperatureByFunctionFollowsTheFunction) {
    for (const char letter : {'D', 'K'}) {
        ScriptedHost h;
        ScopedHost scope(h);
        BlockSpec s;
        s.nInner = 4;
        auto P = MakeBlock(s);
        ModTypeRec& type = AddModArea(*P, 1, 1, letter, 1, 1, 2, 2);
        type.funcno = 2;
        TimeFuncRec& fn = P->TimeFuncs[2];
        fn.kind = 1;
        fn.f1 = 20.0;
        fn.f2 = 5.0;
        fn.t0 = 0;
        fn.tp = 86400;
        ASSERT_TRUE(PrepareTransientRun(*P));
        for (int k = 0; k < 5; ++k) {
            const double tStart = P->CurTime;
            TransientTimeStep(*P);
            const double expected =
                static_cast<float>(20.0 + 5.0 * std::sin(2 * std::numbers::pi * tStart / 86400.0));
            EXPECT_NEAR(P->CellTemp(6, 6), expected, 1e-12) << letter << k;
            EXPECT_FLOAT_EQ(type.v[1], static_cast<float>(expected)) << letter << k;
            // Corner cell (5,5) of the 4 × 4 pipe lies outside the ellipse.
            if (letter == 'K') {
                EXPECT_NE(P->CellTemp(5, 5), expected);
            } else {
                EXPECT_EQ(P->CellTemp(5, 5), expected);
            }
        }
    }
}

// Two areas over the same cells act in the order of the area table: a later given
// temperature wins over an earlier one or over a source, a source after a given temperature
// adds its heat to that value, and two sources add up. Hand-worked source heat: 400 W/m over
// 0.2 m × 0.2 m for 100 s into C = 1 MJ/(m³·K) raises each cell by 400·100/(1e6·0.04) = 1 K.
TEST(Modifications, OverlappingAreasActInTableOrder) {
    struct Area {
        char letter;
        float v;
    };
    struct Case {
        Area first, second;
        double transient;  // cell temperature after the modifications of one step, from 10 °C
    };
    const Case cases[] = {
        {{'C', 50.0f}, {'C', 20.0f}, 20.0},
        {{'C', 20.0f}, {'C', 50.0f}, 50.0},
        {{'C', 50.0f}, {'A', 400.0f}, 51.0},
        {{'A', 400.0f}, {'C', 50.0f}, 50.0},
        {{'A', 400.0f}, {'A', 200.0f}, 11.5},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(1, c.first.letter) + "," + std::string(1, c.second.letter) + " " +
                                  std::to_string(c.transient);
        for (const bool steady : {false, true}) {
            ScriptedHost h;
            ScopedHost scope(h);
            auto P = MakeBlock(BlockSpec{});
            AddModArea(*P, 1, 1, c.first.letter, 1, 1, 2, 2).v[1] = c.first.v;
            ASSERT_TRUE(steady ? PrepareSteadyRun(*P) : PrepareTransientRun(*P)) << label;
            // The area check refuses overlaps in the input; the second area joins after it,
            // over the same rectangle (0.04 m²), with the per-run cell lists built again.
            AddModArea(*P, 2, 2, c.second.letter, 1, 1, 2, 2).v[1] = c.second.v;
            P->ModAreas[2].area = P->ModAreas[1].area;
            P->Sweep.valid = false;
            for (int i = 1; i <= P->NumCellsX; ++i)
                for (int j = 1; j <= P->NumCellsY; ++j) P->CellTemp(i, j) = 10.0;
            if (!steady) {
                P->TimeStep = 100.0f;
                ApplyModifications(*P);
                for (int i = 5; i <= 6; ++i)
                    for (int j = 5; j <= 6; ++j) EXPECT_NEAR(P->CellTemp(i, j), c.transient, 1e-6) << label;  // single-precision cell data
            } else if (c.second.letter == 'C') {
                // In the sweep a later given temperature has the last word in each cell.
                SteadyIteration(*P);
                for (int i = 5; i <= 6; ++i)
                    for (int j = 5; j <= 6; ++j) EXPECT_EQ(P->CellTemp(i, j), c.second.v) << label;
            }
        }
    }
}

// A fluid hole with capacity exchanges heat with its surroundings only: the heat stored in
// the cells plus the fluid's heat changes by the boundary heat, up to the explicit
// scheme's splitting error, which shrinks with the step.
TEST(Modifications, FluidHoleHeatComesFromItsSurroundings) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeBlock(BlockSpec{});
    ModTypeRec& type = AddModArea(*P, 1, 1, 'F', 1, 1, 2, 2);
    type.v[1] = 8.0f;
    type.v[2] = 4.0f;
    type.v[3] = 40.0f;
    ASSERT_TRUE(PrepareTransientRun(*P));
    const Grid<double> T0 = P->CellTemp;
    const double fluid0 = P->ModAreas[1].tfluid;
    for (int k = 0; k < 400; ++k) TransientTimeStep(*P);
    const double fluidHeat = (P->ModAreas[1].tfluid - fluid0) / P->ModAreas[1].invcap;
    const double cells = StoredHeat(*P, T0);
    EXPECT_LT(fluidHeat, -1e4);  // the warm fluid gave off heat
    EXPECT_NEAR(cells + fluidHeat, BoundaryHeat(*P), 0.02 * std::fabs(fluidHeat));
    // Hole cells show the fluid temperature.
    EXPECT_DOUBLE_EQ(P->CellTemp(5, 5), P->ModAreas[1].tfluid);
}
