#pragma once
// Internal modifications during a run: holes, given temperatures and heat sources.

namespace nodra {

struct Problem;

// Temperatures of the holes with air (E) and, in steady runs, with fluid (F).
void UpdateAirHoleTemps(Problem& P);
// Temperatures of the holes with fluid (F) in a transient step.
void UpdateFluidHoleTemps(Problem& P);
// Given temperatures and heat sources after a transient step.
void ApplyModifications(Problem& P);
// The same for a step in enthalpy form.
void ApplyModificationsEnthalpy(Problem& P);

}  // namespace nodra
