// Turns on a shared file: processes that read, add to and rewrite one file take turns, so
// nothing one of them added is lost, and a holder that dies gives its turn up.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/FileLock.h"
#include "core/TextFile.h"
#include "fixtures/TempFolder.h"

using namespace nodra;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

// While one holds the turn, another waits and gives up after its wait, naming the lock file;
// once the turn ends the other gets it, and no lock file stays behind.
TEST(FileLock, WaiterGivesUpWhileHeldAndGetsTheTurnAfter) {
    TempFolder dir;
    const std::string shared = dir / "SAME.REC";
    FileLock first(shared);
    std::string error;
    ASSERT_TRUE(first.acquire(1, error)) << error;
    EXPECT_TRUE(fs::exists(shared + ".lock"));

    FileLock second(shared);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(second.acquire(0.3, error));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GE(waited, 0.3);
    EXPECT_LT(waited, 5.0);
    EXPECT_NE(error.find(shared + ".lock"), std::string::npos) << error;

    first.release();
    EXPECT_TRUE(second.acquire(0.3, error)) << error;
    second.release();
    EXPECT_FALSE(fs::exists(shared + ".lock"));
}

// A job that dies holding the turn (killed, crashed) does not block the next one.
TEST(FileLock, TurnOfAKilledHolderIsFree) {
    TempFolder dir;
    const std::string shared = dir / "SAME.REC";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock lock(shared);
        std::string error;
        if (!lock.acquire(5, error)) _exit(1);
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(shared + ".lock"));  // left behind by the dead holder

    FileLock next(shared);
    std::string error;
    EXPECT_TRUE(next.acquire(1, error)) << error;
}

// A note written during a turn reaches the next holder when its writer is killed; the lock
// file stays at the end of a turn while it holds a note, and goes once the note is cleared.
TEST(FileLock, NoteOfAKilledHolderReachesTheNext) {
    TempFolder dir;
    const std::string shared = dir / "SAME.REC";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock lock(shared);
        std::string error;
        if (!lock.acquire(5, error) || !lock.writeNote("under way 42\n", error)) _exit(1);
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::string error;
    {
        FileLock next(shared);
        ASSERT_TRUE(next.acquire(1, error)) << error;
        EXPECT_EQ(next.note(), "under way 42\n");
    }
    EXPECT_TRUE(fs::exists(shared + ".lock"));
    FileLock last(shared);
    ASSERT_TRUE(last.acquire(1, error)) << error;
    EXPECT_EQ(last.note(), "under way 42\n");
    ASSERT_TRUE(last.clearNote(error)) << error;
    EXPECT_EQ(last.note(), "");
    last.release();
    EXPECT_FALSE(fs::exists(shared + ".lock"));
}

// Many writers that each read a count, add one and rewrite the file atomically lose no
// addition when they take turns.
TEST(FileLock, TurnsKeepEveryAddition) {
    TempFolder dir;
    const std::string counter = dir / "count.txt";
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(counter, "0", error)) << error;
    constexpr int kWriters = 8, kAdds = 25;
    std::vector<std::thread> writers;
    std::vector<int> failures(kWriters, 0);
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int k = 0; k < kAdds; ++k) {
                FileLock turn(counter);
                std::string err;
                if (!turn.acquire(30, err)) {
                    ++failures[static_cast<size_t>(w)];
                    continue;
                }
                const int n = std::stoi(ReadBytes(counter));
                std::this_thread::yield();
                if (!WriteFileAtomic(counter, std::to_string(n + 1), err)) ++failures[static_cast<size_t>(w)];
            }
        });
    }
    for (std::thread& t : writers) t.join();
    for (int f : failures) EXPECT_EQ(f, 0);
    EXPECT_EQ(ReadBytes(counter), std::to_string(kWriters * kAdds));
    EXPECT_FALSE(fs::exists(counter + ".lock"));
}

// A lock file name taken by something that is not a lock file of the program (a symbolic
// link to a file of the person's, to nothing, to a pipe or a device; a pipe; a folder; a hard
// link to a file) is refused at once with a reason naming it, and left as it is: nothing is
// written through it, emptied, or waited on.
TEST(FileLock, NameTakenByAnotherThingIsRefusedAndLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(const std::string& lock, const std::string& notes)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"link to a file", [](const std::string& lock, const std::string& notes) { fs::create_symlink(notes, lock); },
         "a symbolic link"},
        {"link to nothing",
         [](const std::string& lock, const std::string& notes) { fs::create_symlink(notes + ".gone", lock); },
         "a symbolic link"},
        {"link to a pipe",
         [](const std::string& lock, const std::string& notes) {
             ASSERT_EQ(::mkfifo((notes + ".pipe").c_str(), 0600), 0);
             fs::create_symlink(notes + ".pipe", lock);
         },
         "a symbolic link"},
        {"link to a device", [](const std::string& lock, const std::string&) { fs::create_symlink("/dev/null", lock); },
         "a symbolic link"},
        {"pipe", [](const std::string& lock, const std::string&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
         "a named pipe"},
        {"folder", [](const std::string& lock, const std::string&) { fs::create_directory(lock); }, "a folder"},
        {"hard link", [](const std::string& lock, const std::string& notes) { fs::create_hard_link(notes, lock); },
         "also another file (a hard link to it)"},
    };
    const std::string text = "my notes, not a lock\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string shared = dir / "AUTUMN.REC", lock = shared + ".lock", notes = dir / "notes.txt";
        std::ofstream(notes, std::ios::binary) << text;
        c.make(lock, notes);
        const auto kindBefore = fs::symlink_status(lock).type();

        // Told before a job runs that would need the turn, in the same words.
        const std::string refusal = FileLock::Refusal(shared);
        FileLock turn(shared);
        std::string error;
        const auto before = std::chrono::steady_clock::now();
        EXPECT_FALSE(turn.acquire(5, error));
        EXPECT_EQ(refusal, error);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count(), 1.0);
        EXPECT_EQ(error, "The lock file " + lock + " is " + c.reason +
                             "; it is left as it is. Remove it when no job uses it.");
        EXPECT_FALSE(turn.held());
        turn.release();
        EXPECT_EQ(fs::symlink_status(lock).type(), kindBefore);
        EXPECT_EQ(ReadBytes(notes), text);
        EXPECT_EQ(FileLock::PeekNote(shared), "");
    }
}
