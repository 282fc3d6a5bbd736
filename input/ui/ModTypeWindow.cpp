/*
 * Edits the types of internal modifications, one row per type, with row r showing record r+1 of
 * P_.ModTypes. Each row chooses a kind. Constant kinds show "..." in the Data cell, whose entry
 * opens the kind's dialog. The other kinds have a Function cell that chooses a time function.
 * FormShow loads the types with LoadModTypes and fills the table. cellEdited writes the kind or
 * function back and refills the row, so its Data and Function cells follow the kind. FormClose
 * stores the count and applies the table with ApplyModTypes.
 */
#include "core/ProblemEdits.h"
#include "input/ui/ModTypeWindow.h"

#include <QHBoxLayout>
#include <QTimer>
#include <algorithm>

#include "core/Format.h"
#include "core/Problem.h"
#include "input/ModificationInput.h"
#include "input/ui/RadiationDialog.h"
#include "input/ui/ValuesDialog.h"

namespace nodra {

ModTypeWindow::ModTypeWindow(Problem& P, QWidget* parent)
    : TableWindow(P, "ModTypeForm", QStringLiteral("Number of types     >"), false, parent) {
    setWindowTitle(QStringLiteral("Types of internal modifications"));
    Label1 = new QLabel(topPanel);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName(QStringLiteral("Label1"));
    // This label shows the message returned by ModTypeCountChange.
    topLayout->insertWidget(2, Label1);
    values_ = new ValuesDialog(this);
    radiation_ = new RadiationDialog(P, this);

    QStringList names;
    for (const char* n : kModTypeNames) names << QString::fromLatin1(n);
    table_->setColumns({{QString(), CellType::Label, 0, 0, 0, {}, 30},
                        {QStringLiteral("Type of modification"), CellType::Choice, 0, 0, 0, names, 230},
                        {QStringLiteral("Data"), CellType::Label, 0, 0, 0, {}, 50},
                        {QStringLiteral("Function"), CellType::Choice, 0, 0, 0, {}, 0}});
    table_->model()->cellExists = [this](int r, int c) {
        // Every column but Function exists in every row.
        if (c != kColFunction) return true;
        return !ModKindOf(P_.ModTypes[static_cast<std::size_t>(r + 1)].typeindex).constant;
    };
    table_->model()->edited = [this](int r, int c) { cellEdited(r, c); };
    table_->onEnterCell = [this](int r, int c) {
        // Entries are ignored while fillTable moves the current cell (opening_) and while the
        // table is locked.
        if (c != kColData || opening_ || table_->locked()) return;
        // The focus goes back to the kind, then the kind's dialog opens.
        QTimer::singleShot(0, this, [this, r] {
            table_->setCurrentCell(r, kColType);
            openData(r);
        });
    };
    count_->changed = [this](int v) { L_NumOfAreasChange(v); };
    resize(520, 220);
}

void ModTypeWindow::FormShow() {
    Label1->clear();
    LoadModTypes(P_);
    fillTable();
}

void ModTypeWindow::fillTable() {
    table_->cancelEdit();
    // The table always shows at least one type.
    const int n = std::clamp(P_.NumModTypes, 1, kMaxModTypes);
    count_->setCount(n);
    QStringList functions;
    // Function entries are numbered from 1, and each shows its text from FunctionText; the stored
    // funcindex is 0-based.
    for (int f = 1; f <= kNumTimeFuncs; ++f)
        functions << QString::number(f) + QStringLiteral(" ") + QString::fromStdString(FunctionText(P_, f));
    table_->model()->setChoices(kColFunction, functions);
    table_->model()->setRowCount(n);
    for (int r = 0; r < n; ++r) fillRow(r);
    fitHeight(22, n, 27, 100, 400);
    opening_ = true;
    table_->setCurrentCell(0, kColType);
    opening_ = false;
}

void ModTypeWindow::fillRow(int r) {
    const ModTypeRec& t = P_.ModTypes[static_cast<std::size_t>(r + 1)];
    InputTableModel* m = table_->model();
    m->setInt(r, kColNo, r + 1);
    m->setChoice(r, kColType, t.typeindex);
    // Data is a label column, so this text is only shown; the cell is entered, never edited.
    m->setText(r, kColData, ModKindOf(t.typeindex).constant ? QStringLiteral("...") : QString());
    m->setChoice(r, kColFunction, t.funcindex);
    // The row is redrawn because whether its Function cell exists depends on the kind just set.
    m->refreshRow(r);
}

void ModTypeWindow::cellEdited(int r, int c) {
    ModTypeRec& t = P_.ModTypes[static_cast<std::size_t>(r + 1)];
    MarkProblemChanged(P_);
    if (c == kColType) {
        // The function index is left as it was when the kind changes.
        t.typeindex = std::clamp(table_->model()->choiceAt(r, c), 0, kNumModKinds - 1);
        fillRow(r);
    } else if (c == kColFunction) {
        t.funcindex = std::clamp(table_->model()->choiceAt(r, c), 0, kNumTimeFuncs - 1);
    }
}

void ModTypeWindow::openData(int r) {
    // The row is checked because this is public and can be called with any row.
    if (r < 0 || r >= table_->model()->rowCount() || table_->locked()) return;
    ModTypeRec& t = P_.ModTypes[static_cast<std::size_t>(r + 1)];
    const ModKindInfo& kind = ModKindOf(t.typeindex);
    bool taken = false;
    // The kind's dialog decides how many value fields are edited; a kind with none of these
    // dialogs opens nothing.
    if (kind.dialog == ModDialog::OneValue)
        taken = values_->edit(kind, {ModValueField(t, t.typeindex, 0)});
    else if (kind.dialog == ModDialog::ThreeValues)
        taken = values_->edit(kind, {ModValueField(t, t.typeindex, 0), ModValueField(t, t.typeindex, 1),
                                     ModValueField(t, t.typeindex, 2)});
    else if (kind.dialog == ModDialog::Radiation)
        taken = radiation_->edit(t);
    // The problem is marked changed only when the dialog reports that its values were taken.
    if (taken) MarkProblemChanged(P_);
}

void ModTypeWindow::L_NumOfAreasChange(int value) {
    table_->finishEdit();
    std::string label;
    const int before = P_.NumModTypes;
    const int n = ModTypeCountChange(P_, value, label);
    // The problem is marked changed even when the count stays the same.
    MarkProblemChanged(P_);
    // Rows that come in take their kind from their letter; the others keep what was chosen.
    for (int k = before + 1; k <= n; ++k) {
        ModTypeRec& t = P_.ModTypes[static_cast<std::size_t>(k)];
        // funcno is 1-based and is clamped into 1..kNumTimeFuncs; for example a funcno of 0 gives
        // index 0.
        t.funcindex = std::clamp(t.funcno, 1, kNumTimeFuncs) - 1;
        t.typeindex = ModTypeIndexOfLetter(t.letter);
    }
    fillTable();
    Label1->setText(QString::fromStdString(label));
    count_->setCount(n);
}

void ModTypeWindow::FormClose() {
    // The count is read from the field and clamped to 1..kMaxModTypes.
    P_.NumModTypes = std::clamp(count_->count(), 1, kMaxModTypes);
    ApplyModTypes(P_);
}

}  // namespace nodra
