#pragma once
// Per-run data of the sweeps and steps, derived from the cell codes and the modification
// areas, so that the kernels test nothing per cell that cannot change within a sweep.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Grid.h"

namespace nodra {

struct Problem;

// Bits of SweepCache::mask for a cell.
enum : uint8_t {
    kFaceLeft = 1,    // the left neighbour is a cell of the model
    kFaceRight = 2,
    kFaceLower = 4,
    kFaceUpper = 8,
    kModelCell = 16,  // the cell is a cell of the model (code not 0)
    kSwept = 32,      // scheme 0 updates the cell (code not 0, 10 or 11)
    kRadNeighbour = 64,  // a neighbour is a cell of a hole with radiation (code 11)
};

struct SweepCache {
    bool valid = false;
    // Counts the builds, so data derived from the cache can tell that it is out of date.
    uint64_t generation = 0;
    int nx = 0, ny = 0;
    Grid<uint8_t> mask;
    // Modification areas acting on each cell, in the order of ModAreas: the entries of cell
    // index c are entryArea[first(c)] … while entryCell equals c.
    Grid<int32_t> modFirst;  // -1: no area
    std::vector<std::ptrdiff_t> entryCell;
    std::vector<int32_t> entryArea;
    std::vector<uint8_t> entryInEllipse;  // the cell centre lies inside the pipe's ellipse
};

// Builds the cache from the current cell codes and modification areas.
void BuildSweepCache(Problem& P);
// Builds it when it is missing or out of date with the grid size.
void EnsureSweepCache(Problem& P);

}  // namespace nodra
