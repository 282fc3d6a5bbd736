/*
 * Turns a model point into the probe panel's texts: TempAtPointAvg finds the cell and the point's
 * temperature and flux, the cell gives its conductivities, and transient runs add capacity and
 * enthalpy. LocalUx and LocalUy add a U-value by summing series resistances along the row or
 * column of non-empty cells through that cell. Outside the model only the coordinates and bare
 * labels are filled, and inside stays false.
 */
#include "results/ProbePanel.h"

#include <cmath>

#include "core/Format.h"
#include "core/PointQuery.h"
#include "core/Problem.h"

namespace nodra {

namespace {

constexpr const char* kWm2 = " W/m\xC2\xB2";

}  // namespace

// Cells are 1-based; the bounds test keeps both walks inside the grid. Example: a run of cells 3
// .. 5 sums faces 2 .. 5; two faces each with K equal to dy give a sum of 2 and a U of 0.5.
double LocalUx(const Problem& P, int i, int j) {
    if (i < 1 || i > P.NumCellsX || j < 1 || j > P.NumCellsY || P.CellCode(i, j) == 0) return 0;
    int ia = i, ib = i;
    while (ia > 1 && P.CellCode(ia - 1, j) != 0) --ia;
    while (ib < P.NumCellsX && P.CellCode(ib + 1, j) != 0) ++ib;
    // Faces ia − 1 (the west boundary) .. ib (the east boundary): resistances in series.
    const double dy = P.CellDY[static_cast<std::size_t>(j)];
    double sum = 0;
    for (int f = ia - 1; f <= ib; ++f) {
        const double K = P.CondX(f, j);
        if (K != 0) sum += dy / K;
    }
    return sum > 0 ? 1 / sum : 0;
}

double LocalUy(const Problem& P, int i, int j) {
    if (i < 1 || i > P.NumCellsX || j < 1 || j > P.NumCellsY || P.CellCode(i, j) == 0) return 0;
    int ja = j, jb = j;
    while (ja > 1 && P.CellCode(i, ja - 1) != 0) --ja;
    while (jb < P.NumCellsY && P.CellCode(i, jb + 1) != 0) ++jb;
    const double dx = P.CellDX[static_cast<std::size_t>(i)];
    double sum = 0;
    for (int f = ja - 1; f <= jb; ++f) {
        const double K = P.CondY(i, f);
        if (K != 0) sum += dx / K;
    }
    return sum > 0 ? 1 / sum : 0;
}

ProbeTexts ProbeAt(const Problem& P, float x, float y) {
    ProbeTexts t;
    t.x = " x=" + FormatReal(6, true, x) + " m";
    t.y = " y=" + FormatReal(6, true, y) + " m";
    t.T = "T=";
    t.absQ = "Abs q=";
    t.qx = "qx=";
    t.qy = "qy=";
    t.lambdaX = "Lambda(x)";
    t.lambdaY = "Lambda(y)";
    // An empty grid returns before TempAtPointAvg is asked for a cell.
    if (P.NumCellsX < 1 || P.NumCellsY < 1) return t;
    int i = 1, j = 1;
    const PointValue v = TempAtPointAvg(P, x, y, i, j);
    // A point off the model, or in a cell of code 0, keeps the bare labels.
    if (v.status == 0 || P.CellCode(i, j) == 0) return t;
    t.inside = true;
    // Ux and Uy stay empty when their run conducts nothing.
    const double ux = LocalUx(P, i, j), uy = LocalUy(P, i, j);
    if (ux > 0) t.Ux = "Ux=" + FormatReal(5, true, ux) + " W/(m\xC2\xB2\xC2\xB7K)";
    if (uy > 0) t.Uy = "Uy=" + FormatReal(5, true, uy) + " W/(m\xC2\xB2\xC2\xB7K)";
    t.T = "T=" + FormatReal(7, true, v.T);
    // The magnitude is taken in double from the single-precision components.
    t.absQ = "Abs q=" + FormatReal(7, true, std::sqrt(double(v.qx) * v.qx + double(v.qy) * v.qy)) + kWm2;
    t.qx = "qx=" + FormatReal(7, true, v.qx) + kWm2;
    t.qy = "qy=" + FormatReal(7, true, v.qy) + kWm2;
    t.cell = "i=" + std::to_string(i) + " j=" + std::to_string(j);
    t.lambdaX = "Lambda(x)=" + FormatReal(7, true, P.CellLambdaX(i, j)) + " W/(m\xC2\xB7K)";
    t.lambdaY = "Lambda(y)=" + FormatReal(7, true, P.CellLambdaY(i, j)) + " W/(m\xC2\xB7K)";
    if (P.TransientRun) {
        const double inv = P.CellInvCap(i, j);
        // A cell without capacity (an inverse of zero) has no value to show.
        if (inv > 0 && std::isfinite(inv))
            t.capacity = "VHC= " +
                         FormatReal(7, true, 1 / (P.CellDX[static_cast<std::size_t>(i)] * 1000000.0 *
                                                  P.CellDY[static_cast<std::size_t>(j)] * inv)) +
                         " MJ/(m\xC2\xB3\xC2\xB7K)";
        if (P.CellCode(i, j) == 21 && P.TDepActive)
            t.enthalpy = "Enthalpy = " + FormatReal(7, true, P.CellEnthalpy(i, j) / 1000000.0) + " MJ/m\xC2\xB3";
    }
    if (P.CellCode(i, j) == 21) {
        const int n = P.CellTDepNo(i, j);
        // Entry 0 is never used; the upper test keeps the index inside TDepMats.
        if (n >= 1 && n < static_cast<int>(P.TDepMats.size())) {
            const TDepMatRec& m = P.TDepMats[static_cast<std::size_t>(n)];
            t.tdep = "Name:" + m.name + (m.kind == -1 ? std::string(" Type: Steel") : " Type:" + std::to_string(m.kind)) +
                     " H:" + std::to_string(n);
        }
    }
    // T above is the value TempAtPointAvg gives for the point; this is the temperature stored for
    // cell (i, j) itself.
    t.node = "T[i,j]=" + FormatReal(7, true, P.CellTemp(i, j)) + " \xC2\xB0" "C";
    return t;
}

}  // namespace nodra
