#include <gtest/gtest.h>

#include <minizip/unzip.h>

#include <QDateTime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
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
    std::string list = "\r\n";
    for (std::size_t k = 0; k + 1 < names.size(); ++k) list += names[k] + "\r\n";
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

TEST_F(ZipBackupTest, UnsavedChangesAreSavedFirstOrTheBackupStops) {
    P->DataSaved = false;
    int saves = 0;
    const auto save = [&] {
        ++saves;
        Touch(dir / "corner.DAT", "saved now");
        return true;
    };
    // Cancel: nothing written, nothing saved.
    host_.answers = {Answer::Cancel};
    EXPECT_EQ(SaveToZipFile(*P, dataDir.str(), save, At(1, 1, 1)), "");
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(fs::exists(dir / "CORNER_2026-03-07.zip"));
    // Yes: saved first, and the archive holds the saved file.
    host_.answers = {Answer::Yes};
    const std::string a = SaveToZipFile(*P, dataDir.str(), save, At(1, 1, 1));
    EXPECT_EQ(saves, 1);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(Entries(a)[0].second, "saved now");
    // A save that fails stops the backup.
    host_.answers = {Answer::Yes};
    EXPECT_EQ(SaveToZipFile(*P, dataDir.str(), [] { return false; }, At(1, 1, 1)), "");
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
