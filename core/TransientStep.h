#pragma once
// Transient runs: one explicit (forward Euler) time step.

namespace nodra {

struct Problem;

// One time step: time functions, face flows, step length, cell update, modifications,
// boundary heat.
void TransientTimeStep(Problem& P);
// The cell update from the flows at the start of the step: T += C⁻¹·Δt·(L − R + B − U).
// The new temperatures go to a second buffer that then becomes CellTemp, on the kernel
// threads, with the same result for any number of threads. The flows of the inner faces
// are not stored, except around modification areas (the flow balance of every pass reads
// those); the run loop works them out from the temperatures where it shows or keeps them
// (CalcNodeFlows).
void TransientStep(Problem& P);
// The same in enthalpy form for cells of temperature-dependent materials.
void TransientStepEnthalpy(Problem& P);

// For tests: the fewest cells a thread's part of the step gets (0 restores the default), so
// that small models run on several threads too.
void SetStepPartMinCells(long cells);

}  // namespace nodra
