/*
 * Turns model drawing into device primitives: a PostCanvas holds the view, a text measure and the
 * DrawList it fills, with a current pen, font colour, text background and pen position. Model
 * coordinates go through ModelToPixel before they are stored, so every entry of the list is in
 * pixels. MeshLineX/Y and RectOutline translate mesh-line indices into positions through the
 * MeshCellIndex tables.
 */
#include "results/PostCanvas.h"

#include <cmath>

#include "core/Problem.h"

namespace nodra {

namespace {

int IndexAt(const std::vector<int32_t>& v, int k) {
    // An index outside the table reads as 0 rather than failing.
    return k >= 0 && k < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(k)] : 0;
}

}  // namespace

float MeshLineX(const Problem& P, int i) {
    const int c = IndexAt(P.MeshCellIndexX, i);
    // A mesh line lies on the right edge of its cell; a line whose cell index is 0, or out of
    // range, is put at 0.
    if (c < 1 || c > P.NumCellsX) return 0;
    const auto s = static_cast<std::size_t>(c);
    return static_cast<float>(P.CellXc[s] + P.CellDX[s] / 2);
}

float MeshLineY(const Problem& P, int j) {
    const int c = IndexAt(P.MeshCellIndexY, j);
    if (c < 1 || c > P.NumCellsY) return 0;
    const auto s = static_cast<std::size_t>(c);
    return static_cast<float>(P.CellYc[s] + P.CellDY[s] / 2);
}

void PostCanvas::MoveToModel(float x, float y) { pos_ = ModelToPixel(V_, x, y); }

void PostCanvas::LineToModel(float x, float y) {
    const DevicePoint to = ModelToPixel(V_, x, y);
    out_.segments.push_back({pos_.X, pos_.Y, to.X, to.Y, pen_, dotted_, 0});
    // The end becomes the current position, so successive LineToModel calls draw a connected path.
    pos_ = to;
}

void PostCanvas::LineDevice(int x1, int y1, int x2, int y2) {
    out_.segments.push_back({x1, y1, x2, y2, pen_, dotted_, 0});
}

void PostCanvas::SetPixelModel(uint32_t color, float x, float y) {
    const DevicePoint d = ModelToPixel(V_, x, y);
    out_.pixels.push_back({d.X, d.Y, color});
}

void PostCanvas::PolygonModel(const float* xs, const float* ys, int n, bool filled) {
    DrawPolygon g;
    g.color = pen_;
    g.filled = filled;
    for (int k = 0; k < n; ++k) {
        const DevicePoint d = ModelToPixel(V_, xs[k], ys[k]);
        g.xy.push_back(d.X);
        g.xy.push_back(d.Y);
    }
    out_.polygons.push_back(std::move(g));
}

void PostCanvas::EllipseModel(float x1, float y1, float x2, float y2) {
    const DevicePoint a = ModelToPixel(V_, x1, y1), b = ModelToPixel(V_, x2, y2);
    EllipseDevice(a.X, a.Y, b.X, b.Y);
}

void PostCanvas::EllipseDevice(int x1, int y1, int x2, int y2) { out_.ellipses.push_back({x1, y1, x2, y2, pen_}); }

void PostCanvas::TextAtDevice(const std::string& text, int left, int top) {
    out_.texts.push_back({text, left, top, font_, opaque_, background_});
}

void PostCanvas::TextCentred(const std::string& text, float x, float y) {
    const DevicePoint d = ModelToPixel(V_, x, y);
    TextAtDevice(text, d.X - textWidth(text) / 2, d.Y - textHeight() / 2);
}

void PostCanvas::TextLeft(const std::string& text, float x, float y) {
    const DevicePoint d = ModelToPixel(V_, x, y);
    TextAtDevice(text, d.X, d.Y - textHeight() / 2);
}

TextPlace BesidePlace(int X, int Y, int Xd, int Yd, int w, int h, bool printing) {
    // Text next to a point moves toward the offset point: with X = 100, Xd = 110 and w = 40, dx =
    // −25 and left = 100 + 25 − 20 = 105, five pixels right of the point. An equal coordinate
    // centres the text on that axis; printing adds 10 pixels vertically.
    int dx = X == Xd ? 0 : w / 2 + 5;
    if (X < Xd) dx = -dx;
    int dy = Y == Yd ? 0 : (printing ? h / 2 + 10 : h / 2);
    if (Y < Yd) dy = -dy;
    return {X - dx - w / 2, Y - dy - h / 2};
}

void PostCanvas::TextBeside(const std::string& text, float x, float y, float xd, float yd) {
    const DevicePoint a = ModelToPixel(V_, x, y), d = ModelToPixel(V_, xd, yd);
    const TextPlace t = BesidePlace(a.X, a.Y, d.X, d.Y, textWidth(text), textHeight(), printing());
    TextAtDevice(text, t.left, t.top);
}

void PostCanvas::RectOutline(const Problem& P, int i1, int j1, int i2, int j2) {
    // Mesh line i1 ends at the right edge of its cell, so the rectangle starts at the next cell
    // (+1) and ends at the cell of line i2; an empty or out-of-grid block draws nothing.
    const int ca = IndexAt(P.MeshCellIndexX, i1) + 1, cb = IndexAt(P.MeshCellIndexX, i2);
    const int ra = IndexAt(P.MeshCellIndexY, j1) + 1, rb = IndexAt(P.MeshCellIndexY, j2);
    if (ca < 1 || cb > P.NumCellsX || ra < 1 || rb > P.NumCellsY || cb < ca || rb < ra) return;
    const auto sa = static_cast<std::size_t>(ca), sb = static_cast<std::size_t>(cb);
    const auto ta = static_cast<std::size_t>(ra), tb = static_cast<std::size_t>(rb);
    const float x1 = static_cast<float>(P.CellXc[sa] - P.CellDX[sa] / 2);
    const float x2 = static_cast<float>(P.CellXc[sb] + P.CellDX[sb] / 2);
    const float y1 = static_cast<float>(P.CellYc[ta] - P.CellDY[ta] / 2);
    const float y2 = static_cast<float>(P.CellYc[tb] + P.CellDY[tb] / 2);
    if (!printing()) {
        // A rectangle far smaller than the view shows as its bottom and left edge only.
        const ViewPoint c[4] = {ModelToView(V_, x1, y1), ModelToView(V_, x2, y1), ModelToView(V_, x2, y2),
                                ModelToView(V_, x1, y2)};
        bool inside = false;
        for (const ViewPoint& p : c)
            if (p.x >= V_.xmin && p.x <= V_.xmax && p.y >= V_.ymin && p.y <= V_.ymax) inside = true;
        // The test needs a corner inside the view and a diagonal under 0.01 view units in both
        // directions.
        if (inside && std::fabs(c[2].x - c[0].x) < 0.01 && std::fabs(c[2].y - c[0].y) < 0.01) {
            LineModel(x1, y1, x2, y1);
            LineModel(x1, y1, x1, y2);
            return;
        }
    }
    // Each edge from both ends, so that both end pixels are set.
    const float xs[5] = {x1, x2, x2, x1, x1}, ys[5] = {y1, y1, y2, y2, y1};
    for (int e = 0; e < 4; ++e) {
        LineModel(xs[e], ys[e], xs[e + 1], ys[e + 1]);
        LineModel(xs[e + 1], ys[e + 1], xs[e], ys[e]);
    }
}

}  // namespace nodra
