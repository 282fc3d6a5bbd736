/*
 * Tests the mesh editing functions on a Problem: inserting a mesh point in x or y, making the mesh
 * finer or coarser, spreading cells by length, and the segment and count checks. Each test builds
 * a Problem with MeshOf, calls one function and checks the cell lists, the shifted point indices
 * of the areas and of the boundary walk, and the messages caught by the ScriptedHost. The fixture
 * installs that host through ScopedHost for the whole test. A refused operation must leave the
 * cells as they were and post exactly one info message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "input/InputMesh.h"

using namespace nodra;

namespace {

// One segment of a mesh direction: its length, its number of cells and its expansion factor, which
// defaults to 1.
struct Seg {
    double len;
    int cells;
    double exp = 1.0;
};

// Segments are stored from index 1, so element k of the vector goes to index k+1, and the mesh
// point count equals the segment count. The default y direction is one segment of length 1 with 4
// cells.
std::unique_ptr<Problem> MeshOf(const std::vector<Seg>& xs, const std::vector<Seg>& ys = {{1.0, 4}}) {
    auto P = std::make_unique<Problem>();
    P->NumMeshPointsX = static_cast<int>(xs.size());
    P->NumMeshPointsY = static_cast<int>(ys.size());
    for (std::size_t k = 0; k < xs.size(); ++k) {
        P->SegLenX[k + 1] = xs[k].len;
        P->SegCellsX[k + 1] = xs[k].cells;
        P->SegExpX[k + 1] = xs[k].exp;
    }
    for (std::size_t k = 0; k < ys.size(); ++k) {
        P->SegLenY[k + 1] = ys[k].len;
        P->SegCellsY[k + 1] = ys[k].cells;
        P->SegExpY[k + 1] = ys[k].exp;
    }
    // The rectangle walk around the whole mesh.
    const int nx = P->NumMeshPointsX, ny = P->NumMeshPointsY;
    P->NumBounds = 4;
    // Corners of the boundary walk in mesh-point indices, counterclockwise from the origin; two x
    // segments and one y segment give (0,0), (2,0), (2,1), (0,1).
    const int corners[4][2] = {{0, 0}, {nx, 0}, {nx, ny}, {0, ny}};
    for (int c = 0; c < 4; ++c) {
        P->BoundPtI[c] = corners[c][0];
        P->BoundPtJ[c] = corners[c][1];
    }
    return P;
}

// Lists SegCellsX[1..NumMeshPointsX] so that a whole x mesh can be compared in one expectation.
std::vector<int> CellsX(const Problem& P) {
    std::vector<int> v;
    for (int k = 1; k <= P.NumMeshPointsX; ++k) v.push_back(P.SegCellsX[k]);
    return v;
}

class InputMeshTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so h exists before scope takes it; while the fixture
    // lives, messages go to h and the tests read them from h.infos.
    InputMeshTest() : scope(h) {}
    ScriptedHost h;
    ScopedHost scope;
};

TEST_F(InputMeshTest, InsertionSplitsTheSegmentAndMovesEverythingFromThePointOn) {
    auto P = MeshOf({{1.0, 20}});
    P->ThermRects[1] = MeshRect{0, 0, 1, 1, 2};
    P->NumThermRects = 1;
    P->InitAreas[1] = MeshRect{1, 0, 1, 1};
    P->NumInitAreas = 1;
    // The comma operator sets i1 = 0, i2 = 1, j2 = 1 and modtype = 1 one field after another.
    P->ModAreas[1].i1 = 0, P->ModAreas[1].i2 = 1, P->ModAreas[1].j2 = 1, P->ModAreas[1].modtype = 1;
    P->NumModAreas = 1;
    P->ResLines[1] = MeshRect{1, 0, 1, 1};
    P->NumResLines = 1;
    // A factor other than 1 on the split segment shows that the new segment copies it.
    P->SegExpX[1] = 1.2;

    // Inserting at point 1 splits segment 1: its 20 cells become 10 and 10, and its length of 1
    // becomes 0.5 and 0.5.
    ASSERT_EQ(InsertMeshPoint(*P, 1, MeshDir::X), InsertResult::Inserted);
    EXPECT_EQ(P->NumMeshPointsX, 2);
    EXPECT_EQ(CellsX(*P), (std::vector<int>{10, 10}));
    EXPECT_EQ(P->SegLenX[1], 0.5);
    EXPECT_EQ(P->SegLenX[2], 0.5);
    EXPECT_EQ(P->SegExpX[2], 1.2);
    // Indices of 1 or more move up by one, 0 stays.
    EXPECT_EQ(P->ThermRects[1].i1, 0);
    EXPECT_EQ(P->ThermRects[1].i2, 2);
    EXPECT_EQ(P->InitAreas[1].i1, 2);
    EXPECT_EQ(P->ModAreas[1].i2, 2);
    EXPECT_EQ(P->ResLines[1].i1, 2);
    EXPECT_EQ(P->ResLines[1].i2, 2);
    // y indices are untouched by an insertion in x.
    EXPECT_EQ(P->ThermRects[1].j2, 1);
    // Only the corners at i = nx move, from 1 to 2; the walk's y indices stay as they were.
    const int walk[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(P->BoundPtI[c], walk[c][0]) << c;
        EXPECT_EQ(P->BoundPtJ[c], walk[c][1]) << c;
    }
    // The model follows: still 20 cells in x, two segments of ten.
    EXPECT_EQ(P->NumCellsX, 20);
    EXPECT_EQ(P->MeshCellIndexX[1], 10);
}

TEST_F(InputMeshTest, InsertionSplitsTheCellsRoundingHalfToEven) {
    struct Case {
        std::vector<Seg> xs;
        int k;
        std::vector<int> cells;
    };
    // The new second segment gets n/2 rounded half to even, and the first keeps the rest; a
    // one-cell segment still gives one cell to each. In the last case the middle segment of 6
    // splits into 3 and 3, which gives {2, 3, 3, 4}.
    const Case cases[] = {
        {{{1, 3}}, 1, {1, 2}},               // 3/2 → 2 to the new segment
        {{{1, 1}}, 1, {1, 1}},               // one cell becomes two
        {{{1, 5}}, 1, {3, 2}},               // 5/2 = 2.5 → 2
        {{{1, 7}}, 1, {3, 4}},               // 3.5 → 4
        {{{1, 2}, {1, 6}, {1, 4}}, 2, {2, 3, 3, 4}},
    };
    for (const Case& c : cases) {
        auto P = MeshOf(c.xs);
        ASSERT_EQ(InsertMeshPoint(*P, c.k, MeshDir::X), InsertResult::Inserted);
        EXPECT_EQ(CellsX(*P), c.cells);
    }
}

TEST_F(InputMeshTest, InsertionRefusalsLeaveTheMeshAlone) {
    struct Case {
        std::vector<Seg> xs;
        int k;
        InsertResult result;
        std::string message;
    };
    // Refusals are told apart only by these exact info texts, which the loop compares word for
    // word.
    const std::string tooMany = "This operation cannot be done. Too many numerical cells (max=1000).";
    const std::string tooSmall = "This operation cannot be done. Segment will be too small.";
    // At 1000 cells the split is refused although halving 500 would add no cell; at 999 it is
    // allowed. Lengths of 4e-6 and below are too small to split, 5e-6 is not, and k must lie
    // between 1 and the segment count.
    const Case cases[] = {
        {{{1, 500}, {1, 500}}, 1, InsertResult::TooManyCells, tooMany},
        {{{1, 500}, {1, 499}}, 2, InsertResult::Inserted, ""},  // 999 cells: allowed, reaches 1000
        {{{4e-6, 1}, {1, 10}}, 1, InsertResult::TooSmall, tooSmall},  // the double nearest 4e-6
        {{{3.9e-6, 1}}, 1, InsertResult::TooSmall, tooSmall},
        {{{5e-6, 1}}, 1, InsertResult::Inserted, ""},
        {{{1, 10}}, 2, InsertResult::OutOfRange, "Value must be between 1 and 1 in x-dir"},
        {{{1, 10}}, 0, InsertResult::OutOfRange, "Value must be between 1 and 1 in x-dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The fixture's host lives through every case, so each case must clear the messages of the
        // one before.
        h.infos.clear();
        auto P = MeshOf(c.xs);
        // A refusal is checked against this copy of the cells taken before the call.
        const std::vector<int> before = CellsX(*P);
        EXPECT_EQ(InsertMeshPoint(*P, c.k, MeshDir::X), c.result);
        if (c.result == InsertResult::Inserted) {
            EXPECT_EQ(P->NumMeshPointsX, static_cast<int>(c.xs.size()) + 1);
            EXPECT_TRUE(h.infos.empty());
        } else {
            EXPECT_EQ(CellsX(*P), before);
            EXPECT_EQ(h.infos, std::vector<std::string>{c.message});
        }
    }
    // Splitting a one-cell segment at 999 cells makes 1000; the next insertion is refused.
    auto P = MeshOf({{1, 998}, {1, 1}});
    ASSERT_EQ(InsertMeshPoint(*P, 2, MeshDir::X), InsertResult::Inserted);
    EXPECT_EQ(CellTotal(*P, MeshDir::X), 1000);
    EXPECT_EQ(InsertMeshPoint(*P, 1, MeshDir::X), InsertResult::TooManyCells);
}

// Splitting the second y segment (0.6 long, 9 cells) gives 5 and 4 cells and two lengths of 0.3.
// j2 moves from 2 to 3 while j1 = 1 stays, the corner (nx, ny) moves to j = 3, and 6 + 5 + 4 = 15
// cells in y.
TEST_F(InputMeshTest, InsertionInYMovesTheJIndices) {
    auto P = MeshOf({{1, 4}}, {{0.3, 6}, {0.6, 9}});
    P->ThermRects[1] = MeshRect{0, 1, 1, 2, 2};
    P->NumThermRects = 1;
    ASSERT_EQ(InsertMeshPoint(*P, 2, MeshDir::Y), InsertResult::Inserted);
    EXPECT_EQ(P->NumMeshPointsY, 3);
    EXPECT_EQ(P->SegCellsY[2], 5);  // 9 → 5 + 4 (4.5 rounds to 4)
    EXPECT_EQ(P->SegCellsY[3], 4);
    EXPECT_DOUBLE_EQ(P->SegLenY[3], 0.3);
    EXPECT_EQ(P->ThermRects[1].j1, 1);
    EXPECT_EQ(P->ThermRects[1].j2, 3);
    EXPECT_EQ(P->BoundPtJ[2], 3);
    EXPECT_EQ(P->NumCellsY, 15);
}

// Each operation takes the Problem and a direction, so one table can cover them all. CoarserMesh
// halves each count, rounding half to even, but keeps at least one cell: 5 → 2, 3 → 2, 1 → 1, 7 →
// 4. In the tiny case the short segment is raised to one cell on top of the 10 the other gets, so
// there are 11 in all.
TEST_F(InputMeshTest, FinerCoarserAndSpread) {
    struct Case {
        const char* what;
        std::vector<Seg> xs;
        bool (*op)(Problem&, MeshDir);
        std::vector<int> cells;
    };
    const Case cases[] = {
        // Total 500: the factor is 2.
        {"+ 500", {{1, 200}, {1, 300}}, FinerMesh, {400, 600}},
        // Total 990: no factor down to 51/50 keeps it within 1000.
        {"+ 990", {{1, 490}, {1, 500}}, FinerMesh, {490, 500}},
        // Total 600: a = 2, factor 3/2; 3·1.5 = 4.5 rounds to 4.
        {"+ 600", {{1, 3}, {1, 597}}, FinerMesh, {4, 896}},
        {"-", {{1, 5}, {1, 3}, {1, 1}, {1, 7}}, CoarserMesh, {2, 2, 1, 4}},
        // Cells in proportion to the lengths, total kept.
        {"spread", {{0.1, 5}, {0.2, 1}, {0.7, 4}}, SpreadCells, {1, 2, 7}},
        // A tiny segment keeps one cell.
        {"spread tiny", {{1e-6, 4}, {1, 6}}, SpreadCells, {1, 10}},
    };
    // No messages are cleared here, so a message from any case would also fail every case after
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto P = MeshOf(c.xs);
        c.op(*P, MeshDir::X);
        EXPECT_EQ(CellsX(*P), c.cells);
        EXPECT_TRUE(h.infos.empty());
    }
}

// 750 × 4/3 = 1000 would fit, but each 5 becomes 6.67 and is rounded up to 7, giving 1050. The
// whole change is refused, and the total stays at 750.
TEST_F(InputMeshTest, FinerMeshPastTheLimitIsRefused) {
    // 150 segments of 5 cells (750): the factor 4/3 rounds every 6.67 up to 7, 1050 in all.
    std::vector<Seg> xs(150, Seg{0.01, 5});
    auto P = MeshOf(xs);
    EXPECT_FALSE(FinerMesh(*P, MeshDir::X));
    EXPECT_EQ(CellTotal(*P, MeshDir::X), 750);
    EXPECT_EQ(h.infos, std::vector<std::string>{"This operation cannot be done. Too many numerical cells (max=1000)."});
}

TEST_F(InputMeshTest, SegmentChecksAndTotals) {
    struct Case {
        std::vector<Seg> xs;
        MeshDir dir;
        std::string message;
    };
    const Case cases[] = {
        {{{1, 600}, {1, 500}}, MeshDir::X,
         "Max number of cells is 1000. There is now 1100. Please reduce the number of cells."},
        {{{1, 10}, {0, 10}}, MeshDir::X, "Lengths should be larger than zero!"},
        {{{1, 10}, {-1, 10}}, MeshDir::X, "Lengths should be larger than zero!"},
        // Any length above zero, as a drawing at its finest scale gives it and the data file keeps it.
        {{{1, 10}, {5e-7, 10}}, MeshDir::X, ""},
        {{{1, 10}, {1, 0}}, MeshDir::X,
         "The number of cells in each segment must be between 1 and 1000. Please reduce number in between  1 and  2 >."},
        {{{1, 10}, {1, 0}}, MeshDir::Y,
         "The number of cells in each segment must be between 1 and 1000. Please reduce number in between  1 and  2 >."},
        {{{1, 10}}, MeshDir::X, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        h.infos.clear();
        // For a y case the segments go to y, and x gets a single one-cell segment.
        auto P = c.dir == MeshDir::X ? MeshOf(c.xs) : MeshOf({{1, 1}}, c.xs);
        // ValidateSegments returns true exactly when it posts no message.
        EXPECT_EQ(ValidateSegments(*P, c.dir), c.message.empty());
        EXPECT_EQ(h.infos, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
    auto P = MeshOf({{0.25, 600}, {1.5, 500}});
    // The maximum is shown only when the total is over it; y here is MeshOf's default of 4 cells,
    // and 0.25 + 1.5 gives Lx=1.75.
    EXPECT_EQ(CellTotalText(*P, MeshDir::X), "Nx=1100 (Max=1000)");
    EXPECT_EQ(CellTotalText(*P, MeshDir::Y), "Ny=4");
    EXPECT_EQ(LengthTotalText(*P, MeshDir::X), "Lx=1.75");
}

// The counts are checked x first, then y, then boundaries. field receives the index of the failing
// count, 0, 1 or 2, or -1 when all pass; it starts at -2 so that a call which never writes it
// fails the test. With 7 and 2 mesh points, 18 boundaries fit and 19 do not.
TEST_F(InputMeshTest, InputMeshCountsAreCheckedInOrder) {
    struct Case {
        int x, y, b;
        int field;
        std::string message;
    };
    const Case cases[] = {
        {0, 2, 4, 0, "Number of X mesh points must be greater than zero"},
        {1001, 2, 4, 0, "Number of X mesh points must not be greater than 1000"},
        {2, -1, 4, 1, "Number of Y mesh points must be greater than zero"},
        {2, 1001, 4, 1, "Number of Y mesh points must not be greater than 1000"},
        {2, 2, 3, 2, "Number of boundaries must be at least 4"},
        {1000, 1000, 10001, 2, "Number of boundaries must not be greater than 10000"},
        {7, 2, 19, 2, "The number of boundaries does not fit."},
        {7, 2, 18, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        h.infos.clear();
        auto P = MeshOf({{1, 1}});
        int field = -2;
        // Earlier messages may stay in h.infos, so the check below reads only the last one.
        EXPECT_EQ(ValidateInputMeshCounts(*P, c.x, c.y, c.b, field), c.message.empty());
        EXPECT_EQ(field, c.field);
        if (!c.message.empty()) {
            ASSERT_FALSE(h.infos.empty());
            EXPECT_EQ(h.infos.back(), c.message);
        }
    }
}

// With the x count cut to 1, the walk built by MeshOf still reaches i = 2, beyond the mesh, so the
// walk is flagged through BoundaryError and the returned text rather than through a message box.
TEST_F(InputMeshTest, FewerSegmentsThanTheWalkNeedsFlagTheWalk) {
    auto P = MeshOf({{1, 4}, {1, 4}});
    EXPECT_EQ(ApplyInputMeshCounts(*P, 2, 1, 4), "Boundaries are OK");
    EXPECT_EQ(P->BoundaryError, 0);
    EXPECT_EQ(ApplyInputMeshCounts(*P, 1, 1, 4), "Error - boundaries no good");
    EXPECT_EQ(P->BoundaryError, 1);
    EXPECT_TRUE(h.infos.empty());  // checked without messages
}

}  // namespace
