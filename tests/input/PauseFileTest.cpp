#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "input/DatCursor.h"
#include "input/DatFile.h"
#include "input/PauseFile.h"
#include "tests/input/InputTestFiles.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const auto& t : texts) all += t + "\n";
    return all;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The corner example (its inside is an L, so the outside cells must be left out) with a
// field and heats whose values need all 17 digits.
std::unique_ptr<Problem> CornerInState(const TempFolder& folder, bool transient) {
    const std::string path = folder / "corner.DAT";
    WriteBytes(path, ReadBytes(Example("corner.DAT")));
    auto P = std::make_unique<Problem>();
    if (!ReadDatFile(*P, path)) return nullptr;
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j)
            P->CellTemp(i, j) = P->CellCode(i, j) ? 20.0 * std::sin(0.1 * i + 0.37 * j) + 1.0 / 3.0 : -999.0;
    for (int k = 1; k <= P->NumBounds; ++k) P->bound[k].heat = -1.0e6 / 7.0 * k + std::sqrt(2.0);
    P->TransientRun = transient;
    P->CurTime = transient ? 86400.0 * std::acos(-1.0) : 0.0;
    P->IterCount = 12345;
    return P;
}

}  // namespace

TEST(PauseFile, RestoresTheFieldAndTheHeatsExactly) {
    for (const bool transient : {true, false}) {
        SCOPED_TRACE(transient ? "transient" : "steady");
        TempFolder folder;
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = CornerInState(folder, transient);
        ASSERT_TRUE(P);
        const std::string pse = folder / "corner.PSE";
        std::string error;
        ASSERT_TRUE(WritePseFile(*P, pse, error)) << error;

        auto Q = std::make_unique<Problem>();
        ASSERT_TRUE(ReadPseFile(*Q, pse)) << Joined(h.logs) << Joined(h.infos);
        EXPECT_TRUE(Q->FieldValid);
        EXPECT_EQ(Q->LastRunKind, transient ? 2 : 1);
        EXPECT_EQ(Q->TransientRun, transient);
        EXPECT_EQ(Q->IterCount, 12345);
        EXPECT_TRUE(SameBits(Q->CurTime, P->CurTime));
        ASSERT_EQ(Q->NumCellsX, P->NumCellsX);
        ASSERT_EQ(Q->NumCellsY, P->NumCellsY);
        double lo = 1e300, hi = -1e300;
        int inside = 0;
        for (int i = 1; i <= P->NumCellsX; ++i)
            for (int j = 1; j <= P->NumCellsY; ++j) {
                if (!P->CellCode(i, j)) {
                    EXPECT_NE(Q->CellTemp(i, j), -999.0);  // outside cells are not stored
                    continue;
                }
                ++inside;
                EXPECT_TRUE(SameBits(Q->CellTemp(i, j), P->CellTemp(i, j))) << i << " " << j;
                lo = std::min(lo, P->CellTemp(i, j));
                hi = std::max(hi, P->CellTemp(i, j));
            }
        EXPECT_EQ(inside, 45 * 45 - 30 * 30);
        EXPECT_EQ(Q->TMin, static_cast<float>(lo));
        EXPECT_EQ(Q->TMax, static_cast<float>(hi));
        double sumP = 0, sumQ = 0;
        for (int k = 1; k <= P->NumBounds; ++k) {
            EXPECT_TRUE(SameBits(Q->bound[k].heat, P->bound[k].heat)) << k;
            sumP += P->bound[k].heat;
            sumQ += Q->bound[k].heat;
        }
        EXPECT_TRUE(SameBits(sumQ, sumP));

        // Written again, the pause file is the same, byte for byte.
        const std::string again = folder / "again/corner.PSE";
        fs::create_directories(folder / "again");
        ASSERT_TRUE(WritePseFile(*Q, again, error)) << error;
        EXPECT_EQ(ReadBytes(again), ReadBytes(pse));
    }
}

TEST(PauseFile, TailLayout) {
    TempFolder folder;
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = CornerInState(folder, true);
    ASSERT_TRUE(P);
    const std::string pse = folder / "corner.PSE";
    std::string error;
    ASSERT_TRUE(WritePseFile(*P, pse, error)) << error;
    const std::string text = ReadBytes(pse);
    const std::string data = ReadBytes(folder / "corner.DAT");
    // The data part, then the kind line directly after it.
    const auto tail = text.find("\r\n:Time-dependent calculation\r\n");
    ASSERT_NE(tail, std::string::npos);
    EXPECT_NE(text.find("&12345 Iterations or time steps done"), std::string::npos);

    // A steady state has no time lines: the temperature label follows the kind line.
    P->TransientRun = false;
    ASSERT_TRUE(WritePseFile(*P, pse, error)) << error;
    const std::string steady = ReadBytes(pse);
    const auto kind = steady.find("\r\n:" + std::string(kPauseSteadyKind) + "\r\n");
    ASSERT_NE(kind, std::string::npos);
    EXPECT_EQ(steady.compare(kind + 3 + std::strlen(kPauseSteadyKind) + 2, 12, "Temperatures"), 0);
    EXPECT_LE(std::strlen(kPauseSteadyKind), 30u);

    // Names: a pause file goes under ".PSE" and never over a data file.
    EXPECT_EQ(PseFileNameFor("a/WALL.DAT"), "a/WALL.PSE");
    EXPECT_FALSE(WritePseFile(*P, folder / "corner.DAT", error));
    EXPECT_EQ(ReadBytes(folder / "corner.DAT"), data);
}

TEST(PauseFile, KindTextMustMatchExactly) {
    TempFolder folder;
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = CornerInState(folder, true);
    ASSERT_TRUE(P);
    const std::string pse = folder / "corner.PSE";
    std::string error;
    ASSERT_TRUE(WritePseFile(*P, pse, error)) << error;
    const std::string text = ReadBytes(pse);

    // A blank after the colon or after the text makes it a steady state, which has no time
    // lines: the temperatures follow the kind line.
    const auto kindAt = text.find(":Time-dependent calculation\r\n");
    const auto temps = text.find("Temperatures of the inside cells");
    ASSERT_NE(kindAt, std::string::npos);
    for (const std::string kind : {": Time-dependent calculation", ":Time-dependent calculation "}) {
        SCOPED_TRACE(kind);
        WriteBytes(pse, text.substr(0, kindAt) + kind + "\r\n" + text.substr(temps));
        auto Q = std::make_unique<Problem>();
        ASSERT_TRUE(ReadPseFile(*Q, pse)) << Joined(h.logs);
        EXPECT_FALSE(Q->TransientRun);
        EXPECT_EQ(Q->LastRunKind, 1);
        EXPECT_DOUBLE_EQ(Q->CurTime, P->CurTime);  // as the data part's Simulation section left it
        EXPECT_DOUBLE_EQ(Q->CellTemp(1, 1), P->CellTemp(1, 1));
    }
}

TEST(PauseFile, BadTailsGiveOneBoxSayingWhereAndANewProblem) {
    TempFolder folder;
    auto P = [&] {
        ScriptedHost h;
        ScopedHost scope(h);
        return CornerInState(folder, true);
    }();
    ASSERT_TRUE(P);
    const std::string pse = folder / "corner.PSE";
    std::string error;
    ASSERT_TRUE(WritePseFile(*P, pse, error)) << error;
    const std::string text = ReadBytes(pse);
    const auto kind = text.find(":Time-dependent calculation");
    const auto heats = text.find("Accumulated heat");

    struct TailCase {
        const char* name;
        std::string text;
    };
    const std::vector<TailCase> cases = {
        {"data part only", text.substr(0, kind)},
        {"no time lines", text.substr(0, kind + 29)},
        {"temperatures cut short", text.substr(0, text.find("Temperatures") + 500)},
        {"heats cut short", text.substr(0, text.find('\n', heats + 20) + 1)},
        {"a temperature that is not a number",
         ReplaceOnce(text, "calculation\r\n" + [&] {
             bool finite = true;
             return "Time steps done:12345\r\nSimulated time s:" + FileNumber(P->CurTime, finite) +
                    "\r\nTemperatures of the inside cells, rows j and columns i:\r\n" +
                    FileNumber(P->CellTemp(1, 1), finite) + "\r\n";
         }(), "calculation\r\nTime steps done:12345\r\nSimulated time s:0\r\nTemperatures:\r\nwarm\r\n")},
        // The next step would overflow the count; a single holds no 1e308.
        {"a step count at the top of its range",
         ReplaceOnce(text, "Time steps done:12345", "Time steps done:2147483647")},
        {"a temperature beyond single precision",
         ReplaceOnce(text, "columns i:\r\n" + [&] {
             bool finite = true;
             return FileNumber(P->CellTemp(1, 1), finite);
         }(), "columns i:\r\n1e308")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(pse, c.text);
        ScriptedHost h;
        ScopedHost scope(h);
        auto Q = std::make_unique<Problem>();
        EXPECT_FALSE(ReadPseFile(*Q, pse));
        // One box, and it says where the reading stopped.
        ASSERT_EQ(h.infos.size(), 1u) << h.infos.back();
        EXPECT_EQ(h.infos.back().rfind("Error - Invalid file for this program.\r\n - File CORNER.PSE is not good.\r\n"
                                       " - Reading stopped at line ",
                                       0),
                  0u)
            << h.infos.back();
        EXPECT_TRUE(Q->DatReadError);
        EXPECT_FALSE(Q->FieldValid);
        EXPECT_FALSE(Q->TransientRun);
        EXPECT_EQ(Q->LastRunKind, 0);
        EXPECT_EQ(Q->NumMeshPointsX, 1);
        EXPECT_EQ(Q->CurrentFileName, "UNTITLED.DAT");
        EXPECT_EQ(Q->bound[1].heat, 0.0);
    }
}

// A cell of the saved field that is no temperature is named with its cell, its value, the
// range and the line that holds it, as a value of the data part is; so is a segment's heat.
TEST(PauseFile, ABadCellOrHeatIsNamedWithItsValueRangeAndLine) {
    TempFolder folder;
    auto P = [&] {
        ScriptedHost h;
        ScopedHost scope(h);
        return CornerInState(folder, false);
    }();
    ASSERT_TRUE(P);
    const std::string pse = folder / "corner.PSE";
    std::string error;
    ASSERT_TRUE(WritePseFile(*P, pse, error)) << error;
    const std::string text = ReadBytes(pse);
    // The first inside cell, rows j outer and columns i inner, and the line of its temperature.
    int ci = 0, cj = 0;
    for (int j = 1; j <= P->NumCellsY && ci == 0; ++j)
        for (int i = 1; i <= P->NumCellsX && ci == 0; ++i)
            if (P->CellCode(i, j) != 0) ci = i, cj = j;
    bool finite = true;
    const std::string label = "columns i:\r\n";
    const std::string first = label + FileNumber(P->CellTemp(ci, cj), finite) + "\r\n";
    const auto at = text.find(first);
    ASSERT_NE(at, std::string::npos);
    const int line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 2;
    const std::string cell = "the temperature of cell (" + std::to_string(ci) + "," + std::to_string(cj) + ")";
    const std::string range = " (must be a number from -3.4e+38 to 3.4e+38)";
    const std::string heat1 = "Accumulated heat of the boundary segments J/m\r\n" + FileNumber(P->bound[1].heat, finite) + "\r\n";
    const auto heatAt = text.find(heat1);
    ASSERT_NE(heatAt, std::string::npos);
    const int heatLine = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(heatAt), '\n')) + 2;
    struct Case {
        std::string from, to;
        int line;
        std::string reason;
    };
    const Case cases[] = {
        {first, label + "nan\r\n", line, cell + " \"nan\"" + range},
        {first, label + "warm\r\n", line, cell + " \"warm\"" + range},
        {first, label + "1e400\r\n", line, cell + " of 1e400" + range},
        {first, label + "1e39\r\n", line, cell + " of 1e+39" + range},
        {heat1, "Accumulated heat of the boundary segments J/m\r\n1e400\r\n", heatLine,
         "the accumulated heat of boundary segment 1 of 1e400 (must be from -1.7e+308 to 1.7e+308, as a double-precision value)"},
        {heat1, "Accumulated heat of the boundary segments J/m\r\nNaN\r\n", heatLine,
         "not a number: the accumulated heat of boundary segment 1 \"NaN\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        WriteBytes(pse, ReplaceOnce(text, c.from, c.to));
        ScriptedHost h;
        ScopedHost scope(h);
        auto Q = std::make_unique<Problem>();
        EXPECT_FALSE(ReadPseFile(*Q, pse));
        EXPECT_EQ(Q->DatReadReason, "Reading " + pse + " stopped at line " + std::to_string(c.line) + ": " + c.reason + ".");
    }
}

// The count of steps done goes on counting in the run that continues the state: a count at
// the top of a 32-bit counter would overflow at the next step.
TEST(PauseFile, IterationCountWithoutRoomToCountIsRefused) {
    TempFolder folder;
    auto P = [&] {
        ScriptedHost h;
        ScopedHost scope(h);
        return CornerInState(folder, true);
    }();
    ASSERT_TRUE(P);
    const std::string pse = folder / "corner.PSE";
    std::string error;
    ASSERT_TRUE(WritePseFile(*P, pse, error)) << error;
    const std::string text = ReadBytes(pse);
    ASSERT_NE(text.find("&12345 "), std::string::npos);
    for (const char* count : {"2147483647", "-5"}) {
        SCOPED_TRACE(count);
        WriteBytes(pse, ReplaceOnce(text, "&12345 ", std::string("&") + count + " "));
        ScriptedHost h;
        ScopedHost scope(h);
        auto Q = std::make_unique<Problem>();
        EXPECT_FALSE(ReadPseFile(*Q, pse));
        EXPECT_NE(Q->DatReadReason.find(std::string("an iteration count of ") + count), std::string::npos)
            << Q->DatReadReason;
        EXPECT_EQ(Q->IterCount, 0);
    }
    WriteBytes(pse, ReplaceOnce(text, "&12345 ", "&1000000000 "));
    ScriptedHost h;
    ScopedHost scope(h);
    auto Q = std::make_unique<Problem>();
    EXPECT_TRUE(ReadPseFile(*Q, pse)) << Joined(h.logs);
    EXPECT_EQ(Q->IterCount, 1000000000);
}

TEST(PauseFile, ADataFileWithAPauseTailIsReadAsADataFile) {
    TempFolder folder;
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = CornerInState(folder, true);
    ASSERT_TRUE(P);
    const std::string pse = folder / "corner.PSE";
    std::string error;
    ASSERT_TRUE(WritePseFile(*P, pse, error)) << error;
    const std::string dat = folder / "copy/corner.DAT";
    WriteBytes(dat, ReadBytes(pse));
    auto Q = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*Q, dat)) << Joined(h.logs);
    EXPECT_EQ(Q->IterCount, 0);
    EXPECT_FALSE(Q->FieldValid);
    EXPECT_DOUBLE_EQ(Q->CellTemp(1, 1), 1e-10);  // the initial field of a data file
    EXPECT_EQ(Q->bound[1].heat, 0.0);

    // The pause file itself opened as a data file: the data part with its iteration count,
    // the tail ignored.
    auto R = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*R, pse)) << Joined(h.logs);
    EXPECT_EQ(R->IterCount, 12345);
    EXPECT_FALSE(R->FieldValid);
    EXPECT_DOUBLE_EQ(R->CellTemp(1, 1), 1e-10);
}

TEST(PauseFile, StoredPauseFileReads) {
    // A transient state stored by this program: a straight temperature profile from 20 °C at
    // the inside face to 0 °C at the outside face of the wall, one hour and 60 steps in.
    TempFolder folder;
    ScriptedHost h;
    ScopedHost scope(h);
    const std::string path = folder / "wall.PSE";
    WriteBytes(path, ReadBytes(TestData("input/wall.PSE")));
    auto P = std::make_unique<Problem>();
    ASSERT_TRUE(ReadPseFile(*P, path)) << Joined(h.logs);
    EXPECT_TRUE(P->TransientRun);
    EXPECT_EQ(P->LastRunKind, 2);
    EXPECT_DOUBLE_EQ(P->CurTime, 3600.0);
    EXPECT_EQ(P->IterCount, 60);
    for (int i = 1; i <= P->NumCellsX; ++i)
        for (int j = 1; j <= P->NumCellsY; ++j)
            EXPECT_NEAR(P->CellTemp(i, j), 20.0 - 20.0 * P->CellXc[i] / 0.3, 1e-6) << i << " " << j;
    EXPECT_DOUBLE_EQ(P->bound[2].heat, -1200.5);
    EXPECT_DOUBLE_EQ(P->bound[4].heat, 1300.25);
    EXPECT_DOUBLE_EQ(P->bound[1].heat, 0.0);
    EXPECT_GT(P->TMax, 19.0f);
    EXPECT_LT(P->TMin, 1.0f);
}
