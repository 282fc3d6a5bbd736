// The main window's automatic mesh refinement (F7) and the Guess window.
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <algorithm>

#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/ui/BringToFront.h"
#include "input/ui/BCWindow.h"
#include "input/ui/NumericalMeshWindow.h"
#include "results/AutoMesh.h"
#include "results/BoundaryFlows.h"
#include "results/ui/AutoMeshWindow.h"
#include "shell/AutoMeshRun.h"
#include "shell/CalcDriver.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowStacking.h"
#include "shell/ui/Wiring.h"

namespace nodra {

void WireAutoMeshWindows(MainWindow& main, Problem& P) {
    AutoMesh& am = TheAutoMesh();
    am.setProblem(P);
    // Each level: the pre-processor's Update (which reads CENActive from the driver) and a
    // steady run from the Solve menu's command.
    am.hooks.activeChanged = [&main](bool on) { main.driver().CENActive = on; };
    am.hooks.drawingEmpty = [&main] { return main.driver().frontEnd().drawingEmpty(); };
    am.hooks.update = [&main] { return main.driver().frontEnd().runPreprocUpdate(); };
    am.hooks.solve = [&main] { return RunAutoMeshLevel(main.driver()); };
    am.hooks.batchFlowLines = [&P] { return BatchFlowLines(P); };

    // The question about separate cell counts is asked with the mesh window in view; the
    // window then shows the choice the refinement left.
    if (auto* mesh = main.findChild<NumericalMeshWindow*>(QStringLiteral("MeshFm"))) {
        am.hooks.showMeshWindow = [mesh, &P](bool show) {
            if (show) {
                ShowOnTop(mesh);
                return;
            }
            if (QAbstractButton* b = mesh->useMesh()->button(std::clamp(P.Opt.UseMesh, 0, 1))) b->setChecked(true);
            mesh->UseMeshClick();
            mesh->hide();
        };
    }

    auto* cen = new AutoMeshWindow(am, &main);
    auto* bc = main.findChild<BCWindow*>(QStringLiteral("BCform"));
    // "Get current BC temperatures and calculate flows": the boundary-condition window with its
    // "Get L2D flows" button, which takes the typed temperatures into the example.
    cen->showL2DFlows = [&main, bc] {
        if (bc && bc->isVisible()) {
            bc->FormShow();
            bc->raise();
        } else if (QAction* item = main.findChild<QAction*>(QStringLiteral("Boundaryconditions1"))) {
            item->trigger();
        }
    };
    if (bc) {
        bc->getL2DFlows = [bc, cen, &am] {
            if (!bc->MyValidate()) return;
            if (!cen->isVisible()) cen->show();
            am.DoExample();
        };
    }
    // The boundary-condition window shows the unit temperatures of an L2D row, and the user's
    // afterwards, without taking its own table back into the types; the result windows say
    // whether the field held is still one of the types in force (a stopped L2D leaves a row's).
    am.hooks.bcValuesChanged = [bc, &main] {
        if (bc && bc->isVisible()) bc->FormShow();
        main.driver().frontEnd().refreshResultWindows();
    };
    am.hooks.showWindow = [cen] {
        cen->loadSettings();
        ShowOnTop(cen);
    };
    main.wire("Automaticmesh1", [cen] { WindowStacking::bringToFront(cen); });
    const int token = AddModelListener([cen](Problem&, ModelEvent e) {
        if (e == ModelEvent::Replaced) cen->loadSettings();
    });
    auto* guess = new GuessWindow(&main);
    main.wire("Guessheatflowtemperature1", [guess] { WindowStacking::bringToFront(guess); });
    QObject::connect(cen, &QObject::destroyed, [token] {
        RemoveModelListener(token);
        AutoMesh::Hooks none;
        TheAutoMesh().hooks = none;
        TheAutoMesh().setProblem(TheProblem());
    });
}

}  // namespace nodra
