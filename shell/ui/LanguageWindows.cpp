/*
 * Builds three windows for the program's display language. LangForm switches between the built-in
 * English texts and a language file, and it also manages that file (change, edit, create, clear)
 * and the chart language list. LangInitForm lists the languages found in the language folder;
 * picking one goes through LangForm::TrySetLang and is saved with SaveLanguageChoice. EditBindForm
 * edits the language file in the left pane beside a read-only reference, then writes it and
 * reloads it into LangForm. LangForm's LangFileName and setting_ are the shared state, and the
 * main window is re-captioned each time the texts change.
 */
#include "shell/ui/LanguageWindows.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/PrintText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "input/ui/PrintStrings.h"
#include "shell/Folders.h"
#include "shell/LanguageFile.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowStacking.h"

namespace nodra {

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// An empty path is false without touching the file system; the error_code overload turns a failing
// check into false instead of an exception.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Something is there by the name, a regular file or not: a pipe, a folder or a link to a
// device is refused with its reason, where a missing file is passed over.
bool NameIsThere(const std::string& path) { return FileExists(path) || (!path.empty() && !NotARegularFileThere(path).empty()); }

// Only the file-name part is kept and passed through UpperCase; for example "/x/Lang_menu_swe.txt"
// keeps "Lang_menu_swe.txt".
std::string UpperName(const std::string& path) { return UpperCase(fs::path(path).filename().string()); }

// A file printer for the editor's "Print..." (one per program, so "Print Setup..." is kept).
QPrinter& EditorPrinter() {
    // A function-local static is created on first use and lives until the program ends, so the
    // settings from the page setup dialog carry over to each later print.
    static QPrinter printer;
    return printer;
}

constexpr const char* kLanguageHelp =
    "The menu texts, captions, hints and most messages can be shown in another language.\n\n"
    "A language file is a UTF-16 text file named \"Lang_menu_***.txt\" in the Languages folder, "
    "for example \"Lang_menu_swe.txt\" for Swedish: line j holds the text of entry j (after a "
    "free first line and an empty second one, when the file starts with them). An empty line "
    "keeps the English text.\n\n"
    "Please share new language files with the makers of NODRA, so that other users can have them too.";

}  // namespace

// ---- LangForm ------------------------------------------------------------------------------

LangForm::LangForm(MainWindow& main, Problem& P) : QDialog(&main), main_(main), P_(P) {
    setObjectName(QStringLiteral("LangForm"));
    setWindowTitle(QStringLiteral("Language"));
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox(QStringLiteral("Language setting: "), this);
    group->setObjectName(QStringLiteral("LangGroupBox"));
    auto* gl = new QVBoxLayout(group);
    // The button ids are the setting values 0 and 1, so idClicked hands setSetting the setting
    // directly.
    LangGroup = new QButtonGroup(this);
    const char* items[2] = {"Use default initial language (English)", "Use language files below"};
    for (int k = 0; k < 2; ++k) {
        settingButtons_[k] = new QRadioButton(QString::fromLatin1(items[k]), group);
        settingButtons_[k]->setObjectName(QStringLiteral("LangGroup%1").arg(k));
        LangGroup->addButton(settingButtons_[k], k);
        gl->addWidget(settingButtons_[k]);
    }
    settingButtons_[0]->setChecked(true);
    layout->addWidget(group);
    connect(LangGroup, &QButtonGroup::idClicked, this, [this](int id) { setSetting(id); });

    auto* menuText = new QGroupBox(QStringLiteral("Menu text: "), this);
    auto* ml = new QVBoxLayout(menuText);
    Label2 = new QLabel(QStringLiteral("File: "), menuText);
    // Plain text format, so a file name is shown literally and never read as markup.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setObjectName(QStringLiteral("Label2"));
    ml->addWidget(Label2);
    auto* fileButtons = new QHBoxLayout;
    F2 = new QPushButton(QStringLiteral("Change"), menuText);
    E2 = new QPushButton(QStringLiteral("Edit"), menuText);
    C2 = new QPushButton(QStringLiteral("Create"), menuText);
    cl2 = new QPushButton(QStringLiteral("Clear"), menuText);
    F2->setObjectName(QStringLiteral("F2"));
    E2->setObjectName(QStringLiteral("E2"));
    C2->setObjectName(QStringLiteral("C2"));
    cl2->setObjectName(QStringLiteral("cl2"));
    for (QPushButton* b : {F2, E2, C2, cl2}) fileButtons->addWidget(b);
    ml->addLayout(fileButtons);
    layout->addWidget(menuText);
    connect(F2, &QPushButton::clicked, this, &LangForm::changeClick);
    connect(E2, &QPushButton::clicked, this, &LangForm::editClick);
    connect(C2, &QPushButton::clicked, this, &LangForm::createClick);
    connect(cl2, &QPushButton::clicked, this, &LangForm::clearClick);

    auto* chart = new QGroupBox(QStringLiteral("Chart editor: "), this);
    auto* cl = new QVBoxLayout(chart);
    OvcSearchList1 = new QListWidget(chart);
    OvcSearchList1->setObjectName(QStringLiteral("OvcSearchList1"));
    // Rows follow the order of ChartLanguages(), so a row number is the chart language index used
    // by selectChartLanguage, ChartLanguageFor and LoadDefLanguage.
    for (const std::string& name : ChartLanguages()) OvcSearchList1->addItem(Q(name));
    cl->addWidget(OvcSearchList1);
    auto* setRow = new QHBoxLayout;
    LangLab = new QLabel(chart);
    LangLab->setObjectName(QStringLiteral("LangLab"));
    SetLangbtn = new QPushButton(QStringLiteral("Set"), chart);
    SetLangbtn->setObjectName(QStringLiteral("SetLangbtn"));
    setRow->addWidget(LangLab, 1);
    setRow->addWidget(SetLangbtn);
    cl->addLayout(setRow);
    layout->addWidget(chart);
    // Set only relabels the chosen chart language; no file is loaded.
    connect(SetLangbtn, &QPushButton::clicked, this, [this] { MySetLang(); });

    auto* bottom = new QHBoxLayout;
    HelpBtn = new QPushButton(QStringLiteral("Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(HelpBtn);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { InfoBox(P_, kLanguageHelp); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // The chart texts start in English.
    selectChartLanguage(kChartEnglish);
    // The editor's parent is the main window, not this dialog; MyShow places the editor over its
    // parent when that parent is a QMainWindow.
    editor_ = new EditBindForm(*this, P_, &main_);
    enableControls();
    resize(420, 520);
}

// Tried in order: the language folder, then the program's current folder setting, then the
// process's current folder.
std::string LangForm::langDir() const {
    const Folders& f = TheFolders();
    if (!f.LangDir.empty()) return f.LangDir;
    return f.CurrentDir.empty() ? CurrentFolder() : f.CurrentDir;
}

// The dialog's texts are fixed English strings set in the constructor, so there is nothing to
// re-caption.
void LangForm::applyCaptions() {}

// LangFileName and setting_ can change while the dialog is hidden (through TrySetLang or
// EditBindForm::updateFile), so the label and the enabled state are refreshed on each show.
void LangForm::showEvent(QShowEvent* event) {
    updateLabel();
    enableControls();
    QDialog::showEvent(event);
}

void LangForm::updateLabel() { Label2->setText(Q("File: " + UpperName(LangFileName))); }

// Every file and chart control is usable only under the "language files" setting; with the English
// default all of them are off.
void LangForm::enableControls() {
    const bool files = setting_ == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{F2, E2, C2, cl2, Label2, OvcSearchList1, SetLangbtn, LangLab})
        w->setEnabled(files);
}

void LangForm::setSetting(int setting) {
    // Any id other than 1 counts as 0, so settingButtons_[setting_] always indexes 0 or 1.
    setting_ = setting == 1 ? 1 : 0;
    {
        const QSignalBlocker block(LangGroup);
        settingButtons_[setting_]->setChecked(true);
    }
    settingChanged();
}

void LangForm::settingChanged() {
    // A missing file loads nothing and keeps its name; only a file that is there and refused is
    // dropped. The chart label is refreshed either way.
    if (setting_ == 1) {
        // A file that is there but refused is not in use: the label stops naming it.
        if (NameIsThere(LangFileName) && !Load_menu()) {
            LangFileName.clear();
            updateLabel();
        }
        MySetLang();
    } else {
        // Back to the built-in texts, with the main window re-captioned and the chart list on its
        // English row.
        loadDefaults();
        selectChartLanguage(kChartEnglish);
        LangLab->setText(QStringLiteral("(English)"));
    }
    enableControls();
}

bool LangForm::Load_menu() { return loadFile(LangFileName); }

// Only a successful load takes the name, updates the label and re-captions the main window; on
// failure nothing here changes.
bool LangForm::loadFile(const std::string& path) {
    if (!LoadLanguageFile(P_, path)) return false;
    LangFileName = path;
    updateLabel();
    main_.applyCaptions();
    return true;
}

void LangForm::loadDefaults() {
    ResetLangMenuText();
    main_.applyCaptions();
}

// -1 when no row is current.
int LangForm::chartLanguage() const { return OvcSearchList1->currentRow(); }

std::string LangForm::chartLanguageName() const {
    const QListWidgetItem* item = OvcSearchList1->currentItem();
    // Empty when no row is current; SaveLanguageChoice selects row 0 first, so it never writes
    // this empty name.
    return item ? item->text().toStdString() : std::string();
}

void LangForm::selectChartLanguage(int index) {
    // An index out of range, such as ChartLanguageFor's -1, leaves the current row as it was.
    if (index >= 0 && index < OvcSearchList1->count()) OvcSearchList1->setCurrentRow(index);
}

bool LangForm::MySetLang() {
    // The charts draw their titles and axis labels from the message table, so they follow the
    // language of the table; this choice names the language of the chart tools.
    const bool chosen = OvcSearchList1->currentItem() != nullptr;
    LangLab->setText(chosen ? QStringLiteral("(") + OvcSearchList1->currentItem()->text() + QStringLiteral(")")
                            : QStringLiteral("(Not set)"));
    return chosen;
}

void LangForm::TrySetLang(const std::string& name) {
    // For example, " en " becomes "EN", which has two characters and is ignored; "English" becomes
    // "ENGLISH", and any name containing "ENG" selects the built-in texts.
    const std::string s = UpperCase(Trim(name));
    if (s.size() <= 2) return;
    if (s.find("ENG") != std::string::npos) {
        setSetting(0);
        return;
    }
    // The file name that LanguageFileFor gives for the language is looked up in the language
    // folder in any letter case.
    const std::string path = FindFileNoCase(langDir(), LanguageFileFor(s));
    // A missing file loads nothing, without a word; one that is there but refused (a link to
    // a device, a damaged file) says why and leaves the language as it was.
    if (NameIsThere(path) && loadFile(path)) {
        // The setting and its button follow the load; the blocker keeps the group's signals from
        // firing while the button is checked.
        setting_ = 1;
        {
            const QSignalBlocker block(LangGroup);
            settingButtons_[1]->setChecked(true);
        }
        MySetLang();
        enableControls();
    }
    // The chart language is set on its own, whether a file was loaded or not; a negative result
    // means the name matched no chart language.
    const int chart = ChartLanguageFor(s);
    if (chart >= 0) {
        selectChartLanguage(chart);
        MySetLang();
    }
}

void LangForm::SaveLanguageChoice() {
    // Row 0 stands in for an unchosen chart language, so a name is always written.
    if (!OvcSearchList1->currentItem()) selectChartLanguage(0);
    std::string error;
    // The choice goes to the data folder, or to the current folder when there is none; the same
    // place is read by LoadDefLanguage at start.
    if (!WriteLanguageChoice(TheFolders().DataDir.empty() ? CurrentFolder() : TheFolders().DataDir, setting_ == 1,
                             LangFileName, chartLanguageName(), error))
        InfoBox(P_, error);
}

void LangForm::LoadDefLanguage() {
    const std::string dataDir = TheFolders().DataDir.empty() ? CurrentFolder() : TheFolders().DataDir;
    const LanguageChoice c = ReadLanguageChoice(dataDir);
    if (!c.exists) {
        // Missing: English without a word. There but not readable: English, and why.
        if (!c.error.empty()) InfoBox(P_, c.error + " The English texts are used.");
        ResetLangMenuText();
        return;
    }
    LangFileName = c.fileName;
    // Only '0' clears the setting here and only '1' is handled below; any other flag leaves
    // setting_ as it was but still ends with the English texts.
    if (c.flag == '0') setting_ = 0;
    if (!c.chartLanguage.empty()) {
        const auto& names = ChartLanguages();
        // Every entry matching the stored name is selected; its label is set only when the file
        // setting is on.
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == c.chartLanguage) {
                selectChartLanguage(static_cast<int>(k));
                if (c.flag == '1') MySetLang();
            }
    }
    // A name without folder lies in the language folder, in any letter case.
    if (LangFileName.find('/') == std::string::npos && LangFileName.find('\\') == std::string::npos)
        LangFileName = FindFileNoCase(langDir(), LangFileName);
    if (c.flag == '1') {
        if (NameIsThere(LangFileName)) {
            setting_ = 1;
            {
                const QSignalBlocker block(LangGroup);
                settingButtons_[1]->setChecked(true);
            }
            // setting_ is set to 1 first because Load_menu's success is what confirms it; on
            // failure both setting_ and the button go back to English.
            if (!Load_menu()) {
                // Refused, with its reason: the English texts, and no file in use.
                setting_ = 0;
                settingButtons_[0]->setChecked(true);
                LangFileName.clear();
                updateLabel();
            }
        } else {
            InfoBox(P_, "Could not find language file " + LangFileName);
            ResetLangMenuText();
        }
    } else {
        // "0", or anything else: the English texts.
        ResetLangMenuText();
    }
    enableControls();
}

bool LangForm::choose(bool save, std::string& name) {
    // A chooser set for tests replaces the dialog completely: it receives the proposal in name and
    // writes the chosen name back.
    if (chooser_) return chooser_(save, name);
    QFileDialog dialog(this, save ? QStringLiteral("Create new text-file") : QStringLiteral("Open language file"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening requires an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Language file (*.TXT *.txt)"), QStringLiteral("*.* (*)")});
    dialog.setDirectory(Q(langDir()));
    // Only the file-name part is proposed, because the folder is set separately;
    // "…/Lang_menu_***.txt" becomes "Lang_menu_***.txt".
    dialog.selectFile(Q(fs::path(name).filename().string()));
    // Overwriting is answered by "Create" itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The flag is set only while the dialog runs and is cleared whatever the outcome.
    P_.FileDialogOpen = true;
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    P_.FileDialogOpen = false;
    if (chosen) name = dialog.selectedFiles().first().toStdString();
    return chosen;
}

void LangForm::changeClick() {
    std::string name = langDir() + "Lang_menu*.txt";
    if (!choose(false, name)) return;
    // A refused file says why and leaves the file in use, and the label, as they were.
    loadFile(name);
}

void LangForm::editClick() {
    // Without a regular file to edit: something else at that name is reported, and otherwise the
    // user is asked to choose a file. The second check stops when that choice was cancelled or
    // refused.
    if (!FileExists(LangFileName)) {
        // There but no file to edit (a pipe, a folder): said, rather than a dialog that
        // pretends nothing was chosen.
        if (NameIsThere(LangFileName)) {
            InfoBox(P_, NotARegularFileThere(LangFileName));
            return;
        }
        changeClick();
    }
    if (!FileExists(LangFileName)) return;
    // MyShow returns true only when it opened the file in the editor; the file is then loaded
    // again into the program's texts.
    if (editor_->MyShow()) Load_menu();
}

void LangForm::createClick() {
    std::string name = langDir() + "Lang_menu_***.txt";
    if (!choose(true, name)) return;
    // Overwrite confirmation is off in the dialog, so any existing name is refused here.
    if (fs::exists(name)) {
        InfoBox(P_, name + " already exists!");
        return;
    }
    std::string error;
    // The new file starts empty; as the help text says, empty lines keep the English texts.
    if (!WriteFileAtomic(name, std::string(), error)) {
        InfoBox(P_, error);
        return;
    }
    // The new file becomes the file in use and opens in the editor, then it is loaded.
    LangFileName = name;
    updateLabel();
    editor_->MyShow();
    Load_menu();
}

void LangForm::clearClick() {
    // The file and the label are cleared and the built-in texts return; setting_ keeps its value.
    LangFileName.clear();
    Label2->setText(QStringLiteral("File: "));
    loadDefaults();
}

// ---- LangInitForm --------------------------------------------------------------------------

LangInitForm::LangInitForm(LangForm& settings, Problem& P, QWidget* parent)
    : QDialog(parent), settings_(settings), P_(P) {
    setObjectName(QStringLiteral("LangInitForm"));
    setWindowTitle(QStringLiteral("Set Language"));
    auto* layout = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(ListBox1);
    auto* row = new QHBoxLayout;
    auto* edit = new QPushButton(QStringLiteral("Edit/add languages"), this);
    edit->setObjectName(QStringLiteral("EditLanguages"));
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    row->addWidget(edit);
    row->addStretch();
    row->addWidget(closeButton);
    layout->addLayout(row);
    // A click on a name applies that language at once.
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(item->text()); });
    // The list closes and the settings dialog comes forward in its place.
    connect(edit, &QPushButton::clicked, this, [this] {
        close();
        settings_.show();
        settings_.raise();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    resize(260, 300);
}

void LangInitForm::showEvent(QShowEvent* event) {
    // The list is rebuilt on each show; a failed read is reported, and whatever names were read
    // are still listed.
    ListBox1->clear();
    const std::string dir = TheFolders().LangDir.empty() ? CurrentFolder() : TheFolders().LangDir;
    std::vector<std::string> names;
    std::string error;
    if (!ReadLanguageList(dir, names, &error)) InfoBox(P_, error);
    for (const std::string& n : names) ListBox1->addItem(Q(n));
    QDialog::showEvent(event);
}

void LangInitForm::pick(const QString& name) {
    settings_.TrySetLang(name.toStdString());
    // Saved straight away, so the pick is what LoadDefLanguage reads at the next start.
    settings_.SaveLanguageChoice();
}

// ---- EditBindForm --------------------------------------------------------------------------

EditBindForm::EditBindForm(LangForm& settings, Problem& P, QWidget* parent)
    : QMainWindow(parent), settings_(settings), P_(P) {
    setObjectName(QStringLiteral("EditBindForm"));
    setWindowTitle(QStringLiteral("Language file"));
    auto* split = new QSplitter(this);
    Editor1 = new QPlainTextEdit(split);
    Editor1->setObjectName(QStringLiteral("Editor1"));
    Editor2 = new QPlainTextEdit(split);
    Editor2->setObjectName(QStringLiteral("Editor2"));
    // The right pane only shows the reference, line for line beside the edited text.
    Editor2->setReadOnly(true);
    // Without wrapping, line j of both files stays on row j of both panes.
    for (QPlainTextEdit* e : {Editor1, Editor2}) e->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(split);

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("EditBindFileMenu"));
    QAction* ref = file->addAction(QStringLiteral("Open reference language file"));
    ref->setObjectName(QStringLiteral("OpenReference1"));
    QAction* copy = file->addAction(QStringLiteral("Copy text to clipboard"));
    copy->setObjectName(QStringLiteral("CopyText1"));
    file->addSeparator();
    QAction* printItem = file->addAction(QStringLiteral("Print..."));
    printItem->setObjectName(QStringLiteral("Print1"));
    QAction* setup = file->addAction(QStringLiteral("Print Setup..."));
    setup->setObjectName(QStringLiteral("PrintSetup1"));
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    QAction* font = menuBar()->addAction(QStringLiteral("Font"));
    font->setObjectName(QStringLiteral("Font1"));
    QAction* upd = menuBar()->addAction(QStringLiteral("<Update>"));
    upd->setObjectName(QStringLiteral("Update1"));

    connect(ref, &QAction::triggered, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Open reference language file"),
                                                          Q(TheFolders().LangDir),
                                                          QStringLiteral("Language file (*.TXT *.txt);;*.* (*)"));
        if (!name.isEmpty()) openReference(name.toStdString());
    });
    connect(copy, &QAction::triggered, this, [this] {
        // The whole left text is copied; the selection stays in place.
        Editor1->selectAll();
        Editor1->copy();
    });
    connect(printItem, &QAction::triggered, this, &EditBindForm::print);
    connect(setup, &QAction::triggered, this, [this] {
        // The setup acts on the shared printer, so the next "Print..." uses it.
        QPageSetupDialog dialog(&EditorPrinter(), this);
        dialog.exec();
    });
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(font, &QAction::triggered, this, [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, Editor1->font(), this);
        if (!ok) return;
        Editor1->setFont(f);
        Editor2->setFont(f);
        // After a font change, the reference text is also drawn in red.
        QPalette red = Editor2->palette();
        red.setColor(QPalette::Text, Qt::red);
        Editor2->setPalette(red);
    });
    connect(upd, &QAction::triggered, this, [this] { updateFile(); });
    resize(900, 600);
}

bool EditBindForm::MyShow() {
    // The file is taken from LangForm on each show; updateFile writes back to this name.
    file_ = settings_.LangFileName;
    if (auto* main = qobject_cast<QMainWindow*>(parentWidget())) {
        // Centred across the main window and almost as tall as its client area (below its
        // menus), from just above that area: the whole frame lies within the main window's.
        const QRect mainFrame = main->frameGeometry();
        const int client = main->height() - (main->menuBar()->isVisible() ? main->menuBar()->height() : 0);
        // Before it is first shown this window may have no drawn frame yet; the main window's
        // frame then serves as the estimate.
        QMargins frame = WindowStacking::drawnFrame(this);
        if (frame.isNull()) frame = WindowStacking::drawnFrame(main);
        // For example, with a main frame at (100,50) sized 800×600, a client of 540, frame margins
        // of 30/8/8/8 and a width of 500: the height becomes max(200,525)−38 = 487, x =
        // 100+(800−516)/2 = 242 and y = 50+600−540−6 = 104.
        const int frameHeight = std::max(200, client - 15);
        resize(width(), frameHeight - frame.top() - frame.bottom());
        const int frameWidth = width() + frame.left() + frame.right();
        move(mainFrame.x() + (mainFrame.width() - frameWidth) / 2, mainFrame.y() + mainFrame.height() - client - 6);
        // Shown already, it gets no show event to be fitted on its screen by.
        if (isVisible())
            if (auto* stacking = main->findChild<WindowStacking*>()) stacking->fitOnScreen(this);
    }
    std::string caption = "Edit left hand side: " + UpperName(file_);
    const std::string dir = TheFolders().LangDir.empty() ? CurrentFolder() : TheFolders().LangDir;
    // The English file in the language folder, in any letter case, is the preferred reference; a
    // missing reference is not read at all.
    const std::string reference = FindFileNoCase(dir, "Lang_menu_eng.txt");
    Editor2->clear();
    const LanguageText r = FileExists(reference) ? ReadLanguageFile(reference) : LanguageText{};
    if (r.ok) {
        Editor2->setPlainText(Q(LanguageEditorText(r)));
        reference_ = reference;
        caption += "     (see reference at right hand side: " + UpperName(reference) + ")";
    } else {
        // Without an English file the built-in texts are the reference, laid out as a file
        // with the two header lines, so that line for line they stand beside the edited ones.
        std::vector<std::string> current;
        // The texts in use are saved, reset to the built-in ones to copy them, then written back,
        // so the program's current language stays unchanged.
        for (int i = 0; i < kLangMenuTextSize; ++i) current.push_back(LangMenuText(i));
        ResetLangMenuText();
        QStringList lines{QStringLiteral("NODRA built-in English texts"), QString()};
        for (int i = 0; i < kLangMenuTextSize; ++i) lines << Q(LangMenuText(i));
        for (int i = 0; i < kLangMenuTextSize; ++i) SetLangMenuText(i, current[static_cast<std::size_t>(i)]);
        Editor2->setPlainText(lines.join(QLatin1Char('\n')));
        reference_.clear();
    }
    // The edited file is read only after the reference; when it cannot be read, the reason is
    // shown and the editor stays hidden, so editClick does not reload it.
    const LanguageText t = ReadLanguageFile(file_);
    if (!t.ok) {
        InfoBox(P_, t.error + "\n" + file_);
        return false;
    }
    Editor1->setPlainText(Q(LanguageEditorText(t)));
    // An unmodified baseline, so closing asks only after real edits.
    Editor1->document()->setModified(false);
    setWindowTitle(Q(caption));
    show();
    raise();
    return true;
}

void EditBindForm::openReference(const std::string& path) {
    const LanguageText r = ReadLanguageFile(path);
    if (!r.ok) {
        InfoBox(P_, r.error + "\n" + path);
        return;
    }
    reference_ = path;
    Editor2->setPlainText(Q(LanguageEditorText(r)));
    setWindowTitle(Q("Language file: " + UpperName(file_) + "     (reference file: " + UpperName(path) + ")"));
}

bool EditBindForm::modified() const { return Editor1->document()->isModified(); }

bool EditBindForm::updateFile() {
    // With no file name there is nothing to write to.
    if (file_.empty()) return false;
    std::string error;
    if (!WriteLanguageFile(file_, Editor1->toPlainText().toStdString(), error)) {
        InfoBox(P_, "Could not save " + file_ + ": " + error);
        return false;
    }
    // After saving, the baseline is reset and LangForm takes this file and reloads it, so the
    // program's texts follow the saved file at once.
    Editor1->document()->setModified(false);
    settings_.LangFileName = file_;
    settings_.Load_menu();
    return true;
}

void EditBindForm::closeEvent(QCloseEvent* event) {
    // Only changes are saved, and only when the user says so; the question is asked in the
    // language of the windows, as the other "Do you wish to save" questions are.
    if (modified()) {
        // Yes is the default answer; Cancel, or a save that fails, keeps the window open.
        const Answer a =
            Ask(P_, LangMenuText(698) + " " + UpperName(file_) + "?", Buttons::YesNoCancel, Answer::Yes);
        if (a == Answer::Cancel || (a == Answer::Yes && !updateFile())) {
            event->ignore();
            return;
        }
        // Answering No drops the modified mark, so the same edits are not asked about again.
        if (a == Answer::No) Editor1->document()->setModified(false);
    }
    QMainWindow::closeEvent(event);
}

void EditBindForm::print() {
    QPrinter& printer = EditorPrinter();
    QPrintDialog dialog(&printer, this);
    const QTextCursor cursor = Editor1->textCursor();
    const bool selection = cursor.hasSelection();
    // The "Selection" range is offered only when the left pane has a selection.
    if (selection) dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    if (dialog.exec() != QDialog::Accepted) return;
    QStringList lines;
    // Only whole blocks are walked: the last is cut at the selection's end first, then the first
    // is blanked up to its start. For example, a selection from 2 to 5 within "abcdefgh" gives
    // "abcde" and then "  cde", so the columns keep their place.
    if (selection && dialog.printRange() == QAbstractPrintDialog::Selection) {
        const QTextBlock first = Editor1->document()->findBlock(cursor.selectionStart());
        const QTextBlock last = Editor1->document()->findBlock(cursor.selectionEnd());
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            QString text = b.text();
            if (b == last) text = text.left(cursor.selectionEnd() - b.position());
            if (b == first) {
                const int before = cursor.selectionStart() - b.position();
                text = QString(before, QLatin1Char(' ')) + text.mid(before);
            }
            lines << text;
            if (b == last) break;
        }
    } else {
        // Without a selection, every line of the left pane is printed.
        lines = Editor1->toPlainText().split(QLatin1Char('\n'));
    }
    // Five empty lines, then each line after ten blanks, in the editor's font.
    std::vector<std::string> text;
    text.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines) text.push_back(line.toStdString());
    PrintTextLines(P_, PrinterTextLines(text, 5, 10), printer, Editor1->font());
}

}  // namespace nodra
