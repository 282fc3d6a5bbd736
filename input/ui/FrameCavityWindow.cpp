/*
 * A frame-cavity options dialog. The radio groups, spin box and check box write into P_.Opt the
 * moment they change; the three number fields are checked and stored only when the dialog closes.
 * Each showing loads every control from the options, then enables the option-3 temperatures and
 * the option-4 iteration count to match the checked method. setLocked() disables the method and
 * direction groups, and through FrameOptionClick also the temperature and iteration boxes. done()
 * keeps the window open until every field reads as a number within its range.
 */
#include "core/ProblemEdits.h"
#include "input/ui/FrameCavityWindow.h"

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
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Problem.h"
#include "core/Report.h"
#include "input/OptionRules.h"
#include "input/ui/EntryField.h"

namespace nodra {

namespace {
// Both ends of the range are allowed, since aboveLo is false. For example, -kMaxCavityTemp itself
// is accepted.
const EntryRange kTempRange{-kMaxCavityTemp, kMaxCavityTemp};
// Inclusive range for the emissivity of the cavity surfaces.
const EntryRange kEmissRange{kMinCavityEmiss, kMaxCavityEmiss};
}  // namespace

FrameCavityWindow::FrameCavityWindow(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("IsoSettForm"));
    setWindowTitle(QStringLiteral("Frame cavity options"));

    methodBox_ = new QGroupBox(
        QStringLiteral("Method for calculating equivalent thermal conductivity (EN ISO 10077-2): "), this);
    auto* methodLayout = new QVBoxLayout(methodBox_);
    FrameOption = new QButtonGroup(this);
    // The trailing tabs of these labels are removed by trimmed() before a button is made.
    const char* methods[] = {"1 Use current boundary air temperatures\t", "2 Use Tmin=5 and Tmax=15 degC\t",
                             "3 Use Tmin and Tmax as given below\t", "4 Calculate temperatures iteratively in each cavity"};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(methods[k]).trimmed(), methodBox_);
        b->setObjectName(QStringLiteral("FrameOption%1").arg(k));
        // Button ids run from 0 to 3, one below the method numbers 1 to 4 kept in the options.
        FrameOption->addButton(b, k);
        methodLayout->addWidget(b);
    }

    tempBox_ = new QGroupBox(QStringLiteral("Use following temperatures (option 3): "), this);
    auto* tempLayout = new QGridLayout(tempBox_);
    ForceIsotempMin = new QLineEdit(tempBox_);
    ForceIsotempMin->setObjectName(QStringLiteral("ForceIsotempMin"));
    ForceIsotempMax = new QLineEdit(tempBox_);
    ForceIsotempMax->setObjectName(QStringLiteral("ForceIsotempMax"));
    tempLayout->addWidget(new QLabel(QStringLiteral("Tmin:"), tempBox_), 0, 0);
    tempLayout->addWidget(ForceIsotempMin, 0, 1);
    tempLayout->addWidget(new QLabel(QStringLiteral("degC"), tempBox_), 0, 2);
    tempLayout->addWidget(new QLabel(QStringLiteral("Tmax:"), tempBox_), 1, 0);
    tempLayout->addWidget(ForceIsotempMax, 1, 1);
    tempLayout->addWidget(new QLabel(QStringLiteral("degC"), tempBox_), 1, 2);

    dirBox_ = new QGroupBox(QStringLiteral("Main direction of heat flow in cavities: "), this);
    auto* dirLayout = new QVBoxLayout(dirBox_);
    DirHeatFlows = new QButtonGroup(this);
    const char* dirs[] = {"Automatically determine", "Force in x-direction", "Force in y-direction"};
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(dirs[k]), dirBox_);
        b->setObjectName(QStringLiteral("DirHeatFlows%1").arg(k));
        // Direction ids 0 to 2 are stored in the options as they are, with no offset.
        DirHeatFlows->addButton(b, k);
        dirLayout->addWidget(b);
    }

    iterBox_ = new QGroupBox(QStringLiteral("Iterations between update (option 4): "), this);
    auto* iterLayout = new QHBoxLayout(iterBox_);
    isocavchangeiter = new QSpinBox(iterBox_);
    isocavchangeiter->setObjectName(QStringLiteral("isocavchangeiter"));
    // Values outside 1 to kMaxCavityIter are clamped by the spin box, so the handler below only
    // ever stores values in that range.
    isocavchangeiter->setRange(1, kMaxCavityIter);
    iterLayout->addWidget(isocavchangeiter);

    CBWritetolog = new QCheckBox(QStringLiteral("Write data to Info log"), this);
    CBWritetolog->setObjectName(QStringLiteral("CBWritetolog"));

    auto* emissBox = new QGroupBox(QStringLiteral("Emissivity: "), this);
    auto* emissLayout = new QHBoxLayout(emissBox);
    IsoEmiss = new QLineEdit(emissBox);
    IsoEmiss->setObjectName(QStringLiteral("IsoEmiss"));
    emissLayout->addWidget(new QLabel(QStringLiteral("e :"), emissBox));
    emissLayout->addWidget(IsoEmiss);
    emissLayout->addWidget(new QLabel(QStringLiteral("(0.01 - 0.99)"), emissBox));

    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(methodBox_);
    layout->addWidget(tempBox_);
    layout->addWidget(dirBox_);
    layout->addWidget(iterBox_);
    layout->addWidget(CBWritetolog);
    layout->addWidget(emissBox);
    layout->addWidget(close_, 0, Qt::AlignRight);

    // The options live in the controls: each choice holds at once. Showing the window marks
    // the problem changed; so does each change made while it stays open (across a save).
    connect(FrameOption, &QButtonGroup::idClicked, this, [this](int id) {
        // Button id 2 stores method 3. Only a different method marks the problem changed, but
        // every click reruns FrameOptionClick so the matching boxes are enabled.
        if (P_.Opt.FrameOption != id + 1) MarkProblemChanged(P_);
        P_.Opt.FrameOption = id + 1;
        FrameOptionClick();
    });
    connect(DirHeatFlows, &QButtonGroup::idClicked, this, [this](int id) {
        if (P_.Opt.DirHeatFlows != id) MarkProblemChanged(P_);
        P_.Opt.DirHeatFlows = id;
    });
    connect(isocavchangeiter, &QSpinBox::valueChanged, this, [this](int v) {
        // These two handlers only clear DataSaved and do not call MarkProblemChanged. FormShow
        // blocks their signals, so loading the controls does not trigger them.
        if (P_.Opt.isocavchangeiter != v) P_.DataSaved = false;
        P_.Opt.isocavchangeiter = v;
    });
    connect(CBWritetolog, &QCheckBox::toggled, this, [this](bool on) {
        if (P_.Opt.CBWritetolog != on) P_.DataSaved = false;
        P_.Opt.CBWritetolog = on;
    });
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

// Finds a line edit by its object name, such as "IsoEmiss"; returns null when no child edit has
// that name.
QLineEdit* FrameCavityWindow::field(const char* objectName) const {
    return findChild<QLineEdit*>(QLatin1String(objectName));
}

void FrameCavityWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base class's showEvent, on every showing of the window.
    FormShow();
}

void FrameCavityWindow::FormShow() {
    const Options& O = P_.Opt;
    {
        // The blockers cover only the spin box and check box. The button groups need none, because
        // setChecked does not emit idClicked.
        const QSignalBlocker b1(isocavchangeiter), b2(CBWritetolog);
        // A stored method outside 1 to 4 is shown as the nearest one (0 shows method 1, 7 shows
        // method 4), while the stored option itself is left unchanged.
        FrameOption->button(std::clamp(O.FrameOption - 1, 0, 3))->setChecked(true);
        DirHeatFlows->button(std::clamp(O.DirHeatFlows, 0, 2))->setChecked(true);
        isocavchangeiter->setValue(O.isocavchangeiter);
        CBWritetolog->setChecked(O.CBWritetolog);
        SetEntry(ForceIsotempMin, O.ForceIsotempMin);
        SetEntry(ForceIsotempMax, O.ForceIsotempMax);
        SetEntry(IsoEmiss, O.IsoEmiss);
    }
    // Set after the loads, so merely showing the window counts as an edit.
    P_.DataSaved = false;
    FrameOptionClick();
}

void FrameCavityWindow::FrameOptionClick() {
    // checkedId() is -1 when no button is checked, which gives method 0 and enables neither box.
    const int method = FrameOption->checkedId() + 1;
    const bool open = !locked_;
    // Only the group boxes follow the lock. The fields inside follow the method alone, and Qt
    // greys children whose parent is disabled, so they come back as soon as the lock lifts.
    tempBox_->setEnabled(open && method == 3);
    ForceIsotempMin->setEnabled(method == 3);
    ForceIsotempMax->setEnabled(method == 3);
    iterBox_->setEnabled(open && method == 4);
    isocavchangeiter->setEnabled(method == 4);
}

void FrameCavityWindow::setLocked(bool locked) {
    locked_ = locked;
    // May be called while the window is hidden. FormShow's own call to FrameOptionClick later
    // applies the same locked_ value.
    methodBox_->setEnabled(!locked);
    dirBox_->setEnabled(!locked);
    FrameOptionClick();
}

bool FrameCavityWindow::storeFields() {
    // Fields are checked in the order Tmin, Tmax, emissivity. The first one that fails gets focus
    // and the range message, and nothing is stored, not even the fields that already passed.
    double tmin = 0, tmax = 0, e = 0;
    struct Check {
        QLineEdit* f;
        EntryRange r;
        double* v;
    };
    for (const Check& c : {Check{ForceIsotempMin, kTempRange, &tmin}, Check{ForceIsotempMax, kTempRange, &tmax},
                           Check{IsoEmiss, kEmissRange, &e}}) {
        if (ReadEntry(c.f, c.r, *c.v)) continue;
        c.f->setFocus();
        InfoBox(P_, EntryRangeText(c.r));
        return false;
    }
    // Each value is narrowed to single precision before it is compared with the options and
    // stored.
    const float values[3] = {static_cast<float>(tmin), static_cast<float>(tmax), static_cast<float>(e)};
    if (values[0] != P_.Opt.ForceIsotempMin || values[1] != P_.Opt.ForceIsotempMax || values[2] != P_.Opt.IsoEmiss)
        MarkProblemChanged(P_);
    P_.Opt.ForceIsotempMin = values[0];
    P_.Opt.ForceIsotempMax = values[1];
    P_.Opt.IsoEmiss = values[2];
    return true;
}

void FrameCavityWindow::done(int result) {
    // Every way of closing keeps the typed values, and only valid ones.
    if (!storeFields()) return;
    // Reached only once all three fields have been read and stored.
    QDialog::done(result);
}

}  // namespace nodra
