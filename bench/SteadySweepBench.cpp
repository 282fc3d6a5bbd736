// The threaded steady sweep against a plain single-thread Gauss–Seidel SOR kernel on a grid of
// the same size: cells per second of each, so their ratio reads off directly.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/SteadySweep.h"
#include "core/ThreadPool.h"
#include "fixtures/SolverFixtures.h"

using namespace nodra;

namespace {

// Five-point SOR on an n × n grid with a fixed frame, i outer, j inner, one thread:
//   T(i,j) += ω·((T(i-1,j) + T(i+1,j) + T(i,j-1) + T(i,j+1))/4 − T(i,j)).
void ReferenceSor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::ptrdiff_t s = n + 2;
    std::vector<double> T(static_cast<std::size_t>(s * s), 0.0);
    for (std::ptrdiff_t j = 0; j < s; ++j) T[static_cast<std::size_t>(j)] = 20.0;  // column i = 0 at 20 °C
    const double omega = 1.95;
    double* t = T.data();
    for (auto _ : state) {
        for (std::ptrdiff_t i = 1; i <= n; ++i)
            for (std::ptrdiff_t c = i * s + 1; c <= i * s + n; ++c)
                t[c] += omega * (0.25 * (t[c - s] + t[c + s] + t[c - 1] + t[c + 1]) - t[c]);
        benchmark::ClobberMemory();
    }
    state.counters["cells/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * n, benchmark::Counter::kIsRate);
}

// One sweep of the given scheme on the uniform square, with `threads` threads.
void ThreadedSweep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const int scheme = static_cast<int>(state.range(2));
    auto P = testing::MakeSquare(n);
    testing::PrepareSteady(*P);
    P->TrackTemps = false;
    SetKernelThreadCount(threads);
    void (*sweep[])(Problem&) = {SweepScheme0, SweepScheme1, SweepScheme2, SweepScheme3};
    sweep[scheme](*P);  // builds the sweep cache
    for (auto _ : state) {
        sweep[scheme](*P);
        benchmark::ClobberMemory();
    }
    SetKernelThreadCount(0);
    state.counters["cells/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * n, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(ReferenceSor)->Arg(1000)->ArgName("n")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ThreadedSweep)
    ->ArgsProduct({{1000}, {1, 2, 4, 8}, {0, 3}})
    ->ArgNames({"n", "threads", "scheme"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
