// The automatic mesh window as a person uses it: F7 on the drawn wall corner, "Start calc",
// then "Calculate L2D" and "Start calc" again; and the Guess window from the Output menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "fixtures/Screenshot.h"
#include "results/AutoMesh.h"
#include "results/BoundaryFlows.h"
#include "results/ui/BoundaryFlowWindow.h"
#include "input/ui/NumericalMeshWindow.h"
#include "results/ui/AutoMeshWindow.h"
#include "core/ui/SolveWindow.h"
#include "shell/Folders.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "tests/shell/ui/ProgramApplication.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/ui/WallCornerWindow.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// Undisturbed wall: Rsi + 200 mm concrete (1.35) + 100 mm mineral wool (0.037) + Rse.
const double kWallU = 1 / (0.13 + 0.2 / 1.35 + 0.1 / 0.037 + 0.04);

using AutoMeshWindowTest = nodra::testing::WallCornerWindow;

}  // namespace

TEST_F(AutoMeshWindowTest, StartCalcRefinesTheCornerAndL2DKeepsTheTemperatures) {
    window->files().OpenInputFile(files / "wallcorner.DAT", false);
    ASSERT_FALSE(P->DatReadError) << P->DatReadReason;
    ASSERT_NE(action("Automaticmesh1"), nullptr);
    EXPECT_EQ(action("Automaticmesh1")->shortcut(), QKeySequence(Qt::Key_F7));
    action("Automaticmesh1")->trigger();
    auto* cen = window->findChild<AutoMeshWindow*>(QStringLiteral("CENForm"));
    ASSERT_NE(cen, nullptr);
    ASSERT_TRUE(cen->isVisible());
    // The data file's settings: "0.1%" and factor 2.
    EXPECT_EQ(cen->toleranceList()->currentText(), QStringLiteral("0.1%"));
    EXPECT_EQ(cen->factorList()->currentText(), QStringLiteral("2"));

    // Separate cell counts in x and y: the refinement asks for the one maximum count first.
    P->Opt.UseMesh = 1;
    h.answers = {Answer::Yes};
    QTest::mouseClick(cen->startButton(), Qt::LeftButton);
    ASSERT_FALSE(h.questions.empty());
    EXPECT_NE(h.questions.front().find("should be used in the mesh dialogue"), std::string::npos);
    EXPECT_EQ(P->Opt.UseMesh, 0);
    auto* mesh = window->findChild<NumericalMeshWindow*>(QStringLiteral("MeshFm"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->useMesh()->checkedId(), 0);
    EXPECT_FALSE(mesh->isVisible());
    const QString text = cen->memo()->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromStdString(LangMenuText(260)))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Level 3: Iteration="))) << text.toStdString();
    EXPECT_TRUE(cen->startButton()->isEnabled());
    EXPECT_FALSE(window->driver().CENActive);
    // The extrapolated inside flow at 20 K lies between U·20 K times the inside and the
    // outside leg lengths.
    EXPECT_GT(P->BCTypes[2].qstar, 20 * 2.0 * kWallU);
    EXPECT_LT(P->BCTypes[2].qstar, 20 * 2.6 * kWallU);
    // Heat entering inside leaves outside.
    EXPECT_NEAR(P->BCTypes[2].sumq, -P->BCTypes[3].sumq, 1e-3 * P->BCTypes[2].sumq);
    const double refinedQ = P->BCTypes[2].sumq;  // W/m at 20 K on the finest mesh

    // L2D: the corner has two temperatures; row 2 is row 1 negated, and the user's 20 °C and
    // 0 °C are back afterwards.
    cen->calculateL2D()->trigger();
    ASSERT_TRUE(TheAutoMesh().CalculateL2D);
    QTest::mouseClick(cen->startButton(), Qt::LeftButton);
    EXPECT_TRUE(P->L2DActive);
    EXPECT_EQ(P->BCTypes[2].value, 20);
    EXPECT_EQ(P->BCTypes[3].value, 0);  // as given, though the runs take 0 °C as 1e-10
    const AutoMesh& am = TheAutoMesh();
    ASSERT_EQ(am.L2DCount, 2);
    EXPECT_GT(am.L2DMatrix[1][1], 2.0 * kWallU);
    EXPECT_LT(am.L2DMatrix[1][1], 2.6 * kWallU);
    EXPECT_NEAR(am.L2DMatrix[1][2], -am.L2DMatrix[1][1], 1e-3 * am.L2DMatrix[1][1]);
    EXPECT_EQ(am.L2DMatrix[2][1], -am.L2DMatrix[1][1]);
    EXPECT_TRUE(cen->memo()->toPlainText().contains(QString::fromStdString(LangMenuText(263))));

    // What the windows show afterwards belongs to 20 °C and 0 °C again: the inside flow is
    // that of the refinement above (the same finest mesh at 20 K) and 20 K times the matrix's
    // L2D of the 1 K row; the boundary-flow window's bridge takes it over 20 K, and the field
    // reaches up to the inside surface's temperature, not 1 °C.
    EXPECT_NEAR(P->BCTypes[2].sumq, refinedQ, 2e-3 * refinedQ);
    EXPECT_NEAR(P->BCTypes[2].sumq, 20 * am.L2DMatrix[1][1], 2e-3 * refinedQ);
    if (!P->Opt.CalculatethermalbridgesISO1021111) action("CalculatethermalbridgesISO1021111")->trigger();
    if (!window->boundaryFlowWindow()->isVisible()) action("Boundaryflows1")->trigger();
    ASSERT_TRUE(window->boundaryFlowWindow()->isVisible());
    const BoundaryFlowText shown = Myshowsets(*P);
    EXPECT_EQ(window->boundaryFlowWindow()->lines(), shown.lines);
    EXPECT_NEAR(shown.QInSum, refinedQ, 2e-3 * refinedQ);
    EXPECT_NEAR(shown.bridge.deltaT, 20, 1e-6);
    EXPECT_NEAR(shown.bridge.L2D, am.L2DMatrix[1][1], 2e-3 * am.L2DMatrix[1][1]);
    double warmest = -1e9;
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j)
            if (P->CellCode(i, j) != 0) warmest = std::max(warmest, P->CellTemp(i, j));
    EXPECT_GT(warmest, 18.0);
    EXPECT_LT(warmest, 20.0);
    cen->resize(640, 520);
    nodra::testing::SaveScreenshot(cen, "automesh-window.png");
    cen->calculateL2D()->trigger();

    // "Get current BC temperatures and calculate flows": the boundary-condition window with
    // its "Get L2D flows" button, which writes the example for the table's temperatures.
    QAction* getFlows = nullptr;
    for (QAction* a : cen->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Get current BC temperatures and calculate flows")) getFlows = a;
    ASSERT_NE(getFlows, nullptr);
    getFlows->trigger();
    auto* bc = window->findChild<QWidget*>(QStringLiteral("BCform"));
    ASSERT_NE(bc, nullptr);
    ASSERT_TRUE(bc->isVisible());
    auto* button = bc->findChild<QPushButton*>(QStringLiteral("GetL3Dbtn"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    const int examples = cen->memo()->toPlainText().count(QString::fromStdString(LangMenuText(266)));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(cen->memo()->toPlainText().count(QString::fromStdString(LangMenuText(266))), examples + 1);
    // q[2] at 20 °C inside and 0 °C outside: 20 K times the matrix's first entry.
    const QString after = cen->memo()->toPlainText();
    const QString last = after.mid(after.lastIndexOf(QString::fromStdString(LangMenuText(268))));
    const QStringList words = last.section(QLatin1Char('\n'), 1, 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_GE(words.size(), 2);
    EXPECT_NEAR(words[1].toDouble(), 20 * am.L2DMatrix[1][1], 2e-3 * 20 * am.L2DMatrix[1][1]);
    bc->close();
}

// F11 open while an L2D with all levels runs: its Stop in the first row leaves the field of
// that row's 1 °C run while the types read 20 °C and 0 °C again. The open window follows the
// stop: the flows under a line naming the changed type, no L2D or psi of them, as the window
// shows them when opened afresh.
TEST_F(AutoMeshWindowTest, OpenFlowsWindowFollowsAStoppedL2D) {
    window->files().OpenInputFile(files / "wallcorner.DAT", false);
    ASSERT_FALSE(P->DatReadError) << P->DatReadReason;
    if (!P->Opt.CalculatethermalbridgesISO1021111) action("CalculatethermalbridgesISO1021111")->trigger();
    BoundaryFlowWindow* flows = window->boundaryFlowWindow();
    if (!flows->isVisible()) action("Boundaryflows1")->trigger();
    ASSERT_TRUE(flows->isVisible());
    action("Automaticmesh1")->trigger();
    auto* cen = window->findChild<AutoMeshWindow*>(QStringLiteral("CENForm"));
    ASSERT_NE(cen, nullptr);
    cen->toleranceList()->setCurrentIndex(cen->toleranceList()->findText(QStringLiteral("All levels")));
    ASSERT_EQ(P->Opt.CENTolerance, 0.0f);
    if (!TheAutoMesh().CalculateL2D) cen->calculateL2D()->trigger();
    ASSERT_TRUE(TheAutoMesh().CalculateL2D);

    // Stop, as a person does, once the first row's run at 1 °C has passed a screen refresh.
    auto* stop = window->solveWindow()->findChild<QPushButton*>(QStringLiteral("Btnsolve"));
    ASSERT_NE(stop, nullptr);
    bool stopped = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopped || !P->Solving || P->BCTypes[2].value != 1 || P->IterCount < 50) return;
        bool unitShown = false;
        for (const std::string& l : flows->lines()) unitShown = unitShown || l.find("(T=1 R=0.13)") != std::string::npos;
        if (!unitShown) return;
        stopped = true;
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    watch.start();
    QTest::mouseClick(cen->startButton(), Qt::LeftButton);
    watch.stop();
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(P->Solving);
    EXPECT_EQ(P->BCTypes[2].value, 20);

    ASSERT_TRUE(flows->isVisible());
    const std::vector<std::string> shown = flows->lines();
    EXPECT_EQ(shown, Myshowsets(*P).lines);
    std::string all;
    for (const std::string& l : shown) all += l + "\n";
    EXPECT_EQ(all.find("(T=1 R=0.13)"), std::string::npos) << all;
    EXPECT_EQ(all.find("L^2D="), std::string::npos) << all;
    EXPECT_EQ(all.find("Psi"), std::string::npos) << all;
    EXPECT_EQ(all.rfind("The flows below belong to a field solved with other boundary conditions (type 2 was 1 ", 0), 0u)
        << all;
    EXPECT_NE(all.find("No figures: the field was not solved with the boundary conditions in force (type 2 was 1 "),
              std::string::npos)
        << all;
    cen->calculateL2D()->trigger();
}

TEST_F(AutoMeshWindowTest, GuessExtrapolatesTwoAndThreeSolutions) {
    ASSERT_NE(action("Guessheatflowtemperature1"), nullptr);
    action("Guessheatflowtemperature1")->trigger();
    auto* guess = window->findChild<GuessWindow*>(QStringLiteral("GuessForm"));
    ASSERT_NE(guess, nullptr);
    ASSERT_TRUE(guess->isVisible());
    // q = 5 + 3·N^(−2/3) at N = 1000, 8000, 64000: 5.3, 5.075, 5.01875.
    const struct {
        QLineEdit* field;
        const char* text;
    } typed[] = {{guess->v1, "5.3"},  {guess->N1, "1000"},  {guess->v2, "5.075"},
                 {guess->N2, "8000"}, {guess->v3, "5.0188"}, {guess->N3, "64000"}};
    for (const auto& t : typed) {
        t.field->setFocus();
        QTest::keyClicks(t.field, QString::fromLatin1(t.text));
    }
    QTest::mouseClick(guess->findChild<QPushButton*>(QStringLiteral("GuessBtn")), Qt::LeftButton);
    // (400·5.075 − 100·5.3)/300 = 5.
    EXPECT_EQ(guess->G1->text().toStdString(), "1+2: " + FormatReal(5, false, 5.0));
    EXPECT_TRUE(guess->G2->text().startsWith(QStringLiteral("2+3: ")));
    EXPECT_NEAR(guess->G2->text().mid(5).trimmed().toDouble(), 5.0, 2e-3);
    EXPECT_NEAR(guess->G3->text().mid(7).trimmed().toDouble(), 5.0, 2e-3);
}
