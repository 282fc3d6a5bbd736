/*
 * Shows one row per mesh segment of one direction and writes each edited cell straight into that
 * direction's length, cell-count or expansion array at index row + 1. Every edit marks the problem
 * changed and refreshes the cell total and the total length below the table. The +, - and Spread
 * buttons first commit the open edit. They then let a mesh function change the cell counts, reload
 * the Cells column and run the same check-and-rebuild as Update. Closing is refused until both the
 * table cells and the segments validate.
 */
#include "core/ProblemEdits.h"
#include "input/ui/SegmentWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "core/Format.h"
#include "core/Problem.h"
#include "input/InputRanges.h"

namespace nodra {

SegmentWindow::SegmentWindow(Problem& P, MeshDir dir, QWidget* parent)
    : TableWindow(P, dir == MeshDir::X ? "NumMeshxForm" : "NumMeshyForm", QString(), true, parent), dir_(dir) {
    const bool x = dir == MeshDir::X;
    setWindowTitle(x ? QStringLiteral("Mesh in x-direction (F3)") : QStringLiteral("Mesh in y-direction (F4)"));
    table_->setColumns({{QStringLiteral("Between"), CellType::Label, 0, 0, 0, {}, 90},
                        {QStringLiteral("Length [m]"), CellType::Real, kSegLengthRange, 12, 0, kSegLengthTypedLo},
                        {QStringLiteral("Cells"), CellType::Integer, 0, kMaxCells, 5},
                        {QStringLiteral("Expansion"), CellType::Real, kSegExpansionRange, 6}});
    table_->model()->edited = [this](int r, int c) { cellEdited(r, c); };

    NXLabel = new QLabel(bottomPanel);
    NXLabel->setObjectName(x ? QStringLiteral("NXLabel") : QStringLiteral("NyLabel"));
    NXLabel->setAutoFillBackground(true);
    Total = new QLabel(bottomPanel);
    Total->setObjectName(x ? QStringLiteral("Total") : QStringLiteral("total"));
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, bottomPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMaximumWidth(60);
        return b;
    };
    Plusbtn = button(QStringLiteral("+"), "Plusbtn");
    Minusbtn = button(QStringLiteral("-"), "Minusbtn");
    Spreadbtn = button(QStringLiteral("Spread"), "Spreadbtn");
    // Inserted from position 0 in this order, so the labels and buttons come before whatever the
    // bottom layout already holds.
    int at = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{NXLabel, Total, Plusbtn, Minusbtn, Spreadbtn})
        bottomLayout->insertWidget(at++, w);
    connect(Plusbtn, &QPushButton::clicked, this, &SegmentWindow::PlusClick);
    connect(Minusbtn, &QPushButton::clicked, this, &SegmentWindow::MinusClick);
    connect(Spreadbtn, &QPushButton::clicked, this, &SegmentWindow::SpreadClick);
    resize(560, 240);
}

void SegmentWindow::FormShow() {
    // Drops an open edit, so its text is not written back into the arrays being reloaded.
    table_->cancelEdit();
    const int n = SegmentCount(P_, dir_);
    const auto& len = dir_ == MeshDir::X ? P_.SegLenX : P_.SegLenY;
    const auto& exp = dir_ == MeshDir::X ? P_.SegExpX : P_.SegExpY;
    InputTableModel* m = table_->model();
    // Row r shows segment r + 1; with 3 segments, rows 0 to 2 show entries 1 to 3 of each array.
    m->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        m->setText(r, kColBetween, QString::fromStdString(IndexLabel(r + 1, false)));
        m->setReal(r, kColLength, len[r + 1]);
        m->setReal(r, kColExpansion, exp[r + 1]);
    }
    // The Cells column is filled by its own method because the mesh buttons reload only that
    // column.
    refillCells();
    fitHeight(25, n, 35, 100, 400);
    if (n > 0) table_->setCurrentCell(0, kColLength);
    // While a run is solving, focus is left where it is.
    if (!P_.Solving) table_->setFocus();
}

void SegmentWindow::refillCells() {
    const auto& cells = dir_ == MeshDir::X ? P_.SegCellsX : P_.SegCellsY;
    for (int r = 0; r < table_->model()->rowCount(); ++r) table_->model()->setInt(r, kColCells, cells[r + 1]);
    showTotals();
}

void SegmentWindow::showTotals() {
    // Over the cell limit, the label turns yellow for x and red for y. Otherwise it takes the
    // panel's own background, which clears an earlier warning.
    const bool over = CellTotal(P_, dir_) > kMaxCells;
    NXLabel->setText(QString::fromStdString(CellTotalText(P_, dir_)));
    QPalette palette = NXLabel->palette();
    palette.setColor(QPalette::Window, over ? (dir_ == MeshDir::X ? QColor(Qt::yellow) : QColor(Qt::red))
                                            : bottomPanel->palette().color(QPalette::Window));
    NXLabel->setPalette(palette);
    Total->setText(QString::fromStdString(LengthTotalText(P_, dir_)));
}

void SegmentWindow::cellEdited(int r, int c) {
    const int k = r + 1;
    bool ok = false;
    // The change is marked before parsing, so even an entry that does not parse counts as a
    // change.
    MarkProblemChanged(P_);
    InputTableModel* m = table_->model();
    if (c == kColCells) {
        // A value that does not parse leaves the array unchanged; the table check at Update or
        // close reports it.
        const int v = static_cast<int>(m->intAt(r, c, &ok));
        if (ok) (dir_ == MeshDir::X ? P_.SegCellsX : P_.SegCellsY)[k] = v;
    } else if (c == kColLength) {
        const double v = m->realAt(r, c, &ok);
        if (ok) (dir_ == MeshDir::X ? P_.SegLenX : P_.SegLenY)[k] = v;
    } else if (c == kColExpansion) {
        const double v = m->realAt(r, c, &ok);
        if (ok) (dir_ == MeshDir::X ? P_.SegExpX : P_.SegExpY)[k] = v;
    }
    showTotals();
}

// The cell check runs first, and the segments are checked only when every cell is valid.
bool SegmentWindow::checkTable() { return table_->validateCells() && ValidateSegments(P_, dir_); }

void SegmentWindow::UpdatebtnClick() {
    // Update does nothing while solving, so the mesh is never rebuilt under a running calculation.
    if (P_.Solving) return;
    table_->finishEdit();
    if (checkTable()) RebuildAfterSegmentEdit(P_);
    table_->setFocus();
}

bool SegmentWindow::FormCloseQuery() {
    // Returning false keeps the window open with the invalid entries still in place.
    if (!checkTable()) return false;
    RebuildAfterSegmentEdit(P_);
    return true;
}

void SegmentWindow::PlusClick() {
    // Commits the typed value first, so the mesh function reads what is on screen.
    table_->finishEdit();
    // The change is marked only when FinerMesh reports one, but the Cells column is reloaded
    // either way.
    if (FinerMesh(P_, dir_)) MarkProblemChanged(P_);
    refillCells();
    // Ends with the same check and rebuild as Update, which is skipped while solving.
    UpdatebtnClick();
}

void SegmentWindow::MinusClick() {
    table_->finishEdit();
    if (CoarserMesh(P_, dir_)) MarkProblemChanged(P_);
    refillCells();
    UpdatebtnClick();
}

void SegmentWindow::SpreadClick() {
    table_->finishEdit();
    if (SpreadCells(P_, dir_)) MarkProblemChanged(P_);
    refillCells();
    UpdatebtnClick();
}

void SegmentWindow::applyLock(bool locked) {
    TableWindow::applyLock(locked);
    // The base class locks the table; the three mesh buttons are disabled here along with it.
    for (QPushButton* b : {Plusbtn, Minusbtn, Spreadbtn}) b->setEnabled(!locked);
}

}  // namespace nodra
