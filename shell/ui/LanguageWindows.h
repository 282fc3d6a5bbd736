#pragma once
// Choosing and editing the language of the user interface: the picker (a list of the
// languages of "lang.txt"), the language settings window (built-in English texts or a
// language file; choose, create, edit or clear that file; the chart language) and the editor
// of a language file beside a read-only reference. The files and the table are
// shell/LanguageFile.h's; a change of language is applied to every window through the main
// window's captions (shell/ui/Retranslator.h says how a window follows it).

#include <QDialog>
#include <QMainWindow>
#include <functional>
#include <string>

class QButtonGroup;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace nodra {

class MainWindow;
struct Problem;
class EditBindForm;
class LangInitForm;

// The language settings window; it also holds the language state of the program.
class LangForm : public QDialog {
    Q_OBJECT

public:
    LangForm(MainWindow& main, Problem& P);

    // 0: the built-in English texts; 1: the language file LangFileName.
    int setting() const { return setting_; }
    // Chooses the setting as a click on the radio group does (and runs its handler even when
    // the setting does not change).
    void setSetting(int setting);
    std::string LangFileName;

    // Loads LangFileName into the table and applies it to every window. A refused file keeps
    // the current language.
    bool Load_menu();
    // Loads `path` the same way; only a file that is loaded becomes LangFileName, so the
    // window's "File:" names the file in use, never one that was refused.
    bool loadFile(const std::string& path);
    // The English texts in every window.
    void loadDefaults();
    // The language of a listed name: a name with "ENG" returns to English; otherwise
    // "Lang_menu_" + its first three letters + ".txt" in the language folder, and the chart
    // language whose name holds those letters.
    void TrySetLang(const std::string& name);
    // The chart language: the selected entry of the chart-language list; false when none.
    bool MySetLang();
    int chartLanguage() const;
    std::string chartLanguageName() const;
    void selectChartLanguage(int index);
    // The start-up step: "Default_Language.txt" of the data folder.
    void LoadDefLanguage();
    // Writes "Default_Language.txt".
    void SaveLanguageChoice();

    // The buttons.
    void changeClick();
    void editClick();
    void createClick();
    void clearClick();

    EditBindForm* editor() const { return editor_; }
    // Replaces the file dialogs (tests): `save` for "Create"; `name` comes in as the proposal.
    using Chooser = std::function<bool(bool save, std::string& name)>;
    void setFileChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    // The captions of the language windows from the table.
    void applyCaptions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void settingChanged();
    void enableControls();
    void updateLabel();
    bool choose(bool save, std::string& name);
    std::string langDir() const;

    MainWindow& main_;
    Problem& P_;
    int setting_ = 0;
    QRadioButton* settingButtons_[2] = {nullptr, nullptr};
    QButtonGroup* LangGroup = nullptr;
    QLabel *Label2 = nullptr, *LangLab = nullptr;
    QPushButton *F2 = nullptr, *E2 = nullptr, *C2 = nullptr, *cl2 = nullptr, *SetLangbtn = nullptr, *HelpBtn = nullptr;
    QListWidget* OvcSearchList1 = nullptr;
    EditBindForm* editor_ = nullptr;
    Chooser chooser_;
};

// The picker of the Options menu item "Language".
class LangInitForm : public QDialog {
    Q_OBJECT

public:
    LangInitForm(LangForm& settings, Problem& P, QWidget* parent);
    // A click on a listed name.
    void pick(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    LangForm& settings_;
    Problem& P_;
    QListWidget* ListBox1 = nullptr;
};

// The editor of a language file, with a read-only reference at its right.
class EditBindForm : public QMainWindow {
    Q_OBJECT

public:
    EditBindForm(LangForm& settings, Problem& P, QWidget* parent);
    // Opens the editor on the language file in use; false, having said why, when it cannot
    // be read.
    bool MyShow();
    // "<Update>": saves the left text as UTF-16 with its mark and applies it.
    bool updateFile();
    void openReference(const std::string& path);
    bool modified() const;
    QPlainTextEdit* left() const { return Editor1; }
    QPlainTextEdit* right() const { return Editor2; }
    std::string fileName() const { return file_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void print();
    LangForm& settings_;
    Problem& P_;
    QPlainTextEdit *Editor1 = nullptr, *Editor2 = nullptr;
    std::string file_, reference_;
};

}  // namespace nodra
