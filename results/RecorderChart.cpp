/*
 * Turns the recorder's text into chart data. ChartTitles picks the axis titles: during a solve
 * from the problem's column kind and run type, otherwise from the last heading found in the text's
 * first lines. LoadChartSeries then reads every row through the recorder's own row reader.
 * AddRunningPoint appends one point at a time while a run goes on. ChartX and TimeStringTicks
 * place values on the time axis, and ChartRunStarts splits the points into runs. LoadChartSeries
 * resets and advances the recorder's RecLineNo cursor, so it shares that state with any other row
 * reader.
 */
#include "results/RecorderChart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "results/Recorder.h"

namespace nodra {

namespace {

constexpr int kTitleSearchLines = 1000;
constexpr int kManyLines = 100;  // from this many lines on the point markers are hidden

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// The left title from the unit text of column `column` in a heading line.
std::string UnitTitleFromHeading(std::string line, int column) {
    // After the loop, `piece` is the text around the column-th "[" of the line; with fewer
    // brackets it stays at the last one found. "T" is tested first, so a capital T anywhere in the
    // piece gives the temperature title.
    std::string piece;
    for (int c = 1; c <= column; ++c) {
        const size_t open = line.find('[');
        if (open == std::string::npos) break;
        // Start two bytes before the bracket so the quantity letter in front of it ("T [") is
        // inside the piece.
        const size_t from = open >= 2 ? open - 2 : 0;
        // Seven characters; "º" and "²" take two bytes each.
        piece = line.substr(from, 9);
        line.erase(0, open + 1);
    }
    if (Contains(piece, "T")) return "T [\u00BAC]";
    if (!Contains(piece, "m\u00B2")) return " q [W/m]";
    return " q [W/m\u00B2]";
}

}  // namespace

// The values are in blue-green-red byte order: 0x0000FF is red. Columns outside 1..8 give 0, which
// is black.
uint32_t ChartColumnColour(int column) {
    // Red, green, purple, aqua, black, fuchsia, teal, yellow; black from column 9 on.
    static constexpr std::array<uint32_t, 8> kColours = {0x0000FF, 0x008000, 0x800080, 0xFFFF00,
                                                         0x000000, 0xFF00FF, 0x808000, 0x00FFFF};
    return column >= 1 && column <= 8 ? kColours[static_cast<std::size_t>(column - 1)] : 0;
}

// Example: 7200 s in Hours gives 2. Iteration counts and TimeString pass through unchanged as
// seconds.
double ChartX(double time, bool iterations, ChartTimeUnit unit) {
    if (iterations) return time;
    switch (unit) {
    case ChartTimeUnit::Minutes: return time / 60;
    case ChartTimeUnit::Hours: return time / 3600;
    case ChartTimeUnit::Days: return time / 86400;
    case ChartTimeUnit::Months: return time / kSecondsPerQuarter;
    case ChartTimeUnit::Years: return time / kSecondsPerYear;
    default: return time;
    }
}

ChartAxisTitles ChartTitles(const Problem& P, const Recorder& rec, int column, const RecorderChartOptions& o) {
    ChartAxisTitles t;
    // RecColumns is indexed by the column number itself; a column out of range counts as kind 0,
    // which gives "q [W/m]".
    const int kind = column >= 1 && column <= kMaxRecColumns ? P.RecColumns[static_cast<std::size_t>(column)].colkind : 0;
    t.left = kind == 2 ? "T [\u00BAC]" : kind == 3 ? "q [W/m\u00B2]" : "q [W/m]";
    t.iterations = !P.TransientRun;

    if (!P.Solving) {
        const auto& lines = rec.lines();
        const int last = std::min(kTitleSearchLines, static_cast<int>(lines.size()));
        bool found = false;
        for (int k = last; k >= 1 && !found; --k) {
            const std::string& line = lines[static_cast<std::size_t>(k - 1)];
            // "Iter" is tested before "% t", and the first match, counting back from `last`, ends
            // the search.
            if (Contains(line, "Iter"))
                t.iterations = true, found = true;
            else if (Contains(line, "% t"))
                t.iterations = false, found = true;
            if (found) t.left = UnitTitleFromHeading(line, std::max(column, 1));
        }
        if (!found) {
            // A file without a recorder heading (a function file) names its quantity in words.
            for (int k = last; k >= 1; --k) {
                const std::string& line = lines[static_cast<std::size_t>(k - 1)];
                if (Contains(line, " T ") || Contains(line, "Temperature")) {
                    t.left = "T [\u00BAC]";
                    break;
                }
                if (Contains(line, " Q ")) {
                    t.left = " q ";
                    break;
                }
                if (Contains(line, "Heat flow")) {
                    t.left = "q [W/m]";
                    break;
                }
            }
        }
    }

    if (t.iterations) {
        t.bottom = LangMenuText(253);
    } else if (o.unit == ChartTimeUnit::TimeString) {
        t.bottom = std::string("t");
    } else {
        // Any other unit falls back to menu text 815.
        const int unitText = o.unit == ChartTimeUnit::Minutes ? 816
                           : o.unit == ChartTimeUnit::Hours   ? 817
                           : o.unit == ChartTimeUnit::Days    ? 818
                           : o.unit == ChartTimeUnit::Months  ? 819
                           : o.unit == ChartTimeUnit::Years   ? 820
                                                              : 815;
        t.bottom = LangMenuText(322) + " [" + LangMenuText(unitText) + "]";
    }
    return t;
}

ChartSeriesData LoadChartSeries(Recorder& rec, int column, const ChartAxisTitles& axes, const RecorderChartOptions& o) {
    ChartSeriesData s;
    s.title = "Default (" + std::to_string(column) + ")";
    s.pointsVisible = o.showPoints;
    // Marker hiding is skipped with showLast20, since at most kChartLastPoints points remain.
    if (o.hidePointsOver100 && !o.showLast20 && static_cast<int>(rec.lines().size()) >= kManyLines)
        s.pointsVisible = false;
    // The loop ends only because GetValue moves RecLineNo past each line it reads, including one
    // that fails.
    rec.RecLineNo = 1;
    const int n = static_cast<int>(rec.lines().size());
    while (rec.RecLineNo <= n) {
        double time = 0, value = 0;
        std::string message;
        if (!rec.GetValue(column, time, value, message)) continue;  // a row that cannot be read
        ChartPoint p;
        p.y = value;
        // In time-string mode x stays in seconds and the label carries the readable time.
        if (!axes.iterations && o.unit == ChartTimeUnit::TimeString) {
            p.x = time;
            p.label = SecToTimeStr(time);
        } else {
            p.x = ChartX(time, axes.iterations, o.unit);
        }
        s.points.push_back(std::move(p));
    }
    if (o.showLast20 && s.points.size() > static_cast<size_t>(kChartLastPoints))
        s.points.erase(s.points.begin(), s.points.end() - kChartLastPoints);
    return s;
}

// A run starts wherever x falls below its predecessor. Example: x = 0, 10, 20, 0, 5 gives starts
// {0, 3}; no points give none.
std::vector<std::size_t> ChartRunStarts(const std::vector<ChartPoint>& points) {
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; k < points.size(); ++k)
        if (k == 0 || points[k].x < points[k - 1].x) starts.push_back(k);
    return starts;
}

void AddRunningPoint(ChartSeriesData& series, float value, double time, bool steady, int recorderLines,
                     const RecorderChartOptions& o) {
    // Compared with ==, so markers are hidden once, when the line count reaches exactly 100.
    if (o.hidePointsOver100 && !o.showLast20 && recorderLines == kManyLines) series.pointsVisible = false;
    // Dropping down to kChartLastPoints−1 before the push keeps at most kChartLastPoints points.
    if (o.showLast20)
        while (series.points.size() >= static_cast<size_t>(kChartLastPoints)) series.points.erase(series.points.begin());
    ChartPoint p;
    p.y = value;
    if (!steady && o.unit == ChartTimeUnit::TimeString) {
        p.x = time;
        p.label = SecToTimeStr(time);
    } else {
        p.x = ChartX(time, steady, o.unit);
    }
    series.points.push_back(std::move(p));
}

std::vector<ChartPoint> TimeStringTicks(double xmin, double xmax, int count) {
    std::vector<ChartPoint> ticks;
    // The negated test also rejects NaN bounds.
    if (!(xmax > xmin) || count < 2) return ticks;
    // Round steps of the time units, the smallest that gives no more than `count` ticks.
    static constexpr double kSteps[] = {1,     2,      5,      10,      30,      60,      120,    300,
                                        600,   1800,   3600,   7200,    21600,   43200,   86400,  172800,
                                        604800, 2.628e6, 7.884e6, 1.5768e7, 3.1536e7, 6.3072e7, 1.5768e8};
    // The largest step is kept when even it gives more than `count` ticks.
    double step = kSteps[std::size(kSteps) - 1];
    for (const double s : kSteps)
        if ((xmax - xmin) / s <= count) {
            step = s;
            break;
        }
    // The step×1e-9 slack lets a tick exactly at xmax survive rounding in the repeated additions.
    for (double x = std::ceil(xmin / step) * step; x <= xmax + step * 1e-9; x += step) {
        ChartPoint p;
        p.x = x;
        p.label = SecToTimeStr(x);
        ticks.push_back(p);
    }
    return ticks;
}

}  // namespace nodra
