// The scale of a picture from a marking of a known length.
#include <gtest/gtest.h>

#include <QImage>

#include "bitmap/BitmapColor.h"
#include "bitmap/BitmapMaterials.h"
#include "bitmap/BitmapScale.h"

using namespace nodra;

namespace {

// Fills with opaque white (alpha and all three channels 255), so only the pixels set to the scale
// colour differ from the background.
QImage White(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    return img;
}

}  // namespace

TEST(BitmapScale, HundredPixelLineOfHalfAMetre) {
    QImage img = White(200, 50);
    // Columns 10 to 109 of row 20 make a marking 100 pixels wide and one pixel high.
    for (int x = 10; x <= 109; ++x) img.setPixel(x, 20, RgbFromColorValue(kMyScaleColor));
    const ScaleResult r = SetCadScale(img, kMyScaleColor, ScaleLengthType::Width, 0.5);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.W, 100);
    EXPECT_EQ(r.H, 1);
    // The width is the measured length here: 100 pixels over 0.5 m gives 200 pixels a metre.
    EXPECT_DOUBLE_EQ(r.pixPerMetre, 200.0);
    // The memo writes each extent as the last marked pixel minus the one before the first, 109 − 9
    // and 20 − 19.
    EXPECT_EQ(r.memo[0], "W=109-9=100");
    EXPECT_EQ(r.memo[1], "H=20-19=1");
}

TEST(BitmapScale, DiagonalAndHeight) {
    QImage img = White(320, 420);
    img.setPixel(10, 10, RgbFromColorValue(kMyScaleColor));
    img.setPixel(309, 409, RgbFromColorValue(kMyScaleColor));  // box 300 × 400
    const ScaleResult d = SetCadScale(img, kMyScaleColor, ScaleLengthType::Diagonal, 2.0);
    // The two marked pixels span 300 × 400 pixels, so the diagonal is the square root of 300² +
    // 400², 500 pixels, and 2 m of it gives 250 pixels a metre.
    EXPECT_DOUBLE_EQ(d.lengthPixels, 500.0);
    EXPECT_DOUBLE_EQ(d.pixPerMetre, 250.0);
    const ScaleResult h = SetCadScale(img, kMyScaleColor, ScaleLengthType::Height, 4.0);
    // Height takes the 400-pixel side alone: 400 pixels over 4 m gives 100.
    EXPECT_DOUBLE_EQ(h.pixPerMetre, 100.0);
}

TEST(BitmapScale, NoMarkingOrNoLength) {
    // An all-white picture has no pixel of the scale colour, so nothing is found and the memo
    // holds that one reason alone.
    const ScaleResult none = SetCadScale(White(20, 20), kMyScaleColor, ScaleLengthType::Width, 1.0);
    EXPECT_FALSE(none.found);
    ASSERT_EQ(none.memo.size(), 1u);
    EXPECT_EQ(none.memo[0], "Scale color not found.");
    QImage img = White(20, 20);
    img.setPixel(3, 3, RgbFromColorValue(kMyScaleColor));
    // The marking exists but its length is zero, so the result is not found and the scale stays 0.
    const ScaleResult zero = SetCadScale(img, kMyScaleColor, ScaleLengthType::Width, 0.0);
    EXPECT_FALSE(zero.found);
    EXPECT_EQ(zero.pixPerMetre, 0.0);
}

// The dialog's fields are refused with the reason that fits the value typed: a length that is
// no number or not above zero, or either value outside 0.000001 to 10000000.
TEST(BitmapScale, EntryRefusals) {
    struct Case {
        ScaleEntry entry;
        const char* text;
        // An empty refusal means the typed text is accepted.
        std::string refusal;
    } cases[] = {
        {ScaleEntry::Length, "0.25", ""},
        {ScaleEntry::Length, " 10000000 ", ""},
        {ScaleEntry::Length, "", kScaleLengthNotPositive},
        {ScaleEntry::Length, "0", kScaleLengthNotPositive},
        {ScaleEntry::Length, "-3", kScaleLengthNotPositive},
        {ScaleEntry::Length, "abc", kScaleLengthNotPositive},
        {ScaleEntry::Length, "0.0000001", "The length of the marking must be at least 0.000001 m."},
        {ScaleEntry::Length, "20000000", "The length of the marking must be at most 10000000 m."},
        {ScaleEntry::PixPerMetre, "0.000001", ""},
        {ScaleEntry::PixPerMetre, "0", "Scale must be greater than zero!"},
        {ScaleEntry::PixPerMetre, "", "Scale must be greater than zero!"},
        {ScaleEntry::PixPerMetre, "0.0000005", "The scale factor must be at least 0.000001 pix/m."},
        {ScaleEntry::PixPerMetre, "1e8", "The scale factor must be at most 10000000 pix/m."},
    };
    // The typed text is printed with any case that fails.
    for (const Case& c : cases) EXPECT_EQ(ScaleEntryRefusal(c.entry, c.text), c.refusal) << c.text;
}
