#pragma once
// The cell-model builder: from the input tables (mesh, boundary walk, material rectangles,
// modification areas) to the numerical cell model.

#include <string>

namespace nodra {

struct Problem;
struct ModAreaRec;
struct ModTypeRec;

// The cells that a rectangle in mesh-point indices covers: ia .. ib in x and ja .. jb in y.
// Empty when a second index is not above its first.
struct CellBlock {
    int ia = 1, ib = 0, ja = 1, jb = 0;
    bool empty() const { return ib < ia || jb < ja; }
};
CellBlock CellsOfRect(const Problem& P, int i1, int j1, int i2, int j2);

// The type of a modification area, or nullptr when its type number is not a valid one.
const ModTypeRec* AreaType(const Problem& P, const ModAreaRec& area);
// Whether the centre of cell (i, j) lies inside or on the ellipse of a pipe area.
bool CentreInPipe(const Problem& P, const ModAreaRec& area, int i, int j);

// Runs every step below in order; does nothing while a calculation runs.
void RebuildModel(Problem& P);

// Cell indices per mesh point, cell counts, boundary cells and cell codes. False (and
// InputError set) when the mesh has too many cells or a segment cannot be meshed.
bool MakeMesh(Problem& P);
// Conductivities and capacities of the cells from the materials; cells of a
// temperature-dependent material get code 21, and CellTDepNo and CellEnthalpy are allocated
// while such cells exist.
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
// Sets the inverse heat capacity and the start temperature of the fluid of every hole of
// type F. Called once when a run is prepared, so the fluid temperature carries over the
// conductance updates of the run.
void PrepareFluidHoles(Problem& P);

// Initial field, in this order.
void SetDefaultInitTemp(Problem& P);
void SetInitTempAreas(Problem& P);
void SetModAreaTemps(Problem& P);
// Stable time step and its critical cell; steady runs: the sweep weights.
void CalcTimeConstants(Problem& P);
// Why a transient run could never reach its stop time: its stable step is too small to move
// the simulated time on (a step below the clock's resolution there, as conductivities near the
// largest number the files take give); empty when the clock moves.
std::string ClockCannotAdvance(const Problem& P);

// Hooks filled by the frame-cavity calculation (no effect until it exists).
void FindFrameCavities(Problem& P);
void CavityLambdaIteration(Problem& P);

}  // namespace nodra
