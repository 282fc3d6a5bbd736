#pragma once
// The message window: a stay-on-top window with one plain text area, where the start-up
// tips and some progress notes appear.

#include <QWidget>
#include <string>

class QPlainTextEdit;
class QMenuBar;

namespace nodra {

class MessageWindow : public QWidget {
    Q_OBJECT

public:
    explicit MessageWindow(QWidget* parent = nullptr);

    void addLine(const std::string& line);
    // Empties the text (also the menu item "Clear").
    void clear();
    // Copies the whole text to the clipboard (the menu item "Copy").
    void copyAll();
    QString text() const;
    void applyCaptions();

    // Trace calls of other parts of the program: they show nothing.
    void Ds(const std::string&) {}
    void Di(int) {}

private:
    QPlainTextEdit* Memo1 = nullptr;
    QMenuBar* menu_ = nullptr;
};

}  // namespace nodra
