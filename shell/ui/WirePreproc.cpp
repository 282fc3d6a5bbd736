// The main window's menu items of the pre-processor and the material windows.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QCoreApplication>
#include <QStringList>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <filesystem>

#include "core/Problem.h"
#include "input/DatFile.h"
#include "preproc/BitmapSizing.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialFile.h"
#include "preproc/MaterialList.h"
#include "preproc/PickList.h"
#include "preproc/ui/MaterialEditorWindow.h"
#include "preproc/ui/MaterialPickListWindow.h"
#include "preproc/ui/PreprocWindow.h"
#include "results/ui/CurveWindow.h"
#include "results/ui/PostWindow.h"
#include "preproc/ui/DrawingView.h"
#include "input/ui/NumericalMeshWindow.h"
#include "core/Format.h"
#include "core/ModelEvents.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"
#include "preproc/PickList.h"
#include "shell/ui/WarningWindow.h"
#include "shell/BatchJob.h"
#include "shell/Folders.h"
#include "shell/ZipBackup.h"
#include "shell/ui/DefaultMaterialWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowStacking.h"
#include "core/ui/BringToFront.h"
#include "shell/ui/Wiring.h"

namespace nodra {

namespace {

// A successful Update replaces the model under the windows that show it: the small result
// windows close and the input and recorder windows hide. The boundary-condition window, the
// material properties and the mesh settings stay, as they are used beside the drawing.
void ClearWindowsAfterUpdate(MainWindow& main) {
    for (const char* name : {"IntFlowsForm", "RadForm", "AskTempForm"})
        for (QWidget* w : main.findChildren<QWidget*>(QLatin1String(name)))
            if (w->isVisible()) w->close();
    for (const char* name : {"InpMeshForm", "BoundForm", "NumMeshxForm", "NumMeshyForm", "ThermForm", "TempInitForm",
                             "ModTypeForm", "ModAreaForm", "FuncForm1", "FuncForm2", "FuncForm3", "ResForm",
                             "insertmeshform", "Optform", "Transoptform", "ScreenUpdateForm", "RecordForm1",
                             "Chart1form"})
        for (QWidget* w : main.findChildren<QWidget*>(QLatin1String(name))) w->hide();
}

}  // namespace

void WirePreprocWindows(MainWindow& main, Problem& P) {
    Materials& M = TheMaterials();
    // The windows that take picked materials fill these hooks when they are wired (after
    // this); whatever an earlier main window left in them is gone with its windows.
    pickListHooks() = PickListHooks{};
    auto dataDir = [] { return TheFolders().DataDir; };

    // The material list exists before any window that shows it: the default material file
    // of the data folder, or the reserved entries and two plain materials. A batch job
    // started with a display must not wait at a message box before it begins: its messages
    // go to its log as all others do.
    {
        std::vector<std::string> args;
        const QStringList all = QCoreApplication::arguments();
        for (qsizetype k = 1; k < all.size(); ++k) args.push_back(all[k].toStdString());
        const bool wasBatch = P.BatchMode;
        P.BatchMode = wasBatch || IsBatchCommandLine(args);
        LoadStartMaterials(P, M, dataDir(), TheFolders().DefaultSavePath, TheFolders().ProgramDirs);
        P.BatchMode = wasBatch;
    }

    auto* editor = new MaterialEditorWindow(P, M, dataDir, &main);
    auto* pickList = new MaterialPickListWindow(P, M, *editor, dataDir, &main);
    auto* defaultChoice = new DefaultMaterialWindow(P, M, dataDir, &main);

    // In database mode the pick list's index file (in the data folder) travels with a backup.
    zipBackupHooks().materialDatabase = [pickList = QPointer<MaterialPickListWindow>(pickList)] {
        return pickList ? pickList->fill().MatDatabaseFile : std::string();
    };

    // A data file that names a material file loads it into the list; the pick list follows.
    // Without the window (it closes with the main window) the list is read all the same.
    datFileHooks().loadMaterialFile = [editor = QPointer<MaterialEditorWindow>(editor), dataDir](
                                          Problem& problem, const std::string& path) {
        if (editor) return editor->ReadFile(path, false);
        return ReadMaterialFile(problem, TheMaterials(), path, false, dataDir());
    };

    // Every change of the list renews the drawing's material indices by name (the list and
    // the drawing live as long as the program: one listener serves every main window).
    static const bool relinks = [&M] {
        M.AddListener([] {
            bool tdep = false;
            SetIndex(TheDrawing().drawing, TheMaterials().DataList, tdep, true);
        });
        return true;
    }();
    (void)relinks;

    // Every change of the list is an edit of the problem: its values reach the input tables
    // through the next Update, and the data file names the list's file. Which change it was
    // shows against the list as it was last announced: a value of a material the drawing
    // uses puts the Update out of date as well. A data file being read brings its own list,
    // and a new or opened problem starts from the list it has.
    struct SeenList {
        MaterialList list;
        std::string file;
    };
    auto seen = std::make_shared<SeenList>();
    auto remember = [seen, &P] {
        seen->list.Assign(TheMaterials().DataList.entries());
        seen->file = P.MtlFileName;
    };
    remember();
    const int materialEdits = M.AddListener([seen, remember, &P] {
        const MaterialList& now = TheMaterials().DataList;
        if (!P.ReadingDataFile && (now.entries() != seen->list.entries() || P.MtlFileName != seen->file))
            MarkProblemChanged(P, ProblemPart::Materials,
                               MaterialChangeReachesDrawing(TheDrawing().drawing, seen->list, now));
        remember();
    });
    const int materialsReplaced = AddModelListener([remember](Problem&, ModelEvent e) {
        if (e == ModelEvent::Replaced) remember();
    });
    QObject::connect(&main, &QObject::destroyed, [materialEdits, materialsReplaced] {
        TheMaterials().RemoveListener(materialEdits);
        RemoveModelListener(materialsReplaced);
    });

    // The drawing named by a data file, and a new drawing when the file names none.
    datFileHooks().openDrawing = [dataDir](Problem& problem, const std::string& path) {
        return OpenThis(problem, TheDrawing(), TheMaterials(), path, dataDir());
    };
    datFileHooks().newDrawing = [](Problem&) { Mynew(TheDrawing()); };

    // ---- The pre-processor window ----
    auto* preproc = new PreprocWindow(P, TheDrawing(), M, TheConversion(), &main);
    // The pick list, shared with the bitmap editor, is the pre-processor's tool window while
    // the pre-processor shows it. One minimised (with the bitmap editor it belonged to) comes
    // back rather than being hidden.
    preproc->hooks.togglePickList = [pickList, preproc] {
        if (pickList->isVisible() && !pickList->isMinimized()) {
            pickList->hide();
        } else {
            WindowStacking::keepOver(pickList, preproc);
            pickList->move(preproc->frameGeometry().right() + 1, preproc->frameGeometry().top());
            ShowOnTop(pickList);
        }
        preproc->activateWindow();
    };
    preproc->hooks.editMaterials = [pickList] { pickList->editMaterials(); };
    auto* meshWindow = main.findChild<NumericalMeshWindow*>(QStringLiteral("MeshFm"));
    preproc->hooks.toggleMeshWindow = [meshWindow, preproc] {
        if (!meshWindow) return;
        // A minimised window comes back rather than being hidden.
        if (meshWindow->isVisible() && !meshWindow->isMinimized()) {
            meshWindow->hide();
        } else {
            if (!meshWindow->isVisible())
                meshWindow->move(preproc->frameGeometry().right() + 5, preproc->frameGeometry().top());
            ShowOnTop(meshWindow);
        }
    };
    if (meshWindow) meshWindow->setConversionOutOfDate([preproc] { preproc->Updatemade(false); });
    preproc->hooks.afterUpdate = [meshWindow, &main] {
        ClearWindowsAfterUpdate(main);
        // Types kept over another boundary walk may lie on other faces: the message window
        // says so and the boundary-condition window comes up to check them.
        if (TheConversion().WalkChanged) {
            if (QAction* messages = main.menuItem("Messagewindow1")) messages->trigger();
            if (QWidget* bc = main.findChild<QWidget*>(QStringLiteral("BCform")); bc && bc->isVisible()) bc->close();
            if (QAction* types = main.menuItem("Boundaryconditions1")) types->trigger();
        }
        // A drawing converted for the first time shows its materials by name.
        if (TheConversion().SwitchToNameColours) {
            if (auto* post = main.findChild<PostWindow*>(QStringLiteral("PostForm"))) post->state().colors.MatScaleMode = 4;
            TheConversion().SwitchToNameColours = false;
        }
        // The coefficients the conversion chose show in the mesh window.
        if (!meshWindow) return;
        meshWindow->expLabel(true)->setText(QString::fromStdString(TheConversion().ExpLx));
        meshWindow->expLabel(false)->setText(QString::fromStdString(TheConversion().ExpLy));
    };
    preproc->hooks.hidePreprocWarning = [&main] {
        if (QWidget* w = main.warningWindow()) w->hide();
    };
    // F2 … F11 in the drawing box are the main window's commands.
    preproc->hooks.mainKey = [&main](int key) {
        for (QAction* a : main.findChildren<QAction*>())
            if (a->shortcut() == QKeySequence(key) && a->isEnabled()) {
                a->trigger();
                return;
            }
    };

    // A picked material goes to the selected objects while the pre-processor is the editor in
    // front (which one is, the bitmap editor's wiring decides).
    PickListHooks& pick = pickListHooks();
    pick.frontEditor = [preproc] { return preproc->isVisible() ? 1 : 0; };
    pick.applyToDrawing = [preproc, &P](const std::string& name, int index) {
        preproc->editor().ApplyMaterial(name, index, [&P](const std::string& text) {
            return Ask(P, text, Buttons::YesCancel, Answer::Cancel) == Answer::Yes;
        });
    };
    pick.showPanelmat = [preproc](const std::string& name, int) { preproc->showPanelmat(name); };
    // An object clicked in the drawing: the pick list highlights its material, which becomes
    // the current one.
    preproc->editor().selectPickItem = [pickList](int index) { pickList->showMaterialOf(index); };

    // The item toggles the pre-processor; a minimised one comes back. It opens with the pick
    // list beside it.
    main.wire("Preprocessor1", [preproc, pickList] {
        if (preproc->isVisible() && !preproc->isMinimized()) {
            preproc->hide();
            return;
        }
        WindowStacking::bringToFront(preproc);
        // Beside the pre-processor's frame; before the window manager has framed it, the pick
        // list keeps its start place beside it.
        if (preproc->frameGeometry() != preproc->geometry())
            pickList->move(preproc->frameGeometry().right() + 1, preproc->frameGeometry().top());
        WindowStacking::keepOver(pickList, preproc);
        ShowOnTop(pickList);
        preproc->activateWindow();
    });

    // The main window's Paste (Ctrl+V): with the mouse over the pre-processor's drawing, the
    // pre-processor takes the focus and pastes the selection there.
    main.wire("Paste1", [preproc] {
        DrawingView* view = preproc->view();
        QWidget* under = QApplication::widgetAt(QCursor::pos());
        if (!preproc->isVisible() || !under || (under != view && !view->isAncestorOf(under))) return;
        preproc->activateWindow();
        view->setFocus();
        view->paste();
    });

    // The calculation driver: the Update before a run, the underlay check, the lock.
    DriverFrontEnd::PreprocHooks& driverHooks = main.driver().frontEnd().preproc;
    auto underlay = [](const DrawObject& o) {
        return o.cls == DrawClass::TPipeObj && UpperCase(o.MyMaterial) == "BITMAP_UNDERLAY";
    };
    driverHooks.countBitmapUnderlays = [underlay] {
        int n = 0;
        for (const DrawObject& o : TheDrawing().drawing.layer(kLayerMaterials).Objects) n += underlay(o) ? 1 : 0;
        return n;
    };
    driverHooks.deleteBitmapUnderlays = [underlay, preproc] {
        TheDrawing().drawing.BackupForUndo();
        std::erase_if(TheDrawing().drawing.layer(kLayerMaterials).Objects, underlay);
        preproc->editor().Edited();
    };
    driverHooks.drawingEmpty = [] { return TheDrawing().drawing.empty(); };
    driverHooks.runUpdate = [preproc, &main] {
        TheConversion().settings.CheckingBeforeRun = main.driver().CheckingBeforeRun;
        TheConversion().settings.CENActive = main.driver().CENActive;
        const bool ok = preproc->export1Click();
        TheConversion().settings.CheckingBeforeRun = false;
        // A run on types that may lie on other faces would give a wrong result: the
        // boundary-condition window is up to check them first.
        return ok && !TheConversion().WalkChanged;
    };
    driverHooks.unlockAfterRun = [preproc] { preproc->UnlockAfterRun(); };
    main.addInputLock([preproc](bool locked) { preproc->MyDisable(locked); });

    // The drawing travels beside the data file.
    FileFrontEnd::DrawingHooks& fileHooks = main.files().frontEnd().drawingHooks;
    fileHooks.newDrawing = [preproc] {
        Mynew(TheDrawing());
        preproc->drawingReplaced();
    };
    fileHooks.saveDrawing = [&P, preproc](const std::string& dataFile) {
        preproc->setFileCaption(dataFile);
        if (TheDrawing().drawing.empty()) return true;
        const std::string path = std::filesystem::path(dataFile).replace_extension(".QDP").string();
        std::string error;
        // The name is made from the data file's: not written through a link.
        if (!SaveDrawing(P, TheDrawing(), path, error, NameOrigin::Own)) {
            InfoBox(P, "Error writing drawing file " + path + ": " + EndSentence(error));
            return false;
        }
        P.QdpFileName = std::filesystem::path(path).filename().string();
        return true;
    };
    const int preprocListener = AddModelListener([preproc](Problem& problem, ModelEvent e) {
        if (e != ModelEvent::Replaced) return;
        preproc->drawingReplaced();
        preproc->setFileCaption(problem.CurrentFileName);
    });
    QObject::connect(&main, &QObject::destroyed, [preprocListener] {
        RemoveModelListener(preprocListener);
        pickListHooks() = PickListHooks{};
    });

    // Loading another material file while a run goes on would renumber the materials under
    // it: the item is locked then.
    QAction* choice = main.wire("Defaultmaterialfile1", [defaultChoice, &P] {
        if (P.Solving) return;
        defaultChoice->exec();
    });
    main.addInputLock([choice](bool locked) {
        if (choice) choice->setEnabled(!locked);
    });
    main.addCaptionHook([defaultChoice] { defaultChoice->applyCaptions(); });
    main.addCaptionHook([preproc] { preproc->applyCaptions(); });
    main.addCaptionHook([pickList] { pickList->applyCaptions(); });

    // Temperature lines and the curve window (made by the result windows' wiring). A new
    // line opens the curve once mesh lines place it in the model; a clicked or moved line
    // becomes the curve's line.
    // BITMAP rectangles sized or an underlay added by an Update: the drawing is fitted.
    BitmapsSizedHook() = [pre = QPointer<PreprocWindow>(preproc)] {
        if (pre) pre->MyFitWindow();
    };
    if (auto* curve = main.findChild<CurveWindow*>(QStringLiteral("GraphTForm"))) {
        using Event = DrawingEditor::TempLineEvent;
        preproc->editor().tempLineTouched = [curve, &P](int32_t tag, Event e) {
            DrawingConversion& conv = TheConversion();
            // A double click first builds the mesh lines with a silent check.
            if (e == Event::DoubleClicked && conv.NumLinesY() <= 0 &&
                !conv.MyValidate(P, TheDrawing(), TheMaterials().DataList, false, false))
                return false;
            if (conv.NumLinesY() <= 0) return false;
            P.TempLineNo = tag;
            const bool open = e == Event::Drawn || e == Event::DoubleClicked;
            if (open && !curve->isVisible()) {
                curve->show();  // showing maps and draws the line
                curve->raise();
            } else {
                curve->GetTempLine(tag);
            }
            return true;
        };
    }
}

}  // namespace nodra
