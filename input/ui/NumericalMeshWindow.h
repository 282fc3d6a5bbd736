#pragma once
// How many cells the conversion of a drawing makes: one maximum count N for the longer side
// (the same density both ways) or separate counts Nx and Ny, and the expansion coefficient
// towards a point, chosen automatically or typed.

#include <QDialog>
#include <functional>

#include "input/OptionRules.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nodra {

struct Problem;

class NumericalMeshWindow : public QDialog {
    Q_OBJECT

public:
    explicit NumericalMeshWindow(Problem& P, QWidget* parent = nullptr);

    // Told when an accepted change makes the drawing's conversion out of date.
    void setConversionOutOfDate(std::function<void()> notify) { outOfDate_ = std::move(notify); }

    void FormShow();
    void UseMeshClick();
    void ExpGroupClick();
    // Validates and stores the settings; false (with a message) keeps the window open.
    bool CheckIt();

    QLineEdit* field(const char* objectName) const;
    QPushButton* button(const char* objectName) const;
    QButtonGroup* useMesh() const { return UseMesh; }
    QButtonGroup* expGroup() const { return ExpGroup; }
    QLabel* expLabel(bool x) const { return x ? ExpLx : ExpLy; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Problem& P_;
    QLineEdit *L_CellsInXDir = nullptr, *L_CellsInYDir = nullptr, *L_CellsInAllDir = nullptr;
    QLineEdit *L_Expx = nullptr, *L_Expy = nullptr;
    QPushButton *maxX_ = nullptr, *maxY_ = nullptr, *maxN_ = nullptr, *n50_ = nullptr, *n100_ = nullptr,
                *n200_ = nullptr, *close_ = nullptr;
    QButtonGroup *UseMesh = nullptr, *ExpGroup = nullptr;
    QLabel *ExpLx = nullptr, *ExpLy = nullptr;
    MeshSettings accepted_;
    std::function<void()> outOfDate_;
    bool checking_ = false;
};

}  // namespace nodra
