// The built program's batch option "r": the recorder file beside the data file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Format.h"
#include "core/TextFile.h"
#include "fixtures/TempFolder.h"

using namespace nodra;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(NODRA_BINARY_DIR) + "/app/nodra";

int RunProgram(const TempFolder& folder, const std::string& arguments) {
    const std::string command = "cd '" + folder.str() + "' && XDG_CONFIG_HOME=$PWD QT_QPA_PLATFORM=offscreen '" +
                                kProgram + "' " + arguments + " > program.out 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Log(const TempFolder& folder) { return Cp1252ToUtf8(ReadBytes(folder / "BatchLog.txt")); }

// A job of the program started in `folder` and left running: its standard output and error
// go to `out` in the folder. With `fileLimit`, the job runs under that file-size limit as a
// batch system sets one (ulimit -f), with the signal that limit sends at its default.
pid_t StartJob(const TempFolder& folder, const std::vector<std::string>& arguments, const std::string& out,
               std::optional<rlim_t> fileLimit = std::nullopt) {
    // Everything the child needs is made before the fork: after it only calls that are safe
    // in a child of a process with threads.
    std::vector<std::string> args{kProgram};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"XDG_CONFIG_HOME=" + folder.str(), "QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string dir = folder.str(), outPath = folder / out;
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (::chdir(dir.c_str()) != 0) _exit(126);
    const int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) _exit(126);
    std::signal(SIGXFSZ, SIG_DFL);
    if (fileLimit) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = *fileLimit;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

// The raw wait status of a job.
int WaitJob(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::uintmax_t SizeOf(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Whether process `pid` has the file at `path` open for writing.
bool WritesTo(pid_t pid, const std::string& path) {
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fds, ec)) {
        std::error_code ec2;
        if (fs::read_symlink(entry.path(), ec2) != path || ec2) continue;
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string());
        std::string key;
        std::string flags;
        while (info >> key >> flags)
            if (key == "flags:") return (std::stoul(flags, nullptr, 8) & O_ACCMODE) != O_RDONLY;
    }
    return false;
}

// The runs in the text of a record file after its first `from` bytes. A run is its heading
// and its rows; `lastTimes` holds the last time of each run whose rows all read as a rising
// time and `columns` numbers, and -1 for one with a row that does not (a run cut short ends
// inside a number, or at a time before its end).
struct RecordRuns {
    int runs = 0;
    std::vector<double> lastTimes;
};
RecordRuns ReadRuns(const std::string& bytes, std::size_t from, int columns) {
    RecordRuns r;
    std::istringstream in(bytes.substr(from));
    std::string line;
    bool open = false, broken = false;
    double last = -1;
    const auto close = [&] {
        if (!open) return;
        r.lastTimes.push_back(broken ? -1 : last);
        open = false;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("% t", 0) == 0) {
            close();
            ++r.runs;
            open = true;
            broken = false;
            last = -1;
            continue;
        }
        if (Trim(line).empty() || line[0] == '%') continue;
        std::istringstream row(line);
        std::string time;
        row >> time;
        int values = 0;
        for (std::string v; row >> v; ++values) {
            double x = 0;
            if (!ParseDouble(v, x)) broken = true;
        }
        if (!ValidTimeStr(time) || values != columns || TimeStrToSec(time) <= last) broken = true;
        else last = TimeStrToSec(time);
    }
    close();
    return r;
}

constexpr int kRowsColumns = 12;
constexpr double kRowsStop = 20 * 86400.0, kShortStop = 3600;

// The whole runs among `r`: those that end at the stop time of a long or a short job.
int WholeRuns(const RecordRuns& r) {
    return static_cast<int>(std::count_if(r.lastTimes.begin(), r.lastTimes.end(),
                                          [](double t) { return t == kRowsStop || t == kShortStop; }));
}

// A folder with the data file of a long job (20 days, a row of twelve columns per time step:
// about 13 MB of rows) and ROWS.REC holding the rows of one short job.
void PrepareRows(const TempFolder& dir) {
    fs::copy_file(std::string(NODRA_TEST_DATA_DIR) + "/recorder/rows.DAT", dir / "rows.DAT");
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/transient.fun", dir / "transient.fun");
    ASSERT_EQ(WaitJob(StartJob(dir, {"rows.DAT", "t", "1h", "nowait", "r"}, "first.out")), 0);
    ASSERT_GT(SizeOf(dir / "ROWS.REC"), 0u);
}

// Starts the long job with "r" and kills it `delayMs` after its rows began to reach ROWS.REC
// (which holds `before` bytes until then). A failure when the job ended before that.
::testing::AssertionResult KillLongJobAddingRows(const TempFolder& dir, std::uintmax_t before, int delayMs = 0) {
    const std::string rec = dir / "ROWS.REC";
    const pid_t job = StartJob(dir, {"rows.DAT", "t", "20d", "nowait", "r"}, "killed.out");
    bool ended = false;
    while (SizeOf(rec) == before && !ended) ended = ::waitpid(job, nullptr, WNOHANG) == job;
    if (ended) return ::testing::AssertionFailure() << "the job ended before its rows: " << ReadBytes(dir / "killed.out");
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(job, SIGKILL);
    WaitJob(job);
    return ::testing::AssertionSuccess();
}

}  // namespace

// A transient job of the example with "r": exit 0 and TRANSIENT.REC with the heading of a
// transient run and rows up to the stop time; its time column rises.
TEST(Program, RecordOptionWritesTheRecorderFile) {
    TempFolder dir;
    for (const char* name : {"transient.DAT", "transient.fun"})
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/" + name, dir.path() / name);
    ASSERT_EQ(RunProgram(dir, "transient.DAT t 6h nowait r"), 0);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(dir / "TRANSIENT.REC", lines));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], "% NODRA 9.01, input file:TRANSIENT.DAT");
    EXPECT_EQ(lines[2].substr(0, 3), "% t");
    double previous = -1, last = -1;
    int rows = 0;
    for (size_t k = 3; k < lines.size(); ++k) {
        if (Trim(lines[k]).empty()) continue;
        // The time (a time string from 1000 s on) and the value.
        std::istringstream row(lines[k]);
        std::string time, value;
        row >> time >> value;
        double t = 0, v = 0;
        ASSERT_TRUE(ValidTimeStr(time) && ParseDouble(value, v)) << lines[k];
        t = TimeStrToSec(time);
        EXPECT_GT(t, previous);
        previous = last = t;
        ++rows;
    }
    EXPECT_GE(rows, 7);  // the start and one row per simulated hour
    EXPECT_EQ(last, 6 * 3600);
}

// Sixteen jobs started at once in one folder, all recording into SAME.REC: every job ends
// with status 0 and the file holds the heading and the rows of each of them, one block per
// job, under the one line that names the data file; no lock file stays behind.
TEST(Program, JobsRecordingIntoOneFileKeepEveryBlock) {
    TempFolder dir;
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", dir.path() / "wall.DAT");
    constexpr int kJobs = 16;
    std::string command = "cd '" + dir.str() + "' && export XDG_CONFIG_HOME=$PWD QT_QPA_PLATFORM=offscreen && for k in";
    for (int k = 1; k <= kJobs; ++k) {
        command += ' ';
        command += std::to_string(k);
    }
    command += "; do ( '" + kProgram + "' wall.DAT t 1h r same.REC nowait > job$k.out 2>&1; echo $? > status$k ) & done; wait";
    ASSERT_EQ(std::system(command.c_str()), 0);

    for (int k = 1; k <= kJobs; ++k) {
        const std::string status = ReadBytes(dir / ("status" + std::to_string(k)));
        EXPECT_EQ(status, "0\n") << "job " << k << ": " << ReadBytes(dir / ("job" + std::to_string(k) + ".out"));
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(dir / "SAME.REC", lines));
    int headings = 0, rows = 0, names = 0;
    for (const std::string& line : lines) {
        if (line.rfind("% t", 0) == 0) ++headings;
        else if (line.rfind("% NODRA", 0) == 0) ++names;
        else if (!Trim(line).empty()) ++rows;
    }
    EXPECT_EQ(headings, kJobs);
    EXPECT_EQ(names, 1);
    // Each run records its start and at least its end.
    EXPECT_GE(rows, 2 * kJobs);
    EXPECT_FALSE(fs::exists(dir / "same.REC.lock"));
    EXPECT_FALSE(fs::exists(dir / "SAME.REC.lock"));
}

// A long job killed (SIGKILL: as a cluster node's time limit or a power cut ends it) at
// once, 2 ms and 10 ms after its rows start to reach the record file, and a job after it:
// the file holds every byte it held before and after them whole runs only, none or all of
// the killed job's rows and all of the next job's, and the next job says in the log how
// many bytes it cut off.
TEST(Program, KilledJobLeavesNoneOrAllOfItsRowsInTheRecordFile) {
    TempFolder dir;
    PrepareRows(dir);
    const std::string rec = dir / "ROWS.REC";
    int cuts = 0;
    for (const int delayMs : {0, 2, 10}) {
        SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after its rows began");
        const std::string before = ReadBytes(rec);
        ASSERT_TRUE(KillLongJobAddingRows(dir, before.size(), delayMs));
        const std::uintmax_t left = SizeOf(rec) - before.size();

        ASSERT_EQ(WaitJob(StartJob(dir, {"rows.DAT", "t", "1h", "nowait", "r"}, "next.out")), 0)
            << ReadBytes(dir / "next.out");
        const std::string after = ReadBytes(rec);
        ASSERT_EQ(after.compare(0, before.size(), before), 0) << "the rows of earlier jobs changed";
        const RecordRuns runs = ReadRuns(after, before.size(), kRowsColumns);
        EXPECT_EQ(WholeRuns(runs), runs.runs);
        ASSERT_TRUE(runs.runs == 1 || runs.runs == 2) << runs.runs;
        EXPECT_EQ(runs.lastTimes.back(), kShortStop);
        const std::string cutLine = "    The record file ROWS.REC ended in " + std::to_string(left) + " bytes";
        if (runs.runs == 1 && left > 0) {
            ++cuts;
            EXPECT_NE(Log(dir).find(cutLine), std::string::npos) << Log(dir);
        }
        EXPECT_FALSE(fs::exists(rec + ".lock"));
    }
    // The test is about jobs killed while they add their rows: at least one was.
    EXPECT_GT(cuts, 0);
}

// Eight long jobs started at once into one record file, one of them killed while it adds
// its rows: the seven others end 0, and the file holds the rows it held before and then
// whole runs only, each of the seven and none or all of the killed one; no lock file stays.
TEST(Program, EightJobsWithOneKilledLeaveWholeRunsOnly) {
    TempFolder dir;
    PrepareRows(dir);
    const std::string rec = dir / "ROWS.REC";
    const std::string before = ReadBytes(rec);
    constexpr int kJobs = 8;
    std::vector<pid_t> jobs;
    for (int k = 0; k < kJobs; ++k)
        jobs.push_back(StartJob(dir, {"rows.DAT", "t", "20d", "nowait", "r"}, "job" + std::to_string(k) + ".out"));

    // The job that adds its rows when the file first grows, while it still does.
    const std::string canonical = fs::canonical(rec).string();
    pid_t killed = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!killed && std::chrono::steady_clock::now() < deadline) {
        if (SizeOf(rec) == before.size()) continue;
        for (const pid_t job : jobs)
            if (WritesTo(job, canonical)) {
                ::kill(job, SIGKILL);
                killed = job;
                break;
            }
    }
    ASSERT_NE(killed, 0) << "no job was found adding its rows";
    for (int k = 0; k < kJobs; ++k) {
        const int status = WaitJob(jobs[static_cast<std::size_t>(k)]);
        if (jobs[static_cast<std::size_t>(k)] == killed) {
            EXPECT_TRUE(WIFSIGNALED(status));
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "job " << k << ": " << ReadBytes(dir / ("job" + std::to_string(k) + ".out"));
        }
    }
    const std::string after = ReadBytes(rec);
    ASSERT_EQ(after.compare(0, before.size(), before), 0) << "the rows of earlier jobs changed";
    const RecordRuns runs = ReadRuns(after, before.size(), kRowsColumns);
    EXPECT_EQ(WholeRuns(runs), runs.runs) << Log(dir);
    EXPECT_TRUE(runs.runs == kJobs - 1 || runs.runs == kJobs) << runs.runs;
    EXPECT_FALSE(fs::exists(rec + ".lock"));
}

// A job under a file-size limit that its rows cross: it ends 1 (not killed by the limit's
// signal), says why on standard error and in the log, leaves the record file as it was and
// no lock file. The limit falls inside the first piece of rows the job writes, and inside a
// later one.
TEST(Program, FileSizeLimitFailsTheJobAndKeepsTheRecordFile) {
    for (const rlim_t limit : {rlim_t{64} << 10, rlim_t{5} << 19}) {
        SCOPED_TRACE("limit " + std::to_string(limit) + " bytes");
        TempFolder dir;
        PrepareRows(dir);
        const std::string rec = dir / "ROWS.REC";
        const std::string before = ReadBytes(rec);
        ASSERT_LT(before.size(), limit);
        const int status = WaitJob(StartJob(dir, {"rows.DAT", "t", "20d", "nowait", "r"}, "job.out", limit));
        const std::string said = "Batch job failed: the record could not be written to ROWS.REC: ";
        const std::string out = ReadBytes(dir / "job.out");
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(out.find(said), std::string::npos) << out;
        EXPECT_NE(out.find(std::strerror(EFBIG)), std::string::npos) << out;
        EXPECT_NE(Log(dir).find("    " + said), std::string::npos) << Log(dir);
        EXPECT_EQ(ReadBytes(rec), before);
        EXPECT_FALSE(fs::exists(rec + ".lock"));
    }
}

// A record file's lock name taken by a link to a file of the person's, a hard link to it, or
// a pipe: the job is refused before its run (status 2) and says why, as for a record file
// that is no file of its own, rather than running and dropping its rows; the file, the link
// and the pipe are left as they are.
TEST(Program, RecordLockThatIsNoLockFileIsLeftAlone) {
    struct Case {
        const char* what;
        const char* make;  // shell command run in the folder
        const char* reason;
    };
    const Case cases[] = {
        {"symbolic link", "ln -s notes.txt AUTUMN.REC.lock", "a symbolic link"},
        {"hard link", "ln notes.txt AUTUMN.REC.lock", "also another file (a hard link to it)"},
        {"pipe", "mkfifo AUTUMN.REC.lock", "a named pipe"},
    };
    const std::string notes = "notes of the person, not a lock\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        for (const char* name : {"transient.DAT", "transient.fun"})
            fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/" + name, dir.path() / name);
        std::ofstream(dir / "notes.txt", std::ios::binary) << notes;
        ASSERT_EQ(std::system(("cd '" + dir.str() + "' && " + c.make).c_str()), 0);
        const auto kind = fs::symlink_status(dir / "AUTUMN.REC.lock").type();
        EXPECT_EQ(RunProgram(dir, "transient.DAT t 2h r autumn nowait"), 2);
        const std::string out = ReadBytes(dir / "program.out");
        EXPECT_NE(out.find("r - Refused: The lock file " + (dir / "AUTUMN.REC.lock") + " is " + c.reason +
                           "; it is left as it is."),
                  std::string::npos)
            << out;
        EXPECT_EQ(Log(dir).find("Calculation started"), std::string::npos) << Log(dir);
        EXPECT_EQ(ReadBytes(dir / "notes.txt"), notes);
        EXPECT_EQ(fs::symlink_status(dir / "AUTUMN.REC.lock").type(), kind);
        EXPECT_FALSE(fs::exists(dir / "AUTUMN.REC"));
    }
}

// A long job killed at once, 3 ms and 10 ms after it takes its turn on a new record file
// (none was there) to write it: the job leaves no temporary file, and the next job on the
// file writes it; nothing stays in the folder but the record file, no temporary file and no
// lock file.
TEST(Program, KilledFirstWriteOfARecordFileLeavesNothingBehind) {
    for (const int delayMs : {0, 3, 10}) {
        SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after it took its turn");
        TempFolder dir;
        fs::copy_file(std::string(NODRA_TEST_DATA_DIR) + "/recorder/rows.DAT", dir / "rows.DAT");
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/transient.fun", dir / "transient.fun");
        const auto others = [&] {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(dir.path()))
                if (!entry.is_directory() && entry.path().extension() != ".DAT" && entry.path().extension() != ".fun" &&
                    entry.path().extension() != ".out" && entry.path().filename() != "BatchLog.txt")
                    names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        };
        const pid_t job = StartJob(dir, {"rows.DAT", "t", "20d", "nowait", "r"}, "killed.out");
        bool ended = false;
        while (!fs::exists(dir / "ROWS.REC.lock") && !ended) ended = ::waitpid(job, nullptr, WNOHANG) == job;
        ASSERT_FALSE(ended) << ReadBytes(dir / "killed.out");
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(job, SIGKILL);
        WaitJob(job);
        const std::vector<std::string> left = others();
        EXPECT_TRUE(left == std::vector<std::string>{"ROWS.REC.lock"} ||
                    left == (std::vector<std::string>{"ROWS.REC", "ROWS.REC.lock"}))
            << ::testing::PrintToString(left);

        ASSERT_EQ(WaitJob(StartJob(dir, {"rows.DAT", "t", "1h", "nowait", "r"}, "next.out")), 0)
            << ReadBytes(dir / "next.out");
        EXPECT_EQ(others(), std::vector<std::string>{"ROWS.REC"});
        const RecordRuns runs = ReadRuns(ReadBytes(dir / "ROWS.REC"), 0, kRowsColumns);
        EXPECT_EQ(WholeRuns(runs), runs.runs);
        EXPECT_TRUE(runs.runs == 1 || runs.runs == 2) << runs.runs;
    }
}

// A long job killed while it adds its rows, then the person puts a backup of the record file
// back over it (cp: the same file) with a line of their own added: the next job leaves every
// byte of it as it is, adds its own rows after them, and says in the log that the note of the
// killed job was cleared.
TEST(Program, RecordFilePutBackAfterAKillIsKept) {
    TempFolder dir;
    PrepareRows(dir);
    const std::string rec = dir / "ROWS.REC";
    const std::string backup = ReadBytes(rec) + "\r\n% checked by hand";
    std::ofstream(dir / "backup.REC", std::ios::binary) << backup;
    ASSERT_TRUE(KillLongJobAddingRows(dir, SizeOf(rec)));
    ASSERT_GT(SizeOf(rec + ".lock"), 0u) << "the job was not killed while it added its rows";

    ASSERT_EQ(std::system(("cd '" + dir.str() + "' && cp backup.REC ROWS.REC").c_str()), 0);
    ASSERT_EQ(WaitJob(StartJob(dir, {"rows.DAT", "t", "1h", "nowait", "r"}, "next.out")), 0)
        << ReadBytes(dir / "next.out");
    const std::string after = ReadBytes(rec);
    EXPECT_EQ(after.compare(0, backup.size(), backup), 0) << "the file put back lost bytes";
    const RecordRuns runs = ReadRuns(after, backup.size(), kRowsColumns);
    EXPECT_EQ(runs.runs, 1);
    EXPECT_EQ(WholeRuns(runs), 1);
    EXPECT_NE(Log(dir).find("it is left as it is, and the note of that job in ROWS.REC.lock is cleared."),
              std::string::npos)
        << Log(dir);
    EXPECT_FALSE(fs::exists(rec + ".lock"));
}

// A long job killed while it adds its rows, then the person adds lines of their own at the
// end of the record file (after the part of the rows the killed job left): the next job
// cuts nothing, so every byte of the person's stays, its own rows follow, and the log says
// why the file was left as it is.
TEST(Program, LinesAddedAfterAKilledJobAreKept) {
    TempFolder dir;
    PrepareRows(dir);
    const std::string rec = dir / "ROWS.REC";
    ASSERT_TRUE(KillLongJobAddingRows(dir, SizeOf(rec)));
    ASSERT_GT(SizeOf(rec + ".lock"), 0u) << "the job was not killed while it added its rows";

    std::ofstream(rec, std::ios::binary | std::ios::app) << "% measured on site, 2026-12-14\r\n0\t15.2\r\n1h\t16.0\r\n";
    const std::string edited = ReadBytes(rec);
    ASSERT_EQ(WaitJob(StartJob(dir, {"rows.DAT", "t", "1h", "nowait", "r"}, "next.out")), 0)
        << ReadBytes(dir / "next.out");
    const std::string after = ReadBytes(rec);
    EXPECT_EQ(after.compare(0, edited.size(), edited), 0) << "the person's lines were cut off";
    EXPECT_EQ(Log(dir).find("were cut off"), std::string::npos) << Log(dir);
    EXPECT_NE(Log(dir).find("they are not only rows that job wrote (lines were added or changed since): it is left as "
                            "it is, and the note of that job in ROWS.REC.lock is cleared."),
              std::string::npos)
        << Log(dir);
    EXPECT_FALSE(fs::exists(rec + ".lock"));
}
