/*
 * Turns the Solve commands into a run, and resets a calculation or the temperature field. A
 * command goes StartAfterChecks, CheckBeforeCalculation, StartSteadyState or StartTransient, then
 * RunCalculation. RunCalculation prepares through PrepareSteadyState or PrepareTransient, both
 * ending in FinishPreparation, then locks the input, starts the clock and hands the loop to the
 * front end's runSolveWindow. PrepareOK, P.Solving, P.InputError and clockRunning_ carry the state
 * between these steps. RunGuard makes finishRun run even when a step throws. Every window action
 * goes through DriverFrontEnd, whose defaults act as if that window did not exist.
 */
#include "shell/CalcDriver.h"

#include <algorithm>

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
#include "core/RunPreparation.h"
#include "core/SolvedField.h"
#include "core/TDep.h"
#include "input/DatFile.h"
#include "shell/FileCommands.h"

namespace nodra {

namespace {

// Short name for the language text by index, used for every message and question below.
const std::string& T(int index) { return LangMenuText(index); }

// DoResetTempClick writes this into every face of FlowX and FlowY that it resets.
constexpr float kResetFaceFlow = 1e-10f;  // a reset field carries no flow, stored as 1e-10

}  // namespace

// ---- Front-end defaults -----------------------------------------------------------------

RunEnd DriverFrontEnd::runSolveWindow(Problem& P, RunClock& clock) {
    // Without a window the loop runs here: start, pass with the clock until pass returns false,
    // then finish. The returned RunEnd tells RunCalculation how the run ended.
    RunController run(P);
    run.start();
    while (run.pass(clock)) {
    }
    run.finish();
    return run.end();
}

void DriverFrontEnd::showSteadyOptionsWindow(Problem& P) {
    if (inputWindows.steadyOptions) {
        inputWindows.steadyOptions(P);
        return;
    }
    // Without a wired options window the criterion is switched here, leaving only StopOnFlow set.
    // The refused preparation still has to be started again.
    InfoBox(P,
            "The temperature criterion in options for steady-state can not be used with internal modifications.  "
            "Flow criterion will now be chosen.");
    P.StopOnTemp = false;
    P.StopOnIter = false;
    P.StopOnFlow = true;
}

bool DriverFrontEnd::recorderEnabled(const Problem& P) { return P.Opt.RecordEnabled; }

bool DriverFrontEnd::resetChoices(bool& calc, bool& temps, bool& enthalpy, bool& enthalpyShown) {
    // The default has no window to ask, so every choice is cleared, and false makes ResetAllClick
    // do nothing.
    calc = temps = enthalpy = enthalpyShown = false;
    return false;
}

// ---- Run guard ----------------------------------------------------------------------------

// From the moment a run claims the model (Solving) until its end has been reported: however
// the run ends — a refused preparation, the loop, an exception thrown anywhere in between —
// the input windows are unlocked and the clock is stopped, so the program never stays
// locked in a run that no longer exists.
class RunGuard {
public:
    explicit RunGuard(CalculationDriver& d) : d_(d) {}
    // Only a guard that is still active finishes the run, and with normalEnd false: the input is
    // unlocked and the clock stopped, but no end time is reported. An exception from finishRun is
    // swallowed here so it cannot replace the one already leaving.
    ~RunGuard() {
        if (!active_) return;
        try {
            d_.finishRun(false);
        } catch (...) {
            // Already on the way out with an exception; the handler reports that one.
        }
    }
    // Called once the driver unlocks or finishes the run itself, so the destructor does not do it
    // a second time.
    void release() { active_ = false; }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

private:
    CalculationDriver& d_;
    bool active_ = true;
};

// ---- Driver -------------------------------------------------------------------------------

CalculationDriver::CalculationDriver(Problem& P, DriverFrontEnd& frontEnd, RunClock& clock)
    : P_(P), fe_(frontEnd), clock_(clock) {}

void CalculationDriver::setStatus(const std::string& text) {
    // Kept in lastStatus too, because the default statusText returns it and finishRun appends the
    // end of the run to it.
    fe_.lastStatus = text;
    host().status(text);
}

void CalculationDriver::Startsteadystatecalculation1Click() { StartAfterChecks(false); }

void CalculationDriver::StartAfterChecks(bool transient) {
    // A solve window that shows a finished run is closed and the command starts again; the
    // second round finds it closed (a window that refuses to close ends the command).
    for (int round = 0; round < 2; ++round) {
        const bool ok = CheckBeforeCalculation();
        // Cleared whatever the checks returned, since CheckBeforeCalculation sets it at its start.
        CheckingBeforeRun = false;
        if (!ok) return;
        // A steady start counts its cavity iterations from zero; a transient one keeps the count.
        if (!transient) P_.CavityIterations = 0;
        if (fe_.runWindowVisible()) {
            fe_.raiseRunWindow();
            // A run that is still going on is only raised, and no second run starts.
            if (P_.Solving) return;
            fe_.closeFinishedRunWindow();
            // If the finished window closed, the second round goes on to the start; a window that
            // stays open ends the command.
            if (fe_.runWindowVisible()) return;
            continue;
        }
        if (transient)
            StartTransient();
        else
            StartSteadyState();
        return;
    }
}

void CalculationDriver::StartSteadyState() {
    Problem& P = P_;
    if (P.Solving) return;
    // LastRunKind 2 marks a transient and 1 a steady run, as set below. Switching kind asks first,
    // and Yes clears an enabled recorder.
    if (P.LastRunKind == 2) {
        if (Ask(P, T(295), Buttons::YesCancel, Answer::Yes) == Answer::Cancel) return;
        if (fe_.recorderEnabled(P)) fe_.clearRecorder();
    }
    P.LastRunKind = 1;
    P.TransientRun = false;
    RunCalculation();
}

void CalculationDriver::StartTransientcalculation1Click() {
    // In batch mode a positive BatchStopTime becomes the stop time; 0 leaves SimTime as it is.
    if (P_.BatchMode && BatchStopTime > 0) P_.SimTime = BatchStopTime;
    StartAfterChecks(true);
}

void CalculationDriver::StartTransient() {
    Problem& P = P_;
    if (P.Solving) return;
    if (P.LastRunKind == 1) {
        if (Ask(P, T(296), Buttons::YesCancel, Answer::Yes) == Answer::Cancel) return;
        if (fe_.recorderEnabled(P)) fe_.clearRecorder();
    }
    P.LastRunKind = 2;
    P.TransientRun = true;
    RunCalculation();
}

bool CalculationDriver::CheckBeforeCalculation() {
    Problem& P = P_;
    // While set, the drawing conversion leaves bitmap underlays out.
    CheckingBeforeRun = true;

    // Any bitmap underlay stops this start. OK deletes them and marks the pre-processor data out
    // of date, so the next Solve asks for an Update; Cancel keeps them.
    if (fe_.countBitmapUnderlays() > 0) {
        if (Ask(P, T(865), Buttons::OkCancel, Answer::Cancel) == Answer::Ok) {
            fe_.deleteBitmapUnderlays();
            InfoBox(P, T(870));
            P.PreprocUpdated = false;
        }
        return false;
    }
    // Only an out-of-date, non-empty drawing asks, and only with no solve window and no run. Yes
    // runs the Update, and a failed Update ends the command; No solves the current input; Cancel
    // ends the command.
    if (!fe_.runWindowVisible() && !P.PreprocUpdated && !P.Solving && !fe_.drawingEmpty()) {
        switch (Ask(P, T(671) + ". " + T(672), Buttons::YesNoCancel, Answer::Yes)) {
        case Answer::Yes:
            if (!fe_.runPreprocUpdate()) return false;
            break;
        case Answer::No:
            break;
        default:
            return false;
        }
    }
    // The mesh window's check and the boundary window's store run before the error flags are read.
    fe_.checkNumericalMesh();
    fe_.storeBCWindow();
    if (P.BoundaryError) {
        InfoBox(P, T(689));
        setStatus(T(689));
        return false;
    }
    if (P.InputError) {
        InfoBox(P, T(687));
        setStatus(T(687));
        return false;
    }
    // Run and save apply one check: a rectangle left outside a mesh made smaller would be
    // solved cut to the mesh, a model no file of it could ever give again.
    if (const std::string why = UnreadableInput(P); !why.empty()) {
        const std::string text = "The calculation cannot start: " + why + ".";
        InfoBox(P, text);
        setStatus(text);
        return false;
    }
    return true;
}

void CalculationDriver::RunCalculation() {
    Problem& P = P_;
    // The flags the last run left are reset before the events below can set them again.
    P.CondValid = false;
    P.CavityQuestionsDue = true;
    P.InputError = false;
    P.ForceScreenUpdate = true;

    fe_.setBusyCursor(true);
    setStatus(" Preparing for analysis. Please wait... ");
    // Pending window events are handled here, before the guard exists.
    host().pumpEvents();
    host().log("Preparing for analysis");
    if (P.InputError) {
        // Flagged by a window while the events above ran.
        P.LastRunKind = 0;
        setStatus(T(687));
        host().log(T(687));
        UnlockInputForms();
        return;
    }

    // From here the guard unlocks on any exit. Solving is set after the guard so that an exception
    // still clears it through UnlockInputForms.
    RunGuard guard(*this);
    P.Solving = true;
    if (P.TransientRun)
        PrepareTransient();
    else
        PrepareSteadyState();
    // The recorder's list warnings belong to this preparation only, refused or not.
    P.Preparing = false;
    // A preparation that set InputError counts as refused even if it reached FinishPreparation.
    if (P.InputError) PrepareOK = false;
    if (!PrepareOK) {
        setStatus(T(687));
        host().log(T(687));
        // Set for the batch hook in UnlockInputForms, which reads it before clearing it.
        P.InputError = true;
        // Released before the direct unlock, so the input is not unlocked twice; the clock has not
        // started, so nothing else is owed.
        guard.release();
        UnlockInputForms();
        return;
    }

    LockInputForms();
    fe_.setApplicationTitle(std::string(kApplicationTitle) + " " + T(255) + "...");
    fe_.setMainCaption("NODRA   -" + T(255) + " " + UpperFileName(P.CurrentFileName));

    StartClock(P, clock_);
    // Set only after StartClock returns, so finishRun stops only a clock that was started.
    clockRunning_ = true;
    setStatus(T(853) + " " + clock_.startTime);
    host().log(fe_.lastStatus);

    // A non-empty drawing not updated since its change (the No answer in the checks) shows the
    // warning that the run uses older data.
    const bool warn = !P.PreprocUpdated && !fe_.drawingEmpty();
    fe_.showPreprocWarning(warn, warn ? std::vector<std::string>{T(671) + ".", T(695) + ".", T(701) + "."}
                                      : std::vector<std::string>{});

    // The relaxation optimiser starts afresh.
    P.Ratio = 1.0f;
    P.PrevRatio = 1.0f;
    P.Down = false;
    P.QError = 1.0;

    // Blocks until the run ends. Running coming back means no loop ran, so no field end is
    // recorded and the result windows are left as they are.
    LastRunEnd = fe_.runSolveWindow(P, clock_);
    switch (LastRunEnd) {
    case RunEnd::Running: break;  // the window did not run it
    case RunEnd::Finished: FieldRunEnded(P, FieldEnd::Finished); break;
    case RunEnd::Stopped: FieldRunEnded(P, FieldEnd::Stopped); break;
    case RunEnd::Diverged: FieldRunEnded(P, FieldEnd::Diverged); break;
    case RunEnd::NotConverged: FieldRunEnded(P, FieldEnd::NotConverged); break;
    }
    // The result windows last showed the field of a refresh during the run: they show how it
    // ended (stopped, diverged), and the flows of its last pass.
    if (LastRunEnd != RunEnd::Running) fe_.refreshResultWindows();

    // Brought to the front while the automatic mesh refinement runs, or when the option asks for
    // it.
    if (CENActive || P.Opt.RestoreAfterCalc) fe_.bringApplicationToFront();
    // Released before the normal finish, so finishRun runs once per run, with normalEnd true.
    guard.release();
    finishRun(true);
}

void CalculationDriver::finishRun(bool normalEnd) {
    Problem& P = P_;
    // Unlocking comes first on every end. The clock part runs once, guarded by clockRunning_, and
    // only a normal end writes the report.
    UnlockInputForms();
    if (!clockRunning_) return;
    clockRunning_ = false;
    StopClock(P, clock_, LastRunCpuTime, CellsPerSecond);
    const std::string stopTime = host().timeText();
    if (!normalEnd) return;

    // Appends to what the status line shows, for example the start line set in RunCalculation,
    // then the stop time and the CPU time.
    std::string s = fe_.statusText() + " " + T(854) + " " + stopTime + "     CPU=" + SecToTimeStr(LastRunCpuTime);
    // With zero CPU time no rate is shown.
    if (LastRunCpuTime != 0)
        s += "     " + T(855) + ": " + FormatReal(7, false, static_cast<double>(CellsPerSecond));
    setStatus(s);
    host().log(s);
    P.LastStatusText = s;
}

void CalculationDriver::PrepareSteadyState() {
    Problem& P = P_;
    // PrepareOK stays false on every early return below; only FinishPreparation sets it.
    PrepareOK = false;
    P.Preparing = true;
    P.TransientRun = false;

    ValidateFunctions(P);
    if (BCDependsOnTime(P)) {
        ReportMessage(P, "Cannot start steady-state simulation. A boundary condition depends on time.");
        return;
    }
    if (ModDependsOnTime(P)) {
        ReportMessage(P, "Cannot start steady-state simulation. An internal modification depends on time.");
        return;
    }
    if (P.TimeDepBC) {
        ReportMessage(P, "Only transient simulations can be made for boundary conditions that depend on time (function).");
        return;
    }
    // Per its message, index 2 is the transient kind of screen update. The update interval window
    // opens and this start is refused.
    if (P.Opt.Updateindex == 2) {
        ReportMessage(P,
                      "Screen update cannot be of a transient type. Choose the first or second item in the following "
                      "dialog and restart calculation.");
        fe_.showUpdateIntervalWindow();
        return;
    }
    if (P.NumModAreas > 0 && P.StopOnTemp) {
        // The preparation ends refused whatever the window chose, so the command must be given
        // again with the new criterion.
        fe_.showSteadyOptionsWindow(P);
        return;
    }

    PrepareCalculation(P);
    if (P.InputError) return;
    // A steady run steps with the stable time step.
    P.TimeStep = P.StableTimeStep;

    // A true result refuses the start.
    if (CheckTempDependentBC(P)) return;
    FinishPreparation();
}

void CalculationDriver::PrepareTransient() {
    Problem& P = P_;
    P.Preparing = true;
    PrepareOK = false;
    P.TransientRun = true;

    // A stop time not after the current time would end the run before its first step, as if
    // it had run.
    if (!(P.SimTime > P.CurTime)) {
        // The negated comparison also refuses a NaN in either time. For example, a stop time of
        // 3600 s with a current time of 3600 s is refused.
        InfoBox(P, "The simulation stop time (" + ValueText(P.SimTime) + " s) is not after the current time (" +
                       ValueText(P.CurTime) + " s): there is nothing to run. Set a later stop time or an earlier "
                       "current time in the options for transient calculation.");
        return;
    }
    ValidateFunctions(P);
    PrepareCalculation(P);
    if (P.InputError) return;
    P.TimeStep = P.StableTimeStep;
    // A non-empty reason refuses the run and is shown as it is.
    if (const std::string why = ClockCannotAdvance(P); !why.empty()) {
        InfoBox(P, why);
        return;
    }

    // Outside batch mode, with frame cavities, FrameOption 4 and an isocavchangeiter above 1, the
    // window and its note are shown, and the run still goes on.
    if (!P.BatchMode && P.NumFrameCavs > 0 && P.Opt.FrameOption == 4 && P.Opt.isocavchangeiter > 1) {
        fe_.showFrameCavityWindow();
        InfoBox(P, T(765) + "\r\n" + T(766) + " " + std::to_string(P.Opt.isocavchangeiter) + "." + "\r\n" + T(767));
    }
    // With an update interval shorter than the stable step, Yes makes the interval the time step:
    // 30 s updates with a 60 s stable step run 30 s steps. Cancel refuses the run.
    if (P.Opt.Updateindex == 2 && P.UpdateSimTime < P.StableTimeStep) {
        const std::string q = T(768) + " (" + SecToTimeStr(P.UpdateSimTime) + ") " + T(769) + " (" +
                              SecToTimeStr(P.StableTimeStep) + "). " + "\r\n" + T(770) + "\r\n" + T(771) + "\r\n";
        if (Ask(P, q, Buttons::YesCancel, Answer::Yes) == Answer::Cancel) return;
        P.TimeStep = static_cast<float>(P.UpdateSimTime);
    }
    // Functions are numbered 1 .. kNumTimeFuncs, and each used one is logged by its number.
    if (P.TimeDepBC)
        for (int k = 1; k <= kNumTimeFuncs; ++k)
            if (P.TimeFuncs[static_cast<std::size_t>(k)].used) host().log("Function " + std::to_string(k) + " is used");

    FinishPreparation();
}

void CalculationDriver::FinishPreparation() {
    Problem& P = P_;
    // ValidateModAreas gets a callback that shows the recorder window; false refuses the run.
    if (!ValidateModAreas(P, [this] { fe_.showRecorderWindow(); })) return;
    if (!CheckTDepMaterials(P, true)) return;
    // A temperature-dependent material without the CBTempDep option shows its window and asks;
    // Cancel refuses the run.
    if (P.HasTDepMaterial && !P.Opt.CBTempDep) {
        fe_.showTDepWindow();
        if (Ask(P, T(686), Buttons::YesCancel, Answer::Yes) == Answer::Cancel) return;
    }
    if (!InitRadAreas(P)) return;

    // Reached only after every check. The field is marked valid, its inputs remembered and
    // PrepareOK set.
    P.SkipIteration = false;
    P.FieldValid = true;
    RememberFieldInputs(P);
    PrepareOK = true;
    P.Preparing = false;
}

void CalculationDriver::LockInputForms() {
    locked_ = true;
    fe_.lockInputForms();
}

void CalculationDriver::UnlockInputForms() {
    Problem& P = P_;
    fe_.setBusyCursor(false);
    // Solving is cleared here, so every end of a run, direct or through finishRun, leaves the
    // model free.
    P.Solving = false;
    fe_.setApplicationTitle(kApplicationTitle);
    fe_.setTitle();
    locked_ = false;
    fe_.unlockInputForms();
    // The batch job's end sees the input error of this run before it is cleared.
    if (P.BatchMode) fe_.batchRunEnded(P);
    P.InputError = false;
    fe_.preprocUnlockAfterRun();
}

void CalculationDriver::ResetCalculation() {
    Problem& P = P_;
    P.InputError = false;
    P.Solving = false;
    fe_.hideRunWindow();
    // Time, year time, iteration count and MinFRsi go back to their start values; the temperature
    // field is left as it is.
    P.CurTime = 0;
    P.YearTime = 0;
    P.IterCount = 0;
    P.MinFRsi = 1.0f;
    fe_.clearRecorder();
}

void CalculationDriver::DoResetTempClick() {
    Problem& P = P_;
    // A flagged input error blocks the reset with the same message as a refused run.
    if (P.InputError) {
        InfoBox(P, T(687));
        setStatus(T(687));
        return;
    }
    SetDefaultInitTemp(P);
    SetInitTempAreas(P);
    SetModAreaTemps(P);
    ForgetSolvedField(P);
    // Faces 0 .. NumCellsX and 0 .. NumCellsY: the frame faces left of and below the model too.
    const int ni = std::min(P.NumCellsX, std::min(P.FlowX.nx(), P.FlowY.nx()));
    // For example, NumCellsX 40 with both arrays 41 wide gives ni 40, and faces 0 .. 40 are reset.
    const int nj = std::min(P.NumCellsY, std::min(P.FlowX.ny(), P.FlowY.ny()));
    for (int i = 0; i <= ni; ++i)
        for (int j = 0; j <= nj; ++j) {
            P.FlowX(i, j) = kResetFaceFlow;
            P.FlowY(i, j) = kResetFaceFlow;
        }
    // Boundaries are numbered 1 .. NumBounds; each loses its q and heat.
    for (int k = 1; k <= P.NumBounds; ++k) {
        P.bound[static_cast<std::size_t>(k)].q = 0;
        P.bound[static_cast<std::size_t>(k)].heat = 0;
    }
    P.QSumAbs = 0;
    P.MinFRsi = 1.0f;
    host().pumpEvents();
    fe_.refreshResultWindows();
    host().pumpEvents();
}

void CalculationDriver::ResetAllClick() {
    bool calc = false, temps = false, enthalpy = false, enthalpyShown = false;
    // Cancel does nothing, the info log included.
    if (!fe_.resetChoices(calc, temps, enthalpy, enthalpyShown)) return;
    if (calc) ResetCalculation();
    if (temps) DoResetTempClick();
    // Enthalpies are reset only when that choice was visible and checked.
    if (enthalpyShown && enthalpy) InitEnthalpies(P_);
    fe_.clearInfoLog();
}

void CalculationDriver::Reset1Click() {
    // The default answer is No, so only an explicit Yes resets.
    if (Ask(P_, T(692), Buttons::YesNo, Answer::No) == Answer::Yes) ResetCalculation();
}

void CalculationDriver::ResetTempClick() {
    // The default answer is No, so only an explicit Yes resets the temperatures.
    if (Ask(P_, T(700), Buttons::YesNo, Answer::No) == Answer::Yes) DoResetTempClick();
}

}  // namespace nodra
