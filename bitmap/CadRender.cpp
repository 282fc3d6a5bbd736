#include "bitmap/CadRender.h"

#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "bitmap/BitmapColor.h"
#include "bitmap/DrawTools.h"

namespace nodra {

int ClampExportSide(int side) { return std::clamp(side, kCadExportMin, kCadExportMax); }

QSize CadExportSize(double aspect, int longSide) {
    const int L = ClampExportSide(longSide);
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    auto other = [](double v) {
        const double r = std::nearbyint(v);  // halves to the even neighbour
        return static_cast<int>(std::clamp(r, 1.0, static_cast<double>(kCadExportMax)));
    };
    if (aspect > 1) return QSize(L, other(L / aspect));
    return QSize(other(aspect * L), L);
}

QTransform CadStretchTransform(const QRectF& view, QSize size) {
    const double w = view.width() > 0 ? view.width() : 1, h = view.height() > 0 ? view.height() : 1;
    const double sx = std::max(size.width() - 1, 0) / w, sy = std::max(size.height() - 1, 0) / h;
    // x' = (x − left)·sx, y' = (bottom − y)·sy, with bottom the view's largest y.
    return QTransform(sx, 0, 0, -sy, -view.left() * sx, (view.top() + view.height()) * sy);
}

QTransform CadFitTransform(const QRectF& view, const QRectF& target) {
    const double w = view.width() > 0 ? view.width() : 1, h = view.height() > 0 ? view.height() : 1;
    const double s = std::min(target.width() / w, target.height() / h);
    const double ox = target.left() + (target.width() - w * s) / 2 - view.left() * s;
    const double oy = target.top() + (target.height() - h * s) / 2 + (view.top() + h) * s;
    return QTransform(s, 0, 0, -s, ox, oy);
}

namespace {

// The colours an SVG gives its shapes, in every form the renderer draws: #rgb and #rrggbb,
// rgb(r, g, b) in numbers or percentages, and the colour keywords, whether in an attribute
// (fill="gold"), in a style (style="fill:silver") or in a style sheet. The rendered pixels are
// snapped to them so that anti-aliased edges make no new colours and no colour of a shape is
// lost to black or white.
std::vector<QRgb> SvgPalette(const QByteArray& svg) {
    std::vector<QRgb> pal{kBlackRgb, kWhiteRgb};
    const QString text = QString::fromUtf8(svg);
    const auto add = [&pal](const QColor& c) {
        if (c.isValid() && pal.size() < 256) pal.push_back(c.rgb() | 0xFF000000u);
    };
    static const QRegularExpression hex(QStringLiteral("#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})\\b"));
    for (auto it = hex.globalMatch(text); it.hasNext();) add(QColor(QLatin1Char('#') + it.next().captured(1)));
    // rgb(200,110,70), rgb( 20%, 50% ,100% ): each part an integer or a percentage of 255.
    static const QRegularExpression rgb(QStringLiteral(
        "rgb\\(\\s*([0-9.]+)(%?)\\s*,\\s*([0-9.]+)(%?)\\s*,\\s*([0-9.]+)(%?)\\s*\\)"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (auto it = rgb.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        int part[3];
        for (int k = 0; k < 3; ++k) {
            const double v = m.captured(1 + 2 * k).toDouble();
            const double scaled = m.captured(2 + 2 * k).isEmpty() ? v : v * 255.0 / 100.0;
            part[k] = static_cast<int>(std::lround(std::clamp(scaled, 0.0, 255.0)));
        }
        add(QColor(part[0], part[1], part[2]));
    }
    // A keyword as the value of a colour property: after "=" and a quote, or after ":".
    static const QRegularExpression named(QStringLiteral(
        "(?:fill|stroke|stop-color|flood-color|lighting-color|solid-color|color)\\s*(?:=\\s*[\"']|:)\\s*([A-Za-z]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto it = named.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1).toLower();
        if (QColor::isValidColorName(name)) add(QColor::fromString(name));
    }
    std::sort(pal.begin(), pal.end());
    pal.erase(std::unique(pal.begin(), pal.end()), pal.end());
    return pal;
}

QRgb Nearest(QRgb c, const std::vector<QRgb>& pal) {
    QRgb best = pal.front();
    int bestD = 1 << 30;
    for (QRgb p : pal) {
        const int dr = qRed(c) - qRed(p), dg = qGreen(c) - qGreen(p), db = qBlue(c) - qBlue(p);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestD) bestD = d, best = p;
    }
    return best;
}

void DrawSvg(const CadDocument& doc, const CadEntity& e, QPainter& p, const QTransform& t, bool exact) {
    QSvgRenderer svg(doc.svg);
    if (!svg.isValid()) return;
    const QRectF dev = t.mapRect(e.box);
    if (!exact) {
        svg.render(&p, dev);
        return;
    }
    // Rendered apart, only over the part of the device it covers, then snapped.
    const QRect deviceRect = p.device() ? QRect(0, 0, p.device()->width(), p.device()->height()) : QRect();
    const QRect part = dev.toAlignedRect().intersected(deviceRect);
    if (part.isEmpty()) return;
    QImage tmp(part.size(), QImage::Format_ARGB32);
    tmp.fill(Qt::transparent);
    {
        QPainter tp(&tmp);
        svg.render(&tp, dev.translated(-part.topLeft()));
    }
    const std::vector<QRgb> pal = SvgPalette(doc.svg);
    // Runs of one colour are the rule: the last answer is kept.
    QRgb lastIn = 0, lastOut = 0;
    for (int y = 0; y < tmp.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(tmp.scanLine(y));
        for (int x = 0; x < tmp.width(); ++x) {
            const QRgb c = row[x];
            if (c != lastIn) lastIn = c, lastOut = qAlpha(c) >= 128 ? Nearest(c | 0xFF000000u, pal) : 0u;
            row[x] = lastOut;
        }
    }
    p.drawImage(part.topLeft(), tmp);
}

}  // namespace

void RenderCad(const CadDocument& doc, QPainter& p, const QTransform& t, const CadRenderOptions& o) {
    // A view of a drawing whose extents overflow double precision has no usable transform.
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        if (!std::isfinite(v)) return;
    p.save();
    if (o.exact)
        MakeExact(p);
    else
        p.setRenderHint(QPainter::Antialiasing, true);
    const double scale = std::sqrt(std::abs(t.determinant()));
    for (const CadEntity& e : doc.entities) {
        if (!doc.isDrawn(e)) continue;
        const QColor color = o.black ? QColor(Qt::black) : QColor(RgbFromColorValue(doc.colorOf(e)));
        QPen pen(color);
        pen.setCosmetic(true);
        const double weightPx = e.weightMm * scale;
        pen.setWidthF(o.lineWeight && e.weightMm > 0 && std::isfinite(weightPx) ? std::clamp(weightPx, 1.0, 200.0) : 0);
        // Square caps and mitred joins: a line's end pixel and the outer corner pixel of a
        // thick outline are drawn, so a rectangle of lines or a closed polyline keeps its
        // corners and a fill inside it stays inside. Dashes keep their drawn lengths.
        pen.setCapStyle(e.dashes.empty() ? Qt::SquareCap : Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        if (!e.dashes.empty()) {
            QList<qreal> pattern;
            const double w = std::max(pen.widthF(), 1.0);
            for (double d : e.dashes) {
                const double len = d * scale / w;
                pattern.append(std::isfinite(len) ? std::clamp(len, 1.0, 1000.0) : 1.0);
            }
            pen.setDashPattern(pattern);
        }
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        auto mapped = [&](const std::vector<QPointF>& pts) {
            QPolygonF poly;
            poly.reserve(static_cast<qsizetype>(pts.size()));
            for (const QPointF& q : pts) poly.append(t.map(q));
            return poly;
        };
        switch (e.kind) {
        case CadKind::Line:
        case CadKind::Polyline:
            if (e.points.size() >= 2) {
                if (e.closed)
                    p.drawPolygon(mapped(e.points));
                else
                    p.drawPolyline(mapped(e.points));
            }
            break;
        case CadKind::Fill:
            // Filled and outlined in one colour, so the outline's last pixels belong to it too.
            p.setBrush(color);
            if (e.points.size() >= 3) p.drawPolygon(mapped(e.points));
            break;
        case CadKind::Circle:
        case CadKind::Arc:
        case CadKind::Ellipse: {
            // Arcs are drawn split into short chords, as the export draws them.
            const double pixelsRound = 2 * std::numbers::pi * std::max(e.radiusX, e.radiusY) * scale;
            const double step = std::isfinite(pixelsRound) ? std::clamp(360.0 / std::max(pixelsRound / 4, 1.0), 0.5, 10.0) : 0.5;
            QPolygonF poly = mapped(CurvePoints(e, step));
            if (poly.size() >= 2) p.drawPolyline(poly);
            break;
        }
        case CadKind::Point:
            if (!e.points.empty()) p.drawPoint(t.map(e.points[0]));
            break;
        case CadKind::Text: {
            if (e.points.empty() || e.text.empty()) break;
            const double px = e.height * scale;
            if (!(px >= 1) || px > 4000) break;
            QFont f = o.exact ? ExactFont(QFont()) : QFont();
            f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
            p.setFont(f);
            p.save();
            p.translate(t.map(e.points[0]));
            p.rotate(-e.rotationDeg);
            p.drawText(QPointF(0, 0), QString::fromStdString(e.text));
            p.restore();
            break;
        }
        case CadKind::Svg:
            DrawSvg(doc, e, p, t, o.exact);
            break;
        }
    }
    p.restore();
}

QImage RenderCadToImage(const CadDocument& doc, const QRectF& view, QSize size, const CadRenderOptions& options) {
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(kWhiteRgb);
    QPainter p(&img);
    RenderCad(doc, p, CadStretchTransform(view, img.size()), options);
    p.end();
    return img;
}

}  // namespace nodra
