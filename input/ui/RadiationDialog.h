#pragma once
// The hole with air, radiation and ventilation (kind G): gas capacity, ventilation rate and
// the kind of ventilation temperature, the emissivities and convection coefficients of the
// four sides, the reference temperature, and the options shared by every radiation hole.

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace nodra {

struct Problem;
struct ModTypeRec;
class ValueField;

class RadiationDialog : public QDialog {
    Q_OBJECT

public:
    RadiationDialog(Problem& P, QWidget* parent = nullptr);
    // Shows type t modally; true when the values were taken into it.
    bool edit(ModTypeRec& t);

    void accept() override;

    ValueField *Num1, *Num2, *Num3, *Num12, *Num13, *x, *y;
    ValueField* eps[4];   // Num4 .. Num7: lower, right, upper, left
    ValueField* conv[4];  // Num8 .. Num11
    QRadioButton* vent[3];  // constant, function, temperature at a point (VentTv)
    QComboBox* TvFuncBox;
    QCheckBox* ShowRadMatrices;

private:
    void enableVent();
    Problem& P_;
    std::vector<std::pair<ValueField*, QString>> checked_;
};

}  // namespace nodra
