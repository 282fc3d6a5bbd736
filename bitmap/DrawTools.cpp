/*
 * These are pixel-exact drawing primitives for the bitmap editor. Strokes and stamps either set
 * single pixels through a clipped writer that forces full alpha, or paint with a QPainter whose
 * anti-aliasing is switched off, so each pixel gets exactly the chosen colour. LinePoints supplies
 * the pixel path for one-pixel pens, polylines and brush strokes. Shapes map a drag between two
 * points onto a rectangle of the dragged size, and brush modes map onto Qt fill patterns. Text
 * uses a font that also asks for no anti-aliasing.
 */
#include "bitmap/DrawTools.h"

#include <algorithm>
#include <cstdlib>

namespace nodra {

// Each painter that writes to the picture calls this first, so edges get no blended, in-between
// colours.
void MakeExact(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// This is an integer line walk covering all eight directions, with err tracking both axes. The end
// point b is never emitted, and a == b gives an empty list. Example, (0,0) to (3,1): the points
// are (0,0), (1,0) and (2,1).
std::vector<QPoint> LinePoints(QPoint a, QPoint b) {
    std::vector<QPoint> out;
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    while (x != b.x() || y != b.y()) {
        out.emplace_back(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return out;
}

// Mode 1 means no fill, so only the outline is drawn. Negative modes and modes past 7 fall back to
// solid.
Qt::BrushStyle BrushStyleOfMode(int mode) {
    switch (mode) {
        case 0: return Qt::SolidPattern;
        case 1: return Qt::NoBrush;
        case 2: return Qt::HorPattern;
        case 3: return Qt::VerPattern;
        case 4: return Qt::FDiagPattern;
        case 5: return Qt::BDiagPattern;
        case 6: return Qt::CrossPattern;
        case 7: return Qt::DiagCrossPattern;
        default: return Qt::SolidPattern;
    }
}

// Points off the picture are dropped, so strokes may run past the edges. The alpha byte is forced
// to opaque.
static void SetPixel(QImage& image, int x, int y, QRgb color) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = color | 0xFF000000u;
}

// Square or circle covering [x0, x0 + size) × [y0, y0 + size).
static void FillBlock(QImage& image, int x0, int y0, int size, bool circle, QRgb color) {
    if (size <= 0) return;
    QPainter p(&image);
    MakeExact(p);
    // Circles of two pixels or less are filled as squares.
    if (!circle || size <= 2) {
        p.fillRect(QRect(x0, y0, size, size), QColor::fromRgb(color));
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(color));
    p.drawEllipse(QRect(x0, y0, size, size));
}

// The block is 2·(value / 2) wide, so an odd size loses one pixel and a value of 1 or 0 erases
// nothing. Mode 1 gives a circle; any other mode gives a square.
void EraserStamp(QImage& image, QPoint c, int mode, int value, QRgb back) {
    const int half = value / 2;
    FillBlock(image, c.x() - half, c.y() - half, 2 * half, mode == 1, back);
}

// half + rest equals value (1 when value is 0), and LinePoints stops short of its end point, so
// each stroke is value pixels long. Example: value 5 at x = 10 gives half 2 and rest 3, so the
// block covers columns 8 … 12 and the horizontal stroke runs 8 … 13 minus the end, also 8 … 12.
void BrushStamp(QImage& image, QPoint c, int mode, int value, QRgb color) {
    const int half = value / 2;
    const int rest = value == 0 ? 1 : value - half;
    const int x = c.x(), y = c.y();
    auto stroke = [&](QPoint a, QPoint b) {
        for (const QPoint& q : LinePoints(a, b)) SetPixel(image, q.x(), q.y(), color);
    };
    switch (mode) {
        case 0:
        case 1: FillBlock(image, x - half, y - half, half + rest, mode == 1, color); break;
        case 2: stroke({x, y - half}, {x, y + rest}); break;
        case 3: stroke({x - half, y}, {x + rest, y}); break;
        // Each diagonal is drawn twice, the copy one column to the left, so the stroke is two
        // pixels wide with no corner-only gaps.
        case 4:
            stroke({x - half, y - half}, {x + rest, y + rest});
            stroke({x - half - 1, y - half}, {x + rest - 1, y + rest});
            break;
        case 5:
            stroke({x + rest, y - half}, {x - half, y + rest});
            stroke({x + rest - 1, y - half}, {x - half - 1, y + rest});
            break;
        // Modes outside 0 … 5 stamp nothing.
        default: break;
    }
}

// There are nine 7 × 7 masks, rows top to bottom, with 'X' marking a pixel to set. Out-of-range
// pattern numbers clamp to the nearest mask.
const std::array<const char*, 7>& SprayPattern(int pattern) {
    static const std::array<std::array<const char*, 7>, 9> patterns = {{
        {"oooXooo", "oXoooXo", "oooXooo", "XoXoXoX", "oooXooo", "oXoooXo", "oooXooo"},
        {"ooooooo", "ooooooo", "ooXoXoo", "ooooooo", "ooXoooo", "ooooooo", "ooooooo"},
        {"XoXoXoX", "oXooooo", "XoXoXoo", "ooooooo", "XoXoooo", "ooooooo", "Xoooooo"},
        {"XXXXXXX", "ooooooo", "XXXXXXX", "ooooooo", "XXXXXXX", "ooooooo", "XXXXXXX"},
        {"XoXoXoX", "XoXoXoX", "XoXoXoX", "XoXoXoX", "XoXoXoX", "XoXoXoX", "XoXoXoX"},
        {"XoXoXoX", "ooooooo", "XoXoXoX", "ooooooo", "XoXoXoX", "ooooooo", "XoXoXoX"},
        {"XooXooX", "XooXooX", "XooXooX", "XooXooX", "XooXooX", "XooXooX", "XooXooX"},
        {"XXXXXXX", "ooooooo", "ooooooo", "XXXXXXX", "ooooooo", "ooooooo", "XXXXXXX"},
        {"XooXooX", "ooooooo", "ooooooo", "XooXooX", "ooooooo", "ooooooo", "XooXooX"},
    }};
    return patterns[static_cast<size_t>(std::clamp(pattern, 0, 8))];
}

// The mask is centred on c: column i and row j land at offset (i − 3, j − 3).
void Spray(QImage& image, QPoint c, int pattern, QRgb color) {
    const auto& rows = SprayPattern(pattern);
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i)
            if (rows[static_cast<size_t>(j)][i] == 'X') SetPixel(image, c.x() + i - 3, c.y() + j - 3, color);
}

// Widths below 1 are raised to 1. Round caps and joins let the consecutive segments of a polyline
// meet without notches.
static QPen ExactPen(int width, QRgb color) {
    QPen pen(QColor::fromRgb(color));
    pen.setWidth(std::max(width, 1));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A width of 1 or less bypasses the painter and adds b itself, since LinePoints leaves the end
// point out.
void DrawPenLine(QImage& image, QPoint a, QPoint b, int width, QRgb color) {
    if (width <= 1) {
        for (const QPoint& q : LinePoints(a, b)) SetPixel(image, q.x(), q.y(), color);
        SetPixel(image, b.x(), b.y(), color);
        return;
    }
    QPainter p(&image);
    MakeExact(p);
    p.setPen(ExactPen(width, color));
    p.drawLine(a, b);
}

void DrawPolyline(QImage& image, const std::vector<QPoint>& points, bool close, int width, QRgb color) {
    if (points.size() < 2) return;
    for (size_t i = 1; i < points.size(); ++i) DrawPenLine(image, points[i - 1], points[i], width, color);
    // Closing needs at least three points; with only two it would retrace the single segment.
    if (close && points.size() > 2) DrawPenLine(image, points.back(), points.front(), width, color);
}

// Width and height are the plain differences, not plus one: a drag from (2, 2) to (5, 4) gives 3 ×
// 2.
QRect ShapeRect(QPoint a, QPoint b) {
    return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
}

// This is a third of the shorter side, and DrawShapeOutline halves it to get the corner radius.
int RoundCornerSize(QPoint a, QPoint b) {
    return std::min(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())) / 3;
}

void DrawShapeOutline(QPainter& painter, int tool, QPoint a, QPoint b) {
    // A shape dragged over dx × dy pixels covers exactly dx × dy pixels, as the status bar
    // reads and as a script's figure does: the far corner's row and column stay outside.
    // QRect(x, y, w, h) with a pen outlines x … x + w, hence one less.
    const QRect r = ShapeRect(a, b);
    if (r.isEmpty()) return;
    if (r.width() == 1 || r.height() == 1) {
        // The painter outlines a rectangle of no width with nothing: the one row or column.
        painter.drawLine(r.topLeft(), r.bottomRight());
        return;
    }
    const QRect outline(r.topLeft(), QSize(r.width() - 1, r.height() - 1));
    switch (tool) {
        case kToolRectangle: painter.drawRect(outline); break;
        case kToolRoundRect: {
            const qreal radius = RoundCornerSize(a, b) / 2.0;
            painter.drawRoundedRect(outline, radius, radius, Qt::AbsoluteSize);
            break;
        }
        case kToolEllipse: painter.drawEllipse(outline); break;
        // Any other tool draws nothing.
        default: break;
    }
}

// Miter joins keep rectangle corners square. The transparent background leaves the gaps of a
// hatched brush untouched, and brush mode 1 draws the outline only.
void DrawShape(QImage& image, int tool, QPoint a, QPoint b, int penWidth, int brushMode, QRgb penColor,
               QRgb brushColor) {
    QPainter p(&image);
    MakeExact(p);
    QPen pen(QColor::fromRgb(penColor));
    pen.setWidth(std::max(penWidth, 1));
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setBrush(QBrush(QColor::fromRgb(brushColor), BrushStyleOfMode(brushMode)));
    DrawShapeOutline(p, tool, a, b);
}

// This asks the font engine for hard glyph edges, matching what MakeExact does for shapes.
QFont ExactFont(QFont font) {
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    return font;
}

// flags are the Qt text flags passed to drawText, such as alignment within rect. Only the glyph
// pixels are painted, with no background.
void DrawTextOnImage(QImage& image, QRect rect, const QString& text, const QFont& font, QRgb color, int flags) {
    QPainter p(&image);
    MakeExact(p);
    p.setFont(ExactFont(font));
    p.setPen(QColor::fromRgb(color));
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(rect, flags, text);
}

}  // namespace nodra
