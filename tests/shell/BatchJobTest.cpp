#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/FileLock.h"
#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/TextFile.h"
#include "fixtures/RecordFiles.h"
#include "fixtures/SolverFixtures.h"
#include "input/DatFile.h"
#include "results/Recorder.h"
#include "shell/BatchJob.h"
#include "shell/Folders.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::MakeWall;
using nodra::testing::TempFolder;
using nodra::testing::Touch;
namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const std::string kDashes(68, '-');

// Jobs started from the command line enter their file in the recent-files list: it goes to a
// folder of the test rather than the user's settings (set before any settings are read).
const TempFolder& ConfigFolder() {
    static TempFolder folder;
    return folder;
}
const bool kConfigInTestFolder = [] { return setenv("XDG_CONFIG_HOME", ConfigFolder().str().c_str(), 1) == 0; }();

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

BatchSettings Parse(const Lines& args, const std::string& folder, double simTime = kSecondsPerYear) {
    BatchParseContext context;
    context.startFolder = WithSlash(folder);
    context.currentSimTime = simTime;
    return ParseBatchArguments(args, context);
}

Lines LogLines(const std::string& folder) {
    Lines lines;
    ReadTextLines(folder + "/" + kBatchLogFile, lines);
    return lines;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Index of the first line that starts with `prefix`, or -1.
int Find(const Lines& lines, const std::string& prefix, int from = 0) {
    for (int k = from; k < static_cast<int>(lines.size()); ++k)
        if (StartsWith(lines[static_cast<size_t>(k)], prefix)) return k;
    return -1;
}

// The number after the last "key" in a line ("... f_Rsi=0.95").
double ValueAfterLast(const std::string& line, const std::string& key) {
    const size_t at = line.rfind(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no \"" << key << "\" in \"" << line << "\"";
        return NAN;
    }
    return std::stod(line.substr(at + key.size()));
}

// The wall of the jobs: 0.1 m insulation (λ = 0.04) outside at 0 °C behind Rse = 0.04, then
// 0.2 m concrete (λ = 1) inside at 20 °C behind Rsi = 0.13; 2.5 m high with adiabatic cut ends.
constexpr double kRse = 0.04, kRsi = 0.13;
constexpr double kInsulation = 0.1, kLambdaInsulation = 0.04, kConcrete = 0.2, kLambdaConcrete = 1.0;
constexpr double kHeight = 2.5, kTi = 20, kTe = 0;
constexpr double kR = kRse + kInsulation / kLambdaInsulation + kConcrete / kLambdaConcrete + kRsi;  // m²·K/W

void WriteWall(const std::string& path, const std::function<void(Problem&)>& edit = {}) {
    auto W = MakeWall({{kInsulation, static_cast<float>(kLambdaInsulation), 0.03f, 10},
                       {kConcrete, static_cast<float>(kLambdaConcrete), 2.0f, 10}},
                      kHeight, 5, kTe, static_cast<float>(kRse), kTi, static_cast<float>(kRsi));
    if (edit) edit(*W);
    std::string error;
    ASSERT_TRUE(WriteDatFile(*W, path, error)) << error;
}

// A job of fresh problem and host in a folder that holds the data file "Wall.DAT".
class Job : public ::testing::Test {
protected:
    Job() : P(std::make_unique<Problem>()), host(dir.str()), scope(host) { WriteWall(dir / "Wall.DAT"); }

    BatchJobResult run(const Lines& args) {
        settings = Parse(args, dir.str(), P->SimTime);
        return RunBatchJob(*P, clock, settings);
    }

    KeepCurrentFolder keep;
    TempFolder dir;
    std::unique_ptr<Problem> P;
    BatchHost host;
    ScopedHost scope;
    RunClock clock;
    BatchSettings settings;
};

}  // namespace

// ---- The parser ---------------------------------------------------------------------------

// Every way the command line is refused before a job exists, and every refusal of an option.
TEST(BatchParser, RefusalsAndTheirTexts) {
    TempFolder dir;
    Touch(dir / "wall.DAT");
    struct Case {
        Lines args;
        BatchStart start;
        std::string error;
        Lines listTail;  // the last lines of the list
    };
    const Case cases[] = {
        {{}, BatchStart::Nothing, "", {}},
        {{"wall.txt"}, BatchStart::WrongExtension,
         "Wrong parameters for batch simulation. File extension should be .DAT or .PSE for wall.txt", {}},
        {{"wall.txt", "s"}, BatchStart::WrongExtension,
         "Wrong parameters for batch simulation. File extension should be .DAT or .PSE for wall.txt", {}},
        {{"missing", "s"}, BatchStart::FileNotFound, "Could not find missing.DAT", {}},
        {{"missing.PSE"}, BatchStart::FileNotFound, "Could not find missing.PSE", {}},
        {{"wall", "optstep", "abc"}, BatchStart::Refused, "optstep Wrong parameter: optstep.",
         {"optstep Wrong parameter: optstep."}},
        {{"wall", "optstep", "0"}, BatchStart::Refused, "optstep Wrong parameter: optstep.",
         {"optstep Wrong parameter: optstep."}},
        {{"wall", "optstep", "0.7"}, BatchStart::Refused, "optstep Wrong parameter: optstep.",
         {"optstep Wrong parameter: optstep."}},
        {{"wall", "optstep", "-3"}, BatchStart::Refused, "optstep Wrong parameter: optstep.",
         {"optstep Wrong parameter: optstep."}},
        {{"wall", "optstep", "1e12"}, BatchStart::Refused, "optstep Wrong parameter: optstep.",
         {"optstep Wrong parameter: optstep."}},
        {{"wall", "optstep"}, BatchStart::Refused, "optstep Wrong parameter: optstep.",
         {"optstep Wrong parameter: optstep."}},
        {{"wall", "optdelta", "1,5"}, BatchStart::Refused, "optdelta Wrong parameter: optdelta.",
         {"optdelta Wrong parameter: optdelta."}},
        {{"wall", "w", "fast"}, BatchStart::Refused, "w Wrong parameter: relaxation coeff.",
         {"w Wrong parameter: relaxation coeff."}},
        {{"wall", "w", "nan"}, BatchStart::Refused, "w Wrong parameter: relaxation coeff.",
         {"w Wrong parameter: relaxation coeff."}},
        // A factor the sweep diverges or stands still with; 2 itself stays allowed.
        {{"wall", "w", "2.6"}, BatchStart::Refused,
         "w Wrong parameter: relaxation coeff. 2.6 must be from 1 to 2.",
         {"w Wrong parameter: relaxation coeff. 2.6 must be from 1 to 2."}},
        {{"wall", "w", "0"}, BatchStart::Refused,
         "w Wrong parameter: relaxation coeff. 0 must be from 1 to 2.",
         {"w Wrong parameter: relaxation coeff. 0 must be from 1 to 2."}},
        // The field written at the end never takes the place of the job's own files.
        {{"wall", "y", "wall.DAT"}, BatchStart::Refused,
         "y - Refused: the output temperature field wall.DAT would overwrite WALL.DAT.",
         {"y - Output temperature field will be written to file: wall.DAT",
          "y - Refused: the output temperature field wall.DAT would overwrite WALL.DAT."}},
        {{"wall", "y", "sub/../wall.DAT"}, BatchStart::Refused,
         "y - Refused: the output temperature field sub/../wall.DAT would overwrite WALL.DAT.",
         {"y - Output temperature field will be written to file: sub/../wall.DAT",
          "y - Refused: the output temperature field sub/../wall.DAT would overwrite WALL.DAT."}},
        {{"wall", "y", "batchlog.TXT"}, BatchStart::Refused,
         "y - Refused: the output temperature field batchlog.TXT would overwrite BatchLog.txt.",
         {"y - Output temperature field will be written to file: batchlog.TXT",
          "y - Refused: the output temperature field batchlog.TXT would overwrite BatchLog.txt."}},
        // Options before the refused one act and are listed; those after it are not reached.
        {{"wall", "nowait", "optstep", "x1", "min"}, BatchStart::Refused, "optstep Wrong parameter: optstep.",
         {"nowait - do not wait 10 seconds", "optstep Wrong parameter: optstep."}},
    };
    for (const Case& c : cases) {
        std::ostringstream trace;
        for (const auto& a : c.args) trace << '[' << a << ']';
        SCOPED_TRACE(trace.str());
        const BatchSettings s = Parse(c.args, dir.str());
        EXPECT_EQ(s.start, c.start);
        EXPECT_EQ(s.error, c.error);
        ASSERT_GE(s.list.size(), c.listTail.size());
        EXPECT_EQ(Lines(s.list.end() - static_cast<std::ptrdiff_t>(c.listTail.size()), s.list.end()), c.listTail);
        if (c.start == BatchStart::Refused) {
            EXPECT_TRUE(s.BatchMode);
            EXPECT_EQ(s.list.front(), "Input file: WALL.DAT");
            EXPECT_EQ(std::count(s.list.begin(), s.list.end(), "Log file: BatchLog.txt"), 0);
        } else {
            EXPECT_FALSE(s.BatchMode);
            EXPECT_TRUE(s.list.empty());
        }
    }
    // The top of the relaxation factor's range is a factor like any other.
    const BatchSettings two = Parse({"wall", "w", "2"}, dir.str());
    EXPECT_EQ(two.start, BatchStart::Job);
    EXPECT_FLOAT_EQ(two.Omega, 2.0f);
}

// The list lines of the options a job accepts, the job kind and the settings they leave.
TEST(BatchParser, AcceptedOptionsAndTheirListLines) {
    TempFolder dir;
    Touch(dir / "wall.DAT");
    Touch(dir / "field.Tij");
    struct Case {
        Lines args;
        BatchJobKind kind;
        Lines list;  // between "Input file: WALL.DAT" and "Log file: BatchLog.txt"
    };
    const Case cases[] = {
        // One day is 86400 s, left-aligned in ten characters.
        {{"wall", "t", "1d"}, BatchJobKind::Transient, {"t - Transient analysis. Stop time=86400      <=> 1d"}},
        // Not a time: the stop time held before the file is read is shown (one year here).
        {{"wall", "t", "soon"},
         BatchJobKind::Transient,
         {"t - Transient analysis. Stop time not good!!! Using input data...31536000   <=> 1y"}},
        {{"wall", "t", "0"},
         BatchJobKind::Transient,
         {"t - Transient analysis. Stop time not good!!! Using input data...31536000   <=> 1y"}},
        {{"wall", "t", "1d", "s"},
         BatchJobKind::SteadyState,
         {"t - Transient analysis. Stop time=86400      <=> 1d", "s - Steady state analysis."}},
        // "w" belongs to the pass after the file is read, so it makes the job steady-state
        // wherever it stands.
        {{"wall", "t", "1d", "w", "1.9"},
         BatchJobKind::SteadyState,
         {"t - Transient analysis. Stop time=86400      <=> 1d", "w - Relaxation coeff:1.9"}},
        {{"wall", "w", "1.9", "t", "1d"},
         BatchJobKind::SteadyState,
         {"t - Transient analysis. Stop time=86400      <=> 1d", "w - Relaxation coeff:1.9"}},
        // The same keyword twice: both act, the later one last.
        {{"wall", "t", "1d", "t", "2h"},
         BatchJobKind::Transient,
         {"t - Transient analysis. Stop time=86400      <=> 1d", "t - Transient analysis. Stop time=7200       <=> 2h"}},
        {{"wall", "optstep", "3", "optstep", "2.5"}, BatchJobKind::SteadyState, {"optstep - opt step: 3", "optstep - opt step: 2"}},
        {{"wall", "optdelta", "0.002"}, BatchJobKind::SteadyState, {"optdelta - opt delta: 0.002"}},
        {{"wall", "aut"}, BatchJobKind::SteadyState, {"aut - automatic mesh"}},
        {{"wall", "l2d", "cen"}, BatchJobKind::SteadyState, {"l2d - automatic mesh with L2D", "cen - Show thermal bridges"}},
        {{"wall", "cen", "min", "nowait", "noshowflows", "noopt"},
         BatchJobKind::SteadyState,
         {"cen - Show thermal bridges", "min - minimize application", "nowait - do not wait 10 seconds",
          "noshowflows - flows will not be written to logfile", "noopt - no optimization of relaxation coeff"}},
        {{"wall", "x", "field.Tij", "y", "out.Tij"},
         BatchJobKind::SteadyState,
         {"x - Input temperature field file: field.Tij", "y - Output temperature field will be written to file: out.Tij"}},
        {{"wall", "x", "nofield.Tij"}, BatchJobKind::SteadyState, {"x - BAD! Input temperature field file not found: nofield.Tij"}},
        // A value that is a keyword acts as that keyword as well.
        {{"wall", "x", "y", "out.Tij"},
         BatchJobKind::SteadyState,
         {"x - BAD! Input temperature field file not found: y", "y - Output temperature field will be written to file: out.Tij"}},
        // The recorder file: the data file's name when none is given, always upper-cased,
        // without folder and with ".REC"; a value that is a keyword acts as well.
        {{"wall", "r"}, BatchJobKind::SteadyState, {"r - Record output file: WALL.REC"}},
        {{"wall", "R", "run1.txt"}, BatchJobKind::SteadyState, {"r - Record output file: RUN1.REC"}},
        {{"wall", "r", "out/Run 2"}, BatchJobKind::SteadyState, {"r - Record output file: RUN 2.REC"}},
        {{"wall", "r", "nowait"},
         BatchJobKind::SteadyState,
         {"r - Record output file: NOWAIT.REC", "nowait - do not wait 10 seconds"}},
        // Option words in any letter case.
        {{"wall", "T", "1D", "NoWait"},
         BatchJobKind::Transient,
         {"t - Transient analysis. Stop time=86400      <=> 1d", "nowait - do not wait 10 seconds"}},
    };
    for (const Case& c : cases) {
        std::ostringstream trace;
        for (const auto& a : c.args) trace << '[' << a << ']';
        SCOPED_TRACE(trace.str());
        const BatchSettings s = Parse(c.args, dir.str());
        ASSERT_EQ(s.start, BatchStart::Job) << s.error;
        EXPECT_EQ(s.kind, c.kind);
        Lines expected{"Input file: WALL.DAT"};
        expected.insert(expected.end(), c.list.begin(), c.list.end());
        expected.push_back("Log file: BatchLog.txt");
        EXPECT_EQ(s.list, expected);
    }

    const BatchSettings last = Parse({"wall", "t", "1d", "t", "2h", "optstep", "3", "optstep", "2.5", "optdelta",
                                      "0.002", "w", "1.5", "noshowflows", "cen", "noopt", "x", "field.Tij", "y", "out.Tij"},
                                     dir.str());
    EXPECT_EQ(last.BatchStopTime, 7200);
    EXPECT_TRUE(last.OptStepGiven);
    EXPECT_EQ(last.OptStep, 2);  // 2.5 rounds half to even
    EXPECT_EQ(last.OptDelta, 0.002f);
    EXPECT_EQ(last.Omega, 1.5f);
    EXPECT_FALSE(last.BatchShowFlows);
    EXPECT_TRUE(last.ShowThermalBridges);
    EXPECT_TRUE(last.NoOptimize);
    EXPECT_EQ(last.tijInPath, dir / "field.Tij");
    EXPECT_EQ(last.tijOutPath, dir / "out.Tij");
    EXPECT_EQ(last.BatchTijInFile, "field.Tij");
    EXPECT_EQ(last.BatchTijOutFile, "out.Tij");

    const BatchSettings bad = Parse({"wall", "t", "soon", "x", "nofield.Tij"}, dir.str());
    EXPECT_EQ(bad.BatchStopTime, 0);
    EXPECT_TRUE(bad.BatchTijInFile.empty());
    EXPECT_TRUE(bad.tijInPath.empty());
}

// The data file's name: ".DAT" is added to a name without a point before the extension is
// tested, the name keeps the letter case it was typed in (the file system tells cases apart),
// and the joined command line holds the non-empty arguments lower-cased.
TEST(BatchParser, FileNameAndJoinedCommandLine) {
    TempFolder dir;
    Touch(dir / "Dir.v2/Wall.DAT");
    const BatchSettings s = Parse({"Dir.v2/Wall", "", "T", "1D", "NOWAIT"}, dir.str());
    ASSERT_EQ(s.start, BatchStart::Job) << s.error;
    EXPECT_EQ(s.name, "Dir.v2/Wall.DAT");
    EXPECT_EQ(s.dataPath, dir / "Dir.v2/Wall.DAT");
    EXPECT_EQ(s.dataFolder, dir / "Dir.v2/");
    EXPECT_FALSE(s.pause);
    EXPECT_EQ(s.commandLine, " dir.v2/wall t 1d nowait");
    EXPECT_EQ(s.list.front(), "Input file: DIR.V2/WALL.DAT");
    EXPECT_EQ(BatchLogHeader(s), (Lines{"", kDashes, " DIR.V2/WALL T 1D NOWAIT"}));

    // The lower-cased name is another file here.
    EXPECT_EQ(Parse({"dir.v2/wall.dat", "s"}, dir.str()).start, BatchStart::FileNotFound);

    Touch(dir / "state.PSE");
    const BatchSettings pause = Parse({"state.PSE"}, dir.str());
    EXPECT_EQ(pause.start, BatchStart::OpenFile);
    EXPECT_TRUE(pause.pause);
    EXPECT_FALSE(pause.BatchMode);

    // At most 255 arguments are taken.
    Lines many{"Dir.v2/Wall"};
    for (int k = 0; k < 300; ++k) many.push_back("s");
    const BatchSettings m = Parse(many, dir.str());
    EXPECT_EQ(m.arguments.size(), 255u);
    EXPECT_EQ(std::count(m.list.begin(), m.list.end(), "s - Steady state analysis."), 254);

    EXPECT_FALSE(IsBatchCommandLine({}));
    EXPECT_FALSE(IsBatchCommandLine({"wall.DAT"}));
    EXPECT_TRUE(IsBatchCommandLine({"wall.DAT", "s"}));
}

// One rule for the temperature-field files: a relative name is taken in the data file's
// folder, both when it is checked and when it is read or written.
TEST(BatchParser, TemperatureFieldNamesAreTakenInTheDataFilesFolder) {
    TempFolder start;
    Touch(start / "data/wall.DAT");
    Touch(start / "data/inside.Tij");
    Touch(start / "beside.Tij");  // in the start folder only

    const BatchSettings inside = Parse({"data/wall", "x", "inside.Tij", "y", "out.Tij"}, start.str());
    EXPECT_EQ(inside.tijInPath, start / "data/inside.Tij");
    EXPECT_EQ(inside.tijOutPath, start / "data/out.Tij");

    const BatchSettings beside = Parse({"data/wall", "x", "beside.Tij"}, start.str());
    EXPECT_TRUE(beside.tijInPath.empty());
    EXPECT_EQ(beside.list[1], "x - BAD! Input temperature field file not found: beside.Tij");

    const BatchSettings absolute = Parse({"data/wall", "x", start / "beside.Tij"}, start.str());
    EXPECT_EQ(absolute.tijInPath, start / "beside.Tij");
}

// ---- Jobs -------------------------------------------------------------------------------

// A steady job with the thermal-bridge evaluation: the log holds the header, the start, the
// boundary flows with L2D, psi and f_Rsi, and the stop; the field is written at the end.
TEST_F(Job, SteadyJobLogsFlowsAndThermalBridgeAndWritesTheField) {
    const BatchJobResult r = run({"Wall.DAT", "s", "cen", "y", "wall out.Tij", "nowait"});
    ASSERT_EQ(settings.start, BatchStart::Job);
    EXPECT_EQ(r.status, kBatchOk);
    EXPECT_EQ(r.end, RunEnd::Finished);
    EXPECT_TRUE(r.fieldWritten);
    EXPECT_FALSE(P->TransientRun);

    const Lines log = LogLines(dir.str());
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(Lines(log.begin(), log.begin() + 3), (Lines{"", kDashes, " WALL.DAT S CEN Y WALL OUT.TIJ NOWAIT"}));
    const int started = Find(log, "    Calculation started at ");
    const int flows = Find(log, "     ");
    const int stopped = Find(log, "    Calculation stopped at ");
    ASSERT_EQ(started, 3);
    ASSERT_GT(flows, started);
    ASSERT_GT(stopped, flows);
    EXPECT_EQ(log.size(), static_cast<size_t>(stopped) + 1) << log.back();
    EXPECT_NE(log[static_cast<size_t>(stopped)].find(" ICPS="), std::string::npos);
    for (int k = flows; k < stopped; ++k) EXPECT_TRUE(StartsWith(log[static_cast<size_t>(k)], "     ")) << log[k];

    // One-dimensional heat flow through the wall: L2D = h/R, psi = 0, and the inner surface
    // at Ti − q·Rsi gives f_Rsi = 1 − Rsi/R.
    const double L2D = kHeight / kR;
    const int l2dLine = Find(log, "       L^2D=q_in/dT=");
    ASSERT_GE(l2dLine, 0);
    EXPECT_NEAR(ValueAfterLast(log[static_cast<size_t>(l2dLine)], "= "), L2D, 2e-3 * L2D);
    const int psiLine = Find(log, "       Psi=L^2D-U_1D*L=");
    ASSERT_GE(psiLine, 0);
    EXPECT_NEAR(ValueAfterLast(log[static_cast<size_t>(psiLine)], "= "), 0.0, 2e-3 * L2D);
    int fLine = -1;
    for (int k = flows; k < stopped && fLine < 0; ++k)
        if (log[static_cast<size_t>(k)].find("f_Rsi=") != std::string::npos) fLine = k;
    ASSERT_GE(fLine, 0);
    // "f_Rsi=f_0.13=0.95 @ (x, y)=(…)"
    const std::string& f = log[static_cast<size_t>(fLine)];
    EXPECT_NEAR(ValueAfterLast(f.substr(0, f.find(" @")), "="), 1 - kRsi / kR, 2e-3);

    // The "y" field, written in the data file's folder: the outermost cells lie half a cell
    // (5 mm insulation, 10 mm concrete) inside the surfaces of the linear profile.
    Lines tij;
    ASSERT_TRUE(ReadTextLines(dir / "wall out.Tij", tij));
    ASSERT_GE(tij.size(), 3u);
    EXPECT_EQ(tij[0], "20");
    EXPECT_EQ(tij[1], "5");
    std::istringstream row(tij[2]);
    std::vector<double> values;
    for (double v; row >> v;) values.push_back(v);
    ASSERT_EQ(values.size(), 20u);
    const double q = (kTi - kTe) / kR;  // W/m²
    EXPECT_NEAR(values.front(), kTe + q * (kRse + 0.005 / kLambdaInsulation), 0.02);
    EXPECT_NEAR(values.back(), kTi - q * (kRsi + 0.01 / kLambdaConcrete), 0.02);
}

// A transient job runs to the stop time of "t" and logs the flows of that moment.
TEST_F(Job, TransientJobRunsToTheStopTimeOfT) {
    const BatchJobResult r = run({"Wall.DAT", "t", "1h"});
    ASSERT_EQ(settings.kind, BatchJobKind::Transient);
    EXPECT_EQ(r.status, kBatchOk);
    EXPECT_EQ(r.end, RunEnd::Finished);
    EXPECT_TRUE(P->TransientRun);
    EXPECT_EQ(P->SimTime, 3600);
    EXPECT_GE(P->CurTime, 3600);
    EXPECT_LT(P->CurTime, 3600 + P->TimeStep + 1e-6);

    const Lines log = LogLines(dir.str());
    const int started = Find(log, "    Calculation started at ");
    const int flows = Find(log, "     " + LangMenuText(322) + ": ");
    const int stopped = Find(log, "    Calculation stopped at ");
    ASSERT_GE(started, 3);
    EXPECT_GT(flows, started);
    EXPECT_GT(stopped, flows);
}

// "noshowflows" keeps the flows out of the log; the clock lines stay.
TEST_F(Job, NoShowFlowsLogsOnlyTheClock) {
    const BatchJobResult r = run({"Wall.DAT", "s", "noshowflows"});
    EXPECT_EQ(r.status, kBatchOk);
    const Lines log = LogLines(dir.str());
    ASSERT_EQ(log.size(), 5u);
    EXPECT_TRUE(StartsWith(log[3], "    Calculation started at "));
    EXPECT_TRUE(StartsWith(log[4], "    Calculation stopped at "));
}

// The options after the file is read win over the file's settings: "w" with "noopt" keeps
// the relaxation factor through the whole run.
TEST_F(Job, OptionsOverrideTheDataFile) {
    const BatchJobResult r = run({"Wall.DAT", "w", "1.5", "noopt", "optstep", "3", "optdelta", "0.002", "cen"});
    EXPECT_EQ(r.status, kBatchOk);
    EXPECT_EQ(P->Omega, 1.5f);
    EXPECT_FALSE(P->Opt.Optimizew1);
    EXPECT_EQ(P->Opt.OptStep, 3);
    EXPECT_EQ(P->Opt.OptDelta, 0.002f);
    EXPECT_TRUE(P->Opt.CalculatethermalbridgesISO1021111);
}

// A job continued from its own field ("x") needs far fewer iterations than from the start.
TEST_F(Job, FieldOfXIsTheStartOfTheRun) {
    ASSERT_EQ(run({"Wall.DAT", "noshowflows", "y", "field.Tij"}).status, kBatchOk);
    const double first = ValueAfterLast(LogLines(dir.str()).back(), "Iter=");

    P = std::make_unique<Problem>();
    ASSERT_EQ(run({"Wall.DAT", "noshowflows", "x", "field.Tij"}).status, kBatchOk);
    ASSERT_EQ(settings.tijInPath, dir / "field.Tij");
    const double second = ValueAfterLast(LogLines(dir.str()).back(), "Iter=");
    EXPECT_LT(second, first / 2) << first;
}

// A data file that cannot be read ends the job with an error: the reader's report and the
// header are logged, nothing is solved and no flows are written.
TEST_F(Job, UnreadableDataFileEndsTheJobWithAnError) {
    Touch(dir / "Broken.DAT", "this is not a data file\r\n");
    const BatchJobResult r = run({"Broken.DAT", "s", "y", "broken.Tij"});
    EXPECT_EQ(r.status, kBatchFailed);
    EXPECT_EQ(r.end, RunEnd::Running);
    EXPECT_FALSE(r.fieldWritten);
    EXPECT_FALSE(fs::exists(dir / "broken.Tij"));

    // The header first: the reader's report and its reason belong to this job.
    const Lines log = LogLines(dir.str());
    const int header = Find(log, kDashes);
    ASSERT_EQ(header, 1);
    EXPECT_EQ(log[static_cast<size_t>(header) + 1], " BROKEN.DAT S Y BROKEN.TIJ");
    EXPECT_GT(Find(log, "Error - Invalid file for this program"), header);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2],
              "    Reading " + (dir / "Broken.DAT") + " stopped at line 2: not a data file of this program.");
    EXPECT_EQ(log.back(), "    Batch job not started: the file BROKEN.DAT could not be read.");
    EXPECT_EQ(Find(log, "    Calculation started at "), -1);
    EXPECT_EQ(Find(log, "     "), -1);
}

// A job that cannot start says which file is at fault: the step file and its line when the
// steps of a function in use are not valid, the drawing when a folder stands in its place.
TEST_F(Job, AJobThatCannotStartNamesTheFileAtFault) {
    const auto contains = [](const Lines& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    // The inside temperature follows function 1, whose third step goes back in time.
    WriteWall(dir / "Wall.DAT", [](Problem& W) {
        for (int b = 1; b <= W.NumBCTypes; ++b)
            if (W.BCTypes[b].letter == 'B') {
                W.BCTypes[b].letter = 'D';
                W.BCTypes[b].kind = 3;
                W.BCTypes[b].isconst = 0;
                W.BCTypes[b].funcno = 1;
            }
        W.TimeFuncs[1].letter = 'B';
        W.TimeFuncs[1].kind = 2;
        W.TimeFuncs[1].stepfile = "steps.fun";
    });
    Touch(dir / "steps.fun", "0 20\r\n10 21\r\n5 22\r\n");
    P = std::make_unique<Problem>();
    BatchJobResult r = run({"Wall.DAT", "t", "1h", "nowait"});
    EXPECT_EQ(r.status, kBatchFailed);
    Lines log = LogLines(dir.str());
    const std::string where = "steps.fun, line 3: " + LangMenuText(283) + ": " + LangMenuText(339);
    EXPECT_TRUE(contains(log, "Invalid steps for function 1. " + where)) << ::testing::PrintToString(log);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("    Batch job failed: the calculation did not start: the steps of function 1 are not valid: " + where, 0), 0u)
        << log.back();

    // "aut" with a folder by the drawing's name.
    fs::remove(dir / kBatchLogFile);
    WriteWall(dir / "Wall.DAT");
    fs::create_directory(dir / "WALL.QDP");
    P = std::make_unique<Problem>();
    r = run({"Wall.DAT", "aut", "nowait"});
    EXPECT_NE(r.status, kBatchOk);
    log = LogLines(dir.str());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "    Batch job not started: the automatic mesh (aut) needs the pre-processor drawing WALL.QDP, which cannot "
                          "be read: " + (dir / "WALL.QDP") + " is not a regular file (a folder).");
}

// A run that fails ends with an error and leaves no field that could pass for a result.
TEST_F(Job, FailedRunEndsWithAnErrorAndWritesNoField) {
    struct FailCase {
        const char* name;
        std::function<void(Problem&)> edit;
        RunEnd end;
        std::string logged;  // the start of the failure line
    };
    const FailCase cases[] = {
        // A criterion no field meets: the job ends at MaxIter.
        {"does not converge",
         [](Problem& W) {
             W.FlowErrLimit = 1e-30f;
             W.MaxIter = 20;
         },
         RunEnd::NotConverged, "    Batch job failed: the calculation did not converge after 20 iterations. Last errors: flow "},
        // The largest heat flux the boundary window takes into materials that hardly conduct:
        // temperatures no number holds.
        {"diverges",
         [](Problem& W) {
             W.BCTypes[1].letter = 'A';
             W.BCTypes[1].kind = 0;
             W.BCTypes[1].isflux = true;
             W.BCTypes[1].value = 999999.99999;
             for (int k = 1; k <= W.NumThermRects + 1; ++k) W.ThermProps[k].lx = W.ThermProps[k].ly = 1e-37f;
         },
         RunEnd::Diverged, "    Batch job failed: the calculation diverged."},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWall(dir / "Wall.DAT", c.edit);
        P = std::make_unique<Problem>();
        const BatchJobResult r = run({"Wall.DAT", "noopt", "y", "out.Tij"});
        EXPECT_EQ(r.status, kBatchFailed);
        EXPECT_EQ(r.end, c.end);
        EXPECT_FALSE(fs::exists(dir / "out.Tij"));
        const Lines log = LogLines(dir.str());
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2].rfind(c.logged, 0), 0u) << log[log.size() - 2];
        EXPECT_EQ(log.back(), "    The temperature field was not written to out.Tij.");
    }
}

// A refused option starts nothing: the log holds the header and the reason. The file was
// opened before the options that refuse the job are read, so it is open afterwards, and the
// options listed before the refusal have acted on it; those after it have not.
TEST_F(Job, RefusedOptionStartsNothing) {
    struct Case {
        Lines args;
        bool optimize;        // "Optimize during calculation" afterwards
        bool thermalBridges;  // "Calculate thermal bridges" afterwards
    };
    const Case cases[] = {
        {{"Wall.DAT", "aut", "optstep", "0"}, true, false},
        {{"Wall.DAT", "noopt", "optstep", "0", "y", "out.Tij", "cen"}, false, false},
        {{"Wall.DAT", "cen", "w", "fast", "noopt"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        fs::remove(dir / kBatchLogFile);
        P = std::make_unique<Problem>();
        const BatchJobResult r = run(c.args);
        EXPECT_EQ(r.status, kBatchRefused);
        EXPECT_EQ(r.end, RunEnd::Running);
        EXPECT_TRUE(P->BatchMode);
        EXPECT_TRUE(kConfigInTestFolder);
        EXPECT_GT(P->NumCellsX, 0);  // the file was read
        EXPECT_EQ(P->Opt.Optimizew1, c.optimize);
        EXPECT_EQ(P->Opt.CalculatethermalbridgesISO1021111, c.thermalBridges);
        EXPECT_EQ(P->IterCount, 0);
        const Lines log = LogLines(dir.str());
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log, (Lines{"", kDashes, Upper(settings.commandLine), settings.error}));
        EXPECT_FALSE(fs::exists(dir / "out.Tij"));
    }
}

// "r": the job records whatever the data file's "Record enabled" says, and writes the rows
// beside the data file under the upper-cased name with ".REC"; a second job loads that file
// and adds its own heading and rows after the first job's.
TEST_F(Job, RecordOptionWritesTheRecorderFileBesideTheDataFile) {
    auto W = MakeWall({{kInsulation, static_cast<float>(kLambdaInsulation), 0.03f, 10},
                       {kConcrete, static_cast<float>(kLambdaConcrete), 2.0f, 10}},
                      kHeight, 5, kTe, static_cast<float>(kRse), kTi, static_cast<float>(kRsi));
    W->Opt.RecordEnabled = false;
    W->NumRecColumns = 2;
    W->RecColumns[1].colkind = 0;
    W->RecColumns[2].colkind = 2;
    W->RecColumns[2].px = static_cast<float>(kInsulation + kConcrete);  // the inside surface
    W->RecColumns[2].py = static_cast<float>(kHeight / 2);
    std::string error;
    ASSERT_TRUE(WriteDatFile(*W, dir / "Rec.DAT", error)) << error;

    const auto dataRows = [](const Recorder& rec) {
        Lines rows;
        for (const std::string& l : rec.lines())
            if (!Trim(l).empty() && Trim(l)[0] != '%') rows.push_back(l);
        return rows;
    };
    const auto headings = [](const Recorder& rec) {
        return std::count_if(rec.lines().begin(), rec.lines().end(),
                             [](const std::string& l) { return l.rfind("% t ", 0) == 0; });
    };
    for (int job = 1; job <= 2; ++job) {
        SCOPED_TRACE(job);
        Recorder rec;
        BatchJobHooks hooks;
        hooks.recorder = &rec;
        P = std::make_unique<Problem>();
        settings = Parse({"Rec.DAT", "nowait", "t", "2h", "r"}, dir.str(), P->SimTime);
        const BatchJobResult r = RunBatchJob(*P, clock, settings, hooks);
        EXPECT_EQ(r.status, kBatchOk);
        EXPECT_TRUE(r.recordWritten);
        ASSERT_TRUE(fs::exists(dir / "REC.REC"));
        Recorder back;
        ASSERT_TRUE(back.LoadFromFile(dir / "REC.REC", error)) << error;
        EXPECT_EQ(back.lines(), rec.lines());
        EXPECT_EQ(back.lines()[1], "% NODRA 9.01, input file:REC.DAT");
        EXPECT_EQ(headings(back), job);
        const Lines rows = dataRows(back);
        ASSERT_GE(rows.size(), 2u);
        // The last row of the job: two hours, then the flow balance and the inside surface,
        // which has cooled from its start (the data file's initial temperature) towards the
        // steady value.
        std::string rest = rows.back();
        double t = 0, q = 0, T = 0;
        ASSERT_TRUE(TakeNumber(rest, t, true));
        ASSERT_TRUE(TakeNumber(rest, q, false));
        ASSERT_TRUE(TakeNumber(rest, T, false));
        EXPECT_EQ(t, 7200);
        EXPECT_NEAR(q, P->QSumBounds, 1e-5 * (1 + std::fabs(P->QSumBounds)));
        EXPECT_LT(T, kTi);
        const Lines log = LogLines(dir.str());
        EXPECT_EQ(log.back(), "    Record written to REC.REC.");
    }

    // The name given with "r" is used, in the data file's folder.
    Recorder rec;
    BatchJobHooks hooks;
    hooks.recorder = &rec;
    P = std::make_unique<Problem>();
    settings = Parse({"Rec.DAT", "s", "r", "sub/steady.txt"}, dir.str(), P->SimTime);
    EXPECT_EQ(RunBatchJob(*P, clock, settings, hooks).status, kBatchOk);
    EXPECT_TRUE(fs::exists(dir / "STEADY.REC"));
    EXPECT_NE(rec.text().find("% Iter"), std::string::npos);
}

// A record file whose turn another job holds past the wait: the job says so, naming the
// file, in the log and on standard error, fails, and leaves the file as it was.
TEST_F(Job, RecordFileHeldByAnotherJobFailsTheJob) {
    std::string error;
    ASSERT_TRUE(WriteTextLinesAtomic(dir / "WALL.REC", {"% an earlier record", ""}, error)) << error;
    const std::string before = nodra::testing::ReadBytes(dir / "WALL.REC");
    FileLock other(dir / "WALL.REC");
    ASSERT_TRUE(other.acquire(1, error)) << error;

    Recorder rec;
    BatchJobHooks hooks;
    hooks.recorder = &rec;
    hooks.recordWaitSeconds = 0.2;
    settings = Parse({"Wall.DAT", "nowait", "r"}, dir.str(), P->SimTime);
    std::ostringstream err;
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    const BatchJobResult r = RunBatchJob(*P, clock, settings, hooks);
    std::cerr.rdbuf(oldErr);
    EXPECT_EQ(r.status, kBatchFailed);
    EXPECT_EQ(r.end, RunEnd::Finished);
    EXPECT_FALSE(r.recordWritten);
    const std::string said = "Batch job failed: the record could not be written to WALL.REC: ";
    const Lines log = LogLines(dir.str());
    const int at = Find(log, "    " + said);
    ASSERT_GE(at, 0);
    EXPECT_NE(log[static_cast<size_t>(at)].find("WALL.REC.lock"), std::string::npos) << log[static_cast<size_t>(at)];
    EXPECT_NE(err.str().find(said), std::string::npos) << err.str();
    EXPECT_EQ(nodra::testing::ReadBytes(dir / "WALL.REC"), before);
}

// A record file grown by many jobs past what the recorder's editor holds (past 64 MiB with
// 25 columns, past a million lines with one): the next job still ends 0 and adds its heading
// and rows at the end, after a blank line; every byte the file held stays as it was. The
// recorder, which never held the file, no longer names it.
TEST_F(Job, JobAddsItsRowsToARecordFileLargerThanTheEditorHolds) {
    struct Case {
        const char* what;
        int columns, rows, jobs;
    };
    const Case cases[] = {
        {"25 columns past 64 MiB", 25, 17520, 10},
        {"one column past a million lines", 1, 87600, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "BIG.REC";
        fs::remove(path);
        ASSERT_EQ(nodra::testing::GrowRecordFile(path, c.columns, c.rows, 180, c.jobs), "");
        std::string why;
        ASSERT_FALSE(Recorder::FitsEditor(path, why));  // past the editor's bytes or lines
        const std::string before = nodra::testing::ReadBytes(path);

        Recorder rec;
        BatchJobHooks hooks;
        hooks.recorder = &rec;
        P = std::make_unique<Problem>();
        settings = Parse({"Wall.DAT", "nowait", "t", "2h", "r", "big"}, dir.str(), P->SimTime);
        const BatchJobResult r = RunBatchJob(*P, clock, settings, hooks);
        EXPECT_EQ(r.status, kBatchOk);
        EXPECT_TRUE(r.recordWritten);
        EXPECT_TRUE(rec.RecFileName.empty());
        EXPECT_FALSE(rec.modified);

        const std::string after = nodra::testing::ReadBytes(path);
        ASSERT_GT(after.size(), before.size());
        EXPECT_TRUE(after.compare(0, before.size(), before) == 0);
        const std::string added = after.substr(before.size());
        EXPECT_EQ(added.substr(0, 8), "\r\n\r\n% t ") << added.substr(0, 40);
        EXPECT_EQ(added.find("% NODRA"), std::string::npos);
        ASSERT_GE(added.size(), 2u);
        EXPECT_EQ(added.substr(added.size() - 2), "\r\n");
        // The job's last row: two hours.
        const std::size_t lastRow = added.rfind("\r\n", added.size() - 3);
        ASSERT_NE(lastRow, std::string::npos);
        std::string rest = added.substr(lastRow + 2);
        double t = 0;
        ASSERT_TRUE(TakeNumber(rest, t, true)) << rest;
        EXPECT_EQ(t, 7200);
        const Lines log = LogLines(dir.str());
        EXPECT_GE(Find(log, "    The record file BIG.REC is larger than the recorder's editor holds"), 0);
        EXPECT_EQ(log.back(), "    Record written to BIG.REC.");
    }
}

// A job without windows shows the run window's progress at a refresh at most every five
// seconds of its clock; a run that showed any ends with its last state.
TEST(BatchProgress, AtMostOneLineEveryFiveSecondsAndTheEnd) {
    SolveDisplay d;
    d.caption = "Transient calculation";
    d.iterCaption = "Iterations and simulation time ";
    d.L_iter = "120";
    d.L_stopcrit = "t=2h";
    d.LabelPercent = " 8.333%";
    d.errorsCaption = "Difference ";
    d.L_Crit = "0.0123%";
    d.L_RelDiff = "0.0004%";
    const std::string line =
        "Transient calculation: Iterations and simulation time 120, t=2h 8.333%; Difference 0.0123%, T: 0.0004%";
    EXPECT_EQ(BatchProgressLine(d, true), line);

    struct Refresh {
        double now;
        bool last;
        bool shown;
    };
    BatchProgress progress;
    progress.start(100);
    for (const Refresh& r : {Refresh{101, false, false}, Refresh{104.9, false, false}, Refresh{105, false, true},
                             Refresh{109, false, false}, Refresh{112, false, true}, Refresh{112.5, true, true}}) {
        SCOPED_TRACE(r.now);
        EXPECT_EQ(progress.refresh(d, true, r.last, r.now), r.shown ? line : std::string());
    }
    // A short run shows nothing, also at its end.
    progress.start(200);
    EXPECT_EQ(progress.refresh(d, true, false, 203), "");
    EXPECT_EQ(progress.refresh(d, true, true, 204), "");

    SolveDisplay steady;
    steady.caption = "Steady-state calculation";
    steady.iterCaption = "Iteration ";
    steady.L_iter = "1500";
    steady.L_strstopcrit = "Error q < 0.01%";
    steady.L_stopcrit = "(Stopcrit no.=4/30)";
    steady.errorsCaption = "Error ";
    steady.L_Crit = "0.0087%";
    steady.meter2Visible = false;
    EXPECT_EQ(BatchProgressLine(steady, false),
              "Steady-state calculation: Iteration 1500, Error q < 0.01% (Stopcrit no.=4/30); Error 0.0087%");
}

// The progress of a real job without windows: the lines come from the run's refreshes, on
// the job's clock (here one that moves a quarter second whenever it is read), and the last
// one shows the end of the run.
TEST(BatchProgress, JobWithoutWindowsShowsItsProgress) {
    struct TickingHost : BatchHost {
        using BatchHost::BatchHost;
        double monotonicSeconds() override { return now += 0.25; }
        double now = 0;
    };
    KeepCurrentFolder keep;
    TempFolder dir;
    WriteWall(dir / "Wall.DAT", [](Problem& W) {
        W.Opt.Updateindex = 0;  // a refresh after every step: the progress alone decides
        W.UpdateIters = 1;
    });
    TickingHost ticking(dir.str());
    ScopedHost scope(ticking);
    auto P = std::make_unique<Problem>();
    RunClock clock;
    BatchJobHooks hooks;
    std::vector<std::pair<double, std::string>> shown;
    hooks.progress = [&](const std::string& line) { shown.emplace_back(ticking.now, line); };
    const BatchSettings settings = Parse({"Wall.DAT", "t", "1d", "nowait"}, dir.str(), P->SimTime);
    ASSERT_EQ(RunBatchJob(*P, clock, settings, hooks).status, kBatchOk);
    ASSERT_GE(shown.size(), 3u);
    for (size_t k = 0; k < shown.size(); ++k) {
        SCOPED_TRACE(shown[k].second);
        EXPECT_TRUE(StartsWith(shown[k].second, "Transient calculation: Iterations and simulation time "));
        if (k > 0 && k + 1 < shown.size()) { EXPECT_GE(shown[k].first - shown[k - 1].first, kBatchProgressSeconds); }
    }
    EXPECT_NE(shown.back().second.find(", t=1d 100%; Difference "), std::string::npos);
}

// Without windows a refused job says why on standard error, as the box would on screen; the
// list of the batch window goes to standard output.
TEST(BatchEntry, RefusedOptionGoesToStandardError) {
    KeepCurrentFolder keep;
    TempFolder dir;
    WriteWall(dir / "wall.DAT");
    fs::current_path(dir.str());
    std::ostringstream out, err;
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    const int status = RunBatchFromCommandLine({"wall", "optdelta", "fast", "nowait"}, true);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    EXPECT_EQ(status, kBatchRefused);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "Input file: WALL.DAT\noptdelta Wrong parameter: optdelta.\n");
}

// The entry of the program refuses what is no batch job, with an exit status and no log.
TEST(BatchEntry, RefusalsReturnAStatus) {
    KeepCurrentFolder keep;
    TempFolder dir;
    Touch(dir / "wall.DAT");
    fs::current_path(dir.str());
    EXPECT_EQ(RunBatchFromCommandLine({"wall.DAT"}, true), kBatchRefused);
    EXPECT_EQ(RunBatchFromCommandLine({"wall.txt", "s"}, true), kBatchRefused);
    EXPECT_EQ(RunBatchFromCommandLine({"missing", "s"}, true), kBatchRefused);
    EXPECT_FALSE(fs::exists(dir / kBatchLogFile));
    EXPECT_EQ(RunBatchFromCommandLine({"wall", "l2d", "optstep", "x"}, true), kBatchRefused);
    EXPECT_EQ(LogLines(dir.str()).back(), "optstep Wrong parameter: optstep.");
}
