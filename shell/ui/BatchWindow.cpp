#include "shell/ui/BatchWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/ui/SolveWindow.h"
#include "shell/BatchJob.h"

namespace nodra {

BatchWindow::BatchWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("BatchForm"));
    setWindowTitle(QStringLiteral("Batch"));
    auto* layout = new QVBoxLayout(this);

    auto* note = new QLabel(
        QStringLiteral("NODRA will close when simulations stops. To cancel batch job press button below."), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* params = new QHBoxLayout;
    params->addWidget(new QLabel(QStringLiteral("Params:"), this));
    L1 = new QLabel(this);
    L1->setTextFormat(Qt::PlainText);
    L1->setObjectName(QStringLiteral("L1"));
    L1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    params->addWidget(L1, 1);
    layout->addLayout(params);

    L2 = new QLabel(this);
    L2->setObjectName(QStringLiteral("L2"));
    L2->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    layout->addWidget(L2);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);

    Button1 = new QPushButton(QStringLiteral("Cancel batch job"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &BatchWindow::Button1Click);

    // FormCreate: no countdown yet.
    L2->clear();
    resize(460, 300);
}

void BatchWindow::setSolveWindow(SolveWindow* solveWindow) {
    if (solve_) disconnect(solve_, nullptr, this, nullptr);
    solve_ = solveWindow;
    if (solve_) connect(solve_, &SolveWindow::batchCountdownText, this, &BatchWindow::setCountdownText);
}

void BatchWindow::setJob(const BatchSettings& settings) {
    L1->setText(QString::fromStdString(settings.commandLine));
    setWindowTitle(QStringLiteral("BATCH JOB STARTED"));
    Memo1->clear();
    for (const std::string& line : settings.list) Memo1->appendPlainText(QString::fromStdString(line));
}

void BatchWindow::setCountdownText(const QString& text) { L2->setText(text); }

void BatchWindow::showFailure(const std::vector<std::string>& reasons) {
    for (const std::string& line : reasons) Memo1->appendPlainText(QString::fromStdString(line));
    L2->setText(QStringLiteral("Batch job failed - the program stays open."));
}

QString BatchWindow::paramsText() const { return L1->text(); }
QString BatchWindow::countdownText() const { return L2->text(); }
QString BatchWindow::listText() const { return Memo1->toPlainText(); }

void BatchWindow::Button1Click() {
    if (solve_) solve_->cancelBatchCountdown();
    // Someone pressed the button, so the question goes to that person: the batch-mode
    // shortcut of taking the default answer would make No unreachable.
    if (host().ask("Do you want to stop batch job?", Buttons::YesNo, Answer::No) == Answer::Yes) {
        close();
        return;
    }
    if (solve_) solve_->startBatchCountdown(kBatchCountdownSeconds);
}

void BatchWindow::done(int result) {
    // FormClose: the program is no longer in a batch job.
    if (P_) P_->BatchMode = false;
    QDialog::done(result);
    emit batchModeEnded();
}

}  // namespace nodra
