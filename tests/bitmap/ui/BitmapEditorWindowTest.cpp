// The bitmap editor window as a person uses it: open a picture, scan its colours to
// materials, map every pixel, draw and fill with a material, save the picture and its list,
// clean up with the tools window, and the messages of refused files.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QTreeWidget>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <set>

#include "bitmap/BitmapColor.h"
#include "bitmap/BitmapMaterials.h"
#include "bitmap/BmlFile.h"
#include "bitmap/DrawTools.h"
#include "bitmap/DrawingScript.h"
#include "bitmap/ImageOps.h"
#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/BitmapMaterialListWindow.h"
#include "bitmap/ui/ColorToolbar.h"
#include "bitmap/ui/ImageEditor.h"
#include "bitmap/ui/ImageSizeForm.h"
#include "bitmap/ui/RemapWindow.h"
#include "bitmap/ui/ScriptWindow.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/Screenshot.h"
#include "fixtures/TempFolder.h"
#include "preproc/MaterialList.h"
#include "tests/bitmap/ui/BitmapUiSupport.h"

using namespace nodra;
using nodra::testing::CountColor;

namespace {

constexpr int32_t kRed = 255, kBlue = 16711680, kGreen = 65280;

struct WindowRig {
    ScriptedHost host;
    ScopedHost scoped{host};
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    Materials M;
    nodra::testing::TempFolder dir;
    std::unique_ptr<BitmapEditorWindow> w;
    QString nextOpen, nextSave;

    WindowRig() {
        for (auto [name, color] : std::vector<std::pair<std::string, int32_t>>{
                 {"Brick", kRed}, {"Glass", kBlue}, {"Wood", kGreen}, {"MOD: A", kGreen}}) {
            TRec r;
            r.MatName = name;
            r.MyColor = color;
            M.DataList.Add(r);
        }
        M.CurrentMaterialIndex = M.DataList.IndexOf("Glass");
        w = std::make_unique<BitmapEditorWindow>(*P, M);
        w->chooseOpenName = [this] { return nextOpen; };
        w->chooseSaveName = [this](const QString&) { return nextSave; };
        w->show();
        QCoreApplication::processEvents();
    }
    ~WindowRig() { w.reset(); }
    ImageEditor& editor() const { return *w->cntImageEditor(); }
    void trigger(const char* name) const { w->action(name)->trigger(); }
    // A picture of three vertical bands: red x 0..9, blue 10..19, green 20..29; white below.
    QString threeBands() const {
        QImage img = CreateFilledImage(30, 12, 0xFFFFFFFF);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 30; ++x) img.setPixel(x, y, RgbFromColorValue(x < 10 ? kRed : x < 20 ? kBlue : kGreen));
        const QString path = QString::fromStdString(dir / "bands.bmp");
        img.save(path, "BMP");
        return path;
    }
};

}  // namespace

TEST(BitmapEditorWindow, OpenScanAndMapEveryPixel) {
    WindowRig r;
    r.nextOpen = r.threeBands();
    r.trigger("Open1");
    ASSERT_EQ(r.editor().Picture().size(), QSize(30, 12));
    EXPECT_TRUE(r.w->windowTitle().contains("bands.bmp"));
    EXPECT_TRUE(r.w->windowTitle().contains("(30x12)"));
    QTest::mouseClick(r.w->BitMapScanForm()->findChild<QPushButton*>("btnScan"), Qt::LeftButton);
    QTreeWidget* view = r.w->BitMapScanForm()->ListView1();
    ASSERT_EQ(view->topLevelItemCount(), 3);  // "MOD: A" shares green but is reserved
    EXPECT_EQ(view->topLevelItem(0)->text(3), "Brick");
    EXPECT_EQ(view->topLevelItem(0)->text(1), "255 0 0");
    EXPECT_EQ(view->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(r.w->BitMapScanForm()->Memo1()->toPlainText().contains(QString::fromStdString(LangMenuText(411)) + ": 3"));
    // The hand-off without a pre-processor maps the pixels: each band to its material.
    QTest::mouseClick(r.w->BitMapScanForm()->findChild<QPushButton*>("btnUpdate"), Qt::LeftButton);
    const BitmapMaterialGrid& g = TheBitmapMaterialGrid();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 30; ++x) {
            const int want = y >= 10 ? -1 : r.M.DataList.IndexOf(x < 10 ? "Brick" : x < 20 ? "Glass" : "Wood");
            ASSERT_EQ(g.at(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(g.BitmapMaxX, 29);
    EXPECT_EQ(g.BitmapMaxY, 9);
    // Unchecking Glass leaves its band unmapped.
    view->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    ASSERT_TRUE(r.w->ScanPic());
    EXPECT_EQ(g.at(15, 5), -1);
    EXPECT_TRUE(r.host.infos.empty());
}

TEST(BitmapEditorWindow, DrawWithTheMaterialAndSaveTheList) {
    WindowRig r;
    // The rectangle tool takes the pen's material (Glass) for both colours.
    QTest::mouseClick(r.w->toolButton(kToolRectangle), Qt::LeftButton);
    EXPECT_EQ(r.editor().Tool(), kToolRectangle);
    EXPECT_EQ(r.editor().Value(), 1);
    EXPECT_EQ(r.editor().ForeColor(), RgbFromColorValue(kBlue));
    r.editor().SetScale(100);
    QWidget* view = r.editor().viewport();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, {10, 10});
    QTest::mouseMove(view, {40, 30});
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, {40, 30});
    const QPoint origin = r.editor().AbsolutePosition({10, 10});
    EXPECT_EQ(r.editor().Picture().pixel(origin + QPoint(5, 5)), RgbFromColorValue(kBlue));
    ASSERT_EQ(r.w->materialList().rows.size(), 1u);
    EXPECT_EQ(r.w->materialList().rows[0].name, "Glass");
    EXPECT_FALSE(r.P->DataSaved);
    // The undo item names the step.
    EXPECT_EQ(r.w->action("Undo1")->text(), QString::fromStdString(LangMenuText(355) + " " + LangMenuText(372)));
    // In a new language the item is joined again from the new entry; the step keeps the name
    // it was recorded under.
    const std::string undoEnglish = LangMenuText(355), stepEnglish = LangMenuText(372);
    SetLangMenuText(355, "Rückgängig");
    r.w->applyCaptions();
    EXPECT_EQ(r.w->action("Undo1")->text(), QStringLiteral("Rückgängig ") + QString::fromStdString(stepEnglish));
    SetLangMenuText(355, undoEnglish);
    r.w->applyCaptions();
    EXPECT_EQ(r.w->action("Undo1")->text(), QString::fromStdString(undoEnglish + " " + stepEnglish));
    // Fill with Brick: the fill colour is the material's whatever the pen shows.
    r.M.CurrentMaterialIndex = r.M.DataList.IndexOf("Brick");
    QTest::mouseClick(r.w->toolButton(kToolFill), Qt::LeftButton);
    r.editor().SetForeColor(RgbFromColorValue(kGreen));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, {200, 200});
    EXPECT_EQ(r.editor().Picture().pixel(r.editor().AbsolutePosition({200, 200})), RgbFromColorValue(kRed));
    EXPECT_EQ(r.w->materialList().rows.size(), 2u);
    // Save writes the picture and the list beside it.
    r.nextSave = QString::fromStdString(r.dir / "Wall.bmp");
    r.trigger("SaveAs1");
    ASSERT_TRUE(std::filesystem::exists(r.dir / "Wall.bml"));
    EXPECT_EQ(r.w->FFileName, r.nextSave);  // the name as the user gave it
    EXPECT_FALSE(r.editor().Modified());
    const BmlReadResult back = ReadBmlFile(r.dir / "Wall.bml", r.M.DataList);
    ASSERT_EQ(back.rows.size(), 2u);
    // A new picture empties the list; opening the saved one reads the list back.
    r.w->MyNew();
    EXPECT_TRUE(r.w->materialList().rows.empty());
    EXPECT_EQ(r.editor().Picture().size(), QSize(500, 500));
    r.nextOpen = r.nextSave;
    r.trigger("Open1");
    EXPECT_EQ(r.w->materialList().rows.size(), 2u);
    EXPECT_EQ(r.w->BmlFileName, QString::fromStdString(r.dir / "Wall.bml"));
}

// A shape dragged 30 × 90 pixels on the editor, as the status bar reads it, covers 30 × 90
// pixels: the rectangle all of them, the ellipse the pixels of the script's ellipse with the
// same corners, the rounded rectangle all but its corners, which are rounded by 10 × 10
// ellipses (so only the 5 × 5 corner squares lose pixels).
TEST(BitmapEditorWindow, DraggedShapesCoverWhatTheStatusBarReads) {
    for (int tool : {kToolRectangle, kToolRoundRect, kToolEllipse}) {
        SCOPED_TRACE(tool);
        WindowRig r;
        QTest::mouseClick(r.w->toolButton(tool), Qt::LeftButton);
        ASSERT_EQ(r.editor().Tool(), tool);
        r.editor().SetScale(100);
        QWidget* view = r.editor().viewport();
        const QPoint from(20, 20), to(50, 110);
        ASSERT_TRUE(view->rect().contains(to));
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view, {35, 60});
        QTest::mouseMove(view, to);
        EXPECT_TRUE(r.w->statusText().contains("dx:30p")) << r.w->statusText().toStdString();
        EXPECT_TRUE(r.w->statusText().contains("dy:90p")) << r.w->statusText().toStdString();
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);

        const QImage& pic = r.editor().Picture();
        const QRgb pen = RgbFromColorValue(kBlue);
        const QPoint o = r.editor().AbsolutePosition(from);
        EXPECT_EQ(nodra::testing::BoxOf(pic, pen), QRect(o, QSize(30, 90)));
        // Pixels outside the four 5 × 5 corner squares, and those left white inside them.
        int body = 0, cornerWhite = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 30; ++x) {
                const bool corner = (x < 5 || x >= 25) && (y < 5 || y >= 85);
                const bool painted = pic.pixel(o + QPoint(x, y)) == pen;
                if (!corner) body += painted;
                if (corner) cornerWhite += !painted;
            }
        // The rectangle and the ellipse cover the pixels of the script figure with the same
        // corners, which covers x1 … x2 − 1 and y1 … y2 − 1.
        QImage scripted = CreateFilledImage(pic.width(), pic.height(), kWhiteRgb);
        ScriptEnvironment env;
        env.list = &r.M.DataList;
        const std::string corners = std::to_string(o.x()) + " " + std::to_string(o.y()) + " " +
                                    std::to_string(o.x() + 30) + " " + std::to_string(o.y() + 90) + " Glass";
        switch (tool) {
            case kToolRectangle:
                EXPECT_EQ(CountColor(pic, pen), 30 * 90);
                RunDrawingScript("R " + corners, scripted, env);
                EXPECT_EQ(pic.convertToFormat(QImage::Format_RGB32), scripted.convertToFormat(QImage::Format_RGB32));
                break;
            case kToolRoundRect:
                EXPECT_EQ(body, 30 * 90 - 4 * 25);
                // An exact quarter disc of radius 5 would leave 25 − 25π/4 ≈ 5.4 pixels of each
                // corner square white; the painter's curve leaves a few more, never most of it.
                EXPECT_GE(cornerWhite, 4 * 3);
                EXPECT_LE(cornerWhite, 4 * 10);
                for (QPoint corner : {QPoint(0, 0), QPoint(29, 0), QPoint(0, 89), QPoint(29, 89)})
                    EXPECT_EQ(pic.pixel(o + corner), kWhiteRgb) << corner.x() << "," << corner.y();
                break;
            case kToolEllipse:
                RunDrawingScript("E " + corners, scripted, env);
                EXPECT_EQ(pic.convertToFormat(QImage::Format_RGB32), scripted.convertToFormat(QImage::Format_RGB32));
                break;
        }
    }
}

TEST(BitmapEditorWindow, StatusTextNamesTheMaterialUnderTheMouse) {
    WindowRig r;
    r.nextOpen = r.threeBands();
    r.trigger("Open1");
    r.w->GetMaterials();
    r.editor().SetTool(kToolZoom);
    QWidget* view = r.editor().viewport();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, {2, 2});
    r.editor().SetScale(100);
    QTest::mouseMove(view, {5, 3});
    EXPECT_TRUE(r.w->statusText().contains("[Brick]")) << r.w->statusText().toStdString();
    EXPECT_TRUE(r.w->statusText().startsWith("X:5  Y:3")) << r.w->statusText().toStdString();
    QTest::mouseMove(view, {100, 100});
    EXPECT_TRUE(r.w->statusText().isEmpty());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, {100, 100});
}

// A right press on a cell of the colour bar sets the background colour, and only that: no
// menu of the tool bars comes up with it (whose next click would hide a tool bar).
TEST(BitmapEditorWindow, RightPressOnTheColourBarOnlySetsTheBackgroundColour) {
    WindowRig r;
    auto* bar = r.w->findChild<ColorToolbar*>(QStringLiteral("cntColors"));
    ASSERT_NE(bar, nullptr);
    r.editor().SetBackColor(RgbFromColorValue(kRed));
    QString menuShown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = popup->metaObject()->className();
            popup->close();
        }
    });
    closer.start(20);
    // The right press on the lower cell (white), and the context-menu request the window
    // system makes of it.
    const QPoint cell(4, 14);
    QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, cell);
    QContextMenuEvent request(QContextMenuEvent::Mouse, cell, bar->mapToGlobal(cell));
    QApplication::sendEvent(bar, &request);
    QTest::qWait(100);
    EXPECT_EQ(r.editor().BackColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(menuShown.isEmpty()) << menuShown.toStdString();
}

TEST(BitmapEditorWindow, ToolsWindowCleansAndUndoRestores) {
    WindowRig r;
    QImage img = CreateFilledImage(20, 20, 0xFFFFFFFF);
    img.setPixel(5, 5, qRgb(0, 0, 0));  // a stray pixel
    r.editor().SetImage(img);
    r.trigger("BtnTools");
    ASSERT_TRUE(r.w->RemapForm()->isVisible());
    EXPECT_EQ(r.editor().Tool(), kToolDropper);
    QTest::mouseClick(r.w->RemapForm()->findChild<QPushButton*>("btnClean"), Qt::LeftButton);
    EXPECT_EQ(CountColor(r.editor().Picture(), qRgb(0, 0, 0)), 0);
    EXPECT_EQ(r.editor().UndoName(r.editor().UndoPosition()), "cmpStandardDrawer");
    r.trigger("Undo1");
    EXPECT_EQ(CountColor(r.editor().Picture(), qRgb(0, 0, 0)), 1);
    // Remap white to red at tolerance 0.
    r.w->RemapForm()->RemapFromColor = kColorWhite;
    r.w->RemapForm()->RemapToColor = kRed;
    r.w->RemapForm()->UpdateColors();
    r.w->setTolerance(0);
    QTest::mouseClick(r.w->RemapForm()->remapButton(), Qt::LeftButton);
    EXPECT_EQ(CountColor(r.editor().Picture(), RgbFromColorValue(kRed)), 399);
}

// The file and edit commands have buttons too: each button is its menu item itself on a tool
// bar, in sight at the window's first size, so clicking it does what the item does; the
// selection's four are enabled only with the selection tool, as their items are.
TEST(BitmapEditorWindow, ToolBarButtonsAreTheMenuItems) {
    WindowRig r;
    auto button = [&](const char* bar, const char* item) -> QAbstractButton* {
        auto* b = r.w->findChild<QToolBar*>(QString::fromLatin1(bar));
        if (!b) return nullptr;
        auto* w = qobject_cast<QAbstractButton*>(b->widgetForAction(r.w->action(item)));
        if (w) {
            EXPECT_TRUE(w->isVisible() && b->rect().contains(w->geometry())) << item;
        }
        return w;
    };
    for (const char* item : {"New1", "Open1", "Save1", "Undo1", "Redo1"}) ASSERT_NE(button("tbrFile", item), nullptr) << item;
    for (const char* item : {"Delete1", "Cut1", "Copy1", "Crop1", "PasteFromFile1"})
        ASSERT_NE(button("tbrSelection", item), nullptr) << item;

    r.nextOpen = r.threeBands();
    QTest::mouseClick(button("tbrFile", "Open1"), Qt::LeftButton);
    ASSERT_EQ(r.editor().Picture().size(), QSize(30, 12));
    const QImage opened = r.editor().Picture().copy();

    // Not the selection tool: the selection's buttons wait; Paste from file does not. (The
    // eraser leaves white the colour a deleted selection is filled with.)
    QTest::mouseClick(r.w->toolButton(kToolEraser), Qt::LeftButton);
    for (const char* item : {"Delete1", "Cut1", "Copy1", "Crop1"}) EXPECT_FALSE(button("tbrSelection", item)->isEnabled()) << item;
    EXPECT_TRUE(button("tbrSelection", "PasteFromFile1")->isEnabled());
    QTest::mouseClick(r.w->toolButton(kToolSelection), Qt::LeftButton);
    for (const char* item : {"Delete1", "Cut1", "Copy1", "Crop1"}) EXPECT_TRUE(button("tbrSelection", item)->isEnabled()) << item;

    // A selection of the blue band's x 10..19, y 0..9: Copy, Delete, Undo, Redo, Crop.
    auto select = [&] {
        r.editor().SetScale(100);
        QWidget* view = r.editor().viewport();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, r.editor().RelativePosition({10, 0}));
        QTest::mouseMove(view, r.editor().RelativePosition({20, 10}));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, r.editor().RelativePosition({20, 10}));
    };
    select();
    QTest::mouseClick(button("tbrSelection", "Copy1"), Qt::LeftButton);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(10, 10));
    EXPECT_EQ(CountColor(copied, RgbFromColorValue(kBlue)), 100);
    QTest::mouseClick(button("tbrSelection", "Delete1"), Qt::LeftButton);
    EXPECT_EQ(CountColor(r.editor().Picture(), RgbFromColorValue(kBlue)), 0);
    QTest::mouseClick(button("tbrFile", "Undo1"), Qt::LeftButton);
    EXPECT_EQ(r.editor().Picture(), opened.convertToFormat(r.editor().Picture().format()));
    QTest::mouseClick(button("tbrFile", "Redo1"), Qt::LeftButton);
    EXPECT_EQ(CountColor(r.editor().Picture(), RgbFromColorValue(kBlue)), 0);
    QTest::mouseClick(button("tbrFile", "Undo1"), Qt::LeftButton);
    QTest::mouseClick(r.w->toolButton(kToolSelection), Qt::LeftButton);
    select();
    QTest::mouseClick(button("tbrSelection", "Crop1"), Qt::LeftButton);
    ASSERT_EQ(r.editor().Picture().size(), QSize(10, 10));
    EXPECT_EQ(CountColor(r.editor().Picture(), RgbFromColorValue(kBlue)), 100);

    // Save writes the cropped picture under the name the dialog gives.
    r.nextSave = QString::fromStdString(r.dir / "cropped.bmp");
    QTest::mouseClick(button("tbrFile", "Save1"), Qt::LeftButton);
    EXPECT_EQ(QImage(r.nextSave).size(), QSize(10, 10));
}

TEST(BitmapEditorWindow, RefusedFiles) {
    WindowRig r;
    r.nextOpen = QString::fromStdString(r.dir / "missing.bmp");
    r.trigger("Open1");
    ASSERT_EQ(r.host.infos.size(), 1u);
    EXPECT_EQ(r.host.infos[0], LangMenuText(406) + ": missing.bmp");
    const std::string text = r.dir / "notes.txt";
    { std::FILE* f = std::fopen(text.c_str(), "w"); std::fputs("x", f); std::fclose(f); }
    r.nextOpen = QString::fromStdString(text);
    r.trigger("Open1");
    ASSERT_EQ(r.host.infos.size(), 2u);
    EXPECT_EQ(r.host.infos[1], LangMenuText(407) + ".");
    EXPECT_EQ(r.editor().Picture().size(), QSize(500, 500));
    // Paste from file with a file that holds no picture, under a picture's name or not: the
    // box says so, and the picture stays as it was, with no floating selection.
    const std::string fake = r.dir / "fake.bmp";
    { std::FILE* f = std::fopen(fake.c_str(), "w"); std::fputs("not a picture", f); std::fclose(f); }
    for (const std::string& path : {text, fake}) {
        SCOPED_TRACE(path);
        const size_t before = r.host.infos.size();
        r.nextOpen = QString::fromStdString(path);
        r.trigger("PasteFromFile1");
        ASSERT_EQ(r.host.infos.size(), before + 1);
        const std::string name = std::filesystem::path(path).filename().string();
        EXPECT_EQ(r.host.infos.back().rfind(name + " could not be read as a picture: ", 0), 0u) << r.host.infos.back();
        EXPECT_EQ(r.editor().Picture().size(), QSize(500, 500));
        EXPECT_FALSE(r.editor().Modified());
    }
    // A data file's picture named by another computer's path is found in the data folder.
    const QString bands = r.threeBands();
    EXPECT_EQ(ResolvePicturePath("C:\\Users\\x\\bands.bmp", r.dir.str()), bands.toStdString());
    EXPECT_EQ(ResolvePicturePath("C:\\Users\\x\\none.bmp", r.dir.str()), "");
    // Update with an empty list.
    r.w->BtnUpdateClick();
    EXPECT_EQ(r.host.infos.back(), LangMenuText(394));
    EXPECT_TRUE(r.w->BitMapScanForm()->isVisible());
}

TEST(BitmapEditorWindow, Screenshot) {
    WindowRig r;
    r.w->resize(1180, 600);
    r.trigger("BtnWhite");
    r.editor().CreateImage(300, 200);
    QWidget* view = r.editor().viewport();
    auto shape = [&](const char* material, int tool, QPoint a, QPoint b) {
        r.M.CurrentMaterialIndex = r.M.DataList.IndexOf(material);
        QTest::mouseClick(r.w->toolButton(tool), Qt::LeftButton);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(view, b);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, b);
    };
    shape("Brick", kToolRectangle, {20, 20}, {120, 180});
    shape("Wood", kToolRectangle, {120, 20}, {160, 180});
    shape("Glass", kToolEllipse, {190, 50}, {270, 130});
    for (QToolButton* b : r.w->findChildren<QToolButton*>())
        if (b->text() == "3") QTest::mouseClick(b, Qt::LeftButton);  // pen width 3
    shape("Brick", kToolRoundRect, {180, 140}, {290, 190});
    QTest::mouseMove(view, {60, 100});
    EXPECT_EQ(r.w->materialList().rows.size(), 3u);
    EXPECT_EQ(r.editor().Picture().pixel(230, 90), RgbFromColorValue(kBlue));
    EXPECT_TRUE(nodra::testing::SaveScreenshot(r.w.get(), "bitmap-editor.png"));
}

TEST(BitmapEditorWindow, SaveProposesTheDataFileNameAsWritten) {
    WindowRig r;
    QString proposed;
    r.w->chooseSaveName = [&](const QString& p) {
        proposed = p;
        return QString();  // Cancel
    };
    r.P->CurrentFileName = r.dir / "Corner Wall.DAT";
    r.trigger("SaveAs1");
    EXPECT_EQ(proposed, QString::fromStdString(r.dir / "Corner Wall.bmp"));
    r.P->CurrentFileName = "UNTITLED.DAT";
    r.trigger("SaveAs1");
    EXPECT_TRUE(proposed.isEmpty());
}


// A picture pasted over an opened one is not that file any more: the caption drops the name,
// and Save asks, starting from the name, instead of writing the paste over the file.
TEST(BitmapEditorWindow, SaveAfterAPasteAsksBeforeWritingOverTheOpenedPicture) {
    WindowRig r;
    r.nextOpen = r.threeBands();
    r.trigger("Open1");
    const std::filesystem::path opened = r.nextOpen.toStdString();
    QFile file(r.nextOpen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();

    // Copy an 18 × 10 selection and paste it, answering No to saving the changed picture.
    QTest::mouseClick(r.w->toolButton(kToolSelection), Qt::LeftButton);
    r.editor().SetScale(100);
    QWidget* view = r.editor().viewport();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, r.editor().RelativePosition({2, 1}));
    QTest::mouseMove(view, r.editor().RelativePosition({20, 11}));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, r.editor().RelativePosition({20, 11}));
    r.trigger("Copy1");
    ASSERT_EQ(QGuiApplication::clipboard()->image().size(), QSize(18, 10));
    r.host.answers = {Answer::No};
    r.trigger("Paste1");
    ASSERT_EQ(r.host.questions, std::vector<std::string>{LangMenuText(402)});
    ASSERT_EQ(r.editor().Picture().size(), QSize(18, 10));
    EXPECT_EQ(r.w->windowTitle(), QString::fromStdString(LangMenuText(354)) + QStringLiteral(" (18x10)"));

    std::vector<QString> proposals;
    QString answer;
    r.w->chooseSaveName = [&](const QString& p) {
        proposals.push_back(p);
        return answer;
    };
    r.trigger("Save1");  // the dialog cancelled
    EXPECT_EQ(proposals, std::vector<QString>{r.nextOpen});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
    file.close();
    // Confirmed in the dialog, the paste is written under that name.
    answer = r.nextOpen;
    r.trigger("Save1");
    EXPECT_EQ(proposals.size(), 2u);
    EXPECT_EQ(QImage(r.nextOpen).size(), QSize(18, 10));
    EXPECT_TRUE(r.w->windowTitle().contains(QString::fromStdString(opened.filename().string())));
}

// Save keeps a picture in the format its name says: an opened PNG is written back as a PNG
// with the drawing in it; a JPEG is not written over (its .bmp is asked for); a name without
// a format a picture is saved in is answered and its .bmp proposed.
TEST(BitmapEditorWindow, SaveWritesTheFormatTheNameSays) {
    WindowRig r;
    auto bytesOf = [](const std::filesystem::path& p) {
        QFile f(QString::fromStdString(p.string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto formatOf = [](const std::filesystem::path& p) { return QImageReader(QString::fromStdString(p.string())).format(); };
    QImage bands(QString(r.threeBands()));
    ASSERT_TRUE(bands.save(QString::fromStdString(r.dir / "wall.png"), "PNG"));
    ASSERT_TRUE(bands.save(QString::fromStdString(r.dir / "photo.jpg"), "JPEG"));
    std::vector<QString> proposals;
    std::vector<QString> answers;
    r.w->chooseSaveName = [&](const QString& p) {
        proposals.push_back(p);
        if (answers.empty()) return QString();
        const QString a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    auto drawOn = [&] {
        QTest::mouseClick(r.w->toolButton(kToolRectangle), Qt::LeftButton);
        QWidget* view = r.editor().viewport();
        r.editor().SetScale(100);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, {1, 1});
        QTest::mouseMove(view, {4, 4});
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, {4, 4});
        ASSERT_TRUE(r.editor().Modified());
    };

    r.nextOpen = QString::fromStdString(r.dir / "wall.png");
    r.trigger("Open1");
    drawOn();
    answers = {QString::fromStdString(r.dir / "wall.png")};
    r.trigger("Save1");
    // The save dialog starts from the picture's own name.
    EXPECT_EQ(proposals, std::vector<QString>{QString::fromStdString(r.dir / "wall.png")});
    proposals.clear();
    EXPECT_EQ(formatOf(r.dir / "wall.png"), QByteArray("png"));
    EXPECT_EQ(QImage(QString::fromStdString(r.dir / "wall.png")).convertToFormat(QImage::Format_RGB32),
              r.editor().Picture().convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(r.editor().Modified());

    const QByteArray jpeg = bytesOf(r.dir / "photo.jpg");
    r.nextOpen = QString::fromStdString(r.dir / "photo.jpg");
    r.trigger("Open1");
    drawOn();
    answers = {QString::fromStdString(r.dir / "photo"), QString::fromStdString(r.dir / "photo.bmp")};
    r.trigger("Save1");
    ASSERT_EQ(proposals.size(), 2u);
    EXPECT_EQ(proposals[0], QString::fromStdString(r.dir / "photo.bmp"));
    EXPECT_EQ(proposals[1], QString::fromStdString(r.dir / "photo.bmp"));
    EXPECT_EQ(r.host.infos, std::vector<std::string>{"Please save as bmp- or png-file."});
    EXPECT_EQ(bytesOf(r.dir / "photo.jpg"), jpeg);
    EXPECT_FALSE(std::filesystem::exists(r.dir / "photo"));
    EXPECT_EQ(formatOf(r.dir / "photo.bmp"), QByteArray("bmp"));
    EXPECT_EQ(r.w->FFileName, QString::fromStdString(r.dir / "photo.bmp"));
}
TEST(BitmapEditorWindow, PenWithoutAValidMaterialDrawsAndAddsNoRow) {
    WindowRig r;
    r.M.CurrentMaterialIndex = 99;  // past the list
    r.editor().SetForeColor(RgbFromColorValue(kRed));
    QTest::mouseClick(r.w->toolButton(kToolPencil), Qt::LeftButton);
    EXPECT_FALSE(r.w->statusText().isEmpty());
    QWidget* view = r.editor().viewport();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, {10, 10});
    QTest::mouseMove(view, {30, 10});
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, {30, 10});
    EXPECT_GT(CountColor(r.editor().Picture(), RgbFromColorValue(kRed)), 0);
    EXPECT_TRUE(r.w->materialList().rows.empty());
    r.M.CurrentMaterialIndex = -1;
    r.w->MySetThisColor();
    r.w->MyAddMaterial();
    EXPECT_TRUE(r.w->materialList().rows.empty());
}

TEST(BitmapEditorWindow, ScaleMarkingDrawnMeasuredAndErased) {
    WindowRig r;
    QImage img = CreateFilledImage(200, 60, RgbFromColorValue(kRed));
    r.editor().SetImage(img);
    r.w->SetToScaleColor();
    EXPECT_EQ(r.editor().Tool(), kToolLine);
    EXPECT_EQ(r.editor().ForeColor(), RgbFromColorValue(kMyScaleColor));
    // A marking of 100 pixels placed with the line tool and applied with a double click.
    QWidget* view = r.editor().viewport();
    const QPoint a = r.editor().RelativePosition({10, 20}), b = r.editor().RelativePosition({109, 20});
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, b);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, b);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, b);
    std::vector<std::string> memo;
    ASSERT_TRUE(r.w->SetCadScale(ScaleLengthType::Width, 0.5, memo));
    EXPECT_DOUBLE_EQ(r.w->L_ScalePixPerm, 200.0);
    EXPECT_EQ(memo[0], "W=109-9=100");
    // Erasing the marking gives the red area back whole.
    r.w->CleanScaleMarking();
    EXPECT_EQ(CountColor(r.editor().Picture(), RgbFromColorValue(kRed)), 200 * 60);
    EXPECT_FALSE(r.w->SetCadScale(ScaleLengthType::Width, 0.5, memo));
    EXPECT_EQ(memo[0], "Scale color not found.");
    EXPECT_DOUBLE_EQ(r.w->L_ScalePixPerm, 200.0);
}

TEST(BitmapEditorWindow, ShowMaterialListRowForCurrentPixel) {
    WindowRig r;
    r.nextOpen = r.threeBands();
    r.trigger("Open1");
    r.w->GetMaterials();
    std::vector<int> selected;
    r.w->selectPickListRow = [&](int index) { selected.push_back(index); };
    r.editor().SetTool(kToolZoom);
    QWidget* view = r.editor().viewport();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, {100, 100});
    r.editor().SetScale(100);
    QTest::mouseMove(view, {15, 3});
    EXPECT_TRUE(selected.empty());  // the setting is off
    r.trigger("ShowRow1");
    QTest::mouseMove(view, {25, 3});
    EXPECT_EQ(selected, std::vector<int>{r.M.DataList.IndexOf("Wood")});
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, {25, 3});
}

TEST(BitmapEditorWindow, MaterialListDeleteRowAndClear) {
    WindowRig r;
    r.nextOpen = r.threeBands();
    r.trigger("Open1");
    r.w->GetMaterials();
    BitmapMaterialListWindow* list = r.w->BitMapScanForm();
    auto button = [&](const char* name) { QTest::mouseClick(list->findChild<QPushButton*>(name), Qt::LeftButton); };
    button("btnDeleteRow");  // nothing selected
    ASSERT_FALSE(r.host.infos.empty());
    EXPECT_EQ(r.host.infos.back(), LangMenuText(843));
    // Each change of the mapping is a change of the problem, whose data file takes the list.
    r.P->DataSaved = true;
    list->ListView1()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(r.w->materialList().rows[0].use);
    EXPECT_FALSE(r.P->DataSaved);
    r.P->DataSaved = true;
    list->ListView1()->topLevelItem(1)->setSelected(true);
    button("btnDeleteRow");
    ASSERT_EQ(r.w->materialList().rows.size(), 2u);
    EXPECT_EQ(r.w->materialList().rows[1].name, "Wood");
    EXPECT_EQ(list->ListView1()->topLevelItem(1)->text(0), "1");  // renumbered
    EXPECT_FALSE(r.P->DataSaved);
    r.P->DataSaved = true;
    r.host.answers.push_back(Answer::Cancel);
    button("btnClear");
    EXPECT_EQ(r.w->materialList().rows.size(), 2u);
    EXPECT_TRUE(r.P->DataSaved);
    r.host.answers.push_back(Answer::Yes);
    button("btnClear");
    EXPECT_TRUE(r.w->materialList().rows.empty());
    EXPECT_FALSE(r.P->DataSaved);
    ASSERT_EQ(r.host.questions.size(), 2u);
    EXPECT_EQ(r.host.questions[0], LangMenuText(827));
    const size_t asked = r.host.questions.size();
    button("btnClear");  // an empty list asks nothing
    EXPECT_EQ(r.host.questions.size(), asked);
}

// The material list and the Tools window are tool windows of the editor: the window manager
// keeps a window that is transient for the editor over it, also after the editor came
// forward with a dialog or a box of its own (an ordinary window, whatever its parent, is not
// announced as transient and falls behind the editor then). Update with an empty list says
// so and shows the list window.
TEST(BitmapEditorWindow, ListAndToolsWindowsStayWithTheEditor) {
    WindowRig r;
    const std::pair<const char*, QWidget*> cases[] = {{"BtnBitmapList", r.w->BitMapScanForm()},
                                                      {"BtnTools", r.w->RemapForm()}};
    for (const auto& [button, window] : cases) {
        SCOPED_TRACE(button);
        r.trigger(button);
        ASSERT_TRUE(window->isVisible());
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), r.w->windowHandle());
        EXPECT_EQ(window->windowType(), Qt::Tool);
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    r.w->BitMapScanForm()->close();
    ASSERT_FALSE(r.w->BitMapScanForm()->isVisible());
    r.trigger("BtnUpdate");
    EXPECT_EQ(r.host.infos, std::vector<std::string>{LangMenuText(394)});
    EXPECT_TRUE(r.w->BitMapScanForm()->isVisible());
}

// Image > Resize and Resample: the caption and the size label give the new size, with the
// picture's file name, or without a name for a picture that has no file.
TEST(BitmapEditorWindow, CaptionAndSizeLabelFollowResizeAndResample) {
    struct Case {
        const char* action;
        bool fromFile;
        int width, height;
        const char* caption;
    };
    const Case cases[] = {
        {"Resize1", false, 60, 40, "Bitmap editor (60x40)"},
        {"Resample1", false, 250, 100, "Bitmap editor (250x100)"},
        {"Resize1", true, 40, 20, "Bitmap editor [bands.bmp] (40x20)"},
        {"Resample1", true, 15, 6, "Bitmap editor [bands.bmp] (15x6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        WindowRig r;
        if (c.fromFile) {
            r.nextOpen = r.threeBands();
            r.trigger("Open1");
            ASSERT_EQ(r.w->windowTitle().toStdString(), "Bitmap editor [bands.bmp] (30x12)");
        } else {
            ASSERT_EQ(r.w->windowTitle().toStdString(), "Bitmap editor (500x500)");
        }
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<ImageSizeForm*>(QApplication::activeModalWidget());
            if (!form) return;
            form->proportionsBox()->setChecked(false);
            form->widthBox()->setValue(c.width);
            form->heightBox()->setValue(c.height);
            form->accept();
            answered = true;
        });
        r.trigger(c.action);
        ASSERT_TRUE(answered);
        ASSERT_EQ(r.editor().Picture().size(), QSize(c.width, c.height));
        EXPECT_EQ(r.w->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(r.w->findChild<QLabel*>(QStringLiteral("LabelWH"))->text().toStdString(),
                  std::to_string(c.width) + "x" + std::to_string(c.height));
    }
}

// Save of a 60 x 40 picture (7 KiB as a BMP) onto a disk that takes 4 KiB: the window says
// the picture could not be saved, the picture stays modified, and the file it was opened from
// stays byte for byte.
TEST(BitmapEditorWindow, SaveOntoAFullDiskSaysSoAndKeepsTheOlderFile) {
    WindowRig r;
    QImage img = CreateFilledImage(60, 40, 0xFFFFFFFF);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) img.setPixel(x, y, qRgb(4 * x, 6 * y, 100));
    const std::string path = r.dir / "wall.bmp";
    ASSERT_TRUE(img.save(QString::fromStdString(path), "BMP"));
    const std::string older = nodra::testing::ReadBytes(path);
    ASSERT_GT(older.size(), 4096u);
    r.nextOpen = QString::fromStdString(path);
    r.trigger("Open1");
    QTest::mouseClick(r.w->toolButton(kToolRectangle), Qt::LeftButton);
    r.editor().SetScale(100);
    QWidget* view = r.editor().viewport();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, {1, 1});
    QTest::mouseMove(view, {4, 4});
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, {4, 4});
    ASSERT_TRUE(r.editor().Modified());
    r.host.infos.clear();
    {
        const nodra::testing::FileSizeLimit full(4096);
        r.nextSave = QString::fromStdString(path);
        r.trigger("Save1");
    }
    EXPECT_EQ(r.host.infos, std::vector<std::string>{"The picture could not be saved as " + path + ": File too large"});
    EXPECT_TRUE(r.editor().Modified());
    EXPECT_EQ(nodra::testing::ReadBytes(path), older);
}

namespace {

// A mouse event sent straight to the editor, a second after the one before (no double click).
void SendMouse(WindowRig& r, QEvent::Type type, QPoint picture) {
    static ulong time = 100000;
    time += 1000;
    QWidget* view = r.editor().viewport();
    const QPointF at = r.editor().RelativePosition(picture);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(view, &e);
}

// Selects the pixels from `from` to `to` (picture points) with the selection tool, grabs them
// at `grab` and drags them to `dropAt`: they float there.
void LiftAndMove(WindowRig& r, QPoint from, QPoint to, QPoint grab, QPoint dropAt) {
    QTest::mouseClick(r.w->toolButton(kToolSelection), Qt::LeftButton);
    r.editor().SetScale(100);
    SendMouse(r, QEvent::MouseButtonPress, from);
    SendMouse(r, QEvent::MouseMove, to);
    SendMouse(r, QEvent::MouseButtonRelease, to);
    SendMouse(r, QEvent::MouseButtonPress, grab);
    SendMouse(r, QEvent::MouseMove, dropAt);
    SendMouse(r, QEvent::MouseButtonRelease, dropAt);
}

// Lifts the top left 5 × 5 pixels (red on the three bands) with the selection tool and drags
// them to (12, 2): they float there, their place already white.
void LiftTopLeftSquare(WindowRig& r) {
    LiftAndMove(r, {0, 0}, {5, 5}, {2, 2}, {14, 4});
    ASSERT_EQ(r.editor().Picture().pixel(0, 0), 0xFFFFFFFFu);
}

// Clicks the text tool in at (5, 5) and types "WWWW" in black: the text is being typed.
void TypeText(WindowRig& r) {
    r.editor().SetForeColor(0xFF000000u);
    r.editor().SetTool(kToolText);
    QTest::mouseClick(r.editor().viewport(), Qt::LeftButton, Qt::NoModifier, r.editor().RelativePosition({5, 5}));
    QWidget* memo = r.editor().findChild<QWidget*>(QStringLiteral("TextEditor"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(memo->isVisible());
    QTest::keyClicks(memo, QStringLiteral("WWWW"));
}

}  // namespace

// Floating pixels belong to the picture they were lifted from. Whatever takes the picture's
// place (another file, a paste, a new picture, a CAD export), none of them is stamped on it;
// a resized picture gets them where they were shown.
TEST(BitmapEditorWindow, FloatingPixelsStayWithTheirPicture) {
    struct Case {
        const char* what;
        std::function<void(WindowRig&)> replace;
    };
    const QImage blank = CreateFilledImage(40, 20, 0xFFFFFFFF);
    const Case cases[] = {
        {"Open",
         [&](WindowRig& r) {
             r.nextOpen = QString::fromStdString(r.dir / "blank.bmp");
             ASSERT_TRUE(blank.save(r.nextOpen, "BMP"));
             r.host.answers = {Answer::No};
             r.trigger("Open1");
         }},
        {"Paste from clipboard",
         [&](WindowRig& r) {
             QGuiApplication::clipboard()->setImage(blank);
             r.host.answers = {Answer::No};
             r.trigger("Paste1");
         }},
        {"new problem", [](WindowRig& r) { r.w->MyNew(); }},
        {"CAD export", [&](WindowRig& r) { r.editor().SetImage(blank); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRig r;
        r.nextOpen = r.threeBands();
        r.trigger("Open1");
        LiftTopLeftSquare(r);
        c.replace(r);
        ASSERT_NE(r.editor().Picture().size(), QSize(30, 12));
        EXPECT_EQ(nodra::testing::Colors(r.editor().Picture()), std::set<QRgb>{0xFFFFFFFFu});
    }

    // Resize on a centred canvas 20 pixels larger: the pixels land where they were shown, 10
    // pixels in from the new edges, and their old place stays white.
    WindowRig r;
    r.nextOpen = r.threeBands();
    r.trigger("Open1");
    LiftTopLeftSquare(r);
    ASSERT_TRUE(r.editor().Resize(50, 32, 1, 1));
    EXPECT_EQ(r.editor().Picture().pixel(22, 12), RgbFromColorValue(kRed));
    EXPECT_EQ(r.editor().Picture().pixel(26, 16), RgbFromColorValue(kRed));
    EXPECT_EQ(r.editor().Picture().pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(r.editor().Picture().pixel(12, 2), 0xFFFFFFFFu);
    EXPECT_EQ(CountColor(r.editor().Picture(), RgbFromColorValue(kRed)), 100);
    // Undo takes back the resize, then the move as one step.
    r.editor().Undo();
    EXPECT_EQ(r.editor().Picture().size(), QSize(30, 12));
    EXPECT_EQ(r.editor().Picture().pixel(12, 2), RgbFromColorValue(kRed));
}

// The save question sees the floating pixels where they are shown, and Yes saves them there;
// Save As writes them too. A text being typed is not written on the next picture.
TEST(BitmapEditorWindow, SaveAndItsQuestionTakeWhatIsShown) {
    WindowRig r;
    r.nextOpen = r.threeBands();
    r.trigger("Open1");
    LiftTopLeftSquare(r);
    r.nextSave = QString::fromStdString(r.dir / "moved.bmp");
    r.trigger("SaveAs1");
    QImage saved(r.nextSave);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.pixel(12, 2), RgbFromColorValue(kRed));
    EXPECT_EQ(saved.pixel(0, 0), 0xFFFFFFFFu);

    LiftTopLeftSquare(r);  // now white: it covers the red square moved before
    r.nextSave = QString::fromStdString(r.dir / "asked.bmp");
    const QString blank = QString::fromStdString(r.dir / "blank.bmp");
    ASSERT_TRUE(CreateFilledImage(40, 20, 0xFFFFFFFF).save(blank, "BMP"));
    r.nextOpen = blank;
    r.host.answers = {Answer::Yes};
    r.trigger("Open1");
    ASSERT_EQ(r.host.questions, std::vector<std::string>{LangMenuText(402)});
    QImage asked(r.nextSave);
    ASSERT_FALSE(asked.isNull());
    EXPECT_EQ(asked.pixel(12, 2), 0xFFFFFFFFu);
    EXPECT_EQ(CountColor(asked, RgbFromColorValue(kRed)), 75);

    // A text typed on the blank picture and then another picture opened.
    r.editor().SetTool(kToolText);
    QTest::mouseClick(r.editor().viewport(), Qt::LeftButton, Qt::NoModifier, r.editor().RelativePosition({5, 5}));
    QWidget* memo = r.editor().findChild<QWidget*>(QStringLiteral("TextEditor"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(memo->isVisible());
    QTest::keyClicks(memo, QStringLiteral("WWWW"));
    r.nextOpen = r.threeBands();
    r.trigger("Open1");
    EXPECT_FALSE(memo->isVisible());
    EXPECT_EQ(CountColor(r.editor().Picture(), 0xFF000000u), 0);
}

// "Empty bitmap before running script" whitens the picture and the script draws on the white
// one. What was being edited on the picture before stays with it: floating pixels land there
// (where the second Undo finds them), a text being typed is given up; neither is stamped on
// the white picture.
TEST(BitmapEditorWindow, ScriptOnAnEmptiedPictureLeavesWhatWasBeingEditedBehind) {
    struct Case {
        const char* what;
        std::function<void(WindowRig&)> start;
        QRgb topLeft, at12x2;  // the picture before the run, after two Undos
    };
    const QRgb white = 0xFFFFFFFFu, red = RgbFromColorValue(kRed), blue = RgbFromColorValue(kBlue);
    const Case cases[] = {
        {"floating pixels", [](WindowRig& r) { LiftTopLeftSquare(r); }, white, red},
        {"text being typed", [](WindowRig& r) { TypeText(r); }, red, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRig r;
        r.nextOpen = r.threeBands();
        r.trigger("Open1");
        const QString file = QString::fromStdString(r.dir / "pixel.txt");
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("X 29 11\n");  // one black pixel, in the white rows
        }
        c.start(r);
        r.trigger("Script1");
        auto* script = r.w->findChild<ScriptWindow*>();
        ASSERT_NE(script, nullptr);
        script->chooseOpenName = [file] { return file; };
        QTest::mouseClick(script->Button1, Qt::LeftButton);
        script->CBEmpty->setChecked(true);
        QTest::mouseClick(script->Button2, Qt::LeftButton);
        EXPECT_EQ(nodra::testing::Colors(r.editor().Picture()), (std::set<QRgb>{white, 0xFF000000u}));
        EXPECT_EQ(CountColor(r.editor().Picture(), 0xFF000000u), 1);
        r.editor().Undo();
        EXPECT_EQ(nodra::testing::Colors(r.editor().Picture()), std::set<QRgb>{white});
        r.editor().Undo();
        EXPECT_EQ(r.editor().Picture().pixel(0, 0), c.topLeft);
        EXPECT_EQ(r.editor().Picture().pixel(12, 2), c.at12x2);
        EXPECT_EQ(CountColor(r.editor().Picture(), 0xFF000000u), 0);
    }
}

// The scale marking is measured where it is shown: half of a 20-pixel marking lifted and
// moved 20 pixels to the right makes a marking 20 pixels wide (x 10 to 29), not the 10 pixels
// left on the picture under it.
TEST(BitmapEditorWindow, ScaleMeasuresAMarkingWithFloatingPixelsWhereShown) {
    WindowRig r;
    QImage img = CreateFilledImage(40, 12, 0xFFFFFFFFu);
    for (int x = 0; x < 20; ++x) img.setPixel(x, 11, RgbFromColorValue(kMyScaleColor));
    r.editor().SetImage(img);
    LiftAndMove(r, {0, 10}, {10, 12}, {2, 11}, {22, 11});
    ASSERT_NE(r.editor().Picture().pixel(0, 11), RgbFromColorValue(kMyScaleColor));
    std::vector<std::string> memo;
    ASSERT_TRUE(r.w->SetCadScale(ScaleLengthType::Width, 0.1, memo));
    EXPECT_DOUBLE_EQ(r.w->L_ScalePixPerm, 200.0);
    EXPECT_EQ(memo[0], "W=29-9=20");
}

// File > Print with a floating selection: the page shows the lifted pixels where the editor
// shows them, and not the hole they were lifted from (the page rendered by pdftoppm).
TEST(BitmapEditorWindow, PrintShowsFloatingPixelsWhereTheyAreShown) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    WindowRig r;
    r.nextOpen = r.threeBands();
    r.trigger("Open1");
    LiftTopLeftSquare(r);
    const QString pdf = QString::fromStdString(r.dir / "print.pdf");
    r.w->choosePrinter = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    r.trigger("Print1");
    QProcess render;
    render.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                            QString::fromStdString(r.dir / "page")});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    QImage page;
    for (const char* name : {"page-1.png", "page-01.png", "page-001.png"})
        if (page.isNull()) page.load(QString::fromStdString(r.dir / name));
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(nodra::testing::SaveScreenshot(page, "bitmap-print-floating.png"));

    // The bands fill the picture's top ten rows, so the strongly coloured part of the page is
    // the picture's 30 x 10 pixels at the page's scale. The PDF holds the picture compressed
    // with loss, so colours are told apart by their main part, away from their edges.
    auto saturated = [](QRgb c) {
        return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) >= 150;
    };
    auto hue = [](QRgb c) {
        const int r = qRed(c), g = qGreen(c), b = qBlue(c);
        if (r >= 200 && g >= 200 && b >= 200) return 'w';
        if (r > g + 100 && r > b + 100) return 'r';
        if (b > r + 100 && b > g + 100) return 'b';
        if (g > r + 100 && g > b + 100) return 'g';
        return '?';
    };
    QRect coloured;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (saturated(page.pixel(x, y))) coloured |= QRect(x, y, 1, 1);
    ASSERT_GT(coloured.width(), 60);
    const double scale = coloured.width() / 30.0;
    EXPECT_NEAR(coloured.height(), 10 * scale, scale);
    auto at = [&](double x, double y) {
        return hue(page.pixel(coloured.left() + static_cast<int>(x * scale), coloured.top() + static_cast<int>(y * scale)));
    };
    EXPECT_EQ(at(14.5, 4.5), 'r');  // the moved pixels, over the blue band
    EXPECT_EQ(at(2.5, 2.5), 'w');   // their old place
    EXPECT_EQ(at(2.5, 7.5), 'r');   // the red band below it
    EXPECT_EQ(at(25, 5), 'g');      // the green band
}

// Every command that changes the picture's size, and Undo and Redo of it, leaves the caption
// and the size label at the size of the picture shown.
TEST(BitmapEditorWindow, CaptionAndSizeLabelFollowEverySizeChange) {
    WindowRig r;
    r.nextOpen = r.threeBands();
    r.trigger("Open1");
    struct Step {
        const char* what;
        std::function<void()> act;
        int width, height;
    };
    const Step steps[] = {
        {"Crop by selection",
         [&] {
             QTest::mouseClick(r.w->toolButton(kToolSelection), Qt::LeftButton);
             r.editor().SetScale(100);
             SendMouse(r, QEvent::MouseButtonPress, {2, 1});
             SendMouse(r, QEvent::MouseMove, {22, 9});
             SendMouse(r, QEvent::MouseButtonRelease, {22, 9});
             r.trigger("Crop1");
         },
         20, 8},
        // The crop is two steps, "Image change" and "Selection", both of the cropped picture.
        {"Undo of the crop",
         [&] {
             r.trigger("Undo1");
             r.trigger("Undo1");
         },
         30, 12},
        {"Redo of the crop", [&] { r.trigger("Redo1"); }, 20, 8},
        {"Resize", [&] { ASSERT_TRUE(r.editor().Resize(60, 40, 0, 0)); }, 60, 40},
        {"Undo of the resize", [&] { r.trigger("Undo1"); }, 20, 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        ASSERT_EQ(r.editor().Picture().size(), QSize(s.width, s.height));
        const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
        EXPECT_EQ(r.w->windowTitle().toStdString(), "Bitmap editor [bands.bmp] (" + size + ")");
        EXPECT_EQ(r.w->findChild<QLabel*>(QStringLiteral("LabelWH"))->text().toStdString(), size);
    }
}
