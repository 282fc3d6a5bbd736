#include "core/SteadySweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "core/Flows.h"
#include "core/Host.h"
#include "core/Modifications.h"
#include "core/Problem.h"
#include "core/Radiation.h"
#include "core/TempTracker.h"
#include "core/ThreadPool.h"

namespace nodra {

namespace {

// Pointers into the grids that every sweep reads, taken once per sweep.
struct SweepView {
    std::ptrdiff_t s;
    double* T;
    const float* kx;
    const float* ky;
    float* fx;
    float* fy;
    const float* w;
    const uint8_t* mask;
    double omega;

    explicit SweepView(Problem& P)
        : s(P.CellTemp.stride()), T(P.CellTemp.data()), kx(P.CondX.data()), ky(P.CondY.data()),
          fx(P.FlowX.data()), fy(P.FlowY.data()), w(P.CellInvCap.data()), mask(P.Sweep.mask.data()),
          omega(P.Omega) {}

    // The four face flows of cell c at temperature t: conduction from the neighbour's current
    // value across a face to a cell of the model, else the stored (boundary) flow.
    void flows(std::ptrdiff_t c, uint8_t m, double t, double& L, double& R, double& B, double& U) const {
        L = (m & kFaceLeft) ? (T[c - s] - t) * kx[c - s] : fx[c - s];
        R = (m & kFaceRight) ? (t - T[c + s]) * kx[c] : fx[c];
        B = (m & kFaceLower) ? (T[c - 1] - t) * ky[c - 1] : fy[c - 1];
        U = (m & kFaceUpper) ? (t - T[c + 1]) * ky[c] : fy[c];
    }

    // Asks for the lines holding cells lo..hi of one column in every grid a sweep reads.
    void prefetch(std::ptrdiff_t lo, std::ptrdiff_t hi) const {
        for (const std::ptrdiff_t c : {lo, hi}) {
            __builtin_prefetch(T + c, 1);
            __builtin_prefetch(kx + c);
            __builtin_prefetch(ky + c);
            __builtin_prefetch(fx + c, 1);
            __builtin_prefetch(fy + c, 1);
            __builtin_prefetch(w + c);
        }
        __builtin_prefetch(mask + lo);
    }

    void store(std::ptrdiff_t c, double L, double R, double B, double U) const {
        fx[c - s] = static_cast<float>(L);
        fx[c] = static_cast<float>(R);
        fy[c - 1] = static_cast<float>(B);
        fy[c] = static_cast<float>(U);
    }

    double relaxed(std::ptrdiff_t c, double t, double L, double R, double B, double U) const {
        return t + omega * w[c] * (L - R + B - U);
    }

    // Forward update of cell c, whose lower neighbour was just updated: returns the new
    // temperature. The lower face's conduction is folded into the update,
    // T + a·(L − R − U − kb·T) + a·kb·T_below, so that each cell waits on its neighbour for
    // one multiply and one add instead of the whole flow computation: the sweep along j is
    // otherwise bound by that chain, not by memory.
    // Of the four face flows only the left and the lower one are stored. The right and the
    // upper face of a cell whose neighbour there is a cell of the model are stored again, as
    // that neighbour's left and lower face, later in the same sweep (every cell of the model
    // is updated), and nothing reads them in between; a face to the outside keeps its stored
    // flow, which the update only reads.
    double forward(std::ptrdiff_t c, uint8_t m, double t) const {
        const double a = omega * w[c];
        const double R = (m & kFaceRight) ? (t - T[c + s]) * kx[c] : fx[c];
        const double U = (m & kFaceUpper) ? (t - T[c + 1]) * ky[c] : fy[c];
        double L;
        if (m & kFaceLeft) {
            L = (T[c - s] - t) * kx[c - s];
            fx[c - s] = static_cast<float>(L);
        } else {
            L = fx[c - s];
        }
        const double rest = L - R - U;
        if (m & kFaceLower) {
            const double kb = ky[c - 1];
            const double below = T[c - 1];
            fy[c - 1] = static_cast<float>((below - t) * kb);
            return (t + a * (rest - kb * t)) + (a * kb) * below;
        }
        return t + a * (rest + fy[c - 1]);
    }

    // Backward update (the upper neighbour was just updated); flows are not stored.
    double backward(std::ptrdiff_t c, uint8_t m, double t) const {
        const double a = omega * w[c];
        const double L = (m & kFaceLeft) ? (T[c - s] - t) * kx[c - s] : fx[c - s];
        const double R = (m & kFaceRight) ? (t - T[c + s]) * kx[c] : fx[c];
        const double B = (m & kFaceLower) ? (T[c - 1] - t) * ky[c - 1] : fy[c - 1];
        const double rest = L - R + B;
        if (m & kFaceUpper) {
            const double ku = ky[c];
            return (t + a * (rest - ku * t)) + (a * ku) * T[c + 1];
        }
        return t + a * (rest - fy[c]);
    }
};

// Measurement of one chain of cells that a band sweeps in order. Besides the extremes it
// keeps where each was reached, as the cell's place in a single sweep (its index, negated
// going backwards), so that among equal values (0 and -0) the chains keep, and their merge
// picks, the one a single sweep would have met first.
struct ChainTracker {
    double tmin = 1e20, tmax = -1e20, maxChange = 1e-10;
    std::ptrdiff_t minAt = std::numeric_limits<std::ptrdiff_t>::max();
    std::ptrdiff_t maxAt = std::numeric_limits<std::ptrdiff_t>::max();

    void add(double before, double after, double invRange, std::ptrdiff_t at) {
        if (after < tmin || (after == tmin && at < minAt)) {
            tmin = after;
            minAt = at;
        }
        if (after > tmax || (after == tmax && at < maxAt)) {
            tmax = after;
            maxAt = at;
        }
        const double change = std::fabs(before - after) * invRange;
        if (change > maxChange) maxChange = change;
    }
};

// Columns a thread sweeps together (see below).
constexpr int kColumnsTogether = 4;

// What one band leaves behind: the measurements of its chains and the radiation links it
// found no surface node for (logged by the thread that started the sweep).
struct alignas(64) BandResult {
    ChainTracker chain[kColumnsTogether];
    int missingLinks = 0;
};

// Threads sweep bands in a pipelined wavefront: band b takes its block d once the band it
// follows has finished its block d, so that every cell sees exactly the neighbour values and
// face flows it sees in a single sweep in memory order: (i-1, j) and (i, j-1) updated,
// (i+1, j) and (i, j+1) not yet. Backward sweeps run the wave the other way.
// Many threads take bands of columns and pass blocks of a few rows on to the band to their
// right. A band then owns its columns' memory: only the column on each side of it is shared
// with a neighbour, once per block, and a block's lines (a few rows of a few dozen columns)
// stay in the thread's cache until its next block reuses them.
// A few threads take bands of rows and pass groups of W columns on to the band above: their
// bands are too wide for a block of rows to stay in cache, while a band of rows runs down long
// stretches of each column that the processor fetches ahead by itself, and the lines two
// bands share at their edge cost little when there are only one or two such edges.
// Within a band of rows, and in a single band, W neighbouring columns go together on a
// diagonal: at step t the band updates (i, t), (i+1, t-1), …, (i+W-1, t-W+1). Each of them by
// then has its left and lower neighbour updated and its right and upper one not, so the band
// runs W independent chains along j instead of one, and every face is written in the same
// order as in memory order.
constexpr int kMostRowBands = 3;
constexpr int kDefaultMinCellsAcross = 64;
constexpr int kDefaultBlockRows = 8;
std::atomic<int> gMinCellsAcross{kDefaultMinCellsAcross};
std::atomic<int> gBlockRows{kDefaultBlockRows};

struct Tiling {
    bool byRows = false;
    int bands = 1;
    int nx = 0, ny = 0;
    int blockRows = 1;
    int blocks = 1;

    Tiling(bool byRows_, int bands_, int nx_, int ny_, int rows) : byRows(byRows_), bands(bands_), nx(nx_), ny(ny_) {
        if (byRows) {
            blocks = (nx + kColumnsTogether - 1) / kColumnsTogether;
        } else {
            // One band sweeps whole columns, in memory order.
            blockRows = bands > 1 ? std::max(1, std::min(rows, ny)) : ny;
            blocks = (ny + blockRows - 1) / blockRows;
        }
    }

    // Whether the cells go on diagonals of W columns (see above).
    bool diagonal() const { return byRows || bands == 1; }

    // The cells of the d-th block of band k (counted in the sweep's direction).
    void block(int k, int d, bool backward, int& ia, int& ib, int& ja, int& jb) const {
        if (byRows) {
            ja = 1 + static_cast<int>(static_cast<long long>(ny) * k / bands);
            jb = static_cast<int>(static_cast<long long>(ny) * (k + 1) / bands);
            const int first = backward ? blocks - 1 - d : d;
            ia = 1 + first * kColumnsTogether;
            ib = std::min(nx, ia + kColumnsTogether - 1);
        } else {
            ia = 1 + static_cast<int>(static_cast<long long>(nx) * k / bands);
            ib = static_cast<int>(static_cast<long long>(nx) * (k + 1) / bands);
            const int q = backward ? blocks - 1 - d : d;
            ja = 1 + q * blockRows;
            jb = std::min(ny, ja + blockRows - 1);
        }
    }
};

// One diagonal step over W columns: column i + dir·q takes row t − dir·q (dir = 1 forward,
// −1 backward), q = 0..W-1, each with its own chain.
template <int W, int Dir, class Cell>
inline void DiagonalStep(std::ptrdiff_t a, std::ptrdiff_t s, int i, int t, Cell& cell, ChainTracker* chain) {
    [&]<int... q>(std::integer_sequence<int, q...>) {
        (cell(a + Dir * q * s + t - Dir * q, i + Dir * q, t - Dir * q, chain[q]), ...);
    }(std::make_integer_sequence<int, W>{});
}

// The same where the diagonal reaches beyond the block's rows ja..jb or the group's w columns.
template <int Dir, class Cell>
inline void PartialStep(std::ptrdiff_t a, std::ptrdiff_t s, int i, int t, int w, int ja, int jb, Cell& cell,
                        ChainTracker* chain) {
    for (int q = 0; q < w; ++q) {
        const int j = t - Dir * q;
        if (j >= ja && j <= jb) cell(a + Dir * q * s + j, i + Dir * q, j, chain[q]);
    }
}

// Forward: columns i..i+w-1 of rows ja..jb, upwards. cell(c, i, j, chain) updates one cell.
template <class Cell>
void ForwardGroup(std::ptrdiff_t s, int i, int w, int ja, int jb, Cell& cell, ChainTracker* chain) {
    constexpr int W = kColumnsTogether;
    const std::ptrdiff_t a = i * s;
    int t = ja;
    if (w == W) {
        for (; t < std::min(ja + W - 1, jb + 1); ++t) PartialStep<1>(a, s, i, t, w, ja, jb, cell, chain);
        for (; t <= jb; ++t) DiagonalStep<W, 1>(a, s, i, t, cell, chain);
    }
    for (; t <= jb + w - 1; ++t) PartialStep<1>(a, s, i, t, w, ja, jb, cell, chain);
}

// Backward: columns i..i-w+1 of rows jb..ja, downwards.
template <class Cell>
void BackwardGroup(std::ptrdiff_t s, int i, int w, int ja, int jb, Cell& cell, ChainTracker* chain) {
    constexpr int W = kColumnsTogether;
    const std::ptrdiff_t a = i * s;
    int t = jb;
    if (w == W) {
        for (; t > std::max(jb - W + 1, ja - 1); --t) PartialStep<-1>(a, s, i, t, w, ja, jb, cell, chain);
        for (; t >= ja; --t) DiagonalStep<W, -1>(a, s, i, t, cell, chain);
    }
    for (; t >= ja - w + 1; --t) PartialStep<-1>(a, s, i, t, w, ja, jb, cell, chain);
}

// Rows ja..jb of columns ia..ib in the sweep's order (Dir = 1 forward, -1 backward). Whole
// columns (one band) go W at a time on a diagonal; a block of a few rows is too short for the
// diagonal's start and end to pay, and its columns follow one another closely enough for the
// processor to overlap their chains by itself. A block's piece of a column is a line or two of
// each grid, a whole column apart from the next: too short a run for the processor to see
// coming, so the pieces a few columns ahead are asked for while this one is swept.
constexpr int kPrefetchColumns = 16;

template <int Dir, class Cell>
void SweepBlock(const SweepView& v, int ia, int ib, int ja, int jb, bool diagonal, Cell& cell, ChainTracker* chain) {
    constexpr int W = kColumnsTogether;
    const std::ptrdiff_t s = v.s;
    if constexpr (Dir > 0) {
        if (diagonal) {
            for (int i = ia; i <= ib; i += W) ForwardGroup(s, i, std::min(W, ib - i + 1), ja, jb, cell, chain);
        } else {
            for (int i = ia; i <= ib; ++i) {
                if (const std::ptrdiff_t a = (i + kPrefetchColumns) * s; i + kPrefetchColumns <= ib)
                    v.prefetch(a + ja, a + jb);
                for (int j = ja; j <= jb; ++j) cell(i * s + j, i, j, chain[0]);
            }
        }
    } else {
        if (diagonal) {
            for (int i = ib; i >= ia; i -= W) BackwardGroup(s, i, std::min(W, i - ia + 1), ja, jb, cell, chain);
        } else {
            for (int i = ib; i >= ia; --i) {
                if (const std::ptrdiff_t a = (i - kPrefetchColumns) * s; i - kPrefetchColumns >= ia)
                    v.prefetch(a + ja, a + jb);
                for (int j = jb; j >= ja; --j) cell(i * s + j, i, j, chain[0]);
            }
        }
    }
}

// The state of a wave: per band the blocks it has finished, whether a thread holds it and
// whether its own thread is in the sweep. A band stays with its own thread: its lines are in
// that thread's cache, and a band that moved between threads would take them along. A band
// whose thread has not come (it may still be waking up, or never run) is taken up by any
// thread that has nothing else to do, and given back when its thread comes. A thread that
// waits for the band ahead spins briefly, then sleeps until that band has moved on. `done`
// holds the blocks each band has finished, on lines the band behind reads after every block;
// a band's other words lie on a line of their own.
enum BandThread : int { kNotCome = 0, kPresent = 1 };

// How long a thread spins for the band ahead before it looks for other work and then sleeps.
constexpr auto kBandWait = std::chrono::microseconds(250);

struct BandSlot {
    alignas(64) std::atomic<int> held{0};
    std::atomic<int> thread{kNotCome};
};

struct WaveBoard {
    WaveProgress done;
    std::unique_ptr<BandSlot[]> slots;
    int capacity = 0;
    alignas(64) std::atomic<int> finished{0};

    void reset(int n) {
        if (n > capacity) {
            slots = std::make_unique<BandSlot[]>(static_cast<std::size_t>(n));
            capacity = n;
        }
        done.reset(n);
        for (int b = 0; b < n; ++b) {
            slots[b].held.store(0, std::memory_order_relaxed);
            slots[b].thread.store(kNotCome, std::memory_order_relaxed);
        }
        // Band 0 is swept by the calling thread, which is here already: the others must not
        // take it up while that thread is still waking them.
        slots[0].thread.store(kPresent, std::memory_order_relaxed);
        finished.store(0, std::memory_order_relaxed);
    }
};

// Sweeps the thread's own band k and any band whose thread has not come, until every band is
// finished or has its own thread at work on it. The first unfinished band can always move
// on: its own thread sweeps it, or, if that thread has not come, the thread that finished the
// band before it finds it open. So the sweep ends, and part 0 (the calling thread) returns
// only when no band is left without a thread; a part that starts after that finds nothing
// to do. block(b, d) sweeps the d-th block of band b (counted in the sweep's direction); band
// b needs band b-1 (forward) or b+1 (backward) to have finished d + 1 blocks first.
template <class Block>
void SweepBands(WaveBoard& B, int n, int k, int blocks, bool backward, Block& block) {
    auto pred = [&](int b) { return backward ? b + 1 : b - 1; };
    auto ready = [&](int b, int d) {
        const int p = pred(b);
        if (p < 0 || p >= n) return true;
        return B.done.value(p) > d;
    };
    // Sweeps band b for as long as it can move on (its own thread waiting briefly for the band
    // ahead); false when it could not take it up or moved nothing.
    auto take = [&](int b) {
        const bool own = b == k;
        BandSlot& slot = B.slots[b];
        if (slot.held.load(std::memory_order_relaxed) || slot.held.exchange(1, std::memory_order_acq_rel))
            return false;
        bool moved = false;
        for (;;) {
            int d = B.done.value(b);
            while (d < blocks && ready(b, d)) {
                block(b, d);
                ++d;
                B.done.publish(b, d);
                if (d == blocks) B.finished.fetch_add(1, std::memory_order_seq_cst);
                moved = true;
            }
            if (d < blocks && own && SpinBriefly([&] { return ready(b, d); }, kBandWait)) continue;
            slot.held.store(0, std::memory_order_seq_cst);
            // The band ahead may have moved on after the last look, while a thread that saw it
            // found the band held: look again after letting go.
            if (d == blocks || !ready(b, d)) return moved;
            if (slot.held.exchange(1, std::memory_order_acq_rel)) return moved;
        }
    };
    auto unfinished = [&](int b) { return B.done.value(b) < blocks; };
    // A band this thread may take up now: its own or one whose thread has not come, unheld, able
    // to move on.
    auto open = [&](int b) {
        const BandSlot& slot = B.slots[b];
        if (b != k && slot.thread.load(std::memory_order_acquire) != kNotCome) return false;
        if (slot.held.load(std::memory_order_acquire)) return false;
        const int d = B.done.value(b);
        return d < blocks && ready(b, d);
    };
    auto anyOpen = [&] {
        for (int b = 0; b < n; ++b)
            if (open(b)) return true;
        return false;
    };
    auto takeOthers = [&] {
        bool moved = false;
        for (int q = 1; q < n; ++q) {
            const int b = (k + q) % n;
            if (B.slots[b].thread.load(std::memory_order_acquire) == kNotCome) moved = take(b) || moved;
        }
        return moved;
    };
    B.slots[k].thread.store(kPresent, std::memory_order_seq_cst);
    for (;;) {
        if (B.finished.load(std::memory_order_acquire) == n) return;
        if (unfinished(k) && take(k)) continue;
        if (takeOthers()) continue;
        if (SpinBriefly(anyOpen)) continue;
        // Nothing to do now. Sleep until the band this thread waits for moves on: its own
        // band's, or the first band without a thread; leave once there is none.
        int waitFor = -1;
        for (int q = 0; q < n && waitFor < 0; ++q) {
            const int b = backward ? n - 1 - q : q;
            if (unfinished(b) && (b == k || B.slots[b].thread.load(std::memory_order_acquire) == kNotCome))
                waitFor = b;
        }
        if (waitFor < 0) return;
        // Another thread may have finished the band since the look above: then there is
        // nothing to wait for (and the band ahead may publish nothing more).
        const int d = B.done.value(waitFor);
        if (d >= blocks) continue;
        const int p = pred(waitFor);
        if (p >= 0 && p < n) {
            B.done.wait(p, d + 1);
        } else if (B.slots[waitFor].held.load(std::memory_order_acquire)) {
            // The first band can always move on, so whoever holds it sweeps it to the end.
            B.done.wait(waitFor, d + 1);
        }
    }
}

// Merges the chains into the measurement of one sweep in memory order: among equal extremes
// the one met first.
void MergeMeasurement(const BandResult* bands, int n, TempTracker& out) {
    ChainTracker all;
    for (int k = 0; k < n; ++k)
        for (const ChainTracker& c : bands[k].chain) {
            if (c.tmin < all.tmin || (c.tmin == all.tmin && c.minAt < all.minAt)) {
                all.tmin = c.tmin;
                all.minAt = c.minAt;
            }
            if (c.tmax > all.tmax || (c.tmax == all.tmax && c.maxAt < all.maxAt)) {
                all.tmax = c.tmax;
                all.maxAt = c.maxAt;
            }
            if (c.maxChange > all.maxChange) all.maxChange = c.maxChange;
        }
    out.tmin = all.tmin;
    out.tmax = all.tmax;
    out.maxChange = all.maxChange;
}

// What every part of a sweep reads. Each thread works from a copy of its own: read through
// the starting thread's stack, whose lines that thread keeps writing, every cell would wait for
// a line to come back from another core.
struct SweepJob {
    SweepView v;
    const Problem* problem;
    const uint8_t* code;
    const SweepCache* cache;
    double invRange;
    int nx, ny, blockRows;
    bool byRows, modified, backward;
    WaveBoard* wave;
    BandResult* out;
};

// Part k of n of one sweep: band k first, then any band that can move on.
template <bool Track>
void SweepPart(const SweepJob& job, int k, int n) {
    const SweepView& v = job.v;
    const double invRange = job.invRange;
    const int nx = job.nx;
    const bool modified = job.modified, backward = job.backward;
    BandResult* const out = job.out;

    // The conduction update of schemes 0 (no modifications), 1 and 2:
    //   T(i,j) += Ω · w(i,j) · (L − R + B − U)
    // with L, R, B, U the flows through the left, right, lower and upper face. A face to a cell
    // of the model carries conduction from the neighbour's current value, (T_left − T)·CondX
    // and so on, and is stored; a face to the outside keeps the flow its boundary segment
    // wrote. Scheme 1 visits cells in pairs (i, j), (i, j+1) for j = 1, 3, 5, …, computing the
    // face between them again for the second cell with the first cell's new value: the same
    // order and the same operands as the forward sweep.
    auto forwardCell = [&v, invRange](std::ptrdiff_t c, int, int, ChainTracker& t) {
        const uint8_t m = v.mask[c];
        if (!(m & kModelCell)) return;
        const double t0 = v.T[c];
        const double next = v.forward(c, m, t0);
        v.T[c] = next;
        if constexpr (Track) t.add(t0, next, invRange, c);
    };
    // Scheme 3: the backward update; face flows are working values and are not stored.
    auto backwardCell = [&v, invRange](std::ptrdiff_t c, int, int, ChainTracker& t) {
        const uint8_t m = v.mask[c];
        if (!(m & kModelCell)) return;
        const double t0 = v.T[c];
        const double next = v.backward(c, m, t0);
        v.T[c] = next;
        if constexpr (Track) t.add(t0, next, invRange, -c);
    };

    // Scheme 0 with modification areas or holes: cells of holes (codes 10, 11) are not updated
    // by conduction, faces to a hole with radiation carry the exchange with its surface node,
    // and the areas covering a cell act on it right after its update. Each cell reads the
    // tables and writes only its own temperature and faces.
    const std::ptrdiff_t s = v.s;
    const uint8_t* code = job.code;
    const SweepCache& C = *job.cache;
    const int32_t* modFirst = C.modFirst.data();
    const std::size_t nEntries = C.entryCell.size();
    const Problem& cp = *job.problem;
    auto modifiedCell = [&](std::ptrdiff_t c, int i, int j, ChainTracker& t, int& missing) {
        const uint8_t m = v.mask[c];
        if (!(m & kModelCell)) return;
        double* T = v.T;
        if (m & kSwept) {
            const double t0 = T[c];
            double L, R, B, U;
            v.flows(c, m, t0, L, R, B, U);
            if (m & kRadNeighbour) {
                // A face to a hole with radiation carries the exchange with its surface node.
                double f = 0;
                if (code[c - s] == 11) {
                    missing += !FindRadLinkFlow(cp, i, j, i - 1, t0, j, f);
                    L = f;
                }
                if (code[c + s] == 11) {
                    missing += !FindRadLinkFlow(cp, i, j, i + 1, t0, j, f);
                    R = -f;
                }
                if (code[c - 1] == 11) {
                    missing += !FindRadLinkFlow(cp, i, j, i, t0, j - 1, f);
                    B = f;
                }
                if (code[c + 1] == 11) {
                    missing += !FindRadLinkFlow(cp, i, j, i, t0, j + 1, f);
                    U = -f;
                }
            }
            v.store(c, L, R, B, U);
            const double next = v.relaxed(c, t0, L, R, B, U);
            T[c] = next;
            if constexpr (Track) t.add(t0, next, invRange, c);
        }
        for (int32_t e = modFirst[c]; e >= 0 && static_cast<std::size_t>(e) < nEntries && C.entryCell[e] == c; ++e) {
            const ModAreaRec& a = cp.ModAreas[C.entryArea[e]];
            const ModTypeRec& type = cp.ModTypes[a.modtype];
            const bool inEllipse = C.entryInEllipse[e] != 0;
            switch (type.kind) {
            case kModGivenTemp:
                if (type.isconst) T[c] = type.v[1];
                break;
            case kModPipeTemp:
                if (type.isconst && inEllipse) T[c] = type.v[1];
                break;
            case kModAirHole:
            case kModFluidHole:
                T[c] = a.tfluid;
                break;
            case kModRadHole:
                if (a.radno >= 1 && a.radno <= kMaxRadAreas && cp.RadAreas[a.radno].allocated)
                    T[c] = cp.RadAreas[a.radno].tair;
                break;
            case kModHeatSource:
            case kModPipeSource:
                // The source's power P (W/m) spread over the area, relaxed like the cell.
                if (type.isconst && (type.kind == kModHeatSource || inEllipse) && a.area > 0)
                    T[c] += type.v[1] * v.omega * v.w[c] * cp.CellDX[static_cast<std::size_t>(i)] *
                            cp.CellDY[static_cast<std::size_t>(j)] / a.area;
                break;
            default:
                break;
            }
        }
    };

    const Tiling tiling(job.byRows, n, nx, job.ny, job.blockRows);
    const bool diagonal = tiling.diagonal();
    auto block = [&](int b, int d) {
        int ia = 0, ib = 0, ja = 0, jb = 0;
        tiling.block(b, d, backward, ia, ib, ja, jb);
        BandResult& r = out[b];
        if (modified) {
            auto cell = [&](std::ptrdiff_t c, int i, int j, ChainTracker& t) {
                modifiedCell(c, i, j, t, r.missingLinks);
            };
            SweepBlock<1>(v, ia, ib, ja, jb, diagonal, cell, r.chain);
        } else if (backward) {
            SweepBlock<-1>(v, ia, ib, ja, jb, diagonal, backwardCell, r.chain);
        } else {
            SweepBlock<1>(v, ia, ib, ja, jb, diagonal, forwardCell, r.chain);
        }
    };
    SweepBands(*job.wave, n, k, tiling.blocks, backward, block);
}

// One sweep of scheme `scheme` over bands on the kernel pool.
template <bool Track>
void RunScheme(Problem& P, int scheme, TempTracker& tr) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    if (nx < 1 || ny < 1 || scheme < 0 || scheme > 3) return;

    ThreadPool& pool = KernelPool();
    const bool byRows = pool.size() <= kMostRowBands;
    const int across = std::max(1, gMinCellsAcross.load(std::memory_order_relaxed));
    const int want = std::max(1, std::min(pool.size(), (byRows ? ny : nx) / across));
    thread_local WaveBoard board;
    thread_local std::vector<BandResult> results;
    if (static_cast<int>(results.size()) < want) results.resize(static_cast<std::size_t>(want));
    const SweepJob job{.v = SweepView(P),
                       .problem = &P,
                       .code = P.CellCode.data(),
                       .cache = &P.Sweep,
                       .invRange = tr.invRange,
                       .nx = nx,
                       .ny = ny,
                       .blockRows = std::max(1, gBlockRows.load(std::memory_order_relaxed)),
                       .byRows = byRows,
                       .modified = scheme == 0 && P.NumModAreas > 0,
                       .backward = scheme == 3,
                       .wave = &board,
                       .out = results.data()};
    int used = 1;

    // One band per part of the job. Parts whose threads come late are left out (the parts at
    // work take up their bands); when the pool is busy only one part runs, and it sets the
    // board up again for itself.
    board.reset(want);
    for (int b = 0; b < want; ++b) job.out[b] = BandResult{};
    pool.runShared(want, [&job, &used, want](int k, int n) {
        if (k == 0) {
            used = n;
            if (n != want) job.wave->reset(n);
        }
        const SweepJob own = job;
        SweepPart<Track>(own, k, n);
    });

    int missing = 0;
    for (int k = 0; k < used; ++k) missing += job.out[k].missingLinks;
    for (; missing > 0; --missing) host().log("Nothing found.");
    if constexpr (Track) MergeMeasurement(job.out, used, tr);
}

void RunSchemeTracked(Problem& P, int scheme) {
    EnsureSweepCache(P);
    TempTracker tr;
    if (P.TrackTemps) {
        P.TempRange = tr.start(P);
        RunScheme<true>(P, scheme, tr);
        tr.finish(P);
    } else {
        RunScheme<false>(P, scheme, tr);
    }
}

}  // namespace

void SetSweepTiling(int minCellsAcross, int blockRows) {
    gMinCellsAcross.store(minCellsAcross > 0 ? minCellsAcross : kDefaultMinCellsAcross, std::memory_order_relaxed);
    gBlockRows.store(blockRows > 0 ? blockRows : kDefaultBlockRows, std::memory_order_relaxed);
}

void SweepScheme0(Problem& P) { RunSchemeTracked(P, 0); }
void SweepScheme1(Problem& P) { RunSchemeTracked(P, 1); }
void SweepScheme2(Problem& P) { RunSchemeTracked(P, 2); }
void SweepScheme3(Problem& P) { RunSchemeTracked(P, 3); }

void SteadyIteration(Problem& P) {
    if (P.SkipIteration) return;
    ++P.IterCount;
    UpdateBoundaries(P);
    if (!P.Opt.CheckBoxTurbo) host().pumpEvents();
    UpdateAirHoleTemps(P);
    if (P.NumModAreas > 0) CopyRadNodeTemps(P);
    P.TrackTemps = P.TempChangeRequest || P.StopOnTemp;
    // The "UseInt" option is read from files but never acted on: its integer sweep had no
    // model to work on. Every run sweeps in floating point.
    const int scheme = P.SchemeChoiceOn ? P.SweepSchemeNo : 0;
    RunSchemeTracked(P, scheme);
    SolveRadAreas(P);
}

}  // namespace nodra
