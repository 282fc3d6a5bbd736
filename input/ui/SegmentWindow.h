#pragma once
// The segment table of one direction of the input mesh: length, cells and expansion of every
// segment, with the cell total and the total length below, and the commands "+" (finer),
// "-" (coarser) and "Spread" (cells in proportion to the lengths). The cells edit the mesh
// tables in place; "&Update graphics" and closing check the table and rebuild the model.

#include "input/InputMesh.h"
#include "input/ui/TableWindow.h"

class QLabel;

namespace nodra {

class SegmentWindow : public TableWindow {
    Q_OBJECT

public:
    enum Column { kColBetween = 0, kColLength = 1, kColCells = 2, kColExpansion = 3 };

    SegmentWindow(Problem& P, MeshDir dir, QWidget* parent = nullptr);

    void FormShow() override;
    bool FormCloseQuery() override;
    void UpdatebtnClick() override;
    void PlusClick();
    void MinusClick();
    void SpreadClick();

    QLabel* cellLabel() const { return NXLabel; }
    QLabel* lengthLabel() const { return Total; }
    MeshDir direction() const { return dir_; }

protected:
    void applyLock(bool locked) override;

private:
    void cellEdited(int row, int column);
    void showTotals();
    void refillCells();
    bool checkTable();

    MeshDir dir_;
    QLabel* NXLabel = nullptr;
    QLabel* Total = nullptr;
    QPushButton *Plusbtn = nullptr, *Minusbtn = nullptr, *Spreadbtn = nullptr;
};

}  // namespace nodra
