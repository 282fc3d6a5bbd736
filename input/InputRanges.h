#pragma once
// The ranges of the numbers the input tables take, shared by their windows and the data-file
// reader: a value a window would not accept is refused when a file carries it, with the value
// named, instead of reaching a run that it would stall, turn round or make diverge; and a
// value the reader takes is one its window takes, so a window never refuses to close over a
// value the person did not touch. The ranges of the modification types stand beside their
// dialogs (input/ModificationInput.h), those of the option windows in input/OptionRules.h and
// the limits of a run in core/RunLimits.h.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace nodra {

// The top of the material table's columns: about the largest single.
inline constexpr double kLargestSingle = 3.4e38;
// The top of the columns that hold doubles: about the largest double.
inline constexpr double kLargestDouble = 1.7e308;

struct InputRange {
    double lo, hi;
    // The lower bound itself lies outside: "above 0".
    bool aboveLo = false;
    // A single is compared with the bounds as singles, so the text of a bound in a file
    // (0.0001 read as a single lies below the double 0.0001) is within its range. False for NaN.
    bool contains(float v) const {
        const float l = static_cast<float>(lo);
        return (aboveLo ? v > l : v >= l) && v <= static_cast<float>(hi);
    }
    bool contains(double v) const { return (aboveLo ? v > lo : v >= lo) && v <= hi; }
};

// A bound as a message shows it. The bounds are short decimals, some kept as singles: seven
// digits show them as the window does (1e-05, not 9.99999974737875e-06); a bound of more
// digits than a single holds is shown with as many as it takes (999999.99999, not 1000000).
inline std::string BoundText(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", x);
    if (static_cast<double>(static_cast<float>(x)) == x) return text;
    for (int digits = 8; digits <= 17 && std::strtod(text, nullptr) != x; ++digits)
        std::snprintf(text, sizeof text, "%.*g", digits, x);
    return text;
}

// "must be from 0.5 to 2", "must be above 0 and at most 3.4e+38".
inline std::string RangeText(double lo, double hi) { return "must be from " + BoundText(lo) + " to " + BoundText(hi); }
inline std::string RangeText(const InputRange& r) {
    return r.aboveLo ? "must be above " + BoundText(r.lo) + " and at most " + BoundText(r.hi) : RangeText(r.lo, r.hi);
}
// The same for a whole number: "must be a whole number from 1 to 3".
inline std::string WholeRangeText(long long lo, long long hi) {
    return "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

// Segment tables: the length of a segment (m). A drawing converted at its finest scale gives
// segments of a hundredth of a micrometre and an inserted mesh point halves a segment of a few
// micrometres, so any length above zero is taken.
inline constexpr InputRange kSegLengthRange{0, kLargestDouble, true};
// What a person types into the length column: at least a hundredth of a millimetre.
inline constexpr double kSegLengthTypedLo = 1e-5;
// The expansion coefficient is the ratio of neighbouring cells; far from 1 the cells of a
// segment shrink below what a double resolves.
inline constexpr InputRange kSegExpansionRange{0.5, 2.0};
// Material table: λx, λy (W/(m·K)) and the volumetric heat capacity (MJ/(m³·K)); the
// conductances and the stable time step divide by them. The material editor of drawings takes
// any value above zero and its materials reach the data file, so the table takes those too.
inline constexpr InputRange kMaterialValueRange{0, kLargestSingle, true};
// What a person types into those columns: at least 1e-06.
inline constexpr double kMaterialValueTypedLo = 1e-6;
// Boundary-condition types: a given flux (W/m²) or temperature (°C), as the window's field
// holds it: six digits before the point and five after. A flux of 1e39 W/m² made flows that
// no single holds, and a temperature of 1e39 °C a run that diverged.
inline constexpr InputRange kBCValueRange{-999999.99999, 999999.99999};
// Surface and internal resistances (m²·K/W): below zero heat would flow from cold to hot.
inline constexpr InputRange kSurfaceResistanceRange{0, kLargestSingle};
// Initial temperatures (°C), the default one and those of the areas.
inline constexpr InputRange kInitTempRange{-kLargestSingle, kLargestSingle};
// The internal-resistance table; a file's larger value is taken as this one.
inline constexpr double kMaxResLineResistance = 99999;
// The sinusoidal time function: f1, f2 and t0 (s) as the function window shows them, and its
// period, which the function divides by.
inline constexpr InputRange kFunctionValueRange{-1e10, 1e10};
inline constexpr InputRange kFunctionPeriodRange{0, 1e10, true};
// What a person types as the period: at least a millisecond.
inline constexpr double kFunctionPeriodTypedLo = 0.001;
// The end points of the curve window's line (m), and the point of a recorder column (m).
inline constexpr InputRange kCurveCoordinateRange{0, 100000};
inline constexpr InputRange kRecorderPointRange{-10000, 10000};
// The drawing's scale factor, as the pre-processor's scale dialog takes it.
inline constexpr InputRange kScaleFactorRange{0.0001, 100000};
// The bitmap scale dialog: pixels per metre of the picture and the length of the scale
// marking (m).
inline constexpr InputRange kBitmapScaleRange{0.000001, 10000000};

}  // namespace nodra
