/*
 * Edits the table of modification areas. Each row holds the corners I1, J1, I2 and J2 and a type
 * chosen from the problem's modification types. fillTable copies P_.ModAreas into the table; the
 * records are 1-based, so row r shows record r+1. cellEdited writes each valid edit straight back
 * into that record. The count field goes through AcceptAreaCount and then refills the table.
 * apply, used on close and on Update, takes an open edit and refuses while a cell is invalid.
 * Otherwise it stores the count and returns the result of ApplyModAreas.
 */
#include "core/ProblemEdits.h"
#include "input/ui/ModAreaWindow.h"

#include <algorithm>

#include "core/Problem.h"
#include "input/AreaInput.h"
#include "input/ModificationInput.h"

namespace nodra {

ModAreaWindow::ModAreaWindow(Problem& P, QWidget* parent)
    : TableWindow(P, "ModAreaForm", QStringLiteral("Number of areas      >"), true, parent) {
    setWindowTitle(QStringLiteral("Areas with internal modifications"));
    // The 0..1 ranges of the corner columns are replaced per cell by rangeOf below.
    table_->setColumns({{QString(), CellType::Label, 0, 0, 0, {}, 30},
                        {QStringLiteral("Lo  I1"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Lo J1"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Hi  I2"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Hi J2"), CellType::Integer, 0, 1, 3, {}, 50},
                        {QStringLiteral("Modification typenumber"), CellType::Choice}});
    // Areas lie inside the mesh: up to the last mesh point but one.
    table_->model()->rangeOf = [this](int, int c, double& lo, double& hi) {
        // Only the four corner columns get a range; other columns keep the values passed in.
        // Example: NumMeshPointsX = 11 lets I1 and I2 take 0 to 10.
        if (c < kColI1 || c > kColJ2) return;
        lo = 0;
        hi = (c == kColI1 || c == kColI2 ? P_.NumMeshPointsX : P_.NumMeshPointsY) - 1;
    };
    table_->model()->edited = [this](int r, int c) { cellEdited(r, c); };
    count_->changed = [this](int v) { L_NumOfAreasChange(v); };
    resize(520, 220);
}

void ModAreaWindow::FormShow() { fillTable(); }

void ModAreaWindow::fillTable() {
    table_->cancelEdit();
    const int n = std::clamp(P_.NumModAreas, 0, kMaxModAreas);
    count_->setCount(n);
    QStringList types;
    // At least one type is listed even when NumModTypes is 0; each entry shows the type number and
    // the name of its letter.
    for (int t = 1; t <= std::clamp(P_.NumModTypes, 1, kMaxModTypes); ++t)
        types << QString::number(t) + QStringLiteral(" ") +
                     QString::fromLatin1(kModTypeNames[ModTypeIndexOfLetter(P_.ModTypes[static_cast<std::size_t>(t)].letter)]);
    InputTableModel* m = table_->model();
    m->setChoices(kColType, types);
    m->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        ModAreaRec& a = P_.ModAreas[static_cast<std::size_t>(r + 1)];
        // The choice index is modtype less one, so modtype 3 selects entry 2.
        a.typeindex = a.modtype - 1;
        m->setInt(r, kColNo, r + 1);
        m->setInt(r, kColI1, a.i1);
        m->setInt(r, kColJ1, a.j1);
        m->setInt(r, kColI2, a.i2);
        m->setInt(r, kColJ2, a.j2);
        m->setChoice(r, kColType, a.typeindex);
    }
    fitHeight(25, n, 60, 150, 400);
    if (n > 0) table_->setCurrentCell(0, kColI1);
}

void ModAreaWindow::cellEdited(int r, int c) {
    ModAreaRec& a = P_.ModAreas[static_cast<std::size_t>(r + 1)];
    InputTableModel* m = table_->model();
    MarkProblemChanged(P_);
    if (c == kColType) {
        // A negative choice index is stored as 0.
        a.typeindex = std::max(m->choiceAt(r, c), 0);
        return;
    }
    bool ok = false;
    // A refused entry is not stored; the record keeps its previous value.
    const int v = static_cast<int>(m->intAt(r, c, &ok));
    if (ok) (c == kColI1 ? a.i1 : c == kColJ1 ? a.j1 : c == kColI2 ? a.i2 : a.j2) = v;
}

void ModAreaWindow::L_NumOfAreasChange(int value) {
    table_->finishEdit();
    const int n = AcceptAreaCount(P_, value, kMaxModAreas, P_.NumModAreas);
    if (n != P_.NumModAreas) MarkProblemChanged(P_);
    // New areas start as type 1.
    for (int k = P_.NumModAreas + 1; k <= n; ++k)
        if (P_.ModAreas[static_cast<std::size_t>(k)].modtype < 1) P_.ModAreas[static_cast<std::size_t>(k)].modtype = 1;
    // The count is stored before fillTable, which reads it.
    P_.NumModAreas = n;
    fillTable();
}

bool ModAreaWindow::apply() {
    table_->finishEdit();
    if (!table_->validateCells()) return false;
    P_.NumModAreas = std::clamp(count_->count(), 0, kMaxModAreas);
    return ApplyModAreas(P_);
}

bool ModAreaWindow::FormCloseQuery() { return apply(); }

void ModAreaWindow::UpdatebtnClick() {
    if (refuseOnInputError() || P_.Solving) return;
    // The post-processor is shown only when apply succeeds.
    if (apply() && showPostProcessor) showPostProcessor();
}

}  // namespace nodra
