#pragma once
// Helpers of the bitmap editor's window tests: an editor with the standard drawer on a small
// white picture, strokes made with QTest mouse events, pixel counts.

#include <QImage>
#include <QRgb>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <set>

#include "bitmap/ui/ImageEditor.h"
#include "bitmap/ui/StandardDrawer.h"

namespace nodra::testing {

struct EditorRig {
    std::unique_ptr<ImageEditor> editor = std::make_unique<ImageEditor>();
    StandardDrawer drawer;

    explicit EditorRig(int w = 60, int h = 40) {
        editor->setFrameShape(QFrame::NoFrame);
        editor->resize(400, 300);
        editor->AddDrawer(&drawer);
        editor->CreateImage(w, h);
        editor->show();
        QCoreApplication::processEvents();
    }
    ~EditorRig() { editor.reset(); }
    QWidget* view() const { return editor->viewport(); }
    // A press, moves through the points and a release at the last one (control coordinates).
    void stroke(std::initializer_list<QPoint> points, Qt::MouseButton button = Qt::LeftButton) const {
        const QPoint* p = points.begin();
        QTest::mousePress(view(), button, Qt::NoModifier, *p);
        for (const QPoint& q : points) QTest::mouseMove(view(), q);
        QTest::mouseRelease(view(), button, Qt::NoModifier, *(points.end() - 1));
    }
    void click(QPoint p, Qt::MouseButton button = Qt::LeftButton) const {
        QTest::mouseClick(view(), button, Qt::NoModifier, p);
    }
    QRgb at(int x, int y) const { return editor->Picture().pixel(x, y); }
};

inline int CountColor(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
    return n;
}

inline std::set<QRgb> Colors(const QImage& img) {
    std::set<QRgb> s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) s.insert(img.pixel(x, y));
    return s;
}

inline QRect BoxOf(const QImage& img, QRgb c) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c) box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace nodra::testing
