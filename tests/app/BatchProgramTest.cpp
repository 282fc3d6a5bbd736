// The built program run as a batch job, the way a user or a script runs it: exit status, the
// batch log and the files it writes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/Format.h"
#include "core/Problem.h"
#include "core/TextFile.h"
#include "fixtures/TempFolder.h"
#include "input/DatFile.h"

using namespace nodra;
using nodra::testing::ExampleCopy;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(NODRA_BINARY_DIR) + "/app/nodra";

// Runs the program in `folder` with the arguments; the exit status.
int RunProgram(const TempFolder& folder, const std::string& arguments) {
    // The program's settings (recent files) stay in the folder of the test.
    const std::string command = "cd '" + folder.str() + "' && XDG_CONFIG_HOME=$PWD QT_QPA_PLATFORM=offscreen '" +
                                kProgram + "' " + arguments + " > program.out 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Log(const TempFolder& folder) { return Cp1252ToUtf8(ReadBytes(folder / "BatchLog.txt")); }

void CopyExamples(const TempFolder& folder) {
    for (const auto& entry : fs::directory_iterator(NODRA_EXAMPLES_DIR))
        fs::copy_file(entry.path(), folder.path() / entry.path().filename());
}

double Number(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) {
        ADD_FAILURE() << "no match for " << pattern;
        return NAN;
    }
    return std::stod(m[1].str());
}

// The corner's internal psi from the log, and the figures it was computed from.
struct CornerFigures {
    double l2d, psi, u1, l1, u2, l2;
};

CornerFigures ReadCorner(const std::string& log) {
    CornerFigures f{};
    f.l2d = Number(log, R"(L\^2D=q_in/dT=[-0-9.]+/[-0-9.]+= *([-0-9.]+))");
    std::smatch m;
    const std::regex psi(R"(Psi\(i\)=L\^2D-U_1\*L1-U_2\*L2=[-0-9.]+-([-0-9.]+)\*([-0-9.]+)-([-0-9.]+)\*([-0-9.]+)=([-0-9.]+))");
    if (!std::regex_search(log, m, psi)) {
        ADD_FAILURE() << "no internal psi in the log";
        return f;
    }
    f.u1 = std::stod(m[1]);
    f.l1 = std::stod(m[2]);
    f.u2 = std::stod(m[3]);
    f.l2 = std::stod(m[4]);
    f.psi = std::stod(m[5]);
    return f;
}

}  // namespace

// The program starts with a data file and runs its event loop until it is told to end: it
// opens the file without a question and does not fall over (ended by the time limit).
TEST(Program, StartsWithAnExampleFile) {
    TempFolder folder;
    CopyExamples(folder);
    const std::string command = "cd '" + folder.str() + "' && XDG_CONFIG_HOME=$PWD QT_QPA_PLATFORM=offscreen timeout -s TERM 3 '" +
                                kProgram + "' wall.DAT > program.out 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 124) << ReadBytes(folder / "program.out");  // still running at 3 s
    EXPECT_FALSE(fs::exists(folder / "BatchLog.txt"));
}

// At a display one argument opens that data file by the bytes given, as a batch job takes
// them. Decoded into text and back, "w\xe4rme.DAT" (Latin-1) would become
// "w\xef\xbf\xbdrme.DAT", another file of the folder, which the program would open and File >
// Save would rewrite. Each of the two asks for an output file of its own, which opening it
// creates; nor does the recent-files list take a name it would give back as the other.
TEST(Program, OpensTheFileTheCommandLineNamesByItsBytes) {
    TempFolder folder;
    CopyExamples(folder);
    const std::string wall = ReadBytes(folder / "wall.DAT");
    const auto asking = [&](const std::string& out) {
        const std::string from = "Answers and output file:Y :Y :Y :N\r\n";
        const std::size_t at = wall.find(from);
        return wall.substr(0, at) + "Answers and output file:Y :Y :Y :Y\r\nOutput file:" + out + "\r\n" +
               wall.substr(at + from.size());
    };
    ASSERT_NE(wall.find("Answers and output file:Y :Y :Y :N\r\n"), std::string::npos);
    const std::string latin1 = "w\xE4rme.DAT", decoded = "w\xEF\xBF\xBDrme.DAT";
    std::ofstream(folder / latin1, std::ios::binary) << asking("RIGHT");
    std::ofstream(folder / decoded, std::ios::binary) << asking("WRONG");
    const std::string command = "cd '" + folder.str() + "' && XDG_CONFIG_HOME=$PWD QT_QPA_PLATFORM=offscreen timeout -s TERM 4 '" +
                                kProgram + "' '" + latin1 + "' > program.out 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 124) << ReadBytes(folder / "program.out");  // still running at 4 s
    EXPECT_TRUE(fs::exists(folder / "RIGHT.OUT"));
    EXPECT_FALSE(fs::exists(folder / "WRONG.OUT"));
    EXPECT_EQ(ReadBytes(folder / decoded), asking("WRONG"));
    EXPECT_EQ(ReadBytes(folder / "QUIMBO/NODRA.conf").find("rme.DAT"), std::string::npos);
}

// Names in a data file that the job must take as the file means them. A Windows-1252 file
// whose only high bytes happen to be UTF-8 ("Maß²" is DF B2) names its step file as the build
// before took it, and the job runs. A NUL byte inside a name would run the job on another file
// (the name up to it) with success: the job fails instead, naming the line.
TEST(BatchProgram, StepFileNamesAreTakenAsTheFileMeansThem) {
    struct Case {
        const char* what;
        std::string stepLine;  // the bytes after "Function 1 step file:"
        int status;
        const char* said;  // in the batch log
    };
    const Case cases[] = {
        {"Windows-1252 that reads as UTF-8", "Ma\xDF\xB2.fun", 0, "Calculation stopped"},
        {"a NUL inside the name", std::string("transient.fun\0warm.fun", 22), 1,
         "step file name \"transient.fun<NUL>warm.fun\" holds a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        CopyExamples(folder);
        std::string text = ReadBytes(folder / "transient.DAT");
        const std::string from = "step file:transient.fun";
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text = text.substr(0, at) + "step file:" + c.stepLine + text.substr(at + from.size());
        std::ofstream(folder / "job.DAT", std::ios::binary) << text;
        fs::copy_file(folder / "transient.fun", folder / "Ma\xC3\x9F\xC2\xB2.fun");
        EXPECT_EQ(RunProgram(folder, "job.DAT t 1d nowait"), c.status) << ReadBytes(folder / "program.out");
        const std::string log = Log(folder);
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    }
}

TEST(BatchProgram, WallJobLogsFlowsAndWritesTheField) {
    TempFolder folder;
    CopyExamples(folder);
    ASSERT_EQ(RunProgram(folder, "wall.DAT cen nowait y wall.Tij"), 0) << ReadBytes(folder / "program.out");
    const std::string log = Log(folder);
    EXPECT_NE(log.find(" WALL.DAT CEN NOWAIT Y WALL.TIJ"), std::string::npos);
    EXPECT_NE(log.find("    Calculation started at "), std::string::npos);
    EXPECT_NE(log.find("    Calculation stopped at "), std::string::npos);
    EXPECT_LT(log.find("Calculation started"), log.find("Heat flow for each BC type:"));
    EXPECT_LT(log.find("Heat flow for each BC type:"), log.find("Calculation stopped"));
    // 200 mm concrete (1.7), 100 mm mineral wool (0.037), Rsi 0.13, Rse 0.04, 20 K, 1 m high.
    const double U = 1 / (0.13 + 0.2 / 1.7 + 0.1 / 0.037 + 0.04);
    EXPECT_NEAR(Number(log, R"(L\^2D=q_in/dT=[-0-9.]+/20= *([-0-9.]+))"), U, 1e-4);
    EXPECT_NEAR(Number(log, R"(Psi=L\^2D-U_1D\*L=[-0-9.* ]+= *([-0-9.eE]+) W)"), 0.0, 1e-4);
    EXPECT_NEAR(Number(log, R"(f_Rsi=f_0\.13=([0-9.]+))"), 1 - U * 0.13, 2e-4);
    EXPECT_TRUE(fs::exists(folder / "wall.Tij"));
}

// Two years of one-minute outside temperatures (1051201 lines, 16 MB, times as the program
// writes them): the transient job over two days reads them, runs, writes its field and stays
// well under a gigabyte.
TEST(BatchProgram, TwoYearsOfMinuteStepsRun) {
    TempFolder folder;
    CopyExamples(folder);
    {
        std::ofstream fun(folder / "transient.fun", std::ios::binary);
        fun << "% two years of one-minute steps\r\n";
        const int six[] = {0, -5, 5, 2};  // the example's six-hour steps for a day, then 0
        for (int k = 0; k < 2 * 525600; ++k)
            fun << SecToTimeStr(60.0 * k) << "\t" << (k < 1440 ? six[k / 360] : 0) << "\r\n";
    }
    ASSERT_EQ(RunProgram(folder, "transient.DAT t 2d nowait y two.Tij"), 0) << ReadBytes(folder / "program.out");
    EXPECT_TRUE(fs::exists(folder / "two.Tij"));
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 512 * 1024) << "kB at most";
}

TEST(BatchProgram, CornerPsiFollowsFromTheLoggedFiguresAndSettlesWithTheMesh) {
    double previousPsi = NAN, previousChange = NAN;
    for (int refine : {1, 2, 4}) {
        SCOPED_TRACE(refine);
        TempFolder folder;
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT"));
        for (int k = 1; k <= P->NumMeshPointsX; ++k) P->SegCellsX[k] *= refine;
        for (int k = 1; k <= P->NumMeshPointsY; ++k) P->SegCellsY[k] *= refine;
        std::string error;
        ASSERT_TRUE(WriteDatFile(*P, folder / "corner.DAT", error)) << error;
        ASSERT_EQ(RunProgram(folder, "corner.DAT cen nowait"), 0) << ReadBytes(folder / "program.out");
        const CornerFigures f = ReadCorner(Log(folder));
        // psi = L2D − U1·l1 − U2·l2, from the figures as logged (four decimals).
        EXPECT_NEAR(f.psi, f.l2d - f.u1 * f.l1 - f.u2 * f.l2, 2e-4);
        EXPECT_GT(f.psi, 0.0);
        if (!std::isnan(previousPsi)) {
            const double change = std::fabs(f.psi - previousPsi);
            if (!std::isnan(previousChange)) { EXPECT_LT(change, previousChange); }
            previousChange = change;
        }
        previousPsi = f.psi;
    }
}

// A data file that is there but cannot be read fails the job (1); one that is not there, or
// is no data or pause file, refuses the command line before any job starts (2), as a refused
// option does.
TEST(BatchProgram, FailuresEndWithAnErrorStatus) {
    struct Case {
        const char* arguments;
        int status;
        const char* logged;  // in the batch log (empty: no log expected)
        const char* said;    // in what the program wrote (empty: not checked)
    };
    const Case cases[] = {
        {"broken.DAT nowait", 1, "could not be read", "could not be read"},
        {"missing.DAT nowait", 2, "", "Could not find missing.DAT"},
        {"missing nowait", 2, "", "Could not find missing.DAT"},
        {"sub/missing.PSE s", 2, "", "Could not find sub/missing.PSE"},
        {"folder.DAT nowait", 2, "", "/folder.DAT is not a regular file (a folder)."},
        {"wall.txt nowait", 2, "", "File extension should be .DAT or .PSE for wall.txt"},
        {"wall.DAT optstep 0 nowait", 2, "Wrong parameter: optstep.", ""},
        {"wall.DAT aut nowait", 2, "aut", ""},
        {"wall.DAT w 2.6 noopt nowait", 2, "Wrong parameter: relaxation coeff. 2.6", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempFolder folder;
        CopyExamples(folder);
        std::string error;
        ASSERT_TRUE(WriteTextLinesAtomic(folder / "broken.DAT", {"not a data file of this program"}, error));
        fs::copy_file(folder / "wall.DAT", folder / "wall.txt");
        fs::create_directory(folder / "folder.DAT");
        fs::create_directory(folder / "sub");
        EXPECT_EQ(RunProgram(folder, c.arguments), c.status) << ReadBytes(folder / "program.out");
        if (*c.said) {
            EXPECT_NE(ReadBytes(folder / "program.out").find(c.said), std::string::npos)
                << ReadBytes(folder / "program.out");
        }
        if (!*c.logged) {
            EXPECT_FALSE(fs::exists(folder / "BatchLog.txt"));
            continue;
        }
        const std::string log = Log(folder);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("Heat flow for each BC type:"), std::string::npos) << log;
    }
}

// A job that failed has nothing to count down: without "nowait" it still ends at once after its
// reason, with its status, and says nothing of a finished simulation.
TEST(BatchProgram, FailedJobsEndAtOnceWithoutACountdown) {
    const struct {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"wall.DAT s x nothere.Tij", "the temperature field nothere.Tij was refused"},
        {"transient.DAT s", "A boundary condition depends on time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempFolder folder;
        CopyExamples(folder);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunProgram(folder, c.arguments), 1);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string said = ReadBytes(folder / "program.out");
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(said.find("seconds to shutdown"), std::string::npos) << said;
        EXPECT_EQ(said.find("finished"), std::string::npos) << said;
        // The countdown of a finished job takes ten seconds.
        EXPECT_LT(seconds, 5.0) << said;
    }
}

namespace {

const std::string kBatchData = std::string(NODRA_TEST_DATA_DIR) + "/batch";

// What a job left: its exit status (124 when the time limit ended it), the log, and what it
// wrote to standard output and standard error.
struct JobEnd {
    int status = -1;
    std::string log, out, err;
};

// Runs the program as a script would: no display, its own home (so the data folder is the
// job's folder), ended after `seconds` at the latest.
JobEnd RunJob(const TempFolder& folder, const std::string& arguments, int seconds) {
    const std::string command = "cd '" + folder.str() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME=\"$PWD\" XDG_CONFIG_HOME=\"$PWD\" "
                                "QT_QPA_PLATFORM=offscreen timeout " + std::to_string(seconds) + " '" + kProgram +
                                "' " + arguments + " > job.out 2> job.err";
    const int status = std::system(command.c_str());
    JobEnd end;
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (fs::is_regular_file(folder / "BatchLog.txt")) end.log = Log(folder);
    end.out = ReadBytes(folder / "job.out");
    end.err = ReadBytes(folder / "job.err");
    return end;
}

std::map<std::string, std::string> FilesOf(const TempFolder& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string UpperText(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

// A job whose field does not fit on the disk (here under a file-size limit of 3 KiB, as a
// batch system sets one): it ends 1, says why on standard error as well as in the log, and
// leaves no field and no part of one in the folder.
TEST(BatchProgram, FieldThatDoesNotFitSaysWhyAndLeavesNothing) {
    TempFolder folder;
    CopyExamples(folder);
    const auto before = FilesOf(folder);
    const std::string command = "cd '" + folder.str() +
                                "' && ulimit -f 3 && XDG_CONFIG_HOME=\"$PWD\" QT_QPA_PLATFORM=offscreen timeout 60 '" +
                                kProgram + "' wall.DAT s nowait y wall.tij > job.out 2> job.err";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = "Batch job failed: the temperature field could not be written to wall.tij. Cannot write";
    const std::string err = ReadBytes(folder / "job.err");
    EXPECT_NE(err.find(said), std::string::npos) << err;
    EXPECT_NE(err.find(std::strerror(EFBIG)), std::string::npos) << err;
    EXPECT_NE(Log(folder).find("    " + said), std::string::npos) << Log(folder);
    auto after = FilesOf(folder);
    for (const char* made : {"BatchLog.txt", "job.out", "job.err"}) after.erase(made);
    EXPECT_EQ(after, before);
}

// Jobs with unusual input, as a user's job or a broken file brings them: every job ends
// within seconds with the status and the log lines that say what happened, the log starts
// with the job's header, and no input file is changed.
TEST(BatchProgram, UnusualJobsEndWithTheirStatusAndLeaveTheirFilesAlone) {
    const auto copy = [](const std::string& from, const TempFolder& folder, const std::string& name) {
        fs::copy_file(from, folder / name, fs::copy_options::overwrite_existing);
    };
    struct JobCase {
        const char* arguments;
        int status;
        std::vector<std::string> logged;  // each in the log, in this order
        std::string err = {};             // in standard error ("" not checked)
        std::string listed = {};          // also in standard error: the batch window's list
        std::function<void(const TempFolder&)> setup = {};
        bool logWritable = true;
    };
    const auto examples = [&](std::vector<std::string> names) {
        return [&copy, names](const TempFolder& f) {
            for (const std::string& name : names) copy(std::string(NODRA_EXAMPLES_DIR) + "/" + name, f, name);
        };
    };
    // A data file that names a material file and a picture beside it.
    const auto named = [&copy](const TempFolder& f) {
        copy(std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl", f, "named.mtl");
        WriteFile(f / "named.bmp", "BM");
        fs::create_directory(f / "sub");
    };
    // The wall corner drawn in the pre-processor, with the default material file beside it.
    const auto drawnCorner = [&copy](const TempFolder& f) {
        for (const char* name : {"wallcorner.DAT", "wallcorner.QDP"})
            copy(std::string(NODRA_EXAMPLES_DIR) + "/" + name, f, name);
        copy(std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl", f, "Default.mtl");
        fs::create_directory(f / "sub");
    };
    const std::string stopped = "    Calculation stopped at ";
    const auto notRead = [](const std::string& name) {
        return "    Batch job not started: the file " + name + " could not be read.";
    };
    const std::vector<JobCase> cases = {
        // Runs that used to go on for ever.
        {"noflow.DAT nowait", 0, {"    Calculation started at ", stopped}, ""},
        {"noconverge.DAT nowait", 1,
         {"    Batch job failed: the calculation did not converge after 50 iterations. Last errors: flow "},
         "did not converge after 50 iterations"},
        // No iteration limit is one the steady options refuse: with the iteration criterion
        // the job ended at once, without a flow, and reported a solution.
        {"nolimit.DAT nowait", 1,
         {"stopped at line 72: a number of iterations to stop at of 0 (", notRead("NOLIMIT.DAT")}, ""},
        {"iter0.DAT nowait", 1,
         {"stopped at line 72: a number of iterations to stop at of 0 (must be a whole number from 1 to 100000000)",
          notRead("ITER0.DAT")},
         "a number of iterations to stop at of 0 ("},
        {"time1e20.DAT t 1d nowait", 1,
         {"stopped at line 62: a current time of 1e+20 (", notRead("TIME1E20.DAT")},
         "a current time of 1e+20 ("},
        {"timeminus1e300.DAT t 1d nowait", 1, {"a current time of -1e+300 (", notRead("TIMEMINUS1E300.DAT")}, ""},
        {"timenegative.DAT t 1h nowait", 0, {stopped}, ""},
        {"flowlimit0.DAT nowait", 1, {"a flow error limit of 0 ("}, "a flow error limit of 0 ("},
        {"omega3.DAT nowait", 1, {"a relaxation factor of 3 ("}, ""},
        {"update1e-13.DAT t 1h nowait", 1, {"a screen-update interval of 1e-13 ("}, ""},
        {"wall.DAT w 2.6 nowait", 2, {"w Wrong parameter: relaxation coeff. 2.6 must be from 1 to 2."},
         "w Wrong parameter: relaxation coeff. 2.6"},
        {"wall.DAT w 2 nowait", 0, {stopped}, ""},
        // Files a job must not destroy, and files it cannot write.
        {"wall.DAT y wall.DAT nowait", 2, {"would overwrite WALL.DAT."}, "would overwrite WALL.DAT."},
        {"wall.DAT y batchlog.txt nowait", 2, {"would overwrite BatchLog.txt."}, ""},
        {"wall.PSE y ./wall.PSE nowait", 2, {"would overwrite WALL.PSE."}, "",
         "", [&](const TempFolder& f) { copy(std::string(NODRA_TEST_DATA_DIR) + "/input/wall.PSE", f, "wall.PSE"); }},
        {"wall.DAT y field.Tij nowait", 2, {"/field.Tij is not a regular file (a folder); nothing was written to it."},
         "/field.Tij is not a regular file (a folder)", "",
         [](const TempFolder& f) { fs::create_directory(f / "field.Tij"); }},
        {"wall.DAT nowait", 0, {}, "/BatchLog.txt is not a regular file (a folder); nothing was written to it. The lines "
                                   "of the batch log follow here.", "",
         [](const TempFolder& f) { fs::create_directory(f / "BatchLog.txt"); }, false},
        {"wall.DAT x field2x2.Tij nowait", 1,
         {"    Batch job not started: the temperature field field2x2.Tij was refused: its cell counts are not those "
          "of the model: it has 2 x 2 cells, the model has 30 x 10."},
         "was refused"},
        {"wall.DAT x fieldnan.Tij nowait", 1,
         {"    Batch job not started: the temperature field fieldnan.Tij was refused: a value is not a finite number"},
         ""},
        // Models that are not the one the file meant.
        {"cells1500.DAT nowait", 1,
         {"The number of cells in x-dir (1510) exceeds the maximum number (1000)", notRead("CELLS1500.DAT")}, ""},
        // The wall's 20 K, not the 1 K of a new problem read in its place.
        {"crcrlf.DAT cen nowait", 0, {"Heat flow for each BC type:", "L^2D=q_in/dT=", "/20=", stopped}, ""},
        {"nosections.DAT nowait", 1, {"the header lists none of the eight sections", notRead("NOSECTIONS.DAT")}, ""},
        // A file of version 2.50 with its steps in the function's line: read, and run on them.
        {"steps250.DAT t 1d nowait", 0, {"This file contains stepwise function values.", stopped}, "", "",
         [&](const TempFolder& f) { copy(std::string(NODRA_TEST_DATA_DIR) + "/input/steps250.DAT", f, "steps250.DAT"); }},
        // A project-note line too few: not the 1 m square of a new problem, solved and ended 0.
        {"fewnotes.DAT s nowait", 1,
         {"the header lists no section \"Geometrical Meshes\"; line 11, \"  Geometrical Meshes\", was taken as the "
          "fifth of the 5 project-note lines",
          notRead("FEWNOTES.DAT")},
         ""},
        {"negsurface.DAT nowait", 1, {"a surface resistance of -0.13 ("}, ""},
        {"neginternal.DAT nowait", 1, {"an internal resistance of -0.5 ("}, ""},
        // Asked for snow, a job does not run without it: the reason, as a missing step file's.
        {"snow.DAT nowait", 1,
         {"Cannot find file: ", "Snow.txt", "    Batch job not started: the data file asks for snow, but Snow.txt cannot be found: "
          "it was looked for as "},
         "Batch job not started: the data file asks for snow, but Snow.txt cannot be found: it was looked for as "},
        {"snow.DAT nowait", 1,
         {"Snow.txt is not good! Error on value 3",
          "    Batch job not started: the data file asks for snow, but Snow.txt is not good: value 3 \"-5\" is not a "
          "snow depth of 0 cm or more."},
         "Batch job not started: the data file asks for snow, but Snow.txt is not good: value 3 \"-5\"", "",
         [&](const TempFolder& f) { copy(std::string(NODRA_TEST_DATA_DIR) + "/snow/negative/Snow.txt", f, "Snow.txt"); }},
        // Values a window would refuse: refused on their line, promptly, with the value named on
        // standard error, and the output file of an earlier run stays as it was.
        {"fcap0.DAT t 1d nowait", 1,
         {"stopped at line 57: modification type 1 (F): a fluid heat capacity of 0 (must be from 1e-05 to 1e+20).",
          notRead("FCAP0.DAT")},
         "stopped at line 57: modification type 1 (F): a fluid heat capacity of 0 (must be from 1e-05 to 1e+20).", "",
         [](const TempFolder& f) { WriteFile(f / "FCAP0.OUT", "an earlier run\r\n"); }},
        // A boundary flux or temperature as the boundary window holds it: a flux of 1e39 W/m²
        // made flows no single holds, logged as INF and NAN and ended 0 with its field written.
        {"flux1e39.DAT s nowait y f.Tij", 1,
         {"stopped at line 48: boundary-condition type 1 (A): a heat flux of 1e+39 (must be from -999999.99999 to "
          "999999.99999).",
          notRead("FLUX1E39.DAT")},
         "a heat flux of 1e+39 (must be from -999999.99999 to 999999.99999)."},
        {"flux1e39.DAT t 1d nowait y f.Tij", 1, {"a heat flux of 1e+39 (", notRead("FLUX1E39.DAT")}, ""},
        {"tb1e30.DAT s nowait y f.Tij", 1,
         {"stopped at line 49: boundary-condition type 2 (B): a temperature of 1e+30 (must be from -999999.99999 to "
          "999999.99999).",
          notRead("TB1E30.DAT")},
         "a temperature of 1e+30 ("},
        {"lambda0.DAT nowait", 1, {"a default conductivity in x of -1.7 (", notRead("LAMBDA0.DAT")},
         "stopped at line 33: a default conductivity in x of -1.7 (must be above 0 and at most 3.4e+38)."},
        // A refusal the reader reports before it stops: its own reason on standard error too.
        {"clockwise.DAT nowait", 1, {"Description of boundaries is not OK.", notRead("CLOCKWISE.DAT")},
         "Description of boundaries is not OK. Error in bound 2. Walking up when i=0 is not allowed.", "",
         [](const TempFolder& f) {
             std::string wall = ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT");
             const std::string from = "Corner 1 i j:2 :0\r\nCorner 2 i j:2 :1\r\nCorner 3 i j:0 :1";
             wall.replace(wall.find(from), from.size(), "Corner 1 i j:0 :1\r\nCorner 2 i j:2 :1\r\nCorner 3 i j:2 :0");
             WriteFile(f / "clockwise.DAT", wall);
         }},
        {"snow.DAT nowait", 0, {"File read: Snow.txt", stopped}, "", "",
         [&](const TempFolder& f) { copy(std::string(NODRA_TEST_DATA_DIR) + "/snow/good/Snow.txt", f, "Snow.txt"); }},
        {"tdep.DAT nowait", 0, {stopped}, "", "",
         [&](const TempFolder& f) { copy(std::string(NODRA_TEST_DATA_DIR) + "/tdep/good/TDep_List.txt", f, "TDep_List.txt"); }},
        // Messages.
        {"wall.DAT t 1e12 optstep 0 nowait", 2, {"optstep Wrong parameter: optstep."}, "",
         "t - Transient analysis. Stop time=1e+12      <=> 31709y9q15d7h46m40s"},
        // Stop times no run reaches: the steps no longer move a time that large.
        {"wall.DAT t 1e13 nowait", 2, {"t Wrong parameter: stop time 10000000000000 s must not be above 1e12 s."},
         "t Wrong parameter: stop time 10000000000000 s"},
        {"wall.DAT t 99999999y nowait", 2, {"t Wrong parameter: stop time 3.153599968464e+15 s"}, "must not be above 1e12 s"},
        {"wall.DAT t 1e308 nowait", 2, {"t Wrong parameter: stop time 1e+308 s"}, ""},
        {"stop1e13.DAT t nowait", 1, {"a simulation time of 10000000000000 (", notRead("STOP1E13.DAT")},
         "a simulation time of 10000000000000 ("},
        // "y" onto a file the job reads or writes: refused before anything is written.
        {"wallcorner.DAT y wallcorner.QDP nowait", 2, {"would overwrite wallcorner.QDP"}, "would overwrite wallcorner.QDP",
         "", examples({"wallcorner.DAT", "wallcorner.QDP"})},
        {"transient.DAT t 1h y ./transient.fun nowait", 2, {"would overwrite transient.fun"}, "would overwrite transient.fun",
         "", examples({"transient.DAT", "transient.fun"})},
        {"named.DAT y named.mtl nowait", 2, {"would overwrite named.mtl"}, "would overwrite named.mtl", "", named},
        {"named.DAT y sub/../named.bmp nowait", 2, {"would overwrite named.bmp"}, "would overwrite named.bmp", "", named},
        // The drawn corner names no material file: its materials come from the data folder's
        // default one, which the program also finds under another letter case.
        {"wallcorner.DAT aut nowait y Default.mtl", 2, {"would overwrite Default.mtl"}, "would overwrite Default.mtl",
         "", drawnCorner},
        {"wallcorner.DAT aut nowait y DEFAULT.MTL", 2, {"would overwrite Default.mtl"}, "would overwrite Default.mtl",
         "", drawnCorner},
        {"wallcorner.DAT aut nowait y sub/../default.Mtl", 2, {"would overwrite Default.mtl"},
         "would overwrite Default.mtl", "", drawnCorner},
        {"wall.DAT r wall y WALL.REC nowait", 2, {"would overwrite WALL.REC"}, "would overwrite WALL.REC", "",
         [](const TempFolder& f) { WriteFile(f / "WALL.REC", "an earlier record\r\n"); }},
        {"wall.DAT x field2x2.Tij y field2x2.Tij nowait", 2, {"would overwrite field2x2.Tij"}, "would overwrite field2x2.Tij"},
        // "x" that names no file: the job does not start from another field.
        {"wall.DAT x nofield.Tij nowait", 1, {"the temperature field nofield.Tij was refused"}, "nofield.Tij was refused"},
        {"wall.DAT x sub nowait", 1, {"the temperature field sub was refused"}, "sub was refused", "",
         [](const TempFolder& f) { fs::create_directory(f / "sub"); }},
        {"wall.DAT x /dev/null nowait", 1, {"the temperature field /dev/null was refused"}, "/dev/null was refused"},
        // A job that fails because of one file says which.
        {"wallcorner.DAT aut nowait", 1, {"WALLCORNER.QDP, which cannot be read."}, "WALLCORNER.QDP, which cannot be read.",
         "", [&](const TempFolder& f) {
             copy(std::string(NODRA_EXAMPLES_DIR) + "/wallcorner.DAT", f, "wallcorner.DAT");
             WriteFile(f / "WALLCORNER.QDP", "not a drawing\r\n");
         }},
        {"transient.DAT t 1h nowait", 1,
         {"the step file transient.fun of function 1 cannot be read: ", "/transient.fun cannot be found."},
         "the step file transient.fun of function 1 cannot be read: ", "", examples({"transient.DAT"})},
        // A steady run refused at its start: standard error says why, not only that it did not start.
        {"transient.DAT nowait", 1,
         {"Cannot start steady-state simulation. A boundary condition depends on time.",
          "    Batch job failed: the calculation did not start."},
         "Cannot start steady-state simulation. A boundary condition depends on time.\n"
         "Batch job failed: the calculation did not start.",
         "", examples({"transient.DAT", "transient.fun"})},
        {"wall.DAT nowait r", 2, {"r - Refused: "}, "/WALL.REC is not a regular file (a folder)",
         "", [](const TempFolder& f) { fs::create_directory(f / "WALL.REC"); }},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempFolder folder;
        for (const auto& entry : fs::directory_iterator(kBatchData)) copy(entry.path().string(), folder, entry.path().filename().string());
        copy(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", folder, "wall.DAT");
        if (c.setup) c.setup(folder);
        auto before = FilesOf(folder);

        const JobEnd end = RunJob(folder, c.arguments, 60);
        EXPECT_EQ(end.status, c.status) << end.out << end.err;
        if (c.logWritable) {
            // The job's header first, then what happened to it.
            const std::string header = "\r\n" + std::string(68, '-') + "\r\n " + UpperText(c.arguments) + "\r\n";
            EXPECT_EQ(end.log.rfind(header, 0), 0u) << end.log;
            std::size_t at = 0;
            for (const std::string& line : c.logged) {
                const std::size_t found = end.log.find(line, at);
                EXPECT_NE(found, std::string::npos) << line << "\n" << end.log;
                if (found != std::string::npos) at = found + line.size();
            }
        }
        if (!c.err.empty()) {
            EXPECT_NE(end.err.find(c.err), std::string::npos) << end.err;
        }
        if (!c.listed.empty()) {
            EXPECT_NE(end.err.find(c.listed), std::string::npos) << end.err;
        }
        // Standard output is left to whoever pipes the job.
        EXPECT_EQ(end.out, "");
        before.erase("BatchLog.txt");
        for (const auto& [name, bytes] : before) EXPECT_EQ(ReadBytes(folder / name), bytes) << name << " changed";
        if (end.status != 0) {
            EXPECT_FALSE(fs::exists(folder / "f.Tij")) << "a failed job wrote its field";
        }
    }
}

// Names that are no regular file where a job reads, writes, records or logs: pipes, a
// folder and links made in the job's folder, the devices only as what a link names. Each job
// ends promptly with its status and says what the name is, and every name stays what it was:
// no field or record takes the place of a pipe or a device, and a log that is a pipe does not
// hold the job for ever.
TEST(BatchProgram, NamesThatAreNoRegularFileAreRefusedAndLeftAsTheyAre) {
    struct Case {
        const char* arguments;
        int status;
        std::vector<std::string> said;  // each in standard error
        // What the job's folder holds besides the wall: a name and "pipe", "folder" or the
        // target of a link.
        std::vector<std::pair<std::string, std::string>> made;
    };
    const std::string pipe = "a named pipe)", linkedDevice = "a link to a device)";
    const std::vector<Case> cases = {
        {"wall.DAT y fifo nowait", 2, {"y - Refused: ", "/fifo is not a regular file (" + pipe + "; nothing was written"},
         {{"fifo", "pipe"}}},
        {"wall.DAT y null.Tij nowait", 2, {"/null.Tij is not a regular file (" + linkedDevice}, {{"null.Tij", "/dev/null"}}},
        {"wall.DAT y field nowait", 2, {"/field is not a regular file (a folder)"}, {{"field", "folder"}}},
        {"wall.DAT r wall nowait", 2, {"r - Refused: ", "/WALL.REC is not a regular file (" + pipe},
         {{"WALL.REC", "pipe"}}},
        {"wall.DAT r wall nowait", 2, {"/WALL.REC is not a regular file (" + linkedDevice}, {{"WALL.REC", "/dev/null"}}},
        // A link to a file: refused before the run, as the rows would be refused after it.
        {"wall.DAT r wall nowait", 2, {"r - Refused: ", "/WALL.REC: it is a symbolic link; it is left as it is."},
         {{"WALL.REC", "wall.DAT"}}},
        {"wall.DAT nowait", 0, {"/BatchLog.txt is not a regular file (" + pipe, "Calculation stopped at"},
         {{"BatchLog.txt", "pipe"}}},
        {"wall.DAT nowait", 0, {"/BatchLog.txt is not a regular file (" + linkedDevice}, {{"BatchLog.txt", "/dev/full"}}},
        {"zero.DAT nowait", 2, {"/zero.DAT is not a regular file (" + linkedDevice + "."}, {{"zero.DAT", "/dev/zero"}}},
        {"pipe.DAT nowait", 2, {"/pipe.DAT is not a regular file (a link to " + pipe + "."},
         {{"fifo", "pipe"}, {"pipe.DAT", "fifo"}}},
        {"wall.DAT x fifo nowait", 1, {"the temperature field fifo was refused: ", "/fifo is not a regular file (" + pipe},
         {{"fifo", "pipe"}}},
        // The user's settings (the recent files), read with Qt's waiting open.
        {"wall.DAT nowait", 0,
         {"/QUIMBO/NODRA.conf is not a regular file (" + pipe + "; the settings of this session are not kept."},
         {{"QUIMBO", "folder"}, {"QUIMBO/NODRA.conf", "pipe"}}},
        // A name of the program's own: Qt's writer would replace the file the link leads to.
        {"wall.DAT nowait", 0,
         {"/QUIMBO/NODRA.conf is a symbolic link (to ../notes.txt); the settings of this session are not kept."},
         {{"QUIMBO", "folder"}, {"notes.txt", "file"}, {"QUIMBO/NODRA.conf", "../notes.txt"}}},
        // The lock file Qt's writer of those settings reads when it is there.
        {"wall.DAT nowait", 0,
         {"/QUIMBO/NODRA.conf.lock is not a regular file (" + pipe + "; the settings of this session are not kept."},
         {{"QUIMBO", "folder"}, {"QUIMBO/NODRA.conf.lock", "pipe"}}},
        // The record file's lock: refused before the run, as the record file itself is, and
        // not after the run with its rows.
        {"wall.DAT r wall nowait", 2, {"r - Refused: The lock file ", "/WALL.REC.lock is a named pipe; it is left as it is."},
         {{"WALL.REC.lock", "pipe"}}},
        {"wall.DAT r wall nowait", 2,
         {"r - Refused: The lock file ", "/WALL.REC.lock is also another file (a hard link to it); it is left as it is."},
         {{"notes.txt", "file"}, {"WALL.REC.lock", "=notes.txt"}}},
        // The log is the program's own name: never written through a link into a file of the
        // person's; its lines then go to standard error.
        {"wall.DAT nowait", 0,
         {"/BatchLog.txt is a symbolic link (to notes.txt); nothing was written through it.", "Calculation stopped at"},
         {{"notes.txt", "file"}, {"BatchLog.txt", "notes.txt"}}},
    };
    const auto kindOf = [](const fs::path& p) {
        const fs::file_status st = fs::symlink_status(p);
        if (fs::is_symlink(st)) return "link to " + fs::read_symlink(p).string();
        return std::string(fs::is_fifo(st) ? "pipe" : fs::is_directory(st) ? "folder" : "other");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempFolder folder;
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", folder / "wall.DAT");
        for (const auto& [name, what] : c.made) {
            if (what == "pipe")
                ASSERT_EQ(mkfifo((folder / name).c_str(), 0644), 0);
            else if (what == "folder")
                fs::create_directory(folder / name);
            else if (what == "file")
                WriteFile(folder / name, "mine\n");
            else if (what.starts_with("="))
                fs::create_hard_link(folder / what.substr(1), folder / name);
            else
                fs::create_symlink(what, folder / name);
        }
        std::map<std::string, std::string> before;
        for (const auto& made : c.made) before[made.first] = kindOf(folder / made.first);

        const JobEnd end = RunJob(folder, c.arguments, 30);
        EXPECT_EQ(end.status, c.status) << end.err;
        for (const std::string& text : c.said) EXPECT_NE(end.err.find(text), std::string::npos) << text << "\n" << end.err;
        for (const auto& [name, kind] : before) EXPECT_EQ(kindOf(folder / name), kind) << name;
        for (const auto& [name, what] : c.made) {
            if (what == "file") {
                EXPECT_EQ(ReadBytes(folder / name), "mine\n") << name;
            }
        }
        // A job refused does not run first.
        if (c.status == 2) {
            EXPECT_EQ((end.log + end.err).find("Calculation started"), std::string::npos) << end.log;
        }
        EXPECT_EQ(ReadBytes(folder / "wall.DAT"), ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT"));
    }
    for (const char* device : {"/dev/null", "/dev/zero", "/dev/full"})
        EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device))) << device;
}

// Files the data file or the command line names that the job cannot use fail it, and the
// reason goes where whoever started the job looks, standard error, as well as into the log:
// the output file (*.OUT) the data file asks for as a pipe, a link to a device or a folder; a
// step file that is a pipe, larger than a function file can be or with a line too long for a
// step table; a start field larger than a temperature-field file can be. What the names are
// stays as it was.
TEST(BatchProgram, FilesTheJobCannotUseFailItWithTheirReasonOnStandardError) {
    struct Case {
        const char* what;
        const char* arguments;
        std::vector<std::string> said;  // each on standard error and in the log
        std::function<void(const TempFolder&)> make;
    };
    // The wall, asking for its output file RESULT.OUT.
    const auto wallWithOutput = [](const TempFolder& folder) {
        std::string wall = ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT");
        const std::string answers = "Answers and output file:Y :Y :Y :N";
        const std::size_t at = wall.find(answers);
        ASSERT_NE(at, std::string::npos);
        wall.replace(at, answers.size(), "Answers and output file:Y :Y :Y :Y\r\nOutput file:RESULT.OUT");
        WriteFile(folder / "wall.DAT", wall);
    };
    const std::string outRefused = "Batch job not started: the data file asks for the output file RESULT.OUT, but ";
    const std::string stepRefused = "the step file transient.fun of function 1 cannot be read: ";
    const std::vector<Case> cases = {
        {"RESULT.OUT a pipe", "wall.DAT nowait",
         {outRefused, "/RESULT.OUT is not a regular file (a named pipe); nothing was written to it."},
         [&](const TempFolder& f) {
             wallWithOutput(f);
             ASSERT_EQ(mkfifo((f / "RESULT.OUT").c_str(), 0644), 0);
         }},
        {"RESULT.OUT a link to a device", "wall.DAT nowait",
         {outRefused, "/RESULT.OUT is not a regular file (a link to a device); nothing was written to it."},
         [&](const TempFolder& f) {
             wallWithOutput(f);
             fs::create_symlink("/dev/null", f / "RESULT.OUT");
         }},
        {"RESULT.OUT a folder", "wall.DAT nowait",
         {outRefused, "/RESULT.OUT is not a regular file (a folder); nothing was written to it."},
         [&](const TempFolder& f) {
             wallWithOutput(f);
             fs::create_directory(f / "RESULT.OUT");
         }},
        {"step file a pipe", "transient.DAT t 1d nowait",
         {stepRefused, "/transient.fun is not a regular file (a named pipe)"},
         [](const TempFolder& f) {
             ExampleCopy(f, "transient.DAT");
             ASSERT_EQ(mkfifo((f / "transient.fun").c_str(), 0644), 0);
         }},
        {"step file over 64 MiB", "transient.DAT t 1d nowait",
         {stepRefused, "/transient.fun is not read: its 67108865 bytes are more than a function file can hold"},
         [](const TempFolder& f) {
             ExampleCopy(f, "transient.DAT");
             ExampleCopy(f, "transient.fun");
             fs::resize_file(f / "transient.fun", 64 * 1024 * 1024 + 1);
         }},
        {"step file with a 60 MB line", "transient.DAT t 1d nowait",
         {stepRefused, "/transient.fun is not read: line 2 has 60000000 characters, more than a line of a step table"},
         [](const TempFolder& f) {
             ExampleCopy(f, "transient.DAT");
             WriteFile(f / "transient.fun", "0 1\r\n" + std::string(60000000, 'x') + "\r\n3600 2\r\n");
         }},
        {"start field of 300 MB", "wall.DAT x big.Tij nowait",
         {"the temperature field big.Tij was refused: it cannot be read: ",
          "/big.Tij is not read: its 314572800 bytes are more than a temperature-field file can hold"},
         [](const TempFolder& f) {
             ExampleCopy(f, "wall.DAT");
             WriteFile(f / "big.Tij", "30\r\n1\r\n");
             fs::resize_file(f / "big.Tij", 300 * 1024 * 1024);
         }},
    };
    const auto kindOf = [](const fs::path& p) {
        const fs::file_status st = fs::symlink_status(p);
        return fs::is_symlink(st) ? "link" : fs::is_fifo(st) ? "pipe" : fs::is_directory(st) ? "folder" : "file";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        c.make(folder);
        const bool out = fs::exists(fs::symlink_status(folder / "RESULT.OUT"));
        const std::string before = out ? kindOf(folder / "RESULT.OUT") : "";
        const JobEnd end = RunJob(folder, c.arguments, 60);
        EXPECT_EQ(end.status, 1) << end.err;
        for (const std::string& text : c.said) {
            EXPECT_NE(end.err.find(text), std::string::npos) << text << "\n" << end.err;
            EXPECT_NE(end.log.find(text), std::string::npos) << text << "\n" << end.log;
        }
        // Nothing was solved, so no flows are logged and nothing counts down.
        EXPECT_EQ(end.log.find("Heat flow for each BC type:"), std::string::npos) << end.log;
        EXPECT_EQ(end.err.find("seconds to shutdown"), std::string::npos) << end.err;
        if (out) {
            EXPECT_EQ(kindOf(folder / "RESULT.OUT"), before);
        }
    }
}

// Text a file holds reaches standard error and the batch log in the refusals that quote it:
// its control characters are shown as "\x1b", never sent, so a data file cannot retitle or
// clear the terminal of whoever runs the job, nor hide text in the log.
TEST(BatchProgram, ControlCharactersOfAFileAreShownNotSent) {
    const std::string escapes = "\x1b]0;PWNED\x07\x1b[2J\x1b[31mRED";
    const std::string shown = R"(\x1b]0;PWNED\x07\x1b[2J\x1b[31mRED)";
    const std::string wall = ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT");
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = wall;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        const char* arguments;
        std::string shown;  // on standard error and in the log
        std::function<void(const TempFolder&)> make;
    };
    const std::vector<Case> cases = {
        {"escapes in a number", "wall.DAT s nowait", "\"2" + shown + "\"",
         [&](const TempFolder& f) { WriteFile(f / "wall.DAT", replaced("segments in x:2", "segments in x:2" + escapes)); }},
        {"NUL bytes in a number", "wall.DAT s nowait", R"("2\x00\x00")",
         [&](const TempFolder& f) { WriteFile(f / "wall.DAT", replaced("segments in x:2", std::string("segments in x:2\0\0", 17))); }},
        {"escapes in a file name", "wall.DAT s nowait", "Could not find material file x" + shown + ".mtl.",
         [&](const TempFolder& f) {
             WriteFile(f / "wall.DAT", replaced("Material file:NONE", "Material file:x" + escapes + ".mtl"));
         }},
        {"binary start field", "wall.DAT s x F.Tij nowait", R"(\x1b]0;PWNED\x07)",
         [&](const TempFolder& f) {
             ExampleCopy(f, "wall.DAT");
             WriteFile(f / "F.Tij", "\x1b]0;PWNED\x07\x9b\x81\x7f\r\n3\r\n");
         }},
    };
    // Control bytes but the line ends (CR only before LF) and the tab.
    const auto controls = [](const std::string& text) {
        std::string found;
        for (std::size_t k = 0; k < text.size(); ++k) {
            const auto c = static_cast<unsigned char>(text[k]);
            const bool lineEnd = c == '\n' || (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n');
            if ((c < 0x20 && c != '\t' && !lineEnd) || c == 0x7F) found += R"(\x)" + std::to_string(c) + " ";
        }
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        c.make(folder);
        const JobEnd end = RunJob(folder, c.arguments, 60);
        const std::string log = ReadBytes(folder / "BatchLog.txt");
        EXPECT_NE(end.err.find(c.shown), std::string::npos) << c.shown << "\n" << end.err;
        EXPECT_NE(log.find(c.shown), std::string::npos) << c.shown << "\n" << log;
        EXPECT_EQ(controls(end.err), "");
        EXPECT_EQ(controls(log), "");
        EXPECT_EQ(end.err.find("\xc2\x9b"), std::string::npos);  // nor the one-character CSI
    }
}

// On a display a batch job builds every window, the CAD viewer too, which reads the
// application's default settings file as it is made: that file as a named pipe is refused
// with the reason, like the program's own settings file, and the job ends instead of waiting
// in the pipe's open for ever. The pipe stays a pipe.
TEST(BatchProgram, ASettingsFileThatIsAPipeHoldsNoJobOnADisplay) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display to run the job at (xvfb-run gives one)";
    TempFolder folder;
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", folder / "wall.DAT");
    fs::create_directory(folder / "Unknown Organization");
    const std::string settings = folder / "Unknown Organization/NODRA_v9.conf";
    ASSERT_EQ(mkfifo(settings.c_str(), 0644), 0);
    const std::string command = "cd '" + folder.str() +
                                "' && env -u QT_QPA_PLATFORM HOME=\"$PWD\" XDG_CONFIG_HOME=\"$PWD\" timeout 30 '" +
                                kProgram + "' wall.DAT nowait > job.out 2> job.err";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const std::string err = ReadBytes(folder / "job.err");
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_NE(err.find(settings + " is not a regular file (a named pipe); the settings of this session are not kept."),
              std::string::npos)
        << err;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(settings)));
    EXPECT_NE(Log(folder).find("Calculation stopped at"), std::string::npos);
}

// A file whose line ends were converted twice (CR CR LF) gives the wall its own answer.
TEST(BatchProgram, DoubledLineEndsGiveTheWallItsTransmittance) {
    TempFolder folder;
    fs::copy_file(kBatchData + "/crcrlf.DAT", folder / "crcrlf.DAT");
    const JobEnd end = RunJob(folder, "crcrlf.DAT cen nowait", 60);
    ASSERT_EQ(end.status, 0) << end.err;
    // 200 mm concrete (1.7), 100 mm mineral wool (0.037), Rsi 0.13, Rse 0.04, 20 K, 1 m high.
    const double U = 1 / (0.13 + 0.2 / 1.7 + 0.1 / 0.037 + 0.04);
    EXPECT_NEAR(Number(end.log, R"(L\^2D=q_in/dT=[-0-9.]+/20= *([-0-9.]+))"), U, 1e-4);
}

// The wall corner drawn in the pre-processor, refined by "aut": the log holds the levels, the
// thermal-bridge evaluation of the finest mesh and the end of the refinement, and the job ends
// with status 0. The corner's L2D lies between the undisturbed wall's U times the inside legs
// (2 × 1.0 m) and times the outside legs (2 × 1.3 m).
TEST(BatchProgram, AutomaticMeshSolvesTheDrawnCorner) {
    TempFolder folder;
    CopyExamples(folder);
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl", folder / "Default.mtl");
    ASSERT_EQ(RunProgram(folder, "wallcorner.DAT aut cen nowait"), 0) << ReadBytes(folder / "program.out");
    const std::string log = Log(folder);
    EXPECT_NE(log.find("Level 3: Iteration="), std::string::npos) << log;
    EXPECT_NE(log.find("Max diff. between solutions"), std::string::npos) << log;
    // 200 mm concrete (1.35), 100 mm mineral wool (0.037), Rsi 0.13, Rse 0.04.
    const double U = 1 / (0.13 + 0.2 / 1.35 + 0.1 / 0.037 + 0.04);
    const double l2d = Number(log, R"(L\^2D=q_in/dT=[-0-9.]+/20= *([-0-9.]+))");
    EXPECT_GT(l2d, 2.0 * U);
    EXPECT_LT(l2d, 2.6 * U);
    const CornerFigures f = ReadCorner(log);
    EXPECT_NEAR(f.psi, f.l2d - f.u1 * f.l1 - f.u2 * f.l2, 2e-4);
    EXPECT_GT(f.psi, 0.0);
}

// Started from a folder that is not the checkout's (an empty one, the build folder), the
// program finds its own default material file: the drawn corner's materials are the named
// ones and no box says the material file was not found.
TEST(BatchProgram, OwnFilesAreFoundWhereverTheProgramStarts) {
    TempFolder empty, data;
    for (const char* name : {"wallcorner.DAT", "wallcorner.QDP"})
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/" + name, data / name);
    for (const std::string& start : {empty.str(), std::string(NODRA_BINARY_DIR)}) {
        SCOPED_TRACE(start);
        fs::remove(data / "BatchLog.txt");
        const std::string command = "cd '" + start + "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + empty.str() +
                                    "' XDG_CONFIG_HOME='" + empty.str() + "' QT_QPA_PLATFORM=offscreen timeout 120 '" +
                                    kProgram + "' '" + (data / "wallcorner.DAT") + "' aut cen nowait > '" +
                                    (empty / "job.out") + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << ReadBytes(empty / "job.out");
        const std::string log = Log(data);
        EXPECT_EQ(log.find("was not found"), std::string::npos) << log;
        // 200 mm concrete (1.35), 100 mm mineral wool (0.037), Rsi 0.13, Rse 0.04: the corner
        // lies between the wall's U times the inside legs and times the outside legs.
        const double U = 1 / (0.13 + 0.2 / 1.35 + 0.1 / 0.037 + 0.04);
        const double l2d = Number(log, R"(L\^2D=q_in/dT=[-0-9.]+/20= *([-0-9.]+))");
        EXPECT_GT(l2d, 2.0 * U);
        EXPECT_LT(l2d, 2.6 * U);
    }
    EXPECT_FALSE(fs::exists(std::string(NODRA_BINARY_DIR) + "/BatchLog.txt"));
}

// Names on the command line are the person's, from the folder the command was typed in. The
// program goes on to its default data folder when the start folder has no material file;
// another wall.DAT there (a corner) is not the one meant, and a name in a folder below the
// start folder is found as well.
TEST(BatchProgram, CommandLineNamesAreTakenFromTheFolderTheCommandWasTypedIn) {
    TempFolder home, start;
    const fs::path documents = home.path() / "Documents" / "QUIMBO" / "NODRA_v9";
    fs::create_directories(documents);
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT", documents / "wall.DAT");
    fs::create_directories(start.path() / "sub");
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", start / "wall.DAT");
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", start / "sub/wall.DAT");
    // 200 mm concrete (1.7), 100 mm mineral wool (0.037), Rsi 0.13, Rse 0.04, 20 K, 1 m high.
    const double U = 1 / (0.13 + 0.2 / 1.7 + 0.1 / 0.037 + 0.04);
    for (const std::string& name : {std::string("wall.DAT"), std::string("sub/wall.DAT")}) {
        SCOPED_TRACE(name);
        const fs::path folder = (start.path() / name).parent_path();
        const std::string command = "cd '" + start.str() + "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='" +
                                    home.str() + "' XDG_CONFIG_HOME='" + home.str() +
                                    "' QT_QPA_PLATFORM=offscreen timeout 120 '" + kProgram + "' " + name +
                                    " cen nowait y out.Tij > '" + (home / "job.out") + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << ReadBytes(home / "job.out");
        const std::string log = Cp1252ToUtf8(ReadBytes(folder / "BatchLog.txt"));
        EXPECT_NEAR(Number(log, R"(L\^2D=q_in/dT=[-0-9.]+/20= *([-0-9.]+))"), U, 1e-4) << log;
        EXPECT_TRUE(fs::exists(folder / "out.Tij"));
        EXPECT_FALSE(fs::exists(documents / "out.Tij"));
    }
}

// Jobs started together in one folder share its log: each job's lines stand together under its
// own command line, so that no job's figures or failure are read as another's. One job fails
// at its end (its field cannot be written), the other succeeds.
TEST(BatchProgram, JobsStartedTogetherKeepTheirLogLinesUnderTheirOwnCommandLine) {
    TempFolder folder;
    CopyExamples(folder);
    const std::string run = "XDG_CONFIG_HOME=$PWD QT_QPA_PLATFORM=offscreen NODRA_THREADS=1 timeout 300 '" + kProgram + "' ";
    const std::string command = "cd '" + folder.str() + "' && (" + run + "transient.DAT t 365d nowait y nodir/a.Tij > a.out 2>&1 & " +
                                run + "transient.DAT t 180d nowait y b.Tij > b.out 2>&1 & " + run +
                                "wall.DAT cen nowait > c.out 2>&1 & wait)";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string log = Log(folder);
    const std::string dashes = std::string(68, '-');
    std::vector<std::string> blocks;
    for (std::size_t at = log.find(dashes); at != std::string::npos;) {
        const std::size_t next = log.find(dashes, at + dashes.size());
        blocks.push_back(log.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    ASSERT_EQ(blocks.size(), 3u) << log;
    for (const std::string& block : blocks) {
        SCOPED_TRACE(block);
        const std::size_t started = block.find("Calculation started");
        ASSERT_NE(started, std::string::npos);
        EXPECT_EQ(block.find("Calculation started", started + 1), std::string::npos);
        const bool failed = block.find("NODIR/A.TIJ") != std::string::npos;
        EXPECT_EQ(block.find("Batch job failed") != std::string::npos, failed);
        if (block.find(" 365D ") != std::string::npos) {
            EXPECT_NE(block.find("Time: 1y"), std::string::npos);
        } else {
            EXPECT_EQ(block.find("Time: 1y"), std::string::npos);
        }
    }
}

// Snow.txt is one of the program's own lists: it is taken from the data folder, the folder the
// job started in, not from the data file's folder. A job started elsewhere whose data folder
// has none is refused, and the refusal says where it looked; with Snow.txt in the start folder
// the same job runs.
TEST(BatchProgram, SnowIsLookedForInTheDataFolderAndTheRefusalSaysWhere) {
    TempFolder start, data;
    fs::copy_file(std::string(NODRA_TEST_DATA_DIR) + "/batch/snow.DAT", data / "snow.DAT");
    fs::copy_file(std::string(NODRA_TEST_DATA_DIR) + "/snow/good/Snow.txt", data / "Snow.txt");
    const auto run = [&] {
        const std::string command = "cd '" + start.str() + "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='" +
                                    start.str() + "' XDG_CONFIG_HOME='" + start.str() +
                                    "' QT_QPA_PLATFORM=offscreen timeout 120 '" + kProgram + "' '" +
                                    (data / "snow.DAT") + "' nowait > '" + (start / "job.out") + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(), 1);
    const std::string looked = (start.path() / "Snow.txt").lexically_normal().string();
    const std::string out = ReadBytes(start / "job.out");
    EXPECT_NE(out.find("the data file asks for snow, but Snow.txt cannot be found: it was looked for as " + looked +
                       ", in the data folder, where the program keeps its lists."),
              std::string::npos)
        << out;
    fs::copy_file(data / "Snow.txt", start / "Snow.txt");
    EXPECT_EQ(run(), 0) << ReadBytes(start / "job.out");
}

// A drawing whose BITMAP rectangle maps a picture of two materials side by side meshes and
// solves without a display as it does at one: the job reads the picture and its material list
// beside it. 100 mm brickwork (0.56) and 100 mm cellular glass (0.045) between 1 °C (Rsi 0.13)
// and 0 °C (Rse 0.04), 100 mm high. A picture the job cannot map fails it with the reason.
TEST(BatchProgram, APictureMapsToMaterialsWithoutADisplay) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> change;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {"picture and list", [](const TempFolder&) {}, 0, ""},
        {"no list beside the picture", [](const TempFolder& f) { fs::remove(f / "bitmapwall.bml"); }, 1,
         "No materials identified in bitmap editor!"},
        {"no picture inside the file",
         [](const TempFolder& f) { std::ofstream(f / "bitmapwall.bmp", std::ios::binary) << "not a picture"; }, 1,
         "Could not create bitmap! bitmapwall.bmp: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        for (const char* ext : {".DAT", ".QDP", ".bmp", ".bml"})
            fs::copy_file(kBatchData + "/bitmapwall" + ext, folder / (std::string("bitmapwall") + ext));
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl", folder / "Default.mtl");
        c.change(folder);
        const JobEnd end = RunJob(folder, "bitmapwall.DAT aut nowait", 60);
        EXPECT_EQ(end.status, c.status) << end.err;
        if (c.status != 0) {
            EXPECT_NE(end.err.find(c.said), std::string::npos) << end.err;
            continue;
        }
        const double q = 0.1 * 1.0 / (0.13 + 0.1 / 0.56 + 0.1 / 0.045 + 0.04);  // 0.038899 W/m
        EXPECT_NEAR(Number(end.log, R"(Sum in: ([-0-9.]+) W/m)"), q, 6e-5) << end.log;
    }
}

// Transient jobs that could never reach their stop time fail at once with the reason instead
// of stepping for ever or ending as if they had run. A conductivity of 1e30 W/mK, which the data
// file takes, gives a stable time step of about 1.5e-30 s (C dx^2 / lambda with C 3e4 J/m3K and
// cells of a centimetre): far below what moves a clock of 3600 s on (its resolution there is
// 4.5e-13 s). A current time of 1e12 s lies past a stop time of one day: the run would end
// before its first step, with exit status 0 and no flows.
TEST(BatchProgram, TransientJobsThatCannotReachTheirStopTimeFailAtOnce) {
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* example;
        std::string from, to;
        const char* arguments;
        const char* said;
    };
    const Case cases[] = {
        {"wall.DAT", ":0.037 :0.037 :0.03 Mineral wool", ":1e30 :1e30 :0.03 Mineral wool", "job.DAT t 1h nowait y job.Tij",
         "is too small to move the simulated time on to the stop time of 3600 s"},
        {"transient.DAT", "Current time s:0", "Current time s:1e12", "job.DAT t 1d nowait y job.Tij",
         "The simulation stop time (86400 s) is not after the current time (1000000000000 s): there is nothing to run."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example);
        TempFolder folder;
        CopyExamples(folder);
        std::ofstream(folder / "job.DAT", std::ios::binary) << replaced(ReadBytes(folder / c.example), c.from, c.to);
        const auto started = std::chrono::steady_clock::now();
        const JobEnd end = RunJob(folder, c.arguments, 60);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        EXPECT_EQ(end.status, 1) << end.err;
        EXPECT_NE(end.err.find(c.said), std::string::npos) << end.err;
        EXPECT_FALSE(fs::exists(folder / "job.Tij"));
        // The example itself runs its time.
        EXPECT_EQ(RunJob(folder, std::string(c.example) + " t 1h nowait", 60).status, 0);
    }
}
