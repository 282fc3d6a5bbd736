#pragma once
// Rules of the input windows that place rectangles and lines in mesh-point indices
// (material rectangles, initial-temperature areas, modification areas, resistance lines) and
// of their count fields. Messages go through the host.

#include <string>
#include <vector>

namespace nodra {

struct Problem;
struct MeshRect;

// A count typed into a window's count field: above `limit` the information box "Max number
// of areas is <limit>" (or "... types is ...") and the count stays `current`; below zero it
// becomes 0. Returns the count to use.
int AcceptAreaCount(Problem& P, int value, int limit, int current, bool types = false);

// The first of rects[1..count] that lies outside 0..topI × 0..topJ is reported as
// "<what> <n> is unvalid. Give new coordinates (I from 0 to <topI>, J from 0 to <topJ>)."
// and the result is n (0 when every one lies inside).
int RectOutsideMesh(Problem& P, const std::vector<MeshRect>& rects, int count, int topI, int topJ,
                    const std::string& what);

// Why a resistance line is no line of the mesh: empty when it is vertical (i1 = i2, j1 ≠ j2)
// or horizontal (j1 = j2, i1 ≠ i2), else "must be vertical or horizontal" (a point says so).
std::string ResLineShapeFault(const MeshRect& r);

// Resistance lines: each must be vertical (i1 = i2, j1 ≠ j2) or horizontal (j1 = j2,
// i1 ≠ i2) and lie in the mesh. The first that is not is reported ("Line <n> is unvalid.
// The line must be vertical or horizontal.") and validation fails.
bool ValidateResLines(Problem& P);

// The material-rectangle window's update: the rectangles' property numbers, the default
// material, the properties and conductances of the cells, CellBoxNo; announces the change.
// False (nothing applied) when a rectangle lies outside the mesh.
bool ApplyThermalProps(Problem& P);

// "This will initialize the temperature field. Do you want to continue?" — true for Yes.
bool ConfirmInitializeField(Problem& P);

}  // namespace nodra
