/*
 * Builds a stay-on-top tool window holding a read-only-by-use log: a non-wrapping editor in a
 * fixed-pitch font, with Copy and Clear buttons under it. Callers add lines through insertmyrow,
 * which normalises line breaks and inserts at the editor's caret, then moves the caret past the
 * new text. copyAll and clearLog act on the whole text. text returns what the log holds now.
 */
#include "shell/ui/InfoLogWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/LangMenuText.h"

namespace nodra {

InfoLogWindow::InfoLogWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    // The object name is what lookups by name, such as DesktopCommands::window, go by.
    setObjectName(QStringLiteral("MemoLogForm1"));
    auto* layout = new QVBoxLayout(this);
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    // Columns of numbers line up only in a fixed-pitch font.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // QFontInfo reports the font actually matched; when no fixed-pitch face stands behind the
    // request, the system's fixed font is used instead.
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    MemoLog->setFont(font);
    // Without wrapping, each message stays on one row, so the columns keep their alignment.
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(MemoLog);

    auto* buttons = new QHBoxLayout;
    copyButton_ = new QPushButton(QStringLiteral("Copy"), this);
    copyButton_->setObjectName(QStringLiteral("CopyButton"));
    clearButton_ = new QPushButton(QStringLiteral("Clear"), this);
    clearButton_->setObjectName(QStringLiteral("ClearButton"));
    buttons->addWidget(copyButton_);
    buttons->addWidget(clearButton_);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(copyButton_, &QPushButton::clicked, this, &InfoLogWindow::copyAll);
    connect(clearButton_, &QPushButton::clicked, this, &InfoLogWindow::clearLog);

    applyCaptions();
    resize(560, 360);
}

void InfoLogWindow::applyCaptions() { setWindowTitle(QString::fromStdString(LangMenuText(56) + " (F12)")); }

void InfoLogWindow::insertmyrow(const std::string& line) {
    QString text = QString::fromStdString(line);
    // Messages carry Windows line breaks; the editor wants one character per break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The text goes in at the editor's current caret, so a caret the user has moved decides where
    // the line lands; writing the cursor back puts the caret after the inserted text.
    QTextCursor cursor = MemoLog->textCursor();
    cursor.insertText(text + QLatin1Char('\n'));
    MemoLog->setTextCursor(cursor);
    MemoLog->ensureCursorVisible();
}

void InfoLogWindow::copyAll() {
    MemoLog->selectAll();
    MemoLog->copy();
    QTextCursor cursor = MemoLog->textCursor();
    // After selectAll the caret stands at the end of the text, and clearing the selection keeps it
    // there, so the next insertmyrow still appends at the end.
    cursor.clearSelection();
    MemoLog->setTextCursor(cursor);
}

void InfoLogWindow::clearLog() {
    if (MemoLog->document()->isEmpty()) return;
    MemoLog->clear();
}

QString InfoLogWindow::text() const { return MemoLog->toPlainText(); }

}  // namespace nodra
