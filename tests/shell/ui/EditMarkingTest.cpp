// Every edit counts: each tool and control of the pre-processor, the material editor, the
// bitmap scale dialog and the bitmap material list is used as a person uses it, and Exit then
// asks before the change is lost (or, for a control that changes nothing, does not ask). A
// material's values changed in the session reach the next run: the Update is out of date and
// F9 solves the new values.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <type_traits>

#include "bitmap/BitmapColor.h"
#include "bitmap/BitmapMaterials.h"
#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/BitmapMaterialListWindow.h"
#include "bitmap/ui/ImageEditor.h"
#include "bitmap/ui/ScaleCadWindow.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/RunLoop.h"
#include "core/ui/SolveWindow.h"
#include "shell/CalcDriver.h"
#include "input/DatFile.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialFile.h"
#include "preproc/MaterialList.h"
#include "preproc/ui/DrawingView.h"
#include "preproc/ui/MaterialEditorWindow.h"
#include "preproc/ui/MaterialPickListWindow.h"
#include "preproc/ui/PreprocWindow.h"
#include "preproc/ui/ScaleFactorDialog.h"
#include "shell/Folders.h"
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

// A control as a person finds it: by its caption, or by its hint.
template <typename T>
T* ByText(QObject* parent, const char* text) {
    // Looks through every descendant of `parent` of type T, in the order findChildren gives, and
    // returns the first whose caption matches exactly; an action is matched on its text alone,
    // while any other control also matches on its tooltip, so a button that shows only an icon is
    // found by its hint.
    for (T* c : parent->findChildren<T*>()) {
        if constexpr (std::is_base_of_v<QAction, T>) {
            if (c->text() == QLatin1String(text)) return c;
        } else {
            if (c->text() == QLatin1String(text) || c->toolTip() == QLatin1String(text)) return c;
        }
    }
    // When nothing matches, the failure is recorded but the test goes on and the caller gets
    // nullptr; a member called on it then stops the test, so this message is the first sign of a
    // renamed control.
    ADD_FAILURE() << "no control " << text;
    return nullptr;
}

// The program's default material file lies one folder above the examples folder; the fixture
// copies it into the temporary data folder, so edits and saves made in the session touch only the
// copy.
const std::string kDefaultMtl = std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl";
// Two materials of the program's default file.
const char* const kGlass = "Cellular glass 120 kg/m3";  // λ 0.045 W/(m·K)
const char* const kCarpet = "Carpet";                   // λ 0.06 W/(m·K)

// Each test gets a fresh main window with the pre-processor open, a scripted host that records
// questions and plays queued answers, and temporary folders for settings and data, all put back by
// the destructor.
class EditMarkingTest : public ::testing::Test {
protected:
    // The comma expression calls App() before the Problem is made, so the application object
    // exists before any window; `scope` installs `h` as the host, which relies on `h` being
    // declared before `scope`.
    EditMarkingTest() : P((App(), std::make_unique<Problem>())), scope(h) {
        // Native user settings are read from and written to the temporary settings folder, so no
        // setting of the person running the tests is used or changed.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        fs::copy_file(kDefaultMtl, data / "Default.mtl");
        // The folders and the data folder hook are saved first and then both are pointed at the
        // temporary data folder; the destructor restores them.
        savedFolders = TheFolders();
        TheFolders().DataDir = data.str() + "/";
        savedDataDirHook = datFileHooks().dataDir;
        datFileHooks().dataDir = [] { return TheFolders().DataDir; };
        // Every test starts on an empty drawing; the destructor empties it again, so nothing drawn
        // here reaches the next test.
        Mynew(TheDrawing());
        window = std::make_unique<MainWindow>(*P, clock);
        window->show();
        // The pre-processor is opened through its menu item, as a person opens it, and its windows
        // are then found by object name or by type; any of them not found stays nullptr, which
        // each test asserts before use.
        window->DoInitStuff();
        window->menuItem("Preprocessor1")->trigger();
        pre = window->findChild<PreprocWindow*>(QStringLiteral("PreprocForm"));
        pickList = window->findChild<MaterialPickListWindow*>();
        editor = window->findChild<MaterialEditorWindow*>();
        bitmap = window->findChild<BitmapEditorWindow*>();
        // The size gives the view room for every drawing coordinate the tests click at the scale
        // they set.
        pre->resize(900, 760);
        view = pre->view();
    }
    ~EditMarkingTest() override {
        // The window goes first, so none of its windows is left holding the drawing or the folders
        // while these are reset.
        window.reset();
        Mynew(TheDrawing());
        TheFolders() = savedFolders;
        datFileHooks().dataDir = savedDataDirHook;
    }

    // Converts a drawing point to the view's pixel point at the current zoom; toPoint rounds to
    // whole pixels.
    QPoint px(int32_t x, int32_t y) const { return view->toScreen(x, y).toPoint(); }
    QAction* preAction(const char* name) const { return pre->findChild<QAction*>(QString::fromLatin1(name)); }
    QToolButton* preButton(const char* name) const { return pre->findChild<QToolButton*>(QString::fromLatin1(name)); }
    void tool(PreprocTool t) { QTest::mouseClick(pre->toolButton(t), Qt::LeftButton); }
    // A press, a move to the midpoint, a move to the end and a release, so the view sees movement
    // between press and release as in a real drag, not a click.
    void drag(DrawPoint a, DrawPoint b) {
        QTest::mousePress(view, Qt::LeftButton, {}, px(a.x, a.y));
        QTest::mouseMove(view, px((a.x + b.x) / 2, (a.y + b.y) / 2));
        QTest::mouseMove(view, px(b.x, b.y));
        QTest::mouseRelease(view, Qt::LeftButton, {}, px(b.x, b.y));
    }
    void click(DrawPoint a) { QTest::mouseClick(view, Qt::LeftButton, {}, px(a.x, a.y)); }
    // Relies on the pick list showing the materials in DataList order, so the material's index in
    // the list is also its row; the row is scrolled into view before its centre is clicked.
    void pick(const char* name) {
        const int index = TheMaterials().DataList.IndexOf(name);
        ASSERT_GE(index, 0) << name;
        QListWidgetItem* item = pickList->list()->item(index);
        pickList->list()->scrollToItem(item);
        QTest::mouseClick(pickList->list()->viewport(), Qt::LeftButton, {}, pickList->list()->visualItemRect(item).center());
    }
    // The drawn material objects, in drawing order; the glass rectangle of the second test is
    // element 0.
    std::vector<DrawObject>& materials() { return TheDrawing().drawing.layer(kLayerMaterials).Objects; }
    // The flow into the warm side (type 2) and out of the cold side (type 3), W/m.
    double flowIn() const {
        // Boundaries are numbered from 1 to NumBounds; only those of type 2 are summed, which is
        // enough for the two-sided wall of the tests.
        double q = 0;
        for (int k = 1; k <= P->NumBounds; ++k)
            if (P->bound[k].bctype == 2) q += P->bound[k].q;
        return q;
    }

    // Exit as the File menu's item asks it, every question answered Cancel so the program
    // stays: true when something was asked before the change would be lost.
    bool exitAsks() {
        // Six Cancel answers are queued so that every question Exit asks is refused and the window
        // stays; any left over are cleared so they cannot answer a later question.
        h.questions.clear();
        h.answers = std::deque<Answer>(6, Answer::Cancel);
        const bool wouldClose = window->files().FormCloseQuery();
        h.answers.clear();
        // Exit must close exactly when nothing was asked: a closing Exit that asked, or a refused
        // one that asked nothing, fails here.
        EXPECT_EQ(wouldClose, h.questions.empty());
        return !h.questions.empty();
    }
    // The material editor, opened from the pre-processor's "Edit materials" (modal): `inside`
    // runs in it, then it is closed without saving the list to its file.
    void inEditor(const std::function<void()>& inside) {
        // The editor opens modally, so trigger() does not return until it closes; the zero-delay
        // timer runs `inside` within the editor's own event loop, then queues No for the question
        // about saving the list to its file and closes it, which ends that loop.
        QTimer::singleShot(0, editor, [&] {
            inside();
            h.answers = {Answer::No};
            editor->close();
        });
        preAction("Editmaterials1")->trigger();
        // Clears the No if closing did not ask, so it cannot answer Exit's question.
        h.answers.clear();
        ASSERT_FALSE(editor->isVisible());
    }

    // Restores the current folder when the fixture ends.
    KeepCurrentFolder keep;
    TempFolder settingsDir, data;
    Folders savedFolders;
    std::function<std::string()> savedDataDirHook;
    std::unique_ptr<Problem> P;
    // Records every question and message of the program and answers from its queue; `answers`,
    // `questions` and `infos` are read and set directly by the tests.
    ScriptedHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    PreprocWindow* pre = nullptr;
    MaterialPickListWindow* pickList = nullptr;
    MaterialEditorWindow* editor = nullptr;
    BitmapEditorWindow* bitmap = nullptr;
    DrawingView* view = nullptr;
};

}  // namespace

// A wall of 0.1 m of cellular glass, 1 m high, between the new problem's types 2 (1 °C,
// 0.13 m²·K/W) and 3 (0 °C, 0.04 m²·K/W): q = ΔT·H / (Rsi + d/λ + Rse). Its conductivity
// raised from 0.045 to 0.09 W/(m·K) in the material editor, answered No to saving the file,
// counts in this session: the Update is out of date and F9 solves the new value.
TEST_F(EditMarkingTest, AMaterialChangedInTheSessionReachesTheNextRun) {
    ASSERT_TRUE(pre && pickList && editor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pre));
    // At 2 drawing units a pixel, the 100 by 1000 rectangle drawn next is 50 by 500 pixels, which
    // fits the 900 by 760 window.
    view->setUnitsPerPixel(2.0);
    pick(kGlass);
    tool(PreprocTool::Rectangle);
    drag({0, -1000}, {100, 0});  // 1 mm a drawing unit at the start scale
    ASSERT_EQ(materials().size(), 1u);
    preAction("export1")->trigger();
    // If the Update fails, the last message the program showed is printed with the failure.
    ASSERT_TRUE(P->PreprocUpdated) << (h.infos.empty() ? "" : h.infos.back());

    // Traced: before = 1 / (0.13 + 0.1/0.045 + 0.04) = 1 / 2.3922 = 0.418 W/m; after = 1 / (0.13 +
    // 0.1/0.09 + 0.04) = 1 / 1.2811 = 0.781 W/m, so doubling λ almost doubles the flow.
    const double d = 0.1, H = 1, dT = 1, Rsi = 0.13, Rse = 0.04;
    const double before = dT * H / (Rsi + d / 0.045 + Rse);  // 0.41802 W/m
    const double after = dT * H / (Rsi + d / 0.09 + Rse);    // 0.78057 W/m
    // Yes is queued for each question the run may ask before it starts.
    h.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    window->menuItem("Startsteadystatecalculation1")->trigger();
    h.answers.clear();
    ASSERT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
    // The solved flow must be within 0.5 % of the hand calculation.
    EXPECT_NEAR(flowIn(), before, 0.005 * before);

    // The rectangle is highlighted in the pick list, so the editor opens on the glass.
    click({50, -500});
    tool(PreprocTool::Select);
    // With the select tool, the click at the rectangle's centre selects it.
    click({50, -500});
    // Marked saved just before the edit, so a false DataSaved afterwards comes from the editor
    // alone.
    P->DataSaved = true;
    inEditor([&] {
        ASSERT_EQ(editor->nameField()->text().toStdString(), kGlass);
        // Both conductivity fields get 0.09; selectAll makes the typed text replace the old value
        // instead of adding to it.
        for (QLineEdit* f : {editor->lxField(), editor->lyField()}) {
            f->setFocus();
            f->selectAll();
            QTest::keyClicks(f, QStringLiteral("0.09"));
        }
    });
    // The value is read back from the session's material list, not from the file, since the editor
    // was closed answering No to saving.
    const TRec& glass = TheMaterials().DataList.at(TheMaterials().DataList.IndexOf(kGlass));
    ASSERT_EQ(glass.LxName, "0.09");
    // The drawing uses the glass, so the change puts the Update out of date, the Update action
    // shows its prompt caption, and the problem counts as unsaved.
    EXPECT_FALSE(P->PreprocUpdated);
    EXPECT_EQ(preAction("export1")->text().toStdString(), "<CLICK TO UPDATE>");
    EXPECT_FALSE(P->DataSaved);

    // F9: Yes to the Update before the run.
    window->solveWindow()->hide();
    // One of these Yes answers accepts the Update before the run, which is what carries 0.09 into
    // the solved problem.
    h.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    window->menuItem("Startsteadystatecalculation1")->trigger();
    h.answers.clear();
    ASSERT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
    EXPECT_NEAR(flowIn(), after, 0.005 * after);

    // A change of a material the drawing does not use leaves the Update as it is, but the
    // problem is changed all the same.
    ASSERT_TRUE(P->PreprocUpdated);
    P->DataSaved = true;
    inEditor([&] {
        // The carpet row is made current and Modify Record opens it for editing; the name field
        // confirms the editor shows the carpet.
        editor->list()->setCurrentRow(TheMaterials().DataList.IndexOf(kCarpet));
        editor->action("ModifyRecord1")->trigger();
        ASSERT_EQ(editor->nameField()->text().toStdString(), kCarpet);
        editor->capField()->setFocus();
        editor->capField()->selectAll();
        QTest::keyClicks(editor->capField(), QStringLiteral("0.3"));
    });
    // No drawn object uses the carpet, so the Update stays valid, yet the problem is still marked
    // unsaved.
    EXPECT_TRUE(P->PreprocUpdated);
    EXPECT_FALSE(P->DataSaved);
}

// Each tool and control, then Exit: the rows that change the problem make Exit ask, the
// others leave it quiet.
TEST_F(EditMarkingTest, EveryEditMakesExitAsk) {
    ASSERT_TRUE(pre && pickList && editor && bitmap);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pre));
    view->setUnitsPerPixel(2.0);
    Materials& M = TheMaterials();
    // Both materials must be in the default file, since every row's wall is drawn with them.
    const int glass = M.DataList.IndexOf(kGlass), carpet = M.DataList.IndexOf(kCarpet);
    ASSERT_GE(glass, 0);
    ASSERT_GE(carpet, 0);

    // The files some rows open.
    const std::string qdp = data / "wall.QDP", bmp = data / "photo.bmp", bml = data / "other.bml",
                      mtl = data / "Extra.MTL", text1 = data / "extra1.txt", text2 = data / "extra2.txt",
                      savedAs = data / "Saved.MTL";
    {
        // A small white bitmap for the picture import row.
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        ASSERT_TRUE(img.save(QString::fromStdString(bmp), "BMP"));
        // A material file with one record, for the editor's Merge with material file row.
        MaterialList extra;
        extra.Add(TRec{"Extra material", "0.5", "0.5", "1"});
        std::string error;
        ASSERT_TRUE(WriteMaterialFile(extra, mtl, error)) << error;
        // Text files for the two text merge formats, semicolon separated, with three and four
        // fields per line.
        std::ofstream(text1) << "Extra one;0.7;1.1\n";
        std::ofstream(text2) << "Extra two;0.7;0.8;1.1\n";
        // A bitmap material list naming the carpet, for the list's Open row.
        std::ofstream(bml) << kCarpet << "\r\n1 2 3 1\r\n";
    }
    // Each file chooser returns whatever the row put in `chosen` and reports success, so no dialog
    // opens; a row that opens or saves a file sets `chosen` first.
    std::string chosen;
    pre->hooks.chooseFile = [&chosen](bool, std::string& name) {
        name = chosen;
        return true;
    };
    editor->setFileChooser([&chosen](bool, std::string& name) {
        name = chosen;
        return true;
    });
    // The colour chooser always reports a fixed colour and success, so a row that asks for a
    // colour gets a change without a dialog.
    editor->setColorChooser([](int32_t& color) {
        color = 0x123456;
        return true;
    });
    bitmap->chooseOpenName = [&chosen] { return QString::fromStdString(chosen); };
    bitmap->chooseSaveName = [&chosen](const QString&) { return QString::fromStdString(chosen); };

    // Before each row: a wall of glass and carpet, the select tool, the program just saved.
    auto reset = [&] {
        // Every row starts from the same state: a new drawing in metres with glass from x 0 to 100
        // and carpet from 100 to 300, both from y −1000 to 0, nothing selected, the pre-processor
        // unlocked, snap and the length panel on, scale factor 10, the select tool, the picture
        // unmodified and the problem saved.
        Mynew(TheDrawing());
        TheDrawing().unit = LengthUnit::m;
        DrawingEditor& ed = pre->editor();
        // AddRectangle takes the material from the picked and current indices, so both are set
        // before each rectangle.
        M.PickedIndex = M.CurrentMaterialIndex = M.DataList.IndexOf(kGlass);
        ed.AddRectangle(0, -1000, 100, 0);
        M.PickedIndex = M.CurrentMaterialIndex = M.DataList.IndexOf(kCarpet);
        ed.AddRectangle(100, -1000, 300, 0);
        ed.Unselect();
        // The lock button is a toggle, so it is clicked only when locked; the settings are
        // likewise triggered only when off.
        if (pre->editor().Locked()) QTest::mouseClick(pre->lockButton(), Qt::LeftButton);
        for (const char* setting : {"Snaptogrid1", "Showpanelforlengthinput1"})
            if (!preAction(setting)->isChecked()) preAction(setting)->trigger();
        P->ScaleFactor = 10;
        // Tells the window the drawing was replaced, so it shows the new one before the row clicks
        // on it.
        pre->drawingReplaced();
        view->setUnitsPerPixel(2.0);
        tool(PreprocTool::Select);
        bitmap->cntImageEditor()->SetModified(false);
        // Set last, so changes made by the reset itself do not count.
        P->DataSaved = true;
    };
    // (50, −500) is the centre of the glass rectangle.
    auto selectGlass = [&] { click({50, -500}); };

    // `what` names the row in failure messages, `act` works the control and `asks` is whether Exit
    // must then ask.
    struct Row {
        const char* what;
        std::function<void()> act;
        bool asks;
    };
    const Row rows[] = {
        // ---- The pre-processor's tools.
        {"rectangle", [&] { tool(PreprocTool::Rectangle); drag({300, -1000}, {400, 0}); }, true},
        {"polygon", [&] {
             tool(PreprocTool::Polygon);
             click({300, 0});
             click({500, 0});
             click({300, -200});
             QTest::mouseDClick(view, Qt::LeftButton, {}, px(300, -200));
         }, true},
        {"reference point", [&] { tool(PreprocTool::Reference); click({0, 0}); }, true},
        {"horizontal dimension", [&] { tool(PreprocTool::DimH); drag({0, 100}, {300, 100}); }, true},
        {"vertical dimension", [&] { tool(PreprocTool::DimV); drag({-100, -1000}, {-100, 0}); }, true},
        {"temperature line", [&] { tool(PreprocTool::TempLine); drag({0, -500}, {300, -500}); }, true},
        {"boundary cut point", [&] { tool(PreprocTool::BCPoint); click({300, -500}); }, true},
        {"expansion point", [&] { tool(PreprocTool::Expansion); click({100, -500}); }, true},
        {"picture", [&] {
             // The picture is placed at (600, −500), clear of the wall.
             chosen = bmp;
             preAction("Importpicture1")->trigger();
             click({600, -500});
         }, true},
        {"zoom rectangle", [&] { tool(PreprocTool::Zoom); drag({0, -1000}, {300, 0}); }, false},
        {"select multiple", [&] { tool(PreprocTool::MultiSelect); drag({-50, -1050}, {350, 50}); }, false},
        {"click", [&] { selectGlass(); }, false},
        {"move", [&] { selectGlass(); drag({50, -500}, {50, -700}); }, true},
        {"grip", [&] { selectGlass(); drag({100, -500}, {150, -500}); }, true},
        {"Delete key", [&] { selectGlass(); QTest::keyClick(view, Qt::Key_Delete); }, true},
        {"Undo", [&] { preAction("Undo1")->trigger(); }, true},
        {"paste", [&] {
             selectGlass();
             QTest::mouseMove(view, px(600, -500));
             QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
         }, true},
        {"Bring to front", [&] { selectGlass(); preAction("Bringtofront1")->trigger(); }, true},
        {"Send to back", [&] { selectGlass(); preAction("Sendtoback1")->trigger(); }, true},
        {"Edit > Delete", [&] { selectGlass(); preAction("Delete1")->trigger(); }, true},
        {"Undo button", [&] { QTest::mouseClick(preButton("UndoBtn"), Qt::LeftButton); }, true},
        {"Front and Behind buttons", [&] {
             selectGlass();
             QTest::mouseClick(preButton("FrontBtn"), Qt::LeftButton);
         }, true},
        {"Copy and Paste help", [&] {
             preAction("Copy1")->trigger();
             preAction("Paste1")->trigger();
         }, false},
        {"Select all button", [&] { QTest::mouseClick(preButton("SelAllBtn"), Qt::LeftButton); }, false},
        {"pick list shown and hidden", [&] {
             // Shown and hidden again, so the pick list ends as it began.
             preAction("Picklist1")->trigger();
             preAction("Picklist1")->trigger();
             QTest::mouseClick(preButton("PickBtn"), Qt::LeftButton);
         }, false},
        {"Mesh window", [&] {
             preAction("Mesh1")->trigger();
             preAction("Mesh1")->trigger();
         }, false},
        {"Go back to last zoom", [&] {
             tool(PreprocTool::Zoom);
             drag({0, -1000}, {300, 0});
             QTest::mouseClick(preButton("LastZoomBtn"), Qt::LeftButton);
         }, false},
        {"length panel toggles", [&] {
             QTest::mouseClick(preButton("CaretBtn"), Qt::LeftButton);
             QTest::mouseClick(preButton("CaretBtn"), Qt::LeftButton);
             pre->findChild<QAbstractButton*>(QStringLiteral("x1adjust"))->click();
             pre->findChild<QAbstractButton*>(QStringLiteral("x2adjust"))->click();
         }, false},
        {"Always unlock pre-processor after simulation", [&] {
             preAction("Alwaysunlock1")->trigger();
             preAction("Alwaysunlock1")->trigger();
         }, false},
        {"Select all", [&] { preAction("Selectall1")->trigger(); }, false},
        {"Un-select", [&] { selectGlass(); preAction("Unselect1")->trigger(); }, false},
        {"Select all of same kind", [&] { selectGlass(); preAction("Selectallofsamekind1")->trigger(); }, false},
        {"material picked for the selection", [&] {
             // The pre-processor is the editor worked in last: the pick goes to its selection.
             pre->windowHandle()->requestActivate();
             // The pick goes to the selection only when the pre-processor is the active window, so
             // the test waits for the focus before picking; the glass rectangle then carries
             // carpet.
             ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == pre->windowHandle(); }));
             selectGlass();
             pick(kCarpet);
             EXPECT_EQ(materials()[0].MyMaterial, kCarpet);
         }, true},
        {"width typed", [&] {
             selectGlass();
             // Field 2 of the length panel gets 0.2 with the glass selected, then Return applies
             // it.
             QLineEdit* dx = pre->lengthField(2);
             dx->setFocus();
             dx->selectAll();
             QTest::keyClicks(dx, QStringLiteral("0.2"));
             QTest::keyClick(dx, Qt::Key_Return);
         }, true},
        {"Scale factor", [&] {
             // The scale dialog is modal, so the value is set and accepted from inside its event
             // loop, as in inEditor.
             QTimer::singleShot(0, pre->scaleDialog(), [&] {
                 pre->scaleDialog()->field()->setText(QStringLiteral("100"));
                 pre->scaleDialog()->accept();
             });
             preAction("N11")->trigger();
         }, true},
        {"unit cm", [&] { pre->findChild<QAction*>(QStringLiteral("Unit_cm"))->trigger(); }, false},
        {"unit inch", [&] { pre->findChild<QAction*>(QStringLiteral("Unit_inch"))->trigger(); }, true},
        {"Use long boundary segments", [&] { preAction("Uselongboundarysegments1")->trigger(); }, true},
        {"Snap to grid off", [&] { h.answers = {Answer::Yes}; preAction("Snaptogrid1")->trigger(); }, false},
        {"polygon step", [&] {
             auto* step = pre->findChild<QComboBox*>(QStringLiteral("CB_PolyStep"));
             // Steps to the next entry, wrapping to the first after the last, so the value always
             // changes.
             step->setCurrentIndex((step->currentIndex() + 1) % step->count());
         }, true},
        {"polygon trim", [&] { pre->findChild<QCheckBox*>(QStringLiteral("CBTrimPoints"))->click(); }, true},
        {"layer hidden", [&] { preAction("Layer4")->trigger(); }, true},
        {"Lock", [&] { QTest::mouseClick(pre->lockButton(), Qt::LeftButton); }, false},
        {"Fit", [&] { QTest::mouseClick(preButton("FitBtn"), Qt::LeftButton); }, false},
        {"zoom bar", [&] { pre->zoomBar()->setValue(pre->zoomBar()->value() + 5); }, false},
        {"Redraw", [&] { preAction("Redraw1")->trigger(); }, false},
        {"Show panel for length input", [&] { preAction("Showpanelforlengthinput1")->trigger(); }, false},
        {"Copy image to clipboard", [&] { preAction("Copyimagetoclipboard1")->trigger(); }, false},
        {"Validate input", [&] { preAction("Validate1")->trigger(); }, false},
        {"Update", [&] { preAction("export1")->trigger(); }, true},
        {"Update now and guess BC:s", [&] { preAction("UpdatenowandguessBCs1")->trigger(); }, true},
        {"Export QDP", [&] { chosen = qdp; preAction("ExportQDP1")->trigger(); }, false},
        {"Import QDP", [&] { chosen = qdp; preAction("ImportQDP1")->trigger(); }, true},
        {"Import QDP and add", [&] { chosen = qdp; preAction("ImportQDPandadd1")->trigger(); }, true},
        {"New", [&] { h.answers = {Answer::Yes}; preAction("New1")->trigger(); }, true},

        // ---- The material editor.
        {"editor: opened and closed", [&] { inEditor([] {}); }, false},
        {"editor: value typed", [&] {
             inEditor([&] {
                 editor->lxField()->setFocus();
                 editor->lxField()->selectAll();
                 QTest::keyClicks(editor->lxField(), QStringLiteral("0.07"));
             });
         }, true},
        {"editor: Pick", [&] {
             inEditor([&] { ByText<QPushButton>(editor, "Pick")->click(); });
         }, true},
        {"editor: Randomize", [&] {
             inEditor([&] { ByText<QPushButton>(editor, "Randomize")->click(); });
         }, true},
        {"editor: brush", [&] {
             inEditor([&] {
                 // Clicks whichever of the two brush styles the record does not have, so the click
                 // is always a change.
                 const int style = editor->record().MyStyle == kStyleCross ? kStyleSolid : kStyleCross;
                 QTest::mouseClick(editor->brushButton(style), Qt::LeftButton);
             });
         }, true},
        {"editor: record buttons", [&] {
             inEditor([&] {
                 // Moving between records changes no record.
                 for (const char* b : {"Goto Next Record", "Goto Previous Record", "Goto Last Record", "Goto First Record"})
                     ByText<QToolButton>(editor, b)->click();
             });
         }, false},
        {"editor: Show material colors and Help", [&] {
             inEditor([&] {
                 ByText<QCheckBox>(editor, "Show material colors")->click();
                 editor->action("Help1")->trigger();
                 editor->action("Help1")->trigger();
             });
         }, false},
        {"editor: Update unchanged", [&] { inEditor([&] { editor->updateButton()->click(); }); }, false},
        {"editor: Insert Record", [&] {
             // The record inserted here stays in the session's material list, as the reset does
             // not touch materials; the Modify and Delete rows after it find it by name.
             inEditor([&] {
                 editor->action("InsertRecord1")->trigger();
                 QTest::keyClicks(editor->nameField(), QStringLiteral("Inserted material"));
                 editor->updateButton()->click();
             });
         }, true},
        {"editor: Modify Record", [&] {
             inEditor([&] {
                 editor->updateButton()->click();
                 editor->list()->setCurrentRow(M.DataList.IndexOf("Inserted material"));
                 editor->action("ModifyRecord1")->trigger();
                 editor->capField()->setFocus();
                 editor->capField()->selectAll();
                 // Typing into the field after selectAll replaces the old value with 2.
                 QTest::keyClicks(editor->capField(), QStringLiteral("2"));
                 editor->updateButton()->click();
             });
         }, true},
        {"editor: Delete Record", [&] {
             inEditor([&] {
                 editor->updateButton()->click();
                 editor->list()->setCurrentRow(M.DataList.IndexOf("Inserted material"));
                 editor->action("DeleteRecord1")->trigger();
             });
         }, true},
        {"editor: Merge with material file", [&] {
             // Each merge row sets the file it merges before the editor opens.
             chosen = mtl;
             inEditor([&] { editor->action("Merge1")->trigger(); });
         }, true},
        {"editor: Merge with text file format 1", [&] {
             chosen = text1;
             inEditor([&] { editor->action("MergeText1")->trigger(); });
         }, true},
        {"editor: Merge with text file format 2", [&] {
             chosen = text2;
             inEditor([&] { editor->action("MergeText2")->trigger(); });
         }, true},
        {"editor: Save", [&] { inEditor([&] { editor->action("Save1")->trigger(); }); }, false},
        {"editor: Save As", [&] {
             chosen = savedAs;
             inEditor([&] { editor->action("SaveAs1")->trigger(); });
         }, true},
        {"editor: New", [&] { inEditor([&] { editor->action("New1")->trigger(); }); }, true},
        {"editor: Open", [&] {
             // Opens the copy of the default file made by the fixture.
             chosen = data / "Default.mtl";
             inEditor([&] { editor->action("Open1")->trigger(); });
         }, true},

        // ---- The bitmap scale dialog and the bitmap material list, on a picture of two of
        // the list's colours and a scale marking 100 pixels wide.
        {"bitmap: picture mapped", [&] {
             // White 200 by 100 picture: a 100 pixel scale marking on row 5 from x 10 to 109, and
             // a block from y 20 to 79 whose columns 20 to 99 take the glass colour and 100 to 179
             // the carpet colour; Scan must then list two materials.
             QImage img(200, 100, QImage::Format_RGB32);
             img.fill(Qt::white);
             for (int x = 10; x < 110; ++x) img.setPixel(x, 5, RgbFromColorValue(kMyScaleColor));
             for (int y = 20; y < 80; ++y)
                 for (int x = 20; x < 180; ++x)
                     img.setPixel(x, y, RgbFromColorValue(M.DataList.at(M.DataList.IndexOf(x < 100 ? kGlass : kCarpet)).MyColor));
             // The picture stays in the editor for the rows after, as the loop resets only its
             // modified flag; the scale and list rows work on it.
             bitmap->cntImageEditor()->SetImage(img);
             bitmap->BitMapScanForm()->findChild<QPushButton*>(QStringLiteral("btnScan"))->click();
             ASSERT_EQ(bitmap->materialList().rows.size(), 2u);
         }, true},
        {"scale: pixels per metre typed", [&] {
             auto* f = bitmap->findChild<ScaleCadWindow*>()->pixPerMetreField();
             f->setFocus();
             f->selectAll();
             QTest::keyClicks(f, QStringLiteral("250"));
         }, true},
        {"scale: length typed", [&] {
             auto* f = bitmap->findChild<ScaleCadWindow*>()->lengthField();
             f->setFocus();
             f->selectAll();
             QTest::keyClicks(f, QStringLiteral("0.5"));
         }, true},
        {"scale: type of length", [&] {
             auto* s = bitmap->findChild<ScaleCadWindow*>();
             // Clicks whichever of the two length types is not checked, so the choice always
             // changes.
             const bool width = s->findChild<QAbstractButton*>(QStringLiteral("RGBMScale0"))->isChecked();
             s->findChild<QAbstractButton*>(QString::fromLatin1(width ? "RGBMScale1" : "RGBMScale0"))->click();
         }, true},
        {"scale: Adjust bitmap size in pre-processor", [&] {
             bitmap->findChild<ScaleCadWindow*>()->useScaleBox()->click();
         }, true},
        {"scale: Calculate scale factor", [&] {
             auto* s = bitmap->findChild<ScaleCadWindow*>();
             // The radio click and loadValues come before DataSaved is set true, so only BtnUpdate
             // can mark the problem.
             s->findChild<QAbstractButton*>(QStringLiteral("RGBMScale0"))->click();
             P->Opt.L_scale = 0.5;
             P->Opt.L_ScalePixPerm = 1;
             s->loadValues();
             P->DataSaved = true;
             s->findChild<QPushButton*>(QStringLiteral("BtnUpdate"))->click();
             // Traced: the 100 pixel marking over L_scale 0.5 m gives 100 / 0.5 = 200 pixels per
             // metre, replacing the 1 set above.
             EXPECT_DOUBLE_EQ(P->Opt.L_ScalePixPerm, 100 / 0.5);  // the marking's 100 pixels over 0.5 m
         }, true},
        {"scale: Draw marking", [&] {
             bitmap->findChild<ScaleCadWindow*>()->findChild<QPushButton*>(QStringLiteral("BtnDraw"))->click();
         }, false},
        {"list: row unchecked", [&] {
             // Unchecking a row of the scanned list.
             bitmap->BitMapScanForm()->ListView1()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
         }, true},
        {"list: Save As", [&] {
             chosen = data / "saved.bml";
             // The list actions are found by caption, with & marking the mnemonic letter.
             ByText<QAction>(bitmap->BitMapScanForm(), "Save &As... bitmap material list (*.BML)...")->trigger();
         }, false},
        {"list: Open", [&] {
             chosen = bml;
             ByText<QAction>(bitmap->BitMapScanForm(), "&Open bitmap material list (*.BML)...")->trigger();
             // The opened list has one row, the carpet.
             ASSERT_EQ(bitmap->materialList().rows.size(), 1u);
         }, true},
        {"list: Delete row", [&] {
             bitmap->BitMapScanForm()->ListView1()->topLevelItem(0)->setSelected(true);
             bitmap->BitMapScanForm()->findChild<QPushButton*>(QStringLiteral("btnDeleteRow"))->click();
         }, true},
        {"list: Scan", [&] { bitmap->BitMapScanForm()->findChild<QPushButton*>(QStringLiteral("btnScan"))->click(); }, true},
        {"list: Clear list", [&] {
             // Yes is queued for the question Clear list asks.
             h.answers = {Answer::Yes};
             bitmap->BitMapScanForm()->findChild<QPushButton*>(QStringLiteral("btnClear"))->click();
         }, true},
    };
    // The bitmap editor and its scale window are opened once before the rows, so the
    // ScaleCadWindow they look for exists.
    window->menuItem("Bitmapeditor1")->trigger();
    bitmap->findChild<QAction*>(QStringLiteral("BtnScale"))->trigger();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        reset();
        // A row counts only if Exit was quiet before it, so each result is the row's own doing.
        ASSERT_FALSE(exitAsks());
        row.act();
        EXPECT_EQ(exitAsks(), row.asks);
        // A picture edited by a row is not what the next one is about.
        bitmap->cntImageEditor()->SetModified(false);
    }
}
