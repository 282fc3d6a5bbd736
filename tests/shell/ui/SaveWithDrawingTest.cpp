// A data file is saved together with the drawing beside it. When the drawing cannot be
// written (a named pipe, a folder or a link to a full device under its name), the save has
// failed: the problem stays unsaved, and Exit, New, Open and the zip backup, which save
// first, stop instead of going on and losing the drawing.

#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QSettings>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/RunClock.h"
#include "preproc/Drawing.h"
#include "preproc/DrawingFile.h"
#include "preproc/ui/PreprocWindow.h"
#include "shell/FileCommands.h"
#include "shell/ZipBackup.h"
#include "shell/ui/MainWindow.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/ui/ProgramApplication.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// One main window with its problem, host and clock, shared by every round of the test. The file
// chooser hands back fileName for both open and save, so a round sets it before any command that
// asks for a name.
struct Program {
    KeepCurrentFolder keep;
    TempFolder settingsDir;
    Problem P;
    ScriptedHost h;
    std::unique_ptr<ScopedHost> scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    std::string fileName;  // what the file dialogs return
};

// Made once on first call and never deleted, like the application. App() comes first so that a
// QApplication exists before any widget. The host scope is made only after Program, so it binds
// the member h. The settings path is set before the window is made, so the window reads and writes
// settings in the test's own folder.
Program& TheProgram() {
    static Program* program = [] {
        App();
        auto* p = new Program;
        p->scope = std::make_unique<ScopedHost>(p->h);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(p->settingsDir.str()));
        p->window = std::make_unique<MainWindow>(p->P, p->clock);
        // An empty fileName returns false, which the window treats as a cancelled dialog.
        p->window->setFileChooser([p](bool, FileKind, std::string& name) {
            name = p->fileName;
            return !name.empty();
        });
        p->window->show();
        return p;
    }();
    return *program;
}

// True when any text holds part as a substring; an empty list gives false.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// What stands under the drawing's name instead of a file that can be written.
enum class Blocker { Pipe, Folder, FullDevice };

// Puts something under path that cannot be written as a file. A failed mkfifo ends the calling
// test at once. Writes through the link to /dev/full fail because the device reports that it is
// full.
void Block(const std::string& path, Blocker b) {
    switch (b) {
    case Blocker::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
    case Blocker::Folder: fs::create_directory(path); break;
    case Blocker::FullDevice: fs::create_symlink("/dev/full", path); break;
    }
}

}  // namespace

// Three blockers times six ways make eighteen rounds. Each round starts from a copy of wall.DAT in
// a fresh folder and ends with a new, saved problem, so no round sees what an earlier round left
// behind.
TEST(SaveWithDrawing, ARefusedDrawingLeavesTheProblemUnsavedOnEveryWayOfSaving) {
    Program& program = TheProgram();
    Problem& P = program.P;
    ScriptedHost& h = program.h;
    MainWindow& window = *program.window;
    auto* pre = window.findChild<PreprocWindow*>(QStringLiteral("PreprocForm"));
    ASSERT_NE(pre, nullptr);

    // One way of saving. The answers are queued for the host's questions in the order it asks
    // them.
    struct Way {
        const char* name;
        const char* blocked;  // the drawing name that cannot be written
        std::vector<Answer> answers;
        std::function<void(const std::string& folder)> act;
        std::string asked;  // the save question asked first ("" none)
    };
    // The question that Exit, New and the zip backup ask before they save: the language text 698
    // followed by both file names.
    const std::string saveQuestion = LangMenuText(698) + " WALL.DAT + WALL.QDP?";
    const std::vector<Way> ways = {
        {"Save *.DAT", "wall.QDP", {}, [&](const std::string&) { window.menuItem("SaveDAT1")->trigger(); }, ""},
        {"Save As *.DAT", "SAVED.QDP", {},
         [&](const std::string& folder) {
             // Save As goes to a new name, so the drawing that must be refused is SAVED.QDP, not
             // wall.QDP.
             program.fileName = folder + "/SAVED.DAT";
             window.menuItem("SaveAsDAT1")->trigger();
         },
         ""},
        {"Exit", "wall.QDP", {Answer::Yes}, [&](const std::string&) { window.close(); }, saveQuestion},
        {"New", "wall.QDP", {Answer::Yes, Answer::Yes}, [&](const std::string&) { window.menuItem("New1")->trigger(); },
         saveQuestion},
        {"Open *.DAT", "wall.QDP", {Answer::Yes},
         [&](const std::string& folder) {
             // other.DAT is a copy of wall.DAT, so the open itself would succeed if the save
             // before it did not stop it.
             program.fileName = folder + "/other.DAT";
             window.menuItem("OpenDAT1")->trigger();
         },
         LangMenuText(349) + " ?"},
        {"Save to zip-file", "wall.QDP", {Answer::Yes},
         [&](const std::string& folder) {
             // The zip backup saves through FormCloseQuery first. An empty archive name shows that
             // no archive was made.
             const std::string archive = SaveToZipFile(
                 P, folder, [&] { return window.files().FormCloseQuery(); }, QDateTime::currentDateTime());
             EXPECT_EQ(archive, "");
         },
         saveQuestion},
    };
    for (const Blocker blocker : {Blocker::Pipe, Blocker::Folder, Blocker::FullDevice}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + " with the drawing's name taken by " +
                         (blocker == Blocker::Pipe ? "a pipe" : blocker == Blocker::Folder ? "a folder" : "/dev/full"));
            TempFolder folder;
            fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", folder / "wall.DAT");
            fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wall.DAT", folder / "other.DAT");
            window.files().OpenInputFile(folder / "wall.DAT", false);
            ASSERT_FALSE(P.DatReadError) << P.DatReadReason;
            const std::string opened = P.CurrentFileName;

            // A rectangle drawn in the pre-processor.
            DrawObject rect;
            // Adding a concrete object to the materials layer and calling Edited() marks the
            // problem as changed, so every way below has something to save.
            rect.cls = DrawClass::TPipeObj;
            rect.X2 = 100;
            rect.Y2 = 50;
            rect.MyMaterial = "Concrete";
            TheDrawing().drawing.Create(kLayerMaterials, rect);
            pre->editor().Edited();
            ASSERT_FALSE(P.DataSaved);
            // The name is blocked only after the edit, so the refusal comes from the save and not
            // from the open.
            Block(folder / way.blocked, blocker);

            h.infos.clear();
            h.questions.clear();
            h.answers.assign(way.answers.begin(), way.answers.end());
            way.act(folder.str());
            h.answers.clear();

            if (!way.asked.empty()) {
                EXPECT_TRUE(Contains(h.questions, way.asked)) << ::testing::PrintToString(h.questions);
            }
            // The refusal says why, once, as a sentence.
            EXPECT_TRUE(Contains(h.infos, "Error writing drawing file " + (folder / way.blocked)))
                << ::testing::PrintToString(h.infos);
            // The error message must not end in doubled punctuation.
            EXPECT_FALSE(Contains(h.infos, "..")) << ::testing::PrintToString(h.infos);
            // Nothing counts as saved, nothing went on, the drawing is still there.
            EXPECT_FALSE(P.DataSaved);
            // A window that is still visible shows that Exit stopped.
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(TheDrawing().drawing.layer(kLayerMaterials).Objects.size(), 1u);
            // Open and New would replace the current file if they went on. The names are compared
            // in upper case.
            if (std::string(way.name) == "Open *.DAT" || std::string(way.name) == "New") {
                EXPECT_EQ(UpperFileName(P.CurrentFileName), UpperFileName(opened));
            }
            // Leaving asks again.
            h.questions.clear();
            // Because the problem is still unsaved, closing asks exactly one question. Cancel
            // makes FormCloseQuery return false.
            h.answers = {Answer::Cancel};
            EXPECT_FALSE(window.files().FormCloseQuery());
            h.answers.clear();
            EXPECT_EQ(h.questions.size(), 1u) << ::testing::PrintToString(h.questions);

            // With the name free again the same save goes through.
            fs::remove(folder / way.blocked);
            h.infos.clear();
            window.menuItem("SaveDAT1")->trigger();
            // Once the name is free, a plain Save writes both files, and the drawing lands beside
            // the data file with the .QDP extension.
            EXPECT_TRUE(P.DataSaved) << ::testing::PrintToString(h.infos);
            EXPECT_TRUE(fs::is_regular_file(fs::path(P.CurrentFileName).replace_extension(".QDP")));

            // The drawing is cleared and the new problem is marked saved, so the next round opens
            // its file without a save question.
            TheDrawing().drawing.Clear();
            window.files().MakeNewProblem();
            MarkProblemSaved(P);
        }
    }
}
