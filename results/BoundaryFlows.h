#pragma once
// The text of the boundary heat-flow window: the heat flow of every boundary-condition type
// and of every boundary segment of the current field, followed by the thermal-bridge
// evaluation while "Calculate thermal bridges (EN ISO 10211-2)" is checked. The window and the
// batch log only print these lines.

#include <string>
#include <vector>

#include "results/ThermalBridge.h"

namespace nodra {

struct Problem;

struct BoundaryFlowText {
    std::vector<std::string> lines;  // empty when every segment flow is exactly 0
    double QInSum = 0;               // W/m, the sum of the positive segment flows
    ThermalBridge bridge;            // stop == Off when not evaluated
};

// Recomputes the whole text from the problem state (the flow tables from the segment flows
// and the type sums of the last flow balance). Lowers P.MinFRsi through the evaluation.
BoundaryFlowText Myshowsets(Problem& P);

// The lines a batch job appends to its log when its run stops (RunObserver::batchFlows).
std::vector<std::string> BatchFlowLines(Problem& P);

}  // namespace nodra
