/*
 * Builds a non-modal, stay-on-top dialog that edits four of P_.Opt's bitmap-scale fields. A
 * changed value is stored in the options and reported with MarkProblemChanged, and the
 * pixels-per-metre value is also copied to editor_.L_ScalePixPerm. Input is checked in layers:
 * validators while typing, an in-range test on each edit, focus-out checks in eventFilter, and
 * canClose before the dialog closes or is rejected. calculate runs editor_.SetCadScale on the
 * marking and writes the measured scale back. refusing_ keeps the checks from running again while
 * a message box is up.
 */
#include "bitmap/ui/ScaleCadWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "bitmap/BitmapScale.h"
#include "bitmap/ui/BitmapEditorWindow.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"

namespace nodra {

namespace {

// One range serves the validators, the typed-value test and the clamp of a calculated scale.
constexpr double kMinValue = kScaleEntryMin, kMaxValue = kScaleEntryMax;

// The C locale makes '.' the decimal point whatever the system locale. The validator still lets
// the field hold intermediate text such as an empty string, which the later checks deal with.
QLineEdit* RealField(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(14);
    auto* v = new QDoubleValidator(kMinValue, kMaxValue, 6, e);
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    e->setValidator(v);
    return e;
}

// Up to 10 significant digits, with trailing zeros dropped, so 2.5 shows as "2.5" and 1 as "1".
QString Number(double v) { return QLocale::c().toString(v, 'g', 10); }

}  // namespace

ScaleCadWindow::ScaleCadWindow(Problem& P, BitmapEditorWindow& editor, QWidget* parent)
    : QDialog(parent), P_(P), editor_(editor) {
    setObjectName(QStringLiteral("ScaleCadForm"));
    setWindowTitle(QStringLiteral("Bitmap scale"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    L_ScalePixPerm = RealField("L_ScalePixPerm", this);
    L_scale = RealField("L_scale", this);
    auto withUnit = [this](QLineEdit* e, const char* unit) {
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(new QLabel(QString::fromLatin1(unit), this));
        return row;
    };
    form->addRow(QStringLiteral("Scale factor: "), withUnit(L_ScalePixPerm, "pix/m"));
    form->addRow(QStringLiteral("Length:"), withUnit(L_scale, "m"));
    layout->addLayout(form);

    auto* group = new QGroupBox(QStringLiteral("Use type of length "), this);
    auto* groupLayout = new QVBoxLayout(group);
    RGBMScale = new QButtonGroup(this);
    const char* items[] = {"Width W", "Height H", "D=sqrt(W^2+H^2)"};
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(items[k]), group);
        b->setObjectName(QStringLiteral("RGBMScale%1").arg(k));
        RGBMScale->addButton(b, k);
        groupLayout->addWidget(b);
    }
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    BtnDraw = new QPushButton(QStringLiteral("Draw marking"), this);
    BtnDraw->setObjectName(QStringLiteral("BtnDraw"));
    BtnErase = new QPushButton(QStringLiteral("Erase marking"), this);
    BtnErase->setObjectName(QStringLiteral("BtnErase"));
    BtnUpdate = new QPushButton(QStringLiteral("Calculate scale factor"), this);
    BtnUpdate->setObjectName(QStringLiteral("BtnUpdate"));
    buttons->addWidget(BtnDraw);
    buttons->addWidget(BtnErase);
    buttons->addWidget(BtnUpdate);
    layout->addLayout(buttons);
    CBUseScale = new QCheckBox(QStringLiteral("Adjust bitmap size in pre-processor"), this);
    CBUseScale->setObjectName(QStringLiteral("CBUseScale"));
    layout->addWidget(CBUseScale);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);

    // Typed values go to the options as soon as they are valid; the bitmap editor's distance
    // readout uses the same scale.
    connect(L_ScalePixPerm, &QLineEdit::textEdited, this, [this] {
        // textEdited fires only for typing, not for setText. Partial or out-of-range text leaves
        // the options as they were.
        bool ok = false;
        const double v = QLocale::c().toDouble(L_ScalePixPerm->text(), &ok);
        if (ok && v >= kMinValue && v <= kMaxValue) setPixPerMetre(v);
    });
    connect(L_scale, &QLineEdit::textEdited, this, [this] {
        bool ok = false;
        const double v = QLocale::c().toDouble(L_scale->text(), &ok);
        if (ok && v >= kMinValue && v <= kMaxValue) setLength(v);
    });
    // The type of length and the marking's length only serve the next calculation; the scale
    // and its use size the BITMAP rectangles at the next Update.
    connect(RGBMScale, &QButtonGroup::idClicked, this, [this](int id) {
        // The last argument to MarkProblemChanged is true only for a CBUseScale change, or for a
        // scale change while CBUseScale is on.
        if (P_.Opt.RGBMScale == id) return;
        P_.Opt.RGBMScale = id;
        MarkProblemChanged(P_, ProblemPart::BitmapScale, false);
    });
    connect(CBUseScale, &QCheckBox::toggled, this, [this](bool on) {
        if (P_.Opt.CBUseScale == on) return;
        P_.Opt.CBUseScale = on;
        MarkProblemChanged(P_, ProblemPart::BitmapScale, true);
    });
    connect(BtnDraw, &QPushButton::clicked, this, [this] { editor_.SetToScaleColor(); });
    connect(BtnErase, &QPushButton::clicked, this, [this] { editor_.CleanScaleMarking(); });
    connect(BtnUpdate, &QPushButton::clicked, this, [this] { calculate(); });
    L_ScalePixPerm->installEventFilter(this);
    L_scale->installEventFilter(this);
    loadValues();
    // Set directly because loadValues blocks the fields' signals, so setPixPerMetre never ran for
    // the loaded value.
    editor_.L_ScalePixPerm = P_.Opt.L_ScalePixPerm;
}

// The scale is checked on every focus-out. The length is checked only for focus moves inside the
// dialog, so ActiveWindowFocusReason and PopupFocusReason skip it. Without the refusing_ test, the
// message box taking focus would trigger the check again and open a nested box.
bool ScaleCadWindow::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field, or the dialog, checks the scale.
    if (watched == L_ScalePixPerm && event->type() == QEvent::FocusOut && !refusing_) checkScale();
    // Moving on from the length within the dialog checks it; "Calculate scale factor" checks
    // it itself, and switching to another window leaves it to the close query.
    if (watched == L_scale && event->type() == QEvent::FocusOut && !refusing_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool withinDialog = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                  reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
                                  reason == Qt::OtherFocusReason;
        // Skipped when the focus is going to BtnUpdate, because calculate calls checkLength
        // itself.
        if (withinDialog && QApplication::focusWidget() != BtnUpdate) checkLength();
    }
    return QDialog::eventFilter(watched, event);
}

void ScaleCadWindow::setPixPerMetre(double v) {
    // The editor's copy is updated even when the option is unchanged. Exact equality keeps an
    // unchanged value from marking the problem changed.
    editor_.L_ScalePixPerm = v;
    if (P_.Opt.L_ScalePixPerm == v) return;
    P_.Opt.L_ScalePixPerm = v;
    MarkProblemChanged(P_, ProblemPart::BitmapScale, P_.Opt.CBUseScale);
}

void ScaleCadWindow::setLength(double v) {
    if (P_.Opt.L_scale == v) return;
    P_.Opt.L_scale = v;
    MarkProblemChanged(P_, ProblemPart::BitmapScale, false);
}

bool ScaleCadWindow::checkLength() {
    // An empty refusal means the text is accepted; otherwise it is the message to show.
    const std::string refusal = ScaleEntryRefusal(ScaleEntry::Length, L_scale->text().toStdString());
    if (refusal.empty()) {
        setLength(QLocale::c().toDouble(L_scale->text().trimmed()));
        return true;
    }
    // refusing_ stays set across the box and the refocus, so the focus-out they cause runs no
    // check.
    refusing_ = true;
    InfoBox(P_, refusal);
    L_scale->setFocus();
    L_scale->selectAll();
    refusing_ = false;
    return false;
}

void ScaleCadWindow::checkScale() {
    bool ok = false;
    const double v = QLocale::c().toDouble(L_ScalePixPerm->text().trimmed(), &ok);
    // Empty, "0" or "-3" all fall through and become 1 pixel per metre. The blocker stops the new
    // text from raising textEdited.
    if (ok && v > 0) return;
    setPixPerMetre(1);
    {
        const QSignalBlocker b(L_ScalePixPerm);
        L_ScalePixPerm->setText(Number(1));
    }
    InfoBox(P_, "Scale must be greater than zero!");
}

bool ScaleCadWindow::canClose() {
    // The scale field is checked before the length; the first refused field stops the loop.
    for (auto [e, entry] : {std::pair{L_ScalePixPerm, ScaleEntry::PixPerMetre}, std::pair{L_scale, ScaleEntry::Length}}) {
        const std::string refusal = ScaleEntryRefusal(entry, e->text().toStdString());
        if (refusal.empty()) continue;
        // The dialog stays, and says why: a close that does nothing looks like a hung program.
        refusing_ = true;
        InfoBox(P_, refusal);
        e->setFocus();
        e->selectAll();
        refusing_ = false;
        return false;
    }
    return true;
}

void ScaleCadWindow::closeEvent(QCloseEvent* event) {
    // An ignored close event keeps the dialog open.
    if (canClose())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void ScaleCadWindow::keyPressEvent(QKeyEvent* event) {
    // Esc is the key of "Calculate scale factor", not of closing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Without this, QDialog would treat Esc as reject.
        BtnUpdate->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ScaleCadWindow::reject() {
    // Other routes to reject also go through canClose.
    if (canClose()) QDialog::reject();
}

void ScaleCadWindow::loadValues() {
    // The blocker on CBUseScale stops toggled from marking the problem changed merely for
    // displaying the stored value.
    const QSignalBlocker b1(L_ScalePixPerm), b2(L_scale), b3(CBUseScale);
    L_ScalePixPerm->setText(Number(P_.Opt.L_ScalePixPerm));
    L_scale->setText(Number(P_.Opt.L_scale));
    // An out-of-range stored type is shown clamped, e.g. 5 checks button 2, while the option
    // itself keeps 5.
    if (QAbstractButton* b = RGBMScale->button(std::clamp(P_.Opt.RGBMScale, 0, 2))) b->setChecked(true);
    CBUseScale->setChecked(P_.Opt.CBUseScale);
}

void ScaleCadWindow::calculate() {
    // The length the field shows, never one typed before it.
    if (!checkLength()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::string> lines;
    const auto type = static_cast<ScaleLengthType>(std::clamp(RGBMScale->checkedId(), 0, 2));
    // The result lines go to the memo whether or not the measurement succeeded.
    const bool ok = editor_.SetCadScale(type, P_.Opt.L_scale, lines);
    QApplication::restoreOverrideCursor();
    Memo1->clear();
    for (const std::string& l : lines) Memo1->appendPlainText(QString::fromStdString(l));
    // The measured scale is read back from editor_.L_ScalePixPerm and clamped, so a result above
    // kMaxValue is stored as kMaxValue. setPixPerMetre then writes that clamped value back to the
    // editor too.
    if (ok && editor_.L_ScalePixPerm > 0) {
        setPixPerMetre(std::clamp(editor_.L_ScalePixPerm, kMinValue, kMaxValue));
        const QSignalBlocker b(L_ScalePixPerm);
        L_ScalePixPerm->setText(Number(P_.Opt.L_ScalePixPerm));
    }
}

}  // namespace nodra
