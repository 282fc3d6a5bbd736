#pragma once
// Measurement of the temperature change of a sweep or a step: the lowest and highest new
// temperature and the largest change relative to the range of the previous measurement
// (the temperature stop criterion and the solve window's second meter).

#include <cmath>

#include "core/Problem.h"

namespace nodra {

struct TempTracker {
    double tmin = 1e20, tmax = -1e20, maxChange = 1e-10, invRange = 1;

    // Starts a measurement: the range of the previous one (1 when not positive) scales it.
    float start(Problem& P) {
        float range = P.TMax - P.TMin;
        if (!(range > 0)) range = 1;
        *this = TempTracker{};
        invRange = 1.0 / range;
        P.MaxTempChange = 1e-10f;
        P.TMax = -1e20f;
        P.TMin = 1e20f;
        return range;
    }

    void add(double before, double after) {
        if (after < tmin) tmin = after;
        if (after > tmax) tmax = after;
        const double change = std::fabs(before - after) * invRange;
        if (change > maxChange) maxChange = change;
    }

    void finish(Problem& P) const {
        P.TMin = static_cast<float>(tmin);
        P.TMax = static_cast<float>(tmax);
        P.MaxTempChange = static_cast<float>(maxChange);
    }
};

}  // namespace nodra
