#pragma once
// The "Bitmap material list" window: one row per colour-material pair with its check box,
// colour and material; Scan, Update, Clear list and Delete row above it, the scan's lines in
// the memo below. It shows and edits the bitmap editor's list (BitmapMaterialList).

#include <QWidget>
#include <functional>

#include "bitmap/BitmapMaterials.h"

class QPlainTextEdit;
class QTreeWidget;

namespace nodra {

class BitmapMaterialListWindow : public QWidget {
    Q_OBJECT

public:
    BitmapMaterialListWindow(BitmapMaterialList& list, QWidget* parent = nullptr);

    // Shows the list's rows again.
    void refresh();
    void CreateListColumns();
    QTreeWidget* ListView1() const { return ListView1_; }
    QPlainTextEdit* Memo1() const { return Memo1_; }

    std::function<void()> onScan;
    std::function<void()> onUpdate;
    std::function<void()> onOpenList;
    std::function<void()> onSaveListAs;
    // The person changed the list here: a row checked or unchecked, rows deleted, the list
    // cleared.
    std::function<void()> onEdited;

    void ClearList();
    void DeleteRow();

private:
    BitmapMaterialList& list_;
    QTreeWidget* ListView1_;
    QPlainTextEdit* Memo1_;
    bool filling_ = false;
};

}  // namespace nodra
