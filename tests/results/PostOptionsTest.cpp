/*
 * Checks the post-processor option helpers. Scale and isotherm checks return an empty string when
 * the fields are accepted, or a refusal message, and the scale check may correct the maximum in
 * place. Other tests apply those fields to a PostState and Problem, find the temperature range
 * over the inside cells, and build print pen widths and the print job title. The validation tests
 * are table driven: each row gives its inputs and the expected result.
 */
#include <gtest/gtest.h>

#include "core/Problem.h"
#include "fixtures/SolverFixtures.h"
#include "results/PostOptions.h"
#include "results/PostState.h"

using namespace nodra;

TEST(PostOptions, ScaleRefusals) {
    struct Case {
        double min, max;
        int bands, numColors;
        bool gray;
        std::string message;
        // correctedMax is f.max after the check. When max is not above min it becomes min + 1, so
        // 5,5 gives 6 and 10,-3 gives 11; in every other row it stays as typed.
        double correctedMax;
    };
    const Case cases[] = {
        {0, 20, 21, 254, false, "", 20},
        {5, 5, 21, 254, false, kMaxAboveMin, 6},
        {10, -3, 21, 254, false, kMaxAboveMin, 11},
        {0, 20, 1, 254, false, "Max num bars: from 2 to 21", 20},
        {0, 20, 22, 254, false, "Max num bars: from 2 to 21", 20},
        {0, 20, 21, 255, false, "Num colors: from 2 to 254", 20},
        {0, 20, 21, 255, true, "", 20},  // grey: the colour count is not read
        {-2e6, 20, 21, 254, false, "Min: from -1000000 to 1000000", 20},
    };
    for (const Case& c : cases) {
        ScaleFields f;
        f.min = c.min;
        f.max = c.max;
        f.bands = c.bands;
        f.numColors = c.numColors;
        f.grayScale = c.gray;
        // The values streamed after the expectation only label a failing row with its min and max.
        EXPECT_EQ(CheckScaleFields(f), c.message) << c.min << " " << c.max;
        EXPECT_DOUBLE_EQ(f.max, c.correctedMax);
    }
}

TEST(PostOptions, GrayScaleTakesHundredColoursAndAWhiteBackground) {
    PostState S;
    S.s.mode = FieldMode::Q;
    // Starting from the fields the state already holds means only the values set below differ from
    // it.
    ScaleFields f = ScaleFieldsOf(S);
    f.min = 1;
    f.max = 9;
    f.numColors = 37;
    f.grayScale = true;
    S.s.WhiteBackground = false;
    EXPECT_TRUE(ApplyScaleFields(S, f));  // the background must turn white
    EXPECT_EQ(S.colors.NumColors, 100);
    EXPECT_FLOAT_EQ(S.colors.FluxScaleMin, 1);
    EXPECT_FLOAT_EQ(S.colors.FluxScaleMax, 9);
    EXPECT_EQ(S.colors.ColorPalette[1], Rgb(250, 250, 250));
    f.grayScale = false;
    // The second apply reports false, and with grey off the typed count of 37 is used again.
    EXPECT_FALSE(ApplyScaleFields(S, f));
    EXPECT_EQ(S.colors.NumColors, 37);
}

TEST(PostOptions, IsothermRefusals) {
    struct Case {
        double min, max, step;
        std::string message;
    };
    const Case cases[] = {
        {0, 20, 2, ""},
        {0, 20, 0, kStepAboveZero},
        {0, 20, -1, "Temp step: from 0 to 1000000"},
        {20, 20, 1, kMaxAboveMin},
        {30, 20, 1, kMaxAboveMin},
        {0, 2e6, 1, "Maximum: from -1000000 to 1000000"},
    };
    for (const Case& c : cases) {
        IsoFields f;
        f.min = c.min;
        f.max = c.max;
        f.step = c.step;
        EXPECT_EQ(CheckIsoFields(f), c.message) << c.min << " " << c.max << " " << c.step;
    }
    Problem P;
    PostState S;
    IsoFields f;
    f.min = -5;
    f.max = 25;
    f.step = 2.5;
    f.automatic = false;
    // With automatic off, the typed range reaches both the problem (IsoRangeSet, IsoStep) and the
    // state (Iso, IsoMin).
    ApplyIsoFields(P, S, f);
    EXPECT_TRUE(P.IsoRangeSet);
    EXPECT_TRUE(S.s.Iso);
    EXPECT_FLOAT_EQ(S.iso.IsoMin, -5);
    EXPECT_DOUBLE_EQ(P.IsoStep, 2.5);
}

TEST(PostOptions, RangeOfTheCurrentTemperatures) {
    auto P = nodra::testing::MakeSquare(3);
    // Temperature i + 10·j makes each value name its cell: (1,1) holds 11 and (2,3) holds 32.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) P->CellTemp(i, j) = i + 10 * j;
    P->CellCode(3, 3) = 0;  // 33 °C, outside: not counted
    double lo, hi;
    std::string message;
    RangeCurrentTemp(*P, lo, hi, message);
    // The lowest inside cell is (1,1) at 11. The highest is (2,3) at 32, because (3,3) at 33 is
    // outside.
    EXPECT_DOUBLE_EQ(lo, 11);
    EXPECT_DOUBLE_EQ(hi, 32);
    EXPECT_TRUE(message.empty());
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) P->CellTemp(i, j) = 7;
    RangeCurrentTemp(*P, lo, hi, message);
    EXPECT_EQ(message, kMinEqualsMax);
    // With every cell at 7 the range collapses, so the message is returned and hi is raised to lo
    // + 1 = 8.
    EXPECT_DOUBLE_EQ(hi, 8);
}

TEST(PostOptions, PrintPensAndTitle) {
    // Settings 0, 1 and 2 give pen widths 1, 3 and 7.
    EXPECT_EQ(PrintPenWidth(0), 1);
    EXPECT_EQ(PrintPenWidth(1), 3);
    EXPECT_EQ(PrintPenWidth(2), 7);
    Problem P;
    P.CurrentFileName = "/x/y/corner.dat";
    // The title takes the base name of the path in capitals and ends with a space.
    EXPECT_EQ(PrintJobTitle(P), "Post-processor - CORNER.DAT ");
}
