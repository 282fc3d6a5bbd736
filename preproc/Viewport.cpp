#include "preproc/Viewport.h"

#include <algorithm>
#include <cmath>

namespace nodra {

namespace {

// The round scales of a decade, in tenths: 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8 (the rounded
// preferred numbers drawing scales are chosen from).
constexpr int kTenths[10] = {10, 12, 15, 20, 25, 30, 40, 50, 60, 80};

// Step k of decade d: kTenths[k] / 10 · 10^d, exact for whole numbers.
double StepValue(int d, int k) {
    const double t = kTenths[k];
    return d >= 1 ? t * std::pow(10.0, d - 1) : t / std::pow(10.0, 1 - d);
}

// From 1:1 up a scale is a whole 1:R, so the first decade leaves out 1.2, 1.5 and 2.5.
bool OnWheel(int d, int k) { return d != 0 || kTenths[k] % 10 == 0; }

// The wheel's next scale below r (down) or above it (up).
double NextWheelValue(double r, bool down) {
    const int d0 = static_cast<int>(std::floor(std::log10(r)));
    const double eps = r * 1e-9;
    if (down) {
        for (int d = d0; d >= d0 - 1; --d)
            for (int k = 9; k >= 0; --k)
                if (OnWheel(d, k) && StepValue(d, k) < r - eps) return StepValue(d, k);
    } else {
        for (int d = d0; d <= d0 + 1; ++d)
            for (int k = 0; k < 10; ++k)
                if (OnWheel(d, k) && StepValue(d, k) > r + eps) return StepValue(d, k);
    }
    return r;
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
    double r = ClampRcpScale(rcpScale);
    // From between two scales the first step goes to the next one on the way.
    for (int n = 0; n < std::abs(steps) && n < 1000; ++n) {
        const double next = ClampRcpScale(NextWheelValue(r, steps > 0));
        if (next == r) break;
        r = next;
    }
    return r;
}

double RoundRcpScale(double rcpScale) {
    const double r = ClampRcpScale(rcpScale);
    if (r >= 1) return ClampRcpScale(std::ceil(r * (1 - 1e-9)));
    // Beyond 1:1 the next of the wheel's scales that is not smaller.
    const double below = NextWheelValue(r * (1 + 2e-9), true);
    return std::fabs(below - r) <= r * 2e-9 ? below : ClampRcpScale(NextWheelValue(r, false));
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

Viewport FitBoxAtRoundScale(const DrawBox& box, int width, int height, double pixelsPerMm) {
    Viewport v = FitBox(box, width, height, pixelsPerMm);
    v.rcpScale = RoundRcpScale(v.rcpScale);
    return v;
}

}  // namespace nodra
