#pragma once
// What the standard drawing tools put on a picture: stamps, spray patterns, lines, shapes and
// text. Everything is drawn without anti-aliasing and without blending, so a drawn pixel
// holds exactly the pen or brush colour: a colour stands for a material.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <array>
#include <vector>

namespace nodra {

// Tool numbers of the standard drawer.
enum DrawTool {
    kToolZoom = 0,
    kToolSelection = 1,
    kToolDropper = 2,
    kToolEraser = 3,
    kToolPencil = 4,
    kToolLine = 5,
    kToolBrush = 6,
    kToolSpray = 7,
    kToolFill = 8,
    kToolRectangle = 9,
    kToolRoundRect = 10,
    kToolEllipse = 11,
    kToolText = 12,
};

// Render hints off: no anti-aliasing of shapes, text or scaled pictures.
void MakeExact(QPainter& painter);

// The points of the line from a to b as a line DDA steps them, b excluded (empty when a = b).
std::vector<QPoint> LinePoints(QPoint a, QPoint b);

// Brush styles by number: 0 solid, 1 clear, 2 horizontal, 3 vertical, 4 forward diagonal,
// 5 backward diagonal, 6 cross, 7 diagonal cross.
Qt::BrushStyle BrushStyleOfMode(int mode);

// Eraser stamp at c: the background colour over a square (mode 0) or circle (mode 1) of
// 2·(value div 2) pixels.
void EraserStamp(QImage& image, QPoint c, int mode, int value, QRgb back);
// Brush stamp at c: half = value div 2, rest = value − half (1 when value is 0); mode 0 a
// square and 1 a circle covering x − half … x + rest − 1; 2 a vertical, 3 a horizontal stroke,
// 4 and 5 diagonal strokes two pixels wide.
void BrushStamp(QImage& image, QPoint c, int mode, int value, QRgb color);

// The nine 7 × 7 spray patterns, rows from the top, 'X' sprayed.
const std::array<const char*, 7>& SprayPattern(int pattern);
// Sets every sprayed pixel (x + i − 3, y + j − 3) of the pattern to `color`.
void Spray(QImage& image, QPoint c, int pattern, QRgb color);

// A pencil line from a to b of pen width `width` (round ends), both ends drawn.
void DrawPenLine(QImage& image, QPoint a, QPoint b, int width, QRgb color);
// The line tool's path: through all points in order, closed back to the first when `close`
// and there are more than two points. Nothing for fewer than two points.
void DrawPolyline(QImage& image, const std::vector<QPoint>& points, bool close, int width, QRgb color);

// The pixels a shape dragged from a to b covers (corners in any order): from the smaller
// corner on, |dx| × |dy| pixels; empty when a and b share a row or a column.
QRect ShapeRect(QPoint a, QPoint b);
// The corner ellipse of a rounded rectangle: c × c with c = min(|dx|, |dy|) div 3.
int RoundCornerSize(QPoint a, QPoint b);
// Draws shape tool 9 (rectangle), 10 (rounded rectangle) or 11 (ellipse) over ShapeRect(a, b)
// with the painter's current pen and brush; nothing when that is empty.
void DrawShapeOutline(QPainter& painter, int tool, QPoint a, QPoint b);
// The finished shape: pen of `penColor` and width `penWidth`, inside of `brushColor` in the
// brush style `brushMode` (the hatch gaps keep what lies below).
void DrawShape(QImage& image, int tool, QPoint a, QPoint b, int penWidth, int brushMode, QRgb penColor,
               QRgb brushColor);

// Text in `color` with `font` (never smoothed) into `rect`; flags are Qt alignment flags.
void DrawTextOnImage(QImage& image, QRect rect, const QString& text, const QFont& font, QRgb color, int flags);
// The font with anti-aliasing switched off.
QFont ExactFont(QFont font);

}  // namespace nodra
