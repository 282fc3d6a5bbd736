#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iostream>
#include <optional>
#include <sstream>

#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/SolvedField.h"
#include "input/DatFile.h"
#include "input/PauseFile.h"
#include "preproc/Conversion.h"
#include "shell/FileCommands.h"
#include "fixtures/FileSizeLimit.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
using nodra::testing::Touch;
namespace fs = std::filesystem;

namespace {

const std::string& T(int i) { return LangMenuText(i); }

class ScriptedFiles : public FileFrontEnd {
public:
    std::string openName, saveName;  // what the dialogs return; empty = cancelled
    std::vector<std::string> recent;
    int raised = 0, saveDialogs = 0;
    // The step tables' save questions: how often they were asked, and whether they let go.
    int stepQueries = 0;
    bool stepTablesLetGo = true;

    bool chooseOpenFile(FileKind, std::string& name) override {
        name = openName;
        return !name.empty();
    }
    bool chooseSaveFile(FileKind, std::string& name) override {
        ++saveDialogs;
        name = saveName;
        return !name.empty();
    }
    void addRecentFile(const std::string& name) override { recent.push_back(name); }
    void raiseRunWindow() override { ++raised; }
    bool stepTablesCloseQuery() override {
        ++stepQueries;
        return stepTablesLetGo;
    }
    // The offers before a data or pause file is written: the names written under.
    std::vector<std::string> stepOffers;
    bool stepOfferLetsGo = true;
    bool offerStepTablesSave(const std::string& dataFile) override {
        stepOffers.push_back(dataFile);
        return stepOfferLetsGo;
    }
};

class Files : public ::testing::Test {
protected:
    Files() : P(std::make_unique<Problem>()), scope(h), files(*P, fe) {
        // A data file of the new problem to open.
        std::string error;
        auto Q = std::make_unique<Problem>();
        EXPECT_TRUE(WriteDatFile(*Q, dir / "a.DAT", error)) << error;
    }
    void open(const std::string& name) {
        files.OpenInputFile(name, UpperExtension(name) == ".PSE");
        ASSERT_FALSE(P->DatReadError);
    }

    KeepCurrentFolder keep;
    TempFolder dir;
    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    ScriptedFiles fe;
    FileCommands files;
};

TEST_F(Files, OpeningReadsTheFileAndEntersItsFolder) {
    open(dir / "a.DAT");
    EXPECT_EQ(P->CurrentFileName, dir / "a.DAT");
    EXPECT_TRUE(P->DataSaved);
    EXPECT_EQ(P->NumCellsX, 20);
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(dir.str()));
}

// The current problem is saved in its own kind when the user answers Yes before another file
// is opened: a modified pause file stays a pause file (with its field), a data file a data
// file — whichever Open item was used.
TEST_F(Files, OpenAskSavesTheCurrentProblemInItsOwnKind) {
    struct Case {
        const char* current;  // the file in use
        FileKind menu;        // the Open item used
        int question;
        const char* written;
        const char* notWritten;
    };
    const Case cases[] = {
        {"b.PSE", FileKind::Dat, 349, "b.PSE", "b.DAT"},
        {"a.DAT", FileKind::Pse, 697, "a.DAT", "a.PSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        open(dir / "a.DAT");
        if (UpperExtension(c.current) == ".PSE") {
            fe.saveName = dir / "b.PSE";
            files.SaveAsClick(FileKind::Pse);
            ASSERT_EQ(P->CurrentFileName, dir / "b.PSE");
        }
        fs::remove(dir / c.written);
        P->DataSaved = false;
        h.questions.clear();
        h.answers = {Answer::Yes};
        fe.openName = dir / "a.DAT";

        files.OpenClick(c.menu);

        ASSERT_EQ(h.questions.size(), 1u);
        EXPECT_EQ(h.questions[0], c.menu == FileKind::Dat ? T(349) + " ?" : T(697));
        EXPECT_TRUE(fs::exists(dir / c.written));
        EXPECT_FALSE(fs::exists(dir / c.notWritten));
        if (UpperExtension(c.written) == ".PSE") {
            // A pause file: the data part and then the calculation's state.
            EXPECT_NE(ReadBytes(dir / c.written).find(":Steady-state calculation"), std::string::npos);
        }
        EXPECT_EQ(P->CurrentFileName, dir / "a.DAT");
        EXPECT_EQ(fe.recent.back(), dir / "a.DAT");
    }
}

TEST_F(Files, OpenAskCancelAndFailedSaveStop) {
    open(dir / "a.DAT");
    P->DataSaved = false;
    fe.openName = dir / "a.DAT";
    h.answers = {Answer::Cancel};
    files.OpenClick(FileKind::Dat);
    EXPECT_TRUE(fe.recent.empty());

    // Untitled: Yes asks for a name; cancelling that dialog stops the open.
    files.MakeNewProblem();
    P->DataSaved = false;
    h.answers = {Answer::Yes};
    fe.saveName.clear();
    files.OpenClick(FileKind::Dat);
    EXPECT_EQ(fe.saveDialogs, 1);
    EXPECT_TRUE(fe.recent.empty());
    EXPECT_EQ(P->CurrentFileName, "UNTITLED.DAT");
}

TEST_F(Files, OpenedByTheChosenExtension) {
    // A pause file chosen in the data-file dialog is read as a pause file.
    open(dir / "a.DAT");
    fe.saveName = dir / "p.PSE";
    files.SaveAsClick(FileKind::Pse);
    files.MakeNewProblem();
    fe.openName = dir / "p.PSE";
    files.OpenClick(FileKind::Dat);
    EXPECT_EQ(P->CurrentFileName, dir / "p.PSE");
    EXPECT_TRUE(P->FieldValid);
    EXPECT_EQ(fe.recent, std::vector<std::string>{dir / "p.PSE"});

    // Any other extension opens nothing and is not listed.
    Touch(dir / "notes.txt");
    fe.openName = dir / "notes.txt";
    files.OpenClick(FileKind::Dat);
    EXPECT_EQ(P->CurrentFileName, dir / "p.PSE");
    EXPECT_EQ(fe.recent.size(), 1u);
}

TEST_F(Files, BadFileGivesNewProblemAndIsStillListed) {
    Touch(dir / "bad.DAT", "this is not a data file\r\n");
    fe.openName = dir / "bad.DAT";
    files.OpenClick(FileKind::Dat);
    EXPECT_EQ(P->CurrentFileName, "UNTITLED.DAT");
    EXPECT_TRUE(P->DataSaved);
    ASSERT_FALSE(h.infos.empty());
    EXPECT_NE(h.infos.back().find("Invalid file for this program"), std::string::npos);
    EXPECT_EQ(fe.recent, std::vector<std::string>{dir / "bad.DAT"});
}

TEST_F(Files, MissingFileLeavesTheProblem) {
    open(dir / "a.DAT");
    files.OpenInputFile(dir / "gone.DAT", false);
    EXPECT_EQ(P->CurrentFileName, dir / "a.DAT");
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0].rfind("Error - File not found.", 0), 0u);

    files.OpenRecentFile("&1 " + (dir / "gone.DAT"));
    ASSERT_EQ(h.infos.size(), 2u);
    EXPECT_EQ(h.infos[1], T(693) + " " + (dir / "gone.DAT"));
}

TEST_F(Files, RecentEntryOpensItsFile) {
    files.OpenRecentFile("&3 " + (dir / "a.DAT"));
    EXPECT_EQ(P->CurrentFileName, dir / "a.DAT");
    EXPECT_EQ(fe.recent, std::vector<std::string>{dir / "a.DAT"});
}

struct CloseCase {
    const char* name;
    bool untitled;
    bool saved;
    Answer answer;
    bool allowed;
    bool written;
};

TEST_F(Files, CloseQuestionTable) {
    const CloseCase cases[] = {
        {"nothing changed", false, true, Answer::Yes, true, false},
        {"changed, Yes", false, false, Answer::Yes, true, true},
        {"changed, No", false, false, Answer::No, true, false},
        {"changed, Cancel", false, false, Answer::Cancel, false, false},
        {"untitled, Yes", true, false, Answer::Yes, true, true},
        {"untitled, No", true, false, Answer::No, true, false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.untitled) {
            files.MakeNewProblem();
            fe.saveName = dir / "new.DAT";
            fs::remove(dir / "new.DAT");
        } else {
            open(dir / "a.DAT");
            fs::remove(dir / "a.DAT");
        }
        P->DataSaved = c.saved;
        h.questions.clear();
        h.answers = {c.answer};

        EXPECT_EQ(files.FormCloseQuery(), c.allowed);
        if (c.saved) {
            EXPECT_TRUE(h.questions.empty());
        } else {
            ASSERT_EQ(h.questions.size(), 1u);
            EXPECT_EQ(h.questions[0], c.untitled ? T(697) + " (DAT, QDP)?" : T(698) + " A.DAT + A.QDP?");
        }
        EXPECT_EQ(fs::exists(dir / (c.untitled ? "new.DAT" : "a.DAT")), c.written);
        if (!c.untitled && !c.written) {
            // Put the file back for the next case.
            auto Q = std::make_unique<Problem>();
            std::string error;
            WriteDatFile(*Q, dir / "a.DAT", error);
        }
    }
}

TEST_F(Files, CloseRefusedDuringRun) {
    P->Solving = true;
    EXPECT_FALSE(files.FormCloseQuery());
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], T(696));
    EXPECT_EQ(fe.raised, 1);
    EXPECT_TRUE(h.questions.empty());
}

// The close of the program during the run of a batch job is a person's at the screen: it is
// refused with the same box as during any run (not only a line in the log, where nobody looks
// while the window does not close), and whoever started the job reads it on standard error.
TEST_F(Files, CloseRefusedDuringABatchRunIsSaidToThePersonAndOnStandardError) {
    P->Solving = true;
    P->BatchMode = true;
    std::ostringstream err;
    std::streambuf* const old = std::cerr.rdbuf(err.rdbuf());
    const bool allowed = files.FormCloseQuery();
    std::cerr.rdbuf(old);
    EXPECT_FALSE(allowed);
    EXPECT_EQ(h.infos, std::vector<std::string>{T(696)});
    EXPECT_EQ(err.str(), T(696) + "\n");
    EXPECT_EQ(h.batch, std::vector<std::string>{T(696)});
    EXPECT_EQ(fe.raised, 1);
    EXPECT_TRUE(h.questions.empty());
}

// The bitmap editor's question comes first; Cancel there ends the close: no question about
// the data or the temperature field follows. Otherwise the others follow as they would.
TEST_F(Files, CancelAtThePictureQuestionAsksNothingMore) {
    open(dir / "a.DAT");
    Touch(dir / "A.Tij");
    std::vector<std::string> written;
    files.writeTemperatureField = [&](Problem&, const std::string& path) {
        written.push_back(path);
        return true;
    };
    P->IterCount = 40;
    FieldRunEnded(*P, FieldEnd::Stopped);
    struct Case {
        bool pictureLetsGo;
        std::size_t questions;  // asked after the picture's
        bool allowed;
    };
    const Case cases[] = {{false, 0, false}, {true, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureLetsGo ? "picture saved or not" : "Cancel at the picture");
        int pictureQuestions = 0;
        fe.drawingHooks.pictureCloseQuery = [&] {
            ++pictureQuestions;
            return c.pictureLetsGo;
        };
        P->DataSaved = false;
        h.questions.clear();
        h.answers = {Answer::No, Answer::No};
        fe.stepQueries = 0;
        EXPECT_EQ(files.FormCloseQuery(), c.allowed);
        EXPECT_EQ(pictureQuestions, 1);
        EXPECT_EQ(h.questions.size(), c.questions);
        if (!c.pictureLetsGo) {
            EXPECT_EQ(fe.stepQueries, 0);
        }
    }
    EXPECT_TRUE(written.empty());
}

TEST_F(Files, TemperatureFieldQuestionFollowsEvenACancelledSave) {
    open(dir / "a.DAT");
    Touch(dir / "A.TIJ");  // found whatever the letter case of its name
    std::vector<std::string> written;
    files.writeTemperatureField = [&](Problem&, const std::string& path) {
        written.push_back(path);
        return true;
    };
    // A field that no run produced is never offered for saving over the file: neither the
    // initial field of the opened file nor that of a run that diverged.
    EXPECT_TRUE(files.FormCloseQuery());
    P->IterCount = 40;
    FieldRunEnded(*P, FieldEnd::Diverged);
    EXPECT_TRUE(files.FormCloseQuery());
    EXPECT_TRUE(h.questions.empty());
    EXPECT_TRUE(written.empty());

    // A field a run iterated is.
    FieldRunEnded(*P, FieldEnd::Stopped);
    P->DataSaved = false;
    h.answers = {Answer::Cancel, Answer::Yes};
    EXPECT_FALSE(files.FormCloseQuery());
    ASSERT_EQ(h.questions.size(), 2u);
    // Named as the data file's upper-cased name with ".Tij", whatever its spelling on disk.
    EXPECT_EQ(h.questions[1], T(694) + " (A.Tij)");
    EXPECT_EQ(written, std::vector<std::string>{dir / "A.TIJ"});

    // Cancel at the field question keeps the program open even when the data was saved.
    P->DataSaved = true;
    h.answers = {Answer::Cancel};
    EXPECT_FALSE(files.FormCloseQuery());
    h.answers = {Answer::No};
    EXPECT_TRUE(files.FormCloseQuery());
}

// A field the person asked to keep and that could not be written (its box said why) keeps the
// program open: closing would lose it. A batch job, which nobody answers, still ends.
TEST_F(Files, AFieldThatCannotBeWrittenKeepsTheProgramOpen) {
    open(dir / "a.DAT");
    Touch(dir / "A.Tij");
    int writes = 0;
    files.writeTemperatureField = [&](Problem&, const std::string&) {
        ++writes;
        return false;
    };
    P->IterCount = 40;
    FieldRunEnded(*P, FieldEnd::Stopped);
    h.answers = {Answer::Yes};
    EXPECT_FALSE(files.FormCloseQuery());
    EXPECT_EQ(writes, 1);
    h.answers = {Answer::No};
    EXPECT_TRUE(files.FormCloseQuery());
    P->BatchMode = true;
    h.answers = {Answer::Yes};
    EXPECT_TRUE(files.FormCloseQuery());
    P->BatchMode = false;
}

// The field file beside the data file continues what that file describes: a field solved
// before a change is offered while the data file on disk is still the one it was solved from
// (the change not saved), a field solved after a change only once the change is saved.
TEST_F(Files, TemperatureFieldOfferedOnlyBesideTheDataItWasSolvedFrom) {
    std::vector<std::string> written;
    files.writeTemperatureField = [&](Problem&, const std::string& path) {
        written.push_back(path);
        return true;
    };
    const struct {
        const char* name;
        bool solvedAfterTheChange;
        Answer saveTheChange;
        bool offered;
    } cases[] = {
        {"changed after the run, not saved", false, Answer::No, true},
        {"changed after the run, saved", false, Answer::Yes, false},
        {"solved after the change, not saved", true, Answer::No, false},
        {"solved after the change, saved", true, Answer::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(dir / "a.DAT");
        Touch(dir / "A.TIJ");
        const auto run = [&] {
            RememberFieldInputs(*P);
            P->IterCount = 40;
            FieldRunEnded(*P, FieldEnd::Finished);
        };
        if (!c.solvedAfterTheChange) run();
        P->BCTypes[2].r = 0.25f;
        MarkProblemChanged(*P);
        if (c.solvedAfterTheChange) run();
        h.questions.clear();
        written.clear();
        h.answers = {c.saveTheChange, Answer::Yes};
        EXPECT_TRUE(files.FormCloseQuery());
        EXPECT_EQ(written.size(), c.offered ? 1u : 0u);
        EXPECT_EQ(h.questions.size(), c.offered ? 2u : 1u);
    }
}

// A pause file's field is read back as the result of the problem saved with it: a field solved
// before a change goes into one only when the person agrees, asked with the reason.
TEST_F(Files, PauseFileOfAFieldSolvedBeforeAChangeAsksFirst) {
    open(dir / "a.DAT");
    RememberFieldInputs(*P);
    P->IterCount = 40;
    FieldRunEnded(*P, FieldEnd::Finished);
    P->BCTypes[2].r = 0.25f;
    MarkProblemChanged(*P);
    fe.saveName = dir / "p.PSE";
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        h.questions.clear();
        h.answers = {answer};
        files.SaveSucceeded = true;
        files.SaveAsClick(FileKind::Pse);
        ASSERT_EQ(h.questions.size(), 1u);
        // The changed type is named.
        EXPECT_EQ(h.questions[0], std::string(kStaleFieldQuestion) +
                                      " (type 2 was 1 °C (R=0.13 m²·K/W) when the field was solved and is 1 °C "
                                      "(R=0.25 m²·K/W) now). Write it anyway?");
        EXPECT_EQ(fs::exists(dir / "p.PSE"), answer == Answer::Yes);
        EXPECT_EQ(files.SaveSucceeded, answer == Answer::Yes);
    }
}

// The field beside an opened file is offered by its upper-cased name; a batch job reads the
// field of its own option instead and is asked nothing.
TEST_F(Files, TemperatureFieldOfferedAfterOpening) {
    struct Case {
        const char* name;
        bool batch;
        Answer answer;
        bool read;
    };
    const Case cases[] = {
        {"Yes reads it", false, Answer::Yes, true},
        {"No leaves it", false, Answer::No, false},
        {"batch job", true, Answer::Yes, false},
    };
    Touch(dir / "a.tij");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> read;
        files.readTemperatureField = [&](Problem&, const std::string& path) {
            read.push_back(path);
            return true;
        };
        P->BatchMode = c.batch;
        h.questions.clear();
        h.batch.clear();
        h.answers = {c.answer};

        open(dir / "a.DAT");

        if (c.batch) {
            EXPECT_TRUE(h.questions.empty());
            EXPECT_TRUE(h.batch.empty());
        } else {
            ASSERT_EQ(h.questions.size(), 1u);
            EXPECT_EQ(h.questions[0], T(673) + " (A.Tij)");
        }
        EXPECT_EQ(read, c.read ? std::vector<std::string>{dir / "a.tij"} : std::vector<std::string>{});
    }
}

// The close question judges by the name without its folder: a file called untitled.dat is
// saved under a new name and has no field question.
TEST_F(Files, FileNamedUntitledIsClosedAsAProblemWithoutAFile) {
    auto Q = std::make_unique<Problem>();
    std::string error;
    ASSERT_TRUE(WriteDatFile(*Q, dir / "untitled.dat", error)) << error;
    Touch(dir / "UNTITLED.Tij");
    open(dir / "untitled.dat");
    bool fieldWritten = false;
    files.writeTemperatureField = [&](Problem&, const std::string&) { return fieldWritten = true; };
    P->DataSaved = false;
    fe.saveName = dir / "kept.DAT";
    h.answers = {Answer::Yes};

    EXPECT_TRUE(files.FormCloseQuery());

    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], T(697) + " (DAT, QDP)?");
    EXPECT_EQ(fe.saveDialogs, 1);
    EXPECT_TRUE(fs::exists(dir / "kept.DAT"));
    EXPECT_FALSE(fieldWritten);
}

TEST_F(Files, NewAsksFirst) {
    open(dir / "a.DAT");
    h.answers = {Answer::Cancel};
    files.NewClick();
    EXPECT_EQ(P->CurrentFileName, dir / "a.DAT");
    EXPECT_EQ(h.questions.back(), T(691));

    h.answers = {Answer::Yes};
    files.NewClick();
    EXPECT_EQ(P->CurrentFileName, "UNTITLED.DAT");
    EXPECT_EQ(P->MeshCellsMax, 50);
}

TEST_F(Files, SaveOfUntitledAsksForAName) {
    files.MakeNewProblem();
    fe.saveName = dir / "first";
    files.SaveClick(FileKind::Dat);
    EXPECT_EQ(P->CurrentFileName, dir / "first.DAT");
    EXPECT_TRUE(fs::exists(dir / "first.DAT"));
    EXPECT_TRUE(P->DataSaved);

    // A save that cannot be written (its folder is a file) says why, clears SaveSucceeded
    // and keeps the name in use.
    Touch(dir / "plain");
    fe.saveName = dir / "plain/x.DAT";
    files.SaveSucceeded = true;
    files.SaveAsClick(FileKind::Dat);
    EXPECT_FALSE(files.SaveSucceeded);
    ASSERT_FALSE(h.infos.empty());
    EXPECT_EQ(h.infos.back().rfind("Error - Not saved. - File X.DAT: ", 0), 0u) << h.infos.back();
    EXPECT_EQ(P->CurrentFileName, dir / "first.DAT");

    // Save As onto a named pipe: refused with what the name is, no disk blamed, and the
    // pipe stays a pipe.
    ASSERT_EQ(mkfifo((dir / "pipe.DAT").c_str(), 0644), 0);
    fe.saveName = dir / "pipe.DAT";
    files.SaveSucceeded = true;
    files.SaveAsClick(FileKind::Dat);
    EXPECT_FALSE(files.SaveSucceeded);
    EXPECT_EQ(h.infos.back(), "Error - File PIPE.DAT: " + (dir / "pipe.DAT") +
                                  " is not a regular file (a named pipe); nothing was written to it.");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "pipe.DAT")));
    EXPECT_EQ(P->CurrentFileName, dir / "first.DAT");
}

// Save As into another folder, and on into a third: the step file named relative to the first
// folder is named by its full path, so the saved files and the problem still find it; back in
// its own folder it is named relative again.
TEST_F(Files, SaveAsIntoAnotherFolderKeepsTheStepFile) {
    TempFolder other, third;
    Touch(dir / "steps.fun", "0\t1\r\n");
    open(dir / "a.DAT");
    P->TimeFuncs[1].letter = 'B';
    P->TimeFuncs[1].kind = 2;
    P->TimeFuncs[1].stepfile = "steps.fun";
    const std::pair<std::string, std::string> saves[] = {
        {other / "b.DAT", dir / "steps.fun"},
        {third / "c.DAT", dir / "steps.fun"},
        {dir / "d.DAT", "steps.fun"},
    };
    for (const auto& [target, named] : saves) {
        SCOPED_TRACE(target);
        fe.saveName = target;
        files.SaveAsClick(FileKind::Dat);
        ASSERT_EQ(P->CurrentFileName, target);
        EXPECT_EQ(P->TimeFuncs[1].stepfile, named);
        EXPECT_NE(ReadBytes(target).find("step file:" + named + "\r\n"), std::string::npos);
    }
    h.infos.clear();
    open(third / "c.DAT");
    EXPECT_TRUE(h.infos.empty()) << ::testing::PrintToString(h.infos);
    EXPECT_EQ(P->StepTables[1].lines, std::vector<std::string>{"0\t1"});
}

// A save refused for what the problem holds is no fault of the disk: the box says so under a
// heading of its own, and counts the corners as the boundary table counts them.
// A save the file system refuses says what happened in the system's words, and blames no
// disk for what is no fault of one; the file on disk stays as it was.
TEST_F(Files, FailedSavesSayWhatHappened) {
    open(dir / "a.DAT");
    const std::string before = ReadBytes(dir / "a.DAT");
    Touch(dir / "plain");
    struct Case {
        const char* name;
        std::string target;
        rlim_t limit;  // a file-size limit for the save (0: none)
        std::string reason;
    };
    const Case cases[] = {
        {"a folder that does not exist", dir / "nowhere/deeper/x.DAT", 0,
         "its folder " + (dir / "nowhere/deeper") + " does not exist"},
        {"a folder that is a file", dir / "plain/x.DAT", 0, (dir / "plain") + " is not a folder"},
        {"a file-size limit", dir / "a.DAT", 100, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fe.saveName = c.target;
        h.infos.clear();
        files.SaveSucceeded = true;
        {
            std::optional<nodra::testing::FileSizeLimit> limit;
            if (c.limit) limit.emplace(c.limit);
            files.SaveAsClick(FileKind::Dat);
        }
        EXPECT_FALSE(files.SaveSucceeded);
        ASSERT_EQ(h.infos.size(), 1u);
        EXPECT_EQ(h.infos[0].rfind("Error - Not saved. - File X.DAT: ", 0) == 0 ||
                      h.infos[0].rfind("Error - Not saved. - File A.DAT: ", 0) == 0,
                  true)
            << h.infos[0];
        EXPECT_NE(h.infos[0].find(c.reason), std::string::npos) << h.infos[0];
        EXPECT_EQ(h.infos[0].find("isk"), std::string::npos) << h.infos[0];
        EXPECT_EQ(h.infos[0].find("No such file or directory"), std::string::npos) << h.infos[0];
    }
    EXPECT_EQ(ReadBytes(dir / "a.DAT"), before);
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(Files, RefusalsOfTheProblemAreNotDiskErrors) {
    const struct {
        const char* name;
        FileKind kind;
        void (*spoil)(Problem&);
        const char* reason;
    } cases[] = {
        {"a rectangle outside the mesh", FileKind::Dat,
         [](Problem& Q) {
             Q.NumThermRects = 1;
             Q.ThermRects[1] = MeshRect{0, 0, 1, 3, 1};
         },
         "material rectangle 1 lies outside the input mesh of 1 x 1 segments."},
        {"the first corner outside the mesh", FileKind::Dat, [](Problem& Q) { Q.BoundPtJ[0] = 7; },
         "boundary corner 1 (i=0, j=7) lies outside the input mesh of 1 x 1 segments."},
        {"a diverged field", FileKind::Pse,
         [](Problem& Q) { Q.CellTemp(1, 1) = std::numeric_limits<double>::quiet_NaN(); },
         "The temperature field holds a value that is not a number (the last run diverged)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(dir / "a.DAT");
        ASSERT_NE(P->CellCode(1, 1), 0);
        c.spoil(*P);
        fe.saveName = dir / "x";
        h.infos.clear();
        files.SaveAsClick(c.kind);
        EXPECT_FALSE(files.SaveSucceeded);
        ASSERT_EQ(h.infos.size(), 1u);
        const std::string file = c.kind == FileKind::Dat ? "X.DAT" : "X.PSE";
        const std::string heading = "Not saved - the problem cannot be written as it stands. - File " + file + ": ";
        EXPECT_EQ(h.infos[0].rfind(heading, 0), 0u) << h.infos[0];
        EXPECT_NE(h.infos[0].find(c.reason), std::string::npos) << h.infos[0];
        EXPECT_EQ(h.infos[0].find("Disk"), std::string::npos) << h.infos[0];
        EXPECT_FALSE(fs::exists(dir / file));
    }
}

}  // namespace

// The Update guesses the boundary-condition types of a new problem's drawing, and keeps those
// of an opened file: opening clears the guess, New sets it again.
TEST_F(Files, NewGuessesTheTypesAtTheUpdateAndOpenKeepsTheFilesTypes) {
    bool& guess = TheConversion().settings.GuessBCsAtUpdate;
    guess = false;
    files.MakeNewProblem();
    EXPECT_TRUE(guess);
    open(dir / "a.DAT");
    EXPECT_FALSE(guess);
    guess = false;
    files.MakeNewProblem();
    EXPECT_TRUE(guess);
}

// A changed step table is not part of the data file: every command that replaces or leaves
// the problem asks the step tables, whatever was answered about the data, and stops when
// they refuse; the problem then stays as it was.
TEST_F(Files, EveryCommandThatReplacesTheProblemAsksTheStepTablesFirst) {
    std::string error;
    ASSERT_TRUE(WriteDatFile(*std::make_unique<Problem>(), dir / "b.DAT", error)) << error;
    bool left = false;  // closing: whether the problem may be left
    struct Case {
        const char* name;
        std::function<void()> command;
        std::deque<Answer> answers;  // to the questions before the step tables'
        std::string replacedBy;      // the problem's file after the command
    };
    const Case cases[] = {
        {"Open *.DAT", [&] { files.OpenClick(FileKind::Dat); }, {Answer::No}, dir / "b.DAT"},
        {"Open *.PSE", [&] { files.OpenClick(FileKind::Pse); }, {Answer::No}, dir / "b.DAT"},
        {"recent file", [&] { files.OpenRecentFile("&1 " + (dir / "b.DAT")); }, {Answer::No}, dir / "b.DAT"},
        {"New", [&] { files.NewClick(); }, {Answer::Yes, Answer::No}, "UNTITLED.DAT"},
        {"closing", [&] { left = files.FormCloseQuery(); }, {Answer::No}, dir / "a.DAT"},
    };
    for (const Case& c : cases) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (letGo ? ", tables let go" : ", tables refuse"));
            open(dir / "a.DAT");
            P->DataSaved = false;
            fe.openName = dir / "b.DAT";
            fe.stepQueries = 0;
            fe.stepTablesLetGo = letGo;
            h.answers = c.answers;
            left = letGo;
            c.command();
            EXPECT_EQ(left, letGo);
            EXPECT_EQ(fe.stepQueries, 1);
            EXPECT_EQ(P->CurrentFileName, letGo ? c.replacedBy : dir / "a.DAT");
        }
    }
}

// The data file names the step files: before it is written, under whatever name, the changed
// step tables are offered for saving; cancelled there, nothing is written and the save fails.
TEST_F(Files, EverySaveOffersTheStepTablesFirst) {
    struct Case {
        const char* what;
        std::function<void()> save;
        std::string target;
    };
    const Case cases[] = {
        {"Save *.DAT", [&] { files.SaveClick(FileKind::Dat); }, dir / "a.DAT"},
        {"Save As *.DAT", [&] { files.SaveAsClick(FileKind::Dat); }, dir / "b.DAT"},
        {"Save As *.PSE", [&] { files.SaveAsClick(FileKind::Pse); }, dir / "b.PSE"},
    };
    for (const Case& c : cases) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (letGo ? ", tables let go" : ", tables refuse"));
            fs::remove(dir / "b.DAT");
            fs::remove(dir / "b.PSE");
            open(dir / "a.DAT");
            P->DataSaved = false;
            fe.saveName = c.target;
            fe.stepOffers.clear();
            fe.stepOfferLetsGo = letGo;
            files.SaveSucceeded = true;
            c.save();
            EXPECT_EQ(fe.stepOffers, std::vector<std::string>{c.target});
            EXPECT_EQ(files.SaveSucceeded, letGo);
            EXPECT_EQ(P->DataSaved, letGo);
            if (c.target != dir / "a.DAT") {
                EXPECT_EQ(fs::exists(c.target), letGo);
            }
        }
    }
}

// Leaving the problem: the step tables are asked before the data, so that a table saved under
// a new name is named by the data file saved after it; a table that refuses ends the questions.
TEST_F(Files, ClosingAsksTheStepTablesBeforeTheData) {
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "tables let go" : "tables refuse");
        open(dir / "a.DAT");
        P->DataSaved = false;
        fe.stepQueries = 0;
        fe.stepTablesLetGo = letGo;
        h.questions.clear();
        h.answers = {Answer::No};
        EXPECT_EQ(files.FormCloseQuery(), letGo);
        EXPECT_EQ(fe.stepQueries, 1);
        // The data's question only after tables that let go.
        EXPECT_EQ(h.questions.size(), letGo ? 1u : 0u);
    }
}

// Save in the other kind than the file opened (Save *.DAT with a pause file open, Save *.PSE
// with a data file open) writes beside it under the other extension: a file of the person's
// there already is replaced only after a question; No leaves every byte of it and the
// problem on its own file. Save in the file's own kind asks nothing.
TEST_F(Files, SaveInTheOtherKindAsksBeforeReplacingAFileNotOpened) {
    struct Case {
        const char* opened;
        FileKind openedKind;
        FileKind saved;
        const char* other;
    };
    const Case cases[] = {
        {"wall.PSE", FileKind::Pse, FileKind::Dat, "wall.DAT"},
        {"wall.DAT", FileKind::Dat, FileKind::Pse, "wall.PSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        open(dir / "a.DAT");
        fe.saveName = dir / c.opened;
        files.SaveAsClick(c.openedKind);
        ASSERT_EQ(P->CurrentFileName, dir / c.opened);
        const std::string persons = "a file of the person's, not the one opened\r\n";
        Touch(dir / c.other, persons);

        h.questions.clear();
        h.answers = {Answer::No};
        files.SaveSucceeded = true;
        files.SaveClick(c.saved);
        ASSERT_EQ(h.questions.size(), 1u);
        EXPECT_EQ(h.questions[0], UpperFileName(dir / c.other) + " already exists, and it is not the file opened here (" +
                                      UpperFileName(dir / c.opened) + ").\nDo you want to replace it?");
        EXPECT_EQ(ReadBytes(dir / c.other), persons);
        EXPECT_FALSE(files.SaveSucceeded);
        EXPECT_EQ(P->CurrentFileName, dir / c.opened);

        // Its own kind: the file opened is saved without a question.
        files.SaveClick(c.openedKind);
        EXPECT_EQ(h.questions.size(), 1u);

        h.answers = {Answer::Yes};
        files.SaveClick(c.saved);
        EXPECT_EQ(h.questions.size(), 2u);
        EXPECT_NE(ReadBytes(dir / c.other), persons);
        EXPECT_EQ(P->CurrentFileName, dir / c.other);
        fs::remove(dir / c.other);
    }
}
