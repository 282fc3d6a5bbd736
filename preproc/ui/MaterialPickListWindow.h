#pragma once
// The material pick list: every material of the list, a text search, the values after each
// name on request and, for a material database, its index of groups beside the list. The
// one place where the current material is chosen for the drawing tools and the bitmap pen;
// a pick goes out through pickListHooks() (preproc/PickList.h).

#include <QWidget>
#include <functional>
#include <string>

#include "preproc/PickList.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QSplitter;
class QToolButton;

namespace nodra {

struct Problem;
class MaterialEditorWindow;

class MaterialPickListWindow : public QWidget {
    Q_OBJECT

public:
    MaterialPickListWindow(Problem& P, Materials& M, MaterialEditorWindow& editor, std::function<std::string()> dataDir,
                           QWidget* parent = nullptr);
    ~MaterialPickListWindow() override;

    // Fills the list from the material list (FillComboList).
    void FillComboList();
    // The caption joins entries with the file name and the count: rebuilt in a new language.
    void applyCaptions();
    // The selected item, which is the material's index (−1 none).
    int selectedIndex() const;
    void selectItem(int index);
    // Material `index` as the one of an object clicked in the drawing: the list highlights
    // it and it becomes the current material, the drawing's objects keeping theirs.
    void showMaterialOf(int index);
    // The material editor on the selected entry; the list follows the editor's selection.
    void editMaterials();

    const PickListFill& fill() const { return fill_; }
    QListWidget* list() const { return ListBox1; }
    QListWidget* indexList() const { return ListBox2; }
    QLineEdit* searchField() const { return Edit1; }
    QToolButton* nextButton() const { return SpeedButton1; }
    QToolButton* editButton() const { return SpeedButton2; }
    QCheckBox* showData() const { return ShowTC; }
    QFrame* colorPanel() const { return ColPan; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void ListBox1Click();
    // Material `index` becomes the current material of the drawing tools and the bitmap pen,
    // and with `toSelection` goes to the drawing's selected objects (a click in the list).
    void takeMaterial(int index, bool toSelection);
    void ListBox2Click();
    void FindTopMatch();
    void search(int hit);
    void showPanelmat(int index);
    void FormDeactivate();
    // The name of the pen's material ("" none).
    std::string penMaterial() const;
    // After a refill that was no pick ("Show data", the editor closed): entry `index` is
    // highlighted and current again, and the pen keeps material `penName`.
    void keepPick(int index, const std::string& penName);

    Problem& P_;
    Materials& M_;
    int listener_ = 0;
    MaterialEditorWindow& editor_;
    std::function<std::string()> dataDir_;
    PickListFill fill_;
    int SearchPos = 0;

    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QCheckBox* ShowTC = nullptr;
    QFrame* ColPan = nullptr;
    QSplitter* Splitter1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
};

}  // namespace nodra
