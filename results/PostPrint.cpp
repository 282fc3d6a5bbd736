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
    // The legends the window shows, stacked as in its legend column: panel units are screen
    // pixels of a panel one text line per band high, scaled to the page. The page asks for the
    // bands the window shows, so that printing keeps the window's band count and filter.
    const int height = std::min(page.height() / 2, 40 * h);
    const double k = h / 16.0;
    const int panel = static_cast<int>(height / k);
    LegendMetrics metrics;
    metrics.buttonRowHeight = 0;  // no buttons on paper
    metrics.labelHeight = 16;
    const int requested = S.RequestedBands;
    S.RequestedBands = S.colors.NumBands;
    const LegendColumnLayout L = LayoutLegendColumn(P, S, panel, metrics);
    S.RequestedBands = requested;
    int width = std::max(page.width() / 7, 6 * h);
    if (L.showMat) {
        // Long material names widen the column up to half the page; beyond that they are cut.
        int widest = measure.width(L.mat.title) - static_cast<int>(23 * k);
        for (const LegendRow& r : L.mat.items) widest = std::max(widest, measure.width(r.label));
        width = std::max(width, std::min(static_cast<int>(25 * k) + widest + h / 2, page.width() / 2));
    }
    const int left = page.width() - width;
    const int top = h;
    out.legendBox = QRect(page.left() + left, page.top() + top, width, height);
    PaintContext c;
    if (L.showTemp || L.showMat) c.labelKeepOut.push_back({left, top, left + width, top + height});
    const PaintOutcome painted = PaintPost(P, S, renderer, painter, nullptr, c);
    for (const TextBox& b : painted.isoLabels)
        out.isoLabels.emplace_back(page.left() + b.left, page.top() + b.top, b.right - b.left, b.bottom - b.top);

    const int labelLeft = static_cast<int>(25 * k), labelWidth = width - labelLeft - h / 4;
    auto text = [&](const std::string& s, int x, int y, int room) {
        painter.setPen(Qt::black);
        painter.drawText(left + x, top + y + fm.ascent(), QString::fromStdString(ElideLabel(s, room, measure)));
        out.legendTexts.push_back(s);
    };
    auto swatch = [&](const LegendRow& r, int panelTop) {
        painter.fillRect(QRect(left + static_cast<int>(2 * k), top + static_cast<int>((panelTop + r.top) * k),
                               static_cast<int>(20 * k), std::max(1, static_cast<int>(r.height * k))),
                         ToColor(r.color));
    };
    if (L.showTemp) {
        text(L.temp.title, 0, static_cast<int>(L.tempTop * k), width);
        for (std::size_t i = 0; i < L.temp.bands.size(); ++i) {
            const LegendRow& b = L.temp.bands[i];
            if (S.colors.AllBandsShown || S.colors.BandShown[i + 1]) {
                swatch(b, L.tempTop);
            } else {
                // A band clicked away leaves its values white in the field: on paper as in the
                // window it shows no colour, only an "x" in its outline.
                const QRect r(left + static_cast<int>(2 * k), top + static_cast<int>((L.tempTop + b.top) * k),
                              static_cast<int>(20 * k), std::max(1, static_cast<int>(b.height * k)));
                painter.setPen(Qt::black);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r.adjusted(0, 0, -1, -1));
                painter.drawText(r, Qt::AlignCenter, QStringLiteral("x"));
            }
            text(b.label, labelLeft, static_cast<int>((L.tempTop + b.labelTop) * k), labelWidth);
        }
    }
    if (L.showMat) {
        text(L.mat.title, 0, static_cast<int>(L.matTop * k), width);
        for (const LegendRow& r : L.mat.items) {
            swatch(r, L.matTop);
            text(r.label, labelLeft, static_cast<int>((L.matTop + r.labelTop) * k), labelWidth);
        }
    }
    painter.restore();
    S.view = screen;
    S.view.PostPrinting = false;
    SetViewWindow(S.view);
    return out;
}

}  // namespace nodra
