#pragma once
// Isotherms over the visible part of the model: the view is resampled on a regular grid of
// 1023 × 1023 intervals, the temperature at each used sample reconstructed inside its cell
// from the node temperature and the face flows, and each square of samples contoured by
// linear interpolation along its edges.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "results/DrawList.h"
#include "results/LabelPlacement.h"
#include "results/PostView.h"

namespace nodra {

struct Problem;
struct PostState;

inline constexpr int kSampleIntervals = 1023;
inline constexpr int kMaxIsoSteps = 250;

// The isotherm dialog's settings and the level range. The range is the post-processor's
// own: the core's TMin and TMax are only read.
struct IsoSettings {
    float IsoMin = 0, IsoMax = 20;  // °C
    int IsoLevelCount = 10;
    bool AutomaticRange = true;
    bool ShowLabels = true;
    bool LabelsInBackground = false;  // "Labels in background color"
    bool BackgroundOpposite = true;
    bool ShowPixStep = false;          // "Show pix step =>"
    uint32_t IsoColor = 0;
};

// The sample stride N (sample intervals between used samples) and the label distance L.
int IsoStride(int isoPixStep, int clientWidth, int clientHeight, bool printing);
int IsoLabelDistance(int isoLabelSpacing, int isoPixStep, int clientHeight, bool printing);

// IsoMin/IsoMax from the field and the temperatures of the boundary conditions.
void IsoAutoRange(const Problem& P, IsoSettings& I);
// Levels for a drawing: the automatic range when asked, the step when the user set none, the
// level count (1 .. 250). False when no level can be drawn (a step of zero or less, or not a
// number).
bool IsoSetup(Problem& P, IsoSettings& I, uint32_t backColor);

float PointTempInCell(const Problem& P, int i, int j, float x, float y);
// Whether `level` crosses the edge from value a to value b, and where (fraction from a).
bool EdgeCrossing(float level, float a, float b, float& f);

// Contour points of one level in a square of corner values (top left, top right, bottom
// right, bottom left), in square units (0..1, y down from the top); edges tested top, bottom,
// right, left. Returns the count (0 .. 4).
struct SquarePoint {
    float u = 0, v = 0;
};
int ContourSquare(float level, float tl, float tr, float br, float bl, std::array<SquarePoint, 4>& points);

// The visible part of the model that is sampled; false when none is visible.
struct SampleWindow {
    float XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};
bool VisibleSampleWindow(const Problem& P, const ViewGeometry& V, SampleWindow& w);

// Where isotherm labels may stand: the visible field's box in device pixels, kept a little
// inside its outline.
TextBox IsoLabelArea(const ViewGeometry& V, const SampleWindow& w);

// Every isotherm of the visible part in the view's device pixels, with at most one label per
// level. A label stands at its level's L-th segment in scanning order; when it would leave the
// field (IsoLabelArea), cover another label or one of `keepOut` (a legend, the boundary
// labels), it tries the other side of that point and then later segments of its level, and
// is left out when none is clear.
DrawList DrawIsotherms(Problem& P, const ViewGeometry& V, IsoSettings& I, uint32_t backColor,
                       bool showInCavities, const TextMeasure& measure, const std::vector<TextBox>& keepOut = {});

}  // namespace nodra
