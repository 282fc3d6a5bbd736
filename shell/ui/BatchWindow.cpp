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

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("Note"));
    note_->setWordWrap(true);
    layout->addWidget(note_);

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
    showRunning();
    resize(460, 300);
}

void BatchWindow::showEvent(QShowEvent* event) {
    // Without window buttons. Window managers that draw every button on a normal window,
    // whatever it asks (openbox), draw a tool bar's title with its close button only; closing
    // the window ends batch mode as its button does when answered Yes. Given each time the
    // window is shown: the window's stacking sets its type anew before it is mapped.
    setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, false);
    setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, true);
    QDialog::showEvent(event);
}

void BatchWindow::setSolveWindow(SolveWindow* solveWindow) {
    if (solve_) disconnect(solve_, nullptr, this, nullptr);
    solve_ = solveWindow;
    if (solve_) connect(solve_, &SolveWindow::batchCountdownText, this, &BatchWindow::setCountdownText);
}

void BatchWindow::showRunning() {
    failed_ = false;
    note_->setText(QStringLiteral("NODRA will close when simulations stops. To cancel batch job press button below."));
    Button1->setText(QStringLiteral("Cancel batch job"));
}

void BatchWindow::setJob(const BatchSettings& settings) {
    showRunning();
    L1->setText(QString::fromStdString(settings.commandLine));
    setWindowTitle(QStringLiteral("BATCH JOB STARTED"));
    Memo1->clear();
    for (const std::string& line : settings.list) Memo1->appendPlainText(QString::fromStdString(line));
}

void BatchWindow::setCountdownText(const QString& text) {
    // A failed job counts nothing down: its line keeps saying that it failed.
    if (!failed_) L2->setText(text);
}

void BatchWindow::showFailure(const std::vector<std::string>& reasons) {
    failed_ = true;
    for (const std::string& line : reasons) Memo1->appendPlainText(QString::fromStdString(line));
    setWindowTitle(QStringLiteral("BATCH JOB FAILED"));
    note_->setText(QStringLiteral("The batch job failed; the reasons are listed below. NODRA stays open."));
    L2->setText(QStringLiteral("Batch job failed - the program stays open."));
    // Nothing is left to cancel: the button only closes the window.
    Button1->setText(QStringLiteral("Close"));
}

QString BatchWindow::paramsText() const { return L1->text(); }
QString BatchWindow::countdownText() const { return L2->text(); }
QString BatchWindow::listText() const { return Memo1->toPlainText(); }

void BatchWindow::Button1Click() {
    // Only a job that has ended counts down; one whose run goes on has nothing to count yet.
    const bool countingDown = solve_ && solve_->batchCountingDown();
    if (solve_) solve_->cancelBatchCountdown();
    if (failed_) {
        close();
        return;
    }
    // Someone pressed the button, so the question goes to that person: the batch-mode
    // shortcut of taking the default answer would make No unreachable.
    if (host().ask("Do you want to stop batch job?", Buttons::YesNo, Answer::No) == Answer::Yes) {
        close();
        return;
    }
    // No: a countdown that was running starts again from its beginning. A run that goes on
    // counts nothing down: its end starts the countdown (or has started it while the question
    // was open, and that one goes on).
    if (solve_ && countingDown) solve_->startBatchCountdown(kBatchCountdownSeconds);
}

void BatchWindow::done(int result) {
    // FormClose: the program is no longer in a batch job.
    if (P_) P_->BatchMode = false;
    QDialog::done(result);
    emit batchModeEnded();
}

}  // namespace nodra
