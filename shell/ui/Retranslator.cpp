#include "shell/ui/Retranslator.h"

#include <QAbstractButton>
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
    // An entry followed by a key, a file pattern or a colon: "Boundary conditions (F6)",
    // "Open... *.DAT", "Current directory:". The longest entry that fits is taken.
    static const QRegularExpression tail(QStringLiteral("^( \\(F\\d{1,2}\\)| F\\d{1,2}| \\*\\.[A-Za-z]{1,4}|:)$"));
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
    // One text of an object: the entry remembered under `key`, or the entry the text is now;
    // the text becomes the entry's new one.
    const auto follow = [this](QObject* o, const char* key, const QString& now, const auto& set) {
        const QVariant remembered = o->property(key);
        int i = remembered.isValid() ? remembered.toInt() : -1;
        if (i >= 0 && static_cast<std::size_t>(i) < applied_.size() && applied_[static_cast<std::size_t>(i)] != now) i = -1;
        if (i < 0) i = indexOf(now);
        if (i < 0) {
            const QString next = translated(now);
            if (next != now) set(next);
            return;
        }
        o->setProperty(key, i);
        const QString next = Entry(i);
        if (!next.isEmpty() && next != now) set(next);
    };
    const auto tips = [&follow](QObject* o, const QString& tip, const QString& status, auto setTip, auto setStatus) {
        follow(o, "nodraLangTip", tip, setTip);
        follow(o, "nodraLangStatus", status, setStatus);
    };

    for (QWidget* w : QApplication::allWidgets()) {
        if (w->isWindow()) follow(w, "nodraLangTitle", w->windowTitle(), [w](const QString& t) { w->setWindowTitle(t); });
        tips(w, w->toolTip(), w->statusTip(), [w](const QString& t) { w->setToolTip(t); },
             [w](const QString& t) { w->setStatusTip(t); });
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            follow(b, "nodraLangText", b->text(), [b](const QString& t) { b->setText(t); });
        else if (auto* l = qobject_cast<QLabel*>(w))
            follow(l, "nodraLangText", l->text(), [l](const QString& t) { l->setText(t); });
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
            chart->setTitle(translated(chart->title()));
            for (QAbstractAxis* axis : chart->axes()) axis->setTitleText(translated(axis->titleText()));
            for (QAbstractSeries* series : chart->series()) series->setName(translated(series->name()));
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int k = 0; k < table->columnCount(); ++k) {
                QTableWidgetItem* h = table->horizontalHeaderItem(k);
                if (!h) continue;
                h->setText(translated(h->text()));
            }
        }
        for (QAction* a : w->actions()) {
            follow(a, "nodraLangText", a->text(), [a](const QString& t) { a->setText(t); });
            tips(a, a->toolTip() == a->text() ? QString() : a->toolTip(), a->statusTip(),
                 [a](const QString& t) { a->setToolTip(t); }, [a](const QString& t) { a->setStatusTip(t); });
        }
    }
    applied_ = Snapshot();
}

}  // namespace nodra
