#pragma once
// "Scale factor": the drawing resolution, one drawing unit being ScaleFactor/10000 m (the
// 10-unit grid is 1 mm at 1, 1 cm at 10, 1 dm at 100, 1 m at 1000).

#include <QDialog>

class QButtonGroup;
class QLineEdit;

namespace nodra {

class ScaleFactorDialog : public QDialog {
    Q_OBJECT

public:
    explicit ScaleFactorDialog(QWidget* parent = nullptr);

    // The field takes the value and the radio item follows it.
    void setValue(double scaleFactor);
    // The field's value; false when it is not a number within 0.0001 … 100000.
    bool value(double& scaleFactor) const;
    QLineEdit* field() const { return L_scalefactor; }
    QButtonGroup* group() const { return ScaleFactorGroup; }

private:
    void followField();
    QLineEdit* L_scalefactor = nullptr;
    QButtonGroup* ScaleFactorGroup = nullptr;
};

}  // namespace nodra
