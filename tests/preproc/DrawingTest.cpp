// The drawing: layers, undo, hit tests, material ties, and its file with the version check
// and the extra block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/FileLimits.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/TextFile.h"
#include "fixtures/BoundedRun.h"
#include "fixtures/TempFolder.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"

namespace nodra {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;

DrawObject Obj(DrawClass c, int32_t x, int32_t y, int32_t x2 = 0, int32_t y2 = 0) {
    DrawObject o;
    o.cls = c;
    o.X = x;
    o.Y = y;
    o.X2 = x2;
    o.Y2 = y2;
    return o;
}

DrawObject Rect(const std::string& material, int32_t x, int32_t y, int32_t x2, int32_t y2) {
    DrawObject o = Obj(DrawClass::TPipeObj, x, y, x2, y2);
    o.MyMaterial = material;
    return o;
}

// One object of every class, on the layers the program puts them on.
Drawing EveryClass() {
    Drawing d;
    d.Create(kLayerImages, Obj(DrawClass::TPicObj, 0, 0, 500, 400));
    d.layer(kLayerImages).Objects.back().Picture = {1, 2, 3};
    d.Create(kLayerMaterials, Rect("Beton C25/30 — armiert", -100, -200, 300, 400));
    DrawObject poly;
    poly.cls = DrawClass::TPolyObj;
    poly.MyMaterial = std::string(50, 'P');
    poly.Points = {{0, 0}, {1000, 0}, {1000, -2147483647 - 1}, {2147483647, 5}};
    d.Create(kLayerMaterials, poly);
    d.Create(kLayerMaterials, Obj(DrawClass::Point, 1000, 0));
    DrawObject ref = Obj(DrawClass::Label, 10, 20);
    ref.Text = "X";
    d.Create(kLayerReference, ref);
    DrawObject label = Obj(DrawClass::Label, 30, 40);
    label.Text = "Lättbetong";
    d.Create(kLayerReference, label);
    d.Create(kLayerDimensions, Obj(DrawClass::TMyDimHObj, 0, 500, 1000, 500));
    d.Create(kLayerDimensions, Obj(DrawClass::TMyDimVObj, 1100, 0, 1100, 400));
    DrawObject line = Obj(DrawClass::TTempLineObj, 0, 100, 900, 100);
    line.MyTag = 3;
    d.Create(kLayerTempLines, line);
    DrawObject exp = Obj(DrawClass::TexpObj, 70, 80);
    exp.Text = "E";
    exp.PointExp = 1.25f;
    d.Create(kLayerTempLines, exp);
    d.Create(kLayerTempCircles, Obj(DrawClass::Circle, -5, 95, 5, 105));
    DrawObject cut = Obj(DrawClass::TBCPointObj, 300, 0);
    cut.Text = "C";
    d.Create(kLayerBCPoints, cut);
    d.Create(kLayerReference, Obj(DrawClass::Line, 1, 2, 3, 4));
    d.layer(kLayerDimensions).Visible = false;
    return d;
}

class DrawingFileTest : public ::testing::Test {
protected:
    ScriptedHost host;
    ScopedHost scope{host};
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    Materials M;
    DrawingState S;
    TempFolder dir;

    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

TEST(Drawing, LayersInOrder) {
    const Drawing d;
    const char* names[] = {"Images", "Materials", "Reference points", "Dimensions", "Temp lines", "Temp lines circles",
                           "BC-line point cuts"};
    for (int l = 1; l <= kNumLayers; ++l) EXPECT_EQ(d.layer(l).Name, names[l - 1]);
}

TEST_F(DrawingFileTest, EveryClassRoundTripsByteIdenticalWithoutThePicture) {
    const Drawing d = EveryClass();
    DrawingFileInfo info;
    info.scaleFactor = 2.5;
    info.unit = LengthUnit::inch;
    const std::string first = EncodeDrawingFile(d, info);

    Drawing back;
    DrawingFileInfo got;
    std::string reason;
    ASSERT_EQ(DecodeDrawingFile(first, back, got, reason), DrawingRead::Ok) << reason;
    EXPECT_EQ(got.scaleFactor, 2.5);
    EXPECT_EQ(got.unit, LengthUnit::inch);
    EXPECT_FALSE(back.layer(kLayerDimensions).Visible);
    // The picture is gone; every other object is back with all it keeps.
    EXPECT_TRUE(back.layer(kLayerImages).Objects.empty());
    for (int l = 2; l <= kNumLayers; ++l) {
        const auto& a = d.layer(l).Objects;
        const auto& b = back.layer(l).Objects;
        ASSERT_EQ(a.size(), b.size()) << "layer " << l;
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_TRUE(a[k].SameStoredData(b[k])) << "layer " << l << " object " << k;
    }
    EXPECT_EQ(EncodeDrawingFile(back, got), first);

    // Through the file and the loader as the data file opens it.
    std::string error;
    ASSERT_TRUE(SaveDrawing(*P, TheDrawing(), dir / "empty.QDP", error)) << error;
    ASSERT_TRUE(WriteDrawingFile(d, info, dir / "all.QDP", error)) << error;
    M.DataList.Add(TRec{"Beton C25/30 — armiert"});
    M.DataList.Add(TRec{std::string(50, 'P')});
    ASSERT_TRUE(OpenThis(*P, S, M, dir / "all.QDP", dir.str()));
    EXPECT_EQ(S.drawing.objectCount(), d.objectCount() - 1);
    EXPECT_EQ(S.unit, LengthUnit::inch);
    EXPECT_EQ(S.ScaleFactorOfFile, 2.5);
    EXPECT_TRUE(host.infos.empty());
    const std::vector<std::string> lines = {"FILE INFO",
                                            "Saved with version 9.0.1.0 (current version 9.0.1.0), ID=2900",
                                            "File CD=1.0.0.0",
                                            "Internal version=9000",
                                            "Application=NODRA",
                                            "Compile=2014",
                                            "Done reading file -----------------"};
    EXPECT_EQ(host.messages, lines);
    S.unit = LengthUnit::m;
    P->ScaleFactor = 2.5;
    ASSERT_TRUE(WriteDrawingFile(S.drawing, info, dir / "again.QDP", error));
    EXPECT_EQ(ReadBytes(dir / "again.QDP"), first);
}

TEST_F(DrawingFileTest, VersionCheck) {
    const Drawing d = EveryClass();
    struct Case {
        uint32_t version;
        bool refused;
        bool extra;
    };
    const Case cases[] = {
        {(10u << 24), true, false},                       // a newer major version
        {(9u << 24) | (5u << 16) | (2u << 8) | 7u, false, true},  // a newer minor version loads
        {(8u << 24), false, true},
        {0x5000, false, false},                           // too old for the extra block
        {0x5100, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VersionText(c.version));
        DrawingFileInfo info;
        info.appVersion = c.version;
        host.messages.clear();
        host.infos.clear();
        const std::string path = Write("v.QDP", EncodeDrawingFile(d, info));
        EXPECT_EQ(OpenThis(*P, S, M, path, dir.str()), !c.refused);
        if (c.refused) {
            ASSERT_EQ(host.infos.size(), 1u);
            EXPECT_EQ(host.infos[0], "This qdp-file is saved with a newer version (10.0.0.0) compared to this version of "
                                     "NODRA (9.0.1.0).\n\r(NODRA has backward compatibility but not forward compatibility.)");
            EXPECT_TRUE(S.drawing.empty());
            EXPECT_TRUE(host.messages.empty());
            continue;
        }
        ASSERT_GE(host.messages.size(), 3u);
        EXPECT_EQ(host.messages[0], "FILE INFO");
        EXPECT_EQ(host.messages[1], "Saved with version " + VersionText(c.version) + " (current version 9.0.1.0), ID=2900");
        EXPECT_EQ(host.messages.size(), c.extra ? 7u : 3u);
        EXPECT_EQ(S.drawing.objectCount(), d.objectCount() - 1);
    }
}

TEST_F(DrawingFileTest, UnlistedMaterialsAreDrawnBlackAndReported) {
    Drawing d;
    d.Create(kLayerMaterials, Rect("Concrete", 0, 0, 100, 100));
    d.Create(kLayerMaterials, Rect("Gone", 100, 0, 200, 100));
    M.DataList.Add(TRec{"CONCRETE", "1.7", "1.7", "2.1", 255, kStyleCross});
    std::string error;
    ASSERT_TRUE(WriteDrawingFile(d, DrawingFileInfo{}, dir / "one.QDP", error));
    ASSERT_TRUE(OpenThis(*P, S, M, dir / "one.QDP", dir.str()));
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_EQ(host.infos[0],
              "One object (marked with black) has an invalid material name.\r\nMake sure that the material list contains "
              "the material names before loading the QDP file.\r\nPlease pick a material for the black rectangle now or "
              "add the material in the material editor (click a black rectangle to see its name).");
    EXPECT_FALSE(S.UnlistedTDepName);
    auto& objects = S.drawing.layer(kLayerMaterials).Objects;
    const ObjectFill listed = FillOf(objects[0], M.DataList);
    EXPECT_TRUE(listed.listed);
    EXPECT_EQ(listed.color, 255);
    EXPECT_EQ(listed.style, kStyleCross);
    EXPECT_EQ(objects[0].MyIndex, 0);
    const ObjectFill black = FillOf(objects[1], M.DataList);
    EXPECT_FALSE(black.listed);
    EXPECT_EQ(black.color, 0);
    EXPECT_EQ(objects[1].MyIndex, -1);

    // A material that leaves the list turns its rectangle black at the next repaint.
    M.DataList.Delete(0);
    EXPECT_FALSE(FillOf(objects[0], M.DataList).listed);
    EXPECT_EQ(ValidateMaterials(S.drawing, M.DataList), 2);
    EXPECT_EQ(UnlistedMaterialsMessage(2).rfind("2 objects (marked with black) have invalid material names.\r\n", 0), 0u);
}

TEST_F(DrawingFileTest, LowerCaseTDepNameLoadsTheTemperatureDependentList) {
    fs::copy_file(std::string(NODRA_TEST_DATA_DIR) + "/tdep/good/TDep_List.txt", dir / "TDep_List.txt");
    Drawing d;
    d.Create(kLayerMaterials, Rect("tdep_soil", 0, 0, 100, 100));
    d.Create(kLayerMaterials, Rect("my tdep_missing", 0, 0, 100, 100));
    std::string error;
    ASSERT_TRUE(WriteDrawingFile(d, DrawingFileInfo{}, dir / "t.QDP", error));
    int notified = 0;
    M.AddListener([&notified] { ++notified; });
    ASSERT_TRUE(OpenThis(*P, S, M, dir / "t.QDP", dir.str()));
    EXPECT_TRUE(S.UnlistedTDepName);
    EXPECT_EQ(notified, 1);
    EXPECT_GE(M.DataList.IndexOf("TDEP_SOIL"), 0);
    EXPECT_EQ(S.drawing.layer(kLayerMaterials).Objects[0].MyIndex, M.DataList.IndexOf("TDEP_SOIL"));
    // Only the name the list still lacks is reported.
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_EQ(host.infos[0].rfind("One object (marked with black)", 0), 0u);
}

TEST_F(DrawingFileTest, BrokenFilesAreReported) {
    const std::string good = EncodeDrawingFile(EveryClass(), DrawingFileInfo{});
    auto at = [&good](std::size_t offset, char v) {
        std::string b = good;
        b[offset] = v;
        return b;
    };
    // Offsets: magic 0..7, identifier 8, version 12, format 16, scale 18, unit 26, layers 27,
    // then layer 1: name length (2) at 28.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "not a drawing file of this program"},
        {"other magic", at(0, 'X'), "not a drawing file of this program"},
        {"cut in the header", good.substr(0, 20), "the file ends early (in the header)"},
        {"unit 9", at(26, 9), "an unknown length unit 9"},
        {"six layers", at(27, 6), "6 layers in place of 7"},
        {"renamed layer", at(30, 'X'), "layer 1 is named"},
        {"cut in the layers", good.substr(0, good.size() / 2), "layer"},
        {"cut in the extra block", good.substr(0, good.size() - 3), "the file ends early (in the closing block)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.infos.clear();
        S.drawing.Create(kLayerMaterials, Rect("x", 0, 0, 1, 1));
        const int before = S.drawing.objectCount();
        const std::string path = Write("bad.QDP", c.bytes);
        EXPECT_FALSE(OpenThis(*P, S, M, path, dir.str()));
        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_EQ(host.infos[0].rfind("Error reading drawing file " + path + ": ", 0), 0u);
        EXPECT_NE(host.infos[0].find(c.reason), std::string::npos) << host.infos[0];
        EXPECT_EQ(S.drawing.objectCount(), before);
    }
    // A count larger than the file: refused before anything is allocated for it.
    std::string huge = good;
    const std::size_t countAt = 28 + 2 + 6 + 1;  // after "Images" and its visibility
    huge[countAt] = huge[countAt + 1] = huge[countAt + 2] = huge[countAt + 3] = static_cast<char>(0xFF);
    Drawing out;
    DrawingFileInfo info;
    std::string reason;
    EXPECT_EQ(DecodeDrawingFile(huge, out, info, reason), DrawingRead::Broken);
    EXPECT_EQ(reason, "the file ends early (layer 1 counts 4294967295 objects, more than the rest of the file holds)");
}

// A file cut short, wherever the cut falls, is told as one that ends early, under its name;
// a material name over its 50 characters in a whole file keeps a message of its own.
TEST_F(DrawingFileTest, FilesCutShortAreToldToEndEarly) {
    const std::string good = EncodeDrawingFile(EveryClass(), DrawingFileInfo{});
    const std::string path = dir / "cut.QDP";
    for (std::size_t size = 1; size < good.size(); ++size) {
        SCOPED_TRACE("cut after " + std::to_string(size) + " of " + std::to_string(good.size()) + " bytes");
        host.infos.clear();
        Write("cut.QDP", good.substr(0, size));
        EXPECT_FALSE(OpenThis(*P, S, M, path, dir.str()));
        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_EQ(host.infos[0].rfind("Error reading drawing file " + path + ": the file ends early", 0), 0u)
            << host.infos[0];
    }
    // Where the cut falls is named: inside the rectangle's material name, the first object of
    // the materials layer.
    const std::size_t name = good.find("Beton");
    ASSERT_NE(name, std::string::npos);
    Drawing out;
    DrawingFileInfo info;
    std::string reason;
    EXPECT_EQ(DecodeDrawingFile(good.substr(0, name + 10), out, info, reason), DrawingRead::Broken);
    EXPECT_EQ(reason, "the file ends early (layer 2, object 1)");

    // A name length of 51 in a file that goes on: the name is too long, not the file short.
    std::string longName = good;
    longName[name - 1] = 51;
    host.infos.clear();
    Write("long.QDP", longName);
    EXPECT_FALSE(OpenThis(*P, S, M, dir / "long.QDP", dir.str()));
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_EQ(host.infos[0],
              "Error reading drawing file " + (dir / "long.QDP") + ": layer 2, object 1: a material name longer than 50 characters.");
}

// The largest drawing the program works with: as many material rectangles as the Update
// converts, with names of the full 50 characters, polygons of as many vertices as it takes,
// labels of the longest text the file keeps, lines, circles, cuts and expansion points, and a
// large picture placed in it. The file written of it is read back with every object but the
// picture, equal, in bounded memory and time.
TEST_F(DrawingFileTest, TheLargestDrawingReadsBackWhole) {
    const std::string path = dir / "large.QDP";
    const auto result = testing::RunBounded(
        [&path]() -> std::string {
            Drawing d;
            DrawObject picture = Obj(DrawClass::TPicObj, 0, 0, 2000000, 2000000);
            picture.Picture.assign(std::size_t{2000} * 2000 * 4, 0x5A);  // 2000 × 2000 pixels of 32 bits
            d.Create(kLayerImages, std::move(picture));
            for (int k = 0; k < kMaxConvRects; ++k) {
                const std::string number = std::to_string(k);
                const int32_t x = (k % 200) * 1000, y = (k / 200) * 1000;
                d.Create(kLayerMaterials,
                         Rect("Br\xC3\xA4" "dvirke \xE2\x82\xAC " + std::string(50 - 12 - number.size(), '-') + number, x, y,
                              x + 990, y + 990));
            }
            // Polygons of 4 vertices and one of all the rest: the vertices the Update converts.
            int vertices = 0;
            for (int k = 0; k < 1000; ++k, vertices += 4) {
                DrawObject poly;
                poly.cls = DrawClass::TPolyObj;
                poly.MyMaterial = std::string(50, 'P');
                poly.Points = {{k * 10, -100}, {k * 10 + 9, -100}, {k * 10 + 9, -91}, {k * 10, -95}};
                d.Create(kLayerMaterials, std::move(poly));
            }
            DrawObject big;
            big.cls = DrawClass::TPolyObj;
            big.MyMaterial = "Ground";
            for (int v = 0; vertices < kMaxConvPoints; ++v, ++vertices)
                big.Points.push_back({v % 2 ? -2147483647 - 1 : 2147483647, -v});
            d.Create(kLayerMaterials, std::move(big));
            for (int k = 0; k < 100; ++k) {
                DrawObject label = Obj(DrawClass::Label, k, -k);
                label.Text = std::string(65535, static_cast<char>('a' + k % 26));
                d.Create(kLayerReference, std::move(label));
            }
            for (int k = 0; k < 1000; ++k) {
                d.Create(kLayerDimensions, Obj(k % 2 ? DrawClass::TMyDimHObj : DrawClass::TMyDimVObj, k, 0, k + 500, 0));
                DrawObject line = Obj(DrawClass::TTempLineObj, 0, k, 900, k);
                line.MyTag = k;
                d.Create(kLayerTempLines, std::move(line));
                DrawObject exp = Obj(DrawClass::TexpObj, k, k);
                exp.Text = "E";
                exp.PointExp = 1.0f + static_cast<float>(k) / 3.0f;
                d.Create(kLayerTempLines, std::move(exp));
                d.Create(kLayerTempCircles, Obj(DrawClass::Circle, k - 5, 95, k + 5, 105));
                DrawObject cut = Obj(DrawClass::TBCPointObj, 300, k);
                cut.Text = "C";
                d.Create(kLayerBCPoints, std::move(cut));
            }
            DrawingFileInfo info;
            info.scaleFactor = kMaxScaleFactor;
            std::string error;
            if (!WriteDrawingFile(d, info, path, error)) return "not written: " + error;
            std::string bytes;
            if (!ReadFileBytes(path, kDrawingFileKind, bytes, error)) return "refused: " + error;
            Drawing back;
            DrawingFileInfo got;
            std::string reason;
            if (DecodeDrawingFile(bytes, back, got, reason) != DrawingRead::Ok) return "broken: " + reason;
            if (!back.layer(kLayerImages).Objects.empty()) return "a picture came back";
            for (int l = 2; l <= kNumLayers; ++l) {
                const auto& a = d.layer(l).Objects;
                const auto& b = back.layer(l).Objects;
                if (a.size() != b.size()) return "layer " + std::to_string(l) + " has " + std::to_string(b.size()) + " objects";
                for (std::size_t k = 0; k < a.size(); ++k)
                    if (!a[k].SameStoredData(b[k])) return "layer " + std::to_string(l) + " object " + std::to_string(k);
            }
            if (got.scaleFactor != kMaxScaleFactor) return "scale factor";
            return EncodeDrawingFile(back, got) == bytes ? "ok" : "written again differently";
        },
        testing::kReaderMemoryBudget, 60);
    ASSERT_TRUE(result.finished) << result.how;
    EXPECT_EQ(result.text, "ok");
    // Rectangles of 68 bytes, vertices of 8 and the labels' texts make most of the file.
    EXPECT_GT(fs::file_size(path), std::uintmax_t{20000 * 68 + 40012 * 8 + 100 * 65537});
}

// The file of EveryClass() as docs/drawing-file.md describes it: a change of the format shows
// here first. NODRA_UPDATE_FIXTURES=1 writes the fixture anew.
TEST(DrawingFormat, EveryClassFileIsUnchanged) {
    const std::string fixture = std::string(NODRA_TEST_DATA_DIR) + "/drawing/every-class.QDP";
    DrawingFileInfo info;
    info.scaleFactor = 10;
    const std::string bytes = EncodeDrawingFile(EveryClass(), info);
    if (std::getenv("NODRA_UPDATE_FIXTURES")) std::ofstream(fixture, std::ios::binary) << bytes;
    const std::string stored = ReadBytes(fixture);
    ASSERT_EQ(stored.size(), bytes.size());
    EXPECT_TRUE(stored == bytes);
    // The header by hand: magic, identifier 2900, version 9.0.1.0, format 0x1000, the scale
    // factor 10.0 as a little-endian double, unit 0 (m), 7 layers, then "Images".
    const std::string header("NODRAQDP\x54\x0B\x00\x00\x00\x01\x00\x09\x00\x10"
                             "\x00\x00\x00\x00\x00\x00\x24\x40\x00\x07\x06\x00Images",
                             36);
    EXPECT_EQ(stored.substr(0, 36), header);
    // The extra block closes the file: 9000.0f, "NODRA" in 11 bytes, 2014.
    const std::string tail("\x00\xA0\x0C\x46\x05NODRA\x00\x00\x00\x00\x00\xDE\x07\x00\x00", 19);
    EXPECT_EQ(stored.substr(stored.size() - 19), tail);
}

TEST(Drawing, UndoIsOneStepAndRedoes) {
    Drawing d;
    d.Create(kLayerMaterials, Rect("A", 0, 0, 10, 10));
    d.layer(kLayerMaterials).Objects[0].Selected = true;
    d.MoveSelected(5, -5);
    EXPECT_EQ(d.layer(kLayerMaterials).Objects[0].X, 5);
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.layer(kLayerMaterials).Objects[0].X, 0);
    ASSERT_TRUE(d.Undo());  // the undo of the undo
    EXPECT_EQ(d.layer(kLayerMaterials).Objects[0].X, 5);
    d.DeleteSelected();
    EXPECT_TRUE(d.empty());
    d.Undo();
    EXPECT_EQ(d.objectCount(), 1);
    d.Clear();
    EXPECT_FALSE(d.CanUndo());
    // A change of more objects than an undo step holds keeps none.
    for (int k = 0; k <= kUndoCapacity; ++k) d.layer(kLayerMaterials).Objects.push_back(Rect("A", k, 0, k + 1, 1));
    d.SelectAll(true);
    d.MoveSelected(1, 1);
    EXPECT_FALSE(d.CanUndo());
}

TEST(Drawing, HitTestsAndBounds) {
    Drawing d;
    d.Create(kLayerMaterials, Rect("A", 0, 0, 100, 100));
    d.Create(kLayerMaterials, Rect("B", 50, 50, 150, 150));
    d.Create(kLayerTempLines, Obj(DrawClass::TTempLineObj, 0, 200, 100, 300));
    EXPECT_EQ(d.HitTest(75, 75, 3), (ObjectRef{kLayerMaterials, 1}));  // the later one is on top
    EXPECT_EQ(d.HitTest(10, 10, 3), (ObjectRef{kLayerMaterials, 0}));
    EXPECT_EQ(d.HitTest(52, 248, 3), (ObjectRef{kLayerTempLines, 0}));  // 2.8 units from the line
    EXPECT_FALSE(d.HitTest(60, 240, 3).has_value());
    d.layer(kLayerMaterials).Visible = false;
    EXPECT_FALSE(d.HitTest(10, 10, 3).has_value());
    const auto box = d.Extent();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->minX, 0);
    EXPECT_EQ(box->minY, 200);
    EXPECT_EQ(box->maxY, 300);
}

TEST(Drawing, PointInPolygonAcrossTheWholeCoordinateRange) {
    const int32_t lo = -2147483647 - 1, hi = 2147483647;
    // The triangle's long edge is the line x + y = −1.
    const std::vector<DrawPoint> tri = {{lo, lo}, {hi, lo}, {lo, hi}};
    EXPECT_TRUE(PointInPolygon(tri, -1, -1));
    EXPECT_FALSE(PointInPolygon(tri, 0, 0));
    EXPECT_TRUE(PointInPolygon(tri, lo + 1, hi - 2));
    EXPECT_FALSE(PointInPolygon(tri, 1, hi - 2));
    const std::vector<DrawPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(PointInPolygon(square, 5, 5));
    EXPECT_FALSE(PointInPolygon(square, 15, 5));
}

// Material names and labels in letters Windows-1252 lacks are written so that they read
// back as written: two objects of "Стена" and "Бетон" stay on two materials. A material name
// that the 50-byte field cannot hold is refused with its name, and nothing is written.
TEST_F(DrawingFileTest, NamesBeyondWindows1252ReadBackAsWritten) {
    const std::string wall = "\xD0\xA1\xD1\x82\xD0\xB5\xD0\xBD\xD0\xB0";      // "Стена"
    const std::string concrete = "\xD0\x91\xD0\xB5\xD1\x82\xD0\xBE\xD0\xBD";  // "Бетон"
    Drawing d;
    d.Create(kLayerMaterials, Rect(wall, 0, 0, 100, 100));
    d.Create(kLayerMaterials, Rect(concrete, 100, 0, 200, 100));
    d.Create(kLayerMaterials, Rect("Ziegel gro\xC3\x9F", 200, 0, 300, 100));
    DrawObject label = Obj(DrawClass::Label, 30, 40);
    label.Text = "\xCE\xBB = 0.8 " + wall;
    d.Create(kLayerReference, label);
    DrawingFileInfo info;
    const std::string bytes = EncodeDrawingFile(d, info);
    // A Windows-1252 name is written as it always was.
    EXPECT_NE(bytes.find(std::string(1, '\x0B') + "Ziegel gro\xDF"), std::string::npos);
    Drawing back;
    DrawingFileInfo backInfo;
    std::string reason;
    ASSERT_EQ(DecodeDrawingFile(bytes, back, backInfo, reason), DrawingRead::Ok) << reason;
    const auto& objects = back.layer(kLayerMaterials).Objects;
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].MyMaterial, wall);
    EXPECT_EQ(objects[1].MyMaterial, concrete);
    EXPECT_EQ(objects[2].MyMaterial, "Ziegel gro\xC3\x9F");
    ASSERT_EQ(back.layer(kLayerReference).Objects.size(), 1u);
    EXPECT_EQ(back.layer(kLayerReference).Objects[0].Text, label.Text);

    std::string long24;
    for (int k = 0; k < 24; ++k) long24 += "\xD0\x96";  // 24 × "Ж": 51 bytes with the mark
    d.Create(kLayerMaterials, Rect(long24, 300, 0, 400, 100));
    std::string error;
    EXPECT_FALSE(WriteDrawingFile(d, info, dir / "ru.QDP", error));
    EXPECT_NE(error.find("material \"" + long24 + "\" is longer than a material record holds"), std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(dir / "ru.QDP"));
}

TEST(Drawing, NewObjectsTakeThePickedMaterial) {
    MaterialList list;
    list.Add(TRec{std::string(60, 'L')});
    list.Add(TRec{"Brick"});
    DrawObject o = Rect("", 0, 0, 1, 1);
    TakeMaterial(o, list, list.IndexOf("Brick"));
    EXPECT_EQ(o.MyMaterial, "Brick");
    EXPECT_EQ(o.MyIndex, list.IndexOf("Brick"));
    // The whole name, by which the object is linked again: a cut one would name no material.
    TakeMaterial(o, list, list.IndexOf(std::string(60, 'L')));
    EXPECT_EQ(o.MyMaterial, std::string(60, 'L'));
    TakeMaterial(o, list, -1);
    EXPECT_TRUE(o.MyMaterial.empty());
    EXPECT_EQ(o.MyIndex, -1);
}

// A drawing file that cannot be read whole changes nothing: the drawing in hand, its unit,
// the scale it came with and the saved state stay as they were, and the message names the
// file. (Reading into the drawing in hand would leave it empty or half filled.)
TEST_F(DrawingFileTest, FailedLoadLeavesTheDrawingAsItWas) {
    const std::string example = std::string(NODRA_EXAMPLES_DIR) + "/wallcorner.QDP";
    const std::string good = ReadBytes(example);
    ASSERT_GT(good.size(), 100u);
    M.DataList.Add(TRec{"Concrete, medium density 2000 kg/m3"});
    M.DataList.Add(TRec{"Mineral wool 30 kg/m3"});
    ASSERT_TRUE(OpenThis(*P, S, M, example, dir.str()));
    ASSERT_GT(S.drawing.objectCount(), 0);
    // The person's own state after the load: an edit, a unit and a file scale of their own.
    S.drawing.Create(kLayerMaterials, Rect("Mineral wool 30 kg/m3", 2000, 0, 2100, 100));
    S.unit = LengthUnit::mm;
    S.ScaleFactorOfFile = 7.5;
    S.FreshDrawing = false;
    P->DataSaved = true;
    DrawingFileInfo keep;
    keep.unit = S.unit;
    const std::string held = EncodeDrawingFile(S.drawing, keep);

    std::string noise(4096, '\0');
    uint32_t seed = 12345;
    for (char& c : noise) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    std::string allObjects = good;
    const std::size_t countAt = 28 + 2 + 6 + 1;  // layer 1's object count, after "Images" and its visibility
    for (std::size_t k = 0; k < 4; ++k) allObjects[countAt + k] = static_cast<char>(0xFF);
    std::string allLayers = good;
    allLayers[27] = static_cast<char>(0xFF);
    DrawingFileInfo newer;
    newer.appVersion = 10u << 24;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"random bytes", noise, "not a drawing file of this program"},
        {"empty", "", "not a drawing file of this program"},
        {"first half of wallcorner.QDP", good.substr(0, good.size() / 2), "the file ends early"},
        {"all but the last byte", good.substr(0, good.size() - 1), "the file ends early (in the closing block)"},
        {"object count 0xFFFFFFFF", allObjects, "layer 1 counts 4294967295 objects, more than the rest of the file holds"},
        {"layer count 255", allLayers, "255 layers in place of 7"},
        {"newer major version", EncodeDrawingFile(EveryClass(), newer), "newer version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.infos.clear();
        host.messages.clear();
        const std::string path = Write("bad.QDP", c.bytes);
        EXPECT_FALSE(OpenThis(*P, S, M, path, dir.str()));
        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_NE(host.infos[0].find(c.reason), std::string::npos) << host.infos[0];
        EXPECT_EQ(EncodeDrawingFile(S.drawing, keep), held);
        EXPECT_EQ(S.unit, LengthUnit::mm);
        EXPECT_EQ(S.ScaleFactorOfFile, 7.5);
        EXPECT_FALSE(S.FreshDrawing);
        EXPECT_TRUE(P->DataSaved);
    }
    // A file that is not there at all.
    host.infos.clear();
    EXPECT_FALSE(OpenThis(*P, S, M, dir / "gone.QDP", dir.str()));
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_EQ(host.infos[0], "File gone.QDP not found");
    EXPECT_EQ(EncodeDrawingFile(S.drawing, keep), held);
}

}  // namespace
}  // namespace nodra
