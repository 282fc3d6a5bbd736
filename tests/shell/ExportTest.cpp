#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/CellModel.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "core/SolvedField.h"
#include "core/TextFile.h"
#include "fixtures/BoundedRun.h"
#include "fixtures/SolverFixtures.h"
#include "fixtures/TempFolder.h"
#include "shell/FixedText.h"
#include "shell/NumericExports.h"
#include "shell/TemperatureField.h"

using namespace nodra;
namespace fs = std::filesystem;

namespace {

using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string CrLf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// An L of three cells with sides that binary floating point holds exactly: columns 0.25 and
// 0.5 m wide, rows 0.25 and 0.5 m high; cell (2, 1) lies outside.
std::unique_ptr<Problem> MakeTinyL() {
    auto P = std::make_unique<Problem>();
    P->NumMeshPointsX = P->NumMeshPointsY = 2;
    P->SegLenX[1] = P->SegLenY[1] = 0.25;
    P->SegLenX[2] = P->SegLenY[2] = 0.5;
    P->SegCellsX[1] = P->SegCellsX[2] = P->SegCellsY[1] = P->SegCellsY[2] = 1;
    P->NumBounds = 6;
    const int corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {0, 2}};
    for (int k = 0; k < 6; ++k) P->BoundPtI[k] = corners[k][0], P->BoundPtJ[k] = corners[k][1];
    RebuildModel(*P);
    return P;
}

// T = a + b·x + c·y with the face flows of that gradient (λ = 1), so the temperature at any
// point of an inside cell is the plane's value there.
constexpr double kA = 10, kB = 2, kC = 4;
double Plane(double x, double y) { return kA + kB * x + kC * y; }

void SetPlaneField(Problem& P) {
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) P.CellTemp(i, j) = Plane(P.CellXc[i], P.CellYc[j]);
    for (int i = 0; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) P.FlowX(i, j) = static_cast<float>(-kB * P.CellDY[j]);
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 0; j <= P.NumCellsY; ++j) P.FlowY(i, j) = static_cast<float>(-kC * P.CellDX[i]);
}

std::vector<std::string> Tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> t;
    for (std::string s; in >> s;) t.push_back(s);
    return t;
}

std::unique_ptr<Problem> SolvedWall(bool solve) {
    auto P = nodra::testing::MakeWall({{0.1, 0.04f, 0.03f, 6}, {0.2, 1.0f, 2.0f, 8}}, 0.5, 3, 0.0, 0.04f, 10.0, 0.13f);
    P->TransientRun = false;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    P->TimeStep = P->StableTimeStep;
    if (solve) RunCalculation(*P, nullptr, false);
    return P;
}

}  // namespace

TEST(TemperatureField, FileLayout) {
    auto P = MakeTinyL();
    ASSERT_EQ(P->NumCellsX, 2);
    ASSERT_EQ(P->NumCellsY, 2);
    ASSERT_EQ(P->CellCode(2, 1), 0);
    P->CellTemp(1, 1) = 1.5;
    P->CellTemp(2, 1) = 99;  // outside: never written
    P->CellTemp(1, 2) = 2.25;
    P->CellTemp(2, 2) = -3.125;
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(WriteTemperatureField(*P, dir / "L.Tij", error)) << error;
    EXPECT_EQ(ReadBytes(dir / "L.Tij"), "2\r\n2\r\n 1.500000  000 \r\n 2.250000  -3.125000 \r\n\r\n");
}

// The field file's text, made in one buffer, is the text of the lines as the library's fixed
// notation wrote them cell by cell (FixedText, six decimals, width six): every inside cell
// between blanks, " 000 " outside, CR LF after each line. Values far beyond any temperature
// (written through the library, and longer than the buffer's first size) and values that are
// no number are formatted the same way, though a file refuses a value that is no number.
TEST(TemperatureField, TextIsTheFixedTextOfEveryCell) {
    auto reference = [](const Problem& P) {
        std::vector<std::string> lines{std::to_string(P.NumCellsX), std::to_string(P.NumCellsY)};
        for (int j = 1; j <= P.NumCellsY; ++j) {
            std::string row;
            for (int i = 1; i <= P.NumCellsX; ++i) {
                if (P.CellCode(i, j) == 0) {
                    row += " 000 ";
                } else {
                    row += ' ';
                    row += FixedText(P.CellTemp(i, j), 6, 6);
                    row += ' ';
                }
            }
            lines.push_back(row);
        }
        lines.emplace_back();
        return CrLf(lines);
    };
    TempFolder dir;
    std::string error;

    auto L = MakeTinyL();
    L->CellTemp(1, 1) = -1e22;  // 2²²·5²², held exactly
    L->CellTemp(1, 2) = std::nan("");
    L->CellTemp(2, 2) = 1e300;
    const std::string text = TemperatureFieldText(*L);
    EXPECT_EQ(text, reference(*L));
    EXPECT_EQ(text.substr(0, 46), "2\r\n2\r\n -10000000000000000000000.000000  000 \r\n");
    EXPECT_FALSE(WriteTemperatureField(*L, dir / "L.Tij", error));
    L->CellTemp(1, 2) = 0.5;
    const std::string finite = TemperatureFieldText(*L);
    EXPECT_EQ(finite, reference(*L));
    ASSERT_TRUE(WriteTemperatureField(*L, dir / "L.Tij", error)) << error;
    EXPECT_EQ(ReadBytes(dir / "L.Tij"), finite);

    // 300 × 200 cells of a wall: temperatures spread over ±60 °C, among them values exactly
    // halfway between two six-decimal texts ((2k + 1)/128) and singles widened to doubles.
    auto P = nodra::testing::MakeWall({{0.1, 0.04f, 0.03f, 100}, {0.2, 1.0f, 2.0f, 200}}, 0.5, 200, 0.0, 0.04f, 10.0,
                                      0.13f);
    ASSERT_EQ(P->NumCellsX, 300);
    std::mt19937_64 random(39);
    std::uniform_real_distribution<double> temperature(-60.0, 60.0);
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j) {
            const double t = temperature(random);
            P->CellTemp(i, j) = (i + j) % 3 == 0   ? std::ldexp(std::floor(t * 64) * 2 + 1, -7)
                                : (i + j) % 3 == 1 ? static_cast<float>(t)
                                                   : t;
        }
    const std::string wall = TemperatureFieldText(*P);
    EXPECT_EQ(wall, reference(*P));
    ASSERT_TRUE(WriteTemperatureField(*P, dir / "wall.Tij", error)) << error;
    EXPECT_EQ(ReadBytes(dir / "wall.Tij"), wall);
}

// Write → read gives the field to the six decimals written (then single precision); a second
// write gives the same bytes; and a run continues from the loaded field.
TEST(TemperatureField, RoundTripAndRunFromLoadedField) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto solved = SolvedWall(true);
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(WriteTemperatureField(*solved, dir / "wall.Tij", error)) << error;

    auto P = SolvedWall(false);
    P->FieldValid = false;
    P->ModelBuilt = true;
    ASSERT_EQ(ReadTemperatureField(*P, dir / "wall.Tij"), TijRead::Loaded);
    EXPECT_TRUE(P->FieldValid);
    EXPECT_FALSE(P->ModelBuilt);
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j)
            // Half a unit of the sixth decimal, plus the single-precision rounding at 10 °C.
            EXPECT_NEAR(P->CellTemp(i, j), solved->CellTemp(i, j), 5e-7 + 4.8e-7) << i << "," << j;
    ASSERT_TRUE(WriteTemperatureField(*P, dir / "again.Tij", error)) << error;
    EXPECT_EQ(ReadBytes(dir / "again.Tij"), ReadBytes(dir / "wall.Tij"));

    // The run keeps the loaded field as its start and so needs only the passes of the stop
    // criterion, against many more from the initial temperatures.
    const auto loaded = P->CellTemp.data()[P->CellTemp.index(3, 2)];
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    EXPECT_EQ(P->CellTemp(3, 2), loaded);
    P->TimeStep = P->StableTimeStep;
    RunCalculation(*P, nullptr, false);
    auto cold = SolvedWall(true);
    EXPECT_LT(P->IterCount, cold->IterCount / 2);
    for (int i = 1; i <= P->NumCellsX; ++i) EXPECT_NEAR(P->CellTemp(i, 2), solved->CellTemp(i, 2), 1e-3);
}

// The largest field file the writer makes is read back whole: 1000 × 1000 inside cells, each
// holding the longest value the reader takes, the most negative single (−3.4e38, written
// " -340282346638528859811704183484516925440.000000 ", 49 characters), and along the diagonal
// other extremes. Every cell reads back as written, and writing it again gives the same bytes.
// The reading runs in a child with the readers' memory budget.
TEST(TemperatureField, LargestFileReadsBackEqual) {
    auto P = nodra::testing::MakeWall({{0.5, 1.0f, 1.0f, 500}, {0.5, 1.0f, 1.0f, 500}}, 1.0, 1000, 0.0, 0.04f, 10.0,
                                      0.13f);
    ASSERT_EQ(P->NumCellsX, 1000);
    ASSERT_EQ(P->NumCellsY, 1000);
    // On the diagonal, by i % 4: the largest single, zero, a sixty-fourth (exact in six
    // decimals) and 1e8, which a single holds exactly.
    const double diagonal[4] = {FLT_MAX, 0.0, -1.0 / 64, 1e8};
    for (int i = 1; i <= 1000; ++i)
        for (int j = 1; j <= 1000; ++j) P->CellTemp(i, j) = i == j ? diagonal[i % 4] : -static_cast<double>(FLT_MAX);
    TempFolder dir;
    const std::string path = dir / "largest.Tij";
    std::string error;
    ASSERT_TRUE(WriteTemperatureField(*P, path, error)) << error;
    // "1000" twice, 1000 rows, the closing empty line, each with CR LF; a cell of −FLT_MAX
    // is 49 characters, and the diagonal's 250 cells of each kind are 48 (" 3402…440.000000 "),
    // 10 (" 0.000000 "), 11 (" -0.015625 ") and 18 (" 100000000.000000 ") characters.
    const std::uintmax_t expected =
        2 * 6 + 1000 * 2 + 2 + (1000000 - 1000) * std::uintmax_t{49} + 250 * (48 + 10 + 11 + 18);
    ASSERT_EQ(fs::file_size(path), expected);

    ScriptedHost host;
    ScopedHost scope(host);
    const auto r = nodra::testing::RunBounded(
        [&]() -> std::string {
            auto Q = nodra::testing::MakeWall({{0.5, 1.0f, 1.0f, 500}, {0.5, 1.0f, 1.0f, 500}}, 1.0, 1000, 0.0, 0.04f,
                                              10.0, 0.13f);
            if (ReadTemperatureField(*Q, path) != TijRead::Loaded)
                return "refused: " + (host.infos.empty() ? std::string("no message") : host.infos.back());
            for (int i = 1; i <= 1000; ++i)
                for (int j = 1; j <= 1000; ++j)
                    if (Q->CellTemp(i, j) != P->CellTemp(i, j))
                        return "cell " + std::to_string(i) + "," + std::to_string(j) + " reads back as " +
                               std::to_string(Q->CellTemp(i, j));
            std::string again;
            if (!WriteTemperatureField(*Q, dir / "again.Tij", again)) return "not written again: " + again;
            return ReadBytes(dir / "again.Tij") == ReadBytes(path) ? "equal" : "written again differently";
        },
        nodra::testing::kReaderMemoryBudget, 120);
    ASSERT_TRUE(r.finished) << r.how;
    EXPECT_EQ(r.text, "equal");
}

// A file that is refused leaves the field, FieldValid and the model as they were.
TEST(TemperatureField, RefusedFiles) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
        TijRead result;
        std::string message;  // "%" stands for the path
    };
    const Case cases[] = {
        // Each box says what is wrong, and where.
        {"counts not numbers", "abc\r\n2\r\n", TijRead::BadCounts,
         "The temperature field in % is not good: line 1: the number of cells in x \"abc\" (must be a whole number "
         "from 1 to 1000). The field was not loaded."},
        {"count 0", "0\r\n2\r\n", TijRead::BadCounts,
         "The temperature field in % is not good: line 1: the number of cells in x \"0\" (must be a whole number "
         "from 1 to 1000). The field was not loaded."},
        {"count 1001", "2\r\n1001\r\n", TijRead::BadCounts,
         "The temperature field in % is not good: line 2: the number of cells in y \"1001\" (must be a whole number "
         "from 1 to 1000). The field was not loaded."},
        {"one line only", "2\r\n", TijRead::BadCounts,
         "The temperature field in % is not good: it ends before the number of cells in y. The field was not "
         "loaded."},
        {"foreign counts", "3\r\n2\r\n 1.000000  2.000000  3.000000 \r\n 1.000000  2.000000  3.000000 \r\n\r\n",
         TijRead::ForeignCounts,
         "The temperature field in % has 3 x 2 cells, the model has 2 x 2. The field was not loaded."},
        {"malformed number", "2\r\n2\r\n 1.500000  000 \r\n 2.2x  1.0 \r\n", TijRead::BadValues,
         "The temperature field in % is not good: line 4: \"2.2x\" is not a temperature. The field was not loaded."},
        // Not a disk's fault: the file is short.
        {"too few numbers", "2\r\n2\r\n 1.500000  000 \r\n 2.250000 \r\n", TijRead::BadValues,
         "The temperature field in % is not good: it ends after 3 of its 4 temperatures. The field was not "
         "loaded."},
        {"a folder", "", TijRead::CannotOpen, "The temperature field was not loaded: % is not a regular file (a folder)."},
        {"no file", nullptr, TijRead::CannotOpen, "Error - File not found. - File %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost host;
        ScopedHost scope(host);
        auto P = MakeTinyL();
        P->CellTemp(1, 1) = 7;
        P->FieldValid = false;
        P->ModelBuilt = true;
        TempFolder dir;
        const std::string path = dir / "field.Tij";
        if (c.content && !*c.content)
            fs::create_directory(path);
        else if (c.content)
            WriteBytes(path, c.content);
        EXPECT_EQ(ReadTemperatureField(*P, path), c.result);
        std::string message = c.message;
        if (const auto at = message.find('%'); at != std::string::npos) message.replace(at, 1, path);
        EXPECT_EQ(host.infos, std::vector<std::string>{message});
        EXPECT_EQ(P->CellTemp(1, 1), 7);
        EXPECT_FALSE(P->FieldValid);
        EXPECT_TRUE(P->ModelBuilt);
        EXPECT_EQ(P->NumCellsX, 2);
        EXPECT_EQ(P->NumCellsY, 2);
    }
}

TEST(TemperatureField, ReadsLineFeedFilesAndSkipsOutsideCells) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeTinyL();
    P->CellTemp(2, 1) = 5;
    P->TMin = 0;  // what a problem holds before any run
    P->TMax = 1;
    TempFolder dir;
    WriteBytes(dir / "lf.Tij", "2\n2\n 1.5  000 \n 2.25 -3.125 \n");
    ASSERT_EQ(ReadTemperatureField(*P, dir / "lf.Tij"), TijRead::Loaded);
    EXPECT_EQ(P->CellTemp(1, 1), 1.5);
    EXPECT_EQ(P->CellTemp(2, 1), 5);  // outside: the file's 000 is dropped
    EXPECT_EQ(P->CellTemp(1, 2), 2.25);
    EXPECT_EQ(P->CellTemp(2, 2), -3.125);
    EXPECT_TRUE(host.infos.empty());
    // The report, the isotherms and the colours take the loaded field's extremes, the
    // outside cell's 5 not among them.
    EXPECT_EQ(P->TMin, -3.125f);
    EXPECT_EQ(P->TMax, 2.25f);
}

TEST(MatlabExport, FileNamesInTheChosenFolder) {
    struct Case {
        std::string chosen, base, script, z;
    };
    const std::string longName = "abcdefghijklmnopqrstuvwxyz0123456789ABCD.M";  // 42 characters
    const Case cases[] = {
        {"/data/out/wall.M", "wall", "/data/out/wall.M", "/data/out/wall.Z"},
        {"/data/out/my.wall.m", "my", "/data/out/my.wall.m", "/data/out/my.Z"},
        // Cut to 35 characters before the extension, which the script keeps.
        {"/data/out/" + longName, "abcdefghijklmnopqrstuvwxyz0123456", "/data/out/abcdefghijklmnopqrstuvwxyz0123456.M",
         "/data/out/abcdefghijklmnopqrstuvwxyz0123456.Z"},
        {"/data/out/\u00e9" + longName, "\u00e9abcdefghijklmnopqrstuvwxyz012345",
         "/data/out/\u00e9abcdefghijklmnopqrstuvwxyz012345.M", "/data/out/\u00e9abcdefghijklmnopqrstuvwxyz012345.Z"},
        {"/data/out/abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345678",
         "/data/out/abcdefghijklmnopqrstuvwxyz012345678", "/data/out/abcdefghijklmnopqrstuvwxyz012345678.Z"},
        {"wall.M", "wall", "wall.M", "wall.Z"},
    };
    for (const Case& c : cases) {
        const MatlabFiles f = MatlabFileNames(c.chosen);
        EXPECT_EQ(f.base, c.base) << c.chosen;
        EXPECT_EQ(f.script, c.script) << c.chosen;
        EXPECT_EQ(f.z, c.z) << c.chosen;
        EXPECT_EQ(fs::path(f.x).filename().string(), c.base + ".X");
        EXPECT_EQ(fs::path(f.y).filename().string(), c.base + ".Y");
    }
}

// The tiny L with a plane field: every value follows from T = 10 + 2x + 4y.
TEST(MatlabExport, MatricesAtCornersAndCentres) {
    auto P = MakeTinyL();
    SetPlaneField(*P);

    EXPECT_EQ(MatlabCentreZLines(*P), (std::vector<std::string>{" 10.750000  NAN ", " 12.250000  13.000000 ", ""}));
    EXPECT_EQ(MatlabCentreXLines(*P), (std::vector<std::string>{"0.12500000", "0.50000000"}));
    EXPECT_EQ(MatlabCentreYLines(*P), (std::vector<std::string>{"0.12500000", "0.50000000"}));
    EXPECT_EQ(MatlabCornerXLines(*P), (std::vector<std::string>{"0.0", "0.25000000", "0.75000000"}));
    EXPECT_EQ(MatlabCornerYLines(*P), (std::vector<std::string>{"0.0", "0.25000000", "0.75000000"}));

    // Nodes touching the outside cell (2, 1) may be taken from samples 1 % of half a cell
    // away from the node: 2·0.0025 + 4·0.00125 = 0.01 K at most.
    const std::vector<std::string> z = MatlabCornerZLines(*P);
    ASSERT_EQ(z.size(), 3u);
    const double nodes[3] = {0, 0.25, 0.75};
    for (int r = 0; r < 3; ++r) {
        const std::vector<std::string> t = Tokens(z[r]);
        ASSERT_EQ(t.size(), 3u) << z[r];
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
            if (c == 2 && r == 0) {
                EXPECT_EQ(t[c], "NAN");  // no inside cell touches the node
                continue;
            }
            const bool besideOutside = (c >= 1 && r <= 1);
            EXPECT_NEAR(std::stod(t[c]), Plane(nodes[c], nodes[r]), besideOutside ? 0.0101 : 2e-6);
        }
    }
    EXPECT_EQ(z[0].substr(z[0].size() - 5), " NAN ");
}

// The fault of old: the files went to the current folder whatever folder was chosen, and the
// script loaded names that were not the names written.
TEST(MatlabExport, ScriptLoadsTheFilesWrittenBesideIt) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeTinyL();
    SetPlaneField(*P);
    TempFolder dir;
    fs::create_directory(dir.path() / "chosen");
    const std::string chosen = dir / "chosen/wall.M";
    host.statuses.clear();
    host.answers.push_back(Answer::No);  // nodes at the cell centres
    ASSERT_TRUE(ExportMatlab(*P, chosen));
    EXPECT_EQ(host.questions, std::vector<std::string>{"Nodes at corners (otherwise at center of cell)? "});
    EXPECT_EQ(host.statuses, (std::vector<std::string>{" Writing temperatures (Matlab) to wall.M (and .Z .X .Y) ",
                                                       " Temperatures (Matlab) to wall.M (and .Z .X .Y) have been written."}));

    EXPECT_EQ(ReadBytes(chosen), "figure\r\nload wall.Z;\r\nz=wall;\r\nload wall.X;\r\nx=wall;\r\nload wall.Y;\r\n"
                                 "y=wall;\r\nmesh(x,y,z)\r\nxlabel('x (m)')\r\nylabel('y (m)')\r\n"
                                 "zlabel('Temp (\xB0" "C)')\r\n\r\n");
    EXPECT_EQ(ReadBytes(dir / "chosen/wall.Z"), CrLf(MatlabCentreZLines(*P)));
    EXPECT_EQ(ReadBytes(dir / "chosen/wall.X"), CrLf(MatlabCentreXLines(*P)));
    EXPECT_EQ(ReadBytes(dir / "chosen/wall.Y"), CrLf(MatlabCentreYLines(*P)));
    EXPECT_FALSE(fs::exists(fs::current_path() / "wall.M"));

    // A cut name: the script keeps its ".M", the status names what was written, and every
    // "load" names a file that exists beside the script.
    const std::string cut = dir / "chosen/abcdefghijklmnopqrstuvwxyz0123456789ABCD.M";
    host.statuses.clear();
    host.answers.push_back(Answer::Yes);  // nodes at the corners
    ASSERT_TRUE(ExportMatlab(*P, cut));
    const std::string scriptName = "abcdefghijklmnopqrstuvwxyz0123456.M";  // 35 characters
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "chosen" / scriptName));
    EXPECT_EQ(host.statuses.back(), " Temperatures (Matlab) to " + scriptName + " (and .Z .X .Y) have been written.");
    const MatlabFiles f = MatlabFileNames(cut);
    EXPECT_EQ(f.script, dir / ("chosen/" + scriptName));
    std::istringstream script(ReadBytes(f.script));
    int loads = 0;
    for (std::string line; std::getline(script, line);) {
        if (line.rfind("load ", 0) != 0) continue;
        ++loads;
        const std::string name = line.substr(5, line.find(';') - 5);
        EXPECT_TRUE(fs::exists(dir.path() / "chosen" / name)) << name;
    }
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(ReadBytes(f.z), CrLf(MatlabCornerZLines(*P)));
}

// A script named like one of the matrices written beside it (T.Z, t.x, T.y in any letter
// case) would be replaced by that matrix: the name is refused with the reason, before any
// question or file, and nothing says the export was written.
TEST(MatlabExport, AScriptNamedLikeItsMatrixIsRefused) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeTinyL();
    SetPlaneField(*P);
    for (const char* name : {"T.Z", "t.z", "T.X", "T.y"}) {
        SCOPED_TRACE(name);
        TempFolder dir;
        const std::string chosen = dir / name;
        host.statuses.clear();
        host.infos.clear();
        host.questions.clear();
        EXPECT_FALSE(ExportMatlab(*P, chosen));
        std::string matrix = name;
        matrix.back() = static_cast<char>(std::toupper(static_cast<unsigned char>(matrix.back())));
        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_EQ(host.infos[0], std::string(name) + " cannot be the name of the MATLAB script: the export writes its matrix " +
                                     matrix + " under that name, which would replace the script. Choose a name ending in .M.");
        EXPECT_TRUE(host.questions.empty());
        for (const std::string& status : host.statuses) EXPECT_EQ(status.find("written"), std::string::npos) << status;
        EXPECT_TRUE(fs::is_empty(dir.path()));
        std::string error;
        EXPECT_FALSE(WriteMatlabFiles(*P, chosen, true, error));
        EXPECT_EQ(error, host.infos[0]);
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

TEST(ConductanceExport, LinesPerInsideCell) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = MakeTinyL();
    P->CondX(0, 1) = 0.5f, P->CondX(1, 1) = 1.25f, P->CondY(1, 0) = 0.125f, P->CondY(1, 1) = 2;
    P->CondX(0, 2) = 0.75f, P->CondX(1, 2) = 12.5f, P->CondY(1, 2) = 0;
    P->CondX(2, 2) = 0.0625f, P->CondY(2, 1) = 3, P->CondY(2, 2) = 0.25f;
    P->CellInvCap(1, 1) = 0;  // no capacity: written as 0, not a division by zero
    P->CellInvCap(1, 2) = 0.5f;
    P->CellInvCap(2, 2) = 4;
    const std::vector<std::string> expected = {
        "  i   j K(i-1/2,j) K(i+1/2,j) K(i,j-1/2) K(i,j+1/2) C(i,j)",
        "  1   1 0.50000000 1.25000000 0.12500000 2.00000000 0.000000",
        "  1   2 0.75000000 12.50000000 2.00000000 0.00000000 2.000000",
        "  2   2 12.50000000 0.06250000 3.00000000 0.25000000 0.250000",
    };
    EXPECT_EQ(ConductanceLines(*P), expected);

    TempFolder dir;
    fs::create_directory(dir.path() / "chosen");
    const std::string chosen = dir / "chosen/abcdefghijklmnopqrstuvwxyz0123456789ABCD.CON";
    // Cut to 35 characters before its extension, which it keeps.
    const std::string written = dir / "chosen/abcdefghijklmnopqrstuvwxyz01234.CON";
    EXPECT_EQ(ConductanceFileName(chosen), written);
    host.statuses.clear();
    ASSERT_TRUE(ExportConductances(*P, chosen));
    EXPECT_EQ(ReadBytes(written), CrLf(expected));
    EXPECT_EQ(host.statuses,
              (std::vector<std::string>{" Writing conductances and capacities to abcdefghijklmnopqrstuvwxyz01234.CON. ",
                                        " Conductances and capacities written to abcdefghijklmnopqrstuvwxyz01234.CON. "}));

    // Without outside cells every cell has its line.
    auto square = nodra::testing::MakeSquare(3);
    EXPECT_EQ(ConductanceLines(*square).size(), 1u + 9u);
}

// Two long names that are one after the cut: the second export asks before it replaces the
// files of the first, naming the files written (the file dialog only knew the name typed).
// No keeps the first export whole; Yes replaces it.
TEST(NumericExports, AskBeforeReplacingTheFilesWritten) {
    auto P = MakeTinyL();
    SetPlaneField(*P);
    TempFolder dir;
    const std::string first = dir / "Waermebruecke_Aussenwand_Anschluss_links_9";
    const std::string second = dir / "Waermebruecke_Aussenwand_Anschluss_rechts_9";
    const std::string base = "Waermebruecke_Aussenwand_Anschlus";  // the cut to 35 characters
    struct Case {
        const char* what;
        std::function<bool(Problem&, const std::string&)> exportAs;
        const char* extension;
        std::vector<std::string> written;
        std::vector<Answer> before;  // answers of the first export
    };
    const Case cases[] = {
        {"MATLAB", ExportMatlab, ".M", {base + ".M", base + ".Z", base + ".X", base + ".Y"}, {Answer::No}},
        {"conductances", ExportConductances, ".CON", {"Waermebruecke_Aussenwand_Anschl.CON"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string replaceQuestion;
        if (c.written.size() == 1) {
            replaceQuestion = c.written[0] + " already exists.\nDo you want to replace it?";
        } else {
            replaceQuestion = "These files already exist:";
            for (const std::string& name : c.written) replaceQuestion += "\n" + name;
            replaceQuestion += "\nDo you want to replace them?";
        }
        std::vector<std::string> firstBytes;
        {
            ScriptedHost host;
            ScopedHost scope(host);
            host.answers.assign(c.before.begin(), c.before.end());
            ASSERT_TRUE(c.exportAs(*P, first + c.extension));
            for (const std::string& q : host.questions) EXPECT_EQ(q.find("already exist"), std::string::npos) << q;
            for (const std::string& name : c.written) firstBytes.push_back(ReadBytes(dir / name));
        }
        P->CellTemp(1, 1) += 1;  // a field other than the first export's
        P->CondX(0, 1) += 1;
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            ScriptedHost host;
            ScopedHost scope(host);
            host.answers.push_back(answer);
            host.answers.insert(host.answers.end(), c.before.begin(), c.before.end());
            EXPECT_EQ(c.exportAs(*P, second + c.extension), answer == Answer::Yes);
            ASSERT_FALSE(host.questions.empty());
            EXPECT_EQ(host.questions[0], replaceQuestion);
            for (std::size_t k = 0; k < c.written.size(); ++k) {
                const bool same = ReadBytes(dir / c.written[k]) == firstBytes[k];
                // Only the temperatures and the conductances differ from the first export.
                if (answer == Answer::No || !(c.written[k].ends_with(".Z") || c.written[k].ends_with(".CON")))
                    EXPECT_TRUE(same) << c.written[k];
                else
                    EXPECT_FALSE(same) << c.written[k];
            }
        }
    }
}

// The status line of an export that did not happen keeps no text of one that did, nor says it
// is writing: after No to replacing the files, and after a target that is a pipe, a folder or
// a link to a device (refused, with its reason, before anything is asked or written).
TEST(NumericExports, StatusLineKeepsNoTextOfAnExportThatDidNotHappen) {
    auto P = MakeTinyL();
    SetPlaneField(*P);
    struct Case {
        const char* what;
        std::function<bool(Problem&, const std::string&)> exportAs;
        const char* extension;
        const char* written;  // the status of an export that was written
    };
    const Case cases[] = {
        {"MATLAB", ExportMatlab, ".M", "have been written."},
        {"conductances", ExportConductances, ".CON", "written to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        ScriptedHost host;
        ScopedHost scope(host);
        const auto lastStatus = [&] { return host.statuses.empty() ? std::string() : host.statuses.back(); };
        ASSERT_TRUE(c.exportAs(*P, dir / (std::string("wall") + c.extension)));
        ASSERT_NE(lastStatus().find(c.written), std::string::npos) << lastStatus();

        // No to replacing what is there.
        host.answers = {Answer::No};
        EXPECT_FALSE(c.exportAs(*P, dir / (std::string("wall") + c.extension)));
        EXPECT_EQ(lastStatus(), "");

        // Targets that are no file to replace.
        ASSERT_EQ(mkfifo((dir / (std::string("pipe") + c.extension)).c_str(), 0644), 0);
        fs::create_directory(dir / (std::string("folder") + c.extension));
        fs::create_symlink("/dev/null", dir / (std::string("null") + c.extension));
        for (const char* name : {"pipe", "folder", "null"}) {
            SCOPED_TRACE(name);
            const std::string target = dir / (std::string(name) + c.extension);
            host.answers = {Answer::Yes, Answer::Yes};
            host.questions.clear();
            host.infos.clear();
            ASSERT_TRUE(c.exportAs(*P, dir / (std::string("wall") + c.extension)));
            ASSERT_NE(lastStatus().find(c.written), std::string::npos) << lastStatus();
            host.answers = {Answer::Yes, Answer::Yes};
            host.questions.clear();
            EXPECT_FALSE(c.exportAs(*P, target));
            EXPECT_EQ(lastStatus(), "");
            ASSERT_EQ(host.infos.size(), 1u);
            EXPECT_EQ(host.infos[0], NotAFileToReplace(target));
            for (const std::string& q : host.questions) EXPECT_EQ(q.find("already exist"), std::string::npos) << q;
        }
        EXPECT_TRUE(fs::is_fifo(dir / (std::string("pipe") + c.extension)));
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(dir / (std::string("folder") + c.extension))));
        EXPECT_TRUE(fs::is_symlink(dir / (std::string("null") + c.extension)));
    }
}

// Read back or plotted, a field file passes for a result of the problem as it stands: the
// field of a run before a change is written by the menu commands only when the person agrees,
// asked with the reason, and one solved with the input in force is written without a word.
TEST(NumericExports, AFieldSolvedBeforeAChangeIsWrittenOnlyWhenAgreed) {
    auto P = MakeTinyL();
    SetPlaneField(*P);
    TempFolder dir;
    const struct {
        const char* what;
        std::function<bool(Problem&, const std::string&)> exportAs;
        const char* name;
        std::vector<Answer> after;  // answers the export asks for after this one
    } cases[] = {
        {"temperature field", SaveTemperatureField, "field.Tij", {}},
        {"MATLAB", ExportMatlab, "field.M", {Answer::No}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RememberFieldInputs(*P);
        MarkProblemChanged(*P);
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            ScriptedHost host;
            ScopedHost scope(host);
            host.answers.push_back(answer);
            host.answers.insert(host.answers.end(), c.after.begin(), c.after.end());
            EXPECT_EQ(c.exportAs(*P, dir / c.name), answer == Answer::Yes);
            ASSERT_FALSE(host.questions.empty());
            EXPECT_EQ(host.questions[0], std::string(kStaleFieldQuestion) +
                                             " (the problem was changed after the field was solved). Write it anyway?");
            EXPECT_EQ(fs::exists(dir / c.name), answer == Answer::Yes);
            // The matrices beside the script go as well, so that nothing asks to replace them.
            for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
        }
        RememberFieldInputs(*P);
        ScriptedHost host;
        ScopedHost scope(host);
        host.answers.assign(c.after.begin(), c.after.end());
        EXPECT_TRUE(c.exportAs(*P, dir / c.name));
        for (const std::string& q : host.questions) EXPECT_EQ(q.find(kStaleFieldQuestion), std::string::npos) << q;
        EXPECT_TRUE(fs::exists(dir / c.name));
    }
}

// A field that holds an infinity or NaN (a diverged run) is not written, by the menu, the close
// question or a batch job alike: the reader would refuse the file, and a good field already
// there must not be replaced by it.
TEST(TemperatureField, ANonFiniteFieldIsNotWritten) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = SolvedWall(true);
    TempFolder dir;
    const std::string path = dir / "wall.Tij";
    std::string error;
    ASSERT_TRUE(WriteTemperatureField(*P, path, error)) << error;
    const std::string good = ReadBytes(path);
    const double values[] = {HUGE_VAL, -HUGE_VAL, std::nan("")};
    for (const double v : values) {
        SCOPED_TRACE(v);
        auto Q = SolvedWall(true);
        Q->CellTemp(Q->NumCellsX, Q->NumCellsY) = v;
        host.infos.clear();
        EXPECT_FALSE(SaveTemperatureField(*Q, path));
        EXPECT_EQ(host.infos,
                  std::vector<std::string>{"The temperature field holds a value that is not a number (the last run "
                                           "diverged); " + path + " was not written."});
        EXPECT_EQ(ReadBytes(path), good);
    }
    // Only the cells of the model count: a value outside it is never written.
    auto L = MakeTinyL();
    L->CellTemp(2, 1) = HUGE_VAL;
    EXPECT_TRUE(WriteTemperatureField(*L, dir / "L.Tij", error)) << error;
}

TEST(NumericExports, NoCellModelWritesNothing) {
    ScriptedHost host;
    ScopedHost scope(host);
    auto P = std::make_unique<Problem>();  // no model built yet
    TempFolder dir;
    std::string error;
    EXPECT_FALSE(WriteTemperatureField(*P, dir / "x.Tij", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WriteMatlabFiles(*P, dir / "x.M", true, error));
    EXPECT_FALSE(WriteConductanceFile(*P, dir / "x.CON", error));
    EXPECT_FALSE(SaveTemperatureField(*P, dir / "x.Tij"));
    EXPECT_FALSE(ExportConductances(*P, dir / "x.CON"));
    EXPECT_EQ(host.infos.size(), 2u);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}
