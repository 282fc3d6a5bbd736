#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunLoop.h"
#include "core/RunPreparation.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/FullDiskSaves.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/Screenshot.h"
#include "fixtures/TempFolder.h"
#include "input/DatFile.h"
#include "preproc/Drawing.h"
#include "preproc/MaterialList.h"
#include "results/BoundaryFlows.h"
#include "results/ReportData.h"
#include "results/ui/ReportWindow.h"

using namespace nodra;
using namespace nodra::testing;
namespace fs = std::filesystem;

namespace {

std::unique_ptr<Problem> SolvedCorner() {
    auto P = std::make_unique<Problem>();
    EXPECT_TRUE(ReadDatFile(*P, std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT"));
    P->TransientRun = false;
    P->LastRunKind = 1;
    ValidateFunctions(*P);
    PrepareCalculation(*P);
    P->TimeStep = P->StableTimeStep;
    EXPECT_EQ(RunCalculation(*P, nullptr, false).end, RunEnd::Finished);
    return P;
}

// The extent of the pixels that are not white inside `r` (inclusive), or an empty rect.
QRect InkBox(const QImage& image, const QRect& r) {
    int x0 = r.right() + 1, y0 = r.bottom() + 1, x1 = r.left() - 1, y1 = r.top() - 1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return x1 < x0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

}  // namespace

// A PDF that does not fit on the disk is no PDF: the old file stays, nothing else is left
// in the folder, and the failure is said.
TEST(ReportWindow, PdfOntoAFullDiskKeepsTheOldFile) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedCorner();
    ReportWindow w(*P);
    TempFolder dir;
    const std::string path = dir / "corner.pdf";
    { std::ofstream(path, std::ios::binary) << "the old report"; }
    QString error;
    {
        FileSizeLimit full(4096);
        EXPECT_FALSE(w.savePdf(QString::fromStdString(path), error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBytes(path), "the old report");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    ASSERT_TRUE(w.savePdf(QString::fromStdString(path), error)) << error.toStdString();
    const std::string pdf = ReadBytes(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
}

// The report's PDF onto a disk that takes 4, 16 or 20 KiB, or all but its last bytes, ten
// times each (a PDF's bytes differ from save to save): every save says it failed and the
// older file stays byte for byte.
TEST(ReportWindow, PdfOntoADiskThatTakesPartOfItKeepsTheOldFile) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedCorner();
    ReportWindow w(*P);
    TempFolder dir;
    const std::string path = dir / "corner.pdf";
    QString error;
    const std::uintmax_t size = nodra::testing::ExpectSavesOntoAFullDiskKeepTheOlderFile(
        path,
        [&] {
            error.clear();
            const bool saved = w.savePdf(QString::fromStdString(path), error);
            EXPECT_EQ(error.isEmpty(), saved) << error.toStdString();
            return saved;
        },
        10);
    EXPECT_GT(size, 20480u);  // the limits fall inside the file, past the write buffer too
}

// The preview's Save button writes the report the person sees into the file they name.
TEST(ReportWindow, PreviewSavesThePdf) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedCorner();
    ReportWindow w(*P);
    TempFolder dir;
    const std::string path = dir / "report.pdf";
    w.setFileChooser([&] { return QString::fromStdString(path); });
    bool saved = false;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        if (auto* save = preview->findChild<QAction*>(QStringLiteral("ReportSavePdf"))) {
            save->trigger();
            saved = true;
        }
        preview->reject();
    });
    w.preview();
    ASSERT_TRUE(saved) << "the preview has no Save as PDF button";
    const std::string pdf = ReadBytes(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
}

// The corner example as a PDF: the pages as the layout places them, the geometry of the
// input tables scaled to fill its frame with its aspect ratio kept (rendered to PNG by
// pdftoppm, as a reader shows it).
TEST(ReportWindow, CornerReportAsPdfFillsTheGeometryFrame) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = SolvedCorner();
    ReportWindow w(*P);
    TempFolder dir;
    QString error;
    ASSERT_TRUE(w.savePdf(QString::fromStdString(dir / "corner.pdf"), error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(dir / "corner.pdf").substr(0, 5), "%PDF-");

    // The sections in printing order.
    std::vector<std::string> labels;
    for (const ReportPage& page : w.pages())
        for (const PlacedBlock& b : page.blocks)
            if (!b.label.empty()) labels.push_back(b.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Input file:", "Project info:", "Boundary flows:", "Internal flows:",
                                                 "Calculation:", "Boundary conditions:", "Geometry:", "Materials:"}));
    // The boundary flows are the window's lines, whole, over however many pages.
    std::vector<std::string> flows;
    bool inFlows = false;
    for (const ReportPage& page : w.pages())
        for (const PlacedBlock& b : page.blocks) {
            if (!b.label.empty()) inFlows = b.label == "Boundary flows:";
            if (inFlows) flows.insert(flows.end(), b.lines.begin(), b.lines.end());
        }
    EXPECT_EQ(flows, Myshowsets(*P).lines);

    // The geometry spans the model: its bounds are the model's size.
    const GeometryPicture& g = w.geometry();
    ASSERT_FALSE(g.empty());
    EXPECT_FALSE(g.fromDrawing);
    EXPECT_NEAR(g.maxX - g.minX, P->ModelWidth, 1e-6);
    EXPECT_NEAR(g.maxY - g.minY, P->ModelHeight, 1e-6);

    int page = -1;
    PlacedBlock frame;
    for (int k = 0; k < w.pageCount() && page < 0; ++k)
        for (const PlacedBlock& b : w.pages()[static_cast<size_t>(k)].blocks)
            if (b.kind == ReportBlockKind::Geometry) page = k, frame = b;
    ASSERT_GE(page, 0);

    const double dpi = 60;
    QProcess render;
    render.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                            QString::number(page + 1), QStringLiteral("-l"), QString::number(page + 1),
                            QString::fromStdString(dir / "corner.pdf"), QString::fromStdString(dir / "page")});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    QImage image;
    for (const char* name : {"page-1.png", "page-01.png", "page-001.png", "page-2.png", "page-02.png", "page-3.png"})
        if (image.isNull()) image.load(QString::fromStdString(dir / name));
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(SaveScreenshot(image, "report-geometry-page.png"));
    EXPECT_TRUE(SaveScreenshot(w.renderPage(0, 60), "report-first-page.png"));

    // The frame's inside, clear of its line; the drawing fills it in one direction and is
    // centred in the other.
    const ReportLayout& L = w.layout();
    const double k = dpi / 25.4;
    const QRect inner(QPoint(static_cast<int>((L.marginLeft + L.memoX + 0.8) * k), static_cast<int>((frame.y + 1.0) * k)),
                      QPoint(static_cast<int>((L.marginLeft + L.contentW() - 2 - 0.8) * k),
                             static_cast<int>((frame.y + frame.h - 1.0) * k)));
    const QRect ink = InkBox(image, inner.adjusted(2, 2, -2, -2));
    ASSERT_FALSE(ink.isNull());
    const double fillW = double(ink.width()) / inner.width(), fillH = double(ink.height()) / inner.height();
    EXPECT_GT(std::max(fillW, fillH), 0.93) << fillW << " " << fillH;
    const double aspect = (g.maxX - g.minX) / (g.maxY - g.minY);
    EXPECT_NEAR(double(ink.width()) / ink.height(), aspect, 0.08 * aspect);
    // Centred: equal space on both sides of the short direction.
    if (fillW < fillH)
        EXPECT_NEAR(ink.left() - inner.left(), inner.right() - ink.right(), 0.03 * inner.width());
    else
        EXPECT_NEAR(ink.top() - inner.top(), inner.bottom() - ink.bottom(), 0.03 * inner.height());
}

// The pre-processor's drawing, when it holds objects, is the geometry: rectangles in their
// materials' colours, polygons, lines and labels of the shown layers.
TEST(ReportData, GeometryFromTheDrawing) {
    Problem P;
    MaterialList list;
    TRec brick;
    brick.MatName = "Brick";
    brick.MyColor = 0x0000FF;
    list.Add(brick);
    Drawing d;
    DrawObject rect;
    rect.cls = DrawClass::TPipeObj;
    rect.X = 100, rect.Y = 200, rect.X2 = 1100, rect.Y2 = 700;
    rect.MyMaterial = "Brick";
    d.Create(kLayerMaterials, rect);
    DrawObject poly;
    poly.cls = DrawClass::TPolyObj;
    poly.Points = {{0, 0}, {50, 0}, {0, 900}};
    poly.MyMaterial = "Unknown";
    d.Create(kLayerMaterials, poly);
    DrawObject label;
    label.cls = DrawClass::Label;
    label.X = 500, label.Y = 400;
    label.Text = "X";
    d.Create(kLayerReference, label);
    GeometryPicture g = MakeGeometry(P, d, list);
    ASSERT_TRUE(g.fromDrawing);
    ASSERT_EQ(g.prims.size(), 3u);
    EXPECT_EQ(g.prims[0].fill, 0x0000FFu);
    EXPECT_EQ(g.prims[1].fill, 0u);  // a name the list lacks is drawn black
    EXPECT_EQ(g.prims[2].text, "X");
    EXPECT_EQ(g.minX, 0);
    EXPECT_EQ(g.maxX, 1100);
    EXPECT_EQ(g.maxY, 900);
    d.layer(kLayerReference).Visible = false;
    g = MakeGeometry(P, d, list);
    EXPECT_EQ(g.prims.size(), 2u);
    // Nothing of the drawing shown: the input tables give the geometry.
    d.layer(kLayerMaterials).Visible = false;
    g = MakeGeometry(P, d, list);
    EXPECT_FALSE(g.fromDrawing);

    // Fitting keeps the aspect ratio and centres.
    const FitRect f = FitInFrame(200, 100, 10, 20, 100, 100);
    EXPECT_DOUBLE_EQ(f.scale, 0.5);
    EXPECT_DOUBLE_EQ(f.w, 100);
    EXPECT_DOUBLE_EQ(f.h, 50);
    EXPECT_DOUBLE_EQ(f.y, 45);
}

// Text flows on to the next page line by line; a frame that does not fit starts a page.
TEST(ReportData, LayoutBreaksPages) {
    ReportLayout L;
    ReportContent c;
    std::vector<std::string> many(100, "line");
    c.sections.push_back({ReportBlockKind::Text, "Boundary flows:", many});
    c.sections.push_back({ReportBlockKind::Geometry, "Geometry:", {}});
    const auto pages = LayoutReport(c, L);
    const int perPage = static_cast<int>((L.bodyBottom() - L.bodyTop()) / L.lineH + 1e-9);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(static_cast<int>(pages[0].blocks[0].lines.size()), perPage);
    EXPECT_EQ(pages[0].blocks[0].label, "Boundary flows:");
    EXPECT_EQ(pages[1].blocks[0].label, "");
    EXPECT_EQ(static_cast<int>(pages[1].blocks[0].lines.size()), 100 - perPage);
    EXPECT_EQ(pages[2].blocks[0].kind, ReportBlockKind::Geometry);
    EXPECT_DOUBLE_EQ(pages[2].blocks[0].y, L.bodyTop());
    for (const ReportPage& p : pages)
        for (const PlacedBlock& b : p.blocks) EXPECT_LE(b.y + b.h, L.bodyBottom() + 1e-9);

    // A line wider than the memo breaks at a blank, the rest indented; nothing is lost.
    const int width = static_cast<int>((L.contentW() - L.memoX - 2) / L.charW);
    const std::string word(10, 'w');
    std::string longLine;
    while (static_cast<int>(longLine.size()) < 2 * width) longLine += word + " ";
    ReportContent w;
    w.sections.push_back({ReportBlockKind::Text, "Project info:", {longLine}});
    const auto wrapped = LayoutReport(w, L);
    const auto& lines = wrapped[0].blocks[0].lines;
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(static_cast<int>(l.size()), width);
        joined += Trim(l) + " ";
    }
    EXPECT_EQ(Trim(joined), Trim(longLine));
}
