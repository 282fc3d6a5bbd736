// A wall drawn in the pre-processor as a person draws it: two layers picked from the pick
// list, the Update (which guesses the types of a new drawing), a steady run from the Solve menu, the flow through the
// wall against the series resistance, the field in the post-processor, and the drawing saved
// and read back with the data file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/ui/SolveWindow.h"
#include "fixtures/Screenshot.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"
#include "preproc/ui/DrawingView.h"
#include "preproc/ui/MaterialPickListWindow.h"
#include "preproc/ui/PreprocWindow.h"
#include "results/ui/PostWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MessageWindow.h"
#include "preproc/Conversion.h"
#include "shell/ui/NodraApplication.h"
#include "tests/shell/ui/ProgramApplication.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

struct Program {
    KeepCurrentFolder keep;
    TempFolder settingsDir, files;
    Problem P;
    ScriptedHost h;
    std::unique_ptr<ScopedHost> scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    std::string fileName;
};

Program& TheProgram() {
    static Program* program = [] {
        App();
        auto* p = new Program;
        p->scope = std::make_unique<ScopedHost>(p->h);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(p->settingsDir.str()));
        p->window = std::make_unique<MainWindow>(p->P, p->clock);
        p->window->setFileChooser([p](bool, FileKind, std::string& name) {
            name = p->fileName;
            return !name.empty();
        });
        p->window->show();
        return p;
    }();
    return *program;
}

// Two layers: 0.1 m of λ = 1 and 0.2 m of λ = 0.2 W/(m·K), 1 m high.
constexpr double kLambdaA = 1.0, kLambdaB = 0.2, kThickA = 0.1, kThickB = 0.2, kHeight = 1.0;
// The new problem's types: 2 is 1 °C with 0.13 m²·K/W, 3 is 0 °C with 0.04 m²·K/W.
constexpr double kRsi = 0.13, kRse = 0.04, kDeltaT = 1.0;

class PreprocSolveTest : public ::testing::Test {
protected:
    PreprocSolveTest() : program(TheProgram()), P(program.P), h(program.h), window(*program.window) {}

    QAction* action(const char* name) const { return window.findChild<QAction*>(QString::fromLatin1(name)); }

    void pick(MaterialPickListWindow* list, const char* name) {
        const int index = TheMaterials().DataList.IndexOf(name);
        ASSERT_GE(index, 0) << name;
        QListWidgetItem* item = list->list()->item(index);
        list->list()->scrollToItem(item);
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->list()->visualItemRect(item).center());
        ASSERT_EQ(TheMaterials().CurrentMaterialIndex, index);
    }

    Program& program;
    Problem& P;
    ScriptedHost& h;
    MainWindow& window;
};

}  // namespace

TEST_F(PreprocSolveTest, DrawnWallUpdatesSolvesAndSavesWithItsDataFile) {
    Materials& M = TheMaterials();
    M.DataList.Add(TRec{"Wall layer A", "1", "1", "1.8", 0x2040B0, 0});
    M.DataList.Add(TRec{"Wall layer B", "0.2", "0.2", "0.1", 0x30D0E0, 5});
    M.NotifyChanged();

    action("Preprocessor1")->trigger();
    auto* pre = window.findChild<PreprocWindow*>(QStringLiteral("PreprocForm"));
    auto* list = window.findChild<MaterialPickListWindow*>(QStringLiteral("MatListForm"));
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pre->isVisible());
    ASSERT_TRUE(list->isVisible());
    pre->resize(900, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pre));
    DrawingView* view = pre->view();
    pre->view()->setUnitsPerPixel(2.0);  // two drawing units a pixel
    auto px = [view](int32_t x, int32_t y) { return view->toScreen(x, y).toPoint(); };
    auto drag = [&](DrawPoint a, DrawPoint b) {
        QTest::mousePress(view, Qt::LeftButton, {}, px(a.x, a.y));
        QTest::mouseMove(view, px(b.x, b.y));
        QTest::mouseRelease(view, Qt::LeftButton, {}, px(b.x, b.y));
    };

    // One drawing unit is 1 mm at the start scale: 100 + 200 units thick, 1000 high.
    pick(list, "Wall layer A");
    QTest::mouseClick(pre->toolButton(PreprocTool::Rectangle), Qt::LeftButton);
    drag({0, -1000}, {100, 0});
    pick(list, "Wall layer B");
    QTest::mouseClick(pre->toolButton(PreprocTool::Rectangle), Qt::LeftButton);
    drag({100, -1000}, {300, 0});
    ASSERT_EQ(TheDrawing().drawing.layer(kLayerMaterials).Objects.size(), 2u);

    // The first Update after a start guesses the types without being asked to.
    pre->findChild<QAction*>(QStringLiteral("export1"))->trigger();
    ASSERT_TRUE(P.PreprocUpdated) << (h.infos.empty() ? "" : h.infos.back());
    ASSERT_EQ(P.NumBounds, 4);
    EXPECT_EQ(P.bound[2].bctype, 2);  // the right side, inside
    EXPECT_EQ(P.bound[4].bctype, 3);  // the left side, outside

    h.answers = {Answer::Yes, Answer::Yes};
    action("Startsteadystatecalculation1")->trigger();
    h.answers.clear();
    ASSERT_EQ(window.driver().LastRunEnd, RunEnd::Finished);

    // 1-D conduction through the layers in series with both surface resistances.
    const double expected = kDeltaT * kHeight / (kRsi + kThickA / kLambdaA + kThickB / kLambdaB + kRse);
    double in = 0, out = 0;
    for (int k = 1; k <= P.NumBounds; ++k) {
        if (P.bound[k].bctype == 2) in += P.bound[k].q;
        if (P.bound[k].bctype == 3) out += P.bound[k].q;
    }
    EXPECT_NEAR(in, expected, 0.005 * expected);
    EXPECT_NEAR(-out, expected, 0.005 * expected);

    // The field in the post-processor.
    auto* post = window.findChild<PostWindow*>(QStringLiteral("PostForm"));
    ASSERT_NE(post, nullptr);
    post->resize(700, 600);
    if (!post->isVisible()) action("Graphic1")->trigger();
    EXPECT_TRUE(post->isVisible());
    QTest::mouseClick(post->findChild<QToolButton*>(QStringLiteral("TBtn")), Qt::LeftButton);
    QApplication::processEvents();
    QTest::mouseClick(pre->findChild<QToolButton*>(QStringLiteral("FitBtn")), Qt::LeftButton);
    nodra::testing::SaveScreenshot(pre, "preproc-window.png");
    nodra::testing::SaveScreenshot(post, "preproc-wall-field.png");

    // Saved as a data file, the drawing goes beside it; reading the data file brings it back.
    program.fileName = (program.files / "WALL.DAT");
    window.files().SaveAsClick(FileKind::Dat);
    ASSERT_TRUE(fs::exists(program.files / "WALL.QDP"));
    const auto before = TheDrawing().drawing.layer(kLayerMaterials).Objects;
    Mynew(TheDrawing());
    ASSERT_TRUE(TheDrawing().drawing.empty());
    window.files().OpenInputFile(program.fileName, false);
    ASSERT_FALSE(P.DatReadError) << P.DatReadReason;
    const auto& after = TheDrawing().drawing.layer(kLayerMaterials).Objects;
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < after.size(); ++k) EXPECT_TRUE(after[k].SameStoredData(before[k])) << k;
    EXPECT_EQ(P.NumThermRects, 2);
    EXPECT_FLOAT_EQ(P.ThermProps[3].lx, 0.2f);
}

// An Update replaces the model under the windows that show it: the result, input and recorder
// windows go, the boundary-condition window stays beside the drawing.
TEST_F(PreprocSolveTest, UpdateClearsTheWindowsOfTheOldModel) {
    Materials& M = TheMaterials();
    if (M.DataList.IndexOf("Wall layer A") < 0) M.DataList.Add(TRec{"Wall layer A", "1", "1", "1.8", 0x2040B0, 0});
    M.NotifyChanged();
    action("Preprocessor1")->trigger();
    auto* pre = window.findChild<PreprocWindow*>(QStringLiteral("PreprocForm"));
    auto* list = window.findChild<MaterialPickListWindow*>(QStringLiteral("MatListForm"));
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(list, nullptr);
    if (TheDrawing().drawing.layer(kLayerMaterials).Objects.empty()) {
        pre->resize(900, 760);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pre));
        DrawingView* view = pre->view();
        pre->view()->setUnitsPerPixel(2.0);  // two drawing units a pixel
        pick(list, "Wall layer A");
        QTest::mouseClick(pre->toolButton(PreprocTool::Rectangle), Qt::LeftButton);
        QTest::mousePress(view, Qt::LeftButton, {}, view->toScreen(0, -1000).toPoint());
        QTest::mouseMove(view, view->toScreen(300, 0).toPoint());
        QTest::mouseRelease(view, Qt::LeftButton, {}, view->toScreen(300, 0).toPoint());
    }
    QAction* update = pre->findChild<QAction*>(QStringLiteral("UpdatenowandguessBCs1"));
    h.answers = {Answer::Yes, Answer::Yes};
    update->trigger();
    ASSERT_TRUE(P.PreprocUpdated) << (h.infos.empty() ? "" : h.infos.back());

    struct Item {
        const char* action;
        const char* window;
        bool staysOpen;
    };
    const Item items[] = {
        {"Heatflowsforinternalmodifications1", "IntFlowsForm", false},
        {"Insertmeshpoint1", "insertmeshform", false},
        {"Lengthsandmeshinxdir1", "NumMeshxForm", false},
        {"Recorder1", "RecordForm1", false},
        {"Boundaryconditions1", "BCform", true},
    };
    for (const Item& item : items) {
        action(item.action)->trigger();
        auto* w = window.findChild<QWidget*>(QString::fromLatin1(item.window));
        ASSERT_NE(w, nullptr) << item.window;
        ASSERT_TRUE(w->isVisible()) << item.window;
    }
    h.answers = {Answer::Yes, Answer::Yes};
    update->trigger();
    h.answers.clear();
    ASSERT_TRUE(P.PreprocUpdated) << (h.infos.empty() ? "" : h.infos.back());
    for (const Item& item : items)
        EXPECT_EQ(window.findChild<QWidget*>(QString::fromLatin1(item.window))->isVisible(), item.staysOpen)
            << item.window;
    window.findChild<QWidget*>(QStringLiteral("BCform"))->close();
}

// The types are guessed for a new drawing until the boundary-condition window has been shown;
// New starts guessing again. Types guessed over a drawing put the outside (0 °C) on its left
// face and the inside on its right face, whatever the model had before.
TEST_F(PreprocSolveTest, NewProblemGuessesTheTypesUntilTheBoundaryConditionWindowIsShown) {
    Materials& M = TheMaterials();
    if (M.DataList.IndexOf("Wall layer A") < 0) M.DataList.Add(TRec{"Wall layer A", "1", "1", "1.8", 0x2040B0, 0});
    M.NotifyChanged();
    h.answers = {Answer::Yes, Answer::No};  // New; the problem is not saved
    action("New1")->trigger();
    h.answers.clear();
    ASSERT_TRUE(TheDrawing().drawing.empty());

    action("Preprocessor1")->trigger();
    auto* pre = window.findChild<PreprocWindow*>(QStringLiteral("PreprocForm"));
    auto* list = window.findChild<MaterialPickListWindow*>(QStringLiteral("MatListForm"));
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(list, nullptr);
    pre->resize(900, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pre));
    DrawingView* view = pre->view();
    pre->zoomBar()->setValue(99);
    auto drawWall = [&](int32_t right) {
        pick(list, "Wall layer A");
        QTest::mouseClick(pre->toolButton(PreprocTool::Rectangle), Qt::LeftButton);
        QTest::mousePress(view, Qt::LeftButton, {}, view->toScreen(0, -1000).toPoint());
        QTest::mouseMove(view, view->toScreen(right, 0).toPoint());
        QTest::mouseRelease(view, Qt::LeftButton, {}, view->toScreen(right, 0).toPoint());
    };
    QAction* update = pre->findChild<QAction*>(QStringLiteral("export1"));
    // Walk of a rectangle: bottom, right, top, left.
    auto types = [&] {
        std::vector<int> t;
        for (int k = 1; k <= P.NumBounds; ++k) t.push_back(P.bound[k].bctype);
        return t;
    };
    const std::vector<int> guessed{1, 2, 1, 3};

    drawWall(300);
    update->trigger();
    ASSERT_TRUE(P.PreprocUpdated) << (h.infos.empty() ? "" : h.infos.back());
    EXPECT_EQ(types(), guessed);

    // Types chosen in the window stay through the next Update.
    action("Boundaryconditions1")->trigger();
    auto* bc = window.findChild<QWidget*>(QStringLiteral("BCform"));
    ASSERT_TRUE(bc->isVisible());
    bc->close();
    P.bound[2].bctype = 3;
    P.bound[4].bctype = 2;
    TheDrawing().drawing.layer(kLayerMaterials).Objects.front().X2 = 400;
    update->trigger();
    ASSERT_TRUE(P.PreprocUpdated) << (h.infos.empty() ? "" : h.infos.back());
    EXPECT_EQ(types(), (std::vector<int>{1, 3, 1, 2}));
    EXPECT_EQ(update->text(), QStringLiteral("<Update OK>"));

    // A part added on top makes an L of six segments: the kept types now lie on other faces,
    // which the caption and the message window say, and the types come up to be checked.
    auto* messages = window.findChild<MessageWindow*>();
    ASSERT_NE(messages, nullptr);
    messages->hide();
    h.messages.clear();
    TheDrawing().drawing.layer(kLayerMaterials).Objects.push_back(TheDrawing().drawing.layer(kLayerMaterials).Objects.front());
    TheDrawing().drawing.layer(kLayerMaterials).Objects.back().Y = -2000;
    TheDrawing().drawing.layer(kLayerMaterials).Objects.back().Y2 = -1000;
    TheDrawing().drawing.layer(kLayerMaterials).Objects.back().X2 = 100;
    update->trigger();
    ASSERT_TRUE(P.PreprocUpdated) << (h.infos.empty() ? "" : h.infos.back());
    EXPECT_EQ(P.NumBounds, 6);
    EXPECT_EQ(update->text(), QStringLiteral("<Update OK - check BC:s>"));
    EXPECT_TRUE(bc->isVisible());
    EXPECT_TRUE(messages->isVisible());
    ASSERT_FALSE(h.messages.empty());
    EXPECT_EQ(h.messages.front(), WalkChangedText(4, 6));
    bc->close();

    // A run asked for after another change of the walk does not start on the kept types:
    // its Update stops it with the types up to be checked.
    TheDrawing().drawing.layer(kLayerMaterials).Objects.pop_back();
    pre->Updatemade(false);
    window.solveWindow()->hide();
    window.driver().LastRunEnd = RunEnd::Running;
    h.answers = {Answer::Yes};  // Update before the run
    action("Startsteadystatecalculation1")->trigger();
    h.answers.clear();
    EXPECT_EQ(window.driver().LastRunEnd, RunEnd::Running);
    EXPECT_EQ(P.NumBounds, 4);
    EXPECT_TRUE(bc->isVisible());
    bc->close();

    // New: the next drawing's types are guessed again.
    h.answers = {Answer::Yes, Answer::No};
    action("New1")->trigger();
    h.answers.clear();
    ASSERT_TRUE(TheDrawing().drawing.empty());
    P.bound[2].bctype = 3;
    P.bound[4].bctype = 2;
    drawWall(200);
    update->trigger();
    ASSERT_TRUE(P.PreprocUpdated) << (h.infos.empty() ? "" : h.infos.back());
    EXPECT_EQ(types(), guessed);

    h.answers = {Answer::Yes, Answer::No};
    action("New1")->trigger();
    h.answers.clear();
}
