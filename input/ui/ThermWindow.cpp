/*
 * Keeps the thermal-properties table and the problem's ThermRects and ThermProps in step. Table
 * row r shows property r + 1, and for r ≥ 1 also rectangle r. Row 0 has no index cells. Each
 * committed cell is written straight into the problem and marks it changed. Changing the count
 * stores the accepted count and rebuilds the whole table. apply runs on closing and on the update
 * button. It commits the open edit, takes the count, stops at the first rectangle outside the
 * mesh, then validates the cells and calls ApplyThermalProps.
 */
#include "core/ProblemEdits.h"
#include "input/ui/ThermWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <algorithm>

#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "input/AreaInput.h"
#include "input/InputRanges.h"
#include "input/MaterialPickList.h"

namespace nodra {

namespace {

// Keeps the pick-list order, so a choice index equals the pick-list index stored in pickindex.
QStringList Items(const MaterialPickList& list) {
    QStringList items;
    for (const std::string& s : list.items) items << QString::fromStdString(s);
    return items;
}

}  // namespace

ThermWindow::ThermWindow(Problem& P, const std::string& pickListPath, QWidget* parent)
    : TableWindow(P, "ThermForm", QStringLiteral("Number of areas:"), true, parent) {
    setWindowTitle(QStringLiteral("Thermal properties (F5)"));
    // Checked by default: a typed x conductivity is also written to y.
    setlxly = new QCheckBox(QStringLiteral("Set Ly to Lx at input of Lx"), topPanel);
    setlxly->setObjectName(QStringLiteral("setlxly"));
    setlxly->setChecked(true);
    // Index 2 places the box after the count label and field and before the stretch.
    topLayout->insertWidget(2, setlxly);

    LoadMaterialList(P, ThePickList(), pickListPath);
    // The columns must stay in the order of the Column enum, which cellEdited and fillTable index
    // by.
    table_->setColumns({{QStringLiteral("n"), CellType::Label, 0, 0, 0, {}, 62},
                        {QStringLiteral("Lo  I1"), CellType::Integer, 0, 1, 6, {}, 50},
                        {QStringLiteral("Lo J1"), CellType::Integer, 0, 1, 6, {}, 50},
                        {QStringLiteral("Hi  I2"), CellType::Integer, 0, 1, 6, {}, 50},
                        {QStringLiteral("Hi J2"), CellType::Integer, 0, 1, 6, {}, 50},
                        {QStringLiteral("Material name"), CellType::Choice, 0, 0, 0, Items(ThePickList()), 200},
                        {QStringLiteral("Thermal conductivity x  [W/(m·K)]"), CellType::Real, kMaterialValueRange, 13, 110,
                         kMaterialValueTypedLo},
                        {QStringLiteral("Thermal conductivity y  [W/(m·K)]"), CellType::Real, kMaterialValueRange, 13, 110,
                         kMaterialValueTypedLo},
                        {QStringLiteral("Volumetric heat capacity  [MJ/(m³·K)]"), CellType::Real, kMaterialValueRange, 13, 110,
                         kMaterialValueTypedLo}});
    // The long headings wrap onto two lines.
    table_->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    table_->horizontalHeader()->setMinimumHeight(54);
    // Row 0, the default material, has no index cells. Every other row has all columns.
    table_->model()->cellExists = [](int r, int c) { return r > 0 || c < kColI1 || c > kColJ2; };
    table_->model()->rangeOf = [this](int, int c, double& lo, double& hi) {
        if (c < kColI1 || c > kColJ2) return;
        lo = 0;
        hi = c == kColI1 || c == kColI2 ? P_.NumMeshPointsX : P_.NumMeshPointsY;
    };
    table_->model()->edited = [this](int r, int c) { cellEdited(r, c); };
    count_->changed = [this](int v) { L_NumOfAreasChange(v); };
    resize(880, 260);
}

void ThermWindow::applyCaptions() {
    // Guards against an empty table before writing the row 0 label.
    if (table_->model()->rowCount() > 0) table_->model()->setText(0, kColN, QString::fromStdString(LangMenuText(168)));
}

void ThermWindow::FormShow() {
    fillTable();
}

void ThermWindow::fillTable() {
    table_->cancelEdit();
    // Clamping to 0..kMaxThermRects keeps the row loops inside the arrays.
    const int n = std::clamp(P_.NumThermRects, 0, kMaxThermRects);
    // Materials read from a data file, and new rectangles, are linked to the pick list by
    // their names.
    MaterialPickList& list = ThePickList();
    // There are n + 1 properties: k = 1 is the default, and k = 2..n + 1 belong to the rectangles.
    // For example, n = 2 visits k = 1, 2, 3.
    for (int k = 1; k <= n + 1; ++k) {
        const ThermPropRec& t = P_.ThermProps[static_cast<std::size_t>(k)];
        // A property counts as linked only when its pickindex lies inside the list and names the
        // same entry. Otherwise AddMaterialName is called with its name and number.
        const bool linked = t.pickindex >= 0 && t.pickindex < static_cast<int>(list.items.size()) &&
                            list.items[static_cast<std::size_t>(t.pickindex)] == t.name;
        if (!linked) AddMaterialName(P_, list, t.name, k);
    }
    // The choices are reset after the loop, so entries added there can be picked.
    table_->model()->setChoices(kColName, Items(list));
    count_->setCount(n);
    InputTableModel* m = table_->model();
    // The table holds row 0 for the default material plus one row per rectangle.
    m->beginFill(n + 1);
    m->setText(0, kColN, QString::fromStdString(LangMenuText(168)));
    for (int r = 1; r <= n; ++r) {
        const MeshRect& rect = P_.ThermRects[static_cast<std::size_t>(r)];
        m->setInt(r, kColN, r);
        m->setInt(r, kColI1, rect.i1);
        m->setInt(r, kColJ1, rect.j1);
        m->setInt(r, kColI2, rect.i2);
        m->setInt(r, kColJ2, rect.j2);
    }
    // Row 0 is included because the default material has values but no rectangle.
    for (int r = 0; r <= n; ++r) fillValues(r);
    m->endFill();
    // With n = 3 the height is 75 pixels plus both panels plus 85, limited to 100..400.
    fitHeight(25, n, 85, 100, 400);
    table_->setCurrentCell(0, kColName);
}

void ThermWindow::fillValues(int r) {
    // The rows keep their property numbers at row + 1.
    const ThermPropRec& t = P_.ThermProps[static_cast<std::size_t>(r + 1)];
    InputTableModel* m = table_->model();
    m->setChoice(r, kColName, t.pickindex);
    m->setReal(r, kColLx, t.lx, 7);
    m->setReal(r, kColLy, t.ly, 7);
    m->setReal(r, kColC, t.c, 7);
}

void ThermWindow::cellEdited(int r, int c) {
    InputTableModel* m = table_->model();
    MarkProblemChanged(P_);
    // Any edit in row r ties rectangle r to property r + 1.
    if (r > 0) P_.ThermRects[static_cast<std::size_t>(r)].propno = r + 1;
    ThermPropRec& t = P_.ThermProps[static_cast<std::size_t>(r + 1)];
    bool ok = false;
    if (c >= kColI1 && c <= kColJ2) {
        // An entry that does not read as an integer changes nothing.
        const int v = static_cast<int>(m->intAt(r, c, &ok));
        if (!ok) return;
        MeshRect& rect = P_.ThermRects[static_cast<std::size_t>(r)];
        (c == kColI1 ? rect.i1 : c == kColJ1 ? rect.j1 : c == kColI2 ? rect.i2 : rect.j2) = v;
    } else if (c == kColName) {
        ChoosePickEntry(P_, ThePickList(), r + 1, m->choiceAt(r, c));
        // Redisplays the row's name and values from ThermProps after the pick.
        fillValues(r);
    } else if (c >= kColLx) {
        const float v = static_cast<float>(m->realAt(r, c, &ok));
        if (!ok) return;
        if (c == kColLx) {
            t.lx = v;
            if (setlxly->isChecked()) {
                t.ly = v;
                m->setReal(r, kColLy, v, 7);
            }
        } else if (c == kColLy) {
            t.ly = v;
        } else {
            t.c = v;
        }
    }
}

void ThermWindow::L_NumOfAreasChange(int value) {
    // The accepted count may differ from the typed value. The problem is marked changed only when
    // the stored count really changes.
    const int n = AcceptAreaCount(P_, value, kMaxThermRects, P_.NumThermRects);
    if (n != P_.NumThermRects) MarkProblemChanged(P_);
    P_.NumThermRects = n;
    fillTable();
}

bool ThermWindow::apply() {
    table_->finishEdit();
    // The count is taken from the field again, because typing may not have gone through
    // L_NumOfAreasChange.
    P_.NumThermRects = std::clamp(count_->count(), 0, kMaxThermRects);
    // A rectangle outside the mesh is named first (in the words of the other area windows),
    // then any other entry that is not valid.
    if (const int bad = RectOutsideMesh(P_, P_.ThermRects, P_.NumThermRects, P_.NumMeshPointsX, P_.NumMeshPointsY,
                                        "Area")) {
        // bad is the failing row. The cursor is moved to its first index cell, and the window
        // stays open.
        table_->setCurrentCell(bad, kColI1);
        return false;
    }
    // Short-circuit: ApplyThermalProps runs only when every cell is valid.
    return table_->validateCells() && ApplyThermalProps(P_);
}

bool ThermWindow::FormCloseQuery() { return apply(); }

void ThermWindow::UpdatebtnClick() {
    if (refuseOnInputError() || P_.Solving) return;
    // The post-processor is shown only after a successful apply, and only if a callback was set.
    if (apply() && showPostProcessor) showPostProcessor();
}

void ThermWindow::applyLock(bool locked) {
    TableWindow::applyLock(locked);
    // The checkbox is locked together with the other controls.
    setlxly->setEnabled(!locked);
}

}  // namespace nodra
