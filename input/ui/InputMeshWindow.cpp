/*
 * Edits the problem's three mesh counts: x mesh points, y mesh points and boundaries. showEvent
 * fills the fields from P_ and locks them while a calculation runs. Every close goes through
 * reject: FormCloseQuery validates the counts, and only then does FormHide write them back with
 * ApplyInputMeshCounts. A refused count keeps the window open with the bad field focused and
 * selected.
 */
#include "core/ProblemEdits.h"
#include "input/ui/InputMeshWindow.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "input/InputMesh.h"

namespace nodra {

InputMeshWindow::InputMeshWindow(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("InpMeshForm"));
    setWindowTitle(QStringLiteral("Input mesh"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto field = [this](const char* name) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QString::fromLatin1(name));
        // Five characters: a sign is let through so that the check can name a count below one.
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,5}")), line));
        // Six characters leave room for a sign and five digits, for example "-12345".
        line->setMaxLength(6);
        line->setAlignment(Qt::AlignRight);
        // The window filters its own fields so that a click or focus selects their text.
        line->installEventFilter(this);
        return line;
    };
    L_BigCellsInXDir = field("L_BigCellsInXDir");
    L_BigCellsInYDir = field("L_BigCellsInYDir");
    L_NumOfBounds = field("L_NumOfBounds");
    form->addRow(QString::fromStdString(LangMenuText(149)), L_BigCellsInXDir);
    form->addRow(QStringLiteral("Number of  Y mesh points:"), L_BigCellsInYDir);
    form->addRow(QStringLiteral("Number of boundaries:"), L_NumOfBounds);
    layout->addLayout(form);
    Closebtn = new QPushButton(QString::fromStdString(LangMenuText(128)), this);
    Closebtn->setObjectName(QStringLiteral("Closebtn"));
    Closebtn->setAutoDefault(false);
    layout->addWidget(Closebtn, 0, Qt::AlignRight);
    connect(Closebtn, &QPushButton::clicked, this, &InputMeshWindow::reject);
}

bool InputMeshWindow::eventFilter(QObject* object, QEvent* event) {
    // Clicking a field selects its whole text, ready to be typed over.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
        // The selection is deferred until the event has been handled. The line edit's own press
        // handling places the cursor and would undo a selection made now.
        if (auto* line = qobject_cast<QLineEdit*>(object)) QTimer::singleShot(0, line, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(object, event);
}

void InputMeshWindow::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void InputMeshWindow::FormShow() {
    L_BigCellsInXDir->setText(QString::number(P_.NumMeshPointsX));
    L_BigCellsInYDir->setText(QString::number(P_.NumMeshPointsY));
    L_NumOfBounds->setText(QString::number(P_.NumBounds));
    setLocked(P_.Solving);
}

bool InputMeshWindow::FormCloseQuery() {
    // The fields are locked during a run, so nothing is checked and the window may close.
    if (P_.Solving) return true;
    int field = -1;
    // toInt gives 0 for an empty field or a lone "-", so such a field goes to the check as a count
    // of 0.
    const int x = L_BigCellsInXDir->text().toInt();
    const int y = L_BigCellsInYDir->text().toInt();
    const int b = L_NumOfBounds->text().toInt();
    // When the check fails, field indexes the array below: 0 for x, 1 for y and 2 for boundaries.
    if (ValidateInputMeshCounts(P_, x, y, b, field)) return true;
    QLineEdit* lines[] = {L_BigCellsInXDir, L_BigCellsInYDir, L_NumOfBounds};
    lines[field]->setFocus();
    lines[field]->selectAll();
    return false;
}

void InputMeshWindow::FormHide() {
    if (P_.Solving) return;
    const int x = L_BigCellsInXDir->text().toInt();
    const int y = L_BigCellsInYDir->text().toInt();
    const int b = L_NumOfBounds->text().toInt();
    // The problem is marked changed only when some count differs from the stored one. The counts
    // are applied either way.
    if (x != P_.NumMeshPointsX || y != P_.NumMeshPointsY || b != P_.NumBounds) MarkProblemChanged(P_);
    ApplyInputMeshCounts(P_, x, y, b);
    // A BoundaryError set after the counts are applied hides the post-processor, provided the
    // callback is set.
    if (P_.BoundaryError && hidePostProcessor) hidePostProcessor();
}

void InputMeshWindow::reject() {
    // A reject that arrives while one is still deciding returns at once.
    if (closing_) return;
    closing_ = true;
    const bool close = FormCloseQuery();
    if (close) FormHide();
    closing_ = false;
    // The base reject runs last, after the flag is cleared, and only when the counts were accepted
    // and written back.
    if (close) QDialog::reject();
}

void InputMeshWindow::setLocked(bool locked) {
    for (QLineEdit* line : {L_BigCellsInXDir, L_BigCellsInYDir, L_NumOfBounds}) line->setEnabled(!locked);
}

}  // namespace nodra
