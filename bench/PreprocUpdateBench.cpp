// The pre-processor's Update of a drawing with 2 000 rectangles into a 1000 × 1000 model:
// lines, the walk, the cells per interval, the material cells and the model steps, written
// into the staging copy and swapped in. Must stay under one second.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/Host.h"
#include "core/Problem.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"

using namespace nodra;

namespace {

void PreprocUpdate(benchmark::State& state) {
    ScriptedHost host;
    ScopedHost scoped(host);
    auto P = std::make_unique<Problem>();
    InitProblemData(*P);
    P->ScaleFactor = 10;
    P->Opt.UseMesh = 1;
    P->MeshCellsX = P->MeshCellsY = 1000;
    P->LongBoundaries = true;
    MaterialList list;
    list.AddBasic();
    list.Add(TRec{"Concrete", "1.7", "1.7", "2.1", 255, 0});
    list.Add(TRec{"Wool", "0.037", "0.037", "0.03", 65535, 0});
    list.Add(TRec{"Timber", "0.13", "0.13", "0.8", 32768, 0});
    const char* names[3] = {"Concrete", "Wool", "Timber"};
    // 40 × 50 rectangles of 40 × 30 units: 41 and 51 mesh lines, 25 and 20 cells per interval.
    auto S = std::make_unique<DrawingState>();
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 50; ++j) {
            DrawObject o;
            o.cls = DrawClass::TPipeObj;
            o.X = i * 40;
            o.X2 = i * 40 + 40;
            o.Y = -(j + 1) * 30;
            o.Y2 = -j * 30;
            o.MyMaterial = names[(i * 7 + j * 3) % 3];
            S->drawing.layer(kLayerMaterials).Objects.push_back(o);
        }
    DrawingConversion conv;
    bool ok = true;
    for (auto _ : state) {
        ok = conv.MyValidate(*P, *S, list, true, false) && ok;
        benchmark::DoNotOptimize(P->NumCellsX);
    }
    if (!ok || P->NumCellsX != 1000 || P->NumCellsY != 1000) state.SkipWithError("the Update did not give 1000 × 1000 cells");
    state.counters["rects"] = conv.RectCount;
}

}  // namespace

BENCHMARK(PreprocUpdate)->Unit(benchmark::kMillisecond);
