// The time functions, step tables and option windows reached from the main window's menus,
// and a transient run that follows a step table edited, saved and reopened in its window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/ScaleCadWindow.h"
#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "input/DatFile.h"
#include "input/PauseFile.h"
#include "input/ui/FrameCavityWindow.h"
#include "input/ui/FunctionWindow.h"
#include "input/ui/ProjectNotesWindow.h"
#include "input/ui/StepsWindow.h"
#include "input/ui/SteadyOptionsWindow.h"
#include "input/ui/TDepWindow.h"
#include "input/ui/TransientOptionsWindow.h"
#include "shell/TemperatureField.h"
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

void TypeInto(QLineEdit* e, const QString& text) {
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

void TypeInto(QPlainTextEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QTest::keyClicks(e, lines[i]);
        if (i + 1 < lines.size()) QTest::keyClick(e, Qt::Key_Return);
    }
}

class InputOptionWindowsTest : public ::testing::Test {
protected:
    InputOptionWindowsTest() : P((App(), std::make_unique<Problem>())), scope(h) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        window = std::make_unique<MainWindow>(*P, clock);
        window->setFileChooser([this](bool, FileKind, std::string& name) {
            name = openName;
            return !name.empty();
        });
        window->show();
        window->DoInitStuff();
    }
    QAction* action(const char* name) const {
        auto* a = window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    template <class W>
    W* child(const char* name) const {
        auto* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string copyExample(const char* name) {
        const std::string target = files / name;
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/" + name, target, fs::copy_options::overwrite_existing);
        return target;
    }
    bool hasInfo(const std::string& text) const { return std::find(h.infos.begin(), h.infos.end(), text) != h.infos.end(); }

    KeepCurrentFolder keep;
    TempFolder settingsDir, files;
    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    std::string openName;
};

TEST_F(InputOptionWindowsTest, EachMenuItemShowsItsWindow) {
    struct Item {
        const char* action;
        const char* window;
        const char* caption;
    };
    const Item items[] = {
        {"Function11", "FuncForm1", "Function 1"},
        {"Function21", "FuncForm2", "Function 2"},
        {"Function31", "FuncForm3", "Function 3"},
        {"Optionsforsteadystatecalculation1", "Optform", "Options for steady-state calc"},
        {"Optionsfortransientcalculation1", "Transoptform", "Options for transient calculation"},
        {"Framecavityoptions1", "IsoSettForm", "Frame cavity options"},
        {"Temperaturedependecy1", "TDepForm", "Temperature dependecy, snow, cold spell"},
        {"Projectnotes1", "Memoform", "Memory notes for project (maximum 5 rows)"},
        {"Projectnotes2", "Memoform", "Memory notes for project (maximum 5 rows)"},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.action);
        QAction* a = action(item.action);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
        auto* w = child<QDialog>(item.window);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle().toStdString(), item.caption);
        w->close();
    }
    // The numerical-mesh window waits for the pre-processor's Mesh item under its name.
    EXPECT_NE(window->findChild<QDialog*>(QStringLiteral("MeshFm")), nullptr);
}

// Function 1 of transient.DAT is edited into a new step table, saved, changed, reopened from
// its file, and a transient run then takes the boundary's air temperature from its steps.
TEST_F(InputOptionWindowsTest, TransientRunFollowsTheStepTableSavedAndReopened) {
    copyExample("transient.fun");
    openName = copyExample("transient.DAT");
    action("OpenDAT1")->trigger();
    ASSERT_FALSE(P->InputError);

    action("Function11")->trigger();
    auto* func = child<FunctionWindow>("FuncForm1");
    ASSERT_TRUE(func->kindButton(1)->isChecked());  // step-wise constant, as the file says
    QTest::mouseClick(func->stepsButton(), Qt::LeftButton);
    EXPECT_FALSE(func->isVisible());
    auto* steps = child<StepsWindow>("StepsForm1");
    ASSERT_TRUE(steps->isVisible());
    EXPECT_TRUE(steps->editor()->toPlainText().startsWith(QStringLiteral("% Outside air temperature")));

    const std::string saved = files / "air.fun";
    std::string chosen;
    steps->setFileChooser([&chosen](bool, bool, std::string& name) {
        name = chosen;
        return true;
    });
    TypeInto(steps->editor(), QStringLiteral("% air\n0 3\n1h 7\n2h -1"));
    chosen = saved;
    steps->action("Saveas1")->trigger();
    ASSERT_TRUE(fs::exists(saved));
    TypeInto(steps->editor(), QStringLiteral("0 100"));
    h.answers = {Answer::No};
    steps->action("Open1")->trigger();
    EXPECT_EQ(steps->editor()->toPlainText(), QStringLiteral("% air\n0 3\n1h 7\n2h -1"));
    steps->action("Validate1")->trigger();
    EXPECT_EQ(P->TimeFuncs[1].nsteps, 3);

    // Stop at 90 minutes through the transient options.
    action("Optionsfortransientcalculation1")->trigger();
    auto* trans = child<TransientOptionsWindow>("Transoptform");
    TypeInto(trans->field("StopTimeStr"), QStringLiteral("1h30m"));
    QTest::mouseClick(trans->applyButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(P->SimTime, 5400);

    h.answers = {Answer::Yes, Answer::Yes};
    action("StartTransientcalculation1")->trigger();
    EXPECT_NEAR(P->CurTime, 5400, 1e-6);
    // The step of 1h is in force: the boundary's air temperature is 7 °C, and the step window
    // marks that step's line (line 3 of the table).
    EXPECT_DOUBLE_EQ(P->TimeFuncs[1].value, 7.0);
    EXPECT_EQ(P->StepTables[1].markerLine, 3);
    // The editor was locked during the run and is open again.
    EXPECT_FALSE(steps->editor()->isReadOnly());

    // On to 2.5 h: the last step, −1 °C.
    action("Optionsfortransientcalculation1")->trigger();
    TypeInto(trans->field("L_SimTime"), QStringLiteral("9000"));
    QTest::mouseClick(trans->applyButton(), Qt::LeftButton);
    h.answers = {Answer::No, Answer::No, Answer::No};
    action("StartTransientcalculation1")->trigger();
    EXPECT_NEAR(P->CurTime, 9000, 1e-6);
    EXPECT_DOUBLE_EQ(P->TimeFuncs[1].value, -1.0);
}

// A stored temperature criterion with modification areas: the driver opens the steady
// options, which refuses it in its own words and takes the flow criterion.
TEST_F(InputOptionWindowsTest, SteadyRunWithTemperatureCriterionAndAreasOpensTheOptions) {
    openName = copyExample("wall.DAT");
    action("OpenDAT1")->trigger();
    P->NumModAreas = 1;
    P->ModAreas[1] = ModAreaRec{};
    P->ModAreas[1].i1 = 0, P->ModAreas[1].j1 = 0, P->ModAreas[1].i2 = 1, P->ModAreas[1].j2 = 1;
    P->ModAreas[1].modtype = 1;
    P->StopOnTemp = true, P->StopOnFlow = false;
    action("Startsteadystatecalculation1")->trigger();
    auto* opt = child<SteadyOptionsWindow>("Optform");
    EXPECT_TRUE(opt->isVisible());
    EXPECT_TRUE(hasInfo("The temperature criterion in options for steady-state can not be used with internal "
                        "modifications.  Flow criterion will now be chosen."));
    EXPECT_TRUE(opt->criterion(0)->isChecked());
    QTest::mouseClick(opt->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(P->StopOnFlow);
    EXPECT_FALSE(P->StopOnTemp);
}

// ω changed in the steady options: File > Exit asks to save, and Yes puts the new ω into the
// data file.
TEST_F(InputOptionWindowsTest, ChangedSteadyOptionsAreAskedForAtExitAndSaved) {
    openName = copyExample("wall.DAT");
    action("OpenDAT1")->trigger();
    ASSERT_FALSE(P->InputError);
    ASSERT_TRUE(P->DataSaved);
    ASSERT_FLOAT_EQ(P->Omega, 1.95f);
    action("Optionsforsteadystatecalculation1")->trigger();
    auto* opt = child<SteadyOptionsWindow>("Optform");
    ASSERT_TRUE(opt && opt->isVisible());
    TypeInto(opt->field("L_w"), QStringLiteral("1.8"));
    QTest::mouseClick(opt->applyButton(), Qt::LeftButton);
    EXPECT_FALSE(opt->isVisible());
    EXPECT_FALSE(P->DataSaved);

    h.questions.clear();
    h.answers = {Answer::Yes};
    action("Exit1")->trigger();
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], LangMenuText(698) + " WALL.DAT + WALL.QDP?");
    EXPECT_FALSE(window->isVisible());
    Problem back;
    ASSERT_TRUE(ReadDatFile(back, openName));
    EXPECT_FLOAT_EQ(back.Omega, 1.8f);
}

// The temperature-dependency and frame-cavity windows and the bitmap scale dialog hold their
// options in their fields. Left open while another problem comes (Open of a data file or a
// pause file, a file whose model turns out faulty once its temperature field is loaded, New),
// they show that problem's options, and closing them (or calculating the scale) writes
// nothing of the old problem into it.
TEST_F(InputOptionWindowsTest, OptionWindowsLeftOpenFollowTheNextProblem) {
    // wall.DAT: no cold spell, the period 25d to 30d at -15 degC, emissivity 0.9, 1000 pixels
    // per metre over a marking of 0.1 m. other.DAT: a cold spell 10d to 20d at -20 degC,
    // emissivity 0.7, 2500 pixels per metre over 0.25 m.
    const std::string wall = copyExample("wall.DAT");
    std::string text;
    {
        std::ifstream in(wall, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    auto replaced = [](std::string t, const std::vector<std::pair<std::string, std::string>>& swaps) {
        for (const auto& [from, to] : swaps) {
            const auto at = t.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) t.replace(at, from.size(), to);
        }
        return t;
    };
    const std::string otherText = replaced(text, {{"&0 Cold spell", "&1 Cold spell"},
                                                  {"start s:2160000", "start s:864000"},
                                                  {"stop s:2592000", "stop s:1728000"},
                                                  {"&-15 Cold spell temperature", "&-20 Cold spell temperature"},
                                                  {"&0.9 Frame cavity emissivity", "&0.7 Frame cavity emissivity"},
                                                  {"&1000 Bitmap pixels per metre", "&2500 Bitmap pixels per metre"},
                                                  {"&0.1 Bitmap scale length", "&0.25 Bitmap scale length"}});
    const std::string other = files / "other.DAT";
    std::ofstream(other, std::ios::binary) << otherText;
    Problem read;
    ASSERT_TRUE(ReadDatFile(read, other));
    std::string error;
    ASSERT_TRUE(WritePseFile(read, files / "other.PSE", error)) << error;
    // The same with a modification area of no width, which the reader takes; the model built
    // for the temperature field offered with it finds the fault.
    const std::string faulty = files / "faulty.DAT";
    std::ofstream(faulty, std::ios::binary) << replaced(
        otherText, {{"Number of modification areas:0", "Number of modification areas:1\nArea 1 i1 j1 i2 j2 type:1 :0 :1 :1 :1"}});
    ASSERT_TRUE(WriteTemperatureField(read, files / "FAULTY.Tij", error)) << error;

    struct Values {
        bool coldSpell;
        double start, stop;
        float temp, emiss;
        double pixPerMetre, length;
    };
    const Values otherValues{true, 864000, 1728000, -20, 0.7f, 2500, 0.25};
    // New switches the run options off and keeps what the option windows hold.
    Values newValues = otherValues;
    newValues.coldSpell = false;
    struct Case {
        const char* what;
        std::string first;
        std::function<void()> next;
        Values expected;
    };
    const Case cases[] = {
        {"Open *.DAT", wall,
         [&] {
             openName = other;
             h.answers = {Answer::No};
             action("OpenDAT1")->trigger();
         },
         otherValues},
        {"Open *.PSE", wall,
         [&] {
             openName = files / "other.PSE";
             h.answers = {Answer::No};
             action("OpenPSE1")->trigger();
         },
         otherValues},
        {"Open of a file whose model is faulty", wall,
         [&] {
             openName = faulty;
             h.answers = {Answer::No, Answer::Yes};  // not saved; its temperature field loaded
             action("OpenDAT1")->trigger();
             EXPECT_TRUE(P->InputError);
             EXPECT_FALSE(P->DatReadError);
         },
         otherValues},
        {"New", other,
         [&] {
             h.answers = {Answer::Yes, Answer::No};
             action("New1")->trigger();
         },
         newValues},
    };
    auto* tdep = child<TDepWindow>("TDepForm");
    auto* cavity = child<FrameCavityWindow>("IsoSettForm");
    auto* bitmap = window->findChild<BitmapEditorWindow*>();
    auto* scale = window->findChild<ScaleCadWindow*>();
    ASSERT_TRUE(tdep && cavity && bitmap && scale);
    auto number = [](const QLineEdit* e) { return e->text().trimmed().toDouble(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openName = c.first;
        h.answers = {Answer::No};
        action("OpenDAT1")->trigger();
        ASSERT_EQ(fs::path(P->CurrentFileName).filename(), fs::path(c.first).filename());
        action("Temperaturedependecy1")->trigger();
        action("Framecavityoptions1")->trigger();
        bitmap->action("BtnScale")->trigger();
        ASSERT_TRUE(tdep->isVisible() && cavity->isVisible() && scale->isVisible());

        c.next();
        const Values& v = c.expected;
        ASSERT_TRUE(tdep->isVisible() && cavity->isVisible() && scale->isVisible());
        EXPECT_EQ(tdep->check("CBUseColdSpell")->isChecked(), v.coldSpell);
        EXPECT_EQ(tdep->field("StartCSTimeStr")->text().toStdString(), SecToTimeStr(v.start));
        EXPECT_EQ(tdep->field("StopCSTimeStr")->text().toStdString(), SecToTimeStr(v.stop));
        EXPECT_FLOAT_EQ(static_cast<float>(number(tdep->field("L_CSTemp"))), v.temp);
        EXPECT_FLOAT_EQ(static_cast<float>(number(cavity->field("IsoEmiss"))), v.emiss);
        EXPECT_DOUBLE_EQ(number(scale->pixPerMetreField()), v.pixPerMetre);
        EXPECT_DOUBLE_EQ(number(scale->lengthField()), v.length);
        // The editor's distances take the new scale.
        EXPECT_DOUBLE_EQ(bitmap->L_ScalePixPerm, v.pixPerMetre);

        QTest::mouseClick(tdep->button("Close"), Qt::LeftButton);
        QTest::mouseClick(cavity->closeButton(), Qt::LeftButton);
        QTest::mouseClick(scale->findChild<QPushButton*>(QStringLiteral("BtnUpdate")), Qt::LeftButton);
        scale->close();
        EXPECT_FALSE(tdep->isVisible() || cavity->isVisible() || scale->isVisible());
        EXPECT_EQ(P->Opt.CBUseColdSpell, v.coldSpell);
        EXPECT_DOUBLE_EQ(P->ColdSpellStart, v.start);
        EXPECT_DOUBLE_EQ(P->ColdSpellStop, v.stop);
        EXPECT_FLOAT_EQ(P->Opt.L_CSTemp, v.temp);
        EXPECT_FLOAT_EQ(P->Opt.IsoEmiss, v.emiss);
        EXPECT_DOUBLE_EQ(P->Opt.L_ScalePixPerm, v.pixPerMetre);
        EXPECT_DOUBLE_EQ(P->Opt.L_scale, v.length);
        // Nothing was changed by the person: there is nothing to save.
        EXPECT_TRUE(P->DataSaved);
    }
}

}  // namespace

namespace {

// Function 1 of a data file named as a person names it is made step-wise and its steps are
// typed. Saving the data file offers the table first, beside the data file under its name,
// and the data file names it: opened again, the steps are there. Answered No at that save,
// the table is offered again when another file is opened, and the data file, which then
// names a new step file, is asked about after it.
TEST_F(InputOptionWindowsTest, TypedStepsAreSavedWithTheDataFileThatNamesThem) {
    const std::string dat = files / "Wand 0,2m \xC3\xA4.dat";
    const std::string fun = files / "WAND 0,2M \xC3\xA4.FUN";
    const std::string typed = "% comment\n0 1\n1h 2\n2h\t3\n3h 5";
    const std::vector<std::string> typedLines{"% comment", "0 1", "1h 2", "2h\t3", "3h 5"};
    const std::string question = LangMenuText(350) + " 1?";
    struct Case {
        const char* what;
        std::deque<Answer> atSave;  // the answers while the data file is saved
        std::deque<Answer> atOpen;  // and while the next file is opened
        std::vector<std::string> questions;
    };
    const Case cases[] = {
        {"saved with the data file", {Answer::Yes}, {}, {question}},
        {"saved when the next file is opened", {Answer::No}, {Answer::Yes, Answer::Yes},
         {question, question, LangMenuText(349) + " ?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(fun);
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", dat, fs::copy_options::overwrite_existing);
        openName = dat;
        h.answers = {Answer::No};
        action("OpenDAT1")->trigger();
        ASSERT_FALSE(P->InputError);
        ASSERT_TRUE(P->DataSaved);

        action("Function11")->trigger();
        auto* func = child<FunctionWindow>("FuncForm1");
        QTest::mouseClick(func->kindButton(2), Qt::LeftButton);  // step-wise linear
        QTest::mouseClick(func->stepsButton(), Qt::LeftButton);
        auto* steps = child<StepsWindow>("StepsForm1");
        ASSERT_TRUE(steps->isVisible());
        std::vector<std::string> proposed;
        steps->setFileChooser([&proposed](bool save, bool, std::string& name) {
            proposed.push_back(name);
            return save;
        });
        TypeInto(steps->editor(), QString::fromStdString(typed));
        steps->action("Validate1")->trigger();
        ASSERT_EQ(P->TimeFuncs[1].nsteps, 4) << steps->statusText().toStdString();

        h.questions.clear();
        h.answers = c.atSave;
        action("SaveDAT1")->trigger();
        h.answers = c.atOpen;
        action("OpenDAT1")->trigger();  // the same file again
        EXPECT_EQ(h.questions, c.questions);
        // The save dialog proposed the data file's own name for the table, beside it.
        ASSERT_EQ(proposed.size(), 1u);
        EXPECT_EQ(proposed[0], fun);
        ASSERT_TRUE(fs::exists(fun));
        // Read back, the data file names the table and the table holds what was typed.
        EXPECT_EQ(P->TimeFuncs[1].kind, 3);
        EXPECT_EQ(P->TimeFuncs[1].stepfile, fs::path(fun).filename().string());
        EXPECT_EQ(P->StepTables[1].lines, typedLines);
        EXPECT_TRUE(P->DataSaved);
        steps->close();
    }
}

// A step window whose table has no file yet shows the name it would be saved under, which
// follows the data file: after Save As under another name, the new name.
TEST_F(InputOptionWindowsTest, StepWindowCaptionFollowsTheDataFilesName) {
    openName = copyExample("wall.DAT");
    action("OpenDAT1")->trigger();
    auto* steps = child<StepsWindow>("StepsForm2");
    ASSERT_TRUE(P->TimeFuncs[2].stepfile.empty());
    EXPECT_EQ(steps->windowTitle().toStdString(), LangMenuText(25) + " - WALL.FUN     ");
    openName = files / "other name.DAT";
    action("SaveAsDAT1")->trigger();
    ASSERT_EQ(P->CurrentFileName, openName);
    EXPECT_EQ(steps->windowTitle().toStdString(), LangMenuText(25) + " - OTHER NAME.FUN     ");
}

}  // namespace

namespace {

// A note of 65 characters with a comma before a digit, typed into the notes window and saved:
// the data file holds it as typed on its line of 65 characters, and opened again the window
// shows every character as typed.
TEST_F(InputOptionWindowsTest, ATypedNoteComesBackAsTyped) {
    openName = copyExample("wall.DAT");
    action("OpenDAT1")->trigger();
    action("Projectnotes1")->trigger();
    auto* notes = child<ProjectNotesWindow>("Memoform");
    ASSERT_TRUE(notes->isVisible());
    const QString typed = QString::fromUtf8("Gro\xC3\x9F" "e Wand 0,2m 1234567890123456789012345678901234567890123456789");
    ASSERT_EQ(typed.size(), 65);
    QTextCursor end(notes->memo()->document());
    end.movePosition(QTextCursor::End);
    notes->memo()->setTextCursor(end);
    notes->memo()->setFocus();
    QTest::keyClick(notes->memo(), Qt::Key_Return);
    QTest::keyClicks(notes->memo(), typed);
    notes->close();
    EXPECT_FALSE(P->DataSaved);
    action("SaveDAT1")->trigger();
    std::ifstream in(openName, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Line 10, in Windows-1252: the note as typed, nothing after it.
    EXPECT_NE(bytes.str().find("\r\nGro\xDF" "e Wand 0,2m 1234567890123456789012345678901234567890123456789\r\n"),
              std::string::npos);
    h.answers = {Answer::No};
    action("OpenDAT1")->trigger();
    action("Projectnotes1")->trigger();
    const QStringList lines = notes->memo()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3], typed);
    notes->close();
    EXPECT_TRUE(P->DataSaved);
}

}  // namespace

namespace {

// Stands in for the web browser: records the pages handed to it.
class Browser : public QObject {
    Q_OBJECT
public:
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// "Info" beside ω is a link: it reads "Info", and a click opens the page about successive
// over-relaxation.
TEST_F(InputOptionWindowsTest, TheInfoBesideOmegaOpensItsPage) {
    Browser browser;
    action("Optionsforsteadystatecalculation1")->trigger();
    auto* opt = child<SteadyOptionsWindow>("Optform");
    ASSERT_TRUE(opt->isVisible());
    QLabel* info = nullptr;
    for (QLabel* l : opt->findChildren<QLabel*>())
        if (l->text().contains(QStringLiteral(">Info<"))) info = l;
    ASSERT_NE(info, nullptr);
    QTest::mouseClick(info, Qt::LeftButton, Qt::NoModifier, info->rect().center());
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0], QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Successive_over-relaxation")));
    opt->close();
}

}  // namespace

#include "InputOptionWindowsTest.moc"
