#pragma once
// The pre-processor: the drawing editor with its tools, menus, zoom bar, lock and status
// panel, and the Update command that turns the drawing into the input model. The commands
// are the editor's (preproc/DrawingEditor.h) and the conversion's (preproc/Conversion.h);
// this window binds them to controls.

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "preproc/DrawingEditor.h"

class QAction;
class QImage;
class QPrinter;
class QCheckBox;
class QComboBox;
class QMenu;
class QActionGroup;
class QFrame;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QLabel;
class QSlider;
class QToolButton;

namespace nodra {

struct Problem;
struct DrawingState;
struct Materials;
class DrawingConversion;
class DrawingView;
class ScaleFactorDialog;
class MaterialPropertiesWindow;

class PreprocWindow : public QMainWindow {
    Q_OBJECT

public:
    PreprocWindow(Problem& P, DrawingState& S, Materials& M, DrawingConversion& conv, QWidget* parent = nullptr);
    ~PreprocWindow() override;

    // What the window reaches in other windows; unset ones do nothing.
    struct Hooks {
        std::function<void()> togglePickList, editMaterials, toggleMeshWindow, hidePreprocWarning;
        std::function<void(int key)> mainKey;  // F2 … F11 go to the main window's commands
        std::function<void()> afterUpdate;     // a successful Update
        // Replaces the file dialogs (tests): `save` tells a save dialog from an open one.
        std::function<bool(bool save, std::string& name)> chooseFile;
        // Sets up the printer before printing (tests print to a file).
        std::function<void(QPrinter&)> configurePrinter;
    };
    Hooks hooks;

    DrawingEditor& editor() { return editor_; }
    DrawingView* view() const { return view_; }
    QAction* action(const char* objectName) const;
    QToolButton* toolButton(PreprocTool t) const;
    QToolButton* lockButton() const { return LockBtn; }
    QSlider* zoomBar() const { return TrackBar1; }
    QLabel* statusLabel() const { return MatLab; }
    QLineEdit* lengthField(int k) const { return lengthFields_[k]; }
    ScaleFactorDialog* scaleDialog() const { return scaleDialog_; }
    MaterialPropertiesWindow* materialProperties() const { return PipeEditor; }
    // A material picked in the pick list: the material panel and an open "Material properties"
    // window show it at once.
    void showPanelmat(const std::string& name);

    // The Update command (also run by the calculation driver before a run).
    bool export1Click();
    // Updatemade from elsewhere (the mesh window, the data-file reader).
    void Updatemade(bool made);
    // The Update item's "<...>" caption and the window's caption (entry, file name, run state)
    // are composed, so they are rebuilt in the new language.
    void applyCaptions();
    // MyDisable: menus off and the lock down while a calculation runs.
    void MyDisable(bool solving);
    // After a run: releases Lock when "Always unlock pre-processor after simulation" is on.
    void UnlockAfterRun();
    // MyFitWindow.
    void MyFitWindow();
    // The drawing was replaced (a file read, a new problem).
    void drawingReplaced();
    // The caption with the drawing's file name (SetTitle).
    void setFileCaption(const std::string& currentFileName);
    // The picture tool's click at `at` chose `path`: the picture goes there (its upper left
    // corner).
    void importPicture(const std::string& path, DrawPoint at);
    // The picture "Copy image to clipboard" copies: the whole drawing.
    QImage drawingImage() const;
    // How the last "Print to current printer" ended.
    enum class PrintResult { None, Printed, Aborted, NoPrinter };
    PrintResult lastPrint() const { return lastPrint_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // "Material properties" below the window's lower left corner, or where the screen has
    // no room there, inside the drawing box (preproc/PreprocPlaces.h).
    void placeMaterialProperties();
    void buildMenus();
    void buildPanels();
    void refresh();
    void showInfo(const std::string& text);
    QAction* addAction(QMenu* menu, const char* name, const QString& text, std::function<void()> handler);
    void fileNew();
    void importQdp(bool add);
    void exportQdp();
    void copyImage();
    void printDrawing();
    QPrinter& currentPrinter();
    // Enter in length field `field` (0 … 5): the side `what` of the selection.
    void applyLength(int field, int what);
    // The six fields follow the selection (a field being typed in keeps its text).
    void fillLengthFields(bool force);
    // The length fields' mask for the scale factor and unit.
    void ApplyDecimals();
    void setUnit(LengthUnit u);
    // The polygon step and trim controls show the problem's options.
    void showPolygonOptions();

    std::string captionFile_;  // the data file the caption names
    Problem& P_;
    DrawingState& S_;
    Materials& M_;
    DrawingConversion& conv_;
    DrawingEditor editor_;
    DrawingView* view_ = nullptr;
    int materialListener_ = 0;
    std::string caption_;
    bool solving_ = false;

    QSlider* TrackBar1 = nullptr;
    QToolButton* LockBtn = nullptr;
    QToolButton* unitBtn_ = nullptr;
    QLabel *MatLab = nullptr, *MyLambX = nullptr, *MyLambY = nullptr, *MyCap = nullptr, *xref = nullptr,
           *Scalelab = nullptr;
    QLabel *distLabel = nullptr, *L1 = nullptr, *L3 = nullptr, *dx1 = nullptr, *dy1 = nullptr;
    QMenu* unitMenu_ = nullptr;
    QComboBox* CB_PolyStep = nullptr;
    QCheckBox* CBTrimPoints = nullptr;
    std::string mask_ = "###.###";
    PrintResult lastPrint_ = PrintResult::None;
    std::unique_ptr<QPrinter> printer_;  // the printer of "P&rint Setup..."
    QFrame* PanelCol = nullptr;
    QAction* updateAction_ = nullptr;
    QAction* longBoundaries_ = nullptr;
    QAction* snap_ = nullptr;
    QAction* alwaysUnlock_ = nullptr;
    QActionGroup* tools_ = nullptr;
    QAction* showLengths_ = nullptr;
    QToolBar* Lpanel = nullptr;
    QLineEdit* lengthFields_[6] = {};
    QRadioButton *x1adjust = nullptr, *x2adjust = nullptr;
    ScaleFactorDialog* scaleDialog_ = nullptr;
    MaterialPropertiesWindow* PipeEditor = nullptr;
    std::vector<std::pair<PreprocTool, QToolButton*>> toolButtons_;
    std::vector<QAction*> layerActions_;
};

}  // namespace nodra
