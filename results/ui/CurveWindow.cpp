/*
 * Charts temperature, heat-flux density or one of its components along a line of the model, or
 * along all boundaries. P_.TempLineNo chooses what: -1 is the boundary profile (Boundaries1Click,
 * via BoundaryCurve), 0 the line whose ends are typed into four fields (MyDrawLineZero), and 1 or
 * more a line the findLine hook looks up. GetTempLine dispatches on that number; MyUpdate computes
 * the curve through LineCurve, and showResult turns it into the series and the data ranges.
 * applyChoices then lays the user's chart choices (titles, axis ranges, colour, width) over the
 * program's own values. filling_ and signal blockers keep the spin boxes from setting off a second
 * fill while one is running.
 */
#include "input/ui/ChartExport.h"
#include "input/ui/CheckedPrintFile.h"
#include "input/ui/OutsideText.h"
#include "results/ui/CurveWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenuBar>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"

namespace nodra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString FieldText(float v) { return Q(FormatReal(5, true, v)); }

constexpr int kLineWidth = 2;
const char* const kXTitle = "Distance [m]";
// The key under which the one series' choices are stored in choices_ and given to the chart
// editor.
const char* const kSeriesKey = "1";

// The title is rich text: its runs of blanks are kept as they stand.
QString TitleHtml(const std::string& text) {
    QStringList lines;
    for (const QString& t : Q(text).split(QLatin1Char('\n')))
        lines << t.toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
    return lines.join(QStringLiteral("<br>"));
}

}  // namespace

// A visible window is drawn again in full; a hidden one only gets the line label renewed, and only
// when a line of number 1 or more is labelled.
void CurveWindow::applyCaptions() {
    // The chart's titles join entries with the curve's figures: drawn again in the new language.
    if (isVisible()) {
        MyUpdate();
        return;
    }
    if (labelledLine_ > 0) LineLabel->setText(Q(LangMenuText(462)) + QString::number(labelledLine_));
}

CurveWindow::CurveWindow(Problem& P, QWidget* parent) : QMainWindow(parent), P_(P) {
    setObjectName(QStringLiteral("GraphTForm"));
    setWindowTitle(QStringLiteral("Temperature/heat flow curve along line"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::Window);

    chart_ = new QChart;
    chart_->setObjectName(QStringLiteral("Chart1"));
    chart_->legend()->hide();
    chart_->setTitleBrush(Qt::black);
    // A third of a small screen is little height: the chart keeps it for the axes' figures
    // and titles, which it would otherwise cut to "…", instead of wide margins around them.
    chart_->setMargins(QMargins(4, 2, 8, 2));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setBackgroundRoundness(0);
    view_ = new QChartView(chart_);
    // Dragging a rectangle zooms in; "Undo zoom" resets.
    view_->setRubberBand(QChartView::RectangleRubberBand);
    view_->setRenderHint(QPainter::Antialiasing);
    Series1 = new QLineSeries;
    SetSeriesName(Series1, QStringLiteral("1"));
    Series1->setPen(QPen(QColor(Qt::blue), kLineWidth));
    Series1->setPointsVisible(true);
    Series1->setMarkerSize(2);
    chart_->addSeries(Series1);
    axisX_ = new QValueAxis;
    SetAxisTitle(axisX_, QString::fromLatin1(kXTitle));
    axisY_ = new QValueAxis;
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    Series1->attachAxis(axisX_);
    Series1->attachAxis(axisY_);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    setCentralWidget(central);
    buildPanel();
    buildMenus();
    updateBackground();

    // Created with the boundary profile as the current line and an empty coordinate text.
    P_.TempLineNo = -1;
    {
        QSignalBlocker b(UpDown1);
        UpDown1->setValue(-1);
    }
    // The program's start places put the window right of the pre-processor; this size is for
    // a window shown without them.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                       : QRect(0, 0, 1024, 768);
    // Half the screen width and a third of its height, at least 480 by 300: an available 1366 by
    // 728 gives 683 by 300.
    resize(std::max(480, screen.width() / 2), std::max(300, screen.height() / 3));
}

void CurveWindow::buildPanel() {
    auto* panel = new QWidget(centralWidget());
    panel->setObjectName(QStringLiteral("Panel1"));
    // The manual end points of line T0 take a row of their own under the line's row, so the
    // window fits its place beside the pre-processor on a small screen too.
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* row = new QHBoxLayout;
    auto* manualRow = new QHBoxLayout;
    rows->addLayout(row);
    rows->addLayout(manualRow);
    UpDown1 = new QSpinBox;
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // -1 stands for the boundary profile and 0 for the manual line T0; from 1 up are model lines.
    UpDown1->setRange(-1, 1000);
    LineLabel = new QLabel(QStringLiteral("Line T:"));
    LineLabel->setObjectName(QStringLiteral("LineLabel"));
    x1_ = new QLabel;
    x1_->setObjectName(QStringLiteral("x1_"));
    // The end points break onto a second line rather than widen the window past its place
    // beside the pre-processor.
    x1_->setWordWrap(true);
    row->addWidget(UpDown1);
    row->addWidget(LineLabel);
    row->addWidget(x1_, 1);
    auto field = [&](QLabel*& label, const char* text, QLineEdit*& edit, const char* name, float value) {
        label = new QLabel(QString::fromLatin1(text));
        edit = new QLineEdit(FieldText(value));
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(14);
        edit->setFixedWidth(80);
        // Coordinates from 0 to 100000 with up to six decimals, the point as separator whatever
        // the system locale.
        auto* v = new QDoubleValidator(0, 100000, 6, edit);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        edit->setValidator(v);
        manualRow->addWidget(label);
        manualRow->addWidget(edit);
    };
    // The fields start from the stored end points in P_.Opt.
    field(l1, "x1:", vx1, "vx1", P_.Opt.vx1);
    field(l2, "y1:", vy1, "vy1", P_.Opt.vy1);
    field(l3, "x2:", vx2, "vx2", P_.Opt.vx2);
    field(l4, "y2:", vy2, "vy2", P_.Opt.vy2);
    SpeedButton1 = new QToolButton;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("\u21BB"));
    SpeedButton1->setToolTip(QStringLiteral("Redraw"));
    manualRow->addWidget(SpeedButton1);
    manualRow->addStretch(1);
    UpDown2 = new QSpinBox;
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    UpDown2->setRange(10, 500);
    UpDown2->setSingleStep(10);
    // A stored step count outside 10 to 500 is brought into that range before the spin box shows
    // it.
    UpDown2->setValue(std::clamp(P_.Opt.Steps, 10, 500));
    LabelN = new QLabel;
    LabelN->setObjectName(QStringLiteral("LabelN"));
    CBNoInt = new QCheckBox(QStringLiteral("No interpolation"));
    CBNoInt->setObjectName(QStringLiteral("CBNoInt"));
    row->addWidget(UpDown2);
    row->addWidget(LabelN);
    row->addWidget(CBNoInt);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(panel);

    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) {
        // While the manual fields are shown and one holds no coordinate, the spin box goes back to
        // the current line without signals and nothing is redrawn; manualFieldsHoldCoordinates has
        // already told the user why.
        if (vx1->isVisible() && !manualFieldsHoldCoordinates()) {
            QSignalBlocker b(UpDown1);
            UpDown1->setValue(P_.TempLineNo);
            return;
        }
        P_.TempLineNo = v;
        GetTempLine(v);
    });
    connect(UpDown2, &QSpinBox::valueChanged, this, [this](int v) {
        // Whole tens from 10 to 500.
        P_.Opt.Steps = std::clamp((v + 5) / 10 * 10, 10, 500);
        MyUpdate();
    });
    connect(CBNoInt, &QCheckBox::toggled, this, [this] { MyUpdate(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        // Redraw only goes ahead once all four fields hold coordinates; MyDrawLineZero then takes
        // them and MyUpdate draws.
        if (!manualFieldsHoldCoordinates()) return;
        MyDrawLineZero();
        MyUpdate();
    });
}

void CurveWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Copy to clipboard..."), this, [this] { copyToClipboard(); });
    file->addAction(QStringLiteral("Save to *.EMF..."), this, [this] { saveClick(); });
    file->addAction(QStringLiteral("&Print preview..."), this, [this] { printPreview(); });
    file->addAction(QStringLiteral("E&xit"), this, [this] { close(); });

    QMenu* opt = menuBar()->addMenu(QStringLiteral("Options"));
    auto* modes = new QActionGroup(this);
    const std::pair<const char*, CurveMode> items[] = {
        {"Show T", CurveMode::T}, {"Show q", CurveMode::q}, {"Show qx", CurveMode::qx}, {"Show qy", CurveMode::qy}};
    for (const auto& [text, m] : items) {
        QAction* a = opt->addAction(QString::fromLatin1(text));
        // The object name is the text without blanks, for example "ShowT".
        a->setObjectName(QString::fromLatin1(text).remove(QLatin1Char(' ')));
        a->setCheckable(true);
        a->setChecked(m == mode_);
        modes->addAction(a);
        // modeActions_ is indexed by the mode's integer value, which setMode relies on.
        modeActions_[static_cast<int>(m)] = a;
        // The mode is copied into mm because C++17 lambdas cannot capture a structured binding.
        connect(a, &QAction::triggered, this, [this, mm = m] {
            mode_ = mm;
            MyUpdate();
        });
    }
    opt->addSeparator();
    QAction* manual = opt->addAction(QStringLiteral("Manual coordinates (Line T0)"), this, [this] {
        P_.TempLineNo = 0;
        GetTempLine(0);
    });
    manual->setObjectName(QStringLiteral("ManualcoordinatesLineT01"));
    QAction* bounds = opt->addAction(QStringLiteral("Get profile for all boundaries"), this, [this] { Boundaries1Click(); });
    bounds->setObjectName(QStringLiteral("Boundaries1"));
    opt->addSeparator();
    auto* coords = new QActionGroup(this);
    // One exclusive pair: preprocCoordinates_ picks the coordinates in which CurveCoordinateText
    // writes the line's end points.
    for (const bool pre : {true, false}) {
        QAction* a = opt->addAction(pre ? QStringLiteral("Pre-processor coordinates")
                                        : QStringLiteral("Post-processor coordinates"));
        a->setCheckable(true);
        a->setChecked(pre == preprocCoordinates_);
        coords->addAction(a);
        connect(a, &QAction::triggered, this, [this, pre] {
            preprocCoordinates_ = pre;
            MyUpdate();
        });
    }
    opt->addSeparator();
    opt->addAction(QStringLiteral("Undo zoom"), this, [this] { chart_->zoomReset(); });
    QAction* blue = opt->addAction(QStringLiteral("Blue panel"));
    blue->setCheckable(true);
    blue->setChecked(bluePanel_);
    connect(blue, &QAction::toggled, this, [this](bool on) {
        bluePanel_ = on;
        updateBackground();
    });
    QAction* edit = opt->addAction(QStringLiteral("Edit chart"), this, [this] { EditChart(*this, this); });
    edit->setObjectName(QStringLiteral("EditChart"));
}

void CurveWindow::updateBackground() {
    if (bluePanel_) {
        // In bounding-box mode the gradient runs over the chart's whole height: white at the top
        // to light blue at the bottom.
        QLinearGradient g(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(170, 190, 235));
        chart_->setBackgroundBrush(g);
    } else {
        chart_->setBackgroundBrush(Qt::white);
    }
}

void CurveWindow::setMode(CurveMode m) {
    // Triggering the action takes the menu's path: its group unchecks the other modes, mode_ is
    // set and the chart is drawn again.
    modeActions_[static_cast<int>(m)]->trigger();
}

void CurveWindow::loadFields() {
    // Signals are blocked so that loading the fields does not redraw; the clamped step count is
    // written back to the options as well.
    const QSignalBlocker b1(vx1), b2(vy1), b3(vx2), b4(vy2), b5(UpDown2);
    vx1->setText(FieldText(P_.Opt.vx1));
    vy1->setText(FieldText(P_.Opt.vy1));
    vx2->setText(FieldText(P_.Opt.vx2));
    vy2->setText(FieldText(P_.Opt.vy2));
    P_.Opt.Steps = std::clamp(P_.Opt.Steps, 10, 500);
    UpDown2->setValue(P_.Opt.Steps);
}

// Only stores the line and its number; drawing is left to MyUpdate.
void CurveWindow::MyDraw(const CurveLine& line) {
    line_ = line;
    P_.TempLineNo = line.tag;
}

bool CurveWindow::manualFieldsHoldCoordinates() {
    // Fields are checked from x1 to y2; only the first bad one is reported and focused, and the
    // check stops there.
    const std::pair<const char*, QLineEdit*> fields[] = {{"x1", vx1}, {"y1", vy1}, {"x2", vx2}, {"y2", vy2}};
    for (const auto& [label, edit] : fields) {
        const std::string error = CurveCoordinateError(label, edit->text().toStdString());
        if (error.empty()) continue;
        InfoBox(P_, error);
        // The window stays as it is, with the field to mend ready for typing.
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}

void CurveWindow::MyDrawLineZero() {
    // A field that holds no coordinate keeps the end point it had; Redraw says why.
    auto value = [](QLineEdit* e, float& target) {
        const std::string text = e->text().toStdString();
        double v = 0;
        if (CurveCoordinateError("", text).empty() && ParseDouble(text, v)) target = static_cast<float>(v);
        return target;
    };
    line_ = CurveLine{};
    line_.tag = 0;
    line_.x1 = value(vx1, P_.Opt.vx1);
    line_.y1 = value(vy1, P_.Opt.vy1);
    line_.x2 = value(vx2, P_.Opt.vx2);
    line_.y2 = value(vy2, P_.Opt.vy2);
    P_.TempLineNo = 0;
}

void CurveWindow::SetVisible() {
    const bool manual = P_.TempLineNo == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{l1, vx1, l2, vy1, l3, vx2, l4, vy2, SpeedButton1})
        w->setVisible(manual);
    // Line T0 shows a fixed caption next to its fields; any other line shows its end points in the
    // chosen coordinates.
    x1_->setText(manual ? QStringLiteral("Post-proc.:") : Q(CurveCoordinateText(line_, preprocCoordinates_)));
}

void CurveWindow::clearChart() {
    // Empties the title, the points and the result, and resets zoom; applyChoices then shows the
    // titles that remain.
    programTitle_.clear();
    Series1->clear();
    chart_->zoomReset();
    result_ = CurveResult{};
    applyChoices();
}

void CurveWindow::applyChoices() {
    chart_->setTitle(TitleHtml(TextShown(choices_.title, programTitle_)));
    // Index 0 is the bottom axis, 1 the left axis, the order chartForm uses as well.
    const ChartAxisChoice& x = AxisChoice(choices_, 0);
    const ChartAxisChoice& y = AxisChoice(choices_, 1);
    SetAxisTitle(axisX_, Q(TextShown(x.title, kXTitle)));
    SetAxisTitle(axisY_, Q(TextShown(y.title, programYTitle_)));
    const ChartRange rx = RangeShown(x, dataX_), ry = RangeShown(y, dataY_);
    axisX_->setRange(rx.min, rx.max);
    axisY_->setRange(ry.min, ry.max);
    const ChartSeriesChoice& s = SeriesChoice(choices_, kSeriesKey);
    Series1->setVisible(s.visible);
    QPen pen = Series1->pen();
    // Colours are stored as 24-bit RGB; OR-ing in 0xFF000000 makes them opaque: 0x3366CC becomes
    // 0xFF3366CC.
    pen.setColor(s.colour ? QColor::fromRgb(static_cast<QRgb>(*s.colour | 0xFF000000u)) : QColor(Qt::blue));
    // Without a chosen width the program's width of 2 applies.
    pen.setWidth(s.width.value_or(kLineWidth));
    Series1->setPen(pen);
}

// Gives the chart editor each program value next to the one in effect, so it can show both and go
// back to the program's.
ChartForm CurveWindow::chartForm() const {
    ChartForm f;
    f.programTitle = programTitle_;
    f.title = TextShown(choices_.title, programTitle_);
    const std::pair<const char*, std::pair<std::string, ChartRange>> axes[] = {
        {"Bottom axis", {kXTitle, dataX_}}, {"Left axis", {programYTitle_, dataY_}}};
    for (std::size_t k = 0; k < 2; ++k)
        f.axes.push_back(AxisForm(choices_, k, axes[k].first, axes[k].second.first, axes[k].second.second));
    const ChartSeriesChoice& c = SeriesChoice(choices_, kSeriesKey);
    ChartSeriesForm s;
    s.key = kSeriesKey;
    s.name = ChartTextPlain(Series1, Series1->name()).toStdString();
    s.visible = c.visible;
    // The alpha byte is masked off to match the stored 24-bit colours: blue gives 0x0000FF.
    s.programColour = QColor(Qt::blue).rgb() & 0xFFFFFFu;
    s.colour = c.colour.value_or(s.programColour);
    s.programWidth = kLineWidth;
    s.width = c.width.value_or(kLineWidth);
    f.series.push_back(s);
    return f;
}

void CurveWindow::setChartChoices(const ChartChoices& choices) {
    choices_ = choices;
    applyChoices();
}

void CurveWindow::showResult() {
    programTitle_.clear();
    // The result's title lines are joined with '\n', which TitleHtml turns into line breaks.
    for (std::size_t k = 0; k < result_.title.size(); ++k) programTitle_ += (k ? "\n" : "") + result_.title[k];
    QList<QPointF> pts;
    pts.reserve(static_cast<qsizetype>(result_.points.size()));
    // minV and maxV start from the first point; maxD starts at 0.
    double minV = 0, maxV = 0, maxD = 0;
    for (std::size_t k = 0; k < result_.points.size(); ++k) {
        const CurvePoint& p = result_.points[k];
        pts.append(QPointF(p.d, p.v));
        minV = k == 0 ? p.v : std::min(minV, p.v);
        maxV = k == 0 ? p.v : std::max(maxV, p.v);
        maxD = std::max(maxD, p.d);
    }
    // Points stand in order of the distance.
    std::stable_sort(pts.begin(), pts.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    Series1->replace(pts);
    // A flat curve gets a range one unit tall: all values at 20 give 19.5 to 20.5, and the 2%
    // padding below makes it 19.48 to 20.52.
    if (maxV - minV < 1e-9) {
        minV -= 0.5;
        maxV += 0.5;
    }
    const double pad = (maxV - minV) * 0.02;
    dataY_ = ChartRange{minV - pad, maxV + pad};
    // The distance axis starts at 0 and ends at the largest distance, or at 1 when no point lies
    // beyond 0.
    dataX_ = ChartRange{0, maxD > 0 ? maxD : 1};
    // Temperature in °C for mode T; q, qx and qy are heat-flux densities in W/m².
    programYTitle_ = mode_ == CurveMode::T ? "T [\u00B0C]" : "q [W/m\u00B2]";
    applyChoices();
}

void CurveWindow::MyUpdate() {
    // A fill already running is not started again by the signals it sets off.
    if (filling_) return;
    // A negative line number means the boundary profile, which Boundaries1Click draws.
    if (P_.TempLineNo < 0) {
        Boundaries1Click();
        return;
    }
    filling_ = true;
    const int n = P_.TempLineNo;
    {
        QSignalBlocker b(UpDown2);
        UpDown2->setValue(P_.Opt.Steps);
    }
    LabelN->setText(QStringLiteral("N=") + QString::number(P_.Opt.Steps));
    SetVisible();
    {
        QSignalBlocker b(UpDown1);
        UpDown1->setValue(n);
    }
    labelledLine_ = n;
    LineLabel->setText(Q(LangMenuText(462)) + QString::number(n));
    clearChart();
    // A copy of the stored line, tagged with the number now current.
    CurveLine line = line_;
    line.tag = n;
    result_ = LineCurve(P_, line, P_.Opt.Steps, mode_, CBNoInt->isChecked());
    showResult();
    filling_ = false;
}

void CurveWindow::Boundaries1Click() {
    if (filling_) return;
    filling_ = true;
    // Like MyUpdate, but for the boundary profile: the manual fields are hidden and no line is
    // labelled.
    P_.TempLineNo = -1;
    for (QWidget* w : std::initializer_list<QWidget*>{l1, vx1, l2, vy1, l3, vx2, l4, vy2, SpeedButton1})
        w->setVisible(false);
    {
        QSignalBlocker b(UpDown2);
        UpDown2->setValue(P_.Opt.Steps);
    }
    LabelN->setText(QStringLiteral("N=") + QString::number(P_.Opt.Steps));
    {
        QSignalBlocker b(UpDown1);
        UpDown1->setValue(-1);
    }
    LineLabel->clear();
    labelledLine_ = 0;
    x1_->setText(Q(BoundaryProfileText(P_.NumBounds)));
    // The busy cursor is shown only while the boundary curve is computed and drawn.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    clearChart();
    result_ = BoundaryCurve(P_, P_.Opt.Steps, mode_);
    showResult();
    QApplication::restoreOverrideCursor();
    filling_ = false;
}

void CurveWindow::GetTempLine(int32_t n) {
    if (n >= 1) {
        bool found = false;
        // Without a findLine hook no line is found, and the number is shown as free.
        const std::optional<CurveLine> line = findLine ? findLine(n, found) : std::nullopt;
        if (line) {
            MyDraw(*line);
            if (isVisible()) MyUpdate();
            return;
        }
        // No such line, or one that cannot be placed in the model before any mesh lines
        // exist: the number is shown as free and the chart stays empty.
        P_.TempLineNo = n;
        SetVisible();
        {
            QSignalBlocker b(UpDown1);
            UpDown1->setValue(n);
        }
        labelledLine_ = n;
        LineLabel->setText(Q(LangMenuText(462)) + QString::number(n));
        x1_->setText(Q(LangMenuText(463)));
        clearChart();
    } else if (n == 0) {
        MyDrawLineZero();
        if (isVisible()) MyUpdate();
    } else if (n == -1) {
        // The boundary profile is drawn only when the window is visible; numbers below -1 change
        // nothing.
        if (isVisible()) Boundaries1Click();
    }
}

QString CurveWindow::titleText() const {
    QStringList lines;
    for (const std::string& t : result_.title) lines << Q(t);
    return lines.join(QLatin1Char('\n'));
}

void CurveWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Every showing draws the current line again, taken from P_.TempLineNo.
    GetTempLine(P_.TempLineNo);
}

bool CurveWindow::savePicture(const QString& path, QString& error) { return SaveChartPicture(view_, path, error); }

// Puts the chart's picture and its values as text on the clipboard.
void CurveWindow::copyToClipboard() { CopyChartToClipboard(view_, Q(CurveValuesText(result_, mode_))); }

void CurveWindow::saveClick() {
    QString path;
    // Nothing is saved when ChooseChartFile gives false.
    if (!ChooseChartFile(this, chooser, P_.FileDialogOpen, path)) return;
    QString error;
    // A failed save is reported through the host with the error text.
    if (!savePicture(path, error)) host().info(error.toStdString());
}

void CurveWindow::printPreview() {
    // Printed on white; the panel's colour comes back afterwards.
    const bool blue = bluePanel_;
    bluePanel_ = false;
    updateBackground();
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pr) {
        PrintChecked(*pr, [&] {
            QPainter p;
            // A painter that cannot begin on the printer makes the print count as failed; so does
            // a failing end.
            if (!p.begin(pr)) return false;
            view_->render(&p);
            return p.end();
        });
    });
    preview.exec();
    // preview.exec blocks until the dialog closes; only then does the panel get its colour back.
    bluePanel_ = blue;
    updateBackground();
}

}  // namespace nodra
