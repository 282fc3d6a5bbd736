#pragma once
// A window's frame, the title bar and borders the window manager draws around it: what it is,
// and how a window is given a frame rectangle that was worked out before (its client area
// inside the margins). Shared by every subsystem's windows that place themselves.

#include <QFont>
#include <QFontMetrics>
#include <QMargins>
#include <QRect>
#include <QWidget>
#include <QWindow>

namespace nodra {

// The margins the window manager has drawn around a shown window; `assumed` when it has not
// framed it (yet).
inline QMargins FrameMarginsOf(const QWidget* w, const QMargins& assumed) {
    if (!w || !w->isVisible()) return assumed;
    // The window system's own answer: the widget's copy is brought up to date only when the
    // window moves or changes its size.
    QMargins m;
    if (const QWindow* handle = w->windowHandle(); handle && handle->handle()) {
        m = handle->frameMargins();
    } else {
        const QRect f = w->frameGeometry(), g = w->geometry();
        m = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    // Not framed yet: none, or for a moment after mapping made of the window's own size.
    if (m.isNull() || m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0) return assumed;
    return m;
}

// The width a window needs for its title bar to show the whole title: the title in the bold
// font title bars draw it in, and room for the icon and the three buttons beside it. A window
// manager cuts a title that does not fit, mid-word.
inline int TitleWidth(const QWidget* w) {
    QFont bold = w->font();
    bold.setBold(true);
    constexpr int kIconAndButtons = 4 * 24 + 24;
    return QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + kIconAndButtons;
}

// Gives a window the frame rectangle `frame`: its client area inside the margins.
inline void SetWindowFrame(QWidget* w, const QRect& frame, const QMargins& margins) {
    if (!w) return;
    const QRect client = frame.marginsRemoved(margins);
    if (w->isVisible()) {
        // A shown window: its size, then its frame's corner.
        w->resize(client.size());
        w->move(frame.topLeft());
    } else {
        w->setGeometry(client);
    }
}

}  // namespace nodra
