#include "shell/ui/MessageWindow.h"

#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/LangMenuText.h"

namespace nodra {

MessageWindow::MessageWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Debug"));
    auto* layout = new QVBoxLayout(this);
    menu_ = new QMenuBar(this);
    QAction* clearItem = menu_->addAction(QStringLiteral("Clear"));
    clearItem->setObjectName(QStringLiteral("ClearItem"));
    QAction* copyItem = menu_->addAction(QStringLiteral("Copy"));
    copyItem->setObjectName(QStringLiteral("CopyItem"));
    connect(clearItem, &QAction::triggered, this, &MessageWindow::clear);
    connect(copyItem, &QAction::triggered, this, &MessageWindow::copyAll);
    layout->setMenuBar(menu_);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1);
    applyCaptions();
    resize(480, 260);
}

void MessageWindow::applyCaptions() { setWindowTitle(QString::fromStdString(LangMenuText(754))); }

void MessageWindow::addLine(const std::string& line) {
    QString text = QString::fromStdString(line);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->appendPlainText(text);
}

void MessageWindow::clear() { Memo1->clear(); }

void MessageWindow::copyAll() {
    Memo1->selectAll();
    Memo1->copy();
}

QString MessageWindow::text() const { return Memo1->toPlainText(); }

}  // namespace nodra
