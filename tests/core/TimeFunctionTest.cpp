#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunPreparation.h"
#include "core/StepTable.h"
#include "core/TimeFunctions.h"

using namespace nodra;

namespace {

// A problem whose boundary type 2 follows function 1 of the given kind and step text.
std::unique_ptr<Problem> WithFunction(int kind, const std::string& steps) {
    auto P = std::make_unique<Problem>();
    P->BCTypes[2].isconst = 0;
    P->BCTypes[2].letter = 'D';
    P->BCTypes[2].funcno = 1;
    P->TimeFuncs[1].kind = static_cast<uint8_t>(kind);
    SetStepText(P->StepTables[1], steps);
    return P;
}

double At(Problem& P, double t) {
    P.CurTime = t;
    UpdateTimeFunction(P, 1);
    return P.TimeFuncs[1].value;
}

}  // namespace

TEST(StepTable, ValidatesGoodAndBadTables) {
    ScriptedHost h;
    ScopedHost scope(h);
    struct Case {
        const char* text;
        bool ok;
        int steps;
        const char* status;  // start of the status text
    };
    const Case cases[] = {
        {"0 1\n1h 2\n2h 3\n", true, 3, "Validation OK: Number of steps=3"},
        {"% comment\n; another\n\n  \n", false, 0, "Error: At least one step must be given"},
        {"3600 1\n3600 2\n", false, 2, " Error: Time should be greater than previous step time"},
        {"10 1\n-5 2\n", false, 2, " Error: Time should be positive"},
        {"3600\n", false, 0, " Error: time and value expected"},
        {"0\t5\n7200\t-1.5 trailing text\n", true, 2, "Validation OK"},
        {"1Y 3\n", false, 0, " Error: time and value expected"},  // unit letters are lower case
        // The bounds of ±1e20 are within the range, as the singles the times and values are
        // held in; beyond them the error names the number and the bound.
        {"0 1\n1e20 2\n", true, 2, "Validation OK: Number of steps=2"},
        {"0 1e20\n1 -1e20\n", true, 2, "Validation OK: Number of steps=2"},
        {"0 1\n2e20 2\n", false, 2, " Error: Time should be at most 1e+20 s (2e+20 s)"},
        {"0 1e21\n", false, 1, " Error: Value should be from -1e+20 to 1e+20 (1e+21)"},
        {"0 1\n3600 1\n3600 2\n", false, 3, " Error: Time should be greater than previous step time (3600 s after 3600 s)"},
        {"10 1\n-5 2\n", false, 2, " Error: Time should be positive (-5 s)"},
    };
    for (const Case& c : cases) {
        auto P = WithFunction(2, c.text);
        EXPECT_EQ(ValidateSteps(*P, 1), c.ok) << c.text;
        EXPECT_EQ(P->TimeFuncs[1].nsteps, c.steps) << c.text;
        EXPECT_EQ(P->StepTables[1].status.rfind(c.status, 0), 0u) << c.text << " -> " << P->StepTables[1].status;
    }
    auto P = WithFunction(2, "0 1\n1h 2\n2h 3\n");
    ASSERT_TRUE(ValidateSteps(*P, 1));
    EXPECT_DOUBLE_EQ(P->StepTables[1].times[1], 3600.0);
    EXPECT_DOUBLE_EQ(P->StepTables[1].times[2], 7200.0);
    auto bad = WithFunction(2, "3600 1\n3600 2\n");
    ValidateSteps(*bad, 1);
    EXPECT_EQ(bad->StepTables[1].markerLine, 2);
}

TEST(TimeFunction, SinusoidAtChosenTimes) {
    auto P = std::make_unique<Problem>();
    TimeFuncRec& f = P->TimeFuncs[1];
    f.f1 = 5;
    f.f2 = 10;
    f.t0 = 3600;
    f.tp = 86400;
    for (double t : {0.0, 3600.0, 6 * 3600.0 + 3600, 12345.0}) {
        const double expected = 5 + 10 * std::sin(2 * std::numbers::pi * (t - 3600) / 86400);
        EXPECT_NEAR(At(*P, t), expected, 1e-5) << t;
    }
}

TEST(TimeFunction, ColdSpellOverridesFunctionOneWithinItsPeriod) {
    auto P = std::make_unique<Problem>();
    P->Opt.CBUseColdSpell = true;
    P->Opt.L_CSTemp = -15;
    P->ColdSpellStart = 25 * 86400.0;
    P->ColdSpellStop = 30 * 86400.0;
    P->TimeFuncs[1].f1 = 0;
    P->TimeFuncs[1].f2 = 0;
    struct Case {
        double yearTime;
        double expected;
    };
    for (const Case c : {Case{25 * 86400.0, 0.0}, Case{25 * 86400.0 + 1, -15.0}, Case{30 * 86400.0, -15.0},
                         Case{30 * 86400.0 + 1, 0.0}}) {
        P->YearTime = c.yearTime;
        EXPECT_DOUBLE_EQ(At(*P, c.yearTime), c.expected) << c.yearTime;
    }
    // Function 2 never takes the cold spell.
    P->YearTime = 27 * 86400.0;
    P->CurTime = P->YearTime;
    P->TimeFuncs[2].f1 = 3;
    P->TimeFuncs[2].f2 = 0;
    UpdateTimeFunction(*P, 2);
    EXPECT_DOUBLE_EQ(P->TimeFuncs[2].value, 3.0);
}

TEST(TimeFunction, StepwiseConstantWalksItsTable) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = WithFunction(2, "100 1\n200 2\n300 3\n");
    ValidateFunctions(*P);
    ASSERT_FALSE(P->InputError);
    EXPECT_DOUBLE_EQ(At(*P, 50), 0.0);  // before the first step
    EXPECT_DOUBLE_EQ(At(*P, 100), 1.0);
    EXPECT_DOUBLE_EQ(At(*P, 250), 2.0);
    EXPECT_DOUBLE_EQ(At(*P, 1000), 3.0);  // after the last step it keeps the last value
    EXPECT_EQ(P->TimeFuncs[1].lastmarked, 1);
    EXPECT_DOUBLE_EQ(At(*P, 5000), 3.0);
    // The integral over an interval that touches several steps.
    EXPECT_DOUBLE_EQ(TimeFunctionIntegral(*P, 1, 50, 250), 0 * 50 + 1 * 100 + 2 * 50);
}

// The status line names each part of the step in force: the step, its time as a time string and
// its value.
TEST(TimeFunction, StatusOfTheStepWalkNamesTimeAndValue) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = WithFunction(2, "0 1\n1d 2\n");
    ValidateFunctions(*P);
    ASSERT_FALSE(P->InputError);
    At(*P, 0);
    EXPECT_EQ(P->StepTables[1].status, " First step=1, Time=0s, Value=1");
    At(*P, 2 * 86400.0);
    EXPECT_EQ(P->StepTables[1].status, " Last step=2, Time=1d, Value=2");
}

TEST(TimeFunction, StepwiseLinearInterpolatesAndRamps) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = WithFunction(3, "100 10\n200 20\n400 0\n");
    ValidateFunctions(*P);
    ASSERT_FALSE(P->InputError);
    EXPECT_DOUBLE_EQ(At(*P, 50), 5.0);  // the ramp from 0 at t = 0
    EXPECT_DOUBLE_EQ(At(*P, 150), 15.0);
    EXPECT_DOUBLE_EQ(At(*P, 300), 10.0);
    EXPECT_DOUBLE_EQ(At(*P, 500), 0.0);
    // ∫ from 100 to 400: trapezoids 100·15 + 200·10.
    EXPECT_NEAR(TimeFunctionIntegral(*P, 1, 100, 400), 1500 + 2000, 1e-9);
}

TEST(TimeFunction, InvalidStepsRefuseTheRun) {
    ScriptedHost h;
    ScopedHost scope(h);
    // The message names the step file and the line at fault, after the fixed text.
    struct Case {
        const char* text;
        const char* stepfile;
        std::string message;
    };
    const Case cases[] = {
        {"% nothing\n", "", "Invalid steps for function 1. its step table: " + LangMenuText(283) + ": " + LangMenuText(346)},
        {"0 1\n% comment\n0 2\n", "air.fun",
         "Invalid steps for function 1. air.fun, line 3: " + LangMenuText(283) + ": " + LangMenuText(339) +
             " (0 s after 0 s)"},
    };
    for (const Case& c : cases) {
        auto P = WithFunction(2, c.text);
        P->TimeFuncs[1].stepfile = c.stepfile;
        ValidateFunctions(*P);
        EXPECT_TRUE(P->InputError);
        ASSERT_FALSE(h.infos.empty());
        EXPECT_EQ(h.infos.back(), c.message);
    }
    // A step function that nothing uses is not validated.
    auto unused = WithFunction(2, "% nothing\n");
    unused->BCTypes[2].isconst = 1;
    ValidateFunctions(*unused);
    EXPECT_FALSE(unused->InputError);
}

TEST(TimeFunction, SinusoidIntegralIsExact) {
    auto P = std::make_unique<Problem>();
    TimeFuncRec& f = P->TimeFuncs[1];
    f.f1 = 2;
    f.f2 = 3;
    f.t0 = 0;
    f.tp = 1000;
    // ∫0^250 2 + 3 sin(2πt/1000) dt = 500 + 3·1000/(2π)·(1 − cos(π/2)).
    EXPECT_NEAR(TimeFunctionIntegral(*P, 1, 0, 250), 500 + 3000 / (2 * std::numbers::pi), 1e-9);
}

TEST(StepTable, GetStepMarksTheStepInForceAndFailsPastTheEnd) {
    auto P = WithFunction(2, "% header\n0 1\n10 2\n");
    ASSERT_TRUE(ValidateSteps(*P, 1));
    InitStep(*P, 1);
    EXPECT_EQ(P->StepTables[1].status, " Value is zero at t=0");
    TimeFuncRec& f = P->TimeFuncs[1];
    double time = -1;
    float value = -1;
    f.stepindex = 1;
    ASSERT_TRUE(GetStep(*P, 1, time, value));
    EXPECT_DOUBLE_EQ(time, 0.0);
    EXPECT_FLOAT_EQ(value, 1.0f);
    ASSERT_TRUE(GetStep(*P, 1, time, value));
    EXPECT_DOUBLE_EQ(time, 10.0);
    EXPECT_FLOAT_EQ(value, 2.0f);
    // The walk has passed both steps: every further read fails, the error is shown once,
    // and the marker is not moved onto the last line by the reads that follow.
    f.stepindex = 3;
    EXPECT_FALSE(GetStep(*P, 1, time, value));
    EXPECT_EQ(P->StepTables[1].status, " Error: time and value expected");
    const int marker = P->StepTables[1].markerLine;
    EXPECT_FALSE(GetStep(*P, 1, time, value));
    EXPECT_EQ(P->StepTables[1].markerLine, marker);
    EXPECT_NE(P->StepTables[1].markerLine, 3);
    EXPECT_DOUBLE_EQ(time, 10.0);  // a failed read leaves the step as it was
}

// Late in a year a single-precision time resolves only 2 s: steps one second apart must stay
// apart, and a run walking them must see the second step in force one second later.
TEST(StepTable, StepsOneSecondApartLateInTheYearStayApart) {
    auto P = WithFunction(2, "8759h 1\n31532401 2\n31532402 3\n");
    ASSERT_TRUE(ValidateSteps(*P, 1)) << P->StepTables[1].status;
    ASSERT_EQ(P->StepTables[1].times.size(), 3u);
    EXPECT_DOUBLE_EQ(P->StepTables[1].times[0], 8759 * 3600.0);
    EXPECT_DOUBLE_EQ(P->StepTables[1].times[1], 31532401.0);
    EXPECT_DOUBLE_EQ(P->StepTables[1].times[2], 31532402.0);
    // Constant steps: ∫ over [8759h, 8759h + 2 s] = 1·1 s + 2·1 s.
    EXPECT_NEAR(StepFunctionIntegral(*P, 1, 8759 * 3600.0, 8759 * 3600.0 + 2), 3.0, 1e-9);
}
