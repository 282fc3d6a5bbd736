/*
 * Builds the "Scale factor" dialog: four radio items for common resolutions, a text field limited
 * to the scale-factor range, a read-only guide and a Close button. The field holds the value.
 * Clicking an item writes that item's factor into the field. Every change of the field, whether
 * typed, finished or set through setValue, runs followField, which checks only the item whose
 * factor matches. value() reads the field back in the C locale and refuses anything outside
 * kMinScaleFactor … kMaxScaleFactor.
 */
#include "preproc/ui/ScaleFactorDialog.h"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "preproc/Lengths.h"

namespace nodra {

ScaleFactorDialog::ScaleFactorDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Prescalefactform"));
    setWindowTitle(QStringLiteral("Scale factor"));
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Drawing resolution"), this);
    auto* bv = new QVBoxLayout(box);
    ScaleFactorGroup = new QButtonGroup(this);
    // An exclusive group would not let its checked button be unchecked, so followField could not
    // clear every item.
    ScaleFactorGroup->setExclusive(false);  // no item for a value outside the four
    const char* items[4] = {"1 mm (scale factor 1)", "1 cm (scale factor 10)", "1 dm (scale factor 100)",
                            "1 m  (scale factor 1000)"};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(items[k]), box);
        // The id k is the item index that ScaleFactorOfItem takes and ScaleFactorItem gives back.
        ScaleFactorGroup->addButton(b, k);
        bv->addWidget(b);
    }
    v->addWidget(box);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Scale factor :"), this));
    L_scalefactor = new QLineEdit(this);
    L_scalefactor->setObjectName(QStringLiteral("L_scalefactor"));
    auto* validator = new QDoubleValidator(kMinScaleFactor, kMaxScaleFactor, 4, this);
    // The C locale makes '.' the decimal sign, matching the parse in value(); with a comma locale
    // the field could accept text that value() rejects.
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    L_scalefactor->setValidator(validator);
    row->addWidget(L_scalefactor);
    v->addLayout(row);
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setPlainText(QStringLiteral("Set the scalefactor for the smallest width. \nExamples:\n"
                                      "Smallest     -    largest   -  use factor\n0.5 mm         -   1.6 m       -    0.5\n"
                                      "1 mm            -   3.2 m       -    1\n1 cm             -   32 m        -    10\n"
                                      "1 m                -   3200 m    -    1000"));
    v->addWidget(memo);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    v->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // In a non-exclusive group a click toggles the button, so clicking a checked item would
    // uncheck it; followField checks it again and unchecks the others.
    connect(ScaleFactorGroup, &QButtonGroup::idClicked, this, [this](int id) {
        L_scalefactor->setText(QString::fromStdString(FormatValue(ScaleFactorOfItem(id), true)));
        followField();
    });
    connect(L_scalefactor, &QLineEdit::editingFinished, this, [this] { followField(); });
    // textEdited fires only on the user's keystrokes, not on setText, which is why setValue calls
    // followField itself.
    connect(L_scalefactor, &QLineEdit::textEdited, this, [this] { followField(); });
}

void ScaleFactorDialog::setValue(double scaleFactor) {
    L_scalefactor->setText(QString::fromStdString(FormatValue(scaleFactor, true)));
    followField();
}

bool ScaleFactorDialog::value(double& scaleFactor) const {
    bool ok = false;
    const double v = QLocale::c().toDouble(L_scalefactor->text().trimmed(), &ok);
    // Both bounds are inclusive; on a parse failure or an out-of-range value, scaleFactor is left
    // as it was.
    if (!ok || v < kMinScaleFactor || v > kMaxScaleFactor) return false;
    scaleFactor = v;
    return true;
}

void ScaleFactorDialog::followField() {
    double v = 0;
    // -1 when the field holds no valid value; no button id equals it, so every item is unchecked.
    const int item = value(v) ? ScaleFactorItem(v) : -1;
    for (QAbstractButton* b : ScaleFactorGroup->buttons()) b->setChecked(ScaleFactorGroup->id(b) == item);
}

}  // namespace nodra
