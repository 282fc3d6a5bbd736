/*
 * Builds the climate-import format dialog with one radio button for each index below
 * kNumClimateFormats, labelled by ClimateFormatName. Each button is added to the group with its
 * index as its id, so format() reads back the checked id as the format index. OK and Cancel end
 * the dialog through accept and reject.
 */
#include "input/ui/ImportClimateDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "input/ClimateImport.h"

namespace nodra {

ImportClimateDialog::ImportClimateDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ImportClimForm"));
    setWindowTitle(QStringLiteral("Import climate data"));
    auto* box = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    ClimGroup = new QButtonGroup(this);
    for (int k = 0; k < kNumClimateFormats; ++k) {
        auto* b = new QRadioButton(QString::fromStdString(ClimateFormatName(static_cast<ClimateFormat>(k))), box);
        b->setObjectName(QStringLiteral("ClimFormat%1").arg(k));
        ClimGroup->addButton(b, k);
        boxLayout->addWidget(b);
    }
    // Checking button 0 gives format() a real id from the start, and the exclusive group keeps one
    // button checked from then on.
    ClimGroup->button(0)->setChecked(true);
    auto* note = new QLabel(QStringLiteral("(Time and temperatures will be extracted from files.)"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

int ImportClimateDialog::format() const { return ClimGroup->checkedId(); }

void ImportClimateDialog::setFormat(int index) {
    // An index with no button leaves the current choice as it is.
    if (auto* b = ClimGroup->button(index)) b->setChecked(true);
}

}  // namespace nodra
