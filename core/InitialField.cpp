// The temperature field at the start of a run and the time constants of the cells.

#include <algorithm>
#include <cmath>

#include "core/CellModel.h"
#include "core/Problem.h"
#include "core/RunLimits.h"

namespace nodra {

namespace {

// Safety factor on the stable step of the explicit scheme.
constexpr double kStabilitySafety = 0.999;
// A temperature of exactly 0 is never stored: these stand in for it.
constexpr double kTinyDefaultTemp = 1e-10;
constexpr double kTinyAreaTemp = 1e-30;
// Inverse capacity of a fluid without heat capacity, m·K/J (as PrepareFluidHoles sets it).
constexpr double kNoFluidCapacity = 999999.9;

bool IsHole(int kind) { return kind == kModAirHole || kind == kModFluidHole; }

int Kind(const Problem& P, const ModAreaRec& a) {
    const ModTypeRec* type = AreaType(P, a);
    return type ? type->kind : -1;
}

// Calls fn(i, j) for every inside cell along the four sides of a block (lower, right, upper,
// left): the cells that exchange heat with a hole.
template <typename Fn>
void ForEachSideCell(const Problem& P, const CellBlock& b, Fn fn) {
    auto visit = [&](int i, int j) {
        if (i >= 1 && i <= P.NumCellsX && j >= 1 && j <= P.NumCellsY && P.CellCode(i, j) != 0) fn(i, j);
    };
    for (int i = b.ia; i <= b.ib; ++i) visit(i, b.ja - 1);
    for (int j = b.ja; j <= b.jb; ++j) visit(b.ib + 1, j);
    for (int i = b.ia; i <= b.ib; ++i) visit(i, b.jb + 1);
    for (int j = b.ja; j <= b.jb; ++j) visit(b.ia - 1, j);
}

double SumK(const Problem& P, int i, int j) {
    return static_cast<double>(P.CondX(i - 1, j)) + P.CondX(i, j) + P.CondY(i, j - 1) + P.CondY(i, j);
}

}  // namespace

void SetDefaultInitTemp(Problem& P) {
    const double t = std::fabs(P.DefaultInitTemp) < kTinyDefaultTemp ? kTinyDefaultTemp : P.DefaultInitTemp;
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j)
            if (P.CellCode(i, j) != 0) P.CellTemp(i, j) = t;
}

void SetInitTempAreas(Problem& P) {
    const int n = std::clamp(P.NumInitAreas, 0, kMaxInitAreas);
    for (int k = 1; k <= n; ++k) {
        const auto& area = P.InitAreas[k];
        const double t = std::fabs(area.t) < kTinyAreaTemp ? kTinyAreaTemp : area.t;
        const CellBlock b = CellsOfRect(P, area.i1, area.j1, area.i2, area.j2);
        for (int i = b.ia; i <= b.ib; ++i)
            for (int j = b.ja; j <= b.jb; ++j)
                if (P.CellCode(i, j) != 0) P.CellTemp(i, j) = t;
    }
}

void SetModAreaTemps(Problem& P) {
    const int n = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    for (int k = 1; k <= n; ++k) {
        const auto& a = P.ModAreas[k];
        const ModTypeRec* type = AreaType(P, a);
        if (!type) continue;
        const bool fixed = type->kind == kModGivenTemp && type->isconst;
        const bool hole = IsHole(type->kind);
        const bool pipe = type->kind == kModPipeTemp && type->isconst;
        if (!fixed && !hole && !pipe) continue;
        // A hole starts at its fluid start temperature (v[3]); a fixed area at its value.
        const double t = hole ? type->v[3] : type->v[1];
        const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
        for (int i = b.ia; i <= b.ib; ++i)
            for (int j = b.ja; j <= b.jb; ++j)
                if (!pipe || CentreInPipe(P, a, i, j)) P.CellTemp(i, j) = t;
    }
}

void CalcTimeConstants(Problem& P) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    P.NumActiveCells = 0;
    float stable = 1e20f;

    // The explicit step is stable while it stays below every cell's time constant
    // C/ΣK = 1/(CellInvCap·ΣK); the first cell with the smallest one is the critical cell.
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
            const uint8_t code = P.CellCode(i, j);
            if (code == 0) continue;
            if (code != 10 && code != 11) ++P.NumActiveCells;
            const double sumK = SumK(P, i, j);
            if (sumK == 0) continue;
            const float tau = static_cast<float>(std::fabs(kStabilitySafety / (P.CellInvCap(i, j) * sumK)));
            if (tau < stable) {
                stable = tau;
                P.CritCellI = static_cast<int16_t>(i);
                P.CritCellJ = static_cast<int16_t>(j);
            }
        }

    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    if (P.TransientRun) {
        // The fluid of a hole of type F is one node of capacity C·area against kfluid.
        for (int k = 1; k <= nareas; ++k) {
            const auto& a = P.ModAreas[k];
            if (Kind(P, a) != kModFluidHole || a.kfluid <= 0) continue;
            const double c = P.ModTypes[a.modtype].v[2];
            const double invcap = c > 0 ? 1.0 / (c * a.area * 1e6) : kNoFluidCapacity;
            stable = std::min(stable, static_cast<float>(kStabilitySafety / (invcap * a.kfluid)));
        }
        P.StableTimeStep = stable;
        return;
    }

    // Steady run: each cell's relaxation weight is its own time constant over the common
    // step, so that after the run loop multiplies by the step it is 0.999/ΣK; next to a hole
    // the hole's conductance may dominate.
    for (int k = 1; k <= nareas; ++k) {
        const auto& a = P.ModAreas[k];
        if (!IsHole(Kind(P, a)) || a.kfluid == 0) continue;
        const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
        ForEachSideCell(P, b, [&](int i, int j) {
            stable = std::min(stable, static_cast<float>(kStabilitySafety / (P.CellInvCap(i, j) * a.kfluid)));
        });
    }
    P.StableTimeStep = stable;
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
            if (P.CellCode(i, j) == 0) continue;
            const double sumK = SumK(P, i, j);
            if (sumK == 0) continue;
            P.CellInvCap(i, j) = static_cast<float>(std::fabs(kStabilitySafety / sumK) / stable);
        }
    for (int k = 1; k <= nareas; ++k) {
        const auto& a = P.ModAreas[k];
        if (!IsHole(Kind(P, a)) || a.kfluid == 0) continue;
        const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
        ForEachSideCell(P, b, [&](int i, int j) {
            P.CellInvCap(i, j) =
                std::min(P.CellInvCap(i, j), static_cast<float>(kStabilitySafety / a.kfluid / stable));
        });
    }
}

std::string ClockCannotAdvance(const Problem& P) {
    const double far = std::max(std::fabs(P.CurTime), std::fabs(P.SimTime));
    const double step = P.StableTimeStep;
    if (!(step > 0) || far + step != far) return {};
    return "The stable time step of " + ValueText(P.StableTimeStep) + " s (critical cell " + std::to_string(P.CritCellI) + "," +
           std::to_string(P.CritCellJ) + ") is too small to move the simulated time on to the stop time of " +
           ValueText(P.SimTime) + " s: the run could never end. Check the conductivity and the heat capacity of " +
           "the material at that cell.";
}

}  // namespace nodra
