#pragma once
// The geometry of the colour toolbar: two overlapping squares of the editor's foreground and
// background colours in a swatch area of 3·S pixels at one end, then the palette, a band of
// cell pairs two cells across. S = cell size + 1 (a cell and one grid line). Size, painting
// and hit tests all come from here.

#include <QRect>
#include <QSize>
#include <vector>

namespace nodra {

enum class ColorDirection { UpToDown = 0, DownToUp = 1, LeftToRight = 2, RightToLeft = 3 };

inline constexpr int kMinCellSize = 4;
inline constexpr int kMaxCellSize = 32;
int ClampCellSize(int cellSize);

struct ColorToolbarGeometry {
    ColorDirection direction = ColorDirection::UpToDown;
    int cellSize = 12;
    int colorCount = 0;
    QSize size;  // the control's size (normally fittedSize())

    int S() const { return cellSize + 1; }
    int pairs() const { return (colorCount + 1) / 2; }
    bool vertical() const {
        return direction == ColorDirection::UpToDown || direction == ColorDirection::DownToUp;
    }
    // The size the toolbar always returns to.
    QSize fittedSize() const;
    // The squares (pixels covered, right and bottom inclusive).
    QRect backSquare() const;
    QRect foreSquare() const;
    // The palette frame (the whole control but the swatch area).
    QRect paletteFrame() const;
    // The pixels of the cell at palette position `index` (two per pair).
    QRect cellRect(int index) const;
    // Grid lines as (x1, y1, x2, y2) segments, ends inclusive.
    std::vector<QRect> gridLines() const;
    // The palette index under a point by the toolbar's own formula (a double-click looks up
    // its cell with it), or −1 unless it lies within 0 … colorCount − 1.
    int ColorIndexAt(int x, int y) const;
    // The palette position shown at a press strictly inside the palette and on no grid line
    // (may lie past the last colour: such a cell shows black), or −1 elsewhere.
    int CellAtPress(int x, int y) const;
};

}  // namespace nodra
