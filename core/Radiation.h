#pragma once
// Radiation and ventilation in holes of type G.

namespace nodra {

struct Problem;

// The radiation nodes take the temperatures of their cells.
void CopyRadNodeTemps(Problem& P);
// Surface and air temperatures of every radiation area.
void SolveRadAreas(Problem& P);
// The flow from the surface node across the face between cell (i, j) and its neighbour
// (inb, jnb) of a radiation hole into the cell, for the cell temperature T.
double GetRadLinkFlow(const Problem& P, int i, int j, int inb, double T, int jnb);

}  // namespace nodra
