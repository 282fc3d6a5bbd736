#pragma once
// The internal-flows window's text: for every modification area the heat flow leaving it
// through its lower, right, upper and left side and in total, in W/m or per metre of side in
// W/m², then the sum of the positive side flows and the net flow of all areas.

#include <string>
#include <vector>

namespace nodra {

struct Problem;

struct AreaSideFlows {
    // Lower, right, upper, left: W/m leaving the area, and the length of the side's faces
    // that lie in the model (m).
    float s[4] = {0, 0, 0, 0};
    float length[4] = {0, 0, 0, 0};
    float total = 0;
};

// The side flows of modification area k (1-based).
AreaSideFlows AreaFlows(const Problem& P, int k);

struct IntFlowsResult {
    std::vector<std::string> lines;
    float positive = 0;  // W/m, the sum of the side flows that leave an area
    float net = 0;       // W/m, the sum of the areas' totals
};

// `perMetre` false: "[W/m]"; true: "[W/m²]" (each side's flow over its length).
IntFlowsResult IntFlowsText(const Problem& P, bool perMetre);

}  // namespace nodra
