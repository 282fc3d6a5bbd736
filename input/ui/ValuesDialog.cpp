/*
 * A modal dialog rebuilt for each edit call. edit clears the grid and adds one row per value:
 * label, real ValueField with the kind's range, and unit. It then blocks in exec and writes the
 * fields back only when the dialog is accepted. The accept override keeps the dialog open while
 * any field is out of range.
 */
#include "input/ui/ValuesDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>

#include "core/ui/WindowFrame.h"
#include "core/LangMenuText.h"
#include "core/Report.h"
#include "core/Host.h"
#include "input/ui/ValueField.h"

namespace nodra {

ValuesDialog::ValuesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GetRForm"));
    setModal(true);
    new QGridLayout(this);
}

bool ValuesDialog::edit(const ModKindInfo& kind, std::vector<float*> values) {
    auto* grid = static_cast<QGridLayout*>(layout());
    // Deletes every widget and layout item from the previous call, including the old button box.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    fields_.clear();
    labels_.clear();
    setObjectName(values.size() == 3 ? QStringLiteral("GetR3Form") : QStringLiteral("GetRForm"));
    setWindowTitle(QString::fromStdString(LangMenuText(kind.caption)));
    // One or three fields may be narrower than the kind's name in the title bar.
    setMinimumWidth(TitleWidth(this));
    for (std::size_t n = 0; n < values.size(); ++n) {
        // kind.values is indexed like values, so it needs at least as many entries.
        const ModValueSpec& value = kind.values[n];
        const QString label = QString::fromStdString(LangMenuText(value.label));
        // Fields are named Num1, Num2 and so on, in the order of values.
        auto* field = new ValueField(QStringLiteral("Num%1").arg(n + 1), value.lo, value.hi, false, this);
        field->setNumber(*values[n]);
        grid->addWidget(new QLabel(label + QStringLiteral(":"), this), static_cast<int>(n), 0);
        grid->addWidget(field, static_cast<int>(n), 1);
        grid->addWidget(new QLabel(QString::fromUtf8(value.unit), this), static_cast<int>(n), 2);
        fields_.push_back(field);
        labels_.push_back(label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The OK box spans all three columns below the last value row.
    grid->addWidget(buttons, static_cast<int>(values.size()), 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &ValuesDialog::accept);
    if (!fields_.empty()) {
        fields_.front()->setFocus();
        fields_.front()->selectAll();
    }
    // Any result other than Accepted leaves every target value untouched.
    if (exec() != QDialog::Accepted) return false;
    // Each number is narrowed to float as it is stored through its pointer.
    for (std::size_t n = 0; n < values.size(); ++n) *values[n] = static_cast<float>(fields_[n]->number());
    return true;
}

void ValuesDialog::accept() {
    // The first invalid field is reported by its label and range and gets focus. Later fields are
    // not checked then.
    for (std::size_t n = 0; n < fields_.size(); ++n)
        if (!fields_[n]->valid()) {
            host().info(fields_[n]->rangeMessage(labels_[n]));
            fields_[n]->setFocus();
            return;
        }
    QDialog::accept();
}

}  // namespace nodra
