#pragma once
// The standard drawer: the image editor's tools — zoom, selection, dropper, eraser, pencil,
// line, brush, spray, fill, rectangle, rounded rectangle, ellipse and text — chosen by the
// editor's Tool and tuned by its Mode and Value. Strokes go straight onto the picture in
// exact colours; rubber bands, the line being placed and the floating selection are painted
// over the editor's off-screen copy only, so the picture never holds a band's pixels.

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRgb>
#include <functional>
#include <vector>

#include "bitmap/ui/CustomDrawer.h"

class QPlainTextEdit;

namespace nodra {

// What the bitmap editor window adds to the tools.
struct StandardDrawerHooks {
    // A stroke or shape was finished with the current material (MyAddMaterial).
    std::function<void()> addMaterial;
    // The fill tool was pressed at a picture point (MyFill); without it the fill spreads the
    // pen colour with the tolerance below.
    std::function<void(ImageEditor&, QPoint)> fill;
    // The dropper took a colour: the foreground (left button) or background colour.
    std::function<void(ImageEditor&, bool foreground, QRgb color)> colorPicked;
};

// Fill tolerance (0..100) of the fill tool without a window.
inline constexpr int kDefaultFillTolerance = 10;

// The floating selection.
struct Clip {
    QRect selectRect;  // where the floating pixels are now (picture coordinates)
    QRect clipRect;    // where they were lifted from
    QImage clip;       // the floating pixels; null when nothing floats
};

class StandardDrawerObject : public DrawerObject {
public:
    ~StandardDrawerObject() override;
    Clip clip;
    QPointer<QPlainTextEdit> textEditor;
    QPoint startPoint;
    int horAlignment = 0, verAlignment = 0;
    std::vector<QPoint> memList;  // the points of the line being placed
    // The band shown over the picture while dragging.
    bool bandVisible = false;
    QPoint bandFrom, bandTo;
    bool lineBandVisible = false;
    QPoint lineBandTo;
};

class StandardDrawer : public CustomDrawer {
    Q_OBJECT

public:
    explicit StandardDrawer(QObject* parent = nullptr) : CustomDrawer(parent) {}

    StandardDrawerHooks hooks;

    bool SetCursor(ImageEditor& e, QCursor& cursor) override;
    bool Move(ImageEditor& e) override;
    bool StartDraw(ImageEditor& e) override;
    bool Draw(ImageEditor& e) override;
    bool StopDraw(ImageEditor& e) override;
    bool CancelChanges(ImageEditor& e) override;
    bool ApplyChanges(ImageEditor& e) override;
    bool ToolChanging(ImageEditor& e, int& newTool) override;
    bool ToolChange(ImageEditor& e, int oldTool) override;
    bool SettingsChange(ImageEditor& e) override;
    bool ColorsChange(ImageEditor& e) override;
    bool FontChange(ImageEditor& e) override;
    bool Rescale(ImageEditor& e) override;
    bool BeforePaintEditor(ImageEditor& e, QImage& paintCanvas) override;
    bool AfterPaintEditor(ImageEditor& e, QImage& paintCanvas) override;
    bool GetToolName(ImageEditor& e, QString& name) override;
    bool ImageChanging(ImageEditor& e) override;
    bool ImageChange(ImageEditor& e) override;
    bool DeleteClip(ImageEditor& e) override;
    bool CopyClipToClipboard(ImageEditor& e) override;
    bool PasteClipFromClipboard(ImageEditor& e) override;
    bool LoadClipFromFile(ImageEditor& e, const QString& fileName) override;
    bool SaveClipToFile(ImageEditor& e, const QString& fileName) override;
    bool CropBySelection(ImageEditor& e) override;
    void CreateDrawerObject(ImageEditor& e) override;
    void DestroyDrawerObject(ImageEditor& e) override;

    // The picture that tools draw on.
    QImage& DrawingCanvas(ImageEditor& e);
    StandardDrawerObject* object(ImageEditor& e) const;

private:
    void lift(ImageEditor& e, QRect r);
    void drop(ImageEditor& e, bool snapshot);
    void startText(ImageEditor& e);
    void finishText(ImageEditor& e);
    void cancelText(ImageEditor& e);
    void placeText(ImageEditor& e);
    void applyTextAlignment(ImageEditor& e);
    void addMaterial();
    void snapshot(ImageEditor& e, int tool);
    QRect bandRect(ImageEditor& e, QPoint a, QPoint b) const;
};

}  // namespace nodra
