#pragma once
// The texts of the temperature-at-a-point window: T, the magnitude and the components of the
// heat-flux density, and the cell evaluated; the bare labels for a point with no value.

#include <string>

namespace nodra {

struct Problem;

struct PointTexts {
    std::string T, absQ, qx, qy, cell;
    bool inside = false;
};

// (x, y) in metres from the lower left corner of the grid, as the cell centres are given.
PointTexts ShowPointValues(const Problem& P, float x, float y);

}  // namespace nodra
