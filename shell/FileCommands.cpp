#include "shell/FileCommands.h"

#include <filesystem>
#include <system_error>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"
#include "core/SolvedField.h"
#include "core/TextFile.h"
#include "input/DatFile.h"
#include "input/PauseFile.h"
#include "preproc/Conversion.h"
#include "shell/BatchJob.h"
#include "shell/Folders.h"
#include "shell/RecentFiles.h"

namespace fs = std::filesystem;

namespace nodra {

namespace {

const std::string& T(int index) { return LangMenuText(index); }

std::string WithExtension(const std::string& name, const std::string& ext) {
    return fs::path(name).replace_extension(ext).string();
}

// A name as the program keeps it: absolute, so it stays valid after the current folder
// changes to the file's folder.
std::string FullName(const std::string& name) {
    std::error_code ec;
    const fs::path full = fs::absolute(fs::path(name), ec);
    return ec ? name : full.lexically_normal().string();
}

// The temperature field of a data or pause file: its upper-cased name with ".Tij". Questions
// name it so; the file itself is found in the current folder in any letter case.
std::string TijNameFor(const std::string& name) { return WithExtension(UpperFileName(name), ".Tij"); }

// A question about the temperature field, with the file's name in brackets after it. The
// bracket is closed: without it the name reads as if the text had been cut off.
std::string TijQuestion(int message, const std::string& name) { return T(message) + " (" + TijNameFor(name) + ")"; }

}  // namespace

std::string UpperExtension(const std::string& path) { return UpperCase(fs::path(path).extension().string()); }

bool IsUntitled(const std::string& currentFileName) { return currentFileName == "UNTITLED.DAT"; }

FileCommands::FileCommands(Problem& P, FileFrontEnd& frontEnd) : P_(P), fe_(frontEnd) {}

std::string FileCommands::tijFileFor(const std::string& name) const {
    return FindFileNoCase(CurrentFolder(), TijNameFor(name));
}

void FileCommands::OpenInputFile(const std::string& name, bool pause) {
    Problem& P = P_;
    const std::string path = FullName(name);
    // The types of an opened file are the person's: an Update keeps them.
    TheConversion().settings.GuessBCsAtUpdate = false;
    P.InputError = false;
    fe_.setBusyCursor(true);
    P.ModelBuilt = false;
    fe_.clearWindows();

    // A file that cannot be read is reported and leaves the problem as it is.
    // Checked without opening it: a named pipe would hold the open until a writer comes.
    if (const std::string notFile = NotARegularFile(path); !notFile.empty()) {
        std::error_code ec;
        if (fs::exists(path, ec))
            ShowRunError(P, 300, "\r\n - " + notFile);
        else
            ShowRunError(P, 2, " - File " + UpperFileName(path));
        fe_.setBusyCursor(false);
        return;
    }
    P.ReadingDataFile = true;
    EnterFolder(fs::path(path).parent_path().string());
    fe_.clearRecorder();
    P.CurrentFileName = path;
    fe_.setTitle();

    if (pause) {
        if (ReadPseFile(P, path)) P.FieldValid = true;
    } else {
        ReadDatFile(P, path);
    }

    // A batch job reads the field of its own "x" option; it is not offered here.
    if (!P.DatReadError && !P.BatchMode && readTemperatureField) {
        const std::string tij = tijFileFor(P.CurrentFileName);
        std::error_code ec;
        if (fs::exists(tij, ec) &&
            Ask(P, TijQuestion(673, P.CurrentFileName), Buttons::YesNo, Answer::No) == Answer::Yes)
            readTemperatureField(P, tij);
    }
    P.ModelBuilt = false;
    P.ReadingDataFile = false;

    if (P.DatReadError) {
        // The reader has reported the bad file ("Invalid file for this program") and reset
        // the tables; the windows follow the new problem.
        MakeNewProblem();
    } else {
        P.CurrentFileName = path;
        fe_.setTitle();
        // The windows follow the problem read also when its model has an error: the tables
        // are the file's all the same, and a window still showing the old ones would write
        // them back into it.
        fe_.problemReplaced();
    }
    fe_.setBusyCursor(false);
    MarkProblemSaved(P);
}

void FileCommands::MakeNewProblem() {
    Problem& P = P_;
    // A new drawing gets its types guessed by the Update until the boundary-condition window
    // has been shown.
    TheConversion().settings.GuessBCsAtUpdate = true;
    P.Opt.UseMesh = 0;
    P.MeshCellsX = P.MeshCellsY = P.MeshCellsMax = 50;
    fe_.clearRecorder();
    fe_.clearWindows();
    SetNewProblemDefaults(P);
    InitProblemData(P);
    ResetTDepOptions(P);
    // The new problem names no picture: the picture line of its data file follows the editor.
    P.PicFileName = "NONE";
    fe_.setTitle();
    P.ModelBuilt = false;
    fe_.problemReplaced();
}

void FileCommands::NewClick() {
    fe_.clearWindows();
    if (Ask(P_, T(691), Buttons::YesCancel, Answer::Cancel) != Answer::Yes) return;
    if (!FormCloseQuery()) return;
    MakeNewProblem();
    fe_.newDrawings();
    // Clearing the recorder and the drawings edits nothing of the person's: the new problem
    // is as saved until something is changed.
    MarkProblemSaved(P_);
}

bool FileCommands::writeFile(FileKind kind, const std::string& name) {
    Problem& P = P_;
    const std::string target = kind == FileKind::Dat ? DatFileNameFor(name) : PseFileNameFor(name);
    // The picture line names only a picture saved in a file: a changed one is offered first.
    if (!fe_.offerPictureSave()) return false;
    // The step file lines name only tables saved in a file: a changed one is offered first.
    if (!fe_.offerStepTablesSave(target)) return false;
    // A pause file's field is read back as the result of the problem it is saved with.
    if (kind == FileKind::Pse && !MayExportField(P)) return false;
    std::string error;
    SaveFault fault = SaveFault::None;
    const bool ok =
        kind == FileKind::Dat ? WriteDatFile(P, target, error, &fault) : WritePseFile(P, target, error, &fault);
    if (!ok) {
        // The file on disk is as it was (saves go through a temporary file). The reason says
        // what went wrong in its own words: a full disk, a file-size limit, a folder that is
        // not there, a pipe or a device under the name. A problem that cannot be written as
        // it stands is said to be one.
        const bool notAFile = !NotAFileToReplace(target).empty();
        const std::string heading = notAFile                   ? std::string("Error -")
                                    : fault == SaveFault::Disk ? std::string("Error - Not saved. -")
                                    : std::string("Not saved - the problem cannot be written as it stands. -");
        const std::string text = heading + " File " + UpperFileName(target) + ": " + error;
        host().log(text);
        InfoBox(P, text);
        return false;
    }
    // Names relative to the old folder are now named as the saved file names them.
    RebaseFileNames(P, target);
    P.CurrentFileName = target;
    fe_.setTitle();
    // The problem is saved only with every file that travels with it: a drawing refused
    // (a pipe or a folder under its name, a full disk) leaves it unsaved, so that Exit, New
    // and Open ask again rather than lose the drawing.
    if (!fe_.saveDrawing(target)) return false;
    MarkProblemSaved(P);
    return true;
}

void FileCommands::SaveClick(FileKind kind) {
    if (IsUntitled(P_.CurrentFileName)) {
        SaveAsClick(kind);
        return;
    }
    // The problem is saved in the other kind beside its file (a pause file's problem as
    // NAME.DAT, a data file's as NAME.PSE): a file of that name that is there already is not
    // the one opened here, and is replaced only when the person says so.
    const std::string& current = P_.CurrentFileName;
    const std::string target = kind == FileKind::Dat ? DatFileNameFor(current) : PseFileNameFor(current);
    std::error_code ec;
    if (target != current && fs::exists(fs::symlink_status(target, ec))) {
        const std::string text = UpperFileName(target) + " already exists, and it is not the file opened here (" +
                                 UpperFileName(current) + ").\nDo you want to replace it?";
        if (Ask(P_, text, Buttons::YesNo, Answer::No) != Answer::Yes) {
            SaveSucceeded = false;
            return;
        }
    }
    if (!writeFile(kind, current)) SaveSucceeded = false;
}

void FileCommands::SaveAsClick(FileKind kind) {
    std::string name;
    P_.FileDialogOpen = true;
    const bool chosen = fe_.chooseSaveFile(kind, name);
    P_.FileDialogOpen = false;
    if (!chosen || name.empty()) {
        SaveSucceeded = false;
        return;
    }
    if (!writeFile(kind, FullName(name))) SaveSucceeded = false;
}

void FileCommands::SaveCurrent() {
    if (IsUntitled(P_.CurrentFileName))
        SaveAsClick(FileKind::Dat);
    else if (UpperExtension(P_.CurrentFileName) == ".PSE")
        SaveClick(FileKind::Pse);
    else
        SaveClick(FileKind::Dat);
}

bool FileCommands::OpenByExtension(const std::string& name) {
    const std::string ext = UpperExtension(name);
    if (ext != ".PSE" && ext != ".DAT") return false;
    const std::string path = FullName(name);
    OpenInputFile(path, ext == ".PSE");
    fe_.addRecentFile(path);
    return true;
}

void FileCommands::OpenClick(FileKind menuKind) {
    Problem& P = P_;
    fe_.clearWindows();
    // The data file names the step files but does not hold the tables: a changed table is
    // offered for saving on its own, whatever the answer about the data, and before it: a
    // table saved under a new name changes the data file that names it.
    if (!fe_.stepTablesCloseQuery()) return;
    if (!P.DataSaved) {
        const std::string text = menuKind == FileKind::Dat ? T(349) + " ?" : T(697);
        switch (Ask(P, text, Buttons::YesNoCancel, Answer::No)) {
        case Answer::Yes:
            // The problem is saved in its own kind, whichever kind of file is opened next:
            // a pause file saved as a data file would lose its field.
            SaveSucceeded = true;
            SaveCurrent();
            if (!SaveSucceeded) return;
            break;
        case Answer::No:
            break;
        default:
            return;
        }
    }
    std::string name;
    P.FileDialogOpen = true;
    const bool chosen = fe_.chooseOpenFile(menuKind, name);
    P.FileDialogOpen = false;
    if (!chosen || name.empty()) return;
    OpenByExtension(name);
}

void FileCommands::OpenRecentFile(const std::string& caption) {
    if (!FormCloseQuery()) return;
    const std::string name = RecentFileList::FileNameFromCaption(caption);
    std::error_code ec;
    if (fs::exists(name, ec))
        OpenByExtension(name);
    else
        InfoBox(P_, T(693) + " " + name);
}

bool FileCommands::FormCloseQuery() {
    Problem& P = P_;
    if (P.Solving) {
        // Someone asked to close: the box is theirs, in a batch job as well.
        ShowToPersonDuringJob(P, T(696));
        fe_.raiseRunWindow();
        return false;
    }
    // Cancel at the picture's question ends the close there: the person chose to stay, and
    // a further question about the data would only ask it again.
    if (!fe_.bitmapEditorCloseQuery()) return false;
    // The step tables before the data: a table saved under a new name changes the data file
    // that names it, and the question about the data then knows it.
    bool stepsLetGo = fe_.stepTablesCloseQuery();
    bool canClose = stepsLetGo;
    // Here any file called UNTITLED.DAT counts as the problem without a file.
    const bool untitled = UpperFileName(P.CurrentFileName) == "UNTITLED.DAT";
    if (!P.DataSaved && stepsLetGo) {
        std::string text;
        if (!untitled) {
            const std::string name = UpperFileName(P.CurrentFileName);
            text = T(698) + " " + name + " + " + WithExtension(name, ".QDP") + "?";
        } else {
            text = T(697) + " (DAT, QDP)?";
        }
        switch (Ask(P, text, Buttons::YesNoCancel, Answer::No)) {
        case Answer::Yes:
            SaveSucceeded = true;
            if (untitled)
                SaveAsClick(FileKind::Dat);
            else
                SaveClick(UpperExtension(P.CurrentFileName) == ".PSE" ? FileKind::Pse : FileKind::Dat);
            canClose = canClose && SaveSucceeded;
            break;
        case Answer::No:
            break;
        default:
            canClose = false;
            break;
        }
    }
    // Asked whatever the answers so far: a refused close still offers to keep the field. A
    // field that no run produced (the initial field, a batch job that failed, a run that
    // diverged) is never offered for saving over a file, nor one of another input than the
    // data file holds after the answer above (a change after the run, saved or not: read back
    // beside that file, the field would pass for its result).
    if (!untitled && writeTemperatureField && FieldAnswersToSavedData(P)) {
        const std::string tij = tijFileFor(P.CurrentFileName);
        std::error_code ec;
        if (fs::exists(tij, ec)) {
            const Answer a = Ask(P, TijQuestion(694, P.CurrentFileName), Buttons::YesNoCancel, Answer::Yes);
            if (a == Answer::Cancel)
                canClose = false;
            else if (a == Answer::Yes && !writeTemperatureField(P, tij) && !P.BatchMode)
                canClose = false;  // the field asked for is not lost: the box said why
        }
    }
    if (canClose) canClose = fe_.recorderCloseQuery();
    return canClose;
}

}  // namespace nodra
