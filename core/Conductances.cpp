// Face conductances of the cell model, W/(m·K) per metre of depth: the cell halves on both
// sides of a face and any resistance in the face (surface resistance, snow, resistance line)
// in series.

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "core/CellModel.h"
#include "core/IndexList.h"
#include "core/Problem.h"
#include "core/Report.h"

namespace nodra {

namespace {

constexpr int kSnowType = 3;                // the boundary type that snow covers
constexpr double kSecondsPerDay = 86400.0;
constexpr double kDaysPerYear = 365.0;
constexpr int kSnowValuesPerYear = 24;      // half-months; SnowDepths[24] repeats [0]
constexpr float kNoSurfaceResistance = 1e8f;  // m²·K/W for a fluid with no heat transfer

// Resistance grids (m²·K/W) indexed like CondX and CondY. They are work buffers of CalcCond,
// kept between calls so the run loop's property updates allocate nothing; they are
// reallocated only when the model size changes and zeroed at every call.
struct ResistanceGrids {
    Grid<float> RX, RY;
};

ResistanceGrids& WorkGrids() {
    static thread_local ResistanceGrids grids;
    return grids;
}

const BCTypeRec* SegmentType(const Problem& P, const BoundRec& b) {
    if (b.bctype < 1 || b.bctype > kMaxBCTypes) return nullptr;
    return &P.BCTypes[b.bctype];
}

bool InGrid(const Problem& P, int i, int j) {
    return i >= 1 && i <= P.NumCellsX && j >= 1 && j <= P.NumCellsY;
}

// The outer face of the t-th cell of a boundary segment: the cell and whether the face is an
// x-face, and the face index.
struct OuterFace {
    int i, j;         // the cell
    bool xface;
    int fi, fj;       // the face
};

OuterFace SegmentFace(const BoundRec& b, int t) {
    switch (b.dir) {
    case 0: return {b.firsticell + t, b.firstjcell, false, b.firsticell + t, b.firstjcell - 1};
    case 1: return {b.firsticell - t, b.firstjcell, false, b.firsticell - t, b.firstjcell};
    case 2: return {b.firsticell, b.firstjcell - t, true, b.firsticell - 1, b.firstjcell - t};
    default: return {b.firsticell, b.firstjcell + t, true, b.firsticell, b.firstjcell + t};
    }
}

// Adds `r` to the outer face of every cell of a segment.
void AddSegmentResistance(const Problem& P, const BoundRec& b, float r, ResistanceGrids& g) {
    for (int t = 0; t < b.ncells; ++t) {
        const OuterFace f = SegmentFace(b, t);
        if (!InGrid(P, f.i, f.j)) continue;
        (f.xface ? g.RX : g.RY)(f.fi, f.fj) += r;
    }
}

// Calls fn(i, j, xface, fi, fj) for every inside cell just outside a block of cells, side by
// side (lower, right, upper, left), with the face between that cell and the block.
template <typename Fn>
void ForEachSideFace(const Problem& P, const CellBlock& b, Fn fn) {
    auto visit = [&](int i, int j, bool xface, int fi, int fj) {
        // A cell beyond the grid or outside the model takes no part in the exchange.
        if (InGrid(P, i, j) && P.CellCode(i, j) != 0) fn(i, j, xface, fi, fj);
    };
    for (int i = b.ia; i <= b.ib; ++i) visit(i, b.ja - 1, false, i, b.ja - 1);
    for (int j = b.ja; j <= b.jb; ++j) visit(b.ib + 1, j, true, b.ib, j);
    for (int i = b.ia; i <= b.ib; ++i) visit(i, b.jb + 1, false, i, b.jb);
    for (int j = b.ja; j <= b.jb; ++j) visit(b.ia - 1, j, true, b.ia - 1, j);
}

// Snow depth in cm at the current time: the 24 half-month values interpolated linearly, the
// 25th repeating the first so the year wraps.
float SnowDepthAt(const Problem& P) {
    // Fold into one year, also for a time of exactly one year or a negative time.
    double day = std::fmod(P.CurTime / kSecondsPerDay, kDaysPerYear);
    if (day < 0) day += kDaysPerYear;
    const float f = static_cast<float>(day / kDaysPerYear);
    const int k = std::clamp(static_cast<int>(kSnowValuesPerYear * f), 0, kSnowValuesPerYear - 1);
    const auto& d = P.SnowDepths;
    return d[k] + (kSnowValuesPerYear * f - static_cast<float>(k)) * (d[k + 1] - d[k]);
}

}  // namespace

void CalcCond(Problem& P) {
    // Hole cells change their codes here: the sweeps' per-run masks must be rebuilt.
    P.Sweep.valid = false;
    // Frame cavities and slope factors belong to the model, not to the temperatures: they are
    // found once after every model change.
    if (!P.CondValid) {
        P.CondValid = true;
        FindFrameCavities(P);
        SlopedBoundCorrection(P);
    }
    if (P.NumFrameCavs > 0) CavityLambdaIteration(P);

    const int nx = P.NumCellsX, ny = P.NumCellsY;
    ResistanceGrids& g = WorkGrids();
    try {
        g.RX.resize(nx, ny, 0);
        g.RY.resize(nx, ny, 0);
    } catch (const std::bad_alloc&) {
        ShowRunError(P, 203, " Fatal error, too little memory, goodbye.");
        P.InputError = true;
        return;
    }
    g.RX.fill(0);
    g.RY.fill(0);

    const int nb = std::clamp(P.NumBounds, 0, kMaxBounds);

    // Surface resistances of temperature boundaries, scaled for stair-stepped segments.
    for (int k = 1; k <= nb; ++k) {
        auto& b = P.bound[k];
        const BCTypeRec* type = SegmentType(P, b);
        if (!type || type->isflux != 0) continue;
        b.tb = type->value;
        for (int t = 0; t < b.ncells; ++t) {
            const OuterFace f = SegmentFace(b, t);
            if (!InGrid(P, f.i, f.j)) continue;
            (f.xface ? g.RX : g.RY)(f.fi, f.fj) = type->r * b.slope;
        }
    }

    // Snow on the ground (boundary type 3) during transient runs.
    if (P.Opt.CBSnow1 && P.TransientRun) {
        for (int k = 1; k <= nb; ++k) {
            const auto& b = P.bound[k];
            const BCTypeRec* type = SegmentType(P, b);
            if (b.bctype != kSnowType || !type || type->isflux != 0) continue;
            const float depth = SnowDepthAt(P);
            // The snow file admits only positive conductivities; without one there is no layer.
            const float rsnow = P.SnowLambda > 0 ? depth / 100.0f / P.SnowLambda : 0.0f;
            P.SnowDepthNow = depth;
            P.SnowResistanceNow = rsnow;
            AddSegmentResistance(P, b, rsnow, g);
        }
    }

    // Internal resistance lines along mesh lines.
    const int nlines = std::clamp(P.NumResLines, 0, kMaxResLines);
    for (int k = 1; k <= nlines; ++k) {
        const auto& line = P.ResLines[k];
        if (line.j1 == line.j2) {
            const CellBlock b = CellsOfRect(P, std::min(line.i1, line.i2), line.j1,
                                            std::max(line.i1, line.i2), line.j1);
            const int row = b.ja - 1;  // the y-faces between rows `row` and `row` + 1
            if (row < 0 || row > ny) continue;
            for (int i = b.ia; i <= b.ib; ++i) g.RY(i, row) += line.r;
        } else {
            const CellBlock b = CellsOfRect(P, line.i1, std::min(line.j1, line.j2), line.i1,
                                            std::max(line.j1, line.j2));
            const int col = b.ia - 1;
            if (col < 0 || col > nx) continue;
            for (int j = b.ja; j <= b.jb; ++j) g.RX(col, j) += line.r;
        }
    }

    P.CondX.fill(0);
    P.CondY.fill(0);

    // Inner faces: the two half cells and the face resistance in series.
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
            if (P.CellCode(i, j) == 0) continue;
            if (i > 1 && P.CellCode(i - 1, j) != 0)
                P.CondX(i - 1, j) = static_cast<float>(
                    P.CellDY[j] / (P.CellDX[i - 1] / (2 * P.CellLambdaX(i - 1, j)) +
                                   P.CellDX[i] / (2 * P.CellLambdaX(i, j)) + g.RX(i - 1, j)));
            if (j > 1 && P.CellCode(i, j - 1) != 0)
                P.CondY(i, j - 1) = static_cast<float>(
                    P.CellDX[i] / (P.CellDY[j - 1] / (2 * P.CellLambdaY(i, j - 1)) + g.RY(i, j - 1) +
                                   P.CellDY[j] / (2 * P.CellLambdaY(i, j))));
        }

    // Boundary faces of temperature boundaries: the half cell and the surface resistance.
    for (int k = 1; k <= nb; ++k) {
        const auto& b = P.bound[k];
        const BCTypeRec* type = SegmentType(P, b);
        if (!type || type->isflux != 0) continue;
        for (int t = 0; t < b.ncells; ++t) {
            const OuterFace f = SegmentFace(b, t);
            if (!InGrid(P, f.i, f.j)) continue;
            if (f.xface)
                P.CondX(f.fi, f.fj) = static_cast<float>(
                    P.CellDY[f.j] / (P.CellDX[f.i] / (2 * P.CellLambdaX(f.i, f.j)) + g.RX(f.fi, f.fj)));
            else
                P.CondY(f.fi, f.fj) = static_cast<float>(
                    P.CellDX[f.i] / (P.CellDY[f.j] / (2 * P.CellLambdaY(f.i, f.j)) + g.RY(f.fi, f.fj)));
        }
    }

    // Faces around holes and areas of given temperature: the surface of the area lies on the
    // face, so only the outside half cell (and for holes the surface resistance) counts.
    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    for (int k = 1; k <= nareas; ++k) {
        auto& a = P.ModAreas[k];
        if (!AreaType(P, a)) continue;
        ModTypeRec* type = &P.ModTypes[a.modtype];
        const int kind = type->kind;
        if (kind != kModGivenTemp && kind != kModAirHole && kind != kModFluidHole && kind != kModRadHole)
            continue;
        const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
        if (kind == kModFluidHole)
            type->rs = type->v[1] == 0 ? kNoSurfaceResistance : 1.0f / type->v[1];
        const bool hole = kind == kModAirHole || kind == kModFluidHole;
        const double rs = hole ? type->rs : 0.0;
        if (hole) a.kfluid = 0;
        if (b.empty()) continue;
        ForEachSideFace(P, b, [&](int i, int j, bool xface, int fi, int fj) {
            // The face holds a single; kfluid sums exactly those values, so the fluid's heat
            // balance and its stable step see the same conductances as the cells around it.
            float K;
            if (xface) {
                K = static_cast<float>(P.CellDY[j] / (g.RX(fi, fj) + rs + P.CellDX[i] / (2 * P.CellLambdaX(i, j))));
                P.CondX(fi, fj) = K;
            } else {
                K = static_cast<float>(P.CellDX[i] / (g.RY(fi, fj) + rs + P.CellDY[j] / (2 * P.CellLambdaY(i, j))));
                P.CondY(fi, fj) = K;
            }
            if (hole) a.kfluid += K;
        });
        if (hole || kind == kModRadHole) {
            const uint8_t code = hole ? 10 : 11;
            for (int i = b.ia; i <= b.ib; ++i)
                for (int j = b.ja; j <= b.jb; ++j) P.CellCode(i, j) = code;
        }
    }
}

void PrepareFluidHoles(Problem& P) {
    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    for (int k = 1; k <= nareas; ++k) {
        auto& a = P.ModAreas[k];
        const ModTypeRec* type = AreaType(P, a);
        if (!type || type->kind != kModFluidHole) continue;
        const float c = type->v[2];  // MJ/(m³·K)
        // Inverse heat capacity of the fluid per metre of depth; a fluid without capacity
        // follows its surroundings almost at once.
        a.invcap = c > 0 ? 1.0 / (static_cast<double>(c) * a.area * 1e6) : 999999.9;
        a.tfluid = type->v[3];
    }
}

void SlopedBoundCorrection(Problem& P) {
    const int nb = std::clamp(P.NumBounds, 0, kMaxBounds);
    auto& bd = P.bound;
    for (int k = 1; k <= nb; ++k) {
        bd[k].slope = 1;
        bd[k].stepratio = -1;
    }
    if (!P.Opt.CBImproveAppSloped) {
        host().log("Do correction for sloped boundaries: Off");
        return;
    }

    // A stair approximates a sloped boundary: alternating segments of one type whose walk
    // directions repeat. Each step is counted as its hypotenuse, so its surface resistance is
    // scaled by (h + w)/√(h² + w²).
    static constexpr uint8_t kStairs[4][2] = {{3, 0}, {1, 3}, {2, 1}, {0, 2}};
    auto d = [&](int k) { return bd[k].dir; };
    auto sameType = [&](int from, int to) {
        for (int k = from + 1; k <= to; ++k)
            if (bd[k].bctype != bd[from].bctype) return false;
        return true;
    };
    for (int i = 1; i <= nb - 1; ++i) {
        if (bd[i].slope != 1) continue;
        bool step = false;
        for (const auto& s : kStairs) {
            const bool forward = i <= nb - 3 && sameType(i, i + 3) && d(i) == s[0] && d(i + 1) == s[1] &&
                                 d(i + 2) == s[0] && d(i + 3) == s[1];
            const bool backward = i >= 3 && sameType(i - 2, i + 1) && d(i) == s[0] && d(i + 1) == s[1] &&
                                  d(i - 1) == s[1] && d(i - 2) == s[0];
            if (forward || backward) step = true;
        }
        if (!step) continue;
        const float h = static_cast<float>(bd[i].len), w = static_cast<float>(bd[i + 1].len);
        const float ratio = h / w;
        bd[i].stepratio = bd[i + 1].stepratio = ratio;
        if (ratio >= 0.02f && ratio <= 50.0f)
            bd[i].slope = bd[i + 1].slope = (h + w) / std::sqrt(h * h + w * w);
    }

    // A step whose proportions differ by more than a factor of 3 from both neighbouring steps
    // is a real corner of the detail, not part of a slope.
    auto differs = [](float a, float b) {
        const float q = a / b;
        return q > 3.0f || q < 1.0f / 3.0f;
    };
    for (int i = 2; i < nb - 2;) {
        if (bd[i].slope == 1) {
            ++i;
            continue;
        }
        const float ratio = bd[i].stepratio;
        const float prev = bd[i - 1].stepratio;
        const float next = bd[i + 2].stepratio;
        const bool offPrev = prev < 0 || differs(ratio, prev);
        const bool offNext = next < 0 || differs(ratio, next);
        if (offPrev && offNext) bd[i].slope = bd[i + 1].slope = 1;
        i += 2;
    }

    host().log("Correction for sloped boundaries:");
    std::vector<int32_t> excluded;
    int count = 0;
    ParseIndexList(excluded, P.SlopeExcludeList, count);
    if (count > 0) {
        host().log("Exclude list: " + P.SlopeExcludeList);
        std::string line = "Excluding: ";
        for (int n = 0; n < count; ++n) {
            const int k = excluded[static_cast<size_t>(n)];
            if (k < 1 || k > nb || bd[k].slope == 1) continue;
            bd[k].slope = 1;
            if (k % 10 == 0) {
                host().log(line);
                line.clear();
            }
            line += ' ';
            line += std::to_string(k);
        }
        host().log(line);
    }
    host().log("Including: ");
    for (int k = 1; k <= nb; ++k) {
        if (bd[k].slope == 1) continue;
        int last = k;
        while (last < nb && bd[last + 1].slope != 1) ++last;
        std::string run = std::to_string(k);
        run += '-';
        run += std::to_string(last);
        host().log(run);
        k = last;
    }
    host().log("");
}

}  // namespace nodra
