#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/BitmapColor.h"
#include "bitmap/BitmapMaterials.h"
#include "bitmap/BitmapScale.h"
#include "bitmap/ImageOps.h"
#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/ImageEditor.h"
#include "bitmap/ui/ScaleCadWindow.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/QtTestApplication.h"
#include "preproc/MaterialList.h"

using namespace nodra;

namespace {

struct Rig {
    ScriptedHost host;
    ScopedHost scoped{host};
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    Materials M;
    std::unique_ptr<BitmapEditorWindow> editor;
    std::unique_ptr<ScaleCadWindow> dialog;
    Rig() {
        editor = std::make_unique<BitmapEditorWindow>(*P, M);
        dialog = std::make_unique<ScaleCadWindow>(*P, *editor);
        dialog->show();
    }
    // A scale marking 100 pixels wide (x 10..109 on one row), measured by its width.
    void markHundredPixelsWide() {
        QImage img = CreateFilledImage(200, 60, 0xFFFFFFFF);
        for (int x = 10; x <= 109; ++x) img.setPixel(x, 20, RgbFromColorValue(kMyScaleColor));
        editor->cntImageEditor()->SetImage(img);
        dialog->findChild<QRadioButton*>(QStringLiteral("RGBMScale0"))->click();
    }
    void type(QLineEdit* e, const char* text) {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, QString::fromLatin1(text));
    }
};

}  // namespace

TEST(ScaleCadWindow, StartsWithTheOptionsAndWritesTypedValuesBack) {
    Rig r;
    EXPECT_EQ(r.dialog->windowTitle(), QStringLiteral("Bitmap scale"));
    EXPECT_EQ(r.dialog->pixPerMetreField()->text(), QStringLiteral("1000"));
    EXPECT_EQ(r.dialog->lengthField()->text(), QStringLiteral("0.1"));
    EXPECT_TRUE(r.dialog->findChild<QRadioButton*>(QStringLiteral("RGBMScale2"))->isChecked());
    EXPECT_TRUE(r.dialog->useScaleBox()->isChecked());
    EXPECT_DOUBLE_EQ(r.editor->L_ScalePixPerm, 1000);

    // A value out of range is not stored; a keystroke past the largest value is refused.
    struct Case {
        const char* typed;
        double expected;  // the stored value after typing
    } cases[] = {{"2500", 2500}, {"0", 2500}, {"0.5", 0.5}, {"20000000", 2000000}, {"12.25", 12.25}};
    for (const Case& c : cases) {
        r.type(r.dialog->pixPerMetreField(), c.typed);
        EXPECT_DOUBLE_EQ(r.P->Opt.L_ScalePixPerm, c.expected) << c.typed;
        EXPECT_DOUBLE_EQ(r.editor->L_ScalePixPerm, c.expected) << c.typed;
    }
    r.type(r.dialog->lengthField(), "0.25");
    EXPECT_DOUBLE_EQ(r.P->Opt.L_scale, 0.25);
    QTest::mouseClick(r.dialog->useScaleBox(), Qt::LeftButton, {}, QPoint(4, r.dialog->useScaleBox()->height() / 2));
    EXPECT_FALSE(r.P->Opt.CBUseScale);
    r.dialog->findChild<QRadioButton*>(QStringLiteral("RGBMScale0"))->click();
    EXPECT_EQ(r.P->Opt.RGBMScale, 0);
}

TEST(ScaleCadWindow, CalculateMeasuresTheMarkingIntoPixelsPerMetre) {
    Rig r;
    // A marking 100 pixels wide across a white picture; its real length is 0.25 m.
    r.markHundredPixelsWide();
    r.type(r.dialog->lengthField(), "0.25");
    QTest::mouseClick(r.dialog->findChild<QPushButton*>(QStringLiteral("BtnUpdate")), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(r.P->Opt.L_ScalePixPerm, 400);
    EXPECT_EQ(r.dialog->pixPerMetreField()->text(), QStringLiteral("400"));
    EXPECT_FALSE(r.dialog->memo()->toPlainText().isEmpty());

    // Without a marking the scale stays and the memo says why.
    QTest::mouseClick(r.dialog->findChild<QPushButton*>(QStringLiteral("BtnErase")), Qt::LeftButton);
    QTest::mouseClick(r.dialog->findChild<QPushButton*>(QStringLiteral("BtnUpdate")), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(r.P->Opt.L_ScalePixPerm, 400);
    EXPECT_TRUE(r.dialog->memo()->toPlainText().contains(QStringLiteral("Scale color not found")));
}

// Leaving the scale field with no positive scale in it puts 1 pixel per metre there, with the
// message; a positive scale passes untouched.
TEST(ScaleCadWindow, LeavingTheScaleFieldWithoutAPositiveScaleMakesItOne) {
    struct Case {
        const char* typed;
        const char* shown;  // the field after leaving it
        double stored;
        bool message;
    } cases[] = {{"0", "1", 1, true}, {"", "1", 1, true}, {"0.000", "1", 1, true}, {"250", "250", 250, false}};
    for (const Case& c : cases) {
        Rig r;
        QApplication::setActiveWindow(r.dialog.get());
        r.dialog->pixPerMetreField()->setFocus();
        r.type(r.dialog->pixPerMetreField(), c.typed);
        r.dialog->lengthField()->setFocus();
        EXPECT_EQ(r.dialog->pixPerMetreField()->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_DOUBLE_EQ(r.P->Opt.L_ScalePixPerm, c.stored) << c.typed;
        EXPECT_DOUBLE_EQ(r.editor->L_ScalePixPerm, c.stored) << c.typed;
        ASSERT_EQ(r.host.infos.size(), c.message ? 1u : 0u) << c.typed;
        if (c.message) {
            EXPECT_EQ(r.host.infos[0], "Scale must be greater than zero!");
        }
    }
}

// The dialog stays open while a field holds no valid value, says why in a box and puts the
// focus in that field; Esc is the key of "Calculate scale factor", which refuses the length
// with its reason as well.
TEST(ScaleCadWindow, ClosesOnlyWithValidValuesInEveryFieldAndSaysWhy) {
    struct Case {
        const char* scale;
        const char* length;
        std::string refusal;  // empty: the dialog closes
    } cases[] = {{"1000", "0.1", ""},
                 {"1000", "", kScaleLengthNotPositive},
                 {"1000", "0", kScaleLengthNotPositive},
                 {"1000", "0.000", kScaleLengthNotPositive},
                 {"0.0000001", "0.1", "Scale must be greater than zero!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scale) + " " + c.length);
        Rig r;
        QApplication::setActiveWindow(r.dialog.get());
        r.dialog->lengthField()->setFocus();
        r.type(r.dialog->lengthField(), c.length);
        r.dialog->pixPerMetreField()->setFocus();
        r.type(r.dialog->pixPerMetreField(), c.scale);
        r.host.infos.clear();
        r.dialog->close();
        EXPECT_EQ(r.dialog->isVisible(), !c.refusal.empty());
        EXPECT_EQ(r.host.infos, c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
        if (c.refusal.empty()) continue;
        QLineEdit* bad = std::string(c.scale) == "1000" ? r.dialog->lengthField() : r.dialog->pixPerMetreField();
        EXPECT_TRUE(bad->hasFocus());
        r.host.infos.clear();
        QTest::keyClick(bad, Qt::Key_Escape);
        EXPECT_TRUE(r.dialog->isVisible()) << "Escape";
        if (bad == r.dialog->lengthField()) {
            EXPECT_EQ(r.host.infos, std::vector<std::string>{c.refusal}) << "Escape";
        }
    }
}

// Esc measures the marking as "Calculate scale factor" does, and leaves the dialog open.
TEST(ScaleCadWindow, EscapeCalculatesTheScale) {
    Rig r;
    r.markHundredPixelsWide();
    QApplication::setActiveWindow(r.dialog.get());
    r.dialog->lengthField()->setFocus();
    r.type(r.dialog->lengthField(), "0.5");
    QTest::keyClick(r.dialog->lengthField(), Qt::Key_Escape);
    EXPECT_TRUE(r.dialog->isVisible());
    EXPECT_DOUBLE_EQ(r.P->Opt.L_ScalePixPerm, 200);  // 100 pixels over 0.5 m
    EXPECT_TRUE(r.host.infos.empty());
}

// A length that is not above zero is refused with a message, moving on from the field and at
// "Calculate scale factor" alike, and the focus stays in the field; the scale is never measured
// with a length typed before it.
TEST(ScaleCadWindow, LengthNotAboveZeroIsRefusedAndNeverReplacedByTheOldOne) {
    struct Case {
        const char* typed;
        bool refused;
        double pixPerMetre;  // after Calculate, with a marking 100 pixels wide
    } cases[] = {{"0", true, 1000}, {"", true, 1000}, {"0.000", true, 1000}, {"0.25", false, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Rig r;
        r.markHundredPixelsWide();
        QApplication::setActiveWindow(r.dialog.get());
        // An earlier length, taken.
        r.dialog->lengthField()->setFocus();
        r.type(r.dialog->lengthField(), "0.5");
        r.dialog->pixPerMetreField()->setFocus();
        ASSERT_TRUE(r.host.infos.empty());
        ASSERT_DOUBLE_EQ(r.P->Opt.L_scale, 0.5);

        r.dialog->lengthField()->setFocus();
        r.type(r.dialog->lengthField(), c.typed);
        r.dialog->pixPerMetreField()->setFocus();
        EXPECT_EQ(r.dialog->lengthField()->hasFocus(), c.refused);
        EXPECT_EQ(r.host.infos, c.refused ? std::vector<std::string>{kScaleLengthNotPositive} : std::vector<std::string>{});
        r.host.infos.clear();

        QTest::mouseClick(r.dialog->findChild<QPushButton*>(QStringLiteral("BtnUpdate")), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(r.P->Opt.L_ScalePixPerm, c.pixPerMetre);
        EXPECT_EQ(r.dialog->memo()->toPlainText().isEmpty(), c.refused);
        EXPECT_EQ(r.host.infos, c.refused ? std::vector<std::string>{kScaleLengthNotPositive} : std::vector<std::string>{});
        if (c.refused) {
            EXPECT_TRUE(r.dialog->lengthField()->hasFocus());
            EXPECT_EQ(r.dialog->lengthField()->text(), QString::fromLatin1(c.typed));
        } else {
            EXPECT_DOUBLE_EQ(r.P->Opt.L_scale, 0.25);
        }
    }
}
