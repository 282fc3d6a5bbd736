#pragma once
// The fill tool's action on an editor: a tolerant flood fill of a copy of the picture that
// then replaces the picture as one change. Window events run while it works, so a Cancel
// button can set `cancel`; what was filled until then stays.

#include <QPoint>
#include <QRgb>

#include "bitmap/FloodFill.h"

namespace nodra {

class ImageEditor;

FillResult FillEditorPicture(ImageEditor& editor, QPoint at, QRgb color, int tolerancePercent,
                             const bool* cancel = nullptr);

}  // namespace nodra
