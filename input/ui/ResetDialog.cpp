/*
 * Builds a modal dialog of three checked boxes and turns its answer into a ResetChoices value.
 * MyShow first calls FormShow, so the enthalpy box is visible only while the problem's
 * temperature-dependency option is on. It then runs the dialog modally. Cancel returns at once,
 * with every choice false and cancelled set.
 */
#include "input/ui/ResetDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/LangMenuText.h"
#include "core/Problem.h"

namespace nodra {

ResetDialog::ResetDialog(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("ResetForm"));
    setWindowTitle(QString::fromStdString(LangMenuText(246)) + QStringLiteral(" (F8)"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Each box starts checked. A note, when one is given, goes on its own label indented below the
    // box.
    auto box = [this, layout](const char* name, const char* text, const char* note) {
        auto* b = new QCheckBox(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(true);
        layout->addWidget(b);
        if (note) {
            auto* l = new QLabel(QString::fromUtf8(note), this);
            l->setIndent(20);
            layout->addWidget(l);
        }
        return b;
    };
    ResetCalc = box("ResetCalc", "Reset calculation", "(Simulation time/iterations will be set to zero)");
    ResetTemp = box("ResetTemp", "Reset temperatures", "(Temperatures will be set to initial values)");
    ResetEntalpiOpt = box("ResetEntalpiOpt", "Reset entalpi", nullptr);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ResetDialog::FormShow() { ResetEntalpiOpt->setVisible(P_.Opt.CBTempDep); }

ResetChoices ResetDialog::MyShow() {
    FormShow();
    ResetChoices c;
    // Anything but OK, including closing the window, counts as cancelled.
    c.cancelled = exec() != QDialog::Accepted;
    if (c.cancelled) return c;
    c.calc = ResetCalc->isChecked();
    c.temps = ResetTemp->isChecked();
    c.enthalpyShown = P_.Opt.CBTempDep;
    // The enthalpy choice needs the box both offered and checked, so a tick left from an earlier
    // showing counts as false while the box is hidden.
    c.enthalpy = c.enthalpyShown && ResetEntalpiOpt->isChecked();
    return c;
}

}  // namespace nodra
