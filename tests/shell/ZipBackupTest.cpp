#include <gtest/gtest.h>
#include <sys/stat.h>

#include <minizip/unzip.h>

#include <QDateTime>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "fixtures/FullDiskSaves.h"
#include "fixtures/NotRegularFiles.h"
#include "fixtures/TempFolder.h"
#include "input/DatFile.h"
#include "shell/ZipBackup.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
using nodra::testing::Touch;
namespace fs = std::filesystem;

namespace {

// Every entry of an archive, in archive order, with its bytes.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> out;
    unzFile z = unzOpen64(path.c_str());
    if (!z) return out;
    for (int r = unzGoToFirstFile(z); r == UNZ_OK; r = unzGoToNextFile(z)) {
        char name[512];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string bytes(info.uncompressed_size, '\0');
        unzOpenCurrentFile(z);
        const int n = unzReadCurrentFile(z, bytes.data(), static_cast<unsigned>(bytes.size()));
        unzCloseCurrentFile(z);
        EXPECT_EQ(static_cast<std::size_t>(n), bytes.size()) << name;
        EXPECT_EQ(info.compression_method, 8u) << name;  // deflate
        out.emplace_back(name, bytes);
    }
    unzClose(z);
    return out;
}

QDateTime At(int h, int m, int s) { return QDateTime(QDate(2026, 3, 7), QTime(h, m, s)); }

class ZipBackupTest : public ::testing::Test {
protected:
    ZipBackupTest() : scope(host_) {
        P = std::make_unique<Problem>();
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT", dir / "corner.DAT");
        fs::create_directories(dataDir / "x");
        EXPECT_TRUE(ReadDatFile(*P, dir / "corner.DAT"));
        P->CurrentFileName = dir / "corner.DAT";
        P->DataSaved = true;
    }
    ~ZipBackupTest() override { zipBackupHooks() = ZipBackupHooks{}; }

    // Names every kind of accompanying file and makes each.
    void companions() {
        P->QdpFileName = "corner.QDP";
        P->PicFileName = "corner.bmp";
        P->TimeFuncs[1].stepfile = "f1.fun";
        P->TimeFuncs[3].stepfile = "f3.fun";
        P->MtlFileName = "Default.mtl";  // only in the data folder
        P->Opt.CBTempDep = true;
        P->Opt.CBSnow1 = false;
        zipBackupHooks().bitmapMaterialList = [this] { return dir / "corner.bml"; };
        zipBackupHooks().materialDatabase = [] { return std::string("_Bricks.txt"); };
        for (const char* f : {"corner.QDP", "corner.bmp", "corner.bml", "f1.fun", "f3.fun"}) Touch(dir / f, f);
        for (const char* f : {"Default.mtl", "_Bricks.txt", "TDep_List.txt", "Snow.txt"}) Touch(dataDir / f, f);
    }

    KeepCurrentFolder keep;
    ScriptedHost host_;
    ScopedHost scope;
    TempFolder dir, dataDir;
    std::unique_ptr<Problem> P;
};

}  // namespace

TEST_F(ZipBackupTest, PacksTheDataFileAndEveryAccompanyingFileWithTheirList) {
    companions();
    const std::string archive = SaveToZipFile(*P, dataDir.str(), nullptr, At(9, 5, 3));
    ASSERT_EQ(archive, dir / "CORNER_2026-03-07.zip");
    const auto entries = Entries(archive);
    const std::vector<std::string> names{"corner.DAT", "corner.QDP", "corner.bmp", "corner.bml",  "f1.fun",
                                         "f3.fun",     "Default.mtl", "_Bricks.txt", "TDep_List.txt", "ZippedFiles.txt"};
    ASSERT_EQ(entries.size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(entries[k].first, names[k]);
    EXPECT_EQ(entries[0].second, ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT"));
    EXPECT_EQ(entries[6].second, "Default.mtl");
    // The list names every packed file by its full path.
    std::string list = "\r\n";
    for (std::size_t k = 0; k + 1 < names.size(); ++k)
        list += (k < 6 ? dir / names[k] : dataDir / names[k]) + "\r\n";
    EXPECT_EQ(entries.back().second, list);
    EXPECT_EQ(ReadBytes(dir / "ZippedFiles.txt"), list);  // left beside the archive

    ASSERT_EQ(host_.infos.size(), 1u);
    const std::string& box = host_.infos[0];
    EXPECT_EQ(box.rfind(LangMenuText(896) + "\n-------------------------\n-corner.DAT\n-corner.QDP\n", 0), 0u) << box;
    EXPECT_NE(box.find("\n-ZippedFiles.txt (list of above files)\n-------------------------\n\n=>CORNER_2026-03-07.zip\n("),
              std::string::npos)
        << box;
    EXPECT_FALSE(fs::exists(archive + ".part"));
}

TEST_F(ZipBackupTest, SkipsWhatIsMissingOrSwitchedOff) {
    companions();
    fs::remove(dir / "corner.bmp");  // the list of a missing picture stays out as well
    fs::remove(dir / "f1.fun");
    P->Opt.CBTempDep = false;
    P->Opt.CBSnow1 = true;
    const auto entries = Entries(SaveToZipFile(*P, dataDir.str(), nullptr, At(9, 5, 3)));
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.first);
    EXPECT_EQ(names, (std::vector<std::string>{"corner.DAT", "corner.QDP", "f3.fun", "Default.mtl", "_Bricks.txt",
                                               "Snow.txt", "ZippedFiles.txt"}));
}

TEST_F(ZipBackupTest, NamesStayUniqueWithinADay) {
    const struct {
        QDateTime when;
        const char* name;
    } runs[] = {
        {At(9, 5, 3), "CORNER_2026-03-07.zip"},
        {At(9, 5, 3), "CORNER_2026-03-07-9h-5m.zip"},
        {At(9, 5, 40), "CORNER_2026-03-07-9h-5m-40s.zip"},
        {At(9, 5, 40), "CORNER_2026-03-07-9h-5m-40s-2.zip"},
        {At(9, 5, 40), "CORNER_2026-03-07-9h-5m-40s-3.zip"},
        {At(14, 30, 0), "CORNER_2026-03-07-14h-30m.zip"},
    };
    for (const auto& r : runs) EXPECT_EQ(SaveToZipFile(*P, dataDir.str(), nullptr, r.when), dir / r.name);
    // Each is a whole archive of its own.
    for (const auto& r : runs) EXPECT_EQ(Entries(dir / r.name).size(), 2u) << r.name;
}

TEST_F(ZipBackupTest, ArchiveNameFromTheDataFileName) {
    TempFolder empty;
    EXPECT_EQ(BackupArchiveName("/a/b/my.wall.v2.dat", At(1, 2, 3), empty.str()), "MY_2026-03-07.zip");
    EXPECT_EQ(BackupArchiveName("Lower", At(1, 2, 3), empty.str()), "LOWER_2026-03-07.zip");
}

TEST_F(ZipBackupTest, CollidingNamesGetASuffix) {
    EXPECT_EQ(BackupEntryNames({"/a/x.mtl", "/b/X.MTL", "/c/x.mtl", "/d/ZippedFiles.txt", "/e/y"}),
              (std::vector<std::string>{"x.mtl", "X_2.MTL", "x_3.mtl", "ZippedFiles_2.txt", "y"}));
}

TEST_F(ZipBackupTest, RefusesAProblemWithoutFile) {
    P->CurrentFileName = "UNTITLED.DAT";
    EXPECT_EQ(SaveToZipFile(*P, dataDir.str(), nullptr, At(1, 1, 1)), "");
    ASSERT_EQ(host_.infos.size(), 1u);
    EXPECT_EQ(host_.infos[0], "Please save to DAT file first.");
}

// The whole close question of the main window comes first: what it saves is packed, and an
// answer that keeps the program open stops the backup.
TEST_F(ZipBackupTest, TheCloseQuestionComesFirst) {
    int questions = 0;
    const auto closeQuery = [&](bool allow) {
        return [&, allow] {
            ++questions;
            Touch(dir / "corner.DAT", "saved now");
            return allow;
        };
    };
    EXPECT_EQ(SaveToZipFile(*P, dataDir.str(), closeQuery(false), At(1, 1, 1)), "");
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(fs::exists(dir / "CORNER_2026-03-07.zip"));
    const std::string a = SaveToZipFile(*P, dataDir.str(), closeQuery(true), At(1, 1, 1));
    EXPECT_EQ(questions, 2);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(Entries(a)[0].second, "saved now");
}

// A file the data file names beyond its folder and the data folder (a material file named
// "../../etc/passwd", a step file in another folder) is packed only when the person agrees.
TEST_F(ZipBackupTest, FilesOutsideTheProblemsFoldersArePackedOnlyWhenAgreed) {
    TempFolder elsewhere;
    Touch(elsewhere / "secret.mtl", "not for mailing");
    Touch(elsewhere / "other.fun", "steps");
    Touch(dir / "f1.fun", "f1");
    P->TimeFuncs[1].stepfile = "f1.fun";
    P->TimeFuncs[2].stepfile = elsewhere / "other.fun";
    // Up from the data file's folder and down again: the same file by a relative name.
    std::string up;
    for (auto it = dir.path().begin(); it != dir.path().end(); ++it)
        if (*it != "/") up += "../";
    P->MtlFileName = up + elsewhere.path().relative_path().string() + "/secret.mtl";
    const std::vector<std::string> inside{"corner.DAT", "f1.fun", "ZippedFiles.txt"};

    struct Case {
        Answer answer;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {Answer::No, inside},
        {Answer::Yes, {"corner.DAT", "f1.fun", "other.fun", "secret.mtl", "ZippedFiles.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == Answer::Yes ? "yes" : "no");
        host_.questions.clear();
        host_.answers = {c.answer};
        const std::string archive = SaveToZipFile(*P, dataDir.str(), nullptr, At(1, 1, 1));
        ASSERT_FALSE(archive.empty());
        ASSERT_EQ(host_.questions.size(), 1u);
        const std::string& q = host_.questions[0];
        EXPECT_NE(q.find(elsewhere / "other.fun"), std::string::npos) << q;
        EXPECT_NE(q.find(elsewhere / "secret.mtl"), std::string::npos) << q;
        EXPECT_EQ(q.find("f1.fun"), std::string::npos) << q;
        std::vector<std::string> names;
        for (const auto& e : Entries(archive)) names.push_back(e.first);
        EXPECT_EQ(names, c.names);
        fs::remove(archive);
    }
    // Inside the folders nothing is asked.
    P->TimeFuncs[2].stepfile.clear();
    P->MtlFileName = "NONE";
    host_.questions.clear();
    EXPECT_FALSE(SaveToZipFile(*P, dataDir.str(), nullptr, At(1, 1, 1)).empty());
    EXPECT_TRUE(host_.questions.empty());
}

TEST_F(ZipBackupTest, AFailedWriteLeavesNoPartialArchive) {
    companions();
    // A step file that is gone by the time it is packed, half-way through the list.
    fs::remove(dir / "f3.fun");
    const std::vector<std::string> files{dir / "corner.DAT", dir / "corner.QDP", dir / "f3.fun"};
    const BackupResult r = WriteBackup(files, "B.zip", dir.str());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(fs::exists(dir / "B.zip"));
    EXPECT_FALSE(fs::exists(dir / "B.zip.part"));
    // An existing archive of that name is kept whole.
    Touch(dir / "B.zip", "old");
    EXPECT_FALSE(WriteBackup(files, "B.zip", dir.str()).ok);
    EXPECT_EQ(ReadBytes(dir / "B.zip"), "old");
}

// A step file that is a named pipe is refused with what it is instead of holding the backup
// for ever, and an archive name that is a pipe or a link to a device stays what it is.
TEST_F(ZipBackupTest, WhatIsNoRegularFileIsNeitherPackedNorReplaced) {
    companions();
    fs::remove(dir / "f3.fun");
    ASSERT_EQ(mkfifo((dir / "f3.fun").c_str(), 0644), 0);
    const std::vector<std::string> files{dir / "corner.DAT", dir / "f3.fun"};
    BackupResult r = WriteBackup(files, "B.zip", dir.str());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, (dir / "f3.fun") + " is not a regular file (a named pipe).");
    EXPECT_FALSE(fs::exists(dir / "B.zip"));

    const std::vector<std::string> plain{dir / "corner.DAT"};
    ASSERT_EQ(mkfifo((dir / "P.zip").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir / "N.zip");
    for (const char* name : {"P.zip", "N.zip"}) {
        SCOPED_TRACE(name);
        const fs::file_type before = fs::symlink_status(dir / name).type();
        r = WriteBackup(plain, name, dir.str());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find((dir / name) + " is not a regular file ("), std::string::npos) << r.error;
        EXPECT_EQ(fs::symlink_status(dir / name).type(), before);
    }
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
}

// A file to pack that is a named pipe, a folder, a link to a device or a file the user may not
// read: the backup stops at once with the reason in the core's words, and no archive is made.
TEST_F(ZipBackupTest, AFileThatCannotBeReadIsRefusedWithItsReason) {
    companions();
    for (const nodra::testing::NotRegularName& n : nodra::testing::MakeNotRegularNames(dir.path(), ".fun")) {
        SCOPED_TRACE(n.path);
        const std::vector<std::string> files{dir / "corner.DAT", n.path};
        const nodra::testing::BoundedResult r = nodra::testing::AsUnprivileged([&] {
            const BackupResult b = WriteBackup(files, "C.zip", dir.str());
            return b.ok ? std::string("packed") : b.error;
        });
        ASSERT_TRUE(r.finished) << r.how;
        EXPECT_EQ(r.text, n.unreadable ? n.path + " cannot be opened: Permission denied."
                                       : n.path + " is not a regular file (" + n.kind + ").");
        EXPECT_FALSE(fs::exists(dir / "C.zip"));
        EXPECT_FALSE(fs::exists(dir / "C.zip.part"));
    }
}

// An archive that the disk takes only part of (a file-size limit inside it, or one byte short
// of it): the backup fails and an older archive of that name stays byte for byte. Packed
// files of random bytes make an archive larger than the limits.
TEST_F(ZipBackupTest, ArchiveOntoAFullDiskKeepsTheOlderOne) {
    std::string noise(60000, '\0');
    unsigned x = 7;
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    Touch(dir / "corner.QDP", noise);
    const std::vector<std::string> files{dir / "corner.DAT", dir / "corner.QDP"};
    BackupResult r;
    const std::uintmax_t size = nodra::testing::ExpectSavesOntoAFullDiskKeepTheOlderFile(dir / "B.zip", [&] {
        r = WriteBackup(files, "B.zip", dir.str());
        EXPECT_EQ(r.error.empty(), r.ok) << r.error;
        // The failure says what happened: the file-size limit the archive ran into.
        if (!r.ok) {
            EXPECT_NE(r.error.find(std::strerror(EFBIG)), std::string::npos) << r.error;
        }
        return r.ok;
    });
    EXPECT_GT(size, 60000u);
}

namespace {

// An entry name that no unpacking tool reads as a path: no folder part in either spelling, no
// root, no drive and no way up.
bool SafeEntry(const std::string& name) {
    if (name.empty() || name.find_first_of("/\\:") != std::string::npos) return false;
    return name != "." && name != "..";
}

// The names of the files and folders directly in `folder`.
std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// A file here may be called "..\..\evil.fun" and a data file may name it as a step file; the
// archive must still unpack into the folder it is unpacked into and nowhere else, while the
// list keeps each file's own name.
TEST_F(ZipBackupTest, EntryNamesNeverLeadOutOfTheFolderUnpackedInto) {
    const std::vector<std::string> bad{
        "..\\..\\evil.fun", "\\lead.fun", "C:\\x.fun", "D:y.fun", "a\\..\\..\\b.fun", "..\\..",
        "sub\\..\\",        "..",          "/",        "a/../../c.fun", "evil.fun",
    };
    std::vector<std::string> files;
    for (const std::string& name : bad) {
        // Names a folder can hold stand as files; the others reach the list as paths only.
        const fs::path p = dir.path() / name;
        if (name.find('/') == std::string::npos && name != "..") {
            Touch(p.string(), name);
            files.push_back(p.string());
        }
        const std::vector<std::string> one = BackupEntryNames({name});
        ASSERT_EQ(one.size(), 1u);
        EXPECT_TRUE(SafeEntry(one[0])) << name << " -> " << one[0];
    }
    EXPECT_EQ(BackupEntryNames({dir / "..\\..\\evil.fun"})[0], "evil.fun");

    // Through the whole command: a step file of that name.
    Touch(dir / "f1.fun", "f1");
    P->TimeFuncs[1].stepfile = "..\\..\\evil.fun";
    P->TimeFuncs[2].stepfile = "evil.fun";
    P->TimeFuncs[3].stepfile = "C:\\x.fun";
    const std::string archive = SaveToZipFile(*P, dataDir.str(), nullptr, At(9, 5, 3));
    ASSERT_FALSE(archive.empty());
    EXPECT_TRUE(host_.questions.empty());  // they all lie in the data file's folder
    std::vector<std::string> names;
    for (const auto& e : Entries(archive)) names.push_back(e.first);
    EXPECT_EQ(names, (std::vector<std::string>{"corner.DAT", "evil.fun", "evil_2.fun", "x.fun", "ZippedFiles.txt"}));
    const std::string list = "\r\n" + (dir / "corner.DAT") + "\r\n" + (dir / "..\\..\\evil.fun") + "\r\n" +
                             (dir / "evil.fun") + "\r\n" + (dir / "C:\\x.fun") + "\r\n";
    EXPECT_EQ(ReadBytes(dir / "ZippedFiles.txt"), list);
    EXPECT_EQ(Entries(archive).back().second, list);

    // Every odd name at once, written and read back.
    const BackupResult r = WriteBackup(files, "ODD.zip", dir.str());
    ASSERT_TRUE(r.ok) << r.error;
    std::set<std::string> entries;
    for (const auto& e : Entries(dir / "ODD.zip")) {
        EXPECT_TRUE(SafeEntry(e.first)) << e.first;
        EXPECT_TRUE(entries.insert(UpperCase(e.first)).second) << "twice: " << e.first;
    }
    EXPECT_EQ(entries.size(), files.size() + 1);

    // An unpacking tool, where one is installed, writes only into the folder it is given.
    if (std::system("command -v unzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no unzip here to unpack with";
    const fs::path out = dir.path() / "u1" / "u2" / "out";
    fs::create_directories(out);
    for (const std::string& a : {archive, dir / "ODD.zip"}) {
        SCOPED_TRACE(a);
        const std::string command = "unzip -qq -o '" + a + "' -d '" + out.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(Listing(dir.path() / "u1"), std::set<std::string>{"u2"});
        EXPECT_EQ(Listing(dir.path() / "u1" / "u2"), std::set<std::string>{"out"});
        std::set<std::string> expected;
        for (const auto& e : Entries(a)) expected.insert(e.first);
        EXPECT_EQ(Listing(out), expected);
        fs::remove_all(out);
        fs::create_directories(out);
    }
}

namespace {

// The output of a shell command, "" when it fails.
std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return pclose(pipe) == 0 ? out : std::string();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

}  // namespace

// Names with letters beyond ASCII, blanks and commas come back unchanged from unpacking tools
// that are not the one that wrote the archive: Python's zipfile and Info-ZIP's unzip.
TEST_F(ZipBackupTest, NamesBeyondAsciiReadBackUnchangedByOtherUnpackers) {
    const std::string data = dir / "wärme.DAT";
    fs::copy_file(dir / "corner.DAT", data);
    P->CurrentFileName = data;
    P->TimeFuncs[1].stepfile = "Straße 0,2.fun";
    P->TimeFuncs[2].stepfile = "Стена.fun";
    for (const char* f : {"Straße 0,2.fun", "Стена.fun"}) Touch(dir / f, f);
    const std::string archive = SaveToZipFile(*P, dataDir.str(), nullptr, At(9, 5, 3));
    ASSERT_FALSE(archive.empty()) << ::testing::PrintToString(host_.infos);
    const std::vector<std::string> names{"wärme.DAT", "Straße 0,2.fun", "Стена.fun", "ZippedFiles.txt"};
    // The list of the packed files names them as they are, in UTF-8 where Windows-1252 lacks a letter.
    EXPECT_EQ(ReadBytes(dir / "ZippedFiles.txt"),
              "\xEF\xBB\xBF\r\n" + data + "\r\n" + (dir / "Straße 0,2.fun") + "\r\n" + (dir / "Стена.fun") + "\r\n");

    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 here to read with";
    const std::string python =
        "PYTHONIOENCODING=utf-8 python3 -c \"import sys, zipfile; "
        "print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))\" '" + archive + "'";
    EXPECT_EQ(Lines(CommandOutput(python)), names);

    if (std::system("command -v unzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no unzip here to unpack with";
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    ASSERT_EQ(std::system(("unzip -qq -o '" + archive + "' -d '" + out.string() + "' >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(Listing(out), std::set<std::string>(names.begin(), names.end()));
    EXPECT_EQ(ReadBytes((out / "Стена.fun").string()), "Стена.fun");
}
