/*
 * Paints the T, |q| or material field of the post-processor view in one of two ways that share one
 * per-drawing preparation. FieldRenderer::prepare marks in flags_ which cells the mode admits and
 * which are holes, and caches every cell's edge coordinates. DrawFieldByPixel then maps each
 * device pixel of the visible model to its cell and evaluates the field there into a 32-bit image,
 * while DrawFieldByCell fills each admitted cell as one polygon through a QPainter. Both draw
 * methods call prepare themselves, reset and then store the range of values they saw in
 * ColorState, and stop early when the abort callback returns true.
 */
#include "results/FieldRender.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "core/CellModel.h"
#include "core/LangMenuText.h"
#include "core/PointQuery.h"
#include "core/Problem.h"

namespace nodra {

namespace {

// Flag bits in flags_, one byte per cell at CellCode's flat index; a cell can carry both bits, and
// both draw methods skip any cell without kPainted.
constexpr uint8_t kPainted = 1;  // the painting rule admits the cell
// Set on top of kPainted by prepare; the material mode never looks at it, since both draw methods
// test it only after handling Mat.
constexpr uint8_t kHole = 2;     // a hole of the current mode: left unpainted

QRgb ToQRgb(uint32_t c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

// Inclusive test against the view window, used to keep a cell polygon when any one of its four
// corners falls inside.
bool InViewWindow(const ViewGeometry& V, const ViewPoint& p) {
    return p.x >= V.xmin && p.x <= V.xmax && p.y >= V.ymin && p.y <= V.ymax;
}

// The bounding box of the model corners in view coordinates, cut to the view window.
bool VisibleViewBox(const Problem& P, const ViewGeometry& V, double& l, double& b, double& r, double& t) {
    const float W = static_cast<float>(P.ModelWidth), H = static_cast<float>(P.ModelHeight);
    // All four corners are mapped so the box holds whatever orientation the view mapping gives the
    // model.
    const ViewPoint c[4] = {ModelToView(V, 0, 0), ModelToView(V, W, H), ModelToView(V, 0, H), ModelToView(V, W, 0)};
    l = r = c[0].x;
    b = t = c[0].y;
    for (const ViewPoint& p : c) {
        l = std::min<double>(l, p.x);
        r = std::max<double>(r, p.x);
        b = std::min<double>(b, p.y);
        t = std::max<double>(t, p.y);
    }
    l = std::max(l, V.xmin);
    r = std::min(r, V.xmax);
    b = std::max(b, V.ymin);
    t = std::min(t, V.ymax);
    // False when the clipped box is empty, that is, when the model lies wholly outside the window.
    return l <= r && b <= t;
}

}  // namespace

PixelRange VisibleModelPixels(const Problem& P, const ViewGeometry& V) {
    PixelRange range;
    double l, b, r, t;
    // Without cells, or with no part of the model in the window, the default range (x1 = -1 < x0)
    // is returned and counts as empty.
    if (P.NumCellsX < 1 || P.NumCellsY < 1 || !VisibleViewBox(P, V, l, b, r, t)) return range;
    range.x0 = static_cast<int>(std::nearbyint(ViewToPixelX(V, l))) + 1;
    range.x1 = static_cast<int>(std::nearbyint(ViewToPixelX(V, r))) - 1;
    // Device y grows downward, so the view top t gives the first row y0 and the bottom b the last;
    // the +1 and −1 on each side drop the border pixels.
    range.y0 = V.height - static_cast<int>(std::nearbyint(ViewToPixelY(V, t))) + 1;
    range.y1 = V.height - static_cast<int>(std::nearbyint(ViewToPixelY(V, b))) - 1;
    return range;
}

std::string FieldCountText(const FieldDrawResult& r) {
    // columns and rows hold x1 − x0 and y1 − y0, so the pixel area is columns + 1 by rows + 1; a
    // cell drawing shows only its polygon count.
    if (!r.byPixel) return std::to_string(r.painted) + " " + LangMenuText(564);
    return std::to_string(r.painted) + " " + LangMenuText(704) + " (" + std::to_string(r.columns + 1) + "x" +
           std::to_string(r.rows + 1) + ")";
}

bool PixelDrawIsFaster(const Problem& P, const ViewGeometry& V, bool directBuffer) {
    // A direct image buffer always takes the pixel method, and so does an empty visible range.
    if (directBuffer) return true;
    const PixelRange r = VisibleModelPixels(P, V);
    if (r.empty()) return true;
    const double pixels = static_cast<double>(r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
    // The pixel corners of the range are mapped back to the model, and the cells found at the low
    // and high corners bound the visible cell block.
    const ViewPoint c[4] = {ScreenToModel(V, r.x0, r.y0), ScreenToModel(V, r.x1, r.y0), ScreenToModel(V, r.x0, r.y1),
                            ScreenToModel(V, r.x1, r.y1)};
    float xlo = c[0].x, xhi = c[0].x, ylo = c[0].y, yhi = c[0].y;
    for (const ViewPoint& p : c) {
        xlo = std::min(xlo, p.x);
        xhi = std::max(xhi, p.x);
        ylo = std::min(ylo, p.y);
        yhi = std::max(yhi, p.y);
    }
    int i1 = 1, j1 = 1, i2 = 1, j2 = 1;
    FindCell(P, i1, j1, xlo, ylo);
    FindCell(P, i2, j2, xhi, yhi);
    // The product counts the intervals between the two corner cells; a block one row or column
    // thick gives 0, which becomes 10. Example: 200 × 100 = 20000 pixels against 100 × 100 cells
    // gives 15000, not more, so cells are drawn; 150 × 150 cells (33750) would make pixels faster.
    double cells = static_cast<double>(i2 - i1) * (j2 - j1);
    if (cells < 1) cells = 10;
    return cells * 1.5 > pixels;
}

void FieldRenderer::prepare(const Problem& P, FieldMode mode, bool showInCavities) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    // One zeroed byte per entry of CellCode, so flags from an earlier drawing never carry over;
    // every cell the painting rule admits then gets kPainted.
    flags_.assign(P.CellCode.size(), 0);
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j)
            if (CellPainted(P, i, j, mode, showInCavities))
                flags_[static_cast<std::size_t>(P.CellCode.index(i, j))] = kPainted;
    // Holes: air holes (unless shown as cavities in T), radiation holes with their matrices
    // in Q. Marked block by block, so the cost is the size of the areas, not cells × areas.
    if (mode == FieldMode::T || mode == FieldMode::Q) {
        // Holes come from the modification areas; an area whose type AreaType does not find is
        // skipped.
        for (int m = 1; m <= P.NumModAreas; ++m) {
            const ModAreaRec& a = P.ModAreas[static_cast<std::size_t>(m)];
            const ModTypeRec* t = AreaType(P, a);
            if (!t) continue;
            bool hole = false;
            if (mode == FieldMode::T)
                hole = t->kind == kModAirHole && !showInCavities;
            else
                hole = t->kind == kModAirHole || (t->kind == kModRadHole && P.RadAreasAllocated);
            if (!hole) continue;
            const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
            // The area's cell block is clipped to 1..nx and 1..ny, and the bit is OR-ed in so
            // kPainted survives.
            for (int i = std::max(b.ia, 1); i <= std::min(b.ib, nx); ++i)
                for (int j = std::max(b.ja, 1); j <= std::min(b.jb, ny); ++j)
                    flags_[static_cast<std::size_t>(P.CellCode.index(i, j))] |= kHole;
        }
    }
    // The edge arrays also have indices 0 and nx + 1 (ny + 1), which stay 0; the cells use 1..nx
    // and 1..ny.
    left_.assign(static_cast<std::size_t>(nx + 2), 0);
    right_.assign(static_cast<std::size_t>(nx + 2), 0);
    bottom_.assign(static_cast<std::size_t>(ny + 2), 0);
    top_.assign(static_cast<std::size_t>(ny + 2), 0);
    for (int i = 1; i <= nx; ++i) {
        // Edges are centre ± half width, e.g. centre 0.3 and width 0.2 give 0.2 and 0.4; the pixel
        // walk compares model points against these.
        left_[static_cast<std::size_t>(i)] = P.CellXc[static_cast<std::size_t>(i)] - P.CellDX[static_cast<std::size_t>(i)] / 2;
        right_[static_cast<std::size_t>(i)] = P.CellXc[static_cast<std::size_t>(i)] + P.CellDX[static_cast<std::size_t>(i)] / 2;
    }
    for (int j = 1; j <= ny; ++j) {
        bottom_[static_cast<std::size_t>(j)] = P.CellYc[static_cast<std::size_t>(j)] - P.CellDY[static_cast<std::size_t>(j)] / 2;
        top_[static_cast<std::size_t>(j)] = P.CellYc[static_cast<std::size_t>(j)] + P.CellDY[static_cast<std::size_t>(j)] / 2;
    }
}

// The range a drawing has seen starts empty; the drawing widens it value by value.
static void ResetSeenRange(ColorState& C, FieldMode mode) {
    // Mat and None leave both ranges untouched.
    if (mode == FieldMode::T) {
        C.SeenTMin = 1e20f;
        C.SeenTMax = -1e20f;
    } else if (mode == FieldMode::Q) {
        C.SeenQMin = 1e20f;
        C.SeenQMax = -1e20f;
    }
}

FieldDrawResult FieldRenderer::DrawFieldByPixel(const Problem& P, const ViewGeometry& V, ColorState& C,
                                                const FieldOptions& o, QImage& image,
                                                const std::function<bool()>& abort) {
    FieldDrawResult result;
    result.byPixel = true;
    const bool tMode = o.mode == FieldMode::T;
    // Reset before any early return, so a drawing that paints nothing leaves an empty range (1e20
    // above −1e20).
    ResetSeenRange(C, o.mode);
    if (o.mode == FieldMode::None) return result;
    PixelRange r = VisibleModelPixels(P, V);
    // The visible range is cut to the image; scan lines are read as 32-bit QRgb, so any other
    // depth draws nothing.
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, image.width() - 1);
    r.y1 = std::min(r.y1, image.height() - 1);
    if (r.empty() || image.depth() != 32) return result;
    result.columns = r.x1 - r.x0;
    result.rows = r.y1 - r.y0;

    prepare(P, o.mode, o.showInCavities);
    const int nx = P.NumCellsX, ny = P.NumCellsY;

    // Everything the loop reads, as flat arrays.
    std::array<QRgb, 255> palette{};
    // The palette is converted to QRgb once; entry 0 is never used because index 0 is skipped
    // below.
    for (int k = 1; k <= C.NumColors; ++k) palette[static_cast<std::size_t>(k)] = ToQRgb(C.ColorPalette[static_cast<std::size_t>(k)]);
    std::vector<QRgb> propColor;
    if (o.mode == FieldMode::Mat) {
        // Material mode: one QRgb per property number 0..max(props, 1), e.g. NumThermRects = 3 and
        // 10 entries in ThermProps give props = 5 and six colours; CellBoxNo values past the table
        // use BoxColors[0].
        const int props = std::min<int>(P.NumThermRects + 2, static_cast<int>(P.ThermProps.size()));
        propColor.resize(static_cast<std::size_t>(std::max(props, 1) + 1));
        for (int R = 0; R < static_cast<int>(propColor.size()); ++R)
            propColor[static_cast<std::size_t>(R)] = ToQRgb(C.BoxColors[static_cast<std::size_t>(MaterialIndexOfProperty(P, C, R))]);
    }
    // Affine pixel-to-model map: model x = ax·X + bx·Y + cx and likewise y, so each step to the
    // next X just adds ax and ay.
    const PixelToModelMap m = PixelToModel(V);
    // The model extent comes from the outer edges of the last column and top row.
    const double W = right_[static_cast<std::size_t>(nx)], H = top_[static_cast<std::size_t>(ny)];
    // Flags and the per-cell arrays are read at i·sc + j with CellCode's stride, so they must
    // share its layout; the flow arrays use their own strides.
    const std::ptrdiff_t sc = P.CellCode.stride(), sfx = P.FlowX.stride(), sfy = P.FlowY.stride();
    const uint8_t* flags = flags_.data();
    const uint16_t* boxNo = P.CellBoxNo.data();
    const double* temp = P.CellTemp.data();
    const float* flowX = P.FlowX.data();
    const float* flowY = P.FlowY.data();
    const float* lamX = P.CellLambdaX.data();
    const float* lamY = P.CellLambdaY.data();
    const double* xc = P.CellXc.data();
    const double* yc = P.CellYc.data();
    const double* cdx = P.CellDX.data();
    const double* cdy = P.CellDY.data();
    const double* lft = left_.data();
    const double* rgt = right_.data();
    const double* bot = bottom_.data();
    const double* topv = top_.data();
    const float lo = tMode ? C.TempScaleMin : C.FluxScaleMin;
    const float hi = tMode ? C.TempScaleMax : C.FluxScaleMax;
    const float span = hi - lo;
    const bool filter = !C.AllBandsShown;
    float seenLo = 1e20f, seenHi = -1e20f;
    long painted = 0, visited = 0;
    // i and j persist across pixels and rows as the start of the cell walk.
    int i = 1, j = 1;

    for (int Y = r.y0; Y <= r.y1; ++Y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(Y));
        double mx = m.ax * r.x0 + m.bx * Y + m.cx;
        double my = m.ay * r.x0 + m.by * Y + m.cy;
        for (int X = r.x0; X <= r.x1; ++X, mx += m.ax, my += m.ay) {
            // Counts visited pixels, so abort is asked every 1000; the jump to done still stores
            // the seen range and the count.
            if (abort && ++visited % 1000 == 0 && abort()) {
                result.aborted = true;
                goto done;
            }
            const float x = static_cast<float>(mx), y = static_cast<float>(my);
            // Points outside the model are skipped; the negated test also rejects NaN coordinates.
            if (!(x >= 0 && x <= W && y >= 0 && y <= H)) continue;
            // Neighbouring pixels lie in the same or a neighbouring cell: walk from the last.
            while (x > rgt[i] && i < nx) ++i;
            while (x < lft[i] && i > 1) --i;
            while (y > topv[j] && j < ny) ++j;
            while (y < bot[j] && j > 1) --j;
            // The walks stop at 1 and nx (ny), so i and j always index a real cell here.
            const std::ptrdiff_t c = i * sc + j;
            const uint8_t f = flags[c];
            if (!(f & kPainted)) continue;
            if (o.mode == FieldMode::Mat) {
                // Material pixels take their colour from the cell's property number and ignore
                // holes and bands.
                const int R = boxNo[c];
                line[X] = R < static_cast<int>(propColor.size()) ? propColor[static_cast<std::size_t>(R)]
                                                                 : ToQRgb(C.BoxColors[0]);
                ++painted;
                continue;
            }
            if (f & kHole) continue;
            // The field at the point: face flows interpolated across the cell (W/m²), the
            // temperature from the node along the local gradient, q = −λ·dT/dx.
            const double dx = cdx[i], dy = cdy[j];
            const std::ptrdiff_t fx = i * sfx + j, fy = i * sfy + j;
            // fx − sfx is the left face (i − 1, j) and fy − 1 the bottom face (i, j − 1).
            const double fl = flowX[fx - sfx], fr = flowX[fx];
            const double fb = flowY[fy - 1], ft = flowY[fy];
            // Linear between the two face flows, divided by the face length: at the left edge the
            // term is fl, at the right fr. Example: fl = 10, fr = 20, a point at the centre and dy
            // = 0.05 give qx = 15 / 0.05 = 300.
            const float qx = static_cast<float>((fl + (fr - fl) * (x - xc[i] + dx / 2) / dx) / dy);
            const float qy = static_cast<float>((fb + (ft - fb) * (y - yc[j] + dy / 2) / dy) / dx);
            float value;
            // In T, T = Tnode − (x − xc)·qx/λx − (y − yc)·qy/λy, which follows from q = −λ·dT/dx.
            if (tMode)
                value = static_cast<float>(temp[c] + (xc[i] - x) * qx / lamX[c] + (yc[j] - y) * qy / lamY[c]);
            else
                value = std::sqrt(qx * qx + qy * qy);
            // The seen range takes every evaluated value, including those in hidden bands or
            // outside the scale.
            if (value < seenLo) seenLo = value;
            if (value > seenHi) seenHi = value;
            // Normalised to the scale, 0 at its minimum and 1 at its maximum; e.g. a scale of
            // 0..20 °C and 15 °C give 0.75.
            const float v = (value - lo) / span;
            // The band test runs only when some band is hidden.
            if (filter && !LegendBandVisible(C, v)) continue;
            const int k = ColorIndex(C, v);
            // Index 0 (a NaN value) leaves the pixel as it was.
            if (k == 0) continue;
            line[X] = palette[static_cast<std::size_t>(k)];
            ++painted;
        }
    }
done:
    // Only the T and Q ranges are stored; Mat leaves both alone.
    if (tMode) {
        C.SeenTMin = seenLo;
        C.SeenTMax = seenHi;
    } else if (o.mode == FieldMode::Q) {
        C.SeenQMin = seenLo;
        C.SeenQMax = seenHi;
    }
    result.painted = painted;
    return result;
}

FieldDrawResult FieldRenderer::DrawFieldByCell(const Problem& P, const ViewGeometry& V, ColorState& C,
                                               const FieldOptions& o, QPainter& painter,
                                               const std::function<bool()>& abort) {
    FieldDrawResult result;
    result.byPixel = false;
    const bool tMode = o.mode == FieldMode::T;
    ResetSeenRange(C, o.mode);
    // Same reset-then-return as the pixel method; a model without cells has nothing to draw.
    if (o.mode == FieldMode::None || P.NumCellsX < 1 || P.NumCellsY < 1) return result;
    prepare(P, o.mode, o.showInCavities);
    const float lo = tMode ? C.TempScaleMin : C.FluxScaleMin;
    const float span = (tMode ? C.TempScaleMax : C.FluxScaleMax) - lo;
    float seenLo = 1e20f, seenHi = -1e20f;
    // Painter state is saved and restored around the brush, pen and hint changes, on abort too.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(Qt::black));
    int lastIndex = -1;
    long polygons = 0;
    // Rows from the top down, each left to right.
    for (int j = P.NumCellsY; j >= 1; --j) {
        for (int i = 1; i <= P.NumCellsX; ++i) {
            if (polygons % 1000 == 0 && abort && abort()) {
                result.aborted = true;
                goto done;
            }
            const uint8_t f = flags_[static_cast<std::size_t>(P.CellCode.index(i, j))];
            if (!(f & kPainted)) continue;
            const std::size_t si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
            const ViewPoint lb = ModelToView(V, static_cast<float>(left_[si]), static_cast<float>(bottom_[sj]));
            const ViewPoint rb = ModelToView(V, static_cast<float>(right_[si]), static_cast<float>(bottom_[sj]));
            const ViewPoint rt = ModelToView(V, static_cast<float>(right_[si]), static_cast<float>(top_[sj]));
            // The fourth corner follows from the other three, taking the cell's view image as a
            // parallelogram: lb + rt − rb.
            const ViewPoint lt{lb.x + rt.x - rb.x, lb.y + rt.y - rb.y};
            // A cell is kept when at least one corner lies in the view window.
            if (!InViewWindow(V, lb) && !InViewWindow(V, rb) && !InViewWindow(V, rt) && !InViewWindow(V, lt)) continue;
            int index;
            uint32_t color;
            if (o.mode == FieldMode::Mat) {
                index = MaterialColorIndex(P, C, i, j);
                color = C.BoxColors[static_cast<std::size_t>(index)];
            } else {
                if (f & kHole) continue;
                float value;
                if (tMode) {
                    // The cell method colours by one value per cell: the node temperature, or |q|
                    // from the mean of the two opposite face flows per face length.
                    value = static_cast<float>(P.CellTemp(i, j));
                } else {
                    const double qx = (P.FlowX(i, j) + P.FlowX(i - 1, j)) / 2 / P.CellDY[sj];
                    const double qy = (P.FlowY(i, j) + P.FlowY(i, j - 1)) / 2 / P.CellDX[si];
                    value = static_cast<float>(std::sqrt(qx * qx + qy * qy));
                }
                seenLo = std::min(seenLo, value);
                seenHi = std::max(seenHi, value);
                const float v = (value - lo) / span;
                // Unlike the pixel method, this method runs the band test on every cell.
                if (!LegendBandVisible(C, v)) continue;
                index = ColorIndex(C, v);
                if (index == 0) continue;
                color = C.ColorPalette[static_cast<std::size_t>(index)];
            }
            // Brush and pen are set only when the colour index changes; with the mesh on, the pen
            // stays black to outline the cells, else it matches the fill.
            if (index != lastIndex) {
                const QColor q(RedOf(color), GreenOf(color), BlueOf(color));
                painter.setBrush(q);
                painter.setPen(o.meshDown ? QColor(Qt::black) : q);
                lastIndex = index;
            }
            const DevicePoint d[4] = {ViewToDevice(V, lb.x, lb.y), ViewToDevice(V, rb.x, rb.y),
                                      ViewToDevice(V, rt.x, rt.y), ViewToDevice(V, lt.x, lt.y)};
            // ViewToDevice gives integer device points, which the painter fills as a
            // quadrilateral.
            const QPoint poly[4] = {{d[0].X, d[0].Y}, {d[1].X, d[1].Y}, {d[2].X, d[2].Y}, {d[3].X, d[3].Y}};
            painter.drawPolygon(poly, 4);
            ++polygons;
        }
    }
done:
    painter.restore();
    if (tMode) {
        C.SeenTMin = seenLo;
        C.SeenTMax = seenHi;
    } else if (o.mode == FieldMode::Q) {
        C.SeenQMin = seenLo;
        C.SeenQMax = seenHi;
    }
    // The count is of polygons drawn, which FieldCountText shows.
    result.painted = polygons;
    return result;
}

}  // namespace nodra
