#include "results/ui/WindowPlaces.h"

#include <algorithm>
#include <cmath>

namespace nodra {

QRect PreviewPrintFrame(const QRect& available, int mainClientHeight) {
    const int h = std::clamp(mainClientHeight, 1, available.height());
    const int w = static_cast<int>(std::lround(h * 0.8));
    QRect frame(0, 0, w, h);
    frame.moveCenter(available.center());
    return FrameOnScreen(frame, available);
}

QRect ChartBesideRecorder(const QRect& available, const QRect& recorder, int headBottom, const QSize& chart) {
    // Narrower than this the chart's axes and legend leave no room for the curves.
    constexpr int kMinWidth = 400, kMinHeight = 240;
    const QRect whole[] = {
        QRect(QPoint(recorder.right() + 1, recorder.top()), chart),
        QRect(QPoint(recorder.left() - chart.width(), recorder.top()), chart),
        QRect(QPoint(recorder.left(), recorder.bottom() + 1), chart),
        QRect(QPoint(recorder.left(), recorder.top() - chart.height()), chart),
    };
    for (const QRect& r : whole)
        if (available.contains(r)) return r;
    // Beside it on the side with more room, as wide as that room.
    const int right = available.right() - recorder.right(), left = recorder.left() - available.left();
    const int room = std::max(right, left);
    const int height = std::min(chart.height(), available.height());
    if (room >= kMinWidth) {
        const int width = std::min(room, chart.width());
        const int x = right >= left ? recorder.right() + 1 : recorder.left() - width;
        return FrameOnScreen(QRect(x, recorder.top(), width, height), available);
    }
    // Below the button row: the chart covers the recorded rows, which it draws anyway.
    const int top = std::max(headBottom + 1, available.top());
    if (available.bottom() - top + 1 >= kMinHeight) {
        const QRect r(recorder.left(), top, chart.width(), std::min(height, available.bottom() - top + 1));
        return FrameOnScreen(r, available);
    }
    return FrameOnScreen(QRect(QPoint(recorder.left(), recorder.top()), chart), available);
}

QRect TileFrame(const QRect& client, int menuBottom, int statusTop) {
    const int top = std::max(menuBottom, client.top() - 1) + 3;
    const int bottom = std::max(std::min(statusTop, client.bottom() + 1) - 3, top);
    const int left = client.left() + client.width() / 3;
    return QRect(QPoint(left, top), QPoint(client.right(), bottom));
}

}  // namespace nodra
