#pragma once
// The pre-processor's drawing: seven layers of drawing objects in integer drawing units
// (x to the right, y downward; one unit is ScaleFactor/10000 m, see preproc/Lengths.h).
//
// Layers, numbered from 1 in this order: 1 "Images" (pictures), 2 "Materials" (material
// rectangles and polygons, and the polygons' vertex points), 3 "Reference points" (the
// reference point "X" and material labels), 4 "Dimensions", 5 "Temp lines" (temperature lines
// with their "T" labels, expansion points), 6 "Temp lines circles" (the lines' end circles),
// 7 "BC-line point cuts" (boundary cut points).
//
// A rectangle or polygon names its material in `MyMaterial`; `MyIndex` is that name's
// position in the material list, renewed by name whenever the list changes (SetIndex), −1
// for a name the list lacks (such an object is drawn black and blocks the conversion).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nodra {

class MaterialList;

inline constexpr int kNumLayers = 7;
inline constexpr int kLayerImages = 1;
inline constexpr int kLayerMaterials = 2;
inline constexpr int kLayerReference = 3;
inline constexpr int kLayerDimensions = 4;
inline constexpr int kLayerTempLines = 5;
inline constexpr int kLayerTempCircles = 6;
inline constexpr int kLayerBCPoints = 7;
// Objects that one undo step can hold; a larger change is not kept for undo.
inline constexpr int kUndoCapacity = 500;

// The layer names in layer order.
const std::array<const char*, kNumLayers>& LayerNames();

// The drawing objects' classes. The program's own classes first (each on its base kind),
// then the plain objects of the drawing component.
enum class DrawClass : uint8_t {
    TPipeObj = 1,      // material rectangle (a line object drawn as a rectangle)
    TPolyObj = 2,      // material polygon
    TTempLineObj = 3,  // temperature line
    TexpObj = 4,       // expansion point (a label)
    TBCPointObj = 5,   // boundary cut point (a label)
    TPicObj = 6,       // picture (never stored)
    TMyDimHObj = 7,    // horizontal dimension line
    TMyDimVObj = 8,    // vertical dimension line
    Label = 9,         // plain label: reference point "X", material labels, "T" labels
    Point = 10,        // plain point: a polygon's vertex
    Circle = 11,       // plain circle: a temperature line's end
    Line = 12,         // plain line
};

// The base kind of a class, which says what base data it has.
enum class BaseKind : uint8_t { Line, Polygon, Label, Point, Circle };
BaseKind BaseKindOf(DrawClass c);
bool IsKnownClass(uint8_t tag);

struct DrawPoint {
    int32_t x = 0, y = 0;
    bool operator==(const DrawPoint&) const = default;
};

struct DrawObject {
    DrawClass cls = DrawClass::Line;
    // Base data. Line, circle and dimension kinds: the corners (X, Y) and (X2, Y2); labels
    // and points: the position (X, Y) and, for labels, the text; polygons: the vertices.
    int32_t X = 0, Y = 0, X2 = 0, Y2 = 0;
    std::vector<DrawPoint> Points;
    std::string Text;
    // The program's fields.
    std::string MyMaterial;  // rectangles and polygons: at most 50 characters
    int32_t MyIndex = -1;    // not stored: derived from MyMaterial
    int32_t MyTag = 0;       // temperature lines: the line number
    int32_t XPoint = 0, YPoint = 0;  // not stored: mesh-line indices set at each Update
    float PointExp = 0;      // expansion points: stored, otherwise unused
    // A picture's image file bytes; pictures live only in memory.
    std::vector<uint8_t> Picture;
    bool Selected = false;

    // Everything a drawing file keeps (MyIndex, XPoint, YPoint, the picture and the
    // selection are not kept).
    bool SameStoredData(const DrawObject& o) const;
};

struct DrawLayer {
    std::string Name;
    bool Visible = true;
    std::vector<DrawObject> Objects;
};

// Axis-aligned bounds in drawing units, inclusive.
struct DrawBox {
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool contains(int32_t x, int32_t y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
};
DrawBox BoundingBox(const DrawObject& o);
// Whether a press at (x, y) hits the object: inside rectangles, pictures, circles and
// polygons, within `tolerance` of lines, temperature lines and dimensions, and within
// `tolerance` of a point object's position.
bool HitsObject(const DrawObject& o, int32_t x, int32_t y, int32_t tolerance);
// Moves the object with all its points.
void ShiftObject(DrawObject& o, int32_t dx, int32_t dy);
// Scales the object's coordinates by `ratio` about the origin, each to the nearest drawing
// unit: an object drawn at another resolution keeps its size in metres. The end circles of
// temperature lines keep their size round their scaled centres. False, with the object as it
// was, when a coordinate would leave the 32-bit range (or the ratio is not a positive number).
bool ScaleObject(DrawObject& o, double ratio);

// Grips of a selected rectangle: 0 … 3 its corners (top left, top right, bottom right,
// bottom left on the screen), 4 … 7 the middles of its top, right, bottom and left sides.
inline constexpr int kRectGrips = 8;
DrawPoint RectGripPoint(const DrawObject& o, int grip);
// The grip within `tolerance` of (x, y) (the nearest when two are), −1 for none.
int RectGripAt(const DrawObject& o, int32_t x, int32_t y, int32_t tolerance);
// The sides a grip holds go to (x, y): a corner moves two sides, a middle grip one; the
// corners are put back in order (X ≤ X2, Y ≤ Y2). False, with the rectangle as it was, when
// it would lose its width or height.
bool DragRectGrip(DrawObject& o, int grip, int32_t x, int32_t y);
// The polygon's vertex within `tolerance` of (x, y) (the nearest), −1 for none.
int PolygonVertexAt(const DrawObject& o, int32_t x, int32_t y, int32_t tolerance);

// Where an object is: its layer (1..7) and position in that layer.
struct ObjectRef {
    int layer = 0;
    int index = -1;
    bool operator==(const ObjectRef&) const = default;
};

class Drawing {
public:
    Drawing();

    DrawLayer& layer(int no) { return layers_.at(static_cast<std::size_t>(no - 1)); }
    const DrawLayer& layer(int no) const { return layers_.at(static_cast<std::size_t>(no - 1)); }
    DrawObject& object(ObjectRef r) { return layer(r.layer).Objects.at(static_cast<std::size_t>(r.index)); }
    const DrawObject& object(ObjectRef r) const { return layer(r.layer).Objects.at(static_cast<std::size_t>(r.index)); }
    int objectCount() const;
    bool empty() const { return objectCount() == 0; }

    // Empties every layer (the layers stay, shown) and forgets the undo step.
    void Clear();

    // The editing operations that can be undone, one step deep: each keeps the drawing as it
    // was before it (unless the change touches more than kUndoCapacity objects).
    ObjectRef Create(int layerNo, DrawObject o);
    void DeleteSelected();
    void MoveSelected(int32_t dx, int32_t dy);
    // Keeps the drawing as it is for the next undo (before a change made elsewhere).
    void BackupForUndo();
    bool CanUndo() const { return undo_.has_value(); }
    // Puts the kept drawing back; the drawing it replaces becomes the undo step (so a
    // second undo redoes).
    bool Undo();

    // The topmost object of the shown layers at (x, y), within `tolerance` drawing units of
    // lines, points and labels; polygons and rectangles by their inside.
    std::optional<ObjectRef> HitTest(int32_t x, int32_t y, int32_t tolerance) const;
    // The bounds of every object of the shown layers (nullopt for none).
    std::optional<DrawBox> Extent() const;
    void SelectAll(bool on);
    std::vector<ObjectRef> Selection() const;

private:
    bool undoable(std::size_t touched) const { return touched <= static_cast<std::size_t>(kUndoCapacity); }
    std::array<DrawLayer, kNumLayers> layers_;
    std::optional<std::array<DrawLayer, kNumLayers>> undo_;
};

// Whether (x, y) lies inside the polygon (even-odd rule). The crossing products are formed
// wider than 64 bits, so coordinates anywhere in the 32-bit range give the exact answer.
bool PointInPolygon(const std::vector<DrawPoint>& poly, int32_t x, int32_t y);

// ---- Material ties -----------------------------------------------------------------------

bool HasMaterial(const DrawObject& o);  // rectangles and polygons

// The brush an object is drawn with: its material's colour and style, or black solid when
// the list lacks its name (its MyIndex is renewed on the way).
struct ObjectFill {
    int32_t color = 0;
    uint8_t style = 0;
    bool listed = false;
};
ObjectFill FillOf(DrawObject& o, const MaterialList& list);

// A new rectangle or polygon takes the picked material: its name (cut to 50 characters)
// and index; with no material picked (index < 0) it keeps an empty name.
void TakeMaterial(DrawObject& o, const MaterialList& list, int pickedIndex);

// Relinks every rectangle and polygon to the list by name. Returns the number whose name
// the list lacks; `unlistedTDep` tells whether one of those names contains "TDEP_" (any
// case). Hidden layers are skipped unless `hiddenToo`.
int SetIndex(Drawing& d, const MaterialList& list, bool& unlistedTDep, bool hiddenToo = false);
// Counts the rectangles and polygons of the shown layers whose name the list lacks.
int ValidateMaterials(const Drawing& d, const MaterialList& list);

// Whether the material list changing from `before` to `after` changes what the drawing
// converts to: a material that a rectangle or polygon names gained or lost its entry, or its
// conductivities or heat capacity changed. With a BITMAP rectangle in the drawing any change
// of the list counts, as the picture's cells may stand for any material.
bool MaterialChangeReachesDrawing(const Drawing& d, const MaterialList& before, const MaterialList& after);

// The message after loading a drawing with `n` unlisted names (empty for none).
std::string UnlistedMaterialsMessage(int n);

}  // namespace nodra
