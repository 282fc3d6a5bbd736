#pragma once
// Frames of windows on a screen, worked out before a window takes them: title bar and borders
// included, on a screen's available area. Windows that place or size themselves (the
// post-processor's "Small win", "Normal window", "Tile window" and tool panel) compute their
// frames here and take them through `SetWindowFrame` (results/ui/WindowPlaces.h).

#include <QRect>
#include <QSize>
#include <vector>

namespace nodra {

// The frame moved left and up, and shrunk where it is larger, until it lies inside
// `available`; a frame that lies inside already stays where it is.
QRect FrameOnScreen(const QRect& frame, const QRect& available);

// "Small win": 0.7 of the normal place's width and height (rounded), its left edge moved right
// by 0.3 of the width (rounded), so that the right edge stays where it was, its top kept.
QRect SmallWindowPlace(const QRect& normal);

// The frame a window ends in when it is given `wanted`: never smaller than `minimum` (the
// frame around the smallest client area its controls leave it), widened and lengthened to the
// right and downwards, then moved (and shrunk only past the screen's own size) wholly onto
// `available`.
QRect FrameTaken(const QRect& wanted, const QSize& minimum, const QRect& available);

// Boxes of the given sizes laid left to right in rows at most `width` wide, `spacing` apart
// across and down: a box that would pass the row's end starts the next row, and a box wider
// than a row stands in a row of its own. Places relative to (0, 0); each row as high as its
// highest box, the boxes at its top.
std::vector<QRect> FlowPlaces(const std::vector<QSize>& boxes, int width, int spacing);

// The narrowest width from `fromWidth` up to `maxWidth` at which the boxes, laid out as
// FlowPlaces lays them, take at most `maxHeight`: a panel whose rows would make its window
// taller than the screen gets a wider window with fewer rows instead. `maxWidth` when no
// width does.
int FlowWidthFitting(const std::vector<QSize>& boxes, int spacing, int fromWidth, int maxWidth, int maxHeight);

}  // namespace nodra
