#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/Flows.h"
#include "core/Host.h"
#include "core/Radiation.h"
#include "core/SteadySweep.h"
#include "core/TransientStep.h"
#include "fixtures/ModificationFixtures.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

constexpr double kSigma = 5.6688e-8;  // W/(m²·K⁴), the value the program linearises with

// A block with a type-G hole over mesh points (1,1)–(2,2): the hole is w × h m with nx × ny
// cells, surrounded by 0.4 m of material in 4 cells on every side.
std::unique_ptr<Problem> MakeHoleModel(double w, int nx, double h, int ny, const int types[4]) {
    auto P = MakeSegmentModel({{0.4, 4}, {w, nx}, {0.4, 4}}, {{0.4, 4}, {h, ny}, {0.4, 4}}, types);
    ModTypeRec& t = AddModArea(*P, 1, 1, 'G', 1, 1, 2, 2);
    // Lower, right, upper, left.
    t.v = {0, 2.5f, 3.0f, 1.5f, 4.0f};
    t.eps = {0, 0.9f, 0.6f, 0.85f, 0.3f};
    t.cgas = 1.239f;
    t.vrate = 2.0f;
    t.vtemp = 5.0f;
    t.vkind = 0;
    t.tref = 10.0;
    return P;
}

const int kDefaultTypes[4] = {1, 2, 3, 1};

// The view factor from node i to node j; a flat surface does not see itself.
double F(const RadAreaRec& R, int i, int j) {
    if (i == j) return 0;
    return CrossedStrings(R.nodes[static_cast<std::size_t>(i)], R.nodes[static_cast<std::size_t>(j)]) /
           R.nodes[static_cast<std::size_t>(i)].len;
}

// Solves A·x = b by Gaussian elimination with partial pivoting (dense, small).
std::vector<double> Solve(std::vector<std::vector<double>> A, std::vector<double> b) {
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[p][c])) p = r;
        std::swap(A[c], A[p]);
        std::swap(b[c], b[p]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const double f = A[r][c] / A[c][c];
            for (std::size_t k = c; k < n; ++k) A[r][k] -= f * A[c][k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (std::size_t r = n; r-- > 0;) {
        double s = b[r];
        for (std::size_t k = r + 1; k < n; ++k) s -= A[r][k] * x[k];
        x[r] = s / A[r][r];
    }
    return x;
}

// The grey-body network of a hole solved directly, in temperature units with the slope
// 4σTm³: unknowns Ts (n), radiosities J (n), Tair. `theta` is the remainder of σT⁴ beyond
// its linearisation at each surface (0 for the linear network). Returns Ts and Tair last.
std::vector<double> DirectNetwork(const RadAreaRec& R, const ModTypeRec& type,
                                  const std::vector<double>& tc, double tv, const std::vector<double>& theta) {
    const std::size_t n = R.nodes.size(), m = 2 * n + 1;
    const double tm = type.tref + 273.15;
    const double slope = 4 * kSigma * tm * tm * tm;
    std::vector<double> a(n), c(n);
    for (std::size_t k = 0; k < n; ++k) {
        const RadNodeRec& nd = R.nodes[k];
        a[k] = slope * nd.eps * nd.len / (1 - nd.eps);
        c[k] = nd.h * nd.len;
    }
    const double kv = type.cgas * 1000.0 * R.area * type.vrate / 3600.0;
    double S = kv;
    for (double x : c) S += x;
    std::vector<std::vector<double>> A(m, std::vector<double>(m, 0.0));
    std::vector<double> b(m, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double K = R.nodes[i].K;
        // Surface: K(Tc − Ts) + c(Tair − Ts) + a(J − Ts − θ) = 0.
        A[i][i] = -(K + c[i] + a[i]);
        A[i][n + i] = a[i];
        A[i][2 * n] = c[i];
        b[i] = -K * tc[i] + a[i] * theta[i];
        // Radiosity: Σ_j a_i·F_ij·slope-weighted exchange: Σ_{j≠i} L_iF_ij·slope·(J_j − J_i)
        // + a_i(Ts_i + θ_i − J_i) = 0.
        double sum = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const double g = slope * CrossedStrings(R.nodes[i], R.nodes[j]);
            A[n + i][n + j] = g;
            sum += g;
        }
        A[n + i][n + i] = -sum - a[i];
        A[n + i][i] = a[i];
        b[n + i] = -a[i] * theta[i];
        A[2 * n][i] = c[i];
    }
    A[2 * n][2 * n] = -S;
    b[2 * n] = -kv * tv;
    std::vector<double> x = Solve(A, b);
    std::vector<double> out(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    out.push_back(x[2 * n]);
    return out;
}

// The remainder of σT⁴ beyond 4σTm³·T at reference Tm, in kelvin (°C in, °C difference out).
double Remainder(double t, double tref) {
    const double tk = t + 273.15, tmk = tref + 273.15;
    return (tk * tk * tk * tk - tmk * tmk * tmk * tmk) / (4 * tmk * tmk * tmk) - (t - tref);
}

// A field that varies over the model: every surface node sees another temperature.
void SetVaryingField(Problem& P) {
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) P.CellTemp(i, j) = 10 + 1.3 * i - 0.7 * j + 2 * std::sin(0.9 * i * j);
}

bool AnyLineContains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace

// Crossed strings on enclosures worked by hand. In a rectangle of width W and height H, the
// view factor between the sides of length W is (√(W²+H²) − H)/W and from a side of length W
// to an adjacent side (W + H − √(W²+H²))/(2W); a square gives √2 − 1 and 1 − √2/2.
TEST(Radiation, ViewFactorsOfRectangularHoles) {
    struct Case {
        double w, h;
    };
    for (const Case c : {Case{0.2, 0.2}, Case{0.2, 0.1}, Case{0.1, 0.3}}) {
        ScriptedHost host;
        ScopedHost scope(host);
        auto P = MakeHoleModel(c.w, 1, c.h, 1, kDefaultTypes);
        ASSERT_TRUE(PrepareSteadyRun(*P));
        const RadAreaRec& R = P->RadAreas[1];
        ASSERT_EQ(R.nsurf, 4);
        const double d = std::hypot(c.w, c.h);
        // Nodes: 0 lower (W), 1 right (H), 2 upper (W), 3 left (H).
        EXPECT_NEAR(F(R, 0, 2), (d - c.h) / c.w, 1e-6);
        EXPECT_NEAR(F(R, 1, 3), (d - c.w) / c.h, 1e-6);
        EXPECT_NEAR(F(R, 0, 1), (c.w + c.h - d) / (2 * c.w), 1e-6);
        EXPECT_NEAR(F(R, 1, 2), (c.w + c.h - d) / (2 * c.h), 1e-6);
        if (c.w == c.h) {
            EXPECT_NEAR(F(R, 0, 2), std::sqrt(2.0) - 1, 1e-6);
            EXPECT_NEAR(F(R, 0, 1), 1 - std::sqrt(2.0) / 2, 1e-6);
        }
        for (int i = 0; i < 4; ++i) {
            double sum = 0;
            for (int j = 0; j < 4; ++j)
                if (j != i) sum += F(R, i, j);
            EXPECT_NEAR(sum, 1.0, 1e-6) << i;
        }
        EXPECT_NEAR(R.width, c.w, 1e-7);
        EXPECT_NEAR(R.height, c.h, 1e-7);
        EXPECT_NEAR(R.area, c.w * c.h, 1e-7);
    }
}

// A hole of 2 × 3 cells has 10 nodes, counter-clockwise from the lower left; rows of F sum
// to 1, L_i·F_ij = L_j·F_ji, and the nodes of the lower side see the nodes of the upper side
// as the whole sides see each other.
TEST(Radiation, SubdividedHoleNodesAndViewFactors) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
    ASSERT_TRUE(PrepareSteadyRun(*P));
    const RadAreaRec& R = P->RadAreas[1];
    ASSERT_EQ(R.nsurf, 10);
    struct NodeCase {
        int node;
        float x1, x2, y1, y2;
        int io, jo, ih, jh;
    };
    // The hole's cells are columns 5..6 and rows 5..7 (0.1 m each).
    const NodeCase nodes[] = {
        {0, 0.0f, 0.1f, 0.0f, 0.0f, 5, 4, 5, 5},  {1, 0.1f, 0.2f, 0.0f, 0.0f, 6, 4, 6, 5},
        {2, 0.2f, 0.2f, 0.0f, 0.1f, 7, 5, 6, 5},  {4, 0.2f, 0.2f, 0.2f, 0.3f, 7, 7, 6, 7},
        {5, 0.2f, 0.1f, 0.3f, 0.3f, 6, 8, 6, 7},  {6, 0.1f, 0.0f, 0.3f, 0.3f, 5, 8, 5, 7},
        {7, 0.0f, 0.0f, 0.3f, 0.2f, 4, 7, 5, 7},  {9, 0.0f, 0.0f, 0.1f, 0.0f, 4, 5, 5, 5},
    };
    for (const NodeCase& c : nodes) {
        const RadNodeRec& nd = R.nodes[static_cast<std::size_t>(c.node)];
        EXPECT_NEAR(nd.x1, c.x1, 1e-6) << c.node;
        EXPECT_NEAR(nd.x2, c.x2, 1e-6) << c.node;
        EXPECT_NEAR(nd.y1, c.y1, 1e-6) << c.node;
        EXPECT_NEAR(nd.y2, c.y2, 1e-6) << c.node;
        EXPECT_NEAR(nd.len, 0.1, 1e-7) << c.node;
        EXPECT_EQ(nd.io, c.io) << c.node;
        EXPECT_EQ(nd.jo, c.jo) << c.node;
        EXPECT_EQ(nd.ih, c.ih) << c.node;
        EXPECT_EQ(nd.jh, c.jh) << c.node;
    }
    // Emissivity and convection by side: lower, right, upper, left.
    EXPECT_FLOAT_EQ(static_cast<float>(R.nodes[0].eps), 0.9f);
    EXPECT_FLOAT_EQ(static_cast<float>(R.nodes[3].eps), 0.6f);
    EXPECT_FLOAT_EQ(static_cast<float>(R.nodes[5].h), 1.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(R.nodes[8].h), 4.0f);
    double bottomToTop = 0;
    for (int i = 0; i < 10; ++i) {
        double sum = 0;
        for (int j = 0; j < 10; ++j) {
            sum += F(R, i, j);
            EXPECT_NEAR(R.nodes[i].len * F(R, i, j), R.nodes[j].len * F(R, j, i), 1e-7) << i << "," << j;
        }
        EXPECT_NEAR(sum, 1.0, 1e-6) << i;
    }
    for (int i : {0, 1})
        for (int j : {5, 6}) bottomToTop += R.nodes[i].len * F(R, i, j);
    EXPECT_NEAR(bottomToTop / 0.2, (std::hypot(0.2, 0.3) - 0.3) / 0.2, 1e-6);
}

// Every face around the hole is cut once the radiation areas are built, again when the
// matrices are kept from an earlier run, and again after a conductance rebuild during a run
// (property update): by the run loop's CutRadAreaLinks, and in any case by the next pass.
TEST(Radiation, FacesAroundTheHoleStayCut) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
    ASSERT_TRUE(PrepareTransientRun(*P));
    auto faces = [&] {
        std::vector<float> k;
        for (int i = 5; i <= 6; ++i) {
            k.push_back(P->CondY(i, 4));
            k.push_back(P->CondY(i, 7));
        }
        for (int j = 5; j <= 7; ++j) {
            k.push_back(P->CondX(4, j));
            k.push_back(P->CondX(6, j));
        }
        return k;
    };
    for (float v : faces()) EXPECT_EQ(v, 0.0f);
    // The cut conductances are those of the faces: the outside half cell, 0.1/(0.05/1) = 2.
    for (const RadNodeRec& nd : P->RadAreas[1].nodes) EXPECT_NEAR(nd.K, 2.0, 1e-6);

    CalcCond(*P);
    for (float v : faces()) EXPECT_GT(v, 1.0f);
    CutRadAreaLinks(*P);
    for (float v : faces()) EXPECT_EQ(v, 0.0f);

    // Kept matrices: a new run only cuts again.
    CalcCond(*P);
    ASSERT_FALSE(P->RadAreasDirty);
    ASSERT_TRUE(InitRadAreas(*P));
    for (float v : faces()) EXPECT_EQ(v, 0.0f);

    // Property updates in the middle of a run: energy stays conserved although the loop
    // here never calls CutRadAreaLinks.
    P->DefaultInitTemp = 15;
    SetDefaultInitTemp(*P);
    const Grid<double> T0 = P->CellTemp;
    double vent = 0;
    for (int k = 0; k < 200; ++k) {
        if (k % 25 == 10) CalcCond(*P);
        TransientTimeStep(*P);
        const RadAreaRec& R = P->RadAreas[1];
        vent += P->TimeStep * R.kv * (R.tvent - R.tair);
    }
    for (float v : faces()) EXPECT_EQ(v, 0.0f);
    const double stored = StoredHeat(*P, T0);
    EXPECT_GT(std::fabs(stored), 1e3);
    EXPECT_NEAR(stored, BoundaryHeat(*P) + vent, 1e-8 * std::fabs(stored));
}

// With every outside cell and the ventilation at one temperature, every surface and the air
// take that temperature, for any order of approximation, with and without ventilation:
// each row of Msb plus V sums to 1, and MTheta maps equal remainders to 0.
TEST(Radiation, UniformSurroundingsGiveUniformHole) {
    for (const int order : {1, 2, 5}) {
        for (const float vrate : {0.0f, 3.0f}) {
            ScriptedHost host;
            ScopedHost scope(host);
            auto P = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
            P->RadApproxOrder = static_cast<uint16_t>(order);
            P->ModTypes[1].vrate = vrate;
            P->ModTypes[1].vtemp = 37.5f;
            ASSERT_TRUE(PrepareSteadyRun(*P));
            const RadAreaRec& R = P->RadAreas[1];
            const std::size_t n = R.nodes.size();
            for (std::size_t i = 0; i < n; ++i) {
                double sum = R.v[i];
                for (std::size_t j = 0; j < n; ++j) sum += R.msb[i * n + j];
                EXPECT_NEAR(sum, 1.0, 1e-12) << order << " " << vrate;
                if (order > 1) {
                    double st = 0;
                    for (std::size_t j = 0; j < n; ++j) st += R.mtheta[i * n + j];
                    EXPECT_NEAR(st, 0.0, 1e-12);
                }
            }
            if (vrate == 0) {
                EXPECT_DOUBLE_EQ(R.kv, 0.0);
            }
            for (int i = 1; i <= P->NumCellsX; ++i)
                for (int j = 1; j <= P->NumCellsY; ++j) P->CellTemp(i, j) = 37.5;
            CopyRadNodeTemps(*P);
            SolveRadAreas(*P);
            for (const RadNodeRec& nd : R.nodes) EXPECT_NEAR(nd.Ts, 37.5, 1e-9) << order << " " << vrate;
            EXPECT_NEAR(R.tair, 37.5, 1e-9);
        }
    }
}

// Matrices kept from a run with another order of approximation are built again: a higher
// order needs MTheta.
TEST(Radiation, ChangedOrderRebuildsKeptMatrices) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
    ASSERT_TRUE(PrepareSteadyRun(*P));
    EXPECT_TRUE(P->RadAreas[1].mtheta.empty());
    P->RadApproxOrder = 3;
    CalcCond(*P);
    ASSERT_TRUE(InitRadAreas(*P));
    EXPECT_EQ(P->RadAreas[1].mtheta.size(), 100u);
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j) P->CellTemp(i, j) = 5.0;  // the ventilation's too
    SolveRadAreas(*P);
    EXPECT_NEAR(P->RadAreas[1].tair, 5.0, 1e-9);
}

// The surface and air temperatures from the matrices equal a direct solution of the whole
// network (surface, radiosity and air balances); with an order of approximation above 1
// they approach the network with the exact fourth-power law, solved here by iterating its
// remainders to convergence.
TEST(Radiation, MatricesSolveTheSurfaceNetwork) {
    for (const int order : {1, 5}) {
        ScriptedHost host;
        ScopedHost scope(host);
        auto P = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
        P->RadApproxOrder = static_cast<uint16_t>(order);
        ASSERT_TRUE(PrepareSteadyRun(*P));
        SetVaryingField(*P);
        CopyRadNodeTemps(*P);
        SolveRadAreas(*P);
        const RadAreaRec& R = P->RadAreas[1];
        const ModTypeRec& type = P->ModTypes[1];
        const std::size_t n = R.nodes.size();
        std::vector<double> tc(n);
        for (std::size_t k = 0; k < n; ++k) tc[k] = P->CellTemp(R.nodes[k].io, R.nodes[k].jo);
        std::vector<double> theta(n, 0.0);
        std::vector<double> x = DirectNetwork(R, type, tc, 5.0, theta);
        if (order == 1) {
            for (std::size_t k = 0; k < n; ++k) EXPECT_NEAR(R.nodes[k].Ts, x[k], 1e-9) << k;
            EXPECT_NEAR(R.tair, x[n], 1e-9);
            continue;
        }
        const std::vector<double> linear = x;
        for (int it = 0; it < 60; ++it) {
            for (std::size_t k = 0; k < n; ++k) theta[k] = Remainder(x[k], type.tref);
            x = DirectNetwork(R, type, tc, 5.0, theta);
        }
        double maxShift = 0;
        for (std::size_t k = 0; k < n; ++k) {
            maxShift = std::max(maxShift, std::fabs(x[k] - linear[k]));
            EXPECT_NEAR(R.nodes[k].Ts, x[k], 2e-4) << k;
        }
        EXPECT_GT(maxShift, 1e-3);  // the remainder matters here
        EXPECT_NEAR(R.tair, x[n], 2e-4);
    }
}

TEST(Radiation, NonlinearTermIsTheRemainderOfTheFourthPowerLaw) {
    auto P = std::make_unique<Problem>();
    P->ModTypes[1].tref = 10.0;
    for (const float t : {-20.0f, 0.0f, 10.0f, 25.5f, 80.0f})
        EXPECT_NEAR(RadNonlinearTerm(*P, 1, t), Remainder(t, 10.0), 1e-6 * (1 + std::fabs(Remainder(t, 10.0)))) << t;
    EXPECT_EQ(RadNonlinearTerm(*P, 1, 10.0f), 0.0f);
}

// Energy of a transient run with a hole of type G: the heat stored in the cells changes by
// the boundary heat plus the heat the ventilation brings, Kv·(Tv − Tair) per step, for any
// order of approximation (the exchange of the surfaces with the cells adds up to exactly the
// ventilation heat, since radiation and convection only move heat within the hole).
TEST(Radiation, TransientRunConservesEnergy) {
    for (const int order : {1, 3}) {
        for (const float vrate : {0.0f, 1.5f}) {
            ScriptedHost host;
            ScopedHost scope(host);
            auto P = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
            P->RadApproxOrder = static_cast<uint16_t>(order);
            P->ModTypes[1].vrate = vrate;
            P->ModTypes[1].vtemp = -5.0f;
            P->DefaultInitTemp = 15;
            ASSERT_TRUE(PrepareTransientRun(*P));
            const Grid<double> T0 = P->CellTemp;
            double vent = 0;
            for (int k = 0; k < 300; ++k) {
                TransientTimeStep(*P);
                const RadAreaRec& R = P->RadAreas[1];
                vent += P->TimeStep * R.kv * (R.tvent - R.tair);
            }
            const double stored = StoredHeat(*P, T0);
            EXPECT_GT(std::fabs(stored), 1e4);
            if (vrate == 0) {
                EXPECT_EQ(vent, 0.0);
            }
            EXPECT_NEAR(stored, BoundaryHeat(*P) + vent, 1e-8 * std::fabs(stored)) << order << " " << vrate;
            // Hole cells show the air temperature.
            EXPECT_DOUBLE_EQ(P->CellTemp(5, 5), P->RadAreas[1].tair);
            // The cut faces carry the exchange of the last step, K·(Ts − Tc) into the cell.
            const RadNodeRec& nd = P->RadAreas[1].nodes[0];  // hole above its outside cell
            EXPECT_FLOAT_EQ(P->FlowY(5, 4), static_cast<float>(-nd.K * (nd.Ts - nd.Tc)));
        }
    }
}

// The steady sweep with radiation links reaches the field a long transient run settles to;
// at that state the boundaries balance the ventilation heat.
TEST(Radiation, SteadyRunMatchesTheTransientLimit) {
    for (const int order : {1, 3}) {
        ScriptedHost host;
        ScopedHost scope(host);
        auto S = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
        auto T = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
        for (Problem* p : {S.get(), T.get()}) {
            p->RadApproxOrder = static_cast<uint16_t>(order);
            p->ModTypes[1].vtemp = -5.0f;
            p->BCTypes[2].value = 20.0;
        }
        ASSERT_TRUE(PrepareSteadyRun(*S));
        for (int k = 0; k < 6000; ++k) SteadyIteration(*S);
        ASSERT_TRUE(PrepareTransientRun(*T));
        for (int k = 0; k < 40000; ++k) TransientTimeStep(*T);
        // The transient step sums face flows held in single precision, and the rounds of a
        // higher order start from a linear solution kept in single precision: the two fixed
        // points agree to that precision.
        const double tol = order == 1 ? 1e-6 : 5e-6;
        for (int i = 1; i <= S->NumCellsX; ++i)
            for (int j = 1; j <= S->NumCellsY; ++j) {
                if (S->CellCode(i, j) == 11) continue;
                EXPECT_NEAR(S->CellTemp(i, j), T->CellTemp(i, j), tol) << order << " " << i << "," << j;
            }
        EXPECT_NEAR(S->RadAreas[1].tair, T->RadAreas[1].tair, tol);
        double q = 0;
        for (int k = 1; k <= S->NumBounds; ++k) q += S->bound[k].q;
        const RadAreaRec& R = S->RadAreas[1];
        EXPECT_GT(R.kv, 0.0);
        EXPECT_NEAR(q + R.kv * (R.tvent - R.tair), 0.0, 1e-7 * std::fabs(S->bound[2].q));
    }
}

// The radiation link of a face: (Ts − T)·K from the node on that face, found through the
// per-run cell lists or, without them, through the areas; a face with no node has none.
TEST(Radiation, LinkFlowComesFromTheNodeOfTheFace) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
    ASSERT_TRUE(PrepareSteadyRun(*P));
    SetVaryingField(*P);
    SolveRadAreas(*P);
    EnsureSweepCache(*P);
    const RadAreaRec& R = P->RadAreas[1];
    for (const bool cached : {true, false}) {
        P->Sweep.valid = cached;
        for (const RadNodeRec& nd : R.nodes)
            EXPECT_DOUBLE_EQ(GetRadLinkFlow(*P, nd.io, nd.jo, nd.ih, 3.0, nd.jh), (nd.Ts - 3.0) * nd.K);
        host.logs.clear();
        EXPECT_EQ(GetRadLinkFlow(*P, 4, 4, 5, 3.0, 4), 0.0);
        EXPECT_TRUE(AnyLineContains(host.logs, "Nothing found."));
    }
}

// A ventilation temperature from a point takes the temperature there; a point outside the
// model gives 0 with a log line, every pass.
TEST(Radiation, VentilationTemperatureAtAPoint) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
    ModTypeRec& type = P->ModTypes[1];
    type.vkind = 2;
    type.vx = 0.15f;  // centre of cell (2, 2)
    type.vy = 0.15f;
    ASSERT_TRUE(PrepareSteadyRun(*P));
    SetVaryingField(*P);
    SolveRadAreas(*P);
    EXPECT_NEAR(P->RadAreas[1].tvent, P->CellTemp(2, 2), 1e-5);
    EXPECT_NEAR(type.vtemp, P->CellTemp(2, 2), 1e-5);
    type.vx = 5.0f;
    for (int pass = 0; pass < 2; ++pass) {
        host.logs.clear();
        SolveRadAreas(*P);
        EXPECT_EQ(P->RadAreas[1].tvent, 0.0);
        EXPECT_TRUE(AnyLineContains(host.logs, "Point x,y for ventilation Tv is not valid. Using Tv=0."));
    }
}

// A ventilation temperature that follows a function takes the function's value of the
// current step (evaluated at the start of the step), and the type shows that value; the air
// balance uses it in the same step: with no convection the air is the ventilation air.
TEST(Radiation, VentilationTemperatureByFunctionFollowsTheStep) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
    ModTypeRec& type = P->ModTypes[1];
    type.vkind = 1;
    type.funcno = 2;
    type.v = {0, 0, 0, 0, 0};  // no convection: Tair = (Kv·Tv + 0)/Kv = Tv
    TimeFuncRec& fn = P->TimeFuncs[2];
    fn.kind = 1;
    fn.letter = 'A';
    fn.f1 = 12.0;
    fn.f2 = 7.0;
    fn.t0 = 500.0;
    ASSERT_TRUE(PrepareTransientRun(*P));
    fn.tp = 9.7 * P->StableTimeStep;
    for (int k = 0; k < 12; ++k) {
        const double tStart = P->CurTime;
        TransientTimeStep(*P);
        const double expected = static_cast<float>(12.0 + 7.0 * std::sin(2 * std::acos(-1.0) * (tStart - 500.0) / fn.tp));
        EXPECT_NEAR(P->RadAreas[1].tvent, expected, 1e-12) << k;
        EXPECT_FLOAT_EQ(type.vtemp, static_cast<float>(expected)) << k;
        EXPECT_NEAR(P->RadAreas[1].tair, expected, 1e-9) << k;
    }
}

// A hole whose air exchanges no heat, whose surfaces have no link to the cells around them,
// or whose surfaces are black has no solution: the run is refused with a message that names
// the area, instead of dividing by zero.
TEST(Radiation, UnsolvableHolesRefuseTheRun) {
    struct Case {
        const char* name;
        void (*setup)(Problem&);
        const char* message;
    };
    const Case cases[] = {
        {"no convection, no ventilation",
         [](Problem& P) {
             P.ModTypes[1].v = {0, 0, 0, 0, 0};
             P.ModTypes[1].vrate = 0;
         },
         "the air of the hole exchanges no heat"},
        {"no link to the cells, no ventilation",
         [](Problem& P) {
             P.ModTypes[1].vrate = 0;
             // Faces that conduct nothing (as through a material of no conductivity).
             for (int i = 5; i <= 6; ++i) P.CondY(i, 4) = P.CondY(i, 7) = 0;
             for (int j = 5; j <= 7; ++j) P.CondX(4, j) = P.CondX(6, j) = 0;
         },
         "cannot be solved"},
        {"black surface", [](Problem& P) { P.ModTypes[1].eps[2] = 1.0f; }, "emissivities must lie between 0 and 1"},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        ScopedHost scope(host);
        auto P = MakeHoleModel(0.2, 2, 0.3, 3, kDefaultTypes);
        BCTypeFlags(*P);
        RebuildModel(*P);
        PrepareSteady(*P);
        c.setup(*P);
        EXPECT_FALSE(InitRadAreas(*P)) << c.name;
        EXPECT_TRUE(P->InputError) << c.name;
        EXPECT_TRUE(P->RadAreasDirty) << c.name;
        EXPECT_FALSE(P->RadAreasAllocated) << c.name;
        EXPECT_FALSE(P->RadAreas[1].allocated) << c.name;
        ASSERT_EQ(host.infos.size(), 1u) << c.name;
        EXPECT_NE(host.infos[0].find("Internal modification area 1"), std::string::npos) << host.infos[0];
        EXPECT_NE(host.infos[0].find(c.message), std::string::npos) << host.infos[0];
    }
}

TEST(Radiation, LimitsOnAreasAndNodes) {
    {
        // 51 holes of one cell in a row, one cell apart.
        ScriptedHost host;
        ScopedHost scope(host);
        std::vector<MeshSeg> xs(103, MeshSeg{0.1, 1});
        auto P = MakeSegmentModel(xs, {{0.1, 1}, {0.1, 1}, {0.1, 1}}, kDefaultTypes);
        for (int k = 1; k <= 51; ++k) AddModArea(*P, k, 1, 'G', 2 * k - 1, 1, 2 * k, 2);
        BCTypeFlags(*P);
        RebuildModel(*P);
        EXPECT_FALSE(InitRadAreas(*P));
        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_EQ(host.infos[0], "Too many areas with radiation. Decrease number of areas.  Defined=51 Maximum=50");
    }
    {
        // 260 + 250 + 260 + 250 = 1020 nodes.
        ScriptedHost host;
        ScopedHost scope(host);
        auto P = MakeSegmentModel({{0.1, 1}, {2.6, 260}, {0.1, 1}}, {{0.1, 1}, {2.5, 250}, {0.1, 1}}, kDefaultTypes);
        AddModArea(*P, 1, 1, 'G', 1, 1, 2, 2);
        BCTypeFlags(*P);
        RebuildModel(*P);
        EXPECT_FALSE(InitRadAreas(*P));
        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_EQ(host.infos[0],
                  "Too many nodes are used for internal modification area 1. Maximum number of nodes is 1000. Please "
                  "decrease the number of cells between input mesh points (1 and 2 in the x-direction, and/or 1 and 2 "
                  "in the y-direction.");
    }
}

// Gauss–Jordan inversion with full pivoting against inverses worked by hand; a singular
// matrix is refused.
TEST(Radiation, InvertMatrix) {
    struct Case {
        int n;
        std::vector<double> a, inverse;
    };
    const Case cases[] = {
        {1, {4}, {0.25}},
        {2, {2, 1, 1, 3}, {0.6, -0.2, -0.2, 0.4}},
        {2, {0, 1, 1, 0}, {0, 1, 1, 0}},
        // Ties everywhere: every pivot candidate of the first round has size 1.
        {3, {1, 1, 0, 1, 0, 1, 0, 1, 1}, {0.5, 0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, 0.5}},
        {3, {0, 0, 2, 0, 5, 0, 4, 0, 0}, {0, 0, 0.25, 0, 0.2, 0, 0.5, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<double> m = c.a;
        ASSERT_TRUE(InvertMatrix(m, c.n));
        for (std::size_t k = 0; k < m.size(); ++k) EXPECT_NEAR(m[k], c.inverse[k], 1e-15) << c.n << " " << k;
    }
    // A·A⁻¹ = I for a dense matrix.
    const int n = 7;
    std::vector<double> a(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a[i * n + j] = std::sin(1.0 + i * 7 + j * 3) + (i == j ? 0.5 : 0.0);
    std::vector<double> inv = a;
    ASSERT_TRUE(InvertMatrix(inv, n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += a[i * n + k] * inv[k * n + j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
        }
    for (std::vector<double> singular : {std::vector<double>{1, 2, 2, 4}, std::vector<double>{0, 0, 0, 0},
                                         std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
        const int size = singular.size() == 4 ? 2 : 3;
        EXPECT_FALSE(InvertMatrix(singular, size));
    }
}
