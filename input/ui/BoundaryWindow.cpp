#include "input/ui/BoundaryWindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/CellModel.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "input/BoundaryCheck.h"

namespace nodra {

namespace {

constexpr auto kEditTriggers = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked;

// A corner field holds at most six digits.
constexpr int kCornerDigits = 6;

bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool ParseCorner(const QString& text, int top, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok && value >= 0 && value <= top;
}

// "Always reset mesh": every segment of the input mesh, used or not, back to 1 m in one cell
// without expansion, so a new outline starts from a plain mesh.
void ResetMeshSegments(Problem& P) {
    for (int k = 1; k <= kMaxMeshPoints; ++k) {
        P.SegLenX[k] = P.SegLenY[k] = 1.0;
        P.SegExpX[k] = P.SegExpY[k] = 1.0;
        P.SegCellsX[k] = P.SegCellsY[k] = 1;
    }
}

// The table itself: Enter outside an edit moves on instead of reaching the dialog's buttons.
class CornerTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (IsEnter(event) && state() != EditingState && onEnter) {
            event->accept();
            onEnter();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

}  // namespace

// The cell editor: a line that takes digits only, up to the mesh's last index of its column.
class CornerDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<int(int column)> top;
    std::function<bool()> locked;
    std::function<void()> onEnter;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        if (index.column() == BoundaryWindow::kColBound || (locked && locked())) return nullptr;
        auto* line = new QLineEdit(parent);
        line->setObjectName(QStringLiteral("CornerEditor"));
        line->setFrame(false);
        line->setMaxLength(kCornerDigits);
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->setValidator(new QIntValidator(0, top(index.column()), line));
        editor_ = line;
        return line;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) model->setData(index, line->text().trimmed(), Qt::EditRole);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (editor_ == editor) editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // Takes the open edit into the table.
    void finishEdit() {
        if (!editor_) return;
        QWidget* editor = editor_;
        emit commitData(editor);
        emit closeEditor(editor, NoHint);
    }
    // Drops the open edit.
    void cancelEdit() {
        if (editor_) emit closeEditor(editor_, RevertModelCache);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (IsEnter(event)) {
            auto* editor = qobject_cast<QWidget*>(object);
            if (editor) {
                emit commitData(editor);
                emit closeEditor(editor, NoHint);
                if (onEnter) onEnter();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    mutable QPointer<QWidget> editor_;
};

BoundaryWindow::BoundaryWindow(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("BoundForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* table = new CornerTable(this);
    Gridbound = table;
    Gridbound->setObjectName(QStringLiteral("Gridbound"));
    Gridbound->setColumnCount(3);
    Gridbound->setHorizontalHeaderLabels({QStringLiteral("Bound"), QStringLiteral("I start"), QStringLiteral("J start")});
    Gridbound->verticalHeader()->hide();
    // 24 pixels and a grid line a row: the window's height is worked out from that.
    Gridbound->verticalHeader()->setDefaultSectionSize(24);
    Gridbound->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Gridbound->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Gridbound->setSelectionMode(QAbstractItemView::SingleSelection);
    Gridbound->setEditTriggers(kEditTriggers);
    table->onEnter = [this] { enterPressed(); };
    delegate_ = new CornerDelegate(Gridbound);
    delegate_->top = [this](int column) { return columnTop(column); };
    delegate_->locked = [this] { return editLocked_; };
    delegate_->onEnter = [this] { enterPressed(); };
    Gridbound->setItemDelegate(delegate_);
    layout->addWidget(Gridbound, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(6, 6, 6, 6);
    Closebtn = new QPushButton(QStringLiteral("&Close"), Panel1);
    Closebtn->setObjectName(QStringLiteral("Closebtn"));
    Validatebtn = new QPushButton(QStringLiteral("&Validate"), Panel1);
    Validatebtn->setObjectName(QStringLiteral("Validatebtn"));
    // Enter belongs to the table: it must not press a button.
    for (QPushButton* b : {Closebtn, Validatebtn}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addWidget(Panel1);

    connect(Closebtn, &QPushButton::clicked, this, &BoundaryWindow::reject);
    connect(Validatebtn, &QPushButton::clicked, this, &BoundaryWindow::ValidatebtnClick);
    connect(Gridbound, &QTableWidget::itemChanged, this, &BoundaryWindow::cellEdited);

    applyCaptions();
    resize(260, 200);
}

QTableWidget* BoundaryWindow::table() const { return Gridbound; }

void BoundaryWindow::applyCaptions() { setWindowTitle(QString::fromStdString(LangMenuText(13))); }

int BoundaryWindow::columnTop(int column) const {
    return column == kColIStart ? P_.NumMeshPointsX : column == kColJStart ? P_.NumMeshPointsY : 0;
}

bool BoundaryWindow::cellValueOk(int row, int column) const {
    const QTableWidgetItem* item = Gridbound->item(row, column);
    int value = 0;
    return item && ParseCorner(item->text(), columnTop(column), value);
}

void BoundaryWindow::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void BoundaryWindow::FormShow() {
    const int nx = P_.NumMeshPointsX, ny = P_.NumMeshPointsY;
    const int n = std::clamp(P_.NumBounds, 1, kMaxBounds);
    // Corners left outside a mesh that was made smaller. The rows in use beyond the first
    // thousand are brought in too, so that every corner the table shows lies in the mesh.
    const int last = std::max(999, n - 1);
    for (int c = 0; c <= last; ++c) {
        if (P_.BoundPtI[c] > nx) P_.BoundPtI[c] = 1;
        if (P_.BoundPtJ[c] > ny) P_.BoundPtJ[c] = 1;
    }
    fillTable();
    // Room for every row up to a limit; longer walks scroll.
    const int clientHeight = std::clamp(25 * n + Panel1->sizeHint().height() + 35, 100, 400);
    resize(width(), clientHeight);
    applyLock(locked_ || P_.Solving);
}

void BoundaryWindow::fillTable() {
    delegate_->cancelEdit();
    const QSignalBlocker block(Gridbound);
    const int n = std::clamp(P_.NumBounds, 1, kMaxBounds);
    Gridbound->setUpdatesEnabled(false);
    Gridbound->setRowCount(n);
    auto number = [](int value, bool editable) {
        auto* item = new QTableWidgetItem(QString::number(value));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
        return item;
    };
    for (int r = 0; r < n; ++r) {
        Gridbound->setItem(r, kColBound, number(r + 1, false));
        Gridbound->setItem(r, kColIStart, number(P_.BoundPtI[r], true));
        Gridbound->setItem(r, kColJStart, number(P_.BoundPtJ[r], true));
    }
    Gridbound->setUpdatesEnabled(true);
    Gridbound->setCurrentCell(0, kColIStart);
}

void BoundaryWindow::cellEdited(QTableWidgetItem* item) {
    const int r = item->row(), c = item->column();
    if (c == kColBound || r < 0 || r >= kMaxBounds) return;
    P_.DataSaved = false;
    // A field that is not a corner index leaves the corner as it was; the check at closing
    // names it.
    int value = 0;
    if (ParseCorner(item->text(), columnTop(c), value)) (c == kColIStart ? P_.BoundPtI : P_.BoundPtJ)[r] = value;
}

void BoundaryWindow::enterPressed() {
    const int rows = Gridbound->rowCount();
    if (rows == 0) return;
    const int r = std::max(Gridbound->currentRow(), 0);
    const int c = Gridbound->currentColumn();
    if (c < kColJStart)
        Gridbound->setCurrentCell(r, c < 0 ? kColIStart : c + 1);
    else
        Gridbound->setCurrentCell((r + 1) % rows, kColIStart);
}

bool BoundaryWindow::ValidateWalk() {
    delegate_->finishEdit();
    bool fieldsOk = true;
    for (int r = 0; r < Gridbound->rowCount() && fieldsOk; ++r)
        fieldsOk = cellValueOk(r, kColIStart) && cellValueOk(r, kColJStart);
    if (!fieldsOk) InfoBox(P_, "Not Ok");

    int row = 0;
    const bool valid = CheckBounds(P_, row, true) == 0;
    host().status(LangMenuText(valid ? 690 : 689));
    if (valid) {
        if (P_.Opt.Alwaysresetmesh1) ResetMeshSegments(P_);
        RebuildModel(P_);
        P_.ModelBuilt = false;
    } else if (row >= 1 && row <= Gridbound->rowCount()) {
        Gridbound->setCurrentCell(row - 1, kColIStart);
    }
    Gridbound->setFocus();
    return valid;
}

void BoundaryWindow::ValidatebtnClick() {
    if (ValidateWalk()) InfoBox(P_, LangMenuText(156));
}

bool BoundaryWindow::FormCloseQuery() {
    // A running calculation owns the model: nothing is checked or rebuilt under it.
    if (P_.Solving) return true;
    ValidateWalk();
    // The post-processor window, once it exists, is redrawn after a good walk and hidden
    // after a bad one.
    return true;
}

void BoundaryWindow::reject() {
    // A message box of the check must not start a second closing.
    if (closing_) return;
    closing_ = true;
    const bool close = FormCloseQuery();
    closing_ = false;
    if (close) QDialog::reject();
}

void BoundaryWindow::setLocked(bool locked) {
    locked_ = locked;
    applyLock(locked);
}

void BoundaryWindow::applyLock(bool locked) {
    editLocked_ = locked;
    if (locked) delegate_->cancelEdit();
    Gridbound->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers : kEditTriggers);
    Validatebtn->setEnabled(!locked);
}

}  // namespace nodra
