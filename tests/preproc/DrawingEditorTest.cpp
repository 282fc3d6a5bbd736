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
