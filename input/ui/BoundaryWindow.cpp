#include "input/ui/BoundaryWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <algorithm>

#include "core/CellModel.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"
#include "input/BoundaryCheck.h"

namespace nodra {

namespace {

// A corner field holds at most six digits.
constexpr int kCornerDigits = 6;

// "Always reset mesh": every segment of the input mesh, used or not, back to 1 m in one cell
// without expansion, so a new outline starts from a plain mesh.
void ResetMeshSegments(Problem& P) {
    for (int k = 1; k <= kMaxMeshPoints; ++k) {
        P.SegLenX[k] = P.SegLenY[k] = 1.0;
        P.SegExpX[k] = P.SegExpY[k] = 1.0;
        P.SegCellsX[k] = P.SegCellsY[k] = 1;
    }
}

}  // namespace

BoundaryWindow::BoundaryWindow(Problem& P, QWidget* parent)
    : TableWindow(P, "BoundForm", QString(), false, parent) {
    table_->setObjectName(QStringLiteral("Gridbound"));
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setColumns({{QStringLiteral("Bound"), CellType::Label},
                        {QStringLiteral("I start"), CellType::Integer, 0, 1, kCornerDigits},
                        {QStringLiteral("J start"), CellType::Integer, 0, 1, kCornerDigits}});
    // The I column accepts 0 .. NumMeshPointsX, the J column 0 .. NumMeshPointsY.
    table_->model()->rangeOf = [this](int, int column, double& lo, double& hi) {
        lo = 0;
        hi = column == kColIStart ? P_.NumMeshPointsX : P_.NumMeshPointsY;
    };
    table_->model()->edited = [this](int r, int c) { cellEdited(r, c); };

    Closebtn->setText(QStringLiteral("&Close"));
    Validatebtn = new QPushButton(QStringLiteral("&Validate"), bottomPanel);
    Validatebtn->setObjectName(QStringLiteral("Validatebtn"));
    Validatebtn->setAutoDefault(false);
    bottomLayout->insertWidget(1, Validatebtn);
    connect(Validatebtn, &QPushButton::clicked, this, &BoundaryWindow::ValidatebtnClick);

    applyCaptions();
    resize(260, 200);
}

void BoundaryWindow::applyCaptions() { setWindowTitle(QString::fromStdString(LangMenuText(13))); }

void BoundaryWindow::FormShow() {
    const int nx = P_.NumMeshPointsX, ny = P_.NumMeshPointsY;
    const int n = std::clamp(P_.NumBounds, 1, kMaxBounds);
    // Corners left outside a mesh that was made smaller. The rows in use beyond the first
    // thousand are brought in too, so that every corner the table shows lies in the mesh.
    const int last = std::max(999, n - 1);
    for (int c = 0; c <= last; ++c) {
        if (P_.BoundPtI[c] > nx) P_.BoundPtI[c] = 1;
        if (P_.BoundPtJ[c] > ny) P_.BoundPtJ[c] = 1;
    }
    fillTable();
    // Room for every row up to a limit; longer walks scroll.
    fitHeight(25, n, 35, 100, 400);
}

void BoundaryWindow::fillTable() {
    table_->cancelEdit();
    InputTableModel* m = table_->model();
    const int n = std::clamp(P_.NumBounds, 1, kMaxBounds);
    m->beginFill(n);
    for (int r = 0; r < n; ++r) {
        m->setInt(r, kColBound, r + 1);
        m->setInt(r, kColIStart, P_.BoundPtI[r]);
        m->setInt(r, kColJStart, P_.BoundPtJ[r]);
    }
    m->endFill();
    table_->setCurrentCell(0, kColIStart);
}

void BoundaryWindow::cellEdited(int r, int c) {
    if (r < 0 || r >= kMaxBounds) return;
    MarkProblemChanged(P_);
    // A field that is not a corner index leaves the corner as it was; the check at closing
    // names it.
    bool ok = false;
    const int value = static_cast<int>(table_->model()->intAt(r, c, &ok));
    if (ok) (c == kColIStart ? P_.BoundPtI : P_.BoundPtJ)[r] = value;
}

bool BoundaryWindow::ValidateWalk() {
    table_->finishEdit();
    int badRow = 0, badColumn = 0;
    if (table_->model()->firstInvalid(badRow, badColumn)) InfoBox(P_, "Not Ok");

    int row = 0;
    const bool valid = CheckBounds(P_, row, true) == 0;
    host().status(LangMenuText(valid ? 690 : 689));
    if (valid) {
        if (P_.Opt.Alwaysresetmesh1) ResetMeshSegments(P_);
        RebuildModel(P_);
        AnnounceModelChanged(P_);
    } else if (row >= 1 && row <= table_->model()->rowCount()) {
        table_->setCurrentCell(row - 1, kColIStart);
    }
    table_->setFocus();
    return valid;
}

void BoundaryWindow::ValidatebtnClick() {
    if (ValidateWalk()) InfoBox(P_, LangMenuText(156));
}

bool BoundaryWindow::FormCloseQuery() {
    // A good walk was announced and the post-processor redraws; one that is not good cannot
    // be drawn, so the post-processor is hidden.
    if (!ValidateWalk() && hidePostProcessor) hidePostProcessor();
    return true;
}

void BoundaryWindow::applyLock(bool locked) {
    table_->setLocked(locked);
    Validatebtn->setEnabled(!locked);
}

}  // namespace nodra
