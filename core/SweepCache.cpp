/*
 * Condenses the cell codes and modification areas into per-run lookups for the sweeps. A per-cell
 * bit mask records whether a cell belongs to the model, whether scheme 0 updates it, which
 * neighbours are model cells and whether one is a radiating hole. The areas covering each cell are
 * listed as flat entries sorted by cell index, with modFirst pointing to each cell's first entry.
 * Each build increments generation so that derived data can see it is stale.
 */
#include "core/SweepCache.h"

#include <algorithm>

#include "core/CellModel.h"
#include "core/Problem.h"

namespace nodra {

void BuildSweepCache(Problem& P) {
    SweepCache& C = P.Sweep;
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    C.nx = nx;
    C.ny = ny;
    C.mask.resize(nx, ny, 0);
    C.mask.fill(0);
    const std::ptrdiff_t s = P.CellCode.stride();
    const uint8_t* code = P.CellCode.data();
    uint8_t* mask = C.mask.data();
    for (int i = 1; i <= nx; ++i) {
        const std::ptrdiff_t c0 = P.CellCode.index(i, 0);
        // Reading neighbours at c±s and c±1 reaches row or column 0 and n+1, so CellCode must
        // carry that frame.
        for (std::ptrdiff_t c = c0 + 1; c <= c0 + ny; ++c) {
            if (!code[c]) continue;
            uint8_t m = kModelCell;
            if (code[c] != 10 && code[c] != 11) m |= kSwept;
            if (code[c - s]) m |= kFaceLeft;
            if (code[c + s]) m |= kFaceRight;
            if (code[c - 1]) m |= kFaceLower;
            if (code[c + 1]) m |= kFaceUpper;
            if (code[c - s] == 11 || code[c + s] == 11 || code[c - 1] == 11 || code[c + 1] == 11) m |= kRadNeighbour;
            mask[c] = m;
        }
    }

    C.modFirst.resize(nx, ny, -1);
    C.modFirst.fill(-1);
    C.entryCell.clear();
    C.entryArea.clear();
    C.entryInEllipse.clear();
    struct Entry {
        std::ptrdiff_t cell;
        int32_t area;
        uint8_t inside;
    };
    std::vector<Entry> entries;
    for (int k = 1; k <= P.NumModAreas; ++k) {
        const ModAreaRec& a = P.ModAreas[k];
        const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
        for (int i = b.ia; i <= b.ib; ++i)
            for (int j = b.ja; j <= b.jb; ++j) {
                const double dx = P.CellXc[static_cast<std::size_t>(i)] - a.cx;
                const double dy = P.CellYc[static_cast<std::size_t>(j)] - a.cy;
                // A zero or negative semi-axis means never inside; for example ax=2, ay=1, dx=1,
                // dy=0.5 gives 0.25+0.25=0.5 ≤ 1, so the centre is inside.
                const bool inside = a.ax > 0 && a.ay > 0 &&
                                    dx * dx / (double(a.ax) * a.ax) + dy * dy / (double(a.ay) * a.ay) <= 1.0;
                entries.push_back({P.CellCode.index(i, j), k, static_cast<uint8_t>(inside)});
            }
    }
    // Cells in sweep order, areas in table order within a cell.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.cell < b.cell; });
    for (std::size_t e = 0; e < entries.size(); ++e) {
        C.entryCell.push_back(entries[e].cell);
        C.entryArea.push_back(entries[e].area);
        C.entryInEllipse.push_back(entries[e].inside);
        // For entries with cells [5,5,9], modFirst[5]=0 and modFirst[9]=2.
        if (e == 0 || entries[e - 1].cell != entries[e].cell)
            C.modFirst.data()[entries[e].cell] = static_cast<int32_t>(e);
    }
    ++C.generation;
    C.valid = true;
}

void EnsureSweepCache(Problem& P) {
    // Only the grid size is compared, so changed codes or areas of the same size need an explicit
    // BuildSweepCache.
    if (!P.Sweep.valid || P.Sweep.nx != P.NumCellsX || P.Sweep.ny != P.NumCellsY) BuildSweepCache(P);
}

}  // namespace nodra
