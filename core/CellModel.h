#pragma once
// The cell-model builder: from the input tables (mesh, boundary walk, material rectangles,
// modification areas) to the numerical cell model.

namespace nodra {

struct Problem;

// Runs every step below in order; does nothing while a calculation runs.
void RebuildModel(Problem& P);

// Cell indices per mesh point, cell counts, boundary cells and cell codes. False (and
// InputError set) when the mesh has too many cells or a segment cannot be meshed.
bool MakeMesh(Problem& P);
void CalcThermProp(Problem& P);
void CalcBoundLengths(Problem& P);
void MakeCellSizes(Problem& P);
void MakeCellCentres(Problem& P);
void CalcModAreaSizes(Problem& P);
void CellCapacitiesPerArea(Problem& P);
void CountActiveCells(Problem& P);

// Conductances of every face (with surface resistances, snow, resistance lines, holes).
void CalcCond(Problem& P);
// Slope factors of stair-stepped boundary segments.
void SlopedBoundCorrection(Problem& P);

// Initial field, in this order.
void SetDefaultInitTemp(Problem& P);
void SetInitTempAreas(Problem& P);
void SetModAreaTemps(Problem& P);
// Stable time step and its critical cell; steady runs: the sweep weights.
void CalcTimeConstants(Problem& P);

// Hooks filled by the frame-cavity calculation (no effect until it exists).
void FindFrameCavities(Problem& P);
void CavityLambdaIteration(Problem& P);

}  // namespace nodra
