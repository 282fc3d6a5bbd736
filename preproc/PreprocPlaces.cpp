/*
 * Chooses the frame of the material-properties window in three tries: below the pre-processor when
 * the screen holds it, else inside the drawing box's lower left, else clamped onto the screen.
 */
#include "preproc/PreprocPlaces.h"

#include <algorithm>

namespace nodra {

QRect MaterialPropertiesFrame(const QRect& preproc, const QRect& drawing, const QSize& size, const QRect& available) {
    constexpr int kGap = 5;
    const QRect below(QPoint(preproc.left() + kGap, preproc.bottom() + 1 + kGap), size);
    if (available.contains(below)) return below;
    // The drawing box cut to the screen and shrunk by 5 pixels on every side; the window fits only
    // if both sides fit.
    const QRect room = drawing.intersected(available).marginsRemoved(QMargins(kGap, kGap, kGap, kGap));
    if (room.width() >= size.width() && room.height() >= size.height())
        return QRect(QPoint(room.left(), room.bottom() + 1 - size.height()), size);
    // Moved onto the screen, shrunk where it is larger.
    QRect r(below.topLeft(), size.boundedTo(available.size()));
    // QRect::right() is left + width − 1, so the upper bound keeps the whole width on screen.
    r.moveLeft(std::clamp(r.left(), available.left(), available.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), available.top(), available.bottom() + 1 - r.height()));
    return r;
}

}  // namespace nodra
