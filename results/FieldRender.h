#pragma once
// Painting the field: pixel by pixel into an image (each pixel mapped to the model and
// evaluated from the node temperatures and face flows of its cell), or cell by cell as
// filled quadrilaterals through a painter (screen, printer or picture alike).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "results/FieldColors.h"
#include "results/PostView.h"

class QImage;
class QPainter;

namespace nodra {

struct Problem;

struct FieldOptions {
    FieldMode mode = FieldMode::None;
    bool showInCavities = false;  // "Show T and Q in cavities"
    bool meshDown = false;        // "Mes&h": the cell method keeps black cell edges
};

struct FieldDrawResult {
    long painted = 0;     // pixels or polygons
    int columns = 0, rows = 0;  // of the pixel range (pixel method)
    bool byPixel = true;
    bool aborted = false;
};

// The device pixels of the visible model: the bounding box of the model corners in the view,
// cut to the view window, without its border pixels. Empty when nothing of the model shows.
struct PixelRange {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    bool empty() const { return x1 < x0 || y1 < y0; }
};
PixelRange VisibleModelPixels(const Problem& P, const ViewGeometry& V);

// The caption after a field drawing: "N Pixels (cxr)" or "N Polygons".
std::string FieldCountText(const FieldDrawResult& r);

// True when painting pixel by pixel costs less than painting the visible cells.
bool PixelDrawIsFaster(const Problem& P, const ViewGeometry& V, bool directBuffer);

// Per-cell facts that do not change during one drawing (which cells are painted, which are
// holes), built once per drawing so the pixel loop tests nothing else.
class FieldRenderer {
public:
    // Paints the visible model into `image` (Format_RGB32 or ARGB32, the size of the pixel
    // area); other pixels keep their colour. `abort` is asked every 1000 pixels (may be empty).
    FieldDrawResult DrawFieldByPixel(const Problem& P, const ViewGeometry& V, ColorState& C, const FieldOptions& o,
                                     QImage& image, const std::function<bool()>& abort = {});
    // Fills every visible admitted cell as a polygon.
    FieldDrawResult DrawFieldByCell(const Problem& P, const ViewGeometry& V, ColorState& C, const FieldOptions& o,
                                    QPainter& painter, const std::function<bool()>& abort = {});

private:
    void prepare(const Problem& P, FieldMode mode, bool showInCavities);
    std::vector<uint8_t> flags_;
    std::vector<double> left_, right_, bottom_, top_;
};

}  // namespace nodra
