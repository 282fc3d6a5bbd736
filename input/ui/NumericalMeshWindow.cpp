/*
 * A dialog that edits a Problem's mesh settings: one maximum cell count N or separate counts Nx
 * and Ny, and the expansion coefficients, chosen automatically or typed. Each time it is shown,
 * FormShow takes a snapshot of the accepted settings, clamps the counts and fills the fields.
 * UseMeshClick and ExpGroupClick enable the inputs that belong to the chosen radio buttons.
 * CheckIt reads the fields over a copy of that snapshot, validates them and stores them. It runs
 * when the dialog is closed through done, and when the window loses activation while visible. The
 * checking_ flag keeps one check from starting another.
 */
#include "input/ui/NumericalMeshWindow.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Problem.h"
#include "core/Report.h"
#include "input/ui/EntryField.h"

namespace nodra {

namespace {

// Shared by both coefficient fields, for reading and for the range message.
const EntryRange kExpRange{kMinMeshExp, kMaxMeshExp};

// Clicking a number field selects its text.
class SelectOnClick : public QObject {
public:
    using QObject::QObject;
    // Selection is posted with a zero-delay timer so it happens after the edit has handled the
    // release itself. Returning false lets the event still reach the edit.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease)
            if (auto* edit = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        return false;
    }
};

// Only tests that the text reads as a number within ±9999. Whether the count is between 1 and
// kMaxMeshCells is left to CheckMeshSettings in CheckIt.
bool ReadCount(const QLineEdit* e, int& v) {
    double d = 0;
    // The fields hold up to four digits; the counts' limits are checked with their messages.
    if (!ReadEntry(e, EntryRange{-9999, 9999, true}, d)) return false;
    // Any fractional part is dropped toward zero, e.g. 12.7 becomes 12.
    v = static_cast<int>(d);
    return true;
}

}  // namespace

NumericalMeshWindow::NumericalMeshWindow(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("MeshFm"));
    setWindowTitle(QStringLiteral("Numerical mesh"));
    auto* filter = new SelectOnClick(this);
    // Each count field takes at most four characters and selects its text when clicked.
    auto edit = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(4);
        // All four digits in sight (1000 and more), with the frame and the cursor beside them.
        const int width = e->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                          2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) + 4;
        e->setMinimumWidth(width);
        // The maximum is never below the computed minimum, so a wide font cannot make minimum
        // exceed maximum.
        e->setMaximumWidth(std::max(70, width));
        e->installEventFilter(filter);
        return e;
    };
    auto push = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    auto* useBox = new QGroupBox(this);
    auto* useLayout = new QVBoxLayout(useBox);
    // Ids: 0 is one count N for the wider side, 1 is separate Nx and Ny. CheckIt stores checkedId
    // as useMesh.
    UseMesh = new QButtonGroup(this);
    const char* uses[] = {"Use (max N) cells for max (Lx, Ly) and apply density in all directions ",
                          "Use (Nx, Ny) cells in each direction"};
    for (int k = 0; k < 2; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(uses[k]), useBox);
        b->setObjectName(QStringLiteral("UseMesh%1").arg(k));
        UseMesh->addButton(b, k);
        useLayout->addWidget(b);
    }

    L_CellsInAllDir = edit("L_CellsInAllDir");
    L_CellsInXDir = edit("L_CellsInXDir");
    L_CellsInYDir = edit("L_CellsInYDir");
    // Their texts include kMaxMeshCells and are set in FormShow.
    maxN_ = push("GetMaxN", QString());
    maxX_ = push("GetMaxNx", QString());
    maxY_ = push("GetMaxNy", QString());
    n50_ = push("N50", QStringLiteral("50"));
    n100_ = push("N100", QStringLiteral("100"));
    n200_ = push("N200", QStringLiteral("200"));
    auto* cells = new QGridLayout;
    cells->addWidget(new QLabel(QStringLiteral("Maximum cells, N="), this), 0, 0);
    cells->addWidget(L_CellsInAllDir, 0, 1);
    cells->addWidget(maxN_, 0, 2);
    cells->addWidget(n50_, 0, 3);
    cells->addWidget(n100_, 0, 4);
    cells->addWidget(n200_, 0, 5);
    cells->addWidget(new QLabel(QStringLiteral("The maximum number of cells will apply for the widest direction."), this),
                     1, 0, 1, 6);
    cells->addWidget(new QLabel(QStringLiteral("Numerical cells in x-dir, Nx="), this), 2, 0);
    cells->addWidget(L_CellsInXDir, 2, 1);
    cells->addWidget(maxX_, 2, 2);
    cells->addWidget(new QLabel(QStringLiteral("Numerical cells in y-dir, Ny="), this), 3, 0);
    cells->addWidget(L_CellsInYDir, 3, 1);
    cells->addWidget(maxY_, 3, 2);

    auto* expBox = new QGroupBox(QStringLiteral("Expansion coefficient for point"), this);
    auto* expLayout = new QGridLayout(expBox);
    // Ids 0 and 1 are the automatic choices; only id 2 enables the typed coefficient fields.
    ExpGroup = new QButtonGroup(this);
    const char* exps[] = {"Automatically chosen increasing", "Automatically chosen decreasing",
                          "Let me specify it (0.5-2):"};
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(exps[k]), expBox);
        b->setObjectName(QStringLiteral("ExpGroup%1").arg(k));
        ExpGroup->addButton(b, k);
        expLayout->addWidget(b, k, 0);
    }
    L_Expx = new QLineEdit(expBox);
    L_Expx->setObjectName(QStringLiteral("L_Expx"));
    L_Expx->installEventFilter(filter);
    L_Expy = new QLineEdit(expBox);
    L_Expy->setObjectName(QStringLiteral("L_Expy"));
    L_Expy->installEventFilter(filter);
    // These labels are cleared here and again whenever the typed choice is made.
    ExpLx = new QLabel(expBox);
    ExpLx->setObjectName(QStringLiteral("ExpLx"));
    ExpLy = new QLabel(expBox);
    ExpLy->setObjectName(QStringLiteral("ExpLy"));
    expLayout->addWidget(new QLabel(QStringLiteral("x-dir"), expBox), 3, 0);
    expLayout->addWidget(L_Expx, 3, 1);
    expLayout->addWidget(ExpLx, 3, 2);
    expLayout->addWidget(new QLabel(QStringLiteral("y-dir"), expBox), 4, 0);
    expLayout->addWidget(L_Expy, 4, 1);
    expLayout->addWidget(ExpLy, 4, 2);

    close_ = push("Close", QStringLiteral("Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(useBox);
    layout->addLayout(cells);
    layout->addWidget(expBox);
    layout->addWidget(close_, 0, Qt::AlignRight);

    // Captured by value, so each lambda keeps its own copy of the text.
    const QString top = QString::number(kMaxMeshCells);
    connect(maxN_, &QPushButton::clicked, this, [this, top] { L_CellsInAllDir->setText(top); });
    connect(maxX_, &QPushButton::clicked, this, [this, top] { L_CellsInXDir->setText(top); });
    connect(maxY_, &QPushButton::clicked, this, [this, top] { L_CellsInYDir->setText(top); });
    connect(n50_, &QPushButton::clicked, this, [this] { L_CellsInAllDir->setText(QStringLiteral("50")); });
    connect(n100_, &QPushButton::clicked, this, [this] { L_CellsInAllDir->setText(QStringLiteral("100")); });
    connect(n200_, &QPushButton::clicked, this, [this] { L_CellsInAllDir->setText(QStringLiteral("200")); });
    // idClicked comes only from a user's click, not from setChecked, so the constructor and
    // FormShow call the click handlers themselves.
    connect(UseMesh, &QButtonGroup::idClicked, this, [this](int) { UseMeshClick(); });
    connect(ExpGroup, &QButtonGroup::idClicked, this, [this](int) { ExpGroupClick(); });
    // Close goes through accept and therefore through done, which runs CheckIt.
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    UseMesh->button(0)->setChecked(true);
    ExpGroup->button(0)->setChecked(true);
    UseMeshClick();
    ExpGroupClick();
    ExpLx->clear();
    ExpLy->clear();
}

// Finds a child by object name, searching nested boxes too; nullptr when no child has that name.
QLineEdit* NumericalMeshWindow::field(const char* objectName) const {
    return findChild<QLineEdit*>(QLatin1String(objectName));
}

QPushButton* NumericalMeshWindow::button(const char* objectName) const {
    return findChild<QPushButton*>(QLatin1String(objectName));
}

void NumericalMeshWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void NumericalMeshWindow::FormShow() {
    // The snapshot is taken before the clamping below, so accepted_ keeps the stored values.
    // CheckIt starts from it and hands it to AcceptMeshSettings.
    accepted_ = MeshSettingsOf(P_);
    // The clamp changes P_ itself, not just the display: a count above kMaxMeshCells becomes
    // kMaxMeshCells.
    P_.MeshCellsX = std::min(P_.MeshCellsX, kMaxMeshCells);
    P_.MeshCellsY = std::min(P_.MeshCellsY, kMaxMeshCells);
    P_.MeshCellsMax = std::min(P_.MeshCellsMax, kMaxMeshCells);
    SetEntryInt(L_CellsInXDir, P_.MeshCellsX);
    SetEntryInt(L_CellsInYDir, P_.MeshCellsY);
    SetEntryInt(L_CellsInAllDir, P_.MeshCellsMax);
    SetEntry(L_Expx, P_.MeshExpX);
    SetEntry(L_Expy, P_.MeshExpY);
    // An out-of-range stored option picks the nearest button, e.g. UseMesh 7 checks button 1.
    UseMesh->button(std::clamp(P_.Opt.UseMesh, 0, 1))->setChecked(true);
    ExpGroup->button(std::clamp(P_.Opt.ExpGroup, 0, 2))->setChecked(true);
    const QString top = QString::number(kMaxMeshCells) + QLatin1Char(')');
    maxN_->setText(QStringLiteral("Get max (N=") + top);
    maxX_->setText(QStringLiteral("Get max (Nx=") + top);
    maxY_->setText(QStringLiteral("Get max (Ny=") + top);
    // The coefficient fields are enabled inline, not through ExpGroupClick, so the ExpLx and ExpLy
    // labels are not cleared on show.
    UseMeshClick();
    L_Expx->setEnabled(ExpGroup->checkedId() == 2);
    L_Expy->setEnabled(ExpGroup->checkedId() == 2);
    // Focus goes to N only in the single-count mode; otherwise that field is disabled.
    if (L_CellsInAllDir->isEnabled()) L_CellsInAllDir->setFocus();
}

// Mode 1 enables Nx, Ny and their max buttons and disables N with its four buttons; mode 0 does
// the reverse.
void NumericalMeshWindow::UseMeshClick() {
    const bool separate = UseMesh->checkedId() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{L_CellsInXDir, L_CellsInYDir, maxX_, maxY_}) w->setEnabled(separate);
    for (QWidget* w : std::initializer_list<QWidget*>{L_CellsInAllDir, maxN_, n50_, n100_, n200_}) w->setEnabled(!separate);
}

void NumericalMeshWindow::ExpGroupClick() {
    const bool typed = ExpGroup->checkedId() == 2;
    L_Expx->setEnabled(typed);
    L_Expy->setEnabled(typed);
    if (typed) {
        ExpLx->clear();
        ExpLy->clear();
    }
}

// While solving, nothing is read or stored and the dialog may close freely.
bool NumericalMeshWindow::CheckIt() {
    if (P_.Solving) return true;
    MeshSettings s = accepted_;
    // All three counts are read whichever mode is chosen, in the order X, Y, N. The first
    // unreadable one gets the focus and the message.
    QLineEdit* counts[3] = {L_CellsInXDir, L_CellsInYDir, L_CellsInAllDir};
    int* values[3] = {&s.cellsX, &s.cellsY, &s.cellsMax};
    for (int k = 0; k < 3; ++k) {
        if (ReadCount(counts[k], *values[k])) continue;
        counts[k]->setFocus();
        // The message names the count range, although the read above only tests the format.
        InfoBox(P_, EntryRangeText(EntryRange{1, kMaxMeshCells, true}));
        return false;
    }
    // The coefficient range is enforced only when the coefficients are typed.
    if (ExpGroup->checkedId() == 2) {
        for (QLineEdit* e : {L_Expx, L_Expy}) {
            double v = 0;
            if (ReadEntry(e, kExpRange, v)) continue;
            e->setFocus();
            InfoBox(P_, EntryRangeText(kExpRange));
            return false;
        }
    }
    // Here the outcome of the reads is not checked. Their starting values come from the accepted
    // settings.
    double ex = s.expX, ey = s.expY;
    ReadEntry(L_Expx, kExpRange, ex);
    ReadEntry(L_Expy, kExpRange, ey);
    s.expX = static_cast<float>(ex);
    s.expY = static_cast<float>(ey);
    s.useMesh = UseMesh->checkedId();
    s.expGroup = ExpGroup->checkedId();
    const MeshFault fault = CheckMeshSettings(s);
    if (fault.field != MeshField::None) {
        // Any fault other than CellsX or CellsY puts the focus on the N field.
        QLineEdit* f = fault.field == MeshField::CellsX   ? L_CellsInXDir
                       : fault.field == MeshField::CellsY ? L_CellsInYDir
                                                          : L_CellsInAllDir;
        f->setFocus();
        InfoBox(P_, fault.message);
        return false;
    }
    // The preprocessing is marked out of date, and the callback called if one is set, only when
    // AcceptMeshSettings reports true. The check passes either way.
    if (AcceptMeshSettings(P_, s, accepted_)) {
        P_.PreprocUpdated = false;
        if (outOfDate_) outOfDate_();
    }
    return true;
}

// Leaving the visible dialog for another window checks and stores the settings, but a failure
// cannot keep the user here. checking_ stops activation changes made while CheckIt runs, such as
// its focus changes or message, from starting a second check.
void NumericalMeshWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible() || checking_) return;
    checking_ = true;
    CheckIt();
    checking_ = false;
}

// Accept, reject and Escape all end here. The dialog closes only when CheckIt passes; otherwise it
// stays open with the focus on the faulty field.
void NumericalMeshWindow::done(int result) {
    checking_ = true;
    const bool ok = CheckIt();
    checking_ = false;
    if (ok) QDialog::done(result);
}

}  // namespace nodra
