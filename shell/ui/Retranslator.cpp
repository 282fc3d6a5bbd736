#include "shell/ui/Retranslator.h"

#include <QAbstractButton>
#include <QAction>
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

void Retranslator::retranslate() {
    // One text of an object: the entry remembered under `key`, or the entry the text is now;
    // the text becomes the entry's new one.
    const auto follow = [this](QObject* o, const char* key, const QString& now, const auto& set) {
        const QVariant remembered = o->property(key);
        int i = remembered.isValid() ? remembered.toInt() : -1;
        if (i >= 0 && static_cast<std::size_t>(i) < applied_.size() && applied_[static_cast<std::size_t>(i)] != now) i = -1;
        if (i < 0) i = indexOf(now);
        if (i < 0) return;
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
                const int i = indexOf(tabs->tabText(k));
                if (i >= 0 && !Entry(i).isEmpty()) tabs->setTabText(k, Entry(i));
            }
        } else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable()) {
            for (int k = 0; k < c->count(); ++k) {
                const int i = indexOf(c->itemText(k));
                if (i >= 0 && !Entry(i).isEmpty()) c->setItemText(k, Entry(i));
            }
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int k = 0; k < table->columnCount(); ++k) {
                QTableWidgetItem* h = table->horizontalHeaderItem(k);
                if (!h) continue;
                const int i = indexOf(h->text());
                if (i >= 0 && !Entry(i).isEmpty()) h->setText(Entry(i));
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
