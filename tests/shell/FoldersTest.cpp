#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/Folders.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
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

}  // namespace
