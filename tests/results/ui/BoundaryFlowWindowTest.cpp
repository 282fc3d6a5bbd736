/*
 * Checks that the boundary-flow window shows, saves and copies exactly the lines that the free
 * function Myshowsets builds from a solved problem. SolvedWall solves a one-layer steady wall with
 * the thermal-bridge evaluation on or off, and each test compares the window against
 * Myshowsets(*P).lines joined by Joined. Other tests cover a problem with no field, the caret
 * surviving a refresh, the CP1252 text file, and the close that clears the CheckBoxShowsets
 * option.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "core/TextFile.h"
#include "fixtures/SolverFixtures.h"
#include "results/BoundaryFlows.h"
#include "results/ui/BoundaryFlowWindow.h"

#include "fixtures/QtTestApplication.h"

using namespace nodra;
using nodra::testing::MakeWall;

namespace {

// A steady 1-D wall, 0.2 m of λ = 1 between 20 °C (Rsi = 0.13) and 0 °C (Rse = 0.04), its
// top and bottom adiabatic: two horizontal cut-off planes for the evaluation.
std::unique_ptr<Problem> SolvedWall(bool bridges) {
    auto P = MakeWall({{0.2, 1.0f, 1.0f, 10}}, 1.0, 4, 20.0, 0.13f, 0.0, 0.04f);
    // This option decides whether the line headed by kBridgeHeading appears in the output, which
    // the tests below check in both states.
    P->Opt.CalculatethermalbridgesISO1021111 = bridges;
    P->TransientRun = false;
    P->FlowErrLimit = 1e-6f;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    EXPECT_FALSE(P->InputError);
    P->TimeStep = P->StableTimeStep;
    EXPECT_EQ(RunCalculation(*P, nullptr, false).end, RunEnd::Finished);
    return P;
}

// Lines are joined with a single '\n' and no newline after the last one, which is the form
// w.text() is compared in; an empty vector gives an empty string.
QString Joined(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list.append(QString::fromStdString(line));
    return list.join(QLatin1Char('\n'));
}

// EXPECT_NE is used because gtest's ASSERT macros cannot be used in a function that returns a
// value, so a missing memo returns null and the test goes on.
QPlainTextEdit* Memo(BoundaryFlowWindow& w) {
    auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    EXPECT_NE(memo, nullptr);
    return memo;
}

// This heading appears in the text only when CalculatethermalbridgesISO1021111 is set.
const char kBridgeHeading[] = "THERMAL BRIDGES ACCORDING TO EN ISO 10211:";

}  // namespace

TEST(BoundaryFlowWindow, ShowsExactlyTheModelLines) {
    ScriptedHost h;
    ScopedHost scope(h);
    for (const bool bridges : {false, true}) {
        SCOPED_TRACE(bridges ? "evaluation on" : "evaluation off");
        auto P = SolvedWall(bridges);
        BoundaryFlowWindow w;
        w.refresh(*P);
        // The expected lines come from the model function itself, so the window must neither add,
        // drop nor reformat any line.
        const std::vector<std::string> expected = Myshowsets(*P).lines;
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(w.lines(), expected);
        EXPECT_EQ(w.text(), Joined(expected));
        EXPECT_EQ(w.text().contains(QString::fromUtf8(kBridgeHeading)), bridges);
        EXPECT_EQ(w.windowTitle(), "Boundary heat flows (F11)");
        EXPECT_EQ(Memo(w)->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_TRUE(Memo(w)->isReadOnly());
    }
}

TEST(BoundaryFlowWindow, FieldWithoutFlowsEmptiesTheWindow) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto solved = SolvedWall(true);
    BoundaryFlowWindow w;
    w.refresh(*solved);
    ASSERT_FALSE(w.text().isEmpty());
    // A new problem has no field yet: every segment flow is 0.
    auto fresh = std::make_unique<Problem>();
    // After the earlier refresh filled the window, a refresh with this problem must clear it
    // completely.
    w.refresh(*fresh);
    EXPECT_TRUE(w.lines().empty());
    EXPECT_TRUE(w.text().isEmpty());
}

TEST(BoundaryFlowWindow, RefreshKeepsTheCaretLine) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedWall(true);
    BoundaryFlowWindow w;
    w.refresh(*P);
    QPlainTextEdit* memo = Memo(w);
    ASSERT_GT(memo->blockCount(), 8);
    // Block 7 is chosen because the assertion above guarantees more than eight blocks, and the
    // caret is put at the end of the block so that the test can see it move.
    QTextCursor cursor(memo->document()->findBlockByNumber(7));
    cursor.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(cursor);
    // After the re-show the caret must stay on block 7 but sit at the block's start, as the two
    // checks below require.
    w.Myshowsets();
    EXPECT_EQ(memo->textCursor().blockNumber(), 7);
    EXPECT_EQ(memo->textCursor().positionInBlock(), 0);
    EXPECT_EQ(w.text(), Joined(Myshowsets(*P).lines));
}

TEST(BoundaryFlowWindow, SaveAsTextWritesTheShownLines) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedWall(true);
    BoundaryFlowWindow w;
    w.refresh(*P);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("flows.txt"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The older content is longer than nothing, so a save that did not truncate the file would
        // leave its tail behind.
        old.write("an older and longer text that the save must replace completely\r\n");
    }
    ASSERT_TRUE(w.saveAsText(path.toStdString()));

    // Windows-1252 with CR LF after every line, as every text file of the program.
    std::string expected;
    // CR LF follows every line, the last one included, so a four-line text yields four "\r\n".
    for (const std::string& line : w.lines()) expected += Utf8ToCp1252(line) + "\r\n";
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), expected);
    EXPECT_EQ(w.lines(), Myshowsets(*P).lines);
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("flows.txt")});
    EXPECT_TRUE(h.infos.empty());

    // A folder that does not exist: the save says why and writes nothing.
    const QString missing = dir.filePath(QStringLiteral("no such folder/flows.txt"));
    EXPECT_FALSE(w.saveAsText(missing.toStdString()));
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_NE(h.infos[0].find("Cannot write"), std::string::npos);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(BoundaryFlowWindow, CopyPutsTheLinesOnTheClipboard) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedWall(true);
    BoundaryFlowWindow w;
    w.refresh(*P);
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    w.copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), Joined(Myshowsets(*P).lines));
}

TEST(BoundaryFlowWindow, ShowingRefreshesAndClosingClearsTheBoundFlowsBox) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedWall(false);
    P->Opt.CheckBoxShowsets = true;
    BoundaryFlowWindow w;
    // Binding the problem alone fills nothing; the text appears only once the window is shown.
    w.setProblem(*P);
    EXPECT_TRUE(w.text().isEmpty());
    w.show();
    EXPECT_EQ(w.text(), Joined(Myshowsets(*P).lines));

    // The evaluation switched on while the window is open: shown again, tall enough for it.
    P->Opt.CalculatethermalbridgesISO1021111 = true;
    // The window must be visible and at least 450 px high afterwards, and its text must include
    // the bridge section.
    w.showForBridges();
    EXPECT_TRUE(w.isVisible());
    EXPECT_GE(w.height(), 450);
    EXPECT_TRUE(w.text().contains(QString::fromUtf8(kBridgeHeading)));

    QSignalSpy closed(&w, &BoundaryFlowWindow::closed);
    w.close();
    EXPECT_FALSE(w.isVisible());
    // Closing both clears the option that keeps the window shown and emits closed exactly once.
    EXPECT_FALSE(P->Opt.CheckBoxShowsets);
    EXPECT_EQ(closed.size(), 1);
}
