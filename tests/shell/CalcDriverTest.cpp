#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/RunPreparation.h"
#include "input/DatFile.h"
#include "shell/CalcDriver.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::RecordingFrontEnd;

namespace {

const std::string& T(int i) { return LangMenuText(i); }

// The problem is made before the scripted host is installed, so the status text of its reset
// is not mistaken for something the driver said.
class Driver : public ::testing::Test {
protected:
    Driver() : P(std::make_unique<Problem>()), scope(h), d(*P, fe, clock) {
        // A short transient run: one day of the new problem.
        P->SimTime = 86400;
    }
    bool logged(const std::string& line) const {
        for (const auto& l : h.logs)
            if (l == line) return true;
        return false;
    }

    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    RecordingFrontEnd fe;
    RunClock clock;
    CalculationDriver d;
};

TEST_F(Driver, SteadyRunOfNewProblemRunsLockedAndReportsTimeAndCellRate) {
    d.Startsteadystatecalculation1Click();

    EXPECT_EQ(d.LastRunEnd, RunEnd::Finished);
    ASSERT_EQ(fe.locks, 1);
    EXPECT_EQ(fe.unlocks, 1);
    EXPECT_TRUE(fe.solvingDuringRun);
    EXPECT_FALSE(P->Solving);
    EXPECT_EQ(P->LastRunKind, 1);
    EXPECT_FALSE(P->TransientRun);
    EXPECT_TRUE(P->FieldValid);
    EXPECT_TRUE(h.questions.empty());
    EXPECT_TRUE(h.infos.empty());
    EXPECT_TRUE(logged("Preparing for analysis"));

    // The 20 × 20 cells of the new square, every one iterated in every pass.
    EXPECT_EQ(P->NumActiveCells, 400);
    EXPECT_GT(clock.RunIterations, 0);
    const double rate = 400.0 * static_cast<double>(clock.RunIterations) / d.LastRunCpuTime;
    EXPECT_EQ(d.CellsPerSecond, static_cast<int64_t>(std::trunc(rate)));

    // Heat is conserved at convergence: what enters at the warm side leaves at the cold one.
    EXPECT_GT(P->SumPosQ, 0);
    EXPECT_LT(std::fabs(P->SumQ), 1e-3 * P->SumPosQ);

    // The status line: start time, stop time, elapsed time and the iterated cells per second.
    const std::string start = T(853) + " " + clock.startTime + " " + T(854) + " ";
    ASSERT_FALSE(h.statuses.empty());
    const std::string& last = h.statuses.back();
    EXPECT_EQ(last.rfind(start, 0), 0u) << last;
    const std::string tail = "     CPU=" + SecToTimeStr(d.LastRunCpuTime) + "     " + T(855) + ": " +
                             FormatReal(7, false, static_cast<double>(d.CellsPerSecond));
    EXPECT_EQ(last.substr(last.size() - tail.size()), tail);
    EXPECT_EQ(P->LastStatusText, last);
    EXPECT_TRUE(logged(last));
}

// Refusals before or during the preparation: reported in their words, nothing locked or run,
// the error status shown and the input error cleared again by the unlock.
struct Refusal {
    const char* name;
    std::function<void(Problem&)> setup;
    std::string info;      // the information box
    bool prepared;         // the preparation had started ("Preparing for analysis")
    const char* window;    // a window shown by the refusal, or nullptr
};

TEST_F(Driver, SteadyRefusalsTable) {
    const Refusal cases[] = {
        {"time-dependent boundary condition",
         [](Problem& P) {
             P.BCTypes[2].letter = 'D';
             P.BCTypes[2].isconst = 0;
         },
         "Cannot start steady-state simulation. A boundary condition depends on time.", true, nullptr},
        {"time-dependent modification",
         [](Problem& P) {
             P.NumModAreas = 1;
             P.ModAreas[1] = ModAreaRec{};
             P.ModAreas[1].modtype = 1;
             P.ModTypes[1].letter = 'B';
             P.ModTypes[1].isconst = 0;
         },
         "Cannot start steady-state simulation. An internal modification depends on time.", true, nullptr},
        {"update by simulated time", [](Problem& P) { P.Opt.Updateindex = 2; },
         "Screen update cannot be of a transient type. Choose the first or second item in the following dialog and "
         "restart calculation.",
         true, "updateWindow"},
        {"temperature criterion with modification areas",
         [](Problem& P) {
             P.NumModAreas = 1;
             P.ModAreas[1] = ModAreaRec{};
             P.ModAreas[1].modtype = 1;
             P.StopOnFlow = false;
             P.StopOnTemp = true;
         },
         "The temperature criterion in options for steady-state can not be used with internal modifications.  Flow "
         "criterion will now be chosen.",
         true, nullptr},
        {"boundary error", [](Problem& P) { P.BoundaryError = 1; }, T(689), false, nullptr},
        {"input error", [](Problem& P) { P.InputError = true; }, T(687), false, nullptr},
        // What Save refuses the run refuses too, in the same words: a material rectangle left
        // outside a mesh made smaller would be solved cut to the mesh.
        {"material rectangle outside the mesh",
         [](Problem& P) {
             P.NumThermRects = 1;
             P.ThermRects[1] = MeshRect{0, 0, 1, 2, 1};
         },
         "The calculation cannot start: material rectangle 1 lies outside the input mesh of 1 x 1 segments.", false,
         nullptr},
        {"modification area outside the mesh",
         [](Problem& P) {
             P.NumModAreas = 1;
             P.ModAreas[1] = ModAreaRec{};
             P.ModAreas[1].modtype = 1;
             P.ModAreas[1].i2 = 3;
         },
         "The calculation cannot start: modification area 1 lies outside the input mesh of 1 x 1 segments.", false,
         nullptr},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        auto Q = std::make_unique<Problem>();
        ScriptedHost host;
        ScopedHost s(host);
        RecordingFrontEnd front;
        RunClock runClock;
        CalculationDriver driver(*Q, front, runClock);
        c.setup(*Q);

        driver.Startsteadystatecalculation1Click();

        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_EQ(host.infos[0], c.info);
        EXPECT_EQ(front.locks, 0);
        EXPECT_FALSE(front.called("run"));
        EXPECT_FALSE(Q->Solving);
        EXPECT_FALSE(driver.PrepareOK);
        if (c.window) {
            EXPECT_TRUE(front.called(c.window));
        }
        bool preparing = false;
        for (const auto& l : host.logs) preparing = preparing || l == "Preparing for analysis";
        EXPECT_EQ(preparing, c.prepared);
        if (c.prepared) {
            EXPECT_EQ(front.unlocks, 1);
            EXPECT_EQ(host.statuses.back(), T(687));
            EXPECT_FALSE(Q->InputError);  // cleared again by the unlock
        } else {
            EXPECT_EQ(host.statuses.back(), c.info);
        }
    }
}

TEST_F(Driver, TemperatureCriterionRefusalSwitchesToFlowCriterion) {
    P->NumModAreas = 1;
    P->ModAreas[1].modtype = 1;
    P->StopOnFlow = false;
    P->StopOnTemp = true;
    d.Startsteadystatecalculation1Click();
    EXPECT_TRUE(P->StopOnFlow);
    EXPECT_FALSE(P->StopOnTemp);
}

// Switching between steady and transient asks first.
struct KindSwitch {
    uint8_t lastKind;
    bool transient;
    Answer answer;
    bool recorder;
    int question;
    bool runs;
};

TEST_F(Driver, SwitchingRunKindAsksTable) {
    const KindSwitch cases[] = {
        {2, false, Answer::Cancel, true, 295, false},
        {2, false, Answer::Yes, true, 295, true},
        {2, false, Answer::Yes, false, 295, true},
        {1, true, Answer::Cancel, false, 296, false},
        {1, true, Answer::Yes, true, 296, true},
    };
    for (const KindSwitch& c : cases) {
        SCOPED_TRACE(c.question);
        auto Q = std::make_unique<Problem>();
        Q->SimTime = 86400;
        ScriptedHost host;
        ScopedHost s(host);
        host.answers = {c.answer};
        RecordingFrontEnd front;
        front.recorder = c.recorder;
        RunClock runClock;
        CalculationDriver driver(*Q, front, runClock);
        Q->LastRunKind = c.lastKind;

        if (c.transient)
            driver.StartTransientcalculation1Click();
        else
            driver.Startsteadystatecalculation1Click();

        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0], T(c.question));
        EXPECT_EQ(front.called("run"), c.runs);
        EXPECT_EQ(front.called("clearRecorder"), c.runs && c.recorder);
        const uint8_t kindAfter = c.runs ? (c.transient ? 2 : 1) : c.lastKind;
        EXPECT_EQ(Q->LastRunKind, kindAfter);
    }
}

// A recorder column whose list names nothing the model has would record 0 W/m all run long:
// the preparation shows the recorder and names the column, and the run goes on. A refused
// preparation leaves nothing behind that would make a later check of the areas speak.
TEST_F(Driver, RecorderListsWithNothingToRecordAreNamedAndTheRunGoesOn) {
    P->Opt.RecordEnabled = true;
    P->NumRecColumns = 3;
    P->RecColumns[1].colkind = 1;
    P->RecColumns[1].boundlist = "2";
    P->RecColumns[2].colkind = 1;
    P->RecColumns[2].boundlist = "6";  // the new problem's walk has four segments
    P->RecColumns[3].colkind = 4;
    P->RecColumns[3].arealist = "1";  // and no modification areas
    d.Startsteadystatecalculation1Click();

    EXPECT_EQ(h.infos, (std::vector<std::string>{
                           "There is no valid boundaries in the record list for column 2 !",
                           "There is no valid internal modifications in the record list for column 3 !"}));
    int shown = 0;
    for (const auto& c : fe.calls) shown += c == "recorderWindow";
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(d.LastRunEnd, RunEnd::Finished);
    EXPECT_EQ(P->RecColumns[1].nbounds, 1);
    EXPECT_FALSE(P->Preparing);

    // Refused after the preparation began.
    h.infos.clear();
    P->Opt.Updateindex = 2;
    d.Startsteadystatecalculation1Click();
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0].rfind("Screen update cannot be of a transient type.", 0), 0u);
    EXPECT_FALSE(P->Preparing);
    h.infos.clear();
    EXPECT_TRUE(ValidateModAreas(*P));
    EXPECT_TRUE(h.infos.empty());
}

TEST_F(Driver, TransientRunReachesItsEndTime) {
    d.StartTransientcalculation1Click();
    EXPECT_EQ(d.LastRunEnd, RunEnd::Finished);
    EXPECT_TRUE(P->TransientRun);
    EXPECT_EQ(P->LastRunKind, 2);
    EXPECT_GE(P->CurTime, 86400.0);
    EXPECT_LT(P->CurTime, 86400.0 + P->TimeStep + 1e-6);
    EXPECT_EQ(fe.locks, 1);
    EXPECT_EQ(fe.unlocks, 1);
    EXPECT_FALSE(P->Solving);
}

TEST_F(Driver, SteadyWithoutTemperatureBoundaryAsks) {
    // Every segment under a given flux: nothing fixes the temperature level.
    for (int t = 2; t <= 3; ++t) {
        P->BCTypes[t].letter = 'A';
        P->BCTypes[t].kind = 0;
        P->BCTypes[t].isflux = 1;
        P->BCTypes[t].value = 0;
    }
    h.answers = {Answer::Cancel};
    d.Startsteadystatecalculation1Click();
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], "No BC depends on temperature. This may cause wrong steady-state solution. Continue?");
    EXPECT_FALSE(fe.called("run"));
    EXPECT_EQ(fe.unlocks, 1);

    // Yes runs (here a fixed number of iterations).
    P->StopOnFlow = false;
    P->StopOnIter = true;
    P->MaxIter = 20;
    h.answers = {Answer::Yes};
    d.Startsteadystatecalculation1Click();
    EXPECT_TRUE(fe.called("run"));
    EXPECT_EQ(P->IterCount, 20);
}

TEST_F(Driver, TemperatureDependentMaterialWithoutTheOptionAsks) {
    P->NumThermRects = 1;
    P->ThermRects[1] = MeshRect{0, 0, 1, 1, 2};
    P->ThermProps[2].name = "TDEP_STEEL";
    P->Opt.CBTempDep = false;
    h.answers = {Answer::Cancel};
    d.Startsteadystatecalculation1Click();
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], T(686));
    EXPECT_TRUE(fe.called("tdepWindow"));
    EXPECT_FALSE(fe.called("run"));
}

TEST_F(Driver, TransientUpdateIntervalShorterThanStableStepAsks) {
    P->Opt.Updateindex = 2;
    P->UpdateSimTime = 1;
    P->SimTime = 20;

    h.answers = {Answer::Cancel};
    d.StartTransientcalculation1Click();
    EXPECT_FALSE(fe.called("run"));
    ASSERT_EQ(h.questions.size(), 1u);
    const std::string expected = T(768) + " (" + SecToTimeStr(1) + ") " + T(769) + " (" +
                                 SecToTimeStr(P->StableTimeStep) + "). " + "\r\n" + T(770) + "\r\n" + T(771) + "\r\n";
    EXPECT_EQ(h.questions[0], expected);
    EXPECT_GT(P->StableTimeStep, 1.0f);

    // Yes: the run steps by the interval of 1 s (the update by simulated time cuts every step
    // at the next update) until less than one stable step is left, which the last step takes.
    const double stable = P->StableTimeStep;
    P->SimTime = 3 * stable;
    P->LastRunKind = 2;
    h.answers = {Answer::Yes};
    d.StartTransientcalculation1Click();
    EXPECT_TRUE(fe.called("run"));
    EXPECT_NEAR(P->CurTime, 3 * stable, 1e-6 * stable);
    EXPECT_GE(P->IterCount, static_cast<int>(std::floor(2 * stable)));
    EXPECT_LE(P->IterCount, static_cast<int>(std::floor(2 * stable)) + 3);
}

struct PreprocCase {
    const char* name;
    int underlays;
    bool emptyDrawing;
    bool updateValid;
    Answer answer;
    bool runs;
    bool deleted;
    bool updated;
};

TEST_F(Driver, PreprocessorChecksTable) {
    const PreprocCase cases[] = {
        {"underlay, OK", 1, true, true, Answer::Ok, false, true, false},
        {"underlay, Cancel", 1, true, true, Answer::Cancel, false, false, false},
        {"changed drawing, Yes", 0, false, true, Answer::Yes, true, false, true},
        {"changed drawing, Yes, update fails", 0, false, false, Answer::Yes, false, false, true},
        {"changed drawing, No", 0, false, true, Answer::No, true, false, false},
        {"changed drawing, Cancel", 0, false, true, Answer::Cancel, false, false, false},
    };
    for (const PreprocCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto Q = std::make_unique<Problem>();
        ScriptedHost host;
        ScopedHost s(host);
        host.answers = {c.answer};
        RecordingFrontEnd front;
        front.underlays = c.underlays;
        front.emptyDrawing = c.emptyDrawing;
        front.updateValid = c.updateValid;
        RunClock runClock;
        CalculationDriver driver(*Q, front, runClock);
        Q->PreprocUpdated = false;

        driver.Startsteadystatecalculation1Click();

        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0], c.underlays ? T(865) : T(671) + ". " + T(672));
        EXPECT_EQ(front.called("run"), c.runs);
        EXPECT_EQ(front.called("deleteUnderlays"), c.deleted);
        EXPECT_EQ(front.called("preprocUpdate"), c.updated);
        if (c.deleted) {
            ASSERT_EQ(host.infos.size(), 1u);
            EXPECT_EQ(host.infos[0], T(870));
        }
        // A run on the data of an older Update shows the warning.
        if (c.runs) {
            const std::vector<std::string> lines{T(671) + ".", T(695) + ".", T(701) + "."};
            EXPECT_EQ(front.warningLines, lines);
        }
    }
}

TEST_F(Driver, FinishedRunWindowIsClosedAndTheCommandStartsAgain) {
    fe.windowVisible = true;
    d.Startsteadystatecalculation1Click();
    ASSERT_GE(fe.calls.size(), 3u);
    EXPECT_EQ(fe.calls[0], "raise");
    EXPECT_EQ(fe.calls[1], "close");
    EXPECT_TRUE(fe.called("run"));
}

TEST_F(Driver, StartDuringRunOnlyRaisesTheRunWindow) {
    fe.windowVisible = true;
    P->Solving = true;
    d.StartTransientcalculation1Click();
    EXPECT_EQ(fe.calls, std::vector<std::string>{"raise"});
    EXPECT_TRUE(h.questions.empty());
}

// A run that throws — in the loop or in the preparation — must not leave the input locked, the
// problem claimed by a run that no longer exists, or the clock running.
TEST_F(Driver, ExceptionDuringRunUnlocksAndStopsTheClock) {
    fe.throwInRun = true;
    EXPECT_THROW(d.Startsteadystatecalculation1Click(), std::runtime_error);
    EXPECT_EQ(fe.locks, 1);
    EXPECT_EQ(fe.unlocks, 1);
    EXPECT_FALSE(P->Solving);
    EXPECT_GT(d.LastRunCpuTime, 0.0);
    EXPECT_EQ(fe.calls.back(), "unlock");

    // The next start runs normally.
    fe.throwInRun = false;
    d.Startsteadystatecalculation1Click();
    EXPECT_EQ(d.LastRunEnd, RunEnd::Finished);
    EXPECT_EQ(fe.unlocks, 2);
}

class ThrowingHost : public ScriptedHost {
public:
    void log(const std::string& line) override {
        ScriptedHost::log(line);
        if (line == "Preparing thermal properties...") throw std::runtime_error("Invalid numeric format");
    }
};

TEST(DriverPreparation, ExceptionDuringPreparationUnlocks) {
    auto P = std::make_unique<Problem>();
    ThrowingHost h;
    ScopedHost scope(h);
    RecordingFrontEnd fe;
    RunClock clock;
    CalculationDriver d(*P, fe, clock);
    EXPECT_THROW(d.Startsteadystatecalculation1Click(), std::runtime_error);
    EXPECT_EQ(fe.locks, 0);
    EXPECT_EQ(fe.unlocks, 1);
    EXPECT_FALSE(P->Solving);
    EXPECT_FALSE(fe.called("run"));
}

// The new problem's outside is 0 °C: the run takes it as 1e-10 °C at its segments, while the
// type keeps the 0 that was given, for the windows, the labels and the data file.
TEST_F(Driver, ZeroBoundaryTemperatureIsKeptAsGiven) {
    ASSERT_EQ(P->BCTypes[3].value, 0.0);
    d.Startsteadystatecalculation1Click();
    ASSERT_EQ(d.LastRunEnd, RunEnd::Finished);
    EXPECT_EQ(P->BCTypes[3].value, 0.0);
    int zeroSegments = 0;
    for (int k = 1; k <= P->NumBounds; ++k) {
        if (P->bound[k].bctype != 3) continue;
        EXPECT_EQ(P->bound[k].tb, 1e-10);
        ++zeroSegments;
    }
    EXPECT_GT(zeroSegments, 0);
    // The type's line of the data file: "Type 3:B :0 :0.04".
    int written = 0;
    for (const std::string& line : DatFileLines(*P, "wall.DAT")) {
        if (line.rfind("Type 3:", 0) != 0) continue;
        EXPECT_EQ(line, "Type 3:B :0 :0.04");
        ++written;
    }
    EXPECT_EQ(written, 1);
}

TEST_F(Driver, ResetCalculationAndTemperatures) {
    d.StartTransientcalculation1Click();
    ASSERT_GT(P->IterCount, 0);
    const double t0 = P->CellTemp(10, 10);

    // "No" keeps everything.
    h.answers = {Answer::No, Answer::No};
    d.Reset1Click();
    d.ResetTempClick();
    EXPECT_GT(P->CurTime, 0.0);
    EXPECT_EQ(P->CellTemp(10, 10), t0);

    h.answers = {Answer::Yes, Answer::Yes};
    d.Reset1Click();
    EXPECT_EQ(h.questions[2], T(692));
    EXPECT_EQ(P->CurTime, 0.0);
    EXPECT_EQ(P->YearTime, 0.0);
    EXPECT_EQ(P->IterCount, 0);
    EXPECT_TRUE(fe.called("hide"));
    EXPECT_TRUE(fe.called("clearRecorder"));

    d.ResetTempClick();
    EXPECT_EQ(h.questions[3], T(700));
    // The default initial temperature 0 °C is stored as 1e-10 in every inside cell.
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j) ASSERT_EQ(P->CellTemp(i, j), 1e-10);
    for (int i = 0; i <= P->NumCellsX; ++i)
        for (int j = 0; j <= P->NumCellsY; ++j) {
            ASSERT_EQ(P->FlowX(i, j), 1e-10f);
            ASSERT_EQ(P->FlowY(i, j), 1e-10f);
        }
    for (int k = 1; k <= P->NumBounds; ++k) {
        EXPECT_EQ(P->bound[k].q, 0.0);
        EXPECT_EQ(P->bound[k].heat, 0.0);
    }
}

TEST_F(Driver, TemperatureResetRefusedOnInputError) {
    P->InputError = true;
    d.DoResetTempClick();
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], T(687));
    EXPECT_EQ(h.statuses.back(), T(687));
}

TEST_F(Driver, ResetAllWithoutTheResetWindowDoesNothing) {
    d.ResetAllClick();
    EXPECT_FALSE(fe.called("clearInfoLog"));
    EXPECT_FALSE(fe.called("hide"));
}

}  // namespace
