// The core's checked opening: a file is read only when it is a regular file, and a name that
// is something else is refused with what it is, at once, never waited on and never touched; a
// file a printer writes goes through a new file beside it that replaces the chosen one whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/OpenFile.h"
#include "fixtures/NotRegularFiles.h"
#include "fixtures/TempFolder.h"

using namespace nodra;
using namespace nodra::testing;
namespace fs = std::filesystem;

namespace {

std::size_t EntriesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// What reading `path` through FileToRead gives: its bytes, or the refusal.
std::string ReadThrough(const std::string& path) {
    FileToRead file;
    std::string error;
    if (!file.open(path, error)) return "refused: " + error;
    std::string bytes;
    char buffer[3];  // small, so the read loops
    for (long long n; (n = file.read(buffer, sizeof buffer, error)) != 0;) {
        if (n < 0) return "failed: " + error;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace

// A named pipe, a folder, a link to a device and an unreadable file are each refused with what
// they are, without waiting on the pipe or reading the device; a regular file and a link to one
// are read whole, and a name with nothing there is said to be missing.
TEST(OpenFile, ReadsARegularFileAndRefusesEverythingElseWithItsReason) {
    TempFolder dir;
    for (const NotRegularName& n : MakeNotRegularNames(dir.path(), ".txt", "secret")) {
        SCOPED_TRACE(n.path);
        const std::string expected = n.unreadable ? "refused: " + n.path + " cannot be opened: Permission denied."
                                                  : "refused: " + n.path + " is not a regular file (" + n.kind + ").";
        const BoundedResult read = AsUnprivileged([&] { return ReadThrough(n.path); }, 5);
        ASSERT_TRUE(read.finished) << read.how;
        EXPECT_EQ(read.text, expected);
        const BoundedResult probe = AsUnprivileged([&] {
            std::string error;
            return CanReadFile(n.path, error) ? std::string("readable") : error;
        }, 5);
        ASSERT_TRUE(probe.finished) << probe.how;
        EXPECT_EQ("refused: " + probe.text, expected);
    }
    std::ofstream(dir / "plain.txt", std::ios::binary) << "hello, file";
    fs::create_symlink(dir / "plain.txt", dir / "link.txt");
    EXPECT_EQ(ReadThrough(dir / "plain.txt"), "hello, file");
    EXPECT_EQ(ReadThrough(dir / "link.txt"), "hello, file");
    EXPECT_EQ(ReadThrough(dir / "missing.txt"), "refused: " + (dir / "missing.txt") + " cannot be found.");

    // The descriptor handed on is in blocking mode, as Qt and the C library expect it.
    std::string error;
    const int fd = OpenFileToRead(dir / "plain.txt", error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    close(fd);
}

// A file made beside the chosen name takes its place only when written: a name that is no
// regular file is refused before anything is made and stays what it is; a write that left
// nothing, or a pipe put under the name meanwhile, leaves the name as it was; a link to a file
// saves that file and stays a link; the replaced file's permissions are kept.
TEST(OpenFile, AFileMadeBesideReplacesTheChosenOneOnlyWhenWritten) {
    TempFolder dir;
    for (const NotRegularName& n : MakeNotRegularNames(dir.path(), ".pdf")) {
        if (n.unreadable) continue;  // a file to replace, below
        SCOPED_TRACE(n.path);
        const fs::file_type before = fs::symlink_status(n.path).type();
        const std::size_t entries = EntriesIn(dir.path());
        std::string error;
        EXPECT_EQ(MakeFileBeside(n.path, error), "");
        EXPECT_EQ(error, n.path + " is not a regular file (" + n.kind + "); nothing was written to it.");
        EXPECT_EQ(fs::symlink_status(n.path).type(), before);
        EXPECT_EQ(EntriesIn(dir.path()), entries);
    }

    // A folder the user may not write into: refused with the system's reason.
    fs::create_directory(dir / "closed");
    fs::permissions(dir / "closed", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    const BoundedResult closed = AsUnprivileged([&] {
        std::string error;
        const std::string made = MakeFileBeside(dir / "closed/report.pdf", error);
        return made.empty() ? error : "made " + made;
    });
    ASSERT_TRUE(closed.finished) << closed.how;
    if (geteuid() == 0) {
        EXPECT_EQ(closed.text, "Cannot write \"" + (dir / "closed/report.pdf") + "\": Permission denied.");
    }

    const std::string target = dir / "report.pdf";
    std::ofstream(target, std::ios::binary) << "older";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::size_t entries = EntriesIn(dir.path());
    std::string error;

    // Nothing written: no print, the older file stays.
    std::string made = MakeFileBeside(target, error);
    ASSERT_FALSE(made.empty()) << error;
    EXPECT_EQ(fs::path(made).parent_path(), dir.path());
    EXPECT_FALSE(ReplaceByFileBeside(made, target, error));
    EXPECT_EQ(error, "Cannot write \"" + target + "\": nothing was written.");
    EXPECT_EQ(ReadBytes(target), "older");
    EXPECT_EQ(EntriesIn(dir.path()), entries);

    // Written: the new file takes the name, with the older file's permissions.
    made = MakeFileBeside(target, error);
    std::ofstream(made, std::ios::binary | std::ios::app) << "newer";
    ASSERT_TRUE(ReplaceByFileBeside(made, target, error)) << error;
    EXPECT_EQ(ReadBytes(target), "newer");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(EntriesIn(dir.path()), entries);

    // A pipe put under the name while the file was written stays, and waits for nobody.
    made = MakeFileBeside(dir / "late.pdf", error);
    std::ofstream(made, std::ios::binary | std::ios::app) << "pages";
    ASSERT_EQ(mkfifo((dir / "late.pdf").c_str(), 0644), 0);
    EXPECT_FALSE(ReplaceByFileBeside(made, dir / "late.pdf", error));
    EXPECT_EQ(error, (dir / "late.pdf") + " is not a regular file (a named pipe); nothing was written to it.");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "late.pdf")));
    EXPECT_FALSE(fs::exists(made));

    // Through a link, the file it leads to is written; the link stays.
    fs::create_symlink(target, dir / "link.pdf");
    made = MakeFileBeside(dir / "link.pdf", error);
    std::ofstream(made, std::ios::binary | std::ios::app) << "through";
    ASSERT_TRUE(ReplaceByFileBeside(made, dir / "link.pdf", error)) << error;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.pdf")));
    EXPECT_EQ(ReadBytes(target), "through");
}

// A file changed where it stands is opened as itself only: a link, a pipe, a folder and a
// device are each told apart without being waited on or opened through, and an unreadable
// file fails with the system's reason.
TEST(OpenFile, AFileChangedInPlaceIsOpenedAsItselfOnly) {
    TempFolder dir;
    std::ofstream(dir / "rows.rec", std::ios::binary) << "row 1\r\n";
    fs::create_symlink(dir / "rows.rec", dir / "link.rec");
    ASSERT_EQ(mkfifo((dir / "pipe.rec").c_str(), 0644), 0);
    fs::create_directory(dir / "folder.rec");
    const bool device = MakeZeroDevice(dir / "zero.rec");
    std::ofstream(dir / "closed.rec", std::ios::binary) << "row";
    fs::permissions(dir / "closed.rec", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir / "rows.rec", fs::perms::all);  // written by the user the cases run as
    fs::permissions(dir.path(), fs::perms::all);
    const struct {
        const char* name;
        InPlaceOpen how;
        int err;
        const char* what;
    } cases[] = {
        {"rows.rec", InPlaceOpen::Opened, 0, ""},
        {"missing.rec", InPlaceOpen::Missing, ENOENT, ""},
        {"link.rec", InPlaceOpen::Refused, 0, "a symbolic link"},
        {"pipe.rec", InPlaceOpen::Refused, 0, "a named pipe"},
        {"folder.rec", InPlaceOpen::Refused, 0, "a folder"},
        {"zero.rec", InPlaceOpen::Refused, 0, "a device"},
        {"closed.rec", InPlaceOpen::Failed, EACCES, ""},
    };
    for (const auto& c : cases) {
        if (std::string(c.name) == "zero.rec" && !device) continue;
        SCOPED_TRACE(c.name);
        const BoundedResult r = AsUnprivileged([&] {
            const InPlaceFile file = OpenFileInPlace(dir / c.name, InPlaceAccess::ReadWrite);
            std::string text = std::to_string(static_cast<int>(file.how)) + " " + std::to_string(file.err) + " " + file.what;
            if (file.fd >= 0) {
                text += ::write(file.fd, "row 2\r\n", 7) == 7 ? " written" : " not written";
                close(file.fd);
            }
            return text;
        });
        ASSERT_TRUE(r.finished) << r.how;
        const bool closed = std::string(c.name) == "closed.rec";
        if (closed && geteuid() != 0) continue;  // its owner may write to it
        EXPECT_EQ(r.text, std::to_string(static_cast<int>(c.how)) + " " + std::to_string(c.err) + " " + c.what +
                              (c.how == InPlaceOpen::Opened ? " written" : ""));
    }
    EXPECT_EQ(ReadBytes(dir / "rows.rec"), "row 2\r\n");  // written in place from its start
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "pipe.rec")));
}
