#pragma once
// The drawing primitives of the post-processor, collecting what they draw into a DrawList in
// the device pixels of one view: the window's client area, a printer page or a picture.
// Coordinates are model metres unless a name says otherwise.

#include <string>

#include "results/DrawList.h"
#include "results/PostView.h"

namespace nodra {

struct Problem;

class PostCanvas {
public:
    PostCanvas(const ViewGeometry& view, const TextMeasure& measure, DrawList& out)
        : V_(view), m_(measure), out_(out) {}

    const ViewGeometry& view() const { return V_; }
    bool printing() const { return V_.PostPrinting; }
    DrawList& out() { return out_; }

    // Pen and font colour of what follows.
    void setPen(uint32_t color, bool dotted = false) {
        pen_ = color;
        dotted_ = dotted;
    }
    void setFontColor(uint32_t color) { font_ = color; }
    uint32_t pen() const { return pen_; }
    uint32_t fontColor() const { return font_; }
    // Texts on a box of this colour (labels in the background colour); clear otherwise.
    void setTextBackground(bool opaque, uint32_t color) {
        opaque_ = opaque;
        background_ = color;
    }

    void MoveToModel(float x, float y);
    void LineToModel(float x, float y);
    void LineModel(float x1, float y1, float x2, float y2) {
        MoveToModel(x1, y1);
        LineToModel(x2, y2);
    }
    void LineDevice(int x1, int y1, int x2, int y2);
    void SetPixelModel(uint32_t color, float x, float y);
    void PolygonModel(const float* xs, const float* ys, int n, bool filled);
    // An ellipse through the device positions of two opposite corners of its box.
    void EllipseModel(float x1, float y1, float x2, float y2);
    void EllipseDevice(int x1, int y1, int x2, int y2);
    void TextCentred(const std::string& text, float x, float y);
    void TextLeft(const std::string& text, float x, float y);
    // The text beside the anchor (x, y) on the side of the direction point (xd, yd).
    void TextBeside(const std::string& text, float x, float y, float xd, float yd);
    void TextAtDevice(const std::string& text, int left, int top);
    // The outline of a mesh rectangle (mesh-point indices); on screen a rectangle smaller than
    // 0.01 view units with a corner in view shows its bottom and left edge only.
    void RectOutline(const Problem& P, int i1, int j1, int i2, int j2);

    int textWidth(const std::string& text) const { return m_.width ? m_.width(text) : 0; }
    int textHeight() const { return m_.height; }

private:
    const ViewGeometry& V_;
    const TextMeasure& m_;
    DrawList& out_;
    DevicePoint pos_;
    uint32_t pen_ = 0, font_ = 0, background_ = 0xffffff;
    bool dotted_ = false, opaque_ = false;
};

// The box of a text drawn beside an anchor: left and top.
struct TextPlace {
    int left = 0, top = 0;
};
TextPlace BesidePlace(int X, int Y, int Xd, int Yd, int w, int h, bool printing);

// Model x of the line of mesh point i: the right edge of cell column MeshCellIndexX[i]
// (0 for the first point); y likewise.
float MeshLineX(const Problem& P, int i);
float MeshLineY(const Problem& P, int j);

}  // namespace nodra
