// The material editor and the pick list, used as a person uses them: typing into the fields,
// turning the pages, clicking items and buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/Screenshot.h"
#include "fixtures/TempFolder.h"
#include "preproc/MaterialFile.h"
#include "preproc/ui/MaterialEditorWindow.h"
#include "preproc/ui/MaterialPickListWindow.h"

namespace nodra {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The program's own default material file.
const std::string kDefaultMtl = std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl";

TRec Rec(const std::string& name, const std::string& lx, const std::string& ly, const std::string& c) {
    TRec r;
    r.MatName = name;
    r.LxName = lx;
    r.LyName = ly;
    r.CapName = c;
    return r;
}

// A record button by its hint, as a person finds it.
QToolButton* RecordButton(QWidget* editor, const char* hint) {
    for (QToolButton* b : editor->findChildren<QToolButton*>())
        if (b->toolTip() == QLatin1String(hint)) return b;
    ADD_FAILURE() << hint;
    return nullptr;
}

void ClickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

class MaterialWindowsTest : public ::testing::Test {
protected:
    MaterialWindowsTest() {
        M.DataList.Add(Rec("Concrete", "1.7", "1.7", "2.1"));
        M.DataList.Add(Rec("Brick", "0.6", "0.6", "1.4"));
        M.DataList.AddBasic();
        P->MtlFileName = "MINE.MTL";
        M.ReadFrom = dir / "MINE.MTL";  // the file the list stands for
        editor = std::make_unique<MaterialEditorWindow>(*P, M, [this] { return dir.str(); });
    }
    ScriptedHost host;
    ScopedHost scope{host};
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    Materials M;
    TempFolder dir;
    std::unique_ptr<MaterialEditorWindow> editor;
};

TEST_F(MaterialWindowsTest, EditingARecordAndSavingOnClose) {
    editor->show();
    // The edit page comes first, on the selected entry.
    ASSERT_EQ(editor->notebook()->currentIndex(), 1);
    ASSERT_EQ(editor->recState(), TRecState::rsEdit);
    const std::string first = M.DataList.at(0).MatName;
    EXPECT_EQ(editor->nameField()->text().toStdString(), first);
    EXPECT_EQ(editor->numberLabel()->text(), QStringLiteral("Number: 1"));

    // Go to Concrete with the list, then edit its values and its brush.
    ClickTab(editor->notebook(), 0);
    editor->list()->setCurrentRow(M.DataList.IndexOf("Concrete"));
    ClickTab(editor->notebook(), 1);
    ASSERT_EQ(editor->nameField()->text(), QStringLiteral("Concrete"));
    Retype(editor->lxField(), QStringLiteral("2.3"));
    Retype(editor->capField(), QStringLiteral("abc"));
    QTest::mouseClick(editor->brushButton(kStyleCross), Qt::LeftButton);
    EXPECT_TRUE(editor->modified());
    QTest::mouseClick(editor->updateButton(), Qt::LeftButton);
    EXPECT_EQ(editor->notebook()->currentIndex(), 0);
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_EQ(host.infos[0], "Invalid heat capacity. Value will be set to 1.");
    const TRec& concrete = M.DataList.at(M.DataList.IndexOf("Concrete"));
    EXPECT_EQ(concrete.LxName, "2.3");
    EXPECT_EQ(concrete.LyName, "1.7");
    EXPECT_EQ(concrete.CapName, "1.0");
    EXPECT_EQ(concrete.MyStyle, kStyleCross);

    // A new record through the Record menu.
    editor->action("InsertRecord1")->trigger();
    ASSERT_EQ(editor->notebook()->currentIndex(), 1);
    EXPECT_EQ(editor->recState(), TRecState::rsNew);
    EXPECT_TRUE(editor->nameField()->text().isEmpty());
    QTest::keyClicks(editor->nameField(), QStringLiteral("Aerated concrete"));
    Retype(editor->lxField(), QStringLiteral("0.12"));
    Retype(editor->lyField(), QStringLiteral("0.12"));
    Retype(editor->capField(), QStringLiteral("0.5"));
    QTest::mouseClick(editor->updateButton(), Qt::LeftButton);
    const int aerated = M.DataList.IndexOf("Aerated concrete");
    ASSERT_GE(aerated, 0);
    EXPECT_EQ(editor->list()->currentRow(), aerated);
    EXPECT_EQ(editor->list()->item(aerated)->text(), QStringLiteral("Aerated concrete"));
    EXPECT_EQ(editor->totalLabel()->text().toStdString(), "Total number: " + std::to_string(M.DataList.count()));

    // A second record under a name in another case is refused by name.
    editor->action("InsertRecord1")->trigger();
    QTest::keyClicks(editor->nameField(), QStringLiteral("BRICK"));
    QTest::mouseClick(editor->updateButton(), Qt::LeftButton);
    EXPECT_EQ(host.infos.back(), "BRICK already exists. This will not be replaced.");
    EXPECT_EQ(M.DataList.at(M.DataList.IndexOf("brick")).LxName, "0.6");

    // Closing asks to save to the material file; Yes writes it.
    host.answers = {Answer::Yes};
    bool notified = false;
    const int id = M.AddListener([&notified] { notified = true; });
    editor->close();
    M.RemoveListener(id);
    EXPECT_FALSE(editor->isVisible());
    ASSERT_FALSE(host.questions.empty());
    EXPECT_EQ(host.questions.back().rfind("Do you want to save to file MINE.MTL ?\r\n\r\n(If you do not save", 0), 0u);
    EXPECT_TRUE(notified);
    Materials back;
    ASSERT_TRUE(ReadMaterialFile(*P, back, dir / "MINE.MTL", false, dir.str()));
    EXPECT_EQ(back.DataList.entries(), M.DataList.entries());
}

// The program's default file, as a person has it, read into the editor's list.
class DefaultFileEditorTest : public MaterialWindowsTest {
protected:
    void SetUp() override {
        fs::copy_file(kDefaultMtl, dir / "Default.mtl", fs::copy_options::overwrite_existing);
        ASSERT_TRUE(editor->ReadFile(dir / "Default.mtl", false));
        count = M.DataList.count();
    }
    int at(const char* name) const { return M.DataList.IndexOf(name); }
    const TRec& rec(const char* name) const { return M.DataList.at(M.DataList.IndexOf(name)); }
    // Shows `name` on the Edit page as a person gets there: the list, then the Edit tab.
    void showOnEditPage(const char* name) {
        ClickTab(editor->notebook(), 0);
        editor->list()->setCurrentRow(at(name));
        ClickTab(editor->notebook(), 1);
        ASSERT_EQ(editor->nameField()->text().toStdString(), name);
    }
    void closeAnswering(Answer a) {
        host.answers = {a};
        editor->close();
        host.answers.clear();
        ASSERT_FALSE(editor->isVisible());
    }
    std::vector<TRec> savedFile() {
        Materials back;
        EXPECT_TRUE(ReadMaterialFile(*P, back, dir / "Default.mtl", false, dir.str()));
        return back.DataList.entries();
    }
    int count = 0;
};

const char* const k2000 = "Concrete, medium density 2000 kg/m3";
const char* const k2200 = "Concrete, medium density 2200 kg/m3";

// Record > Delete Record removes the entry selected, chosen on the List page or shown on the
// Edit page, from the session's list and, saved, from the file; the Edit page then shows the
// entry after it, never the deleted one.
TEST_F(DefaultFileEditorTest, DeleteRecordRemovesTheSelectedEntry) {
    struct Case {
        bool onEditPage;
        Answer save;
    } cases[] = {{false, Answer::No}, {false, Answer::Yes}, {true, Answer::No}, {true, Answer::Yes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.onEditPage ? "Edit page, " : "List page, ") + (c.save == Answer::Yes ? "saved" : "not saved"));
        fs::copy_file(kDefaultMtl, dir / "Default.mtl", fs::copy_options::overwrite_existing);
        ASSERT_TRUE(editor->ReadFile(dir / "Default.mtl", false));
        editor->show();
        ClickTab(editor->notebook(), 0);
        editor->list()->setCurrentRow(at(k2000));
        if (c.onEditPage) showOnEditPage(k2000);
        editor->action("DeleteRecord1")->trigger();
        EXPECT_LT(at(k2000), 0);
        ASSERT_GE(at(k2200), 0);
        EXPECT_EQ(editor->list()->currentRow(), at(k2200));
        if (c.onEditPage) {
            EXPECT_EQ(editor->nameField()->text().toStdString(), k2200);
        }
        closeAnswering(c.save);
        EXPECT_EQ(M.DataList.count(), count - 1);
        EXPECT_LT(at(k2000), 0);
        ASSERT_GE(at(k2200), 0);
        EXPECT_EQ(rec(k2200).LxName, "1.65");
        if (c.save == Answer::Yes) {
            EXPECT_EQ(savedFile(), M.DataList.entries());
        }
    }
}

// A value typed on the Edit page and then left with a record button is kept as leaving the
// page keeps it: Carpet's λx 0.99, then ">" and "<", shows 0.99 again and the list holds it.
TEST_F(DefaultFileEditorTest, RecordButtonsKeepAValueJustTyped) {
    const char* const buttons[] = {"Goto Next Record", "Goto Previous Record", "Goto First Record", "Goto Last Record"};
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(editor->ReadFile(dir / "Default.mtl", false));
        editor->show();
        showOnEditPage("Carpet");
        Retype(editor->lxField(), QStringLiteral("0.99"));
        QTest::mouseClick(RecordButton(editor.get(), button), Qt::LeftButton);
        EXPECT_EQ(rec("Carpet").LxName, "0.99");
        EXPECT_EQ(rec("Carpet").LyName, "0.06");
        EXPECT_EQ(M.DataList.count(), count);
        closeAnswering(Answer::No);
    }
    ASSERT_TRUE(editor->ReadFile(dir / "Default.mtl", false));
    editor->show();
    showOnEditPage("Carpet");
    Retype(editor->lxField(), QStringLiteral("0.99"));
    QTest::mouseClick(RecordButton(editor.get(), "Goto Next Record"), Qt::LeftButton);
    EXPECT_EQ(editor->list()->currentRow(), at("Carpet") + 1);
    QTest::mouseClick(RecordButton(editor.get(), "Goto Previous Record"), Qt::LeftButton);
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Carpet"));
    EXPECT_EQ(editor->lxField()->text(), QStringLiteral("0.99"));
    closeAnswering(Answer::No);
}

// The other commands that take the Edit page elsewhere neither lose the record it shows nor
// store it over another entry: Insert and Modify Record, Save, Open, Merge, and New.
TEST_F(DefaultFileEditorTest, TheRecordShownIsNeitherLostNorStoredOverAnother) {
    fs::copy_file(kDefaultMtl, dir / "Other.mtl");
    editor->setFileChooser([this](bool, std::string& name) {
        name = dir / "Other.mtl";
        return true;
    });
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    } cases[] = {
        {"Insert Record after a typed value",
         [&] {
             showOnEditPage("Carpet");
             Retype(editor->lxField(), QStringLiteral("0.99"));
             editor->action("InsertRecord1")->trigger();
             EXPECT_EQ(editor->recState(), TRecState::rsNew);
             EXPECT_TRUE(editor->nameField()->text().isEmpty());
         },
         [&] { EXPECT_EQ(rec("Carpet").LxName, "0.99"); }},
        {"Modify Record while a new record is typed",
         [&] {
             ClickTab(editor->notebook(), 0);
             editor->list()->setCurrentRow(at("Carpet"));
             editor->action("InsertRecord1")->trigger();
             QTest::keyClicks(editor->nameField(), QStringLiteral("Typed new"));
             editor->action("ModifyRecord1")->trigger();
         },
         [&] {
             EXPECT_EQ(M.DataList.count(), count + 1);
             ASSERT_GE(at("Carpet"), 0);
             EXPECT_EQ(rec("Carpet").LxName, "0.06");
             EXPECT_GE(at("Typed new"), 0);
         }},
        {"Save after a typed value",
         [&] {
             showOnEditPage("Carpet");
             Retype(editor->lxField(), QStringLiteral("0.99"));
             editor->action("Save1")->trigger();
             const auto file = savedFile();
             const auto carpet = std::find_if(file.begin(), file.end(), [](const TRec& r) { return r.MatName == "Carpet"; });
             ASSERT_NE(carpet, file.end());
             EXPECT_EQ(carpet->LxName, "0.99");
         },
         [&] { EXPECT_EQ(rec("Carpet").LxName, "0.99"); }},
        {"Open after a typed value",
         [&] {
             showOnEditPage("Carpet");
             Retype(editor->lxField(), QStringLiteral("0.99"));
             host.answers = {Answer::Yes};
             editor->action("Open1")->trigger();
             ASSERT_FALSE(host.questions.empty());
             EXPECT_EQ(host.questions.back().rfind("Do you want to save to file DEFAULT.MTL ?", 0), 0u);
             const auto file = savedFile();
             const auto carpet = std::find_if(file.begin(), file.end(), [](const TRec& r) { return r.MatName == "Carpet"; });
             ASSERT_NE(carpet, file.end());
             EXPECT_EQ(carpet->LxName, "0.99");
         },
         [&] { EXPECT_EQ(rec("Carpet").LxName, "0.06"); }},  // the opened file's
        {"Merge after a typed value",
         [&] {
             showOnEditPage("Carpet");
             Retype(editor->lxField(), QStringLiteral("0.99"));
             editor->action("Merge1")->trigger();
         },
         [&] { EXPECT_EQ(rec("Carpet").LxName, "0.99"); }},
        {"New on the Edit page",
         [&] {
             showOnEditPage(k2000);
             editor->action("New1")->trigger();
         },
         [&] {
             EXPECT_EQ(M.DataList.count(), static_cast<int>(ReservedMaterials().size()));
             EXPECT_LT(at(k2000), 0);
             for (const TRec& r : ReservedMaterials()) EXPECT_EQ(M.DataList.at(M.DataList.IndexOf(r.MatName)), r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::copy_file(kDefaultMtl, dir / "Default.mtl", fs::copy_options::overwrite_existing);
        ASSERT_TRUE(editor->ReadFile(dir / "Default.mtl", false));
        host.questions.clear();
        editor->show();
        c.act();
        closeAnswering(Answer::No);
        c.check();
    }
}

// "New" begins a list of the reserved entries under no file name, after the save question
// for a changed list; its first Save asks for a name instead of overwriting a file.
TEST_F(MaterialWindowsTest, NewBeginsAListOfTheReservedEntries) {
    struct Case {
        Answer answer;
        bool cleared;  // the list is the new one afterwards
        bool saved;    // MINE.MTL was written with the old list first
    } cases[] = {{Answer::Cancel, false, false}, {Answer::No, true, false}, {Answer::Yes, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        fs::remove(dir / "MINE.MTL");
        M.DataList.Clear();
        M.DataList.Add(Rec("Concrete", "1.7", "1.7", "2.1"));
        M.DataList.AddBasic();
        P->MtlFileName = "MINE.MTL";
        M.ReadFrom = dir / "MINE.MTL";
        M.NotifyChanged();
        editor->show();
        const auto old = M.DataList.entries();
        QTest::mouseClick(editor->brushButton(kStyleCross), Qt::LeftButton);
        ASSERT_TRUE(editor->modified());
        host.answers = {c.answer};
        host.questions.clear();
        editor->action("New1")->trigger();
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0].rfind("Do you want to save to file MINE.MTL ?", 0), 0u);
        EXPECT_EQ(fs::exists(dir / "MINE.MTL"), c.saved);
        if (c.saved) {
            Materials back;
            ASSERT_TRUE(ReadMaterialFile(*P, back, dir / "MINE.MTL", false, dir.str()));
            EXPECT_GE(back.DataList.IndexOf("Concrete"), 0);
            EXPECT_EQ(back.DataList.count(), static_cast<int>(old.size()));
            // The brush chosen before "New" went into the saved list.
            EXPECT_TRUE(std::any_of(back.DataList.entries().begin(), back.DataList.entries().end(),
                                    [](const TRec& r) { return r.MyStyle == kStyleCross; }));
            P->MtlFileName = "NONE";
        }
        if (!c.cleared) {
            EXPECT_EQ(M.DataList.count(), static_cast<int>(old.size()));
            EXPECT_EQ(P->MtlFileName, "MINE.MTL");
            host.answers = {Answer::No};
            editor->close();
            continue;
        }
        EXPECT_EQ(M.DataList.count(), static_cast<int>(ReservedMaterials().size()));
        for (const TRec& r : ReservedMaterials()) EXPECT_GE(M.DataList.IndexOf(r.MatName), 0) << r.MatName;
        EXPECT_LT(M.DataList.IndexOf("Concrete"), 0);
        EXPECT_EQ(editor->list()->count(), M.DataList.count());
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Material editor"));
        EXPECT_TRUE(editor->modified());

        // The first Save asks for the file; the list then goes by that name.
        int asked = 0;
        editor->setFileChooser([&](bool save, std::string& name) {
            ++asked;
            EXPECT_TRUE(save);
            name = dir / "FRESH.MTL";
            return true;
        });
        editor->action("Save1")->trigger();
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(fs::exists(dir / "MINE.MTL") && !c.saved);
        Materials back;
        ASSERT_TRUE(ReadMaterialFile(*P, back, dir / "FRESH.MTL", false, dir.str()));
        EXPECT_EQ(back.DataList.entries(), M.DataList.entries());
        EXPECT_EQ(P->MtlFileName, "FRESH.MTL");
        editor->action("Save1")->trigger();  // now by name, without asking
        EXPECT_EQ(asked, 1);
        editor->setFileChooser(nullptr);
        host.answers = {Answer::No};
        editor->close();
    }
}

// The material file named in capitals, or the default name, while the folder holds
// Default.mtl: Save As proposes that file as it is spelt, and Save writes it rather than a
// second file beside it.
TEST_F(MaterialWindowsTest, SaveGoesToTheFileAsItIsSpelt) {
    fs::copy_file(kDefaultMtl, dir / "Default.mtl");
    editor->show();
    // A list without a file is offered the default file's name.
    for (const char* named : {"", "DEFAULT.MTL", "default.MTL"}) {
        SCOPED_TRACE(named);
        M.ReadFrom = *named ? dir / named : std::string();
        std::string proposed;
        editor->setFileChooser([&proposed](bool save, std::string& name) {
            EXPECT_TRUE(save);
            proposed = name;
            return false;
        });
        editor->action("SaveAs1")->trigger();
        EXPECT_EQ(proposed, dir / "Default.mtl");
    }
    editor->setFileChooser(nullptr);
    M.ReadFrom = dir / "DEFAULT.MTL";
    editor->action("Save1")->trigger();
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir.str())) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Default.mtl"});
    Materials back;
    ASSERT_TRUE(ReadMaterialFile(*P, back, dir / "Default.mtl", false, dir.str()));
    EXPECT_EQ(back.DataList.entries(), M.DataList.entries());
    editor->close();
}

TEST_F(MaterialWindowsTest, ClosingIsRefusedForAnEmptyList) {
    editor->show();
    ClickTab(editor->notebook(), 0);
    while (M.DataList.count() > 0) editor->action("DeleteRecord1")->trigger();
    EXPECT_EQ(editor->list()->count(), 0);
    editor->close();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(host.infos.back(), "There must be at least one defined material!");
}

TEST_F(MaterialWindowsTest, OpeningAFileWithDuplicatesShowsThem) {
    MaterialList other;
    other.Add(Rec("CONCRETE", "9", "9", "9"));
    other.Add(Rec("Glass", "1", "1", "1.875"));
    std::string error;
    ASSERT_TRUE(WriteMaterialFile(other, dir / "OTHER.MTL", error));
    editor->setFileChooser([this](bool save, std::string& name) {
        EXPECT_FALSE(save);
        name = dir / "OTHER.MTL";
        return true;
    });
    editor->show();
    editor->action("Merge1")->trigger();
    EXPECT_EQ(host.infos.back(), "1 valid items added.");
    EXPECT_TRUE(editor->replacedPanel()->isVisibleTo(editor.get()));
    EXPECT_EQ(editor->replacedMemo()->toPlainText(), QStringLiteral("CONCRETE"));
    EXPECT_EQ(M.DataList.at(M.DataList.IndexOf("Concrete")).LxName, "1.7");
    EXPECT_GE(M.DataList.IndexOf("Glass"), 0);
    EXPECT_EQ(P->MtlFileName, "MINE.MTL");

    // A text file in format 2 merges the same way.
    std::ofstream(dir / "more.txt") << "Zinc;110;110;2.736;8421504\nglass;1;1;1\n";
    editor->setFileChooser([this](bool, std::string& name) {
        name = dir / "more.txt";
        return true;
    });
    editor->action("MergeText2")->trigger();
    EXPECT_EQ(host.infos.back(), "1 valid items added.");
    EXPECT_EQ(editor->replacedMemo()->toPlainText(), QStringLiteral("glass"));
    ASSERT_GE(M.DataList.IndexOf("Zinc"), 0);
    EXPECT_EQ(M.DataList.at(M.DataList.IndexOf("Zinc")).MyColor, 8421504);
    EXPECT_EQ(editor->list()->count(), M.DataList.count());

    editor->setFileChooser([this](bool, std::string& name) {
        name = dir / "OTHER.MTL";
        return true;
    });
    editor->action("Open1")->trigger();
    EXPECT_EQ(P->MtlFileName, "OTHER.MTL");
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Material list file OTHER.MTL"));
    EXPECT_LT(M.DataList.IndexOf("Brick"), 0);
    editor->close();
}

// File > Open on the Edit page shows the opened list's entry: turning to the List page
// afterwards stores nothing, neither the previous list's record over the new selection nor a
// warning that its name is taken.
TEST_F(MaterialWindowsTest, OpenOnTheEditPageLoadsTheFieldsAfresh) {
    std::string error;
    ASSERT_TRUE(WriteMaterialFile(M.DataList, dir / "MINE.MTL", error)) << error;
    MaterialList other;
    other.Add(Rec("Aluminium", "160", "160", "2.4"));
    other.Add(Rec("Brick", "0.8", "0.8", "1.5"));
    other.Add(Rec("Glass", "1", "1", "1.875"));
    ASSERT_TRUE(WriteMaterialFile(other, dir / "OTHER.MTL", error)) << error;
    Materials expected;
    ASSERT_TRUE(ReadMaterialFile(*P, expected, dir / "OTHER.MTL", false, dir.str()));
    editor->setFileChooser([this](bool, std::string& name) {
        name = dir / "OTHER.MTL";
        return true;
    });
    // Editing Brick (a name the opened file has at another place) or Concrete (a name it
    // lacks) when the file is opened.
    for (const char* name : {"Brick", "Concrete"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(editor->ReadFile(dir / "MINE.MTL", false));
        editor->show();
        ClickTab(editor->notebook(), 0);
        editor->list()->setCurrentRow(M.DataList.IndexOf(name));
        ClickTab(editor->notebook(), 1);
        ASSERT_EQ(editor->nameField()->text().toStdString(), name);
        host.infos.clear();
        editor->action("Open1")->trigger();
        ASSERT_EQ(editor->notebook()->currentIndex(), 1);
        const int row = editor->list()->currentRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(editor->nameField()->text().toStdString(), M.DataList.at(row).MatName);
        EXPECT_EQ(editor->lxField()->text().toStdString(), M.DataList.at(row).LxName);
        ClickTab(editor->notebook(), 0);
        EXPECT_TRUE(host.infos.empty()) << host.infos.front();
        EXPECT_EQ(M.DataList.entries(), expected.DataList.entries());
        host.answers = {Answer::No};
        editor->close();
    }
}

TEST_F(MaterialWindowsTest, EditorScreenshotWithTheDefaultFile) {
    ASSERT_TRUE(editor->ReadFile(kDefaultMtl, false));
    editor->show();
    ClickTab(editor->notebook(), 0);
    editor->findChild<QCheckBox*>()->setChecked(true);
    editor->list()->setCurrentRow(M.DataList.IndexOf("Concrete, reinforced 1% steel"));
    QTest::qWait(20);
    const QPixmap listPage = editor->grab();
    ClickTab(editor->notebook(), 1);
    EXPECT_EQ(editor->capField()->text(), QStringLiteral("2.3"));  // 2300 kg/m³ × 1000 J/(kg·K)
    QTest::qWait(20);
    const QPixmap editPage = editor->grab();
    // Both pages side by side.
    QImage image(listPage.width() + editPage.width() + 10, std::max(listPage.height(), editPage.height()),
                 QImage::Format_RGB32);
    image.fill(QColor(0xd8, 0xdc, 0xe0));
    QPainter painter(&image);
    painter.drawPixmap(0, 0, listPage);
    painter.drawPixmap(listPage.width() + 10, 0, editPage);
    painter.end();
    EXPECT_TRUE(testing::SaveScreenshot(image, "material-editor.png"));
    editor->close();
}

class PickListWindowTest : public MaterialWindowsTest {
protected:
    PickListWindowTest() {
        pickList = std::make_unique<MaterialPickListWindow>(*P, M, *editor, [this] { return dir.str(); });
        auto& hooks = pickListHooks();
        hooks.frontEditor = [] { return 1; };
        hooks.applyToDrawing = [this](const std::string& name, int index) { applied.emplace_back(name, index); };
        hooks.showPanelmat = [this](const std::string& name, int) { panel = name; };
        hooks.bitmapStatus = [this](const std::string& text) { status = text; };
        hooks.setBitmapMaterial = [this](int index) { pen = index; };
    }
    ~PickListWindowTest() override { pickListHooks() = PickListHooks{}; }

    void clickItem(int index) {
        QListWidget* l = pickList->list();
        l->scrollToItem(l->item(index));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(index)).center());
    }

    std::unique_ptr<MaterialPickListWindow> pickList;
    std::vector<std::pair<std::string, int>> applied;
    std::string panel, status;
    int pen = -2;
};

TEST_F(PickListWindowTest, PickingAMaterialReachesTheDrawingAndTheBitmap) {
    pickList->show();
    EXPECT_EQ(pickList->windowTitle().toStdString(), "Material file: MINE.MTL   Total number: " + std::to_string(M.DataList.count()));
    EXPECT_EQ(M.CurrentMaterialIndex, 0);
    QTest::mouseClick(pickList->showData(), Qt::LeftButton);
    const int concrete = M.DataList.IndexOf("Concrete");
    EXPECT_EQ(pickList->list()->item(concrete)->text(), QStringLiteral("Concrete    L=1.7 C=2.1"));

    clickItem(concrete);
    ASSERT_EQ(applied.size(), 1u);
    // The material's name, not the item's text with its values.
    EXPECT_EQ(applied[0], std::make_pair(std::string("Concrete"), concrete));
    EXPECT_EQ(panel, "Concrete");
    EXPECT_EQ(pen, concrete);
    EXPECT_EQ(M.CurrentMaterialIndex, concrete);
    const TRec values = TransferFromDataList(M.DataList, applied[0].second);
    EXPECT_EQ(values.LxName, "1.7");
    EXPECT_EQ(values.CapName, "2.1");

    // A modification area goes to the drawing but not to the bitmap pen.
    const int mod = M.DataList.IndexOf("MOD: A Heat source - Constant");
    clickItem(mod);
    EXPECT_EQ(applied.back(), std::make_pair(std::string("MOD: A Heat source - Constant"), mod));
    EXPECT_EQ(status, "\"MOD: A Heat source - Constant\" cannot be used in bitmap...");
    EXPECT_EQ(pen, concrete);
}

// A selection moved by a key picks as a click does: the material becomes the current one of
// the drawing tools and the pen, goes to the drawing's selection and shows on the panel.
TEST_F(PickListWindowTest, KeysPickAsAClickDoes) {
    pickList->show();
    const int brick = M.DataList.IndexOf("Brick"), concrete = M.DataList.IndexOf("Concrete");
    const int frame = M.DataList.IndexOf("Frame cavity"), steel = M.DataList.IndexOf("TDEP_STEEL");
    ASSERT_EQ(concrete, brick + 1);  // the list is sorted by name
    ASSERT_EQ(steel, M.DataList.count() - 1);
    clickItem(brick);
    struct Case {
        Qt::Key key;
        int to;
    } cases[] = {{Qt::Key_Down, concrete}, {Qt::Key_Up, brick}, {Qt::Key_F, frame}, {Qt::Key_End, steel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(M.DataList.at(c.to).MatName);
        const std::size_t picks = applied.size();
        QTest::keyClick(pickList->list(), c.key);
        ASSERT_EQ(pickList->selectedIndex(), c.to);
        EXPECT_EQ(M.CurrentMaterialIndex, c.to);
        EXPECT_EQ(pen, c.to);
        EXPECT_EQ(panel, M.DataList.at(c.to).MatName);
        ASSERT_EQ(applied.size(), picks + 1);
        EXPECT_EQ(applied.back(), std::make_pair(M.DataList.at(c.to).MatName, c.to));
    }
    // A key that moves nothing picks nothing: the last entry is selected already.
    const std::size_t picks = applied.size();
    QTest::keyClick(pickList->list(), Qt::Key_Down);
    EXPECT_EQ(applied.size(), picks);
}

// "Show data" changes the texts only: the caption keeps naming the list's file, and the
// material picked stays selected and current.
TEST_F(PickListWindowTest, ShowDataKeepsTheFileAndThePick) {
    pickList->show();
    const std::string caption = "Material file: MINE.MTL   Total number: " + std::to_string(M.DataList.count());
    ASSERT_EQ(pickList->windowTitle().toStdString(), caption);
    const int brick = M.DataList.IndexOf("Brick");
    clickItem(brick);
    // A data file read since that names no material file changes neither.
    P->MtlFileName = "NONE";
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        QTest::mouseClick(pickList->showData(), Qt::LeftButton);
        ASSERT_EQ(pickList->showData()->isChecked(), shown);
        EXPECT_EQ(pickList->windowTitle().toStdString(), caption);
        EXPECT_EQ(pickList->list()->item(brick)->text(), shown ? QStringLiteral("Brick    L=0.6 C=1.4") : QStringLiteral("Brick"));
        EXPECT_EQ(pickList->selectedIndex(), brick);
        EXPECT_EQ(M.CurrentMaterialIndex, brick);
        EXPECT_EQ(pen, brick);
        EXPECT_EQ(panel, "Brick");
    }
}

// Typing "MOD" finds "M" and "MO" on its way to the modification entry: none of those hits
// is a pick, so the current material, the pen, the panel and the drawing stay as they were.
TEST_F(PickListWindowTest, SearchSelectsButPicksNothing) {
    pickList->show();
    const int brick = M.DataList.IndexOf("Brick");
    clickItem(brick);
    const std::size_t picks = applied.size();
    pen = -2;
    panel.clear();
    for (const QString& typed : {QStringLiteral("M"), QStringLiteral("O"), QStringLiteral("D")}) {
        SCOPED_TRACE(typed.toStdString());
        QTest::keyClicks(pickList->searchField(), typed);
        EXPECT_EQ(M.CurrentMaterialIndex, brick);
        EXPECT_EQ(pen, -2);
        EXPECT_EQ(panel, "");
        EXPECT_EQ(applied.size(), picks);
    }
    const int mod = M.DataList.IndexOf("MOD: A Heat source - Constant");
    EXPECT_EQ(pickList->selectedIndex(), mod);
    // The entry found is picked as any entry is: by a click.
    clickItem(mod);
    ASSERT_EQ(applied.size(), picks + 1);
    EXPECT_EQ(applied.back().second, mod);
}

TEST_F(PickListWindowTest, SearchAndTheEditorFollowTheList) {
    pickList->show();
    QTest::keyClicks(pickList->searchField(), QStringLiteral("con"));
    EXPECT_EQ(pickList->selectedIndex(), M.DataList.IndexOf("Concrete"));
    // The editor opens on the selected entry; an entry added there shows in the pick list.
    QTimer::singleShot(0, editor.get(), [this] {
        EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Concrete"));
        editor->action("InsertRecord1")->trigger();
        QTest::keyClicks(editor->nameField(), QStringLiteral("Zinc"));
        QTest::mouseClick(editor->updateButton(), Qt::LeftButton);
        host.answers = {Answer::No};
        editor->close();
    });
    QTest::mouseClick(pickList->editButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    const int zinc = M.DataList.IndexOf("Zinc");
    ASSERT_GE(zinc, 0);
    EXPECT_EQ(pickList->list()->count(), M.DataList.count());
    EXPECT_EQ(pickList->list()->item(zinc)->text().left(4), QStringLiteral("Zinc"));
    EXPECT_EQ(pickList->selectedIndex(), zinc);
}

TEST_F(PickListWindowTest, DatabaseModeKeepsOneIndexRule) {
    std::ofstream(dir / "_DB.txt") << "101 Concretes\n202 Timber\n";
    MaterialList db;
    for (const char* n : {"_DB", "101A Concrete C20", "101B Concrete C30", "202A Pine", "202B Spruce"}) db.Add(TRec{n});
    M.DataList.Assign(db.entries());
    M.NotifyChanged();
    pickList->show();
    EXPECT_TRUE(pickList->fill().DatabaseMode);
    EXPECT_TRUE(pickList->indexList()->isVisible());
    EXPECT_EQ(pickList->indexList()->count(), 2);
    // The entry after the database name is selected, and that is the current material.
    EXPECT_EQ(pickList->selectedIndex(), 1);
    EXPECT_EQ(M.CurrentMaterialIndex, 1);
    EXPECT_EQ(pen, 1);
    EXPECT_EQ(pickList->indexList()->currentRow(), 0);
    // A group line selects its first material; a material selects its group line.
    QListWidget* groups = pickList->indexList();
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, groups->visualItemRect(groups->item(1)).center());
    EXPECT_EQ(pickList->selectedIndex(), M.DataList.IndexOf("202A Pine"));
    clickItem(M.DataList.IndexOf("101B Concrete C30"));
    EXPECT_EQ(groups->currentRow(), 0);
    EXPECT_EQ(M.CurrentMaterialIndex, M.DataList.IndexOf("101B Concrete C30"));
    // The database name itself picks nothing.
    const std::size_t picks = applied.size();
    clickItem(0);
    EXPECT_EQ(applied.size(), picks);
}

}  // namespace
}  // namespace nodra
