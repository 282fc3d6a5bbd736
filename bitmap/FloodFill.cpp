/*
 * Recolours, breadth first, the 4-connected pixels reachable from a seed whose colour lies within
 * a tolerance of a target colour. Pixel indexes pass through a doubling ring queue. A visited map,
 * set when a pixel is recoloured and queued, keeps each pixel from being queued twice. An optional
 * callback, polled every kFillPollInterval pops, can stop the fill and keep what is already
 * recoloured; the result counts the filled pixels and flags the cancel.
 */
#include "bitmap/FloodFill.h"

#include <algorithm>
#include <vector>

#include "bitmap/ImageDocument.h"

namespace nodra {

namespace {

// A first-in first-out queue of pixel indexes in a ring that doubles when full.
class PixelQueue {
public:
    explicit PixelQueue(size_t capacity) : ring_(std::max<size_t>(capacity, 16)) {}
    bool empty() const { return count_ == 0; }
    void push(std::uint32_t v) {
        if (count_ == ring_.size()) grow();
        // The ring's size is a power of two, so masking with size − 1 wraps the index.
        ring_[(head_ + count_) & (ring_.size() - 1)] = v;
        ++count_;
    }
    std::uint32_t pop() {
        const std::uint32_t v = ring_[head_];
        head_ = (head_ + 1) & (ring_.size() - 1);
        --count_;
        return v;
    }

private:
    void grow() {
        std::vector<std::uint32_t> bigger(ring_.size() * 2);
        // Copies the entries in queue order from head into the first slots of the doubled ring, so
        // head restarts at 0.
        for (size_t i = 0; i < count_; ++i) bigger[i] = ring_[(head_ + i) & (ring_.size() - 1)];
        ring_.swap(bigger);
        head_ = 0;
    }
    std::vector<std::uint32_t> ring_;  // size is a power of two
    size_t head_ = 0, count_ = 0;
};

size_t PowerOfTwoAtLeast(size_t n) {
    size_t p = 16;
    while (p < n) p <<= 1;
    return p;
}

}  // namespace

FillResult FloodFillTolerance(QImage& image, int x, int y, QRgb fillColor, QRgb targetColor,
                              int tolerancePercent, const std::function<bool()>& keepGoing) {
    FillResult result;
    if (image.isNull()) return result;
    if (image.format() != QImage::Format_RGB32) image = To24Bit(image);
    const int w = image.width(), h = image.height();
    if (x < 0 || y < 0 || x >= w || y >= h) return result;

    // The alpha is forced to 255, so every filled pixel is opaque.
    const QRgb fill = fillColor | 0xFF000000u;
    const int tol = std::clamp(tolerancePercent, 0, 100);
    QRgb* const px = reinterpret_cast<QRgb*>(image.bits());
    // Pixels per buffer row, which may exceed w; the visited map is indexed with w instead.
    const size_t stride = static_cast<size_t>(image.bytesPerLine() / 4);
    std::vector<std::uint8_t> visited(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // Starts at 2·(w + h) rounded up to a power of two: 100 × 50 gives 300, so 512.
    PixelQueue queue(PowerOfTwoAtLeast(static_cast<size_t>(2 * (w + h))));

    // A matching, not yet visited neighbour is recoloured at once and queued.
    auto visit = [&](int nx, int ny) {
        const size_t v = static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
        if (visited[v]) return;
        QRgb& c = px[static_cast<size_t>(ny) * stride + static_cast<size_t>(nx)];
        if (!WithinFillTolerance(c, targetColor, tol)) return;
        c = fill;
        visited[v] = 1;
        ++result.filled;
        queue.push(static_cast<std::uint32_t>(v));
    };

    // The seed is examined but not marked: it is recoloured only when a neighbour reaches it.
    queue.push(static_cast<std::uint32_t>(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)));
    int sincePoll = 0;
    while (!queue.empty()) {
        if (keepGoing && ++sincePoll >= kFillPollInterval) {
            sincePoll = 0;
            if (!keepGoing()) {
                result.cancelled = true;
                break;
            }
        }
        const std::uint32_t v = queue.pop();
        // Queued indexes are y·w + x held in 32 bits, split back here into column and row.
        const int cx = static_cast<int>(v % static_cast<std::uint32_t>(w));
        const int cy = static_cast<int>(v / static_cast<std::uint32_t>(w));
        if (cx + 1 < w) visit(cx + 1, cy);
        if (cx > 0) visit(cx - 1, cy);
        if (cy + 1 < h) visit(cx, cy + 1);
        if (cy > 0) visit(cx, cy - 1);
    }
    return result;
}

}  // namespace nodra
