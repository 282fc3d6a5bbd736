// The pre-processor window driven with the mouse and keys as a person draws: rectangles of
// two materials, a move and its undo, copy and paste at the cursor, delete, the lock, a
// polygon, and the Update with its caption.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QImage>
#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/NotRegularFiles.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/Screenshot.h"
#include "fixtures/TempFolder.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialBrush.h"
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
        view->setUnitsPerPixel(2.0);
        ASSERT_NEAR(view->unitsPerPixel(), 2.0, 1e-9);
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
        M.PickedIndex = M.CurrentMaterialIndex = material;  // what a pick in the pick list does
        tool(PreprocTool::Rectangle);
        drag(a, b);
    }
    std::vector<DrawObject>& materials() { return S.drawing.layer(kLayerMaterials).Objects; }
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view, static_cast<Qt::Key>(k), mods); }
    QString label(const char* name) const { return w->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    void wheel(QPoint at, int notches) {
        QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    }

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

// Corners of a polygon placed on a drawing that is then replaced (the pre-processor's New, a
// data file's drawing) are not carried over: the next corners begin a polygon of their own.
TEST_F(PreprocWindowTest, APolygonBegunIsGivenUpWhenTheDrawingIsReplaced) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"New", [this] { w->action("New1")->trigger(); }},
        {"drawing replaced", [this] { w->drawingReplaced(); }},
    };
    for (const auto& [what, replace] : cases) {
        SCOPED_TRACE(what);
        M.CurrentMaterialIndex = brick;
        tool(PreprocTool::Polygon);
        for (const DrawPoint p : {DrawPoint{0, 0}, DrawPoint{400, 0}}) QTest::mouseClick(view, Qt::LeftButton, {}, px(p.x, p.y));
        replace();
        EXPECT_FALSE(w->editor().ShapeInProgress);
        tool(PreprocTool::Polygon);
        QTest::mouseClick(view, Qt::LeftButton, {}, px(0, -400));
        QTest::mouseDClick(view, Qt::LeftButton, {}, px(0, -400));
        EXPECT_TRUE(materials().empty());
    }
}

// A polygon begun and left for another tool, Esc or the lock is given up: the next polygon is
// one of its own (three corners, not six crossing), and Enter under another tool makes none.
TEST_F(PreprocWindowTest, APolygonBegunIsGivenUpByAnotherToolOrEsc) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Rect", [this] { tool(PreprocTool::Rectangle); }},
        {"Sel", [this] { tool(PreprocTool::Select); }},
        {"T", [this] { tool(PreprocTool::TempLine); }},
        {"dim x", [this] { tool(PreprocTool::DimH); }},
        {"cut point", [this] { tool(PreprocTool::BCPoint); }},
        {"zoom", [this] { tool(PreprocTool::Zoom); }},
        {"Poly again", [this] { tool(PreprocTool::Polygon); }},
        {"Esc", [this] { key(Qt::Key_Escape); }},
        {"Lock", [this] {
             QTest::mouseClick(w->lockButton(), Qt::LeftButton);
             QTest::mouseClick(w->lockButton(), Qt::LeftButton);
         }},
    };
    M.CurrentMaterialIndex = brick;
    for (const auto& [what, leave] : ways) {
        SCOPED_TRACE(what);
        materials().clear();
        tool(PreprocTool::Polygon);
        for (const DrawPoint p : {DrawPoint{0, 0}, DrawPoint{400, 0}, DrawPoint{400, -400}})
            QTest::mouseClick(view, Qt::LeftButton, {}, px(p.x, p.y));
        leave();
        EXPECT_FALSE(w->editor().ShapeInProgress);
        // Enter finishes nothing now, whatever the tool.
        key(Qt::Key_Return);
        EXPECT_TRUE(materials().empty());
        tool(PreprocTool::Polygon);
        for (const DrawPoint p : {DrawPoint{1000, 0}, DrawPoint{1400, 0}, DrawPoint{1000, -400}})
            QTest::mouseClick(view, Qt::LeftButton, {}, px(p.x, p.y));
        QTest::mouseDClick(view, Qt::LeftButton, {}, px(1000, -400));
        ASSERT_EQ(materials().size(), 1u);
        EXPECT_EQ(materials()[0].Points, (std::vector<DrawPoint>{{1000, 0}, {1400, 0}, {1000, -400}}));
    }
}

// A shape being dragged (a rectangle, a temperature line, a dimension, a move, a grip) and
// given up with Esc or by choosing another tool before the release leaves nothing: the
// release does not make the shape of the tool chosen since from the old press.
TEST_F(PreprocWindowTest, AShapeBeingDraggedIsGivenUpByEscOrAnotherTool) {
    struct Case {
        const char* what;
        PreprocTool start;
        DrawPoint from, to;
        bool byEsc;  // else the rectangle tool is chosen during the drag
    } cases[] = {
        {"rectangle, Esc", PreprocTool::Rectangle, {600, -200}, {800, 0}, true},
        {"temperature line, Esc", PreprocTool::TempLine, {600, -100}, {900, -100}, true},
        {"temperature line, Rect", PreprocTool::TempLine, {600, -100}, {900, -300}, false},
        {"dimension, Rect", PreprocTool::DimH, {600, 100}, {900, 300}, false},
        {"dimension, Esc", PreprocTool::DimV, {600, 100}, {600, 400}, true},
        {"move, Esc", PreprocTool::Select, {50, -100}, {350, -100}, true},
        {"grip, Esc", PreprocTool::Select, {100, -100}, {200, -100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S.drawing.Clear();
        rectangle(brick, {0, -200}, {100, 0});
        if (c.start == PreprocTool::Select) {
            tool(PreprocTool::Select);
            QTest::mouseClick(view, Qt::LeftButton, {}, px(50, -150));
        } else {
            tool(c.start);
        }
        std::vector<std::vector<DrawObject>> before;
        for (int l = 1; l <= kNumLayers; ++l) before.push_back(S.drawing.layer(l).Objects);
        QTest::mousePress(view, Qt::LeftButton, {}, px(c.from.x, c.from.y));
        QTest::mouseMove(view, px(c.to.x, c.to.y));
        if (c.byEsc)
            key(Qt::Key_Escape);
        else
            tool(PreprocTool::Rectangle);
        QTest::mouseRelease(view, Qt::LeftButton, {}, px(c.to.x, c.to.y));
        for (int l = 1; l <= kNumLayers; ++l) {
            const auto& now = S.drawing.layer(l).Objects;
            ASSERT_EQ(now.size(), before[static_cast<std::size_t>(l - 1)].size()) << "layer " << l;
            for (std::size_t k = 0; k < now.size(); ++k)
                EXPECT_TRUE(now[k].SameStoredData(before[static_cast<std::size_t>(l - 1)][k])) << "layer " << l;
        }
        EXPECT_FALSE(w->editor().ShapeInProgress);
    }
}

// "Import QDP and add" redraws the file's objects at the problem's scale factor and unit, as
// plain "Import QDP" takes the file's: a leaf 0.2 m wide and 1 m high, drawn at scale factor
// 10 in metres (200 × 1000 drawing units of 1 mm), is 0.2 m wide whichever factor the drawing
// it is added to has. Its temperature line's end circles keep their 30 units.
TEST_F(PreprocWindowTest, ImportAndAddKeepTheSizeTheFileWasDrawnAt) {
    rectangle(brick, {0, -1000}, {200, 0});
    tool(PreprocTool::TempLine);
    drag({0, -500}, {200, -500});
    const nodra::testing::TempFolder dir;
    const std::string path = dir / "leaf.QDP";
    w->hooks.chooseFile = [&path](bool, std::string& name) {
        name = path;
        return true;
    };
    w->action("ExportQDP1")->trigger();
    ASSERT_TRUE(std::filesystem::exists(path));
    const struct Case {
        const char* what;
        bool add;
        double scaleFactor;
        const char* unit;  // the unit menu's item
        double metresPerUnit;  // by hand: scale factor / 10000 m, an inch 0.0254 of that factor's m
    } cases[] = {
        {"add at 100", true, 100, "m", 0.01},
        {"add at 1", true, 1, "m", 0.0001},
        {"add at 10 in cm", true, 10, "cm", 0.001},
        {"add at 10 in inches", true, 10, "inch", 0.0254},
        {"import at 100", false, 100, "m", 0.001},  // the file's factor 10 is taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.answers = {Answer::Yes};
        w->action("New1")->trigger();
        host.answers.clear();
        w->findChild<QAction*>(QStringLiteral("Unit_") + QString::fromLatin1(c.unit))->trigger();
        P.ScaleFactor = c.scaleFactor;
        w->action(c.add ? "ImportQDPandadd1" : "ImportQDP1")->trigger();
        ASSERT_EQ(materials().size(), 1u);
        const DrawObject& leaf = materials()[0];
        // Rounded to whole drawing units: within half a unit of the size drawn.
        EXPECT_NEAR((leaf.X2 - leaf.X) * c.metresPerUnit, 0.2, 0.5 * c.metresPerUnit);
        EXPECT_NEAR((leaf.Y2 - leaf.Y) * c.metresPerUnit, 1.0, 0.5 * c.metresPerUnit);
        for (const DrawObject& circle : S.drawing.layer(kLayerTempCircles).Objects) EXPECT_EQ(circle.X2 - circle.X, 30);
        ASSERT_EQ(S.drawing.layer(kLayerTempLines).Objects.size(), 2u);  // the line and its label
        EXPECT_NEAR((S.drawing.layer(kLayerTempLines).Objects[0].X2 - S.drawing.layer(kLayerTempLines).Objects[0].X) *
                        c.metresPerUnit,
                    0.2, 0.5 * c.metresPerUnit);
    }
    // The first case by hand as the length panel shows it: dx=0.2 for the selected leaf.
    host.answers = {Answer::Yes};
    w->action("New1")->trigger();
    host.answers.clear();
    w->findChild<QAction*>(QStringLiteral("Unit_m"))->trigger();
    P.ScaleFactor = 100;
    w->action("ImportQDPandadd1")->trigger();
    tool(PreprocTool::Select);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->toScreen(10, -80).toPoint());
    ASSERT_TRUE(materials()[0].Selected);
    EXPECT_EQ(label("dx1").toStdString(), "dx=0.2");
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

// The unit button steps m → cm → mm → inch → foot → yard → m. Among the metric units only
// the numbers shown change; to, from and among the imperial ones the same drawing stands for
// a body of another size, so the solver data are out of date and the problem is changed.
TEST_F(PreprocWindowTest, AUnitThatResizesTheModelAsksForAnUpdate) {
    rectangle(brick, {0, -1000}, {100, 0});
    auto* unit = w->findChild<QToolButton*>(QStringLiteral("UnitBtn"));
    ASSERT_NE(unit, nullptr);
    const struct {
        const char* to;
        bool resized;
    } steps[] = {{"[cm]", false}, {"[mm]", false}, {"[inch]", true}, {"[foot]", true},
                 {"[yard]", true}, {"[m]", true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.to);
        w->action("export1")->trigger();
        ASSERT_TRUE(P.PreprocUpdated);
        P.DataSaved = true;
        QTest::mouseClick(unit, Qt::LeftButton);
        ASSERT_EQ(unit->text().toStdString(), step.to);
        EXPECT_EQ(P.PreprocUpdated, !step.resized);
        EXPECT_EQ(P.DataSaved, !step.resized);
        EXPECT_EQ(w->action("export1")->text().toStdString(), step.resized ? "<CLICK TO UPDATE>" : "<Update OK>");
    }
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

// A scale factor the dialog cannot take is not dropped without a word when it is closed: the
// box says what was typed, the range and the factor that stays.
TEST_F(PreprocWindowTest, AScaleFactorOutOfRangeIsSaidWhenTheDialogCloses) {
    for (const char* typed : {"0", "100001", ""}) {
        SCOPED_TRACE(typed);
        host.infos.clear();
        QTimer::singleShot(0, w->scaleDialog(), [&] {
            w->scaleDialog()->field()->setText(QString::fromLatin1(typed));
            w->scaleDialog()->accept();
        });
        w->action("N11")->trigger();
        EXPECT_EQ(P.ScaleFactor, 10);
        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_EQ(host.infos[0], std::string("The scale factor \"") + typed +
                                     "\" was not taken: it must be from 0.0001 to 100000. It stays 10.");
    }
    QTimer::singleShot(0, w->scaleDialog(), [&] {
        w->scaleDialog()->field()->setText(QStringLiteral("0.0001"));
        w->scaleDialog()->accept();
    });
    w->action("N11")->trigger();
    EXPECT_EQ(P.ScaleFactor, 0.0001);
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

// File > Import QDP of a file that cannot be read: the message names the file and nothing
// else changes — the drawing, its scale and view, the caption, the Update state, and Undo
// still takes back the last edit.
TEST_F(PreprocWindowTest, FailedImportKeepsTheDrawing) {
    rectangle(brick, {0, -200}, {100, 0});
    rectangle(insulation, {100, -200}, {300, 0});
    w->setFileCaption("/data/wall.DAT");
    P.ScaleFactor = 100;
    view->setUnitsPerPixel(3.0);
    const std::vector<DrawObject> drawn = materials();
    const QString title = w->windowTitle(), scale = label("Scalelab"), update = w->action("export1")->text();
    const double unitsPerPixel = view->unitsPerPixel();
    ASSERT_EQ(title.toStdString(), "Pre-processor   WALL.QDP");

    const std::string example = nodra::testing::ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/wallcorner.QDP");
    ASSERT_GT(example.size(), 100u);
    std::string noise(2048, '\0');
    uint32_t seed = 99;
    for (char& c : noise) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    std::string allObjects = example;
    for (std::size_t k = 37; k < 41; ++k) allObjects[k] = static_cast<char>(0xFF);  // layer 1's object count
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"random bytes", noise},
                 {"empty", ""},
                 {"first half of wallcorner.QDP", example.substr(0, example.size() / 2)},
                 {"object count 0xFFFFFFFF", allObjects}};
    const nodra::testing::TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "bad.QDP";
        std::ofstream(path, std::ios::binary) << c.bytes;
        w->hooks.chooseFile = [&path](bool, std::string& name) {
            name = path;
            return true;
        };
        host.infos.clear();
        w->action("ImportQDP1")->trigger();
        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_EQ(host.infos[0].rfind("Error reading drawing file " + path + ": ", 0), 0u) << host.infos[0];
        ASSERT_EQ(materials().size(), drawn.size());
        for (std::size_t k = 0; k < drawn.size(); ++k) EXPECT_TRUE(materials()[k].SameStoredData(drawn[k]));
        EXPECT_EQ(P.ScaleFactor, 100);
        EXPECT_EQ(view->unitsPerPixel(), unitsPerPixel);
        EXPECT_EQ(label("Scalelab"), scale);
        EXPECT_EQ(w->windowTitle(), title);
        EXPECT_EQ(w->action("export1")->text(), update);
    }
    // The last edit is still the one Undo takes back.
    w->action("Undo1")->trigger();
    ASSERT_EQ(materials().size(), 1u);
    EXPECT_EQ(materials()[0].MyMaterial, "Brick");
}

// Export QDP with a name typed without extension: the extension is added before the
// overwrite question, so an existing X.QDP is replaced only when the person says Yes.
TEST_F(PreprocWindowTest, ExportWithoutExtensionAsksBeforeReplacing) {
    rectangle(brick, {0, -200}, {100, 0});
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "preproc_export_ext";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string typed = (dir / "Wall").string(), file = typed + ".QDP";
    w->hooks.chooseFile = [&typed](bool, std::string& name) {
        name = typed;
        return true;
    };
    // No X.QDP yet: written without a question.
    w->action("ExportQDP1")->trigger();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(host.questions.empty());
    const auto size = std::filesystem::file_size(file);

    auto bytes = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes();
    rectangle(insulation, {100, -200}, {300, 0});
    host.answers = {Answer::No};
    w->action("ExportQDP1")->trigger();
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "The file " + file + " exists already. Replace it?");
    EXPECT_EQ(bytes(), before);
    host.answers = {Answer::Yes};
    w->action("ExportQDP1")->trigger();
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_GT(std::filesystem::file_size(file), size);
    std::filesystem::remove_all(dir);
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

// The status line names the material and then its values; a name longer than its field
// still leaves a gap before "lx=", "ly=" and "C=" follow, each apart from the next.
TEST_F(PreprocWindowTest, StatusLineKeepsTheMaterialNameApartFromItsValues) {
    const std::string name = "Concrete, medium density 2000 kg/m3";
    int concrete = -1;
    M.DataList.Add(TRec{name, "1.35", "1.35", "2", 0xA0A0A0, 0}, &concrete);
    concrete = M.DataList.IndexOf(name);
    rectangle(concrete, {0, -200}, {200, 0});
    tool(PreprocTool::Select);
    QTest::mouseClick(view, Qt::LeftButton, {}, px(100, -100));
    QCoreApplication::processEvents();  // the status bar lays out its labels anew
    const char* names[4] = {"MatLab", "MyLambX", "MyLambY", "MyCap"};
    const char* texts[4] = {name.c_str(), "lx=1.35", "ly=1.35", "C=2"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(label(names[k]).toStdString(), texts[k]);
    for (int k = 0; k < 3; ++k) {
        auto* left = w->findChild<QLabel*>(QString::fromLatin1(names[k]));
        auto* right = w->findChild<QLabel*>(QString::fromLatin1(names[k + 1]));
        ASSERT_TRUE(left->isVisible() && right->isVisible());
        // Where the left label's text ends and the right label's text begins, in the window.
        const int end = left->mapTo(w.get(), QPoint(left->contentsRect().left(), 0)).x() +
                        left->fontMetrics().horizontalAdvance(left->text());
        const int begin = right->mapTo(w.get(), QPoint(right->contentsRect().left(), 0)).x();
        EXPECT_GE(begin - end, left->fontMetrics().horizontalAdvance(QStringLiteral("  "))) << names[k];
    }
}

// A new drawing is shown at 1:10 with its scale label; the wheel zooms by round scale steps
// about the mouse, past 1:1, and the zoom bar follows within its range.
TEST_F(PreprocWindowTest, NewDrawingAtOneToTenAndTheWheelZoomsByFactors) {
    PreprocWindow fresh(P, S, M, conv);
    EXPECT_EQ(fresh.findChild<QLabel*>(QStringLiteral("Scalelab"))->text().toStdString(), "1:10");
    EXPECT_EQ(fresh.zoomBar()->value(), 91);
    EXPECT_DOUBLE_EQ(fresh.view()->rcpScale(), 10);

    rectangle(brick, {0, -200}, {200, 0});
    host.answers = {Answer::Yes};
    w->action("New1")->trigger();
    EXPECT_EQ(label("Scalelab").toStdString(), "1:10");
    EXPECT_EQ(w->zoomBar()->value(), 91);
    // At 1:10 a drawing unit is 1 mm of the body and 10 units are a millimetre of the screen.
    const double pixelsPerMm = view->logicalDpiX() / 25.4;
    EXPECT_NEAR(view->toScreen(100, 0).x() - view->toScreen(0, 0).x(), 10 * pixelsPerMm, 1e-9);

    const QPoint mouse(200, 150);
    const DrawPoint under = view->toDrawing(mouse);
    std::vector<std::string> labels;
    for (int k = 0; k < 11; ++k) {
        wheel(mouse, 1);
        labels.push_back(label("Scalelab").toStdString());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1:8", "1:6", "1:5", "1:4", "1:3", "1:2", "1:1", "1:0.8", "1:0.6",
                                                 "1:0.5", "1:0.4"}));
    EXPECT_EQ(w->zoomBar()->value(), 100);
    const DrawPoint still = view->toDrawing(mouse);
    EXPECT_LE(std::abs(still.x - under.x), 1);
    EXPECT_LE(std::abs(still.y - under.y), 1);
    // Two notches back out; the bar follows.
    wheel(mouse, -2);
    EXPECT_EQ(label("Scalelab").toStdString(), "1:0.6");
    wheel(mouse, -12);
    EXPECT_EQ(label("Scalelab").toStdString(), "1:20");
    EXPECT_EQ(w->zoomBar()->value(), 81);
    // The bar sets the scale of its position.
    w->zoomBar()->setValue(51);
    EXPECT_EQ(label("Scalelab").toStdString(), "1:50");
}

// Fit in window, and a drawing opened (replaced), show a whole 1:R at scale factor 10 with
// the whole drawing inside the box, whatever the size of the box.
TEST_F(PreprocWindowTest, FitShowsAWholeScale) {
    struct Case {
        QSize window;
        DrawPoint a, b;
    };
    const Case cases[] = {
        {{900, 760}, {0, -1000}, {100, 0}},
        {{880, 700}, {-300, -200}, {1700, 0}},
        {{704, 560}, {0, -70}, {130, 0}},
        {{1200, 900}, {0, -3000}, {2400, 0}},
    };
    const QRegularExpression whole(QStringLiteral("^1:[1-9][0-9]*$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width());
        w->resize(c.window);
        QApplication::processEvents();
        S.drawing.Clear();
        view->setRcpScale(kNewDrawingRcpScale);
        view->setUnitsPerPixel(std::max(c.b.x - c.a.x, c.b.y - c.a.y) / 200.0);
        rectangle(brick, c.a, c.b);
        ASSERT_EQ(materials().size(), 1u);
        for (const auto& [what, fit] : {std::pair<const char*, std::function<void()>>{"Fit", [&] { w->action("Fitinwindow1")->trigger(); }},
                                        {"opened", [&] { w->drawingReplaced(); }}}) {
            SCOPED_TRACE(what);
            fit();
            EXPECT_TRUE(whole.match(label("Scalelab")).hasMatch()) << label("Scalelab").toStdString();
            EXPECT_EQ(view->rcpScale(), std::round(view->rcpScale()));
            const DrawObject& r = materials()[0];
            for (const QPointF corner : {view->toScreen(r.X, r.Y), view->toScreen(r.X2, r.Y2)}) {
                EXPECT_GE(corner.x(), 0);
                EXPECT_LE(corner.x(), view->width());
                EXPECT_GE(corner.y(), 0);
                EXPECT_LE(corner.y(), view->height());
            }
        }
    }
}

// A click (press and release in one place) with a tool that draws from the press makes
// nothing: the select tool becomes active and selects what is there. A drag makes the shape;
// the rectangle, temperature-line and polygon tools stay for the next one, and every tool
// that puts down one object hands over to the select tool.
TEST_F(PreprocWindowTest, AClickWithADrawingToolSelectsAndOneObjectToolsHandOver) {
    struct Case {
        const char* what;
        PreprocTool tool;
        DrawPoint from, to;  // from == to: a click
        PreprocTool after;
        bool rectangleSelected;
        bool makes;
    };
    const Case cases[] = {
        {"Rect, click on a rectangle", PreprocTool::Rectangle, {50, -100}, {50, -100}, PreprocTool::Select, true, false},
        {"Rect, click on paper", PreprocTool::Rectangle, {600, -100}, {600, -100}, PreprocTool::Select, false, false},
        {"T, click on a rectangle", PreprocTool::TempLine, {50, -100}, {50, -100}, PreprocTool::Select, true, false},
        {"dim x, click on a rectangle", PreprocTool::DimH, {50, -100}, {50, -100}, PreprocTool::Select, true, false},
        {"dim y, click on a rectangle", PreprocTool::DimV, {50, -100}, {50, -100}, PreprocTool::Select, true, false},
        {"Rect, drag from a rectangle", PreprocTool::Rectangle, {50, -100}, {300, -400}, PreprocTool::Rectangle, false, true},
        {"T, drag", PreprocTool::TempLine, {50, -100}, {300, -100}, PreprocTool::TempLine, false, true},
        {"dim x, drag", PreprocTool::DimH, {0, 100}, {300, 100}, PreprocTool::Select, false, true},
        {"dim y, drag", PreprocTool::DimV, {-100, -200}, {-100, 0}, PreprocTool::Select, false, true},
        {"cut point", PreprocTool::BCPoint, {100, -100}, {100, -100}, PreprocTool::Select, false, true},
        {"expansion point", PreprocTool::Expansion, {50, -100}, {50, -100}, PreprocTool::Select, false, true},
        {"reference point", PreprocTool::Reference, {0, 0}, {0, 0}, PreprocTool::Select, false, true},
        {"Poly, first corner on a rectangle", PreprocTool::Polygon, {50, -100}, {50, -100}, PreprocTool::Polygon, false,
         false},
    };
    auto count = [this] {
        std::size_t n = 0;
        for (int l = 1; l <= kNumLayers; ++l) n += S.drawing.layer(l).Objects.size();
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        key(Qt::Key_Escape);
        S.drawing.Clear();
        rectangle(brick, {0, -200}, {100, 0});
        w->action("Unselect1")->trigger();
        tool(c.tool);
        const std::size_t before = count();
        QTest::mousePress(view, Qt::LeftButton, {}, px(c.from.x, c.from.y));
        if (!(c.from == c.to)) {
            QTest::mouseMove(view, px((c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2));
            QTest::mouseMove(view, px(c.to.x, c.to.y));
        }
        QTest::mouseRelease(view, Qt::LeftButton, {}, px(c.to.x, c.to.y));
        EXPECT_EQ(w->editor().tool(), c.after);
        EXPECT_EQ(materials()[0].Selected, c.rectangleSelected);
        EXPECT_EQ(count() > before, c.makes) << count() << " objects, " << before << " before";
        // The tool button shown down is the tool in use.
        EXPECT_TRUE(w->toolButton(c.after)->isChecked());
        if (c.rectangleSelected) {
            EXPECT_EQ(w->statusLabel()->text().toStdString(), "Brick");
        }
    }
}

// Edit > Import picture activates the picture tool; the picture is chosen at the next click
// in the drawing and goes where that click was. Cancel places nothing; either way the
// select tool is active afterwards.
TEST_F(PreprocWindowTest, ThePictureGoesWhereTheNextClickIs) {
    const nodra::testing::TempFolder dir;
    const std::string bmp = dir / "logo.bmp";
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(bmp), "BMP"));
    rectangle(brick, {0, -200}, {100, 0});
    QTest::mouseMove(view, px(30, -30));  // the mouse was last here
    int asked = 0;
    bool choose = true;
    w->hooks.chooseFile = [&](bool save, std::string& name) {
        EXPECT_FALSE(save);
        ++asked;
        name = bmp;
        return choose;
    };
    auto pictures = [this]() -> const std::vector<DrawObject>& { return S.drawing.layer(kLayerImages).Objects; };

    w->action("Importpicture1")->trigger();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(w->editor().tool(), PreprocTool::Picture);
    EXPECT_EQ(w->statusLabel()->text().toStdString(), "Import picture (bmp, emf, wmf, ico)");
    for (const PreprocTool t : {PreprocTool::Rectangle, PreprocTool::Select}) EXPECT_FALSE(w->toolButton(t)->isChecked());
    EXPECT_TRUE(pictures().empty());
    QTest::mouseClick(view, Qt::LeftButton, {}, px(500, -300));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(pictures().size(), 1u);
    const DrawObject& pic = pictures()[0];
    EXPECT_EQ(pic.X, 500);
    EXPECT_EQ(pic.Y, -300);
    // 40 × 20 pixels at two drawing units a pixel.
    EXPECT_EQ(pic.X2 - pic.X, 80);
    EXPECT_EQ(pic.Y2 - pic.Y, 40);
    EXPECT_EQ(w->editor().tool(), PreprocTool::Select);
    EXPECT_TRUE(w->toolButton(PreprocTool::Select)->isChecked());

    choose = false;
    w->action("Importpicture1")->trigger();
    QTest::mouseClick(view, Qt::LeftButton, {}, px(700, -300));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(pictures().size(), 1u);
    EXPECT_EQ(w->editor().tool(), PreprocTool::Select);
}

// While a rectangle or polygon is drawn the status labels and the fields follow the mouse;
// the unit's pop-up menu changes the unit and the fields' mask.
TEST_F(PreprocWindowTest, LengthsFollowTheShapeBeingDrawn) {
    M.PickedIndex = M.CurrentMaterialIndex = brick;
    tool(PreprocTool::Rectangle);
    QTest::mousePress(view, Qt::LeftButton, {}, px(0, 0));
    QTest::mouseMove(view, px(150, -100));
    QTest::mouseMove(view, px(300, -200));
    EXPECT_EQ(label("L1").toStdString(), "x :  (0 ,  0.3)");
    EXPECT_EQ(label("L3").toStdString(), "y :  (0 ,  0.2)");
    EXPECT_EQ(label("dx1").toStdString(), "dx=0.3");
    EXPECT_EQ(label("dy1").toStdString(), "dy=0.2");
    EXPECT_EQ(label("distLabel").toStdString(), " dist:0.3606");
    EXPECT_EQ(w->lengthField(1)->text().toStdString(), "0.3");  // x2
    EXPECT_EQ(w->lengthField(4)->text().toStdString(), "0.2");  // y2
    QTest::mouseRelease(view, Qt::LeftButton, {}, px(300, -200));
    ASSERT_EQ(materials().size(), 1u);
    EXPECT_EQ(label("dx1").toStdString(), "");
    EXPECT_EQ(label("L1").toStdString(), "");

    // A polygon: the range of its vertices and the side being drawn.
    tool(PreprocTool::Polygon);
    QTest::mouseClick(view, Qt::LeftButton, {}, px(400, 0));
    QTest::mouseClick(view, Qt::LeftButton, {}, px(700, 0));
    QTest::mouseMove(view, px(700, -400));
    EXPECT_EQ(label("L1").toStdString(), "x :  (0.4 ,  0.7)");
    EXPECT_EQ(label("L3").toStdString(), "y :  (0 ,  0.4)");
    EXPECT_EQ(label("dx1").toStdString(), "dx=0");
    EXPECT_EQ(label("dy1").toStdString(), "dy=0.4");
    key(Qt::Key_Escape);
    EXPECT_EQ(label("dy1").toStdString(), "");

    // The unit button's pop-up menu (right click) and the mask of the fields.
    auto* unit = w->findChild<QToolButton*>(QStringLiteral("UnitBtn"));
    auto* menu = w->findChild<QMenu*>(QStringLiteral("UnitMenu"));
    ASSERT_NE(menu, nullptr);
    // A right click (the window system sends the context-menu event that follows it).
    QTest::mouseClick(unit, Qt::RightButton);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, unit->rect().center(), unit->mapToGlobal(unit->rect().center()));
    QApplication::sendEvent(unit, &rightClick);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QAction* cm = menu->findChild<QAction*>(QStringLiteral("Unit_cm"));
    ASSERT_NE(cm, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(cm).center());
    EXPECT_EQ(unit->text().toStdString(), "[cm]");
    tool(PreprocTool::Select);
    QTest::mouseClick(view, Qt::LeftButton, {}, px(150, -100));
    EXPECT_EQ(label("dx1").toStdString(), "dx=30");
    EXPECT_EQ(w->lengthField(2)->text().toStdString(), "30");
    // In centimetres at scale factor 10 the mask is "#####.#": one decimal only.
    QLineEdit* x1 = w->lengthField(0);
    x1->setFocus();
    x1->clear();
    QTest::keyClicks(x1, QStringLiteral("12.345"));
    EXPECT_EQ(x1->text().toStdString(), "12.3");
    // Left clicks step through the units: after mm, inch, foot and yard back to metres,
    // whose mask at scale factor 10 is "###.###".
    QTest::mouseClick(unit, Qt::LeftButton);
    EXPECT_EQ(unit->text().toStdString(), "[mm]");
    for (int k = 0; k < 4; ++k) QTest::mouseClick(unit, Qt::LeftButton);
    EXPECT_EQ(unit->text().toStdString(), "[m]");
    x1->clear();
    QTest::keyClicks(x1, QStringLiteral("0.12345"));
    EXPECT_EQ(x1->text().toStdString(), "0.123");
}

// A selected rectangle is resized by its grips, a polygon's corner is dragged; Ctrl+Z takes
// either back.
TEST_F(PreprocWindowTest, GripsResizeAndCornersMove) {
    rectangle(brick, {0, -200}, {300, 0});
    tool(PreprocTool::Select);
    QTest::mouseClick(view, Qt::LeftButton, {}, px(150, -100));
    ASSERT_TRUE(materials()[0].Selected);
    drag({300, -100}, {500, -100});  // the middle of the right side
    EXPECT_EQ((std::array<int32_t, 4>{materials()[0].X, materials()[0].Y, materials()[0].X2, materials()[0].Y2}),
              (std::array<int32_t, 4>{0, -200, 500, 0}));
    drag({500, 0}, {600, 100});  // the lower right corner
    EXPECT_EQ(materials()[0].X2, 600);
    EXPECT_EQ(materials()[0].Y2, 100);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(materials()[0].X2, 500);
    EXPECT_EQ(materials()[0].Y2, 0);

    M.CurrentMaterialIndex = insulation;
    tool(PreprocTool::Polygon);
    for (const DrawPoint p : {DrawPoint{0, 400}, DrawPoint{400, 400}}) QTest::mouseClick(view, Qt::LeftButton, {}, px(p.x, p.y));
    QTest::mouseClick(view, Qt::LeftButton, {}, px(0, 200));
    QTest::mouseDClick(view, Qt::LeftButton, {}, px(0, 200));
    ASSERT_EQ(materials().size(), 2u);
    tool(PreprocTool::Select);
    drag({400, 400}, {600, 300});
    EXPECT_TRUE(materials()[1].Selected);
    EXPECT_FALSE(materials()[0].Selected);
    EXPECT_EQ(w->statusLabel()->text().toStdString(), "Insulation");
    EXPECT_EQ(materials()[1].Points, (std::vector<DrawPoint>{{0, 400}, {600, 300}, {0, 200}}));
    EXPECT_FALSE(P.PreprocUpdated);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(materials()[1].Points, (std::vector<DrawPoint>{{0, 400}, {400, 400}, {0, 200}}));
    nodra::testing::SaveScreenshot(w.get(), "preproc-grips.png");
}

// A polygon 10000 units wide needs 2000 steps of 5 and is refused; picking the step 20 in
// the polygon step box converts it, as the message advises.
TEST_F(PreprocWindowTest, PolygonStepBoxLetsAWidePolygonConvert) {
    auto* step = w->findChild<QComboBox*>(QStringLiteral("CB_PolyStep"));
    auto* trim = w->findChild<QCheckBox*>(QStringLiteral("CBTrimPoints"));
    ASSERT_NE(step, nullptr);
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(step->currentText().toStdString(), "5");
    EXPECT_TRUE(trim->isChecked());
    view->setUnitsPerPixel(20);
    M.CurrentMaterialIndex = brick;
    tool(PreprocTool::Polygon);
    for (const DrawPoint p : {DrawPoint{-5000, 0}, DrawPoint{5000, 0}}) QTest::mouseClick(view, Qt::LeftButton, {}, px(p.x, p.y));
    QTest::mouseClick(view, Qt::LeftButton, {}, px(-5000, -2000));
    QTest::mouseDClick(view, Qt::LeftButton, {}, px(-5000, -2000));
    ASSERT_EQ(materials().size(), 1u);
    w->action("export1")->trigger();
    EXPECT_FALSE(P.PreprocUpdated);
    ASSERT_FALSE(host.infos.empty());
    EXPECT_EQ(host.infos.back(),
              "Too many numerical cells required by polygons. Max: 1000. Current value is: 2000. Try to increase polygon grid step.");
    step->setFocus();
    QTest::keyClick(step, Qt::Key_Up);
    QTest::keyClick(step, Qt::Key_Up);
    EXPECT_EQ(step->currentText().toStdString(), "20");
    EXPECT_EQ(P.Opt.CB_PolyStep, 2);
    QTest::mouseClick(trim, Qt::LeftButton);
    EXPECT_FALSE(P.Opt.CBTrimPoints);
    QTest::mouseClick(trim, Qt::LeftButton);
    EXPECT_TRUE(P.Opt.CBTrimPoints);
    w->action("export1")->trigger();
    EXPECT_TRUE(P.PreprocUpdated) << (host.infos.empty() ? "" : host.infos.back());
    EXPECT_EQ(conv.PolyIntervals, 500);
}

// Copy image and Print render the whole drawing, not the part the view shows, and without
// the selection's marks; printing shows its window, whose Abort stops it.
TEST_F(PreprocWindowTest, CopyImageAndPrintTakeTheWholeDrawing) {
    rectangle(brick, {0, -200}, {200, 0});
    rectangle(insulation, {200, -200}, {400, 0});
    materials()[1].X = 3000;  // far outside the view
    materials()[1].X2 = 3200;
    tool(PreprocTool::Select);
    QTest::mouseClick(view, Qt::LeftButton, {}, px(100, -100));
    ASSERT_GT(view->toScreen(3000, 0).x(), view->width());
    w->action("Copyimagetoclipboard1")->trigger();
    const QImage image = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    int brickPixels = 0, insulationPixels = 0, selectionPixels = 0;
    const QRgb brickColour = MaterialQColor(0x3050C0).rgb(), insulationColour = MaterialQColor(0x40E0F0).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            brickPixels += c == brickColour;
            insulationPixels += c == insulationColour;
            selectionPixels += c == qRgb(0, 0, 255);
        }
    EXPECT_GT(brickPixels, 100);
    EXPECT_GT(insulationPixels, 10);
    EXPECT_EQ(selectionPixels, 0);
    // 3200 units at the view's two units a pixel, with a tenth to spare.
    EXPECT_NEAR(image.width(), 3200 / 2 * 1.1, 2);

    const QString pdf = QString::fromStdString(::testing::TempDir() + "preproc_print_test.pdf");
    QFile::remove(pdf);
    w->hooks.configurePrinter = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    std::string caption, text;
    QTimer::singleShot(0, [&] {
        auto* dlg = w->findChild<QDialog*>(QStringLiteral("PrintDlg"));
        if (!dlg || !dlg->isVisible()) return;
        caption = dlg->windowTitle().toStdString();
        text = dlg->findChild<QLabel*>()->text().toStdString();
    });
    w->action("Printtocurrentprinter1")->trigger();
    EXPECT_EQ(w->lastPrint(), PreprocWindow::PrintResult::Printed);
    EXPECT_EQ(caption, "Printing");
    EXPECT_EQ(text, "Printing...");
    EXPECT_GT(QFile(pdf).size(), 0);

    // Abort while a large drawing prints.
    for (int k = 0; k < 5000; ++k) {
        DrawObject o = materials()[0];
        o.X = 400 + 10 * k;
        o.X2 = o.X + 10;
        o.Selected = false;
        materials().push_back(o);
    }
    QTimer::singleShot(0, [&] {
        auto* dlg = w->findChild<QDialog*>(QStringLiteral("PrintDlg"));
        if (dlg && dlg->isVisible()) QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("AbortBtn")), Qt::LeftButton);
    });
    w->action("Printtocurrentprinter1")->trigger();
    EXPECT_EQ(w->lastPrint(), PreprocWindow::PrintResult::Aborted);
    EXPECT_EQ(w->findChild<QDialog*>(QStringLiteral("PrintDlg")), nullptr);
}

// A picture to place and a file to print into, given a named pipe, a folder, a link to a
// device or a file the user may not read or write: nothing waits, nothing under the name is
// replaced or emptied, and the box says why in the core's words. A print aborted into a file
// leaves the older file whole.
TEST_F(PreprocWindowTest, PictureAndPrintFileThatIsNoRegularFileAreRefusedWithTheReason) {
    namespace fs = std::filesystem;
    nodra::testing::TempFolder dir;
    using nodra::testing::NotRegularName;
    std::vector<DrawObject>& pictures = S.drawing.layer(kLayerImages).Objects;
    for (const NotRegularName& n : nodra::testing::MakeNotRegularNames(dir.path(), ".bmp")) {
        SCOPED_TRACE(n.path);
        host.infos.clear();
        const std::size_t before = pictures.size();
        w->hooks.chooseFile = [&n](bool, std::string& name) {
            name = n.path;
            return true;
        };
        nodra::testing::PipeWatch watch(n.path, 3);
        {
            const nodra::testing::ScopedUnprivileged as(n.unreadable);
            // The picture tool asks for its file at the click in the drawing.
            w->action("Importpicture1")->trigger();
            QTest::mouseClick(view, Qt::LeftButton, {}, px(600, -500));
        }
        watch.finish();
        EXPECT_FALSE(watch.waitedOn());
        ASSERT_EQ(host.infos.size(), 1u);
        if (n.unreadable) {
            // As a picture that cannot be loaded: an empty picture object, and the reason.
            EXPECT_EQ(host.infos[0], "Could not load the picture: " + n.path + " cannot be opened: Permission denied.");
            EXPECT_EQ(pictures.size(), before + 1);
        } else {
            EXPECT_EQ(host.infos[0], n.path + " is not a regular file (" + n.kind + ").");
            EXPECT_EQ(pictures.size(), before);
        }
    }

    rectangle(brick, {0, -200}, {200, 0});
    std::string target;
    w->hooks.configurePrinter = [&target](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(target));
    };
    // A folder the user may not write into, for a file there.
    fs::create_directory(dir / "closed");
    fs::permissions(dir / "closed", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    for (NotRegularName n : nodra::testing::MakeNotRegularNames(dir.path(), ".pdf")) {
        if (n.unreadable) n.path = dir / "closed/drawing.pdf";
        SCOPED_TRACE(n.path);
        target = n.path;
        host.infos.clear();
        const fs::file_type type = fs::symlink_status(n.path).type();
        nodra::testing::PipeWatch watch(n.path, 3);
        {
            const nodra::testing::ScopedUnprivileged as(n.unreadable);
            w->action("Printtocurrentprinter1")->trigger();
        }
        watch.finish();
        EXPECT_FALSE(watch.waitedOn());
        EXPECT_EQ(watch.bytesWritten(), 0u);
        EXPECT_EQ(w->lastPrint(), PreprocWindow::PrintResult::NoPrinter);
        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_EQ(host.infos[0], "The drawing could not be printed: " +
                                     (n.unreadable ? "Cannot write \"" + n.path + "\": Permission denied."
                                                   : n.path + " is not a regular file (" + n.kind +
                                                         "); nothing was written to it."));
        EXPECT_EQ(fs::symlink_status(n.path).type(), type);
    }

    // Printed into a file: the pages replace the older file; aborted, the older file stays.
    target = dir / "drawing.pdf";
    { std::ofstream(target, std::ios::binary) << "older"; }
    w->action("Printtocurrentprinter1")->trigger();
    ASSERT_EQ(w->lastPrint(), PreprocWindow::PrintResult::Printed);
    const std::string printed = nodra::testing::ReadBytes(target);
    EXPECT_EQ(printed.rfind("%PDF", 0), 0u);
    for (int k = 0; k < 5000; ++k) {
        DrawObject o = materials()[0];
        o.X = 400 + 10 * k;
        o.X2 = o.X + 10;
        o.Selected = false;
        materials().push_back(o);
    }
    QTimer::singleShot(0, [&] {
        auto* dlg = w->findChild<QDialog*>(QStringLiteral("PrintDlg"));
        if (dlg && dlg->isVisible()) QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("AbortBtn")), Qt::LeftButton);
    });
    w->action("Printtocurrentprinter1")->trigger();
    ASSERT_EQ(w->lastPrint(), PreprocWindow::PrintResult::Aborted);
    EXPECT_EQ(nodra::testing::ReadBytes(target), printed);
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_NE(e.path().extension(), ".tmp") << "left behind: " << e.path();
}

// Deleting a temperature line with Del takes its end circles and label; the next line
// takes the freed number.
TEST_F(PreprocWindowTest, DeletedTemperatureLineLeavesNothingBehind) {
    tool(PreprocTool::TempLine);
    drag({0, 0}, {300, 0});
    drag({0, -200}, {300, -200});
    EXPECT_EQ(S.drawing.layer(kLayerTempLines).Objects.size(), 4u);
    EXPECT_EQ(S.drawing.layer(kLayerTempCircles).Objects.size(), 4u);
    tool(PreprocTool::Select);
    QTest::mouseClick(view, Qt::LeftButton, {}, px(150, -200));
    key(Qt::Key_Delete);
    ASSERT_EQ(S.drawing.layer(kLayerTempLines).Objects.size(), 2u);
    EXPECT_EQ(S.drawing.layer(kLayerTempLines).Objects[1].Text, "T1");
    EXPECT_EQ(S.drawing.layer(kLayerTempCircles).Objects.size(), 2u);
    tool(PreprocTool::TempLine);
    drag({0, -400}, {300, -400});
    EXPECT_EQ(S.drawing.layer(kLayerTempLines).Objects.back().Text, "T2");
}

}  // namespace
}  // namespace nodra
