// What a person reads in the post-processor: the segment lengths from the Options menu, the
// material legend with names longer than its column, and isotherm labels on a printed page
// that stay clear of each other and of the legend.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "results/FieldRender.h"
#include "results/Isotherms.h"
#include "results/Legend.h"
#include "results/Overlays.h"
#include "results/PostPainter.h"
#include "results/PostPrint.h"
#include "results/ui/PostLegends.h"
#include "results/ui/PostWindow.h"
#include "shell/ui/MainWindow.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/ui/ProgramApplication.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

class PostReadingTest : public ::testing::Test {
protected:
    PostReadingTest() : P(std::make_unique<Problem>()), scope(h) {
        App();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        window = std::make_unique<MainWindow>(*P, clock);
        window->setFileChooser([this](bool save, FileKind, std::string& name) {
            name = save ? std::string() : openName;
            return !name.empty();
        });
        window->show();
        post = window->findChild<PostWindow*>(QStringLiteral("PostForm"));
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    void open(const char* example) {
        openName = files / example;
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/" + example, openName, fs::copy_options::overwrite_existing);
        action("OpenDAT1")->trigger();
        ASSERT_EQ(P->CurrentFileName, openName);
        ASSERT_FALSE(P->InputError);
    }
    void openPost() {
        ASSERT_NE(post, nullptr);
        post->resize(900, 700);
        action("Graphic1")->trigger();
        ASSERT_TRUE(post->isVisible());
        QApplication::processEvents();
    }
    void solve() {
        h.answers = {Answer::Yes, Answer::Yes};
        action("Startsteadystatecalculation1")->trigger();
        ASSERT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
        h.answers.clear();
    }
    QImage canvasImage() const {
        post->canvas()->repaint();
        return post->canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    KeepCurrentFolder keep;
    TempFolder settingsDir, files;
    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    std::string openName;
    PostWindow* post = nullptr;
};

}  // namespace

// Options > "Lengths [m]" … "Number of cells": one kind of segment text at a time; the
// checked item clicked again takes the texts away.
TEST_F(PostReadingTest, SegmentLengthItemsShowOneKindAtATime) {
    open("corner.DAT");
    openPost();
    const char* names[] = {"Lengthsm1", "Lengthsmm1", "Absolutlengthsm1", "Absolutlengthsmm1", "Numberofcells1"};
    const char* captions[] = {"Lengths [m]", "Lengths [mm]", "Absolut lengths [m]", "Absolut lengths [mm]",
                              "Number of cells"};
    auto* options = post->findChild<QMenu*>(QStringLiteral("PostOptionsMenu"));
    ASSERT_NE(options, nullptr);
    const QImage plain = canvasImage();
    QImage previous = plain;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(names[k]);
        QAction* a = post->action(names[k]);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(options->actions().contains(a));
        EXPECT_EQ(a->text(), QString::fromLatin1(captions[k]));
        a->trigger();
        EXPECT_EQ(post->state().s.SegmentLengths, k + 1);
        for (int j = 0; j < 5; ++j) EXPECT_EQ(post->action(names[j])->isChecked(), j == k) << names[j];
        const QImage shown = canvasImage();
        EXPECT_NE(shown, plain);
        // Each kind writes other texts (corner.DAT's segments are not 1 m, 1 mm or one cell).
        EXPECT_NE(shown, previous);
        previous = shown;
    }
    post->action("Numberofcells1")->trigger();
    EXPECT_EQ(post->state().s.SegmentLengths, 0);
    for (const char* n : names) EXPECT_FALSE(post->action(n)->isChecked()) << n;
    EXPECT_EQ(canvasImage(), plain);
}

// A material name longer than the legend column widens the column (up to half the window);
// in a narrow window the name ends in "…" on its one line and its tool tip reads it whole.
TEST_F(PostReadingTest, LongMaterialNamesAreNotCut) {
    open("corner.DAT");
    const std::string name = "Expanded polystyrene insulation board EPS 035";
    ASSERT_GE(P->NumThermRects, 1);
    P->ThermProps[1].name = name;
    openPost();
    ASSERT_EQ(post->state().s.mode, FieldMode::Mat);
    MatLegendPanel* legend = post->matLegend();
    ASSERT_TRUE(legend->isVisible());
    bool listed = false;
    for (const LegendRow& r : legend->layoutData().items) listed = listed || r.label == name;
    ASSERT_TRUE(listed);
    const int textWidth = legend->fontMetrics().horizontalAdvance(QString::fromStdString(name));
    ASSERT_LT(kLegendLabelLeft + textWidth + kLegendLabelRightMargin, post->width() / 2);
    EXPECT_GE(legend->width(), 25 + textWidth);
    EXPECT_EQ(ElideLabel(name, LegendLabelWidth(legend->width()), legend->measure()), name);

    // Narrow: the column stops at half the window and the name is cut short on its line.
    post->resize(360, 600);
    QApplication::processEvents();
    ASSERT_LT(legend->width(), 25 + textWidth);
    const std::string shown = ElideLabel(name, LegendLabelWidth(legend->width()), legend->measure());
    EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(name.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
    EXPECT_LE(legend->fontMetrics().horizontalAdvance(QString::fromStdString(shown)), LegendLabelWidth(legend->width()));
    for (const LegendRow& r : legend->layoutData().items)
        if (r.label == name) {
            EXPECT_EQ(legend->toolTipAt(QPoint(kLegendLabelLeft + 5, r.labelTop + 2)).toStdString(), name);
        }
    // Nothing is painted in the panel's last two pixel columns: no text runs into its edge.
    const QImage panel = legend->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = panel.pixel(panel.width() - 1, 0);
    int touching = 0;
    for (int y = 0; y < panel.height() - 30; ++y)
        for (int x = panel.width() - 2; x < panel.width(); ++x)
            if (panel.pixel(x, y) != background) ++touching;
    EXPECT_EQ(touching, 0);
}

// The legend's labels end a margin before the window's edge, measured in the font they are
// painted in: also an italic face, whose last letter leans past its advance, stays clear of
// the edge instead of running into it.
TEST_F(PostReadingTest, LegendLabelsEndClearOfTheWindowEdge) {
    open("corner.DAT");
    const std::string name = "Concrete, medium density 2000 kg/m3";
    ASSERT_GE(P->NumThermRects, 1);
    for (int k = 1; k <= P->NumThermRects; ++k) P->ThermProps[k].name = name;
    openPost();
    ASSERT_EQ(post->state().s.mode, FieldMode::Mat);
    MatLegendPanel* legend = post->matLegend();
    for (const bool italic : {false, true}) {
        SCOPED_TRACE(italic ? "italic" : "upright");
        QWidget* column = post->findChild<QWidget*>(QStringLiteral("LegendColumn"));
        ASSERT_NE(column, nullptr);
        QFont f = column->font();
        f.setItalic(italic);
        f.setPointSize(14);
        column->setFont(f);
        // A new size lays the legend out again.
        post->resize(post->width() + 2, post->height());
        QApplication::processEvents();
        ASSERT_TRUE(legend->isVisible());
        // Wide enough for the name on one line.
        ASSERT_EQ(ElideLabel(name, LegendLabelWidth(legend->width()), legend->measure()), name);
        const QImage panel = legend->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = panel.pixel(panel.width() - 1, 0);
        int inkRight = -1;
        for (int y = 30; y < panel.height() - 30; ++y)
            for (int x = kLegendLabelLeft; x < panel.width(); ++x)
                if (panel.pixel(x, y) != background) inkRight = std::max(inkRight, x);
        ASSERT_GT(inkRight, kLegendLabelLeft);  // the label is painted
        // At least five pixel columns at the edge stay clear, where a person sees the gap.
        EXPECT_LE(inkRight, panel.width() - 1 - 5) << "panel " << panel.width();
    }
    // The temperatures' band values keep the margin as well, in a font large enough for them
    // to need more than the column's own width.
    QWidget* column = post->findChild<QWidget*>(QStringLiteral("LegendColumn"));
    QFont large = column->font();
    large.setPointSize(28);
    column->setFont(large);
    solve();
    QTest::keyClick(post, Qt::Key_T);
    QApplication::processEvents();
    TempLegendPanel* bands = post->tempLegend();
    ASSERT_TRUE(bands->isVisible());
    ASSERT_GE(bands->layoutData().bands.size(), 2u);
    // A value wider than its room is cut by the panel's clip: every value fits in it.
    const TextMeasure m = post->matLegend()->measure();
    for (const LegendRow& b : bands->layoutData().bands)
        EXPECT_LE(m.width(b.label), LegendLabelWidth(bands->width())) << b.label;
}

// A legend font of 22 points: the title button reads whole ("Temp [°C]", not "emp [°C"),
// and the scale buttons keep the window's font, in which "<>" and "><" fit their buttons.
TEST_F(PostReadingTest, LargeLegendFontKeepsTheTitleAndTheScaleButtonsWhole) {
    open("wall.DAT");
    openPost();
    solve();
    QWidget* column = post->findChild<QWidget*>(QStringLiteral("LegendColumn"));
    ASSERT_NE(column, nullptr);
    QFont large = column->font();
    large.setPointSize(22);
    column->setFont(large);
    QTest::keyClick(post, Qt::Key_T);
    QApplication::processEvents();
    TempLegendPanel* legend = post->tempLegend();
    ASSERT_TRUE(legend->isVisible());
    QPushButton* title = legend->titleButton();
    EXPECT_GE(title->width(), title->sizeHint().width()) << title->text().toStdString();
    for (const char* name : {"ScaleWiden", "ScaleNarrow", "ScaleUp", "ScaleDown"}) {
        auto* b = legend->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->font(), post->font()) << name;
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 4) << name;
    }
}

// On a printed page the isotherm labels stand clear of the legend and of each other, where
// the same view without that care would put one under the legend.
TEST_F(PostReadingTest, PrintedIsothermLabelsKeepClearOfTheLegend) {
    open("wall.DAT");
    openPost();
    solve();
    QTest::mouseClick(post->findChild<QToolButton*>(QStringLiteral("TBtn")), Qt::LeftButton);
    PostState& S = post->state();
    S.s.Iso = true;
    // Levels every 0.5 K, labelled at their second segment from the top; the wall magnified
    // so that its insulation, where the lines stand close, runs under the legend at the
    // page's right edge.
    P->IsoRangeSet = true;
    P->IsoStep = 0.5;
    P->IsoLabelSpacing = 2;
    S.iso.AutomaticRange = true;
    S.iso.ShowLabels = true;
    ZoomView(S.view, 2.5, 2.5);
    MoveView(S.view, 0.45, 0);

    QImage page(1240, 1754, QImage::Format_RGB32);
    FieldRenderer renderer;
    QPainter painter(&page);
    painter.setFont(post->font());
    // The labels the page's view would get with no legend to keep clear of.
    ViewGeometry printView = S.view;
    printView.PostPrinting = true;
    SetPixelArea(printView, page.width(), page.height());
    SetViewWindow(printView);
    IsoSettings iso = S.iso;
    const TextMeasure m = MeasureOf(painter);
    const DrawList free = DrawIsotherms(*P, printView, iso, S.s.BackColor, S.s.ShowTQInCavities, m);
    const PageOutcome out = PaintPage(*P, S, renderer, painter, page.rect());
    painter.end();

    ASSERT_FALSE(out.legendBox.isEmpty());
    int underLegend = 0;
    for (const DrawText& t : free.texts)
        if (QRect(t.left, t.top, m.width(t.text), m.height).intersects(out.legendBox)) ++underLegend;
    ASSERT_GT(underLegend, 0) << "the view does not reach under the legend";

    ASSERT_GT(out.isoLabels.size(), 5u);
    for (std::size_t a = 0; a < out.isoLabels.size(); ++a) {
        const QRect& A = out.isoLabels[a];
        EXPECT_FALSE(A.intersects(out.legendBox)) << A.x() << "," << A.y();
        EXPECT_TRUE(page.rect().contains(A)) << A.x() << "," << A.y();
        for (std::size_t b = a + 1; b < out.isoLabels.size(); ++b) EXPECT_FALSE(A.intersects(out.isoLabels[b]));
    }
}

// wall.DAT solved, "T" and "Iso" on, boundary numbers shown, type 2 changed to 10 °C after the
// run (the isotherms then reach the levels of both runs): every isotherm label stands wholly
// inside the field, where the outline at the field's edge cannot cut it, and clear of the
// boundary numbers. Before, a label of the crowded insulation at the right edge hung over the
// edge and its first digit was lost under the outline ("1.9111" read ".9111").
TEST_F(PostReadingTest, IsothermLabelsStandInsideTheFieldClearOfTheBoundaryNumbers) {
    open("wall.DAT");
    openPost();
    solve();
    QTest::mouseClick(post->findChild<QToolButton*>(QStringLiteral("TBtn")), Qt::LeftButton);
    PostState& S = post->state();
    S.s.Iso = true;
    S.s.BoundaryNumbers = true;
    S.iso.ShowLabels = true;
    P->BCTypes[2].value = 10;
    int labels = 0;
    for (const QSize size : {QSize(900, 700), QSize(700, 560), QSize(1100, 800)}) {
        SCOPED_TRACE(size.width());
        post->resize(size);
        QApplication::processEvents();
        post->canvas()->repaint();
        const ViewGeometry& V = S.view;
        QImage image(V.width, V.height, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setFont(post->canvas()->font());
        FieldRenderer renderer;
        const PaintOutcome out = PaintPost(*P, S, renderer, painter, &image, PaintContext{});
        const TextMeasure m = MeasureOf(painter);
        painter.end();
        const DevicePoint a = ModelToPixel(V, 0, 0), b = ModelToPixel(V, P->ModelWidth, P->ModelHeight);
        const int left = std::min(a.X, b.X), right = std::max(a.X, b.X), top = std::min(a.Y, b.Y),
                  bottom = std::max(a.Y, b.Y);
        const DrawList bounds = DrawBoundaryLabels(*P, S, m);
        ASSERT_FALSE(bounds.texts.empty());
        labels += static_cast<int>(out.isoLabels.size());
        for (const TextBox& t : out.isoLabels) {
            EXPECT_GT(t.left, left) << t.left << "," << t.top;
            EXPECT_LE(t.right, right) << t.left << "," << t.top;
            EXPECT_GT(t.top, top) << t.left << "," << t.top;
            EXPECT_LE(t.bottom, bottom) << t.left << "," << t.top;
            for (const DrawText& n : bounds.texts)
                EXPECT_FALSE(BoxesOverlap(t, {n.left, n.top, n.left + m.width(n.text), n.top + m.height}))
                    << n.text << " at " << n.left << "," << n.top;
        }
    }
    EXPECT_GT(labels, 6);
}
