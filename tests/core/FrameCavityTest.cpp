#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/CellModel.h"
#include "core/FrameCavity.h"
#include "core/Host.h"
#include "core/Problem.h"

using namespace nodra;

namespace {

// A rectangular model on an input mesh of the given segment lengths (m) and cell counts,
// with frame-cavity rectangles in mesh-point indices. Segments 1 to 4 are the bottom,
// right, top and left sides with the given boundary-condition types (1 adiabatic, 2 at
// 1 °C behind 0.13, 3 at 0 °C behind 0.04 — the new-problem types).
struct FrameModel {
    std::vector<double> xs, ys;
    std::vector<int> xcells, ycells;
    std::vector<std::array<int, 4>> cavities;
    std::array<int, 4> bctypes{1, 2, 1, 3};
};

void Describe(Problem& P, const FrameModel& m) {
    const int nx = static_cast<int>(m.xs.size()), ny = static_cast<int>(m.ys.size());
    P.NumMeshPointsX = nx;
    P.NumMeshPointsY = ny;
    for (int k = 1; k <= nx; ++k) {
        P.SegLenX[k] = m.xs[k - 1];
        P.SegCellsX[k] = m.xcells[k - 1];
        P.SegExpX[k] = 1;
    }
    for (int k = 1; k <= ny; ++k) {
        P.SegLenY[k] = m.ys[k - 1];
        P.SegCellsY[k] = m.ycells[k - 1];
        P.SegExpY[k] = 1;
    }
    P.NumBounds = 4;
    P.BoundPtI[0] = 0, P.BoundPtJ[0] = 0;
    P.BoundPtI[1] = nx, P.BoundPtJ[1] = 0;
    P.BoundPtI[2] = nx, P.BoundPtJ[2] = ny;
    P.BoundPtI[3] = 0, P.BoundPtJ[3] = ny;
    for (int k = 1; k <= 4; ++k) P.bound[k].bctype = m.bctypes[static_cast<std::size_t>(k - 1)];
    P.NumThermRects = static_cast<int>(m.cavities.size());
    for (int k = 1; k <= P.NumThermRects; ++k) {
        const auto& c = m.cavities[static_cast<std::size_t>(k - 1)];
        P.ThermRects[k] = MeshRect{c[0], c[1], c[2], c[3], k + 1};
        P.ThermProps[k + 1].lx = P.ThermProps[k + 1].ly = 0.5f;
        P.ThermProps[k + 1].name = k % 2 ? "Frame cavity" : "  cavity (iso-cen) ";
    }
}

std::unique_ptr<Problem> Build(const FrameModel& m, int method, bool questionsDue = false) {
    auto P = std::make_unique<Problem>();
    Describe(*P, m);
    P->Opt.FrameOption = method;
    P->CavityQuestionsDue = questionsDue;
    RebuildModel(*P);
    return P;
}

// 40 × 30 mm with a cavity of 20 × 10 mm in the middle (cells of 5 mm).
FrameModel MiddleCavity() {
    return {{0.01, 0.02, 0.01}, {0.01, 0.01, 0.01}, {2, 4, 2}, {2, 2, 2}, {{1, 1, 2, 2}}};
}

int CountLines(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

bool HasLine(const std::vector<std::string>& lines, const std::string& text) { return CountLines(lines, text) > 0; }

}  // namespace

// Equivalent conductivities worked out by hand from EN ISO 10077-2:
//   λ = s·(ha + hr), ha = max(0.025/s, 0.73·ΔT^(1/3)),
//   hr = 4σ·(E/2)·(1 + √(1 + (s/p)²) − s/p)·Tm³, E = 1/(2/ε − 1) = 0.818182 for ε = 0.9,
// and for method 2 ha = max(0.025/s, 1.57), hr = 2.11·(1 + √(1 + (s/p)²) − s/p).
TEST(FrameCavity, EquivalentConductivityByMethod) {
    struct Case {
        int method;
        double s, p;
        float tmax, tmin;      // cavity temperatures (method 4)
        float boundMin, boundMax;  // boundary temperatures (method 1)
        double ha, hr, lambda;
    };
    const Case cases[] = {
        // 20 × 10 mm across the flow: hr = 2.11·(1 + √5 − 2) = 2.608103.
        {2, 0.02, 0.01, 0, 0, 0, 0, 1.57, 2.6081034, 0.0835621},
        // s = 10 mm, p = 20 mm, Tmin 5 and Tmax 15 °C: ΔT = 10, Tm = 283 K, ha = 0.025/0.01 = 2.5,
        // hr = 4·5.67e-8·0.409091·1.618034·283³ = 3.402592.
        {3, 0.01, 0.02, 0, 0, 0, 0, 2.5, 3.4025916, 0.0590259},
        // The same temperatures with s = 20 mm, p = 10 mm: ha = 0.73·10^(1/3) = 1.572737,
        // hr = 4·5.67e-8·0.409091·1.236068·283³ = 2.599349.
        {3, 0.02, 0.01, 0, 0, 0, 0, 1.5727373, 2.5993487, 0.0834417},
        // Iterative method with an isothermal cavity at 10 °C: ha = 0.025/0.02 = 1.25.
        {4, 0.02, 0.01, 10, 10, 0, 0, 1.25, 2.5993487, 0.0769870},
        // Boundary temperatures 0 and 20 °C: ΔT = 20, Tm = 283 K, ha = 0.73·20^(1/3) = 1.981525.
        {1, 0.02, 0.01, 0, 0, 0, 20, 1.9815249, 2.5993487, 0.0916175},
    };
    auto P = std::make_unique<Problem>();
    P->CavityEmittance = 1.0f / (2.0f / 0.9f - 1.0f);
    P->Opt.ForceIsotempMin = 5;
    P->Opt.ForceIsotempMax = 15;
    for (const Case& c : cases) {
        P->Opt.FrameOption = c.method;
        P->CavityBoundTMin = c.boundMin;
        P->CavityBoundTMax = c.boundMax;
        const CavityLambda r = CavityEquivLambda(*P, c.tmax, c.tmin, c.s * c.p, c.s, c.p);
        EXPECT_NEAR(r.ha, c.ha, 1e-5 * c.ha) << "method " << c.method;
        EXPECT_NEAR(r.hr, c.hr, 1e-5 * c.hr) << "method " << c.method;
        EXPECT_NEAR(r.lambda, c.lambda, 1e-5 * c.lambda) << "method " << c.method;
    }
}

TEST(FrameCavity, RectangularCavityIsFoundMeasuredAndGivenItsConductivity) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = Build(MiddleCavity(), 2, true);
    ASSERT_EQ(P->NumFrameCavs, 1);
    const FrameCavRec& cav = P->FrameCavs[1];
    EXPECT_EQ(cav.imin, 3);
    EXPECT_EQ(cav.imax, 6);
    EXPECT_EQ(cav.jmin, 3);
    EXPECT_EQ(cav.jmax, 4);
    EXPECT_EQ(cav.mi1, 1);
    EXPECT_EQ(cav.mi2, 2);
    EXPECT_EQ(cav.mj1, 1);
    EXPECT_EQ(cav.mj2, 2);
    // Cell widths are kept to single precision.
    EXPECT_NEAR(cav.b, 0.02, 1e-7 * 0.02);
    EXPECT_NEAR(cav.d, 0.01, 1e-7 * 0.01);
    EXPECT_NEAR(cav.area, 2e-4, 2e-7 * 2e-4);
    // Top and bottom adiabatic: the flow runs in x without a question, and the cavity does
    // not touch a boundary.
    EXPECT_TRUE(P->CavityFlowInX);
    EXPECT_TRUE(h.questions.empty());
    EXPECT_FALSE(P->CavityQuestionsDue);
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j) {
            const bool inside = i >= 3 && i <= 6 && j >= 3 && j <= 4;
            EXPECT_EQ(P->CellCavityNo(i, j), inside ? 1 : 0);
            EXPECT_NEAR(P->CellLambdaX(i, j), inside ? 0.0835621 : 1.0, 1e-6);
            EXPECT_EQ(P->CellLambdaX(i, j), P->CellLambdaY(i, j));
        }
    EXPECT_TRUE(HasLine(h.statuses, "1 frame cavity"));
    EXPECT_TRUE(HasLine(h.logs, "--------- FRAME CAVITIES ---------"));
    EXPECT_TRUE(HasLine(h.logs, "Number of frame cavities: 1"));
    EXPECT_TRUE(HasLine(h.logs, "2 Use Tmin=5 and Tmax=15 degC"));
    EXPECT_TRUE(HasLine(h.logs, "Heat flow mainly in x-direction used"));
    EXPECT_TRUE(HasLine(h.logs, "Cavity\tb [mm]\td [mm]\tarea [mm²]"));
    EXPECT_TRUE(HasLine(h.logs, "Cavity\tTmax\tTmin\tha\thr\tlambda\tIter:0"));
}

// With the flow in y the cavity's height is s: the 20 × 10 mm cavity becomes s = 10 mm,
// p = 20 mm (0.0590259 W/(m·K) by method 3 at 5 and 15 °C, see above).
TEST(FrameCavity, FlowInYUsesTheHeightAcrossTheFlow) {
    ScriptedHost h;
    ScopedHost scope(h);
    FrameModel m = MiddleCavity();
    m.bctypes = {2, 1, 3, 1};  // left and right adiabatic
    auto P = std::make_unique<Problem>();
    Describe(*P, m);
    P->Opt.FrameOption = 3;
    P->Opt.ForceIsotempMin = 5;
    P->Opt.ForceIsotempMax = 15;
    P->CavityQuestionsDue = true;
    RebuildModel(*P);
    ASSERT_EQ(P->NumFrameCavs, 1);
    EXPECT_FALSE(P->CavityFlowInX);
    EXPECT_NEAR(P->CellLambdaY(4, 3), 0.0590259, 1e-6);
    EXPECT_TRUE(HasLine(h.logs, "Tmin=5 Tmax=15"));
    EXPECT_TRUE(HasLine(h.logs, "Heat flow mainly in y-direction used"));
}

TEST(FrameCavity, IterativeMethodFollowsTheCavityTemperatures) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = Build(MiddleCavity(), 4);
    P->CellTemp.fill(10.0);
    CalcCond(*P);
    EXPECT_NEAR(P->CellLambdaX(3, 3), 0.0769870, 1e-6);
    EXPECT_FLOAT_EQ(P->FrameCavs[1].tmax, 10.0f);
    // A difference of 8 K across the cavity, mean 10 °C: ha = 0.73·8^(1/3) = 1.46, hr as
    // before, λ = 0.02·(1.46 + 2.599349).
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j) P->CellTemp(i, j) = i <= 4 ? 14.0 : 6.0;
    CalcCond(*P);
    EXPECT_NEAR(P->CellLambdaX(5, 4), 0.02 * (1.46 + 2.5993487), 1e-6);
}

// An L of 30 × 10 mm plus 10 × 10 mm in a 30 × 20 mm box: area 400 mm², box 600 mm².
TEST(FrameCavity, NonRectangularCavityKeepsAreaAndAspectRatio) {
    ScriptedHost h;
    ScopedHost scope(h);
    const FrameModel m{{0.01, 0.01, 0.01, 0.01, 0.01},
                       {0.01, 0.01, 0.01, 0.01},
                       {2, 2, 2, 2, 2},
                       {2, 2, 2, 2},
                       {{1, 1, 4, 2}, {1, 2, 2, 3}}};
    auto P = Build(m, 2);
    ASSERT_EQ(P->NumFrameCavs, 1);
    const FrameCavRec& cav = P->FrameCavs[1];
    EXPECT_NEAR(cav.area, 4e-4, 2e-7 * 4e-4);
    EXPECT_NEAR(cav.b / cav.d, 1.5, 1e-12);
    EXPECT_LE(cav.b * cav.d, cav.area);
    EXPECT_GT(cav.b * cav.d, 0.998 * cav.area);
    // The conductivity is that of the equivalent rectangle.
    const double s = cav.b, p = cav.d;
    const double hr = 2.11 * (1 + std::sqrt(1 + (s / p) * (s / p)) - s / p);
    EXPECT_NEAR(P->CellLambdaX(3, 3), s * (std::max(0.025 / s, 1.57) + hr), 1e-6);

    double b = 0.03, d = 0.02;
    EXPECT_FALSE(EquivalentRectangle(7e-4, b, d));  // larger than its box
    EXPECT_DOUBLE_EQ(b, 0.03);
}

TEST(FrameCavity, RegionsTouchingAtACornerAreTwoCavities) {
    ScriptedHost h;
    ScopedHost scope(h);
    const FrameModel m{{0.01, 0.01, 0.01, 0.01}, {0.01, 0.01, 0.01, 0.01}, {2, 2, 2, 2}, {2, 2, 2, 2},
                       {{1, 1, 2, 2}, {2, 2, 3, 3}}};
    auto P = Build(m, 2);
    EXPECT_EQ(P->NumFrameCavs, 2);
    EXPECT_EQ(P->CellCavityNo(3, 3), 1);
    EXPECT_EQ(P->CellCavityNo(5, 5), 2);
    EXPECT_TRUE(HasLine(h.statuses, "2 frame cavities"));
}

TEST(FrameCavity, MainDirectionQuestions) {
    const std::string unsure = "Frame cavities have been found but main direction of heat flows";
    const std::string forceY =
        "Main direction of heat flow is found to be in x-direction. Do you still want to force it to be in "
        "y-direction (otherwise it will be in x-direction) ?";
    const std::string forceX =
        "Main direction of heat flow is found to be in y-direction. Do you still want to force it to be in "
        "x-direction (otherwise it will be in y-direction) ?";
    struct Case {
        std::array<int, 4> bctypes;
        int dirHeatFlows;
        bool batch;
        std::vector<Answer> answers;
        std::string question;  // start of the one question asked, empty for none
        bool flowInX;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, 0, false, {Answer::No}, unsure, false},   // adiabatic all round: asked
        {{1, 1, 1, 1}, 0, true, {}, "", true},                   // batch job: x without a box
        {{1, 1, 1, 1}, 2, false, {}, "", false},                 // forced, nothing to go by
        {{1, 2, 1, 3}, 2, false, {Answer::Yes}, forceY, false},  // found x, forced y confirmed
        {{1, 2, 1, 3}, 2, false, {Answer::No}, forceY, true},
        {{2, 1, 3, 1}, 1, false, {Answer::No}, forceX, false},
        {{2, 1, 3, 1}, 0, false, {}, "", false},
        {{2, 2, 3, 3}, 2, false, {}, "", false},  // no adiabatic side, forced y
    };
    for (const Case& c : cases) {
        ScriptedHost h;
        ScopedHost scope(h);
        h.answers.assign(c.answers.begin(), c.answers.end());
        FrameModel m = MiddleCavity();
        m.bctypes = c.bctypes;
        auto P = std::make_unique<Problem>();
        Describe(*P, m);
        P->Opt.FrameOption = 2;
        P->Opt.DirHeatFlows = c.dirHeatFlows;
        P->BatchMode = c.batch;
        P->CavityQuestionsDue = true;
        RebuildModel(*P);
        ASSERT_EQ(P->NumFrameCavs, 1);
        EXPECT_EQ(P->CavityFlowInX, c.flowInX) << c.question;
        if (c.question.empty()) {
            EXPECT_TRUE(h.questions.empty()) << c.question;
        } else {
            ASSERT_EQ(h.questions.size(), 1u);
            EXPECT_EQ(h.questions[0].rfind(c.question, 0), 0u);
        }
        if (c.batch) {
            ASSERT_EQ(h.batch.size(), 1u);
            EXPECT_EQ(h.batch[0].rfind(unsure, 0), 0u);
        }
    }
}

// A cavity that reaches the right side (1 °C behind 0.13): 30 × 10 mm, s/p = 3, method 2:
// λ = 0.03·(1.57 + 2.11·(1 + √10 − 3)) = 0.1206722, doubled on request.
TEST(FrameCavity, CavityAtABoundaryIsAskedAboutOncePerModelChange) {
    ScriptedHost h;
    ScopedHost scope(h);
    h.answers = {Answer::Yes};
    FrameModel m = MiddleCavity();
    m.cavities = {{1, 1, 3, 2}};
    auto P = Build(m, 2, true);
    ASSERT_EQ(P->NumFrameCavs, 1);
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], "Cavity number 1 lies at a boundary. Do you want to use twice the equivalent lambda ?");
    EXPECT_TRUE(HasLine(h.logs, "Cavity number 1 uses twice the equivalent lambda"));
    EXPECT_TRUE(P->FrameCavs[1].atbound);
    EXPECT_NEAR(P->CellLambdaX(8, 3), 2 * 0.1206722, 2e-6);

    CalcCond(*P);  // same model: no new question, the choice holds
    EXPECT_EQ(h.questions.size(), 1u);
    EXPECT_NEAR(P->CellLambdaX(8, 3), 2 * 0.1206722, 2e-6);

    RebuildModel(*P);  // a model change without a run start asks nothing
    EXPECT_EQ(h.questions.size(), 1u);
    EXPECT_NEAR(P->CellLambdaX(8, 3), 0.1206722, 1e-6);
}

// A cavity conductivity that rounds below still air is raised to it, and the note is logged
// once per cavity and run however many cells and updates there are.
TEST(FrameCavity, RaisedConductivityIsLoggedOncePerCavity) {
    ScriptedHost h;
    ScopedHost scope(h);
    FrameModel m{{0.01, 0.02, 0.01, 0.02, 0.01}, {0.01, 0.01, 0.01}, {2, 8, 2, 8, 2}, {2, 4, 2},
                 {{1, 1, 2, 2}, {3, 1, 4, 2}}};
    auto P = std::make_unique<Problem>();
    Describe(*P, m);
    // At 0 K there is no radiation and no convection beyond conduction: λ = s·(0.025/s),
    // which rounds to just below 0.025 in single precision for s = 20 mm.
    P->Opt.FrameOption = 3;
    P->Opt.ForceIsotempMin = P->Opt.ForceIsotempMax = -273;
    RebuildModel(*P);
    ASSERT_EQ(P->NumFrameCavs, 2);
    for (int k = 0; k < 3; ++k) CalcCond(*P);
    EXPECT_EQ(CountLines(h.logs, "  ????????? lambda"), 2);
    EXPECT_EQ(P->CellLambdaX(4, 3), kMinCavityLambda);
    EXPECT_EQ(P->CellLambdaY(14, 4), kMinCavityLambda);
    RebuildModel(*P);  // the next detection starts a new count
    EXPECT_EQ(CountLines(h.logs, "  ????????? lambda"), 4);
}

TEST(FrameCavity, AtMostOneThousandCavities) {
    ScriptedHost h;
    ScopedHost scope(h);
    // 64 × 64 single cells, every other one in both directions a cavity: 1024 cavities.
    FrameModel m;
    m.xs.assign(64, 0.001);
    m.ys.assign(64, 0.001);
    m.xcells.assign(64, 1);
    m.ycells.assign(64, 1);
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) m.cavities.push_back({2 * a, 2 * b, 2 * a + 1, 2 * b + 1});
    auto P = Build(m, 2);
    EXPECT_EQ(P->NumFrameCavs, 1000);
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], " Too many ISO cavities. Some are neglected! Maximum is 1000.");
    int left = 0;
    for (int i = 1; i <= 64; ++i)
        for (int j = 1; j <= 64; ++j)
            if (P->CellCavityNo(i, j) == kCavityUnnumbered) {
                ++left;
                EXPECT_EQ(P->CellLambdaX(i, j), 0.5f);  // keeps its material
            }
    EXPECT_EQ(left, 24);
    EXPECT_EQ(P->CellCavityNo(63, 63), kCavityUnnumbered);
}

// One cavity of a million cells: the fill must not grow the call stack per cell.
TEST(FrameCavity, FillOfTheLargestGrid) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    P->SegCellsX[1] = kMaxCells;
    P->SegCellsY[1] = kMaxCells;
    P->ThermProps[1].name = "FRAME CAVITY";
    P->Opt.FrameOption = 2;
    RebuildModel(*P);
    ASSERT_EQ(P->NumFrameCavs, 1);
    EXPECT_EQ(P->FrameCavs[1].ncells, kMaxCells * kMaxCells);
    EXPECT_NEAR(P->FrameCavs[1].area, 1.0, 1e-6);
    EXPECT_NEAR(P->FrameCavs[1].b, 1.0, 1e-6);
    // A full rectangle gets no equivalent rectangle, so its size does not switch the table
    // to metres.
    EXPECT_TRUE(HasLine(h.logs, "Cavity\tb [mm]\td [mm]\tarea [mm²]"));
}

// The units of the cavity table follow the largest cavity that was given an equivalent
// rectangle: metres only when that one exceeds 0.1 m². Mesh of 0.5, 0.5, 0.01, 0.01, 0.01 m
// in x and 0.5, 0.5, 0.01, 0.01 m in y, one cell per segment.
TEST(FrameCavity, TableUnitsFollowTheLargestEquivalentRectangle) {
    const std::string metres = "Cavity\tb  [m]\td  [m] \tarea [m²]";
    const std::string millimetres = "Cavity\tb [mm]\td [mm]\tarea [mm²]";
    struct Case {
        std::vector<std::array<int, 4>> cavities;
        int count;
        std::string header;
    };
    const Case cases[] = {
        // An L of 0.75 m² in a 1 × 1 m box: adjusted and larger than 0.1 m².
        {{{0, 0, 2, 1}, {0, 1, 1, 2}}, 1, metres},
        // A rectangle of 1 × 0.5 m: not adjusted.
        {{{0, 0, 2, 1}}, 1, millimetres},
        // The same rectangle and a small L of 300 mm² in a 20 × 20 mm box, the one adjusted.
        {{{0, 0, 2, 1}, {3, 2, 5, 3}, {3, 3, 4, 4}}, 2, millimetres},
    };
    for (const Case& c : cases) {
        ScriptedHost h;
        ScopedHost scope(h);
        FrameModel m{{0.5, 0.5, 0.01, 0.01, 0.01}, {0.5, 0.5, 0.01, 0.01}, {1, 1, 1, 1, 1}, {1, 1, 1, 1}, c.cavities};
        auto P = Build(m, 2);
        ASSERT_EQ(P->NumFrameCavs, c.count) << c.header;
        EXPECT_TRUE(HasLine(h.logs, c.header)) << c.header;
    }
    // The L by hand: b = d = 1 m shrink by 0.9 once (0.81 m² > 0.75, one more step would be
    // 0.6561), by 0.99 three times (0.7626; a fourth gives 0.7474) and by 0.999 nine times
    // until 0.74899 ≤ 0.75: b = 0.9·0.99³·0.999⁹ = 0.8654410 m.
    ScriptedHost h;
    ScopedHost scope(h);
    FrameModel m{{0.5, 0.5, 0.01, 0.01, 0.01}, {0.5, 0.5, 0.01, 0.01}, {1, 1, 1, 1, 1}, {1, 1, 1, 1},
                 {{0, 0, 2, 1}, {0, 1, 1, 2}}};
    auto P = Build(m, 2);
    EXPECT_NEAR(P->FrameCavs[1].b, 0.8654410, 1e-7);
    EXPECT_NEAR(P->FrameCavs[1].d, 0.8654410, 1e-7);
}
