#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "core/CellModel.h"
#include "core/Problem.h"
#include "fixtures/SolverFixtures.h"
#include "input/InputMesh.h"
#include "results/FieldRender.h"
#include "results/PostState.h"

using namespace nodra;

namespace {

constexpr QRgb kBackground = 0xff123456;

// A square of 1 m, n × n cells of λ = 1, holding the exact field T = 10 + 20·x: node
// temperatures at the cell centres and the face flows of q = −λ·dT/dx = −20 W/m².
std::unique_ptr<Problem> LinearSquare(int n) {
    auto P = nodra::testing::MakeSquare(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) P->CellTemp(i, j) = 10 + 20 * P->CellXc[static_cast<std::size_t>(i)];
    P->FlowX.fill(0);
    P->FlowY.fill(0);
    for (int i = 0; i <= n; ++i)
        for (int j = 1; j <= n; ++j) P->FlowX(i, j) = static_cast<float>(-20 * P->CellDY[static_cast<std::size_t>(j)]);
    return P;
}

PostState ViewOf(const Problem& P, int w, int h) {
    PostState S;
    SetPixelArea(S.view, w, h);
    NewView(S, P);
    return S;
}

QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kBackground);
    return image;
}

QRgb PaletteRgb(const ColorState& C, int k) {
    const uint32_t c = C.ColorPalette[static_cast<std::size_t>(k)];
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace

TEST(FieldRender, TemperatureColoursFollowTheExactLinearField) {
    auto P = LinearSquare(37);
    PostState S = ViewOf(*P, 320, 240);
    S.colors.TempScaleMin = 10;
    S.colors.TempScaleMax = 30;
    QImage image = Blank(320, 240);
    FieldRenderer renderer;
    FieldOptions o;
    o.mode = FieldMode::T;
    const FieldDrawResult r = renderer.DrawFieldByPixel(*P, S.view, S.colors, o, image);
    ASSERT_GT(r.painted, 10000);
    long exact = 0, checked = 0;
    for (int Y = 0; Y < 240; ++Y)
        for (int X = 0; X < 320; ++X) {
            const QRgb got = image.pixel(X, Y);
            if (got == kBackground) continue;
            const ViewPoint m = ScreenToModel(S.view, X, Y);
            const int k = ColorIndex(S.colors, static_cast<float>((20 * m.x) / 20));
            ++checked;
            if (got == PaletteRgb(S.colors, k)) {
                ++exact;
                continue;
            }
            // Only at a colour step may rounding pick the neighbour.
            const bool neighbour = (k > 1 && got == PaletteRgb(S.colors, k - 1)) ||
                                   (k < S.colors.NumColors && got == PaletteRgb(S.colors, k + 1));
            EXPECT_TRUE(neighbour) << X << "," << Y;
        }
    EXPECT_EQ(checked, r.painted);
    EXPECT_GT(exact, checked * 95 / 100);
    // The painted range seen is that of the field: 10 .. 30 within a pixel's width.
    EXPECT_NEAR(S.colors.SeenTMin, 10, 0.3);
    EXPECT_NEAR(S.colors.SeenTMax, 30, 0.3);
    // Outside the model nothing is painted.
    EXPECT_EQ(image.pixel(0, 0), kBackground);
    EXPECT_EQ(image.pixel(319, 239), kBackground);
}

TEST(FieldRender, FluxMagnitudeIsUniformForOneDimensionalFlow) {
    auto P = LinearSquare(20);
    PostState S = ViewOf(*P, 200, 200);
    S.colors.FluxScaleMin = 0;
    S.colors.FluxScaleMax = 40;  // |q| = 20 W/m² is the middle of the range
    QImage image = Blank(200, 200);
    FieldRenderer renderer;
    FieldOptions o;
    o.mode = FieldMode::Q;
    const FieldDrawResult r = renderer.DrawFieldByPixel(*P, S.view, S.colors, o, image);
    ASSERT_GT(r.painted, 1000);
    const QRgb middle = PaletteRgb(S.colors, ColorIndex(S.colors, 0.5f));
    for (int Y = 0; Y < 200; ++Y)
        for (int X = 0; X < 200; ++X) {
            const QRgb got = image.pixel(X, Y);
            if (got != kBackground) { ASSERT_EQ(got, middle) << X << "," << Y; }
        }
    EXPECT_NEAR(S.colors.SeenQMin, 20, 1e-3);
    EXPECT_NEAR(S.colors.SeenQMax, 20, 1e-3);
}

TEST(FieldRender, DivergedCellsStayInTheBackground) {
    auto P = LinearSquare(10);
    P->CellTemp(5, 5) = std::numeric_limits<double>::quiet_NaN();
    PostState S = ViewOf(*P, 200, 200);
    S.colors.TempScaleMin = 10;
    S.colors.TempScaleMax = 30;
    QImage image = Blank(200, 200);
    FieldRenderer renderer;
    FieldOptions o;
    o.mode = FieldMode::T;
    const FieldDrawResult r = renderer.DrawFieldByPixel(*P, S.view, S.colors, o, image);
    EXPECT_GT(r.painted, 1000);
    const DevicePoint centre = ModelToPixel(S.view, static_cast<float>(P->CellXc[5]), static_cast<float>(P->CellYc[5]));
    EXPECT_EQ(image.pixel(centre.X, centre.Y), kBackground);
    const DevicePoint other = ModelToPixel(S.view, static_cast<float>(P->CellXc[2]), static_cast<float>(P->CellYc[5]));
    EXPECT_NE(image.pixel(other.X, other.Y), kBackground);
}

TEST(FieldRender, HiddenBandsAreNotPainted) {
    auto P = LinearSquare(20);
    PostState S = ViewOf(*P, 200, 200);
    S.colors.TempScaleMin = 10;
    S.colors.TempScaleMax = 30;
    S.colors.NumBands = 21;
    S.colors.AllBandsShown = false;
    S.colors.BandShown.fill(false);
    FieldRenderer renderer;
    FieldOptions o;
    o.mode = FieldMode::T;
    QImage image = Blank(200, 200);
    EXPECT_EQ(renderer.DrawFieldByPixel(*P, S.view, S.colors, o, image).painted, 0);
    QImage cells = Blank(200, 200);
    QPainter painter(&cells);
    EXPECT_EQ(renderer.DrawFieldByCell(*P, S.view, S.colors, o, painter).painted, 0);
    painter.end();
    // Band 1 only: T up to 10.5 °C, the first 1/40 of the width.
    S.colors.BandShown[1] = true;
    image = Blank(200, 200);
    renderer.DrawFieldByPixel(*P, S.view, S.colors, o, image);
    for (int Y = 0; Y < 200; ++Y)
        for (int X = 0; X < 200; ++X)
            if (image.pixel(X, Y) != kBackground) { EXPECT_LE(ScreenToModel(S.view, X, Y).x, 0.025 + 0.01); }
}

TEST(FieldRender, MaterialsTakeTheirLegendColours) {
    auto P = nodra::testing::MakeWall({{0.3, 1.0f, 1.0f, 6}, {0.2, 0.1f, 1.0f, 4}}, 0.5, 5, 20, 0.13f, 0, 0.04f);
    RefreshBoxNumbers(*P);
    PostState S = ViewOf(*P, 300, 300);
    RebuildMaterialLists(*P, S.colors);  // names: the default material, layer 1, layer 2
    ASSERT_EQ(S.colors.NumMatRows, 3);
    QImage image = Blank(300, 300);
    FieldRenderer renderer;
    FieldOptions o;
    o.mode = FieldMode::Mat;
    ASSERT_GT(renderer.DrawFieldByPixel(*P, S.view, S.colors, o, image).painted, 1000);
    const QRgb first = qRgb(0, 128, 0), second = qRgb(0, 255, 255);  // default colours 2 and 3
    const DevicePoint a = ModelToPixel(S.view, 0.15f, 0.25f), b = ModelToPixel(S.view, 0.4f, 0.25f);
    EXPECT_EQ(image.pixel(a.X, a.Y), first);
    EXPECT_EQ(image.pixel(b.X, b.Y), second);
    // The cell method paints the same colours.
    QImage cells = Blank(300, 300);
    QPainter painter(&cells);
    EXPECT_EQ(renderer.DrawFieldByCell(*P, S.view, S.colors, o, painter).painted, 50);
    painter.end();
    EXPECT_EQ(cells.pixel(a.X, a.Y), first);
    EXPECT_EQ(cells.pixel(b.X, b.Y), second);
}

TEST(FieldRender, CellMethodPaintsNodeTemperatures) {
    auto P = LinearSquare(8);
    PostState S = ViewOf(*P, 240, 240);
    S.colors.TempScaleMin = 10;
    S.colors.TempScaleMax = 30;
    QImage image = Blank(240, 240);
    QPainter painter(&image);
    FieldRenderer renderer;
    FieldOptions o;
    o.mode = FieldMode::T;
    EXPECT_EQ(renderer.DrawFieldByCell(*P, S.view, S.colors, o, painter).painted, 64);
    painter.end();
    for (int i = 1; i <= 8; ++i) {
        const float xc = static_cast<float>(P->CellXc[static_cast<std::size_t>(i)]);
        const DevicePoint d = ModelToPixel(S.view, xc, 0.5f);
        EXPECT_EQ(image.pixel(d.X, d.Y), PaletteRgb(S.colors, ColorIndex(S.colors, xc))) << i;
    }
}

TEST(FieldRender, CountTextsAndMethodChoice) {
    FieldDrawResult r;
    r.painted = 1234;
    r.columns = 99;
    r.rows = 49;
    EXPECT_EQ(FieldCountText(r), "1234 Pixels (100x50)");
    r.byPixel = false;
    EXPECT_EQ(FieldCountText(r), "1234 Polygons");

    auto few = nodra::testing::MakeSquare(4);
    PostState S = ViewOf(*few, 400, 400);
    EXPECT_TRUE(PixelDrawIsFaster(*few, S.view, true));
    EXPECT_FALSE(PixelDrawIsFaster(*few, S.view, false));  // 9 cells against ~100 000 pixels
    auto many = nodra::testing::MakeSquare(1000);
    PostState M = ViewOf(*many, 400, 400);
    EXPECT_TRUE(PixelDrawIsFaster(*many, M.view, false));
}

TEST(FieldRender, ThousandByThousandCellsFillTheView) {
    auto P = LinearSquare(1000);
    PostState S = ViewOf(*P, 1000, 800);
    ZoomView(S.view, 2.2, 2.2);  // the model covers the whole view
    S.colors.TempScaleMin = 10;
    S.colors.TempScaleMax = 30;
    QImage image = Blank(1000, 800);
    FieldRenderer renderer;
    FieldOptions o;
    o.mode = FieldMode::T;
    const FieldDrawResult r = renderer.DrawFieldByPixel(*P, S.view, S.colors, o, image);
    EXPECT_EQ(r.painted, static_cast<long>(r.columns + 1) * (r.rows + 1));
    EXPECT_GT(r.painted, 790000);
    // Left edge cold, right edge warm, as T = 10 + 20·x says.
    const ViewPoint left = ScreenToModel(S.view, 1, 400), right = ScreenToModel(S.view, 998, 400);
    EXPECT_EQ(image.pixel(1, 400), PaletteRgb(S.colors, ColorIndex(S.colors, left.x)));
    EXPECT_EQ(image.pixel(998, 400), PaletteRgb(S.colors, ColorIndex(S.colors, right.x)));
}
