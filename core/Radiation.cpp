#include "core/Radiation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "core/CellModel.h"
#include "core/Format.h"
#include "core/Host.h"
#include "core/PointQuery.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TDep.h"

namespace nodra {

namespace {

// 4σ with the Stefan–Boltzmann constant σ = 5.6688e-8 W/(m²·K⁴): the slope of the black-body
// emissive power σT⁴ per kelvin is 4σT³.
constexpr double kFourSigma = 2.26752e-7;  // W/(m²·K⁴)
constexpr double kZeroCelsiusK = 273.15;
constexpr int kMaxRadNodes = 1000;
// Matrices are written to the info log only up to this size.
constexpr int kMaxLoggedNodes = 20;
// How far a row of Msb plus V may sum away from 1 before the system counts as unsolvable.
constexpr double kRowSumTolerance = 1e-6;

// The matrices of one area that are needed only while it is built.
struct RadSetup {
    int n = 0;
    std::vector<double> a;  // surface terms between Ts and J, W/(m·K)
    std::vector<double> M;  // space terms between radiosities, n × n
    std::vector<double> A;  // system matrix, inverted in place
    std::vector<double> D;  // a + c + K
};

const ModTypeRec* RadType(const Problem& P, const ModAreaRec& a) {
    const ModTypeRec* type = AreaType(P, a);
    return type && type->kind == kModRadHole ? type : nullptr;
}

// The reference temperature of the linearisation in kelvin.
double ReferenceKelvin(const ModTypeRec& type) { return type.tref + kZeroCelsiusK; }

std::string AreaText(int modarea) { return "Internal modification area " + std::to_string(modarea); }

void ReportSingular(Problem& P, int modarea) {
    ReportMessage(P, AreaText(modarea) +
                         " (radiation): the surface temperatures of the hole cannot be solved (singular matrix). "
                         "The hole needs heat exchange with the cells around it or a ventilation.");
}

void LogMatrix(Problem& P, const std::string& title, const std::vector<double>& m, int n) {
    if (P.RadInitFailed || !P.ShowRadMatrices) return;
    host().log(title);
    if (n > kMaxLoggedNodes) {
        host().log("Too many values to write down");
        return;
    }
    for (int i = 0; i < n; ++i) {
        std::string row;
        for (int j = 0; j < n; ++j) row += FormatReal(5, true, m[static_cast<std::size_t>(i) * n + j]) + " ";
        host().log(row);
    }
    host().log("");
}

// The surface nodes of the hole, counter-clockwise from its lower-left corner, with the
// conductances of their faces; the faces are then cut. False when there are too many.
bool CollectRadAreaNodes(Problem& P, int radno, int modarea) {
    ModAreaRec& ar = P.ModAreas[modarea];
    const ModTypeRec& type = P.ModTypes[ar.modtype];
    RadAreaRec& R = P.RadAreas[radno];
    const CellBlock b = CellsOfRect(P, ar.i1, ar.j1, ar.i2, ar.j2);
    R.ia = b.ia;
    R.ib = b.ib;
    R.ja = b.ja;
    R.jb = b.jb;
    R.height = 0;
    R.width = 0;
    R.nodes.clear();
    if (b.empty()) {
        R.nsurf = 0;
        R.area = 0;
        return true;
    }
    R.tair = P.CellTemp(b.ia, b.ja);
    const double x0 = P.CellXc[b.ia] - P.CellDX[b.ia] / 2;
    const double y0 = P.CellYc[b.ja] - P.CellDY[b.ja] / 2;
    const double xl = 0, xr = P.CellXc[b.ib] + P.CellDX[b.ib] / 2 - x0;
    const double yb = 0, yt = P.CellYc[b.jb] + P.CellDY[b.jb] / 2 - y0;
    int count = 0;
    auto add = [&](double x1, double x2, double y1, double y2, double len, int side, double K, int io, int jo,
                   int ih, int jh) {
        ++count;
        if (count > kMaxRadNodes) return;
        RadNodeRec nd;
        nd.x1 = static_cast<float>(x1);
        nd.x2 = static_cast<float>(x2);
        nd.y1 = static_cast<float>(y1);
        nd.y2 = static_cast<float>(y2);
        nd.len = len;
        nd.eps = type.eps[static_cast<std::size_t>(side)];
        nd.h = type.v[static_cast<std::size_t>(side)];
        nd.K = K;
        nd.io = io;
        nd.jo = jo;
        nd.ih = ih;
        nd.jh = jh;
        R.nodes.push_back(nd);
    };
    // Lower side, left to right.
    for (int i = b.ia; i <= b.ib; ++i) {
        const double left = P.CellXc[i] - P.CellDX[i] / 2 - x0;
        add(left, left + P.CellDX[i], yb, yb, P.CellDX[i], 1, P.CondY(i, b.ja - 1), i, b.ja - 1, i, b.ja);
        R.width += P.CellDX[i];
    }
    // Right side, bottom to top.
    for (int j = b.ja; j <= b.jb; ++j) {
        const double bottom = P.CellYc[j] - P.CellDY[j] / 2 - y0;
        add(xr, xr, bottom, bottom + P.CellDY[j], P.CellDY[j], 2, P.CondX(b.ib, j), b.ib + 1, j, b.ib, j);
        R.height += P.CellDY[j];
    }
    // Upper side, right to left.
    for (int i = b.ib; i >= b.ia; --i) {
        const double left = P.CellXc[i] - P.CellDX[i] / 2 - x0;
        add(left + P.CellDX[i], left, yt, yt, P.CellDX[i], 3, P.CondY(i, b.jb), i, b.jb + 1, i, b.jb);
    }
    // Left side, top to bottom.
    for (int j = b.jb; j >= b.ja; --j) {
        const double bottom = P.CellYc[j] - P.CellDY[j] / 2 - y0;
        add(xl, xl, bottom + P.CellDY[j], bottom, P.CellDY[j], 4, P.CondX(b.ia - 1, j), b.ia - 1, j, b.ia, j);
    }
    if (count > kMaxRadNodes) {
        ReportMessage(P, "Too many nodes are used for internal modification area " + std::to_string(radno) + ". " +
                             "Maximum number of nodes is " + std::to_string(kMaxRadNodes) + "." +
                             " Please decrease the number of cells between input mesh points (" +
                             std::to_string(ar.i1) + " and " + std::to_string(ar.i2) +
                             " in the x-direction, and/or " + std::to_string(ar.j1) + " and " +
                             std::to_string(ar.j2) + " in the y-direction.");
        R.nodes.clear();
        R.nsurf = 0;
        return false;
    }
    R.nsurf = count;
    R.area = R.width * R.height;
    for (const RadNodeRec& nd : R.nodes) {
        if (nd.jo != nd.jh)
            P.CondY(nd.io, std::min(nd.jo, nd.jh)) = 0;
        else
            P.CondX(std::min(nd.io, nd.ih), nd.jo) = 0;
    }
    return true;
}

// Surface terms a_k = 4σTm³·ε·L/(1 − ε) between the surface temperature and the radiosity.
bool CalcRadSurfaceTerms(Problem& P, int radno, int modarea, RadSetup& s) {
    RadAreaRec& R = P.RadAreas[radno];
    const double tm = ReferenceKelvin(P.ModTypes[P.ModAreas[modarea].modtype]);
    const double slope = kFourSigma * tm * tm * tm;
    for (int k = 0; k < s.n; ++k) {
        RadNodeRec& nd = R.nodes[static_cast<std::size_t>(k)];
        nd.Ts = P.CellTemp(nd.io, nd.jo);
        const double a = slope * nd.eps * nd.len / (1 - nd.eps);
        s.a[static_cast<std::size_t>(k)] = a;
        // A black or a non-emitting surface, or a reference below absolute zero, has no finite
        // positive surface term, and the network below would divide by it.
        if (!(a > 0) || !std::isfinite(a)) {
            ReportMessage(P, AreaText(modarea) +
                                 " (radiation): emissivities must lie between 0 and 1, and the reference "
                                 "temperature above -273.15 °C.");
            P.RadInitFailed = true;
            return false;
        }
    }
    return true;
}

// Space terms M[i][j] = 4σTm³·L_i·F_ij by the crossed-strings rule; the diagonal closes the
// radiosity balance, M[i][i] = −Σ_{j≠i} M[i][j] − a_i.
void CalcRadAreaViewFactors(Problem& P, int radno, int modarea, RadSetup& s) {
    const RadAreaRec& R = P.RadAreas[radno];
    const int n = s.n;
    const double tm = ReferenceKelvin(P.ModTypes[P.ModAreas[modarea].modtype]);
    const double slope = kFourSigma * tm * tm * tm;
    const bool show = P.ShowRadMatrices;
    std::fill(s.M.begin(), s.M.end(), 0.0);
    auto at = [n](int i, int j) { return static_cast<std::size_t>(i) * n + j; };
    if (show) {
        host().log("");
        host().log("View factors AiFij (symmetric):");
        if (n > kMaxLoggedNodes) host().log("Too many values to write down");
    }
    for (int i = 0; i < n; ++i) {
        std::string row = "surface " + std::to_string(i + 1) + ": ";
        for (int j = i + 1; j < n; ++j) {
            const double lf = CrossedStrings(R.nodes[static_cast<std::size_t>(i)], R.nodes[static_cast<std::size_t>(j)]);
            s.M[at(i, j)] = slope * lf;
            row += FormatReal(5, true, lf) + " ";
        }
        if (show && n <= kMaxLoggedNodes) host().log(row);
    }
    host().log("");
    host().log("View Fij:");
    if (show && n <= kMaxLoggedNodes) {
        for (int i = 0; i < n; ++i) {
            const RadNodeRec& ni = R.nodes[static_cast<std::size_t>(i)];
            std::string row = "surface " + std::to_string(i + 1) + ": ";
            double sum = 0;
            for (int j = 0; j < n; ++j) {
                const double f = j == i ? 0.0 : CrossedStrings(ni, R.nodes[static_cast<std::size_t>(j)]) / ni.len;
                sum += f;
                row += FormatReal(5, true, f) + " ";
            }
            host().log(row + "  sum=" + FormatReal(5, true, sum));
        }
    }
    host().log("");
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) s.M[at(j, i)] = s.M[at(i, j)];
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int j = 0; j < n; ++j)
            if (j != i) sum += s.M[at(i, j)];
        s.M[at(i, i)] = -sum - s.a[static_cast<std::size_t>(i)];
    }
    LogMatrix(P, " KR:", s.M, n);
}

// The matrices of the linearised network (unknowns Ts, J, Tair):
//   surface:   K_k(Tc_k − Ts_k) + c_k(Tair − Ts_k) + a_k(J_k − Ts_k) = 0
//   radiosity: Σ_j M[i][j]·J_j + a_i·Ts_i = 0
//   air:       S·Tair = Kv·Tv + Σ_k c_k·Ts_k
// Eliminating J and Tair leaves A·Ts = M·diag(K/a)·Tc + (Kv/S)·M·(c/a)·Tv, so that
// Ts = Msb·Tc + V·Tv with Msb = A⁻¹·M·diag(K/a) and V = (Kv/S)·A⁻¹·M·(c/a). A remainder θ of
// the fourth-power law enters the surface and radiosity balances as a·θ, and shifts Ts by
// MTheta·θ with MTheta = −A⁻¹·(diag(a) + M).
bool BuildRadAreaMatrices(Problem& P, int radno, int modarea, RadSetup& s) {
    RadAreaRec& R = P.RadAreas[radno];
    const ModTypeRec& type = P.ModTypes[P.ModAreas[modarea].modtype];
    const int n = s.n;
    const std::size_t nn = static_cast<std::size_t>(n) * n;
    auto at = [n](int i, int j) { return static_cast<std::size_t>(i) * n + j; };
    double sumc = 0;
    for (int k = 0; k < n; ++k) {
        const RadNodeRec& nd = R.nodes[static_cast<std::size_t>(k)];
        R.c[static_cast<std::size_t>(k)] = nd.h * nd.len;
        R.k[static_cast<std::size_t>(k)] = nd.K;
        s.D[static_cast<std::size_t>(k)] = s.a[static_cast<std::size_t>(k)] + R.c[static_cast<std::size_t>(k)] + nd.K;
        sumc += R.c[static_cast<std::size_t>(k)];
    }
    // Ventilation: gas capacity in kJ/(m³·K) times the air changes per second times the
    // volume per metre of depth.
    R.kv = static_cast<double>(type.cgas) * 1000.0 * R.area * static_cast<double>(type.vrate) / 3600.0;
    R.ssum = sumc + R.kv;
    if (!(R.ssum > 0)) {
        ReportMessage(P, AreaText(modarea) +
                             " (radiation): the air of the hole exchanges no heat. Give a convection coefficient "
                             "or a ventilation rate above 0.");
        P.RadInitFailed = true;
        return false;
    }
    const double S = R.ssum;

    // w_i = Σ_k M[i][k]·c_k/a_k.
    std::vector<double> w(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int k = 0; k < n; ++k) sum += s.M[at(i, k)] * R.c[static_cast<std::size_t>(k)] / s.a[static_cast<std::size_t>(k)];
        w[static_cast<std::size_t>(i)] = sum;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const std::size_t jj = static_cast<std::size_t>(j);
            s.A[at(i, j)] = (i == j ? s.a[jj] : 0.0) + s.M[at(i, j)] * s.D[jj] / s.a[jj] -
                            R.c[jj] / S * w[static_cast<std::size_t>(i)];
        }
    LogMatrix(P, " Mij ", s.A, n);
    if (!InvertMatrix(s.A, n)) {
        ReportSingular(P, modarea);
        P.RadInitFailed = true;
        return false;
    }
    LogMatrix(P, " M-1 ", s.A, n);

    // B = A⁻¹·M, the common factor of every matrix below.
    std::vector<double> B(nn, 0.0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            const double f = s.A[at(i, k)];
            if (f == 0) continue;
            const double* mk = &s.M[at(k, 0)];
            double* bi = &B[at(i, 0)];
            for (int j = 0; j < n; ++j) bi[j] += f * mk[j];
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            R.msb[at(i, j)] = R.k[static_cast<std::size_t>(j)] / s.a[static_cast<std::size_t>(j)] * B[at(i, j)];
    LogMatrix(P, " Msb ", R.msb, n);
    if (P.RadApproxOrder > 1) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                R.mtheta[at(i, j)] = -s.A[at(i, j)] * s.a[static_cast<std::size_t>(j)] - B[at(i, j)];
        LogMatrix(P, " MTheta ", R.mtheta, n);
    }
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int j = 0; j < n; ++j)
            sum += R.c[static_cast<std::size_t>(j)] / s.a[static_cast<std::size_t>(j)] * B[at(i, j)];
        R.v[static_cast<std::size_t>(i)] = R.kv / S * sum;
    }
    // Equal temperatures all round must give that temperature on every surface: each row of
    // Msb plus V sums to 1. A hole that floats (no link to the cells and no ventilation) or
    // a system lost in rounding fails this even where no pivot came out exactly 0.
    for (int i = 0; i < n; ++i) {
        double sum = R.v[static_cast<std::size_t>(i)];
        for (int j = 0; j < n; ++j) sum += R.msb[at(i, j)];
        if (!(std::fabs(sum - 1.0) < kRowSumTolerance)) {
            ReportSingular(P, modarea);
            P.RadInitFailed = true;
            return false;
        }
    }
    return true;
}

// Heat from the surface node into its outside cell over the step, stored on the cut face
// with the sign of the face (+x, +y) and added to the cell.
void ApplyNodeExchange(Problem& P, const RadNodeRec& nd) {
    const double E = nd.K * (nd.Ts - nd.Tc);
    if (nd.jo == nd.jh) {
        // Hole to the right of the outside cell: flow in +x is −E.
        if (nd.ih > nd.io)
            P.FlowX(nd.io, nd.jo) = static_cast<float>(-E);
        else
            P.FlowX(nd.ih, nd.jo) = static_cast<float>(E);
    } else {
        if (nd.jh > nd.jo)
            P.FlowY(nd.io, nd.jo) = static_cast<float>(-E);
        else
            P.FlowY(nd.io, nd.jh) = static_cast<float>(E);
    }
    const double dt = P.TimeStep;
    if (P.CellCode(nd.io, nd.jo) == 21 && P.TDepCellsPresent && P.TDepActive) {
        // A cell of a temperature-dependent material keeps its heat as enthalpy; its
        // temperature follows from it, so the heat must enter there.
        double& h = P.CellEnthalpy(nd.io, nd.jo);
        h += dt * E / (P.CellDX[static_cast<std::size_t>(nd.io)] * P.CellDY[static_cast<std::size_t>(nd.jo)]);
        P.CellTemp(nd.io, nd.jo) = TempFromEnthalpy(P, P.CellTDepNo(nd.io, nd.jo), h, P.CellTemp(nd.io, nd.jo));
    } else {
        P.CellTemp(nd.io, nd.jo) += dt * P.CellInvCap(nd.io, nd.jo) * E;
    }
}

// The ventilation temperature of a radiation area for this pass.
double VentilationTemp(Problem& P, ModTypeRec& type) {
    switch (type.vkind) {
    case 1:
        if (type.funcno >= 1 && type.funcno <= kNumTimeFuncs) type.vtemp = static_cast<float>(P.TimeFuncs[type.funcno].value);
        return type.vtemp;
    case 2: {
        int i = 1, j = 1;
        FindCell(P, i, j, type.vx, type.vy);
        const PointValue pv = TempAtPoint(P, i, j, type.vx, type.vy);
        if (pv.status == 0) {
            host().log("Point x,y for ventilation Tv is not valid. Using Tv=0.");
            type.vtemp = 0;
            return 0;
        }
        type.vtemp = pv.T;
        return pv.T;
    }
    default:
        return type.vtemp;
    }
}

// The node of area `modarea` on the face between outside cell (i, j) and hole cell (ni, nj),
// found from the node numbering; nullptr when it has none.
const RadNodeRec* FindRadNode(const Problem& P, int modarea, int i, int j, int ni, int nj) {
    const ModAreaRec& ar = P.ModAreas[modarea];
    if (ar.radno < 1 || ar.radno > kMaxRadAreas || !RadType(P, ar)) return nullptr;
    const RadAreaRec& R = P.RadAreas[ar.radno];
    if (!R.allocated || R.nsurf <= 0) return nullptr;
    const int nxh = R.ib - R.ia + 1, nyh = R.jb - R.ja + 1;
    int node = -1;
    if (ni < R.ia || ni > R.ib || nj < R.ja || nj > R.jb) return nullptr;
    if (i == ni && j == R.ja - 1 && nj == R.ja)
        node = ni - R.ia;
    else if (j == nj && i == R.ib + 1 && ni == R.ib)
        node = nxh + (nj - R.ja);
    else if (i == ni && j == R.jb + 1 && nj == R.jb)
        node = nxh + nyh + (R.ib - ni);
    else if (j == nj && i == R.ia - 1 && ni == R.ia)
        node = 2 * nxh + nyh + (R.jb - nj);
    if (node < 0 || node >= R.nsurf) return nullptr;
    const RadNodeRec& nd = R.nodes[static_cast<std::size_t>(node)];
    if (nd.io != i || nd.jo != j || nd.ih != ni || nd.jh != nj) return nullptr;
    return &nd;
}

}  // namespace

double CrossedStrings(const RadNodeRec& A, const RadNodeRec& B) {
    auto dist = [](float xa, float ya, float xb, float yb) {
        return std::hypot(static_cast<double>(xa) - xb, static_cast<double>(ya) - yb);
    };
    const double crossed = dist(A.x2, A.y2, B.x1, B.y1) + dist(A.x1, A.y1, B.x2, B.y2);
    const double uncrossed = dist(A.x1, A.y1, B.x1, B.y1) + dist(A.x2, A.y2, B.x2, B.y2);
    return std::fabs(crossed - uncrossed) / 2;
}

bool InvertMatrix(std::vector<double>& a, int n) {
    if (n <= 0) return true;
    const std::size_t sn = static_cast<std::size_t>(n);
    auto at = [sn](int i, int j) { return static_cast<std::size_t>(i) * sn + static_cast<std::size_t>(j); };
    double scale = 0;
    for (std::size_t k = 0; k < sn * sn; ++k) scale = std::max(scale, std::fabs(a[k]));
    if (!(scale > 0) || !std::isfinite(scale)) return false;
    // A pivot below rounding noise of the elimination means the matrix is singular.
    const double tiny = static_cast<double>(n) * std::numeric_limits<double>::epsilon() * scale;
    std::vector<int> indxr(sn), indxc(sn), ipiv(sn, 0);
    for (int round = 0; round < n; ++round) {
        // Pivot: the largest element among rows and columns not yet used; on a tie the first
        // in row order, then column order, stays.
        double big = 0;
        int irow = -1, icol = -1;
        for (int j = 0; j < n; ++j) {
            if (ipiv[static_cast<std::size_t>(j)]) continue;
            for (int k = 0; k < n; ++k) {
                if (ipiv[static_cast<std::size_t>(k)]) continue;
                const double v = std::fabs(a[at(j, k)]);
                if (v > big) {
                    big = v;
                    irow = j;
                    icol = k;
                }
            }
        }
        if (irow < 0 || !(big > tiny)) return false;
        ipiv[static_cast<std::size_t>(icol)] = 1;
        // The pivot row moves to the pivot column's row, so the pivot lands on the diagonal.
        if (irow != icol)
            for (int l = 0; l < n; ++l) std::swap(a[at(irow, l)], a[at(icol, l)]);
        indxr[static_cast<std::size_t>(round)] = irow;
        indxc[static_cast<std::size_t>(round)] = icol;
        const double pivinv = 1.0 / a[at(icol, icol)];
        a[at(icol, icol)] = 1.0;
        for (int l = 0; l < n; ++l) a[at(icol, l)] *= pivinv;
        for (int ll = 0; ll < n; ++ll) {
            if (ll == icol) continue;
            const double dum = a[at(ll, icol)];
            if (dum == 0) continue;
            a[at(ll, icol)] = 0.0;
            for (int l = 0; l < n; ++l) a[at(ll, l)] -= a[at(icol, l)] * dum;
        }
    }
    // Undo the row interchanges as column interchanges, last first.
    for (int l = n - 1; l >= 0; --l) {
        const int r = indxr[static_cast<std::size_t>(l)], c = indxc[static_cast<std::size_t>(l)];
        if (r != c)
            for (int k = 0; k < n; ++k) std::swap(a[at(k, r)], a[at(k, c)]);
    }
    return true;
}

void CutRadAreaLinks(Problem& P) {
    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    for (int k = 1; k <= nareas; ++k) {
        const ModAreaRec& ar = P.ModAreas[k];
        if (!RadType(P, ar)) continue;
        const CellBlock b = CellsOfRect(P, ar.i1, ar.j1, ar.i2, ar.j2);
        if (b.empty()) continue;
        for (int i = b.ia; i <= b.ib; ++i) {
            P.CondY(i, b.ja - 1) = 0;
            P.CondY(i, b.jb) = 0;
        }
        for (int j = b.ja; j <= b.jb; ++j) {
            P.CondX(b.ib, j) = 0;
            P.CondX(b.ia - 1, j) = 0;
        }
    }
}

bool InitRadAreas(Problem& P) {
    P.RadInitFailed = false;
    // Matrices kept from a run with another order of approximation lack MTheta or carry one
    // for nothing: they are built afresh.
    for (const RadAreaRec& R : P.RadAreas)
        if (R.allocated && (P.RadApproxOrder > 1) != !R.mtheta.empty()) P.RadAreasDirty = true;
    if (!P.RadAreasDirty) {
        // The matrices are kept; the conductances were just rebuilt with the links.
        CutRadAreaLinks(P);
        return true;
    }
    FreeRadMatrices(P);
    P.NumRadAreas = 0;
    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    for (int k = 1; k <= nareas; ++k) {
        ModAreaRec& ar = P.ModAreas[k];
        ar.radno = 0;
        if (!RadType(P, ar)) continue;
        ++P.NumRadAreas;
        if (P.NumRadAreas <= kMaxRadAreas) ar.radno = static_cast<uint8_t>(P.NumRadAreas);
    }
    if (P.NumRadAreas == 0) return true;
    if (P.NumRadAreas > kMaxRadAreas) {
        ReportMessage(P, "Too many areas with radiation. Decrease number of areas.  Defined=" +
                             std::to_string(P.NumRadAreas) + " Maximum=" + std::to_string(kMaxRadAreas));
        for (int k = 1; k <= nareas; ++k) P.ModAreas[k].radno = 0;
        P.NumRadAreas = 0;
        P.InputError = true;
        return false;
    }

    host().log("Allocating memory for radiation matrices...");
    host().log(P.NumRadAreas == 1 ? std::string("Initializing one matrix for radiation:")
                                  : "Initializing " + std::to_string(P.NumRadAreas) + " matrices for radiation:");
    host().log("");
    host().log("Area Nodes Type  Width   Height   Area  Memory required");
    host().log("                  [m]     [m]     [m²]      kB RAM");
    const bool higher = P.RadApproxOrder > 1;
    bool ok = true;
    for (int k = 1; k <= nareas && ok; ++k) {
        ModAreaRec& ar = P.ModAreas[k];
        if (!RadType(P, ar)) continue;
        host().pumpEvents();
        const int r = ar.radno;
        RadAreaRec& R = P.RadAreas[r];
        R.release();
        if (!CollectRadAreaNodes(P, r, k)) {
            ok = false;
            break;
        }
        const int n = R.nsurf;
        const std::size_t sn = static_cast<std::size_t>(n), nn = sn * sn;
        R.msb.assign(nn, 0.0);
        if (higher) R.mtheta.assign(nn, 0.0);
        R.c.assign(sn, 0.0);
        R.k.assign(sn, 0.0);
        R.v.assign(sn, 0.0);
        R.work.assign(3 * sn, 0.0);
        R.allocated = true;
        RadSetup s;
        s.n = n;
        s.a.assign(sn, 0.0);
        s.D.assign(sn, 0.0);
        s.M.assign(nn, 0.0);
        s.A.assign(nn, 0.0);

        const double bytes = 8.0 * static_cast<double>(nn) * (higher ? 2 : 1) + 8.0 * 6 * static_cast<double>(sn) +
                             static_cast<double>(sizeof(RadNodeRec)) * static_cast<double>(sn);
        host().log((r < 10 ? " " + std::to_string(r) + " " : std::to_string(r) + " ") + "   " + std::to_string(n) +
                   "     " + std::to_string(ar.modtype) + "  " + FormatReal(5, false, R.width) + " " +
                   FormatReal(5, false, R.height) + "  " + FormatReal(7, true, R.area) + "     " +
                   FormatReal(4, true, bytes / 1000.0));
        if (n == 0) {
            // An area without cells has neither surfaces nor air.
            ReportMessage(P, AreaText(k) + " (radiation): the area has no cells.");
            P.RadInitFailed = true;
        }
        if (!P.RadInitFailed && CalcRadSurfaceTerms(P, r, k, s)) {
            host().pumpEvents();
            CalcRadAreaViewFactors(P, r, k, s);
            host().pumpEvents();
            BuildRadAreaMatrices(P, r, k, s);
        }
        if (P.RadInitFailed) ok = false;
    }
    if (!ok) {
        // Nothing half-built is kept: the next run starts the set-up afresh.
        FreeRadMatrices(P);
        P.InputError = true;
        return false;
    }
    P.RadAreasDirty = false;
    P.RadAreasAllocated = true;
    host().log("Matrices for radiation allocated.");
    if (P.RadApproxOrder <= 1)
        host().log("Linear approximation is used (order of approximation=1).");
    else
        host().log("Order of approximation=" + std::to_string(P.RadApproxOrder));
    return true;
}

void CopyRadNodeTemps(Problem& P) {
    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    for (int k = 1; k <= nareas; ++k) {
        const ModAreaRec& ar = P.ModAreas[k];
        if (ar.radno < 1 || ar.radno > kMaxRadAreas || !RadType(P, ar)) continue;
        RadAreaRec& R = P.RadAreas[ar.radno];
        if (!R.allocated) continue;
        for (RadNodeRec& nd : R.nodes) {
            nd.Tc = P.CellTemp(nd.io, nd.jo);
            // A conductance rebuild during the run (a property update) restores the faces;
            // they must carry the exchange with the surface only, never conduction as well.
            if (nd.jo != nd.jh)
                P.CondY(nd.io, std::min(nd.jo, nd.jh)) = 0;
            else
                P.CondX(std::min(nd.io, nd.ih), nd.jo) = 0;
        }
    }
}

float RadNonlinearTerm(const Problem& P, int modtype, float T) {
    const double tm = P.ModTypes[modtype].tref;
    const double tmK = tm + kZeroCelsiusK;
    const double tK = static_cast<double>(T) + kZeroCelsiusK;
    const double d = static_cast<double>(T) - tm;
    // σT⁴ − σTm⁴ − 4σTm³(T − Tm) = σ(T − Tm)²(T² + 2T·Tm + 3Tm²), divided by 4σTm³.
    return static_cast<float>(d * d * (tK * tK + 2 * tK * tmK + 3 * tmK * tmK) / (4 * tmK * tmK * tmK));
}

void SolveRadAreas(Problem& P) {
    const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
    const bool transient = P.TransientRun;
    const int order = std::max<int>(1, P.RadApproxOrder);
    for (int k = 1; k <= nareas; ++k) {
        ModAreaRec& ar = P.ModAreas[k];
        if (ar.radno < 1 || ar.radno > kMaxRadAreas || !RadType(P, ar)) continue;
        RadAreaRec& R = P.RadAreas[ar.radno];
        if (!R.allocated || R.nsurf <= 0) continue;
        ModTypeRec& type = P.ModTypes[ar.modtype];
        const double tv = VentilationTemp(P, type);
        R.tvent = tv;
        const int n = R.nsurf;
        const std::size_t sn = static_cast<std::size_t>(n);
        double* tout = R.work.data();
        double* ts0 = tout + sn;
        double* theta = ts0 + sn;
        // Steady: the outside cells as they stand after the sweep; transient: as they were at
        // the start of the step, so every node sees the same state.
        for (std::size_t j = 0; j < sn; ++j) {
            const RadNodeRec& nd = R.nodes[j];
            tout[j] = transient ? nd.Tc : P.CellTemp(nd.io, nd.jo);
        }
        // Ts = V·Tv + Msb·T.
        const bool higher = order > 1 && R.mtheta.size() == sn * sn;
        const bool exchangeNow = transient && !higher;
        for (std::size_t i = 0; i < sn; ++i) {
            const double* row = &R.msb[i * sn];
            double sum = R.v[i] * tv;
            for (std::size_t j = 0; j < sn; ++j) sum += row[j] * tout[j];
            R.nodes[i].Ts = sum;
            if (exchangeNow) ApplyNodeExchange(P, R.nodes[i]);
        }
        if (higher) {
            for (std::size_t i = 0; i < sn; ++i) ts0[i] = static_cast<float>(R.nodes[i].Ts);
            for (int round = 1; round < order; ++round) {
                const bool last = round == order - 1;
                for (std::size_t j = 0; j < sn; ++j)
                    theta[j] = RadNonlinearTerm(P, ar.modtype, static_cast<float>(R.nodes[j].Ts));
                for (std::size_t i = 0; i < sn; ++i) {
                    const double* row = &R.mtheta[i * sn];
                    double sum = ts0[i];
                    for (std::size_t j = 0; j < sn; ++j) sum += row[j] * theta[j];
                    R.nodes[i].Ts = sum;
                    if (last && transient) ApplyNodeExchange(P, R.nodes[i]);
                }
            }
        }
    }
    // The air of each hole: Tair = (Kv·Tv + Σ c_k·Ts_k)/S.
    for (int k = 1; k <= nareas; ++k) {
        const ModAreaRec& ar = P.ModAreas[k];
        if (ar.radno < 1 || ar.radno > kMaxRadAreas || !RadType(P, ar)) continue;
        RadAreaRec& R = P.RadAreas[ar.radno];
        if (!R.allocated || R.nsurf <= 0 || !(R.ssum > 0)) continue;
        double sum = R.kv * R.tvent;
        for (std::size_t j = 0; j < R.nodes.size(); ++j) sum += R.c[j] * R.nodes[j].Ts;
        R.tair = sum / R.ssum;
    }
}

bool FindRadLinkFlow(const Problem& P, int i, int j, int inb, double T, int jnb, double& flow) {
    flow = 0;
    const SweepCache& C = P.Sweep;
    if (C.valid && C.nx == P.NumCellsX && C.ny == P.NumCellsY && inb >= 1 && inb <= P.NumCellsX && jnb >= 1 &&
        jnb <= P.NumCellsY) {
        // The areas that cover the hole cell, in the order of ModAreas.
        const std::ptrdiff_t hc = C.modFirst.index(inb, jnb);
        const std::size_t nEntries = C.entryCell.size();
        for (int32_t e = C.modFirst.data()[hc]; e >= 0 && static_cast<std::size_t>(e) < nEntries && C.entryCell[static_cast<std::size_t>(e)] == hc; ++e)
            if (const RadNodeRec* nd = FindRadNode(P, C.entryArea[static_cast<std::size_t>(e)], i, j, inb, jnb)) {
                flow = (nd->Ts - T) * nd->K;
                return true;
            }
    } else {
        const int nareas = std::clamp(P.NumModAreas, 0, kMaxModAreas);
        for (int k = 1; k <= nareas; ++k)
            if (const RadNodeRec* nd = FindRadNode(P, k, i, j, inb, jnb)) {
                flow = (nd->Ts - T) * nd->K;
                return true;
            }
    }
    return false;
}

double GetRadLinkFlow(const Problem& P, int i, int j, int inb, double T, int jnb) {
    double flow = 0;
    if (!FindRadLinkFlow(P, i, j, inb, T, jnb, flow)) host().log("Nothing found.");
    return flow;
}

}  // namespace nodra
