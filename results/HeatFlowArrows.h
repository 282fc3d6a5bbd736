#pragma once
// Heat-flow arrows over the visible part of the model, on the isotherms' sample grid: one
// arrow per K sample intervals, its length |q|/QNorm times the length factor, its head a
// fraction of its length, open or filled, in one of three colourings.

#include <cstdint>
#include <string>

#include "results/DrawList.h"
#include "results/PostView.h"

namespace nodra {

struct Problem;
struct ColorState;

// The arrow dialog's controls.
struct ArrowSettings {
    int ScrollBarLength = 30;  // "Length", 0..100
    int ScrollBarPix = 80;     // "Density", 1..100
    int ScrollBarArrTop = 30;  // "Head", 0..100
    int OffsetX = 50, Offsety = 50;
    bool Fillhead = true, Normalize = true, Crosspattern = false;
    int ColorGroup = 0;  // 0 colour coded, 1 background opposite, 2 defined
    uint32_t ArrowColor = 0;
    double QNorm = 1;  // W/m²
    float SeenArrowQMin = 1e20f, SeenArrowQMax = -1e20f;
    bool ArrowSliderDrag = false;
};

inline constexpr int kDensityMax = 100;

// The spacing K of the arrows in sample intervals, from the "Density" position and the
// window's client size (also while printing, where K is at least 10).
int ArrowSpacing(int density, int clientWidth, int clientHeight, bool printing);

// The arrow from (x, y) by (dx, dy) in model metres: its tip, its two barbs and the middle
// point of a filled dart. `head` is the head's fraction of the length.
struct ArrowShape {
    float tipx = 0, tipy = 0, p1x = 0, p1y = 0, p2x = 0, p2y = 0, mx = 0, my = 0, bx = 0, by = 0;
};
ArrowShape ArrowGlyph(float x, float y, float dx, float dy, float head);

// The label of the normalising flux: "Max q=… [W/m²]".
std::string QNormLabel(double qnorm);

// One pass over the arrow points of the visible window. With `draw` false it only measures
// SeenArrowQMin/Max; with `draw` true it returns the arrows. `tDown`: the "T" button is down
// (colour-coded arrows then ignore the band filter).
DrawList DrawHeatFlowArrows(const Problem& P, const ViewGeometry& V, ArrowSettings& A, const ColorState& C,
                            uint32_t backColor, bool tDown, bool draw);
// QNorm before a drawing pass: the largest |q| among the visible arrow points ("Normalize
// subareas") or among all cells; unchanged while a slider of the dialog moves.
void QarrNormalize(const Problem& P, const ViewGeometry& V, ArrowSettings& A, const ColorState& C,
                   uint32_t backColor);

}  // namespace nodra
