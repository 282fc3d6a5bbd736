#pragma once
// Types of internal modifications: one row per type with its kind (A to K), its data (a
// dialog opened from the Data cell) or its time function. Closing applies the table and
// rebuilds the model.

#include <QLabel>

#include "input/ui/TableWindow.h"

namespace nodra {

class ValuesDialog;
class RadiationDialog;

class ModTypeWindow : public TableWindow {
    Q_OBJECT

public:
    enum Column { kColNo = 0, kColType, kColData, kColFunction };

    explicit ModTypeWindow(Problem& P, QWidget* parent = nullptr);

    void FormShow() override;
    void FormClose() override;
    void L_NumOfAreasChange(int value);
    // The Data cell of a row: the dialog of its kind (none for the function kinds).
    void openData(int row);

    QLabel* Label1 = nullptr;
    ValuesDialog* valuesDialog() const { return values_; }
    RadiationDialog* radiationDialog() const { return radiation_; }

private:
    void fillTable();
    void fillRow(int row);
    void cellEdited(int row, int column);

    ValuesDialog* values_ = nullptr;
    RadiationDialog* radiation_ = nullptr;
    bool opening_ = false;
};

}  // namespace nodra
