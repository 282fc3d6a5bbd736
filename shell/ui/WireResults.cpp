// The main window's menu items of the post-processor and the result windows.
#include "shell/ui/Wiring.h"

#include <QAction>
#include <optional>

#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"
#include "preproc/TempLines.h"
#include "results/ui/CurveWindow.h"
#include "results/ui/PostWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowStacking.h"

namespace nodra {

void WireResultWindows(MainWindow& main, Problem& P) {
    // The post-processor lives as long as the main window; it is only shown and hidden.
    auto* post = new PostWindow(P, &main);
    main.addCaptionHook([post] { post->applyCaptions(); });
    main.wire("Graphic1", [&main, &P, post] {
        if (post->isMinimized()) {
            WindowStacking::bringToFront(post);
            return;
        }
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
    // A reset or loaded field is painted at once, whatever "update on solve" says.
    main.addResultRefresh([post] {
        if (!post->isVisible()) return;
        post->Mess2ToGraphic();
        post->PaintGraphics(true);
    });
    // An edited or replaced model is prepared again and fitted on the next activation.
    // A file read with an input error is not laid out in a shown post-processor, which would
    // build the faulty model again: it is fitted to the new problem when it is next prepared.
    const int token = AddModelListener([post](Problem& problem, ModelEvent e) {
        if (e == ModelEvent::Replaced && problem.InputError) {
            post->state().PostViewFitted = false;
            post->state().CaptionBase = FileCaptionBase(problem);
            return;
        }
        post->modelChanged();
    });
    QObject::connect(post, &QObject::destroyed, [token] { RemoveModelListener(token); });


    // The curve along a temperature line or the boundaries. The pre-processor's lines are
    // mapped on every request, so a line follows the drawing, its mesh lines and its units.
    auto* curve = new CurveWindow(P, &main);
    main.addCaptionHook([curve] { curve->applyCaptions(); });
    curve->findLine = [&P](int32_t n, bool& found) -> std::optional<CurveLine> {
        DrawingConversion& conv = TheConversion();
        DrawingState& S = TheDrawing();
        auto frame = [&] {
            return TempLineFrame{&conv.LinesX, &conv.LinesY, P.ScaleFactor, S.unit, S.RefX, S.RefY,
                                 S.ShiftX - conv.LinesShiftX, S.ShiftY - conv.LinesShiftY};
        };
        std::optional<TempLineEnds> e = FindTempLine(S.drawing, n, frame(), found);
        // A line asked for before any Update: a check without export builds the mesh lines.
        if (found && !e && conv.NumLinesY() <= 0) {
            conv.MyValidate(P, S, TheMaterials().DataList, false, false);
            e = FindTempLine(S.drawing, n, frame(), found);
        }
        if (!e) return std::nullopt;
        return CurveLine{e->tag, e->x1, e->y1, e->x2, e->y2, e->x1p, e->y1p, e->x2p, e->y2p};
    };
    main.wire("Temperaturealonglineboundaries1", [curve] { WindowStacking::bringToFront(curve); });
    main.addRunRefresh([curve](Problem&, const SolveDisplay&) {
        if (curve->isVisible()) curve->MyUpdate();
    });
    main.addResultRefresh([curve] {
        if (curve->isVisible()) curve->MyUpdate();
    });
    // New and Open close it with the other result windows.
    main.addClearHook([curve] { curve->close(); });
    // A new, opened or edited model is drawn again while the curve is shown.
    const int curveToken = AddModelListener([curve](Problem& problem, ModelEvent e) {
        if (e == ModelEvent::Replaced) {
            curve->loadFields();
            if (curve->isVisible()) curve->GetTempLine(problem.TempLineNo);
        } else if (curve->isVisible()) {
            curve->MyUpdate();
        }
    });
    QObject::connect(curve, &QObject::destroyed, [curveToken] { RemoveModelListener(curveToken); });

    WireRecorderWindows(main, P);
    WireAutoMeshWindows(main, P);
}

}  // namespace nodra
