#pragma once
// What a person chose in a chart's "Edit chart" dialog: a chart title, axis titles, fixed or
// automatic axis ranges, and per series whether it is shown, its colour and its line width.
// The choices live as long as the chart's window. Each refresh of the data first draws the
// program's own texts, ranges and looks and then puts these choices over them, so a refresh
// keeps what the person chose; an automatic range follows the data.
//
// The dialog fills a `ChartForm` from what the chart shows and what the program would show
// on its own; `ChoicesFromForm` keeps as a choice only what differs from the program's, so a
// title left as the program made it goes on following the data.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nodra {

struct ChartAxisChoice {
    std::optional<std::string> title;  // the person's title; none: the program's
    bool automatic = true;             // the range follows the data
    double min = 0, max = 1;           // the fixed range when not automatic
};

struct ChartSeriesChoice {
    bool visible = true;
    std::optional<uint32_t> colour;  // 0xRRGGBB; none: the program's colour
    std::optional<int> width;        // line width in pixels; none: the program's
};

struct ChartChoices {
    std::optional<std::string> title;             // none: the program's title
    std::vector<ChartAxisChoice> axes;            // in the order the window lists its axes
    std::map<std::string, ChartSeriesChoice> series;  // by the window's key of the series
};

// One axis as the dialog shows and edits it.
struct ChartAxisForm {
    std::string label;         // "Bottom axis", "Left axis", …
    std::string title;         // as shown (edited)
    std::string programTitle;  // what the program gives
    bool automatic = true;
    double min = 0, max = 1;   // as shown (edited)
};

// One series as the dialog shows and edits it.
struct ChartSeriesForm {
    std::string key;   // stays with the series while its shown name may change
    std::string name;  // as shown in the chart's legend
    bool visible = true;
    // 0xRRGGBB, or kChartColourByValue for a surface coloured by its values
    uint32_t colour = 0, programColour = 0;
    int width = 1, programWidth = 1;
};

struct ChartForm {
    std::string title, programTitle;
    std::vector<ChartAxisForm> axes;
    std::vector<ChartSeriesForm> series;
    bool lineWidths = true;  // false when the chart draws no lines of a width (a surface)
};

// The range an axis shows: the data's own or the chosen one.
struct ChartRange {
    double min = 0, max = 1;
};
ChartRange RangeShown(const ChartAxisChoice& choice, ChartRange data);

// The text shown: the person's choice or the program's text.
std::string TextShown(const std::optional<std::string>& choice, const std::string& program);

// Empty when the form can be applied; otherwise the reason (an axis whose fixed maximum is not
// above its minimum, or a line width out of 1 … 20).
std::string CheckChartForm(const ChartForm& form);

// The choices the form stands for. Series the form does not list keep their choices from
// `previous` (a series of the recorder chart that was cleared comes back as it was chosen).
ChartChoices ChoicesFromForm(const ChartForm& form, const ChartChoices& previous);

// The choice of axis k, or the default (automatic, the program's title) when none was made.
const ChartAxisChoice& AxisChoice(const ChartChoices& c, std::size_t k);
// Axis k of the form: its label, the program's title and the data's range, with the person's
// choice of axis k laid over them.
ChartAxisForm AxisForm(const ChartChoices& c, std::size_t k, std::string label, std::string programTitle,
                       ChartRange data);
// The choice of the series `key`, or the default (shown, the program's look).
const ChartSeriesChoice& SeriesChoice(const ChartChoices& c, const std::string& key);

inline constexpr int kChartMaxLineWidth = 20;
// Not a colour: the series takes its colours from its values (the 3-D surface's gradient).
inline constexpr uint32_t kChartColourByValue = 0xFFFFFFFFu;

}  // namespace nodra
