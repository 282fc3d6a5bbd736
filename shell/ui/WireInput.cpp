// The main window's menu items of the input windows.
#include <QAction>
#include <QApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/Problem.h"
#include "input/DatFile.h"
#include "input/MaterialPickList.h"
#include "input/ui/BCWindow.h"
#include "input/ui/BoundaryWindow.h"
#include "input/ui/InitTempWindow.h"
#include "input/ui/InputMeshWindow.h"
#include "input/ui/InsertMeshWindow.h"
#include "input/ui/ModAreaWindow.h"
#include "input/ui/ModTypeWindow.h"
#include "input/ui/ResWindow.h"
#include "input/ui/ResetDialog.h"
#include "input/ui/SegmentWindow.h"
#include "input/ui/ThermWindow.h"
#include "preproc/Conversion.h"
#include "results/ui/PostWindow.h"
#include "shell/Folders.h"
#include "shell/ui/InfoLogWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowStacking.h"
#include "shell/ui/Wiring.h"

namespace nodra {

namespace {

// Shows a window, or brings it to the front when it is shown already.
void Present(QWidget* w) { WindowStacking::bringToFront(w); }

// Shows a window modally unless a calculation runs (then beside the solve window).
void PresentModal(Problem& P, QWidget* w) {
    if (!w->isVisible()) w->setWindowModality(P.Solving ? Qt::NonModal : Qt::ApplicationModal);
    Present(w);
}

// The post-processor window, shown when hidden ("&Update graphics" of the area windows).
void ShowPostProcessor(MainWindow& main) {
    QWidget* post = main.findChild<QWidget*>(QStringLiteral("PostForm"));
    if (!post)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("PostForm")) post = w;
    if (post && !post->isVisible()) post->show();
}

void HidePostProcessor(MainWindow& main) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("PostForm")) w->hide();
    if (QWidget* post = main.findChild<QWidget*>(QStringLiteral("PostForm"))) post->hide();
}

// Closes a window the way its Close button does (it applies what it shows).
void CloseIfVisible(QWidget* w) {
    if (w && w->isVisible()) w->close();
}

}  // namespace

void WireInputWindows(MainWindow& main, Problem& P) {
    WireInputOptionWindows(main, P);
    auto* InpMeshForm = new InputMeshWindow(P, &main);
    auto* NumMeshxForm = new SegmentWindow(P, MeshDir::X, &main);
    auto* NumMeshyForm = new SegmentWindow(P, MeshDir::Y, &main);
    auto* insertmeshform = new InsertMeshWindow(P, &main);
    auto* BCform = new BCWindow(P, &main);
    auto* ThermForm = new ThermWindow(P, ProgramFile(TheFolders(), kPickListFile), &main);
    auto* TempInitForm = new InitTempWindow(P, &main);
    auto* ModTypeForm = new ModTypeWindow(P, &main);
    auto* ModAreaForm = new ModAreaWindow(P, &main);
    auto* ResForm = new ResWindow(P, &main);
    auto* ResetForm = new ResetDialog(P, &main);
    // A new language: the default row of the open tables of types, rectangles and areas.
    main.addCaptionHook([BCform, ThermForm, TempInitForm] {
        BCform->applyCaptions();
        ThermForm->applyCaptions();
        TempInitForm->applyCaptions();
    });

    // Names of materials read from a data file are found in the pick list.
    datFileHooks().pickIndexOf = [](Problem&, const std::string& name) { return PickIndexOf(ThePickList(), name); };

    // The windows of rectangles, areas and lines that close before the mesh or the walk
    // changes under them.
    auto rectWindows = std::make_shared<std::vector<QWidget*>>(
        std::vector<QWidget*>{ModAreaForm, ThermForm, TempInitForm, ResForm});
    auto closeRectWindows = [rectWindows] {
        for (QWidget* w : *rectWindows) CloseIfVisible(w);
    };

    main.wire("Inputmesh1", [&P, InpMeshForm, closeRectWindows] {
        if (!P.Solving) {
            P.DataSaved = false;
            closeRectWindows();
        }
        PresentModal(P, InpMeshForm);
    });
    if (QAction* walk = main.menuItem("Descriptionofboundaries1"))
        QObject::connect(walk, &QAction::triggered, &main, [&P, closeRectWindows] {
            if (!P.Solving) closeRectWindows();
        });
    main.wire("Lengthsandmeshinxdir1", [&P, NumMeshxForm] {
        P.DataSaved = false;
        Present(NumMeshxForm);
    });
    main.wire("Lengthsandmeshinydir1", [&P, NumMeshyForm] {
        P.DataSaved = false;
        Present(NumMeshyForm);
    });
    insertmeshform->closeWindows = [NumMeshxForm, NumMeshyForm, closeRectWindows] {
        CloseIfVisible(NumMeshxForm);
        CloseIfVisible(NumMeshyForm);
        closeRectWindows();
    };
    insertmeshform->showPostProcessor = [&main] { ShowPostProcessor(main); };
    main.wire("Insertmeshpoint1", [&main, &P, insertmeshform] {
        P.DataSaved = false;
        // The mesh-point numbers are what the insertion asks for: a visible post-processor
        // shows them along its edges.
        auto* post = main.findChild<PostWindow*>(QStringLiteral("PostForm"));
        if (post && post->isVisible() && !post->state().s.InputMeshCoordinates) post->InputmeshcoordinatesI2Click();
        Present(insertmeshform);
    });
    // Types chosen by hand here are not guessed over by the next pre-processor Update.
    BCform->onShow = [] { TheConversion().settings.GuessBCsAtUpdate = false; };
    main.wire("Boundaryconditions1", [&P, BCform] {
        P.DataSaved = false;
        // The window is toggled; hiding it goes through its closing, which applies the lists.
        if (BCform->isVisible())
            BCform->close();
        else
            Present(BCform);
    });

    main.wire("Thermalproperties1", [&P, ThermForm] {
        P.DataSaved = false;
        Present(ThermForm);
    });
    main.wire("Modifications1", [&P, ModTypeForm, ModAreaForm] {
        CloseIfVisible(ModAreaForm);
        if (!P.Solving) P.DataSaved = false;
        PresentModal(P, ModTypeForm);
    });
    main.wire("Modifications2", [&P, ModTypeForm, ModAreaForm] {
        P.DataSaved = false;
        CloseIfVisible(ModTypeForm);
        Present(ModAreaForm);
    });
    main.wire("Initialtemperatures1", [&P, TempInitForm] {
        P.DataSaved = false;
        Present(TempInitForm);
    });
    main.wire("Resistances1", [&P, ResForm] {
        P.DataSaved = false;
        Present(ResForm);
    });
    TempInitForm->resetTemperatures = [&main] { main.driver().DoResetTempClick(); };
    for (TableWindow* w : std::initializer_list<TableWindow*>{BCform, ThermForm, TempInitForm, ModAreaForm, ResForm})
        w->showPostProcessor = [&main] { ShowPostProcessor(main); };
    InpMeshForm->hidePostProcessor = [&main] { HidePostProcessor(main); };
    if (BoundaryWindow* walk = main.boundaryWindow()) walk->hidePostProcessor = [&main] { HidePostProcessor(main); };
    // "Reset calculation and temperatures": the driver resets what the dialog chooses.
    main.setResetChooser([ResetForm](bool& calc, bool& temps, bool& enthalpy, bool& enthalpyShown) {
        const ResetChoices c = ResetForm->MyShow();
        calc = c.calc;
        temps = c.temps;
        enthalpy = c.enthalpy;
        enthalpyShown = c.enthalpyShown;
        return !c.cancelled;
    });
    main.wire("ResetAll1", [&main] { main.driver().ResetAllClick(); });
    // Before a run the boundary-condition window, when shown, applies its table.
    main.setBCStore([BCform] {
        if (BCform->isVisible()) BCform->MyValidate();
    });

    const std::vector<TableWindow*> tables{NumMeshxForm, NumMeshyForm, BCform,      ThermForm,
                                           TempInitForm, ModTypeForm,  ModAreaForm, ResForm};
    main.addInputLock([=](bool locked) {
        InpMeshForm->setLocked(locked);
        insertmeshform->setLocked(locked);
        for (TableWindow* w : tables) w->setLocked(locked);
    });
    main.addClearHook([=] {
        InpMeshForm->hide();
        insertmeshform->hide();
        for (TableWindow* w : tables) w->hide();
    });
}

}  // namespace nodra
