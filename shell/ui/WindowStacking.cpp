#include "shell/ui/WindowStacking.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "core/ui/BringToFront.h"
#include "results/WindowFrames.h"

namespace nodra {

namespace {

// Windows that the window manager does not frame or stack: menus, tips, splash screens.
bool Managed(const QWidget* w) {
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::ForeignWindow: return false;
    default: return !w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
    }
}

// The frame margins the window manager has drawn around a mapped window (none before).
QMargins FrameOf(const QWidget* w) {
    // The window system's own answer: the widget keeps a copy that is brought up to date only
    // when the window moves or changes its size, which a window framed where it stands never
    // does.
    if (const QWindow* handle = w->windowHandle(); handle && handle->handle()) return handle->frameMargins();
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// Margins the window manager has drawn. Before a window is framed they are none, or, for a
// moment after it is mapped, made of its own size with the wrong sign.
bool Framed(const QMargins& m) {
    return !m.isNull() && m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
}

// The screen that holds the middle of the rectangle, else the window's own, else the primary.
QScreen* ScreenOf(const QWidget* w, const QRect& frame) {
    if (QScreen* s = QGuiApplication::screenAt(frame.center())) return s;
    if (QScreen* s = w->screen()) return s;
    return QGuiApplication::primaryScreen();
}

}  // namespace

QRect FitFrame(const QRect& frame, const QRect& available) { return FrameOnScreen(frame, available); }

WindowStacking::WindowStacking(QWidget* main) : QObject(main), main_(main) {
    setObjectName(QStringLiteral("WindowStacking"));
    // A platform that draws no window manager's frames (the tests' offscreen one) has none.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        frame_ = QMargins();
        frameSeen_ = true;
    }
    qApp->installEventFilter(this);
}

QMargins WindowStacking::drawnFrame(const QWidget* w) {
    const QMargins m = FrameOf(w);
    return Framed(m) ? m : QMargins();
}

void WindowStacking::learnFrame(const QWidget* w, int waitMs) {
    if (!w->isVisible()) return;
    // Only the first frame is waited for: it is the one that replaces the guess. The window
    // manager is done with the window once it shows it (exposed) in its frame; a place given
    // before that can be overridden by the window manager's own.
    const auto ready = [w] { return Framed(FrameOf(w)) && w->windowHandle() && w->windowHandle()->isExposed(); };
    if (waitMs > 0 && !frameSeen_ && !ready()) {
        QElapsedTimer clock;
        clock.start();
        while (!ready() && clock.elapsed() < waitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const QMargins m = FrameOf(w);
    if (!Framed(m)) return;
    // The first real frame replaces the guess; later ones can only widen it.
    if (!frameSeen_) {
        frame_ = m;
        frameSeen_ = true;
        return;
    }
    frame_ = QMargins(std::max(frame_.left(), m.left()), std::max(frame_.top(), m.top()),
                      std::max(frame_.right(), m.right()), std::max(frame_.bottom(), m.bottom()));
}

QRect WindowStacking::roomOn(const QWidget* w, const QScreen* screen) const {
    QRect room = screen->availableGeometry();
    // The main window's menus stay free when they run along the top of this screen.
    auto* main = qobject_cast<QMainWindow*>(main_.data());
    if (!main || w == main || !main->isVisible() || main->isMinimized()) return room;
    const QMenuBar* menus = main->menuBar();
    const QRect strip(menus->mapToGlobal(QPoint(0, 0)), menus->size());
    if (menus->isVisible() && strip.intersects(room) && strip.top() < room.top() + room.height() / 3)
        room.setTop(std::max(room.top(), strip.bottom() + 1));
    return room;
}

void WindowStacking::fitOnScreen(QWidget* w) {
    // A minimised window is off the screen: a move or a new size would bring it back.
    if (!w || !w->isWindow() || !Managed(w) || w->isMaximized() || w->isFullScreen() || w->isMinimized()) return;
    const QMargins real = FrameOf(w);
    const bool framed = w->isVisible() && Framed(real);
    const QMargins m = framed ? real : frame_;
    const QRect frame = w->geometry().marginsAdded(m);
    const QScreen* screen = ScreenOf(w, frame);
    if (!screen) return;
    const QRect fitted = FitFrame(frame, roomOn(w, screen));
    if (fitted == frame) return;
    const QSize client = fitted.marginsRemoved(m).size();
    if (client != w->size()) w->resize(client);
    if (framed)
        w->move(fitted.topLeft());  // the frame's corner
    else
        w->setGeometry(fitted.marginsRemoved(m));  // the client area, inside the assumed frame
}

bool WindowStacking::placeClearOf(QWidget* w, const QWidget* other) {
    if (!w || !other || !w->isVisible() || !other->isVisible()) return false;
    const auto frameOf = [this](const QWidget* widget) {
        const QMargins real = FrameOf(widget);
        return widget->geometry().marginsAdded(Framed(real) ? real : frame_);
    };
    const QRect frame = frameOf(w), clear = frameOf(other);
    if (!frame.intersects(clear)) return true;
    const QScreen* screen = ScreenOf(w, frame);
    if (!screen) return false;
    const QRect room = roomOn(w, screen);
    const QSize size = frame.size();
    // Beside the other window at the same height first, then below or above it in line.
    const QRect places[] = {
        QRect(QPoint(clear.left() - size.width(), frame.top()), size),
        QRect(QPoint(clear.right() + 1, frame.top()), size),
        QRect(QPoint(frame.left(), clear.bottom() + 1), size),
        QRect(QPoint(frame.left(), clear.top() - size.height()), size),
    };
    for (const QRect& place : places) {
        const QRect fitted = FitFrame(place, room);
        if (fitted.size() != size || fitted.intersects(clear)) continue;
        w->move(fitted.topLeft());  // the frame's corner
        return true;
    }
    return false;
}

void WindowStacking::bringToFront(QWidget* w) { BringToFront(w); }

void WindowStacking::keepOnTop(QWidget* w) {
    QWindow* handle = w->windowHandle();
    if (!handle) return;
    // The show event comes before the window is mapped: what is set on the window handle now
    // goes to the window system with the map, without the re-creation that setWindowFlags
    // would cause.
    Qt::WindowFlags flags = w->windowFlags() | Qt::WindowStaysOnTopHint;
    // The window manager stacks a window that is transient for another with that one: one
    // that belongs to the main window would stay in the main window's normal layer, under
    // every stay-on-top window. A modal box or dialog of the main window (or of no window)
    // becomes transient for the whole program instead, which lies over all its windows; a
    // modeless one becomes a window of its own, stacked as it is shown and raised. Windows
    // of a stay-on-top window stay with it.
    QWindow* owner = handle->transientParent();
    const QWindow* mainHandle = main_ ? main_->windowHandle() : nullptr;
    const Qt::WindowType type = w->windowType();
    const bool transientType = type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
    if (transientType && (!owner || owner == mainHandle)) {
        if (!w->isModal()) flags = (flags & ~Qt::WindowType_Mask) | Qt::Window;
        handle->setTransientParent(nullptr);
    }
    if (flags == w->windowFlags()) return;
    w->overrideWindowFlags(flags);
    handle->setFlags(flags);
}

void WindowStacking::keepOver(QWidget* tool, QWidget* owner) {
    if (!tool || !owner || tool == owner) return;
    tool->winId();
    owner->winId();
    QWindow* handle = tool->windowHandle();
    QWindow* ownerHandle = owner->windowHandle();
    if (!handle || !ownerHandle || handle->transientParent() == ownerHandle) return;
    const bool shown = tool->isVisible();
    if (shown) tool->hide();
    // A tool window: the type the window system marks as belonging to another window.
    const Qt::WindowFlags flags = (tool->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool | Qt::WindowStaysOnTopHint;
    tool->overrideWindowFlags(flags);
    handle->setFlags(flags);
    handle->setTransientParent(ownerHandle);
    if (shown) tool->show();
}

void WindowStacking::toggle(QWidget* w) {
    if (!w) return;
    if (w->isVisible() && !w->isMinimized())
        w->hide();
    else
        bringToFront(w);
}

bool WindowStacking::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow() || !Managed(w)) return false;
    if (w != main_) keepOnTop(w);
    // A placed window is fitted now with the frame it will probably get.
    if (w->testAttribute(Qt::WA_Moved) || w->pos() != QPoint(0, 0)) {
        fitOnScreen(w);
    } else if (const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
        // One that the program never placed goes to the middle of the room it has.
        const QRect room = roomOn(w, screen);
        QRect frame(QPoint(0, 0), w->size().grownBy(frame_));
        frame = FitFrame(frame, room);
        frame.moveCenter(room.center());
        w->setGeometry(FitFrame(frame, room).marginsRemoved(frame_));
    }
    // Once the window manager has framed the window, its real frame is checked.
    const QPointer<QWidget> window(w);
    for (int ms : {120, 600})
        QTimer::singleShot(ms, this, [this, window] {
            if (!window || !window->isVisible()) return;
            learnFrame(window);
            fitOnScreen(window);
        });
    return false;
}

}  // namespace nodra
