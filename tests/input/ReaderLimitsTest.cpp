// The data file, the pause file and the function files read by the input model: a file larger
// than its kind can be is refused at once with its name and the limit; a file just under the
// limit, padded with empty lines, is read in bounded memory and time; a named pipe is refused
// instead of being waited on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/FileLimits.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/StepTable.h"
#include "fixtures/BoundedRun.h"
#include "fixtures/TempFolder.h"
#include "input/DatFile.h"
#include "input/MaterialPickList.h"
#include "input/PauseFile.h"
#include "input/StepFile.h"

using namespace nodra;
using nodra::testing::AppendEmptyLines;
using nodra::testing::ExampleCopy;
using nodra::testing::MakePipe;
using nodra::testing::MakeSparseFile;
using nodra::testing::kReaderMemoryBudget;
using nodra::testing::RunBounded;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kSeconds = 20;

// What a reader said: "ok" or "refused", then every message it gave, one per line.
std::string Said(bool ok, const ScriptedHost& h, const std::string& error = {}) {
    std::string text = ok ? "ok" : "refused";
    if (!error.empty()) text += "\n" + error;
    for (const std::string& line : h.infos) text += "\n" + line;
    for (const std::string& line : h.logs) text += "\n" + line;
    return text;
}

struct ReaderCase {
    const char* name;
    // Prepares the file in `dir` and returns the path the reader is given.
    std::function<std::string(const TempFolder&)> prepare;
    // Reads it; returns what the reader said.
    std::function<std::string(const std::string&)> read;
    bool readable;                      // read (true) or refused (false)
    std::vector<std::string> mentions;  // texts the messages of a refusal hold: the file, the limit
};

std::string ReadData(const std::string& path) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    const bool ok = ReadDatFile(*P, path);
    return Said(ok, h, P->DatReadReason);
}

std::string ReadPause(const std::string& path) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    const bool ok = ReadPseFile(*P, path);
    return Said(ok, h, P->DatReadReason);
}

std::string LoadFunction(const std::string& path) {
    ScriptedHost h;
    ScopedHost scope(h);
    StepTable table;
    table.lines = {"0 1"};
    std::string error;
    const bool ok = LoadFunctionFile(path, table, error);
    // A refused file leaves the table as it was.
    if (!ok && table.lines != std::vector<std::string>{"0 1"}) error += "\nthe table was changed";
    return Said(ok, h, error);
}

// The step file named by the data file: the data file is read, the step table stays empty.
std::string ReadDataWithStepFile(const std::string& path) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    const bool ok = ReadDatFile(*P, path) && !P->StepTables[1].lines.empty();
    return Said(ok, h);
}

const ReaderCase kCases[] = {
    {"data file padded with empty lines up to its limit",
     [](const TempFolder& d) {
         const std::string p = ExampleCopy(d, "wall.DAT");
         AppendEmptyLines(p, kDataFileKind.maxBytes - fs::file_size(p) - 1);
         return p;
     },
     ReadData, true, {}},
    {"data file padded past its limit",
     [](const TempFolder& d) {
         const std::string p = ExampleCopy(d, "wall.DAT");
         AppendEmptyLines(p, 64u << 20);
         return p;
     },
     ReadData, false, {"wall.DAT", "48 MiB"}},
    {"data file of one line longer than any data file",
     [](const TempFolder& d) {
         MakeSparseFile(d / "long.DAT", 300u << 20);
         return d / "long.DAT";
     },
     ReadData, false, {"long.DAT", "48 MiB"}},
    {"data file that is a named pipe",
     [](const TempFolder& d) {
         MakePipe(d / "pipe.DAT");
         return d / "pipe.DAT";
     },
     ReadData, false, {"pipe.DAT", "a named pipe"}},
    {"pause file padded past its limit",
     [](const TempFolder& d) {
         const std::string p = ExampleCopy(d, "wall.DAT");
         fs::rename(p, d / "wall.PSE");
         AppendEmptyLines(d / "wall.PSE", 64u << 20);
         return d / "wall.PSE";
     },
     ReadPause, false, {"wall.PSE", "48 MiB"}},
    {"pause file that is a named pipe",
     [](const TempFolder& d) {
         MakePipe(d / "pipe.PSE");
         return d / "pipe.PSE";
     },
     ReadPause, false, {"pipe.PSE", "a named pipe"}},
    {"function file padded past its limit",
     [](const TempFolder& d) {
         const std::string p = ExampleCopy(d, "transient.fun");
         AppendEmptyLines(p, 80u << 20);
         return p;
     },
     LoadFunction, false, {"transient.fun", "64 MiB"}},
    {"function file of more lines than a step table holds",
     [](const TempFolder& d) {
         const std::string p = ExampleCopy(d, "transient.fun");
         AppendEmptyLines(p, kMaxStepTableLines);
         return p;
     },
     LoadFunction, false, {"transient.fun", "2000000"}},
    {"function file padded with empty lines up to its line limit",
     [](const TempFolder& d) {
         const std::string p = ExampleCopy(d, "transient.fun");
         AppendEmptyLines(p, kMaxStepTableLines - 10);
         return p;
     },
     LoadFunction, true, {}},
    {"function file of one line of 60 MiB",
     [](const TempFolder& d) {
         const std::string p = ExampleCopy(d, "transient.fun");
         std::ofstream(p, std::ios::app | std::ios::binary) << "% " << std::string(std::size_t{60} << 20, 'x') << "\r\n";
         return p;
     },
     LoadFunction, false, {"transient.fun", "line 8 has 62914562 characters", "(65536)"}},
    {"function file that is a named pipe",
     [](const TempFolder& d) {
         MakePipe(d / "pipe.fun");
         return d / "pipe.fun";
     },
     LoadFunction, false, {"pipe.fun", "a named pipe"}},
    {"step file of a data file padded past its limit",
     [](const TempFolder& d) {
         AppendEmptyLines(ExampleCopy(d, "transient.fun"), 80u << 20);
         return ExampleCopy(d, "transient.DAT");
     },
     ReadDataWithStepFile, false, {"transient.fun", "64 MiB"}},
    {"step file of a data file that is a named pipe",
     [](const TempFolder& d) {
         MakePipe(d / "transient.fun");
         return ExampleCopy(d, "transient.DAT");
     },
     ReadDataWithStepFile, false, {"transient.fun", "a named pipe"}},
};

}  // namespace

TEST(InputReaders, LargeFilesAreRefusedOrReadInBoundedMemoryAndPipesAreNotWaitedOn) {
    for (const ReaderCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = c.prepare(dir);
        const auto r = RunBounded([&] { return c.read(path); }, kReaderMemoryBudget, kSeconds);
        EXPECT_TRUE(r.finished) << r.how;
        if (!r.finished) continue;
        EXPECT_EQ(r.text.rfind(c.readable ? "ok" : "refused", 0), 0u) << r.text;
        for (const std::string& text : c.mentions) EXPECT_NE(r.text.find(text), std::string::npos) << text << " in " << r.text;
    }
}

// The material pick list: a pipe by its name gives the empty list, and is not waited on.
TEST(InputReaders, APickListThatIsAPipeIsNotWaitedOn) {
    TempFolder dir;
    ASSERT_TRUE(MakePipe(dir / "Mtrl50.txt"));
    const auto r = RunBounded(
        [&] {
            ScriptedHost h;
            ScopedHost scope(h);
            auto P = std::make_unique<Problem>();
            MaterialPickList list;
            LoadMaterialList(*P, list, dir / "Mtrl50.txt");
            return Said(true, h) + "\nitems " + std::to_string(list.items.size());
        },
        kReaderMemoryBudget, kSeconds);
    ASSERT_TRUE(r.finished) << r.how;
    EXPECT_NE(r.text.find(dir / "Mtrl50.txt"), std::string::npos) << r.text;
}
