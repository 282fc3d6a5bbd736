/*
 * Builds the post-processor's option dialogs from Qt widgets and moves values between them and
 * PostState or Problem. Each dialog's load copies state into the controls before it is shown. Its
 * done override checks the input and writes it back on Accepted. When a check fails it returns
 * early without calling QDialog::done, so the dialog stays open with the user's input. ScaleDialog
 * holds its accepted values in fields_ for the caller, while the other modal dialogs write into
 * state themselves. ArrowDialog is modeless: each control change goes straight into S_.arrows and
 * is reported through the changed callback.
 */
#include "results/ui/PostDialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Format.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "results/Legend.h"
#include "results/PostState.h"

namespace nodra {

namespace {

// Every numeric field is filled through this, so values from load and from the range buttons show
// in one format.
QString Num(double x) { return QString::fromStdString(FormatReal(7, true, x)); }

// Passes on ParseDouble's result; callers check it before they use value.
bool ReadNumber(QLineEdit* e, double& value) { return ParseDouble(e->text().toStdString(), value); }

// The range is inclusive at both ends, and QSpinBox clamps any value set outside it, so load
// cannot put, for example, 300 colours into a 2..254 box.
QSpinBox* Spin(const char* name, int lo, int hi, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    return s;
}

QLineEdit* Edit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QCheckBox* Check(const QString& text, const char* name, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// OK and Cancel go through accept() and reject(), which call done(), so each dialog's done
// override handles both buttons.
QDialogButtonBox* OkCancel(QDialog* d) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

}  // namespace

// ---- Scale -------------------------------------------------------------------------------

ScaleDialog::ScaleDialog(Problem& P, PostState& S, QWidget* parent) : QDialog(parent), P_(P), S_(S) {
    setObjectName(QStringLiteral("Tempform1"));
    setWindowTitle(QStringLiteral("Scale properties"));
    auto* form = new QFormLayout;
    min_ = Edit("Temp_Min", this);
    max_ = Edit("Temp_Max", this);
    // Bands may be 2 to 21 and colours 2 to 254; anything load passes in is clamped into these
    // ranges.
    bands_ = Spin("MaxNum_bars", 2, 21, this);
    light_ = Spin("Light", 0, 100, this);
    satur_ = Spin("Satur", 0, 100, this);
    colors_ = Spin("Num_Col", 2, 254, this);
    show_ = Check(QStringLiteral("Show scale "), "ShowTempScaleChecked", this);
    gray_ = Check(QStringLiteral("Gray-scale"), "UseGrayScale", this);
    invert_ = Check(QStringLiteral("Invert gray-scale"), "InvertGrayScale", this);
    auto* pick = new QPushButton(QStringLiteral("Pick current range"), this);
    pick->setObjectName(QStringLiteral("RangeCurrtemp"));
    form->addRow(QStringLiteral("Min:"), min_);
    form->addRow(QStringLiteral("Max:"), max_);
    form->addRow(QStringLiteral("Max num bars:"), bands_);
    form->addRow(pick);
    form->addRow(show_);
    form->addRow(QStringLiteral("Lightness:"), light_);
    form->addRow(QStringLiteral("Saturation:"), satur_);
    form->addRow(QStringLiteral("Num colors:"), colors_);
    form->addRow(gray_);
    form->addRow(invert_);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancel(this));
    // Colour count, saturation and lightness are disabled while gray-scale is checked. The toggled
    // signal is not blocked in load, so loading the state also sets these.
    connect(gray_, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : {static_cast<QWidget*>(colors_), static_cast<QWidget*>(satur_), static_cast<QWidget*>(light_)})
            w->setEnabled(!on);
    });
    // Chooses which seen range to offer: the temperature extremes in T mode, the flux extremes
    // otherwise, and the arrow flux extremes when the mode is neither T nor Q and S_.s.Qarr is
    // set. CurrentRange turns that seen pair into lo and hi.
    connect(pick, &QPushButton::clicked, this, [this] {
        const bool t = S_.s.mode == FieldMode::T;
        float seenLo = t ? S_.colors.SeenTMin : S_.colors.SeenQMin, seenHi = t ? S_.colors.SeenTMax : S_.colors.SeenQMax;
        if (!t && S_.s.mode != FieldMode::Q && S_.s.Qarr) {
            seenLo = S_.arrows.SeenArrowQMin;
            seenHi = S_.arrows.SeenArrowQMax;
        }
        float lo, hi;
        CurrentRange(seenLo, seenHi, lo, hi);
        min_->setText(Num(lo));
        max_->setText(Num(hi));
    });
}

// Keeps the loaded values in fields_, so fields() returns them until an accepted done replaces
// them.
void ScaleDialog::load() {
    fields_ = ScaleFieldsOf(S_);
    min_->setText(Num(fields_.min));
    max_->setText(Num(fields_.max));
    bands_->setValue(fields_.bands);
    light_->setValue(fields_.lightness);
    satur_->setValue(fields_.saturation);
    // In gray-scale the colour count is not loaded, so the spin box keeps its earlier value; done
    // still copies that value into numColors.
    if (!fields_.grayScale) colors_->setValue(fields_.numColors);
    show_->setChecked(fields_.showScale);
    gray_->setChecked(fields_.grayScale);
    invert_->setChecked(fields_.invertGray);
}

void ScaleDialog::done(int result) {
    if (result == QDialog::Accepted) {
        ScaleFields f;
        // A Min or Max that is not a number keeps the dialog open, because returning without
        // QDialog::done leaves exec() running.
        if (!ReadNumber(min_, f.min) || !ReadNumber(max_, f.max)) {
            InfoBox(P_, "Min: and Max: must be numbers");
            return;
        }
        f.bands = bands_->value();
        f.lightness = light_->value();
        f.saturation = satur_->value();
        f.numColors = colors_->value();
        f.showScale = show_->isChecked();
        f.grayScale = gray_->isChecked();
        f.invertGray = invert_->isChecked();
        // An empty string means every check passed. Max is rewritten from f.max before the
        // message, so the field shows whatever f holds after the check.
        const std::string why = CheckScaleFields(f);
        if (!why.empty()) {
            max_->setText(Num(f.max));
            InfoBox(P_, why);
            return;
        }
        // fields_ changes only after every check passes, so a cancelled or failed dialog leaves
        // fields() as load set it.
        fields_ = f;
    }
    QDialog::done(result);
}

// ---- Materials ---------------------------------------------------------------------------

SolidDialog::SolidDialog(PostState& S, QWidget* parent) : QDialog(parent), S_(S) {
    setObjectName(QStringLiteral("SolidForm"));
    setWindowTitle(QStringLiteral("Solid"));
    auto* v = new QVBoxLayout(this);
    // Button k stands for MatScaleMode k+1, so the four modes are numbered 1 to 4.
    const char* texts[4] = {"Lambda (x-dir) [W/(m,K)]", "Boxes", "Heat capacity [MJ/(m3,K)]", "Material names"};
    for (int k = 0; k < 4; ++k) {
        modes_[k] = new QRadioButton(QString::fromLatin1(texts[k]), this);
        modes_[k]->setObjectName(QStringLiteral("SolidTypeBtn%1").arg(k + 1));
        v->addWidget(modes_[k]);
    }
    show_ = Check(QStringLiteral("Show scale "), "ShowSolidScaleChecked", this);
    v->addWidget(show_);
    v->addWidget(OkCancel(this));
}

void SolidDialog::load() {
    // Clamping keeps an out-of-range mode from indexing outside modes_: a mode of 0 checks the
    // first button and a mode of 7 checks the fourth.
    modes_[std::clamp(S_.colors.MatScaleMode, 1, 4) - 1]->setChecked(true);
    show_->setChecked(S_.ShowMatScale);
}

void SolidDialog::done(int result) {
    // The show-scale box is saved on Cancel as well as on OK; only the mode waits for Accepted.
    S_.ShowMatScale = show_->isChecked();
    if (result == QDialog::Accepted)
        for (int k = 0; k < 4; ++k)
            if (modes_[k]->isChecked()) S_.colors.MatScaleMode = k + 1;
    QDialog::done(result);
}

// ---- Isotherms ---------------------------------------------------------------------------

IsoDialog::IsoDialog(Problem& P, PostState& S, QWidget* parent) : QDialog(parent), P_(P), S_(S) {
    setObjectName(QStringLiteral("isoform"));
    setWindowTitle(QStringLiteral("Isotherms"));
    min_ = Edit("IsoTemp_Min", this);
    max_ = Edit("IsoTemp_Max", this);
    step_ = Edit("val_isodiff", this);
    config_ = Spin("Config", 1, 1000, this);
    pixStep_ = Spin("pixstep", 1, 200, this);
    automatic_ = Check(QStringLiteral("Automatic range"), "automaticrange", this);
    showPix_ = Check(QStringLiteral("Show pix step =>"), "Showpixstep", this);
    labels_ = Check(QStringLiteral("Show labels"), "Showisoval", this);
    onBackground_ = Check(QStringLiteral("Labels in background color"), "ValuesonWhite", this);
    opposite_ = Check(QStringLiteral("Background opposite"), "OppBox", this);
    current_ = new QPushButton(QStringLiteral("Range current temp."), this);
    current_->setObjectName(QStringLiteral("RangeCurrtemp"));
    auto* color = new QPushButton(QStringLiteral("Define color"), this);
    color->setObjectName(QStringLiteral("Color"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Minimum:"), min_);
    form->addRow(QStringLiteral("Maximum:"), max_);
    form->addRow(QStringLiteral("Temp step:"), step_);
    form->addRow(automatic_, current_);
    form->addRow(QStringLiteral("Configuration:"), config_);
    form->addRow(showPix_, pixStep_);
    form->addRow(labels_);
    form->addRow(onBackground_);
    form->addRow(opposite_, color);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancel(this));
    // Turning on automatic range disables the manual range and refills Min and Max from the
    // current temperatures at once.
    connect(automatic_, &QCheckBox::toggled, this, [this](bool on) {
        min_->setEnabled(!on);
        max_->setEnabled(!on);
        current_->setEnabled(!on);
        if (on) rangeCurrentTemp();
    });
    connect(current_, &QPushButton::clicked, this, [this] { rangeCurrentTemp(); });
    connect(color, &QPushButton::clicked, this, [this] {
        // P_.FileDialogOpen stays true for as long as the modal colour dialog runs.
        P_.FileDialogOpen = true;
        const QColor c = QColorDialog::getColor(
            QColor(RedOf(S_.iso.IsoColor), GreenOf(S_.iso.IsoColor), BlueOf(S_.iso.IsoColor)), this);
        P_.FileDialogOpen = false;
        // A cancelled colour dialog returns an invalid colour, which leaves IsoColor unchanged.
        if (c.isValid()) S_.iso.IsoColor = Rgb(c.red(), c.green(), c.blue());
    });
}

void IsoDialog::load() {
    const IsoFields f = IsoFieldsOf(P_, S_);
    // The blocker stops setChecked from running the toggled handler, which would call
    // rangeCurrentTemp and overwrite the Min and Max about to be loaded. That is why the enabled
    // states are set by hand below.
    const QSignalBlocker block(automatic_);
    automatic_->setChecked(f.automatic);
    min_->setEnabled(!f.automatic);
    max_->setEnabled(!f.automatic);
    current_->setEnabled(!f.automatic);
    min_->setText(Num(f.min));
    max_->setText(Num(f.max));
    step_->setText(Num(f.step));
    config_->setValue(f.labelSpacing);
    pixStep_->setValue(f.pixStep);
    showPix_->setChecked(S_.iso.ShowPixStep);
    labels_->setChecked(S_.iso.ShowLabels);
    onBackground_->setChecked(S_.iso.LabelsInBackground);
    opposite_->setChecked(S_.iso.BackgroundOpposite);
}

void IsoDialog::rangeCurrentTemp() {
    double lo, hi;
    std::string message;
    RangeCurrentTemp(P_, lo, hi, message);
    // Any message from RangeCurrentTemp is shown first; the two fields are written after it in
    // every case.
    if (!message.empty()) InfoBox(P_, message);
    min_->setText(Num(lo));
    max_->setText(Num(hi));
}

void IsoDialog::done(int result) {
    if (result == QDialog::Accepted) {
        IsoFields f;
        // Reading stops at the first field that fails, and the dialog stays open with all three
        // fields as typed.
        if (!ReadNumber(min_, f.min) || !ReadNumber(max_, f.max) || !ReadNumber(step_, f.step)) {
            InfoBox(P_, "Minimum:, Maximum: and Temp step: must be numbers");
            return;
        }
        f.labelSpacing = config_->value();
        f.pixStep = pixStep_->value();
        f.automatic = automatic_->isChecked();
        const std::string why = CheckIsoFields(f);
        if (!why.empty()) {
            InfoBox(P_, why);
            return;
        }
        // The checked numeric fields go through ApplyIsoFields; the four check boxes are written
        // straight into S_.iso after it.
        ApplyIsoFields(P_, S_, f);
        S_.iso.ShowPixStep = showPix_->isChecked();
        S_.iso.ShowLabels = labels_->isChecked();
        S_.iso.LabelsInBackground = onBackground_->isChecked();
        S_.iso.BackgroundOpposite = opposite_->isChecked();
    }
    QDialog::done(result);
}

// ---- Print options -----------------------------------------------------------------------

PrintOptionsDialog::PrintOptionsDialog(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("PrintForm"));
    setWindowTitle(QStringLiteral("Print options"));
    const QStringList widths{QStringLiteral("Thin"), QStringLiteral("Medium"), QStringLiteral("Thick")};
    pen_ = new QComboBox(this);
    pen_->setObjectName(QStringLiteral("PenBox"));
    pen_->addItems(widths);
    arrows_ = new QComboBox(this);
    arrows_->setObjectName(QStringLiteral("qArrbox"));
    arrows_->addItems(widths);
    arrowsLabel_ = new QLabel(QStringLiteral("Q arrays thickness:"), this);
    auto* setup = new QPushButton(QStringLiteral("Printer setup"), this);
    setup->setObjectName(QStringLiteral("Button1"));
    // printerSetup is a callback the owner may leave empty, in which case the button does nothing.
    connect(setup, &QPushButton::clicked, this, [this] {
        if (printerSetup) printerSetup();
    });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pen thickness:"), pen_);
    form->addRow(arrowsLabel_, arrows_);
    form->addRow(setup);
    auto* buttons = new QDialogButtonBox(this);
    // Print... has AcceptRole, so pressing it ends the dialog through accept() and done(Accepted).
    QPushButton* print = buttons->addButton(QStringLiteral("Print..."), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("PrintBtn"));
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(buttons);
}

void PrintOptionsDialog::load(bool arrowsShown) {
    // The line pen always starts at Thin; only the arrow pen is restored from P_.
    pen_->setCurrentIndex(0);
    // Maps the stored arrow width back to an index: 7 or more is Thick, 3 to 6 is Medium and below
    // 3 is Thin. For example, 5 gives index 1.
    arrows_->setCurrentIndex(P_.PrintPenArrows >= 7 ? 2 : P_.PrintPenArrows >= 3 ? 1 : 0);
    arrows_->setVisible(arrowsShown);
    arrowsLabel_->setVisible(arrowsShown);
}

void PrintOptionsDialog::done(int result) {
    if (result == QDialog::Accepted) {
        // Both widths are saved even when the arrow list is hidden, in which case the index chosen
        // by load is written back unchanged.
        P_.PrintPenLines = PrintPenWidth(pen_->currentIndex());
        P_.PrintPenArrows = PrintPenWidth(arrows_->currentIndex());
    }
    QDialog::done(result);
}

// ---- Arrows ------------------------------------------------------------------------------

ArrowDialog::ArrowDialog(PostState& S, QWidget* parent) : QDialog(parent), S_(S) {
    setObjectName(QStringLiteral("Qarrform"));
    setWindowTitle(QStringLiteral("Heat flow arrays"));
    // Modeless and with no done override: every control writes into S_.arrows as soon as it
    // changes.
    setModal(false);
    auto bar = [this](const char* name, int lo, int hi) {
        auto* b = new QScrollBar(Qt::Horizontal, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setRange(lo, hi);
        b->setMinimumWidth(160);
        return b;
    };
    length_ = bar("ScrollBarLength", 0, 100);
    density_ = bar("ScrollBarPix", 1, 100);
    head_ = bar("ScrollBarArrTop", 0, 100);
    offsetX_ = bar("OffsetX", 0, 100);
    offsetY_ = bar("Offsety", 0, 100);
    fill_ = Check(QStringLiteral("Fill head"), "Fillhead", this);
    normalize_ = Check(QStringLiteral("Normalize subareas"), "Normalize", this);
    cross_ = Check(QStringLiteral("Cross pattern"), "Crosspattern", this);
    qlabel_ = new QLabel(this);
    qlabel_->setObjectName(QStringLiteral("Qlabel"));
    auto* group = new QGroupBox(QStringLiteral("Array color"), this);
    auto* gl = new QVBoxLayout(group);
    const char* names[3] = {"Color coded", "Background opposite", "Defined"};
    for (int k = 0; k < 3; ++k) {
        colors_[k] = new QRadioButton(QString::fromLatin1(names[k]), group);
        gl->addWidget(colors_[k]);
    }
    auto* color = new QPushButton(QStringLiteral("Color"), this);
    color->setObjectName(QStringLiteral("ColorBtn"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Length"), length_);
    form->addRow(QStringLiteral("Density"), density_);
    form->addRow(QStringLiteral("Head"), head_);
    form->addRow(QStringLiteral("Offset X"), offsetX_);
    form->addRow(QStringLiteral("Offset Y"), offsetY_);
    form->addRow(fill_);
    form->addRow(normalize_, qlabel_);
    form->addRow(cross_);
    form->addRow(group);
    form->addRow(color);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    auto emitChanged = [this](bool legend) {
        if (changed) changed(legend);
    };
    // Pairs each scroll bar with the ArrowSettings member it sets, so a single loop wires all
    // five.
    const std::pair<QScrollBar*, int ArrowSettings::*> bars[] = {
        {length_, &ArrowSettings::ScrollBarLength}, {density_, &ArrowSettings::ScrollBarPix},
        {head_, &ArrowSettings::ScrollBarArrTop},  {offsetX_, &ArrowSettings::OffsetX},
        {offsetY_, &ArrowSettings::Offsety}};
    for (const auto& [b, field] : bars) {
        auto member = field;
        connect(b, &QScrollBar::valueChanged, this, [this, b, member, emitChanged](int v) {
            S_.arrows.*member = v;
            // While a slider moves only the arrows follow it, at their last scale.
            S_.arrows.ArrowSliderDrag = b->isSliderDown();
            emitChanged(false);
        });
        // On release the drag flag clears and one more change is emitted, so the arrows are drawn
        // once more with the flag off.
        connect(b, &QScrollBar::sliderReleased, this, [this, emitChanged] {
            S_.arrows.ArrowSliderDrag = false;
            emitChanged(false);
        });
    }
    connect(fill_, &QCheckBox::toggled, this, [this, emitChanged](bool on) {
        S_.arrows.Fillhead = on;
        emitChanged(false);
    });
    connect(cross_, &QCheckBox::toggled, this, [this, emitChanged](bool on) {
        S_.arrows.Crosspattern = on;
        emitChanged(false);
    });
    connect(normalize_, &QCheckBox::toggled, this, [this, emitChanged](bool on) {
        S_.arrows.Normalize = on;
        // The normalising-flux label is visible only while Normalize is on.
        qlabel_->setVisible(on);
        emitChanged(false);
    });
    for (int k = 0; k < 3; ++k)
        connect(colors_[k], &QRadioButton::toggled, this, [this, k, emitChanged](bool on) {
            if (!on) return;
            S_.arrows.ColorGroup = k;
            emitChanged(true);
        });
    connect(color, &QPushButton::clicked, this, [this, emitChanged] {
        const uint32_t a = S_.arrows.ArrowColor;
        const QColor c = QColorDialog::getColor(QColor(RedOf(a), GreenOf(a), BlueOf(a)), this);
        if (c.isValid()) S_.arrows.ArrowColor = Rgb(c.red(), c.green(), c.blue());
        // After a pick, or a cancel, the arrows are redrawn if Defined is already chosen.
        // Otherwise checking Defined fires its toggled handler, which stores ColorGroup 2 and
        // emits with legend true.
        if (colors_[2]->isChecked())
            emitChanged(false);
        else
            colors_[2]->setChecked(true);
    });
}

void ArrowDialog::load() {
    const ArrowSettings& a = S_.arrows;
    // All eleven controls are blocked, so loading the state neither writes it back nor emits
    // changed once per field.
    const QSignalBlocker b1(length_), b2(density_), b3(head_), b4(offsetX_), b5(offsetY_), b6(fill_), b7(normalize_),
        b8(cross_), b9(colors_[0]), b10(colors_[1]), b11(colors_[2]);
    length_->setValue(a.ScrollBarLength);
    density_->setValue(a.ScrollBarPix);
    head_->setValue(a.ScrollBarArrTop);
    offsetX_->setValue(a.OffsetX);
    offsetY_->setValue(a.Offsety);
    fill_->setChecked(a.Fillhead);
    normalize_->setChecked(a.Normalize);
    cross_->setChecked(a.Crosspattern);
    // Clamping sends an out-of-range group to the nearest button, for example -1 to Color coded.
    colors_[std::clamp(a.ColorGroup, 0, 2)]->setChecked(true);
    qlabel_->setVisible(a.Normalize);
    showQNorm();
}

// Also callable from outside load, so the label can follow the QNorm of a newer drawing while the
// window stays open.
void ArrowDialog::showQNorm() { qlabel_->setText(QString::fromStdString(QNormLabel(S_.arrows.QNorm))); }

}  // namespace nodra
