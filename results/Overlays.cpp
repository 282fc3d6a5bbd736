/*
 * Builds, for one view, the draw lists of the overlays the post-processor paints over the field:
 * boundary labels, material boxes and change lines, modification areas, frame cavities, resistance
 * lines, mesh, axes, mesh coordinates, segment lengths, rotation centre and print frame. Each Draw
 * function starts an empty DrawList, wraps it in a PostCanvas with the view and a text measure,
 * and returns it filled; the settings in PostState choose what is drawn. Arrays of the Problem are
 * indexed from 1, and positions are model metres until PostCanvas turns them into pixels.
 */
#include "results/Overlays.h"

#include <algorithm>
#include <cmath>

#include "core/CellModel.h"
#include "core/Format.h"
#include "core/Problem.h"
#include "results/BCTypeStr.h"
#include "results/PostCanvas.h"
#include "results/PostState.h"

namespace nodra {

namespace {

std::string Num(double x) { return FormatReal(5, true, x); }

const BoundRec* Bound(const Problem& P, int k) {
    // Boundary records start at index 1; k outside 1 .. size − 1 yields null, which BoundaryLabel
    // turns into an empty label.
    if (k < 1 || k >= static_cast<int>(P.bound.size())) return nullptr;
    return &P.bound[static_cast<std::size_t>(k)];
}

// Corner k of the walk (0 .. NumBounds − 1) in model metres.
std::pair<float, float> Corner(const Problem& P, int k) {
    // Wraps k into 0 .. NumBounds − 1, negative k included: with 4 bounds, k = 4 gives 0 and k =
    // −1 gives (−1 + 4) % 4 = 3. The max(…, 1) keeps the modulo off zero when there are no bounds.
    const int c = (k % std::max(P.NumBounds, 1) + P.NumBounds) % std::max(P.NumBounds, 1);
    return {MeshLineX(P, P.BoundPtI[static_cast<std::size_t>(c)]), MeshLineY(P, P.BoundPtJ[static_cast<std::size_t>(c)])};
}

float CellLeft(const Problem& P, int i) {
    return static_cast<float>(P.CellXc[static_cast<std::size_t>(i)] - P.CellDX[static_cast<std::size_t>(i)] / 2);
}
float CellRight(const Problem& P, int i) {
    return static_cast<float>(P.CellXc[static_cast<std::size_t>(i)] + P.CellDX[static_cast<std::size_t>(i)] / 2);
}
float CellBottom(const Problem& P, int j) {
    return static_cast<float>(P.CellYc[static_cast<std::size_t>(j)] - P.CellDY[static_cast<std::size_t>(j)] / 2);
}
float CellTop(const Problem& P, int j) {
    return static_cast<float>(P.CellYc[static_cast<std::size_t>(j)] + P.CellDY[static_cast<std::size_t>(j)] / 2);
}

bool Differs(const Problem& P, int i1, int j1, int i2, int j2) {
    // Both cells must lie in the model (code not 0); a cell outside never marks a material change.
    return P.CellCode(i1, j1) != 0 && P.CellCode(i2, j2) != 0 &&
           (P.CellLambdaX(i1, j1) != P.CellLambdaX(i2, j2) || P.CellLambdaY(i1, j1) != P.CellLambdaY(i2, j2));
}

}  // namespace

std::string BoundaryLabel(const Problem& P, const PostState& S, int k) {
    const BoundRec* b = Bound(P, k);
    if (!b) return "";
    const PostSettings& s = S.s;
    // The options are tried in a fixed order and the first one set wins, so boundary numbers hide
    // every other label.
    if (s.BoundaryNumbers) return std::to_string(k);
    const int type = b->bctype;
    // A type number outside the BCTypes table leaves t null, and the segment then counts as a
    // temperature boundary.
    const BCTypeRec* t = type >= 1 && type < static_cast<int>(P.BCTypes.size()) ? &P.BCTypes[static_cast<std::size_t>(type)] : nullptr;
    const bool flux = t && t->isflux != 0;
    if (s.BCTypesValues) return GetBCTypeStr(P, type);
    if (s.BCTypes) return std::to_string(type);
    if (s.Temperatures) {
        if (flux) return "q=" + Num(b->q);
        // A constant temperature as typed (a run takes 0 °C as 1e-10), a function's as it runs.
        const double T = t && t->isconst ? t->value : b->tb;
        // Zero is written as "T=0" rather than passed through FormatReal.
        return T != 0 ? "T=" + Num(T) : "T=0";
    }
    if (s.HeatFlowsWm) return b->q != 0 ? "q=" + Num(b->q) : "q=0";
    // Flow per metre divides by the length only when it is positive; a zero-length segment shows
    // "q=0".
    if (s.HeatFlowsWm2) return b->q != 0 && b->len > 0 ? "q=" + Num(b->q / b->len) : "q=0";
    if (s.BoundaryLengths) return "L=" + Num(b->len);
    return "";
}

DrawList DrawBoundaryLabels(const Problem& P, const PostState& S, const TextMeasure& m) {
    DrawList list;
    const PostSettings& s = S.s;
    if (P.NumBounds < 1 || P.NumCellsX < 1) return list;
    PostCanvas c(S.view, m, list);
    c.setPen(s.AxisColor);
    c.setFontColor(s.AxisColor);
    // Segment k runs from corner k − 1 to corner k, and the last wraps back to corner 0: with 4
    // bounds, segment 4 joins corners 3 and 0.
    for (int k = 1; k <= P.NumBounds; ++k) {
        const auto [x1, y1] = Corner(P, k - 1);
        const auto [x2, y2] = Corner(P, k);
        if (s.OutlineBoundaries) c.LineModel(x1, y1, x2, y2);
        if (s.BoundaryNumbers) {
            // A circle around the corner, as wide as an "s".
            const DevicePoint d = ModelToPixel(S.view, x1, y1);
            const int r = std::max(c.textWidth("s") / 2, 1);
            c.EllipseDevice(d.X - r, d.Y - r, d.X + r, d.Y + r);
        }
        const std::string label = BoundaryLabel(P, S, k);
        // An empty label also covers a k with no record, so the Bound(P, k) dereference below is
        // only reached with a record.
        if (label.empty()) continue;
        // The offset point only gives TextBeside a direction from the midpoint; if 0.1 m lands on
        // the midpoint's pixel, the label is centred on it.
        const float mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
        float xd = mx, yd = my;
        // The label stands on the side the walk direction gives: +x below, −x above, −y left,
        // +y right; a counter-clockwise walk puts every label outside.
        switch (Bound(P, k)->dir) {
            case 0: yd -= 0.1f; break;
            case 1: yd += 0.1f; break;
            case 2: xd -= 0.1f; break;
            default: xd += 0.1f; break;
        }
        c.TextBeside(label, mx, my, xd, yd);
    }
    return list;
}

DrawList DrawOverlays(const Problem& P, const PostState& S, bool black, const TextMeasure& m) {
    DrawList list;
    const PostSettings& s = S.s;
    if (P.NumCellsX < 1 || P.NumCellsY < 1) return list;
    PostCanvas c(S.view, m, list);
    c.setFontColor(s.AxisColor);
    // 1. Material rectangles.
    if (s.Boxes) {
        for (int k = 1; k <= P.NumThermRects; ++k) {
            const MeshRect& r = P.ThermRects[static_cast<std::size_t>(k)];
            uint32_t pen = 0;
            if (!black) {
                int row = 1;
                // The material of rectangle k is read from the properties at k + 1, clamped to the
                // last entry of ThermProps.
                const ThermPropRec& prop = P.ThermProps[static_cast<std::size_t>(std::min<int>(k + 1, static_cast<int>(P.ThermProps.size()) - 1))];
                // The colour row is the first legend row whose value matches the material's lx
                // within 1e-6; with no match row 1 is kept.
                for (int n = 1; n <= S.colors.NumMatRows && n <= MaxMatRows; ++n)
                    if (std::fabs(S.colors.MatValues[static_cast<std::size_t>(n)] - prop.lx) < 0.000001f) {
                        row = n;
                        break;
                    }
                // Rows above 15 fall back to colour 0 of BoxColors.
                if (row > 15) row = 0;
                pen = S.colors.BoxColors[static_cast<std::size_t>(row)];
            }
            c.setPen(pen);
            c.RectOutline(P, r.i1, r.j1, r.i2, r.j2);
        }
    }
    // 2. Lines where the material changes along the rectangles' mesh lines.
    if (s.OutlineMaterials) {
        c.setPen(s.AxisColor);
        const int nx = P.NumCellsX, ny = P.NumCellsY;
        for (int k = 1; k <= P.NumThermRects; ++k) {
            const MeshRect& r = P.ThermRects[static_cast<std::size_t>(k)];
            const CellBlock b = CellsOfRect(P, r.i1, r.j1, r.i2, r.j2);
            if (b.empty()) continue;
            // Bottom and top lines: the row u just below the line against u + 1.
            for (const int u : {b.ja - 1, b.jb}) {
                // u and u + 1 must both be grid rows, so a block edge on the grid's border draws
                // nothing.
                if (u < 1 || u >= ny) continue;
                int run = -1;
                // Running to ib + 1, where counts is always false, closes a run that reaches the
                // block's last column. With ia = 3, ib = 6 and changes at columns 4 and 5, the run
                // opens at 4 and at i = 6 one line is drawn from the left of cell 4 to the right
                // of cell 5.
                for (int i = b.ia; i <= b.ib + 1; ++i) {
                    const bool counts = i <= b.ib && Differs(P, i, u, i, u + 1);
                    if (counts && run < 0) run = i;
                    if (!counts && run >= 0) {
                        c.LineModel(CellLeft(P, run), CellTop(P, u), CellRight(P, i - 1), CellTop(P, u));
                        run = -1;
                    }
                }
            }
            for (const int u : {b.ia - 1, b.ib}) {
                // The vertical lines do the same along column u's right edge, comparing column u
                // with u + 1 row by row.
                if (u < 1 || u >= nx) continue;
                int run = -1;
                for (int j = b.ja; j <= b.jb + 1; ++j) {
                    const bool counts = j <= b.jb && Differs(P, u, j, u + 1, j);
                    if (counts && run < 0) run = j;
                    if (!counts && run >= 0) {
                        c.LineModel(CellRight(P, u), CellBottom(P, run), CellRight(P, u), CellTop(P, j - 1));
                        run = -1;
                    }
                }
            }
        }
    }
    // 3. Modification areas and pipes.
    if (s.InternalModAreas || s.InternalModLabels) {
        c.setPen(black ? 0 : s.IntModColor);
        for (int a = 1; a <= P.NumModAreas; ++a) {
            const ModAreaRec& area = P.ModAreas[static_cast<std::size_t>(a)];
            if (s.InternalModAreas) {
                c.RectOutline(P, area.i1, area.j1, area.i2, area.j2);
                const ModTypeRec* t = AreaType(P, area);
                if (t && (t->kind == kModPipeSource || t->kind == kModPipeTemp)) {
                    const CellBlock b = CellsOfRect(P, area.i1, area.j1, area.i2, area.j2);
                    for (int i = b.ia; i <= b.ib; ++i)
                        for (int j = b.ja; j <= b.jb; ++j) {
                            // Only cells that CentreInPipe accepts are filled, which approximates
                            // the pipe's section in whole cells.
                            if (!CentreInPipe(P, area, i, j)) continue;
                            const float xs[4] = {CellLeft(P, i), CellRight(P, i), CellRight(P, i), CellLeft(P, i)};
                            const float ys[4] = {CellBottom(P, j), CellBottom(P, j), CellTop(P, j), CellTop(P, j)};
                            c.PolygonModel(xs, ys, 4, true);
                        }
                    // A rotated view would need a rotated ellipse: none is drawn then.
                    if (!S.view.ViewRotated)
                        c.EllipseModel(area.cx - area.ax, area.cy - area.ay, area.cx + area.ax, area.cy + area.ay);
                }
            }
            if (s.InternalModLabels) {
                // The label "area:type" is centred between the area's mesh lines.
                const float x = (MeshLineX(P, area.i1) + MeshLineX(P, area.i2)) / 2;
                const float y = (MeshLineY(P, area.j1) + MeshLineY(P, area.j2)) / 2;
                c.TextCentred(std::to_string(a) + ":" + std::to_string(area.modtype), x, y);
            }
        }
    }
    // 4. Frame cavities: numbers and equivalent conductivities, in red.
    if ((s.FrameCavities || s.FrameCavitiesCond) && P.NumFrameCavs > 0) {
        // The current font colour is saved and restored after the red cavity texts, so later text
        // keeps the axis colour.
        const uint32_t font = c.fontColor();
        c.setFontColor(Rgb(255, 0, 0));
        for (int n = 1; n <= P.NumFrameCavs && n < static_cast<int>(P.FrameCavs.size()); ++n) {
            const FrameCavRec& f = P.FrameCavs[static_cast<std::size_t>(n)];
            std::string text;
            if (s.FrameCavities) text = std::to_string(n);
            // With both options the text reads "n: λ"; with only the conductivity the separator is
            // left out.
            if (s.FrameCavitiesCond) text += (s.FrameCavities ? ": " : "") + FormatReal(3, true, f.lambda);
            // Cavity cell ranges are clamped into the grid, so the label's position never reads
            // outside the cell arrays.
            const int ia = std::clamp(f.imin, 1, P.NumCellsX), ib = std::clamp(f.imax, 1, P.NumCellsX);
            const int ja = std::clamp(f.jmin, 1, P.NumCellsY), jb = std::clamp(f.jmax, 1, P.NumCellsY);
            c.TextCentred(text, (CellLeft(P, ia) + CellRight(P, ib)) / 2, (CellBottom(P, ja) + CellTop(P, jb)) / 2);
        }
        c.setFontColor(font);
    }
    // 5. The cell that limits the stable time step.
    if (s.MarkStableCell && P.CritCellI >= 1 && P.CritCellI <= P.NumCellsX && P.CritCellJ >= 1 &&
        P.CritCellJ <= P.NumCellsY)
        c.TextCentred(" dt ", static_cast<float>(P.CellXc[static_cast<std::size_t>(P.CritCellI)]),
                      static_cast<float>(P.CellYc[static_cast<std::size_t>(P.CritCellJ)]));
    return list;
}

DrawList DrawResistanceLines(const Problem& P, const PostState& S) {
    DrawList list;
    if (!S.s.ResistanceLines) return list;
    // No text is drawn here, so a default TextMeasure is enough for the canvas.
    TextMeasure none;
    PostCanvas c(S.view, none, list);
    const bool printing = S.view.PostPrinting;
    // In print the lines take the label colour with setPen's flag clear; on screen they are red
    // with it set.
    c.setPen(printing ? S.s.LabelColor : Rgb(255, 0, 0), !printing);
    for (int k = 1; k <= P.NumResLines && k < static_cast<int>(P.ResLines.size()); ++k) {
        const MeshRect& r = P.ResLines[static_cast<std::size_t>(k)];
        c.LineModel(MeshLineX(P, r.i1), MeshLineY(P, r.j1), MeshLineX(P, r.i2), MeshLineY(P, r.j2));
    }
    return list;
}

DrawList DrawMeshLines(const Problem& P, const PostState& S) {
    DrawList list;
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    if (nx < 1 || ny < 1) return list;
    TextMeasure none;
    PostCanvas c(S.view, none, list);
    c.setPen(S.s.MeshColor);
    DevicePoint lastUpperRight{INT32_MIN, INT32_MIN};
    // Rows are visited from the top down and cells left to right; the pixel check below compares
    // each cell with the last one outlined in this order.
    for (int n = ny; n >= 1; --n) {
        for (int i = 1; i <= nx; ++i) {
            if (P.CellCode(i, n) == 0) continue;
            // CellCode is read one cell beyond each side, so cells on the grid's border count as
            // edges.
            const bool edge = P.CellCode(i - 1, n) == 0 || P.CellCode(i + 1, n) == 0 || P.CellCode(i, n - 1) == 0 ||
                              P.CellCode(i, n + 1) == 0;
            // The chequerboard draws every grid line once.
            if ((i + n) % 2 == 0 && !edge) continue;
            const DevicePoint a = ModelToPixel(S.view, CellLeft(P, i), CellBottom(P, n));
            // Cells below a pixel: one outline per pixel position.
            if (a.X == lastUpperRight.X && a.Y == lastUpperRight.Y) continue;
            const float xs[4] = {CellLeft(P, i), CellRight(P, i), CellRight(P, i), CellLeft(P, i)};
            const float ys[4] = {CellBottom(P, n), CellBottom(P, n), CellTop(P, n), CellTop(P, n)};
            c.PolygonModel(xs, ys, 4, false);
            lastUpperRight = ModelToPixel(S.view, CellRight(P, i), CellTop(P, n));
        }
    }
    return list;
}

DrawList DrawAxes(const Problem& P, const PostState& S, const TextMeasure& m) {
    DrawList list;
    PostCanvas c(S.view, m, list);
    c.setPen(S.s.AxisColor);
    c.setFontColor(S.s.AxisColor);
    const float W = static_cast<float>(P.ModelWidth), H = static_cast<float>(P.ModelHeight);
    // Each axis runs to 1.05 of the model size, with an arrowhead back to 1.02 and 0.01 of the
    // size to either side; the names stand at 1.1.
    c.LineModel(0, 0, 1.05f * W, 0);
    c.LineModel(1.05f * W, 0, 1.02f * W, 0.01f * W);
    c.LineModel(1.05f * W, 0, 1.02f * W, -0.01f * W);
    c.LineModel(0, 0, 0, 1.05f * H);
    c.LineModel(0, 1.05f * H, 0.01f * H, 1.02f * H);
    c.LineModel(0, 1.05f * H, -0.01f * H, 1.02f * H);
    c.TextCentred("x", 1.1f * W, 0);
    c.TextCentred("y", 0, 1.1f * H);
    return list;
}

DrawList DrawMeshCoordinates(const Problem& P, const PostState& S, const TextMeasure& m, int e, int toolbarHeight) {
    DrawList list;
    PostCanvas c(S.view, m, list);
    c.setPen(S.s.AxisColor);
    c.setFontColor(S.s.AxisColor);
    const ViewGeometry& V = S.view;
    // The pixel row of the view's lower edge, counted with the toolbar's height; the bottom ticks
    // and numbers are placed from it.
    const int bottom = V.height - static_cast<int>(std::nearbyint(ViewToPixelY(V, V.ymin))) + toolbarHeight;
    const int left = static_cast<int>(std::nearbyint(ViewToPixelX(V, V.xmin)));
    // The width of "11" reserves room for the mesh-point numbers left of the vertical ticks.
    const int w11 = c.textWidth("11");
    double sum = 0;
    // Point 0 is at 0 and point i at the sum of the first i segment lengths.
    for (int i = 0; i <= P.NumMeshPointsX; ++i) {
        if (i > 0) sum += P.SegLenX[static_cast<std::size_t>(i)];
        const float x = static_cast<float>(sum);
        const std::string text = std::to_string(i);
        if (S.s.InputMeshCoordinatesOnAxes) {
            // On the axes each number stands below its point (x beside y) with a tick from 2 pen
            // widths on one side of the axis to 7 on the other.
            c.TextBeside(text, x, 0, x, -0.1f);
            const DevicePoint d = ModelToPixel(V, x, 0);
            c.LineDevice(d.X, d.Y - 2 * e, d.X, d.Y + 7 * e);
        }
        if (S.s.InputMeshCoordinates) {
            const int X = ModelToPixel(V, x, 0).X;
            c.LineDevice(X, bottom - 20 * e, X, bottom - 30 * e);
            c.TextAtDevice(text, X - c.textWidth(text) / 2, bottom - 10 * e - c.textHeight() / 2);
        }
    }
    sum = 0;
    for (int j = 0; j <= P.NumMeshPointsY; ++j) {
        if (j > 0) sum += P.SegLenY[static_cast<std::size_t>(j)];
        const float y = static_cast<float>(sum);
        const std::string text = std::to_string(j);
        if (S.s.InputMeshCoordinatesOnAxes) {
            c.TextBeside(text, 0, y, -0.1f, y);
            const DevicePoint d = ModelToPixel(V, 0, y);
            c.LineDevice(d.X + 2 * e, d.Y, d.X - 7 * e, d.Y);
        }
        if (S.s.InputMeshCoordinates) {
            const int Y = ModelToPixel(V, 0, y).Y;
            c.LineDevice(left + 10 * e + w11, Y, left + 20 * e + w11, Y);
            c.TextAtDevice(text, left + w11 / 2, Y - c.textHeight() / 2);
        }
    }
    return list;
}

DrawList DrawSegmentLengths(const Problem& P, const PostState& S, const TextMeasure& m, int e, int toolbarHeight) {
    DrawList list;
    const int option = S.s.SegmentLengths;
    if (option == 0) return list;
    PostCanvas c(S.view, m, list);
    c.setFontColor(S.s.AxisColor);
    const ViewGeometry& V = S.view;
    const int base = V.height - static_cast<int>(std::nearbyint(ViewToPixelY(V, V.ymin))) + toolbarHeight - 25 * e;
    const int left = static_cast<int>(std::nearbyint(ViewToPixelX(V, V.xmin))) + 20 * e;
    // Option 1 shows each segment's length, 2 the same times 1000, 3 the running total, 4 the
    // total times 1000, and any other value the segment's cell count.
    auto text = [option](double len, double cumulative, int cells) {
        switch (option) {
            case 1: return FormatReal(5, true, len);
            case 2: return FormatReal(5, true, len * 1000);
            case 3: return FormatReal(5, true, cumulative);
            case 4: return FormatReal(5, true, cumulative * 1000);
            default: return std::to_string(cells);
        }
    };
    const bool atEnd = option == 3 || option == 4;
    double sum = 0;
    for (int i = 1; i <= P.NumMeshPointsX; ++i) {
        const double len = P.SegLenX[static_cast<std::size_t>(i)];
        // A running total is placed at its segment's end, anything else at its middle: with
        // segments 0.1 and 0.2, option 1 puts 0.1 at 0.05 and 0.2 at 0.2, option 3 puts 0.1 at 0.1
        // and 0.3 at 0.3.
        const float x = static_cast<float>(atEnd ? sum + len : sum + len / 2);
        // The sum is advanced before the label is made, so the running total includes the current
        // segment.
        sum += len;
        const std::string t = text(len, sum, P.SegCellsX[static_cast<std::size_t>(i)]);
        const int X = ModelToPixel(V, x, 0).X;
        c.TextAtDevice(t, X - c.textWidth(t) / 2, base - c.textHeight() / 2);
    }
    sum = 0;
    for (int j = 1; j <= P.NumMeshPointsY; ++j) {
        const double len = P.SegLenY[static_cast<std::size_t>(j)];
        const float y = static_cast<float>(atEnd ? sum + len : sum + len / 2);
        sum += len;
        const std::string t = text(len, sum, P.SegCellsY[static_cast<std::size_t>(j)]);
        const int Y = ModelToPixel(V, 0, y).Y;
        c.TextAtDevice(t, left, Y - c.textHeight() / 2);
    }
    return list;
}

DrawList DrawRotationCentre(const PostState& S, const TextMeasure& m) {
    DrawList list;
    PostCanvas c(S.view, m, list);
    c.setFontColor(S.s.AxisColor);
    c.setTextBackground(true, S.s.BackColor);
    const DevicePoint o = ViewToDevice(S.view, 0, 0);
    c.TextAtDevice("+", o.X - 5, o.Y - 7);
    return list;
}

DrawList DrawPrintFrame(int clientWidth) {
    DrawList list;
    // The frame is 80 % of the client width less 20 pixels, with w = 5 once 80 % falls below 25;
    // its height is w / 0.7. A 500-pixel client gives w = 380 and h = 543, drawn from (10, 10).
    int w = static_cast<int>(std::nearbyint(clientWidth * 0.8)) - 20;
    if (std::nearbyint(clientWidth * 0.8) < 25) w = 5;
    const int h = static_cast<int>(std::nearbyint(w / 0.7));
    const uint32_t green = Rgb(0, 128, 0);
    list.segments.push_back({10, 10, w + 10, 10, green, false, 0});
    list.segments.push_back({w + 10, 10, w + 10, h + 10, green, false, 0});
    list.segments.push_back({w + 10, h + 10, 10, h + 10, green, false, 0});
    list.segments.push_back({10, h + 10, 10, 10, green, false, 0});
    return list;
}

}  // namespace nodra
