// The built program run as a batch job, the way a user or a script runs it: exit status, the
// batch log and the files it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "core/Problem.h"
#include "core/TextFile.h"
#include "fixtures/TempFolder.h"
#include "input/DatFile.h"

using namespace nodra;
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
            if (!std::isnan(previousChange)) EXPECT_LT(change, previousChange);
            previousChange = change;
        }
        previousPsi = f.psi;
    }
}

TEST(BatchProgram, FailuresEndWithAnErrorStatus) {
    struct Case {
        const char* arguments;
        int status;
        const char* logged;  // in the batch log (empty: no log expected)
    };
    const Case cases[] = {
        {"broken.DAT nowait", 1, "could not be read"},
        {"wall.DAT optstep 0 nowait", 2, "Wrong parameter: optstep."},
        {"wall.DAT aut nowait", 2, "aut"},
        {"wall.DAT w 2.6 noopt nowait", 1, "diverged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempFolder folder;
        CopyExamples(folder);
        std::string error;
        ASSERT_TRUE(WriteTextLinesAtomic(folder / "broken.DAT", {"not a data file of this program"}, error));
        EXPECT_EQ(RunProgram(folder, c.arguments), c.status) << ReadBytes(folder / "program.out");
        const std::string log = Log(folder);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("Heat flow for each BC type:"), std::string::npos) << log;
    }
}
