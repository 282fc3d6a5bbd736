#pragma once
// Radiation and ventilation in holes of type G.
//
// The inner surfaces of such a hole are one node per face between a cell of the hole and a
// cell outside it. The surfaces exchange long-wave radiation with each other (grey, diffuse,
// view factors by the crossed-strings rule), heat by convection with the air of the hole,
// and heat with the outside cell through the face's conductance; the air is ventilated with
// air at a ventilation temperature. Radiation is linearised around the type's reference
// temperature, so the surface temperatures follow from the outside cells and the ventilation
// temperature through matrices built once per model; higher orders of approximation add the
// remainder of the fourth-power law by fixed-point rounds.

#include <vector>

namespace nodra {

struct Problem;
struct RadNodeRec;

// Builds the radiation areas for a run: numbers them, collects their surface nodes, cuts
// the conduction links to the hole, and builds the matrices. When the matrices are kept from
// an earlier run it only cuts the links again. Call it after the conductances and the time
// constants of the run are computed (the time constants must see the uncut faces). False,
// with the reason reported and InputError set, when the run cannot start.
bool InitRadAreas(Problem& P);

// Sets the conductance of every face around every hole of type G to 0: the face carries the
// exchange with its surface node instead of conduction. The run loop calls it after every
// conductance rebuild (CalcCond and the CalcTimeConstants that follows it).
void CutRadAreaLinks(Problem& P);

// L_A·F_AB of two surface nodes (per metre of depth) by the crossed-strings rule.
double CrossedStrings(const RadNodeRec& A, const RadNodeRec& B);

// Inverts the n × n row-major matrix in place: Gauss–Jordan elimination with full
// pivoting. False (the matrix is then undefined) when it is singular to working precision.
bool InvertMatrix(std::vector<double>& a, int n);

// The radiation nodes take the temperatures of their outside cells (and their faces are kept
// cut). At the start of every steady iteration and every time step.
void CopyRadNodeTemps(Problem& P);
// Surface and air temperatures of every radiation area; in a transient step also the
// exchange of every surface node with its outside cell.
void SolveRadAreas(Problem& P);
// The part of the fourth-power law beyond its linearisation at the reference temperature of
// modification type `modtype`, in kelvin: σT⁴ = const + 4σTm³·(T + this).
float RadNonlinearTerm(const Problem& P, int modtype, float T);
// The flow from the surface node across the face between cell (i, j) and its neighbour
// (inb, jnb) of a radiation hole into the cell, for the cell temperature T (W/m).
double GetRadLinkFlow(const Problem& P, int i, int j, int inb, double T, int jnb);
// The same without the log line: false (and flow 0) when no surface node faces the cell, so
// a kernel thread can leave the logging to the thread that started it.
bool FindRadLinkFlow(const Problem& P, int i, int j, int inb, double T, int jnb, double& flow);

}  // namespace nodra
