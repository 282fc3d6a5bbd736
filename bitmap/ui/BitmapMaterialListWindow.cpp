/*
 * Shows the bitmap editor's colour-to-material list and lets the person edit it: the window holds
 * a reference to the editor's list and rebuilds every row from it in `refresh`, while check-box
 * clicks, Clear list and Delete row change that list in place and report through `onEdited`. Scan,
 * Update, Open and Save As only call the hooks the owner sets and do nothing while a hook is
 * empty. `filling_` marks a rebuild, so that the check states set during it are not taken as the
 * person's edits.
 */
#include "bitmap/ui/BitmapMaterialListWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "bitmap/BitmapColor.h"
#include "core/Host.h"
#include "core/LangMenuText.h"

namespace nodra {

static QString Text(int i) { return QString::fromStdString(LangMenuText(i)); }

// A tool window of the bitmap editor: the window manager keeps it over the editor, also after
// the editor came forward with a dialog of its own (Save As, Open) or a box.
BitmapMaterialListWindow::BitmapMaterialListWindow(BitmapMaterialList& list, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), list_(list) {
    setObjectName(QStringLiteral("BitMapScanForm"));
    setWindowTitle(QStringLiteral("Bitmap material list"));
    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open bitmap material list (*.BML)..."), this, [this] {
        if (onOpenList) onOpenList();
    });
    file->addAction(QStringLiteral("Save &As... bitmap material list (*.BML)..."), this, [this] {
        if (onSaveListAs) onSaveListAs();
    });
    file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const QString& text, const QString& name, const QString& hint, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    // Each button calls its hook only when the owner has set one, so an unwired button is silent
    // rather than failing.
    addButton(QStringLiteral("Scan"), QStringLiteral("btnScan"), QStringLiteral("Scan bitmap to match colors with materials"),
              [this] {
                  if (onScan) onScan();
              });
    addButton(QStringLiteral("Update"), QStringLiteral("btnUpdate"), QStringLiteral("Same as <Click to update> in the pre-processor"),
              [this] {
                  if (onUpdate) onUpdate();
              });
    addButton(QStringLiteral("Clear list"), QStringLiteral("btnClear"), QString(), [this] { ClearList(); });
    addButton(QStringLiteral("Delete row"), QStringLiteral("btnDeleteRow"), QString(), [this] { DeleteRow(); });
    buttons->addStretch();

    ListView1_ = new QTreeWidget(this);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    ListView1_->setRootIsDecorated(false);
    ListView1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CreateListColumns();
    // Only a change of column 0's check box counts: other columns are never edited, and changes
    // made while `refresh` fills the rows are skipped through `filling_`.
    connect(ListView1_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (filling_ || column != 0) return;
        const int row = ListView1_->indexOfTopLevelItem(item);
        // The row must still exist in the list, since the view and the list can differ in length
        // until the next `refresh`.
        if (row < 0 || row >= static_cast<int>(list_.rows.size())) return;
        const bool use = item->checkState(0) == Qt::Checked;
        // A check state equal to the stored one is not an edit, so `onEdited` fires only for a
        // real change of `use`.
        if (list_.rows[static_cast<size_t>(row)].use == use) return;
        list_.rows[static_cast<size_t>(row)].use = use;
        if (onEdited) onEdited();
    });
    Memo1_ = new QPlainTextEdit(this);
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setReadOnly(true);
    Memo1_->setMaximumHeight(90);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(buttons);
    layout->addWidget(ListView1_, 1);
    layout->addWidget(Memo1_);
    resize(600, 400);
}

void BitmapMaterialListWindow::CreateListColumns() {
    // Six columns: the row number with the check box, the RGB text, a blank column painted in the
    // colour, the material name, the colour's number and the material index.
    ListView1_->setHeaderLabels({Text(844), QStringLiteral("R G B"), QString(), Text(107), Text(845), Text(846)});
    const int widths[6] = {80, 80, 30, 230, 90, 60};
    for (int i = 0; i < 6; ++i) ListView1_->setColumnWidth(i, widths[i]);
}

// Rebuilds the view from scratch, so row i of the view is always entry i of the list, which
// `DeleteRow` and the check-box handler rely on.
void BitmapMaterialListWindow::refresh() {
    filling_ = true;
    ListView1_->clear();
    for (size_t i = 0; i < list_.rows.size(); ++i) {
        const BitmapMaterialRow& r = list_.rows[i];
        auto* item = new QTreeWidgetItem(ListView1_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setText(0, QString::number(i));
        item->setCheckState(0, r.use ? Qt::Checked : Qt::Unchecked);
        item->setText(1, QString::fromStdString(RgbText(r.color)));
        item->setBackground(2, QColor::fromRgb(RgbFromColorValue(r.color)));
        item->setText(3, QString::fromStdString(r.name));
        item->setText(4, QString::number(r.color));
        item->setText(5, QString::number(r.index));
    }
    filling_ = false;
}

void BitmapMaterialListWindow::ClearList() {
    // An empty list needs neither the question nor `onEdited`.
    if (list_.rows.empty()) return;
    if (host().ask(LangMenuText(827), Buttons::YesCancel, Answer::Yes) == Answer::Cancel) return;
    list_.rows.clear();
    refresh();
    if (onEdited) onEdited();
}

void BitmapMaterialListWindow::DeleteRow() {
    if (list_.rows.empty()) return;
    std::vector<int> selected;
    for (QTreeWidgetItem* item : ListView1_->selectedItems()) selected.push_back(ListView1_->indexOfTopLevelItem(item));
    if (selected.empty()) {
        host().info(LangMenuText(843));
        return;
    }
    // Rows are erased from the highest down so that each erase leaves the lower indexes in place:
    // with rows 1 and 3 selected, 3 goes first and then 1, whereas erasing 1 first would shift the
    // old row 4 into index 3.
    std::sort(selected.rbegin(), selected.rend());
    for (int row : selected)
        if (row >= 0 && row < static_cast<int>(list_.rows.size())) list_.rows.erase(list_.rows.begin() + row);
    refresh();
    if (onEdited) onEdited();
}

}  // namespace nodra
