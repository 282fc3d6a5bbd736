#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileLock.h"
#include "core/Flows.h"
#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "core/SteadySweep.h"
#include "core/TextFile.h"
#include "fixtures/BoundedRun.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/RecordFiles.h"
#include "fixtures/ModificationFixtures.h"
#include "fixtures/SolverFixtures.h"
#include "fixtures/TempFolder.h"
#include "input/DatFile.h"
#include "results/Recorder.h"
#include "results/RecorderChart.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

using Lines = std::vector<std::string>;

// Records every refresh of the run into a recorder.
struct Recording : RunObserver {
    Recorder& rec;
    explicit Recording(Recorder& r) : rec(r) {}
    void refresh(Problem& P, const SolveDisplay& d) override { RecorderRefresh(rec, P, d); }
};

// The fields of a data row: the time, then the values.
std::vector<double> Fields(const std::string& row) {
    std::vector<double> v;
    std::string rest = row;
    double x = 0;
    if (!TakeNumber(rest, x, true)) return v;
    v.push_back(x);
    while (!Trim(rest).empty() && TakeNumber(rest, x, false)) v.push_back(x);
    return v;
}

Lines DataRows(const Recorder& rec) {
    Lines rows;
    for (const std::string& l : rec.lines())
        if (!Trim(l).empty() && Trim(l)[0] != '%') rows.push_back(l);
    return rows;
}

// The 1-D wall of the steady tests: 0.2 m of λ = 1 between 20 °C (Rsi 0.13) and 0 °C
// (Rse 0.04), 1 m high, adiabatic top and bottom.
constexpr double kWallR = 0.13 + 0.2 / 1.0 + 0.04;
constexpr double kWallQ = 20.0 / kWallR;  // W/m² and W/m (1 m high)

std::unique_ptr<Problem> SteadyWall() {
    auto P = MakeWall({{0.1, 1.0f, 1.0f, 10}, {0.1, 1.0f, 1.0f, 10}}, 1.0, 4, 20.0, 0.13f, 0.0, 0.04f);
    P->TransientRun = false;
    P->FlowErrLimit = 1e-7f;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    P->TimeStep = P->StableTimeStep;
    return P;
}

}  // namespace

// A steady run with the default options records the heading "% Iter" and rows of the
// iteration number followed by the values at columns 17 and 33 (counted from 1); the last
// row holds the solution: the boundary flows sum to 0 and the point on the mid-plane lies on
// the linear profile.
TEST(Recorder, SteadyRunRecordsHeadingAndAlignedRows) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SteadyWall();
    P->Opt.RecordEnabled = true;
    P->NumRecColumns = 2;
    P->RecColumns[1].colkind = 0;
    P->RecColumns[2].colkind = 2;
    P->RecColumns[2].px = 0.1f;  // the mid-plane between the layers
    P->RecColumns[2].py = 0.5f;
    P->Opt.Updateindex = 0;
    P->UpdateIters = 50;
    Recorder rec;
    Recording obs(rec);
    ASSERT_EQ(RunCalculation(*P, &obs, false).end, RunEnd::Finished);

    const Lines& L = rec.lines();
    ASSERT_GE(L.size(), 5u);
    EXPECT_EQ(L[0], "");
    EXPECT_EQ(L[1], "% NODRA 9.01, input file:UNTITLED.DAT");
    EXPECT_EQ(L[2], "% Iter" + std::string(10, ' ') + "q [W/m]" + std::string(9, ' ') + "T [\u00BAC]" +
                        std::string(10, ' '));
    EXPECT_EQ(L.back(), "");
    const Lines rows = DataRows(rec);
    ASSERT_GE(rows.size(), 3u);
    // The first row is that of the start, before any iteration.
    EXPECT_EQ(Fields(rows.front())[0], 0);
    int previous = -1, aligned = 0;
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        const auto f = Fields(row);
        ASSERT_EQ(f.size(), 3u);
        EXPECT_GT(f[0], previous);
        previous = static_cast<int>(f[0]);
        // Each value is ten characters wide ("%10.8g") from its tab stop; tiny values such as
        // "9.9999842e-11" need more and push the next one on.
        if (row.size() != 42u || row.substr(26, 6) != std::string(6, ' ')) continue;
        ++aligned;
        EXPECT_EQ(std::stod(row.substr(16, 10)), f[1]);
        EXPECT_EQ(std::stod(row.substr(32, 10)), f[2]);
        EXPECT_NE(row[25], ' ');
        EXPECT_NE(row[41], ' ');
    }
    EXPECT_EQ(previous, P->IterCount);
    EXPECT_GE(aligned, 2);
    const auto last = Fields(rows.back());
    EXPECT_NEAR(last[1], 0.0, 1e-3 * kWallQ);
    // 20 °C − q·(Rsi + 0.1 m / λ).
    EXPECT_NEAR(last[2], 20.0 - kWallQ * (0.13 + 0.1), 2e-3);
    // A later run adds its heading and rows only.
    const size_t before = L.size();
    PrepareCalculation(*P);
    P->TimeStep = P->StableTimeStep;
    ASSERT_EQ(RunCalculation(*P, &obs, false).end, RunEnd::Finished);
    // Its heading follows two empty lines: the one after the last row and the one the new
    // heading starts with.
    EXPECT_EQ(rec.lines()[before + 1], "% Iter" + std::string(10, ' ') + "q [W/m]" + std::string(9, ' ') + "T [\u00BAC]" +
                                       std::string(10, ' '));
    EXPECT_EQ(rec.lines()[before - 1], "");
    EXPECT_EQ(rec.lines()[before], "");
}

// Nothing is written while "Record enabled" is unchecked.
TEST(Recorder, RecordsNothingWhenNotEnabled) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SteadyWall();
    P->Opt.RecordEnabled = false;
    Recorder rec;
    Recording obs(rec);
    ASSERT_EQ(RunCalculation(*P, &obs, false).end, RunEnd::Finished);
    EXPECT_TRUE(rec.empty());
}

// A slab of 2L = 0.1 m (α = 1e-6 m²/s) at 20 °C whose faces are held at 0 °C from t = 0: its
// mid-plane follows T = 20·Σ 4/((2n+1)π)·(−1)ⁿ·exp(−(2n+1)²π²αt/(4L²)). The recorded point
// temperature follows the series at every row.
TEST(Recorder, TransientSlabPointFollowsTheExactSeries) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = MakeWall({{0.1, 1.0f, 1.0f, 40}}, 0.1, 2, 0.0, 0.0f, 0.0, 0.0f);
    P->DefaultInitTemp = 20;
    P->TransientRun = true;
    P->SimTime = 3000;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    ASSERT_FALSE(P->InputError);
    P->TimeStep = P->StableTimeStep;
    P->Opt.RecordEnabled = true;
    P->Opt.Updateindex = 0;
    P->UpdateIters = 5;
    P->NumRecColumns = 1;
    P->RecColumns[1].colkind = 2;
    P->RecColumns[1].px = 0.05f;
    P->RecColumns[1].py = 0.05f;
    Recorder rec;
    rec.recordWithTimeString = true;
    Recording obs(rec);
    ASSERT_EQ(RunCalculation(*P, &obs, false).end, RunEnd::Finished);

    const double alpha = 1e-6, L = 0.05;
    const auto exact = [&](double t) {
        double s = 0;
        for (int n = 0; n < 400; ++n) {
            const double m = 2 * n + 1;
            s += 4 / (m * std::numbers::pi) * (n % 2 ? -1 : 1) *
                 std::exp(-m * m * std::numbers::pi * std::numbers::pi * alpha * t / (4 * L * L));
        }
        return 20 * s;
    };
    const Lines rows = DataRows(rec);
    ASSERT_GE(rows.size(), 20u);
    bool sawTimeString = false;
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        const auto f = Fields(row);
        ASSERT_EQ(f.size(), 2u);
        // From 1000 s on the time is written as a time string ("16m40s").
        if (f[0] >= 1000) {
            EXPECT_NE(row.find('m'), std::string::npos);
            sawTimeString = true;
        }
        if (f[0] < 20) continue;  // the first steps resolve the jump at the faces poorly
        EXPECT_NEAR(f[1], exact(f[0]), 0.05);
    }
    EXPECT_TRUE(sawTimeString);
    EXPECT_NEAR(Fields(rows.back())[1], exact(P->CurTime), 0.05);
}

// transient.DAT: with a refresh at every step the recorder takes the boundary flow and a point
// temperature at every step; the file it saves reads back line for line.
TEST(Recorder, TransientExampleRecordsEveryStepAndTheFileRoundTrips) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*P, std::string(NODRA_EXAMPLES_DIR) + "/transient.DAT"));
    P->TransientRun = true;
    P->SimTime = 6 * 3600;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    ASSERT_FALSE(P->InputError);
    P->TimeStep = P->StableTimeStep;
    P->Opt.RecordEnabled = true;
    P->Opt.Updateindex = 0;
    P->UpdateIters = 1;
    P->NumRecColumns = 2;
    P->RecColumns[1].colkind = 0;
    P->RecColumns[2].colkind = 2;
    P->RecColumns[2].px = 0.1f;
    P->RecColumns[2].py = 0.5f;
    Recorder rec;
    Recording obs(rec);
    ASSERT_EQ(RunCalculation(*P, &obs, false).end, RunEnd::Finished);

    const Lines rows = DataRows(rec);
    // The start row and one row per step (IterCount counts the steps); the refresh at the
    // stop repeats the last step's time and adds no row, so the recording validates.
    ASSERT_GT(P->IterCount, 100);
    EXPECT_EQ(static_cast<int>(rows.size()), P->IterCount + 1);
    const RecValidation v = rec.ValidateSteps();
    EXPECT_TRUE(v.ok) << v.status << " at line " << v.errorLine;
    EXPECT_EQ(v.steps, P->IterCount + 1);
    double previous = -1;
    for (size_t k = 0; k < rows.size(); ++k) {
        const auto f = Fields(rows[k]);
        ASSERT_EQ(f.size(), 3u) << rows[k];
        EXPECT_GT(f[0], previous);
        EXPECT_LE(f[0] - previous, P->StableTimeStep + 1.0);  // whole seconds from 1000 s on
        previous = f[0];
        // The inside at 20 °C and the outside at most 20 °C: the mid-plane stays between the
        // start and the inside temperature.
        EXPECT_GE(f[2], -30.0);
        EXPECT_LE(f[2], 20.0 + 1e-4);
    }
    EXPECT_EQ(Fields(rows.back())[0], P->SimTime);
    // The last row's flow is the flow balance of the final field.
    EXPECT_NEAR(Fields(rows.back())[1], static_cast<float>(P->QSumBounds), 1e-6 * (1 + std::fabs(P->QSumBounds)));

    TempFolder dir;
    std::string error;
    ASSERT_TRUE(rec.SaveToFile(dir / "run.rec", error)) << error;
    const std::string bytes = ReadBytes(dir / "run.rec");
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("\xEF\xBB\xBF"), std::string::npos);  // "º" is in Windows-1252
    EXPECT_NE(bytes.find("T [\xBA"), std::string::npos);
    Recorder back;
    ASSERT_TRUE(back.LoadFromFile(dir / "run.rec", error)) << error;
    EXPECT_EQ(back.lines(), rec.lines());
    EXPECT_FALSE(back.modified);
    EXPECT_EQ(back.RecFileName, dir / "run.rec");
}

// A line that Windows-1252 cannot hold makes the file UTF-8 with its byte-order mark; a last
// line without a line end is read; control characters are written as blanks.
TEST(Recorder, FileEncodingAndLastLineWithoutEnd) {
    TempFolder dir;
    std::string error;
    Recorder rec;
    rec.setText("% \u03bb test\n1\t2\n");
    ASSERT_TRUE(rec.SaveToFile(dir / "a.rec", error)) << error;
    EXPECT_EQ(ReadBytes(dir / "a.rec"), "\xEF\xBB\xBF% \u03bb test\r\n1\t2\r\n");
    Recorder back;
    ASSERT_TRUE(back.LoadFromFile(dir / "a.rec", error));
    EXPECT_EQ(back.lines(), (Lines{"% \u03bb test", "1\t2", ""}));

    rec.setText(std::string("a\x01z"));
    ASSERT_TRUE(rec.SaveToFile(dir / "b.rec", error));
    EXPECT_EQ(ReadBytes(dir / "b.rec"), "a z");

    std::ofstream(dir / "c.rec", std::ios::binary) << "% t\r\n10 1.5\r\n20 2.5";
    ASSERT_TRUE(back.LoadFromFile(dir / "c.rec", error));
    ASSERT_EQ(back.lines().size(), 3u);
    RecorderChartOptions o;
    ChartAxisTitles axes;
    axes.iterations = false;
    o.unit = ChartTimeUnit::Seconds;
    const ChartSeriesData s = LoadChartSeries(back, 1, axes, o);
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[1].x, 20);
    EXPECT_EQ(s.points[1].y, 2.5);

    EXPECT_FALSE(back.LoadFromFile(dir / "missing.rec", error));
    EXPECT_FALSE(error.empty());
}

// Jobs that record into one file at once: the rows of the later job, added at the end of the
// file as the earlier one left it, read as they would had the jobs run one after the other,
// whether the file was missing, empty, of one line or held an earlier record; the bytes the
// file held before each job stay as they were.
TEST(Recorder, RowsOfJobsRecordingTogetherReadAsOneAfterTheOther) {
    ScriptedHost h;
    ScopedHost scope(h);
    TempFolder dir;
    auto P = std::make_unique<Problem>();
    P->Opt.RecordEnabled = true;
    P->TransientRun = true;
    P->NumRecColumns = 1;
    P->RecColumns[1].colkind = 0;
    P->CurrentFileName = "/data/wall.DAT";
    const std::string nameLine = Recorder::FileNameLine(P->CurrentFileName);
    EXPECT_EQ(nameLine, "% NODRA 9.01, input file:WALL.DAT");
    // A run of a job: its heading and rows at t0 and t0 + 60 s.
    const auto record = [&](Recorder& rec, double t0) {
        P->CurTime = t0;
        P->QSumBounds = 1 + t0;
        rec.InsertZero(*P);
        rec.InsertThis(*P);
        P->CurTime = t0 + 60;
        rec.InsertThis(*P);
    };
    const auto blockSince = [](const Recorder& rec, std::size_t mark) {
        return Lines(rec.lines().begin() + static_cast<std::ptrdiff_t>(mark), rec.lines().end());
    };
    struct Start {
        Lines lines;
        bool file;  // the file is there before the first job
    };
    for (const Start& start : {Start{{""}, false}, Start{{""}, true}, Start{{"% kept"}, true},
                               Start{{"% an earlier record", "5       1", ""}, true}}) {
        SCOPED_TRACE(start.lines.front() + (start.file ? " (file)" : " (none)"));
        Recorder firstAlone, secondAfter;
        firstAlone.setLines(start.lines);
        record(firstAlone, 0);
        secondAfter.setLines(firstAlone.lines());
        record(secondAfter, 100);

        // Both start from the same file; the first adds its rows, then the second.
        const std::string path = dir / "WALL.REC";
        std::filesystem::remove(path);
        std::string error;
        Recorder file;
        file.setLines(start.lines);
        if (start.file) {
            ASSERT_TRUE(file.SaveToFile(path, error)) << error;
        }
        Recorder first, second;
        first.setLines(start.lines);
        second.setLines(start.lines);
        const std::size_t mark = second.lines().size();
        record(first, 0);
        record(second, 100);
        RecordFileMark found;
        ASSERT_TRUE(AppendToRecordFile(path, blockSince(first, mark), nameLine, found, error)) << error;
        EXPECT_EQ(found.exists, start.file);
        const std::string afterFirst = ReadBytes(path);
        ASSERT_TRUE(AppendToRecordFile(path, blockSince(second, mark), nameLine, found, error)) << error;
        EXPECT_EQ(found.size, afterFirst.size());
        const std::string afterSecond = ReadBytes(path);
        EXPECT_EQ(afterSecond.substr(0, afterFirst.size()), afterFirst);

        Recorder back;
        ASSERT_TRUE(back.LoadFromFile(path, error)) << error;
        EXPECT_EQ(back.lines(), secondAfter.lines());
        EXPECT_EQ(std::count(back.lines().begin(), back.lines().end(), nameLine), start.lines.size() < 2 ? 1 : 0);
    }
}

// The lines a job adds to a record file as they stand in it: after the file's bytes, which
// stay as they are (LF line ends, a last line without an end), each after CR LF, in the
// file's encoding; a file of one line gets the name line. New lines that Windows-1252 lacks
// turn a file in that code page into UTF-8 with its byte-order mark.
TEST(Recorder, AppendedLinesTakeTheFilesEncodingAndKeepItsBytes) {
    TempFolder dir;
    const std::string nameLine = "% NODRA 9.01, input file:WALL.DAT";
    const Lines block = {"", "% t             T [\u00BAC]", "0               20", ""};
    const std::string rows = "% t             T [\xBA" "C]\r\n0               20\r\n";        // Windows-1252
    const std::string rowsUtf8 = "% t             T [\xC2\xBA" "C]\r\n0               20\r\n";  // UTF-8
    struct Case {
        const char* what;
        bool file;
        std::string before;
        std::string name;
        std::string after;
    };
    const std::string polish = "% NODRA 9.01, input file:\u0141\u00D3D\u0179.DAT";
    const Case cases[] = {
        {"no file", false, "", nameLine, "\r\n" + nameLine + "\r\n" + rows},
        {"empty file", true, "", nameLine, "\r\n" + nameLine + "\r\n" + rows},
        {"one line without an end", true, "x", nameLine, "x\r\n" + nameLine + "\r\n" + rows},
        {"LF line ends", true, "a\n5 1\n", nameLine, "a\n5 1\n\r\n\r\n" + rows},
        {"a CR alone", true, "a\r", nameLine, "a\r\r\n\r\n" + rows},
        {"Windows-1252 text", true, "\xBA\r\n", nameLine, "\xBA\r\n\r\n\r\n" + rows},
        {"UTF-8 with its mark", true, "\xEF\xBB\xBF% \xCE\xBB\r\n", nameLine,
         "\xEF\xBB\xBF% \xCE\xBB\r\n\r\n\r\n" + rowsUtf8},
        {"a name the code page lacks", true, "x", polish, "\xEF\xBB\xBFx\r\n" + polish + "\r\n" + rowsUtf8},
        {"a name the code page lacks, no file", false, "", polish, "\xEF\xBB\xBF\r\n" + polish + "\r\n" + rowsUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "R.REC";
        std::filesystem::remove(path);
        if (c.file) std::ofstream(path, std::ios::binary) << c.before;
        Lines lines = block;
        lines.front() = c.name == nameLine ? std::string() : c.name;  // as the recorder starts it
        RecordFileMark found;
        std::string error;
        ASSERT_TRUE(AppendToRecordFile(path, lines, c.name, found, error)) << error;
        EXPECT_EQ(ReadBytes(path), c.after);
    }
}

// Round trip at the editor's edge: a record file that jobs grew to exactly a million line
// ends loads whole (a million and one lines, the last one empty after the last row), and the
// next job's rows take it past the edge, where the load refuses it and names both counts.
TEST(Recorder, RecordFileAtTheEditorsEdgeLoadsWholeAndOneJobMoreIsRefused) {
    TempFolder dir;
    const std::string path = dir / "EDGE.REC";
    // Each job ends its start line, heading, rows and last empty line with a line end.
    constexpr int kJobs = 10, kRows = 1000000 / kJobs - 3;
    ASSERT_EQ(GrowRecordFile(path, 1, kRows, 180, kJobs), "");
    const BoundedResult whole = RunBounded(
        [&] {
            Recorder rec;
            std::string error;
            if (!rec.LoadFromFile(path, error)) return error;
            const Lines& l = rec.lines();
            return std::to_string(l.size()) + " " + l[1] + "|" + l[l.size() - 2];
        },
        kReaderMemoryBudget, 60);
    ASSERT_TRUE(whole.finished) << whole.how;
    EXPECT_EQ(whole.text.substr(0, whole.text.find('|')), "1000001 % NODRA 9.01, input file:TRANSIENT.DAT");
    // The last row: the time of row kRows - 1, 180 s apart, as a time string.
    const std::string lastRow = whole.text.substr(whole.text.find('|') + 1);
    EXPECT_EQ(lastRow.substr(0, lastRow.find(' ')), SecToTimeStr(180.0 * (kRows - 1))) << lastRow;

    ASSERT_EQ(GrowRecordFile(path, 1, 1, 180, 1), "");
    Recorder rec;
    std::string error;
    EXPECT_FALSE(rec.LoadFromFile(path, error));
    EXPECT_NE(error.find("its 1000004 lines are more than the recorder's editor holds (1000000)"), std::string::npos)
        << error;
    EXPECT_TRUE(rec.empty());
}

// A write that fails part-way (here the file-size limit of the process) takes the file back
// to its old length: the earlier rows stay and no part of the new ones is left.
TEST(Recorder, FailedAppendLeavesTheFileAsItWas) {
    TempFolder dir;
    const std::string path = dir / "R.REC";
    const std::string before = "% an earlier record\r\n5       1\r\n";
    std::ofstream(path, std::ios::binary) << before;
    Lines block = {""};
    for (int k = 0; k < 1000; ++k) block.push_back(std::to_string(k) + "       1");
    RecordFileMark found;
    std::string error;
    {
        const FileSizeLimit full(before.size() + 100);
        EXPECT_FALSE(AppendToRecordFile(path, block, "% name", found, error));
    }
    EXPECT_NE(error.find("Cannot add the rows to " + path), std::string::npos) << error;
    EXPECT_EQ(found.size, before.size());
    EXPECT_EQ(ReadBytes(path), before);

    // A file that was not there is not there after a failed write either, nor a part of it.
    const std::string fresh = dir / "NEW.REC";
    {
        const FileSizeLimit full(100);
        EXPECT_FALSE(AppendToRecordFile(fresh, block, "% name", found, error));
    }
    EXPECT_FALSE(found.exists);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(ReadBytes(path), before);
}

// 64-bit FNV-1a of `bytes`, and `v` in `digits` hex digits: what the notes in a record
// file's lock are made of.
std::uint64_t NoteSum(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}
std::string NoteHex(std::uint64_t v, int digits = 16) {
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(v));
    return text;
}
std::string NoteBeforeSum(const std::string& before) {
    return NoteHex(NoteSum(std::string_view(before).substr(before.size() - std::min<std::size_t>(before.size(), 4096))));
}

// The note an earlier build wrote before it added `rows` after `before`: the file's bytes
// before the rows, the rows' first 128 bytes, and sums of the rows' first 256, 512, ... bytes
// up to 1 MiB (64-bit FNV-1a).
std::string EarlierAddingNote(const std::string& before, const std::string& rows) {
    std::string note = "adding " + std::to_string(before.size()) + " " + std::to_string(rows.size()) + " " +
                       NoteBeforeSum(before) + " ";
    for (const char c : rows.substr(0, 128)) note += NoteHex(static_cast<unsigned char>(c), 2);
    std::size_t last = 0;
    for (std::size_t level = 256; level <= (1u << 20); level *= 2) {
        const std::size_t len = std::min(level, rows.size());
        if (len == last) break;
        note += ' ';
        note += std::to_string(len);
        note += ':';
        note += NoteHex(NoteSum(std::string_view(rows).substr(0, len)));
        last = len;
    }
    return note + "\n";
}

// The note of a job about to add `rows` after `before` whose writes end at every end of a
// page of the file and at the file lengths `stops`: the sum of the 4096 bytes before the rows,
// then for each piece of the rows (up to the end of its page, the last up to the end of the
// rows) "len:sum/" for each stop inside it (len counted from the piece's start), then the
// sum of the whole piece.
std::string RowsNote(const std::string& before, const std::string& rows, const std::vector<std::size_t>& stops) {
    std::string note =
        "rows " + std::to_string(before.size()) + " " + std::to_string(rows.size()) + " " + NoteBeforeSum(before);
    const std::size_t end = before.size() + rows.size();
    for (std::size_t at = before.size(); at < end;) {
        const std::size_t pieceEnd = std::min((at / 4096 + 1) * 4096, end);
        note += ' ';
        for (const std::size_t stop : stops)
            if (stop > at && stop < pieceEnd)
                note += std::to_string(stop - at) + ":" +
                        NoteHex(NoteSum(std::string_view(rows).substr(at - before.size(), stop - at))) + "/";
        note += NoteHex(NoteSum(std::string_view(rows).substr(at - before.size(), pieceEnd - at)));
        at = pieceEnd;
    }
    return note + "\n";
}

// A job ended while it adds its rows in its turn (here by the signal of a file-size limit,
// at the first write that meets the limit, as SIGKILL would end it), then the next job: it
// cuts the file back to the bytes it held before that job when all the file holds after
// them is a part of what that job wrote, also when the file has another device and inode
// since (a disk mounted again, a copy); a file put back from a backup, cut or added to by
// hand, or ending in the middle of a piece the job wrote, is left byte for byte as it is.
// Either way the note goes and the job says so for its log, and its own rows follow whole.
// A job killed leaves whole pieces: the rows are written in pieces that end where the
// file's pages (4096 bytes) end.
TEST(Recorder, NextTurnCutsOffOnlyTheRowsOfAJobThatEndedWhileAddingThem) {
    const std::string before = "\r\n% NODRA 9.01, input file:R.DAT\r\n% t\r\n0       1\r\n";
    Lines block = {"", "% t"};
    for (int k = 0; k < 2000; ++k) block.push_back(std::to_string(k) + "       1.2345678");
    std::string rows;
    for (const std::string& line : block) rows += "\r\n" + line;
    // Rows written up to the end of the file's first, and third, page.
    const std::size_t page1 = 4096 - before.size(), page3 = 3 * 4096 - before.size();
    // Another run the file may hold after `before`, from another day.
    std::string otherRun = "\r\n\r\n% t";
    for (int k = 0; k < 200; ++k) otherRun += "\r\n" + std::to_string(k) + "       2.5";
    const std::string byHand = before + "\r\n% the rows of a stopped job were removed here";
    const std::string personsLines = "% measured on site, 2026-12-14\r\n0\t15.2\r\n1h\t16.0\r\n";
    const std::string cutOff = "bytes of a job that stopped while adding its rows; they were cut off";
    const std::string leftAlone = ": it is left as it is, and the note of that job in R.REC.lock is cleared.";
    const std::string notOnlyRows = "and they are not only rows that job wrote (lines were added or changed since)";
    const auto put = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    const auto add = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    };
    const auto earlierNote = [&](const std::string& path, const std::string&) {
        put(path + ".lock", EarlierAddingNote(before, rows));
    };
    struct Case {
        const char* what;
        std::size_t written;  // bytes of rows the ended job got into the file
        std::function<void(const std::string& path, const std::string& left)> change;
        std::string after;  // the file after the repair; "" for the file as it was left to it
        std::string said;   // in the sentence for the log; "" when nothing is said
    };
    const Case cases[] = {
        {"killed after the first piece", page1, nullptr, before, "ended in " + std::to_string(page1) + " " + cutOff},
        {"killed after three pieces", page3, nullptr, before, "ended in " + std::to_string(page3) + " " + cutOff},
        {"ended before the first byte", 0, nullptr, before, ""},
        {"ended in the middle of a piece (a write cut short)", 3000, nullptr, "",
         "holds 3000 bytes after the " + std::to_string(before.size()) + " it had before " + "a job that stopped " +
             "while adding its rows, " + notOnlyRows + leftAlone},
        {"lines of the person's added after the rows of a killed job", page1,
         [&](const std::string& path, const std::string&) { add(path, personsLines); }, "", notOnlyRows + leftAlone},
        {"lines of the person's added up to the end of a page", page1,
         [&](const std::string& path, const std::string&) { add(path, std::string(4096, 'x')); }, "",
         "no longer ends in the rows"},
        {"the folder under another device number (the file copied to a new inode)", page3,
         [&](const std::string& path, const std::string& left) {
             put(path + ".copy", left);
             std::filesystem::rename(path + ".copy", path);
         },
         before, "ended in " + std::to_string(page3) + " " + cutOff},
        {"a backup copied over the file", page1, [&](const std::string& path, const std::string&) {
             put(path, before + otherRun);
         },
         before + otherRun, leftAlone},
        {"the file removed and a backup copied in", page1,
         [&](const std::string& path, const std::string&) {
             std::filesystem::remove(path);
             put(path, before + otherRun);
         },
         before + otherRun, leftAlone},
        {"the rows cut off by hand and a line of one's own added", page1,
         [&](const std::string& path, const std::string&) { put(path, byHand); }, byHand, leftAlone},
        {"the file shorter than before the job", page1,
         [&](const std::string& path, const std::string&) { put(path, before.substr(0, 20)); }, before.substr(0, 20),
         leftAlone},
        // The note an earlier build wrote sums some starts of the rows only: the file is cut
        // where one of them is all the file holds after its old length, else left as it is.
        {"the note of an earlier build, the rows a start it sums", 1024, earlierNote, before,
         "ended in 1024 " + cutOff},
        {"the note of an earlier build, the rows a start it does not sum", 3000, earlierNote, "",
         "in the 3000 bytes after its first " + std::to_string(before.size()) +
             ", but the note an earlier build left in R.REC.lock can check only the first 2048 of them"},
        {"the note of an earlier build, lines of the person's after a start it sums", 1024,
         [&](const std::string& path, const std::string& left) {
             earlierNote(path, left);
             add(path, personsLines);
         },
         "", "can check only the first 1024 of them, so the rest cannot be told from lines added since" + leftAlone},
        // The note of an earlier build names the file by its device and inode, and the length
        // the rows went after, nothing of the rows: a longer file is left as it is.
        {"the note of an earlier build, naming this file", 3000,
         [&](const std::string& path, const std::string&) {
             struct stat st {};
             ASSERT_EQ(::stat(path.c_str(), &st), 0);
             put(path + ".lock", "append " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
                                     std::to_string(before.size()) + "\n");
         },
         "", "in the 3000 bytes after its first " + std::to_string(before.size()) +
                 ", but the note an earlier build left in R.REC.lock names only the file and that length, not the "
                 "rows' bytes, so they cannot be told from lines added since" + leftAlone},
        {"the note of an earlier build, naming another file", 3000,
         [&](const std::string& path, const std::string&) {
             put(path + ".lock", "append 2049 131 " + std::to_string(before.size()) + "\n");
         },
         "", "names only the file and that length"},
        {"the note of an earlier build, garbled", 3000,
         [&](const std::string& path, const std::string&) { put(path + ".lock", "append 2049 x\n"); }, "",
         "its note cannot be read" + leftAlone},
        {"a note cut short while it was written", 3000,
         [&](const std::string& path, const std::string&) { put(path + ".lock", "rows 51 4"); }, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir / "R.REC";
        std::ofstream(path, std::ios::binary) << before;
        const int status = EndJobWhileAdding(path, block, before.size() + c.written);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        const std::string left = ReadBytes(path);
        ASSERT_EQ(left.size(), before.size() + c.written);
        if (c.change) c.change(path, left);
        const std::string expected = c.after.empty() ? ReadBytes(path) : c.after;

        FileLock turn(path);
        std::string error;
        ASSERT_TRUE(turn.acquire(1, error)) << error;
        RecordFileRepair repair;
        ASSERT_TRUE(RepairRecordFile(turn, path, repair, error)) << error;
        EXPECT_EQ(ReadBytes(path), expected);
        EXPECT_EQ(repair.cutBytes, c.said.find(cutOff) != std::string::npos ? c.written : 0);
        if (c.said.empty()) {
            EXPECT_EQ(repair.said, "");
        } else {
            EXPECT_NE(repair.said.find(c.said), std::string::npos) << repair.said;
        }
        EXPECT_EQ(turn.note(), "");

        // The next job's rows follow whole, and its turn leaves no lock file.
        RecordFileMark found;
        ASSERT_TRUE(AppendToRecordFile(path, block, "% name", found, error, &turn)) << error;
        EXPECT_EQ(turn.note(), "");
        turn.release();
        EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
        std::string whole = expected;
        for (const std::string& line : block) whole += "\r\n" + line;
        EXPECT_EQ(ReadBytes(path), whole);
    }
}

// A job killed between two writes of its rows, where the first ended inside a page of the
// file and inside a line: the file holds whole pieces of the rows and then the start of the
// next piece up to a point where the job's note says a write of it ends. The next job cuts
// all of it off. The same start with a line of the person's after it, with a byte of it
// changed, or ending at a point the note names no write ending at, is left byte for byte as
// it is and the log says why.
TEST(Recorder, TheStartOfAPieceUpToWhereAWriteEndedIsCutOffAndNothingElse) {
    const std::string before = "\r\n% NODRA 9.01, input file:R.DAT\r\n% t\r\n0       1\r\n";
    std::string rows = "\r\n\r\n% t";
    for (int k = 0; k < 2000; ++k) rows += "\r\n" + std::to_string(k) + "       1.2345678";
    // Inside the file's second page, just after the point of a number.
    const std::size_t stop = before.size() + rows.find('.', 5000 - before.size()) + 1;
    ASSERT_GT(stop % 4096, 0u);
    ASSERT_EQ(stop / 4096, 1u);
    ASSERT_EQ(rows.substr(stop - before.size() - 2, 4), "1.23");
    const std::string start = before + rows.substr(0, stop - before.size());
    const std::string cutOff = "ended in " + std::to_string(stop - before.size()) +
                               " bytes of a job that stopped while adding its rows; they were cut off";
    const std::string leftAlone = ": it is left as it is, and the note of that job in R.REC.lock is cleared.";
    const std::string notOnlyRows = "they are not only rows that job wrote (lines were added or changed since)";
    std::string changedByte = start;
    changedByte[stop - 3] = '7';
    struct Case {
        const char* what;
        std::string file;              // as the next job finds it
        std::vector<std::size_t> stops;  // where the note says a write ends inside a page
        std::string after;             // the file after the repair
        std::string said;
    };
    const Case cases[] = {
        {"a start up to where a write ended", start, {stop}, before, cutOff},
        {"the same among other stops", start, {stop - 700, stop, stop + 5000}, before, cutOff},
        {"a line of the person's after it", start + "\r\n% measured on site, 2026-12-14", {stop},
         start + "\r\n% measured on site, 2026-12-14", notOnlyRows + leftAlone},
        {"a line of the person's ending where a write ends", before + rows.substr(0, 4096 - before.size()) +
             std::string(stop - 4096 - 2, 'x') + "\r\n", {stop},
         before + rows.substr(0, 4096 - before.size()) + std::string(stop - 4096 - 2, 'x') + "\r\n",
         "no longer ends in the rows"},
        {"a byte of it changed", changedByte, {stop}, changedByte, "no longer ends in the rows"},
        {"no write ends there", start, {stop - 1, stop + 1}, start, notOnlyRows + leftAlone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir / "R.REC";
        std::ofstream(path, std::ios::binary) << c.file;
        std::ofstream(path + ".lock", std::ios::binary) << RowsNote(before, rows, c.stops);
        FileLock turn(path);
        std::string error;
        ASSERT_TRUE(turn.acquire(1, error)) << error;
        RecordFileRepair repair;
        ASSERT_TRUE(RepairRecordFile(turn, path, repair, error)) << error;
        EXPECT_EQ(ReadBytes(path), c.after);
        EXPECT_EQ(repair.cutBytes, c.file.size() - c.after.size());
        EXPECT_NE(repair.said.find(c.said), std::string::npos) << repair.said;
        EXPECT_EQ(turn.note(), "");
    }
}

// A job adds more than a MiB of rows and is ended (by the signal of a file-size limit) just
// after the write that ends where its first MiB of rows, made ready at a time, ends: inside
// a page of the file. Its note names that point, so the next job cuts its rows off, and its
// own follow whole.
TEST(Recorder, AJobEndedBetweenTwoWritesInsideAPageIsCutBack) {
    const std::string before = "\r\n% NODRA 9.01, input file:R.DAT\r\n% t\r\n0       1\r\n";
    Lines block = {"", "% t"};
    for (int k = 0; k < 60000; ++k) block.push_back(std::to_string(k) + "       1.2345678");
    // The rows are made ready a MiB at a time, up to the end of the line that reaches it.
    std::size_t firstPart = 0;
    for (const std::string& line : block)
        if ((firstPart += 2 + line.size()) >= (std::size_t(1) << 20)) break;
    const std::size_t end = before.size() + firstPart;
    ASSERT_GT(end % 4096, 0u);

    TempFolder dir;
    const std::string path = dir / "R.REC";
    std::ofstream(path, std::ios::binary) << before;
    const int status = EndJobWhileAdding(path, block, end);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    ASSERT_EQ(ReadBytes(path).size(), end);

    FileLock turn(path);
    std::string error;
    ASSERT_TRUE(turn.acquire(1, error)) << error;
    RecordFileRepair repair;
    ASSERT_TRUE(RepairRecordFile(turn, path, repair, error)) << error;
    const std::string kept = ReadBytes(path);  // compared whole, not shown: a MiB long
    EXPECT_EQ(kept.size(), before.size());
    EXPECT_TRUE(kept == before);
    EXPECT_EQ(repair.cutBytes, firstPart);
    EXPECT_NE(repair.said.find("ended in " + std::to_string(firstPart) + " bytes of a job that stopped while adding "
                               "its rows; they were cut off"),
              std::string::npos)
        << repair.said;
    RecordFileMark found;
    ASSERT_TRUE(AppendToRecordFile(path, block, "% name", found, error, &turn)) << error;
    turn.release();
    std::string whole = before;
    for (const std::string& line : block) whole += "\r\n" + line;
    const std::string after = ReadBytes(path);
    EXPECT_EQ(after.size(), whole.size());
    EXPECT_TRUE(after == whole);
}

// A record file's name taken by a link (to a file of the person's, or to nothing), a pipe or
// a folder: the rows are refused with a reason, nothing is written through the link, and the
// link, pipe or folder stays as it was.
TEST(Recorder, RowsAreNeverAddedThroughALinkOrInPlaceOfAPipe) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path, const std::string& notes)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"link to a file", [](const std::string& path, const std::string& notes) {
             std::filesystem::create_symlink(notes, path);
         }, "a symbolic link"},
        {"link to nothing", [](const std::string& path, const std::string& notes) {
             std::filesystem::create_symlink(notes + ".gone", path);
         }, "a symbolic link"},
        {"pipe", [](const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "not a file"},
        {"folder", [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); },
         "a folder"},
    };
    const std::string text = "\r\n% the person's own notes\r\n";
    const Lines block = {"", "% t", "0       1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir / "R.REC", notes = dir / "notes.txt";
        std::ofstream(notes, std::ios::binary) << text;
        c.make(path, notes);
        const auto kind = std::filesystem::symlink_status(path).type();
        FileLock turn(path);
        std::string error;
        ASSERT_TRUE(turn.acquire(1, error)) << error;
        RecordFileRepair repair;
        ASSERT_TRUE(RepairRecordFile(turn, path, repair, error)) << error;
        RecordFileMark found;
        EXPECT_FALSE(AppendToRecordFile(path, block, "% name", found, error, &turn));
        EXPECT_EQ(error, "Cannot add the rows to " + path + ": it is " + c.reason + "; it is left as it is.");
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind);
        EXPECT_EQ(ReadBytes(notes), text);
    }
}

// A lock file that holds text of the person's (a file of theirs under that name) is no note:
// the job refuses the file with a reason, and neither the lock file nor the record file
// loses a byte, also when the turn ends.
TEST(Recorder, LockHoldingTextThatIsNoNoteIsLeftAlone) {
    TempFolder dir;
    const std::string path = dir / "R.REC", text = "my own notes\r\nabout the autumn runs\r\n";
    const std::string before = "\r\n% NODRA 9.01, input file:R.DAT\r\n";
    std::ofstream(path, std::ios::binary) << before;
    std::ofstream(path + ".lock", std::ios::binary) << text;
    {
        FileLock turn(path);
        std::string error;
        ASSERT_TRUE(turn.acquire(1, error)) << error;
        RecordFileRepair repair;
        EXPECT_FALSE(RepairRecordFile(turn, path, repair, error));
        EXPECT_EQ(error, "The lock file " + path +
                             ".lock holds text that is not a note of this program; it is left as it is. Remove it "
                             "when no job uses it.");
    }
    EXPECT_EQ(ReadBytes(path + ".lock"), text);
    EXPECT_EQ(ReadBytes(path), before);
}

// A job ended while it writes a record file whole (a new one; one that must become UTF-8)
// leaves nothing in the folder but the file as it was, and the next job's rows make the file.
TEST(Recorder, JobEndedWhileWritingTheRecordFileWholeLeavesNothingBehind) {
    Lines block = {"", "% t"};
    for (int k = 0; k < 2000; ++k) block.push_back(std::to_string(k) + "       1.2345678");
    Lines cyrillic = block;
    cyrillic[1] = "% t \u0416";
    struct Case {
        const char* what;
        std::string before;  // the file before; "" for none
        Lines rows;
    };
    const Case cases[] = {
        {"a new file", "", block},
        {"a file that becomes UTF-8", "\r\n% NODRA 9.01, input file:R.DAT\r\n", cyrillic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir / "R.REC";
        if (!c.before.empty()) std::ofstream(path, std::ios::binary) << c.before;
        const int status = EndJobWhileAdding(path, c.rows, 4000);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        const auto names = [&] {
            std::vector<std::string> found;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                if (entry.path().filename() != "R.REC.lock") found.push_back(entry.path().filename().string());
            return found;
        };
        EXPECT_EQ(names(), c.before.empty() ? Lines{} : Lines{"R.REC"});
        EXPECT_EQ(ReadBytes(path), c.before);

        std::string error;
        ASSERT_TRUE(NextJobAdds(path, c.rows, error)) << error;
        EXPECT_EQ(names(), Lines{"R.REC"});
        EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
    }
}

// A job ended between naming the temporary file of a record file written whole and renaming
// it over the file leaves that name in the note: the next job removes that file and says so.
// A note naming anything but a temporary file of that record file removes nothing.
TEST(Recorder, NextTurnRemovesOnlyTheTemporaryFileTheNoteNames) {
    struct Case {
        std::string named;    // in the note
        std::string present;  // the file in the folder
        bool removed;
    };
    const Case cases[] = {
        {"R.REC.12345-0-0.tmp", "R.REC.12345-0-0.tmp", true},
        {"R.REC.12345-0-0.tmp", "", false},
        {"notes.txt", "notes.txt", false},
        {"R.REC", "R.REC", false},
        {"../R.REC.1.tmp", "R.REC.1.tmp", false},
        {"R.REC.tmp", "R.REC.tmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        TempFolder dir;
        const std::string path = dir / "R.REC";
        std::ofstream(dir / "R.REC.lock", std::ios::binary) << "writing " << c.named << "\n";
        if (!c.present.empty()) std::ofstream(dir / c.present, std::ios::binary) << std::string(5000, 'r');
        FileLock turn(path);
        std::string error;
        ASSERT_TRUE(turn.acquire(1, error)) << error;
        RecordFileRepair repair;
        ASSERT_TRUE(RepairRecordFile(turn, path, repair, error)) << error;
        EXPECT_EQ(turn.note(), "");
        if (!c.present.empty()) {
            EXPECT_EQ(std::filesystem::exists(dir / c.present), !c.removed);
        }
        EXPECT_EQ(repair.said, c.removed ? "A job that stopped while writing the record file R.REC left its temporary "
                                           "file " + c.named + " (5000 bytes); it was removed."
                                         : "");
    }
}

// Past 1000 s with "Record with time string" the time is a time string (one hour: "1h");
// before, or with the option off, plain seconds. Steady runs write the iteration number.
TEST(Recorder, TimeTextOfARow) {
    struct Case {
        bool transient;
        double time;
        int iter;
        bool timeString;
        std::string start;  // the row up to the first value
    };
    const Case cases[] = {
        {true, 3600, 0, true, "1h      "},
        {true, 999, 0, true, "999     "},
        {true, 3600, 0, false, "3600    "},
        {true, 90061, 0, true, "1d1h1m1s"},  // eight characters: no tab follows
        {false, 0, 12, true, "12      "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Problem P;
        P.Opt.RecordEnabled = true;
        P.Opt.Scientificformat1 = false;
        P.TransientRun = c.transient;
        P.CurTime = c.time;
        P.IterCount = c.iter;
        P.NumRecColumns = 1;
        P.RecColumns[1].colkind = 0;
        P.QSumBounds = 1.5;
        Recorder rec;
        rec.recordWithTimeString = c.timeString;
        rec.InsertThis(P);
        ASSERT_EQ(rec.lines().size(), 2u);
        const std::string& row = rec.lines()[0];
        EXPECT_EQ(row.substr(0, c.start.size()), c.start);
        EXPECT_EQ(Fields(row)[0], c.time ? c.time : c.iter);
        EXPECT_EQ(Fields(row)[1], 1.5);
    }
}

// A point outside the model records 0 and names the first such column.
TEST(Recorder, PointOutsideRecordsZeroAndNamesTheColumn) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SteadyWall();
    P->Opt.RecordEnabled = true;
    P->NumRecColumns = 3;
    P->RecColumns[1].colkind = 2;
    P->RecColumns[1].px = 0.1f, P->RecColumns[1].py = 0.5f;
    P->RecColumns[2].colkind = 2;
    P->RecColumns[2].px = 5.0f, P->RecColumns[2].py = 0.5f;
    P->RecColumns[3].colkind = 3;
    P->RecColumns[3].px = 0.1f, P->RecColumns[3].py = -1.0f;
    Recorder rec;
    rec.InsertThis(*P);
    const auto f = Fields(rec.lines()[0]);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_NE(f[1], 0);
    EXPECT_EQ(f[2], 0);
    EXPECT_EQ(f[3], 0);
    EXPECT_EQ(rec.TempOkLabel, "Point (x,y) is outside for column: 2!");
}

// Boundary lists: numbers outside 1..NumBounds and repeats are dropped, the order kept.
TEST(Recorder, ListsKeepValidNumbersInTheirOrder) {
    struct Case {
        std::string text;
        int limit;
        std::vector<int32_t> kept;
    };
    const Case cases[] = {
        {"3 3 1-2 99", 10, {3, 1, 2}},
        {"1-3 5 7-9", 10, {1, 2, 3, 5, 7, 8, 9}},
        {"", 10, {}},
        {"2 1", 1, {1}},
        {"0 4-6", 5, {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int32_t> kept;
        EXPECT_EQ(ParseRecList(c.text, c.limit, kept), static_cast<int>(c.kept.size()));
        EXPECT_EQ(kept, c.kept);
    }
    Problem P;
    P.NumBounds = 10;
    P.RecColumns[4].boundlist = "3 3 1-2 99";
    EXPECT_EQ(ParseRecBounds(P, 4), 3);
    EXPECT_EQ(P.RecColumns[4].bounds[1], 3);
    EXPECT_EQ(P.RecColumns[4].bounds[3], 2);
}

// Flows through mesh lines of the 1-D wall: the vertical line between the layers carries the
// whole flow q·h in +x; a horizontal line none; a slanted line or one outside the mesh 0.
// The sum of chosen boundaries: the warm side takes q·h in, the cold side gives it off.
TEST(Recorder, LineFlowAndBoundarySumsOfTheWall) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SteadyWall();
    ASSERT_EQ(RunCalculation(*P, nullptr, false).end, RunEnd::Finished);
    struct Case {
        int li1, lj1, li2, lj2;
        double flow;
    };
    const Case cases[] = {
        {1, 0, 1, 1, kWallQ},
        {1, 1, 1, 0, kWallQ},
        {0, 1, 2, 1, 0.0},
        {0, 0, 2, 1, 0.0},
        {5, 0, 5, 1, 0.0},
        {1, 0, 1, 7, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.li1) + "," + std::to_string(c.lj1) + "-" + std::to_string(c.li2) + "," +
                     std::to_string(c.lj2));
        RecColumnRec& col = P->RecColumns[1];
        col.colkind = 5;
        col.li1 = c.li1, col.lj1 = c.lj1, col.li2 = c.li2, col.lj2 = c.lj2;
        EXPECT_NEAR(LineFlow(*P, 1), c.flow, 1e-3 * kWallQ);
    }
    // Segment 4 (left, 20 °C) and segment 2 (right, 0 °C).
    P->RecColumns[2].colkind = 1;
    P->RecColumns[2].boundlist = "4";
    P->RecColumns[3].colkind = 1;
    P->RecColumns[3].boundlist = "2 1 3";
    P->NumRecColumns = 3;
    P->Opt.RecordEnabled = true;
    P->Opt.Scientificformat1 = true;
    Recorder rec;
    SolveDisplay start;
    start.runStart = true;
    RecorderRefresh(rec, *P, start);
    const auto f = Fields(DataRows(rec).front());
    ASSERT_EQ(f.size(), 4u);
    EXPECT_NEAR(f[2], kWallQ, 1e-3 * kWallQ);
    EXPECT_NEAR(f[3], -kWallQ, 1e-3 * kWallQ);
}

// A heat source of 10 W/m inside solid material: at steady state the flows leaving its four
// sides sum to its power; one side alone takes only its share.
TEST(Recorder, ModificationAreaFlowSumIsTheSourcePower) {
    ScriptedHost h;
    ScopedHost scope(h);
    BlockSpec s;
    s.types[0] = s.types[1] = s.types[2] = s.types[3] = 3;  // 0 °C behind 0.04 all round
    auto P = MakeBlock(s);
    AddModArea(*P, 1, 1, 'A', 1, 1, 2, 2).v[1] = 10.0f;
    ASSERT_TRUE(PrepareSteadyRun(*P));
    for (int k = 0; k < 4000; ++k) SteadyIteration(*P);
    CalcNodeFlows(*P);
    RecColumnRec& col = P->RecColumns[1];
    col.colkind = 4;
    col.arealist = "1";
    ASSERT_EQ(ParseRecModAreas(*P, 1), 1);
    EXPECT_NEAR(ModAreaFlowSum(*P, 1), 10.0, 1e-3);
    // The model is symmetric: each side gives off a quarter.
    for (int side = 0; side < 4; ++side) {
        col.sides = {0, 0, 0, 0};
        col.sides[static_cast<size_t>(side)] = 1;
        EXPECT_NEAR(ModAreaFlowSum(*P, 1), 2.5, 1e-3) << side;
    }
    col.arealist = "2 7";  // no such areas
    EXPECT_EQ(ParseRecModAreas(*P, 1), 0);
    EXPECT_EQ(ModAreaFlowSum(*P, 1), 0);
}

// Validation: times must rise by at least 1e-5 s; the first error is the one shown, with its
// line.
TEST(Recorder, ValidationMessagesAndLines) {
    struct Case {
        std::string text;
        bool ok;
        int steps;
        int errorLine;
        std::string status;
    };
    const std::string e = " " + LangMenuText(283) + ": ";
    const Case cases[] = {
        {"% t\n0 1\n10 2\n1h 3\n", true, 3, 0, " Validation OK. Number of steps: 3"},
        {"% t\n5 1\n5 2\n", false, 2, 3, e + "Time should be greater than previous step time"},
        {"-5 1\n-6 2\n", false, 2, 2, e + "Time should be positive"},
        {"% t\n0 1\n10\n20 3\n", false, 1, 3, e + "time and value(s) expected"},
        {"% only\n; comments\n\n", false, 0, 0, " Error: At least one step must be given"},
        {"1 1\n2 2\n0 5\n-1 6\n", false, 4, 3, e + "Time should be greater than previous step time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Recorder rec;
        rec.setText(c.text);
        const RecValidation v = rec.ValidateSteps();
        EXPECT_EQ(v.ok, c.ok);
        EXPECT_EQ(v.steps, c.steps);
        EXPECT_EQ(v.errorLine, c.errorLine);
        EXPECT_EQ(v.status, c.status);
    }
}

// A recorder line read from a data file outside the mesh makes the file a bad one.
TEST(Recorder, DataFileLineOutsideTheMeshIsRefused) {
    ScriptedHost h;
    ScopedHost scope(h);
    TempFolder dir;
    Lines lines;
    ASSERT_TRUE(ReadTextLines(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", lines));
    const auto kindLine = std::find(lines.begin(), lines.end(), "&2 Recorder column kind");
    ASSERT_NE(kindLine, lines.end());
    struct Case {
        int i1, j1, i2, j2;
        bool good;
    };
    auto P0 = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*P0, std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT"));
    const int nx = P0->NumMeshPointsX, ny = P0->NumMeshPointsY;
    const Case cases[] = {{0, 0, nx, 0, true}, {0, ny, 0, 0, true}, {nx + 1, 0, nx + 1, 1, false},
                          {0, ny + 1, 1, ny + 1, false}, {-1, 0, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.i1) + "," + std::to_string(c.j1) + "," + std::to_string(c.i2) + "," +
                     std::to_string(c.j2));
        Lines edited(lines.begin(), kindLine);
        edited.push_back("&5 Recorder column kind");
        for (const int v : {c.i1, c.j1, c.i2, c.j2}) {
            std::string line = "&";
            line += std::to_string(v);
            line += " Line";
            edited.push_back(line);
        }
        // The point lines of the kind-2 column give way to the line's four.
        edited.insert(edited.end(), kindLine + 3, lines.end());
        std::string error;
        ASSERT_TRUE(WriteTextLinesAtomic(dir / "edited.DAT", edited, error));
        auto P = std::make_unique<Problem>();
        EXPECT_EQ(ReadDatFile(*P, dir / "edited.DAT"), c.good);
        EXPECT_EQ(P->DatReadError, !c.good);
        if (c.good) {
            EXPECT_EQ(P->RecColumns[1].colkind, 5);
            EXPECT_EQ(P->RecColumns[1].li2, c.i2);
        }
    }
}

// The chart of a steady recording counts iterations; a transient one in hours puts 7200 s at
// x = 2; 150 rows hide the markers, and "Show only 20 last points" keeps the last 20.
TEST(RecorderChart, AxesUnitsAndPointLimits) {
    Problem P;
    P.NumRecColumns = 1;
    P.RecColumns[1].colkind = 2;
    Recorder rec;
    rec.setText("% Iter          T [\u00BAC]      \n10 1\n20 2\n");
    RecorderChartOptions o;
    ChartAxisTitles t = ChartTitles(P, rec, 1, o);
    EXPECT_TRUE(t.iterations);
    EXPECT_EQ(t.bottom, "Iteration");
    EXPECT_EQ(t.left, "T [\u00BAC]");
    o.unit = ChartTimeUnit::Hours;
    EXPECT_EQ(ChartTitles(P, rec, 1, o).bottom, "Iteration");
    ChartSeriesData s = LoadChartSeries(rec, 1, t, o);
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[1].x, 20);

    std::string text = "% t               q [W/m]      \tq [W/m\u00B2]      \n";
    for (int k = 1; k <= 150; ++k) text += std::to_string(k * 3600) + " " + std::to_string(k) + " " + std::to_string(2 * k) + "\n";
    rec.setText(text);
    t = ChartTitles(P, rec, 2, o);
    EXPECT_FALSE(t.iterations);
    EXPECT_EQ(t.bottom, "Time [Hours]");
    EXPECT_EQ(t.left, " q [W/m\u00B2]");
    EXPECT_EQ(ChartTitles(P, rec, 1, o).left, " q [W/m]");
    s = LoadChartSeries(rec, 2, t, o);
    ASSERT_EQ(s.points.size(), 150u);
    EXPECT_EQ(s.points[1].x, 2);
    EXPECT_EQ(s.points[1].y, 4);
    EXPECT_FALSE(s.pointsVisible);
    o.showLast20 = true;
    s = LoadChartSeries(rec, 2, t, o);
    ASSERT_EQ(s.points.size(), 20u);
    EXPECT_EQ(s.points.front().x, 131);
    EXPECT_TRUE(s.pointsVisible);

    o = RecorderChartOptions{};
    t = ChartTitles(P, rec, 1, o);
    EXPECT_EQ(t.bottom, "t");
    s = LoadChartSeries(rec, 1, t, o);
    EXPECT_EQ(s.points[0].x, 3600);
    EXPECT_EQ(s.points[0].label, "1h");

    // A function file without a recorder heading names its quantity in words.
    rec.setText("; Temperature outside\n0 5\n3600 6\n");
    EXPECT_EQ(ChartTitles(P, rec, 1, o).left, "T [\u00BAC]");
    rec.setText("; Heat flow\n0 5\n");
    EXPECT_EQ(ChartTitles(P, rec, 1, o).left, "q [W/m]");
}

// A record file that two runs wrote into one after the other (each with its heading, from
// its own start) is drawn as two lines, each with its x ascending; a time that repeats stays
// in its run. Steady runs count iterations from their own start the same way.
TEST(RecorderChart, EachRunOfARecordFileIsALineOfItsOwn) {
    Problem P;
    P.NumRecColumns = 1;
    P.RecColumns[1].colkind = 0;
    struct Case {
        const char* what;
        const char* text;
        std::vector<double> xs;
        std::vector<std::size_t> starts;
    };
    const Case cases[] = {
        {"two transient runs",
         "% NODRA 9.01, input file:WALL.DAT\n% t               q [W/m]\n0 1\n600 2\n1200 3\n\n"
         "% t               q [W/m]\n0 4\n600 5\n\n",
         {0, 600, 1200, 0, 600}, {0, 3}},
        {"a time that repeats", "% t               q [W/m]\n0 1\n0 1.5\n600 2\n", {0, 0, 600}, {0}},
        {"three steady runs", "% Iter          q [W/m]\n10 1\n20 2\n10 3\n5 4\n15 5\n", {10, 20, 10, 5, 15},
         {0, 2, 3}},
        {"no row", "% t               q [W/m]\n", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder rec;
        rec.setText(c.text);
        RecorderChartOptions o;
        o.unit = ChartTimeUnit::Seconds;
        const ChartSeriesData s = LoadChartSeries(rec, 1, ChartTitles(P, rec, 1, o), o);
        std::vector<double> xs;
        for (const ChartPoint& p : s.points) xs.push_back(p.x);
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ChartRunStarts(s.points), c.starts);
    }
}

// MyUpdate during a run: value and time in that order; steady runs use the iteration number;
// with the last-20 option the series never holds more than 20 points.
TEST(RecorderChart, RunningPointsTakeValueThenTime) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SteadyWall();
    P->Opt.RecordEnabled = true;
    P->NumRecColumns = 2;
    P->RecChartColumn = 2;
    P->RecColumns[1].colkind = 0;
    P->RecColumns[2].colkind = 2;
    P->RecColumns[2].px = 0.1f, P->RecColumns[2].py = 0.5f;
    P->Opt.Updateindex = 0;
    P->UpdateIters = 25;
    Recorder rec;
    std::vector<std::pair<float, double>> calls;
    rec.chartVisible = [] { return true; };
    rec.MyUpdate = [&](float value, double time) { calls.emplace_back(value, time); };
    Recording obs(rec);
    ASSERT_EQ(RunCalculation(*P, &obs, false).end, RunEnd::Finished);
    const Lines rows = DataRows(rec);
    ASSERT_EQ(calls.size(), rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        const auto f = Fields(rows[k]);
        EXPECT_EQ(calls[k].second, f[0]);
        EXPECT_NEAR(calls[k].first, f[2], 1e-6 * (1 + std::fabs(f[2])));
    }

    RecorderChartOptions o;
    o.showLast20 = true;
    ChartSeriesData s;
    for (int k = 1; k <= 30; ++k) AddRunningPoint(s, static_cast<float>(k), 10.0 * k, true, k, o);
    ASSERT_EQ(s.points.size(), 20u);
    EXPECT_EQ(s.points.front().x, 110);
    EXPECT_EQ(s.points.back().y, 30);
    o = RecorderChartOptions{};
    ChartSeriesData t;
    AddRunningPoint(t, 1.0f, 7200, false, 100, o);
    EXPECT_FALSE(t.pointsVisible);
    EXPECT_EQ(t.points[0].label, "2h");
}
