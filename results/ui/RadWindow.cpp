/*
 * A stay-on-top window showing the radiation report of the problem as read-only monospace text:
 * either the summary, or the details for the one area numbered in the spin box. Clicking either
 * radio button, or changing the number, rebuilds the text through Myshowsets. Myshowsets takes its
 * lines from RadReportText. A number change first checks Details and lets RadAreaNumber bring the
 * number into range.
 */
#include "results/ui/RadWindow.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include "core/Problem.h"
#include "results/RadiationReport.h"

namespace nodra {

RadWindow::RadWindow(Problem& P, QWidget* parent) : QWidget(parent, Qt::Window), P_(P) {
    setObjectName(QStringLiteral("RadForm"));
    setWindowTitle(QStringLiteral("Areas with radiation"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    Summary = new QRadioButton(QStringLiteral("Summary"), this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setChecked(true);
    Details = new QRadioButton(QStringLiteral("Details for area: "), this);
    Details->setObjectName(QStringLiteral("Details"));
    // The field and its up-down in one: the arrows step by one, typing sets the number.
    L_NumOfAreas = new QSpinBox(this);
    L_NumOfAreas->setObjectName(QStringLiteral("L_NumOfAreas"));
    L_NumOfAreas->setRange(0, 999);
    L_NumOfAreas->setValue(1);
    bar->addWidget(Summary);
    bar->addWidget(Details);
    bar->addWidget(L_NumOfAreas);
    bar->addStretch();
    v->addLayout(bar);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::Monospace);
    Memo1->setFont(font);
    v->addWidget(Memo1, 1);
    connect(Summary, &QRadioButton::clicked, this, [this] { Myshowsets(); });
    connect(Details, &QRadioButton::clicked, this, [this] { Myshowsets(); });
    connect(L_NumOfAreas, &QSpinBox::valueChanged, this, [this](int n) { areaChanged(n); });
    resize(520, 320);
}

// Typing or stepping the number lands here. The clamped number is written back into the spin box,
// and the text is rebuilt once, after that.
void RadWindow::areaChanged(int typed) {
    // setValue below emits valueChanged again when the clamp changes the number. The flag makes
    // that nested call return at once, so Details is not touched twice and the text is not built
    // twice.
    if (changing_) return;
    changing_ = true;
    // Moving the number checks "Details"; it stays between 1 and the number of areas.
    if (!Details->isChecked()) Details->setChecked(true);
    const int n = RadAreaNumber(P_, typed);
    L_NumOfAreas->setValue(n);
    changing_ = false;
    // Called only after the flag is cleared, so a later change is handled normally.
    Myshowsets();
}

void RadWindow::showEvent(QShowEvent* event) {
    // A number left from a model with more areas is reset to 1. Signals are blocked, so
    // areaChanged does not run and the Summary/Details choice stays as it was.
    if (L_NumOfAreas->value() > P_.NumModAreas) {
        const QSignalBlocker block(L_NumOfAreas);
        L_NumOfAreas->setValue(1);
    }
    Myshowsets();
    QWidget::showEvent(event);
}

// Summary's state chooses between the summary and the details, and the area number is passed
// either way. The lines are joined with newlines into one text.
void RadWindow::Myshowsets() {
    QStringList lines;
    for (const std::string& l : RadReportText(P_, Summary->isChecked(), L_NumOfAreas->value()))
        lines.append(QString::fromStdString(l));
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

QString RadWindow::text() const { return Memo1->toPlainText(); }

}  // namespace nodra
