// The transient step on 1, 2, 4 and 8 threads against a bare double-buffered five-point
// explicit step on one thread (as built for any x86-64, native:0, and for this machine,
// native:1), on a square of 1000 × 1000 cells. Compare the cells/s of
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
struct Bare {
    static constexpr int n = kN;
    static constexpr std::ptrdiff_t s = n + 2;
    std::vector<double> a, b;
    std::vector<float> kx, ky, w;
    double* T;
    double* Tn;

    Bare() {
        const std::size_t size = static_cast<std::size_t>(s) * s;
        a.resize(size);
        b.resize(size);
        kx.assign(size, 1.0f);
        ky.assign(size, 1.0f);
        w.assign(size, 0.2f);
        for (std::size_t c = 0; c < size; ++c) a[c] = b[c] = static_cast<double>(c % 97);
        T = a.data();
        Tn = b.data();
    }

    // Columns i0 .. i1-1.
    [[gnu::always_inline]] inline void body(int i0, int i1) {
        for (int i = i0; i < i1; ++i) {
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
    }
    // As the compiler builds it for any x86-64.
    void columns(int i0, int i1) { body(i0, i1); }
    // Built for the machine, as the program's kernels are (and free to fuse multiply-adds).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    [[gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")]]
#endif
    void nativeColumns(int i0, int i1) {
        body(i0, i1);
    }
};

void BareExplicitStep(benchmark::State& state) {
    Bare bare;
    const bool native = state.range(0) != 0;
    for (auto _ : state) {
        if (native)
            bare.nativeColumns(1, kN + 1);
        else
            bare.columns(1, kN + 1);
        std::swap(bare.T, bare.Tn);
        benchmark::ClobberMemory();
    }
    state.counters["cells/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kN * kN, benchmark::Counter::kIsRate);
}

// The bare step built for the machine, split into bands of columns over the kernel threads:
// how far the memory of this machine lets any such step go on several cores.
void BareExplicitStepThreads(benchmark::State& state) {
    SetKernelThreadCount(static_cast<int>(state.range(0)));
    Bare bare;
    for (auto _ : state) {
        KernelPool().run([&](int k, int n) { bare.nativeColumns(1 + kN * k / n, 1 + kN * (k + 1) / n); });
        std::swap(bare.T, bare.Tn);
        benchmark::ClobberMemory();
    }
    state.counters["cells/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kN * kN, benchmark::Counter::kIsRate);
    SetKernelThreadCount(0);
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

BENCHMARK(BareExplicitStep)->Arg(0)->Arg(1)->ArgName("native")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareExplicitStepThreads)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TransientStepThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
