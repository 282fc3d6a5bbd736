#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <memory>
#include <utility>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "core/ui/SolveWindow.h"

#include "fixtures/QtTestApplication.h"
#include "fixtures/SolverFixtures.h"

using namespace nodra;

namespace {

using nodra::testing::PreparedDefault;

// A host that lets window events run between and inside passes, as the program's own does.
struct PumpingHost : ScriptedHost {
    bool pumpQt = false;
    void pumpEvents() override {
        ++pumps;
        if (pumpQt) QCoreApplication::processEvents();
    }
};

template <typename T>
T* Child(SolveWindow& w, const char* name) {
    T* child = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QString Text(SolveWindow& w, const char* label) { return Child<QLabel>(w, label)->text(); }

// Runs the window's calculation and waits for its end; the run's end as reported.
RunEnd RunToEnd(SolveWindow& w, Problem& P, RunClock& clock, int timeoutMs = 60000) {
    QSignalSpy finished(&w, &SolveWindow::runFinished);
    EXPECT_TRUE(w.runCalculation(P, clock));
    if (finished.isEmpty() && !finished.wait(timeoutMs)) return RunEnd::Running;
    return finished.takeFirst().at(0).value<RunEnd>();
}

}  // namespace

TEST(SolveWindow, SteadyRunOfTheNewProblemFinishes) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = PreparedDefault(false);
    ASSERT_FALSE(P->InputError);
    SolveWindow w;
    QSignalSpy titles(&w, &SolveWindow::applicationTitleChanged);
    w.show();
    RunClock clock;
    StartClock(*P, clock);
    EXPECT_EQ(RunToEnd(w, *P, clock), RunEnd::Finished);

    EXPECT_FALSE(P->Solving);
    EXPECT_FALSE(w.running());
    EXPECT_GT(P->IterCount, 30);
    EXPECT_EQ(clock.RunIterations, P->IterCount);
    EXPECT_EQ(Text(w, "L_iter"), QString::number(P->IterCount));
    EXPECT_EQ(w.windowTitle(), "Calculation finished");
    EXPECT_EQ(Child<QPushButton>(w, "Btnsolve")->text(), "Close");
    EXPECT_TRUE(Child<QPushButton>(w, "Btnsolve")->isEnabled());
    EXPECT_TRUE(Child<QLabel>(w, "DoneImg")->isVisible());
    EXPECT_FALSE(Child<QLabel>(w, "dtstring")->isVisible());
    EXPECT_TRUE(Child<QGroupBox>(w, "relaxBox")->isVisible());
    EXPECT_FALSE(Child<QLabel>(w, "LabelPercent")->isVisible());
    EXPECT_EQ(Child<QGroupBox>(w, "GroupBox1")->title(), "Error ");
    EXPECT_EQ(Child<QGroupBox>(w, "GroupBox3")->title(), "Iteration ");
    EXPECT_EQ(Text(w, "L_strstopcrit"), "Error q < 0.01%");
    EXPECT_EQ(Text(w, "TempPanel"), "N=400");
    // Thirty passes in a row below the limit ended the run.
    EXPECT_EQ(Text(w, "L_stopcrit"), "(Stopcrit no.=30/30)");
    // The converged flow error is at most 0.01 %: the meter's finest scale, 10000·QError.
    EXPECT_LE(P->QError, P->FlowErrLimit);
    EXPECT_EQ(Text(w, "L_met1percent"), "1%");
    EXPECT_EQ(Child<QProgressBar>(w, "OvcMeter1")->value(), static_cast<int>(std::nearbyint(10000 * P->QError)));
    // Node temperatures lie between the two boundary temperatures, 0 and 1 °C.
    EXPECT_TRUE(Text(w, "L_Tmin").endsWith(QStringLiteral("°C")));
    EXPECT_GE(P->TMin, 0.0f);
    EXPECT_LE(P->TMax, 1.0f);
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.last().at(0).toString(), "NODRA_v9    e=" + Text(w, "L_Crit"));

    // A finished window closes on its button.
    QTest::mouseClick(Child<QPushButton>(w, "Btnsolve"), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST(SolveWindow, TransientRunEndsAtSimTime) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = PreparedDefault(true);
    ASSERT_FALSE(P->InputError);
    P->SimTime = 3.5 * P->StableTimeStep;
    SolveWindow w;
    w.show();
    RunClock clock;
    EXPECT_EQ(RunToEnd(w, *P, clock), RunEnd::Finished);

    // Three whole steps and one half step.
    EXPECT_DOUBLE_EQ(P->CurTime, P->SimTime);
    EXPECT_EQ(P->IterCount, 4);
    EXPECT_EQ(Text(w, "L_iter"), "4");
    EXPECT_EQ(Text(w, "LabelPercent"), " 100%");
    EXPECT_TRUE(Child<QLabel>(w, "LabelPercent")->isVisible());
    EXPECT_FALSE(Child<QGroupBox>(w, "relaxBox")->isVisible());
    EXPECT_EQ(Child<QGroupBox>(w, "GroupBox1")->title(), "Difference ");
    EXPECT_EQ(Child<QGroupBox>(w, "GroupBox3")->title(), "Iterations and simulation time ");
    EXPECT_EQ(w.windowTitle(), "Calculation finished");
    EXPECT_FALSE(P->Solving);
}

TEST(SolveWindow, StopButtonEndsTheRunAndClosesTheWindow) {
    struct Case {
        bool batch;
        bool hostPumps;  // the click arrives inside a pass, from the host's event pumping
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.batch ? "batch" : "interactive");
        SCOPED_TRACE(c.hostPumps ? "host pumps" : "quiet host");
        PumpingHost h;
        h.pumpQt = c.hostPumps;
        ScopedHost scope(h);
        auto P = PreparedDefault(false);
        P->StopOnFlow = false;
        P->StopOnIter = true;
        P->MaxIter = 2000000000;
        P->BatchMode = c.batch;
        SolveWindow w;
        QSignalSpy cancelled(&w, &SolveWindow::batchJobCancelled);
        w.show();
        RunClock clock;
        QPushButton* stop = Child<QPushButton>(w, "Btnsolve");
        bool closedWhileRunning = true, disabledAfterClick = false;
        QTimer::singleShot(100, &w, [&] {
            // A running calculation keeps its window.
            w.close();
            closedWhileRunning = !w.isVisible();
            QTest::mouseClick(stop, Qt::LeftButton);
            disabledAfterClick = !stop->isEnabled();
        });
        EXPECT_EQ(RunToEnd(w, *P, clock), RunEnd::Stopped);
        EXPECT_FALSE(closedWhileRunning);
        EXPECT_TRUE(disabledAfterClick);
        EXPECT_TRUE(P->StopRequested);
        EXPECT_FALSE(P->Solving);
        EXPECT_GT(P->IterCount, 0);
        EXPECT_LT(P->IterCount, P->MaxIter);
        EXPECT_NE(w.windowTitle(), "Calculation finished");
        EXPECT_FALSE(Child<QLabel>(w, "DoneImg")->isVisible());
        EXPECT_EQ(h.beeps, 0);
        EXPECT_GT(h.pumps, 0);
        // The window closes itself once the loop has ended.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
        // In a batch job the button asks whoever pressed it "stop batch job?"; Yes closes the
        // batch window.
        EXPECT_EQ(cancelled.size(), c.batch ? 1 : 0);
        const bool asked = !h.questions.empty() && h.questions.back() == "Do you want to stop batch job?";
        EXPECT_EQ(asked, c.batch);
    }
}

TEST(SolveWindow, RelaxationStaysBetweenOneAndTwo) {
    auto P = std::make_unique<Problem>();
    SolveWindow w;
    w.setProblem(*P);
    auto* field = Child<QLineEdit>(w, "L_w");
    auto* spinner = Child<QWidget>(w, "OvcSpinnerDamping");
    auto* up = spinner->findChild<QToolButton*>("up");
    auto* down = spinner->findChild<QToolButton*>("down");
    ASSERT_TRUE(up && down);

    struct Step {
        float start;
        QToolButton* button;
        float expected;
    };
    for (const Step& s : {Step{1.95f, up, 1.96f}, Step{1.995f, up, 2.0f}, Step{2.0f, up, 2.0f},
                          Step{1.95f, down, 1.94f}, Step{1.005f, down, 1.0f}, Step{1.0f, down, 1.0f}}) {
        P->Omega = s.start;
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_NEAR(P->Omega, s.expected, 1e-6) << s.start;
        EXPECT_NEAR(field->text().toDouble(), s.expected, 1e-5) << s.start;
    }

    struct Typed {
        const char* text;
        float expected;
    };
    P->Omega = 1.9f;
    for (const Typed& t : {Typed{"1.5", 1.5f}, Typed{"2.5", 2.0f}, Typed{"0.3", 1.0f}, Typed{"-7", 1.0f},
                           Typed{"abc", 1.0f}, Typed{" 1.75 ", 1.75f}}) {
        field->setText(QString::fromLatin1(t.text));
        emit field->editingFinished();
        EXPECT_NEAR(P->Omega, t.expected, 1e-6) << t.text;
        EXPECT_NEAR(field->text().toDouble(), t.expected, 1e-5) << t.text;
    }

    // The option boxes write the problem's options; Turbo starts checked.
    auto* turbo = Child<QCheckBox>(w, "CheckBoxTurbo");
    EXPECT_TRUE(turbo->isChecked());
    turbo->click();
    EXPECT_FALSE(P->Opt.CheckBoxTurbo);
    auto* showsets = Child<QCheckBox>(w, "CheckBoxShowsets");
    showsets->click();
    EXPECT_TRUE(P->Opt.CheckBoxShowsets);
}

TEST(SolveWindow, ControlsCarryTheirCaptions) {
    SolveWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Solving..."));
    const std::pair<const char*, const char*> groups[] = {
        {"relaxBox", "Relaxation"}, {"GroupBox2", "Stop criterion "}, {"GroupBox3", "Iterations "},
        {"GroupBox1", "Errors "},   {"TempBox", "Node temp."},        {"GroupBox4", "Flows "},
    };
    for (const auto& [name, title] : groups) EXPECT_EQ(Child<QGroupBox>(w, name)->title(), QString::fromLatin1(title));
    const std::pair<const char*, const char*> buttons[] = {
        {"Btnsolve", "Stop calculation"}, {"screenupbtn", "Update"}, {"stopcritbtn", "Stop criterion"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(Child<QPushButton>(w, name)->text(), QString::fromLatin1(caption));
    EXPECT_EQ(Child<QCheckBox>(w, "CheckBoxShowsets")->text(), QStringLiteral(" Bound flows"));
    EXPECT_EQ(Child<QCheckBox>(w, "CheckBoxTurbo")->text(), QStringLiteral(" Turbo"));
    EXPECT_EQ(Text(w, "L_sumQCaption"), QStringLiteral("Bound net flows:"));
    EXPECT_EQ(Text(w, "L_sumPosQCaption"), QStringLiteral("Sum pos. flows:"));
    EXPECT_EQ(Text(w, "L_RelDiffCaption"), QStringLiteral("T:"));
    // Nothing shown before the first refresh.
    EXPECT_TRUE(Text(w, "L_sumQ").isEmpty());
    EXPECT_TRUE(Text(w, "L_sumPosQ").isEmpty());
}

TEST(SolveWindow, BatchCountdownText) {
    SolveWindow w;
    QSignalSpy texts(&w, &SolveWindow::batchCountdownText);
    w.startBatchCountdown(10);
    ASSERT_TRUE(texts.wait(3000));
    EXPECT_EQ(texts.takeFirst().at(0).toString(),
              "Simulation finished. 9 seconds to shutdown - cancel batch job to interrupt!");
    w.cancelBatchCountdown();
    EXPECT_EQ(w.batchCountdown(), 9);
}
