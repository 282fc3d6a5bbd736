// The drawing tools on a picture: each stroke and shape holds only its pen (and brush) colour
// and the background; stamps, spray and line ends where worked out by hand.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bitmap/BitmapColor.h"
#include "bitmap/DrawTools.h"
#include "bitmap/DrawingScript.h"
#include "bitmap/ImageOps.h"

using namespace nodra;

namespace {

// Opaque white background that every test picture starts from; any pixel still equal to it was
// left untouched by the tool.
constexpr QRgb kWhite = 0xFFFFFFFF;
// Pen colour, distinct from the background and the fill, so pixels drawn by a tool can be located
// and counted by exact equality.
constexpr QRgb kPen = 0xFF123456;
// Brush colour for shape interiors; only cases whose fill style paints the inside list it as
// allowed.
constexpr QRgb kFill = 0xFFAB0C0D;

// Collects the distinct pixel values of the whole picture, so any blended or smoothed edge shows
// up as an extra entry.
std::set<QRgb> ColoursOf(const QImage& img) {
    std::set<QRgb> s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) s.insert(img.pixel(x, y));
    return s;
}

// Counts pixels exactly equal to c across the whole image; each comparison adds 0 or 1.
int Count(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
    return n;
}

}  // namespace

// Each case draws on a fresh 60 × 60 white picture and passes only if the pen colour appears and
// no pixel holds a colour outside the case's allowed set, so any anti-aliasing fails it.
TEST(DrawTools, EveryToolDrawsOnlyExactColours) {
    struct Case {
        const char* what;
        std::function<void(QImage&)> draw;
        std::set<QRgb> allowed;
    };
    // The sixth DrawShape argument is the fill style; the clear ellipse (style 1), dragged from
    // its lower right corner, must leave no kFill pixel, while styles 0, 4 and 7 may use it.
    const std::vector<Case> cases = {
        {"pencil 1", [](QImage& i) { DrawPenLine(i, {3, 5}, {57, 31}, 1, kPen); }, {kWhite, kPen}},
        {"pencil 9", [](QImage& i) { DrawPenLine(i, {3, 5}, {57, 31}, 9, kPen); }, {kWhite, kPen}},
        {"polyline 5 closed",
         [](QImage& i) { DrawPolyline(i, {{5, 5}, {50, 12}, {20, 50}}, true, 5, kPen); }, {kWhite, kPen}},
        {"brush circle 12", [](QImage& i) { BrushStamp(i, {30, 30}, 1, 12, kPen); }, {kWhite, kPen}},
        {"brush diagonal", [](QImage& i) { BrushStamp(i, {30, 30}, 5, 12, kPen); }, {kWhite, kPen}},
        {"spray", [](QImage& i) { Spray(i, {30, 30}, 0, kPen); }, {kWhite, kPen}},
        {"rectangle hatched", [](QImage& i) { DrawShape(i, kToolRectangle, {4, 6}, {50, 40}, 3, 7, kPen, kFill); },
         {kWhite, kPen, kFill}},
        {"rounded rectangle solid",
         [](QImage& i) { DrawShape(i, kToolRoundRect, {4, 6}, {50, 40}, 7, 0, kPen, kFill); }, {kWhite, kPen, kFill}},
        {"ellipse clear", [](QImage& i) { DrawShape(i, kToolEllipse, {50, 40}, {3, 3}, 1, 1, kPen, kFill); },
         {kWhite, kPen}},
        {"ellipse diagonal hatch",
         [](QImage& i) { DrawShape(i, kToolEllipse, {3, 3}, {55, 45}, 9, 4, kPen, kFill); }, {kWhite, kPen, kFill}},
    };
    for (const Case& c : cases) {
        QImage img = CreateFilledImage(60, 60, kWhite);
        c.draw(img);
        const std::set<QRgb> got = ColoursOf(img);
        // Without this check, a tool that drew nothing would pass, since a plain white picture
        // holds only allowed colours.
        EXPECT_TRUE(got.count(kPen)) << c.what << " drew nothing";
        for (QRgb col : got) EXPECT_TRUE(c.allowed.count(col)) << c.what << " holds colour " << std::hex << col;
    }
}

TEST(DrawTools, LinePointsStopBeforeTheEnd) {
    // Equal ends give no points, because the end point itself is never listed.
    EXPECT_TRUE(LinePoints({2, 2}, {2, 2}).empty());
    const std::vector<QPoint> h = LinePoints({0, 0}, {3, 0});
    EXPECT_EQ(h, (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}}));
    // A 45° line going left and down steps −1 in x and +1 in y together, still stopping one step
    // short of (−3, 3).
    const std::vector<QPoint> d = LinePoints({0, 0}, {-3, 3});
    EXPECT_EQ(d, (std::vector<QPoint>{{0, 0}, {-1, 1}, {-2, 2}}));
    // A shallow line steps once per column.
    EXPECT_EQ(LinePoints({0, 0}, {10, 3}).size(), 10u);
}

// Each stamp is placed at (10, 10) on a 20 × 20 picture; both the bounding box and the pen-pixel
// count must match, so a stamp with the right box but holes or extra pixels still fails.
TEST(DrawTools, StampsCoverTheirSize) {
    struct Case {
        const char* what;
        std::function<void(QImage&)> draw;
        QRect box;  // bounding box of the drawn pixels
        int count;
    };
    // The last case shows that the 1-pixel pencil paints its end point, unlike LinePoints: x 2 to
    // 9 is 8 pixels.
    const std::vector<Case> cases = {
        // half 2: x − 2 … x + 1
        {"eraser square 4", [](QImage& i) { EraserStamp(i, {10, 10}, 0, 4, kPen); }, QRect(8, 8, 4, 4), 16},
        {"eraser square 5 (2·half)", [](QImage& i) { EraserStamp(i, {10, 10}, 0, 5, kPen); }, QRect(8, 8, 4, 4), 16},
        // half 2, rest 3: x − 2 … x + 2
        {"brush square 5", [](QImage& i) { BrushStamp(i, {10, 10}, 0, 5, kPen); }, QRect(8, 8, 5, 5), 25},
        {"brush value 0 is one pixel", [](QImage& i) { BrushStamp(i, {10, 10}, 0, 0, kPen); }, QRect(10, 10, 1, 1), 1},
        // vertical stroke (x, y − 2) to (x, y + 2), end excluded: 4 pixels
        {"brush vertical 4", [](QImage& i) { BrushStamp(i, {10, 10}, 2, 4, kPen); }, QRect(10, 8, 1, 4), 4},
        {"brush horizontal 4", [](QImage& i) { BrushStamp(i, {10, 10}, 3, 4, kPen); }, QRect(8, 10, 4, 1), 4},
        // two diagonals of 4 pixels, side by side
        {"brush diagonal 4", [](QImage& i) { BrushStamp(i, {10, 10}, 4, 4, kPen); }, QRect(7, 8, 5, 4), 8},
        {"brush other diagonal 4", [](QImage& i) { BrushStamp(i, {10, 10}, 5, 4, kPen); }, QRect(8, 8, 5, 4), 8},
        // pattern 3: four full rows of seven
        {"spray 3", [](QImage& i) { Spray(i, {10, 10}, 3, kPen); }, QRect(7, 7, 7, 7), 28},
        // pattern 1: five dots, (2,2) (4,2) (2,4) of the 7 × 7 block
        {"spray 1", [](QImage& i) { Spray(i, {10, 10}, 1, kPen); }, QRect(9, 9, 3, 3), 3},
        {"pencil 1 both ends", [](QImage& i) { DrawPenLine(i, {2, 3}, {9, 3}, 1, kPen); }, QRect(2, 3, 8, 1), 8},
    };
    for (const Case& c : cases) {
        QImage img = CreateFilledImage(20, 20, kWhite);
        c.draw(img);
        // The box starts as a null QRect, and uniting a null rect with another yields the other,
        // so it grows from the first pen pixel found and stays null if nothing was drawn.
        QRect box;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (img.pixel(x, y) == kPen) box |= QRect(x, y, 1, 1);
        EXPECT_EQ(box, c.box) << c.what;
        EXPECT_EQ(Count(img, kPen), c.count) << c.what;
    }
}

TEST(DrawTools, SprayAtTheEdgeStaysInside) {
    QImage img = CreateFilledImage(3, 3, kWhite);
    // Pattern offsets that land outside the picture are dropped: of columns x −3, −1, 1, 3 only x
    // = 1 lies inside, and rows below y = 2 fall off too.
    Spray(img, {0, 0}, 4, kPen);  // columns 0, 2, 4, 6 of the pattern: x −3, −1, 1, 3
    EXPECT_EQ(Count(img, kPen), 3);  // x = 1, y = 0 … 2
    EXPECT_EQ(img.pixel(1, 2), kPen);
}

TEST(DrawTools, ShapesCoverTheDraggedSpanOnly) {
    // A rectangle dragged from (20, 15) to (4, 6) with a 1-pixel pen covers x 4 … 19 and
    // y 6 … 14: 16 × 9 pixels, the far corner's column and row left out.
    QImage img = CreateFilledImage(30, 30, kWhite);
    DrawShape(img, kToolRectangle, {20, 15}, {4, 6}, 1, 0, kPen, kFill);
    EXPECT_EQ(img.pixel(4, 6), kPen);
    EXPECT_EQ(img.pixel(19, 14), kPen);
    EXPECT_EQ(img.pixel(12, 10), kFill);
    for (QPoint outside : {QPoint(20, 15), QPoint(20, 14), QPoint(19, 15), QPoint(3, 6), QPoint(4, 5)})
        EXPECT_EQ(img.pixel(outside), kWhite) << outside.x() << "," << outside.y();
    // Outline: two full rows of 16, plus two columns of 9 − 2 = 7 once their corner pixels,
    // already counted in the rows, are left out.
    EXPECT_EQ(Count(img, kPen), 2 * 16 + 2 * 7);
    // Interior: the 16 × 9 box less its one-pixel border, 14 × 7.
    EXPECT_EQ(Count(img, kFill), 14 * 7);
    // A rounded rectangle dragged 30 × 90 has corner ellipses of 10 × 10.
    EXPECT_EQ(RoundCornerSize({0, 0}, {30, 90}), 10);
    // The reversed drag gives a positive size, so the absolute spans are used; in both examples
    // the result equals the smaller span divided by 3, remainder dropped (30 → 10, 7 → 2).
    EXPECT_EQ(RoundCornerSize({30, 0}, {0, -7}), 2);

    // Each shape dragged over dx × dy lies in exactly that box, whichever way it was dragged;
    // a drag along one row or column draws nothing.
    struct Case {
        int tool;
        QPoint a, b;
        QRect box;
    } cases[] = {
        {kToolRectangle, {20, 20}, {50, 110}, QRect(20, 20, 30, 90)},
        {kToolRoundRect, {50, 110}, {20, 20}, QRect(20, 20, 30, 90)},
        {kToolEllipse, {20, 110}, {50, 20}, QRect(20, 20, 30, 90)},
        {kToolRectangle, {5, 5}, {6, 6}, QRect(5, 5, 1, 1)},
        {kToolEllipse, {5, 40}, {6, 5}, QRect(5, 5, 1, 35)},
        {kToolRectangle, {5, 5}, {40, 5}, QRect()},
        {kToolEllipse, {5, 5}, {5, 40}, QRect()},
    };
    for (const Case& c : cases) {
        QImage pic = CreateFilledImage(60, 120, kWhite);
        // Pen and fill are both kPen, so the bounding box covers outline and interior alike.
        DrawShape(pic, c.tool, c.a, c.b, 1, 0, kPen, kPen);
        QRect box;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if (pic.pixel(x, y) == kPen) box |= QRect(x, y, 1, 1);
        EXPECT_EQ(box, c.box) << c.tool << " (" << c.a.x() << "," << c.a.y() << ")";
    }
}

// A drawn rectangle or ellipse covers the very pixels of the script figure with the same
// corners.
TEST(DrawTools, DrawnShapesMatchScriptFigures) {
    // The material list lets the script's name "brick" resolve to its colour value; env.list
    // points at this local list, which must outlive every RunDrawingScript call below.
    MaterialList list;
    TRec brick;
    brick.MatName = "brick";
    brick.MyColor = 0x123456;
    list.Add(brick);
    ScriptEnvironment env;
    env.list = &list;
    // The tool draws in the same colour that the script derives from the material's value, so the
    // two images can be compared pixel for pixel.
    const QRgb colour = RgbFromColorValue(brick.MyColor);
    struct Case {
        int tool;
        const char* script;
        QPoint a, b;
    } cases[] = {
        {kToolRectangle, "R 20 20 50 110 brick", {20, 20}, {50, 110}},
        {kToolEllipse, "E 20 20 50 110 brick", {20, 20}, {50, 110}},
        {kToolEllipse, "E 3 7 60 18 brick", {60, 18}, {3, 7}},
        {kToolRectangle, "R 10 20 110 70 brick", {110, 70}, {10, 20}},
    };
    // Some cases drag from the far corner while the script names the near one first, so matching
    // images also show that drag direction does not change the pixels.
    for (const Case& c : cases) {
        QImage scripted = CreateFilledImage(120, 120, kWhite);
        RunDrawingScript(c.script, scripted, env);
        QImage drawn = CreateFilledImage(120, 120, kWhite);
        DrawShape(drawn, c.tool, c.a, c.b, 1, 0, colour, colour);
        // Guards against both images staying blank, which would compare equal.
        EXPECT_GT(Count(drawn, colour), 0) << c.script;
        EXPECT_EQ(drawn, scripted) << c.script;
    }
    // "R 10 20 110 70" covers 100 × 50 pixels.
    QImage wall = CreateFilledImage(120, 120, kWhite);
    DrawShape(wall, kToolRectangle, {10, 20}, {110, 70}, 1, 0, colour, colour);
    // 110 − 10 by 70 − 20, with the far corner's row and column excluded, as in the drag test.
    EXPECT_EQ(Count(wall, colour), 100 * 50);
}

TEST(DrawTools, PolylineClosesOnlyWithMoreThanTwoPoints) {
    QImage two = CreateFilledImage(20, 20, kWhite);
    DrawPolyline(two, {{2, 2}, {12, 2}}, true, 1, kPen);
    // 11 pixels, x 2 to 12 inclusive: the polyline paints its last point, and closing a two-point
    // line adds nothing new.
    EXPECT_EQ(Count(two, kPen), 11);
    QImage three = CreateFilledImage(20, 20, kWhite);
    DrawPolyline(three, {{2, 2}, {12, 2}, {12, 12}}, true, 1, kPen);
    EXPECT_EQ(three.pixel(7, 7), kPen);  // on the closing diagonal
    QImage open = CreateFilledImage(20, 20, kWhite);
    DrawPolyline(open, {{2, 2}, {12, 2}, {12, 12}}, false, 1, kPen);
    // The open form leaves (7, 7) white, so in the closed form only the closing segment painted
    // it.
    EXPECT_EQ(open.pixel(7, 7), kWhite);
    QImage one = CreateFilledImage(20, 20, kWhite);
    DrawPolyline(one, {{2, 2}}, true, 1, kPen);
    // A single point draws nothing, even when closed.
    EXPECT_EQ(Count(one, kPen), 0);
}
