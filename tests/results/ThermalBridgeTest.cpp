#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Format.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "core/SolvedField.h"
#include "fixtures/SolverFixtures.h"
#include "fixtures/TempFolder.h"
#include "input/DatFile.h"
#include "results/BCTypeStr.h"
#include "results/BoundaryFlows.h"
#include "results/ReportData.h"
#include "results/ThermalBridge.h"

using namespace nodra;
using nodra::testing::MakeWall;
using nodra::testing::TempFolder;

namespace {

// Steady runs go to a tight flow criterion.
constexpr float kTightFlowLimit = 1e-6f;

constexpr float kRsi = 0.13f, kRse = 0.04f;  // m²·K/W
// Cell sizes are summed from the mesh in single precision.
constexpr double kLengthTolerance = 1e-6;  // m

struct BatchObserver : RunObserver {
    std::vector<std::string> lines;
    int calls = 0;
    void batchFlows(Problem& P) override {
        ++calls;
        lines = BatchFlowLines(P);
    }
};

// An L-shaped external corner of one material: a vertical leg x ∈ [0, d], y ∈ [0, ly] and a
// horizontal leg x ∈ [0, lx], y ∈ [ly − d, ly]. Walk (0,0) → (d,0) → (d,ly−d) → (lx,ly−d) →
// (lx,ly) → (0,ly): segments 2 and 3 are the re-entrant (inner) faces on type 2, segments 5
// and 6 the outer faces on type 3, segments 1 (lower) and 4 (right) the adiabatic cut-off
// planes.
// `turned`: the same L turned half a turn, legs x ∈ [lx − d, lx] and y ∈ [0, d]. Walk
// (0,0) → (lx,0) → (lx,ly) → (lx−d,ly) → (lx−d,d) → (0,d): segments 1 and 2 the outer faces,
// 4 and 5 the re-entrant faces, 3 (upper) and 6 (left) the cut-off planes.
std::unique_ptr<Problem> MakeCorner(double d, double lx, double ly, float lambda, int cellsD, int cellsLeg,
                                    double tInner, float rInner, double tOuter, float rOuter, bool turned = false) {
    auto P = std::make_unique<Problem>();
    P->NumMeshPointsX = 2;
    P->NumMeshPointsY = 2;
    if (!turned) {
        P->SegLenX[1] = d, P->SegCellsX[1] = cellsD;
        P->SegLenX[2] = lx - d, P->SegCellsX[2] = cellsLeg;
        P->SegLenY[1] = ly - d, P->SegCellsY[1] = cellsLeg;
        P->SegLenY[2] = d, P->SegCellsY[2] = cellsD;
    } else {
        P->SegLenX[1] = lx - d, P->SegCellsX[1] = cellsLeg;
        P->SegLenX[2] = d, P->SegCellsX[2] = cellsD;
        P->SegLenY[1] = d, P->SegCellsY[1] = cellsD;
        P->SegLenY[2] = ly - d, P->SegCellsY[2] = cellsLeg;
    }
    P->DefaultMatLx = P->DefaultMatLy = lambda;
    P->ThermProps[1].lx = P->ThermProps[1].ly = lambda;
    P->NumBounds = 6;
    const int corners[2][6][2] = {{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {0, 2}},
                                  {{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}};
    const int types[2][7] = {{0, 1, 2, 2, 1, 3, 3}, {0, 3, 3, 1, 2, 2, 1}};
    const int t = turned ? 1 : 0;
    for (int k = 0; k < 6; ++k) P->BoundPtI[k] = corners[t][k][0], P->BoundPtJ[k] = corners[t][k][1];
    for (int k = 1; k <= 6; ++k) P->bound[k].bctype = types[t][k];
    P->BCTypes[2].value = tInner, P->BCTypes[2].r = rInner;
    P->BCTypes[3].value = tOuter, P->BCTypes[3].r = rOuter;
    RebuildModel(*P);
    return P;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The number that follows `prefix` at the start of a line of the table (blanks skipped).
double NumberAfter(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) return std::stod(l.substr(prefix.size()));
    ADD_FAILURE() << "no line starts with \"" << prefix << "\"";
    return NAN;
}

double QInSumOf(const Problem& P) {
    double s = 0;
    for (int k = 1; k <= P.NumBounds; ++k) s += std::max(0.0, P.bound[k].q);
    return s;
}

}  // namespace

// A plane wall between two horizontal adiabatic cut-offs is one-dimensional: every U-value is
// 1/(Rsi + Σd/λ + Rse), psi vanishes, and the inner surface lies at Ti − U·Rsi·ΔT.
TEST(ThermalBridge, PlaneWallGivesOneDimensionalUAndZeroPsi) {
    struct Case {
        double h;
        bool distanceWarning;  // below 2 m between parallel cut-off planes
    };
    for (const Case c : {Case{2.5, false}, Case{1.5, true}}) {
        SCOPED_TRACE(c.h);
        ScriptedHost host;
        ScopedHost scope(host);
        // Outside (left, 0 °C): 0.1 m insulation; inside (right, 20 °C): 0.2 m concrete.
        auto P = MakeWall({{0.1, 0.04f, 0.03f, 10}, {0.2, 1.0f, 2.0f, 10}}, c.h, 5, 0.0, kRse, 20.0, kRsi);
        P->Opt.CalculatethermalbridgesISO1021111 = true;
        P->BatchMode = true;
        BatchObserver batch;
        ASSERT_TRUE(nodra::testing::SolveSteady(*P, kTightFlowLimit, &batch));

        const double R = 0.13 + 0.1 / 0.04 + 0.2 / 1.0 + 0.04;
        const double U = 1 / R, dT = 20.0, q = U * dT;
        const BoundaryFlowText t = Myshowsets(*P);
        const ThermalBridge& b = t.bridge;
        ASSERT_EQ(b.stop, BridgeStop::Done);
        EXPECT_FALSE(b.corner);
        EXPECT_NEAR(b.L, c.h, kLengthTolerance);
        for (const CutOffPlane& cut : b.cut) {
            EXPECT_NEAR(cut.uExact, U, 1e-6 * U);
            EXPECT_NEAR(cut.U, U, 1e-4 * U);
            EXPECT_NEAR(cut.uStart, cut.uEnd, 1e-4 * U);
        }
        EXPECT_EQ(b.cut[0].side, 0);  // segment 1, lower
        EXPECT_EQ(b.cut[1].side, 1);  // segment 3, upper
        EXPECT_NEAR(t.QInSum, q * c.h, 1e-4 * q * c.h);
        EXPECT_NEAR(b.L2D, U * c.h, 1e-4 * U * c.h);
        EXPECT_NEAR(b.psi, 0.0, 1e-4 * U * c.h);

        // The surface is sampled 5 % of the smaller cell side inside the model (0.05 · 0.02 m
        // of concrete), which adds f/λ to the resistance between the room and that point.
        const double f = 0.05 * 0.02;
        EXPECT_NEAR(b.fRsi, 1 - U * (0.13 + f / 1.0), 2e-5);
        EXPECT_FLOAT_EQ(P->MinFRsi, static_cast<float>(b.fRsi));
        EXPECT_NEAR(b.outdoor.SurfTMax, 0 + U * (0.04 + 0.05 * 0.01 / 0.04) * dT, 1e-3);
        EXPECT_EQ(b.indoorBounds, std::vector<int>{2});
        EXPECT_EQ(b.outdoorBounds, std::vector<int>{4});

        // The tables: the flow into the model, both segments and both type sums.
        EXPECT_NEAR(NumberAfter(t.lines, "∑ in:"), q * c.h, 1e-4 * q * c.h);
        EXPECT_NEAR(NumberAfter(t.lines, "  [2]"), q * c.h, 1e-4 * q * c.h);
        EXPECT_NEAR(NumberAfter(t.lines, "  [3]"), -q * c.h, 1e-4 * q * c.h);
        EXPECT_NEAR(NumberAfter(t.lines, " 2   "), q, 1e-4 * q);
        EXPECT_NEAR(NumberAfter(t.lines, " 4   "), -q, 1e-4 * q);
        EXPECT_TRUE(Contains(t.lines, "  BC           q [W/m]"));
        EXPECT_TRUE(Contains(t.lines, "Bound    q         q     Length  BC"));
        EXPECT_TRUE(Contains(t.lines, "      [W/m²]    [W/m]     [m]"));
        EXPECT_TRUE(Contains(t.lines, "THERMAL BRIDGES ACCORDING TO EN ISO 10211:"));
        EXPECT_TRUE(Contains(t.lines, "Horizontal cut-off planes found."));
        EXPECT_TRUE(Contains(t.lines, "  Indoor boundaries: 2 "));
        EXPECT_TRUE(Contains(t.lines, "  Outdoor boundaries: 4 "));
        EXPECT_TRUE(Contains(t.lines, "  lower boundary: " + FormatReal(7, false, b.cut[0].uExact) + " " +
                                          FormatReal(7, false, b.cut[0].U) + "    <0.5"));
        EXPECT_EQ(Contains(t.lines, "normally be at least 1 m according to EN ISO 10211."), c.distanceWarning);
        EXPECT_EQ(Contains(t.lines, "at cut-off planes is zero (or close to zero) and results may be OK."),
                  c.distanceWarning);
        EXPECT_FALSE(Contains(t.lines, "Warning! Results are from transient simulation and may change!"));

        // The batch job logged the same text when its run stopped.
        EXPECT_EQ(batch.calls, 1);
        EXPECT_EQ(batch.lines, t.lines);
    }
}

// The same wall turned a quarter: the layers lie on top of each other (outside below, inside
// above) and the cut-off planes are the left and right segments, walked in −y and +y.
TEST(ThermalBridge, WallBetweenVerticalCutOffPlanes) {
    for (const double w : {2.5, 1.5}) {
        SCOPED_TRACE(w);
        ScriptedHost host;
        ScopedHost scope(host);
        auto P = std::make_unique<Problem>();
        P->NumMeshPointsX = 1;
        P->SegLenX[1] = w, P->SegCellsX[1] = 5;
        P->NumMeshPointsY = 2;
        P->SegLenY[1] = 0.1, P->SegCellsY[1] = 10;  // insulation, λ = 0.04
        P->SegLenY[2] = 0.2, P->SegCellsY[2] = 10;  // concrete, λ = 1
        P->NumThermRects = 2;
        P->ThermRects[1] = MeshRect{0, 0, 1, 1, 2};
        P->ThermRects[2] = MeshRect{0, 1, 1, 2, 3};
        P->ThermProps[2].lx = P->ThermProps[2].ly = 0.04f, P->ThermProps[2].c = 0.03f;
        P->ThermProps[3].lx = P->ThermProps[3].ly = 1.0f, P->ThermProps[3].c = 2.0f;
        P->NumBounds = 4;
        const int corners[4][2] = {{0, 0}, {1, 0}, {1, 2}, {0, 2}};
        for (int k = 0; k < 4; ++k) P->BoundPtI[k] = corners[k][0], P->BoundPtJ[k] = corners[k][1];
        const int types[5] = {0, 3, 1, 2, 1};  // lower outside, right cut-off, upper inside, left cut-off
        for (int k = 1; k <= 4; ++k) P->bound[k].bctype = types[k];
        P->BCTypes[2].value = 20.0, P->BCTypes[2].r = kRsi;
        P->BCTypes[3].value = 0.0, P->BCTypes[3].r = kRse;
        RebuildModel(*P);
        P->Opt.CalculatethermalbridgesISO1021111 = true;
        ASSERT_TRUE(nodra::testing::SolveSteady(*P, kTightFlowLimit));

        const double U = 1 / (0.13 + 0.1 / 0.04 + 0.2 / 1.0 + 0.04);
        const BoundaryFlowText t = Myshowsets(*P);
        const ThermalBridge& b = t.bridge;
        ASSERT_EQ(b.stop, BridgeStop::Done);
        EXPECT_FALSE(b.corner);
        EXPECT_EQ(b.cut[0].side, 3);  // segment 2, right
        EXPECT_EQ(b.cut[1].side, 2);  // segment 4, left
        EXPECT_NEAR(b.L, w, kLengthTolerance);
        for (const CutOffPlane& cut : b.cut) {
            EXPECT_NEAR(cut.uExact, U, 1e-6 * U);
            EXPECT_NEAR(cut.uStart, U, 1e-4 * U);
            EXPECT_NEAR(cut.uEnd, U, 1e-4 * U);
        }
        EXPECT_NEAR(b.L2D, U * w, 1e-4 * U * w);
        EXPECT_NEAR(b.psi, 0.0, 1e-4 * U * w);
        // Sampled 5 % of the 0.02 m concrete cell height below the inner surface.
        EXPECT_NEAR(b.fRsi, 1 - U * (0.13 + 0.05 * 0.02 / 1.0), 2e-5);
        EXPECT_EQ(b.indoorBounds, std::vector<int>{3});
        EXPECT_EQ(b.outdoorBounds, std::vector<int>{1});
        EXPECT_TRUE(Contains(t.lines, "Vertical cut-off planes found."));
        EXPECT_TRUE(Contains(t.lines, "  right boundary: " + FormatReal(7, false, b.cut[0].uExact) + " " +
                                          FormatReal(7, false, b.cut[0].U) + "    <0.5"));
        EXPECT_TRUE(Contains(t.lines, "  left boundary: " + FormatReal(7, false, b.cut[1].uExact) + " " +
                                          FormatReal(7, false, b.cut[1].U) + "    <0.5"));
        EXPECT_EQ(Contains(t.lines, "normally be at least 1 m according to EN ISO 10211."), w < 2);
    }
}

// psi is called negative below −1e-5 W/(m·K): the heat entering a solved wall is set so that
// psi = q_in/ΔT − U·L takes the values of the table.
TEST(ThermalBridge, NegativePsiLineBelowItsLimit) {
    ScriptedHost host;
    ScopedHost scope(host);
    const double h = 2.5, dT = 20.0;
    auto P = MakeWall({{0.1, 0.04f, 0.03f, 5}, {0.2, 1.0f, 2.0f, 5}}, h, 3, 0.0, kRse, 20.0, kRsi);
    P->Opt.CalculatethermalbridgesISO1021111 = true;
    ASSERT_TRUE(nodra::testing::SolveSteady(*P, kTightFlowLimit));
    const double U = 1 / (0.13 + 0.1 / 0.04 + 0.2 / 1.0 + 0.04);
    for (const auto& [psi, negative] : {std::pair{-2e-5, true}, std::pair{-5e-6, false}, std::pair{0.01, false}}) {
        SCOPED_TRACE(psi);
        std::vector<std::string> lines;
        const ThermalBridge b = Getpsi(*P, dT * (U * h + psi), lines);
        ASSERT_EQ(b.stop, BridgeStop::Done);
        EXPECT_NEAR(b.psi, psi, 1e-6);
        EXPECT_EQ(Contains(lines, "  (Psi is negative)"), negative);
        EXPECT_TRUE(Contains(lines, "  Psi=L^2D-U_1D*L=" + FormatReal(7, true, b.L2D) + "-" +
                                        FormatReal(7, true, b.U1D) + "*2.5= " + FormatReal(7, true, b.psi) +
                                        " W/(m·K)"));
        EXPECT_TRUE(Contains(lines, "  U_avr=U_1D+Psi/L=" + FormatReal(7, true, U + psi / h) + " W/(m²·K)"));
    }
}

// The evaluation knows how the field came about: figures of a field that diverged are none, a
// stopped or unconverged run's figures carry a warning, and a field solved with other types
// than those in force gives no figures until it is solved again (nor while a run solves it is
// any of that said: the run's own types are in force).
TEST(ThermalBridge, FiguresFollowWhatMadeTheField) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeWall({{0.1, 0.04f, 0.03f, 5}, {0.2, 1.0f, 2.0f, 5}}, 2.5, 3, 0.0, kRse, 20.0, kRsi);
    P->Opt.CalculatethermalbridgesISO1021111 = true;
    ASSERT_TRUE(nodra::testing::SolveSteady(*P, kTightFlowLimit));
    RememberFieldInputs(*P);
    P->IterCount = 321;
    const struct {
        FieldEnd end;
        BridgeStop stop;
        const char* line;  // "" for none of the three
    } cases[] = {
        {FieldEnd::Finished, BridgeStop::Done, ""},
        {FieldEnd::Stopped, BridgeStop::Done,
         "Warning! The last run was stopped after 321 iterations, before its end: the figures may change."},
        {FieldEnd::NotConverged, BridgeStop::Done,
         "Warning! The last run ended after 321 iterations without converging: the figures may change."},
        {FieldEnd::Diverged, BridgeStop::Diverged, "No figures: the last run diverged, and its field is no result."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        P->FieldRunEnd = c.end;
        const BoundaryFlowText text = Myshowsets(*P);
        EXPECT_EQ(text.bridge.stop, c.stop);
        for (const char* line : {cases[1].line, cases[2].line, cases[3].line})
            EXPECT_EQ(Contains(text.lines, line), std::string(line) == c.line) << line;
        P->Solving = true;
        EXPECT_EQ(Myshowsets(*P).bridge.stop, BridgeStop::Done);
        P->Solving = false;
    }

    P->FieldRunEnd = FieldEnd::Finished;
    P->BCTypes[3].value = 21;
    const BoundaryFlowText edited = Myshowsets(*P);
    EXPECT_EQ(edited.bridge.stop, BridgeStop::OtherTypes);
    EXPECT_TRUE(Contains(edited.lines, "Solve again to evaluate the thermal bridge."));
    for (const std::string& line : edited.lines) EXPECT_EQ(line.find("L^2D"), std::string::npos) << line;
    P->BCTypes[3].value = 20;
    P->bound[2].bctype = 1;
    EXPECT_EQ(Myshowsets(*P).bridge.stop, BridgeStop::OtherTypes);
}

// A field solved before a change of the input is no result of the problem as it stands,
// whatever the change: the flow tables and the report say so above the flows, the bridge gives
// no figures, and the next run gives them again.
TEST(ThermalBridge, FieldSolvedBeforeAChangeGivesNoFigures) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeWall({{0.1, 0.04f, 0.03f, 5}, {0.2, 1.0f, 2.0f, 5}}, 2.5, 3, 0.0, kRse, 20.0, kRsi);
    P->Opt.CalculatethermalbridgesISO1021111 = true;
    ASSERT_TRUE(nodra::testing::SolveSteady(*P, kTightFlowLimit));
    RememberFieldInputs(*P);
    ASSERT_EQ(Myshowsets(*P).bridge.stop, BridgeStop::Done);

    // The wool's conductivity doubled in the table, the field left as it was.
    P->ThermProps[2].lx = P->ThermProps[2].ly = 0.08f;
    MarkProblemChanged(*P);
    const BoundaryFlowText text = Myshowsets(*P);
    EXPECT_EQ(text.bridge.stop, BridgeStop::OtherInput);
    ASSERT_FALSE(text.lines.empty());
    EXPECT_EQ(text.lines.front(), "The flows below belong to a field solved before the last change of the problem.");
    EXPECT_TRUE(Contains(text.lines, "No figures: the problem was changed after its field was solved."));
    EXPECT_TRUE(Contains(text.lines, "Solve again to evaluate the thermal bridge."));
    for (const std::string& line : text.lines) {
        EXPECT_EQ(line.find("L^2D"), std::string::npos) << line;
        EXPECT_EQ(line.find("f_Rsi"), std::string::npos) << line;
    }
    const ReportContent report = MakeReportContent(*P, ReportOptions{});
    bool flows = false, calculation = false;
    for (const ReportSection& section : report.sections) {
        if (section.label == "Boundary flows:") flows = section.lines == text.lines;
        if (section.label == "Calculation:")
            calculation = Contains(section.lines, "Field: not a result of the problem as it stands (the problem was "
                                                  "changed after the field was solved)");
    }
    EXPECT_TRUE(flows);
    EXPECT_TRUE(calculation);

    // Solved again, the figures are the problem's.
    ASSERT_TRUE(nodra::testing::SolveSteady(*P, kTightFlowLimit));
    RememberFieldInputs(*P);
    const BoundaryFlowText again = Myshowsets(*P);
    EXPECT_EQ(again.bridge.stop, BridgeStop::Done);
    EXPECT_NE(again.lines.front().rfind("The flows below", 0), 0u);
    for (const ReportSection& section : MakeReportContent(*P, ReportOptions{}).sections)
        for (const std::string& line : section.lines) EXPECT_EQ(line.rfind("Field: ", 0), std::string::npos) << line;
}

// A transient refresh lowers the lowest f_Rsi of the run and never raises it.
TEST(ThermalBridge, TransientRefreshKeepsTheLowestFRsi) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeWall({{0.1, 0.04f, 0.03f, 5}, {0.2, 1.0f, 2.0f, 5}}, 2.5, 3, 0.0, kRse, 20.0, kRsi);
    P->Opt.CalculatethermalbridgesISO1021111 = true;
    ASSERT_TRUE(nodra::testing::SolveSteady(*P, kTightFlowLimit));
    P->TransientRun = true;
    P->CurTime = 3600;

    P->MinFRsi = 1;
    const BoundaryFlowText first = Myshowsets(*P);
    ASSERT_EQ(first.bridge.stop, BridgeStop::Done);
    EXPECT_FLOAT_EQ(P->MinFRsi, static_cast<float>(first.bridge.fRsi));
    EXPECT_EQ(first.lines.front(), "Time: 1h");
    EXPECT_TRUE(Contains(first.lines, "Warning! Results are from transient simulation and may change!"));

    P->MinFRsi = 0.5f;
    const BoundaryFlowText second = Myshowsets(*P);
    EXPECT_FLOAT_EQ(P->MinFRsi, 0.5f);
    EXPECT_TRUE(Contains(second.lines, "   Lowest f_Rsi in transient simulation: f_Rsi_=0.5"));
}

// An external corner: psi = L2D − U1·l1 − U2·l2 with the internal lengths (ly − d, lx − d) and
// the external ones (ly, lx), "internal" meaning measured on the warm side. Cut-off 1 is the
// plane across the leg of height ly (its lengths are ly − d and ly), cut-off 2 the plane
// across the leg of width lx.
TEST(ThermalBridge, ExternalCornerPsiForInternalAndExternalLengths) {
    const double d = 0.3, lx = 1.8, ly = 1.5;
    const float lambda = 0.5f;
    const double U = 1 / (0.13 + d / lambda + 0.04);
    struct Case {
        const char* name;
        bool turned;
        double tInner, tOuter;
        float rInner, rOuter;
        bool warmInside;      // the re-entrant faces are the warm ones
        int side1, side2;     // 0 lower, 1 upper, 2 left, 3 right
        const char* indoor;   // the warm chain
    };
    const Case cases[] = {
        {"warm inside the corner", false, 20.0, 0.0, kRsi, kRse, true, 0, 3, "  Indoor boundaries: 2 3 "},
        {"warm outside the corner", false, 0.0, 20.0, kRse, kRsi, false, 0, 3, "  Indoor boundaries: 5 6 "},
        {"turned, warm inside", true, 20.0, 0.0, kRsi, kRse, true, 1, 2, "  Indoor boundaries: 4 5 "},
        {"turned, warm outside", true, 0.0, 20.0, kRse, kRsi, false, 1, 2, "  Indoor boundaries: 1 2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost host;
        ScopedHost scope(host);
        auto P = MakeCorner(d, lx, ly, lambda, 6, 24, c.tInner, c.rInner, c.tOuter, c.rOuter, c.turned);
        P->Opt.CalculatethermalbridgesISO1021111 = true;
        ASSERT_TRUE(nodra::testing::SolveSteady(*P, kTightFlowLimit));

        const BoundaryFlowText t = Myshowsets(*P);
        const ThermalBridge& b = t.bridge;
        ASSERT_EQ(b.stop, BridgeStop::Done);
        ASSERT_TRUE(b.corner);
        EXPECT_EQ(b.cut[0].side, c.side1);
        EXPECT_EQ(b.cut[1].side, c.side2);
        EXPECT_NEAR(b.cut[0].lengthA, ly - d, kLengthTolerance);
        EXPECT_NEAR(b.cut[0].lengthB, ly, kLengthTolerance);
        EXPECT_NEAR(b.cut[1].lengthA, lx - d, kLengthTolerance);
        EXPECT_NEAR(b.cut[1].lengthB, lx, kLengthTolerance);
        for (const CutOffPlane& cut : b.cut) EXPECT_NEAR(cut.uExact, U, 1e-6 * U);

        const double L2D = QInSumOf(*P) / 20.0;
        EXPECT_NEAR(b.L2D, L2D, 1e-9 * L2D);
        // A corner conducts more than its two legs measured inside and less than measured
        // outside.
        EXPECT_GT(L2D, U * (ly - d + lx - d));
        EXPECT_LT(L2D, U * (ly + lx));

        const double in1 = c.warmInside ? ly - d : ly, in2 = c.warmInside ? lx - d : lx;
        const double ex1 = c.warmInside ? ly : ly - d, ex2 = c.warmInside ? lx : lx - d;
        ASSERT_NE(b.cornerPsi[0].internal, b.cornerPsi[1].internal);
        // Block A (the lengths A) comes first.
        EXPECT_NEAR(b.cornerPsi[0].l1, ly - d, kLengthTolerance);
        const CornerPsi& internal = b.cornerPsi[0].internal ? b.cornerPsi[0] : b.cornerPsi[1];
        const CornerPsi& external = b.cornerPsi[0].internal ? b.cornerPsi[1] : b.cornerPsi[0];
        EXPECT_NEAR(internal.l1, in1, kLengthTolerance);
        EXPECT_NEAR(internal.l2, in2, kLengthTolerance);
        EXPECT_NEAR(external.l1, ex1, kLengthTolerance);
        EXPECT_NEAR(external.l2, ex2, kLengthTolerance);
        EXPECT_NEAR(internal.psi, L2D - U * in1 - U * in2, 1e-5);
        EXPECT_NEAR(external.psi, L2D - U * ex1 - U * ex2, 1e-5);
        EXPECT_NEAR(internal.uAverage, L2D / (in1 + in2), 1e-6);

        EXPECT_TRUE(Contains(t.lines, "Corner found with both horizontal and vertical cut-off planes."));
        const std::string li1 = FormatReal(7, true, in1), li2 = FormatReal(7, true, in2);
        EXPECT_TRUE(Contains(t.lines, "  L(i)=" + li1 + "+" + li2 + "=" + FormatReal(7, true, in1 + in2) +
                                          " m gives thermal transmittance coefficient:"));
        EXPECT_TRUE(Contains(t.lines, "  Psi(i)=L^2D-U_1*L1-U_2*L2=" + FormatReal(7, true, b.L2D) + "-" +
                                          FormatReal(7, true, b.cut[0].uExact) + "*" + li1 + "-" +
                                          FormatReal(7, true, b.cut[1].uExact) + "*" + li2 + "=" +
                                          FormatReal(7, true, internal.psi) + " W/(m·K)"));
        // Measured on the long (outer) faces the corner gives a negative psi.
        const double psiLong = c.warmInside ? external.psi : internal.psi;
        const double psiShort = c.warmInside ? internal.psi : external.psi;
        EXPECT_LT(psiLong, 0);
        EXPECT_GT(psiShort, 0);
        EXPECT_TRUE(Contains(t.lines, "  (Psi is negative)"));
        // The corner is the coldest place of the warm side.
        EXPECT_LT(b.fRsi, 1 - U * (c.tInner > c.tOuter ? c.rInner : c.rOuter));
        EXPECT_TRUE(Contains(t.lines, c.indoor));
    }
}

// corner.DAT (200 mm concrete, λ 1.7, inside at 20 °C with Rsi 0.13; 100 mm mineral wool,
// λ 0.037, outside at 0 °C with Rse 0.04; legs 1.5 m long outside) with its walk started at each
// of its six corners: the same section, its boundaries renumbered. The internal lengths are
// those measured on the warm surfaces, from each cut-off plane to the inside corner at 0.3 m:
// 1.2 + 1.2 m; the external ones those on the cold surfaces: 1.5 + 1.5 m. By hand, U of either
// leg = 1/(0.13 + 0.2/1.7 + 0.1/0.037 + 0.04) = 0.334409 W/(m²·K), so
// psi(i) − psi(e) = U·(3 − 2.4) = 0.200645 W/(m·K) whatever L2D is; every start gives the
// same labelled figures.
TEST(ThermalBridge, CornerLabelsFollowTheWarmSideWhereverTheWalkStarts) {
    const double U = 1 / (0.13 + 0.2 / 1.7 + 0.1 / 0.037 + 0.04);
    const std::string text = nodra::testing::ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT");
    constexpr int kCorners = 6;
    // Segment s of the shipped walk (from corner s − 1 to corner s) is segment s − r of the walk
    // started at corner r.
    const auto renumbered = [](int s, int r) { return (s - 1 - r + 2 * kCorners) % kCorners + 1; };
    double psiInternal = NAN, psiExternal = NAN;
    for (int r = 0; r < kCorners; ++r) {
        SCOPED_TRACE("walk started at corner " + std::to_string(r));
        std::istringstream in(text);
        std::string out, line;
        std::vector<std::string> corners;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("Corner ", 0) == 0) {
                corners.push_back(line.substr(line.find(':')));
                if (static_cast<int>(corners.size()) < kCorners) continue;
                for (int k = 0; k < kCorners; ++k)
                    out += "Corner " + std::to_string(k) + " i j" + corners[static_cast<size_t>((k + r) % kCorners)] +
                           "\r\n";
                continue;
            }
            if (line.rfind("Type ", 0) == 0 && line.find(" segments:") != std::string::npos) {
                std::string list = line.substr(0, line.find(':'));
                std::istringstream numbers(line.substr(line.find(':')));
                std::string item;
                while (std::getline(numbers, item, ':'))
                    if (const int s = std::atoi(item.c_str()); s > 0) list += ":" + std::to_string(renumbered(s, r)) + " ";
                out += list + ":0\r\n";
                continue;
            }
            out += line + "\r\n";
        }
        TempFolder folder;
        std::ofstream(folder / "corner.DAT", std::ios::binary) << out;
        ScriptedHost host;
        ScopedHost scope(host);
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, folder / "corner.DAT")) << P->DatReadReason;
        ASSERT_EQ(P->NumBounds, kCorners);
        P->Opt.CalculatethermalbridgesISO1021111 = true;
        ASSERT_TRUE(nodra::testing::SolveSteady(*P, kTightFlowLimit));

        const BoundaryFlowText t = Myshowsets(*P);
        const ThermalBridge& b = t.bridge;
        ASSERT_EQ(b.stop, BridgeStop::Done);
        ASSERT_TRUE(b.corner);
        for (const CutOffPlane& cut : b.cut) EXPECT_NEAR(cut.uExact, U, 1e-6 * U);
        const double L2D = QInSumOf(*P) / 20.0;
        ASSERT_NE(b.cornerPsi[0].internal, b.cornerPsi[1].internal);
        const CornerPsi& internal = b.cornerPsi[0].internal ? b.cornerPsi[0] : b.cornerPsi[1];
        const CornerPsi& external = b.cornerPsi[0].internal ? b.cornerPsi[1] : b.cornerPsi[0];
        EXPECT_NEAR(internal.l1, 1.2, kLengthTolerance);
        EXPECT_NEAR(internal.l2, 1.2, kLengthTolerance);
        EXPECT_NEAR(external.l1, 1.5, kLengthTolerance);
        EXPECT_NEAR(external.l2, 1.5, kLengthTolerance);
        EXPECT_NEAR(internal.psi, L2D - U * 2.4, 1e-5);
        EXPECT_NEAR(external.psi, L2D - U * 3.0, 1e-5);
        EXPECT_NEAR(internal.psi - external.psi, U * (3.0 - 2.4), 1e-5);
        // A corner conducts more than its legs measured inside and less than measured outside.
        EXPECT_GT(L2D, U * 2.4);
        EXPECT_LT(L2D, U * 3.0);
        EXPECT_TRUE(Contains(t.lines, "  L(i)=1.2+1.2=2.4 m gives thermal transmittance coefficient:"));
        EXPECT_TRUE(Contains(t.lines, "  L(e)=1.5+1.5=3 m gives thermal transmittance coefficient:"));
        // The warm surfaces are the shipped walk's segments 3 and 4, in walk order.
        EXPECT_TRUE(Contains(t.lines, "  Indoor boundaries: " + std::to_string(renumbered(3, r)) + " " +
                                          std::to_string(renumbered(4, r)) + " "));
        if (r == 0) {
            psiInternal = internal.psi;
            psiExternal = external.psi;
        }
        EXPECT_NEAR(internal.psi, psiInternal, 1e-5);
        EXPECT_NEAR(external.psi, psiExternal, 1e-5);
    }
}

// Conditions that stop the evaluation, each with the lines it ends with. Only the boundary
// walk, the types and the segment flows are looked at before the U-values.
TEST(ThermalBridge, EvaluationStopsWithItsMessage) {
    struct Case {
        const char* name;
        std::function<void(Problem&)> setup;
        BridgeStop stop;
        std::vector<std::string> tail;
    };
    // The default problem: segments 1 (lower, +x), 2 (right, +y), 3 (upper, −x), 4 (left, −y);
    // types 1 adiabatic, 2 at 1 °C, 3 at 0 °C.
    auto types = [](Problem& P, std::vector<int> t) {
        P.NumBounds = static_cast<int>(t.size());
        for (size_t k = 0; k < t.size(); ++k) P.bound[k + 1].bctype = t[k];
    };
    auto dirs = [](Problem& P, std::vector<int> d) {
        for (size_t k = 0; k < d.size(); ++k) P.bound[k + 1].dir = static_cast<uint8_t>(d[k]);
    };
    const std::vector<Case> cases = {
        {"default problem: one adiabatic run", [](Problem&) {}, BridgeStop::TooFewCutOffs,
         {"  L^2D=q_in/dT=2/1= 2 W/(m·K)", "", "Cannot understand geometry!",
          "There must be adiabatic boundaries separating", "exterior and interior boundaries..."}},
        {"a fourth type", [](Problem& P) { P.NumBCTypes = 4; }, BridgeStop::NotThreeTypes,
         {"THERMAL BRIDGES ACCORDING TO EN ISO 10211:",
          "There must be three BC types defined for automatic recognition:",
          "One adiabatic, and two with temperatures."}},
        {"a flux of 5 W/m²", [](Problem& P) { P.BCTypes[1].value = 5; }, BridgeStop::FluxNotZero,
         {"A BC type with a non-zero heat flow is used (5)."}},
        {"Ta, Tb, Ta, Tb", [&](Problem& P) { types(P, {2, 3, 2, 3, 1}); }, BridgeStop::TaTbAgain,
         {"Unable to find limiting adiabatic boundaries...", "Unexpected error for bound 4..."}},
        {"no adiabatic segment", [&](Problem& P) { types(P, {2, 3, 2, 2}); }, BridgeStop::MissingTypes,
         {"There must be three different BC types used:", "with two different temperatures and one adiabatic."}},
        {"one temperature only", [&](Problem& P) { types(P, {1, 2, 1, 2}); }, BridgeStop::MissingTypes,
         {"There must be three different BC types used:", "with two different temperatures and one adiabatic."}},
        {"no heat enters", [](Problem& P) { P.bound[2].q = -1; }, BridgeStop::ZeroFlows,
         {"THERMAL BRIDGES ACCORDING TO EN ISO 10211:", "Heat flows are zero..."}},
        {"sides beside a cut-off not opposite",
         [&](Problem& P) {
             types(P, {1, 2, 1, 3});
             dirs(P, {0, 3, 1, 0});
         },
         BridgeStop::NotOpposite,
         {"Cannot understand geometry!", "Exterior/interior boundaries must be opposite (4 & 2)..."}},
        {"a cut-off plane that turns",
         [&](Problem& P) {
             types(P, {1, 1, 2, 1, 3});
             dirs(P, {0, 3, 3, 1, 2});
         },
         BridgeStop::NotStraight, {"Cut-off plane must be either vertical or horizontal..."}},
        {"both planes on one side",
         [&](Problem& P) {
             types(P, {1, 2, 1, 3});
             // Segment 3 walked like segment 1, along the same bottom row.
             dirs(P, {0, 3, 0, 2});
             P.bound[3].firsticell = 1;
             P.bound[3].firstjcell = 1;
         },
         BridgeStop::SameSide, {"Cannot understand geometry!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto P = nodra::testing::MakeSquare(4);
        P->Opt.CalculatethermalbridgesISO1021111 = true;
        for (int k = 1; k <= 5; ++k) {
            P->bound[k].len = 1;
            P->bound[k].q = 0;
        }
        P->bound[2].q = 2;
        P->bound[3].q = -2;
        c.setup(*P);
        const BoundaryFlowText t = Myshowsets(*P);
        EXPECT_EQ(t.bridge.stop, c.stop);
        ASSERT_GE(t.lines.size(), c.tail.size());
        const std::vector<std::string> tail(t.lines.end() - static_cast<std::ptrdiff_t>(c.tail.size()), t.lines.end());
        EXPECT_EQ(tail, c.tail);
    }
}

// The flow tables of a transient and of a steady field, worked out by hand; the evaluation off.
TEST(BoundaryFlows, TablesPerTypeAndPerSegment) {
    struct Case {
        bool transient;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {true,
         {"Time: 1d1h",
          "∑ in:    4.6 W/m",
          "",
          "Heat flow for each BC type:",
          "  BC           q [W/m]  Acc. flows [kWh/m]",
          "  [2]             3.6         2  (T=1 R=0.13)",
          "  [3]            -3.6        -2  (T=0 R=0.04)",
          "   ∑:               0          0",
          "",
          "Bound    q        q   Acc. flows Length  BC",
          "      [W/m²]    [W/m]  [kWh/m]     [m]",
          " 2       3.6      3.6        2       1  [2] T=1 R=0.13",
          " 3      -7.2     -3.6       -2     0.5  [3] T=0 R=0.04",
          "12         1        1        0       1  [1] q=0",
          "13        -1       -1        0       1  [1] q=0",
          " ∑:                 0"}},
        {false,
         {"∑ in:    4.6 W/m",
          "",
          "Heat flow for each BC type:",
          "  BC           q [W/m]",
          "  [2]             3.6  (T=1 R=0.13)",
          "  [3]            -3.6  (T=0 R=0.04)",
          "   ∑:               0",
          "",
          "Bound    q         q     Length  BC",
          "      [W/m²]    [W/m]     [m]",
          " 2       3.6      3.6       1  [2] T=1 R=0.13",
          " 3      -7.2     -3.6     0.5  [3] T=0 R=0.04",
          "12         1        1       1  [1] q=0",
          "13        -1       -1       1  [1] q=0",
          " ∑:                 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transient);
        auto P = std::make_unique<Problem>();
        P->TransientRun = c.transient;
        P->CurTime = 90000;
        P->NumBounds = 13;
        for (int k = 1; k <= 13; ++k) P->bound[k].len = 1;
        P->bound[2].q = 3.6, P->bound[2].heat = 7.2e6;
        P->bound[3].q = -3.6, P->bound[3].heat = -7.2e6, P->bound[3].len = 0.5;
        // Two small segment flows of the adiabatic type that cancel (numbers from 10 on).
        P->bound[12].q = 1, P->bound[12].bctype = 1;
        P->bound[13].q = -1, P->bound[13].bctype = 1;
        P->BCTypes[2].sumq = 3.6f, P->BCTypes[2].sumheat = 7.2e6f;
        P->BCTypes[3].sumq = -3.6f, P->BCTypes[3].sumheat = -7.2e6f;
        const BoundaryFlowText t = Myshowsets(*P);
        EXPECT_EQ(t.lines, c.lines);
        EXPECT_DOUBLE_EQ(t.QInSum, 4.6);
        EXPECT_EQ(t.bridge.stop, BridgeStop::Off);
    }
}

TEST(BoundaryFlows, FieldWithoutFlowsLeavesTheWindowEmpty) {
    auto P = std::make_unique<Problem>();
    P->Opt.CalculatethermalbridgesISO1021111 = true;
    for (int k = 1; k <= P->NumBounds; ++k) P->bound[k].q = 0;
    P->BCTypes[2].sumq = 1;  // type sums alone show nothing
    const BoundaryFlowText t = Myshowsets(*P);
    EXPECT_TRUE(t.lines.empty());
    EXPECT_EQ(t.bridge.stop, BridgeStop::Off);
}

TEST(BoundaryFlows, TypeTexts) {
    auto P = std::make_unique<Problem>();
    auto set = [&](int n, int isconst, int isflux, double value, float r, int funcno) {
        BCTypeRec& t = P->BCTypes[n];
        t.isconst = static_cast<uint8_t>(isconst);
        t.isflux = static_cast<uint8_t>(isflux);
        t.value = value;
        t.r = r;
        t.funcno = funcno;
    };
    P->TimeFuncs[2].kind = 2;
    P->TimeFuncs[3].kind = 3;
    set(4, 1, 1, 5, 0, 1);
    set(5, 1, 0, -12.5, 0.13f, 1);
    set(6, 0, 0, 0, 0.13f, 1);
    set(7, 0, 1, 0, 0, 1);
    set(8, 0, 0, 0, 0.04f, 2);
    set(9, 0, 1, 0, 0, 3);
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "q=0"},
        {4, "q=5"},
        {5, "T=-12.5 R=0.13"},
        {6, "T=1+1*sin(2PI((t-0s)/1d), R=0.13"},
        {7, "q=1+1*sin(2PI((t-0s)/1d)"},
        {8, "Stepwise const temp, R=0.04"},
        {9, "Stepwise linear flow"},
        {0, ""},
        {21, ""},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(GetBCTypeStr(*P, n), text) << n;
}
