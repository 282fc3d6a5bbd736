#pragma once
// The material editor: the material list on one page, the record being shown or edited on
// the other. It edits `Materials::DataList` through the model functions of
// preproc/MaterialList.h and preproc/MaterialFile.h; after it closes, holders of material
// indices renew them (Materials::NotifyChanged).

#include <QDialog>
#include <functional>
#include <string>

#include "preproc/MaterialList.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace nodra {

struct Problem;
class MaterialSwatch;

enum class TRecState { rsDefault, rsNew, rsEdit };

class MaterialEditorWindow : public QDialog {
    Q_OBJECT

public:
    // `dataDir` gives the data folder: the dialogs start there and relative material-file
    // names are taken from it.
    MaterialEditorWindow(Problem& P, Materials& M, std::function<std::string()> dataDir, QWidget* parent = nullptr);
    ~MaterialEditorWindow() override;

    // Selects entry `index` (when ≥ 0), shows the editor modally and returns the entry
    // selected when it closed.
    int EditThis(int index);

    // Reads a material file, replacing the list or merging into it; the window follows.
    bool ReadFile(const std::string& path, bool merge);
    // Saves the list to `path`, which becomes the list's file (under a new name, `newName`,
    // also the data file's material file); false (reported) when that failed.
    bool SaveToFile(const std::string& path, bool newName = false);

    // Replaces the file dialogs (tests): `save` tells a save dialog from an open one; `name`
    // comes in as the proposal and goes out as the choice.
    using FileChooser = std::function<bool(bool save, std::string& name)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // Replaces the colour dialog (tests): returns false when nothing was chosen.
    using ColorChooser = std::function<bool(int32_t& color)>;
    void setColorChooser(ColorChooser chooser) { colorChooser_ = std::move(chooser); }

    // The parts a person works with, for tests.
    QTabWidget* notebook() const { return Notebook; }
    QListWidget* list() const { return ListBox; }
    QLineEdit* nameField() const { return EditName; }
    QLineEdit* lxField() const { return EditLx; }
    QLineEdit* lyField() const { return EditLy; }
    QLineEdit* capField() const { return EditCap; }
    QPushButton* updateButton() const { return UpdateBtn; }
    QToolButton* brushButton(int style) const { return BrushBtns[style]; }
    QLabel* totalLabel() const { return Label3; }
    QLabel* numberLabel() const { return Label2; }
    QFrame* replacedPanel() const { return ReplacedPanel; }
    QPlainTextEdit* replacedMemo() const { return Memo2; }
    QAction* action(const char* objectName) const;
    const TRec& record() const { return TR; }
    TRecState recState() const { return RecState; }
    bool modified() const { return MatListModified; }
    int selectedIndex() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildMenus();
    void buildListPage();
    void buildEditPage();
    void refreshList();
    void select(int index);
    void RecordToFields();
    void FieldsToRecord();
    void pageChanged(int index);
    void leaveEditPage();
    // The record the Edit page shows goes to the list as leaving the page stores it: a new
    // one added, an edited one put in place of its entry. Stay: a field is empty and the
    // person chose to go on editing; GivenUp: the record was abandoned (Cancel). Nothing is
    // stored off the Edit page or for an entry shown unchanged.
    enum class Stored { Yes, Stay, GivenUp };
    Stored storeShownRecord();
    bool shownRecordEdited() const;
    void enterEditPage(bool newRecord);
    void go(int index);
    void pickColor();
    void randomize();
    void setStyle(int style);
    void setColor(int32_t color);
    void showTotal();
    void showReplaced();
    void updateCaption();
    void openFile(bool merge);
    void mergeText(int format);
    bool saveAs();
    // "&Save": to the material file, or through Save As for a list begun with "&New".
    bool save();
    // "&New": a list of the reserved entries only, under no file name yet.
    void newList();
    // The question before a changed list is left; false when the user stays (or a save failed).
    bool askToSave();
    void deleteRecord();
    bool closeQuery();
    // The list's file, or for a list without one the name Save As proposes.
    std::string resolvedMaterialFile() const;

    Problem& P_;
    Materials& M_;
    int listener_ = 0;
    std::function<std::string()> dataDir_;
    FileChooser chooser_;
    ColorChooser colorChooser_;

    TRec TR;
    TRecState RecState = TRecState::rsDefault;
    bool MatListModified = false;
    bool MatListScrollPending = true;
    int shownPage_ = -1;
    bool loading_ = false;

    QTabWidget* Notebook = nullptr;
    QListWidget* ListBox = nullptr;
    QCheckBox* ShowColors = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* HelpPanel = nullptr;
    QLineEdit *EditName = nullptr, *EditLx = nullptr, *EditLy = nullptr, *EditCap = nullptr;
    QFrame* ColorPanel = nullptr;
    MaterialSwatch* Shape1 = nullptr;
    QToolButton* BrushBtns[8] = {};
    QPushButton* UpdateBtn = nullptr;
    QFrame* ReplacedPanel = nullptr;
    QLabel* ReplaceLabel = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
};

}  // namespace nodra
