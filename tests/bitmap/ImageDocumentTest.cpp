// The picture's undo list: its limit, redo after undo, the snapshot budget; and the whole-
// picture operations (new, canvas size, resample, crop).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "bitmap/ImageDocument.h"
#include "bitmap/ImageOps.h"

using namespace nodra;

namespace {

QImage Solid(int w, int h, QRgb c) { return CreateFilledImage(w, h, c); }

// The picture marked with the number of its step in pixel (0, 0).
QImage Step(int n) { return Solid(2, 2, qRgb(n, 0, 0)); }

int StepOf(const QImage& img) { return qRed(img.pixel(0, 0)); }

}  // namespace

TEST(ImageDocument, UndoLimitKeepsTheNewestSnapshots) {
    ImageDocument doc;
    for (int n = 1; n <= 12; ++n) {
        doc.setPicture(Step(n));
        doc.SaveUndo(QString::number(n));
    }
    // Limit 10: at most eleven snapshots; the twelfth removed the first.
    EXPECT_EQ(doc.snapshotCount(), 11);
    EXPECT_EQ(doc.UndoCount(), 10);
    EXPECT_EQ(doc.UndoName(doc.UndoPosition()), "12");
    int undone = 0;
    while (doc.Undo()) ++undone;
    EXPECT_EQ(undone, 10);
    EXPECT_EQ(StepOf(doc.picture()), 2);  // step 1 is gone
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.CanRedo());
}

TEST(ImageDocument, SaveAfterUndoDropsTheRedoStep) {
    ImageDocument doc;
    for (int n = 1; n <= 3; ++n) {
        doc.setPicture(Step(n));
        doc.SaveUndo(QString::number(n));
    }
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(StepOf(doc.picture()), 2);
    EXPECT_EQ(doc.UndoName(doc.UndoPosition()), "2");      // what Undo takes back
    EXPECT_EQ(doc.UndoName(doc.UndoPosition() + 1), "3");  // what Redo repeats
    doc.picture() = Step(9);
    doc.SaveUndo("9");
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.snapshotCount(), 3);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(StepOf(doc.picture()), 2);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(StepOf(doc.picture()), 9);
    EXPECT_TRUE(doc.UndoName(doc.UndoPosition() + 1).isEmpty());
}

TEST(ImageDocument, LoweringTheLimitDropsOldestAndFirstSnapshotCannotBeUndone) {
    ImageDocument doc;
    doc.setPicture(Step(1));
    doc.SaveUndo("first");
    EXPECT_FALSE(doc.CanUndo());  // the first snapshot is the unchanged picture
    for (int n = 2; n <= 6; ++n) {
        doc.setPicture(Step(n));
        doc.SaveUndo(QString::number(n));
    }
    doc.SetUndoLimit(0);  // becomes 1: two snapshots remain
    EXPECT_EQ(doc.UndoLimit(), 1);
    EXPECT_EQ(doc.snapshotCount(), 2);
    EXPECT_EQ(doc.undoIndex(), 1);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(StepOf(doc.picture()), 5);
}

TEST(ImageDocument, EmptyPictureTakesNoSnapshot) {
    ImageDocument doc;
    EXPECT_FALSE(doc.SaveUndo("x"));
    EXPECT_EQ(doc.snapshotCount(), 0);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
}

TEST(ImageDocument, SnapshotBudget) {
    struct Case {
        int w, h, limit;
        bool fits;
    };
    // 1 GiB over (limit + 2) copies of 4 bytes a pixel.
    const Case cases[] = {
        {2000, 2000, 10, true},    // 16 MB × 12
        {9999, 9999, 10, false},   // 400 MB × 12
        {9999, 9999, 1, false},    // 400 MB × 3
        {8000, 8000, 1, true},     // 256 MB × 3 = 768 MB
        {6000, 6000, 10, false},   // 144 MB × 12
        {4729, 4729, 10, true},    // 89.5 MB × 12 = 1073.3e6 ≤ 1073.7e6
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeFitsSnapshotBudget(c.w, c.h, c.limit), c.fits) << c.w << "x" << c.h << " limit " << c.limit;
    EXPECT_TRUE(SnapshotBudgetMessage(9999, 9999).contains("9999x9999"));
}

TEST(ImageDocument, LargePictureKeepsFewerStepsWithinBudget) {
    ImageDocument doc;
    doc.setSnapshotBudget(3 * 400 * 4);  // three snapshots of 20 × 20 pixels
    doc.setPicture(Solid(20, 20, 0xFFFFFFFF));
    for (int n = 0; n < 5; ++n) {
        doc.picture().setPixel(0, 0, qRgb(n, 0, 0));
        doc.SaveUndo("s");
    }
    EXPECT_LE(doc.snapshotBytes(), doc.snapshotBudget());
    EXPECT_EQ(doc.snapshotCount(), 3);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(qRed(doc.picture().pixel(0, 0)), 3);
}

TEST(ImageOps, ResizeCanvasAlignments) {
    // A 2 × 2 picture onto 4 × 3: where its top-left pixel lands, by alignment.
    QImage src = Solid(2, 2, qRgb(255, 0, 0));
    struct Case {
        int h, v, x, y;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 1, 0}, {2, 2, 2, 1}, {0, 2, 0, 1}, {2, 0, 2, 0}};
    for (const Case& c : cases) {
        const QImage out = ResizeCanvas(src, 4, 3, c.h, c.v, qRgb(0, 0, 255));
        ASSERT_EQ(out.size(), QSize(4, 3));
        int red = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool inside = x >= c.x && x < c.x + 2 && y >= c.y && y < c.y + 2;
                EXPECT_EQ(out.pixel(x, y), inside ? qRgb(255, 0, 0) : qRgb(0, 0, 255)) << x << "," << y;
                red += inside;
            }
        EXPECT_EQ(red, 4);
    }
}

TEST(ImageOps, ResizeCentreKeepsTheMiddle) {
    // 100 × 100 to 50 × 50 centred: the old picture lands at (−25, −25).
    QImage src(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) src.setPixel(x, y, qRgb(x, y, 7));
    const QImage out = ResizeCanvas(src, 50, 50, 1, 1, 0xFFFFFFFF);
    ASSERT_EQ(out.size(), QSize(50, 50));
    EXPECT_EQ(out.pixel(0, 0), qRgb(25, 25, 7));
    EXPECT_EQ(out.pixel(49, 49), qRgb(74, 74, 7));
}

TEST(ImageOps, ResampleKeepsSourceColours) {
    // One black and one white pixel side by side shrunk to one pixel: without smoothing the
    // pixels combine by AND (black survives), with smoothing the first one is taken.
    QImage src = Solid(2, 1, 0xFFFFFFFF);
    src.setPixel(1, 0, qRgb(0, 0, 0));
    EXPECT_EQ(ResampleImage(src, 1, 1, false).pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(ResampleImage(src, 1, 1, true).pixel(0, 0), qRgb(255, 255, 255));
    // Enlarged 2 → 6: each pixel three times, whatever the mode.
    for (bool smooth : {false, true}) {
        const QImage big = ResampleImage(src, 6, 2, smooth);
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 2; ++y)
                EXPECT_EQ(big.pixel(x, y), x < 3 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x << " " << smooth;
    }
    // AND of two colours: (0xF0, 0x0F, 0xFF) & (0x3C, 0xFF, 0x00).
    QImage two = Solid(2, 1, qRgb(0xF0, 0x0F, 0xFF));
    two.setPixel(1, 0, qRgb(0x3C, 0xFF, 0x00));
    EXPECT_EQ(ResampleImage(two, 1, 1, false).pixel(0, 0), qRgb(0x30, 0x0F, 0x00));
    EXPECT_TRUE(ResampleImage(src, 0, 5, true).isNull());
}

TEST(ImageOps, CropByRectangle) {
    QImage src(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) src.setPixel(x, y, qRgb(x, y, 0));
    // Corners in reverse order; the part beyond the picture is cut.
    const QImage out = CropImage(src, NormalizeRect(6, 5, 1, 1));
    ASSERT_EQ(out.size(), QSize(3, 2));
    EXPECT_EQ(out.pixel(0, 0), qRgb(1, 1, 0));
    EXPECT_EQ(out.pixel(2, 1), qRgb(3, 2, 0));
    EXPECT_TRUE(CropImage(src, NormalizeRect(2, 2, 2, 3)).isNull());  // zero width
    EXPECT_TRUE(CropImage(src, NormalizeRect(10, 10, 12, 12)).isNull());  // outside
}

TEST(ImageOps, AlphaPicturesBecomeOpaqueWithWhiteForTransparent) {
    QImage argb(2, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(0, 0, 0, 0));
    argb.setPixel(1, 0, qRgba(10, 20, 30, 255));
    const QImage out = To24Bit(argb);
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(out.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(1, 0), qRgb(10, 20, 30));
}
