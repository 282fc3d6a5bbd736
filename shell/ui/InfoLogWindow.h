#pragma once
// The info log: a stay-on-top window where the program writes progress and report lines.
// It grows until the user (or "Reset calculation and temperatures") clears it.

#include <QWidget>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace nodra {

class InfoLogWindow : public QWidget {
    Q_OBJECT

public:
    explicit InfoLogWindow(QWidget* parent = nullptr);

    // Inserts the line at the caret followed by a line break; the caret then stands after
    // it, so successive lines append.
    void insertmyrow(const std::string& line);
    // "Copy": the whole text to the clipboard, nothing left selected.
    void copyAll();
    // "Clear": empties the log.
    void clearLog();
    QString text() const;
    // The captions from the message table.
    void applyCaptions();

private:
    QPlainTextEdit* MemoLog = nullptr;
    QPushButton *copyButton_ = nullptr, *clearButton_ = nullptr;
};

}  // namespace nodra
