#pragma once
// The colour toolbar: an editor's foreground and background colours as two overlapping
// squares and a palette of colour cells in two rows (or columns). A left press on a cell makes
// its colour the editor's ForeColor, any other button its BackColor; a double click lets the
// user change the cell's colour. Geometry comes from ColorToolbarGeometry.

#include <QPointer>
#include <QRgb>
#include <QWidget>
#include <functional>
#include <vector>

#include "bitmap/ColorToolbarGeometry.h"

namespace nodra {

class ImageEditor;

class ColorToolbar : public QWidget {
    Q_OBJECT

public:
    explicit ColorToolbar(QWidget* parent = nullptr);

    ImageEditor* Editor() const { return editor_; }
    void SetEditor(ImageEditor* editor);
    ColorDirection Direction() const { return direction_; }
    void SetDirection(ColorDirection d);
    int CellSize() const { return cellSize_; }
    void SetCellSize(int size);
    const std::vector<QRgb>& Colors() const { return colors_; }
    void AddColor(QRgb color);
    void UpdateColors() { repaint(); }
    void UpdateSize();
    int ColorIndexAt(int x, int y) const { return geometry().ColorIndexAt(x, y); }
    ColorToolbarGeometry geometry() const;

    // The colour chooser of a double click (the platform's by default); returns false when
    // the user cancels.
    std::function<bool(QRgb initial, QRgb& chosen, QWidget* parent)> chooseColor;

signals:
    void foreColorChanged(QRgb color);
    void backColorChanged(QRgb color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<ImageEditor> editor_;
    ColorDirection direction_ = ColorDirection::UpToDown;
    int cellSize_ = 12;
    std::vector<QRgb> colors_;
    bool fitting_ = false;
};

}  // namespace nodra
