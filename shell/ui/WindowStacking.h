#pragma once
// How the program's windows lie at a display with a window manager. Nearly every window of
// the program stays on top (the pre-processor, the pick list, the post-processor, the input
// tables, the message window, ...), so a window or box that a command opens must stay on top
// as well, or it opens underneath them and the program looks frozen. And every window opens
// wholly on its screen's available area, frame included, whatever place a desktop file from
// a larger screen or a default computed for another size gave it.
//
// `WindowStacking` watches every window of the application as it is shown: each one except
// the main window is given the stay-on-top hint before it is mapped (a window that is shown
// later lies over the ones shown before it), and its frame is moved and, where it has to be,
// shrunk onto the available area of its screen, below the main window's menus. The window
// manager's frame is known only once a window is mapped: before that the largest frame seen
// so far is assumed, and the place is checked again when the frame is there.

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QScreen;
class QWidget;

namespace nodra {

// The frame rectangle moved, and shrunk where it is larger, so that it lies wholly inside
// `available`. A frame that already lies inside is returned as it is.
QRect FitFrame(const QRect& frame, const QRect& available);

class WindowStacking : public QObject {
    Q_OBJECT

public:
    // Watches the application's windows from now on, as a child of `main`, which stays a
    // normal window (its object name is "WindowStacking").
    explicit WindowStacking(QWidget* main);

    // The frame margins assumed for a window that the window manager has not framed yet.
    QMargins assumedFrame() const { return frame_; }
    // Whether the window manager has framed a window yet (else the frame is a guess).
    bool frameSeen() const { return frameSeen_; }
    // The frame the window manager has drawn around the window (or last drew, for a window
    // hidden since); none (null margins) for a window it has not framed.
    static QMargins drawnFrame(const QWidget* w);

    // Moves (and shrinks) the window's frame onto the available area of the screen that
    // holds most of it. Called for every window as it is shown, and by whoever moves a
    // visible window (the desktop file).
    void fitOnScreen(QWidget* w);

    // Takes the frame the window manager has drawn around a shown window as the one to
    // assume; while no frame has been seen yet, waits for it up to `waitMs` milliseconds
    // (events are processed meanwhile).
    void learnFrame(const QWidget* w, int waitMs = 0);

    // Moves a shown window (frame and all) off another one it overlaps: beside it, left or
    // right, or else below or above it, wherever the screen has room for it whole. False
    // when there is no such place (the window stays where it is).
    bool placeClearOf(QWidget* w, const QWidget* other);

    // A window opened by a command: shown, restored when minimised, raised and activated.
    static void bringToFront(QWidget* w);
    // A menu item that toggles its window: hidden when it is shown (and not minimised),
    // otherwise brought to the front.
    static void toggle(QWidget* w);
    // A tool window that two windows share (the material pick list of the pre-processor and
    // of the bitmap editor) belongs from now on to `owner`: the window manager keeps it over
    // that window, as it keeps a window's own tool windows, also after a click or a drag in
    // it has brought the owner forward. A shown tool window is mapped anew for that, since
    // the window manager reads whom a window belongs to only when it is mapped.
    static void keepOver(QWidget* tool, QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The stay-on-top hint, and a stacking of its own for a window of the main window.
    void keepOnTop(QWidget* w);
    // Where a window may lie on a screen: its available area, below the main window's menus
    // when they run along its top.
    QRect roomOn(const QWidget* w, const QScreen* screen) const;

    QPointer<QWidget> main_;
    // Margins of the largest frame the window manager has drawn so far; a generous guess
    // until one has been seen.
    QMargins frame_{8, 32, 8, 8};
    bool frameSeen_ = false;
};

}  // namespace nodra
