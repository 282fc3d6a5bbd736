#include "core/Modifications.h"

#include "core/Problem.h"

namespace nodra {

// Holes, given temperatures and sources in transient steps arrive with the modification
// run-time work; until then areas act only through the steady sweep.
void UpdateAirHoleTemps(Problem&) {}
void UpdateFluidHoleTemps(Problem&) {}
void ApplyModifications(Problem&) {}
void ApplyModificationsEnthalpy(Problem&) {}

}  // namespace nodra
