#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/Flows.h"
#include "core/Host.h"
#include "core/SteadySweep.h"
#include "core/TransientStep.h"
#include "fixtures/SolverFixtures.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

void Iterate(Problem& P, int n) {
    for (int k = 0; k < n; ++k) SteadyIteration(P);
}

// Heat stored in the model relative to a reference field, J/m: Σ (T − T0)·C·dx·dy.
double StoredHeat(const Problem& P, const Grid<double>& T0) {
    double sum = 0;
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j)
            if (P.CellCode(i, j)) sum += (P.CellTemp(i, j) - T0(i, j)) / P.CellInvCap(i, j);
    return sum;
}

}  // namespace

// Layered wall: 200 mm concrete, 100 mm insulation, Rsi 0.13 at 20 °C, Rse 0.04 at 0 °C.
// Series resistances are exact in the finite-volume model, so the converged flow equals
// q = ΔT / (Rsi + d1/λ1 + d2/λ2 + Rse) per metre of height.
TEST(SteadySweep, LayeredWallConvergesToSeriesResistance) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeWall({{0.2, 1.7f, 2.0f, 20}, {0.1, 0.037f, 0.03f, 10}}, 1.0, 4, 0.0, 0.04f, 20.0, 0.13f);
    ASSERT_FALSE(P->InputError);
    PrepareSteady(*P);
    const double R = 0.04 + 0.2 / 1.7 + 0.1 / static_cast<double>(0.037f) + static_cast<double>(0.13f);
    const double q = 20.0 / R;
    Iterate(*P, 3000);
    EXPECT_NEAR(P->bound[2].q, q, 1e-6 * q);   // enters on the warm side
    EXPECT_NEAR(P->bound[4].q, -q, 1e-6 * q);  // leaves on the cold side
    EXPECT_NEAR(P->bound[1].q, 0.0, 1e-12);
    CalcFlowBalance(*P);
    EXPECT_LT(P->QError, 1e-6);
    // Interface temperature: 0 °C + q·(Rse + d1/λ1) on the outside face of the insulation.
    const double tInterface = q * (0.04 + 0.2 / 1.7);
    const int iLast = 20;  // last concrete cell; its right face is the interface
    const double dx = 0.2 / 20;
    const double tCell = P->CellTemp(iLast, 2);
    EXPECT_NEAR(tCell + q * (dx / 2) / 1.7, tInterface, 1e-5);
}

TEST(SteadySweep, SchemesZeroOneTwoGiveIdenticalFields) {
    ScriptedHost h;
    ScopedHost scope(h);
    std::unique_ptr<Problem> models[3];
    for (int s = 0; s < 3; ++s) {
        models[s] = MakeWall({{0.2, 1.7f, 2.0f, 7}, {0.1, 0.037f, 0.03f, 5}}, 0.5, 9, -10.0, 0.04f, 20.0, 0.13f);
        PrepareSteady(*models[s]);
        models[s]->SchemeChoiceOn = true;
        models[s]->SweepSchemeNo = s;
        Iterate(*models[s], 57);
    }
    const std::size_t bytes = models[0]->CellTemp.size() * sizeof(double);
    EXPECT_EQ(std::memcmp(models[0]->CellTemp.data(), models[1]->CellTemp.data(), bytes), 0);
    EXPECT_EQ(std::memcmp(models[0]->CellTemp.data(), models[2]->CellTemp.data(), bytes), 0);
    EXPECT_EQ(std::memcmp(models[0]->FlowY.data(), models[1]->FlowY.data(), models[0]->FlowY.size() * 4), 0);
}

TEST(SteadySweep, BackwardSchemeReachesTheSameFixedPoint) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto a = MakeSquare(12);
    auto b = MakeSquare(12);
    PrepareSteady(*a);
    PrepareSteady(*b);
    b->SchemeChoiceOn = true;
    b->SweepSchemeNo = 3;
    Iterate(*a, 2000);
    Iterate(*b, 2000);
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 12; ++j) EXPECT_NEAR(a->CellTemp(i, j), b->CellTemp(i, j), 1e-6);
    // Scheme 3 keeps its face flows to itself: the stored inner flows are those of the start.
    EXPECT_FLOAT_EQ(b->FlowX(5, 5), 1e-10f);
}

TEST(SteadySweep, TemperatureMeasurementTracksRangeAndChange) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeSquare(10);
    PrepareSteady(*P);
    P->TMin = 0;
    P->TMax = 0;  // no range yet: the change is divided by 1
    P->TempChangeRequest = true;
    SteadyIteration(*P);
    EXPECT_GT(P->MaxTempChange, 1e-10f);
    EXPECT_LE(P->TMax, 1.0f);
    EXPECT_GE(P->TMin, 0.0f);
    const float changeAfterOne = P->MaxTempChange;
    Iterate(*P, 2000);
    P->TempChangeRequest = true;
    SteadyIteration(*P);
    EXPECT_LT(P->MaxTempChange, changeAfterOne * 1e-3f);
}

// A flux boundary gives q·L whatever its walk direction; a temperature boundary equal to its
// cells' temperatures gives no flow.
TEST(BoundaryFlows, FluxAndTemperatureSegments) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeSquare(8);
    for (int k = 1; k <= 4; ++k) {
        SetFluxBoundFlows(*P, k, 12.5);
        EXPECT_NEAR(P->bound[k].q, 12.5 * 1.0, 1e-5) << "segment " << k;
    }
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 8; ++j) P->CellTemp(i, j) = 7.0;
    SetTempBoundFlows(*P, 2, 7.0);
    EXPECT_DOUBLE_EQ(P->bound[2].q, 0.0);
    EXPECT_DOUBLE_EQ(P->bound[2].tb, 7.0);
}

TEST(FlowBalance, AllZeroFlowsGiveErrorOne) {
    auto P = MakeSquare(4);
    for (int k = 1; k <= P->NumBounds; ++k) P->bound[k].q = 0;
    CalcFlowBalance(*P);
    EXPECT_DOUBLE_EQ(P->QError, 1.0);
    P->bound[1].q = 3;
    P->bound[2].q = -1;
    CalcFlowBalance(*P);
    EXPECT_DOUBLE_EQ(P->QError, 0.5);
    EXPECT_DOUBLE_EQ(P->SumPosQ, 3);
    EXPECT_DOUBLE_EQ(P->SumQ, 2);
    EXPECT_FLOAT_EQ(P->BCTypes[1].sumq, 3.0f);
}

// Explicit steps conserve energy: the heat stored in the cells changes by exactly the heat
// that entered through the boundaries.
TEST(TransientStep, ConservesEnergy) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeWall({{0.2, 1.7f, 2.0f, 10}, {0.1, 0.037f, 0.03f, 6}}, 0.3, 5, -10.0, 0.04f, 20.0, 0.13f);
    PrepareTransient(*P);
    P->SimTime = 1e9;
    Grid<double> T0 = P->CellTemp;
    for (int k = 0; k < 500; ++k) TransientTimeStep(*P);
    double boundaryHeat = 0;
    for (int k = 1; k <= P->NumBounds; ++k) boundaryHeat += P->bound[k].heat;
    const double stored = StoredHeat(*P, T0);
    EXPECT_GT(std::fabs(stored), 1.0);
    EXPECT_NEAR(stored, boundaryHeat, 1e-9 * std::fabs(boundaryHeat) + 1e-6);
    EXPECT_NEAR(P->CurTime, 500.0 * P->StableTimeStep, 1e-6 * P->CurTime);
}

TEST(TransientStep, ApproachesTheSteadyField) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto steady = MakeSquare(6);
    PrepareSteady(*steady);
    Iterate(*steady, 3000);
    auto P = MakeSquare(6);
    PrepareTransient(*P);
    P->SimTime = 1e9;
    for (int k = 0; k < 20000; ++k) TransientTimeStep(*P);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) EXPECT_NEAR(P->CellTemp(i, j), steady->CellTemp(i, j), 1e-6);
}

TEST(TransientStep, LastStepEndsExactlyAtSimTime) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeSquare(4);
    PrepareTransient(*P);
    P->SimTime = 2.5 * P->StableTimeStep;
    for (int k = 0; k < 3; ++k) TransientTimeStep(*P);
    EXPECT_DOUBLE_EQ(P->CurTime, P->SimTime);
    // A step beyond the end never goes back in time.
    P->CurTime = P->SimTime + 10;
    TransientTimeStep(*P);
    EXPECT_DOUBLE_EQ(P->CurTime, P->SimTime + 10);
}

TEST(TransientStep, SimulatedTimeUpdatesShortenTheStep) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeSquare(4);
    PrepareTransient(*P);
    P->SimTime = 1e9;
    P->Opt.Updateindex = 2;
    P->NextUpdateTime = 0.5 * P->StableTimeStep;
    TransientTimeStep(*P);
    EXPECT_NEAR(P->CurTime, 0.5 * P->StableTimeStep, 1e-3);
    P->NextUpdateTime = 1e8;
    TransientTimeStep(*P);
    EXPECT_FLOAT_EQ(P->TimeStep, P->StableTimeStep);
}

TEST(TransientStep, YearTimeWrapsIntoTheYear) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeSquare(4);
    PrepareTransient(*P);
    P->SimTime = 1e12;
    P->CurTime = 3 * kSecondsPerYear - 0.25 * P->StableTimeStep;
    TransientTimeStep(*P);
    EXPECT_NEAR(P->YearTime, 0.75 * P->StableTimeStep, 1e-3);
}
