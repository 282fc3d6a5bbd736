// The main window's items of the time functions, their step tables, the calculation
// options, temperature dependency, the numerical mesh for drawings and the project notes.
#include <QAction>
#include <QWidget>
#include <array>

#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/RunCheckWindows.h"
#include "core/ui/SolveWindow.h"
#include "input/DatFile.h"
#include "input/ui/FrameCavityWindow.h"
#include "input/ui/FunctionWindow.h"
#include "input/ui/NumericalMeshWindow.h"
#include "input/ui/ProjectNotesWindow.h"
#include "input/ui/SteadyOptionsWindow.h"
#include "input/ui/StepsWindow.h"
#include "input/ui/TDepWindow.h"
#include "input/ui/TransientOptionsWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowStacking.h"
#include "shell/ui/Wiring.h"

namespace nodra {

namespace {

void Present(QWidget* w) { WindowStacking::bringToFront(w); }

}  // namespace

void WireInputOptionWindows(MainWindow& main, Problem& P) {
    std::array<FunctionWindow*, 4> FuncForm{};
    std::array<StepsWindow*, 4> StepsForm{};
    for (int n = 1; n <= 3; ++n) {
        FuncForm[n] = new FunctionWindow(P, n, &main);
        StepsForm[n] = new StepsWindow(P, n, &main);
        FunctionWindow* f = FuncForm[n];
        StepsWindow* s = StepsForm[n];
        main.addCaptionHook([s] { s->applyCaptions(); });
        main.addTitleHook([s] { s->dataFileRenamed(); });
        QObject::connect(f, &FunctionWindow::stepsRequested, s, [s] { Present(s); });
        QObject::connect(s, &StepsWindow::validated, f, [f] {
            if (f->isVisible()) f->drawChart();
        });
    }
    // Opening an input window counts as an edit of the input.
    main.wire("Function11", [&P, f = FuncForm[1]] {
        P.DataSaved = false;
        Present(f);
    });
    main.wire("Function21", [&P, f = FuncForm[2]] {
        P.DataSaved = false;
        Present(f);
    });
    main.wire("Function31", [&P, f = FuncForm[3]] {
        P.DataSaved = false;
        Present(f);
    });

    auto* Optform = new SteadyOptionsWindow(P, &main);
    auto* Transoptform = new TransientOptionsWindow(P, &main);
    auto* IsoSettForm = new FrameCavityWindow(P, &main);
    auto* TDepForm = new TDepWindow(P, &main);
    // Shown by the pre-processor's Mesh item; found there by its object name "MeshFm".
    auto* MeshFm = new NumericalMeshWindow(P, &main);
    auto* Memoform = new ProjectNotesWindow(P, &main);

    auto solveRefresh = [&main, &P] {
        if (SolveWindow* sw = main.solveWindow(); sw && sw->isVisible()) {
            sw->setProblem(P);
            sw->update();
        }
    };
    Optform->setSolveRefresh(solveRefresh);
    Transoptform->setSolveRefresh(solveRefresh);

    // Opening an option window counts as an edit of the input, as for the other input windows.
    main.wire("Optionsforsteadystatecalculation1", [&P, Optform] {
        P.DataSaved = false;
        Present(Optform);
    });
    main.wire("Optionsfortransientcalculation1", [&P, Transoptform] {
        P.DataSaved = false;
        Present(Transoptform);
    });
    main.wire("Framecavityoptions1", [IsoSettForm] { Present(IsoSettForm); });
    main.wire("Temperaturedependecy1", [&P, TDepForm] {
        P.DataSaved = false;
        Present(TDepForm);
    });
    auto notes = [Memoform] {
        Memoform->setWindowModality(Qt::ApplicationModal);
        Present(Memoform);
    };
    main.wire("Projectnotes1", notes);
    main.wire("Projectnotes2", notes);
    if (SolveWindow* sw = main.solveWindow())
        QObject::connect(sw, &SolveWindow::runOptionsRequested, &main,
                         [Optform, Transoptform](bool transient) { Present(transient ? static_cast<QWidget*>(Transoptform) : Optform); });

    // The calculation driver shows these windows when a run needs them.
    DriverFrontEnd::InputWindows& driverWindows = main.driver().frontEnd().inputWindows;
    driverWindows.steadyOptions = [Optform](Problem&) { Present(Optform); };
    driverWindows.tdep = [TDepForm] { Present(TDepForm); };
    driverWindows.frameCavity = [IsoSettForm] { Present(IsoSettForm); };
    driverWindows.checkNumericalMesh = [MeshFm] {
        if (MeshFm->isVisible()) MeshFm->CheckIt();
    };
    // A run refused for a fault in the steps or the temperature dependency shows the window
    // of the fault before the message, the bad step line current.
    runCheckWindows().steps = [StepsForm](Problem&, int n) {
        if (n < 1 || n > 3) return;
        Present(StepsForm[n]);
        StepsForm[n]->showRunState();
    };
    // A window shown already reads the warning of this check too.
    runCheckWindows().tdep = [TDepForm](Problem&) {
        Present(TDepForm);
        TDepForm->showRunState();
    };

    // Old data files carried their steps: the step window offers to save them in a file.
    datFileHooks().stepTableSaveQuery = [StepsForm](Problem&, int n) {
        if (n >= 1 && n <= 3) {
            StepsForm[n]->reload();
            StepsForm[n]->MyCloseQuery();
        }
    };
    // Before a data file, a new problem or the end of the program replaces the tables.
    main.setStepTablesCloseQuery([StepsForm] {
        for (int n = 1; n <= 3; ++n)
            if (!StepsForm[n]->MyCloseQuery()) return false;
        return true;
    });
    // Before a data or pause file is written: the file names the step files of the step-wise
    // functions, so a changed table of one is saved first or its typing stays out of the file.
    main.setStepTablesSaveOffer([&P, StepsForm](const std::string& dataFile) {
        for (int n = 1; n <= 3; ++n) {
            const int kind = P.TimeFuncs[static_cast<std::size_t>(n)].kind;
            if ((kind == 2 || kind == 3) && !StepsForm[n]->MyCloseQuery(dataFile)) return false;
        }
        return true;
    });
    const int listener = AddModelListener([StepsForm, FuncForm, TDepForm, IsoSettForm](Problem& p, ModelEvent e) {
        if (e != ModelEvent::Replaced) return;
        // A problem just read is as saved: refreshing the shown windows edits nothing.
        const bool saved = p.DataSaved;
        for (int n = 1; n <= 3; ++n) {
            StepsForm[n]->reload();
            if (FuncForm[n]->isVisible()) FuncForm[n]->FormShow();
        }
        // The option windows that New and Open leave open hold their options in their fields:
        // they show the new problem's, or their Close would write the old ones into it.
        if (TDepForm->isVisible()) TDepForm->reload();
        if (IsoSettForm->isVisible()) IsoSettForm->FormShow();
        p.DataSaved = saved;
    });
    // The windows go with the main window: nothing may call them after that.
    QObject::connect(&main, &QObject::destroyed, [listener] {
        RemoveModelListener(listener);
        datFileHooks().stepTableSaveQuery = nullptr;
        runCheckWindows() = RunCheckWindows{};
    });

    main.addInputLock([=](bool locked) {
        for (int n = 1; n <= 3; ++n) {
            if (locked)
                StepsForm[n]->DisableItems();
            else
                StepsForm[n]->EnableItems();
            FuncForm[n]->setLocked(locked);
        }
        IsoSettForm->setLocked(locked);
        TDepForm->setLocked(locked);
    });
    main.addRunRefresh([=](Problem&, const SolveDisplay&) {
        for (int n = 1; n <= 3; ++n)
            if (StepsForm[n]->isVisible()) StepsForm[n]->showRunState();
        if (TDepForm->isVisible()) TDepForm->showRunState();
    });
    main.addClearHook([=] {
        for (int n = 1; n <= 3; ++n) FuncForm[n]->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{Optform, Transoptform, MeshFm}) w->hide();
    });
}

}  // namespace nodra
