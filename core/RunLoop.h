#pragma once
// The iteration loop of a calculation, pass by pass: steady sweep or transient step, flow
// balance, stop criteria, relaxation tuning, sweep-scheme timing, property updates and
// display refreshes. The solve window drives it and shows its texts; batch jobs and tests
// run it without a window.

#include <array>
#include <cstdint>
#include <string>

namespace nodra {

struct Problem;
struct RunClock;

// What the solve window shows, computed here so every front end shows the same.
struct SolveDisplay {
    std::string caption;          // window caption
    std::string errorsCaption;    // GroupBox1
    std::string iterCaption;      // GroupBox3
    std::string L_iter, L_stopcrit, L_strstopcrit, L_Crit, L_RelDiff;
    std::string L_Tmin, L_Tmax, L_sumQ, L_sumPosQ, L_w, LabelPercent, dtstring, TempPanel;
    std::array<std::string, 4> FuncStr;  // [1..3]
    std::string title;            // application title
    std::string button;           // Stop / Close
    bool relaxVisible = true, percentVisible = false, dtVisible = false, funcVisible = false;
    bool meter2Visible = true, done = false;
    // Set only during the refresh at the start of a run (the recorder writes its heading).
    bool runStart = false;
    // Meters: value, scale label and colour (0 red, 1 yellow, 2 green).
    int meter1 = 0, meter2 = 0;
    std::string meter1Label, meter2Label;
    int meter1Colour = 0, meter2Colour = 0;
};

// Called by the loop where the result windows and the recorder take part.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // A display refresh: result windows, recorder row (FormActivate's first row included).
    virtual void refresh(Problem&, const SolveDisplay&) {}
    // The run just stopped in batch mode and the boundary flows are wanted in the batch log.
    virtual void batchFlows(Problem&) {}
    // A temperature-dependent or cavity property update is due (before conductances).
    virtual void updateProperties(Problem&) {}
    // After every conductance rebuild during the run.
    virtual void conductancesRebuilt(Problem&) {}
};

// NotConverged: a batch job's steady run reached its pass limit without meeting its
// criterion (nobody is there to press Stop).
enum class RunEnd { Running, Finished, Stopped, Diverged, NotConverged };

// Passes of a batch job's steady run with the flow or temperature criterion when MaxIter
// sets no limit.
inline constexpr int kBatchMaxPasses = 1000000;
// W/m. Boundary flows below this count as none: the flow criterion then looks at the
// temperature change instead.
inline constexpr double kNoFlowLimit = 1e-12;

struct RunResult {
    RunEnd end = RunEnd::Running;
    double elapsedSeconds = 0;
    int64_t icps = 0;
};

class RunController {
public:
    RunController(Problem& P, RunObserver* observer = nullptr);

    // Scheme timing picks the fastest sweep order by measured time; tests switch it off.
    bool schemeTiming = true;

    // Starts the run (the solve window's activation before its loop).
    void start();
    // One pass of the loop; false once the run has stopped.
    bool pass(RunClock& clock);
    // Ends the run.
    void finish();
    // The user's Stop button.
    void requestStop();

    RunEnd end() const { return end_; }
    const SolveDisplay& display() const { return display_; }
    int stopCritCount() const { return stopCritCount_; }
    // Passes of this run (sweeps or steps done since start).
    int passes() const { return passes_; }

    // The display refresh.
    void showinfo();
    // Switches the refresh by elapsed time (update kind 1) on or off during a run; on, the
    // next refresh comes UpdateCpuSecs from now.
    void setRefreshTimer(bool on);

private:
    void setupDisplay();
    void propertyUpdate();
    void optimizeRelaxation();
    void updateErrorMeters();
    void schemeTimer(double now);
    bool checkFinite();
    bool batchPassLimitReached() const;
    // Ends the run as diverged with `text` in the status line and the report.
    void endWithError(const std::string& text);
    // Ends the run as diverged, saying why.
    void diverged(const char* why);
    // Ends a transient run whose step no longer moves the simulated time on.
    void stalled();
    // The progress label; a refresh writes the smallest share with a leading blank, as the
    // other shares have one, while the first text at the start of the run has none.
    void percentText(bool refreshing);

    Problem& P_;
    RunObserver* observer_;
    SolveDisplay display_;
    RunEnd end_ = RunEnd::Running;
    int stopCritCount_ = 0;
    int passes_ = 0;
    bool firstPass_ = true;
    bool refreshTimerOn_ = false;
    double lastTimerRefresh_ = 0;
    int lastTimedRefreshIter_ = 0;
    // Scheme timing.
    bool schemeTimerOn_ = false;
    int schemeTrial_ = 0, bestFirstTrial_ = -1;
    double schemeStartTick_ = 0, lastSchemeTick_ = 0;
    int schemeStartIter_ = 0;
    std::array<double, 4> schemeMs_{};
};

// The first whole multiple of `interval` (s) after the time `t` (s), where a refresh by
// simulated time is next due. Computed at once: adding the interval step by step from far
// away would take for ever, or not move at all once t dwarfs it. `t` itself when the
// interval is not above 0.
double NextUpdateTimeAfter(double t, double interval);

// Turns the sweep weights of a steady run (CalcTimeConstants) into relaxation weights:
// every CellInvCap times TimeStep.
void ScaleSweepWeights(Problem& P);

// Runs a whole calculation without a window: clock, start, passes with the host pumping
// events, finish. The run must have been prepared.
RunResult RunCalculation(Problem& P, RunObserver* observer = nullptr, bool schemeTiming = true);

}  // namespace nodra
