// A picture of three colours through the whole mapping: the scan finds three materials, the
// pixels map to them, and the pre-processor's Update turns a BITMAP rectangle into
// rectangles that follow the colour areas pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <map>

#include "bitmap/BitmapColor.h"
#include "bitmap/BitmapMaterials.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"

namespace nodra {
namespace {

constexpr int32_t kRed = 255, kBlue = 16711680, kGreen = 65280;

class BitmapConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProblemData(P);
        P.ScaleFactor = 10;
        P.MeshCellsX = P.MeshCellsY = P.MeshCellsMax = 50;
        P.LongBoundaries = true;
        list.AddBasic();
        list.Add(TRec{"Brick", "0.6", "0.6", "1.5", kRed, 0});
        list.Add(TRec{"Glass", "1.0", "1.0", "2.0", kBlue, 0});
        list.Add(TRec{"Wood", "0.13", "0.13", "0.8", kGreen, 0});
        saved = bitmapHooks();
        bitmapHooks().listRows = [this] { return static_cast<int>(rows.size()); };
        bitmapHooks().scanPic = [this] { return ScanPic(picture, rows, list, grid).status == ScanPicStatus::Ok; };
        bitmapHooks().cells = [this] { return ConversionCells(grid, picture.width(), picture.height()); };
        bitmapHooks().trimDown = [] { return false; };
    }
    void TearDown() override { bitmapHooks() = saved; }

    ScriptedHost host;
    ScopedHost scoped{host};
    Problem P;
    DrawingState S;
    MaterialList list;
    DrawingConversion conv;
    QImage picture;
    std::vector<BitmapMaterialRow> rows;
    BitmapMaterialGrid grid;
    BitmapHooks saved;
};

TEST_F(BitmapConversionTest, ThreeColourBandsBecomeThreeMaterials) {
    // 30 × 10 pixels: red x 0..9, blue 10..19, green 20..29.
    picture = QImage(30, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) picture.setPixel(x, y, RgbFromColorValue(x < 10 ? kRed : x < 20 ? kBlue : kGreen));
    const ScanResult scan = ScanColors(picture, list, {});
    rows = scan.rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(scan.colorsMatching, 3);

    // A BITMAP rectangle of 300 × 100 drawing units: 10 units a pixel.
    DrawObject o;
    o.cls = DrawClass::TPipeObj;
    o.X = 0;
    o.Y = -100;
    o.X2 = 300;
    o.Y2 = 0;
    o.MyMaterial = "BITMAP";
    S.drawing.layer(kLayerMaterials).Objects.push_back(o);
    // The rectangle keeps its drawn size: not sized from the picture's scale.
    P.Opt.CBUseScale = false;
    ASSERT_TRUE(conv.MyValidate(P, S, list, true, false)) << (host.infos.empty() ? "" : host.infos.back());

    // One rectangle per band and pixel row, each exactly over its colour's pixels.
    const std::map<int, std::string> band = {{0, "Brick"}, {100, "Glass"}, {200, "Wood"}};
    ASSERT_EQ(conv.RectCount, 30);
    std::map<std::string, double> area;
    for (int k = 0; k < conv.RectCount; ++k) {
        const ConvRect& r = conv.ConvRects[static_cast<size_t>(k)];
        ASSERT_TRUE(band.count(static_cast<int>(r.x1))) << r.x1;
        EXPECT_DOUBLE_EQ(r.x2 - r.x1, 100.0);
        EXPECT_DOUBLE_EQ(r.y1 - r.y2, 10.0);
        EXPECT_EQ(list.at(r.mat).MatName, band.at(static_cast<int>(r.x1)));
        area[list.at(r.mat).MatName] += (r.x2 - r.x1) * (r.y1 - r.y2);
    }
    for (const auto& [name, a] : area) EXPECT_DOUBLE_EQ(a, 100.0 * 100.0) << name;
}

}  // namespace
}  // namespace nodra
