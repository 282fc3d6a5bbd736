#pragma once
// Where result windows open that a command places itself: the post-processor's print preview
// (a portrait page in the middle of the screen) and the recorder's chart (beside the Record
// window, never over its buttons). The places are frames, title bar and borders included, on
// a screen's available area; the windows take them through `SetWindowFrame`
// (core/ui/WindowFrame.h).

#include <QMargins>
#include <QRect>
#include <QSize>

#include "core/ui/WindowFrame.h"
#include "results/WindowFrames.h"

class QWidget;

namespace nodra {

// The preview's frame: as high as the main window's client area (at most the available
// height), 0.8 of that wide, centred on the available area and wholly on it.
QRect PreviewPrintFrame(const QRect& available, int mainClientHeight);

// The chart's frame of size `chart` near the Record window's frame `recorder`, whose title
// bar, menus and button row end at y = `headBottom`: right of it, left of it, below or above
// it where the whole chart fits on the available area; else narrowed beside it where a
// readable chart fits; else below the button row over the rest of the Record window. Only
// where none of these fits does it cover the head of the Record window.
QRect ChartBesideRecorder(const QRect& available, const QRect& recorder, int headBottom, const QSize& chart);

// "Tile window": the post-processor's frame over the right two thirds of the main window's
// client area `client`, from two pixels under its menus (which end at y = `menuBottom`) to
// two pixels over its status line (which starts at y = `statusTop`), so that neither the
// main window's title bar nor its menus lie under it.
QRect TileFrame(const QRect& client, int menuBottom, int statusTop);

}  // namespace nodra
