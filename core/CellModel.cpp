#include "core/Format.h"
#include "core/CellModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "core/LargeBlock.h"
#include "core/Problem.h"
#include "core/Report.h"

namespace nodra {

namespace {

constexpr double kMinLength = 1e-10;  // m: clamps degenerate lengths and widths

int MeshPointsX(const Problem& P) { return std::clamp(P.NumMeshPointsX, 0, kMaxMeshPoints); }
int MeshPointsY(const Problem& P) { return std::clamp(P.NumMeshPointsY, 0, kMaxMeshPoints); }
int Bounds(const Problem& P) { return std::clamp(P.NumBounds, 0, kMaxBounds); }

// Cell indices per mesh point of one direction, computed without touching the problem.
// Empty text when the segments can be meshed, else the reason.
std::string CellIndices(const std::vector<int32_t>& cells, const std::vector<double>& expansion,
                        int nseg, const char* dirName, std::vector<int32_t>& index) {
    index.assign(static_cast<size_t>(nseg) + 1, 0);
    for (int k = 1; k <= nseg; ++k) {
        // No cells with an expansion other than 1 would divide by 1 − q⁰ = 0 when the widths
        // are computed; a negative count is no mesh at all.
        if (cells[k] < 0 || (cells[k] == 0 && expansion[k] != 1.0))
            return "Segment " + std::to_string(k) + " in " + dirName + "-direction has no cells.";
        index[k] = index[k - 1] + cells[k];
    }
    return {};
}

bool AnyTDepCell(const Problem& P) {
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j)
            if (P.CellCode(i, j) == 21) return true;
    return false;
}

}  // namespace

CellBlock CellsOfRect(const Problem& P, int i1, int j1, int i2, int j2) {
    const int nmx = MeshPointsX(P), nmy = MeshPointsY(P);
    CellBlock b;
    b.ia = P.MeshCellIndexX[std::clamp(i1, 0, nmx)] + 1;
    b.ib = P.MeshCellIndexX[std::clamp(i2, 0, nmx)];
    b.ja = P.MeshCellIndexY[std::clamp(j1, 0, nmy)] + 1;
    b.jb = P.MeshCellIndexY[std::clamp(j2, 0, nmy)];
    // A walk or rectangle read from a bad file must not reach past the grid.
    b.ia = std::max(b.ia, 1);
    b.ja = std::max(b.ja, 1);
    b.ib = std::min(b.ib, P.NumCellsX);
    b.jb = std::min(b.jb, P.NumCellsY);
    return b;
}

const ModTypeRec* AreaType(const Problem& P, const ModAreaRec& area) {
    if (area.modtype < 1 || area.modtype > kMaxModTypes) return nullptr;
    return &P.ModTypes[area.modtype];
}

bool CentreInPipe(const Problem& P, const ModAreaRec& area, int i, int j) {
    const float dx = static_cast<float>(P.CellXc[i]) - area.cx;
    const float dy = static_cast<float>(P.CellYc[j]) - area.cy;
    return dx * dx / (area.ax * area.ax) + dy * dy / (area.ay * area.ay) <= 1.0f;
}

void RebuildModel(Problem& P) {
    // A run in progress owns the model; an edit that slipped through waits for the next
    // rebuild.
    if (P.Solving) return;
    if (!MakeMesh(P)) return;
    CalcThermProp(P);
    CalcBoundLengths(P);
    P.RadAreasDirty = true;
    MakeCellSizes(P);
    MakeCellCentres(P);
    CalcModAreaSizes(P);
    P.CondValid = false;
    CalcCond(P);
    CellCapacitiesPerArea(P);
    CountActiveCells(P);
}

bool MakeMesh(Problem& P) {
    P.InputError = false;
    P.Sweep.valid = false;

    // Everything is computed aside first and written only when the mesh can be built, so a
    // refused mesh leaves the previous model whole.
    std::vector<int32_t> indexX, indexY;
    std::string why = CellIndices(P.SegCellsX, P.SegExpX, MeshPointsX(P), "x", indexX);
    if (why.empty()) why = CellIndices(P.SegCellsY, P.SegExpY, MeshPointsY(P), "y", indexY);
    if (why.empty() && indexX.back() > kMaxCells) why = "Too many cells in x-dir!";
    if (why.empty() && indexY.back() > kMaxCells) why = "Too many cells in y-dir!";
    if (!why.empty()) {
        InfoBox(P, why);
        P.InputError = true;
        return false;
    }

    const int nx = indexX.back(), ny = indexY.back();
    std::copy(indexX.begin(), indexX.end(), P.MeshCellIndexX.begin());
    std::copy(indexY.begin(), indexY.end(), P.MeshCellIndexY.begin());
    P.NumCellsX = nx;
    P.NumCellsY = ny;
    SizeGrids(P, nx, ny);

    // Walk directions and first cells. The walk runs counter-clockwise, the model on its left.
    const int nb = Bounds(P);
    const int nmx = MeshPointsX(P), nmy = MeshPointsY(P);
    P.BoundPtI[nb] = P.BoundPtI[0];
    P.BoundPtJ[nb] = P.BoundPtJ[0];
    for (int k = 1; k <= nb; ++k) {
        const int I0 = P.BoundPtI[k - 1], J0 = P.BoundPtJ[k - 1];
        const int I1 = P.BoundPtI[k], J1 = P.BoundPtJ[k];
        auto& b = P.bound[k];
        if (J0 == J1)
            b.dir = I0 < I1 ? 0 : 1;
        else
            b.dir = J0 < J1 ? 3 : 2;
        const int MX = P.MeshCellIndexX[std::clamp(I0, 0, nmx)];
        const int MY = P.MeshCellIndexY[std::clamp(J0, 0, nmy)];
        switch (b.dir) {
        case 0: b.firsticell = MX + 1; b.firstjcell = MY + 1; break;
        case 1: b.firsticell = MX; b.firstjcell = MY; break;
        case 2: b.firsticell = MX + 1; b.firstjcell = MY; break;
        default: b.firsticell = MX; b.firstjcell = MY + 1; break;
        }
    }
    // Cell counts. The cell of a convex corner belongs to the segment that arrives at it.
    for (int k = 1; k <= nb; ++k) {
        auto& b = P.bound[k];
        const auto& n = P.bound[k < nb ? k + 1 : 1];
        switch (b.dir) {
        case 0: b.ncells = n.firsticell - b.firsticell + (n.dir == 3 ? 1 : 0); break;
        case 1: b.ncells = b.firsticell - n.firsticell + (n.dir == 2 ? 1 : 0); break;
        case 2: b.ncells = b.firstjcell - n.firstjcell + (n.dir == 0 ? 1 : 0); break;
        default: b.ncells = n.firstjcell - b.firstjcell + (n.dir == 1 ? 1 : 0); break;
        }
    }

    // Cell codes: mark the vertical sides, fill each row between a left side (dir 2) and the
    // next right side (dir 3), then mark the horizontal sides.
    P.CellCode.fill(0);
    std::vector<uint8_t, LargeBlockAllocator<uint8_t>> rightSide(P.CellCode.size(), 0);
    auto inGrid = [nx, ny](int i, int j) { return i >= 1 && i <= nx && j >= 1 && j <= ny; };
    for (int k = 1; k <= nb; ++k) {
        const auto& b = P.bound[k];
        if (b.dir != 2 && b.dir != 3) continue;
        for (int t = 0; t < b.ncells; ++t) {
            const int i = b.firsticell, j = b.dir == 2 ? b.firstjcell - t : b.firstjcell + t;
            if (!inGrid(i, j)) continue;
            P.CellCode(i, j) = 1;
            if (b.dir == 3) rightSide[static_cast<size_t>(P.CellCode.index(i, j))] = 1;
        }
    }
    auto isRight = [&](int i, int j) {
        return rightSide[static_cast<size_t>(P.CellCode.index(i, j))] != 0;
    };
    if (nx > 1) {
        for (int j = 1; j <= ny; ++j) {
            bool outside = !(P.CellCode(1, j) != 0 && !isRight(1, j));
            for (int i = 2; i <= nx; ++i) {
                if (P.CellCode(i, j) != 0)
                    outside = outside ? isRight(i, j) : true;
                else if (!outside)
                    P.CellCode(i, j) = 1;
            }
        }
    }
    for (int k = 1; k <= nb; ++k) {
        const auto& b = P.bound[k];
        if (b.dir != 0 && b.dir != 1) continue;
        for (int t = 0; t < b.ncells; ++t) {
            const int i = b.dir == 0 ? b.firsticell + t : b.firsticell - t, j = b.firstjcell;
            if (inGrid(i, j)) P.CellCode(i, j) = 1;
        }
    }
    // A single outside cell enclosed on four sides is a gap of the row fill, not a hole.
    for (int i = 2; i <= nx - 1; ++i)
        for (int j = 2; j <= ny - 1; ++j)
            if (P.CellCode(i, j) == 0 && P.CellCode(i - 1, j) != 0 && P.CellCode(i + 1, j) != 0 &&
                P.CellCode(i, j - 1) != 0 && P.CellCode(i, j + 1) != 0)
                P.CellCode(i, j) = 1;
    return true;
}

void CalcThermProp(Problem& P) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;

    // A conductivity or capacity that is not above zero would give zero or negative
    // conductances and time constants; the first such material is reported and the run refused.
    auto positive = [](float v) { return v > 0.0f; };  // also false for NaN
    auto check = [&](const ThermPropRec& m, const std::string& label) {
        const char* what = !positive(m.lx)  ? "conductivity in x"
                           : !positive(m.ly) ? "conductivity in y"
                           : !positive(m.c)  ? "heat capacity"
                                             : nullptr;
        if (!what) return true;
        ReportMessage(P, label + ": the " + what + " must be above zero.");
        P.InputError = true;
        return false;
    };
    const int nrects = std::clamp(P.NumThermRects, 0, kMaxThermRects);
    const int maxProp = static_cast<int>(P.ThermProps.size()) - 1;
    if (check(P.ThermProps[1], "Default material")) {
        for (int k = 1; k <= nrects; ++k) {
            const int p = P.ThermRects[k].propno;
            if (p < 1 || p > maxProp) continue;
            const std::string label = p == 1 ? std::string("Default material")
                                             : "Material \"" + P.ThermProps[p].name + "\" of rectangle " +
                                                   std::to_string(k);
            if (!check(P.ThermProps[p], label)) break;
        }
    }

    const auto& def = P.ThermProps[1];
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
            P.CellLambdaX(i, j) = def.lx;
            P.CellLambdaY(i, j) = def.ly;
            P.CellInvCap(i, j) = 1.0f / def.c;
        }
    if (P.CellTDepNo.allocated()) P.CellTDepNo.fill(0);
    P.HasTDepMaterial = false;

    const int ntdep = std::clamp(P.NumTDepMats, 0, kMaxTDepMats);
    for (int k = 1; k <= nrects; ++k) {
        const auto& r = P.ThermRects[k];
        if (r.propno < 1 || r.propno > maxProp) continue;
        const auto& m = P.ThermProps[r.propno];
        const CellBlock b = CellsOfRect(P, r.i1, r.j1, r.i2, r.j2);
        if (b.empty()) continue;
        const std::string name = UpperCase(Trim(m.name));
        const bool tdepName = name.find("TDEP_") != std::string::npos;
        // The temperature-dependent material of this name (the last entry of that name wins).
        int tdep = 0;
        if (P.Opt.CBTempDep)
            for (int t = 1; t <= ntdep; ++t)
                if (UpperCase(Trim(P.TDepMats[t].name)) == name) tdep = t;
        for (int i = b.ia; i <= b.ib; ++i)
            for (int j = b.ja; j <= b.jb; ++j) {
                P.CellLambdaX(i, j) = m.lx;
                P.CellLambdaY(i, j) = m.ly;
                P.CellInvCap(i, j) = 1.0f / m.c;
                if (P.CellCode(i, j) > 1) P.CellCode(i, j) = 1;
                if (P.CellCode(i, j) == 0) continue;
                if (tdepName) P.HasTDepMaterial = true;
                if (tdep == 0) continue;
                if (!P.CellTDepNo.allocated()) {
                    P.CellTDepNo.resize(nx, ny, 0);
                    P.CellEnthalpy.resize(nx, ny, 0);
                }
                auto& t = P.TDepMats[tdep];
                P.CellTDepNo(i, j) = tdep;
                P.CellLambdaX(i, j) = P.CellLambdaY(i, j) = static_cast<float>(t.lambda2);
                P.CellInvCap(i, j) = static_cast<float>(1e6 / t.c2);  // c2 in J/(m³·K)
                t.runmax = {-1e9f, -1e9f, -1e9f};
                t.runmin = {1e9f, 1e9f, 1e9f};
                P.CellCode(i, j) = 21;
            }
    }
    // The material numbers and enthalpies are kept only while cells of a temperature-dependent
    // material (code 21) exist; a cell keeps that code from an earlier call when no rectangle
    // covers it now.
    if (P.CellTDepNo.allocated() && !AnyTDepCell(P)) {
        P.CellTDepNo.release();
        P.CellEnthalpy.release();
    }
}

void CalcBoundLengths(Problem& P) {
    const int nb = Bounds(P);
    const int nmx = MeshPointsX(P), nmy = MeshPointsY(P);
    // Sum of the mesh segment lengths from point `from` + 1 to point `to`, in single precision.
    auto sum = [](const std::vector<double>& len, int from, int to, int nmax) {
        float s = 0;
        for (int k = std::max(from + 1, 1); k <= std::min(to, nmax); ++k) s += static_cast<float>(len[k]);
        return s;
    };
    for (int k = 1; k <= nb; ++k) {
        auto& b = P.bound[k];
        const int I0 = P.BoundPtI[k - 1], J0 = P.BoundPtJ[k - 1];
        const int I1 = P.BoundPtI[k], J1 = P.BoundPtJ[k];
        float len = 0;
        switch (b.dir) {
        case 0: len = sum(P.SegLenX, I0, I1, nmx); break;
        case 1: len = sum(P.SegLenX, I1, I0, nmx); break;
        case 2: len = sum(P.SegLenY, J1, J0, nmy); break;
        default: len = sum(P.SegLenY, J0, J1, nmy); break;
        }
        b.slope = 1;
        b.len = len < kMinLength ? kMinLength : static_cast<double>(len);
    }
}

namespace {

// Widths of the cells of one direction: each mesh segment of length L with n cells grows by
// the factor q from one cell to the next, so the first width is (1 − q)·L/(1 − qⁿ).
void SegmentWidths(const std::vector<double>& len, const std::vector<int32_t>& cells,
                   const std::vector<double>& expansion, const std::vector<int32_t>& index, int nseg,
                   std::vector<double>& width) {
    width[0] = 0;
    for (int k = 1; k <= nseg; ++k) {
        const double q = expansion[k];
        const int n = cells[k];
        float w = q != 1.0 ? static_cast<float>((1 - q) * len[k] / (1 - std::exp(n * std::log(q))))
                           : static_cast<float>(len[k] / n);
        for (int c = index[k - 1] + 1; c <= index[k]; ++c) {
            width[c] = w > 0 ? static_cast<double>(w) : kMinLength;
            w = static_cast<float>(width[c] * q);
        }
    }
}

void Centres(const std::vector<double>& width, int n, std::vector<double>& centre, double& total) {
    centre[0] = 0;
    if (n < 1) {
        total = 0;
        return;
    }
    centre[1] = width[1] / 2;
    for (int i = 1; i < n; ++i) centre[i + 1] = centre[i] + (width[i] + width[i + 1]) / 2;
    total = centre[n] + width[n] / 2;
}

}  // namespace

void MakeCellSizes(Problem& P) {
    SegmentWidths(P.SegLenX, P.SegCellsX, P.SegExpX, P.MeshCellIndexX, MeshPointsX(P), P.CellDX);
    SegmentWidths(P.SegLenY, P.SegCellsY, P.SegExpY, P.MeshCellIndexY, MeshPointsY(P), P.CellDY);
}

void MakeCellCentres(Problem& P) {
    Centres(P.CellDX, P.NumCellsX, P.CellXc, P.ModelWidth);
    Centres(P.CellDY, P.NumCellsY, P.CellYc, P.ModelHeight);
}

void CalcModAreaSizes(Problem& P) {
    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    const int nmx = MeshPointsX(P), nmy = MeshPointsY(P);
    for (int k = 1; k <= nareas; ++k) {
        auto& a = P.ModAreas[k];
        const ModTypeRec* type = AreaType(P, a);
        const int kind = type ? type->kind : -1;
        const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
        // A pipe is the ellipse inscribed in its rectangle of cells.
        if ((kind == kModPipeSource || kind == kModPipeTemp) && !b.empty()) {
            const float left = static_cast<float>(P.CellXc[b.ia] - P.CellDX[b.ia] / 2);
            const float right = static_cast<float>(P.CellXc[b.ib] + P.CellDX[b.ib] / 2);
            const float lower = static_cast<float>(P.CellYc[b.ja] - P.CellDY[b.ja] / 2);
            const float upper = static_cast<float>(P.CellYc[b.jb] + P.CellDY[b.jb] / 2);
            a.cx = (left + right) / 2;
            a.ax = (right - left) / 2;
            a.cy = (lower + upper) / 2;
            a.ay = (upper - lower) / 2;
        }
        if (kind == kModPipeSource) {
            // The source is spread over the cells whose centres lie in the ellipse.
            double area = 0;
            if (!b.empty())
                for (int i = b.ia; i <= b.ib; ++i)
                    for (int j = b.ja; j <= b.jb; ++j)
                        if (CentreInPipe(P, a, i, j)) area += P.CellDX[i] * P.CellDY[j];
            a.area = static_cast<float>(area);
        } else {
            float w = 0, h = 0;
            for (int m = std::max(a.i1 + 1, 1); m <= std::min(a.i2, nmx); ++m) w += static_cast<float>(P.SegLenX[m]);
            for (int m = std::max(a.j1 + 1, 1); m <= std::min(a.j2, nmy); ++m) h += static_cast<float>(P.SegLenY[m]);
            a.area = w * h;
        }
        if (a.area == 0) {
            P.InputError = true;
            ReportMessage(P, "Warning, area for internal modification " + std::to_string(k) + " is zero.");
        }
    }
}

void CellCapacitiesPerArea(Problem& P) {
    // 1/C in m³·K/MJ becomes the inverse heat capacity per metre of depth in m·K/J.
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j)
            P.CellInvCap(i, j) = static_cast<float>(P.CellInvCap(i, j) / (P.CellDY[j] * P.CellDX[i] * 1e6));
}

void CountActiveCells(Problem& P) {
    int n = 0;
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) {
            const uint8_t code = P.CellCode(i, j);
            if (code != 0 && code != 10 && code != 11) ++n;
        }
    P.NumActiveCells = n;
}

}  // namespace nodra
