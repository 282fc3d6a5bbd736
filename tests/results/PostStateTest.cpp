/*
 * Drives post-processor commands through ApplyPostCommand. A helper sets the shift state, applies
 * a key code and records it as the last command, and the tests check the resulting toggles, colour
 * cycles, view matrix changes and CommandResult flags. Further tests check the drag and scroll
 * zoom factors and the caption built from the file name, cell counts and model extents.
 */
#include <gtest/gtest.h>

#include "core/Problem.h"
#include "fixtures/SolverFixtures.h"
#include "results/PostState.h"

using namespace nodra;

namespace {

// One redraw: the command applied, then remembered as the last one.
CommandResult Redraw(PostState& S, const Problem& P, int code, int shift = 0) {
    // Shift is set before the call because 'Z' reads it to zoom out instead of in.
    S.PostShiftState = shift;
    const CommandResult r = ApplyPostCommand(S, P, code);
    // The code is stored after the call, so the next command sees this one as the previous; a held
    // key therefore arrives as the same code twice.
    S.LastCommand = code;
    return r;
}

}  // namespace

TEST(PostState, HeldKeyTogglesTheMeshOnceReleasesTwice) {
    auto P = nodra::testing::MakeSquare(4);
    PostState S;
    Redraw(S, *P, cmd::Redraw);
    // Key repeat: H, H, H without a release.
    for (int k = 0; k < 3; ++k) Redraw(S, *P, cmd::Mesh);
    EXPECT_TRUE(S.s.MeshDown);
    // Press, release (a redraw with 27), press again.
    Redraw(S, *P, cmd::Redraw);
    Redraw(S, *P, cmd::Mesh);
    EXPECT_FALSE(S.s.MeshDown);
    // Before the first redraw the repeat-guarded commands do nothing.
    PostState fresh;
    EXPECT_FALSE(ApplyPostCommand(fresh, *P, cmd::Mesh).paint);
    EXPECT_FALSE(fresh.s.MeshDown);
}

TEST(PostState, ColourCommandsWalkTheFirstSixteenBoxColours) {
    auto P = nodra::testing::MakeSquare(4);
    PostState S;
    Redraw(S, *P, 'B');
    EXPECT_EQ(S.s.BackColor, S.colors.BoxColors[0]);  // black from the start index 15
    EXPECT_FALSE(S.s.WhiteBackground);
    // Each further 'B' steps one box colour on.
    Redraw(S, *P, 'B');
    EXPECT_EQ(S.s.BackColor, S.colors.BoxColors[1]);
    Redraw(S, *P, 'K');
    EXPECT_TRUE(S.s.MeshDown);
    EXPECT_EQ(S.s.MeshColor, S.colors.BoxColors[15]);
    Redraw(S, *P, 'K');
    // From index 15 the next 'K' wraps to 0, so only the first sixteen box colours are ever
    // visited.
    EXPECT_EQ(S.s.MeshColor, S.colors.BoxColors[0]);
    Redraw(S, *P, '4');
    EXPECT_TRUE(S.s.WhiteBackground);
    EXPECT_EQ(S.s.BackColor, Rgb(255, 255, 255));
    EXPECT_EQ(S.s.AxisColor, 0u);
    // A second '4' restores a black background with a white axis.
    Redraw(S, *P, '4');
    EXPECT_EQ(S.s.BackColor, 0u);
    EXPECT_EQ(S.s.AxisColor, Rgb(255, 255, 255));
}

TEST(PostState, ViewCommands) {
    auto P = nodra::testing::MakeSquare(4);
    PostState S;
    SetPixelArea(S.view, 400, 300);
    NewView(S, *P);
    Redraw(S, *P, cmd::Redraw);
    // ViewMatrix[0][0] is the x scale and [2][0] the x translation, in row-vector form.
    const double scale = S.view.ViewMatrix[0][0];
    Redraw(S, *P, 'Z');
    EXPECT_NEAR(S.view.ViewMatrix[0][0], scale * 1.1, 1e-12);
    Redraw(S, *P, 'Z', 1);  // Shift, or a wheel turn towards the user
    // Zooms compound: 1.1 and then 0.9 leave 0.99 of the starting scale.
    EXPECT_NEAR(S.view.ViewMatrix[0][0], scale * 1.1 * 0.9, 1e-12);
    const double tx = S.view.ViewMatrix[2][0];
    Redraw(S, *P, cmd::Right);
    EXPECT_NEAR(S.view.ViewMatrix[2][0], tx + 0.1, 1e-12);
    Redraw(S, *P, 'E');
    EXPECT_TRUE(S.view.ViewRotated);
    const CommandResult r = Redraw(S, *P, 'R');
    EXPECT_TRUE(r.viewReset);
    EXPECT_FALSE(S.view.ViewRotated);
    // Reset brings the scale back to its value after NewView.
    EXPECT_NEAR(S.view.ViewMatrix[0][0], scale, 1e-12);
    EXPECT_FALSE(Redraw(S, *P, '!').paint);  // not a command
    EXPECT_TRUE(Redraw(S, *P, 'C').fontDialog);
}

TEST(PostState, DragAndScrollFactors) {
    // 100 pixels down in a client 500 pixels high zooms by 1.6.
    EXPECT_DOUBLE_EQ(DragZoomFactor(100, 500), 1.6);
    // -100 gives 0.4, the same 0.6 below 1 that +100 gives above it.
    EXPECT_DOUBLE_EQ(DragZoomFactor(-100, 500), 0.4);
    EXPECT_GT(DragZoomFactor(-1000, 500), 0);  // never a singular zoom
    EXPECT_DOUBLE_EQ(ScrollZoomFactor(100), 1.5);
    // Scrolling back by the same amount undoes the zoom exactly.
    EXPECT_DOUBLE_EQ(ScrollZoomFactor(-100), 1 / 1.5);
}

TEST(PostState, CaptionParts) {
    Problem P;
    P.CurrentFileName = "/data/files/corner.dat";
    P.NumCellsX = 40;
    P.NumCellsY = 30;
    P.ModelWidth = 1.2;
    P.ModelHeight = 0.8;
    PostState S;
    S.CaptionBase = FileCaptionBase(P);
    // The base is the file name in capitals followed by the cell counts.
    EXPECT_EQ(S.CaptionBase, " CORNER.DAT   Nx=40 Ny=30");
    S.s.mode = FieldMode::T;
    // Without the updating flag the caption starts with "Post-processor"; the field mode adds
    // "-T", and the model size follows in brackets.
    EXPECT_EQ(PostCaption(P, S, false, 0, 0), "Post-processor  CORNER.DAT   Nx=40 Ny=30 -T  [dx=1.2m  dy=0.8m]");
    P.Solving = true;
    S.s.mode = FieldMode::Mat;
    // With the updating flag the window's pixel size replaces that prefix, and "-Solving" and
    // "-Updating" are added after the mode.
    EXPECT_EQ(PostCaption(P, S, true, 640, 480),
              "Window: 640x480 CORNER.DAT   Nx=40 Ny=30 -Materials -Solving -Updating  [dx=1.2m  dy=0.8m]");
}
