/*
 * Each tool converts the picture to 24-bit when needed and then scans it once or in several
 * passes. Grid keeps the colours as numbers, indexed x·h + y, so the scans run column by column
 * and top to bottom. CleanIt, FixIt and CleanScaleMarking write each change into both the copy and
 * the picture, so a pixel decided earlier in a scan is already seen by the pixels after it.
 * OutlineToMaterial writes to the picture only and judges every pixel on the colours as first
 * loaded. RemapThis skips the grid and tests the scanlines directly.
 */
#include "bitmap/CleanupTools.h"

#include <array>
#include <vector>

#include "bitmap/BitmapColor.h"
#include "bitmap/FloodFill.h"
#include "bitmap/ImageDocument.h"
#include "preproc/MaterialList.h"

namespace nodra {

namespace {

// White is kColorWhite. K is colour value 0 (R = G = B = 0), which is black, and it is the only
// colour that FixIt's last pass treats as a line.
constexpr int32_t W = kColorWhite;
constexpr int32_t K = 0;

// The picture as colour numbers, x outer like the program's colour grid; writes go to both.
class Grid {
public:
    // The copy is taken once, here, so a Grid must be built after Prepare: the scanlines are read
    // as 32-bit QRgb values, which fits the RGB32 format that Prepare guarantees.
    explicit Grid(QImage& img) : img_(img), w_(img.width()), h_(img.height()), c_(static_cast<size_t>(w_) * h_) {
        for (int y = 0; y < h_; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img_.constScanLine(y));
            for (int x = 0; x < w_; ++x) c_[static_cast<size_t>(x) * h_ + y] = ColorValueFromRgb(line[x]);
        }
    }
    int w() const { return w_; }
    int h() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    int32_t operator()(int x, int y) const { return c_[static_cast<size_t>(x) * h_ + y]; }
    // With alsoGrid false only the picture changes, and later reads still return the colour loaded
    // at construction.
    void set(int x, int y, int32_t c, bool alsoGrid = true) {
        if (alsoGrid) c_[static_cast<size_t>(x) * h_ + y] = c;
        reinterpret_cast<QRgb*>(img_.scanLine(y))[x] = RgbFromColorValue(c);
    }

private:
    QImage& img_;
    int w_, h_;
    std::vector<int32_t> c_;
};

// Anything not already RGB32 goes through To24Bit. Every tool calls this before it reads scanlines
// as QRgb.
void Prepare(QImage& picture) {
    if (picture.format() != QImage::Format_RGB32) picture = To24Bit(picture);
}

}  // namespace

// Because the grid is updated as the scan goes, a white hole filled at (x, y) counts as non-white
// for the pixels scanned after it. For example, a single red pixel on white has eight white
// neighbours and becomes white.
void CleanIt(QImage& picture) {
    if (picture.isNull()) return;
    Prepare(picture);
    Grid g(picture);
    for (int x = 1; x < g.w() - 1; ++x)
        for (int y = 1; y < g.h() - 1; ++y) {
            const int32_t c = g(x, y);
            if (c == W) {
                if (g(x - 1, y) != W && g(x + 1, y) != W && g(x, y - 1) != W && g(x, y + 1) != W) g.set(x, y, g(x + 1, y));
            } else {
                bool alone = true;
                for (int dx = -1; dx <= 1 && alone; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        if ((dx || dy) && g(x + dx, y + dy) != W) {
                            alone = false;
                            break;
                        }
                if (alone) g.set(x, y, W);
            }
        }
}

// Pass one bridges a single white pixel in a line. It takes L's colour when L continues to UR, R
// or DR and the pixel above or below is white; otherwise it takes U's colour along the vertical.
// For example, with L and R red and U and D white, the gap in a horizontal red line is filled red.
void FixIt(QImage& picture) {
    if (picture.isNull()) return;
    Prepare(picture);
    Grid g(picture);
    const int w = g.w(), h = g.h();
    for (int x = 1; x < w - 1; ++x)
        for (int y = 1; y < h - 1; ++y) {
            if (g(x, y) != W) continue;
            const int32_t L = g(x - 1, y), R = g(x + 1, y), U = g(x, y - 1), D = g(x, y + 1);
            const int32_t UR = g(x + 1, y - 1), DR = g(x + 1, y + 1), DL = g(x - 1, y + 1);
            if (L != W && ((UR == L && U == W) || (R == L && U == W && D == W) || (DR == L && D == W))) {
                g.set(x, y, L);
                continue;
            }
            if (U != W && ((DL == U && L == W) || (D == U && L == W && R == W) || (DR == U && R == W))) g.set(x, y, U);
        }
    // Pass two fills a white pixel that lies between two diagonal neighbours of one colour, unless
    // those two are already joined around it through L and D or through U and R.
    for (int x = 1; x < w - 1; ++x)
        for (int y = 1; y < h - 1; ++y) {
            if (g(x, y) != W) continue;
            const int32_t L = g(x - 1, y), R = g(x + 1, y), U = g(x, y - 1), D = g(x, y + 1);
            const int32_t UL = g(x - 1, y - 1), UR = g(x + 1, y - 1), DR = g(x + 1, y + 1), DL = g(x - 1, y + 1);
            if (UL != W && DR == UL && !(L == UL && D == UL) && !(U == UL && R == UL)) {
                g.set(x, y, UL);
                continue;
            }
            if (DL != W && UR == DL && !(L == DL && U == DL) && !(D == DL && R == DL)) g.set(x, y, DL);
        }
    // Pass three fills a white pixel whose four edge neighbours all share one non-white colour.
    for (int x = 1; x < w - 1; ++x)
        for (int y = 1; y < h - 1; ++y) {
            if (g(x, y) != W) continue;
            const int32_t L = g(x - 1, y);
            if (L != W && g(x + 1, y) == L && g(x, y - 1) == L && g(x, y + 1) == L) g.set(x, y, L);
        }
    // This pass stays two pixels off every border because it looks two pixels out. A white pixel
    // with two black pixels on one side horizontally and two on one side vertically becomes black,
    // which closes an L or T corner.
    for (int x = 2; x < w - 2; ++x)
        for (int y = 2; y < h - 2; ++y) {
            if (g(x, y) != W) continue;
            const bool horizontal = (g(x - 1, y) == K && g(x - 2, y) == K) || (g(x + 1, y) == K && g(x + 2, y) == K);
            const bool vertical = (g(x, y - 1) == K && g(x, y - 2) == K) || (g(x, y + 1) == K && g(x, y + 2) == K);
            if (horizontal && vertical) g.set(x, y, K);
        }
}

// Slots are tallied in the sequence of `order`, the four edge neighbours first. The scan keeps the
// first slot with the highest count, so on a tie the colour met first wins, and an edge neighbour
// beats a diagonal one. With no counted neighbour the pixel keeps the outline colour.
void OutlineToMaterial(QImage& picture, int32_t outlineColor) {
    if (picture.isNull()) return;
    Prepare(picture);
    Grid g(picture);
    static const std::array<QPoint, 8> order = {QPoint(1, 0), QPoint(0, 1),  QPoint(-1, 0), QPoint(0, -1),
                                                QPoint(1, 1), QPoint(-1, -1), QPoint(1, -1), QPoint(-1, 1)};
    for (int x = 0; x < g.w(); ++x)
        for (int y = 0; y < g.h(); ++y) {
            if (g(x, y) != outlineColor) continue;
            std::array<int32_t, 8> color{};
            std::array<int, 8> count{};
            for (const QPoint& d : order) {
                const int nx = x + d.x(), ny = y + d.y();
                if (!g.inside(nx, ny)) continue;
                const int32_t c = g(nx, ny);
                if (c == W || c == outlineColor) continue;
                // Colour 0 marks an empty slot, so a black neighbour keeps its slot looking
                // empty and the next colour takes it over with the count.
                for (size_t s = 0; s < 8; ++s)
                    if (color[s] == c || color[s] == 0) {
                        color[s] = c;
                        ++count[s];
                        break;
                    }
            }
            size_t best = 0;
            for (size_t s = 1; s < 8; ++s)
                if (count[s] > count[best]) best = s;
            // The grid keeps the outline colour here, so a neighbour decided later still treats
            // this pixel as outline and skips it.
            if (count[best] > 0) g.set(x, y, color[best], false);
        }
}

// A pixel that already holds `to` is rewritten and counted too if it lies within the tolerance of
// `from`, so the result counts the pixels matched.
long long RemapThis(QImage& picture, int32_t from, int32_t to, int tolerancePercent) {
    if (picture.isNull()) return 0;
    Prepare(picture);
    const QRgb f = RgbFromColorValue(from), t = RgbFromColorValue(to);
    long long n = 0;
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (WithinFillTolerance(line[x], f, tolerancePercent)) {
                line[x] = t;
                ++n;
            }
    }
    return n;
}

void CleanScaleMarking(QImage& picture, int32_t scaleColor) {
    if (picture.isNull()) return;
    Prepare(picture);
    Grid g(picture);
    for (int x = 0; x < g.w(); ++x)
        for (int y = 0; y < g.h(); ++y) {
            if (g(x, y) != scaleColor) continue;
            // Points outside the picture read as white, so border pixels can still be decided.
            auto n = [&](int nx, int ny) { return g.inside(nx, ny) ? g(nx, ny) : W; };
            const int32_t L = n(x - 1, y), R = n(x + 1, y), U = n(x, y - 1), D = n(x, y + 1);
            int32_t c = W;
            // Pairs are checked in a fixed priority: L agreeing with D, U or R first, then U with
            // D or R, then R with D. For example, L red, U red and R blue gives red. Since x is
            // the outer loop, L has already been replaced, so a horizontal run of scale colour
            // takes its colour from the left.
            if (L == D || L == U || L == R)
                c = L;
            else if (U == D || U == R)
                c = U;
            else if (R == D)
                c = R;
            // When the neighbours agree on the scale colour itself, inside a thick marking, the
            // pixel becomes white.
            if (c == scaleColor) c = W;
            g.set(x, y, c);
        }
}

}  // namespace nodra
