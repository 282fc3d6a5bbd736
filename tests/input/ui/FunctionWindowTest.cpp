// The time-function window and the step-table window driven as a user drives them: typing
// into the fields and the editor, the buttons and the menu items.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QGroupBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QElapsedTimer>
#include "input/ui/ImportClimateDialog.h"
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/TextFile.h"
#include "input/ClimateImport.h"
#include "input/DatFile.h"
#include "input/ui/FunctionWindow.h"
#include "input/StepFile.h"
#include "input/ui/StepsWindow.h"
#include "tests/fixtures/BoundedRun.h"
#include "tests/fixtures/QtTestApplication.h"
#include "tests/fixtures/Screenshot.h"
#include "tests/fixtures/TempFolder.h"

using namespace nodra;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

const std::string& T(int i) { return LangMenuText(i); }

// Clicks a radio button on its indicator, as a person does.
void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

// Replaces a line edit's text as typed.
void TypeInto(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

void TypeInto(QPlainTextEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    // Lines are typed one by one with Enter; a tab is typed as a key as well.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        for (int p = 0; p < parts.size(); ++p) {
            if (p > 0) QTest::keyClick(e, Qt::Key_Tab);
            QTest::keyClicks(e, parts[p]);
        }
        if (i + 1 < lines.size()) QTest::keyClick(e, Qt::Key_Return);
    }
}

class FunctionWindowTest : public ::testing::Test {
protected:
    FunctionWindowTest() : scope(h) {
        P->CurrentFileName = folder / "wall.DAT";
        func = std::make_unique<FunctionWindow>(*P, 1);
        steps = std::make_unique<StepsWindow>(*P, 1);
        steps->setFileChooser([this](bool save, bool climate, std::string& name) {
            proposals.push_back(name);
            name = climate ? climateName : save ? saveName : openName;
            return !name.empty();
        });
    }
    bool hasInfo(const std::string& text) const { return std::find(h.infos.begin(), h.infos.end(), text) != h.infos.end(); }
    int caretLine() const { return steps->editor()->textCursor().blockNumber() + 1; }

    ScriptedHost h;
    ScopedHost scope;
    TempFolder folder;
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    std::unique_ptr<FunctionWindow> func;
    std::unique_ptr<StepsWindow> steps;
    std::string saveName, openName, climateName;
    std::vector<std::string> proposals;
};

TEST_F(FunctionWindowTest, TimeStringsAndNumbersFollowEachOtherAndTheChartDrawsTheSine) {
    func->show();
    EXPECT_EQ(func->windowTitle(), QStringLiteral("Function 1"));
    TypeInto(func->field("L_f1"), QStringLiteral("10"));
    TypeInto(func->field("l_f2"), QStringLiteral("4"));
    TypeInto(func->field("l_t0Str"), QStringLiteral("6h"));
    EXPECT_EQ(func->field("l_t0")->text(), QStringLiteral("21600"));
    TypeInto(func->field("l_tp"), QStringLiteral("86400"));
    EXPECT_EQ(func->field("l_tpstr")->text(), QStringLiteral("1d"));

    // The chart shows two periods in hours; at t = t0 + tp/4 the sine is at f1 + f2.
    const QList<QPointF> pts = func->series()->points();
    ASSERT_FALSE(pts.isEmpty());
    EXPECT_DOUBLE_EQ(pts.last().x(), 48.0);
    const auto peak = std::find_if(pts.begin(), pts.end(), [](const QPointF& p) { return std::fabs(p.x() - 12.0) < 1e-9; });
    ASSERT_NE(peak, pts.end());
    EXPECT_NEAR(peak->y(), 14.0, 1e-9);
    for (const QPointF& p : pts)
        EXPECT_NEAR(p.y(), 10 + 4 * std::sin(2 * std::numbers::pi * (p.x() * 3600 - 21600) / 86400), 1e-9);

    QTest::mouseClick(func->okButton(), Qt::LeftButton);
    EXPECT_FALSE(func->isVisible());
    const TimeFuncRec& f = P->TimeFuncs[1];
    EXPECT_DOUBLE_EQ(f.f1, 10);
    EXPECT_DOUBLE_EQ(f.f2, 4);
    EXPECT_DOUBLE_EQ(f.t0, 21600);
    EXPECT_DOUBLE_EQ(f.tp, 86400);
    EXPECT_EQ(f.letter, 'A');
}

TEST_F(FunctionWindowTest, KindsEnableTheirControlsAndBadTimesKeepTheWindowOpen) {
    func->show();
    Click(func->kindButton(2));
    EXPECT_EQ(P->TimeFuncs[1].letter, 'C');
    EXPECT_EQ(P->TimeFuncs[1].kind, 3);
    EXPECT_FALSE(func->field("L_f1")->isEnabled());
    EXPECT_FALSE(func->field("l_tp")->isEnabled());
    EXPECT_TRUE(func->stepsButton()->isEnabled());
    Click(func->kindButton(0));
    EXPECT_EQ(P->TimeFuncs[1].letter, 'A');
    EXPECT_TRUE(func->field("L_f1")->isEnabled());
    EXPECT_FALSE(func->stepsButton()->isEnabled());

    TypeInto(func->field("l_t0Str"), QStringLiteral("2x"));
    QTest::mouseClick(func->okButton(), Qt::LeftButton);
    EXPECT_TRUE(func->isVisible());
    EXPECT_TRUE(hasInfo("Not a valid time string. Example: '1y2q3d4h5m6s'"));

    TypeInto(func->field("l_t0Str"), QStringLiteral("0s"));
    TypeInto(func->field("l_tp"), QStringLiteral("0"));
    QTest::mouseClick(func->okButton(), Qt::LeftButton);
    EXPECT_TRUE(func->isVisible());
    EXPECT_TRUE(hasInfo("tp must be greater than zero"));
    // A typed period holds to the field's range: at least a millisecond.
    TypeInto(func->field("l_tp"), QStringLiteral("0.0005"));
    QTest::mouseClick(func->okButton(), Qt::LeftButton);
    EXPECT_TRUE(func->isVisible());
    EXPECT_TRUE(hasInfo("Enter a number of at least 0.001 for tp (period)."));
    TypeInto(func->field("l_tp"), QStringLiteral("0"));
    // Escape stores the fields too, and is refused the same way.
    QTest::keyClick(func.get(), Qt::Key_Escape);
    EXPECT_TRUE(func->isVisible());
    EXPECT_DOUBLE_EQ(P->TimeFuncs[1].tp, 0.0);
    TypeInto(func->field("l_tp"), QStringLiteral("3600"));
    QTest::keyClick(func.get(), Qt::Key_Escape);
    EXPECT_FALSE(func->isVisible());
    EXPECT_DOUBLE_EQ(P->TimeFuncs[1].tp, 3600.0);
}

TEST_F(FunctionWindowTest, ArrowButtonClosesAndAsksForTheStepTable) {
    func->show();
    Click(func->kindButton(1));
    QSignalSpy spy(func.get(), &FunctionWindow::stepsRequested);
    QTest::mouseClick(func->stepsButton(), Qt::LeftButton);
    EXPECT_FALSE(func->isVisible());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
}

TEST_F(FunctionWindowTest, ValidationMessagesAndTheLineAtFault) {
    struct Case {
        const char* text;
        bool ok;
        std::string status;
        int line;  // the caret's line after a failure
    };
    const Case cases[] = {
        {"% only\n; comments", false, T(283) + ": " + T(346), 0},
        {"0 1\n1h 2\n2h 3", true, T(347) + ": " + T(348) + "=3", 0},
        {"0 1\n3600 1\n3600 2", false, " " + T(283) + ": " + T(339) + " (3600 s after 3600 s) ", 3},
        {"10 1\n-5 2", false, " " + T(283) + ": " + T(338) + " (-5 s) ", 2},
        {"% c\n3600", false, " " + T(283) + ": " + T(345), 2},
        {"0\t1\n1d\t5", true, T(347) + ": " + T(348) + "=2", 0},
    };
    steps->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TypeInto(steps->editor(), QString::fromLatin1(c.text));
        EXPECT_EQ(steps->statusText().toStdString(), " " + T(351));
        steps->editor()->moveCursor(QTextCursor::Start);
        steps->action("Validate1")->trigger();
        EXPECT_EQ(steps->statusText().toStdString(), c.status);
        if (!c.ok && c.line > 0) {
            EXPECT_EQ(caretLine(), c.line);
            EXPECT_TRUE(steps->editor()->textCursor().atBlockEnd());
        }
    }
    // The last table: the times read as seconds.
    ASSERT_EQ(P->StepTables[1].times.size(), 2u);
    EXPECT_DOUBLE_EQ(P->StepTables[1].times[1], 86400.0);
    EXPECT_FLOAT_EQ(P->StepTables[1].values[1], 5.0f);
}

TEST_F(FunctionWindowTest, SaveAsThenOpenGivesTheSameTableAndNamesTheWindow) {
    steps->show();
    TypeInto(steps->editor(), QStringLiteral("% outside air\n0\t-5\n6h 3.5"));
    EXPECT_TRUE(P->StepTables[1].modified);
    saveName = folder / "air.fun";
    steps->action("Saveas1")->trigger();
    ASSERT_FALSE(proposals.empty());
    EXPECT_EQ(fs::path(proposals.back()).filename().string(), "WALL.FUN");  // the default name
    EXPECT_EQ(ReadBytes(saveName), "% outside air\r\n0\t-5\r\n6h 3.5\r\n");
    EXPECT_FALSE(P->StepTables[1].modified);
    EXPECT_EQ(steps->windowTitle(), QStringLiteral("Function 1 - AIR.FUN     "));
    EXPECT_EQ(P->TimeFuncs[1].stepfile, saveName);

    TypeInto(steps->editor(), QStringLiteral("0 1"));
    // Open with the text modified: "Save current data?" — No, then the file replaces the text.
    h.answers = {Answer::No};
    openName = saveName;
    steps->action("Open1")->trigger();
    EXPECT_EQ(h.questions.back(), T(349) + "?");
    EXPECT_EQ(steps->editor()->toPlainText(), QStringLiteral("% outside air\n0\t-5\n6h 3.5"));
    EXPECT_FALSE(P->StepTables[1].modified);
    steps->action("Validate1")->trigger();
    EXPECT_EQ(P->TimeFuncs[1].nsteps, 2);

    // Save writes to the step file again; a save into a missing folder says the file was not
    // written (never that one could not be read) and keeps the table modified.
    TypeInto(steps->editor(), QStringLiteral("0 2"));
    steps->action("Save1")->trigger();
    EXPECT_EQ(ReadBytes(saveName), "0 2\r\n");
    P->TimeFuncs[1].stepfile = folder / "no-such-folder/x.fun";
    TypeInto(steps->editor(), QStringLiteral("0 3"));
    h.infos.clear();
    steps->action("Save1")->trigger();
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0].rfind("Cannot write \"" + P->TimeFuncs[1].stepfile + "\": ", 0), 0u) << h.infos[0];
    EXPECT_EQ(h.infos[0].find(T(352)), std::string::npos) << h.infos[0];
    EXPECT_TRUE(P->StepTables[1].modified);
    EXPECT_EQ(ReadBytes(saveName), "0 2\r\n");
}

TEST_F(FunctionWindowTest, ModifiedTableAsksBeforeTheProblemIsReplaced) {
    steps->show();
    EXPECT_TRUE(steps->MyCloseQuery());  // nothing typed: nothing asked
    EXPECT_TRUE(h.questions.empty());
    TypeInto(steps->editor(), QStringLiteral("0 1"));
    h.answers = {Answer::Cancel};
    EXPECT_FALSE(steps->MyCloseQuery());
    EXPECT_EQ(h.questions.back(), T(350) + " 1?");
    h.answers = {Answer::No};
    EXPECT_TRUE(steps->MyCloseQuery());
    // Yes with the save dialog cancelled keeps the problem.
    h.answers = {Answer::Yes};
    saveName.clear();
    EXPECT_FALSE(steps->MyCloseQuery());
    h.answers = {Answer::Yes};
    saveName = folder / "kept.fun";
    EXPECT_TRUE(steps->MyCloseQuery());
    EXPECT_EQ(ReadBytes(saveName), "0 1\r\n");
}

// The save dialog of the question proposes the table's own file, named relative to the data
// file's folder; a table without one the default name in the data folder, or, before a data
// file is written, that file's own name beside it. A table saved under a new name makes the
// problem changed: the data file is to name it.
TEST_F(FunctionWindowTest, SaveQuestionProposesTheTablesFileOrOneBesideTheDataFile) {
    TempFolder dataFolder, other;
    auto& hooks = datFileHooks();
    const auto keep = hooks.dataDir;
    hooks.dataDir = [&dataFolder] { return dataFolder.path().string(); };
    steps->show();
    TypeInto(steps->editor(), QStringLiteral("0 1"));
    const struct {
        const char* what;
        std::string stepfile, dataFile, proposed;
    } cases[] = {
        {"no step file", "", "", dataFolder / "WALL.FUN"},
        {"no step file, a data file to be written", "", other / "Neu 0,5m.DAT", other / "NEU 0,5M.FUN"},
        {"a step file beside the data file", "rel.fun", other / "Neu 0,5m.DAT", folder / "rel.fun"},
    };
    saveName.clear();  // the dialog is cancelled: nothing is saved
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        P->TimeFuncs[1].stepfile = c.stepfile;
        proposals.clear();
        h.answers = {Answer::Yes};
        EXPECT_FALSE(steps->MyCloseQuery(c.dataFile));
        EXPECT_EQ(proposals, std::vector<std::string>{c.proposed});
    }
    P->TimeFuncs[1].stepfile.clear();
    P->DataSaved = true;
    saveName = other / "NEU 0,5M.FUN";
    h.answers = {Answer::Yes};
    EXPECT_TRUE(steps->MyCloseQuery(other / "Neu 0,5m.DAT"));
    EXPECT_EQ(P->TimeFuncs[1].stepfile, saveName);
    EXPECT_FALSE(P->DataSaved);
    hooks.dataDir = keep;
}

TEST_F(FunctionWindowTest, WhileARunGoesOnTheTableCannotBeEdited) {
    steps->show();
    TypeInto(steps->editor(), QStringLiteral("0 1"));
    steps->DisableItems();
    EXPECT_FALSE(steps->action("Validate1")->isEnabled());
    EXPECT_FALSE(steps->action("Open1")->isEnabled() && qobject_cast<QWidget*>(steps->action("Open1")->parent())->isEnabled());
    QTest::keyClicks(steps->editor(), QStringLiteral("xyz"));
    EXPECT_EQ(steps->editor()->toPlainText(), QStringLiteral("0 1"));
    steps->EnableItems();
    EXPECT_TRUE(steps->action("Validate1")->isEnabled());
    QTest::keyClicks(steps->editor(), QStringLiteral("0"));
    EXPECT_NE(steps->editor()->toPlainText(), QStringLiteral("0 1"));
}

// ---- Climate import ----------------------------------------------------------------------

TEST_F(FunctionWindowTest, ClimateImportFillsTheTableAndSaysHowManyLeapDaysWereSkipped) {
    steps->show();
    TypeInto(steps->editor(), QStringLiteral("0 99"));
    steps->setFormatChooser([](int& format) {
        format = static_cast<int>(ClimateFormat::Trnsys);
        return true;
    });
    climateName = std::string(NODRA_TEST_DATA_DIR) + "/climate/trnsys.dat";
    steps->action("Importstandardfile1")->trigger();
    const QStringList lines = steps->editor()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 52);  // two days of 24 hours, 28 February and 1 March twice each
    EXPECT_EQ(lines.first(), QStringLiteral("1h\t-5"));
    EXPECT_EQ(lines[24], QStringLiteral("1d1h\t7"));
    EXPECT_EQ(lines[48], QStringLiteral("58d1h\t19"));
    EXPECT_EQ(lines[50], QStringLiteral("59d1h\t20"));
    EXPECT_TRUE(hasInfo("2 records of 29 February were skipped: the step table counts years of 365 days."));
    EXPECT_TRUE(P->StepTables[1].modified);
    EXPECT_FALSE(P->FileDialogOpen);
    // The imported table validates as 52 steps.
    steps->action("Validate1")->trigger();
    EXPECT_EQ(P->TimeFuncs[1].nsteps, 52);
}

TEST_F(FunctionWindowTest, ABrokenClimateFileLeavesTheTableAsItWas) {
    struct Case {
        ClimateFormat format;
        const char* file;
        int line;
    };
    const Case cases[] = {{ClimateFormat::Trnsys, "trnsys-broken.dat", 7},   {ClimateFormat::Meteonorm, "meteonorm-broken.dat", 97},
                          {ClimateFormat::Helios, "helios-broken.dat", 3},   {ClimateFormat::Doe, "doe-broken.dat", 4},
                          {ClimateFormat::Tmy2, "tmy2-broken.dat", 4},       {ClimateFormat::Suncode, "suncode-broken.dat", 3},
                          {ClimateFormat::Match, "match-broken.dat", 2}};
    steps->show();
    TypeInto(steps->editor(), QStringLiteral("0 1\n1h 2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        steps->setFormatChooser([&c](int& format) {
            format = static_cast<int>(c.format);
            return true;
        });
        climateName = std::string(NODRA_TEST_DATA_DIR) + "/climate/" + c.file;
        h.infos.clear();
        steps->action("Importstandardfile1")->trigger();
        EXPECT_EQ(steps->editor()->toPlainText(), QStringLiteral("0 1\n1h 2"));
        ASSERT_EQ(h.infos.size(), 1u);
        // The message names the file as well as the line.
        EXPECT_EQ(h.infos[0].rfind(T(352) + "! Line " + std::to_string(c.line) + " of " + climateName + ":", 0), 0u)
            << h.infos[0];
    }
    // A file that cannot be read at all says so with its name.
    climateName = folder / "missing.dat";
    h.infos.clear();
    steps->action("Importstandardfile1")->trigger();
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], T(352) + " " + climateName);
    EXPECT_FALSE(P->FileDialogOpen);
}

// A climate file without a single record (empty, its header alone, blank lines, leap days
// alone) says so, naming the file, and the table stays as it was: a later Yes to the save
// question must not write an empty table over the function file.
TEST_F(FunctionWindowTest, AClimateFileWithoutRecordsSaysSoAndKeepsTheTable) {
    struct Case {
        ClimateFormat format;
        const char* bytes;
    };
    const Case cases[] = {{ClimateFormat::Trnsys, ""},
                          {ClimateFormat::Tmy2, "header\r\n"},
                          {ClimateFormat::Match, "\r\n\r\n"},
                          {ClimateFormat::Trnsys, "h1\r\nh2\r\n 29  2  5   0.0   0.0  12.5\r\n"}};
    steps->show();
    TypeInto(steps->editor(), QStringLiteral("0 1\n1h 2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        steps->setFormatChooser([&c](int& format) {
            format = static_cast<int>(c.format);
            return true;
        });
        climateName = folder / "norecords.dat";
        std::ofstream(climateName, std::ios::binary | std::ios::trunc) << c.bytes;
        h.infos.clear();
        steps->action("Importstandardfile1")->trigger();
        EXPECT_EQ(steps->editor()->toPlainText(), QStringLiteral("0 1\n1h 2"));
        EXPECT_EQ(P->StepTables[1].lines, (std::vector<std::string>{"0 1", "1h 2"}));
        EXPECT_EQ(h.infos, std::vector<std::string>{T(352) + "! " + climateName + " holds no records."});
    }
    EXPECT_FALSE(P->FileDialogOpen);
}

// A file far larger than any function or climate file is refused at once through the window's
// own commands: the message names the file and the limit, the table stays as it was and the
// window stays open.
TEST_F(FunctionWindowTest, OversizedFilesAreRefusedAndTheTableAndWindowStay) {
    steps->show();
    TypeInto(steps->editor(), QStringLiteral("0 1\n1h 2"));
    steps->setFormatChooser([](int& format) {
        format = static_cast<int>(ClimateFormat::Suncode);
        return true;
    });
    struct Case {
        const char* file;
        std::size_t bytes;
        const char* action;
        std::string limit;
    };
    const Case cases[] = {
        {"huge.fun", std::size_t{100} << 20, "Open1", "(64 MiB)"},
        {"huge.dat", std::size_t{250} << 20, "Importstandardfile1", "(48 MiB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder / c.file;
        nodra::testing::MakeSparseFile(path, c.bytes);
        openName = climateName = path;
        h.infos.clear();
        h.answers = {Answer::No};  // "Save current data?"
        QElapsedTimer timer;
        timer.start();
        steps->action(c.action)->trigger();
        EXPECT_LT(timer.elapsed(), 5000);
        ASSERT_EQ(h.infos.size(), 1u);
        EXPECT_EQ(h.infos[0].rfind(T(352) + " ", 0), 0u) << h.infos[0];
        EXPECT_NE(h.infos[0].find(path), std::string::npos) << h.infos[0];
        EXPECT_NE(h.infos[0].find(c.limit), std::string::npos) << h.infos[0];
        EXPECT_EQ(steps->editor()->toPlainText(), QStringLiteral("0 1\n1h 2"));
        EXPECT_TRUE(steps->isVisible());
        EXPECT_FALSE(P->FileDialogOpen);
    }
}

// The function window with the chart of its validated steps, for docs/.
TEST_F(FunctionWindowTest, ChartOfTheValidatedSteps) {
    TypeInto(steps->editor(), QStringLiteral("0 -5\n6h 3\n12h 8\n18h 1\n1d -2"));
    steps->action("Validate1")->trigger();
    P->TimeFuncs[1].kind = 2;
    func->show();
    func->resize(820, 420);
    const QList<QPointF> pts = func->series()->points();
    // A staircase: each step holds its value up to the next step's time.
    const QList<QPointF> want = {{0, -5}, {6, -5}, {6, 3}, {12, 3}, {12, 8}, {18, 8}, {18, 1}, {24, 1}, {24, -2}, {26.4, -2}};
    ASSERT_EQ(pts.size(), want.size());
    for (int i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(pts[i].x(), want[i].x(), 1e-9) << i;
        EXPECT_NEAR(pts[i].y(), want[i].y(), 1e-9) << i;
    }
    EXPECT_TRUE(nodra::testing::SaveScreenshot(func.get(), "function-window.png"));
}

}  // namespace

namespace {

// The format dialog as the import shows it: seven formats, TRNSYS first; Cancel ends the
// import with the table untouched, OK with HELIOS reads the HELIOS fixture.
TEST_F(FunctionWindowTest, FormatDialogChoosesTheReader) {
    steps->show();
    TypeInto(steps->editor(), QStringLiteral("0 1"));
    climateName = std::string(NODRA_TEST_DATA_DIR) + "/climate/helios.dat";
    auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* d = qobject_cast<ImportClimateDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Import climate data"));
            EXPECT_EQ(d->format(), 0);
            auto* helios = d->findChild<QRadioButton*>(QStringLiteral("ClimFormat2"));
            ASSERT_NE(helios, nullptr);
            EXPECT_EQ(helios->text(), QStringLiteral("HELIOS"));
            QTest::mouseClick(helios, Qt::LeftButton, {}, QPoint(8, helios->height() / 2));
            if (ok)
                d->accept();
            else
                d->reject();
        });
    };
    answer(false);
    steps->action("Importstandardfile1")->trigger();
    EXPECT_EQ(steps->editor()->toPlainText(), QStringLiteral("0 1"));
    EXPECT_TRUE(proposals.empty());  // no file was asked for
    answer(true);
    steps->action("Importstandardfile1")->trigger();
    const QStringList lines = steps->editor()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 48);
    EXPECT_EQ(lines[0], QStringLiteral("0d1h\t-5"));
    EXPECT_EQ(lines[47], QStringLiteral("1d24h\t18.5"));
}

}  // namespace

namespace {

// Two years of one-minute steps (1051201 lines with the heading comment), as the step
// window's Save writes them: Open shows them all within seconds, typing into the table stays
// prompt, and Save writes back the file with the edit and nothing else changed.
TEST_F(FunctionWindowTest, TwoYearsOfMinuteStepsOpenEditAndSaveWhole) {
    const std::string heading = "% two years of one-minute steps";
    std::string bytes = heading + "\r\n";
    for (int k = 0; k < 2 * 525600; ++k) bytes += std::to_string(60 * k) + "\t" + std::to_string(k % 89 - 40) + "\r\n";
    openName = folder / "minutes.fun";
    std::ofstream(openName, std::ios::binary) << bytes;
    steps->show();

    QElapsedTimer timer;
    timer.start();
    steps->action("Open1")->trigger();
    // Seconds on a quiet machine; the bound leaves room for a loaded one.
    EXPECT_LT(timer.elapsed(), 45000);
    ASSERT_TRUE(h.infos.empty()) << h.infos.front();
    EXPECT_EQ(steps->editor()->blockCount(), 2 * 525600 + 1);
    EXPECT_EQ(P->StepTables[1].lines.size(), 2u * 525600 + 1);

    // A key at the end of the heading.
    QTextCursor c(steps->editor()->document()->findBlockByNumber(0));
    c.movePosition(QTextCursor::EndOfBlock);
    steps->editor()->setTextCursor(c);
    steps->editor()->setFocus();
    timer.restart();
    QTest::keyClicks(steps->editor(), QStringLiteral("!"));
    EXPECT_LT(timer.elapsed(), 200);
    EXPECT_TRUE(P->StepTables[1].modified);
    EXPECT_EQ(P->StepTables[1].lines.front(), heading + "!");

    steps->action("Save1")->trigger();
    EXPECT_TRUE(h.infos.empty()) << h.infos.front();
    EXPECT_EQ(ReadBytes(openName), heading + "!" + bytes.substr(heading.size()));
    steps->action("Validate1")->trigger();
    EXPECT_EQ(P->TimeFuncs[1].nsteps, 2 * 525600);
}

// Long lines are kept whole: a note pasted after a value, past the 1002 characters a line is
// read from, is saved as typed and the step still validates; a file with a long comment opens
// whole. Only a line longer than the window stays responsive on is refused, on Save and on
// Open, naming the file and the line, and the file on disk and the table stay as they were.
TEST_F(FunctionWindowTest, ALineLongerThanATableHoldsIsNeverCut) {
    steps->show();
    saveName = folder / "long.fun";
    std::ofstream(saveName, std::ios::binary) << "0 1\r\n";
    TypeInto(steps->editor(), QStringLiteral("0 1\n1h 2 "));
    steps->editor()->insertPlainText(QString(1000, QLatin1Char('d')));  // 1005 characters
    steps->action("Saveas1")->trigger();
    EXPECT_TRUE(h.infos.empty()) << h.infos.front();
    EXPECT_EQ(ReadBytes(saveName), "0 1\r\n1h 2 " + std::string(1000, 'd') + "\r\n");
    EXPECT_FALSE(P->StepTables[1].modified);
    steps->action("Validate1")->trigger();
    EXPECT_EQ(P->TimeFuncs[1].nsteps, 2);
    EXPECT_EQ(P->StepTables[1].values, (std::vector<float>{1, 2}));

    // A line one character over the limit: Save refuses and the file stays as saved above.
    steps->editor()->moveCursor(QTextCursor::End);
    steps->editor()->insertPlainText(QString(static_cast<qsizetype>(kMaxStepLineChars) - 1004, QLatin1Char('d')));
    steps->action("Saveas1")->trigger();
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_NE(h.infos[0].find(saveName + " is not written: line 2 has 65537 characters, more than a line of a step table holds (65536)."),
              std::string::npos)
        << h.infos[0];
    EXPECT_EQ(ReadBytes(saveName), "0 1\r\n1h 2 " + std::string(1000, 'd') + "\r\n");
    EXPECT_TRUE(P->StepTables[1].modified);
    QTest::keyClick(steps->editor(), Qt::Key_Backspace);
    steps->action("Saveas1")->trigger();
    EXPECT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(ReadBytes(saveName), "0 1\r\n1h 2 " + std::string(kMaxStepLineChars - 5, 'd') + "\r\n");

    const std::string comment = "% " + std::string(1001, 'c');
    std::ofstream(folder / "longer.fun", std::ios::binary) << "0 1\r\n" << comment << "\r\n1h 2\r\n";
    openName = folder / "longer.fun";
    steps->action("Open1")->trigger();
    EXPECT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(steps->editor()->toPlainText().toStdString(), "0 1\n" + comment + "\n1h 2");
    EXPECT_EQ(P->StepTables[1].lines, (std::vector<std::string>{"0 1", comment, "1h 2"}));

    std::ofstream(folder / "longest.fun", std::ios::binary) << "0 1\r\n% " << std::string(kMaxStepLineChars - 1, 'c') << "\r\n";
    openName = folder / "longest.fun";
    steps->action("Open1")->trigger();
    ASSERT_EQ(h.infos.size(), 2u);
    EXPECT_NE(h.infos[1].find(openName + " is not read: line 2 has 65537 characters"), std::string::npos) << h.infos[1];
    EXPECT_EQ(steps->editor()->toPlainText().toStdString(), "0 1\n" + comment + "\n1h 2");  // as it was
}

}  // namespace
