#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Problem.h"
#include "input/MaterialPickList.h"
#include "tests/fixtures/TempFolder.h"

using namespace nodra;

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

}  // namespace
