/*
 * A small dialog with one line field for the slope-correction exclude list, plus a label showing
 * what ExcludeCountText gives for the current text. run() copies the stored list into the field,
 * refreshes the label, waits for the dialog to close and writes the text back. It marks the
 * problem changed only when the text differs.
 */
#include "core/ProblemEdits.h"
#include "input/ui/ExcludeListDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/Problem.h"
#include "core/ui/WindowFrame.h"
#include "input/BCTypesInput.h"

namespace nodra {

ExcludeListDialog::ExcludeListDialog(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("GetBCCorrForm"));
    setWindowTitle(QStringLiteral("Correction excluded for boundaries:"));
    auto* layout = new QVBoxLayout(this);
    L_Boundstring = new QLineEdit(this);
    L_Boundstring->setObjectName(QStringLiteral("L_Boundstring"));
    // Typing or pasting beyond 250 characters is cut off by the field itself.
    L_Boundstring->setMaxLength(250);
    Num = new QLabel(this);
    Num->setObjectName(QStringLiteral("Num"));
    layout->addWidget(L_Boundstring);
    layout->addWidget(Num);
    layout->addWidget(new QLabel(QStringLiteral("\"1-3 5 7-9\" => 1 2 3 5 7 8 9"), this));
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(ok);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Each change of text, typed or set by run(), updates the count.
    connect(L_Boundstring, &QLineEdit::textChanged, this, [this] { showCount(); });
    // A small window: its title, not its field, sets its width.
    setMinimumWidth(TitleWidth(this));
}

void ExcludeListDialog::showCount() {
    Num->setText(QString::fromStdString(ExcludeCountText(P_, L_Boundstring->text().toStdString())));
}

void ExcludeListDialog::run() {
    L_Boundstring->setText(QString::fromStdString(P_.SlopeExcludeList));
    // Called directly because setText emits textChanged only when the text differs. For example,
    // an empty stored list would otherwise leave the label unset.
    showCount();
    exec();
    // The text is stored however the dialog closed, Escape included, because exec()'s result is
    // not looked at.
    const std::string text = L_Boundstring->text().toStdString();
    if (text != P_.SlopeExcludeList) MarkProblemChanged(P_);
    P_.SlopeExcludeList = text;
}

}  // namespace nodra
