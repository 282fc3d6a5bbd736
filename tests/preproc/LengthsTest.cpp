// Lengths of the pre-processor: the number format, units, the status texts, the length
// panel's checks and the typed sides of a rectangle.
#include <gtest/gtest.h>

#include "preproc/Lengths.h"

namespace nodra {
namespace {

TEST(Lengths, FormatValueTable) {
    struct Case {
        double x;
        const char* trimmed;
    };
    const Case cases[] = {
        {0, "0"},          {0.0000005, "0"},  {0.0005, "0.0005"}, {0.005, "0.005"},    {0.0056, "0.006"},
        {0.05, "0.05"},    {0.0361, "0.0361"}, {0.5, "0.5"},       {12.3456, "12.346"}, {9000, "9000"},
        {-0.25, "-0.25"},  {123456, "1.23e+05"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatValue(c.x, true), c.trimmed) << c.x;
    EXPECT_EQ(FormatValue(0.5, false), "    0.5");  // width 7 untrimmed
}

TEST(Lengths, UnitsChangeTheShownLengthAndTheImperialOnesTheModel) {
    // A rectangle of 100 × 50 drawing units at scale factor 10.
    struct Case {
        LengthUnit unit;
        const char* caption;
        const char* dx;
        const char* dy;
        double metresOf100;  // what the mesh makes of the 100 units
    };
    const Case cases[] = {
        {LengthUnit::m, "[m]", "0.1", "0.05", 0.1},
        {LengthUnit::cm, "[cm]", "10", "5", 0.1},
        {LengthUnit::mm, "[mm]", "100", "50", 0.1},
        {LengthUnit::inch, "[inch]", "100", "50", 100 * 0.0254},
        {LengthUnit::foot, "[foot]", "100", "50", 100 * 0.3048},
        {LengthUnit::yard, "[yard]", "100", "50", 100 * 0.9144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const double f = LengthUnitFactor(c.unit);
        EXPECT_EQ(UnitCaption(c.unit), c.caption);
        EXPECT_EQ(FormatLength(100, 10, f), c.dx);
        EXPECT_EQ(FormatLength(50, 10, f), c.dy);
        EXPECT_NEAR(100 * MetresPerDrawingUnit(10, c.unit), c.metresOf100, 1e-12);
        LengthUnit back;
        ASSERT_TRUE(UnitFromCaption(c.caption, back));
        EXPECT_EQ(back, c.unit);
    }
    LengthUnit u = LengthUnit::m;
    std::string cycle;
    for (int k = 0; k < 6; ++k) cycle += UnitCaption(u = NextUnit(u));
    EXPECT_EQ(cycle, "[cm][mm][inch][foot][yard][m]");
    EXPECT_FALSE(UnitFromCaption("[km]", u));
    // A typed length back to drawing units: 0.5 m at scale factor 10 is 500 units.
    EXPECT_EQ(ToDrawingUnits(0.5, 10, 1), 500);
    EXPECT_EQ(ToDrawingUnits(2.54, 10, 100), 25);  // 25.4 rounds to the nearest unit
}

TEST(Lengths, StatusTextsOfMouseAndSelection) {
    LengthView v;
    v.scaleFactor = 10;
    const LengthTexts t = SetLengths(v, 30, -20, nullptr);
    EXPECT_EQ(t.xref, "x , y = ( 0.03 ,  0.02 )");
    EXPECT_EQ(t.distLabel, " dist:0.0361");  // √(0.03² + 0.02²) = 0.036056
    EXPECT_TRUE(t.L1.empty());

    v.RefX = 100;
    v.RefY = 200;
    v.unitFactor = 100;  // cm
    const int32_t sel[4] = {100, 50, 300, 150};  // minX, minY, maxX, maxY
    const LengthTexts s = SetLengths(v, 0, 0, sel);
    EXPECT_EQ(s.L1, "x :  (0 ,  20)");
    EXPECT_EQ(s.L3, "y :  (5 ,  15)");
    EXPECT_EQ(s.dx1, "dx=20");
    EXPECT_EQ(s.dy1, "dy=10");
    EXPECT_DOUBLE_EQ(s.x2, 20);
    EXPECT_DOUBLE_EQ(s.y1, 5);  // the lower side on screen
    EXPECT_DOUBLE_EQ(s.y2, 15);
}

TEST(Lengths, LengthPanelChecks) {
    struct Case {
        double x1, x2, dx, y1, y2, dy;
        const char* message;
    };
    const Case cases[] = {
        {0, 1, 1, 0, 1, 1, ""},
        {0, 1, 0, 0, 1, 1, "dx has to be greater than zero."},
        {2, 1, 1, 0, 1, 1, "x2 has to be greater than x1"},
        {0, 1, 1, 0, 1, 0, "dy has to be greater than zero."},  // blocks an x edit too
        {0, 1, 1, 3, 1, 1, "y2 has to be greater than y1"},
    };
    for (const Case& c : cases) {
        double dx = c.dx, dy = c.dy;
        EXPECT_EQ(CheckLengthFields(c.x1, c.x2, dx, c.y1, c.y2, dy), c.message);
    }
    double dx = 7, dy = 7;
    CheckLengthFields(0.25, 1.5, dx, 1, 3, dy);
    EXPECT_DOUBLE_EQ(dx, 1.25);
    EXPECT_DOUBLE_EQ(dy, 2);
}

TEST(Lengths, TypedSidesOfRectangles) {
    const LengthView v{10, 1, 0, 0};
    // "same width" 0.5 m with "upper": each rectangle keeps its own left side.
    int32_t a[4] = {100, 0, 300, 50}, b[4] = {1000, 0, 900, 50};  // b drawn right to left
    ApplyLengthToRect(a[0], a[1], a[2], a[3], 3, 0.5, 0, 0, false, v);
    ApplyLengthToRect(b[0], b[1], b[2], b[3], 3, 0.5, 0, 0, false, v);
    EXPECT_EQ(a[0], 100);
    EXPECT_EQ(a[2], 600);
    EXPECT_EQ(b[0], 900);
    EXPECT_EQ(b[2], 1400);
    // With "lower" the left side moves.
    int32_t c[4] = {100, 0, 300, 50};
    ApplyLengthToRect(c[0], c[1], c[2], c[3], 3, 0.1, 0, 0, true, v);
    EXPECT_EQ(c[0], 200);
    // Sides measured from the reference point, y upward on screen.
    const LengthView r{10, 100, 50, 500};  // cm, reference at (50, 500)
    int32_t d[4] = {0, 0, 100, 100};
    ApplyLengthToRect(d[0], d[1], d[2], d[3], 1, 0, 0, 2.0, false, r);   // left side at x = 2 cm
    ApplyLengthToRect(d[0], d[1], d[2], d[3], 4, 0, 0, 1.0, false, r);   // bottom at y = 1 cm
    ApplyLengthToRect(d[0], d[1], d[2], d[3], 5, 0, 3.0, 0, false, r);   // top at y = 3 cm
    EXPECT_EQ(d[0], 70);   // 50 + 2 cm / (0.1 cm per unit)
    EXPECT_EQ(d[3], 490);  // 500 − 10
    EXPECT_EQ(d[1], 470);  // 500 − 30
}

TEST(Lengths, MaskScaleLabelAndScaleDialog) {
    struct Case {
        double scale, unit;
        const char* mask;
    };
    const Case cases[] = {
        {10, 1, "###.###"}, {1, 1, "##.####"}, {0.1, 1, "##.#####"}, {10, 100, "#####.#"}, {100, 1, "####.##"},
        {0.5, 1, "##.#####"},  // 1000 units are 0.05 m
    };
    for (const Case& c : cases) EXPECT_EQ(LengthFieldMask(c.scale, c.unit), c.mask) << c.scale << " " << c.unit;
    EXPECT_EQ(ScaleLabel(100, 10), "1:100");
    EXPECT_EQ(ScaleLabel(25, 1), "1:2.5");
    EXPECT_EQ(ScaleFactorItem(10), 1);
    EXPECT_EQ(ScaleFactorItem(1000), 3);
    EXPECT_EQ(ScaleFactorItem(5), -1);
    EXPECT_EQ(ScaleFactorOfItem(2), 100);
}

// While a shape is drawn the readouts follow it: at scale factor 10 in metres with the
// reference point at (100, 0), a rectangle pressed at (200, -100) and dragged to (500, 100).
TEST(Lengths, ShapeReadoutsFollowTheMouse) {
    const LengthView v{10, 1, 100, 0};
    const DrawPoint press{200, -100};
    const LengthTexts r = ShapeLengths(v, &press, 1, 500, 100, false);
    EXPECT_EQ(r.L1, "x :  (0.1 ,  0.4)");
    EXPECT_EQ(r.L3, "y :  (-0.1 ,  0.1)");
    EXPECT_EQ(r.dx1, "dx=0.3");
    EXPECT_EQ(r.dy1, "dy=0.2");
    EXPECT_EQ(r.distLabel, " dist:0.4123");  // the mouse (0.4, −0.1) from the reference
    EXPECT_DOUBLE_EQ(r.x1, 0.1);
    EXPECT_DOUBLE_EQ(r.x2, 0.4);
    EXPECT_DOUBLE_EQ(r.y1, 0.1);
    EXPECT_NEAR(r.y2, -0.1, 1e-12);
    EXPECT_DOUBLE_EQ(r.dx, 0.3);
    EXPECT_DOUBLE_EQ(r.dy, 0.2);

    // A polygon with vertices (0, 0) and (300, 0) and the mouse at (300, -400): the range of
    // all three, the side from the last vertex; its sides are not typed.
    const DrawPoint vertices[2] = {{0, 0}, {300, 0}};
    const LengthTexts p = ShapeLengths(v, vertices, 2, 300, -400, true);
    EXPECT_EQ(p.L1, "x :  (-0.1 ,  0.2)");
    EXPECT_EQ(p.L3, "y :  (0 ,  0.4)");
    EXPECT_EQ(p.dx1, "dx=0");
    EXPECT_EQ(p.dy1, "dy=0.4");
    EXPECT_DOUBLE_EQ(p.dy, 0.4);
    EXPECT_EQ(p.x1, 0);
    EXPECT_EQ(p.x2, 0);
}

TEST(Lengths, FieldMaskTakesAndShowsItsDigits) {
    struct Case {
        const char* mask;
        const char* text;
        MaskEntry entry;
    };
    const Case cases[] = {
        {"###.###", "", MaskEntry::Intermediate},       {"###.###", "-", MaskEntry::Intermediate},
        {"###.###", "12.", MaskEntry::Acceptable},      {"###.###", "123.456", MaskEntry::Acceptable},
        {"###.###", "-0.5", MaskEntry::Acceptable},     {"###.###", "1234", MaskEntry::Invalid},
        {"###.###", "0.1234", MaskEntry::Invalid},      {"###.###", "1,5", MaskEntry::Invalid},
        {"###.###", "1e3", MaskEntry::Invalid},         {"###.###", "--1", MaskEntry::Invalid},
        {"#####.#", "12345.6", MaskEntry::Acceptable},  {"#####.#", "1.25", MaskEntry::Invalid},
        {"##.#####", "0.00001", MaskEntry::Acceptable}, {"##.#####", "100", MaskEntry::Invalid},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckMaskedEntry(c.mask, c.text), c.entry) << c.mask << " " << c.text;
    EXPECT_EQ(FormatForMask(0, "###.###"), "");
    EXPECT_EQ(FormatForMask(0.3, "###.###"), "0.3");
    EXPECT_EQ(FormatForMask(0.12345, "###.###"), "0.123");
    EXPECT_EQ(FormatForMask(-12.5, "#####.#"), "-12.5");
    EXPECT_EQ(FormatForMask(0.0004, "###.###"), "");  // below the mask's last digit
    EXPECT_EQ(FormatForMask(30, "#####.#"), "30");
}

}  // namespace
}  // namespace nodra
