// Automatic mesh refinement and L2D on a model whose flows follow a known law of the cell
// count: the Update only records the level, the "solver" writes q(N) = q∞ + A·N^(−2/3) for
// N = the level's cell count, so every extrapolation, stop rule and matrix entry can be
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "preproc/Conversion.h"
#include "results/AutoMesh.h"

namespace nodra {
namespace {

int Count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

TEST(AutoMeshMath, CellCountsGrowByTheFactorUpTo1000) {
    EXPECT_EQ(MeshCellsSequence(4, 2.5f), (std::vector<int32_t>{4, 10, 25, 62, 155, 388, 970, 1000}));
    EXPECT_EQ(MeshCellsSequence(10, 2.0f), (std::vector<int32_t>{10, 20, 40, 80, 160, 320, 640, 1000}));
    EXPECT_EQ(MeshCellsSequence(1000, 1.5f), (std::vector<int32_t>{1000}));
}

TEST(AutoMeshMath, TwoLevelExtrapolation) {
    struct Case {
        int32_t n1, n2;
        double q1, q2;
        std::string text;
        double qstar;  // NAN: not written
    };
    // a = 1000^(2/3) = 100, b = 8000^(2/3) = 400: (400·10.75 − 100·10)/300 = 11.
    const Case cases[] = {
        {1000, 8000, 10, 10.75, "", 11},
        {50, 50, 3, 4, " no good", NAN},
        {0, 10, 3, 4, "Unable to solve (zero cells)", NAN},
        {10, -1, 3, 4, "Unable to solve (zero cells)", NAN},
    };
    for (const Case& c : cases) {
        float q = -7;
        const std::string text = guess2(c.n1, c.n2, q, c.q2, c.q1);
        if (std::isnan(c.qstar)) {
            EXPECT_EQ(text, c.text) << c.n1 << " " << c.n2;
            EXPECT_EQ(q, -7.0f);
        } else {
            EXPECT_NEAR(q, c.qstar, 1e-5);
            EXPECT_NEAR(std::stod(text), c.qstar, 1e-4);
        }
    }
}

TEST(AutoMeshMath, ThreeLevelExtrapolationFindsTheExponent) {
    const auto q = [](double n, double x) { return 5 + 3 * std::pow(n, -x / 3); };
    for (double x : {2.0, 1.0, 3.5}) {
        double qstar = 0;
        const std::string text = guess3(1, 100, q(1600, x), q(400, x), q(100, x), 1600, 400, &qstar);
        EXPECT_NEAR(qstar, 5.0, 1e-6) << x;
        EXPECT_NEAR(std::stod(text), 5.0, 1e-4) << x;
    }
    // Differences that no positive exponent explains: (q1 − q2)/(q1 − q3) = 2, while the mesh
    // ratio stays below 1 for growing N.
    EXPECT_EQ(guess3(1, 100, 9.5, 9, 10, 1600, 400), "Unable to solve");
    EXPECT_EQ(guess3(1, 0, 9.5, 9, 10, 1600, 400), "Unable to solve (zero cells)");
}

TEST(AutoMeshMath, BrentFindsARootAndRefusesNoBracket) {
    double f = 1;
    int status = -1;
    const double x = FindRoot([](double v) { return v * v - 2; }, 100, f, status, 1e-14, 0, 3);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(x, std::sqrt(2.0), 1e-12);
    FindRoot([](double v) { return v * v + 1; }, 100, f, status, 1e-12, 0, 3);
    EXPECT_EQ(status, 1);
}

// A three-type model: 1 adiabatic, 2 inside at 20 °C, 3 outside at 0 °C; segments use 2 and 3.
class AutoMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProblemData(P);
        P.NumBCTypes = 3;
        P.BCTypes[1].isflux = 1;
        P.BCTypes[1].value = 0;
        P.BCTypes[2].isflux = 0;
        P.BCTypes[2].value = 20;
        P.BCTypes[3].isflux = 0;
        P.BCTypes[3].value = 0;
        P.NumBounds = 4;
        const int types[5] = {0, 1, 2, 1, 3};
        for (int k = 1; k <= 4; ++k) P.bound[k].bctype = types[k];
        P.NumMeshPointsX = 10;
        P.NumMeshPointsY = 6;
        P.Opt.UseMesh = 0;
        a.conversion = &settings;
        a.hooks.drawingEmpty = [] { return false; };
        a.hooks.update = [this] {
            ++updates;
            meshCells = P.MeshCellsMax;  // the model converted with the level's count
            activeAtUpdate = settings.CENActive;
            return true;
        };
        a.hooks.solve = [this] { return solve(); };
    }

    // L(N) W/(m·K) between types 2 and 3, N the level's cells along the longer side.
    double L(double n) const { return Linf + A * std::pow(n * n, -2.0 / 3.0); }

    LevelRun solve() {
        ++runs;
        if (refuseAt == runs) return LevelRun{RunEnd::Running, 0, "Error in input data"};
        if (stopAt == runs) {
            P.StopRequested = true;
            return LevelRun{RunEnd::Stopped, 0, ""};
        }
        const int n = meshCells;
        temps.emplace_back(P.BCTypes[2].value, P.BCTypes[3].value);
        P.NumCellsX = n;
        P.NumCellsY = n;
        P.NumActiveCells = n * n;
        P.IterCount = 100;
        const double dT = P.BCTypes[2].value - P.BCTypes[3].value;
        P.BCTypes[2].sumq = static_cast<float>(L(n) * dT);
        P.BCTypes[3].sumq = static_cast<float>(-L(n) * dT);
        P.QSumTotal = 0;
        cells.push_back(n);
        return LevelRun{RunEnd::Finished, 0.5, ""};
    }

    ScriptedHost host;
    ScopedHost scope{host};
    Problem P;
    ConversionSettings settings;
    AutoMesh a{P};
    double Linf = 0.5, A = 0.3;
    int updates = 0, runs = 0, refuseAt = -1, stopAt = -1, meshCells = 0;
    bool activeAtUpdate = false;
    std::vector<int> cells;
    std::vector<std::pair<double, double>> temps;  // types 2 and 3 at each run, °C
};

TEST_F(AutoMeshTest, RefinesUntilTheFlowsSettleButSolvesAtLeastThreeLevels) {
    struct Case {
        double A;
        int toleranceItem;
        std::vector<int> cells;
        int forced;  // lines "Criteria OK but forcing another level"
        bool finished;
    };
    // A = 0: the flow does not change from level 2 on, so level 2 is forced and level 3 ends.
    // A = 0.3 with 0.1 %: the change between N and 2N is A·N^(−4/3)·(1 − 2^(−4/3))/L, below
    // 0.001 first between 160 and 320 cells.
    // "All levels": always to 1000 cells.
    const Case cases[] = {
        {0.0, 2, {10, 20, 40}, 1, false},
        {0.3, 2, {10, 20, 40, 80, 160, 320}, 0, false},
        {0.3, 4, {10, 20, 40, 80, 160, 320, 640, 1000}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.A);
        A = c.A;
        cells.clear();
        a.clearLines();
        a.CENStartCells = 0;
        a.ComboBox1Change(c.toleranceItem);
        a.ComboBox2Change(1);
        ASSERT_TRUE(a.AnalyzeBtnClick());
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(Count(a.lines, LangMenuText(258)), c.forced);
        EXPECT_EQ(Count(a.lines, LangMenuText(259)), c.finished ? 1 : 0);
        EXPECT_EQ(Count(a.lines, LangMenuText(252) + " "), static_cast<int>(c.cells.size()));
        EXPECT_FALSE(a.CENActive);
        EXPECT_FALSE(settings.CENActive);
        EXPECT_TRUE(activeAtUpdate);
        // The last level's extrapolation from the two finest meshes hits the law's limit.
        EXPECT_NEAR(P.BCTypes[2].qstar, 20 * Linf, 1e-4 * 20 * Linf);
        EXPECT_NEAR(P.BCTypes[3].qstar, -20 * Linf, 1e-4 * 20 * Linf);
    }
    // The last level keeps the number of the level before it.
    EXPECT_EQ(Count(a.lines, LangMenuText(252) + " 7: "), 2);
}

TEST_F(AutoMeshTest, ARefusedLevelStopsTheRefinementWithTheDriversReason) {
    refuseAt = 2;
    EXPECT_FALSE(a.AnalyzeBtnClick());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Count(a.lines, "Error in input data"), 1);
    EXPECT_FALSE(a.CENActive);
    EXPECT_TRUE(a.CENSkipUpdate);
}

TEST_F(AutoMeshTest, RefusalsOfStartCalc) {
    // An empty drawing.
    a.hooks.drawingEmpty = [] { return true; };
    EXPECT_FALSE(a.AnalyzeBtnClick());
    EXPECT_EQ(a.lines.back(), LangMenuText(262));
    a.hooks.drawingEmpty = [] { return false; };
    // L2D with a temperature as type 1.
    a.CalculateL2D = true;
    P.BCTypes[1].isflux = 0;
    EXPECT_FALSE(a.AnalyzeBtnClick());
    ASSERT_FALSE(host.infos.empty());
    EXPECT_EQ(host.infos.back(), LangMenuText(273));
    P.BCTypes[1].isflux = 1;
    // More temperature types in use than the matrix takes.
    a.MaxL2DTypes = 1;
    EXPECT_FALSE(a.AnalyzeBtnClick());
    EXPECT_EQ(host.infos.back(), LangMenuText(275) + " 1");
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(a.CENActive);
    EXPECT_FALSE(settings.CENActive);
    EXPECT_EQ(P.BCTypes[2].value, 20);
}

TEST_F(AutoMeshTest, L2DOfTwoTemperaturesIsSymmetricAndGivesTheExampleFlows) {
    a.CalculateL2D = true;
    A = 0;  // settles at once
    ASSERT_TRUE(a.AnalyzeBtnClick());
    ASSERT_EQ(a.L2DCount, 2);
    EXPECT_EQ(a.L2DTypes[1], 2);
    EXPECT_EQ(a.L2DTypes[2], 3);
    // Row 1: type 2 at 1 °C, type 3 at 0 °C; row 2 is row 1 negated, not solved.
    EXPECT_NEAR(a.L2DMatrix[1][1], Linf, 1e-6);
    EXPECT_NEAR(a.L2DMatrix[1][2], -Linf, 1e-6);
    EXPECT_NEAR(a.L2DMatrix[2][1], -Linf, 1e-6);
    EXPECT_NEAR(a.L2DMatrix[2][2], Linf, 1e-6);
    // Three levels for row 1, then the finest mesh once more at the user's temperatures.
    EXPECT_EQ(runs, 4);
    EXPECT_TRUE(P.L2DActive);
    EXPECT_EQ(P.BCTypes[2].value, 20);
    EXPECT_EQ(P.BCTypes[3].value, 0);
    // At 20 °C and 0 °C: q[2] = 20·L, q[3] = −20·L.
    EXPECT_EQ(Count(a.lines, "q[2]=20*0.5+0*-0.5=10 W/m"), 1);
    EXPECT_EQ(Count(a.lines, "q[3]=20*-0.5+0*0.5=-10 W/m"), 1);
    EXPECT_FALSE(a.CENActive);
}

// Two temperature types: row 2 (type 3 at 1 °C, type 2 at 0 °C) is not solved but follows
// from row 1 by conservation: the heat that enters through type 3 leaves through type 2, so
// L2D[3,3] = +L and L2D[3,2] = −L with L the flow of row 1. The lines written for row 2 and
// the matrix below them give those same figures, the extrapolated ones as well.
TEST_F(AutoMeshTest, LinesOfTheSymmetricRowAgreeWithItsMatrix) {
    a.CalculateL2D = true;
    A = 0;  // settles at once: q* = q
    Linf = 0.7897;
    ASSERT_TRUE(a.AnalyzeBtnClick());
    // The two figures of a line "   t:u q  q*(*)".
    const auto figures = [&](const std::string& prefix) -> std::pair<double, double> {
        for (const std::string& l : a.lines)
            if (l.rfind(prefix, 0) == 0) {
                std::istringstream in(l.substr(prefix.size()));
                std::string q, star;
                in >> q >> star;
                return {std::stod(q), std::stod(star)};
            }
        ADD_FAILURE() << "no line " << prefix;
        return {NAN, NAN};
    };
    const struct {
        const char* line;
        int row, column;
        double hand;
    } cases[] = {
        {"   2:2 ", 1, 1, 0.7897},
        {"   2:3 ", 1, 2, -0.7897},
        {"   3:2 ", 2, 1, -0.7897},
        {"   3:3 ", 2, 2, 0.7897},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto [q, star] = figures(c.line);
        EXPECT_NEAR(q, c.hand, 1e-6);
        EXPECT_NEAR(star, c.hand, 1e-6);
        EXPECT_NEAR(a.L2DMatrix[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.column)], c.hand, 1e-6);
        EXPECT_NEAR(a.L2DStarMatrix[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.column)], c.hand,
                    1e-6);
    }
}

TEST_F(AutoMeshTest, AStoppedL2DRunGivesBackTheUsersTemperatures) {
    a.CalculateL2D = true;
    P.BCTypes[2].value = 21.5;
    P.BCTypes[3].value = -3;
    stopAt = 2;
    EXPECT_FALSE(a.AnalyzeBtnClick());
    EXPECT_EQ(P.BCTypes[2].value, 21.5);
    EXPECT_EQ(P.BCTypes[3].value, -3);
    EXPECT_FALSE(P.L2DActive);
    EXPECT_FALSE(a.CENActive);
    EXPECT_FALSE(settings.CENActive);
}

}  // namespace
}  // namespace nodra

namespace nodra {
namespace {

TEST_F(AutoMeshTest, AStartAt1000CellsSolvesOneLastLevelAndKeepsItsNumber) {
    A = 0;
    ASSERT_TRUE(a.AnalyzeBtnClick());
    ASSERT_EQ(a.CENLevel, 3);
    // A new start continues from the current mesh and level; at 1000 cells that is the last.
    P.MeshCellsMax = 1000;
    cells.clear();
    a.clearLines();
    ASSERT_TRUE(a.AnalyzeBtnClick());
    EXPECT_EQ(cells, (std::vector<int>{1000}));
    EXPECT_EQ(a.CENLevel, 3);
    EXPECT_EQ(Count(a.lines, LangMenuText(252) + " 3: "), 1);
    EXPECT_EQ(Count(a.lines, LangMenuText(259)), 1);
    EXPECT_EQ(Count(a.lines, LangMenuText(260) + " d="), 1);
}

TEST_F(AutoMeshTest, SeparateCellCountsAreOfferedTheMaximumCountChoice) {
    struct Case {
        Answer answer;
        int runs, useMesh;
    };
    for (const Case c : {Case{Answer::Cancel, 0, 1}, Case{Answer::Yes, 3, 0}}) {
        A = 0;
        runs = 0;
        P.Opt.UseMesh = 1;
        a.CENStartCells = 0;
        host.answers = {c.answer};
        const std::size_t asked = host.questions.size();
        EXPECT_EQ(a.AnalyzeBtnClick(), c.answer == Answer::Yes);
        ASSERT_EQ(host.questions.size(), asked + 1);
        EXPECT_NE(host.questions.back().find("Use (max N) cells for max (Lx, Ly, Lz)"), std::string::npos);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(P.Opt.UseMesh, c.useMesh);
        EXPECT_FALSE(a.CENActive);
        EXPECT_FALSE(a.CENRefining);
    }
}

TEST_F(AutoMeshTest, ResetGoesBackToTheStartMesh) {
    A = 0;
    ASSERT_TRUE(a.AnalyzeBtnClick());
    // While a calculation runs nothing is reset.
    P.Solving = true;
    a.ResetBtnClick();
    EXPECT_EQ(a.lines.back(), LangMenuText(261));
    P.Solving = false;
    // A drawing that does not validate.
    a.hooks.validate = [] { return false; };
    a.ResetBtnClick();
    EXPECT_EQ(a.lines.back(), LangMenuText(262));
    a.hooks.validate = [] { return true; };
    // Cancel keeps everything; Yes also clears the text; the mesh starts again.
    host.answers = {Answer::Cancel};
    a.ResetBtnClick();
    EXPECT_EQ(host.questions.back(), LangMenuText(274));
    EXPECT_EQ(a.CENLevel, 3);
    host.answers = {Answer::Yes};
    P.MeshCellsMax = 640;
    a.ResetBtnClick();
    EXPECT_EQ(a.CENLevel, 0);
    EXPECT_EQ(P.MeshCellsMax, 10);
    ASSERT_EQ(a.lines.size(), 1u);
    EXPECT_EQ(a.lines[0], LangMenuText(251) + ": [10]");
    EXPECT_FALSE(a.CENActive);
}

// After the matrix, the field shown is that of the user's temperatures: the last run solves
// the finest mesh of the rows with them, and its flows are the matrix's flows for those
// temperatures (superposition). A last run that fails is said and the procedure reports it;
// the matrix stays.
TEST_F(AutoMeshTest, AfterL2DTheFinestMeshIsSolvedWithTheUsersTemperatures) {
    a.CalculateL2D = true;
    a.ComboBox1Change(2);
    a.ComboBox2Change(1);
    P.BCTypes[2].value = 21.5;
    P.BCTypes[3].value = -3;
    const int32_t start = P.MeshCellsMax;
    ASSERT_TRUE(a.AnalyzeBtnClick());
    ASSERT_GE(cells.size(), 4u);
    // Row 1 refines to 320 cells at 1 °C and 0 °C (see the refinement's cases above).
    EXPECT_EQ(std::vector<int>(cells.begin(), cells.end() - 1), (std::vector<int>{10, 20, 40, 80, 160, 320}));
    for (std::size_t k = 0; k + 1 < temps.size(); ++k) EXPECT_EQ(temps[k], std::make_pair(1.0, 0.0)) << k;
    EXPECT_EQ(temps.back(), std::make_pair(21.5, -3.0));
    EXPECT_EQ(cells.back(), 320);
    const double q2 = a.L2DMatrix[1][1] * 21.5 + a.L2DMatrix[1][2] * -3.0;
    EXPECT_NEAR(q2, L(320) * 24.5, 1e-5 * q2);
    EXPECT_NEAR(P.BCTypes[2].sumq, q2, 1e-5 * q2);
    EXPECT_NEAR(P.BCTypes[3].sumq, -q2, 1e-5 * q2);
    EXPECT_EQ(P.MeshCellsMax, start);
    EXPECT_TRUE(P.L2DActive);
    EXPECT_FALSE(a.CENActive);

    // The same procedure with its last run refused.
    const int all = runs;
    runs = 0;
    cells.clear();
    temps.clear();
    a.clearLines();
    a.CENStartCells = 0;
    P.L2DActive = false;
    refuseAt = all;
    EXPECT_FALSE(a.AnalyzeBtnClick());
    EXPECT_EQ(runs, all);
    EXPECT_EQ(Count(a.lines, "Error in input data"), 1);
    EXPECT_TRUE(P.L2DActive);
    EXPECT_EQ(P.BCTypes[2].value, 21.5);
    EXPECT_EQ(P.BCTypes[3].value, -3);
    EXPECT_EQ(P.MeshCellsMax, start);
    EXPECT_FALSE(a.CENActive);
    EXPECT_FALSE(settings.CENActive);
}

}  // namespace
}  // namespace nodra
