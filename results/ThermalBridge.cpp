#include "results/ThermalBridge.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/PointQuery.h"
#include "core/Problem.h"
#include "core/SolvedField.h"

namespace nodra {

namespace {

constexpr double kAdiabaticFlux = 1e-4;   // W/m², a flux type below this is adiabatic
constexpr double kSameTemp = 1e-5;        // K, two types within this are one temperature
constexpr double kNegativePsi = -1e-5;    // W/(m·K), below this psi is called negative
constexpr double kErrorShown = 0.5;       // percent, smaller deviations read "<0.5"
// EN ISO 10211: a cut-off plane at least 1 m from the central element (2 m between two
// parallel planes).
constexpr double kMinCutOffDistance = 1.0;
constexpr double kMinParallelDistance = 2.0;

const char* const kUnitPsi = "W/(m·K)";
const char* const kUnitU = "W/(m²·K)";

std::string F(double x) { return FormatReal(7, true, x); }    // trimmed
std::string Fw(double x) { return FormatReal(7, false, x); }  // fixed width
const std::string& Msg(int n) { return LangMenuText(n); }

const BCTypeRec* TypeOf(const Problem& P, int k) {
    const int t = P.bound[static_cast<size_t>(k)].bctype;
    if (t < 1 || t > kMaxBCTypes) return nullptr;
    return &P.BCTypes[static_cast<size_t>(t)];
}

bool Adiabatic(const Problem& P, int k) {
    const BCTypeRec* t = TypeOf(P, k);
    return t && t->isflux == 1 && std::fabs(t->value) < kAdiabaticFlux;
}

bool TemperatureType(const Problem& P, int k) {
    const BCTypeRec* t = TypeOf(P, k);
    return t && t->isflux == 0;
}

int Bounds(const Problem& P) { return std::clamp(P.NumBounds, 1, kMaxBounds); }

// The walk is closed: segment NumBounds is followed by segment 1.
int PrevBound(const Problem& P, int k) { return k == 1 ? Bounds(P) : k - 1; }
int NextBound(const Problem& P, int k) { return k >= Bounds(P) ? 1 : k + 1; }

int FirstOfAdiabaticRun(const Problem& P, int k, std::vector<uint8_t>& CutOffMark) {
    // A walk of nothing but adiabatic segments has no start; the count keeps the search finite.
    for (int steps = 1; steps < Bounds(P) && Adiabatic(P, PrevBound(P, k)); ++steps) {
        k = PrevBound(P, k);
        CutOffMark[static_cast<size_t>(k)] = 1;
    }
    return k;
}

int LastOfAdiabaticRun(const Problem& P, int k, std::vector<uint8_t>& CutOffMark) {
    for (int steps = 1; steps < Bounds(P) && Adiabatic(P, NextBound(P, k)); ++steps) {
        k = NextBound(P, k);
        CutOffMark[static_cast<size_t>(k)] = 1;
    }
    return k;
}

// The cell of a segment `t` cells after its first one in walk direction.
void SegmentCell(const BoundRec& b, int t, int& i, int& j) {
    i = b.firsticell;
    j = b.firstjcell;
    switch (b.dir) {
    case 0: i += t; break;
    case 1: i -= t; break;
    case 2: j -= t; break;
    default: j += t; break;
    }
}

bool CellInModel(const Problem& P, int i, int j) {
    return i >= 1 && i <= P.NumCellsX && j >= 1 && j <= P.NumCellsY;
}

double Left(const Problem& P, int i) { return P.CellXc[static_cast<size_t>(i)] - P.CellDX[static_cast<size_t>(i)] / 2; }
double Right(const Problem& P, int i) { return P.CellXc[static_cast<size_t>(i)] + P.CellDX[static_cast<size_t>(i)] / 2; }
double Bottom(const Problem& P, int j) { return P.CellYc[static_cast<size_t>(j)] - P.CellDY[static_cast<size_t>(j)] / 2; }
double Top(const Problem& P, int j) { return P.CellYc[static_cast<size_t>(j)] + P.CellDY[static_cast<size_t>(j)] / 2; }

// U-values of a cut-off plane from the cells first cell of `first` .. last cell of `last`.
// The plane is adiabatic, so the heat runs along it: the face flows where it meets the two
// temperature boundaries give the calculated U-values, and the face resistances in series
// along its row (or column) of cells, surface resistances included, give the exact
// one-dimensional U-value. Faces without conductance (an internal hole) carry no resistance.
bool PlaneUValues(const Problem& P, CutOffPlane& c, double deltaT) {
    const BoundRec& bf = P.bound[static_cast<size_t>(c.first)];
    const BoundRec& bl = P.bound[static_cast<size_t>(c.last)];
    if (bf.ncells < 1 || bl.ncells < 1) return false;
    int i1 = bf.firsticell, j1 = bf.firstjcell, i2 = 0, j2 = 0;
    SegmentCell(bl, bl.ncells - 1, i2, j2);
    if (!CellInModel(P, i1, j1) || !CellInModel(P, i2, j2)) return false;
    const auto dx = [&](int i) { return P.CellDX[static_cast<size_t>(i)]; };
    const auto dy = [&](int j) { return P.CellDY[static_cast<size_t>(j)]; };

    double resistance = 0;  // m²·K/W
    auto addX = [&](int fi, int j) {
        const float k = P.CondX(fi, j);
        if (k != 0) resistance += dy(j) / k;
    };
    auto addY = [&](int i, int fj) {
        const float k = P.CondY(i, fj);
        if (k != 0) resistance += dx(i) / k;
    };
    switch (c.side) {
    case 0:  // lower plane, the heat runs in x
        c.uStart = std::fabs(P.FlowX(i1 - 1, j1)) / dy(j1) / deltaT;
        c.uEnd = std::fabs(P.FlowX(i2, j1)) / dy(j1) / deltaT;
        for (int f = i1 - 1; f <= i2; ++f) addX(f, j1);
        c.position = Bottom(P, j2);
        c.from = Left(P, i1);
        c.to = Right(P, i2);
        break;
    case 1:  // upper plane, walked in −x
        c.uStart = std::fabs(P.FlowX(i1, j1)) / dy(j1) / deltaT;
        c.uEnd = std::fabs(P.FlowX(i2 - 1, j2)) / dy(j2) / deltaT;
        for (int f = i2 - 1; f <= i1; ++f) addX(f, j1);
        c.position = Top(P, j2);
        c.from = Left(P, i2);
        c.to = Right(P, i1);
        break;
    case 2:  // left plane, walked in −y, the heat runs in y
        c.uStart = std::fabs(P.FlowY(i1, j1)) / dx(i1) / deltaT;
        c.uEnd = std::fabs(P.FlowY(i2, j2 - 1)) / dx(i2) / deltaT;
        for (int f = j2 - 1; f <= j1; ++f) addY(i1, f);
        c.position = Left(P, i2);
        c.from = Bottom(P, j2);
        c.to = Top(P, j1);
        break;
    default:  // right plane, walked in +y
        c.uStart = std::fabs(P.FlowY(i1, j1 - 1)) / dx(i1) / deltaT;
        c.uEnd = std::fabs(P.FlowY(i2, j2)) / dx(i2) / deltaT;
        for (int f = j1 - 1; f <= j2; ++f) addY(i1, f);
        c.position = Right(P, i2);
        c.from = Bottom(P, j1);
        c.to = Top(P, j2);
        break;
    }
    c.uExact = resistance > 0 ? 1 / resistance : 0;
    return true;
}

bool Opposite(uint8_t a, uint8_t b) {
    return (a == 0 && b == 1) || (a == 1 && b == 0) || (a == 2 && b == 3) || (a == 3 && b == 2);
}

const std::string& SideName(uint8_t side) {
    switch (side) {
    case 0: return Msg(662);
    case 1: return Msg(665);
    case 2: return Msg(664);
    default: return Msg(663);
    }
}

// One surface point: the temperature there, when the point lies in the model.
void GetThis(const Problem& P, float x, float y, SurfaceExtremes& e, int& i, int& j) {
    const PointValue v = TempAtPointAvg(P, x, y, i, j);
    if (v.status == 0) return;
    float T = v.T;
    if (std::fabs(T) < 1e-5f) T = 0;
    if (T < e.SurfTMin) {
        e.SurfTMin = T;
        e.SurfTMinX = x;
        e.SurfTMinY = y;
    }
    if (T > e.SurfTMax) {
        e.SurfTMax = T;
        e.SurfTMaxX = x;
        e.SurfTMaxY = y;
    }
}

// The segments after `after` up to the one before `before`, in walk order.
std::vector<int> Chain(const Problem& P, int after, int before) {
    std::vector<int> chain;
    const int stop = PrevBound(P, before);
    int k = NextBound(P, after);
    for (int n = 0; n < Bounds(P); ++n) {
        chain.push_back(k);
        if (k == stop) break;
        k = NextBound(P, k);
    }
    return chain;
}

std::string ChainText(const std::vector<int>& chain) {
    std::string text;
    for (int k : chain) text += std::to_string(k) + " ";
    return text;
}

}  // namespace

SurfaceExtremes GetTempFac(const Problem& P, int after, int before) {
    SurfaceExtremes e;
    int ci = 1, cj = 1;  // cell search guess, carried from point to point
    for (int k : Chain(P, after, before)) {
        const BoundRec& b = P.bound[static_cast<size_t>(k)];
        if (b.ncells < 1) continue;
        // The boundary line lies on the segment's side of its cells; along it the start edge
        // of the first cell, then per cell its centre and its far edge in walk direction.
        for (int t = 0; t < b.ncells; ++t) {
            int i = 0, j = 0;
            SegmentCell(b, t, i, j);
            if (!CellInModel(P, i, j)) continue;
            const double xc = P.CellXc[static_cast<size_t>(i)], yc = P.CellYc[static_cast<size_t>(j)];
            double line = 0, start = 0, far = 0, centre = 0;
            switch (b.dir) {
            case 0: line = Bottom(P, j); start = Left(P, i); centre = xc; far = Right(P, i); break;
            case 1: line = Top(P, j); start = Right(P, i); centre = xc; far = Left(P, i); break;
            case 2: line = Left(P, i); start = Top(P, j); centre = yc; far = Bottom(P, j); break;
            default: line = Right(P, i); start = Bottom(P, j); centre = yc; far = Top(P, j); break;
            }
            const bool alongX = b.dir <= 1;
            auto sample = [&](double along) {
                const float x = static_cast<float>(alongX ? along : line);
                const float y = static_cast<float>(alongX ? line : along);
                GetThis(P, x, y, e, ci, cj);
            };
            if (t == 0) sample(start);
            sample(centre);
            sample(far);
        }
    }
    return e;
}

ThermalBridge Getpsi(Problem& P, double QInSum, std::vector<std::string>& lines) {
    ThermalBridge r;
    if (!P.Opt.CalculatethermalbridgesISO1021111 || P.NumBounds < 1) return r;
    const int nb = Bounds(P);

    lines.emplace_back();
    lines.emplace_back();
    lines.push_back(Msg(624) + ":");
    // Figures of a field solved with another input would pass for the problem's own: a
    // conductivity edited after the run, or a stopped L2D that leaves the field of its 1 °C run
    // while the types read 20 °C again.
    if (FieldIsStale(P)) {
        if (const std::string change = FieldTypesChange(P); !change.empty()) {
            lines.push_back("No figures: the field was not solved with the boundary conditions in force (" + change +
                            ").");
            r.stop = BridgeStop::OtherTypes;
        } else {
            lines.push_back("No figures: the problem was changed after its field was solved.");
            r.stop = BridgeStop::OtherInput;
        }
        lines.push_back("Solve again to evaluate the thermal bridge.");
        return r;
    }
    if (FieldDiverged(P)) {
        lines.push_back(kDivergedFieldLine);
        lines.push_back("Solve again to evaluate the thermal bridge.");
        r.stop = BridgeStop::Diverged;
        return r;
    }
    if (!P.Solving && (P.FieldRunEnd == FieldEnd::Stopped || P.FieldRunEnd == FieldEnd::NotConverged)) {
        const std::string passes = std::to_string(P.IterCount) + (P.TransientRun ? " time steps" : " iterations");
        const std::string how = P.FieldRunEnd == FieldEnd::Stopped ? "was stopped after " + passes + ", before its end"
                                                                     : "ended after " + passes + " without converging";
        lines.push_back("Warning! The last run " + how + ": the figures may change.");
    }
    if (std::fabs(QInSum) < 1e-6) {
        lines.push_back(Msg(625) + "...");
        r.stop = BridgeStop::ZeroFlows;
        return r;
    }
    if (P.NumBCTypes != 3) {
        lines.push_back(Msg(626));
        lines.push_back(Msg(627) + ".");
        r.stop = BridgeStop::NotThreeTypes;
        return r;
    }

    // The two temperatures in the order the walk meets them. A walk that goes Ta … Tb … Ta …
    // Tb has two inner and two outer parts: no single pair of cut-off planes separates them.
    bool sawAdiabatic = false, haveTa = false, haveTb = false, taAgain = false;
    for (int i = 1; i <= nb; ++i) {
        const BCTypeRec* t = TypeOf(P, i);
        if (!t) continue;
        if (t->isflux == 1) {
            sawAdiabatic = true;
            if (std::fabs(t->value) > kAdiabaticFlux) {
                lines.push_back(Msg(630) + " (" + F(t->value) + ").");
                r.stop = BridgeStop::FluxNotZero;
                return r;
            }
        } else if (t->isflux == 0) {
            if (!haveTa) {
                haveTa = true;
                r.Ta = t->value;
                r.Ra = t->r;
            } else if (!haveTb && std::fabs(t->value - r.Ta) >= kSameTemp) {
                haveTb = true;
                r.Tb = t->value;
                r.Rb = t->r;
            } else {
                if (taAgain && std::fabs(t->value - r.Tb) <= kSameTemp) {
                    lines.push_back(Msg(628) + "...");
                    lines.push_back(Msg(629) + " " + std::to_string(i) + "...");
                    r.stop = BridgeStop::TaTbAgain;
                    return r;
                }
                if (haveTb && std::fabs(t->value - r.Ta) <= kSameTemp) taAgain = true;
            }
        }
    }
    if (!sawAdiabatic || !haveTa || !haveTb) {
        lines.push_back(Msg(631));
        lines.push_back(Msg(632) + ".");
        r.stop = BridgeStop::MissingTypes;
        return r;
    }

    // EN ISO 10211: L2D = Φ/ΔT, the heat flow through the detail per metre and kelvin.
    r.deltaT = std::fabs(r.Ta - r.Tb);
    r.L2D = QInSum / r.deltaT;
    lines.emplace_back();
    lines.push_back(Msg(633) + ":");
    lines.push_back("  L^2D=q_in/dT=" + F(QInSum) + "/" + F(r.deltaT) + "= " + F(r.L2D) + " " + kUnitPsi);

    // Cut-off planes: runs of adiabatic segments between two different temperature types.
    std::vector<uint8_t> CutOffMark(static_cast<size_t>(nb) + 1, 0);
    int found = 0;
    for (int k = 1; k <= nb && found < 2; ++k) {
        if (CutOffMark[static_cast<size_t>(k)]) continue;
        CutOffMark[static_cast<size_t>(k)] = 1;
        if (!Adiabatic(P, k)) continue;
        CutOffPlane c;
        c.first = FirstOfAdiabaticRun(P, k, CutOffMark);
        c.last = LastOfAdiabaticRun(P, k, CutOffMark);
        c.before = PrevBound(P, c.first);
        c.after = NextBound(P, c.last);
        if (!TemperatureType(P, c.before) || !TemperatureType(P, c.after)) continue;
        if (P.bound[static_cast<size_t>(c.before)].bctype == P.bound[static_cast<size_t>(c.after)].bctype) continue;
        c.T = TypeOf(P, c.after)->value;
        r.cut[static_cast<size_t>(found++)] = c;
    }
    if (found < 2) {
        lines.emplace_back();
        lines.push_back(Msg(634) + "!");
        lines.push_back(Msg(635));
        lines.push_back(Msg(636) + "...");
        r.stop = BridgeStop::TooFewCutOffs;
        return r;
    }

    double minX = 1e20, maxX = -1e20, minY = 1e20, maxY = -1e20;
    double lowerY = 0, upperY = 0, leftX = 0, rightX = 0;
    for (CutOffPlane& c : r.cut) {
        const uint8_t dirBefore = P.bound[static_cast<size_t>(c.before)].dir;
        const uint8_t dirAfter = P.bound[static_cast<size_t>(c.after)].dir;
        if (!Opposite(dirBefore, dirAfter)) {
            lines.push_back(Msg(634) + "!");
            lines.push_back(Msg(637) + " (" + std::to_string(c.before) + " & " + std::to_string(c.after) + ")...");
            r.stop = BridgeStop::NotOpposite;
            return r;
        }
        c.side = P.bound[static_cast<size_t>(c.first)].dir;
        for (int k = c.first;; k = NextBound(P, k)) {
            if (P.bound[static_cast<size_t>(k)].dir != c.side) {
                lines.push_back(Msg(638) + "...");
                r.stop = BridgeStop::NotStraight;
                return r;
            }
            if (k == c.last) break;
        }
        if (!PlaneUValues(P, c, r.deltaT)) {
            lines.push_back(Msg(634) + "!");
            r.stop = BridgeStop::NotStraight;
            return r;
        }
        if (c.horizontal()) {
            minX = std::min(minX, c.from);
            maxX = std::max(maxX, c.to);
        } else {
            minY = std::min(minY, c.from);
            maxY = std::max(maxY, c.to);
        }
        switch (c.side) {
        case 0: lowerY = c.position; break;
        case 1: upperY = c.position; break;
        case 2: leftX = c.position; break;
        default: rightX = c.position; break;
        }
    }

    CutOffPlane& c1 = r.cut[0];
    CutOffPlane& c2 = r.cut[1];
    r.corner = c1.horizontal() != c2.horizontal();
    if (!r.corner && c1.side == c2.side) {
        // Two planes on one side enclose no section: there is no length to take psi over.
        lines.push_back(Msg(634) + "!");
        r.stop = BridgeStop::SameSide;
        return r;
    }
    if (r.corner) {
        // Each plane's distance to the two surfaces of the other leg, whose extent the other
        // plane gives: the lengths of the internal and of the external dimensions.
        for (CutOffPlane& c : r.cut) {
            switch (c.side) {
            case 0: c.lengthA = minY - c.position; c.lengthB = maxY - c.position; break;
            case 1: c.lengthA = c.position - maxY; c.lengthB = c.position - minY; break;
            case 2: c.lengthA = minX - c.position; c.lengthB = maxX - c.position; break;
            default: c.lengthA = c.position - maxX; c.lengthB = c.position - minX; break;
            }
        }
    } else {
        r.L = c1.horizontal() ? upperY - lowerY : rightX - leftX;
    }

    if (P.TransientRun) {
        lines.emplace_back();
        lines.push_back(Msg(639));
    }

    c1.U = (c1.uStart + c1.uEnd) / 2;
    c2.U = (c2.uStart + c2.uEnd) / 2;
    const double mean = (c1.uStart + c1.uEnd + c2.uStart + c2.uEnd) / 4;
    if (mean == 0 || c1.U == 0 || c2.U == 0 || c1.U + c2.U == 0) {
        lines.push_back("Zero heat flow...");
        r.stop = BridgeStop::ZeroFlow;
        return r;
    }
    r.e12 = 200 * std::fabs(c1.U - c2.U) / (c1.U + c2.U);
    c1.errorPercent = 100 * std::fabs(1 - c1.uExact / c1.U);
    c2.errorPercent = 100 * std::fabs(1 - c2.uExact / c2.U);
    r.emax = std::max(c1.errorPercent, c2.errorPercent);
    auto errorText = [](double e) { return e > kErrorShown ? F(e) : std::string("<") + "0.5"; };

    if (!r.corner && r.e12 > kErrorShown) {
        lines.emplace_back();
        lines.push_back(Msg(640));
        lines.push_back(Msg(641) + ".");
        lines.push_back(Msg(642) + " " + F(r.e12) + "%.");
    }
    if (r.emax > kErrorShown) {
        lines.emplace_back();
        lines.push_back(Msg(644));
        lines.push_back(Msg(645) + " " + F(r.emax) + "%.");
        lines.push_back(Msg(646) + ".");
    }
    const bool tooClose = r.corner ? (c1.lengthA < kMinCutOffDistance || c2.lengthA < kMinCutOffDistance)
                                   : r.L < kMinParallelDistance;
    if (tooClose) {
        lines.emplace_back();
        lines.push_back(Msg(647));
        lines.push_back(Msg(648) + ".");
        if (r.emax <= kErrorShown) {
            lines.push_back(Msg(649));
            lines.push_back(Msg(650) + ".");
        }
    }

    if (r.corner) {
        lines.push_back(Msg(651) + ".");
        lines.push_back(Msg(652) + ":");
        lines.emplace_back();
        // Internal dimensions are those measured on the warm side's surfaces. The lengths A
        // run from each plane to the near surface of the other leg, which ends the other plane
        // at its end nearer to this one; that surface is the segment the walk meets there,
        // before the other plane (walked from that end) or after it. Where the walk starts
        // does not matter.
        const auto endSegment = [](const CutOffPlane& c, bool minEnd) {
            // Lower planes are walked in +x and right ones in +y: from their lower coordinate.
            const bool walkedUp = c.side == 0 || c.side == 3;
            return walkedUp == minEnd ? c.before : c.after;
        };
        const bool nearIsMin = c1.side == 0 || c1.side == 2;
        const BCTypeRec* nearType = TypeOf(P, endSegment(c2, nearIsMin));
        const BCTypeRec* farType = TypeOf(P, endSegment(c2, !nearIsMin));
        const bool aInternal = nearType && farType && nearType->value > farType->value;
        r.cornerPsi[0] = {aInternal, c1.lengthA, c2.lengthA, 0, 0};
        r.cornerPsi[1] = {!aInternal, c1.lengthB, c2.lengthB, 0, 0};
        for (CornerPsi& b : r.cornerPsi) {
            const std::string tag = b.internal ? "(i)" : "(e)";
            // EN ISO 10211: psi = L2D − Σ U_k·l_k over the two flanking elements.
            b.psi = r.L2D - c1.uExact * b.l1 - c2.uExact * b.l2;
            b.uAverage = (c1.uExact * b.l1 + c2.uExact * b.l2 + b.psi) / (b.l1 + b.l2);
            lines.push_back("  L" + tag + "=" + F(b.l1) + "+" + F(b.l2) + "=" + F(b.l1 + b.l2) + " m " + Msg(653) +
                            ":");
            lines.push_back("  Psi" + tag + "=L^2D-U_1*L1-U_2*L2=" + F(r.L2D) + "-" + F(c1.uExact) + "*" + F(b.l1) +
                            "-" + F(c2.uExact) + "*" + F(b.l2) + "=" + F(b.psi) + " " + kUnitPsi);
            if (b.psi < kNegativePsi) lines.push_back("  (" + Msg(654) + ")");
            lines.push_back("  " + Msg(655) + ": " + "U_avr" + tag + "=(U_1*L1+U_2*L2+Psi" + tag + ")/L" + tag + "=" +
                            F(b.uAverage) + " " + kUnitU);
            lines.emplace_back();
        }
    } else {
        // EN ISO 10211: psi = L2D − U·L for a section between two parallel cut-off planes.
        r.U1D = (c1.uExact + c2.uExact) / 2;
        r.psi = r.L2D - r.U1D * r.L;
        lines.emplace_back();
        lines.push_back(Msg(656) + ":");
        lines.push_back("  Psi=L^2D-U_1D*L=" + F(r.L2D) + "-" + F(r.U1D) + "*" + F(r.L) + "= " + F(r.psi) + " " +
                        kUnitPsi);
        if (r.psi < kNegativePsi) lines.push_back("  (" + Msg(654) + ")");
        lines.emplace_back();
        lines.push_back(Msg(657) + ":");
        lines.push_back("  U_avr=U_1D+Psi/L=" + F(r.psi / r.L + r.U1D) + " " + kUnitU);
        lines.emplace_back();
        lines.push_back((c1.horizontal() ? Msg(658) : Msg(659)) + ".");
    }

    lines.emplace_back();
    lines.push_back(Msg(660) + " [" + kUnitU + "]:");
    lines.push_back("               " + Msg(661));
    for (const CutOffPlane& c : r.cut)
        lines.push_back("  " + SideName(c.side) + ": " + Fw(c.uExact) + " " + Fw(c.U) + "    " +
                        errorText(c.errorPercent));
    lines.emplace_back();

    // EN ISO 10211: f_Rsi = (θ_si,min − θ_e)/(θ_i − θ_e) on the warm side.
    const double Ti = std::max(r.Ta, r.Tb), Te = std::min(r.Ta, r.Tb);
    const float Rsi = r.Ta > r.Tb ? r.Ra : r.Rb;
    const bool warmAfter1 = c1.T > c2.T;
    const CutOffPlane& warmFrom = warmAfter1 ? c1 : c2;
    const CutOffPlane& warmTo = warmAfter1 ? c2 : c1;
    r.indoorBounds = Chain(P, warmFrom.last, warmTo.first);
    r.outdoorBounds = Chain(P, warmTo.last, warmFrom.first);

    lines.push_back(Msg(666) + ":");
    r.indoor = GetTempFac(P, warmFrom.last, warmTo.first);
    r.fRsi = (r.indoor.SurfTMin - Te) / (Ti - Te);
    if (r.fRsi < P.MinFRsi) P.MinFRsi = static_cast<float>(r.fRsi);
    lines.push_back("  " + Msg(667) + "  " + Msg(542) + ":" + Fw(r.indoor.SurfTMin) + "°C" + " f_Rsi=f_" + F(Rsi) +
                    "=" + F(r.fRsi) + " @ (x, y)=(" + F(r.indoor.SurfTMinX) + ", " + F(r.indoor.SurfTMinY) + ")");
    if (P.TransientRun) {
        lines.push_back("   Lowest f_Rsi in transient simulation: f_Rsi_=" + F(P.MinFRsi));
        lines.push_back("  (Note that values are calculated at the update interval, decrease");
        lines.push_back("   this interval for higher accuracy (this window must be open).");
        lines.push_back("   Also note that initial temperatures must not be smaller than Ti.)");
    }
    lines.push_back("          " + Msg(543) + ":" + Fw(r.indoor.SurfTMax) + "°C");
    r.outdoor = GetTempFac(P, warmTo.last, warmFrom.first);
    lines.push_back("  " + Msg(668) + "  " + Msg(542) + ":" + Fw(r.outdoor.SurfTMin) + "°C");
    lines.push_back("          " + Msg(543) + ":" + Fw(r.outdoor.SurfTMax) + "°C");

    lines.push_back("  " + Msg(669) + ": " + ChainText(r.indoorBounds));
    lines.push_back("  " + Msg(670) + ": " + ChainText(r.outdoorBounds));
    r.stop = BridgeStop::Done;
    return r;
}

}  // namespace nodra
