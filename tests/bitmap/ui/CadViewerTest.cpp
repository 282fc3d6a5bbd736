// The CAD viewer and the script window reached from the bitmap editor as a person reaches
// them: "CAD import" opens the viewer, a drawing opens and exports into the editor at the
// chosen size, the layers dialog hides and recolours layers (Cancel puts them back), and a
// script from Edit > Script draws a material's rectangle that one Undo takes back.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QWindow>
#include <QTabWidget>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <set>

#include "bitmap/BitmapColor.h"
#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/CadLayersDialog.h"
#include "bitmap/ui/CadViewerWindow.h"
#include "bitmap/ui/ImageEditor.h"
#include "bitmap/ui/ScriptWindow.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/Screenshot.h"
#include "fixtures/TempFolder.h"
#include "preproc/MaterialList.h"
#include "tests/bitmap/ui/BitmapUiSupport.h"

using namespace nodra;
using nodra::testing::CountColor;

namespace {

const QString kCad = QStringLiteral(NODRA_TEST_DATA_DIR "/cad/");
constexpr QRgb kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// Stands in for the desktop: records the files handed to the person's text editor.
class DesktopOpener : public QObject {
    Q_OBJECT
public:
    DesktopOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~DesktopOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

struct Rig {
    ScriptedHost host;
    ScopedHost scoped{host};
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    Materials M;
    nodra::testing::TempFolder dir;
    std::unique_ptr<BitmapEditorWindow> w;
    CadViewerWindow* viewer = nullptr;

    Rig() {
        TRec concrete;
        concrete.MatName = "Concrete";
        concrete.MyColor = 0x3366CC;
        M.DataList.Add(concrete);
        w = std::make_unique<BitmapEditorWindow>(*P, M);
        w->show();
        viewer = w->findChild<CadViewerWindow*>();
    }
    ImageEditor& editor() const { return *w->cntImageEditor(); }
    // "CAD import" on the colour bar, then Open with the fixture.
    void open(const char* file) {
        QAction* cad = w->findChild<QAction*>(QStringLiteral("BtnCadImport"));
        ASSERT_NE(cad, nullptr);
        cad->trigger();
        ASSERT_TRUE(viewer->isVisible());
        viewer->resize(800, 600);
        viewer->chooseOpenName = [file] { return kCad + QLatin1String(file); };
        viewer->action("btnOpen")->trigger();
        ASSERT_EQ(viewer->FFileName, kCad + QLatin1String(file)) << (host.infos.empty() ? "" : host.infos.back());
    }
    void exportNow() { QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("btnExport")), Qt::LeftButton); }
    // Opens the layers dialog with the toolbar button and runs `steps` in it while it is up.
    void layers(const std::function<void(CadLayersDialog&)>& steps) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* d = viewer->findChild<CadLayersDialog*>();
            ASSERT_NE(d, nullptr);
            steps(*d);
            ran = true;
        });
        viewer->action("btnLayers")->trigger();
        EXPECT_TRUE(ran);
    }
    int row(CadLayersDialog& d, const char* name) {
        for (int r = 0; r < d.list()->rowCount(); ++r)
            if (d.list()->item(r, CadLayersDialog::ColName)->text() == QLatin1String(name)) return r;
        return -1;
    }
    void clickCell(CadLayersDialog& d, int r, int c) {
        QTableWidget* t = d.list();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(r, c)).center());
    }
};

}  // namespace

TEST(CadViewer, ExportFillsTheEditorAtTheChosenSizeUntitled) {
    Rig r;
    r.w->FFileName = QStringLiteral("C:/old/picture.bmp");
    r.open("two-layers.dxf");
    EXPECT_TRUE(r.viewer->action("btnLayers")->isEnabled());
    EXPECT_TRUE(r.viewer->bitmapClip()->isEnabled());
    // "Bitmap clip": a part twice as wide as high, marked with the mouse, gives 1000 × 500.
    QWidget* nav = r.viewer->navigator();
    QTest::mouseClick(r.viewer->bitmapClip(), Qt::LeftButton);
    ASSERT_TRUE(r.viewer->bitmapClip()->isChecked());
    QTest::mousePress(nav, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(nav, QPoint(300, 200));
    QTest::mouseRelease(nav, Qt::LeftButton, {}, QPoint(300, 200));
    r.exportNow();
    EXPECT_EQ(r.editor().Picture().size(), QSize(1000, 500));
    // One twice as high as wide: 500 × 1000, with a size field of 1000.
    QTest::mousePress(nav, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(nav, QPoint(200, 300));
    QTest::mouseRelease(nav, Qt::LeftButton, {}, QPoint(200, 300));
    r.exportNow();
    EXPECT_EQ(r.editor().Picture().size(), QSize(500, 1000));
    // The whole view: the field's spinner in steps of 100 within 100 … 2000.
    QTest::mouseClick(r.viewer->bitmapClip(), Qt::LeftButton);
    QSpinBox* size = r.viewer->sizeField();
    size->setValue(300);
    size->stepDown();
    EXPECT_EQ(size->value(), 200);
    size->setValue(5000);
    EXPECT_EQ(size->value(), 2000);
    size->setValue(50);
    EXPECT_EQ(size->value(), 100);
    size->setValue(400);
    r.exportNow();
    const QImage& pic = r.editor().Picture();
    const double aspect = r.viewer->navigator()->visibleWorld().width() / r.viewer->navigator()->visibleWorld().height();
    EXPECT_EQ(pic.size(), aspect > 1 ? QSize(400, static_cast<int>(std::nearbyint(400 / aspect)))
                                     : QSize(static_cast<int>(std::nearbyint(400 * aspect)), 400));
    // The drawing's red and blue, nothing blended; the editor shows it untitled at 100 %.
    EXPECT_EQ(nodra::testing::Colors(pic), (std::set<QRgb>{kWhiteRgb, kRed, kBlue}));
    EXPECT_EQ(r.editor().Scale(), 100);
    EXPECT_TRUE(r.w->FFileName.isEmpty());
    EXPECT_EQ(r.w->windowTitle().toStdString(), "Bitmap editor (" + std::to_string(pic.width()) + "x" + std::to_string(pic.height()) + ")");
    EXPECT_EQ(r.w->findChild<QLabel*>(QStringLiteral("LabelWH"))->text(), QStringLiteral("%1*%2").arg(pic.width()).arg(pic.height()));
}

// The size field as a person types into it: four digits are taken, and an entry outside
// 100 … 2000 is brought into that range before the export, with the hint "(100-2000)" shown.
TEST(CadViewer, SizeFieldTakesFourDigitsAndExportsWithinTheRange) {
    struct Case {
        const char* typed;
        bool pressReturn;  // Return before the export, else straight to "Export to bitmap"
        int exported;      // the picture's longer side, and the field's value after
        bool hint;
    } cases[] = {
        {"1500", false, 1500, false}, {"2000", true, 2000, false}, {"5000", false, 2000, true},
        {"3000", true, 2000, true},   {"50", false, 100, true},     {"12345", false, 1234, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Rig r;
        r.open("two-layers.dxf");
        QSpinBox* size = r.viewer->sizeField();
        QLabel* hint = nullptr;
        for (QLabel* l : r.viewer->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("(100-2000)")) hint = l;
        ASSERT_NE(hint, nullptr);
        EXPECT_FALSE(hint->isVisible());
        size->setFocus();
        QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(size, QString::fromLatin1(c.typed));
        // Four digits at most stay in the field.
        EXPECT_EQ(size->text(), QString::fromLatin1(c.typed).left(4));
        if (c.pressReturn) {
            QTest::keyClick(size, Qt::Key_Return);
            EXPECT_EQ(size->value(), c.exported);
        }
        r.exportNow();
        const QSize pic = r.editor().Picture().size();
        EXPECT_EQ(std::max(pic.width(), pic.height()), c.exported);
        EXPECT_EQ(size->value(), c.exported);
        EXPECT_EQ(size->text(), QString::number(c.exported));
        QCoreApplication::processEvents();  // the tool bar lays the hint out
        EXPECT_EQ(hint->isVisible(), c.hint);
    }
}

TEST(CadViewer, LayersDialogCancelRestoresApplyKeeps) {
    Rig r;
    r.open("two-layers.dxf");
    CadDocument* doc = r.viewer->document();
    ASSERT_NE(doc, nullptr);
    // Off, then Cancel: the layer shows again.
    r.layers([&](CadLayersDialog& d) {
        const int insul = r.row(d, "INSUL");
        ASSERT_GE(insul, 0);
        r.clickCell(d, insul, CadLayersDialog::ColOn);
        EXPECT_FALSE(doc->layers[static_cast<size_t>(insul)].visible);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    EXPECT_TRUE(doc->layers[static_cast<size_t>(doc->layerIndex("INSUL"))].visible);
    // Frozen, then Esc: as Cancel.
    r.layers([&](CadLayersDialog& d) {
        r.clickCell(d, r.row(d, "INSUL"), CadLayersDialog::ColFreeze);
        EXPECT_TRUE(doc->layers[static_cast<size_t>(doc->layerIndex("INSUL"))].frozen);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(doc->layers[static_cast<size_t>(doc->layerIndex("INSUL"))].frozen);
    r.exportNow();
    EXPECT_GT(CountColor(r.editor().Picture(), kBlue), 0);
    // Off and a new colour for WALL, then Apply: the next export has no blue, and the wall
    // in the material's colour.
    const QRgb concrete = RgbFromColorValue(0x3366CC);
    r.viewer->chooseColor = [&](QColor) { return QColor(concrete); };
    r.layers([&](CadLayersDialog& d) {
        r.clickCell(d, r.row(d, "INSUL"), CadLayersDialog::ColOn);
        r.clickCell(d, r.row(d, "WALL"), CadLayersDialog::ColColor);
        r.clickCell(d, r.row(d, "WALL"), CadLayersDialog::ColFreeze);
        r.clickCell(d, r.row(d, "WALL"), CadLayersDialog::ColFreeze);  // thawed again
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnApply")), Qt::LeftButton);
    });
    r.exportNow();
    EXPECT_EQ(CountColor(r.editor().Picture(), kBlue), 0);
    EXPECT_EQ(CountColor(r.editor().Picture(), kRed), 0);
    EXPECT_GT(CountColor(r.editor().Picture(), concrete), 0);
}

// At its start size (461 x 359) the layers dialog shows every column whole: the names in
// their 150 pixels, and On, Freeze, Color and Plot beside them, none cut at the list's edge
// and none narrower than its title or its texts.
TEST(CadViewer, LayersDialogShowsEveryColumnAtItsStartSize) {
    Rig r;
    r.open("two-layers.dxf");
    r.layers([&](CadLayersDialog& d) {
        QCoreApplication::processEvents();
        EXPECT_EQ(d.size(), QSize(461, 359));
        QTableWidget* t = d.list();
        QAbstractItemView* view = t;
        const int room = t->viewport()->width();
        EXPECT_EQ(t->columnWidth(CadLayersDialog::ColName), 150);
        for (int c = 0; c < t->columnCount(); ++c) {
            SCOPED_TRACE(t->horizontalHeaderItem(c)->text().toStdString());
            EXPECT_GE(t->columnViewportPosition(c), 0);
            EXPECT_LE(t->columnViewportPosition(c) + t->columnWidth(c), room);
            if (c == CadLayersDialog::ColName) continue;
            EXPECT_GE(t->columnWidth(c), t->horizontalHeader()->sectionSizeHint(c));
            EXPECT_GE(t->columnWidth(c), view->sizeHintForColumn(c));
        }
        d.reject();
    });
}

// The Structure page lists the entities; choosing one shows its own text of the file, one
// line of the file a line of the list, from its "0" to the last pair before the next entity.
TEST(CadViewer, StructurePageShowsTheEntitysOwnText) {
    Rig r;
    r.open("two-layers.dxf");
    auto* pages = r.viewer->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(pages, nullptr);
    pages->setCurrentIndex(1);
    auto* tree = r.viewer->findChild<QTreeWidget*>(QStringLiteral("tvEntities"));
    auto* source = r.viewer->findChild<QPlainTextEdit*>(QStringLiteral("EntitySource"));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(source, nullptr);
    const QList<QTreeWidgetItem*> arcs = tree->findItems(QStringLiteral("ARC"), Qt::MatchExactly);
    ASSERT_EQ(arcs.size(), 1);
    tree->setCurrentItem(arcs[0]);
    EXPECT_EQ(source->toPlainText().toStdString(),
              "0\nARC\n8\nINSUL\n10\n50.0\n20\n25.0\n30\n0.0\n40\n20.0\n50\n0.0\n51\n180.0\n");
    tree->setCurrentItem(nullptr);
    EXPECT_TRUE(source->toPlainText().isEmpty());
}

TEST(CadViewer, ExportWithNothingShownOnlyBringsUpTheEditor) {
    Rig r;
    r.w->hide();
    const QImage before = r.editor().Picture().copy();
    r.w->findChild<QAction*>(QStringLiteral("BtnCadImport"))->trigger();
    r.exportNow();
    EXPECT_TRUE(r.w->isVisible());
    EXPECT_EQ(r.editor().Picture(), before);
    EXPECT_TRUE(r.host.infos.empty());
}

// Export into a minimised editor: the editor comes back with the exported picture, its size in
// the caption.
TEST(CadViewer, ExportBringsBackAMinimisedEditor) {
    Rig r;
    r.open("two-layers.dxf");
    r.w->showMinimized();
    ASSERT_TRUE(r.w->isMinimized());
    r.exportNow();
    EXPECT_FALSE(r.w->isMinimized());
    EXPECT_TRUE(r.w->isVisible());
    const QSize size = r.editor().Picture().size();
    EXPECT_EQ(std::max(size.width(), size.height()), 1000);
    EXPECT_EQ(r.w->windowTitle(), QStringLiteral("Bitmap editor (%1x%2)").arg(size.width()).arg(size.height()));
}

TEST(CadViewer, LayersDialogOfADrawingWithoutLayersAndOfNoDrawing) {
    EXPECT_FALSE(ShowLayersDialog(nullptr, nullptr, nullptr));
    CadDocument empty;
    CadLayersDialog d(empty, nullptr);
    EXPECT_EQ(d.list()->rowCount(), 0);
}

TEST(CadViewer, RasterPictureExportsWithCadControlsOff) {
    Rig r;
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(kWhiteRgb);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) img.setPixel(x, y, kRed);
    const QString path = QString::fromStdString(r.dir / "half.png");
    ASSERT_TRUE(img.save(path));
    r.viewer->chooseOpenName = [path] { return path; };
    r.w->findChild<QAction*>(QStringLiteral("BtnCadImport"))->trigger();
    r.viewer->action("btnOpen")->trigger();
    EXPECT_FALSE(r.viewer->action("btnLayers")->isEnabled());
    EXPECT_FALSE(r.viewer->bitmapClip()->isEnabled());
    QTest::keyClick(r.viewer, Qt::Key_Asterisk, Qt::KeypadModifier);  // fit
    r.viewer->sizeField()->setValue(100);
    r.exportNow();
    const QImage& pic = r.editor().Picture();
    ASSERT_GT(pic.width(), 0);
    // The left half red, the right half white, wherever the view's margins fall.
    const int redCols = CountColor(pic, kRed) / std::max(1, nodra::testing::BoxOf(pic, kRed).height());
    const QRect red = nodra::testing::BoxOf(pic, kRed);
    EXPECT_NEAR(red.width(), pic.width() * 20.0 / 40.0 / 1.04 * (pic.width() > pic.height() ? 1 : 1), 3.0);
    EXPECT_EQ(redCols, red.width());
}

TEST(CadViewer, ScriptDrawsAMaterialRectangleAndOneUndoTakesItBack) {
    Rig r;
    const QString file = QString::fromStdString(r.dir / "wall.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("! a wall\nR 10 20 110 70 concrete\nr 200 200 250 250\n");
    }
    QImage before = r.editor().Picture().copy();
    r.w->findChild<QAction*>(QStringLiteral("Script1"))->trigger();
    auto* script = r.w->findChild<ScriptWindow*>();
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->isVisible());
    EXPECT_FALSE(script->Button2->isEnabled());
    script->chooseOpenName = [file] { return file; };
    QTest::mouseClick(script->Button1, Qt::LeftButton);
    ASSERT_TRUE(script->Button2->isEnabled());
    QTest::mouseClick(script->Button2, Qt::LeftButton);
    const QRgb concrete = RgbFromColorValue(0x3366CC);
    EXPECT_EQ(nodra::testing::BoxOf(r.editor().Picture(), concrete), QRect(10, 20, 100, 50));
    EXPECT_EQ(r.w->materialList().rows.size(), 1u);
    EXPECT_EQ(r.w->CurrentMaterialColor, 0);  // the last line had no name
    r.editor().Undo();
    EXPECT_EQ(r.editor().Picture(), before);

    // "Open" hands the file to the desktop's text editor and shows the text in the program.
    DesktopOpener desktop;
    QTest::mouseClick(script->Button3, Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened[0].isLocalFile());
    EXPECT_EQ(desktop.opened[0].toLocalFile(), file);
    auto* text = script->findChild<QDialog*>(QStringLiteral("ScriptText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    text->close();
    // A script file that has gone since it was chosen: the message, and nothing is opened.
    QFile::remove(file + QStringLiteral(".gone"));
    script->SetScriptFile(file + QStringLiteral(".gone"));
    r.host.infos.clear();
    script->Button3->setEnabled(true);
    QTest::mouseClick(script->Button3, Qt::LeftButton);
    EXPECT_EQ(desktop.opened.size(), 1);
    ASSERT_EQ(r.host.infos.size(), 1u);
    EXPECT_EQ(r.host.infos[0], "File does not exist: " + file.toStdString() + ".gone");
    script->SetScriptFile(file);

    // With "Empty bitmap": Undo gives the white picture, a second Undo the one before.
    r.editor().Canvas().fill(kBlackRgb);
    r.editor().PictureChanged();
    r.editor().SaveUndo(QStringLiteral("cmpStandardDrawer"));
    before = r.editor().Picture().copy();
    script->CBEmpty->setChecked(true);
    QTest::mouseClick(script->Button2, Qt::LeftButton);
    EXPECT_EQ(CountColor(r.editor().Picture(), kBlackRgb), 2 * 50 + 2 * 48);  // only the r outline
    r.editor().Undo();
    EXPECT_EQ(CountColor(r.editor().Picture(), kWhiteRgb), 500 * 500);
    r.editor().Undo();
    EXPECT_EQ(r.editor().Picture(), before);
}

// Edit > Script opens a tool window of the editor: the window manager keeps a window that
// is transient for the editor over it, also after the editor came forward with a dialog of
// its own (Save As). An ordinary window is not announced to the window manager as transient,
// whatever its parent, and fell behind the editor then.
TEST(CadViewer, ScriptWindowStaysWithTheEditor) {
    Rig r;
    r.w->findChild<QAction*>(QStringLiteral("Script1"))->trigger();
    auto* script = r.w->findChild<ScriptWindow*>();
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->isVisible());
    ASSERT_NE(script->windowHandle(), nullptr);
    EXPECT_EQ(script->windowHandle()->transientParent(), r.w->windowHandle());
    EXPECT_EQ(script->windowType(), Qt::Tool);
    EXPECT_TRUE(script->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(CadViewer, ScriptStoppedAtTheMaxPointsStillUndoesInOneStep) {
    Rig r;
    const QString file = QString::fromStdString(r.dir / "long.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        std::string text = "R 0 0 50 50 concrete\nL";
        for (int i = 0; i < 1001; ++i) text += " 1 1";
        f.write((text + "\n").c_str());
    }
    const QImage before = r.editor().Picture().copy();
    r.w->findChild<QAction*>(QStringLiteral("Script1"))->trigger();
    auto* script = r.w->findChild<ScriptWindow*>();
    script->SetScriptFile(file);
    QTest::mouseClick(script->Button2, Qt::LeftButton);
    ASSERT_FALSE(r.host.infos.empty());
    EXPECT_EQ(r.host.infos.back(), "Max points is 1000");
    EXPECT_GT(CountColor(r.editor().Picture(), RgbFromColorValue(0x3366CC)), 0);
    r.editor().Undo();
    EXPECT_EQ(r.editor().Picture(), before);
}

#include "CadViewerTest.moc"
