#include "core/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/CellModel.h"
#include "core/Flows.h"
#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Radiation.h"
#include "core/Report.h"
#include "core/RunLimits.h"
#include "core/RunClock.h"
#include "core/TDep.h"
#include "core/SteadySweep.h"
#include "core/TransientStep.h"

namespace nodra {

namespace {

constexpr int kStopPasses = 30;          // passes in a row with the criterion met
constexpr float kOmegaLow = 1.93f, kOmegaHigh = 1.999f;  // limits of the optimiser
// Why a run diverged: its temperatures (or face flows), or the flows of its boundaries, which
// a huge heat flux makes overflow while the temperatures still hold.
constexpr const char* kTemperaturesWord = "the temperatures are no longer finite numbers";
constexpr const char* kFlowsWord = "the boundary heat flows have grown beyond the numbers the program keeps";

// No heat crosses any boundary: adiabatic all round, equal temperatures everywhere, or a
// boundary type list naming no segment of the model.
bool NoBoundaryFlow(const Problem& P) {
    for (int k = 1; k <= P.NumBounds; ++k)
        if (!(std::fabs(P.bound[k].q) < kNoFlowLimit)) return false;
    return true;
}

bool HasHoleCells(const Problem& P) {
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) {
            const uint8_t c = P.CellCode(i, j);
            if (c == 10 || c == 11) return true;
        }
    return false;
}

// Value and scale of an error meter for an error given as a fraction.
void Meter(double fraction, int& value, std::string& label, int& colour) {
    const double e = 100 * fraction;
    if (e > 100) {
        value = 100, label = "100%", colour = 0;
    } else if (e > 10) {
        value = static_cast<int>(RoundEven(e)), label = "100%", colour = 0;
    } else if (e > 1) {
        value = static_cast<int>(RoundEven(1000 * fraction)), label = "10%", colour = 1;
    } else {
        value = static_cast<int>(RoundEven(10000 * fraction)), label = "1%", colour = 2;
    }
}

}  // namespace

double NextUpdateTimeAfter(double t, double interval) {
    if (!(interval > 0) || !std::isfinite(t)) return t;
    double next = (std::floor(t / interval) + 1) * interval;
    if (next <= t) next += interval;
    if (next <= t) next = std::nextafter(t, HUGE_VAL);
    return next;
}

void ScaleSweepWeights(Problem& P) {
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) P.CellInvCap(i, j) *= P.TimeStep;
}

RunController::RunController(Problem& P, RunObserver* observer) : P_(P), observer_(observer) {}

void RunController::percentText(bool refreshing) {
    if (P_.CurTime >= P_.SimTime)
        display_.LabelPercent = " 100%";
    else if (P_.CurTime / P_.SimTime < 1e-4)
        display_.LabelPercent = refreshing ? " <0.01%" : "<0.01%";
    else {
        display_.LabelPercent = ' ';
        display_.LabelPercent += FormatReal(4, true, 100 * P_.CurTime / (P_.SimTime + 1e-8));
        display_.LabelPercent += '%';
    }
}

void RunController::setupDisplay() {
    Problem& P = P_;
    display_ = SolveDisplay{};
    display_.dtVisible = P.TransientRun;
    display_.dtstring = "dt=" + SecToTimeStr(P.StableTimeStep);
    display_.errorsCaption = LangMenuText(P.TransientRun ? 284 : 283) + " ";
    if (P.Opt.FrameOption == 4 && P.NumFrameCavs > 0) {
        display_.dtVisible = true;
        display_.dtstring = LangMenuText(432) + ":0";
    }
    display_.TempPanel = "N=" + std::to_string(P.NumActiveCells);
    if (P.TransientRun) {
        display_.relaxVisible = false;
        display_.funcVisible = P.TimeDepBC;
        for (int k = 1; k <= kNumTimeFuncs; ++k)
            display_.FuncStr[k] = P.TimeFuncs[k].used ? FormatReal(6, true, P.TimeFuncs[k].value) : "Unused";
        display_.dtstring = "dt=" + SecToTimeStr(P.TimeStep);
        display_.iterCaption = LangMenuText(285) + " ";
        display_.caption = LangMenuText(294);
        display_.percentVisible = true;
        display_.L_strstopcrit = "t = " + FormatReal(7, true, P.SimTime) + " s";
        display_.L_stopcrit = "t=" + SecToTimeStr(P.CurTime);
        percentText(false);
    } else {
        display_.relaxVisible = true;
        display_.iterCaption = LangMenuText(253) + " ";
        display_.caption = LangMenuText(277);
        display_.percentVisible = false;
        if (P.StopOnFlow)
            display_.L_strstopcrit = LangMenuText(283) + " q < " + FormatReal(6, true, 100.0 * P.FlowErrLimit) + "%";
        else if (P.StopOnTemp)
            display_.L_strstopcrit = LangMenuText(283) + " T < " + FormatReal(6, true, 100.0 * P.TempErrLimit) + "%";
        else
            display_.L_strstopcrit = LangMenuText(253) + ": " + std::to_string(P.MaxIter);
    }
    display_.L_iter = std::to_string(P.IterCount);
    display_.button = LangMenuText(278);
    display_.meter2Visible = P.NumModAreas == 0;
    display_.L_w = FormatReal(6, true, P.Omega);
}

void RunController::start() {
    Problem& P = P_;
    setupDisplay();
    P.StopRequested = false;
    P.Solving = true;
    P.RunStopFlag = false;
    end_ = RunEnd::Running;

    refreshTimerOn_ = P.Opt.Updateindex == 1;
    lastTimerRefresh_ = host().monotonicSeconds();
    lastTimedRefreshIter_ = 0;
    if (!(P.UpdateSimTime > 0)) P.UpdateSimTime = 1;
    if (P.Opt.Updateindex == 2) P.NextUpdateTime = NextUpdateTimeAfter(P.CurTime, P.UpdateSimTime);
    stopCritCount_ = 0;
    passes_ = 0;
    P.TempChangeRequest = false;
    firstPass_ = true;
    display_.runStart = true;
    if (observer_) observer_->refresh(P, display_);
    display_.runStart = false;

    P.SchemeChoiceOn = P.Opt.OptimizeScheme && !P.TransientRun && P.NumModAreas == 0 && !HasHoleCells(P);
    if (P.SchemeChoiceOn) host().message(LangMenuText(643));
    P.Sweep.valid = false;
    if (!P.TransientRun) ScaleSweepWeights(P);
    schemeTimerOn_ = false;
    if (P.SchemeChoiceOn) {
        P.SweepSchemeNo = 0;
        if (schemeTiming) {
            schemeTrial_ = 0;
            bestFirstTrial_ = -1;
            schemeStartTick_ = lastSchemeTick_ = host().monotonicSeconds();
            schemeStartIter_ = P.IterCount;
            schemeTimerOn_ = true;
        }
    }
}

void RunController::propertyUpdate() {
    Problem& P = P_;
    // Every property update brings the temperature-dependent cells up to date, whatever made it due.
    if (P.TDepCellsPresent) UpdateTDepProperties(P);
    if (observer_) observer_->updateProperties(P);
    CalcCond(P);
    if (observer_) observer_->conductancesRebuilt(P);
    CalcTimeConstants(P);
    // The step and the weights come from the full conductances; then the faces of holes with
    // radiation are cut again, since CalcCond restored them.
    CutRadAreaLinks(P);
    P.TimeStep = P.StableTimeStep;
    if (!P.TransientRun) ScaleSweepWeights(P);
    P.Sweep.valid = false;
    host().pumpEvents();
}

// A steady run of a batch job that never meets its flow or temperature criterion would run
// for ever: nobody is there to press Stop. It ends at MaxIter passes when that is set, else
// after kBatchMaxPasses. The window keeps running until the user stops it.
bool RunController::batchPassLimitReached() const {
    const Problem& P = P_;
    if (!P.BatchMode || P.TransientRun || P.StopOnIter) return false;
    return passes_ >= (P.MaxIter > 0 ? P.MaxIter : kBatchMaxPasses);
}

// The boundary flows after every pass: a handful of numbers per segment. The whole field is
// looked at where it is read anyway, at a refresh and at the end of the run.
bool RunController::checkFinite() { return std::isfinite(P_.QError) && BoundaryFlowsFinite(P_); }

void RunController::endWithError(const std::string& text) {
    Problem& P = P_;
    end_ = RunEnd::Diverged;
    P.RunStopFlag = true;
    host().status(text);
    ReportMessage(P, text);
}

void RunController::diverged(const char* why) {
    endWithError("Error - The calculation diverged at iteration " + std::to_string(P_.IterCount) + ": " + why +
                 ". Use Reset, and check the relaxation factor and the input.");
}

void RunController::stalled() {
    const Problem& P = P_;
    std::string why = ClockCannotAdvance(P);
    if (why.empty())
        why = "The time step of " + ValueText(P.TimeStep) + " s no longer moves the simulated time on at " +
              ValueText(P.CurTime) + " s: the run could never end.";
    endWithError("Error - " + why);
}

bool RunController::pass(RunClock& clock) {
    Problem& P = P_;
    if (P.RunStopFlag) return false;
    host().pumpEvents();
    if (P.RunStopFlag) return false;  // the user stopped during the pumped events
    const double now = host().monotonicSeconds();
    if (schemeTimerOn_ && now - lastSchemeTick_ >= 1.0) schemeTimer(now);
    if (refreshTimerOn_ && now - lastTimerRefresh_ >= P.UpdateCpuSecs) {
        lastTimerRefresh_ = now;
        if (P.IterCount > lastTimedRefreshIter_) {
            showinfo();
            lastTimedRefreshIter_ = P.IterCount;
        }
    }

    // Property updates: frame cavities per cavity, snow, temperature-dependent materials.
    const int interval = std::max(1, P.Opt.O_TDepInterval);
    const bool cavityDue = P.Opt.FrameOption == 4 && P.NumFrameCavs > 0 && P.IterCount > 1 &&
                           (P.IterCount == 5 || P.IterCount % std::max(1, P.Opt.isocavchangeiter) == 0);
    const bool snowDue = P.Opt.CBSnow1 && P.IterCount % interval == 0;
    // A material whose conductivity alone depends on temperature needs its updates too.
    const bool tdepDue = TDepUpdateDue(P);
    if (cavityDue) {
        host().pumpEvents();
        ++P.CavityIterations;
    }
    if (cavityDue || snowDue || tdepDue) propertyUpdate();

    bool stopNow = false;
    if (P.TransientRun)
        stopNow = P.CurTime >= P.SimTime;
    else if (P.StopOnIter)
        stopNow = P.MaxIter < 0 || P.IterCount >= P.MaxIter;
    else
        stopNow = stopCritCount_ >= kStopPasses;
    if (!stopNow && batchPassLimitReached()) {
        stopNow = true;
        end_ = RunEnd::NotConverged;
    }
    if (stopNow) {
        P.RunStopFlag = true;
        if (end_ == RunEnd::Running) end_ = RunEnd::Finished;
        if (P.TDepCellsPresent && P.ForceScreenUpdate) {
            if (P.TransientRun)
                TransientTimeStep(P);
            else
                SteadyIteration(P);
        }
    } else {
        ++clock.RunIterations;
        ++passes_;
        if (P.TransientRun) {
            const double before = P.CurTime;
            TransientTimeStep(P);
            // A step that no longer moves the clock (the stable step of a property update too
            // small for the time reached) would repeat for ever.
            if (P.CurTime == before && P.TimeStep > 0 && P.CurTime < P.SimTime) {
                stalled();
                return false;
            }
        } else {
            SteadyIteration(P);
        }
    }
    if (firstPass_) {
        FindMinMaxTemp(P);
        firstPass_ = false;
    }
    if (P.StopOnFlow || P.StopOnTemp) CalcFlowBalance(P);
    if (!checkFinite()) {
        diverged(kFlowsWord);
        return false;
    }
    if (P.Opt.Optimizew1 && P.Opt.OptStep >= 1 && P.IterCount % P.Opt.OptStep == 0) optimizeRelaxation();
    if (P.TempChangeRequest) {
        P.TempChangeRequest = false;
        updateErrorMeters();
        display_.L_RelDiff = P.MaxTempChange >= 1 ? "> 100%" : FormatReal(6, true, 100.0 * P.MaxTempChange) + "%";
    }
    if (!P.TransientRun && (P.StopOnFlow || P.StopOnTemp)) {
        double error = P.StopOnFlow ? P.QError : P.MaxTempChange;
        double limit = P.StopOnFlow ? P.FlowErrLimit : P.TempErrLimit;
        if (P.StopOnFlow && NoBoundaryFlow(P)) {
            // The flow balance compares nothing with nothing and is never met; the field has
            // settled once its temperatures stop changing, measured in every sweep from now.
            error = P.MaxTempChange;
            limit = P.TempErrLimit;
            P.TempChangeRequest = true;
        }
        if (error > limit) {
            stopCritCount_ = 0;
            display_.L_stopcrit = "(Stopcrit no.=0/30)";
        } else if (stopCritCount_ < kStopPasses) {
            ++stopCritCount_;
            P.TempChangeRequest = true;
        }
    }

    bool refresh = P.RunStopFlag;
    if (!refresh) {
        if (P.ForceScreenUpdate && !P.TransientRun)
            refresh = true;
        else if (P.Opt.Updateindex == 0)
            refresh = P.UpdateIters > 0 && P.IterCount % P.UpdateIters == 0;
        else if (P.Opt.Updateindex == 2)
            refresh = P.CurTime >= P.NextUpdateTime;
    }
    if (P.StopRequested) refresh = false;
    if (refresh) {
        showinfo();
        if (end_ == RunEnd::Diverged) return false;
        // The flows of a run that did not converge are no result.
        if (P.RunStopFlag && P.BatchMode && observer_ && end_ != RunEnd::NotConverged) observer_->batchFlows(P);
        if (P.Opt.Updateindex == 2 && P.CurTime >= P.NextUpdateTime) {
            P.NextUpdateTime = P.CurTime + P.UpdateSimTime;
            // An interval lost in the rounding of a large time still moves the schedule on.
            if (!(P.NextUpdateTime > P.CurTime)) P.NextUpdateTime = NextUpdateTimeAfter(P.CurTime, P.UpdateSimTime);
        }
    }
    return !P.RunStopFlag;
}

void RunController::showinfo() {
    Problem& P = P_;
    if (P.RunStopFlag) P.Solving = false;
    display_.L_w = FormatReal(6, true, P.Omega);
    if (P.TransientRun || !P.StopOnTemp) {
        FindMinMaxTemp(P);
        P.TempChangeRequest = true;
    }
    CalcFlowBalance(P);
    // The field shown must be that of the last pass, whichever sweep order produced it.
    CalcNodeFlows(P);
    P.ForceScreenUpdate = false;
    if (!std::isfinite(P.TMin) || !std::isfinite(P.TMax) || !FieldFinite(P)) {
        diverged(kTemperaturesWord);
        return;
    }
    if (!checkFinite()) {
        diverged(kFlowsWord);
        return;
    }
    display_.L_iter = std::to_string(P.IterCount);
    display_.L_Tmax = FormatReal(7, true, P.TMax) + "°C";
    display_.L_Tmin = FormatReal(7, true, P.TMin) + "°C";
    if (P.TransientRun) {
        for (int k = 1; k <= kNumTimeFuncs; ++k)
            if (P.TimeFuncs[k].used) display_.FuncStr[k] = FormatReal(6, true, P.TimeFuncs[k].value);
        display_.L_stopcrit = "t=" + SecToTimeStr(P.CurTime);
        percentText(true);
    }
    display_.L_RelDiff = P.MaxTempChange >= 1 ? "> 100%" : FormatReal(6, true, 100.0 * P.MaxTempChange) + "%";
    display_.L_Crit = P.QError >= 10 ? "> 1000%" : FormatReal(6, true, 100.0 * P.QError) + "%";
    display_.title = P.TransientRun ? "NODRA_v9    " + display_.L_stopcrit : "NODRA_v9    e=" + display_.L_Crit;
    updateErrorMeters();
    if (stopCritCount_ > 1)
        display_.L_stopcrit = "(Stopcrit no.=" + std::to_string(stopCritCount_) + "/" + "30" + ")";
    display_.L_sumPosQ = FormatReal(7, true, P.SumPosQ) + " W/m";
    display_.L_sumQ = FormatReal(7, true, P.SumQ) + " W/m";
    if (P.Opt.FrameOption == 4 && P.NumFrameCavs > 0 && P.IterCount > 1)
        display_.dtstring = LangMenuText(432) + ":" + std::to_string(P.CavityIterations);
    if (P.TransientRun && P.TDepCellsPresent) {
        if (P.StableTimeStep >= 10) {
            display_.dtstring = "dt=" + SecToTimeStr(P.StableTimeStep);
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "dt=%.5f", static_cast<double>(P.StableTimeStep));
            display_.dtstring = text;
        }
    }
    if (observer_) observer_->refresh(P, display_);
}

void RunController::updateErrorMeters() {
    Meter(P_.QError, display_.meter1, display_.meter1Label, display_.meter1Colour);
    if (P_.NumModAreas == 0) Meter(P_.MaxTempChange, display_.meter2, display_.meter2Label, display_.meter2Colour);
}

void RunController::optimizeRelaxation() {
    Problem& P = P_;
    if (!(P.PrevErr > 0)) return;
    if (!(P.Ratio > 0 && P.Ratio <= 1)) P.Ratio = 1;
    P.PrevRatio = P.Ratio;
    P.Ratio = static_cast<float>(P.QError / P.PrevErr);
    const float q = P.Ratio / P.PrevRatio;
    const float delta = P.Opt.OptDelta;
    if (std::fabs(q) < 0.5f || std::fabs(q) > 1.5f) {
        P.Omega -= 2 * delta;
        P.Down = true;
    } else if (P.Down) {
        if (P.Ratio >= P.PrevRatio) {
            P.Omega += delta;
            P.Down = false;
        } else {
            P.Omega -= delta;
        }
    } else {
        if (P.Ratio >= P.PrevRatio) {
            P.Omega -= delta;
            P.Down = true;
        } else {
            P.Omega += delta;
        }
    }
    if (P.Omega >= kOmegaHigh) {
        P.Omega = kOmegaHigh;
        P.Down = true;
        P.Ratio = 1.5f;
    } else if (P.Omega < kOmegaLow) {
        P.Omega = kOmegaLow;
        P.Down = false;
        P.Ratio = 1.5f;
    }
    if (P.IterCount % 100 == 0) display_.L_w = FormatReal(6, true, P.Omega);
}

void RunController::schemeTimer(double now) {
    Problem& P = P_;
    lastSchemeTick_ = now;
    const int iterations = P.IterCount > schemeStartIter_ ? P.IterCount - schemeStartIter_ : 1;
    const int scheme = P.SweepSchemeNo;
    schemeMs_[static_cast<std::size_t>(scheme)] = (now - schemeStartTick_) * 1000.0 / iterations;
    host().message(LangMenuText(848) + " #" + std::to_string(scheme) + ": " +
                   FormatReal(4, true, schemeMs_[static_cast<std::size_t>(scheme)]));
    ++P.SweepSchemeNo;
    schemeStartTick_ = now;
    schemeStartIter_ = P.IterCount;
    if (P.SweepSchemeNo <= 3) return;
    P.SweepSchemeNo = 0;
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (schemeMs_[static_cast<std::size_t>(k)] < schemeMs_[static_cast<std::size_t>(best)]) best = k;
    ++schemeTrial_;
    if (schemeTrial_ == 1) {
        bestFirstTrial_ = best;
        host().message(LangMenuText(849) + " #" + std::to_string(best));
        return;
    }
    host().message(LangMenuText(850) + " #" + std::to_string(bestFirstTrial_));
    if (best == bestFirstTrial_) {
        const double gain = 100.0 * (1.0 - schemeMs_[static_cast<std::size_t>(best)] / schemeMs_[0]);
        host().message(LangMenuText(851) + " #" + std::to_string(best) + " (+" +
                       std::to_string(RoundEven(gain)) + "%)");
        P.SweepSchemeNo = best;
        schemeTimerOn_ = false;
    } else {
        schemeTrial_ = 0;
        host().message(LangMenuText(852) + "...");
    }
}

void RunController::setRefreshTimer(bool on) {
    refreshTimerOn_ = on;
    lastTimerRefresh_ = host().monotonicSeconds();
}

void RunController::requestStop() {
    Problem& P = P_;
    if (!P.RunStopFlag) {
        P.StopRequested = true;
        if (end_ == RunEnd::Running) end_ = RunEnd::Stopped;
    }
    P.RunStopFlag = true;
}

void RunController::finish() {
    Problem& P = P_;
    schemeTimerOn_ = false;
    P.RunStopFlag = true;
    refreshTimerOn_ = false;
    // Whatever sweep produced the field, the stored flows are those of the final field.
    CalcNodeFlows(P);
    // A run stopped by the person has had no refresh that would look at its field: whatever
    // ended it, a field or flows that are no numbers are no result.
    if (end_ != RunEnd::Diverged) {
        if (!FieldFinite(P))
            diverged(kTemperaturesWord);
        else if (!checkFinite())
            diverged(kFlowsWord);
    }
    if (end_ == RunEnd::Running) end_ = RunEnd::Finished;
    if (!P.StopRequested && end_ == RunEnd::Finished) {
        display_.caption = LangMenuText(279);
        display_.dtVisible = false;
        display_.done = true;
        display_.button = LangMenuText(128);
        if (P.Opt.BeepWhenSolved) host().beep();
    }
    display_.button = LangMenuText(128);
    P.Solving = false;
}

RunResult RunCalculation(Problem& P, RunObserver* observer, bool schemeTiming) {
    RunClock& clock = TheRunClock();
    StartClock(P, clock);
    RunController run(P, observer);
    run.schemeTiming = schemeTiming;
    run.start();
    while (run.pass(clock)) {
    }
    run.finish();
    RunResult result;
    result.end = run.end();
    StopClock(P, clock, result.elapsedSeconds, result.icps);
    return result;
}

}  // namespace nodra
