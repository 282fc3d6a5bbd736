#include "core/Modifications.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/CellModel.h"
#include "core/Problem.h"
#include "core/TimeFunctions.h"

namespace nodra {

namespace {

// Calls fn(K, T) for every face around a hole, with K the face's conductance and T the
// temperature of the cell outside: bottom from left to right, right side upwards, top from
// right to left, left side downwards. Faces to cells outside the model are left out, as
// they are from the hole's total conductance `kfluid`.
template <typename Fn>
void ForEachHoleFace(const Problem& P, const ModAreaRec& a, Fn fn) {
    const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
    if (b.empty()) return;
    auto visit = [&](int i, int j, float K) {
        if (P.CellCode(i, j) != 0) fn(K, P.CellTemp(i, j));
    };
    for (int i = b.ia; i <= b.ib; ++i) visit(i, b.ja - 1, P.CondY(i, b.ja - 1));
    for (int j = b.ja; j <= b.jb; ++j) visit(b.ib + 1, j, P.CondX(b.ib, j));
    for (int i = b.ib; i >= b.ia; --i) visit(i, b.jb + 1, P.CondY(i, b.jb));
    for (int j = b.jb; j >= b.ja; --j) visit(b.ia - 1, j, P.CondX(b.ia - 1, j));
}

bool ValidFunction(int funcno) { return funcno >= 1 && funcno <= kNumTimeFuncs; }

// What an area does to each of its cells in this step.
enum class Action : uint8_t { None, Set, Add };

struct AreaAction {
    Action action = Action::None;
    double value = 0;  // Set: the temperature (°C); Add: the heat per cell area (J/m³)
};

// Modifications after a transient step; `sources` adds the heat of the sources (the plain
// form of the step), else they entered the step itself.
void Apply(Problem& P, bool sources) {
    EnsureSweepCache(P);
    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    std::array<AreaAction, kMaxModAreas + 1> act{};
    for (int k = 1; k <= nareas; ++k) {
        const ModAreaRec& a = P.ModAreas[k];
        const ModTypeRec* known = AreaType(P, a);
        if (!known) continue;
        ModTypeRec& type = P.ModTypes[a.modtype];
        AreaAction& x = act[static_cast<std::size_t>(k)];
        switch (type.kind) {
        case kModGivenTemp:
        case kModPipeTemp:
            if (type.isconst) {
                x = {Action::Set, type.v[1]};
            } else if (ValidFunction(type.funcno)) {
                const TimeFuncRec& f = P.TimeFuncs[type.funcno];
                if (f.kind >= 1 && f.kind <= 3) {
                    // The area follows the function's value at the start of the step, and
                    // its type shows that value.
                    x = {Action::Set, f.value};
                    type.v[1] = static_cast<float>(f.value);
                }
            }
            break;
        case kModAirHole:
        case kModFluidHole:
            x = {Action::Set, a.tfluid};
            break;
        case kModRadHole:
            if (a.radno >= 1 && a.radno <= kMaxRadAreas && P.RadAreas[a.radno].allocated)
                x = {Action::Set, P.RadAreas[a.radno].tair};
            break;
        case kModHeatSource:
        case kModPipeSource:
            if (sources && a.area > 0) x = {Action::Add, SourceHeatOfStep(P, k) / a.area};
            break;
        default:
            break;
        }
    }

    // Cell by cell from the per-run list: areas act on a cell in the order of ModAreas, so a
    // later given temperature or hole wins and sources add up.
    const SweepCache& C = P.Sweep;
    const std::ptrdiff_t s = P.CellTemp.stride();
    double* T = P.CellTemp.data();
    const float* ic = P.CellInvCap.data();
    const uint8_t* code = P.CellCode.data();
    for (std::size_t e = 0; e < C.entryCell.size(); ++e) {
        const std::ptrdiff_t c = C.entryCell[e];
        if (!code[c]) continue;
        const int k = C.entryArea[e];
        const AreaAction& x = act[static_cast<std::size_t>(k)];
        if (x.action == Action::None) continue;
        const uint8_t kind = P.ModTypes[P.ModAreas[k].modtype].kind;
        if ((kind == kModPipeSource || kind == kModPipeTemp) && !C.entryInEllipse[e]) continue;
        if (x.action == Action::Set) {
            T[c] = x.value;
        } else {
            const std::size_t i = static_cast<std::size_t>(c / s), j = static_cast<std::size_t>(c % s);
            T[c] += x.value * P.CellDX[i] * P.CellDY[j] * ic[c];
        }
    }
}

}  // namespace

void UpdateAirHoleTemps(Problem& P) {
    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    for (int k = 1; k <= nareas; ++k) {
        ModAreaRec& a = P.ModAreas[k];
        const ModTypeRec* type = AreaType(P, a);
        if (!type) continue;
        // In a steady run a fluid's capacity plays no part: it is an air hole too.
        if (type->kind != kModAirHole && !(type->kind == kModFluidHole && !P.TransientRun)) continue;
        float S = 0;
        ForEachHoleFace(P, a, [&](float K, double T) { S = static_cast<float>(S + K * T); });
        if (a.kfluid > 0) a.tfluid = S / a.kfluid;
    }
}

void UpdateFluidHoleTemps(Problem& P) {
    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    for (int k = 1; k <= nareas; ++k) {
        ModAreaRec& a = P.ModAreas[k];
        const ModTypeRec* type = AreaType(P, a);
        if (!type || type->kind != kModFluidHole) continue;
        // Net heat into the fluid (W/m) from the cells around it at the end of the step.
        float S = 0;
        const double tf = a.tfluid;
        ForEachHoleFace(P, a, [&](float K, double T) { S = static_cast<float>(S + K * (T - tf)); });
        a.tfluid += S * static_cast<double>(P.TimeStep) * a.invcap;
    }
}

void ApplyModifications(Problem& P) { Apply(P, true); }

void ApplyModificationsEnthalpy(Problem& P) { Apply(P, false); }

double SourceHeatOfStep(const Problem& P, int k) {
    const ModAreaRec& a = P.ModAreas[k];
    const ModTypeRec* type = AreaType(P, a);
    if (!type || (type->kind != kModHeatSource && type->kind != kModPipeSource)) return 0;
    const double dt = P.TimeStep;
    if (type->isconst) return dt * type->v[1];
    if (!ValidFunction(type->funcno)) return 0;
    const TimeFuncRec& f = P.TimeFuncs[type->funcno];
    switch (f.kind) {
    case 1:
        // A sinusoid is integrated exactly over the step, so a whole period gives f1·tp
        // whatever the step length.
        return TimeFunctionIntegral(P, type->funcno, P.CurTime - dt, P.CurTime);
    case 2:
    case 3:
        return f.stepintegral;
    default:
        return 0;
    }
}

void FillSourceHeat(Problem& P) {
    // Allocated on first use: only the enthalpy step of a model with sources reads it.
    P.SourceHeat.resize(P.CellTemp.nx(), P.CellTemp.ny(), 0);
    P.SourceHeat.fill(0);
    EnsureSweepCache(P);
    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    std::array<double, kMaxModAreas + 1> perArea{};  // J per metre of depth and m² of cell
    bool any = false;
    for (int k = 1; k <= nareas; ++k) {
        const ModAreaRec& a = P.ModAreas[k];
        if (a.area > 0) perArea[static_cast<std::size_t>(k)] = SourceHeatOfStep(P, k) / a.area;
        any = any || perArea[static_cast<std::size_t>(k)] != 0;
    }
    if (!any) return;
    const SweepCache& C = P.Sweep;
    const std::ptrdiff_t s = P.SourceHeat.stride();
    float* src = P.SourceHeat.data();
    for (std::size_t e = 0; e < C.entryCell.size(); ++e) {
        const int k = C.entryArea[e];
        const double q = perArea[static_cast<std::size_t>(k)];
        if (q == 0) continue;
        const uint8_t kind = P.ModTypes[P.ModAreas[k].modtype].kind;
        if (kind == kModPipeSource && !C.entryInEllipse[e]) continue;
        const std::ptrdiff_t c = C.entryCell[e];
        const std::size_t i = static_cast<std::size_t>(c / s), j = static_cast<std::size_t>(c % s);
        src[c] = static_cast<float>(src[c] + q * P.CellDX[i] * P.CellDY[j]);
    }
}

}  // namespace nodra
