#include "core/TDep.h"

#include "core/Problem.h"

namespace nodra {

// The enthalpy relations of steel, freezing and tabulated materials arrive with the
// temperature-dependent materials; until then a cell keeps its temperature.
double TempFromEnthalpy(const Problem&, int, double, double current) { return current; }

}  // namespace nodra
