/*
 * Implements the input tables. A model keeps every cell as text, and each column has a type, a
 * range, choices and a width. A delegate opens line or combo editors, a view moves between
 * editable cells on Enter, and a spin box holds row counts. Windows adjust cells through the
 * model's function members (cellExists, cellFixed, rangeOf, edited) and the delegate's editorSpan
 * and onEnter. Values are parsed and range-checked only when read or validated. An out-of-range
 * entry stays as typed, tinted and with a tool tip, while setData posts its message to the status
 * line. validateCells is the closing check.
 */
#include "input/ui/InputTable.h"

#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/Host.h"

namespace nodra {

namespace {

bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    // Enter on the main keyboard and on the keypad count alike.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Six digits show a bound as it was written; one of more digits (999999.99999) is shown in full.
std::string NumberText(double x) {
    const QString text = QString::number(x, 'g', 6);
    // The six-digit text is kept when it reads back exactly or when x is a widened float. For
    // example, 0.1f widens to 0.100000001490116 and still shows as "0.1". By contrast,
    // 999999.99999 rounds to "1e+06" and is no float, so the shortest exact text "999999.99999" is
    // used.
    if (text.toDouble() == x || static_cast<double>(static_cast<float>(x)) == x) return text.toStdString();
    return QString::number(x, 'g', QLocale::FloatingPointShortest).toStdString();
}

// setLocked switches between these triggers and none.
constexpr auto kEditTriggers = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked;

}  // namespace

// ---- Model ----------------------------------------------------------------------------------

void InputTableModel::setColumns(std::vector<TableColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    // Existing rows are padded to the new column count but never shortened. Extra cells of a
    // longer row stay out of reach, since columnCount bounds every access.
    for (QStringList& row : cells_) {
        while (row.size() < static_cast<qsizetype>(columns_.size())) row.append(QString());
    }
    endResetModel();
}

void InputTableModel::setChoices(int column, const QStringList& choices) {
    columns_[static_cast<std::size_t>(column)].choices = choices;
    // Only this column is repainted, as a Choice cell's shown text is looked up in this list.
    if (!cells_.empty()) emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void InputTableModel::setRowCount(int rows) {
    beginResetModel();
    // Every cell starts empty and all typed marks are cleared. The reset tells the views that the
    // whole shape has changed.
    cells_.assign(static_cast<std::size_t>(std::max(rows, 0)), QStringList());
    typed_.clear();
    for (QStringList& row : cells_)
        for (std::size_t c = 0; c < columns_.size(); ++c) row.append(QString());
    endResetModel();
}

// Opens a model reset that only endFill closes, so the two calls must be paired. In between,
// setText emits no dataChanged, so a whole table fills under one reset.
void InputTableModel::beginFill(int rows) {
    beginResetModel();
    filling_ = true;
    cells_.assign(static_cast<std::size_t>(std::max(rows, 0)), QStringList());
    typed_.clear();
    for (QStringList& row : cells_)
        for (std::size_t c = 0; c < columns_.size(); ++c) row.append(QString());
}

void InputTableModel::endFill() {
    filling_ = false;
    endResetModel();
}

QString InputTableModel::text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return QString();
    return cells_[static_cast<std::size_t>(row)][column];
}

void InputTableModel::setText(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    cells_[static_cast<std::size_t>(row)][column] = text;
    // Text set by code clears the cell's typed mark, so typedLo no longer applies to it. setData
    // marks the cell again right after calling here.
    if (!typed_.empty()) typed_.erase({row, column});
    if (!filling_) emit dataChanged(index(row, column), index(row, column));
}

void InputTableModel::setReal(int row, int column, double value, int significant) {
    setText(row, column, QString::number(value, 'g', significant));
}

void InputTableModel::refreshRow(int row) {
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

long long InputTableModel::intAt(int row, int column, bool* ok) const {
    int value = 0;
    // The parsed value is returned even when ok is false. ok is false for text that does not parse
    // or a value outside range().
    bool good = ParseInt(text(row, column).toStdString(), value);
    double lo = 0, hi = 0;
    range(row, column, lo, hi);
    good = good && value >= lo && value <= hi;
    if (ok) *ok = good;
    return value;
}

double InputTableModel::realAt(int row, int column, bool* ok) const {
    double value = 0;
    // NaN and infinities are refused.
    bool good = ParseDouble(text(row, column).toStdString(), value) && std::isfinite(value);
    double lo = 0, hi = 0;
    range(row, column, lo, hi);
    // With aboveLo the lower bound is exclusive, unless the typed bound applies, in which case
    // typedLo is inclusive. For example, with lo 0 and typedLo 0.001, a typed cell takes 0.001 and
    // refuses 0.0005, while a filled cell takes 0.0005 and refuses 0.
    const bool aboveLo = this->column(column).aboveLo && !typedBound(row, column);
    good = good && (aboveLo ? value > lo : value >= lo) && value <= hi;
    if (ok) *ok = good;
    return value;
}

int InputTableModel::choiceAt(int row, int column) const {
    bool ok = false;
    // The cell holds the choice's index as text, and anything that is not an integer gives -1.
    const int i = text(row, column).toInt(&ok);
    return ok ? i : -1;
}

// Without a cellExists hook every cell exists.
bool InputTableModel::exists(int row, int column) const { return !cellExists || cellExists(row, column); }

bool InputTableModel::editable(int row, int column) const {
    return column >= 0 && column < columnCount() && this->column(column).type != CellType::Label &&
           exists(row, column) && !fixed(row, column);
}

bool InputTableModel::fixed(int row, int column) const { return cellFixed && cellFixed(row, column); }

void InputTableModel::range(int row, int column, double& lo, double& hi) const {
    // Column bounds come first, then the window's rangeOf may replace them for one cell, and last
    // a typed cell's lower bound is raised to typedLo.
    lo = this->column(column).lo;
    hi = this->column(column).hi;
    if (rangeOf) rangeOf(row, column, lo, hi);
    if (typedBound(row, column)) lo = std::max(lo, this->column(column).typedLo);
}

bool InputTableModel::typedBound(int row, int column) const {
    // The typed bound applies only where typedLo is stricter than lo and the user typed the cell.
    return this->column(column).typedLo > this->column(column).lo && typed(row, column);
}

bool InputTableModel::cellValid(int row, int column) const {
    // Cells that cannot be edited (labels, cells that do not exist, fixed cells) count as valid,
    // so they never block a check.
    if (!editable(row, column)) return true;
    bool ok = true;
    switch (this->column(column).type) {
        case CellType::Integer: intAt(row, column, &ok); return ok;
        case CellType::Real: realAt(row, column, &ok); return ok;
        case CellType::Choice: {
            const int i = choiceAt(row, column);
            return i >= 0 && i < this->column(column).choices.size();
        }
        case CellType::Text: {
            const int max = this->column(column).maxLength;
            // A maxLength of 0 or less means no limit.
            return max <= 0 || text(row, column).size() <= max;
        }
        case CellType::Label: return true;
    }
    return true;
}

// Scans row by row, left to right, and stops at the first bad cell. row and column are left as
// they were when every cell is valid.
bool InputTableModel::firstInvalid(int& row, int& column) const {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (!cellValid(r, c)) {
                row = r;
                column = c;
                return true;
            }
    return false;
}

std::string InputTableModel::invalidMessage(int row, int column) const {
    const TableColumn& col = this->column(column);
    // simplified() collapses runs of spaces in a title, so "Temp  [°C]" in row 0 reads "Temp [°C]
    // in row 1: ...". Row numbers are shown from 1.
    std::string title = col.title.simplified().toStdString();
    std::string text = title + " in row " + std::to_string(row + 1) + ": ";
    if (col.type == CellType::Choice) return text + "choose an entry of the list.";
    if (col.type == CellType::Text) return text + "at most " + std::to_string(col.maxLength) + " characters.";
    double lo = 0, hi = 0;
    range(row, column, lo, hi);
    if (col.aboveLo && !typedBound(row, column))
        return text + "the value must be above " + NumberText(lo) + " and at most " + NumberText(hi) + ".";
    return text + "the value must be between " + NumberText(lo) + " and " + NumberText(hi) + ".";
}

void InputTableModel::setLocked(bool locked) {
    locked_ = locked;
    // Every cell is repainted, as flags, setData and the editors all consult locked_.
    if (!cells_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int InputTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the root index has rows.
    return parent.isValid() ? 0 : static_cast<int>(cells_.size());
}

int InputTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant InputTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row(), c = index.column();
    const TableColumn& col = column(c);
    const bool there = exists(r, c);
    switch (role) {
        case Qt::DisplayRole:
            if (!there) return QString();
            if (col.type == CellType::Choice) {
                const int i = choiceAt(r, c);
                return i >= 0 && i < col.choices.size() ? col.choices[i] : QString();
            }
            return text(r, c);
        case Qt::EditRole: return there ? text(r, c) : QString();
        case Qt::TextAlignmentRole:
            if (col.type == CellType::Integer || col.type == CellType::Real)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            // Label, absent and fixed cells are grey, invalid cells are tinted red, and the rest
            // keep the view's default.
            if (col.type == CellType::Label || !there || fixed(r, c)) return QColor(Qt::lightGray).lighter(115);
            if (!cellValid(r, c)) return QColor(255, 200, 200);
            return {};
        case Qt::ToolTipRole:
            if (there && !cellValid(r, c)) return QString::fromStdString(invalidMessage(r, c));
            return {};
        default: return {};
    }
}

bool InputTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Edits are refused while the model is locked and on cells that cannot be edited.
    if (!index.isValid() || role != Qt::EditRole || locked_ || !editable(index.row(), index.column())) return false;
    const QString text = value.toString();
    // Unchanged text returns true without marking the cell typed, posting a message or calling
    // edited.
    if (text == this->text(index.row(), index.column())) return true;
    setText(index.row(), index.column(), text);
    typed_.insert({index.row(), index.column()});
    // A refused entry stays as typed; the window keeps the value it had and says why in the
    // status line, the cell's tint and its tool tip. A refusal corrected leaves the line to
    // the next cell still refused, or clears it.
    int row = index.row(), column = index.column();
    // While a message is posted, even a valid edit moves row and column to the first remaining
    // invalid cell through firstInvalid, so the new message names that cell.
    if (!cellValid(row, column) || (!posted_.empty() && firstInvalid(row, column))) {
        posted_ = invalidMessage(row, column);
        host().status(posted_);
    } else if (!posted_.empty()) {
        posted_.clear();
        host().status("");
    }
    // edited is called for every change, valid or not, and the window decides what to store.
    if (edited) edited(index.row(), index.column());
    return true;
}

Qt::ItemFlags InputTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!locked_ && editable(index.row(), index.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant InputTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return section < columnCount() ? column(section).title : QString();
    // Row headers count from 1.
    return section + 1;
}

// ---- Delegate -------------------------------------------------------------------------------

QWidget* InputTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* model = qobject_cast<const InputTableModel*>(index.model());
    // No editor opens on a locked model or on a cell that cannot be edited.
    if (!model || model->locked() || !model->editable(index.row(), index.column())) return nullptr;
    const TableColumn& col = model->column(index.column());
    QWidget* editor = nullptr;
    if (col.type == CellType::Choice) {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("ChoiceEditor"));
        box->addItems(col.choices);
        box->setMaxVisibleItems(15);
        // A style that drops the list down as a menu shows as many entries as the screen
        // holds, whatever the limit: the list view keeps to it.
        box->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        // A pick is taken at once, as the row's other cells depend on it.
        connect(box, &QComboBox::activated, this, [this, box](int) {
            // createEditor is const, so emitting commitData needs a non-const pointer to the
            // delegate.
            auto* self = const_cast<InputTableDelegate*>(this);
            emit self->commitData(box);
        });
        editor = box;
    } else {
        // The editor takes every key: what the cell cannot hold stays in it as typed, marked
        // with its range message, rather than losing a sign or a letter unseen.
        auto* line = new QLineEdit(parent);
        line->setObjectName(QStringLiteral("CellEditor"));
        line->setFrame(false);
        if (col.type == CellType::Integer || col.type == CellType::Real)
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        editor = line;
    }
    // editor_ tracks the one open editor for finishEdit, cancelEdit and openEditor. destroyEditor
    // clears it.
    editor_ = editor;
    return editor;
}

void InputTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        bool ok = false;
        const int i = index.data(Qt::EditRole).toString().toInt(&ok);
        // The combo starts at the stored index, or at no entry when the cell holds none.
        box->setCurrentIndex(ok ? i : -1);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(index.data(Qt::EditRole).toString());
    }
}

void InputTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // With no entry picked, nothing is written. A pick is stored as its index in text.
        if (box->currentIndex() >= 0) model->setData(index, QString::number(box->currentIndex()), Qt::EditRole);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Text is trimmed before it is stored, so " 12 " becomes "12".
        model->setData(index, line->text().trimmed(), Qt::EditRole);
    }
}

void InputTableDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    QRect rect = option.rect;
    // editorSpan lets an editor cover the next span columns. For example, span 2 on column 1 adds
    // the widths of columns 2 and 3, but never goes past the last column.
    const int span = editorSpan ? editorSpan(index.column()) : 0;
    if (span > 0) {
        // An editor's parent is the view's viewport, whose parent is the table view itself.
        if (auto* view = qobject_cast<QTableView*>(editor->parentWidget() ? editor->parentWidget()->parentWidget()
                                                                          : nullptr)) {
            for (int c = index.column() + 1; c <= index.column() + span && c < index.model()->columnCount(); ++c)
                rect.setWidth(rect.width() + view->columnWidth(c));
        }
    }
    editor->setGeometry(rect);
}

void InputTableDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor_ == editor) editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void InputTableDelegate::finishEdit() {
    if (!editor_) return;
    QWidget* editor = editor_;
    // Commits first and then closes, so a cell still being typed in is stored before validation
    // reads it.
    emit commitData(editor);
    emit closeEditor(editor, NoHint);
}

void InputTableDelegate::cancelEdit() {
    // RevertModelCache drops the typed text without storing it.
    if (editor_) emit closeEditor(editor_, RevertModelCache);
}

bool InputTableDelegate::eventFilter(QObject* object, QEvent* event) {
    // Enter in an open editor commits, closes and moves on through onEnter. The event is consumed
    // so the view does not see it as well.
    if (IsEnter(event)) {
        if (auto* editor = qobject_cast<QWidget*>(object)) {
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            if (onEnter) onEnter();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- View -----------------------------------------------------------------------------------

InputTable::InputTable(QWidget* parent)
    : QTableView(parent), model_(new InputTableModel(this)), delegate_(new InputTableDelegate(this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    // Enter inside an editor moves to the next editable cell, just as Enter outside one does.
    delegate_->onEnter = [this] { moveNext(); };
    verticalHeader()->hide();
    // 24 pixels and a grid line a row: the windows work out their heights from that.
    verticalHeader()->setDefaultSectionSize(24);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(kEditTriggers);
}

void InputTable::setColumns(std::vector<TableColumn> columns) {
    // The vector is copied into the model because its widths are read below.
    model_->setColumns(columns);
    bool stretch = false;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        if (columns[static_cast<std::size_t>(c)].width > 0) {
            horizontalHeader()->setSectionResizeMode(c, QHeaderView::Interactive);
            setColumnWidth(c, columns[static_cast<std::size_t>(c)].width);
        } else {
            horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
            stretch = true;
        }
    }
    // When every column has a fixed width, the last one stretches to fill the view.
    if (!stretch) horizontalHeader()->setStretchLastSection(true);
}

void InputTable::setLocked(bool locked) {
    // An open edit is dropped before locking, so no typed text arrives once the table is locked.
    if (locked) cancelEdit();
    model_->setLocked(locked);
    setEditTriggers(locked ? QAbstractItemView::NoEditTriggers : kEditTriggers);
}

void InputTable::setCurrentCell(int row, int column) { setCurrentIndex(model_->index(row, column)); }

QWidget* InputTable::openEditor(int row, int column) {
    setCurrentCell(row, column);
    edit(model_->index(row, column));
    // Returns the editor that edit() opened, or null when none opened, for example on a locked
    // model or a cell that cannot be edited.
    return delegate_->openEditor();
}

void InputTable::moveNext() {
    const int rows = model_->rowCount(), cols = model_->columnCount();
    if (rows == 0) return;
    // With no current cell, the search starts from row 0.
    const int r = std::max(currentRow(), 0);
    const int c = currentColumn();
    for (int n = c + 1; n < cols; ++n)
        if (model_->editable(r, n)) return setCurrentCell(r, n);
    // On to the next row, from the last back to the first; a row without editable cells is
    // passed over.
    for (int k = 1; k <= rows; ++k) {
        // The rows wrap round. For example, with 3 rows from row 2, k = 1, 2, 3 gives rows 0, 1
        // and then 2 again, searched from column 0.
        const int next = (r + k) % rows;
        for (int n = 0; n < cols; ++n)
            if (model_->editable(next, n)) return setCurrentCell(next, n);
    }
}

bool InputTable::validateCells(const std::string& prefix) {
    // An open edit is committed first so that its text is checked too.
    finishEdit();
    int r = 0, c = 0;
    if (!model_->firstInvalid(r, c)) return true;
    setCurrentCell(r, c);
    // The prefix goes before the message of the first invalid cell, and the cursor is left on that
    // cell.
    host().info(prefix + model_->invalidMessage(r, c));
    return false;
}

void InputTable::keyPressEvent(QKeyEvent* event) {
    // Enter moves on only outside editing; inside an editor the delegate's filter handles it.
    if (IsEnter(event) && state() != EditingState) {
        event->accept();
        moveNext();
        return;
    }
    QTableView::keyPressEvent(event);
}

void InputTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // onEnterCell is told of every new current cell after the view has updated.
    if (current.isValid() && onEnterCell) onEnterCell(current.row(), current.column());
}

// ---- Count field ----------------------------------------------------------------------------

CountField::CountField(QWidget* parent) : QSpinBox(parent) {
    setObjectName(QStringLiteral("L_NumOfAreas"));
    // The wide range lets any typed count, negative ones included, reach changed, where the window
    // judges it.
    setRange(-99999, 99999);
    // Without keyboard tracking, valueChanged comes only when typing ends, not at each keystroke.
    setKeyboardTracking(false);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    connect(this, &QSpinBox::valueChanged, this, [this](int v) {
        // A value equal to the one last set by setCount is not reported.
        if (v == shown_) return;
        if (changed) changed(v);
    });
}

void CountField::setCount(int value) {
    // The blocker keeps a programmatic set silent, so a refill that calls setCount does not loop
    // back into changed.
    const QSignalBlocker block(this);
    shown_ = value;
    setValue(value);
}

}  // namespace nodra
