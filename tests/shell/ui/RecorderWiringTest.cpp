#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/ui/SolveWindow.h"
#include "results/Recorder.h"
#include "results/ui/AskTempWindow.h"
#include "results/ui/BoundaryFlowWindow.h"
#include "shell/TemperatureField.h"
#include "results/ui/IntFlowsWindow.h"
#include "results/ui/RadWindow.h"
#include "results/ui/RecorderWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "tests/shell/ui/ProgramApplication.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

class RecorderWiring : public ::testing::Test {
protected:
    RecorderWiring() : P(std::make_unique<Problem>()), scope(h) {
        App();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        TheRecorder().clear();
        window = std::make_unique<MainWindow>(*P, clock);
        window->setFileChooser([this](bool save, FileKind, std::string& name) {
            name = save ? std::string() : openName;
            return !name.empty();
        });
        window->show();
        window->DoInitStuff();
    }
    ~RecorderWiring() override { TheRecorder().clear(); }

    QAction* item(const char* name) const {
        QAction* a = window->menuItem(name);
        EXPECT_NE(a, nullptr) << name;
        EXPECT_TRUE(a && a->isEnabled()) << name;
        return a;
    }
    template <typename T>
    T* only() const {
        const auto all = window->findChildren<T*>();
        EXPECT_EQ(all.size(), 1);
        return all.isEmpty() ? nullptr : all.front();
    }

    KeepCurrentFolder keep;
    TempFolder settingsDir, files;
    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    std::string openName;
};

}  // namespace

// Output > Recorder shows the recorder; "Record enabled" shows the main window's "Rec"; a
// steady run started from the Solve menu records its heading and rows, and the editor is
// read-only while the run goes on.
TEST_F(RecorderWiring, RecorderRecordsARunStartedFromTheMenu) {
    const std::string wall = files / "wall.DAT";
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", wall);
    openName = wall;
    window->menuItem("OpenDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, wall);

    item("Recorder1")->trigger();
    auto* rec = only<RecorderWindow>();
    ASSERT_NE(rec, nullptr);
    EXPECT_TRUE(rec->isVisible());
    auto* recbar = window->findChild<QLabel*>(QStringLiteral("Recbar"));
    ASSERT_NE(recbar, nullptr);
    EXPECT_FALSE(recbar->isVisible());
    QTest::mouseClick(rec->findChild<QCheckBox*>(QStringLiteral("Enabledbtn")), Qt::LeftButton);
    EXPECT_TRUE(P->Opt.RecordEnabled);
    EXPECT_TRUE(recbar->isVisible());

    auto* editor = rec->findChild<QPlainTextEdit*>(QStringLiteral("EditSteps"));
    bool readOnlyDuringRun = false;
    QObject::connect(window->solveWindow(), &SolveWindow::solvingChanged, window.get(),
                     [&](bool solving) { readOnlyDuringRun = readOnlyDuringRun || (solving && editor->isReadOnly()); });
    window->menuItem("Startsteadystatecalculation1")->trigger();
    ASSERT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
    EXPECT_TRUE(readOnlyDuringRun);
    EXPECT_FALSE(editor->isReadOnly());
    const auto& lines = TheRecorder().lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], "% NODRA 9.01, input file:WALL.DAT");
    EXPECT_EQ(lines[2].substr(0, 6), "% Iter");
    std::string rest = lines[lines.size() - 2];
    double iter = -1;
    ASSERT_TRUE(TakeNumber(rest, iter, true));
    EXPECT_EQ(iter, P->IterCount);
    EXPECT_EQ(editor->toPlainText().toStdString(), TheRecorder().text());

    // A new problem asks about the data ("Record enabled" is kept in the data file, so the
    // problem changed: not saved), about the unsaved rows (not saved: No) and whether to clear
    // them (Yes), unchecks "Record enabled" and hides "Rec".
    h.questions.clear();
    h.answers = {Answer::Yes, Answer::No, Answer::No, Answer::Yes};  // scratch, save data, save rows, clear them
    window->menuItem("New1")->trigger();
    const auto asked = [&](const char* text) {
        return std::find(h.questions.begin(), h.questions.end(), text) != h.questions.end();
    };
    EXPECT_TRUE(asked("Do you wish to save the record list?"));
    EXPECT_TRUE(asked("Do you want to clear the record list?"));
    EXPECT_TRUE(TheRecorder().empty());
    EXPECT_FALSE(P->Opt.RecordEnabled);
    EXPECT_FALSE(recbar->isVisible());
    EXPECT_FALSE(rec->findChild<QCheckBox*>(QStringLiteral("Enabledbtn"))->isChecked());
}

// A run whose recorder column lists only boundaries the model lacks: the recorder window comes
// up with the column named, and the run goes on.
TEST_F(RecorderWiring, RunShowsTheRecorderBesideAListWithNothingToRecord) {
    const std::string wall = files / "wall.DAT";
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", wall);
    openName = wall;
    window->menuItem("OpenDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, wall);
    item("Recorder1")->trigger();
    auto* rec = only<RecorderWindow>();
    ASSERT_NE(rec, nullptr);
    QTest::mouseClick(rec->findChild<QCheckBox*>(QStringLiteral("Enabledbtn")), Qt::LeftButton);
    ASSERT_TRUE(P->Opt.RecordEnabled);
    rec->hide();
    P->NumRecColumns = 2;
    P->RecColumns[2].colkind = 1;
    P->RecColumns[2].boundlist = std::to_string(P->NumBounds + 1);
    bool shownWithTheBox = false;
    h.infos.clear();
    QObject::connect(window->solveWindow(), &SolveWindow::solvingChanged, window.get(), [&](bool solving) {
        if (solving) shownWithTheBox = rec->isVisible() && !h.infos.empty();
    });
    window->menuItem("Startsteadystatecalculation1")->trigger();
    EXPECT_TRUE(shownWithTheBox);
    EXPECT_EQ(h.infos, (std::vector<std::string>{"There is no valid boundaries in the record list for column 2 !"}));
    EXPECT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
    EXPECT_TRUE(rec->isVisible());
}

// A data file's boundary and area lists become numbers as the file is opened: "1-3 5" in a
// model of four segments keeps 1, 2, 3; "1 3" keeps the areas the model has.
TEST_F(RecorderWiring, OpenedDataFileParsesRecorderLists) {
    const std::string file = files / "alloptions.DAT";
    fs::copy_file(std::string(NODRA_TEST_DATA_DIR) + "/input/alloptions.DAT", file);
    openName = file;
    window->menuItem("OpenDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, file);
    ASSERT_EQ(P->NumBounds, 4);
    const RecColumnRec& b = P->RecColumns[2];
    ASSERT_EQ(b.boundlist, "1-3 5");
    ASSERT_EQ(b.nbounds, 3);
    EXPECT_EQ((std::vector<int32_t>{b.bounds[1], b.bounds[2], b.bounds[3]}), (std::vector<int32_t>{1, 2, 3}));
    const RecColumnRec& a = P->RecColumns[5];
    ASSERT_EQ(a.arealist, "1 3");
    EXPECT_EQ(a.nareas, P->NumModAreas >= 3 ? 2 : P->NumModAreas >= 1 ? 1 : 0);
    EXPECT_EQ(a.areas[1], P->NumModAreas >= 1 ? 1 : 0);
}

// The Output items open the small result windows; clearing the windows closes them.
TEST_F(RecorderWiring, ResultItemsOpenTheirWindows) {
    item("Heatflowsforinternalmodifications1")->trigger();
    item("Areaswithradiation1")->trigger();
    item("Temperatureatpoint1")->trigger();
    auto* flows = only<IntFlowsWindow>();
    auto* rad = only<RadWindow>();
    auto* point = only<AskTempWindow>();
    ASSERT_TRUE(flows && rad && point);
    EXPECT_TRUE(flows->isVisible());
    EXPECT_TRUE(rad->isVisible());
    EXPECT_TRUE(point->isVisible());
    EXPECT_EQ(flows->text(), QStringLiteral("No modifications defined"));
    EXPECT_TRUE(rad->text().startsWith(QStringLiteral("No radiation matrix allocated")));
    window->ClearWindows();
    EXPECT_FALSE(flows->isVisible());
    EXPECT_FALSE(rad->isVisible());
    EXPECT_FALSE(point->isVisible());
}

// F2 shows the report's preview, modally.
TEST_F(RecorderWiring, F2ShowsTheReportPreview) {
    QAction* preview = item("Reportpreview1");
    EXPECT_EQ(preview->shortcut(), QKeySequence(Qt::Key_F2));
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(modal)) {
            shown = d->windowTitle();
            d->reject();
        }
    });
    preview->trigger();
    EXPECT_EQ(shown, QStringLiteral("Report preview"));
}

// Reset temperatures and a loaded temperature field reach the open result windows: the
// boundary flows and the point are those of the field now held. wall.DAT: 20 °C inside behind
// 0.13 m²·K/W, 0 °C outside behind 0.04, 0.2 m of concrete (1.7 W/(m·K)) and 0.1 m of mineral
// wool (0.037), 1 m high, so the flow is 20 K over the sum of the resistances.
TEST_F(RecorderWiring, ResetAndLoadedFieldsReachTheOpenResultWindows) {
    const std::string wall = files / "wall.DAT";
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", wall);
    openName = wall;
    window->menuItem("OpenDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, wall);
    window->menuItem("Startsteadystatecalculation1")->trigger();
    ASSERT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
    const double flow = 20 / (0.13 + 0.2 / 1.7 + 0.1 / 0.037 + 0.04);
    const std::string tij = files / "wall.Tij";
    ASSERT_TRUE(SaveTemperatureField(*P, tij));

    auto* sets = only<BoundaryFlowWindow>();
    ASSERT_NE(sets, nullptr);
    if (!sets->isVisible()) item("Boundaryflows1")->trigger();
    ASSERT_TRUE(sets->isVisible());
    item("Temperatureatpoint1")->trigger();
    auto* point = only<AskTempWindow>();
    ASSERT_NE(point, nullptr);
    point->findChild<QLineEdit*>(QStringLiteral("x"))->setText(QStringLiteral("0.25"));
    point->findChild<QLineEdit*>(QStringLiteral("y"))->setText(QStringLiteral("0.5"));
    const QString solvedPoint = point->labelText("labelT");
    // "∑ <inflow>: <q> W/m" heads the flows.
    const auto inflow = [&] {
        const std::vector<std::string>& lines = sets->lines();
        if (lines.empty()) return 0.0;
        std::string line = lines.front();
        line = line.substr(line.find(':') + 1);
        return std::stod(line);
    };
    ASSERT_NEAR(inflow(), flow, 2e-3 * flow);

    // The reset field (the initial temperatures) has no flow yet.
    h.answers = {Answer::Yes};
    item("ResetTemp1")->trigger();
    h.answers.clear();
    EXPECT_TRUE(sets->lines().empty()) << sets->text().toStdString();
    EXPECT_NE(point->labelText("labelT"), solvedPoint);

    // The loaded field brings its flows with it.
    openName = tij;
    item("Loadtemperaturefield1")->trigger();
    EXPECT_NEAR(inflow(), flow, 2e-3 * flow) << sets->text().toStdString();
    EXPECT_EQ(point->labelText("labelT"), solvedPoint);
}
