#pragma once
// Steady-state iterations: point-wise over-relaxed Gauss–Seidel sweeps of the cell grid.

namespace nodra {

struct Problem;

// One steady iteration: boundary flows, hole temperatures, one sweep, radiation areas.
void SteadyIteration(Problem& P);

// One sweep each. Scheme 0 visits i outer, j inner and applies the modification areas;
// 1 visits cells in pairs along j; 2 is scheme 0 without modifications; 3 sweeps backwards
// and keeps its face flows to itself. Each runs on the kernel pool as a wavefront over bands of
// the grid, one per thread, and gives the same temperatures, flows and measurement, to the bit,
// on any number of threads.
void SweepScheme0(Problem& P);
void SweepScheme1(Problem& P);
void SweepScheme2(Problem& P);
void SweepScheme3(Problem& P);

// Each thread of a sweep takes a band at least `minCellsAcross` cells wide (64; fewer threads on
// smaller grids). Up to three threads take bands of rows; more take bands of columns and pass
// them on to the next band in blocks of `blockRows` rows (8). Tests lower both to sweep small
// models on many threads; 0 restores a default.
void SetSweepTiling(int minCellsAcross, int blockRows);

}  // namespace nodra
