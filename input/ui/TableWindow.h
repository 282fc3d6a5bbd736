#pragma once
// The frame that the table windows of the input share: an optional count field with its
// up-down arrows above the table, the table of typed cells, and Close with an optional
// "&Update graphics" below. Every way of closing comes to one place: while a calculation
// runs the window closes without applying anything; otherwise FormCloseQuery decides and
// FormClose applies. setLocked (the main window's input lock) stops editing during a run.

#include <QDialog>
#include <QString>
#include <functional>

#include "input/ui/InputTable.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace nodra {

struct Problem;

class TableWindow : public QDialog {
    Q_OBJECT

public:
    // `countLabel` empty: no count field; `withUpdate`: the "&Update graphics" button.
    TableWindow(Problem& P, const char* objectName, const QString& countLabel, bool withUpdate,
                QWidget* parent = nullptr);

    InputTable* table() const { return table_; }
    CountField* countField() const { return count_; }
    QPushButton* updateButton() const { return Updatebtn; }
    QPushButton* closeButton() const { return Closebtn; }

    // Fills the window from the problem (on every showing).
    virtual void FormShow() = 0;
    // Whether the window may close now (not asked while a calculation runs).
    virtual bool FormCloseQuery() { return true; }
    // What closing applies (not run while a calculation runs).
    virtual void FormClose() {}
    // "&Update graphics".
    virtual void UpdatebtnClick() {}

    void setLocked(bool locked);
    bool locked() const { return locked_; }

    // Shows the post-processor window when it is hidden (after "&Update graphics"), and hides
    // it (a model that cannot be drawn).
    std::function<void()> showPostProcessor;
    std::function<void()> hidePostProcessor;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Client height: perRow·rows + both panels + extra, limited to lo..hi pixels.
    void fitHeight(double perRow, int rows, int extra, int lo, int hi);
    // Locks what the window offers for editing besides the table (override to add controls).
    virtual void applyLock(bool locked);
    // "Error in input data" in a box and in the status line when InputError is set.
    bool refuseOnInputError();

    Problem& P_;
    QWidget* topPanel = nullptr;
    QWidget* bottomPanel = nullptr;
    QHBoxLayout* topLayout = nullptr;
    QHBoxLayout* bottomLayout = nullptr;
    QLabel* countLabel_ = nullptr;
    CountField* count_ = nullptr;
    InputTable* table_ = nullptr;
    QPushButton* Closebtn = nullptr;
    QPushButton* Updatebtn = nullptr;
    bool locked_ = false;
    bool closing_ = false;
};

}  // namespace nodra
