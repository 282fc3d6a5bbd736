// The files the shell and the windows behind it read: the temperature field, the desktop file,
// the language file, the recorder file, the drawing and the material file. A named pipe by
// such a name is refused at once and named instead of being waited on; a file larger than its
// kind can be is refused naming the file and the limit; a temperature field padded with empty
// lines up to its limit is read in bounded memory and time.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/FileLimits.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/BoundedRun.h"
#include "fixtures/TempFolder.h"
#include "input/DatFile.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialFile.h"
#include "preproc/MaterialList.h"
#include "results/Recorder.h"
#include "shell/DesktopFile.h"
#include "shell/LanguageFile.h"
#include "shell/TemperatureField.h"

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

// What a reader said: "ok" or "refused", then its messages, one per line.
std::string Said(bool ok, const ScriptedHost& h, const std::string& error = {}) {
    std::string text = ok ? "ok" : "refused";
    if (!error.empty()) text += "\n" + error;
    for (const std::string& line : h.infos) text += "\n" + line;
    for (const std::string& line : h.logs) text += "\n" + line;
    for (const std::string& line : h.messages) text += "\n" + line;
    return text;
}

// The model of wall.DAT, read in `dir`.
std::unique_ptr<Problem> Wall(const TempFolder& dir) {
    auto P = std::make_unique<Problem>();
    if (!ReadDatFile(*P, ExampleCopy(dir, "wall.DAT"))) return nullptr;
    return P;
}

// wall.Tij, the field of wall.DAT as the program writes it; false when it could not be made.
bool WriteWallField(const TempFolder& dir) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = Wall(dir);
    std::string error;
    return P && WriteTemperatureField(*P, dir / "wall.Tij", error);
}

std::string ReadField(const TempFolder& dir, const std::string& path) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = Wall(dir);
    if (!P) return "no model";
    h.infos.clear();
    h.logs.clear();
    const bool ok = ReadTemperatureField(*P, path) == TijRead::Loaded;
    return Said(ok, h);
}

std::string ReadDesktop(const TempFolder&, const std::string& path) {
    const DesktopContent c = ReadDesktopFile(path);
    return (c.opened ? std::string("ok") : std::string("refused")) + "\n" + c.error;
}

std::string ReadLanguage(const TempFolder&, const std::string& path) {
    const LanguageText t = ReadLanguageFile(path);
    return (t.ok ? std::string("ok") : std::string("refused")) + "\n" + t.error;
}

std::string ReadRecord(const TempFolder&, const std::string& path) {
    Recorder rec;
    std::string error;
    const bool ok = rec.LoadFromFile(path, error);
    return (ok ? std::string("ok") : std::string("refused")) + "\n" + error;
}

std::string ReadDrawing(const TempFolder& dir, const std::string& path) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    DrawingState S;
    Materials M;
    return Said(OpenThis(*P, S, M, path, dir.str()), h);
}

std::string ReadMaterials(const TempFolder& dir, const std::string& path) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    Materials M;
    return Said(ReadMaterialFile(*P, M, path, false, dir.str()), h);
}

struct ReaderCase {
    const char* name;
    std::function<std::string(const TempFolder&)> prepare;  // returns the path read
    std::function<std::string(const TempFolder&, const std::string&)> read;
    bool readable;
    std::vector<std::string> mentions;  // what the messages of a refusal hold besides the file
};

std::function<std::string(const TempFolder&)> Pipe(const char* name) {
    return [name](const TempFolder& d) {
        MakePipe(d / name);
        return d / name;
    };
}
std::function<std::string(const TempFolder&)> Sparse(const char* name, std::size_t bytes) {
    return [name, bytes](const TempFolder& d) {
        MakeSparseFile(d / name, bytes);
        return d / name;
    };
}

const ReaderCase kCases[] = {
    {"temperature field padded with empty lines up to its limit",
     [](const TempFolder& d) {
         if (!WriteWallField(d)) return std::string();
         AppendEmptyLines(d / "wall.Tij", kTemperatureFieldKind.maxBytes - fs::file_size(d / "wall.Tij") - 1);
         return d / "wall.Tij";
     },
     [](const TempFolder& d, const std::string& p) { return ReadField(d, p); }, true, {}},
    {"temperature field padded past its limit",
     [](const TempFolder& d) {
         if (!WriteWallField(d)) return std::string();
         AppendEmptyLines(d / "wall.Tij", 64u << 20);
         return d / "wall.Tij";
     },
     [](const TempFolder& d, const std::string& p) { return ReadField(d, p); }, false, {"64 MiB"}},
    {"temperature field that is a named pipe", Pipe("pipe.Tij"),
     [](const TempFolder& d, const std::string& p) { return ReadField(d, p); }, false, {"a named pipe"}},
    {"desktop file that is a named pipe", Pipe("NODRA.DES"), ReadDesktop, false, {"a named pipe"}},
    {"desktop file larger than a desktop file can be", Sparse("NODRA.DES", 1u << 20), ReadDesktop, false, {"64 KiB"}},
    {"language file that is a named pipe", Pipe("Lang_menu_SWE.txt"), ReadLanguage, false, {"a named pipe"}},
    {"language file larger than a language file can be", Sparse("Lang_menu_SWE.txt", 100u << 20), ReadLanguage, false,
     {"4 MiB"}},
    {"recorder file that is a named pipe", Pipe("WALL.REC"), ReadRecord, false, {"a named pipe"}},
    {"recorder file larger than a recording can be", Sparse("WALL.REC", 100u << 20), ReadRecord, false, {"64 MiB"}},
    {"recorder file of more rows than a recording can have",
     [](const TempFolder& d) {
         AppendEmptyLines(d / "WALL.REC", 2000000);
         return d / "WALL.REC";
     },
     ReadRecord, false, {"1000000"}},
    {"drawing file that is a named pipe", Pipe("WALL.QDP"), ReadDrawing, false, {"a named pipe"}},
    {"material file that is a named pipe", Pipe("DEFAULT.MTL"), ReadMaterials, false, {"a named pipe"}},
    {"material file larger than a material file can be", Sparse("DEFAULT.MTL", 100u << 20), ReadMaterials, false,
     {"16 MiB"}},
};

}  // namespace

TEST(ShellReaders, LargeFilesAreRefusedOrReadInBoundedMemoryAndPipesAreNotWaitedOn) {
    for (const ReaderCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = c.prepare(dir);
        ASSERT_FALSE(path.empty());
        const auto r = RunBounded([&] { return c.read(dir, path); }, kReaderMemoryBudget, kSeconds);
        EXPECT_TRUE(r.finished) << r.how;
        if (!r.finished) continue;
        EXPECT_EQ(r.text.rfind(c.readable ? "ok" : "refused", 0), 0u) << r.text;
        if (c.readable) continue;
        EXPECT_NE(r.text.find(fs::path(path).filename().string()), std::string::npos) << r.text;
        for (const std::string& text : c.mentions)
            EXPECT_NE(r.text.find(text), std::string::npos) << text << " in " << r.text;
    }
}
