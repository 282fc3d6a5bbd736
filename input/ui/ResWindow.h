#pragma once
// Internal resistances: thin resistances along mesh lines, each from (I1, J1) to (I2, J2)
// with its resistance. Lines must be vertical or horizontal and lie in the mesh; they take
// effect when the conductances are next computed.

#include <functional>

#include "input/ui/TableWindow.h"

namespace nodra {

class ResWindow : public TableWindow {
    Q_OBJECT

public:
    enum Column { kColNo = 0, kColI1, kColJ1, kColI2, kColJ2, kColR };

    explicit ResWindow(Problem& P, QWidget* parent = nullptr);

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
