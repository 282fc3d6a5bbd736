#pragma once
// The one- and three-value dialogs of the modification types: each value with its label, its
// unit and its range. The dialog closes with OK only when every value is in range, and then
// writes the values back.

#include <QDialog>
#include <vector>

#include "input/ModificationInput.h"

namespace nodra {

class ValueField;

class ValuesDialog : public QDialog {
    Q_OBJECT

public:
    explicit ValuesDialog(QWidget* parent = nullptr);
    // Shows the values of the kind's dialog (EditOneValue, EditThreeValues) modally; true
    // when they were taken.
    bool edit(const ModKindInfo& kind, std::vector<float*> values);
    // The fields of the dialog shown now (Num1 .. Num3).
    const std::vector<ValueField*>& fields() const { return fields_; }

    void accept() override;

private:
    std::vector<ValueField*> fields_;
    std::vector<QString> labels_;
};

}  // namespace nodra
