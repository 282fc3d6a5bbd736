#pragma once
// The radiation report of the holes of type G: a summary of every hole (air and ventilation
// temperatures, ventilation conductance, area and node count) or, for one modification area,
// its surface nodes with their surface and cell temperatures, cut conductances and flows.

#include <string>
#include <vector>

namespace nodra {

struct Problem;

// `area` is the area number of the details (1-based); it is read only when `summary` is
// false. The text always ends with an empty line.
std::vector<std::string> RadReportText(const Problem& P, bool summary, int area);

// The number the area field shows after a change: at most NumModAreas, at least 1.
int RadAreaNumber(const Problem& P, int typed);

}  // namespace nodra
