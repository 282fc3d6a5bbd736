#pragma once
// The drawing box of the pre-processor: shows the drawing through its viewport (a drawing
// scale 1:R round a centre, preproc/Viewport.h), zooms with the wheel about the mouse, and
// turns mouse and keys into the editor's commands (preproc/DrawingEditor.h): shapes with
// their live lengths, grips, moves, selection. Painting happens only in paintEvent.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "preproc/Drawing.h"
#include "preproc/DrawingEditor.h"
#include "preproc/Viewport.h"

namespace nodra {

class DrawingEditor;
struct Materials;

class DrawingView : public QWidget {
    Q_OBJECT

public:
    DrawingView(DrawingEditor& editor, Materials& M, QWidget* parent = nullptr);
    // Gives up a shape being made (the corners of a polygon placed so far, a drag): another
    // tool was chosen, Esc was pressed, or the drawing it was begun on has been replaced.
    void cancelShape();

    // The drawing scale 1:R (R drawing units to a millimetre of the screen, see
    // preproc/Viewport.h) and the drawing units a pixel it gives.
    double rcpScale() const { return vp_.rcpScale; }
    void setRcpScale(double r);
    double unitsPerPixel() const { return viewport().unitsPerPixel(); }
    void setUnitsPerPixel(double unitsPerPixel);
    // The view as it is now (the box's size and resolution included).
    Viewport viewport() const;
    // Where the drawing lies in the box.
    QPointF toScreen(double x, double y) const;
    DrawPoint toDrawing(QPointF p) const;
    // The view shows the whole drawing; an empty drawing is shown round the origin at the
    // scale of a new drawing.
    void fitToDrawing();
    // Back to the view before the last zoom rectangle.
    void undoZoom();
    // Whether the mouse is over the box (pasting needs it).
    bool mouseInside() const { return mouseInside_; }
    // Ctrl+V and Ins: the selection pasted at the mouse (only while the mouse is inside).
    void paste();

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
    // A click with the picture tool: the picture to put there is to be chosen.
    std::function<void(DrawPoint at)> pictureClicked;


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
    void endShape();
    int32_t tolerance() const;
    void pushZoom();

    DrawingEditor& ed_;
    Materials& M_;
    Viewport vp_;  // its size and resolution are the box's (see viewport())
    std::vector<Viewport> zoomHistory_;
    bool mouseInside_ = false;
    std::optional<DrawingEditor::Grip> grip_;  // the grip being dragged
    int wheelRest_ = 0;  // wheel turn short of a whole step

    // The drag in progress.
    bool dragging_ = false;
    bool moving_ = false;  // the selection follows the mouse
    DrawPoint press_{}, current_{};
    QPointF pressScreen_;
    // A release this many pixels or fewer from its press is a click.
    static constexpr double kClickSlop = 2;
    std::vector<DrawPoint> polygon_;
};

}  // namespace nodra
