/*
 * Tests the mapping of temporary lines from drawing units to model coordinates, the search for a
 * line by its number and the matching of end circles to their line. Each test builds lines with
 * the local TempLine helper and passes a TempLineFrame holding the mesh line positions, the scale
 * factor, the length unit and a reference point. The mesh line vectors are held by pointer, so
 * they must outlive the frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "preproc/Drawing.h"
#include "preproc/TempLines.h"

using namespace nodra;

namespace {

// Builds a temporary line with its number in MyTag and its two ends in drawing units.
DrawObject TempLine(int32_t tag, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    DrawObject o;
    o.cls = DrawClass::TTempLineObj;
    o.X = x1, o.Y = y1, o.X2 = x2, o.Y2 = y2;
    o.MyTag = tag;
    return o;
}

}  // namespace

TEST(TempLines, EndsMapToModelMetresFromTheLowerLeftMeshLines) {
    // Mesh lines from −500 to 500 in x and −300 to 300 in y (drawing y grows downward, so the
    // model's bottom is drawing y 300); scale factor 10.
    const std::vector<double> xs{-500, 0, 500}, ys{-300, 100, 300};
    // Each case gives the expected ends in the listed unit, measured from the smallest x and the
    // largest drawing y.
    struct Case {
        const char* name;
        LengthUnit unit;
        DrawObject line;
        float x1, y1, x2, y2;
    } cases[] = {
        {"bottom edge, m", LengthUnit::m, TempLine(1, -500, 300, 500, 300), 0, 0, 1, 0},
        {"bottom edge, mm", LengthUnit::mm, TempLine(1, -500, 300, 500, 300), 0, 0, 1, 0},
        {"bottom edge, inch", LengthUnit::inch, TempLine(1, -500, 300, 500, 300), 0, 0, 25.4f, 0},
        {"vertical, foot", LengthUnit::foot, TempLine(1, 0, 300, 0, -300), 152.4f, 0, 152.4f, 182.88f},
        {"vertical, yard", LengthUnit::yard, TempLine(1, 500, 200, 500, 100), 914.4f, 91.44f, 914.4f, 182.88f},
    };
    for (const Case& c : cases) {
        // Fields in order: x mesh lines, y mesh lines, scale factor, unit, reference x and
        // reference y.
        TempLineFrame f{&xs, &ys, 10, c.unit, 0, 0};
        const auto e = MapTempLine(c.line, f);
        ASSERT_TRUE(e) << c.name;
        EXPECT_NEAR(e->x1, c.x1, 1e-4) << c.name;
        EXPECT_NEAR(e->y1, c.y1, 1e-4) << c.name;
        EXPECT_NEAR(e->x2, c.x2, 1e-4) << c.name;
        EXPECT_NEAR(e->y2, c.y2, 1e-4) << c.name;
    }
}

TEST(TempLines, ShownEndsAreRelativeToTheReferencePointWithYUp) {
    const std::vector<double> xs{0, 1000}, ys{-1000, 0};
    // Reference point at (100, −200); scale factor 1: a drawing unit is 0.1 mm.
    TempLineFrame f{&xs, &ys, 1, LengthUnit::mm, 100, -200};
    // Traced: x1 = (350 − 0)/10000 = 0.035 from the lowest x line; y1 = (0 − (−700))/10000 = 0.07
    // from the top y line; y1p = (−200 − (−700))/10000 = 0.05 relative to the reference point.
    const auto e = MapTempLine(TempLine(4, 350, -700, 1100, -700), f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tag, 4);
    EXPECT_FLOAT_EQ(e->x1p, 0.025f);  // (350 − 100)/10000 rounded to three decimals, × 1
    EXPECT_FLOAT_EQ(e->y1p, 0.05f);
    EXPECT_FLOAT_EQ(e->x2p, 0.1f);
    EXPECT_FLOAT_EQ(e->y2p, 0.05f);
    EXPECT_NEAR(e->x1, 0.035f, 1e-6);
    EXPECT_NEAR(e->y1, 0.07f, 1e-6);
}

TEST(TempLines, NoMeshLinesGiveNoCoordinates) {
    const std::vector<double> none, ys{0, 10};
    EXPECT_FALSE(MapTempLine(TempLine(1, 0, 0, 10, 0), TempLineFrame{&none, &ys, 10, LengthUnit::m, 0, 0}));
    // A default frame has no mesh line vectors at all, so it also maps nothing.
    EXPECT_FALSE(MapTempLine(TempLine(1, 0, 0, 10, 0), TempLineFrame{}));
}

TEST(TempLines, SearchByNumberTakesTheLastShownLine) {
    Drawing d;
    d.layer(kLayerTempLines).Objects = {TempLine(1, 0, 0, 100, 0), TempLine(2, 0, 0, 0, -100),
                                        TempLine(2, 0, 0, 0, -200)};
    const std::vector<double> xs{0, 1000}, ys{-1000, 0};
    const TempLineFrame f{&xs, &ys, 10, LengthUnit::m, 0, 0};
    bool found = false;
    // Two lines carry number 2; the later one ends at −200, and 200 units at scale factor 10 give
    // 0.2.
    auto e = FindTempLine(d, 2, f, found);
    ASSERT_TRUE(found);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->y2, 0.2f, 1e-6);
    e = FindTempLine(d, 7, f, found);
    EXPECT_FALSE(found);
    EXPECT_FALSE(e);
    // Lines on a hidden layer are not found at all.
    d.layer(kLayerTempLines).Visible = false;
    e = FindTempLine(d, 1, f, found);
    EXPECT_FALSE(found);
    // Found but not mappable without mesh lines.
    d.layer(kLayerTempLines).Visible = true;
    // found reports that the line exists even when the empty frame leaves it unmappable.
    e = FindTempLine(d, 1, TempLineFrame{}, found);
    EXPECT_TRUE(found);
    EXPECT_FALSE(e);
}

TEST(TempLines, EndCirclesBelongToTheLineEndingAtTheirCentre) {
    Drawing d;
    d.layer(kLayerTempLines).Objects = {TempLine(1, 0, 0, 100, 0), TempLine(3, 200, 50, 200, -150)};
    // A circle is given by its bounding box, 15 units around the centre.
    auto circle = [](int32_t x, int32_t y) {
        DrawObject c;
        c.cls = DrawClass::Circle;
        c.X = x - 15, c.Y = y - 15, c.X2 = x + 15, c.Y2 = y + 15;
        return c;
    };
    struct Case {
        DrawObject o;
        int32_t tag;
    } cases[] = {{circle(0, 0), 1},   {circle(100, 0), 1}, {circle(200, -150), 3},
                 {circle(200, 0), 0}, {TempLine(3, 200, 50, 200, -150), 3}};
    for (const Case& c : cases) EXPECT_EQ(TempLineNumberOf(d, c.o), c.tag) << c.o.X << "," << c.o.Y;
    DrawObject label;
    label.cls = DrawClass::Label;
    label.Text = "T1";
    // A label whose text looks like a line number still belongs to no line.
    EXPECT_EQ(TempLineNumberOf(d, label), 0);
}
