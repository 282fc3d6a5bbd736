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

    // The legend in a column at the right edge, scaled to the page's text height. Its place
    // is known before the view is painted, so the isotherm labels keep clear of it.
    const QFontMetrics fm(painter.font(), painter.device());
    const int h = fm.height();
    TextMeasure measure;
    measure.width = [&fm](const std::string& t) { return fm.horizontalAdvance(QString::fromStdString(t)); };
    measure.height = h;
    const FieldMode mode = S.s.mode;
    const bool tempLegend = (mode == FieldMode::T || mode == FieldMode::Q) && S.ShowTempScale;
    const bool matLegend = mode == FieldMode::Mat && S.ShowMatScale;
    const int height = std::min(page.height() / 2, 40 * h);
    // Panel units are screen pixels of a panel one text line per band high: scale them.
    const double k = h / 16.0;
    const int panel = static_cast<int>(height / k);
    int width = std::max(page.width() / 7, 6 * h);
    MatLegendLayout materials;
    if (matLegend) {
        materials = LayoutMatLegend(P, S.colors, panel, 16);
        // Long material names widen the column up to half the page; beyond that they wrap.
        int widest = 0;
        for (const LegendRow& r : materials.items) widest = std::max(widest, measure.width(r.label));
        width = std::max(width, std::min(static_cast<int>(25 * k) + widest + h / 2, page.width() / 2));
    }
    const int left = page.width() - width;
    const int top = h;
    out.legendBox = QRect(page.left() + left, page.top() + top, width, height);
    PaintContext c;
    if (tempLegend || matLegend) c.labelKeepOut.push_back({left, top, left + width, top + height});
    const PaintOutcome painted = PaintPost(P, S, renderer, painter, nullptr, c);
    for (const TextBox& b : painted.isoLabels)
        out.isoLabels.emplace_back(page.left() + b.left, page.top() + b.top, b.right - b.left, b.bottom - b.top);

    const int labelLeft = left + static_cast<int>(25 * k), labelWidth = width - static_cast<int>(25 * k);
    auto text = [&](const std::string& s, int x, int y) {
        painter.setPen(Qt::black);
        painter.drawText(left + x, top + y + fm.ascent(), QString::fromStdString(s));
        out.legendTexts.push_back(s);
    };
    if (tempLegend) {
        const TempLegendLayout L = LayoutTempLegend(P, S.colors, mode == FieldMode::T, S.RequestedBands, panel, 26);
        text(L.title, 0, 0);
        for (const LegendRow& b : L.bands) {
            painter.fillRect(QRect(left + static_cast<int>(2 * k), top + static_cast<int>(b.top * k),
                                   static_cast<int>(20 * k), std::max(1, static_cast<int>(b.height * k))),
                             ToColor(b.color));
            text(b.label, static_cast<int>(25 * k), static_cast<int>(b.labelTop * k));
        }
    } else if (matLegend) {
        text(materials.title, 0, 0);
        for (const LegendRow& r : materials.items) {
            painter.fillRect(QRect(left + static_cast<int>(2 * k), top + static_cast<int>(r.top * k),
                                   static_cast<int>(20 * k), std::max(1, static_cast<int>(r.height * k))),
                             ToColor(r.color));
            // A name wider than the column goes on as many lines as it needs, centred on its row.
            const std::vector<std::string> lines = WrapLabel(r.label, labelWidth, measure);
            int y = top + static_cast<int>(r.labelTop * k) - (static_cast<int>(lines.size()) - 1) * h / 2;
            painter.setPen(Qt::black);
            for (const std::string& line : lines) {
                painter.drawText(labelLeft, y + fm.ascent(), QString::fromStdString(line));
                y += h;
            }
            out.legendTexts.push_back(r.label);
        }
    }
    painter.restore();
    S.view = screen;
    S.view.PostPrinting = false;
    SetViewWindow(S.view);
    return out;
}

}  // namespace nodra
