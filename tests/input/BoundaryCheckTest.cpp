#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "input/BoundaryCheck.h"

using namespace nodra;

namespace {

const std::string kNotOk = "Description of boundaries is not OK. ";

struct WalkCase {
    const char* name;
    int nx, ny;
    std::vector<std::pair<int, int>> corners;
    int row;              // 0: valid
    std::string message;  // the reported text
};

void SetWalk(Problem& P, const WalkCase& c) {
    P.NumMeshPointsX = c.nx;
    P.NumMeshPointsY = c.ny;
    P.NumBounds = static_cast<int>(c.corners.size());
    for (std::size_t k = 0; k < c.corners.size(); ++k) {
        P.BoundPtI[k] = c.corners[k].first;
        P.BoundPtJ[k] = c.corners[k].second;
    }
}

}  // namespace

TEST(CheckBounds, MessagesAndRows) {
    const std::vector<WalkCase> cases = {
        {"default square", 1, 1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, ""},
        {"clockwise square", 1, 1, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2,
         kNotOk + "Error in bound 2. Walking up when i=0 is not allowed."},
        {"row 3 repeats row 2", 2, 2, {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}, 3,
         kNotOk + "Error in bound 3. Previos coordinates are identical."},
        {"diagonal step", 2, 2, {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, 4,
         kNotOk + "Error in bound 4. Use vertical or horizontal walk."},
        {"left along j=0", 2, 2, {{1, 0}, {0, 0}, {0, 2}, {2, 2}, {2, 0}}, 2,
         kNotOk + "Error in bound 2. Walking to the left when j=0 is not allowed."},
        // Left along j = 2, then straight back along the same line.
        {"back over itself", 3, 2, {{0, 0}, {3, 0}, {3, 2}, {1, 2}, {2, 2}, {0, 2}}, 5,
         kNotOk + "Error in bound 5. Walking on or crossing previous boundaries is not allowed."},
        // Down onto the first step.
        {"touching an earlier step", 3, 2, {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 0}, {0, 2}}, 7,
         kNotOk + "Error in bound 7. Walking on or crossing previous boundaries is not allowed."},
        {"last corner not in line with corner 0", 2, 2, {{0, 0}, {2, 0}, {2, 2}, {1, 2}}, 4,
         kNotOk + "Error in bound 4. Does not fit to bound 1."},
        // An earlier fault and a bad closing step: the closing message is the one reported,
        // the row stays the earlier one.
        {"earlier fault and bad closing", 2, 2, {{0, 0}, {2, 0}, {2, 0}, {1, 2}}, 3,
         kNotOk + "Error in bound 4. Does not fit to bound 1."},
        {"never reaches i=NX", 3, 1, {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 4,
         kNotOk + "The given area is not good. i=3 never used."},
        {"never reaches j=NY", 1, 4, {{0, 0}, {1, 0}, {1, 3}, {0, 3}}, 4,
         kNotOk + "The given area is not good. j=4 never used."},
        {"never reaches j=0", 1, 2, {{0, 1}, {1, 1}, {1, 2}, {0, 2}}, 4,
         kNotOk + "The given area is not good. j=0 never used."},
        {"never reaches i=0", 2, 1, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 4,
         kNotOk + "The given area is not good. i=0 never used."},
        // An L-shaped outer corner: six segments, every step valid.
        {"external corner", 3, 3, {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 3}, {0, 3}}, 0, ""},
        // The same walk after the mesh was made smaller in x, then in y: every side is still
        // reached, but corners lie beyond the mesh lines.
        {"corner beyond the mesh in x", 2, 3, {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 3}, {0, 3}}, 2,
         kNotOk + "Error in bound 2. The corner (i=3, j=0) lies outside the input mesh."},
        {"corner beyond the mesh in y", 3, 2, {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 3}, {0, 3}}, 5,
         kNotOk + "Error in bound 5. The corner (i=2, j=3) lies outside the input mesh."},
        {"negative corner", 3, 3, {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, -1}}, 5,
         kNotOk + "Error in bound 5. The corner (i=0, j=-1) lies outside the input mesh."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto P = std::make_unique<Problem>();
        ScriptedHost h;
        ScopedHost scope(h);
        std::vector<bool> states;
        SetWalkStateHandler([&](bool valid) { states.push_back(valid); });
        SetWalk(*P, c);
        int row = -1;
        const uint8_t result = CheckBounds(*P, row, true);
        SetWalkStateHandler(nullptr);

        EXPECT_EQ(result, c.row == 0 ? 0 : 1);
        EXPECT_EQ(P->BoundaryError, result);
        EXPECT_EQ(row, c.row);
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0], c.row == 0);
        EXPECT_EQ(LastBoundsMessage(), c.message);
        if (c.row == 0) {
            EXPECT_TRUE(h.infos.empty());
        } else {
            ASSERT_EQ(h.infos.size(), 1u);
            EXPECT_EQ(h.infos[0], c.message);
            ASSERT_FALSE(h.logs.empty());
            EXPECT_EQ(h.logs.back(), c.message);
        }
    }
}

TEST(CheckBounds, WithoutMessagesStillSetsTheMenuState) {
    auto P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope(h);
    std::vector<bool> states;
    SetWalkStateHandler([&](bool valid) { states.push_back(valid); });
    SetWalk(*P, {"clockwise", 1, 1, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2, ""});
    int row = 0;
    EXPECT_EQ(CheckBounds(*P, row, false), 1);
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(h.infos.empty());
    EXPECT_TRUE(h.logs.empty());

    SetWalk(*P, {"square", 1, 1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, ""});
    EXPECT_EQ(CheckBounds(*P, row, false), 0);
    EXPECT_EQ(row, 0);
    SetWalkStateHandler(nullptr);
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
}

TEST(CheckBounds, LongWalkAlongEveryMeshLineIsValid) {
    // A staircase of 2·n steps up to the far corner and back along the sides: many steps,
    // none touching another (the crossing test compares every pair).
    auto P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope(h);
    const int n = 400;
    P->NumMeshPointsX = P->NumMeshPointsY = n;
    int c = 0;
    auto add = [&](int i, int j) {
        P->BoundPtI[c] = i;
        P->BoundPtJ[c] = j;
        ++c;
    };
    add(0, 0);
    add(n, 0);
    // Steps up and left along the upper right, a staircase from (n, 0) to (0, n).
    for (int k = 1; k <= n; ++k) {
        add(n - k + 1, k);
        add(n - k, k);
    }
    P->NumBounds = c;
    EXPECT_EQ(CheckBounds(*P), 0) << LastBoundsMessage();
    EXPECT_EQ(P->NumBounds, 2 * n + 2);
}
