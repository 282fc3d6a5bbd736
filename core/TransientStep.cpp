#include "core/TransientStep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/CellModel.h"
#include "core/Flows.h"
#include "core/Host.h"
#include "core/Modifications.h"
#include "core/Problem.h"
#include "core/Radiation.h"
#include "core/TDep.h"
#include "core/TempTracker.h"
#include "core/ThreadPool.h"
#include "core/TimeFunctions.h"

namespace nodra {

namespace {

// Fewer cells than this per part and the wake-up of the threads costs more than it saves.
constexpr long kDefaultPartMinCells = 16384;
std::atomic<long> gPartMinCells{kDefaultPartMinCells};

constexpr uint8_t kAllFaces = kFaceLeft | kFaceRight | kFaceLower | kFaceUpper;

// The cell update in its three shapes: plain, enthalpy form without and with source heat.
enum class Form { Plain, Enthalpy, EnthalpySource };

// What the cell update reads and writes. Every cell reads the temperatures at the start of
// the step (T) and writes only its own new temperature (Tn) and, in the enthalpy form, its
// own enthalpy; so the cells may be updated in any order and on any thread.
struct StepData {
    const double* T;
    double* Tn;
    const float* kx;
    const float* ky;
    const float* fx;  // stored flows of the faces to the outside (the boundary segments')
    const float* fy;
    const float* ic;
    const uint8_t* mask;
    const uint8_t* code;
    const int32_t* mat;
    double* enthalpy;
    const float* src;
    const Problem* P;
    std::ptrdiff_t s;
    double dt;
    double invRange;
};

// The new temperature of a cell from the flows through its faces, L − R + B − U, each flow
// rounded to a single as the stored flows are.
template <Form F>
inline double NewTemp(const StepData& d, std::ptrdiff_t c, double t, double net) {
    if constexpr (F == Form::Plain) {
        return t + d.ic[c] * d.dt * net;
    } else {
        const double heat = d.dt * net + (F == Form::EnthalpySource ? static_cast<double>(d.src[c]) : 0.0);  // J/m
        return t + heat * d.ic[c];
    }
}

// A run of cells whose four neighbours are all cells of the model and which take the plain
// rule: no test per cell, so the loop vectorises. The right face of a column is the left
// face of the next and the upper face of a cell the lower face of the next; each is computed
// twice, from the same operands, so it comes out the same both times.
template <Form F>
[[gnu::always_inline]] inline void InteriorRunBody(const StepData& d, std::ptrdiff_t c, int n) {
    const std::ptrdiff_t s = d.s;
    const double* __restrict T = d.T + c;
    const double* __restrict Tl = d.T + c - s;
    const double* __restrict Tr = d.T + c + s;
    double* __restrict Tn = d.Tn + c;
    const float* __restrict kl = d.kx + c - s;
    const float* __restrict kr = d.kx + c;
    const float* __restrict ky = d.ky + c;
    const float* __restrict ic = d.ic + c;
    const float* __restrict src = F == Form::EnthalpySource ? d.src + c : nullptr;
    const double dt = d.dt;
    for (int k = 0; k < n; ++k) {
        const double t = T[k];
        const float L = static_cast<float>((Tl[k] - t) * kl[k]);
        const float R = static_cast<float>((t - Tr[k]) * kr[k]);
        const float B = static_cast<float>((T[k - 1] - t) * ky[k - 1]);
        const float U = static_cast<float>((t - T[k + 1]) * ky[k]);
        const double net = static_cast<double>(L) - R + B - U;
        if constexpr (F == Form::Plain) {
            Tn[k] = t + ic[k] * dt * net;
        } else {
            const double heat = dt * net + (F == Form::EnthalpySource ? static_cast<double>(src[k]) : 0.0);
            Tn[k] = t + heat * ic[k];
        }
    }
}

// Built for the machine it runs on as well: wider vectors, the same operations in the same
// order (the kernel files are compiled without contraction into fused multiply-adds), so the
// same result to the bit.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define NODRA_KERNEL_CLONES [[gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")]]
#else
#define NODRA_KERNEL_CLONES
#endif

NODRA_KERNEL_CLONES void InteriorRunPlain(const StepData& d, std::ptrdiff_t c, int n) {
    InteriorRunBody<Form::Plain>(d, c, n);
}
NODRA_KERNEL_CLONES void InteriorRunEnthalpy(const StepData& d, std::ptrdiff_t c, int n) {
    InteriorRunBody<Form::Enthalpy>(d, c, n);
}
NODRA_KERNEL_CLONES void InteriorRunEnthalpySource(const StepData& d, std::ptrdiff_t c, int n) {
    InteriorRunBody<Form::EnthalpySource>(d, c, n);
}

template <Form F>
inline void InteriorRun(const StepData& d, std::ptrdiff_t c, int n) {
    if constexpr (F == Form::Plain)
        InteriorRunPlain(d, c, n);
    else if constexpr (F == Form::Enthalpy)
        InteriorRunEnthalpy(d, c, n);
    else
        InteriorRunEnthalpySource(d, c, n);
}

// A cell at an edge of the model: a face to a cell outside takes the flow its boundary
// segment stored; in the enthalpy form a cell of a temperature-dependent material takes its
// heat as enthalpy.
template <Form F>
void EdgeCell(const StepData& d, std::ptrdiff_t c) {
    const std::ptrdiff_t s = d.s;
    const double* T = d.T;
    const uint8_t m = d.mask[c];
    const double t = T[c];
    const float L = (m & kFaceLeft) ? static_cast<float>((T[c - s] - t) * d.kx[c - s]) : d.fx[c - s];
    const float R = (m & kFaceRight) ? static_cast<float>((t - T[c + s]) * d.kx[c]) : d.fx[c];
    const float B = (m & kFaceLower) ? static_cast<float>((T[c - 1] - t) * d.ky[c - 1]) : d.fy[c - 1];
    const float U = (m & kFaceUpper) ? static_cast<float>((t - T[c + 1]) * d.ky[c]) : d.fy[c];
    const double net = static_cast<double>(L) - R + B - U;
    if constexpr (F != Form::Plain) {
        if (d.code[c] == 21) {
            const double heat = d.dt * net + (F == Form::EnthalpySource ? static_cast<double>(d.src[c]) : 0.0);
            const Problem& P = *d.P;
            const std::size_t i = static_cast<std::size_t>(c / s), j = static_cast<std::size_t>(c % s);
            d.enthalpy[c] += heat / (P.CellDX[i] * P.CellDY[j]);
            d.Tn[c] = TempFromEnthalpy(P, d.mat[c], d.enthalpy[c], t);
            return;
        }
    }
    d.Tn[c] = NewTemp<F>(d, c, t, net);
}

// Columns i0 .. i1-1, and their measurement when `m` is given.
template <Form F>
void StepColumns(const StepData& d, const StepPlan& S, int i0, int i1, StepMeasure* m) {
    for (int i = i0; i < i1; ++i) {
        const std::ptrdiff_t c0 = static_cast<std::ptrdiff_t>(i) * d.s;
        for (int32_t r = S.colFirst[static_cast<std::size_t>(i)]; r < S.colFirst[static_cast<std::size_t>(i) + 1]; ++r) {
            const StepPlan::Run& run = S.runs[static_cast<std::size_t>(r)];
            const std::ptrdiff_t a = c0 + run.j0, b = c0 + run.j1;
            switch (run.kind) {
            case StepPlan::kCarry:
                std::memcpy(d.Tn + a, d.T + a, static_cast<std::size_t>(b - a) * sizeof(double));
                break;
            case StepPlan::kInterior:
                InteriorRun<F>(d, a, static_cast<int>(b - a));
                break;
            case StepPlan::kEdge:
                for (std::ptrdiff_t c = a; c < b; ++c) EdgeCell<F>(d, c);
                break;
            }
        }
        if (!m) continue;
        // Cell by cell in the order of the grid, as TempTracker::add.
        for (int32_t r = S.colFirst[static_cast<std::size_t>(i)]; r < S.colFirst[static_cast<std::size_t>(i) + 1]; ++r) {
            const StepPlan::Run& run = S.runs[static_cast<std::size_t>(r)];
            if (run.kind == StepPlan::kCarry) continue;
            // In locals: the measures of the parts lie side by side in memory.
            double lo = m->tmin, hi = m->tmax, most = m->maxChange;
            for (std::ptrdiff_t c = c0 + run.j0; c < c0 + run.j1; ++c) {
                const double before = d.T[c], after = d.Tn[c];
                if (after < lo) lo = after;
                if (after > hi) hi = after;
                const double change = std::fabs(before - after) * d.invRange;
                if (change > most) most = change;
            }
            *m = {lo, hi, most};
        }
    }
}

StepPlan::Kind CellKind(const Problem& P, int i, int j, bool enthalpy) {
    if (i < 1 || i > P.NumCellsX || j < 1 || j > P.NumCellsY) return StepPlan::kCarry;
    const uint8_t m = P.Sweep.mask(i, j);
    if (!(m & kModelCell)) return StepPlan::kCarry;
    if ((m & kAllFaces) != kAllFaces) return StepPlan::kEdge;
    if (enthalpy && P.CellCode(i, j) == 21) return StepPlan::kEdge;
    return StepPlan::kInterior;
}

void BuildStepPlan(Problem& P, bool enthalpy) {
    StepPlan& S = P.Step;
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    S.runs.clear();
    S.colFirst.assign(static_cast<std::size_t>(nx) + 3, 0);
    for (int i = 0; i <= nx + 1; ++i) {
        S.colFirst[static_cast<std::size_t>(i)] = static_cast<int32_t>(S.runs.size());
        for (int j = 0; j <= ny + 1;) {
            const StepPlan::Kind kind = CellKind(P, i, j, enthalpy);
            int end = j + 1;
            while (end <= ny + 1 && CellKind(P, i, end, enthalpy) == kind) ++end;
            S.runs.push_back({j, end, kind});
            j = end;
        }
    }
    S.colFirst[static_cast<std::size_t>(nx) + 2] = static_cast<int32_t>(S.runs.size());

    // The flow balance of every pass reads the faces around the modification areas; faces
    // to a cell outside the model belong to a boundary segment, which stores them itself.
    S.keepFaceX.clear();
    S.keepFaceY.clear();
    const auto model = [&](int i, int j) { return P.CellCode(i, j) != 0; };
    for (int k = 1; k <= std::min(P.NumModAreas, kMaxModAreas); ++k) {
        const ModAreaRec& a = P.ModAreas[k];
        const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
        if (b.empty()) continue;
        for (int i = b.ia; i <= b.ib; ++i) {
            if (model(i, b.ja) && model(i, b.ja - 1)) S.keepFaceY.push_back(P.FlowY.index(i, b.ja - 1));
            if (model(i, b.jb) && model(i, b.jb + 1)) S.keepFaceY.push_back(P.FlowY.index(i, b.jb));
        }
        for (int j = b.ja; j <= b.jb; ++j) {
            if (model(b.ib, j) && model(b.ib + 1, j)) S.keepFaceX.push_back(P.FlowX.index(b.ib, j));
            if (model(b.ia, j) && model(b.ia - 1, j)) S.keepFaceX.push_back(P.FlowX.index(b.ia - 1, j));
        }
    }
    for (auto* v : {&S.keepFaceX, &S.keepFaceY}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }

    S.nx = nx;
    S.ny = ny;
    S.enthalpy = enthalpy;
    S.sweepGeneration = P.Sweep.generation;
    S.valid = true;
}

void EnsureStepPlan(Problem& P, bool enthalpy) {
    EnsureSweepCache(P);
    StepPlan& S = P.Step;
    if (!S.valid || S.sweepGeneration != P.Sweep.generation || S.enthalpy != enthalpy || S.nx != P.NumCellsX ||
        S.ny != P.NumCellsY)
        BuildStepPlan(P, enthalpy);
    if (S.next.nx() != P.NumCellsX || S.next.ny() != P.NumCellsY || S.next.size() != P.CellTemp.size())
        S.next.resize(P.NumCellsX, P.NumCellsY, 0.0);
}

// The step is split into parts of whole columns, one per thread; a part reads only the
// temperatures at the start of the step, so one wait at the end is the only barrier.
template <Form F>
void RunParts(Problem& P, const StepData& d, StepMeasure* total) {
    StepPlan& S = P.Step;
    const int columns = S.nx + 2;
    const long cells = static_cast<long>(S.nx) * S.ny;
    const long minCells = std::max(1L, gPartMinCells.load(std::memory_order_relaxed));
    ThreadPool& pool = KernelPool();
    int parts = static_cast<int>(std::min<long>({static_cast<long>(pool.size()), std::max(1L, cells / minCells),
                                                 static_cast<long>(columns)}));
    if (S.measures.size() < static_cast<std::size_t>(parts)) S.measures.resize(static_cast<std::size_t>(parts));
    int used = 1;
    auto part = [&](int k, int n) {
        if (k == 0) used = n;
        StepMeasure* m = total ? &S.measures[static_cast<std::size_t>(k)] : nullptr;
        if (m) *m = StepMeasure{};
        StepColumns<F>(d, S, static_cast<int>(static_cast<long>(columns) * k / n),
                       static_cast<int>(static_cast<long>(columns) * (k + 1) / n), m);
    };
    if (parts <= 1)
        part(0, 1);
    else
        pool.run(parts, part);
    if (!total) return;
    // The parts in the order of the grid, each comparison as the cell-by-cell one: the same
    // extremes, and of equal ones the first, as one pass over the whole grid.
    for (int k = 0; k < used; ++k) {
        const StepMeasure& m = S.measures[static_cast<std::size_t>(k)];
        if (m.tmin < total->tmin) total->tmin = m.tmin;
        if (m.tmax > total->tmax) total->tmax = m.tmax;
        if (m.maxChange > total->maxChange) total->maxChange = m.maxChange;
    }
}

// The cell update of a step in the plain (`enthalpy` false) or the enthalpy form.
void UpdateCells(Problem& P, bool enthalpy) {
    EnsureStepPlan(P, enthalpy);
    StepPlan& S = P.Step;
    const std::ptrdiff_t s = P.CellTemp.stride();
    const double* T = P.CellTemp.data();

    // Flows the step stores: those read before the next refresh recomputes the inner faces.
    {
        const float* kx = P.CondX.data();
        const float* ky = P.CondY.data();
        float* fx = P.FlowX.data();
        float* fy = P.FlowY.data();
        for (const std::ptrdiff_t f : S.keepFaceX) fx[f] = static_cast<float>((T[f] - T[f + s]) * kx[f]);
        for (const std::ptrdiff_t f : S.keepFaceY) fy[f] = static_cast<float>((T[f] - T[f + 1]) * ky[f]);
    }

    // A measurement runs when the loop asked for one at the start of the step; the range of
    // a step is not kept in TempRange.
    TempTracker tr;
    const bool track = P.TempChangeRequest;
    if (track) tr.start(P);

    StepData d{};
    d.T = T;
    d.Tn = S.next.data();
    d.kx = P.CondX.data();
    d.ky = P.CondY.data();
    d.fx = P.FlowX.data();
    d.fy = P.FlowY.data();
    d.ic = P.CellInvCap.data();
    d.mask = P.Sweep.mask.data();
    d.code = P.CellCode.data();
    d.P = &P;
    d.s = s;
    d.dt = P.TimeStep;
    d.invRange = tr.invRange;
    StepMeasure total;
    StepMeasure* m = track ? &total : nullptr;
    if (!enthalpy) {
        RunParts<Form::Plain>(P, d, m);
    } else {
        d.mat = P.CellTDepNo.data();
        d.enthalpy = P.CellEnthalpy.data();
        // Without modification areas the source grid is not filled this step: whatever it
        // holds from an earlier model must not enter.
        if (P.NumModAreas > 0) {
            d.src = P.SourceHeat.data();
            RunParts<Form::EnthalpySource>(P, d, m);
        } else {
            RunParts<Form::Enthalpy>(P, d, m);
        }
    }
    std::swap(P.CellTemp, S.next);
    if (track) {
        tr.tmin = total.tmin;
        tr.tmax = total.tmax;
        tr.maxChange = total.maxChange;
        tr.finish(P);
    }
}

}  // namespace

void SetStepPartMinCells(long cells) {
    gPartMinCells.store(cells > 0 ? cells : kDefaultPartMinCells, std::memory_order_relaxed);
}

void TransientStep(Problem& P) { UpdateCells(P, false); }

void TransientStepEnthalpy(Problem& P) {
    // The heat of every source (A, B; H, I inside their ellipse) enters the cells through
    // the step itself, so that cells of temperature-dependent materials take it as enthalpy.
    if (P.NumModAreas > 0) FillSourceHeat(P);
    UpdateCells(P, true);
}

void TransientTimeStep(Problem& P) {
    ++P.IterCount;
    for (int k = 1; k <= kNumTimeFuncs; ++k)
        if (P.TimeFuncs[k].used) UpdateTimeFunction(P, k);
    // Boundary faces from the temperatures at the start of the step; the inner faces are
    // worked out by the cell update itself.
    UpdateBoundaries(P);
    if (!P.Opt.CheckBoxTurbo) host().pumpEvents();
    if (P.NumModAreas > 0) CopyRadNodeTemps(P);

    if (P.CurTime + P.StableTimeStep > P.SimTime) {
        // The last step ends exactly at the end time, and never goes back from beyond it.
        P.TimeStep = static_cast<float>(std::max(0.0, P.SimTime - P.CurTime));
    } else if (P.Opt.Updateindex == 2) {
        P.TimeStep = P.CurTime + P.StableTimeStep > P.NextUpdateTime
                         ? static_cast<float>(P.NextUpdateTime - P.CurTime)
                         : P.StableTimeStep;
    }
    const double tStart = P.CurTime;
    P.CurTime += P.TimeStep;
    // The time within the year, for the cold spell; whole years taken off at once (fmod is
    // exact), a negative time stays as it is.
    P.YearTime = P.CurTime >= kSecondsPerYear ? std::fmod(P.CurTime, kSecondsPerYear) : P.CurTime;
    // Sources take the integral of their function over the step actually taken.
    IntegrateTimeFunctions(P, tStart);

    if (P.TDepCellsPresent && P.TDepActive)
        TransientStepEnthalpy(P);
    else
        TransientStep(P);

    if (P.NumModAreas > 0) {
        UpdateAirHoleTemps(P);
        UpdateFluidHoleTemps(P);
        SolveRadAreas(P);
        // The enthalpy form took the sources in already; the plain form (also with cells of
        // a temperature-dependent material while the dependency is off) adds them here.
        if (P.TDepCellsPresent && P.TDepActive)
            ApplyModificationsEnthalpy(P);
        else
            ApplyModifications(P);
    }
    AccumulateBoundHeat(P);
}

}  // namespace nodra
