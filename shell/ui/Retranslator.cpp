#include "shell/ui/Retranslator.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QRegularExpression>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTextDocument>
#include <QTableWidget>
#include <QVariant>
#include <QWidget>

#include "core/LangMenuText.h"

namespace nodra {

namespace {

QString Entry(int i) { return QString::fromStdString(LangMenuText(i)); }

std::vector<QString> Snapshot() {
    std::vector<QString> t;
    t.reserve(kLangMenuTextSize);
    for (int i = 0; i < kLangMenuTextSize; ++i) t.push_back(Entry(i));
    return t;
}

// Where the mnemonic mark "&" of a menu or button text stands ("&File", "E&xit"); −1 when the
// text has none ("&&" is a written "&").
int MnemonicAt(const QString& text) {
    for (qsizetype k = 0; k + 1 < text.size(); ++k) {
        if (text[k] != QLatin1Char('&')) continue;
        if (text[k + 1] == QLatin1Char('&')) {
            ++k;
            continue;
        }
        return static_cast<int>(k);
    }
    return -1;
}

// Tool tips and chart texts are taken for HTML when they look like it, so an entry of a
// language file could draw in bold or load a picture from the disk. They are set as plain text
// turned into HTML; the entry itself is kept beside it, so that the next language finds it.
QString PlainOf(const QObject* o, const char* key, const QString& shown) {
    const QByteArray shownKey = QByteArray(key) + "Shown", plainKey = QByteArray(key) + "Plain";
    const QVariant was = o->property(shownKey.constData());
    return was.isValid() && was.toString() == shown ? o->property(plainKey.constData()).toString() : shown;
}

QString Shown(QObject* o, const char* key, const QString& plain, const QString& asHtml) {
    const QByteArray shownKey = QByteArray(key) + "Shown", plainKey = QByteArray(key) + "Plain";
    o->setProperty(shownKey.constData(), asHtml);
    o->setProperty(plainKey.constData(), plain);
    return asHtml;
}

// A tool tip shows a plain text as written; one that Qt would take for HTML is escaped.
QString TipShown(QObject* o, const char* key, const QString& plain) {
    if (!Qt::mightBeRichText(plain)) return plain;
    return Shown(o, key, plain, Qt::convertFromPlainText(plain, Qt::WhiteSpaceNormal));
}

// Chart titles, axis titles and series names are always HTML.
QString ChartShown(QObject* o, const QString& plain) { return Shown(o, "nodraLangChart", plain, plain.toHtmlEscaped()); }

}  // namespace

Retranslator::Retranslator(QObject* parent) : QObject(parent), applied_(Snapshot()) {
    setObjectName(QStringLiteral("Retranslator"));
}

int Retranslator::indexOf(const QString& text) const {
    if (text.trimmed().isEmpty()) return -1;
    for (std::size_t i = 0; i < applied_.size(); ++i)
        if (applied_[i] == text) return static_cast<int>(i);
    return -1;
}

QString Retranslator::translated(const QString& text) const {
    const int i = indexOf(text);
    if (i >= 0) return Entry(i).isEmpty() ? text : Entry(i);
    // An entry followed by a key, a file pattern, a colon or an arrow after blanks: "Boundary
    // conditions (F6)", "Open... *.DAT", "Current directory:", "Number of types     >". The
    // longest entry that fits is taken.
    static const QRegularExpression tail(
        QStringLiteral("^( \\(F\\d{1,2}\\)| F\\d{1,2}| \\*\\.[A-Za-z]{1,4}|:| +>)$"));
    int best = -1;
    for (std::size_t k = 0; k < applied_.size(); ++k) {
        const QString& entry = applied_[k];
        if (entry.size() < 2 || entry.size() >= text.size() || !text.startsWith(entry)) continue;
        if (best >= 0 && applied_[static_cast<std::size_t>(best)].size() >= entry.size()) continue;
        if (tail.match(text.mid(entry.size())).hasMatch()) best = static_cast<int>(k);
    }
    if (best < 0 || Entry(best).isEmpty()) return text;
    return Entry(best) + text.mid(applied_[static_cast<std::size_t>(best)].size());
}

void Retranslator::retranslate() {
    // The entry of `now`: remembered under `key`, or found by the text; the text becomes the
    // entry's new one. False when the text is no entry (and no entry with a key after it).
    const auto apply = [this](QObject* o, const char* key, const QString& now, const auto& set) {
        const QVariant remembered = o->property(key);
        int i = remembered.isValid() ? remembered.toInt() : -1;
        if (i >= 0 && static_cast<std::size_t>(i) < applied_.size() && applied_[static_cast<std::size_t>(i)] != now) i = -1;
        if (i < 0) i = indexOf(now);
        if (i < 0) {
            const QString next = translated(now);
            if (next == now) return false;
            set(next);
            return true;
        }
        o->setProperty(key, i);
        const QString next = Entry(i);
        if (!next.isEmpty() && next != now) set(next);
        return true;
    };
    // One text of an object.
    const auto follow = [&apply](QObject* o, const char* key, const QString& text, const auto& setText) {
        // A control whose "&" is written "&&", so that it is no mnemonic ("Show black&&white"),
        // is matched by the text it shows and keeps the doubling in every language.
        const QByteArray ampKey = QByteArray(key) + "Amp";
        const bool doubled = o->property(ampKey.constData()).toBool() || text.contains(QLatin1String("&&"));
        if (doubled) o->setProperty(ampKey.constData(), true);
        const QString now = doubled ? QString(text).replace(QLatin1String("&&"), QLatin1String("&")) : text;
        const auto set = [&](const QString& t) {
            setText(doubled ? QString(t).replace(QLatin1Char('&'), QLatin1String("&&")) : t);
        };
        if (apply(o, key, now, set) || doubled) return;
        // A text with a mnemonic ("&File", "E&xit") is matched without its mark. A translation
        // gets the mark on its first letter; the window's own text, mark and all, comes back
        // with its own language.
        const int mark = MnemonicAt(now);
        if (mark < 0) return;
        const QByteArray ownKey = QByteArray(key) + "Own", setKey = QByteArray(key) + "Set",
                         plainKey = QByteArray(key) + "Plain";
        if (o->property(setKey.constData()).toString() != now) o->setProperty(ownKey.constData(), now);
        const QString own = o->property(ownKey.constData()).toString();
        QString ownPlain = own;
        if (const int k = MnemonicAt(own); k >= 0) ownPlain.remove(k, 1);
        apply(o, plainKey.constData(), QString(now).remove(mark, 1), [&](const QString& t) {
            const QString next = t == ownPlain ? own : QLatin1Char('&') + t;
            o->setProperty(setKey.constData(), next);
            setText(next);
        });
    };
    const auto tips = [&follow](QObject* o, const QString& tip, const QString& status, auto setTip, auto setStatus) {
        follow(o, "nodraLangTip", PlainOf(o, "nodraLangTip", tip),
               [o, setTip](const QString& t) { setTip(TipShown(o, "nodraLangTip", t)); });
        follow(o, "nodraLangStatus", status, setStatus);
    };

    for (QWidget* w : QApplication::allWidgets()) {
        if (w->isWindow()) follow(w, "nodraLangTitle", w->windowTitle(), [w](const QString& t) { w->setWindowTitle(t); });
        tips(w, w->toolTip(), w->statusTip(), [w](const QString& t) { w->setToolTip(t); },
             [w](const QString& t) { w->setStatusTip(t); });
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            follow(b, "nodraLangText", b->text(), [b](const QString& t) { b->setText(t); });
        else if (auto* l = qobject_cast<QLabel*>(w))
            follow(l, "nodraLangText", l->text(), [l](const QString& t) {
                // A label left to guess would take an entry with a tag for HTML.
                if (l->textFormat() == Qt::AutoText) l->setTextFormat(Qt::PlainText);
                l->setText(t);
            });
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            follow(g, "nodraLangText", g->title(), [g](const QString& t) { g->setTitle(t); });
        else if (auto* m = qobject_cast<QMenu*>(w))
            follow(m, "nodraLangText", m->title(), [m](const QString& t) { m->setTitle(t); });
        else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int k = 0; k < tabs->count(); ++k) {
                tabs->setTabText(k, translated(tabs->tabText(k)));
            }
        } else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable()) {
            for (int k = 0; k < c->count(); ++k) {
                c->setItemText(k, translated(c->itemText(k)));
            }
        } else if (auto* view = qobject_cast<QChartView*>(w); view && view->chart()) {
            // Chart titles, axis titles and series names that are entries of the table.
            QChart* chart = view->chart();
            const auto chartText = [this](QObject* o, const QString& shown, const auto& set) {
                const QString plain = PlainOf(o, "nodraLangChart", shown);
                const QString next = translated(plain);
                if (next != plain) set(ChartShown(o, next));
            };
            chartText(chart, chart->title(), [chart](const QString& t) { chart->setTitle(t); });
            for (QAbstractAxis* axis : chart->axes())
                chartText(axis, axis->titleText(), [axis](const QString& t) { axis->setTitleText(t); });
            for (QAbstractSeries* series : chart->series())
                chartText(series, series->name(), [series](const QString& t) { series->setName(t); });
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int k = 0; k < table->columnCount(); ++k) {
                QTableWidgetItem* h = table->horizontalHeaderItem(k);
                if (!h) continue;
                h->setText(translated(h->text()));
            }
        }
        for (QAction* a : w->actions()) {
            // A tip made here from the action's text goes, so that the tip follows the text again.
            if (a->property("nodraLangTipOfText").toBool()) {
                a->setProperty("nodraLangTipOfText", QVariant());
                a->setToolTip(QString());
            }
            follow(a, "nodraLangText", a->text(), [a](const QString& t) { a->setText(t); });
            tips(a, a->toolTip() == a->text() ? QString() : a->toolTip(), a->statusTip(),
                 [a](const QString& t) { a->setToolTip(t); }, [a](const QString& t) { a->setStatusTip(t); });
            // An action without a tip of its own shows its text as the tip, which Qt would take
            // for HTML as well.
            if (const QString tip = a->toolTip(); Qt::mightBeRichText(tip) && PlainOf(a, "nodraLangTip", tip) == tip) {
                a->setToolTip(Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal));
                a->setProperty("nodraLangTipOfText", true);
            }
        }
    }
    applied_ = Snapshot();
}

}  // namespace nodra
