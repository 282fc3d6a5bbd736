/*
 * Checks the system-information report: single lines padded to a fixed label width, memory figures
 * read from meminfo-style text, a whole report built from hand-filled SystemFacts, and facts
 * collected from the running machine. The hand-filled tests give fixed results. The last two tests
 * read the real system and the process's current folder. The final test changes the shared
 * TheFolders() record and puts it back before it asserts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/Folders.h"
#include "shell/SystemInfo.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;

namespace {

// True when some element equals line exactly, so report lines are compared whole, padding
// included.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(SystemInfo, LinePadsLabelsToThirtyFiveWithoutCutting) {
    // "Is 64 Bit?" has 10 characters, so 25 blanks bring it to 35 before ": Yes".
    EXPECT_EQ(SysInfoLine("Is 64 Bit?", "Yes"), "Is 64 Bit?                         : Yes");
    const std::string longLabel(40, 'L');
    // A 40-character label is kept whole and gets no padding, only the separator.
    EXPECT_EQ(SysInfoLine(longLabel, "v"), longLabel + ": v");
    EXPECT_EQ(SysInfoLine(std::string(35, 'x'), "v"), std::string(35, 'x') + ": v");
}

TEST(SystemInfo, MemoryFromMeminfoInMiB) {
    const std::string meminfo =
        "MemTotal:       16314128 kB\n"
        "MemFree:         1000000 kB\n"
        "MemAvailable:    8388608 kB\n";
    // 16314128 KiB / 1024 = 15931.77 MiB; 8388608 KiB = 8192 MiB exactly.
    EXPECT_EQ(MemInfoMiB(meminfo, "MemTotal"), 15932);
    EXPECT_EQ(MemInfoMiB(meminfo, "MemAvailable"), 8192);
    // An absent key gives -1, and so does a key whose value is not a number.
    EXPECT_EQ(MemInfoMiB(meminfo, "SwapTotal"), -1);
    EXPECT_EQ(MemInfoMiB("MemTotal: lots\n", "MemTotal"), -1);
}

TEST(SystemInfo, ReportCarriesKernelMemoryAndFolders) {
    SystemFacts f;
    f.kernel = "linux 6.1.0-18-amd64";
    f.distribution = "Debian GNU/Linux 12 (bookworm)";
    f.memInfo = "MemTotal:        2048000 kB\nMemAvailable:    1024000 kB\n";
    f.processorCount = 8;
    f.is64Bit = true;
    f.screens = {"1920 x 1080", "1280 x 1024"};
    f.firstDayOfWeek = 0;
    f.startupDir = "/home/u/start/";
    f.currentDir = "/home/u/start/";
    f.defaultSavePath = "/home/u/Documents/QUIMBO/NODRA_v9";
    const std::vector<std::string> r = SystemInfoLines(f);
    EXPECT_TRUE(HasLine(r, SysInfoLine("Kernel", "linux 6.1.0-18-amd64")));
    EXPECT_TRUE(HasLine(r, SysInfoLine("Description", "Debian GNU/Linux 12 (bookworm)")));
    // 2048000 / 1024 = 2000 MiB; 1024000 / 1024 = 1000 MiB.
    EXPECT_TRUE(HasLine(r, SysInfoLine("Total Memory", "2000 MB")));
    EXPECT_TRUE(HasLine(r, SysInfoLine("Available Memory", "1000 MB")));
    EXPECT_TRUE(HasLine(r, SysInfoLine("Processor Count", "8")));
    EXPECT_TRUE(HasLine(r, SysInfoLine("Is 64 Bit?", "Yes")));
    EXPECT_TRUE(HasLine(r, SysInfoLine("Is Administrator?", "No")));
    EXPECT_TRUE(HasLine(r, SysInfoLine("Screen 2", "1280 x 1024")));
    EXPECT_TRUE(HasLine(r, SysInfoLine("First day of week", "0")));
    // The three folder lines close the report and are not padded; the size check keeps the indices
    // below from running off the front.
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[r.size() - 3], "Start up directory: /home/u/start/");
    EXPECT_EQ(r[r.size() - 2], "Current directory: /home/u/start/");
    // The save path, given without a final slash, comes back with one.
    EXPECT_EQ(r.back(), "Default save path: /home/u/Documents/QUIMBO/NODRA_v9/");
    // Only the start of the third line is fixed, so whatever follows the version prefix may vary.
    EXPECT_EQ(r[2].rfind("Version                            : 9.01. ", 0), 0u);
}

TEST(SystemInfo, ThisMachineReportsItsKernelAndMemory) {
    const SystemFacts f = CollectSystemFacts();
    // These checks depend on the machine running the tests: its kernel text must start with "linux
    // ", and its memory and processor figures must be positive.
    EXPECT_EQ(f.kernel.rfind("linux ", 0), 0u) << f.kernel;
    EXPECT_GT(MemInfoMiB(f.memInfo, "MemTotal"), 0);
    EXPECT_GE(f.processorCount, 1);
}

// Opening a data file in another folder makes that folder the current one: the report names
// it, not the folder the program started in.
TEST(SystemInfo, CurrentDirectoryFollowsTheFolderEntered) {
    nodra::testing::KeepCurrentFolder keep;
    nodra::testing::TempFolder start, other;
    ASSERT_TRUE(EnterFolder(start.str()));
    const Folders saved = TheFolders();
    // The stored current folder is set to start, so a report naming other shows that the collected
    // value follows the process's folder, not this stored one.
    TheFolders().CurrentDir = CurrentFolder();
    ASSERT_TRUE(EnterFolder(other.str()));
    const SystemFacts f = CollectSystemFacts();
    // The shared record goes back before the expectation, so a failure does not leave it changed
    // for later tests.
    TheFolders() = saved;
    // canonical resolves links and relative parts, so equal folders compare equal however their
    // paths are spelled.
    EXPECT_EQ(std::filesystem::canonical(f.currentDir), std::filesystem::canonical(other.str()));
}
