#include "shell/ui/QtHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QPushButton>
#include <QTime>
#include <QWidget>

#include "core/LangMenuText.h"
#include "core/TextFile.h"
#include "shell/BatchJob.h"
#include "shell/Folders.h"
#include "shell/ui/InfoLogWindow.h"
#include "shell/ui/MessageWindow.h"

namespace nodra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Message texts carry Windows line breaks.
QString BoxText(const std::string& text) {
    QString s = Q(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// A message often quotes a file name, a line of a file or a server's words: it is shown as
// written. Left to guess, the box would take a first line with a tag for HTML and load the
// pictures it names from wherever they point. The format is set before the text, so the
// text is never parsed as anything else.
void SetBoxText(QMessageBox& box, const std::string& text) {
    box.setTextFormat(Qt::PlainText);
    box.setText(BoxText(text));
}

// Button texts of the message table: Yes, No, OK, Cancel.
constexpr int kYesText = 301, kNoText = 302, kOkText = 303, kCancelText = 304;
// Captions of the standard boxes: Warning, Information, Confirm.
constexpr int kWarningCaption = 297, kInformationCaption = 299, kConfirmCaption = 300;

}  // namespace

QtHost::QtHost() { clock_.start(); }

void QtHost::setInfoLog(InfoLogWindow* log) { infoLog_ = log; }

void QtHost::setMessageWindow(MessageWindow* window) { messages_ = window; }

QWidget* QtHost::askingWindow() const {
    // A box asked from inside a modal dialog belongs to that dialog; otherwise to the window
    // the person works in, which is where the command came from.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) return active;
    return parent_;
}

void QtHost::info(const std::string& text) { captionedInfo(LangMenuText(kInformationCaption), text); }

void QtHost::captionedInfo(const std::string& caption, const std::string& text) {
    showBox(QMessageBox::Information, caption, text);
}

void QtHost::warning(const std::string& text) { showBox(QMessageBox::Warning, LangMenuText(kWarningCaption), text); }

void QtHost::showBox(int icon, const std::string& caption, const std::string& text) {
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), Q(caption), QString(), QMessageBox::NoButton, askingWindow());
    SetBoxText(box, text);
    QPushButton* ok = box.addButton(Q(LangMenuText(kOkText)), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.exec();
}

Answer QtHost::ask(const std::string& text, Buttons buttons, Answer defaultAnswer) {
    QMessageBox box(QMessageBox::Question, Q(LangMenuText(kConfirmCaption)), QString(), QMessageBox::NoButton,
                    askingWindow());
    SetBoxText(box, text);
    struct Choice {
        Answer answer;
        int textIndex;
        QMessageBox::ButtonRole role;
    };
    std::vector<Choice> choices;
    switch (buttons) {
    case Buttons::Ok: choices = {{Answer::Ok, kOkText, QMessageBox::AcceptRole}}; break;
    case Buttons::OkCancel:
        choices = {{Answer::Ok, kOkText, QMessageBox::AcceptRole}, {Answer::Cancel, kCancelText, QMessageBox::RejectRole}};
        break;
    case Buttons::YesNo:
        choices = {{Answer::Yes, kYesText, QMessageBox::YesRole}, {Answer::No, kNoText, QMessageBox::NoRole}};
        break;
    case Buttons::YesNoCancel:
        choices = {{Answer::Yes, kYesText, QMessageBox::YesRole},
                   {Answer::No, kNoText, QMessageBox::NoRole},
                   {Answer::Cancel, kCancelText, QMessageBox::RejectRole}};
        break;
    case Buttons::YesCancel:
        choices = {{Answer::Yes, kYesText, QMessageBox::YesRole}, {Answer::Cancel, kCancelText, QMessageBox::RejectRole}};
        break;
    }
    std::vector<std::pair<QAbstractButton*, Answer>> made;
    for (const Choice& c : choices) {
        QPushButton* b = box.addButton(Q(LangMenuText(c.textIndex)), c.role);
        made.emplace_back(b, c.answer);
        if (c.answer == defaultAnswer) box.setDefaultButton(b);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, answer] : made)
        if (button == clicked) return answer;
    // Closed by Escape or the title bar: the box's way of saying no.
    for (Answer a : {Answer::Cancel, Answer::No})
        for (const auto& m : made)
            if (m.second == a) return a;
    return defaultAnswer;
}

void QtHost::log(const std::string& line) {
    if (infoLog_) infoLog_->insertmyrow(line);
}

void QtHost::showLog() {
    if (!infoLog_) return;
    // Shown over the other windows, but the window the person works in keeps the focus.
    if (infoLog_->isMinimized())
        infoLog_->showNormal();
    else
        infoLog_->show();
    infoLog_->raise();
}

void QtHost::message(const std::string& line) {
    if (messages_) messages_->addLine(line);
}

void QtHost::status(const std::string& text) {
    if (status_) status_(Q(text));
}

void QtHost::batchLog(const std::string& line) { FlushBatchLogOrStandardError(CurrentFolder(), line); }

void QtHost::pumpEvents() { QCoreApplication::processEvents(); }

double QtHost::monotonicSeconds() { return static_cast<double>(clock_.nsecsElapsed()) * 1e-9; }

std::string QtHost::timeText() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString(); }

std::string QtHost::dateText() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

void QtHost::beep() { QApplication::beep(); }

}  // namespace nodra
