/*
 * Edits the steady-state run options in a dialog. Each time the dialog is shown, FormShow loads
 * the current values from SteadyOptionsOf into the radio buttons and fields. Apply checks all four
 * fields, reads them back into a SteadyOptionValues and passes that to ApplySteadyOptions before
 * closing. The three check boxes and the ω spinners work differently: they write into the problem
 * at once, whether Apply follows or not. The optional solve-refresh callback runs after Apply and
 * after each spinner step.
 */
#include "input/ui/SteadyOptionsWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "input/OptionRules.h"
#include "input/ui/EntryField.h"

namespace nodra {

namespace {
// Stored error limits are checked against kErrRange, which starts at 0; typed ones are checked
// against kTypedErrRange, which starts at kMinTypedErrPercent.
const EntryRange kErrRange{0, kMaxErrPercent, false, true};
const EntryRange kTypedErrRange{kMinTypedErrPercent, kMaxErrPercent};
const EntryRange kIterRange{kMinIter, kMaxIter, true};
const EntryRange kOmegaEntryRange{kMinOmega, kMaxOmega};
}  // namespace

SteadyOptionsWindow::SteadyOptionsWindow(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("Optform"));
    setWindowTitle(QStringLiteral("Options for steady-state calc"));

    auto* stop = new QGroupBox(QStringLiteral("Stop criterion"), this);
    auto* grid = new QGridLayout(stop);
    // The ids 0, 1 and 2 must follow the order criterion() maps, because FormShow picks the button
    // by casting the stored criterion to int.
    auto* group = new QButtonGroup(this);
    auto radio = [&](const char* name, const char* text, int id) {
        auto* b = new QRadioButton(QString::fromUtf8(text), stop);
        b->setObjectName(QString::fromLatin1(name));
        group->addButton(b, id);
        return b;
    };
    auto edit = [&](const char* name) {
        auto* e = new QLineEdit(stop);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(110);
        return e;
    };
    L_optcritflow = radio("L_optcritflow", "Boundary flows q. Error:", 0);
    L_optcrittemp = radio("L_optcrittemp", "Temperatures T. Error:", 1);
    L_optcrititer = radio("L_optcrititer", "Number of iterations:", 2);
    L_critflow = edit("L_critflow");
    L_crittemp = edit("L_crittemp");
    L_crititer = edit("L_crititer");
    grid->addWidget(L_optcritflow, 0, 0);
    grid->addWidget(L_critflow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), stop), 0, 2);
    grid->addWidget(L_optcrittemp, 1, 0);
    grid->addWidget(L_crittemp, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), stop), 1, 2);
    grid->addWidget(L_optcrititer, 2, 0);
    grid->addWidget(L_crititer, 2, 1);

    auto* relax = new QGroupBox(QStringLiteral("Relaxation "), this);
    auto* relaxLayout = new QHBoxLayout(relax);
    L_wstr = new QLabel(relax);
    L_wstr->setText(QStringLiteral("ω (1.0-2.0):"));
    L_w = new QLineEdit(relax);
    L_w->setObjectName(QStringLiteral("L_w"));
    L_w->setMaximumWidth(80);
    spinUp_ = new QToolButton(relax);
    spinUp_->setObjectName(QStringLiteral("OvcSpinnerDampingUp"));
    spinUp_->setArrowType(Qt::UpArrow);
    spinDown_ = new QToolButton(relax);
    spinDown_->setObjectName(QStringLiteral("OvcSpinnerDampingDown"));
    spinDown_->setArrowType(Qt::DownArrow);
    // A link of our own: rich text on purpose, where every other label shows its text plain.
    auto* info = new QLabel(
        QStringLiteral("<a href=\"https://en.wikipedia.org/wiki/Successive_over-relaxation\">Info</a>"), relax);
    info->setObjectName(QStringLiteral("LinkInfo"));
    info->setTextFormat(Qt::RichText);
    info->setOpenExternalLinks(true);
    relaxLayout->addWidget(L_wstr);
    relaxLayout->addWidget(L_w);
    relaxLayout->addWidget(spinUp_);
    relaxLayout->addWidget(spinDown_);
    relaxLayout->addStretch(1);
    relaxLayout->addWidget(info);

    Optimizew1 = new QCheckBox(QStringLiteral("Optimize during calculation"), this);
    Optimizew1->setObjectName(QStringLiteral("Optimizew1"));
    OptimizeScheme = new QCheckBox(QStringLiteral("Optimize numerical scheme"), this);
    OptimizeScheme->setObjectName(QStringLiteral("OptimizeScheme"));
    CBUseInt = new QCheckBox(QStringLiteral("UseInt"), this);
    CBUseInt->setObjectName(QStringLiteral("CBUseInt"));

    BitBtn1 = new QPushButton(QStringLiteral("Apply"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stop);
    layout->addWidget(relax);
    layout->addWidget(Optimizew1);
    layout->addWidget(OptimizeScheme);
    layout->addWidget(CBUseInt);
    layout->addLayout(buttons);

    // idClicked is emitted only for clicks, not for setChecked, so FormShow calls chooseCriterion
    // itself when it must refuse the temperature criterion.
    connect(group, &QButtonGroup::idClicked, this, &SteadyOptionsWindow::chooseCriterion);
    connect(spinUp_, &QToolButton::clicked, this, [this] { spin(true); });
    connect(spinDown_, &QToolButton::clicked, this, [this] { spin(false); });
    // These options live in their boxes: a change holds at once, Apply or not, and goes into
    // the data file like every other edit.
    auto box = [this](QCheckBox* b, bool Options::*option) {
        connect(b, &QCheckBox::toggled, this, [this, option](bool on) {
            P_.Opt.*option = on;
            P_.DataSaved = false;
        });
    };
    box(Optimizew1, &Options::Optimizew1);
    box(OptimizeScheme, &Options::OptimizeScheme);
    box(CBUseInt, &Options::CBUseInt);
    connect(BitBtn1, &QPushButton::clicked, this, &SteadyOptionsWindow::BitBtn1Click);
    // Cancel also stays open while any field is out of range; the same check as Apply shows the
    // message.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (fieldsValid()) reject();
    });
}

QRadioButton* SteadyOptionsWindow::criterion(int index) const {
    // Any index other than 0 or 1 gives the iteration button.
    return index == 0 ? L_optcritflow : index == 1 ? L_optcrittemp : L_optcrititer;
}

QLineEdit* SteadyOptionsWindow::field(const char* objectName) const {
    // Looks the field up by object name; returns null when no child has that name.
    return findChild<QLineEdit*>(QLatin1String(objectName));
}

QCheckBox* SteadyOptionsWindow::check(const char* objectName) const {
    return findChild<QCheckBox*>(QLatin1String(objectName));
}

void SteadyOptionsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Reloading on every show replaces any text typed before an earlier Cancel with the stored
    // values.
    FormShow();
}

void SteadyOptionsWindow::FormShow() {
    const SteadyOptionValues v = SteadyOptionsOf(P_);
    criterion(static_cast<int>(v.criterion))->setChecked(true);
    SetEntry(L_critflow, v.flowErrPercent);
    SetEntry(L_crittemp, v.tempErrPercent);
    SetEntryInt(L_crititer, v.maxIter);
    SetEntry(L_w, v.omega);
    {
        // Signals are blocked so that loading the boxes does not run their toggled handlers, which
        // would write back and mark the data unsaved.
        const QSignalBlocker b1(Optimizew1), b2(OptimizeScheme), b3(CBUseInt);
        Optimizew1->setChecked(P_.Opt.Optimizew1);
        OptimizeScheme->setChecked(P_.Opt.OptimizeScheme);
        CBUseInt->setChecked(P_.Opt.CBUseInt);
    }
    // The fields are enabled only after the radio buttons are set, since they follow whichever
    // criterion is checked.
    enableFields();
    // The temperature criterion with modification areas is refused here as when chosen: the
    // calculation driver opens this window for exactly that case.
    if (v.criterion == StopCriterion::Temp && !TempCriterionRefusal(P_).empty()) chooseCriterion(1);
}

void SteadyOptionsWindow::enableFields() {
    L_critflow->setEnabled(L_optcritflow->isChecked());
    L_crittemp->setEnabled(L_optcrittemp->isChecked());
    L_crititer->setEnabled(L_optcrititer->isChecked());
}

void SteadyOptionsWindow::chooseCriterion(int index) {
    // Choosing the temperature criterion always shows a box: the note of text 899 when it is
    // allowed, or the refusal when it is not.
    if (index == 1) {
        const std::string refusal = TempCriterionRefusal(P_);
        if (refusal.empty()) {
            InfoBox(P_, LangMenuText(899));
        } else {
            InfoBox(P_, refusal);
            // The buttons share an exclusive group, so checking flow unchecks temperature and
            // enableFields then enables only the flow field.
            L_optcritflow->setChecked(true);
        }
    }
    enableFields();
}

void SteadyOptionsWindow::spin(bool up) {
    // w is preset to the stored ω before the field is read into it.
    double w = P_.Omega;
    ReadEntry(L_w, kOmegaEntryRange, w);
    w = StepOmega(w, up);
    // ω is stored as float, and the field then shows the stored value, so the text shown is always
    // the stepped value.
    P_.Omega = static_cast<float>(w);
    P_.DataSaved = false;
    SetEntry(L_w, P_.Omega);
    // The solve window is refreshed so that it shows the new ω.
    if (solveRefresh_) solveRefresh_();
}

bool SteadyOptionsWindow::fieldsValid() {
    struct Check {
        QLineEdit* e;
        EntryRange r;
    };
    // A typed error limit is held to the range the person is offered; one the problem brought
    // (shown, not typed) to the range a data file carries.
    const EntryRange& flowErr = L_critflow->isModified() ? kTypedErrRange : kErrRange;
    const EntryRange& tempErr = L_crittemp->isModified() ? kTypedErrRange : kErrRange;
    // The fields are checked in this order. The first one that fails gets focus and a message with
    // its range, and the rest are not checked.
    for (const Check& c : {Check{L_critflow, flowErr}, Check{L_crittemp, tempErr}, Check{L_crititer, kIterRange},
                           Check{L_w, kOmegaEntryRange}}) {
        double v = 0;
        if (ReadEntry(c.e, c.r, v)) continue;
        c.e->setFocus();
        InfoBox(P_, EntryRangeText(c.r));
        return false;
    }
    return true;
}

void SteadyOptionsWindow::BitBtn1Click() {
    if (!fieldsValid()) return;
    SteadyOptionValues v;
    // The criterion is read from the radio buttons: temperature, then iterations, and flow when
    // neither is checked.
    v.criterion = L_optcrittemp->isChecked()   ? StopCriterion::Temp
                  : L_optcrititer->isChecked() ? StopCriterion::Iter
                                               : StopCriterion::Flow;
    // kErrRange is enough here, because fieldsValid has already held any typed limit to the typed
    // range.
    ReadEntry(L_critflow, kErrRange, v.flowErrPercent);
    ReadEntry(L_crittemp, kErrRange, v.tempErrPercent);
    double iter = 0;
    ReadEntry(L_crititer, kIterRange, iter);
    // The iteration count is read as a double and truncated toward zero.
    v.maxIter = static_cast<int>(iter);
    ReadEntry(L_w, kOmegaEntryRange, v.omega);
    ApplySteadyOptions(P_, v);
    P_.DataSaved = false;
    accept();
    // The refresh runs after accept(), so the dialog has already closed when the solve window
    // updates.
    if (solveRefresh_) solveRefresh_();
}

}  // namespace nodra
