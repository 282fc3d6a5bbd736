/*
 * A chart window plotting one recorder column (P_.RecChartColumn) against time or iteration, with
 * copies of other columns added beside it. ShowGraphic loads the current column into series1_ and
 * Series1, AddToChart keeps per-column copies in added_ and addedData_, and MyUpdate appends
 * points during a run. applySeries splits each series at run starts into extra lines held in
 * runs_. rebuildAxes then recreates both axes from all data and choices_ and restyles every line.
 * Menu items change options_ and redraw; printing temporarily drops the blue background.
 */
#include "input/ui/ChartExport.h"
#include "input/ui/CheckedPrintFile.h"
#include "input/ui/OutsideText.h"
#include "results/ui/RecorderChartWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "core/Host.h"
#include "core/Problem.h"
#include "results/Recorder.h"

namespace nodra {

namespace {

// Above this many points, applySeries shows the busy cursor while it replaces the lines.
constexpr int kBusyPoints = 1000;
constexpr int kLineWidth = 2;
const char* const kDefaultKey = "Default";

// The low byte is red, the next green and the next blue, so 0x0000FF gives pure red and 0xFF0000
// pure blue.
QColor ColourOf(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

RecorderChartWindow::RecorderChartWindow(Problem& P, Recorder& rec, QWidget* parent)
    : QMainWindow(parent), P_(P), rec_(rec) {
    setObjectName(QStringLiteral("Chart1form"));
    setWindowTitle(QStringLiteral("Chart for record"));
    chart_ = new QChart;
    chart_->setObjectName(QStringLiteral("Chart1"));
    view_ = new QChartView(chart_, this);
    view_->setRubberBand(QChartView::RectangleRubberBand);
    view_->setRenderHint(QPainter::Antialiasing);
    setCentralWidget(view_);
    // Created here so that the menus, applyCaptions and the option handlers find a series before
    // the first show.
    Series1 = new QLineSeries;
    SetSeriesName(Series1, QStringLiteral("Series 1"));
    chart_->addSeries(Series1);
    buildMenus();
    // legends_ is created in buildMenus, so the check state can only be synced after it.
    legends_->setChecked(options_.legendsVisible);
    chart_->legend()->setVisible(options_.legendsVisible);
    updateBackground();
    resize(640, 420);
}

void RecorderChartWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Copy to clipboard as EMF"), this, [this] { copyToClipboard(); });
    file->addAction(QStringLiteral("Save to file (*.EMF)..."), this, [this] { saveClick(); });
    file->addAction(QStringLiteral("Print Preview..."), this, [this] { printPreview(); });
    file->addAction(QStringLiteral("Print Setup..."), this, [this] {
        QPrinter printer;
        // The flag stays raised while the modal page setup dialog is open.
        P_.FileDialogOpen = true;
        QPageSetupDialog(&printer, this).exec();
        P_.FileDialogOpen = false;
    });
    file->addAction(QStringLiteral("E&xit"), this, [this] { close(); });

    QMenu* opt = menuBar()->addMenu(QStringLiteral("&Options"));
    // Adds a checkable item with the given state and connects its toggled signal to the handler.
    // The action is returned so its pointer can be kept for later enabling or syncing.
    const auto check = [&](const char* text, bool on, auto&& toggled) {
        QAction* a = opt->addAction(QString::fromUtf8(text));
        a->setCheckable(true);
        a->setChecked(on);
        connect(a, &QAction::toggled, this, toggled);
        return a;
    };
    // A change here alters what LoadChartSeries reads, so the data is reloaded and the zoom reset.
    // The point options below only redraw.
    showLast20_ = check("Show only 20 last points", options_.showLast20, [this](bool on) {
        options_.showLast20 = on;
        reloadWithZoomUndone();
    });
    showPoints_ = check("Show points", options_.showPoints, [this](bool on) {
        options_.showPoints = on;
        ShowGraphic();
    });
    hideOver100_ = check("Hide points if more than 100 ", options_.hidePointsOver100, [this](bool on) {
        options_.hidePointsOver100 = on;
        ShowGraphic();
    });
    opt->addAction(QStringLiteral("Undo zoom"), this, [this] { chart_->zoomReset(); });
    legends_ = check("Legends visible", options_.legendsVisible, [this](bool on) {
        options_.legendsVisible = on;
        chart_->legend()->setVisible(on);
    });
    opt->addAction(QStringLiteral("Show all series (columns)"), this, [this] { AddAllToChart(); });
    opt->addAction(QStringLiteral("Clear all series except current"), this, [this] { clearseries(); });
    opt->addSeparator();
    auto* units = new QActionGroup(this);
    const std::pair<const char*, ChartTimeUnit> unitItems[] = {
        {"Use time string", ChartTimeUnit::TimeString}, {"Use seconds", ChartTimeUnit::Seconds},
        {"Use minutes", ChartTimeUnit::Minutes},        {"Use hours", ChartTimeUnit::Hours},
        {"Use days", ChartTimeUnit::Days},              {"Use months", ChartTimeUnit::Months},
        {"use years", ChartTimeUnit::Years}};
    for (const auto& [text, unit] : unitItems) {
        QAction* a = opt->addAction(QString::fromUtf8(text));
        a->setCheckable(true);
        a->setChecked(unit == options_.unit);
        // The object name is the item text without spaces, e.g. "Useseconds".
        a->setObjectName(QString::fromUtf8(text).remove(QLatin1Char(' ')));
        units->addAction(a);
        // The unit is captured by value, so each item sets its own unit when triggered.
        connect(a, &QAction::triggered, this, [this, u = unit] {
            options_.unit = u;
            reloadWithZoomUndone();
        });
    }
    opt->addSeparator();
    QAction* edit = opt->addAction(QStringLiteral("Edit chart"), this, [this] { EditChart(*this, this); });
    edit->setObjectName(QStringLiteral("EditChart"));
    bluePanel_ = check("Blue panel", options_.bluePanel, [this](bool on) {
        options_.bluePanel = on;
        updateBackground();
    });
    // The two point items act on line series only; every series here is one.
    connect(opt, &QMenu::aboutToShow, this, [this] {
        showPoints_->setEnabled(Series1 != nullptr);
        hideOver100_->setEnabled(Series1 != nullptr);
    });
}

void RecorderChartWindow::updateBackground() {
    if (options_.bluePanel) {
        QLinearGradient g(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(170, 190, 235));
        chart_->setBackgroundBrush(g);
    } else {
        chart_->setBackgroundBrush(Qt::white);
    }
}

// Each show reloads the current column under a busy cursor, so the chart follows recorder changes
// made while it was hidden.
void RecorderChartWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    ShowGraphic();
    QApplication::restoreOverrideCursor();
}

// Fills a series from data, one line per run. For 10 points with run starts {0, 6}, the end is
// appended to give {0, 6, 10}, so runs is 2: points 0–5 go into the series and 6–9 into later[0].
// With only the end index present, runs is 1 and the series is emptied.
void RecorderChartWindow::applySeries(QLineSeries* series, const ChartSeriesData& data) {
    const bool busy = data.points.size() > static_cast<std::size_t>(kBusyPoints);
    if (busy) QApplication::setOverrideCursor(Qt::BusyCursor);
    // The first run in the series itself, every later run of a record file in a line of its
    // own beside it, so that no line runs back from the end of one run to the start of the next.
    std::vector<std::size_t> starts = ChartRunStarts(data.points);
    starts.push_back(data.points.size());
    std::vector<QLineSeries*>& later = runs_[series];
    const std::size_t runs = starts.size() > 1 ? starts.size() - 1 : 1;
    // Surplus run lines are taken out of the chart and deleted, so the lines kept always number
    // runs − 1.
    while (later.size() + 1 > runs) {
        chart_->removeSeries(later.back());
        delete later.back();
        later.pop_back();
    }
    while (later.size() + 1 < runs) {
        auto* s = new QLineSeries;
        chart_->addSeries(s);
        // The extra lines have hidden legend markers, so each record appears once in the legend.
        for (QLegendMarker* m : chart_->legend()->markers(s)) m->setVisible(false);
        later.push_back(s);
    }
    for (std::size_t r = 0; r < runs; ++r) {
        QLineSeries* target = r == 0 ? series : later[r - 1];
        QList<QPointF> points;
        if (starts.size() > 1) {
            points.reserve(static_cast<qsizetype>(starts[r + 1] - starts[r]));
            for (std::size_t k = starts[r]; k < starts[r + 1]; ++k) points.append(QPointF(data.points[k].x, data.points[k].y));
        }
        target->replace(points);
        target->setPointsVisible(data.pointsVisible);
        if (r > 0) {
            // Later run lines copy the first line's pen, marker size and visibility, so all runs
            // of one record look alike.
            target->setPen(series->pen());
            target->setMarkerSize(series->markerSize());
            target->setVisible(series->isVisible());
        }
    }
    SetSeriesName(series, QString::fromStdString(data.title));
    if (busy) QApplication::restoreOverrideCursor();
}

// The run lines are deleted first and their runs_ entry is erased, so no later lookup finds them.
// Then the series itself is removed and deleted.
void RecorderChartWindow::removeSeries(QLineSeries* series) {
    if (const auto it = runs_.find(series); it != runs_.end()) {
        for (QLineSeries* s : it->second) {
            chart_->removeSeries(s);
            delete s;
        }
        runs_.erase(it);
    }
    chart_->removeSeries(series);
    delete series;
}

// All axes are deleted and recreated on each call, then every series is attached to the new pair.
// Ranges start at 0..1 when no point exists.
void RecorderChartWindow::rebuildAxes() {
    for (QAbstractAxis* a : chart_->axes()) {
        chart_->removeAxis(a);
        delete a;
    }
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    bool any = false;
    const auto take = [&](const ChartSeriesData& d) {
        for (const ChartPoint& p : d.points) {
            if (!any) xmin = xmax = p.x, ymin = ymax = p.y, any = true;
            xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
        }
    };
    take(series1_);
    for (const auto& [c, d] : addedData_) take(d);
    // Flat data still gets a range: all x equal to 5 gives 5..6, and a y spread under 1e-9 gets
    // ymax = ymin + 1.
    if (xmax <= xmin) xmax = xmin + 1;
    if (ymax - ymin < 1e-9) ymax = ymin + 1;
    // The automatic ranges: the data's, widened to round numbers on a value axis.
    const bool timeString = !axes_.iterations && options_.unit == ChartTimeUnit::TimeString;
    {
        // A temporary value axis used only to round the data ranges. Its results become dataX_ and
        // dataY_, the automatic ranges offered to the chart editor.
        QValueAxis nice;
        nice.setRange(xmin, xmax);
        if (!timeString) nice.applyNiceNumbers();
        dataX_ = ChartRange{nice.min(), nice.max()};
        nice.setRange(ymin, ymax);
        nice.applyNiceNumbers();
        dataY_ = ChartRange{nice.min(), nice.max()};
    }
    const ChartAxisChoice& xChoice = AxisChoice(choices_, 0);
    const ChartAxisChoice& yChoice = AxisChoice(choices_, 1);
    // RangeShown combines each axis choice with its automatic range.
    const ChartRange rx = RangeShown(xChoice, dataX_);
    const ChartRange ry = RangeShown(yChoice, dataY_);

    QAbstractAxis* x = nullptr;
    if (timeString) {
        auto* cat = new QCategoryAxis;
        cat->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        cat->setRange(rx.min, rx.max);
        // Up to the ticks TimeStringTicks returns for 6 requested, each placed at its x value with
        // its label.
        for (const ChartPoint& t : TimeStringTicks(rx.min, rx.max, 6)) cat->append(QString::fromStdString(t.label), t.x);
        x = cat;
    } else {
        auto* v = new QValueAxis;
        v->setRange(rx.min, rx.max);
        if (xChoice.automatic) v->applyNiceNumbers();  // also the ticks at round numbers
        x = v;
    }
    SetAxisTitle(x, QString::fromStdString(TextShown(xChoice.title, axes_.bottom)));
    x->setGridLineVisible(false);
    x->setLineVisible(false);
    auto* y = new QValueAxis;
    y->setRange(ry.min, ry.max);
    if (yChoice.automatic) y->applyNiceNumbers();
    SetAxisTitle(y, QString::fromStdString(TextShown(yChoice.title, axes_.left)));
    chart_->addAxis(x, Qt::AlignBottom);
    chart_->addAxis(y, Qt::AlignLeft);
    // This includes the run lines, since every line needs both axes to be drawn in the same
    // coordinates.
    for (QAbstractSeries* s : chart_->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }

    SetChartTitle(chart_, QString::fromStdString(TextShown(choices_.title, std::string())));
    // Each entry's colour is the chosen one or the program's, with the alpha byte forced opaque by
    // the OR. Its width is the chosen one or kLineWidth.
    for (const SeriesEntry& e : seriesEntries()) {
        const ChartSeriesChoice& c = SeriesChoice(choices_, e.key);
        QPen pen = e.series->pen();
        pen.setColor(QColor::fromRgb(static_cast<QRgb>(c.colour.value_or(e.colour) | 0xFF000000u)));
        pen.setWidth(c.width.value_or(kLineWidth));
        // The later runs of a record file look like the first.
        std::vector<QLineSeries*> lines{e.series};
        if (const auto it = runs_.find(e.series); it != runs_.end()) lines.insert(lines.end(), it->second.begin(), it->second.end());
        for (QLineSeries* line : lines) {
            line->setVisible(c.visible);
            line->setPen(pen);
        }
    }
}

// Series1 is keyed "Default" and drawn black. Each added column is keyed "Col n", with its data
// colour or ChartColumnColour masked to 24 bits. These keys select the entries of choices_.
std::vector<RecorderChartWindow::SeriesEntry> RecorderChartWindow::seriesEntries() const {
    std::vector<SeriesEntry> entries;
    if (Series1) entries.push_back({Series1, kDefaultKey, 0x000000u});
    for (const auto& [c, s] : added_) {
        const auto it = addedData_.find(c);
        const QColor colour = ColourOf(it != addedData_.end() ? it->second.colour : ChartColumnColour(c));
        entries.push_back({s, "Col " + std::to_string(c), colour.rgb() & 0xFFFFFFu});
    }
    return entries;
}

// Builds the editor's form. Axis index 0 is the bottom axis and 1 the left, the same indices
// rebuildAxes passes to AxisChoice.
ChartForm RecorderChartWindow::chartForm() const {
    ChartForm f;
    f.title = TextShown(choices_.title, std::string());
    const std::pair<const char*, std::pair<std::string, ChartRange>> axes[] = {
        {"Bottom axis", {axes_.bottom, dataX_}}, {"Left axis", {axes_.left, dataY_}}};
    for (std::size_t k = 0; k < 2; ++k)
        f.axes.push_back(AxisForm(choices_, k, axes[k].first, axes[k].second.first, axes[k].second.second));
    for (const SeriesEntry& e : seriesEntries()) {
        const ChartSeriesChoice& c = SeriesChoice(choices_, e.key);
        ChartSeriesForm s;
        s.key = e.key;
        s.name = ChartTextPlain(e.series, e.series->name()).toStdString();
        s.visible = c.visible;
        s.programColour = e.colour;
        s.colour = c.colour.value_or(e.colour);
        s.programWidth = kLineWidth;
        s.width = c.width.value_or(kLineWidth);
        f.series.push_back(s);
    }
    return f;
}

// The choices are stored and applied at once by rebuilding axes, titles and line styles.
void RecorderChartWindow::setChartChoices(const ChartChoices& choices) {
    choices_ = choices;
    rebuildAxes();
}

// Only the axis titles are recomputed; the data is not reloaded.
void RecorderChartWindow::applyCaptions() {
    if (!Series1) return;  // nothing drawn yet
    const ChartAxisTitles t = ChartTitles(P_, rec_, std::clamp(P_.RecChartColumn, 1, kMaxRecColumns), options_);
    axes_.bottom = t.bottom;
    axes_.left = t.left;
    rebuildAxes();
}

// Series1 is first emptied, along with its run lines, so old data vanishes even when the load
// below is skipped. The column is clamped to 1..kMaxRecColumns, so 0 reads column 1.
void RecorderChartWindow::ShowGraphic() {
    if (!Series1) {
        Series1 = new QLineSeries;
        chart_->addSeries(Series1);
    }
    const int column = std::clamp(P_.RecChartColumn, 1, kMaxRecColumns);
    series1_ = ChartSeriesData{};
    series1_.title = "Default (" + std::to_string(column) + ")";
    SetSeriesName(Series1, QString::fromStdString(series1_.title));
    applySeries(Series1, series1_);  // empty, the lines of later runs gone with it
    // During a solve, a column beyond those recorded so far is left empty.
    if (P_.Solving && P_.RecChartColumn > P_.NumRecColumns) return;
    axes_ = ChartTitles(P_, rec_, column, options_);
    series1_ = LoadChartSeries(rec_, column, axes_, options_);
    Series1->setPen(QPen(Qt::black, kLineWidth));
    Series1->setMarkerSize(4);
    applySeries(Series1, series1_);
    rebuildAxes();
}

// Appends one point through AddRunningPoint, passing the recorder's line count. Each call
// reapplies the whole series and rebuilds the axes.
void RecorderChartWindow::MyUpdate(float value, double time) {
    if (!Series1) return;
    AddRunningPoint(series1_, value, time, !P_.TransientRun, static_cast<int>(rec_.lines().size()), options_);
    applySeries(Series1, series1_);
    rebuildAxes();
}

// Only the added columns are removed; Series1 stays.
void RecorderChartWindow::clearseries() {
    for (auto& [c, s] : added_) removeSeries(s);
    added_.clear();
    addedData_.clear();
    rebuildAxes();
}

// An existing copy of the same column is removed first, so each column appears once. ShowGraphic
// loads the column into series1_, which is then copied with its own title and colour.
void RecorderChartWindow::AddToChart() {
    const int c = std::clamp(P_.RecChartColumn, 1, kMaxRecColumns);
    if (auto it = added_.find(c); it != added_.end()) {
        removeSeries(it->second);
        added_.erase(it);
    }
    ShowGraphic();
    ChartSeriesData copy = series1_;
    copy.title = "Col " + std::to_string(c);
    copy.colour = ChartColumnColour(c);
    auto* s = new QLineSeries;
    chart_->addSeries(s);
    s->setPen(QPen(ColourOf(copy.colour), kLineWidth));
    applySeries(s, copy);
    added_[c] = s;
    addedData_[c] = std::move(copy);
    rebuildAxes();
}

// Sets RecChartColumn to each column in turn, so it is left at the last one. The clamp means at
// least column 1 is added even when NumRecColumns is 0.
void RecorderChartWindow::AddAllToChart() {
    const int n = std::clamp(P_.NumRecColumns, 1, kMaxRecColumns);
    for (int c = 1; c <= n; ++c) {
        P_.RecChartColumn = c;
        AddToChart();
    }
}

void RecorderChartWindow::reloadWithZoomUndone() {
    chart_->zoomReset();
    ShowGraphic();
}

// Run lines are skipped, so each record contributes one title.
QStringList RecorderChartWindow::seriesTitles() const {
    QStringList titles;
    for (QAbstractSeries* s : chart_->series()) {
        const bool later = std::any_of(runs_.begin(), runs_.end(), [s](const auto& entry) {
            return std::find(entry.second.begin(), entry.second.end(), s) != entry.second.end();
        });
        if (!later) titles.append(ChartTextPlain(s, s->name()));
    }
    return titles;
}

QString RecorderChartWindow::leftTitle() const { return QString::fromStdString(axes_.left); }
QString RecorderChartWindow::bottomTitle() const { return QString::fromStdString(axes_.bottom); }

bool RecorderChartWindow::savePicture(const QString& path, QString& error) { return SaveChartPicture(view_, path, error); }

void RecorderChartWindow::copyToClipboard() { CopyChartToClipboard(view_); }

// Nothing happens when the file choice is cancelled; a failed save is reported through
// host().info.
void RecorderChartWindow::saveClick() {
    QString path;
    if (!ChooseChartFile(this, chooser, P_.FileDialogOpen, path)) return;
    QString error;
    if (!savePicture(path, error)) host().info(error.toStdString());
}

// The blue panel is switched off for the printed page, then restored afterwards, and the chart is
// reloaded.
void RecorderChartWindow::printPreview() {
    const bool blue = options_.bluePanel;
    options_.bluePanel = false;
    updateBackground();
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pr) {
        // The page painter returns false when it cannot begin on the printer, else the result of
        // ending it.
        PrintChecked(*pr, [&] {
            QPainter p;
            if (!p.begin(pr)) return false;
            view_->render(&p);
            return p.end();
        });
    });
    preview.exec();
    options_.bluePanel = blue;
    updateBackground();
    ShowGraphic();
}

}  // namespace nodra
