// A batch job run with its windows: the batch window, the solve window, the end of the job
// closing the main window at once or after the countdown, and "Cancel batch job".
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/TextFile.h"
#include "core/ui/SolveWindow.h"
#include "fixtures/QtTestApplication.h"
#include "shell/BatchJob.h"
#include "shell/ui/BatchWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/ShellStartup.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

constexpr const char* kNineSecondsLeft =
    "Simulation finished. 9 seconds to shutdown - cancel batch job to interrupt!";

// Lets the event loop run until `done` holds or two seconds have passed.
template <typename Done>
bool WaitFor(Done done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000) QTest::qWait(10);
    return done();
}

double Number(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) {
        ADD_FAILURE() << "no match for " << pattern;
        return NAN;
    }
    return std::stod(m[1].str());
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class BatchJobWindowTest : public ::testing::Test {
protected:
    BatchJobWindowTest() : P(std::make_unique<Problem>()), h(files.str()), scope(h) {
        // The recent-files list of the tests lives in the temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", files / "wall.DAT");
        std::string error;
        EXPECT_TRUE(WriteTextLinesAtomic(files / "broken.DAT", {"not a data file of this program"}, error));
        window = std::make_unique<MainWindow>(*P, clock);
        window->show();
        window->DoInitStuff();
    }

    BatchSettings parse(const std::vector<std::string>& args) const {
        BatchParseContext context;
        context.startFolder = files.str() + "/";
        return ParseBatchArguments(args, context);
    }
    std::string log() const { return Cp1252ToUtf8(ReadBytes(files / "BatchLog.txt")); }
    BatchWindow* batch() const { return window->batchWindow(); }

    KeepCurrentFolder keep;
    TempFolder settingsDir, files;
    std::unique_ptr<Problem> P;
    BatchHost h;  // the log goes to "BatchLog.txt" in the data file's folder
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
};

TEST_F(BatchJobWindowTest, NowaitJobShowsItsOptionsLogsTheFlowsAndClosesTheProgram) {
    const BatchSettings s = parse({"wall.DAT", "cen", "nowait", "y", "wall.Tij"});
    ASSERT_EQ(s.start, BatchStart::Job);
    window->runBatchJob(s);

    ASSERT_NE(batch(), nullptr);
    EXPECT_TRUE(batch()->isVisible());
    EXPECT_EQ(batch()->windowTitle(), "BATCH JOB STARTED");
    EXPECT_EQ(batch()->paramsText(), " wall.dat cen nowait y wall.tij");
    EXPECT_EQ(batch()->listText(),
              "Input file: WALL.DAT\n"
              "y - Output temperature field will be written to file: wall.Tij\n"
              "cen - Show thermal bridges\n"
              "nowait - do not wait 10 seconds\n"
              "Log file: BatchLog.txt");
    EXPECT_TRUE(batch()->countdownText().isEmpty());
    EXPECT_EQ(window->solveWindow()->controller()->end(), RunEnd::Finished);

    // The close comes from the event loop, once the run's last steps are done.
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
    EXPECT_EQ(window->batchExitStatus(), kBatchOk);
    EXPECT_TRUE(fs::exists(files / "wall.Tij"));

    const std::string text = log();
    EXPECT_NE(text.find(" WALL.DAT CEN NOWAIT Y WALL.TIJ"), std::string::npos) << text;
    // The flows once, between the start and the stop of the run.
    EXPECT_EQ(Count(text, "Heat flow for each BC type:"), 1u) << text;
    EXPECT_LT(text.find("    Calculation started at "), text.find("Heat flow for each BC type:"));
    EXPECT_LT(text.find("Heat flow for each BC type:"), text.find("    Calculation stopped at "));
    // 200 mm concrete (1.7), 100 mm mineral wool (0.037), Rsi 0.13, Rse 0.04, 20 K, 1 m high.
    const double U = 1 / (0.13 + 0.2 / 1.7 + 0.1 / 0.037 + 0.04);
    EXPECT_NEAR(Number(text, R"(L\^2D=q_in/dT=[-0-9.]+/20= *([-0-9.]+))"), U, 1e-4);
}

TEST_F(BatchJobWindowTest, EndsAndRefusalsFollowTheJob) {
    struct Case {
        std::vector<std::string> args;
        int status;
        bool closes;       // the main window closes (the program ends)
        bool batchWindow;  // the batch window appeared
        bool flows;        // the flows are in the log
        bool tijRewritten;  // closing rewrote the field beside the data file, "wall.Tij"
        const char* box;    // an information box for the person at the screen (empty: none)
        bool wallOpen;      // the program holds the wall afterwards (a refused option too)
        bool diverging = false;  // "wall.DAT" has a heat flux no temperature of its materials holds
    };
    const Case cases[] = {
        {{"wall.DAT", "noshowflows", "nowait"}, kBatchOk, true, true, false, true, "", true},
        // A job that fails says why and leaves the program open, though "nowait" was given.
        {{"broken.DAT", "nowait"}, kBatchFailed, false, true, false, false,
         "Batch job not started: the file BROKEN.DAT could not be read.", false},
        // A diverged field is no result: it does not replace the one beside the data file.
        {{"wall.DAT", "noopt", "nowait"}, kBatchFailed, false, true, false, false,
         "Batch job failed: the calculation diverged.", true, true},
        // A relaxation factor the sweep cannot work with starts nothing.
        {{"wall.DAT", "w", "2.6", "noopt", "nowait"}, kBatchRefused, false, false, false, false,
         "w Wrong parameter: relaxation coeff. 2.6 must be from 1 to 2.", true},
        {{"wall.DAT", "optstep", "0", "nowait"}, kBatchRefused, false, false, false, false,
         "optstep Wrong parameter: optstep.", true},
        {{"missing.DAT", "nowait"}, kBatchRefused, false, false, false, false, "Could not find missing.DAT", false},
    };
    const std::string oldField = "the field of an earlier run\r\n";
    const std::string wall = ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        fs::remove(files / "BatchLog.txt");
        {
            std::string text = wall;
            const std::string adiabatic = "Type 1:A :0\r\n";
            ASSERT_NE(text.find(adiabatic), std::string::npos);
            // The largest flux the boundary window takes into materials that hardly conduct.
            const auto replace = [&text](const std::string& from, const std::string& to) {
                ASSERT_NE(text.find(from), std::string::npos) << from;
                text.replace(text.find(from), from.size(), to);
            };
            if (c.diverging) {
                replace(adiabatic, "Type 1:A :999999.99999\r\n");
                replace("conductivity x W/(m K):1.7", "conductivity x W/(m K):1e-37");
                replace("conductivity y W/(m K):1.7", "conductivity y W/(m K):1e-37");
                replace(":0.037 :0.037 :", ":1e-37 :1e-37 :");
            }
            std::ofstream(files / "wall.DAT", std::ios::binary) << text;
        }
        std::string error;
        ASSERT_TRUE(WriteTextLinesAtomic(files / "wall.Tij", {"the field of an earlier run"}, error));
        ASSERT_EQ(ReadBytes(files / "wall.Tij"), oldField);
        window.reset();
        P = std::make_unique<Problem>();
        window = std::make_unique<MainWindow>(*P, clock);
        window->show();
        h.infos.clear();

        window->runBatchJob(parse(c.args));
        EXPECT_EQ(batch() != nullptr && batch()->isVisible(), c.batchWindow);
        if (c.closes) {
            EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
        } else {
            QTest::qWait(100);
            EXPECT_TRUE(window->isVisible());
        }
        EXPECT_EQ(window->batchExitStatus(), c.status);
        EXPECT_EQ(log().find("Heat flow for each BC type:") != std::string::npos, c.flows) << log();
        EXPECT_EQ(ReadBytes(files / "wall.Tij") != oldField, c.tijRewritten);
        EXPECT_EQ(P->NumCellsX > 0, c.wallOpen);
        if (*c.box) {
            ASSERT_FALSE(h.infos.empty());
            // The box ends with the job's last word on it.
            const std::string& box = h.infos.back();
            EXPECT_EQ(box.substr(box.size() - std::min(box.size(), std::strlen(c.box))), c.box) << box;
            // Nothing runs: the program is in interactive use.
            EXPECT_FALSE(P->BatchMode);
        }
    }
}

// A job refused or failed after its data file was read is no finished run: the reason is in
// the batch window's list, on the status line and in a box, the batch window shows no
// countdown, and the program stays open for the person to read it.
TEST_F(BatchJobWindowTest, AJobThatFailsAfterItsFileIsReadSaysWhyAndStaysOpen) {
    for (const char* f : {"wallcorner.DAT", "wallcorner.QDP", "transient.DAT", "transient.fun"})
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/" + f, files / f);
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl", files / "Default.mtl");
    {
        std::string text = ReadBytes(files / "wall.DAT");
        const std::string none = "Material file:NONE";
        ASSERT_NE(text.find(none), std::string::npos);
        text.replace(text.find(none), none.size(), "Material file:Default.mtl");
        std::ofstream(files / "walldb.DAT", std::ios::binary) << text;
    }
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* reason;  // a line of the box, the list and the status line
    };
    const Case cases[] = {
        {{"wallcorner.DAT", "s", "y", "wallcorner.QDP"}, kBatchRefused,
         "y - Refused: the output temperature field wallcorner.QDP would overwrite"},
        {{"wall.DAT", "s", "y", "WALL.dat", "nowait"}, kBatchRefused,
         "y - Refused: the output temperature field WALL.dat would overwrite"},
        {{"walldb.DAT", "s", "y", "Default.mtl", "nowait"}, kBatchRefused,
         "y - Refused: the output temperature field Default.mtl would overwrite"},
        {{"transient.DAT", "t", "1h", "y", "transient.fun", "nowait"}, kBatchRefused,
         "y - Refused: the output temperature field transient.fun would overwrite"},
        {{"wall.DAT", "s", "x", "nothere.Tij", "nowait"}, kBatchFailed,
         "Batch job not started: the temperature field nothere.Tij was refused"},
        {{"broken.DAT", "s"}, kBatchFailed, "Batch job not started: the file BROKEN.DAT could not be read."},
        // Refused at the start of its run: the reason, then that the run did not start.
        {{"transient.DAT", "nowait"}, kBatchFailed,
         "Cannot start steady-state simulation. A boundary condition depends on time."},
    };
    // A field of an earlier session beside the data file.
    const std::string field = "2 1\r\n 20.000000 0.000000\r\n\r\n";
    std::ofstream(files / "WALL.Tij", std::ios::binary) << field;
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        window.reset();
        P = std::make_unique<Problem>();
        window = std::make_unique<MainWindow>(*P, clock);
        window->show();
        h.infos.clear();
        window->runBatchJob(parse(c.args));
        EXPECT_EQ(window->batchExitStatus(), c.status);
        ASSERT_EQ(h.infos.size(), 1u);
        EXPECT_NE(h.infos[0].find(c.reason), std::string::npos) << h.infos[0];
        ASSERT_NE(batch(), nullptr);
        EXPECT_TRUE(batch()->isVisible());
        EXPECT_TRUE(batch()->listText().contains(QString::fromStdString(c.reason))) << batch()->listText().toStdString();
        EXPECT_FALSE(batch()->countdownText().contains(QStringLiteral("finished"))) << batch()->countdownText().toStdString();
        const std::string status = window->statusLine().toStdString();
        EXPECT_EQ(status.find("Status OK"), std::string::npos) << status;
        // The status line gives the job's last word, one of the lines of the list.
        ASSERT_GT(status.size(), 1u);
        EXPECT_TRUE(batch()->listText().endsWith(QString::fromStdString(status.substr(1)))) << status;
        // Nothing counts down or closes: the person reads the reason and closes the program.
        QTest::qWait(1200);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(batch()->countdownText().contains(QStringLiteral("finished")));
        EXPECT_FALSE(P->BatchMode);
        // The batch window says the job failed, not that the program will close, and its button
        // closes it without a question or a countdown of a finished simulation.
        EXPECT_EQ(batch()->windowTitle(), QStringLiteral("BATCH JOB FAILED"));
        EXPECT_TRUE(batch()->failed());
        h.questions.clear();
        h.answers = {Answer::No};
        const int left = window->solveWindow()->batchCountdown();
        batch()->Button1Click();
        EXPECT_TRUE(h.questions.empty());
        EXPECT_FALSE(batch()->isVisible());
        QTest::qWait(1200);
        EXPECT_EQ(window->solveWindow()->batchCountdown(), left);
        EXPECT_FALSE(batch()->countdownText().contains(QStringLiteral("finished")));
        EXPECT_TRUE(window->isVisible());
        // The job computed no field: closing offers none for saving over the one beside the file.
        h.answers.clear();
        window->close();
        for (const std::string& q : h.questions) EXPECT_EQ(q.find("REWRITE"), std::string::npos) << q;
        EXPECT_EQ(ReadBytes(files / "WALL.Tij"), field);
    }
}

// Standard error while a test runs, kept in a string.
class CapturedStandardError {
public:
    CapturedStandardError() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CapturedStandardError() { std::cerr.rdbuf(old_); }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

// A host that notes what standard error held when each information box came up: a script
// that started the program must learn why it was refused while the box waits for a person.
class StandardErrorAtBoxHost : public BatchHost {
public:
    StandardErrorAtBoxHost(std::string folder, const CapturedStandardError& err)
        : BatchHost(std::move(folder)), err_(err) {}
    void info(const std::string& text) override {
        atBox.push_back(err_.text());
        BatchHost::info(text);
    }
    std::vector<std::string> atBox;

private:
    const CapturedStandardError& err_;
};

// A command line refused on the display, with and without options: the box the person sees
// says why, and the same reason is on standard error before the box is closed.
TEST_F(BatchJobWindowTest, RefusedCommandLineIsOnStandardErrorWhileItsBoxIsUp) {
    struct Case {
        std::vector<std::string> args;
        const char* box;
    };
    const Case cases[] = {
        {{"missing.DAT", "nowait"}, "Could not find missing.DAT"},
        {{"wall.txt", "s", "nowait"},
         "Wrong parameters for batch simulation. File extension should be .DAT or .PSE for wall.txt"},
        {{"wall.DAT", "optstep", "abc", "nowait"}, "optstep Wrong parameter: optstep."},
        {{"wall.DAT", "s", "y", "wall.DAT", "nowait"},
         "y - Refused: the output temperature field wall.DAT would overwrite WALL.DAT."},
        // One argument opens the file; the same two refusals apply.
        {{"missing.DAT"}, "Could not find missing.DAT"},
        {{"wall.txt"}, "Wrong parameters for batch simulation. File extension should be .DAT or .PSE for wall.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " (" + std::to_string(c.args.size()) + " arguments)");
        window.reset();
        P = std::make_unique<Problem>();
        window = std::make_unique<MainWindow>(*P, clock);
        window->show();
        CapturedStandardError err;
        StandardErrorAtBoxHost boxes(files.str(), err);
        ScopedHost scoped(boxes);
        if (c.args.size() == 1) {
            // As the program is started with one argument: from the folder the name is taken in.
            fs::current_path(files.str());
            window->OpenFromCommandLine(c.args[0]);
        } else {
            window->runBatchJob(parse(c.args));
        }
        ASSERT_EQ(boxes.infos.size(), 1u) << err.text();
        EXPECT_EQ(boxes.infos[0], c.box);
        EXPECT_NE(boxes.atBox[0].find(std::string(c.box) + "\n"), std::string::npos)
            << "standard error when the box came up:\n" << boxes.atBox[0];
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(P->BatchMode);
    }
}

// A job started from the event loop, as the program starts it: its end closes the main
// window, and that ends the program (the event loop returns the job's status), although the
// batch window and the finished solve window are still open. A job refused at the start of
// its run ends the same way.
TEST_F(BatchJobWindowTest, TheEndOfAJobEndsTheProgramWithItsStatus) {
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/transient.DAT", files / "transient.DAT");
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/transient.fun", files / "transient.fun");
    struct Case {
        std::vector<std::string> args;
        int status;
        bool batchWindow;  // the job showed the batch window
        bool staysOpen;    // the program stays open until the person closes it
    };
    const Case cases[] = {
        {{"wall.DAT", "s", "nowait"}, kBatchOk, true, false},
        // A steady run of a model whose boundary follows a time function does not start: the
        // program stays open with the reason until the person closes it.
        {{"transient.DAT", "nowait"}, kBatchFailed, true, true},
        // Without "nowait" the end comes with the shutdown after the countdown.
        {{"wall.DAT", "s"}, kBatchOk, true, false},
        // No job: the program stays open until the person closes it, and then ends with the
        // status of the refused command line.
        {{"missing.DAT", "nowait"}, kBatchRefused, false, true},
    };
    constexpr int kStillRunning = -100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        window.reset();
        P = std::make_unique<Problem>();
        window = std::make_unique<MainWindow>(*P, clock);
        window->show();
        EndProgramWithMainWindow(*qApp, *window);
        const BatchSettings s = parse(c.args);
        QTimer::singleShot(0, window.get(), [&] { window->runBatchJob(s); });
        // The countdown's shutdown, once the first second has been counted (the ten seconds
        // themselves are the solve window's).
        QTimer shutdown;
        shutdown.setInterval(50);
        QObject::connect(&shutdown, &QTimer::timeout, [&] {
            SolveWindow* solve = window->solveWindow();
            if (solve->batchCountdown() > 0 && solve->batchCountdown() < kBatchCountdownSeconds) {
                shutdown.stop();
                emit solve->shutdownDue();
            }
        });
        if (!s.BatchNoWait) shutdown.start();
        QTimer person;
        person.setSingleShot(true);
        QObject::connect(&person, &QTimer::timeout, [&] {
            EXPECT_TRUE(window->isVisible());
            window->close();
        });
        if (c.staysOpen) person.start(300);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
        watchdog.start(15000);

        const int status = QCoreApplication::exec();
        EXPECT_NE(status, kStillRunning) << "the program did not end";
        EXPECT_EQ(status, c.status);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(batch() != nullptr && batch()->isVisible(), c.batchWindow);
    }
}

TEST_F(BatchJobWindowTest, CountdownRestartsWhenCancellingIsAnsweredNo) {
    window->runBatchJob(parse({"wall.DAT", "s"}));
    ASSERT_NE(batch(), nullptr);
    SolveWindow* solve = window->solveWindow();
    EXPECT_TRUE(batch()->isVisible());
    EXPECT_TRUE(solve->isVisible());
    EXPECT_EQ(solve->batchCountdown(), kBatchCountdownSeconds);
    EXPECT_TRUE(batch()->countdownText().isEmpty());

    // One tick of the countdown every second, shown in red in the batch window.
    QTest::qWait(1500);
    EXPECT_EQ(batch()->countdownText(), kNineSecondsLeft);
    EXPECT_TRUE(window->isVisible());

    h.answers.push_back(Answer::No);
    batch()->Button1Click();
    ASSERT_FALSE(h.questions.empty());
    EXPECT_EQ(h.questions.back(), "Do you want to stop batch job?");
    EXPECT_EQ(solve->batchCountdown(), kBatchCountdownSeconds);
    EXPECT_TRUE(batch()->isVisible());
    EXPECT_TRUE(P->BatchMode);
    // Three seconds after the job's end: without the restart the count would be at 7.
    QTest::qWait(1500);
    EXPECT_EQ(solve->batchCountdown(), 9);
    EXPECT_EQ(batch()->countdownText(), kNineSecondsLeft);

    // The shutdown closes the main window, which ends the program.
    emit solve->shutdownDue();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->batchExitStatus(), kBatchOk);
}

// "Cancel batch job" answered No while the run still goes on: the run goes on, and nothing
// says it finished or counts down until it has ended.
TEST_F(BatchJobWindowTest, CancellingAnsweredNoDuringTheRunCountsNothingDown) {
    // The wall, iterated far longer than the test looks at it.
    std::string wall = ReadBytes(files / "wall.DAT");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"&0 Stop criterion", "&2 Stop criterion"},
          std::pair<std::string, std::string>{"&100000 Maximum number of iterations", "&100000000 Maximum number of iterations"}}) {
        const std::size_t at = wall.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        wall.replace(at, from.size(), to);
    }
    std::ofstream(files / "long.DAT", std::ios::binary) << wall;

    bool solvingWhenAsked = false, solvingAfter = false, countingDown = true;
    QString shown;
    QTimer::singleShot(500, window.get(), [&] {
        solvingWhenAsked = P->Solving;
        h.answers.push_back(Answer::No);
        batch()->Button1Click();
        // Longer than a tick of the countdown.
        QTest::qWait(1500);
        solvingAfter = P->Solving;
        countingDown = window->solveWindow()->batchCountingDown();
        shown = batch()->countdownText();
        // Ends the run: the Stop button, and Yes to stopping the batch job.
        h.answers.push_back(Answer::Yes);
        QTest::mouseClick(window->solveWindow()->findChild<QPushButton*>(QStringLiteral("Btnsolve")), Qt::LeftButton);
    });
    window->runBatchJob(parse({"long.DAT", "s"}));
    EXPECT_TRUE(solvingWhenAsked);
    EXPECT_TRUE(solvingAfter);
    EXPECT_FALSE(countingDown);
    EXPECT_FALSE(shown.contains(QStringLiteral("finished"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("seconds to shutdown"))) << shown.toStdString();
    EXPECT_TRUE(window->isVisible());
}

// The wall, iterated far longer than a test looks at it: a run that goes on until stopped.
void WriteLongWall(const fs::path& folder) {
    std::string wall = ReadBytes(folder / "wall.DAT");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"&0 Stop criterion", "&2 Stop criterion"},
          std::pair<std::string, std::string>{"&100000 Maximum number of iterations", "&100000000 Maximum number of iterations"}}) {
        const std::size_t at = wall.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        wall.replace(at, from.size(), to);
    }
    std::ofstream(folder / "long.DAT", std::ios::binary) << wall;
}

// Closing the program while the job's run goes on is refused as during any run: a box for
// the person who closed it (a batch job's other boxes only go to its log), the same words on
// standard error, and the run window to the front; the job goes on.
TEST_F(BatchJobWindowTest, ClosingDuringTheRunOfAJobIsRefusedWithABox) {
    WriteLongWall(files.path());
    CapturedStandardError err;
    bool refused = false, stillSolving = false;
    QTimer::singleShot(500, window.get(), [&] {
        h.infos.clear();
        refused = !window->close();
        stillSolving = P->Solving && P->BatchMode;
        // Ends the run: the Stop button, and Yes to stopping the batch job.
        h.answers.push_back(Answer::Yes);
        QTest::mouseClick(window->solveWindow()->findChild<QPushButton*>(QStringLiteral("Btnsolve")), Qt::LeftButton);
    });
    window->runBatchJob(parse({"long.DAT", "s"}));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(stillSolving);
    ASSERT_FALSE(h.infos.empty());
    EXPECT_EQ(h.infos.front(), "Stop calculation before quitting");
    EXPECT_NE(err.text().find("Stop calculation before quitting\n"), std::string::npos) << err.text();
    EXPECT_NE(log().find("Stop calculation before quitting"), std::string::npos) << log();
    EXPECT_TRUE(window->isVisible());
}

// "Cancel batch job" answered Yes during the run puts the person in charge: a stop of the run
// is then an ordinary stop, not a failed job, and the program ends with status 0.
TEST_F(BatchJobWindowTest, AStopAfterTheJobWasCancelledIsAnOrdinaryStop) {
    WriteLongWall(files.path());
    CapturedStandardError err;
    bool batchModeAfterCancel = true;
    QTimer::singleShot(500, window.get(), [&] {
        h.answers.push_back(Answer::Yes);
        batch()->Button1Click();
        batchModeAfterCancel = P->BatchMode;
        h.questions.clear();
        QTest::mouseClick(window->solveWindow()->findChild<QPushButton*>(QStringLiteral("Btnsolve")), Qt::LeftButton);
    });
    h.infos.clear();
    window->runBatchJob(parse({"long.DAT", "s"}));
    EXPECT_FALSE(batchModeAfterCancel);
    // The stop asked nothing about a batch job that no longer runs.
    EXPECT_TRUE(h.questions.empty());
    EXPECT_EQ(window->solveWindow()->controller()->end(), RunEnd::Stopped);
    for (const std::string& box : h.infos) EXPECT_EQ(box.find("Batch job failed"), std::string::npos) << box;
    EXPECT_EQ(err.text().find("Batch job failed"), std::string::npos) << err.text();
    EXPECT_EQ(log().find("Batch job failed"), std::string::npos) << log();
    EXPECT_NE(log().find("Batch job cancelled"), std::string::npos) << log();
    EXPECT_EQ(window->batchExitStatus(), kBatchOk);
    EXPECT_FALSE(batch()->isVisible());
    EXPECT_TRUE(window->isVisible());
    QTest::qWait(300);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(BatchJobWindowTest, CancellingAnsweredYesLeavesTheProgramOpen) {
    window->runBatchJob(parse({"wall.DAT", "s"}));
    ASSERT_NE(batch(), nullptr);
    SolveWindow* solve = window->solveWindow();

    h.answers.push_back(Answer::Yes);
    batch()->Button1Click();
    EXPECT_FALSE(batch()->isVisible());
    EXPECT_FALSE(P->BatchMode);

    // The countdown has stopped, and a shutdown that was due no longer closes anything.
    QTest::qWait(1500);
    EXPECT_EQ(solve->batchCountdown(), kBatchCountdownSeconds);
    EXPECT_TRUE(batch()->countdownText().isEmpty());
    emit solve->shutdownDue();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->batchExitStatus(), kBatchOk);
}

}  // namespace
