/*
 * Edits the layer table of a CAD document in place while a dialog is open, redrawing the navigator
 * after each change so that the effect shows at once. The constructor copies the layers into
 * `saved_`, and `done` puts that copy back for any result but Accepted. Each click on a state
 * column toggles one flag of the row's layer, and a click on the colour column asks for a colour
 * through the `chooseColor` seam or a colour dialog. The dialog's geometry is kept in a static for
 * the whole run and restored at each opening.
 */
#include "bitmap/ui/CadLayersDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "bitmap/BitmapColor.h"
#include "core/LangMenuText.h"

namespace nodra {

namespace {

QString Text(int i) { return QString::fromStdString(LangMenuText(i)); }

// Kept between openings for the whole run.
QRect& KeptBounds() {
    // The first opening's position and size; each `done` overwrites it with the dialog's last
    // geometry.
    static QRect bounds(0, 0, 461, 359);
    return bounds;
}

}  // namespace

CadLayersDialog::CadLayersDialog(CadDocument& image, QWidget* navigator, QWidget* parent)
    : QDialog(parent), image_(image), navigator_(navigator), saved_(image.layers) {
    setObjectName(QStringLiteral("fmLayers"));
    setWindowTitle(Text(105));
    list_ = new QTableWidget(static_cast<int>(image.layers.size()), 5, this);
    list_->setObjectName(QStringLiteral("lvLayers"));
    list_->setHorizontalHeaderLabels({Text(882), Text(883), Text(884), Text(885), Text(886)});
    list_->setColumnWidth(ColName, 150);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->verticalHeader()->hide();
    // Row r shows layer r; `clickCell` and `refreshRow` use the same index into `image_.layers`.
    for (int r = 0; r < list_->rowCount(); ++r) {
        for (int c = 0; c < 5; ++c) list_->setItem(r, c, new QTableWidgetItem);
        list_->item(r, ColName)->setText(QString::fromStdString(image.layers[static_cast<size_t>(r)].name));
        refreshRow(r);
    }
    // The state columns as wide as their titles and texts, the last one to the list's edge:
    // at the start size every column shows beside the 150 pixels of the names.
    QHeaderView* header = list_->horizontalHeader();
    for (int c : {ColOn, ColFreeze, ColColor, ColPlot}) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    connect(list_, &QTableWidget::cellClicked, this, [this](int r, int c) { clickCell(r, c); });
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* apply = buttons->addButton(Text(319), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("btnApply"));
    QPushButton* cancel = buttons->addButton(Text(304), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    setGeometry(KeptBounds());
}

void CadLayersDialog::refreshRow(int r) {
    const CadLayer& l = image_.layers[static_cast<size_t>(r)];
    list_->item(r, ColOn)->setText(l.visible ? QStringLiteral("on") : QStringLiteral("off"));
    list_->item(r, ColFreeze)->setText(l.frozen ? QStringLiteral("frozen") : QStringLiteral("thawed"));
    list_->item(r, ColPlot)->setText(l.plot ? QStringLiteral("plot") : QStringLiteral("no plot"));
    list_->item(r, ColColor)->setBackground(QColor(RgbFromColorValue(l.color)));
    for (int c : {ColOn, ColFreeze, ColPlot}) list_->item(r, c)->setTextAlignment(Qt::AlignCenter);
}

void CadLayersDialog::clickCell(int r, int c) {
    // Clicks outside the rows (the header gives -1) are ignored.
    if (r < 0 || r >= static_cast<int>(image_.layers.size())) return;
    list_->selectRow(r);
    CadLayer& l = image_.layers[static_cast<size_t>(r)];
    switch (c) {
    case ColOn: l.visible = !l.visible; break;
    case ColFreeze: l.frozen = !l.frozen; break;
    case ColPlot: l.plot = !l.plot; break;
    case ColColor: {
        const QColor old(RgbFromColorValue(l.color));
        const QColor chosen = chooseColor ? chooseColor(old) : QColorDialog::getColor(old, this);
        // A cancelled colour choice gives an invalid colour and leaves the layer and the view
        // untouched.
        if (!chosen.isValid()) return;
        l.color = ColorValueFromRgb(chosen.rgb());
        break;
    }
    // The name column changes nothing and skips the redraw below.
    default: return;
    }
    // The viewer redraws with the new layer table.
    image_.recomputeExtents();
    image_.setCurrentLayout(image_.currentLayout());
    refreshRow(r);
    if (navigator_) navigator_->update();
}

void CadLayersDialog::done(int result) {
    // Any close other than Apply, Esc and the window's close button included, restores the copy
    // taken at opening and redraws.
    if (result != QDialog::Accepted) {
        image_.layers = saved_;
        image_.recomputeExtents();
        if (navigator_) navigator_->update();
    }
    // Stored for both results, so the next opening appears where this one was left.
    KeptBounds() = geometry();
    QDialog::done(result);
}

bool ShowLayersDialog(CadDocument* image, QWidget* navigator, QWidget* parent,
                      const std::function<QColor(QColor)>& chooseColor) {
    if (!image) return false;
    CadLayersDialog dialog(*image, navigator, parent);
    dialog.chooseColor = chooseColor;
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace nodra
