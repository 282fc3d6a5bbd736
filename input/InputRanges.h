#pragma once
// The ranges of the numbers the input tables take, shared by their windows and the data-file
// reader: a value a window would not accept is refused when a file carries it, with the value
// named, instead of reaching a run that it would stall, turn round or make diverge. The ranges
// of the modification types stand beside their dialogs (input/ModificationInput.h), those of
// the option windows in input/OptionRules.h and the limits of a run in core/RunLimits.h.

#include <cstdio>
#include <string>

namespace nodra {

// The top of the material table's columns: about the largest single.
inline constexpr double kLargestSingle = 3.4e38;

struct InputRange {
    double lo, hi;
    // A single is compared with the bounds as singles, so the text of a bound in a file
    // (0.0001 read as a single lies below the double 0.0001) is within its range. False for NaN.
    bool contains(float v) const { return v >= static_cast<float>(lo) && v <= static_cast<float>(hi); }
    bool contains(double v) const { return v >= lo && v <= hi; }
};

// "must be from 0.5 to 2". The bounds are short decimals, some kept as singles: seven digits
// show them as the window does (1e-05, not 9.99999974737875e-06).
inline std::string RangeText(double lo, double hi) {
    const auto bound = [](double x) {
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", x);
        return std::string(text);
    };
    return "must be from " + bound(lo) + " to " + bound(hi);
}
inline std::string RangeText(const InputRange& r) { return RangeText(r.lo, r.hi); }

// Segment tables: the expansion coefficient is the ratio of neighbouring cells; far from 1 the
// cells of a segment shrink below what a double resolves.
inline constexpr InputRange kSegExpansionRange{0.5, 2.0};
// Material table: λx, λy (W/(m·K)) and the volumetric heat capacity (MJ/(m³·K)); the
// conductances and the stable time step divide by them. The material editor of drawings takes
// any value above zero, and its materials reach the data file, so the reader takes those too.
inline constexpr InputRange kMaterialValueRange{1e-6, kLargestSingle};

}  // namespace nodra
