#pragma once
// The post-processor window: the field, legends, tool bars and menus over the model state of
// results/PostState.h. Every layer is painted in the canvas's paintEvent: a key, item, button
// or mouse drag sets the command code that the next repaint applies first.
//
// For the rest of the program: show it with showPost(), refresh it after an input change with
// FormResize() (or modelChanged(), which also refits the view), during a run with
// PaintGraphics(); renderView() paints the current view into an image of any size (printing,
// reports, pictures), with its legend when asked.

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "results/FieldRender.h"
#include "results/PostPainter.h"
#include "results/PostState.h"

class QAction;
class QPagedPaintDevice;
class QPrinter;
class QLabel;
class QMenu;
class QScrollBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace nodra {

struct Problem;
class PostCanvasWidget;
class TempLegendPanel;
class MatLegendPanel;
class ScaleDialog;
class SolidDialog;
class IsoDialog;
class PrintOptionsDialog;
class ArrowDialog;

class PostWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit PostWindow(Problem& P, QWidget* parent = nullptr);
    ~PostWindow() override;

    PostState& state() { return S_; }
    Problem& problem() { return P_; }
    QWidget* canvas() const;
    TempLegendPanel* tempLegend() const { return tempLegend_; }
    MatLegendPanel* matLegend() const { return matLegend_; }
    QAction* action(const char* objectName) const;

    // Shows the window (first placement, preparation and fit on activation).
    void showPost();
    // The window's normal place (client area), which "Small win" shrinks and restores; the
    // start layout of the program gives it below the material pick list.
    void setNormalPlace(const QRect& place);
    // The caption is composed from several entries, so it is rebuilt in the new language.
    void applyCaptions();
    // The refresh after an input change: legends laid out again, the view prepared, a redraw.
    void FormResize();
    // The model changed or was replaced: prepared again and fitted on the next activation.
    void modelChanged();
    // The repaint of a running calculation (nothing while a button or key is held). Refreshes
    // come at most as often as keeps their painting within a tenth of the run's time, unless
    // `force` (the refresh at the end of a run).
    void PaintGraphics(bool force = false);
    // Seconds spent painting run refreshes since creation (tests).
    double runRefreshSeconds() const { return refreshSeconds_; }
    // The probe panel for the last mouse position.
    void ShowPanelTemp();
    void Mess2ToGraphic() { keyAbort_ = false; }
    void RestoreBtnClick();
    void InputmeshcoordinatesI2Click();
    // The material lists of the current mode rebuilt and the material legend laid out again.
    void UpDateSolidScale();
    // Applies one command code with a redraw, as its key would.
    void sendCommand(int code);
    // Switches the field mode as the "Mat", "T" and "Q" buttons do.
    void setFieldMode(FieldMode mode);

    // The option windows ("Scale options", "Material scale options", "Isotherm options",
    // "Heat flow array options").
    void showScaleOptions();
    void showMaterialOptions();
    void showIsoOptions();
    void showArrowOptions();
    ScaleDialog* scaleDialog() const { return scaleDlg_; }
    SolidDialog* solidDialog() const { return solidDlg_; }
    IsoDialog* isoDialog() const { return isoDlg_; }
    PrintOptionsDialog* printOptionsDialog() const { return printDlg_; }
    ArrowDialog* arrowDialog() const { return arrowDlg_; }

    // Printing: the print options, the printer dialog, then the page. printTo paints the
    // page on any printer or PDF writer and returns the legend texts it drew; `painted` says
    // whether the painter began and ended.
    void printClick();
    // The page sent to the printer the dialogs chose: the status line says so only when it
    // went; a print file that is a pipe, a folder or a link to a device is refused before it
    // is opened, and a printer or file that could not take the page is reported. False then.
    bool printDocument(QPrinter& printer);
    void printPreview();
    std::vector<std::string> printTo(QPagedPaintDevice& printer, bool* painted = nullptr);
    // The view with its legend as a PDF file, written whole or not at all (the old file then
    // stays); false after reporting why.
    bool savePdf(const QString& path);
    // The window's picture (field and legend) as a BMP or PNG file (written whole or not at all).
    bool saveImage(const QString& path, const char* format);
    // "Cut image to clipboard", with the questions about a white background and the bars.
    void copyToClipboard();
    // The file dialogs of the picture and PDF commands (tests replace them).
    using FileChooser = std::function<QString(const QString& filter, const QString& suffix)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // The current view painted into an image of `size` pixels (the view window keeps the
    // window's proportions rule), every layer as on screen.
    QImage renderView(const QSize& size);
    // The picture of the field for the report: the view as shown when the window has been
    // shown, else the whole model with its temperatures (materials before a calculation),
    // painted from the model without showing the window.
    QImage reportPicture();
    // The text of the last field drawing ("N Pixels (…)") and the last caption.
    const std::string& lastCountText() const { return lastCount_; }
    // Redraws counted since creation (tests).
    int redrawCount() const { return redraws_; }

    // Painting, called by the canvas's paintEvent only.
    void paintCanvas(QPainter& painter, QImage& buffer);
    // Input from the canvas.
    void canvasMousePress(QMouseEvent* e);
    void canvasMouseMove(QMouseEvent* e);
    void canvasMouseRelease(QMouseEvent* e);
    void canvasWheel(QWheelEvent* e);
    void canvasResized();

signals:
    // "Plot 3D", the option dialogs and the probe ask the windows others own.
    void plot3DRequested();
    // The T or |q| colour range or the palette changed (scale window, scale buttons, title
    // button): a 3-D graph that uses the defined range follows it.
    void colourScaleChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    // The window's handling of a key, whichever of its controls has the focus; false for a
    // key that is not the window's.
    bool previewKeyPress(QKeyEvent* e);
    bool previewKeyRelease(QKeyEvent* e);
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildMenus();
    void buildToolBars();
    void buildToolPanel();
    QAction* addCheck(QMenu* menu, const QString& text, const char* name, bool* field, int command = -1);
    void syncControls();
    void FormActivate();
    void PrepareView();
    void layoutLegends();
    void redraw(int code, bool mouseHeld = false);
    void fullRedraw();
    void afterRedraw(const CommandResult& r);
    void applyScaleButton(int which);
    void pickCurrentRange();
    void placeWindow();
    // "Tools" and "Upper toolbar visible": the upper tool panel shown or hidden.
    void showToolPanel(bool on);
    // A window that grew past the screen's edge is moved back (and shrunk where it is larger
    // than the screen), so the legends at its right edge stay in sight.
    void keepOnScreen();
    // Gives the window a frame (a client place) on the screen: never smaller than its controls
    // need at that width, moved wholly onto the screen or the `room` given (results/WindowFrames.h).
    void takeFrame(const QRect& frame, const QRect& room = QRect());
    void takePlace(const QRect& place);
    // The frame the window manager draws around this window (the main window's, before it has).
    QMargins frameMargins() const;
    void toggleSmallWindow();
    void animate();
    void initializeSettings();
    bool fieldOrLayersOn() const;

    Problem& P_;
    PostState S_;
    FieldRenderer renderer_;
    PostCanvasWidget* canvas_ = nullptr;
    TempLegendPanel* tempLegend_ = nullptr;
    MatLegendPanel* matLegend_ = nullptr;
    QWidget* legendColumn_ = nullptr;
    QWidget* viewArea_ = nullptr;  // the field and the legends, under the tool panel
    QToolBar* lowerBar_ = nullptr;
    QWidget* toolPanel_ = nullptr;
    QScrollBar *zoomBar_ = nullptr, *rotateBar_ = nullptr, *moveXBar_ = nullptr, *moveYBar_ = nullptr;
    int zoomPos_ = 0, rotatePos_ = 0, moveXPos_ = 0, moveYPos_ = 0;
    QLabel *labelX_ = nullptr, *labelY_ = nullptr, *labelI_ = nullptr, *labelT_ = nullptr, *labelQ_ = nullptr,
           *labelQx_ = nullptr, *labelQy_ = nullptr, *labelNode_ = nullptr, *labelLx_ = nullptr, *labelLy_ = nullptr,
           *labelCap_ = nullptr, *labelEnthalpy_ = nullptr, *labelTDep_ = nullptr, *LabelUx = nullptr,
           *LabelUy = nullptr;
    ScaleDialog* scaleDlg_ = nullptr;
    SolidDialog* solidDlg_ = nullptr;
    IsoDialog* isoDlg_ = nullptr;
    PrintOptionsDialog* printDlg_ = nullptr;
    ArrowDialog* arrowDlg_ = nullptr;
    FileChooser chooser_;
    QString chooseFile(const QString& filter, const QString& suffix);
    // The window's picture: the field and its legend, without the scale buttons.
    QImage windowImage();
    std::unique_ptr<QPrinter> printer_;
    bool askWhiteBackground();
    QToolButton *matBtn_ = nullptr, *tBtn_ = nullptr, *qBtn_ = nullptr, *isoBtn_ = nullptr, *qarrBtn_ = nullptr,
                *meshBtn_ = nullptr, *toolsBtn_ = nullptr, *bcNumBtn_ = nullptr, *smallBtn_ = nullptr;
    std::vector<std::pair<QAction*, bool*>> checks_;
    QAction *directBuffer_ = nullptr, *fastest_ = nullptr, *pixelByPixel_ = nullptr, *cellByCell_ = nullptr;
    QAction* segmentLengths_[5] = {};  // "Lengths [m]" .. "Number of cells"
    QAction *animateSlow_ = nullptr, *animateFast_ = nullptr, *upperToolbar_ = nullptr, *lowerToolbar_ = nullptr;
    QTimer animation_, afterDrag_;

    // Flags of the drawing: a button or key held, the image kept once, a run's refresh.
    bool mouseDown_ = false, mouseMoved_ = false, keyAbort_ = false, keepImageOnce_ = false, runRefresh_ = false;
    bool windowSized_ = false, painting_ = false, layingOutLegends_ = false;
    Qt::MouseButton button_ = Qt::NoButton;
    QPoint lastPos_, probePos_;
    int savedLeft_ = 0, savedTop_ = 0, savedWidth_ = 800, savedHeight_ = 600;
    std::string lastCount_;
    int redraws_ = 0;
    int legendWidth_ = 110;
    int materialsListener_ = 0;
    QElapsedTimer sinceRefresh_;
    double lastRefreshCost_ = 0, refreshSeconds_ = 0;
};

}  // namespace nodra
