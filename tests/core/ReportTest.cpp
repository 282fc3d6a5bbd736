#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/RunClock.h"

using namespace nodra;

// Each test makes its problem before it installs the scripted host, so the status text of the
// problem's reset is not mistaken for a report.

TEST(ReportMessage, InteractiveShowsBoxAndLogs) {
    auto P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope(h);
    P->LastRunKind = 2;
    ReportMessage(*P, "Something is wrong");
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "Something is wrong");
    ASSERT_EQ(h.logs.size(), 1u);
    EXPECT_EQ(h.logs[0], "Something is wrong");
    EXPECT_TRUE(h.batch.empty());
    EXPECT_TRUE(P->ErrorReported);
    EXPECT_EQ(P->LastRunKind, 0);
}

TEST(ReportMessage, BatchModeWritesBatchLogAndShowsNothing) {
    auto P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope(h);
    P->BatchMode = true;
    P->LastRunKind = 1;
    ReportMessage(*P, "Something is wrong");
    EXPECT_TRUE(h.infos.empty());
    EXPECT_TRUE(h.questions.empty());
    ASSERT_EQ(h.batch.size(), 1u);
    EXPECT_EQ(h.batch[0], "Something is wrong");
    ASSERT_EQ(h.logs.size(), 1u);
    EXPECT_TRUE(P->ErrorReported);
    EXPECT_EQ(P->LastRunKind, 0);
}

TEST(ShowRunError, MessageTexts) {
    const std::pair<int, const char*> cases[] = {
        {2, "Error - File not found. while opening"},
        {5, "Error - File access denied.. while opening"},
        {106, "Error - Invalid numeric format. while opening"},
        {300, "Error - Invalid file for this program. while opening"},
        {500, "Error - File must have extension . while opening"},
        {998, "Error - UNKNOWN . while opening"},
        {999, "Error - Error message 999. while opening"},
    };
    for (bool batch : {false, true}) {
        for (const auto& [code, expected] : cases) {
            auto P = std::make_unique<Problem>();
            P->BatchMode = batch;
            ScriptedHost h;
            ScopedHost scope(h);
            ShowRunError(*P, code, " while opening");
            ASSERT_EQ(h.statuses.size(), 1u) << code;
            EXPECT_EQ(h.statuses[0], expected);
            ASSERT_EQ(h.logs.size(), 1u) << code;
            EXPECT_EQ(h.logs[0], expected);
            if (batch) {
                EXPECT_TRUE(h.infos.empty()) << code;
                ASSERT_EQ(h.batch.size(), 1u) << code;
                EXPECT_EQ(h.batch[0], expected);
            } else {
                ASSERT_EQ(h.infos.size(), 1u) << code;
                EXPECT_EQ(h.infos[0], expected);
            }
            EXPECT_TRUE(P->ErrorReported);
        }
    }
    EXPECT_EQ(RunErrorText(2), "File not found");
}

TEST(InfoBoxAndAsk, BatchModeNeverShowsADialog) {
    auto P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope(h);
    P->BatchMode = true;
    h.answers.push_back(Answer::No);  // must not be consumed
    InfoBox(*P, "Done");
    EXPECT_EQ(Ask(*P, "Continue?", Buttons::YesNo, Answer::Yes), Answer::Yes);
    EXPECT_TRUE(h.infos.empty());
    EXPECT_TRUE(h.questions.empty());
    EXPECT_EQ(h.answers.size(), 1u);
    ASSERT_EQ(h.batch.size(), 2u);
    EXPECT_EQ(h.batch[0], "Done");
    EXPECT_EQ(h.batch[1].rfind("Continue?", 0), 0u);
    EXPECT_FALSE(P->ErrorReported);  // an information is no error
}

TEST(InfoBoxAndAsk, InteractiveUsesTheHost) {
    auto P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope(h);
    h.answers.push_back(Answer::No);
    InfoBox(*P, "Done");
    EXPECT_EQ(Ask(*P, "Continue?", Buttons::YesNo, Answer::Yes), Answer::No);
    EXPECT_EQ(Ask(*P, "Again?", Buttons::YesNo, Answer::Yes), Answer::Yes);  // script empty
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "Done");
    ASSERT_EQ(h.questions.size(), 2u);
    EXPECT_TRUE(h.batch.empty());
}

namespace {

// A host whose wall clock shows fixed texts, so batch-log lines can be compared whole.
class FixedTimeHost : public ScriptedHost {
public:
    std::string timeText() override { return "12:34:56"; }
    std::string dateText() override { return "2024-01-31"; }
};

}  // namespace

TEST(RunClock, ElapsedTimeAndIteratedCellsPerSecond) {
    auto P = std::make_unique<Problem>();
    FixedTimeHost h;
    h.fixedClock = true;
    ScopedHost scope(h);
    P->BatchMode = true;
    P->NumActiveCells = 400;
    P->IterCount = 500;
    RunClock clock;
    clock.RunIterations = 77;

    h.clock = 1000.0;
    StartClock(*P, clock);
    EXPECT_EQ(clock.RunIterations, 0);
    ASSERT_EQ(h.batch.size(), 1u);
    EXPECT_EQ(h.batch[0], "    Calculation started at 12:34:56, 2024-01-31");

    clock.RunIterations = 500;
    h.clock = 1100.0;  // 100 s later: 400 cells · 500 iterations / 100 s
    double elapsed = 0;
    int64_t icps = 0;
    StopClock(*P, clock, elapsed, icps);
    EXPECT_DOUBLE_EQ(elapsed, 100.0);
    EXPECT_EQ(icps, 2000);
    ASSERT_EQ(h.batch.size(), 2u);
    EXPECT_EQ(h.batch[1],
              "    Calculation stopped at 12:34:56, CPU time=1m40s  ICPS=2000 (iterated cells per "
              "second) Iter=500");
}

TEST(RunClock, ZeroElapsedAndLargeCounts) {
    auto P = std::make_unique<Problem>();
    ScriptedHost h;
    h.fixedClock = true;
    ScopedHost scope(h);
    P->NumActiveCells = 1000000;
    RunClock clock;
    h.clock = 5.0;
    StartClock(*P, clock);
    clock.RunIterations = 3000;
    double elapsed = 0;
    int64_t icps = 0;
    StopClock(*P, clock, elapsed, icps);  // no time passed
    EXPECT_DOUBLE_EQ(elapsed, 0.0001);
    // 1e6 cells · 3000 iterations / 1e-4 s = 3e13: beyond 32 bits.
    EXPECT_EQ(icps, 30000000000000LL);
    EXPECT_TRUE(h.batch.empty());  // not a batch job: no log lines

    h.clock = 5.0 + 3000.0;  // fifty minutes across any midnight: still counted from start
    StopClock(*P, clock, elapsed, icps);
    EXPECT_DOUBLE_EQ(elapsed, 3000.0);
    EXPECT_EQ(icps, 1000000);
}
