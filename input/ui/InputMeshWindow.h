#pragma once
// The input-mesh window: how many mesh segments there are in x and in y and how many
// boundary segments the walk has. Closing checks the three counts (the window stays open on
// a bad one) and writes them back; the walk is then checked without messages.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace nodra {

struct Problem;

class InputMeshWindow : public QDialog {
    Q_OBJECT

public:
    explicit InputMeshWindow(Problem& P, QWidget* parent = nullptr);

    void FormShow();
    // True when the window may close (always while a calculation runs).
    bool FormCloseQuery();
    void FormHide();
    void setLocked(bool locked);

    // Hides the post-processor window (the walk no longer fits the mesh).
    std::function<void()> hidePostProcessor;

    QLineEdit* L_BigCellsInXDir = nullptr;
    QLineEdit* L_BigCellsInYDir = nullptr;
    QLineEdit* L_NumOfBounds = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    Problem& P_;
    QPushButton* Closebtn = nullptr;
    bool closing_ = false;
};

}  // namespace nodra
