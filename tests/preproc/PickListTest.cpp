// The pick list's model: item texts, search, database mode with its group index, what a
// pick does and which selection survives leaving the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/TempFolder.h"
#include "preproc/PickList.h"

namespace nodra {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

TRec Rec(const std::string& name, const std::string& lx = "1", const std::string& ly = "1", const std::string& c = "1") {
    TRec r;
    r.MatName = name;
    r.LxName = lx;
    r.LyName = ly;
    r.CapName = c;
    return r;
}

MaterialList ListOf(std::initializer_list<const char*> names) {
    MaterialList list;
    for (const char* n : names) list.Add(Rec(n));
    return list;
}

TEST(PickList, ItemTextsWithAndWithoutData) {
    struct Case {
        TRec rec;
        bool show;
        const char* text;
    };
    const Case cases[] = {
        {Rec("Concrete", "1.7", "1.7", "2.1"), true, "Concrete    L=1.7 C=2.1"},
        {Rec("Concrete", "1.7", "1.5", "2.1"), true, "Concrete    Lx=1.7, Ly=1.5 C=2.1"},
        {Rec("Concrete", "1.7", "1.5", "2.1"), false, "Concrete"},
        {Rec("Air", "", "", ""), true, "Air"},
        {Rec("Air", "", "", "0.0012"), true, "Air     C=0.0012"},  // the " C=" keeps its blank
    };
    for (const Case& c : cases) EXPECT_EQ(PickListItemText(c.rec, c.show), c.text);
    EXPECT_EQ(PickListCaption("/data/folder/Default.mtl", 42), "Material file: DEFAULT.MTL   Total number: 42");
}

TEST(PickList, SearchFindsAnyCaseAndWraps) {
    const MaterialList list = ListOf({"Aerated concrete", "Brick", "Concrete", "Glass", "Reinforced CONCRETE"});
    EXPECT_EQ(SearchMaterials(list, "con", 0), 0);
    EXPECT_EQ(SearchNext(list, "con", 0), 2);
    EXPECT_EQ(SearchNext(list, "con", 2), 4);
    EXPECT_EQ(SearchNext(list, "con", 4), 0);  // wraps to the top
    EXPECT_EQ(SearchMaterials(list, " con", 0), -1);
    EXPECT_EQ(SearchMaterials(list, "", 0), -1);
    EXPECT_EQ(SearchNext(list, "zinc", 1), -1);
}

TEST(PickList, GroupKeyIsOneRuleForListAndIndex) {
    EXPECT_EQ(GroupKey("101A Concrete C20"), "101 ");
    EXPECT_EQ(GroupKey("101 Concretes"), "101 ");
    EXPECT_EQ(GroupKey("1019 Special"), "1019");
    EXPECT_EQ(GroupKey("ab"), "ab");
    // A material's group line is found from the material, and the group's first material
    // from the line: the two lookups agree.
    const MaterialList list = ListOf({"_DB", "101 Concretes", "101A Concrete C20", "101B Concrete C30", "202A Timber pine"});
    const std::vector<std::string> index = {"101 Concretes", "202 Timber"};
    EXPECT_EQ(FindTopMatch(list, index, list.IndexOf("101B Concrete C30")), 0);
    EXPECT_EQ(FindTopMatch(list, index, list.IndexOf("202A Timber pine")), 1);
    EXPECT_EQ(GroupFirstMaterial(list, "101 Concretes"), list.IndexOf("101 Concretes"));
    EXPECT_EQ(GroupFirstMaterial(list, "202 Timber"), list.IndexOf("202A Timber pine"));
}

class PickListFillTest : public ::testing::Test {
protected:
    ScriptedHost host;
    ScopedHost scope{host};
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    TempFolder dir;
};

TEST_F(PickListFillTest, DatabaseModeNeedsItsIndexFile) {
    const MaterialList list = ListOf({"_DB", "101A Concrete", "202A Timber"});
    PickListFill f = FillPickList(*P, list, "", false, dir.str());
    EXPECT_FALSE(f.DatabaseMode);
    EXPECT_EQ(f.selected, 0);
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_EQ(host.infos[0], "Database index file not found: " + dir.str() + "/_DB.txt");

    std::ofstream(dir / "_DB.txt") << "202 Timber\r\n\r\n101 Concrete\r\n101 CONCRETE\r\n";
    f = FillPickList(*P, list, "", false, dir.str());
    EXPECT_TRUE(f.DatabaseMode);
    EXPECT_EQ(f.MatDatabaseFile, "_DB.txt");
    EXPECT_EQ(f.List2, (std::vector<std::string>{"101 Concrete", "202 Timber"}));
    // The item after the database name is selected, and it is the current material too.
    EXPECT_EQ(f.selected, 1);
    EXPECT_EQ(f.indexSelected, 0);
}

// An index that is there but cannot be read is not "not found": the box names the file as
// unreadable and says why. The list is filled again whenever the material list changes (at
// Open, when the material editor closes): the same fault is said once, a new one again.
TEST_F(PickListFillTest, AnIndexThatCannotBeReadIsNotReportedMissing) {
    const MaterialList list = ListOf({"_DB", "101A Concrete", "202A Timber"});
    fs::create_directory(dir / "_DB.txt");
    const PickListFill f = FillPickList(*P, list, "", false, dir.str());
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_EQ(host.infos[0], "Error reading file: _DB.txt (" + dir.str() + "/_DB.txt is not a regular file (a folder).)");
    EXPECT_FALSE(host.logs.empty());
    EXPECT_TRUE(f.List2.empty());

    FillPickList(*P, list, "", false, dir.str());
    EXPECT_EQ(host.infos.size(), 1u);

    // Read well once, the same fault later is news again.
    fs::remove(dir / "_DB.txt");
    std::ofstream(dir / "_DB.txt") << "101 Concrete\r\n";
    EXPECT_EQ(FillPickList(*P, list, "", false, dir.str()).List2.size(), 1u);
    fs::remove(dir / "_DB.txt");
    fs::create_directory(dir / "_DB.txt");
    FillPickList(*P, list, "", false, dir.str());
    EXPECT_EQ(host.infos.size(), 2u);
}

TEST(PickList, WhatAPickDoes) {
    const MaterialList list = ListOf({"_DB", "BITMAP", "BITMAP_UNDERLAY", "Brick", "EMPTY BOX (TRESK)",
                                      "Initial temperature area", "MOD: A Heat source - Constant"});
    struct Case {
        const char* name;
        bool ignored;
        bool toBitmap;
        const char* status;
    };
    const Case cases[] = {
        {"Brick", false, true, ""},
        {"BITMAP_UNDERLAY", false, true, ""},
        {"BITMAP", false, false, "\"BITMAP\" cannot be used in bitmap..."},
        {"MOD: A Heat source - Constant", false, false, "\"MOD: A Heat source - Constant\" cannot be used in bitmap..."},
        {"Initial temperature area", false, false, "\"Initial temperature area\" cannot be used in bitmap..."},
        {"EMPTY BOX (TRESK)", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PickOutcome o = PickMaterial(list, list.IndexOf(c.name), false);
        EXPECT_EQ(o.ignored, c.ignored);
        EXPECT_EQ(o.toBitmap, c.toBitmap);
        EXPECT_EQ(o.bitmapStatus, c.status);
    }
    EXPECT_EQ(PickMaterial(list, list.IndexOf("EMPTY BOX (TRESK)"), false).caption, "MATERIAL NOT IN USE !");
    EXPECT_TRUE(PickMaterial(list, 0, true).ignored);  // the database name itself
    EXPECT_FALSE(PickMaterial(list, 0, false).ignored);
}

TEST(PickList, SelectionOnLeave) {
    const MaterialList list = ListOf({"_DB", "Brick", "EMPTY BOX (TRESK)", "Glass"});
    std::string message;
    EXPECT_EQ(SelectionOnLeave(list, 3, false, message), 3);
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(SelectionOnLeave(list, -1, false, message), 0);
    EXPECT_EQ(SelectionOnLeave(list, -1, true, message), 1);
    EXPECT_EQ(SelectionOnLeave(list, 0, true, message), 1);
    EXPECT_EQ(SelectionOnLeave(list, 2, false, message), 0);
    EXPECT_EQ(message, "The material name \"EMPTY BOX (TRESK)\" is currently not used by NODRA. Please pick another.");
}

}  // namespace
}  // namespace nodra
