#pragma once
// The host of the windowed program: information boxes and questions as message boxes with
// the message table's captions and button texts, info-log and message-window lines, the
// status line, the batch log "BatchLog.txt" in the current folder, event pumping, a
// monotonic clock and the system beep.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/Host.h"

class QWidget;

namespace nodra {

class InfoLogWindow;
class MessageWindow;

class QtHost : public Host {
public:
    QtHost();

    // Where the lines go. A box belongs to the window that asked (the active modal dialog,
    // else the active window) and is centred over it; `parent` is the owner when no window
    // of the program is active.
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    QWidget* askingWindow() const;
    void setInfoLog(InfoLogWindow* log);
    void setMessageWindow(MessageWindow* window);
    void setStatusSink(std::function<void(const QString&)> sink) { status_ = std::move(sink); }

    void info(const std::string& text) override;
    void captionedInfo(const std::string& caption, const std::string& text) override;
    void warning(const std::string& text) override;
    Answer ask(const std::string& text, Buttons buttons, Answer defaultAnswer) override;
    void log(const std::string& line) override;
    void showLog() override;
    void message(const std::string& line) override;
    void status(const std::string& text) override;
    void batchLog(const std::string& line) override;
    void pumpEvents() override;
    double monotonicSeconds() override;
    std::string timeText() override;
    std::string dateText() override;
    void beep() override;

private:
    // A box with an OK button; `icon` is a QMessageBox::Icon.
    void showBox(int icon, const std::string& caption, const std::string& text);

    QPointer<QWidget> parent_;
    QPointer<InfoLogWindow> infoLog_;
    QPointer<MessageWindow> messages_;
    std::function<void(const QString&)> status_;
    QElapsedTimer clock_;
};

}  // namespace nodra
