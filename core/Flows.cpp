/*
 * Turns cell temperatures into face heat flows, then sums them into the balance the solver checks.
 * The boundary setters write the face flows of each segment and its total q (heat into the model
 * counts +). CalcNodeFlows fills only the faces between two active cells and leaves every other
 * face as it was. CalcFlowBalance reads the q of each segment and the flows on the sides of the
 * ModAreas, so it runs after both; AccumulateBoundHeat adds q·TimeStep once per step.
 */
#include "core/Flows.h"

#include <array>
#include <cmath>
#include <limits>

#include "core/CellModel.h"
#include "core/Problem.h"

namespace nodra {

// The walk direction fixes a segment's cells and their outer face: the model lies to the left
// of the walk, and stored face flows keep the +x / +y sign convention.
//   dir 0 (+x): cells (i+m, j), lower face, flow = (tb − T)·K, q += flow
//   dir 1 (−x): cells (i−m, j), upper face, flow = (T − tb)·K, q −= flow
//   dir 2 (−y): cells (i, j−m), left face,  flow = (tb − T)·K, q += flow
//   dir 3 (+y): cells (i, j+m), right face, flow = (T − tb)·K, q −= flow
namespace {

struct SegmentWalk {
    std::ptrdiff_t cell;       // index of the first cell
    std::ptrdiff_t step;       // index step from cell to cell
    std::ptrdiff_t faceShift;  // face index = cell index + faceShift
    bool alongX;               // the face is an x-face (FlowX/CondX)
    double sign;               // +1 when the face flow enters the model
};

// The index of cell (i, j) is i·stride + j, so a step of ±stride moves i and ±1 moves j. For dir 2
// the face is at c − stride, which is FlowX(i−1, j), the face left of the cell.
SegmentWalk Walk(const Problem& P, const BoundRec& b) {
    const std::ptrdiff_t s = P.CellTemp.stride();
    const std::ptrdiff_t c = P.CellTemp.index(b.firsticell, b.firstjcell);
    switch (b.dir) {
    case 0: return {c, s, -1, false, 1.0};
    case 1: return {c, -s, 0, false, -1.0};
    case 2: return {c, -1, -s, true, 1.0};
    default: return {c, 1, 0, true, -1.0};
    }
}

}  // namespace

// Each face flow is rounded to a single before it is added, so b.q is exactly the sum of the
// stored flows. Example, dir 0, T = 20, cell 10, K = 2: flow 20, q 20; for dir 1 the same cell
// gives flow −20 and q still 20.
void SetTempBoundFlows(Problem& P, int k, double T) {
    BoundRec& b = P.bound[k];
    b.tb = T;
    b.q = 0;
    const SegmentWalk w = Walk(P, b);
    const double* temp = P.CellTemp.data();
    const float* cond = w.alongX ? P.CondX.data() : P.CondY.data();
    float* flow = w.alongX ? P.FlowX.data() : P.FlowY.data();
    std::ptrdiff_t c = w.cell;
    double q = 0;
    for (int m = 0; m < b.ncells; ++m, c += w.step) {
        const std::ptrdiff_t f = c + w.faceShift;
        const float fl = static_cast<float>(w.sign * (T - temp[c]) * cond[f]);
        flow[f] = fl;
        q += w.sign * fl;
    }
    b.q = q;
}

// q is a flow per length, spread over each face by the cell's width across it: CellDY[j] for
// x-faces, CellDX[i] for y-faces. di and dj move i and j with the cell index, e.g. q = 5 on a
// width of 0.1 gives 0.5.
void SetFluxBoundFlows(Problem& P, int k, double q) {
    BoundRec& b = P.bound[k];
    b.q = 0;
    const SegmentWalk w = Walk(P, b);
    float* flow = w.alongX ? P.FlowX.data() : P.FlowY.data();
    std::ptrdiff_t c = w.cell;
    int i = b.firsticell, j = b.firstjcell;
    const int di = b.dir == 0 ? 1 : b.dir == 1 ? -1 : 0;
    const int dj = b.dir == 3 ? 1 : b.dir == 2 ? -1 : 0;
    double sum = 0;
    for (int m = 0; m < b.ncells; ++m, c += w.step, i += di, j += dj) {
        const double L = w.alongX ? P.CellDY[static_cast<std::size_t>(j)] : P.CellDX[static_cast<std::size_t>(i)];
        const float fl = static_cast<float>(w.sign * q * L);
        flow[c + w.faceShift] = fl;
        sum += w.sign * fl;
    }
    b.q = sum;
}

void UpdateBoundaries(Problem& P) {
    for (int k = 1; k <= P.NumBounds; ++k) {
        const BoundRec& b = P.bound[k];
        const BCTypeRec& t = P.BCTypes[b.bctype];
        // A flux value is divided by the segment's slope before it is spread along the segment.
        const double value = t.isconst ? t.value : P.TimeFuncs[t.funcno].value;
        if (t.isflux == 0)
            SetTempBoundFlows(P, k, t.isconst ? RunBCTemp(value) : value);
        else
            SetFluxBoundFlows(P, k, value / b.slope);
    }
}

// Flow is + along +x or +y when the temperature falls that way: T 30 next to 20 with K 0.5 gives
// 5. fx[c] is the face between c and c + stride, fy[c] the one between c and c + 1.
void CalcNodeFlows(Problem& P) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    const std::ptrdiff_t s = P.CellTemp.stride();
    const double* T = P.CellTemp.data();
    const uint8_t* code = P.CellCode.data();
    const float* kx = P.CondX.data();
    const float* ky = P.CondY.data();
    float* fx = P.FlowX.data();
    float* fy = P.FlowY.data();
    for (int i = 1; i < nx; ++i) {
        const std::ptrdiff_t c0 = P.CellTemp.index(i, 0);
        for (std::ptrdiff_t c = c0 + 1; c <= c0 + ny; ++c)
            if (code[c] && code[c + s]) fx[c] = static_cast<float>((T[c] - T[c + s]) * kx[c]);
    }
    for (int i = 1; i <= nx; ++i) {
        const std::ptrdiff_t c0 = P.CellTemp.index(i, 0);
        for (std::ptrdiff_t c = c0 + 1; c < c0 + ny; ++c)
            if (code[c] && code[c + 1]) fy[c] = static_cast<float>((T[c] - T[c + 1]) * ky[c]);
    }
}

// Bottom and left faces carry +y and +x flow into the block, so their sign is turned; top and
// right flows leave as they are. Only the faces of active cells count.
void ModAreaSideFlows(const Problem& P, int k, double side[4]) {
    side[0] = side[1] = side[2] = side[3] = 0;  // bottom, right, top, left; leaving counts +
    const ModAreaRec& a = P.ModAreas[k];
    const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
    if (b.empty()) return;
    const int ia = b.ia, ib = b.ib, ja = b.ja, jb = b.jb;
    for (int i = ia; i <= ib; ++i) {
        if (P.CellCode(i, ja)) side[0] -= P.FlowY(i, ja - 1);
        if (P.CellCode(i, jb)) side[2] += P.FlowY(i, jb);
    }
    for (int j = ja; j <= jb; ++j) {
        if (P.CellCode(ib, j)) side[1] += P.FlowX(ib, j);
        if (P.CellCode(ia, j)) side[3] -= P.FlowX(ia - 1, j);
    }
}

void CalcModAreaFlows(const Problem& P, double& net, double& abs) {
    net = 0;
    abs = 0;
    for (int k = 1; k <= P.NumModAreas; ++k) {
        double side[4];
        ModAreaSideFlows(P, k, side);
        for (double v : side) {
            net += v;
            abs += std::fabs(v);
        }
    }
}

// PrevErr keeps the QError of the call before. QError is |sum| / sum of magnitudes, with 1 when
// nothing flows; e.g. q = 10 and −9.9 give 0.1 / 19.9 ≈ 0.005.
void CalcFlowBalance(Problem& P) {
    P.PrevErr = static_cast<float>(P.QError);
    P.SumQ = 0;
    double net = 0, abs = 0;
    if (P.NumModAreas > 0) CalcModAreaFlows(P, net, abs);
    P.QSumTotal = P.QSumAbs = P.SumPosQ = 0;
    for (int k = 1; k <= P.NumBounds; ++k) {
        const double q = P.bound[k].q;
        P.QSumTotal += q;
        P.QSumAbs += std::fabs(q);
        if (q > 0) P.SumPosQ += q;
    }
    P.SumQ = P.QSumTotal;
    P.QSumBounds = P.QSumTotal;
    P.QSumTotal += net;
    P.QSumAbs += abs;
    P.QError = 1;
    if (P.QSumAbs != 0) P.QError = std::fabs(P.QSumTotal / P.QSumAbs);
    for (int t = 1; t <= P.NumBCTypes; ++t) {
        P.BCTypes[t].sumq = 0;
        P.BCTypes[t].sumheat = 0;
        P.BCTypes[t].qstar = 0;
    }
    for (int k = 1; k <= P.NumBounds; ++k) {
        const BoundRec& b = P.bound[k];
        // Segments with a type out of range add nothing to the type sums.
        if (b.bctype < 1 || b.bctype > kMaxBCTypes) continue;
        P.BCTypes[b.bctype].sumq += static_cast<float>(b.q);
        P.BCTypes[b.bctype].sumheat += static_cast<float>(b.heat);
    }
}

bool BCDependsOnTime(const Problem& P) {
    for (int k = 1; k <= P.NumBounds; ++k)
        if (P.BCTypes[P.bound[k].bctype].isconst == 0) return true;
    return false;
}

bool ModDependsOnTime(const Problem& P) {
    for (int k = 1; k <= P.NumModAreas; ++k) {
        const int t = P.ModAreas[k].modtype;
        if (t >= 1 && t <= kMaxModTypes && P.ModTypes[t].isconst == 0) return true;
    }
    return false;
}

void AccumulateBoundHeat(Problem& P) {
    for (int k = 1; k <= P.NumBounds; ++k) P.bound[k].heat += P.bound[k].q * P.TimeStep;
}

// With no active cell, TMin stays 1e20 and TMax −1e20, so TMin > TMax.
void FindMinMaxTemp(Problem& P) {
    double lo = 1e20, hi = -1e20;
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) {
            if (!P.CellCode(i, j)) continue;
            const double t = P.CellTemp(i, j);
            if (t < lo) lo = t;
            if (t > hi) hi = t;
        }
    P.TMin = static_cast<float>(lo);
    P.TMax = static_cast<float>(hi);
}

namespace {

constexpr double kLargestFloat = std::numeric_limits<float>::max();

// Finite as a single: not NaN, not infinite, not beyond the largest single.
bool FitsSingle(double x) { return std::fabs(x) <= kLargestFloat; }

}  // namespace

// The per-type sums are added as singles, the way CalcFlowBalance adds them, so a type whose
// summed flows overflow a single fails even when each q fits.
bool BoundaryFlowsFinite(const Problem& P) {
    std::array<float, kMaxBCTypes + 1> sumq{}, sumheat{};
    for (int k = 1; k <= P.NumBounds; ++k) {
        const BoundRec& b = P.bound[k];
        if (!FitsSingle(b.q) || !FitsSingle(b.heat)) return false;
        if (b.len > 0 && !FitsSingle(b.q / b.len)) return false;
        if (b.bctype < 1 || b.bctype > kMaxBCTypes) continue;
        sumq[static_cast<std::size_t>(b.bctype)] += static_cast<float>(b.q);
        sumheat[static_cast<std::size_t>(b.bctype)] += static_cast<float>(b.heat);
    }
    for (int t = 1; t <= kMaxBCTypes; ++t)
        if (!std::isfinite(sumq[static_cast<std::size_t>(t)]) || !std::isfinite(sumheat[static_cast<std::size_t>(t)]))
            return false;
    return true;
}

// Each active cell's temperature and its four face flows are checked.
bool FieldFinite(const Problem& P) {
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) {
            if (!P.CellCode(i, j)) continue;
            if (!FitsSingle(P.CellTemp(i, j))) return false;
            if (!std::isfinite(P.FlowX(i - 1, j)) || !std::isfinite(P.FlowX(i, j)) ||
                !std::isfinite(P.FlowY(i, j - 1)) || !std::isfinite(P.FlowY(i, j)))
                return false;
        }
    return true;
}

}  // namespace nodra
