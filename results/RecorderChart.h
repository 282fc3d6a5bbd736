#pragma once
// What the recorder chart draws: recorded columns as curves over time (or over the iteration
// number of a steady run), read from the recorder's text with its row reader, so a loaded
// recorder file or a function file draws as well. The window only copies these points into
// its line series.

#include <cstdint>
#include <string>
#include <vector>

namespace nodra {

struct Problem;
class Recorder;

enum class ChartTimeUnit { TimeString, Seconds, Minutes, Hours, Days, Months, Years };

// The check items of the chart's Options menu.
struct RecorderChartOptions {
    bool showLast20 = false;         // "Show only 20 last points"
    bool showPoints = true;          // "Show points"
    bool hidePointsOver100 = true;   // "Hide points if more than 100 "
    bool legendsVisible = true;      // "Legends visible"
    bool bluePanel = true;           // "Blue panel"
    ChartTimeUnit unit = ChartTimeUnit::TimeString;
};

inline constexpr int kChartLastPoints = 20;

struct ChartPoint {
    double x = 0, y = 0;
    std::string label;  // the time string of x with "Use time string", else empty
};

struct ChartSeriesData {
    std::string title;
    std::vector<ChartPoint> points;
    bool pointsVisible = true;
    uint32_t colour = 0;  // R + 256·G + 65536·B
};

struct ChartAxisTitles {
    bool iterations = false;  // x counts iterations
    std::string left, bottom;
};

// Colour of the added series of recorder column c (1..25).
uint32_t ChartColumnColour(int column);
// The x of a recorded time in the chosen unit (iterations and seconds as they are).
double ChartX(double time, bool iterations, ChartTimeUnit unit);
// The axis titles of column `column`: from the run while one goes on, else from the text.
ChartAxisTitles ChartTitles(const Problem& P, const Recorder& rec, int column, const RecorderChartOptions& o);

// `ShowGraphic`'s reload of the default series with column `column`: every readable row
// (rows that cannot be read are passed over, and a last line without a line end is read
// too). Moves the recorder's row cursor.
ChartSeriesData LoadChartSeries(Recorder& rec, int column, const ChartAxisTitles& axes,
                                const RecorderChartOptions& o);

// Where each run of a series begins: a record file holds the runs recorded into it one after
// the other, each from its own start, so a point whose x lies before the one ahead of it
// starts a new run. The indexes of the first points, the first always 0 (none for no point);
// each run is drawn as a line of its own, its x ascending.
std::vector<std::size_t> ChartRunStarts(const std::vector<ChartPoint>& points);

// `MyUpdate`: one point of a running calculation added to the default series. `steady`
// runs always use the iteration number as x.
void AddRunningPoint(ChartSeriesData& series, float value, double time, bool steady, int recorderLines,
                     const RecorderChartOptions& o);

// Ticks for the time-string axis: about `count` round times between xmin and xmax (s),
// each with its time string.
std::vector<ChartPoint> TimeStringTicks(double xmin, double xmax, int count);

}  // namespace nodra
