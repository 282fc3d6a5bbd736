#pragma once
// Options of transient runs: the stop time and the current time, each as seconds and as a
// time text kept in step.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace nodra {

struct Problem;

class TransientOptionsWindow : public QDialog {
    Q_OBJECT

public:
    explicit TransientOptionsWindow(Problem& P, QWidget* parent = nullptr);

    void FormShow();
    void okbtnClick();
    void cancelClick();
    void setSolveRefresh(std::function<void()> refresh) { solveRefresh_ = std::move(refresh); }

    QLineEdit* field(const char* objectName) const;
    QPushButton* applyButton() const { return okbtn; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Problem& P_;
    QLineEdit *L_SimTime = nullptr, *StopTimeStr = nullptr, *L_CurTime = nullptr, *CurTimeStr = nullptr;
    QPushButton *okbtn = nullptr, *cancel_ = nullptr;
    std::function<void()> solveRefresh_;
};

}  // namespace nodra
