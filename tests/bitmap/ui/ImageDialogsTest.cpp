// The size dialog's proportions and the adjust dialog driven with the keyboard and buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "bitmap/ImageOps.h"
#include "bitmap/ui/ImageAdjustForm.h"
#include "bitmap/ui/ImageSizeForm.h"
#include "fixtures/QtTestApplication.h"
#include "tests/bitmap/ui/BitmapUiSupport.h"

using namespace nodra;
using nodra::testing::EditorRig;

// The picture is 500 × 250, a 2:1 ratio that the proportions box keeps while either side is typed.
TEST(ImageSizeForm, ProportionsFollowTheTypedSide) {
    ImageSizeForm form(500, 250, kSizeProportions, false);
    form.show();
    EXPECT_TRUE(form.proportionsBox()->isChecked());
    EXPECT_FALSE(form.smoothingBox()->isEnabled());
    form.widthBox()->selectAll();
    // selectAll comes first so the typed digits replace the old width rather than join it; 1000
    // wide at 2:1 gives 500 high.
    QTest::keyClicks(form.widthBox(), "1000");
    EXPECT_EQ(form.chosenHeight(), 500);
    form.heightBox()->selectAll();
    // The ratio still comes from 500 × 250, so 100 high gives 200 wide.
    QTest::keyClicks(form.heightBox(), "100");
    EXPECT_EQ(form.chosenWidth(), 200);
    // Without proportions the other side stays; letters are not taken.
    QTest::mouseClick(form.proportionsBox(), Qt::LeftButton);
    form.widthBox()->selectAll();
    // The spin box rejects the x, leaving 77, and with proportions now off the height keeps its
    // 100.
    QTest::keyClicks(form.widthBox(), "7x7");
    EXPECT_EQ(form.chosenWidth(), 77);
    EXPECT_EQ(form.chosenHeight(), 100);
}

TEST(ImageSizeForm, AlignmentButtons) {
    ImageSizeForm form(10, 10, kSizeAlignment | kSizeProportions, false);
    form.show();
    struct Case {
        const char* button;
        int h, v;
    };
    // Each case pairs a button name with the alignment it sets; in all five the number in the name
    // equals 4·v + h, e.g. btnAlign8 is h 0, v 2.
    const Case cases[] = {{"btnAlign0", 0, 0}, {"btnAlign5", 1, 1}, {"btnAlign10", 2, 2}, {"btnAlign2", 2, 0},
                          {"btnAlign8", 0, 2}};
    for (const Case& c : cases) {
        QTest::mouseClick(form.findChild<QWidget*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        EXPECT_EQ(form.horizontalAlignment(), c.h) << c.button;
        EXPECT_EQ(form.verticalAlignment(), c.v) << c.button;
    }
}

TEST(ImageAdjustForm, PreviewResetAndOk) {
    EditorRig r(3, 3);
    r.editor->SetImage(CreateFilledImage(3, 3, qRgb(100, 50, 200)));
    ImageAdjustForm form(*r.editor);
    form.show();
    // Gamma bar value 0 shows 1.00; Reset below brings the bar back to 0.
    EXPECT_EQ(form.valueLabel(3)->text(), "1.00");
    // Brightness up by five pages: 50, delta 127.
    for (int i = 0; i < 5; ++i) QTest::keyClick(form.brightnessBar(), Qt::Key_PageUp);
    EXPECT_EQ(form.brightnessBar()->value(), 50);
    EXPECT_EQ(form.valueLabel(0)->text(), "50");
    QTest::keyClick(form.gammaBar(), Qt::Key_End);
    EXPECT_EQ(form.valueLabel(3)->text(), "10.00");
    QTest::keyClick(form.gammaBar(), Qt::Key_Home);
    EXPECT_EQ(form.valueLabel(3)->text(), "0.10");
    QTest::keyClick(form.gammaBar(), Qt::Key_End);
    // Preview works on the form's own preview editor with the current bars: brightness 50 and
    // gamma at its End value of 10.00.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnPreview")), Qt::LeftButton);
    // (100, 50, 200) + 127 → (227, 177, 255), then gamma 10: round(255·(c/255)^0.1)
    // → 227: 255·0.98843 = 252.05 → 252; 177: 255·0.96416 = 245.86 → 246; 255.
    EXPECT_EQ(form.previewEditor()->Picture().pixel(1, 1), qRgb(252, 246, 255));
    EXPECT_EQ(r.editor->Picture().pixel(1, 1), qRgb(100, 50, 200));  // not yet handed over
    // Reset sets every bar back to 0 and restores the preview to the untouched picture.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnReset")), Qt::LeftButton);
    EXPECT_EQ(form.gammaBar()->value(), 0);
    EXPECT_EQ(form.valueLabel(0)->text(), "0");
    EXPECT_EQ(form.previewEditor()->Picture().pixel(1, 1), qRgb(100, 50, 200));
    QTest::keyClick(form.contrastBar(), Qt::Key_Home);  // −100: all 128
    const int undo = r.editor->UndoCount();
    // OK hands the result to the real editor: with brightness and gamma reset, only contrast −100
    // applies.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    EXPECT_EQ(r.editor->Picture().pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(r.editor->UndoCount(), undo + 1);  // one undo step
}
