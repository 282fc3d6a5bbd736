// The threaded steady sweep gives the same bits for any thread count: every temperature,
// every stored face flow, the measurement and the log, compared with a one-thread run.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/Radiation.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "core/SteadySweep.h"
#include "core/TDep.h"
#include "core/ThreadPool.h"
#include "fixtures/ModificationFixtures.h"
#include "input/DatFile.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

const int kThreadCounts[] = {2, 3, 8, 13};

struct Restore {
    ~Restore() {
        SetKernelThreadCount(0);
        SetSweepTiling(0, 0);
    }
};

struct Outcome {
    std::vector<double> T;
    std::vector<float> fx, fy;
    std::vector<float> measures;  // TMin, TMax, MaxTempChange, TempRange after each iteration
    std::vector<std::string> logs;
};

template <class V>
bool SameBits(const V& a, const V& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

// Runs `iterations` steady iterations of scheme `scheme` on a copy of `base` with `threads`
// threads. The temperature change is measured on every other iteration, so both the
// measuring and the plain sweep run.
Outcome Iterate(const Problem& base, int threads, int scheme, int iterations) {
    ScriptedHost h;
    ScopedHost scope(h);
    SetKernelThreadCount(threads);
    auto P = std::make_unique<Problem>(base);
    P->SchemeChoiceOn = scheme != 0;
    P->SweepSchemeNo = scheme;
    P->StopOnTemp = false;
    Outcome out;
    for (int it = 0; it < iterations; ++it) {
        P->TempChangeRequest = it % 2 == 1;
        SteadyIteration(*P);
        out.measures.insert(out.measures.end(), {P->TMin, P->TMax, P->MaxTempChange, P->TempRange});
    }
    const auto& T = P->CellTemp;
    out.T.assign(T.data(), T.data() + T.size());
    out.fx.assign(P->FlowX.data(), P->FlowX.data() + P->FlowX.size());
    out.fy.assign(P->FlowY.data(), P->FlowY.data() + P->FlowY.size());
    out.logs = h.logs;
    return out;
}

// Compares every thread count with the one-thread run, scheme by scheme.
void ExpectSameForAnyThreadCount(const Problem& base, const std::vector<int>& schemes, int iterations) {
    for (int scheme : schemes) {
        SCOPED_TRACE("scheme " + std::to_string(scheme));
        const Outcome one = Iterate(base, 1, scheme, iterations);
        for (int threads : kThreadCounts) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const Outcome many = Iterate(base, threads, scheme, iterations);
            EXPECT_TRUE(SameBits(one.T, many.T));
            EXPECT_TRUE(SameBits(one.fx, many.fx));
            EXPECT_TRUE(SameBits(one.fy, many.fy));
            EXPECT_TRUE(SameBits(one.measures, many.measures));
            EXPECT_EQ(one.logs, many.logs);
        }
        // The sweep moved the field and measured it: the comparison is not between two idle runs.
        EXPECT_GT(one.measures[4 * 1 + 2], 1e-6f);
    }
}

bool HasModelHoles(const Problem& P) {
    if (P.NumModAreas > 0) return true;
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j)
            if (P.CellCode(i, j) == 10 || P.CellCode(i, j) == 11) return true;
    return false;
}

// Segments of a 1000 × 1000 model: a 10-cell segment between long ones, twice, so that small
// areas (holes, sources) sit on short segments with plenty of material round them.
std::vector<MeshSeg> Segments() { return {{0.3, 400}, {0.02, 8}, {0.3, 300}, {0.02, 10}, {0.2, 282}}; }

// The large model: a frame cavity over mesh points (2,2)–(3,3), a temperature-dependent
// material over (0,3)–(2,5), and, with `modified`, a hole with radiation (1,1)–(2,2), a
// given temperature (1,3)–(2,4), a heat source (3,1)–(4,2) and a hole with air (3,3)–(4,4).
std::unique_ptr<Problem> LargeModel(bool modified) {
    const int types[4] = {1, 2, 3, 1};
    auto P = MakeSegmentModel(Segments(), Segments(), types);
    P->Opt.CBTempDep = true;
    EXPECT_TRUE(LoadTDepAreas(*P, std::string(NODRA_TEST_DATA_DIR) + "/tdep/good", true));
    P->NumThermRects = 2;
    P->ThermRects[1] = MeshRect{2, 2, 3, 3, 2};
    P->ThermProps[2].lx = P->ThermProps[2].ly = 0.5f;
    P->ThermProps[2].name = "Frame cavity";
    P->ThermRects[2] = MeshRect{0, 3, 2, 5, 3};
    P->ThermProps[3].lx = P->ThermProps[3].ly = 2.0f;
    P->ThermProps[3].name = P->TDepMats[1].name;
    if (modified) {
        ModTypeRec& g = AddModArea(*P, 1, 1, 'G', 1, 1, 2, 2);
        g.v = {0, 2.5f, 3.0f, 1.5f, 4.0f};
        g.eps = {0, 0.9f, 0.6f, 0.85f, 0.3f};
        g.cgas = 1.239f;
        g.vrate = 2.0f;
        g.vtemp = 5.0f;
        g.tref = 10.0;
        AddModArea(*P, 2, 2, 'C', 1, 3, 2, 4).v[1] = 35.0f;
        AddModArea(*P, 3, 3, 'A', 3, 1, 4, 2).v[1] = 400.0f;
        AddModArea(*P, 4, 4, 'E', 3, 3, 4, 4);
    }
    EXPECT_TRUE(PrepareSteadyRun(*P));
    ScaleSweepWeights(*P);
    P->Sweep.valid = false;
    return P;
}

// A shipped example prepared as the calculation driver prepares a steady run (the run scales
// the sweep weights itself).
std::unique_ptr<Problem> ExampleToRun(const std::string& name) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    EXPECT_TRUE(ReadDatFile(*P, std::string(NODRA_EXAMPLES_DIR) + "/" + name + ".DAT"));
    P->TransientRun = false;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    EXPECT_FALSE(P->InputError);
    P->TimeStep = P->StableTimeStep;
    return P;
}

// A shipped example, ready to sweep.
std::unique_ptr<Problem> Example(const std::string& name) {
    auto P = ExampleToRun(name);
    ScaleSweepWeights(*P);
    P->Sweep.valid = false;
    return P;
}

}  // namespace

TEST(SteadyThreadIdentity, ShippedExamplesGiveTheSameBitsOnAnyThreadCount) {
    Restore restore;
    // The examples are small: let every thread take a band one cell wide, and bands of columns
    // pass on blocks of three rows (so that a block ends inside the grid, not only at its top).
    SetSweepTiling(1, 3);
    for (const char* name : {"corner", "frame", "stud", "transient", "wall", "wallcorner"}) {
        SCOPED_TRACE(name);
        auto P = Example(name);
        // Bands of rows on 2 and 3 threads, of columns on 8 and 13; the transient example has
        // 10 rows.
        ASSERT_GE(P->NumCellsY, 10);
        // Schemes 1 to 3 run only where no modification or hole exists.
        const std::vector<int> schemes = HasModelHoles(*P) ? std::vector<int>{0} : std::vector<int>{0, 1, 2, 3};
        ExpectSameForAnyThreadCount(*P, schemes, 12);
    }
}

// All threads on one core: most come late to a sweep or lose the core in the middle of it, so
// bands are taken up by threads other than their own and waiting threads go to sleep. The
// bits stay the same, and the sweeps end.
TEST(SteadyThreadIdentity, ThreadsSharingOneCoreGiveTheSameBits) {
    Restore restore;
    SetSweepTiling(1, 3);
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &before)) ++cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    // The pools made from here on start their threads on this one core.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    auto P = Example("wall");
    ASSERT_FALSE(HasModelHoles(*P));
    ExpectSameForAnyThreadCount(*P, {0, 3}, 12);
    sched_setaffinity(0, sizeof before, &before);
    // Let go of the pool whose threads are tied to the core.
    SetKernelThreadCount(1);
    KernelPool();
}

TEST(SteadyThreadIdentity, LargeModelWithHolesSourcesCavityAndTemperatureDependentCells) {
    Restore restore;
    auto P = LargeModel(true);
    ASSERT_EQ(P->NumCellsX, 1000);
    ASSERT_EQ(P->NumCellsY, 1000);
    ASSERT_EQ(P->NumFrameCavs, 1);
    EXPECT_EQ(P->CellCode(200, 900), 21);
    EXPECT_EQ(P->CellCode(404, 404), 11);
    EXPECT_EQ(P->CellCode(710, 710), 10);
    ExpectSameForAnyThreadCount(*P, {0}, 4);
}

TEST(SteadyThreadIdentity, LargeModelEverySchemeWithoutModifications) {
    Restore restore;
    auto P = LargeModel(false);
    ASSERT_FALSE(HasModelHoles(*P));
    ExpectSameForAnyThreadCount(*P, {0, 1, 2, 3}, 3);
}

// What the README promises, as it stands there: with "Optimize numerical scheme" off a whole
// steady run of a shipped example gives the same bits on any thread count, however fast its
// sweeps go; with it on the run goes on with the sweep order its clock finds fastest, so the
// clock, not the thread count, decides the result.
namespace {

// A clock on which the passes of one sweep order take half as long as the others.
class FavouringClock : public ScriptedHost {
public:
    FavouringClock(const Problem& P, int favoured) : P_(P), favoured_(favoured) {}
    double monotonicSeconds() override {
        now_ += P_.SweepSchemeNo == favoured_ ? 0.02 : 0.04;
        return now_;
    }

private:
    const Problem& P_;
    int favoured_;
    double now_ = 0;
};

struct WholeRun {
    int32_t iterations = 0;
    std::vector<double> T;
    std::vector<float> fx, fy;
};

WholeRun SolveExample(const std::string& name, bool optimize, int threads, int favoured) {
    SetKernelThreadCount(threads);
    auto P = ExampleToRun(name);
    P->Opt.OptimizeScheme = optimize;
    // As the calculation driver starts a run: the relaxation optimiser afresh.
    P->Ratio = P->PrevRatio = 1.0f;
    P->Down = false;
    P->QError = 1.0;
    FavouringClock clock(*P, favoured);
    ScopedHost scope(clock);
    const RunResult r = RunCalculation(*P, nullptr, true);
    EXPECT_EQ(r.end, RunEnd::Finished);
    WholeRun w;
    w.iterations = P->IterCount;
    w.T.assign(P->CellTemp.data(), P->CellTemp.data() + P->CellTemp.size());
    w.fx.assign(P->FlowX.data(), P->FlowX.data() + P->FlowX.size());
    w.fy.assign(P->FlowY.data(), P->FlowY.data() + P->FlowY.size());
    return w;
}

bool SameRun(const WholeRun& a, const WholeRun& b) {
    return a.iterations == b.iterations && SameBits(a.T, b.T) && SameBits(a.fx, b.fx) && SameBits(a.fy, b.fy);
}

}  // namespace

TEST(SteadyThreadIdentity, WholeRunsAreBitIdenticalExactlyWhenTheReadmeSaysSo) {
    Restore restore;
    for (const char* name : {"wall", "corner"}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(HasModelHoles(*Example(name)));
        // Off: any thread count and any clock give the same run.
        const WholeRun fixed = SolveExample(name, false, 1, 2);
        EXPECT_GT(fixed.iterations, 100);
        for (const int threads : {3, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            EXPECT_TRUE(SameRun(fixed, SolveExample(name, false, threads, 3)));
        }
        // On: the sweep orders the run takes follow its clock, so runs on two clocks part; on
        // one clock the thread count still changes nothing.
        const WholeRun two = SolveExample(name, true, 1, 2);
        const WholeRun three = SolveExample(name, true, 1, 3);
        EXPECT_FALSE(SameRun(two, three)) << two.iterations << " and " << three.iterations << " iterations";
        EXPECT_TRUE(SameRun(two, SolveExample(name, true, 8, 2)));
    }
}
