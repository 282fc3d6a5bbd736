#pragma once
// Options of steady-state runs: the stop criterion with its limit, the over-relaxation factor
// ω and the optimisations of the run loop.

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace nodra {

struct Problem;

class SteadyOptionsWindow : public QDialog {
    Q_OBJECT

public:
    explicit SteadyOptionsWindow(Problem& P, QWidget* parent = nullptr);

    void FormShow();
    // Apply: stores the criterion, the limits and ω, closes.
    void BitBtn1Click();
    // Called after Apply and after each spinner step (the solve window shows ω).
    void setSolveRefresh(std::function<void()> refresh) { solveRefresh_ = std::move(refresh); }

    QRadioButton* criterion(int index) const;
    QLineEdit* field(const char* objectName) const;
    QToolButton* spinner(bool up) const { return up ? spinUp_ : spinDown_; }
    QCheckBox* check(const char* objectName) const;
    QPushButton* applyButton() const { return BitBtn1; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseCriterion(int index);
    void enableFields();
    void spin(bool up);
    bool fieldsValid();

    Problem& P_;
    QRadioButton *L_optcritflow = nullptr, *L_optcrittemp = nullptr, *L_optcrititer = nullptr;
    QLineEdit *L_critflow = nullptr, *L_crittemp = nullptr, *L_crititer = nullptr, *L_w = nullptr;
    QLabel* L_wstr = nullptr;
    QToolButton *spinUp_ = nullptr, *spinDown_ = nullptr;
    QCheckBox *Optimizew1 = nullptr, *OptimizeScheme = nullptr, *CBUseInt = nullptr;
    QPushButton *BitBtn1 = nullptr, *cancel_ = nullptr;
    std::function<void()> solveRefresh_;
};

}  // namespace nodra
