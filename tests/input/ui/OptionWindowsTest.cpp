// The option windows driven as a user drives them; what each sets is written to a data file
// and read back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/TDep.h"
#include "input/DatFile.h"
#include "input/ui/FrameCavityWindow.h"
#include "input/ui/NumericalMeshWindow.h"
#include "input/ui/ProjectNotesWindow.h"
#include "input/ui/SteadyOptionsWindow.h"
#include "input/ui/TDepGraphWindow.h"
#include "input/ui/TDepWindow.h"
#include "input/ui/TransientOptionsWindow.h"
#include "tests/fixtures/QtTestApplication.h"
#include "tests/fixtures/Screenshot.h"
#include "tests/fixtures/TempFolder.h"

using namespace nodra;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// Gives the text LangMenuText holds for index i, so the messages the tests expect follow that
// table rather than words copied into the test.
const std::string& T(int i) { return LangMenuText(i); }

// Clicks as a mouse would, so the widget's own signal handlers run. A check box or radio button is
// pressed eight pixels from its left edge at half height, where its indicator sits; the centre of
// one wider than its label can fall outside the area that toggles it. A null button fails the
// test, but ASSERT_NE then returns from this helper only, not from the test.
void Click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    const bool radio = qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, radio ? QPoint(8, b->height() / 2) : b->rect().center());
}

// Replaces a line edit's text the way a person does: focus, select all, one Backspace to empty it,
// then the text key by key. Handlers that react to each edit see the empty field and every prefix
// on the way, which is why a field such as the cold-spell start reaches the problem before any
// Close.
void TypeInto(QLineEdit* e, const QString& text) {
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

// Each test gets a copy of the wall example read into P, a temporary folder to write in, and a
// scripted host whose recorded messages the tests inspect.
class OptionWindowsTest : public ::testing::Test {
protected:
    // scope is bound to h in the initializer list; h is declared first, so it exists before scope
    // is built and outlives it when members are destroyed in reverse order.
    OptionWindowsTest() : scope(h) {
        const std::string wall = folder / "wall.DAT";
        // The example is copied into the test's own folder before reading, so anything later
        // written beside the data file lands in the temporary folder and the example stays
        // unchanged.
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", wall);
        EXPECT_TRUE(ReadDatFile(*P, wall));
        // Messages raised while reading are dropped, so hasInfo sees only what the test's own
        // steps produce.
        h.infos.clear();
    }
    // True when some recorded message equals text exactly; a message merely containing text does
    // not count.
    bool hasInfo(const std::string& text) const { return std::find(h.infos.begin(), h.infos.end(), text) != h.infos.end(); }
    // The problem written to a data file and read back into a fresh one.
    std::unique_ptr<Problem> RoundTrip() {
        const std::string path = folder / "back.DAT";
        std::string error;
        // EXPECT rather than ASSERT: a failed write reports its error text and still lets the
        // reread run, so the checks on the returned problem show what went missing.
        EXPECT_TRUE(WriteDatFile(*P, path, error)) << error;
        // A fresh Problem, so every value checked on it must have come through the file and none
        // is left over from P.
        auto back = std::make_unique<Problem>();
        EXPECT_TRUE(ReadDatFile(*back, path));
        return back;
    }

    // Records the message and status texts the windows send, in order; tests clear infos before
    // the step they check.
    ScriptedHost h;
    ScopedHost scope;
    // A fresh folder per test; wall.DAT and back.DAT are written inside it.
    TempFolder folder;
    // Initialized at its declaration, before the constructor body reads wall.DAT into it;
    // TDepWindowTest builds its window over P only after that body has run.
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
};

// ---- Steady-state options ------------------------------------------------------------------

TEST_F(OptionWindowsTest, SteadyCriterionLimitsAndOmegaAreAppliedAndKeptInTheDataFile) {
    // The window edits the problem it is given in place; values reach P on Apply, except where a
    // step below shows one stored at once.
    SteadyOptionsWindow w(*P);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Options for steady-state calc"));
    // Criterion 0 is the flow one (choosing it sets StopOnFlow on Apply below), and only its error
    // field is open.
    EXPECT_TRUE(w.criterion(0)->isChecked());
    EXPECT_TRUE(w.field("L_critflow")->isEnabled());
    EXPECT_FALSE(w.field("L_crititer")->isEnabled());

    // Choosing the iteration criterion opens its field and closes the flow one: the two swap with
    // the choice.
    Click(w.criterion(2));
    EXPECT_TRUE(w.field("L_crititer")->isEnabled());
    EXPECT_FALSE(w.field("L_critflow")->isEnabled());
    Click(w.criterion(0));
    // The field is in percent: 0.05 % is stored as the fraction 0.05 / 100 = 0.0005 checked below.
    TypeInto(w.field("L_critflow"), QStringLiteral("0.05"));
    TypeInto(w.field("L_w"), QStringLiteral("1.8"));
    Click(w.check("Optimizew1"));
    EXPECT_FALSE(P->Opt.Optimizew1);  // a box holds at once
    // Apply checks the fields, stores them and hides the window when all are in range.
    Click(w.applyButton());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FLOAT_EQ(P->FlowErrLimit, 0.0005f);
    EXPECT_FLOAT_EQ(P->Omega, 1.8f);
    EXPECT_TRUE(P->StopOnFlow);

    // Rereading shows the limit, ω, the cleared Optimizew1 and the flow criterion all go into the
    // data file.
    auto back = RoundTrip();
    EXPECT_FLOAT_EQ(back->FlowErrLimit, 0.0005f);
    EXPECT_FLOAT_EQ(back->Omega, 1.8f);
    EXPECT_FALSE(back->Opt.Optimizew1);
    EXPECT_TRUE(back->StopOnFlow);

    // Out of range: the window stays and says the range; Cancel keeps the stored values.
    w.show();
    // 200 % lies above the 0.0009 to 100 % the field offers, so Apply names that range and leaves
    // the window up.
    TypeInto(w.field("L_critflow"), QStringLiteral("200"));
    Click(w.applyButton());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(hasInfo("Enter a number from 0.0009 to 100"));
    TypeInto(w.field("L_critflow"), QStringLiteral("5"));
    // Cancel hides without storing the 5 typed since, so P keeps 0.0005.
    Click(w.cancelButton());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FLOAT_EQ(P->FlowErrLimit, 0.0005f);
}

// An error limit is kept as a single fraction; the window shows its digits in percent
// (1e-09 as 1e-07 %, not 9.9999994e-08), and Apply over the untouched fields keeps it exactly.
TEST_F(OptionWindowsTest, ErrorLimitsShowTheDigitsTheirSinglesHold) {
    // Each fraction is put into both limits and must be shown as its percent text, e.g. 0.00123 ×
    // 100 = 0.123 and 1e-9 × 100 = 1e-07.
    struct Case {
        float fraction;
        const char* shown;
    };
    for (const Case& c : {Case{1e-9f, "1e-07"}, Case{3e-9f, "3e-07"}, Case{1e-6f, "0.0001"}, Case{0.00123f, "0.123"},
                          Case{0.0001f, "0.01"}, Case{1.0f, "100"}}) {
        SCOPED_TRACE(c.shown);
        P->FlowErrLimit = c.fraction;
        P->TempErrLimit = c.fraction;
        // A new window per case, so its fields are filled from the limits just set.
        SteadyOptionsWindow w(*P);
        w.show();
        EXPECT_EQ(w.field("L_critflow")->text().toStdString(), c.shown);
        EXPECT_EQ(w.field("L_crittemp")->text().toStdString(), c.shown);
        // 1e-9, 3e-9 and 1e-6 show below the 0.0009 % a person may type, yet Apply over the
        // untouched fields must still close the window.
        Click(w.applyButton());
        EXPECT_FALSE(w.isVisible());
        // EXPECT_EQ, not FLOAT_EQ: the float must come back bit for bit after being shown as text
        // and taken back on Apply.
        EXPECT_EQ(P->FlowErrLimit, c.fraction);
        EXPECT_EQ(P->TempErrLimit, c.fraction);
    }
}

TEST_F(OptionWindowsTest, OmegaSpinnerStoresAtOnceWithinItsRange) {
    SteadyOptionsWindow w(*P);
    int refreshes = 0;
    // Counts how often the window calls its refresh callback.
    w.setSolveRefresh([&refreshes] { ++refreshes; });
    // 2.0 is the top of ω's range, so the up click can not raise it.
    P->Omega = 2.0f;
    w.show();
    Click(w.spinner(true));
    EXPECT_FLOAT_EQ(P->Omega, 2.0f);
    Click(w.spinner(false));
    // The down click steps by 0.01 and stores straight into P, updating the field's text as well.
    EXPECT_FLOAT_EQ(P->Omega, 1.99f);  // before Apply
    EXPECT_EQ(w.field("L_w")->text(), QStringLiteral("1.99"));
    // Set behind the window's back; FormShow reloads the fields from P without hiding, giving the
    // lower bound 1.0, which the down click leaves as it is.
    P->Omega = 1.0f;
    w.FormShow();
    Click(w.spinner(false));
    EXPECT_FLOAT_EQ(P->Omega, 1.0f);
    EXPECT_EQ(refreshes, 3);
}

TEST_F(OptionWindowsTest, TemperatureCriterionIsRefusedWithModificationAreas) {
    SteadyOptionsWindow w(*P);
    w.show();
    // Without modification areas the temperature criterion is accepted: message T(899) is posted
    // and the choice and its field stay.
    Click(w.criterion(1));
    EXPECT_TRUE(hasInfo(T(899)));
    EXPECT_TRUE(w.criterion(1)->isChecked());
    EXPECT_TRUE(w.field("L_crittemp")->isEnabled());

    // With one modification area the same click is refused and the choice falls back to flow,
    // closing the temperature field.
    P->NumModAreas = 1;
    const std::string refusal =
        "The temperature criterion in options for steady-state can not be used with internal modifications.  "
        "Flow criterion will now be chosen.";
    Click(w.criterion(1));
    EXPECT_TRUE(hasInfo(refusal));
    EXPECT_TRUE(w.criterion(0)->isChecked());
    EXPECT_FALSE(w.field("L_crittemp")->isEnabled());

    // The driver opens the window for a stored temperature criterion with areas: showing it
    // refuses in the same words and takes the flow criterion for Apply.
    w.hide();
    // The comma operator sets both flags in one statement, storing the temperature criterion the
    // window must now reject on showing.
    P->StopOnTemp = true, P->StopOnFlow = false;
    // Cleared so a refusal found next can only come from showing the window.
    h.infos.clear();
    w.show();
    EXPECT_TRUE(hasInfo(refusal));
    EXPECT_TRUE(w.criterion(0)->isChecked());
    // Apply then stores the flow criterion in place of the temperature one.
    Click(w.applyButton());
    EXPECT_TRUE(P->StopOnFlow);
    EXPECT_FALSE(P->StopOnTemp);
}

// Every change made in the window is an edit of the problem: the close question asks to save
// it, so the data file gets what the window shows. Looking and cancelling is none.
TEST_F(OptionWindowsTest, SteadyOptionChangesMarkTheDataAsChanged) {
    // One window is reused: each case shows it, makes its change and hides it, so what earlier
    // cases chose, such as the criterion, carries into later ones.
    SteadyOptionsWindow w(*P);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool edited;
    };
    const Case cases[] = {
        {"omega typed, Apply", [&] {
             TypeInto(w.field("L_w"), QStringLiteral("1.8"));
             Click(w.applyButton());
         }, true},
        {"flow error typed, Apply", [&] {
             TypeInto(w.field("L_critflow"), QStringLiteral("0.05"));
             Click(w.applyButton());
         }, true},
        {"temperature criterion and its error, Apply", [&] {
             Click(w.criterion(1));
             TypeInto(w.field("L_crittemp"), QStringLiteral("0.2"));
             Click(w.applyButton());
         }, true},
        {"iteration criterion and its maximum, Apply", [&] {
             Click(w.criterion(2));
             TypeInto(w.field("L_crititer"), QStringLiteral("500"));
             Click(w.applyButton());
         }, true},
        {"omega spinner up", [&] { Click(w.spinner(true)); }, true},
        {"omega spinner down", [&] { Click(w.spinner(false)); }, true},
        {"Optimize during calculation", [&] { Click(w.check("Optimizew1")); }, true},
        {"Optimize numerical scheme", [&] { Click(w.check("OptimizeScheme")); }, true},
        {"UseInt", [&] { Click(w.check("CBUseInt")); }, true},
        {"shown and cancelled", [&] { Click(w.cancelButton()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ω is reset to 1.5, inside its 1 to 2 range, so both spinner directions really move it
        // and the typed 1.8 differs from it.
        P->Omega = 1.5f;
        // DataSaved is set before each change; an edit must clear it, and only the cancelled case
        // leaves it set.
        P->DataSaved = true;
        w.show();
        c.change();
        EXPECT_EQ(P->DataSaved, !c.edited);
        w.hide();
    }
}

// ---- Transient options ---------------------------------------------------------------------

TEST_F(OptionWindowsTest, TransientTimesFollowTheirTextsAndGiveTheYearTime) {
    TransientOptionsWindow w(*P);
    w.show();
    // A time text is turned into seconds as it is typed: 2d is 2 × 86400 = 172800 s.
    TypeInto(w.field("StopTimeStr"), QStringLiteral("2d"));
    EXPECT_EQ(w.field("L_SimTime")->text(), QStringLiteral("172800"));
    TypeInto(w.field("L_CurTime"), QStringLiteral("31622400"));  // one year and one day
    // Seconds go back to text with 365-day years: 31622400 = 31536000 + 86400, hence 1y1d.
    EXPECT_EQ(w.field("CurTimeStr")->text(), QStringLiteral("1y1d"));
    Click(w.applyButton());
    EXPECT_FALSE(w.isVisible());
    EXPECT_DOUBLE_EQ(P->SimTime, 172800);
    EXPECT_DOUBLE_EQ(P->CurTime, 31622400);
    // YearTime is the current time within its year: 31622400 − 31536000 = 86400 s.
    EXPECT_DOUBLE_EQ(P->YearTime, 86400);
    auto back = RoundTrip();
    EXPECT_DOUBLE_EQ(back->SimTime, 172800);
    EXPECT_DOUBLE_EQ(back->CurTime, 31622400);

    // A time the window takes is one the data file reads back: 1e13 s no run reaches.
    w.show();
    // Apply refuses 1e13 s: the window stays up and SimTime keeps 172800.
    TypeInto(w.field("L_SimTime"), QStringLiteral("1e13"));
    Click(w.applyButton());
    EXPECT_TRUE(w.isVisible());
    EXPECT_DOUBLE_EQ(P->SimTime, 172800);
    Click(w.cancelButton());

    // Cancel puts the stop time back.
    w.show();
    // Cancel also puts the field's text back to the stored 172800, not only P.
    TypeInto(w.field("L_SimTime"), QStringLiteral("5"));
    Click(w.cancelButton());
    EXPECT_DOUBLE_EQ(P->SimTime, 172800);
    EXPECT_EQ(w.field("L_SimTime")->text(), QStringLiteral("172800"));

    // While a run goes on the current time is the run's.
    P->Solving = true;
    w.show();
    EXPECT_FALSE(w.field("L_CurTime")->isEnabled());
    P->CurTime = 500;
    Click(w.applyButton());
    EXPECT_DOUBLE_EQ(P->CurTime, 500);
}

// ---- Frame-cavity options ------------------------------------------------------------------

TEST_F(OptionWindowsTest, FrameCavityMethodEnablesItsSettings) {
    FrameCavityWindow w(*P);
    w.show();
    // Method button 3 is chosen for wall.DAT; with it the iteration count is open and the forced
    // isotherm limits are closed.
    EXPECT_TRUE(w.method()->button(3)->isChecked());
    EXPECT_TRUE(w.iterations()->isEnabled());
    EXPECT_FALSE(w.field("ForceIsotempMin")->isEnabled());
    // A method click is stored at once: button 2 gives FrameOption 3, so button numbers and stored
    // values differ. The click also swaps which settings are enabled.
    Click(w.method()->button(2));
    EXPECT_EQ(P->Opt.FrameOption, 3);
    EXPECT_TRUE(w.field("ForceIsotempMin")->isEnabled());
    EXPECT_TRUE(w.field("ForceIsotempMax")->isEnabled());
    EXPECT_FALSE(w.iterations()->isEnabled());
    TypeInto(w.field("ForceIsotempMin"), QStringLiteral("-2.5"));
    TypeInto(w.field("ForceIsotempMax"), QStringLiteral("18"));
    // Direction button 2 is stored as DirHeatFlows 2, seen in the reread below.
    Click(w.direction()->button(2));
    TypeInto(w.field("IsoEmiss"), QStringLiteral("1.5"));
    // Close checks the fields before hiding; 1.5 is refused, so the window stays.
    Click(w.closeButton());
    EXPECT_TRUE(w.isVisible());  // emissivity outside 0.01 .. 0.99
    TypeInto(w.field("IsoEmiss"), QStringLiteral("0.5"));
    Click(w.closeButton());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FLOAT_EQ(P->Opt.ForceIsotempMin, -2.5f);
    EXPECT_FLOAT_EQ(P->Opt.IsoEmiss, 0.5f);

    // The reread also covers the isotherm maximum and direction, which are not checked on P.
    auto back = RoundTrip();
    EXPECT_EQ(back->Opt.FrameOption, 3);
    EXPECT_FLOAT_EQ(back->Opt.ForceIsotempMin, -2.5f);
    EXPECT_FLOAT_EQ(back->Opt.ForceIsotempMax, 18.0f);
    EXPECT_EQ(back->Opt.DirHeatFlows, 2);
    EXPECT_FLOAT_EQ(back->Opt.IsoEmiss, 0.5f);

    w.show();
    // Locking disables the method buttons or the panel holding them; the check accepts either, and
    // unlocking must open the panel again.
    w.setLocked(true);
    EXPECT_FALSE(w.method()->button(0)->isEnabled() && w.method()->button(0)->parentWidget()->isEnabled());
    w.setLocked(false);
    EXPECT_TRUE(w.method()->button(0)->parentWidget()->isEnabled());
    nodra::testing::SaveScreenshot(&w, "frame-cavity-options.png");
}

// ---- Temperature dependency, snow, cold spell ----------------------------------------------

class TDepWindowTest : public OptionWindowsTest {
protected:
    // w is built after the base constructor has read wall.DAT into P. setDataDir points the
    // window's file lookups at the temporary folder, where Snow.txt is written.
    TDepWindowTest() : w(*P) {
        w.setDataDir([this] { return folder.str(); });
    }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the window reads it.
    void writeSnow(const std::string& text) { std::ofstream(folder / "Snow.txt") << text; }
    TDepWindow w;
};

TEST_F(TDepWindowTest, SnowFileLoadsAndABadOneKeepsTheOldValues) {
    w.show();
    // No Snow.txt exists yet: the check is refused with T(509) and the full path tried, and box
    // and option stay off.
    Click(w.check("CBSnow1"));
    // It says where it looked: the data folder.
    EXPECT_TRUE(hasInfo(T(509) + ": " + (folder.path() / "Snow.txt").lexically_normal().string()));
    EXPECT_FALSE(w.check("CBSnow1")->isChecked());
    EXPECT_FALSE(P->Opt.CBSnow1);

    // A valid file: λ on the first line, then 24 depths 2, 4 … 48, six to a line, as k % 6 is 0 at
    // 6, 12, 18 and 24, which end a line.
    std::string good = "0.2 lambda of snow\n";
    for (int k = 1; k <= 24; ++k) good += std::to_string(k * 2) + (k % 6 ? " " : "\n");
    writeSnow(good);
    Click(w.check("CBSnow1"));
    EXPECT_TRUE(w.check("CBSnow1")->isChecked());
    EXPECT_TRUE(hasInfo(T(510) + ": Snow.txt"));
    EXPECT_FLOAT_EQ(P->SnowLambda, 0.2f);
    // Depth k sits at index k − 1, so index 23 holds 24 × 2 = 48.
    EXPECT_FLOAT_EQ(P->SnowDepths[23], 48.0f);
    EXPECT_FLOAT_EQ(P->SnowDepths[24], 2.0f);  // the year wraps to the first depth

    // The seventh depth is not a number; Reload must name value 7 and turn snow off.
    writeSnow("0.3\n1 2 3 4 5 6 deep 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24\n");
    Click(w.button("BtnReloadSnow"));
    EXPECT_TRUE(hasInfo("Snow.txt is not good! Error on value 7\r\nFormat should be:\r\nlambda\r\n24 values for snow depth in cm"));
    EXPECT_FALSE(w.check("CBSnow1")->isChecked());
    EXPECT_FALSE(P->Opt.CBSnow1);
    // A refused file changes nothing: λ stays 0.2 and indexes 0 and 5 keep 2 and 12 from the good
    // file.
    EXPECT_FLOAT_EQ(P->SnowLambda, 0.2f);
    EXPECT_FLOAT_EQ(P->SnowDepths[0], 2.0f);
    EXPECT_FLOAT_EQ(P->SnowDepths[5], 12.0f);
}

TEST_F(TDepWindowTest, ColdSpellPeriodIsCheckedBeforeTheWindowCloses) {
    w.show();
    // The cold spell read from wall.DAT runs from day 25 to day 30.
    EXPECT_EQ(w.field("StartCSTimeStr")->text(), QStringLiteral("25d"));
    EXPECT_EQ(w.field("StopCSTimeStr")->text(), QStringLiteral("30d"));
    // The typed start is stored in P at once; the start and stop are checked as a pair on Close.
    TypeInto(w.field("StartCSTimeStr"), QStringLiteral("30d"));
    EXPECT_DOUBLE_EQ(P->ColdSpellStart, 30 * 86400.0);  // at once
    TypeInto(w.field("StopCSTimeStr"), QStringLiteral("25d"));
    // A start after the stop keeps the window up with T(860).
    Click(w.button("Close"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(hasInfo(T(860)));
    // A two-year start brings T(858) and also keeps the window up.
    TypeInto(w.field("StartCSTimeStr"), QStringLiteral("2y"));
    Click(w.button("Close"));
    EXPECT_TRUE(hasInfo(T(858)));
    EXPECT_TRUE(w.isVisible());

    TypeInto(w.field("StartCSTimeStr"), QStringLiteral("10d"));
    // 12d6h is 12.25 days, 12.25 × 86400 = 1058400 s, checked after the reread.
    TypeInto(w.field("StopCSTimeStr"), QStringLiteral("12d6h"));
    TypeInto(w.field("L_CSTemp"), QStringLiteral("-20.5"));
    Click(w.check("CBUseColdSpell"));
    Click(w.check("CBTempDep"));
    // The interval spin box is set directly rather than clicked.
    w.interval()->setValue(250);
    Click(w.button("Close"));
    EXPECT_FALSE(w.isVisible());

    auto back = RoundTrip();
    EXPECT_DOUBLE_EQ(back->ColdSpellStart, 10 * 86400.0);
    EXPECT_DOUBLE_EQ(back->ColdSpellStop, 12.25 * 86400.0);
    EXPECT_FLOAT_EQ(back->Opt.L_CSTemp, -20.5f);
    EXPECT_TRUE(back->Opt.CBUseColdSpell);
    EXPECT_TRUE(back->Opt.CBTempDep);
    EXPECT_EQ(back->Opt.O_TDepInterval, 250);
}

// An information box is a window of its own: showing it takes the activation from the window
// that asked, as a modal box at a display does.
class BoxTakesActivationHost : public ScriptedHost {
public:
    // Records the message as the scripted host does, then shows a real top-level window and waits
    // up to 200 × 10 ms = 2 s for it to become active. The final processEvents delivers the change
    // of activation to the window that asked before info returns; the box is destroyed when the
    // function ends.
    void info(const std::string& text) override {
        ScriptedHost::info(text);
        QWidget box;
        box.setWindowTitle(QStringLiteral("Information"));
        box.show();
        box.activateWindow();
        for (int k = 0; k < 200 && !box.isActiveWindow(); ++k) QTest::qWait(10);
        QApplication::processEvents();
    }
};

// A wrong cold-spell period shows one box, whether the window checks it on Close or on leaving
// it; the box taking the activation away does not check the period a second time.
TEST_F(TDepWindowTest, AWrongColdSpellPeriodShowsOneBox) {
    // Messages in this test are expected in boxes.infos, the host boxScope installs.
    BoxTakesActivationHost boxes;
    ScopedHost boxScope(boxes);
    struct Case {
        const char* start;
        const char* stop;
        int message;
    };
    // A start after the stop, and a two-year start, each expected to give exactly its one message.
    const Case cases[] = {{"30d", "25d", 860}, {"2y", "30d", 858}};
    for (const Case& c : cases) {
        w.show();
        w.activateWindow();
        // Waits up to 2 s for the window to become active, so the box shown later really takes
        // activation from it.
        for (int k = 0; k < 200 && !w.isActiveWindow(); ++k) QTest::qWait(10);
        ASSERT_TRUE(w.isActiveWindow());
        TypeInto(w.field("StartCSTimeStr"), QString::fromLatin1(c.start));
        TypeInto(w.field("StopCSTimeStr"), QString::fromLatin1(c.stop));
        // Cleared after typing, so only what Close and the box that follows produce is counted.
        boxes.infos.clear();
        Click(w.button("Close"));
        QApplication::processEvents();
        // Exactly one entry: a second copy of the message would fail the vector comparison.
        EXPECT_EQ(boxes.infos, std::vector<std::string>{T(c.message)}) << c.start << " " << c.stop;
        EXPECT_TRUE(w.isVisible());
    }
    // A valid period lets Close hide the window.
    TypeInto(w.field("StartCSTimeStr"), QStringLiteral("25d"));
    TypeInto(w.field("StopCSTimeStr"), QStringLiteral("30d"));
    Click(w.button("Close"));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(TDepWindowTest, GraphDrawsTheCurvesOfTheChosenMaterial) {
    // The built-in steel: E(T) is zero at 20 °C and C(T) its capacity, in MJ.
    P->NumTDepMats = 1;
    P->TDepMats[1].name = "TDEP_STEEL";
    P->TDepMats[1].kind = kTDepSteel;
    TDepGraphWindow* g = w.graphWindow();
    g->show();
    const QList<QPointF> c = g->series(1)->points();
    const QList<QPointF> e = g->series(2)->points();
    // One point per degree from −100 to 1000 °C: 1000 − (−100) + 1 = 1101.
    ASSERT_EQ(c.size(), 1101);
    ASSERT_EQ(e.size(), 1101);
    EXPECT_DOUBLE_EQ(c.front().x(), -100.0);
    EXPECT_DOUBLE_EQ(c.back().x(), 1000.0);
    // Index 120 is −100 + 120 = 20 °C.
    EXPECT_NEAR(e[120].y(), 0.0, 1e-9);  // 20 °C
    EXPECT_NEAR(c[120].y(), SteelHeatCapacity(20) / 1e6, 1e-6);
    // T(E) inverts E(T): the enthalpy of 500 °C gives back 500 °C.
    Click(qobject_cast<QAbstractButton*>(g->curveKind()->button(1)));
    // After the switch series 1 holds (E, T) points and series 2 is hidden.
    const QList<QPointF> te = g->series(1)->points();
    ASSERT_FALSE(te.isEmpty());
    const double e500 = SteelEnthalpy(500) / 1e6;
    // Picks the point whose enthalpy lies nearest E(500); its temperature must be within 2 °C of
    // 500.
    const auto near = std::min_element(te.begin(), te.end(), [e500](const QPointF& a, const QPointF& b) {
        return std::fabs(a.x() - e500) < std::fabs(b.x() - e500);
    });
    EXPECT_NEAR(near->y(), 500.0, 2.0);
    EXPECT_FALSE(g->series(2)->isVisible());

    // Saved as SVG, PDF and PNG by the name's extension.
    for (const char* name : {"steel.svg", "steel.pdf", "steel.png"}) {
        const std::string path = folder / name;
        // The chooser fills in the name and returns true, so saveChart writes without asking.
        g->setFileChooser([&path](QString& n) {
            n = QString::fromStdString(path);
            return true;
        });
        g->saveChart();
        // More than 100 bytes shows something was written in each format.
        EXPECT_GT(fs::file_size(path), 100u) << name;
    }
    // A name typed without an extension is saved as SVG.
    const std::string bare = folder / "steel-chart";
    g->setFileChooser([&bare](QString& n) {
        n = QString::fromStdString(bare);
        return true;
    });
    g->saveChart();
    // saveChart appends .svg when the name has no extension.
    EXPECT_GT(fs::file_size(bare + ".svg"), 100u);
}

// ---- Numerical mesh ------------------------------------------------------------------------

// A count of four digits (1000 cells and more) is shown whole, not cut to its last three: the
// field is wider than the digits and the line edit's two-pixel margins on either side.
TEST_F(OptionWindowsTest, NumericalMeshCountsShowFourDigits) {
    NumericalMeshWindow w(*P);
    w.show();
    for (const char* name : {"L_CellsInAllDir", "L_CellsInXDir", "L_CellsInYDir"}) {
        SCOPED_TRACE(name);
        QLineEdit* e = w.field(name);
        ASSERT_NE(e, nullptr);
        EXPECT_GE(e->contentsRect().width(), e->fontMetrics().horizontalAdvance(QStringLiteral("1200")) + 4);
    }
}

TEST_F(OptionWindowsTest, NumericalMeshRefusesTooManyCellsAndMarksChangesOnly) {
    NumericalMeshWindow w(*P);
    int outOfDate = 0;
    // Counts calls to the out-of-date callback, expected once for each Close that stores a change.
    w.setConversionOutOfDate([&outOfDate] { ++outOfDate; });
    // Chained assignment sets all three counts to 50.
    P->MeshCellsX = P->MeshCellsY = P->MeshCellsMax = 50;
    w.show();
    // The maximum for N, 1000, is shown on its button.
    EXPECT_EQ(w.button("GetMaxN")->text(), QStringLiteral("Get max (N=1000)"));
    EXPECT_TRUE(w.button("N50")->isEnabled());
    Click(w.button("Close"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(outOfDate, 0);  // nothing changed

    w.show();
    // 1200 exceeds the 1000 maximum, so Close refuses with the limit and stays open.
    TypeInto(w.field("L_CellsInAllDir"), QStringLiteral("1200"));
    Click(w.button("Close"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(hasInfo("Number of cells must not be greater than 1000."));
    // A preset button fills the field; Close then stores 200 and calls the callback once.
    Click(w.button("N200"));
    EXPECT_EQ(w.field("L_CellsInAllDir")->text(), QStringLiteral("200"));
    Click(w.button("Close"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(P->MeshCellsMax, 200);
    EXPECT_EQ(outOfDate, 1);

    w.show();
    // Changing the expansion group is a change too: this Close calls the callback again and stores
    // ExpGroup 1.
    Click(qobject_cast<QAbstractButton*>(w.expGroup()->button(1)));
    Click(w.button("Close"));
    EXPECT_EQ(outOfDate, 2);
    EXPECT_EQ(P->Opt.ExpGroup, 1);

    w.show();
    // Switching to separate x and y counts disables the presets and the overall maximum and opens
    // the x field.
    Click(qobject_cast<QAbstractButton*>(w.useMesh()->button(1)));
    for (const char* b : {"N50", "N100", "N200", "GetMaxN"}) EXPECT_FALSE(w.button(b)->isEnabled()) << b;
    EXPECT_TRUE(w.field("L_CellsInXDir")->isEnabled());
    // GetMaxNx fills x with 1000, seen after the reread.
    Click(w.button("GetMaxNx"));
    // A y count of 0 is refused on Close.
    TypeInto(w.field("L_CellsInYDir"), QStringLiteral("0"));
    Click(w.button("Close"));
    EXPECT_TRUE(hasInfo("Number of cells in y-dir must be greater than zero"));
    TypeInto(w.field("L_CellsInYDir"), QStringLiteral("75"));
    Click(w.button("Close"));
    EXPECT_FALSE(w.isVisible());
    auto back = RoundTrip();
    EXPECT_EQ(back->MeshCellsX, 1000);
    EXPECT_EQ(back->MeshCellsY, 75);
    EXPECT_EQ(back->MeshCellsMax, 200);
    EXPECT_EQ(back->Opt.UseMesh, 1);
}

// ---- Project notes -------------------------------------------------------------------------

TEST_F(OptionWindowsTest, ProjectNotesShowNonEmptyLinesAndStoreFiveCutLines) {
    ProjectNotesWindow w(*P);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Memory notes for project (maximum 5 rows)"));
    // Empty rows are skipped when shown, so A and C become two adjacent lines.
    P->ProjectNotes = {"A", "", "C", "", ""};
    w.show();
    EXPECT_EQ(w.memo()->toPlainText(), QStringLiteral("A\nC"));
    // Closing stores the shown lines from the top and fills the rest with empty rows.
    w.close();
    EXPECT_EQ(P->ProjectNotes, (std::array<std::string, 5>{"A", "C", "", "", ""}));

    w.show();
    w.memo()->setFocus();
    w.memo()->selectAll();
    QTest::keyClicks(w.memo(), QString(80, QLatin1Char('x')));
    for (int k = 2; k <= 7; ++k) {
        QTest::keyClick(w.memo(), Qt::Key_Return);
        QTest::keyClicks(w.memo(), QStringLiteral("line %1").arg(k));
    }
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(P->ProjectNotes[0], std::string(65, 'x'));
    EXPECT_EQ(P->ProjectNotes[4], "line 5");
    auto back = RoundTrip();
    EXPECT_EQ(back->ProjectNotes, P->ProjectNotes);
}

}  // namespace
