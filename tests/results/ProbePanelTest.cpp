#include <gtest/gtest.h>

#include "core/Problem.h"
#include "fixtures/SolverFixtures.h"
#include "results/ProbePanel.h"

using namespace nodra;

TEST(ProbePanel, LocalUValueOfARowOfThreeCells) {
    // Five cells in a row; the first and last outside: three inside cells between two outside
    // ones, face conductances K1 (west boundary) .. K4 (east boundary).
    auto P = nodra::testing::MakeSquare(5);
    for (int j = 1; j <= 5; ++j) {
        P->CellCode(1, j) = 0;
        P->CellCode(5, j) = 0;
    }
    const int j = 3;
    const float K[4] = {2.0f, 0.5f, 4.0f, 1.25f};
    for (int f = 1; f <= 4; ++f) P->CondX(f, j) = K[f - 1];
    P->CondX(0, j) = 99;  // beyond the outside cell: not part of the run
    P->CondX(5, j) = 99;
    const double dy = P->CellDY[j];
    const double expected = 1 / (dy / 2.0 + dy / 0.5 + dy / 4.0 + dy / 1.25);
    for (int i = 2; i <= 4; ++i) EXPECT_NEAR(LocalUx(*P, i, j), expected, 1e-6 * expected) << i;
    EXPECT_EQ(LocalUx(*P, 1, j), 0);  // an outside cell has none
    // A face without conductance is left out of the sum.
    P->CondX(2, j) = 0;
    EXPECT_NEAR(LocalUx(*P, 3, j), 1 / (dy / 2.0 + dy / 4.0 + dy / 1.25), 1e-6);
    // The column: every cell inside, the faces of the grid's edges included.
    for (int f = 0; f <= 5; ++f) P->CondY(3, f) = 2;
    EXPECT_NEAR(LocalUy(*P, 3, 2), 1 / (6 * P->CellDX[3] / 2), 1e-6);

    const ProbeTexts t = ProbeAt(*P, static_cast<float>(P->CellXc[3]), static_cast<float>(P->CellYc[j]));
    EXPECT_TRUE(t.inside);
    EXPECT_EQ(t.cell, "i=3 j=3");
    EXPECT_EQ(t.Ux.rfind("Ux=", 0), 0u);
}

TEST(ProbePanel, OutsideShowsBareCaptions) {
    auto P = nodra::testing::MakeSquare(4);
    const ProbeTexts t = ProbeAt(*P, 5.0f, 5.0f);
    EXPECT_FALSE(t.inside);
    EXPECT_EQ(t.T, "T=");
    EXPECT_EQ(t.absQ, "Abs q=");
    EXPECT_EQ(t.qx, "qx=");
    EXPECT_EQ(t.qy, "qy=");
    EXPECT_EQ(t.lambdaX, "Lambda(x)");
    EXPECT_EQ(t.lambdaY, "Lambda(y)");
    EXPECT_TRUE(t.cell.empty());
    EXPECT_TRUE(t.node.empty());
    EXPECT_TRUE(t.Ux.empty());
    EXPECT_EQ(t.x, " x=5 m");
}

TEST(ProbePanel, CapacityOnlyInTransientResultsAndOnlyWhenThereIsOne) {
    auto P = nodra::testing::MakeSquare(4);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) P->CellTemp(i, j) = 12.5;
    P->FlowX.fill(0);
    P->FlowY.fill(0);
    P->TransientRun = false;
    ProbeTexts t = ProbeAt(*P, 0.4f, 0.4f);
    ASSERT_TRUE(t.inside);
    EXPECT_TRUE(t.capacity.empty());
    EXPECT_TRUE(t.enthalpy.empty());
    EXPECT_EQ(t.T, "T=12.5");
    EXPECT_EQ(t.node, "T[i,j]=12.5 \xC2\xB0" "C");
    // Transient: 1/(dx·1e6·dy·invcap) MJ/(m³·K); a cell of 0.25 m × 0.25 m holding 2 MJ/(m³·K)
    // has invcap = 1/(2e6·0.0625).
    P->TransientRun = true;
    P->CellInvCap(2, 2) = static_cast<float>(1 / (2e6 * 0.0625));
    t = ProbeAt(*P, 0.4f, 0.4f);
    EXPECT_EQ(t.capacity, "VHC= 2 MJ/(m\xC2\xB3\xC2\xB7K)");
    // No capacity at all: no value rather than infinity.
    P->CellInvCap(2, 2) = 0;
    EXPECT_TRUE(ProbeAt(*P, 0.4f, 0.4f).capacity.empty());
}
