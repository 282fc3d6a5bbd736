#pragma once
// The values a run can work with. A value outside them does not give a wrong answer slowly:
// it gives none, or a run that never ends (a time the step no longer moves, a criterion
// that cannot be met, a relaxation that diverges). Readers and batch options refuse them
// with the value named.

#include <cmath>
#include <cstdio>
#include <string>

namespace nodra {

// s. Beyond some 30 000 years a double no longer resolves the time steps of a transient run
// (one unit in the last place of 1e12 s is 1.2e-4 s).
inline constexpr double kMaxCurrentTimeSeconds = 1e12;
inline constexpr const char* kCurrentTimeRange = "must be a number within 1e12 s of zero";
// A stop time further away is never reached for the same reason.
inline constexpr const char* kStopTimeRange = "must not be above 1e12 s";
// s. A smaller screen-update interval cuts every time step down to it.
inline constexpr double kMinUpdateSimTimeSeconds = 1e-3;
inline constexpr const char* kUpdateSimTimeRange = "must be 0.001 s or more, or 0 for 1 s";
// Successive over-relaxation converges for 0 < ω < 2; the user's relaxation factor is one
// from 1.0 to 2.0, as the steady-state options window takes it (2 itself stays allowed), so a
// factor a data file or a batch job brings is one that window shows and keeps.
inline constexpr double kMinOmega = 1.0, kMaxOmega = 2.0;
inline constexpr const char* kOmegaRange = "must be from 1 to 2";

// Iterations or time steps done, as a pause file carries them on: a run that continues adds
// its own, so the count keeps room for far more steps than any run makes.
inline constexpr int kMaxIterCount = 1000000000;
inline constexpr const char* kIterCountRange = "must be a whole number from 0 to 1000000000";

inline bool ValidIterCount(long long n) { return n >= 0 && n <= kMaxIterCount; }
inline bool ValidCurrentTime(double t) { return std::fabs(t) <= kMaxCurrentTimeSeconds; }
inline bool ValidOmega(double w) { return w >= kMinOmega && w <= kMaxOmega; }
// Values not above 0 mean 1 s.
inline bool ValidUpdateSimTime(double t) { return std::isfinite(t) && (t <= 0 || t >= kMinUpdateSimTimeSeconds); }

// A value as a message names it: "2.6", "1e+20", "nan", "-inf". A single is shown with the
// digits it holds, so -0.13 reads -0.13.
inline std::string ValueText(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", x);
    return text;
}
inline std::string ValueText(float x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(x));
    return text;
}

}  // namespace nodra
