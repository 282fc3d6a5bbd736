#pragma once
// "System info": the report of shell/SystemInfo.h in a read-only fixed-pitch text box, with a
// button that copies it to the clipboard.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace nodra {

class SysInfoWindow : public QDialog {
    Q_OBJECT

public:
    explicit SysInfoWindow(QWidget* parent = nullptr);
    QString text() const;
    void copyToClipboard();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BtnCopy = nullptr;
};

}  // namespace nodra
