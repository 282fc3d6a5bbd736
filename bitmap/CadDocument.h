#pragma once
// A CAD drawing as the CAD viewer holds it: entities in drawing units (y upward), each on a
// layer and in a layout, and the layer table with colour, visibility, frozen and plot flags.
// Readers of DXF, HPGL, STL and SVG files fill it (CadReaders.h); CadRender.h draws it.
// The drawing enters the program only as pixels: nothing here becomes a drawing object.

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <string>
#include <vector>

namespace nodra {

// Colours are R + 256·G + 65536·B, as everywhere in the program.
inline constexpr int32_t kCadBlack = 0;
inline constexpr int32_t kCadWhite = 16777215;
// An entity colour that means "the colour of its layer".
inline constexpr int32_t kCadByLayer = -1;

enum class CadKind {
    Line,      // points[0] to points[1]
    Polyline,  // points in order, back to the first when closed
    Fill,      // a filled polygon (solids, STL facets)
    Circle,    // center, radiusX
    Arc,       // center, radiusX, startDeg, spanDeg (counter-clockwise)
    Ellipse,   // center, radiusX, radiusY, rotationDeg, startDeg, spanDeg
    Point,     // points[0]
    Text,      // points[0] (left of the base line), text, height, rotationDeg
    Svg,       // the document's SVG picture over `box`
};

struct CadEntity {
    CadKind kind = CadKind::Line;
    int layer = 0;
    int layout = 0;
    int32_t color = kCadByLayer;
    // Line weight in millimetres (0: the thinnest line).
    double weightMm = 0;
    std::vector<QPointF> points;
    bool closed = false;
    QPointF center;
    double radiusX = 0, radiusY = 0, rotationDeg = 0, startDeg = 0, spanDeg = 360;
    std::string text;
    double height = 0;
    QRectF box;
    // Dash pattern in drawing units (empty: solid).
    std::vector<double> dashes;
    // The entity's name (its DXF type, the HPGL instruction), for the structure page.
    std::string name;
    // Where the entity's own text lies in the file (`CadDocument::text`), from its start to its
    // end; an empty range for an entity without text of its own (a binary STL facet). An
    // entity drawn through a block insertion has the text of the block's entity.
    size_t sourceBegin = 0, sourceEnd = 0;
};

struct CadLayer {
    std::string name;
    int32_t color = kCadBlack;
    bool visible = true;
    bool frozen = false;
    bool plot = true;
};

class CadDocument {
public:
    std::vector<CadLayer> layers;
    std::vector<CadEntity> entities;
    // Layout names ("Model" first for DXF); a format without layouts has one.
    std::vector<std::string> layouts{"Model"};
    int defaultLayout = 0;
    // The SVG text when the drawing came from an SVG file.
    QByteArray svg;
    // The file the drawing was read from, as it was read: the entities' own texts lie in it.
    QByteArray text;
    // An entity's own text in the file (empty when it has none).
    QByteArray sourceOf(const CadEntity& e) const;

    int currentLayout() const { return current_; }
    // Chooses a layout; an index out of range takes the first.
    void setCurrentLayout(int index);
    // The layer of that name, made (black, visible) when missing.
    int layerIndex(const std::string& name);
    bool empty() const { return entities.empty(); }
    // An entity is drawn when it is in the current layout and its layer is visible and thawed.
    bool isDrawn(const CadEntity& e) const;
    // The colour an entity is drawn in (its layer's when it has none).
    int32_t colorOf(const CadEntity& e) const;
    // The box of what is drawn; recomputed by recomputeExtents (call it after layer changes).
    QRectF extents() const { return extents_; }
    void recomputeExtents();

private:
    int current_ = 0;
    QRectF extents_;
};

// The box an entity covers (arcs and ellipses by their sampled points).
QRectF EntityBox(const CadEntity& e);
// The points of an arc or ellipse, split into segments of at most `stepDeg` degrees.
std::vector<QPointF> CurvePoints(const CadEntity& e, double stepDeg = 5.0);
// The colour of an AutoCAD colour index (1..255; others give black).
int32_t AciColor(int index);

}  // namespace nodra
