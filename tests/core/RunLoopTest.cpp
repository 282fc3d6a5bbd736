#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CellModel.h"
#include "core/Flows.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "fixtures/SolverFixtures.h"

using namespace nodra;

namespace {

using nodra::testing::PreparedDefault;

struct CountingObserver : RunObserver {
    int refreshes = 0;
    std::function<void(Problem&)> onRefresh;
    void refresh(Problem& P, const SolveDisplay&) override {
        ++refreshes;
        if (onRefresh) onRefresh(P);
    }
};

}  // namespace

TEST(RunLoop, DefaultProblemStopsOnTheFlowCriterion) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = PreparedDefault(false);
    ASSERT_FALSE(P->InputError);
    RunController run(*P);
    run.schemeTiming = false;
    run.start();
    RunClock clock;
    int passes = 0;
    while (run.pass(clock)) ++passes;
    run.finish();
    EXPECT_EQ(run.end(), RunEnd::Finished);
    EXPECT_EQ(run.stopCritCount(), 30);
    EXPECT_LE(P->QError, P->FlowErrLimit);
    EXPECT_FALSE(P->Solving);
    EXPECT_EQ(clock.RunIterations, P->IterCount);
    // The pass after the 30th success stops without a step.
    EXPECT_EQ(passes, P->IterCount);
    EXPECT_EQ(run.display().caption, "Calculation finished");
    // The new problem: 1 °C behind 0.13 on the right, 0 °C behind 0.04 at the top; flows balance.
    EXPECT_NEAR(P->bound[2].q + P->bound[3].q, 0.0, 1e-3 * std::fabs(P->bound[2].q));
    EXPECT_GT(P->bound[2].q, 0);
}

TEST(RunLoop, IterationCriterionStopsAtExactlyMaxIter) {
    ScriptedHost h;
    ScopedHost scope(h);
    for (int maxIter : {0, -1, 1, 37}) {
        auto P = PreparedDefault(false);
        P->StopOnFlow = false;
        P->StopOnIter = true;
        P->MaxIter = maxIter;
        const RunResult r = RunCalculation(*P, nullptr, false);
        EXPECT_EQ(r.end, RunEnd::Finished);
        EXPECT_EQ(P->IterCount, std::max(0, maxIter)) << maxIter;
    }
}

TEST(RunLoop, TransientRunStopsExactlyAtSimTime) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = PreparedDefault(true);
    P->SimTime = 10.5 * P->StableTimeStep;
    const RunResult r = RunCalculation(*P, nullptr, false);
    EXPECT_EQ(r.end, RunEnd::Finished);
    EXPECT_DOUBLE_EQ(P->CurTime, P->SimTime);
    EXPECT_EQ(P->IterCount, 11);

    // A run whose end time is already reached stops in its first pass without a step.
    const int before = P->IterCount;
    RunCalculation(*P, nullptr, false);
    EXPECT_EQ(P->IterCount, before);
}

TEST(RunLoop, StopEndsTheRunAtTheNextPass) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = PreparedDefault(false);
    P->Opt.Updateindex = 0;
    P->UpdateIters = 1;
    RunController run(*P);
    run.schemeTiming = false;
    run.start();
    RunClock clock;
    for (int k = 0; k < 5; ++k) ASSERT_TRUE(run.pass(clock));
    run.requestStop();
    EXPECT_FALSE(run.pass(clock));
    EXPECT_EQ(P->IterCount, 5);
    run.finish();
    EXPECT_EQ(run.end(), RunEnd::Stopped);
    EXPECT_TRUE(P->StopRequested);
    EXPECT_NE(run.display().caption, "Calculation finished");
}

TEST(RunLoop, DivergingRunEndsAsAnError) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = PreparedDefault(false);
    P->Omega = 2.6f;  // beyond the range in which over-relaxation converges
    P->Opt.Optimizew1 = false;
    const RunResult r = RunCalculation(*P, nullptr, false);
    EXPECT_EQ(r.end, RunEnd::Diverged);
    ASSERT_FALSE(h.infos.empty());
    EXPECT_NE(h.infos.back().find("diverged"), std::string::npos);
    EXPECT_TRUE(P->ErrorReported);
    EXPECT_FALSE(P->Solving);
}

// A run whose boundary flows or field are no longer numbers ends as diverged, whatever ended
// it, and says which; no refresh shows such figures and nothing says finished. The new
// problem's type 1 lies on segments 1 and 4, 1 m each: a flux of 1e39 W/m² gives them
// 1e39 W/m, beyond the largest single (3.4e38), while every temperature stays a finite
// double; that run used to stop on its flow criterion as finished. The largest flux the
// boundary window takes runs as ever: 999999.99999 W/m² over 1 m is 999999.99999 W/m per
// segment, and at steady state the two temperature sides take out all that comes in.
TEST(RunLoop, RunWhoseFlowsOrFieldAreNoNumbersEndsAsDiverged) {
    struct Case {
        const char* what;
        bool transient;
        double flux;          // W/m² of type 1
        bool stopWithNaN;     // the person stops the run after a cell became NaN
        RunEnd end;
        const char* why;      // in the report of a diverged run
    };
    const Case cases[] = {
        {"steady, 1e39 W/m²", false, 1e39, false, RunEnd::Diverged, "the boundary heat flows have grown beyond"},
        {"transient, 1e39 W/m²", true, 1e39, false, RunEnd::Diverged, "the boundary heat flows have grown beyond"},
        {"steady, stopped over a NaN", false, 0, true, RunEnd::Diverged, "the temperatures are no longer finite numbers"},
        {"transient, stopped over a NaN", true, 0, true, RunEnd::Diverged, "the temperatures are no longer finite numbers"},
        {"steady, 999999.99999 W/m²", false, 999999.99999, false, RunEnd::Finished, ""},
        {"transient, 999999.99999 W/m²", true, 999999.99999, false, RunEnd::Finished, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = PreparedDefault(c.transient);
        ASSERT_FALSE(P->InputError);
        P->BCTypes[1].value = c.flux;
        P->SimTime = 20.0 * P->StableTimeStep;
        std::vector<std::string> shown;
        CountingObserver obs;
        P->Opt.Updateindex = 0;
        P->UpdateIters = 1;
        RunController run(*P, &obs);
        obs.onRefresh = [&](Problem&) {
            const SolveDisplay& d = run.display();
            for (const std::string* t : {&d.L_Tmin, &d.L_Tmax, &d.L_sumQ, &d.L_sumPosQ, &d.L_Crit, &d.L_RelDiff})
                shown.push_back(*t);
        };
        run.schemeTiming = false;
        run.start();
        RunClock clock;
        if (c.stopWithNaN) {
            ASSERT_TRUE(run.pass(clock));
            P->CellTemp(10, 10) = std::nan("");
            run.requestStop();
        }
        while (run.pass(clock)) {
        }
        run.finish();
        EXPECT_EQ(run.end(), c.end);
        for (const std::string& t : shown) {
            EXPECT_EQ(t.find("INF"), std::string::npos) << t;
            EXPECT_EQ(t.find("NAN"), std::string::npos) << t;
        }
        if (c.end == RunEnd::Diverged) {
            EXPECT_NE(run.display().caption, "Calculation finished");
            EXPECT_FALSE(run.display().done);
            const std::string said = h.infos.empty() ? std::string() : h.infos.back();
            EXPECT_NE(said.find("The calculation diverged"), std::string::npos) << said;
            EXPECT_NE(said.find(c.why), std::string::npos) << said;
            continue;
        }
        EXPECT_EQ(h.infos, std::vector<std::string>{});
        EXPECT_EQ(run.display().caption, "Calculation finished");
        for (int k : {1, 4}) EXPECT_NEAR(P->bound[k].q, 999999.99999, 1e-3);
        if (!c.transient) {
            EXPECT_NEAR(P->bound[2].q + P->bound[3].q, -2 * 999999.99999, 2e-3 * 999999.99999);
        }
    }
}

TEST(RunLoop, RelaxationTunerStaysWithinItsLimits) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = nodra::testing::MakeSquare(40);
    P->TransientRun = false;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    P->TimeStep = P->StableTimeStep;
    P->Omega = 1.5f;
    float lo = 10, hi = 0;
    CountingObserver obs;
    P->Opt.Updateindex = 0;
    P->UpdateIters = 1;
    obs.onRefresh = [&](Problem& Q) {
        lo = std::min(lo, Q.Omega);
        hi = std::max(hi, Q.Omega);
    };
    RunCalculation(*P, &obs, false);
    EXPECT_GE(lo, 1.5f);
    EXPECT_GE(P->Omega, 1.93f);
    EXPECT_LE(hi, 1.999f);
    EXPECT_GT(obs.refreshes, 10);
}

TEST(RunLoop, SchemeTimingKeepsOneOfTheFourSchemes) {
    ScriptedHost h;
    h.fixedClock = true;
    ScopedHost scope(h);
    auto P = PreparedDefault(false);
    P->StopOnFlow = false;
    P->StopOnIter = true;
    P->MaxIter = 200;
    RunController run(*P);
    run.start();
    ASSERT_TRUE(P->SchemeChoiceOn);
    RunClock clock;
    // Every pass advances the fixed clock by one second: each scheme is timed in turn.
    while (run.pass(clock)) h.clock += 1.0;
    run.finish();
    EXPECT_GE(P->SweepSchemeNo, 0);
    EXPECT_LE(P->SweepSchemeNo, 3);
    bool chose = false;
    for (const auto& m : h.messages) chose = chose || m.rfind("Using best scheme", 0) == 0;
    EXPECT_TRUE(chose);
    // Each line of the timing names what its number is: none starts with the number alone.
    int fastest = 0;
    for (const auto& m : h.messages) {
        EXPECT_NE(m.rfind(" #", 0), 0u) << m;
        fastest += m.rfind("Fastest scheme", 0) == 0;
    }
    EXPECT_GE(fastest, 2);
}

TEST(RunLoop, ProgressLabelOfATransientRun) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = PreparedDefault(true);
    P->Opt.Updateindex = 0;
    P->UpdateIters = 1;
    struct Case {
        double simSteps;      // SimTime in stable steps
        const char* atStart;  // the label when the run starts
        const char* afterOne; // the label refreshed after the first step
    };
    // One step of 1e6 is below 0.01 %; the refresh writes that share with a leading blank
    // like every other share, the start of the run without it.
    for (const Case c : {Case{1e6, "<0.01%", " <0.01%"}, Case{1.0, "<0.01%", " 100%"}}) {
        P->CurTime = 0;
        P->SimTime = c.simSteps * P->StableTimeStep;
        RunController run(*P);
        run.schemeTiming = false;
        run.start();
        EXPECT_EQ(run.display().LabelPercent, c.atStart) << c.simSteps;
        RunClock clock;
        run.pass(clock);
        EXPECT_EQ(run.display().LabelPercent, c.afterOne) << c.simSteps;
        run.finish();
    }
}

namespace {

// The new problem changed by `edit`, then prepared as the calculation driver prepares it.
std::unique_ptr<Problem> PreparedWith(const std::function<void(Problem&)>& edit) {
    auto P = std::make_unique<Problem>();
    edit(*P);
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    P->TimeStep = P->StableTimeStep;
    return P;
}

// Passes until the run stops, at most `limit`; the passes made.
int RunAtMost(RunController& run, int limit) {
    RunClock clock;
    int passes = 0;
    while (passes < limit && run.pass(clock)) ++passes;
    return passes;
}

}  // namespace

// With no heat crossing any boundary the flow balance is 0/0 and never met; the run ends once
// the temperatures stop changing.
TEST(RunLoop, FlowCriterionWithoutBoundaryFlowEndsWhenTheTemperaturesSettle) {
    struct NoFlowCase {
        const char* name;
        std::function<void(Problem&)> edit;
        double temperature;  // °C everywhere at the end
    };
    const NoFlowCase cases[] = {
        {"adiabatic all round", [](Problem& P) { P.bound[2].bctype = P.bound[3].bctype = 1; }, 0.0},
        {"both sides at the start temperature", [](Problem& P) { P.BCTypes[2].value = 0.0; }, 0.0},
        {"adiabatic, started warm",
         [](Problem& P) {
             P.bound[2].bctype = P.bound[3].bctype = 1;
             P.DefaultInitTemp = 5.0f;
         },
         5.0},
    };
    for (const NoFlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = PreparedWith(c.edit);
        ASSERT_FALSE(P->InputError);
        ASSERT_TRUE(P->StopOnFlow);
        RunController run(*P);
        run.schemeTiming = false;
        run.start();
        const int passes = RunAtMost(run, 5000);
        run.finish();
        EXPECT_EQ(run.end(), RunEnd::Finished);
        EXPECT_LT(passes, 5000);
        EXPECT_EQ(run.stopCritCount(), 30);
        for (int k = 1; k <= P->NumBounds; ++k) EXPECT_NEAR(P->bound[k].q, 0.0, 1e-12) << k;
        EXPECT_NEAR(P->CellTemp(10, 10), c.temperature, 1e-9);
    }
}

// Nobody presses Stop in a batch job: a steady run that cannot meet its criterion ends at its
// pass limit as not converged, while the same run on screen goes on.
TEST(RunLoop, BatchSteadyRunEndsAtItsPassLimit) {
    struct LimitCase {
        bool batch;
        int maxIter;
        int passes;  // made before the run stops (the test's own limit when it does not)
        RunEnd end;
    };
    const LimitCase cases[] = {
        {true, 40, 40, RunEnd::NotConverged},
        {true, 1, 1, RunEnd::NotConverged},
        {false, 40, 3000, RunEnd::Running},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.batch) + " " + std::to_string(c.maxIter));
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = PreparedDefault(false);
        P->BatchMode = c.batch;
        P->MaxIter = c.maxIter;
        // A criterion no single-precision field meets.
        P->FlowErrLimit = 1e-30f;
        RunController run(*P);
        run.schemeTiming = false;
        run.start();
        EXPECT_EQ(RunAtMost(run, 3000), c.passes);
        EXPECT_EQ(run.passes(), c.passes);
        EXPECT_EQ(run.end(), c.end);
        run.finish();
    }
}

// Without MaxIter a batch job's run still ends, after a million passes (a model of one cell
// keeps this quick).
TEST(RunLoop, BatchSteadyRunWithoutMaxIterEndsAfterAMillionPasses) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = PreparedWith([](Problem& P) { P.SegCellsX[1] = P.SegCellsY[1] = 1; });
    P->BatchMode = true;
    P->MaxIter = 0;
    P->FlowErrLimit = 1e-30f;
    RunController run(*P);
    run.schemeTiming = false;
    run.start();
    EXPECT_EQ(RunAtMost(run, kBatchMaxPasses + 10), kBatchMaxPasses);
    EXPECT_EQ(run.end(), RunEnd::NotConverged);
    run.finish();
}

// The next refresh by simulated time: the first whole multiple of the interval strictly after
// the current time, found at once however far from zero the time is.
TEST(RunLoop, NextUpdateTimeIsTheFirstMultipleAfterTheCurrentTime) {
    struct ScheduleCase {
        double t, interval, next;
    };
    const ScheduleCase cases[] = {
        {0, 3600, 3600},
        {7200, 3600, 10800},       // on a multiple: the next one
        {7199.5, 3600, 7200},
        {-5, 3, -3},               // negative times count up towards zero
        {-6, 3, -3},
        {1e12 - 0.5, 0.25, 1e12 - 0.25},
    };
    for (const ScheduleCase& c : cases) EXPECT_DOUBLE_EQ(NextUpdateTimeAfter(c.t, c.interval), c.next) << c.t;
    // Where the interval is lost in the rounding of the time, the schedule still moves on.
    EXPECT_GT(NextUpdateTimeAfter(1e20, 3600), 1e20);
    EXPECT_GT(NextUpdateTimeAfter(-1e300, 1), -1e300);
}
