/*
 * Tests how BITMAP rectangles are sized from the bitmap editor's picture: the resolution chosen
 * for a picture, the rectangle resized to the matched pixels, the underlay's extent and z-order,
 * and whole Updates through DrawingConversion::MyValidate. The fixture points the global bitmap
 * hooks at a FakeBitmap grid, so the conversion reads its materials from the test. TearDown resets
 * the hooks because the cells hook captures the fixture, which is gone after each test.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "preproc/BitmapSizing.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"

using namespace nodra;

namespace {

// A TPipeObj rectangle; in these tests Y2 is the top edge (often 0) and Y the lower, negative one.
DrawObject Rect(const std::string& material, int32_t x, int32_t y, int32_t x2, int32_t y2) {
    DrawObject o;
    o.cls = DrawClass::TPipeObj;
    o.X = x, o.Y = y, o.X2 = x2, o.Y2 = y2;
    o.MyMaterial = material;
    return o;
}

// The bitmap editor's material grid, 20 × 20 pixels, as the conversion reads it.
struct FakeBitmap {
    // Cells are stored column by column: index x * 20 + y. -1 marks an empty pixel, and any value
    // of 0 or more is a material index.
    std::vector<int32_t> cells = std::vector<int32_t>(static_cast<std::size_t>(20) * 20, -1);
    // The picture is 18 × 18 inside a grid with a stride of 20.
    int width = 18, height = 18;
    // The matched box is the bounding box of all non-negative cells. It starts from BitmapCells'
    // own initial bounds, so an empty grid leaves those bounds unchanged.
    BitmapCells view() const {
        BitmapCells c;
        c.cells = cells.data();
        c.stride = 20;
        c.imageWidth = width;
        c.imageHeight = height;
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                if (cells[static_cast<std::size_t>(x) * 20 + y] >= 0) {
                    c.BitmapMinX = std::min(c.BitmapMinX, x);
                    c.BitmapMaxX = std::max(c.BitmapMaxX, x);
                    c.BitmapMinY = std::min(c.BitmapMinY, y);
                    c.BitmapMaxY = std::max(c.BitmapMaxY, y);
                }
        return c;
    }
    void set(int x, int y, int32_t m) { cells[static_cast<std::size_t>(x) * 20 + y] = m; }
};

class BitmapSizingTest : public ::testing::Test {
protected:
    // Scale 10 makes one drawing unit 1 mm. The hooks report one material row, a successful scan
    // and no trimming.
    void SetUp() override {
        InitProblemData(P);
        P.ScaleFactor = 10;
        P.MeshCellsX = P.MeshCellsY = P.MeshCellsMax = 20;
        P.LongBoundaries = true;
        list.AddBasic();
        list.Add(TRec{"Brick", "0.6", "0.6", "1.5", 255, 0});
        bitmapHooks().listRows = [] { return 1; };
        bitmapHooks().scanPic = [] { return true; };
        bitmapHooks().cells = [this] { return bmp.view(); };
        bitmapHooks().trimDown = [] { return false; };
    }
    void TearDown() override { bitmapHooks() = BitmapHooks{}; }
    // The BITMAP rectangle is expected to be the last object on the layer; the second test inserts
    // other objects at the front so that this stays true.
    DrawObject& bitmapRect() { return S.drawing.layer(kLayerMaterials).Objects.back(); }

    ScriptedHost host;
    ScopedHost scoped{host};
    Problem P;
    DrawingState S;
    MaterialList list;
    DrawingConversion conv;
    FakeBitmap bmp;
};

}  // namespace

TEST(BitmapSizing, ResolutionKeepsThePicturesLargerSideWithinTenThousandUnits) {
    struct Case {
        double side, expected;
    } cases[] = {{0.0005, 0.0001}, {0.001, 0.0001}, {0.005, 0.001}, {0.05, 0.01}, {0.5, 0.1}, {1, 0.1},
                 {2, 1},           {50, 10},        {100, 10},      {500, 100},  {1000, 100}, {5000, 7}};
    // Each case pairs a picture side with the resolution expected for it. In the last case, side
    // 5000, the result is the 7 passed in rather than a power of ten.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ScaleFactorForBitmap(c.side, 7), c.expected) << c.side;
}

TEST(BitmapSizing, RectangleTakesTheMatchedAreaAtThePicturesScaleKeepingItsLowerLeftCorner) {
    // Matched pixels 2..5 × 3..4: 4 × 2 pixels.
    const BitmapScan scan{2, 3, 5, 4, 18, 18};
    struct Case {
        const char* name;
        double pixPerM, scaleFactor;
        LengthUnit unit;
        int32_t x2, y;
    } cases[] = {
        // 500 pix/m: 8 × 4 mm; at scale 0.1 one unit is 10 µm.
        {"metres", 500, 0.1, LengthUnit::m, 100 + 800, -400},
        {"millimetres", 500, 0.1, LengthUnit::mm, 100 + 800, -400},
        // An inch-shown drawing takes 25.4 times as many metres per unit: 8 mm is 31.5 units.
        {"inches", 500, 0.1, LengthUnit::inch, 100 + 31, -16},
        {"scale 1", 4000, 1, LengthUnit::m, 100 + 10, -5},
    };
    // At 500 pix/m the 4 × 2 matched pixels are 8 × 4 mm. At scale 0.1 (10 µm a unit) that is 800
    // × 400 units. X and Y2 stay where they are, while X2 and Y move. Millimetres give the same
    // numbers as metres; inches divide by 25.4, so 800 → 31 and 400 → 16.
    for (const Case& c : cases) {
        Drawing d;
        // The plain Brick rectangle comes first so the test can check that only the rectangle
        // named "bitmap", in any case, is resized. The return value 1 counts that one rectangle.
        d.layer(kLayerMaterials).Objects = {Rect("Brick", 0, -50, 50, 0), Rect("bitmap", 100, -999, 123, 0)};
        BitmapExtentBox e;
        EXPECT_EQ(AdjustBITMAP(d, scan, c.pixPerM, c.scaleFactor, c.unit, e), 1) << c.name;
        const DrawObject& r = d.layer(kLayerMaterials).Objects[1];
        EXPECT_EQ(r.X, 100) << c.name;
        EXPECT_EQ(r.Y2, 0) << c.name;
        EXPECT_EQ(r.X2, c.x2) << c.name;
        EXPECT_EQ(r.Y, c.y) << c.name;
        EXPECT_EQ((std::vector<int32_t>{e.minX, e.minY, e.maxX, e.maxY}), (std::vector<int32_t>{100, c.y, c.x2, 0}));
        // The plain rectangle is untouched.
        EXPECT_EQ(d.layer(kLayerMaterials).Objects[0].X2, 50);
    }
    // Without a scale the rectangle keeps its size but is measured.
    Drawing d;
    d.layer(kLayerMaterials).Objects = {Rect("BITMAP", 100, -999, 123, 0)};
    BitmapExtentBox e;
    // A pixel density of 0 means no scale is applied.
    EXPECT_EQ(AdjustBITMAP(d, scan, 0, 1, LengthUnit::m, e), 1);
    EXPECT_EQ(d.layer(kLayerMaterials).Objects[0].X2, 123);
    EXPECT_EQ(e.minY, -999);
}

TEST(BitmapSizing, UnderlaySpansTheBitmapsAndGoesToTheBack) {
    Drawing d;
    auto& objs = d.layer(kLayerMaterials).Objects;
    objs = {Rect("Brick", 0, 0, 10, 10), Rect("BITMAP", 0, -100, 200, 0), Rect("Bitmap_Underlay", 5, 5, 6, 6),
            Rect("BITMAP", 300, -50, 400, 20)};
    // The material names are matched without regard to case; "Bitmap_Underlay" counts as an
    // underlay, not as a bitmap.
    EXPECT_EQ(CountBitmaps(d), 2);
    EXPECT_EQ(CountBitmapUnderlays(d), 1);
    EXPECT_EQ(CountOtherThanBitmapsAndUnderlays(d), 1);
    BitmapExtentBox e;
    // The extent covers only the two BITMAP rectangles: x 0 … 400 and y −100 … 20. The brick and
    // the small underlay do not widen it.
    GetBITMAPSize(d, e);
    EXPECT_EQ((std::vector<int32_t>{e.minX, e.minY, e.maxX, e.maxY}), (std::vector<int32_t>{0, -100, 400, 20}));
    // The underlay is stretched over that extent and moved to index 0, so the Brick rectangle
    // shifts to index 1.
    AdjustBITMAP_UNDERLAY(d, e);
    ASSERT_EQ(objs.size(), 4u);
    EXPECT_EQ(objs[0].MyMaterial, "Bitmap_Underlay");
    EXPECT_EQ((std::vector<int32_t>{objs[0].X, objs[0].Y, objs[0].X2, objs[0].Y2}),
              (std::vector<int32_t>{0, -100, 400, 20}));
    EXPECT_EQ(objs[1].MyMaterial, "Brick");

    MaterialList list;
    list.AddBasic();
    // The front object now carries the listed material's name and index, and the change can be
    // undone.
    const ObjectRef r = AddBitmapUnderLay(d, e, list);
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(objs[0].MyMaterial, "BITMAP_UNDERLAY");
    EXPECT_EQ(objs[0].MyIndex, list.IndexOf("BITMAP_UNDERLAY"));
    EXPECT_TRUE(d.CanUndo());
}

TEST_F(BitmapSizingTest, UpdateSizesABitmapDrawingToThePicturesScale) {
    // 4 × 2 matched pixels in an 18 × 18 picture at 1000 pixels a metre: the picture is
    // 18 mm, so one drawing unit becomes 1 µm (scale 0.01), and the model 4 × 2 mm.
    const int brick = list.IndexOf("Brick");
    // Brick pixels in columns 2 to 5 and rows 3 and 4.
    for (int x = 2; x <= 5; ++x)
        for (int y = 3; y <= 4; ++y) bmp.set(x, y, brick);
    S.drawing.layer(kLayerMaterials).Objects.push_back(Rect("BITMAP", 0, -200, 400, 0));
    ASSERT_TRUE(conv.MyValidate(P, S, list, true, false)) << (host.infos.empty() ? "" : host.infos.back());
    EXPECT_DOUBLE_EQ(P.ScaleFactor, 0.01);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Scale factor => 0.01");
    EXPECT_EQ(bitmapRect().X2, 4000);
    EXPECT_EQ(bitmapRect().Y, -2000);
    double width = 0, height = 0;
    for (int k = 1; k <= P.NumMeshPointsX; ++k) width += P.SegLenX[k];
    for (int k = 1; k <= P.NumMeshPointsY; ++k) height += P.SegLenY[k];
    EXPECT_NEAR(width, 0.004, 1e-9);
    EXPECT_NEAR(height, 0.002, 1e-9);

    // With other material drawn the resolution stays; with the option off nothing is sized.
    P.ScaleFactor = 10;
    // A Brick rectangle drawn ahead of the bitmap keeps scale 10. The BITMAP rectangle is still
    // sized: 4 mm at 1 mm a unit gives 4.
    S.drawing.layer(kLayerMaterials).Objects.insert(S.drawing.layer(kLayerMaterials).Objects.begin(),
                                                     Rect("Brick", -100, -100, 0, 0));
    ASSERT_TRUE(conv.MyValidate(P, S, list, true, false));
    EXPECT_DOUBLE_EQ(P.ScaleFactor, 10);
    EXPECT_EQ(bitmapRect().X2, 4);  // 4 mm at 1 mm a unit
    P.Opt.CBUseScale = false;
    bitmapRect().X2 = 300;
    ASSERT_TRUE(conv.MyValidate(P, S, list, true, false));
    EXPECT_EQ(bitmapRect().X2, 300);
}

TEST_F(BitmapSizingTest, ABitmapInTwoPiecesGetsAnUnderlayWhenTheUserAgrees) {
    // Two blobs of brick with a gap of empty pixels between them.
    const int brick = list.IndexOf("Brick");
    // Columns 2 and 5 hold brick and columns 3 and 4 stay empty, so the matched box spans a gap.
    for (int y = 2; y <= 5; ++y) {
        bmp.set(2, y, brick);
        bmp.set(5, y, brick);
    }
    P.Opt.CBUseScale = false;
    S.drawing.layer(kLayerMaterials).Objects.push_back(Rect("BITMAP", 0, -400, 400, 0));
    // Cancelling the underlay question refuses the Update and adds no underlay. Answering Yes puts
    // one at the front, spanning the BITMAP rectangle.
    host.answers = {Answer::Cancel};
    EXPECT_FALSE(conv.MyValidate(P, S, list, true, false));
    EXPECT_EQ(CountBitmapUnderlays(S.drawing), 0);
    host.answers = {Answer::Yes};
    EXPECT_TRUE(conv.MyValidate(P, S, list, true, false)) << (host.infos.empty() ? "" : host.infos.back());
    ASSERT_EQ(CountBitmapUnderlays(S.drawing), 1);
    const DrawObject& u = S.drawing.layer(kLayerMaterials).Objects.front();
    EXPECT_EQ(u.MyMaterial, "BITMAP_UNDERLAY");
    EXPECT_EQ((std::vector<int32_t>{u.X, u.Y, u.X2, u.Y2}), (std::vector<int32_t>{0, -400, 400, 0}));
    // The model is the whole rectangle: the underlay fills the gap.
    double width = 0;
    // With CBUseScale off the rectangle keeps its 400 units, which at 1 mm a unit is 0.4 m.
    for (int k = 1; k <= P.NumMeshPointsX; ++k) width += P.SegLenX[k];
    EXPECT_NEAR(width, 0.4, 1e-7);
}
