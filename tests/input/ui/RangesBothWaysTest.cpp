#include <gtest/gtest.h>

#include <QApplication>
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

using namespace nodra;
using namespace nodra::testing;

namespace {

const std::string kPickList = std::string(NODRA_TEST_DATA_DIR) + "/picklist/Mtrl50.txt";

enum class Win { SegmentsX, Therm, BC, Res, InitTemp, Steady, Transient, Function1 };

// Whether the window, shown over P as it is, closes without a value being changed.
bool WindowCloses(Problem& P, Win win) {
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
    return false;
}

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
    const std::string seg = "x1:", segEnd = " :10 :1";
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
        ScriptedHost h;
        ScopedHost scope(h);
        TempFolder folder;
        const std::string path = folder / "ranges.DAT";
        // The file: read exactly when the value is in range.
        WriteBytes(path, ReplaceOnce(base, c.from, c.before + Text(c.value) + c.after));
        auto P = std::make_unique<Problem>();
        EXPECT_EQ(ReadDatFile(*P, path), c.inRange) << P->DatReadReason;
        // The window: over the value read, or over the same value in the problem.
        if (!c.inRange) {
            WriteBytes(path, base);
            ASSERT_TRUE(ReadDatFile(*P, path)) << P->DatReadReason;
            c.set(*P, c.value);
        }
        EXPECT_EQ(WindowCloses(*P, c.win), c.inRange);
    }
}
