/*
 * Builds the frame that the input table dialogs share: a top panel with an optional label and
 * count field, the table, and a bottom panel with Close and an optional update button. Each
 * showing refills the window through the subclass's FormShow and then reapplies the lock. A
 * running calculation counts as locked. The Close button leads to reject, the single closing path.
 * reject consults FormCloseQuery and FormClose only when no calculation runs. fitHeight and
 * refuseOnInputError are helpers for the subclasses.
 */
#include "input/ui/TableWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"

namespace nodra {

TableWindow::TableWindow(Problem& P, const char* objectName, const QString& countLabel, bool withUpdate,
                         QWidget* parent)
    : QDialog(parent), P_(P) {
    setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QVBoxLayout(this);
    // Zero outer margins and spacing let the panels and the table meet edge to edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    topPanel = new QWidget(this);
    topPanel->setObjectName(QStringLiteral("Panel2"));
    topLayout = new QHBoxLayout(topPanel);
    topLayout->setContentsMargins(6, 6, 6, 6);
    if (!countLabel.isEmpty()) {
        countLabel_ = new QLabel(countLabel, topPanel);
        count_ = new CountField(topPanel);
        // The buddy makes the label's mnemonic move focus into the count field.
        countLabel_->setBuddy(count_);
        topLayout->addWidget(countLabel_);
        topLayout->addWidget(count_);
    }
    topLayout->addStretch(1);
    layout->addWidget(topPanel);
    // A hidden top panel is counted as zero height by fitHeight unless a count field exists.
    if (countLabel.isEmpty()) topPanel->hide();

    table_ = new InputTable(this);
    table_->setObjectName(QStringLiteral("Grid"));
    // Stretch factor 1 gives the table all height that the two panels do not take.
    layout->addWidget(table_, 1);

    bottomPanel = new QWidget(this);
    bottomPanel->setObjectName(QStringLiteral("Panel1"));
    bottomLayout = new QHBoxLayout(bottomPanel);
    bottomLayout->setContentsMargins(6, 6, 6, 6);
    Closebtn = new QPushButton(QString::fromStdString(LangMenuText(128)), bottomPanel);
    Closebtn->setObjectName(QStringLiteral("Closebtn"));
    bottomLayout->addWidget(Closebtn);
    if (withUpdate) {
        Updatebtn = new QPushButton(QStringLiteral("&Update graphics"), bottomPanel);
        Updatebtn->setObjectName(QStringLiteral("Updatebtn"));
        bottomLayout->addWidget(Updatebtn);
        // Going through the virtual UpdatebtnClick makes a subclass's override run.
        connect(Updatebtn, &QPushButton::clicked, this, [this] { UpdatebtnClick(); });
    }
    // Enter belongs to the table: it must not press a button.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    bottomLayout->addStretch(1);
    layout->addWidget(bottomPanel);
    connect(Closebtn, &QPushButton::clicked, this, &TableWindow::reject);
    resize(520, 240);
}

void TableWindow::showEvent(QShowEvent* event) {
    // The lock is taken from locked_ or from P_.Solving, so a window first shown during a run
    // cannot be edited even if setLocked was never called.
    FormShow();
    applyLock(locked_ || P_.Solving);
    QDialog::showEvent(event);
}

void TableWindow::reject() {
    // A message box of the check must not start a second closing.
    if (closing_) return;
    closing_ = true;
    bool close = true;
    // During a run the cell being typed is discarded, and no query or apply happens.
    if (P_.Solving) {
        table_->cancelEdit();
    } else {
        // Committing the open cell first lets FormCloseQuery judge what was typed.
        table_->finishEdit();
        close = FormCloseQuery();
        if (close) FormClose();
    }
    // The flag is cleared before hiding, so a later close attempt is handled normally.
    closing_ = false;
    if (close) QDialog::reject();
}

void TableWindow::fitHeight(double perRow, int rows, int extra, int lo, int hi) {
    // The top panel counts when visible or when it holds a count field, because isVisible is false
    // before the first showing.
    const int panels = (topPanel->isVisible() || count_ ? topPanel->sizeHint().height() : 0) +
                       bottomPanel->sizeHint().height();
    // For example, perRow 25, rows 4, panels 60 and extra 85 give 100 + 60 + 85 = 245, inside
    // 100..400.
    const int h = static_cast<int>(std::lround(perRow * rows + panels + extra));
    resize(width(), std::clamp(h, lo, hi));
}

void TableWindow::setLocked(bool locked) {
    locked_ = locked;
    applyLock(locked);
}

void TableWindow::applyLock(bool locked) {
    table_->setLocked(locked);
    // The count field and the update button exist only for some windows, hence the null checks.
    if (count_) count_->setEnabled(!locked);
    if (Updatebtn) Updatebtn->setEnabled(!locked);
}

// Returns true after reporting entry 687 in a box and in the status line; callers then stop.
bool TableWindow::refuseOnInputError() {
    if (!P_.InputError) return false;
    InfoBox(P_, LangMenuText(687));
    host().status(LangMenuText(687));
    return true;
}

}  // namespace nodra
