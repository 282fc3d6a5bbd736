// The bitmap material list: rows entered by drawing and by scanning, and the mapping of a
// picture's pixels to materials.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "bitmap/BitmapColor.h"
#include "bitmap/BitmapMaterials.h"
#include "core/LangMenuText.h"
#include "preproc/MaterialList.h"

using namespace nodra;

namespace {

constexpr int32_t kRed = 255, kBlue = 16711680, kGreen = 65280;

MaterialList MakeMaterials(std::vector<std::pair<std::string, int32_t>> entries) {
    MaterialList list;
    for (auto& [name, color] : entries) {
        TRec r;
        r.MatName = name;
        r.MyColor = color;
        list.Add(r);
    }
    return list;
}

// A picture from rows of letters: r red, b blue, g green, w white, s the scale colour.
QImage Picture(const std::vector<std::string>& rows) {
    QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            const int32_t v = c == 'r' ? kRed : c == 'b' ? kBlue : c == 'g' ? kGreen : c == 's' ? kMyScaleColor : kColorWhite;
            img.setPixel(x, y, RgbFromColorValue(v));
        }
    return img;
}

}  // namespace

TEST(BitmapMaterials, AddMaterialSkipsReservedNamesAndDuplicates) {
    MaterialList list = MakeMaterials({{"Brick", kRed}, {"brick wall", kRed}, {"MOD: A heat", kBlue}, {"bitmap", kGreen},
                                   {"Initial temperature area x", kBlue}, {"Heat source (TRESK)", kBlue}});
    struct Case {
        const char* name;
        bool added;
    };
    const Case cases[] = {{"Brick", true},  {"Brick", false},  {"brick wall", true}, {"MOD: A heat", false},
                          {"bitmap", false}, {"Initial temperature area x", false}, {"Heat source (TRESK)", false}};
    BitmapMaterialList bml;
    for (const Case& c : cases) EXPECT_EQ(bml.AddMaterial(list, list.IndexOf(c.name)), c.added) << c.name;
    ASSERT_EQ(bml.rows.size(), 2u);
    EXPECT_EQ(RgbText(bml.rows[0].color), "255 0 0");
    EXPECT_FALSE(bml.AddMaterial(list, -1));
    EXPECT_FALSE(bml.AddMaterial(list, list.count()));
}

TEST(BitmapMaterials, ScanListsEveryMaterialOfAColourOnceAndKeepsChecks) {
    // Three materials share red; blue has one; green has none; the reserved name is left out.
    MaterialList list = MakeMaterials(
        {{"A red", kRed}, {"B red", kRed}, {"C red", kRed}, {"Glass", kBlue}, {"MOD: B", kRed}});
    const QImage pic = Picture({"rrbw", "rgbw", "wwww"});
    ScanResult s = ScanColors(pic, list, {});
    ASSERT_EQ(s.rows.size(), 4u);
    EXPECT_EQ(s.rows[0].name, "A red");
    EXPECT_TRUE(s.rows[0].use);
    EXPECT_FALSE(s.rows[1].use);
    EXPECT_FALSE(s.rows[2].use);
    EXPECT_EQ(s.rows[3].name, "Glass");
    EXPECT_TRUE(s.rows[3].use);
    EXPECT_EQ(s.colorsInImage, 3);
    EXPECT_EQ(s.colorsMatching, 2);
    EXPECT_EQ(s.memo[0], LangMenuText(411) + ": 3");
    EXPECT_EQ(s.memo[2], LangMenuText(413) + ": 4");
    // The user's checks survive a new scan.
    s.rows[0].use = false;
    s.rows[2].use = true;
    const ScanResult again = ScanColors(pic, list, s.rows);
    EXPECT_FALSE(again.rows[0].use);
    EXPECT_TRUE(again.rows[2].use);
    EXPECT_EQ(again.rows.size(), 4u);
}

TEST(BitmapMaterials, ScanPicMapsFirstCheckedRow) {
    MaterialList list = MakeMaterials({{"Brick", kRed}, {"Clay", kRed}, {"Glass", kBlue}});
    const QImage pic = Picture({"wwwww", "wrrbw", "wrsbw", "wwwww"});
    std::vector<BitmapMaterialRow> rows = {{false, kRed, "Brick", 0}, {true, kRed, "Clay", 1}, {true, kRed, "Brick", 0},
                                           {true, kBlue, "Glass", 2}};
    BitmapMaterialGrid grid;
    ASSERT_EQ(ScanPic(pic, rows, list, grid).status, ScanPicStatus::Ok);
    const int clay = list.IndexOf("Clay"), glass = list.IndexOf("Glass");
    EXPECT_EQ(grid.at(1, 1), clay);  // unchecked Brick never maps; Clay comes first
    EXPECT_EQ(grid.at(2, 1), clay);
    EXPECT_EQ(grid.at(3, 2), glass);
    EXPECT_EQ(grid.at(2, 2), -1);  // the scale colour
    EXPECT_EQ(grid.at(0, 0), -1);
    EXPECT_EQ(grid.at(5, 4), -1);  // one beyond the picture cleared too
    EXPECT_EQ(grid.BitmapMinX, 1);
    EXPECT_EQ(grid.BitmapMaxX, 3);
    EXPECT_EQ(grid.BitmapMinY, 1);
    EXPECT_EQ(grid.BitmapMaxY, 2);
}

TEST(BitmapMaterials, RowsFollowTheMaterialListByName) {
    // The row was made when Glass was entry 0; an added material moves it to entry 1.
    MaterialList list = MakeMaterials({{"Glass", kBlue}});
    std::vector<BitmapMaterialRow> rows = {{true, kBlue, "Glass", 0}};
    TRec first;
    first.MatName = "Aluminium";
    list.Add(first);
    ASSERT_EQ(list.IndexOf("Glass"), 1);
    BitmapMaterialGrid grid;
    ASSERT_EQ(ScanPic(Picture({"b"}), rows, list, grid).status, ScanPicStatus::Ok);
    EXPECT_EQ(grid.at(0, 0), 1);
    // A material that left the list maps to −1 but still counts as a match.
    rows[0].name = "Gone";
    ASSERT_EQ(ScanPic(Picture({"b"}), rows, list, grid).status, ScanPicStatus::Ok);
    EXPECT_EQ(grid.at(0, 0), -1);
    EXPECT_EQ(grid.BitmapMinX, 1000000);
}

TEST(BitmapMaterials, ScanPicRefusals) {
    MaterialList list = MakeMaterials({{"Glass", kBlue}});
    BitmapMaterialGrid grid;
    // Only white and unlisted colours: no match.
    const ScanPicResult none = ScanPic(Picture({"wg", "ww"}), {{true, kBlue, "Glass", 0}}, list, grid);
    EXPECT_EQ(none.status, ScanPicStatus::NoMatch);
    EXPECT_EQ(none.message, LangMenuText(409));
    EXPECT_EQ(grid.BitmapMaxX, -1000000);
    // 1000 rows are taken, 1001 refused, the message naming both counts as they are.
    std::vector<BitmapMaterialRow> many(1000, {true, kBlue, "Glass", 0});
    EXPECT_EQ(ScanPic(Picture({"b"}), many, list, grid).status, ScanPicStatus::Ok);
    many.push_back(many.back());
    const ScanPicResult tooMany = ScanPic(Picture({"b"}), many, list, grid);
    EXPECT_EQ(tooMany.status, ScanPicStatus::TooManyRows);
    EXPECT_EQ(tooMany.message, "Too many bitmap materials. Max is 1000. You have 1001.");
    // Size: 2000 × 2000 is taken, 2001 × 10 refused.
    QImage big(2000, 2000, QImage::Format_RGB32);
    big.fill(RgbFromColorValue(kBlue));
    EXPECT_EQ(ScanPic(big, {{true, kBlue, "Glass", 0}}, list, grid).status, ScanPicStatus::Ok);
    EXPECT_EQ(grid.BitmapMaxX, 1999);
    QImage wide(2001, 10, QImage::Format_RGB32);
    const ScanPicResult tooBig = ScanPic(wide, {{true, kBlue, "Glass", 0}}, list, grid);
    EXPECT_EQ(tooBig.status, ScanPicStatus::TooLarge);
    EXPECT_EQ(tooBig.message, LangMenuText(397) + " 2000x2000! " + LangMenuText(398) + " 2001x10.");
}
