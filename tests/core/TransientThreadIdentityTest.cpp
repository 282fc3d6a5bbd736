// The transient step gives the same result to the bit on any number of threads, and the same
// result as the one-pass step it replaced (kept below as the reference): temperatures,
// enthalpies, every face flow the run shows, boundary and hole values and the measurement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CellModel.h"
#include "core/Flows.h"
#include "core/Host.h"
#include "core/Modifications.h"
#include "core/Problem.h"
#include "core/Radiation.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "core/TDep.h"
#include "core/TempTracker.h"
#include "core/ThreadPool.h"
#include "core/TimeFunctions.h"
#include "core/TransientStep.h"
#include "fixtures/ModificationFixtures.h"
#include "input/DatFile.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

// ---- The step as it was: one pass over the grid that stores every inner face flow ------

namespace before {

struct StepTracker : TempTracker {
    bool on = false;
};

template <bool Track, typename Update>
void StepPass(Problem& P, StepTracker& tr, Update update) {
    EnsureSweepCache(P);
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    const std::ptrdiff_t s = P.CellTemp.stride();
    double* T = P.CellTemp.data();
    const float* kx = P.CondX.data();
    const float* ky = P.CondY.data();
    float* fx = P.FlowX.data();
    float* fy = P.FlowY.data();
    const uint8_t* mask = P.Sweep.mask.data();
    for (int i = 1; i <= nx; ++i) {
        const std::ptrdiff_t c0 = P.CellTemp.index(i, 0);
        for (std::ptrdiff_t c = c0 + 1; c <= c0 + ny; ++c) {
            const uint8_t m = mask[c];
            if (!(m & kModelCell)) continue;
            const double t = T[c];
            if (m & kFaceRight) fx[c] = static_cast<float>((t - T[c + s]) * kx[c]);
            if (m & kFaceUpper) fy[c] = static_cast<float>((t - T[c + 1]) * ky[c]);
            const double net = static_cast<double>(fx[c - s]) - fx[c] + fy[c - 1] - fy[c];
            const double next = update(c, net, t);
            T[c] = next;
            if constexpr (Track) tr.add(t, next);
        }
    }
}

template <typename Update>
void RunStepPass(Problem& P, Update update) {
    StepTracker tr;
    if (P.TempChangeRequest) {
        tr.start(P);
        tr.on = true;
    }
    if (tr.on)
        StepPass<true>(P, tr, update);
    else
        StepPass<false>(P, tr, update);
    if (tr.on) tr.finish(P);
}

void Step(Problem& P) {
    const float* ic = P.CellInvCap.data();
    const double dt = P.TimeStep;
    RunStepPass(P, [ic, dt](std::ptrdiff_t c, double net, double t) { return t + ic[c] * dt * net; });
}

void StepEnthalpy(Problem& P) {
    const double dt = P.TimeStep;
    if (P.NumModAreas > 0) FillSourceHeat(P);
    const float* ic = P.CellInvCap.data();
    const float* src = P.NumModAreas > 0 ? P.SourceHeat.data() : nullptr;
    const uint8_t* code = P.CellCode.data();
    const int32_t* mat = P.CellTDepNo.data();
    double* enthalpy = P.CellEnthalpy.data();
    const std::ptrdiff_t s = P.CellTemp.stride();
    const Problem& cp = P;
    RunStepPass(P, [&](std::ptrdiff_t c, double net, double t) {
        const double heat = dt * net + (src ? src[c] : 0.0);
        if (code[c] != 21) return t + heat * ic[c];
        const int i = static_cast<int>(c / s), j = static_cast<int>(c % s);
        enthalpy[c] += heat / (cp.CellDX[static_cast<std::size_t>(i)] * cp.CellDY[static_cast<std::size_t>(j)]);
        return TempFromEnthalpy(cp, mat[c], enthalpy[c], t);
    });
}

void TimeStep(Problem& P) {
    ++P.IterCount;
    for (int k = 1; k <= kNumTimeFuncs; ++k)
        if (P.TimeFuncs[k].used) UpdateTimeFunction(P, k);
    UpdateBoundaries(P);
    if (P.NumModAreas > 0) CopyRadNodeTemps(P);
    if (P.CurTime + P.StableTimeStep > P.SimTime) {
        P.TimeStep = static_cast<float>(std::max(0.0, P.SimTime - P.CurTime));
    } else if (P.Opt.Updateindex == 2) {
        P.TimeStep = P.CurTime + P.StableTimeStep > P.NextUpdateTime ? static_cast<float>(P.NextUpdateTime - P.CurTime)
                                                                      : P.StableTimeStep;
    }
    const double tStart = P.CurTime;
    P.CurTime += P.TimeStep;
    P.YearTime = P.CurTime >= kSecondsPerYear ? std::fmod(P.CurTime, kSecondsPerYear) : P.CurTime;
    IntegrateTimeFunctions(P, tStart);
    if (P.TDepCellsPresent && P.TDepActive)
        StepEnthalpy(P);
    else
        Step(P);
    if (P.NumModAreas > 0) {
        UpdateAirHoleTemps(P);
        UpdateFluidHoleTemps(P);
        SolveRadAreas(P);
        if (P.TDepCellsPresent && P.TDepActive)
            ApplyModificationsEnthalpy(P);
        else
            ApplyModifications(P);
    }
    AccumulateBoundHeat(P);
}

}  // namespace before

// ---- Fingerprints: FNV-1a over the bytes, so equal means equal to the bit ---------------

struct Print {
    std::vector<std::pair<std::string, uint64_t>> parts;

    void add(const std::string& name, const void* data, std::size_t bytes) {
        uint64_t h = 1469598103934665603ULL;
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t k = 0; k < bytes; ++k) h = (h ^ p[k]) * 1099511628211ULL;
        parts.emplace_back(name, h);
    }
    template <typename T>
    void add(const std::string& name, const Grid<T>& g) {
        add(name, g.data(), g.size() * sizeof(T));
    }
    template <typename T>
    void value(const std::string& name, T v) {
        add(name, &v, sizeof v);
    }
};

// Where two runs of fingerprints first differ, or "" when they are the same.
std::string FirstDifference(const std::vector<Print>& a, const std::vector<Print>& b) {
    if (a.size() != b.size()) return "pass count " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].parts.size() != b[k].parts.size()) return "print " + std::to_string(k) + " has other parts";
        for (std::size_t p = 0; p < a[k].parts.size(); ++p)
            if (a[k].parts[p] != b[k].parts[p]) return "print " + std::to_string(k) + ": " + a[k].parts[p].first;
    }
    return "";
}

// What a step leaves for the rest of the pass: fields, boundary and hole values, time.
Print StepState(const Problem& P) {
    Print p;
    p.add("CellTemp", P.CellTemp);
    if (P.TDepCellsPresent) p.add("CellEnthalpy", P.CellEnthalpy);
    for (int k = 1; k <= P.NumBounds; ++k) {
        p.value("q" + std::to_string(k), P.bound[k].q);
        p.value("heat" + std::to_string(k), P.bound[k].heat);
        p.value("tb" + std::to_string(k), P.bound[k].tb);
    }
    for (int k = 1; k <= P.NumModAreas; ++k) {
        p.value("tfluid" + std::to_string(k), P.ModAreas[k].tfluid);
        double side[4];
        ModAreaSideFlows(P, k, side);
        p.add("sides" + std::to_string(k), side, sizeof side);
    }
    for (int k = 1; k <= P.NumModTypes; ++k) p.add("modv" + std::to_string(k), P.ModTypes[k].v.data(), sizeof(float) * 5);
    for (int k = 1; k <= P.NumRadAreas; ++k) p.value("tair" + std::to_string(k), P.RadAreas[k].tair);
    p.value("CurTime", P.CurTime);
    p.value("TimeStep", P.TimeStep);
    p.value("IterCount", P.IterCount);
    return p;
}

// The readers' view of a refresh: the measurement of the step, the flow balance and every
// face flow as the run loop leaves them for the windows and the recorder.
Print RefreshState(Problem& P) {
    Print p;
    p.value("TMin", P.TMin);
    p.value("TMax", P.TMax);
    p.value("MaxTempChange", P.MaxTempChange);
    CalcFlowBalance(P);
    p.value("QSumTotal", P.QSumTotal);
    p.value("QSumAbs", P.QSumAbs);
    p.value("SumPosQ", P.SumPosQ);
    p.value("QError", P.QError);
    CalcNodeFlows(P);
    p.add("FlowX", P.FlowX);
    p.add("FlowY", P.FlowY);
    FindMinMaxTemp(P);
    p.value("TMin", P.TMin);
    p.value("TMax", P.TMax);
    return p;
}

using StepFn = std::function<void(Problem&)>;

// Passes as the run loop makes them: a step, the flow balance, and every `refreshEvery`
// passes a refresh, after which the next step measures its temperature change.
std::vector<Print> RunPasses(Problem& P, const StepFn& step, int passes, int refreshEvery) {
    std::vector<Print> prints;
    P.TempChangeRequest = true;
    for (int pass = 1; pass <= passes; ++pass) {
        step(P);
        prints.push_back(StepState(P));
        if (P.TempChangeRequest) {
            Print m;
            m.value("TMin", P.TMin);
            m.value("TMax", P.TMax);
            m.value("MaxTempChange", P.MaxTempChange);
            prints.push_back(m);
            P.TempChangeRequest = false;
        }
        CalcFlowBalance(P);
        Print b;
        b.value("QSumTotal", P.QSumTotal);
        b.value("QError", P.QError);
        prints.push_back(b);
        if (pass % refreshEvery == 0) {
            prints.push_back(RefreshState(P));
            P.TempChangeRequest = true;
        }
    }
    return prints;
}

// Every stored field of two problems to the bit, after their last pass.
void ExpectSameFields(const Problem& a, const Problem& b, const std::string& label) {
    auto same = [&](const auto& x, const auto& y, const char* name) {
        ASSERT_EQ(x.size(), y.size()) << label << " " << name;
        if (x.size() == 0) return;  // a grid of a feature the model does not have
        EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(*x.data())), 0) << label << " " << name;
    };
    same(a.CellTemp, b.CellTemp, "CellTemp");
    same(a.FlowX, b.FlowX, "FlowX");
    same(a.FlowY, b.FlowY, "FlowY");
    same(a.CellEnthalpy, b.CellEnthalpy, "CellEnthalpy");
    same(a.SourceHeat, b.SourceHeat, "SourceHeat");
    same(a.CellInvCap, b.CellInvCap, "CellInvCap");
    same(a.CondX, b.CondX, "CondX");
    same(a.CondY, b.CondY, "CondY");
}

const int kThreadCounts[] = {2, 3, 8, 13};

// Small parts, so that even the small models run on every thread.
struct ManyParts {
    ManyParts() { SetStepPartMinCells(1); }
    ~ManyParts() {
        SetStepPartMinCells(0);
        SetKernelThreadCount(0);
    }
};

// ---- Models ------------------------------------------------------------------------------

// A square of 10 × 10 mesh segments of 0.1 m with `n` cells each, with a constant source, a
// given temperature, an air hole, a fluid hole, a hole with radiation, a pipe source and a
// given temperature following a sinusoid, a frame cavity, and cells of the built-in steel
// and of a freezing soil, the dependency on temperature `tempDep`. Boundaries: bottom
// adiabatic, right at 1 °C, top at 0 °C, left following function 1.
std::unique_ptr<Problem> FullModel(int n, bool tempDep) {
    const int types[4] = {1, 2, 3, 4};
    std::vector<MeshSeg> segs(10, MeshSeg{0.1, n});
    auto P = MakeSegmentModel(segs, segs, types);
    P->NumBCTypes = 4;
    BCTypeRec& left = P->BCTypes[4];
    left = P->BCTypes[2];
    left.letter = 'D';
    left.kind = 3;
    left.isconst = 0;
    left.funcno = 1;
    TimeFuncRec& fn = P->TimeFuncs[1];
    fn.kind = 1;
    fn.letter = 'A';
    fn.f1 = 15;
    fn.f2 = 8;
    fn.t0 = 0;
    fn.tp = 40;

    AddModArea(*P, 1, 1, 'A', 1, 1, 2, 2).v[1] = 500.0f;
    AddModArea(*P, 2, 2, 'C', 3, 1, 4, 2).v[1] = 25.0f;
    AddModArea(*P, 3, 3, 'E', 5, 1, 6, 2);
    ModTypeRec& fluid = AddModArea(*P, 4, 4, 'F', 7, 1, 8, 2);
    fluid.v[1] = 10.0f;
    fluid.v[2] = 4.0f;
    fluid.v[3] = 30.0f;
    ModTypeRec& rad = AddModArea(*P, 5, 5, 'G', 1, 4, 2, 5);
    rad.v = {0, 2.5f, 3.0f, 1.5f, 4.0f};
    rad.eps = {0, 0.9f, 0.6f, 0.85f, 0.3f};
    rad.vrate = 2.0f;
    rad.vtemp = 5.0f;
    rad.tref = 10.0;
    AddModArea(*P, 6, 6, 'H', 3, 4, 4, 5).v[1] = 300.0f;
    ModTypeRec& given = AddModArea(*P, 7, 7, 'D', 5, 4, 6, 5);
    given.funcno = 1;

    // Materials: 2 a frame cavity, 3 steel, 4 a freezing soil, the rest the default.
    P->NumThermRects = 3;
    P->ThermRects[1] = MeshRect{7, 4, 8, 5, 2};
    P->ThermProps[2].lx = P->ThermProps[2].ly = 0.05f;
    P->ThermProps[2].c = 0.001f;
    P->ThermProps[2].name = "Frame cavity";
    P->ThermRects[2] = MeshRect{1, 7, 4, 9, 3};
    P->ThermProps[3].lx = P->ThermProps[3].ly = 50.0f;
    P->ThermProps[3].c = 3.5f;
    P->ThermProps[3].name = "TDEP_STEEL";
    P->ThermRects[3] = MeshRect{5, 7, 9, 9, 4};
    P->ThermProps[4].lx = P->ThermProps[4].ly = 1.5f;
    P->ThermProps[4].c = 2.0f;
    P->ThermProps[4].name = "TDEP_SOIL";
    P->Opt.CBTempDep = tempDep;
    LoadTDepAreas(*P, std::string(NODRA_TEST_DATA_DIR) + "/tdep/good", true);

    P->DefaultInitTemp = 12;
    P->TransientRun = true;
    BCTypeFlags(*P);
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    EXPECT_FALSE(P->InputError);
    // A field that varies from cell to cell, so that every face carries a flow of its own.
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j)
            P->CellTemp(i, j) = 12 + 6 * std::sin(0.37 * i + 0.11 * j) + 1e-3 * ((i * 7919 + j * 104729) % 1000);
    if (P->TDepCellsPresent) InitEnthalpies(*P);
    EXPECT_TRUE(InitRadAreas(*P));
    P->TimeStep = P->StableTimeStep;
    P->SimTime = 1e12;
    return P;
}

// A shipped example, made ready for a transient run.
std::unique_ptr<Problem> Example(const std::string& name) {
    auto P = std::make_unique<Problem>();
    EXPECT_TRUE(ReadDatFile(*P, std::string(NODRA_EXAMPLES_DIR) + "/" + name)) << name;
    P->TransientRun = true;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    EXPECT_FALSE(P->InputError) << name;
    EXPECT_TRUE(InitRadAreas(*P)) << name;
    P->TimeStep = P->StableTimeStep;
    P->SimTime = 1e12;
    return P;
}

std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(NODRA_EXAMPLES_DIR))
        if (e.path().extension() == ".DAT") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The large model is large where the kernels run at full speed; the thread sanitizer checks
// the same model at a size it can step in seconds.
#if defined(__SANITIZE_THREAD__)
constexpr int kLargeCellsPerSegment = 6;
#else
constexpr int kLargeCellsPerSegment = 100;
#endif

// Runs `make()` on one thread and on each of kThreadCounts, and once with the step as it
// was, and expects the same passes and fields from all.
void ExpectIdentity(const std::function<std::unique_ptr<Problem>()>& make, const std::string& label, int passes,
                    int refreshEvery) {
    ScriptedHost h;
    ScopedHost scope(h);
    ManyParts parts;

    auto ref = make();
    ASSERT_GT(ref->NumCellsX, 0) << label;
    const std::vector<Print> expected = RunPasses(*ref, before::TimeStep, passes, refreshEvery);

    SetKernelThreadCount(1);
    auto one = make();
    const std::vector<Print> single = RunPasses(*one, TransientTimeStep, passes, refreshEvery);
    EXPECT_EQ(FirstDifference(expected, single), "") << label << ": one thread against the step as it was";
    ExpectSameFields(*ref, *one, label + ", one thread against the step as it was");

    for (const int threads : kThreadCounts) {
        SetKernelThreadCount(threads);
        auto P = make();
        const std::vector<Print> prints = RunPasses(*P, TransientTimeStep, passes, refreshEvery);
        const std::string what = label + ", " + std::to_string(threads) + " threads";
        EXPECT_EQ(FirstDifference(single, prints), "") << what;
        ExpectSameFields(*one, *P, what);
    }
}

}  // namespace

TEST(TransientThreadIdentity, ShippedExamples) {
    const std::vector<std::string> names = ExampleNames();
    ASSERT_GE(names.size(), 5u);
    for (const std::string& name : names) ExpectIdentity([&] { return Example(name); }, name, 7, 3);
}

// Modifications of every kind, radiation, a frame cavity and cells of temperature-dependent
// materials, stepped in enthalpy form.
TEST(TransientThreadIdentity, LargeModelInEnthalpyForm) {
    const int n = kLargeCellsPerSegment;
    ExpectIdentity(
        [n] {
            auto P = FullModel(n, true);
            EXPECT_TRUE(P->TDepCellsPresent);
            EXPECT_TRUE(P->TDepActive);
            EXPECT_GT(P->NumRadAreas, 0);
            return P;
        },
        "enthalpy form", 5, 2);
}

// The same cells of temperature-dependent materials with the dependency off: the plain form
// of the step.
TEST(TransientThreadIdentity, LargeModelInPlainForm) {
    const int n = kLargeCellsPerSegment;
    ExpectIdentity(
        [n] {
            auto P = FullModel(n, false);
            EXPECT_FALSE(P->TDepActive);
            return P;
        },
        "plain form", 5, 2);
}

// The whole run loop on several threads: property updates, refreshes (every second pass, as
// the windows and the recorder see them) and the end of the run give what one thread gives.
TEST(TransientThreadIdentity, RunLoopRefreshesAndEnd) {
    struct Capture : RunObserver {
        std::vector<Print> prints;
        void refresh(Problem& P, const SolveDisplay& d) override {
            Print p;
            p.add("CellTemp", P.CellTemp);
            p.add("FlowX", P.FlowX);
            p.add("FlowY", P.FlowY);
            p.value("QSumTotal", P.QSumTotal);
            p.value("TMax", P.TMax);
            p.value("MaxTempChange", P.MaxTempChange);
            const std::string texts = d.L_Tmin + d.L_Tmax + d.L_sumQ + d.L_sumPosQ + d.L_RelDiff + d.L_Crit;
            p.add("texts", texts.data(), texts.size());
            prints.push_back(p);
        }
    };
    ScriptedHost h;
    ScopedHost scope(h);
    ManyParts parts;
    const int n = std::min(kLargeCellsPerSegment, 30);
    auto run = [&](int threads, std::unique_ptr<Problem>& P) {
        SetKernelThreadCount(threads);
        P = FullModel(n, true);
        P->Opt.Updateindex = 0;
        P->UpdateIters = 2;
        P->Opt.O_TDepInterval = 3;
        P->SimTime = 9.5 * P->StableTimeStep;
        Capture c;
        const RunResult r = RunCalculation(*P, &c, false);
        EXPECT_EQ(r.end, RunEnd::Finished);
        return c.prints;
    };
    std::unique_ptr<Problem> one;
    const std::vector<Print> single = run(1, one);
    EXPECT_GE(single.size(), 5u);
    EXPECT_GE(one->CurTime, one->SimTime);
    for (const int threads : kThreadCounts) {
        std::unique_ptr<Problem> P;
        const std::vector<Print> prints = run(threads, P);
        EXPECT_EQ(FirstDifference(single, prints), "") << threads << " threads";
        ExpectSameFields(*one, *P, std::to_string(threads) + " threads, end of the run");
    }
}
