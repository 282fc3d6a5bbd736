#include "input/ChartChoices.h"

#include <utility>

#include <cmath>

namespace nodra {

ChartRange RangeShown(const ChartAxisChoice& choice, ChartRange data) {
    if (choice.automatic) return data;
    return ChartRange{choice.min, choice.max};
}

std::string TextShown(const std::optional<std::string>& choice, const std::string& program) {
    return choice ? *choice : program;
}

std::string CheckChartForm(const ChartForm& form) {
    for (const ChartAxisForm& a : form.axes) {
        if (a.automatic) continue;
        if (!std::isfinite(a.min) || !std::isfinite(a.max) || !(a.max > a.min))
            return a.label + ": the maximum must be a number greater than the minimum.";
    }
    if (form.lineWidths)
        for (const ChartSeriesForm& s : form.series)
            if (s.width < 1 || s.width > kChartMaxLineWidth)
                return s.name + ": the line width must be 1 to " + std::to_string(kChartMaxLineWidth) + ".";
    return {};
}

ChartChoices ChoicesFromForm(const ChartForm& form, const ChartChoices& previous) {
    ChartChoices c;
    if (form.title != form.programTitle) c.title = form.title;
    for (const ChartAxisForm& a : form.axes) {
        ChartAxisChoice axis;
        if (a.title != a.programTitle) axis.title = a.title;
        axis.automatic = a.automatic;
        axis.min = a.min;
        axis.max = a.max;
        c.axes.push_back(axis);
    }
    c.series = previous.series;
    for (const ChartSeriesForm& s : form.series) {
        ChartSeriesChoice sc;
        sc.visible = s.visible;
        if (s.colour != s.programColour) sc.colour = s.colour;
        if (form.lineWidths && s.width != s.programWidth) sc.width = s.width;
        c.series[s.key] = sc;
    }
    return c;
}

const ChartAxisChoice& AxisChoice(const ChartChoices& c, std::size_t k) {
    static const ChartAxisChoice none;
    return k < c.axes.size() ? c.axes[k] : none;
}

ChartAxisForm AxisForm(const ChartChoices& c, std::size_t k, std::string label, std::string programTitle,
                       ChartRange data) {
    const ChartAxisChoice& choice = AxisChoice(c, k);
    ChartAxisForm a;
    a.label = std::move(label);
    a.programTitle = std::move(programTitle);
    a.title = TextShown(choice.title, a.programTitle);
    a.automatic = choice.automatic;
    const ChartRange r = RangeShown(choice, data);
    a.min = r.min;
    a.max = r.max;
    return a;
}

const ChartSeriesChoice& SeriesChoice(const ChartChoices& c, const std::string& key) {
    static const ChartSeriesChoice none;
    const auto it = c.series.find(key);
    return it == c.series.end() ? none : it->second;
}

}  // namespace nodra
