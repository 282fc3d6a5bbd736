/*
 * Edits one step table as plain text, with one editor line per entry of the n-th table's lines.
 * contentsChanged keeps the table in step with the editor: it replaces only the lines a change
 * touched and clears the status and the results of the last validation. reload goes the other way,
 * filling the editor while loading_ is set so that no change is recorded. The file commands open
 * and save .fun files relative to the data file's folder and keep TimeFuncs[n].stepfile and the
 * caption current. Only table 1 also gets paste, climate import and a help note. Validate runs the
 * shared validator, shows its status and moves the cursor to the line it marks.
 */
#include "core/ProblemEdits.h"
#include "input/ui/StepsWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/ui/BringToFront.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/StepTable.h"
#include "core/TextFile.h"
#include "input/ClimateImport.h"
#include "input/DatFile.h"
#include "input/StepFile.h"
#include "input/ui/ImportClimateDialog.h"

namespace nodra {

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Keeps FileDialogOpen set while a file dialog or the import runs, whatever way it ends.
struct FileDialogFlag {
    // Sets the flag while the object lives and clears it in the destructor, so every return path
    // clears it.
    explicit FileDialogFlag(Problem& P) : P(P) { P.FileDialogOpen = true; }
    ~FileDialogFlag() { P.FileDialogOpen = false; }
    Problem& P;
};

const char* const kFunFilter = "Function steps (*.fun)";

}  // namespace

StepsWindow::StepsWindow(Problem& P, int n, QWidget* parent) : QDialog(parent), P_(P), n_(n) {
    setObjectName(QStringLiteral("StepsForm%1").arg(n));
    // Both the object name and the title come from n; the title uses menu text 23 + n.
    setWindowTitle(Q(LangMenuText(23 + n) + " steps"));
    resize(420, 520);

    auto* bar = new QMenuBar(this);
    File1 = bar->addMenu(QStringLiteral("File"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = File1->addAction(QStringLiteral("Open..."), this, &StepsWindow::Open1Click);
    Save1 = File1->addAction(QStringLiteral("Save"), this, &StepsWindow::Save1Click);
    SaveAs1 = File1->addAction(QStringLiteral("Save as..."), this, &StepsWindow::SaveAs1Click);
    Open1->setObjectName(QStringLiteral("Open1"));
    Save1->setObjectName(QStringLiteral("Save1"));
    SaveAs1->setObjectName(QStringLiteral("Saveas1"));
    // Only table 1 gets the shortcuts and the extra items. Other windows leave those actions null,
    // and action() skips them.
    if (n == 1) {
        Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        Paste1 = File1->addAction(QStringLiteral("Paste from clipboard"), this, [this] { EditSteps->paste(); });
        Paste1->setObjectName(QStringLiteral("Pastefromclipboard1"));
        Import1 = File1->addAction(QStringLiteral("Import climate file of different formats"), this,
                                   &StepsWindow::Importstandardfile1Click);
        Import1->setObjectName(QStringLiteral("Importstandardfile1"));
        HowTo1 = File1->addAction(QStringLiteral("How to show data graphically..."), this, [this] {
            InfoBox(P_,
                    "Climate files may be viewed graphically by first loading a (*.FUN) file in the recorder "
                    "(menu item output/recorder) and then pressing item \"Graphics\".");
        });
        HowTo1->setObjectName(QStringLiteral("Howtoshowdatagraphically1"));
    }
    Validate1 = bar->addAction(QStringLiteral("Validate"));
    Validate1->setObjectName(QStringLiteral("Validate1"));
    connect(Validate1, &QAction::triggered, this, [this] { ValidateSteps(); });

    EditSteps = new QPlainTextEdit(this);
    EditSteps->setObjectName(QStringLiteral("EditSteps"));
    EditSteps->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab is typed into the text instead of moving focus.
    EditSteps->setTabChangesFocus(false);
    EditSteps->setLineWrapMode(QPlainTextEdit::NoWrap);
    MessBar = new QLabel(QStringLiteral(" Not validated"), this);
    MessBar->setTextFormat(Qt::PlainText);
    MessBar->setObjectName(QStringLiteral("MessBar"));
    MessBar->setFrameShape(QFrame::StyledPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(EditSteps, 1);
    layout->addWidget(MessBar);

    // contentsChange reports the position and the number of characters removed and added, which
    // contentsChanged uses to find the touched lines.
    connect(EditSteps->document(), &QTextDocument::contentsChange, this, &StepsWindow::contentsChanged);
    // The editor is filled here; the contentsChange this causes only records the block count,
    // because loading_ is set.
    reload();
}

QAction* StepsWindow::action(const char* objectName) const {
    for (QAction* a : {Open1, Save1, SaveAs1, Paste1, Import1, HowTo1, Validate1})
        if (a && a->objectName() == QLatin1String(objectName)) return a;
    return nullptr;
}

QString StepsWindow::statusText() const { return MessBar->text(); }

void StepsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The status is read again on show, because validation or a run may have changed it while the
    // window was hidden.
    MessBar->setText(Q(P_.StepTables[n_].status));
}

void StepsWindow::setEditorText(const QString& text) {
    // While loading_ is set, contentsChanged only counts blocks and leaves the table and its
    // status alone.
    loading_ = true;
    EditSteps->setPlainText(text);
    loading_ = false;
}

void StepsWindow::reload() {
    const StepTable& t = P_.StepTables[n_];
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(t.lines.size()));
    for (const std::string& line : t.lines) lines << Q(line);
    // Joining with newlines gives the editor one block per table line; an empty table gives one
    // empty block.
    setEditorText(lines.join(QLatin1Char('\n')));
    MessBar->setText(Q(t.status));
    dataFileRenamed();
}

void StepsWindow::dataFileRenamed() {
    // The caption follows the problem now held: its step file, else the default name of its
    // data file; a new problem without either gives the window's first caption back.
    if (P_.TimeFuncs[n_].stepfile.empty()) fileCaption_ = P_.CurrentFileName != "UNTITLED.DAT";
    else fileCaption_ = true;
    applyCaptions();
}

// The table holds one line per line of the editor (none for the empty editor). Only the lines
// a change touched are taken again, so a key typed into two years of minute steps costs as
// little as one typed into a day of hourly ones.
void StepsWindow::contentsChanged(int position, int /*removed*/, int added) {
    const QTextDocument* doc = EditSteps->document();
    const int count = doc->blockCount();
    const int before = blocks_;
    blocks_ = count;
    // The block count is recorded even when the change is ignored, so the next edit compares
    // against the current text.
    if (loading_ || EditSteps->isReadOnly()) return;
    StepTable& t = P_.StepTables[n_];
    // An empty table stands for the single empty line of an empty editor, so that line is added
    // before the table is patched.
    if (t.lines.empty()) t.lines.emplace_back();
    const int first = doc->findBlock(position).blockNumber();
    // characterCount() includes the final paragraph separator, so the end position is clamped to
    // one less, the last position that findBlock can place.
    const int last = doc->findBlock(std::min(position + added, doc->characterCount() - 1)).blockNumber();
    const int lastBefore = last - (count - before);  // the same line before the change
    // When the table no longer matches the earlier block count, or the range comes out
    // inconsistent, the whole text is taken again instead.
    if (static_cast<int>(t.lines.size()) != before || first < 0 || last < first || lastBefore < first - 1) {
        takeAllLines();
    } else {
        std::vector<std::string> taken;
        for (QTextBlock b = doc->findBlockByNumber(first); b.isValid() && b.blockNumber() <= last; b = b.next())
            taken.push_back(b.text().toStdString());
        const auto at = t.lines.begin() + first;
        // When lastBefore is first - 1, nothing is erased and the new lines are only inserted.
        t.lines.erase(at, t.lines.begin() + lastBefore + 1);
        t.lines.insert(t.lines.begin() + first, std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
        // A single empty line is the empty editor, which is stored as an empty table.
        if (t.lines.size() == 1 && t.lines.front().empty()) t.lines.clear();
    }
    t.modified = true;
    // The unread entries are cleared along with the results, because the text has changed.
    t.unread.clear();
    t.status = " " + LangMenuText(351);
    // The walk of the last validation no longer describes this text.
    t.times.clear();
    t.values.clear();
    t.lineOfStep.clear();
    MessBar->setText(Q(t.status));
    MarkProblemChanged(P_);
}

void StepsWindow::takeAllLines() {
    StepTable& t = P_.StepTables[n_];
    t.lines.clear();
    const QTextDocument* doc = EditSteps->document();
    t.lines.reserve(static_cast<std::size_t>(doc->blockCount()));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) t.lines.push_back(b.text().toStdString());
    // The same rule as the patch path: one empty line means an empty table.
    if (t.lines.size() == 1 && t.lines.front().empty()) t.lines.clear();
}

void StepsWindow::markLine(int line, bool toEnd) {
    // The line number is 1-based; numbers outside the text are ignored.
    if (line < 1 || line > EditSteps->blockCount()) return;
    const QTextBlock block = EditSteps->document()->findBlockByNumber(line - 1);
    QTextCursor c(block);
    // With toEnd the cursor goes to the end of the line; otherwise it stays at its start.
    if (toEnd) c.movePosition(QTextCursor::EndOfBlock);
    EditSteps->setTextCursor(c);
    EditSteps->ensureCursorVisible();
}

bool StepsWindow::ValidateSteps() {
    StepTable& t = P_.StepTables[n_];
    // The marker is reset first, so only a line set by this validation is marked.
    t.markerLine = 0;
    // The qualified name calls the free validator, not this member.
    const bool ok = nodra::ValidateSteps(P_, n_);
    MessBar->setText(Q(t.status));
    // The cursor moves only on failure, and only when it is not already on the marked line.
    if (!ok && t.markerLine > 0 && EditSteps->textCursor().blockNumber() + 1 != t.markerLine) markLine(t.markerLine, true);
    // validated is emitted whether or not the table passed.
    emit validated(n_);
    return ok;
}

void StepsWindow::showRunState() {
    const StepTable& t = P_.StepTables[n_];
    MessBar->setText(Q(t.status));
    // During a run, the marked line is shown with the cursor at its start.
    if (t.markerLine > 0 && EditSteps->textCursor().blockNumber() + 1 != t.markerLine) markLine(t.markerLine, false);
}

void StepsWindow::DisableItems() {
    // Both the menu and its entry in the bar are disabled, and the editor is made read-only so
    // that contentsChanged ignores any change.
    File1->setEnabled(false);
    File1->menuAction()->setEnabled(false);
    Validate1->setEnabled(false);
    EditSteps->setReadOnly(true);
    EditSteps->setEnabled(false);
    EditSteps->viewport()->update();
}

void StepsWindow::EnableItems() {
    File1->setEnabled(true);
    File1->menuAction()->setEnabled(true);
    Validate1->setEnabled(true);
    EditSteps->setReadOnly(false);
    EditSteps->setEnabled(true);
    EditSteps->viewport()->update();
}

// ---- Files --------------------------------------------------------------------------------

std::string StepsWindow::dataDir() const {
    // A dataDir hook, when set, decides the folder; otherwise it is the current data file's
    // folder.
    if (datFileHooks().dataDir) return datFileHooks().dataDir();
    return folderOf(P_.CurrentFileName);
}

std::string StepsWindow::folderOf(const std::string& name) const {
    const fs::path p(name);
    // A bare file name has no folder, so the process's current directory is used.
    if (p.has_parent_path()) return p.parent_path().string();
    return fs::current_path().string();
}

bool StepsWindow::chooseFile(bool save, bool climate, std::string& name) {
    FileDialogFlag flag(P_);
    // A chooser set on the window replaces the file dialogs; the flag is held for both paths.
    if (chooser_) return chooser_(save, climate, name);
    QString chosen;
    const QString start = Q(name);
    if (climate)
        chosen = QFileDialog::getOpenFileName(this, QString(), start,
                                              QStringLiteral("Climatic files (*.dat);;Climatic files (*.*)"));
    else if (save)
        chosen = QFileDialog::getSaveFileName(this, QString(), start, QString::fromLatin1(kFunFilter));
    else
        chosen = QFileDialog::getOpenFileName(this, QString(), start, QString::fromLatin1(kFunFilter));
    if (chosen.isEmpty()) return false;
    // A saved name without an extension gets ".fun"; for example "jan" becomes "jan.fun".
    if (save && fs::path(chosen.toStdString()).extension().empty()) chosen += QStringLiteral(".fun");
    name = chosen.toStdString();
    return true;
}

void StepsWindow::updateFileName(const std::string& name) {
    std::string& stepfile = P_.TimeFuncs[n_].stepfile;
    // An empty name falls back to the default function file name.
    const std::string now = name.empty() ? DefaultFunctionFileName(P_) : name;
    // Names relative to the data file's folder, or spelt another way, may name the same file.
    const auto full = [this](const std::string& file) {
        const fs::path p(file);
        return (p.is_absolute() ? p : fs::path(folderOf(P_.CurrentFileName)) / p).lexically_normal();
    };
    // Names are compared as normalized full paths: "a.fun" and "./a.fun" beside the data file
    // match, so the problem is not marked changed.
    const bool renamed = stepfile.empty() || full(stepfile) != full(now);
    stepfile = now;
    fileCaption_ = true;
    setWindowTitle(Q(StepWindowCaption(P_, n_)));
    if (renamed) MarkProblemChanged(P_);
}

void StepsWindow::applyCaptions() {
    setWindowTitle(Q(fileCaption_ ? StepWindowCaption(P_, n_) : LangMenuText(23 + n_) + " steps"));
}

bool StepsWindow::saveTo(const std::string& path) {
    StepTable& t = P_.StepTables[n_];
    std::string error;
    // On failure the step file name is left as it was.
    if (!SaveFunctionFile(path, t, error)) {
        // The saver's text names the file and says it was not written, and why.
        InfoBox(P_, error);
        return false;
    }
    return true;
}

void StepsWindow::Save1Click() {
    // A table without a file name goes through Save as.
    const std::string& file = P_.TimeFuncs[n_].stepfile;
    if (file.empty()) {
        SaveAs1Click();
        return;
    }
    const fs::path p(file);
    // A relative step file name is resolved against the data file's folder.
    saveTo(p.is_absolute() ? file : (fs::path(folderOf(P_.CurrentFileName)) / p).string());
}

void StepsWindow::SaveAs1Click() {
    std::string name = FunctionFileNameOrDefault(P_, n_);
    // A relative default name is placed in the data folder before the dialog opens.
    if (!fs::path(name).is_absolute()) name = (fs::path(dataDir()) / name).string();
    if (!chooseFile(true, false, name)) return;
    // The new name is taken over only after the file was written.
    if (saveTo(name)) updateFileName(name);
}

bool StepsWindow::MyCloseQuery(const std::string& dataFile) {
    // Returning true lets the close continue; an unmodified table needs no question.
    if (!P_.StepTables[n_].modified) return true;
    // The table asked about is in sight, also when it was minimised.
    ShowOnTop(this);
    const Answer a = Ask(P_, LangMenuText(350) + " " + std::to_string(n_) + "?", Buttons::YesNoCancel, Answer::No);
    // No discards the changes; Cancel, or closing the question box, stops the close.
    if (a == Answer::No) return true;
    if (a != Answer::Yes) return false;
    // The table's own file (a name the data file gives relative to its folder), else the
    // default name: beside the data file about to be written, or in the data folder.
    const std::string& stepfile = P_.TimeFuncs[n_].stepfile;
    std::string name;
    if (!stepfile.empty())
        name = fs::path(stepfile).is_absolute() ? stepfile : (fs::path(folderOf(P_.CurrentFileName)) / stepfile).string();
    else if (!dataFile.empty())
        name = (fs::path(folderOf(dataFile)) / DefaultFunctionFileNameFor(dataFile)).string();
    else
        name = (fs::path(dataDir()) / DefaultFunctionFileName(P_)).string();
    // A cancelled dialog or a failed save also stops the close.
    if (!chooseFile(true, false, name)) return false;
    if (!saveTo(name)) return false;
    updateFileName(name);
    return true;
}

void StepsWindow::Open1Click() {
    StepTable& t = P_.StepTables[n_];
    const bool wasModified = t.modified;
    // Modified text must be saved or discarded first. Yes saves, and the open stops when the table
    // is still modified afterwards.
    if (wasModified) {
        const Answer a = Ask(P_, LangMenuText(349) + "?", Buttons::YesNoCancel, Answer::No);
        if (a == Answer::Cancel) return;
        if (a == Answer::Yes) {
            Save1Click();
            if (t.modified) return;  // the save was cancelled or failed: keep the text
        }
    } else if (P_.TimeFuncs[n_].stepfile.empty()) {
        // The default name becomes the step file only when a file exists at the path
        // FindFileNoCase returns.
        const std::string def = FindFileNoCase(dataDir(), DefaultFunctionFileName(P_));
        std::error_code ec;
        if (fs::exists(def, ec)) P_.TimeFuncs[n_].stepfile = def;
    }
    // After saving or discarding modified text the dialog starts in the data folder; otherwise it
    // starts at the current step file.
    std::string name = wasModified ? dataDir() + "/" : P_.TimeFuncs[n_].stepfile;
    if (name.empty()) name = dataDir() + "/";
    if (!chooseFile(false, false, name)) return;
    std::string error;
    StepTable loaded;
    // A failed load leaves the table and the editor untouched.
    if (!LoadFunctionFile(name, loaded, error)) {
        InfoBox(P_, LangMenuText(352) + " " + error);
        return;
    }
    t.lines = std::move(loaded.lines);
    t.unread.clear();
    t.modified = false;
    t.times.clear();
    t.values.clear();
    t.status = " " + LangMenuText(351);
    // reload fills the editor under loading_, so the loaded text counts as unmodified but not
    // validated.
    reload();
    updateFileName(name);
    // The problem is marked changed, since its step file name may now differ.
    MarkProblemChanged(P_);
}

// ---- Climate import ----------------------------------------------------------------------

void StepsWindow::Importstandardfile1Click() {
    int format = 0;
    // A format chooser set on the window replaces the import dialog.
    if (formatChooser_) {
        if (!formatChooser_(format)) return;
    } else {
        ImportClimateDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted) return;
        format = dialog.format();
    }
    FileDialogFlag flag(P_);
    std::string name = dataDir();
    std::error_code ec;
    // A "weather" subfolder of the data folder is preferred as the starting folder.
    if (fs::is_directory(fs::path(name) / "weather", ec)) name = (fs::path(name) / "weather").string();
    name += "/";
    if (!chooseFile(false, true, name)) return;
    P_.FileDialogOpen = true;  // chooseFile's own flag has ended; the import still runs

    TextLines lines;
    std::string error;
    if (!ReadTextFile(name, kClimateFileKind, lines, error)) {
        // Missing: the name alone; there but refused (a folder, a pipe, too large): why.
        InfoBox(P_, LangMenuText(352) + " " + (fs::exists(name, ec) ? error : name));
        return;
    }

    // A modal progress dialog keeps the window from closing and a run from starting while
    // the file is read; its Cancel leaves the table as it was.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QProgressDialog progress(QStringLiteral("Reading file and converting..."), QStringLiteral("Cancel"), 0, 100, this);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    // The progress dialog appears only when the import takes longer than 500 ms.
    progress.setMinimumDuration(500);
    const ClimateImportResult result =
        ImportClimate(lines, static_cast<ClimateFormat>(format), [&progress](int percent) {
            // The value is capped at 99, because reaching the maximum would reset and hide the
            // dialog while the import is still running.
            progress.setValue(std::min(percent, 99));
            // Events are processed so that the dialog paints and its Cancel is seen; returning
            // false asks the import to stop.
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        }, name);
    // The dialog is reset and the cursor restored before any message, whether the import
    // succeeded, failed or was cancelled.
    progress.reset();
    QApplication::restoreOverrideCursor();
    if (result.cancelled) return;
    if (!result.ok) {
        InfoBox(P_, result.message);
        return;
    }
    QStringList text;
    text.reserve(static_cast<qsizetype>(result.lines.size()));
    for (const std::string& line : result.lines) text << Q(line);
    // Replaced as an edit: the table counts as modified and not validated.
    EditSteps->setPlainText(text.join(QLatin1Char('\n')));
    // The leap-day note, when there is one, is shown after the text is in the editor.
    const std::string note = LeapDayNote(result);
    if (!note.empty()) InfoBox(P_, note);
}

}  // namespace nodra
