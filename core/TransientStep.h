#pragma once
// Transient runs: one explicit (forward Euler) time step.

namespace nodra {

struct Problem;

// One time step: time functions, face flows, step length, cell update, modifications,
// boundary heat.
void TransientTimeStep(Problem& P);
// The cell update from the flows at the start of the step: T += C⁻¹·Δt·(L − R + B − U).
void TransientStep(Problem& P);
// The same in enthalpy form for cells of temperature-dependent materials.
void TransientStepEnthalpy(Problem& P);

}  // namespace nodra
