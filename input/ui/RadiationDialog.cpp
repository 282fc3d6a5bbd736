/*
 * A modal dialog that edits one radiation hole's ModTypeRec together with the problem-wide
 * radiation options. The constructor builds ValueFields whose ranges come from the kRad constants
 * and registers each one in checked_ with its label. edit fills the fields from the record, runs
 * exec and writes the values back only when the dialog was accepted. accept checks the enabled
 * fields in checked_ order before letting the dialog close.
 */
#include "input/ui/RadiationDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "input/ModificationInput.h"
#include "input/ui/ValueField.h"

namespace nodra {

namespace {

// Language text by menu-text index.
QString Msg(int i) { return QString::fromStdString(LangMenuText(i)); }

}  // namespace

RadiationDialog::RadiationDialog(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("GetRAdForm"));
    setWindowTitle(Msg(202));
    setModal(true);
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Puts label, field and unit in one grid row, moves to the next row and registers the field
    // for accept's check.
    auto add = [&](const char* name, const QString& label, const char* unit, double lo, double hi, bool integer) {
        auto* f = new ValueField(QString::fromLatin1(name), lo, hi, integer, this);
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(f, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(unit), this), row, 2);
        ++row;
        checked_.emplace_back(f, label);
        return f;
    };
    Num1 = add("Num1", Msg(kRadGas.label), kRadGas.unit, kRadGas.lo, kRadGas.hi, false);
    Num2 = add("Num2", Msg(kRadVentRate.label), kRadVentRate.unit, kRadVentRate.lo, kRadVentRate.hi, false);

    auto* group = new QGroupBox(QStringLiteral("Ventilation temperature: "), this);
    group->setObjectName(QStringLiteral("VentTv"));
    auto* vg = new QGridLayout(group);
    const char* ventTexts[3] = {"Constant temperature [°C]:", "Function T(t):", "Temp at point x,y:"};
    auto* buttons = new QButtonGroup(this);
    for (int k = 0; k < 3; ++k) {
        vent[k] = new QRadioButton(QString::fromUtf8(ventTexts[k]), group);
        buttons->addButton(vent[k], k);
        vg->addWidget(vent[k], k, 0);
        // Each toggle re-runs enableVent, so only the input of the chosen ventilation kind is
        // enabled.
        connect(vent[k], &QRadioButton::toggled, this, [this] { enableVent(); });
    }
    // Num3, x and y sit in the group box rather than going through add. They are appended to
    // checked_ further down, after all the other fields.
    Num3 = new ValueField(QStringLiteral("Num3"), -kRadVentTempLimit, kRadVentTempLimit, false, group);
    vg->addWidget(Num3, 0, 1);
    TvFuncBox = new QComboBox(group);
    TvFuncBox->setObjectName(QStringLiteral("TvFuncBox"));
    vg->addWidget(TvFuncBox, 1, 1);
    x = new ValueField(QStringLiteral("x"), 0, kRadPointLimit, false, group);
    y = new ValueField(QStringLiteral("y"), 0, kRadPointLimit, false, group);
    vg->addWidget(x, 2, 1);
    vg->addWidget(y, 2, 2);
    grid->addWidget(group, row++, 0, 1, 3);

    const char* epsNames[4] = {"Num4", "Num5", "Num6", "Num7"};
    const char* convNames[4] = {"Num8", "Num9", "Num10", "Num11"};
    // The labels use consecutive indices from kRadEmissivity.label. eps[k] is side k+1 of the
    // record.
    for (int k = 0; k < 4; ++k)
        eps[k] = add(epsNames[k], Msg(kRadEmissivity.label + k), kRadEmissivity.unit, kRadEmissivity.lo,
                     kRadEmissivity.hi, false);
    for (int k = 0; k < 4; ++k)
        conv[k] = add(convNames[k], Msg(kRadConvection.label + k), kRadConvection.unit, kRadConvection.lo,
                      kRadConvection.hi, false);
    Num12 = add("Num12", Msg(kRadReference.label), kRadReference.unit, kRadReference.lo, kRadReference.hi, false);
    ShowRadMatrices = new QCheckBox(QStringLiteral("Show matrices in info log"), this);
    ShowRadMatrices->setObjectName(QStringLiteral("ShowRadMatrices"));
    grid->addWidget(ShowRadMatrices, row++, 0, 1, 3);
    // The only integer field; its value becomes P_.RadApproxOrder.
    Num13 = add("Num13", QStringLiteral("Order of approximation (1-5)"), "", 1, kRadMaxOrder, true);
    grid->addWidget(new QLabel(QStringLiteral("(this will be used for all areas with radiation) "), this), row++, 0, 1, 3);
    checked_.emplace_back(Num3, QString::fromUtf8(ventTexts[0]));
    checked_.emplace_back(x, QStringLiteral("x"));
    checked_.emplace_back(y, QStringLiteral("y"));

    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    grid->addWidget(ok, row, 0, 1, 3);
    connect(ok, &QDialogButtonBox::accepted, this, &RadiationDialog::accept);
}

void RadiationDialog::enableVent() {
    Num3->setEnabled(vent[0]->isChecked());
    TvFuncBox->setEnabled(vent[1]->isChecked());
    x->setEnabled(vent[2]->isChecked());
    y->setEnabled(vent[2]->isChecked());
}

bool RadiationDialog::edit(ModTypeRec& t) {
    TvFuncBox->clear();
    // The list is refilled on each edit with functions 1 to kNumTimeFuncs, so combo index 0 is
    // function 1.
    for (int f = 1; f <= kNumTimeFuncs; ++f)
        TvFuncBox->addItem(QString::number(f) + QStringLiteral(" ") + QString::fromStdString(FunctionText(P_, f)));
    Num1->setNumber(t.cgas);
    Num2->setNumber(t.vrate);
    Num3->setNumber(t.vtemp);
    x->setNumber(t.vx);
    y->setNumber(t.vy);
    for (int k = 0; k < 4; ++k) {
        // The record's side arrays are used from index 1 to 4.
        eps[k]->setNumber(t.eps[static_cast<std::size_t>(k + 1)]);
        conv[k]->setNumber(t.v[static_cast<std::size_t>(k + 1)]);
    }
    // Shown as text with up to 12 significant digits.
    Num12->setText(QString::number(t.tref, 'g', 12));
    Num13->setNumber(P_.RadApproxOrder);
    ShowRadMatrices->setChecked(P_.ShowRadMatrices);
    // Out-of-range stored indices are clamped to a valid entry or button.
    TvFuncBox->setCurrentIndex(std::clamp(t.funcindex, 0, kNumTimeFuncs - 1));
    vent[std::clamp(t.vkind, 0, 2)]->setChecked(true);
    enableVent();
    Num1->setFocus();
    // On cancel, neither the record nor P_ is changed.
    if (exec() != QDialog::Accepted) return false;

    t.cgas = static_cast<float>(Num1->number());
    t.vrate = static_cast<float>(Num2->number());
    // Only the value of the chosen ventilation kind is written back; the other kinds keep their
    // previous values.
    t.vkind = vent[1]->isChecked() ? 1 : vent[2]->isChecked() ? 2 : 0;
    if (t.vkind == 0) t.vtemp = static_cast<float>(Num3->number());
    if (t.vkind == 1) t.funcindex = TvFuncBox->currentIndex();
    if (t.vkind == 2) {
        t.vx = static_cast<float>(x->number());
        t.vy = static_cast<float>(y->number());
    }
    for (int k = 0; k < 4; ++k) {
        t.eps[static_cast<std::size_t>(k + 1)] = static_cast<float>(eps[k]->number());
        t.v[static_cast<std::size_t>(k + 1)] = static_cast<float>(conv[k]->number());
    }
    t.tref = Num12->number();
    const auto order = static_cast<uint16_t>(Num13->number());
    // Changing the order marks the radiation areas dirty.
    if (order != P_.RadApproxOrder) P_.RadAreasDirty = true;
    P_.RadApproxOrder = order;
    P_.ShowRadMatrices = ShowRadMatrices->isChecked();
    return true;
}

void RadiationDialog::accept() {
    // Disabled fields are skipped, so only the chosen ventilation input is checked. The first
    // invalid field gets its range message and the focus, and the dialog stays open.
    for (auto& [field, label] : checked_)
        if (field->isEnabled() && !field->valid()) {
            host().info(field->rangeMessage(label));
            field->setFocus();
            return;
        }
    QDialog::accept();
}

}  // namespace nodra
