// The post-processor as a user reaches it: File > Open, the Post-processor item, a steady
// run with the window open, the field buttons, mouse drags, the wheel and the keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/PointQuery.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/ui/SolveWindow.h"
#include "core/Format.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/FullDiskSaves.h"
#include "fixtures/Screenshot.h"
#include "results/PostOptions.h"
#include "results/PostPrint.h"
#include "results/ui/PostLegends.h"
#include "results/ui/PostWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "tests/shell/ui/ProgramApplication.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::FileSizeLimit;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// One main window for the whole suite: the windows register model listeners that live as
// long as the program, as they do in the program itself.
struct Program {
    KeepCurrentFolder keep;
    TempFolder settingsDir, files;
    Problem P;
    ScriptedHost h;
    std::unique_ptr<ScopedHost> scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    std::string openName;
};

Program*& ProgramInstance() {
    static Program* program = nullptr;
    return program;
}

// The program goes before the test run ends, taking its temporary folders with it.
class ProgramEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        delete ProgramInstance();
        ProgramInstance() = nullptr;
    }
};
[[maybe_unused]] ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

Program& TheProgram() {
    static Program* program = ProgramInstance() = [] {
        App();
        auto* p = new Program;
        p->scope = std::make_unique<ScopedHost>(p->h);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(p->settingsDir.str()));
        p->window = std::make_unique<MainWindow>(p->P, p->clock);
        p->window->setFileChooser([p](bool save, FileKind, std::string& name) {
            name = save ? std::string() : p->openName;
            return !name.empty();
        });
        p->window->show();
        return p;
    }();
    return *program;
}

class PostProcessorTest : public ::testing::Test {
protected:
    PostProcessorTest()
        : program(TheProgram()), P(&program.P), h(program.h), files(program.files), window(program.window) {
        post = window->findChild<PostWindow*>(QStringLiteral("PostForm"));
        if (post) post->hide();
        h.infos.clear();
        // Each test starts from the window's start state.
        if (post) {
            post->state() = PostState{};
            post->state().s.mode = FieldMode::Mat;
        }
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    void open(const char* example) {
        program.openName = files / example;
        const std::string& openName = program.openName;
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

    void click(const char* button) {
        auto* b = post->findChild<QToolButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }

    QImage canvasImage() const {
        post->canvas()->repaint();
        return post->canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    void solve() {
        h.answers = {Answer::Yes, Answer::Yes};
        action("Startsteadystatecalculation1")->trigger();
        ASSERT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
        h.answers.clear();
    }

    Program& program;
    Problem* P;
    ScriptedHost& h;
    TempFolder& files;
    std::unique_ptr<MainWindow>& window;
    PostWindow* post = nullptr;
};

QRgb PaletteRgb(const ColorState& C, int k) {
    const uint32_t c = C.ColorPalette[static_cast<std::size_t>(k)];
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace

TEST_F(PostProcessorTest, MenuItemShowsMaterialsThenClosesTheWindow) {
    open("corner.DAT");
    openPost();
    EXPECT_TRUE(P->ModelBuilt);
    EXPECT_TRUE(post->state().PostViewFitted);
    const QString caption = post->windowTitle();
    EXPECT_TRUE(caption.startsWith(QString::fromStdString(LangMenuText(557)))) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QStringLiteral("-Materials"))) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QStringLiteral("Pixels"))) << caption.toStdString();
    EXPECT_TRUE(post->matLegend()->isVisible());
    EXPECT_FALSE(post->tempLegend()->isVisible());
    EXPECT_EQ(post->matLegend()->layoutData().title, "Material");
    EXPECT_GE(post->matLegend()->layoutData().rows, 2);
    // Every material of the legend is painted somewhere in the view.
    const QImage image = canvasImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    for (const LegendRow& row : post->matLegend()->layoutData().items)
        EXPECT_TRUE(colours.contains(qRgb(RedOf(row.color), GreenOf(row.color), BlueOf(row.color)))) << row.label;
    nodra::testing::SaveScreenshot(post, "post-mat.png");
    // The item closes a visible post-processor.
    action("Graphic1")->trigger();
    EXPECT_FALSE(post->isVisible());
}

TEST_F(PostProcessorTest, RefusedWhileTheBoundaryWalkIsBroken) {
    open("corner.DAT");
    P->BoundaryError = 1;
    action("Graphic1")->setEnabled(true);
    action("Graphic1")->trigger();
    P->BoundaryError = 0;
    EXPECT_FALSE(post->isVisible());
    ASSERT_FALSE(h.infos.empty());
    EXPECT_EQ(h.infos.back(), LangMenuText(689));
}

TEST_F(PostProcessorTest, SolvedCornerInTemperaturesAndFlux) {
    open("corner.DAT");
    openPost();
    const int before = post->redrawCount();
    solve();
    // The run refreshed the open window (at least its final refresh).
    EXPECT_GT(post->redrawCount(), before);

    click("TBtn");
    EXPECT_EQ(post->state().s.mode, FieldMode::T);
    EXPECT_TRUE(post->tempLegend()->isVisible());
    EXPECT_FALSE(post->matLegend()->isVisible());
    EXPECT_EQ(post->tempLegend()->titleButton()->text(), QString::fromUtf8("Temp [\xC2\xB0" "C]"));
    EXPECT_TRUE(post->windowTitle().contains(QStringLiteral(" -T"))) << post->windowTitle().toStdString();
    const PostState& S = post->state();
    // The automatic range holds the boundary temperatures of the corner.
    EXPECT_LT(S.colors.TempScaleMin, S.colors.TempScaleMax);
    EXPECT_LE(S.colors.TempScaleMin, P->TMin + 1e-4f);
    EXPECT_GE(S.colors.TempScaleMax, P->TMax - 1e-4f);

    // Each painted pixel shows the temperature the point query gives there.
    const QImage image = canvasImage();
    int checked = 0, matching = 0;
    for (int Y = 5; Y < image.height(); Y += 7)
        for (int X = 5; X < image.width(); X += 7) {
            const ViewPoint m = ScreenToModel(S.view, X, Y);
            int i = 1, j = 1;
            FindCell(*P, i, j, m.x, m.y);
            const PointValue v = TempAtPoint(*P, i, j, m.x, m.y);
            if (v.status != 1 || P->CellCode(i, j) != 1) continue;
            const int k = ColorIndex(S.colors, (v.T - S.colors.TempScaleMin) / (S.colors.TempScaleMax - S.colors.TempScaleMin));
            const QRgb got = image.pixel(X, Y);
            ++checked;
            if (got == PaletteRgb(S.colors, k) || (k > 1 && got == PaletteRgb(S.colors, k - 1)) ||
                (k < S.colors.NumColors && got == PaletteRgb(S.colors, k + 1)))
                ++matching;
        }
    ASSERT_GT(checked, 500);
    // Pixels on a boundary line belong to the overlays; nearly all others show the field.
    EXPECT_GT(matching, checked * 97 / 100);
    nodra::testing::SaveScreenshot(post, "post-t.png");

    click("QBtn");
    EXPECT_EQ(post->state().s.mode, FieldMode::Q);
    EXPECT_EQ(post->tempLegend()->titleButton()->text(), QString::fromUtf8("q [W/m\xC2\xB2]"));
    EXPECT_GT(S.colors.FluxScaleMax, S.colors.FluxScaleMin);
    EXPECT_GT(S.colors.SeenQMax, 0);
    nodra::testing::SaveScreenshot(post, "post-q.png");

    // A band clicked away leaves its values unpainted.
    const long all = [&] {
        canvasImage();
        return std::stol(post->lastCountText());
    }();
    QTest::mouseClick(post->tempLegend(), Qt::LeftButton, {}, QPoint(10, post->tempLegend()->layoutData().bands[0].top + 2));
    EXPECT_FALSE(post->state().colors.AllBandsShown);
    canvasImage();
    EXPECT_LT(std::stol(post->lastCountText()), all);

    // Clicking the down button raises it: no field at all.
    click("QBtn");
    EXPECT_EQ(post->state().s.mode, FieldMode::None);
    EXPECT_FALSE(post->tempLegend()->isVisible());
}

TEST_F(PostProcessorTest, MouseDragsWheelAndKeys) {
    open("corner.DAT");
    openPost();
    QWidget* canvas = post->canvas();
    PostState& S = post->state();
    const double scale = S.view.ViewMatrix[0][0];
    const int h = canvas->height();

    // Dragging down with the left button enlarges by dy/height·3 + 1.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseMove(canvas, QPoint(200, 100 + h / 10));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(200, 100 + h / 10));
    EXPECT_NEAR(S.view.ViewMatrix[0][0], scale * DragZoomFactor(h / 10, h), 1e-9);

    // The right button moves the view.
    const double tx = S.view.ViewMatrix[2][0];
    QTest::mousePress(canvas, Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseMove(canvas, QPoint(150, 100));
    QTest::mouseRelease(canvas, Qt::RightButton, {}, QPoint(150, 100));
    EXPECT_NEAR(S.view.ViewMatrix[2][0], tx + 50.0 / canvas->width() * 2.6, 1e-9);

    // A wheel turn away from the user zooms in by 1.1, towards the user out by 0.9.
    const double before = S.view.ViewMatrix[0][0];
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(100, 100), canvas->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &e);
    };
    wheel(120);
    EXPECT_NEAR(S.view.ViewMatrix[0][0], before * 1.1, 1e-9);
    wheel(-120);
    EXPECT_NEAR(S.view.ViewMatrix[0][0], before * 1.1 * 0.9, 1e-9);

    // H held down (key repeat, no release) toggles the mesh once; two clicks toggle twice.
    const bool mesh = S.s.MeshDown;
    auto key = [&](QEvent::Type type, bool repeat) {
        QKeyEvent e(type, Qt::Key_H, Qt::NoModifier, QStringLiteral("h"), repeat);
        QApplication::sendEvent(canvas, &e);
    };
    key(QEvent::KeyPress, false);
    key(QEvent::KeyPress, true);
    key(QEvent::KeyPress, true);
    key(QEvent::KeyRelease, false);
    EXPECT_EQ(S.s.MeshDown, !mesh);
    QTest::keyClick(canvas, Qt::Key_H);
    QTest::keyClick(canvas, Qt::Key_H);
    EXPECT_EQ(S.s.MeshDown, !mesh);
    EXPECT_TRUE(post->findChild<QToolButton*>(QStringLiteral("MeshBtn"))->isChecked() == S.s.MeshDown);

    // B from the start makes the background black and unchecks the white background item.
    QTest::keyClick(canvas, Qt::Key_B);
    EXPECT_EQ(S.s.BackColor, S.colors.BoxColors[0]);
    EXPECT_FALSE(post->action("Whitebackground1")->isChecked());
    EXPECT_EQ(canvasImage().pixel(2, 2), qRgb(0, 0, 0));
    // R restores the fitted view.
    QTest::keyClick(canvas, Qt::Key_R);
    EXPECT_NEAR(S.view.ViewMatrix[0][0], scale, 1e-9);
    // Arrows move by a tenth of a view unit.
    const double ty = S.view.ViewMatrix[2][1];
    QTest::keyClick(canvas, Qt::Key_Up);
    EXPECT_NEAR(S.view.ViewMatrix[2][1], ty + 0.1, 1e-9);  // a move acts after the zoom: view units
}

// The window previews every key: with the focus on a scroll bar of the tool panel (which
// would take the arrows itself) or on the legend's title button, the keys are the window's.
TEST_F(PostProcessorTest, KeysActWhicheverControlHasTheFocus) {
    open("corner.DAT");
    solve();
    openPost();
    click("ToolsBtn");
    ASSERT_TRUE(post->findChild<QWidget*>(QStringLiteral("ToolPanel"))->isVisible());
    PostState& S = post->state();
    auto* bar = post->findChild<QWidget*>(QStringLiteral("ToolPanel"))->findChild<QScrollBar*>();
    auto* title = post->findChild<TempLegendPanel*>()->titleButton();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(title, nullptr);
    for (QWidget* focus : {static_cast<QWidget*>(bar), static_cast<QWidget*>(title)}) {
        SCOPED_TRACE(focus->metaObject()->className());
        focus->setFocusPolicy(Qt::StrongFocus);
        focus->setFocus();
        const int barValue = bar->value();
        // The letters of the field buttons choose the field, and the buttons follow.
        const std::pair<Qt::Key, FieldMode> fields[] = {{Qt::Key_T, FieldMode::T}, {Qt::Key_Q, FieldMode::Q},
                                                        {Qt::Key_M, FieldMode::Mat}, {Qt::Key_T, FieldMode::T}};
        for (const auto& [key, mode] : fields) {
            QTest::keyClick(focus, key);
            EXPECT_EQ(S.s.mode, mode);
        }
        EXPECT_TRUE(post->findChild<QToolButton*>(QStringLiteral("TBtn"))->isChecked());
        EXPECT_NE(post->windowTitle().indexOf(QStringLiteral(" -T ")), -1) << post->windowTitle().toStdString();
        // + zooms in by 1.1, − out by 0.9 (main keys and keypad).
        const double scale = S.view.ViewMatrix[0][0];
        QTest::keyClick(focus, Qt::Key_Plus);
        EXPECT_NEAR(S.view.ViewMatrix[0][0], scale * 1.1, 1e-9);
        QTest::keyClick(focus, Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_NEAR(S.view.ViewMatrix[0][0], scale * 1.1 * 0.9, 1e-9);
        // H toggles the mesh, the arrows move the view (the scroll bar stays where it was).
        const bool mesh = S.s.MeshDown;
        QTest::keyClick(focus, Qt::Key_H);
        EXPECT_EQ(S.s.MeshDown, !mesh);
        const double tx = S.view.ViewMatrix[2][0];
        QTest::keyClick(focus, Qt::Key_Left);
        EXPECT_NEAR(S.view.ViewMatrix[2][0], tx - 0.1, 1e-9);
        EXPECT_EQ(bar->value(), barValue);
    }
}

TEST_F(PostProcessorTest, ChangedModelIsFittedAgain) {
    open("corner.DAT");
    openPost();
    QTest::keyClick(post->canvas(), Qt::Key_Z);
    const double zoomed = post->state().view.ViewMatrix[0][0];
    AnnounceModelChanged(*P);
    QApplication::processEvents();
    EXPECT_TRUE(post->state().PostViewFitted);
    EXPECT_TRUE(P->ModelBuilt);
    EXPECT_LT(post->state().view.ViewMatrix[0][0], zoomed);  // the fit forgot the zoom
}

TEST_F(PostProcessorTest, EveryExampleShowsItsMaterialsAndField) {
    for (const char* example : {"wall.DAT", "corner.DAT", "stud.DAT", "transient.DAT"}) {
        SCOPED_TRACE(example);
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/transient.fun", files / "transient.fun",
                      fs::copy_options::overwrite_existing);
        open(example);
        if (!post->isVisible()) openPost();
        click("MatBtn");
        if (post->state().s.mode != FieldMode::Mat) click("MatBtn");
        canvasImage();
        EXPECT_GT(std::stol(post->lastCountText()), 10000);
        click("TBtn");
        canvasImage();
        EXPECT_GT(std::stol(post->lastCountText()), 10000);
        // With a field painted the caption carries its count in place of the file name.
        EXPECT_TRUE(post->windowTitle().contains(QString::fromStdString(post->lastCountText() + " -T")))
            << post->windowTitle().toStdString();
    }
}

TEST_F(PostProcessorTest, IsothermsArrowsAndBoundaryLabelsOverTheField) {
    open("corner.DAT");
    openPost();
    solve();
    click("TBtn");
    const QImage plain = canvasImage();
    click("IsoBtn");
    click("QarrBtn");
    EXPECT_TRUE(post->state().s.Iso);
    EXPECT_TRUE(post->state().s.Qarr);
    // Boundary types with their values instead of numbers.
    post->action("Boundarynumbers1")->trigger();
    QTest::keyClick(post->canvas(), Qt::Key_G);
    EXPECT_FALSE(post->state().s.BoundaryNumbers);
    EXPECT_TRUE(post->state().s.BCTypesValues);
    const QImage image = canvasImage();
    // Inside the field the isotherms and the arrows change pixels that were field colours.
    int changed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != plain.pixel(x, y)) ++changed;
    EXPECT_GT(changed, 2000);
    // The arrows were normalised by the largest flux of the visible points.
    EXPECT_GT(post->state().arrows.QNorm, 0.0);
    EXPECT_NEAR(post->state().arrows.QNorm, post->state().arrows.SeenArrowQMax, 1e-3);
    nodra::testing::SaveScreenshot(post, "post-iso-arrows.png");
}

namespace {

// Runs `step` once the modal dialog `name` is open (polling the event loop), then lets the
// caller's exec() return.
void WhenDialogOpens(const char* name, std::function<void(QDialog*)> step) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, step] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (d && d->objectName() == QLatin1String(name) && d->isVisible()) {
                timer->stop();
                timer->deleteLater();
                step(d);
                return;
            }
        }
    });
    timer->start();
}

}  // namespace

TEST_F(PostProcessorTest, IsothermDialogRefusesBadStepsAndRanges) {
    open("corner.DAT");
    openPost();
    struct Case {
        const char* min;
        const char* max;
        const char* step;
        std::string message;  // empty: accepted
    };
    const Case cases[] = {{"0", "20", "0", kStepAboveZero},
                          {"0", "20", "-2", "Temp step: from 0 to 1000000"},
                          {"20", "20", "1", kMaxAboveMin},
                          {"5", "1", "1", kMaxAboveMin},
                          {"2", "18", "4", ""}};
    auto* iso = post->findChild<QToolButton*>(QStringLiteral("IsoBtn"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " " + c.max + " " + c.step);
        h.infos.clear();
        bool stayedOpen = false;
        WhenDialogOpens("isoform", [&](QDialog* d) {
            d->findChild<QCheckBox*>(QStringLiteral("automaticrange"))->setChecked(false);
            d->findChild<QLineEdit*>(QStringLiteral("IsoTemp_Min"))->setText(QString::fromLatin1(c.min));
            d->findChild<QLineEdit*>(QStringLiteral("IsoTemp_Max"))->setText(QString::fromLatin1(c.max));
            d->findChild<QLineEdit*>(QStringLiteral("val_isodiff"))->setText(QString::fromLatin1(c.step));
            d->accept();
            stayedOpen = d->isVisible();
            if (stayedOpen) {
                nodra::testing::SaveScreenshot(d, "post-isotherm-options.png");
                d->reject();
            }
        });
        QTest::mousePress(iso, Qt::RightButton);
        QTest::mouseRelease(iso, Qt::RightButton);
        EXPECT_EQ(stayedOpen, !c.message.empty());
        if (c.message.empty()) {
            EXPECT_TRUE(h.infos.empty());
            EXPECT_TRUE(P->IsoRangeSet);
            EXPECT_TRUE(post->state().s.Iso);
            EXPECT_TRUE(iso->isChecked());
            EXPECT_FLOAT_EQ(post->state().iso.IsoMin, 2);
            EXPECT_DOUBLE_EQ(P->IsoStep, 4);
        } else {
            ASSERT_FALSE(h.infos.empty());
            EXPECT_EQ(h.infos.back(), c.message);
        }
    }
}

TEST_F(PostProcessorTest, ScaleDialogCorrectsAnEmptyRangeAndAppliesGrey) {
    open("corner.DAT");
    openPost();
    solve();
    click("TBtn");
    h.infos.clear();
    QString correctedMax;
    WhenDialogOpens("Tempform1", [&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("Temp_Min"))->setText(QStringLiteral("4"));
        d->findChild<QLineEdit*>(QStringLiteral("Temp_Max"))->setText(QStringLiteral("4"));
        d->accept();
        correctedMax = d->findChild<QLineEdit*>(QStringLiteral("Temp_Max"))->text();
        EXPECT_TRUE(d->isVisible());
        d->findChild<QCheckBox*>(QStringLiteral("UseGrayScale"))->setChecked(true);
        d->accept();
    });
    QTest::mousePress(post->findChild<QToolButton*>(QStringLiteral("TBtn")), Qt::RightButton);
    QTest::mouseRelease(post->findChild<QToolButton*>(QStringLiteral("TBtn")), Qt::RightButton);
    ASSERT_FALSE(h.infos.empty());
    EXPECT_EQ(h.infos.front(), kMaxAboveMin);
    EXPECT_EQ(correctedMax, QStringLiteral("5"));
    EXPECT_FLOAT_EQ(post->state().colors.TempScaleMin, 4);
    EXPECT_FLOAT_EQ(post->state().colors.TempScaleMax, 5);
    EXPECT_EQ(post->state().colors.NumColors, 100);
    EXPECT_TRUE(post->state().colors.UseGrayScale);
}

TEST_F(PostProcessorTest, ProbePanelFollowsTheMouse) {
    open("corner.DAT");
    openPost();
    solve();
    click("TBtn");
    click("ToolsBtn");
    ASSERT_TRUE(post->state().s.ToolsVisible);
    // As large as the screen lets it be (the window keeps itself on the screen).
    const QRect screen = post->screen()->availableGeometry();
    post->resize(screen.width() - 20, screen.height() - 20);
    QApplication::processEvents();
    QWidget* canvas = post->canvas();
    QTest::keyClick(canvas, Qt::Key_R);  // fitted to the larger window
    // A point inside the concrete of the corner, and one far outside the model.
    const DevicePoint in = ModelToPixel(post->state().view, 0.1f, 0.5f);
    QTest::mouseMove(canvas, QPoint(in.X, in.Y));
    const PointValue v = [&] {
        int i = 1, j = 1;
        const ViewPoint m = ScreenToModel(post->state().view, in.X, in.Y);
        return TempAtPointAvg(*P, m.x, m.y, i, j);
    }();
    auto* T = post->findChild<QLabel*>(QStringLiteral("LabelT"));
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->text().toStdString(), "T=" + FormatReal(7, true, v.T));
    EXPECT_TRUE(post->findChild<QLabel*>(QStringLiteral("LabelUx"))->text().startsWith(QStringLiteral("Ux=")));
    EXPECT_TRUE(post->findChild<QLabel*>(QStringLiteral("LabelVHC"))->text().isEmpty());  // a steady result
    nodra::testing::SaveScreenshot(post, "post-probe.png");
    QTest::mouseMove(canvas, QPoint(3, 3));
    EXPECT_EQ(T->text(), QStringLiteral("T="));
    EXPECT_EQ(post->findChild<QLabel*>(QStringLiteral("LabelLambdaX"))->text(), QStringLiteral("Lambda(x)"));
    click("ToolsBtn");
}

// "Save as PDF..." onto a full disk: the old file stays whole and the failure is said.
TEST_F(PostProcessorTest, PdfOntoAFullDiskKeepsTheOldFile) {
    open("corner.DAT");
    openPost();
    solve();
    click("TBtn");
    const std::string path = files / "full.pdf";
    { std::ofstream(path, std::ios::binary) << "the old picture"; }
    h.infos.clear();
    {
        FileSizeLimit full(4096);
        EXPECT_FALSE(post->savePdf(QString::fromStdString(path)));
    }
    EXPECT_EQ(ReadBytes(path), "the old picture");
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0].rfind("Could not write " + path, 0), 0u) << h.infos[0];
    for (const auto& entry : fs::directory_iterator(files.path()))
        EXPECT_EQ(entry.path().filename().string().find("full.pdf."), std::string::npos) << entry.path();

    ASSERT_TRUE(post->savePdf(QString::fromStdString(path)));
    const std::string pdf = ReadBytes(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
}

// Printing to a file that cannot take the page: a pipe is refused before anything opens it
// (which would wait for a reader), a folder that is not there is said; neither leaves the
// status line saying the document was sent, or that it is being sent.
TEST_F(PostProcessorTest, PrintingThatDidNotHappenSaysWhyAndNotThatItWasSent) {
    open("corner.DAT");
    openPost();
    solve();
    click("TBtn");
    const std::string pipe = files / "pipe.pdf";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const struct {
        std::string file;
        std::string said;
    } refused[] = {
        {pipe, "The document was not printed: " + pipe + " is not a regular file (a named pipe); nothing was written to it."},
        {files / "nowhere/page.pdf",
         "The document could not be printed to " + (files / "nowhere/page.pdf") + ": its folder " + (files / "nowhere") +
             " is not there."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(c.file));
        h.statuses = {" Document has been sent to printer "};  // what an earlier print left
        h.infos.clear();
        EXPECT_FALSE(post->printDocument(printer));
        EXPECT_EQ(h.infos, std::vector<std::string>{c.said});
        ASSERT_FALSE(h.statuses.empty());
        EXPECT_EQ(h.statuses.back(), "");
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    // A file that can be written: the page, and then the status says so.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(files / "page.pdf"));
    h.infos.clear();
    EXPECT_TRUE(post->printDocument(printer));
    EXPECT_TRUE(h.infos.empty());
    EXPECT_EQ(h.statuses.back(), " Document has been sent to printer ");
    EXPECT_EQ(ReadBytes(files / "page.pdf").substr(0, 5), "%PDF-");
}

// The window's pictures (BMP, PNG) and its PDF onto a disk that takes only part of them:
// each save says it could not write the file, and the older file stays byte for byte.
TEST_F(PostProcessorTest, PicturesOntoADiskThatTakesPartOfThemKeepTheOldFile) {
    open("corner.DAT");
    openPost();
    solve();
    click("TBtn");
    fs::create_directories(files / "full");
    for (const char* format : {"BMP", "PNG", "PDF"}) {
        SCOPED_TRACE(format);
        const std::string path = files / (std::string("full/corner.") + format);
        const QString name = QString::fromStdString(path);
        nodra::testing::ExpectSavesOntoAFullDiskKeepTheOlderFile(path, [&] {
            h.infos.clear();
            const bool saved = std::string(format) == "PDF" ? post->savePdf(name) : post->saveImage(name, format);
            if (saved) {
                EXPECT_TRUE(h.infos.empty());
            } else {
                EXPECT_EQ(h.infos.size(), 1u);
                if (!h.infos.empty()) {
                    // The name, then the reason the system gave.
                    EXPECT_EQ(h.infos[0].rfind("Could not write " + path + ": ", 0), 0u) << h.infos[0];
                    EXPECT_GT(h.infos[0].size(), ("Could not write " + path + ": ").size()) << h.infos[0];
                }
            }
            return saved;
        }, std::string(format) == "PDF" ? 3 : 1);
    }
    // A folder that is not there: the reason follows the name as well.
    const std::string nowhere = files / "nowhere/corner.PNG";
    h.infos.clear();
    EXPECT_FALSE(post->saveImage(QString::fromStdString(nowhere), "PNG"));
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0].rfind("Could not write " + nowhere + ": ", 0), 0u) << h.infos[0];
    EXPECT_GT(h.infos[0].size(), ("Could not write " + nowhere + ": ").size()) << h.infos[0];
}

TEST_F(PostProcessorTest, PdfPicturesAndClipboard) {
    open("corner.DAT");
    openPost();
    solve();
    click("TBtn");
    const QString pdf = QString::fromStdString(files / "corner.pdf");
    ASSERT_TRUE(post->savePdf(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_GT(file.size(), 5000);
    file.close();

    // Page 1 painted with the same canvas into an image of an A4 page at 150 dpi.
    QImage page(1240, 1754, QImage::Format_RGB32);
    FieldRenderer renderer;
    QPainter painter(&page);
    painter.setFont(post->font());
    const PageOutcome out = PaintPage(*P, post->state(), renderer, painter, page.rect());
    painter.end();
    // The legend: its title and the ends of its range.
    ASSERT_FALSE(out.legendTexts.empty());
    EXPECT_EQ(out.legendTexts.front(), "Temp [\xC2\xB0" "C]");
    const ColorState& C = post->state().colors;
    EXPECT_NE(std::find(out.legendTexts.begin(), out.legendTexts.end(), FormatReal(4, true, C.TempScaleMin)),
              out.legendTexts.end());
    EXPECT_NE(std::find(out.legendTexts.begin(), out.legendTexts.end(), FormatReal(4, true, C.TempScaleMax)),
              out.legendTexts.end());
    // Many colours of the palette in the field, left of the legend; the print window maps the
    // model where the page's view window puts it.
    ViewGeometry printView = post->state().view;
    printView.PostPrinting = true;
    SetPixelArea(printView, page.width(), page.height());
    SetViewWindow(printView);
    const DevicePoint lo = ModelToPixel(printView, 0, 0);
    const DevicePoint hi = ModelToPixel(printView, static_cast<float>(P->ModelWidth), static_cast<float>(P->ModelHeight));
    QSet<QRgb> colours;
    for (int y = std::max(hi.Y, 0); y < std::min(lo.Y, page.height()); y += 3)
        for (int x = std::max(lo.X, 0); x < std::min(hi.X, out.legendBox.left()); x += 3) colours.insert(page.pixel(x, y));
    EXPECT_GT(colours.size(), 100);
    // The legend's bands carry the palette's ends.
    QSet<QRgb> legend;
    for (int y = out.legendBox.top(); y < out.legendBox.bottom(); ++y)
        for (int x = out.legendBox.left(); x < out.legendBox.left() + 40; ++x) legend.insert(page.pixel(x, y));
    EXPECT_TRUE(legend.contains(qRgb(RedOf(C.ColorPalette[1]), GreenOf(C.ColorPalette[1]), BlueOf(C.ColorPalette[1]))));
    // The screen view is back.
    EXPECT_FALSE(post->state().view.PostPrinting);
    EXPECT_EQ(post->state().view.width, post->canvas()->width());

    // Pictures: BMP and PNG of the window's image.
    for (const char* format : {"BMP", "PNG"}) {
        const QString path = QString::fromStdString(files / (std::string("corner.") + format));
        ASSERT_TRUE(post->saveImage(path, format));
        const QImage back(path);
        // The field with its legend.
        EXPECT_EQ(back.size(), post->centralWidget()->size()) << format;
    }
    // The clipboard, with the white-background question answered No (the background is white).
    h.answers = {Answer::No};
    post->copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().size(), post->centralWidget()->size());
    EXPECT_EQ(h.statuses.back(), " Image has been copied to clipboard ");
}

// "Mat" with colour-coded "Qarr": the window shows the material legend and the arrows' q
// scale, and so does the printed page: its PDF, read back as text, holds both titles, the
// q scale's ends and a material's name.
TEST_F(PostProcessorTest, PrintedPageShowsEveryLegendTheWindowShows) {
    open("corner.DAT");
    openPost();
    solve();
    ASSERT_EQ(post->state().s.mode, FieldMode::Mat);
    ASSERT_EQ(post->state().arrows.ColorGroup, 0);  // colour coded
    click("QarrBtn");
    ASSERT_TRUE(post->tempLegend()->isVisible());
    ASSERT_TRUE(post->matLegend()->isVisible());
    const TempLegendLayout q = post->tempLegend()->layoutData();
    const MatLegendLayout mat = post->matLegend()->layoutData();
    ASSERT_EQ(q.title, "q [W/m\xC2\xB2]");
    ASSERT_FALSE(mat.items.empty());

    const std::string pdf = files / "both legends.pdf";
    ASSERT_TRUE(post->savePdf(QString::fromStdString(pdf)));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const std::string page = text.readAllStandardOutput().toStdString();
    for (const std::string& expected : {q.title, q.bands.front().label, q.bands.back().label, mat.title,
                                        mat.items.front().label})
        EXPECT_NE(page.find(expected), std::string::npos) << "\"" << expected << "\" not on the page:\n" << page;
}

TEST_F(PostProcessorTest, RunRefreshesStayWithinATenthOfTheRun) {
    open("corner.DAT");
    openPost();
    solve();
    click("TBtn");
    click("IsoBtn");
    // A run that offers a refresh at every turn of its loop for half a second.
    P->Solving = true;
    const double before = post->runRefreshSeconds();
    QElapsedTimer run;
    run.start();
    int offers = 0;
    double longest = 0;  // the dearest single refresh: the last one has no wait behind it
    while (run.elapsed() < 500) {
        const double sum = post->runRefreshSeconds();
        post->PaintGraphics();
        longest = std::max(longest, post->runRefreshSeconds() - sum);
        ++offers;
        QCoreApplication::processEvents();
    }
    const double wall = run.nsecsElapsed() * 1e-9;
    P->Solving = false;
    const double painting = post->runRefreshSeconds() - before;
    EXPECT_GT(painting, 0.0);
    EXPECT_GT(offers, 20);
    // At most a tenth of the time, give or take the last refresh (on a busy machine one
    // refresh may take longer than any fixed allowance).
    EXPECT_LE(painting, 0.1 * wall + longest) << painting << " s of " << wall << " s, longest refresh " << longest;
    // The end of a run always paints.
    const int redraws = post->redrawCount();
    post->PaintGraphics(true);
    EXPECT_EQ(post->redrawCount(), redraws + 1);
}

TEST_F(PostProcessorTest, ToolPanelScrollBarsAndSmallWindow) {
    open("corner.DAT");
    openPost();
    click("ToolsBtn");
    PostState& S = post->state();
    const double scale = S.view.ViewMatrix[0][0];
    auto* zoom = post->findChild<QScrollBar*>(QStringLiteral("ZoomBar"));
    auto* rotate = post->findChild<QScrollBar*>(QStringLiteral("RotateBar"));
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(rotate, nullptr);
    // 100 positions of the zoom bar: a = 0.5, a factor of 1.5; back to 0: 1/(1 + 0.5).
    zoom->setValue(100);
    EXPECT_NEAR(S.view.ViewMatrix[0][0], scale * 1.5, 1e-9);
    zoom->setValue(0);
    EXPECT_NEAR(S.view.ViewMatrix[0][0], scale * 1.5 / 1.5, 1e-9);
    rotate->setValue(90);
    EXPECT_TRUE(S.view.ViewRotated);
    EXPECT_NEAR(S.view.ViewMatrix[0][1], scale, 1e-9);  // a quarter turn moves x into y
    // Restore puts the bars back to 0.
    QTest::keyClick(post->canvas(), Qt::Key_R);
    QApplication::processEvents();
    EXPECT_EQ(rotate->value(), 0);
    EXPECT_FALSE(S.view.ViewRotated);
    click("ToolsBtn");

    // "Small win": 0.7 of the window's normal place, the caption of message 623; back again
    // to the normal place.
    click("SmallWinBtn");
    auto* small = post->findChild<QToolButton*>(QStringLiteral("SmallWinBtn"));
    EXPECT_EQ(small->text().toStdString(), LangMenuText(623));
    const QSize reduced = post->size();
    click("SmallWinBtn");
    EXPECT_EQ(small->text().toStdString(), LangMenuText(567));
    EXPECT_NEAR(reduced.width(), post->width() * 0.7, 2);
    EXPECT_NEAR(reduced.height(), post->height() * 0.7, 2);
}

namespace {

// Checks one legend panel against the size it has on the screen: its bands or rows are the
// ones its height has room for, each inside the panel, under the title and over the buttons
// at the panel's foot.
void CheckTempLegend(const TempLegendPanel* panel) {
    SCOPED_TRACE("T/q legend " + std::to_string(panel->width()) + "x" + std::to_string(panel->height()));
    const QRect title = panel->titleButton()->geometry();
    const auto* widen = panel->findChild<QPushButton*>(QStringLiteral("ScaleWiden"));
    ASSERT_NE(widen, nullptr);
    const int buttonsTop = widen->geometry().top();
    ASSERT_LE(widen->geometry().bottom(), panel->height() - 1);
    // The band count, from the panel's height above its buttons: all 21 when they are at
    // least 0.8 of a title height (the button's less 10) apart, else as many as are.
    const double H = panel->height() - kLegendButtonHeight;
    const double h = panel->titleButton()->height() - 10;
    int n = 21;
    if ((H - 60) / (h * n) < 0.8) n = static_cast<int>((H - 60) / (h * 0.8));
    n = std::clamp(n, 2, 21);
    const TempLegendLayout& L = panel->layoutData();
    EXPECT_EQ(L.numBands, n);
    ASSERT_EQ(static_cast<int>(L.bands.size()), n);
    const int lineHeight = panel->fontMetrics().height();
    for (const LegendRow& b : L.bands) {
        SCOPED_TRACE(b.label);
        EXPECT_GT(b.top, title.bottom());
        EXPECT_LE(b.top + b.height, buttonsTop);
        // The value's line, centred on its band, ends above the buttons too.
        EXPECT_GE(b.labelTop, 0);
        EXPECT_LE(b.labelTop + lineHeight, buttonsTop);
    }
}

// `labels`: the rows of the legend where it has the room for all of them.
void CheckMatLegend(const MatLegendPanel* panel, const std::vector<std::string>& labels) {
    SCOPED_TRACE("material legend " + std::to_string(panel->width()) + "x" + std::to_string(panel->height()));
    const auto* wider = panel->findChild<QPushButton*>(QStringLiteral("MatWider"));
    ASSERT_NE(wider, nullptr);
    const int buttonsTop = wider->geometry().top();
    ASSERT_LE(wider->geometry().bottom(), panel->height() - 1);
    // Every row while they are at least 0.8 of a line apart in the panel above its buttons,
    // else as many as are, at least one.
    const double H = panel->height() - kLegendButtonHeight;
    const double h = panel->labelHeight();
    int rows = static_cast<int>(labels.size());
    if ((H - 40) / (h * rows) < 0.8) rows = static_cast<int>((H - 40) / (h * 0.8));
    rows = std::clamp(rows, 1, static_cast<int>(labels.size()));
    const MatLegendLayout& L = panel->layoutData();
    EXPECT_EQ(L.rows, rows);
    ASSERT_EQ(static_cast<int>(L.items.size()), L.rows);
    for (int k = 0; k < L.rows; ++k) EXPECT_EQ(L.items[static_cast<size_t>(k)].label, labels[static_cast<size_t>(k)]);
    for (const LegendRow& r : L.items) {
        SCOPED_TRACE(r.label);
        EXPECT_GE(r.top, 30);
        EXPECT_LE(r.top + r.height, buttonsTop);
        EXPECT_LE(r.labelTop + panel->labelHeight(), buttonsTop);
    }
}

}  // namespace

// The legends are laid out again at every size the window takes (a frame drag, "Small win")
// and for every set of legends shown. wall.DAT: concrete (1.7 W/(m·K)) and mineral wool
// (0.037); its two materials and the 21 bands of the q legend where they have the room.
TEST_F(PostProcessorTest, LegendsFitEverySizeTheWindowTakes) {
    open("wall.DAT");
    openPost();
    solve();
    QWidget* column = post->findChild<QWidget*>(QStringLiteral("LegendColumn"));
    ASSERT_NE(column, nullptr);
    auto sizeTo = [&](const QSize& size) {
        post->resize(size);
        QApplication::processEvents();
    };
    struct Shown {
        const char* what;
        bool mat;  // else T
        bool qarr;
    };
    for (const Shown& shown : {Shown{"T", false, false}, Shown{"Mat and Qarr", true, true}}) {
        SCOPED_TRACE(shown.what);
        if (post->state().s.Qarr != shown.qarr) click("QarrBtn");
        click(shown.mat ? "MatBtn" : "TBtn");
        if (shown.mat) {
            // Lambda (x): one row per conductivity.
            post->state().colors.MatScaleMode = 1;
            post->UpDateSolidScale();
        }
        ASSERT_EQ(post->state().s.mode, shown.mat ? FieldMode::Mat : FieldMode::T);
        // Frames dragged to a tall, a lower and a small window; a normal place, "Small win"
        // and back.
        struct Size {
            QSize size;
            bool smallWin;
        };
        post->setNormalPlace(QRect(100, 40, 720, 940));
        for (const Size step : {Size{{760, 1000}, false}, Size{{700, 620}, false}, Size{{404, 355}, false},
                                Size{{720, 940}, true}, Size{{720, 940}, false}}) {
            if (step.smallWin)
                click("SmallWinBtn");
            else if (post->state().s.SmallWin)
                click("SmallWinBtn");  // back to the normal place
            else
                sizeTo(step.size);
            SCOPED_TRACE(std::to_string(post->width()) + "x" + std::to_string(post->height()));
            const TempLegendPanel* temp = post->tempLegend();
            const MatLegendPanel* mat = post->matLegend();
            ASSERT_TRUE(temp->isVisible());
            ASSERT_EQ(mat->isVisible(), shown.mat);
            CheckTempLegend(temp);
            // Both panels in the column, one under the other.
            EXPECT_LE(temp->geometry().bottom(), column->height() - 1);
            if (shown.mat) {
                // Both materials of the wall, the concrete painted in the field too.
                CheckMatLegend(mat, {" 1.7", " 0.037"});
                EXPECT_LT(temp->geometry().bottom(), mat->geometry().top());
                EXPECT_LE(mat->geometry().bottom(), column->height() - 1);
            }
        }
    }
}

// "Tile window" lays the window over the right two thirds of the main window's client area,
// from under its menus to over its status line: neither the main window's title bar nor its
// menus lie under it.
TEST_F(PostProcessorTest, TileWindowLiesUnderTheMainMenus) {
    open("corner.DAT");
    openPost();
    window->setGeometry(window->screen()->availableGeometry().adjusted(20, 30, -20, -10));
    QApplication::processEvents();
    post->action("Tilewindow1")->trigger();
    QApplication::processEvents();
    const QRect client = window->geometry();
    const QMenuBar* menus = window->menuBar();
    const int menuBottom = menus->mapToGlobal(QPoint(0, menus->height() - 1)).y();
    const int statusTop = window->statusBar()->mapToGlobal(QPoint(0, 0)).y();
    const QRect frame = post->frameGeometry();
    EXPECT_GT(frame.top(), menuBottom);
    EXPECT_LT(frame.bottom(), statusTop);
    EXPECT_EQ(frame.left(), client.left() + client.width() / 3);
    EXPECT_EQ(frame.right(), client.right());
    // The frame keeps the height the main window leaves between its menus and status line.
    EXPECT_GE(frame.height(), statusTop - menuBottom - 8);
    EXPECT_EQ(post->findChild<QToolButton*>(QStringLiteral("SmallWinBtn"))->text().toStdString(), LangMenuText(623));
}

// A zoom past the limit halves the scale and says so in a box of its own caption.
TEST_F(PostProcessorTest, ZoomLimitBoxHasItsOwnCaption) {
    open("corner.DAT");
    openPost();
    const double scale = post->state().view.ViewMatrix[0][0];
    post->state().view.ZoomLimitHit = true;
    h.captionedInfos.clear();
    QTest::keyClick(post->canvas(), Qt::Key_Z);
    QTest::qWait(20);
    ASSERT_EQ(h.captionedInfos.size(), 1u);
    EXPECT_EQ(h.captionedInfos[0].first, "INFO");
    EXPECT_EQ(h.captionedInfos[0].second, "Zoom limit reached!");
    EXPECT_FALSE(post->state().view.ZoomLimitHit);
    EXPECT_NEAR(post->state().view.ViewMatrix[0][0], scale * 0.5, 1e-12);
}
