#pragma once
// The recorder chart ("Chart for record"): recorded columns as line series over time or over
// the iteration number. The default series follows the recorder's chart column and a running
// calculation point by point; "Add" keeps a column as a series of its own colour. The points
// come from results/RecorderChart.h; this window copies them into Qt Charts series and
// exports the chart as SVG, PDF or PNG.

#include <QMainWindow>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "input/ChartChoices.h"
#include "input/ui/ChartEditDialog.h"
#include "results/RecorderChart.h"

class QAction;
class QChart;
class QChartView;
class QLineSeries;
class QAbstractAxis;

namespace nodra {

struct Problem;
class Recorder;

class RecorderChartWindow : public QMainWindow, public ChartEditTarget {
    Q_OBJECT

public:
    RecorderChartWindow(Problem& P, Recorder& rec, QWidget* parent = nullptr);
    // The axis titles join entries with units: set again in a new language.
    void applyCaptions();

    // Reloads the default series from the recorder's text and sets the axis titles.
    void ShowGraphic();
    // One point of a running calculation (the recorder's chart column).
    void MyUpdate(float value, double time);
    // Frees every series but the default one.
    void clearseries();
    // Keeps the recorder's chart column as a series "Col c" (replacing an earlier one).
    void AddToChart();
    // AddToChart for every column; ends on the last column.
    void AddAllToChart();

    RecorderChartOptions& options() { return options_; }
    const ChartSeriesData& defaultSeries() const { return series1_; }
    QChart* chart() const { return chart_; }
    // Titles of the series shown, the default one first.
    QStringList seriesTitles() const;
    QString leftTitle() const;
    QString bottomTitle() const;

    // "Edit chart": the bottom and left axes; the default series (key "Default") and the added
    // ones (key "Col c").
    ChartForm chartForm() const override;
    const ChartChoices& chartChoices() const override { return choices_; }
    void setChartChoices(const ChartChoices& choices) override;

    // Writes the chart as a picture; the kind follows the extension (.svg, .pdf, .png).
    // False with a reason.
    bool savePicture(const QString& path, QString& error);
    // Replaces the picture dialog (tests).
    std::function<bool(QString& path)> chooser;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void applySeries(QLineSeries* series, const ChartSeriesData& data);
    // Takes a series off the chart with the lines of its later runs.
    void removeSeries(QLineSeries* series);
    // Draws the axes for the data and puts the person's chart choices over the chart.
    void rebuildAxes();
    // The series the chart shows with their keys and the program's colours.
    struct SeriesEntry {
        QLineSeries* series;
        std::string key;
        uint32_t colour;  // 0xRRGGBB
    };
    std::vector<SeriesEntry> seriesEntries() const;
    void reloadWithZoomUndone();
    void updateBackground();
    void copyToClipboard();
    void saveClick();
    void printPreview();

    Problem& P_;
    Recorder& rec_;
    RecorderChartOptions options_;
    ChartAxisTitles axes_;
    ChartSeriesData series1_;
    ChartChoices choices_;
    ChartRange dataX_, dataY_;  // the data's ranges (rounded to nice numbers)
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QLineSeries* Series1 = nullptr;
    std::map<int, QLineSeries*> added_;  // ChartColumnSeries: column → its series
    std::map<int, ChartSeriesData> addedData_;
    // The lines of the runs after the first of each series (a record file of several runs).
    std::map<QLineSeries*, std::vector<QLineSeries*>> runs_;
    QAction *showLast20_ = nullptr, *showPoints_ = nullptr, *hideOver100_ = nullptr, *legends_ = nullptr,
            *bluePanel_ = nullptr;
};

}  // namespace nodra
