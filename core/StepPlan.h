#pragma once
// Per-run layout of the transient step: which cells of each column take the plain interior
// update, which need the full treatment of a cell at an edge of the model, and which are
// only carried over; the faces whose flows the step must store; and the second temperature
// buffer the step writes into.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Grid.h"

namespace nodra {

// The temperature measurement of one part of the grid (see TempTracker).
struct StepMeasure {
    double tmin = 1e20, tmax = -1e20, maxChange = 1e-10;
};

struct StepPlan {
    enum Kind : uint8_t {
        kCarry,     // not a cell of the model (or the frame): the value is carried over
        kInterior,  // all four neighbours are cells of the model: the branch-free update
        kEdge,      // a face to the outside, or a cell stepped in enthalpy form
    };
    struct Run {
        int32_t j0, j1;  // rows j0 .. j1 - 1 of the column
        Kind kind;
    };

    bool valid = false;
    uint64_t sweepGeneration = 0;  // the SweepCache build it was made from
    bool enthalpy = false;         // made for the enthalpy form
    int nx = 0, ny = 0;
    // The runs of column i (0 .. nx+1) are runs[colFirst[i]] … runs[colFirst[i+1] - 1], rows 0
    // to ny+1 in order.
    std::vector<Run> runs;
    std::vector<int32_t> colFirst;
    // Inner faces whose flows someone reads between steps (the sides of modification areas,
    // for the flow balance of every pass), as face-grid indices.
    std::vector<std::ptrdiff_t> keepFaceX, keepFaceY;
    // The buffer the next step writes; after the step it holds the temperatures of the start
    // of the step.
    Grid<double> next;
    // One measurement per part of the grid.
    std::vector<StepMeasure> measures;
};

}  // namespace nodra
