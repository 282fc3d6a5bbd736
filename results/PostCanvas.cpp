#include "results/PostCanvas.h"

#include <QFontMetrics>

#include "core/Problem.h"
#include "results/FieldColors.h"

namespace nodra {

namespace {

QColor ToColor(uint32_t c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void PostCanvas::MoveToModel(float x, float y) {
    const DevicePoint d = ModelToPixel(V_, x, y);
    pos_ = QPoint(d.X, d.Y);
}

void PostCanvas::LineToModel(float x, float y) {
    const DevicePoint d = ModelToPixel(V_, x, y);
    const QPoint to(d.X, d.Y);
    p_.drawLine(pos_, to);
    pos_ = to;
}

void PostCanvas::MoveToView(float vx, float vy) {
    const DevicePoint d = ViewToDevice(V_, vx, vy);
    pos_ = QPoint(d.X, d.Y);
}

void PostCanvas::LineToView(float vx, float vy) {
    const DevicePoint d = ViewToDevice(V_, vx, vy);
    const QPoint to(d.X, d.Y);
    p_.drawLine(pos_, to);
    pos_ = to;
}

void PostCanvas::PlotPoint(uint32_t color, float x, float y) {
    const DevicePoint d = ModelToPixel(V_, x, y);
    if (printing()) {
        p_.drawLine(d.X, d.Y, d.X + 1, d.Y + 1);
        return;
    }
    SetPixelModel(color, x, y);
}

void PostCanvas::SetPixelModel(uint32_t color, float x, float y) {
    const DevicePoint d = ModelToPixel(V_, x, y);
    p_.save();
    p_.setPen(ToColor(color));
    p_.drawPoint(d.X, d.Y);
    p_.restore();
}

int PostCanvas::textWidth(const std::string& text) const {
    return QFontMetrics(p_.font(), p_.device()).horizontalAdvance(Q(text));
}

int PostCanvas::textHeight(const std::string& text) const {
    (void)text;
    return QFontMetrics(p_.font(), p_.device()).height();
}

void PostCanvas::TextCentred(const std::string& text, float x, float y) {
    const DevicePoint d = ModelToPixel(V_, x, y);
    const int w = textWidth(text), h = textHeight(text);
    const QFontMetrics fm(p_.font(), p_.device());
    p_.drawText(d.X - w / 2, d.Y - h / 2 + fm.ascent(), Q(text));
}

void PostCanvas::TextLeft(const std::string& text, float x, float y) {
    const DevicePoint d = ModelToPixel(V_, x, y);
    const int h = textHeight(text);
    const QFontMetrics fm(p_.font(), p_.device());
    p_.drawText(d.X, d.Y - h / 2 + fm.ascent(), Q(text));
}

TextPlace BesidePlace(int X, int Y, int Xd, int Yd, int w, int h, bool printing) {
    int dx = X == Xd ? 0 : w / 2 + 5;
    if (X < Xd) dx = -dx;
    int dy = Y == Yd ? 0 : (printing ? h / 2 + 10 : h / 2);
    if (Y < Yd) dy = -dy;
    return {X - dx - w / 2, Y - dy - h / 2};
}

void PostCanvas::TextBeside(const std::string& text, float x, float y, float xd, float yd) {
    const DevicePoint a = ModelToPixel(V_, x, y), d = ModelToPixel(V_, xd, yd);
    const int w = textWidth(text), h = textHeight(text);
    const TextPlace t = BesidePlace(a.X, a.Y, d.X, d.Y, w, h, printing());
    const QFontMetrics fm(p_.font(), p_.device());
    p_.drawText(t.left, t.top + fm.ascent(), Q(text));
}

void PostCanvas::RectOutline(const Problem& P, int i1, int j1, int i2, int j2) {
    auto at = [](const std::vector<int32_t>& v, int k) {
        return k >= 0 && k < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(k)] : 0;
    };
    const int ca = at(P.MeshCellIndexX, i1) + 1, cb = at(P.MeshCellIndexX, i2);
    const int ra = at(P.MeshCellIndexY, j1) + 1, rb = at(P.MeshCellIndexY, j2);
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
        if (inside && std::fabs(c[2].x - c[0].x) < 0.01 && std::fabs(c[2].y - c[0].y) < 0.01) {
            MoveToModel(x1, y1);
            LineToModel(x2, y1);
            MoveToModel(x1, y1);
            LineToModel(x1, y2);
            return;
        }
    }
    // Each edge from both ends, so that both end pixels are set.
    const float xs[5] = {x1, x2, x2, x1, x1}, ys[5] = {y1, y1, y2, y2, y1};
    for (int e = 0; e < 4; ++e) {
        MoveToModel(xs[e], ys[e]);
        LineToModel(xs[e + 1], ys[e + 1]);
        MoveToModel(xs[e + 1], ys[e + 1]);
        LineToModel(xs[e], ys[e]);
    }
}

}  // namespace nodra
