#pragma once
// The conversion of the drawing into the input model (the pre-processor's Update and its
// "Validate input").
//
// Every material object becomes axis-parallel rectangles in drawing units: a rectangle one,
// a BITMAP rectangle one per horizontal run of equal material cells of the bitmap editor's
// material grid, a polygon one per horizontal run of inside cells of its raster. Their
// corners, the boundary cut points and the expansion points give the mesh lines (every
// distinct x and y); each rectangle is located on those lines, the outline of their union is
// walked counter-clockwise (model y up, so the screen's lowest-left corner comes first) and
// the input tables are written: segments with lengths in metres, cells and expansion, the
// material rectangles with their properties, modification and initial-temperature areas and
// the boundary walk.
//
// The tables are written into a copy of the problem; only a conversion that succeeded as a
// whole replaces the problem's tables, so a refused Update leaves the model as it was.
//
// Drawing y grows downward; mesh point j in y is LinesY[NumLinesY − 1 − j], so mesh point 0
// in y is the largest drawing y (the bottom of the screen).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "preproc/BitmapExtent.h"
#include "preproc/Lengths.h"

namespace nodra {

struct Problem;
struct DrawingState;
class MaterialList;
struct DrawObject;

inline constexpr int kMaxConvRects = 20000;
inline constexpr int kMaxConvPoints = 40012;
inline constexpr int kMaxLines = 1001;       // mesh lines per direction (1000 segments)
inline constexpr int kMaxTraceCorners = 10001;
inline constexpr int kMaxPolyIntervals = 1000;

// The polygon steps of the "polygon step" box, by item index (5 at start).
inline constexpr int kPolySteps[7] = {100, 50, 20, 10, 5, 2, 1};

// What a converted rectangle stands for.
enum class ConvKind : uint8_t { Material, ModArea, InitArea };

struct ConvRect {
    // Drawing units; x1 ≤ x2, y1 ≥ y2 (x1, y1 is the corner lowest on the screen).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Mesh-line indexes: i from the left, j from the bottom of the screen; i1 < i2, j1 < j2.
    int32_t i1 = 0, j1 = 0, i2 = 0, j2 = 0;
    int32_t mat = -1;          // material list index
    ConvKind kind = ConvKind::Material;
    char modLetter = 0;        // modification areas: the sixth character of the name
};

struct MeshPoint {
    int32_t i = 0, j = 0;
    bool operator==(const MeshPoint&) const = default;
};

// The bitmap editor's material grid as the conversion reads it (x outer, −1 none).
struct BitmapCells {
    const int32_t* cells = nullptr;
    int stride = 0;  // entries per column
    int32_t BitmapMinX = 1000000, BitmapMinY = 1000000, BitmapMaxX = -1000000, BitmapMaxY = -1000000;
    int imageWidth = 0, imageHeight = 0;
    int32_t at(int x, int y) const { return cells[static_cast<std::size_t>(x) * stride + static_cast<std::size_t>(y)]; }
};

// What the bitmap editor offers the conversion; unset hooks mean that there is no bitmap
// editor (an empty material list).
struct BitmapHooks {
    std::function<int()> listRows;         // rows of the bitmap material list
    std::function<bool()> scanPic;         // maps the picture; false when nothing matched
    std::function<BitmapCells()> cells;    // the grid ScanPic filled
    std::function<bool()> trimDown;        // the bitmap editor's "Trim" button
};
BitmapHooks& bitmapHooks();

// Settings of the Update that do not live in the problem.
struct ConversionSettings {
    bool CheckingBeforeRun = false;  // the driver's check before a run: underlays left out
    // The Update guesses the boundary-condition types ("Update now and guess BC:s"). The
    // program sets it at start and for a new problem, until the boundary-condition window
    // has been shown, and clears it for an opened file.
    bool GuessBCsAtUpdate = false;
    // Automatic mesh refinement.
    bool CENActive = false, CENRefining = false;
    int32_t CENCellsX = 0, CENCellsY = 0;
};

// The cell grids of a problem, held aside while the rest of it is copied.
struct CellGrids {
    Grid<uint8_t> CellCode;
    Grid<uint16_t> CellBoxNo, CellCavityNo;
    Grid<double> CellTemp, CellEnthalpy;
    Grid<float> CellLambdaX, CellLambdaY, CellInvCap, CondX, CondY, FlowX, FlowY, SourceHeat;
    Grid<int32_t> CellTDepNo;
    void swapWith(Problem& P);
    // The grids of `to` take the values of those of `from` (keeping their storage when it
    // is large enough).
    static void assignFrom(const Problem& from, Problem& to);
};

class DrawingConversion {
public:
    DrawingConversion();

    // Checks and converts the drawing; with `doExport` the input model is written too.
    // `doMsg` shows the summary of a successful check without export. False when the drawing
    // cannot be converted (reported); the problem is then unchanged.
    bool MyValidate(Problem& P, DrawingState& S, const MaterialList& list, bool doExport, bool doMsg);

    ConversionSettings settings;

    // What the last conversion found (for tests and the windows).
    std::vector<ConvRect> ConvRects;  // [0 .. RectCount−1]
    std::vector<double> ConvX, ConvY; // ConvPoints [0 .. ConvPointCount−1]
    std::vector<double> LinesX, LinesY;
    // The drawing's ShiftX, ShiftY when the lines were made.
    int64_t LinesShiftX = 0, LinesShiftY = 0;
    int32_t RectCount = 0, PolyCount = 0, BitmapRectCount = 0, ModAreaCount = 0, InitAreaCount = 0;
    int32_t BCPointCount = 0, ExpPointCount = 0, ConvPointCount = 0, PolyIntervals = 50;
    bool ConvError = false, BoundaryStuck = false, BoundaryComplete = false;
    std::vector<MeshPoint> TraceCorners;  // [1 .. TraceCount]
    int32_t TraceCount = 0;
    std::vector<MeshPoint> BCPointList;
    int32_t ExpPointI = 0, ExpPointJ = 0;
    int32_t RectSpanX[2] = {0, 0}, RectSpanY[2] = {0, 0};
    float DrawWidth = 0, DrawHeight = 0;
    float ExpFactorX = 1, ExpFactorY = 1, ExpCellsX = 0, ExpCellsY = 0;
    // The automatically chosen expansion coefficients as the mesh window shows them ("" when
    // typed or none chosen).
    std::string ExpLx, ExpLy;
    // The box of the BITMAP rectangles as the last Update sized or measured them.
    BitmapExtentBox BitmapExtent;
    // Set by an Update of a fresh drawing: the post-processor colours materials by name.
    bool SwitchToNameColours = false;
    // The last Update kept the types over a boundary walk that is not the one before (more,
    // fewer or other segments), so types may lie on other faces.
    bool WalkChanged = false;
    int32_t NumLinesX() const { return static_cast<int32_t>(LinesX.size()); }
    int32_t NumLinesY() const { return static_cast<int32_t>(LinesY.size()); }

    // The steps, public for tests.
    void CollectLines();
    void MapRects();
    // The walk over the rectangles' outline; `longBoundaries` records corners only.
    void TraceBoundary(Problem& P, bool longBoundaries, bool hasPolygons);
    // Writes the input model into P (a staging copy). False on failure (ConvError set).
    bool ExportGeometry(Problem& P, const MaterialList& list);
    // Cells of a geometric series over segments a+1 .. b (x: dir 1, y: dir 2).
    void DistributeCells(Problem& P, int dir, int a, int b, int n, double q);
    bool Expand(Problem& P, int dir, int n);
    double AutoExpFactor(Problem& P, int dir, int n);
    void GuessBCs(Problem& P) const;

private:
    void clear();
    void addPoint(double x, double y);
    bool fillPoints(Problem& P, DrawingState& S, const MaterialList& list);
    void convertPolygon(Problem& P, const DrawObject& o);
    void convertBitmap(Problem& P, const DrawObject& o);
    bool onOutline(int i, int j) const;
    bool admissible(int i, int j, int ni, int nj) const;

    // Scratch grids kept between conversions.
    std::vector<int32_t> polyGrid_;        // (kMaxPolyIntervals + 2)² , x outer
    std::vector<int32_t> bitmapGrid_;      // grows to 2002² on the first bitmap
    std::vector<uint8_t> border_;          // node on a rectangle's border, NumLinesX × NumLinesY
    std::vector<int32_t> cover_;           // rectangles over a line cell
    std::vector<int32_t> visited_;         // generation of the walk that recorded a node
    int32_t generation_ = 0;
    int32_t plainMinX_ = 0, plainMinY_ = 0, plainMaxX_ = 0, plainMaxY_ = 0;
    bool plainEmpty_ = true;
    LengthUnit unit_ = LengthUnit::m;
    CellGrids spare_;  // storage of the cell grids the last Update replaced
};

// The conversion of the program (its arrays are kept between Updates).
DrawingConversion& TheConversion();

// The caption of the Update menu item: "<Update OK>" or "<CLICK TO UPDATE>"; after an Update
// that kept the types over a changed boundary walk, "<Update OK - check BC:s>".
std::string UpdateCaption(bool made);
std::string UpdateCaption(bool made, bool walkChanged);

// Whether two boundary walks have the same segments: as many, each running the same way, so
// that types kept by segment number stay on the same faces.
bool SameWalk(const Problem& a, const Problem& b);
// The message-window line of an Update that kept the types over a changed walk.
std::string WalkChangedText(int before, int now);

}  // namespace nodra
