#pragma once
// Editing the input mesh of a problem entered as numbers: the counts of segments and
// boundaries, the segment tables in x and y with their "+", "-" and "Spread" commands, and
// the insertion of a mesh point that splits a segment and renumbers every item placed in
// mesh-point indices. The windows bind to these; every message goes through the host.

#include <string>

namespace nodra {

struct Problem;

enum class MeshDir { X = 1, Y = 2 };

// The input-mesh window's three fields, checked in order when it closes. `field` receives
// the field at fault (0 x, 1 y, 2 boundaries) and the message is shown (an information box,
// the last rule through ReportMessage). True when all three are good.
bool ValidateInputMeshCounts(Problem& P, int x, int y, int bounds, int& field);
// Writes the three counts back and checks the walk without messages (the menus follow);
// returns the status-line text ("Boundaries are OK" or "Error - boundaries no good").
std::string ApplyInputMeshCounts(Problem& P, int x, int y, int bounds);

// The number of segments of a direction and the sum of their cells.
int SegmentCount(const Problem& P, MeshDir dir);
long long CellTotal(const Problem& P, MeshDir dir);
// "Nx=<total>" or, above the limit of 1000, "Nx=<total> (Max=1000)" (y: "Ny=").
std::string CellTotalText(const Problem& P, MeshDir dir);
// "Lx=<sum of the lengths>" (y: "Ly=").
std::string LengthTotalText(const Problem& P, MeshDir dir);

// The segment table's check before the model is rebuilt (information box on a fault). The y
// table checks the same rules as the x table: a segment without cells or length cannot be
// meshed.
bool ValidateSegments(Problem& P, MeshDir dir);

// "+", "-" and "Spread" on the cells of a direction. A result of more than 1000 cells is
// refused with a message and leaves the cells as they were; false when nothing changed.
bool FinerMesh(Problem& P, MeshDir dir);
bool CoarserMesh(Problem& P, MeshDir dir);
bool SpreadCells(Problem& P, MeshDir dir);

// Rebuilds the model after an edit of the segments; shows "Error in input data" and returns
// false when the model cannot be built, else refreshes CellBoxNo and announces the change.
bool RebuildAfterSegmentEdit(Problem& P);

// CellBoxNo of every cell from the material rectangles, a later rectangle over an earlier.
void RefreshBoxNumbers(Problem& P);

// "Value must be between 1 and <n> in x-dir" for the insert window's field.
std::string InsertRangeMessage(const Problem& P, MeshDir dir);

enum class InsertResult { Inserted, TooManyCells, TooSmall, OutOfRange, ModelError };
// Inserts a mesh point before mesh point k of the direction: segment k is split in two
// halves, the walk corners and every rectangle, area and line from k on move up by one, and
// the model is rebuilt. Refusals are shown as messages.
InsertResult InsertMeshPoint(Problem& P, int k, MeshDir dir);

}  // namespace nodra
