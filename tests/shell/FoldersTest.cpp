#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/Folders.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
using nodra::testing::Touch;
namespace fs = std::filesystem;

namespace {

TEST(Folders, ChoiceTable) {
    struct Case {
        const char* name;
        const char* materialFile;  // in the start folder, or nullptr
        bool productFolder;        // the documents folder holds QUIMBO/NODRA_v9
        bool startsThere;          // the start folder stays current
    };
    const Case cases[] = {
        {"material file here", "Default.mtl", true, true},
        {"material file in other letter case", "DEFAULT.MTL", true, true},
        {"no material file, product folder exists", nullptr, true, false},
        {"no material file, no product folder", nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder start, documents;
        if (c.materialFile) Touch(start / c.materialFile);
        const std::string product = documents / "QUIMBO/NODRA_v9";
        if (c.productFolder) fs::create_directories(product);

        const Folders f = ChooseFolders(start.str(), documents.str());
        const std::string expected = c.startsThere ? start.str() + "/" : product + "/";
        EXPECT_EQ(f.CurrentDir, expected);
        EXPECT_EQ(f.DataDir, expected);
        EXPECT_EQ(f.StartupDir, start.str() + "/");
        EXPECT_EQ(f.DefaultSavePath, product);
        EXPECT_EQ(f.LangDir, expected);
    }
}

TEST(Folders, LanguagesSubfolderInAnyLetterCase) {
    TempFolder start, documents;
    Touch(start / "Default.mtl");
    fs::create_directories(start / "languages");
    const Folders f = ChooseFolders(start.str(), documents.str());
    EXPECT_EQ(f.LangDir, start / "languages" + "/");
}

TEST(Folders, RootGetsNoSecondSlash) {
    EXPECT_EQ(WithSlash("/"), "/");
    EXPECT_EQ(WithSlash("/home/u"), "/home/u/");
    EXPECT_EQ(WithSlash("/home/u/"), "/home/u/");
}

TEST(Folders, FixFoldersEntersTheChosenFolder) {
    nodra::testing::KeepCurrentFolder keep;
    TempFolder start;
    Touch(start / "Default.mtl");
    fs::current_path(start.str());
    const Folders& f = FixFolders();
    EXPECT_EQ(fs::canonical(f.CurrentDir), fs::canonical(start.str()));
    EXPECT_EQ(fs::canonical(CurrentFolder()), fs::canonical(start.str()));
    EXPECT_EQ(&f, &TheFolders());
}

// The program's own files are searched beside the executable, then in the installed data
// folder, then in the source tree; a folder that is not there is left out.
TEST(Folders, ProgramFoldersInSearchOrder) {
    TempFolder prefix, source;
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/nodra");
    const auto dirs = ProgramDirsFor(prefix / "bin", "../share/nodra", source.str());
    const auto canonical = [](const std::string& d) { return WithSlash(fs::canonical(d).string()); };
    EXPECT_EQ(dirs, (std::vector<std::string>{canonical(prefix / "bin"), canonical(prefix / "share/nodra"),
                                              canonical(source.str())}));
    fs::remove(prefix / "share/nodra");
    EXPECT_EQ(ProgramDirsFor(prefix / "bin", "../share/nodra", "").size(), 1u);
}

// Started in a folder of its own (empty, no product folder in the documents): the default
// material file, the pick list and the language files come from the program's folders; the
// person's own copy in the data folder wins over them.
TEST(Folders, ProgramFilesWhenTheDataFolderHasNone) {
    TempFolder start, documents, beside, installed;
    fs::create_directories(installed / "Languages");
    Touch(installed / "Languages/lang.txt", "English\r\nGerman\r\n");
    Touch(beside / "Default.mtl", "beside");
    Touch(installed / "Default.mtl", "installed");
    Touch(installed / "Mtrl50.txt", "installed");
    const Folders f = ChooseFolders(start.str(), documents.str(), {beside.str(), installed.str()});
    EXPECT_EQ(f.DataDir, start.str() + "/");
    EXPECT_EQ(f.LangDir, installed / "Languages" + "/");
    EXPECT_EQ(ProgramFile(f, "Default.mtl"), beside / "Default.mtl");
    EXPECT_EQ(ProgramFile(f, "Mtrl50.txt"), installed / "Mtrl50.txt");
    EXPECT_EQ(ProgramFile(f, "TDep_List.txt"), start / "TDep_List.txt");
    Touch(start / "mtrl50.txt", "own");
    EXPECT_EQ(ProgramFile(f, "Mtrl50.txt"), start / "mtrl50.txt");
}

// This build's own program folders, from an empty folder: the source tree's material file and
// its language list with German.
TEST(Folders, ABuildFindsItsOwnFilesFromAnEmptyFolder) {
    nodra::testing::KeepCurrentFolder keep;
    TempFolder start;
    fs::current_path(start.str());
    const Folders& f = FixFolders();
    const std::string material = ProgramFile(f, kDefaultMaterialFile);
    ASSERT_TRUE(fs::is_regular_file(material)) << material;
    EXPECT_EQ(ReadBytes(material), ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl"));
    const std::string list = ReadBytes(f.LangDir + "lang.txt");
    EXPECT_NE(list.find("German"), std::string::npos) << f.LangDir;
}

}  // namespace
