#pragma once
// A small stay-on-top note shown while a run uses the input of the last pre-processor Update
// although the drawing has changed since.

#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace nodra {

class WarningWindow : public QWidget {
    Q_OBJECT

public:
    explicit WarningWindow(QWidget* parent = nullptr);
    // Shows the window with these lines (the old text is cleared).
    void showLines(const std::vector<std::string>& lines);
    QString text() const;

private:
    QPlainTextEdit* Memo = nullptr;
};

}  // namespace nodra
