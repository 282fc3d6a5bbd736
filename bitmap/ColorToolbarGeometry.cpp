/*
 * Every rectangle and index is computed afresh from direction, cellSize, colorCount and size, so
 * size must be set first, normally to fittedSize(). Along the toolbar come 3·S pixels of swatch
 * area, then one S-wide step per pair: cells of cellSize pixels followed by a grid line. Across it
 * lie a border line, a cell, the middle line at W/2 or H/2, a second cell and another border line.
 * Painting uses cellRect and gridLines, and presses go through CellAtPress.
 */
#include "bitmap/ColorToolbarGeometry.h"

#include <algorithm>

namespace nodra {

int ClampCellSize(int cellSize) { return std::clamp(cellSize, kMinCellSize, kMaxCellSize); }

QSize ColorToolbarGeometry::fittedSize() const {
    // Example: cellSize 12 with five colours gives S = 13 and 3 pairs, so across is 2·12 + 3 = 27
    // and along is 6·13 + 1 = 79, a 27 × 79 control when vertical.
    const int across = 2 * cellSize + 3;
    const int along = (pairs() + 3) * S() + 1;
    return vertical() ? QSize(across, along) : QSize(along, across);
}

// A rectangle given by two corners, the second one exclusive.
static QRect Corners(int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)); }

// The squares scale with the across side, W when vertical and H when horizontal. In the 27 × 79
// UpToDown example, Corners(9, 9, 27, 27) covers pixels 9 … 26, an 18-pixel square.
QRect ColorToolbarGeometry::backSquare() const {
    const int W = size.width(), H = size.height();
    switch (direction) {
        case ColorDirection::UpToDown: return Corners(W / 3, W / 3, W, W);
        case ColorDirection::DownToUp: return Corners(W - 2 * W / 3, H - 2 * W / 3, W, H);
        case ColorDirection::LeftToRight: return Corners(H / 3, H / 3, H, H);
        case ColorDirection::RightToLeft: return Corners(W - 2 * H / 3, H / 3, W, H);
    }
    return {};
}

// The front square is the back one moved up and left by a third of its side. A side of 18 gives a
// shift of 6, so the front square covers 3 … 20 and overlaps the back square's upper left.
QRect ColorToolbarGeometry::foreSquare() const {
    const QRect b = backSquare();
    const int side = vertical() ? b.width() : b.height();
    return b.translated(-side / 3, -side / 3);
}

QRect ColorToolbarGeometry::paletteFrame() const {
    const int W = size.width(), H = size.height(), s3 = 3 * S();
    switch (direction) {
        case ColorDirection::UpToDown: return Corners(0, s3, W, H);
        case ColorDirection::DownToUp: return Corners(0, 0, W, H - s3);
        case ColorDirection::LeftToRight: return Corners(s3, 0, W, H);
        case ColorDirection::RightToLeft: return Corners(0, 0, W - s3, H);
    }
    return {};
}

// index / 2 picks the pair, and index % 2 picks the first or second cell across. Each cell starts
// one pixel past the grid line before it. DownToUp and RightToLeft count pairs back from the far
// end: with H = 79 and S = 13, pair 0 spans rows 79 − 1 − 39 − 13 + 1 = 27 through 38.
QRect ColorToolbarGeometry::cellRect(int index) const {
    const int W = size.width(), H = size.height(), s = S(), s3 = 3 * s;
    const int k = index / 2, second = index % 2;
    const int c = cellSize;
    switch (direction) {
        case ColorDirection::UpToDown:
            return QRect(second ? W / 2 + 1 : 1, s3 + k * s + 1, c, c);
        case ColorDirection::DownToUp:
            return QRect(second ? W / 2 + 1 : 1, H - 1 - s3 - (k + 1) * s + 1, c, c);
        case ColorDirection::LeftToRight:
            return QRect(s3 + k * s + 1, second ? H / 2 + 1 : 1, c, c);
        case ColorDirection::RightToLeft:
            return QRect(W - 1 - s3 - (k + 1) * s + 1, second ? H / 2 + 1 : 1, c, c);
    }
    return {};
}

// The middle line spans the palette frame. After it comes one line per pair, on the far side of
// that pair's cells; for example, in UpToDown with S = 13, pair 0's cells fill rows 40 … 51 and
// its line is row 52.
std::vector<QRect> ColorToolbarGeometry::gridLines() const {
    std::vector<QRect> lines;
    const int W = size.width(), H = size.height(), s = S(), s3 = 3 * s;
    const QRect f = paletteFrame();
    if (vertical())
        lines.push_back(QRect(QPoint(W / 2, f.top()), QPoint(W / 2, f.bottom())));
    else
        lines.push_back(QRect(QPoint(f.left(), H / 2), QPoint(f.right(), H / 2)));
    for (int k = 0; k < pairs(); ++k) {
        switch (direction) {
            case ColorDirection::UpToDown: {
                const int y = s3 + (k + 1) * s;
                lines.push_back(QRect(QPoint(0, y), QPoint(W - 1, y)));
                break;
            }
            case ColorDirection::DownToUp: {
                const int y = H - 1 - s3 - (k + 1) * s;
                lines.push_back(QRect(QPoint(0, y), QPoint(W - 1, y)));
                break;
            }
            case ColorDirection::LeftToRight: {
                const int x = s3 + (k + 1) * s;
                lines.push_back(QRect(QPoint(x, 0), QPoint(x, H - 1)));
                break;
            }
            case ColorDirection::RightToLeft: {
                const int x = W - 1 - s3 - (k + 1) * s;
                lines.push_back(QRect(QPoint(x, 0), QPoint(x, H - 1)));
                break;
            }
        }
    }
    return lines;
}

// Grid lines are not excluded here. The middle line x = W/2 counts as the first cell, and a point
// on a pair's far line maps to the next pair: in UpToDown with S = 13, y = 52 gives pair 1.
int ColorToolbarGeometry::ColorIndexAt(int x, int y) const {
    const int W = size.width(), H = size.height(), s = S(), s3 = 3 * s;
    int r = -1;
    switch (direction) {
        case ColorDirection::UpToDown: r = ((y - s3) / s) * 2 + (x > W / 2 ? 1 : 0); break;
        case ColorDirection::DownToUp: r = ((H - y - s3) / s) * 2 + (x > W / 2 ? 1 : 0); break;
        case ColorDirection::LeftToRight: r = ((x - s3) / s) * 2 + (y > H / 2 ? 1 : 0); break;
        case ColorDirection::RightToLeft: r = ((W - x - s3) / s) * 2 + (y > H / 2 ? 1 : 0); break;
    }
    return r >= 0 && r < colorCount ? r : -1;
}

// With a fitted size every grid line across the band falls on a multiple of S. UpToDown lines lie
// at s3 + (k + 1)·S. For DownToUp and RightToLeft they lie at length − 1 − s3 − (k + 1)·S, where
// length is H or W; with the fitted length (pairs + 3)·S + 1 this equals (pairs − k − 1)·S.
// Example with S = 13, UpToDown: y = 52 is a line and gives −1, while y = 53 gives pair 1.
int ColorToolbarGeometry::CellAtPress(int x, int y) const {
    const int W = size.width(), H = size.height(), s = S(), s3 = 3 * s;
    switch (direction) {
        case ColorDirection::UpToDown:
            if (!(0 < x && x < W - 1 && x != W / 2 && s3 < y && y < H - 1 && y % s != 0)) return -1;
            return ((y - s3) / s) * 2 + (x > W / 2 ? 1 : 0);
        case ColorDirection::DownToUp:
            if (!(0 < x && x < W - 1 && x != W / 2 && 0 < y && y < H - 1 - s3 && y % s != 0)) return -1;
            return ((H - 1 - s3 - y) / s) * 2 + (x > W / 2 ? 1 : 0);
        case ColorDirection::LeftToRight:
            if (!(s3 < x && x < W - 1 && (x - s3) % s != 0 && 0 < y && y < H - 1 && y != H / 2)) return -1;
            return ((x - s3) / s) * 2 + (y > H / 2 ? 1 : 0);
        case ColorDirection::RightToLeft:
            if (!(0 < x && x < W - 1 - s3 && x % s != 0 && 0 < y && y < H - 1 && y != H / 2)) return -1;
            return ((W - 1 - s3 - x) / s) * 2 + (y > H / 2 ? 1 : 0);
    }
    return -1;
}

}  // namespace nodra
