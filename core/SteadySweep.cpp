#include "core/SteadySweep.h"

#include <cmath>

#include "core/Flows.h"
#include "core/Host.h"
#include "core/Modifications.h"
#include "core/Problem.h"
#include "core/Radiation.h"
#include "core/TempTracker.h"

namespace nodra {

namespace {

using Tracker = TempTracker;

// Pointers into the grids that every sweep reads, taken once per sweep.
struct SweepView {
    std::ptrdiff_t s;
    double* T;
    const float* kx;
    const float* ky;
    float* fx;
    float* fy;
    const float* w;
    const uint8_t* mask;
    double omega;

    explicit SweepView(Problem& P)
        : s(P.CellTemp.stride()), T(P.CellTemp.data()), kx(P.CondX.data()), ky(P.CondY.data()),
          fx(P.FlowX.data()), fy(P.FlowY.data()), w(P.CellInvCap.data()), mask(P.Sweep.mask.data()),
          omega(P.Omega) {}

    // The four face flows of cell c at temperature t: conduction from the neighbour's current
    // value across a face to a cell of the model, else the stored (boundary) flow.
    void flows(std::ptrdiff_t c, uint8_t m, double t, double& L, double& R, double& B, double& U) const {
        L = (m & kFaceLeft) ? (T[c - s] - t) * kx[c - s] : fx[c - s];
        R = (m & kFaceRight) ? (t - T[c + s]) * kx[c] : fx[c];
        B = (m & kFaceLower) ? (T[c - 1] - t) * ky[c - 1] : fy[c - 1];
        U = (m & kFaceUpper) ? (t - T[c + 1]) * ky[c] : fy[c];
    }

    void store(std::ptrdiff_t c, double L, double R, double B, double U) const {
        fx[c - s] = static_cast<float>(L);
        fx[c] = static_cast<float>(R);
        fy[c - 1] = static_cast<float>(B);
        fy[c] = static_cast<float>(U);
    }

    double relaxed(std::ptrdiff_t c, double t, double L, double R, double B, double U) const {
        return t + omega * w[c] * (L - R + B - U);
    }

    // Forward update of cell c, whose lower neighbour was just updated: stores the four face
    // flows and returns the new temperature. The lower face's conduction is folded into the
    // update, T + a·(L − R − U − kb·T) + a·kb·T_below, so that each cell waits on its
    // neighbour for one multiply and one add instead of the whole flow computation: the
    // sweep along j is otherwise bound by that chain, not by memory.
    double forward(std::ptrdiff_t c, uint8_t m, double t) const {
        const double a = omega * w[c];
        const double L = (m & kFaceLeft) ? (T[c - s] - t) * kx[c - s] : fx[c - s];
        const double R = (m & kFaceRight) ? (t - T[c + s]) * kx[c] : fx[c];
        const double U = (m & kFaceUpper) ? (t - T[c + 1]) * ky[c] : fy[c];
        fx[c - s] = static_cast<float>(L);
        fx[c] = static_cast<float>(R);
        fy[c] = static_cast<float>(U);
        const double rest = L - R - U;
        if (m & kFaceLower) {
            const double kb = ky[c - 1];
            const double below = T[c - 1];
            fy[c - 1] = static_cast<float>((below - t) * kb);
            return (t + a * (rest - kb * t)) + (a * kb) * below;
        }
        return t + a * (rest + fy[c - 1]);
    }

    // Backward update (the upper neighbour was just updated); flows are not stored.
    double backward(std::ptrdiff_t c, uint8_t m, double t) const {
        const double a = omega * w[c];
        const double L = (m & kFaceLeft) ? (T[c - s] - t) * kx[c - s] : fx[c - s];
        const double R = (m & kFaceRight) ? (t - T[c + s]) * kx[c] : fx[c];
        const double B = (m & kFaceLower) ? (T[c - 1] - t) * ky[c - 1] : fy[c - 1];
        const double rest = L - R + B;
        if (m & kFaceUpper) {
            const double ku = ky[c];
            return (t + a * (rest - ku * t)) + (a * ku) * T[c + 1];
        }
        return t + a * (rest - fy[c]);
    }
};

// The conduction sweep in memory order (i outer, j inner) over every cell of the model:
//   T(i,j) += Ω · w(i,j) · (L − R + B − U)
// with L, R, B, U the flows through the left, right, lower and upper face. A face to a cell
// of the model carries conduction from the neighbour's current value, (T_left − T)·CondX and
// so on, and is stored; a face to the outside keeps the flow its boundary segment wrote.
template <bool Track>
void ForwardConductionSweep(Problem& P, Tracker& tr) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    const SweepView v(P);
    for (int i = 1; i <= nx; ++i) {
        const std::ptrdiff_t c0 = P.CellTemp.index(i, 0);
        for (std::ptrdiff_t c = c0 + 1; c <= c0 + ny; ++c) {
            const uint8_t m = v.mask[c];
            if (!(m & kModelCell)) continue;
            const double t = v.T[c];
            const double next = v.forward(c, m, t);
            v.T[c] = next;
            if constexpr (Track) tr.add(t, next);
        }
    }
}

// Cells in pairs (i, j), (i, j+1) for j = 1, 3, 5, …: the face between them is computed
// again for the second cell with the first cell's new value, which is what the forward
// sweep does too, so both give the same field.
template <bool Track>
void PairSweep(Problem& P, Tracker& tr) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    const SweepView v(P);
    auto update = [&](std::ptrdiff_t c) {
        const uint8_t m = v.mask[c];
        if (!(m & kModelCell)) return;
        const double t = v.T[c];
        const double next = v.forward(c, m, t);
        v.T[c] = next;
        if constexpr (Track) tr.add(t, next);
    };
    for (int i = 1; i <= nx; ++i) {
        const std::ptrdiff_t c0 = P.CellTemp.index(i, 0);
        for (int j = 1; j <= ny; j += 2) {
            update(c0 + j);
            if (j + 1 <= ny) update(c0 + j + 1);
        }
    }
}

// Backward sweep (i = nx..1, j = ny..1); face flows are working values and are not stored.
template <bool Track>
void BackwardSweep(Problem& P, Tracker& tr) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    const SweepView v(P);
    for (int i = nx; i >= 1; --i) {
        const std::ptrdiff_t c0 = P.CellTemp.index(i, 0);
        for (std::ptrdiff_t c = c0 + ny; c > c0; --c) {
            const uint8_t m = v.mask[c];
            if (!(m & kModelCell)) continue;
            const double t = v.T[c];
            const double next = v.backward(c, m, t);
            v.T[c] = next;
            if constexpr (Track) tr.add(t, next);
        }
    }
}

// Scheme 0 with modification areas or holes: cells of holes (codes 10, 11) are not updated
// by conduction, faces to a hole with radiation carry the exchange with its surface node, and
// the areas covering a cell act on it right after its update.
template <bool Track>
void ModifiedSweep(Problem& P, Tracker& tr) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    const SweepView v(P);
    const std::ptrdiff_t s = v.s;
    const uint8_t* code = P.CellCode.data();
    const SweepCache& C = P.Sweep;
    const int32_t* modFirst = C.modFirst.data();
    const std::size_t nEntries = C.entryCell.size();
    for (int i = 1; i <= nx; ++i) {
        const std::ptrdiff_t c0 = P.CellTemp.index(i, 0);
        for (int j = 1; j <= ny; ++j) {
            const std::ptrdiff_t c = c0 + j;
            const uint8_t m = v.mask[c];
            if (!(m & kModelCell)) continue;
            double* T = v.T;
            if (m & kSwept) {
                const double t = T[c];
                double L, R, B, U;
                v.flows(c, m, t, L, R, B, U);
                if (m & kRadNeighbour) {
                    // A face to a hole with radiation carries the exchange with its surface node.
                    if (code[c - s] == 11) L = GetRadLinkFlow(P, i, j, i - 1, t, j);
                    if (code[c + s] == 11) R = -GetRadLinkFlow(P, i, j, i + 1, t, j);
                    if (code[c - 1] == 11) B = GetRadLinkFlow(P, i, j, i, t, j - 1);
                    if (code[c + 1] == 11) U = -GetRadLinkFlow(P, i, j, i, t, j + 1);
                }
                v.store(c, L, R, B, U);
                const double next = v.relaxed(c, t, L, R, B, U);
                T[c] = next;
                if constexpr (Track) tr.add(t, next);
            }
            for (int32_t e = modFirst[c]; e >= 0 && static_cast<std::size_t>(e) < nEntries && C.entryCell[e] == c; ++e) {
                const ModAreaRec& a = P.ModAreas[C.entryArea[e]];
                const ModTypeRec& type = P.ModTypes[a.modtype];
                const bool inEllipse = C.entryInEllipse[e] != 0;
                switch (type.kind) {
                case kModGivenTemp:
                    if (type.isconst) T[c] = type.v[1];
                    break;
                case kModPipeTemp:
                    if (type.isconst && inEllipse) T[c] = type.v[1];
                    break;
                case kModAirHole:
                case kModFluidHole:
                    T[c] = a.tfluid;
                    break;
                case kModRadHole:
                    if (a.radno >= 1 && a.radno <= kMaxRadAreas && P.RadAreas[a.radno].allocated)
                        T[c] = P.RadAreas[a.radno].tair;
                    break;
                case kModHeatSource:
                case kModPipeSource:
                    // The source's power P (W/m) spread over the area, relaxed like the cell.
                    if (type.isconst && (type.kind == kModHeatSource || inEllipse) && a.area > 0)
                        T[c] += type.v[1] * v.omega * v.w[c] * P.CellDX[static_cast<std::size_t>(i)] *
                                P.CellDY[static_cast<std::size_t>(j)] / a.area;
                    break;
                default:
                    break;
                }
            }
        }
    }
}

template <bool Track>
void RunScheme(Problem& P, int scheme, Tracker& tr) {
    switch (scheme) {
    case 0:
        if (P.NumModAreas > 0)
            ModifiedSweep<Track>(P, tr);
        else
            ForwardConductionSweep<Track>(P, tr);
        break;
    case 1: PairSweep<Track>(P, tr); break;
    case 2: ForwardConductionSweep<Track>(P, tr); break;
    case 3: BackwardSweep<Track>(P, tr); break;
    default: break;
    }
}

void RunSchemeTracked(Problem& P, int scheme) {
    EnsureSweepCache(P);
    Tracker tr;
    if (P.TrackTemps) {
        P.TempRange = tr.start(P);
        RunScheme<true>(P, scheme, tr);
        tr.finish(P);
    } else {
        RunScheme<false>(P, scheme, tr);
    }
}

}  // namespace

void SweepScheme0(Problem& P) { RunSchemeTracked(P, 0); }
void SweepScheme1(Problem& P) { RunSchemeTracked(P, 1); }
void SweepScheme2(Problem& P) { RunSchemeTracked(P, 2); }
void SweepScheme3(Problem& P) { RunSchemeTracked(P, 3); }

void SteadyIteration(Problem& P) {
    if (P.SkipIteration) return;
    ++P.IterCount;
    UpdateBoundaries(P);
    if (!P.Opt.CheckBoxTurbo) host().pumpEvents();
    UpdateAirHoleTemps(P);
    if (P.NumModAreas > 0) CopyRadNodeTemps(P);
    P.TrackTemps = P.TempChangeRequest || P.StopOnTemp;
    // The "UseInt" option is read from files but never acted on: its integer sweep had no
    // model to work on. Every run sweeps in floating point.
    const int scheme = P.SchemeChoiceOn ? P.SweepSchemeNo : 0;
    RunSchemeTracked(P, scheme);
    SolveRadAreas(P);
}

}  // namespace nodra
