/*
 * Maps between the view's zoom percentages and pixel positions: scales are clamped to 1 … 32000,
 * zoom steps walk the ascending kZoomSteps table, and coordinate-by-scale products are taken in 64
 * bits before dividing.
 */
#include "bitmap/EditorView.h"

#include <algorithm>
#include <cstdint>

namespace nodra {

int ClampScale(int scale) { return std::clamp(scale, kMinScale, kMaxScale); }

// Returns the first larger table entry, so 105 zooms in to 110; from 3200 up the scale stays.
int ZoomInScale(int scale) {
    for (int s : kZoomSteps)
        if (s > scale) return s;
    return scale;
}

int ZoomOutScale(int scale) {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < scale) return *it;
    return scale;
}

int FitToClientScale(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight, int current) {
    if (clientWidth <= 0 || clientHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return current;
    const double pictureRatio = static_cast<double>(pictureWidth) / pictureHeight;
    const double clientRatio = static_cast<double>(clientWidth) / clientHeight;
    // A picture of 800 × 600 in a 400 × 400 client has a ratio of 1.33 against 1, so it fits by
    // width: 400·100 div 800 = 50.
    const std::int64_t s = pictureRatio > clientRatio ? std::int64_t{clientWidth} * 100 / pictureWidth
                                                      : std::int64_t{clientHeight} * 100 / pictureHeight;
    // Capping before the cast keeps a huge quotient within int; ClampScale then lifts a quotient
    // of 0 to 1.
    return ClampScale(static_cast<int>(std::min<std::int64_t>(s, kMaxScale)));
}

QPoint AbsolutePosition(QPoint p, QPoint scroll, int scale) {
    // Clamping keeps the divisor at least 1: p = 50, scroll = 150 and scale 200 give 100.
    const int s = ClampScale(scale);
    return {static_cast<int>((std::int64_t{p.x()} + scroll.x()) * 100 / s),
            static_cast<int>((std::int64_t{p.y()} + scroll.y()) * 100 / s)};
}

QPoint RelativePosition(QPoint p, QPoint scroll, int scale) {
    return {static_cast<int>(std::int64_t{p.x()} * scale / 100 - scroll.x()),
            static_cast<int>(std::int64_t{p.y()} * scale / 100 - scroll.y())};
}

int ScrollRange(int pictureSize, int scale, int clientSize) {
    const std::int64_t zoomed = std::int64_t{pictureSize} * scale / 100;
    return zoomed > clientSize ? static_cast<int>(std::min<std::int64_t>(zoomed, 1 << 30)) : 0;
}

}  // namespace nodra
