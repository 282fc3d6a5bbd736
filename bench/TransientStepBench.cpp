// The transient step on 1, 2, 4 and 8 threads against a bare double-buffered five-point
// explicit step on one thread, on a square of 1000 × 1000 cells. Compare the cells/s of
// TransientStepThreads/threads:N with BareExplicitStep.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/ThreadPool.h"
#include "core/TransientStep.h"
#include "fixtures/SolverFixtures.h"

using namespace nodra;

namespace {

constexpr int kN = 1000;

// The reference: T' = T + w·Σ K·(T_nb − T) over four faces, with the conductances of the
// x- and y-faces and the weight w = Δt/C as singles, temperatures as doubles, two buffers.
void BareExplicitStep(benchmark::State& state) {
    const int n = kN;
    const std::ptrdiff_t s = n + 2;
    const std::size_t size = static_cast<std::size_t>(s) * s;
    std::vector<double> a(size), b(size);
    std::vector<float> kx(size, 1.0f), ky(size, 1.0f), w(size, 0.2f);
    for (std::size_t c = 0; c < size; ++c) a[c] = b[c] = static_cast<double>(c % 97);
    double* T = a.data();
    double* Tn = b.data();
    for (auto _ : state) {
        for (int i = 1; i <= n; ++i) {
            const std::ptrdiff_t c0 = i * s;
            const double* __restrict t = T + c0;
            double* __restrict tn = Tn + c0;
            const float* __restrict kl = kx.data() + c0 - s;
            const float* __restrict kr = kx.data() + c0;
            const float* __restrict kb = ky.data() + c0;
            const float* __restrict wc = w.data() + c0;
            for (int j = 1; j <= n; ++j) {
                const double tc = t[j];
                tn[j] = tc + wc[j] * (kl[j] * (t[j - s] - tc) + kr[j] * (t[j + s] - tc) + kb[j - 1] * (t[j - 1] - tc) +
                                      kb[j] * (t[j + 1] - tc));
            }
        }
        std::swap(T, Tn);
        benchmark::ClobberMemory();
    }
    state.counters["cells/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * n, benchmark::Counter::kIsRate);
}

// The program's whole time step (boundary flows, cell update, boundary heat).
void TransientStepThreads(benchmark::State& state) {
    SetKernelThreadCount(static_cast<int>(state.range(0)));
    auto P = testing::MakeSquare(kN);
    testing::PrepareTransient(*P);
    P->SimTime = 1e30;
    TransientTimeStep(*P);
    for (auto _ : state) {
        TransientTimeStep(*P);
        benchmark::ClobberMemory();
    }
    state.counters["cells/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kN * kN, benchmark::Counter::kIsRate);
    SetKernelThreadCount(0);
}

}  // namespace

BENCHMARK(BareExplicitStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TransientStepThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
