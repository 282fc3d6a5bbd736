#pragma once
// Paints the drawing through a viewport: the screen, the clipboard picture and the printer
// share this.

#include <QPainter>
#include <functional>

#include "preproc/Drawing.h"
#include "preproc/Viewport.h"

namespace nodra {

class MaterialList;

struct DrawingPaintOptions {
    double scaleFactor = 10;
    double unitFactor = 1;
    bool selectionMarks = true;  // selection frames, grips and polygon corners (screen only)
    // Asked every 1000 objects (and pending events let through there by the caller): false
    // stops the painting (the printer's Abort).
    std::function<bool()> keepGoing;
};

// Paints the shown layers; false when stopped by keepGoing.
bool PaintDrawing(QPainter& p, const Drawing& d, const MaterialList& list, const Viewport& v,
                  const DrawingPaintOptions& options);

}  // namespace nodra
