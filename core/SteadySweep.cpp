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

// Measurement of one chain of columns that a band sweeps in order. Besides the extremes it
// keeps the column where each was first reached, so that merging the chains picks, among equal
// values (0 and -0), the one a single sweep would have met first.
struct ChainTracker {
    double tmin = 1e20, tmax = -1e20, maxChange = 1e-10;
    int minCol = -1, maxCol = -1;

    void add(double before, double after, double invRange, int col) {
        if (after < tmin) {
            tmin = after;
            minCol = col;
        }
        if (after > tmax) {
            tmax = after;
            maxCol = col;
        }
        const double change = std::fabs(before - after) * invRange;
        if (change > maxChange) maxChange = change;
    }
};

// Columns a thread sweeps together (see below).
constexpr int kColumnsTogether = 4;

// What one band of rows leaves behind: the measurements of its column chains and the
// radiation links it found no surface node for (logged by the thread that started the sweep).
struct alignas(64) BandResult {
    ChainTracker chain[kColumnsTogether];
    int missingLinks = 0;
};

// Threads sweep bands of rows in a pipelined wavefront: band b takes column i once band b-1
// (the band below it) has finished column i, so that every cell sees exactly the neighbour
// values and face flows it sees in a single sweep in memory order: (i-1, j) and (i, j-1)
// updated, (i+1, j) and (i, j+1) not yet. Backward sweeps run the wave the other way.
// Within a band, W neighbouring columns go together on a diagonal: at step t the band updates
// (i, t), (i+1, t-1), …, (i+W-1, t-W+1). Each of them by then has its left and lower
// neighbour updated and its right and upper one not, so the band runs W independent chains
// along j instead of one, and every face is written in the same order as in memory order.
constexpr int kDefaultMinRowsPerThread = 64;
std::atomic<int> gMinRowsPerThread{kDefaultMinRowsPerThread};

struct Bands {
    int n = 1;       // bands in use
    int ny = 0;
    void band(int k, int& ja, int& jb) const {
        ja = 1 + static_cast<int>(static_cast<long long>(ny) * k / n);
        jb = static_cast<int>(static_cast<long long>(ny) * (k + 1) / n);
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

// The same where the diagonal reaches beyond the band's rows ja..jb or the group's w columns.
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
void ForwardGroup(const Grid<double>& g, int i, int w, int ja, int jb, Cell& cell, ChainTracker* chain) {
    constexpr int W = kColumnsTogether;
    const std::ptrdiff_t s = g.stride();
    const std::ptrdiff_t a = g.index(i, 0);
    int t = ja;
    if (w == W) {
        for (; t < std::min(ja + W - 1, jb + 1); ++t) PartialStep<1>(a, s, i, t, w, ja, jb, cell, chain);
        for (; t <= jb; ++t) DiagonalStep<W, 1>(a, s, i, t, cell, chain);
    }
    for (; t <= jb + w - 1; ++t) PartialStep<1>(a, s, i, t, w, ja, jb, cell, chain);
}

// Backward: columns i..i-w+1 of rows jb..ja, downwards.
template <class Cell>
void BackwardGroup(const Grid<double>& g, int i, int w, int ja, int jb, Cell& cell, ChainTracker* chain) {
    constexpr int W = kColumnsTogether;
    const std::ptrdiff_t s = g.stride();
    const std::ptrdiff_t a = g.index(i, 0);
    int t = jb;
    if (w == W) {
        for (; t > std::max(jb - W + 1, ja - 1); --t) PartialStep<-1>(a, s, i, t, w, ja, jb, cell, chain);
        for (; t >= ja; --t) DiagonalStep<W, -1>(a, s, i, t, cell, chain);
    }
    for (; t >= ja - w + 1; --t) PartialStep<-1>(a, s, i, t, w, ja, jb, cell, chain);
}

// The state of a wave: per band the columns it has finished and whether a thread holds it.
// A thread holds a band only while the band can move on, and any thread may take up a band
// that nobody holds: a thread that loses its core to another process then holds up the wave
// only if it loses it in the middle of a group of columns, not for as long as it is away.
struct alignas(64) BandSlot {
    std::atomic<int> done{0};
    std::atomic<int> held{0};
};

struct WaveBoard {
    std::unique_ptr<BandSlot[]> slots;
    int capacity = 0;
    alignas(64) std::atomic<int> finished{0};

    void reset(int n) {
        if (n > capacity) {
            slots = std::make_unique<BandSlot[]>(static_cast<std::size_t>(n));
            capacity = n;
        }
        for (int b = 0; b < n; ++b) {
            slots[b].done.store(0, std::memory_order_relaxed);
            slots[b].held.store(0, std::memory_order_relaxed);
        }
        finished.store(0, std::memory_order_relaxed);
    }
};

// Sweeps bands until every band has all nx columns, taking up first the thread's own band k,
// then the ones above it. A thread that has found nothing to take up for a while leaves the
// sweep to the others (and goes back to the pool, which lets it sleep): the lowest unfinished
// band can always move on and its holder stays, so the threads still at work finish every
// band, and the sweep does not end waiting for a thread that sleeps to be given a core again
// just to see that nothing is left. group(b, d, w) sweeps the w columns of band b after its first d
// (counted in the sweep's direction); band b needs band b-1 (forward) or b+1 (backward) to
// have finished d + w columns first.
template <class Group>
void SweepBands(WaveBoard& B, int n, int k, int nx, bool backward, Group& group) {
    constexpr int W = kColumnsTogether;
    auto ready = [&](int b, int d) {
        const int pred = backward ? b + 1 : b - 1;
        if (pred < 0 || pred >= n) return true;
        return B.slots[pred].done.load(std::memory_order_acquire) >= d + std::min(W, nx - d);
    };
    // Sweeps band b for as long as it can move on; false when it could not take it up.
    auto take = [&](int b) {
        BandSlot& slot = B.slots[b];
        if (slot.held.load(std::memory_order_relaxed) || slot.held.exchange(1, std::memory_order_acq_rel))
            return false;
        bool moved = false;
        for (;;) {
            int d = slot.done.load(std::memory_order_relaxed);
            while (d < nx && ready(b, d)) {
                const int w = std::min(W, nx - d);
                group(b, d, w);
                d += w;
                slot.done.store(d, std::memory_order_seq_cst);
                if (d == nx) B.finished.fetch_add(1, std::memory_order_seq_cst);
                moved = true;
            }
            slot.held.store(0, std::memory_order_seq_cst);
            // The band below may have moved on after the last look, while a thread that saw it
            // found the band held: look again after letting go.
            if (d == nx || !ready(b, d)) return moved;
            if (slot.held.exchange(1, std::memory_order_acq_rel)) return moved;
        }
    };
    auto anyReady = [&] {
        if (B.finished.load(std::memory_order_acquire) == n) return true;
        for (int b = 0; b < n; ++b) {
            const BandSlot& slot = B.slots[b];
            const int d = slot.done.load(std::memory_order_acquire);
            if (d < nx && !slot.held.load(std::memory_order_acquire) && ready(b, d)) return true;
        }
        return false;
    };
    for (;;) {
        if (B.finished.load(std::memory_order_acquire) == n) return;
        bool moved = false;
        for (int q = 0; q < n && !moved; ++q) moved = take((k + q) % n);
        if (moved) continue;
        if (!SpinBriefly(anyReady)) return;
    }
}

// Merges the chains into the measurement of one sweep in memory order: among equal extremes
// the one met first (earlier column, then lower band going forward; the mirror going back).
void MergeMeasurement(const BandResult* bands, int n, int nx, bool backward, TempTracker& out) {
    auto order = [&](int col, int k) -> long long {
        if (col < 0) return std::numeric_limits<long long>::max();
        return backward ? static_cast<long long>(nx - col) * n + (n - 1 - k) : static_cast<long long>(col) * n + k;
    };
    double tmin = 1e20, tmax = -1e20, change = 1e-10;
    long long minAt = std::numeric_limits<long long>::max(), maxAt = minAt;
    for (int k = 0; k < n; ++k)
        for (const ChainTracker& c : bands[k].chain) {
            const long long at1 = order(c.minCol, k), at2 = order(c.maxCol, k);
            if (c.tmin < tmin || (c.tmin == tmin && at1 < minAt)) {
                tmin = c.tmin;
                minAt = at1;
            }
            if (c.tmax > tmax || (c.tmax == tmax && at2 < maxAt)) {
                tmax = c.tmax;
                maxAt = at2;
            }
            if (c.maxChange > change) change = c.maxChange;
        }
    out.tmin = tmin;
    out.tmax = tmax;
    out.maxChange = change;
}

// One sweep of scheme `scheme` over bands of rows on the kernel pool.
template <bool Track>
void RunScheme(Problem& P, int scheme, TempTracker& tr) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    if (nx < 1 || ny < 1 || scheme < 0 || scheme > 3) return;
    const SweepView v(P);
    const Grid<double>& g = P.CellTemp;
    const double invRange = tr.invRange;
    const bool modified = scheme == 0 && P.NumModAreas > 0;
    const bool backward = scheme == 3;

    ThreadPool& pool = KernelPool();
    const int minRows = std::max(1, gMinRowsPerThread.load(std::memory_order_relaxed));
    const int want = std::max(1, std::min(pool.size(), ny / minRows));
    thread_local WaveBoard board;
    thread_local std::vector<BandResult> results;
    if (static_cast<int>(results.size()) < want) results.resize(static_cast<std::size_t>(want));
    // The workers reach this thread's board and results through these pointers.
    WaveBoard* const wave = &board;
    BandResult* const out = results.data();
    int used = 1;

    // The conduction update of schemes 0 (no modifications), 1 and 2:
    //   T(i,j) += Ω · w(i,j) · (L − R + B − U)
    // with L, R, B, U the flows through the left, right, lower and upper face. A face to a cell
    // of the model carries conduction from the neighbour's current value, (T_left − T)·CondX
    // and so on, and is stored; a face to the outside keeps the flow its boundary segment
    // wrote. Scheme 1 visits cells in pairs (i, j), (i, j+1) for j = 1, 3, 5, …, computing the
    // face between them again for the second cell with the first cell's new value: the same
    // order and the same operands as the forward sweep.
    auto forwardCell = [&v, invRange](std::ptrdiff_t c, int i, int, ChainTracker& t) {
        const uint8_t m = v.mask[c];
        if (!(m & kModelCell)) return;
        const double t0 = v.T[c];
        const double next = v.forward(c, m, t0);
        v.T[c] = next;
        if constexpr (Track) t.add(t0, next, invRange, i);
    };
    // Scheme 3: the backward update; face flows are working values and are not stored.
    auto backwardCell = [&v, invRange](std::ptrdiff_t c, int i, int, ChainTracker& t) {
        const uint8_t m = v.mask[c];
        if (!(m & kModelCell)) return;
        const double t0 = v.T[c];
        const double next = v.backward(c, m, t0);
        v.T[c] = next;
        if constexpr (Track) t.add(t0, next, invRange, i);
    };

    // Scheme 0 with modification areas or holes: cells of holes (codes 10, 11) are not updated
    // by conduction, faces to a hole with radiation carry the exchange with its surface node,
    // and the areas covering a cell act on it right after its update. Each cell reads the
    // tables and writes only its own temperature and faces.
    const std::ptrdiff_t s = v.s;
    const uint8_t* code = P.CellCode.data();
    const SweepCache& C = P.Sweep;
    const int32_t* modFirst = C.modFirst.data();
    const std::size_t nEntries = C.entryCell.size();
    const Problem& cp = P;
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
            if constexpr (Track) t.add(t0, next, invRange, i);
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

    // One band per part of the job. Parts whose threads come late are left out (the parts at
    // work take up their bands); when the pool is busy only one part runs, and it sets the
    // board up again for itself.
    wave->reset(want);
    for (int b = 0; b < want; ++b) out[b] = BandResult{};
    pool.runShared(want, [&](int k, int n) {
        if (k == 0) {
            used = n;
            if (n != want) wave->reset(n);
        }
        const Bands bands{n, ny};
        auto group = [&](int b, int d, int w) {
            int ja = 0, jb = 0;
            bands.band(b, ja, jb);
            BandResult& r = out[b];
            if (modified) {
                auto cell = [&](std::ptrdiff_t c, int i, int j, ChainTracker& t) {
                    modifiedCell(c, i, j, t, r.missingLinks);
                };
                ForwardGroup(g, d + 1, w, ja, jb, cell, r.chain);
            } else if (backward) {
                BackwardGroup(g, nx - d, w, ja, jb, backwardCell, r.chain);
            } else {
                ForwardGroup(g, d + 1, w, ja, jb, forwardCell, r.chain);
            }
        };
        SweepBands(*wave, n, k, nx, backward, group);
    });

    int missing = 0;
    for (int k = 0; k < used; ++k) missing += out[k].missingLinks;
    for (; missing > 0; --missing) host().log("Nothing found.");
    if constexpr (Track) MergeMeasurement(out, used, nx, backward, tr);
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

void SetSweepMinRowsPerThread(int rows) {
    gMinRowsPerThread.store(rows > 0 ? rows : kDefaultMinRowsPerThread, std::memory_order_relaxed);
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
