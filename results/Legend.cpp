#include "results/Legend.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/Problem.h"

namespace nodra {

TempLegendLayout LayoutTempLegend(Problem& P, ColorState& C, bool tMode, int requestedBands, int panelHeight,
                                  int buttonHeight) {
    TempLegendLayout L;
    L.title = tMode ? "Temp [\xC2\xB0" "C]" : "q [W/m\xC2\xB2]";
    if (tMode ? !P.TScaleSet : !P.QScaleSet) UpdateScaleRange(P, C, tMode);

    // The title's height guards the division: a button of 10 pixels or less counts as a
    // one-pixel title, and the band count never falls below 2.
    const int h = std::max(buttonHeight - 10, 1);
    // The bands start 30 pixels down, under the title button; a title taller than that (a
    // large legend font) pushes them down as far, so that none lies under the button.
    const int top = std::max(30, buttonHeight);
    const double room = std::max(panelHeight - 30 - top, 0);
    int n = std::clamp(requestedBands, 2, kMaxBands);
    if (room / (static_cast<double>(h) * n) < 0.8) n = static_cast<int>(room / (h * 0.8));
    n = std::clamp(n, 2, std::min(C.NumColors, kMaxBands));
    // A new band count starts with every band shown; the same count keeps the user's filter.
    if (n != C.NumBands) {
        C.NumBands = n;
        ShowAllBands(C);
    }
    const int b = static_cast<int>(room / n);
    L.numBands = n;
    L.bandHeight = b;
    const float lo = tMode ? C.TempScaleMin : C.FluxScaleMin;
    const float hi = tMode ? C.TempScaleMax : C.FluxScaleMax;
    for (int i = 1; i <= n; ++i) {
        LegendRow row;
        int k;
        if (i == 1)
            k = 1;
        else if (i == n)
            k = C.NumColors;
        else
            k = static_cast<int>(std::nearbyint(static_cast<double>(i - 1) / (n - 1) * (C.NumColors + 1)));
        k = std::clamp(k, 1, C.NumColors);
        row.color = C.ColorPalette[static_cast<std::size_t>(k)];
        row.top = (n - i) * b + top;
        row.height = b;
        row.labelTop = b > h ? (b - h) / 2 + (n - i) * b + top : (n - i) * b + top - 2;
        row.label = FormatReal(4, true, lo + static_cast<double>(i - 1) / (n - 1) * (hi - lo));
        L.bands.push_back(row);
    }
    return L;
}

MatLegendLayout LayoutMatLegend(const Problem& P, const ColorState& C, int panelHeight, int labelHeight) {
    MatLegendLayout L;
    const int mode = C.MatScaleMode;
    int rows = mode == 2 ? P.NumThermRects : C.NumMatRows;
    const int wanted = std::max(rows, 1);
    const int h = std::max(labelHeight, 1);
    const double room = std::max(panelHeight - 40, 0);
    if (rows > 0 && room / (static_cast<double>(h) * rows) < 0.8) rows = static_cast<int>(room / (h * 0.8));
    rows = std::clamp(rows, 1, MaxMatRows);
    const int r = static_cast<int>(room / rows);
    L.rows = rows;
    L.rowHeight = r;
    L.leftOut = std::max(wanted - rows, 0);
    // A row that is not listed is not missed: the title says how many of all are.
    const std::string count =
        L.leftOut > 0 ? " (" + std::to_string(rows) + " of " + std::to_string(wanted) + ")" : std::string();
    switch (mode) {
        case 1: L.title = "Lambda (x)" + count; break;
        case 3: L.title = "Vol. Cap." + count; break;
        case 4: L.title = "Material" + count; break;
        default:
            // The title counts the rows the legend really shows.
            L.title = P.NumThermRects > rows ? "Boxes (" + std::to_string(rows) + ")" : "Boxes";
            break;
    }
    for (int k = 0; k < rows; ++k) {
        LegendRow row;
        row.top = r * k + 30;
        row.height = r;
        row.labelTop = r > h ? (r - h) / 2 + r * k + 30 : r * k + 28;
        row.color = C.BoxColors[static_cast<std::size_t>(k + 1)];
        const std::size_t n = static_cast<std::size_t>(k + 1);
        switch (mode) {
            case 1:
                if (C.MatValues[n] < 0) {
                    row.label = std::string(" Frame cav.");
                } else {
                    row.label = std::string(1, ' ');
                    row.label += FormatReal(6, true, C.MatValues[n]);
                }
                break;
            case 3: row.label = C.MatValues[n] < 0 ? " Frame cav." : FormatReal(7, true, C.MatValues[n]); break;
            case 4: row.label = C.MatNames[n]; break;
            default:
                if (P.NumThermRects == 0) {
                    row.label = " None";
                } else {
                    row.label = " Box " + std::to_string(k + 1);
                    row.number = k + 1;
                }
                break;
        }
        L.items.push_back(row);
    }
    return L;
}

namespace {

// The least panel heights, button rows included: the T/q legend's bands start under its title
// (30 pixels, or the title button's height) and end 30 pixels above its buttons; two bands of
// a label line each. The material legend's rows start 30 pixels down and end 10 above its
// buttons; one row of a label line.
int TempLegendLeast(const LegendMetrics& m) {
    return std::max(30, m.titleButtonHeight) + 30 + 2 * std::max(m.labelHeight, 1) + m.buttonRowHeight;
}
int MatLegendLeast(const LegendMetrics& m) { return 40 + std::max(m.labelHeight, 1) + m.buttonRowHeight; }

}  // namespace

int LegendColumnMinimumHeight(const LegendColumnLayout& L, const LegendMetrics& m) {
    return (L.showTemp ? TempLegendLeast(m) : 0) + (L.showMat ? MatLegendLeast(m) : 0);
}

LegendColumnLayout LayoutLegendColumn(Problem& P, PostState& S, int columnHeight, const LegendMetrics& m) {
    LegendColumnLayout L;
    const PostSettings& s = S.s;
    const bool tq = s.mode == FieldMode::T || s.mode == FieldMode::Q || (s.Qarr && S.arrows.ColorGroup == 0);
    L.showTemp = tq && S.ShowTempScale;
    L.showMat = s.mode == FieldMode::Mat && S.ShowMatScale;
    const int column = std::max(columnHeight, 0);
    if (L.showMat) {
        L.matHeight = column;
        if (L.showTemp) {
            // Rows one and a half lines apart read easily; the T/q legend, whose bands need
            // far more room, keeps whatever the materials do not need.
            const int rows = std::clamp(S.colors.MatScaleMode == 2 ? P.NumThermRects : S.colors.NumMatRows, 1, MaxMatRows);
            const int pitch = (std::max(m.labelHeight, 1) * 3 + 1) / 2;
            const int need = 40 + rows * pitch + m.buttonRowHeight;
            L.matHeight = std::min(need, column / 2);
            // Where the column has room for both legends, neither gets less than it needs to be
            // read: the materials one swatch row, the T/q legend two bands.
            const int matLeast = MatLegendLeast(m), tempLeast = TempLegendLeast(m);
            if (column >= matLeast + tempLeast) L.matHeight = std::clamp(L.matHeight, matLeast, column - tempLeast);
        }
        L.matTop = column - L.matHeight;
        L.mat = LayoutMatLegend(P, S.colors, std::max(L.matHeight - m.buttonRowHeight, 0), m.labelHeight);
    }
    if (L.showTemp) {
        L.tempHeight = column - L.matHeight;
        L.temp = LayoutTempLegend(P, S.colors, s.mode == FieldMode::T, S.RequestedBands,
                                  std::max(L.tempHeight - m.buttonRowHeight, 0), m.titleButtonHeight);
    }
    return L;
}

int LegendWidthFor(const std::vector<LegendRow>& rows, const TextMeasure& m, int minWidth, int maxWidth) {
    int widest = 0;
    if (m.width)
        for (const LegendRow& r : rows) widest = std::max(widest, m.width(r.label));
    return std::max(std::min(kLegendLabelLeft + widest + kLegendLabelRightMargin, maxWidth), minWidth);
}

int MatLegendWidthFor(const MatLegendLayout& L, const TextMeasure& m, int minWidth, int maxWidth) {
    const int title = m.width ? 2 + m.width(L.title) + kLegendLabelRightMargin : 0;
    return std::max(LegendWidthFor(L.items, m, minWidth, maxWidth), std::min(title, maxWidth));
}

std::string ElideLabel(const std::string& text, int width, const TextMeasure& m) {
    if (!m.width || m.width(text) <= width) return text;
    static const std::string kEllipsis = "\xE2\x80\xA6";
    // Whole UTF-8 characters only: cut where a character starts.
    std::size_t cut = 0;
    for (std::size_t k = 1; k <= text.size(); ++k) {
        if (k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) continue;
        if (m.width(text.substr(0, k) + kEllipsis) > width) break;
        cut = k;
    }
    while (cut > 0 && text[cut - 1] == ' ') --cut;
    return text.substr(0, cut) + kEllipsis;
}

void ClickBand(ColorState& C, int band, bool leftButton) {
    if (leftButton) {
        if (band < 1 || band > C.NumBands) return;
        if (C.AllBandsShown) {
            // The first hidden band: every other band keeps its shown state.
            for (int i = 1; i <= C.NumBands; ++i) C.BandShown[static_cast<std::size_t>(i)] = true;
        }
        C.BandShown[static_cast<std::size_t>(band)] = !C.BandShown[static_cast<std::size_t>(band)];
        C.AllBandsShown = true;
        for (int i = 1; i <= C.NumBands; ++i)
            if (!C.BandShown[static_cast<std::size_t>(i)]) C.AllBandsShown = false;
        return;
    }
    const bool hide = C.AllBandsShown;
    for (int i = 1; i <= C.NumBands; ++i) C.BandShown[static_cast<std::size_t>(i)] = !hide;
    C.AllBandsShown = !C.AllBandsShown;
}

void WidenRange(float& min, float& max) {
    const float d = (max - min) * 0.2f / 2;
    max += d;
    min -= d;
}

void NarrowRange(float& min, float& max) {
    const float d = (max - min) / 6 / 2;
    max -= d;
    min += d;
}

void ShiftRangeUp(float& min, float& max) {
    const float d = (max - min) * 0.2f / 2;
    max += d;
    min += d;
}

void ShiftRangeDown(float& min, float& max) {
    const float d = (max - min) * 0.2f / 2;
    max -= d;
    min -= d;
}

void CurrentRange(float seenMin, float seenMax, float& min, float& max) {
    min = seenMin;
    max = seenMax;
    if (max > 1000000) max = 1000000;
    if (min > 100000) min = 0;
    if (std::fabs(max) < 0.00001f) max = 0.00001f;
    if (std::fabs(min) < 0.00001f) min = 0.00001f;
    if (max <= min + 0.0001f) max = min + 1;
}

}  // namespace nodra
