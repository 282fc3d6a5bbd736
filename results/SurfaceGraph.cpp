/*
 * Samples the temperature, or the magnitude of the heat-flux density, on a regular (nx + 1) × (ny
 * + 1) grid over the model's width and height. It also fixes the value axis and the axis texts.
 * Point lookup relies on AdvanceCell moving the cell indices i, j along with the sample point
 * before TempAtPoint reads it there.
 */
#include "results/SurfaceGraph.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/PointQuery.h"
#include "core/Problem.h"
#include "results/FieldColors.h"

namespace nodra {

namespace {

// The last row and column of samples lie just inside the far edges.
constexpr float kInside = 0.999f;

}  // namespace

SurfaceData MakeSurface(const Problem& P, const SurfaceOptions& o, ColorState* scales) {
    SurfaceData s;
    // References write the correction back into the colour scales. Without scales, the axis keeps
    // the defaults in SurfaceData.
    if (o.definedRange && scales) {
        float& lo = o.heatFlows ? scales->FluxScaleMin : scales->TempScaleMin;
        float& hi = o.heatFlows ? scales->FluxScaleMax : scales->TempScaleMax;
        if (!(hi > lo)) hi = lo + 1;
        s.axisMin = lo;
        s.axisMax = hi;
    }
    s.xTitle = "x: 0-" + FormatReal(5, true, P.ModelWidth) + " m";
    s.yTitle = "y: 0-" + FormatReal(5, true, P.ModelHeight) + " m";
    s.valueTitle = o.heatFlows ? "q(x,y) [W/m\u00B2]" : "T [\u00BAC]";
    s.caption = o.heatFlows ? "Heat flow q(x,y) [W/m\u00B2]" : "Temperature field T(x,y)";
    switch (o.matrix) {
    case SurfaceMatrix::Automatic:
        // Automatic uses one interval per cell, capped at 25 per direction.
        s.nx = std::min(P.NumCellsX, kSurfaceAutoMaxSamples);
        s.ny = std::min(P.NumCellsY, kSurfaceAutoMaxSamples);
        break;
    case SurfaceMatrix::M10: s.nx = s.ny = 10; break;
    case SurfaceMatrix::M30: s.nx = s.ny = 30; break;
    case SurfaceMatrix::M50: s.nx = s.ny = 50; break;
    case SurfaceMatrix::M100: s.nx = s.ny = 100; break;
    }
    // With no cells or no intervals, both sizes become 0 and the value arrays stay empty.
    if (P.NumCellsX < 1 || P.NumCellsY < 1 || s.nx < 1 || s.ny < 1) {
        s.nx = s.ny = 0;
        return s;
    }
    s.value.assign(static_cast<size_t>(s.nx) + 1, std::vector<float>(static_cast<size_t>(s.ny) + 1, 0.0f));
    s.valid.assign(static_cast<size_t>(s.nx) + 1, std::vector<bool>(static_cast<size_t>(s.ny) + 1, false));
    const float width = static_cast<float>(P.ModelWidth), height = static_cast<float>(P.ModelHeight);
    int i = 1;
    for (int a = 0; a <= s.nx; ++a) {
        float x = static_cast<float>(a) * width / static_cast<float>(s.nx);
        // Every sample after the first is pulled in by 0.999, not only the last. For example, with
        // width 1 and nx = 10, a = 10 samples x = 0.999.
        if (a > 0) x *= kInside;
        // Since x only grows from column to column, the cell search in x can continue from the
        // previous column.
        int j = 1;  // the search in y starts again for every column; the one in x goes on
        for (int b = 0; b <= s.ny; ++b) {
            float y = static_cast<float>(b) * height / static_cast<float>(s.ny);
            if (b > 0) y *= kInside;
            AdvanceCell(P, i, j, x, y);
            const PointValue v = TempAtPoint(P, i, j, x, y);
            // Status 0 leaves the point marked invalid, with a value of 0, and keeps it out of min
            // and max.
            if (v.status == 0) continue;
            const float value = o.heatFlows ? std::sqrt(v.qx * v.qx + v.qy * v.qy) : v.T;
            s.value[static_cast<size_t>(a)][static_cast<size_t>(b)] = value;
            s.valid[static_cast<size_t>(a)][static_cast<size_t>(b)] = true;
            ++s.validCount;
            s.min = std::min(s.min, value);
            s.max = std::max(s.max, value);
        }
    }
    if (!o.definedRange && s.validCount > 0) {
        s.axisMin = s.min;
        // A range narrower than 0.001 is widened to one unit. For example, a field that is 20.0
        // everywhere gives an axis of 20 to 21.
        s.axisMax = s.max - s.min < 0.001f ? s.min + 1 : s.max;
    }
    return s;
}

}  // namespace nodra
