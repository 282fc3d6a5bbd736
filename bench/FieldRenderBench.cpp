// The post-processor's field drawn pixel by pixel: a 1000 × 1000 cell model into a view of
// 1000 × 800 pixels, in the T, Q and material colourings.
#include <benchmark/benchmark.h>

#include <QImage>

#include "fixtures/SolverFixtures.h"
#include "results/FieldRender.h"
#include "results/PostState.h"

using namespace nodra;

namespace {

void FieldByPixel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto mode = static_cast<FieldMode>(state.range(1));
    const bool filled = state.range(2) != 0;
    auto P = testing::MakeSquare(n);
    // A field with structure in both directions.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) P->CellTemp(i, j) = 0.02 * i + 0.01 * j;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            P->FlowX(i, j) = static_cast<float>(-0.02 * n);
            P->FlowY(i, j) = static_cast<float>(-0.01 * n + 0.001 * i);
        }
    PostState S;
    SetPixelArea(S.view, 1000, 800);
    NewView(S, *P);
    // Zoomed in until the model covers every pixel of the view.
    if (filled) ZoomView(S.view, 2.2, 2.2);
    S.colors.TempScaleMin = 0;
    S.colors.TempScaleMax = 30;
    S.colors.FluxScaleMin = 0;
    S.colors.FluxScaleMax = 20;
    RebuildMaterialLists(*P, S.colors);
    QImage image(1000, 800, QImage::Format_RGB32);
    FieldRenderer renderer;
    FieldOptions o;
    o.mode = mode;
    long painted = 0;
    for (auto _ : state) {
        painted = renderer.DrawFieldByPixel(*P, S.view, S.colors, o, image).painted;
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = static_cast<double>(painted);
}

}  // namespace

BENCHMARK(FieldByPixel)
    ->Args({1000, static_cast<int>(FieldMode::T), 0})
    ->Args({1000, static_cast<int>(FieldMode::T), 1})
    ->Args({1000, static_cast<int>(FieldMode::Q), 1})
    ->Args({1000, static_cast<int>(FieldMode::Mat), 1})
    ->Args({100, static_cast<int>(FieldMode::T), 1})
    ->Unit(benchmark::kMillisecond);
