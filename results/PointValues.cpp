/*
 * Fills the texts of the point-value window from TempAtPointAvg at (x, y): T, the flux magnitude
 * sqrt(qx² + qy²), both components and the cell i, j evaluated; an empty grid or a status of 0
 * leaves the bare labels with inside false.
 */
#include "results/PointValues.h"

#include <cmath>

#include "core/Format.h"
#include "core/PointQuery.h"
#include "core/Problem.h"

namespace nodra {

PointTexts ShowPointValues(const Problem& P, float x, float y) {
    PointTexts t{"T=", "Abs q=", "qx=", "qy=", "", false};
    if (P.NumCellsX < 1 || P.NumCellsY < 1) return t;
    int i = 1, j = 1;
    const PointValue v = TempAtPointAvg(P, x, y, i, j);
    if (v.status == 0) return t;
    const auto f = [](double value) { return FormatReal(7, true, value); };
    t.inside = true;
    t.T = "T=" + f(v.T) + " \u00B0C";
    t.absQ = "Abs q=" + f(std::sqrt(static_cast<double>(v.qx) * v.qx + static_cast<double>(v.qy) * v.qy)) + " W/m\u00B2";
    t.qx = "qx=" + f(v.qx) + " W/m\u00B2";
    t.qy = "qy=" + f(v.qy) + " W/m\u00B2";
    t.cell = "i=" + std::to_string(i) + " j=" + std::to_string(j);
    return t;
}

}  // namespace nodra
