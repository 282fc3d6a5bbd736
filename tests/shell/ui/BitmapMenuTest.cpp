// The bitmap editor reached from the main window: its menu item shows the window, a material
// picked in the pick list becomes its pen, and a data file's picture opens in it.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>

#include <sys/stat.h>

#include "bitmap/BitmapColor.h"
#include "bitmap/BitmapMaterials.h"
#include "bitmap/BmlFile.h"
#include "bitmap/DrawTools.h"
#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/BitmapMaterialListWindow.h"
#include "bitmap/ui/ImageEditor.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/RunClock.h"
#include "core/RunLoop.h"
#include "core/TextFile.h"
#include "shell/CalcDriver.h"
#include "input/DatFile.h"
#include "preproc/Conversion.h"
#include "preproc/MaterialList.h"
#include "preproc/DrawingFile.h"
#include "preproc/PickList.h"
#include "preproc/ui/PreprocWindow.h"
#include "shell/FileCommands.h"
#include "shell/ZipBackup.h"
#include "shell/ui/InfoLogWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "shell/ui/QtHost.h"
#include "tests/shell/ui/ProgramApplication.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;
using nodra::testing::Touch;
namespace fs = std::filesystem;

namespace {

class BitmapMenuTest : public ::testing::Test {
protected:
    BitmapMenuTest() : P((App(), std::make_unique<Problem>())), scope(h) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        window = std::make_unique<MainWindow>(*P, clock);
        window->show();
        bitmap = window->findChild<BitmapEditorWindow*>();
    }
    ~BitmapMenuTest() override { window.reset(); }

    KeepCurrentFolder keep;
    TempFolder settingsDir, files;
    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    BitmapEditorWindow* bitmap = nullptr;
};

}  // namespace

TEST_F(BitmapMenuTest, MenuItemShowsTheEditorAndThePickListSetsThePen) {
    ASSERT_NE(bitmap, nullptr);
    EXPECT_FALSE(bitmap->isVisible());
    window->menuItem("Bitmapeditor1")->trigger();
    EXPECT_TRUE(bitmap->isVisible());
    EXPECT_EQ(bitmap->cntImageEditor()->Picture().size(), QSize(500, 500));
    // A pick in the material list: the pick list sets the current material and calls the
    // bitmap editor's hook.
    Materials& M = TheMaterials();
    ASSERT_GT(M.DataList.count(), 0);
    int pick = -1;
    for (int k = 0; k < M.DataList.count(); ++k)
        if (M.DataList.at(k).MyColor != 0 && M.DataList.at(k).MyColor != kColorWhite) pick = k;
    ASSERT_GE(pick, 0);
    M.CurrentMaterialIndex = pick;
    pickListHooks().setBitmapMaterial(pick);
    EXPECT_EQ(bitmap->cntImageEditor()->ForeColor(), RgbFromColorValue(M.DataList.at(pick).MyColor));
}

TEST_F(BitmapMenuTest, DataFilePictureFromAnotherComputersPath) {
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(img.save(QString::fromStdString(files / "wall.bmp"), "BMP"));
    P->CurrentFileName = files / "WALL.DAT";
    ASSERT_FALSE(bitmap->isVisible());
    ASSERT_TRUE(datFileHooks().openPicture(*P, "C:\\Projects\\old\\wall.bmp"));
    EXPECT_EQ(bitmap->cntImageEditor()->Picture().size(), QSize(8, 6));
    EXPECT_TRUE(bitmap->isVisible());
    EXPECT_FALSE(datFileHooks().openPicture(*P, "C:\\Projects\\old\\gone.bmp"));
    ASSERT_FALSE(h.infos.empty());
    EXPECT_EQ(h.infos.back(), LangMenuText(406) + ": C:\\Projects\\old\\gone.bmp");
    // A minimised editor comes back with the data file's picture.
    bitmap->showMinimized();
    ASSERT_TRUE(bitmap->isMinimized());
    img.fill(qRgb(40, 50, 60));
    ASSERT_TRUE(img.scaled(12, 4).save(QString::fromStdString(files / "wall.bmp"), "BMP"));
    ASSERT_TRUE(datFileHooks().openPicture(*P, "C:\\Projects\\old\\wall.bmp"));
    EXPECT_EQ(bitmap->cntImageEditor()->Picture().size(), QSize(12, 4));
    EXPECT_FALSE(bitmap->isMinimized());
    EXPECT_TRUE(bitmap->isVisible());
}

TEST_F(BitmapMenuTest, ThePreprocessorReadsTheMappedPicture) {
    // A picture of one material's colour, mapped through the hooks the conversion calls.
    Materials& M = TheMaterials();
    int pick = -1;
    for (int k = 0; k < M.DataList.count() && pick < 0; ++k)
        if (M.DataList.at(k).MyColor != kColorWhite && !IsReservedBitmapName(M.DataList.at(k).MatName)) pick = k;
    ASSERT_GE(pick, 0);
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(0xFFFFFFFF);
    for (int x = 1; x < 4; ++x) img.setPixel(x, 2, RgbFromColorValue(M.DataList.at(pick).MyColor));
    bitmap->cntImageEditor()->SetImage(img);
    EXPECT_EQ(bitmapHooks().listRows(), 0);
    bitmap->GetMaterials();
    ASSERT_GE(bitmapHooks().listRows(), 1);
    ASSERT_TRUE(bitmapHooks().scanPic());
    const BitmapCells c = bitmapHooks().cells();
    EXPECT_EQ(c.imageWidth, 6);
    EXPECT_EQ(c.BitmapMinX, 1);
    EXPECT_EQ(c.BitmapMaxX, 3);
    EXPECT_EQ(c.BitmapMinY, 2);
    EXPECT_EQ(c.at(2, 2), M.DataList.IndexOf(M.DataList.at(pick).MatName));
    EXPECT_EQ(c.at(0, 0), -1);
    EXPECT_FALSE(bitmapHooks().trimDown());
    bitmap->action("CBTrimBmp")->trigger();
    EXPECT_TRUE(bitmapHooks().trimDown());
}

// Three materials of the list with colours of their own and a conductivity.
std::vector<int> ThreeMaterialsOfTheirOwnColour() {
    const Materials& M = TheMaterials();
    std::vector<int> picks;
    for (int k = 0; k < M.DataList.count() && picks.size() < 3; ++k) {
        const TRec& r = M.DataList.at(k);
        double lx = 0;
        if (r.MyColor == kColorWhite || r.MyColor == kMyScaleColor || IsReservedBitmapName(r.MatName) ||
            !MaterialValue(r.LxName, lx) || lx <= 0)
            continue;
        bool shared = false;
        for (int j = 0; j < M.DataList.count(); ++j) shared = shared || (j != k && M.DataList.at(j).MyColor == r.MyColor);
        if (!shared) picks.push_back(k);
    }
    return picks;
}

// The picture line of a data file.
std::string PictureLine(const std::string& dat) {
    std::vector<std::string> lines;
    if (!ReadTextLines(dat, lines)) return "(not read)";
    for (const std::string& line : lines)
        if (line.rfind("Picture file:", 0) == 0) return line;
    return "(none)";
}

// A 30 × 10 picture of three vertical bands, one material each.
QImage Bands(const std::vector<int>& picks) {
    QImage img(30, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            img.setPixel(x, y, RgbFromColorValue(TheMaterials().DataList.at(picks[static_cast<size_t>(x / 10)]).MyColor));
    return img;
}

TEST_F(BitmapMenuTest, UpdateHandsThePictureToThePreprocessor) {
    // Three materials of the list with colours of their own, one band each.
    const std::vector<int> picks = ThreeMaterialsOfTheirOwnColour();
    ASSERT_EQ(picks.size(), 3u);
    const QImage img = Bands(picks);
    const std::string path = files / "bands.bmp";
    ASSERT_TRUE(img.save(QString::fromStdString(path), "BMP"));
    ASSERT_TRUE(bitmap->GoOpenPic(QString::fromStdString(path)));
    bitmap->GetMaterials();
    ASSERT_EQ(bitmap->materialList().rows.size(), 3u);
    ASSERT_EQ(bitmap->bitmapRectangleCount(), 0);
    TheConversion().settings.GuessBCsAtUpdate = true;  // "Update now and guess BC:s"
    bitmap->BtnUpdateClick();  // OK to the offer of a BITMAP rectangle
    TheConversion().settings.GuessBCsAtUpdate = false;
    ASSERT_FALSE(h.questions.empty());
    EXPECT_EQ(h.questions.front(), LangMenuText(866));
    EXPECT_EQ(bitmap->bitmapRectangleCount(), 1);
    // One rectangle per band and pixel row, over the band's material.
    const DrawingConversion& conv = TheConversion();
    ASSERT_EQ(conv.RectCount, 30);
    for (int k = 0; k < conv.RectCount; ++k) {
        const ConvRect& r = conv.ConvRects[static_cast<size_t>(k)];
        const int band = static_cast<int>((r.x1 - conv.LinesX.front()) / ((conv.LinesX.back() - conv.LinesX.front()) / 3) + 0.5);
        ASSERT_GE(band, 0);
        ASSERT_LT(band, 3);
        EXPECT_EQ(r.mat, picks[static_cast<size_t>(band)]) << k;
    }
    EXPECT_GT(P->NumThermRects, 0);
    // The converted model solves.
    h.answers = {Answer::Yes, Answer::Yes};
    window->menuItem("Startsteadystatecalculation1")->trigger();
    EXPECT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
    EXPECT_GT(P->SumPosQ, 0.0);
    EXPECT_LT(std::fabs(P->SumQ), 1e-3 * P->SumPosQ);  // what enters leaves
}

// A wall drawn by hand with the rectangle tool, 20 pixels of one material and 10 of another
// side by side, 50 pixels high, at the scale of 1000 pixels a metre: the model is that wall and
// no pixel more, and its steady flow is the one of the drawn layers in series between the
// guessed boundaries, 1 °C with 0.13 m²K/W and 0 °C with 0.04 m²K/W.
TEST_F(BitmapMenuTest, HandDrawnWallSolvesToTheDrawnFigure) {
    // Two plain materials in colours no other material has.
    Materials& M = TheMaterials();
    const double lambda[2] = {0.5, 0.05};
    const int32_t colours[2] = {0x1188CC, 0x66CC22};
    if (M.DataList.IndexOf("Drawn wall masonry") < 0) {  // the program's list lives on between tests
        for (int32_t c : colours)
            for (int k = 0; k < M.DataList.count(); ++k) ASSERT_NE(M.DataList.at(k).MyColor, c);
        M.DataList.Add(TRec{"Drawn wall masonry", "0.5", "0.5", "1.5", colours[0], 0});
        M.DataList.Add(TRec{"Drawn wall insulation", "0.05", "0.05", "0.05", colours[1], 0});
        M.NotifyChanged();
    }
    const std::vector<int> picks = {M.DataList.IndexOf("Drawn wall masonry"), M.DataList.IndexOf("Drawn wall insulation")};
    ASSERT_DOUBLE_EQ(P->Opt.L_ScalePixPerm, 1000);

    window->menuItem("Bitmapeditor1")->trigger();
    ImageEditor& editor = *bitmap->cntImageEditor();
    editor.SetScale(100);
    QWidget* view = editor.viewport();
    auto drag = [&](int pick, QPoint from, QPoint to) {
        M.CurrentMaterialIndex = picks[static_cast<size_t>(pick)];
        QTest::mouseClick(bitmap->toolButton(kToolRectangle), Qt::LeftButton);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    };
    drag(0, {20, 20}, {40, 70});  // 20 × 50
    drag(1, {40, 20}, {50, 70});  // 10 × 50, beside it
    bitmap->GetMaterials();
    ASSERT_EQ(bitmap->materialList().rows.size(), 2u);
    TheConversion().settings.GuessBCsAtUpdate = true;
    bitmap->BtnUpdateClick();
    TheConversion().settings.GuessBCsAtUpdate = false;
    ASSERT_GT(P->NumThermRects, 0) << (h.infos.empty() ? "" : h.infos.back());

    // The mapped pixels: 20 + 10 columns by 50 rows.
    const BitmapMaterialGrid& g = TheBitmapMaterialGrid();
    EXPECT_EQ(g.BitmapMaxX - g.BitmapMinX + 1, 30);
    EXPECT_EQ(g.BitmapMaxY - g.BitmapMinY + 1, 50);
    int columns[2] = {0, 0};
    for (int x = g.BitmapMinX; x <= g.BitmapMaxX; ++x)
        for (int k = 0; k < 2; ++k) columns[k] += g.at(x, g.BitmapMinY + 25) == picks[static_cast<size_t>(k)];
    EXPECT_EQ(columns[0], 20);
    EXPECT_EQ(columns[1], 10);

    h.answers = {Answer::Yes, Answer::Yes};
    window->menuItem("Startsteadystatecalculation1")->trigger();
    h.answers.clear();
    ASSERT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
    // Layers in series, per metre of wall: q = ΔT · H / (Rsi + d1/λ1 + d2/λ2 + Rse)
    // = 1 · 0.05 / (0.13 + 0.04 + 0.2 + 0.04) = 0.12195 W/m. Drawn one pixel too large,
    // 20 + 11 by 51 pixels, it would be 0.051 / 0.43 = 0.1186 W/m.
    const double H = 0.050, d1 = 0.020, d2 = 0.010;
    const double q = 1.0 * H / (0.13 + d1 / lambda[0] + d2 / lambda[1] + 0.04);
    EXPECT_NEAR(P->SumPosQ, q, 1e-3 * q);
    EXPECT_LT(std::fabs(P->SumQ), 1e-3 * P->SumPosQ);  // what enters leaves
}

// File > New also starts a new picture; a changed picture is offered for saving first, and
// Cancel there keeps the problem and the picture.
TEST_F(BitmapMenuTest, NewProblemAsksForTheChangedPictureAndStartsANewOne) {
    window->menuItem("Bitmapeditor1")->trigger();
    ImageEditor* editor = bitmap->cntImageEditor();
    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    editor->SetImage(red);  // stands for a drawing on the picture
    editor->SetModified(true);
    P->CurrentFileName = files / "wall.DAT";
    P->DataSaved = true;

    // Yes to "new problem", then Cancel to the picture's question: nothing changes.
    h.answers = {Answer::Yes, Answer::Cancel};
    window->menuItem("New1")->trigger();
    ASSERT_GE(h.questions.size(), 2u);
    EXPECT_EQ(h.questions.back(), LangMenuText(402));
    EXPECT_EQ(P->CurrentFileName, files / "wall.DAT");
    EXPECT_EQ(editor->Picture().pixelColor(10, 10), QColor(Qt::red));

    // Yes, then No (do not save the picture): a new problem and a new white picture.
    h.questions.clear();
    h.answers = {Answer::Yes, Answer::No};
    window->menuItem("New1")->trigger();
    EXPECT_EQ(h.questions.back(), LangMenuText(402));
    EXPECT_NE(P->CurrentFileName, files / "wall.DAT");
    EXPECT_EQ(editor->Picture().size(), QSize(500, 500));
    EXPECT_EQ(editor->Picture().pixelColor(10, 10), QColor(Qt::white));
    EXPECT_FALSE(editor->Modified());
}


// At the size it opens with, the editor shows every button of its colour bar, Scale and CAD
// import too, in the bar's order; none waits behind the bar's extension (»).
TEST_F(BitmapMenuTest, ColourBarShowsScaleAtTheFirstSize) {
    window->menuItem("Bitmapeditor1")->trigger();
    QCoreApplication::processEvents();
    auto* bar = bitmap->findChild<QToolBar*>(QStringLiteral("tbrColors"));
    ASSERT_NE(bar, nullptr);
    int lastX = -1;
    for (const char* name : {"BtnBlack", "BtnWhite", "BtnActualSize", "BtnPickList", "BtnBitmapList", "BtnCadImport",
                             "BtnScale"}) {
        QAction* a = bitmap->action(name);
        ASSERT_NE(a, nullptr) << name;
        QWidget* button = bar->widgetForAction(a);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << name;
        EXPECT_GT(button->geometry().x(), lastX) << name;
        lastX = button->geometry().x();
    }
    // The zoom buttons are in sight as well, on their own bar.
    auto* zoom = bitmap->findChild<QToolBar*>(QStringLiteral("tbrZoom"));
    ASSERT_NE(zoom, nullptr);
    for (const char* name : {"BtnZoomActualSize", "BtnZoomIn", "BtnZoomOut", "BtnFit"}) {
        QWidget* button = zoom->widgetForAction(bitmap->action(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible() && zoom->rect().contains(button->geometry())) << name;
    }
    // Scale opens the bitmap scale dialog.
    QTest::mouseClick(bar->widgetForAction(bitmap->action("BtnScale")), Qt::LeftButton);
    QWidget* scale = bitmap->findChild<QWidget*>(QStringLiteral("ScaleCadForm"));
    ASSERT_NE(scale, nullptr);
    EXPECT_TRUE(scale->isVisible());
}

// The picture's material list is one of the files a save writes: when it cannot be written (a
// named pipe under its name), the data file is saved without it and the problem stays unsaved,
// so that leaving asks again instead of losing the mapping.
TEST_F(BitmapMenuTest, AListThatCannotBeWrittenLeavesTheProblemUnsaved) {
    const std::vector<int> picks = ThreeMaterialsOfTheirOwnColour();
    ASSERT_EQ(picks.size(), 3u);
    ASSERT_TRUE(Bands(picks).save(QString::fromStdString(files / "bands.bmp"), "BMP"));
    window->menuItem("Bitmapeditor1")->trigger();
    bitmap->chooseOpenName = [this] { return QString::fromStdString(files / "bands.bmp"); };
    bitmap->action("Open1")->trigger();
    bitmap->chooseSaveName = [this](const QString&) { return QString::fromStdString(files / "pic2.bmp"); };
    bitmap->action("SaveAs1")->trigger();
    bitmap->action("Materiallist1")->trigger();
    QTest::mouseClick(bitmap->BitMapScanForm()->findChild<QPushButton*>(QStringLiteral("btnScan")), Qt::LeftButton);
    ASSERT_EQ(bitmap->materialList().rows.size(), 3u);
    fs::remove(files / "pic2.bml");
    ASSERT_EQ(::mkfifo((files / "pic2.bml").c_str(), 0644), 0);

    const std::string dat = files / "wall.DAT";
    window->setFileChooser([&dat](bool, FileKind, std::string& name) {
        name = dat;
        return true;
    });
    MarkProblemChanged(*P);
    h.infos.clear();
    window->menuItem("SaveDAT1")->trigger();
    EXPECT_TRUE(fs::is_regular_file(dat));
    EXPECT_FALSE(P->DataSaved);
    ASSERT_FALSE(h.infos.empty());
    EXPECT_NE(h.infos.back().find("The bitmap material list could not be saved as"), std::string::npos) << h.infos.back();
    h.questions.clear();
    h.answers = {Answer::Cancel};
    EXPECT_FALSE(window->files().FormCloseQuery());
    EXPECT_EQ(h.questions.size(), 1u);

    fs::remove(files / "pic2.bml");
    window->menuItem("SaveDAT1")->trigger();
    EXPECT_TRUE(P->DataSaved);
    EXPECT_TRUE(fs::is_regular_file(files / "pic2.bml"));
}

// A picture opened in the editor, saved there under a name of its own, scanned into its
// material list and mapped into the drawing travels with the data file: the data file names
// it, and after a restart opening the data file brings back the picture and its list, so the
// pre-processor's Update builds the same model again; a backup packs the picture and its list.
TEST_F(BitmapMenuTest, ThePictureTravelsWithTheDataFile) {
    const std::vector<int> picks = ThreeMaterialsOfTheirOwnColour();
    ASSERT_EQ(picks.size(), 3u);
    ASSERT_TRUE(Bands(picks).save(QString::fromStdString(files / "bands.bmp"), "BMP"));
    window->menuItem("Bitmapeditor1")->trigger();
    bitmap->chooseOpenName = [this] { return QString::fromStdString(files / "bands.bmp"); };
    bitmap->action("Open1")->trigger();
    bitmap->chooseSaveName = [this](const QString&) { return QString::fromStdString(files / "pic2.bmp"); };
    bitmap->action("SaveAs1")->trigger();
    ASSERT_TRUE(fs::is_regular_file(files / "pic2.bmp"));
    bitmap->action("Materiallist1")->trigger();
    QTest::mouseClick(bitmap->BitMapScanForm()->findChild<QPushButton*>(QStringLiteral("btnScan")), Qt::LeftButton);
    ASSERT_EQ(bitmap->materialList().rows.size(), 3u);
    TheConversion().settings.GuessBCsAtUpdate = true;
    bitmap->action("BtnUpdate")->trigger();  // OK to the offer of a BITMAP rectangle
    TheConversion().settings.GuessBCsAtUpdate = false;
    ASSERT_EQ(bitmap->bitmapRectangleCount(), 1);
    ASSERT_GT(P->NumThermRects, 0);

    // File > Save *.DAT.
    const std::string dat = files / "wall.DAT";
    window->setFileChooser([&dat](bool, FileKind, std::string& name) {
        name = dat;
        return true;
    });
    window->menuItem("SaveDAT1")->trigger();
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(dat, lines));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Picture file:pic2.bmp"), lines.end());
    // The drawing the Update made is saved beside the data file, and the data file names it
    // so, on its first save too.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Drawing file:WALL.QDP"), lines.end());
    EXPECT_TRUE(fs::is_regular_file(files / "wall.QDP"));
    EXPECT_TRUE(fs::is_regular_file(files / "pic2.bml"));
    // The backup takes the picture and its list.
    const std::vector<std::string> packed = BackupFiles(*P, files.str());
    for (const char* name : {"pic2.bmp", "pic2.bml"})
        EXPECT_NE(std::find(packed.begin(), packed.end(), fs::absolute(files / name).lexically_normal().string()),
                  packed.end())
            << name;
    using Rect = std::tuple<int, int, int, int, std::string>;
    const auto rect = [this](int k) {
        const MeshRect& r = P->ThermRects[static_cast<size_t>(k)];
        return Rect{r.i1, r.j1, r.i2, r.j2, P->ThermProps[static_cast<size_t>(r.propno)].name};
    };
    std::vector<Rect> model;
    for (int k = 1; k <= P->NumThermRects; ++k) model.push_back(rect(k));

    // A restart: a new program with a new picture, then File > Open of the data file.
    window.reset();
    Mynew(TheDrawing());
    TheBitmapMaterialGrid() = BitmapMaterialGrid{};
    P = std::make_unique<Problem>();
    window = std::make_unique<MainWindow>(*P, clock);
    window->show();
    bitmap = window->findChild<BitmapEditorWindow*>();
    ASSERT_TRUE(bitmap->materialList().rows.empty());
    h.infos.clear();
    window->setFileChooser([&dat](bool, FileKind, std::string& name) {
        name = dat;
        return true;
    });
    window->menuItem("OpenDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, dat);
    EXPECT_EQ(bitmap->FFileName.toStdString(), files / "pic2.bmp");
    EXPECT_EQ(bitmap->cntImageEditor()->Picture().size(), QSize(30, 10));
    ASSERT_EQ(bitmap->materialList().rows.size(), 3u);

    // <Update OK> rebuilds the same model.
    auto* pre = window->findChild<PreprocWindow*>();
    ASSERT_NE(pre, nullptr);
    pre->findChild<QAction*>(QStringLiteral("export1"))->trigger();
    for (const std::string& info : h.infos) EXPECT_EQ(info.find(LangMenuText(438)), std::string::npos) << info;
    ASSERT_EQ(P->NumThermRects, static_cast<int>(model.size()));
    for (int k = 1; k <= P->NumThermRects; ++k) EXPECT_EQ(rect(k), model[static_cast<size_t>(k - 1)]) << k;
}

// The picture line keeps the name a data file gave until the editor holds another picture:
// a missing picture keeps its name on Save, one found in a folder inside the data file's is
// written relative to it, and a picture opened in the editor afterwards takes the line.
TEST_F(BitmapMenuTest, ThePictureLineKeepsItsNameUntilTheEditorHoldsAnother) {
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    fs::create_directories(files / "pics");
    for (const char* name : {"pics/sub.bmp", "other.bmp"})
        ASSERT_TRUE(img.save(QString::fromStdString(files / name), "BMP"));
    const std::string dat = files / "wall.DAT";
    window->setFileChooser([&dat](bool, FileKind, std::string& name) {
        name = dat;
        return true;
    });
    const auto pictureLine = [&dat] { return PictureLine(dat); };
    struct Case {
        const char* named;
        std::string editorHolds;  // after File > Open
    };
    const Case cases[] = {{"gone/missing.bmp", ""}, {"pics/sub.bmp", files / "pics/sub.bmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadTextLines(std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT", lines));
        std::string text;
        for (const std::string& line : lines)
            text += (line == "Picture file:NONE" ? std::string("Picture file:") + c.named : line) + "\r\n";
        Touch(dat, text);
        window->menuItem("OpenDAT1")->trigger();
        ASSERT_EQ(P->CurrentFileName, dat);
        EXPECT_EQ(bitmap->FFileName.toStdString(), c.editorHolds);
        window->menuItem("SaveDAT1")->trigger();
        EXPECT_EQ(pictureLine(), std::string("Picture file:") + c.named);
    }
    bitmap->chooseOpenName = [this] { return QString::fromStdString(files / "other.bmp"); };
    bitmap->action("Open1")->trigger();
    window->menuItem("SaveDAT1")->trigger();
    EXPECT_EQ(pictureLine(), "Picture file:other.bmp");
}

// A picture whose material list names a material the material list lacks: the editor's Open
// writes the missing names to the info log and puts the log on the screen, as the program's
// host does, before its information box.
TEST_F(BitmapMenuTest, MissingMaterialsOfAPicturesListShowTheInfoLog) {
    class BoxlessHost : public QtHost {
    public:
        std::vector<std::string> infos;
        void info(const std::string& text) override { infos.push_back(text); }
    } qtHost;
    qtHost.setInfoLog(window->infoLog());
    ScopedHost programHost(qtHost);
    const std::vector<int> picks = ThreeMaterialsOfTheirOwnColour();
    ASSERT_EQ(picks.size(), 3u);
    ASSERT_TRUE(Bands(picks).save(QString::fromStdString(files / "wall.bmp"), "BMP"));
    Touch(files / "wall.bml", TheMaterials().DataList.at(picks[0]).MatName + "\r\n1 2 3 1\r\nNo such material\r\n4 5 6 1\r\n");
    window->infoLog()->hide();
    window->menuItem("Bitmapeditor1")->trigger();
    bitmap->chooseOpenName = [this] { return QString::fromStdString(files / "wall.bmp"); };
    bitmap->action("Open1")->trigger();
    EXPECT_EQ(bitmap->materialList().rows.size(), 1u);
    EXPECT_TRUE(window->infoLog()->isVisible());
    const QString log = window->infoLog()->text();
    EXPECT_TRUE(log.contains(QString::fromStdString(LangMenuText(403) + ": No such material!"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("RGB: 4 5 6 1"))) << log.toStdString();
    EXPECT_EQ(qtHost.infos, std::vector<std::string>{BmlMissingMessage()});
}

// A picture pasted over the opened one is not that file: a data file saved then names no
// picture and writes no list beside the opened one (whose list stays whole), after offering
// the pasted picture for saving; saved under a name of its own, the data file names it.
TEST_F(BitmapMenuTest, APastedPictureIsOfferedAndNotNamedAfterTheOpenedOne) {
    const std::vector<int> picks = ThreeMaterialsOfTheirOwnColour();
    ASSERT_EQ(picks.size(), 3u);
    const std::string dat = files / "corner.DAT";
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT", dat);
    window->setFileChooser([&dat](bool, FileKind, std::string& name) {
        name = dat;
        return true;
    });
    window->DoInitStuff();
    window->menuItem("OpenDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, dat);
    const auto pictureLine = [&dat] { return PictureLine(dat); };

    ASSERT_TRUE(Bands(picks).save(QString::fromStdString(files / "m3.bmp"), "BMP"));
    window->menuItem("Bitmapeditor1")->trigger();
    bitmap->chooseOpenName = [this] { return QString::fromStdString(files / "m3.bmp"); };
    bitmap->action("Open1")->trigger();
    bitmap->GetMaterials();
    ASSERT_EQ(bitmap->materialList().rows.size(), 3u);
    window->menuItem("SaveDAT1")->trigger();
    ASSERT_EQ(pictureLine(), "Picture file:m3.bmp");
    std::vector<std::string> list;
    ASSERT_TRUE(ReadTextLines(files / "m3.bml", list));
    ASSERT_EQ(list.size(), 6u);

    // Paste a picture of the first band's colour alone and scan it: one row.
    QImage one(12, 8, QImage::Format_RGB32);
    one.fill(RgbFromColorValue(TheMaterials().DataList.at(picks[0]).MyColor));
    QGuiApplication::clipboard()->setImage(one);
    bitmap->action("Paste1")->trigger();
    ASSERT_EQ(bitmap->cntImageEditor()->Picture().size(), QSize(12, 8));
    bitmap->GetMaterials();
    ASSERT_EQ(bitmap->materialList().rows.size(), 1u);

    // File > Save *.DAT: the pasted picture is offered; not saved, nothing names m3.bmp.
    h.questions.clear();
    h.answers = {Answer::No};
    window->menuItem("SaveDAT1")->trigger();
    EXPECT_EQ(h.questions, std::vector<std::string>{LangMenuText(402)});
    EXPECT_EQ(pictureLine(), "Picture file:NONE");
    std::vector<std::string> after;
    ASSERT_TRUE(ReadTextLines(files / "m3.bml", after));
    EXPECT_EQ(after, list);
    EXPECT_EQ(QImage(QString::fromStdString(files / "m3.bmp")).size(), QSize(30, 10));
    const std::vector<std::string> packed = BackupFiles(*P, files.str());
    for (const char* name : {"m3.bmp", "m3.bml"})
        EXPECT_EQ(std::find(packed.begin(), packed.end(), fs::absolute(files / name).lexically_normal().string()),
                  packed.end())
            << name;
    // Declined, it is not offered again until it changes.
    h.questions.clear();
    window->menuItem("SaveDAT1")->trigger();
    EXPECT_TRUE(h.questions.empty());

    // Changed again and saved at the offer under a name of its own: the data file names it,
    // and its list is written beside it.
    ImageEditor* editor = bitmap->cntImageEditor();
    editor->Canvas().setPixel(0, 0, 0xFFFFFFFFu);
    editor->PictureChanged();
    bitmap->chooseSaveName = [this](const QString&) { return QString::fromStdString(files / "pasted.bmp"); };
    h.answers = {Answer::Yes};
    window->menuItem("SaveDAT1")->trigger();
    EXPECT_EQ(h.questions, std::vector<std::string>{LangMenuText(402)});
    EXPECT_EQ(pictureLine(), "Picture file:pasted.bmp");
    std::vector<std::string> pasted;
    ASSERT_TRUE(ReadTextLines(files / "pasted.bml", pasted));
    EXPECT_EQ(pasted.size(), 2u);
}

// The Trim button is kept by the data file: a file saved with it down opens with it down, and
// the mapping the Update then makes trims; a press is an edit of the problem, which the next
// save keeps.
TEST_F(BitmapMenuTest, TheTrimButtonIsTheDataFilesOption) {
    QAction* trim = bitmap->action("CBTrimBmp");
    ASSERT_NE(trim, nullptr);
    fs::copy_file(std::string(NODRA_TEST_DATA_DIR) + "/batch/bitmapwall.DAT", files / "trimmed.DAT");
    std::string text = nodra::testing::ReadBytes(files / "trimmed.DAT");
    const std::size_t at = text.find("&0 Trim bitmap");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 2, "&1");
    std::ofstream(files / "trimmed.DAT", std::ios::binary) << text;
    ASSERT_FALSE(trim->isChecked());
    window->files().OpenInputFile(files / "trimmed.DAT", false);
    EXPECT_TRUE(P->Opt.CBTrimBmp);
    EXPECT_TRUE(trim->isChecked());
    EXPECT_TRUE(bitmapHooks().trimDown());

    P->DataSaved = true;
    trim->trigger();
    EXPECT_FALSE(P->Opt.CBTrimBmp);
    EXPECT_FALSE(bitmapHooks().trimDown());
    EXPECT_FALSE(P->DataSaved);
    std::string error;
    ASSERT_TRUE(WriteDatFile(*P, files / "saved.DAT", error)) << error;
    EXPECT_NE(nodra::testing::ReadBytes(files / "saved.DAT").find("&0 Trim bitmap"), std::string::npos);
    trim->trigger();
    ASSERT_TRUE(WriteDatFile(*P, files / "saved.DAT", error)) << error;
    EXPECT_NE(nodra::testing::ReadBytes(files / "saved.DAT").find("&1 Trim bitmap"), std::string::npos);
}
