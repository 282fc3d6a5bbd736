#pragma once
// Small input models for the cell-model tests.

#include <utility>
#include <vector>

#include "core/Problem.h"

namespace nodra::test {

struct Seg {
    double len;  // m
    int cells;
    double exp = 1.0;
};

// The input mesh from lists of segments in x and y.
inline void SetMesh(Problem& P, const std::vector<Seg>& xs, const std::vector<Seg>& ys) {
    P.NumMeshPointsX = static_cast<int>(xs.size());
    P.NumMeshPointsY = static_cast<int>(ys.size());
    for (size_t k = 0; k < xs.size(); ++k) {
        P.SegLenX[k + 1] = xs[k].len;
        P.SegCellsX[k + 1] = xs[k].cells;
        P.SegExpX[k + 1] = xs[k].exp;
    }
    for (size_t k = 0; k < ys.size(); ++k) {
        P.SegLenY[k + 1] = ys[k].len;
        P.SegCellsY[k + 1] = ys[k].cells;
        P.SegExpY[k + 1] = ys[k].exp;
    }
}

// A boundary walk through the given mesh points; the segments keep their types.
inline void SetWalk(Problem& P, const std::vector<std::pair<int, int>>& corners) {
    P.NumBounds = static_cast<int>(corners.size());
    for (size_t k = 0; k < corners.size(); ++k) {
        P.BoundPtI[k] = corners[k].first;
        P.BoundPtJ[k] = corners[k].second;
    }
}

// The walk around the whole mesh.
inline void SetOuterWalk(Problem& P) {
    SetWalk(P, {{0, 0}, {P.NumMeshPointsX, 0}, {P.NumMeshPointsX, P.NumMeshPointsY}, {0, P.NumMeshPointsY}});
}

// A 1 m × 1 m L: four 0.5 m segments of 10 cells, the upper right quarter missing.
inline void SetLShape(Problem& P) {
    SetMesh(P, {{0.5, 10}, {0.5, 10}}, {{0.5, 10}, {0.5, 10}});
    SetWalk(P, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
}

}  // namespace nodra::test
