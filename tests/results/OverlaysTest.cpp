#include <gtest/gtest.h>

#include <algorithm>

#include "core/CellModel.h"
#include "core/Format.h"
#include "core/Problem.h"
#include "fixtures/SolverFixtures.h"
#include "input/InputMesh.h"
#include "results/Overlays.h"
#include "results/PostState.h"

using namespace nodra;

namespace {

std::string NoBlanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

TextMeasure FixedFont() {
    TextMeasure m;
    m.width = [](const std::string& t) { return static_cast<int>(t.size()) * 7; };
    m.height = 12;
    return m;
}

PostState Fitted(const Problem& P, int w, int h) {
    PostState S;
    SetPixelArea(S.view, w, h);
    NewView(S, P);
    return S;
}

}  // namespace

TEST(Overlays, BoundaryLabelTexts) {
    auto P = nodra::testing::MakeWall({{0.2, 1.0f, 1.0f, 4}}, 1.0, 4, 20.0, 0.13f, 0.0, 0.04f);
    PostState S;
    S.s.BoundaryNumbers = false;
    S.s.BCTypesValues = true;
    // Segment 4 uses type 3: a constant temperature of 20 °C behind R = 0.13.
    EXPECT_EQ(BoundaryLabel(*P, S, 4), "T=20 R=0.13");
    // A sinusoidal temperature: f1 = 1, f2 = 1, t0 = 0, a period of one day.
    BCTypeRec& t = P->BCTypes[3];
    t.isconst = 0;
    t.funcno = 1;
    TimeFuncRec& f = P->TimeFuncs[1];
    f.kind = 1;
    f.f1 = 1;
    f.f2 = 1;
    f.t0 = 0;
    f.tp = 86400;
    EXPECT_EQ(BoundaryLabel(*P, S, 4), "T=1+1*sin(2PI((t-" + NoBlanks(SecToTimeStr(0)) + ")/" +
                                           NoBlanks(SecToTimeStr(86400)) + "), R=0.13");
    f.kind = 2;
    EXPECT_EQ(BoundaryLabel(*P, S, 4), "Stepwise const temp, R=0.13");
    // Type numbers, temperatures, flows and lengths.
    S.s.BCTypesValues = false;
    S.s.BCTypes = true;
    EXPECT_EQ(BoundaryLabel(*P, S, 4), "3");
    S.s.BCTypes = false;
    S.s.Temperatures = true;
    P->bound[4].tb = 0;
    EXPECT_EQ(BoundaryLabel(*P, S, 4), "T=0");
    P->bound[4].tb = 18.5;
    EXPECT_EQ(BoundaryLabel(*P, S, 4), "T=18.5");
    // A constant 0 °C, which a run takes as 1e-10, is shown as given.
    t.isconst = 1;
    t.value = 0;
    P->bound[4].tb = 1e-10;
    EXPECT_EQ(BoundaryLabel(*P, S, 4), "T=0");
    P->BCTypes[1].isflux = 1;
    P->bound[1].q = 2.5;
    EXPECT_EQ(BoundaryLabel(*P, S, 1), "q=2.5");
    S.s.Temperatures = false;
    S.s.HeatFlowsWm2 = true;
    P->bound[1].len = 0.5;
    EXPECT_EQ(BoundaryLabel(*P, S, 1), "q=5");
    S.s.HeatFlowsWm2 = false;
    S.s.BoundaryLengths = true;
    EXPECT_EQ(BoundaryLabel(*P, S, 1), "L=0.5");
    S.s.BoundaryNumbers = true;  // numbers win over every other option
    EXPECT_EQ(BoundaryLabel(*P, S, 1), "1");
}

TEST(Overlays, LabelsStandOutsideACounterClockwiseWalk) {
    auto P = nodra::testing::MakeWall({{1.0, 1.0f, 1.0f, 10}}, 1.0, 10, 20.0, 0.13f, 0.0, 0.04f);
    // The walk runs +x along the bottom, +y up the right, −x along the top, −y down the left.
    const uint8_t dirs[5] = {0, 0, 3, 1, 2};
    for (int k = 1; k <= 4; ++k) P->bound[static_cast<std::size_t>(k)].dir = dirs[k];
    PostState S = Fitted(*P, 400, 400);
    const DrawList list = DrawBoundaryLabels(*P, S, FixedFont());
    ASSERT_EQ(list.texts.size(), 4u);
    ASSERT_EQ(list.ellipses.size(), 4u);  // a circle at each corner
    const DevicePoint lo = ModelToPixel(S.view, 0, 0), hi = ModelToPixel(S.view, 1, 1);
    // Segment 1 (bottom) below the model, 2 (right) right of it, 3 above, 4 left of it.
    EXPECT_GE(list.texts[0].top, lo.Y);
    EXPECT_GE(list.texts[1].left, hi.X);
    EXPECT_LE(list.texts[2].top + 12, hi.Y);
    EXPECT_LE(list.texts[3].left + 7, lo.X);
    // The outline: one line per segment.
    EXPECT_EQ(list.segments.size(), 4u);
}

TEST(Overlays, MaterialOutlinesOnlyWhereTheMaterialChanges) {
    for (const float inner : {1.0f, 0.1f}) {
        SCOPED_TRACE(inner);
        Problem P;
        P.NumMeshPointsX = 3;
        P.NumMeshPointsY = 3;
        for (int k = 1; k <= 3; ++k) {
            P.SegLenX[k] = P.SegLenY[k] = 0.1;
            P.SegCellsX[k] = P.SegCellsY[k] = 3;
            P.SegExpX[k] = P.SegExpY[k] = 1;
        }
        P.NumBounds = 4;
        P.BoundPtI[1] = 3;
        P.BoundPtI[2] = 3;
        P.BoundPtJ[2] = 3;
        P.BoundPtJ[3] = 3;
        P.NumThermRects = 2;
        P.ThermRects[1] = MeshRect{0, 0, 3, 3, 2};
        P.ThermRects[2] = MeshRect{1, 1, 2, 2, 3};
        P.ThermProps[2].lx = P.ThermProps[2].ly = 1.0f;
        P.ThermProps[3].lx = P.ThermProps[3].ly = inner;
        RebuildModel(P);
        ASSERT_EQ(P.NumCellsX, 9);
        PostState S = Fitted(P, 400, 400);
        S.s.Boxes = false;
        S.s.InternalModAreas = S.s.InternalModLabels = S.s.FrameCavities = false;
        const DrawList list = DrawOverlays(P, S, false, FixedFont());
        // The same material inside: nothing; a different one: its four sides, one line each.
        EXPECT_EQ(list.segments.size(), inner == 1.0f ? 0u : 4u);
    }
}

TEST(Overlays, BoxesAndSmallRectangles) {
    auto P = nodra::testing::MakeWall({{0.2, 1.0f, 1.0f, 4}, {0.2, 0.5f, 1.0f, 4}}, 1.0, 4, 20.0, 0.13f, 0.0, 0.04f);
    PostState S = Fitted(*P, 400, 400);
    S.s.Boxes = true;
    S.s.OutlineMaterials = false;
    // Four edges drawn from both ends for each of the two rectangles.
    EXPECT_EQ(DrawOverlays(*P, S, true, FixedFont()).segments.size(), 16u);
    // Zoomed far out: each rectangle is smaller than 0.01 view units: two edges on screen ...
    ZoomView(S.view, 0.001, 0.001);
    EXPECT_EQ(DrawOverlays(*P, S, true, FixedFont()).segments.size(), 4u);
    // ... and all four on the printer.
    S.view.PostPrinting = true;
    EXPECT_EQ(DrawOverlays(*P, S, true, FixedFont()).segments.size(), 16u);
}

TEST(Overlays, ResistanceLinesAxesAndPrintFrame) {
    auto P = nodra::testing::MakeWall({{0.2, 1.0f, 1.0f, 4}, {0.2, 0.5f, 1.0f, 4}}, 1.0, 4, 20.0, 0.13f, 0.0, 0.04f);
    P->NumResLines = 1;
    P->ResLines[1] = MeshRect{1, 0, 1, 1};
    PostState S = Fitted(*P, 400, 400);
    DrawList r = DrawResistanceLines(*P, S);
    ASSERT_EQ(r.segments.size(), 1u);
    EXPECT_TRUE(r.segments[0].dotted);
    EXPECT_EQ(r.segments[0].x1, r.segments[0].x2);  // the vertical line between the layers
    EXPECT_EQ(r.segments[0].x1, ModelToPixel(S.view, 0.2f, 0).X);
    S.view.PostPrinting = true;
    EXPECT_FALSE(DrawResistanceLines(*P, S).segments[0].dotted);
    S.view.PostPrinting = false;
    const DrawList axes = DrawAxes(*P, S, FixedFont());
    EXPECT_EQ(axes.segments.size(), 6u);
    ASSERT_EQ(axes.texts.size(), 2u);
    EXPECT_EQ(axes.texts[0].text, "x");
    // A portrait frame 0.8 of the client wide.
    const DrawList frame = DrawPrintFrame(500);
    ASSERT_EQ(frame.segments.size(), 4u);
    EXPECT_EQ(frame.segments[0].x2, 390);
    EXPECT_EQ(frame.segments[1].y2, 10 + static_cast<int>(std::nearbyint(380 / 0.7)));
    EXPECT_EQ(DrawPrintFrame(20).segments[0].x2, 15);
}

TEST(Overlays, PipesShowAsEllipsesOnlyInAnUnrotatedView) {
    auto P = nodra::testing::MakeSquare(10);
    P->NumModTypes = 1;
    P->ModTypes[1].kind = kModPipeTemp;
    P->NumModAreas = 1;
    ModAreaRec& a = P->ModAreas[1];
    a.i1 = 0;
    a.j1 = 0;
    a.i2 = 1;
    a.j2 = 1;
    a.modtype = 1;
    a.cx = 0.5f;
    a.cy = 0.5f;
    a.ax = 0.3f;
    a.ay = 0.2f;
    PostState S = Fitted(*P, 400, 400);
    S.s.OutlineMaterials = S.s.Boxes = S.s.FrameCavities = S.s.InternalModLabels = false;
    DrawList list = DrawOverlays(*P, S, false, FixedFont());
    ASSERT_EQ(list.ellipses.size(), 1u);
    // The cells whose centres lie in the ellipse are filled: (x − 0.5)²/0.09 + (y − 0.5)²/0.04 ≤ 1
    // holds for the centres 0.25 .. 0.75 in x and 0.35 .. 0.65 in y of the 0.1 m cells.
    int inside = 0;
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) {
            const double x = P->CellXc[static_cast<std::size_t>(i)], y = P->CellYc[static_cast<std::size_t>(j)];
            if ((x - 0.5) * (x - 0.5) / 0.09 + (y - 0.5) * (y - 0.5) / 0.04 <= 1) ++inside;
        }
    EXPECT_EQ(static_cast<int>(list.polygons.size()), inside);
    EXPECT_GT(inside, 4);
    RotateView(S.view, 10);
    list = DrawOverlays(*P, S, false, FixedFont());
    EXPECT_TRUE(list.ellipses.empty());
    EXPECT_EQ(static_cast<int>(list.polygons.size()), inside);
}
