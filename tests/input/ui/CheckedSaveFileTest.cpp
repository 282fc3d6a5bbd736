// The windows' one way of saving a file through Qt: the new file replaces the older one only
// when every byte reached the disk, whether the disk refuses bytes still in the 16 KiB write
// buffer at the end, a flush on the way, or part of one large write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "fixtures/FileSizeLimit.h"
#include "fixtures/TempFolder.h"
#include "input/ui/CheckedReadFile.h"
#include "input/ui/CheckedSaveFile.h"

using namespace nodra;
using nodra::testing::FileSizeLimit;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

constexpr qint64 kQtWriteBuffer = 16 * 1024;

// Bytes that differ from place to place, so a file cut or shifted anywhere shows.
std::string Content(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t k = 0; k < size; ++k) s[k] = static_cast<char>('a' + (k * 7 + k / 251) % 26);
    return s;
}

}  // namespace

// Files below, at and above the write buffer, written in small pieces (all buffered), in
// pieces that make Qt flush on the way, and in one write larger than the buffer (which Qt
// hands to the disk directly and which the disk may take only part of), under a file-size
// limit that cuts them at the start, in the middle or in their last byte: the save fails,
// says why, and the older file stays byte for byte; no temporary file is left. The same files
// under a limit they fit are saved whole.
TEST(CheckedSaveFile, ReplacesTheOlderFileOnlyWhenEveryByteReachedTheDisk) {
    struct Case {
        const char* what;
        std::size_t size, piece;
        rlim_t limit;
        bool saved;
    };
    const std::size_t buffer = static_cast<std::size_t>(kQtWriteBuffer);
    const Case cases[] = {
        {"below the buffer, cut at 4 KiB", 7254, 100, 4096, false},
        {"below the buffer, cut in its last byte", 7254, 100, 7253, false},
        {"below the buffer, fits", 7254, 100, 7254, true},
        {"the buffer's size, cut in its last byte", buffer, 1024, buffer - 1, false},
        {"the buffer's size, fits", buffer, 1024, buffer, true},
        {"above the buffer, cut at 4 KiB", 60054, 180, 4096, false},
        {"above the buffer, cut by a flush on the way", 60054, 180, 20000, false},
        {"above the buffer, cut in its last byte", 60054, 180, 60053, false},
        {"above the buffer in one write, cut in its middle", 60054, 60054, 30000, false},
        {"above the buffer in one write, cut in its last byte", 60054, 60054, 60053, false},
        {"above the buffer in one write, fits", 60054, 60054, 60054, true},
        {"above the buffer, fits", 60054, 180, 60054, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir / "picture.bmp";
        const std::string older = "the older picture";
        std::ofstream(path, std::ios::binary) << older;
        const std::string bytes = Content(c.size);
        bool committed = false;
        QString why;
        {
            const FileSizeLimit limit(c.limit);
            CheckedSaveFile file(QString::fromStdString(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // As the image and PDF writers do: the count each write returns is not looked at.
            for (std::size_t at = 0; at < bytes.size(); at += c.piece)
                file.write(bytes.data() + at, static_cast<qint64>(std::min(c.piece, bytes.size() - at)));
            committed = file.commitWhole();
            why = file.whyNot();
        }
        EXPECT_EQ(committed, c.saved);
        EXPECT_EQ(ReadBytes(path), c.saved ? bytes : older);
        if (!c.saved) {
            EXPECT_EQ(why.toStdString(), std::strerror(EFBIG));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// A file whose writer gave up (cancelWriting) and one that could not be opened leave the
// older file as it was, and say so.
TEST(CheckedSaveFile, CancelledOrUnopenedFileKeepsTheOlderOne) {
    TempFolder dir;
    const std::string path = dir / "chart.png";
    std::ofstream(path, std::ios::binary) << "older";
    {
        CheckedSaveFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("new bytes");
        file.cancelWriting();
        EXPECT_FALSE(file.commitWhole());
        EXPECT_FALSE(file.whyNot().isEmpty());
    }
    EXPECT_EQ(ReadBytes(path), "older");
    CheckedSaveFile unopened(QString::fromStdString(dir / "missing-folder/chart.png"));
    EXPECT_FALSE(unopened.open(QIODevice::WriteOnly));
    // Said of the folder: the system's "No such file or directory" would seem to be the file's.
    EXPECT_EQ(unopened.whyNot().toStdString(), "its folder " + (dir / "missing-folder") + " does not exist");
    EXPECT_FALSE(unopened.commitWhole());
    EXPECT_FALSE(unopened.whyNot().isEmpty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A name that is there as a pipe, a folder or a link to a device is refused by open() with
// the model's reason and stays what it was (as root a save onto /dev/null would otherwise
// replace the device); a link to a file is saved through, and stays a link.
TEST(CheckedSaveFile, WhatIsNoRegularFileIsRefusedAndALinkIsSavedThrough) {
    TempFolder dir;
    ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0644), 0);
    fs::create_directory(dir / "folder.png");
    fs::create_symlink("/dev/null", dir / "null.png");
    const std::pair<const char*, const char*> refused[] = {
        {"fifo.png", "a named pipe"}, {"folder.png", "a folder"}, {"null.png", "a link to a device"}};
    for (const auto& [name, what] : refused) {
        SCOPED_TRACE(name);
        const fs::file_type before = fs::symlink_status(dir / name).type();
        CheckedSaveFile file(QString::fromStdString(dir / name));
        EXPECT_FALSE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.whyNot().toStdString(),
                  (dir / name) + " is not a regular file (" + what + "); nothing was written to it.");
        EXPECT_EQ(fs::symlink_status(dir / name).type(), before);
        // The windows' reader refuses the same names in the same words.
        CheckedReadFile read(QString::fromStdString(dir / name));
        EXPECT_FALSE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.whyNot().toStdString(), (dir / name) + " is not a regular file (" + what + ").");
    }
    EXPECT_EQ(fs::read_symlink(dir / "null.png"), "/dev/null");
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
    CheckedReadFile missing(QString::fromStdString(dir / "missing.png"));
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(missing.whyNot().toStdString(), (dir / "missing.png") + " cannot be found.");

    // A pipe that takes the name while the file is written stays, and the file goes.
    {
        CheckedSaveFile late(QString::fromStdString(dir / "late.png"));
        ASSERT_TRUE(late.open(QIODevice::WriteOnly));
        late.write("pages");
        ASSERT_EQ(mkfifo((dir / "late.png").c_str(), 0644), 0);
        EXPECT_FALSE(late.commitWhole());
        EXPECT_EQ(late.whyNot().toStdString(), (dir / "late.png") + " is not a regular file (a named pipe); nothing was written to it.");
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "late.png")));
    }

    std::ofstream(dir / "real.png", std::ios::binary) << "older";
    fs::create_symlink(dir / "real.png", dir / "link.png");
    CheckedSaveFile file(QString::fromStdString(dir / "link.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("newer");
    ASSERT_TRUE(file.commitWhole()) << file.whyNot().toStdString();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.png")));
    EXPECT_EQ(ReadBytes(dir / "real.png"), "newer");
}
