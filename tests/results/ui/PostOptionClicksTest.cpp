// The option dialogs that a right click on a field button opens, driven through the window
// system as a person's mouse is: once the dialog is closed, the next left click on the
// post-processor goes where it is aimed.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/QtTestApplication.h"
#include "results/ui/PostWindow.h"

using namespace nodra;

namespace {

// The centre of a child widget in the coordinates of its top-level window.
QPoint InWindow(QWidget& top, QWidget* w, QPoint at) { return w->mapTo(&top, at); }

}  // namespace

TEST(PostOptionClicks, MenuTakesTheFirstClickAfterARightClickDialog) {
    ScriptedHost host;
    ScopedHost scoped(host);
    Problem P;
    InitProblemData(P);
    PostWindow post(P);
    post.resize(900, 700);
    post.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&post));
    QWindow* window = post.windowHandle();
    ASSERT_NE(window, nullptr);
    QMenuBar* bar = post.menuBar();
    QAction* plot3d = post.findChild<QAction*>(QStringLiteral("Plot3D1"));
    ASSERT_NE(plot3d, nullptr);
    const QPoint plotAt = InWindow(post, bar, bar->actionGeometry(plot3d).center());
    QSignalSpy plots(&post, &PostWindow::plot3DRequested);
    QTest::mouseClick(window, Qt::LeftButton, {}, plotAt);
    ASSERT_EQ(plots.count(), 1);

    struct Case {
        const char* button;
        const char* dialog;
    };
    for (const Case c : {Case{"IsoBtn", "isoform"}, Case{"TBtn", "Tempform1"}, Case{"MatBtn", "SolidForm"}}) {
        SCOPED_TRACE(c.button);
        auto* button = post.findChild<QToolButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        const QPoint at = InWindow(post, button, button->rect().center());
        bool opened = false, released = false;
        // Whenever the dialog comes up, the right button comes up over the field button if it
        // is still down (the window below the dialog does not take it), and Cancel closes it.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, &post, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            watch.stop();
            opened = d->objectName() == QLatin1String(c.dialog);
            if (!released) {
                released = true;
                QTest::mouseRelease(window, Qt::RightButton, {}, at);
            }
            d->reject();
        });
        watch.start();
        QTest::mousePress(window, Qt::RightButton, {}, at);
        if (!released) {
            released = true;
            QTest::mouseRelease(window, Qt::RightButton, {}, at);
        }
        watch.stop();
        EXPECT_TRUE(opened);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // no menu waits for a click
        const int before = static_cast<int>(plots.count());
        QTest::mouseClick(window, Qt::LeftButton, {}, plotAt);
        EXPECT_EQ(plots.count(), before + 1);
    }

    // The arrow options stay open beside the window; the click still reaches the menu.
    auto* qarr = post.findChild<QToolButton*>(QStringLiteral("QarrBtn"));
    ASSERT_NE(qarr, nullptr);
    QTest::mouseClick(window, Qt::RightButton, {}, InWindow(post, qarr, qarr->rect().center()));
    auto* arrows = post.findChild<QDialog*>(QStringLiteral("Qarrform"));
    ASSERT_NE(arrows, nullptr);
    EXPECT_TRUE(arrows->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    const int before = static_cast<int>(plots.count());
    QTest::mouseClick(window, Qt::LeftButton, {}, plotAt);
    EXPECT_EQ(plots.count(), before + 1);
}
