#include <gtest/gtest.h>

#include <memory>

#include "CellModelFixtures.h"
#include "core/CellModel.h"
#include "core/Host.h"
#include "core/PointQuery.h"
#include "core/Problem.h"

using namespace nodra;
using namespace nodra::test;

namespace {

// 5 × 5 cells of 0.1 m: column i spans 0.1·(i − 1) .. 0.1·i, its centre at 0.1·i − 0.05.
std::unique_ptr<Problem> FiveByFive() {
    auto P = std::make_unique<Problem>();
    SetMesh(*P, {{0.5, 5}}, {{0.5, 5}});
    SetOuterWalk(*P);
    RebuildModel(*P);
    P->FlowX.fill(0);
    P->FlowY.fill(0);
    return P;
}

}  // namespace

TEST(PointQuery, FindCellFromAnyGuess) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = FiveByFive();
    struct Case {
        float x, y;
        int gi, gj;  // guess
        int i, j;
    };
    const Case cases[] = {
        {0.25f, 0.15f, 3, 2, 3, 2},    // the guess holds it
        {0.25f, 0.15f, 0, 0, 3, 2},    // guesses limited to the grid first
        {0.25f, 0.15f, -4, 99, 3, 2},
        {0.45f, 0.05f, 1, 5, 5, 1},
        {-0.3f, 0.25f, 3, 3, 1, 3},    // left of the grid
        {0.7f, 0.25f, 3, 3, 5, 3},     // right of it
        {0.25f, -1.0f, 3, 3, 3, 1},    // below
        {0.25f, 2.0f, 3, 3, 3, 5},     // above
    };
    for (const auto& c : cases) {
        int i = c.gi, j = c.gj;
        FindCell(*P, i, j, c.x, c.y);
        EXPECT_EQ(i, c.i) << c.x << "," << c.y << " from " << c.gi << "," << c.gj;
        EXPECT_EQ(j, c.j) << c.x << "," << c.y << " from " << c.gi << "," << c.gj;
    }
    // On the border between columns 2 and 3 either cell is right.
    for (int guess : {1, 2, 3, 5}) {
        int i = guess, j = 1;
        FindCell(*P, i, j, 0.2f, 0.05f);
        EXPECT_TRUE(i == 2 || i == 3) << guess;
    }
}

TEST(PointQuery, FindCellBisectionOnExpandingMesh) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetMesh(*P, {{2.0, 37, 1.08}}, {{1.0, 1}});
    SetOuterWalk(*P);
    RebuildModel(*P);
    ASSERT_EQ(P->NumCellsX, 37);
    // Every point lies within the cell found, whatever the guess.
    for (int n = 0; n <= 400; ++n) {
        const float x = 2.0f * static_cast<float>(n) / 400.0f;
        for (int guess : {1, 19, 37}) {
            int i = guess, j = 1;
            FindCell(*P, i, j, x, 0.5f);
            ASSERT_GE(i, 1);
            ASSERT_LE(i, 37);
            EXPECT_LE(P->CellXc[i] - P->CellDX[i] / 2, x + 1e-6) << x << " guess " << guess;
            EXPECT_GE(P->CellXc[i] + P->CellDX[i] / 2, x - 1e-6) << x << " guess " << guess;
            // A one-cell direction always gives 1.
            EXPECT_EQ(j, 1);
        }
    }
    for (float y : {-1.0f, 0.3f, 7.0f}) {
        int i = 5, j = 1;
        FindCell(*P, i, j, 0.1f, y);
        EXPECT_EQ(j, 1) << y;
    }
}

TEST(PointQuery, TemperatureAndFluxInsideACell) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = FiveByFive();
    // Cell (3,3): centre (0.25, 0.25).
    P->CellTemp(3, 3) = 20;
    P->CellLambdaX(3, 3) = 2;
    P->CellLambdaY(3, 3) = 0.5f;
    P->FlowX(2, 3) = 4;  // left face, W/m
    P->FlowX(3, 3) = 6;  // right face
    P->FlowY(3, 2) = 1;  // lower face
    P->FlowY(3, 3) = 3;  // upper face

    struct Case {
        const char* name;
        float x, y;
        double T, qx, qy;
    };
    const Case cases[] = {
        // At the centre: the cell temperature and the mean face flows over 0.1 m.
        {"centre", 0.25f, 0.25f, 20, 50, 20},
        // 0.07 of the width from the left face: qx = (4 + 2·0.7)/0.1 = 54; 0.02 up from the
        // lower face: qy = (1 + 2·0.2)/0.1 = 14; T = 20 − 0.02·54/2 + 0.03·14/0.5.
        {"off centre", 0.27f, 0.22f, 20 - 0.54 + 0.84, 54, 14},
        // On the right face: its own flow; T = 20 − 0.05·60/2.
        {"right face", 0.3f, 0.25f, 18.5, 60, 20},
        // On the lower face: qy = 1/0.1; T = 20 + 0.05·10/0.5.
        {"lower face", 0.25f, 0.2f, 21, 50, 10},
    };
    for (const auto& c : cases) {
        const PointValue v = TempAtPoint(*P, 3, 3, c.x, c.y);
        EXPECT_EQ(v.status, 1) << c.name;
        EXPECT_NEAR(v.T, c.T, 2e-5) << c.name;
        EXPECT_NEAR(v.qx, c.qx, 2e-4) << c.name;
        EXPECT_NEAR(v.qy, c.qy, 2e-4) << c.name;
    }
    // Away from borders the smoothed query is the plain one.
    int i = 1, j = 1;
    const PointValue a = TempAtPointAvg(*P, 0.27f, 0.22f, i, j);
    const PointValue b = TempAtPoint(*P, 3, 3, 0.27f, 0.22f);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(j, 3);
    EXPECT_EQ(a.status, b.status);
    EXPECT_FLOAT_EQ(a.T, b.T);
    EXPECT_FLOAT_EQ(a.qx, b.qx);
    EXPECT_FLOAT_EQ(a.qy, b.qy);
}

TEST(PointQuery, TemperatureFollowsTheReportedFlux) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = FiveByFive();
    P->CellTemp(3, 3) = 20;
    P->CellLambdaX(3, 3) = 2;
    P->CellLambdaY(3, 3) = 0.5f;
    P->FlowX(2, 3) = 4;
    P->FlowX(3, 3) = 6;
    P->FlowY(3, 2) = 1;
    P->FlowY(3, 3) = 3;
    struct Case {
        float x, y;
        double T, qx, qy;
    };
    // qx = (4 + 2·(x − 0.2)/0.1)/0.1, qy = (1 + 2·(y − 0.2)/0.1)/0.1,
    // T = 20 + (0.25 − x)·qx/2 + (0.25 − y)·qy/0.5.
    const Case cases[] = {
        {0.201f, 0.291f, 20 + 0.049 * 40.2 / 2 - 0.041 * 28.2 / 0.5, 40.2, 28.2},
        {0.202f, 0.241f, 20 + 0.048 * 40.4 / 2 + 0.009 * 18.2 / 0.5, 40.4, 18.2},
        {0.204f, 0.203f, 20 + 0.046 * 40.8 / 2 + 0.047 * 10.6 / 0.5, 40.8, 10.6},
    };
    for (const auto& c : cases) {
        const PointValue v = TempAtPoint(*P, 3, 3, c.x, c.y);
        EXPECT_NEAR(v.qx, c.qx, 1e-4) << c.x << "," << c.y;
        EXPECT_NEAR(v.qy, c.qy, 1e-4) << c.x << "," << c.y;
        EXPECT_NEAR(v.T, c.T, 2e-5) << c.x << "," << c.y;
        // The temperature is extrapolated along the flux as reported, to the last bit.
        const double extrapolated = P->CellTemp(3, 3) + (P->CellXc[3] - c.x) * v.qx / 2.0 +
                                    (P->CellYc[3] - c.y) * v.qy / 0.5;
        EXPECT_EQ(v.T, static_cast<float>(extrapolated)) << c.x << "," << c.y;
    }
}

TEST(PointQuery, BorderBetweenMaterialsIsAveraged) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = FiveByFive();
    P->CellTemp(3, 3) = 20;
    P->CellLambdaX(3, 3) = P->CellLambdaY(3, 3) = 1;
    P->CellTemp(4, 3) = 30;
    P->CellLambdaX(4, 3) = P->CellLambdaY(4, 3) = 3;
    P->FlowX(3, 3) = 0.5f;
    P->FlowX(4, 3) = 0.5f;

    // f = 5 % of 0.1 m: samples at x = 0.295 (cell 3) and 0.305 (cell 4), y = 0.25 ± 0.005.
    // Cell 3: qx = 0.5·0.95/0.1 = 4.75, T = 20 − 0.045·4.75/1; cell 4: qx = 5,
    // T = 30 + 0.045·5/3. Temperatures weighted by λx + λy (2 and 6), fluxes plain means.
    const double t3 = 20 - 0.045 * 4.75, t4 = 30 + 0.045 * 5 / 3;
    int i = 3, j = 3;
    const PointValue v = TempAtPointAvg(*P, 0.3f, 0.25f, i, j);
    EXPECT_EQ(v.status, 1);
    EXPECT_NEAR(v.T, (2 * 2 * t3 + 2 * 6 * t4) / 16, 1e-4);
    EXPECT_NEAR(v.qx, (4.75 + 5) / 2, 1e-4);
    EXPECT_NEAR(v.qy, 0, 1e-6);
    // The last sample, (0.295, 0.255), lies in cell 3.
    EXPECT_EQ(i, 3);
    EXPECT_EQ(j, 3);
}

TEST(PointQuery, PointsWithoutValue) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetLShape(*P);
    RebuildModel(*P);
    P->CellTemp.fill(5);
    P->FlowX.fill(1);
    P->FlowY.fill(1);

    struct Case {
        const char* name;
        float x, y;
    };
    const Case cases[] = {
        {"left", -0.01f, 0.3f},      {"right", 1.01f, 0.3f},  {"below", 0.3f, -0.01f},
        {"above", 0.3f, 1.5f},       {"outside cell", 0.8f, 0.8f},
    };
    for (const auto& c : cases) {
        int i = 1, j = 1;
        FindCell(*P, i, j, c.x, c.y);
        const PointValue v = TempAtPoint(*P, i, j, c.x, c.y);
        EXPECT_EQ(v.status, 0) << c.name;
        EXPECT_EQ(v.T, 0) << c.name;
        EXPECT_EQ(v.qx, 0) << c.name;
        EXPECT_EQ(v.qy, 0) << c.name;
        const PointValue a = TempAtPointAvg(*P, c.x, c.y, i, j);
        EXPECT_EQ(a.status, 0) << c.name;
        EXPECT_EQ(a.T, 0) << c.name;
        EXPECT_EQ(a.qx, 0) << c.name;
    }
}

TEST(PointQuery, EdgeStatus) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetLShape(*P);
    RebuildModel(*P);
    P->CellTemp.fill(5);
    P->FlowX.fill(0);
    P->FlowY.fill(0);

    struct Case {
        const char* name;
        float x, y;
        uint8_t status, avgStatus;
    };
    const Case cases[] = {
        {"inner", 0.225f, 0.225f, 1, 1},
        {"first column", 0.02f, 0.225f, 2, 1},
        {"last row", 0.225f, 0.98f, 2, 1},
        {"last column", 0.98f, 0.225f, 2, 1},
        // Inside the grid the smoothed query is the plain one, its status included.
        {"next to the missing quarter", 0.475f, 0.475f, 2, 2},  // cell (10,10), diagonal (11,11) outside
        {"beside the missing quarter", 0.475f, 0.625f, 2, 2},   // cell (10,13)
    };
    for (const auto& c : cases) {
        int i = 1, j = 1;
        FindCell(*P, i, j, c.x, c.y);
        EXPECT_EQ(TempAtPoint(*P, i, j, c.x, c.y).status, c.status) << c.name;
        const PointValue a = TempAtPointAvg(*P, c.x, c.y, i, j);
        EXPECT_EQ(a.status, c.avgStatus) << c.name;
        EXPECT_NEAR(a.T, 5, 1e-6) << c.name;
    }
}

TEST(PointQuery, OneCellGrid) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SetMesh(*P, {{0.3, 1}}, {{0.2, 1}});
    SetOuterWalk(*P);
    RebuildModel(*P);
    P->CellTemp(1, 1) = 8;
    P->FlowX.fill(0);
    P->FlowY.fill(0);
    for (float x : {-1.0f, 0.0f, 0.15f, 0.3f, 4.0f}) {
        int i = 1, j = 1;
        FindCell(*P, i, j, x, 0.1f);
        EXPECT_EQ(i, 1) << x;
        EXPECT_EQ(j, 1) << x;
    }
    const PointValue v = TempAtPoint(*P, 1, 1, 0.15f, 0.1f);
    EXPECT_EQ(v.status, 2);
    EXPECT_FLOAT_EQ(v.T, 8);
    int i = 1, j = 1;
    const PointValue a = TempAtPointAvg(*P, 0.15f, 0.1f, i, j);
    EXPECT_EQ(a.status, 1);
    EXPECT_FLOAT_EQ(a.T, 8);
}

TEST(PointQuery, AdvanceCellMovesForwardOnly) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = FiveByFive();
    struct Case {
        const char* name;
        int i0, j0;
        float x, y;
        int i, j;
    };
    const Case cases[] = {
        {"same cell", 2, 2, 0.15f, 0.15f, 2, 2},
        {"up the column", 2, 2, 0.15f, 0.45f, 2, 5},
        {"next column restarts the row", 2, 4, 0.35f, 0.05f, 4, 1},
        {"never back", 4, 4, 0.05f, 0.05f, 4, 4},
        {"border goes to the next cell", 2, 1, 0.2f, 0.05f, 3, 1},
        {"beyond the grid", 1, 1, 9.0f, 9.0f, 5, 5},
    };
    for (const auto& c : cases) {
        int i = c.i0, j = c.j0;
        AdvanceCell(*P, i, j, c.x, c.y);
        EXPECT_EQ(i, c.i) << c.name;
        EXPECT_EQ(j, c.j) << c.name;
    }
}
