/*
 * Turns mouse, wheel and key events into DrawingEditor commands, and paints the drawing with
 * PaintDrawing plus a dashed preview of what the mouse is doing. A press records press_ and sets
 * one of three drag states (grip_, moving_ or dragging_); the release reads them to pick the
 * command, then clears them. polygon_ gathers corners over several clicks until a right click, a
 * double click or Enter finishes the polygon. vp_ keeps only centre and scale, while viewport()
 * adds the widget's current size and resolution each time it is called.
 */
#include "preproc/ui/DrawingView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/Problem.h"
#include "preproc/DrawingEditor.h"
#include "preproc/DrawingFile.h"
#include "preproc/Lengths.h"
#include "preproc/MaterialBrush.h"
#include "preproc/MaterialList.h"
#include "preproc/ui/DrawingPainter.h"

namespace nodra {

DrawingView::DrawingView(DrawingEditor& editor, Materials& M, QWidget* parent) : QWidget(parent), ed_(editor), M_(M) {
    setObjectName(QStringLiteral("cdDrawbox1"));
    // Mouse tracking delivers moves without a button held; the grip cursor and the status readouts
    // depend on these moves.
    setMouseTracking(true);
    // Strong focus lets keys reach keyPressEvent after a click or a tab.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    setMinimumSize(200, 150);
    // Another tool chosen (a button, a menu, the lock) gives up the shape begun.
    ed_.abandonShape = [this] { cancelShape(); };
}

Viewport DrawingView::viewport() const {
    Viewport v = vp_;
    // Width and height are at least 1, so a collapsed widget never hands a zero size to the
    // mapping.
    v.width = std::max(1, width());
    v.height = std::max(1, height());
    // At 96 logical dots an inch this gives about 3.78 pixels a millimetre.
    v.pixelsPerMm = logicalDpiX() / 25.4;
    return v;
}

void DrawingView::setRcpScale(double r) {
    // Every zoom path in this class ends here, so the clamp, the repaint and zoomChanged happen
    // once per change.
    vp_.rcpScale = ClampRcpScale(r);
    update();
    if (zoomChanged) zoomChanged();
}

// Drawing units a pixel times pixels a millimetre gives units a millimetre, which is R; for
// example, 2 units a pixel at 3.78 pixels a millimetre gives R of about 7.56.
void DrawingView::setUnitsPerPixel(double unitsPerPixel) { setRcpScale(unitsPerPixel * viewport().pixelsPerMm); }

QPointF DrawingView::toScreen(double x, double y) const {
    const Viewport v = viewport();
    return {v.screenX(x), v.screenY(y)};
}

DrawPoint DrawingView::toDrawing(QPointF p) const {
    const Viewport v = viewport();
    // Screen positions are rounded to the nearest whole drawing unit, because DrawPoint holds
    // integers.
    return {static_cast<int32_t>(std::lround(v.drawingX(p.x()))), static_cast<int32_t>(std::lround(v.drawingY(p.y())))};
}

void DrawingView::fitToDrawing() {
    const auto box = ed_.drawing().Extent();
    if (!box) {
        vp_.centreX = vp_.centreY = 0;
        setRcpScale(kNewDrawingRcpScale);
        return;
    }
    const Viewport v = viewport();
    // FitBox replaces the whole of vp_; setRcpScale then clamps its scale, repaints and reports
    // the zoom.
    vp_ = FitBox(*box, v.width, v.height, v.pixelsPerMm);
    setRcpScale(vp_.rcpScale);
}

// The whole view, centre included, is saved; in this class only a zoom rectangle pushes, so the
// wheel and fitToDrawing cannot be undone here.
void DrawingView::pushZoom() { zoomHistory_.push_back(vp_); }

void DrawingView::undoZoom() {
    if (zoomHistory_.empty()) return;
    vp_ = zoomHistory_.back();
    zoomHistory_.pop_back();
    setRcpScale(vp_.rcpScale);
}

// Five screen pixels in drawing units, rounded up; at 0.3 units a pixel this gives ceil(1.5) = 2.
int32_t DrawingView::tolerance() const { return static_cast<int32_t>(std::ceil(5 * unitsPerPixel())); }

// ---- Painting -----------------------------------------------------------------------------

void DrawingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Default options keep the selection marks and set no keepGoing, so painting the screen always
    // runs to the end.
    DrawingPaintOptions options;
    options.scaleFactor = ed_.problem().ScaleFactor;
    options.unitFactor = LengthUnitFactor(ed_.state().unit);
    PaintDrawing(p, ed_.drawing(), M_.DataList, viewport(), options);

    // What the mouse is doing.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The overlay uses a one-pixel pen, because it is drawn only on the screen and not scaled by
    // the device.
    QPen dash(Qt::black, 1, Qt::DashLine);
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    const PreprocTool tool = ed_.tool();
    // A grip drag takes precedence over a drawn or rubber-band drag; the outlines of a move and
    // the corners of a polygon are drawn in addition.
    if (grip_) {
        // The object as the release would leave it.
        const DrawObject o = ed_.DraggedGrip(*grip_, current_.x, current_.y);
        if (o.cls == DrawClass::TPolyObj) {
            QPolygonF poly;
            for (const DrawPoint& v : o.Points) poly << toScreen(v.x, v.y);
            p.drawPolygon(poly);
        } else {
            const DrawBox b = BoundingBox(o);
            p.drawRect(QRectF(toScreen(b.minX, b.minY), toScreen(b.maxX, b.maxY)));
        }
    } else if (dragging_ && !moving_) {
        const QPointF a = toScreen(press_.x, press_.y), b = toScreen(current_.x, current_.y);
        switch (tool) {
        case PreprocTool::Rectangle:
        case PreprocTool::Zoom:
        case PreprocTool::MultiSelect:
        case PreprocTool::Select:
            p.drawRect(QRectF(a, b).normalized());
            break;
        case PreprocTool::DimH:
        case PreprocTool::DimV:
        case PreprocTool::TempLine:
            p.drawLine(a, b);
            break;
        default:
            break;
        }
    }
    if (moving_) {
        // The selection's outlines where the release would put them.
        const int32_t dx = ed_.Snap(current_.x) - ed_.Snap(press_.x), dy = ed_.Snap(current_.y) - ed_.Snap(press_.y);
        for (const ObjectRef& r : ed_.drawing().Selection()) {
            const DrawBox b = BoundingBox(ed_.drawing().object(r));
            p.drawRect(QRectF(toScreen(b.minX + dx, b.minY + dy), toScreen(b.maxX + dx, b.maxY + dy)));
        }
    }
    // The placed corners plus a rubber segment to the mouse are drawn as an open line; closing it
    // is left to AddPolygon.
    if (!polygon_.empty()) {
        QPolygonF poly;
        for (const DrawPoint& v : polygon_) poly << toScreen(v.x, v.y);
        poly << toScreen(current_.x, current_.y);
        p.drawPolyline(poly);
    }
}

// ---- Mouse --------------------------------------------------------------------------------

namespace {

// Tools that draw a shape from the press to the release.
bool DrawsFromPress(PreprocTool t) {
    // These tools track a shape in the editor from the press; the release ends that shape before
    // adding the object.
    return t == PreprocTool::Rectangle || t == PreprocTool::TempLine || t == PreprocTool::DimH || t == PreprocTool::DimV;
}

Qt::CursorShape GripCursor(const DrawingEditor::Grip& g) {
    // Rectangle grip indices 0 and 2 take one diagonal cursor and 1 and 3 the other; 4 and 6 are
    // vertical, and any other index is horizontal.
    if (g.vertex) return Qt::SizeAllCursor;
    switch (g.index) {
    case 0:
    case 2: return Qt::SizeFDiagCursor;
    case 1:
    case 3: return Qt::SizeBDiagCursor;
    case 4:
    case 6: return Qt::SizeVerCursor;
    default: return Qt::SizeHorCursor;
    }
}

}  // namespace

void DrawingView::mousePressEvent(QMouseEvent* e) {
    // Focus moves here on any click, so the keys that follow reach this view.
    setFocus();
    mouseInside_ = true;
    const DrawPoint at = toDrawing(e->position());
    // The editor hears the position before any button check, so even a right or middle click
    // updates its cursor readout.
    ed_.MouseMoved(at.x, at.y);
    // A locked editor only shows the status text and sets MatLabRed here; the press is still
    // handled below.
    if (ed_.Locked()) {
        ed_.ShowStatus(146, "Pre-processor is locked, press Lock to unlock");
        ed_.MatLabRed = true;
    }
    // A right click does nothing except finish a polygon that is being placed.
    if (e->button() == Qt::RightButton) {
        if (ed_.tool() == PreprocTool::Polygon) finishPolygon();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    // current_ starts at the press, so the preview shows nothing stretched until the mouse moves.
    press_ = current_ = at;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (ed_.tool()) {
    case PreprocTool::Select: {
        // A grip of a selected rectangle or a polygon's corner is dragged on its own.
        if (!shift) {
            if (const auto g = ed_.GripAt(at.x, at.y, tolerance())) {
                ed_.GripPressed(*g);
                grip_ = g;
                dragging_ = true;
                break;
            }
        }
        const auto hit = ed_.ClickAt(at.x, at.y, shift, tolerance());
        if (hit) {
            // Read after ClickAt has changed the selection: only an object that is selected once
            // the click is handled, pressed without shift, starts a move.
            moving_ = !shift && ed_.drawing().object(*hit).Selected;
            dragging_ = true;
        } else if (!ed_.Locked() && !shift) {
            // A press on empty paper starts a rectangle.
            ed_.setTool(PreprocTool::Rectangle);
            dragging_ = true;
            ed_.TrackShape({at}, at.x, at.y);
        } else if (shift) {
            dragging_ = true;  // a rectangle that selects
        }
        break;
    }
    case PreprocTool::Polygon:
        // Corners are stored snapped, while the editor tracks the raw mouse position.
        polygon_.push_back({ed_.Snap(at.x), ed_.Snap(at.y)});
        ed_.TrackShape(polygon_, at.x, at.y);
        break;
    default:
        // Every other tool marks a drag, so the release acts on it even for single-point tools
        // such as BCPoint or Reference.
        dragging_ = true;
        if (DrawsFromPress(ed_.tool())) ed_.TrackShape({at}, at.x, at.y);
        break;
    }
    if (statusChanged) statusChanged();
    update();
}

void DrawingView::mouseMoveEvent(QMouseEvent* e) {
    mouseInside_ = true;
    const DrawPoint at = toDrawing(e->position());
    ed_.MouseMoved(at.x, at.y);
    current_ = at;
    // A drag tracks from its press; otherwise the polygon corners placed so far are tracked.
    if (ed_.ShapeInProgress) ed_.TrackShape(dragging_ ? std::vector<DrawPoint>{press_} : polygon_, at.x, at.y);
    // The grip cursor appears only while the Select tool is idle; during a drag the cursor stays
    // as it was.
    if (!dragging_ && ed_.tool() == PreprocTool::Select) {
        const auto g = ed_.GripAt(at.x, at.y, tolerance());
        if (g)
            setCursor(GripCursor(*g));
        else
            unsetCursor();
    }
    if (statusChanged) statusChanged();
    // Repaints only when the overlay follows the mouse.
    if (dragging_ || !polygon_.empty()) update();
}

void DrawingView::cancelShape() {
    // Recorded before the state is cleared, so the view repaints only when something in progress
    // was showing. Reached from Esc and from the editor's abandonShape.
    const bool any = dragging_ || moving_ || grip_ || !polygon_.empty();
    polygon_.clear();
    dragging_ = moving_ = false;
    grip_.reset();
    if (ed_.ShapeInProgress) endShape();
    if (any) update();
}

void DrawingView::endShape() {
    ed_.EndShape();
    if (statusChanged) statusChanged();
}

void DrawingView::mouseReleaseEvent(QMouseEvent* e) {
    // Only the left button ends a drag; a right release does nothing.
    if (e->button() != Qt::LeftButton) return;
    const DrawPoint at = toDrawing(e->position());
    current_ = at;
    const bool wasDragging = dragging_;
    // Cleared at once, so every return below leaves no drag behind.
    dragging_ = false;
    // A grip drag ends in DragGrip alone, whatever the tool.
    if (grip_) {
        const DrawingEditor::Grip g = *grip_;
        grip_.reset();
        ed_.DragGrip(g, at.x, at.y);
        if (statusChanged) statusChanged();
        update();
        return;
    }
    if (moving_) {
        moving_ = false;
        ed_.MoveSelection(ed_.Snap(at.x) - ed_.Snap(press_.x), ed_.Snap(at.y) - ed_.Snap(press_.y));
        update();
        return;
    }
    // A press that began no drag, such as a polygon corner, only repaints.
    if (!wasDragging) {
        update();
        return;
    }
    // The editor's shape ends before the command, because some commands below change the tool.
    if (DrawsFromPress(ed_.tool())) ed_.EndShape();
    switch (ed_.tool()) {
    case PreprocTool::Rectangle:
        ed_.AddRectangle(press_.x, press_.y, at.x, at.y);
        break;
    case PreprocTool::Select:
        ed_.SelectInside(press_.x, press_.y, at.x, at.y);
        break;
    case PreprocTool::MultiSelect:
        ed_.SelectInside(press_.x, press_.y, at.x, at.y);
        ed_.setTool(ed_.lastTool());
        break;
    case PreprocTool::Zoom:
        // The rectangle must have nonzero width and height. A plain click only restores the
        // previous tool and keeps both the view and the history unchanged.
        if (std::abs(at.x - press_.x) > 0 && std::abs(at.y - press_.y) > 0) {
            pushZoom();
            const Viewport v = viewport();
            const DrawBox box{std::min(press_.x, at.x), std::min(press_.y, at.y), std::max(press_.x, at.x), std::max(press_.y, at.y)};
            vp_ = FitBox(box, v.width, v.height, v.pixelsPerMm);
            setRcpScale(vp_.rcpScale);
        }
        ed_.setTool(ed_.lastTool());
        break;
    case PreprocTool::Reference:
        ed_.SetReferencePoint(at.x, at.y);
        ed_.setTool(PreprocTool::Select);
        break;
    case PreprocTool::BCPoint: ed_.AddBCPoint(at.x, at.y); break;
    case PreprocTool::Expansion: ed_.AddExpansionPoint(at.x, at.y); break;
    // A horizontal dimension takes the press's y for both ends, and a vertical one takes the
    // press's x.
    case PreprocTool::DimH: ed_.AddDimension(true, press_.x, press_.y, at.x, press_.y); break;
    case PreprocTool::DimV: ed_.AddDimension(false, press_.x, press_.y, press_.x, at.y); break;
    case PreprocTool::TempLine:
        // A zero-length temporary line is not added.
        if (press_.x != at.x || press_.y != at.y) ed_.AddTempLine(press_.x, press_.y, at.x, at.y);
        break;
    default:
        break;
    }
    if (statusChanged) statusChanged();
    update();
}

void DrawingView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (ed_.tool() == PreprocTool::Polygon) {
        finishPolygon();
        return;
    }
    if (ed_.tool() == PreprocTool::Select && e->button() == Qt::LeftButton) {
        // Qt sends a press, a release, the double click, then a release; clearing the drag state
        // makes that last release find no drag and only repaint.
        dragging_ = moving_ = false;
        grip_.reset();
        const DrawPoint at = toDrawing(e->position());
        bool expansion = false;
        // DoubleClickAt returns true for a material object and sets expansion for an expansion
        // point; the owner's callbacks then show the matching window.
        if (ed_.DoubleClickAt(at.x, at.y, tolerance(), expansion)) {
            if (materialDoubleClicked) materialDoubleClicked();
        } else if (expansion && expansionDoubleClicked) {
            expansionDoubleClicked();
        }
        if (statusChanged) statusChanged();
        update();
        return;
    }
    QWidget::mouseDoubleClickEvent(e);
}

void DrawingView::finishPolygon() {
    // A double click repeats its last vertex.
    if (polygon_.size() >= 2 && polygon_.back() == polygon_[polygon_.size() - 2]) polygon_.pop_back();
    // Fewer than three corners are dropped without adding anything; the list is cleared and the
    // editor's shape ended in every case.
    if (polygon_.size() >= 3) ed_.AddPolygon(polygon_);
    polygon_.clear();
    endShape();
    update();
}

void DrawingView::wheelEvent(QWheelEvent* e) {
    // A notch is 120; a finer wheel adds up its parts to whole steps.
    wheelRest_ += e->angleDelta().y();
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    if (steps == 0) return;
    // The point under the mouse stays where it is.
    vp_ = ZoomAbout(viewport(), WheelRcpScale(vp_.rcpScale, steps), e->position().x(), e->position().y());
    setRcpScale(vp_.rcpScale);
}

void DrawingView::paste() {
    // The editor is told whether the mouse is inside, and any text it returns is passed to inform.
    const std::string text = ed_.DoPastenow(mouseInside_);
    if (!text.empty() && inform) inform(text);
    update();
}

void DrawingView::leaveEvent(QEvent* e) {
    mouseInside_ = false;
    QWidget::leaveEvent(e);
}

void DrawingView::keyPressEvent(QKeyEvent* e) {
    // Tab and F2 to F11 are handed to forwardKey before any other key; focusNextPrevChild
    // returning false lets Tab reach this method.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int key = e->key();
    if (key == Qt::Key_Tab || (key >= Qt::Key_F2 && key <= Qt::Key_F11)) {
        if (forwardKey) forwardKey(key);
        return;
    }
    if ((ctrl && key == Qt::Key_V) || key == Qt::Key_Insert) {
        paste();
        return;
    }
    if (ctrl && key == Qt::Key_C) {
        // Ctrl+C copies nothing here; it only shows the editor's copy help.
        if (inform) inform(DrawingEditor::CopyHelp());
        return;
    }
    if (ctrl && key == Qt::Key_Z) {
        ed_.Undo();
        update();
        return;
    }
    if (key == Qt::Key_Delete) {
        ed_.DeleteSelection();
        update();
        return;
    }
    // Esc gives up whatever the mouse was making: a polygon's corners, a rectangle, line or
    // dimension being dragged, a move, a grip.
    if (key == Qt::Key_Escape && (dragging_ || moving_ || grip_ || !polygon_.empty())) {
        cancelShape();
        return;
    }
    // Enter needs at least one placed corner; finishPolygon drops polygons with fewer than three
    // corners.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ed_.tool() == PreprocTool::Polygon && !polygon_.empty()) {
        finishPolygon();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace nodra
