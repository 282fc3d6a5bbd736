/*
 * A dialog that edits the project notes as plain text lines. Each show loads NoteLines(P_), one
 * note per line. Any close through done stores the lines back with StoreNoteLines. The data is
 * marked unsaved only when ProjectNotes actually changed.
 */
#include "input/ui/ProjectNotesWindow.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/Problem.h"
#include "input/OptionRules.h"

namespace nodra {

ProjectNotesWindow::ProjectNotesWindow(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("Memoform"));
    setWindowTitle(QStringLiteral("Memory notes for project (maximum 5 rows)"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(buttons);
    resize(520, 200);
}

void ProjectNotesWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    myset();
}

void ProjectNotesWindow::myset() {
    QStringList lines;
    for (const std::string& note : NoteLines(P_)) lines << QString::fromStdString(note);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void ProjectNotesWindow::FormClose() {
    std::vector<std::string> lines;
    const QString text = Memo1->toPlainText();
    // Empty text gives no lines rather than one empty line. A trailing newline still yields an
    // empty last line.
    if (!text.isEmpty())
        for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
    const auto before = P_.ProjectNotes;
    StoreNoteLines(P_, lines);
    if (before != P_.ProjectNotes) P_.DataSaved = false;
}

// Every way of closing, including the Close button's reject, stores the notes.
void ProjectNotesWindow::done(int result) {
    FormClose();
    QDialog::done(result);
}

}  // namespace nodra
