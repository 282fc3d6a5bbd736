#pragma once
// Areas with internal modifications: rectangles in mesh-point indices, each with the number
// of its modification type. Closing and "&Update graphics" check the areas (ValidateModAreas)
// and rebuild the model; an area that is not valid keeps the window open.

#include <functional>

#include "input/ui/TableWindow.h"

namespace nodra {

class ModAreaWindow : public TableWindow {
    Q_OBJECT

public:
    enum Column { kColNo = 0, kColI1, kColJ1, kColI2, kColJ2, kColType };

    explicit ModAreaWindow(Problem& P, QWidget* parent = nullptr);

    void FormShow() override;
    bool FormCloseQuery() override;
    void UpdatebtnClick() override;
    void L_NumOfAreasChange(int value);


private:
    void fillTable();
    void cellEdited(int row, int column);
    bool apply();
};

}  // namespace nodra
