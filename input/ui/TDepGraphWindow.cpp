/*
 * Draws the curves of one temperature-dependent material on a chart with one bottom axis and
 * separate left and right value axes. FormShow refills the material list from the problem, keeps
 * the earlier pick when its name is still listed, and calls DrawCurves. DrawCurves takes the
 * points of the chosen curve kind from TDepChartOf, fills the two series and records the program's
 * titles, curve names and padded ranges. applyChoices then lays the person's chart choices over
 * those values, so choices set through setChartChoices outlive a change of material or curve kind.
 * P_.FileDialogOpen is raised while a print dialog is open.
 */
#include "input/ui/TDepGraphWindow.h"
#include "input/ui/OutsideText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLegend>
#include <QLineSeries>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Problem.h"
#include "core/Report.h"
#include "input/TDepChart.h"
#include "input/ui/ChartExport.h"
#include "input/ui/CheckedPrintFile.h"

namespace nodra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Copies pts into the series and widens [lo,hi] in x and [ylo,yhi] in y to cover them. With first
// set, the first point resets all four bounds instead of widening the caller's defaults. Empty pts
// empty the series and leave the bounds as passed. Example: (0,5),(10,2) with first give lo=0,
// hi=10, ylo=2, yhi=5.
void Fill(QLineSeries* s, const std::vector<ChartPoint>& pts, double& lo, double& hi, double& ylo, double& yhi,
          bool first) {
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(pts.size()));
    for (std::size_t i = 0; i < pts.size(); ++i) {
        list << QPointF(pts[i].x, pts[i].y);
        if (first && i == 0) lo = hi = pts[i].x, ylo = yhi = pts[i].y;
        lo = std::min(lo, pts[i].x), hi = std::max(hi, pts[i].x);
        ylo = std::min(ylo, pts[i].y), yhi = std::max(yhi, pts[i].y);
    }
    s->replace(list);
}

// The automatic range of an axis: the data and 3 % of their span on either side.
ChartRange Padded(double lo, double hi) {
    // An empty or inverted span, or a NaN bound, gets 1 added on each side so the axis keeps a
    // width. Example: lo=hi=20 becomes 19..21, the pad is 0.06, and the range is 18.94..21.06.
    if (!(hi > lo)) lo -= 1, hi += 1;
    // Example: lo=0, hi=100 gives pad 3 and the range -3..103.
    const double pad = (hi - lo) * 0.03;
    return {lo - pad, hi + pad};
}

// Indexed like data_ and programAxisTitle_: 0 bottom, 1 left, 2 right.
const char* const kAxisLabels[3] = {"Bottom axis", "Left axis", "Right axis"};

}  // namespace

TDepGraphWindow::TDepGraphWindow(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("TDepGraphForm"));
    setWindowTitle(QStringLiteral("Temperature dependent materials"));
    resize(700, 480);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Copy to clipboard..."), this,
                    [this] { QApplication::clipboard()->setPixmap(view_->grab()); });
    file->addAction(QStringLiteral("Save picture (SVG, PDF, PNG)..."), this, &TDepGraphWindow::saveChart);
    // The chart on paper: fitted to the page, on white rather than the coloured panel.
    auto printChart = [this](QPrinter* printer) {
        // The panel brush is kept here and put back after printing, so the window itself keeps its
        // colour.
        const QBrush panel = view_->chart()->backgroundBrush();
        view_->chart()->setBackgroundBrush(Qt::white);
        PrintChecked(*printer, [&] {
            QPainter painter;
            // The lambda reports whether painting on the printer both began and ended, and
            // PrintChecked receives that result.
            if (!painter.begin(printer)) return false;
            const QRect page = painter.viewport();
            // Example: a 700×350 view on a 4800×6800 page prints at 4800×2400.
            const QSize size = view_->size().scaled(page.size(), Qt::KeepAspectRatio);
            painter.setViewport(page.x(), page.y(), size.width(), size.height());
            // With the window set to the view's own rectangle, render maps view coordinates onto
            // the scaled viewport.
            painter.setWindow(view_->rect());
            view_->render(&painter);
            return painter.end();
        });
        view_->chart()->setBackgroundBrush(panel);
    };
    file->addAction(QStringLiteral("&Print preview..."), this, [this, printChart] {
        // The flag is raised only for the time the modal dialog runs and is lowered after exec
        // returns.
        P_.FileDialogOpen = true;
        QPrintPreviewDialog preview(this);
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, printChart);
        preview.exec();
        P_.FileDialogOpen = false;
    });
    file->addAction(QStringLiteral("&Print..."), this, [this, printChart] {
        P_.FileDialogOpen = true;
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) printChart(&printer);
        P_.FileDialogOpen = false;
    });
    file->addAction(QStringLiteral("E&xit"), this, &QDialog::close);
    QMenu* options = bar->addMenu(QStringLiteral("Options"));
    legendAction_ = options->addAction(QStringLiteral("Legends visible"));
    legendAction_->setCheckable(true);
    legendAction_->setChecked(true);
    // A toggle redraws everything, because DrawCurves sets the legend from both the chart's own
    // flag and this action.
    connect(legendAction_, &QAction::toggled, this, [this] { DrawCurves(); });
    options->addAction(QStringLiteral("Undo zoom"), this, [this] { view_->chart()->zoomReset(); });
    bluePanel_ = options->addAction(QStringLiteral("Blue panel"));
    bluePanel_->setCheckable(true);
    bluePanel_->setChecked(true);
    connect(bluePanel_, &QAction::toggled, this, [this](bool on) {
        view_->chart()->setBackgroundBrush(on ? QBrush(QColor(220, 230, 250)) : QBrush(Qt::white));
    });
    QAction* edit = options->addAction(QStringLiteral("Edit chart"), this, [this] { EditChart(*this, this); });
    edit->setObjectName(QStringLiteral("EditChart"));

    auto* top = new QHBoxLayout;
    RG1 = new QButtonGroup(this);
    // The button ids 0..2 are cast to TDepCurve in DrawCurves, so this order must follow that
    // enum.
    const char* kinds[] = {"C(T), E(T)", "T(E)", "Lambda(T)"};
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(kinds[k]), this);
        b->setObjectName(QStringLiteral("RG1Item%1").arg(k));
        RG1->addButton(b, k);
        top->addWidget(b);
    }
    // One button starts checked; DrawCurves also clamps an id of -1 to 0.
    RG1->button(0)->setChecked(true);
    CB1 = new QComboBox(this);
    CB1->setObjectName(QStringLiteral("CB1"));
    top->addWidget(CB1, 1);

    auto* chart = new QChart();
    chart->setBackgroundBrush(QBrush(QColor(220, 230, 250)));
    // s1_ belongs to the bottom and left axes, s2_ to the bottom and right axes.
    s1_ = new QLineSeries(chart);
    s2_ = new QLineSeries(chart);
    chart->addSeries(s1_);
    chart->addSeries(s2_);
    axisX_ = new QValueAxis(chart);
    axisY_ = new QValueAxis(chart);
    axisY2_ = new QValueAxis(chart);
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    chart->addAxis(axisY2_, Qt::AlignRight);
    s1_->attachAxis(axisX_);
    s1_->attachAxis(axisY_);
    s2_->attachAxis(axisX_);
    s2_->attachAxis(axisY2_);
    // The theme's looks of the two lines are the program's own.
    for (int k = 0; k < 2; ++k) {
        // These are the theme's pens, read before any choice is applied; applyChoices and
        // chartForm fall back to them.
        const QPen pen = (k == 0 ? s1_ : s2_)->pen();
        programColour_[k] = pen.color().rgb();
        programWidth_[k] = pen.width();
    }
    view_ = new QChartView(chart, this);
    view_->setObjectName(QStringLiteral("TDepChart"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setRubberBand(QChartView::RectangleRubberBand);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(top);
    layout->addWidget(view_, 1);

    connect(RG1, &QButtonGroup::idClicked, this, [this](int) { DrawCurves(); });
    connect(CB1, &QComboBox::activated, this, [this](int) { DrawCurves(); });
}

void TDepGraphWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TDepGraphWindow::FormShow() {
    // Kept before clear() so the same material can be chosen again after refilling.
    const QString chosen = CB1->currentText();
    CB1->clear();
    // Index 0 is skipped, the loop is bounded by both NumTDepMats and the vector's size, and
    // unnamed entries are left out.
    for (int k = 1; k <= P_.NumTDepMats && k < static_cast<int>(P_.TDepMats.size()); ++k)
        if (!P_.TDepMats[static_cast<std::size_t>(k)].name.empty()) CB1->addItem(Q(P_.TDepMats[static_cast<std::size_t>(k)].name));
    const int index = CB1->findText(chosen);
    // The earlier pick if it is still listed, else the first entry, else no selection (-1).
    CB1->setCurrentIndex(index >= 0 ? index : (CB1->count() > 0 ? 0 : -1));
    DrawCurves();
}

void TDepGraphWindow::DrawCurves() {
    s1_->clear();
    s2_->clear();
    view_->chart()->zoomReset();
    const std::string name = CB1->currentText().toStdString();
    const TDepMatRec* m = nullptr;
    // With duplicate names the last match wins.
    for (int k = 1; k <= P_.NumTDepMats && k < static_cast<int>(P_.TDepMats.size()); ++k)
        if (P_.TDepMats[static_cast<std::size_t>(k)].name == name && !name.empty()) m = &P_.TDepMats[static_cast<std::size_t>(k)];
    if (!m) {
        // When the window is hidden, nothing is drawn and no box is shown.
        if (isVisible()) InfoBox(P_, "Material not found:" + name);
        return;
    }
    const TDepChart c = TDepChartOf(*m, static_cast<TDepCurve>(std::max(0, RG1->checkedId())));
    programTitle_ = c.title;
    // ux0 and ux1 take the second series' x bounds and are then dropped: the bottom axis follows
    // series1 only. If series1 is empty, x stays 0..1 and pads to -0.03..1.03.
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1, u0 = 0, u1 = 1, ux0 = 0, ux1 = 0;
    Fill(s1_, c.series1, x0, x1, y0, y1, true);
    SetSeriesName(s1_, Q(c.series1Name));
    const bool two = !c.series2.empty();
    if (two) Fill(s2_, c.series2, ux0, ux1, u0, u1, true);
    SetSeriesName(s2_, Q(c.series2Name));
    curveName_[0] = c.series1Name;
    // An empty second name hides s2_ in applyChoices and leaves it out of chartForm.
    curveName_[1] = two ? c.series2Name : std::string();
    axisY2_->setVisible(two);
    programAxisTitle_[0] = c.xTitle;
    programAxisTitle_[1] = c.yTitle;
    programAxisTitle_[2] = c.y2Title;
    data_[0] = Padded(x0, x1);
    data_[1] = Padded(y0, y1);
    data_[2] = two ? Padded(u0, u1) : ChartRange{};
    view_->chart()->legend()->setVisible(c.legend && legendAction_->isChecked());
    applyChoices();
}

void TDepGraphWindow::applyChoices() {
    SetChartTitle(view_->chart(), Q(TextShown(choices_.title, programTitle_)));
    QValueAxis* axes[3] = {axisX_, axisY_, axisY2_};
    for (std::size_t k = 0; k < 3; ++k) {
        const ChartAxisChoice& a = AxisChoice(choices_, k);
        SetAxisTitle(axes[k], Q(TextShown(a.title, programAxisTitle_[k])));
        const ChartRange r = RangeShown(a, data_[k]);
        axes[k]->setRange(r.min, r.max);
    }
    QLineSeries* lines[2] = {s1_, s2_};
    for (std::size_t k = 0; k < 2; ++k) {
        const ChartSeriesChoice& c = SeriesChoice(choices_, curveName_[k]);
        lines[k]->setVisible(!curveName_[k].empty() && c.visible);
        QPen pen = lines[k]->pen();
        // A chosen colour is kept as 0xRRGGBB and forced opaque here: 0x3366CC becomes 0xFF3366CC.
        pen.setColor(QColor::fromRgb(c.colour ? static_cast<QRgb>(*c.colour | 0xFF000000u) : programColour_[k]));
        pen.setWidth(c.width.value_or(programWidth_[k]));
        lines[k]->setPen(pen);
    }
}

ChartForm TDepGraphWindow::chartForm() const {
    ChartForm f;
    f.programTitle = programTitle_;
    f.title = TextShown(choices_.title, programTitle_);
    for (std::size_t k = 0; k < 3; ++k)
        f.axes.push_back(AxisForm(choices_, k, kAxisLabels[k], programAxisTitle_[k], data_[k]));
    for (std::size_t k = 0; k < 2; ++k) {
        if (curveName_[k].empty()) continue;
        const ChartSeriesChoice& c = SeriesChoice(choices_, curveName_[k]);
        ChartSeriesForm s;
        s.key = s.name = curveName_[k];
        s.visible = c.visible;
        // The alpha byte is stripped to match the chosen colours' form: 0xFF209FDF becomes
        // 0x209FDF.
        s.programColour = programColour_[k] & 0xFFFFFFu;
        s.colour = c.colour.value_or(s.programColour);
        s.programWidth = programWidth_[k];
        s.width = c.width.value_or(s.programWidth);
        f.series.push_back(s);
    }
    return f;
}

void TDepGraphWindow::setChartChoices(const ChartChoices& choices) {
    // Only the choices are laid over the drawn data; the series are not filled again.
    choices_ = choices;
    applyChoices();
}

void TDepGraphWindow::saveChart() {
    QString name;
    if (!ChooseChartFile(this, chooser_, P_.FileDialogOpen, name)) return;
    QString error;
    // A failed save is reported in a box together with the error text returned by
    // SaveChartPicture.
    if (!SaveChartPicture(view_, name, error)) InfoBox(P_, "Cannot save " + name.toStdString() + ": " + error.toStdString());
}

}  // namespace nodra
