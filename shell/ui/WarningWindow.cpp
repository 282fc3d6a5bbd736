#include "shell/ui/WarningWindow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nodra {

WarningWindow::WarningWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("WarningForm"));
    setWindowTitle(QStringLiteral("Warning"));
    auto* layout = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo1"));
    Memo->setReadOnly(true);
    Memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #ffff80; }"));
    layout->addWidget(Memo);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    resize(360, 160);
}

void WarningWindow::showLines(const std::vector<std::string>& lines) {
    Memo->clear();
    for (const std::string& line : lines) Memo->appendPlainText(QString::fromStdString(line));
    show();
}

QString WarningWindow::text() const { return Memo->toPlainText(); }

}  // namespace nodra
