#pragma once
// The box of the BITMAP rectangles and the matched area of the bitmap editor's picture, as
// the Update sizes BITMAP rectangles with them (preproc/BitmapSizing.h).

#include <cstdint>

namespace nodra {

// The box of the BITMAP rectangles gathered by the last sizing pass, drawing units.
struct BitmapExtentBox {
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = -INT32_MAX, maxY = -INT32_MAX;
    bool empty() const { return minX > maxX || minY > maxY; }
    void widen(int32_t x, int32_t y);
};

// The matched area of the picture and its size, from the bitmap editor's last scan.
struct BitmapScan {
    int32_t BitmapMinX = 1000000, BitmapMinY = 1000000, BitmapMaxX = -1000000, BitmapMaxY = -1000000;
    int imageWidth = 0, imageHeight = 0;
};

}  // namespace nodra
