#pragma once
// A window that a command, button or key asks for comes to the person: shown when hidden,
// restored when minimised (keeping it maximised when it was), raised over the windows of its
// layer and given the keyboard. Shared by every subsystem's windows, so a window reached by a
// button behaves as one reached by the main menu.

#include <QWidget>

namespace nodra {

// Shown, restored and raised, the keyboard left where it is (a tool window beside the window
// the person types in).
inline void ShowOnTop(QWidget* w) {
    if (!w) return;
    // A minimised window is only unmapped: show() alone leaves it in the task list.
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
}

inline void BringToFront(QWidget* w) {
    if (!w) return;
    ShowOnTop(w);
    w->activateWindow();
}

}  // namespace nodra
