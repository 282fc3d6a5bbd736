#pragma once
// The bitmap editor window: a raster picture of a cross-section is drawn, opened or pasted,
// cleaned and scaled here, and its colours become materials through the bitmap material
// list. It hosts the image editor with the standard drawer and the colour toolbar, and owns
// the material list window and the tools window.

#include <QMainWindow>
#include <QPoint>
#include <QRgb>
#include <QSize>
#include <QString>
#include <functional>

#include "bitmap/BitmapMaterials.h"
#include "bitmap/BitmapScale.h"
#include "core/Host.h"

class QAction;
class QActionGroup;
class QLabel;
class QPrinter;
class QSlider;
class QToolBar;
class QToolButton;

namespace nodra {

struct Problem;
struct Materials;
class ImageEditor;
class StandardDrawer;
class ColorToolbar;
class BitmapMaterialListWindow;
class RemapWindow;

class BitmapEditorWindow : public QMainWindow {
    Q_OBJECT

public:
    BitmapEditorWindow(Problem& P, Materials& M, QWidget* parent = nullptr);
    ~BitmapEditorWindow() override;
    // The texts the window composes from entries, built again in a new language: the caption
    // (with the picture's name and size), "New..." and Undo and Redo with the name of the step
    // after their entry.
    void applyCaptions();

    ImageEditor* cntImageEditor() const { return editor_; }
    StandardDrawer* cmpStandardDrawer() const { return drawer_; }
    ColorToolbar* cntColors() const { return colors_; }
    BitmapMaterialListWindow* BitMapScanForm() const { return listWindow_; }
    RemapWindow* RemapForm() const { return remap_; }
    BitmapMaterialList& materialList() { return bml_; }
    QAction* action(const char* objectName) const;
    // A button of the colour bar after its own buttons, before the name and size labels.
    QAction* addColorBarButton(const QString& text, const char* objectName);
    QToolButton* toolButton(int tool) const;

    // ---- the mapping
    void MySetThisColor();
    void MyAddMaterial();
    void GetMaterials();
    bool ScanPic();
    bool CheckBitMapSize();
    void ClearMaterialGrid();
    void BtnUpdateClick();

    // ---- pictures
    bool GoOpenPic(const QString& fileName);
    void MyNew();
    bool MyCloseQuery();
    Answer QuerySaveImage();
    // Before the data file is written: a changed picture is offered for saving, unless the
    // person declined to save it and it has not changed since. False when cancelled.
    bool OfferPictureSave();
    // The picture file the editor holds: the one its picture was read from or last written
    // to, as long as no other picture (a new one, a paste, a CAD export) has replaced it;
    // empty otherwise. The picture may have been changed since (see Modified).
    QString heldPictureFile() const { return holdsFile_ ? FFileName : QString(); }
    // Counts the pictures the editor has taken: each open, new picture, paste and CAD export
    // starts the next.
    int pictureGeneration() const { return generation_; }
    // The editor took a picture that no file holds (from the CAD viewer): the caption loses
    // the name, and saving asks for one.
    void PictureWithoutFile();
    // Writes the picture in the format its name says (BMP or PNG) and the list beside it;
    // false (with a message) for another name or a failed write.
    bool SaveTo(const QString& fileName);
    // With the data file: the material list is written beside the picture when it changed
    // since it was read or written there, so that the picture's mapping comes back with the
    // data file. A picture without a file, or an empty list, writes nothing. False when the
    // list could not be written (a box said why).
    bool SaveListBesidePicture();
    void MySetCaption();
    // The caption and the size label for the picture now in the editor: with its file's name
    // (`MySetCaption`), or "Bitmap editor (WxH)" for a picture without a file.
    void ShowPictureSize();
    void MyPrint();
    void MyFill(QPoint at);

    // ---- clean-up tools and scale
    void FixIt(bool backupit);
    void CleanIt(bool backupit);
    void OutlineToMaterial(bool backupit);
    void RemapThis();
    void CleanScaleMarking();
    void SetToScaleColor();
    // Measures the scale marking: L_ScalePixPerm from the chosen extent and the marking's
    // length in metres; the result lines go to `memo`. False (L_ScalePixPerm unchanged) when
    // the picture is too large or holds no pixel of the scale colour.
    bool SetCadScale(ScaleLengthType type, double lengthMetres, std::vector<std::string>& memo);

    int tolerance() const;
    void setTolerance(int t);
    QString statusText() const;

    QString FFileName;
    QRgb MyForeColor = 0xFF000000u, MyBackColor = 0xFFFFFFFFu;
    int32_t MyScaleColor = kMyScaleColor;
    int32_t CurrentMaterialColor = 0;
    bool FillCancelled = false;
    QString BmlFileName;
    double L_ScalePixPerm = 0;

    // Seams for the file dialogs (tests answer them): the chosen name, or empty for Cancel.
    std::function<QString(const QString& proposed)> chooseSaveName;
    std::function<QString()> chooseOpenName;
    // Seam for the print dialog: sets up the printer; false for Cancel.
    std::function<bool(QPrinter&)> choosePrinter;
    // The pre-processor's Update with a BITMAP rectangle (set by the pre-processor); the
    // number of BITMAP rectangles and adding one.
    std::function<void()> preprocessorUpdate;
    std::function<int()> bitmapRectangleCount;
    std::function<void()> addBitmapRectangle;
    // Shows the material pick list, clear of `keepClear` when one is given (the window it
    // was asked from), and selects a material in it (set by the program's wiring).
    std::function<void(QWidget* keepClear)> showPickList;
    std::function<void(int index)> selectPickListRow;

signals:
    void materialListChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void buildMenus();
    void buildToolbars();
    void toolClicked(int tool);
    void onToolChange();
    void onUndoChange();
    void showOptionBar(int tag);
    void setDrawColors(QRgb fore, QRgb back);
    void runTool(const std::function<void(QImage&)>& tool, bool snapshot);
    void showStatusForMove();
    void newPicture(int w, int h);
    void openCommand();
    void saveAsCommand();
    // The save dialog from `proposed` until it gives a name whose format a picture is saved
    // in (BMP or PNG), each other name answered with a box and its .bmp proposed; empty when
    // cancelled.
    QString askPictureName(QString proposed);
    void pasteFromClipboard();
    void openListFile();
    void saveListFileAs();
    bool SaveBMPOptFile(const QString& fileName);
    void ReadBMPOptFile(const QString& fileName);
    void refreshList();
    // The colour-to-material list changed: an edit of the problem, which reaches the input
    // tables through the Update when the drawing holds a BITMAP rectangle.
    void mappingChanged();

    Problem& P_;
    Materials& M_;
    BitmapMaterialList bml_;
    // The lines of the list file beside the picture as this window last read or wrote them.
    std::vector<std::string> besidePicture_;
    ImageEditor* editor_;
    StandardDrawer* drawer_;
    ColorToolbar* colors_;
    BitmapMaterialListWindow* listWindow_;
    RemapWindow* remap_;
    QLabel* LabelName;
    QLabel* LabelWH;
    QLabel* toleranceLabel_;
    QSlider* toleranceBar_;
    QAction* cancelFill_;
    QAction* colorBarLabels_;  // the first label of the colour bar
    QAction* showRow_;
    QActionGroup* toolGroup_;
    std::vector<QToolBar*> optionBars_;
    bool inToolChange_ = false;
    bool holdsFile_ = false;
    // The size the caption and the size label give.
    QSize shownSize_;
    int generation_ = 0;
    // The person answered No to saving the picture, and it has not changed since.
    bool declined_ = false;
};

}  // namespace nodra
