#include "input/ui/OutsideText.h"

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QAction>
#include <QByteArray>
#include <QChart>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace nodra {

namespace {

// The same properties the language switch keeps an entry's plain text under: a text escaped
// here is found again when the language changes.
constexpr const char* kChartShown = "nodraLangChartShown";
constexpr const char* kChartPlain = "nodraLangChartPlain";
constexpr const char* kTipShown = "nodraLangTipShown";
constexpr const char* kTipPlain = "nodraLangTipPlain";

QString Remember(QObject* o, const char* shownKey, const char* plainKey, const QString& plain, const QString& shown) {
    o->setProperty(shownKey, shown);
    o->setProperty(plainKey, plain);
    return shown;
}

bool TipEscapedOnPurpose(const QObject* o, const QString& tip) {
    // The language switch escapes an action's text where it serves as the tip.
    if (o->property("nodraLangTipOfText").toBool()) return true;
    const QVariant shown = o->property(kTipShown);
    return shown.isValid() && shown.toString() == tip;
}

}  // namespace

void SetChartTitle(QChart* chart, const QString& plain) {
    chart->setTitle(Remember(chart, kChartShown, kChartPlain, plain, plain.toHtmlEscaped()));
}

void SetAxisTitle(QAbstractAxis* axis, const QString& plain) {
    axis->setTitleText(Remember(axis, kChartShown, kChartPlain, plain, plain.toHtmlEscaped()));
}

void SetSeriesName(QAbstractSeries* series, const QString& plain) {
    series->setName(Remember(series, kChartShown, kChartPlain, plain, plain.toHtmlEscaped()));
}

QString ChartTextPlain(const QObject* o, const QString& shown) {
    const QVariant was = o->property(kChartShown);
    return was.isValid() && was.toString() == shown ? o->property(kChartPlain).toString() : shown;
}

void SetPlainToolTip(QWidget* w, const QString& plain) {
    if (!Qt::mightBeRichText(plain)) {
        w->setToolTip(plain);
        return;
    }
    w->setToolTip(Remember(w, kTipShown, kTipPlain, plain, Qt::convertFromPlainText(plain, Qt::WhiteSpaceNormal)));
}

bool ShowOutsideTextAsWritten(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowTitleChange || type == QEvent::WinIdChange || type == QEvent::Show) {
        // Qt takes "[*]" in a title for the place of an unsaved-changes star and drops it. This
        // program marks no title so: a "[*]" is part of a file name and goes to the window
        // manager as written (the title itself stays as set, for those who compare it).
        auto* w = qobject_cast<QWidget*>(receiver);
        if (w && w->isWindow() && w->windowHandle() && w->windowTitle().contains(QLatin1String("[*]")))
            w->windowHandle()->setTitle(w->windowTitle());
        return false;
    }
    if (type == QEvent::Polish) {
        // A label that says nothing of its format would take a name with a tag for HTML and
        // load what it names; one that asks for rich text keeps it. Qt's tool tip is a label
        // too: it draws the tips escaped here as HTML, so it keeps guessing.
        if (auto* l = qobject_cast<QLabel*>(receiver);
            l && l->textFormat() == Qt::AutoText && !l->inherits("QTipLabel"))
            l->setTextFormat(Qt::PlainText);
        return false;
    }
    if (type != QEvent::ToolTip) return false;
    // The tip a widget shows is its own or, failing that, its nearest parent's.
    for (auto* w = qobject_cast<QWidget*>(receiver); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QString tip = w->toolTip();
        if (tip.isEmpty()) continue;
        if (!Qt::mightBeRichText(tip) || TipEscapedOnPurpose(w, tip)) return false;
        if (auto* b = qobject_cast<QToolButton*>(w); b && b->defaultAction() && TipEscapedOnPurpose(b->defaultAction(), tip))
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal),
                           w, QRect(), w->toolTipDuration());
        return true;
    }
    return false;
}

}  // namespace nodra
