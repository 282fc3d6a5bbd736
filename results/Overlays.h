#pragma once
// The geometry drawn around and over the field: the boundary walk with its labels, the
// material rectangles and the lines where the material changes, modification areas and
// pipes, frame cavities, resistance lines, the mesh, axes, mesh coordinates, segment lengths,
// the rotation centre and the print frame. Each returns what it draws for one view.

#include <cstdint>
#include <string>

#include "results/DrawList.h"
#include "results/PostView.h"

namespace nodra {

struct Problem;
struct PostState;

// The label of boundary segment k under the first checked boundary option (numbers, type
// values, type numbers, temperatures, flows, lengths).
std::string BoundaryLabel(const Problem& P, const PostState& S, int k);

DrawList DrawBoundaryLabels(const Problem& P, const PostState& S, const TextMeasure& m);
DrawList DrawOverlays(const Problem& P, const PostState& S, bool black, const TextMeasure& m);
DrawList DrawResistanceLines(const Problem& P, const PostState& S);
DrawList DrawMeshLines(const Problem& P, const PostState& S);
DrawList DrawAxes(const Problem& P, const PostState& S, const TextMeasure& m);
DrawList DrawMeshCoordinates(const Problem& P, const PostState& S, const TextMeasure& m, int penWidth,
                             int toolbarHeight);
DrawList DrawSegmentLengths(const Problem& P, const PostState& S, const TextMeasure& m, int penWidth,
                            int toolbarHeight);
DrawList DrawRotationCentre(const PostState& S, const TextMeasure& m);
DrawList DrawPrintFrame(int clientWidth);

}  // namespace nodra
