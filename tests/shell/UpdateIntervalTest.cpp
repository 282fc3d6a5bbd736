/*
 * Tests the update-interval settings: turning time text into seconds, checking the three text
 * fields, choosing an update mode against the state of a run, and applying the fields to a
 * Problem. ApplyUpdateInterval answers whether the refresh timer should start, stop or stay as it
 * is. During a transient run it also schedules the next simulated-time update and may shorten the
 * time step, announcing that through the scripted host whose infos the test reads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Format.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "shell/UpdateInterval.h"

using namespace nodra;

namespace {

TEST(UpdateInterval, TimeTextTable) {
    struct Case {
        const char* text;
        bool ok;
        double seconds;
        const char* message;
    };
    // "1d2h" is 86400 + 7200 = 93600 seconds; "0s" is readable but refused with the not-positive
    // message, while text that does not parse, the empty string included, gets the not-valid one.
    const Case cases[] = {
        {"1h", true, 3600, ""},
        {"1d2h", true, 93600, ""},
        {"0s", false, 0, kTimeNotPositiveText},
        {"abc", false, 0, kNotValidTimeText},
        {"", false, 0, kNotValidTimeText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double s = 0;
        std::string message;
        EXPECT_EQ(CheckUpdateTimeText(c.text, s, message), c.ok);
        EXPECT_EQ(message, c.message);
        if (c.ok) {
            // Seconds are compared only on success.
            EXPECT_DOUBLE_EQ(s, c.seconds);
        }
    }
}

TEST(UpdateInterval, FieldsMustBeWholeNumbersOfAtLeastOne) {
    struct Case {
        const char *iters, *cpu, *time;
        bool ok;
    };
    // Iterations and CPU seconds must be whole numbers of at least one, and a time the parser
    // refuses fails the whole set.
    const Case cases[] = {
        {"10", "3", "1h", true}, {"0", "3", "1h", false}, {"10", "-1", "1h", false},
        {"x", "3", "1h", false}, {"10", "3", "0s", false},
    };
    for (const Case& c : cases) {
        UpdateIntervalFields f;
        f.iters = c.iters;
        f.cpuSecs = c.cpu;
        f.timeText = c.time;
        std::string message;
        EXPECT_EQ(ValidateUpdateInterval(f, message), c.ok) << c.iters << " " << c.cpu << " " << c.time;
    }
}

TEST(UpdateInterval, SimulatedTimeRefusedDuringSteadyRun) {
    auto P = std::make_unique<Problem>();
    std::string message;
    // Mode 2, the simulated-time one, is kept when nothing is being solved.
    EXPECT_EQ(ChooseUpdateMode(*P, 2, message), 2);  // no run
    P->Solving = true;
    P->TransientRun = false;
    // During a steady run it falls back to mode 1 and leaves a message.
    EXPECT_EQ(ChooseUpdateMode(*P, 2, message), 1);
    EXPECT_EQ(message, kOnlyTransientText);
    P->TransientRun = true;
    EXPECT_EQ(ChooseUpdateMode(*P, 2, message), 2);
    // A transient run accepts it and clears the message left by the previous call.
    EXPECT_TRUE(message.empty());
}

TEST(UpdateInterval, HiddenDuringTransientRun) {
    auto P = std::make_unique<Problem>();
    ScriptedHost h;
    ScopedHost scope(h);
    P->Solving = true;
    P->TransientRun = true;
    P->CurTime = 5000;
    P->StableTimeStep = 100;
    P->TimeStep = 100;

    // The fields are mode, iterations, CPU seconds and time text.
    UpdateIntervalFields f{2, "10", "3", "1h"};
    EXPECT_EQ(ApplyUpdateInterval(*P, f), UpdateTimerChange::Stop);
    EXPECT_EQ(P->Opt.Updateindex, 2);
    // One hour is 3600 s, and the next multiple of it after the current 5000 s is 2 × 3600 = 7200.
    EXPECT_DOUBLE_EQ(P->UpdateSimTime, 3600);
    // The next whole interval after 5000 s.
    EXPECT_DOUBLE_EQ(P->NextUpdateTime, 7200);
    // 3600 s is not below the stable step of 100 s, so no note is shown.
    EXPECT_TRUE(h.infos.empty());

    // An interval below the stable step shortens the step, with a note.
    f.timeText = "50s";
    ApplyUpdateInterval(*P, f);
    // 5000 is itself a multiple of 50, yet the next update is 5050, so it lies strictly after the
    // current time.
    EXPECT_DOUBLE_EQ(P->NextUpdateTime, 5050);
    // The step drops from 100 s to the 50 s interval.
    EXPECT_FLOAT_EQ(P->TimeStep, 50.0f);
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "The simulation time interval ( " + SecToTimeStr(50) + " ) is less than the stable time-step ( " +
                              SecToTimeStr(100) +
                              " ). The time-step will be fitted to the simulation time interval which will slow down "
                              "the transient calculation. ");

    // The elapsed-time mode starts the refresh timer.
    f.mode = 1;
    EXPECT_EQ(ApplyUpdateInterval(*P, f), UpdateTimerChange::Start);
    f.mode = 0;
    f.iters = "25";
    // Back in mode 0 the timer stops and the new iteration count is stored.
    EXPECT_EQ(ApplyUpdateInterval(*P, f), UpdateTimerChange::Stop);
    EXPECT_EQ(P->UpdateIters, 25);

    // Without a run only the values are stored.
    P->Solving = false;
    f.cpuSecs = std::string(1, '7');
    // Without a run no timer change is asked for.
    EXPECT_EQ(ApplyUpdateInterval(*P, f), UpdateTimerChange::None);
    EXPECT_EQ(P->UpdateCpuSecs, 7);
}

}  // namespace
