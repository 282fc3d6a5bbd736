#pragma once
// The File menu's commands on the problem: opening a data or pause file, a new problem,
// saving in either kind, and the question whether the current problem may be left. File
// dialogs and windows are reached through FileFrontEnd; messages and questions through the
// host.

#include <functional>
#include <string>

#include "input/DatCursor.h"  // UpperFileName

namespace nodra {

struct Problem;

// The kinds of file the main window's dialogs choose: data and pause files, the temperature
// field, the MATLAB script and the conductance file.
enum class FileKind { Dat, Pse, Tij, Matlab, Con };

// The upper-cased extension with its dot (".DAT"), empty when there is none.
std::string UpperExtension(const std::string& path);
// Whether the problem has no file yet.
bool IsUntitled(const std::string& currentFileName);

class FileFrontEnd {
public:
    virtual ~FileFrontEnd() = default;
    // The open and save dialogs; false when cancelled. Save dialogs ask before overwriting.
    virtual bool chooseOpenFile(FileKind, std::string&) { return false; }
    virtual bool chooseSaveFile(FileKind, std::string&) { return false; }
    // Closes the result windows and hides the input windows.
    virtual void clearWindows() {}
    // The main caption from CurrentFileName.
    virtual void setTitle() {}
    virtual void setBusyCursor(bool) {}
    // The recorder's ClearList (which asks itself) and its close question.
    virtual void clearRecorder() {}
    virtual bool recorderCloseQuery() { return true; }
    // The step tables' questions to save a changed table ("Do you wish to save the changes of
    // the step list for function n?"), asked before the problem is replaced or left; false
    // when one was cancelled.
    virtual bool stepTablesCloseQuery() { return true; }
    // Before a data or pause file is written under `dataFile`: the step tables of the
    // step-wise functions changed since they were last saved are offered for saving (the same
    // question), so that the file names the step file holding what was typed. False when one
    // was cancelled.
    virtual bool offerStepTablesSave(const std::string& /*dataFile*/) { return true; }
    // The bitmap editor's close question.
    virtual bool bitmapEditorCloseQuery() {
        return drawingHooks.pictureCloseQuery ? drawingHooks.pictureCloseQuery() : true;
    }
    // Before a data or pause file is written: the bitmap editor offers a changed picture for
    // saving, so that the file's picture line can name it. False when cancelled.
    virtual bool offerPictureSave() { return drawingHooks.pictureSaveOffer ? drawingHooks.pictureSaveOffer() : true; }
    // A file was opened from the menu, the list or the command line.
    virtual void addRecentFile(const std::string&) {}
    // After an open or a new problem: a visible post-processor re-lays out, a visible 3-D
    // graph updates.
    virtual void problemReplaced() {}
    // What the pre-processor does with the file commands, set by the program's wiring.
    struct DrawingHooks {
        std::function<void()> newDrawing;
        // Each false when its file could not be written (and has said why).
        std::function<bool(const std::string& dataFile)> saveDrawing;
        // The bitmap editor: a new empty picture, and its question to save a changed one.
        std::function<void()> newPicture;
        std::function<bool()> pictureCloseQuery;
        std::function<bool()> pictureSaveOffer;
        // The picture's material list, saved beside the picture with the data file.
        std::function<bool()> savePictureList;
    };
    DrawingHooks drawingHooks;
    // New drawings in the pre-processor and the bitmap editor (the New command).
    virtual void newDrawings() {
        if (drawingHooks.newDrawing) drawingHooks.newDrawing();
        if (drawingHooks.newPicture) drawingHooks.newPicture();
    }
    // Saves the drawing, and the picture's material list, beside a data or pause file just
    // written. False when either could not be written: the problem is then not saved.
    virtual bool saveDrawing(const std::string& dataFile) {
        const bool drawing = !drawingHooks.saveDrawing || drawingHooks.saveDrawing(dataFile);
        const bool list = !drawingHooks.savePictureList || drawingHooks.savePictureList();
        return drawing && list;
    }
    // The solve window: brought to the front when closing is refused during a run.
    virtual void raiseRunWindow() {}
};

class FileCommands {
public:
    FileCommands(Problem& P, FileFrontEnd& frontEnd);
    // The windows it works with (the wiring gives them the drawing's part).
    FileFrontEnd& frontEnd() { return fe_; }

    // Opens a data file (pause false) or a pause file. Its folder becomes the current
    // folder. A bad file has been reported by its reader and leaves a new problem.
    void OpenInputFile(const std::string& name, bool pause);
    // Resets everything to a new problem.
    void MakeNewProblem();

    // Menu commands.
    void NewClick();
    void OpenClick(FileKind menuKind);
    // Save *.DAT / *.PSE to CurrentFileName (a problem without a file asks for a name).
    void SaveClick(FileKind kind);
    void SaveAsClick(FileKind kind);
    // Saves the current problem in its own kind: a pause file as a pause file, anything else
    // as a data file, a problem without a file through Save As.
    void SaveCurrent();
    // A click on a recent-files entry (the entry's caption).
    void OpenRecentFile(const std::string& caption);
    // Opens a file by its extension (".DAT" data, ".PSE" pause, anything else nothing) and
    // enters it in the recent-files list. False when nothing was opened.
    bool OpenByExtension(const std::string& name);

    // The close question: true when the current problem may be left.
    bool FormCloseQuery();

    // Set before a save is started from a question; a cancelled or failed save clears it.
    bool SaveSucceeded = false;

    // The temperature-field file NAME.Tij beside the data file: its reader and writer (none
    // yet: then neither the offer after opening nor the question at closing is made).
    std::function<bool(Problem&, const std::string&)> readTemperatureField;
    std::function<bool(Problem&, const std::string&)> writeTemperatureField;

private:
    bool writeFile(FileKind kind, const std::string& name);
    std::string tijFileFor(const std::string& name) const;

    Problem& P_;
    FileFrontEnd& fe_;
};

}  // namespace nodra
