#pragma once
// Everything that must hold before the iteration loop starts.

#include <functional>

namespace nodra {

struct Problem;

// Rebuilds the model for a run in the order the run needs, with a progress log. Does
// nothing while InputError is set; sets it when a step fails.
void PrepareCalculation(Problem& P);
// Marks the time functions in use, validates their step tables and positions their walks.
void ValidateFunctions(Problem& P);
// True when every modification area is valid (inside the mesh, apart from the others and
// from the boundary). With the recorder enabled it then parses the recorder's boundary and
// area lists again; while Preparing a run, a list column left with nothing to record is
// named in an information box after `showRecorder` has shown the recorder.
bool ValidateModAreas(Problem& P, const std::function<void()>& showRecorder = {});
// True when the user cancelled a steady run that has no temperature boundary.
bool CheckTempDependentBC(Problem& P);


}  // namespace nodra
