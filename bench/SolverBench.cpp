// Cells per second of the steady sweeps and the transient step.
#include <benchmark/benchmark.h>

#include "core/Host.h"
#include "core/SteadySweep.h"
#include "core/TransientStep.h"
#include "fixtures/SolverFixtures.h"

using namespace nodra;

namespace {

// Each pass is one SteadyIteration with the chosen scheme. cells/s is iterations × n² over the
// elapsed time; at n = 1000 that is one million cells per sweep.
void SteadySweep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int scheme = static_cast<int>(state.range(1));
    auto P = testing::MakeSquare(n);
    testing::PrepareSteady(*P);
    P->SchemeChoiceOn = true;
    P->SweepSchemeNo = scheme;
    for (auto _ : state) {
        SteadyIteration(*P);
        benchmark::ClobberMemory();
    }
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * n * n,
                                                   benchmark::Counter::kIsRate);
}

void TransientTimeStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto P = testing::MakeSquare(n);
    testing::PrepareTransient(*P);
    P->SimTime = 1e30;
    for (auto _ : state) {
        // The name must be qualified: unqualified lookup would find this benchmark function of the
        // same name first, and that function does not take a Problem.
        nodra::TransientTimeStep(*P);
        benchmark::ClobberMemory();
    }
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * n * n,
                                                   benchmark::Counter::kIsRate);
}

}  // namespace

// ArgsProduct gives eight runs: each of n = 200 and 1000 with each of schemes 0 to 3.
BENCHMARK(SteadySweep)->ArgsProduct({{200, 1000}, {0, 1, 2, 3}})->ArgNames({"n", "scheme"})->Unit(benchmark::kMillisecond);
BENCHMARK(TransientTimeStep)->Arg(200)->Arg(1000)->ArgName("n")->Unit(benchmark::kMillisecond);
