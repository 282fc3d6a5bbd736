#pragma once
// Initial temperatures: the default temperature of every inside cell (row 1) and up to 10
// rectangles with temperatures of their own. The table edits the problem in place; the
// temperature field itself changes only through "&Update graphics" after a Yes.

#include <functional>

#include "input/ui/TableWindow.h"

namespace nodra {

class InitTempWindow : public TableWindow {
    Q_OBJECT

public:
    enum Column { kColN = 0, kColI1, kColJ1, kColI2, kColJ2, kColT };

    explicit InitTempWindow(Problem& P, QWidget* parent = nullptr);

    void FormShow() override;
    // A new language: the default row's label (entry 168) of an open table.
    void applyCaptions();
    bool FormCloseQuery() override;
    void UpdatebtnClick() override;
    void L_NumOfAreasChange(int value);

    // The main window's temperature reset (default, areas and modification temperatures into
    // the field).
    std::function<void()> resetTemperatures;

private:
    void fillTable();
    void cellEdited(int row, int column);
};

}  // namespace nodra
