#pragma once
// The image editor control: a scrolling view of one 24-bit picture at a zoom scale, with an
// undo list of whole-picture snapshots. It draws nothing by itself: every mouse, key, paint,
// tool and clipboard event goes to its drawers in list order until one reports that it
// processed it. The picture and its snapshots live in ImageDocument (model code).

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRgb>
#include <QString>
#include <memory>
#include <vector>

#include "bitmap/ImageDocument.h"
#include "bitmap/ui/CustomDrawer.h"

namespace nodra {

enum SpecialEvent { seDoubleClick = 1, seEnterKey = 2, seEscKey = 4 };

struct DrawerItem {
    QPointer<CustomDrawer> drawer;
    bool enabled = true;
    int data = 0;
    std::unique_ptr<DrawerObject> object;
};

class ImageEditor : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ImageEditor(QWidget* parent = nullptr);
    ~ImageEditor() override;

    // ---- the drawer list
    int AddDrawer(CustomDrawer* drawer);
    // Replaces an item's drawer: the old one drops its per-editor object, the new one makes one.
    void SetItemDrawer(int index, CustomDrawer* drawer);
    void SetItemEnabled(int index, bool enabled);
    void RemoveDrawerItem(int index);
    int DrawerItemCount() const { return static_cast<int>(items_.size()); }
    // The integer and object a drawer keeps per editor (in the last item holding it).
    int DrawerData(const CustomDrawer* drawer) const;
    void SetDrawerData(const CustomDrawer* drawer, int data);
    DrawerObject* GetDrawerObject(const CustomDrawer* drawer) const;
    void SetDrawerObject(const CustomDrawer* drawer, std::unique_ptr<DrawerObject> object);

    // ---- the picture
    // Settles what is in progress on the picture shown (a floating selection lands, a text
    // being typed is given up): before the picture is saved, asked about or replaced.
    void SettleChanges() { DoImageChanging(); }
    const QImage& Picture() const { return doc_.picture(); }
    // The picture to draw on; call PictureChanged after drawing.
    QImage& Canvas() { return doc_.picture(); }
    // What the picture does on every change of its content: repaint (unless locked), mark
    // it modified and announce the change. Nothing while painting.
    void PictureChanged();
    int ImageWidth() const { return doc_.ImageWidth(); }
    int ImageHeight() const { return doc_.ImageHeight(); }
    bool hasPicture() const { return !doc_.isEmpty(); }
    ImageDocument& document() { return doc_; }

    // A new picture filled with BackColor; false (with a message) for a size whose undo
    // snapshots would not fit the memory budget, or a size ≤ 0.
    bool CreateImage(int width, int height);
    bool CreateImageFromClipboard();
    void CreateImageFromScreenshot();
    // Reads a picture file (format by its contents and extension). False with `error` set
    // when it cannot be read; the picture then stays as it was.
    bool LoadImageFromFile(const QString& fileName, QString* error = nullptr);
    // Write BMP, or the lossless `format` given ("PNG"), (JPEG at quality 0..100) through a
    // temporary file; clear Modified.
    bool SaveImageToFile(const QString& fileName, const char* format = "BMP", QString* error = nullptr);
    bool SaveImageToJpeg(const QString& fileName, int quality);
    void GetImage(QImage& image) const;
    void SetImage(const QImage& image);

    void DeleteClip();
    void CutClipToClipboard();
    void CopyClipToClipboard();
    void PasteClipFromClipboard();
    void SaveClipToFile(const QString& fileName);
    void LoadClipFromFile(const QString& fileName);
    // Keeps only the part of the picture inside the rectangle (see NormalizeRect for corners
    // given as left, top, right, bottom).
    void CropByRect(QRect rect);
    void CropBySelection();
    // Canvas size without scaling; alignments 0 left/top, 1 centre/middle, 2 right/bottom.
    bool Resize(int width, int height, int hAlign, int vAlign);
    bool ResizeDialog();
    bool Resample(int width, int height, bool smoothing);
    bool ResampleDialog();

    // ---- undo
    void SaveUndo(const QString& name);
    bool CanUndo() const { return doc_.CanUndo(); }
    bool CanRedo() const { return doc_.CanRedo(); }
    void Undo();
    void Redo();
    int UndoLimit() const { return doc_.UndoLimit(); }
    void SetUndoLimit(int limit) { doc_.SetUndoLimit(limit); }
    int UndoCount() const { return doc_.UndoCount(); }
    int UndoPosition() const { return doc_.UndoPosition(); }
    QString UndoName(int index) const { return doc_.UndoName(index); }

    // ---- view
    int Scale() const { return scale_; }
    void SetScale(int scale);
    void FitToClient();
    void ZoomIn();
    void ZoomOut();
    QPoint scrollPosition() const;
    QPoint AbsolutePosition(QPoint control) const;
    QPoint RelativePosition(QPoint picture) const;
    void Lock() { locked_ = true; }
    void Unlock();

    // ---- tool, settings, colours
    int Tool() const { return tool_; }
    void SetTool(int tool);
    int Mode() const { return mode_; }
    void SetMode(int v);
    int Option() const { return option_; }
    void SetOption(int v);
    int Value() const { return value_; }
    void SetValue(int v);
    QRgb ForeColor() const { return foreColor_; }
    QRgb BackColor() const { return backColor_; }
    void SetForeColor(QRgb c);
    void SetBackColor(QRgb c);
    bool Alternate() const { return alternate_; }
    // BackColor while the stroke was started with the right button, else ForeColor.
    QRgb AlternateColor() const { return alternate_ ? backColor_ : foreColor_; }
    bool EnableAlternate() const { return enableAlternate_; }
    void SetEnableAlternate(bool on) { enableAlternate_ = on; }
    int SpecialEvents() const { return specialEvents_; }
    void SetSpecialEvents(int events) { specialEvents_ = events; }
    bool Cancelled() const { return cancelled_; }
    bool Modified() const { return modified_; }
    void SetModified(bool m) { modified_ = m; }
    bool Drawing() const { return drawing_; }

    QPoint OldMove() const { return oldMove_; }
    QPoint NewMove() const { return newMove_; }
    QPoint OldStart() const { return oldStart_; }
    QPoint NewStart() const { return newStart_; }
    QPoint OldStop() const { return oldStop_; }
    QPoint NewStop() const { return newStop_; }

    // ---- dispatchers (offer an event to the drawers)
    bool DoMouseEnter();
    bool DoMouseLeave();
    bool DoSetCursor(QCursor& cursor);
    bool DoMove();
    bool DoStartDraw();
    bool DoDraw();
    bool DoStopDraw();
    bool DoCancelChanges();
    bool DoApplyChanges();
    bool DoToolChanging(int& newTool);
    void DoToolChange(int oldTool);
    void DoSettingsChange();
    void DoColorsChange();
    void DoFontChange();
    void FireChange() { emit changed(); }
    void DoRescale();
    void DoBeforePaint(QImage& canvas);
    void DoAfterPaint(QImage& canvas);
    // Before the picture changes as a whole (see CustomDrawer::ImageChanging).
    void DoImageChanging();
    void DoImageChange();
    void DoUndoChange();
    // The tool's name from the drawers (empty when none names it).
    QString ToolName();

signals:
    void toolChanged(int oldTool);
    void settingsChanged();
    void colorsChanged();
    void fontChanged();
    void undoChanged();
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    template <typename Op>
    bool offer(bool needPicture, Op op);
    void purgeDeadDrawers();
    void updateScrollBars();
    void updateCursor();
    bool checkBudget(int width, int height);
    // The picture took a new image: repaint, ranges, announce.
    void pictureReplaced();

    ImageDocument doc_;
    std::vector<DrawerItem> items_;
    bool locked_ = false;
    bool drawing_ = false;
    bool busy_ = false;
    bool cancelled_ = false;
    bool ignoreDown_ = false, ignoreUp_ = false, ignoreMove_ = false;
    QPoint oldMove_{-1, -1}, newMove_{-1, -1}, oldStart_{-1, -1}, newStart_{-1, -1}, oldStop_{-1, -1},
        newStop_{-1, -1};
    bool alternate_ = false;
    int scale_ = 100;
    bool enableAlternate_ = true;
    int specialEvents_ = seDoubleClick | seEscKey;
    int tool_ = 0, mode_ = 0, option_ = 0, value_ = 0;
    QRgb foreColor_ = 0xFF000000u, backColor_ = 0xFFFFFFFFu;
    bool modified_ = false;
    bool destroying_ = false;
    // The previous press, to know the second press of a double click.
    ulong lastPressTime_ = 0;
    Qt::MouseButton lastPressButton_ = Qt::NoButton;
    QPoint lastPressPos_;
    bool hadPress_ = false;
};

}  // namespace nodra
