#pragma once
// Heat flows of the boundary segments and the inner faces, and the flow balance.

#include <cmath>

namespace nodra {

struct Problem;

// The temperature a boundary of constant temperature runs at: its value, but an exact 0
// (below 1e-10 in magnitude) runs as 1e-10. The type keeps the value as typed, so the
// windows, the labels and the data file show what the person gave.
inline double RunBCTemp(double value) { return std::fabs(value) < 1e-10 ? 1e-10 : value; }

// Segment k at boundary temperature T: face flows and the segment's flow q (W/m, into the model).
void SetTempBoundFlows(Problem& P, int k, double T);
// Segment k under the heat flux q (W/m²).
void SetFluxBoundFlows(Problem& P, int k, double q);
// Face flows and segment flows of every segment from its boundary condition.
void UpdateBoundaries(Problem& P);
// Every inner face flow from the current temperatures.
void CalcNodeFlows(Problem& P);
// The flow balance of the last pass: QSumTotal, QSumAbs, SumQ, SumPosQ, QError, type sums.
void CalcFlowBalance(Problem& P);
// Net heat leaving all modification areas through their sides, and the sum of |side flows|.
void CalcModAreaFlows(const Problem& P, double& net, double& abs);
// The flows leaving modification area k through its sides: bottom, right, top, left.
void ModAreaSideFlows(const Problem& P, int k, double side[4]);
bool BCDependsOnTime(const Problem& P);
bool ModDependsOnTime(const Problem& P);
// Accumulated heat of every segment += q·TimeStep.
void AccumulateBoundHeat(Problem& P);
// TMin and TMax over all cells of the model.
void FindMinMaxTemp(Problem& P);

// Whether the boundary flows are numbers the program can keep and show: each segment's flow,
// flux density and accumulated heat as the singles they are shown as, and the flow and heat
// summed per boundary-condition type in singles, as the flow balance keeps them. A heat flux
// of 1e39 W/m² leaves the segments' flows finite doubles while every one of those overflows.
bool BoundaryFlowsFinite(const Problem& P);
// Whether the field is one the program can keep and show: every temperature of the model
// within a single (TMin and TMax are singles) and every face flow of its cells finite.
bool FieldFinite(const Problem& P);

}  // namespace nodra
