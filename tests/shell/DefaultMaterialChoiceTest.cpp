// The choice of the default material file: the files listed, the choice file written, and
// what a failed write or a missing file leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/TextFile.h"
#include "fixtures/TempFolder.h"
#include "preproc/MaterialFile.h"
#include "shell/DefaultMaterialChoice.h"

namespace nodra {
namespace {

using testing::TempFolder;

// Each test gets a fresh temporary folder and a scripted host; scope is declared after host, so
// host exists when scope installs it, and host.infos collects the messages the calls report.
class DefaultMaterialChoiceTest : public ::testing::Test {
protected:
    ScriptedHost host;
    ScopedHost scope{host};
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    Materials M;
    TempFolder dir;
};

TEST_F(DefaultMaterialChoiceTest, ListsMaterialFilesOnly) {
    EXPECT_TRUE(ListMaterialFiles(dir.str()).empty());
    // 89 × 3 = 267 bytes, under 1 KB; the lower-case name and extension here come back upper-cased
    // in the row.
    std::ofstream(dir / "b.MTL", std::ios::binary) << std::string(89 * 3, '\0');
    std::ofstream(dir / "Din_Daemm.mtl", std::ios::binary) << std::string(1536, '\0');
    std::ofstream(dir / "notes.txt") << "x";
    // Neither the .txt file nor a folder whose name ends in .mtl may be listed, which is why
    // exactly two rows are expected.
    std::filesystem::create_directory(dir / "folder.mtl");
    const auto rows = ListMaterialFiles(dir.str());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "B.MTL");
    EXPECT_EQ(rows[0].sizeKb, 0);  // 267 bytes
    EXPECT_TRUE(rows[0].note.empty());
    EXPECT_EQ(rows[1].name, "DIN_DAEMM.MTL");
    EXPECT_EQ(rows[1].sizeKb, 2);  // 1536 / 1024 = 1.5, rounded to even
    EXPECT_EQ(rows[1].note, "In German");
    EXPECT_EQ(rows[1].modified.size(), 10u);  // yyyy-mm-dd
}

TEST_F(DefaultMaterialChoiceTest, SetWritesTheChoiceOrReportsAndKeepsTheName) {
    const std::vector<MaterialFileRow> rows = {{"A.MTL", 1, "2026-01-01", ""}, {"B.MTL", 2, "2026-01-02", ""}};
    // The written file holds the chosen name, a blank line, each listed name in row order, a blank
    // line and a closing note, as the expected lines show.
    ASSERT_TRUE(SaveDefMatName(*P, M, dir.str(), "B.MTL", rows));
    EXPECT_EQ(M.DefaultMtlName, "B.MTL");
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(dir / "Default_MTL_Filename.txt", lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"B.MTL", "", "A.MTL", "B.MTL", "",
                                               "The material file on the first row will be used as the initial one "
                                               "when NODRA starts."}));

    // A folder that does not exist makes the write fail: the call returns false, DefaultMtlName
    // stays at the earlier B.MTL, and one message is reported.
    EXPECT_FALSE(SaveDefMatName(*P, M, dir / "no/such/folder", "A.MTL", rows));
    EXPECT_EQ(M.DefaultMtlName, "B.MTL");
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_NE(host.infos[0].find("Default_MTL_Filename.txt. "), std::string::npos);
    // With the reason: the folder is not there.
    EXPECT_NE(host.infos[0].find("does not exist"), std::string::npos) << host.infos[0];
}

TEST_F(DefaultMaterialChoiceTest, OpenOfAMissingFileKeepsTheListButTakesTheName) {
    // One record is placed in the list first, so the test can see that a failed open leaves the
    // list as it was.
    M.DataList.Add(TRec{"Kept"});
    EXPECT_FALSE(OpenDefaultMaterialFile(*P, M, dir.str(), "GONE.MTL"));
    EXPECT_EQ(M.DefaultMtlName, "GONE.MTL");
    ASSERT_EQ(host.infos.size(), 1u);
    // The path in the message is the folder joined to the file name with a slash.
    EXPECT_EQ(host.infos[0], "Could not find " + dir.str() + "/GONE.MTL.");
    EXPECT_EQ(M.DataList.count(), 1);
}

}  // namespace
}  // namespace nodra
