#include "core/ThreadPool.h"

#include <sched.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace nodra {

namespace {

std::atomic<int> gCountOverride{0};

// Set on the pool's threads while they run a part, so a job started from inside a job runs
// on its caller instead of waiting for a pool that waits for it.
thread_local bool tInsideJob = false;

int AffinityCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const unsigned h = std::thread::hardware_concurrency();
    return h > 0 ? static_cast<int>(h) : 1;
}

int EnvironmentCount() {
    const char* text = std::getenv("NODRA_THREADS");
    if (!text) return 0;
    const char* end = text + std::strlen(text);
    int n = 0;
    const auto [ptr, ec] = std::from_chars(text, end, n);
    if (ec != std::errc{} || ptr != end || n <= 0) return 0;
    return n;
}

// NODRA_THREADS, else the affinity.
int DefaultCount() {
    const int n = EnvironmentCount();
    return n > 0 ? n : AffinityCount();
}

// The generation word holds the job's serial number in its high half and, in its low half,
// whether the job is shared and its part count, so a worker learns all from one load.
constexpr unsigned long long kPartsMask = 0x7fffffffULL;
constexpr unsigned long long kSharedBit = 0x80000000ULL;
// The low half of the join word of a shared job.
constexpr unsigned long long kClosedBit = 0x80000000ULL;
constexpr unsigned long long kActiveMask = 0x7fffffffULL;

}  // namespace

int KernelThreadCount() {
    if (const int n = gCountOverride.load(std::memory_order_relaxed); n > 0) return n;
    return DefaultCount();
}

void SetKernelThreadCount(int n) { gCountOverride.store(n > 0 ? n : 0, std::memory_order_relaxed); }

void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
}

ThreadPool::ThreadPool(int threads) : threads_(threads > 0 ? threads : 1) {
    workers_.reserve(threads_ - 1);
    for (int k = 1; k < threads_; ++k) workers_.emplace_back([this, k] { workerLoop(k); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(busy_);
        stop_.store(true, std::memory_order_relaxed);
        generation_.fetch_add(1ULL << 32, std::memory_order_seq_cst);
        generation_.notify_all();
    }
    for (auto& t : workers_) t.join();
}

void ThreadPool::dispatch(int parts, Entry entry, void* ctx, bool shared) {
    const int n = parts < threads_ ? (parts > 1 ? parts : 1) : threads_;
    if (n == 1 || tInsideJob) {
        entry(ctx, 0, 1);
        return;
    }
    std::unique_lock lock(busy_, std::try_to_lock);
    if (!lock.owns_lock()) {
        entry(ctx, 0, 1);
        return;
    }

    entry_ = entry;
    ctx_ = ctx;
    const unsigned long long serial = (generation_.load(std::memory_order_relaxed) >> 32) + 1;
    if (shared)
        joined_.store(serial << 32, std::memory_order_relaxed);
    else
        remaining_.store(n - 1, std::memory_order_relaxed);
    generation_.store(serial << 32 | (shared ? kSharedBit : 0) | static_cast<unsigned>(n), std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) != 0) generation_.notify_all();

    tInsideJob = true;
    entry(ctx, 0, n);
    tInsideJob = false;

    if (shared) {
        // Parts not yet started stay out; wait for those under way.
        joined_.fetch_or(kClosedBit, std::memory_order_seq_cst);
        auto idle = [this] { return (joined_.load(std::memory_order_acquire) & kActiveMask) == 0; };
        if (!SpinBriefly(idle)) {
            callerSleeping_.store(1, std::memory_order_seq_cst);
            for (unsigned long long j = joined_.load(std::memory_order_seq_cst); (j & kActiveMask) != 0;
                 j = joined_.load(std::memory_order_seq_cst))
                joined_.wait(j, std::memory_order_seq_cst);
            callerSleeping_.store(0, std::memory_order_relaxed);
        }
        return;
    }
    // Wait for parts 1..n-1: spin a little, then sleep until the last one wakes us.
    if (!SpinBriefly([this] { return remaining_.load(std::memory_order_acquire) == 0; })) {
        callerSleeping_.store(1, std::memory_order_seq_cst);
        for (int r = remaining_.load(std::memory_order_seq_cst); r != 0;
             r = remaining_.load(std::memory_order_seq_cst))
            remaining_.wait(r, std::memory_order_seq_cst);
        callerSleeping_.store(0, std::memory_order_relaxed);
    }
}

// Joins shared job `serial` unless part 0 has closed it (or a later job has begun).
bool ThreadPool::join(unsigned long long serial) {
    unsigned long long j = joined_.load(std::memory_order_acquire);
    for (;;) {
        if ((j >> 32) != serial || (j & kClosedBit)) return false;
        if (joined_.compare_exchange_weak(j, j + 1, std::memory_order_acq_rel)) return true;
    }
}

void ThreadPool::workerLoop(int k) {
    unsigned long long seen = 0;
    tInsideJob = true;
    for (;;) {
        if (!SpinBriefly([&] { return generation_.load(std::memory_order_acquire) != seen; })) {
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            while (generation_.load(std::memory_order_seq_cst) == seen)
                generation_.wait(seen, std::memory_order_seq_cst);
            sleepers_.fetch_sub(1, std::memory_order_seq_cst);
        }
        const unsigned long long g = generation_.load(std::memory_order_acquire);
        seen = g;
        if (stop_.load(std::memory_order_relaxed)) return;
        const int n = static_cast<int>(g & kPartsMask);
        if (k >= n) continue;  // not in this job: the caller does not wait for us
        if (g & kSharedBit) {
            if (!join(g >> 32)) continue;
            entry_(ctx_, k, n);
            const unsigned long long left = joined_.fetch_sub(1, std::memory_order_seq_cst) - 1;
            if ((left & kActiveMask) == 0 && (left & kClosedBit) && callerSleeping_.load(std::memory_order_seq_cst) != 0)
                joined_.notify_all();
            continue;
        }
        entry_(ctx_, k, n);
        if (remaining_.fetch_sub(1, std::memory_order_seq_cst) == 1 &&
            callerSleeping_.load(std::memory_order_seq_cst) != 0)
            remaining_.notify_all();
    }
}

ThreadPool& KernelPool() {
    static std::mutex guard;
    static std::unique_ptr<ThreadPool> pool;
    // The environment and the affinity are read once: every sweep and step asks for the pool,
    // and a system call each time costs a tiny model more than its sweep.
    static const int processCount = DefaultCount();
    const int override = gCountOverride.load(std::memory_order_relaxed);
    const int n = override > 0 ? override : processCount;
    std::lock_guard lock(guard);
    if (!pool || pool->size() != n) {
        pool.reset();
        pool = std::make_unique<ThreadPool>(n);
    }
    return *pool;
}

void WaveProgress::reset(int parts) {
    if (parts > capacity_) {
        slots_ = std::make_unique<Slot[]>(parts);
        capacity_ = parts;
    }
    for (int k = 0; k < parts; ++k) slots_[k].value.store(0, std::memory_order_relaxed);
}

int WaveProgress::waitSlow(Slot& s, int atLeast) {
    int v = 0;
    if (SpinBriefly([&] { return (v = s.value.load(std::memory_order_acquire)) >= atLeast; })) return v;
    s.sleepers.fetch_add(1, std::memory_order_seq_cst);
    for (v = s.value.load(std::memory_order_seq_cst); v < atLeast; v = s.value.load(std::memory_order_seq_cst))
        s.value.wait(v, std::memory_order_seq_cst);
    s.sleepers.fetch_sub(1, std::memory_order_relaxed);
    return v;
}

}  // namespace nodra
