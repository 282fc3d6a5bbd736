// The CAD readers and the renderer: each format's small fixture drawn at a known scale gives
// the pixels worked out by hand; a hidden layer takes its pixels away; bad files are refused.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/BitmapColor.h"
#include "bitmap/CadReaders.h"
#include "bitmap/CadRender.h"

namespace nodra {
namespace {

const QString kDir = QStringLiteral(NODRA_TEST_DATA_DIR "/cad/");

QByteArray Bytes(const char* name) {
    QFile f(kDir + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

int Count(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
    return n;
}

QRect BoxOf(const QImage& img, QRgb c) {
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

std::set<QRgb> Colors(const QImage& img) {
    std::set<QRgb> s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) s.insert(img.pixel(x, y));
    return s;
}

constexpr QRgb kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

QByteArray Dxf0(const char* text) { return QByteArray(text); }

// The DXF fixture: layer WALL (red) with a closed polyline round (0, 0)–(100, 50) and a line
// at y = 10; layer INSUL (blue) with the upper half of a circle of radius 20 about (50, 25).
// Drawn at one pixel per unit over 101 × 51 pixels, drawing y = 50 − row.
TEST(CadReaders, DxfLinesArcPolylineAndTwoLayers) {
    CadReadResult r = ReadDxf(Bytes("two-layers.dxf"));
    ASSERT_TRUE(r.ok) << r.error;
    CadDocument& doc = r.doc;
    ASSERT_GE(doc.layers.size(), 2u);
    const int wall = doc.layerIndex("WALL"), insul = doc.layerIndex("INSUL");
    EXPECT_EQ(doc.layers[wall].color, 255);           // colour index 1: red
    EXPECT_EQ(doc.layers[insul].color, 16711680);     // colour index 5: blue
    EXPECT_EQ(doc.entities.size(), 3u);
    const QRectF ext = doc.extents();
    EXPECT_DOUBLE_EQ(ext.left(), 0);
    EXPECT_DOUBLE_EQ(ext.right(), 100);
    EXPECT_DOUBLE_EQ(ext.top(), 0);
    EXPECT_DOUBLE_EQ(ext.bottom(), 50);

    const QImage img = RenderCadToImage(doc, ext, QSize(101, 51), {});
    // The outline: rows 0 and 50, columns 0 and 100; the line at y = 10 is row 40.
    for (int x : {0, 17, 50, 100}) {
        EXPECT_EQ(img.pixel(x, 50), kRed) << x;
        EXPECT_EQ(img.pixel(x, 0), kRed) << x;
        EXPECT_EQ(img.pixel(x, 40), kRed) << x;
    }
    for (int y : {1, 25, 49}) {
        EXPECT_EQ(img.pixel(0, y), kRed) << y;
        EXPECT_EQ(img.pixel(100, y), kRed) << y;
    }
    // The arc: its top (50, 45) is row 5; its ends (30, 25) and (70, 25) are row 25 (the
    // aliased chords may stop a pixel short of an end); nothing of it below its centre.
    EXPECT_EQ(img.pixel(50, 5), kBlue);
    const QRect arc = BoxOf(img, kBlue);
    EXPECT_EQ(arc.top(), 5);
    EXPECT_NEAR(arc.left(), 30, 1);
    EXPECT_NEAR(arc.right(), 70, 1);
    EXPECT_NEAR(arc.bottom(), 25, 1);
    EXPECT_LE(arc.bottom(), 25);
    EXPECT_EQ(Colors(img), (std::set<QRgb>{kWhiteRgb, kRed, kBlue}));

    // Hiding INSUL takes every blue pixel away and leaves the red ones.
    const int red = Count(img, kRed);
    doc.layers[insul].visible = false;
    doc.recomputeExtents();
    const QImage hidden = RenderCadToImage(doc, ext, QSize(101, 51), {});
    EXPECT_EQ(Count(hidden, kBlue), 0);
    EXPECT_EQ(Count(hidden, kRed), red);
    // Frozen hides as well; black-and-white draws everything black.
    doc.layers[insul].visible = true;
    doc.layers[wall].frozen = true;
    EXPECT_EQ(Count(RenderCadToImage(doc, ext, QSize(101, 51), {}), kRed), 0);
    doc.layers[wall].frozen = false;
    CadRenderOptions bw;
    bw.black = true;
    EXPECT_EQ(Colors(RenderCadToImage(doc, ext, QSize(101, 51), bw)), (std::set<QRgb>{kWhiteRgb, kBlackRgb}));
}

// A closed outline is drawn with its corners, whatever the scale, the view's offset and the
// line weight: four LINEs of rectangle.dxf, and a closed polyline with line weights from none
// to several pixels. The red pixels are the whole border of their bounding box, corners
// included, so a fill inside stays inside and the area's outline has four sides.
TEST(CadRender, ClosedOutlinesKeepTheirCorners) {
    const QByteArray polyline = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\nWALL\n62\n1\n370\n%1\n90\n4\n70\n1\n"
                                "10\n0\n20\n0\n10\n300\n20\n0\n10\n300\n20\n200\n10\n0\n20\n200\n0\nENDSEC\n0\nEOF\n";
    std::vector<std::pair<std::string, QByteArray>> drawings = {{"four lines", Bytes("rectangle.dxf")}};
    for (int weight : {0, 35, 100, 211}) drawings.emplace_back("polyline weight " + std::to_string(weight), QString::fromLatin1(polyline).arg(weight).toLatin1());
    // Views around the drawing (margins in drawing units) and picture sizes: from a third of a
    // pixel to several pixels per unit, the corners between pixel centres and on them.
    const struct {
        double margin;
        QSize size;
    } views[] = {{0, QSize(301, 201)}, {7.3, QSize(101, 69)}, {13.7, QSize(257, 173)},
                 {25, QSize(1000, 640)}, {41.1, QSize(733, 500)}, {3.3, QSize(1999, 1333)}};
    for (const auto& [what, bytes] : drawings) {
        CadReadResult r = ReadDxf(bytes);
        ASSERT_TRUE(r.ok) << what << ": " << r.error;
        for (const auto& v : views) {
            SCOPED_TRACE(what + " at " + std::to_string(v.size.width()) + "x" + std::to_string(v.size.height()));
            const QRectF view = r.doc.extents().adjusted(-v.margin, -v.margin, v.margin, v.margin);
            const QImage img = RenderCadToImage(r.doc, view, v.size, {});
            const QRect box = BoxOf(img, kRed);
            ASSERT_FALSE(box.isEmpty());
            int gaps = 0;
            for (int x = box.left(); x <= box.right(); ++x) gaps += (img.pixel(x, box.top()) != kRed) + (img.pixel(x, box.bottom()) != kRed);
            for (int y = box.top(); y <= box.bottom(); ++y) gaps += (img.pixel(box.left(), y) != kRed) + (img.pixel(box.right(), y) != kRed);
            EXPECT_EQ(gaps, 0);
            for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                EXPECT_EQ(img.pixel(corner), kRed) << corner.x() << "," << corner.y();
        }
    }
}

// IN;SP1;PU0,0;PD400,0,400,400,0,400,0,0: a square of 400 plotter units, 10 mm, with pen 1.
TEST(CadReaders, HpglSquare) {
    CadReadResult r = ReadHpgl(Bytes("square.plt"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.doc.extents(), QRectF(0, 0, 10, 10));
    ASSERT_EQ(r.doc.layers.size(), 1u);
    EXPECT_EQ(r.doc.layers[0].name, "Pen 1");
    // Ten pixels per millimetre.
    const QImage img = RenderCadToImage(r.doc, r.doc.extents(), QSize(101, 101), {});
    EXPECT_EQ(BoxOf(img, kBlackRgb), QRect(0, 0, 101, 101));
    EXPECT_EQ(Count(img, kBlackRgb), 4 * 100);
    EXPECT_EQ(img.pixel(50, 50), kWhiteRgb);
}

TEST(CadReaders, HpglRelativeMovesCircleAndPens) {
    // PR moves from where the pen is; CI draws about the pen; pen 2 is red.
    const QByteArray plt = "IN;SP2;PA400,400;CI200;PU0,0;PR;PD400,0;PU;";
    CadReadResult r = ReadHpgl(plt);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.doc.entities.size(), 2u);
    EXPECT_EQ(r.doc.colorOf(r.doc.entities[0]), 255);
    EXPECT_DOUBLE_EQ(r.doc.entities[0].radiusX, 5.0);
    EXPECT_EQ(r.doc.entities[0].center, QPointF(10, 10));
    // The relative line starts at the pen-up point (0, 0) and runs 10 mm to the right.
    EXPECT_EQ(r.doc.entities[1].points, (std::vector<QPointF>{{0, 0}, {10, 0}}));
}

// A cube from (0, 0, 0) to (10, 10, 10) seen from above fills its square whole.
TEST(CadReaders, StlCubeAsciiAndBinary) {
    for (const char* name : {"cube-ascii.stl", "cube-binary.stl"}) {
        SCOPED_TRACE(name);
        CadReadResult r = ReadStl(Bytes(name));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.doc.extents(), QRectF(0, 0, 10, 10));
        // Top and bottom: four facets; the eight upright ones are seen edge-on.
        EXPECT_EQ(r.doc.entities.size(), 4u);
        const QImage img = RenderCadToImage(r.doc, QRectF(-1, -1, 12, 12), QSize(121, 121), {});
        EXPECT_EQ(BoxOf(img, kBlackRgb), QRect(10, 10, 101, 101));
        EXPECT_EQ(Count(img, kBlackRgb), 101 * 101);
    }
}

// A red rectangle (10, 10)–(90, 40) in a 100 × 50 SVG: drawn at one pixel per unit it covers
// columns 10 … 89 and rows 10 … 39, in red only, without blended edge colours.
TEST(CadReaders, SvgRectangle) {
    CadReadResult r = ReadSvg(Bytes("rect.svg"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.doc.extents(), QRectF(0, -50, 100, 50));
    const QImage img = RenderCadToImage(r.doc, r.doc.extents(), QSize(101, 51), {});
    EXPECT_EQ(Colors(img), (std::set<QRgb>{kWhiteRgb, kRed}));
    const QRect box = BoxOf(img, kRed);
    EXPECT_NEAR(box.left(), 10, 1);
    EXPECT_NEAR(box.right(), 90, 1);
    EXPECT_NEAR(box.top(), 10, 1);
    EXPECT_NEAR(box.bottom(), 40, 1);
    EXPECT_EQ(img.pixel(50, 25), kRed);
    EXPECT_EQ(img.pixel(5, 5), kWhiteRgb);
}

// The colours the viewer draws, in every form an SVG writes them, reach the export: four
// squares coloured rgb(200,110,70), through a style, as the keyword gold and as silver in a
// style sheet export in exactly those colours, not snapped to black or white.
TEST(CadRender, SvgColoursInEveryFormKeepTheirColourOnExport) {
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"25\" viewBox=\"0 0 100 25\">\n"
        "<style>.s { fill: silver; }</style>\n"
        "<rect x=\"0\" y=\"0\" width=\"25\" height=\"25\" fill=\"rgb(200,110,70)\"/>\n"
        "<rect x=\"25\" y=\"0\" width=\"25\" height=\"25\" style=\"fill:rgb(10%, 50%, 100%);stroke:none\"/>\n"
        "<rect x=\"50\" y=\"0\" width=\"25\" height=\"25\" fill=\"gold\"/>\n"
        "<rect x=\"75\" y=\"0\" width=\"25\" height=\"25\" class=\"s\"/>\n"
        "</svg>\n";
    CadReadResult r = ReadSvg(svg);
    ASSERT_TRUE(r.ok) << r.error;
    const QImage img = RenderCadToImage(r.doc, r.doc.extents(), QSize(101, 26), {});
    const QRgb expected[4] = {qRgb(200, 110, 70), qRgb(26, 128, 255), qRgb(255, 215, 0), qRgb(192, 192, 192)};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(img.pixel(12 + 25 * k, 12), expected[k]) << "square " << k << ": " << std::hex << img.pixel(12 + 25 * k, 12);
    std::set<QRgb> allowed{kWhiteRgb, kBlackRgb};
    for (QRgb c : expected) allowed.insert(c);
    for (QRgb c : Colors(img)) EXPECT_TRUE(allowed.count(c)) << std::hex << c;
}

TEST(CadReaders, BadFilesAreRefusedWithAMessage) {
    QByteArray binaryTooShort(84, '\0');
    const uint32_t many = 1000;
    std::memcpy(binaryTooShort.data() + 80, &many, 4);  // 1000 facets promised, none there
    const struct {
        const char* what;
        CadReadResult (*read)(const QByteArray&);
        QByteArray bytes;
        const char* says = "";  // in the message
    } cases[] = {
        {"empty DXF", ReadDxf, QByteArray()},
        // dxflib never gets past a line longer than its buffer: refused before it reads.
        {"DXF line beyond the reader's buffer", ReadDxf, "0\nSECTION\n2\n" + QByteArray(2000, 'x') + "\n0\nEOF\n"},
        // A vertex count that would make dxflib allocate gigabytes.
        {"DXF count beyond the file", ReadDxf, "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n2000000000\n0\nENDSEC\n0\nEOF\n", "a count too large for its size"},
        // dxflib takes the leading digits of a count: these are forty million.
        {"DXF count with a fraction", ReadDxf, "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n40000000.0\n0\nENDSEC\n0\nEOF\n", "a count too large for its size"},
        {"DXF spline count with letters", ReadDxf, "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n72\n40000000ES\n0\nENDSEC\n0\nEOF\n", "a count too large for its size"},
        {"DXF hatch count in a code with a fraction", ReadDxf, "0\nSECTION\n2\nENTITIES\n0\nHATCH\n91.0\n 400000000ES\n0\nENDSEC\n0\nEOF\n", "a count too large for its size"},
        {"STL count beyond the file", ReadStl, binaryTooShort},
        {"empty STL", ReadStl, QByteArray()},
        {"ASCII STL with a short vertex", ReadStl, "solid x\nfacet normal 0 0 1\nouter loop\nvertex 1 2\n"},
        {"HPGL without instructions", ReadHpgl, "12,13;;"},
        {"not SVG", ReadSvg, "<html><body>no</body></html>"},
    };
    for (const auto& c : cases) {
        const CadReadResult r = c.read(c.bytes);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.what << ": " << r.error;
    }
}

// Extents beyond double precision (a width of 2e308 overflows) draw nothing rather than
// garbage or a hang.
TEST(CadRender, OverflowingExtentsDrawNothing) {
    CadReadResult r = ReadDxf(Dxf0("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n-1e308\n20\n0\n11\n1e308\n21\n1e308\n0\nENDSEC\n0\nEOF\n"));
    ASSERT_TRUE(r.ok) << r.error;
    const QImage img = RenderCadToImage(r.doc, r.doc.extents(), QSize(50, 40), {});
    EXPECT_EQ(Count(img, kWhiteRgb), 50 * 40);
}

// Longer side L, the other rounded (halves to even), never below one pixel; L within 100 … 2000.
TEST(CadExport, BitmapSize) {
    const struct {
        double aspect;
        int side;
        QSize size;
    } cases[] = {
        {2.0, 1000, {1000, 500}}, {0.5, 1000, {500, 1000}}, {1.0, 1000, {1000, 1000}},
        {2.0, 50, {100, 50}},     {1.0, 5000, {2000, 2000}}, {1.0 / 3, 1000, {333, 1000}},
        {4.0 / 1.0, 102, {102, 26}},  // 25.5 rounds to 26 (even)
        {1e7, 1000, {1000, 1}},   {1e-7, 1000, {1, 1000}},   {std::nan(""), 800, {800, 800}},
        {0.0, 800, {800, 800}},
    };
    for (const auto& c : cases) EXPECT_EQ(CadExportSize(c.aspect, c.side), c.size) << c.aspect << " " << c.side;
}

TEST(CadDocument, AciColoursAndLayouts) {
    EXPECT_EQ(AciColor(1), 255);
    EXPECT_EQ(AciColor(3), 65280);
    EXPECT_EQ(AciColor(5), 16711680);
    EXPECT_EQ(AciColor(7), kCadBlack);  // white on a white sheet is drawn black
    EXPECT_EQ(AciColor(0), kCadBlack);
    EXPECT_EQ(AciColor(300), kCadBlack);
    CadDocument d;
    d.layouts = {"Model", "Layout1"};
    d.setCurrentLayout(5);
    EXPECT_EQ(d.currentLayout(), 0);
    d.setCurrentLayout(1);
    EXPECT_EQ(d.currentLayout(), 1);
}

}  // namespace
}  // namespace nodra

namespace nodra {
namespace {

QByteArray Dxf(std::initializer_list<std::pair<int, const char*>> pairs) {
    QByteArray s;
    for (const auto& [code, value] : pairs) s += QByteArray::number(code) + "\n" + value + "\n";
    return s;
}

// A block of one line (0, 0)–(10, 0) on layer 0, inserted at (100, 50) twice as large and
// turned 90°: the line runs from (100, 50) to (100, 70) on the insertion's layer. A block
// that inserts itself stops at the nesting limit; paper space is a layout of its own.
TEST(CadReaders, DxfBlocksInsertedScaledAndTurnedAndPaperSpace) {
    const QByteArray dxf = Dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, "1"},
                                {0, "LAYER"}, {2, "WALL"}, {70, "0"}, {62, "3"}, {6, "CONTINUOUS"},
                                {0, "ENDTAB"}, {0, "ENDSEC"},
                                {0, "SECTION"}, {2, "BLOCKS"},
                                {0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "10"}, {21, "0"}, {31, "0"},
                                {0, "ENDBLK"}, {8, "0"},
                                {0, "BLOCK"}, {8, "0"}, {2, "SELF"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                {0, "INSERT"}, {8, "0"}, {2, "SELF"}, {10, "1"}, {20, "0"}, {30, "0"},
                                {0, "ENDBLK"}, {8, "0"},
                                {0, "ENDSEC"},
                                {0, "SECTION"}, {2, "ENTITIES"},
                                {0, "INSERT"}, {8, "WALL"}, {2, "B"}, {10, "100"}, {20, "50"}, {30, "0"},
                                {41, "2"}, {42, "2"}, {43, "2"}, {50, "90"},
                                {0, "INSERT"}, {8, "WALL"}, {2, "SELF"}, {10, "0"}, {20, "0"}, {30, "0"},
                                {0, "CIRCLE"}, {67, "1"}, {8, "WALL"}, {10, "5"}, {20, "5"}, {30, "0"}, {40, "1"},
                                {0, "ENDSEC"}, {0, "EOF"}});
    CadReadResult r = ReadDxf(dxf);
    ASSERT_TRUE(r.ok) << r.error;
    const CadDocument& d = r.doc;
    ASSERT_EQ(d.layouts.size(), 2u);
    std::vector<const CadEntity*> lines;
    for (const CadEntity& e : d.entities)
        if (e.kind == CadKind::Line) lines.push_back(&e);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0]->points[0].x(), 100, 1e-9);
    EXPECT_NEAR(lines[0]->points[0].y(), 50, 1e-9);
    EXPECT_NEAR(lines[0]->points[1].x(), 100, 1e-9);
    EXPECT_NEAR(lines[0]->points[1].y(), 70, 1e-9);
    EXPECT_EQ(d.colorOf(*lines[0]), 65280);  // WALL's green
    // In the model layout only the line is drawn; the circle belongs to the paper layout.
    EXPECT_EQ(d.extents(), QRectF(QPointF(100, 50), QPointF(100, 70)));
    CadDocument paper = d;
    paper.setCurrentLayout(1);
    EXPECT_EQ(paper.extents(), QRectF(4, 4, 2, 2));
}

// Each entity keeps its own text of the file, from its start to its end: a DXF entity's
// record (a POLYLINE with its VERTEX records and its SEQEND), the HPGL instructions that drew
// a line, an STL facet from "facet" to "endfacet", the whole file for an SVG picture.
TEST(CadReaders, EveryEntityKeepsItsOwnTextOfTheFile) {
    const std::string crlf = "\r\n";
    auto lines = [&](std::initializer_list<const char*> ls) {
        std::string out;
        for (const char* l : ls) out += std::string(l) + crlf;
        return out;
    };
    struct Case {
        const char* file;
        const char* name;  // the first entity of that name
        std::string text;
    };
    const Case cases[] = {
        {"two-layers.dxf", "LINE",
         lines({"0", "LINE", "8", "WALL", "10", "0.0", "20", "10.0", "30", "0.0", "11", "100.0", "21", "10.0", "31", "0.0"})},
        {"two-layers.dxf", "ARC",
         lines({"0", "ARC", "8", "INSUL", "10", "50.0", "20", "25.0", "30", "0.0", "40", "20.0", "50", "0.0", "51", "180.0"})},
        {"two-layers.dxf", "POLYLINE",
         lines({"0", "LWPOLYLINE", "8", "WALL", "62", "256", "90", "4", "70", "1", "10", "0.0", "20", "0.0", "10",
                "100.0", "20", "0.0", "10", "100.0", "20", "50.0", "10", "0.0", "20", "50.0"})},
        {"square.plt", "PD", "PD400,0,400,400,0,400,0,0;"},
        {"cube-ascii.stl", "FACET",
         "facet normal 0 0 0\n    outer loop\n      vertex 0 0 0\n      vertex 0 10 0\n      vertex 10 10 0\n"
         "    endloop\n  endfacet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CadReadResult r = ReadCadFile(kDir + QLatin1String(c.file));
        ASSERT_TRUE(r.ok) << r.error;
        const auto e = std::find_if(r.doc.entities.begin(), r.doc.entities.end(),
                                    [&](const CadEntity& x) { return x.name == c.name; });
        ASSERT_NE(e, r.doc.entities.end()) << c.name;
        EXPECT_EQ(r.doc.sourceOf(*e).toStdString(), c.text);
    }
    const QByteArray svg = Bytes("rect.svg");
    const CadReadResult picture = ReadSvg(svg);
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.doc.sourceOf(picture.doc.entities.at(0)), svg);

    // An old-style polyline, read whole (its vertices come in records of their own, after
    // dxflib has reported a section end): its text is its header, its vertices and its
    // SEQEND; the line after it has its own record alone.
    const QByteArray dxf = Dxf({{0, "SECTION"}, {2, "ENTITIES"},
                                {0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "1"},
                                {0, "VERTEX"}, {8, "0"}, {10, "0"}, {20, "0"},
                                {0, "VERTEX"}, {8, "0"}, {10, "5"}, {20, "0"},
                                {0, "VERTEX"}, {8, "0"}, {10, "5"}, {20, "5"},
                                {0, "SEQEND"}, {8, "0"},
                                {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "9"}, {11, "5"}, {21, "9"},
                                {0, "ENDSEC"}, {0, "EOF"}});
    const CadReadResult old = ReadDxf(dxf);
    ASSERT_TRUE(old.ok) << old.error;
    ASSERT_EQ(old.doc.entities.size(), 2u);
    EXPECT_EQ(old.doc.entities[0].points, (std::vector<QPointF>{{0, 0}, {5, 0}, {5, 5}}));
    EXPECT_TRUE(old.doc.entities[0].closed);
    EXPECT_EQ(old.doc.sourceOf(old.doc.entities[0]).toStdString(),
              "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n10\n5\n20\n0\n"
              "0\nVERTEX\n8\n0\n10\n5\n20\n5\n0\nSEQEND\n8\n0\n");
    EXPECT_EQ(old.doc.sourceOf(old.doc.entities[1]).toStdString(), "0\nLINE\n8\n0\n10\n0\n20\n9\n11\n5\n21\n9\n");
}

}  // namespace
}  // namespace nodra
