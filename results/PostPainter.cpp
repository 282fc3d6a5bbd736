#include "results/PostPainter.h"

#include <QFontMetrics>
#include <algorithm>
#include <memory>

#include "core/Format.h"
#include "core/Problem.h"
#include "results/HeatFlowArrows.h"
#include "results/Isotherms.h"
#include "results/Overlays.h"

namespace nodra {

namespace {

QColor ToColor(uint32_t c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

bool FieldByPixel(const Problem& P, const PostState& S, const PaintContext& c) {
    const PostSettings& s = S.s;
    if (s.mode == FieldMode::Mat || S.view.PostPrinting) return PixelDrawIsFaster(P, S.view, s.DirectBufferDraw);
    if (s.DirectBufferDraw) return true;
    switch (s.method) {
        case DrawMethod::Fastest: return PixelDrawIsFaster(P, S.view, false);
        case DrawMethod::PixelByPixel: return !c.mouseHeld;
        case DrawMethod::CellByCell: return false;
    }
    return true;
}

}  // namespace

TextMeasure MeasureOf(const QPainter& painter) {
    auto fm = std::make_shared<QFontMetrics>(painter.font(), painter.device());
    TextMeasure m;
    m.width = [fm](const std::string& text) { return fm->horizontalAdvance(QString::fromStdString(text)); };
    m.height = fm->height();
    return m;
}

bool ClearsBackground(const PostState& S, const PaintContext& c) {
    if (c.keepImage || S.view.PostPrinting) return false;
    if (c.runRefresh) {
        const PostSettings& s = S.s;
        const bool cavityLabels = s.FrameCavitiesCond;
        const bool overwrite = S.colors.AllBandsShown && !s.Iso && !s.Qarr && !cavityLabels && !s.HeatFlowsWm &&
                               !s.HeatFlowsWm2 && !s.Temperatures && !s.ShowSimulationTime &&
                               s.mode != FieldMode::None;
        if (overwrite) return false;
    }
    return true;
}

PaintOutcome PaintPost(Problem& P, PostState& S, FieldRenderer& renderer, QPainter& painter, QImage* image,
                       const PaintContext& c) {
    PaintOutcome out;
    const PostSettings& s = S.s;
    const ViewGeometry& V = S.view;
    const bool printing = V.PostPrinting;
    // Lines on the printer take the print pen; the arrows their own.
    const int lines = printing ? std::max(P.PrintPenLines, 1) : c.penWidth;
    const int arrows = printing ? std::max(P.PrintPenArrows, 1) : c.penWidth;
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (ClearsBackground(S, c)) painter.fillRect(QRect(0, 0, V.width, V.height), ToColor(s.BackColor));
    const bool held = c.mouseHeld || c.keyHeld;
    const bool fieldOn = s.mode != FieldMode::None && !S.arrows.ArrowSliderDrag;
    TextMeasure m = MeasureOf(painter);
    auto paint = [&](const DrawList& list, int width) { PaintDrawList(painter, list, width); };

    if (s.PreviewPrint) paint(DrawPrintFrame(V.width), lines);
    if (!printing && !s.DirectBufferDraw) {
        if (s.anyBoundOption()) paint(DrawBoundaryLabels(P, S, m), lines);
        if (s.Axes) paint(DrawAxes(P, S, m), lines);
    }
    if (s.MeshDown && s.mode == FieldMode::None && !c.mouseHeld) paint(DrawMeshLines(P, S), lines);
    if (!s.DirectBufferDraw) paint(DrawOverlays(P, S, false, m), lines);
    if (!printing && s.ShowRotationCentre) paint(DrawRotationCentre(S, m), lines);

    if (!held && P.NumCellsX > 0 && P.NumCellsY > 0) {
        if (s.ShowSimulationTime && P.TransientRun) {
            DrawList t;
            t.texts.push_back({SecToTimeStr(P.CurTime), 2, 2, s.AxisColor, false, 0});
            paint(t, lines);
        }
        bool byPixel = false;
        if (fieldOn) {
            FieldOptions o;
            o.mode = s.mode;
            o.showInCavities = s.ShowTQInCavities;
            o.meshDown = s.MeshDown;
            byPixel = FieldByPixel(P, S, c);
            if (byPixel) {
                if (image && !printing) {
                    // The painter draws on this image: it ends while the pixels are written
                    // straight into the scan lines, and begins again for the layers above.
                    const QFont font = painter.font();
                    painter.end();
                    out.field = renderer.DrawFieldByPixel(P, V, S.colors, o, *image);
                    painter.begin(image);
                    painter.setFont(font);
                    painter.setRenderHint(QPainter::Antialiasing, false);
                } else {
                    // A printer page holds far more pixels than the field has detail: the
                    // field is painted at most 2400 pixels across and stretched onto the page.
                    const double k = std::min(1.0, 2400.0 / std::max({V.width, V.height, 1}));
                    ViewGeometry small = V;
                    SetPixelArea(small, std::max(1, static_cast<int>(V.width * k)), std::max(1, static_cast<int>(V.height * k)));
                    SetViewWindow(small);
                    QImage layer(small.width, small.height, QImage::Format_ARGB32);
                    layer.fill(Qt::transparent);
                    out.field = renderer.DrawFieldByPixel(P, small, S.colors, o, layer);
                    painter.drawImage(QRect(0, 0, V.width, V.height), layer);
                }
            } else {
                out.field = renderer.DrawFieldByCell(P, V, S.colors, o, painter);
            }
            out.fieldPainted = true;
            out.countText = FieldCountText(out.field);
        }
        if (byPixel && s.MeshDown) paint(DrawMeshLines(P, S), lines);
        if (s.Qarr) {
            QarrNormalize(P, V, S.arrows, S.colors, s.BackColor);
            paint(DrawHeatFlowArrows(P, V, S.arrows, S.colors, s.BackColor, s.mode == FieldMode::T, true), arrows);
        }
        if (s.Iso && !S.arrows.ArrowSliderDrag) {
            // The boundary numbers and values drawn over the field stay readable.
            std::vector<TextBox> keepOut = c.labelKeepOut;
            if (s.anyBoundOption())
                for (const DrawText& t : DrawBoundaryLabels(P, S, m).texts)
                    keepOut.push_back({t.left, t.top, t.left + m.width(t.text), t.top + m.height});
            const DrawList iso = DrawIsotherms(P, V, S.iso, s.BackColor, s.ShowTQInCavities, m, keepOut);
            for (const DrawText& t : iso.texts)
                out.isoLabels.push_back({t.left, t.top, t.left + m.width(t.text), t.top + m.height});
            paint(iso, lines);
        }
    }
    if (s.mode != FieldMode::None && !held) paint(DrawOverlays(P, S, true, m), lines);
    if (s.anyBoundOption()) paint(DrawBoundaryLabels(P, S, m), lines);
    paint(DrawResistanceLines(P, S), lines);
    if (s.PreviewPrint) paint(DrawPrintFrame(V.width), lines);
    if (s.InputMeshCoordinates || s.InputMeshCoordinatesOnAxes)
        paint(DrawMeshCoordinates(P, S, m, lines, c.toolbarHeight), lines);
    if (s.SegmentLengths != 0) paint(DrawSegmentLengths(P, S, m, lines, c.toolbarHeight), lines);
    if (s.Axes) paint(DrawAxes(P, S, m), lines);
    return out;
}

}  // namespace nodra
