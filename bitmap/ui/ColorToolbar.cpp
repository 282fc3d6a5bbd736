/*
 * Paints the colour toolbar and turns presses on it into colour choices, taking every rectangle
 * from a ColorToolbarGeometry snapshot built fresh from the direction, cell size, colour count and
 * current widget size. Changing the direction, cell size or colour list goes through UpdateSize,
 * which pins the widget to the geometry's fitted size and repaints, and resizeEvent pulls any
 * other resize back to that size. Presses read colours_ and pass the colour both to the attached
 * editor and out through the signals, and cells past the end of colours_ count as black.
 */
#include "bitmap/ui/ColorToolbar.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include "bitmap/BitmapColor.h"
#include "bitmap/DrawTools.h"
#include "bitmap/ui/ImageEditor.h"

namespace nodra {

ColorToolbar::ColorToolbar(QWidget* parent) : QWidget(parent) {
    // The default chooser treats an invalid QColor, which is what the dialog returns on cancel, as
    // false, so the cell keeps its colour.
    chooseColor = [](QRgb initial, QRgb& chosen, QWidget* parentWidget) {
        const QColor c = QColorDialog::getColor(QColor::fromRgb(initial), parentWidget);
        if (!c.isValid()) return false;
        chosen = c.rgb();
        return true;
    };
    UpdateSize();
}

ColorToolbarGeometry ColorToolbar::geometry() const {
    ColorToolbarGeometry g{direction_, cellSize_, static_cast<int>(colors_.size()), size()};
    return g;
}

void ColorToolbar::SetEditor(ImageEditor* editor) {
    if (editor == editor_) return;
    editor_ = editor;
    update();
}

void ColorToolbar::SetDirection(ColorDirection d) {
    if (d == direction_) return;
    direction_ = d;
    UpdateSize();
}

void ColorToolbar::SetCellSize(int size) {
    // The size is clamped before the comparison, so an out-of-range value that clamps to the
    // current size changes nothing.
    size = ClampCellSize(size);
    if (size == cellSize_) return;
    cellSize_ = size;
    UpdateSize();
}

void ColorToolbar::AddColor(QRgb color) {
    colors_.push_back(Opaque(color));
    UpdateSize();
}

void ColorToolbar::UpdateSize() {
    ColorToolbarGeometry g = geometry();
    // The flag covers the resize that setFixedSize itself triggers, so resizeEvent does not
    // re-enter UpdateSize.
    fitting_ = true;
    setFixedSize(g.fittedSize());
    fitting_ = false;
    update();
}

void ColorToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The toolbar always returns to its fitted size.
    if (!fitting_ && size() != geometry().fittedSize()) UpdateSize();
}

void ColorToolbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    MakeExact(p);
    const ColorToolbarGeometry g = geometry();
    const QColor frame = palette().color(QPalette::WindowText);
    // With no editor, which includes an editor that has been destroyed since editor_ is a
    // QPointer, the squares show white as background and black as foreground.
    const QRgb back = editor_ ? editor_->BackColor() : kWhiteRgb;
    const QRgb fore = editor_ ? editor_->ForeColor() : kBlackRgb;
    p.setPen(frame);
    // The back square is painted first, so where the two squares overlap the foreground square
    // lies on top.
    for (const auto& [r, c] : {std::pair{g.backSquare(), back}, std::pair{g.foreSquare(), fore}}) {
        p.fillRect(r, QColor::fromRgb(c));
        // Shrinking the rectangle by one pixel keeps the outline on the square's last row and
        // column instead of one pixel past it.
        p.drawRect(QRect(r.topLeft(), QSize(r.width() - 1, r.height() - 1)));
    }
    const QRect f = g.paletteFrame();
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(f.topLeft(), QSize(f.width() - 1, f.height() - 1)));
    for (const QRect& line : g.gridLines()) p.drawLine(line.topLeft(), line.bottomRight());
    // All 2×pairs slots are painted, and slots with no stored colour are black to match what a
    // press on them selects: with 3 colours and 4 pairs, cells 3 to 7 are black.
    for (int i = 0; i < 2 * g.pairs(); ++i) {
        const QRgb c = i < static_cast<int>(colors_.size()) ? colors_[static_cast<size_t>(i)] : kBlackRgb;
        p.fillRect(g.cellRect(i), QColor::fromRgb(c));
    }
}

void ColorToolbar::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    const int cell = geometry().CellAtPress(pos.x(), pos.y());
    // A negative result means the press hit no palette cell, for example on the colour squares,
    // and it is ignored.
    if (cell < 0) return;
    const QRgb c = cell < static_cast<int>(colors_.size()) ? colors_[static_cast<size_t>(cell)] : kBlackRgb;
    if (event->button() == Qt::LeftButton) {
        if (editor_) editor_->SetForeColor(c);
        emit foreColorChanged(c);
    } else {
        if (editor_) editor_->SetBackColor(c);
        emit backColorChanged(c);
    }
    repaint();
}

void ColorToolbar::contextMenuEvent(QContextMenuEvent* event) {
    // A right press on a cell chooses the background colour; the window around the bar (its
    // tool bars' menu) must not take the same press for a menu of its own.
    const QPoint pos = event->pos();
    if (geometry().CellAtPress(pos.x(), pos.y()) >= 0)
        event->accept();
    else
        QWidget::contextMenuEvent(event);
}

void ColorToolbar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The double click also counts as a press on the cell.
    mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    const int index = ColorIndexAt(pos.x(), pos.y());
    // A negative index means there is no editable colour under the pointer, and no chooser opens.
    if (index < 0) return;
    QRgb chosen = colors_[static_cast<size_t>(index)];
    // The cell's colour is the chooser's starting value, and an unset chooser or a cancel leaves
    // the cell as it was.
    if (!chooseColor || !chooseColor(chosen, chosen, this)) return;
    chosen = Opaque(chosen);
    colors_[static_cast<size_t>(index)] = chosen;
    // The edited colour also becomes the foreground, replacing the old colour that the press above
    // set.
    if (editor_) editor_->SetForeColor(chosen);
    emit foreColorChanged(chosen);
    repaint();
}

}  // namespace nodra
