// The colour toolbar with the mouse: presses set the editor's colours, double clicks change a
// cell through the chooser, the toolbar keeps its fitted size.
#include <gtest/gtest.h>

#include <QTest>

#include "bitmap/ui/ColorToolbar.h"
#include "fixtures/QtTestApplication.h"
#include "tests/bitmap/ui/BitmapUiSupport.h"

using namespace nodra;
using nodra::testing::EditorRig;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;

// The bitmap editor window's toolbar: right to left, cells of 8, black and white.
struct ToolbarRig {
    EditorRig rig;
    ColorToolbar bar;
    int chooserCalls = 0;
    QRgb chooserStart = 0;
    ToolbarRig() {
        bar.SetDirection(ColorDirection::RightToLeft);
        bar.SetCellSize(8);
        bar.AddColor(kBlack);
        bar.AddColor(kWhite);
        bar.SetEditor(rig.editor.get());
        bar.chooseColor = [this](QRgb initial, QRgb& chosen, QWidget*) {
            ++chooserCalls;
            chooserStart = initial;
            chosen = kBlue;
            return true;
        };
        bar.show();
    }
};

}  // namespace

TEST(ColorToolbar, PressesSetTheEditorsColours) {
    ToolbarRig t;
    EXPECT_EQ(t.bar.size(), QSize(37, 19));
    ImageEditor& e = *t.rig.editor;
    e.SetForeColor(kRed);
    e.SetBackColor(kRed);
    QRgb announced = 0;
    QObject::connect(&t.bar, &ColorToolbar::foreColorChanged, [&](QRgb c) { announced = c; });
    QTest::mouseClick(&t.bar, Qt::LeftButton, Qt::NoModifier, {4, 4});  // upper cell: black
    EXPECT_EQ(e.ForeColor(), kBlack);
    EXPECT_EQ(announced, kBlack);
    QTest::mouseClick(&t.bar, Qt::RightButton, Qt::NoModifier, {4, 14});  // lower cell: white
    EXPECT_EQ(e.BackColor(), kWhite);
    e.SetForeColor(kRed);
    e.SetBackColor(kRed);
    for (QPoint p : {QPoint(4, 9), QPoint(0, 4), QPoint(25, 10)})  // line, frame, swatches
        QTest::mouseClick(&t.bar, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(e.ForeColor(), kRed);
    // The swatches show the editor's colours.
    const QImage shot = t.bar.grab().toImage();
    EXPECT_EQ(shot.pixel(30, 15), kRed);
}

TEST(ColorToolbar, DoubleClickChangesACell) {
    ToolbarRig t;
    QTest::mouseDClick(&t.bar, Qt::LeftButton, Qt::NoModifier, {4, 4});
    EXPECT_EQ(t.chooserCalls, 1);
    EXPECT_EQ(t.chooserStart, kBlack);
    EXPECT_EQ(t.bar.Colors()[0], kBlue);
    EXPECT_EQ(t.rig.editor->ForeColor(), kBlue);
    // A cell past the last colour opens no chooser.
    t.bar.AddColor(kRed);
    EXPECT_EQ(t.bar.size(), QSize(46, 19));
    QTest::mouseDClick(&t.bar, Qt::LeftButton, Qt::NoModifier, {4, 14});
    EXPECT_EQ(t.chooserCalls, 1);
    // Within S − 1 pixels of the palette in the swatch area: the nearest pair's cell.
    QTest::mouseDClick(&t.bar, Qt::LeftButton, Qt::NoModifier, {26, 14});
    EXPECT_EQ(t.chooserCalls, 2);
    EXPECT_EQ(t.chooserStart, kWhite);
}

TEST(ColorToolbar, KeepsItsSizeAndLivesWithoutAnEditor) {
    ColorToolbar bar;
    bar.SetCellSize(2);
    EXPECT_EQ(bar.CellSize(), 4);
    bar.SetCellSize(40);
    EXPECT_EQ(bar.CellSize(), 32);
    bar.SetCellSize(8);
    bar.SetDirection(ColorDirection::RightToLeft);
    bar.resize(100, 100);
    EXPECT_EQ(bar.size(), QSize(28, 19));
    {
        EditorRig rig;
        bar.SetEditor(rig.editor.get());
    }
    EXPECT_EQ(bar.Editor(), nullptr);  // the editor went away
    bar.AddColor(kRed);
    bar.show();
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, {4, 4});
    const QImage shot = bar.grab().toImage();
    EXPECT_EQ(shot.pixel(30 - 3, 15), kWhite);  // back square white without an editor
}
