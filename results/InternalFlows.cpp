/*
 * Sums, for each modification area, the face flows crossing the four sides of its cell block, and
 * turns them into the internal-flows table. AreaFlows walks the block's edge rows and columns.
 * IntFlowsText calls it once per area in order and adds up the positive side flows and the net
 * flow.
 */
#include "results/InternalFlows.h"

#include "core/CellModel.h"
#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/SolvedField.h"

namespace nodra {

AreaSideFlows AreaFlows(const Problem& P, int k) {
    AreaSideFlows f;
    // An area number outside 1..NumModAreas, or an area that covers no cells, gives all zeros.
    if (k < 1 || k > P.NumModAreas) return f;
    const ModAreaRec& a = P.ModAreas[static_cast<std::size_t>(k)];
    const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
    if (b.empty()) return f;
    // A face counts when the area's own cell at it is in the model; flows leaving the area
    // count positive (face flows are positive in +x and +y).
    for (int i = b.ia; i <= b.ib; ++i)
        if (P.CellCode(i, b.ja) != 0) {
            // The lower side's flow is the +y flow through the face below row ja, so it is
            // negated: 2 W/m flowing upward into the area counts as -2.
            f.s[0] -= P.FlowY(i, b.ja - 1);
            f.length[0] += static_cast<float>(P.CellDX[static_cast<std::size_t>(i)]);
        }
    for (int j = b.ja; j <= b.jb; ++j)
        if (P.CellCode(b.ib, j) != 0) {
            f.s[1] += P.FlowX(b.ib, j);
            f.length[1] += static_cast<float>(P.CellDY[static_cast<std::size_t>(j)]);
        }
    for (int i = b.ib; i >= b.ia; --i)
        if (P.CellCode(i, b.jb) != 0) {
            f.s[2] += P.FlowY(i, b.jb);
            f.length[2] += static_cast<float>(P.CellDX[static_cast<std::size_t>(i)]);
        }
    for (int j = b.jb; j >= b.ja; --j)
        if (P.CellCode(b.ia, j) != 0) {
            // Likewise the left face lies at column ia-1, and its +x flow enters the area, so it
            // is negated too.
            f.s[3] -= P.FlowX(b.ia - 1, j);
            f.length[3] += static_cast<float>(P.CellDY[static_cast<std::size_t>(j)]);
        }
    f.total = f.s[0] + f.s[1] + f.s[2] + f.s[3];
    return f;
}

IntFlowsResult IntFlowsText(const Problem& P, bool perMetre) {
    IntFlowsResult r;
    if (P.NumModAreas == 0) {
        r.lines.push_back(LangMenuText(774));
        return r;
    }
    if (FieldDiverged(P)) {
        r.lines.push_back(kDivergedFieldLine);
        return r;
    }
    // The flows are those of the field held, whatever the input says now.
    if (std::string stale = StaleFieldLine(P, "flows"); !stale.empty()) r.lines.push_back(std::move(stale));
    r.lines.push_back(LangMenuText(773));
    r.lines.push_back(perMetre ? "       [W/m\u00B2]  [W/m\u00B2]  [W/m\u00B2]  [W/m\u00B2]  [W/m]"
                               : "       [W/m]   [W/m]   [W/m]   [W/m]   [W/m]");
    for (int k = 1; k <= P.NumModAreas; ++k) {
        const AreaSideFlows f = AreaFlows(P, k);
        std::string line = k < 10 ? std::string(1, ' ') : std::string();
        line += std::to_string(k);
        line += ' ';
        for (int side = 0; side < 4; ++side) {
            line += side == 0 ? "  " : " ";
            // A side with no in-model faces has length zero, so its per-metre value is shown as 0
            // instead of being divided.
            const float v = perMetre ? (f.length[side] != 0 ? f.s[side] / f.length[side] : 0.0f) : f.s[side];
            line += FormatReal(8, false, v);
            // The positive sum adds the raw W/m flow even in per-metre mode, so both summary lines
            // stay in W/m; sides {-2, 3, 1, -2} add 4 here and 0 to the net.
            if (f.s[side] > 0) r.positive += f.s[side];
        }
        line += ' ';
        line += FormatReal(8, false, f.total);
        r.net += f.total;
        r.lines.push_back(line);
    }
    r.lines.push_back(LangMenuText(776) + "=" + FormatReal(8, false, r.positive) + " [W/m]");
    r.lines.push_back(LangMenuText(777) + "=" + FormatReal(8, false, r.net) + " [W/m]");
    return r;
}

}  // namespace nodra
