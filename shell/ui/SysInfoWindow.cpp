#include "shell/ui/SysInfoWindow.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/SystemInfo.h"

namespace nodra {

SysInfoWindow::SysInfoWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SysInfoForm"));
    setWindowTitle(QStringLiteral("System info"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Memo1->setFont(font);
    layout->addWidget(Memo1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    BtnCopy = buttons->addButton(QStringLiteral("Copy to clipboard"), QDialogButtonBox::ActionRole);
    BtnCopy->setObjectName(QStringLiteral("BtnCopy"));
    layout->addWidget(buttons);
    connect(BtnCopy, &QPushButton::clicked, this, &SysInfoWindow::copyToClipboard);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(640, 560);
}

void SysInfoWindow::showEvent(QShowEvent* event) {
    fill();
    QDialog::showEvent(event);
}

void SysInfoWindow::fill() {
    SystemFacts facts = CollectSystemFacts();
    QScreen* primary = QGuiApplication::primaryScreen();
    QList<QScreen*> screens = QGuiApplication::screens();
    if (primary) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (const QScreen* s : screens)
        facts.screens.push_back(std::to_string(s->size().width()) + " x " + std::to_string(s->size().height()));
    Memo1->clear();
    QStringList lines;
    for (const std::string& line : SystemInfoLines(facts)) lines << QString::fromStdString(line);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

QString SysInfoWindow::text() const { return Memo1->toPlainText(); }

void SysInfoWindow::copyToClipboard() {
    Memo1->selectAll();
    Memo1->copy();
}

}  // namespace nodra
