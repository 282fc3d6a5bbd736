#pragma once
// The reset dialog of "Reset calculation and temperatures" (F8): which parts of a run the
// reset takes back. The boxes keep their state between uses; "Reset entalpi" is offered only
// while temperature dependency is on.

#include <QDialog>

class QCheckBox;

namespace nodra {

struct Problem;

struct ResetChoices {
    bool calc = false, temps = false, enthalpy = false;
    bool enthalpyShown = false;  // the enthalpy box was offered
    bool cancelled = true;
};

class ResetDialog : public QDialog {
    Q_OBJECT

public:
    explicit ResetDialog(Problem& P, QWidget* parent = nullptr);
    // Shows the dialog modally; OK gives the choices (the enthalpy only while shown).
    ResetChoices MyShow();
    void FormShow();

    QCheckBox* ResetCalc = nullptr;
    QCheckBox* ResetTemp = nullptr;
    QCheckBox* ResetEntalpiOpt = nullptr;

private:
    Problem& P_;
};

}  // namespace nodra
