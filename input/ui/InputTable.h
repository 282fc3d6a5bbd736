#pragma once
// The table kit of the input windows: a table of typed, ranged cells on Qt's model/view.
//
// How to use it:
//   auto* table = new InputTable(this);
//   table->model()->setColumns({{"", CellType::Label},
//                               {"Length [m]", CellType::Real, 1e-5, 1.7e308, 10},
//                               {"Cells", CellType::Integer, 0, 1000, 5},
//                               {"type", CellType::Choice, 0, 0, 0, {"Q=const", "T=const"}}});
//   table->model()->setRowCount(n);               // every cell empty
//   table->model()->setText(r, c, "0.25");        // fill (no edited() call)
//   table->model()->edited = [](int r, int c) {}; // after the user changed a cell
//   table->model()->cellExists = [](int r, int c) { return true; };  // cells of a row's kind
//   table->model()->cellFixed = [](int r, int c) { return false; };  // shown, never edited
//   table->model()->rangeOf = [](int r, int c, double& lo, double& hi) {};  // ranges per cell
//   table->onEnterCell = [](int r, int c) {};     // a cell was entered (e.g. to open a dialog)
// A column may hold a person to a narrower range than the values it shows: `typedLo` is the
// lowest value a cell takes when it was typed; a value filled from the problem (a data file,
// a conversion) keeps to the column's own range.
// The user types into a line editor that takes every key and picks choice cells from a
// drop-down. Enter ends the edit and moves to the next cell of the row that exists; on the
// last one it moves to the first cell of the next row, from the last row back to the first.
// A cell whose text it cannot hold (out of range, not a number with ".", too long) keeps the
// text as typed and is shown refused: tinted, its range message in its tool tip and in the
// status line; the window's value stays what it was. The window asks
// firstInvalid()/invalidMessage() when it applies or closes and refuses while one is left.
// setLocked(true) (while a calculation runs) drops an open edit and takes no more edits.
// finishEdit() takes an open edit into the table before the window reads the cells.

#include <QAbstractTableModel>
#include <QSpinBox>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "input/InputRanges.h"

namespace nodra {

enum class CellType {
    Label,    // read-only text (row numbers, "Between" labels)
    Integer,  // whole number in [lo, hi]
    Real,     // number with "." in [lo, hi]
    Text,     // free text of at most maxLength characters
    Choice,   // an index into `choices`, shown as its text
};

struct TableColumn {
    TableColumn(QString title_, CellType type_ = CellType::Label, double lo_ = 0, double hi_ = 0, int maxLength_ = 0,
                QStringList choices_ = {}, int width_ = 0)
        : title(std::move(title_)), type(type_), lo(lo_), hi(hi_), maxLength(maxLength_),
          choices(std::move(choices_)), width(width_) {}
    // A column of numbers in the range the data-file reader holds the same values to.
    TableColumn(QString title_, CellType type_, const InputRange& range, int maxLength_ = 0, int width_ = 0,
                double typedLo_ = -std::numeric_limits<double>::infinity())
        : title(std::move(title_)), type(type_), lo(range.lo), hi(range.hi), aboveLo(range.aboveLo),
          typedLo(typedLo_), maxLength(maxLength_), width(width_) {}
    QString title;
    CellType type = CellType::Label;
    double lo = 0, hi = 0;
    bool aboveLo = false;  // lo itself lies outside: "above 0"
    // The lowest value a person may type (a typed cell's range is typedLo to hi).
    double typedLo = -std::numeric_limits<double>::infinity();
    int maxLength = 0;  // characters the editor takes; 0: no limit
    QStringList choices;
    int width = 0;      // pixels; 0: stretch
};

class InputTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(std::vector<TableColumn> columns);
    const TableColumn& column(int c) const { return columns_[static_cast<std::size_t>(c)]; }
    void setChoices(int column, const QStringList& choices);
    // Rows, every cell empty.
    void setRowCount(int rows);
    // A large fill: setRowCount, then setText without a signal per cell, then one reset of
    // the views at endFill.
    void beginFill(int rows);
    void endFill();

    QString text(int row, int column) const;
    // Fills a cell without calling `edited`; the cell counts as not typed.
    void setText(int row, int column, const QString& text);
    void setInt(int row, int column, long long value) { setText(row, column, QString::number(value)); }
    // `significant` digits: 7 for single-precision values.
    void setReal(int row, int column, double value, int significant = 12);
    void setChoice(int row, int column, int index) { setText(row, column, QString::number(index)); }
    // Redraws a row (its cells' existence may have changed).
    void refreshRow(int row);

    // Values of a cell; `ok` false when the cell does not hold a value of its type in range.
    long long intAt(int row, int column, bool* ok = nullptr) const;
    double realAt(int row, int column, bool* ok = nullptr) const;
    int choiceAt(int row, int column) const;

    bool exists(int row, int column) const;
    bool fixed(int row, int column) const;
    bool editable(int row, int column) const;
    // Whether the person typed the cell's text (since it was last filled).
    bool typed(int row, int column) const { return typed_.count({row, column}) > 0; }
    // The cell's range; a typed cell of a column with `typedLo` starts there.
    void range(int row, int column, double& lo, double& hi) const;
    // Whether an existing cell holds a valid entry (labels always do).
    bool cellValid(int row, int column) const;
    // The first cell, row by row, whose entry is not valid; false when there is none.
    bool firstInvalid(int& row, int& column) const;
    // "<column title> in row <r>: the value must be between <lo> and <hi>." for that cell.
    std::string invalidMessage(int row, int column) const;

    void setLocked(bool locked);
    bool locked() const { return locked_; }

    std::function<bool(int row, int column)> cellExists;
    // An existing cell shown like a label: its text is displayed, but it takes no edit (the
    // entry of a row that is implied, not typed).
    std::function<bool(int row, int column)> cellFixed;
    std::function<void(int row, int column, double& lo, double& hi)> rangeOf;
    std::function<void(int row, int column)> edited;

    // QAbstractTableModel.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Whether the cell is held to its column's `typedLo`.
    bool typedBound(int row, int column) const;

    std::vector<TableColumn> columns_;
    std::vector<QStringList> cells_;  // [row][column]
    std::set<std::pair<int, int>> typed_;  // (row, column) of the cells the person typed
    bool locked_ = false;
    bool filling_ = false;
    // The refusal this table last put in the status line (empty: none stands there).
    std::string posted_;
};

class InputTableDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit InputTableDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    QWidget* openEditor() const { return editor_; }
    void finishEdit();
    void cancelEdit();

    std::function<void()> onEnter;
    // Extra columns an editor spans (a list editor wider than its cell).
    std::function<int(int column)> editorSpan;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    mutable QWidget* editor_ = nullptr;
};

class InputTable : public QTableView {
    Q_OBJECT

public:
    explicit InputTable(QWidget* parent = nullptr);

    InputTableModel* model() const { return model_; }
    InputTableDelegate* delegate() const { return delegate_; }

    void setColumns(std::vector<TableColumn> columns);
    // Takes (drops) an open edit.
    void finishEdit() { delegate_->finishEdit(); }
    void cancelEdit() { delegate_->cancelEdit(); }
    void setLocked(bool locked);
    bool locked() const { return model_->locked(); }

    void setCurrentCell(int row, int column);
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    // Opens the editor of a cell as a double click does (nullptr when the cell takes none).
    QWidget* openEditor(int row, int column);

    // Enter: the next existing editable cell of the row, else the first of the next row.
    void moveNext();
    // Finds the first invalid cell; reports it through the host (information box), puts the
    // current cell on it and returns false. True when every cell is valid.
    bool validateCells(const std::string& prefix = std::string());

    std::function<void(int row, int column)> onEnterCell;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    InputTableModel* model_;
    InputTableDelegate* delegate_;
};

// The count field of a table window with its up-down arrows. Typing takes effect on Enter or
// when the field is left, an arrow at once; the window decides in `changed` what the count
// becomes and sets it back with setCount when it refuses.
class CountField : public QSpinBox {
    Q_OBJECT

public:
    explicit CountField(QWidget* parent = nullptr);
    void setCount(int value);
    int count() const { return value(); }
    std::function<void(int value)> changed;

private:
    int shown_ = 0;
};

}  // namespace nodra
