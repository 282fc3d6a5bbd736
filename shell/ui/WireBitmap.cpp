// The main window's menu items of the bitmap editor and the CAD viewer.
#include <QApplication>
#include <QPointer>
#include <QSignalBlocker>
#include <QSettings>
#include <QWindow>
#include <QStatusBar>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>

#include "bitmap/BitmapMaterials.h"
#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/CadViewerWindow.h"
#include "bitmap/ui/ScaleCadWindow.h"
#include "bitmap/ui/BitmapMaterialListWindow.h"
#include "bitmap/ui/ImageEditor.h"
#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"
#include "input/DatFile.h"
#include "preproc/Conversion.h"
#include "preproc/MaterialList.h"
#include "preproc/PickList.h"
#include "preproc/DrawingEditor.h"
#include "preproc/ui/MaterialPickListWindow.h"
#include "preproc/ui/PreprocWindow.h"
#include "shell/ProgramSettings.h"
#include "shell/ZipBackup.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowStacking.h"
#include "core/ui/BringToFront.h"
#include "shell/ui/Wiring.h"

namespace nodra {

namespace {

bool IsBitmapRectangle(const DrawObject& o) {
    if (o.cls != DrawClass::TPipeObj) return false;
    std::string u = o.MyMaterial;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u == "BITMAP";
}

int CountBitmaps(const Drawing& d) {
    int n = 0;
    for (const DrawObject& o : d.layer(kLayerMaterials).Objects) n += IsBitmapRectangle(o);
    return n;
}

// A BITMAP rectangle over all rectangles of the drawing, or from (100, 100) to (500, 500) on a
// drawing without one.
void AddBitmap(PreprocWindow& pre) {
    DrawingEditor& ed = pre.editor();
    int32_t x1 = 100, y1 = 100, x2 = 500, y2 = 500;
    bool any = false;
    for (const DrawObject& o : ed.drawing().layer(kLayerMaterials).Objects) {
        if (o.cls != DrawClass::TPipeObj) continue;
        const DrawBox b = BoundingBox(o);
        if (!any) {
            x1 = b.minX, y1 = b.minY, x2 = b.maxX, y2 = b.maxY;
            any = true;
        }
        x1 = std::min(x1, b.minX), y1 = std::min(y1, b.minY), x2 = std::max(x2, b.maxX), y2 = std::max(y2, b.maxY);
    }
    const bool snap = ed.SnapToGrid;
    ed.SnapToGrid = false;
    const std::optional<ObjectRef> r = ed.AddRectangle(x1, y1, x2, y2);
    ed.SnapToGrid = snap;
    if (!r) return;
    DrawObject& o = ed.drawing().object(*r);
    o.MyMaterial = "BITMAP";
    o.MyIndex = TheMaterials().DataList.IndexOf("BITMAP");
    pre.MyFitWindow();
}

}  // namespace

void WireBitmapWindows(MainWindow& main, Problem& P) {
    CadViewerSettings() = [] { return OpenApplicationSettings(); };
    auto* window = new BitmapEditorWindow(P, TheMaterials(), &main);
    // The hooks are the program's; they outlive a main window that tests make and destroy.
    QPointer<BitmapEditorWindow> bitmap(window);

    main.wire("Bitmapeditor1", [bitmap] {
        if (bitmap) WindowStacking::bringToFront(bitmap);
    });

    // New starts a new picture too; leaving the problem asks first to save a changed picture.
    FileFrontEnd::DrawingHooks& fileHooks = main.files().frontEnd().drawingHooks;
    fileHooks.newPicture = [bitmap] {
        if (bitmap) bitmap->MyNew();
    };
    fileHooks.pictureCloseQuery = [bitmap] { return !bitmap || bitmap->MyCloseQuery(); };
    fileHooks.pictureSaveOffer = [bitmap] { return !bitmap || bitmap->OfferPictureSave(); };
    fileHooks.savePictureList = [bitmap] { return !bitmap || bitmap->SaveListBesidePicture(); };

    // A new language renames the material list's columns.
    main.addCaptionHook([bitmap] {
        if (bitmap) bitmap->BitMapScanForm()->CreateListColumns();
        if (bitmap) bitmap->applyCaptions();
    });

    // The pick list, shared with the pre-processor, is the editor's tool window while the
    // editor shows it: a person picks a material, draws, picks the next one, without the
    // list falling behind the editor at each stroke.
    bitmap->showPickList = [&main, bitmap](QWidget* keepClear) {
        auto* pick = main.findChild<MaterialPickListWindow*>();
        if (!pick || !bitmap) return;
        WindowStacking::keepOver(pick, bitmap);
        ShowOnTop(pick);
        if (!keepClear) return;
        // Over the window it was asked from, the list would hide that window's title bar and
        // buttons: it moves beside it, or, with no room for that, the window stays in front.
        auto* stacking = main.findChild<WindowStacking*>();
        if (!stacking || !stacking->placeClearOf(pick, keepClear)) keepClear->raise();
    };
    bitmap->selectPickListRow = [&main](int index) {
        if (auto* pick = main.findChild<MaterialPickListWindow*>()) pick->selectItem(index);
    };
    // A material chosen in the pick list becomes the pen's material.
    auto& hooks = pickListHooks();
    hooks.setBitmapMaterial = [bitmap](int) {
        if (bitmap) bitmap->MySetThisColor();
    };
    hooks.bitmapStatus = [bitmap](const std::string& text) {
        if (bitmap) bitmap->statusBar()->showMessage(QString::fromStdString(text));
    };
    // The editor in front is the one of the two the person worked in last: a click in the
    // pick list makes the pick list itself the active window, so what counts is which editor
    // was activated last. One that has been hidden since leaves the other in front.
    QPointer<PreprocWindow> preproc(main.findChild<PreprocWindow*>());
    auto lastActive = std::make_shared<int>(0);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, window, [preproc, bitmap, lastActive](QWindow* w) {
        if (!w) return;
        if (preproc && w == preproc->windowHandle()) *lastActive = 1;
        if (bitmap && w == bitmap->windowHandle()) *lastActive = 2;
    });
    hooks.frontEditor = [preproc, bitmap, lastActive] {
        const bool pre = preproc && preproc->isVisible(), bmp = bitmap && bitmap->isVisible();
        if (*lastActive == 2 && bmp) return 2;
        if (*lastActive == 1 && pre) return 1;
        return pre ? 1 : bmp ? 2 : 0;
    };

    // The pre-processor's Update reads the picture's materials through these.
    auto& bh = bitmapHooks();
    bh.listRows = [bitmap] { return bitmap ? static_cast<int>(bitmap->materialList().rows.size()) : 0; };
    bh.scanPic = [bitmap] { return bitmap && bitmap->ScanPic(); };
    bh.cells = [bitmap] {
        const ImageEditor* editor = bitmap ? bitmap->cntImageEditor() : nullptr;
        return ConversionCells(TheBitmapMaterialGrid(), editor ? editor->ImageWidth() : 0,
                               editor ? editor->ImageHeight() : 0);
    };
    // The Trim button is the problem's option: the data file keeps it, and an opened file
    // sets the button.
    // Read only while the editor made on this problem is there.
    bh.trimDown = [&P, bitmap] { return bitmap && P.Opt.CBTrimBmp; };
    QAction* trim = window->action("CBTrimBmp");
    trim->setChecked(P.Opt.CBTrimBmp);
    QObject::connect(trim, &QAction::toggled, window, [&P, bitmap](bool on) {
        if (on == P.Opt.CBTrimBmp) return;
        P.Opt.CBTrimBmp = on;
        // Another mapping of the picture: the section drawn is stale when a BITMAP rectangle uses it.
        const bool used = bitmap && bitmap->bitmapRectangleCount && bitmap->bitmapRectangleCount() > 0;
        MarkProblemChanged(P, ProblemPart::BitmapMapping, used);
    });

    // The window's Update: a BITMAP rectangle in the drawing (made when there is none), then
    // the pre-processor's Update.
    bitmap->bitmapRectangleCount = [&main] {
        auto* pre = main.findChild<PreprocWindow*>();
        return pre ? CountBitmaps(pre->editor().drawing()) : 0;
    };
    bitmap->addBitmapRectangle = [&main] {
        if (auto* pre = main.findChild<PreprocWindow*>()) AddBitmap(*pre);
    };
    bitmap->preprocessorUpdate = [&main] {
        if (auto* pre = main.findChild<PreprocWindow*>()) pre->export1Click();
    };

    // A data file names its picture, possibly as a path of another computer: the file of that
    // name in the data file's folder is taken then. The editor is shown with it.
    datFileHooks().openPicture = [bitmap](Problem& problem, const std::string& path) {
        const std::string folder = std::filesystem::path(problem.CurrentFileName).parent_path().string();
        const std::string found = ResolvePicturePath(path, folder);
        if (found.empty()) {
            InfoBox(problem, LangMenuText(406) + ": " + path);
            return false;
        }
        if (!bitmap) return false;
        // The data file's picture replaces the editor's: a changed one is offered for saving
        // first. Kept, it stays in the editor and the data file keeps its picture's name.
        if (!bitmap->MyCloseQuery()) return true;
        if (!bitmap->GoOpenPic(QString::fromStdString(found))) return false;
        // The person sees the picture the data file brought, with its material list: an
        // editor minimised before comes back.
        ShowOnTop(bitmap);
        return true;
    };
    // The picture in the editor travels with the problem: the data file's picture line names
    // it, and a backup packs it with its material list. Until the editor takes another
    // picture than it held before the data file was read, the line keeps the name the data
    // file gave, also when that picture was not found: a moved folder or a missing disk must
    // not cost the data file its picture's name on the next save. Once it has, the line names
    // the file that holds the editor's picture, and none for a picture no file holds (new,
    // pasted, from the CAD viewer): the name it came with is another picture.
    auto generationAtRead = std::make_shared<int>(-1);
    datFileHooks().readStarting = [bitmap, generationAtRead](Problem&) {
        if (bitmap) *generationAtRead = bitmap->pictureGeneration();
    };
    datFileHooks().pictureFile = [bitmap, generationAtRead](const Problem& problem) {
        if (!bitmap || bitmap->pictureGeneration() == *generationAtRead) return problem.PicFileName;
        const QString held = bitmap->heldPictureFile();
        return held.isEmpty() ? std::string("NONE") : held.toStdString();
    };
    zipBackupHooks().picture = [bitmap] { return bitmap ? bitmap->heldPictureFile().toStdString() : std::string(); };
    zipBackupHooks().bitmapMaterialList = [bitmap] {
        return bitmap && !bitmap->heldPictureFile().isEmpty() ? bitmap->BmlFileName.toStdString() : std::string();
    };
    QObject::connect(window, &QObject::destroyed, [] {
        datFileHooks().pictureFile = nullptr;
        datFileHooks().readStarting = nullptr;
        zipBackupHooks().picture = nullptr;
        zipBackupHooks().bitmapMaterialList = nullptr;
    });

    // The "Scale" button of the colour bar shows the bitmap scale dialog; a data file's
    // scale values reach its fields whenever it is shown.
    auto* scale = new ScaleCadWindow(P, *window, window);
    QAction* a = window->addColorBarButton(QStringLiteral("Scale"), "BtnScale");
    QObject::connect(a, &QAction::triggered, scale, [scale] {
        scale->loadValues();
        WindowStacking::bringToFront(scale);
    });
    // A new or opened problem brings its own scale: the editor's distances use it, and the
    // dialog left open shows it, or leaving its fields would write the old values back.
    const int scaleListener =
        AddModelListener([bitmap, scale = QPointer<ScaleCadWindow>(scale)](Problem& problem, ModelEvent e) {
            if (e != ModelEvent::Replaced || !bitmap) return;
            bitmap->L_ScalePixPerm = problem.Opt.L_ScalePixPerm;
            if (QAction* trim = bitmap->action("CBTrimBmp")) {
                const QSignalBlocker quiet(trim);
                trim->setChecked(problem.Opt.CBTrimBmp);
            }
            if (scale && scale->isVisible()) scale->loadValues();
        });
    QObject::connect(window, &QObject::destroyed, [scaleListener] { RemoveModelListener(scaleListener); });
}

}  // namespace nodra
