// The material windows reached from the main window: the pick list through the
// pre-processor's item, the default material file from the Options menu (locked while a
// calculation runs), and the material file a data file names.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/TextFile.h"
#include "core/ui/SolveWindow.h"
#include "input/DatFile.h"
#include "input/MaterialPickList.h"
#include "input/ui/InputTable.h"
#include "input/ui/ThermWindow.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialFile.h"
#include "preproc/ui/MaterialEditorWindow.h"
#include "preproc/ui/MaterialPickListWindow.h"
#include "preproc/ui/PreprocWindow.h"
#include "shell/Folders.h"
#include "shell/ui/DefaultMaterialWindow.h"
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

const std::string kDefaultMtl = std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl";

class MaterialMenuTest : public ::testing::Test {
protected:
    MaterialMenuTest() : P((App(), std::make_unique<Problem>())), scope(h) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        fs::copy_file(kDefaultMtl, data / "Default.mtl");
        // A German file of 17 records and 23 stray bytes: 1536 bytes, shown as 2 kb.
        MaterialList din;
        for (int k = 1; k <= 17; ++k) din.Add(TRec{"DIN Stoff " + std::to_string(k), "0.5", "0.5", "1.2"});
        std::ofstream(data / "din_test.mtl", std::ios::binary) << EncodeMaterialFile(din) << std::string(23, 'x');
        savedFolders = TheFolders();
        TheFolders().DataDir = data.str() + "/";
        // As the program does at start: material files are named relative to the data folder.
        savedDataDirHook = datFileHooks().dataDir;
        datFileHooks().dataDir = [] { return TheFolders().DataDir; };
        window = std::make_unique<MainWindow>(*P, clock);
        window->setFileChooser([this](bool, FileKind, std::string& name) {
            name = openName;
            return !name.empty();
        });
        window->show();
        window->DoInitStuff();
    }
    ~MaterialMenuTest() override {
        window.reset();
        TheFolders() = savedFolders;
        datFileHooks().dataDir = savedDataDirHook;
    }
    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    MaterialPickListWindow* pickList() const { return window->findChild<MaterialPickListWindow*>(); }

    KeepCurrentFolder keep;
    TempFolder settingsDir, data, files;
    Folders savedFolders;
    std::function<std::string()> savedDataDirHook;
    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    std::string openName;
};

TEST_F(MaterialMenuTest, StartListAndPickListFromThePreprocessorItem) {
    const int count = TheMaterials().DataList.count();
    EXPECT_EQ(count, static_cast<int>(fs::file_size(kDefaultMtl) / 89));
    EXPECT_EQ(P->MtlFileName, "Default.mtl");
    ASSERT_NE(pickList(), nullptr);
    EXPECT_FALSE(pickList()->isVisible());
    action("Preprocessor1")->trigger();
    EXPECT_TRUE(pickList()->isVisible());
    EXPECT_EQ(pickList()->windowTitle().toStdString(), "Material file: DEFAULT.MTL   Total number: " + std::to_string(count));
    EXPECT_EQ(pickList()->list()->count(), count);
}

TEST_F(MaterialMenuTest, DefaultMaterialFileIsChosenAndOpened) {
    // A rectangle of a material that only the German file holds.
    DrawObject rect;
    rect.cls = DrawClass::TPipeObj;
    rect.MyMaterial = "DIN Stoff 17";
    TheDrawing().drawing.Clear();
    TheDrawing().drawing.Create(kLayerMaterials, rect);
    bool checked = false;
    QTimer::singleShot(0, window.get(), [this, &checked] {
        auto* w = window->findChild<DefaultMaterialWindow*>();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        QTreeWidget* list = w->list();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        QTreeWidgetItem* din = list->topLevelItem(1);
        EXPECT_EQ(din->text(0), QStringLiteral("2"));
        EXPECT_EQ(din->text(1), QStringLiteral("DIN_TEST.MTL"));
        EXPECT_EQ(din->text(2), QStringLiteral("2"));  // 1536 / 1024 = 1.5, rounded
        EXPECT_EQ(din->text(4), QStringLiteral("In German"));
        EXPECT_TRUE(list->topLevelItem(0)->text(4).isEmpty());
        EXPECT_FALSE(w->setButton()->isEnabled());
        EXPECT_FALSE(w->openButton()->isEnabled());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(din).center());
        EXPECT_TRUE(w->setButton()->isEnabled());
        h.answers = {Answer::Yes};  // open it now
        QTest::mouseClick(w->setButton(), Qt::LeftButton);
        checked = true;
        w->reject();
    });
    action("Defaultmaterialfile1")->trigger();
    ASSERT_TRUE(checked);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(data / "Default_MTL_Filename.txt", lines));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "DIN_TEST.MTL");
    EXPECT_EQ(lines[2], "DEFAULT.MTL");
    EXPECT_EQ(lines[3], "DIN_TEST.MTL");
    EXPECT_EQ(TheMaterials().DefaultMtlName, "DIN_TEST.MTL");
    // The chosen file is the list now, and the pick list shows it.
    EXPECT_GE(TheMaterials().DataList.IndexOf("DIN Stoff 17"), 0);
    EXPECT_LT(TheMaterials().DataList.IndexOf("Steel"), 0);
    EXPECT_EQ(pickList()->list()->count(), TheMaterials().DataList.count());
    // The drawing follows the new list by name.
    EXPECT_EQ(TheDrawing().drawing.layer(kLayerMaterials).Objects[0].MyIndex,
              TheMaterials().DataList.IndexOf("DIN Stoff 17"));
    TheDrawing().drawing.Clear();
    // The next start takes it.
    Materials next;
    LoadStartMaterials(*P, next, data.str(), "/docs/");
    EXPECT_EQ(next.DefaultMtlName, "DIN_TEST.MTL");
    EXPECT_GE(next.DataList.IndexOf("DIN Stoff 1"), 0);
}

// The list read from one file while the default-material choice names another that has
// gone, and a data file that names no material file: the editor's caption and the pick list
// keep naming the file the list came from, and Save writes that file and no other.
TEST_F(MaterialMenuTest, SaveWritesTheFileTheCaptionNames) {
    fs::copy_file(kDefaultMtl, data / "ghost.mtl");
    fs::copy_file(kDefaultMtl, data / "ghost2.mtl");
    // Options > Default material file: a row clicked, then a button of the window; `before`
    // runs between the two.
    const auto chooseDefault = [this](const char* row, bool set, const std::function<void()>& before) {
        bool done = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto* w = window->findChild<DefaultMaterialWindow*>();
            ASSERT_NE(w, nullptr);
            const auto found = w->list()->findItems(QString::fromLatin1(row), Qt::MatchExactly, 1);
            ASSERT_EQ(found.size(), 1);
            QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, w->list()->visualItemRect(found[0]).center());
            before();
            if (set) h.answers = {Answer::Yes};  // "Do you want to open it now?"
            QTest::mouseClick(set ? w->setButton() : w->openButton(), Qt::LeftButton);
            done = true;
            w->reject();
        });
        action("Defaultmaterialfile1")->trigger();
        EXPECT_TRUE(done);
    };
    chooseDefault("GHOST2.MTL", true, [] {});
    ASSERT_EQ(TheMaterials().ReadFrom, data / "ghost2.mtl");
    // The other file, deleted after the window listed it: not found, nothing read.
    h.infos.clear();
    chooseDefault("GHOST.MTL", false, [this] { fs::remove(data / "ghost.mtl"); });
    ASSERT_FALSE(h.infos.empty());
    EXPECT_EQ(h.infos.back().rfind("Could not find", 0), 0u) << h.infos.back();
    EXPECT_EQ(TheMaterials().DefaultMtlName, "GHOST.MTL");

    // A data file that names no material file.
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wallcorner.DAT", files / "wallcorner.DAT");
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wallcorner.QDP", files / "wallcorner.QDP");
    openName = files / "wallcorner.DAT";
    h.answers = {Answer::No};  // "Save current data ?"
    action("OpenDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, openName);
    EXPECT_EQ(P->MtlFileName, "NONE");

    // The pick list names the list's file, with and without the values after the names.
    action("Preprocessor1")->trigger();
    const std::string total = "   Total number: " + std::to_string(TheMaterials().DataList.count());
    EXPECT_EQ(pickList()->windowTitle().toStdString(), "Material file: GHOST2.MTL" + total);
    QTest::mouseClick(pickList()->showData(), Qt::LeftButton);
    ASSERT_TRUE(pickList()->showData()->isChecked());
    EXPECT_EQ(pickList()->windowTitle().toStdString(), "Material file: GHOST2.MTL" + total);
    QTest::mouseClick(pickList()->showData(), Qt::LeftButton);

    // Pre-processor > Edit materials, a record added, File > Save.
    auto* preproc = window->findChild<PreprocWindow*>();
    auto* editor = window->findChild<MaterialEditorWindow*>();
    ASSERT_TRUE(preproc && editor);
    bool saved = false;
    QTimer::singleShot(0, window.get(), [&] {
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Material list file ghost2.mtl"));
        TheMaterials().DataList.Add(TRec{"Ghost record", "0.3", "0.3", "1.1"});
        editor->action("Save1")->trigger();
        saved = true;
        h.answers = {Answer::No};
        editor->close();
    });
    preproc->action("Editmaterials1")->trigger();
    ASSERT_TRUE(saved);
    Materials back;
    ASSERT_TRUE(ReadMaterialFile(*P, back, data / "ghost2.mtl", false, data.str()));
    EXPECT_GE(back.DataList.IndexOf("Ghost record"), 0);
    EXPECT_EQ(back.DataList.entries(), TheMaterials().DataList.entries());
    for (const auto& e : fs::directory_iterator(data.str()))
        EXPECT_NE(UpperCase(e.path().filename().string()), "GHOST.MTL");
}

// A material file the data file names and that cannot be used is reported in one box, in the
// words of what is wrong: missing, not a file, or not a material file.
TEST_F(MaterialMenuTest, AMaterialFileThatCannotBeUsedGivesOneBox) {
    std::vector<std::string> wall;
    ASSERT_TRUE(ReadTextLines(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", wall));
    fs::create_directory(data / "folder.mtl");
    std::ofstream(data / "short.mtl", std::ios::binary) << "not a material";
    struct Case {
        const char* name;
        std::string box;
    };
    const Case cases[] = {
        {"NOMTL.mtl", "Could not find material file NOMTL.mtl."},
        {"folder.mtl", data / "folder.mtl is not a regular file (a folder)."},
        {"short.mtl", LangMenuText(732) + " " + (data / "short.mtl") +
                          ".\r\nthe file is shorter than one material record (89 bytes)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = wall;
        for (std::string& line : lines)
            if (line == "Material file:NONE") line = std::string("Material file:") + c.name;
        std::string error;
        ASSERT_TRUE(WriteTextLinesAtomic(files / "wall.DAT", lines, error));
        openName = files / "wall.DAT";
        h.infos.clear();
        action("OpenDAT1")->trigger();
        EXPECT_EQ(P->CurrentFileName, openName);
        EXPECT_EQ(h.infos, std::vector<std::string>{c.box});
    }
}

TEST_F(MaterialMenuTest, LockedWhileACalculationRunsAndDataFileNamesItsMaterials) {
    // The wall names the German file as its material file.
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", lines));
    for (std::string& line : lines)
        if (line == "Material file:NONE") line = "Material file:din_test.mtl";
    std::string error;
    ASSERT_TRUE(WriteTextLinesAtomic(files / "wall.DAT", lines, error));
    openName = files / "wall.DAT";
    action("OpenDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, openName);
    EXPECT_GE(TheMaterials().DataList.IndexOf("DIN Stoff 3"), 0);
    EXPECT_EQ(pickList()->list()->count(), TheMaterials().DataList.count());
    EXPECT_TRUE(TheDrawing().drawing.empty());  // the file names no drawing

    // With a drawing beside it, the data file opens that too.
    Drawing drawing;
    DrawObject rect;
    rect.cls = DrawClass::TPipeObj;
    rect.X2 = 100;
    rect.Y2 = 50;
    rect.MyMaterial = "DIN Stoff 2";
    drawing.Create(kLayerMaterials, rect);
    DrawingFileInfo info;
    info.unit = LengthUnit::cm;
    ASSERT_TRUE(WriteDrawingFile(drawing, info, files / "WALL.QDP", error));
    for (std::string& line : lines)
        if (line == "Drawing file:NONE") line = "Drawing file:WALL.QDP";
    ASSERT_TRUE(WriteTextLinesAtomic(files / "wall2.DAT", lines, error));
    fs::copy_file(files / "WALL.QDP", files / "WALL2.QDP");
    openName = files / "wall2.DAT";
    action("OpenDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, openName);
    EXPECT_EQ(P->QdpFileName, "WALL2.QDP");
    ASSERT_EQ(TheDrawing().drawing.objectCount(), 1);
    EXPECT_EQ(TheDrawing().drawing.layer(kLayerMaterials).Objects[0].MyIndex, TheMaterials().DataList.IndexOf("DIN Stoff 2"));
    EXPECT_EQ(TheDrawing().unit, LengthUnit::cm);
    TheDrawing().drawing.Clear();
    TheDrawing().unit = LengthUnit::m;

    bool lockedDuringRun = false;
    QObject::connect(window->solveWindow(), &SolveWindow::solvingChanged, window.get(), [&](bool solving) {
        if (solving) lockedDuringRun = !action("Defaultmaterialfile1")->isEnabled();
    });
    action("Startsteadystatecalculation1")->trigger();
    EXPECT_TRUE(lockedDuringRun);
    EXPECT_TRUE(action("Defaultmaterialfile1")->isEnabled());
}

}  // namespace

namespace {

// Started from an empty folder, the program takes its pick list from where it takes its
// default material file, and the Thermal properties window offers the shipped materials with
// the values of the material file's records of the same names.
TEST(MaterialMenuStart, ThermalPropertiesOffersThePickListShippedWithTheMaterialFile) {
    App();
    KeepCurrentFolder keep;
    TempFolder start, settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
    const Folders saved = TheFolders();
    fs::current_path(start.str());
    const Folders& f = FixFolders();
    const std::string pickList = ProgramFile(f, kPickListFile), material = ProgramFile(f, kDefaultMaterialFile);
    ASSERT_TRUE(fs::is_regular_file(pickList)) << pickList;
    EXPECT_EQ(fs::path(pickList).parent_path(), fs::path(material).parent_path());

    ScriptedHost h;
    ScopedHost scope(h);
    RunClock clock;
    auto P = std::make_unique<Problem>();
    auto window = std::make_unique<MainWindow>(*P, clock);
    window->show();
    window->menuItem("Thermalproperties1")->trigger();
    auto* therm = window->findChild<ThermWindow*>();
    ASSERT_NE(therm, nullptr);
    EXPECT_TRUE(therm->isVisible());
    const QStringList offered = therm->table()->model()->column(ThermWindow::kColName).choices;
    ASSERT_GT(offered.size(), 50);
    EXPECT_FALSE(offered.contains(QString::fromLatin1(kPickListMissing)));
    EXPECT_EQ(offered.back(), QStringLiteral("-"));

    const Materials& M = TheMaterials();
    const MaterialPickList& list = ThePickList();
    for (std::size_t i = 0; i + 1 < list.names.size(); ++i) {
        SCOPED_TRACE(list.names[i]);
        const int k = M.DataList.IndexOf(list.names[i]);
        ASSERT_GE(k, 0);
        const TRec& r = M.DataList.at(k);
        EXPECT_EQ(P->PickProps[i].lx, std::stof(r.LxName));
        EXPECT_EQ(P->PickProps[i].ly, std::stof(r.LyName));
        EXPECT_EQ(P->PickProps[i].c, std::stof(r.CapName));
    }
    window.reset();
    TheFolders() = saved;
}

}  // namespace
