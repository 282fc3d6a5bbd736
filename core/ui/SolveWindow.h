#pragma once
// The solve window: runs a calculation in the GUI thread and shows its progress. The loop
// itself is RunController's; this window only drives its passes from the Qt event loop,
// copies what the loop computed for display into its controls, and holds the Stop/Close
// button and the window's own timers.

#include <QDialog>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "core/RunLoop.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace nodra {

struct Problem;
struct RunClock;

class SolveWindow : public QDialog {
    Q_OBJECT

public:
    explicit SolveWindow(QWidget* parent = nullptr);
    ~SolveWindow() override;

    // Binds the controls that edit the problem (Turbo, bound flows, relaxation) to P.
    void setProblem(Problem& P);
    // The result windows and the recorder; refreshed with the window (not owned).
    void setObserver(RunObserver* observer) { observer_ = observer; }

    // The activation handler: starts the run and returns at once; the passes run from the
    // event loop and runFinished reports the end. The run must have been prepared and the
    // clock started; both must outlive the run. False when a run is already going.
    bool runCalculation(Problem& P, RunClock& clock);
    bool running() const { return running_; }
    // The loop of the last run (its texts and end); nullptr before the first run.
    const RunController* controller() const { return run_.get(); }

    // The elapsed-time refresh of the update-interval window, switched during a run.
    void opentimer();
    void closetimer();

    // While the automatic mesh refinement runs, Stop in batch mode does not ask.
    void setAutoMeshRunning(bool on) { autoMeshRunning_ = on; }
    // While the post-processor is in its small-window mode the window stays open after Stop.
    void setPostprocSmallMode(bool on) { postprocSmallMode_ = on; }

    // The end of a batch job: a countdown of BatchCountdown seconds shown by the batch
    // window, then shutdownDue. cancelBatchCountdown stops both timers.
    void startBatchCountdown(int seconds = 10);
    void cancelBatchCountdown();
    int batchCountdown() const { return BatchCountdown; }
    // The countdown of a finished job is running.
    bool batchCountingDown() const { return CountDownTimer.isActive() || ShutDownTimer.isActive(); }

    // Appends lines to the batch log, each indented by five blanks.
    static void FlushStringsToBatLog(const std::vector<std::string>& lines);

signals:
    void runFinished(nodra::RunEnd end);
    // The application title ("NODRA_v9    e=…") at every display refresh.
    void applicationTitleChanged(const QString& title);
    // A run starts or ends: the pre-processor locks or unlocks its menus.
    void solvingChanged(bool solving);
    // The relaxation factor was changed here (the steady options show it too).
    void omegaChanged(double omega);
    // The user confirmed stopping a batch job: the batch window closes.
    void batchJobCancelled();
    void batchCountdownText(const QString& text);
    // Ten seconds after the batch end, the solve window visible (or an error reported) and
    // the run not stopped by the user; the receiver adds its own condition and closes the
    // program.
    void shutdownDue();
    // Requests for other windows.
    void boundaryFlowsRequested(bool show);
    void runOptionsRequested(bool transient);
    void updateIntervalRequested();
    void timeFunctionRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Escape goes through the close query like every other way of closing.
    void reject() override;

private:
    class Relay;

    void buildControls();
    void passes();
    void endRun();
    void showDisplay(const SolveDisplay& d);
    void btnsolveClick();
    bool closeAllowed() const;
    void stepOmega(int direction);
    void lwChange();
    void setOmega(double value);

    Problem* P_ = nullptr;
    RunClock* clock_ = nullptr;
    RunObserver* observer_ = nullptr;
    std::unique_ptr<Relay> relay_;
    std::unique_ptr<RunController> run_;
    bool running_ = false, inPasses_ = false;
    bool autoMeshRunning_ = false, postprocSmallMode_ = false;
    int BatchCountdown = 0;

    QTimer passTimer_;
    QTimer CloseTimer1, CountDownTimer, ShutDownTimer;

    QLabel *DoneImg = nullptr, *dtstring = nullptr, *TempPanel = nullptr;
    QGroupBox *relaxBox = nullptr, *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
    QGroupBox *GroupBox4 = nullptr, *TempBox = nullptr, *funcbox = nullptr;
    QWidget* OvcSpinnerDamping = nullptr;
    QToolButton *spinUp_ = nullptr, *spinDown_ = nullptr;
    QLineEdit* L_w = nullptr;
    QLabel *L_strstopcrit = nullptr, *LabelPercent = nullptr, *L_iter = nullptr, *L_stopcrit = nullptr;
    QCheckBox *CheckBoxShowsets = nullptr, *CheckBoxTurbo = nullptr;
    QPushButton *Btnsolve = nullptr, *screenupbtn = nullptr, *stopcritbtn = nullptr;
    QLabel *L_Crit = nullptr, *L_RelDiff = nullptr, *relDiffCaption_ = nullptr;
    QProgressBar *OvcMeter1 = nullptr, *OvcMeter2 = nullptr;
    QLabel *L_met1percent = nullptr, *L_met2percent = nullptr;
    QLabel *L_Tmin = nullptr, *L_Tmax = nullptr, *L_sumQ = nullptr, *L_sumPosQ = nullptr;
    QLabel *Func1Str = nullptr, *Func2Str = nullptr, *Func3Str = nullptr;
};

}  // namespace nodra
