#include "input/ui/BCWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <algorithm>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"
#include "input/BCTypesInput.h"
#include "input/InputRanges.h"
#include "input/ui/ExcludeListDialog.h"

namespace nodra {

namespace {

QStringList FunctionChoices(const Problem& P) {
    QStringList list;
    for (int f = 1; f <= kNumTimeFuncs; ++f)
        list << QString::number(f) + QStringLiteral(" ") + QString::fromStdString(FunctionText(P, f));
    return list;
}

}  // namespace

BCWindow::BCWindow(Problem& P, QWidget* parent)
    : TableWindow(P, "BCform", QStringLiteral("Number of types     >"), true, parent) {
    setWindowTitle(QStringLiteral("Boundary conditions (F6)"));
    CBImproveAppSloped = new QCheckBox(QStringLiteral("Do correction for sloped boundaries"), topPanel);
    CBImproveAppSloped->setObjectName(QStringLiteral("CBImproveAppSloped"));
    BCCorrbtn = new QPushButton(QStringLiteral("---"), topPanel);
    BCCorrbtn->setObjectName(QStringLiteral("BCCorrbtn"));
    BCCorrbtn->setAutoDefault(false);
    topLayout->insertWidget(2, CBImproveAppSloped);
    topLayout->insertWidget(3, BCCorrbtn);
    GetL3Dbtn = new QPushButton(QStringLiteral("Get L2D flows"), bottomPanel);
    GetL3Dbtn->setObjectName(QStringLiteral("GetL3Dbtn"));
    GetL3Dbtn->setAutoDefault(false);
    GetL3Dbtn->hide();
    bottomLayout->insertWidget(2, GetL3Dbtn);
    exclude_ = new ExcludeListDialog(P, this);

    QStringList kinds;
    for (const char* k : kBCKindNames) kinds << QString::fromLatin1(k);
    table_->setColumns({{QString(), CellType::Label, 0, 0, 0, {}, 30},
                        {QStringLiteral("type"), CellType::Choice, 0, 0, 0, kinds, 90},
                        {QStringLiteral("Bounds"), CellType::Text, 0, 0, 250, {}, 110},
                        {QStringLiteral("function"), CellType::Choice, 0, 0, 0, {}, 110},
                        {QStringLiteral("q [W/m²]"), CellType::Real, kBCValueRange, 13, 80},
                        {QStringLiteral("Temp  [°C]"), CellType::Real, kBCValueRange, 13, 80},
                        {QStringLiteral("R [m²·K/W]"), CellType::Real, kSurfaceResistanceRange, 12, 80}});
    table_->model()->cellExists = [this](int r, int c) {
        const int kind = std::clamp(P_.BCTypes[static_cast<std::size_t>(r + 1)].kind, 0, 3);
        switch (c) {
            case kColFunction: return BCKindHasFunction(kind);
            case kColQ: return BCKindHasFlux(kind);
            case kColTemp: return BCKindHasTemp(kind);
            case kColR: return BCKindHasR(kind);
            default: return true;
        }
    };
    // Type 1 takes the segments no list names: its cell says so and takes no list.
    table_->model()->cellFixed = [](int r, int c) { return r == 0 && c == kColBounds; };
    // While edited, the list spans four columns and the function three.
    table_->delegate()->editorSpan = [](int c) { return c == kColBounds ? 3 : c == kColFunction ? 2 : 0; };
    table_->model()->edited = [this](int r, int c) { cellEdited(r, c); };

    count_->changed = [this](int v) { L_NumOfAreasChange(v); };
    connect(CBImproveAppSloped, &QCheckBox::toggled, this, [this](bool on) {
        if (P_.Opt.CBImproveAppSloped != on) MarkProblemChanged(P_);
        P_.Opt.CBImproveAppSloped = on;
    });
    connect(BCCorrbtn, &QPushButton::clicked, this, [this] { exclude_->run(); });
    connect(GetL3Dbtn, &QPushButton::clicked, this, [this] {
        if (P_.Solving) return;
        table_->finishEdit();
        if (getL2DFlows) getL2DFlows();
    });
    resize(640, 240);
}

void BCWindow::applyCaptions() {
    if (table_->model()->rowCount() > 0)
        table_->model()->setText(0, kColBounds, QString::fromStdString(LangMenuText(168)));
}

void BCWindow::FormShow() {
    GetL3Dbtn->setVisible(P_.L2DActive);
    if (onShow) onShow();
    CBImproveAppSloped->setChecked(P_.Opt.CBImproveAppSloped);
    LoadBCTypeLists(P_);
    fillTable();
    fitHeight(22, P_.NumBCTypes, 35, 120, 400);
}

void BCWindow::fillTable() {
    table_->cancelEdit();
    const int n = std::clamp(P_.NumBCTypes, 1, kMaxBCTypes);
    count_->setCount(n);
    InputTableModel* m = table_->model();
    m->setChoices(kColFunction, FunctionChoices(P_));
    m->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        const BCTypeRec& b = P_.BCTypes[static_cast<std::size_t>(r + 1)];
        m->setInt(r, kColNo, r + 1);
        m->setChoice(r, kColType, b.kind);
        m->setText(r, kColBounds, QString::fromStdString(r == 0 ? LangMenuText(168) : b.bounds));
        m->setChoice(r, kColFunction, b.funcindex);
        m->setReal(r, kColQ, b.value);
        m->setReal(r, kColTemp, b.value);
        m->setReal(r, kColR, b.r, 7);
    }
    table_->setCurrentCell(0, kColType);
}

void BCWindow::cellEdited(int r, int c) {
    BCTypeRec& b = P_.BCTypes[static_cast<std::size_t>(r + 1)];
    InputTableModel* m = table_->model();
    MarkProblemChanged(P_);
    bool ok = false;
    switch (c) {
        case kColType:
            b.kind = std::clamp(m->choiceAt(r, c), 0, 3);
            // The value belongs to the new kind's cell as it is.
            m->setReal(r, kColQ, b.value);
            m->setReal(r, kColTemp, b.value);
            m->refreshRow(r);
            break;
        case kColBounds:
            if (m->cellValid(r, c)) b.bounds = m->text(r, c).toStdString();
            break;
        case kColFunction: b.funcindex = std::clamp(m->choiceAt(r, c), 0, kNumTimeFuncs - 1); break;
        case kColQ:
        case kColTemp: {
            const double v = m->realAt(r, c, &ok);
            if (ok) {
                b.value = v;
                m->setReal(r, c == kColQ ? kColTemp : kColQ, v);
            }
            break;
        }
        case kColR: {
            const double v = m->realAt(r, c, &ok);
            if (ok) b.r = static_cast<float>(v);
            break;
        }
        default: break;
    }
    // The segments follow the table at once while every list can be read, so that a run
    // started with the window open uses what it shows.
    if (FirstBadBCList(P_) == 0) ApplyBCTypes(P_);
}

bool BCWindow::MyValidate() {
    table_->finishEdit();
    if (!table_->validateCells()) return false;
    P_.NumBCTypes = std::clamp(count_->count(), 1, kMaxBCTypes);
    if (const int bad = FirstBadBCList(P_)) {
        ReportMessage(P_, BadListMessage(P_, bad));
        table_->setCurrentCell(bad - 1, kColBounds);
        return false;
    }
    return ApplyBCTypes(P_);
}

void BCWindow::L_NumOfAreasChange(int value) {
    int r = 0, c = 0;
    if (value < 1 || table_->model()->firstInvalid(r, c)) {
        count_->setCount(P_.NumBCTypes);
        return;
    }
    if (value > kMaxBCTypes) {
        InfoBox(P_, "Max number of types is " + std::to_string(kMaxBCTypes));
        count_->setCount(P_.NumBCTypes);
        return;
    }
    const int before = P_.NumBCTypes;
    count_->setCount(value);
    if (!MyValidate()) {
        count_->setCount(before);
        P_.NumBCTypes = before;
        return;
    }
    MarkProblemChanged(P_);
    LoadBCTypeLists(P_);
    fillTable();
    fitHeight(22, P_.NumBCTypes, 35, 120, 400);
}

bool BCWindow::FormCloseQuery() { return MyValidate(); }

void BCWindow::FormClose() { AnnounceModelChanged(P_); }

void BCWindow::UpdatebtnClick() {
    if (refuseOnInputError() || P_.Solving) return;
    if (!MyValidate()) return;
    AnnounceModelChanged(P_);
    if (showPostProcessor) showPostProcessor();
}

void BCWindow::applyLock(bool locked) {
    TableWindow::applyLock(locked);
    CBImproveAppSloped->setEnabled(!locked);
    BCCorrbtn->setEnabled(!locked);
}

}  // namespace nodra
