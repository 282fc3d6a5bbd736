// The pre-processor's editing commands: paste at the cursor, the material applied to a
// selection, temperature-line numbers, selection of one kind, the lock, and the fit of the
// drawing round the origin.
#include <gtest/gtest.h>

#include "core/Host.h"
#include "core/Problem.h"
#include "preproc/DrawingEditor.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"

namespace nodra {
namespace {

DrawObject Rect(const std::string& material, int32_t x, int32_t y, int32_t x2, int32_t y2, bool selected = false) {
    DrawObject o;
    o.cls = DrawClass::TPipeObj;
    o.X = x;
    o.Y = y;
    o.X2 = x2;
    o.Y2 = y2;
    o.MyMaterial = material;
    o.Selected = selected;
    return o;
}

DrawObject Poly(const std::string& material, std::vector<DrawPoint> points, bool selected = false) {
    DrawObject o;
    o.cls = DrawClass::TPolyObj;
    o.Points = std::move(points);
    o.MyMaterial = material;
    o.Selected = selected;
    return o;
}

class DrawingEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProblemData(P);
        M.DataList.AddBasic();
        M.DataList.Add(TRec{"Brick", "0.6", "0.6", "1.5", 255, 0});
        M.DataList.Add(TRec{"Wood", "0.13", "0.13", "0.8", 65280, 0});
    }
    std::vector<DrawObject>& mats() { return S.drawing.layer(kLayerMaterials).Objects; }

    ScriptedHost host;
    ScopedHost scoped{host};
    Problem P;
    DrawingState S;
    Materials M;
    DrawingEditor ed{P, S, M};
};

TEST_F(DrawingEditorTest, PasteCases) {
    struct Case {
        const char* name;
        std::vector<DrawObject> objects;
        bool mouseInside;
        std::string message;                 // what the user is told
        std::vector<std::array<int32_t, 4>> added;  // the boxes of the pasted copies
    };
    const std::string help = DrawingEditor::CopyHelp();
    const std::vector<Case> cases = {
        // The corner (113, 47) counts as (110, 50): the copy moves by (390, 250).
        {"rectangle to the cursor", {Rect("Brick", 113, 47, 213, 147, true)}, true, "", {{503, 297, 603, 397}}},
        {"polygon and rectangle by (80, 60)",
         {Rect("Brick", 0, 0, 100, 100, true), Poly("Wood", {{0, 0}, {50, 0}, {0, 50}}, true)},
         true,
         "",
         {{80, 60, 180, 160}, {80, 60, 130, 110}}},
        {"nothing selected", {Rect("Brick", 0, 0, 100, 100)}, true, help, {}},
        {"mouse outside the box", {Rect("Brick", 0, 0, 100, 100, true)}, false, "", {}},
        {"a rectangle without height", {Rect("Brick", 0, 0, 100, 100, true), Rect("Wood", 0, 0, 100, 0)}, true,
         "Found bad rectangle with zero height/width", {}},
    };
    for (const Case& c : cases) {
        S.drawing.Clear();
        for (const DrawObject& o : c.objects) mats().push_back(o);
        ed.MouseMoved(500, 300);
        EXPECT_EQ(ed.DoPastenow(c.mouseInside), c.message) << c.name;
        ASSERT_EQ(mats().size(), c.objects.size() + c.added.size()) << c.name;
        for (std::size_t k = 0; k < c.added.size(); ++k) {
            const DrawObject& o = mats()[c.objects.size() + k];
            const DrawBox b = BoundingBox(o);
            EXPECT_EQ((std::array<int32_t, 4>{b.minX, b.minY, b.maxX, b.maxY}), c.added[k]) << c.name << " copy " << k;
            EXPECT_TRUE(o.Selected) << c.name;
            EXPECT_EQ(o.MyMaterial, c.objects[k].MyMaterial) << c.name;
        }
        if (!c.added.empty()) {
            EXPECT_FALSE(mats()[0].Selected) << c.name;
            // One undo takes the paste back.
            EXPECT_TRUE(ed.Undo());
            EXPECT_EQ(mats().size(), c.objects.size()) << c.name;
        }
    }
}

TEST_F(DrawingEditorTest, BitmapIsNotAppliedToPolygons) {
    mats().push_back(Rect("Brick", 0, 0, 100, 100, true));
    mats().push_back(Poly("Brick", {{0, 0}, {50, 0}, {0, 50}}, true));
    ed.ApplyMaterial("BITMAP", M.DataList.IndexOf("BITMAP"), {});
    EXPECT_EQ(mats()[0].MyMaterial, "BITMAP");
    EXPECT_EQ(mats()[1].MyMaterial, "Brick");
    EXPECT_FALSE(P.PreprocUpdated);
}

TEST_F(DrawingEditorTest, DifferentMaterialsAskBeforeOneIsApplied) {
    mats().push_back(Rect("Brick", 0, 0, 100, 100, true));
    mats().push_back(Rect("Wood", 100, 0, 200, 100, true));
    std::string asked;
    ed.ApplyMaterial("Wood", M.DataList.IndexOf("Wood"), [&](const std::string& q) {
        asked = q;
        return false;
    });
    EXPECT_EQ(asked, "Apply same material for all marked (currently different) materials?\r\n=> \"Wood\" \r\nFound: 2");
    EXPECT_EQ(mats()[0].MyMaterial, "Brick");
    ed.ApplyMaterial("Wood", M.DataList.IndexOf("Wood"), [](const std::string&) { return true; });
    EXPECT_EQ(mats()[0].MyMaterial, "Wood");
    EXPECT_EQ(mats()[0].MyIndex, M.DataList.IndexOf("Wood"));
}

TEST_F(DrawingEditorTest, TemperatureLinesAreNumberedAfterTheLargest) {
    ed.AddTempLine(0, 0, 100, 0);
    ed.AddTempLine(0, 50, 100, 50);
    auto labels = [this] {
        std::vector<std::string> texts;
        for (const DrawObject& o : S.drawing.layer(kLayerTempLines).Objects)
            if (o.cls == DrawClass::Label) texts.push_back(o.Text);
        return texts;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"T1", "T2"}));
    // Delete T1 (the line and its label); the next line is T3.
    for (DrawObject& o : S.drawing.layer(kLayerTempLines).Objects) o.Selected = o.MyTag == 1 || o.Text == "T1";
    ed.DeleteSelection();
    ed.AddTempLine(0, 80, 100, 80);
    EXPECT_EQ(labels(), (std::vector<std::string>{"T2", "T3"}));
}

// Whichever part of a temperature line is selected (the line, an end circle, its label),
// Delete takes the line with both circles and the label; the number of the highest line is
// then free again.
TEST_F(DrawingEditorTest, DeletingATemperatureLineTakesItsCirclesAndLabel) {
    auto& lines = S.drawing.layer(kLayerTempLines).Objects;
    auto& circles = S.drawing.layer(kLayerTempCircles).Objects;
    const char* parts[] = {"line", "circle", "label"};
    for (const char* part : parts) {
        S.drawing.Clear();
        ed.AddTempLine(0, 0, 300, 0);       // T1: circles at (0, 0) and (300, 0)
        ed.AddTempLine(300, 0, 300, -200);  // T2 starts where T1 ends
        ASSERT_EQ(circles.size(), 4u);
        const std::string what = part;
        for (DrawObject& o : lines) o.Selected = what == "line" ? o.MyTag == 2 : what == "label" && o.Text == "T2";
        if (what == "circle") circles[3].Selected = true;  // T2's end at (300, −200)
        ed.DeleteSelection();
        // One undo brings the whole line back, a second one deletes it again.
        ASSERT_TRUE(ed.Undo());
        EXPECT_EQ(lines.size(), 4u) << part;
        EXPECT_EQ(circles.size(), 4u) << part;
        ASSERT_TRUE(ed.Undo());
        ASSERT_EQ(lines.size(), 2u) << part;
        EXPECT_EQ(lines[0].MyTag, 1) << part;
        EXPECT_EQ(lines[1].Text, "T1") << part;
        // T1's two circles stay, one of them at the point T2 started from.
        ASSERT_EQ(circles.size(), 2u) << part;
        EXPECT_EQ(circles[0].X, -15);
        EXPECT_EQ(circles[1].X, 285);
        EXPECT_EQ(circles[1].Y, -15);
        ed.AddTempLine(0, 100, 300, 100);
        EXPECT_EQ(lines.back().Text, "T2") << part;
        EXPECT_EQ(lines[lines.size() - 2].MyTag, 2) << part;
    }
}

// A selected rectangle's grips resize it and a polygon's corner moves on the grid; each is
// one undoable step, and a rectangle cannot be squeezed to nothing.
TEST_F(DrawingEditorTest, GripsResizeRectanglesAndMovePolygonCorners) {
    mats().push_back(Rect("Brick", 0, -200, 300, 0, true));
    mats().push_back(Poly("Wood", {{400, 0}, {800, 0}, {400, -400}}));
    const int32_t tol = 5;
    // Grips only on a selected rectangle: the right middle at (300, −100).
    auto g = ed.GripAt(302, -97, tol);
    ASSERT_TRUE(g.has_value());
    EXPECT_FALSE(g->vertex);
    EXPECT_EQ(g->index, 5);
    EXPECT_TRUE(ed.DragGrip(*g, 457, -100));  // snapped to 460
    EXPECT_EQ((std::array<int32_t, 4>{mats()[0].X, mats()[0].Y, mats()[0].X2, mats()[0].Y2}),
              (std::array<int32_t, 4>{0, -200, 460, 0}));
    EXPECT_FALSE(P.PreprocUpdated);
    // The top-left corner dragged past the right side turns the rectangle round.
    g = ed.GripAt(0, -200, tol);
    ASSERT_TRUE(g && g->index == 0);
    EXPECT_TRUE(ed.DragGrip(*g, 600, -300));
    EXPECT_EQ((std::array<int32_t, 4>{mats()[0].X, mats()[0].Y, mats()[0].X2, mats()[0].Y2}),
              (std::array<int32_t, 4>{460, -300, 600, 0}));
    // Squeezed to no height: refused, nothing changes.
    g = ed.GripAt(530, -300, tol);
    ASSERT_TRUE(g && g->index == 4);
    EXPECT_FALSE(ed.DragGrip(*g, 530, 0));
    EXPECT_EQ(mats()[0].Y, -300);
    ed.Undo();
    EXPECT_EQ((std::array<int32_t, 4>{mats()[0].X, mats()[0].Y, mats()[0].X2, mats()[0].Y2}),
              (std::array<int32_t, 4>{0, -200, 460, 0}));
    // An unselected rectangle has no grips; a polygon's corner is found selected or not.
    mats()[0].Selected = false;
    EXPECT_FALSE(ed.GripAt(0, -200, tol).has_value());
    g = ed.GripAt(798, 3, tol);
    ASSERT_TRUE(g && g->vertex);
    EXPECT_EQ(g->index, 1);
    EXPECT_TRUE(ed.DragGrip(*g, 904, 96));
    EXPECT_EQ(mats()[1].Points, (std::vector<DrawPoint>{{400, 0}, {900, 100}, {400, -400}}));
    ed.Undo();
    EXPECT_EQ(mats()[1].Points, (std::vector<DrawPoint>{{400, 0}, {800, 0}, {400, -400}}));
    // With Lock down there is nothing to grip.
    ed.setLocked(true);
    EXPECT_FALSE(ed.GripAt(800, 0, tol).has_value());
}

TEST_F(DrawingEditorTest, SelectAllOfSameKindTakesHiddenLayersToo) {
    mats().push_back(Rect("Brick", 0, 0, 100, 100, true));
    mats().push_back(Rect("Wood", 100, 0, 200, 100));
    mats().push_back(Poly("Brick", {{0, 200}, {50, 200}, {0, 250}}));
    S.drawing.layer(kLayerMaterials).Visible = false;
    std::string message;
    EXPECT_TRUE(ed.SelectAllOfSameKind(message));
    EXPECT_TRUE(mats()[2].Selected);
    EXPECT_FALSE(mats()[1].Selected);
    ed.Unselect();
    EXPECT_FALSE(ed.SelectAllOfSameKind(message));
    EXPECT_EQ(message, "Select an object and pick this option again to select all of the same kind.");
}

TEST_F(DrawingEditorTest, LockedRectanglesCannotBePickedOrDeleted) {
    mats().push_back(Rect("Brick", 0, 0, 100, 100));
    ed.setLocked(true);
    EXPECT_FALSE(ed.ClickAt(50, 50, false, 2).has_value());
    ed.DeleteSelection();
    EXPECT_EQ(mats().size(), 1u);
    ed.setLocked(false);
    EXPECT_TRUE(ed.ClickAt(50, 50, false, 2).has_value());
    EXPECT_EQ(ed.MatLab, "Brick");
    EXPECT_EQ(ed.MyLambX, "lx=0.6");
}

TEST_F(DrawingEditorTest, CenterDrawingMovesTheMiddleToTheOrigin) {
    mats().push_back(Rect("Brick", 0, 0, 100, 50));
    mats().push_back(Rect("Wood", 100, 0, 300, 50));
    ed.SetReferencePoint(300, 50);
    ed.AddDimension(true, 0, 60, 300, 60);
    ed.CenterDrawing();
    // x: (0 + 300)/2 = 150; y: (0 + 50)/2 = 25, to the even multiple of 10, 20.
    EXPECT_EQ(mats()[0].X, -150);
    EXPECT_EQ(mats()[0].Y, -20);
    EXPECT_EQ(mats()[1].X2, 150);
    EXPECT_EQ(S.RefX, 150);
    EXPECT_EQ(S.RefY, 30);
    EXPECT_EQ(S.drawing.layer(kLayerDimensions).Objects[0].X, 0);  // dimension lines stay
}

}  // namespace
}  // namespace nodra
