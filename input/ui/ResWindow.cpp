/*
 * A table window for internal resistance lines. Each row holds a cell rectangle I1, J1, I2, J2 and
 * a resistance, stored in P_.ResLines from index 1. Edits go straight into P_ as cells change.
 * Changing the count runs it through AcceptAreaCount and refills the table. apply runs on close
 * and on update: it validates the lines and invalidates the conductances.
 */
#include "input/ui/ResWindow.h"

#include <algorithm>

#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "input/AreaInput.h"

namespace nodra {

namespace {

// The largest resistance the data file keeps, m²·K/W.
constexpr double kMaxResistance = 99999;

}  // namespace

ResWindow::ResWindow(Problem& P, QWidget* parent)
    : TableWindow(P, "ResForm", QStringLiteral("Number of areas      >"), true, parent) {
    setWindowTitle(QStringLiteral("Internal resistances"));
    table_->setColumns({{QString(), CellType::Label, 0, 0, 0, {}, 30},
                        {QStringLiteral("Lo  I1"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Lo J1"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Hi  I2"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Hi J2"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Resistance [m²K/W]"), CellType::Real, 0, kMaxResistance, 13}});
    table_->model()->rangeOf = [this](int, int c, double& lo, double& hi) {
        if (c < kColI1 || c > kColJ2) return;
        lo = 0;
        hi = c == kColI1 || c == kColI2 ? P_.NumMeshPointsX : P_.NumMeshPointsY;
    };
    // Without lines the table shows one empty row.
    table_->model()->cellExists = [this](int, int) { return P_.NumResLines > 0; };
    table_->model()->edited = [this](int r, int c) { cellEdited(r, c); };
    count_->changed = [this](int v) { L_NumOfAreasChange(v); };
    resize(460, 220);
}

void ResWindow::FormShow() { fillTable(); }

void ResWindow::fillTable() {
    table_->cancelEdit();
    const int n = std::clamp(P_.NumResLines, 0, kMaxResLines);
    count_->setCount(n);
    InputTableModel* m = table_->model();
    // The model never has zero rows; with n = 0 it keeps one row, which cellExists hides.
    m->setRowCount(std::max(n, 1));
    for (int r = 0; r < n; ++r) {
        const MeshRect& l = P_.ResLines[static_cast<std::size_t>(r + 1)];
        m->setInt(r, kColNo, r + 1);
        m->setInt(r, kColI1, l.i1);
        m->setInt(r, kColJ1, l.j1);
        m->setInt(r, kColI2, l.i2);
        m->setInt(r, kColJ2, l.j2);
        m->setReal(r, kColR, l.r, 7);
    }
    fitHeight(25, n, 60, 150, 400);
    if (n > 0) table_->setCurrentCell(0, kColI1);
}

// Table row r is ResLines[r + 1]. The problem is marked changed even when the cell does not parse.
void ResWindow::cellEdited(int r, int c) {
    MeshRect& l = P_.ResLines[static_cast<std::size_t>(r + 1)];
    InputTableModel* m = table_->model();
    MarkProblemChanged(P_);
    bool ok = false;
    if (c == kColR) {
        const float v = static_cast<float>(m->realAt(r, c, &ok));
        if (ok) l.r = v;
        return;
    }
    const int v = static_cast<int>(m->intAt(r, c, &ok));
    // Any column other than I1, J1 or I2 writes J2.
    if (ok) (c == kColI1 ? l.i1 : c == kColJ1 ? l.j1 : c == kColI2 ? l.i2 : l.j2) = v;
}

void ResWindow::L_NumOfAreasChange(int value) {
    table_->finishEdit();
    // The accepted count may differ from the one typed.
    const int n = AcceptAreaCount(P_, value, kMaxResLines, P_.NumResLines);
    if (n != P_.NumResLines) MarkProblemChanged(P_);
    P_.NumResLines = n;
    fillTable();
}

bool ResWindow::apply() {
    table_->finishEdit();
    // The count comes from the count field, clamped to 0 to kMaxResLines, before the lines are
    // validated.
    P_.NumResLines = std::clamp(count_->count(), 0, kMaxResLines);
    if (!ValidateResLines(P_)) return false;
    if (!table_->validateCells()) return false;
    // The conductances take the lines when they are next computed.
    P_.CondValid = false;
    AnnounceModelChanged(P_);
    return true;
}

bool ResWindow::FormCloseQuery() { return apply(); }

// Nothing happens on an input error or while solving. The post-processor opens only when apply
// succeeds and a callback is set.
void ResWindow::UpdatebtnClick() {
    if (refuseOnInputError() || P_.Solving) return;
    if (apply() && showPostProcessor) showPostProcessor();
}

}  // namespace nodra
