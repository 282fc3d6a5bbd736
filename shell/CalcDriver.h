#pragma once
// The calculation driver: turns a Solve command into a run. It checks that the input may be
// solved, asks the questions the state calls for, prepares the run through the core, locks
// the input windows, times the run, has the solve window run the loop, and afterwards
// unlocks the input and reports the elapsed time and the iterated cells per second in the
// status line. It also resets a calculation and the temperature field.
//
// Everything that touches a window goes through DriverFrontEnd, so the driver runs the same
// with the main window, in a batch job and in a test. Messages and questions go through the
// host (ReportMessage, InfoBox, Ask).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/RunLoop.h"

namespace nodra {

struct Problem;
struct RunClock;

// The windows the driver works with. Every default is what the program does while that
// window does not exist: nothing to show, nothing to lock.
class DriverFrontEnd {
public:
    virtual ~DriverFrontEnd() = default;

    // The solve window. runWindowVisible: shown (running or showing a finished run).
    virtual bool runWindowVisible() { return false; }
    // Restores a minimised solve window, else brings it to the front.
    virtual void raiseRunWindow() {}
    // Presses the OK button of a solve window that shows a finished run (it closes).
    virtual void closeFinishedRunWindow() {}
    virtual void hideRunWindow() {}
    // Shows the solve window and runs the loop of the prepared run; returns when the run has
    // ended. The default runs the loop without a window.
    virtual RunEnd runSolveWindow(Problem& P, RunClock& clock);

    // Disables (enables) the editing controls of the input windows, the File menu and the
    // reset items while a run goes on.
    virtual void lockInputForms() {}
    virtual void unlockInputForms() {}

    // Hourglass cursor on or off.
    virtual void setBusyCursor(bool) {}
    virtual void setApplicationTitle(const std::string&) {}
    virtual void setMainCaption(const std::string&) {}
    // The main caption from CurrentFileName.
    virtual void setTitle() {}
    // The status line's current text (the driver appends to it at the end of a run).
    virtual std::string statusText() { return lastStatus; }
    // The warning window that says the run uses the data of the last pre-processor Update.
    virtual void showPreprocWarning(bool, const std::vector<std::string>&) {}
    // Restores the application when minimised and brings it to the front.
    virtual void bringApplicationToFront() {}

    // Windows that a refused preparation shows.
    virtual void showUpdateIntervalWindow() {}
    // The input subsystem's windows that the driver shows, set by the program's wiring. An
    // unset one does what the program does without that window.
    struct InputWindows {
        std::function<void(Problem&)> steadyOptions;
        std::function<void()> tdep, frameCavity, checkNumericalMesh;
    };
    InputWindows inputWindows;

    // The steady options window, opened because the temperature criterion cannot be used
    // with modification areas. The options window then takes the flow criterion with its
    // own message; without the window the same is done here.
    virtual void showSteadyOptionsWindow(Problem& P);
    virtual void showTDepWindow() {
        if (inputWindows.tdep) inputWindows.tdep();
    }
    virtual void showFrameCavityWindow() {
        if (inputWindows.frameCavity) inputWindows.frameCavity();
    }

    // The recorder: its "Record enabled" box, its ClearList (which asks itself) and its window
    // (shown beside a warning about its lists).
    virtual bool recorderEnabled(const Problem& P);
    virtual void clearRecorder() {}
    virtual void showRecorderWindow() {}

    // The pre-processor's part, set by the program's wiring; unset ones do what the program
    // does without a drawing.
    struct PreprocHooks {
        std::function<int()> countBitmapUnderlays;
        std::function<void()> deleteBitmapUnderlays;
        std::function<bool()> drawingEmpty;
        std::function<bool()> runUpdate;
        std::function<void()> unlockAfterRun;
    };
    PreprocHooks preproc;

    // The pre-processor: bitmap underlays, whether the drawing is empty, its Update (true
    // when the converted input is valid).
    virtual int countBitmapUnderlays() { return preproc.countBitmapUnderlays ? preproc.countBitmapUnderlays() : 0; }
    virtual void deleteBitmapUnderlays() {
        if (preproc.deleteBitmapUnderlays) preproc.deleteBitmapUnderlays();
    }
    virtual bool drawingEmpty() { return preproc.drawingEmpty ? preproc.drawingEmpty() : true; }
    virtual bool runPreprocUpdate() { return preproc.runUpdate ? preproc.runUpdate() : true; }
    // Releases the pre-processor's Lock after a run when its option asks for it.
    virtual void preprocUnlockAfterRun() {
        if (preproc.unlockAfterRun) preproc.unlockAfterRun();
    }
    // The numerical-mesh window's check and the boundary-condition window's store, each
    // only when that window is visible.
    virtual void checkNumericalMesh() {
        if (inputWindows.checkNumericalMesh) inputWindows.checkNumericalMesh();
    }
    virtual void storeBCWindow() {}

    // The reset window: false when cancelled; `enthalpyShown` tells whether its enthalpy
    // choice is visible. The default (no window) cancels.
    virtual bool resetChoices(bool& calc, bool& temps, bool& enthalpy, bool& enthalpyShown);
    virtual void clearInfoLog() {}
    // The visible result windows after a reset of the temperatures.
    virtual void refreshResultWindows() {}

    // A run of a batch job has ended (the countdown that closes the program).
    virtual void batchRunEnded(Problem&) {}

    // What the driver last wrote into the status line.
    std::string lastStatus;
};

class CalculationDriver {
public:
    CalculationDriver(Problem& P, DriverFrontEnd& frontEnd, RunClock& clock);
    // The windows it works with (the wiring gives them the input windows).
    DriverFrontEnd& frontEnd() { return fe_; }

    // The Solve menu commands (also used by batch jobs, the automatic mesh and the
    // pre-processor's keys).
    void Startsteadystatecalculation1Click();
    void StartTransientcalculation1Click();

    // The pre-run checks; false when the run must not start.
    bool CheckBeforeCalculation();
    // The checks of both Solve commands, then the steady or the transient start.
    void StartAfterChecks(bool transient);
    void StartSteadyState();
    void StartTransient();
    // Prepares, locks, times and runs; returns when the run has ended. Whatever ends it (a
    // refused preparation, the loop, an exception), the input windows are unlocked and the
    // clock stopped.
    void RunCalculation();
    void PrepareSteadyState();
    void PrepareTransient();
    // The checks both preparations end with; PrepareOK when they all pass.
    void FinishPreparation();
    void LockInputForms();
    void UnlockInputForms();

    // Resets.
    void ResetCalculation();
    void DoResetTempClick();
    void ResetAllClick();
    void Reset1Click();
    void ResetTempClick();

    // The status line (also kept as the front end's lastStatus).
    void setStatus(const std::string& text);

    // Own state.
    bool PrepareOK = false;
    bool CheckingBeforeRun = false;
    double LastRunCpuTime = 0;   // s
    int64_t CellsPerSecond = 0;
    RunEnd LastRunEnd = RunEnd::Running;
    // Set by the automatic mesh refinement while it runs.
    bool CENActive = false;
    // The batch option "t": the end time of a transient batch run (s); 0 for none.
    double BatchStopTime = 0;
    // The main menu's "Notify when solved" is read from P.Opt.RestoreAfterCalc.

private:
    friend class RunGuard;
    void finishRun(bool normalEnd);

    Problem& P_;
    DriverFrontEnd& fe_;
    RunClock& clock_;
    bool clockRunning_ = false;
    bool locked_ = false;
};

// The application title while no run goes on.
inline constexpr const char* kApplicationTitle = "NODRA_v9";

}  // namespace nodra
