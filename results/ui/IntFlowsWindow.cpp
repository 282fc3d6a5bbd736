/*
 * Shows the text from IntFlowsText for the window's Problem in a read-only, non-wrapping,
 * monospaced box inside a window that stays above others. The two radio buttons pick the unit. A
 * click, every show and every paint all call Myshowsets, which rebuilds the lines and puts them in
 * the box only when they differ from the text shown last. The constructor creates Memo1 and the
 * buttons, so Myshowsets and text() need it to have run first.
 */
#include "results/ui/IntFlowsWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include "results/InternalFlows.h"

namespace nodra {

// Qt::Window makes this a top-level window of its own, even when it has a parent.
IntFlowsWindow::IntFlowsWindow(Problem& P, QWidget* parent) : QWidget(parent, Qt::Window), P_(P) {
    setObjectName(QStringLiteral("IntFlowsForm"));
    setWindowTitle(QStringLiteral("Heat flows for internal modifications"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("[W/m]"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("[W/m\u00B2]"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    bar->addWidget(RadioButton1);
    bar->addWidget(RadioButton2);
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("(values positive out from area)  "), this));
    v->addLayout(bar);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::Monospace);
    Memo1->setFont(font);
    Memo1->setStyleSheet(QStringLiteral("color: navy"));
    v->addWidget(Memo1, 1);
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { Myshowsets(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { Myshowsets(); });
    resize(520, 260);
}

void IntFlowsWindow::Myshowsets() {
    QStringList lines;
    // The second argument is true while the W/m² button is checked. Each std::string line is
    // converted here and joined with newlines below, with no newline after the last one.
    for (const std::string& l : IntFlowsText(P_, RadioButton2->isChecked()).lines) lines.append(QString::fromStdString(l));
    const QString text = lines.join(QLatin1Char('\n'));
    // The text is set only when it changed, so a repaint does not reset the scroll position.
    if (text != shown_) {
        shown_ = text;
        Memo1->setPlainText(text);
    }
}

QString IntFlowsWindow::text() const { return Memo1->toPlainText(); }

void IntFlowsWindow::showEvent(QShowEvent* event) {
    Myshowsets();
    QWidget::showEvent(event);
}

// Refilling on every paint keeps the text in step with the model, and the comparison in Myshowsets
// keeps most repaints from resetting the box.
void IntFlowsWindow::paintEvent(QPaintEvent* event) {
    Myshowsets();
    QWidget::paintEvent(event);
}

}  // namespace nodra
