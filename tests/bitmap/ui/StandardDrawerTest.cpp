// Each tool of the standard drawer, used with the mouse on a real editor: the pixels it puts
// on the picture, in exact colours only, and the undo step it leaves.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "bitmap/DrawTools.h"
#include "bitmap/ImageOps.h"
#include "bitmap/ui/EditorFill.h"
#include "core/LangMenuText.h"
#include "fixtures/FullDiskSaves.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/TempFolder.h"
#include "tests/bitmap/ui/BitmapUiSupport.h"

using namespace nodra;
using nodra::testing::BoxOf;
using nodra::testing::Colors;
using nodra::testing::CountColor;
using nodra::testing::EditorRig;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00A000;

QString Name(int i) { return QString::fromStdString(LangMenuText(i)); }

}  // namespace

TEST(StandardDrawer, ToolsDrawExactPixels) {
    struct Case {
        const char* what;
        int tool, mode, value;
        std::function<void(EditorRig&)> use;
        QRgb color;     // the colour the tool puts down
        QRect box;      // where it lies
        int count;      // how many pixels
        int undoName;   // message of the undo step
    };
    const std::vector<Case> cases = {
        {"pencil stroke", kToolPencil, 0, 1, [](EditorRig& r) { r.stroke({{5, 5}, {12, 5}, {20, 5}}); }, kRed,
         QRect(5, 5, 16, 1), 16, 366},
        {"pencil right button draws the background colour", kToolPencil, 0, 1,
         [](EditorRig& r) { r.stroke({{5, 7}, {9, 7}}, Qt::RightButton); }, kGreen, QRect(5, 7, 5, 1), 5, 366},
        // The stamp sits at (x + 1, y + 1): half 2, rest 2.
        {"brush square 4", kToolBrush, 0, 4, [](EditorRig& r) { r.click({10, 10}); }, kRed, QRect(9, 9, 4, 4), 16,
         368},
        {"brush stroke along a line", kToolBrush, 3, 4, [](EditorRig& r) { r.stroke({{10, 10}, {14, 10}}); }, kRed,
         QRect(9, 11, 7, 1), 7, 368},
        {"spray pattern 3", kToolSpray, 3, 0, [](EditorRig& r) { r.click({10, 10}); }, kRed, QRect(7, 7, 7, 7), 28,
         370},
        {"rectangle", kToolRectangle, 0, 1, [](EditorRig& r) { r.stroke({{5, 5}, {12, 9}, {20, 15}}); }, kRed,
         QRect(5, 5, 15, 10), 2 * 15 + 2 * 8, 372},
        {"ellipse", kToolEllipse, 1, 1, [](EditorRig& r) { r.stroke({{30, 5}, {50, 25}}); }, kRed,
         QRect(30, 5, 20, 20), -1, 374},
        {"rounded rectangle", kToolRoundRect, 1, 3, [](EditorRig& r) { r.stroke({{4, 4}, {40, 30}}); }, kRed,
         QRect(3, 3, 38, 28), -1, 373},
    };
    for (const Case& c : cases) {
        EditorRig r;
        r.editor->SetTool(c.tool);
        r.editor->SetMode(c.mode);
        r.editor->SetValue(c.value);
        r.editor->SetForeColor(kRed);
        r.editor->SetBackColor(kGreen);
        const int undo = r.editor->UndoCount();
        c.use(r);
        const QImage& img = r.editor->Picture();
        EXPECT_EQ(BoxOf(img, c.color), c.box) << c.what;
        if (c.count >= 0) { EXPECT_EQ(CountColor(img, c.color), c.count) << c.what; }
        // Nothing but the pen colour, the other drawing colour (the shapes' inside) and the
        // white paper: no blended colour.
        for (QRgb col : Colors(img)) EXPECT_TRUE(col == kWhite || col == kRed || col == kGreen) << c.what << std::hex << col;
        EXPECT_EQ(r.editor->UndoCount(), undo + 1) << c.what;
        EXPECT_EQ(r.editor->UndoName(r.editor->UndoPosition()), Name(c.undoName)) << c.what;
    }
}

TEST(StandardDrawer, ShapeInsideTakesTheOtherColour) {
    EditorRig r;
    r.editor->SetTool(kToolRectangle);
    r.editor->SetForeColor(kRed);
    r.editor->SetBackColor(kGreen);
    r.stroke({{5, 5}, {20, 15}});
    EXPECT_EQ(r.at(12, 10), kGreen);  // solid brush of the background colour
    r.stroke({{30, 5}, {45, 15}}, Qt::RightButton);
    EXPECT_EQ(r.at(30, 5), kGreen);  // right button: pen of the background colour …
    EXPECT_EQ(r.at(37, 10), kRed);   // … inside of the foreground colour
}

TEST(StandardDrawer, EraserIgnoresTheRightButton) {
    EditorRig r;
    r.editor->SetImage(CreateFilledImage(60, 40, kBlack));
    r.editor->SetTool(kToolEraser);
    r.editor->SetBackColor(kWhite);
    const int undo = r.editor->UndoCount();
    r.click({10, 10}, Qt::RightButton);
    EXPECT_EQ(CountColor(r.editor->Picture(), kWhite), 0);
    EXPECT_EQ(r.editor->UndoCount(), undo);
    r.click({10, 10});
    EXPECT_EQ(BoxOf(r.editor->Picture(), kWhite), QRect(9, 9, 4, 4));
    EXPECT_EQ(r.editor->UndoName(r.editor->UndoPosition()), Name(365));
}

TEST(StandardDrawer, LineToolPlacesPointsAndDoubleClickApplies) {
    for (int close : {0, 1}) {
        EditorRig r;
        r.editor->SetTool(kToolLine);
        r.editor->SetMode(close);
        r.editor->SetForeColor(kRed);
        r.click({5, 5});
        r.click({25, 5});
        EXPECT_EQ(CountColor(r.editor->Picture(), kRed), 0);  // nothing drawn while placing
        r.click({25, 25});
        QTest::mouseDClick(r.view(), Qt::LeftButton, Qt::NoModifier, {25, 25});
        QTest::mouseRelease(r.view(), Qt::LeftButton, Qt::NoModifier, {25, 25});
        EXPECT_EQ(r.at(15, 5), kRed);
        EXPECT_EQ(r.at(25, 15), kRed);
        EXPECT_EQ(r.at(15, 15), close ? kRed : kWhite) << "closing diagonal";
        EXPECT_EQ(r.editor->UndoName(r.editor->UndoPosition()), Name(417));
        EXPECT_EQ(Colors(r.editor->Picture()), (std::set<QRgb>{kWhite, kRed}));
    }
}

TEST(StandardDrawer, TwoPointLineIsNotClosedAndEscCancelsPlacing) {
    EditorRig r;
    r.editor->SetTool(kToolLine);
    r.editor->SetMode(1);
    r.editor->SetForeColor(kRed);
    r.click({5, 5});
    r.click({20, 5});
    QTest::mouseDClick(r.view(), Qt::LeftButton, Qt::NoModifier, {20, 5});
    QTest::mouseRelease(r.view(), Qt::LeftButton, Qt::NoModifier, {20, 5});
    EXPECT_EQ(CountColor(r.editor->Picture(), kRed), 16);
    const QImage before = r.editor->Picture();
    r.click({5, 30});
    r.click({30, 30});
    QTest::keyClick(r.editor.get(), Qt::Key_Escape);
    QTest::mouseDClick(r.view(), Qt::LeftButton, Qt::NoModifier, {30, 30});
    EXPECT_EQ(r.editor->Picture(), before);
}

TEST(StandardDrawer, FillSpreadsThePenColourWithinTheLines) {
    EditorRig r;
    QImage img = CreateFilledImage(60, 40, kWhite);
    for (int y = 0; y < 40; ++y) img.setPixel(30, y, kBlack);
    r.editor->SetImage(img);
    r.editor->SetTool(kToolFill);
    r.editor->SetForeColor(kRed);
    r.click({10, 10});
    EXPECT_EQ(CountColor(r.editor->Picture(), kRed), 30 * 40);
    EXPECT_EQ(r.at(31, 0), kWhite);
    EXPECT_EQ(r.editor->UndoName(r.editor->UndoPosition()), Name(430));  // the picture was replaced
}

TEST(StandardDrawer, FillHookReceivesThePoint) {
    EditorRig r;
    QPoint got(-1, -1);
    r.drawer.hooks.fill = [&](ImageEditor&, QPoint p) { got = p; };
    r.editor->SetTool(kToolFill);
    r.editor->SetScale(200);
    r.click({21, 9});
    EXPECT_EQ(got, QPoint(10, 4));
}

TEST(StandardDrawer, DropperAndZoom) {
    EditorRig r;
    QImage img = CreateFilledImage(60, 40, kWhite);
    img.setPixel(7, 8, kRed);
    img.setPixel(9, 8, kGreen);
    r.editor->SetImage(img);
    r.editor->SetTool(kToolDropper);
    QRgb picked = 0;
    r.drawer.hooks.colorPicked = [&](ImageEditor&, bool, QRgb c) { picked = c; };
    r.click({7, 8});
    EXPECT_EQ(r.editor->ForeColor(), kRed);
    r.click({9, 8}, Qt::RightButton);
    EXPECT_EQ(r.editor->BackColor(), kGreen);
    EXPECT_EQ(picked, kGreen);
    r.editor->SetTool(kToolZoom);
    r.click({5, 5});
    EXPECT_EQ(r.editor->Scale(), 110);
    r.click({5, 5}, Qt::RightButton);
    r.click({5, 5}, Qt::RightButton);
    EXPECT_EQ(r.editor->Scale(), 90);
}

TEST(StandardDrawer, SelectionLiftsDragsAndDrops) {
    EditorRig r;
    QImage img = CreateFilledImage(60, 40, kWhite);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) img.setPixel(x, y, kRed);
    r.editor->SetImage(img);
    r.editor->SetBackColor(kGreen);
    r.editor->SetTool(kToolSelection);
    // A band of zero width selects nothing.
    r.stroke({{2, 2}, {2, 10}});
    EXPECT_EQ(r.editor->DrawerData(&r.drawer), 0);
    // Lift (2,2)–(6,6): its place takes the background colour at once.
    r.stroke({{2, 2}, {4, 4}, {6, 6}});
    EXPECT_EQ(r.editor->DrawerData(&r.drawer), 1);
    EXPECT_EQ(BoxOf(r.editor->Picture(), kGreen), QRect(2, 2, 4, 4));
    EXPECT_EQ(CountColor(r.editor->Picture(), kRed), 0);
    // Drag it by (20, 10), then drop it with a press outside.
    const int undo = r.editor->UndoCount();
    r.stroke({{3, 3}, {13, 8}, {23, 13}});
    EXPECT_EQ(r.editor->DrawerData(&r.drawer), 1);
    EXPECT_EQ(CountColor(r.editor->Picture(), kRed), 0);  // still floating
    r.click({50, 35});
    EXPECT_EQ(BoxOf(r.editor->Picture(), kRed), QRect(22, 12, 4, 4));
    EXPECT_EQ(BoxOf(r.editor->Picture(), kGreen), QRect(2, 2, 4, 4));
    EXPECT_EQ(r.editor->UndoCount(), undo + 1);
    EXPECT_EQ(r.editor->UndoName(r.editor->UndoPosition()), Name(363));
}

TEST(StandardDrawer, CutCopyPasteAndCrop) {
    EditorRig r;
    QImage img = CreateFilledImage(60, 40, kWhite);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) img.setPixel(x, y, qRgb(x, y, 9));
    r.editor->SetImage(img);
    r.editor->SetTool(kToolSelection);
    r.editor->CopyClipToClipboard();  // nothing floats: not processed, clipboard untouched
    QGuiApplication::clipboard()->setImage(CreateFilledImage(1, 1, kBlack));
    r.editor->CopyClipToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(1, 1));
    r.stroke({{10, 10}, {20, 15}});
    r.editor->CutClipToClipboard();
    const QImage cut = QGuiApplication::clipboard()->image();
    ASSERT_EQ(cut.size(), QSize(10, 5));
    EXPECT_EQ(cut.pixel(0, 0), qRgb(10, 10, 9));
    EXPECT_EQ(BoxOf(r.editor->Picture(), kWhite), QRect(10, 10, 10, 5));  // background left behind
    EXPECT_EQ(r.editor->DrawerData(&r.drawer), 0);
    // Paste floats it at the top-left corner of the view; a press outside drops it there.
    r.editor->PasteClipFromClipboard();
    EXPECT_EQ(r.editor->DrawerData(&r.drawer), 1);
    r.click({50, 35});
    EXPECT_EQ(r.at(0, 0), qRgb(10, 10, 9));
    EXPECT_EQ(r.at(9, 4), qRgb(19, 14, 9));
    // Crop by a selection keeps only its rectangle.
    r.stroke({{30, 20}, {40, 26}});
    r.editor->CropBySelection();
    EXPECT_EQ(r.editor->Picture().size(), QSize(10, 6));
    EXPECT_EQ(r.at(0, 0), qRgb(30, 20, 9));
    EXPECT_EQ(r.editor->UndoName(r.editor->UndoPosition()), Name(363));
}

TEST(StandardDrawer, TextIsDrawnInTheForegroundColourOnly) {
    EditorRig r(120, 40);
    r.editor->SetTool(kToolText);
    r.editor->SetForeColor(kRed);
    QFont f = r.editor->font();
    f.setPointSize(14);
    r.editor->setFont(f);
    r.click({10, 10});
    auto* memo = r.editor->viewport()->findChild<QPlainTextEdit*>(QStringLiteral("TextEditor"));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isVisible());
    QTest::keyClicks(memo, "HH");
    EXPECT_EQ(CountColor(r.editor->Picture(), kRed), 0);  // typed, not yet drawn
    r.click({100, 30});                                   // a press on the picture finishes it
    EXPECT_FALSE(memo->isVisible());
    EXPECT_GT(CountColor(r.editor->Picture(), kRed), 10);
    EXPECT_EQ(Colors(r.editor->Picture()), (std::set<QRgb>{kWhite, kRed}));
    EXPECT_EQ(r.editor->UndoName(r.editor->UndoPosition()), Name(416));
    // Esc in the memo cancels a text.
    const QImage before = r.editor->Picture();
    r.click({10, 25});
    QTest::keyClicks(memo, "HH");
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_FALSE(memo->isVisible());
    r.editor->SetTool(kToolPencil);
    EXPECT_EQ(r.editor->Picture(), before);
}

TEST(StandardDrawer, CancelledFillKeepsWhatWasFilled) {
    EditorRig r(300, 300);
    bool cancel = true;  // the Cancel button pressed before the first look at the events
    const FillResult res = FillEditorPicture(*r.editor, {150, 150}, kRed, 0, &cancel);
    EXPECT_TRUE(res.cancelled);
    EXPECT_GT(res.filled, 0);
    EXPECT_LT(res.filled, 300 * 300);
    EXPECT_EQ(CountColor(r.editor->Picture(), kRed), res.filled);  // handed to the editor
    EXPECT_EQ(r.editor->UndoName(r.editor->UndoPosition()), Name(430));
}

// The selection saved to a file (a BMP) onto a disk that takes only part of it, for
// selections whose files are below and above Qt's 16 KiB write buffer: the older file stays
// byte for byte. The file written where there is room holds the selected pixels.
TEST(StandardDrawer, SelectionSavedOntoAFullDiskKeepsTheOlderFile) {
    struct Case {
        const char* what;
        QPoint from, to;
    };
    const Case cases[] = {{"60 x 40, 7 KiB", {10, 10}, {70, 50}}, {"180 x 90, 47 KiB", {5, 5}, {185, 95}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorRig r(200, 100);
        QImage img = CreateFilledImage(200, 100, kWhite);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) img.setPixel(x, y, qRgb(x, 2 * y, (x * y) % 256));
        r.editor->SetImage(img);
        r.editor->SetTool(kToolSelection);
        r.stroke({c.from, c.to});
        nodra::testing::TempFolder dir;
        const std::string path = dir / "selection.bmp";
        // The drawer takes the request whatever the disk does; what it wrote says the rest.
        const auto save = [&] {
            r.editor->SaveClipToFile(QString::fromStdString(path));
            return QImage(QString::fromStdString(path)).size() == QSize(c.to.x() - c.from.x(), c.to.y() - c.from.y());
        };
        nodra::testing::ExpectSavesOntoAFullDiskKeepTheOlderFile(path, save);
        ASSERT_TRUE(save());
        EXPECT_EQ(QImage(QString::fromStdString(path)).pixel(0, 0), qRgb(c.from.x(), 2 * c.from.y(), (c.from.x() * c.from.y()) % 256));
    }
}
