#pragma once
// The choice of the default material file: the material files of the data folder in a list,
// a button that makes the selected one the file loaded at start and a button that loads it
// now. Shown modally from the Options menu.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "shell/DefaultMaterialChoice.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace nodra {

struct Problem;
struct Materials;

class DefaultMaterialWindow : public QDialog {
    Q_OBJECT

public:
    DefaultMaterialWindow(Problem& P, Materials& M, std::function<std::string()> dataDir, QWidget* parent = nullptr);

    // The list of files and the label, as the window shows them.
    void FormShow();
    void applyCaptions();

    QTreeWidget* list() const { return ListView1; }
    QPushButton* setButton() const { return Btnset; }
    QPushButton* openButton() const { return Btnopen; }
    QLabel* label() const { return Label1; }
    const std::string& selectedName() const { return selected_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateListColumns();
    void rowClicked();
    void BtnsetClick();
    void BtnopenClick();

    Problem& P_;
    Materials& M_;
    std::function<std::string()> dataDir_;
    std::vector<MaterialFileRow> rows_;
    std::string selected_;

    QLabel* Label1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* Btnset = nullptr;
    QPushButton* Btnopen = nullptr;
};

}  // namespace nodra
