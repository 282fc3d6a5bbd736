#pragma once
// The boundary and area lists of the recorder's columns ("1-3 5 7-9"), parsed into the
// numbers a run records. The data-file reader, the list dialogs and the run preparation
// parse them, so the numbers follow the boundaries and areas the model has now.

#include <cstdint>
#include <string>
#include <vector>

namespace nodra {

struct Problem;

// The column's boundary (area) list parsed into numbers: numbers outside 1 .. NumBounds
// (NumModAreas) and repeated numbers are dropped, the rest kept in the order given.
// Returns the count kept.
int ParseRecBounds(Problem& P, int column);
int ParseRecModAreas(Problem& P, int column);
// The same for a list text that is not stored yet (the list dialogs count as the user types).
int ParseRecList(const std::string& text, int limit, std::vector<int32_t>& kept);

}  // namespace nodra
