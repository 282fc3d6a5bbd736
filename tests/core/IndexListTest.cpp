#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IndexList.h"

using namespace nodra;

TEST(ParseIndexList, Table) {
    struct Case {
        const char* text;
        std::vector<int32_t> values;
        bool result;  // whether the last number read was a number
    };
    const Case cases[] = {
        {"1-3 5 7-9", {1, 2, 3, 5, 7, 8, 9}, true},
        {"10001", {}, true},              // out of range: skipped, but still a number
        {"5-5", {5}, true},
        {"0 4", {4}, true},
        {"3-1", {}, true},                // descending range gives nothing
        {"1  3", {1}, true},              // two blanks in a row end the list
        {"  2 4  ", {2, 4}, true},        // surrounding blanks are trimmed
        {"", {}, true},
        {"abc", {}, false},
        {"1 x", {1}, false},
        {"x 1", {1}, true},
        {"9998-10000", {9998, 9999, 10000}, true},
        {"9999-10001", {}, true},
        {"-3", {3}, true},                // the empty text before "-" is no number
        {"2-x 4", {4}, true},
        {"4 2-3 1", {4, 2, 3, 1}, true},  // order kept, no sorting
    };
    for (const Case& c : cases) {
        std::vector<int32_t> values{99};  // cleared by the call
        int count = -1;
        EXPECT_EQ(ParseIndexList(values, c.text, count), c.result) << c.text;
        EXPECT_EQ(values, c.values) << c.text;
        EXPECT_EQ(count, static_cast<int>(c.values.size())) << c.text;
    }
}

TEST(ParseIndexList, StoresAtMostTenThousandValues) {
    std::vector<int32_t> values;
    int count = 0;
    EXPECT_TRUE(ParseIndexList(values, "1-10000 5", count));
    ASSERT_EQ(count, 10000);
    EXPECT_EQ(values.front(), 1);
    EXPECT_EQ(values.back(), 10000);

    EXPECT_TRUE(ParseIndexList(values, "1-6000 1-6000", count));
    ASSERT_EQ(count, 10000);
    EXPECT_EQ(values[5999], 6000);
    EXPECT_EQ(values[6000], 1);
    EXPECT_EQ(values[9999], 4000);
}
