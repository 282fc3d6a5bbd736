#include "results/PostPainter.h"

#include "core/Problem.h"
#include "results/PostCanvas.h"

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

bool ClearsBackground(const PostState& S, const PaintContext& c) {
    if (c.keepImage || S.view.PostPrinting) return false;
    if (c.runRefresh) {
        const PostSettings& s = S.s;
        const bool overwrite = S.colors.AllBandsShown && !s.Iso && !s.Qarr && !s.FrameCavitiesCond &&
                               !s.HeatFlowsWm && !s.HeatFlowsWm2 && !s.Temperatures && !s.ShowSimulationTime &&
                               s.mode != FieldMode::None;
        if (overwrite) return false;
    }
    return true;
}

void DrawMesh(const Problem& P, PostState& S, QPainter& painter) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    if (nx < 1 || ny < 1) return;
    painter.save();
    painter.setPen(ToColor(S.s.MeshColor));
    painter.setBrush(Qt::NoBrush);
    const ViewGeometry& V = S.view;
    DevicePoint lastUpperRight{INT32_MIN, INT32_MIN};
    for (int n = ny; n >= 1; --n) {
        for (int i = 1; i <= nx; ++i) {
            if (P.CellCode(i, n) == 0) continue;
            const bool edge = P.CellCode(i - 1, n) == 0 || P.CellCode(i + 1, n) == 0 || P.CellCode(i, n - 1) == 0 ||
                              P.CellCode(i, n + 1) == 0;
            if ((i + n) % 2 == 0 && !edge) continue;
            const auto si = static_cast<std::size_t>(i), sn = static_cast<std::size_t>(n);
            const float x1 = static_cast<float>(P.CellXc[si] - P.CellDX[si] / 2);
            const float x2 = static_cast<float>(P.CellXc[si] + P.CellDX[si] / 2);
            const float y1 = static_cast<float>(P.CellYc[sn] - P.CellDY[sn] / 2);
            const float y2 = static_cast<float>(P.CellYc[sn] + P.CellDY[sn] / 2);
            const DevicePoint a = ModelToPixel(V, x1, y1);
            // Cells below a pixel: one outline per pixel position.
            if (a.X == lastUpperRight.X && a.Y == lastUpperRight.Y) continue;
            const DevicePoint b = ModelToPixel(V, x2, y1), c = ModelToPixel(V, x2, y2), d = ModelToPixel(V, x1, y2);
            const QPoint poly[4] = {{a.X, a.Y}, {b.X, b.Y}, {c.X, c.Y}, {d.X, d.Y}};
            painter.drawPolygon(poly, 4);
            lastUpperRight = c;
        }
    }
    painter.restore();
}

PaintOutcome PaintPost(Problem& P, PostState& S, FieldRenderer& renderer, QPainter& painter, QImage* image,
                       const PaintContext& c) {
    PaintOutcome out;
    const PostSettings& s = S.s;
    const ViewGeometry& V = S.view;
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (ClearsBackground(S, c)) painter.fillRect(QRect(0, 0, V.width, V.height), ToColor(s.BackColor));
    const bool held = c.mouseHeld || c.keyHeld;
    const bool fieldOn = s.mode != FieldMode::None;

    if (s.MeshDown && !fieldOn && !c.mouseHeld) DrawMesh(P, S, painter);

    if (fieldOn && !held && P.NumCellsX > 0 && P.NumCellsY > 0) {
        FieldOptions o;
        o.mode = s.mode;
        o.showInCavities = s.ShowTQInCavities;
        o.meshDown = s.MeshDown;
        if (FieldByPixel(P, S, c)) {
            if (image && !V.PostPrinting) {
                // The painter draws on this image: it ends while the pixels are written
                // straight into the scan lines, and begins again for the layers above.
                const QFont font = painter.font();
                painter.end();
                out.field = renderer.DrawFieldByPixel(P, V, S.colors, o, *image);
                painter.begin(image);
                painter.setFont(font);
                painter.setRenderHint(QPainter::Antialiasing, false);
            } else {
                QImage layer(V.width, V.height, QImage::Format_ARGB32);
                layer.fill(Qt::transparent);
                out.field = renderer.DrawFieldByPixel(P, V, S.colors, o, layer);
                painter.drawImage(0, 0, layer);
            }
            if (s.MeshDown) DrawMesh(P, S, painter);
        } else {
            out.field = renderer.DrawFieldByCell(P, V, S.colors, o, painter);
        }
        out.fieldPainted = true;
        out.countText = FieldCountText(out.field);
    }
    return out;
}

}  // namespace nodra
