#pragma once
// Temperature lines of the drawing handed to the curve window: the line numbered n is found
// among the shown layers and its ends are turned into model metres (from the model's lower
// left corner, y up) and into the coordinates the pre-processor shows (from the reference
// point, in the display unit).

#include <cstdint>
#include <optional>
#include <vector>

#include "preproc/Lengths.h"

namespace nodra {

class Drawing;
struct DrawObject;

struct TempLineEnds {
    int32_t tag = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;      // m in the model
    float x1p = 0, y1p = 0, x2p = 0, y2p = 0;  // as the pre-processor shows them
};

// What the mapping needs besides the line: the mesh lines of the last check (drawing units,
// ascending), the scale factor, the display unit, the reference point, and how far the drawing
// has moved since the mesh lines were made (Fit), so that they are taken where the drawing
// is now.
struct TempLineFrame {
    const std::vector<double>* LinesX = nullptr;
    const std::vector<double>* LinesY = nullptr;
    double ScaleFactor = 10;
    LengthUnit unit = LengthUnit::m;
    int32_t RefX = 0, RefY = 0;
    int64_t MovedX = 0, MovedY = 0;
};

// The length factor F: metres are Δ drawing units × F / 10000.
double TempLineLengthFactor(double scaleFactor, LengthUnit unit);

// FillTempLines for one line; nullopt when there are no mesh lines to give the model origin.
std::optional<TempLineEnds> MapTempLine(const DrawObject& line, const TempLineFrame& f);

// FillSpecTempLine over the shown layers: the last temperature line numbered n, mapped.
// `found` tells whether such a line exists (it may exist and still not map).
std::optional<TempLineEnds> FindTempLine(const Drawing& d, int32_t n, const TempLineFrame& f, bool& found);

// The number of the temperature line an object belongs to: the line's own, or for an end
// circle that of the line ending at its centre; 0 for any other object.
int32_t TempLineNumberOf(const Drawing& d, const DrawObject& o);

// A temperature line is one piece with its two end circles and its "T" label: whichever of
// them is selected, the line, both circles and the label become selected (so deleting it
// takes them all). A circle goes with the line that ends at its centre; a label
// "Tn" on the temperature-line layer with the lines numbered n.
void SelectTempLineGroups(Drawing& d);

// The number a new temperature line gets: one more than the largest of the drawing's lines
// (hidden layers included), 1 for the first. A number is reused only once no higher one is
// left: deleting T1 of T1 and T2 makes the next line T3, deleting T2 makes it T2.
int32_t NextTempLineNumber(const Drawing& d);

}  // namespace nodra
