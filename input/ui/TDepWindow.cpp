/*
 * Edits the temperature-dependency, snow and cold-spell options of the problem. The check boxes,
 * spin box and entry fields write straight into P_.Opt and the cold-spell times, and they mark the
 * problem changed only when a value really differs. FormShow copies the problem into the controls
 * with their signals blocked, so that filling them does not count as an edit. Snow data and the
 * material list are loaded from files in dataDir(), and the Graph button brings up an owned
 * TDepGraphWindow. The cold-spell period is checked when the window loses activation and before it
 * closes, unless a solve is running.
 */
#include "core/ProblemEdits.h"
#include "input/ui/TDepWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>

#include "core/Format.h"
#include "core/Problem.h"
#include "core/ui/BringToFront.h"
#include "core/Report.h"
#include "core/TDep.h"
#include "input/DatFile.h"
#include "input/OptionRules.h"
#include "input/ui/EntryField.h"
#include "input/ui/TDepGraphWindow.h"

namespace nodra {

namespace {
const char* const kTimeHint = "y=year q=month d=day h=hour m=minute s=second";
// The range is symmetric about zero, so the temperature must lie in
// -kMaxColdSpellTemp..kMaxColdSpellTemp.
const EntryRange kCSTempRange{-kMaxColdSpellTemp, kMaxColdSpellTemp};
}  // namespace

TDepWindow::TDepWindow(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("TDepForm"));
    setWindowTitle(QStringLiteral("Temperature dependecy, snow, cold spell"));

    CBTempDep = new QCheckBox(QStringLiteral("Use temperature dependency  "), this);
    CBTempDep->setObjectName(QStringLiteral("CBTempDep"));
    auto* update = new QGroupBox(QStringLiteral("Update of conductance: "), this);
    auto* updateLayout = new QHBoxLayout(update);
    O_TDepInterval = new QSpinBox(update);
    O_TDepInterval->setObjectName(QStringLiteral("O_TDepInterval"));
    O_TDepInterval->setRange(1, kMaxTDepInterval);
    updateLayout->addWidget(new QLabel(QStringLiteral("Iteration interval:"), update));
    updateLayout->addWidget(O_TDepInterval);
    Reloadbtn = new QPushButton(QStringLiteral("Reload Tdep_List.txt"), this);
    Reloadbtn->setObjectName(QStringLiteral("Reloadbtn"));
    Button4 = new QPushButton(QStringLiteral("Graph"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    LabelWarning = new QLabel(this);
    LabelWarning->setTextFormat(Qt::PlainText);
    LabelWarning->setObjectName(QStringLiteral("LabelWarning"));

    auto* snow = new QGroupBox(QStringLiteral("Snow: "), this);
    auto* snowLayout = new QGridLayout(snow);
    CBSnow1 = new QCheckBox(QStringLiteral("Snow"), snow);
    CBSnow1->setObjectName(QStringLiteral("CBSnow1"));
    BtnReloadSnow = new QPushButton(QStringLiteral("Reload Snow.txt"), snow);
    BtnReloadSnow->setObjectName(QStringLiteral("BtnReloadSnow"));
    LabelThick = new QLabel(snow);
    LabelThick->setObjectName(QStringLiteral("LabelThick"));
    LabelR = new QLabel(snow);
    LabelR->setObjectName(QStringLiteral("LabelR"));
    snowLayout->addWidget(CBSnow1, 0, 0);
    snowLayout->addWidget(BtnReloadSnow, 0, 1);
    snowLayout->addWidget(LabelThick, 1, 0);
    snowLayout->addWidget(LabelR, 1, 1);

    auto* cold = new QGroupBox(QStringLiteral("Cold spell overrides value from sinusoidal function 1:  "), this);
    auto* coldLayout = new QGridLayout(cold);
    CBUseColdSpell = new QCheckBox(QStringLiteral("Cold spell"), cold);
    CBUseColdSpell->setObjectName(QStringLiteral("CBUseColdSpell"));
    StartCSTimeStr = new QLineEdit(cold);
    StartCSTimeStr->setObjectName(QStringLiteral("StartCSTimeStr"));
    StartCSTimeStr->setToolTip(QString::fromLatin1(kTimeHint));
    StopCSTimeStr = new QLineEdit(cold);
    StopCSTimeStr->setObjectName(QStringLiteral("StopCSTimeStr"));
    StopCSTimeStr->setToolTip(QString::fromLatin1(kTimeHint));
    L_CSTemp = new QLineEdit(cold);
    L_CSTemp->setObjectName(QStringLiteral("L_CSTemp"));
    coldLayout->addWidget(CBUseColdSpell, 0, 0, 1, 2);
    coldLayout->addWidget(new QLabel(QStringLiteral("Start time:"), cold), 1, 0);
    coldLayout->addWidget(StartCSTimeStr, 1, 1);
    coldLayout->addWidget(new QLabel(QStringLiteral("Stop time:"), cold), 2, 0);
    coldLayout->addWidget(StopCSTimeStr, 2, 1);
    coldLayout->addWidget(new QLabel(QStringLiteral("Temperature:"), cold), 3, 0);
    coldLayout->addWidget(L_CSTemp, 3, 1);

    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("Close"));

    auto* tdepRow = new QHBoxLayout;
    tdepRow->addWidget(Reloadbtn);
    tdepRow->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CBTempDep);
    layout->addWidget(update);
    layout->addLayout(tdepRow);
    layout->addWidget(LabelWarning);
    layout->addWidget(snow);
    layout->addWidget(cold);
    layout->addWidget(close_, 0, Qt::AlignRight);

    // The graph window is created once as a child and is kept for the dialog's lifetime; Button4
    // and reload reuse it.
    graph_ = new TDepGraphWindow(P_, this);

    // The options live in the controls: each change holds at once, and is a change of the
    // problem that New, Open and Exit ask about (the data file stores every one of them).
    connect(CBTempDep, &QCheckBox::toggled, this, [this](bool on) {
        // Comparing before assigning keeps a toggle that restores the stored value from marking
        // the problem changed.
        if (P_.Opt.CBTempDep != on) MarkProblemChanged(P_);
        P_.Opt.CBTempDep = on;
    });
    connect(O_TDepInterval, &QSpinBox::valueChanged, this, [this](int v) {
        if (P_.Opt.O_TDepInterval != v) P_.DataSaved = false;
        P_.Opt.O_TDepInterval = v;
    });
    connect(CBUseColdSpell, &QCheckBox::toggled, this, [this](bool on) {
        if (P_.Opt.CBUseColdSpell != on) MarkProblemChanged(P_);
        P_.Opt.CBUseColdSpell = on;
    });
    connect(CBSnow1, &QCheckBox::toggled, this, [this](bool on) {
        if (P_.Opt.CBSnow1 != on) MarkProblemChanged(P_);
        // Switching snow on loads the snow file at once; a failed load turns the box off again
        // inside LoadSnowFile.
        if (on) {
            P_.Opt.CBSnow1 = true;
            LoadSnowFile();
        } else {
            P_.Opt.CBSnow1 = false;
            clearSnowLabels();
        }
    });
    connect(StartCSTimeStr, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Parsed on every keystroke; the strings are checked only in ValidateColdSpell.
        const double start = TimeStrToSec(Trim(t.toStdString()));
        if (start != P_.ColdSpellStart) MarkProblemChanged(P_);
        P_.ColdSpellStart = start;
    });
    connect(StopCSTimeStr, &QLineEdit::textEdited, this, [this](const QString& t) {
        const double stop = TimeStrToSec(Trim(t.toStdString()));
        if (stop != P_.ColdSpellStop) MarkProblemChanged(P_);
        P_.ColdSpellStop = stop;
    });
    connect(L_CSTemp, &QLineEdit::textEdited, this, [this] {
        double v = 0;
        // Text that ReadEntry rejects leaves the stored temperature as it was.
        if (!ReadEntry(L_CSTemp, kCSTempRange, v)) return;
        // The comparison is made as float because that is how the option is stored.
        if (P_.Opt.L_CSTemp != static_cast<float>(v)) MarkProblemChanged(P_);
        P_.Opt.L_CSTemp = static_cast<float>(v);
    });
    connect(BtnReloadSnow, &QPushButton::clicked, this, [this] { LoadSnowFile(); });
    connect(Reloadbtn, &QPushButton::clicked, this, &TDepWindow::ReloadbtnClick);
    connect(Button4, &QPushButton::clicked, this, [this] { BringToFront(graph_); });
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

// The lookups go by object name and give nullptr when no child of that type has the name.
QCheckBox* TDepWindow::check(const char* objectName) const { return findChild<QCheckBox*>(QLatin1String(objectName)); }
QLineEdit* TDepWindow::field(const char* objectName) const { return findChild<QLineEdit*>(QLatin1String(objectName)); }
QPushButton* TDepWindow::button(const char* objectName) const {
    return findChild<QPushButton*>(QLatin1String(objectName));
}
QLabel* TDepWindow::label(const char* objectName) const { return findChild<QLabel*>(QLatin1String(objectName)); }

std::string TDepWindow::dataDir() const {
    // Order: a hook set on this window, then the global data-file hook, then the folder of the
    // current data file, else the working directory. Example: "/work/wall.dat" gives "/work", and
    // a bare "wall.dat" gives the current directory.
    if (dataDir_) return dataDir_();
    if (datFileHooks().dataDir) return datFileHooks().dataDir();
    const std::filesystem::path p(P_.CurrentFileName);
    return p.has_parent_path() ? p.parent_path().string() : std::filesystem::current_path().string();
}

void TDepWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TDepWindow::FormShow() {
    const Options& O = P_.Opt;
    // Blocked so that setting the controls does not run the change handlers, which would mark the
    // problem changed or reload snow.
    const QSignalBlocker b1(CBTempDep), b2(CBSnow1), b3(CBUseColdSpell), b4(O_TDepInterval);
    CBTempDep->setChecked(O.CBTempDep);
    CBSnow1->setChecked(O.CBSnow1);
    CBUseColdSpell->setChecked(O.CBUseColdSpell);
    O_TDepInterval->setValue(O.O_TDepInterval);
    StartCSTimeStr->setText(QString::fromStdString(SecToTimeStr(P_.ColdSpellStart)));
    StopCSTimeStr->setText(QString::fromStdString(SecToTimeStr(P_.ColdSpellStop)));
    SetEntry(L_CSTemp, O.L_CSTemp);
    // The warning and snow labels come from the run state, not from the options.
    showRunState();
}

void TDepWindow::reload() {
    FormShow();
    // A hidden graph is not refreshed here; its next showEvent refills it.
    if (graph_->isVisible()) graph_->FormShow();
}

void TDepWindow::clearSnowLabels() {
    LabelThick->clear();
    LabelR->clear();
}

void TDepWindow::showRunState() {
    LabelWarning->setText(QString::fromStdString(P_.TDepWarning));
    // With snow off, no depth or resistance is shown, even if values remain from an earlier load.
    if (!P_.Opt.CBSnow1) {
        clearSnowLabels();
        return;
    }
    LabelThick->setText(QStringLiteral("Thick = %1 cm").arg(QString::fromStdString(FieldNumber(P_.SnowDepthNow))));
    LabelR->setText(
        QStringLiteral("R value = %1 m²K/W").arg(QString::fromStdString(FieldNumber(P_.SnowResistanceNow))));
}

bool TDepWindow::LoadSnowFile() {
    if (nodra::LoadSnowFile(P_, dataDir())) return true;
    // A bad or missing file switches snow off; the loaded depths stay until a good load.
    const QSignalBlocker block(CBSnow1);
    // The blocker keeps the toggled handler from running again, which would mark the problem
    // changed a second time.
    CBSnow1->setChecked(false);
    P_.Opt.CBSnow1 = false;
    clearSnowLabels();
    return false;
}

void TDepWindow::ReloadbtnClick() {
    // The graph is closed before the reload and shown again after it, so its showEvent refills the
    // list and redraws from the new materials.
    const bool graphOpen = graph_->isVisible();
    if (graphOpen) graph_->close();
    LoadTDepAreas(P_, dataDir(), true);
    if (graphOpen) graph_->show();
}

bool TDepWindow::ValidateColdSpell() {
    // The box of a fault takes the activation from this window; that deactivation must not
    // check again and stack a second box on the first.
    const QScopedValueRollback<bool> guard(checking_, true);
    const std::string start = Trim(StartCSTimeStr->text().toStdString());
    const std::string stop = Trim(StopCSTimeStr->text().toStdString());
    // The first bad field wins, in the order start, stop, temperature; the temperature is read
    // only when both times are valid.
    QLineEdit* bad = !ValidTimeStr(start) ? StartCSTimeStr : !ValidTimeStr(stop) ? StopCSTimeStr : nullptr;
    double temp = 0;
    if (!bad && !ReadEntry(L_CSTemp, kCSTempRange, temp)) bad = L_CSTemp;
    if (bad) {
        // Raised first so the box and the focus land on this window.
        raise();
        bad->setFocus();
        InfoBox(P_, bad == L_CSTemp ? EntryRangeText(kCSTempRange) : "Not a valid time string. Example: '1y2q3d4h5m6s'");
        return false;
    }
    // Nothing is stored until all three fields have passed.
    P_.ColdSpellStart = TimeStrToSec(start);
    P_.ColdSpellStop = TimeStrToSec(stop);
    P_.Opt.L_CSTemp = static_cast<float>(temp);
    // ColdSpellFault checks the period as a whole; a non-empty text is shown, and the values stay
    // stored even then.
    const std::string fault = ColdSpellFault(P_.ColdSpellStart, P_.ColdSpellStop);
    if (fault.empty()) return true;
    raise();
    InfoBox(P_, fault);
    return false;
}

void TDepWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Leaving the window shows what is wrong with the period; it may stay wrong until closing.
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible() || P_.Solving || checking_)
        return;
    ValidateColdSpell();
}

void TDepWindow::done(int result) {
    // During a solve the window closes without checking, since the fields are locked then.
    if (!P_.Solving && !ValidateColdSpell()) return;
    QDialog::done(result);
}

void TDepWindow::setLocked(bool locked) {
    // Only the cold-spell fields, the snow reload, the dependency check box and the list reload
    // are locked; CBSnow1, CBUseColdSpell, the interval and Graph stay enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{StartCSTimeStr, StopCSTimeStr, L_CSTemp, BtnReloadSnow, CBTempDep,
                                                      Reloadbtn})
        w->setEnabled(!locked);
}

}  // namespace nodra
