#pragma once
// The two legend panels at the right of the post-processor: the T/q legend (coloured bands
// with their values, which can be clicked away) and the material legend (swatches with
// conductivity, heat capacity, name or box number). Layout in panel pixels, y down.

#include <cstdint>
#include <string>
#include <vector>

#include "results/DrawList.h"
#include "results/FieldColors.h"

namespace nodra {

struct Problem;

struct LegendRow {
    int top = 0, height = 0;  // swatch or band, left 2, width 20
    int labelTop = 0;         // label left 25
    uint32_t color = 0;
    std::string label;
    int number = 0;           // box mode: the number the swatch shows (0 none)
};

struct TempLegendLayout {
    std::string title;  // "Temp [°C]" or "q [W/m²]"
    int numBands = 0;
    int bandHeight = 0;
    std::vector<LegendRow> bands;  // band 1 first (drawn at the bottom)
};

struct MatLegendLayout {
    std::string title;
    int rows = 0;
    int rowHeight = 0;
    std::vector<LegendRow> items;  // row 1 first, from the top
};

// Lays the T/q legend out for a panel H pixels high whose title button is buttonHeight
// pixels high; sets NumBands (at least 2, at most NumColors) and computes the range first
// when TScaleSet (T) or QScaleSet (|q|) is clear. A new layout shows every band again.
TempLegendLayout LayoutTempLegend(Problem& P, ColorState& C, bool tMode, int requestedBands, int panelHeight,
                                  int buttonHeight);
// Lays the material legend out for a panel H pixels high with labels h pixels high.
MatLegendLayout LayoutMatLegend(const Problem& P, const ColorState& C, int panelHeight, int labelHeight);

// Labels start 25 pixels into a legend panel and end this far before its right edge, which
// at the post-processor is the window's edge: a label up to the edge reads as cut off.
constexpr int kLegendLabelLeft = 25, kLegendLabelRightMargin = 8;
// The width the labels of a panel `panelWidth` pixels wide may take.
inline int LegendLabelWidth(int panelWidth) { return panelWidth - kLegendLabelLeft - kLegendLabelRightMargin; }
// The width a legend needs so that no label is cut: the label column with its margin; at
// least `minWidth`, at most `maxWidth`.
int LegendWidthFor(const std::vector<LegendRow>& rows, const TextMeasure& m, int minWidth, int maxWidth);
// A label broken into lines no wider than `width`: at blanks, and between characters inside a
// word that is wider than a line. Every character of the label is on one of the lines.
std::vector<std::string> WrapLabel(const std::string& text, int width, const TextMeasure& m);

// A left press on band `band` toggles it; any other button hides every band when all are
// shown and shows every band otherwise.
void ClickBand(ColorState& C, int band, bool leftButton);

// The scale buttons under the T/q legend, on the range min..max of the current mode.
void WidenRange(float& min, float& max);
void NarrowRange(float& min, float& max);
void ShiftRangeUp(float& min, float& max);
void ShiftRangeDown(float& min, float& max);
// The range actually painted (the legend's title button and "Pick current range"), made a
// usable range: seenMin/seenMax are 1e20/−1e20 when nothing was seen.
void CurrentRange(float seenMin, float seenMax, float& min, float& max);

}  // namespace nodra
