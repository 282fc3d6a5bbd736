#pragma once
// The insert window: splits one segment of the input mesh in two (InsertMeshPoint) before
// the mesh point in its field, in x or in y. It stays open after an insertion and says so
// for two seconds.

#include <QDialog>
#include <QSpinBox>
#include <QTimer>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace nodra {

struct Problem;

// The field's spinner: it first brings a value beyond the segments of the direction down to
// their number, then steps within 1 .. that number.
class InsertBeforeField : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    std::function<int()> top;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

class InsertMeshWindow : public QDialog {
    Q_OBJECT

public:
    explicit InsertMeshWindow(Problem& P, QWidget* parent = nullptr);

    void FormShow();
    void InsertbtnClick();
    void setLocked(bool locked);

    QRadioButton* xButton() const { return xdir_; }
    QRadioButton* yButton() const { return ydir_; }
    QSpinBox* insertbefore = nullptr;
    QPushButton* Insertbtn = nullptr;
    QLabel* Oklabel = nullptr;
    QTimer Timer1;

    // Closes the segment tables and the windows of rectangles, areas and lines before an
    // insertion renumbers what they show.
    std::function<void()> closeWindows;
    // Shows the post-processor when it is hidden, so the new mesh line is seen at once.
    std::function<void()> showPostProcessor;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int segments() const;

    Problem& P_;
    QRadioButton *xdir_ = nullptr, *ydir_ = nullptr;
};

}  // namespace nodra
