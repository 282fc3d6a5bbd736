/*
 * Turns a recorder column's list text into the numbers it records. ParseRecList keeps each number
 * in 1 .. limit once, in the order given; the two column routines store the result from index 1 of
 * the column's array, with the count beside it.
 */
#include "core/RecorderLists.h"

#include <algorithm>

#include "core/IndexList.h"
#include "core/Problem.h"

namespace nodra {

namespace {

// Null for a column number outside 1 .. kMaxRecColumns or beyond the stored columns; the callers
// then return 0.
RecColumnRec* Column(Problem& P, int column) {
    if (column < 1 || column > kMaxRecColumns || column >= static_cast<int>(P.RecColumns.size())) return nullptr;
    return &P.RecColumns[static_cast<std::size_t>(column)];
}

}  // namespace

int ParseRecList(const std::string& text, int limit, std::vector<int32_t>& kept) {
    std::vector<int32_t> values;
    int count = 0;
    ParseIndexList(values, text, count);
    kept.clear();
    // One flag per possible number, with index 0 unused; a negative limit leaves only that slot,
    // so nothing is kept.
    std::vector<bool> seen(static_cast<std::size_t>(std::max(limit, 0)) + 1, false);
    for (const int32_t v : values) {
        if (v < 1 || v > limit || seen[static_cast<std::size_t>(v)]) continue;
        seen[static_cast<std::size_t>(v)] = true;
        kept.push_back(v);
    }
    return static_cast<int>(kept.size());
}

int ParseRecBounds(Problem& P, int column) {
    RecColumnRec* c = Column(P, column);
    if (!c) return 0;
    std::vector<int32_t> kept;
    ParseRecList(c->boundlist, std::min(P.NumBounds, kMaxIndexListValue), kept);
    // Grown so the numbers fit from slot 1 on: three kept numbers need four slots.
    if (c->bounds.size() < kept.size() + 1) c->bounds.resize(kept.size() + 1);
    std::copy(kept.begin(), kept.end(), c->bounds.begin() + 1);
    c->nbounds = static_cast<int32_t>(kept.size());
    return c->nbounds;
}

int ParseRecModAreas(Problem& P, int column) {
    RecColumnRec* c = Column(P, column);
    if (!c) return 0;
    std::vector<int32_t> kept;
    ParseRecList(c->arealist, std::min(P.NumModAreas, kMaxModAreas), kept);
    std::copy(kept.begin(), kept.end(), c->areas.begin() + 1);
    c->nareas = static_cast<int32_t>(kept.size());
    return c->nareas;
}

}  // namespace nodra
