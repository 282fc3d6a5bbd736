// The grids of optional features (frame cavities, temperature-dependent materials, the
// source heat of the enthalpy step) exist only for models that use them; a model without
// them reads, solves and writes as before.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/CellModel.h"
#include "core/Host.h"
#include "core/Modifications.h"
#include "core/Problem.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "core/TransientStep.h"
#include "fixtures/ModificationFixtures.h"
#include "fixtures/SolverFixtures.h"
#include "fixtures/TempFolder.h"
#include "input/DatFile.h"
#include "shell/TemperatureField.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

void ExpectNoOptionalGrids(const Problem& P, const std::string& when) {
    EXPECT_FALSE(P.CellCavityNo.allocated()) << when;
    EXPECT_FALSE(P.CellTDepNo.allocated()) << when;
    EXPECT_FALSE(P.CellEnthalpy.allocated()) << when;
    EXPECT_FALSE(P.SourceHeat.allocated()) << when;
}

template <typename T>
void ExpectModelSize(const Problem& P, const Grid<T>& g, const std::string& what) {
    ASSERT_TRUE(g.allocated()) << what;
    EXPECT_EQ(g.nx(), P.NumCellsX) << what;
    EXPECT_EQ(g.ny(), P.NumCellsY) << what;
}

// 200 mm concrete (λ 1.7) and 100 mm insulation (λ 0.037), Rsi 0.13 at 20 °C, Rse 0.04 at 0 °C.
std::unique_ptr<Problem> PlainWall() {
    return MakeWall({{0.2, 1.7f, 2.0f, 20}, {0.1, 0.037f, 0.03f, 10}}, 1.0, 4, 0.0, 0.04f, 20.0, 0.13f);
}

// The series resistance of the wall gives its flow per metre of height: q = ΔT / ΣR.
double WallFlow() {
    return 20.0 / (0.04 + 0.2 / 1.7 + 0.1 / static_cast<double>(0.037f) + static_cast<double>(0.13f));
}

}  // namespace

// Steady run, field file written and read back, transient steps: without any optional
// feature the wall never has the optional grids, and its results are those of the
// resistances in series and of energy conservation.
TEST(OptionalGrids, PlainWallSolvesWritesAndReadsWithoutThem) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = PlainWall();
    ExpectNoOptionalGrids(*P, "built");
    P->TransientRun = false;
    P->FlowErrLimit = 1e-7f;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    ASSERT_FALSE(P->InputError);
    ExpectNoOptionalGrids(*P, "prepared");
    P->TimeStep = P->StableTimeStep;
    RunCalculation(*P, nullptr, false);
    ExpectNoOptionalGrids(*P, "solved");
    const double q = WallFlow();
    EXPECT_NEAR(P->bound[2].q, q, 1e-5 * q);
    EXPECT_NEAR(P->bound[4].q, -q, 1e-5 * q);

    TempFolder dir;
    std::string error;
    ASSERT_TRUE(WriteTemperatureField(*P, dir / "wall.Tij", error)) << error;
    auto loaded = PlainWall();
    ASSERT_EQ(ReadTemperatureField(*loaded, dir / "wall.Tij"), TijRead::Loaded);
    ExpectNoOptionalGrids(*loaded, "field read");
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j)
            // Six decimals written, then single precision (at most 20 °C).
            ASSERT_NEAR(loaded->CellTemp(i, j), P->CellTemp(i, j), 5e-7 + 1e-6) << i << "," << j;
    // The flows of the loaded field: the six-decimal rounding moves them by far less than 0.1 %.
    EXPECT_NEAR(loaded->bound[2].q, q, 1e-3 * q);

    // Explicit steps from a uniform 0 °C: the heat stored equals the heat that came in.
    auto T = PlainWall();
    PrepareTransient(*T);
    T->SimTime = 1e9;
    const Grid<double> T0 = T->CellTemp;
    for (int k = 0; k < 400; ++k) TransientTimeStep(*T);
    ExpectNoOptionalGrids(*T, "stepped");
    const double stored = StoredHeat(*T, T0);
    EXPECT_GT(stored, 1.0);
    EXPECT_NEAR(stored, BoundaryHeat(*T), 1e-9 * stored + 1e-6);
}

// The shipped examples as the data-file reader leaves them and the run preparation makes
// them: only the frame, with its cavity material, numbers cavity cells.
TEST(OptionalGrids, ShippedExamples) {
    for (const char* name : {"wall", "corner", "stud", "transient", "wallcorner", "frame"}) {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, std::string(NODRA_EXAMPLES_DIR) + "/" + name + ".DAT")) << name;
        ValidateFunctions(*P);
        PrepareCalculation(*P);
        ASSERT_FALSE(P->InputError) << name;
        EXPECT_FALSE(P->CellTDepNo.allocated()) << name;
        EXPECT_FALSE(P->CellEnthalpy.allocated()) << name;
        EXPECT_FALSE(P->SourceHeat.allocated()) << name;
        if (std::string(name) == "frame") {
            EXPECT_EQ(P->NumFrameCavs, 1);
            ExpectModelSize(*P, P->CellCavityNo, name);
        } else {
            EXPECT_EQ(P->NumFrameCavs, 0) << name;
            EXPECT_FALSE(P->CellCavityNo.allocated()) << name;
        }
    }
}

// A feature switched on allocates its grids at the model's size, a change of mesh resizes
// them with the others, and a feature switched off gives them back.
TEST(OptionalGrids, FollowTheFeaturesOfTheModel) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = PlainWall();
    P->ThermProps[3].name = "TDEP_STEEL";  // the insulation layer
    P->Opt.CBTempDep = true;
    RebuildModel(*P);
    ExpectModelSize(*P, P->CellTDepNo, "temperature-dependent");
    ExpectModelSize(*P, P->CellEnthalpy, "temperature-dependent");
    EXPECT_EQ(P->CellTDepNo(25, 2), 1);  // insulation
    EXPECT_EQ(P->CellTDepNo(5, 2), 0);   // concrete
    EXPECT_EQ(P->CellCode(25, 2), 21);

    P->SegCellsX[2] = 14;
    RebuildModel(*P);
    ASSERT_EQ(P->NumCellsX, 34);
    ExpectModelSize(*P, P->CellTDepNo, "finer mesh");
    ExpectModelSize(*P, P->CellEnthalpy, "finer mesh");
    EXPECT_EQ(P->CellTDepNo(34, 4), 1);

    P->Opt.CBTempDep = false;
    RebuildModel(*P);
    EXPECT_EQ(P->CellCode(25, 2), 1);
    EXPECT_FALSE(P->CellTDepNo.allocated());
    EXPECT_FALSE(P->CellEnthalpy.allocated());

    // A frame cavity in the insulation's place: found when the conductances are made.
    P->ThermProps[3].name = "Frame cavity";
    P->CondValid = false;
    RebuildModel(*P);
    EXPECT_EQ(P->NumFrameCavs, 1);
    ExpectModelSize(*P, P->CellCavityNo, "cavity");
    EXPECT_EQ(P->CellCavityNo(25, 2), 1);
    EXPECT_EQ(P->CellCavityNo(5, 2), 0);
    P->ThermProps[3].name = "Mineral wool";
    P->CondValid = false;
    RebuildModel(*P);
    EXPECT_EQ(P->NumFrameCavs, 0);
    EXPECT_FALSE(P->CellCavityNo.allocated());
}

// The source heat is allocated by the enthalpy step's first filling, and shares out the
// heat of the step, 40 W/m for dt seconds, over the 4 × 4 equal cells of the source.
TEST(OptionalGrids, SourceHeatOnFirstUse) {
    ScriptedHost h;
    ScopedHost scope(h);
    BlockSpec s;
    s.nInner = 4;
    auto P = MakeBlock(s);
    ModTypeRec& type = AddModArea(*P, 1, 1, 'A', 1, 1, 2, 2);
    type.v[1] = 40.0f;
    ASSERT_TRUE(PrepareTransientRun(*P));
    EXPECT_FALSE(P->SourceHeat.allocated());
    FillSourceHeat(*P);
    ExpectModelSize(*P, P->SourceHeat, "filled");
    double sum = 0;
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j) sum += P->SourceHeat(i, j);
    const double dt = P->TimeStep;
    EXPECT_NEAR(sum, 40.0 * dt, 1e-6 * 40.0 * dt);
    EXPECT_FLOAT_EQ(P->SourceHeat(5, 5), static_cast<float>(40.0 * dt / 16));
    EXPECT_EQ(P->SourceHeat(1, 1), 0.0f);
}
