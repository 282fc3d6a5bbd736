#include "shell/ui/UpdateIntervalWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"

namespace nodra {

UpdateIntervalWindow::UpdateIntervalWindow(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("ScreenUpdateForm"));
    auto* layout = new QVBoxLayout(this);
    Updateindex = new QGroupBox(this);
    Updateindex->setObjectName(QStringLiteral("Updateindex"));
    auto* grid = new QGridLayout(Updateindex);
    const char* const captions[3] = {"Iterations between update:", "CPU-time interval in seconds:",
                                     "Simulation time as time string (transient calculation):"};
    L_iterscreenupdate = new QLineEdit(Updateindex);
    L_iterscreenupdate->setObjectName(QStringLiteral("L_iterscreenupdate"));
    L_cputimeinterval = new QLineEdit(Updateindex);
    L_cputimeinterval->setObjectName(QStringLiteral("L_cputimeinterval"));
    TransTimeStr = new QLineEdit(Updateindex);
    TransTimeStr->setObjectName(QStringLiteral("TransTimeStr"));
    TransTimeStr->setToolTip(QStringLiteral("y=year q=month d=day h=hour m=minute s=second"));
    QLineEdit* const editors[3] = {L_iterscreenupdate, L_cputimeinterval, TransTimeStr};
    for (int k = 0; k < 3; ++k) {
        modeButtons_[k] = new QRadioButton(QString::fromLatin1(captions[k]), Updateindex);
        modeButtons_[k]->setObjectName(QStringLiteral("Updateindex%1").arg(k));
        grid->addWidget(modeButtons_[k], k, 0);
        grid->addWidget(editors[k], k, 1);
        connect(modeButtons_[k], &QRadioButton::clicked, this, [this, k] { chooseMode(k); });
    }
    layout->addWidget(Updateindex);
    auto* close = new QPushButton(QString::fromStdString(LangMenuText(128)), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &UpdateIntervalWindow::accept);
    connect(TransTimeStr, &QLineEdit::editingFinished, this, &UpdateIntervalWindow::timeFieldLeft);
    applyCaptions();
}

void UpdateIntervalWindow::applyCaptions() { setWindowTitle(QString::fromStdString(LangMenuText(36))); }

int UpdateIntervalWindow::mode() const { return mode_; }

void UpdateIntervalWindow::setupdate(int index) {
    mode_ = (index >= 0 && index <= 2) ? index : kUpdateByCpuTime;
    P_.Opt.Updateindex = mode_;
    for (int k = 0; k < 3; ++k) {
        const QSignalBlocker block(modeButtons_[k]);
        modeButtons_[k]->setChecked(k == mode_);
    }
    enableFields();
}

void UpdateIntervalWindow::enableFields() {
    L_iterscreenupdate->setEnabled(mode_ == kUpdateByIterations);
    L_cputimeinterval->setEnabled(mode_ == kUpdateByCpuTime);
    TransTimeStr->setEnabled(mode_ == kUpdateBySimTime);
}

void UpdateIntervalWindow::chooseMode(int index) {
    std::string message;
    mode_ = ChooseUpdateMode(P_, index, message);
    if (!message.empty()) InfoBox(P_, message);
    for (int k = 0; k < 3; ++k) {
        const QSignalBlocker block(modeButtons_[k]);
        modeButtons_[k]->setChecked(k == mode_);
    }
    enableFields();
}

UpdateIntervalFields UpdateIntervalWindow::fields() const {
    UpdateIntervalFields f;
    f.mode = mode_;
    f.iters = L_iterscreenupdate->text().toStdString();
    f.cpuSecs = L_cputimeinterval->text().toStdString();
    f.timeText = TransTimeStr->text().toStdString();
    return f;
}

void UpdateIntervalWindow::setFields(const QString& iters, const QString& cpuSecs, const QString& timeText) {
    L_iterscreenupdate->setText(iters);
    L_cputimeinterval->setText(cpuSecs);
    TransTimeStr->setText(timeText);
}

void UpdateIntervalWindow::showEvent(QShowEvent* event) {
    const UpdateIntervalFields f = UpdateIntervalFieldsOf(P_);
    mode_ = f.mode;
    for (int k = 0; k < 3; ++k) {
        const QSignalBlocker block(modeButtons_[k]);
        modeButtons_[k]->setChecked(k == mode_);
    }
    setFields(QString::fromStdString(f.iters), QString::fromStdString(f.cpuSecs), QString::fromStdString(f.timeText));
    enableFields();
    QDialog::showEvent(event);
}

void UpdateIntervalWindow::timeFieldLeft() {
    // The message box takes the focus away from the field: that must not check again.
    if (checkingTime_ || !isVisible()) return;
    checkingTime_ = true;
    double seconds = 0;
    std::string message;
    if (!CheckUpdateTimeText(TransTimeStr->text().toStdString(), seconds, message)) {
        InfoBox(P_, message);
        TransTimeStr->setFocus();
    }
    checkingTime_ = false;
}

bool UpdateIntervalWindow::closeAllowed() {
    std::string message;
    if (ValidateUpdateInterval(fields(), message)) return true;
    InfoBox(P_, message);
    return false;
}

void UpdateIntervalWindow::closeEvent(QCloseEvent* event) {
    if (!closeAllowed()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void UpdateIntervalWindow::accept() {
    if (closeAllowed()) QDialog::accept();
}

void UpdateIntervalWindow::reject() {
    if (closeAllowed()) QDialog::reject();
}

void UpdateIntervalWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    const UpdateTimerChange change = ApplyUpdateInterval(P_, fields());
    if (change != UpdateTimerChange::None) emit updateTimerChange(change);
}

}  // namespace nodra
