/*
 * A scrolling bitmap editor widget that owns a picture document with undo history and passes
 * nearly every event on to an ordered list of drawer items. Each item pairs a CustomDrawer with an
 * enabled flag, an int and a DrawerObject. offer() asks the enabled drawers in list order until
 * one of them returns true. A picture is replaced in a fixed order: DoImageChanging, then the doc_
 * update, then PictureChanged, DoRescale and DoImageChange. Painting hands the drawers a copy of
 * the picture, and the mouse handlers map viewport points to picture points through the scroll
 * position and the percent scale.
 */
#include "bitmap/ui/ImageEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>
#include <cstdlib>

#include "bitmap/BitmapColor.h"
#include "bitmap/DrawTools.h"
#include "bitmap/EditorView.h"
#include "bitmap/ImageOps.h"
#include "bitmap/ui/ImageSizeForm.h"
#include "core/Host.h"
#include "input/ui/CheckedReadFile.h"
#include "input/ui/CheckedSaveFile.h"

namespace nodra {

ImageEditor::ImageEditor(QWidget* parent) : QAbstractScrollArea(parent) {
    // Mouse tracking delivers moves even with no button pressed, so drawers see hover positions;
    // the opaque-paint flag holds because paintEvent fills the whole viewport first.
    resize(240, 180);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
}

ImageEditor::~ImageEditor() {
    // Set first, so that PictureChanged does nothing from here on, including any call made while
    // the drawers release their objects.
    destroying_ = true;
    for (DrawerItem& item : items_)
        if (item.drawer) item.drawer->DestroyDrawerObject(*this);
    items_.clear();
}

// ---------------------------------------------------------------- drawer list

int ImageEditor::AddDrawer(CustomDrawer* drawer) {
    // The item is appended before SetItemDrawer runs, so the index is already valid there; a
    // returned index shifts when an earlier item is removed.
    items_.emplace_back();
    const int index = static_cast<int>(items_.size()) - 1;
    SetItemDrawer(index, drawer);
    return index;
}

// An out-of-range index is ignored. The old drawer releases its object before the new one is
// stored and creates its own; UniqueConnection keeps a drawer used by several items from being
// connected more than once.
void ImageEditor::SetItemDrawer(int index, CustomDrawer* drawer) {
    if (index < 0 || index >= DrawerItemCount()) return;
    if (CustomDrawer* old = items_[static_cast<size_t>(index)].drawer) old->DestroyDrawerObject(*this);
    items_[static_cast<size_t>(index)].drawer = drawer;
    if (drawer) {
        connect(drawer, &QObject::destroyed, this, &ImageEditor::purgeDeadDrawers, Qt::UniqueConnection);
        drawer->CreateDrawerObject(*this);
    }
}

void ImageEditor::SetItemEnabled(int index, bool enabled) {
    if (index >= 0 && index < DrawerItemCount()) items_[static_cast<size_t>(index)].enabled = enabled;
}

void ImageEditor::RemoveDrawerItem(int index) {
    if (index < 0 || index >= DrawerItemCount()) return;
    if (CustomDrawer* d = items_[static_cast<size_t>(index)].drawer) d->DestroyDrawerObject(*this);
    items_.erase(items_.begin() + index);
}

void ImageEditor::purgeDeadDrawers() {
    // A drawer that was destroyed takes its items with it.
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const DrawerItem& i) { return !i.drawer; }),
                 items_.end());
}

// The search runs from the end, so when one drawer has several items the last one wins; an unknown
// drawer reads 0.
int ImageEditor::DrawerData(const CustomDrawer* drawer) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->drawer == drawer) return it->data;
    return 0;
}

// Same last-item rule; an unknown drawer is ignored.
void ImageEditor::SetDrawerData(const CustomDrawer* drawer, int data) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->drawer == drawer) {
            it->data = data;
            return;
        }
}

// Returns the last matching item's object, or null; the item keeps ownership.
DrawerObject* ImageEditor::GetDrawerObject(const CustomDrawer* drawer) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->drawer == drawer) return it->object.get();
    return nullptr;
}

// The item takes ownership and destroys any previous object; with no matching item, the passed
// object is destroyed when the parameter goes out of scope.
void ImageEditor::SetDrawerObject(const CustomDrawer* drawer, std::unique_ptr<DrawerObject> object) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->drawer == drawer) {
            it->object = std::move(object);
            return;
        }
}

template <typename Op>
bool ImageEditor::offer(bool needPicture, Op op) {
    if (items_.empty()) return false;
    if (needPicture && doc_.isEmpty()) return false;
    // By index: a drawer may change the list while it runs.
    for (size_t i = 0; i < items_.size(); ++i) {
        CustomDrawer* d = items_[i].drawer;
        if (!d || !items_[i].enabled) continue;
        if (op(*d)) return true;
    }
    return false;
}

// ---------------------------------------------------------------- dispatchers

bool ImageEditor::DoMouseEnter() { return offer(true, [&](CustomDrawer& d) { return d.MouseEnter(*this); }); }
bool ImageEditor::DoMouseLeave() { return offer(true, [&](CustomDrawer& d) { return d.MouseLeave(*this); }); }
bool ImageEditor::DoSetCursor(QCursor& c) { return offer(true, [&](CustomDrawer& d) { return d.SetCursor(*this, c); }); }
bool ImageEditor::DoMove() { return offer(true, [&](CustomDrawer& d) { return d.Move(*this); }); }
bool ImageEditor::DoStartDraw() {
    // Each stroke start clears cancelled_, so a cancel from an earlier stroke does not carry over.
    cancelled_ = false;
    return offer(true, [&](CustomDrawer& d) { return d.StartDraw(*this); });
}
bool ImageEditor::DoDraw() { return offer(true, [&](CustomDrawer& d) { return d.Draw(*this); }); }
bool ImageEditor::DoStopDraw() { return offer(true, [&](CustomDrawer& d) { return d.StopDraw(*this); }); }
bool ImageEditor::DoCancelChanges() {
    // cancelled_ is set before the drawers are asked and stays true until the next stroke start or
    // tool change.
    cancelled_ = true;
    return offer(true, [&](CustomDrawer& d) { return d.CancelChanges(*this); });
}
bool ImageEditor::DoApplyChanges() { return offer(true, [&](CustomDrawer& d) { return d.ApplyChanges(*this); }); }
bool ImageEditor::DoToolChanging(int& t) { return offer(true, [&](CustomDrawer& d) { return d.ToolChanging(*this, t); }); }
// Offered even without a picture; toolChanged is emitted whatever the drawers return, as are the
// signals of the three notifications below.
void ImageEditor::DoToolChange(int oldTool) {
    cancelled_ = false;
    offer(false, [&](CustomDrawer& d) { return d.ToolChange(*this, oldTool); });
    emit toolChanged(oldTool);
}
void ImageEditor::DoSettingsChange() {
    offer(false, [&](CustomDrawer& d) { return d.SettingsChange(*this); });
    emit settingsChanged();
}
void ImageEditor::DoColorsChange() {
    offer(false, [&](CustomDrawer& d) { return d.ColorsChange(*this); });
    emit colorsChanged();
}
void ImageEditor::DoFontChange() {
    offer(false, [&](CustomDrawer& d) { return d.FontChange(*this); });
    emit fontChanged();
}
void ImageEditor::DoRescale() {
    // Scroll ranges are recomputed before the drawers hear of the new scale, so they see the
    // current ranges.
    updateScrollBars();
    offer(true, [&](CustomDrawer& d) { return d.Rescale(*this); });
}
// The first drawer that returns true ends the pass, so drawers after it do not paint on the
// canvas.
void ImageEditor::DoBeforePaint(QImage& c) { offer(true, [&](CustomDrawer& d) { return d.BeforePaintEditor(*this, c); }); }
void ImageEditor::DoAfterPaint(QImage& c) { offer(true, [&](CustomDrawer& d) { return d.AfterPaintEditor(*this, c); }); }
void ImageEditor::DoImageChanging() {
    offer(false, [&](CustomDrawer& d) { return d.ImageChanging(*this); });
}
void ImageEditor::DoImageChange() {
    offer(false, [&](CustomDrawer& d) { return d.ImageChange(*this); });
    // FireChange runs after the drawers, whatever they answered.
    FireChange();
}
void ImageEditor::DoUndoChange() {
    offer(false, [&](CustomDrawer& d) { return d.UndoChange(*this); });
    emit undoChanged();
}
QString ImageEditor::ToolName() {
    QString name;
    // The first drawer that returns true supplies the name; otherwise the name stays empty.
    offer(false, [&](CustomDrawer& d) { return d.GetToolName(*this, name); });
    return name;
}

// ---------------------------------------------------------------- picture

void ImageEditor::PictureChanged() {
    // Calls made while drawers paint (busy_) or during destruction change nothing; while locked_,
    // the picture is still marked modified but the repaint waits for Unlock.
    if (destroying_ || busy_) return;
    if (!locked_) viewport()->update();
    modified_ = true;
    FireChange();
}

void ImageEditor::Unlock() {
    locked_ = false;
    viewport()->update();
}

bool ImageEditor::checkBudget(int width, int height) {
    // Refuses sizes whose snapshots would exceed the budget for the current undo limit, and tells
    // the user through host().info.
    if (SizeFitsSnapshotBudget(width, height, UndoLimit())) return true;
    host().info(SnapshotBudgetMessage(width, height).toStdString());
    return false;
}

void ImageEditor::pictureReplaced() {
    // Shared tail of the replacement paths: repaint and mark modified, refit the scroll ranges,
    // then notify the drawers and FireChange.
    PictureChanged();
    DoRescale();
    DoImageChange();
}

bool ImageEditor::CreateImage(int width, int height) {
    if (width <= 0 || height <= 0 || !checkBudget(width, height)) return false;
    QImage img = CreateFilledImage(width, height, backColor_);
    if (img.isNull()) return false;
    DoImageChanging();
    doc_.setPicture(img);
    doc_.ClearUndo();
    SetTool(0);
    PictureChanged();
    // PictureChanged has just set modified_; a fresh picture starts unmodified, so the flag is
    // cleared afterwards.
    modified_ = false;
    DoRescale();
    DoImageChange();
    DoUndoChange();
    return true;
}

bool ImageEditor::CreateImageFromClipboard() {
    const QImage img = QGuiApplication::clipboard()->image();
    if (img.isNull() || img.width() <= 0 || img.height() <= 0) return false;
    DoImageChanging();
    doc_.setPicture(img);
    doc_.ClearUndo();
    SetTool(0);
    // Unlike CreateImage, the pasted picture gets a first undo snapshot straight after the history
    // is cleared, and SaveUndo signals the undo change itself.
    SaveUndo(QString());
    PictureChanged();
    modified_ = false;
    DoRescale();
    DoImageChange();
    return true;
}

void ImageEditor::CreateImageFromScreenshot() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    DoImageChanging();
    // grabWindow(0) captures the whole primary screen; with no primary screen nothing changes.
    doc_.setPicture(screen->grabWindow(0).toImage());
    viewport()->update();
}

bool ImageEditor::LoadImageFromFile(const QString& fileName, QString* error) {
    CheckedReadFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // On failure the picture is untouched, and error, when given, receives the open or decode
        // message.
        if (error) *error = file.whyNot();
        return false;
    }
    QImageReader reader(&file);
    // The pixels are kept as stored, without applying any orientation the file may carry.
    reader.setAutoTransform(false);
    const QImage img = reader.read();
    if (img.isNull()) {
        if (error) *error = reader.errorString();
        return false;
    }
    DoImageChanging();
    doc_.setPicture(img);
    doc_.ClearUndo();
    SetTool(0);
    PictureChanged();
    modified_ = false;
    DoRescale();
    DoImageChange();
    return true;
}

static bool SaveImageAs(const QImage& image, const QString& fileName, const char* format, int quality,
                        QString* error = nullptr) {
    // Writes through CheckedSaveFile: a failed write cancels the file, and success also needs
    // commitWhole to succeed. The image is converted to RGB888 first, so any alpha channel is
    // dropped.
    if (image.isNull()) return false;
    CheckedSaveFile file(fileName);
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail(file.whyNot());
    QImageWriter writer(&file, format);
    // A negative quality leaves the writer's default in place.
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        file.cancelWriting();
        return fail(writer.errorString());
    }
    // fail runs only when commitWhole fails; it records the reason and yields false.
    return file.commitWhole() || fail(file.whyNot());
}

bool ImageEditor::SaveImageToFile(const QString& fileName, const char* format, QString* error) {
    if (!SaveImageAs(doc_.picture(), fileName, format, -1, error)) return false;
    // modified_ is cleared only after a successful save.
    modified_ = false;
    return true;
}

bool ImageEditor::SaveImageToJpeg(const QString& fileName, int quality) {
    // Quality is clamped into 0..100, so 150 becomes 100; no error text is returned from this
    // path.
    if (!SaveImageAs(doc_.picture(), fileName, "JPEG", std::clamp(quality, 0, 100))) return false;
    modified_ = false;
    return true;
}

void ImageEditor::GetImage(QImage& image) const { image = doc_.picture(); }

void ImageEditor::SetImage(const QImage& image) {
    // A null image is ignored without notifying the drawers.
    if (image.isNull()) return;
    DoImageChanging();
    doc_.setPicture(image);
    pictureReplaced();
}

void ImageEditor::DeleteClip() { offer(true, [&](CustomDrawer& d) { return d.DeleteClip(*this); }); }
void ImageEditor::CutClipToClipboard() {
    // Cut is a copy followed by a delete, each offered to the drawers separately.
    CopyClipToClipboard();
    DeleteClip();
}
void ImageEditor::CopyClipToClipboard() { offer(true, [&](CustomDrawer& d) { return d.CopyClipToClipboard(*this); }); }
void ImageEditor::PasteClipFromClipboard() {
    offer(true, [&](CustomDrawer& d) { return d.PasteClipFromClipboard(*this); });
}
void ImageEditor::SaveClipToFile(const QString& f) { offer(true, [&](CustomDrawer& d) { return d.SaveClipToFile(*this, f); }); }
void ImageEditor::LoadClipFromFile(const QString& f) { offer(true, [&](CustomDrawer& d) { return d.LoadClipFromFile(*this, f); }); }
void ImageEditor::CropBySelection() { offer(true, [&](CustomDrawer& d) { return d.CropBySelection(*this); }); }

void ImageEditor::CropByRect(QRect r) {
    if (doc_.isEmpty()) return;
    // Drawers are told of the change before the crop is tried, and they are told even if CropImage
    // returns null and the picture stays.
    DoImageChanging();
    const QImage part = CropImage(doc_.picture(), r);
    if (part.isNull()) return;
    doc_.setPicture(part);
    pictureReplaced();
}

bool ImageEditor::Resize(int width, int height, int hAlign, int vAlign) {
    // Empty documents, non-positive sizes and sizes over the snapshot budget are rejected before
    // anything is notified.
    if (doc_.isEmpty() || width <= 0 || height <= 0 || !checkBudget(width, height)) return false;
    DoImageChanging();
    const QImage img = ResizeCanvas(doc_.picture(), width, height, hAlign, vAlign, backColor_);
    if (img.isNull()) return false;
    doc_.setPicture(img);
    pictureReplaced();
    return true;
}

bool ImageEditor::Resample(int width, int height, bool smoothing) {
    if (doc_.isEmpty() || width <= 0 || height <= 0 || !checkBudget(width, height)) return false;
    DoImageChanging();
    const QImage img = ResampleImage(doc_.picture(), width, height, smoothing);
    if (img.isNull()) return false;
    doc_.setPicture(img);
    pictureReplaced();
    return true;
}

bool ImageEditor::ResizeDialog() {
    if (doc_.isEmpty()) return false;
    // Starts from the current size with both alignments at 1; the dialog edits w, h, ha and va in
    // place, and when it returns false nothing changes.
    int w = ImageWidth(), h = ImageHeight(), ha = 1, va = 1;
    bool smooth = false;
    if (!ImageSizeDialog(w, h, ha, kSizeAlignment | kSizeProportions, smooth, va, this)) return false;
    return Resize(w, h, ha, va);
}

bool ImageEditor::ResampleDialog() {
    if (doc_.isEmpty()) return false;
    int w = ImageWidth(), h = ImageHeight(), ha = 1, va = 1;
    bool smooth = true;
    // Resample offers smoothing instead of alignment, and smoothing starts switched on.
    if (!ImageSizeDialog(w, h, ha, kSizeProportions | kSizeSmoothing, smooth, va, this)) return false;
    return Resample(w, h, smooth);
}

// ---------------------------------------------------------------- undo

void ImageEditor::SaveUndo(const QString& name) {
    // DoUndoChange fires only when the document actually saved a snapshot.
    if (!doc_.SaveUndo(name)) return;
    DoUndoChange();
}

void ImageEditor::Undo() {
    // Floating pixels land first, so Undo takes back their move as one step.
    DoImageChanging();
    // When there is nothing to undo, this returns after DoImageChanging has already run, with no
    // repaint.
    if (!doc_.Undo()) return;
    PictureChanged();
    DoRescale();
    DoUndoChange();
}

void ImageEditor::Redo() {
    DoImageChanging();
    if (!doc_.Redo()) return;
    PictureChanged();
    DoRescale();
    DoUndoChange();
}

// ---------------------------------------------------------------- view

QPoint ImageEditor::scrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint ImageEditor::AbsolutePosition(QPoint control) const {
    // Maps a viewport point to a picture point through the scroll offset and the percent scale;
    // RelativePosition goes the other way.
    return nodra::AbsolutePosition(control, scrollPosition(), scale_);
}

QPoint ImageEditor::RelativePosition(QPoint picture) const {
    return nodra::RelativePosition(picture, scrollPosition(), scale_);
}

void ImageEditor::updateScrollBars() {
    // Twice: a scroll bar that appears narrows the client area.
    for (int pass = 0; pass < 2; ++pass) {
        const QSize client = viewport()->size();
        int h = 0, v = 0;
        if (!doc_.isEmpty()) {
            h = ScrollRange(ImageWidth(), scale_, client.width());
            v = ScrollRange(ImageHeight(), scale_, client.height());
        }
        horizontalScrollBar()->setRange(0, h > 0 ? h - client.width() : 0);
        verticalScrollBar()->setRange(0, v > 0 ? v - client.height() : 0);
        horizontalScrollBar()->setPageStep(std::max(1, client.width()));
        verticalScrollBar()->setPageStep(std::max(1, client.height()));
        // The arrow step is a tenth of the scale in pixels, at least 1: scale 100 scrolls by 10.
        horizontalScrollBar()->setSingleStep(std::max(1, scale_ / 10));
        verticalScrollBar()->setSingleStep(std::max(1, scale_ / 10));
    }
}

void ImageEditor::SetScale(int scale) {
    // scale_ is in percent. When scrolled, the picture point at the viewport centre stays centred:
    // with a client 400 wide, scroll 300 and scale 200, middle x is (200+300)*100/200 = 250, and
    // at scale 400 the bar is set to 250*4-200 = 800.
    scale = ClampScale(scale);
    if (scale == scale_) return;
    const QSize client = viewport()->size();
    const bool scrolled = horizontalScrollBar()->maximum() > 0 || verticalScrollBar()->maximum() > 0;
    QPoint middle;
    if (scrolled) {
        const QPoint s = scrollPosition();
        // 64-bit arithmetic keeps a large scroll position times 100 from overflowing int.
        middle = QPoint(static_cast<int>((std::int64_t{client.width() / 2} + s.x()) * 100 / scale_),
                        static_cast<int>((std::int64_t{client.height() / 2} + s.y()) * 100 / scale_));
    }
    scale_ = scale;
    DoRescale();
    if (!middle.isNull()) {
        horizontalScrollBar()->setValue(static_cast<int>(std::int64_t{middle.x()} * scale_ / 100 - client.width() / 2));
        verticalScrollBar()->setValue(static_cast<int>(std::int64_t{middle.y()} * scale_ / 100 - client.height() / 2));
    }
    viewport()->update();
}

void ImageEditor::FitToClient() {
    const auto hp = horizontalScrollBarPolicy(), vp = verticalScrollBarPolicy();
    // Scroll bars are hidden and their ranges zeroed first, so the viewport reports its full size
    // to FitToClientScale; the old policies come back afterwards and DoRescale sets ranges for the
    // new scale.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    const QSize client = viewport()->size();
    SetScale(FitToClientScale(client.width(), client.height(), ImageWidth(), ImageHeight(), scale_));
    setHorizontalScrollBarPolicy(hp);
    setVerticalScrollBarPolicy(vp);
    DoRescale();
}

void ImageEditor::ZoomIn() { SetScale(ZoomInScale(scale_)); }
void ImageEditor::ZoomOut() { SetScale(ZoomOutScale(scale_)); }

// ---------------------------------------------------------------- tool and settings

void ImageEditor::SetTool(int tool) {
    if (tool == tool_) return;
    // DoToolChanging takes the tool by reference, so a drawer can substitute another tool before
    // it is stored; mode, option and value reset to 0 on each tool change.
    DoToolChanging(tool);
    const int old = tool_;
    tool_ = tool;
    mode_ = option_ = value_ = 0;
    DoToolChange(old);
}

void ImageEditor::SetMode(int v) {
    // Each setter here notifies the drawers only on an actual change.
    if (v == mode_) return;
    mode_ = v;
    DoSettingsChange();
}

void ImageEditor::SetOption(int v) {
    if (v == option_) return;
    option_ = v;
    DoSettingsChange();
}

void ImageEditor::SetValue(int v) {
    if (v == value_) return;
    value_ = v;
    DoSettingsChange();
}

void ImageEditor::SetForeColor(QRgb c) {
    // The colour is compared and stored after Opaque, so two inputs with the same Opaque result
    // count as no change.
    c = Opaque(c);
    if (c == foreColor_) return;
    foreColor_ = c;
    DoColorsChange();
}

void ImageEditor::SetBackColor(QRgb c) {
    c = Opaque(c);
    if (c == backColor_) return;
    backColor_ = c;
    DoColorsChange();
}

// ---------------------------------------------------------------- events

void ImageEditor::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    MakeExact(p);
    // The whole viewport is filled first, as the opaque-paint attribute requires.
    p.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    if (doc_.isEmpty()) return;
    // Drawers paint their bands, selections and cursors on a copy, never on the picture.
    QImage canvas = doc_.picture();
    // busy_ turns any PictureChanged from a drawer into a no-op while the drawers paint.
    busy_ = true;
    DoBeforePaint(canvas);
    DoAfterPaint(canvas);
    busy_ = false;
    const QPoint s = scrollPosition();
    // Translating before scaling keeps the scroll offset in viewport pixels while the image is
    // drawn at scale_ percent.
    p.translate(-s.x(), -s.y());
    p.scale(scale_ / 100.0, scale_ / 100.0);
    p.drawImage(0, 0, canvas);
}

void ImageEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes the scroll ranges, so DoRescale recomputes them.
    DoRescale();
}

// Painting reads the scroll bar values directly, so a repaint is all that scrolling needs.
void ImageEditor::scrollContentsBy(int, int) { viewport()->update(); }

void ImageEditor::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) DoFontChange();
}

bool ImageEditor::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
            DoMouseEnter();
            updateCursor();
            break;
        case QEvent::Leave:
            // The first move after the mouse comes back is dropped.
            ignoreMove_ = true;
            viewport()->unsetCursor();
            DoMouseLeave();
            break;
        default: break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ImageEditor::updateCursor() {
    // Drawers edit a copy of the current cursor, and it is applied only when one of them returns
    // true.
    QCursor cursor = viewport()->cursor();
    if (DoSetCursor(cursor)) viewport()->setCursor(cursor);
}

void ImageEditor::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    // The second press of a double click starts no stroke (nor does its release end one).
    const bool second = hadPress_ && event->button() == lastPressButton_ &&
                        event->timestamp() - lastPressTime_ <= static_cast<ulong>(QApplication::doubleClickInterval()) &&
                        (pos - lastPressPos_).manhattanLength() <= QApplication::startDragDistance();
    hadPress_ = !second;
    lastPressTime_ = event->timestamp();
    lastPressButton_ = event->button();
    lastPressPos_ = pos;
    // ignoreDown_ swallows one press; a second press also sets ignoreUp_, so its release is
    // swallowed as well.
    if (ignoreDown_ || second) {
        ignoreDown_ = false;
        if (second) ignoreUp_ = true;
        return;
    }
    // Pressing both buttons cancels the drawers' changes instead of starting a stroke.
    if ((event->buttons() & Qt::LeftButton) && (event->buttons() & Qt::RightButton)) {
        DoCancelChanges();
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    drawing_ = false;
    newStart_ = AbsolutePosition(pos);
    // A coordinate still at -1 takes the new start, so on the first press the previous start
    // equals the current one.
    if (oldStart_.x() == -1) oldStart_.setX(newStart_.x());
    if (oldStart_.y() == -1) oldStart_.setY(newStart_.y());
    // The mouse is where it was pressed, whatever the last move reported.
    oldMove_ = newMove_ = newStart_;
    // With enableAlternate_ any button starts a stroke and the right button marks it alternate;
    // otherwise only the left button draws and other buttons go to the scroll area.
    if (enableAlternate_) {
        alternate_ = event->button() == Qt::RightButton;
        DoStartDraw();
        drawing_ = true;
    } else {
        alternate_ = false;
        if (event->button() == Qt::LeftButton) {
            DoStartDraw();
            drawing_ = true;
        } else {
            QAbstractScrollArea::mousePressEvent(event);
        }
    }
    // Stored after the drawers have run, so during StartDraw oldStart_ still holds the previous
    // press.
    oldStart_ = newStart_;
}

void ImageEditor::mouseMoveEvent(QMouseEvent* event) {
    if (ignoreMove_) {
        ignoreMove_ = false;
        return;
    }
    newMove_ = AbsolutePosition(event->position().toPoint());
    // Moves that map to the same picture point are dropped.
    if (newMove_ == oldMove_) return;
    updateCursor();
    // Drawers get Move on every move, and Draw as well while a stroke runs.
    DoMove();
    if (drawing_)
        DoDraw();
    else
        QAbstractScrollArea::mouseMoveEvent(event);
    // Updated after the drawers have run, so they can compare the old and new positions.
    oldMove_ = newMove_;
}

void ImageEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (ignoreUp_) {
        ignoreUp_ = false;
        return;
    }
    newStop_ = AbsolutePosition(event->position().toPoint());
    if (oldStop_.x() == -1) oldStop_.setX(newStop_.x());
    if (oldStop_.y() == -1) oldStop_.setY(newStop_.y());
    // Without a stroke the release goes to the scroll area; with enableAlternate_ any button ends
    // the stroke, otherwise only the left button calls StopDraw.
    if (!drawing_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
    } else if (enableAlternate_) {
        DoStopDraw();
    } else if (event->button() == Qt::LeftButton) {
        alternate_ = false;
        DoStopDraw();
    } else {
        QAbstractScrollArea::mouseReleaseEvent(event);
    }
    // drawing_ is cleared whatever the button.
    drawing_ = false;
    oldStop_ = newStop_;
}

void ImageEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || (event->button() == Qt::RightButton && enableAlternate_)) {
        // Whether or not a second press came before it: that click neither starts nor ends
        // a stroke.
        ignoreUp_ = true;
        drawing_ = false;
        hadPress_ = false;
        // With seDoubleClick enabled, a double click applies the drawers' pending changes.
        if (specialEvents_ & seDoubleClick) DoApplyChanges();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void ImageEditor::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Enter and Escape are taken only when their special event is enabled, and they still reach
    // the scroll area afterwards; other keys go to KeyDown and, if they produce text, to KeyPress.
    if ((specialEvents_ & seEnterKey) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        DoApplyChanges();
    } else if ((specialEvents_ & seEscKey) && key == Qt::Key_Escape) {
        DoCancelChanges();
    } else {
        int k = key;
        const bool down = offer(true, [&](CustomDrawer& d) { return d.KeyDown(*this, k, event->modifiers()); });
        QString text = event->text();
        bool pressed = false;
        if (!text.isEmpty()) pressed = offer(true, [&](CustomDrawer& d) { return d.KeyPress(*this, text); });
        // The scroll area gets the key only when no drawer handled KeyDown or KeyPress.
        if (down || pressed) return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ImageEditor::keyReleaseEvent(QKeyEvent* event) {
    int k = event->key();
    // The first drawer returning true keeps the release; otherwise the scroll area gets it.
    if (offer(true, [&](CustomDrawer& d) { return d.KeyUp(*this, k, event->modifiers()); })) return;
    QAbstractScrollArea::keyReleaseEvent(event);
}

}  // namespace nodra
