#pragma once
// Drawing a CAD document with QPainter, for the viewer's screen and for the bitmap that the
// viewer hands to the bitmap editor. Drawing units have y upward; the picture's y runs down.
// For the bitmap nothing is anti-aliased or blended: a colour stands for a material.

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include "bitmap/CadDocument.h"

namespace nodra {

struct CadRenderOptions {
    bool black = false;       // every entity in black ("Show black&white")
    bool lineWeight = true;   // line weights drawn (drawing units taken as millimetres)
    bool exact = true;        // no anti-aliasing, SVG colours snapped to the picture's own
};

// Longer side of the exported bitmap: 100 to 2000 pixels, 1000 at start.
inline constexpr int kCadExportMin = 100;
inline constexpr int kCadExportMax = 2000;
inline constexpr int kCadExportDefault = 1000;
int ClampExportSide(int side);
// The bitmap size for a view of width/height `aspect` (1 when not positive or not finite):
// the longer side `longSide` (clamped), the other rounded to the nearest (halves to even),
// never less than one pixel.
QSize CadExportSize(double aspect, int longSide);

// World (drawing units, y up) to device: `view` onto the pixels of `size`, its left and
// right edges on the first and last column and its top and bottom on the first and last row.
QTransform CadStretchTransform(const QRectF& view, QSize size);
// The same with one scale for x and y, the view centred in `target`.
QTransform CadFitTransform(const QRectF& view, const QRectF& target);

void RenderCad(const CadDocument& doc, QPainter& painter, const QTransform& toDevice, const CadRenderOptions& options);
// A white 24-bit picture of `size` with `view` drawn over it whole.
QImage RenderCadToImage(const CadDocument& doc, const QRectF& view, QSize size, const CadRenderOptions& options);

}  // namespace nodra
