#pragma once
// Frame-cavity options: the method for the equivalent conductivity of frame cavities
// (EN ISO 10077-2) with its temperatures, the main heat-flow direction, the update interval
// of the iterative method, the info-log table and the emissivity of the cavity surfaces.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace nodra {

struct Problem;

class FrameCavityWindow : public QDialog {
    Q_OBJECT

public:
    explicit FrameCavityWindow(Problem& P, QWidget* parent = nullptr);

    void FormShow();
    // Enables Tmin and Tmax for method 3, the iteration count for method 4.
    void FrameOptionClick();
    // While a run goes on the method and its settings cannot be changed.
    void setLocked(bool locked);

    QButtonGroup* method() const { return FrameOption; }
    QButtonGroup* direction() const { return DirHeatFlows; }
    QLineEdit* field(const char* objectName) const;
    QSpinBox* iterations() const { return isocavchangeiter; }
    QCheckBox* writeToLog() const { return CBWritetolog; }
    QPushButton* closeButton() const { return close_; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool storeFields();

    Problem& P_;
    QButtonGroup *FrameOption = nullptr, *DirHeatFlows = nullptr;
    QGroupBox *methodBox_ = nullptr, *tempBox_ = nullptr, *dirBox_ = nullptr, *iterBox_ = nullptr;
    QLineEdit *ForceIsotempMin = nullptr, *ForceIsotempMax = nullptr, *IsoEmiss = nullptr;
    QSpinBox* isocavchangeiter = nullptr;
    QCheckBox* CBWritetolog = nullptr;
    QPushButton* close_ = nullptr;
    bool locked_ = false;
};

}  // namespace nodra
