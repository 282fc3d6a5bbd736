// The main window's menu items of the pre-processor and the material windows.
#include <QAction>
#include <QPointer>

#include "core/Problem.h"
#include "input/DatFile.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialFile.h"
#include "preproc/MaterialList.h"
#include "preproc/PickList.h"
#include "preproc/ui/MaterialEditorWindow.h"
#include "preproc/ui/MaterialPickListWindow.h"
#include "shell/Folders.h"
#include "shell/ui/DefaultMaterialWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/Wiring.h"

namespace nodra {

void WirePreprocWindows(MainWindow& main, Problem& P) {
    Materials& M = TheMaterials();
    // The windows that take picked materials fill these hooks when they are wired (after
    // this); whatever an earlier main window left in them is gone with its windows.
    pickListHooks() = PickListHooks{};
    auto dataDir = [] { return TheFolders().DataDir; };

    // The material list exists before any window that shows it: the default material file
    // of the data folder, or the reserved entries and two plain materials.
    LoadStartMaterials(P, M, dataDir(), TheFolders().DefaultSavePath);

    auto* editor = new MaterialEditorWindow(P, M, dataDir, &main);
    auto* pickList = new MaterialPickListWindow(P, M, *editor, dataDir, &main);
    auto* defaultChoice = new DefaultMaterialWindow(P, M, dataDir, &main);

    // A data file that names a material file loads it into the list; the pick list follows.
    // Without the window (it closes with the main window) the list is read all the same.
    datFileHooks().loadMaterialFile = [editor = QPointer<MaterialEditorWindow>(editor), dataDir](
                                          Problem& problem, const std::string& path) {
        if (editor) return editor->ReadFile(path, false);
        return ReadMaterialFile(problem, TheMaterials(), path, false, dataDir());
    };

    // The drawing named by a data file, and a new drawing when the file names none.
    datFileHooks().openDrawing = [dataDir](Problem& problem, const std::string& path) {
        return OpenThis(problem, TheDrawing(), TheMaterials(), path, dataDir());
    };
    datFileHooks().newDrawing = [](Problem&) { Mynew(TheDrawing()); };

    // Until the pre-processor's own window exists, its menu item shows the pick list, from
    // which the material editor opens (its "Edit" button or a double click).
    main.wire("Preprocessor1", [pickList] {
        if (pickList->isVisible()) {
            pickList->hide();
        } else {
            pickList->show();
            pickList->raise();
        }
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
}

}  // namespace nodra
