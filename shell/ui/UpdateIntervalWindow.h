#pragma once
// The update-interval window: how often a running calculation refreshes the screen. The rules
// are those of shell/UpdateInterval.h; this window binds them to its controls.

#include <QDialog>

#include "shell/UpdateInterval.h"

class QLineEdit;
class QRadioButton;
class QGroupBox;

namespace nodra {

struct Problem;

class UpdateIntervalWindow : public QDialog {
    Q_OBJECT

public:
    explicit UpdateIntervalWindow(Problem& P, QWidget* parent = nullptr);

    // Selects the update mode (0 iterations, 1 elapsed seconds, 2 simulated time).
    void setupdate(int index);
    int mode() const;
    UpdateIntervalFields fields() const;
    // Sets the fields' texts (as the user would type them).
    void setFields(const QString& iters, const QString& cpuSecs, const QString& timeText);
    // Chooses a mode as the user's click does.
    void chooseMode(int index);
    // The time field lost the focus.
    void timeFieldLeft();
    void applyCaptions();

signals:
    // After the window was hidden during a run: the solve window's elapsed-time refresh.
    void updateTimerChange(nodra::UpdateTimerChange change);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;
    void accept() override;

private:
    bool closeAllowed();
    void enableFields();

    Problem& P_;
    QGroupBox* Updateindex = nullptr;
    QRadioButton* modeButtons_[3] = {nullptr, nullptr, nullptr};
    QLineEdit *L_iterscreenupdate = nullptr, *L_cputimeinterval = nullptr, *TransTimeStr = nullptr;
    int mode_ = kUpdateByCpuTime;
    bool checkingTime_ = false;
};

}  // namespace nodra
