/*
 * Builds the insert dialog and carries out insertions on the shared Problem. It has a direction
 * choice, a "before mesh point" field, and Insert/Close buttons. The field's spinner and the
 * direction toggles keep the number within the segment count of the checked direction, which
 * segments() reads through SegmentCount. InsertbtnClick checks the number, asks the host to close
 * the windows that show mesh parts, inserts, marks the problem changed and shows the confirmation
 * label; the single-shot timer hides it again. FormShow runs on each showing; it hides the label,
 * resets the field and disables Insert while the problem is solving.
 */
#include "core/ProblemEdits.h"
#include "input/ui/InsertMeshWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Problem.h"
#include "input/InputMesh.h"

namespace nodra {

// Each call moves one step, whatever the size of `steps`.
void InsertBeforeField::stepBy(int steps) {
    const int n = top ? top() : maximum();
    // Example with 4 segments: from 7, a step down first sets 4 and then steps to 3, while a step
    // up sets 4 and stays there; from 0, a step up gives 1.
    if (value() > n) setValue(n);
    if (steps > 0 && value() < n) setValue(value() + 1);
    if (steps < 0 && value() > 1) setValue(value() - 1);
}

InsertMeshWindow::InsertMeshWindow(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("insertmeshform"));
    setWindowTitle(QStringLiteral("Insert mesh point"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Insert direction: "), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* gl = new QVBoxLayout(group);
    xdir_ = new QRadioButton(QStringLiteral("x-direction"), group);
    ydir_ = new QRadioButton(QStringLiteral("y-direction"), group);
    xdir_->setChecked(true);
    gl->addWidget(xdir_);
    gl->addWidget(ydir_);
    layout->addWidget(group);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Insert before mesh point"), this));
    auto* field = new InsertBeforeField(this);
    // The bound is asked for at each step, so it follows whichever direction is checked at that
    // moment.
    field->top = [this] { return segments(); };
    insertbefore = field;
    insertbefore->setObjectName(QStringLiteral("insertbefore"));
    // The field accepts 0 to 999 so any number can be typed; InsertbtnClick checks it against the
    // segments.
    insertbefore->setRange(0, 999);
    insertbefore->setValue(1);
    row->addWidget(insertbefore);
    layout->addLayout(row);

    Oklabel = new QLabel(QStringLiteral(" Mesh point has been inserted "), this);
    Oklabel->setObjectName(QStringLiteral("Oklabel"));
    Oklabel->hide();
    layout->addWidget(Oklabel);

    auto* buttons = new QHBoxLayout;
    Insertbtn = new QPushButton(QStringLiteral("&Insert"), this);
    Insertbtn->setObjectName(QStringLiteral("Insertbtn"));
    Insertbtn->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Closebtn"));
    close->setAutoDefault(false);
    buttons->addWidget(Insertbtn);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    Timer1.setInterval(2000);
    // Each insertion restarts the timer, so the label stays two seconds after the last insertion.
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, [this] { Oklabel->hide(); });
    connect(Insertbtn, &QPushButton::clicked, this, &InsertMeshWindow::InsertbtnClick);
    connect(close, &QPushButton::clicked, this, &InsertMeshWindow::reject);
    // A change of direction brings the field within the segments of the new one.
    for (QRadioButton* b : {xdir_, ydir_})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Both buttons emit toggled on a switch, one off and one on; only the one turning on
            // adjusts the field.
            if (on && insertbefore->value() > segments()) insertbefore->setValue(segments());
        });
}

int InsertMeshWindow::segments() const { return SegmentCount(P_, ydir_->isChecked() ? MeshDir::Y : MeshDir::X); }

void InsertMeshWindow::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void InsertMeshWindow::FormShow() {
    Oklabel->hide();
    const int v = insertbefore->value();
    // The value is kept only when it is no greater than both NumMeshPointsX and NumMeshPointsY.
    if (!(v <= P_.NumMeshPointsX && v <= P_.NumMeshPointsY)) insertbefore->setValue(1);
    Insertbtn->setEnabled(!P_.Solving);
}

void InsertMeshWindow::InsertbtnClick() {
    // This check applies even when the button is still enabled.
    if (P_.Solving) return;
    const MeshDir dir = ydir_->isChecked() ? MeshDir::Y : MeshDir::X;
    const int k = insertbefore->value();
    // For an out-of-range number the call comes before closeWindows, so no window closes and the
    // problem is not marked changed.
    if (k < 1 || k > SegmentCount(P_, dir)) {
        InsertMeshPoint(P_, k, dir);  // shows the range
        insertbefore->setFocus();
        return;
    }
    // The windows that show segments, rectangles, areas or lines close before they change.
    if (closeWindows) closeWindows();
    const InsertResult result = InsertMeshPoint(P_, k, dir);
    // Both of these results count as a change and flash the label, but only Inserted shows the
    // post-processor.
    if (result == InsertResult::Inserted || result == InsertResult::ModelError) {
        MarkProblemChanged(P_);
        Oklabel->show();
        Timer1.start();
    }
    // A visible post-processor follows the rebuilt model by itself; a hidden one is shown,
    // and this window, where the person goes on inserting, stays over it.
    if (result == InsertResult::Inserted && showPostProcessor) {
        showPostProcessor();
        raise();
        activateWindow();
    }
}

// This only toggles the button; InsertbtnClick still checks P_.Solving itself.
void InsertMeshWindow::setLocked(bool locked) { Insertbtn->setEnabled(!locked); }

}  // namespace nodra
