// The rules behind the option windows: limits as fractions, ω steps, the year time, the
// cold-spell period, the numerical-mesh checks and the project notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "input/OptionRules.h"

using namespace nodra;

// The percents are divided by 100: 0.05 % becomes 0.0005 and 2 % becomes 0.02. The Iter criterion
// sets only StopOnIter, and SteadyOptionsOf reverses the mapping; the limits are stored as float,
// so the percent read back is only near 0.05.
TEST(OptionRules, SteadyLimitsAreStoredAsFractionsOfTheirPercent) {
    Problem P;
    SteadyOptionValues v;
    v.criterion = StopCriterion::Iter;
    v.flowErrPercent = 0.05;
    v.tempErrPercent = 2;
    v.maxIter = 1234;
    v.omega = 1.5;
    ApplySteadyOptions(P, v);
    EXPECT_FLOAT_EQ(P.FlowErrLimit, 0.0005f);
    EXPECT_FLOAT_EQ(P.TempErrLimit, 0.02f);
    EXPECT_TRUE(P.StopOnIter);
    EXPECT_FALSE(P.StopOnFlow || P.StopOnTemp);
    EXPECT_EQ(P.MaxIter, 1234);
    EXPECT_FLOAT_EQ(P.Omega, 1.5f);
    const SteadyOptionValues back = SteadyOptionsOf(P);
    EXPECT_NEAR(back.flowErrPercent, 0.05, 1e-7);
    EXPECT_EQ(back.criterion, StopCriterion::Iter);
}

// StepOmega moves by 0.01 and clamps to [1, 2], so 1.999 up gives 2.0 and 1.001 down gives 1.0.
TEST(OptionRules, OmegaStepsByHundredthsWithinOneToTwo) {
    struct Case {
        double omega;
        bool up;
        double want;
    };
    const Case cases[] = {{2.0, true, 2.0}, {1.0, false, 1.0}, {1.95, true, 1.96}, {1.95, false, 1.94},
                          {1.999, true, 2.0}, {1.001, false, 1.0}};
    for (const Case& c : cases) EXPECT_NEAR(StepOmega(c.omega, c.up), c.want, 1e-12) << c.omega << " " << c.up;
    // A hundred steps up from 1.0 land on 2.0 exactly, not a hair beside it.
    double w = 1.0;
    // One hundred steps must land exactly on 2.0, so the steps may not pile up rounding error from
    // adding 0.01 each time.
    for (int k = 0; k < 100; ++k) w = StepOmega(w, true);
    EXPECT_EQ(w, 2.0);
}

// The year is 365 × 86400 s. Non-negative times are reduced modulo the year, so 5 years + 3600
// gives 3600; a negative time comes back unchanged.
TEST(OptionRules, YearTimeIsTheCurrentTimeWithinOneYear) {
    const double year = 3.1536e7;
    struct Case {
        double cur, want;
    };
    const Case cases[] = {{0, 0}, {86400, 86400}, {year + 86400, 86400}, {year, 0}, {5 * year + 3600, 3600},
                          {-100, -100}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(YearTimeOf(c.cur), c.want) << c.cur;
    Problem P;
    // ApplyTransientOptions stores the simulated and current times and derives YearTime from the
    // current time.
    ApplyTransientOptions(P, 7200, year + 86400);
    EXPECT_DOUBLE_EQ(P.SimTime, 7200);
    EXPECT_DOUBLE_EQ(P.CurTime, year + 86400);
    EXPECT_DOUBLE_EQ(P.YearTime, 86400);
}

// ColdSpellFault returns an empty string or the menu text of the first rule broken. Stop before
// start and stop equal to start both give 860; start beyond a year gives 858, a negative start
// 856, a negative stop 857 and a stop past a year 859. A spell from 0 to a full year passes.
TEST(OptionRules, ColdSpellFaultsInTheirOrder) {
    const double d = 86400, year = 3.1536e7;
    struct Case {
        double start, stop;
        int message;  // 0: good
    };
    const Case cases[] = {{25 * d, 30 * d, 0}, {30 * d, 25 * d, 860}, {2 * year, 3 * year, 858}, {-1, -1, 856},
                          {d, -1, 857},        {d, year + 1, 859},    {d, d, 860},             {0, year, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ColdSpellFault(c.start, c.stop), c.message ? LangMenuText(c.message) : std::string())
            << c.start << " " << c.stop;
}

TEST(OptionRules, MeshCountsAreCheckedInOrderAndChangesAreDetected) {
    struct Case {
        int x, y, n;
        MeshField field;
        std::string message;
    };
    // With x at 1001 and y at 0, only x is reported, which shows that x is checked first.
    const Case cases[] = {
        {50, 50, 50, MeshField::None, ""},
        {0, 50, 50, MeshField::CellsX, "Number of cells in x-dir must be greater than zero"},
        {1001, 0, 50, MeshField::CellsX, "Number of cells in x-dir must not be greater than 1000"},
        {50, -3, 50, MeshField::CellsY, "Number of cells in y-dir must be greater than zero"},
        {50, 1001, 50, MeshField::CellsY, "Number of cells in y-dir must not be greater than 1000"},
        {50, 50, 0, MeshField::CellsMax, "Number of cells must be greater than zero"},
        {50, 50, 1200, MeshField::CellsMax, "Number of cells must not be greater than 1000."},
        {1000, 1000, 1000, MeshField::None, ""},
    };
    for (const Case& c : cases) {
        MeshSettings s;
        s.cellsX = c.x, s.cellsY = c.y, s.cellsMax = c.n;
        const MeshFault f = CheckMeshSettings(s);
        EXPECT_EQ(f.field, c.field);
        EXPECT_EQ(f.message, c.message);
    }

    Problem P;
    MeshSettings accepted = MeshSettingsOf(P);
    P.DataSaved = true;
    // Settings that are unchanged return false, yet DataSaved is still cleared.
    EXPECT_FALSE(AcceptMeshSettings(P, accepted, accepted));
    EXPECT_FALSE(P.DataSaved);
    MeshSettings s = accepted;
    s.expGroup = 1;
    EXPECT_TRUE(AcceptMeshSettings(P, s, accepted));
    EXPECT_EQ(P.Opt.ExpGroup, 1);
    // The call updates accepted, so applying the same settings again reports no change.
    EXPECT_FALSE(AcceptMeshSettings(P, s, accepted));
    s.expX = 1.25f;
    EXPECT_TRUE(AcceptMeshSettings(P, s, accepted));
    EXPECT_FALSE(AcceptMeshSettings(P, s, accepted));
}

TEST(OptionRules, ProjectNotes) {
    Problem P;
    P.ProjectNotes = {"A", "", "C", "", ""};
    // NoteLines drops empty lines, and StoreNoteLines packs the lines to the front and fills the
    // rest with empty strings.
    EXPECT_EQ(NoteLines(P), (std::vector<std::string>{"A", "C"}));
    StoreNoteLines(P, NoteLines(P));
    EXPECT_EQ(P.ProjectNotes, (std::array<std::string, 5>{"A", "C", "", "", ""}));

    // At most five lines are kept, each cut to 65 characters, so "5" and "6" are lost.
    StoreNoteLines(P, {std::string(80, 'x'), "1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(P.ProjectNotes[0], std::string(65, 'x'));
    EXPECT_EQ(P.ProjectNotes[4], "4");
    // One byte per character in the file: "é" counts once, and a cut never splits it.
    StoreNoteLines(P, {std::string(64, 'a') + "\xC3\xA9\xC3\xA9"});
    EXPECT_EQ(P.ProjectNotes[0], std::string(64, 'a') + "\xC3\xA9");
}
