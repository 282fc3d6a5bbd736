// The recorder's share of a steady run that records at every pass: one sweep of the
// 1000 × 1000 square with and without a row of six columns (boundary sums, two point values
// through TempAtPointAvg and a line of 1000 faces) after it.
#include <benchmark/benchmark.h>

#include "core/Flows.h"
#include "core/Host.h"
#include "core/SteadySweep.h"
#include "fixtures/SolverFixtures.h"
#include "results/Recorder.h"

using namespace nodra;

namespace {

void SetColumns(Problem& P) {
    P.Opt.RecordEnabled = true;
    P.NumRecColumns = 6;
    P.RecColumns[1].colkind = 0;
    P.RecColumns[2].colkind = 1;
    P.RecColumns[2].boundlist = "1-4";
    ParseRecBounds(P, 2);
    P.RecColumns[3].colkind = 2;
    P.RecColumns[3].px = 0.37f, P.RecColumns[3].py = 0.61f;
    P.RecColumns[4].colkind = 3;
    P.RecColumns[4].px = 0.999f, P.RecColumns[4].py = 0.5f;  // at the edge: four samples
    P.RecColumns[5].colkind = 5;
    P.RecColumns[5].li1 = P.RecColumns[5].li2 = 1;  // the right side, all 1000 faces
    P.RecColumns[5].lj1 = 0, P.RecColumns[5].lj2 = 1;
    P.RecColumns[6].colkind = 2;
    P.RecColumns[6].px = 0.5f, P.RecColumns[6].py = 0.5f;
}

void SteadyPassRecorded(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool record = state.range(1) != 0;
    auto P = testing::MakeSquare(n);
    testing::PrepareSteady(*P);
    SetColumns(*P);
    CalcNodeFlows(*P);
    Recorder rec;
    rec.InsertZero(*P);
    for (auto _ : state) {
        SteadyIteration(*P);
        if (record) rec.InsertThis(*P);
        benchmark::ClobberMemory();
    }
}

void RecorderRow(benchmark::State& state) {
    auto P = testing::MakeSquare(static_cast<int>(state.range(0)));
    testing::PrepareSteady(*P);
    SetColumns(*P);
    CalcNodeFlows(*P);
    Recorder rec;
    rec.InsertZero(*P);
    for (auto _ : state) {
        rec.InsertThis(*P);
        ++P->IterCount;
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(SteadyPassRecorded)->ArgsProduct({{1000}, {0, 1}})->ArgNames({"n", "record"})->Unit(benchmark::kMillisecond);
BENCHMARK(RecorderRow)->Arg(1000)->ArgName("n")->Unit(benchmark::kMicrosecond);
