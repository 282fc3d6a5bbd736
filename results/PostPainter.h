#pragma once
// One redraw of the post-processor: the layers in their order, painted through one painter
// that may be the window's image, a printer page or a picture file.

#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "results/DrawList.h"
#include "results/FieldRender.h"
#include "results/LabelPlacement.h"
#include "results/PostState.h"

namespace nodra {

struct Problem;

struct PaintContext {
    bool mouseHeld = false;   // a button is held in the window: only the fast layers
    bool keyHeld = false;     // a key is held: likewise
    bool runRefresh = false;  // the periodic refresh of a running calculation
    bool keepImage = false;   // do not clear the background this time
    int toolbarHeight = 0;    // the lower tool bar over the canvas's bottom (mesh coordinates)
    int penWidth = 1;         // lines on screen ("Thick pen" 2); the printer's come from the problem
    std::vector<TextBox> labelKeepOut;  // boxes the isotherm labels leave free (the legend on a page)
};

struct PaintOutcome {
    bool fieldPainted = false;
    FieldDrawResult field;
    std::string countText;  // the field's count text (caption base), empty when no field
    std::vector<TextBox> isoLabels;  // where the isotherm labels stand
};

// Whether the background is cleared: not when keeping the image, and not during a run's
// refresh when nothing the field covers can have disappeared.
bool ClearsBackground(const PostState& S, const PaintContext& c);

// Paints every layer. `image` is the target of the pixel method when the painter paints on
// it (the window); otherwise (printer, picture) the field goes through a temporary image.
PaintOutcome PaintPost(Problem& P, PostState& S, FieldRenderer& renderer, QPainter& painter, QImage* image,
                       const PaintContext& c);

// Text sizes of the painter's font on its device.
TextMeasure MeasureOf(const QPainter& painter);

}  // namespace nodra
