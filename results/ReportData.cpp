/*
 * Builds the printable report in three stages. MakeReportContent turns the problem into labelled
 * sections in a fixed order. LayoutReport cuts those sections into page blocks, wrapping text by
 * character count. MakeGeometry and FitInFrame supply the drawing for a Geometry block: the
 * picture comes from the pre-processor's drawing when that yields anything, else from the mesh and
 * material tables. The helpers in the anonymous namespaces only read the problem, drawing and
 * material list; nothing is kept between calls.
 */
#include "results/ReportData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>

#include "core/Format.h"
#include "core/Problem.h"
#include "core/SolvedField.h"
#include "preproc/Drawing.h"
#include "preproc/MaterialList.h"
#include "results/BoundaryFlows.h"
#include "results/InternalFlows.h"

namespace fs = std::filesystem;

namespace nodra {

namespace {

// One formatter for every figure in the report, so all numbers share the same width and style.
std::string F(double v) { return FormatReal(7, true, v); }

// Run kind 1 reads as steady and 2 as transient; any other value prints "none". Every kind other
// than 2 gets the stop-criterion block below, including "none".
std::vector<std::string> CalculationLines(const Problem& P) {
    std::vector<std::string> l;
    std::string run = std::string("Last run: ") +
                      (P.LastRunKind == 1 ? "steady state" : P.LastRunKind == 2 ? "transient" : "none");
    // How it ended, when not at its stop criterion: the figures below are then no final ones.
    if (P.LastRunKind != 0 && P.FieldTypesKnown) {
        // The end state is only appended when a run exists and its field types are known, so a
        // finished run adds nothing to the line.
        switch (P.FieldRunEnd) {
        case FieldEnd::Finished: break;
        case FieldEnd::Stopped: run += ", stopped before its end"; break;
        case FieldEnd::NotConverged: run += ", ended without converging"; break;
        case FieldEnd::Diverged: run += ", diverged: its field is no result"; break;
        }
    }
    l.push_back(run);
    if (const std::string stale = FieldStaleReason(P); !stale.empty())
        l.push_back("Field: not a result of the problem as it stands (" + stale + ")");
    l.push_back("Numerical cells: " + std::to_string(P.NumCellsX) + " x " + std::to_string(P.NumCellsY) + " (" +
                std::to_string(P.NumActiveCells) + " in the model)");
    l.push_back("Model size: " + F(P.ModelWidth) + " m x " + F(P.ModelHeight) + " m");
    l.push_back("Iterations or time steps: " + std::to_string(P.IterCount));
    if (P.LastRunKind == 2) {
        l.push_back("Simulated time: " + SecToTimeStr(P.CurTime) + " of " + SecToTimeStr(P.SimTime));
    } else {
        // Only one criterion is printed, checked in the order flow, temperature, then iteration
        // count. The limits are fractions, so 0.001 prints as 0.1%.
        if (P.StopOnFlow)
            l.push_back("Stop criterion: flow error < " + F(100.0 * P.FlowErrLimit) + "%");
        else if (P.StopOnTemp)
            l.push_back("Stop criterion: temperature change < " + F(100.0 * P.TempErrLimit) + "%");
        else
            l.push_back("Stop criterion: " + std::to_string(P.MaxIter) + " iterations");
        l.push_back("Relaxation factor: " + F(P.Omega));
    }
    l.push_back("Flow error: " + F(100.0 * P.QError) + "%");
    l.push_back("Sum of boundary flows: " + F(P.QSumBounds) + " W/m");
    l.push_back("Lowest and highest temperature: " + F(P.TMin) + " / " + F(P.TMax) + " \u00B0C");
    return l;
}

// Kinds 0 and 2 are fluxes and 1 and 3 are temperatures with a surface resistance. Kinds 2 and 3
// also name their function. Clamping the kind to 0..3 keeps the lookup into kKinds in range, so a
// stored 5 prints as "temperature by function".
std::vector<std::string> BoundaryConditionLines(const Problem& P) {
    static const char* const kKinds[] = {"flux", "temperature", "flux by function", "temperature by function"};
    std::vector<std::string> l;
    // Types are numbered from 1, and the count is clamped so a negative or oversized count cannot
    // run past the table.
    const int n = std::clamp(P.NumBCTypes, 0, kMaxBCTypes);
    for (int k = 1; k <= n; ++k) {
        const BCTypeRec& t = P.BCTypes[static_cast<std::size_t>(k)];
        const int kind = std::clamp(t.kind, 0, 3);
        std::string line = "Type " + std::to_string(k) + " (" + std::string(1, t.letter) + ", " + kKinds[kind] + "): ";
        if (kind == 0 || kind == 2)
            line += "q=" + F(t.value) + " W/m\u00B2";
        else
            line += "T=" + F(t.value) + " \u00B0C, R=" + F(t.r) + " m\u00B2K/W";
        if (kind >= 2) line += ", function " + std::to_string(t.funcno);
        if (!Trim(t.bounds).empty()) line += ", segments " + Trim(t.bounds);
        l.push_back(line);
    }
    return l;
}

// The default material comes first, then the materials in the order their rectangles first name
// them.
std::vector<std::string> MaterialLines(const Problem& P) {
    std::vector<std::string> l;
    l.push_back("Default material: lx=" + F(P.DefaultMatLx) + " ly=" + F(P.DefaultMatLy) + " W/(m K), c=" +
                F(P.DefaultMatC) + " MJ/(m3 K)");
    // Each material once, however many rectangles it fills.
    std::set<std::string> seen;
    const int n = std::clamp(P.NumThermRects, 0, kMaxThermRects);
    for (int k = 1; k <= n; ++k) {
        const int prop = P.ThermRects[static_cast<std::size_t>(k)].propno;
        // A rectangle whose property number is outside 1..size-1 is skipped instead of being
        // looked up.
        if (prop < 1 || prop >= static_cast<int>(P.ThermProps.size())) continue;
        const ThermPropRec& m = P.ThermProps[static_cast<std::size_t>(prop)];
        std::string line = m.name + ": lx=" + F(m.lx) + " ly=" + F(m.ly) + " W/(m K), c=" + F(m.c) + " MJ/(m3 K)";
        // Duplicates are detected by the whole printed line, so two entries with the same name and
        // values also print once.
        if (seen.insert(line).second) l.push_back(std::move(line));
    }
    return l;
}

// A colour of its own for each material the list does not know.
uint32_t PaletteColour(int k) {
    static constexpr std::array<uint32_t, 8> kColours = {0x80C0FF, 0x80FF80, 0xFF8080, 0x40C0C0,
                                                         0xC080C0, 0x4080FF, 0xC0C040, 0x8080FF};
    // The absolute value keeps negative property numbers in range, and numbers wrap every eight: 9
    // and 1 get the same colour.
    return kColours[static_cast<std::size_t>(std::abs(k) % 8)];
}

// The first vertex seeds all four bounds. With no vertices the bounds stay as they were (zero on a
// new picture), so GeometryPicture::empty() reports the picture as empty.
void Bound(GeometryPicture& g) {
    bool any = false;
    for (const GeometryPrim& p : g.prims)
        for (std::size_t k = 0; k < p.xs.size(); ++k) {
            if (!any) g.minX = g.maxX = p.xs[k], g.minY = g.maxY = p.ys[k], any = true;
            g.minX = std::min(g.minX, p.xs[k]), g.maxX = std::max(g.maxX, p.xs[k]);
            g.minY = std::min(g.minY, p.ys[k]), g.maxY = std::max(g.maxY, p.ys[k]);
        }
}

GeometryPicture FromDrawing(const Drawing& d, const MaterialList& list) {
    GeometryPicture g;
    g.fromDrawing = true;
    // Hidden layers and the images layer are left out. Drawing coordinates are used as picture
    // coordinates without flipping y.
    for (int layerNo = 1; layerNo <= kNumLayers; ++layerNo) {
        const DrawLayer& layer = d.layer(layerNo);
        if (!layer.Visible || layerNo == kLayerImages) continue;
        for (const DrawObject& src : layer.Objects) {
            GeometryPrim p;
            DrawObject o = src;  // FillOf renews the index of its copy only
            switch (o.cls) {
            // A pipe object is stored by two corners and becomes a four-vertex rectangle filled
            // with its material colour.
            case DrawClass::TPipeObj: {
                const ObjectFill f = FillOf(o, list);
                p.kind = GeometryPrim::Polygon;
                p.xs = {double(o.X), double(o.X2), double(o.X2), double(o.X)};
                p.ys = {double(o.Y), double(o.Y), double(o.Y2), double(o.Y2)};
                p.fill = static_cast<uint32_t>(f.color);
                break;
            }
            case DrawClass::TPolyObj: {
                const ObjectFill f = FillOf(o, list);
                p.kind = GeometryPrim::Polygon;
                for (const DrawPoint& q : o.Points) p.xs.push_back(q.x), p.ys.push_back(q.y);
                p.fill = static_cast<uint32_t>(f.color);
                break;
            }
            // Temperature lines, dimensions and plain lines all become a single two-point segment
            // with no fill.
            case DrawClass::TTempLineObj:
            case DrawClass::TMyDimHObj:
            case DrawClass::TMyDimVObj:
            case DrawClass::Line:
                p.kind = GeometryPrim::Polyline;
                p.xs = {double(o.X), double(o.X2)};
                p.ys = {double(o.Y), double(o.Y2)};
                break;
            case DrawClass::Label:
            case DrawClass::TexpObj:
            case DrawClass::TBCPointObj:
                // A text object with no text adds nothing, and classes not listed here are
                // skipped.
                if (o.Text.empty()) continue;
                p.kind = GeometryPrim::Text;
                p.xs = {double(o.X)};
                p.ys = {double(o.Y)};
                p.text = o.Text;
                break;
            default: continue;
            }
            // This drops a polygon object whose point list is empty.
            if (p.xs.empty()) continue;
            g.prims.push_back(std::move(p));
        }
    }
    Bound(g);
    return g;
}

GeometryPicture FromInputTables(const Problem& P, const MaterialList& list) {
    GeometryPicture g;
    const int nx = std::clamp(P.NumMeshPointsX, 0, kMaxMeshPoints), ny = std::clamp(P.NumMeshPointsY, 0, kMaxMeshPoints);
    std::vector<double> X(static_cast<std::size_t>(nx) + 1, 0.0), Y(static_cast<std::size_t>(ny) + 1, 0.0);
    // Mesh positions are running sums of the segment lengths, starting at X[0] = 0. For example,
    // lengths 0.2 and 0.3 give positions 0, 0.2 and 0.5.
    for (int i = 1; i <= nx; ++i) X[static_cast<std::size_t>(i)] = X[static_cast<std::size_t>(i - 1)] + P.SegLenX[static_cast<std::size_t>(i)];
    for (int j = 1; j <= ny; ++j) Y[static_cast<std::size_t>(j)] = Y[static_cast<std::size_t>(j - 1)] + P.SegLenY[static_cast<std::size_t>(j)];
    const double top = Y.back();
    // Indices are clamped to the mesh, so an out-of-range boundary or rectangle index lands on the
    // model's edge.
    const auto px = [&](int i) { return X[static_cast<std::size_t>(std::clamp(i, 0, nx))]; };
    // The picture's y runs down, the model's up.
    const auto py = [&](int j) { return top - Y[static_cast<std::size_t>(std::clamp(j, 0, ny))]; };

    GeometryPrim outline;
    outline.kind = GeometryPrim::Polygon;
    outline.fill = 0xC0C0C0;  // the default material
    // The boundary walk starts at index 0, while material rectangles start at 1.
    const int nb = std::clamp(P.NumBounds, 0, kMaxBounds);
    for (int k = 0; k < nb; ++k) {
        outline.xs.push_back(px(P.BoundPtI[static_cast<std::size_t>(k)]));
        outline.ys.push_back(py(P.BoundPtJ[static_cast<std::size_t>(k)]));
    }
    // A walk of fewer than three points cannot enclose an area, so the picture comes back with no
    // primitives and counts as empty.
    if (outline.xs.size() < 3) return g;
    g.prims.push_back(outline);
    const int nr = std::clamp(P.NumThermRects, 0, kMaxThermRects);
    for (int k = 1; k <= nr; ++k) {
        const MeshRect& r = P.ThermRects[static_cast<std::size_t>(k)];
        GeometryPrim p;
        p.kind = GeometryPrim::Polygon;
        p.xs = {px(r.i1), px(r.i2), px(r.i2), px(r.i1)};
        p.ys = {py(r.j1), py(r.j1), py(r.j2), py(r.j2)};
        const std::string name = r.propno >= 1 && r.propno < static_cast<int>(P.ThermProps.size())
                                     ? P.ThermProps[static_cast<std::size_t>(r.propno)].name
                                     : std::string();
        const int index = name.empty() ? -1 : list.IndexOf(name);
        // A material found by name in the list uses the list's colour. An unknown name, or an
        // invalid property number, falls back to the palette by property number.
        p.fill = index >= 0 ? static_cast<uint32_t>(list.at(index).MyColor) : PaletteColour(r.propno);
        g.prims.push_back(std::move(p));
    }
    // The walk again on top, as a line.
    GeometryPrim edge = outline;
    edge.kind = GeometryPrim::Polyline;
    // Repeating the first vertex closes the outline, since a polyline is not closed on its own.
    edge.xs.push_back(edge.xs.front());
    edge.ys.push_back(edge.ys.front());
    g.prims.push_back(std::move(edge));
    Bound(g);
    return g;
}

}  // namespace

ReportContent MakeReportContent(Problem& P, const ReportOptions& o) {
    ReportContent c;
    c.title = o.title;
    // Only the file name is kept, without its folder, upper-cased.
    c.fileName = UpperCase(fs::path(P.CurrentFileName).filename().string());
    const auto text = [&](const char* label, std::vector<std::string> lines) {
        // A section with no lines still gets one empty line, so its label always has a memo line
        // beside it.
        if (lines.empty()) lines.emplace_back();
        c.sections.push_back({ReportBlockKind::Text, label, std::move(lines)});
    };
    text("Input file:", {c.fileName});
    if (o.projectInfo) {
        std::vector<std::string> notes;
        for (const std::string& n : P.ProjectNotes)
            if (!Trim(n).empty()) notes.push_back(n);
        text("Project info:", notes);
    }
    if (o.boundaryFlows) text("Boundary flows:", Myshowsets(P).lines);
    if (o.internalFlows) text("Internal flows:", IntFlowsText(P, false).lines);
    if (o.calculation) text("Calculation:", CalculationLines(P));
    if (o.boundaryConditions) text("Boundary conditions:", BoundaryConditionLines(P));
    // Frame sections carry no lines; the painter fills them with the geometry or field picture.
    if (o.geometry) c.sections.push_back({ReportBlockKind::Geometry, "Geometry:", {}});
    if (o.materials) text("Materials:", MaterialLines(P));
    if (o.fieldPicture) c.sections.push_back({ReportBlockKind::Picture, "Geometry:", {}});
    return c;
}

GeometryPicture MakeGeometry(const Problem& P, const Drawing& d, const MaterialList& list) {
    // The drawing is preferred, but if it yields no primitive with an extent (for example, only
    // hidden layers or images), the input tables are used instead.
    if (!d.empty()) {
        GeometryPicture g = FromDrawing(d, list);
        if (!g.empty()) return g;
    }
    return FromInputTables(P, list);
}

FitRect FitInFrame(double w, double h, double fx, double fy, double fw, double fh) {
    FitRect r;
    // A zero, negative or NaN size of either the picture or the frame gives an all-zero rectangle.
    // Callers should check scale before drawing.
    if (!(w > 0) || !(h > 0) || !(fw > 0) || !(fh > 0)) return r;
    // The smaller ratio keeps the aspect. For example, a 200 × 100 picture in a 100 × 100 frame at
    // (0, 0) gives scale 0.5, size 100 × 50, and position (0, 25).
    r.scale = std::min(fw / w, fh / h);
    r.w = w * r.scale;
    r.h = h * r.scale;
    r.x = fx + (fw - r.w) / 2;
    r.y = fy + (fh - r.h) / 2;
    return r;
}

namespace {

// The characters of a section label that fit beside its memo on one line.
constexpr std::size_t kLabelChars = 14;

// Characters of a UTF-8 text (continuation bytes do not count).
std::size_t CharCount(const std::string& s) {
    std::size_t n = 0;
    for (const char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

// The byte offset of character `n`.
std::size_t ByteOfChar(const std::string& s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t k = 0; k < s.size(); ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80 && chars++ == n) return k;
    return s.size();
}

std::vector<std::string> Wrapped(const std::vector<std::string>& lines, std::size_t width) {
    std::vector<std::string> out;
    for (std::string line : lines) {
        while (width > 0 && CharCount(line) > width) {
            // Cutting at character `width` leaves exactly `width` characters in the first part,
            // without splitting a multi-byte character.
            std::size_t cut = ByteOfChar(line, width);
            const std::size_t blank = line.rfind(' ', cut);
            // A blank is only used if it lies past half the cut, so a long word is not left on a
            // nearly empty line; otherwise the line is cut hard. For example, with width 10,
            // "alpha beta gamma" breaks at the blank after "beta", and the rest becomes "  gamma".
            if (blank != std::string::npos && blank > cut / 2) cut = blank;
            out.push_back(line.substr(0, cut));
            // Continuation lines are indented two spaces, and the blank at the break is dropped.
            line = "  " + line.substr(cut + (line[cut] == ' ' ? 1 : 0));
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace

std::vector<ReportPage> LayoutReport(const ReportContent& c, const ReportLayout& L) {
    // The memo column's width in characters. With the default layout this is (182 − 28.8 − 2) /
    // 1.905 ≈ 79.
    const auto width = static_cast<std::size_t>(std::max(1.0, (L.contentW() - L.memoX - 2) / L.charW));
    std::vector<ReportPage> pages(1);
    double y = L.bodyTop();
    const double bottom = L.bodyBottom();
    const auto newPage = [&] {
        pages.emplace_back();
        y = L.bodyTop();
    };
    for (const ReportSection& s : c.sections) {
        if (s.kind == ReportBlockKind::Text) {
            const std::vector<std::string> lines = Wrapped(s.lines, width);
            std::size_t next = 0;
            bool first = true;
            while (next < lines.size() || first) {
                // The small tolerance lets a line that ends exactly on the bottom edge still fit
                // despite rounding in the running sum.
                if (y + L.lineH > bottom + 1e-9) newPage();
                PlacedBlock b;
                b.kind = s.kind;
                // Only a section's first block carries its label; blocks continued on later pages
                // have an empty label.
                b.label = first ? s.label : std::string();
                b.y = y;
                while (next < lines.size() && y + L.lineH <= bottom + 1e-9) {
                    b.lines.push_back(lines[next++]);
                    y += L.lineH;
                }
                // This also covers a page too short for even one line: the block takes its line
                // anyway and runs past the bottom.
                if (b.lines.empty()) {  // an empty memo still takes its line
                    b.lines.emplace_back();
                    y += L.lineH;
                }
                // A label too long for its column takes two lines ("Boundary" / "conditions:").
                if (first && CharCount(s.label) > kLabelChars && b.lines.size() < 2 && y + L.lineH <= bottom + 1e-9) {
                    b.lines.emplace_back();
                    y += L.lineH;
                }
                b.h = y - b.y;
                pages.back().blocks.push_back(std::move(b));
                first = false;
            }
        } else {
            // A frame is capped at the body height, so it always fits on a fresh page.
            const double h = std::min(s.kind == ReportBlockKind::Geometry ? L.geometryH : L.pictureH, bottom - L.bodyTop());
            if (y + h > bottom + 1e-9) newPage();
            PlacedBlock b;
            b.kind = s.kind;
            b.label = s.label;
            b.y = y;
            b.h = h;
            y += h;
            pages.back().blocks.push_back(std::move(b));
        }
        // The gap follows every section, including the last. If it pushes y past the bottom, the
        // next section's fit check starts a new page.
        y += L.sectionGap;
    }
    return pages;
}

}  // namespace nodra
