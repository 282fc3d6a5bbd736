/*
 * Views a CAD drawing or a raster picture and turns the visible part into a picture for the bitmap
 * editor. `CadCanvas` holds either a document or an image, never draws both, and maps world
 * coordinates (y upward) to pixels through a centre and a scale; zooms push the previous centre
 * and scale onto a history that Previous view pops. A left drag either zooms to a rectangle or,
 * while Bitmap clip is on, marks the clip rectangle. The window opens files through the CAD
 * readers or the picture reader, fills the entity tree only when its tab is first shown, and
 * exports the visible or clipped area at the typed size into the editor, replacing its picture.
 */
#include "bitmap/ui/CadViewerWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

#include "bitmap/BitmapColor.h"
#include "bitmap/CadReaders.h"
#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/CadLayersDialog.h"
#include "bitmap/ui/ImageEditor.h"
#include "bitmap/ui/StandardDrawer.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/ui/BringToFront.h"
#include "input/ui/CheckedPrintFile.h"
#include "input/ui/CheckedReadFile.h"

namespace nodra {

namespace {
QString Text(int i) { return QString::fromStdString(LangMenuText(i)); }

// The longer side of the exported picture: up to four digits may be typed, so that 1000 to
// 2000 can be, and an entry outside 100 … 2000 is brought into that range when the field is
// left, Return pressed or the picture exported; `outOfRange` then shows the hint with the range.
class ExportSizeBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    std::function<void()> outOfRange;

    // Accepts up to four digits with nothing else, so 1000 to 2000 can be typed; an empty field or
    // a number outside the range stays Intermediate, so Qt does not take it until `fixup` runs.
    QValidator::State validate(QString& text, int&) const override {
        const QString t = text.trimmed();
        if (t.size() > 4) return QValidator::Invalid;
        for (QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QValidator::Invalid;
        if (t.isEmpty()) return QValidator::Intermediate;
        const int v = t.toInt();
        return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    // Qt calls this for text that is not Acceptable when editing ends: a number is clamped, so 5
    // becomes the minimum and 9999 the maximum, and the hint is shown in every case.
    void fixup(QString& text) const override {
        // An empty field keeps the value it had.
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok) text = QString::number(std::clamp(v, minimum(), maximum()));
        if (outOfRange) outOfRange();
    }
};
}  // namespace

// ------------------------------------------------------------------ navigator

CadCanvas::CadCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FsgPaintBox"));
    setMouseTracking(true);
    setAutoFillBackground(false);
    // The paint event fills the whole control white itself, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

// A new document or picture drops the view history and the clip mark and fits the whole picture
// into the control.
void CadCanvas::setDocument(CadDocument* doc, const QImage* raster) {
    doc_ = doc;
    raster_ = raster;
    history_.clear();
    clipRect = QRect();
    fitToSize();
}

bool CadCanvas::showsSomething() const { return (doc_ && !doc_->empty()) || (raster_ && !raster_->isNull()); }

QRectF CadCanvas::pictureWorld() const {
    if (doc_) return doc_->extents();
    // The picture occupies x 0 to width and y from -height to 0: a 640 × 480 image spans y -480 …
    // 0, so that with y upward its top row is drawn at the top.
    if (raster_ && !raster_->isNull()) return QRectF(0, -raster_->height(), raster_->width(), raster_->height());
    return {};
}

QTransform CadCanvas::toDevice() const {
    // The centre of the control shows centre_; scale_ pixels per unit; y upward.
    return QTransform(scale_, 0, 0, -scale_, width() / 2.0 - centre_.x() * scale_, height() / 2.0 + centre_.y() * scale_);
}

QRectF CadCanvas::visibleWorld() const {
    const QRectF r = toDevice().inverted().mapRect(QRectF(rect()));
    return r;
}

void CadCanvas::setView(const QRectF& world) {
    // A rectangle with a zero side is still shown: that side's scale becomes 1e300 and `min` takes
    // the other. For a 100 × 50 world in a 200 × 150 control, sx = 2 and sy = 3, so scale 2 shows
    // all of it.
    if (world.width() <= 0 && world.height() <= 0) return;
    centre_ = world.center();
    const double sx = world.width() > 0 ? width() / world.width() : 1e300;
    const double sy = world.height() > 0 ? height() / world.height() : 1e300;
    scale_ = std::min(sx, sy);
    // Guards against a zero, negative, NaN or infinite scale, which would make the transform
    // unusable.
    if (!(scale_ > 0) || !std::isfinite(scale_)) scale_ = 1;
    update();
    emit scaleChanged();
}

void CadCanvas::fitToSize() {
    const QRectF w = pictureWorld();
    // Nothing to show: the view resets to the origin at one pixel per unit.
    if (w.isNull()) {
        centre_ = QPointF();
        scale_ = 1;
        update();
        return;
    }
    // A small margin so that the outermost lines stay in sight.
    const double m = 0.02 * std::max(w.width(), w.height());
    // Fitting does not go into the history, so Previous view goes back to the last zoom rather
    // than to the fitted view.
    setView(w.adjusted(-m, -m, m, m));
}

void CadCanvas::setScale(double pixelsPerUnit) {
    // Every scale change through here or `zoomBy` first saves the current view for `previousView`.
    history_.emplace_back(centre_, scale_);
    scale_ = pixelsPerUnit;
    update();
    emit scaleChanged();
}

void CadCanvas::zoomBy(double factor) {
    history_.emplace_back(centre_, scale_);
    scale_ *= factor;
    update();
    emit scaleChanged();
}

void CadCanvas::previousView() {
    if (history_.empty()) return;
    centre_ = history_.back().first;
    scale_ = history_.back().second;
    history_.pop_back();
    update();
    emit scaleChanged();
}

void CadCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (doc_) {
        CadRenderOptions o = options;
        // The screen is drawn with `exact` off; the export sets it on for the picture it renders.
        o.exact = false;
        RenderCad(*doc_, p, toDevice(), o);
    } else if (raster_ && !raster_->isNull()) {
        p.drawImage(toDevice().mapRect(pictureWorld()), *raster_);
    }
    if (dragging_) {
        // Width 0 gives a one-pixel line whatever the painter's transform.
        p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(pressAt_, dragTo_).normalized());
    }
    if (clipOn && !clipRect.isEmpty()) {
        p.setPen(QPen(Qt::blue, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(clipRect);
    }
}

void CadCanvas::resizeEvent(QResizeEvent*) { update(); }

void CadCanvas::mousePressEvent(QMouseEvent* e) {
    // Only the left button starts a drag, and only while rectangle zoom or Bitmap clip is on;
    // otherwise press and release change nothing.
    if (e->button() != Qt::LeftButton) return;
    pressAt_ = dragTo_ = e->position().toPoint();
    dragging_ = rectangleZooming || clipOn;
}

void CadCanvas::mouseMoveEvent(QMouseEvent* e) {
    // Mouse tracking is on, so world coordinates are sent on every move, also without a button
    // held.
    emit mouseMovedTo(toDevice().inverted().map(e->position()));
    if (dragging_) {
        dragTo_ = e->position().toPoint();
        update();
    }
}

void CadCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    const QPoint a = pressAt_, b = e->position().toPoint();
    // The pixels between the two points: a drag of 200 × 100 marks 200 × 100.
    const QRect r(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
    if (clipOn) {
        // A clip smaller than 3 × 3 pixels clears the mark instead of keeping a sliver.
        clipRect = r.width() > 2 && r.height() > 2 ? r : QRect();
    } else if (r.width() > 4 && r.height() > 4) {
        // `setView` keeps no history itself, so the view before the rectangle zoom is saved here.
        history_.emplace_back(centre_, scale_);
        setView(toDevice().inverted().mapRect(QRectF(r)));
    }
    update();
}

// Any upward wheel step zooms in by 1.1; any other zooms out by the same factor, each step
// recorded in the history.
void CadCanvas::wheelEvent(QWheelEvent* e) { zoomBy(e->angleDelta().y() > 0 ? 1.1 : 1 / 1.1); }

// ------------------------------------------------------------------ window

CadViewerWindow::CadViewerWindow(BitmapEditorWindow* bitmap, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint), bitmap_(bitmap) {
    setObjectName(QStringLiteral("CAD_Form1"));
    setWindowTitle(Text(874));
    canvas_ = new CadCanvas(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->addTab(canvas_, Text(878));
    auto* structure = new QSplitter(this);
    tree_ = new QTreeWidget(structure);
    tree_->setObjectName(QStringLiteral("tvEntities"));
    tree_->setHeaderHidden(true);
    source_ = new QPlainTextEdit(structure);
    source_->setObjectName(QStringLiteral("EntitySource"));
    source_->setReadOnly(true);
    pages_->addTab(structure, Text(879));
    // The structure tab stays hidden until a CAD document is opened.
    pages_->setTabVisible(1, false);
    setCentralWidget(pages_);

    QToolBar* bar = addToolBar(QStringLiteral("CAD"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    auto add = [&](const QString& text, const char* name, auto slot) {
        // "Show black&white": the ampersand is text, not a shortcut mark.
        QAction* a = bar->addAction(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")), this, slot);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(text);
        return a;
    };
    // The file is chosen through the `chooseOpenName` seam when it is set, otherwise with the file
    // dialog; an empty name means Cancel and leaves the viewer as it is.
    add(Text(2), "btnOpen", [this] {
        const QString name = chooseOpenName ? chooseOpenName()
                                            : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                           QStringLiteral("Drawings and pictures (*.dxf *.plt *.hgl *.hpgl *.stl *.svg "
                                                                                          "*.bmp *.png *.jpg *.jpeg *.gif)"));
        if (name.isEmpty()) return;
        // Unchecking Bitmap clip clears the canvas clip state through the toggled handler before
        // the old drawing goes.
        clip_->setChecked(false);
        ClearViewer();
        OpenDrawing(name);
    });
    add(Text(375), "btnZoomIn", [this] { canvas_->zoomBy(1.1); });
    add(Text(377), "btnZoomOut", [this] { canvas_->zoomBy(1 / 1.1); });
    add(Text(87), "btnPrevView", [this] { canvas_->previousView(); });
    add(Text(97), "btnPrint", [this] { printDrawing(); });
    add(Text(105), "btnLayers", [this] { ShowLayers(); });
    add(Text(76), "btnFit", [this] { canvas_->fitToSize(); });
    bar->addSeparator();
    // Builds two exclusive checkable actions for one option, "on" checked at the start; each sets
    // the option through `setter` and repaints.
    auto pair = [&](int onText, int offText, const char* onName, const char* offName, auto setter) {
        auto* g = new QActionGroup(this);
        QAction* on = add(Text(onText), onName, [this, setter] {
            setter(true);
            canvas_->update();
        });
        QAction* off = add(Text(offText), offName, [this, setter] {
            setter(false);
            canvas_->update();
        });
        on->setCheckable(true), off->setCheckable(true);
        on->setChecked(true);
        g->addAction(on), g->addAction(off);
    };
    pair(887, 888, "btnColors", "btnBlackWhite", [this](bool on) { canvas_->options.black = !on; });
    pair(889, 890, "btnShowWeight", "btnHideWeight", [this](bool on) { canvas_->options.lineWeight = on; });
    // The export controls on a row of their own.
    addToolBarBreak();
    bar = addToolBar(QStringLiteral("Export"));
    bar->setObjectName(QStringLiteral("ToolBar2"));
    clip_ = new QCheckBox(Text(880), this);
    clip_->setObjectName(QStringLiteral("cbBitmapClip"));
    connect(clip_, &QCheckBox::toggled, this, [this](bool on) {
        canvas_->clipOn = on;
        // Bitmap clip and rectangle zoom exclude each other: a drag either marks the clip or
        // zooms.
        canvas_->rectangleZooming = !on;
        if (!on) canvas_->clipRect = QRect();
        canvas_->update();
    });
    bar->addWidget(clip_);
    export_ = new QPushButton(Text(881), this);
    export_->setObjectName(QStringLiteral("btnExport"));
    connect(export_, &QPushButton::clicked, this, [this] { ExportToBitmap(); });
    bar->addWidget(export_);
    auto* sizeBox = new ExportSizeBox(this);
    size_ = sizeBox;
    size_->setObjectName(QStringLiteral("edSize"));
    // The range limits the box's value; `fixup` and the export clamp into it.
    size_->setRange(kCadExportMin, kCadExportMax);
    size_->setSingleStep(100);
    size_->setValue(kCadExportDefault);
    bar->addWidget(size_);
    sizeLabel_ = new QLabel(QStringLiteral("(100-%1)").arg(kCadExportMax), this);
    sizeLabel_->setObjectName(QStringLiteral("lblSizeRange"));
    // Hidden until an entry is out of range; a tool bar item is shown and hidden by its action.
    QAction* sizeHint = bar->addWidget(sizeLabel_);
    sizeHint->setVisible(false);
    // Once an entry has been out of range, the range hint stays visible; nothing here hides it
    // again.
    sizeBox->outOfRange = [sizeHint] { sizeHint->setVisible(true); };
    layouts_ = new QComboBox(this);
    layouts_->setObjectName(QStringLiteral("cbLayouts"));
    layouts_->setVisible(false);
    // `activated` fires only for the person's choice, not for `setCurrentIndex` in `OpenDrawing`;
    // the view is fitted to the chosen layout.
    connect(layouts_, &QComboBox::activated, this, [this](int i) {
        if (!img_) return;
        img_->setCurrentLayout(i);
        canvas_->fitToSize();
    });
    bar->addWidget(layouts_);

    progress_ = new QProgressBar(this);
    progress_->setMaximumWidth(120);
    progress_->setValue(0);
    fileLabel_ = new QLabel(this);
    fileLabel_->setTextFormat(Qt::PlainText);
    fileLabel_->setObjectName(QStringLiteral("pnlFile"));
    timeLabel_ = new QLabel(this);
    coordLabel_ = new QLabel(this);
    coordLabel_->setObjectName(QStringLiteral("pnlCoords"));
    sizePanel_ = new QLabel(this);
    sizePanel_->setObjectName(QStringLiteral("pnlSize"));
    statusBar()->addWidget(progress_);
    for (QLabel* l : {fileLabel_, timeLabel_, coordLabel_, sizePanel_}) statusBar()->addWidget(l);

    connect(canvas_, &CadCanvas::mouseMovedTo, this,
            [this](QPointF w) { coordLabel_->setText(QString::asprintf("%.3f; %.3f", w.x(), w.y())); });
    // Every zoom, fit or view change updates the buttons, so Previous view is enabled exactly when
    // the history holds a view.
    connect(canvas_, &CadCanvas::scaleChanged, this, [this] { updateControls(); });
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) {
            // The tree is filled once per drawing, on the first visit to the tab; `ClearViewer`
            // empties it for the next drawing.
            if (tree_->topLevelItemCount() == 0) fillStructure();
        } else {
            // Back on the drawing page, the file label shows the file name again in place of the
            // text `fillStructure` put there.
            fileLabel_->setText(QFileInfo(FFileName).fileName().toUpper());
        }
    });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        source_->clear();
        if (!item || !img_) return;
        // Each item carries its entity's index in `UserRole`, set by `fillStructure`; an index
        // outside the entities shows nothing.
        const int k = item->data(0, Qt::UserRole).toInt();
        if (k < 0 || k >= static_cast<int>(img_->entities.size())) return;
        // The entity as the file writes it, from its start to its end, a line of the file a
        // line of the list.
        QString text = QString::fromUtf8(img_->sourceOf(img_->entities[static_cast<size_t>(k)]));
        // Carriage returns are removed, so lines ending in CR LF do not leave stray characters in
        // the text box.
        text.remove(QLatin1Char('\r'));
        source_->setPlainText(text);
    });

    // The SHX font settings of the user; text is drawn with a Qt font all the same.
    if (const std::unique_ptr<QSettings> settings = CadViewerSettings() ? CadViewerSettings()() : nullptr) {
        settings->beginGroup(QStringLiteral("CadViewer"));
        useShx_ = settings->value(QStringLiteral("Use SHX"), true).toBool();
        shxSearchPaths_ = settings->value(QStringLiteral("SHX search paths")).toString();
        shxDefaultPath_ = settings->value(QStringLiteral("SHX default path")).toString();
        shxDefaultFont_ = settings->value(QStringLiteral("SHX default font"), shxDefaultFont_).toString();
    }

    resize(800, 600);
    // Starts from the empty state, which also sets the buttons through `updateControls`.
    ClearViewer();
}

CadViewerWindow::~CadViewerWindow() = default;

QAction* CadViewerWindow::action(const char* objectName) const {
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

void CadViewerWindow::updateControls() {
    const bool shows = canvas_->showsSomething();
    const bool cad = img_ != nullptr;
    // Zoom, fit and print need something shown, document or picture; layers, colour modes, line
    // weight and Bitmap clip need a CAD document.
    for (const char* a : {"btnZoomIn", "btnZoomOut", "btnFit", "btnPrint"}) action(a)->setEnabled(shows);
    action("btnPrevView")->setEnabled(canvas_->canGoBack());
    for (const char* a : {"btnLayers", "btnColors", "btnBlackWhite", "btnShowWeight", "btnHideWeight"})
        action(a)->setEnabled(cad);
    clip_->setEnabled(cad);
    // Export, once enabled, stays enabled: without a picture it brings up the bitmap editor.
    if (!cad) exportEnabled_ = true;
    export_->setEnabled(exportEnabled_);
    size_->setEnabled(exportEnabled_);
}

// Returns the viewer to its empty state: no document, no picture, empty labels and tree, the
// drawing page in front and the layout list hidden.
void CadViewerWindow::ClearViewer() {
    tree_->clear();
    source_->clear();
    canvas_->setDocument(nullptr, nullptr);
    img_.reset();
    raster_ = QImage();
    FFileName.clear();
    for (QLabel* l : {fileLabel_, timeLabel_, coordLabel_, sizePanel_}) l->clear();
    pages_->setCurrentIndex(0);
    pages_->setTabVisible(1, false);
    progress_->setMaximum(100);
    layouts_->clear();
    layouts_->setVisible(false);
    updateControls();
}

// The file's suffix picks the reader: CAD formats go to `ReadCadFile`, anything else to the
// picture reader. On failure the viewer stays cleared, the wait cursor is removed before the
// message box, and false is returned.
bool CadViewerWindow::OpenDrawing(const QString& fileName) {
    QElapsedTimer clock;
    clock.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClearViewer();
    const QString suffix = QFileInfo(fileName).suffix();
    bool ok = false;
    std::string error;
    if (IsCadExtension(suffix)) {
        CadReadResult r = ReadCadFile(fileName);
        ok = r.ok;
        error = r.error;
        if (ok) img_ = std::make_unique<CadDocument>(std::move(r.doc));
    } else {
        QString why;
        raster_ = ReadPictureFile(fileName, why, true);
        ok = !raster_.isNull();
        if (!ok) error = why.toStdString();
    }
    if (!ok) {
        QApplication::restoreOverrideCursor();
        InfoBox(TheProblem(), error);
        updateControls();
        return false;
    }
    FFileName = fileName;
    fileLabel_->setText(QFileInfo(fileName).fileName().toUpper());
    if (img_) {
        canvas_->setDocument(img_.get(), nullptr);
        pages_->setTabVisible(1, true);
        for (const std::string& l : img_->layouts) layouts_->addItem(QString::fromStdString(l));
        // The document's default layout is used when it is a valid index into the listed layouts,
        // otherwise the first one.
        const int current = img_->defaultLayout >= 0 && img_->defaultLayout < layouts_->count() ? img_->defaultLayout : 0;
        img_->setCurrentLayout(current);
        layouts_->setCurrentIndex(current);
        layouts_->setVisible(true);
        const QRectF e = img_->extents();
        sizePanel_->setText(QString::asprintf("%.3f x %.3f", e.width(), e.height()));
    } else {
        canvas_->setDocument(nullptr, &raster_);
        sizePanel_->setText(QString::asprintf("%d x %d", raster_.width(), raster_.height()));
    }
    canvas_->fitToSize();
    // The time is whole seconds shown as minutes and seconds: 75 s gives "01:15".
    const qint64 s = clock.elapsed() / 1000;
    timeLabel_->setText(QString::asprintf("%.2d:%.2d", static_cast<int>(s / 60), static_cast<int>(s % 60)));
    progress_->setValue(0);
    updateControls();
    QApplication::restoreOverrideCursor();
    return true;
}

void CadViewerWindow::fillStructure() {
    if (!img_) return;
    // The maximum is capped at 2^30 so that the count fits the progress bar's int.
    progress_->setMaximum(static_cast<int>(std::min<size_t>(img_->entities.size(), 1u << 30)));
    fileLabel_->setText(Text(879));
    // At most 100000 entities are listed, so that very large drawings do not flood the tree.
    const size_t shown = std::min<size_t>(img_->entities.size(), 100000);
    for (size_t k = 0; k < shown; ++k) {
        auto* item = new QTreeWidgetItem(tree_, {QString::fromStdString(img_->entities[k].name)});
        item->setData(0, Qt::UserRole, static_cast<int>(k));
        // Every 1000 items the progress bar is moved and events are processed, so the window keeps
        // repainting during a long fill.
        if (k % 1000 == 0) {
            progress_->setValue(static_cast<int>(k));
            QApplication::processEvents();
        }
    }
    progress_->setValue(0);
}

void CadViewerWindow::ShowLayers() {
    // Without a CAD document the dialog function returns at once; the repaint shows any layer
    // change that was kept.
    ShowLayersDialog(img_.get(), canvas_, this, chooseColor);
    canvas_->update();
}

void CadViewerWindow::ExportToBitmap() {
    // The export replaces the editor's picture: a changed one is offered for saving first.
    if (bitmap_ && canvas_->showsSomething() && bitmap_->QuerySaveImage() == Answer::Cancel) return;
    if (bitmap_ && canvas_->showsSomething()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The visible view, or the marked part of it while "Bitmap clip" is on.
        QRectF area = canvas_->visibleWorld();
        if (canvas_->clipOn && !canvas_->clipRect.isEmpty())
            area = canvas_->toDevice().inverted().mapRect(QRectF(canvas_->clipRect));
        // The area's shape sets the picture's proportions, with 1 when it has no height; the typed
        // size gives the longer side.
        const double aspect = area.height() > 0 ? area.width() / area.height() : 1;
        // The text still being typed is taken and clamped before use, so an entry of 5000 exports
        // at the maximum and the box shows it.
        size_->interpretText();  // the size as typed, not the last one taken
        size_->setValue(ClampExportSide(size_->value()));
        const QSize size = CadExportSize(aspect, size_->value());
        QImage picture;
        if (img_) {
            CadRenderOptions o = canvas_->options;
            o.exact = true;
            picture = RenderCadToImage(*img_, area, size, o);
        } else {
            picture = QImage(size, QImage::Format_RGB32);
            picture.fill(kWhiteRgb);
            QPainter p(&picture);
            // Smoothing is off so that the picture's colours stay exact when scaled, with no
            // blended pixels for the editor to map.
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            // The picture's pixel (x, y) lies at drawing point (x, −y).
            const QRectF source(area.left(), -(area.top() + area.height()), area.width(), area.height());
            p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), raster_, source);
        }
        ImageEditor& ed = *bitmap_->cntImageEditor();
        // The editor shows the new picture at 100 percent.
        ed.SetScale(100);
        // A new picture: the editor's undo list starts afresh with it.
        ed.SetImage(picture);
        QAction* fix = bitmap_->action("FixCad1");
        // With the editor's FixCad1 option checked, the picture is fixed and cleaned without an
        // undo step of its own, then saved as one step.
        if (fix && fix->isChecked()) {
            bitmap_->FixIt(false);
            bitmap_->CleanIt(false);
            // The cleaned picture is the one the undo list holds.
            ed.SaveUndo(bitmap_->cmpStandardDrawer()->objectName());
        }
        // The picture is new and untitled: saving must not overwrite the drawing's name.
        bitmap_->PictureWithoutFile();
        // The editor's size label shows the exported size as "W*H".
        if (auto* wh = bitmap_->findChild<QLabel*>(QStringLiteral("LabelWH")))
            wh->setText(QStringLiteral("%1*%2").arg(picture.width()).arg(picture.height()));
        canvas_->update();
        QApplication::restoreOverrideCursor();
    }
    // The editor comes up with the picture, also when it was minimised (a minimised window
    // counts as shown and would stay an entry in the task list), with the keyboard for the
    // work on the picture.
    BringToFront(bitmap_);
}

// Prints the visible view fitted to the page, landscape when the view is wider than high; a
// cancelled print dialog prints nothing.
void CadViewerWindow::printDrawing() {
    if (!canvas_->showsSomething()) return;
    QPrinter printer;
    const QRectF area = canvas_->visibleWorld();
    printer.setPageOrientation(area.width() > area.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(QFileInfo(FFileName).fileName());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The lambda reports whether the painter could start and finish on the printer.
    PrintChecked(printer, [&] {
        QPainter p;
        if (!p.begin(&printer)) return false;
        const QRectF page = p.viewport();
        if (img_) {
            CadRenderOptions o = canvas_->options;
            o.exact = false;
            RenderCad(*img_, p, CadFitTransform(area, page), o);
        } else {
            // The picture is placed by the same fit transform as the drawing, through its world
            // rectangle.
            p.drawImage(CadFitTransform(area, page).mapRect(canvas_->pictureWorld()), raster_);
        }
        return p.end();
    });
}

void CadViewerWindow::keyPressEvent(QKeyEvent* e) {
    const bool pad = e->modifiers() & Qt::KeypadModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // The keypad shortcuts work only on the drawing page; other keys go on to the main window.
    if (pages_->currentIndex() == 0 && pad) {
        if (e->key() == Qt::Key_Asterisk) {
            if (ctrl)
                canvas_->setScale(1);
            else
                canvas_->fitToSize();
            return;
        }
        if (e->key() == Qt::Key_Plus) return canvas_->zoomBy(1.1);
        if (e->key() == Qt::Key_Minus) return canvas_->zoomBy(1 / 1.1);
    }
    QMainWindow::keyPressEvent(e);
}

// Empty by default; the owner assigns a function that makes the settings object the constructor
// reads.
std::function<std::unique_ptr<QSettings>()>& CadViewerSettings() {
    static std::function<std::unique_ptr<QSettings>()> source;
    return source;
}

}  // namespace nodra
