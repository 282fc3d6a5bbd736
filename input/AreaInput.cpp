/*
 * Checks and applies the area input of the mesh: the count limits, rectangles whose corners lie on
 * the mesh points, resistance lines that run vertically or horizontally, and the thermal property
 * areas. Rectangles are read from index 1 up to the count, so entry 0 is never checked. Applying
 * the areas numbers their properties, recomputes the properties and the conductances, and
 * announces the model change; a check that fails reports the first faulty entry and leaves the
 * model as it was.
 */
#include "input/AreaInput.h"

#include <algorithm>

#include "core/CellModel.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "input/InputMesh.h"

namespace nodra {

// A value above the limit is refused with a message and the current count kept; a negative one
// becomes 0. With limit 50 and current 12, 60 gives 12 and -3 gives 0.
int AcceptAreaCount(Problem& P, int value, int limit, int current, bool types) {
    if (value > limit) {
        InfoBox(P, std::string(types ? "Max number of types is " : "Max number of areas is ") + std::to_string(limit));
        return current;
    }
    return std::max(value, 0);
}

// Returns the 1-based number of the first rectangle with a corner outside 0..topI by 0..topJ, or 0
// when all are inside; only that first one is reported. The loop also ends at the end of the
// vector. With topI 20, a rectangle with i2 21 fails.
int RectOutsideMesh(Problem& P, const std::vector<MeshRect>& rects, int count, int topI, int topJ,
                    const std::string& what) {
    for (int n = 1; n <= count && n < static_cast<int>(rects.size()); ++n) {
        const MeshRect& r = rects[static_cast<std::size_t>(n)];
        const bool inside = r.i1 >= 0 && r.i2 >= 0 && r.i1 <= topI && r.i2 <= topI && r.j1 >= 0 && r.j2 >= 0 &&
                            r.j1 <= topJ && r.j2 <= topJ;
        if (!inside) {
            ReportMessage(P, what + " " + std::to_string(n) + " is unvalid. Give new coordinates (I from 0 to " +
                                 std::to_string(topI) + ", J from 0 to " + std::to_string(topJ) + ").");
            return n;
        }
    }
    return 0;
}

// An empty text means a valid line, one whose ends share one coordinate and differ in the other.
std::string ResLineShapeFault(const MeshRect& r) {
    const bool vertical = r.i1 == r.i2 && r.j1 != r.j2;
    const bool horizontal = r.j1 == r.j2 && r.i1 != r.i2;
    if (vertical || horizontal) return {};
    if (r.i1 == r.i2 && r.j1 == r.j2) return "a point: the line must be vertical or horizontal";
    return "the line must be vertical or horizontal";
}

bool ValidateResLines(Problem& P) {
    const int n = std::clamp(P.NumResLines, 0, kMaxResLines);
    // The bounds are checked over all lines first, so a shape fault is reported only once every
    // line lies inside the mesh.
    if (RectOutsideMesh(P, P.ResLines, n, P.NumMeshPointsX, P.NumMeshPointsY, "Line")) return false;
    for (int k = 1; k <= n; ++k) {
        if (!ResLineShapeFault(P.ResLines[static_cast<std::size_t>(k)]).empty()) {
            ReportMessage(P, "Line " + std::to_string(k) + " is unvalid. The line must be vertical or horizontal.");
            return false;
        }
    }
    return true;
}

bool ApplyThermalProps(Problem& P) {
    const int n = std::clamp(P.NumThermRects, 0, kMaxThermRects);
    if (RectOutsideMesh(P, P.ThermRects, n, P.NumMeshPointsX, P.NumMeshPointsY, "Area")) return false;
    // Area k takes property k + 1, because property 1 is the default material: area 3 uses
    // property 4.
    for (int k = 1; k <= n; ++k) P.ThermRects[static_cast<std::size_t>(k)].propno = k + 1;
    // The data file keeps the default material in these.
    P.DefaultMatLx = P.ThermProps[1].lx;
    P.DefaultMatLy = P.ThermProps[1].ly;
    P.DefaultMatC = P.ThermProps[1].c;
    CalcThermProp(P);
    P.RadAreasDirty = true;
    // Cleared before CalcCond runs.
    P.CondValid = false;
    P.CavityQuestionsDue = false;
    CalcCond(P);
    RefreshBoxNumbers(P);
    AnnounceModelChanged(P);
    return true;
}

bool ConfirmInitializeField(Problem& P) {
    // Any answer but Yes, including the default No, gives false.
    return Ask(P, "This will initialize the temperature field. Do you want to continue?", Buttons::YesNo,
               Answer::No) == Answer::Yes;
}

}  // namespace nodra
