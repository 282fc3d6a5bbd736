#pragma once
// The drawing box of the pre-processor: shows the drawing with the drawing origin in the
// middle at the zoom of the zoom bar, and turns mouse and keys into the editor's commands
// (preproc/DrawingEditor.h). Painting happens only in paintEvent.

#include <QWidget>
#include <functional>
#include <vector>

#include "preproc/Drawing.h"

namespace nodra {

class DrawingEditor;
struct Materials;

class DrawingView : public QWidget {
    Q_OBJECT

public:
    DrawingView(DrawingEditor& editor, Materials& M, QWidget* parent = nullptr);

    // Drawing units per pixel (the reciprocal scale of the zoom bar, 1/(100 − position + 1)).
    double unitsPerPixel() const { return rcp_; }
    void setUnitsPerPixel(double rcp);
    // Where the drawing lies in the box.
    QPointF toScreen(double x, double y) const;
    DrawPoint toDrawing(QPointF p) const;
    // The view shows the whole drawing.
    void fitToDrawing();
    // Back to the view before the last zoom rectangle.
    void undoZoom();
    // Whether the mouse is over the box (pasting needs it).
    bool mouseInside() const { return mouseInside_; }

    // Keys of the main window (F2 … F11) and of the window (Tab) are passed on.
    std::function<void(int key)> forwardKey;
    // Messages for the user (help texts, refusals).
    std::function<void(const std::string&)> inform;
    // The status readouts changed.
    std::function<void()> statusChanged;
    // The zoom changed (the zoom bar follows).
    std::function<void()> zoomChanged;
    // A double click on a material object (its properties are shown) or an expansion point
    // (the mesh window is shown or hidden).
    std::function<void()> materialDoubleClicked, expansionDoubleClicked;

    // Renders the drawing (the screen, the clipboard picture and the printer share this).
    void render(QPainter& p, const QRect& area) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void finishPolygon();
    int32_t tolerance() const;

    DrawingEditor& ed_;
    Materials& M_;
    double rcp_ = 91;
    QPointF centre_{0, 0};  // drawing coordinates at the middle of the box
    std::vector<std::pair<double, QPointF>> zoomHistory_;
    bool mouseInside_ = false;

    // The drag in progress.
    bool dragging_ = false;
    bool moving_ = false;  // the selection follows the mouse
    DrawPoint press_{}, current_{};
    std::vector<DrawPoint> polygon_;
};

}  // namespace nodra
