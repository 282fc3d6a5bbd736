#pragma once
// Everything that must hold before the iteration loop starts.

namespace nodra {

struct Problem;

// Rebuilds the model for a run in the order the run needs, with a progress log. Does
// nothing while InputError is set; sets it when a step fails.
void PrepareCalculation(Problem& P);
// Marks the time functions in use, validates their step tables and positions their walks.
void ValidateFunctions(Problem& P);
// True when every modification area is valid (inside the mesh, apart from the others and
// from the boundary).
bool ValidateModAreas(Problem& P);
// True when the user cancelled a steady run that has no temperature boundary.
bool CheckTempDependentBC(Problem& P);


}  // namespace nodra
