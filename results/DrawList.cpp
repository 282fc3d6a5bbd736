/*
 * Merges draw lists and paints one on a QPainter in a fixed layer order, so texts always end up
 * over every shape. Packed colours are split into channels with RedOf, GreenOf and BlueOf, and the
 * painter's state is saved before painting and restored after it.
 */
#include "results/DrawList.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include "results/FieldColors.h"

namespace nodra {

namespace {

QColor ToColor(uint32_t c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

}  // namespace

// The other list's items go after the existing ones, so each paints later within its own layer.
void DrawList::append(const DrawList& other) {
    polygons.insert(polygons.end(), other.polygons.begin(), other.polygons.end());
    segments.insert(segments.end(), other.segments.begin(), other.segments.end());
    ellipses.insert(ellipses.end(), other.ellipses.begin(), other.ellipses.end());
    pixels.insert(pixels.end(), other.pixels.begin(), other.pixels.end());
    texts.insert(texts.end(), other.texts.begin(), other.texts.end());
}

void PaintDrawList(QPainter& p, const DrawList& list, int penWidth) {
    p.save();
    // With antialiasing off, the integer device coordinates fall on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const DrawPolygon& g : list.polygons) {
        QPolygon poly;
        // The flat list is read in x, y pairs; an odd trailing value is ignored.
        for (std::size_t k = 0; k + 1 < g.xy.size(); k += 2) poly << QPoint(g.xy[k], g.xy[k + 1]);
        p.setPen(QPen(ToColor(g.color), penWidth));
        if (g.filled)
            p.setBrush(ToColor(g.color));
        else
            p.setBrush(Qt::NoBrush);
        p.drawPolygon(poly);
    }
    // Ellipses are outlines only; without this they would be filled with the last filled polygon's
    // brush.
    p.setBrush(Qt::NoBrush);
    for (const DrawEllipse& e : list.ellipses) {
        p.setPen(QPen(ToColor(e.color), penWidth));
        p.drawEllipse(QRect(QPoint(e.x1, e.y1), QPoint(e.x2, e.y2)).normalized());
    }
    for (const DrawSegment& s : list.segments) {
        QPen pen(ToColor(s.color), s.width > 0 ? s.width : penWidth);
        if (s.dotted) pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawLine(s.x1, s.y1, s.x2, s.y2);
    }
    for (const DrawPixel& px : list.pixels) {
        p.setPen(QPen(ToColor(px.color), 1));
        p.drawPoint(px.X, px.Y);
    }
    // The metrics are taken for the painter's device, so text boxes fit a printer's resolution as
    // well as a window's.
    const QFontMetrics fm(p.font(), p.device());
    for (const DrawText& t : list.texts) {
        const QString text = QString::fromStdString(t.text);
        if (t.opaque)
            p.fillRect(QRect(t.left, t.top, fm.horizontalAdvance(text), fm.height()), ToColor(t.background));
        p.setPen(ToColor(t.color));
        // drawText places the baseline, so the top of the box is moved down by the ascent.
        p.drawText(t.left, t.top + fm.ascent(), text);
    }
    p.restore();
}

}  // namespace nodra
