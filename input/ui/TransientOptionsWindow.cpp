/*
 * Edits the stop time and the current time of transient runs. Each time has a seconds field and a
 * time-text field, and typing in either rewrites the other. Every showing refills all four fields
 * from P_.SimTime and P_.CurTime. The current-time fields are disabled while a calculation runs.
 * Apply reads both seconds fields against their ranges, passes them to ApplyTransientOptions,
 * marks the data unsaved, closes, and then calls the refresh callback. Cancel restores the
 * stop-time pair and closes.
 */
#include "input/ui/TransientOptionsWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <limits>

#include "core/ui/WindowFrame.h"
#include "core/Format.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/RunLimits.h"
#include "input/OptionRules.h"
#include "input/ui/EntryField.h"

namespace nodra {

namespace {

const EntryRange kSimRange{kSimTimeRange.lo, kSimTimeRange.hi};
// The current time may be negative, down to minus the same bound.
const EntryRange kCurRange{-kMaxCurrentTimeSeconds, kMaxCurrentTimeSeconds};
const char* const kTimeHint = "y=year q=month d=day h=hour m=minute s=second";

// Prints six decimals, then strips trailing zeros and a bare point. For example, 90.5 gives
// "90.500000" and then "90.5", and 120 gives "120".
QString SecondsText(double s) { return QString::number(s, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// Number and time text of one time, kept in step as either is typed.
void Couple(QLineEdit* number, QLineEdit* text) {
    // textEdited fires only on typing, not on setText, so the two fields cannot update each other
    // in a loop. A number that does not parse leaves the time text as it is.
    QObject::connect(number, &QLineEdit::textEdited, text, [number, text] {
        double v = 0;
        if (ParseDouble(number->text().toStdString(), v)) text->setText(QString::fromStdString(SecToTimeStr(v)));
    });
    QObject::connect(text, &QLineEdit::textEdited, number, [number, text] {
        // Only a trimmed text that reads as a valid time updates the seconds.
        const std::string t = Trim(text->text().toStdString());
        if (ValidTimeStr(t)) number->setText(SecondsText(TimeStrToSec(t)));
    });
}

}  // namespace

TransientOptionsWindow::TransientOptionsWindow(Problem& P, QWidget* parent) : QDialog(parent), P_(P) {
    setObjectName(QStringLiteral("Transoptform"));
    setWindowTitle(QStringLiteral("Options for transient calculation"));
    // Its fields are narrower than its title, which the title bar would cut.
    setMinimumWidth(TitleWidth(this));
    // Builds one group box and returns it. The new fields are handed back through the pointer
    // references.
    auto group = [this](const char* title, QLineEdit*& number, const char* numberName, QLineEdit*& text,
                        const char* textName) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* grid = new QGridLayout(box);
        number = new QLineEdit(box);
        number->setObjectName(QString::fromLatin1(numberName));
        text = new QLineEdit(box);
        text->setObjectName(QString::fromLatin1(textName));
        text->setToolTip(QString::fromLatin1(kTimeHint));
        grid->addWidget(new QLabel(QStringLiteral("In seconds:"), box), 0, 0);
        grid->addWidget(number, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("As time string:"), box), 1, 0);
        grid->addWidget(text, 1, 1);
        Couple(number, text);
        return box;
    };
    auto* stop = group("Simulation stop time", L_SimTime, "L_SimTime", StopTimeStr, "StopTimeStr");
    auto* current = group("Current time", L_CurTime, "L_CurTime", CurTimeStr, "CurTimeStr");
    okbtn = new QPushButton(QStringLiteral("Apply"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    // As the default button, Apply is pressed by Enter in a field.
    okbtn->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okbtn);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stop);
    layout->addWidget(current);
    layout->addLayout(buttons);
    connect(okbtn, &QPushButton::clicked, this, &TransientOptionsWindow::okbtnClick);
    connect(cancel_, &QPushButton::clicked, this, &TransientOptionsWindow::cancelClick);
}

QLineEdit* TransientOptionsWindow::field(const char* objectName) const {
    return findChild<QLineEdit*>(QLatin1String(objectName));
}

void TransientOptionsWindow::showEvent(QShowEvent* event) {
    // The fields are refilled on every showing, so they reflect the problem as it is now.
    QDialog::showEvent(event);
    FormShow();
}

void TransientOptionsWindow::FormShow() {
    L_SimTime->setText(SecondsText(P_.SimTime));
    StopTimeStr->setText(QString::fromStdString(SecToTimeStr(P_.SimTime)));
    L_CurTime->setText(SecondsText(P_.CurTime));
    CurTimeStr->setText(QString::fromStdString(SecToTimeStr(P_.CurTime)));
    // The current time belongs to the run while it goes on.
    L_CurTime->setEnabled(!P_.Solving);
    CurTimeStr->setEnabled(!P_.Solving);
}

void TransientOptionsWindow::okbtnClick() {
    double sim = 0, cur = 0;
    // A failed read keeps the dialog open, focuses the field, and shows its allowed range.
    if (!ReadEntry(L_SimTime, kSimRange, sim)) {
        L_SimTime->setFocus();
        InfoBox(P_, EntryRangeText(kSimRange));
        return;
    }
    if (!ReadEntry(L_CurTime, kCurRange, cur)) {
        L_CurTime->setFocus();
        InfoBox(P_, EntryRangeText(kCurRange));
        return;
    }
    // While a run goes on its current time is not the window's to set.
    ApplyTransientOptions(P_, sim, P_.Solving ? P_.CurTime : cur);
    // The data is marked unsaved even when the values did not change.
    P_.DataSaved = false;
    // The dialog is closed before the refresh callback runs.
    accept();
    if (solveRefresh_) solveRefresh_();
}

void TransientOptionsWindow::cancelClick() {
    // Only the stop-time pair is reset here. FormShow refills all four fields at the next showing.
    L_SimTime->setText(SecondsText(P_.SimTime));
    StopTimeStr->setText(QString::fromStdString(SecToTimeStr(P_.SimTime)));
    reject();
}

}  // namespace nodra
