/*
 * Fits window frames into a screen area and lays boxes out in rows. FrameOnScreen shrinks a
 * rectangle to the available area and then moves it inside; FrameTaken grows a frame to a minimum
 * size before that. FlowPlaces wraps boxes into rows at a width, and FlowWidthFitting runs it over
 * rising widths to find the first whose rows fit a height.
 */
#include "results/WindowFrames.h"

#include <algorithm>
#include <cmath>

namespace nodra {

QRect FrameOnScreen(const QRect& frame, const QRect& available) {
    // Shrinking first lets the later moves bring the whole frame inside the area; the left and top
    // moves come last, so those edges win.
    QRect r = frame;
    r.setWidth(std::min(r.width(), available.width()));
    r.setHeight(std::min(r.height(), available.height()));
    if (r.right() > available.right()) r.moveRight(available.right());
    if (r.bottom() > available.bottom()) r.moveBottom(available.bottom());
    if (r.left() < available.left()) r.moveLeft(available.left());
    if (r.top() < available.top()) r.moveTop(available.top());
    return r;
}

QRect SmallWindowPlace(const QRect& normal) {
    // Right 70% width, 70% height: a 1000×800 frame at (0,0) gives (300,0) with size 700×560.
    const auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    return QRect(normal.left() + round(normal.width() * 0.3), normal.top(), round(normal.width() * 0.7),
                 round(normal.height() * 0.7));
}

QRect FrameTaken(const QRect& wanted, const QSize& minimum, const QRect& available) {
    const QRect grown(wanted.topLeft(), wanted.size().expandedTo(minimum));
    return FrameOnScreen(grown, available);
}

std::vector<QRect> FlowPlaces(const std::vector<QSize>& boxes, int width, int spacing) {
    std::vector<QRect> places;
    places.reserve(boxes.size());
    int x = 0, y = 0, rowHeight = 0;
    for (const QSize& b : boxes) {
        // The x > 0 test keeps a box wider than `width` on a row of its own instead of leaving an
        // empty row.
        if (x > 0 && x + b.width() > width) {
            x = 0;
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        places.emplace_back(QPoint(x, y), b);
        x += b.width() + spacing;
        rowHeight = std::max(rowHeight, b.height());
    }
    return places;
}

int FlowWidthFitting(const std::vector<QSize>& boxes, int spacing, int fromWidth, int maxWidth, int maxHeight) {
    // Each width tried runs a full layout. If none fits, or fromWidth is already at least
    // maxWidth, the larger of the two is returned.
    for (int width = fromWidth; width < maxWidth; ++width) {
        int bottom = 0;
        for (const QRect& r : FlowPlaces(boxes, width, spacing)) bottom = std::max(bottom, r.bottom() + 1);
        if (bottom <= maxHeight) return width;
    }
    return std::max(fromWidth, maxWidth);
}

}  // namespace nodra
