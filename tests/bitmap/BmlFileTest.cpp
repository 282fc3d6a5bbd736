// The bitmap material list file: written lines, a round trip, broken files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/BmlFile.h"
#include "core/FileLimits.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/TextFile.h"
#include "fixtures/BoundedRun.h"
#include "fixtures/TempFolder.h"
#include "preproc/MaterialFile.h"

using namespace nodra;

namespace {

MaterialList MakeMaterials() {
    MaterialList list;
    for (auto [name, color] : std::vector<std::pair<std::string, int32_t>>{
             {"Brick", 255}, {"Insulation", 16777215}, {"Concrete", 8421504}}) {
        TRec r;
        r.MatName = name;
        r.MyColor = color;
        list.Add(r);
    }
    return list;
}

}  // namespace

TEST(BmlFile, WritesTwoLinesPerRowAndReadsThemBack) {
    const std::vector<BitmapMaterialRow> rows = {{true, 255, "Brick", 0}, {false, 16777215, "Insulation", 1}};
    EXPECT_EQ(BmlLines(rows), (std::vector<std::string>{"Brick", "255 0 0 1", "Insulation", "255 255 255 0"}));
    nodra::testing::TempFolder dir;
    const std::string path = (dir.path() / "wall.bml").string();
    std::string error;
    ASSERT_TRUE(WriteBmlFile(path, rows, error)) << error;
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(path, lines));
    EXPECT_EQ(lines.size(), 4u);
    const MaterialList list = MakeMaterials();
    const BmlReadResult back = ReadBmlFile(path, list);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_FALSE(back.missing());
    EXPECT_TRUE(back.rows[0].use);
    EXPECT_FALSE(back.rows[1].use);
    EXPECT_EQ(back.rows[1].color, 16777215);
    EXPECT_EQ(back.rows[0].index, list.IndexOf("Brick"));  // looked up anew
    EXPECT_EQ(back.rows[1].index, list.IndexOf("Insulation"));
    EXPECT_EQ(BmlLines(back.rows), BmlLines(rows));
    EXPECT_EQ(BmlNameFor("/a/b/wall.BMP"), "/a/b/wall.bml");
}

TEST(BmlFile, ReaderTable) {
    const MaterialList list = MakeMaterials();
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> rows;  // as BmlLines writes them
        size_t missingLines, noColourLines;
    };
    const std::vector<Case> cases = {
        {"no flag: checked", {"Brick", "12 34 56"}, {"Brick", "12 34 56 1"}, 0, 0},
        {"empty lines anywhere", {"", "Brick", "", "255 0 0 0", ""}, {"Brick", "255 0 0 0"}, 0, 0},
        {"numbers over several lines", {"Brick", "1", "2", "3 0", "Concrete", "4 5 6"},
         {"Brick", "1 2 3 0", "Concrete", "4 5 6 1"}, 0, 0},
        {"only the low byte", {"Brick", "256 257 511 1"}, {"Brick", "0 1 255 1"}, 0, 0},
        {"name in another case", {"brick", "1 1 1 1"}, {"Brick", "1 1 1 1"}, 0, 0},
        {"missing material logged, others kept", {"Wood", "9 9 9 1", "Brick", "1 2 3 1"}, {"Brick", "1 2 3 1"}, 2, 0},
        // A known material without a colour is not a missing material.
        {"text for a colour", {"Brick", "red", "Concrete", "4 5 6 1"}, {"Concrete", "4 5 6 1"}, 0, 2},
        {"name at the end without colour", {"Concrete", "4 5 6 1", "Brick"}, {"Concrete", "4 5 6 1"}, 0, 2},
        {"flag other than 1", {"Brick", "1 2 3 7"}, {"Brick", "1 2 3 0"}, 0, 0},
        // Too few numbers: the next row's name line ends the colour, and that row reads on.
        {"two numbers, then the next row", {"Brick", "70 90", "Insulation", "255 255 200 1", "Concrete", "4 5 6 0"},
         {"Insulation", "255 255 200 1", "Concrete", "4 5 6 0"}, 0, 2},
        {"two numbers and text on the colour line", {"Brick", "70 90 x", "Concrete", "4 5 6 0"},
         {"Concrete", "4 5 6 0"}, 0, 2},
        // A value too long to be a number: read in part, its rest became the next field and
        // shifted the colour (255 99 110, unchecked). The row is left out with its message.
        {"a 20-digit colour value", {"Brick", "25599110000000000000 0 0 1", "Concrete", "4 5 6 0"},
         {"Concrete", "4 5 6 0"}, 0, 2},
        {"18 digits are still a number", {"Brick", "000000000000000255 0 0 1"}, {"Brick", "255 0 0 1"}, 0, 0},
    };
    for (const Case& c : cases) {
        const BmlReadResult r = ReadBmlLines(c.lines, list);
        EXPECT_EQ(BmlLines(r.rows), c.rows) << c.what;
        EXPECT_EQ(r.missingLog.size(), c.missingLines) << c.what;
        EXPECT_EQ(r.noColourLog.size(), c.noColourLines) << c.what;
        EXPECT_EQ(r.missing(), c.missingLines > 0) << c.what;
    }
    const BmlReadResult missing = ReadBmlLines({"Wood", "9 9 9 1"}, list);
    EXPECT_EQ(missing.missingLog[0], LangMenuText(403) + ": Wood!");
    EXPECT_EQ(missing.missingLog[1], "RGB: 9 9 9 1");
    EXPECT_FALSE(ReadBmlFile("/nonexistent/x.bml", list).opened);
}

TEST(BmlFile, FailedWriteIsReported) {
    nodra::testing::TempFolder dir;
    std::string error;
    EXPECT_FALSE(WriteBmlFile((dir.path() / "no-such-folder" / "wall.bml").string(), {{true, 255, "Brick", 0}}, error));
    EXPECT_FALSE(error.empty());
}

// A list naming materials the material list lacks: each missing name and its colour line go
// to the info log, which is put on the screen, then the information box; a row of a known
// material whose colour line is not three numbers is told as that, not as a missing
// material, in the one box; a file that cannot be read says why. A read that left nothing
// out says nothing.
TEST(BmlFile, WhatAReadLeftOutIsReportedWithTheLogShown) {
    const MaterialList list = MakeMaterials();
    nodra::testing::TempFolder dir;
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> logs;
        std::vector<std::string> infos;
        int logShows;
    };
    const std::string missing = LangMenuText(403);
    const Case cases[] = {
        {"every name known", "Brick\r\n255 0 0 1\r\n", {}, {}, 0},
        {"two names missing",
         "Wood\r\n9 9 9 1\r\nBrick\r\n255 0 0 1\r\nGlass\r\n1 2 3 0\r\n",
         {missing + ": Wood!", "RGB: 9 9 9 1", missing + ": Glass!", "RGB: 1 2 3 0", LangMenuText(404) + ".",
          LangMenuText(405) + "."},
         {BmlMissingMessage()},
         1},
        {"a known material with text for its colour",
         "Brick\r\nred\r\nConcrete\r\n4 5 6 1\r\n",
         {"No colour for Brick!", "RGB: red"},
         {"No colour for Brick! Its row is left out of the bitmap material list."},
         1},
        {"a missing name and two rows without colour",
         "Wood\r\n9 9 9 1\r\nBrick\r\nred\r\nInsulation\r\n1 2 x\r\n",
         {missing + ": Wood!", "RGB: 9 9 9 1", "No colour for Brick!", "RGB: red", "No colour for Insulation!",
          "RGB: 1 2 x", LangMenuText(404) + ".", LangMenuText(405) + "."},
         {BmlMissingMessage() + "\nNo colour for Brick, Insulation! Their rows are left out of the bitmap material list."},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir.path() / "wall.bml").string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        ReportBmlRead(*P, ReadBmlFile(path, list));
        EXPECT_EQ(h.logs, c.logs);
        EXPECT_EQ(h.infos, c.infos);
        EXPECT_EQ(h.logShows, c.logShows);
    }
    // A file the reader refuses: its reason, naming the file.
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    const std::string folder = (dir.path() / "folder.bml").string();
    std::filesystem::create_directory(folder);
    const BmlReadResult r = ReadBmlFile(folder, list);
    EXPECT_TRUE(r.rows.empty());
    ReportBmlRead(*P, r);
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_NE(h.infos[0].find("folder.bml"), std::string::npos) << h.infos[0];
    EXPECT_EQ(h.logShows, 0);
}

// The largest list the editor writes: a row for every material of the largest material list
// the program reads (the list of a material file at its size limit), each name 50 characters
// long with letters outside ASCII, is read back whole and equal.
TEST(BmlFile, TheLargestListReadsBackWhole) {
    nodra::testing::TempFolder dir;
    const std::string path = (dir.path() / "wall.bml").string();
    const auto result = nodra::testing::RunBounded(
        [&path]() -> std::string {
            const int n = static_cast<int>(kMaterialFileKind.maxBytes / kTRecSize);
            std::vector<TRec> records;
            records.reserve(static_cast<size_t>(n));
            const std::string prefix = "Mat\xC3\xA9riau \xE2\x82\xAC ";  // "Matériau € "
            for (int k = 0; k < n; ++k) {
                TRec r;
                const std::string number = std::to_string(k);
                r.MatName = prefix + std::string(50 - 11 - number.size(), '0') + number;  // in list order
                r.MyColor = static_cast<int32_t>((static_cast<uint32_t>(k) * 2654435761u) & 0xFFFFFFu);
                records.push_back(std::move(r));
            }
            if (Utf8ToCp1252(records.back().MatName).size() != 50) return "a name is not 50 characters";
            for (int k = 1; k < n; ++k)
                if (CompareMaterialNames(records[static_cast<size_t>(k - 1)].MatName, records[static_cast<size_t>(k)].MatName) >= 0)
                    return "names out of order";
            MaterialList list;
            list.Assign(std::move(records));
            list.AddBasic();
            BitmapMaterialList bml;
            for (int k = 0; k < list.count(); ++k)
                if (!IsReservedBitmapName(list.at(k).MatName))
                    bml.rows.push_back({k % 3 != 0, list.at(k).MyColor, list.at(k).MatName, k});
            if (static_cast<int>(bml.rows.size()) < n) return "fewer rows than materials";
            std::string error;
            if (!WriteBmlFile(path, bml.rows, error)) return "not written: " + error;
            const BmlReadResult back = ReadBmlFile(path, list);
            if (!back.error.empty()) return "refused: " + back.error;
            if (back.missing()) return "missing: " + back.missingLog.front();
            if (back.rows.size() != bml.rows.size())
                return std::to_string(back.rows.size()) + " of " + std::to_string(bml.rows.size()) + " rows";
            for (size_t k = 0; k < bml.rows.size(); ++k) {
                const BitmapMaterialRow &a = bml.rows[k], &b = back.rows[k];
                if (a.name != b.name || a.color != b.color || a.use != b.use || a.index != b.index)
                    return "row " + std::to_string(k) + " differs";
            }
            return "ok";
        },
        nodra::testing::kReaderMemoryBudget, 60);
    ASSERT_TRUE(result.finished) << result.how;
    EXPECT_EQ(result.text, "ok");
    // The file is as large as such a list makes it.
    EXPECT_GT(std::filesystem::file_size(path), 12'000'000u);
}
