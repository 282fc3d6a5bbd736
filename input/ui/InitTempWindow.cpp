/*
 * Edits the problem's initial temperatures in place. Row 0 of the table holds the default
 * temperature, and rows 1 to n hold the rectangles of InitAreas, each with its own temperature.
 * fillTable rebuilds the table from P_ when the window shows and whenever the area count changes.
 * FormCloseQuery first checks the rectangles against the mesh and then the cell ranges.
 * UpdatebtnClick runs that same check before it offers to reset the field.
 */
#include "core/ProblemEdits.h"
#include "input/ui/InitTempWindow.h"

#include <algorithm>

#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "input/AreaInput.h"
#include "input/InputRanges.h"

namespace nodra {

InitTempWindow::InitTempWindow(Problem& P, QWidget* parent)
    : TableWindow(P, "TempInitForm", QStringLiteral("Number of areas      >"), true, parent) {
    setWindowTitle(QStringLiteral("Initial temperatures"));
    table_->setColumns({{QString(), CellType::Label, 0, 0, 0, {}, 60},
                        {QStringLiteral("Lo  I1"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Lo J1"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Hi  I2"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Hi J2"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Temp  [°C]"), CellType::Real, kInitTempRange, 12}});
    // Row 0 has no corner cells, only its label and temperature. The mesh columns there are
    // neither shown nor checked, because a cell that does not exist is never editable.
    table_->model()->cellExists = [](int r, int c) { return r > 0 || c < kColI1 || c > kColJ2; };
    // Corner columns range from 0 to the mesh point count of their own axis. For example, with
    // NumMeshPointsX = 40, I1 and I2 take 0..40. Other columns keep the range of their column.
    table_->model()->rangeOf = [this](int, int c, double& lo, double& hi) {
        if (c < kColI1 || c > kColJ2) return;
        lo = 0;
        hi = c == kColI1 || c == kColI2 ? P_.NumMeshPointsX : P_.NumMeshPointsY;
    };
    table_->model()->edited = [this](int r, int c) { cellEdited(r, c); };
    count_->changed = [this](int v) { L_NumOfAreasChange(v); };
    resize(420, 220);
}

void InitTempWindow::applyCaptions() {
    if (table_->model()->rowCount() > 0) table_->model()->setText(0, kColN, QString::fromStdString(LangMenuText(168)));
}

void InitTempWindow::FormShow() { fillTable(); }

void InitTempWindow::fillTable() {
    table_->cancelEdit();
    // The stored count is clamped before it sizes the table, so a count above kMaxInitAreas shows
    // only kMaxInitAreas area rows below the default row.
    const int n = std::clamp(P_.NumInitAreas, 0, kMaxInitAreas);
    count_->setCount(n);
    InputTableModel* m = table_->model();
    m->setRowCount(n + 1);
    m->setText(0, kColN, QString::fromStdString(LangMenuText(168)));
    m->setReal(0, kColT, P_.DefaultInitTemp, 7);
    for (int r = 1; r <= n; ++r) {
        // Table row r shows InitAreas[r], so the areas are read from index 1 and entry 0 is not
        // used here.
        const MeshRect& a = P_.InitAreas[static_cast<std::size_t>(r)];
        m->setInt(r, kColN, r);
        m->setInt(r, kColI1, a.i1);
        m->setInt(r, kColJ1, a.j1);
        m->setInt(r, kColI2, a.i2);
        m->setInt(r, kColJ2, a.j2);
        m->setReal(r, kColT, a.t, 7);
    }
    fitHeight(22, n, 76, 100, 400);
    table_->setCurrentCell(0, kColT);
}

void InitTempWindow::cellEdited(int r, int c) {
    InputTableModel* m = table_->model();
    // The problem is marked changed on every edit, even one that is refused below.
    MarkProblemChanged(P_);
    bool ok = false;
    if (c == kColT) {
        const float t = static_cast<float>(m->realAt(r, c, &ok));
        // A refused temperature leaves the stored value as it was, while the cell keeps the typed
        // text.
        if (!ok) return;
        (r == 0 ? P_.DefaultInitTemp : P_.InitAreas[static_cast<std::size_t>(r)].t) = t;
        return;
    }
    const int v = static_cast<int>(m->intAt(r, c, &ok));
    // Row 0 has no integer cells, so an integer is only stored for an area row.
    if (!ok || r == 0) return;
    MeshRect& a = P_.InitAreas[static_cast<std::size_t>(r)];
    (c == kColI1 ? a.i1 : c == kColJ1 ? a.j1 : c == kColI2 ? a.i2 : a.j2) = v;
}

void InitTempWindow::L_NumOfAreasChange(int value) {
    // The table is rebuilt even when the count stays the same. This puts the accepted count back
    // into the count field in place of a refused value.
    const int n = AcceptAreaCount(P_, value, kMaxInitAreas, P_.NumInitAreas);
    if (n != P_.NumInitAreas) MarkProblemChanged(P_);
    P_.NumInitAreas = n;
    fillTable();
}

bool InitTempWindow::FormCloseQuery() {
    // The field is not touched; the table must only hold what a data file can keep.
    if (const int bad = RectOutsideMesh(P_, P_.InitAreas, P_.NumInitAreas, P_.NumMeshPointsX, P_.NumMeshPointsY,
                                        "Area")) {
        // The cursor goes to the I1 cell of the row that RectOutsideMesh returns. A result of 0
        // means every rectangle fits.
        table_->setCurrentCell(bad, kColI1);
        return false;
    }
    return table_->validateCells();
}

void InitTempWindow::UpdatebtnClick() {
    // Nothing happens while a calculation runs or when refuseOnInputError refuses.
    if (refuseOnInputError() || P_.Solving) return;
    if (!FormCloseQuery()) return;
    // The reset runs only after confirmation and only when the callback is set. The post-processor
    // is shown either way once the check has passed.
    if (ConfirmInitializeField(P_) && resetTemperatures) resetTemperatures();
    if (showPostProcessor) showPostProcessor();
}

}  // namespace nodra
