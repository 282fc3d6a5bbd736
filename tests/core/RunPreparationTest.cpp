#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunPreparation.h"
#include "fixtures/ModificationFixtures.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

struct ListColumn {
    int kind;
    const char* list;  // the boundary list (kind 1) or the area list (kind 4)
};

// The 3 × 3 block with its walk of four segments and one area over mesh points (1,1)–(2,2),
// the recorder enabled with the given columns.
std::unique_ptr<Problem> BlockWithColumns(const std::vector<ListColumn>& columns) {
    auto P = MakeBlock(BlockSpec{});
    AddModArea(*P, 1, 1, 'A', 1, 1, 2, 2);
    EXPECT_TRUE(PrepareSteadyRun(*P));
    P->Opt.RecordEnabled = true;
    P->NumRecColumns = static_cast<int>(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        RecColumnRec& col = P->RecColumns[c + 1];
        col.colkind = columns[c].kind;
        (columns[c].kind == 4 ? col.arealist : col.boundlist) = columns[c].list;
    }
    return P;
}

const std::vector<ListColumn> kColumns = {
    {1, "2 4"},  // boundaries the walk has
    {1, "5-9"},  // the walk has four segments
    {4, "1"},    // the one area
    {4, "2 3"},  // no such areas
    {0, ""},     // the sum of all boundaries needs no list
    {2, ""},     // a point
    {1, ""},     // an empty list
};

}  // namespace

// Before a run the recorder's lists are read against the model as it is now: a list column
// left with nothing to record is named, after the recorder window was shown, and the run may
// still go on.
TEST(RunPreparation, RecorderListsWithoutAValidNumberAreNamedBeforeARun) {
    auto P = BlockWithColumns(kColumns);
    // Numbers kept from an earlier, larger walk.
    P->RecColumns[2].nbounds = 3;
    P->RecColumns[2].bounds[1] = 5;
    ScriptedHost h;
    ScopedHost scope(h);
    P->Preparing = true;
    std::vector<std::size_t> shownAt;  // boxes already shown when the window was
    EXPECT_TRUE(ValidateModAreas(*P, [&] { shownAt.push_back(h.infos.size()); }));

    const std::vector<std::string> expected = {
        "There is no valid boundaries in the record list for column 2 !",
        "There is no valid internal modifications in the record list for column 4 !",
        "There is no valid boundaries in the record list for column 7 !",
    };
    EXPECT_EQ(h.infos, expected);
    EXPECT_EQ(shownAt, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_TRUE(h.messages.empty());
    EXPECT_TRUE(h.batch.empty());

    EXPECT_EQ(P->RecColumns[1].nbounds, 2);
    EXPECT_EQ(P->RecColumns[1].bounds[1], 2);
    EXPECT_EQ(P->RecColumns[1].bounds[2], 4);
    EXPECT_EQ(P->RecColumns[2].nbounds, 0);
    EXPECT_EQ(P->RecColumns[3].nareas, 1);
    EXPECT_EQ(P->RecColumns[3].areas[1], 1);
    EXPECT_EQ(P->RecColumns[4].nareas, 0);

    // A batch job writes the same lines into its log.
    ScriptedHost batchHost;
    ScopedHost batchScope(batchHost);
    P->BatchMode = true;
    EXPECT_TRUE(ValidateModAreas(*P));
    EXPECT_EQ(batchHost.batch, expected);
    EXPECT_TRUE(batchHost.infos.empty());
}

// Outside a run's preparation (the area window's check, the pre-processor's Update) the lists
// are parsed without a word; with the recorder off they are left alone; invalid areas stop the
// check before the lists.
TEST(RunPreparation, RecorderListsAreQuietOutsideAPreparation) {
    struct Case {
        const char* name;
        bool preparing, recording, badArea;
        bool valid;
        int column1;  // the count of column 1's boundaries afterwards
    };
    const Case cases[] = {
        {"a check of the areas", false, true, false, true, 2},
        {"recorder off", true, false, false, true, -1},
        {"an invalid area", true, true, true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto P = BlockWithColumns(kColumns);
        P->RecColumns[1].nbounds = -1;  // not parsed yet
        P->Preparing = c.preparing;
        P->Opt.RecordEnabled = c.recording;
        if (c.badArea) P->ModAreas[1].i1 = 0;
        ScriptedHost h;
        ScopedHost scope(h);
        int shown = 0;
        EXPECT_EQ(ValidateModAreas(*P, [&] { ++shown; }), c.valid);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(P->RecColumns[1].nbounds, c.column1);
        if (c.badArea)
            EXPECT_EQ(h.infos, (std::vector<std::string>{
                                   "Areas for internal modifications are not OK. Area 1 is unvalid. Give new coordinates."}));
        else
            EXPECT_TRUE(h.infos.empty());
    }
}
