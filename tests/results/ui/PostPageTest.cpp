// The post-processor's page: what the window shows, painted on paper.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "core/Problem.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/SolverFixtures.h"
#include "results/FieldRender.h"
#include "results/PostPrint.h"
#include "results/PostState.h"

using namespace nodra;

namespace {

// The pixels of one colour within a rectangle of the image.
int CountColour(const QImage& image, const QRect& box, QRgb colour) {
    int n = 0;
    const QRect r = box.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

QRgb ToQRgb(uint32_t c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

}  // namespace

// A band clicked away in the window leaves its temperatures white in the field; the printed
// legend shows no colour for it either, and the bands still shown keep theirs. A 1 m square at
// T = 10 + 20·x on a scale of 10 .. 30 °C with 21 bands: band 11 is 20 °C, of colour
// ColorPalette[Round(10/20·(NumColors + 1))], band 16 25 °C.
TEST(PostPage, HiddenBandPrintsWithoutItsColour) {
    auto P = nodra::testing::MakeSquare(20);
    for (int i = 1; i <= 20; ++i)
        for (int j = 1; j <= 20; ++j) P->CellTemp(i, j) = 10 + 20 * P->CellXc[static_cast<std::size_t>(i)];
    P->FieldValid = true;
    P->TScaleSet = true;
    PostState S;
    S.s.mode = FieldMode::T;
    S.colors.TempScaleMin = 10;
    S.colors.TempScaleMax = 30;
    MakeColorPalette(S.colors);
    S.colors.NumBands = 21;
    S.RequestedBands = 21;
    S.colors.BandShown.fill(true);
    S.colors.BandShown[11] = false;
    S.colors.AllBandsShown = false;
    SetPixelArea(S.view, 600, 480);
    NewView(S, *P);

    auto bandColour = [&](int band) {
        const int k = static_cast<int>(std::nearbyint((band - 1) / 20.0 * (S.colors.NumColors + 1)));
        return ToQRgb(S.colors.ColorPalette[static_cast<std::size_t>(k)]);
    };
    QImage page(1240, 1754, QImage::Format_RGB32);
    page.fill(Qt::white);
    FieldRenderer renderer;
    PageOutcome out;
    {
        QPainter painter(&page);
        out = PaintPage(*P, S, renderer, painter, page.rect());
    }
    ASSERT_FALSE(out.legendBox.isEmpty());
    EXPECT_EQ(CountColour(page, out.legendBox, bandColour(11)), 0);
    EXPECT_GT(CountColour(page, out.legendBox, bandColour(16)), 0);
    EXPECT_GT(CountColour(page, out.legendBox, bandColour(6)), 0);
    // The filter is the window's: printing leaves it as it was.
    EXPECT_FALSE(S.colors.BandShown[11]);
    EXPECT_FALSE(S.colors.AllBandsShown);
}
