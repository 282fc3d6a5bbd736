/*
 * Builds the solve dialog's controls and drives a RunController from the Qt event loop.
 * runCalculation creates and starts the controller, then starts a zero-interval timer whose
 * timeouts call passes, which runs passes back to back for up to kSliceMs and calls endRun once a
 * pass reports the end or throws. The Relay handed to the controller forwards every refresh to
 * showDisplay, to the title signal and to the optional outside observer. The Stop button,
 * closeEvent and reject all check the Problem's RunStopFlag and Solving flags together with
 * running_, so the window closes only after the run has ended. Three more timers handle the
 * delayed close after a user stop and the countdown at the end of a batch job.
 */
#include "core/ui/SolveWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/RunClock.h"

namespace nodra {

namespace {

// Passes run back to back for at most this long before the event loop gets its turn, so
// a small model is not slowed down by the event loop and a large one keeps the window
// responsive (a single pass is never cut).
constexpr qint64 kSliceMs = 20;
// The user's limits of the relaxation factor and the spinner's step.
constexpr double kOmegaMin = 1.0, kOmegaMax = 2.0, kOmegaStep = 0.01;

// QString::fromStdString decodes the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The object name makes the label reachable by name, like the controls of the form it mirrors.
QLabel* NamedLabel(const char* name, QWidget* parent, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QGroupBox* NamedGroup(const char* name, const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The value is clamped to 0..100, the range buildControls gives both meters, so 130 shows as a
// full bar. The colour index is clamped to 0..2, so -1 draws red and 5 draws green. The "colour"
// property keeps the index readable from the widget.
void SetMeter(QProgressBar* meter, QLabel* label, int value, const std::string& scale, int colour) {
    meter->setValue(std::clamp(value, 0, 100));
    label->setText(Q(scale));
    static const char* const colours[] = {"#d00000", "#e0c000", "#00a000"};  // red, yellow, green
    const QString sheet = QStringLiteral("QProgressBar::chunk { background-color: %1; }")
                              .arg(QString::fromLatin1(colours[std::clamp(colour, 0, 2)]));
    // Setting a style sheet re-polishes the widget, so an unchanged sheet is not set again on
    // every refresh.
    if (meter->styleSheet() != sheet) meter->setStyleSheet(sheet);
    meter->setProperty("colour", colour);
}

}  // namespace

// Passes the loop's refreshes to the window and then to the result windows.
class SolveWindow::Relay : public RunObserver {
public:
    // The window owns the relay through relay_, so the reference stays valid for as long as the
    // relay exists.
    explicit Relay(SolveWindow& w) : w_(w) {}
    // The window's own controls are updated first, the title signal is sent only when the display
    // carries a title, and the outside observer comes last and may be absent.
    void refresh(Problem& P, const SolveDisplay& d) override {
        w_.showDisplay(d);
        if (!d.title.empty()) emit w_.applicationTitleChanged(Q(d.title));
        if (w_.observer_) w_.observer_->refresh(P, d);
    }
    // These callbacks go only to the outside observer; the window itself takes nothing from them.
    void batchFlows(Problem& P) override {
        if (w_.observer_) w_.observer_->batchFlows(P);
    }
    void updateProperties(Problem& P) override {
        if (w_.observer_) w_.observer_->updateProperties(P);
    }
    void conductancesRebuilt(Problem& P) override {
        if (w_.observer_) w_.observer_->conductancesRebuilt(P);
    }

private:
    SolveWindow& w_;
};

// relay_ is declared before run_, so members are destroyed in the opposite order: run_, which
// holds a pointer to the relay, goes before relay_.
SolveWindow::SolveWindow(QWidget* parent) : QDialog(parent), relay_(std::make_unique<Relay>(*this)) {
    setObjectName(QStringLiteral("solvefm"));
    setWindowTitle(QStringLiteral("Solving..."));
    buildControls();

    // An interval of 0 fires whenever the event loop has handled its pending events, so passes
    // runs again as soon as input and painting have had their turn.
    passTimer_.setInterval(0);
    connect(&passTimer_, &QTimer::timeout, this, &SolveWindow::passes);

    // The handler stops the timer itself, so close() runs once, on the next turn of the event loop
    // after endRun has started it, which is after runFinished has been sent.
    CloseTimer1.setObjectName(QStringLiteral("CloseTimer1"));
    CloseTimer1.setInterval(1);
    connect(&CloseTimer1, &QTimer::timeout, this, [this] {
        CloseTimer1.stop();
        close();
    });
    // This timer repeats until cancelBatchCountdown stops it; each tick lowers BatchCountdown by
    // one before the text is sent.
    CountDownTimer.setObjectName(QStringLiteral("CountDownTimer"));
    CountDownTimer.setInterval(1000);
    connect(&CountDownTimer, &QTimer::timeout, this, [this] {
        --BatchCountdown;
        emit batchCountdownText(QStringLiteral("Simulation finished. ") + QString::number(BatchCountdown) +
                                QStringLiteral(" seconds to shutdown - cancel batch job to interrupt!"));
    });
    // The single shot always fires 10 s after startBatchCountdown, whatever number of seconds was
    // passed. With the window hidden, no error and no user stop, it only stops the timers and
    // sends nothing.
    ShutDownTimer.setObjectName(QStringLiteral("ShutDownTimer"));
    ShutDownTimer.setInterval(10000);
    ShutDownTimer.setSingleShot(true);
    connect(&ShutDownTimer, &QTimer::timeout, this, [this] {
        cancelBatchCountdown();
        const bool errors = P_ && (P_->ErrorReported || P_->InputError);
        const bool userStopped = P_ && P_->StopRequested;
        if ((isVisible() || errors) && !userStopped) emit shutdownDue();
    });
}

SolveWindow::~SolveWindow() {
    // A window destroyed during a run leaves the problem idle, not solving forever.
    if (running_) {
        // The timer is stopped first so no further pass can start while the run is being ended.
        passTimer_.stop();
        run_->requestStop();
        run_->finish();
    }
}

// Five rows, top to bottom. Every widget has the window or one of its group boxes as parent, so Qt
// deletes them with the window.
void SolveWindow::buildControls() {
    auto* top = new QVBoxLayout(this);

    // Progress of the run: iterations, stop criterion, relaxation.
    auto* row1 = new QHBoxLayout;
    GroupBox3 = NamedGroup("GroupBox3", QStringLiteral("Iterations "), this);
    auto* g3 = new QVBoxLayout(GroupBox3);
    L_iter = NamedLabel("L_iter", GroupBox3);
    L_stopcrit = NamedLabel("L_stopcrit", GroupBox3);
    g3->addWidget(L_iter);
    g3->addWidget(L_stopcrit);
    row1->addWidget(GroupBox3);

    GroupBox2 = NamedGroup("GroupBox2", QStringLiteral("Stop criterion "), this);
    auto* g2 = new QVBoxLayout(GroupBox2);
    L_strstopcrit = NamedLabel("L_strstopcrit", GroupBox2);
    LabelPercent = NamedLabel("LabelPercent", GroupBox2);
    // Hidden until a display sets percentVisible.
    LabelPercent->hide();
    g2->addWidget(L_strstopcrit);
    g2->addWidget(LabelPercent);
    // A click on this box is caught in eventFilter and asks for the run options.
    GroupBox2->installEventFilter(this);
    row1->addWidget(GroupBox2);

    relaxBox = NamedGroup("relaxBox", QStringLiteral("Relaxation"), this);
    auto* rl = new QHBoxLayout(relaxBox);
    L_w = new QLineEdit(relaxBox);
    L_w->setObjectName(QStringLiteral("L_w"));
    L_w->setMaximumWidth(80);
    // The spinner is two auto-repeating tool buttons; holding one sends clicked again and again,
    // so stepOmega runs once per repeat.
    OvcSpinnerDamping = new QWidget(relaxBox);
    OvcSpinnerDamping->setObjectName(QStringLiteral("OvcSpinnerDamping"));
    auto* sl = new QVBoxLayout(OvcSpinnerDamping);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(0);
    spinUp_ = new QToolButton(OvcSpinnerDamping);
    spinUp_->setObjectName(QStringLiteral("up"));
    spinUp_->setArrowType(Qt::UpArrow);
    spinUp_->setAutoRepeat(true);
    spinDown_ = new QToolButton(OvcSpinnerDamping);
    spinDown_->setObjectName(QStringLiteral("down"));
    spinDown_->setArrowType(Qt::DownArrow);
    spinDown_->setAutoRepeat(true);
    sl->addWidget(spinUp_);
    sl->addWidget(spinDown_);
    rl->addWidget(L_w);
    rl->addWidget(OvcSpinnerDamping);
    row1->addWidget(relaxBox);
    top->addLayout(row1);

    // Errors with their meters, node temperatures, flows.
    auto* row2 = new QHBoxLayout;
    GroupBox1 = NamedGroup("GroupBox1", QStringLiteral("Errors "), this);
    auto* g1 = new QGridLayout(GroupBox1);
    L_Crit = NamedLabel("L_Crit", GroupBox1);
    OvcMeter1 = new QProgressBar(GroupBox1);
    OvcMeter1->setObjectName(QStringLiteral("OvcMeter1"));
    L_met1percent = NamedLabel("L_met1percent", GroupBox1);
    // Kept as a member so showDisplay can hide the caption together with the second meter.
    relDiffCaption_ = NamedLabel("L_RelDiffCaption", GroupBox1, QStringLiteral("T:"));
    L_RelDiff = NamedLabel("L_RelDiff", GroupBox1);
    OvcMeter2 = new QProgressBar(GroupBox1);
    OvcMeter2->setObjectName(QStringLiteral("OvcMeter2"));
    L_met2percent = NamedLabel("L_met2percent", GroupBox1);
    // The percentage is shown in the label beside each bar, not as the bar's own text.
    for (QProgressBar* meter : {OvcMeter1, OvcMeter2}) {
        meter->setRange(0, 100);
        meter->setValue(0);
        meter->setTextVisible(false);
    }
    g1->addWidget(L_Crit, 0, 1);
    g1->addWidget(OvcMeter1, 0, 2);
    g1->addWidget(L_met1percent, 0, 3);
    g1->addWidget(relDiffCaption_, 1, 0);
    g1->addWidget(L_RelDiff, 1, 1);
    g1->addWidget(OvcMeter2, 1, 2);
    g1->addWidget(L_met2percent, 1, 3);
    row2->addWidget(GroupBox1);

    TempBox = NamedGroup("TempBox", QStringLiteral("Node temp."), this);
    auto* tb = new QVBoxLayout(TempBox);
    L_Tmax = NamedLabel("L_Tmax", TempBox);
    L_Tmin = NamedLabel("L_Tmin", TempBox);
    tb->addWidget(L_Tmax);
    tb->addWidget(L_Tmin);
    row2->addWidget(TempBox);
    top->addLayout(row2);

    auto* row3 = new QHBoxLayout;
    GroupBox4 = NamedGroup("GroupBox4", QStringLiteral("Flows "), this);
    auto* g4 = new QGridLayout(GroupBox4);
    L_sumQ = NamedLabel("L_sumQ", GroupBox4);
    L_sumPosQ = NamedLabel("L_sumPosQ", GroupBox4);
    g4->addWidget(NamedLabel("L_sumQCaption", GroupBox4, QStringLiteral("Bound net flows:")), 0, 0);
    g4->addWidget(L_sumQ, 0, 1);
    g4->addWidget(NamedLabel("L_sumPosQCaption", GroupBox4, QStringLiteral("Sum pos. flows:")), 1, 0);
    g4->addWidget(L_sumPosQ, 1, 1);
    row3->addWidget(GroupBox4);

    funcbox = NamedGroup("funcbox", QString(), this);
    auto* fb = new QVBoxLayout(funcbox);
    Func1Str = NamedLabel("Func1Str", funcbox);
    Func2Str = NamedLabel("Func2Str", funcbox);
    Func3Str = NamedLabel("Func3Str", funcbox);
    fb->addWidget(Func1Str);
    fb->addWidget(Func2Str);
    fb->addWidget(Func3Str);
    funcbox->installEventFilter(this);
    // Hidden until a display sets funcVisible; a click on it asks for the time function window.
    funcbox->hide();
    row3->addWidget(funcbox);
    top->addLayout(row3);

    // Options, state and buttons.
    auto* row4 = new QHBoxLayout;
    CheckBoxShowsets = new QCheckBox(QStringLiteral(" Bound flows"), this);
    CheckBoxShowsets->setObjectName(QStringLiteral("CheckBoxShowsets"));
    CheckBoxTurbo = new QCheckBox(QStringLiteral(" Turbo"), this);
    CheckBoxTurbo->setObjectName(QStringLiteral("CheckBoxTurbo"));
    // setProblem replaces this with the value stored in the problem's options.
    CheckBoxTurbo->setChecked(true);
    TempPanel = NamedLabel("TempPanel", this);
    TempPanel->setFrameShape(QFrame::Panel);
    TempPanel->setFrameShadow(QFrame::Sunken);
    dtstring = NamedLabel("dtstring", this);
    dtstring->hide();
    DoneImg = NamedLabel("DoneImg", this);
    DoneImg->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(24, 24));
    DoneImg->hide();
    row4->addWidget(CheckBoxShowsets);
    row4->addWidget(CheckBoxTurbo);
    row4->addWidget(TempPanel);
    row4->addWidget(dtstring);
    row4->addStretch(1);
    row4->addWidget(DoneImg);
    top->addLayout(row4);

    auto* row5 = new QHBoxLayout;
    stopcritbtn = new QPushButton(QStringLiteral("Stop criterion"), this);
    stopcritbtn->setObjectName(QStringLiteral("stopcritbtn"));
    screenupbtn = new QPushButton(QStringLiteral("Update"), this);
    screenupbtn->setObjectName(QStringLiteral("screenupbtn"));
    // showDisplay replaces this text whenever a display brings a non-empty button text.
    Btnsolve = new QPushButton(Q(LangMenuText(278)), this);
    Btnsolve->setObjectName(QStringLiteral("Btnsolve"));
    // Enter in the relaxation field must not stop the calculation: no default button.
    for (QPushButton* b : {stopcritbtn, screenupbtn, Btnsolve}) b->setAutoDefault(false);
    Btnsolve->setFocus();
    row5->addWidget(stopcritbtn);
    row5->addWidget(screenupbtn);
    row5->addStretch(1);
    row5->addWidget(Btnsolve);
    top->addLayout(row5);

    connect(Btnsolve, &QPushButton::clicked, this, &SolveWindow::btnsolveClick);
    connect(spinUp_, &QToolButton::clicked, this, [this] { stepOmega(+1); });
    connect(spinDown_, &QToolButton::clicked, this, [this] { stepOmega(-1); });
    connect(L_w, &QLineEdit::editingFinished, this, &SolveWindow::lwChange);
    // The checkboxes write straight into the problem's options; before setProblem they change
    // nothing there.
    connect(CheckBoxTurbo, &QCheckBox::toggled, this, [this](bool on) {
        if (P_) P_->Opt.CheckBoxTurbo = on;
    });
    connect(CheckBoxShowsets, &QCheckBox::toggled, this, [this](bool on) {
        if (P_) P_->Opt.CheckBoxShowsets = on;
        emit boundaryFlowsRequested(on);
    });
    connect(stopcritbtn, &QPushButton::clicked, this,
            [this] { emit runOptionsRequested(P_ && P_->TransientRun); });
    connect(screenupbtn, &QPushButton::clicked, this, [this] { emit updateIntervalRequested(); });
}

void SolveWindow::setProblem(Problem& P) {
    P_ = &P;
    // The blockers keep the toggled handlers from firing while the options are read back, so
    // loading a problem neither writes to it nor sends boundaryFlowsRequested. They are lifted at
    // the end of the function.
    const QSignalBlocker turbo(CheckBoxTurbo), showsets(CheckBoxShowsets);
    CheckBoxTurbo->setChecked(P.Opt.CheckBoxTurbo);
    CheckBoxShowsets->setChecked(P.Opt.CheckBoxShowsets);
    L_w->setText(Q(FormatReal(6, true, P.Omega)));
}

// A mouse release on either box sends its request; the event still goes on to QDialog, so the
// filter does not consume it.
bool SolveWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == GroupBox2) emit runOptionsRequested(P_ && P_->TransientRun);
        if (watched == funcbox) emit timeFunctionRequested();
    }
    return QDialog::eventFilter(watched, event);
}

void SolveWindow::showEvent(QShowEvent* event) {
    // A window shown again between runs starts from an idle display; a run in progress
    // keeps its state.
    if (!running_) {
        if (P_) P_->Solving = false;
        OvcMeter1->setValue(0);
        emit solvingChanged(false);
    }
    QDialog::showEvent(event);
}

// Refused when this window or the problem already runs.
bool SolveWindow::runCalculation(Problem& P, RunClock& clock) {
    if (running_ || P.Solving) return false;
    setProblem(P);
    clock_ = &clock;
    // A close still pending from the last user stop would otherwise close the window of the new
    // run.
    CloseTimer1.stop();
    // A new controller replaces the previous one, which controller() returned until now.
    run_ = std::make_unique<RunController>(P, relay_.get());
    // The button and cursor lose the waiting state that a stop of the previous run left on them.
    Btnsolve->setEnabled(true);
    unsetCursor();
    running_ = true;
    emit solvingChanged(true);
    L_stopcrit->clear();
    L_Crit->clear();
    L_RelDiff->clear();
    run_->start();
    // The first display is shown as soon as start has run, before the first pass.
    showDisplay(run_->display());
    passTimer_.start();
    return true;
}

void SolveWindow::passes() {
    // A timeout that arrives while passes is still running, for instance from a nested event loop,
    // returns at once instead of starting a pass inside a pass.
    if (!running_ || inPasses_) return;
    inPasses_ = true;
    bool going = true;
    QElapsedTimer slice;
    slice.start();
    try {
        do {
            // The time is checked after each pass: with 3 ms passes, the seventh ends at 21 ms and
            // returns control, so a timeout runs seven passes; a 50 ms pass runs alone.
            going = run_->pass(*clock_);
        } while (going && slice.elapsed() < kSliceMs);
    } catch (const std::exception& e) {
        // Nothing may cross the event loop: the run ends as stopped and the error is reported.
        going = false;
        run_->requestStop();
        ReportMessage(*P_, std::string("Error - ") + e.what());
    }
    // Reset on both the normal and the exception path, before endRun.
    inPasses_ = false;
    if (!going) endRun();
}

// The order matters: the timer stops before finish, and running_ is cleared before the signals are
// sent, so receivers and closeAllowed see the run as ended.
void SolveWindow::endRun() {
    passTimer_.stop();
    run_->finish();
    running_ = false;
    // A minimised window is restored so the final state can be seen.
    if (isMinimized()) showNormal();
    Btnsolve->setEnabled(true);
    showDisplay(run_->display());
    unsetCursor();
    emit solvingChanged(false);
    // After a user stop the window goes away by itself once the loop has ended.
    if (P_->StopRequested) CloseTimer1.start();
    emit runFinished(run_->end());
}

// Captions and the button text are replaced only when non-empty, so an empty string keeps the
// previous one; the value labels are always overwritten, even with empty text.
void SolveWindow::showDisplay(const SolveDisplay& d) {
    if (!d.caption.empty()) setWindowTitle(Q(d.caption));
    if (!d.errorsCaption.empty()) GroupBox1->setTitle(Q(d.errorsCaption));
    if (!d.iterCaption.empty()) GroupBox3->setTitle(Q(d.iterCaption));
    L_iter->setText(Q(d.L_iter));
    L_stopcrit->setText(Q(d.L_stopcrit));
    L_strstopcrit->setText(Q(d.L_strstopcrit));
    L_Crit->setText(Q(d.L_Crit));
    L_RelDiff->setText(Q(d.L_RelDiff));
    L_Tmin->setText(Q(d.L_Tmin));
    L_Tmax->setText(Q(d.L_Tmax));
    L_sumQ->setText(Q(d.L_sumQ));
    L_sumPosQ->setText(Q(d.L_sumPosQ));
    // A value being typed into the field is not overwritten by a refresh.
    if (!(L_w->hasFocus() && L_w->isModified())) L_w->setText(Q(d.L_w));
    LabelPercent->setText(Q(d.LabelPercent));
    dtstring->setText(Q(d.dtstring));
    TempPanel->setText(Q(d.TempPanel));
    // Entries 1 to 3 of FuncStr fill the three lines; entry 0 is not shown.
    Func1Str->setText(Q(d.FuncStr[1]));
    Func2Str->setText(Q(d.FuncStr[2]));
    Func3Str->setText(Q(d.FuncStr[3]));
    if (!d.button.empty()) Btnsolve->setText(Q(d.button));

    relaxBox->setVisible(d.relaxVisible);
    LabelPercent->setVisible(d.percentVisible);
    dtstring->setVisible(d.dtVisible);
    funcbox->setVisible(d.funcVisible);
    for (QWidget* w : {static_cast<QWidget*>(OvcMeter2), static_cast<QWidget*>(L_met2percent),
                       static_cast<QWidget*>(L_RelDiff), static_cast<QWidget*>(relDiffCaption_)})
        w->setVisible(d.meter2Visible);
    DoneImg->setVisible(d.done);

    SetMeter(OvcMeter1, L_met1percent, d.meter1, d.meter1Label, d.meter1Colour);
    // The second meter keeps its last state while hidden; the first is set on every refresh.
    if (d.meter2Visible) SetMeter(OvcMeter2, L_met2percent, d.meter2, d.meter2Label, d.meter2Colour);
}

void SolveWindow::btnsolveClick() {
    // Without a problem there is no run to stop, so the button only closes.
    if (!P_) {
        close();
        return;
    }
    Problem& P = *P_;
    if (P.BatchMode && !autoMeshRunning_) {
        // An unattended batch job takes Yes, so a stop request stops it.
        // Someone pressed the button: ask them, even though a batch job answers every question
        // of the calculation itself.
        if (host().ask(LangMenuText(281), Buttons::YesNo, Answer::Yes) == Answer::No) return;
        // Reached only after Yes, or in batch mode while the automatic mesh refinement runs.
        emit batchJobCancelled();
    }
    // A second press while the stop is still pending skips this block and only tries to close
    // again.
    if (running_ && !P.RunStopFlag) {
        // The loop reads the flags at the end of its pass; until then the button waits.
        run_->requestStop();
        Btnsolve->setEnabled(false);
        setCursor(Qt::WaitCursor);
    }
    // Set even when no run is going, because closeAllowed requires it.
    P.RunStopFlag = true;
    // During a run the close comes later, from CloseTimer1 in endRun when StopRequested is set.
    if (!P.Solving && !postprocSmallMode_) close();
}

// Before the first problem or the first run the window may always close. After that it needs all
// three, so closing after a run needs RunStopFlag, which the button sets before it calls close.
bool SolveWindow::closeAllowed() const {
    if (!P_ || !run_) return true;
    return P_->RunStopFlag && !P_->Solving && !running_;
}

void SolveWindow::closeEvent(QCloseEvent* event) {
    if (!closeAllowed()) {
        // The wait cursor shows that a stop is pending and the close waits for the run to end.
        if (P_ && P_->RunStopFlag) setCursor(Qt::WaitCursor);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SolveWindow::reject() {
    // A refused Escape does nothing: no wait cursor, unlike a refused closeEvent.
    if (closeAllowed()) QDialog::reject();
}

// The value is clamped to 1..2 and stored as a float: 2.5 becomes 2.0, 0.3 becomes 1.0.
void SolveWindow::setOmega(double value) {
    if (!P_) return;
    P_->Omega = static_cast<float>(std::clamp(value, kOmegaMin, kOmegaMax));
    const QSignalBlocker block(L_w);
    L_w->setText(Q(FormatReal(6, true, P_->Omega)));
    // Clearing the modified flag lets the next refresh overwrite the field again.
    L_w->setModified(false);
    emit omegaChanged(P_->Omega);
}

// Steps from the stored factor. At a limit no step is taken, but setOmega still rewrites the field
// and sends omegaChanged. A step that passes a limit is clamped, e.g. 1.995 + 0.01 gives 2.0.
void SolveWindow::stepOmega(int direction) {
    if (!P_) return;
    double omega = P_->Omega;
    if (direction > 0 && omega < kOmegaMax) omega += kOmegaStep;
    if (direction < 0 && omega > kOmegaMin) omega -= kOmegaStep;
    setOmega(omega);
}

void SolveWindow::lwChange() {
    if (!P_) return;
    bool ok = false;
    const double value = L_w->text().trimmed().toDouble(&ok);  // "." always, whatever the locale
    if (ok && std::isfinite(value))
        setOmega(value);
    else
        setOmega(P_->Omega);  // not a number: the field shows the factor in use again
}

void SolveWindow::opentimer() {
    // The refresh is switched on only during a run, but can be switched off whenever a controller
    // exists.
    if (run_ && running_) run_->setRefreshTimer(true);
}

void SolveWindow::closetimer() {
    if (run_) run_->setRefreshTimer(false);
}

void SolveWindow::startBatchCountdown(int seconds) {
    // After the first tick the text shows seconds - 1. Calling again restarts both timers.
    BatchCountdown = seconds;
    CountDownTimer.start();
    ShutDownTimer.start();
}

void SolveWindow::cancelBatchCountdown() {
    CountDownTimer.stop();
    ShutDownTimer.stop();
}

void SolveWindow::FlushStringsToBatLog(const std::vector<std::string>& lines) {
    // An empty list writes nothing.
    for (const std::string& line : lines) host().batchLog("     " + line);
}

}  // namespace nodra
