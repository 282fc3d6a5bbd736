#pragma once
// The boundary window: the corners of the boundary walk in a table, one row per segment. The
// check of the walk is CheckBounds (input/BoundaryCheck.h); this window edits the corner table,
// runs the check and rebuilds the model after a good one.

#include "input/ui/TableWindow.h"

class QPushButton;

namespace nodra {

class BoundaryWindow : public TableWindow {
    Q_OBJECT

public:
    // The table's columns: the segment number, then the segment's start corner.
    enum Column { kColBound = 0, kColIStart = 1, kColJStart = 2 };

    explicit BoundaryWindow(Problem& P, QWidget* parent = nullptr);

    // Brings the corner table in line with the mesh and fills the table (on every showing).
    void FormShow() override;
    // Ends the cell edit, checks the walk with messages and reports the result in the status
    // bar. A good walk rebuilds the model; a bad one puts the table's current cell on the row
    // at fault. True when the walk is valid.
    bool ValidateWalk();
    // The Validate button.
    void ValidatebtnClick();
    // Runs before the window closes: the walk is checked. The window closes in every case; a
    // bad walk stays flagged in BoundaryError.
    bool FormCloseQuery() override;

    void applyCaptions();

protected:
    void applyLock(bool locked) override;

private:
    void fillTable();
    void cellEdited(int row, int column);

    QPushButton* Validatebtn = nullptr;
};

}  // namespace nodra
