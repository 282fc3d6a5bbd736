#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "input/AreaInput.h"
#include "input/ModificationInput.h"

using namespace nodra;

namespace {

class AreaInputTest : public ::testing::Test {
protected:
    AreaInputTest() : scope(h) {
        P->NumMeshPointsX = 4;
        P->NumMeshPointsY = 5;
    }
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope;
};

TEST_F(AreaInputTest, ResistanceLinesMustBeStraightAndInTheMesh) {
    struct Case {
        MeshRect line;
        std::string message;
    };
    const Case cases[] = {
        {{2, 1, 2, 5}, ""},
        {{1, 3, 4, 3}, ""},
        {{2, 2, 2, 2}, "Line 2 is unvalid. The line must be vertical or horizontal."},
        {{1, 1, 3, 3}, "Line 2 is unvalid. The line must be vertical or horizontal."},
        {{5, 1, 5, 2}, "Line 2 is unvalid. Give new coordinates (I from 0 to 4, J from 0 to 5)."},
        {{0, -1, 0, 2}, "Line 2 is unvalid. Give new coordinates (I from 0 to 4, J from 0 to 5)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        h.infos.clear();
        P->NumResLines = 2;
        P->ResLines[1] = MeshRect{0, 0, 0, 5};
        P->ResLines[2] = c.line;
        EXPECT_EQ(ValidateResLines(*P), c.message.empty());
        EXPECT_EQ(h.infos, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
}

TEST_F(AreaInputTest, CountsAboveTheLimitKeepThePreviousCount) {
    struct Case {
        int value, limit, current;
        bool types;
        int result;
        std::string message;
    };
    const Case cases[] = {
        {11, 10, 3, false, 3, "Max number of areas is 10"},
        {10, 10, 3, false, 10, ""},
        {-2, 100, 3, false, 0, ""},
        {20001, 20000, 7, false, 7, "Max number of areas is 20000"},
        {12, 11, 4, true, 4, "Max number of types is 11"},
    };
    for (const Case& c : cases) {
        h.infos.clear();
        EXPECT_EQ(AcceptAreaCount(*P, c.value, c.limit, c.current, c.types), c.result);
        EXPECT_EQ(h.infos, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
}

TEST_F(AreaInputTest, TypeCountCannotDropBelowATypeInUse) {
    P->NumModTypes = 4;
    P->NumModAreas = 1;
    P->ModAreas[1].modtype = 3;
    std::string label;
    EXPECT_EQ(ModTypeCountChange(*P, 2, label), 3);
    EXPECT_EQ(label, "Type #3 is currently in use");
    EXPECT_TRUE(h.infos.empty());
    EXPECT_EQ(ModTypeCountChange(*P, 12, label), 3);
    EXPECT_EQ(h.infos, std::vector<std::string>{"Max number of types is 11"});
    EXPECT_EQ(ModTypeCountChange(*P, 0, label), 3);
    P->NumModAreas = 0;
    EXPECT_EQ(ModTypeCountChange(*P, 0, label), 1);
    EXPECT_EQ(label, "");
}

TEST_F(AreaInputTest, KindsAndTheirData) {
    struct Case {
        int index;
        char letter;
        int kind;
        int isconst;
        ModDialog dialog;
    };
    const Case cases[] = {
        {0, 'A', kModHeatSource, 1, ModDialog::OneValue},    {1, 'B', kModHeatSource, 0, ModDialog::None},
        {4, 'E', kModAirHole, 1, ModDialog::OneValue},       {5, 'F', kModFluidHole, 1, ModDialog::ThreeValues},
        {6, 'G', kModRadHole, 1, ModDialog::Radiation},      {10, 'K', kModPipeTemp, 0, ModDialog::None},
    };
    for (const Case& c : cases) {
        ModTypeRec t;
        t.typeindex = c.index;
        ApplyModTypeIndex(t);
        EXPECT_EQ(t.letter, c.letter);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.isconst, c.isconst);
        EXPECT_EQ(ModKindOf(c.index).dialog, c.dialog);
    }
    // G with its ventilation temperature by a function is a function type.
    ModTypeRec g;
    g.typeindex = 6;
    g.vkind = 1;
    ApplyModTypeIndex(g);
    EXPECT_EQ(g.isconst, 0);
    ModTypeRec e;
    EXPECT_EQ(ModValueField(e, 4, 0), &e.rs);
    EXPECT_EQ(ModValueField(e, 5, 2), &e.v[3]);
    EXPECT_EQ(ModValueField(e, 1, 0), nullptr);
}

}  // namespace
