// Turns on a shared file: processes that read, add to and rewrite one file take turns, so
// nothing one of them added is lost, and a holder that dies gives its turn up.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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
