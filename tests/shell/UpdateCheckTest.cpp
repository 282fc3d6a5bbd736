#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QByteArray>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/TextFile.h"
#include "fixtures/TempFolder.h"
#include "shell/UpdateCheck.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
using nodra::testing::Touch;
namespace fs = std::filesystem;

TEST(UpdateCheck, ServerAddressIsHttpsUnlessItSaysOtherwise) {
    const struct {
        const char* setting;
        bool ok;
        const char* url;  // of the version file
    } cases[] = {
        {"", false, ""},
        {"   ", false, ""},
        {"updates.example.org", true, "https://updates.example.org/UpdateInfo/NODRA/9/nodra.txt"},
        {"https://updates.example.org/", true, "https://updates.example.org/UpdateInfo/NODRA/9/nodra.txt"},
        {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080/UpdateInfo/NODRA/9/nodra.txt"},
        {"https://example.org/mirror", true, "https://example.org/mirror/UpdateInfo/NODRA/9/nodra.txt"},
        {"ftp://example.org", false, ""},
        {"file:///etc", false, ""},
        {"https://user:pw@example.org", false, ""},
        {"https://example.org/?x=1", false, ""},
    };
    for (const auto& c : cases) {
        const UpdateServer s = ParseUpdateServer(c.setting);
        EXPECT_EQ(s.ok, c.ok) << c.setting;
        if (s.ok)
            EXPECT_EQ(UpdateUrl(s, kVersionFilePath).toString().toStdString(), c.url) << c.setting;
        else
            EXPECT_FALSE(s.error.empty());
    }
    EXPECT_EQ(ParseUpdateServer("").error, " - No update server is configured.");
}

TEST(UpdateCheck, OnlyPlainArchiveNamesAreAccepted) {
    const struct {
        std::string name;
        bool ok;
    } cases[] = {
        {"nodra_902.zip", true},  {"NODRA-9.02.ZIP", true}, {"n.tar.gz", true},   {"n.deb", true},
        {"../x", false},          {"../x.zip", false},      {"/etc/x", false},    {"/etc/x.zip", false},
        {".bashrc", false},       {".x.zip", false},        {"a\\b.zip", false},  {"C:x.zip", false},
        {"setup.exe", false},     {"x.sh", false},          {"", false},          {".zip", false},
        {"a\nb.zip", false},      {"sub/x.zip", false},
        // Printable letters and the plain blank of any script are names like others.
        {"nodra-\xC3\xA4\xC3\xB6.zip", true}, {"nodra 9.02.zip", true},
        // What cannot be seen, or looks like something else, is refused (UTF-8 as converted).
        {std::string("nodra\0.zip", 10), false},  // NUL
        {"nodra\xC2\x85.zip", false},             // C1 control U+0085
        {"nodra\xC2\x9F.zip", false},             // C1 control U+009F
        {"nodra\xC2\xAD-9.02.zip", false},        // soft hyphen
        {"nodra\xC2\xA0" "9.02.zip", false},      // no-break space
        {"nodra\xE2\x80\xAF" "9.02.zip", false},  // narrow no-break space
        {"nodra\xE2\x80\x8B.zip", false},         // zero-width space
        {"nodra\xE2\x80\xAEpiz.exe", false},      // right-to-left override
        {"nodra\xEF\xBB\xBF.zip", false},         // byte order mark
        {"nodra\xE2\x80\xA8.zip", false},         // line separator
        {"nodra\xFF.zip", false},                  // not UTF-8 at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AcceptableUpdateFileName(c.name), c.ok) << c.name;
        EXPECT_EQ(UpdateFileNameProblem(c.name).empty(), c.ok) << c.name;
    }
    // A refused name says why.
    const struct {
        std::string name;
        const char* why;
    } reasons[] = {
        {"nodra\xC2\xAD-9.02.zip", "it holds the character U+00AD, which is not printable"},
        {"nodra\xC2\xA0" "9.02.zip", "it holds the character U+00A0, which is not printable"},
        {std::string("a\0.zip", 6), "it holds the character U+0000, which is not printable"},
        {"nodra\xC2\x81.zip", "it holds the character U+0081, which is not printable"},
        {"../x.zip", "it begins with a dot"},
        {"sub/x.zip", "it names a folder or a drive"},
        {"setup.exe", "it is not the name of an archive (.zip, .tar.gz, .tgz, .tar.xz, .deb)"},
        {"", "it is empty"},
    };
    for (const auto& r : reasons) EXPECT_EQ(UpdateFileNameProblem(r.name), r.why) << r.name;

    // The version file arrives in the Windows code page: its bytes 0x81 (no character there,
    // a C1 control after conversion), 0xAD (soft hyphen) and 0xA0 (no-break space) name no
    // file that can be saved, and the report says why.
    for (const char* raw : {"nodra\x81.zip", "nodra\xAD-9.02.zip", "nodra\xA0" "9.02.zip"}) {
        const VersionCheck v = EvaluateVersionFile(Cp1252ToUtf8(std::string("x\n9.5\n") + raw + "\n"));
        EXPECT_TRUE(v.newer) << raw;
        EXPECT_FALSE(v.fileAcceptable) << raw;
        ASSERT_GE(v.report.size(), 6u);
        EXPECT_EQ(v.report[5].rfind(" - The server names no file that can be downloaded: it holds the character U+00", 0),
                  0u)
            << v.report[5];
    }
}

TEST(UpdateCheck, VersionVerdicts) {
    const std::string notes = "first note\nold note\n# 9.01\nfix A\nfix B\n";
    {
        const VersionCheck v = EvaluateVersionFile("NODRA\r\n9.01\r\nnodra_901.zip\r\n" + notes);
        EXPECT_TRUE(v.numeric);
        EXPECT_FALSE(v.newer);
        EXPECT_EQ(v.report, (std::vector<std::string>{"", " - Current version: 9.01", " - You have the most recent version",
                                                      "", "# 9.01", "fix A", "fix B"}));
    }
    {
        const VersionCheck v = EvaluateVersionFile("NODRA\n9.02\n  nodra_902.zip \n" + notes);
        EXPECT_TRUE(v.newer);
        EXPECT_TRUE(v.fileAcceptable);
        EXPECT_EQ(v.updateFile, "nodra_902.zip");
        EXPECT_EQ(v.report, (std::vector<std::string>{"", " - Newer version exists", " - Your version: 9.01",
                                                      " - Available version: 9.02", " - File to download: nodra_902.zip",
                                                      "first note", "old note", "# 9.01", "fix A", "fix B"}));
    }
    // 9.0101 in single precision is 9.0101004: newer than the 9.0101 the check compares with.
    EXPECT_TRUE(EvaluateVersionFile("x\n9.0101\nn.zip\n").newer);
    EXPECT_FALSE(EvaluateVersionFile("x\n9.0100\nn.zip\n").newer);
    EXPECT_FALSE(EvaluateVersionFile("x\n8\nn.zip\n").newer);
    // No notes line with "#": an up-to-date report without notes.
    EXPECT_EQ(EvaluateVersionFile("x\n9.01\nn.zip\nno marks\n").report.size(), 4u);
    // Not a number: no verdict, the text stays as received.
    const VersionCheck bad = EvaluateVersionFile("x\nnine\nn.zip\nnote\n");
    EXPECT_FALSE(bad.numeric);
    EXPECT_EQ(bad.report, (std::vector<std::string>{"x", "nine", "n.zip", "note"}));
    // A number that single precision cannot hold is no version, as "inf" and "nan" are not.
    for (const char* line : {"1e40", "-1e40", "inf", "nan", "1e400"}) {
        const VersionCheck v = EvaluateVersionFile(std::string("x\n") + line + "\nn.zip\n");
        EXPECT_FALSE(v.numeric) << line;
        EXPECT_FALSE(v.newer) << line;
        EXPECT_EQ(v.report, (std::vector<std::string>{"x", line, "n.zip"})) << line;
    }
    // The largest single-precision numbers still are versions.
    EXPECT_TRUE(EvaluateVersionFile("x\n3.4e38\nn.zip\n").newer);
    // A hostile name: the newer version is reported, the file is not offered.
    const VersionCheck hostile = EvaluateVersionFile("x\n9.5\n../x\n");
    EXPECT_TRUE(hostile.newer);
    EXPECT_FALSE(hostile.fileAcceptable);
}

TEST(UpdateCheck, SavingTheUpdateFile) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    TempFolder dir;
    std::string error;
    // A received file as the download leaves it beside the target.
    const auto received = [&dir](const std::string& bytes) {
        const std::string path = dir / ".nodra-received.part";
        Touch(path, bytes);
        return path;
    };
    const std::string data(150, 'z');
    // Too short: refused, the received file left to its owner.
    std::string part = received(std::string(100, 'z'));
    EXPECT_EQ(SaveUpdateFile(P, part, "n.zip", dir.str(), error), "");
    EXPECT_EQ(error, "Wrong version file received.");
    EXPECT_FALSE(fs::exists(dir / "n.zip"));
    EXPECT_TRUE(fs::exists(part));
    // Nothing received at all.
    EXPECT_EQ(SaveUpdateFile(P, dir / "missing.part", "n.zip", dir.str(), error), "");
    EXPECT_EQ(error, "Wrong version file received.");
    // Hostile names are refused whatever arrived, with the reason.
    part = received(data);
    for (const char* name : {"../x", "/etc/x", ".bashrc", "../x.zip", "nodra\xC2\xAD.zip"}) {
        EXPECT_EQ(SaveUpdateFile(P, part, name, dir.str(), error), "") << name;
        EXPECT_EQ(error.rfind(std::string("Refused to save a file named \"") + name + "\": it ", 0), 0u) << error;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // Saved: the received file becomes the target.
    EXPECT_EQ(SaveUpdateFile(P, part, "n.zip", dir.str(), error), dir / "n.zip");
    EXPECT_EQ(ReadBytes(dir / "n.zip"), data);
    EXPECT_FALSE(fs::exists(part));
    // An existing file is replaced only after a Yes.
    h.answers = {Answer::No};
    part = received(std::string(200, 'y'));
    EXPECT_EQ(SaveUpdateFile(P, part, "n.zip", dir.str(), error), "");
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadBytes(dir / "n.zip"), data);
    h.answers = {Answer::Yes};
    EXPECT_EQ(SaveUpdateFile(P, part, "n.zip", dir.str(), error), dir / "n.zip");
    EXPECT_EQ(ReadBytes(dir / "n.zip"), std::string(200, 'y'));
    EXPECT_FALSE(fs::exists(part));
}

// The saved update is a new file of the person's: its mode is the one their umask gives, not
// the private mode of the file it arrived in.
TEST(UpdateCheck, TheSavedFileHasTheModeOfANewFile) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    TempFolder dir;
    std::string error;
    const mode_t before = ::umask(0);
    for (const auto& [mask, expected] : {std::pair{mode_t{022}, fs::perms(0644)}, std::pair{mode_t{002}, fs::perms(0664)},
                                         std::pair{mode_t{077}, fs::perms(0600)}}) {
        ::umask(mask);
        const std::string part = dir / ".nodra-received.part";
        Touch(part, std::string(150, 'z'));
        fs::permissions(part, fs::perms(0600), fs::perm_options::replace);
        const std::string name = std::to_string(mask) + "n.zip";
        ASSERT_EQ(SaveUpdateFile(P, part, name, dir.str(), error), dir / name) << error;
        EXPECT_EQ(fs::status(dir / name).permissions() & fs::perms::all, expected) << mask;
    }
    ::umask(before);
}
