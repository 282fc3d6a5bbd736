// A CAD drawing brought into a calculation as a person does it: the bitmap editor from the
// main window's menu, "CAD import", the DXF opened, its dimension layer switched off and its
// two layers given the colours of two materials in the layers dialog, "Export to bitmap",
// Scan, Update (which hands the picture to the pre-processor's Update), and a steady run.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>

#include "bitmap/BitmapColor.h"
#include "bitmap/BitmapMaterials.h"
#include "bitmap/DrawTools.h"
#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/CadLayersDialog.h"
#include "bitmap/ui/CadViewerWindow.h"
#include "bitmap/ui/ImageEditor.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/RunLoop.h"
#include "fixtures/Screenshot.h"
#include "preproc/Conversion.h"
#include "preproc/MaterialList.h"
#include "shell/CalcDriver.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "tests/shell/ui/ProgramApplication.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;

TEST(CadImportSolve, DxfExportedMappedUpdatedAndSolved) {
    App();
    KeepCurrentFolder keep;
    TempFolder settingsDir;
    auto P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope(h);
    RunClock clock;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
    auto window = std::make_unique<MainWindow>(*P, clock);
    window->show();

    Materials& M = TheMaterials();
    M.DataList.Add(TRec{"Cad concrete", "1", "1", "1.8", 0x2040B0, 0});
    M.DataList.Add(TRec{"Cad insulation", "0.2", "0.2", "0.1", 0x30D0E0, 5});
    M.NotifyChanged();

    window->menuItem("Bitmapeditor1")->trigger();
    auto* bitmap = window->findChild<BitmapEditorWindow*>();
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(bitmap->isVisible());
    bitmap->findChild<QAction*>(QStringLiteral("BtnCadImport"))->trigger();
    auto* viewer = bitmap->findChild<CadViewerWindow*>();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->isVisible());
    viewer->resize(800, 600);
    viewer->chooseOpenName = [] { return QStringLiteral(NODRA_TEST_DATA_DIR "/cad/wall-section.dxf"); };
    viewer->action("btnOpen")->trigger();
    ASSERT_NE(viewer->document(), nullptr) << (h.infos.empty() ? "" : h.infos.back());

    // The layers dialog: the dimension line off, each layer in its material's colour.
    std::vector<QColor> colours = {QColor(RgbFromColorValue(0x2040B0)), QColor(RgbFromColorValue(0x30D0E0))};
    viewer->chooseColor = [&](QColor) {
        const QColor c = colours.front();
        colours.erase(colours.begin());
        return c;
    };
    QTimer::singleShot(0, [&] {
        auto* d = viewer->findChild<CadLayersDialog*>();
        ASSERT_NE(d, nullptr);
        QTableWidget* t = d->list();
        auto click = [&](const char* layer, int column) {
            for (int r = 0; r < t->rowCount(); ++r)
                if (t->item(r, CadLayersDialog::ColName)->text() == QLatin1String(layer))
                    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(r, column)).center());
        };
        click("DIMENSIONS", CadLayersDialog::ColOn);
        click("CONCRETE", CadLayersDialog::ColColor);
        click("INSULATION", CadLayersDialog::ColColor);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnApply")), Qt::LeftButton);
    });
    viewer->action("btnLayers")->trigger();
    ASSERT_TRUE(colours.empty());

    QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("btnExport")), Qt::LeftButton);
    const QImage& pic = bitmap->cntImageEditor()->Picture();
    ASSERT_EQ(std::max(pic.width(), pic.height()), 1000);

    // Scan finds the two materials by their colours; Update hands the picture over.
    bitmap->GetMaterials();
    ASSERT_EQ(bitmap->materialList().rows.size(), 2u);
    TheConversion().settings.GuessBCsAtUpdate = true;
    bitmap->action("BtnUpdate")->trigger();
    TheConversion().settings.GuessBCsAtUpdate = false;
    ASSERT_GT(P->NumThermRects, 0) << (h.infos.empty() ? "" : h.infos.back());

    // The wall is two parts concrete to one part insulation, as drawn.
    const BitmapMaterialGrid& g = TheBitmapMaterialGrid();
    const int concrete = M.DataList.IndexOf("Cad concrete"), insulation = M.DataList.IndexOf("Cad insulation");
    long nc = 0, ni = 0;
    for (int x = 0; x < pic.width(); ++x)
        for (int y = 0; y < pic.height(); ++y) nc += g.at(x, y) == concrete, ni += g.at(x, y) == insulation;
    ASSERT_GT(ni, 0);
    EXPECT_NEAR(static_cast<double>(nc) / static_cast<double>(ni), 2.0, 0.03);

    h.answers = {Answer::Yes, Answer::Yes};
    window->menuItem("Startsteadystatecalculation1")->trigger();
    h.answers.clear();
    EXPECT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
    EXPECT_GT(P->SumPosQ, 0.0);
    EXPECT_LT(std::fabs(P->SumQ), 1e-3 * P->SumPosQ);  // what enters leaves

    viewer->raise();
    nodra::testing::SaveScreenshot(viewer, "cad-viewer.png");
    window.reset();
}

// A rectangle drawn as four LINEs, exported through the viewer at several sizes, filled
// inside with the material of its colour and updated: one rectangle of material whose
// boundary walk has four segments, its outline's corners included.
TEST(CadImportSolve, DxfRectangleExportedAndUpdatedWalksFourSides) {
    App();
    KeepCurrentFolder keep;
    TempFolder settingsDir;
    auto P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope(h);
    RunClock clock;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
    auto window = std::make_unique<MainWindow>(*P, clock);
    window->show();

    // The layer's colour index 1 is red: the material of that colour.
    Materials& M = TheMaterials();
    M.DataList.Add(TRec{"Cad red wall", "1", "1", "1.8", 255, 0});
    M.NotifyChanged();

    window->menuItem("Bitmapeditor1")->trigger();
    auto* bitmap = window->findChild<BitmapEditorWindow*>();
    ASSERT_NE(bitmap, nullptr);
    bitmap->findChild<QAction*>(QStringLiteral("BtnCadImport"))->trigger();
    auto* viewer = bitmap->findChild<CadViewerWindow*>();
    ASSERT_NE(viewer, nullptr);
    viewer->resize(800, 600);
    viewer->chooseOpenName = [] { return QStringLiteral(NODRA_TEST_DATA_DIR "/cad/rectangle.dxf"); };
    viewer->action("btnOpen")->trigger();
    ASSERT_NE(viewer->document(), nullptr) << (h.infos.empty() ? "" : h.infos.back());

    for (const char* side : {"1000", "640", "333"}) {
        SCOPED_TRACE(side);
        auto* size = viewer->findChild<QSpinBox*>(QStringLiteral("edSize"));
        ASSERT_NE(size, nullptr);
        size->selectAll();
        QTest::keyClicks(size, QString::fromLatin1(side));
        QTest::keyClick(size, Qt::Key_Return);
        QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("btnExport")), Qt::LeftButton);
        ImageEditor& editor = *bitmap->cntImageEditor();
        ASSERT_EQ(std::max(editor.Picture().width(), editor.Picture().height()), QString::fromLatin1(side).toInt());

        // The fill tool with the material, clicked in the middle of the whole picture shown.
        M.CurrentMaterialIndex = M.DataList.IndexOf("Cad red wall");
        QTest::mouseClick(bitmap->toolButton(kToolFill), Qt::LeftButton);
        editor.FitToClient();
        QWidget* view = editor.viewport();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->rect().center());
        ASSERT_EQ(editor.Picture().pixel(editor.AbsolutePosition(view->rect().center())), RgbFromColorValue(255));

        bitmap->GetMaterials();
        ASSERT_EQ(bitmap->materialList().rows.size(), 1u);
        TheConversion().settings.GuessBCsAtUpdate = true;
        bitmap->action("BtnUpdate")->trigger();
        TheConversion().settings.GuessBCsAtUpdate = false;
        ASSERT_GT(P->NumThermRects, 0) << (h.infos.empty() ? "" : h.infos.back());
        EXPECT_EQ(P->NumBounds, 4);
    }
    window.reset();
}
