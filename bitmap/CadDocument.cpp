/*
 * Holds a CAD drawing with its layers and layouts and answers what is drawn and where. isDrawn
 * filters entities by the current layout and by the layer's visible and frozen flags, and colorOf
 * resolves a by-layer colour. recomputeExtents unites the EntityBox boxes of the drawn entities;
 * setCurrentLayout calls it, and layer changes need an explicit call. EntityBox samples arcs and
 * ellipses through CurvePoints, and AciColor turns a DXF colour index into the packed colour.
 */
#include "bitmap/CadDocument.h"

#include <dl_codes.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nodra {

void CadDocument::setCurrentLayout(int index) {
    current_ = index >= 0 && index < static_cast<int>(layouts.size()) ? index : 0;
    // The extents depend on the current layout, so they are rebuilt on every change.
    recomputeExtents();
}

// Searches by exact name. A missing name is appended, so indices already handed out never shift.
int CadDocument::layerIndex(const std::string& name) {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    layers.push_back(CadLayer{name});
    return static_cast<int>(layers.size()) - 1;
}

bool CadDocument::isDrawn(const CadEntity& e) const {
    if (e.layout != current_) return false;
    // An entity whose layer index lies outside the table is drawn rather than hidden.
    if (e.layer < 0 || e.layer >= static_cast<int>(layers.size())) return true;
    const CadLayer& l = layers[static_cast<size_t>(e.layer)];
    return l.visible && !l.frozen;
}

QByteArray CadDocument::sourceOf(const CadEntity& e) const {
    const size_t size = static_cast<size_t>(text.size());
    // An empty or reversed range, or one that runs past the kept file text, gives an empty array.
    if (e.sourceBegin >= e.sourceEnd || e.sourceEnd > size) return {};
    return text.mid(static_cast<qsizetype>(e.sourceBegin), static_cast<qsizetype>(e.sourceEnd - e.sourceBegin));
}

int32_t CadDocument::colorOf(const CadEntity& e) const {
    if (e.color != kCadByLayer) return e.color;
    if (e.layer < 0 || e.layer >= static_cast<int>(layers.size())) return kCadBlack;
    return layers[static_cast<size_t>(e.layer)].color;
}

void CadDocument::recomputeExtents() {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const CadEntity& e : entities) {
        if (!isDrawn(e)) continue;
        const QRectF b = EntityBox(e);
        if (!std::isfinite(b.left()) || !std::isfinite(b.top()) || !std::isfinite(b.right()) ||
            !std::isfinite(b.bottom()))
            continue;
        // The first finite box seeds all four bounds. With nothing drawn, the extents are an empty
        // QRectF.
        if (!any) {
            x0 = b.left(), y0 = b.top(), x1 = b.right(), y1 = b.bottom();
            any = true;
        }
        // Not QRectF::united: it drops empty boxes, and a horizontal line is one.
        x0 = std::min(x0, b.left()), y0 = std::min(y0, b.top());
        x1 = std::max(x1, b.right()), y1 = std::max(y1, b.bottom());
    }
    extents_ = any ? QRectF(QPointF(x0, y0), QPointF(x1, y1)) : QRectF();
}

std::vector<QPointF> CurvePoints(const CadEntity& e, double stepDeg) {
    const double rx = e.radiusX;
    const double ry = e.kind == CadKind::Ellipse ? e.radiusY : e.radiusX;
    double start = e.kind == CadKind::Circle ? 0 : e.startDeg;
    double span = e.kind == CadKind::Circle ? 360 : e.spanDeg;
    if (!std::isfinite(span) || !std::isfinite(start)) return {};
    // A step that is not positive or not finite falls back to 5 degrees. A step below 0.1 is
    // raised to 0.1, which bounds the point count.
    if (!(stepDeg > 0) || !std::isfinite(stepDeg)) stepDeg = 5.0;
    span = std::clamp(span, -360.0, 360.0);
    // Example: a span of 90 with a step of 5 gives 18 segments and 19 points. A span of 0 still
    // gives one segment.
    const int n = std::max(1, static_cast<int>(std::ceil(std::abs(span) / std::max(stepDeg, 0.1))));
    const double rot = e.rotationDeg * std::numbers::pi / 180;
    std::vector<QPointF> pts;
    pts.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        // Each point is taken on the unrotated curve and then turned by the rotation about the
        // centre.
        const double a = (start + span * i / n) * std::numbers::pi / 180;
        const double x = rx * std::cos(a), y = ry * std::sin(a);
        pts.emplace_back(e.center.x() + x * std::cos(rot) - y * std::sin(rot),
                         e.center.y() + x * std::sin(rot) + y * std::cos(rot));
    }
    return pts;
}

QRectF EntityBox(const CadEntity& e) {
    auto boxOf = [](const std::vector<QPointF>& pts) {
        if (pts.empty()) return QRectF();
        double x0 = pts[0].x(), x1 = x0, y0 = pts[0].y(), y1 = y0;
        for (const QPointF& p : pts) {
            x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
        }
        return QRectF(QPointF(x0, y0), QPointF(x1, y1));
    };
    switch (e.kind) {
    case CadKind::Circle:
        return QRectF(e.center.x() - e.radiusX, e.center.y() - e.radiusX, 2 * e.radiusX, 2 * e.radiusX);
    case CadKind::Arc:
    case CadKind::Ellipse:
        // Sampling at one degree keeps the box close to the curve's extremes.
        return boxOf(CurvePoints(e, 1.0));
    case CadKind::Text: {
        if (e.points.empty()) return {};
        // An estimate: characters about 0.8 of the height wide.
        const double w = 0.8 * e.height * static_cast<double>(e.text.size());
        return QRectF(e.points[0].x(), e.points[0].y(), w, e.height);
    }
    case CadKind::Svg:
        return e.box;
    default:
        return boxOf(e.points);
    }
}

int32_t AciColor(int index) {
    // Colour 7 is "white on black, black on white": the viewer draws on white.
    if (index <= 0 || index > 255 || index == 7) return kCadBlack;
    const double* c = dxfColors[index];
    // Table entries are fractions from 0 to 1. Each is clamped, scaled to 0..255 and packed as R +
    // 256·G + 65536·B.
    auto ch = [](double v) { return static_cast<int32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return ch(c[0]) + 256 * ch(c[1]) + 65536 * ch(c[2]);
}

}  // namespace nodra
