#pragma once
// "Heat flows for internal modifications": the flows leaving every modification area per
// side, in W/m or W/m², refilled from the model at every repaint and run refresh.

#include <QWidget>

class QPlainTextEdit;
class QRadioButton;

namespace nodra {

struct Problem;

class IntFlowsWindow : public QWidget {
    Q_OBJECT

public:
    explicit IntFlowsWindow(Problem& P, QWidget* parent = nullptr);
    // Refills the text from the problem.
    void Myshowsets();
    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Problem& P_;
    QPlainTextEdit* Memo1 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QString shown_;
};

}  // namespace nodra
