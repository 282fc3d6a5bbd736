// The language of the user interface as a person switches it: Options > Language, a click on
// a listed language, and the windows that follow; the language settings window and the editor
// of a language file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/ui/BitmapEditorWindow.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/ui/SolveWindow.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/Screenshot.h"
#include "input/ui/BCWindow.h"
#include "input/ui/InputTable.h"
#include "input/ui/StepsWindow.h"
#include "input/ui/ThermWindow.h"
#include "preproc/ui/PreprocWindow.h"
#include "results/ui/PostWindow.h"
#include "shell/Folders.h"
#include "shell/LanguageFile.h"
#include "shell/ui/LanguageWindows.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MessageWindow.h"
#include "shell/ui/ShellStartup.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
using nodra::testing::Touch;
namespace fs = std::filesystem;

namespace {

const std::string kLanguages = std::string(NODRA_EXAMPLES_DIR) + "/../Languages";

class LanguageWindowsTest : public ::testing::Test {
protected:
    LanguageWindowsTest() : P(std::make_unique<Problem>()), scope(h) {
        ResetLangMenuText();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        saved = TheFolders();
        // The shipped language folder, copied; the choice goes to the data folder.
        fs::create_directories(dataDir / "Languages");
        for (const char* f : {"lang.txt", "Lang_menu_ger.txt"})
            fs::copy_file(kLanguages + "/" + f, dataDir / (std::string("Languages/") + f));
        TheFolders().DataDir = WithSlash(dataDir.str());
        TheFolders().CurrentDir = WithSlash(dataDir.str());
        TheFolders().LangDir = WithSlash(dataDir / "Languages");
        window = std::make_unique<MainWindow>(*P, clock);
        window->show();
        window->DoInitStuff();
        language = window->findChild<LangForm*>();
        picker = window->findChild<LangInitForm*>();
        // Other windows may report what the temporary data folder lacks (a material file).
        h.infos.clear();
    }
    ~LanguageWindowsTest() override {
        window.reset();
        TheFolders() = saved;
        ResetLangMenuText();
    }

    QString item(const char* name) const {
        auto* a = window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a ? a->text() : QString();
    }
    QString stopButton() const {
        auto* b = window->solveWindow()->findChild<QPushButton*>(QStringLiteral("Btnsolve"));
        EXPECT_NE(b, nullptr);
        return b ? b->text() : QString();
    }
    // Options > Language, then a click on the listed name.
    void pickLanguage(const char* name) {
        window->findChild<QAction*>(QStringLiteral("Language1"))->trigger();
        ASSERT_TRUE(picker->isVisible());
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("ListBox1"));
        const QList<QListWidgetItem*> found = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        const QRect r = list->visualItemRect(found[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    KeepCurrentFolder keep;
    TempFolder settingsDir, dataDir;
    Folders saved;
    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    LangForm* language = nullptr;
    LangInitForm* picker = nullptr;
};

}  // namespace

TEST_F(LanguageWindowsTest, SwitchingToGermanAndBack) {
    ASSERT_NE(language, nullptr);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(item("File1"), QStringLiteral("File"));
    EXPECT_EQ(stopButton(), QStringLiteral("Stop calculation"));
    // A chart whose titles are entries, one with a colon after it.
    auto* chartView = new QChartView(window.get());
    chartView->chart()->setTitle(QString::fromStdString(LangMenuText(517)));
    auto* series = new QLineSeries;
    series->setName(QString::fromStdString(LangMenuText(341) + ":"));
    chartView->chart()->addSeries(series);
    auto* axis = new QValueAxis;
    axis->setTitleText(QString::fromStdString(LangMenuText(322)));
    chartView->chart()->addAxis(axis, Qt::AlignBottom);
    // A caption with a key after its entry, and one that is no entry at all.
    auto* keyed = new QWidget(window.get(), Qt::Window);
    keyed->setWindowTitle(QString::fromStdString(LangMenuText(19)) + QStringLiteral(" (F6)"));
    auto* other = new QWidget(window.get(), Qt::Window);
    other->setWindowTitle(QStringLiteral("Time step"));

    pickLanguage("German");
    EXPECT_TRUE(h.infos.empty()) << (h.infos.empty() ? "" : h.infos[0]);
    EXPECT_EQ(item("File1"), QStringLiteral("Datei"));
    EXPECT_EQ(item("OpenDAT1"), QStringLiteral("Öffnen... *.DAT"));
    EXPECT_EQ(item("Boundaryconditions1"), QStringLiteral("Randbedingungen"));
    EXPECT_EQ(item("Boundaryflows1"), QStringLiteral("Randwärmeströme"));
    // A translated "Language" keeps the English word.
    EXPECT_EQ(item("Language1"), QStringLiteral("Sprache/Language"));
    // The solve window's button follows without any code of its own.
    EXPECT_EQ(stopButton(), QStringLiteral("Berechnung anhalten"));
    EXPECT_EQ(window->messageWindow()->windowTitle(), QStringLiteral("Meldungsfenster"));
    EXPECT_EQ(chartView->chart()->title(), QStringLiteral("Temperaturfeld T(x,y)"));
    EXPECT_EQ(series->name(), QStringLiteral("Wert:"));
    EXPECT_EQ(axis->titleText(), QStringLiteral("Zeit"));
    EXPECT_EQ(keyed->windowTitle(), QStringLiteral("Randbedingungen (F6)"));
    EXPECT_EQ(other->windowTitle(), QStringLiteral("Time step"));
    EXPECT_EQ(ReadBytes(dataDir / "Default_Language.txt"), "1 (use language files)\r\nLANG_MENU_GER.TXT\r\nGerman\r\n");
    if (nodra::testing::ScreenshotsWanted()) {
        // The main window with its Input menu opened under its title, as a person sees it.
        window->setStatusText(QStringLiteral("Status OK"));
        QMenuBar* bar = window->menuBar();
        QMenu* input = window->findChild<QMenu*>(QStringLiteral("Input1Menu"));
        const QRect title = bar->actionGeometry(input->menuAction());
        const QPoint at(title.left(), bar->geometry().bottom() + 1);
        input->popup(window->mapToGlobal(at));
        QApplication::processEvents();
        const QImage main = window->grab().toImage();
        const QImage menu = input->grab().toImage();
        input->hide();
        QImage picture(std::max(main.width(), at.x() + menu.width()), std::max(main.height(), at.y() + menu.height()),
                       QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.drawImage(0, 0, main);
        painter.drawImage(at, menu);
        painter.end();
        EXPECT_TRUE(nodra::testing::SaveScreenshot(picture, "main-window-german.png"));
    }

    pickLanguage("English");
    EXPECT_EQ(item("File1"), QStringLiteral("File"));
    EXPECT_EQ(item("Language1"), QStringLiteral("Language"));
    EXPECT_EQ(stopButton(), QStringLiteral("Stop calculation"));
    EXPECT_EQ(window->messageWindow()->windowTitle(), QStringLiteral("Message window"));
    EXPECT_EQ(chartView->chart()->title(), QStringLiteral("Temperature field T(x,y)"));
    EXPECT_EQ(series->name(), QStringLiteral("Value:"));
    EXPECT_EQ(axis->titleText(), QStringLiteral("Time"));
    EXPECT_EQ(keyed->windowTitle(), QStringLiteral("Boundary conditions (F6)"));
    EXPECT_EQ(ReadBytes(dataDir / "Default_Language.txt").substr(0, 31), "0 (do not use language files)\r\n");
}

// Captions a window composes from entries ("<" + entry + ">", an entry and the view's state)
// are built again by the window when the language changes.
TEST_F(LanguageWindowsTest, ComposedWindowCaptionsFollowTheLanguage) {
    const std::string example = dataDir / "corner.DAT";
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT", example);
    window->setFileChooser([&](bool save, FileKind, std::string& name) {
        name = save ? std::string() : example;
        return !name.empty();
    });
    window->findChild<QAction*>(QStringLiteral("OpenDAT1"))->trigger();
    ASSERT_EQ(P->CurrentFileName, example);
    ASSERT_FALSE(P->InputError);
    // A file read leaves the drawing to be updated again.
    ASSERT_FALSE(P->PreprocUpdated);
    window->findChild<QAction*>(QStringLiteral("Preprocessor1"))->trigger();
    auto* post = window->findChild<PostWindow*>(QStringLiteral("PostForm"));
    ASSERT_NE(post, nullptr);
    post->resize(900, 700);
    window->findChild<QAction*>(QStringLiteral("Graphic1"))->trigger();
    ASSERT_TRUE(post->isVisible());
    QApplication::processEvents();
    auto* pre = window->findChild<PreprocWindow*>(QStringLiteral("PreprocForm"));
    ASSERT_NE(pre, nullptr);
    ASSERT_TRUE(pre->isVisible());

    // The select tool, chosen once: its status text follows each language change.
    QTest::mouseClick(pre->toolButton(PreprocTool::Select), Qt::LeftButton);

    struct Case {
        const char* what;
        std::function<QString()> text;
        QString english, german;
    };
    const Case cases[] = {
        {"pre-processor status line", [&] { return pre->findChild<QLabel*>(QStringLiteral("MatLab"))->text(); },
         QStringLiteral("Select object"), QStringLiteral("Objekt auswählen")},
        {"pre-processor Update item",
         [&] { return pre->findChild<QAction*>(QStringLiteral("export1"))->text(); },
         QStringLiteral("<CLICK TO UPDATE>"), QStringLiteral("<KLICKEN ZUM AKTUALISIEREN>")},
        // The caption names the drawing after the entry: "Pre-processor   CORNER.QDP".
        {"pre-processor caption", [&] { return pre->windowTitle(); }, QStringLiteral("Pre-processor   CORNER.QDP"),
         QStringLiteral("Präprozessor   CORNER.QDP")},
        {"step list caption",
         [&] {
             return window->findChild<StepsWindow*>(QStringLiteral("StepsForm1"))
                 ->windowTitle()
                 .section(QStringLiteral(" - "), 0, 0)
                 .section(QStringLiteral(" steps"), 0, 0);
         },
         QStringLiteral("Function 1"), QStringLiteral("Funktion 1")},
        {"material pick list caption",
         [&] {
             const QString t = window->findChild<QWidget*>(QStringLiteral("MatListForm"))->windowTitle();
             return t.left(t.indexOf(QLatin1Char(':')) + 1);
         },
         QStringLiteral("Material file:"), QStringLiteral("Materialdatei:")},
        {"pre-processor zoom hint",
         [&] { return pre->findChild<QToolButton*>(QStringLiteral("zoombutton"))->toolTip(); },
         QStringLiteral("Zoom rect."), QStringLiteral("Rechteck zoomen")},
        // Only the start of the caption: the rest is the file's state and the model's size.
        {"post-processor caption", [&] { return post->windowTitle().section(QLatin1Char(' '), 0, 0); },
         QStringLiteral("Post-processor"), QStringLiteral("Postprozessor")},
        {"post-processor pixel count", [&] { return post->windowTitle().section(QLatin1Char(' '), 3, 3); },
         QStringLiteral("Pixels"), QStringLiteral("Pixel")},
        {"post-processor caption mode", [&] {
             return post->windowTitle().section(QStringLiteral(" -"), 1, 1).section(QStringLiteral("  "), 0, 0);
         },
         QStringLiteral("Materials"), QStringLiteral("Materialien")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text().toStdString(), c.english.toStdString()) << c.what;
    pickLanguage("German");
    for (const Case& c : cases) EXPECT_EQ(c.text().toStdString(), c.german.toStdString()) << c.what;
    pickLanguage("English");
    for (const Case& c : cases) EXPECT_EQ(c.text().toStdString(), c.english.toStdString()) << c.what;
}

TEST_F(LanguageWindowsTest, StartUpLoadsTheChosenLanguageInAnyLetterCase) {
    // The choice names the file in upper case; the file itself is in lower case.
    Touch(dataDir / "Default_Language.txt", "1 (use language files)\r\nLANG_MENU_GER.TXT\r\nGerman\r\n");
    ShellStartUp(*window);
    EXPECT_EQ(item("File1"), QStringLiteral("Datei"));
    EXPECT_EQ(language->setting(), 1);
    EXPECT_EQ(language->chartLanguageName(), "German");
    // A missing file: a message and the English texts.
    ResetLangMenuText();
    window->applyCaptions();
    Touch(dataDir / "Default_Language.txt", "1 (use language files)\r\nLANG_MENU_XYZ.TXT\r\n");
    h.infos.clear();
    ShellStartUp(*window);
    int missing = 0;
    for (const std::string& info : h.infos) missing += info.rfind("Could not find language file ", 0) == 0;
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(item("File1"), QStringLiteral("File"));
}

TEST_F(LanguageWindowsTest, ARefusedFileKeepsTheCurrentLanguage) {
    pickLanguage("German");
    ASSERT_EQ(item("File1"), QStringLiteral("Datei"));
    const std::string good = ReadBytes(dataDir / "Languages/Lang_menu_ger.txt");
    const std::pair<const char*, std::string> bad[] = {
        {"odd.txt", good.substr(0, 301)},
        {"utf8.txt", "\xEF\xBB\xBF" "Fichier\xE9\r\n"},
        {"cut.txt", std::string("\xFF\xFE\x41\x00\x3D\xD8", 6)},
        {"cp1252.txt", "Fichier\r\nNouveau\r\nOuvrir\xE9\r\n"},
    };
    QLabel* label = language->findChild<QLabel*>(QStringLiteral("Label2"));
    ASSERT_NE(label, nullptr);
    for (const auto& [name, bytes] : bad) {
        Touch(dataDir / name, bytes);
        language->setFileChooser([&](bool, std::string& chosen) {
            chosen = dataDir / name;
            return true;
        });
        h.infos.clear();
        language->changeClick();
        EXPECT_EQ(h.infos.size(), 1u) << name;
        EXPECT_EQ(item("File1"), QStringLiteral("Datei")) << name;
        EXPECT_EQ(stopButton(), QStringLiteral("Berechnung anhalten")) << name;
        // The window names the file in use, not the one refused.
        EXPECT_EQ(label->text(), QStringLiteral("File: LANG_MENU_GER.TXT")) << name;
        EXPECT_EQ(language->LangFileName, dataDir / "Languages/Lang_menu_ger.txt") << name;
    }
    // A file saved as UTF-8 (here of an odd number of bytes) is used as it reads, and named.
    const std::string french = "Fichier\r\nNouveau\r\nOuvrir...\r\nEnregistrer\r\nEnregistrer sous...";
    ASSERT_EQ(french.size() % 2, 1u);
    Touch(dataDir / "Lang_menu_fra.txt", french);
    language->setFileChooser([&](bool, std::string& chosen) {
        chosen = dataDir / "Lang_menu_fra.txt";
        return true;
    });
    h.infos.clear();
    language->changeClick();
    EXPECT_TRUE(h.infos.empty()) << (h.infos.empty() ? "" : h.infos[0]);
    EXPECT_EQ(item("File1"), QStringLiteral("Fichier"));
    EXPECT_EQ(label->text(), QStringLiteral("File: LANG_MENU_FRA.TXT"));
}

// The language list, the language choice and a language file that are there but cannot be
// used each say why, in their own words, and leave the language as it was: "lang.txt" as a
// pipe or of 300 MB, "Default_Language.txt" as a pipe (read at start, written by a pick), and
// "Lang_menu_ger.txt" as a link to a device.
TEST_F(LanguageWindowsTest, ListChoiceAndFilesThatCannotBeUsedSayWhy) {
    const std::string list = dataDir / "Languages/lang.txt";
    const std::string listBytes = ReadBytes(list);
    QAction* languageItem = window->findChild<QAction*>(QStringLiteral("Language1"));
    // Said in a box, and nowhere as "Could not find" or "write-protected".
    const auto said = [&](const std::string& text) {
        bool found = false;
        for (const std::string& info : h.infos) {
            found = found || info.find(text) != std::string::npos;
            if (info.find("Could not find") != std::string::npos || info.find("write-protected") != std::string::npos)
                return false;
        }
        return found;
    };
    const auto infos = [&] {
        std::string all;
        for (const std::string& info : h.infos) all += info + "\n";
        return all;
    };

    fs::remove(list);
    ASSERT_EQ(mkfifo(list.c_str(), 0644), 0);
    h.infos.clear();
    languageItem->trigger();
    EXPECT_TRUE(said(list + " is not a regular file (a named pipe).")) << infos();
    EXPECT_TRUE(fs::is_fifo(list));
    picker->close();

    fs::remove(list);
    Touch(list, "German\r\n");
    fs::resize_file(list, 300u * 1024 * 1024);
    h.infos.clear();
    languageItem->trigger();
    EXPECT_TRUE(said(list + " is not read: its 314572800 bytes are more than a settings file can hold")) << infos();
    picker->close();

    fs::remove(list);
    Touch(list, listBytes);
    const std::string choice = dataDir / "Default_Language.txt";
    ASSERT_EQ(mkfifo(choice.c_str(), 0644), 0);
    h.infos.clear();
    ShellStartUp(*window);
    EXPECT_TRUE(said(choice + " is not a regular file (a named pipe).")) << infos();
    EXPECT_EQ(item("File1"), QStringLiteral("File"));
    h.infos.clear();
    pickLanguage("German");
    EXPECT_EQ(item("File1"), QStringLiteral("Datei"));
    EXPECT_TRUE(said("Could not save file " + choice + ": " + choice +
                         " is not a regular file (a named pipe); nothing was written to it."))
        << infos();
    EXPECT_TRUE(fs::is_fifo(choice));
    picker->close();
    pickLanguage("English");
    fs::remove(choice);

    const std::string german = dataDir / "Languages/Lang_menu_ger.txt";
    fs::remove(german);
    fs::create_symlink("/dev/null", german);
    h.infos.clear();
    pickLanguage("German");
    EXPECT_TRUE(said(german + " is not a regular file (a link to a device).")) << infos();
    EXPECT_EQ(item("File1"), QStringLiteral("File"));
    EXPECT_EQ(language->setting(), 0);
    EXPECT_TRUE(fs::is_symlink(german));
}

TEST_F(LanguageWindowsTest, EditorSavesOnlyWhatTheUserSaves) {
    const std::string file = dataDir / "Languages/Lang_menu_ger.txt";
    const std::string original = ReadBytes(file);
    pickLanguage("German");
    window->findChild<QAction*>(QStringLiteral("Language1"))->trigger();
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("EditLanguages")), Qt::LeftButton);
    ASSERT_TRUE(language->isVisible());
    QTest::mouseClick(language->findChild<QPushButton*>(QStringLiteral("E2")), Qt::LeftButton);
    EditBindForm* editor = language->editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle().toStdString().rfind("Edit left hand side: LANG_MENU_GER.TXT", 0), 0u);
    EXPECT_TRUE(editor->right()->isReadOnly());
    // The reference at the right: the built-in English texts, line for line.
    EXPECT_EQ(editor->right()->document()->findBlockByNumber(2).text(), QStringLiteral("File"));
    EXPECT_EQ(editor->left()->document()->findBlockByNumber(2).text(), QStringLiteral("Datei"));

    // Closed unchanged: no question, the file as it was.
    ASSERT_TRUE(editor->close());
    EXPECT_TRUE(h.questions.empty());
    EXPECT_EQ(ReadBytes(file), original);

    // A change, then Cancel: the editor stays open; No: closed, nothing saved.
    QTest::mouseClick(language->findChild<QPushButton*>(QStringLiteral("E2")), Qt::LeftButton);
    QPlainTextEdit* left = editor->left();
    QTextCursor c(left->document()->findBlockByNumber(2));
    c.select(QTextCursor::LineUnderCursor);
    left->setTextCursor(c);
    QTest::keyClicks(left, QStringLiteral("Akte"));
    h.answers = {Answer::Cancel};
    EXPECT_FALSE(editor->close());
    EXPECT_TRUE(editor->isVisible());
    // Asked in the language of the windows: German's "Speichern von" (save of) and the file.
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], "Speichern von LANG_MENU_GER.TXT?");
    h.answers = {Answer::No};
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_EQ(item("File1"), QStringLiteral("Datei"));

    // <Update> saves and applies at once.
    QTest::mouseClick(language->findChild<QPushButton*>(QStringLiteral("E2")), Qt::LeftButton);
    c = QTextCursor(left->document()->findBlockByNumber(2));
    c.select(QTextCursor::LineUnderCursor);
    left->setTextCursor(c);
    QTest::keyClicks(left, QStringLiteral("Akte"));
    editor->findChild<QAction*>(QStringLiteral("Update1"))->trigger();
    EXPECT_EQ(item("File1"), QStringLiteral("Akte"));
    const LanguageText saved = ReadLanguageFile(file);
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.lines[2], "Akte");
    EXPECT_EQ(ReadBytes(file).size(), original.size() - 2);  // "Datei" → "Akte": one UTF-16 unit less
    // Closed after saving: no question.
    h.questions.clear();
    EXPECT_TRUE(editor->close());
    EXPECT_TRUE(h.questions.empty());
}

TEST_F(LanguageWindowsTest, SettingsWindowClearsToEnglishAndCreatesFiles) {
    pickLanguage("German");
    language->show();
    QTest::mouseClick(language->findChild<QPushButton*>(QStringLiteral("cl2")), Qt::LeftButton);
    EXPECT_EQ(item("File1"), QStringLiteral("File"));
    EXPECT_EQ(language->LangFileName, "");
    // Create: a new empty file, opened in the editor; an existing name is refused.
    language->setFileChooser([this](bool save, std::string& chosen) {
        EXPECT_TRUE(save);
        chosen = dataDir / "Languages/Lang_menu_tst.txt";
        return true;
    });
    QTest::mouseClick(language->findChild<QPushButton*>(QStringLiteral("C2")), Qt::LeftButton);
    EXPECT_TRUE(fs::exists(dataDir / "Languages/Lang_menu_tst.txt"));
    EXPECT_TRUE(language->editor()->isVisible());
    EXPECT_EQ(item("File1"), QStringLiteral("File"));
    language->editor()->close();
    h.infos.clear();
    QTest::mouseClick(language->findChild<QPushButton*>(QStringLiteral("C2")), Qt::LeftButton);
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], (dataDir / "Languages/Lang_menu_tst.txt") + " already exists!");
    // The radio group: back to English and to the file.
    language->LangFileName = dataDir / "Languages/Lang_menu_ger.txt";
    QTest::mouseClick(language->findChild<QWidget*>(QStringLiteral("LangGroup1")), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(item("File1"), QStringLiteral("Datei"));
    QTest::mouseClick(language->findChild<QWidget*>(QStringLiteral("LangGroup0")), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(item("File1"), QStringLiteral("File"));
    EXPECT_FALSE(language->findChild<QWidget*>(QStringLiteral("F2"))->isEnabled());
}

// The input windows of F6 and F5, the bitmap editor's tool bars and menus and its status line,
// switched to German by a person: every text the German file has an entry for shows the file's
// text, the open windows included.
TEST_F(LanguageWindowsTest, DialogsShowTheGermanFilesTexts) {
    // The shipped file opens with a title line and an empty line; entry i is line i + 2.
    const LanguageText file = ReadLanguageFile(kLanguages + "/Lang_menu_ger.txt");
    ASSERT_TRUE(file.ok) << file.error;
    ASSERT_GT(file.lines.size(), 900u);
    ASSERT_TRUE(file.lines[1].empty());
    const auto german = [&](int i) { return QString::fromStdString(file.lines[static_cast<std::size_t>(i) + 2]).trimmed(); };
    const auto english = [](int i) { return QString::fromStdString(LangMenuText(i)); };
    const auto open = [&](const char* item, const char* name) {
        window->findChild<QAction*>(QString::fromLatin1(item))->trigger();
        auto* w = window->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_TRUE(w && w->isVisible()) << name;
        return w;
    };
    // F6, F5 and the bitmap editor, open while the language changes.
    QWidget* bc = open("Boundaryconditions1", "BCform");
    QWidget* therm = open("Thermalproperties1", "ThermForm");
    auto* bitmap = qobject_cast<BitmapEditorWindow*>(open("Bitmapeditor1", "frmMain"));
    ASSERT_TRUE(bc && therm && bitmap);
    auto* modTypes = window->findChild<QWidget*>(QStringLiteral("ModTypeForm"));
    ASSERT_NE(modTypes, nullptr);
    const auto countLabel = [](QWidget* w) {
        auto* l = qobject_cast<QLabel*>(w->findChild<CountField*>()->parentWidget()->layout()->itemAt(0)->widget());
        EXPECT_NE(l, nullptr);
        return l ? l->text() : QString();
    };
    const auto defaultRow = [&] {
        return therm->findChild<InputTable*>()->model()->text(0, ThermWindow::kColN);
    };
    const auto defaultType = [&] {
        InputTableModel* m = bc->findChild<InputTable*>()->model();
        return m->data(m->index(0, BCWindow::kColBounds), Qt::DisplayRole).toString();
    };
    const auto toolText = [&](int tool) { return bitmap->toolButton(tool)->text(); };
    const auto itemText = [&](const char* name) { return bitmap->action(name)->text(); };
    // The CAD viewer's "Show black&white", its "&" written "&&" so that it is no mnemonic.
    auto* blackWhite = window->findChild<QAction*>(QStringLiteral("btnBlackWhite"));
    ASSERT_NE(blackWhite, nullptr);
    const QString blackWhiteText = blackWhite->text();
    EXPECT_EQ(blackWhiteText, QString(english(888)).replace(QStringLiteral("&"), QStringLiteral("&&")));

    // The texts as the windows are built: the count label is its entry with an arrow after it.
    const QString typesLabel = countLabel(bc);
    ASSERT_TRUE(typesLabel.startsWith(english(169))) << typesLabel.toStdString();
    const QString arrow = typesLabel.mid(english(169).size());
    EXPECT_EQ(countLabel(modTypes), typesLabel);
    EXPECT_EQ(defaultRow(), english(168));
    EXPECT_EQ(defaultType(), english(168));
    EXPECT_EQ(itemText("File1"), QStringLiteral("&") + english(0));

    pickLanguage("German");
    // Tools 1, 3, 4 and 6 to 11 have entries; zoom (0), dropper (2) and line (5) have none.
    const std::pair<int, int> tools[] = {{1, 363}, {3, 365}, {4, 366}, {6, 368}, {7, 370},
                                         {8, 371}, {9, 372}, {10, 373}, {11, 374}};
    struct Case {
        const char* what;
        QString shown, expected;
    };
    std::vector<Case> cases = {
        {"F6 caption", bc->windowTitle(), german(19) + QStringLiteral(" (F6)")},
        {"F6 count label", countLabel(bc), german(169) + arrow},
        {"modification types count label", countLabel(modTypes), german(169) + arrow},
        {"F5 caption", therm->windowTitle(), german(16) + QStringLiteral(" (F5)")},
        {"F5 count label", countLabel(therm), german(163) + QStringLiteral(":")},
        {"F5 default row", defaultRow(), german(168)},
        {"F6 default type", defaultType(), german(168)},
        {"bitmap caption", bitmap->windowTitle().section(QStringLiteral(" ("), 0, 0), german(354)},
        {"bitmap File menu", itemText("File1"), QStringLiteral("&") + german(0)},
        {"bitmap New", itemText("New1"), german(1) + QStringLiteral("...")},
        {"bitmap Open", itemText("Open1"), german(2)},
        {"bitmap Save", itemText("Save1"), german(3)},
        {"bitmap Save As", itemText("SaveAs1"), german(4)},
        {"bitmap Print", itemText("Print1"), german(97)},
        {"bitmap Exit", itemText("Exit1"), german(6)},
        {"bitmap zoom in", itemText("BtnZoomIn"), german(375)},
        {"bitmap zoom out", itemText("BtnZoomOut"), german(377)},
        {"bitmap Undo", itemText("Undo1"), german(355)},
        {"CAD viewer black and white", blackWhite->text(), QString(german(888)).replace(QStringLiteral("&"), QStringLiteral("&&"))},
    };
    for (const auto& [tool, entry] : tools)
        cases.push_back({"bitmap tool", toolText(tool), german(entry)});
    for (const Case& c : cases) {
        EXPECT_FALSE(c.expected.trimmed().isEmpty()) << c.what;
        EXPECT_EQ(c.shown.toStdString(), c.expected.toStdString()) << c.what;
    }
    // The bitmap editor's status line after a tool that draws with the current material: the
    // material's name and the file's note that it can also be drawn in white.
    QTest::mouseClick(bitmap->toolButton(4), Qt::LeftButton);
    const QString status = bitmap->statusText();
    EXPECT_TRUE(status.startsWith(QLatin1Char('[')) && status.endsWith(QStringLiteral("] (") + german(396) + QStringLiteral(")")))
        << status.toStdString();
    EXPECT_TRUE(nodra::testing::SaveScreenshot(bitmap, "bitmap-editor-german.png"));

    // Back in English: every text is the window's own again, its mnemonic and arrow included.
    pickLanguage("English");
    EXPECT_EQ(countLabel(bc), typesLabel);
    EXPECT_EQ(bc->windowTitle(), english(19) + QStringLiteral(" (F6)"));
    EXPECT_EQ(defaultRow(), english(168));
    EXPECT_EQ(defaultType(), english(168));
    EXPECT_EQ(itemText("File1"), QStringLiteral("&") + english(0));
    EXPECT_EQ(itemText("New1"), english(1) + QStringLiteral("..."));
    EXPECT_EQ(blackWhite->text(), blackWhiteText);
    for (const auto& [tool, entry] : tools) EXPECT_EQ(toolText(tool), english(entry)) << tool;
}

// A language file is text from outside: an entry that looks like HTML is shown as written in
// labels, tool tips and chart titles, and the next language still finds every entry.
TEST_F(LanguageWindowsTest, EntriesWithTagsAreShownAsWritten) {
    // The German file with every entry in bold tags.
    const std::string german = ReadBytes(dataDir / "Languages/Lang_menu_ger.txt");
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(german.data() + 2),
                                            static_cast<qsizetype>((german.size() - 2) / 2));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype k = 2; k < lines.size(); ++k)
        if (!lines[k].isEmpty()) lines[k] = QStringLiteral("<b>") + lines[k] + QStringLiteral("</b>");
    const QString tagged = lines.join(QStringLiteral("\r\n"));
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(tagged.utf16()), static_cast<std::size_t>(tagged.size()) * 2);
    Touch(dataDir / "tagged.txt", bytes);

    auto* chartView = new QChartView(window.get());
    chartView->chart()->setTitle(QString::fromStdString(LangMenuText(517)));
    // Windows whose labels and tips carry entries, open while the language changes.
    for (const char* item : {"Boundaryconditions1", "Bitmapeditor1"})
        window->findChild<QAction*>(QString::fromLatin1(item))->trigger();

    // Every label and tool tip of the program, and how it shows.
    struct Seen {
        int labels = 0, tips = 0;
        std::string rich;  // texts that would be drawn as HTML, one a line
    };
    const auto look = [](const QString& mark) {
        Seen s;
        const auto tip = [&](const QString& t) {
            if (!t.contains(mark)) return;
            ++s.tips;
            if (Qt::mightBeRichText(t)) s.rich += "tip " + t.toStdString() + "\n";
        };
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* l = qobject_cast<QLabel*>(w); l && l->text().contains(mark)) {
                ++s.labels;
                if (l->textFormat() != Qt::PlainText) s.rich += "label " + l->text().toStdString() + "\n";
            }
            tip(w->toolTip());
            for (QAction* a : w->actions()) tip(a->toolTip());
        }
        return s;
    };

    language->setFileChooser([&](bool, std::string& chosen) {
        chosen = dataDir / "tagged.txt";
        return true;
    });
    language->changeClick();
    EXPECT_TRUE(h.infos.empty()) << (h.infos.empty() ? "" : h.infos[0]);
    ASSERT_EQ(item("File1"), QStringLiteral("<b>Datei</b>"));
    const Seen labelsAndTips = look(QStringLiteral("<b>"));
    EXPECT_GT(labelsAndTips.labels, 0);
    EXPECT_EQ(labelsAndTips.rich, "");
    // A tip shows its entry through escaped HTML: the tags are text.
    const Seen escapedTips = look(QStringLiteral("&lt;b&gt;"));
    EXPECT_GT(escapedTips.tips, 0);
    EXPECT_EQ(chartView->chart()->title(), QStringLiteral("&lt;b&gt;Temperaturfeld T(x,y)&lt;/b&gt;"));

    // Back to English: every entry is found again, the escaped ones included.
    pickLanguage("English");
    EXPECT_EQ(item("File1"), QStringLiteral("File"));
    EXPECT_EQ(look(QStringLiteral("&lt;b&gt;")).tips, 0);
    const Seen left = look(QStringLiteral("<b>"));
    EXPECT_EQ(left.labels + left.tips, 0) << left.rich;
    EXPECT_EQ(chartView->chart()->title(), QStringLiteral("Temperature field T(x,y)"));
}
