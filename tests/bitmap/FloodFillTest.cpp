// The tolerant flood fill: regions of a checker pattern, tolerance in integers, a fill colour
// inside the tolerance, the isolated pressed pixel, cancelling.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "bitmap/FloodFill.h"

using namespace nodra;

namespace {

// A picture from rows of letters, each letter a colour.
QRgb ColorOf(char c) {
    // Letters outside the five named ones give qRgb(1, 2, 3), which matches none of them, so
    // ToRows reads such a pixel back as '?'.
    switch (c) {
        case 'w': return qRgb(255, 255, 255);
        case 'k': return qRgb(0, 0, 0);
        case 'g': return qRgb(200, 200, 200);  // within 55 of white
        case 'r': return qRgb(255, 0, 0);
        case 'F': return qRgb(0, 0, 255);  // the fill colour
        default: return qRgb(1, 2, 3);
    }
}

QImage FromRows(const std::vector<std::string>& rows) {
    // The width is taken from the first row, and every row is indexed up to that width, so each
    // row must be at least as long as the first and the list must not be empty.
    QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, ColorOf(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]));
    return img;
}

std::vector<std::string> ToRows(const QImage& img) {
    std::vector<std::string> rows;
    for (int y = 0; y < img.height(); ++y) {
        std::string r;
        for (int x = 0; x < img.width(); ++x) {
            char c = '?';
            // All five letters are tried and the last match is kept; the five colours differ, so
            // at most one matches and any other colour stays '?'.
            for (char k : std::string("wkgrF"))
                if (img.pixel(x, y) == ColorOf(k)) c = k;
            r += c;
        }
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

TEST(FloodFill, CheckerAndRegionsByTolerance) {
    struct Case {
        const char* what;
        std::vector<std::string> in;
        int x, y, tolerance;
        std::vector<std::string> out;
        long long filled;
    };
    // In each case the filled count equals the number of 'F' cells in the expected rows. The
    // pressed pixel in the checker matches only itself, with no 4-connected neighbour of its
    // colour, and it is left unfilled with a count of 0.
    const std::vector<Case> cases = {
        {"checker: diagonal neighbours do not join", {"wkw", "kwk", "wkw"}, 1, 1, 0, {"wkw", "kwk", "wkw"}, 0},
        {"checker of blocks: only the 4-connected block",
         {"wwkk", "wwkk", "kkww", "kkww"}, 0, 0, 0, {"FFkk", "FFkk", "kkww", "kkww"}, 4},
        {"grey stops a tolerance 0 fill", {"wwgw", "wwgw", "wwgw"}, 0, 1, 0, {"FFgw", "FFgw", "FFgw"}, 6},
        // 55 per channel: 2·55 = 110 > 3·36 = 108, ≤ 3·37 = 111.
        {"grey outside tolerance 36", {"wwgw", "wwgw"}, 0, 0, 36, {"FFgw", "FFgw"}, 4},
        {"grey within tolerance 37", {"wwgw", "wwgw"}, 0, 0, 37, {"FFFF", "FFFF"}, 8},
        {"black never within 100 of white (255 > 150)", {"wkw", "wkw"}, 0, 0, 100, {"Fkw", "Fkw"}, 2},
        {"pressed on the line", {"wkw", "wkw", "wkw"}, 1, 0, 0, {"wFw", "wFw", "wFw"}, 3},
    };
    for (const Case& c : cases) {
        QImage img = FromRows(c.in);
        // The colour to match is read from the pressed pixel, so "pressed on the line" fills the
        // black column and leaves the white around it.
        const FillResult r = FloodFillTolerance(img, c.x, c.y, ColorOf('F'), img.pixel(c.x, c.y), c.tolerance);
        EXPECT_EQ(ToRows(img), c.out) << c.what;
        EXPECT_EQ(r.filled, c.filled) << c.what;
        // No cancel callback is passed here, so every fill must run to its end.
        EXPECT_FALSE(r.cancelled);
    }
}

TEST(FloodFill, IsolatedPressedPixelStays) {
    QImage img = FromRows({"kkk", "kwk", "kkk"});
    // As in the checker case, a matching pixel whose four neighbours all differ is neither
    // recoloured nor counted.
    const FillResult r = FloodFillTolerance(img, 1, 1, ColorOf('F'), ColorOf('w'), 0);
    EXPECT_EQ(r.filled, 0);
    EXPECT_EQ(ToRows(img), (std::vector<std::string>{"kkk", "kwk", "kkk"}));
}

TEST(FloodFill, FillColourWithinToleranceFillsTheRegionOnce) {
    // Filling white with grey at tolerance 40 (60 per channel): filled pixels match again,
    // yet every pixel is recoloured once and the fill ends.
    QImage img(300, 300, QImage::Format_RGB32);
    img.fill(ColorOf('w'));
    for (int y = 0; y < 300; ++y) img.setPixel(150, y, ColorOf('k'));  // a wall
    // Grey lies 55 per channel from white, within tolerance 40 (2·55 = 110 ≤ 3·40 = 120), so
    // recoloured pixels still match. A count of exactly 150 · 300 = 45000 shows each pixel left of
    // the wall was filled once, and column 150 stops the fill.
    const FillResult r = FloodFillTolerance(img, 10, 10, ColorOf('g'), ColorOf('w'), 40);
    EXPECT_EQ(r.filled, 150 * 300);
    EXPECT_EQ(img.pixel(149, 299), ColorOf('g'));
    EXPECT_EQ(img.pixel(151, 0), ColorOf('w'));
}

TEST(FloodFill, LargeRegionFilledWhole) {
    // More pixels than the old seed list of 80 000 could hold: filled to the last one.
    QImage img(500, 400, QImage::Format_RGB32);
    img.fill(ColorOf('w'));
    // The seed is in the middle of a 500 × 400 all-white picture: 200000 pixels must be reached
    // from the centre out to all four corners.
    const FillResult r = FloodFillTolerance(img, 250, 200, ColorOf('F'), ColorOf('w'), 10);
    EXPECT_EQ(r.filled, 500 * 400);
    EXPECT_EQ(img.pixel(0, 0), ColorOf('F'));
    EXPECT_EQ(img.pixel(499, 399), ColorOf('F'));
}

TEST(FloodFill, CancelKeepsWhatWasFilled) {
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(ColorOf('w'));
    int polls = 0;
    const FillResult r =
        FloodFillTolerance(img, 0, 0, ColorOf('F'), ColorOf('w'), 0, [&] { return ++polls < 3; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(polls, 3);
    EXPECT_GT(r.filled, 0);
    EXPECT_LT(r.filled, 200 * 200);
    // Counting blue pixels checks that r.filled matches the pixels really recoloured, and that the
    // partial fill is kept rather than undone.
    long long blue = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) blue += img.pixel(x, y) == ColorOf('F');
    EXPECT_EQ(blue, r.filled);
}

TEST(FloodFill, OutsideThePictureDoesNothing) {
    QImage img = FromRows({"ww", "ww"});
    // x = 2 is one past the last column of the 2-wide picture, and y = −1 lies above the first
    // row.
    EXPECT_EQ(FloodFillTolerance(img, 2, 0, ColorOf('F'), ColorOf('w'), 0).filled, 0);
    EXPECT_EQ(FloodFillTolerance(img, 0, -1, ColorOf('F'), ColorOf('w'), 0).filled, 0);
    EXPECT_EQ(ToRows(img), (std::vector<std::string>{"ww", "ww"}));
}

TEST(FloodFill, ToleranceComparedInIntegers) {
    // t = 1 allows 1.5 per channel: a difference of 1 matches, 2 does not.
    struct Case {
        int d, t;
        bool match;
    };
    // Each case shifts one channel by d. The results fit a match when 2·d ≤ 3·t: {3, 2} gives 6 ≤
    // 6 and matches, {4, 2} gives 8 > 6, and {151, 100} gives 302 > 300.
    const Case cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}, {2, 1, false}, {3, 2, true},
                          {4, 2, false}, {150, 100, true}, {151, 100, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(WithinFillTolerance(qRgb(100, 100, 100 + c.d), qRgb(100, 100, 100), c.t), c.match)
            << c.d << " " << c.t;
        // The same cases on the red channel instead of blue give the same answers.
        EXPECT_EQ(WithinFillTolerance(qRgb(100 + c.d, 100, 100), qRgb(100, 100, 100), c.t), c.match);
    }
}
