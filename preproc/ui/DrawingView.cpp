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

namespace nodra {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

DrawingView::DrawingView(DrawingEditor& editor, Materials& M, QWidget* parent) : QWidget(parent), ed_(editor), M_(M) {
    setObjectName(QStringLiteral("cdDrawbox1"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    setMinimumSize(200, 150);
}

void DrawingView::setUnitsPerPixel(double rcp) {
    rcp_ = std::max(rcp, 0.01);
    update();
    if (zoomChanged) zoomChanged();
}

QPointF DrawingView::toScreen(double x, double y) const {
    return {width() / 2.0 + (x - centre_.x()) / rcp_, height() / 2.0 + (y - centre_.y()) / rcp_};
}

DrawPoint DrawingView::toDrawing(QPointF p) const {
    return {static_cast<int32_t>(std::lround((p.x() - width() / 2.0) * rcp_ + centre_.x())),
            static_cast<int32_t>(std::lround((p.y() - height() / 2.0) * rcp_ + centre_.y()))};
}

void DrawingView::fitToDrawing() {
    const auto box = ed_.drawing().Extent();
    if (!box) {
        centre_ = {0, 0};
        update();
        return;
    }
    centre_ = {(box->minX + static_cast<double>(box->maxX)) / 2, (box->minY + static_cast<double>(box->maxY)) / 2};
    const double w = std::max(1, box->maxX - box->minX), h = std::max(1, box->maxY - box->minY);
    // A margin of one part in ten round the drawing.
    const double rcp = std::max(w / std::max(1, width()), h / std::max(1, height())) * 1.1;
    setUnitsPerPixel(std::max(rcp, 0.05));
}

void DrawingView::undoZoom() {
    if (zoomHistory_.empty()) return;
    rcp_ = zoomHistory_.back().first;
    centre_ = zoomHistory_.back().second;
    zoomHistory_.pop_back();
    setUnitsPerPixel(rcp_);
}

int32_t DrawingView::tolerance() const { return static_cast<int32_t>(std::ceil(5 * rcp_)); }

// ---- Painting -----------------------------------------------------------------------------

void DrawingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    render(p, rect());

    // What the mouse is doing.
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen dash(Qt::black, 1, Qt::DashLine);
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    const PreprocTool tool = ed_.tool();
    if (dragging_ && !moving_) {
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
    if (!polygon_.empty()) {
        QPolygonF poly;
        for (const DrawPoint& v : polygon_) poly << toScreen(v.x, v.y);
        poly << toScreen(current_.x, current_.y);
        p.drawPolyline(poly);
    }
}

void DrawingView::render(QPainter& p, const QRect& area) const {
    p.fillRect(area, Qt::white);
    const Drawing& d = ed_.drawing();
    const MaterialList& list = M_.DataList;
    const Problem& P = ed_.problem();
    const double unitFactor = LengthUnitFactor(ed_.state().unit);
    QFont font = p.font();
    font.setPointSize(8);
    p.setFont(font);
    for (int l = 1; l <= kNumLayers; ++l) {
        const DrawLayer& layer = d.layer(l);
        if (!layer.Visible) continue;
        for (const DrawObject& o : layer.Objects) {
            const DrawBox b = BoundingBox(o);
            const QRectF box(toScreen(b.minX, b.minY), toScreen(b.maxX, b.maxY));
            QPen pen(Qt::black, 1);
            p.setBrush(Qt::NoBrush);
            switch (o.cls) {
            case DrawClass::TPipeObj:
            case DrawClass::TPolyObj: {
                DrawObject& linked = const_cast<DrawObject&>(o);  // the index follows the name
                const ObjectFill fill = FillOf(linked, list);
                QBrush brush(MaterialQColor(fill.listed ? fill.color : 0), MaterialBrushStyle(fill.listed ? fill.style : 0));
                p.setPen(pen);
                p.setBrush(brush);
                if (o.cls == DrawClass::TPipeObj) {
                    p.drawRect(box);
                } else {
                    QPolygonF poly;
                    for (const DrawPoint& v : o.Points) poly << toScreen(v.x, v.y);
                    p.drawPolygon(poly);
                }
                break;
            }
            case DrawClass::TPicObj: {
                QImage image;
                if (!o.Picture.empty() && image.loadFromData(o.Picture.data(), static_cast<int>(o.Picture.size())))
                    p.drawImage(box, image);
                else
                    p.drawRect(box);
                break;
            }
            case DrawClass::TTempLineObj:
                p.setPen(QPen(Qt::red, 2));
                p.drawLine(toScreen(o.X, o.Y), toScreen(o.X2, o.Y2));
                break;
            case DrawClass::Line:
                p.setPen(pen);
                p.drawLine(toScreen(o.X, o.Y), toScreen(o.X2, o.Y2));
                break;
            case DrawClass::TMyDimHObj:
            case DrawClass::TMyDimVObj: {
                const bool h = o.cls == DrawClass::TMyDimHObj;
                p.setPen(QPen(Qt::darkBlue, 1));
                const QPointF a = toScreen(o.X, o.Y);
                const QPointF e = h ? toScreen(o.X2, o.Y) : toScreen(o.X, o.Y2);
                p.drawLine(a, e);
                const QPointF n = h ? QPointF(0, 4) : QPointF(4, 0);
                p.drawLine(a - n, a + n);
                p.drawLine(e - n, e + n);
                const float delta = static_cast<float>(h ? std::abs(static_cast<double>(o.X2) - o.X) : std::abs(static_cast<double>(o.Y2) - o.Y));
                p.drawText((a + e) / 2 + QPointF(3, -3), Q(FormatLength(delta, P.ScaleFactor, unitFactor)));
                break;
            }
            case DrawClass::Circle:
                p.setPen(QPen(Qt::red, 1));
                p.drawEllipse(box);
                break;
            case DrawClass::Point:
                p.setPen(pen);
                p.drawRect(QRectF(toScreen(o.X, o.Y) - QPointF(2, 2), QSizeF(4, 4)));
                break;
            case DrawClass::TexpObj:
            case DrawClass::TBCPointObj:
            case DrawClass::Label: {
                const QPointF c = toScreen(o.X, o.Y);
                const bool circled = o.cls != DrawClass::Label || o.Text == "X";
                p.setPen(QPen(o.cls == DrawClass::TBCPointObj ? Qt::darkMagenta
                                                                : o.cls == DrawClass::TexpObj ? Qt::darkGreen : Qt::black,
                              1));
                if (circled) {
                    p.setBrush(Qt::white);
                    p.drawEllipse(c, 7, 7);
                    p.drawText(QRectF(c - QPointF(7, 7), QSizeF(14, 14)), Qt::AlignCenter, Q(o.Text));
                } else {
                    p.drawText(c + QPointF(3, -3), Q(o.Text));
                }
                break;
            }
            }
            if (o.Selected) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
                p.drawRect(box.adjusted(-2, -2, 2, 2));
                p.setBrush(Qt::blue);
                p.setPen(Qt::NoPen);
                for (const QPointF c : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                    p.drawRect(QRectF(c - QPointF(2, 2), QSizeF(4, 4)));
            }
        }
    }
}

// ---- Mouse --------------------------------------------------------------------------------

void DrawingView::mousePressEvent(QMouseEvent* e) {
    setFocus();
    mouseInside_ = true;
    const DrawPoint at = toDrawing(e->position());
    ed_.MouseMoved(at.x, at.y);
    if (ed_.Locked()) {
        ed_.MatLab = "Pre-processor is locked, press Lock to unlock";
        ed_.MatLabRed = true;
    }
    if (e->button() == Qt::RightButton) {
        if (ed_.tool() == PreprocTool::Polygon) finishPolygon();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    press_ = current_ = at;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (ed_.tool()) {
    case PreprocTool::Select: {
        const auto hit = ed_.ClickAt(at.x, at.y, shift, tolerance());
        if (hit) {
            moving_ = !shift && ed_.drawing().object(*hit).Selected;
            dragging_ = true;
        } else if (!ed_.Locked() && !shift) {
            // A press on empty paper starts a rectangle.
            ed_.setTool(PreprocTool::Rectangle);
            dragging_ = true;
            ed_.ShapeInProgress = true;
        } else if (shift) {
            dragging_ = true;  // a rectangle that selects
        }
        break;
    }
    case PreprocTool::Polygon:
        polygon_.push_back({ed_.Snap(at.x), ed_.Snap(at.y)});
        ed_.ShapeInProgress = true;
        break;
    case PreprocTool::Rectangle:
        dragging_ = true;
        ed_.ShapeInProgress = true;
        break;
    default:
        dragging_ = true;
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
    if (statusChanged) statusChanged();
    if (dragging_ || !polygon_.empty()) update();
}

void DrawingView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const DrawPoint at = toDrawing(e->position());
    current_ = at;
    const bool wasDragging = dragging_;
    dragging_ = false;
    if (moving_) {
        moving_ = false;
        ed_.MoveSelection(ed_.Snap(at.x) - ed_.Snap(press_.x), ed_.Snap(at.y) - ed_.Snap(press_.y));
        update();
        return;
    }
    if (!wasDragging) {
        update();
        return;
    }
    switch (ed_.tool()) {
    case PreprocTool::Rectangle:
        ed_.ShapeInProgress = false;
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
        if (std::abs(at.x - press_.x) > 0 && std::abs(at.y - press_.y) > 0) {
            zoomHistory_.emplace_back(rcp_, centre_);
            centre_ = {(press_.x + static_cast<double>(at.x)) / 2, (press_.y + static_cast<double>(at.y)) / 2};
            const double rcp = std::max(std::abs(at.x - press_.x) / static_cast<double>(std::max(1, width())),
                                        std::abs(at.y - press_.y) / static_cast<double>(std::max(1, height())));
            setUnitsPerPixel(rcp);
        }
        ed_.setTool(ed_.lastTool());
        break;
    case PreprocTool::Reference:
        ed_.SetReferencePoint(at.x, at.y);
        ed_.setTool(PreprocTool::Select);
        break;
    case PreprocTool::BCPoint: ed_.AddBCPoint(at.x, at.y); break;
    case PreprocTool::Expansion: ed_.AddExpansionPoint(at.x, at.y); break;
    case PreprocTool::DimH: ed_.AddDimension(true, press_.x, press_.y, at.x, press_.y); break;
    case PreprocTool::DimV: ed_.AddDimension(false, press_.x, press_.y, press_.x, at.y); break;
    case PreprocTool::TempLine:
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
        dragging_ = moving_ = false;
        const DrawPoint at = toDrawing(e->position());
        bool expansion = false;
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
    if (polygon_.size() >= 3) ed_.AddPolygon(polygon_);
    polygon_.clear();
    ed_.ShapeInProgress = false;
    if (statusChanged) statusChanged();
    update();
}

void DrawingView::wheelEvent(QWheelEvent* e) {
    // One step of the zoom bar per turn: position p shows 1/(101 − p).
    const int pos = std::clamp(101 - static_cast<int>(std::lround(rcp_)) + (e->angleDelta().y() > 0 ? 1 : -1), 1, 100);
    setUnitsPerPixel(101 - pos);
}

void DrawingView::leaveEvent(QEvent* e) {
    mouseInside_ = false;
    QWidget::leaveEvent(e);
}

void DrawingView::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int key = e->key();
    if (key == Qt::Key_Tab || (key >= Qt::Key_F2 && key <= Qt::Key_F11)) {
        if (forwardKey) forwardKey(key);
        return;
    }
    if ((ctrl && key == Qt::Key_V) || key == Qt::Key_Insert) {
        const std::string text = ed_.DoPastenow(mouseInside_);
        if (!text.empty() && inform) inform(text);
        update();
        return;
    }
    if (ctrl && key == Qt::Key_C) {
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
    if (key == Qt::Key_Escape && !polygon_.empty()) {
        polygon_.clear();
        ed_.ShapeInProgress = false;
        update();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !polygon_.empty()) {
        finishPolygon();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace nodra
