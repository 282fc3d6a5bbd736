/*
 * Builds the lines of the radiation report: a stale-field note where one applies, then a line
 * saying why nothing can be shown (no radiation areas, matrices not allocated, a diverged field),
 * a table of every modification area whose type is a radiation hole, or the surface nodes of one
 * area with the flow each carries to its cell. AllocatedRadArea guards each read of a radiation
 * area, so an area without its data prints the same line as a model without radiation areas.
 */
#include "results/RadiationReport.h"

#include <algorithm>

#include "core/CellModel.h"
#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/SolvedField.h"

namespace nodra {

namespace {

std::string F6(double v) { return FormatReal(6, false, v); }
std::string F6t(double v) { return FormatReal(6, true, v); }

// Pads one-digit numbers so the columns line up: 7 gives " 7 ", 12 gives "12 ".
std::string Number(int k) {
    std::string text = k < 10 ? std::string(1, ' ') : std::string();
    text += std::to_string(k);
    text += ' ';
    return text;
}

// The radiation area of modification area k with its matrices in place, or nullptr.
const RadAreaRec* AllocatedRadArea(const Problem& P, const ModAreaRec& a) {
    // radno 0 means no radiation area; the size test keeps the index inside RadAreas even when
    // NumRadAreas says more.
    if (a.radno < 1 || a.radno > P.NumRadAreas || a.radno >= P.RadAreas.size()) return nullptr;
    const RadAreaRec& r = P.RadAreas[a.radno];
    // A node list shorter than nsurf is refused, so the detail loop can read nodes[0 .. nsurf −
    // 1].
    if (!r.allocated || static_cast<int>(r.nodes.size()) < r.nsurf) return nullptr;
    return &r;
}

bool IsRadHole(const Problem& P, const ModAreaRec& a) {
    const ModTypeRec* t = AreaType(P, a);
    return t && t->kind == kModRadHole;
}

}  // namespace

std::vector<std::string> RadReportText(const Problem& P, bool summary, int area) {
    std::vector<std::string> lines;
    // The stale note is added only in the branch that prints values, not before an explanation of
    // why none exist.
    if (std::string stale = StaleFieldLine(P, "figures");
        !stale.empty() && P.NumRadAreas != 0 && P.RadAreasAllocated && !FieldDiverged(P))
        lines.push_back(std::move(stale));
    if (P.NumRadAreas == 0) {
        lines.push_back(LangMenuText(783));
    } else if (!P.RadAreasAllocated) {
        lines.push_back("-");
    } else if (FieldDiverged(P)) {
        lines.push_back(kDivergedFieldLine);
    } else if (summary) {
        lines.push_back(LangMenuText(784) + " " + std::to_string(P.NumRadAreas));
        lines.push_back("      Ta [\u00B0C]  Tv [\u00B0C]  Kv [W/K]  Vol [m\u00B2]    Nr");
        // Areas are 1-based. Areas that are not holes are skipped silently, while holes without
        // data still get a line.
        for (int k = 1; k <= P.NumModAreas; ++k) {
            const ModAreaRec& a = P.ModAreas[static_cast<std::size_t>(k)];
            if (!IsRadHole(P, a)) continue;
            const RadAreaRec* r = AllocatedRadArea(P, a);
            const ModTypeRec* t = AreaType(P, a);
            if (!r) {
                lines.push_back(Number(k) + "  " + LangMenuText(783));
                continue;
            }
            // t is not null here: IsRadHole returned true only with a type.
            lines.push_back(Number(k) + "  " + F6(r->tair) + "  " + F6(t->vtemp) + "  " + F6(r->kv) + "   " +
                            F6(r->area) + "      " + std::to_string(r->nsurf));
        }
    } else {
        lines.push_back(LangMenuText(782) + " " + std::to_string(area) + ":");
        if (area >= 1 && area <= P.NumModAreas) {
            const ModAreaRec& a = P.ModAreas[static_cast<std::size_t>(area)];
            const RadAreaRec* r = IsRadHole(P, a) ? AllocatedRadArea(P, a) : nullptr;
            if (!r) {
                // Not a hole with radiation, or its matrices are not there (no run yet, or
                // released): nothing to read.
                lines.push_back(LangMenuText(783));
            } else {
                const ModTypeRec* t = AreaType(P, a);
                lines.push_back("Ta=" + F6t(r->tair) + ", Tv=" + F6t(t->vtemp) + ", Kv=" + F6t(r->kv) +
                                ", Vol=" + F6t(r->area) + ", Nr=" + std::to_string(r->nsurf));
                lines.push_back(" ");
                lines.push_back(" n   Ts [\u00BAC]  Tb [\u00BAC]  Kb [W/K]  qb [W/m]   i  j");
                for (int m = 1; m <= r->nsurf; ++m) {
                    const RadNodeRec& n = r->nodes[static_cast<std::size_t>(m - 1)];  // nodes are kept 0-based
                    const double tb = P.CellTemp(n.io, n.jo);
                    // Example: Ts 20, tb 18 and K 0.5 give qb = 1, positive when the surface is
                    // warmer than its cell.
                    const double qb = (n.Ts - tb) * n.K;
                    lines.push_back(Number(m) + " " + FormatReal(7, false, n.Ts) + "  " + FormatReal(5, false, tb) +
                                    "  " + FormatReal(5, false, n.K) + "    " + FormatReal(7, false, qb) + "    " +
                                    std::to_string(n.io) + " " + std::to_string(n.jo));
                }
            }
        }
    }
    // Every branch reaches this line, so the text always ends with an empty line.
    lines.emplace_back();
    return lines;
}

// Example: with 4 areas, 9 gives 4 and 0 gives 1; with no areas the inner max still gives 1.
int RadAreaNumber(const Problem& P, int typed) { return std::max(1, std::min(typed, std::max(P.NumModAreas, 1))); }

}  // namespace nodra
