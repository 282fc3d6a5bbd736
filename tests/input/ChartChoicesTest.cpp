#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "input/ChartChoices.h"

using namespace nodra;

namespace {

// A chart as the program draws it: title "T along T1", bottom axis 0 … 2 m, left axis
// 5 … 15 °C, one blue line of width 2 and one red of width 2.
ChartForm ProgramForm() {
    ChartForm f;
    f.title = f.programTitle = "T along T1";
    f.axes = {{"Bottom axis", "Distance [m]", "Distance [m]", true, 0, 2},
              {"Left axis", "T [C]", "T [C]", true, 5, 15}};
    f.series = {{"1", "Line 1", true, 0x0000FF, 0x0000FF, 2, 2}, {"2", "Line 2", true, 0xFF0000, 0xFF0000, 2, 2}};
    return f;
}

}  // namespace

// Only what the person changed becomes a choice; what was left as the program made it goes on
// following the program.
TEST(ChartChoices, OnlyChangesBecomeChoices) {
    ChartForm f = ProgramForm();
    ChartChoices c = ChoicesFromForm(f, {});
    EXPECT_FALSE(c.title);
    ASSERT_EQ(c.axes.size(), 2u);
    for (const ChartAxisChoice& a : c.axes) {
        EXPECT_FALSE(a.title);
        EXPECT_TRUE(a.automatic);
    }
    for (const auto& [key, s] : c.series) {
        EXPECT_TRUE(s.visible) << key;
        EXPECT_FALSE(s.colour) << key;
        EXPECT_FALSE(s.width) << key;
    }

    f.title = "My wall";
    f.axes[1].title = "Temperature";
    f.axes[1].automatic = false;
    f.axes[1].min = -10;
    f.axes[1].max = 30;
    f.series[1].visible = false;
    f.series[0].colour = 0x008000;
    f.series[0].width = 5;
    c = ChoicesFromForm(f, {});
    EXPECT_EQ(c.title, "My wall");
    EXPECT_FALSE(c.axes[0].title);
    EXPECT_EQ(c.axes[1].title, "Temperature");
    EXPECT_FALSE(c.axes[1].automatic);
    EXPECT_EQ(c.series["1"].colour, 0x008000u);
    EXPECT_EQ(c.series["1"].width, 5);
    EXPECT_TRUE(c.series["1"].visible);
    EXPECT_FALSE(c.series["2"].visible);
    EXPECT_FALSE(c.series["2"].colour);

    // After a refresh the program draws a new title and new data ranges: the person's title and
    // fixed range stand, the automatic bottom axis takes the new data.
    const ChartRange newData{0, 3.5};
    EXPECT_EQ(TextShown(c.title, "T along T2"), "My wall");
    EXPECT_EQ(TextShown(AxisChoice(c, 0).title, "Distance [m]"), "Distance [m]");
    EXPECT_EQ(RangeShown(AxisChoice(c, 0), newData).max, 3.5);
    EXPECT_EQ(RangeShown(AxisChoice(c, 1), ChartRange{4, 9}).min, -10);
    EXPECT_EQ(RangeShown(AxisChoice(c, 1), ChartRange{4, 9}).max, 30);
    // An axis or series never chosen for is automatic and shown with the program's look.
    EXPECT_TRUE(AxisChoice(c, 7).automatic);
    EXPECT_TRUE(SeriesChoice(c, "Col 9").visible);
    EXPECT_FALSE(SeriesChoice(c, "Col 9").colour);
}

// A series the dialog no longer lists (cleared from the recorder chart) keeps its choices.
TEST(ChartChoices, UnlistedSeriesKeepTheirChoices) {
    ChartChoices previous;
    previous.series["Col 3"].visible = false;
    previous.series["Col 3"].colour = 0x123456;
    ChartForm f = ProgramForm();
    f.series.pop_back();
    const ChartChoices c = ChoicesFromForm(f, previous);
    EXPECT_FALSE(SeriesChoice(c, "Col 3").visible);
    EXPECT_EQ(SeriesChoice(c, "Col 3").colour, 0x123456u);
    EXPECT_TRUE(SeriesChoice(c, "1").visible);
}

// A surface coloured by value: a colour chosen for it is a choice, "by value" is not; it has no
// line widths to check.
TEST(ChartChoices, SurfaceColourByValue) {
    ChartForm f;
    f.lineWidths = false;
    f.series = {{"Series1", "Temperature field", true, kChartColourByValue, kChartColourByValue, 0, 0}};
    EXPECT_EQ(CheckChartForm(f), "");
    EXPECT_FALSE(ChoicesFromForm(f, {}).series.at("Series1").colour);
    f.series[0].colour = 0xFFA500;
    EXPECT_EQ(ChoicesFromForm(f, {}).series.at("Series1").colour, 0xFFA500u);
    EXPECT_FALSE(ChoicesFromForm(f, {}).series.at("Series1").width);
}

TEST(ChartChoices, FormsThatCannotBeApplied) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        bool automatic;
        double min, max;
        int width;
        const char* message;
    };
    const Case cases[] = {
        {false, 0, 10, 2, ""},
        {true, 10, 0, 2, ""},  // an automatic range is not checked: the data gives it
        {false, 10, 10, 2, "Left axis: the maximum must be a number greater than the minimum."},
        {false, 10, 0, 2, "Left axis: the maximum must be a number greater than the minimum."},
        {false, nan, 10, 2, "Left axis: the maximum must be a number greater than the minimum."},
        {false, 0, nan, 2, "Left axis: the maximum must be a number greater than the minimum."},
        {false, 0, 10, 0, "Line 2: the line width must be 1 to 20."},
        {false, 0, 10, 21, "Line 2: the line width must be 1 to 20."},
        {false, 0, 10, 20, ""},
    };
    for (const Case& k : cases) {
        ChartForm f = ProgramForm();
        f.axes[1].automatic = k.automatic;
        f.axes[1].min = k.min;
        f.axes[1].max = k.max;
        f.series[1].width = k.width;
        EXPECT_EQ(CheckChartForm(f), k.message) << k.min << " " << k.max << " " << k.width;
    }
}
