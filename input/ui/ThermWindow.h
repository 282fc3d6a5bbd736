#pragma once
// Material rectangles: row 1 is the default material, row r ≥ 2 rectangle r − 1 with its
// mesh-point indices. The values are typed or picked from the material pick list
// ("Mtrl50.txt", read once when the window is made). Closing and "&Update graphics" apply
// the table (ApplyThermalProps); a rectangle outside the mesh keeps the window open.

#include <string>

#include "input/ui/TableWindow.h"

class QCheckBox;

namespace nodra {

class ThermWindow : public TableWindow {
    Q_OBJECT

public:
    enum Column { kColN = 0, kColI1, kColJ1, kColI2, kColJ2, kColName, kColLx, kColLy, kColC };

    // `pickListPath`: the pick-list file in the data folder.
    ThermWindow(Problem& P, const std::string& pickListPath, QWidget* parent = nullptr);

    void FormShow() override;
    // A new language: the default row's label (entry 168) of an open table.
    void applyCaptions();
    bool FormCloseQuery() override;
    void UpdatebtnClick() override;
    void L_NumOfAreasChange(int value);

    QCheckBox* setlxly = nullptr;

protected:
    void applyLock(bool locked) override;

private:
    void fillTable();
    void fillValues(int row);
    void cellEdited(int row, int column);
    bool apply();
};

}  // namespace nodra
