/*
 * Implements each drawer operation by calling its assignable event, if one is set, with the drawer
 * and the editor first, then the operation's own arguments, then a processed flag that the event
 * may set. The flag starts false, so an unassigned event reports "not processed" to the caller.
 * The drawer-object pair has no flag and returns nothing. MouseOutsideEditor is a single static
 * flag shared by every drawer, and it changes only SetCursor.
 */
#include "bitmap/ui/CustomDrawer.h"

namespace nodra {

// The flag starts false, so SetCursor calls its event until the flag is set.
bool CustomDrawer::MouseOutsideEditor = false;

namespace {

template <typename Event, typename... Args>
bool Call(const Event& ev, Args&&... args) {
    // The flag stays false when the event is empty or never sets it, and the result is then "not
    // processed".
    bool processed = false;
    // The arguments come before the flag, which matches the event types, where processed is always
    // last. Reference arguments such as key, cursor, newTool and the paint canvas reach the event
    // as references, so the event can change the caller's value.
    if (ev) ev(std::forward<Args>(args)..., processed);
    return processed;
}

}  // namespace

bool CustomDrawer::KeyDown(ImageEditor& e, int& key, Qt::KeyboardModifiers s) { return Call(OnKeyDown, *this, e, key, s); }
bool CustomDrawer::KeyUp(ImageEditor& e, int& key, Qt::KeyboardModifiers s) { return Call(OnKeyUp, *this, e, key, s); }
bool CustomDrawer::KeyPress(ImageEditor& e, QString& key) { return Call(OnKeyPress, *this, e, key); }
bool CustomDrawer::SetCursor(ImageEditor& e, QCursor& cursor) {
    // While the mouse is outside, this reports "processed" without calling OnSetCursor, so the
    // cursor argument is not changed here.
    if (MouseOutsideEditor) return true;
    return Call(OnSetCursor, *this, e, cursor);
}
bool CustomDrawer::MouseEnter(ImageEditor& e) { return Call(OnMouseEnter, *this, e); }
bool CustomDrawer::MouseLeave(ImageEditor& e) { return Call(OnMouseLeave, *this, e); }
bool CustomDrawer::Move(ImageEditor& e) { return Call(OnMove, *this, e); }
bool CustomDrawer::StartDraw(ImageEditor& e) { return Call(OnStartDraw, *this, e); }
bool CustomDrawer::Draw(ImageEditor& e) { return Call(OnDraw, *this, e); }
bool CustomDrawer::StopDraw(ImageEditor& e) { return Call(OnStopDraw, *this, e); }
bool CustomDrawer::CancelChanges(ImageEditor& e) { return Call(OnCancelChanges, *this, e); }
bool CustomDrawer::ApplyChanges(ImageEditor& e) { return Call(OnApplyChanges, *this, e); }
// newTool is passed by reference, so the event can replace the tool that is about to be selected.
bool CustomDrawer::ToolChanging(ImageEditor& e, int& newTool) { return Call(OnToolChanging, *this, e, newTool); }
bool CustomDrawer::ToolChange(ImageEditor& e, int oldTool) { return Call(OnToolChange, *this, e, oldTool); }
bool CustomDrawer::SettingsChange(ImageEditor& e) { return Call(OnSettingsChange, *this, e); }
bool CustomDrawer::ColorsChange(ImageEditor& e) { return Call(OnColorsChange, *this, e); }
bool CustomDrawer::FontChange(ImageEditor& e) { return Call(OnFontChange, *this, e); }
bool CustomDrawer::Rescale(ImageEditor& e) { return Call(OnRescale, *this, e); }
bool CustomDrawer::BeforePaintEditor(ImageEditor& e, QImage& c) { return Call(OnBeforePaintEditor, *this, e, c); }
bool CustomDrawer::AfterPaintEditor(ImageEditor& e, QImage& c) { return Call(OnAfterPaintEditor, *this, e, c); }
bool CustomDrawer::GetToolName(ImageEditor& e, QString& name) { return Call(OnGetToolName, *this, e, name); }
bool CustomDrawer::ImageChanging(ImageEditor& e) { return Call(OnImageChanging, *this, e); }
bool CustomDrawer::ImageChange(ImageEditor& e) { return Call(OnImageChange, *this, e); }
bool CustomDrawer::UndoChange(ImageEditor& e) { return Call(OnUndoChange, *this, e); }
bool CustomDrawer::DeleteClip(ImageEditor& e) { return Call(OnDeleteClip, *this, e); }
bool CustomDrawer::CopyClipToClipboard(ImageEditor& e) { return Call(OnCopyClipToClipboard, *this, e); }
bool CustomDrawer::PasteClipFromClipboard(ImageEditor& e) { return Call(OnPasteClipFromClipboard, *this, e); }
bool CustomDrawer::LoadClipFromFile(ImageEditor& e, const QString& f) { return Call(OnLoadClipFromFile, *this, e, f); }
bool CustomDrawer::SaveClipToFile(ImageEditor& e, const QString& f) { return Call(OnSaveClipToFile, *this, e, f); }
bool CustomDrawer::CropBySelection(ImageEditor& e) { return Call(OnCropBySelection, *this, e); }
// Unlike the other operations, this pair has no processed flag: the event, when set, runs and no
// result is returned.
void CustomDrawer::CreateDrawerObject(ImageEditor& e) {
    if (OnCreateDrawerObject) OnCreateDrawerObject(*this, e);
}
void CustomDrawer::DestroyDrawerObject(ImageEditor& e) {
    if (OnDestroyDrawerObject) OnDestroyDrawerObject(*this, e);
}

}  // namespace nodra
