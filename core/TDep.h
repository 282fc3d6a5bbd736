#pragma once
// Temperature-dependent materials: the temperature of a cell from its enthalpy.

namespace nodra {

struct Problem;

// The temperature of a cell of TDepMats entry `mat` holding `enthalpy` (J/m³); `current` is
// returned for a kind that has no enthalpy relation.
double TempFromEnthalpy(const Problem& P, int mat, double enthalpy, double current);

}  // namespace nodra
