#include "core/FrameCavity.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <new>
#include <vector>

#include "core/CellModel.h"
#include "core/Format.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/Report.h"

namespace nodra {

namespace {

constexpr float kStefanBoltzmann = 5.67e-8f;  // W/(m²·K⁴)
// EN ISO 10077-2 takes the mean cavity temperature in kelvin as °C + 273.
constexpr float kCavityKelvinOffset = 273.0f;
// Emittance between two facing surfaces of emissivity 0.9, the value when none is given.
constexpr float kDefaultCavityEmittance = 0.82f;
// Simplified method (ΔT = 10 K, Tm = 10 °C): the convective coefficient and the radiative
// coefficient per unit of the shape factor, W/(m²·K).
constexpr float kSimplifiedHa = 1.57f;
constexpr float kSimplifiedHr = 2.11f;
// A boundary flux below this (W/m²) counts as adiabatic.
constexpr double kAdiabaticFlux = 1e-4;

const BCTypeRec* TypeOf(const Problem& P, const BoundRec& b) {
    if (b.bctype < 1 || b.bctype > kMaxBCTypes) return nullptr;
    return &P.BCTypes[static_cast<std::size_t>(b.bctype)];
}

// A constant zero flux. A flux that follows a time function is not adiabatic, whatever its
// constant value field holds.
bool IsAdiabatic(const BCTypeRec& t) {
    return t.isflux == 1 && t.isconst == 1 && std::fabs(t.value) < kAdiabaticFlux;
}

// The cells of a boundary segment, in walk order.
template <typename Visit>
void ForEachSegmentCell(const Problem& P, const BoundRec& b, Visit visit) {
    const int di = b.dir == 0 ? 1 : b.dir == 1 ? -1 : 0;
    const int dj = b.dir == 3 ? 1 : b.dir == 2 ? -1 : 0;
    for (int t = 0; t < b.ncells; ++t) {
        const int i = b.firsticell + t * di, j = b.firstjcell + t * dj;
        if (i >= 1 && i <= P.NumCellsX && j >= 1 && j <= P.NumCellsY) visit(i, j);
    }
}

// Whether the default material or the material of a rectangle is a frame-cavity material.
bool AnyCavityMaterial(const Problem& P) {
    if (IsFrameCavityMaterial(P.ThermProps[1].name)) return true;
    const int nrects = std::clamp(P.NumThermRects, 0, kMaxThermRects);
    const int maxProp = static_cast<int>(P.ThermProps.size()) - 1;
    for (int k = 1; k <= nrects; ++k) {
        const int p = P.ThermRects[static_cast<std::size_t>(k)].propno;
        if (p >= 1 && p <= maxProp && IsFrameCavityMaterial(P.ThermProps[static_cast<std::size_t>(p)].name))
            return true;
    }
    return false;
}

// Marks every inside cell of a frame-cavity material with kCavityUnnumbered.
void MarkCavityCells(Problem& P) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    P.CellCavityNo.fill(0);
    if (IsFrameCavityMaterial(P.ThermProps[1].name))
        for (int i = 1; i <= nx; ++i)
            for (int j = 1; j <= ny; ++j)
                if (P.CellCode(i, j) != 0) P.CellCavityNo(i, j) = kCavityUnnumbered;
    const int nrects = std::clamp(P.NumThermRects, 0, kMaxThermRects);
    const int maxProp = static_cast<int>(P.ThermProps.size()) - 1;
    for (int k = 1; k <= nrects; ++k) {
        const MeshRect& r = P.ThermRects[static_cast<std::size_t>(k)];
        if (r.propno < 1 || r.propno > maxProp) continue;
        const uint16_t mark =
            IsFrameCavityMaterial(P.ThermProps[static_cast<std::size_t>(r.propno)].name) ? kCavityUnnumbered : 0;
        const CellBlock blk = CellsOfRect(P, r.i1, r.j1, r.i2, r.j2);
        for (int i = std::max(blk.ia, 1); i <= std::min(blk.ib, nx); ++i)
            for (int j = std::max(blk.ja, 1); j <= std::min(blk.jb, ny); ++j)
                if (P.CellCode(i, j) != 0) P.CellCavityNo(i, j) = mark;
    }
}

// Numbers the connected regions of marked cells (side neighbours only) in scan order, i
// outer, by a breadth-first fill over an explicit work list. Returns the number of cavities,
// or −1 when the work list cannot be had.
int NumberCavities(Problem& P) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    const std::ptrdiff_t s = P.CellCavityNo.stride();
    uint16_t* no = P.CellCavityNo.data();
    const uint8_t* code = P.CellCode.data();
    assert(P.CellCode.nx() == nx && P.CellCode.ny() == ny);

    std::size_t marked = 0;
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) marked += P.CellCavityNo(i, j) == kCavityUnnumbered;
    if (marked == 0) return 0;

    // Every cell enters the list once (it is numbered when listed), so the marked count is
    // room enough.
    std::vector<std::ptrdiff_t> work;
    try {
        work.reserve(marked);
    } catch (const std::bad_alloc&) {
        return -1;
    }

    int count = 0;
    for (int i = 1; i <= nx; ++i) {
        for (int j = 1; j <= ny; ++j) {
            const std::ptrdiff_t start = P.CellCavityNo.index(i, j);
            if (no[start] != kCavityUnnumbered) continue;
            if (count == kMaxFrameCavs) {
                InfoBox(P, " Too many ISO cavities. Some are neglected! Maximum is " + std::to_string(kMaxFrameCavs) +
                               ".");
                return count;
            }
            const auto k = static_cast<uint16_t>(++count);
            work.clear();
            no[start] = k;
            work.push_back(start);
            for (std::size_t head = 0; head < work.size(); ++head) {
                const std::ptrdiff_t c = work[head];
                for (const std::ptrdiff_t n : {c - s, c + s, c - 1, c + 1}) {
                    // The frame around the grid is never marked, so the fill stays inside.
                    if (no[n] != kCavityUnnumbered || code[n] == 0) continue;
                    no[n] = k;
                    work.push_back(n);
                }
            }
        }
    }
    return count;
}

// Scans the boundary conditions: the range of the temperatures in use and which sides of
// the walk are adiabatic.
void ScanBoundaries(Problem& P, bool& adiabaticHorizontal, bool& adiabaticVertical) {
    adiabaticHorizontal = adiabaticVertical = false;
    float tmin = 1e20f, tmax = -1e20f;
    bool anyTemp = false;
    const int nb = std::clamp(P.NumBounds, 0, kMaxBounds);
    for (int k = 1; k <= nb; ++k) {
        const BoundRec& b = P.bound[static_cast<std::size_t>(k)];
        const BCTypeRec* t = TypeOf(P, b);
        if (!t) continue;
        if (IsAdiabatic(*t)) {
            if (b.dir <= 1)
                adiabaticHorizontal = true;
            else
                adiabaticVertical = true;
        } else if (t->isflux == 0) {
            double temp = t->value;
            if (t->isconst == 0 && t->funcno >= 1 && t->funcno <= kNumTimeFuncs)
                temp = P.TimeFuncs[static_cast<std::size_t>(t->funcno)].value;
            tmin = std::min(tmin, static_cast<float>(temp));
            tmax = std::max(tmax, static_cast<float>(temp));
            anyTemp = true;
        }
    }
    // Without any temperature boundary there is no driving difference at all.
    P.CavityBoundTMin = anyTemp ? tmin : 0.0f;
    P.CavityBoundTMax = anyTemp ? tmax : 0.0f;
}

void DecideFlowDirection(Problem& P, bool adiabaticHorizontal, bool adiabaticVertical) {
    const int forced = P.Opt.DirHeatFlows;
    if (adiabaticHorizontal && !adiabaticVertical) {
        // Adiabatic top and bottom: heat runs across, in x.
        P.CavityFlowInX = true;
        if (forced == 2 &&
            Ask(P,
                "Main direction of heat flow is found to be in x-direction. Do you still want to force it to be "
                "in y-direction (otherwise it will be in x-direction) ?",
                Buttons::YesNo, Answer::Yes) == Answer::Yes)
            P.CavityFlowInX = false;
    } else if (adiabaticVertical && !adiabaticHorizontal) {
        P.CavityFlowInX = false;
        if (forced == 1 &&
            Ask(P,
                "Main direction of heat flow is found to be in y-direction. Do you still want to force it to be "
                "in x-direction (otherwise it will be in y-direction) ?",
                Buttons::YesNo, Answer::Yes) == Answer::Yes)
            P.CavityFlowInX = true;
    } else if (forced == 1) {
        P.CavityFlowInX = true;
    } else if (forced == 2) {
        P.CavityFlowInX = false;
    } else {
        P.CavityFlowInX =
            Ask(P,
                "Frame cavities have been found but main direction of heat flows\r\n"
                "could not be established from current boundary conditions.\r\n"
                "Check main direction of heat flows: x-direction (Yes) or y-direction (No)",
                Buttons::YesNo, Answer::Yes) == Answer::Yes;
    }
}

void MarkBoundaryCavities(Problem& P) {
    const int nb = std::clamp(P.NumBounds, 0, kMaxBounds);
    for (int k = 1; k <= nb; ++k) {
        const BoundRec& b = P.bound[static_cast<std::size_t>(k)];
        const BCTypeRec* t = TypeOf(P, b);
        if (!t || IsAdiabatic(*t)) continue;
        ForEachSegmentCell(P, b, [&](int i, int j) {
            const int c = P.CellCavityNo(i, j);
            if (c >= 1 && c <= P.NumFrameCavs) P.FrameCavs[static_cast<std::size_t>(c)].atbound = 1;
        });
    }
}

void AskTwiceLambda(Problem& P) {
    for (int k = 1; k <= P.NumFrameCavs; ++k) {
        FrameCavRec& cav = P.FrameCavs[static_cast<std::size_t>(k)];
        if (!cav.atbound) continue;
        const std::string n = std::to_string(k);
        if (Ask(P, "Cavity number " + n + " lies at a boundary. Do you want to use twice the equivalent lambda ?",
                Buttons::YesNo, Answer::No) == Answer::Yes) {
            cav.twice = 1;
            host().log("Cavity number " + n + " uses twice the equivalent lambda");
        }
    }
}

void MeasureCavities(Problem& P) {
    const int n = P.NumFrameCavs;
    for (int k = 1; k <= n; ++k) {
        FrameCavRec& cav = P.FrameCavs[static_cast<std::size_t>(k)];
        cav.tmax = -1e20f;
        cav.tmin = 1e20f;
        cav.imax = cav.jmax = 0;
        cav.imin = cav.jmin = 60000;
        cav.area = 0;
        cav.ncells = 0;
    }
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) {
            const int c = P.CellCavityNo(i, j);
            if (c < 1 || c > n) continue;
            FrameCavRec& cav = P.FrameCavs[static_cast<std::size_t>(c)];
            cav.area += P.CellDX[static_cast<std::size_t>(i)] * P.CellDY[static_cast<std::size_t>(j)];
            ++cav.ncells;
            cav.imin = std::min(cav.imin, i);
            cav.imax = std::max(cav.imax, i);
            cav.jmin = std::min(cav.jmin, j);
            cav.jmax = std::max(cav.jmax, j);
            const auto t = static_cast<float>(P.CellTemp(i, j));
            cav.tmax = std::max(cav.tmax, t);
            cav.tmin = std::min(cav.tmin, t);
        }
    // The first mesh point at or after a cell index: the cavity's range in the input mesh.
    auto firstPoint = [](const std::vector<int32_t>& index, int npoints, auto holds) {
        for (int k = 0; k <= npoints; ++k)
            if (holds(index[static_cast<std::size_t>(k)])) return k;
        return npoints;
    };
    const int nmx = std::clamp(P.NumMeshPointsX, 0, kMaxMeshPoints);
    const int nmy = std::clamp(P.NumMeshPointsY, 0, kMaxMeshPoints);
    for (int k = 1; k <= n; ++k) {
        FrameCavRec& cav = P.FrameCavs[static_cast<std::size_t>(k)];
        cav.mi1 = firstPoint(P.MeshCellIndexX, nmx, [&](int m) { return m + 1 >= cav.imin; });
        cav.mi2 = firstPoint(P.MeshCellIndexX, nmx, [&](int m) { return m >= cav.imax; });
        cav.mj1 = firstPoint(P.MeshCellIndexY, nmy, [&](int m) { return m + 1 >= cav.jmin; });
        cav.mj2 = firstPoint(P.MeshCellIndexY, nmy, [&](int m) { return m >= cav.jmax; });
        const auto ia = static_cast<std::size_t>(cav.imin), ib = static_cast<std::size_t>(cav.imax);
        const auto ja = static_cast<std::size_t>(cav.jmin), jb = static_cast<std::size_t>(cav.jmax);
        cav.b = P.CellXc[ib] + P.CellDX[ib] / 2 - (P.CellXc[ia] - P.CellDX[ia] / 2);
        cav.d = P.CellYc[jb] + P.CellDY[jb] / 2 - (P.CellYc[ja] - P.CellDY[ja] / 2);
    }
}

// `largestAdjusted` is the largest area (m²) of the cavities that were given an equivalent
// rectangle; a rectangular cavity, however large, leaves the table in millimetres.
void LogCavities(Problem& P, double largestAdjusted) {
    const int n = P.NumFrameCavs;
    host().log("--------- FRAME CAVITIES ---------");
    host().log("Number of frame cavities: " + std::to_string(n));
    host().log(FrameMethodText(P));
    const int method = FrameMethodIndex(P);
    if (method == 0)
        host().log("Tmin=" + FormatReal(5, true, P.CavityBoundTMin) +
                   " Tmax=" + FormatReal(5, true, P.CavityBoundTMax));
    else if (method == 2)
        host().log("Tmin=" + FormatReal(5, true, P.Opt.ForceIsotempMin) +
                   " Tmax=" + FormatReal(5, true, P.Opt.ForceIsotempMax));
    host().log(P.CavityFlowInX ? "Heat flow mainly in x-direction used" : "Heat flow mainly in y-direction used");
    const bool mm = largestAdjusted <= 0.1;
    const double lengthScale = mm ? 1000.0 : 1.0, areaScale = mm ? 1e6 : 1.0;
    host().log(mm ? "Cavity\tb [mm]\td [mm]\tarea [mm²]" : "Cavity\tb  [m]\td  [m] \tarea [m²]");
    for (int k = 1; k <= n; ++k) {
        const FrameCavRec& cav = P.FrameCavs[static_cast<std::size_t>(k)];
        host().log(std::string(" ") + std::to_string(k) + "\t" + FormatReal(6, true, cav.b * lengthScale) + "\t" +
                   FormatReal(6, true, cav.d * lengthScale) + "\t" + FormatReal(6, true, cav.area * areaScale));
    }
}

}  // namespace

bool IsFrameCavityMaterial(const std::string& name) {
    const std::string upper = UpperCase(Trim(name));
    return upper == "CAVITY (ISO-CEN)" || upper == "FRAME CAVITY";
}

int FrameMethodIndex(const Problem& P) { return std::clamp(P.Opt.FrameOption - 1, 0, 3); }

std::string FrameMethodText(const Problem& P) {
    static const char* const items[] = {
        "1 Use current boundary air temperatures",
        "2 Use Tmin=5 and Tmax=15 degC",
        "3 Use Tmin and Tmax as given below",
        "4 Calculate temperatures iteratively in each cavity",
    };
    return items[FrameMethodIndex(P)];
}

bool EquivalentRectangle(double area, double& b, double& d) {
    if (!(area > 0) || !(b > 0) || !(d > 0)) return false;
    if (area > 1.001 * b * d) return false;
    // Shrink in three ever finer steps, each time going back to the last box that was still
    // larger than the area, and ending with the first one not larger: the area is then met
    // within 0.2 % from below, the aspect ratio exactly.
    for (const double f : {0.9, 0.99, 0.999}) {
        double lastB = b, lastD = d;
        bool stepped = false;
        while (b * d > area) {
            lastB = b;
            lastD = d;
            b *= f;
            d *= f;
            stepped = true;
        }
        if (f != 0.999 && stepped) {
            b = lastB;
            d = lastD;
        }
    }
    return true;
}

CavityLambda CavityEquivLambda(const Problem& P, float tmax, float tmin, double /*area*/, double s, double p) {
    CavityLambda r;
    const auto sf = static_cast<float>(s), pf = static_cast<float>(p);
    if (!(sf > 0) || !(pf > 0)) {
        r.lambda = kMinCavityLambda;
        return r;
    }
    // Conduction through still air alone (λ_air = 0.025 W/(m·K) over the depth s).
    const float ha0 = kMinCavityLambda / sf;
    // The view-factor term of the radiative coefficient of a rectangular cavity.
    const float aspect = sf / pf;
    const float shape = 1.0f + std::sqrt(1.0f + aspect * aspect) - aspect;
    const int method = FrameMethodIndex(P);
    if (method == 1) {
        r.ha = std::max(ha0, kSimplifiedHa);
        r.hr = kSimplifiedHr * shape;
    } else {
        float t1 = tmax, t2 = tmin;
        if (method == 0) {
            t1 = P.CavityBoundTMax;
            t2 = P.CavityBoundTMin;
        } else if (method == 2) {
            t1 = P.Opt.ForceIsotempMax;
            t2 = P.Opt.ForceIsotempMin;
        }
        const float dT = std::fabs(t1 - t2);
        const float tm = (t1 + t2) / 2 + kCavityKelvinOffset;
        r.ha = std::max(ha0, 0.73f * std::cbrt(dT));
        r.hr = 4 * kStefanBoltzmann * (P.CavityEmittance / 2) * shape * tm * tm * tm;
    }
    r.lambda = sf * (r.ha + r.hr);
    return r;
}

void FindFrameCavities(Problem& P) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    P.NumFrameCavs = 0;

    // Two facing surfaces of equal emissivity ε exchange with E = 1/(2/ε − 1).
    P.CavityEmittance = kDefaultCavityEmittance;
    const float eps = P.Opt.IsoEmiss;
    if (eps > 0 && eps < 1) P.CavityEmittance = 1.0f / (2.0f / eps - 1.0f);

    // The cavity numbers are kept only for a model that has cavities.
    if (!AnyCavityMaterial(P)) {
        P.CellCavityNo.release();
        return;
    }
    P.CellCavityNo.resize(nx, ny, 0);
    MarkCavityCells(P);
    const int count = NumberCavities(P);
    if (count < 0) {
        ShowRunError(P, 203, " Fatal error, too little memory, goodbye.");
        P.InputError = true;
        return;
    }
    P.NumFrameCavs = count;
    if (count == 0) {
        P.CellCavityNo.release();
        return;
    }
    host().status(count == 1 ? "1 frame cavity" : std::to_string(count) + " frame cavities");

    for (int k = 1; k <= count; ++k) P.FrameCavs[static_cast<std::size_t>(k)] = FrameCavRec{};
    bool adiabaticHorizontal = false, adiabaticVertical = false;
    ScanBoundaries(P, adiabaticHorizontal, adiabaticVertical);
    MarkBoundaryCavities(P);
    if (P.CavityQuestionsDue) {
        DecideFlowDirection(P, adiabaticHorizontal, adiabaticVertical);
        AskTwiceLambda(P);
        P.CavityQuestionsDue = false;
    }

    MeasureCavities(P);
    double largestAdjusted = 0;
    for (int k = 1; k <= count; ++k) {
        FrameCavRec& cav = P.FrameCavs[static_cast<std::size_t>(k)];
        // A cavity that fills its bounding box keeps it; the tolerance only absorbs the
        // rounding of the summed cell areas.
        const double box = cav.b * cav.d;
        if (std::fabs(cav.area - box) <= 1e-6 * box) continue;
        if (EquivalentRectangle(cav.area, cav.b, cav.d))
            largestAdjusted = std::max(largestAdjusted, cav.area);
        else if (cav.area > 1.001 * box)
            InfoBox(P, "Area must be less than b'*d'");
    }
    LogCavities(P, largestAdjusted);
}

void CavityLambdaIteration(Problem& P) {
    const int n = std::clamp(P.NumFrameCavs, 0, kMaxFrameCavs);
    if (n == 0) return;
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    for (int k = 1; k <= n; ++k) {
        P.FrameCavs[static_cast<std::size_t>(k)].tmax = -1e20f;
        P.FrameCavs[static_cast<std::size_t>(k)].tmin = 1e20f;
    }
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
            const int c = P.CellCavityNo(i, j);
            if (c < 1 || c > n) continue;
            FrameCavRec& cav = P.FrameCavs[static_cast<std::size_t>(c)];
            const auto t = static_cast<float>(P.CellTemp(i, j));
            cav.tmax = std::max(cav.tmax, t);
            cav.tmin = std::min(cav.tmin, t);
        }

    const bool logTable = P.Opt.CBWritetolog;
    if (logTable) host().log("Cavity\tTmax\tTmin\tha\thr\tlambda\tIter:" + std::to_string(P.CavityIterations));
    for (int k = 1; k <= n; ++k) {
        FrameCavRec& cav = P.FrameCavs[static_cast<std::size_t>(k)];
        const double s = P.CavityFlowInX ? cav.b : cav.d;
        const double p = P.CavityFlowInX ? cav.d : cav.b;
        const CavityLambda r = CavityEquivLambda(P, cav.tmax, cav.tmin, cav.area, s, p);
        float lambda = r.lambda;
        if (cav.twice) lambda *= 2;
        cav.lambda = lambda;
        cav.ha = r.ha;
        cav.hr = r.hr;
        if (logTable)
            host().log(std::string(" ") + std::to_string(k) + "\t" + FormatReal8(cav.tmax) + "\t" +
                       FormatReal8(cav.tmin) + "\t" + FormatReal8(r.ha) + "\t" + FormatReal8(r.hr) + "\t" +
                       FormatReal8(lambda) + (cav.twice ? "(=2*lambda)" : ""));
        if (cav.lambda < kMinCavityLambda) {
            cav.lambda = kMinCavityLambda;
            // Once per cavity and run: the cavity table shows which one it is.
            if (!cav.raisedlogged) host().log("  ????????? lambda");
            cav.raisedlogged = 1;
        }
    }
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
            const int c = P.CellCavityNo(i, j);
            if (c < 1 || c > n) continue;
            P.CellLambdaX(i, j) = P.CellLambdaY(i, j) = P.FrameCavs[static_cast<std::size_t>(c)].lambda;
        }
}

}  // namespace nodra
