#pragma once
// "Areas with radiation": the summary of the holes with radiation, or the surface nodes of
// one modification area.

#include <QWidget>

class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace nodra {

struct Problem;

class RadWindow : public QWidget {
    Q_OBJECT

public:
    explicit RadWindow(Problem& P, QWidget* parent = nullptr);
    void Myshowsets();
    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void areaChanged(int typed);

    Problem& P_;
    QPlainTextEdit* Memo1 = nullptr;
    QRadioButton *Summary = nullptr, *Details = nullptr;
    QSpinBox* L_NumOfAreas = nullptr;
    bool changing_ = false;
};

}  // namespace nodra
