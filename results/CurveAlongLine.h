#pragma once
// The curve window's model: temperature or heat-flux density sampled along a straight line
// through the model (a pre-processor temperature line Tn, the manual line T0) or along the
// whole boundary walk, with the chart's title lines and the coordinate text.
//
// Coordinates are metres from the model's lower left corner (those of CellXc, CellYc).
// Flux densities are W/m², positive towards +x and +y along a line; along the boundaries
// positive for heat entering the model.

#include <cstdint>
#include <string>
#include <vector>

#include "input/InputRanges.h"

namespace nodra {

struct Problem;

enum class CurveMode : uint8_t { T = 0, q = 1, qx = 2, qy = 3 };

// The end points of the current line and the settings of the window that the data file keeps
// (`Steps`, `TempLineNo` live in the problem and its options).
struct CurveLine {
    int32_t tag = -1;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;          // CurveX1 … CurveY2, m
    float x1p = 0, y1p = 0, x2p = 0, y2p = 0;      // CurvePreX1 … CurvePreY2, drawing display units
};

struct CurvePoint {
    double d = 0;  // distance along the line, m
    double v = 0;  // °C or W/m²
};

struct CurveResult {
    std::vector<std::string> title;
    std::vector<CurvePoint> points;
    double minT = 1e8, maxT = -1e8, average = 0;
    // W/m through the line: the trapezoid integral of the perpendicular flux over the real
    // length between neighbouring inside samples.
    double netFlow = 0;
    int count = 0;               // samples kept
    int samplesPerSegment = 0;   // boundary profile
    double totalLength = 0;      // boundary profile, m
};

// Whether the cell grids hold a field for the current mesh (the curves are empty otherwise).
bool CurveFieldReady(const Problem& P);

// Samples per boundary segment for `steps` intervals over `numBounds` segments: rounded to
// the nearest (halves to even), at least 2.
int SamplesPerSegment(int steps, int numBounds);

// The curve of line `tag` (n ≥ 0) with N = `steps` intervals.
CurveResult LineCurve(const Problem& P, const CurveLine& line, int steps, CurveMode mode, bool noInterpolation);

// The profile along all boundaries.
CurveResult BoundaryCurve(const Problem& P, int steps, CurveMode mode);

// The manual line T0's end points are typed in metres from 0 to this.
inline constexpr double kCurveCoordinateMax = kCurveCoordinateRange.hi;
// Why the text of a manual end point's field `label` ("x1", "y1", "x2", "y2") is no
// coordinate; empty when it is one.
std::string CurveCoordinateError(const std::string& label, const std::string& text);

// The coordinate text under the chart for a line n ≠ 0.
std::string CurveCoordinateText(const CurveLine& line, bool preprocCoordinates);
// The text beside the step count for the boundary profile.
std::string BoundaryProfileText(int numBounds);

// The values of a curve as text: a header and one "distance<TAB>value" line per point.
std::string CurveValuesText(const CurveResult& r, CurveMode mode);

}  // namespace nodra
