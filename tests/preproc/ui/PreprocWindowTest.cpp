// The pre-processor window driven with the mouse and keys as a person draws: rectangles of
// two materials, a move and its undo, copy and paste at the cursor, delete, the lock, a
// polygon, and the Update with its caption.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/Screenshot.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"
#include "preproc/ui/DrawingView.h"
#include "preproc/ui/PreprocWindow.h"
#include "preproc/ui/MaterialPropertiesWindow.h"
#include "preproc/ui/ScaleFactorDialog.h"

namespace nodra {
namespace {

class PreprocWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProblemData(P);
        M.DataList.AddBasic();
        M.DataList.Add(TRec{"Brick", "0.6", "0.6", "1.5", 0x3050C0, 0}, &brick);
        M.DataList.Add(TRec{"Insulation", "0.04", "0.04", "0.05", 0x40E0F0, 4}, &insulation);
        brick = M.DataList.IndexOf("Brick");
        insulation = M.DataList.IndexOf("Insulation");
        w = std::make_unique<PreprocWindow>(P, S, M, conv);
        w->resize(900, 760);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        view = w->view();
        // Two drawing units a pixel: the wall below fits the box with room to spare.
        w->zoomBar()->setValue(99);
        ASSERT_DOUBLE_EQ(view->unitsPerPixel(), 2.0);
    }

    QPoint px(int32_t x, int32_t y) const { return view->toScreen(x, y).toPoint(); }
    void tool(PreprocTool t) { QTest::mouseClick(w->toolButton(t), Qt::LeftButton); }
    void drag(DrawPoint a, DrawPoint b) {
        QTest::mousePress(view, Qt::LeftButton, {}, px(a.x, a.y));
        QTest::mouseMove(view, px((a.x + b.x) / 2, (a.y + b.y) / 2));
        QTest::mouseMove(view, px(b.x, b.y));
        QTest::mouseRelease(view, Qt::LeftButton, {}, px(b.x, b.y));
    }
    void rectangle(int material, DrawPoint a, DrawPoint b) {
        M.CurrentMaterialIndex = material;  // what a pick in the pick list does
        tool(PreprocTool::Rectangle);
        drag(a, b);
    }
    std::vector<DrawObject>& materials() { return S.drawing.layer(kLayerMaterials).Objects; }
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view, static_cast<Qt::Key>(k), mods); }

    ScriptedHost host;
    ScopedHost scoped{host};
    Problem P;
    DrawingState S;
    Materials M;
    DrawingConversion conv;
    int brick = -1, insulation = -1;
    std::unique_ptr<PreprocWindow> w;
    DrawingView* view = nullptr;
};

TEST_F(PreprocWindowTest, DrawMoveUndoCopyPasteDelete) {
    rectangle(brick, {0, -1000}, {100, 0});
    rectangle(insulation, {100, -1000}, {300, 0});
    ASSERT_EQ(materials().size(), 2u);
    const DrawObject& a = materials()[0];
    EXPECT_EQ(a.cls, DrawClass::TPipeObj);
    EXPECT_EQ((std::array<int32_t, 4>{a.X, a.Y, a.X2, a.Y2}), (std::array<int32_t, 4>{0, -1000, 100, 0}));
    EXPECT_EQ(a.MyMaterial, "Brick");
    EXPECT_EQ(materials()[1].MyMaterial, "Insulation");
    EXPECT_EQ(materials()[1].X2, 300);
    EXPECT_FALSE(P.DataSaved);
    EXPECT_EQ(w->action("export1")->text().toStdString(), "<CLICK TO UPDATE>");

    // Move the insulation 200 units to the right with the select tool, then undo.
    tool(PreprocTool::Select);
    drag({200, -500}, {400, -500});
    EXPECT_EQ(materials()[1].X, 300);
    EXPECT_EQ(materials()[1].X2, 500);
    EXPECT_EQ(w->statusLabel()->text().toStdString(), "Insulation");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(materials()[1].X, 100);
    EXPECT_EQ(materials()[1].X2, 300);

    // Copy the brick to the cursor: a click selects it, Ctrl+V pastes at the mouse.
    QTest::mouseClick(view, Qt::LeftButton, {}, px(50, -500));
    QTest::mouseMove(view, px(500, -400));
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(materials().size(), 3u);
    const DrawObject& copy = materials()[2];
    EXPECT_EQ((std::array<int32_t, 4>{copy.X, copy.Y, copy.X2, copy.Y2}), (std::array<int32_t, 4>{500, -400, 600, 600}));
    EXPECT_EQ(copy.MyMaterial, "Brick");
    EXPECT_TRUE(copy.Selected);
    EXPECT_FALSE(materials()[0].Selected);

    // Ins with the mouse outside the box does nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    key(Qt::Key_Insert);
    EXPECT_EQ(materials().size(), 3u);

    // Delete removes the selected copy.
    key(Qt::Key_Delete);
    ASSERT_EQ(materials().size(), 2u);
    EXPECT_EQ(materials()[1].MyMaterial, "Insulation");

    // Fit in window: the middle of the drawing moves to the origin, on the 10-unit grid.
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("FitBtn")), Qt::LeftButton);
    EXPECT_EQ(materials()[0].X, -150);
    EXPECT_EQ(materials()[0].Y, -500);
    EXPECT_EQ(materials()[1].X2, 150);
    QTest::mouseClick(view, Qt::LeftButton, {}, px(0, 0));
    nodra::testing::SaveScreenshot(w.get(), "preproc-wall.png");
}

TEST_F(PreprocWindowTest, LockKeepsRectanglesFromTheMouse) {
    rectangle(brick, {0, -200}, {200, 0});
    QTest::mouseClick(w->lockButton(), Qt::LeftButton);
    EXPECT_TRUE(w->editor().Locked());
    EXPECT_EQ(w->editor().tool(), PreprocTool::Select);
    EXPECT_FALSE(w->toolButton(PreprocTool::Rectangle)->isEnabled());
    QTest::mouseClick(view, Qt::LeftButton, {}, px(100, -100));
    EXPECT_FALSE(materials()[0].Selected);
    key(Qt::Key_Delete);
    EXPECT_EQ(materials().size(), 1u);
    EXPECT_EQ(w->statusLabel()->text().toStdString(), "Pre-processor is locked, press Lock to unlock");
    QTest::mouseClick(w->lockButton(), Qt::LeftButton);
    EXPECT_FALSE(w->editor().Locked());
    EXPECT_EQ(w->statusLabel()->text().toStdString(), "Pre-processor is un-locked");
}

TEST_F(PreprocWindowTest, PolygonByClicksAndDoubleClick) {
    M.CurrentMaterialIndex = brick;
    tool(PreprocTool::Polygon);
    EXPECT_EQ(w->statusLabel()->text().toStdString(), "Draw material polygon");
    for (const DrawPoint p : {DrawPoint{0, 0}, DrawPoint{400, 0}}) QTest::mouseClick(view, Qt::LeftButton, {}, px(p.x, p.y));
    QTest::mouseClick(view, Qt::LeftButton, {}, px(0, -400));
    QTest::mouseDClick(view, Qt::LeftButton, {}, px(0, -400));
    ASSERT_EQ(materials().size(), 1u);
    EXPECT_EQ(materials()[0].cls, DrawClass::TPolyObj);
    EXPECT_EQ(materials()[0].Points, (std::vector<DrawPoint>{{0, 0}, {400, 0}, {0, -400}}));
    EXPECT_EQ(materials()[0].MyMaterial, "Brick");
}

TEST_F(PreprocWindowTest, UpdateSetsTheCaptionAndAnEditClearsIt) {
    rectangle(brick, {0, -1000}, {100, 0});
    rectangle(insulation, {100, -1000}, {300, 0});
    w->action("export1")->trigger();
    EXPECT_TRUE(P.PreprocUpdated) << (host.infos.empty() ? "" : host.infos.back());
    EXPECT_EQ(w->action("export1")->text().toStdString(), "<Update OK>");
    EXPECT_EQ(P.NumThermRects, 2);
    EXPECT_EQ(P.NumCellsX, 15);  // 50 cells on the 1000-unit height, 15 on the 300-unit width
    EXPECT_EQ(P.NumCellsY, 50);
    // Any edit makes the conversion out of date again.
    tool(PreprocTool::BCPoint);
    QTest::mouseClick(view, Qt::LeftButton, {}, px(300, -500));
    EXPECT_FALSE(P.PreprocUpdated);
    EXPECT_EQ(w->action("export1")->text().toStdString(), "<CLICK TO UPDATE>");
    // The cut point splits the right side: five segments.
    w->action("export1")->trigger();
    EXPECT_EQ(P.NumBounds, 5);
    // During a calculation the Update is refused and the problem stays as it is.
    P.Solving = true;
    w->action("export1")->trigger();
    P.Solving = false;
    ASSERT_FALSE(host.infos.empty());
    EXPECT_EQ(host.infos.back(), "Updating can not be made during calculation.");
}

TEST_F(PreprocWindowTest, LockedUpdateAsksFirst) {
    rectangle(brick, {0, -200}, {200, 0});
    QTest::mouseClick(w->lockButton(), Qt::LeftButton);
    host.answers = {Answer::No};
    w->action("export1")->trigger();
    EXPECT_FALSE(P.PreprocUpdated);
    EXPECT_TRUE(w->editor().Locked());
    ASSERT_FALSE(host.questions.empty());
    EXPECT_EQ(host.questions.back(), "Pre-processor is locked. Do you want to un-lock it and update the geometry?");
    host.answers = {Answer::Yes};
    w->action("export1")->trigger();
    EXPECT_TRUE(P.PreprocUpdated);
    EXPECT_FALSE(w->editor().Locked());
}

// Typed lengths: 0.5 m into dx with two rectangles selected gives both a width of 500 units
// from their own left sides after the question; a typed x1 not below x2 is refused.
TEST_F(PreprocWindowTest, LengthPanelSetsTheWidthOfTheSelection) {
    rectangle(brick, {0, -200}, {100, 0});
    rectangle(insulation, {200, -300}, {300, -100});
    tool(PreprocTool::Select);
    QTest::mouseClick(view, Qt::LeftButton, {}, px(50, -100));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, px(250, -200));
    // The fields show the selection from the reference point (0, 0), y upward, in metres;
    // a zero shows blank.
    EXPECT_EQ(w->lengthField(0)->text().toStdString(), "");
    EXPECT_EQ(w->lengthField(1)->text().toStdString(), "0.3");
    EXPECT_EQ(w->lengthField(4)->text().toStdString(), "0.3");
    QLineEdit* dx = w->lengthField(2);
    dx->selectAll();
    QTest::keyClicks(dx, QStringLiteral("0.5"));
    host.answers = {Answer::Yes};
    QTest::keyClick(dx, Qt::Key_Return);
    ASSERT_FALSE(host.questions.empty());
    EXPECT_EQ(host.questions.back(), "Apply same width to all 2 marked objects?");
    EXPECT_EQ(materials()[0].X, 0);
    EXPECT_EQ(materials()[0].X2, 500);
    EXPECT_EQ(materials()[1].X, 200);
    EXPECT_EQ(materials()[1].X2, 700);
    // The typed coordinate was converted at once.
    EXPECT_EQ(P.NumThermRects, 2);

    QLineEdit* x1 = w->lengthField(0);
    x1->setText(QStringLiteral("0.9"));
    host.infos.clear();
    QTest::keyClick(x1, Qt::Key_Return);
    ASSERT_FALSE(host.infos.empty());
    EXPECT_EQ(host.infos.back(), "x2 has to be greater than x1");
    EXPECT_EQ(materials()[0].X, 0);
}

TEST_F(PreprocWindowTest, ScaleFactorDialogFollowsItsField) {
    ScaleFactorDialog* d = w->scaleDialog();
    d->setValue(P.ScaleFactor);
    d->show();
    EXPECT_TRUE(d->group()->button(1)->isChecked());  // 10 at start
    struct Case {
        const char* typed;
        int item;  // −1: none
    } cases[] = {{"1000", 3}, {"5", -1}, {"1", 0}, {"0.5", -1}};
    for (const Case& c : cases) {
        d->field()->clear();
        QTest::keyClicks(d->field(), QString::fromLatin1(c.typed));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(d->group()->button(k)->isChecked(), k == c.item) << c.typed;
    }
    QTest::mouseClick(d->group()->button(2), Qt::LeftButton);
    EXPECT_EQ(d->field()->text().toStdString(), "100");
    double v = 0;
    ASSERT_TRUE(d->value(v));
    EXPECT_EQ(v, 100);
    d->hide();
}

TEST_F(PreprocWindowTest, DisabledDuringACalculation) {
    w->MyDisable(true);
    EXPECT_EQ(w->windowTitle().toStdString(), "Pre-processor -disabled during simulation");
    EXPECT_TRUE(w->editor().Locked());
    EXPECT_FALSE(w->lockButton()->isEnabled());
    EXPECT_FALSE(w->action("export1")->isEnabled());
    w->MyDisable(false);
    EXPECT_EQ(w->windowTitle().toStdString(), "Pre-processor");
    EXPECT_TRUE(w->lockButton()->isEnabled());
    EXPECT_TRUE(w->action("export1")->isEnabled());
    // "Always unlock pre-processor after simulation" is on at start.
    w->UnlockAfterRun();
    EXPECT_FALSE(w->editor().Locked());
    w->action("Alwaysunlock1")->trigger();  // off
    w->MyDisable(true);
    w->MyDisable(false);
    w->UnlockAfterRun();
    EXPECT_TRUE(w->editor().Locked());
}

// Export QDP, New and Import QDP give the drawing back; Import QDP and add doubles it.
TEST_F(PreprocWindowTest, ExportAndImportThroughTheFileMenu) {
    rectangle(brick, {0, -200}, {100, 0});
    rectangle(insulation, {100, -200}, {300, 0});
    tool(PreprocTool::BCPoint);
    QTest::mouseClick(view, Qt::LeftButton, {}, px(300, -100));
    const std::string path = ::testing::TempDir() + "preproc_window_test.QDP";
    w->hooks.chooseFile = [&path](bool, std::string& name) {
        name = path;
        return true;
    };
    w->action("ExportQDP1")->trigger();
    host.answers = {Answer::Yes};
    w->action("New1")->trigger();
    EXPECT_TRUE(S.drawing.empty());
    w->action("ImportQDP1")->trigger();
    ASSERT_EQ(materials().size(), 2u);
    EXPECT_EQ(materials()[1].MyMaterial, "Insulation");
    EXPECT_EQ(materials()[1].MyIndex, insulation);
    EXPECT_EQ(S.drawing.layer(kLayerBCPoints).Objects.size(), 1u);
    w->action("ImportQDPandadd1")->trigger();
    EXPECT_EQ(materials().size(), 4u);
    EXPECT_EQ(S.drawing.layer(kLayerBCPoints).Objects.size(), 2u);
    EXPECT_FALSE(P.PreprocUpdated);
}

// A double click on a rectangle shows its material's properties; one the list lacks shows
// "UNVALID" and " Not ok!".
TEST_F(PreprocWindowTest, DoubleClickShowsTheMaterialProperties) {
    rectangle(brick, {0, -200}, {200, 0});
    materials().push_back(materials()[0]);
    materials()[1].X = 300;
    materials()[1].X2 = 500;
    materials()[1].MyMaterial = "Granite";
    materials()[1].Selected = false;
    tool(PreprocTool::Select);
    QTest::mouseDClick(view, Qt::LeftButton, {}, px(100, -100));
    MaterialPropertiesWindow* props = w->materialProperties();
    ASSERT_TRUE(props->isVisible());
    EXPECT_EQ(props->titleLabel()->text().toStdString(), "Brick");
    EXPECT_EQ(props->valueLabel(0)->text().toStdString(), "0.6");
    EXPECT_EQ(props->valueLabel(2)->text().toStdString(), "1.5");
    EXPECT_TRUE(materials()[0].Selected);
    QTest::mouseDClick(view, Qt::LeftButton, {}, px(400, -100));
    EXPECT_EQ(props->titleLabel()->text().toStdString(), "UNVALID: \"Granite\"");
    EXPECT_EQ(props->valueLabel(1)->text().toStdString(), " Not ok!");
    w->close();
    EXPECT_FALSE(props->isVisible());
}

}  // namespace
}  // namespace nodra
