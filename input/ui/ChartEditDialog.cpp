#include "input/ui/ChartEditDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "core/Host.h"

namespace nodra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString Number(double v) { return QString::number(v, 'g', 8); }

double ReadNumber(const QLineEdit* e) {
    bool ok = false;
    const double v = QLocale::c().toDouble(e->text().trimmed(), &ok);
    return ok ? v : std::numeric_limits<double>::quiet_NaN();
}

QColor ColourOf(uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb | 0xFF000000u)); }

}  // namespace

ChartEditDialog::ChartEditDialog(ChartEditTarget& target, QWidget* parent) : QDialog(parent), target_(target) {
    setObjectName(QStringLiteral("ChartEditDialog"));
    setWindowTitle(QStringLiteral("Edit chart"));
    form_ = target_.chartForm();

    auto* layout = new QVBoxLayout(this);
    auto* titleBox = new QGroupBox(QStringLiteral("Chart"));
    auto* titleForm = new QFormLayout(titleBox);
    title_ = new QPlainTextEdit;
    title_->setObjectName(QStringLiteral("ChartTitle"));
    title_->setTabChangesFocus(true);
    title_->setFixedHeight(title_->fontMetrics().lineSpacing() * 3 + 12);
    titleForm->addRow(QStringLiteral("Title:"), title_);
    layout->addWidget(titleBox);

    auto* axesBox = new QGroupBox(QStringLiteral("Axes"));
    auto* axesGrid = new QGridLayout(axesBox);
    axesGrid->addWidget(new QLabel(QStringLiteral("Title")), 0, 1);
    axesGrid->addWidget(new QLabel(QStringLiteral("Minimum")), 0, 3);
    axesGrid->addWidget(new QLabel(QStringLiteral("Maximum")), 0, 4);
    for (std::size_t k = 0; k < form_.axes.size(); ++k) {
        const int row = static_cast<int>(k) + 1;
        const QString n = QString::number(k);
        AxisRow a{new QLineEdit, new QCheckBox(QStringLiteral("Automatic")), new QLineEdit, new QLineEdit};
        a.title->setObjectName(QStringLiteral("AxisTitle") + n);
        a.automatic->setObjectName(QStringLiteral("AxisAutomatic") + n);
        a.min->setObjectName(QStringLiteral("AxisMin") + n);
        a.max->setObjectName(QStringLiteral("AxisMax") + n);
        for (QLineEdit* e : {a.min, a.max}) {
            auto* v = new QDoubleValidator(e);
            v->setLocale(QLocale::c());
            e->setValidator(v);
            e->setMaximumWidth(110);
        }
        a.title->setMinimumWidth(200);
        axesGrid->addWidget(new QLabel(Q(form_.axes[k].label) + QLatin1Char(':')), row, 0);
        axesGrid->addWidget(a.title, row, 1);
        axesGrid->addWidget(a.automatic, row, 2);
        axesGrid->addWidget(a.min, row, 3);
        axesGrid->addWidget(a.max, row, 4);
        // A fixed range is typed; an automatic one follows the data.
        connect(a.automatic, &QCheckBox::toggled, this, [a](bool on) {
            a.min->setEnabled(!on);
            a.max->setEnabled(!on);
        });
        axes_.push_back(a);
    }
    layout->addWidget(axesBox);

    auto* seriesGroup = new QGroupBox(QStringLiteral("Series"));
    seriesGroup->setObjectName(QStringLiteral("SeriesGroup"));
    new QVBoxLayout(seriesGroup);
    layout->addWidget(seriesGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply |
                                         QDialogButtonBox::RestoreDefaults);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (apply()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { apply(); });
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { restoreDefaults(); });
    fill();
}

void ChartEditDialog::fill() {
    title_->setPlainText(Q(form_.title));
    for (std::size_t k = 0; k < axes_.size() && k < form_.axes.size(); ++k) {
        const ChartAxisForm& f = form_.axes[k];
        const AxisRow& a = axes_[k];
        a.title->setText(Q(f.title));
        a.automatic->setChecked(f.automatic);
        a.min->setText(Number(f.min));
        a.max->setText(Number(f.max));
        a.min->setEnabled(!f.automatic);
        a.max->setEnabled(!f.automatic);
    }

    auto* group = findChild<QGroupBox*>(QStringLiteral("SeriesGroup"));
    delete seriesBox_;
    series_.clear();
    colours_.clear();
    seriesBox_ = new QWidget;
    auto* grid = new QGridLayout(seriesBox_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 1);
    if (form_.lineWidths) grid->addWidget(new QLabel(QStringLiteral("Line width")), 0, 2);
    for (std::size_t k = 0; k < form_.series.size(); ++k) {
        const ChartSeriesForm& f = form_.series[k];
        const int row = static_cast<int>(k) + 1;
        const QString n = QString::number(k);
        SeriesRow s{new QCheckBox(Q(f.name)), new QPushButton, new QSpinBox};
        s.shown->setObjectName(QStringLiteral("SeriesShown") + n);
        s.shown->setChecked(f.visible);
        s.colour->setObjectName(QStringLiteral("SeriesColour") + n);
        s.width->setObjectName(QStringLiteral("SeriesWidth") + n);
        s.width->setRange(1, kChartMaxLineWidth);
        s.width->setValue(f.width);
        s.width->setVisible(form_.lineWidths);
        grid->addWidget(s.shown, row, 0);
        grid->addWidget(s.colour, row, 1);
        grid->addWidget(s.width, row, 2);
        series_.push_back(s);
        colours_.push_back(f.colour);
        showColour(k);
        connect(s.colour, &QPushButton::clicked, this, [this, k] {
            QColor c = colours_[k] == kChartColourByValue ? QColor(Qt::blue) : ColourOf(colours_[k]);
            const bool ok = colourChooser ? colourChooser(c) : (c = QColorDialog::getColor(c, this)).isValid();
            if (!ok || !c.isValid()) return;
            colours_[k] = c.rgb() & 0xFFFFFFu;
            showColour(k);
        });
    }
    group->layout()->addWidget(seriesBox_);
    seriesBox_->show();  // made while the dialog may be open: shown now, not later
}

void ChartEditDialog::showColour(std::size_t k) {
    QPushButton* b = series_[k].colour;
    if (colours_[k] == kChartColourByValue) {
        b->setIcon(QIcon());
        b->setText(QStringLiteral("By value..."));
        return;
    }
    QPixmap swatch(24, 12);
    swatch.fill(ColourOf(colours_[k]));
    b->setIcon(QIcon(swatch));
    b->setText(QStringLiteral("Colour..."));
}

ChartForm ChartEditDialog::read() const {
    ChartForm f = form_;
    f.title = title_->toPlainText().toStdString();
    for (std::size_t k = 0; k < axes_.size() && k < f.axes.size(); ++k) {
        const AxisRow& a = axes_[k];
        f.axes[k].title = a.title->text().toStdString();
        f.axes[k].automatic = a.automatic->isChecked();
        if (!f.axes[k].automatic) {
            f.axes[k].min = ReadNumber(a.min);
            f.axes[k].max = ReadNumber(a.max);
        }
    }
    for (std::size_t k = 0; k < series_.size() && k < f.series.size(); ++k) {
        f.series[k].visible = series_[k].shown->isChecked();
        f.series[k].colour = colours_[k];
        f.series[k].width = series_[k].width->value();
    }
    return f;
}

bool ChartEditDialog::apply() {
    const ChartForm f = read();
    const std::string problem = CheckChartForm(f);
    if (!problem.empty()) {
        host().info(problem);
        return false;
    }
    target_.setChartChoices(ChoicesFromForm(f, target_.chartChoices()));
    form_ = target_.chartForm();
    fill();
    return true;
}

void ChartEditDialog::restoreDefaults() {
    target_.setChartChoices(ChartChoices{});
    form_ = target_.chartForm();
    fill();
}

void EditChart(ChartEditTarget& target, QWidget* window) {
    ChartEditDialog d(target, window);
    d.exec();
}

}  // namespace nodra
