/*
 * Converts between integer drawing coordinates and lengths in the display unit, and turns those
 * lengths into status texts and masked field entries. Every conversion uses one factor, k =
 * scaleFactor·unitFactor/10000 display units per drawing unit, taken from the unit table and a
 * LengthView. SetLengths and ShapeLengths apply k forwards to build LengthTexts, while
 * ToDrawingUnits and ApplyLengthToRect divide by it to turn typed lengths back into coordinates.
 * Shown y grows as drawing y falls, so every y reading is RefY minus the coordinate.
 * CheckLengthFields validates typed side pairs and recomputes the widths from them.
 */
#include "preproc/Lengths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/Format.h"

namespace nodra {

namespace {

// One row per LengthUnit, stored at the index of its enum value; Row and UnitFromCaption both rely
// on that order.
struct UnitRow {
    const char* caption;
    const char* menu;
    double factor;
    // Zero marks a metric row; a nonzero value multiplies the metric result in
    // MetresPerDrawingUnit as scaleFactor·value/10000.
    double metresPerShownMillimetre;  // imperial units: the shown "millimetre" is read as this
};
// The imperial units use the millimetre factor; the mesh reads the shown number in their
// own length: 25.4 mm per inch, 304.8 mm per foot, 914.4 mm per yard.
constexpr UnitRow kUnits[kNumLengthUnits] = {
    {"[m]", "m", 1, 0},           {"[cm]", "cm", 100, 0},      {"[mm]", "mm", 1000, 0},
    {"[inch]", "inch", 1000, 25.4}, {"[foot]", "foot", 1000, 304.8}, {"[yard]", "yard", 1000, 914.4},
};

// The modulo keeps a stray enum value inside the table, so 7 reads row 1 (cm) instead of running
// past the end.
const UnitRow& Row(LengthUnit u) { return kUnits[static_cast<int>(u) % kNumLengthUnits]; }

// Rounds to nearest with nearbyint (ties to even in the default mode, so 2.5 gives 2) and clamps
// to the int32 range; NaN fails both comparisons and gives INT32_MIN.
int32_t RoundToUnit(double v) {
    const double r = std::nearbyint(v);
    if (!(r > -2147483648.0)) return INT32_MIN;
    if (!(r < 2147483647.0)) return INT32_MAX;
    return static_cast<int32_t>(r);
}

}  // namespace

double LengthUnitFactor(LengthUnit u) { return Row(u).factor; }
std::string UnitCaption(LengthUnit u) { return Row(u).caption; }
std::string UnitMenuText(LengthUnit u) { return Row(u).menu; }
// Wraps from yard (5) back to m (0).
LengthUnit NextUnit(LengthUnit u) { return static_cast<LengthUnit>((static_cast<int>(u) + 1) % kNumLengthUnits); }

// Compares captions exactly, letter case included; u is left untouched when nothing matches.
bool UnitFromCaption(const std::string& caption, LengthUnit& u) {
    for (int k = 0; k < kNumLengthUnits; ++k)
        if (caption == kUnits[k].caption) {
            u = static_cast<LengthUnit>(k);
            return true;
        }
    return false;
}

// Metric rows give scaleFactor/10000 m, e.g. 0.001 m at scale factor 10; an imperial row
// multiplies by its number, so inch at 10 gives 10·25.4/10000 = 0.0254 m.
double MetresPerDrawingUnit(double scaleFactor, LengthUnit u) {
    const double mm = Row(u).metresPerShownMillimetre;
    return mm > 0 ? scaleFactor * mm / 10000.0 : scaleFactor / 10000.0;
}

// The branch is chosen on the magnitude before zeroing, so anything below 1e-6 prints as 0 through
// the one-digit branch. Examples: 0.0005 takes the fixed branch as " 0.0005"; 12.345678 gets 5
// significant digits, " 12.346"; 123456 gets 3, "1.23e+05", wider than 7.
std::string FormatValue(double x, bool trim) {
    const double a = std::fabs(x);
    if (a < 0.000001) x = 0;
    char buffer[64];
    if (a > 0.0001 && a < 0.001) {
        std::snprintf(buffer, sizeof buffer, "%7.4f", x);
    } else {
        const int p = a < 0.01 ? 1 : a < 0.1 ? 3 : a < 1 ? 4 : a < 100000 ? 5 : 3;
        std::snprintf(buffer, sizeof buffer, "%7.*g", p, x);
    }
    const std::string text(buffer);
    return trim ? Trim(text) : text;
}

// Example: 250 drawing units at scale factor 10 in cm (100) give 250·10·100/10000 = 25, shown
// "25".
std::string FormatLength(float delta, double scaleFactor, double unitFactor) {
    return FormatValue(static_cast<double>(delta) * scaleFactor * unitFactor / 10000.0, true);
}

std::string FormatUnitLength(double v, double unitFactor) { return FormatValue(v * unitFactor, true); }

// Inverse of FormatLength: 25 cm at scale factor 10 gives 25·10000/(10·100) = 250 units, clamped
// to int32 by RoundToUnit.
int32_t ToDrawingUnits(double length, double scaleFactor, double unitFactor) {
    return RoundToUnit(length * 10000.0 / (scaleFactor * unitFactor));
}

std::string LengthFieldMask(double scaleFactor, double unitFactor) {
    // The shown length of 1000 drawing units, a little above so that 0.1, 1, 10 and 100 fall
    // in the lower band whatever the rounding of the single-precision product.
    const float r = static_cast<float>(scaleFactor * unitFactor / 10.0) * 1.0001f;
    // Example: scale factor 10 in m gives r = 1.0001, just past 1, so "###.###"; in mm r is about
    // 1000, so "#####.#".
    if (r <= 0.1f) return "##.#####";
    if (r <= 1.0f) return "##.####";
    if (r <= 10.0f) return "###.###";
    if (r <= 100.0f) return "####.##";
    return "#####.#";
}

// Example: reciprocal scale 500 at scale factor 10 gives 500/10·10 = 500, shown "1:500".
std::string ScaleLabel(double rcpScale, double scaleFactor) {
    return "1:" + FormatValue(rcpScale / 10.0 * scaleFactor, true);
}

namespace {

// Digits a mask allows before and after its point.
void MaskDigits(const std::string& mask, int& before, int& after) {
    const std::size_t point = mask.find('.');
    // Only '#' counts: "###.###" gives 3 and 3, "#####" gives 5 and 0; the point itself is no '#',
    // so counting from it is exact.
    before = static_cast<int>(std::count(mask.begin(), point == std::string::npos ? mask.end() : mask.begin() + static_cast<std::ptrdiff_t>(point), '#'));
    after = point == std::string::npos ? 0 : static_cast<int>(std::count(mask.begin() + static_cast<std::ptrdiff_t>(point), mask.end(), '#'));
}

}  // namespace

// Rounds to the mask's decimals, then strips trailing zeros and a bare point: 12.5 under "###.###"
// prints "12.500" and returns "12.5". Digits before the point are not limited here.
std::string FormatForMask(double value, const std::string& mask) {
    int before = 0, after = 0;
    MaskDigits(mask, before, after);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", after, value);
    std::string text(buffer);
    // Guarded because a mask without a point prints no point, and "100" must keep its zeros.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A tiny negative such as -0.0004 rounds to "-0.000" and is stripped to "-0"; folding it to
    // "0" makes it blank like zero.
    if (text == "-0") text = "0";
    return text == "0" ? std::string() : text;
}

// Scans an optional '-', digits, then an optional '.' and digits, and is Invalid unless that
// consumes the whole text within the mask's digit counts: "1234" under "###.###" fails, "+5" fails
// at the '+', and "12." is Acceptable with two digits.
MaskEntry CheckMaskedEntry(const std::string& mask, const std::string& text) {
    int before = 0, after = 0;
    MaskDigits(mask, before, after);
    std::size_t k = 0;
    if (k < text.size() && text[k] == '-') ++k;
    int digitsBefore = 0, digitsAfter = 0;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
        ++k;
        ++digitsBefore;
    }
    if (k < text.size() && text[k] == '.') {
        // A point typed into a mask with no decimals is refused at once.
        if (after == 0) return MaskEntry::Invalid;
        ++k;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
            ++k;
            ++digitsAfter;
        }
    }
    if (k != text.size() || digitsBefore > before || digitsAfter > after) return MaskEntry::Invalid;
    if (digitsBefore + digitsAfter == 0) return MaskEntry::Intermediate;  // "", "-", ".", "-."
    return MaskEntry::Acceptable;
}

// Exact comparison of the double, so 10.0 gives 1 but 10.5 gives -1.
int ScaleFactorItem(double value) {
    if (value == 1) return 0;
    if (value == 10) return 1;
    if (value == 100) return 2;
    if (value == 1000) return 3;
    return -1;
}

double ScaleFactorOfItem(int item) {
    static constexpr double kValues[4] = {1, 10, 100, 1000};
    // An item outside 0..3 gives 10, the same value as LengthView's default scaleFactor.
    return item >= 0 && item < 4 ? kValues[item] : 10;
}

// The mouse offset is cut to 1/1000 before scaling: x = 12346, RefX = 0 at scale factor 10 gives
// 1.2346, then 1.235, then X = 12.35, which FormatUnitLength multiplies by the unit factor.
LengthTexts SetLengths(const LengthView& v, int32_t x, int32_t y, const int32_t* selection) {
    LengthTexts t;
    // Metres per ScaleFactor, rounded to 1/1000 before the scale factor applies (single
    // precision, as the labels always showed).
    auto round3 = [](double d) { return std::round(d * 1000.0) / 1000.0; };
    const float X = static_cast<float>(round3((static_cast<double>(x) - v.RefX) / 10000.0) * v.scaleFactor);
    const float Y = static_cast<float>(round3((static_cast<double>(v.RefY) - y) / 10000.0) * v.scaleFactor);
    t.xref = "x , y = ( " + FormatUnitLength(X, v.unitFactor) + " ,  " + FormatUnitLength(Y, v.unitFactor) + " )";
    // The distance is taken from the already rounded X and Y, so it agrees with the shown
    // coordinates rather than the raw mouse offset.
    t.distLabel = " dist:" + FormatUnitLength(std::sqrt(static_cast<double>(X) * X + static_cast<double>(Y) * Y), v.unitFactor);
    if (!selection) return t;
    // selection must point at four values in the order minX, minY, maxX, maxY; the y range starts
    // at RefY−maxY because y is flipped.
    const double minX = selection[0], minY = selection[1], maxX = selection[2], maxY = selection[3];
    auto len = [&v](double d) { return FormatLength(static_cast<float>(d), v.scaleFactor, v.unitFactor); };
    t.L1 = "x :  (" + len(minX - v.RefX) + " ,  " + len(maxX - v.RefX) + ")";
    t.L3 = "y :  (" + len(v.RefY - maxY) + " ,  " + len(v.RefY - minY) + ")";
    t.dx1 = "dx=" + len(maxX - minX);
    t.dy1 = "dy=" + len(maxY - minY);
    // Display units per drawing unit; the fields get the exact product, while the labels pass
    // through float in FormatLength.
    const double k = v.scaleFactor * v.unitFactor / 10000.0;
    t.x1 = (minX - v.RefX) * k;
    t.x2 = (maxX - v.RefX) * k;
    t.dx = (maxX - minX) * k;
    t.y1 = (v.RefY - maxY) * k;
    t.y2 = (v.RefY - minY) * k;
    t.dy = (maxY - minY) * k;
    return t;
}

// placed must hold count points. With count ≤ 0 only the mouse readouts are set and every field
// stays 0. The mouse widens the range too, so L1 and L3 cover the shape as it will be.
LengthTexts ShapeLengths(const LengthView& v, const DrawPoint* placed, int count, int32_t x, int32_t y, bool polygon) {
    LengthTexts t = SetLengths(v, x, y, nullptr);
    if (count <= 0) return t;
    double minX = x, maxX = x, minY = y, maxY = y;
    for (int k = 0; k < count; ++k) {
        minX = std::min<double>(minX, placed[k].x);
        maxX = std::max<double>(maxX, placed[k].x);
        minY = std::min<double>(minY, placed[k].y);
        maxY = std::max<double>(maxY, placed[k].y);
    }
    auto len = [&v](double d) { return FormatLength(static_cast<float>(d), v.scaleFactor, v.unitFactor); };
    t.L1 = "x :  (" + len(minX - v.RefX) + " ,  " + len(maxX - v.RefX) + ")";
    t.L3 = "y :  (" + len(v.RefY - maxY) + " ,  " + len(v.RefY - minY) + ")";
    // The move from the start of the shape, or of the polygon's side being drawn.
    const DrawPoint from = placed[polygon ? count - 1 : 0];
    const double ddx = static_cast<double>(x) - from.x, ddy = static_cast<double>(y) - from.y;
    t.dx1 = "dx=" + len(std::fabs(ddx));
    t.dy1 = "dy=" + len(std::fabs(ddy));
    const double k = v.scaleFactor * v.unitFactor / 10000.0;
    // Width and height are never negative, but the sides below keep the sign of the drag, so
    // dragging left gives x2 below x1.
    t.dx = std::fabs(ddx) * k;
    t.dy = std::fabs(ddy) * k;
    // A polygon leaves x1, x2, y1 and y2 at 0 from SetLengths, which shows them blank.
    if (!polygon) {
        t.x1 = (static_cast<double>(from.x) - v.RefX) * k;
        t.x2 = ddx * k + t.x1;
        t.y1 = (static_cast<double>(v.RefY) - from.y) * k;
        // A downward drag (ddy > 0) lowers the shown y, hence the subtraction.
        t.y2 = t.y1 - ddy * k;
    }
    return t;
}

// Checks run in order dx, x sides, dy, y sides, returning at the first failure. dx is overwritten
// only once both x checks pass: x1 = 2, x2 = 5 gives dx = 3 whatever was typed, and a later y
// failure still leaves that new dx.
std::string CheckLengthFields(double x1, double x2, double& dx, double y1, double y2, double& dy) {
    if (dx <= 0) return "dx has to be greater than zero.";
    if (x1 >= x2) return "x2 has to be greater than x1";
    dx = x2 - x1;
    if (dy <= 0) return "dy has to be greater than zero.";
    if (y1 >= y2) return "y2 has to be greater than y1";
    dy = y2 - y1;
    return {};
}

// The corners are normalised first so X ≤ X2 and Y ≤ Y2; then one side moves, and any what outside
// 1..6 only normalises. Lx1 feeds left and bottom, Lx2 right and top, Ldx width and height.
void ApplyLengthToRect(int32_t& X, int32_t& Y, int32_t& X2, int32_t& Y2, int what, double Ldx, double Lx2,
                       double Lx1, bool lower, const LengthView& v) {
    if (X > X2) std::swap(X, X2);
    if (Y > Y2) std::swap(Y, Y2);  // Y is the upper side on screen
    const double k = v.scaleFactor * v.unitFactor / 10000.0;
    switch (what) {
    case 1:
        // Example: scale factor 10 in m makes k = 0.001, so a left side typed as 2 with RefX 0
        // puts X at 2000.
        X = RoundToUnit(v.RefX + Lx1 / k);
        break;
    case 2:
        X2 = RoundToUnit(v.RefX + Lx2 / k);
        break;
    case 3:
        if (lower)
            X = RoundToUnit(X2 - Ldx / k);
        else
            X2 = RoundToUnit(X + Ldx / k);
        break;
    case 4:
        // The bottom is shown as (RefY − Y2)·k, so solving for Y2 gives RefY − Lx1/k; case 5
        // solves the top the same way with Lx2.
        Y2 = RoundToUnit(v.RefY - Lx1 / k);
        break;
    case 5:
        Y = RoundToUnit(v.RefY - Lx2 / k);
        break;
    case 6:
        // With lower, the bottom side Y2 (larger on screen) moves away from the fixed top Y;
        // otherwise the top moves above the fixed bottom.
        if (lower)
            Y2 = RoundToUnit(Y + Ldx / k);
        else
            Y = RoundToUnit(Y2 - Ldx / k);
        break;
    default:
        break;
    }
}

}  // namespace nodra
