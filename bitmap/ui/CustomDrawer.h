#pragma once
// A drawer: a pluggable handler of the image editor's events. The editor offers every mouse,
// key, paint, tool and clipboard event to its drawers in list order until one reports that
// it processed it. Each operation first calls its event when one is assigned and returns
// Processed; a derived drawer adds its own handling after that.

#include <QCursor>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

namespace nodra {

class ImageEditor;
class CustomDrawer;

// The per-editor state a drawer keeps in the editor's drawer list.
class DrawerObject {
public:
    virtual ~DrawerObject() = default;
};

using DrawNotifyEvent = std::function<void(CustomDrawer&, ImageEditor&, bool& processed)>;
using DrawKeyEvent = std::function<void(CustomDrawer&, ImageEditor&, int& key, Qt::KeyboardModifiers, bool& processed)>;
using DrawKeyPressEvent = std::function<void(CustomDrawer&, ImageEditor&, QString& key, bool& processed)>;
using DrawCursorEvent = std::function<void(CustomDrawer&, ImageEditor&, QCursor& cursor, bool& processed)>;
using DrawToolChangingEvent = std::function<void(CustomDrawer&, ImageEditor&, int& newTool, bool& processed)>;
using DrawToolChangeEvent = std::function<void(CustomDrawer&, ImageEditor&, int oldTool, bool& processed)>;
using DrawPaintEvent = std::function<void(CustomDrawer&, ImageEditor&, QImage& paintCanvas, bool& processed)>;
using DrawStringEvent = std::function<void(CustomDrawer&, ImageEditor&, QString& str, bool& processed)>;
using DrawFileEvent = std::function<void(CustomDrawer&, ImageEditor&, const QString& fileName, bool& processed)>;
using DrawEditorEvent = std::function<void(CustomDrawer&, ImageEditor&)>;

class CustomDrawer : public QObject {
    Q_OBJECT

public:
    explicit CustomDrawer(QObject* parent = nullptr) : QObject(parent) {}

    DrawKeyEvent OnKeyDown, OnKeyUp;
    DrawKeyPressEvent OnKeyPress;
    DrawCursorEvent OnSetCursor;
    DrawNotifyEvent OnMouseEnter, OnMouseLeave, OnMove, OnStartDraw, OnDraw, OnStopDraw, OnCancelChanges,
        OnApplyChanges;
    DrawToolChangingEvent OnToolChanging;
    DrawToolChangeEvent OnToolChange;
    DrawNotifyEvent OnSettingsChange, OnColorsChange, OnFontChange, OnRescale;
    DrawPaintEvent OnBeforePaintEditor, OnAfterPaintEditor;
    DrawStringEvent OnGetToolName;
    DrawNotifyEvent OnImageChanging, OnImageChange, OnUndoChange, OnDeleteClip, OnCopyClipToClipboard, OnPasteClipFromClipboard;
    DrawFileEvent OnLoadClipFromFile, OnSaveClipToFile;
    DrawNotifyEvent OnCropBySelection;
    DrawEditorEvent OnCreateDrawerObject, OnDestroyDrawerObject;

    virtual bool KeyDown(ImageEditor& e, int& key, Qt::KeyboardModifiers shift);
    virtual bool KeyUp(ImageEditor& e, int& key, Qt::KeyboardModifiers shift);
    virtual bool KeyPress(ImageEditor& e, QString& key);
    // True without the event while the mouse is outside the editor (cursorOutsideEditor).
    virtual bool SetCursor(ImageEditor& e, QCursor& cursor);
    virtual bool MouseEnter(ImageEditor& e);
    virtual bool MouseLeave(ImageEditor& e);
    virtual bool Move(ImageEditor& e);
    virtual bool StartDraw(ImageEditor& e);
    virtual bool Draw(ImageEditor& e);
    virtual bool StopDraw(ImageEditor& e);
    virtual bool CancelChanges(ImageEditor& e);
    virtual bool ApplyChanges(ImageEditor& e);
    virtual bool ToolChanging(ImageEditor& e, int& newTool);
    virtual bool ToolChange(ImageEditor& e, int oldTool);
    virtual bool SettingsChange(ImageEditor& e);
    virtual bool ColorsChange(ImageEditor& e);
    virtual bool FontChange(ImageEditor& e);
    virtual bool Rescale(ImageEditor& e);
    virtual bool BeforePaintEditor(ImageEditor& e, QImage& paintCanvas);
    virtual bool AfterPaintEditor(ImageEditor& e, QImage& paintCanvas);
    virtual bool GetToolName(ImageEditor& e, QString& name);
    // Before the picture is replaced, cropped, resized, resampled or stepped back or forth:
    // work in progress that belongs to the picture now shown settles on it.
    virtual bool ImageChanging(ImageEditor& e);
    virtual bool ImageChange(ImageEditor& e);
    virtual bool UndoChange(ImageEditor& e);
    virtual bool DeleteClip(ImageEditor& e);
    virtual bool CopyClipToClipboard(ImageEditor& e);
    virtual bool PasteClipFromClipboard(ImageEditor& e);
    virtual bool LoadClipFromFile(ImageEditor& e, const QString& fileName);
    virtual bool SaveClipToFile(ImageEditor& e, const QString& fileName);
    virtual bool CropBySelection(ImageEditor& e);
    virtual void CreateDrawerObject(ImageEditor& e);
    virtual void DestroyDrawerObject(ImageEditor& e);

    // Set by the bitmap editor window while the mouse is outside the editor: SetCursor then
    // reports processed without asking anyone.
    static bool MouseOutsideEditor;
};

}  // namespace nodra
