#include "core/Radiation.h"

#include "core/Problem.h"

namespace nodra {

// Radiation areas are solved by the radiation work still to come; until then a hole of
// type G exchanges no heat across its surfaces.
void CopyRadNodeTemps(Problem&) {}
void SolveRadAreas(Problem&) {}
double GetRadLinkFlow(const Problem&, int, int, int, double, int) { return 0; }

}  // namespace nodra
