/*
 * Edits one time function, P_.TimeFuncs[n_]: its kind, and for the sinusoidal kind its average,
 * amplitude, phase and period, with a chart of the function beside the fields. Phase and period
 * each have a number field in seconds and a time-string field, and editing one rewrites the other
 * whenever it reads. A click on a kind is stored at once and redraws the chart; the four numbers
 * are stored only by FormCloseQuery, which every way of closing passes through. The step button
 * closes the window first and then emits stepsRequested.
 */
#include "core/ProblemEdits.h"
#include "input/ui/FunctionWindow.h"
#include "input/ui/OutsideText.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "input/FunctionChart.h"
#include "input/InputRanges.h"

namespace nodra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const char* const kTimeHint = "y=year q=month d=day h=hour m=minute s=second";

// A number the fields take: f1, f2 and t0 within the range the data file holds them to.
bool ReadNumber(const QLineEdit* e, double& v) {
    return ParseDouble(e->text().toStdString(), v) && kFunctionValueRange.contains(v);
}

}  // namespace

FunctionWindow::FunctionWindow(Problem& P, int n, QWidget* parent) : QDialog(parent), P_(P), n_(n) {
    setObjectName(QStringLiteral("FuncForm%1").arg(n));
    // The title is menu text 23 + n, so each function number gets its own entry.
    setWindowTitle(Q(LangMenuText(23 + n)));

    g1Box = new QGroupBox(QStringLiteral("Function type"), this);
    g1Box->setObjectName(QStringLiteral("g1"));
    g1 = new QButtonGroup(this);
    auto* g1Layout = new QVBoxLayout(g1Box);
    const char* kinds[] = {"Sinusoidal", "Step-wise constant", "Step-wise linear"};
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(kinds[k]), g1Box);
        b->setObjectName(QStringLiteral("g1Item%1").arg(k));
        g1->addButton(b, k);
        g1Layout->addWidget(b);
    }

    g2 = new QGroupBox(QStringLiteral("Sinusoidal function"), this);
    g2->setObjectName(QStringLiteral("g2"));
    auto* g2Layout = new QGridLayout(g2);
    auto makeField = [this](const char* name) {
        auto* e = new QLineEdit(g2);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(15);
        return e;
    };
    L_f1 = makeField("L_f1");
    l_f2 = makeField("l_f2");
    l_t0 = makeField("l_t0");
    l_tp = makeField("l_tp");
    l_t0Str = makeField("l_t0Str");
    l_tpstr = makeField("l_tpstr");
    l_t0Str->setToolTip(QString::fromLatin1(kTimeHint));
    l_tpstr->setToolTip(QString::fromLatin1(kTimeHint));
    g2Layout->addWidget(new QLabel(QStringLiteral("f(t)=f1+f2*sin[2*PI*(t-t0)/tp] "), g2), 0, 0, 1, 3);
    g2Layout->addWidget(new QLabel(QStringLiteral("f1 (average)"), g2), 1, 0);
    g2Layout->addWidget(L_f1, 1, 1);
    g2Layout->addWidget(new QLabel(QStringLiteral("f2 (amplitude)"), g2), 2, 0);
    g2Layout->addWidget(l_f2, 2, 1);
    g2Layout->addWidget(new QLabel(QStringLiteral("t0 (phase)"), g2), 3, 0);
    g2Layout->addWidget(l_t0, 3, 1);
    g2Layout->addWidget(l_t0Str, 3, 2);
    g2Layout->addWidget(new QLabel(QStringLiteral("tp (period)"), g2), 4, 0);
    g2Layout->addWidget(l_tp, 4, 1);
    g2Layout->addWidget(l_tpstr, 4, 2);
    auto* tip = new QGroupBox(QStringLiteral("Tip for variation:  "), g2);
    auto* tipLayout = new QVBoxLayout(tip);
    tipLayout->addWidget(new QLabel(QStringLiteral("Daily:    t0=6h, tp=1d"), tip));
    tipLayout->addWidget(new QLabel(QStringLiteral("Yearly:  t0=3q, tp=1y"), tip));
    g2Layout->addWidget(tip, 5, 0, 1, 3);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, OK answers Enter and runs BitBtn1Click with its checks.
    BitBtn1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("=>"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setToolTip(QStringLiteral("Step table of the function"));

    auto* chart = new QChart();
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    series_ = new QLineSeries(chart);
    chart->addSeries(series_);
    axisX_ = new QValueAxis(chart);
    axisY_ = new QValueAxis(chart);
    SetAxisTitle(axisX_, QStringLiteral("Time   [h]"));
    SetAxisTitle(axisY_, QStringLiteral("f(t)"));
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    series_->attachAxis(axisX_);
    series_->attachAxis(axisY_);
    chartView_ = new QChartView(chart, this);
    chartView_->setObjectName(QStringLiteral("FunctionChart"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(360, 220);

    auto* left = new QVBoxLayout;
    left->addWidget(g1Box);
    left->addWidget(g2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(chartView_, 1);

    connect(g1, &QButtonGroup::idClicked, this, [this](int) { g1Click(); });
    connect(L_f1, &QLineEdit::textEdited, this, [this] { drawChart(); });
    connect(l_f2, &QLineEdit::textEdited, this, [this] { drawChart(); });
    // textEdited is not emitted by setText. So a number field and its time string can rewrite each
    // other without one edit setting off the other.
    connect(l_t0, &QLineEdit::textEdited, this, [this] { numberEdited(l_t0, l_t0Str); });
    connect(l_tp, &QLineEdit::textEdited, this, [this] { numberEdited(l_tp, l_tpstr); });
    connect(l_t0Str, &QLineEdit::textEdited, this, [this] { timeTextEdited(l_t0, l_t0Str); });
    connect(l_tpstr, &QLineEdit::textEdited, this, [this] { timeTextEdited(l_tp, l_tpstr); });
    connect(BitBtn1, &QPushButton::clicked, this, &FunctionWindow::BitBtn1Click);
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (!FormCloseQuery()) return;
        // Tells done() the checks have already passed. stepsRequested is emitted only after
        // accept() has closed the window and cleared this flag again.
        closingChecked_ = true;
        accept();
        emit stepsRequested(n_);
    });
}

QLineEdit* FunctionWindow::field(const char* objectName) const { return findChild<QLineEdit*>(QLatin1String(objectName)); }

QRadioButton* FunctionWindow::kindButton(int index) const { return qobject_cast<QRadioButton*>(g1->button(index)); }

void FunctionWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void FunctionWindow::FormShow() {
    const TimeFuncRec& f = P_.TimeFuncs[n_];
    loading_ = true;
    L_f1->setText(Q(FieldNumber(f.f1)));
    l_f2->setText(Q(FieldNumber(f.f2)));
    l_t0->setText(Q(FieldNumber(f.t0)));
    l_tp->setText(Q(FieldNumber(f.tp)));
    l_t0Str->setText(Q(SecToTimeStr(f.t0)));
    l_tpstr->setText(Q(SecToTimeStr(f.tp)));
    // Stored kinds 1 to 3 map to buttons 0 to 2. Any other kind is shown as the nearest one: 0 as
    // sinusoidal, 5 as step-wise linear.
    const int index = std::clamp(static_cast<int>(f.kind) - 1, 0, 2);
    g1->button(index)->setChecked(true);
    loading_ = false;
    // Showing applies the kind as a click does, so a kind set by the data file takes effect.
    g1Click();
}

void FunctionWindow::g1Click() {
    // With no button checked (-1), the sinusoidal kind is used.
    const int index = std::max(0, g1->checkedId());
    TimeFuncRec& f = P_.TimeFuncs[n_];
    // Showing the window runs this as well, so a shown function counts as edited; only
    // another kind changes the problem.
    if (f.kind != index + 1)
        MarkProblemChanged(P_);
    else
        P_.DataSaved = false;
    // Kind and letter follow the button: button 1 (step-wise constant) stores kind 2 and letter
    // 'B'.
    f.kind = static_cast<uint8_t>(index + 1);
    f.letter = static_cast<char>('A' + index);
    const bool sine = index == 0;
    g2->setEnabled(sine);
    // The sine fields are enabled only for the sinusoidal kind; the step kinds get the step-table
    // button instead.
    for (QLineEdit* e : {L_f1, l_f2, l_t0, l_tp, l_t0Str, l_tpstr}) e->setEnabled(sine);
    Button2->setEnabled(!sine);
    drawChart();
}

void FunctionWindow::numberEdited(QLineEdit* number, QLineEdit* timeText) {
    double v = 0;
    // A number that does not read, or lies outside the range, leaves the time string as it was;
    // the chart is redrawn either way.
    if (ReadNumber(number, v)) timeText->setText(Q(SecToTimeStr(v)));
    drawChart();
}

void FunctionWindow::timeTextEdited(QLineEdit* number, QLineEdit* timeText) {
    const std::string text = Trim(timeText->text().toStdString());
    // Only a valid time string rewrites the number field, which then holds the time in seconds.
    if (ValidTimeStr(text)) number->setText(Q(FieldNumber(TimeStrToSec(text))));
    drawChart();
}

void FunctionWindow::drawChart() {
    FunctionChart c;
    // Any of the four fields failing to read leaves c default-constructed, and the chart shows
    // that instead of a curve.
    if (g1->checkedId() <= 0) {
        double f1 = 0, f2 = 0, t0 = 0, tp = 0;
        if (ReadNumber(L_f1, f1) && ReadNumber(l_f2, f2) && ReadNumber(l_t0, t0) && ReadNumber(l_tp, tp))
            c = SineChart(f1, f2, t0, tp);
    } else {
        c = StepChart(P_, n_);
    }
    SetChartTitle(chartView_->chart(), Q(c.title));
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(c.points.size()));
    // The 0 to 1 defaults serve an empty chart. The first point resets both ranges, so a chart
    // spanning x from 10 to 20 is not stretched back to 0.
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    for (std::size_t k = 0; k < c.points.size(); ++k) {
        const ChartPoint& p = c.points[k];
        points << QPointF(p.x, p.y);
        if (k == 0) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
        }
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    series_->replace(points);
    // A single point, or all points at the same x, would give an empty range, so one unit is
    // added.
    if (x1 <= x0) x1 = x0 + 1;
    // A flat function such as f1=20, f2=0 gets y from 19 to 21. With 5% padding that becomes 18.9
    // to 21.1 before nice numbers are applied.
    if (y1 - y0 < 1e-9) y0 -= 1, y1 += 1;
    const double pad = (y1 - y0) * 0.05;
    axisX_->setRange(x0, x1);
    axisY_->setRange(y0 - pad, y1 + pad);
    axisX_->applyNiceNumbers();
    axisY_->applyNiceNumbers();
}

void FunctionWindow::BitBtn1Click() {
    // The time strings are checked only here. Escape, the title bar and the step button go through
    // done() or FormCloseQuery, which check the numbers alone.
    for (QLineEdit* e : {l_t0Str, l_tpstr}) {
        if (!ValidTimeStr(Trim(e->text().toStdString()))) {
            e->setFocus();
            InfoBox(P_, "Not a valid time string. Example: '1y2q3d4h5m6s'");
            return;
        }
    }
    if (!FormCloseQuery()) return;
    closingChecked_ = true;
    accept();
}

bool FunctionWindow::FormCloseQuery() {
    TimeFuncRec& f = P_.TimeFuncs[n_];
    // v starts from the stored values, so a field that does not read keeps its stored number,
    // while the fields that do read are stored even when another one fails.
    double v[4] = {f.f1, f.f2, f.t0, f.tp};
    QLineEdit* fields[4] = {L_f1, l_f2, l_t0, l_tp};
    bool valid = true;
    for (int k = 0; k < 4; ++k) {
        double x = 0;
        if (ReadNumber(fields[k], x))
            v[k] = static_cast<float>(x);  // the fields hold singles
        else if (valid) {
            // Only the first field that fails to read gets focus.
            valid = false;
            fields[k]->setFocus();
        }
    }
    // v holds values already rounded to single precision, so retyping a number that rounds to the
    // stored value is not counted as a change.
    if (v[0] != f.f1 || v[1] != f.f2 || v[2] != f.t0 || v[3] != f.tp) MarkProblemChanged(P_);
    f.f1 = v[0];
    f.f2 = v[1];
    f.t0 = v[2];
    f.tp = v[3];
    // The message comes after the store, so the window stays open with the readable values already
    // kept.
    if (!valid) {
        InfoBox(P_, "Invalid number");
        return false;
    }
    // A period outside kFunctionPeriodRange keeps the window open with tp focused.
    if (!kFunctionPeriodRange.contains(f.tp)) {
        l_tp->setFocus();
        InfoBox(P_, "tp must be greater than zero");
        return false;
    }
    // A period typed here is at least a millisecond; a shorter one a data file carries stays.
    if (l_tp->isModified() && f.tp < static_cast<float>(kFunctionPeriodTypedLo)) {
        // isModified() is true only for a user edit of tp since its last setText, so a period
        // loaded by FormShow is not held to this bound.
        l_tp->setFocus();
        InfoBox(P_, "Enter a number of at least " + BoundText(kFunctionPeriodTypedLo) + " for tp (period).");
        return false;
    }
    return true;
}

void FunctionWindow::done(int result) {
    // Escape and the title bar come here as well: the fields are stored and checked first.
    if (!closingChecked_ && !FormCloseQuery()) return;
    // Reset so the next close runs the checks again.
    closingChecked_ = false;
    QDialog::done(result);
}

// Locking disables only the kind buttons; the sine fields, OK and the step button stay usable.
void FunctionWindow::setLocked(bool locked) { g1Box->setEnabled(!locked); }

}  // namespace nodra
