// The flood fill of a whole 4000 × 4000 picture (16 million pixels), and the adjustments.
#include <benchmark/benchmark.h>

#include <QImage>

#include "bitmap/FloodFill.h"
#include "bitmap/ImageAlgorithms.h"

using namespace nodra;

namespace {

void FloodFillWhole(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    QImage white(n, n, QImage::Format_RGB32);
    white.fill(0xFFFFFFFFu);
    for (auto _ : state) {
        // The copy is made with timing paused, so each fill starts from an all-white picture and
        // the copy's cost is not counted.
        state.PauseTiming();
        QImage img = white.copy();
        state.ResumeTiming();
        const FillResult r = FloodFillTolerance(img, n / 2, n / 2, 0xFF0000FFu, 0xFFFFFFFFu, 10, [] { return true; });
        benchmark::DoNotOptimize(r.filled);
    }
    // Each iteration fills n × n pixels, which is 16 million at n = 4000.
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * n, benchmark::Counter::kIsRate);
}

void AdjustAll(benchmark::State& state) {
    QImage img(2000, 2000, QImage::Format_RGB32);
    img.fill(qRgb(120, 80, 200));
    for (auto _ : state) {
        // Adjusts the same picture again on every pass; ClobberMemory keeps its writes from being
        // dropped.
        ApplyAdjustments(img, 5, 10, -10, 20);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(FloodFillWhole)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(AdjustAll)->Unit(benchmark::kMillisecond);
