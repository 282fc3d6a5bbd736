// Names the program chooses itself, and the files written under them: the zip backup's list
// and its archive while it is packed, the desktop file, the language choice, the choice of the
// default material file, the output file a data file asks for, the MATLAB matrices beside the
// script, the bitmap editor's list beside its picture, the drawing and the temperature field
// beside the data file, the batch log and a record file a job names after the data file. A
// folder unpacked from an archive may hold a symbolic link by any of those names, to any file
// of the person's: each writer refuses it with the reason, the link stays a link, and the file
// it leads to keeps its bytes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/BmlFile.h"
#include "core/CellModel.h"
#include "core/Host.h"
#include "core/OutFile.h"
#include "core/Problem.h"
#include "fixtures/TempFolder.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"
#include "results/Recorder.h"
#include "shell/BatchJob.h"
#include "shell/DefaultMaterialChoice.h"
#include "shell/DesktopFile.h"
#include "shell/LanguageFile.h"
#include "shell/NumericExports.h"
#include "shell/TemperatureField.h"
#include "shell/ZipBackup.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
using nodra::testing::Touch;
namespace fs = std::filesystem;

namespace {

// A new problem with its cell model, for the writers of fields and matrices.
std::unique_ptr<Problem> SmallModel() {
    auto P = std::make_unique<Problem>();
    RebuildModel(*P);
    return P;
}

}  // namespace

TEST(OwnFileNames, ALinkByANameOfTheProgramsOwnIsRefusedAndLeftAsItIs) {
    KeepCurrentFolder keep;
    ScriptedHost host;
    ScopedHost scope(host);
    struct Case {
        const char* name;  // the link, in the folder
        // Writes what goes under that name in `dir`; false with the reason in `error`.
        std::function<bool(const std::string& dir, std::string& error)> write;
    };
    const std::vector<Case> cases = {
        {"ZippedFiles.txt",
         [](const std::string& dir, std::string& error) {
             const BackupResult r = WriteBackup({dir + "/wall.DAT"}, "WALL_2026-03-07.zip", dir);
             error = r.error;
             return r.ok;
         }},
        {"WALL_2026-03-07.zip.part",
         [](const std::string& dir, std::string& error) {
             const BackupResult r = WriteBackup({dir + "/wall.DAT"}, "WALL_2026-03-07.zip", dir);
             error = r.error;
             return r.ok;
         }},
        {"NODRA.DES",
         [](const std::string& dir, std::string& error) {
             std::string reason;
             const bool ok = WriteDesktopFile(dir + "/NODRA.DES", DesktopLayout{}, error, NameOrigin::Own, &reason);
             error += " " + reason;
             return ok;
         }},
        {"Default_Language.txt",
         [](const std::string& dir, std::string& error) {
             return WriteLanguageChoice(dir, true, "Lang_menu_swe.txt", "Swedish", error);
         }},
        {"Default_MTL_Filename.txt",
         [](const std::string& dir, std::string&) {
             auto P = std::make_unique<Problem>();
             Materials M;
             return SaveDefMatName(*P, M, dir, "MINE.MTL", {});
         }},
        {"CASE.OUT",
         [](const std::string& dir, std::string& error) {
             auto P = std::make_unique<Problem>();
             P->OutFileName = "CASE.OUT";
             return WriteOutHeader(*P, dir, error);
         }},
        {"T.Z",
         [](const std::string& dir, std::string& error) {
             return WriteMatlabFiles(*SmallModel(), dir + "/T.M", true, error);
         }},
        {"T.Y",
         [](const std::string& dir, std::string& error) {
             return WriteMatlabFiles(*SmallModel(), dir + "/T.M", false, error);
         }},
        {"picture.bml",
         [](const std::string& dir, std::string& error) {
             return WriteBmlFile(BmlNameFor(dir + "/picture.bmp"), {}, error);
         }},
        {"WALL.QDP",
         [](const std::string& dir, std::string& error) {
             auto P = std::make_unique<Problem>();
             DrawingState S;
             return SaveDrawing(*P, S, dir + "/WALL.QDP", error, NameOrigin::Own);
         }},
        {"WALL.Tij",
         [](const std::string& dir, std::string& error) {
             return WriteTemperatureField(*SmallModel(), dir + "/WALL.Tij", error, NameOrigin::Own);
         }},
        {"BatchLog.txt",
         [](const std::string& dir, std::string& error) { return FlushBatchLog(dir, "a line of the job", &error); }},
        {"WALL.rec",
         [](const std::string& dir, std::string& error) {
             auto P = std::make_unique<Problem>();
             Recorder rec;
             rec.setText("% rows");
             std::string repaired;
             return SaveRecordFileInTurn(*P, rec, dir + "/WALL.rec", NameOrigin::Own, 1, repaired, error);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        Touch(dir / "wall.DAT", "the data file");
        Touch(dir / "notes.txt", "the person's notes");
        fs::create_symlink("notes.txt", dir / c.name);
        host.infos.clear();
        std::string error;
        EXPECT_FALSE(c.write(dir.str(), error));
        // Said in the writer's words or in its box, naming the link.
        const std::string said = error + (host.infos.empty() ? std::string() : host.infos.back());
        EXPECT_NE(said.find((dir / c.name) + " is a symbolic link"), std::string::npos) << said;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / c.name)));
        std::error_code ec;
        EXPECT_EQ(fs::read_symlink(dir / c.name, ec), "notes.txt");
        EXPECT_EQ(ReadBytes(dir / "notes.txt"), "the person's notes");
    }
}
