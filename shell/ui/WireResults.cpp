// The main window's menu items of the post-processor and the result windows.
#include "shell/ui/Wiring.h"

#include <QAction>

#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "results/ui/PostWindow.h"
#include "shell/ui/MainWindow.h"

namespace nodra {

void WireResultWindows(MainWindow& main, Problem& P) {
    // The post-processor lives as long as the main window; it is only shown and hidden.
    auto* post = new PostWindow(P, &main);
    main.wire("Graphic1", [&main, &P, post] {
        if (post->isVisible()) {
            post->close();
            return;
        }
        // The field cannot be shown over a broken boundary walk or bad input data.
        const int refusal = P.BoundaryError ? 689 : P.InputError ? 687 : 0;
        if (refusal) {
            InfoBox(P, LangMenuText(refusal));
            main.setStatusText(QString::fromStdString(LangMenuText(refusal)));
            return;
        }
        post->showPost();
    });

    // During a run, at the update interval, and once at its end.
    main.addRunRefresh([post](Problem& Pr, const SolveDisplay&) {
        post->Mess2ToGraphic();
        // The refresh at the end of the run always paints.
        if (post->state().s.UpdateOnSolve) post->PaintGraphics(!Pr.Solving);
    });
    // An edited or replaced model is prepared again and fitted on the next activation.
    const int token = AddModelListener([post](Problem&, ModelEvent) { post->modelChanged(); });
    QObject::connect(post, &QObject::destroyed, [token] { RemoveModelListener(token); });

    WireRecorderWindows(main, P);
}

}  // namespace nodra
