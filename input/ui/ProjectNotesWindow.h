#pragma once
// Up to five short lines of free text that the data file keeps with the problem.

#include <QDialog>

class QPlainTextEdit;

namespace nodra {

struct Problem;

class ProjectNotesWindow : public QDialog {
    Q_OBJECT

public:
    explicit ProjectNotesWindow(Problem& P, QWidget* parent = nullptr);

    // Shows the non-empty notes, one per line.
    void myset();
    // Stores the lines back into the five notes.
    void FormClose();
    QPlainTextEdit* memo() const { return Memo1; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Problem& P_;
    QPlainTextEdit* Memo1 = nullptr;
};

}  // namespace nodra
