#pragma once
// A persistent pool of worker threads for the solver kernels, and the progress counters a
// wavefront sweep uses to follow its neighbour.
//
// The pool runs one job at a time: run(fn) calls fn(k, n) for k = 0..n-1, part k = 0 on the
// calling thread, and returns when every part is done. Waiting threads spin briefly, then
// sleep on a futex, so a worker that lost its core to another process does not keep the
// others spinning for whole time slices.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace nodra {

// Threads the kernels use: NODRA_THREADS when it holds a positive integer, else the CPUs the
// process may run on (its affinity mask), else std::thread::hardware_concurrency; at least 1.
// SetKernelThreadCount(n > 0) overrides both (tests); SetKernelThreadCount(0) restores them.
int KernelThreadCount();
void SetKernelThreadCount(int n);

// One pause of a busy wait (the processor's spin-loop hint).
void SpinPause();

// A short busy wait before a thread sleeps: long enough to cover the gap between two steps of
// a wavefront or two jobs, short enough not to hold a core another thread needs (`limit`, 50 µs
// unless a caller knows its gaps to be longer). Returns whether `done()` came true.
inline constexpr auto kSpinTime = std::chrono::microseconds(50);

template <class Done>
bool SpinBriefly(Done done, std::chrono::microseconds limit = kSpinTime) {
    for (int i = 0; i < 64; ++i) {
        if (done()) return true;
        SpinPause();
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (done()) return true;
            SpinPause();
        }
        if (std::chrono::steady_clock::now() - start > limit) return done();
    }
}

class ThreadPool {
public:
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int size() const { return threads_; }

    // fn(k, n) for k = 0..n-1 with n = min(parts, size()) (at least 1). A call made while the
    // pool is busy (another thread's job, or from inside a job) runs fn(0, 1) on the caller.
    template <class F>
    void run(int parts, F&& fn) {
        using Fn = std::remove_reference_t<F>;
        dispatch(parts, &Call<Fn>, const_cast<void*>(static_cast<const void*>(&fn)), false);
    }
    template <class F>
    void run(F&& fn) {
        run(threads_, std::forward<F>(fn));
    }

    // As run(parts, fn), for jobs whose parts take up one another's work: a part whose thread
    // has not started it by the time part 0 returns is not run at all, so the call does not
    // wait for threads that another process keeps off their cores. It returns once part 0
    // and every part that did start are done; every part that runs sees the same n.
    template <class F>
    void runShared(int parts, F&& fn) {
        using Fn = std::remove_reference_t<F>;
        dispatch(parts, &Call<Fn>, const_cast<void*>(static_cast<const void*>(&fn)), true);
    }

private:
    using Entry = void (*)(void*, int, int);
    template <class Fn>
    static void Call(void* ctx, int k, int n) {
        (*static_cast<Fn*>(ctx))(k, n);
    }
    void dispatch(int parts, Entry entry, void* ctx, bool shared);
    bool join(unsigned long long serial);
    void workerLoop(int k);

    int threads_;
    std::vector<std::thread> workers_;
    std::mutex busy_;

    // The current job; written by the caller before `generation_` moves on.
    Entry entry_ = nullptr;
    void* ctx_ = nullptr;
    int parts_ = 1;

    alignas(64) std::atomic<unsigned long long> generation_{0};
    std::atomic<int> sleepers_{0};
    alignas(64) std::atomic<int> remaining_{0};
    // Shared jobs: the job's serial number in the high half; in the low half a closed bit (set
    // when part 0 has returned) and the number of parts under way.
    std::atomic<unsigned long long> joined_{0};
    std::atomic<int> callerSleeping_{0};
    std::atomic<bool> stop_{false};
};

// The process-wide pool, sized by SetKernelThreadCount's override, else by NODRA_THREADS or
// the affinity as they were at its first use (made anew when the override changes; change it
// only while no kernel runs).
ThreadPool& KernelPool();

// One progress counter per part of a job. Part k publishes how far it has come (a count that
// only grows within a job); a neighbour waits until the count reaches what it needs. Counters
// sit on cache lines of their own.
class WaveProgress {
public:
    WaveProgress() = default;
    explicit WaveProgress(int parts) { reset(parts); }

    // Sets `parts` counters to 0; allocates only when it needs more than it has.
    void reset(int parts);

    int value(int k) const { return slots_[k].value.load(std::memory_order_acquire); }

    void publish(int k, int value) {
        Slot& s = slots_[k];
        s.value.store(value, std::memory_order_seq_cst);
        if (s.sleepers.load(std::memory_order_seq_cst) != 0) s.value.notify_all();
    }

    // Returns once counter k is at least `atLeast` (with the part's writes before it visible).
    int wait(int k, int atLeast) {
        Slot& s = slots_[k];
        int v = s.value.load(std::memory_order_acquire);
        if (v >= atLeast) return v;
        return waitSlow(s, atLeast);
    }

private:
    struct alignas(64) Slot {
        std::atomic<int> value{0};
        std::atomic<int> sleepers{0};
    };
    static int waitSlow(Slot& s, int atLeast);

    std::unique_ptr<Slot[]> slots_;
    int capacity_ = 0;
};

}  // namespace nodra
