/*
 * Draws isotherms by resampling the visible model window on a regular grid and contouring it one
 * square at a time. IsoSetup fixes the level range, step and count, and VisibleSampleWindow clips
 * the view to the model. Each used row of samples is filled by walking the cell grid and
 * rebuilding the temperature inside each cell from its node value and face flows. Every square
 * whose four corners lie in the model is contoured for each level by ContourSquare, and labels are
 * placed through a LabelPlacer.
 */
#include "results/Isotherms.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/Problem.h"
#include "results/FieldColors.h"
#include "results/PostCanvas.h"

namespace nodra {

namespace {

// Incremental cell search along the sample grid: the cell that holds (x, y), walked from the
// last one.
struct CellWalker {
    const Problem& P;
    int i = 1, j = 1;
    // Steps i and j one cell at a time until the cell's span holds the point, clamped to
    // 1..NumCellsX and 1..NumCellsY; starting from the previous cell makes a sweep along a row
    // cost about one step per crossed cell.
    void find(float x, float y) {
        const int nx = P.NumCellsX, ny = P.NumCellsY;
        while (i < nx && P.CellXc[static_cast<std::size_t>(i)] + P.CellDX[static_cast<std::size_t>(i)] / 2 < x) ++i;
        while (i > 1 && P.CellXc[static_cast<std::size_t>(i)] - P.CellDX[static_cast<std::size_t>(i)] / 2 > x) --i;
        while (j < ny && P.CellYc[static_cast<std::size_t>(j)] + P.CellDY[static_cast<std::size_t>(j)] / 2 < y) ++j;
        while (j > 1 && P.CellYc[static_cast<std::size_t>(j)] - P.CellDY[static_cast<std::size_t>(j)] / 2 > y) --j;
    }
};

struct Sample {
    float x = 0, T = 0;
    // False when the sample's cell has code 0; T is then not updated and is not read.
    bool valid = false;
};


}  // namespace

TextBox IsoLabelArea(const ViewGeometry& V, const SampleWindow& w) {
    // All four corners are mapped because the model-to-pixel mapping may flip an axis, so the box
    // is built from their minima and maxima.
    const DevicePoint c[4] = {ModelToPixel(V, w.XMin, w.YMin), ModelToPixel(V, w.XMax, w.YMin),
                              ModelToPixel(V, w.XMin, w.YMax), ModelToPixel(V, w.XMax, w.YMax)};
    int left = c[0].X, right = c[0].X, top = c[0].Y, bottom = c[0].Y;
    for (const DevicePoint& p : c) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    // The outline is drawn over the edge pixels (left, top, right, bottom): the labels keep
    // inside them.
    return {std::max(left + 1, 0), std::max(top + 1, 0), std::min(right, V.width), std::min(bottom, V.height)};
}

int IsoStride(int isoPixStep, int clientWidth, int clientHeight, bool printing) {
    int n = 4;
    if (!printing) {
        const int m = std::max({clientWidth, clientHeight, 1});
        // The pixel step is scaled to about a thousand samples across the larger side: a step of 4
        // on an 800-pixel side gives round(5) - 1 = 4.
        n = static_cast<int>(std::nearbyint(isoPixStep * 1000.0 / m)) - 1;
    }
    return std::clamp(n, 1, 500);
}

int IsoLabelDistance(int isoLabelSpacing, int isoPixStep, int clientHeight, bool printing) {
    if (!printing) return std::max(isoLabelSpacing, 1);
    // Printing uses a fixed stride of 4, so the distance is rescaled by the stride the screen
    // would use: spacing 20 at screen stride 8 becomes 40 print segments.
    const double screenStride = std::nearbyint(isoPixStep * 1000.0 / std::max(clientHeight, 1)) - 1;
    return std::clamp(static_cast<int>(std::nearbyint(isoLabelSpacing * screenStride / 4)), 1, 1000);
}

void IsoAutoRange(const Problem& P, IsoSettings& I) {
    float lo = P.TMin, hi = P.TMax;
    // An empty or unordered field range (equal bounds or NaN) falls back to 0..1 before the
    // boundary temperatures widen it.
    if (!(lo < hi)) {
        lo = 0;
        hi = 1;
    }
    for (int n = 1; n <= P.NumBCTypes && n < static_cast<int>(P.BCTypes.size()); ++n) {
        const BCTypeRec& t = P.BCTypes[static_cast<std::size_t>(n)];
        // Only fixed-temperature types widen the range: a field of 5..18 with boundary values 20
        // and -10 gives -10..20.
        if (t.isflux) continue;
        lo = std::min(lo, static_cast<float>(t.value));
        hi = std::max(hi, static_cast<float>(t.value));
    }
    I.IsoMin = lo;
    I.IsoMax = hi;
}

bool IsoSetup(Problem& P, IsoSettings& I, uint32_t backColor) {
    // Without a user-set range, the automatic range is also switched on in the settings, and the
    // step becomes a tenth of the range.
    if (!P.IsoRangeSet) I.AutomaticRange = true;
    if (I.AutomaticRange) IsoAutoRange(P, I);
    if (!P.IsoRangeSet) P.IsoStep = (I.IsoMax - I.IsoMin) / 10;
    // A step of zero or less has no levels to draw (and would divide by zero).
    if (!(P.IsoStep > 0)) return false;
    const double steps = (I.IsoMax - I.IsoMin) / P.IsoStep;
    if (!std::isfinite(steps)) return false;
    // The range -10..20 with step 3 gives a count of 10, and the drawing loop then draws levels
    // 0..10, which is eleven isotherms.
    I.IsoLevelCount = steps > kMaxIsoSteps ? kMaxIsoSteps : static_cast<int>(std::nearbyint(steps));
    I.IsoLevelCount = std::max(I.IsoLevelCount, 1);
    // An isotherm colour equal to the background would not be visible, so it becomes white on a
    // black background and black otherwise.
    if (I.IsoColor == backColor && I.BackgroundOpposite) I.IsoColor = backColor == 0 ? Rgb(255, 255, 255) : 0;
    return true;
}

float PointTempInCell(const Problem& P, int i, int j, float x, float y) {
    const auto si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
    const double Xc = P.CellXc[si], Yc = P.CellYc[sj], dx = P.CellDX[si], dy = P.CellDY[sj];
    const double Fw = P.FlowX(i - 1, j), Fe = P.FlowX(i, j), Fs = P.FlowY(i, j - 1), Fn = P.FlowY(i, j);
    // The face flows are interpolated linearly across the cell, at the point's fraction of the
    // cell's width (and of its height below).
    const float Fx = static_cast<float>(Fw + (Fe - Fw) * (x - Xc + dx / 2) / dx);
    const float Fy = static_cast<float>(Fs + (Fn - Fs) * (y - Yc + dy / 2) / dy);
    // Each flow divided by its face length (dy for x, dx for y) is a flux q, and the temperature
    // falls by q/λ per metre away from the node; at the node the correction is zero.
    return static_cast<float>(P.CellTemp(i, j) + (Xc - x) * Fx / P.CellLambdaX(i, j) / dy +
                              (Yc - y) * Fy / P.CellLambdaY(i, j) / dx);
}

bool EdgeCrossing(float level, float a, float b, float& f) {
    // Ends that differ by less than 1e-5 count as no crossing, which also keeps the division below
    // away from zero.
    if (std::fabs(a - b) < 0.00001f) return false;
    const float lo = std::min(a, b), hi = std::max(a, b);
    if (!(lo <= level && level <= hi)) return false;
    f = (level - lo) / (hi - lo);
    // f is first measured from the lower end and then flipped to run from a: level 12 with a=20
    // and b=10 gives 0.2, then 0.8.
    if (a > b) f = 1 - f;
    return true;
}

// The ends are inclusive, so a level through a corner is found on both edges that meet there and
// yields three or four points.
int ContourSquare(float level, float tl, float tr, float br, float bl, std::array<SquarePoint, 4>& points) {
    int n = 0;
    float f;
    if (EdgeCrossing(level, tl, tr, f)) points[static_cast<std::size_t>(n++)] = {f, 0};
    if (EdgeCrossing(level, bl, br, f)) points[static_cast<std::size_t>(n++)] = {f, 1};
    if (EdgeCrossing(level, tr, br, f)) points[static_cast<std::size_t>(n++)] = {1, f};
    if (n < 4 && EdgeCrossing(level, tl, bl, f)) points[static_cast<std::size_t>(n++)] = {0, f};
    return n;
}

bool VisibleSampleWindow(const Problem& P, const ViewGeometry& V, SampleWindow& w) {
    if (P.NumCellsX < 1 || P.NumCellsY < 1) return false;
    // The view's four screen corners are mapped back to the model, and their bounding box is
    // clipped to 0..ModelWidth and 0..ModelHeight.
    const ViewPoint c[4] = {ScreenToModel(V, 0, 0), ScreenToModel(V, V.width, 0), ScreenToModel(V, 0, V.height),
                            ScreenToModel(V, V.width, V.height)};
    float xl = c[0].x, xh = c[0].x, yl = c[0].y, yh = c[0].y;
    for (const ViewPoint& p : c) {
        xl = std::min(xl, p.x);
        xh = std::max(xh, p.x);
        yl = std::min(yl, p.y);
        yh = std::max(yh, p.y);
    }
    w.XMin = std::max(xl, 0.0f);
    w.XMax = std::min(xh, static_cast<float>(P.ModelWidth));
    w.YMin = std::max(yl, 0.0f);
    w.YMax = std::min(yh, static_cast<float>(P.ModelHeight));
    return w.XMin < w.XMax && w.YMin < w.YMax;
}

DrawList DrawIsotherms(Problem& P, const ViewGeometry& V, IsoSettings& I, uint32_t backColor, bool showInCavities,
                       const TextMeasure& measure, const std::vector<TextBox>& keepOut) {
    DrawList list;
    SampleWindow w;
    if (!VisibleSampleWindow(P, V, w)) return list;
    if (!IsoSetup(P, I, backColor)) return list;
    // Each of the 1023 intervals spans a fixed share of the window, so the sample grid follows the
    // zoom.
    const float dxs = (w.XMax - w.XMin) / kSampleIntervals, dys = (w.YMax - w.YMin) / kSampleIntervals;
    const int N = IsoStride(P.IsoPixStep, V.width, V.height, V.PostPrinting);
    const int L = IsoLabelDistance(P.IsoLabelSpacing, P.IsoPixStep, V.height, V.PostPrinting);
    const int every = std::max(P.IsoLabelEvery, 1);
    // For each level: the number of segments drawn so far, and whether its one label has been
    // placed, for levels 0..kMaxIsoSteps.
    std::array<int, kMaxIsoSteps + 1> counters{};
    std::array<bool, kMaxIsoSteps + 1> labelled{};
    // A label that finds its place taken tries again every quarter of L segments further on.
    const int retry = std::max(L / 4, 1);
    // A label stands inside the field it belongs to: one hanging over the field's edge is cut
    // by the outline and reads as another number.
    LabelPlacer labels(IsoLabelArea(V, w), keepOut);

    PostCanvas canvas(V, measure, list);
    canvas.setPen(I.IsoColor);
    canvas.setFontColor(I.IsoColor);
    canvas.setTextBackground(I.LabelsInBackground && !V.PostPrinting, backColor);

    // The used columns: every N-th sample, and the right edge so the last strip is sampled too.
    std::vector<int> columns;
    for (int u = 0; u < kSampleIntervals; u += N) columns.push_back(u);
    // With N = 4 the columns are 0, 4, …, 1020 and 1023, so the last strip is 3 intervals wide.
    columns.push_back(kSampleIntervals);
    std::vector<Sample> top(columns.size()), bottom(columns.size());
    CellWalker walk{P};
    walk.find(w.XMin + 2 * dxs, w.YMax - 2 * dys);
    const bool areas = P.NumModAreas > 0;
    auto sampleRow = [&](int v, std::vector<Sample>& row) {
        const float y = w.YMax - static_cast<float>(v) * dys;
        // Each row starts again at the left edge, so i is reset, while j walks on from the row
        // above as the rows move downward.
        walk.i = 1;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const float x = w.XMin + static_cast<float>(columns[k]) * dxs;
            walk.find(x, y);
            Sample& s = row[k];
            s.x = x;
            s.valid = P.CellCode(walk.i, walk.j) != 0;
            if (!s.valid) continue;
            const AreaValue a = areas ? InternalAreaValue(P, walk.i, walk.j, showInCavities) : AreaValue{};
            // Where a modification area reports a hole, its value is used as it is; otherwise the
            // temperature is rebuilt inside the cell.
            s.T = a.hole ? static_cast<float>(a.value) : PointTempInCell(P, walk.i, walk.j, x, y);
        }
    };
    auto model = [&](float u, float v) { return std::pair{w.XMin + u * dxs, w.YMax - v * dys}; };

    sampleRow(0, top);
    std::array<SquarePoint, 4> pts{};
    // Rows down to the bottom edge of the window; the last strip may be lower than N.
    for (int v = 0; v < kSampleIntervals; v += N) {
        const int v2 = std::min(v + N, kSampleIntervals);
        sampleRow(v2, bottom);
        for (std::size_t k = 0; k + 1 < columns.size(); ++k) {
            const Sample &TL = top[k], &TR = top[k + 1], &BL = bottom[k], &BR = bottom[k + 1];
            // A square with any corner outside the model is not contoured, so isotherms stop at
            // the model's edges.
            if (!(TL.valid && TR.valid && BL.valid && BR.valid)) continue;
            const float u = static_cast<float>(columns[k]), du = static_cast<float>(columns[k + 1] - columns[k]);
            const float dv = static_cast<float>(v2 - v);
            if (I.ShowPixStep && !V.PostPrinting) {
                // The left corners are marked only for the first square; every square marks its
                // right corners, so each sample is marked once.
                if (k == 0) {
                    canvas.SetPixelModel(I.IsoColor, TL.x, w.YMax - static_cast<float>(v) * dys);
                    canvas.SetPixelModel(I.IsoColor, BL.x, w.YMax - static_cast<float>(v2) * dys);
                }
                canvas.SetPixelModel(I.IsoColor, TR.x, w.YMax - static_cast<float>(v) * dys);
                canvas.SetPixelModel(I.IsoColor, BR.x, w.YMax - static_cast<float>(v2) * dys);
            }
            for (int level = 0; level <= I.IsoLevelCount; ++level) {
                const float T = static_cast<float>(I.IsoMin + level * P.IsoStep);
                const int n = ContourSquare(T, TL.T, TR.T, BR.T, BL.T, pts);
                if (n < 2) continue;
                // Sample coordinates of the points.
                float su[4], sv[4];
                for (int p = 0; p < n; ++p) {
                    su[p] = u + du * pts[static_cast<std::size_t>(p)].u;
                    sv[p] = static_cast<float>(v) + dv * pts[static_cast<std::size_t>(p)].v;
                }
                auto segment = [&](int a, int b) {
                    const auto [x1, y1] = model(su[a], sv[a]);
                    const auto [x2, y2] = model(su[b], sv[b]);
                    canvas.LineModel(x1, y1, x2, y2);
                    canvas.SetPixelModel(I.IsoColor, x2, y2);
                };
                // The first point is joined to the second, and with three or four points it is
                // also joined to the third or the fourth.
                segment(0, 1);
                if (n == 3) segment(0, 2);
                if (n == 4) segment(0, 3);
                if (I.ShowLabels && level % every == 0 && !labelled[static_cast<std::size_t>(level)]) {
                    int& c = counters[static_cast<std::size_t>(level)];
                    // Counting stops at 1000 segments; the first try comes at segment L and later
                    // ones every retry segments, so L = 20 and retry 5 try at 20, 25, 30 and so
                    // on.
                    if (c < 1000 && ++c >= L && (c - L) % retry == 0) {
                        // The label sits on the lower of the first two points' rows, midway
                        // between their columns, both rounded to whole samples.
                        const float row = std::round(std::max(sv[0], sv[1]));
                        const float col = std::round((std::round(su[0]) + std::round(su[1])) * 0.5f);
                        const auto [lx, ly] = model(col, row);
                        // Right of the point (left-aligned there), else ending at it.
                        const std::string text = FormatReal(P.IsoLabelDigits, true, T);
                        const DevicePoint d = ModelToPixel(V, lx, ly);
                        const int tw = canvas.textWidth(text), th = canvas.textHeight();
                        const int top = d.Y - th / 2;
                        // The level counts as labelled only when one of the two boxes is taken.
                        for (const int left : {d.X, d.X - tw}) {
                            if (labels.take({left, top, left + tw, top + th})) {
                                canvas.TextAtDevice(text, left, top);
                                labelled[static_cast<std::size_t>(level)] = true;
                                break;
                            }
                        }
                    }
                }
                // A level through a corner: no higher level in this square.
                if (n >= 3) break;
            }
        }
        // The bottom row becomes the next strip's top row, so each used row is sampled once.
        top.swap(bottom);
    }
    return list;
}

}  // namespace nodra
