// The main window's menu items of the input windows.
#include <QAction>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/Problem.h"
#include "input/ui/BCWindow.h"
#include "input/ui/InputMeshWindow.h"
#include "input/ui/InsertMeshWindow.h"
#include "input/ui/SegmentWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/Wiring.h"

namespace nodra {

namespace {

// Shows a window, or brings it to the front when it is shown already.
void Present(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

// Shows a window modally unless a calculation runs (then beside the solve window).
void PresentModal(Problem& P, QWidget* w) {
    if (!w->isVisible()) w->setWindowModality(P.Solving ? Qt::NonModal : Qt::ApplicationModal);
    Present(w);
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

    // The windows of rectangles, areas and lines that close before the mesh or the walk
    // changes under them.
    auto rectWindows = std::make_shared<std::vector<QWidget*>>();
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
    main.wire("Insertmeshpoint1", [&P, insertmeshform] {
        P.DataSaved = false;
        Present(insertmeshform);
    });
    main.wire("Boundaryconditions1", [&P, BCform] {
        P.DataSaved = false;
        // The window is toggled; hiding it goes through its closing, which applies the lists.
        if (BCform->isVisible())
            BCform->close();
        else
            Present(BCform);
    });

    main.addInputLock([=](bool locked) {
        InpMeshForm->setLocked(locked);
        NumMeshxForm->setLocked(locked);
        NumMeshyForm->setLocked(locked);
        insertmeshform->setLocked(locked);
        BCform->setLocked(locked);
    });
    main.addClearHook([=] {
        for (QWidget* w : std::initializer_list<QWidget*>{InpMeshForm, NumMeshxForm, NumMeshyForm, insertmeshform, BCform})
            w->hide();
    });
}

}  // namespace nodra
