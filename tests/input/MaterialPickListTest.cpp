#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "input/MaterialPickList.h"
#include "tests/fixtures/BoundedRun.h"
#include "tests/fixtures/TempFolder.h"

using namespace nodra;
using nodra::testing::RunBounded;
using nodra::testing::TempFolder;

namespace {

const std::string kList = std::string(NODRA_TEST_DATA_DIR) + "/picklist/Mtrl50.txt";

TEST(MaterialPickList, NumbersAreTakenFromTheRightWhileANameIsLeft) {
    struct Case {
        const char* line;
        bool ok;
        const char* name;
        float c, lx, ly;
    };
    const Case cases[] = {
        {"Concrete 1.8 1.7", true, "Concrete", 1.8f, 1.7f, 1.7f},
        {"Wood 0.8 0.14 0.3", true, "Wood", 0.8f, 0.14f, 0.3f},
        {"  Brick light   1.2  0.5 ", true, "Brick light", 1.2f, 0.5f, 0.5f},
        // A name that is a number keeps it: only two numbers can follow it.
        {"1200 1.8 1.7", true, "1200", 1.8f, 1.7f, 1.7f},
        {"Mineral wool 035 0.03 0.035", true, "Mineral wool", 35.0f, 0.03f, 0.035f},
        // Too few numbers: the values are left as they were.
        {"Glass 2", false, "Glass 2", 1, 1, 1},
        {"1.8 1.7", false, "1.8 1.7", 1, 1, 1},
        {"Steel 7.8 5e1", true, "Steel", 7.8f, 50.0f, 50.0f},
        {"Comma 1,8 1,7", false, "Comma 1,8 1,7", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        PickPropRec v{1, 1, 1};
        std::string name;
        EXPECT_EQ(ParsePickLine(c.line, v, name), c.ok);
        EXPECT_EQ(name, c.name);
        EXPECT_FLOAT_EQ(v.c, c.c);
        EXPECT_FLOAT_EQ(v.lx, c.lx);
        EXPECT_FLOAT_EQ(v.ly, c.ly);
    }
}

TEST(MaterialPickList, FileFillsTheListAndTheDefaultMaterial) {
    auto P = std::make_unique<Problem>();
    MaterialPickList list;
    LoadMaterialList(*P, list, kList);
    const std::vector<std::string> items = {"Concrete 1.8 1.7",
                                            "Wood 0.8 0.14 0.3",
                                            "Brick light 1.2 0.5",
                                            "Brick 1.6 0.8",
                                            "Mineral wool 035 0.03 0.035",
                                            "1200 1.8 1.7",
                                            "Aerated concrete block with a long trade",  // 40 characters
                                            "Glass 2",
                                            "-"};
    EXPECT_EQ(list.items, items);
    EXPECT_FLOAT_EQ(P->PickProps[1].c, 0.8f);
    EXPECT_FLOAT_EQ(P->PickProps[1].ly, 0.3f);
    EXPECT_FLOAT_EQ(P->PickProps[6].lx, 0.12f);  // read from the whole line
    EXPECT_FLOAT_EQ(P->PickProps[7].lx, 1.0f);   // no values: kept at 1
    EXPECT_FLOAT_EQ(P->PickProps[8].c, 1.0f);    // "-"
    // The default material is the first line.
    EXPECT_EQ(P->ThermProps[1].name, "Concrete 1.8 1.7");
    EXPECT_FLOAT_EQ(P->ThermProps[1].lx, 1.7f);
    EXPECT_FLOAT_EQ(P->DefaultMatC, 1.8f);

    MaterialPickList missing;
    auto Q = std::make_unique<Problem>();
    LoadMaterialList(*Q, missing, kList + ".none");
    EXPECT_EQ(missing.items, std::vector<std::string>{"Could not find mtrl50.txt"});
    EXPECT_EQ(Q->ThermProps[1].name, "none");
}

TEST(MaterialPickList, AddMaterialNameMatchesWholeNames) {
    auto P = std::make_unique<Problem>();
    MaterialPickList list;
    LoadMaterialList(*P, list, kList);
    const std::size_t size = list.items.size();
    P->ThermProps[2].lx = 0.9f;
    P->ThermProps[2].ly = 0.9f;
    P->ThermProps[2].c = 1.9f;
    struct Case {
        const char* name;
        int index;
    };
    const Case cases[] = {
        {"Brick", 3},          // not "Brick light"
        {" Brick light ", 2},  // trimmed
        {"Wood 0.8 0.14 0.3", 1},  // the list text as a pick stores it
        {"1200", 5},
        {"Concrete", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddMaterialName(*P, list, c.name, 2), c.index);
        EXPECT_EQ(P->ThermProps[2].pickindex, c.index);
    }
    EXPECT_EQ(list.items.size(), size);
    // Letter case counts; a new name is appended with the entry's values.
    EXPECT_EQ(AddMaterialName(*P, list, "brick", 2), static_cast<int>(size));
    EXPECT_EQ(list.items.back(), "brick");
    EXPECT_EQ(P->ThermProps[2].name, "brick");
    EXPECT_FLOAT_EQ(P->PickProps[size].c, 1.9f);
    EXPECT_EQ(AddMaterialName(*P, list, "", 2), static_cast<int>(size) + 1);
    EXPECT_EQ(list.items.back(), "none");
}

// A list written in Windows-1252 (as "Mtrl50.txt" was always written) or in UTF-8 gives its
// names as text: "Wärmedämmung" is the name a data file gives, not bytes no window can show,
// and the 40 characters of an entry are cut between letters.
TEST(MaterialPickList, NamesBeyondAsciiAreReadAsText) {
    const std::string cyrillic40 = "\xD0\x9C\xD0\xB8\xD0\xBD\xD0\xB2\xD0\xB0\xD1\x82\xD0\xB0 " +  // "Минвата "
                                   std::string(31, 'x') + "\xD0\xAF";  // ... "Я" as the 40th character
    struct Case {
        const char* what;
        std::string file;
        std::string item, name;
    };
    const Case cases[] = {
        {"Windows-1252", "W\xE4rmed\xE4mmung 0.04 0.035\r\n", "W\xC3\xA4rmed\xC3\xA4mmung 0.04 0.035",
         "W\xC3\xA4rmed\xC3\xA4mmung"},
        {"UTF-8", "\xEF\xBB\xBF" + cyrillic40 + "\xD0\xAF 0.04 0.035\r\n", cyrillic40, cyrillic40 + "\xD0\xAF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::ofstream(folder / "Mtrl50.txt", std::ios::binary) << c.file;
        auto P = std::make_unique<Problem>();
        MaterialPickList list;
        LoadMaterialList(*P, list, folder / "Mtrl50.txt");
        ASSERT_EQ(list.items.size(), 2u);
        EXPECT_EQ(list.items[0], c.item);
        EXPECT_EQ(list.names[0], c.name);
        EXPECT_FLOAT_EQ(P->PickProps[0].lx, 0.035f);
        EXPECT_EQ(AddMaterialName(*P, list, c.name, 2), 0);
    }
}

TEST(MaterialPickList, PickCopiesTheValues) {
    auto P = std::make_unique<Problem>();
    MaterialPickList list;
    LoadMaterialList(*P, list, kList);
    ChoosePickEntry(*P, list, 3, 1);
    EXPECT_EQ(P->ThermProps[3].name, "Wood 0.8 0.14 0.3");
    EXPECT_FLOAT_EQ(P->ThermProps[3].lx, 0.14f);
    EXPECT_FLOAT_EQ(P->ThermProps[3].ly, 0.3f);
    EXPECT_FLOAT_EQ(P->ThermProps[3].c, 0.8f);
    EXPECT_EQ(P->ThermProps[3].pickindex, 1);
    ChoosePickEntry(*P, list, 1, 3);
    EXPECT_FLOAT_EQ(P->DefaultMatLx, 0.8f);
}

// Line k of a generated list: "Mat<k>" padded with blanks to `width` bytes before its CR LF,
// then C = k, λx = k/1000, λy = 2k/1000 — values a reader can only get from that line.
std::string GeneratedLine(int k, std::size_t width) {
    const std::string numbers = " " + std::to_string(k) + " " + std::to_string(k / 1000.0) + " " +
                                std::to_string(2 * k / 1000.0);
    std::string line = "Mat" + std::to_string(k);
    line += std::string(width - line.size() - numbers.size(), ' ');
    return line + numbers + "\r\n";
}

void WriteGenerated(const std::string& path, int lines, std::size_t width) {
    std::ofstream out(path, std::ios::binary);
    for (int k = 1; k <= lines; ++k) out << GeneratedLine(k, width);
}

// A long list is not refused: the entries the list holds are read, the rest is ignored, and
// no more of the file than its head is read (a 4 GiB file in a child with 256 MB to spare).
TEST(MaterialPickList, ALongListGivesItsFirstEntries) {
    struct Case {
        const char* what;
        int lines;
        std::size_t width;       // bytes a line before CR LF
        std::uintmax_t growTo;   // the file padded with zero bytes to this size (0: not)
        int entries;             // entries expected before "-"
    };
    // 1200 lines of 1000 bytes: 1.2 MB, more lines than the list holds, all in the head.
    // 1000 lines of 2400 bytes with CR LF: the head of 1 MiB (1048576 bytes) holds 436 whole
    //   lines (1046400 bytes) and a part of the 437th, which is no entry.
    // 3 short lines and then zero bytes to 4 GiB: one endless last line, not an entry.
    const Case cases[] = {
        {"more lines than the list holds", 1200, 1000, 0, 1001},
        {"a line cut at the end of the head", 1000, 2398, 0, 436},
        {"a 4 GiB file", 3, 60, std::uintmax_t{4} << 30, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir / "Mtrl50.txt";
        WriteGenerated(path, c.lines, c.width);
        if (c.growTo) std::filesystem::resize_file(path, c.growTo);  // sparse: no disk taken
        const auto r = RunBounded(
            [&] {
                ScriptedHost h;
                ScopedHost scope(h);
                auto P = std::make_unique<Problem>();
                MaterialPickList list;
                LoadMaterialList(*P, list, path);
                const int n = static_cast<int>(list.items.size()) - 1;
                std::string text = std::to_string(n) + "|" + list.items.front() + "|" + list.items.back();
                if (n >= 1) {
                    const PickPropRec& last = P->PickProps[static_cast<std::size_t>(n - 1)];
                    text += "|" + list.names[static_cast<std::size_t>(n - 1)] + "|" + std::to_string(last.c) + "|" +
                            std::to_string(last.lx) + "|" + std::to_string(last.ly);
                }
                return text;
            },
            std::size_t{256} << 20, 20);
        ASSERT_TRUE(r.finished) << r.how;
        const int k = c.entries;
        const std::string expected = std::to_string(k) + "|Mat1|-|Mat" +
                                     std::to_string(k) + "|" + std::to_string(static_cast<float>(k)) + "|" +
                                     std::to_string(static_cast<float>(k / 1000.0)) + "|" +
                                     std::to_string(static_cast<float>(2 * k / 1000.0));
        EXPECT_EQ(r.text, expected);
    }
}

// The pick list the program ships (written by its material table tool) is read whole: an
// entry for every line of the file, each with the numbers of its own line.
TEST(MaterialPickList, TheShippedListIsReadWhole) {
    const std::string path = std::string(NODRA_EXAMPLES_DIR) + "/../Mtrl50.txt";
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    ASSERT_GT(lines.size(), 50u);
    auto P = std::make_unique<Problem>();
    MaterialPickList list;
    LoadMaterialList(*P, list, path);
    ASSERT_EQ(list.items.size(), lines.size() + 1);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        // The last two words of the line are C and λ.
        const std::size_t lambdaAt = lines[k].rfind(' ');
        const std::size_t cAt = lines[k].rfind(' ', lambdaAt - 1);
        EXPECT_EQ(list.names[k], lines[k].substr(0, cAt));
        EXPECT_FLOAT_EQ(P->PickProps[k].c, std::stof(lines[k].substr(cAt + 1, lambdaAt - cAt - 1)));
        EXPECT_FLOAT_EQ(P->PickProps[k].lx, std::stof(lines[k].substr(lambdaAt + 1)));
    }
}

// Only a file that is not there is reported as not found; one that is there but cannot be
// read says so, with the reason in the log.
TEST(MaterialPickList, AFileThatIsThereIsNeverNotFound) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "Mtrl50.txt");
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    MaterialPickList list;
    LoadMaterialList(*P, list, dir / "Mtrl50.txt");
    EXPECT_EQ(list.items, std::vector<std::string>{"Could not read mtrl50.txt"});
    ASSERT_EQ(h.logs.size(), 1u);
    EXPECT_NE(h.logs[0].find("is not a regular file (a folder)"), std::string::npos) << h.logs[0];

    h.logs.clear();
    LoadMaterialList(*P, list, dir / "Mtrl51.txt");
    EXPECT_EQ(list.items, std::vector<std::string>{"Could not find mtrl50.txt"});
    EXPECT_TRUE(h.logs.empty());
}

}  // namespace
