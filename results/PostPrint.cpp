#include "results/PostPrint.h"

#include <QFontMetrics>
#include <algorithm>

#include "core/Problem.h"
#include "results/FieldRender.h"
#include "results/Legend.h"
#include "results/PostPainter.h"
#include "results/PostState.h"

namespace nodra {

namespace {

QColor ToColor(uint32_t c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

}  // namespace

PageOutcome PaintPage(Problem& P, PostState& S, FieldRenderer& renderer, QPainter& painter, const QRect& page) {
    PageOutcome out;
    const ViewGeometry screen = S.view;
    S.view.PostPrinting = true;
    SetPixelArea(S.view, page.width(), page.height());
    SetViewWindow(S.view);
    painter.save();
    painter.translate(page.topLeft());
    painter.fillRect(QRect(0, 0, page.width(), page.height()), Qt::white);
    PaintContext c;
    PaintPost(P, S, renderer, painter, nullptr, c);

    // The legend in a column at the right edge, scaled to the page's text height.
    const QFontMetrics fm(painter.font(), painter.device());
    const int h = fm.height();
    const int width = std::max(page.width() / 7, 6 * h);
    const int height = std::min(page.height() / 2, 40 * h);
    const int left = page.width() - width;
    const int top = h;
    out.legendBox = QRect(page.left() + left, page.top() + top, width, height);
    // Panel units are screen pixels of a panel one text line per band high: scale them.
    const double k = h / 16.0;
    const int panel = static_cast<int>(height / k);
    auto text = [&](const std::string& s, int x, int y) {
        painter.setPen(Qt::black);
        painter.drawText(left + x, top + y + fm.ascent(), QString::fromStdString(s));
        out.legendTexts.push_back(s);
    };
    const FieldMode mode = S.s.mode;
    if ((mode == FieldMode::T || mode == FieldMode::Q) && S.ShowTempScale) {
        const TempLegendLayout L = LayoutTempLegend(P, S.colors, mode == FieldMode::T, S.RequestedBands, panel, 26);
        text(L.title, 0, 0);
        for (const LegendRow& b : L.bands) {
            painter.fillRect(QRect(left + static_cast<int>(2 * k), top + static_cast<int>(b.top * k),
                                   static_cast<int>(20 * k), std::max(1, static_cast<int>(b.height * k))),
                             ToColor(b.color));
            text(b.label, static_cast<int>(25 * k), static_cast<int>(b.labelTop * k));
        }
    } else if (mode == FieldMode::Mat && S.ShowMatScale) {
        const MatLegendLayout L = LayoutMatLegend(P, S.colors, panel, 16);
        text(L.title, 0, 0);
        for (const LegendRow& r : L.items) {
            painter.fillRect(QRect(left + static_cast<int>(2 * k), top + static_cast<int>(r.top * k),
                                   static_cast<int>(20 * k), std::max(1, static_cast<int>(r.height * k))),
                             ToColor(r.color));
            text(r.label, static_cast<int>(25 * k), static_cast<int>(r.labelTop * k));
        }
    }
    painter.restore();
    S.view = screen;
    S.view.PostPrinting = false;
    SetViewWindow(S.view);
    return out;
}

}  // namespace nodra
