#pragma once
// The step table of time function n as the text the user edits: "time value" lines, opened
// from and saved to function files (*.fun), checked by Validate, and followed line by line by
// a transient run. Window 1 also imports climate files into its table.

#include <QDialog>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressDialog;

namespace nodra {

struct Problem;

class StepsWindow : public QDialog {
    Q_OBJECT

public:
    StepsWindow(Problem& P, int n, QWidget* parent = nullptr);
    // The caption joins the function's entry with a file name: rebuilt in a new language.
    void applyCaptions();

    int function() const { return n_; }

    // File dialogs (tests replace them): `save` tells a save dialog from an open one; `name`
    // comes in as the proposal and goes out as the choice. `climate` asks for a climate file.
    using FileChooser = std::function<bool(bool save, bool climate, std::string& name)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // The format dialog of the climate import (tests replace it): false when cancelled.
    using FormatChooser = std::function<bool(int& format)>;
    void setFormatChooser(FormatChooser chooser) { formatChooser_ = std::move(chooser); }

    // Loads the table's text into the editor (after a data file was read, on showing).
    void reload();
    bool ValidateSteps();
    // Before the problem is replaced: offers to save a modified table. False: stop. Before a
    // data file is written under `dataFile`, the same question; a table without a step file is
    // then proposed the default name of that data file, beside it.
    bool MyCloseQuery(const std::string& dataFile = {});
    // The data file's name changed (opened, saved under another name): a table without a step
    // file shows the default name that now follows from it.
    void dataFileRenamed();
    // The run marks the step in use: the status bar and the marked line follow the table.
    void showRunState();
    // While a run goes on the table cannot be edited.
    void DisableItems();
    void EnableItems();

    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Importstandardfile1Click();

    QPlainTextEdit* editor() const { return EditSteps; }
    QString statusText() const;
    QAction* action(const char* objectName) const;

signals:
    // The table was validated (the function window redraws its chart).
    void validated(int n);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Brings the table's lines up to the editor after a change of `added` characters at
    // `position`.
    void contentsChanged(int position, int removed, int added);
    // All lines taken again from the editor.
    void takeAllLines();
    void setEditorText(const QString& text);
    void markLine(int line, bool toEnd);
    bool chooseFile(bool save, bool climate, std::string& name);
    bool saveTo(const std::string& path);
    // Records the table's step file. A name other than the one the data file names makes the
    // problem changed: the data file is saved again to name it.
    void updateFileName(const std::string& name);
    std::string dataDir() const;
    std::string folderOf(const std::string& name) const;

    Problem& P_;
    const int n_;
    bool fileCaption_ = false;  // the caption names the step file (set by updateFileName)
    QPlainTextEdit* EditSteps = nullptr;
    QLabel* MessBar = nullptr;
    QMenu *File1 = nullptr;
    QAction *Open1 = nullptr, *Save1 = nullptr, *SaveAs1 = nullptr, *Paste1 = nullptr, *Import1 = nullptr,
            *HowTo1 = nullptr, *Validate1 = nullptr;
    FileChooser chooser_;
    FormatChooser formatChooser_;
    bool loading_ = false;
    int blocks_ = 1;  // the editor's lines before the change being taken
};

}  // namespace nodra
