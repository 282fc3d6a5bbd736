/*
 * Geometry, layer storage and material links of the pre-processor's drawing. Free functions
 * measure and edit one DrawObject (bounds, hit tests, shifting, scaling, rectangle grips, polygon
 * vertices), picking the fields to use from the object's base kind. Drawing owns the seven layers,
 * maps layer number no to array slot no − 1, and applies these functions across objects. Before
 * each change it keeps at most one undo step, a full copy of the layers. The material functions
 * tie rectangles and polygons to a MaterialList by name, renewing MyIndex from the list and
 * counting names the list lacks.
 */
#include "preproc/Drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/TextFile.h"
#include "preproc/MaterialList.h"

namespace nodra {

namespace {

// Falls back to the given English when the language table yields an empty text for the index.
std::string Text(int index, const char* fallback) {
    const std::string t = LangMenuText(index);
    return t.empty() ? fallback : t;
}

// Distance check from (x, y) to the segment a–b in 64-bit/double arithmetic.
bool NearSegment(DrawPoint a, DrawPoint b, int32_t x, int32_t y, int32_t tolerance) {
    // Doubles hold every 32-bit coordinate exactly, so the differences and products below cannot
    // overflow.
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y, px = x, py = y;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // Projects the point onto the segment and clamps the parameter to [0, 1]. Squared distances
    // are compared, so no root is taken. Example: a = (0, 0), b = (10, 0), point (15, 3): t = 1.5
    // clamps to 1 and the offset is (−5, −3). Since 34 > 25, a tolerance of 5 misses. A
    // zero-length segment gives t = 0, the distance to a.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double cx = ax + t * dx - px, cy = ay + t * dy - py;
    const double tol = tolerance;
    return cx * cx + cy * cy <= tol * tol;
}

}  // namespace

bool HitsObject(const DrawObject& o, int32_t x, int32_t y, int32_t tol) {
    // Rectangles, pictures and circles are hit anywhere in their inclusive bounding box. Neither
    // they nor polygons use the tolerance.
    const DrawBox b = BoundingBox(o);
    switch (o.cls) {
    case DrawClass::TPipeObj:
    case DrawClass::TPicObj:
    case DrawClass::Circle:
        return b.contains(x, y);
    case DrawClass::TPolyObj:
        return PointInPolygon(o.Points, x, y);
    case DrawClass::TTempLineObj:
    case DrawClass::Line:
    case DrawClass::TMyDimHObj:
    case DrawClass::TMyDimVObj:
        return NearSegment({o.X, o.Y}, {o.X2, o.Y2}, x, y, tol);
    default: {
        // Labels, points and any other class use a square window of ±tol round (X, Y). The 64-bit
        // difference keeps x − X exact at the ends of the 32-bit range.
        const int64_t dx = static_cast<int64_t>(x) - o.X, dy = static_cast<int64_t>(y) - o.Y;
        return std::llabs(dx) <= tol && std::llabs(dy) <= tol;
    }
    }
}

void ShiftObject(DrawObject& o, int32_t dx, int32_t dy) {
    // Every coordinate field moves whatever the base kind, so fields a kind does not use stay
    // consistent with the ones it does.
    o.X += dx;
    o.Y += dy;
    o.X2 += dx;
    o.Y2 += dy;
    for (DrawPoint& p : o.Points) {
        p.x += dx;
        p.y += dy;
    }
}

bool ScaleObject(DrawObject& o, double ratio) {
    // A ratio that is NaN, infinite, zero or negative marks the result as not fitting from the
    // start, so the object is left unchanged.
    bool fits = std::isfinite(ratio) && ratio > 0;
    // Rounds v·ratio to the nearest unit. Once any coordinate has left the 32-bit range, `fits`
    // stays false and later calls just return their input, as the whole copy is discarded.
    auto scaled = [&fits, ratio](int32_t v) {
        const double s = std::nearbyint(static_cast<double>(v) * ratio);
        if (!(s >= INT32_MIN && s <= INT32_MAX)) fits = false;
        return fits ? static_cast<int32_t>(s) : v;
    };
    // Works on a copy so that a failure part way leaves o untouched.
    DrawObject s = o;
    if (o.cls == DrawClass::Circle) {
        // An end circle of a temperature line: its centre follows the line's end, its size stays.
        const int64_t cx = (static_cast<int64_t>(o.X) + o.X2) / 2, cy = (static_cast<int64_t>(o.Y) + o.Y2) / 2;
        // Example: a circle from (85, −15) to (115, 15) at ratio 2 has centre (100, 0), which
        // scales to (200, 0). The circle shifts by (100, 0) to (185, −15)–(215, 15), still 30
        // units across.
        const int64_t dx = scaled(static_cast<int32_t>(cx)) - cx, dy = scaled(static_cast<int32_t>(cy)) - cy;
        if (!fits) return false;
        // The shifted corners are range-checked in 64 bits before ShiftObject adds them in 32.
        const int64_t c[4] = {o.X + dx, o.Y + dy, o.X2 + dx, o.Y2 + dy};
        for (const int64_t v : c)
            if (v < INT32_MIN || v > INT32_MAX) return false;
        ShiftObject(s, static_cast<int32_t>(dx), static_cast<int32_t>(dy));
    } else {
        s.X = scaled(o.X);
        s.Y = scaled(o.Y);
        s.X2 = scaled(o.X2);
        s.Y2 = scaled(o.Y2);
        // Vertices are scaled as well; the loop does nothing for an object with no points.
        for (DrawPoint& p : s.Points) p = {scaled(p.x), scaled(p.y)};
    }
    if (!fits) return false;
    // Commits the scaled copy only when every coordinate fitted.
    o = std::move(s);
    return true;
}

DrawPoint RectGripPoint(const DrawObject& o, int grip) {
    const DrawBox b = BoundingBox(o);
    // Grips come from the bounding box, so corners stored out of order still give the screen
    // corners. The middles are taken in 64 bits: minX = 2,000,000,000 and maxX = 2,100,000,000
    // overflow as a 32-bit sum, but their mean 2,050,000,000 fits.
    const int32_t mx = static_cast<int32_t>((static_cast<int64_t>(b.minX) + b.maxX) / 2);
    const int32_t my = static_cast<int32_t>((static_cast<int64_t>(b.minY) + b.maxY) / 2);
    switch (grip) {
    case 0: return {b.minX, b.minY};
    case 1: return {b.maxX, b.minY};
    case 2: return {b.maxX, b.maxY};
    case 3: return {b.minX, b.maxY};
    case 4: return {mx, b.minY};
    case 5: return {b.maxX, my};
    case 6: return {mx, b.maxY};
    // Grip 7, and any number outside 0 … 6, gives the middle of the left side.
    default: return {b.minX, my};
    }
}

namespace {

// The index of the point nearest (x, y) within `tolerance` in both directions, −1 for none.
template <class PointAt>
int NearestWithin(int count, PointAt pointAt, int32_t x, int32_t y, int32_t tolerance) {
    // best stays −1 until a candidate is found, so the first point inside the window is taken
    // whatever its distance.
    int best = -1;
    int64_t bestDist = 0;
    for (int k = 0; k < count; ++k) {
        const DrawPoint p = pointAt(k);
        const int64_t dx = std::llabs(static_cast<int64_t>(x) - p.x), dy = std::llabs(static_cast<int64_t>(y) - p.y);
        // A square window filters first; only points inside it are ranked by squared Euclidean
        // distance.
        if (dx > tolerance || dy > tolerance) continue;
        const int64_t dist = dx * dx + dy * dy;
        // The strict comparison keeps the lower index on a tie. Example: tolerance 5, click (0,
        // 0), points (3, 4) and (4, 3), both at distance² 25: index 0 is kept.
        if (best < 0 || dist < bestDist) {
            best = k;
            bestDist = dist;
        }
    }
    return best;
}

}  // namespace

int RectGripAt(const DrawObject& o, int32_t x, int32_t y, int32_t tolerance) {
    return NearestWithin(kRectGrips, [&o](int k) { return RectGripPoint(o, k); }, x, y, tolerance);
}

bool DragRectGrip(DrawObject& o, int grip, int32_t x, int32_t y) {
    const DrawBox b = BoundingBox(o);
    // Starts from the bounding box, so a rectangle stored with X > X2 is treated as its sorted
    // corners.
    int32_t left = b.minX, top = b.minY, right = b.maxX, bottom = b.maxY;
    // Which sides the grip holds.
    const bool holdsLeft = grip == 0 || grip == 3 || grip == 7, holdsRight = grip == 1 || grip == 2 || grip == 5;
    const bool holdsTop = grip == 0 || grip == 1 || grip == 4, holdsBottom = grip == 2 || grip == 3 || grip == 6;
    if (holdsLeft) left = x;
    if (holdsRight) right = x;
    if (holdsTop) top = y;
    if (holdsBottom) bottom = y;
    // Checked before any write, so a refused drag leaves the object unchanged. Example: box (0,
    // 0)–(100, 50) with grip 5 dragged to x = 0 gives left = right = 0 and is refused. Dragged to
    // x = −40, it gives X = −40 and X2 = 0, the rectangle flipped across its left side.
    if (left == right || top == bottom) return false;
    // Only the four corner fields are written; Points and the program fields stay as they were.
    o.X = std::min(left, right);
    o.X2 = std::max(left, right);
    o.Y = std::min(top, bottom);
    o.Y2 = std::max(top, bottom);
    return true;
}

int PolygonVertexAt(const DrawObject& o, int32_t x, int32_t y, int32_t tolerance) {
    // The returned index is a position in Points.
    return NearestWithin(static_cast<int>(o.Points.size()), [&o](int k) { return o.Points[static_cast<std::size_t>(k)]; }, x,
                         y, tolerance);
}

const std::array<const char*, kNumLayers>& LayerNames() {
    // A function-local static built once on first call. The order must follow the kLayer… numbers,
    // as the Drawing constructor names slot k after entry k.
    static const std::array<const char*, kNumLayers> names = {
        "Images", "Materials", "Reference points", "Dimensions", "Temp lines", "Temp lines circles", "BC-line point cuts"};
    return names;
}

BaseKind BaseKindOf(DrawClass c) {
    // Every class not listed falls to Line and so uses the two corners. These include rectangles,
    // pictures, temperature lines, dimensions and plain lines.
    switch (c) {
    case DrawClass::TPolyObj:
        return BaseKind::Polygon;
    case DrawClass::TexpObj:
    case DrawClass::TBCPointObj:
    case DrawClass::Label:
        return BaseKind::Label;
    case DrawClass::Point:
        return BaseKind::Point;
    case DrawClass::Circle:
        return BaseKind::Circle;
    default:
        return BaseKind::Line;
    }
}

// Matches the numeric range of DrawClass, 1 (TPipeObj) to 12 (Line); 0 and 13 and above are
// rejected.
bool IsKnownClass(uint8_t tag) { return tag >= 1 && tag <= 12; }

bool DrawObject::SameStoredData(const DrawObject& o) const {
    // Compares in two stages: first the base data the kind stores, then the one program field each
    // class stores. Picture bytes, selection and derived indices never take part.
    if (cls != o.cls) return false;
    switch (BaseKindOf(cls)) {
    case BaseKind::Polygon:
        if (Points != o.Points) return false;
        break;
    case BaseKind::Label:
        // Labels compare position and text; their X2 and Y2 are ignored.
        if (X != o.X || Y != o.Y || Text != o.Text) return false;
        break;
    case BaseKind::Point:
        if (X != o.X || Y != o.Y) return false;
        break;
    default:
        if (X != o.X || Y != o.Y || X2 != o.X2 || Y2 != o.Y2) return false;
    }
    // Rectangles and polygons also compare the exact material name, temperature lines their
    // number, and expansion points their float value.
    switch (cls) {
    case DrawClass::TPipeObj:
    case DrawClass::TPolyObj:
        return MyMaterial == o.MyMaterial;
    case DrawClass::TTempLineObj:
        return MyTag == o.MyTag;
    case DrawClass::TexpObj:
        return PointExp == o.PointExp;
    default:
        return true;
    }
}

DrawBox BoundingBox(const DrawObject& o) {
    if (BaseKindOf(o.cls) == BaseKind::Polygon) {
        // An empty polygon gives the zero box at the origin rather than no box, so Extent takes in
        // the origin for it.
        if (o.Points.empty()) return {};
        DrawBox b{o.Points[0].x, o.Points[0].y, o.Points[0].x, o.Points[0].y};
        for (const DrawPoint& p : o.Points) {
            b.minX = std::min(b.minX, p.x);
            b.maxX = std::max(b.maxX, p.x);
            b.minY = std::min(b.minY, p.y);
            b.maxY = std::max(b.maxY, p.y);
        }
        return b;
    }
    const BaseKind k = BaseKindOf(o.cls);
    // Labels and points give a box of one position, with minX = maxX = X.
    if (k == BaseKind::Label || k == BaseKind::Point) return {o.X, o.Y, o.X, o.Y};
    // Line kinds sort their corners, so (100, 50)–(0, 0) and (0, 0)–(100, 50) give the same box.
    return {std::min(o.X, o.X2), std::min(o.Y, o.Y2), std::max(o.X, o.X2), std::max(o.Y, o.Y2)};
}

bool PointInPolygon(const std::vector<DrawPoint>& poly, int32_t x, int32_t y) {
    const std::size_t n = poly.size();
    // Fewer than three vertices enclose nothing.
    if (n < 3) return false;
    bool inside = false;
    // j trails i, starting at the last vertex, so every edge is visited once, the closing edge n−1
    // → 0 included.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const int64_t xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // Edges not crossing the horizontal through y are skipped. The strict > puts a vertex
        // lying exactly on that line on one side only, so it is not counted twice.
        if ((yi > y) == (yj > y)) continue;
        // x < xi + (y − yi)(xj − xi)/(yj − yi), multiplied out by (yj − yi) with its sign.
        // Differences of 32-bit coordinates need 33 bits and their products 66: formed in
        // 128 bits they are exact wherever the points lie.
        const __int128 lhs = static_cast<__int128>(static_cast<int64_t>(x) - xi) * (yj - yi);
        const __int128 rhs = static_cast<__int128>(static_cast<int64_t>(y) - yi) * (xj - xi);
        // Each edge that the ray to the right of (x, y) crosses toggles the answer, so an odd
        // count means inside. __int128 is a GCC and Clang extension type.
        if (yj > yi ? lhs < rhs : lhs > rhs) inside = !inside;
    }
    return inside;
}

// ---- Drawing ------------------------------------------------------------------------------

Drawing::Drawing() {
    // Slot k holds layer k + 1. The reserve only spares early reallocations and sets no limit.
    for (int k = 0; k < kNumLayers; ++k) {
        layers_[static_cast<std::size_t>(k)].Name = LayerNames()[static_cast<std::size_t>(k)];
        layers_[static_cast<std::size_t>(k)].Objects.reserve(100);
    }
}

int Drawing::objectCount() const {
    int n = 0;
    // Sums every layer, hidden ones included.
    for (const DrawLayer& l : layers_) n += static_cast<int>(l.Objects.size());
    return n;
}

void Drawing::Clear() {
    for (DrawLayer& l : layers_) {
        l.Objects.clear();
        l.Visible = true;
    }
    // The undo copy is dropped too, so Clear cannot be undone.
    undo_.reset();
}

void Drawing::BackupForUndo() {
    // The test uses the drawing's total object count, not the number a change touches. With more
    // than 500 objects in all, no step is kept and any older step is dropped, so Undo cannot
    // return to a state before this change.
    if (undoable(static_cast<std::size_t>(objectCount())))
        undo_ = layers_;
    else
        undo_.reset();
}

ObjectRef Drawing::Create(int layerNo, DrawObject o) {
    BackupForUndo();
    auto& objects = layer(layerNo).Objects;
    objects.push_back(std::move(o));
    // The reference stays valid only until objects of that layer are deleted or reordered.
    return {layerNo, static_cast<int>(objects.size()) - 1};
}

void Drawing::DeleteSelected() {
    BackupForUndo();
    // Erasing closes the gaps, so any ObjectRef into a layer that lost objects may point elsewhere
    // afterwards.
    for (DrawLayer& l : layers_) std::erase_if(l.Objects, [](const DrawObject& o) { return o.Selected; });
}

void Drawing::MoveSelected(int32_t dx, int32_t dy) {
    BackupForUndo();
    for (DrawLayer& l : layers_)
        for (DrawObject& o : l.Objects) {
            // Selected objects on hidden layers move too.
            if (o.Selected) ShiftObject(o, dx, dy);
        }
}

bool Drawing::Undo() {
    if (!undo_) return false;
    // Swapping keeps the replaced layers as the new undo step, so a second Undo returns to the
    // state after the change.
    std::swap(*undo_, layers_);
    return true;
}

std::optional<ObjectRef> Drawing::HitTest(int32_t x, int32_t y, int32_t tolerance) const {
    // The last layer and the last object of a layer are drawn on top.
    for (int l = kNumLayers; l >= 1; --l) {
        const DrawLayer& layerRef = layer(l);
        // Hidden layers are passed over.
        if (!layerRef.Visible) continue;
        for (int k = static_cast<int>(layerRef.Objects.size()) - 1; k >= 0; --k)
            if (HitsObject(layerRef.Objects[static_cast<std::size_t>(k)], x, y, tolerance)) return ObjectRef{l, k};
    }
    return std::nullopt;
}

std::optional<DrawBox> Drawing::Extent() const {
    std::optional<DrawBox> box;
    for (const DrawLayer& l : layers_) {
        // Hidden layers do not widen the extent.
        if (!l.Visible) continue;
        for (const DrawObject& o : l.Objects) {
            const DrawBox b = BoundingBox(o);
            // The first box seeds the result; seeding with a zero box would pull the origin into
            // every extent.
            if (!box) {
                box = b;
                continue;
            }
            box->minX = std::min(box->minX, b.minX);
            box->minY = std::min(box->minY, b.minY);
            box->maxX = std::max(box->maxX, b.maxX);
            box->maxY = std::max(box->maxY, b.maxY);
        }
    }
    return box;
}

void Drawing::SelectAll(bool on) {
    for (DrawLayer& l : layers_)
        for (DrawObject& o : l.Objects) o.Selected = on && l.Visible;
}

std::vector<ObjectRef> Drawing::Selection() const {
    std::vector<ObjectRef> refs;
    // Refs come out by layer, then by index, so front() is a selected object on the lowest layer.
    for (int l = 1; l <= kNumLayers; ++l)
        for (int k = 0; k < static_cast<int>(layer(l).Objects.size()); ++k)
            if (layer(l).Objects[static_cast<std::size_t>(k)].Selected) refs.push_back({l, k});
    return refs;
}

// ---- Material ties ------------------------------------------------------------------------

bool HasMaterial(const DrawObject& o) { return o.cls == DrawClass::TPipeObj || o.cls == DrawClass::TPolyObj; }

ObjectFill FillOf(DrawObject& o, const MaterialList& list) {
    // Stores the looked-up index in the object, so its MyIndex matches this list afterwards.
    o.MyIndex = list.IndexOf(o.MyMaterial);
    // A name the list lacks gives colour 0, style 0 and listed = false.
    if (o.MyIndex < 0) return {0, 0, false};
    const TRec& r = list.at(o.MyIndex);
    return {r.MyColor, r.MyStyle, true};
}

void TakeMaterial(DrawObject& o, const MaterialList& list, int pickedIndex) {
    // Any index outside the list, −1 included, leaves an empty name and MyIndex −1.
    if (pickedIndex < 0 || pickedIndex >= list.count()) {
        o.MyMaterial.clear();
        o.MyIndex = -1;
        return;
    }
    // The name whole, in whatever letters it is written: the object is relinked by it. A name
    // that no drawing file holds is refused when the drawing is saved.
    o.MyMaterial = list.at(pickedIndex).MatName;
    o.MyIndex = pickedIndex;
}

int SetIndex(Drawing& d, const MaterialList& list, bool& unlistedTDep, bool hiddenToo) {
    int unlisted = 0;
    for (int l = 1; l <= kNumLayers; ++l) {
        DrawLayer& layer = d.layer(l);
        if (!layer.Visible && !hiddenToo) continue;
        for (DrawObject& o : layer.Objects) {
            if (!HasMaterial(o)) continue;
            // Recomputes MyIndex for each rectangle and polygon visited, replacing indices taken
            // from an older list.
            o.MyIndex = list.IndexOf(o.MyMaterial);
            if (o.MyIndex >= 0) continue;
            ++unlisted;
            // The TDEP_ test ignores case through UpperCase. The flag is only ever set here, never
            // cleared, so the caller must start it at false.
            if (UpperCase(o.MyMaterial).find("TDEP_") != std::string::npos) unlistedTDep = true;
        }
    }
    return unlisted;
}

int ValidateMaterials(const Drawing& d, const MaterialList& list) {
    int unlisted = 0;
    for (int l = 1; l <= kNumLayers; ++l) {
        const DrawLayer& layer = d.layer(l);
        // Reads only, leaving MyIndex as it was, and always skips hidden layers.
        if (!layer.Visible) continue;
        for (const DrawObject& o : layer.Objects)
            if (HasMaterial(o) && list.IndexOf(o.MyMaterial) < 0) ++unlisted;
    }
    return unlisted;
}

bool MaterialChangeReachesDrawing(const Drawing& d, const MaterialList& before, const MaterialList& after) {
    // Visits every layer, hidden ones too.
    for (int l = 1; l <= kNumLayers; ++l)
        for (const DrawObject& o : d.layer(l).Objects) {
            if (!HasMaterial(o)) continue;
            // The cells of a picture may stand for any material, by its place in the list.
            if (o.cls == DrawClass::TPipeObj && UpperCase(o.MyMaterial) == "BITMAP") {
                // Any difference between the two lists' entries counts as a change.
                if (before.entries() != after.entries()) return true;
                continue;
            }
            const int b = before.IndexOf(o.MyMaterial), a = after.IndexOf(o.MyMaterial);
            // A name listed in only one of the lists is a change; a name absent from both is
            // skipped.
            if ((b < 0) != (a < 0)) return true;
            if (b < 0) continue;
            const TRec& x = before.at(b);
            const TRec& y = after.at(a);
            // Only the conductivity and heat-capacity names are compared; other fields such as
            // colour or style do not count.
            if (x.LxName != y.LxName || x.LyName != y.LyName || x.CapName != y.CapName) return true;
        }
    return false;
}

std::string UnlistedMaterialsMessage(int n) {
    // Zero or below gives an empty string, so the caller can test empty().
    if (n <= 0) return {};
    // Example: n = 3 gives "3 objects (marked with black) have invalid material names." followed
    // by two more sentences, each after a CRLF.
    std::string text = n == 1 ? Text(464, "One object (marked with black) has an invalid material name") + "."
                              : std::to_string(n) + " " +
                                    Text(465, "objects (marked with black) have invalid material names") + ".";
    text += "\r\n" + Text(466, "Make sure that the material list contains the material names before loading the QDP file") +
            "." + "\r\n" + Text(467, "Please pick a material for the black rectangle now or add the material in the material editor (click a black rectangle to see its name)") +
            ".";
    return text;
}

}  // namespace nodra
