#include "preproc/Viewport.h"

#include <algorithm>
#include <cmath>

namespace nodra {

namespace {

// The preferred numbers of a decade (R10 series, as scales are usually chosen).
constexpr double kSeries[10] = {1, 1.25, 1.6, 2, 2.5, 3.2, 4, 5, 6.3, 8};

// Series value k (any integer: k / 10 is the decade).
double SeriesValue(int k) {
    const int decade = static_cast<int>(std::floor(k / 10.0));
    return kSeries[k - decade * 10] * std::pow(10.0, decade);
}

// The index of the largest series value not above r (within rounding).
int SeriesFloor(double r) {
    const int decade = static_cast<int>(std::floor(std::log10(r)));
    int k = decade * 10;
    while (SeriesValue(k + 1) <= r * (1 + 1e-9)) ++k;
    while (SeriesValue(k) > r * (1 + 1e-9)) --k;
    return k;
}

}  // namespace

double ClampRcpScale(double r) {
    if (!(r > kMinRcpScale)) return kMinRcpScale;
    return std::min(r, kMaxRcpScale);
}

int ZoomBarPosition(double rcpScale) {
    return std::clamp(kZoomBarMax + 1 - static_cast<int>(std::lround(std::min(rcpScale, 1000.0))), kZoomBarMin, kZoomBarMax);
}

double RcpScaleOfZoomBar(int position) {
    return kZoomBarMax + 1 - std::clamp(position, kZoomBarMin, kZoomBarMax);
}

double WheelRcpScale(double rcpScale, int steps) {
    const double r = ClampRcpScale(rcpScale);
    int k = SeriesFloor(r);
    const bool onSeries = std::fabs(SeriesValue(k) - r) <= r * 1e-9;
    if (steps > 0) {
        // Zooming in from between two values goes to the lower one first.
        k -= onSeries ? steps : steps - 1;
    } else if (steps < 0) {
        k += -steps;
    }
    return ClampRcpScale(SeriesValue(k));
}

Viewport ZoomAbout(const Viewport& v, double rcpScale, double px, double py) {
    Viewport z = v;
    const double x = v.drawingX(px), y = v.drawingY(py);
    z.rcpScale = ClampRcpScale(rcpScale);
    // The point (x, y) stays at (px, py).
    z.centreX = x - (px - z.width / 2.0) * z.unitsPerPixel();
    z.centreY = y - (py - z.height / 2.0) * z.unitsPerPixel();
    return z;
}

Viewport FitBox(const DrawBox& box, int width, int height, double pixelsPerMm) {
    Viewport v;
    v.pixelsPerMm = pixelsPerMm;
    v.width = std::max(1, width);
    v.height = std::max(1, height);
    v.centreX = (static_cast<double>(box.minX) + box.maxX) / 2;
    v.centreY = (static_cast<double>(box.minY) + box.maxY) / 2;
    const double w = std::max(1.0, static_cast<double>(box.maxX) - box.minX);
    const double h = std::max(1.0, static_cast<double>(box.maxY) - box.minY);
    const double unitsPerPixel = std::max(w / v.width, h / v.height) * 1.1;
    v.rcpScale = ClampRcpScale(unitsPerPixel * pixelsPerMm);
    return v;
}

}  // namespace nodra
