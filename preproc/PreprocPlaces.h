#pragma once
// Where the pre-processor's tool windows open that it places itself. The places are frames,
// title bar and borders included, on a screen's available area.

#include <QRect>
#include <QSize>

namespace nodra {

// "Material properties", a frame of `size`: 5 pixels right of and 5 below the pre-processor's
// frame's lower left corner. A screen without room for it there keeps the pre-processor's
// bars in sight (the Lock button, the material's name and values, the length fields and the
// tool bars at the left): the window stands inside the drawing box `drawing`, 5 pixels in from
// its lower left corner. Only where the drawing box is too small for it as well it is moved
// onto the screen from the place below the corner.
QRect MaterialPropertiesFrame(const QRect& preproc, const QRect& drawing, const QSize& size, const QRect& available);

}  // namespace nodra
