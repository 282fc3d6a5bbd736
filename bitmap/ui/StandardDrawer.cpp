#include "bitmap/ui/StandardDrawer.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageWriter>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

#include "bitmap/BitmapColor.h"
#include "bitmap/DrawTools.h"
#include "bitmap/ImageDocument.h"
#include "bitmap/ImageOps.h"
#include "bitmap/ui/EditorFill.h"
#include "bitmap/ui/ImageEditor.h"
#include "core/LangMenuText.h"
#include "input/ui/CheckedReadFile.h"
#include "input/ui/CheckedSaveFile.h"

namespace nodra {

namespace {

QString Text(int i) { return QString::fromStdString(LangMenuText(i)); }

// Message of a tool's name (and of its undo step); 0 for tools without one.
int ToolNameMessage(int tool) {
    switch (tool) {
        case kToolSelection: return 363;
        case kToolEraser: return 365;
        case kToolPencil: return 366;
        case kToolLine: return 417;
        case kToolBrush: return 368;
        case kToolSpray: return 370;
        case kToolFill: return 371;
        case kToolRectangle: return 372;
        case kToolRoundRect: return 373;
        case kToolEllipse: return 374;
        case kToolText: return 416;
        default: return 0;
    }
}

bool IsShape(int tool) { return tool == kToolRectangle || tool == kToolRoundRect || tool == kToolEllipse; }

// The grey XOR pen of rubber bands.
QPen BandPen(int width, Qt::PenStyle style) {
    QPen pen(QColor::fromRgb(kRubberBandRgb));
    pen.setWidth(std::max(width, 1));
    pen.setStyle(style);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Forwards Esc from the text memo to the editor as an Esc key.
class MemoKeys : public QObject {
public:
    MemoKeys(QObject* parent, ImageEditor* editor) : QObject(parent), editor_(editor) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && editor_) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(editor_, &esc);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<ImageEditor> editor_;
};

}  // namespace

StandardDrawerObject::~StandardDrawerObject() { delete textEditor.data(); }

StandardDrawerObject* StandardDrawer::object(ImageEditor& e) const {
    return dynamic_cast<StandardDrawerObject*>(e.GetDrawerObject(this));
}

QImage& StandardDrawer::DrawingCanvas(ImageEditor& e) { return e.Canvas(); }

void StandardDrawer::CreateDrawerObject(ImageEditor& e) {
    CustomDrawer::CreateDrawerObject(e);
    e.SetDrawerObject(this, std::make_unique<StandardDrawerObject>());
}

void StandardDrawer::DestroyDrawerObject(ImageEditor& e) {
    CustomDrawer::DestroyDrawerObject(e);
    e.SetDrawerObject(this, nullptr);
}

void StandardDrawer::addMaterial() {
    if (hooks.addMaterial) hooks.addMaterial();
}

void StandardDrawer::snapshot(ImageEditor& e, int tool) { e.SaveUndo(Text(ToolNameMessage(tool))); }

QRect StandardDrawer::bandRect(ImageEditor& e, QPoint a, QPoint b) const {
    auto cx = [&](int x) { return std::clamp(x, 0, e.ImageWidth()); };
    auto cy = [&](int y) { return std::clamp(y, 0, e.ImageHeight()); };
    return NormalizeRect(cx(a.x()), cy(a.y()), cx(b.x()), cy(b.y()));
}

// ---------------------------------------------------------------- selection

void StandardDrawer::lift(ImageEditor& e, QRect r) {
    StandardDrawerObject* o = object(e);
    if (!o) return;
    r = r.intersected(e.Picture().rect());
    if (r.isEmpty() || r == o->clip.selectRect) return;
    if (o->clip.clip.isNull()) {
        o->clip.clip = e.Picture().copy(r);
        QPainter p(&DrawingCanvas(e));
        p.fillRect(r, QColor::fromRgb(e.BackColor()));
        p.end();
        o->clip.clipRect = r;
        e.PictureChanged();
    }
    o->clip.selectRect = r;
    e.viewport()->update();
}

void StandardDrawer::drop(ImageEditor& e, bool takeSnapshot) {
    StandardDrawerObject* o = object(e);
    if (!o || o->clip.clip.isNull()) return;
    {
        QPainter p(&DrawingCanvas(e));
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(o->clip.selectRect.topLeft(), o->clip.clip);
    }
    o->clip = Clip{};
    e.SetDrawerData(this, 0);
    e.PictureChanged();
    if (takeSnapshot) snapshot(e, kToolSelection);
}

// ---------------------------------------------------------------- text

void StandardDrawer::applyTextAlignment(ImageEditor& e) {
    StandardDrawerObject* o = object(e);
    if (!o) return;
    o->horAlignment = e.Mode() & 3;
    o->verAlignment = (e.Mode() >> 2) & 3;
    if (o->textEditor) {
        const Qt::Alignment a = o->horAlignment == 1 ? Qt::AlignRight : o->horAlignment == 2 ? Qt::AlignHCenter
                                                                                              : Qt::AlignLeft;
        QTextOption opt = o->textEditor->document()->defaultTextOption();
        opt.setAlignment(a);
        o->textEditor->document()->setDefaultTextOption(opt);
        placeText(e);
    }
}

void StandardDrawer::placeText(ImageEditor& e) {
    StandardDrawerObject* o = object(e);
    if (!o || !o->textEditor) return;
    QPlainTextEdit* m = o->textEditor;
    const QFontMetrics fm(m->font());
    const QRect text = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop,
                                       m->toPlainText().isEmpty() ? QStringLiteral(" ") : m->toPlainText());
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    const int w = std::max(text.width() + fm.horizontalAdvance(QStringLiteral("WWWW")), blank);
    const int h = std::max(text.height(), fm.height());
    const QPoint p = e.RelativePosition(o->startPoint);
    int left = p.x();
    switch (o->horAlignment) {
        case 1: left = p.x() - (w - 1) + blank; break;
        case 2: left = p.x() - (w - 1) / 2; break;
        default: left = p.x() - blank; break;
    }
    int top = p.y();
    if (o->verAlignment == 1) top = p.y() - h;
    if (o->verAlignment == 2) top = p.y() - h / 2;
    m->setGeometry(left, top, w, h);
}

void StandardDrawer::startText(ImageEditor& e) {
    StandardDrawerObject* o = object(e);
    if (!o) return;
    e.SetDrawerData(this, 1);
    o->startPoint = e.NewStart();
    if (!o->textEditor) {
        auto* m = new QPlainTextEdit(e.viewport());
        m->setObjectName(QStringLiteral("TextEditor"));
        m->setFrameStyle(QFrame::NoFrame);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->document()->setDocumentMargin(0);
        m->installEventFilter(new MemoKeys(m, &e));
        QPointer<ImageEditor> editor(&e);
        connect(m, &QPlainTextEdit::textChanged, this, [this, editor] {
            if (editor) placeText(*editor);
        });
        o->textEditor = m;
    }
    QPlainTextEdit* m = o->textEditor;
    m->blockSignals(true);
    m->clear();
    m->blockSignals(false);
    ColorsChange(e);
    Rescale(e);
    applyTextAlignment(e);
    m->show();
    m->setFocus();
}

void StandardDrawer::finishText(ImageEditor& e) {
    StandardDrawerObject* o = object(e);
    if (!o) return;
    e.SetDrawerData(this, 0);
    if (!o->textEditor) return;
    QPlainTextEdit* m = o->textEditor;
    const QFontMetrics fm(e.font());
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    const int narrow = o->horAlignment == 1 ? blank : blank - 1;
    const QRect g = m->geometry();
    QRect r(e.AbsolutePosition(g.topLeft()), e.AbsolutePosition(g.bottomRight()));
    r.adjust(narrow, 0, -narrow, 0);
    int flags = Qt::AlignTop;
    if (o->horAlignment == 1)
        flags |= Qt::AlignRight | Qt::TextDontClip;
    else if (o->horAlignment == 2)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft | Qt::TextDontClip;
    DrawTextOnImage(DrawingCanvas(e), r, m->toPlainText(), e.font(), e.ForeColor(), flags);
    m->hide();
    e.setFocus();
    e.PictureChanged();
    snapshot(e, kToolText);
}

void StandardDrawer::cancelText(ImageEditor& e) {
    StandardDrawerObject* o = object(e);
    if (!o) return;
    if (o->textEditor) o->textEditor->hide();
    e.setFocus();
    e.SetDrawerData(this, 0);
}

// ---------------------------------------------------------------- events

bool StandardDrawer::SetCursor(ImageEditor& e, QCursor& cursor) {
    if (CustomDrawer::SetCursor(e, cursor)) return true;
    StandardDrawerObject* o = object(e);
    if (e.Tool() == kToolSelection && o && !o->clip.clip.isNull() && o->clip.selectRect.contains(e.NewMove()))
        cursor = QCursor(Qt::OpenHandCursor);
    else
        cursor = QCursor(Qt::CrossCursor);
    return true;
}

bool StandardDrawer::Move(ImageEditor& e) {
    if (CustomDrawer::Move(e)) return true;
    StandardDrawerObject* o = object(e);
    if (e.Tool() == kToolLine && o && !o->memList.empty()) {
        o->lineBandVisible = true;
        o->lineBandTo = e.NewMove();
        e.viewport()->update();
    }
    return false;
}

bool StandardDrawer::StartDraw(ImageEditor& e) {
    if (CustomDrawer::StartDraw(e)) return true;
    StandardDrawerObject* o = object(e);
    if (!o) return false;
    const QPoint p = e.NewStart();
    const QRgb pen = e.AlternateColor();
    switch (e.Tool()) {
        case kToolZoom:
            if (e.Alternate())
                e.ZoomOut();
            else
                e.ZoomIn();
            return true;
        case kToolSelection:
            if (!e.Alternate() && e.DrawerData(this) == 1) {
                if (o->clip.selectRect.contains(p))
                    e.SetDrawerData(this, 2);
                else
                    drop(e, true);
            }
            return true;
        case kToolDropper: {
            if (!e.Picture().rect().contains(p)) return true;
            const QRgb c = e.Picture().pixel(p);
            const bool fore = !e.Alternate();
            if (fore)
                e.SetForeColor(c);
            else
                e.SetBackColor(c);
            if (hooks.colorPicked) hooks.colorPicked(e, fore, c);
            return true;
        }
        case kToolEraser:
            if (!e.Alternate()) {
                EraserStamp(DrawingCanvas(e), p + QPoint(1, 1), e.Mode(), e.Value(), e.BackColor());
                e.PictureChanged();
            }
            return true;
        case kToolPencil:
            DrawPenLine(DrawingCanvas(e), p, p, e.Value(), pen);
            e.PictureChanged();
            return true;
        case kToolLine:
            o->memList.push_back(p);
            o->lineBandVisible = false;
            e.viewport()->update();
            return true;
        case kToolBrush:
            BrushStamp(DrawingCanvas(e), p + QPoint(1, 1), e.Mode(), e.Value(), pen);
            e.PictureChanged();
            return true;
        case kToolSpray:
            Spray(DrawingCanvas(e), p, e.Mode(), pen);
            e.PictureChanged();
            return true;
        case kToolFill:
            if (hooks.fill)
                hooks.fill(e, p);
            else
                FillEditorPicture(e, p, pen, kDefaultFillTolerance);
            return true;
        case kToolRectangle:
        case kToolRoundRect:
        case kToolEllipse:
            o->bandVisible = false;
            return true;
        case kToolText:
            if (e.DrawerData(this) == 1)
                finishText(e);
            else
                startText(e);
            return true;
        default: return false;
    }
}

bool StandardDrawer::Draw(ImageEditor& e) {
    if (CustomDrawer::Draw(e)) return true;
    StandardDrawerObject* o = object(e);
    if (!o) return false;
    const QRgb pen = e.AlternateColor();
    switch (e.Tool()) {
        case kToolSelection:
            if (e.Alternate()) return true;
            if (e.DrawerData(this) == 0) {
                o->bandVisible = true;
                o->bandFrom = e.OldStart();
                o->bandTo = e.NewMove();
            } else if (e.DrawerData(this) == 2) {
                o->clip.selectRect.translate(e.NewMove() - e.OldMove());
            }
            e.viewport()->update();
            return true;
        case kToolEraser:
            if (e.Alternate()) return true;
            for (const QPoint& q : LinePoints(e.OldMove(), e.NewMove()))
                EraserStamp(DrawingCanvas(e), q, e.Mode(), e.Value(), e.BackColor());
            e.PictureChanged();
            return true;
        case kToolPencil:
            DrawPenLine(DrawingCanvas(e), e.OldMove(), e.NewMove(), e.Value(), pen);
            e.PictureChanged();
            return true;
        case kToolBrush:
            for (const QPoint& q : LinePoints(e.OldMove() + QPoint(1, 1), e.NewMove() + QPoint(1, 1)))
                BrushStamp(DrawingCanvas(e), q, e.Mode(), e.Value(), pen);
            e.PictureChanged();
            return true;
        case kToolSpray:
            Spray(DrawingCanvas(e), e.NewMove(), e.Mode(), pen);
            e.PictureChanged();
            return true;
        case kToolRectangle:
        case kToolRoundRect:
        case kToolEllipse:
            if (!e.Cancelled()) {
                o->bandVisible = true;
                o->bandFrom = e.NewStart();
                o->bandTo = e.NewMove();
                e.viewport()->update();
            }
            return true;
        default: return false;
    }
}

bool StandardDrawer::StopDraw(ImageEditor& e) {
    if (CustomDrawer::StopDraw(e)) return true;
    StandardDrawerObject* o = object(e);
    if (!o) return false;
    const int tool = e.Tool();
    switch (tool) {
        case kToolSelection:
            if (e.Alternate()) return true;
            o->bandVisible = false;
            if (e.DrawerData(this) == 0) {
                const QRect r = bandRect(e, e.OldStart(), e.NewMove());
                if (!r.isEmpty()) {
                    lift(e, r);
                    if (!o->clip.clip.isNull()) e.SetDrawerData(this, 1);
                }
            } else if (e.DrawerData(this) == 2) {
                e.SetDrawerData(this, 1);
            }
            e.viewport()->update();
            return true;
        case kToolEraser:
            if (!e.Alternate()) snapshot(e, tool);
            return true;
        case kToolPencil:
        case kToolBrush:
        case kToolSpray:
            addMaterial();
            snapshot(e, tool);
            return true;
        case kToolRectangle:
        case kToolRoundRect:
        case kToolEllipse: {
            o->bandVisible = false;
            if (e.Cancelled()) {
                e.viewport()->update();
                return true;
            }
            addMaterial();
            const QRgb brush = e.Alternate() ? e.ForeColor() : e.BackColor();
            DrawShape(DrawingCanvas(e), tool, e.NewStart(), e.NewMove(), e.Value(), e.Mode(), e.AlternateColor(), brush);
            e.PictureChanged();
            snapshot(e, tool);
            return true;
        }
        default: return false;
    }
}

bool StandardDrawer::ApplyChanges(ImageEditor& e) {
    if (CustomDrawer::ApplyChanges(e)) return true;
    StandardDrawerObject* o = object(e);
    if (!o || e.Tool() != kToolLine) return false;
    addMaterial();
    DrawPolyline(DrawingCanvas(e), o->memList, e.Mode() == 1, e.Value(), e.AlternateColor());
    o->memList.clear();
    o->lineBandVisible = false;
    e.PictureChanged();
    snapshot(e, kToolLine);
    return true;
}

bool StandardDrawer::CancelChanges(ImageEditor& e) {
    if (CustomDrawer::CancelChanges(e)) return true;
    StandardDrawerObject* o = object(e);
    if (!o) return false;
    switch (e.Tool()) {
        case kToolSelection: drop(e, true); return true;
        case kToolLine:
            o->memList.clear();
            o->lineBandVisible = false;
            e.viewport()->update();
            return true;
        case kToolRectangle:
        case kToolRoundRect:
        case kToolEllipse:
            o->bandVisible = false;
            e.viewport()->update();
            return true;
        case kToolText: cancelText(e); return true;
        default: return false;
    }
}

bool StandardDrawer::ToolChanging(ImageEditor& e, int& newTool) {
    if (CustomDrawer::ToolChanging(e, newTool)) return true;
    StandardDrawerObject* o = object(e);
    if (!o) return false;
    switch (e.Tool()) {
        case kToolSelection: drop(e, false); break;
        case kToolLine:
            o->memList.clear();
            o->lineBandVisible = false;
            e.viewport()->update();
            break;
        case kToolText:
            if (e.DrawerData(this) == 1) finishText(e);
            break;
        default: break;
    }
    return false;
}

bool StandardDrawer::ToolChange(ImageEditor& e, int oldTool) {
    if (CustomDrawer::ToolChange(e, oldTool)) return true;
    switch (e.Tool()) {
        case kToolEraser:
        case kToolBrush:
            e.SetMode(0);
            e.SetValue(4);
            break;
        case kToolPencil:
        case kToolLine:
        case kToolRectangle:
        case kToolRoundRect:
        case kToolEllipse: e.SetValue(1); break;
        case kToolText:
            cancelText(e);
            e.SetMode(0);
            break;
        default: break;
    }
    if (e.Tool() == kToolSelection && oldTool != kToolZoom) snapshot(e, kToolSelection);
    return false;
}

bool StandardDrawer::SettingsChange(ImageEditor& e) {
    if (CustomDrawer::SettingsChange(e)) return true;
    if (e.Tool() == kToolText)
        applyTextAlignment(e);
    else
        CancelChanges(e);
    return false;
}

bool StandardDrawer::ColorsChange(ImageEditor& e) {
    if (CustomDrawer::ColorsChange(e)) return true;
    StandardDrawerObject* o = object(e);
    if (o && o->textEditor) {
        QPalette pal = o->textEditor->palette();
        pal.setColor(QPalette::Base, QColor::fromRgb(e.BackColor()));
        pal.setColor(QPalette::Text, QColor::fromRgb(e.ForeColor()));
        o->textEditor->setPalette(pal);
    }
    return false;
}

bool StandardDrawer::FontChange(ImageEditor& e) {
    if (CustomDrawer::FontChange(e)) return true;
    Rescale(e);
    return false;
}

bool StandardDrawer::Rescale(ImageEditor& e) {
    if (CustomDrawer::Rescale(e)) return true;
    StandardDrawerObject* o = object(e);
    if (o && o->textEditor) {
        QFont f = e.font();
        const qreal size = f.pointSizeF() > 0 ? f.pointSizeF() : 8;
        f.setPointSizeF(std::max<qreal>(1, size * e.Scale() / 100.0));
        o->textEditor->setFont(f);
        placeText(e);
    }
    return false;
}

bool StandardDrawer::BeforePaintEditor(ImageEditor& e, QImage& canvas) {
    return CustomDrawer::BeforePaintEditor(e, canvas);
}

bool StandardDrawer::AfterPaintEditor(ImageEditor& e, QImage& canvas) {
    if (CustomDrawer::AfterPaintEditor(e, canvas)) return true;
    StandardDrawerObject* o = object(e);
    if (!o) return false;
    QPainter p(&canvas);
    MakeExact(p);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (!o->clip.clip.isNull()) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(o->clip.selectRect.topLeft(), o->clip.clip);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(BandPen(1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        const QRect r = o->clip.selectRect;
        p.drawRect(QRect(r.topLeft(), QSize(r.width() - 1, r.height() - 1)));
    }
    if (o->bandVisible) {
        if (e.Tool() == kToolSelection) {
            p.setPen(BandPen(1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            const QRect r = bandRect(e, o->bandFrom, o->bandTo);
            if (!r.isEmpty()) p.drawRect(QRect(r.topLeft(), QSize(r.width() - 1, r.height() - 1)));
        } else if (IsShape(e.Tool())) {
            p.setPen(BandPen(e.Value(), Qt::SolidLine));
            p.setBrush(QColor::fromRgb(kRubberBandRgb));
            DrawShapeOutline(p, e.Tool(), o->bandFrom, o->bandTo);
        }
    }
    if (e.Tool() == kToolLine && !o->memList.empty()) {
        p.setPen(BandPen(e.Value(), Qt::SolidLine));
        std::vector<QPoint> path = o->memList;
        if (o->lineBandVisible) path.push_back(o->lineBandTo);
        if (path.size() > 1) p.drawPolyline(path.data(), static_cast<int>(path.size()));
    }
    return false;
}

bool StandardDrawer::GetToolName(ImageEditor& e, QString& name) {
    if (CustomDrawer::GetToolName(e, name)) return true;
    const int m = ToolNameMessage(e.Tool());
    if (m == 0) {
        name.clear();
        return false;
    }
    name = Text(m);
    return true;
}

bool StandardDrawer::ImageChanging(ImageEditor& e) {
    if (CustomDrawer::ImageChanging(e)) return true;
    StandardDrawerObject* o = object(e);
    if (!o) return false;
    // Floating pixels were lifted from the picture shown: they land there, with their undo
    // step, before that picture goes. Dropped after the change they would be stamped on the
    // next picture (another file, a paste, a new one) or beside their place on a resized one.
    drop(e, true);
    if (e.Tool() == kToolText) cancelText(e);
    // The points of an unfinished line are places on this picture.
    if (!o->memList.empty()) {
        o->memList.clear();
        o->lineBandVisible = false;
    }
    return false;
}

bool StandardDrawer::ImageChange(ImageEditor& e) {
    if (CustomDrawer::ImageChange(e)) return true;
    if (e.Tool() == kToolSelection) drop(e, true);
    if (e.Tool() == kToolText) cancelText(e);
    e.SaveUndo(Text(430));
    return true;
}

bool StandardDrawer::DeleteClip(ImageEditor& e) {
    if (CustomDrawer::DeleteClip(e)) return true;
    StandardDrawerObject* o = object(e);
    if (!o) return false;
    if (!o->clip.clipRect.isEmpty()) {
        QPainter p(&DrawingCanvas(e));
        p.fillRect(o->clip.clipRect, QColor::fromRgb(e.BackColor()));
    }
    o->clip = Clip{};
    e.SetDrawerData(this, 0);
    e.PictureChanged();
    snapshot(e, kToolSelection);
    return true;
}

bool StandardDrawer::CopyClipToClipboard(ImageEditor& e) {
    if (CustomDrawer::CopyClipToClipboard(e)) return true;
    StandardDrawerObject* o = object(e);
    if (!o || o->clip.clip.isNull()) return false;
    QGuiApplication::clipboard()->setImage(o->clip.clip);
    return true;
}

// Pastes `image` as the floating selection at the picture point shown top left.
static bool Float(StandardDrawer& d, ImageEditor& e, const QImage& image) {
    e.SetTool(kToolSelection);
    StandardDrawerObject* o = d.object(e);
    if (!o) return false;
    const QImage clip = To24Bit(image);
    if (clip.isNull() || clip.width() <= 0 || clip.height() <= 0) return false;
    o->clip.clip = clip;
    o->clip.selectRect = o->clip.clipRect = QRect(e.AbsolutePosition(QPoint(0, 0)), clip.size());
    e.SetDrawerData(&d, 1);
    e.viewport()->update();
    return true;
}

bool StandardDrawer::PasteClipFromClipboard(ImageEditor& e) {
    if (CustomDrawer::PasteClipFromClipboard(e)) return true;
    if (e.Tool() == kToolSelection) drop(e, true);
    Float(*this, e, QGuiApplication::clipboard()->image());
    return true;
}

bool StandardDrawer::LoadClipFromFile(ImageEditor& e, const QString& fileName) {
    if (CustomDrawer::LoadClipFromFile(e, fileName)) return true;
    if (e.Tool() == kToolSelection) drop(e, true);
    // A file refused or holding no picture pastes nothing; the window has said why.
    QString why;
    const QImage picture = ReadPictureFile(fileName, why);
    if (!picture.isNull() && Float(*this, e, picture)) snapshot(e, kToolSelection);
    return true;
}

bool StandardDrawer::SaveClipToFile(ImageEditor& e, const QString& fileName) {
    if (CustomDrawer::SaveClipToFile(e, fileName)) return true;
    StandardDrawerObject* o = object(e);
    if (!o || o->clip.clip.isNull()) return false;
    CheckedSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return true;
    QImageWriter writer(&file, "BMP");
    if (writer.write(o->clip.clip.convertToFormat(QImage::Format_RGB888)))
        file.commitWhole();
    else
        file.cancelWriting();
    return true;
}

bool StandardDrawer::CropBySelection(ImageEditor& e) {
    if (CustomDrawer::CropBySelection(e)) return true;
    StandardDrawerObject* o = object(e);
    if (!o) return false;
    const QRect r = o->clip.selectRect;
    drop(e, true);
    if (!r.isEmpty()) e.CropByRect(QRect(r.topLeft(), r.size()));
    snapshot(e, kToolSelection);
    return true;
}

}  // namespace nodra
