#include "shell/ui/DesktopCommands.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <filesystem>

#include "core/Problem.h"
#include "core/Report.h"
#include "shell/Folders.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowStacking.h"

namespace nodra {

namespace {

WindowRect InsideOf(const QWidget* w) {
    const QRect g = w->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

}  // namespace

DesktopCommands::DesktopCommands(MainWindow& main, Problem& P) : QObject(&main), main_(main), P_(P) {
    setObjectName(QStringLiteral("DesktopCommands"));
    // The main window's close, and the desktop file's windows as they are hidden and as the
    // window system moves them while hidden.
    qApp->installEventFilter(this);
    stacking_ = main.findChild<WindowStacking*>();
    // Before the program ends on the same signal: this connection is made first.
    connect(&main, &MainWindow::closed, this, &DesktopCommands::writeAtClose);
}

QWidget* DesktopCommands::window(const char* name) const {
    const QString n = QString::fromLatin1(name);
    for (QWidget* w : main_.findChildren<QWidget*>(n))
        if (w->isWindow()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == n && w != &main_) return w;
    return nullptr;
}

QAction* DesktopCommands::loadAtStart() const { return main_.menuItem("LoadDesktopAtStart1"); }

DesktopLayout DesktopCommands::currentLayout() const {
    DesktopLayout layout;
    layout.loadAtStart = loadAtStart() && loadAtStart()->isChecked();
    for (int k = 0; k < kDesktopWindows; ++k) {
        const auto i = static_cast<std::size_t>(k);
        WindowPlace& p = layout.windows[i];
        const QWidget* w = window(DesktopWindows()[i].name);
        if (!w) {
            p = remembered_[i];
            continue;
        }
        p = places_.place(k, seen(w, false));
    }
    return layout;
}

WindowSeen DesktopCommands::seen(const QWidget* w, bool wasShown) const {
    WindowSeen s;
    s.inside = InsideOf(w);
    s.visible = w->isVisible();
    const QMargins drawn = WindowStacking::drawnFrame(w);
    s.framed = (wasShown || s.visible) && !drawn.isNull();
    // A window never placed has no place of its own yet (it opens in the middle of the
    // screen): it is written where Qt has it.
    const QMargins frame = s.framed ? drawn : w->testAttribute(Qt::WA_Moved) ? frameToCome(w) : QMargins();
    s.frameLeft = frame.left();
    s.frameTop = frame.top();
    return s;
}

QMargins DesktopCommands::frameOf(const QWidget* w) const {
    const QMargins drawn = WindowStacking::drawnFrame(w);
    return w->isVisible() && !drawn.isNull() ? drawn : frameToCome(w);
}

QMargins DesktopCommands::frameToCome(const QWidget* w) const {
    // A window framed before is put back in a frame like the one Qt last knew of.
    if (const QPoint strut = w->geometry().topLeft() - w->pos(); !strut.isNull())
        return QMargins(strut.x(), strut.y(), 0, 0);
    // One never framed has its inside where it is placed, in a frame like the others'.
    return stacking_ ? stacking_->assumedFrame() : QMargins();
}

bool DesktopCommands::WriteDesktopFile(const std::string& path) {
    std::string error, reason;
    if (nodra::WriteDesktopFile(path, currentLayout(), error, NameOrigin::Chosen, &reason)) return true;
    InfoBox(P_, reason.empty() ? error : error + "\n" + reason);
    return false;
}

void DesktopCommands::ReadDesktopFile(const std::string& path) {
    const DesktopContent content = nodra::ReadDesktopFile(path);
    if (!content.opened) {
        std::error_code ec;
        InfoBox(P_, std::filesystem::exists(path, ec) ? content.error : "Could not find " + path);
        return;
    }
    if (QAction* a = loadAtStart()) a->setChecked(content.loadAtStart);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(0, 0);
    for (int k = 0; k < content.windowLines; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const DesktopWindow& d = DesktopWindows()[i];
        const WindowPlace& p = content.windows[i];
        if (!WindowFitsScreen(p.Left, p.Top, p.Width, p.Height, size.width(), size.height())) continue;
        QWidget* w = window(d.name);
        if (!w) {
            remembered_[i] = p;
            continue;
        }
        // The inside goes where the frame stored leaves it. Qt's own move takes the frame into
        // account only once the window manager has framed the window, and a window shown for
        // the first time would stand a frame's width off the place stored.
        const QMargins frame = frameOf(w);
        const QSize size = d.appliesSize ? QSize(p.Width, p.Height) : w->size();
        w->setGeometry(p.Left + frame.left(), p.Top + frame.top(), size.width(), size.height());
        places_.given(k, p.Left, p.Top, InsideOf(w));
        if (d.appliesVisibility) w->setVisible(p.Visible);
        if (readingAtStart_ && d.appliesVisibility && p.Visible) shownAtStart_.emplace_back(d.name);
        // The stored place fits the screen, but the frame around it may not.
        if (w->isVisible() && stacking_) stacking_->fitOnScreen(w);
    }
    if (content.badLine) WarningBox(P_, kDesktopWrongSizes + path);
}

void DesktopCommands::holdLayout() {
    held_ = currentLayout();
    holding_ = true;
}

std::string DesktopCommands::defaultPath() const {
    const std::string& dir = TheFolders().DataDir;
    return dir.empty() ? std::string() : WithSlash(dir) + kDesktopFileName;
}

void DesktopCommands::DoLoadDeskTop() {
    const std::string path = defaultPath();
    if (path.empty()) return;
    const DesktopCheck check = CheckDesktopFile(path);
    switch (check.state) {
    case DesktopState::Missing:
        host().status(kDesktopNotFound);
        return;
    case DesktopState::WrongTag:
        InfoBox(P_, kDesktopNotOk);
        return;
    case DesktopState::Ok:
        if (QAction* a = loadAtStart()) a->setChecked(check.loadAtStart);
        if (check.loadAtStart) {
            readingAtStart_ = true;
            ReadDesktopFile(path);
            readingAtStart_ = false;
        }
        return;
    }
}

void DesktopCommands::showStartWindows() {
    for (const std::string& name : shownAtStart_)
        if (QWidget* w = window(name.c_str())) w->show();
}

bool DesktopCommands::choose(bool save, std::string& name) {
    if (chooser_) return chooser_(save, name);
    QFileDialog dialog(&main_, save ? QStringLiteral("Save NODRA desktop file") : QStringLiteral("Open NODRA desktop file"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("DES"));
    dialog.setNameFilters({QStringLiteral("NODRA desktop file (*.DES *.des)"), QStringLiteral("*.* (*)")});
    dialog.selectFile(QString::fromStdString(name));
    P_.FileDialogOpen = true;
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    P_.FileDialogOpen = false;
    if (chosen) name = dialog.selectedFiles().first().toStdString();
    return chosen;
}

void DesktopCommands::loadClick() {
    std::string name = defaultPath().empty() ? std::string(kDesktopFileName) : defaultPath();
    if (choose(false, name)) ReadDesktopFile(name);
}

void DesktopCommands::saveClick() {
    std::string name = defaultPath().empty() ? std::string(kDesktopFileName) : defaultPath();
    if (choose(true, name)) WriteDesktopFile(name);
}

bool DesktopCommands::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Close && type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move &&
        type != QEvent::Resize)
        return false;
    if (watched == &main_) {
        closeStep(event);
        return false;
    }
    if (!watched->isWidgetType()) return false;
    const auto* w = static_cast<const QWidget*>(watched);
    if (!w->isWindow()) return false;
    // A window hidden by the program (not minimised) keeps the place it stood at; a move of a
    // hidden window that the window system makes is no move of the window's place.
    const bool hiding = type == QEvent::Hide && !event->spontaneous();
    const bool systemMove = (type == QEvent::Move || type == QEvent::Resize) && event->spontaneous() && !w->isVisible();
    if (!hiding && !systemMove) return false;
    // Known by its name alone: this also runs while the main window deletes its windows, when
    // no search among them can be made.
    const int k = DesktopWindowIndex(w->objectName().toStdString());
    if (k < 0) return false;
    if (hiding)
        places_.hidden(k, seen(w, true));
    else
        places_.movedWhileHidden(k, InsideOf(w));
    return false;
}

void DesktopCommands::closeStep(QEvent* event) {
    // The places are taken as the close begins, before the main window's close hides its own
    // windows; they are written once the close has gone through (writeAtClose).
    if (event->type() == QEvent::Close) closing_ = holding_ ? held_ : currentLayout();
}

void DesktopCommands::writeAtClose() {
    const std::string path = defaultPath();
    if (path.empty()) return;
    // Written while the main window is still there and the program has not begun to end, so
    // that a box saying why it failed is shown and waits for the person. The data folder's
    // NODRA.DES is a name of the program's own: a link there is refused, not written through.
    std::string error, reason;
    if (nodra::WriteDesktopFile(path, closing_, error, NameOrigin::Own, &reason)) return;
    const std::string text = reason.empty() ? error : error + "\n" + reason;
    StandardErrorLine(text);
    InfoBox(P_, text);
}

}  // namespace nodra
