// The conversion of a drawing into the input model: mesh lines, cells per interval, the
// boundary walk, polygons, areas, refusals, and the staging copy that keeps a refused Update
// from touching the problem. Expected values are worked out by hand from the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "core/Host.h"
#include "core/Problem.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"

namespace nodra {
namespace {

DrawObject Rect(const std::string& material, int32_t x, int32_t y, int32_t x2, int32_t y2) {
    DrawObject o;
    o.cls = DrawClass::TPipeObj;
    o.X = x;
    o.Y = y;
    o.X2 = x2;
    o.Y2 = y2;
    o.MyMaterial = material;
    return o;
}

DrawObject Label(DrawClass c, int32_t x, int32_t y) {
    DrawObject o;
    o.cls = c;
    o.X = x;
    o.Y = y;
    return o;
}

class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProblemData(P);
        P.ScaleFactor = 10;  // one drawing unit is 1 mm
        P.MeshCellsX = P.MeshCellsY = P.MeshCellsMax = 50;
        P.LongBoundaries = true;
        list.AddBasic();
        list.Add(TRec{"Brick", "0.6", "0.6", "1.5", 255, 0});
        list.Add(TRec{"Insulation", "0.04", "0.04", "0.05", 65280, 0});
        list.Add(TRec{"Broken", "abc", "1", "1", 0, 0});
    }
    void add(DrawObject o, int layerNo = kLayerMaterials) { S.drawing.layer(layerNo).Objects.push_back(std::move(o)); }
    bool update() { return conv.MyValidate(P, S, list, true, false); }

    ScriptedHost host;
    ScopedHost scoped{host};
    Problem P;
    DrawingState S;
    MaterialList list;
    DrawingConversion conv;
};

// Two rectangles side by side: lines, segment lengths, cells, the walk and the guessed types.
TEST_F(ConversionTest, TwoRectanglesGiveLinesCellsAndWalk) {
    add(Rect("Brick", 0, -100, 100, 0));
    add(Rect("Insulation", 100, -100, 300, 0));
    conv.settings.GuessBCsAtUpdate = true;
    ASSERT_TRUE(update()) << (host.infos.empty() ? "" : host.infos.back());

    EXPECT_EQ(conv.LinesX, (std::vector<double>{0, 100, 300}));
    EXPECT_EQ(conv.LinesY, (std::vector<double>{-100, 0}));
    ASSERT_EQ(P.NumMeshPointsX, 2);
    ASSERT_EQ(P.NumMeshPointsY, 1);
    EXPECT_NEAR(P.SegLenX[1], 0.1, 1e-7);
    EXPECT_NEAR(P.SegLenX[2], 0.2, 1e-7);
    EXPECT_NEAR(P.SegLenY[1], 0.1, 1e-7);
    // N = 50 for the 300-unit width, 50·100/300 = 16.7 → 17 in y; intervals 16.7 → 17, 33.3 → 33.
    EXPECT_EQ(P.SegCellsX[1], 17);
    EXPECT_EQ(P.SegCellsX[2], 33);
    EXPECT_EQ(P.SegCellsY[1], 17);
    EXPECT_EQ(P.NumCellsX, 50);
    EXPECT_EQ(P.NumCellsY, 17);

    // Counter-clockwise from the lowest-left corner: bottom, right side, top, left side.
    ASSERT_EQ(P.NumBounds, 4);
    const int corners[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(P.BoundPtI[c], corners[c][0]) << c;
        EXPECT_EQ(P.BoundPtJ[c], corners[c][1]) << c;
    }
    EXPECT_EQ(P.BoundaryError, 0);
    // Guessed: the first segment 1, then 2 until the top runs towards −x (1), then 3.
    EXPECT_EQ(P.bound[1].bctype, 1);
    EXPECT_EQ(P.bound[2].bctype, 2);
    EXPECT_EQ(P.bound[3].bctype, 1);
    EXPECT_EQ(P.bound[4].bctype, 3);

    // Materials: rectangle k has property k + 1; the cells follow.
    ASSERT_EQ(P.NumThermRects, 2);
    EXPECT_FLOAT_EQ(P.ThermProps[2].lx, 0.6f);
    EXPECT_FLOAT_EQ(P.ThermProps[3].lx, 0.04f);
    EXPECT_FLOAT_EQ(P.ThermProps[3].c, 0.05f);
    EXPECT_EQ(P.ThermProps[2].name, "Brick");
    EXPECT_EQ(P.CellBoxNo(17, 5), 2);
    EXPECT_EQ(P.CellBoxNo(18, 5), 3);
    EXPECT_FLOAT_EQ(P.CellLambdaX(18, 1), 0.04f);
    EXPECT_TRUE(P.PreprocUpdated);
}

// Corners of walks worked out by hand.
TEST_F(ConversionTest, WalksFollowTheOutline) {
    struct Case {
        const char* name;
        std::vector<DrawObject> objects;
        bool longBoundaries;
        std::vector<MeshPoint> corners;
    };
    const std::vector<Case> cases = {
        {"L-shape, six corners counter-clockwise",
         {Rect("Brick", 0, -100, 200, 0), Rect("Brick", 0, -200, 100, -100)},
         true,
         {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"two rectangles, short segments",
         {Rect("Brick", 0, -100, 100, 0), Rect("Brick", 100, -100, 300, 0)},
         false,
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}},
        {"a cut point splits the right side",
         {Rect("Brick", 0, -100, 100, 0), Label(DrawClass::TBCPointObj, 100, -50)},
         true,
         {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 2}}},
    };
    for (const Case& c : cases) {
        S.drawing.Clear();
        for (const DrawObject& o : c.objects) add(o, o.cls == DrawClass::TBCPointObj ? kLayerBCPoints : kLayerMaterials);
        P.LongBoundaries = c.longBoundaries;
        ASSERT_TRUE(update()) << c.name;
        ASSERT_EQ(P.NumBounds, static_cast<int>(c.corners.size())) << c.name;
        for (std::size_t k = 0; k < c.corners.size(); ++k) {
            EXPECT_EQ(P.BoundPtI[k], c.corners[k].i) << c.name << " corner " << k;
            EXPECT_EQ(P.BoundPtJ[k], c.corners[k].j) << c.name << " corner " << k;
        }
        EXPECT_EQ(P.BoundaryError, 0) << c.name;
    }
}

// Guessed types round an L: the segments before the first one that runs towards −x along
// the top line are type 2, that one 1, the ones after it 3; the first segment is 1.
TEST_F(ConversionTest, GuessedTypesRoundAnL) {
    add(Rect("Brick", 0, -100, 200, 0));
    add(Rect("Brick", 0, -200, 100, -100));
    conv.settings.GuessBCsAtUpdate = true;
    ASSERT_TRUE(update());
    ASSERT_EQ(P.NumBounds, 6);
    const int types[6] = {1, 2, 2, 2, 1, 3};
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(P.bound[k].bctype, types[k - 1]) << k;
}

// A 40 × 40 block of small rectangles: 160 unit segments, or the four sides; the inner
// edges are never walked.
TEST_F(ConversionTest, BlockOfRectanglesWalksOnlyItsOutline) {
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) add(Rect((i + j) % 2 ? "Brick" : "Insulation", i * 10, -(j + 1) * 10, (i + 1) * 10, -j * 10));
    P.LongBoundaries = false;
    ASSERT_TRUE(update());
    EXPECT_EQ(P.NumBounds, 160);
    P.LongBoundaries = true;
    ASSERT_TRUE(update());
    EXPECT_EQ(P.NumBounds, 4);
    EXPECT_EQ(P.NumThermRects, 1600);
}

TEST_F(ConversionTest, SharedEdgesShareALine) {
    add(Rect("Brick", 0, -100, 100, 0));
    add(Rect("Brick", 100, -100, 200, 0));
    ASSERT_TRUE(update());
    EXPECT_EQ(conv.NumLinesX(), 3);
    // 100.5 cannot be drawn in whole units; the line list compares exactly all the same.
    conv.ConvX = {0, 100, 100.5, 200};
    conv.ConvY = {0, 0, 0, 0};
    conv.ConvPointCount = 4;
    conv.CollectLines();
    EXPECT_EQ(conv.NumLinesX(), 4);
}

// Half-way cell counts go to the even neighbour: 2.5 → 2 and 47.5 → 48.
TEST_F(ConversionTest, HalfWayCellCountsRoundToEven) {
    add(Rect("Brick", 0, -1000, 50, 0));
    add(Rect("Brick", 50, -1000, 1000, 0));
    ASSERT_TRUE(update());
    EXPECT_EQ(P.SegCellsX[1], 2);
    EXPECT_EQ(P.SegCellsX[2], 48);
}

// Five one-unit intervals and one long one would need 1005 cells: the count in use drops by
// 15 before the intervals are filled.
TEST_F(ConversionTest, TooManyCellsReduceTheCountInUse) {
    for (int k = 0; k < 5; ++k) add(Rect("Brick", k, -100, k + 1, 0));
    add(Rect("Brick", 5, -100, 100005, 0));
    P.Opt.UseMesh = 1;
    P.MeshCellsX = 1000;
    P.MeshCellsY = 10;
    ASSERT_TRUE(update());
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(P.SegCellsX[k], 1) << k;
    EXPECT_EQ(P.SegCellsX[6], 985);  // round(100000 · 985 / 100005)
    EXPECT_EQ(P.NumCellsX, 990);
}

TEST_F(ConversionTest, ModificationAreasFollowTheMaterialsWithTheirType) {
    add(Rect("MOD: C Area with given temp - Constant", 20, -80, 80, -20));
    add(Rect("Brick", 0, -100, 100, 0));
    add(Rect("Initial temperature area", 0, -50, 50, 0));
    ASSERT_TRUE(update());
    ASSERT_EQ(conv.ConvRects.size(), 3u);
    EXPECT_EQ(conv.ConvRects[0].kind, ConvKind::Material);
    EXPECT_EQ(conv.ConvRects[1].kind, ConvKind::ModArea);
    EXPECT_EQ(conv.ConvRects[2].kind, ConvKind::InitArea);
    EXPECT_EQ(P.NumThermRects, 1);
    ASSERT_EQ(P.NumModAreas, 1);
    EXPECT_EQ(P.ModTypes[P.ModAreas[1].modtype].letter, 'C');
    EXPECT_EQ(P.NumInitAreas, 1);
    // The z-order changed for good: the area is now drawn last.
    EXPECT_EQ(S.drawing.layer(kLayerMaterials).Objects.back().MyMaterial, "Initial temperature area");
}

// A right triangle of legs 1000 becomes a stair whose area is the triangle's within one row
// of cells (step 5).
TEST_F(ConversionTest, PolygonBecomesAStairOfTheRightArea) {
    DrawObject tri;
    tri.cls = DrawClass::TPolyObj;
    tri.MyMaterial = "Brick";
    tri.Points = {{0, 0}, {1000, 0}, {0, -1000}};
    add(tri);
    ASSERT_TRUE(update()) << (host.infos.empty() ? "" : host.infos.back());
    EXPECT_EQ(conv.PolyIntervals, 200);
    double area = 0;
    for (const ConvRect& r : conv.ConvRects) {
        area += (r.x2 - r.x1) * (r.y1 - r.y2);
        EXPECT_GE(r.x1, 0);
        EXPECT_LE(r.x2, 1000);
        EXPECT_LE(r.y1, 0);
        EXPECT_GE(r.y2, -1000);
        EXPECT_NEAR(r.y1 - r.y2, 5, 0);  // one row each
    }
    EXPECT_NEAR(area, 500000, 1000 * 5);
    EXPECT_EQ(P.BoundaryError, 0);
}

TEST_F(ConversionTest, ExpansionDistributesAGeometricSeries) {
    P.SegLenX = std::vector<double>(1001, 0);
    P.SegLenX[1] = 1;
    P.SegLenX[2] = 1;
    conv.DistributeCells(P, 1, 0, 2, 10, 2.0);
    // Cells 2^0 … 2^9 over 2 m: the first nine (511/1023 of it) end 0.001 m short of 1 m.
    EXPECT_EQ(P.SegCellsX[1], 9);
    EXPECT_EQ(P.SegCellsX[2], 1);
    EXPECT_EQ(P.SegExpX[2], 2.0);
    P.SegLenX[2] = 3;
    conv.DistributeCells(P, 1, 0, 2, 10, 1.0);
    EXPECT_EQ(P.SegCellsX[1], 2);
    EXPECT_EQ(P.SegCellsX[2], 7);

    P.Opt.ExpGroup = 0;
    EXPECT_NEAR(conv.AutoExpFactor(P, 1, 45), std::exp(0.1), 1e-12);
    P.Opt.ExpGroup = 1;
    EXPECT_NEAR(conv.AutoExpFactor(P, 1, 45), std::exp(-0.1), 1e-12);
    EXPECT_NEAR(conv.AutoExpFactor(P, 1, 2), 0.5, 1e-12);  // e^2.25 capped at 2
    P.Opt.ExpGroup = 2;
    P.MeshExpX = 1.25f;
    EXPECT_NEAR(conv.AutoExpFactor(P, 1, 45), 1.25, 1e-7);
}

TEST_F(ConversionTest, ExpansionPointsInsideTheRectanglesOnly) {
    add(Rect("Brick", 0, -100, 300, 0));
    add(Label(DrawClass::TexpObj, 400, -50), kLayerTempLines);
    ASSERT_TRUE(update());
    EXPECT_EQ(conv.ExpPointCount, 0);
    EXPECT_EQ(conv.NumLinesX(), 2);
    S.drawing.layer(kLayerTempLines).Objects.back().X = 300;  // on the edge
    ASSERT_TRUE(update());
    EXPECT_EQ(conv.ExpPointCount, 1);
    EXPECT_EQ(conv.ExpPointI, 1);
    EXPECT_EQ(conv.ExpPointJ, 1);
    // Cells grow away from the point: the one segment left of it takes all 50 cells with the
    // inverse of the automatic factor e^(4.5/50).
    EXPECT_EQ(P.SegCellsX[1], 50);
    EXPECT_NEAR(P.SegExpX[1], std::exp(-4.5 / 50), 1e-6);
}

// An expansion point in the middle of a square: 50 cells, q = e^(4.5/50), Q = q^50 = e^4.5;
// each half needs trunc(ln((W + hQ − h)/W)/ln q) = trunc(ln(45.51)/0.09) = 42 cells of the
// series, so both get 25, shrinking towards the point. In y the factor that makes the
// smallest y cell equal the smallest x cell is, for a square with as many cells, the x factor
// itself; the bisection finds it within its bracket of 0.01.
TEST_F(ConversionTest, ExpansionPointInTheMiddleOfASquare) {
    add(Rect("Brick", 0, -1000, 1000, 0));
    add(Label(DrawClass::TexpObj, 500, -500), kLayerTempLines);
    P.Opt.ExpGroup = 0;
    ASSERT_TRUE(update());
    const double q = std::exp(4.5 / 50);
    EXPECT_EQ(P.SegCellsX[1], 25);
    EXPECT_EQ(P.SegCellsX[2], 25);
    EXPECT_NEAR(P.SegExpX[1], 1 / q, 1e-6);
    EXPECT_NEAR(P.SegExpX[2], q, 1e-6);
    EXPECT_EQ(P.SegCellsY[1], 25);
    EXPECT_EQ(P.SegCellsY[2], 25);
    EXPECT_NEAR(P.SegExpY[2], q, 0.01);
    EXPECT_NEAR(P.SegExpY[1] * P.SegExpY[2], 1.0, 1e-6);
    EXPECT_EQ(conv.ExpLx, "1.0942");
}

// A refused Update leaves the problem as it was, whatever stage refused it.
TEST_F(ConversionTest, RefusedUpdatesLeaveTheProblemUnchanged) {
    struct Case {
        const char* name;
        std::vector<DrawObject> objects;
        int expGroup;
        const char* message;  // start of the last message
    };
    std::vector<DrawObject> wide;
    for (int k = 0; k < 1001; ++k) wide.push_back(Rect("Brick", k * 10, -100, k * 10 + 10, 0));
    const std::vector<Case> cases = {
        {"value that is not a number", {Rect("Broken", 0, -100, 100, 0)}, 0, "Invalid value for lambda_x"},
        {"expansion too strong", {Rect("Brick", 0, -100, 1000, 0), Label(DrawClass::TexpObj, 0, -50)}, 2,
         "Expansive mesh coefficient (      2) leads to too small cells"},
        {"1001 intervals", wide, 0, "The maximum number of cells in the x-direction has been exceeded (1000)! Current value is 1001."},
        {"not continuous", {Rect("Brick", 0, -100, 100, 0), Rect("Brick", 200, -100, 300, 0)}, 0, "The area must be continuos."},
        {"unlisted material", {Rect("Nothing", 0, -100, 100, 0)}, 0, "One object (marked with black) has an invalid material name."},
        {"nothing drawn", {}, 0, "No rectangles have been drawn."},
    };
    for (const Case& c : cases) {
        InitProblemData(P);
        P.ScaleFactor = 10;
        P.MeshCellsX = P.MeshCellsY = P.MeshCellsMax = 50;
        P.LongBoundaries = true;
        P.MeshExpX = P.MeshExpY = 2.0f;
        S.drawing.Clear();
        add(Rect("Brick", 0, -500, 700, 0));
        ASSERT_TRUE(update()) << c.name;
        const Problem before = P;
        S.drawing.Clear();
        for (const DrawObject& o : c.objects) add(o, o.cls == DrawClass::TexpObj ? kLayerTempLines : kLayerMaterials);
        P.Opt.ExpGroup = c.expGroup;
        host.infos.clear();
        EXPECT_FALSE(update()) << c.name;
        ASSERT_FALSE(host.infos.empty()) << c.name;
        EXPECT_EQ(host.infos.back().rfind(c.message, 0), 0u) << c.name << ": " << host.infos.back();
        EXPECT_EQ(P.NumMeshPointsX, before.NumMeshPointsX) << c.name;
        EXPECT_EQ(P.SegLenX, before.SegLenX) << c.name;
        EXPECT_EQ(P.SegCellsX, before.SegCellsX) << c.name;
        EXPECT_EQ(P.NumBounds, before.NumBounds) << c.name;
        EXPECT_EQ(P.NumCellsX, before.NumCellsX) << c.name;
        EXPECT_EQ(P.ThermProps[2].lx, before.ThermProps[2].lx) << c.name;
        EXPECT_EQ(P.NumThermRects, before.NumThermRects) << c.name;
    }
}

// Limits the person must bring the drawing within come in a warning box; notes and the
// report of a valid geometry in an information box.
TEST_F(ConversionTest, LimitsAndGapsComeAsWarnings) {
    struct Case {
        const char* name;
        std::vector<DrawObject> objects;
        bool validateOnly;
        const char* message;  // start of the message
        bool warning;
    };
    std::vector<DrawObject> wide, tall, mods, inits;
    for (int k = 0; k < 1001; ++k) wide.push_back(Rect("Brick", k * 10, -100, k * 10 + 10, 0));
    for (int k = 0; k < 1001; ++k) tall.push_back(Rect("Brick", 0, -k * 10 - 10, 100, -k * 10));
    mods.push_back(Rect("Brick", 0, -1000, 2020, 0));
    for (int k = 0; k < 101; ++k) mods.push_back(Rect("MOD: A Heat source - Constant", k * 20, -20, k * 20 + 10, -10));
    inits.push_back(Rect("Brick", 0, -1000, 2020, 0));
    for (int k = 0; k < 11; ++k) inits.push_back(Rect("Initial temperature area", k * 20, -20, k * 20 + 10, -10));
    DrawObject far;
    far.cls = DrawClass::TPolyObj;
    far.MyMaterial = "Brick";
    far.Points = {{0, 0}, {10000, 0}, {10000, -1000}, {0, -1000}};
    DrawObject apart = far;
    apart.Points = {{300, 0}, {400, 0}, {400, -100}, {300, -100}};
    const std::vector<Case> cases = {
        {"1001 intervals in x", wide, false, "The maximum number of cells in the x-direction has been exceeded", true},
        {"1001 intervals in y", tall, false, "The maximum number of cells in the y-direction has been exceeded", true},
        {"101 modification areas", mods, false, "The maximum number of internal modification areas has been exceeded", true},
        {"11 initial-temperature areas", inits, false, "The maximum number of areas with initial temperatures has been exceeded",
         true},
        {"two pieces", {Rect("Brick", 0, -100, 100, 0), Rect("Brick", 200, -100, 300, 0)}, false,
         "The area must be continuos.", true},
        {"a polygon apart, no trim", {Rect("Brick", 0, -100, 100, 0), apart}, false,
         "The area must be continuos. If you are using polygons, try to check the \"Trim\"-box.", true},
        {"a polygon of 2000 steps", {far}, false, "Too many numerical cells required by polygons", true},
        {"nothing drawn", {}, false, "No rectangles have been drawn.", false},
        {"valid geometry", {Rect("Brick", 0, -100, 100, 0)}, true, "Given geometry is ok.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S.drawing.Clear();
        for (const DrawObject& o : c.objects) add(o);
        P.Opt.CBTrimPoints = false;
        host.infos.clear();
        host.warnings.clear();
        EXPECT_EQ(conv.MyValidate(P, S, list, !c.validateOnly, c.validateOnly), c.validateOnly);
        ASSERT_FALSE(host.infos.empty());
        EXPECT_EQ(host.infos.back().rfind(c.message, 0), 0u) << host.infos.back();
        EXPECT_EQ(!host.warnings.empty() && host.warnings.back() == host.infos.back(), c.warning) << host.infos.back();
    }
}

TEST_F(ConversionTest, UnlistedMaterialsAreCounted) {
    add(Rect("Nothing", 0, -100, 100, 0));
    add(Rect("Nothing either", 100, -100, 200, 0));
    EXPECT_FALSE(update());
    ASSERT_FALSE(host.infos.empty());
    EXPECT_EQ(host.infos.back().rfind("2 objects (marked with black) have invalid material names.", 0), 0u);
}

TEST_F(ConversionTest, ZeroWidthRectangleDisappearsSilently) {
    add(Rect("Brick", 0, -100, 100, 0));
    add(Rect("Brick", 50, -100, 50, 0));
    ASSERT_TRUE(update());
    EXPECT_EQ(S.drawing.layer(kLayerMaterials).Objects.size(), 1u);
    EXPECT_TRUE(host.infos.empty());
}

TEST_F(ConversionTest, PolygonWithTooManyStepsIsRefused) {
    DrawObject poly;
    poly.cls = DrawClass::TPolyObj;
    poly.MyMaterial = "Brick";
    poly.Points = {{0, 0}, {10000, 0}, {10000, -1000}, {0, -1000}};
    add(poly);
    EXPECT_FALSE(update());
    ASSERT_FALSE(host.infos.empty());
    EXPECT_EQ(host.infos.back(),
              "Too many numerical cells required by polygons. Max: 1000. Current value is: 2000. Try to increase polygon grid step.");
    P.Opt.CB_PolyStep = 2;  // 20
    EXPECT_TRUE(update());
    EXPECT_EQ(conv.PolyIntervals, 500);
}

// Types kept by segment number over a walk that is another one lie on other faces: such an
// Update says so. A change that keeps every segment (a layer made thicker) says nothing; a
// guessing Update sets the types anew and says nothing either.
TEST_F(ConversionTest, AnUpdateThatChangesTheWalkSaysSo) {
    const std::vector<DrawObject> wall{Rect("Brick", 0, -100, 100, 0), Rect("Insulation", 100, -100, 200, 0)};
    // An L with its upper leg on the left, and the same L mirrored: six segments each, but
    // the third runs up in one and to the left in the other.
    const std::vector<DrawObject> leftL{Rect("Brick", 0, -100, 200, 0), Rect("Brick", 0, -200, 100, -100)};
    const std::vector<DrawObject> rightL{Rect("Brick", 0, -100, 200, 0), Rect("Brick", 100, -200, 200, -100)};
    struct Case {
        const char* what;
        std::vector<DrawObject> before, after;
        bool guess;
        bool changed;
    };
    const Case cases[] = {
        {"thicker layer", wall, {Rect("Brick", 0, -100, 150, 0), Rect("Insulation", 150, -100, 300, 0)}, false, false},
        {"more segments", wall, leftL, false, true},
        {"fewer segments", leftL, wall, false, true},
        {"renumbered segments", leftL, rightL, false, true},
        {"more segments, guessed", wall, leftL, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S.drawing.layer(kLayerMaterials).Objects = c.before;
        conv.settings.GuessBCsAtUpdate = false;
        ASSERT_TRUE(update());
        const int before = P.NumBounds;
        host.messages.clear();

        S.drawing.layer(kLayerMaterials).Objects = c.after;
        conv.settings.GuessBCsAtUpdate = c.guess;
        ASSERT_TRUE(update());
        EXPECT_EQ(conv.WalkChanged, c.changed);
        EXPECT_EQ(!host.messages.empty(), c.changed);
        if (c.changed) {
            EXPECT_EQ(host.messages.front(), WalkChangedText(before, P.NumBounds));
            EXPECT_EQ(UpdateCaption(true, conv.WalkChanged), "<Update OK - check BC:s>");
        }
    }
}

}  // namespace
}  // namespace nodra

namespace nodra {
namespace {

// The bitmap editor's material grid as the conversion reads it through its hooks.
struct FakeBitmap {
    std::vector<int32_t> cells = std::vector<int32_t>(static_cast<std::size_t>(20) * 20, -1);
    BitmapCells view() {
        BitmapCells c;
        c.cells = cells.data();
        c.stride = 20;
        c.imageWidth = c.imageHeight = 18;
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

// Pixels 2..5 × 3..4 of the picture: the left two columns brick, the right two insulation.
// Over a BITMAP rectangle of 400 × 200 units each cell is 100 × 100, and every row gives one
// run of each material.
TEST_F(ConversionTest, BitmapRectangleGivesOneRectanglePerRun) {
    FakeBitmap bmp;
    const int brick = list.IndexOf("Brick"), insulation = list.IndexOf("Insulation");
    for (int x = 2; x <= 5; ++x)
        for (int y = 3; y <= 4; ++y) bmp.set(x, y, x <= 3 ? brick : insulation);
    bool trim = false;
    bitmapHooks().listRows = [] { return 2; };
    bitmapHooks().scanPic = [] { return true; };
    bitmapHooks().cells = [&bmp] { return bmp.view(); };
    bitmapHooks().trimDown = [&trim] { return trim; };
    // The rectangle keeps its drawn size: not sized from the picture's scale.
    P.Opt.CBUseScale = false;
    add(Rect("BITMAP", 0, -200, 400, 0));
    ASSERT_TRUE(update()) << (host.infos.empty() ? "" : host.infos.back());
    ASSERT_EQ(conv.RectCount, 4);
    const double expected[4][5] = {{0, -100, 200, -200, 0}, {200, -100, 400, -200, 1}, {0, 0, 200, -100, 0}, {200, 0, 400, -100, 1}};
    for (int k = 0; k < 4; ++k) {
        const ConvRect& r = conv.ConvRects[static_cast<std::size_t>(k)];
        EXPECT_EQ((std::array<double, 4>{r.x1, r.y1, r.x2, r.y2}),
                  (std::array<double, 4>{expected[k][0], expected[k][1], expected[k][2], expected[k][3]}))
            << k;
        EXPECT_EQ(r.mat, expected[k][4] == 0 ? brick : insulation) << k;
    }
    EXPECT_EQ(P.NumThermRects, 4);

    // With Trim every material grows by a cell into the empty ones round it: the grid spans
    // 6 × 4 cells, so each is 400/6 wide and 50 high.
    trim = true;
    ASSERT_TRUE(update());
    double area = 0;
    for (const ConvRect& r : conv.ConvRects) area += (r.x2 - r.x1) * (r.y1 - r.y2);
    EXPECT_NEAR(area, 400.0 * 200.0, 1e-6);  // the grown grid fills the rectangle
    // The top row: brick claims cells 0 … 3 (its column 3 reaches the cell above the first
    // insulation pixel before the insulation does), insulation 4 and 5.
    EXPECT_EQ(conv.ConvRects.front().mat, brick);
    EXPECT_NEAR(conv.ConvRects.front().x2 - conv.ConvRects.front().x1, 400.0 / 6 * 4, 1e-9);
    EXPECT_EQ(conv.ConvRects[1].mat, insulation);
    EXPECT_NEAR(conv.ConvRects[1].x2 - conv.ConvRects[1].x1, 400.0 / 6 * 2, 1e-9);

    // Without a bitmap material list the BITMAP rectangle gives nothing.
    bitmapHooks().listRows = [] { return 0; };
    host.infos.clear();
    EXPECT_FALSE(update());
    ASSERT_GE(host.infos.size(), 2u);
    EXPECT_EQ(host.infos[0].rfind("No materials identified in bitmap editor!", 0), 0u);
    EXPECT_EQ(host.infos[1], "No rectangles have been generated.");
    bitmapHooks() = BitmapHooks{};
}

}  // namespace
}  // namespace nodra
