#include <gtest/gtest.h>

#include <QByteArray>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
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
        const char* name;
        bool ok;
    } cases[] = {
        {"nodra_902.zip", true},  {"NODRA-9.02.ZIP", true}, {"n.tar.gz", true},   {"n.deb", true},
        {"../x", false},          {"../x.zip", false},      {"/etc/x", false},    {"/etc/x.zip", false},
        {".bashrc", false},       {".x.zip", false},        {"a\\b.zip", false},  {"C:x.zip", false},
        {"setup.exe", false},     {"x.sh", false},          {"", false},          {".zip", false},
        {"a\nb.zip", false},      {"sub/x.zip", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AcceptableUpdateFileName(c.name), c.ok) << c.name;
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
    const QByteArray data(150, 'z');
    std::string error;
    // Too short.
    EXPECT_EQ(SaveUpdateFile(P, QByteArray(100, 'z'), "n.zip", dir.str(), error), "");
    EXPECT_EQ(error, "Wrong version file received.");
    EXPECT_FALSE(fs::exists(dir / "n.zip"));
    // Hostile names are refused whatever arrived.
    for (const char* name : {"../x", "/etc/x", ".bashrc", "../x.zip"}) {
        EXPECT_EQ(SaveUpdateFile(P, data, name, dir.str(), error), "") << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
    // Saved.
    EXPECT_EQ(SaveUpdateFile(P, data, "n.zip", dir.str(), error), dir / "n.zip");
    EXPECT_EQ(ReadBytes(dir / "n.zip"), data.toStdString());
    // An existing file is replaced only after a Yes.
    h.answers = {Answer::No};
    EXPECT_EQ(SaveUpdateFile(P, QByteArray(200, 'y'), "n.zip", dir.str(), error), "");
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadBytes(dir / "n.zip"), data.toStdString());
    h.answers = {Answer::Yes};
    EXPECT_EQ(SaveUpdateFile(P, QByteArray(200, 'y'), "n.zip", dir.str(), error), dir / "n.zip");
    EXPECT_EQ(ReadBytes(dir / "n.zip"), std::string(200, 'y'));
}
