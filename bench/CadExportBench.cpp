// The CAD viewer's export at the largest size: a drawing of 10 000 entities (lines, arcs,
// filled quadrilaterals) and an SVG picture drawn into 2000 × 2000 pixels, the SVG's pixels
// snapped to its own colours.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bitmap/CadReaders.h"
#include "bitmap/CadRender.h"

using namespace nodra;

namespace {

// Entity k sits in slot x = k % 100, y = k / 100, so k = 250 lands at (50, 2). The kind cycles by
// k % 3 and the layer alternates by k % 2, which spreads both layers and all three kinds over the
// whole 100 × 100 area.
CadDocument ManyEntities() {
    CadDocument d;
    const int a = d.layerIndex("A"), b = d.layerIndex("B");
    d.layers[static_cast<size_t>(a)].color = 255;
    d.layers[static_cast<size_t>(b)].color = 16711680;
    for (int k = 0; k < 10000; ++k) {
        CadEntity e;
        const double x = k % 100, y = k / 100;
        e.layer = k % 2 ? a : b;
        switch (k % 3) {
        case 0:
            e.kind = CadKind::Line;
            e.points = {{x, y}, {x + 0.9, y + 0.7}};
            break;
        case 1:
            e.kind = CadKind::Arc;
            e.center = {x + 0.5, y + 0.5};
            e.radiusX = e.radiusY = 0.4;
            e.startDeg = 10;
            e.spanDeg = 250;
            break;
        default:
            e.kind = CadKind::Fill;
            e.points = {{x, y}, {x + 0.8, y}, {x + 0.8, y + 0.8}, {x, y + 0.8}};
            break;
        }
        d.entities.push_back(e);
    }
    // Runs after the last entity is pushed, so the extents the export reads cover every entity.
    d.recomputeExtents();
    return d;
}

void ExportEntities(benchmark::State& state) {
    // The document is built once, outside the timed loop, so only the rendering is measured.
    const CadDocument d = ManyEntities();
    for (auto _ : state) {
        QImage img = RenderCadToImage(d, d.extents(), QSize(2000, 2000), {});
        benchmark::DoNotOptimize(img.constBits());
    }
}

void ExportSvg(benchmark::State& state) {
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>";
    // The 50 circles have centres 0, 2, …, 98 and radius 20, so they overlap heavily in two
    // alternating fill colours.
    for (int k = 0; k < 50; ++k)
        svg += QByteArray("<circle cx='") + QByteArray::number(k * 2) + "' cy='50' r='20' fill='#" +
               (k % 2 ? "ff0000" : "0000ff") + "'/>";
    svg += "</svg>";
    const CadReadResult r = ReadSvg(svg);
    for (auto _ : state) {
        QImage img = RenderCadToImage(r.doc, r.doc.extents(), QSize(2000, 2000), {});
        benchmark::DoNotOptimize(img.constBits());
    }
    // 4e6 is the 2000 × 2000 pixels of each export; kIsRate divides the total by the elapsed time.
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 4e6, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(ExportEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportSvg)->Unit(benchmark::kMillisecond);
