// Every window of the program, opened as a person opens it over files someone else wrote: a
// material file and a drawing whose material name is a tag, a data file whose name holds "[*]"
// (which Qt reads in a title as the place of an unsaved-changes star), a record file and a step
// file named with tags, a CAD drawing with such a layer and a language file whose every entry is wrapped
// in tags. Every label, tool tip and chart text that shows one of them shows it as written,
// under English and under the language file.
#include <gtest/gtest.h>

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/CadViewerWindow.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "preproc/ui/PreprocWindow.h"
#include "results/Recorder.h"
#include "results/ui/RecorderWindow.h"
#include "shell/Folders.h"
#include "shell/ui/LanguageWindows.h"
#include "shell/ui/MainWindow.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/ui/ProgramApplication.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
using nodra::testing::Touch;
namespace fs = std::filesystem;

namespace {

// Every name from outside carries this tag; shown as HTML it would draw the picture.
const QString kTag = QStringLiteral("<img src=s.png>");
// The data file's name, "[*]" and all.
const std::string kDataName = "wall [*] corner";

// Replaces every `from` in a file's bytes by `to` of the same length (names in the binary
// material and drawing files stand in fields of their own length).
std::string Swapped(std::string bytes, const std::string& from, const std::string& to) {
    EXPECT_EQ(from.size(), to.size());
    std::size_t at = 0, count = 0;
    while ((at = bytes.find(from, at)) != std::string::npos) {
        bytes.replace(at, from.size(), to);
        at += to.size();
        ++count;
    }
    EXPECT_GT(count, 0u) << from;
    return bytes;
}

// What the walk found: every text with the tag, and those a person would see drawn as HTML.
struct Walk {
    std::set<std::string> places;  // where the tag was seen: "label", "tip", "chart", ...
    std::vector<std::string> rich;
};

bool Tagged(const QString& t) { return t.contains(QStringLiteral("<img")) || t.contains(QStringLiteral("&lt;img")); }

// What a person reads in the tool tip over `w`: the text of the tip's label as the label draws
// it, plain or as HTML.
QString ReadTip(QWidget* w) {
    QToolTip::hideText();
    QHelpEvent e(QEvent::ToolTip, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(w, &e);
    QString read;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* l = qobject_cast<QLabel*>(top);
        if (!l || !l->inherits("QTipLabel") || !l->isVisible()) continue;
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        QTextDocument drawn;
        drawn.setHtml(l->text());
        read = rich ? drawn.toPlainText() : l->text();
    }
    QToolTip::hideText();
    return read;
}

void Look(QWidget* top, Walk& walk) {
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (!w->isVisible()) continue;
        const std::string where = w->window()->objectName().toStdString() + "/" + w->objectName().toStdString();
        if (w->isWindow() && w->windowTitle().contains(QStringLiteral("[*]"))) {
            walk.places.insert("title");
            // What the window manager shows.
            const QString shown = w->windowHandle() ? w->windowHandle()->title() : QString();
            if (shown != w->windowTitle())
                walk.rich.push_back("title " + where + ": " + w->windowTitle().toStdString() + " shown as " + shown.toStdString());
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && Tagged(l->text())) {
            walk.places.insert("label");
            const bool rich = l->textFormat() == Qt::RichText ||
                              (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            if (rich && l->text().contains(kTag)) walk.rich.push_back("label " + where + ": " + l->text().toStdString());
        }
        if (Tagged(w->toolTip())) {
            walk.places.insert("tip");
            // The tag as written: not drawn as a picture, nor shown with the escapes.
            const QString read = ReadTip(w);
            if (!read.contains(QStringLiteral("<img")) || read.contains(QStringLiteral("&lt;")))
                walk.rich.push_back("tip " + where + " reads: " + read.toStdString());
        }
        if (auto* view = qobject_cast<QChartView*>(w); view && view->chart()) {
            // Qt Charts draws every title and series name as HTML.
            QStringList texts{view->chart()->title()};
            for (QAbstractAxis* a : view->chart()->axes()) texts << a->titleText();
            for (QAbstractSeries* s : view->chart()->series()) texts << s->name();
            for (const QString& t : texts) {
                if (!Tagged(t)) continue;
                walk.places.insert("chart");
                if (t.contains(kTag)) walk.rich.push_back("chart " + where + ": " + t.toStdString());
            }
        }
    }
}

class EveryWindowText : public ::testing::Test {
protected:
    EveryWindowText() : P((App(), std::make_unique<Problem>())), scope(h) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        saved = TheFolders();
        fs::current_path(files.path());
        QImage(8, 8, QImage::Format_RGB32).save(QStringLiteral("s.png"));
        // The material "Mineral wool 30 kg/m3" of the wall corner renamed to a tag of the
        // same length, in the material file and in the drawing.
        const std::string wool = "Mineral wool 30 kg/m3", tagged = kTag.toStdString() + "wool30";
        const std::string examples = NODRA_EXAMPLES_DIR;
        Touch(dataDir / "Default.mtl", Swapped(ReadBytes(examples + "/../Default.mtl"), wool, tagged));
        Touch(files / kDataName + ".QDP", Swapped(ReadBytes(examples + "/wallcorner.QDP"), wool, tagged));
        fs::copy_file(examples + "/wallcorner.DAT", files / kDataName + ".DAT");
        materialName = QString::fromStdString(tagged);
        // Languages: the shipped German file with every entry in tags.
        fs::create_directories(dataDir / "Languages");
        fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/../Languages/lang.txt", dataDir / "Languages/lang.txt");
        const std::string german = ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/../Languages/Lang_menu_ger.txt");
        QStringList lines = QString::fromUtf16(reinterpret_cast<const char16_t*>(german.data() + 2),
                                               static_cast<qsizetype>((german.size() - 2) / 2))
                                .split(QStringLiteral("\r\n"));
        for (qsizetype k = 2; k < lines.size(); ++k)
            if (!lines[k].isEmpty()) lines[k] = kTag + lines[k];
        const QString text = lines.join(QStringLiteral("\r\n"));
        std::string bytes = "\xFF\xFE";
        bytes.append(reinterpret_cast<const char*>(text.utf16()), static_cast<std::size_t>(text.size()) * 2);
        Touch(dataDir / "tagged.txt", bytes);
        Touch(dataDir / "Languages/Lang_menu_ger.txt", bytes);
        // A CAD drawing with a layer named by a tag.
        std::string dxf = ReadBytes(NODRA_TEST_DATA_DIR "/cad/two-layers.dxf");
        for (std::size_t at = 0; (at = dxf.find("INSUL", at)) != std::string::npos; at += kTag.size() + 5)
            dxf.insert(at, kTag.toStdString());
        Touch(files / "layers.dxf", dxf);

        TheFolders().DataDir = WithSlash(dataDir.str());
        TheFolders().CurrentDir = WithSlash(files.str());
        TheFolders().LangDir = WithSlash(dataDir / "Languages");
        window = std::make_unique<MainWindow>(*P, clock);
        window->setFileChooser([this](bool, FileKind, std::string& name) {
            name = openName;
            return !name.empty();
        });
        window->show();
        window->DoInitStuff();
    }
    ~EveryWindowText() override {
        window.reset();
        TheRecorder().clear();
        TheFolders() = saved;
        ResetLangMenuText();
    }

    void trigger(const char* name) {
        QAction* a = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // Every window of the program that is open now, and every dialog that comes up meanwhile.
    Walk walkAll() {
        Walk walk;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) Look(top, walk);
        for (const std::string& r : dialogs.rich) walk.rich.push_back(r);
        walk.places.insert(dialogs.places.begin(), dialogs.places.end());
        return walk;
    }
    // Opens every window, as the menus and buttons do.
    void openEverything() {
        openName = files / kDataName + ".DAT";
        trigger("OpenDAT1");
        ASSERT_EQ(P->CurrentFileName, openName);
        trigger("Startsteadystatecalculation1");
        // A step file and a record file named with tags.
        P->TimeFuncs[0].letter = 'B';
        P->TimeFuncs[0].kind = 2;
        P->TimeFuncs[0].stepfile = kTag.toStdString() + "steps.fun";
        TheRecorder().RecFileName = files / (kTag.toStdString() + "rows.REC");
        for (const char* item :
             {"Boundaryconditions1", "Modifications1", "Modifications2", "Initialtemperatures1", "Function11",
              "Resistances1", "Framecavityoptions1", "Temperaturedependecy1", "Inputmesh1", "Descriptionofboundaries1",
              "Lengthsandmeshinxdir1", "Lengthsandmeshinydir1", "Thermalproperties1", "Insertmeshpoint1",
              "Optionsforsteadystatecalculation1", "Optionsfortransientcalculation1", "Automaticmesh1",
              "Updateinterval1", "Boundaryflows1", "Heatflowsforinternalmodifications1", "Areaswithradiation1",
              "Temperatureatpoint1", "Temperaturealonglineboundaries1", "Recorder1", "Projectnotes2", "Infolog1",
              "Messagewindow1", "Language1", "Systeminfo1", "Preprocessor1", "Graphic1", "Bitmapeditor1"})
            trigger(item);
        // The pre-processor with the tagged material picked.
        auto* pre = window->findChild<PreprocWindow*>();
        ASSERT_NE(pre, nullptr);
        pre->showPanelmat(materialName.toStdString());
        ASSERT_EQ(pre->statusLabel()->text(), materialName);
        // Its pick list and material editor, and the post-processor's 3-D graph.
        for (const char* item : {"Picklist1", "Editmaterials1"}) {
            QAction* a = pre->action(item);
            ASSERT_NE(a, nullptr) << item;
            a->trigger();
        }
        // The 3-D graph needs OpenGL, which the offscreen platform has not.
        if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
            if (QAction* plot = window->findChild<QAction*>(QStringLiteral("Plot3D1"))) plot->trigger();
        // The recorder's chart.
        if (auto* rec = window->findChild<RecorderWindow*>()) {
            if (QAction* chart = rec->findChild<QAction*>(QStringLiteral("Graphics1"))) chart->trigger();
        }
        // The bitmap editor's material list and the CAD viewer over the tagged layer.
        auto* bitmap = window->findChild<BitmapEditorWindow*>();
        ASSERT_NE(bitmap, nullptr);
        if (QAction* list = bitmap->findChild<QAction*>(QStringLiteral("Materiallist1"))) list->trigger();
        bitmap->findChild<QAction*>(QStringLiteral("BtnCadImport"))->trigger();
        auto* viewer = bitmap->findChild<CadViewerWindow*>();
        ASSERT_NE(viewer, nullptr);
        viewer->chooseOpenName = [this] { return QString::fromStdString(files / "layers.dxf"); };
        viewer->action("btnOpen")->trigger();
    }

    KeepCurrentFolder keep;
    TempFolder settingsDir, dataDir, files;
    Folders saved;
    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    std::string openName;
    QString materialName;
    Walk dialogs;
};

}  // namespace

TEST_F(EveryWindowText, OutsideTextIsShownAsWrittenInEveryWindow) {
    // A dialog that comes up on its own is walked too, then closed.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        Look(modal, dialogs);
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    });
    closer.start(20);

    openEverything();
    const Walk english = walkAll();
    EXPECT_TRUE(english.places.count("label")) << "no label showed the tagged material";
    EXPECT_TRUE(english.places.count("title")) << "no title showed the data file's name";
    EXPECT_EQ(english.rich, std::vector<std::string>{});

    // The tagged language file: menus, labels, tips, chart and axis titles take its entries.
    auto* language = window->findChild<LangForm*>();
    ASSERT_NE(language, nullptr);
    language->setFileChooser([this](bool, std::string& chosen) {
        chosen = dataDir / "tagged.txt";
        return true;
    });
    language->changeClick();
    // The same file picked by name, twice, as a double click in the list of languages does.
    language->TrySetLang("German");
    language->TrySetLang("German");
    ASSERT_TRUE(QString::fromStdString(LangMenuText(0)).startsWith(kTag));
    // Windows made after the switch take the entries as they are made; a window closed and
    // opened again shows them too.
    trigger("Temperaturealonglineboundaries1");
    auto* bitmap = window->findChild<BitmapEditorWindow*>();
    ASSERT_NE(bitmap, nullptr);
    bitmap->close();
    trigger("Bitmapeditor1");
    const Walk german = walkAll();
    for (const char* place : {"label", "tip", "chart"}) EXPECT_TRUE(german.places.count(place)) << place;
    EXPECT_EQ(german.rich, std::vector<std::string>{});
}
