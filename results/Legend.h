#pragma once
// The two legend panels at the right of the post-processor: the T/q legend (coloured bands
// with their values, which can be clicked away) and the material legend (swatches with
// conductivity, heat capacity, name or box number). Layout in panel pixels, y down.

#include <cstdint>
#include <string>
#include <vector>

#include "results/DrawList.h"
#include "results/FieldColors.h"
#include "results/PostState.h"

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
    int leftOut = 0;  // the materials (or rectangles) the panel has no row for
    std::vector<LegendRow> items;  // row 1 first, from the top
};

// Lays the T/q legend out for a panel H pixels high whose title button is buttonHeight
// pixels high; sets NumBands (at least 2, at most NumColors) and computes the range first
// when TScaleSet (T) or QScaleSet (|q|) is clear. A new layout shows every band again.
TempLegendLayout LayoutTempLegend(Problem& P, ColorState& C, bool tMode, int requestedBands, int panelHeight,
                                  int buttonHeight);
// Lays the material legend out for a panel H pixels high with labels h pixels high. A panel
// too low for every row lists the first ones, and its title says how many of all it lists
// ("Material (9 of 14)"; the box mode's title counts the rows it shows, "Boxes (9)").
MatLegendLayout LayoutMatLegend(const Problem& P, const ColorState& C, int panelHeight, int labelHeight);

// The fixed parts of the legend panels, in pixels, as the window's fonts and style make them.
struct LegendMetrics {
    int titleButtonHeight = 26;  // the T/q legend's title button
    int buttonRowHeight = 20;    // the scale buttons under the T/q legend, "<" and ">" under the other
    int labelHeight = 16;        // a line of the legend font
};

// The legend column at the post-processor's right edge: the T/q legend's panel on top, the
// material legend's under it, each with its row of buttons at its foot. Tops and heights are
// column pixels and take the button row in; each legend is laid out for the height its panel
// actually gets above that row.
struct LegendColumnLayout {
    bool showTemp = false, showMat = false;
    int tempTop = 0, tempHeight = 0;
    int matTop = 0, matHeight = 0;
    TempLegendLayout temp;
    MatLegendLayout mat;
};

// Which legends the post-processor shows and where, in a column `columnHeight` pixels high:
// the T/q legend in the T and Q modes and under colour-coded arrows, the material legend in
// the Mat mode, each while its "Show scale" is on. Alone a legend takes the whole column;
// together the material legend takes the height its rows need, at most half the column,
// and the T/q legend the rest; in a column of LegendColumnMinimumHeight or more neither gets
// less than it needs to be read.
LegendColumnLayout LayoutLegendColumn(Problem& P, PostState& S, int columnHeight, const LegendMetrics& m);
// The least height of a column that shows the legends of `L` readably: the T/q legend with
// two bands a line apart between its title and its buttons, the material legend with one
// swatch and its name. A column this high or higher gives each legend at least that.
int LegendColumnMinimumHeight(const LegendColumnLayout& L, const LegendMetrics& m);

// Labels start 25 pixels into a legend panel and end this far before its right edge, which
// at the post-processor is the window's edge: a label up to the edge reads as cut off.
constexpr int kLegendLabelLeft = 25, kLegendLabelRightMargin = 8;
// The width the labels of a panel `panelWidth` pixels wide may take.
inline int LegendLabelWidth(int panelWidth) { return panelWidth - kLegendLabelLeft - kLegendLabelRightMargin; }
// The width a legend needs so that no label is cut: the label column with its margin; at
// least `minWidth`, at most `maxWidth`.
int LegendWidthFor(const std::vector<LegendRow>& rows, const TextMeasure& m, int minWidth, int maxWidth);
// The width the material legend needs: its labels' and its title's (which starts at the
// swatches' left, 2 pixels in); at least `minWidth`, at most `maxWidth`.
int MatLegendWidthFor(const MatLegendLayout& L, const TextMeasure& m, int minWidth, int maxWidth);
// A label as it fits one line `width` pixels wide: whole, or cut after the last whole
// character that leaves room for "\u2026" behind it. The rows of a legend are a line apart:
// a name on two lines would run into the next row's.
std::string ElideLabel(const std::string& text, int width, const TextMeasure& m);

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
