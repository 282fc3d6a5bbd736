/*
 * Runs the tolerant flood fill on a detached copy of the editor's picture under a wait cursor,
 * keeps window events flowing from the fill's progress callback, and then hands the copy back to
 * the editor through SetImage.
 */
#include "bitmap/ui/EditorFill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include "bitmap/ui/ImageEditor.h"

namespace nodra {

FillResult FillEditorPicture(ImageEditor& editor, QPoint at, QRgb color, int tolerancePercent, const bool* cancel) {
    // Returns a default FillResult when there is no picture or the point lies outside it.
    if (!editor.hasPicture() || !editor.Picture().rect().contains(at)) return {};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QImage copy = editor.Picture().copy();
    const QRgb target = copy.pixel(at);
    QElapsedTimer pump;
    pump.start();
    const FillResult r = FloodFillTolerance(copy, at.x(), at.y(), color, target, tolerancePercent, [&] {
        // Let window events (the Cancel button) through a few times a second.
        if (pump.elapsed() > 40) {
            QApplication::processEvents();
            pump.restart();
        }
        // The callback returns false once *cancel is set; with a null cancel pointer it never
        // does.
        return !(cancel && *cancel);
    });
    QApplication::restoreOverrideCursor();
    editor.SetImage(copy);
    return r;
}

}  // namespace nodra
