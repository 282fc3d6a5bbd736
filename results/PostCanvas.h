#pragma once
// The drawing primitives of the post-processor over one painter: the window's image, the
// printer page or a picture file alike. Coordinates are model metres unless a name says
// otherwise; the view decides where they land.

#include <QPainter>
#include <string>

#include "results/PostView.h"

namespace nodra {

struct Problem;

class PostCanvas {
public:
    PostCanvas(QPainter& painter, ViewGeometry& view) : p_(painter), V_(view) {}

    QPainter& painter() { return p_; }
    ViewGeometry& view() { return V_; }
    bool printing() const { return V_.PostPrinting; }

    void MoveToModel(float x, float y);
    void LineToModel(float x, float y);
    void MoveToView(float vx, float vy);
    void LineToView(float vx, float vy);
    // A pixel in `color` on screen; a one-pixel line in the pen on the printer.
    void PlotPoint(uint32_t color, float x, float y);
    void SetPixelModel(uint32_t color, float x, float y);
    void TextCentred(const std::string& text, float x, float y);
    void TextLeft(const std::string& text, float x, float y);
    // The text beside the anchor (x, y) on the side of the direction point (xd, yd).
    void TextBeside(const std::string& text, float x, float y, float xd, float yd);
    // The outline of a mesh rectangle (mesh-point indices). `screen` decides the two-edge
    // rule for rectangles smaller than 0.01 view units.
    void RectOutline(const Problem& P, int i1, int j1, int i2, int j2);

    // Text sizes on this painter's font.
    int textWidth(const std::string& text) const;
    int textHeight(const std::string& text) const;

private:
    QPainter& p_;
    ViewGeometry& V_;
    QPoint pos_;
};

// The device rectangle of a text drawn by TextBeside: left and top.
struct TextPlace {
    int left = 0, top = 0;
};
TextPlace BesidePlace(int X, int Y, int Xd, int Yd, int w, int h, bool printing);

}  // namespace nodra
