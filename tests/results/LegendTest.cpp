#include <gtest/gtest.h>

#include <cmath>

#include "core/Problem.h"
#include "results/Legend.h"

using namespace nodra;

TEST(Legend, BandCountFollowsThePanelHeight) {
    struct Case {
        int panel, button, numColors, bands;
    };
    const Case cases[] = {
        {1000, 30, 254, 21},  // room for all: (1000 − 60)/(20·21) = 2.2
        {200, 30, 254, 8},    // (140)/(20·21) < 0.8 → int(140/16) = 8
        {70, 30, 254, 2},     // int(10/16) = 0 → at least 2
        {20, 30, 254, 2},     // a panel lower than its margins
        {1000, 10, 254, 21},  // a title of no height must not divide by zero
        {1000, 5, 254, 21},
        {1000, 30, 5, 5},     // never more bands than colours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.panel) + " " + std::to_string(c.button));
        Problem P;
        P.TScaleSet = true;
        ColorState C;
        C.NumColors = c.numColors;
        MakeColorPalette(C);
        const TempLegendLayout L = LayoutTempLegend(P, C, true, 21, c.panel, c.button);
        EXPECT_EQ(L.numBands, c.bands);
        EXPECT_EQ(C.NumBands, c.bands);
        ASSERT_EQ(static_cast<int>(L.bands.size()), c.bands);
        // Ends of the palette at the ends of the legend.
        EXPECT_EQ(L.bands.front().color, C.ColorPalette[1]);
        EXPECT_EQ(L.bands.back().color, C.ColorPalette[static_cast<std::size_t>(C.NumColors)]);
    }
}

TEST(Legend, BandLabelsSpanTheRange) {
    Problem P;
    P.TScaleSet = true;
    ColorState C;
    C.TempScaleMin = -10;
    C.TempScaleMax = 10;
    const TempLegendLayout L = LayoutTempLegend(P, C, true, 21, 1000, 30);
    EXPECT_EQ(L.title, "Temp [\xC2\xB0" "C]");
    EXPECT_EQ(L.bands[0].label, "-10");
    EXPECT_EQ(L.bands[10].label, "0");
    EXPECT_EQ(L.bands[20].label, "10");
    EXPECT_EQ(L.bands[15].label, "5");
    // Band 1 at the bottom: band i's top is (n − i)·b + 30.
    const int b = L.bandHeight;
    EXPECT_EQ(b, (1000 - 60) / 21);
    EXPECT_EQ(L.bands[0].top, 20 * b + 30);
    EXPECT_EQ(L.bands[20].top, 30);
}

TEST(Legend, UnsetRangeIsComputedWhenLaidOut) {
    Problem P;
    P.NumBCTypes = 2;
    P.BCTypes[1].isflux = 0;
    P.BCTypes[1].value = 20;
    P.BCTypes[2].isflux = 0;
    P.BCTypes[2].value = 0;
    P.TMin = 5;
    P.TMax = 6;
    ColorState C;
    LayoutTempLegend(P, C, true, 21, 600, 30);
    EXPECT_TRUE(P.TScaleSet);
    EXPECT_FLOAT_EQ(C.TempScaleMin, 0);
    EXPECT_FLOAT_EQ(C.TempScaleMax, 20);
}

TEST(Legend, BandClicks) {
    ColorState C;
    C.NumBands = 5;
    ClickBand(C, 2, true);
    EXPECT_FALSE(C.AllBandsShown);
    EXPECT_FALSE(C.BandShown[2]);
    EXPECT_TRUE(C.BandShown[1]);
    ClickBand(C, 2, true);
    EXPECT_TRUE(C.AllBandsShown);
    // Another button: hide all, then show all.
    ClickBand(C, 3, false);
    EXPECT_FALSE(C.AllBandsShown);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(C.BandShown[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(LegendBandVisible(C, 0.5f));
    ClickBand(C, 3, false);
    EXPECT_TRUE(C.AllBandsShown);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(C.BandShown[static_cast<std::size_t>(i)]);
}

TEST(Legend, WideningThenNarrowingRestoresTheRange) {
    struct Case {
        float min, max;
    };
    for (const Case& c : {Case{0, 20}, Case{-12.5f, 7.25f}, Case{0.001f, 0.002f}, Case{100, 10000}}) {
        float lo = c.min, hi = c.max;
        WidenRange(lo, hi);
        // 10 % of the span on each side.
        EXPECT_NEAR(hi, c.max + (c.max - c.min) * 0.1f, std::fabs(c.max) * 1e-6f);
        EXPECT_NEAR(lo, c.min - (c.max - c.min) * 0.1f, std::fabs(c.max) * 1e-6f);
        NarrowRange(lo, hi);
        EXPECT_NEAR(lo, c.min, (c.max - c.min) * 1e-5f);
        EXPECT_NEAR(hi, c.max, (c.max - c.min) * 1e-5f);
        ShiftRangeUp(lo, hi);
        EXPECT_NEAR(hi - lo, c.max - c.min, (c.max - c.min) * 1e-5f);
        ShiftRangeDown(lo, hi);
        EXPECT_NEAR(lo, c.min, (c.max - c.min) * 1e-5f);
    }
}

TEST(Legend, CurrentRangeIsMadeUsable) {
    struct Case {
        float seenMin, seenMax, min, max;
    };
    const Case cases[] = {
        // Nothing seen: a min above 100 000 becomes 0, then 0.00001 as too small; max = min + 1.
        {1e20f, -1e20f, 0.00001f, 1.00001f},
        {-3, 17, -3, 17},
        {5, 5, 5, 6},                    // no span
        {0, 2e6f, 0.00001f, 1e6f},       // capped maximum; a zero minimum becomes 0.00001
        {2, 2.00005f, 2, 3},
    };
    for (const Case& c : cases) {
        float lo, hi;
        CurrentRange(c.seenMin, c.seenMax, lo, hi);
        EXPECT_FLOAT_EQ(lo, c.min) << c.seenMin;
        EXPECT_FLOAT_EQ(hi, c.max) << c.seenMax;
    }
}

TEST(Legend, MaterialLegendRowsAndBoxTitle) {
    Problem P;
    P.NumThermRects = 35;
    ColorState C;
    C.MatScaleMode = 2;
    const MatLegendLayout L = LayoutMatLegend(P, C, 2000, 15);
    EXPECT_EQ(L.rows, 30);
    EXPECT_EQ(L.title, "Boxes (30)");
    EXPECT_EQ(L.items[0].label, " Box 1");
    EXPECT_EQ(L.items[29].number, 30);
    // A low panel shows fewer rows, and the title says how many.
    const MatLegendLayout low = LayoutMatLegend(P, C, 200, 15);
    EXPECT_EQ(low.rows, static_cast<int>((200 - 40) / (15 * 0.8)));
    EXPECT_EQ(low.title, "Boxes (" + std::to_string(low.rows) + ")");
    P.NumThermRects = 3;
    EXPECT_EQ(LayoutMatLegend(P, C, 2000, 15).title, "Boxes");
    P.NumThermRects = 0;
    const MatLegendLayout none = LayoutMatLegend(P, C, 2000, 15);
    EXPECT_EQ(none.rows, 1);
    EXPECT_EQ(none.items[0].label, " None");

    C.MatScaleMode = 1;
    C.NumMatRows = 2;
    C.MatValues[1] = 1.7f;
    C.MatValues[2] = -1;
    const MatLegendLayout lambda = LayoutMatLegend(P, C, 2000, 15);
    EXPECT_EQ(lambda.title, "Lambda (x)");
    EXPECT_EQ(lambda.items[0].label, " 1.7");
    EXPECT_EQ(lambda.items[1].label, " Frame cav.");
}

namespace {

// Seven pixels a byte: a character of two bytes counts twice, as a wide letter would.
TextMeasure SevenPerByte() {
    TextMeasure m;
    m.width = [](const std::string& t) { return static_cast<int>(t.size()) * 7; };
    m.height = 12;
    return m;
}

}  // namespace

TEST(Legend, ColumnWidensForTheLongestNameUpToItsLimit) {
    std::vector<LegendRow> rows(3);
    rows[0].label = "Brick";
    rows[1].label = "Mineral wool insulation";  // 23 characters: 161 pixels
    rows[2].label = "Air";
    const TextMeasure m = SevenPerByte();
    // The label column starts at 25 and ends 8 pixels before the edge: 25 + 161 + 8.
    EXPECT_EQ(LegendWidthFor(rows, m, 110, 400), 194);
    EXPECT_EQ(LegendWidthFor(rows, m, 200, 400), 200);  // never narrower than asked
    EXPECT_EQ(LegendWidthFor(rows, m, 110, 150), 150);  // at most the limit: the rest is cut
}

// A label too wide for its line ends in "…" after the last whole character that leaves room
// for it (seven pixels a byte, the ellipsis three bytes: 21 pixels); one that fits stays whole.
TEST(Legend, LabelsTooWideEndInAnEllipsisOnOneLine) {
    struct Case {
        const char* text;
        int width;
        const char* shown;
    };
    const Case cases[] = {
        {"Mineral wool", 84, "Mineral wool"},                  // 84 pixels: fits exactly
        // "Mineral " (8 · 7 + 21 = 77) is the longest that fits; the blank is not kept before "…".
        {"Mineral wool", 83, "Mineral\xE2\x80\xA6"},
        {"Mineral wool insulation", 100, "Mineral woo\xE2\x80\xA6"},  // 11 · 7 + 21 = 98
        // A two-byte character is never split: "ää" is 28 pixels, with "…" 49.
        {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", 55, "\xC3\xA4\xC3\xA4\xE2\x80\xA6"},
        {"", 10, ""},
        // Not even the ellipsis fits: the ellipsis alone still says something was cut.
        {"Oak", 10, "\xE2\x80\xA6"},
    };
    const TextMeasure m = SevenPerByte();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ElideLabel(c.text, c.width, m), c.shown);
    }
}

// Fourteen materials with long names in a panel too low for them: the rows it has room for,
// one line each, and the title says how many of the fourteen they are. Lines of 16 pixels,
// rows at least 0.8 of a line apart: a panel of 220 lists all (180 / (16 · 14) ≥ 0.8), one of 200
// int(160 / 12.8) = 12 ("Material (12 of 14)"), int(160 / 12) = 13 pixels a row apart.
TEST(Legend, MaterialLegendSaysHowManyItLeavesOut) {
    Problem P;
    ColorState C;
    C.MatScaleMode = 4;
    C.NumMatRows = 14;
    for (int k = 1; k <= 14; ++k) C.MatNames[static_cast<std::size_t>(k)] = "Material number " + std::to_string(k);
    const MatLegendLayout all = LayoutMatLegend(P, C, 220, 16);
    EXPECT_EQ(all.rows, 14);
    EXPECT_EQ(all.leftOut, 0);
    EXPECT_EQ(all.title, "Material");
    const MatLegendLayout low = LayoutMatLegend(P, C, 200, 16);
    EXPECT_EQ(low.rows, 12);
    EXPECT_EQ(low.leftOut, 2);
    EXPECT_EQ(low.title, "Material (12 of 14)");
    EXPECT_EQ(low.rowHeight, 13);
    EXPECT_EQ(low.items.back().label, "Material number 12");
    C.MatScaleMode = 1;
    EXPECT_EQ(LayoutMatLegend(P, C, 200, 16).title, "Lambda (x) (12 of 14)");
    C.MatScaleMode = 3;
    EXPECT_EQ(LayoutMatLegend(P, C, 200, 16).title, "Vol. Cap. (12 of 14)");
    // The column is wide enough for the title: 2 + 19 characters · 7 + 8.
    const TextMeasure m = SevenPerByte();
    C.MatScaleMode = 4;
    for (int k = 1; k <= 14; ++k) C.MatNames[static_cast<std::size_t>(k)] = "Oak";
    EXPECT_EQ(MatLegendWidthFor(LayoutMatLegend(P, C, 200, 16), m, 90, 400), 143);
}

// The legend column: a legend alone takes the column; with both, the material legend takes
// what its rows need (40 + rows of one and a half lines + its button row), at most half,
// and the T/q legend the rest. Each is laid out for its own panel above its button row, so
// every band and row it shows lies inside that panel: under the title, over the buttons.
// Metrics: a title button of 30 (h = 20 for the bands), button rows of 20, lines of 16
// (rows 24 apart when they have room).
TEST(Legend, ColumnGivesEachLegendItsOwnHeight) {
    struct Case {
        const char* what;
        FieldMode mode;
        bool qarr;
        int matMode, matRows, column;
        int tempTop, tempHeight, bands, bandHeight;
        int matTop, matHeight, rows, rowHeight;
    };
    const Case cases[] = {
        // T alone, H = 580: (520)/(20·21) ≥ 0.8, all 21 bands of int(520/21).
        {"T tall", FieldMode::T, false, 4, 2, 600, 0, 600, 21, 24, 0, 0, 0, 0},
        // H = 280: 220/420 < 0.8 → int(220/16) = 13 bands of int(220/13).
        {"T short", FieldMode::T, false, 4, 2, 300, 0, 300, 13, 16, 0, 0, 0, 0},
        // H = 240: int(180/16) = 11 bands.
        {"T small", FieldMode::T, false, 4, 2, 260, 0, 260, 11, 16, 0, 0, 0, 0},
        // Mat alone, H = 380: two rows of int(340/2).
        {"Mat alone", FieldMode::Mat, false, 1, 2, 400, 0, 0, 0, 0, 0, 400, 2, 170},
        // Mat and colour-coded arrows: materials 40 + 2·24 + 20 = 108 high at the foot; the
        // q legend 492, H = 472: 412/420 ≥ 0.8, 21 bands of int(412/21); rows int(48/2).
        {"Mat+Qarr tall", FieldMode::Mat, true, 1, 2, 600, 0, 492, 21, 19, 492, 108, 2, 24},
        // 300: materials 108, q legend 192, H = 172: int(112/16) = 7 bands of 16.
        {"Mat+Qarr short", FieldMode::Mat, true, 1, 2, 300, 0, 192, 7, 16, 192, 108, 2, 24},
        // Twelve materials would need 348: half of 400. H = 180: 140/(16·12) < 0.8 → int(140/12.8)
        // = 10 rows of 14; the q legend H = 180: int(120/16) = 7 bands of int(120/7).
        {"Mat+Qarr many", FieldMode::Mat, true, 4, 12, 400, 0, 200, 7, 17, 200, 200, 10, 14},
    };
    LegendMetrics m;
    m.titleButtonHeight = 30;
    m.buttonRowHeight = 20;
    m.labelHeight = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Problem P;
        P.TScaleSet = P.QScaleSet = true;
        PostState S;
        S.s.mode = c.mode;
        S.s.Qarr = c.qarr;
        S.arrows.ColorGroup = 0;
        S.colors.MatScaleMode = c.matMode;
        S.colors.NumMatRows = c.matRows;
        const LegendColumnLayout L = LayoutLegendColumn(P, S, c.column, m);
        EXPECT_EQ(L.showTemp, c.bands > 0);
        EXPECT_EQ(L.showMat, c.rows > 0);
        if (L.showTemp) {
            EXPECT_EQ(L.tempTop, c.tempTop);
            EXPECT_EQ(L.tempHeight, c.tempHeight);
            EXPECT_EQ(L.temp.numBands, c.bands);
            EXPECT_EQ(L.temp.bandHeight, c.bandHeight);
            ASSERT_EQ(static_cast<int>(L.temp.bands.size()), c.bands);
            for (const LegendRow& b : L.temp.bands) {
                EXPECT_GE(b.top, m.titleButtonHeight) << b.label;
                EXPECT_LE(b.top + b.height, c.tempHeight - m.buttonRowHeight) << b.label;
                EXPECT_GE(b.labelTop, m.titleButtonHeight - 2) << b.label;
                EXPECT_LE(b.labelTop + m.labelHeight, c.tempHeight - m.buttonRowHeight) << b.label;
            }
        }
        if (L.showMat) {
            EXPECT_EQ(L.matTop, c.matTop);
            EXPECT_EQ(L.matHeight, c.matHeight);
            EXPECT_EQ(L.mat.rows, c.rows);
            EXPECT_EQ(L.mat.rowHeight, c.rowHeight);
            ASSERT_EQ(static_cast<int>(L.mat.items.size()), c.rows);
            for (const LegendRow& r : L.mat.items) {
                EXPECT_GE(r.top, 30);
                EXPECT_LE(r.top + r.height, c.matHeight - m.buttonRowHeight);
            }
        }
        // The two panels share the column without overlapping.
        if (L.showTemp && L.showMat) {
            EXPECT_LE(L.tempTop + L.tempHeight, L.matTop);
        }
        EXPECT_LE(std::max(L.tempTop + L.tempHeight, L.matTop + L.matHeight), c.column);
    }
    // Neither legend when its "Show scale" is off, or in a mode without one.
    Problem P;
    PostState S;
    S.s.mode = FieldMode::T;
    S.ShowTempScale = false;
    EXPECT_FALSE(LayoutLegendColumn(P, S, 600, m).showTemp);
    S.s.mode = FieldMode::None;
    S.ShowTempScale = true;
    S.s.Qarr = true;
    S.arrows.ColorGroup = 1;  // arrows in one colour explain nothing by it
    const LegendColumnLayout none = LayoutLegendColumn(P, S, 600, m);
    EXPECT_FALSE(none.showTemp || none.showMat);
}

// A low field (a tool panel above it) with the materials and the colour-coded arrows: 21
// materials, the window's metrics (title button 26, button rows 20, lines 16). The column
// asks for 30 + 30 + 2·16 + 20 = 112 for the q legend and 40 + 16 + 20 = 76 for the
// materials: 188. At that height and above each legend reads: the q legend two bands or more,
// each with its colour and its value, about the 0.8 of a line apart that the legend allows its
// bands and rows (less what the division into whole pixels loses: 12 of 16); the materials at
// least one swatch of that height with its name beside it.
TEST(Legend, LowColumnKeepsBothLegendsReadable) {
    LegendMetrics m;
    m.titleButtonHeight = 26;
    m.buttonRowHeight = 20;
    m.labelHeight = 16;
    Problem P;
    P.TScaleSet = P.QScaleSet = true;
    PostState S;
    S.s.mode = FieldMode::Mat;
    S.s.Qarr = true;
    S.arrows.ColorGroup = 0;
    S.colors.MatScaleMode = 4;
    S.colors.NumMatRows = 21;
    const int least = LegendColumnMinimumHeight(LayoutLegendColumn(P, S, 120, m), m);
    EXPECT_EQ(least, 188);
    for (int column : {188, 200, 240, 300}) {
        SCOPED_TRACE(column);
        const LegendColumnLayout L = LayoutLegendColumn(P, S, column, m);
        ASSERT_TRUE(L.showTemp && L.showMat);
        ASSERT_GE(L.temp.bands.size(), 2u);
        for (std::size_t k = 0; k < L.temp.bands.size(); ++k) {
            const LegendRow& b = L.temp.bands[k];
            EXPECT_GE(b.height, m.labelHeight * 3 / 4);
            EXPECT_GE(b.top, m.titleButtonHeight);
            EXPECT_LE(b.top + b.height, L.tempHeight - m.buttonRowHeight);
            if (k > 0) {
                EXPECT_GE(L.temp.bands[k - 1].labelTop - b.labelTop, m.labelHeight * 3 / 4);
            }
        }
        ASSERT_GE(L.mat.items.size(), 1u);
        for (const LegendRow& r : L.mat.items) {
            EXPECT_GE(r.height, m.labelHeight * 3 / 4);
            EXPECT_LE(r.top + r.height, L.matHeight - m.buttonRowHeight);
        }
        EXPECT_LE(L.tempTop + L.tempHeight, L.matTop);
        EXPECT_LE(L.matTop + L.matHeight, column);
    }
}

// A title button taller than the 30 pixels the bands start at (a large legend font): the
// bands start under it and keep their 30 pixels above the panel's foot. Panel 600, title 44:
// h = 34, room 600 − 30 − 44 = 526; 526/(34·21) < 0.8 → int(526/27.2) = 19 bands of
// int(526/19) = 27.
TEST(Legend, BandsStartUnderATallTitle) {
    Problem P;
    P.TScaleSet = true;
    ColorState C;
    const TempLegendLayout L = LayoutTempLegend(P, C, true, 21, 600, 44);
    EXPECT_EQ(L.numBands, 19);
    EXPECT_EQ(L.bandHeight, 27);
    EXPECT_EQ(L.bands.back().top, 44);
    EXPECT_EQ(L.bands.front().top + L.bands.front().height, 44 + 19 * 27);
    EXPECT_LE(L.bands.front().top + L.bands.front().height, 600 - 30);
}
