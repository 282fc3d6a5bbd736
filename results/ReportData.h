#pragma once
// The printable report of the current problem: its sections (input file, project notes,
// boundary flows, internal flows, calculation, boundary conditions, geometry, materials and
// the field picture), the geometry as drawing primitives, and the layout of the sections on
// A4 pages in millimetres. The window paints the pages with one routine for the preview, the
// printer and PDF.

#include <cstdint>
#include <string>
#include <vector>

namespace nodra {

struct Problem;
class Drawing;
class MaterialList;

// The choices of "Report options".
struct ReportOptions {
    std::string title = "NODRA 9.01 - Heat transfer in building cross-sections";
    bool projectInfo = true, boundaryFlows = true, internalFlows = true, calculation = true,
         boundaryConditions = true, geometry = true, materials = true, fieldPicture = true;
};

enum class ReportBlockKind { Text, Geometry, Picture };

struct ReportSection {
    ReportBlockKind kind = ReportBlockKind::Text;
    std::string label;               // "Input file:", "Project info:", ...
    std::vector<std::string> lines;  // the memo of a text section
};

struct ReportContent {
    std::string title;     // the page header
    std::string fileName;  // the input file, upper-cased, without folder
    std::vector<ReportSection> sections;
};

// The sections in printing order, filled from the problem.
ReportContent MakeReportContent(Problem& P, const ReportOptions& o);

// ---- Geometry ----------------------------------------------------------------------------

// One primitive of the geometry picture, in picture coordinates (x right, y down, any unit).
struct GeometryPrim {
    enum Kind { Polygon, Polyline, Text } kind = Polygon;
    std::vector<double> xs, ys;
    uint32_t fill = 0xFFFFFF;  // R + 256·G + 65536·B
    uint32_t pen = 0;
    std::string text;
};

struct GeometryPicture {
    std::vector<GeometryPrim> prims;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;  // bounds of the primitives
    bool fromDrawing = false;  // the pre-processor's drawing (else the input tables)
    bool empty() const { return prims.empty() || !(maxX > minX) || !(maxY > minY); }
};

// The pre-processor's drawing when it holds objects (its shown layers, materials in their
// colours), otherwise the model of the input tables: the boundary walk filled with the
// default material and the material rectangles over it.
GeometryPicture MakeGeometry(const Problem& P, const Drawing& d, const MaterialList& list);

// The rectangle of picture bounds w × h scaled to fit a frame, centred, aspect kept.
struct FitRect {
    double x = 0, y = 0, w = 0, h = 0, scale = 0;
};
FitRect FitInFrame(double w, double h, double fx, double fy, double fw, double fh);

// ---- Layout ------------------------------------------------------------------------------

// A4 portrait, millimetres.
struct ReportLayout {
    double pageW = 210, pageH = 297;
    double marginTop = 10, marginBottom = 10, marginLeft = 14, marginRight = 14;
    double headerH = 12, footerH = 8;
    double memoX = 28.8;      // the memo 109 design pixels in from the label
    double lineH = 4.0;       // a line of Courier New 9 pt
    double charW = 1.905;     // a character of Courier New 9 pt (0.6 of its size)
    double sectionGap = 2.0;
    double geometryH = 120;   // the frame of the drawing
    double pictureH = 90;     // the frame of the field picture
    double contentW() const { return pageW - marginLeft - marginRight; }
    double bodyTop() const { return marginTop + headerH; }
    double bodyBottom() const { return pageH - marginBottom - footerH; }
};

struct PlacedBlock {
    ReportBlockKind kind = ReportBlockKind::Text;
    std::string label;               // empty on a continuation
    std::vector<std::string> lines;  // this page's share of the memo
    double y = 0, h = 0;             // mm from the top of the page
};

struct ReportPage {
    std::vector<PlacedBlock> blocks;
};

// Places the sections: a line wider than the memo is broken (at a blank where one is near),
// text flows on to the next page line by line; a frame that does not fit starts a new page.
std::vector<ReportPage> LayoutReport(const ReportContent& c, const ReportLayout& L);

}  // namespace nodra
