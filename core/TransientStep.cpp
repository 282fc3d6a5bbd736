#include "core/TransientStep.h"

#include <algorithm>
#include <cmath>

#include "core/Flows.h"
#include "core/Host.h"
#include "core/Modifications.h"
#include "core/Problem.h"
#include "core/Radiation.h"
#include "core/TDep.h"
#include "core/TempTracker.h"
#include "core/TimeFunctions.h"

namespace nodra {

namespace {

// A measurement runs when the loop asked for one at the start of the step; the range of a
// step is not kept in TempRange.
struct StepTracker : TempTracker {
    bool on = false;
};

StepTracker StartStepTracking(Problem& P) {
    StepTracker tr;
    if (!P.TempChangeRequest) return tr;
    tr.start(P);
    tr.on = true;
    return tr;
}

void FinishStepTracking(Problem& P, const StepTracker& tr) {
    if (tr.on) tr.finish(P);
}

// One pass that first brings the faces of a cell up to date and then updates the cell.
// Column i's right faces and each cell's upper face are computed from values before the
// step: column i+1 and cell j+1 are not updated yet, and the left and lower faces were
// computed, also from old values, when their other cell was visited. So every flow used is
// the flow at the start of the step, as if all inner faces had been computed first.
// `update(c, net, t)` returns the new temperature for the net inflow `net` (W/m).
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
    StepTracker tr = StartStepTracking(P);
    if (tr.on)
        StepPass<true>(P, tr, update);
    else
        StepPass<false>(P, tr, update);
    FinishStepTracking(P, tr);
}

}  // namespace

void TransientStep(Problem& P) {
    const float* ic = P.CellInvCap.data();
    const double dt = P.TimeStep;
    RunStepPass(P, [ic, dt](std::ptrdiff_t c, double net, double t) { return t + ic[c] * dt * net; });
}

void TransientStepEnthalpy(Problem& P) {
    const double dt = P.TimeStep;
    // The heat of every source (A, B; H, I inside their ellipse) enters the cells through
    // the step itself, so that cells of temperature-dependent materials take it as enthalpy.
    if (P.NumModAreas > 0) FillSourceHeat(P);
    const float* ic = P.CellInvCap.data();
    // Without modification areas the source grid is not filled this step: whatever it holds
    // from an earlier model must not enter.
    const float* src = P.NumModAreas > 0 ? P.SourceHeat.data() : nullptr;
    const uint8_t* code = P.CellCode.data();
    const int32_t* mat = P.CellTDepNo.data();
    double* enthalpy = P.CellEnthalpy.data();
    const std::ptrdiff_t s = P.CellTemp.stride();
    const Problem& cp = P;
    RunStepPass(P, [&](std::ptrdiff_t c, double net, double t) {
        const double heat = dt * net + (src ? src[c] : 0.0);  // J/m
        if (code[c] != 21) return t + heat * ic[c];
        const int i = static_cast<int>(c / s), j = static_cast<int>(c % s);
        enthalpy[c] += heat / (cp.CellDX[static_cast<std::size_t>(i)] * cp.CellDY[static_cast<std::size_t>(j)]);
        return TempFromEnthalpy(cp, mat[c], enthalpy[c], t);
    });
}

void TransientTimeStep(Problem& P) {
    ++P.IterCount;
    for (int k = 1; k <= kNumTimeFuncs; ++k)
        if (P.TimeFuncs[k].used) UpdateTimeFunction(P, k);
    // Boundary faces from the temperatures at the start of the step; the inner faces follow
    // in the same pass as the cell update.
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
