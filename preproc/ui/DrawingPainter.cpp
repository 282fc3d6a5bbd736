/*
 * Paints every visible layer of a drawing through a Viewport with one QPainter, layer 1 first, so
 * that later layers cover earlier ones. Each object is drawn according to its class. Pipes and
 * polygons are filled with their material's colour and brush from the material list. Pictures fall
 * back to a bare frame when their data cannot be decoded. Dimensions print their length, and
 * points and labels get fixed-size marks scaled by the device's dots per screen pixel. When
 * selection marks are asked for, grips and dashed frames are added; keepGoing can stop the
 * painting, which then returns false.
 */
#include "preproc/ui/DrawingPainter.h"

#include <QImage>
#include <QPolygonF>
#include <cmath>

#include "preproc/Lengths.h"
#include "preproc/MaterialBrush.h"
#include "preproc/MaterialList.h"

namespace nodra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Sets the font, render hint, pen and brush of the painter and leaves them as the last object set
// them, so a caller drawing afterwards sets its own.
bool PaintDrawing(QPainter& p, const Drawing& d, const MaterialList& list, const Viewport& v,
                  const DrawingPaintOptions& options) {
    // Marks, circles and pens are sized for a screen of 96 dots an inch and grow with the
    // device's resolution, so a printed page looks like the screen.
    const double dot = v.pixelsPerMm / (96 / 25.4);
    auto at = [&v](double x, double y) { return QPointF(v.screenX(x), v.screenY(y)); };
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont font = p.font();
    // Unlike the dot-based sizes, a point size is already converted to the device's resolution by
    // Qt.
    font.setPointSizeF(8);
    p.setFont(font);
    const QPen plain(Qt::black, dot);
    int painted = 0;
    for (int l = 1; l <= kNumLayers; ++l) {
        const DrawLayer& layer = d.layer(l);
        if (!layer.Visible) continue;
        for (const DrawObject& o : layer.Objects) {
            // The counter runs across all visible layers together: with 2500 objects keepGoing is
            // asked at the 1000th and the 2000th. An empty keepGoing is never called, and a false
            // answer leaves the page partly painted.
            if (++painted % 1000 == 0 && options.keepGoing && !options.keepGoing()) return false;
            const DrawBox b = BoundingBox(o);
            // The mapped box serves pipes, pictures and circles and, further down, the selection
            // frame and corner grips.
            const QRectF box(at(b.minX, b.minY), at(b.maxX, b.maxY));
            // Cleared for each object, so a fill set by the previous pipe or polygon does not leak
            // into pictures, circles or other outlines.
            p.setBrush(Qt::NoBrush);
            switch (o.cls) {
            case DrawClass::TPipeObj:
            case DrawClass::TPolyObj: {
                DrawObject& linked = const_cast<DrawObject&>(o);  // the index follows the name
                const ObjectFill fill = FillOf(linked, list);
                p.setPen(plain);
                // A fill not found in the list is painted with colour and style 0 rather than the
                // values stored with the object.
                p.setBrush(QBrush(MaterialQColor(fill.listed ? fill.color : 0), MaterialBrushStyle(fill.listed ? fill.style : 0)));
                if (o.cls == DrawClass::TPipeObj) {
                    p.drawRect(box);
                } else {
                    QPolygonF poly;
                    for (const DrawPoint& pt : o.Points) poly << at(pt.x, pt.y);
                    p.drawPolygon(poly);
                }
                break;
            }
            case DrawClass::TPicObj: {
                QImage image;
                // The picture data is decoded again on every paint; empty or undecodable data
                // shows only its frame.
                if (!o.Picture.empty() && image.loadFromData(o.Picture.data(), static_cast<int>(o.Picture.size())))
                    p.drawImage(box, image);
                else
                    p.drawRect(box);
                break;
            }
            case DrawClass::TTempLineObj:
                // Temporary lines use a red pen twice as wide as the others.
                p.setPen(QPen(Qt::red, 2 * dot));
                p.drawLine(at(o.X, o.Y), at(o.X2, o.Y2));
                break;
            case DrawClass::Line:
                p.setPen(plain);
                p.drawLine(at(o.X, o.Y), at(o.X2, o.Y2));
                break;
            case DrawClass::TMyDimHObj:
            case DrawClass::TMyDimVObj: {
                // A horizontal dimension runs from (X, Y) to (X2, Y) and ignores Y2; a vertical
                // one runs from (X, Y) to (X, Y2) and ignores X2.
                const bool h = o.cls == DrawClass::TMyDimHObj;
                p.setPen(QPen(Qt::darkBlue, dot));
                const QPointF a = at(o.X, o.Y);
                const QPointF e = h ? at(o.X2, o.Y) : at(o.X, o.Y2);
                p.drawLine(a, e);
                // The tick is 8 dots long across each end, perpendicular to the dimension line.
                const QPointF n = h ? QPointF(0, 4 * dot) : QPointF(4 * dot, 0);
                p.drawLine(a - n, a + n);
                p.drawLine(e - n, e + n);
                // The length is the absolute coordinate difference taken in double; for example, X
                // = -100 and X2 = 400 give 500 drawing units, which FormatLength turns into text
                // with the scale and unit factors.
                const float delta = static_cast<float>(h ? std::abs(static_cast<double>(o.X2) - o.X)
                                                         : std::abs(static_cast<double>(o.Y2) - o.Y));
                p.drawText((a + e) / 2 + QPointF(3 * dot, -3 * dot), Q(FormatLength(delta, options.scaleFactor, options.unitFactor)));
                break;
            }
            case DrawClass::Circle:
                p.setPen(QPen(Qt::red, dot));
                p.drawEllipse(box);
                break;
            case DrawClass::Point:
                p.setPen(plain);
                p.drawRect(QRectF(at(o.X, o.Y) - QPointF(2 * dot, 2 * dot), QSizeF(4 * dot, 4 * dot)));
                break;
            case DrawClass::TexpObj:
            case DrawClass::TBCPointObj:
            case DrawClass::Label: {
                const QPointF c = at(o.X, o.Y);
                // Boundary-condition and expansion points are always circled; a label is circled
                // only when its text is exactly "X".
                const bool circled = o.cls != DrawClass::Label || o.Text == "X";
                p.setPen(QPen(o.cls == DrawClass::TBCPointObj ? Qt::darkMagenta
                              : o.cls == DrawClass::TexpObj   ? Qt::darkGreen
                                                              : Qt::black,
                              dot));
                if (circled) {
                    const double r = 7 * dot;
                    // The white brush hides whatever lies under the 14-dot circle, and the text is
                    // centred in the circle's square.
                    p.setBrush(Qt::white);
                    p.drawEllipse(c, r, r);
                    p.drawText(QRectF(c - QPointF(r, r), QSizeF(2 * r, 2 * r)), Qt::AlignCenter, Q(o.Text));
                } else {
                    p.drawText(c + QPointF(3 * dot, -3 * dot), Q(o.Text));
                }
                break;
            }
            }
            // Everything below is selection marks, which are skipped when options.selectionMarks
            // is false.
            if (!options.selectionMarks) continue;
            const QSizeF grip(5 * dot, 5 * dot);
            const QPointF half(2.5 * dot, 2.5 * dot);
            // Polygon corners are marked whether or not the polygon is selected: blue squares when
            // it is selected, white ones otherwise, each 5 dots wide and centred on the corner.
            if (o.cls == DrawClass::TPolyObj) {
                // The corners are points that can be dragged.
                p.setPen(plain);
                p.setBrush(o.Selected ? QBrush(Qt::blue) : QBrush(Qt::white));
                for (const DrawPoint& pt : o.Points) p.drawRect(QRectF(at(pt.x, pt.y) - half, grip));
            }
            if (o.Selected) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(Qt::blue, dot, Qt::DashLine));
                // The dashed frame lies 2 dots outside the bounding box, so it does not cover the
                // object's own outline.
                p.drawRect(box.adjusted(-2 * dot, -2 * dot, 2 * dot, 2 * dot));
                p.setBrush(Qt::blue);
                // With no pen, the grips below are solid blue squares.
                p.setPen(Qt::NoPen);
                // Pipes get their kRectGrips resize grips. Polygons already have their corners
                // marked above. Every other class gets four 4-dot squares on the corners of its
                // box.
                if (o.cls == DrawClass::TPipeObj) {
                    // The grips that resize the rectangle.
                    for (int k = 0; k < kRectGrips; ++k) {
                        const DrawPoint g = RectGripPoint(o, k);
                        p.drawRect(QRectF(at(g.x, g.y) - half, grip));
                    }
                } else if (o.cls != DrawClass::TPolyObj) {
                    for (const QPointF c : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                        p.drawRect(QRectF(c - QPointF(2 * dot, 2 * dot), QSizeF(4 * dot, 4 * dot)));
                }
            }
        }
    }
    return true;
}

}  // namespace nodra
