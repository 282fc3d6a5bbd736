// Step files as the program writes them and reads them back: a table as large as a step table
// holds, written by the step window's Save or filled by the climate import, is read back
// whole by the window's Open, by the data file that names it and by the run's validation;
// a table no reader would take is not written; lines of any length survive unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/FileLimits.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/StepTable.h"
#include "core/TextFile.h"
#include "fixtures/BoundedRun.h"
#include "fixtures/TempFolder.h"
#include "input/ClimateImport.h"
#include "input/DatFile.h"
#include "input/StepFile.h"
#include "tests/input/InputTestFiles.h"

using namespace nodra;
using nodra::testing::ExampleCopy;
using nodra::testing::kReaderMemoryBudget;
using nodra::testing::ReadBytes;
using nodra::testing::RunBounded;
using nodra::testing::TempFolder;
using nodra::testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kSeconds = 90;

// The first difference between the lines and what `expected(k)` says line k is; empty when
// they agree in count and text.
template <typename Expected>
std::string Difference(const std::vector<std::string>& lines, std::size_t count, const Expected& expected) {
    if (lines.size() != count) return std::to_string(lines.size()) + " lines, not " + std::to_string(count);
    for (std::size_t k = 0; k < count; ++k)
        if (lines[k] != expected(k)) return "line " + std::to_string(k + 1) + " differs";
    return {};
}

// What every reader makes of the function file `fun` beside transient.DAT: "" when the
// window's Open, the data file and the run's validation each give `count` lines equal to
// `expected` and the validation `steps` steps; else the first fault.
template <typename Expected>
std::string ReadBackByEveryReader(const TempFolder& dir, std::size_t count, const Expected& expected, int steps) {
    ScriptedHost h;
    ScopedHost scope(h);
    {
        StepTable opened;
        std::string error;
        if (!LoadFunctionFile(dir / "transient.fun", opened, error)) return "Open: " + error;
        if (const std::string d = Difference(opened.lines, count, expected); !d.empty()) return "Open: " + d;
    }
    auto P = std::make_unique<Problem>();
    if (!ReadDatFile(*P, ExampleCopy(dir, "transient.DAT"))) return "data file: " + P->DatReadReason;
    if (!h.infos.empty()) return "data file: " + h.infos.front();
    if (const std::string d = Difference(P->StepTables[1].lines, count, expected); !d.empty()) return "data file: " + d;
    if (!ValidateSteps(*P, 1)) return "validation: " + StepTableFault(*P, 1);
    if (P->TimeFuncs[1].nsteps != steps)
        return "validation: " + std::to_string(P->TimeFuncs[1].nsteps) + " steps, not " + std::to_string(steps);
    return {};
}

}  // namespace

// The largest table the step window's Save writes: as many lines as a step table holds and
// exactly as many bytes as a function file may have, the first lines comments as long as a
// line may be. Every reader gets it back line for line; one byte, one character on a line or
// one line more and Save refuses, naming the file and the limit, and leaves the file on disk
// as it was.
TEST(StepFiles, TheLargestTableSaveWritesIsReadBackByEveryReader) {
    const auto r = RunBounded(
        [] {
            TempFolder dir;
            const std::size_t lines = kMaxStepTableLines;
            constexpr std::size_t kDataLine = 31, kLongest = kMaxStepLineChars;  // without CR LF
            // Bytes beyond data lines throughout: full comment lines, then one shorter one.
            const std::size_t extra = kFunctionFileKind.maxBytes - lines * (kDataLine + 2);
            const std::size_t fullComments = extra / (kLongest - kDataLine);
            const std::size_t lastComment = kDataLine + extra % (kLongest - kDataLine);
            // Step k a minute after step k−1; the blanks after the value are text the reader ignores.
            const auto line = [&](std::size_t k) {
                if (k <= fullComments)
                    return "%" + std::string((k < fullComments ? kLongest : lastComment) - 1, 'c');
                std::string s = std::to_string(60 * k) + "\t" + std::to_string(k % 97);
                s.resize(kDataLine, ' ');
                return s;
            };
            std::string said;
            {
                StepTable table;
                table.lines.reserve(lines + 1);
                for (std::size_t k = 0; k < lines; ++k) table.lines.push_back(line(k));
                std::string error;
                if (!SaveFunctionFile(dir / "transient.fun", table, error)) return "Save: " + error;
                if (fs::file_size(dir / "transient.fun") != kFunctionFileKind.maxBytes) return std::string("Save: size");

                // One more byte, character on a line, or line: refused, and the file stays as it was.
                table.lines[fullComments] += 'c';
                if (SaveFunctionFile(dir / "transient.fun", table, error)) return std::string("a byte over was saved");
                said += error + "\n";
                table.lines[fullComments].pop_back();
                table.lines[0] += 'c';
                if (SaveFunctionFile(dir / "transient.fun", table, error)) return std::string("a long line was saved");
                said += error + "\n";
                table.lines[0].pop_back();
                table.lines.push_back(line(lines));
                if (SaveFunctionFile(dir / "transient.fun", table, error)) return std::string("a line over was saved");
                said += error + "\n";
                if (fs::file_size(dir / "transient.fun") != kFunctionFileKind.maxBytes) return std::string("file changed");
            }
            const std::string back =
                ReadBackByEveryReader(dir, lines, line, static_cast<int>(lines - fullComments - 1));
            return back.empty() ? said : back;
        },
        kReaderMemoryBudget, kSeconds);
    ASSERT_TRUE(r.finished) << r.how;
    for (const std::string& refusal :
         {"transient.fun is not written: its " + std::to_string(kFunctionFileKind.maxBytes + 1) +
              " bytes are more than a function file can hold (64 MiB).\n",
          std::string("transient.fun is not written: line 1 has 65537 characters, more than a line of a step table "
                      "holds (65536).\n"),
          std::string("transient.fun is not written: its 2000001 lines are more than a step table holds (2000000).\n")})
        EXPECT_NE(r.text.find(refusal), std::string::npos) << refusal << " in " << r.text;
}

// The largest table the climate import fills: a MATCH file (four hours a record) of as many
// records as a step table holds. Saved, it is read back by every reader; one record more and
// the import stops at that line, naming the limit.
TEST(StepFiles, TheLargestClimateImportIsReadBackByEveryReader) {
    const auto r = RunBounded(
        [] {
            TempFolder dir;
            const std::string climate = dir / "match.dat";
            {
                std::ofstream out(climate, std::ios::binary);
                for (std::size_t k = 0; k <= kMaxStepTableLines; ++k) out << "M001 125\r\n";  // 12.5 °C
            }
            TextLines fileLines;
            std::string error;
            if (!ReadTextFile(climate, kClimateFileKind, fileLines, error)) return "climate file: " + error;
            ClimateImportResult over = ImportClimate(fileLines, ClimateFormat::Match, {}, climate);
            if (over.ok) return std::string("a record over the table was imported");
            const std::string said = over.message;
            over = {};

            // The file without its last record fills the table.
            std::filesystem::resize_file(climate, fs::file_size(climate) - 10);
            if (!ReadTextFile(climate, kClimateFileKind, fileLines, error)) return "climate file: " + error;
            StepTable table;
            {
                ClimateImportResult full = ImportClimate(fileLines, ClimateFormat::Match, {}, climate);
                if (!full.ok) return "import: " + full.message;
                table.lines = std::move(full.lines);
            }
            fileLines = {};
            const auto line = [](std::size_t k) { return std::to_string(1 + 4 * k) + "h\t12.5"; };
            if (const std::string d = Difference(table.lines, kMaxStepTableLines, line); !d.empty()) return "import: " + d;
            if (!SaveFunctionFile(dir / "transient.fun", table, error)) return "Save: " + error;
            table = {};
            const std::string back =
                ReadBackByEveryReader(dir, kMaxStepTableLines, line, static_cast<int>(kMaxStepTableLines));
            return back.empty() ? said : back;
        },
        kReaderMemoryBudget, kSeconds);
    ASSERT_TRUE(r.finished) << r.how;
    EXPECT_NE(r.text.find("Line 2000001 of "), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("match.dat: more records than a step table holds (2000000)"), std::string::npos) << r.text;
}

// A line is read from its first 1002 characters and kept whole: a long comment (a pasted
// header) and text after a value run as they always did, while a value that starts past the
// 1002nd character is not read. Every reader keeps such lines, and Save writes them back byte
// for byte.
TEST(StepFiles, LongLinesAreReadFromTheirFirst1002CharactersAndKeptWhole) {
    TempFolder dir;
    const std::string noted = "6h -5 " + std::string(2000, 'n') + " 99";
    // "12h", blanks up to the 1002nd character, then the value: the parsed part has no value.
    const std::string late = "12h" + std::string(kStepLineParsedChars - 3, ' ') + "5";
    // A value whose digits run past the 1002nd character: "2345" is read as 23. The heading's
    // "é" is two bytes in memory and one character in the file.
    const std::string header = "% \xC3\xA9t\xC3\xA9 " + std::string(5000, 'c');
    const std::string crossing = "18h" + std::string(kStepLineParsedChars - 5, ' ') + "2345";
    struct Case {
        std::vector<std::string> lines;
        int steps;                 // 0: validation fails
        std::vector<double> times; // s
        std::vector<float> values;
        int badLine;
    };
    const std::vector<Case> cases = {
        {{header, "0 0", noted, crossing}, 3, {0, 21600, 64800}, {0, -5, 23}, 0},
        {{"0 0", late, "1d 0"}, 0, {}, {}, 2},
    };
    for (const Case& c : cases) {
        std::string bytes;
        for (const std::string& line : c.lines) bytes += Utf8ToCp1252(line) + "\r\n";
        std::ofstream(dir / "transient.fun", std::ios::binary | std::ios::trunc) << bytes;
        StepTable table;
        std::string error;
        ASSERT_TRUE(LoadFunctionFile(dir / "transient.fun", table, error)) << error;
        EXPECT_EQ(table.lines, c.lines);
        ASSERT_TRUE(SaveFunctionFile(dir / "saved.fun", table, error)) << error;
        EXPECT_EQ(ReadBytes(dir / "saved.fun"), bytes);

        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        fs::remove(dir / "transient.DAT");
        ASSERT_TRUE(ReadDatFile(*P, ExampleCopy(dir, "transient.DAT"))) << P->DatReadReason;
        EXPECT_TRUE(h.infos.empty()) << h.infos.front();
        EXPECT_EQ(P->StepTables[1].lines, c.lines);
        EXPECT_EQ(ValidateSteps(*P, 1), c.steps > 0) << StepTableFault(*P, 1);
        if (c.steps > 0) {
            EXPECT_EQ(P->TimeFuncs[1].nsteps, c.steps);
            EXPECT_EQ(P->StepTables[1].times, c.times);
            EXPECT_EQ(P->StepTables[1].values, c.values);
        } else {
            EXPECT_EQ(P->StepTables[1].markerLine, c.badLine);
        }
    }
}

// A line longer than the step window can stay responsive on is never cut: the window's Open
// and the data file that names the file refuse it, naming the file and the line, and the
// table stays empty; a line as long as one may be is read and written back byte for byte.
TEST(StepFiles, ALineLongerThanATableHoldsRefusesTheFileNamingTheLine) {
    TempFolder dir;
    const std::string longest = "1h 2 " + std::string(kMaxStepLineChars - 5, 'd');
    const std::string bytes = "0 1\r\n" + longest + "\r\n2h 3\r\n";
    std::ofstream(dir / "transient.fun", std::ios::binary) << bytes;
    const std::vector<std::string> lines = {"0 1", longest, "2h 3"};
    EXPECT_EQ(ReadBackByEveryReader(dir, lines.size(), [&](std::size_t k) { return lines[k]; }, 3), "");
    StepTable table;
    std::string error;
    ASSERT_TRUE(LoadFunctionFile(dir / "transient.fun", table, error)) << error;
    ASSERT_TRUE(SaveFunctionFile(dir / "saved.fun", table, error)) << error;
    EXPECT_EQ(ReadBytes(dir / "saved.fun"), bytes);

    // One character more, an "é" (two bytes in memory, one in the file).
    std::ofstream(dir / "transient.fun", std::ios::binary) << "0 1\r\n" << longest << "\xE9\r\n2h 3\r\n";
    const std::string why = dir / "transient.fun" + " is not read: line 2 has 65537 characters, more than a line of a step table holds (65536).";
    const std::string said = ReadBackByEveryReader(dir, lines.size(), [&](std::size_t k) { return lines[k]; }, 3);
    EXPECT_EQ(said, "Open: " + why);
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    fs::remove(dir / "transient.DAT");
    ASSERT_TRUE(ReadDatFile(*P, ExampleCopy(dir, "transient.DAT")));
    EXPECT_EQ(h.infos, std::vector<std::string>{"Function steps file (transient.fun) could not be read: " + why});
    EXPECT_TRUE(P->StepTables[1].lines.empty());
}

// A step file opened in the step window and saved comes back as it was written: one in
// Windows-1252 byte for byte, one whose comment needs more than Windows-1252 in UTF-8 after a
// byte-order mark (with the mark it had, and with one where it had none, so that every reader
// takes the text as UTF-8). The text of each reads back unchanged.
TEST(StepFiles, OpenedAndSavedTheyKeepEveryCharacter) {
    const std::string steps = "0\t-5\r\n6h\t2\r\n";
    const std::string cyrillic = "% \xD0\x9D\xD0\xB0\xD1\x80\xD1\x83\xD0\xB6\xD0\xBD\xD1\x8B\xD0\xB9 "
                                 "\xD0\xB2\xD0\xBE\xD0\xB7\xD0\xB4\xD1\x83\xD1\x85 (Au\xC3\x9F" "enluft), \xC2\xB0" "C\r\n";
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string file;   // as written by the person
        std::string saved;  // as Save writes it
        std::string line1;  // the first line as the window shows it
    };
    const Case cases[] = {
        {"UTF-8 after a byte-order mark", bom + cyrillic + steps, bom + cyrillic + steps,
         cyrillic.substr(0, cyrillic.size() - 2)},
        {"UTF-8 without a mark", cyrillic + steps, bom + cyrillic + steps, cyrillic.substr(0, cyrillic.size() - 2)},
        {"Windows-1252", "% Au\xDF" "enluft, \xB0" "C\r\n" + steps, "% Au\xDF" "enluft, \xB0" "C\r\n" + steps,
         "% Au\xC3\x9F" "enluft, \xC2\xB0" "C"},
        // A Greek letter the program's own reports would write as a word is a person's text here.
        {"a symbol Windows-1252 lacks", "% \xCE\xBB = 0.035\r\n" + steps, bom + "% \xCE\xBB = 0.035\r\n" + steps,
         "% \xCE\xBB = 0.035"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        WriteBytes(dir / "outside.fun", c.file);
        StepTable table;
        std::string error;
        ASSERT_TRUE(LoadFunctionFile(dir / "outside.fun", table, error)) << error;
        ASSERT_EQ(table.lines.size(), 3u);
        EXPECT_EQ(table.lines[0], c.line1);
        ASSERT_TRUE(SaveFunctionFile(dir / "outside.fun", table, error)) << error;
        EXPECT_EQ(ReadBytes(dir / "outside.fun"), c.saved);
        StepTable again;
        ASSERT_TRUE(LoadFunctionFile(dir / "outside.fun", again, error)) << error;
        EXPECT_EQ(again.lines, table.lines);
    }
}
