/*
 * Checks how printed text is laid out: a fixed count of empty lines comes first, then each given
 * string after a fixed run of spaces, and an empty string becomes the spaces alone.
 */
#include <gtest/gtest.h>

#include "core/PrintText.h"

using namespace nodra;

TEST(PrintText, SixEmptyLinesThenEveryLineAfterSixteenBlanks) {
    const std::vector<std::string> page = PrintStringsLines({"Level 1", "", "q=12.5"});
    ASSERT_EQ(page.size(), 9u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(page[static_cast<std::size_t>(k)], "") << k;
    EXPECT_EQ(page[6], std::string(16, ' ') + "Level 1");
    EXPECT_EQ(page[7], std::string(16, ' '));
    EXPECT_EQ(page[8], std::string(16, ' ') + "q=12.5");
    // The language editor's layout: five empty lines and ten blanks.
    const std::vector<std::string> editor = PrinterTextLines({"x"}, 5, 10);
    ASSERT_EQ(editor.size(), 6u);
    EXPECT_EQ(editor[5], std::string(10, ' ') + "x");
    // An empty list still yields the six leading empty lines.
    EXPECT_EQ(PrintStringsLines({}).size(), 6u);
}
