#pragma once
// The batch window: shown while a batch job runs. It echoes the command line and the options
// the job recognised, shows the countdown of a finished job, and offers to cancel the job,
// which leaves the program open for interactive use.

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nodra {

struct Problem;
struct BatchSettings;
class SolveWindow;

class BatchWindow : public QDialog {
    Q_OBJECT

public:
    explicit BatchWindow(QWidget* parent = nullptr);

    // The problem whose batch mode the window ends when it closes.
    void setProblem(Problem& P) { P_ = &P; }
    // The solve window that owns the countdown and shutdown timers; its countdown text is
    // shown in L2.
    void setSolveWindow(SolveWindow* solveWindow);

    // A job starts: the joined command line, the caption and one line per option.
    void setJob(const BatchSettings& settings);
    void setCountdownText(const QString& text);
    // The job failed: `reasons` join the list, the caption, the note and L2 say so, no countdown
    // is shown from then on, and the button closes the window without a question.
    void showFailure(const std::vector<std::string>& reasons);
    bool failed() const { return failed_; }

    QString paramsText() const;
    QString countdownText() const;
    QString listText() const;

    // "Cancel batch job": the timers stop while the question is open; Yes closes the window
    // (and so ends batch mode), No starts a countdown that was running again from its
    // beginning and leaves a run that goes on to its end. After a failure ("Close") the window
    // closes.
    void Button1Click();

signals:
    // The window closed: the program is back in interactive use.
    void batchModeEnded();

public slots:
    // Every way of closing (the button's Yes, Escape, close()) ends here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The caption of a job that runs (or ran to its end): the note and the button's text.
    void showRunning();

    Problem* P_ = nullptr;
    bool failed_ = false;
    QLabel* note_ = nullptr;
    SolveWindow* solve_ = nullptr;
    QLabel *L1 = nullptr, *L2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
};

}  // namespace nodra
