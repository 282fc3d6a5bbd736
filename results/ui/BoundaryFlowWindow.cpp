/*
 * Shows, copies and saves the lines that nodra::Myshowsets builds from the bound problem. A
 * problem is bound through setProblem or refresh; until then the member Myshowsets leaves the text
 * as it is and errors go to the host. showLines keeps the caret's line across rebuilds, and the
 * lines are kept in lines_ apart from the text area, so copying and saving use the model's lines
 * exactly. Every rebuild from the problem goes through the member Myshowsets: on refresh, on a
 * showing the program asks for, and on showForBridges' hide and show. Closing clears the problem's
 * CheckBoxShowsets option and emits closed.
 */
#include "results/ui/BoundaryFlowWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "results/BoundaryFlows.h"

namespace nodra {

namespace {

// The least height, in pixels, at which showForBridges shows the window.
constexpr int kBridgeHeightPx = 450;

// Joins with '\n' and adds no newline after the last line; an empty vector gives an empty string.
QString Joined(const std::vector<std::string>& lines) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) list.append(QString::fromStdString(line));
    return list.join(QLatin1Char('\n'));
}

}  // namespace

BoundaryFlowWindow::BoundaryFlowWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Setsform"));
    setWindowTitle(QStringLiteral("Boundary heat flows (F11)"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The tables are fixed-width columns: they line up only in a fixed-pitch font and
    // without wrapping.
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(15);
    Memo1->setFont(font);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));  // navy
    Memo1->setPalette(palette);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QPlainTextEdit::customContextMenuRequested, this, &BoundaryFlowWindow::memoMenu);
    layout->addWidget(Memo1);

    resize(560, 360);
}

void BoundaryFlowWindow::setProblem(Problem& P) { P_ = &P; }

void BoundaryFlowWindow::refresh(Problem& P) {
    P_ = &P;
    Myshowsets();
}

void BoundaryFlowWindow::Myshowsets() {
    // Without a bound problem the text stays as it is.
    if (!P_) return;
    showLines(nodra::Myshowsets(*P_).lines);
}

void BoundaryFlowWindow::showLines(std::vector<std::string> lines) {
    // A refresh during a run must not throw the reader back to the top: the caret's line
    // is kept and scrolled into view again.
    const int caretLine = Memo1->textCursor().blockNumber();
    // Updates are held off while the text is replaced and the caret moved, so the area is painted
    // once, with its final scroll position.
    Memo1->setUpdatesEnabled(false);
    lines_ = std::move(lines);
    if (lines_.empty())
        Memo1->clear();
    else
        Memo1->setPlainText(Joined(lines_));
    const QTextBlock block =
        Memo1->document()->findBlockByNumber(std::clamp(caretLine, 0, Memo1->blockCount() - 1));
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::StartOfBlock);
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
    Memo1->setUpdatesEnabled(true);
}

QString BoundaryFlowWindow::text() const { return Memo1->toPlainText(); }

// The whole text goes to the clipboard, whatever is selected.
void BoundaryFlowWindow::copyToClipboard() { QApplication::clipboard()->setText(Joined(lines_)); }

bool BoundaryFlowWindow::saveAsText(const std::string& path) {
    std::string error;
    // On failure the error text goes to the bound problem's report, or to the host when no problem
    // is bound.
    if (WriteTextLinesAtomic(path, lines_, error)) return true;
    if (P_)
        ReportMessage(*P_, error);
    else
        host().info(error);
    return false;
}

void BoundaryFlowWindow::saveAsTextClick() {
    // FileDialogOpen is held true only while the modal save dialog runs.
    if (P_) P_->FileDialogOpen = true;
    const QString name = QFileDialog::getSaveFileName(this, QString::fromStdString(LangMenuText(4)),
                                                      QString(), QStringLiteral("Text files (*.txt)"));
    if (P_) P_->FileDialogOpen = false;
    // An empty name means the dialog was cancelled: nothing is written.
    if (name.isEmpty()) return;
    // QFile::encodeName gives the path in the file system's local encoding.
    saveAsText(QFile::encodeName(name).toStdString());
}

void BoundaryFlowWindow::memoMenu(const QPoint& pos) {
    QMenu* menu = Memo1->createStandardContextMenu(pos);
    // A new menu is made for each request and deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* copyAll = menu->addAction(QString::fromStdString(LangMenuText(53)));
    copyAll->setObjectName(QStringLiteral("CopyToClipboard"));
    connect(copyAll, &QAction::triggered, this, &BoundaryFlowWindow::copyToClipboard);
    QAction* save = menu->addAction(QString::fromStdString(LangMenuText(4)));
    save->setObjectName(QStringLiteral("SaveAsText"));
    connect(save, &QAction::triggered, this, &BoundaryFlowWindow::saveAsTextClick);
    // The requested position is in viewport coordinates; the popup needs screen coordinates.
    menu->popup(Memo1->viewport()->mapToGlobal(pos));
}

void BoundaryFlowWindow::showForBridges() {
    // Hiding first makes the following show a showing the program asks for, so showEvent rebuilds
    // the text.
    hide();
    // The window only grows to the bridge height and keeps its width; a taller window stays as
    // tall as it is.
    if (height() < kBridgeHeightPx) resize(width(), kBridgeHeightPx);
    show();
}

void BoundaryFlowWindow::showEvent(QShowEvent* event) {
    // Coming back from the task bar is not a new showing.
    if (!event->spontaneous()) Myshowsets();
    QWidget::showEvent(event);
}

void BoundaryFlowWindow::closeEvent(QCloseEvent* event) {
    // The option is cleared before the base class decides, and closed is emitted only when the
    // close is accepted.
    if (P_) P_->Opt.CheckBoxShowsets = false;
    QWidget::closeEvent(event);
    if (event->isAccepted()) emit closed();
}

}  // namespace nodra
