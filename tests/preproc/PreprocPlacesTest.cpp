#include <gtest/gtest.h>

#include <string>

#include "preproc/PreprocPlaces.h"

using namespace nodra;

namespace {

std::string Text(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at (" + std::to_string(r.left()) + ", " +
           std::to_string(r.top()) + ")";
}

}  // namespace

// "Material properties" (272 × 121 with its frame) beside a pre-processor whose frame spans
// (2, 41) .. (881, 737) on a 1600 × 1000 screen, its drawing box (70, 112) .. (878, 648):
// 5 right of and 5 below the lower left corner, at (7, 743). On a 1280 × 800 screen with the
// pre-processor down to y = 587 there is room down to 713 as well. A window of 260 pixels has
// none below (588 + 5 + 260 > 800): it stands in the drawing box, 5 in from its lower left
// corner (75, 495 − 5 − 260 + 1). A drawing box too small for it: moved onto the screen.
TEST(PreprocPlaces, MaterialPropertiesBelowTheCornerOrInsideTheDrawing) {
    struct Case {
        const char* what;
        QRect available, preproc, drawing;
        QSize size;
        QRect frame;
    };
    const Case cases[] = {
        {"1600x1000", QRect(0, 0, 1600, 1000), QRect(QPoint(2, 41), QPoint(881, 737)),
         QRect(QPoint(70, 112), QPoint(878, 648)), QSize(272, 121), QRect(7, 743, 272, 121)},
        {"1280x800", QRect(0, 0, 1280, 800), QRect(QPoint(2, 41), QPoint(705, 587)),
         QRect(QPoint(70, 112), QPoint(702, 495)), QSize(272, 121), QRect(7, 593, 272, 121)},
        {"no room below", QRect(0, 0, 1280, 800), QRect(QPoint(2, 41), QPoint(705, 587)),
         QRect(QPoint(70, 112), QPoint(702, 495)), QSize(272, 260), QRect(75, 231, 272, 260)},
        {"small drawing", QRect(0, 0, 1280, 800), QRect(QPoint(2, 41), QPoint(705, 587)),
         QRect(QPoint(70, 112), QPoint(300, 250)), QSize(272, 260), QRect(7, 540, 272, 260)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect frame = MaterialPropertiesFrame(c.preproc, c.drawing, c.size, c.available);
        EXPECT_EQ(Text(frame), Text(c.frame));
        EXPECT_TRUE(c.available.contains(frame));
    }
}
