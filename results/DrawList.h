#pragma once
// What one overlay layer draws, in device pixels of the view it was made for: lines,
// polygons, ellipses, single pixels and texts with their final places. Model code builds
// these lists; one routine paints a list on any painter (window, printer, picture).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace nodra {

struct DrawSegment {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t color = 0;
    bool dotted = false;
    int width = 0;  // 0: the list's pen width
};

struct DrawPolygon {
    std::vector<int> xy;  // x0, y0, x1, y1, ...
    uint32_t color = 0;
    bool filled = false;  // filled with the colour (outlined in it as well)
};

struct DrawEllipse {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // bounding box
    uint32_t color = 0;
};

struct DrawPixel {
    int X = 0, Y = 0;
    uint32_t color = 0;
};

struct DrawText {
    std::string text;
    int left = 0, top = 0;  // of the text's box
    uint32_t color = 0;
    bool opaque = false;  // drawn on a box of `background`
    uint32_t background = 0;
};

struct DrawList {
    std::vector<DrawPolygon> polygons;
    std::vector<DrawSegment> segments;
    std::vector<DrawEllipse> ellipses;
    std::vector<DrawPixel> pixels;
    std::vector<DrawText> texts;

    void append(const DrawList& other);
    bool empty() const {
        return polygons.empty() && segments.empty() && ellipses.empty() && pixels.empty() && texts.empty();
    }
};

// Text sizes of the font the list will be painted with, in device pixels.
struct TextMeasure {
    std::function<int(const std::string&)> width;
    int height = 12;
};

// Paints the list: polygons, ellipses, segments, pixels, then texts. `penWidth` is the width
// of lines that do not name their own.
void PaintDrawList(QPainter& painter, const DrawList& list, int penWidth = 1);

}  // namespace nodra
