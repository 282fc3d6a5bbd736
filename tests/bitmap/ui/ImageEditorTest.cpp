// The image editor control with the mouse and keys: zoom and fitting, undo of strokes over
// the limit, double clicks, Esc and both buttons, an empty picture, the size dialog and the
// memory budget; and a picture of the control for docs/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <string>

#include "bitmap/DrawTools.h"
#include "bitmap/ImageOps.h"
#include "bitmap/ui/ColorToolbar.h"
#include "bitmap/ui/ImageSizeForm.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "fixtures/FullDiskSaves.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/Screenshot.h"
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

// Runs `fill` on the next modal dialog as soon as it shows.
template <typename Fill>
void OnNextModal(Fill fill) {
    QTimer::singleShot(0, [fill] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            OnNextModal(fill);
            return;
        }
        fill(w);
    });
}

// A picture of pseudo-random colours: it packs badly, so PNG and JPEG files of it are
// about as large as its pixels.
QImage Noise(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    quint32 x = 12345;
    for (int y = 0; y < h; ++y)
        for (int k = 0; k < w; ++k) {
            x = x * 1664525u + 1013904223u;
            img.setPixel(k, y, 0xFF000000u | (x >> 8));
        }
    return img;
}

}  // namespace

TEST(ImageEditor, UndoOfStrokesOverTheLimit) {
    EditorRig r;
    EXPECT_FALSE(r.editor->CanUndo());  // the new picture's "Image change" is the first step
    EXPECT_EQ(r.editor->UndoName(r.editor->UndoPosition()), QString::fromStdString(LangMenuText(430)));
    r.editor->SetTool(kToolPencil);
    for (int i = 0; i < 12; ++i) r.stroke({{2 + 3 * i, 2}, {2 + 3 * i, 30}});
    EXPECT_EQ(r.editor->UndoCount(), 10);
    int undone = 0;
    while (r.editor->CanUndo()) {
        r.editor->Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 10);
    // Ten strokes taken back; the first two stay, being older than the oldest snapshot.
    EXPECT_EQ(CountColor(r.editor->Picture(), kBlack), 2 * 29);
    r.editor->Redo();
    EXPECT_EQ(CountColor(r.editor->Picture(), kBlack), 3 * 29);
    // A new stroke after Undo drops what Redo would have restored.
    r.stroke({{50, 2}, {50, 30}});
    EXPECT_FALSE(r.editor->CanRedo());
}

TEST(ImageEditor, ZoomScrollAndPositions) {
    EditorRig r(300, 200);  // the client area is 400 × 300
    r.editor->SetScale(300);
    EXPECT_EQ(r.editor->horizontalScrollBar()->maximum(), 900 - r.editor->viewport()->width());
    r.editor->horizontalScrollBar()->setValue(60);
    r.editor->verticalScrollBar()->setValue(30);
    r.editor->SetTool(kToolPencil);
    r.click({9, 9});  // (9 + 60)·100/300 = 23, (9 + 30)·100/300 = 13
    EXPECT_EQ(BoxOf(r.editor->Picture(), kBlack), QRect(23, 13, 1, 1));
    EXPECT_EQ(r.editor->RelativePosition({23, 13}), QPoint(9, 9));
    r.editor->SetScale(0);
    EXPECT_EQ(r.editor->Scale(), 1);
    r.editor->SetScale(50000);
    EXPECT_EQ(r.editor->Scale(), 32000);
}

TEST(ImageEditor, FitToClient) {
    EditorRig r(1000, 500);
    r.editor->resize(400, 400);
    QCoreApplication::processEvents();
    r.editor->FitToClient();
    EXPECT_EQ(r.editor->Scale(), 40);
    // A client area of no size leaves the scale alone.
    r.editor->SetScale(250);
    r.editor->resize(0, 0);
    r.editor->FitToClient();
    EXPECT_EQ(r.editor->Scale(), 250);
}

TEST(ImageEditor, SecondClickOfADoubleClickDrawsNothing) {
    EditorRig r;
    r.editor->SetTool(kToolPencil);
    r.click({5, 5});  // a dot
    const QImage afterFirst = r.editor->Picture();
    const int undo = r.editor->UndoCount();
    // The second press of a double click as the platform sends it: soon after and close by.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 20), r.view()->mapToGlobal(QPointF(30, 20)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent first(QEvent::MouseButtonPress, QPointF(30, 20), r.view()->mapToGlobal(QPointF(30, 20)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(30, 20), r.view()->mapToGlobal(QPointF(30, 20)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    first.setTimestamp(1000000);
    QApplication::sendEvent(r.view(), &first);
    release.setTimestamp(1000050);
    QApplication::sendEvent(r.view(), &release);
    const QImage afterOne = r.editor->Picture();
    press.setTimestamp(1000100);
    QApplication::sendEvent(r.view(), &press);
    QTest::mouseDClick(r.view(), Qt::LeftButton, Qt::NoModifier, {30, 20});
    QMouseEvent release2(QEvent::MouseButtonRelease, QPointF(30, 20), r.view()->mapToGlobal(QPointF(30, 20)),
                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release2.setTimestamp(1000150);
    QApplication::sendEvent(r.view(), &release2);
    EXPECT_EQ(r.editor->Picture(), afterOne);
    EXPECT_EQ(r.editor->UndoCount(), undo + 1);  // only the first click's rectangle
    EXPECT_NE(afterOne, afterFirst);
}

TEST(ImageEditor, EscAndSecondButtonCancelAShape) {
    EditorRig r;
    r.editor->SetTool(kToolEllipse);
    const QImage before = r.editor->Picture();
    const int undo = r.editor->UndoCount();
    QTest::mousePress(r.view(), Qt::LeftButton, Qt::NoModifier, {5, 5});
    QTest::mouseMove(r.view(), {30, 30});
    QTest::keyClick(r.editor.get(), Qt::Key_Escape);
    QTest::mouseRelease(r.view(), Qt::LeftButton, Qt::NoModifier, {30, 30});
    EXPECT_EQ(r.editor->Picture(), before);
    // Pressing the right button while drawing with the left one.
    QTest::mousePress(r.view(), Qt::LeftButton, Qt::NoModifier, {5, 5});
    QTest::mouseMove(r.view(), {30, 30});
    QTest::mousePress(r.view(), Qt::RightButton, Qt::NoModifier, {30, 30});
    QTest::mouseRelease(r.view(), Qt::LeftButton, Qt::NoModifier, {30, 30});
    QTest::mouseRelease(r.view(), Qt::RightButton, Qt::NoModifier, {30, 30});
    EXPECT_EQ(r.editor->Picture(), before);
    EXPECT_EQ(r.editor->UndoCount(), undo);
    // Enter is handed to the drawers, not taken as Apply: a placed line stays unapplied.
    r.editor->SetTool(kToolLine);
    r.click({5, 5});
    r.click({25, 5});
    QTest::keyClick(r.editor.get(), Qt::Key_Return);
    EXPECT_EQ(r.editor->Picture(), before);
}

TEST(ImageEditor, EmptyPictureOffersNoEvent) {
    ImageEditor editor;
    CustomDrawer drawer;
    int starts = 0, paints = 0;
    drawer.OnStartDraw = [&](CustomDrawer&, ImageEditor&, bool&) { ++starts; };
    drawer.OnAfterPaintEditor = [&](CustomDrawer&, ImageEditor&, QImage&, bool&) { ++paints; };
    editor.AddDrawer(&drawer);
    editor.show();
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, {5, 5});
    editor.viewport()->repaint();
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(paints, 0);
    editor.CreateImage(10, 10);
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, {5, 5});
    EXPECT_EQ(starts, 1);
}

TEST(ImageEditor, DrawersAreAskedInOrderUntilOneProcesses) {
    EditorRig r;
    CustomDrawer first, second;
    std::vector<int> calls;
    first.OnStartDraw = [&](CustomDrawer&, ImageEditor&, bool& processed) {
        calls.push_back(1);
        processed = true;
    };
    second.OnStartDraw = [&](CustomDrawer&, ImageEditor&, bool&) { calls.push_back(2); };
    // The standard drawer comes first in the rig and processes every stroke of its tools;
    // a disabled item is skipped.
    r.editor->SetItemEnabled(0, false);
    r.editor->AddDrawer(&second);
    r.editor->AddDrawer(&first);
    r.click({5, 5});
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
    r.editor->SetItemEnabled(0, true);
    r.editor->SetTool(kToolPencil);
    calls.clear();
    r.click({5, 5});
    EXPECT_TRUE(calls.empty());
}

TEST(ImageEditor, ResizeDialogCentresAndBudgetRefuses) {
    EditorRig r(100, 100);
    QImage img(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) img.setPixel(x, y, qRgb(x, y, 0));
    r.editor->SetImage(img);
    OnNextModal([](QWidget* w) {
        auto* form = qobject_cast<ImageSizeForm*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->findChild<QToolButton*>(QStringLiteral("btnAlign5"))->isChecked());
        QSpinBox* width = form->widthBox();
        width->selectAll();
        QTest::keyClicks(width, "50");  // proportions on: the height follows
        EXPECT_EQ(form->heightBox()->value(), 50);
        QTest::keyClick(form, Qt::Key_Return);
    });
    ASSERT_TRUE(r.editor->ResizeDialog());
    ASSERT_EQ(r.editor->Picture().size(), QSize(50, 50));
    EXPECT_EQ(r.at(0, 0), qRgb(25, 25, 0));  // the old picture landed at (−25, −25)

    ScriptedHost host;
    ScopedHost scoped(host);
    EXPECT_FALSE(r.editor->Resize(9999, 9999, 0, 0));
    EXPECT_FALSE(r.editor->Resample(9999, 9999, true));
    EXPECT_EQ(r.editor->Picture().size(), QSize(50, 50));
    ASSERT_EQ(host.infos.size(), 2u);
    EXPECT_NE(host.infos[0].find("9999x9999"), std::string::npos);
}

TEST(ImageEditor, ResampleDialogWithSmoothing) {
    EditorRig r(40, 20);
    OnNextModal([](QWidget* w) {
        auto* form = qobject_cast<ImageSizeForm*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->findChild<QToolButton*>(QStringLiteral("btnAlign5"))->isVisible());
        EXPECT_TRUE(form->smoothingBox()->isChecked());
        form->heightBox()->selectAll();
        QTest::keyClicks(form->heightBox(), "10");
        EXPECT_EQ(form->widthBox()->value(), 20);
        QTest::keyClick(form, Qt::Key_Return);
    });
    ASSERT_TRUE(r.editor->ResampleDialog());
    EXPECT_EQ(r.editor->Picture().size(), QSize(20, 10));
}

TEST(ImageEditor, LoadAndSaveKeepTheColours) {
    EditorRig r(30, 20);
    r.editor->SetTool(kToolRectangle);
    r.editor->SetForeColor(qRgb(12, 34, 56));
    r.stroke({{2, 2}, {20, 15}});
    const QString file = QDir::temp().filePath(QStringLiteral("nodra-bitmap-test.bmp"));
    ASSERT_TRUE(r.editor->SaveImageToFile(file));
    EXPECT_FALSE(r.editor->Modified());
    const QImage saved = r.editor->Picture();
    EditorRig other(5, 5);
    ASSERT_TRUE(other.editor->LoadImageFromFile(file));
    EXPECT_EQ(other.editor->Picture(), saved);
    EXPECT_FALSE(other.editor->CanUndo());  // one "Image change" step, nothing to take back
    EXPECT_EQ(other.editor->Tool(), 0);
    QString error;
    EXPECT_FALSE(other.editor->LoadImageFromFile(file + "-missing", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(other.editor->Picture(), saved);
    QFile::remove(file);
}

TEST(ImageEditor, Screenshot) {
    // The control with a drawing of a wall section and the colour toolbar beside it.
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* editor = new ImageEditor(&host);
    StandardDrawer drawer;
    editor->AddDrawer(&drawer);
    auto* colors = new ColorToolbar(&host);
    colors->SetDirection(ColorDirection::UpToDown);
    colors->SetCellSize(12);
    for (QRgb c : {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(200, 60, 40), qRgb(240, 200, 90), qRgb(160, 160, 160),
                   qRgb(90, 140, 220)})
        colors->AddColor(c);
    colors->SetEditor(editor);
    QObject::connect(editor, &ImageEditor::colorsChanged, colors, &ColorToolbar::UpdateColors);
    layout->addWidget(colors, 0, Qt::AlignTop);
    layout->addWidget(editor, 1);
    host.resize(560, 380);
    editor->CreateImage(250, 170);
    host.show();
    QCoreApplication::processEvents();
    QWidget* v = editor->viewport();
    auto shape = [&](int tool, int mode, QRgb fore, QRgb back, QPoint a, QPoint b) {
        editor->SetTool(tool);
        editor->SetMode(mode);
        editor->SetForeColor(fore);
        editor->SetBackColor(back);
        QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(v, b);
        QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, b);
    };
    shape(kToolRectangle, 0, qRgb(200, 60, 40), qRgb(200, 60, 40), {20, 20}, {80, 150});      // brick
    shape(kToolRectangle, 0, qRgb(240, 200, 90), qRgb(240, 200, 90), {80, 20}, {130, 150});   // insulation
    shape(kToolRectangle, 6, qRgb(0, 0, 0), qRgb(160, 160, 160), {130, 20}, {160, 150});  // hatched
    shape(kToolEllipse, 0, qRgb(90, 140, 220), qRgb(90, 140, 220), {180, 40}, {230, 90});
    editor->SetTool(kToolPencil);
    editor->SetValue(3);
    editor->SetForeColor(qRgb(0, 0, 0));
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, {20, 160});
    QTest::mouseMove(v, {230, 160});
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, {230, 160});
    editor->SetScale(150);
    // A rubber band being dragged, as the user sees it.
    editor->SetTool(kToolRectangle);
    editor->SetValue(1);
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, {280, 80});
    QTest::mouseMove(v, {340, 200});
    EXPECT_TRUE(nodra::testing::SaveScreenshot(&host, "bitmap-image-editor.png"));
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, {340, 200});
    // Nothing but the colours drawn with: no blend at any edge.
    for (QRgb c : Colors(editor->Picture()))
        EXPECT_TRUE(c == qRgb(255, 255, 255) || c == qRgb(200, 60, 40) || c == qRgb(240, 200, 90) ||
                    c == qRgb(160, 160, 160) || c == qRgb(90, 140, 220) || c == qRgb(0, 0, 0))
            << std::hex << c;
}

// Save and Save as JPEG onto a disk that takes only part of the file, for pictures whose
// files are below, just above and well above Qt's 16 KiB write buffer: the save fails, the
// picture stays modified, and the older file stays byte for byte.
TEST(ImageEditor, SaveOntoAFullDiskKeepsTheOlderFile) {
    struct Case {
        const char* what;
        int w, h;
        const char* format;
    };
    const Case cases[] = {
        {"BMP 60 x 40, 7 KiB", 60, 40, "BMP"},
        {"BMP 60 x 91, just over 16 KiB", 60, 91, "BMP"},
        {"BMP 200 x 100, 59 KiB", 200, 100, "BMP"},
        {"PNG 200 x 100", 200, 100, "PNG"},
        {"JPEG 200 x 100", 200, 100, "JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorRig r(c.w, c.h);
        r.editor->SetImage(Noise(c.w, c.h));
        r.editor->SetTool(kToolRectangle);
        nodra::testing::TempFolder dir;
        const QString path = QString::fromStdString(dir / "picture");
        nodra::testing::ExpectSavesOntoAFullDiskKeepTheOlderFile(path.toStdString(), [&] {
            r.stroke({{1, 1}, {3, 3}});
            const bool saved = std::string(c.format) == "JPEG" ? r.editor->SaveImageToJpeg(path, 90)
                                                               : r.editor->SaveImageToFile(path, c.format);
            EXPECT_EQ(r.editor->Modified(), !saved);
            return saved;
        });
    }
}
