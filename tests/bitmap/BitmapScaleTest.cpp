// The scale of a picture from a marking of a known length.
#include <gtest/gtest.h>

#include <QImage>

#include "bitmap/BitmapColor.h"
#include "bitmap/BitmapMaterials.h"
#include "bitmap/BitmapScale.h"

using namespace nodra;

namespace {

QImage White(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    return img;
}

}  // namespace

TEST(BitmapScale, HundredPixelLineOfHalfAMetre) {
    QImage img = White(200, 50);
    for (int x = 10; x <= 109; ++x) img.setPixel(x, 20, RgbFromColorValue(kMyScaleColor));
    const ScaleResult r = SetCadScale(img, kMyScaleColor, ScaleLengthType::Width, 0.5);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.W, 100);
    EXPECT_EQ(r.H, 1);
    EXPECT_DOUBLE_EQ(r.pixPerMetre, 200.0);
    EXPECT_EQ(r.memo[0], "W=109-9=100");
    EXPECT_EQ(r.memo[1], "H=20-19=1");
}

TEST(BitmapScale, DiagonalAndHeight) {
    QImage img = White(320, 420);
    img.setPixel(10, 10, RgbFromColorValue(kMyScaleColor));
    img.setPixel(309, 409, RgbFromColorValue(kMyScaleColor));  // box 300 × 400
    const ScaleResult d = SetCadScale(img, kMyScaleColor, ScaleLengthType::Diagonal, 2.0);
    EXPECT_DOUBLE_EQ(d.lengthPixels, 500.0);
    EXPECT_DOUBLE_EQ(d.pixPerMetre, 250.0);
    const ScaleResult h = SetCadScale(img, kMyScaleColor, ScaleLengthType::Height, 4.0);
    EXPECT_DOUBLE_EQ(h.pixPerMetre, 100.0);
}

TEST(BitmapScale, NoMarkingOrNoLength) {
    const ScaleResult none = SetCadScale(White(20, 20), kMyScaleColor, ScaleLengthType::Width, 1.0);
    EXPECT_FALSE(none.found);
    ASSERT_EQ(none.memo.size(), 1u);
    EXPECT_EQ(none.memo[0], "Scale color not found.");
    QImage img = White(20, 20);
    img.setPixel(3, 3, RgbFromColorValue(kMyScaleColor));
    const ScaleResult zero = SetCadScale(img, kMyScaleColor, ScaleLengthType::Width, 0.0);
    EXPECT_FALSE(zero.found);
    EXPECT_EQ(zero.pixPerMetre, 0.0);
}
