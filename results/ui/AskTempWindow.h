#pragma once
// "Temp at point": the temperature and the heat-flux density at the point the user types.

#include <QWidget>

class QLabel;
class QLineEdit;

namespace nodra {

struct Problem;

class AskTempWindow : public QWidget {
    Q_OBJECT

public:
    explicit AskTempWindow(Problem& P, QWidget* parent = nullptr);
    void ShowPointValues();
    QString labelText(const char* name) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Problem& P_;
    QLineEdit *x = nullptr, *y = nullptr;
    QLabel *labelT = nullptr, *LabelQ = nullptr, *labelqx = nullptr, *labelqy = nullptr, *Labeli = nullptr;
};

}  // namespace nodra
