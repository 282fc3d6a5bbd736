#pragma once
// The recorder window ("Record"): the column table, the chart-column controls and the text
// editor holding the recorded rows. The rows and every rule about them live in the model
// (results/Recorder.h); the editor mirrors the model's text, and a person's edits go back
// into it.

#include <QMainWindow>
#include <functional>
#include <string>

#include "core/TextFile.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
class QWidget;
class QAction;

namespace nodra {

struct Problem;
class Recorder;
class RecorderChartWindow;

class RecorderWindow : public QMainWindow {
    Q_OBJECT

public:
    RecorderWindow(Problem& P, Recorder& rec, QWidget* parent = nullptr);
    ~RecorderWindow() override;

    RecorderChartWindow* chartWindow() const { return chart_; }

    // Unchecks "Record enabled" (a new problem).
    void MyInit();
    // The driver's lock while a run goes on: the File and Validate menus and the editor.
    void EnableItems();
    void DisableItems();
    // The save question when the program closes; false keeps the program open.
    bool MyCloseQuery();
    // Asks (when there is text) and clears the rows; the shell calls it before runs and for a
    // new problem.
    void ClearList();
    // Shows or hides the chart.
    void Graphics1Click();
    // Fills the controls from the problem (columns, chart column, options).
    void refreshControls();
    // "&Validate"; the status line shows the result.
    void validate();
    // File commands.
    void openClick();
    bool saveClick();
    bool saveAsClick();

    QString statusText() const;
    QString editorText() const;

    // Replaces the file dialogs (tests): `save` tells a save dialog from an open one; `name`
    // comes in as the proposal and goes out as the choice.
    std::function<bool(bool save, std::string& name)> chooser;

signals:
    // "Update interval": the shell shows its update-interval window.
    void updateIntervalRequested();
    // "Record enabled" changed: the main window's indicator follows.
    void recordEnabledChanged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildPanels();
    void layoutPanels();
    void fillRow(int row);
    void kindChanged(int row, int kind);
    void openDataDialog(int row);
    void setColumnCount(int n);
    void setChartColumn(int n);
    // Before the chart opens: beside this window where it would cover its buttons.
    void placeChart();
    void syncFromModel();
    void editorChanged();
    void setStatus(const std::string& text);
    bool chooseFile(bool save, std::string& name);
    std::string dataFolder() const;
    // Saves the text to `name` in the file's turn (SaveRecordFileInTurn); what failed is told
    // in a box.
    bool saveTo(const std::string& name, NameOrigin origin);

    Problem& P_;
    Recorder& rec_;
    RecorderChartWindow* chart_ = nullptr;
    QWidget *OptPanel = nullptr, *TablePanel = nullptr;
    QCheckBox* Enabledbtn = nullptr;
    QSpinBox *L_ShowGraphicsForColumn = nullptr, *L_NumOfAreas = nullptr;
    QLabel *MaxRec = nullptr, *TempOkLabel = nullptr, *MessBar = nullptr;
    QTableWidget* OvcTable1 = nullptr;
    QPlainTextEdit* EditSteps = nullptr;
    QAction *fileMenu_ = nullptr, *validate_ = nullptr, *showPanels_ = nullptr, *timeString_ = nullptr,
            *scientific_ = nullptr;
    int shownLines_ = 1;
    bool syncing_ = false;
    bool filling_ = false;
    // The status line shows what the last Open left out of the file.
    bool loadNoteShown_ = false;
};

// The three column dialogs, shown modally; each edits column `column` of P and returns false
// when the person cancelled.
bool EditRecBounds(QWidget* parent, Problem& P, int column);
bool EditRecModAreas(QWidget* parent, Problem& P, int column);
bool EditRecLine(QWidget* parent, Problem& P, int column);

}  // namespace nodra
