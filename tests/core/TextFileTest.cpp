#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/OpenFile.h"
#include "core/OutFile.h"
#include "core/Problem.h"
#include "core/TextFile.h"
#include "fixtures/FullDiskSaves.h"

using namespace nodra;
namespace fs = std::filesystem;

namespace {

class TextFileTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() /
              ("nodra_textfile_" + std::to_string(rd()) + "_" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    static void writeRaw(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary);
        out << bytes;
    }
    static std::string readRaw(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        return names;
    }
};

}  // namespace

TEST(Cp1252, KnownCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"°C", "\xB0" "C"},
        {"m²·K/W", "m\xB2\xB7K/W"},
        {"€", "\x80"},
        {"Œ‰™", "\x8C\x89\x99"},
        {"Åäö é", "\xC5\xE4\xF6 \xE9"},
        {"plain", "plain"},
    };
    for (const auto& [utf8, cp1252] : cases) {
        EXPECT_EQ(Utf8ToCp1252(utf8), cp1252) << utf8;
        EXPECT_EQ(Cp1252ToUtf8(cp1252), utf8) << utf8;
    }
}

TEST(Cp1252, SymbolsWithoutACodeBecomeWords) {
    const std::pair<std::string, std::string> cases[] = {
        {"∑ in: 5 W/m", "Sum in: 5 W/m"},
        {"   ∑:  -3", "   Sum:  -3"},
        {"ΣK", "SumK"},
        {"T ≥ −5 °C", "T >= -5 \xB0" "C"},
        {"Ψ = 0.1, ψ", "Psi = 0.1, Psi"},
        {"λ ≤ 1 W/(m·K)", "lambda <= 1 W/(m\xB7K)"},
        {"ΔT", "DeltaT"},
    };
    for (const auto& [utf8, cp1252] : cases) EXPECT_EQ(Utf8ToCp1252(utf8), cp1252) << utf8;
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, UnmappableBecomesQuestionMark) {
    const std::pair<std::string, std::string> cases[] = {
        {"日本", "??"},                // not in the code page
        {"a\xFF" "b", "a?b"},          // not UTF-8
        {"x\xC3", "x?"},               // truncated sequence
        {"\xC0\xAF", "??"},            // overlong encoding of "/"
        {"\xC2\x80", "?"},             // U+0080 has no byte in Windows-1252
        {"😀!", "?!"},
    };
    for (const auto& [utf8, cp1252] : cases) EXPECT_EQ(Utf8ToCp1252(utf8), cp1252);
}

TEST_F(TextFileTest, ReadTextLinesLineEnds) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\r\n", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"", {}},
        {"\r\n", {""}},
        {"\xB0" "C\r\nm\xB2\r\n", {"°C", "m²"}},
    };
    for (const auto& [bytes, expected] : cases) {
        writeRaw(dir / "in.txt", bytes);
        std::vector<std::string> lines{"stale"};
        ASSERT_TRUE(ReadTextLines((dir / "in.txt").string(), lines));
        EXPECT_EQ(lines, expected);
    }
    std::vector<std::string> lines{"stale"};
    EXPECT_FALSE(ReadTextLines((dir / "missing.txt").string(), lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(TextFileTest, WriteTextLinesAtomicWritesCp1252WithCrLf) {
    const fs::path target = dir / "out.txt";
    writeRaw(target, "old contents that are longer than the new ones\r\n");
    std::string error;
    ASSERT_TRUE(WriteTextLinesAtomic(target.string(), {"°C", "", "m²·K/W €"}, error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(readRaw(target), "\xB0" "C\r\n\r\nm\xB2\xB7K/W \x80\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.txt"});  // no temporary left behind

    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(target.string(), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"°C", "", "m²·K/W €"}));
}

// A file whose name is as long as the file system allows is saved (and replaced) like any
// other; its temporary file beside it must have a name the file system takes too.
TEST_F(TextFileTest, SavesUnderTheLongestFileName) {
    for (const std::string& name : {std::string(255, 'n'), std::string(99, 'n') + "\xC3\xA9" + std::string(154, 'e')}) {
        const fs::path target = dir / name;
        std::string error;
        ASSERT_TRUE(WriteTextLinesAtomic(target.string(), {"first"}, error)) << name.size() << ": " << error;
        ASSERT_TRUE(WriteTextLinesAtomic(target.string(), {"second"}, error)) << name.size() << ": " << error;
        EXPECT_EQ(readRaw(target), "second\r\n");
        EXPECT_EQ(entries(), std::vector<std::string>{name});  // no temporary left behind
        fs::remove(target);
    }
}

TEST_F(TextFileTest, FailedSaveLeavesOldFileWhole) {
    std::string error;

    // The parent of the target is a file: no temporary file can be made.
    const fs::path plain = dir / "plain.txt";
    writeRaw(plain, "keep me\r\n");
    EXPECT_FALSE(WriteTextLinesAtomic((plain / "x.txt").string(), {"new"}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readRaw(plain), "keep me\r\n");

    // The target is a folder holding a file: the rename fails.
    const fs::path folder = dir / "target";
    fs::create_directories(folder);
    writeRaw(folder / "inside.txt", "inside\r\n");
    error.clear();
    EXPECT_FALSE(WriteFileAtomic(folder.string(), "new bytes", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(readRaw(folder / "inside.txt"), "inside\r\n");
    std::vector<std::string> names = entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"plain.txt", "target"}));  // temp removed

    // The folder does not exist.
    error.clear();
    EXPECT_FALSE(WriteFileAtomic((dir / "nowhere" / "x.txt").string(), "x", error));
    EXPECT_FALSE(error.empty());
}

// The atomic save onto a disk that takes only part of the file, for files below and above
// the C library's write buffer, handed over whole and in pieces: each save fails and the
// older file stays byte for byte.
TEST_F(TextFileTest, SaveOntoAFullDiskKeepsTheOlderFile) {
    for (const std::size_t size : {std::size_t{7000}, std::size_t{60000}}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        std::string bytes(size, '\0');
        for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>('a' + k % 23);
        const std::string path = (dir / "whole.txt").string();
        std::string error;
        nodra::testing::ExpectSavesOntoAFullDiskKeepTheOlderFile(path, [&] { return WriteFileAtomic(path, bytes, error); });
        const std::string pieces = (dir / "pieces.txt").string();
        nodra::testing::ExpectSavesOntoAFullDiskKeepTheOlderFile(pieces, [&] {
            return WriteFileAtomicInPieces(
                pieces,
                [&](const PutBytes& put) {
                    for (std::size_t at = 0; at < bytes.size(); at += 1000)
                        if (!put(std::string_view(bytes).substr(at, 1000))) return false;
                    return true;
                },
                error);
        });
    }
}

TEST_F(TextFileTest, FailedSaveInReadOnlyFolder) {
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    const fs::path target = locked / "data.txt";
    writeRaw(target, "old\r\n");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    {
        // The super-user writes anyway; then there is nothing to test.
        std::ofstream probe(locked / "probe");
        if (probe) {
            probe.close();
            fs::remove(locked / "probe");
            GTEST_SKIP() << "running with rights that ignore folder permissions";
        }
    }
    std::string error;
    EXPECT_FALSE(WriteTextLinesAtomic(target.string(), {"new"}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readRaw(target), "old\r\n");
}

TEST_F(TextFileTest, AppendTextLineCreatesAndAppends) {
    const fs::path log = dir / "BatchLog.txt";
    EXPECT_TRUE(AppendTextLine(log.string(), "first"));
    EXPECT_TRUE(AppendTextLine(log.string(), "20 °C"));
    EXPECT_EQ(readRaw(log), "first\r\n20 \xB0" "C\r\n");
    EXPECT_FALSE(AppendTextLine((dir / "nowhere" / "log.txt").string(), "x"));
}

// Names that are no regular file, as a person leaves them where the program reads, saves or
// logs: every one is refused with what it is, and stays what it was. The pipe has a reader
// waiting, so a writer that took it for a file would write into it (and not block the test).
// Run as root too: the links to /dev/null and /dev/zero are names like any other.
TEST_F(TextFileTest, WhatIsNoRegularFileIsRefusedAndLeftAsItIs) {
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(fifo, dir / "to-fifo");
    fs::create_symlink(dir / "folder", dir / "to-folder");
    fs::create_symlink("/dev/null", dir / "to-null");
    fs::create_symlink("/dev/zero", dir / "to-zero");
    struct Case {
        const char* name;
        const char* what;
    };
    const Case cases[] = {
        {"fifo", "a named pipe"},          {"folder", "a folder"},
        {"to-fifo", "a link to a named pipe"}, {"to-folder", "a link to a folder"},
        {"to-null", "a link to a device"}, {"to-zero", "a link to a device"},
    };
    const auto typeOf = [](const fs::path& p) { return fs::symlink_status(p).type(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        const fs::file_type before = typeOf(path);
        const std::string refused = path + " is not a regular file (" + c.what + ")";

        EXPECT_EQ(NotARegularFile(path), refused + ".");
        std::string bytes, error;
        EXPECT_FALSE(ReadFileBytes(path, kDataFileKind, bytes, error));
        EXPECT_EQ(error, refused + ".");

        EXPECT_EQ(NotAFileToReplace(path), refused + "; nothing was written to it.");
        EXPECT_FALSE(WriteTextLinesAtomic(path, {"new"}, error));
        EXPECT_EQ(error, refused + "; nothing was written to it.");
        EXPECT_FALSE(WriteFileAtomicInPieces(path, [](const PutBytes& put) { return put("new"); }, error));
        EXPECT_EQ(error, refused + "; nothing was written to it.");
        error.clear();
        EXPECT_FALSE(AppendTextLine(path, "a log line", &error));
        EXPECT_EQ(error, refused + "; nothing was written to it.");

        EXPECT_EQ(typeOf(path), before);
    }
    char buffer[16];
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0) << "something was written into the pipe";
    ::close(reader);
    EXPECT_EQ(fs::read_symlink(dir / "to-null"), "/dev/null");
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/zero")));
    // No temporary file was left either.
    std::vector<std::string> names = entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fifo", "folder", "to-fifo", "to-folder", "to-null", "to-zero"}));
}

// A name with a NUL byte stands for the file named by the part before it, wherever the system
// reads it: every read, save and log line refuses it, and the file before the NUL is neither
// read nor changed.
TEST_F(TextFileTest, NamesWithANulByteAreRefused) {
    writeRaw(dir / "cold.fun", "0 -5\r\n");
    const std::string path = (dir / "cold.fun").string() + std::string(1, '\0') + "warm.fun";
    const std::string refused = (dir / "cold.fun").string() + "<NUL>warm.fun holds a NUL byte, which no file name holds";
    EXPECT_EQ(NotARegularFile(path), refused + ".");
    EXPECT_EQ(NotARegularFileThere(path), refused + ".");
    std::string bytes, error;
    EXPECT_FALSE(ReadFileBytes(path, kDataFileKind, bytes, error));
    EXPECT_EQ(error, refused + ".");
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(WriteTextLinesAtomic(path, {"new"}, error));
    EXPECT_EQ(error, refused + "; nothing was written to it.");
    error.clear();
    EXPECT_FALSE(AppendTextLine(path, "a log line", &error));
    EXPECT_EQ(error, refused + "; nothing was written to it.");
    EXPECT_EQ(readRaw(dir / "cold.fun"), "0 -5\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"cold.fun"});
}

// Texts in the fields of binary records (a material's 50 bytes): Windows-1252 as ever where it
// holds the text, else UTF-8 after a byte-order mark, read back as written. A cut to a field's
// capacity keeps as many whole letters as fit, in either form.
TEST(RecordFields, TextsReadBackAndCutsKeepWholeLetters) {
    const std::string wall = "\xD0\xA1\xD1\x82\xD0\xB5\xD0\xBD\xD0\xB0";  // "Стена", 10 bytes
    struct Case {
        std::string text;
        std::size_t capacity;
        std::string bytes;  // FieldBytes of the cut
    };
    const Case cases[] = {
        {"Ziegel gro\xC3\x9F", 50, "Ziegel gro\xDF"},
        {wall, 50, "\xEF\xBB\xBF" + wall},
        {wall, 13, "\xEF\xBB\xBF" + wall},
        {wall, 12, "\xEF\xBB\xBF" + wall.substr(0, 8)},
        {wall, 4, ""},
        {std::string(60, 'a'), 50, std::string(50, 'a')},
        // Windows-1252 letters before the Cyrillic ones: 10 of them fit one byte each.
        {"Ziegel \xC3\xA4" "12" + wall, 10, "Ziegel \xE4" "12"},
        {"Ziegel \xC3\xA4" "12" + wall, 18, "\xEF\xBB\xBF" "Ziegel \xC3\xA4" "12" + wall.substr(0, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.capacity));
        const std::string cut = FieldPrefix(c.text, c.capacity);
        EXPECT_EQ(FieldBytes(cut), c.bytes);
        EXPECT_EQ(c.text.rfind(cut, 0), 0u);
        EXPECT_EQ(FieldText(FieldBytes(cut)), cut);
    }
    // Bytes of an older file that only look like the mark are Windows-1252 text.
    EXPECT_EQ(FieldText("\xEF\xBB\xBF\xE4"), "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA4");
}

// A link to a file is kept as people use it: a save and a log line reach the file it names,
// and the link stays a link.
TEST_F(TextFileTest, SaveAndLogThroughALinkReachTheFileItNames) {
    fs::create_directory(dir / "shared");
    const fs::path real = dir / "shared" / "wall.DAT", link = dir / "wall.DAT";
    writeRaw(real, "old\r\n");
    fs::create_symlink(real, link);
    std::string error;
    ASSERT_TRUE(WriteTextLinesAtomic(link.string(), {"new"}, error)) << error;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(readRaw(real), "new\r\n");
    ASSERT_TRUE(AppendTextLine(link.string(), "more", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(readRaw(real), "new\r\nmore\r\n");
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(link.string(), kDataFileKind, bytes, error)) << error;
    EXPECT_EQ(bytes, "new\r\nmore\r\n");
}

// A link to a file not made yet (a field, a data file the person points a link at before the
// first save): the save makes that file and the link stays a link, as a save through a link to
// a file that is there does; through a relative link, an absolute one and a link to a link.
TEST_F(TextFileTest, ASaveThroughALinkToAFileNotThereMakesThatFile) {
    fs::create_directory(dir / "shared");
    const fs::path real = dir / "shared" / "field.Tij";
    struct Case {
        const char* what;
        std::function<void(const fs::path& link)> make;
    };
    const Case cases[] = {
        {"relative", [&](const fs::path& link) { fs::create_symlink("shared/field.Tij", link); }},
        {"absolute", [&](const fs::path& link) { fs::create_symlink(real, link); }},
        {"a link to a link", [&](const fs::path& link) {
             fs::create_symlink("shared/field.Tij", dir / "middle.Tij");
             fs::create_symlink("middle.Tij", link);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path link = dir / "out.Tij";
        fs::remove(link);
        fs::remove(dir / "middle.Tij");
        fs::remove(real);
        c.make(link);
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(link.string(), "1 2 3\r\n", error)) << error;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(readRaw(real), "1 2 3\r\n");
        // A print file made beside it goes the same way.
        const std::string made = MakeFileBeside(link.string(), error);
        ASSERT_FALSE(made.empty()) << error;
        EXPECT_EQ(fs::path(made).parent_path(), real.parent_path());
        writeRaw(made, "%PDF");
        ASSERT_TRUE(ReplaceByFileBeside(made, link.string(), error)) << error;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(readRaw(real), "%PDF");
    }
}

// A name the program chooses itself (a list, a log, a name made from the data file's) is never
// written through a link: a folder unpacked from an archive may carry a link by such a name
// to any file of the person's. The save and the log line are refused with the reason, the
// link stays and the file it names keeps its bytes; the same link under a name the person
// chose is saved through, as above. Links to nothing are refused as well.
TEST_F(TextFileTest, NamesOfTheProgramsOwnAreNeverWrittenThroughALink) {
    writeRaw(dir / "notes.txt", "mine\r\n");
    fs::create_symlink("notes.txt", dir / "list.txt");
    fs::create_symlink("gone.txt", dir / "dangling.txt");
    const struct {
        const char* name;
        const char* target;
    } links[] = {{"list.txt", "notes.txt"}, {"dangling.txt", "gone.txt"}};
    const struct {
        const char* what;
        std::function<bool(const std::string& path, std::string& error)> write;
    } writers[] = {
        {"lines", [](const std::string& path, std::string& error) {
             return WriteTextLinesAtomic(path, {"x"}, error, NameOrigin::Own);
         }},
        {"bytes", [](const std::string& path, std::string& error) {
             return WriteFileAtomic(path, "x", error, NameOrigin::Own);
         }},
        {"pieces", [](const std::string& path, std::string& error) {
             return WriteFileAtomicInPieces(path, [](const PutBytes& put) { return put("x"); }, error, {},
                                            NameOrigin::Own);
         }},
        {"log line", [](const std::string& path, std::string& error) {
             return AppendTextLine(path, "x", &error, NameOrigin::Own);
         }},
    };
    for (const auto& link : links)
        for (const auto& w : writers) {
            SCOPED_TRACE(std::string(w.what) + " to " + link.name);
            const std::string path = (dir / link.name).string();
            std::string error;
            EXPECT_FALSE(w.write(path, error));
            EXPECT_EQ(error, path + " is a symbolic link (to " + link.target + "); nothing was written through it.");
            EXPECT_EQ(NotAFileToReplace(path, NameOrigin::Own), error);
            EXPECT_EQ(fs::read_symlink(dir / link.name), link.target);
            EXPECT_EQ(readRaw(dir / "notes.txt"), "mine\r\n");
            EXPECT_FALSE(fs::exists(dir / "gone.txt"));
        }
    // A file of its own, or nothing yet, is written as ever.
    std::string error;
    ASSERT_TRUE(WriteTextLinesAtomic((dir / "own.txt").string(), {"a"}, error, NameOrigin::Own)) << error;
    ASSERT_TRUE(AppendTextLine((dir / "own.txt").string(), "b", &error, NameOrigin::Own)) << error;
    EXPECT_EQ(readRaw(dir / "own.txt"), "a\r\nb\r\n");
}

// A file the program writes in place under a name of its own (a lock file, an archive being
// packed) is opened only as a regular file of a single name: a symbolic link, a second hard
// link (as a hard-link backup of the folder leaves every file), a pipe or a folder is refused
// and stays as it is, without the open waiting on the pipe; a file of its own is emptied.
TEST_F(TextFileTest, FilesWrittenInPlaceOpenOnlyAsThemselves) {
    writeRaw(dir / "notes.txt", "mine");
    writeRaw(dir / "backup.txt", "backed up");
    fs::create_hard_link(dir / "backup.txt", dir / "hard.part");
    fs::create_symlink("notes.txt", dir / "soft.part");
    ASSERT_EQ(mkfifo((dir / "pipe.part").c_str(), 0644), 0);
    fs::create_directory(dir / "folder.part");
    const struct {
        const char* name;
        const char* what;
    } refused[] = {{"soft.part", "a symbolic link"},
                   {"hard.part", "also another file (a hard link to it)"},
                   {"pipe.part", "a named pipe"},
                   {"folder.part", "a folder"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const std::string path = (dir / r.name).string();
        EXPECT_EQ(NoOwnFileAt(path), r.what);
        std::string error;
        EXPECT_EQ(OpenOwnFileToWrite(path, error), -1);
        EXPECT_EQ(error, path + " is " + r.what + "; it is left as it is.");
    }
    EXPECT_EQ(readRaw(dir / "notes.txt"), "mine");
    EXPECT_EQ(readRaw(dir / "backup.txt"), "backed up");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "soft.part")));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "pipe.part")));

    writeRaw(dir / "own.part", "left by a backup that stopped");
    for (const char* name : {"own.part", "new.part"}) {
        std::string error;
        const int fd = OpenOwnFileToWrite((dir / name).string(), error);
        ASSERT_GE(fd, 0) << error;
        EXPECT_EQ(::write(fd, "zip", 3), 3);
        ::close(fd);
        EXPECT_EQ(readRaw(dir / name), "zip");
    }
}

TEST_F(TextFileTest, FindFileNoCase) {
    writeRaw(dir / "Default.mtl", "");
    EXPECT_EQ(FindFileNoCase(dir.string(), "DEFAULT.MTL"), (dir / "Default.mtl").string());
    EXPECT_EQ(FindFileNoCase(dir.string(), "Default.mtl"), (dir / "Default.mtl").string());
    EXPECT_EQ(FindFileNoCase(dir.string(), "default.mtl"), (dir / "Default.mtl").string());
    EXPECT_EQ(FindFileNoCase(dir.string(), "Snow.txt"), (dir / "Snow.txt").string());
    EXPECT_EQ(FindFileNoCase((dir / "nowhere").string(), "Snow.txt"),
              (dir / "nowhere" / "Snow.txt").string());
}

TEST_F(TextFileTest, OutputFileHeader) {
    auto P = std::make_unique<Problem>();
    P->OutFileName = "CASE1.OUT";
    std::string error;
    ASSERT_TRUE(WriteOutHeader(*P, dir.string(), error)) << error;
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines((dir / "CASE1.OUT").string(), lines));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string(66, '*'));
    EXPECT_EQ(lines[1].rfind("* NODRAversion.dll - Output file ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], std::string(66, '*'));
    EXPECT_EQ(lines[3], "");
    const std::string raw = readRaw(dir / "CASE1.OUT");
    EXPECT_EQ(raw.substr(raw.size() - 4), "\r\n\r\n");

    P->OutFileName.clear();
    ASSERT_TRUE(WriteOutHeader(*P, dir.string(), error)) << error;
    EXPECT_TRUE(fs::exists(dir / "NODRA.OUT"));

    EXPECT_FALSE(WriteOutHeader(*P, (dir / "nowhere").string(), error));
    EXPECT_FALSE(error.empty());
}

// The compact lines: the same lines as a list of strings would hold, for every kind of line end.
TEST(TextLines, SplitsLikeTheLineReaders) {
    struct Case {
        std::string bytes;
        bool allCRs;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", false, {}},
        {"a", false, {"a"}},
        {"a\n", false, {"a"}},
        {"a\r\nb", false, {"a", "b"}},
        {"\n\n\n", false, {"", "", ""}},
        {"a\r\r\nb\r\n", false, {"a\r", "b"}},
        {"a\r\r\nb\r\n", true, {"a", "b"}},
        {"\xB0" "C\r\n\x80", false, {"°C", "€"}},
    };
    for (const Case& c : cases) {
        const TextLines t = TextLines::Split(c.bytes, true, c.allCRs);
        EXPECT_EQ(t.strings(), c.lines);
        ASSERT_EQ(t.size(), c.lines.size());
        for (std::size_t k = 0; k < t.size(); ++k) EXPECT_EQ(t[k], c.lines[k]);
    }
    EXPECT_EQ(TextLines(std::vector<std::string>{"x", "", "yz"}).strings(), (std::vector<std::string>{"x", "", "yz"}));
}

// What a reader of the program's own files refuses, and how the message names it.
TEST_F(TextFileTest, ReadTextFileRefusesWhatIsNoFileOfItsKind) {
    const FileReadLimit kind{"test list", 1024};
    const std::string pipe = (dir / "pipe.txt").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    fs::create_directory(dir / "folder.txt");
    writeRaw(dir / "large.txt", std::string(1025, '\n'));
    writeRaw(dir / "fits.txt", std::string(1024, '\n'));
    const std::pair<std::string, std::string> refused[] = {
        {pipe, pipe + " is not a regular file (a named pipe)."},
        {(dir / "folder.txt").string(), (dir / "folder.txt").string() + " is not a regular file (a folder)."},
        {(dir / "missing.txt").string(), (dir / "missing.txt").string() + " cannot be found."},
        {(dir / "large.txt").string(),
         (dir / "large.txt").string() + " is not read: its 1025 bytes are more than a test list can hold (1 KiB)."},
    };
    for (const auto& [path, message] : refused) {
        TextLines lines;
        std::string error;
        EXPECT_FALSE(ReadTextFile(path, kind, lines, error)) << path;
        EXPECT_EQ(error, message);
        EXPECT_TRUE(lines.empty());
    }
    TextLines lines;
    std::string error;
    ASSERT_TRUE(ReadTextFile((dir / "fits.txt").string(), kind, lines, error)) << error;
    EXPECT_EQ(lines.size(), 1024u);
    EXPECT_EQ(NotARegularFile(pipe), pipe + " is not a regular file (a named pipe).");
    EXPECT_EQ(NotARegularFile((dir / "fits.txt").string()), "");
}

// The head of a file: all of one within the size, exactly the size of a longer one (and no
// error), across the reader's 64 KiB blocks; the whole-file read without a limit reads all.
TEST_F(TextFileTest, ReadFileHeadTakesThePrefixAndTellsWhetherTheFileEnded) {
    std::mt19937 random(7);
    std::string content(200000, '\0');
    for (char& c : content) c = static_cast<char>(random());
    writeRaw(dir / "data.bin", content);
    const std::string path = (dir / "data.bin").string();
    struct Case {
        std::uintmax_t limit;
        bool whole;
    } cases[] = {{1, false},      {65535, false},  {65536, false}, {65537, false},
                 {199999, false}, {200000, true},  {200001, true}, {~std::uintmax_t{0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        std::string bytes, error;
        bool whole = !c.whole;
        ASSERT_TRUE(ReadFileHead(path, FileReadLimit{"test", c.limit}, bytes, whole, error)) << error;
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(bytes, content.substr(0, static_cast<std::size_t>(std::min<std::uintmax_t>(c.limit, content.size()))));
    }
    std::string all;
    ASSERT_TRUE(ReadFileBytes(path, all));
    EXPECT_EQ(all, content);
    std::string bytes, error;
    bool whole = true;
    EXPECT_FALSE(ReadFileHead((dir / "missing.bin").string(), FileReadLimit{"test", 10}, bytes, whole, error));
    EXPECT_EQ(error, (dir / "missing.bin").string() + " cannot be found.");
}

// A writer ended while it writes (here by the signal of a file-size limit, as kill -9 or a
// cluster node's time limit would end it there) leaves the older file as it was and nothing
// else in the folder: no temporary file stays behind for ever.
TEST_F(TextFileTest, WriterEndedWhileWritingLeavesNothingBehind) {
    const fs::path target = dir / "field.Tij";
    writeRaw(target, "the older field");
    for (const std::size_t limit : {std::size_t{0}, std::size_t{4096}, std::size_t{100000}}) {
        SCOPED_TRACE(limit);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit fileLimit{};
            getrlimit(RLIMIT_FSIZE, &fileLimit);
            fileLimit.rlim_cur = limit;
            if (setrlimit(RLIMIT_FSIZE, &fileLimit) != 0) _exit(1);
            std::string error;
            WriteFileAtomic(target.string(), std::string(1 << 20, 'x'), error);
            _exit(2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        EXPECT_EQ(entries(), std::vector<std::string>{"field.Tij"});
        EXPECT_EQ(readRaw(target), "the older field");
    }
}

// A line the disk takes only part of (here a file-size limit that falls inside it) is not
// written, and no part of it stays: the log ends in its last whole line, and the next line
// written once there is room starts a line of its own.
TEST_F(TextFileTest, AppendTextLineThatDoesNotFitLeavesNoPartOfIt) {
    const fs::path log = dir / "BatchLog.txt";
    ASSERT_TRUE(AppendTextLine(log.string(), "first"));
    {
        const nodra::testing::FileSizeLimit full(12);
        EXPECT_FALSE(AppendTextLine(log.string(), "a line too long for the disk"));
    }
    EXPECT_EQ(readRaw(log), "first\r\n");
    ASSERT_TRUE(AppendTextLine(log.string(), "second"));
    EXPECT_EQ(readRaw(log), "first\r\nsecond\r\n");
}
