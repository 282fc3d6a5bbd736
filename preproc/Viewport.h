#pragma once
// The view of the drawing box: the drawing point in the middle of the box and the drawing
// scale 1:R. R is the reciprocal scale of the drawing component: R drawing units to a
// millimetre of the screen, so with ScaleFactor 10 (a drawing unit is a millimetre) the
// view is a true 1:R drawing of the body. The scale label shows R/10 · ScaleFactor.
//
// From 1:1 up R is a whole number, so the label at scale factor 10 reads a whole 1:R; only
// the wheel magnifies beyond 1:1, by round steps (0.8, 0.6, 0.5, …).
//
// The zoom bar (positions 1 … 100) shows R = 101 − position; the wheel and "Fit in window"
// reach beyond its ends, the bar then stays at its end.

#include <cstdint>

#include "preproc/Drawing.h"

namespace nodra {

// A new or cleared drawing is shown at the drawing scale 0.1.
inline constexpr double kNewDrawingRcpScale = 10;
inline constexpr double kMinRcpScale = 0.01;
inline constexpr double kMaxRcpScale = 100000;
inline constexpr int kZoomBarMin = 1, kZoomBarMax = 100;

struct Viewport {
    double centreX = 0, centreY = 0;  // drawing units at the middle of the box
    double rcpScale = kNewDrawingRcpScale;
    double pixelsPerMm = 96 / 25.4;   // of the screen or printer page
    int width = 1, height = 1;        // pixels

    double unitsPerPixel() const { return rcpScale / pixelsPerMm; }
    double screenX(double x) const { return width / 2.0 + (x - centreX) / unitsPerPixel(); }
    double screenY(double y) const { return height / 2.0 + (y - centreY) / unitsPerPixel(); }
    double drawingX(double sx) const { return (sx - width / 2.0) * unitsPerPixel() + centreX; }
    double drawingY(double sy) const { return (sy - height / 2.0) * unitsPerPixel() + centreY; }
};

double ClampRcpScale(double r);
// The zoom bar's position for a scale, at the bar's end beyond its range.
int ZoomBarPosition(double rcpScale);
double RcpScaleOfZoomBar(int position);

// One wheel step: the next round drawing scale, 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25,
// 30, 40, 50, 60, 80, 100, 120, … (1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8 times a power of ten,
// whole from 1:1 up) and beyond 1:1 0.8, 0.6, 0.5, 0.4, 0.3, 0.25, 0.2, 0.15, 0.12, 0.1, …,
// so every step shows a round scale whatever the scale before. `steps` > 0 zooms in (a
// smaller R).
double WheelRcpScale(double rcpScale, int steps);
// The round scale a view takes for `rcpScale`: from 1:1 up the whole R not below it (what
// was to fit still fits), beyond 1:1 the next of the wheel's scales not below it.
double RoundRcpScale(double rcpScale);

// The scale changed to `rcpScale` keeping the drawing point under pixel (px, py) in place.
Viewport ZoomAbout(const Viewport& v, double rcpScale, double px, double py);

// The view of `box` in a box of width × height pixels, centred, at the scale that fits it
// with a margin of one part in ten.
Viewport FitBox(const DrawBox& box, int width, int height, double pixelsPerMm);
// The same at the round scale of RoundRcpScale: the view of the drawing box.
Viewport FitBoxAtRoundScale(const DrawBox& box, int width, int height, double pixelsPerMm);

}  // namespace nodra
