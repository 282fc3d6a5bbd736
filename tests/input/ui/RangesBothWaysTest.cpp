/*
 * Checks that the range each input window accepts matches the one the data file reader accepts.
 * The first test splices a value into a copy of alloptions.DAT, expects the reader to take it
 * exactly when in range, then has the matching window close untouched over the problem; an
 * out-of-range value is put into the problem directly so the window judges the same number. The
 * second types values just below the offered range and expects one named refusal, while the same
 * value carried by the problem lets the window close. WindowCloses drives each window alike.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "input/DatFile.h"
#include "input/InputMesh.h"
#include "input/ui/BCWindow.h"
#include "input/ui/FunctionWindow.h"
#include "input/ui/InitTempWindow.h"
#include "input/ui/ResWindow.h"
#include "input/ui/SegmentWindow.h"
#include "input/ui/SteadyOptionsWindow.h"
#include "input/ui/ThermWindow.h"
#include "input/ui/TransientOptionsWindow.h"
#include "tests/fixtures/QtTestApplication.h"
#include "tests/input/InputTestFiles.h"
#include "tests/input/ui/TableDriver.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

// The material pick list ThermWindow is built with; it supplies the window's default row.
const std::string kPickList = std::string(NODRA_TEST_DATA_DIR) + "/picklist/Mtrl50.txt";

// Names the window WindowCloses builds; Function1 is the window for time function 1.
enum class Win { SegmentsX, Therm, BC, Res, InitTemp, Steady, Transient, Function1 };

// Whether the window, shown over P as it is, closes without a value being changed.
bool WindowCloses(Problem& P, Win win) {
    // Table windows are asked through FormShow then FormCloseQuery, which returns whether they may
    // close. The two option windows are shown and their OK handler called, and they count as
    // closed when the handler hid them. Each window is a local and goes away on return.
    switch (win) {
    case Win::SegmentsX: {
        SegmentWindow w(P, MeshDir::X);
        w.FormShow();
        return w.FormCloseQuery();
    }
    case Win::Therm: {
        ThermWindow w(P, kPickList);
        w.FormShow();
        return w.FormCloseQuery();
    }
    case Win::BC: {
        BCWindow w(P);
        w.FormShow();
        return w.FormCloseQuery();
    }
    case Win::Res: {
        ResWindow w(P);
        w.FormShow();
        return w.FormCloseQuery();
    }
    case Win::InitTemp: {
        InitTempWindow w(P);
        w.FormShow();
        return w.FormCloseQuery();
    }
    case Win::Steady: {
        SteadyOptionsWindow w(P);
        w.show();
        w.BitBtn1Click();
        return !w.isVisible();
    }
    case Win::Transient: {
        TransientOptionsWindow w(P);
        w.show();
        w.okbtnClick();
        return !w.isVisible();
    }
    case Win::Function1: {
        FunctionWindow w(P, 1);
        w.FormShow();
        return w.FormCloseQuery();
    }
    }
    // Reached only for a value outside the enumerators.
    return false;
}

// Seventeen significant digits let the text read back as the same double; %g drops trailing zeros,
// so 0.5 prints as 0.5 and 1e8 + 1 as 100000001.
std::string Text(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

}  // namespace

// One range per input, both ways: each bound of a window's field, carried by a data file, is
// read and leaves the window able to close untouched; a value just beyond it is refused by
// the reader on its line, and by the window when the problem holds it. A λ of 1e-7 or a
// segment of 5 µm that the reader takes used to keep the F5 or F3 window from closing until
// the person changed a value they never touched.
TEST(RangesBothWays, EachBoundReadsAndClosesItsWindowAndBeyondItNeither) {
    // ReplaceOnce is given a line's whole text in from and its replacement, so each case changes
    // one value of the base file.
    const std::string base = ReadBytes(TestData("input/alloptions.DAT"));
    struct Case {
        const char* what;
        Win win;
        std::string from, before, after;  // the line's text is before + the value + after
        double value;
        bool inRange;
        std::function<void(Problem&, double)> set;
    };
    const auto segment = [](Problem& P, double v) { P.SegLenX[1] = v; };
    const auto expansion = [](Problem& P, double v) { P.SegExpX[2] = v; };
    // Rectangle 1's: the window takes its default row from the pick list when it is created.
    const auto lambdaX = [](Problem& P, double v) { P.ThermProps[2].lx = static_cast<float>(v); };
    // ThermProps[3] pairs with the r2 line as ThermProps[2] does with r1.
    const auto capacity = [](Problem& P, double v) { P.ThermProps[3].c = static_cast<float>(v); };
    const auto temperature = [](Problem& P, double v) { P.BCTypes[2].value = v; };
    const auto flux = [](Problem& P, double v) { P.BCTypes[1].value = v; };
    const auto resistance = [](Problem& P, double v) { P.BCTypes[2].r = static_cast<float>(v); };
    const auto initial = [](Problem& P, double v) { P.DefaultInitTemp = static_cast<float>(v); };
    const auto omega = [](Problem& P, double v) { P.Omega = static_cast<float>(v); };
    const auto flowLimit = [](Problem& P, double v) { P.FlowErrLimit = static_cast<float>(v); };
    const auto maxIter = [](Problem& P, double v) { P.MaxIter = static_cast<int32_t>(v); };
    const auto simTime = [](Problem& P, double v) { P.SimTime = v; };
    const auto curTime = [](Problem& P, double v) { P.CurTime = v; };
    const auto f1 = [](Problem& P, double v) { P.TimeFuncs[1].f1 = v; };
    const auto tp = [](Problem& P, double v) { P.TimeFuncs[1].tp = v; };
    // For the x1 line the value replaces its first number: x1:<value> :10 :1.
    const std::string seg = "x1:", segEnd = " :10 :1";
    // Float fields are tried at float's limits (3.4e38, 1e-40) and double ones at double's
    // (1.7e308, 1e-300); iterations go to 1e8 + 1, which still fits int32_t.
    const std::vector<Case> cases = {
        {"segment of 5 µm", Win::SegmentsX, "x1:0.5 :10 :1", seg, segEnd, 0.000005, true, segment},
        {"segment of 1e-300 m", Win::SegmentsX, "x1:0.5 :10 :1", seg, segEnd, 1e-300, true, segment},
        {"segment of 1.7e308 m", Win::SegmentsX, "x1:0.5 :10 :1", seg, segEnd, 1.7e308, true, segment},
        {"segment of 0 m", Win::SegmentsX, "x1:0.5 :10 :1", seg, segEnd, 0, false, segment},
        {"expansion 0.5", Win::SegmentsX, "x2:0.5 :12 :1.1", "x2:0.5 :12 :", "", 0.5, true, expansion},
        {"expansion 2", Win::SegmentsX, "x2:0.5 :12 :1.1", "x2:0.5 :12 :", "", 2, true, expansion},
        {"expansion 2.001", Win::SegmentsX, "x2:0.5 :12 :1.1", "x2:0.5 :12 :", "", 2.001, false, expansion},
        {"λ of 1e-7", Win::Therm, "r1:0 :0 :1 :1 :0.04", "r1:0 :0 :1 :1 :", "", 1e-7, true, lambdaX},
        {"λ of 1e-40", Win::Therm, "r1:0 :0 :1 :1 :0.04", "r1:0 :0 :1 :1 :", "", 1e-40, true, lambdaX},
        {"λ of 3.4e38", Win::Therm, "r1:0 :0 :1 :1 :0.04", "r1:0 :0 :1 :1 :", "", 3.4e38, true, lambdaX},
        {"λ of 0", Win::Therm, "r1:0 :0 :1 :1 :0.04", "r1:0 :0 :1 :1 :", "", 0, false, lambdaX},
        {"λ of -1e-7", Win::Therm, "r1:0 :0 :1 :1 :0.04", "r1:0 :0 :1 :1 :", "", -1e-7, false, lambdaX},
        {"C of 1e-7", Win::Therm, "r2:1 :1 :2 :2 :2.5 :2.5 :2.4", "r2:1 :1 :2 :2 :2.5 :2.5 :", "", 1e-7, true, capacity},
        {"temperature of -999999.99999", Win::BC, "t2:B :20 :0.13", "t2:B :", " :0.13", -999999.99999, true, temperature},
        {"temperature of 999999.99999", Win::BC, "t2:B :20 :0.13", "t2:B :", " :0.13", 999999.99999, true, temperature},
        {"temperature of 1e6", Win::BC, "t2:B :20 :0.13", "t2:B :", " :0.13", 1e6, false, temperature},
        {"temperature of 1e30", Win::BC, "t2:B :20 :0.13", "t2:B :", " :0.13", 1e30, false, temperature},
        {"temperature of -1.7e308", Win::BC, "t2:B :20 :0.13", "t2:B :", " :0.13", -1.7e308, false, temperature},
        {"flux of -999999.99999", Win::BC, "t1:A :0", "t1:A :", "", -999999.99999, true, flux},
        {"flux of 999999.99999", Win::BC, "t1:A :0", "t1:A :", "", 999999.99999, true, flux},
        {"flux of -1e6", Win::BC, "t1:A :0", "t1:A :", "", -1e6, false, flux},
        {"flux of 1e39", Win::BC, "t1:A :0", "t1:A :", "", 1e39, false, flux},
        {"surface resistance of 0", Win::BC, "t2:B :20 :0.13", "t2:B :20 :", "", 0, true, resistance},
        {"surface resistance of 3.4e38", Win::BC, "t2:B :20 :0.13", "t2:B :20 :", "", 3.4e38, true, resistance},
        {"surface resistance of -0.01", Win::BC, "t2:B :20 :0.13", "t2:B :20 :", "", -0.01, false, resistance},
        {"initial temperature of -3.4e38", Win::InitTemp, "default:12", "default:", "", -3.4e38, true, initial},
        {"initial temperature of 3.4028e38", Win::InitTemp, "default:12", "default:", "", 3.4028e38, false, initial},
        {"ω of 1", Win::Steady, "&1.7 omega", "&", " omega", 1, true, omega},
        {"ω of 2", Win::Steady, "&1.7 omega", "&", " omega", 2, true, omega},
        {"ω of 0.5", Win::Steady, "&1.7 omega", "&", " omega", 0.5, false, omega},
        {"ω of 2.01", Win::Steady, "&1.7 omega", "&", " omega", 2.01, false, omega},
        {"flow limit of 1e-30", Win::Steady, "&0.001 flow error", "&", " flow error", 1e-30, true, flowLimit},
        {"flow limit of 1", Win::Steady, "&0.001 flow error", "&", " flow error", 1, true, flowLimit},
        {"flow limit of 0", Win::Steady, "&0.001 flow error", "&", " flow error", 0, false, flowLimit},
        {"flow limit of 1.01", Win::Steady, "&0.001 flow error", "&", " flow error", 1.01, false, flowLimit},
        {"1 iteration", Win::Steady, "&5000 iterations", "&", " iterations", 1, true, maxIter},
        {"0 iterations", Win::Steady, "&5000 iterations", "&", " iterations", 0, false, maxIter},
        {"1e8 iterations", Win::Steady, "&5000 iterations", "&", " iterations", 1e8, true, maxIter},
        {"-1 iterations", Win::Steady, "&5000 iterations", "&", " iterations", -1, false, maxIter},
        {"1e8+1 iterations", Win::Steady, "&5000 iterations", "&", " iterations", 1e8 + 1, false, maxIter},
        {"stop time of 0.0001 s", Win::Transient, "stop time:172800", "stop time:", "", 0.0001, true, simTime},
        {"stop time of 1e12 s", Win::Transient, "stop time:172800", "stop time:", "", 1e12, true, simTime},
        {"stop time of 0 s", Win::Transient, "stop time:172800", "stop time:", "", 0, false, simTime},
        {"current time of -1e12 s", Win::Transient, "current time:7200", "current time:", "", -1e12, true, curTime},
        {"f1 of -1e10", Win::Function1, "f1:A :5 :10 :3600 :86400", "f1:A :", " :10 :3600 :86400", -1e10, true, f1},
        {"f1 of 1.1e10", Win::Function1, "f1:A :5 :10 :3600 :86400", "f1:A :", " :10 :3600 :86400", 1.1e10, false, f1},
        {"tp of 1e10", Win::Function1, "f1:A :5 :10 :3600 :86400", "f1:A :5 :10 :3600 :", "", 1e10, true, tp},
        {"tp of 0", Win::Function1, "f1:A :5 :10 :3600 :86400", "f1:A :5 :10 :3600 :", "", 0, false, tp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh host and folder per case, so messages and files do not carry over.
        ScriptedHost h;
        ScopedHost scope(h);
        TempFolder folder;
        const std::string path = folder / "ranges.DAT";
        // The file: read exactly when the value is in range.
        WriteBytes(path, ReplaceOnce(base, c.from, c.before + Text(c.value) + c.after));
        auto P = std::make_unique<Problem>();
        // DatReadReason is printed when the result differs, to show why the line was taken or
        // refused.
        EXPECT_EQ(ReadDatFile(*P, path), c.inRange) << P->DatReadReason;
        // The window: over the value read, or over the same value in the problem.
        if (!c.inRange) {
            // An out-of-range file can not be read, so the base file is read instead and set puts
            // the same value into the problem directly.
            WriteBytes(path, base);
            ASSERT_TRUE(ReadDatFile(*P, path)) << P->DatReadReason;
            c.set(*P, c.value);
        }
        // The window must close untouched exactly when the value is in range.
        EXPECT_EQ(WindowCloses(*P, c.win), c.inRange);
    }
}

// A person is held to the range a column or field offers them; a value the problem brought (a
// data file, a drawing's conversion) keeps to the wider range the reader shares. Typed below
// the bound, a value is refused and named with the range offered, in the box, the status line
// and the cell's tip; the same value from the problem leaves the window free to close; a value
// on the bound is taken.
TEST(RangesBothWays, TypedBelowTheOfferedRangeIsRefusedButTheSameValueFromTheProblemIsNot) {
    // Each message names its column title, the row counted from 1 and the range offered: table row
    // 0 is row 1, table row 1 is row 2.
    const std::string length = "Length [m] in row 1: the value must be between 1e-05 and 1.7e+308.";
    const std::string material = " in row 2: the value must be between 1e-06 and 3.4e+38.";
    const std::string lambdaX = "Thermal conductivity x [W/(m·K)]" + material;
    const std::string lambdaY = "Thermal conductivity y [W/(m·K)]" + material;
    const std::string capacity = "Volumetric heat capacity [MJ/(m³·K)]" + material;
    // The steady-state fields report their range in percent, 0.0009 to 100.
    const std::string limit = "Enter a number from 0.0009 to 100";
    struct Case {
        const char* what;
        Win win;
        int column;         // of a table window (its first row that takes the value)
        const char* field;  // of the steady-state options
        const char* typed;
        std::string message;  // empty: taken
        std::function<void(Problem&)> fill;  // the same value carried by the problem
    };
    // Column indexes come from the windows' own constants, so the cases follow their layouts.
    const int len = SegmentWindow::kColLength, lx = ThermWindow::kColLx, ly = ThermWindow::kColLy,
              c = ThermWindow::kColC;
    // Values just under each bound are refused and those on it (10 µm, 1e-6, 0.0009 %) taken. The
    // fill lambdas carry the same values in stored form, e.g. 0.0008 % as the fraction 0.0008 /
    // 100 = 0.000008.
    const std::vector<Case> cases = {
        {"length of 9 µm", Win::SegmentsX, len, nullptr, "0.000009", length, [](Problem& P) { P.SegLenX[1] = 0.000009; }},
        {"length of 0.1 µm", Win::SegmentsX, len, nullptr, "0.0000001", length, [](Problem& P) { P.SegLenX[1] = 1e-7; }},
        {"length of 0", Win::SegmentsX, len, nullptr, "0", length, nullptr},
        {"length of 10 µm", Win::SegmentsX, len, nullptr, "0.00001", "", nullptr},
        {"λx of 9e-7", Win::Therm, lx, nullptr, "0.0000009", lambdaX, [](Problem& P) { P.ThermProps[2].lx = 9e-7f; }},
        {"λy of 9e-7", Win::Therm, ly, nullptr, "0.0000009", lambdaY, [](Problem& P) { P.ThermProps[2].ly = 9e-7f; }},
        {"C of 9e-7", Win::Therm, c, nullptr, "0.0000009", capacity, [](Problem& P) { P.ThermProps[2].c = 9e-7f; }},
        {"λx of 1e-6", Win::Therm, lx, nullptr, "0.000001", "", nullptr},
        {"C of 1e-6", Win::Therm, c, nullptr, "0.000001", "", nullptr},
        {"flow limit of 0.0008 %", Win::Steady, 0, "L_critflow", "0.0008", limit,
         [](Problem& P) { P.FlowErrLimit = 0.000008f; }},
        {"temperature limit of 0.0008 %", Win::Steady, 1, "L_crittemp", "0.0008", limit,
         [](Problem& P) { P.TempErrLimit = 0.000008f; }},
        {"flow limit of 0.0009 %", Win::Steady, 0, "L_critflow", "0.0009", "", nullptr},
        {"temperature limit of 0.0009 %", Win::Steady, 1, "L_crittemp", "0.0009", "", nullptr},
    };
    // A copy: applying a window writes the output file beside the data file.
    TempFolder folder;
    const std::string path = folder / "typed.DAT";
    WriteBytes(path, ReadBytes(TestData("input/alloptions.DAT")));
    // Reads a fresh problem from the copy at each use, so a window's edits do not carry into the
    // next case.
    const auto read = [&path] {
        auto P = std::make_unique<Problem>();
        EXPECT_TRUE(ReadDatFile(*P, path)) << P->DatReadReason;
        // The temperature criterion is open to a problem without modification areas.
        P->NumModAreas = 0;
        return P;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = read();
        bool closes = false;
        std::string tip;
        // For the steady options the case's column is the criterion to choose, 0 flow or 1
        // temperature, since each limit field opens with its criterion.
        if (k.win == Win::Steady) {
            SteadyOptionsWindow w(*P);
            w.show();
            w.criterion(k.column)->click();
            QLineEdit* e = w.field(k.field);
            e->setFocus();
            // selectAll then keyClicks replaces the whole text with the typed value.
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(k.typed));
            // Cleared just before Apply so only its messages are compared.
            h.infos.clear();
            // BitBtn1Click is the handler WindowCloses also uses as the steady window's Apply.
            w.BitBtn1Click();
            closes = !w.isVisible();
        } else {
            std::unique_ptr<TableWindow> w;
            if (k.win == Win::SegmentsX)
                w = std::make_unique<SegmentWindow>(*P, MeshDir::X);
            else
                w = std::make_unique<ThermWindow>(*P, kPickList);
            w->show();
            // Material row 1 is the first to take a typed value, row 0 holding the pick-list
            // default; segments start at row 0.
            const int row = k.win == Win::Therm ? 1 : 0;
            // This TypeInto, from the table driver, edits one cell and reports whether it could.
            ASSERT_TRUE(TypeInto(w->table(), row, k.column, QString::fromLatin1(k.typed)));
            // The tip is read before the close query, so the refused cell must carry the message
            // already after typing.
            tip = w->table()->model()->index(row, k.column).data(Qt::ToolTipRole).toString().toStdString();
            h.infos.clear();
            closes = w->FormCloseQuery();
        }
        // A case closes exactly when it has no message.
        EXPECT_EQ(closes, k.message.empty());
        if (!k.message.empty()) {
            // Exactly one box, naming the range; table windows must also put it in the cell's tip
            // and among the status texts.
            EXPECT_EQ(h.infos, std::vector<std::string>{k.message});
            if (k.win != Win::Steady) {
                EXPECT_EQ(tip, k.message);
                EXPECT_NE(std::find(h.statuses.begin(), h.statuses.end(), k.message), h.statuses.end());
            }
        }
        // The same value, carried by a freshly read problem rather than typed, must not stop the
        // window closing.
        if (k.fill) {
            auto Q = read();
            k.fill(*Q);
            EXPECT_TRUE(WindowCloses(*Q, k.win)) << "the same value from the problem";
        }
    }
}
