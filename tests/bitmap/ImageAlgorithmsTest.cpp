// Brightness, contrast, saturation and gamma on a 3 × 3 picture against values worked out by
// hand from their formulas.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <functional>

#include "bitmap/ImageAlgorithms.h"

using namespace nodra;

namespace {

// The nine pixels of the test picture, row by row.
const std::array<QRgb, 9> kPixels = {
    qRgb(0, 0, 0),     qRgb(255, 255, 255), qRgb(128, 128, 128),  //
    qRgb(200, 100, 50), qRgb(10, 20, 30),   qRgb(127, 129, 64),   //
    qRgb(255, 0, 0),   qRgb(1, 254, 128),   qRgb(60, 60, 61),
};

QImage Picture() {
    QImage img(3, 3, QImage::Format_RGB32);
    // Pixel i lands at column i mod 3, row i div 3, so index 3, (200, 100, 50), is the pixel at
    // (0, 1).
    for (int i = 0; i < 9; ++i) img.setPixel(i % 3, i / 3, kPixels[static_cast<size_t>(i)]);
    return img;
}

void ExpectPixels(const QImage& img, const std::array<QRgb, 9>& want, const char* what) {
    for (int i = 0; i < 9; ++i) {
        const QRgb got = img.pixel(i % 3, i / 3);
        const QRgb w = want[static_cast<size_t>(i)];
        // On a mismatch the channels are printed apart, since a packed QRgb number is hard to
        // read.
        EXPECT_EQ(got, w) << what << " pixel " << i << ": got " << qRed(got) << " " << qGreen(got) << " "
                          << qBlue(got) << ", want " << qRed(w) << " " << qGreen(w) << " " << qBlue(w);
    }
}

}  // namespace

TEST(ImageAlgorithms, Brightness) {
    // delta = v·255 div 100: 50 → 127; −30 → −76 (truncated towards zero).
    QImage a = Picture();
    // Delta 127 is added to each channel and clamped to 0…255: (200, 100, 50) gives (327 → 255,
    // 227, 177), and (127, 129, 64) gives (254, 256 → 255, 191).
    AdjustBrightness(a, 50);
    ExpectPixels(a,
                 {qRgb(127, 127, 127), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 227, 177),
                  qRgb(137, 147, 157), qRgb(254, 255, 191), qRgb(255, 127, 127), qRgb(128, 255, 255),
                  qRgb(187, 187, 188)},
                 "brightness 50");
    QImage b = Picture();
    // Delta −76: white gives 179, and (1, 254, 128) gives (−75 → 0, 178, 52).
    AdjustBrightness(b, -30);
    ExpectPixels(b,
                 {qRgb(0, 0, 0), qRgb(179, 179, 179), qRgb(52, 52, 52), qRgb(124, 24, 0), qRgb(0, 0, 0),
                  qRgb(51, 53, 0), qRgb(179, 0, 0), qRgb(0, 178, 52), qRgb(0, 0, 0)},
                 "brightness -30");
    // The ends: white and black.
    QImage w = Picture(), k = Picture();
    AdjustBrightness(w, 100);
    // At 100 the delta is 255, which drives every channel to 255. At −100 it is −255, which drives
    // every channel to 0.
    AdjustBrightness(k, -250);  // clamped to −100
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(w.pixel(i % 3, i / 3), qRgb(255, 255, 255));
        EXPECT_EQ(k.pixel(i % 3, i / 3), qRgb(0, 0, 0));
    }
}

TEST(ImageAlgorithms, Contrast) {
    // v = 50: c' = round((c − 128)·1.5) + 128, halves to even.
    // 0 → −192+128 → 0; 255 → 190.5 → 190 → 318 → 255; 200 → 236; 100 → 86; 50 → 11;
    // 10 → −177+128 = −49 → 0; 20 → −162 → 0; 30 → −147 → 0; 127 → −1.5 → −2 → 126;
    // 129 → 1.5 → 2 → 130; 64 → −96 → 32; 1 → −190.5 → −190 → 0; 254 → 189 → 255;
    // 60 → −102 → 26; 61 → −100.5 → −100 → 28.
    QImage a = Picture();
    AdjustContrast(a, 50);
    // The grey (128, 128, 128) stays put, since c − 128 = 0 for each channel.
    ExpectPixels(a,
                 {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(236, 86, 11), qRgb(0, 0, 0),
                  qRgb(126, 130, 32), qRgb(255, 0, 0), qRgb(0, 255, 128), qRgb(26, 26, 28)},
                 "contrast 50");
    // −100: every channel 128.
    QImage g = Picture();
    // At −100 the factor 1.5 of v = 50 becomes 0, so every difference from 128 vanishes.
    AdjustContrast(g, -100);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(g.pixel(i % 3, i / 3), qRgb(128, 128, 128));
}

TEST(ImageAlgorithms, Saturation) {
    // v = −50: c' = m + round((c − m)·0.5), m = (R + G + B) div 3.
    // (200,100,50): m 116 → 116+42, 116−8, 116−33 = (158, 108, 83)
    // (10,20,30): m 20 → 15, 20, 25
    // (127,129,64): m 106 → 106+10.5→10 = 116, 106+11.5→12 = 118, 106−21 = 85
    // (255,0,0): m 85 → 85+85 = 170, 85−42.5→−42 = 43, 43
    // (1,254,128): m 127 → 127−63 = 64, 127+63.5→64 = 191, 127+0.5→0 = 127
    // (60,60,61): m 60 → 60, 60, 60+0.5→0 = 60
    QImage a = Picture();
    // The three grey pixels keep their values, since each channel equals the mean m.
    AdjustSaturation(a, -50);
    ExpectPixels(a,
                 {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(158, 108, 83), qRgb(15, 20, 25),
                  qRgb(116, 118, 85), qRgb(170, 43, 43), qRgb(64, 191, 127), qRgb(60, 60, 60)},
                 "saturation -50");
    // +100 doubles the distance from the mean: (200,100,50) → 116+168, 116−32, 116−132 →
    // (255, 84, 0).
    QImage b = Picture();
    // At +100 the factor is 2. For (200, 100, 50), 116 + 168 = 284 is clamped to 255 and 116 − 132
    // = −16 is clamped to 0.
    AdjustSaturation(b, 100);
    EXPECT_EQ(b.pixel(0, 1), qRgb(255, 84, 0));
    // −100: grey at the mean.
    QImage g = Picture();
    AdjustSaturation(g, -100);
    // For (1, 254, 128) the mean is 383 div 3 = 127.
    EXPECT_EQ(g.pixel(0, 1), qRgb(116, 116, 116));
    EXPECT_EQ(g.pixel(1, 2), qRgb(127, 127, 127));
}

TEST(ImageAlgorithms, Gamma) {
    EXPECT_DOUBLE_EQ(GammaOfValue(0), 1.0);
    EXPECT_NEAR(GammaOfValue(-100), 0.1, 1e-12);
    EXPECT_NEAR(GammaOfValue(100), 10.0, 1e-12);
    // Gamma 0 changes nothing.
    QImage same = Picture();
    AdjustGamma(same, 0);
    ExpectPixels(same, kPixels, "gamma 0");
    // −100 (γ = 0.1): c' = round(255·(c/255)^10): 128 → 0.253 → 0; 200 → 22.38 → 22;
    // 254 → 245.2 → 245; 129 → 0.28 → 0.
    QImage dark = Picture();
    AdjustGamma(dark, -100);
    EXPECT_EQ(dark.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(qRed(dark.pixel(0, 1)), 22);
    EXPECT_EQ(qGreen(dark.pixel(1, 2)), 245);
    // White stays white at any gamma, since 255·1^x = 255.
    EXPECT_EQ(dark.pixel(1, 0), qRgb(255, 255, 255));
    // 100 (γ = 10): c' = round(255·(c/255)^0.1): 128 → 255·0.93340 = 238.02 → 238;
    // 1 → 255·0.57459 = 146.52 → 147; 10 → 255·0.72333 = 184.45 → 184.
    QImage light = Picture();
    AdjustGamma(light, 100);
    EXPECT_EQ(qRed(light.pixel(2, 0)), 238);
    EXPECT_EQ(qRed(light.pixel(1, 2)), 147);
    EXPECT_EQ(qRed(light.pixel(1, 1)), 184);
    // Black stays black at any gamma, since 0^x = 0.
    EXPECT_EQ(light.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(ImageAlgorithms, AdjustmentsApplyInOrder) {
    // Brightness +10 (+25) first, contrast −100 (every channel 128) after it: all 128. The
    // other order would give 153.
    QImage a = Picture();
    ApplyAdjustments(a, 10, -100, 0, 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a.pixel(i % 3, i / 3), qRgb(128, 128, 128));
    QImage none = Picture();
    // With all four values at 0, every pixel must come out unchanged.
    ApplyAdjustments(none, 0, 0, 0, 0);
    ExpectPixels(none, kPixels, "no adjustment");
}
