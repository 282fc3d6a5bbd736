#include "core/TransientStep.h"

#include <algorithm>
#include <cmath>

#include "core/Flows.h"
#include "core/Host.h"
#include "core/Modifications.h"
#include "core/Problem.h"
#include "core/Radiation.h"
#include "core/TDep.h"
#include "core/TimeFunctions.h"

namespace nodra {

namespace {

struct StepTracker {
    bool on = false;
    double tmin = 1e20, tmax = -1e20, maxChange = 1e-10, invRange = 1;

    void add(double before, double after) {
        if (after < tmin) tmin = after;
        if (after > tmax) tmax = after;
        const double change = std::fabs(before - after) * invRange;
        if (change > maxChange) maxChange = change;
    }
};

StepTracker StartStepTracking(Problem& P) {
    StepTracker tr;
    if (!P.TempChangeRequest) return tr;
    tr.on = true;
    double range = P.TMax - P.TMin;
    if (!(range > 0)) range = 1;
    tr.invRange = 1.0 / range;
    P.MaxTempChange = 1e-10f;
    P.TMax = -1e20f;
    P.TMin = 1e20f;
    return tr;
}

void FinishStepTracking(Problem& P, const StepTracker& tr) {
    if (!tr.on) return;
    P.TMin = static_cast<float>(tr.tmin);
    P.TMax = static_cast<float>(tr.tmax);
    P.MaxTempChange = static_cast<float>(tr.maxChange);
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
    if (P.NumModAreas > 0) {
        P.SourceHeat.fill(0);
        const double tStart = P.CurTime - dt;
        for (int k = 1; k <= P.NumModAreas; ++k) {
            const ModAreaRec& a = P.ModAreas[k];
            const ModTypeRec& type = P.ModTypes[a.modtype];
            if (type.kind != kModHeatSource || a.area <= 0) continue;
            // Heat per metre of depth put in over the step just taken.
            double H = 0;
            if (type.isconst)
                H = dt * type.v[1];
            else if (P.TimeFuncs[type.funcno].kind == 1)
                H = TimeFunctionIntegral(P, type.funcno, tStart, P.CurTime);
            else
                H = P.TimeFuncs[type.funcno].stepintegral;
            const int ia = P.MeshCellIndexX[a.i1] + 1, ib = P.MeshCellIndexX[a.i2];
            const int ja = P.MeshCellIndexY[a.j1] + 1, jb = P.MeshCellIndexY[a.j2];
            for (int i = ia; i <= ib; ++i)
                for (int j = ja; j <= jb; ++j)
                    P.SourceHeat(i, j) = static_cast<float>(H * P.CellDX[static_cast<std::size_t>(i)] *
                                                            P.CellDY[static_cast<std::size_t>(j)] / a.area);
        }
    }
    const float* ic = P.CellInvCap.data();
    const float* src = P.SourceHeat.data();
    const uint8_t* code = P.CellCode.data();
    const int32_t* mat = P.CellTDepNo.data();
    double* enthalpy = P.CellEnthalpy.data();
    const std::ptrdiff_t s = P.CellTemp.stride();
    const Problem& cp = P;
    RunStepPass(P, [&](std::ptrdiff_t c, double net, double t) {
        const double heat = dt * net + src[c];  // J/m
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
    P.YearTime = P.CurTime;
    while (P.YearTime >= kSecondsPerYear) P.YearTime -= kSecondsPerYear;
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
        if (P.TDepCellsPresent)
            ApplyModificationsEnthalpy(P);
        else
            ApplyModifications(P);
    }
    AccumulateBoundHeat(P);
}

}  // namespace nodra
