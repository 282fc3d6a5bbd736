#pragma once
// The boundary window: the corners of the boundary walk in a table, one row per segment. The
// check of the walk is CheckBounds (input/BoundaryCheck.h); this window edits the corner table,
// runs the check and rebuilds the model after a good one.

#include <QDialog>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace nodra {

struct Problem;
class CornerDelegate;

class BoundaryWindow : public QDialog {
    Q_OBJECT

public:
    // The table's columns: the segment number, then the segment's start corner.
    enum Column { kColBound = 0, kColIStart = 1, kColJStart = 2 };

    explicit BoundaryWindow(Problem& P, QWidget* parent = nullptr);

    // Brings the corner table in line with the mesh and fills the table (on every showing).
    void FormShow();
    // Ends the cell edit, checks the walk with messages and reports the result in the status
    // bar. A good walk rebuilds the model; a bad one puts the table's current cell on the row
    // at fault. True when the walk is valid.
    bool ValidateWalk();
    // The Validate button.
    void ValidatebtnClick();
    // Runs before the window closes: the walk is checked unless a calculation runs. The window
    // closes in every case; a bad walk stays flagged in BoundaryError.
    bool FormCloseQuery();

    // While a calculation runs the corners cannot be edited.
    void setLocked(bool locked);
    bool locked() const { return locked_; }

    QTableWidget* table() const;
    void applyCaptions();

public slots:
    // Every way of closing (Close button, Escape, the title bar) comes here.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillTable();
    void applyLock(bool locked);
    void cellEdited(QTableWidgetItem* item);
    // Enter: on to the next corner field, from the last row back to the first.
    void enterPressed();
    // The largest index a column accepts.
    int columnTop(int column) const;
    bool cellValueOk(int row, int column) const;

    Problem& P_;
    QTableWidget* Gridbound = nullptr;
    CornerDelegate* delegate_ = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton *Closebtn = nullptr, *Validatebtn = nullptr;
    bool locked_ = false;      // set by the main window while a calculation runs
    bool editLocked_ = false;  // what the table obeys: the lock above, or a run seen at showing
    bool closing_ = false;
};

}  // namespace nodra
