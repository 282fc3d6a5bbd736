#pragma once
// Lengths of the pre-processor: drawing units, the drawing resolution `ScaleFactor` and the
// display unit.
//
// One drawing unit is ScaleFactor/10000 m, so the 10-unit snapping grid is ScaleFactor mm.
// A difference of Δ drawing units is shown as Δ·ScaleFactor·LengthUnitFactor/10000. For m, cm
// and mm that is the physical length; the imperial units share the millimetre factor and the
// shown number is read as inches, feet or yards, so the mesh takes Δ·ScaleFactor·25.4/10000 m
// (304.8 for feet, 914.4 for yards). Switching between a metric and an imperial unit
// therefore changes the size of the model: the drawing file keeps the unit it was drawn in.

#include <cstdint>
#include <string>

#include "input/InputRanges.h"
#include "preproc/Drawing.h"

namespace nodra {

enum class LengthUnit : uint8_t { m = 0, cm = 1, mm = 2, inch = 3, foot = 4, yard = 5 };
inline constexpr int kNumLengthUnits = 6;

double LengthUnitFactor(LengthUnit u);     // 1, 100, 1000, 1000, 1000, 1000
std::string UnitCaption(LengthUnit u);     // "[m]" … "[yard]" (the unit button)
std::string UnitMenuText(LengthUnit u);    // "m" … "yard" (its pop-up menu)
LengthUnit NextUnit(LengthUnit u);         // m → cm → mm → inch → foot → yard → m
// The unit of a button caption; false for a caption outside the cycle.
bool UnitFromCaption(const std::string& caption, LengthUnit& u);
// Metres of one drawing unit in the mesh.
double MetresPerDrawingUnit(double scaleFactor, LengthUnit u);

// The pre-processor's number format: width 7, general notation with 1 to 5 significant digits
// by magnitude, fixed with 4 decimals between 0.0001 and 0.001, "." as decimal point; `trim`
// removes the blanks.
std::string FormatValue(double x, bool trim);
// A difference of drawing coordinates shown in the display unit.
std::string FormatLength(float delta, double scaleFactor, double unitFactor);
// A length already in metres-per-ScaleFactor (see SetLengths) shown in the display unit.
std::string FormatUnitLength(double v, double unitFactor);
// A typed length in the display unit as drawing units, rounded to the nearest unit.
int32_t ToDrawingUnits(double length, double scaleFactor, double unitFactor);

// The entry mask of the six length fields for the scale and unit.
std::string LengthFieldMask(double scaleFactor, double unitFactor);
// The scale label of the zoom bar for the view's reciprocal scale.
std::string ScaleLabel(double rcpScale, double scaleFactor);

// The six length fields under their mask ("###.###": at most three digits before the point
// and three after, a sign in front). A value is shown to the mask's decimals without
// trailing zeros, and 0 blank.
std::string FormatForMask(double value, const std::string& mask);
// A typed text against the mask: Acceptable as it stands, Intermediate on the way to one
// ("", "-", "12."), Invalid (the keystroke is refused).
enum class MaskEntry { Invalid, Intermediate, Acceptable };
MaskEntry CheckMaskedEntry(const std::string& mask, const std::string& text);
// The radio item of the scale dialog for a typed scale factor (1, 10, 100, 1000 → 0..3),
// −1 for any other value.
int ScaleFactorItem(double value);
// The scale factor of a radio item.
double ScaleFactorOfItem(int item);
// The range the scale dialog and the data-file reader share (input/InputRanges.h).
inline constexpr double kMinScaleFactor = kScaleFactorRange.lo;
inline constexpr double kMaxScaleFactor = kScaleFactorRange.hi;

// The status texts that follow the mouse and the selection.
struct LengthTexts {
    std::string xref, distLabel;    // the mouse position and its distance from the reference
    std::string L1, L3, dx1, dy1;   // the selection's x and y range, width and height
    // The six fields _x1, _x2, _dx, _y1, _y2, _dy in the display unit (0 shows blank).
    double x1 = 0, x2 = 0, dx = 0, y1 = 0, y2 = 0, dy = 0;
};
struct LengthView {
    double scaleFactor = 10;
    double unitFactor = 1;
    int32_t RefX = 0, RefY = 0;
};
// SetLengths for the mouse at (x, y); `selection` is the extent of the selected rectangles
// and polygons (minX, minY, maxX, maxY) when there is one.
LengthTexts SetLengths(const LengthView& v, int32_t x, int32_t y, const int32_t* selection);

// The status texts while a shape is drawn (ShapeInProgress): `placed` are the points put
// down so far (the press of a rectangle or line; the vertices of a polygon) and (x, y) the
// mouse. A rectangle or line shows the x and y range it spans (L1, L3), its width and height
// (dx1, dy1) and the six fields as it will be; a polygon shows the range of its vertices
// with the mouse, and the width and height of the side being drawn (dx1, dy1, the fields dx
// and dy only). The mouse readouts (xref, distLabel) are those of SetLengths.
LengthTexts ShapeLengths(const LengthView& v, const DrawPoint* placed, int count, int32_t x, int32_t y, bool polygon);

// The checks of the length panel before a typed coordinate is applied (ApplyLength): the
// first failing one's message, or empty. Recomputes dx and dy from the sides.
std::string CheckLengthFields(double x1, double x2, double& dx, double y1, double y2, double& dy);

// A typed side, width or height applied to one rectangle's corners (CallSetLength for one
// object). `what`: 1 left, 2 right, 3 width, 4 bottom, 5 top, 6 height; `lower` the radio
// button "lower" (the left or lower side moves for a width or height).
void ApplyLengthToRect(int32_t& X, int32_t& Y, int32_t& X2, int32_t& Y2, int what, double Ldx, double Lx2,
                       double Lx1, bool lower, const LengthView& v);

}  // namespace nodra
