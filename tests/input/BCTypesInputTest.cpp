#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "input/BCTypesInput.h"

using namespace nodra;

namespace {

std::vector<int> Types(const Problem& P) {
    std::vector<int> v;
    for (int k = 1; k <= P.NumBounds; ++k) v.push_back(P.bound[k].bctype);
    return v;
}

std::unique_ptr<Problem> WithLists(int bounds, const std::vector<std::string>& lists) {
    auto P = std::make_unique<Problem>();
    P->NumBounds = bounds;
    P->NumBCTypes = static_cast<int>(lists.size()) + 1;
    for (std::size_t t = 0; t < lists.size(); ++t) P->BCTypes[t + 2].bounds = lists[t];
    return P;
}

TEST(BCTypesInput, ListsAssignTypesHigherTypesWin) {
    struct Case {
        int bounds;
        std::vector<std::string> lists;  // types 2, 3, ...
        std::vector<int> types;
    };
    const Case cases[] = {
        {6, {"", "2 4"}, {1, 3, 1, 3, 1, 1}},
        {5, {"1-4", "3"}, {2, 2, 3, 2, 1}},
        {10, {"9-12"}, {1, 1, 1, 1, 1, 1, 1, 1, 2, 2}},
        {4, {"4 3", "3"}, {1, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        auto P = WithLists(c.bounds, c.lists);
        int bad = -1;
        AssignBCTypes(*P, bad);
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(Types(*P), c.types);
    }
}

TEST(BCTypesInput, ListTextFollowsRunsOfSegments) {
    auto P = std::make_unique<Problem>();
    P->NumBounds = 10;
    const int types[10] = {2, 2, 2, 1, 2, 1, 2, 2, 3, 2};
    for (int k = 1; k <= 10; ++k) P->bound[k].bctype = types[k - 1];
    EXPECT_EQ(BCListText(*P, 2), " 1-3 5 7 8 10 ");
    EXPECT_EQ(BCListText(*P, 3), " 9 ");
    EXPECT_EQ(BCListText(*P, 4), " ");
    // Read back, the text gives the same segments.
    P->NumBCTypes = 3;
    P->BCTypes[2].bounds = BCListText(*P, 2);
    P->BCTypes[3].bounds = BCListText(*P, 3);
    int bad = 0;
    AssignBCTypes(*P, bad);
    EXPECT_EQ(Types(*P), (std::vector<int>(types, types + 10)));
}

TEST(BCTypesInput, ApplyGivesSegmentsTheValueOfTheirType) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = WithLists(4, {"2", "3-4"});
    P->BCTypes[1].kind = 0;  // q = 0: adiabatic
    P->BCTypes[1].value = 0;
    P->BCTypes[2].kind = 0;  // given flux 15 W/m²
    P->BCTypes[2].value = 15;
    P->BCTypes[3].kind = 3;  // temperature by function 2
    P->BCTypes[3].funcindex = 1;
    P->BCTypes[3].value = -5;
    ASSERT_TRUE(ApplyBCTypes(*P));
    EXPECT_EQ(P->BCTypes[2].letter, 'A');
    EXPECT_EQ(P->BCTypes[3].letter, 'D');
    EXPECT_EQ(P->BCTypes[3].isconst, 0);
    EXPECT_EQ(P->BCTypes[3].isflux, 0);
    EXPECT_EQ(P->BCTypes[3].funcno, 2);
    EXPECT_EQ(Types(*P), (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(P->bound[2].q, 15);
    EXPECT_EQ(P->bound[3].tb, -5);
    EXPECT_TRUE(h.infos.empty());
}

TEST(BCTypesInput, AListThatCannotBeReadIsReportedAndChangesNothing) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = WithLists(4, {"1-2", "3 x"});
    for (int k = 1; k <= 4; ++k) P->bound[k].bctype = 3;
    EXPECT_FALSE(ApplyBCTypes(*P));
    EXPECT_EQ(Types(*P), (std::vector<int>{3, 3, 3, 3}));
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "The list of boundaries of type 3 is not valid: \"3 x\"");
}

TEST(BCTypesInput, ExcludeCountNamesSegmentsOfTheWalk) {
    auto P = std::make_unique<Problem>();
    P->NumBounds = 5;
    EXPECT_EQ(ExcludeCountText(*P, "1-3"), "(3 OK)");
    EXPECT_EQ(ExcludeCountText(*P, "4-9"), "(2 OK)");
    EXPECT_EQ(ExcludeCountText(*P, "1-"), "(0 OK)");
    EXPECT_EQ(ExcludeCountText(*P, ""), "(0 OK)");
}

}  // namespace
