/*
 * Draws heat-flow arrows over the post-processor view and sets their length scale.
 * DrawHeatFlowArrows samples the visible model on a grid of kSampleIntervals steps, thinned to
 * every K-th point by ArrowSpacing. It evaluates q at each sample point and records arrows, each
 * shaped by ArrowGlyph, into a DrawList through a PostCanvas, noting in ArrowSettings the range of
 * magnitudes it met. QarrNormalize sets QNorm, the magnitude drawn at full length, either from a
 * measuring pass of DrawHeatFlowArrows or from the face flows of the cells.
 */
#include "results/HeatFlowArrows.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/PointQuery.h"
#include "core/Problem.h"
#include "results/FieldColors.h"
#include "results/Isotherms.h"
#include "results/PostCanvas.h"

namespace nodra {

// Step between arrows in sample intervals: it shrinks as density rises and as the window's larger
// side grows, is at least 10 on a printout, and lies in 1..500. Example: kDensityMax·1.1 − density
// = 100 and a 1000-pixel side give k = 200.
int ArrowSpacing(int density, int clientWidth, int clientHeight, bool printing) {
    const int m = std::max({clientWidth, clientHeight, 1});
    int k = static_cast<int>(std::nearbyint((kDensityMax * 1.1 - density) * 2000.0 / m));
    if (printing) k = std::max(k, 10);
    return std::clamp(k, 1, 500);
}

// Example: from (0, 0) with dx = 10, dy = 0 and head = 0.2, the tip is (10, 0), the base (8, 0),
// half 2, the barbs (8, −2) and (8, 2), and m (9, 0).
ArrowShape ArrowGlyph(float x, float y, float dx, float dy, float head) {
    ArrowShape s;
    s.tipx = x + dx;
    s.tipy = y + dy;
    s.bx = x + dx * (1 - head);
    s.by = y + dy * (1 - head);
    const float half = std::sqrt(dx * dx + dy * dy) * head;
    // dx = 0 is handled apart because atan(dy/dx) would divide by zero.
    if (dx == 0) {
        // Straight up or down: the barbs level with the base point.
        s.p1x = s.bx + half;
        s.p1y = s.by;
        s.p2x = s.bx - half;
        s.p2y = s.by;
    } else {
        const float a = std::atan(dy / dx);
        // The barbs stand half·(±sin a, ∓cos a) from the base, perpendicular to the shaft.
        s.p1x = s.bx + half * std::sin(a);
        s.p1y = s.by - half * std::cos(a);
        s.p2x = s.bx - half * std::sin(a);
        s.p2y = s.by + half * std::cos(a);
    }
    // m, midway between tip and base, is the inner vertex of a filled head, giving it a notch.
    s.mx = (s.tipx + s.bx) / 2;
    s.my = (s.tipy + s.by) / 2;
    return s;
}

std::string QNormLabel(double qnorm) { return "Max q=" + FormatReal(6, true, qnorm) + " [W/m\xC2\xB2]"; }

DrawList DrawHeatFlowArrows(const Problem& P, const ViewGeometry& V, ArrowSettings& A, const ColorState& C,
                            uint32_t backColor, bool tDown, bool draw) {
    DrawList list;
    // The range starts empty on each call and stays so when no sample counts.
    A.SeenArrowQMin = 1e20f;
    A.SeenArrowQMax = -1e20f;
    SampleWindow w;
    if (!VisibleSampleWindow(P, V, w)) return list;
    // Sample steps in model units: the window split into kSampleIntervals intervals per axis.
    const float dxs = (w.XMax - w.XMin) / kSampleIntervals, dys = (w.YMax - w.YMin) / kSampleIntervals;
    // The spacing counts in the window's client pixels, on a page too: the page shows the
    // arrows the window shows (a view never shown counts in its own pixel area).
    const bool client = V.clientWidth > 0 && V.clientHeight > 0;
    const int K = ArrowSpacing(A.ScrollBarPix, client ? V.clientWidth : V.width, client ? V.clientHeight : V.height,
                               V.PostPrinting);
    // The offsets are percentages of K that shift the first row and column.
    const int vstart = static_cast<int>(std::nearbyint(A.Offsety / 100.0 * K));
    const int ustart = static_cast<int>(std::nearbyint(A.OffsetX / 100.0 * K));
    uint32_t pen = A.ArrowColor;
    // Colour groups 0 and 1 use white on a black background and black otherwise; group 0 replaces
    // it per arrow.
    if (A.ColorGroup == 0 || A.ColorGroup == 1) pen = backColor == 0 ? Rgb(255, 255, 255) : 0;
    const int lengthFactor = static_cast<int>(std::nearbyint(A.ScrollBarLength * 4.0));
    // A QNorm under 0.00001, e.g. 0 or the empty range of a measuring pass, is replaced by 1.
    const double qnorm = A.QNorm < 0.00001 ? 1 : A.QNorm;
    // head is a fraction of the arrow, e.g. ScrollBarArrTop 40 gives 0.2.
    const float head = static_cast<float>(A.ScrollBarArrTop) / 200;
    const bool coded = A.ColorGroup == 0;
    TextMeasure none;
    PostCanvas canvas(V, none, list);
    bool rowStart = true;
    int i = 1, j = 1;
    for (int v = vstart; v <= kSampleIntervals; v += K) {
        // parity flips with each column and its start flips with each row, so the cross pattern
        // keeps a checkerboard.
        bool parity = rowStart;
        rowStart = !rowStart;
        const float y = w.YMax - static_cast<float>(v) * dys;
        for (int u = ustart; u <= kSampleIntervals; u += K, parity = !parity) {
            if (A.Crosspattern && !parity) continue;
            const float x = w.XMin + static_cast<float>(u) * dxs;
            FindCell(P, i, j, x, y);
            if (P.CellCode(i, j) == 0 || ModAreaHole(P, i, j)) continue;
            const PointValue q = TempAtPoint(P, i, j, x, y);
            if (q.status == 0) continue;
            const float mag = std::sqrt(q.qx * q.qx + q.qy * q.qy);
            // Magnitudes are recorded in a measuring pass (draw false) and for colour-coded
            // arrows, before any band filter.
            if (!draw || coded) {
                A.SeenArrowQMin = std::min(A.SeenArrowQMin, mag);
                A.SeenArrowQMax = std::max(A.SeenArrowQMax, mag);
            }
            if (!draw) continue;
            uint32_t color = pen;
            if (coded) {
                const float nv = (mag - C.FluxScaleMin) / (C.FluxScaleMax - C.FluxScaleMin);
                if (!tDown && !LegendBandVisible(C, nv)) continue;
                const int k = ColorIndex(C, nv);
                if (k == 0) continue;
                color = C.ColorPalette[static_cast<std::size_t>(k)];
            }
            canvas.setPen(color);
            // An arrow with |q| = qnorm along x spans lengthFactor sample steps, e.g.
            // ScrollBarLength 2 gives 8 steps.
            const float adx = static_cast<float>(dxs * q.qx * lengthFactor / qnorm);
            const float ady = static_cast<float>(dys * q.qy * lengthFactor / qnorm);
            const ArrowShape s = ArrowGlyph(x, y, adx, ady, head);
            canvas.LineModel(x, y, s.tipx, s.tipy);
            if (A.Fillhead) {
                const float xs[4] = {s.tipx, s.p1x, s.mx, s.p2x}, ys[4] = {s.tipy, s.p1y, s.my, s.p2y};
                canvas.PolygonModel(xs, ys, 4, true);
            } else {
                canvas.LineModel(s.tipx, s.tipy, s.p1x, s.p1y);
                canvas.LineModel(s.tipx, s.tipy, s.p2x, s.p2y);
            }
        }
    }
    return list;
}

void QarrNormalize(const Problem& P, const ViewGeometry& V, ArrowSettings& A, const ColorState& C,
                   uint32_t backColor) {
    // Nothing changes while the arrow slider is being dragged.
    if (A.ArrowSliderDrag) return;
    if (A.Normalize) {
        DrawHeatFlowArrows(P, V, A, C, backColor, false, false);
        // When no sample counts, the measuring pass leaves SeenArrowQMax at −1e20, which the
        // drawing treats as QNorm 1.
        A.QNorm = A.SeenArrowQMax;
        return;
    }
    double best = 0;
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) {
            // Without Normalize, the norm is the largest |q| over code-1 cells from their
            // left-face x flow and bottom-face y flow per face length; without such cells it stays
            // 0.
            if (P.CellCode(i, j) != 1) continue;
            const double qx = P.FlowX(i - 1, j) / P.CellDY[static_cast<std::size_t>(j)];
            const double qy = P.FlowY(i, j - 1) / P.CellDX[static_cast<std::size_t>(i)];
            best = std::max(best, std::sqrt(qx * qx + qy * qy));
        }
    A.QNorm = best;
}

}  // namespace nodra
