// Where a material chosen in the pick list goes when the pre-processor and the bitmap editor
// are both open: to the editor the person worked in before the pick list, and a material found
// with Find is the one the next rectangle is drawn with.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "bitmap/BitmapColor.h"
#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/ImageEditor.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "preproc/DrawingEditor.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialBrush.h"
#include "preproc/MaterialList.h"
#include "preproc/ui/MaterialEditorWindow.h"
#include "preproc/ui/MaterialPickListWindow.h"
#include "preproc/ui/MaterialPropertiesWindow.h"
#include "preproc/ui/DrawingView.h"
#include "preproc/ui/PreprocWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "tests/shell/ui/ProgramApplication.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::TempFolder;

namespace {

// Three materials of colours no other material of the list has, each with values of its own.
struct Layer {
    const char* name;
    int32_t color;
    const char *lx, *ly, *c;
};
constexpr Layer kLayers[] = {{"Pick layer A", 0x2040B0, "0.71", "0.72", "1.73"},
                             {"Pick layer B", 0x30D0E0, "0.041", "0.042", "0.043"},
                             {"Pick layer C", 0x60A010, "2.51", "2.52", "2.53"}};

class PickListRouting : public ::testing::Test {
protected:
    PickListRouting() : P((App(), std::make_unique<Problem>())), scope(h) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        window = std::make_unique<MainWindow>(*P, clock);
        window->show();
        Materials& M = TheMaterials();
        for (const Layer& l : kLayers)
            if (M.DataList.IndexOf(l.name) < 0) M.DataList.Add(TRec{l.name, l.lx, l.ly, l.c, l.color, 0});
        M.NotifyChanged();
        window->menuItem("Preprocessor1")->trigger();
        preproc = window->findChild<PreprocWindow*>();
        pickList = window->findChild<MaterialPickListWindow*>();
        bitmap = window->findChild<BitmapEditorWindow*>();
    }
    ~PickListRouting() override { window.reset(); }

    static int indexOf(int layer) { return TheMaterials().DataList.IndexOf(kLayers[layer].name); }

    // The person moves to the window (the window manager activates it), also to the editor
    // whose tool window the pick list is while the pick list has the keyboard (for which
    // activateWindow would do nothing: Qt takes the owner of the active tool window for
    // active already).
    static void activate(QWidget* w) {
        w->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([w] { return QGuiApplication::focusWindow() == w->windowHandle(); }));
    }
    // A click on the material's line: the pick list becomes the active window.
    void pick(int layer) {
        activate(pickList);
        QListWidget* l = pickList->list();
        QListWidgetItem* item = l->item(indexOf(layer));
        l->scrollToItem(item);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(item).center());
    }
    // A rectangle of material `layer` drawn and left selected alone.
    ObjectRef selectedRectangle(int layer) {
        DrawingEditor& ed = preproc->editor();
        TheMaterials().PickedIndex = TheMaterials().CurrentMaterialIndex = indexOf(layer);
        const std::optional<ObjectRef> r = ed.AddRectangle(0, 0, 1000, 500);
        EXPECT_TRUE(r.has_value());
        ed.SelectAll();
        return r.value_or(ObjectRef{});
    }
    // A click on the line of the material named `name`.
    void pickNamed(const std::string& name) {
        activate(pickList);
        const int index = TheMaterials().DataList.IndexOf(name);
        ASSERT_GE(index, 0) << name;
        QListWidget* l = pickList->list();
        l->scrollToItem(l->item(index));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(index)).center());
    }
    // The material names a new rectangle and a new polygon take.
    std::pair<std::string, std::string> drawnWith() {
        DrawingEditor& ed = preproc->editor();
        const std::optional<ObjectRef> r = ed.AddRectangle(0, -500, 1000, 0);
        const std::optional<ObjectRef> p = ed.AddPolygon({{2000, 0}, {3000, 0}, {2000, -500}});
        EXPECT_TRUE(r && p);
        return {r ? object(*r).MyMaterial : std::string(), p ? object(*p).MyMaterial : std::string()};
    }
    const DrawObject& object(ObjectRef r) const { return preproc->editor().drawing().object(r); }
    QRgb pen() const { return bitmap->cntImageEditor()->ForeColor(); }
    static QRgb colour(int layer) { return RgbFromColorValue(kLayers[layer].color); }

    KeepCurrentFolder keep;
    TempFolder settingsDir;
    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    PreprocWindow* preproc = nullptr;
    MaterialPickListWindow* pickList = nullptr;
    BitmapEditorWindow* bitmap = nullptr;
};

}  // namespace

// Working in the bitmap editor, a pick sets the pen and leaves the rectangle selected in the
// pre-processor as it is; back in the pre-processor, the next pick goes to that rectangle.
TEST_F(PickListRouting, APickGoesToTheEditorWorkedInBeforeThePickList) {
    ASSERT_TRUE(preproc && pickList && bitmap);
    ASSERT_TRUE(preproc->isVisible() && pickList->isVisible());
    const ObjectRef rect = selectedRectangle(0);
    window->menuItem("Bitmapeditor1")->trigger();
    activate(bitmap);

    pick(1);
    EXPECT_EQ(pen(), colour(1));
    EXPECT_EQ(object(rect).MyMaterial, kLayers[0].name);
    EXPECT_EQ(object(rect).MyIndex, indexOf(0));
    // A second pick there as well: the pick list is still the active window.
    pick(2);
    EXPECT_EQ(pen(), colour(2));
    EXPECT_EQ(object(rect).MyMaterial, kLayers[0].name);

    activate(preproc);
    pick(1);
    EXPECT_EQ(object(rect).MyMaterial, kLayers[1].name);
    EXPECT_EQ(object(rect).MyIndex, indexOf(1));

    // The bitmap editor worked in last but closed since: the pre-processor is the editor left.
    activate(bitmap);
    bitmap->hide();
    pick(2);
    EXPECT_EQ(object(rect).MyMaterial, kLayers[2].name);
}

// Find selects the first material whose name holds the text and "->" the next one: the
// selected entry is the one the next rectangle is drawn with, while the current material (the
// pen's and the polygons') changes only on a pick, and the rectangle selected in the drawing
// keeps its own.
TEST_F(PickListRouting, TheMaterialFoundIsTheOneTheNextRectangleTakes) {
    ASSERT_TRUE(preproc && pickList && bitmap);
    const ObjectRef selected = selectedRectangle(2);
    TheMaterials().PickedIndex = TheMaterials().CurrentMaterialIndex = indexOf(2);
    bitmap->MySetThisColor();
    activate(pickList);
    QTest::keyClicks(pickList->searchField(), QStringLiteral("pick LAYER"));
    ASSERT_EQ(pickList->selectedIndex(), indexOf(0));
    EXPECT_EQ(TheMaterials().CurrentMaterialIndex, indexOf(2));
    EXPECT_EQ(pen(), colour(2));
    EXPECT_EQ(object(selected).MyMaterial, kLayers[2].name);

    DrawingEditor& ed = preproc->editor();
    const std::optional<ObjectRef> first = ed.AddRectangle(2000, 0, 3000, 500);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(object(*first).MyMaterial, kLayers[0].name);

    QTest::mouseClick(pickList->nextButton(), Qt::LeftButton);
    ASSERT_EQ(pickList->selectedIndex(), indexOf(1));
    const std::optional<ObjectRef> second = ed.AddRectangle(4000, 0, 5000, 500);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(object(*second).MyMaterial, kLayers[1].name);
    EXPECT_EQ(TheMaterials().CurrentMaterialIndex, indexOf(2));
    EXPECT_EQ(pen(), colour(2));
    EXPECT_EQ(object(selected).MyMaterial, kLayers[2].name);
}

// With the pre-processor in front, a pick gives the selected rectangle its material and the
// material panel under the drawing shows that material at once, as does an open "Material
// properties" window.
TEST_F(PickListRouting, APickShowsThePickedMaterialOnThePanelAtOnce) {
    ASSERT_TRUE(preproc && pickList);
    // The rectangle alone in the drawing: earlier tests' rectangles of other materials would
    // make the pick ask first.
    Mynew(TheDrawing());
    const ObjectRef rect = selectedRectangle(0);
    const auto label = [this](const char* name) {
        auto* l = preproc->findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text().toStdString() : std::string();
    };
    const auto panelColour = [this] {
        auto* f = preproc->findChild<QFrame*>(QStringLiteral("PanelCol"));
        EXPECT_NE(f, nullptr);
        return f ? f->styleSheet().toStdString() : std::string();
    };
    for (int layer : {1, 2, 0}) {
        SCOPED_TRACE(kLayers[layer].name);
        activate(preproc);
        pick(layer);
        ASSERT_EQ(object(rect).MyMaterial, kLayers[layer].name);
        EXPECT_EQ(label("MatLab"), kLayers[layer].name);
        EXPECT_EQ(label("MyLambX"), std::string("lx=") + kLayers[layer].lx);
        EXPECT_EQ(label("MyLambY"), std::string("ly=") + kLayers[layer].ly);
        EXPECT_EQ(label("MyCap"), std::string("C=") + kLayers[layer].c);
        EXPECT_NE(panelColour().find(MaterialQColor(kLayers[layer].color).name().toStdString()), std::string::npos)
            << panelColour();
    }
    // The "Material properties" window, open beside the drawing, follows the next pick.
    MaterialPropertiesWindow* props = preproc->materialProperties();
    props->showMaterial(preproc->editor());
    props->show();
    activate(preproc);
    pick(2);
    const QList<QLabel*> shown = props->findChildren<QLabel*>();
    const auto showsText = [&](const char* text) {
        return std::any_of(shown.begin(), shown.end(), [&](QLabel* l) { return l->text() == QString::fromLatin1(text); });
    };
    EXPECT_TRUE(showsText(kLayers[2].name));
    EXPECT_TRUE(showsText(kLayers[2].lx));
    EXPECT_TRUE(showsText(kLayers[2].c));
}

// A click on a drawn rectangle shows its material on the panel, and the pick list highlights
// that material, which the next rectangle then takes. A key in the list then picks the next
// material as a click would: the selected rectangle, the panel and the next rectangle take it.
TEST_F(PickListRouting, TheListFollowsARectangleClickedAndKeysPick) {
    ASSERT_TRUE(preproc && pickList);
    Mynew(TheDrawing());
    DrawingEditor& ed = preproc->editor();
    TheMaterials().PickedIndex = TheMaterials().CurrentMaterialIndex = indexOf(0);
    const std::optional<ObjectRef> a = ed.AddRectangle(0, -500, 1000, 0);
    TheMaterials().PickedIndex = TheMaterials().CurrentMaterialIndex = indexOf(2);
    ASSERT_TRUE(a && ed.AddRectangle(1000, -500, 2000, 0));
    pick(2);
    ASSERT_EQ(pickList->selectedIndex(), indexOf(2));

    activate(preproc);
    QTest::mouseClick(preproc->toolButton(PreprocTool::Select), Qt::LeftButton);
    QTest::mouseClick(preproc->findChild<QToolButton*>(QStringLiteral("FitBtn")), Qt::LeftButton);
    DrawingView* view = preproc->view();
    // The middle of the rectangle where the fit has put it.
    const auto middleOfA = [&] {
        const DrawObject& o = object(*a);
        return view->toScreen((o.X + o.X2) / 2.0, (o.Y + o.Y2) / 2.0).toPoint();
    };
    QTest::mouseClick(view, Qt::LeftButton, {}, middleOfA());
    ASSERT_TRUE(object(*a).Selected);
    const auto label = [this] { return preproc->findChild<QLabel*>(QStringLiteral("MatLab"))->text().toStdString(); };
    EXPECT_EQ(label(), kLayers[0].name);
    EXPECT_EQ(pickList->selectedIndex(), indexOf(0));
    EXPECT_EQ(TheMaterials().CurrentMaterialIndex, indexOf(0));
    EXPECT_EQ(pen(), colour(0));
    const std::optional<ObjectRef> next = ed.AddRectangle(2000, -500, 3000, 0);
    ASSERT_TRUE(next);
    EXPECT_EQ(object(*next).MyMaterial, kLayers[0].name);

    // The rectangle clicked selected alone again, then ↓ in the list.
    QTest::mouseClick(view, Qt::LeftButton, {}, middleOfA());
    ASSERT_TRUE(object(*a).Selected);
    ASSERT_FALSE(object(*next).Selected);
    activate(pickList);
    ASSERT_EQ(indexOf(1), indexOf(0) + 1);  // "Pick layer B" follows "Pick layer A"
    QTest::keyClick(pickList->list(), Qt::Key_Down);
    EXPECT_EQ(pickList->selectedIndex(), indexOf(1));
    EXPECT_EQ(TheMaterials().CurrentMaterialIndex, indexOf(1));
    EXPECT_EQ(object(*a).MyMaterial, kLayers[1].name);
    EXPECT_EQ(label(), kLayers[1].name);
    EXPECT_EQ(pen(), colour(1));
    const std::optional<ObjectRef> last = ed.AddRectangle(3000, -500, 4000, 0);
    ASSERT_TRUE(last);
    EXPECT_EQ(object(*last).MyMaterial, kLayers[1].name);
}

// A modification, an initial-temperature area or BITMAP picked after a material: the list and
// the next rectangle take the entry picked, while the pen (and a polygon) keep the material,
// which the bitmap cannot draw those entries with. The Update turns the modification
// rectangle into a modification area of its type.
TEST_F(PickListRouting, ARectangleTakesThePickedEntryAndAPolygonThePensMaterial) {
    ASSERT_TRUE(preproc && pickList && bitmap);
    for (const char* entry : {"MOD: A Heat source - Constant", "Initial temperature area", "BITMAP"}) {
        SCOPED_TRACE(entry);
        Mynew(TheDrawing());
        activate(preproc);
        pick(0);
        pickNamed(entry);
        EXPECT_EQ(pickList->selectedIndex(), TheMaterials().DataList.IndexOf(entry));
        EXPECT_EQ(TheMaterials().CurrentMaterialIndex, indexOf(0));
        EXPECT_EQ(pen(), colour(0));
        const auto [rectangle, polygon] = drawnWith();
        EXPECT_EQ(rectangle, entry);
        EXPECT_EQ(polygon, kLayers[0].name);
    }

    // A wall of layer A with a heat source drawn inside it, then the Update.
    Mynew(TheDrawing());
    activate(preproc);
    pick(0);
    DrawingEditor& ed = preproc->editor();
    ASSERT_TRUE(ed.AddRectangle(0, -1000, 300, 0));
    pickNamed("MOD: A Heat source - Constant");
    ASSERT_TRUE(ed.AddRectangle(100, -600, 200, -400));
    h.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    preproc->findChild<QAction*>(QStringLiteral("export1"))->trigger();
    ASSERT_TRUE(P->PreprocUpdated) << (h.infos.empty() ? "" : h.infos.back());
    ASSERT_EQ(P->NumModAreas, 1);
    EXPECT_EQ(P->ModTypes[static_cast<std::size_t>(P->ModAreas[1].modtype)].letter, 'A');
    EXPECT_EQ(P->NumThermRects, 1);
}

// "Show data" ticked and unticked after a modification was picked: the list keeps that entry,
// the next rectangle takes it, and the pen keeps its material.
TEST_F(PickListRouting, ShowDataKeepsTheEntryPickedAndThePen) {
    ASSERT_TRUE(preproc && pickList && bitmap);
    const std::string mod = "MOD: C Area with given temp - Constant";
    Mynew(TheDrawing());
    activate(preproc);
    pick(1);
    pickNamed(mod);
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        QTest::mouseClick(pickList->showData(), Qt::LeftButton);
        EXPECT_EQ(pickList->selectedIndex(), TheMaterials().DataList.IndexOf(mod));
        EXPECT_EQ(TheMaterials().CurrentMaterialIndex, indexOf(1));
        EXPECT_EQ(pen(), colour(1));
        const auto [rectangle, polygon] = drawnWith();
        EXPECT_EQ(rectangle, mod);
        EXPECT_EQ(polygon, kLayers[1].name);
    }
}

// The material editor opened from the pick list or from the pre-processor's "Edit materials"
// and closed, with the list unchanged or with an entry added before the one highlighted: the
// highlighted entry is the material the next rectangle, the polygon and the pen take.
TEST_F(PickListRouting, TheEntryHighlightedAfterTheEditorIsTheCurrentOne) {
    ASSERT_TRUE(preproc && pickList && bitmap);
    auto* editor = window->findChild<MaterialEditorWindow*>();
    ASSERT_NE(editor, nullptr);
    const std::string added = "0 Added before the layers";
    struct Case {
        bool fromPreproc;
        bool addEntry;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.fromPreproc) + std::to_string(c.addEntry));
        Mynew(TheDrawing());
        activate(preproc);
        pick(2);
        ASSERT_NE(indexOf(2), 0);
        QTimer::singleShot(0, editor, [&] {
            if (c.addEntry) {
                editor->action("InsertRecord1")->trigger();
                QTest::keyClicks(editor->nameField(), QString::fromStdString(added));
                QTest::mouseClick(editor->updateButton(), Qt::LeftButton);
                // Back on the material that was highlighted, now one place further down.
                editor->list()->setCurrentRow(indexOf(2));
            }
            h.answers = {Answer::No};
            editor->close();
        });
        if (c.fromPreproc)
            preproc->findChild<QAction*>(QStringLiteral("Editmaterials1"))->trigger();
        else
            QTest::mouseClick(pickList->editButton(), Qt::LeftButton);
        ASSERT_FALSE(editor->isVisible());
        EXPECT_EQ(TheMaterials().DataList.IndexOf(added) >= 0, c.addEntry);
        EXPECT_EQ(pickList->selectedIndex(), indexOf(2));
        EXPECT_EQ(TheMaterials().CurrentMaterialIndex, indexOf(2));
        EXPECT_EQ(pen(), colour(2));
        const auto [rectangle, polygon] = drawnWith();
        EXPECT_EQ(rectangle, kLayers[2].name);
        EXPECT_EQ(polygon, kLayers[2].name);
        if (c.addEntry) {
            TheMaterials().DataList.Delete(TheMaterials().DataList.IndexOf(added));
            TheMaterials().NotifyChanged();
        }
    }
}

// The pre-processor's Pick list and Mesh items toggle their windows; a window minimised (the
// pick list also with the bitmap editor it belonged to) comes back rather than being hidden,
// and the pick list then belongs to the pre-processor again.
TEST_F(PickListRouting, TogglesBringBackAMinimisedPickListAndMeshWindow) {
    ASSERT_TRUE(preproc && pickList && bitmap);
    QWidget* mesh = window->findChild<QWidget*>(QStringLiteral("MeshFm"));
    ASSERT_NE(mesh, nullptr);
    auto trigger = [this](const char* name) {
        QAction* a = preproc->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    };
    bitmap->show();
    bitmap->showPickList(nullptr);
    EXPECT_EQ(pickList->windowHandle()->transientParent(), bitmap->windowHandle());
    struct Case {
        QWidget* w;
        const char* item;
    } cases[] = {{pickList, "Picklist1"}, {mesh, "Mesh1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        if (!c.w->isVisible()) trigger(c.item);
        ASSERT_TRUE(c.w->isVisible());
        c.w->showMinimized();
        ASSERT_TRUE(c.w->isMinimized());
        trigger(c.item);
        EXPECT_TRUE(c.w->isVisible());
        EXPECT_FALSE(c.w->isMinimized());
        trigger(c.item);
        EXPECT_FALSE(c.w->isVisible());
    }
    trigger("Picklist1");
    EXPECT_EQ(pickList->windowHandle()->transientParent(), preproc->windowHandle());
}
