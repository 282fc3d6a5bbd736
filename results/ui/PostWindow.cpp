/*
 * The post-processor window: it builds the drawing canvas, the legend column, the tool panel of
 * scroll bars and probe labels, the tool bar and the menus, and turns every menu choice, key,
 * button, scroll and drag into a command code. redraw stores the code in S_.PostCommand and
 * repaints the canvas at once. The canvas's paintEvent calls paintCanvas, which applies the
 * command with ApplyPostCommand, paints the field into the kept buffer with PaintPost, and hands
 * dialogs and scroll-bar resets to afterRedraw. Flags such as painting_, mouseDown_ and keyAbort_
 * keep the paths from re-entering one another. The rest places the window's frame on the screen,
 * prints the page, and saves or copies pictures of the field and legends.
 */
#include "results/ui/PostWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QApplication>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/CellModel.h"
#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/PointQuery.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "input/ui/CheckedPrintFile.h"
#include "input/ui/CheckedSaveFile.h"
#include "results/Legend.h"
#include "results/PostOptions.h"
#include "results/PostPrint.h"
#include "results/ProbePanel.h"
#include "results/ui/PdfFile.h"
#include "preproc/MaterialList.h"
#include "results/ui/PostDialogs.h"
#include "results/ui/PostLegends.h"
#include "results/WindowFrames.h"
#include "results/ui/WindowPlaces.h"

namespace nodra {

// The drawing area: it keeps the image of the last redraw, and its paintEvent is the only
// place where the post-processor paints.
class PostCanvasWidget : public QWidget {
public:
    // Strong focus lets keys reach the window's preview. Mouse tracking delivers moves without a
    // pressed button, so canvasMouseMove can update the probe labels as the pointer passes. The
    // opaque-paint attribute holds because paintCanvas always draws the whole buffer, which has
    // the widget's size.
    explicit PostCanvasWidget(PostWindow* owner) : QWidget(owner), owner_(owner) {
        setObjectName(QStringLiteral("PostCanvas"));
        setAccessibleName(QStringLiteral("Field"));
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Room for the field and for a legend of two bands apart beside it, also when the tool
        // panel takes rows of its own in a small window.
        setMinimumSize(100, 120);
    }
    // A reference, so the owner paints straight into the kept image and a later paint event can
    // show it again without painting the field anew.
    QImage& buffer() { return buffer_; }

protected:
    void paintEvent(QPaintEvent*) override {
        // The buffer follows the widget's size. Any change, for example from 400×300 to 500×300,
        // replaces it with a white image of the new size, so the old picture is dropped and the
        // next command paints on white.
        if (buffer_.size() != size()) {
            QImage next(size(), QImage::Format_RGB32);
            next.fill(Qt::white);
            buffer_ = next;
        }
        QPainter p(this);
        // All painting goes through the owner, which decides whether to run the pending command or
        // only show the buffer again.
        owner_->paintCanvas(p, buffer_);
    }
    // A new canvas size resets the view's pixel area and the legends. The mouse and wheel handlers
    // below forward to the owner unchanged.
    void resizeEvent(QResizeEvent*) override { owner_->canvasResized(); }
    void mousePressEvent(QMouseEvent* e) override { owner_->canvasMousePress(e); }
    void mouseMoveEvent(QMouseEvent* e) override { owner_->canvasMouseMove(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { owner_->canvasMouseRelease(e); }
    void wheelEvent(QWheelEvent* e) override { owner_->canvasWheel(e); }

private:
    PostWindow* owner_;
    QImage buffer_;
};

// The upper tool panel: its groups side by side while the window is wide enough, in further
// rows below when it is narrower, so that showing it never makes the window wider than its
// place (or the screen). It is as high as its rows; a change of their count is reported, so
// the window can keep its frame on the screen as it grows.
class ToolPanelRows : public QWidget {
public:
    explicit ToolPanelRows(QWidget* parent) : QWidget(parent) {}
    void add(QWidget* box) { boxes_.push_back(box); }
    // Called after the panel's height changes. It may be left empty; resizeEvent checks before
    // calling it.
    std::function<void()> rowsChanged;

    // The narrowest width from `from` up to `most` at which the panel is at most `maxHeight`
    // high (`most` when none is).
    int widthFitting(int from, int most, int maxHeight) const {
        // The flow works inside the margins, so the three bounds lose two margins each and the
        // result gains them back. For example from 300, most 800 and maxHeight 100 the flow is
        // asked for widths 296 .. 796 at height 96, and 4 is added to its answer.
        return FlowWidthFitting(sizes(), kSpacing, from - 2 * kMargin, most - 2 * kMargin, maxHeight - 2 * kMargin) +
               2 * kMargin;
    }
    // The panel's height when it is `width` pixels wide.
    int heightFor(int width) const {
        int bottom = 0;
        // The lowest box decides the height. A box whose bottom row is 49 gives 50, and with both
        // margins the panel is 54 high.
        for (const QRect& r : FlowPlaces(sizes(), width - 2 * kMargin, kSpacing)) bottom = std::max(bottom, r.bottom() + 1);
        return bottom + 2 * kMargin;
    }
    QSize sizeHint() const override {
        int w = 0;
        // The preferred width puts all boxes in one row. For boxes 100, 80 and 120 wide the loop
        // gives 318, and the margins less one spacing make 316.
        for (const QSize& b : sizes()) w += b.width() + kSpacing;
        w += 2 * kMargin - kSpacing;
        // The height is taken at the present width once the panel has one, otherwise at the
        // one-row width just computed.
        return {w, heightFor(width() > 0 ? width() : w)};
    }
    QSize minimumSizeHint() const override {
        int widest = 0;
        // At its narrowest the panel holds one box per row, so the widest box sets the least
        // width. The least height is whatever resizeEvent last stored.
        for (const QSize& b : sizes()) widest = std::max(widest, b.width());
        return {widest + 2 * kMargin, minimumHeight()};
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        const std::vector<QRect> places = FlowPlaces(sizes(), width() - 2 * kMargin, kSpacing);
        // Each box k takes places[k], moved inside the margin.
        for (std::size_t k = 0; k < boxes_.size(); ++k) boxes_[k]->setGeometry(places[k].translated(kMargin, kMargin));
        const int h = heightFor(width());
        // Storing the height as the minimum makes the surrounding layout give the panel room for
        // all its rows. Only a change fires rowsChanged, so resizes that keep the same rows do not
        // call it again and again.
        if (h != minimumHeight()) {
            setMinimumHeight(h);
            if (rowsChanged) rowsChanged();
        }
    }

private:
    static constexpr int kMargin = 2, kSpacing = 6;
    std::vector<QSize> sizes() const {
        std::vector<QSize> out;
        // A box is never given less than its minimum size hint, even when its size hint is
        // smaller.
        for (const QWidget* b : boxes_) out.push_back(b->sizeHint().expandedTo(b->minimumSizeHint()));
        return out;
    }
    std::vector<QWidget*> boxes_;
};

namespace {

// Q turns a library string into a Qt string. T fetches a menu text by its index.
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString T(int index) { return QString::fromStdString(LangMenuText(index)); }

// The report's picture of a post-processor never shown: about the proportions of its frame.
constexpr int kReportPictureWidth = 1000, kReportPictureHeight = 600;

// The command code of a key: letters and digits as they are, Esc 27, the arrows 37 .. 40,
// F1 .. F12 from 112; −1 for keys without a code.
int KeyCode(int key) {
    // Qt gives letters and digits the values of their upper-case ASCII characters, so these keys
    // pass through as their own codes.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    switch (key) {
        case Qt::Key_Escape: return 27;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        default: break;
    }
    // F1 .. F12 are counted up from 112: F5 is 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
    return -1;
}

bool ModifierKey(int key) {
    // Keys that only change the shift state. The preview records that state for them but never
    // sends them as a command.
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

// The shift keys as the command table reads them: Shift 1, Alt 2, Ctrl 4.
int ShiftState(Qt::KeyboardModifiers m) {
    // The bits add up: Shift+Ctrl gives 1 + 4 = 5, and Alt alone gives 2.
    return (m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::AltModifier ? 2 : 0) + (m & Qt::ControlModifier ? 4 : 0);
}

// FileDialogOpen is set while a colour, font, print or printer-setup dialog is open.
struct DialogOpen {
    Problem& P;
    // The flag is set for the object's lifetime and cleared in the destructor, so it is cleared on
    // every way out of the scope, early returns included.
    explicit DialogOpen(Problem& p) : P(p) { P.FileDialogOpen = true; }
    ~DialogOpen() { P.FileDialogOpen = false; }
};

// The text of the "Help shortcuts" window, shown as plain, read-only text.
constexpr const char* kShortcuts =
    "Mouse:\n"
    "  Left button + drag up/down: zoom\n"
    "  Right button + drag: move\n"
    "  Wheel: zoom\n\n"
    "Keys:\n"
    "  Arrows: move\n"
    "  Z / Shift+Z: zoom in / out\n"
    "  W (Shift reverses): rotate 5 degrees\n"
    "  E: rotate 90 degrees\n"
    "  3: front view\n"
    "  R: restore the view\n"
    "  H or V: mesh on/off\n"
    "  K: mesh colour\n"
    "  B: background colour\n"
    "  X: axis colour\n"
    "  4: white background\n"
    "  5: maximize scale\n"
    "  C: text font\n"
    "  G: BC type values, J: BC types\n"
    "  I: input mesh coordinates\n"
    "  L: internal modification areas\n"
    "  P: boxes\n"
    "  T: temperatures, Q: heat flows, M: materials\n"
    "  + / -: zoom in / out\n"
    "  Esc: redraw\n";

}  // namespace

PostWindow::PostWindow(Problem& P, QWidget* parent)
    : QMainWindow(parent, parent ? Qt::Window | Qt::WindowStaysOnTopHint : Qt::Window), P_(P) {
    setObjectName(QStringLiteral("PostForm"));
    setWindowTitle(T(557));
    // Closing therefore only hides the window, so it keeps S_ and its widgets for the next
    // showPost.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // This font is also the one paintCanvas and renderView give the painter for the field's texts,
    // and the one the scale buttons keep.
    setFont(QFont(QStringLiteral("Arial"), 9));

    // The upper tool panel (buildToolPanel) stands over the field and the legends.
    auto* outer = new QWidget(this);
    auto* rows = new QVBoxLayout(outer);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* central = new QWidget(outer);
    viewArea_ = central;
    // The field area takes all the stretch, so the tool panel that buildToolPanel inserts above it
    // gets only the height of its own rows.
    rows->addWidget(central, 1);
    auto* h = new QHBoxLayout(central);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    canvas_ = new PostCanvasWidget(this);
    h->addWidget(canvas_, 1);
    legendColumn_ = new QWidget(central);
    legendColumn_->setObjectName(QStringLiteral("LegendColumn"));
    // legendWidth_ is the base width that the "<" and ">" buttons change. layoutLegends may still
    // make the column wider for long texts.
    legendColumn_->setFixedWidth(legendWidth_);
    // LegendFont: the legend labels' face ("Text font in right panel" replaces it).
    legendColumn_->setFont(QFont(QStringLiteral("Times New Roman"), 10));
    // The column places its two panels itself (layoutLegends), each at the height the legend
    // model gives it, and lays them out again whenever its size changes.
    tempLegend_ = new TempLegendPanel(legendColumn_);
    // The panel reads the band filter straight from S_.colors, so a change made by ClickBand shows
    // as soon as the panel repaints.
    tempLegend_->setFilterState(&S_.colors);
    matLegend_ = new MatLegendPanel(legendColumn_);
    // The scale buttons are as small as their row: they keep the window's font whatever the
    // legend font grows to, which would squeeze "<>" past their edges.
    for (QPushButton* b : legendColumn_->findChildren<QPushButton*>())
        if (b != tempLegend_->titleButton()) b->setFont(font());
    // The column's resize events reach eventFilter, which lays the legends out again.
    legendColumn_->installEventFilter(this);
    h->addWidget(legendColumn_);
    setCentralWidget(outer);

    connect(tempLegend_, &TempLegendPanel::bandPressed, this, [this](int band, bool left) {
        // A press that arrives while the field is being painted is dropped. Otherwise only the
        // filter and the legend change now, and the field is repainted on release (bandReleased).
        if (painting_) return;
        ClickBand(S_.colors, band, left);
        tempLegend_->update();
    });
    connect(tempLegend_, &TempLegendPanel::bandReleased, this, [this] { fullRedraw(); });
    connect(tempLegend_, &TempLegendPanel::scaleButton, this, [this](int which) { applyScaleButton(which); });
    connect(tempLegend_->titleButton(), &QPushButton::clicked, this, [this] { pickCurrentRange(); });
    connect(tempLegend_, &TempLegendPanel::labelClicked, this, [this] { showScaleOptions(); });
    connect(matLegend_, &MatLegendPanel::labelClicked, this, [this] { showMaterialOptions(); });
    // "<" sends +10 and ">" sends −10, and the base width never drops below 60: 150 becomes 160,
    // and 65 narrowed becomes max(60, 55) = 60.
    connect(matLegend_, &MatLegendPanel::widthStep, this, [this](int px) {
        legendWidth_ = std::max(60, legendWidth_ + px);
        legendColumn_->setFixedWidth(legendWidth_);
        layoutLegends();
    });

    // The tool panel needs the central widget's layout that setCentralWidget has just installed,
    // because it inserts itself at index 0 of that vertical layout.
    buildToolPanel();
    buildToolBars();
    buildMenus();

    // Each tick of this timer calls animate, which rotates the view a step and repaints.
    animation_.setInterval(10);
    connect(&animation_, &QTimer::timeout, this, [this] { animate(); });
    // While this timer runs it polls every millisecond until the left button is up, then stops and
    // repaints fully. While it is active, paintCanvas asks PaintPost to keep the image.
    afterDrag_.setInterval(1);
    afterDrag_.setSingleShot(false);
    connect(&afterDrag_, &QTimer::timeout, this, [this] {
        if (QApplication::mouseButtons() & Qt::LeftButton) return;
        afterDrag_.stop();
        fullRedraw();
    });

    // One printer for the window's lifetime, so choices made in the printer setup and print
    // dialogs carry over to the next print.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    scaleDlg_ = new ScaleDialog(P_, S_, this);
    solidDlg_ = new SolidDialog(S_, this);
    isoDlg_ = new IsoDialog(P_, S_, this);
    printDlg_ = new PrintOptionsDialog(P_, this);
    printDlg_->printerSetup = [this] {
        // The page setup dialog opens over the print options dialog with the dialog flag set, like
        // the window's other modal dialogs.
        const DialogOpen open(P_);
        QPageSetupDialog setup(printer_.get(), printDlg_);
        setup.exec();
    };
    arrowDlg_ = new ArrowDialog(S_, this);
    // The arrow dialog reports each change. Only a change that touches the legend lays the column
    // out again before the repaint.
    arrowDlg_->changed = [this](bool legend) {
        if (legend) layoutLegends();
        PaintGraphics();
    };
    // The field buttons' presses and context-menu requests pass through eventFilter, where a right
    // press opens their options.
    for (QToolButton* b : {matBtn_, tBtn_, qBtn_, isoBtn_, qarrBtn_}) b->installEventFilter(this);
    // The application-wide filter sees keys before whichever child has the focus, so eventFilter
    // can treat them as commands of the window.
    qApp->installEventFilter(this);

    // The material legend takes its colours from the material list: it follows its changes.
    materialsListener_ = TheMaterials().AddListener([this] {
        UpDateSolidScale();
        if (isVisible() && S_.s.mode == FieldMode::Mat) fullRedraw();
    });

    S_.CaptionBase = FileCaptionBase(P_);
    // The palette is made before any paint, and syncControls sets the checks from the initial
    // settings before the window is placed.
    MakeColorPalette(S_.colors);
    syncControls();
    placeWindow();
}

PostWindow::~PostWindow() { TheMaterials().RemoveListener(materialsListener_); }

QWidget* PostWindow::canvas() const { return canvas_; }

QAction* PostWindow::action(const char* objectName) const {
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

// ---- Controls ---------------------------------------------------------------------------

QAction* PostWindow::addCheck(QMenu* menu, const QString& text, const char* name, bool* field, int command) {
    // Each check is paired with the settings field it mirrors. syncControls later sets every check
    // from its field.
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    checks_.emplace_back(a, field);
    connect(a, &QAction::triggered, this, [this, a, field, command](bool checked) {
        // When a command owns the field, the click's own change of the check is undone: the
        // command toggles the field during the paint, and syncControls then sets the check from
        // the result.
        if (command >= 0) {
            a->setChecked(!checked);  // the command toggles the field; the check follows it
            sendCommand(command);
            return;
        }
        *field = checked;
        fullRedraw();
    });
    return a;
}

void PostWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(T(0));
    file->setObjectName(QStringLiteral("PostFileMenu"));
    struct FileItem {
        const char* text;
        const char* name;
        std::function<void()> run;
    };
    const FileItem fileItems[] = {
        {"Print...", "Print1", [this] { printClick(); }},
        {"Print preview...", "Printpreview1", [this] { printPreview(); }},
        {"Print screen dump", "Printscreendump1", [this] {
             QPrinter printer(QPrinter::HighResolution);
             QPrintDialog dialog(&printer, this);
             if (dialog.exec() != QDialog::Accepted) return;
             // The canvas is repainted first so the grab holds the current field. The whole
             // window, menus and bars included, then goes to the page.
             canvas_->repaint();
             const QImage image = grab().toImage();
             PrintChecked(printer, [&] {
                 QPainter p;
                 if (!p.begin(&printer)) return false;
                 const QRect page(0, 0, printer.width(), printer.height());
                 // The image is scaled to fit the page with its proportions kept, from the
                 // top-left corner: 800×600 on a 4960×7016 page becomes 4960×3720.
                 p.drawImage(QRect(page.topLeft(), image.size().scaled(page.size(), Qt::KeepAspectRatio)), image);
                 return p.end();
             });
         }},
        {"Save as PDF...", "SaveasPDF1", [this] {
             const QString path = chooseFile(QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
             // An empty path means the dialog was cancelled, and then nothing is written.
             if (!path.isEmpty()) savePdf(path);
         }},
        {"Cut image to clipboard", "Cutimagetoclipboard1", [this] { copyToClipboard(); }},
        {"Save image as bitmap", "Saveimageasbitmap1", [this] {
             // Only the bitmap and clipboard paths offer to switch to a white background before
             // the picture is taken.
             askWhiteBackground();
             const QString path = chooseFile(QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("bmp"));
             if (!path.isEmpty()) saveImage(path, "BMP");
         }},
        {"Save image as PNG", "SaveimageasPNG1", [this] {
             const QString path = chooseFile(QStringLiteral("PNG pictures (*.png)"), QStringLiteral("png"));
             if (!path.isEmpty()) saveImage(path, "PNG");
         }},
    };
    for (const FileItem& item : fileItems) {
        QAction* a = file->addAction(QString::fromLatin1(item.text));
        a->setObjectName(QString::fromLatin1(item.name));
        connect(a, &QAction::triggered, this, item.run);
    }
    file->addSeparator();
    // Because of the delete-on-close attribute set in the constructor, Exit only hides the window.
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("PostExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    PostSettings& s = S_.s;
    QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
    options->setObjectName(QStringLiteral("PostOptionsMenu"));
    // The letter after "&" is the key of the same command, which the key preview also sends.
    addCheck(options, QStringLiteral("Boxes  &P"), "Boxes1", &s.Boxes, cmd::Boxes);
    addCheck(options, QStringLiteral("Outline materials"), "Outlinematerials1", &s.OutlineMaterials);
    addCheck(options, QStringLiteral("Internal modifications areas"), "Internalmodificationsareas1", &s.InternalModAreas,
             cmd::ModAreas);
    addCheck(options, QStringLiteral("Internal modifications labels"), "Internalmodificationslabels1",
             &s.InternalModLabels);
    addCheck(options, QStringLiteral("Frame cavities"), "Framecavities1", &s.FrameCavities);
    addCheck(options, QStringLiteral("Frame cavities thermal cond."), "Framecavitiesthermalcond1",
             &s.FrameCavitiesCond);
    addCheck(options, QStringLiteral("Resistance lines"), "Resistancelines1", &s.ResistanceLines);
    addCheck(options, QStringLiteral("Mark cell that gives stable timestep"), "Markcell1", &s.MarkStableCell);
    {
        // Only a check mark here: the numbers come with the radiation report of the next run.
        QAction* rad = options->addAction(QStringLiteral("Radiation surface numbers"));
        rad->setObjectName(QStringLiteral("Radiationsurfacenumbers1"));
        rad->setCheckable(true);
        checks_.emplace_back(rad, &s.RadiationSurfaceNumbers);
        // The action writes the field itself without a repaint, since nothing on the present field
        // changes.
        connect(rad, &QAction::triggered, this, [this](bool on) {
            S_.s.RadiationSurfaceNumbers = on;
            if (on) InfoBox(P_, "Radiation surface numbers will be shown when simulation is started.");
        });
    }
    options->addSeparator();
    addCheck(options, QStringLiteral("Input mesh coordinates"), "InputmeshcoordinatesI2", &s.InputMeshCoordinates,
             cmd::InputMesh);
    addCheck(options, QStringLiteral("Input mesh coordinates on axes"), "Inputmeshcoordinatesonaxes1",
             &s.InputMeshCoordinatesOnAxes);
    {
        // The segment lengths along the axes: one kind at a time; a second click on the
        // checked kind takes the texts away.
        auto* lengths = new QActionGroup(this);
        // Exclusive-optional lets at most one kind be checked and lets a checked one be unchecked,
        // which leaves none checked.
        lengths->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        const std::pair<const char*, const char*> kinds[] = {{"Lengths [m]", "Lengthsm1"},
                                                             {"Lengths [mm]", "Lengthsmm1"},
                                                             {"Absolut lengths [m]", "Absolutlengthsm1"},
                                                             {"Absolut lengths [mm]", "Absolutlengthsmm1"},
                                                             {"Number of cells", "Numberofcells1"}};
        for (int k = 0; k < 5; ++k) {
            QAction* a = options->addAction(QString::fromLatin1(kinds[k].first));
            a->setObjectName(QString::fromLatin1(kinds[k].second));
            a->setCheckable(true);
            lengths->addAction(a);
            segmentLengths_[k] = a;
            connect(a, &QAction::triggered, this, [this, k](bool on) {
                // SegmentLengths is 0 for none, otherwise the kind's place plus one: "Lengths
                // [mm]" at k = 1 stores 2. syncControls reads it back the same way.
                S_.s.SegmentLengths = on ? k + 1 : 0;
                fullRedraw();
            });
        }
    }
    addCheck(options, QStringLiteral("Axes"), "Axes1", &s.Axes);
    addCheck(options, QStringLiteral("Show rotation center &T"), "Showrotationcenter1", &s.ShowRotationCentre,
             cmd::Centre);
    {
        QAction* preview = options->addAction(QStringLiteral("Preview print..."));
        preview->setObjectName(QStringLiteral("Previewprint1"));
        preview->setCheckable(true);
        checks_.emplace_back(preview, &s.PreviewPrint);
        connect(preview, &QAction::triggered, this, [this](bool on) {
            S_.s.PreviewPrint = on;
            // Unchecking only repaints. Checking first leaves any maximized state, so the frame
            // computed below is applied to a normal window.
            if (on) {
                // A portrait page: the main window's client height, 0.8 of it wide, centred.
                // The frame is what is centred (centring the inside alone put the title bar
                // above the screen), and it keeps the main window's menus free as every window
                // of the program does: below a main window spanning the screen it is the
                // menus' height shorter.
                showNormal();
                const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
                QRect g = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
                // The page is as tall as the parent window (at least 400), or three quarters of
                // the screen without a parent.
                const int h = parentWidget() ? std::max(parentWidget()->height(), 400) : g.height() * 3 / 4;
                if (auto* main = qobject_cast<QMainWindow*>(parentWidget()); main && main->menuBar()->isVisible()) {
                    const int menusBottom = main->menuBar()->mapToGlobal(QPoint(0, main->menuBar()->height())).y();
                    // The top moves below the main window's menus only when they lie in the upper
                    // third of the screen: menus ending at y = 60 on a screen of height 1040 from
                    // 0 give 60 < 346, so the room starts at 60.
                    if (menusBottom > g.top() && menusBottom < g.top() + g.height() / 3) g.setTop(menusBottom);
                }
                takeFrame(PreviewPrintFrame(g, h), g);
            }
            fullRedraw();
        });
    }
    options->addSeparator();
    addCheck(options, QStringLiteral("White background  &4"), "Whitebackground1", &s.WhiteBackground, cmd::White);
    QAction* maximize = options->addAction(QStringLiteral("Maximize scale &5"));
    maximize->setObjectName(QStringLiteral("Maximizescale1"));
    maximize->setCheckable(true);
    // The check is not written here: syncControls sets it from S_.view.MaximizeScale after the
    // command has run.
    connect(maximize, &QAction::triggered, this, [this] { sendCommand(cmd::Maximize); });
    struct CommandItem {
        const char* text;
        const char* name;
        int code;
    };
    const CommandItem commands[] = {{"Text font  &C", "Textfont1", cmd::Font},
                                    {"Background color  &B", "Backgroundcolor1", cmd::Background},
                                    {"Axis color  &X", "Axiscolor1", cmd::AxisColor},
                                    {"Mesh color  &K", "Meshcolor1", cmd::MeshColor},
                                    {"Restore", "Restore1", cmd::Restore}};
    for (const CommandItem& c : commands) {
        QAction* a = options->addAction(QString::fromLatin1(c.text));
        a->setObjectName(QString::fromLatin1(c.name));
        const int code = c.code;
        // The code is copied out of the table so that each lambda keeps its own command.
        connect(a, &QAction::triggered, this, [this, code] { sendCommand(code); });
    }
    options->addSeparator();
    animateSlow_ = options->addAction(QStringLiteral("Animate slow"));
    animateSlow_->setObjectName(QStringLiteral("Animateslow1"));
    animateFast_ = options->addAction(QStringLiteral("Animate fast"));
    animateFast_->setObjectName(QStringLiteral("Animatefast1"));
    for (QAction* a : {animateSlow_, animateFast_}) {
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this](bool on) {
            // Turning either action on first repaints with cmd::Zero, then starts the timer.
            // animate stops the timer itself once neither action is checked.
            if (on) redraw(cmd::Zero);
            if (on)
                animation_.start();
            else
                animation_.stop();
        });
    }
    QAction* thick = options->addAction(QStringLiteral("Thick pen"));
    thick->setObjectName(QStringLiteral("Thickpen1"));
    thick->setCheckable(true);
    connect(thick, &QAction::triggered, this, [this](bool on) {
        S_.s.ThickPen = on;
        fullRedraw();
    });
    QAction* legendFont = options->addAction(QStringLiteral("Text font in right panel"));
    legendFont->setObjectName(QStringLiteral("Textfontinrightpanel1"));
    connect(legendFont, &QAction::triggered, this, [this] {
        bool ok = false;
        const DialogOpen open(P_);
        // The font dialog opens on the column's present font. Only an accepted font is applied,
        // followed by a new legend layout, because text heights change the band spacing.
        const QFont f = QFontDialog::getFont(&ok, legendColumn_->font(), this);
        if (!ok) return;
        legendColumn_->setFont(f);
        layoutLegends();
    });
    QAction* shortcuts = options->addAction(QStringLiteral("Help shortcuts"));
    shortcuts->setObjectName(QStringLiteral("Helpshortcuts1"));
    connect(shortcuts, &QAction::triggered, this, [this] {
        // The shortcuts window is made once, found again by its object name, and only shown and
        // raised on later calls.
        auto* w = findChild<QPlainTextEdit*>(QStringLiteral("ShortcutsText"));
        if (!w) {
            w = new QPlainTextEdit(this);
            w->setObjectName(QStringLiteral("ShortcutsText"));
            w->setWindowFlags(Qt::Window);
            w->setWindowTitle(QStringLiteral("Shortcuts"));
            w->setReadOnly(true);
            w->setPlainText(QString::fromLatin1(kShortcuts));
            w->resize(360, 460);
        }
        w->show();
        w->raise();
    });

    QMenu* bounds = menuBar()->addMenu(QStringLiteral("Bounds"));
    bounds->setObjectName(QStringLiteral("PostBoundsMenu"));
    addCheck(bounds, QStringLiteral("Outline boundaries"), "Outlineboundaries1", &s.OutlineBoundaries);
    QAction* numbers = addCheck(bounds, QStringLiteral("Boundary numbers"), "Boundarynumbers1", &s.BoundaryNumbers);
    (void)numbers;
    // These two checks are toggled by their commands, like the keys G and J.
    addCheck(bounds, QStringLiteral("BC types values &G"), "BCtypesvalues1", &s.BCTypesValues, cmd::BCValues);
    addCheck(bounds, QStringLiteral("BC types &J"), "BCtypes1", &s.BCTypes, cmd::BCTypes);
    addCheck(bounds, QStringLiteral("Temperatures"), "Temperatures1", &s.Temperatures);
    addCheck(bounds, QStringLiteral("Heat flows [W/m]"), "HeatflowsWm1", &s.HeatFlowsWm);
    addCheck(bounds, QStringLiteral("Heat flows [W/m2]"), "HeatflowsWm21", &s.HeatFlowsWm2);
    addCheck(bounds, QStringLiteral("Boundary lengths"), "Boundarylengths1", &s.BoundaryLengths);

    QMenu* tq = menuBar()->addMenu(QStringLiteral("T+Q"));
    tq->setObjectName(QStringLiteral("PostTQMenu"));
    addCheck(tq, QStringLiteral("Show T and Q in cavities"), "ShowTandQincavities1", &s.ShowTQInCavities);
    addCheck(tq, QStringLiteral("Show simulation time"), "Showsimulationtime1", &s.ShowSimulationTime);
    tq->addSeparator();
    const std::pair<const char*, const char*> dialogs[] = {{"Scale options", "Scaleoptions1"},
                                                           {"Material scale options", "Materialscaleoptions1"},
                                                           {"Isotherm options", "Isothermoptions1"},
                                                           {"Heat flow array options", "Heatflowarrayoptions1"}};
    for (int k = 0; k < 4; ++k) {
        QAction* a = tq->addAction(QString::fromLatin1(dialogs[k].first));
        a->setObjectName(QString::fromLatin1(dialogs[k].second));
        // The index chosen in the loop selects the dialog; any index from 3 up opens the heat-flow
        // arrow options.
        connect(a, &QAction::triggered, this, [this, k] {
            switch (k) {
                case 0: showScaleOptions(); break;
                case 1: showMaterialOptions(); break;
                case 2: showIsoOptions(); break;
                default: showArrowOptions(); break;
            }
        });
    }

    QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("PostToolsMenu"));
    upperToolbar_ = tools->addAction(QStringLiteral("Upper toolbar visible"));
    upperToolbar_->setObjectName(QStringLiteral("Uppertoolbarvisible1"));
    upperToolbar_->setCheckable(true);
    // The menu check and the Tools button both lead to showToolPanel, which syncControls mirrors
    // back to both.
    connect(upperToolbar_, &QAction::triggered, this, [this](bool on) { showToolPanel(on); });
    lowerToolbar_ = tools->addAction(QStringLiteral("Lower toolbar visible"));
    lowerToolbar_->setObjectName(QStringLiteral("Lowertoolbarvisible1"));
    lowerToolbar_->setCheckable(true);
    connect(lowerToolbar_, &QAction::triggered, this, [this](bool on) {
        S_.s.LowerToolbarVisible = on;
        lowerBar_->setVisible(on);
    });
    QAction* tile = tools->addAction(QStringLiteral("Tile window"));
    tile->setObjectName(QStringLiteral("Tilewindow1"));
    connect(tile, &QAction::triggered, this, [this] {
        // Tiling needs a main window as parent. Without one only the small-window state and the
        // button's text change.
        if (auto* main = qobject_cast<QMainWindow*>(parentWidget())) {
            // The main window's menus lie inside its client area: the frame starts under them.
            const QRect client = main->geometry();
            const QMenuBar* menus = main->menuBar();
            // The last pixel row of the main window's menus, in screen coordinates.
            const int menuBottom = menus->mapToGlobal(QPoint(0, menus->height() - 1)).y();
            const QWidget* status = main->statusBar();
            // A hidden status bar leaves the frame free down to the main window's bottom edge.
            const int statusTop = status->isVisible() ? status->mapToGlobal(QPoint(0, 0)).y() : client.bottom() + 1;
            takeFrame(TileFrame(client, menuBottom, statusTop));
        }
        S_.s.SmallWin = true;
        smallBtn_->setText(T(623));
    });

    QMenu* settings = menuBar()->addMenu(QStringLiteral("Settings"));
    settings->setObjectName(QStringLiteral("PostSettingsMenu"));
    addCheck(settings, QStringLiteral("Update figure on solve"), "Updateonsolve", &s.UpdateOnSolve);
    // While direct buffer drawing is on, syncControls disables the three drawing-method actions.
    directBuffer_ = addCheck(settings, QStringLiteral("Direct buffer draw"), "Directbufferdraw1", &s.DirectBufferDraw);
    fastest_ = settings->addAction(QStringLiteral("Draw fastest method"));
    fastest_->setObjectName(QStringLiteral("Drawfastestmethod1"));
    pixelByPixel_ = settings->addAction(QStringLiteral("Draw pixel by pixel"));
    pixelByPixel_->setObjectName(QStringLiteral("Drawpixelbypixel1"));
    cellByCell_ = settings->addAction(QStringLiteral("Draw cell by cell"));
    cellByCell_->setObjectName(QStringLiteral("Drawcellbycell1"));
    const std::pair<QAction*, DrawMethod> methods[] = {
        {fastest_, DrawMethod::Fastest}, {pixelByPixel_, DrawMethod::PixelByPixel}, {cellByCell_, DrawMethod::CellByCell}};
    for (const auto& [a, m] : methods) {
        a->setCheckable(true);
        const DrawMethod method = m;
        // Each method action stores its own method; syncControls then keeps exactly the chosen one
        // checked.
        connect(a, &QAction::triggered, this, [this, method] {
            S_.s.method = method;
            syncControls();
            fullRedraw();
        });
    }
    settings->addSeparator();
    QAction* init = settings->addAction(QStringLiteral("Initialize settings"));
    init->setObjectName(QStringLiteral("Initializesettings1"));
    connect(init, &QAction::triggered, this, [this] { initializeSettings(); });

    QAction* plot3d = menuBar()->addAction(QStringLiteral("Plot 3D"));
    plot3d->setObjectName(QStringLiteral("Plot3D1"));
    // The window only announces the request; what follows is left to the receiver of the signal.
    connect(plot3d, &QAction::triggered, this, [this] { emit plot3DRequested(); });
}

void PostWindow::buildToolBars() {
    lowerBar_ = new QToolBar(QStringLiteral("ToolBar1"), this);
    lowerBar_->setObjectName(QStringLiteral("ToolBar1"));
    lowerBar_->setMovable(false);
    // The bar and its buttons take no focus, so keys keep going through the window's preview as
    // commands.
    lowerBar_->setFocusPolicy(Qt::NoFocus);
    addToolBar(Qt::BottomToolBarArea, lowerBar_);
    auto button = [this](const QString& text, const char* name, bool checkable) {
        auto* b = new QToolButton(lowerBar_);
        b->setText(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setCheckable(checkable);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        lowerBar_->addWidget(b);
        return b;
    };
    matBtn_ = button(QStringLiteral("Mat"), "MatBtn", true);
    tBtn_ = button(QStringLiteral("T"), "TBtn", true);
    qBtn_ = button(QStringLiteral("Q"), "QBtn", true);
    lowerBar_->addSeparator();
    isoBtn_ = button(QStringLiteral("Iso"), "IsoBtn", true);
    qarrBtn_ = button(QStringLiteral("Qarr"), "QarrBtn", true);
    meshBtn_ = button(QStringLiteral("Mes&h"), "MeshBtn", true);
    toolsBtn_ = button(QStringLiteral("Tools"), "ToolsBtn", true);
    bcNumBtn_ = button(QStringLiteral("BC num"), "BCnumBtn", true);
    // When the translated text for this index is empty, an English label stands in.
    smallBtn_ = button(T(567).isEmpty() ? QStringLiteral("Small window") : T(567), "SmallWinBtn", false);
    lowerBar_->addSeparator();
    QToolButton* redrawBtn = button(QStringLiteral("Redraw"), "RedrawBtn", false);
    QToolButton* restoreBtn = button(QStringLiteral("&Restore"), "RestoreBtn", false);

    const std::pair<QToolButton*, FieldMode> modes[] = {{matBtn_, FieldMode::Mat}, {tBtn_, FieldMode::T}, {qBtn_, FieldMode::Q}};
    for (const auto& [b, m] : modes) {
        const FieldMode mode = m;
        // Pressing a field button in selects its mode, and releasing the pressed one selects none.
        // setFieldMode's syncControls then unchecks the other two, so at most one of them shows
        // pressed.
        connect(b, &QToolButton::clicked, this, [this, mode](bool down) { setFieldMode(down ? mode : FieldMode::None); });
    }
    connect(isoBtn_, &QToolButton::clicked, this, [this](bool on) {
        S_.s.Iso = on;
        // Switching the isolines on asks the next paint to keep the present image, and paintCanvas
        // clears the flag after that one paint.
        keepImageOnce_ = on;
        fullRedraw();
    });
    connect(qarrBtn_, &QToolButton::clicked, this, [this](bool on) {
        S_.s.Qarr = on;
        // Switching the arrows off also hides their dialog. The legend column is laid out again,
        // since the arrows have a legend of their own.
        if (!on) arrowDlg_->hide();
        keepImageOnce_ = on;
        layoutLegends();
        fullRedraw();
    });
    connect(meshBtn_, &QToolButton::clicked, this, [this](bool on) {
        S_.s.MeshDown = on;
        fullRedraw();
    });
    connect(toolsBtn_, &QToolButton::clicked, this, [this](bool on) { showToolPanel(on); });
    connect(bcNumBtn_, &QToolButton::clicked, this, [this](bool on) {
        S_.s.BoundaryNumbers = on;
        syncControls();
        fullRedraw();
    });
    connect(smallBtn_, &QToolButton::clicked, this, [this] { toggleSmallWindow(); });
    connect(redrawBtn, &QToolButton::clicked, this, [this] {
        // keyAbort_ is raised while pending events are handled, so queued refreshes in
        // PaintGraphics return early. All held states are then cleared before a full repaint from
        // a clean state.
        keyAbort_ = true;
        QCoreApplication::processEvents();
        keyAbort_ = false;
        mouseDown_ = false;
        painting_ = false;
        fullRedraw();
    });
    connect(restoreBtn, &QToolButton::clicked, this, [this] { RestoreBtnClick(); });
}

void PostWindow::buildToolPanel() {
    auto* panel = new ToolPanelRows(centralWidget());
    toolPanel_ = panel;
    toolPanel_->setObjectName(QStringLiteral("ToolPanel"));
    auto bar = [this](Qt::Orientation o, int lo, int hi, const char* name) {
        auto* b = new QScrollBar(o, toolPanel_);
        b->setObjectName(QString::fromLatin1(name));
        b->setRange(lo, hi);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto* zoom = new QGroupBox(QStringLiteral(" Zoom "), toolPanel_);
    // The scroll ranges bound how far the bars can zoom, rotate and move away from the view that a
    // reset returns to 0.
    zoomBar_ = bar(Qt::Horizontal, -100, 300, "ZoomBar");
    (new QVBoxLayout(zoom))->addWidget(zoomBar_);
    auto* rotate = new QGroupBox(QStringLiteral(" Rotate "), toolPanel_);
    rotateBar_ = bar(Qt::Horizontal, -180, 180, "RotateBar");
    auto* plus90 = new QPushButton(QStringLiteral("+90"), rotate);
    plus90->setObjectName(QStringLiteral("Plus90Btn"));
    plus90->setFocusPolicy(Qt::NoFocus);
    auto* rl = new QHBoxLayout(rotate);
    rl->addWidget(rotateBar_);
    rl->addWidget(plus90);
    auto* move = new QGroupBox(QStringLiteral(" Move "), toolPanel_);
    moveXBar_ = bar(Qt::Horizontal, -200, 200, "MoveXBar");
    moveYBar_ = bar(Qt::Vertical, -130, 130, "MoveYBar");
    moveYBar_->setFixedHeight(40);
    auto* ml = new QHBoxLayout(move);
    ml->addWidget(moveXBar_);
    ml->addWidget(moveYBar_);
    auto* coords = new QGroupBox(QStringLiteral("Coordinates"), toolPanel_);
    labelX_ = new QLabel(QStringLiteral("x="), coords);
    labelY_ = new QLabel(QStringLiteral("y="), coords);
    labelI_ = new QLabel(QStringLiteral("i="), coords);
    labelX_->setObjectName(QStringLiteral("LabelX"));
    labelY_->setObjectName(QStringLiteral("LabelY"));
    labelI_->setObjectName(QStringLiteral("LabelI"));
    auto* cl = new QVBoxLayout(coords);
    cl->addWidget(labelX_);
    cl->addWidget(labelY_);
    cl->addWidget(labelI_);
    // Each probe label is at least as wide as a long sample text, so the boxes keep their width as
    // the values change and do not reflow the panel's rows.
    auto labels = [](QGroupBox* box, std::initializer_list<std::pair<QLabel**, const char*>> list) {
        auto* l = new QVBoxLayout(box);
        for (const auto& [label, name] : list) {
            *label = new QLabel(box);
            (*label)->setObjectName(QString::fromLatin1(name));
            // Material names and the names of the temperature-dependency list are shown as written.
            (*label)->setTextFormat(Qt::PlainText);
            (*label)->setMinimumWidth((*label)->fontMetrics().horizontalAdvance(QStringLiteral("Lambda(x)=0.0000 W/(m-K)")));
            l->addWidget(*label);
        }
    };
    auto* temps = new QGroupBox(QStringLiteral("Temp. and flows"), toolPanel_);
    labels(temps, {{&labelT_, "LabelT"}, {&labelQ_, "LabelAbsQ"}, {&labelQx_, "LabelQx"}, {&labelQy_, "LabelQy"},
                   {&labelNode_, "LabelNodeT"}});
    auto* mats = new QGroupBox(QStringLiteral("Materials"), toolPanel_);
    labels(mats, {{&labelLx_, "LabelLambdaX"}, {&labelLy_, "LabelLambdaY"}, {&labelCap_, "LabelVHC"},
                  {&labelEnthalpy_, "LabelEnthalpy"}, {&labelTDep_, "LabelTDep"}});
    auto* us = new QGroupBox(QStringLiteral("U-values"), toolPanel_);
    labels(us, {{&LabelUx, "LabelUx"}, {&LabelUy, "LabelUy"}});
    // The boxes flow in this order: zoom, rotate, move, coordinates, temperatures, materials,
    // U-values.
    for (QWidget* box : std::initializer_list<QWidget*>{zoom, rotate, move, coords, temps, mats, us}) panel->add(box);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(0, panel);
    toolPanel_->hide();  // hidden at start
    // More rows make the window taller: it stays on the screen.
    panel->rowsChanged = [this] { QTimer::singleShot(0, this, [this] { keepOnScreen(); }); };

    // The bars act by difference: each handler compares the new value with the stored position.
    // Moving the rotate bar from 10 to 15 rotates by 5. A value equal to the stored one does
    // nothing.
    auto scrolled = [this](QScrollBar* b, int& pos, auto apply) {
        connect(b, &QScrollBar::valueChanged, this, [this, b, &pos, apply](int v) {
            const int diff = v - pos;
            pos = v;
            if (diff == 0) return;
            apply(diff);
            // While the slider is being dragged the paint runs as a held, quick paint. A click on
            // the bar's arrows or track ends with a full repaint at once, and the end of a drag
            // gives one through sliderReleased.
            mouseDown_ = b->isSliderDown();
            redraw(cmd::Redraw, mouseDown_);
            if (!mouseDown_) fullRedraw();
        });
        connect(b, &QScrollBar::sliderReleased, this, [this] {
            mouseDown_ = false;
            fullRedraw();
        });
    };
    scrolled(rotateBar_, rotatePos_, [this](int d) { RotateView(S_.view, d); });
    // Moving takes the bar's steps over 200: going from 0 to 40 moves by 0.2. The vertical bar is
    // negated, so dragging its slider down moves the view the other way from its value.
    scrolled(moveXBar_, moveXPos_, [this](int d) { MoveView(S_.view, d / 200.0, 0); });
    scrolled(moveYBar_, moveYPos_, [this](int d) { MoveView(S_.view, 0, -d / 200.0); });
    scrolled(zoomBar_, zoomPos_, [this](int d) {
        const double f = ScrollZoomFactor(d);
        // ZoomView returns true when the zoom limit is reached, and then the limit message is
        // shown.
        if (ZoomView(S_.view, f, f)) InfoBox(P_, kZoomLimitCaption, kZoomLimitText);
    });
    connect(plus90, &QPushButton::clicked, this, [this] {
        RotateView(S_.view, 90);
        fullRedraw();
    });
}

void PostWindow::syncControls() {
    for (auto& [a, field] : checks_) {
        // Blocking signals keeps these state changes from running the handlers, which would send
        // commands and toggle the fields back.
        const QSignalBlocker block(a);
        a->setChecked(*field);
    }
    const PostSettings& s = S_.s;
    auto set = [](QToolButton* b, bool on) {
        const QSignalBlocker block(b);
        b->setChecked(on);
    };
    set(matBtn_, s.mode == FieldMode::Mat);
    set(tBtn_, s.mode == FieldMode::T);
    set(qBtn_, s.mode == FieldMode::Q);
    set(isoBtn_, s.Iso);
    set(qarrBtn_, s.Qarr);
    set(meshBtn_, s.MeshDown);
    set(toolsBtn_, s.ToolsVisible);
    set(bcNumBtn_, s.BoundaryNumbers);
    if (QAction* m = action("Maximizescale1")) {
        const QSignalBlocker block(m);
        m->setChecked(S_.view.MaximizeScale);
    }
    {
        const QSignalBlocker b1(upperToolbar_), b2(lowerToolbar_);
        upperToolbar_->setChecked(s.ToolsVisible);
        lowerToolbar_->setChecked(s.LowerToolbarVisible);
    }
    for (QAction* a : {fastest_, pixelByPixel_, cellByCell_}) {
        const QSignalBlocker block(a);
        // The drawing methods can be chosen only while direct buffer drawing is off.
        a->setEnabled(!s.DirectBufferDraw);
    }
    for (int k = 0; k < 5; ++k) {
        const QSignalBlocker block(segmentLengths_[k]);
        segmentLengths_[k]->setChecked(s.SegmentLengths == k + 1);
    }
    // These are left unblocked: the handlers listen to triggered, which Qt emits only on
    // activation by the user, not on setChecked.
    fastest_->setChecked(s.method == DrawMethod::Fastest);
    pixelByPixel_->setChecked(s.method == DrawMethod::PixelByPixel);
    cellByCell_->setChecked(s.method == DrawMethod::CellByCell);
}

// ---- Entry points -----------------------------------------------------------------------

void PostWindow::applyCaptions() {
    // A window not yet shown still has its plain entry caption, which the retranslator follows.
    if (!isVisible()) return;
    // The pixel count in the caption and the legends are painted texts: paint them again.
    redraw(cmd::Redraw);
    // The caption is built from the state after the repaint, with the window's size in pixels.
    setWindowTitle(Q(PostCaption(P_, S_, false, width(), height())));
}

void PostWindow::showPost() {
    show();
    raise();
    activateWindow();
    // FormActivate first builds the model and fits the view if needed. FormResize then lays out
    // the legends and repaints at the window's new size.
    FormActivate();
    FormResize();
}

void PostWindow::FormActivate() {
    S_.PostShiftState = 0;
    mouseDown_ = false;
    keyAbort_ = false;
    // The model is built here once per change. modelChanged clears PostViewFitted, so the next
    // activation fits the view to the new model again.
    if (!P_.ModelBuilt) PrepareView();
    if (!S_.PostViewFitted) {
        // The view is fitted to the canvas's present pixel size before NewView computes it.
        SetPixelArea(S_.view, canvas_->width(), canvas_->height());
        NewView(S_, P_);
        S_.PostViewFitted = true;
    }
    windowSized_ = true;
    P_.ModelBuilt = true;
}

void PostWindow::PrepareView() {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (!P_.ModelBuilt) {
        // ModelBuilt is set before the rebuild, so calls reached from inside it do not start the
        // build again.
        P_.ModelBuilt = true;
        // A running calculation owns the model; otherwise it is built from the input tables.
        if (!P_.Solving) RebuildModel(P_);
        S_.CaptionBase = FileCaptionBase(P_);
        RebuildMaterialLists(P_, S_.colors);
    }
    SetModelExtents(S_.view, P_.ModelWidth, P_.ModelHeight);
    if (!S_.PostViewFitted) {
        // A window never sized yet starts as a normal window, with the small-window button
        // offering the small size.
        if (!windowSized_) {
            smallBtn_->setText(T(567).isEmpty() ? QStringLiteral("Small window") : T(567));
            S_.s.SmallWin = false;
        }
        S_.view.PostPrinting = false;
        keyAbort_ = false;
        ResetViewState(S_);
        // All four bars go back to 0 with their signals blocked, and the stored positions with
        // them, so the next movement is measured from 0 and not sent as a difference.
        for (QScrollBar* b : {zoomBar_, rotateBar_, moveXBar_, moveYBar_}) {
            const QSignalBlocker block(b);
            b->setValue(0);
        }
        zoomPos_ = rotatePos_ = moveXPos_ = moveYPos_ = 0;
    }
    QApplication::restoreOverrideCursor();
}

void PostWindow::FormResize() {
    if (!isVisible()) {
        // A hidden window only lets pending events run under the abort flag, which stops queued
        // refreshes, and paints nothing.
        keyAbort_ = true;
        QCoreApplication::processEvents();
        keyAbort_ = false;
        return;
    }
    // A paint left unfinished must not block this resize's repaint.
    painting_ = false;
    if (!P_.ModelBuilt) FormActivate();
    PrepareView();
    layoutLegends();
    SetPixelArea(S_.view, canvas_->width(), canvas_->height());
    SetViewWindow(S_.view);
    // A resize repaint is not a run refresh, so PaintContext.runRefresh stays off for it.
    runRefresh_ = false;
    redraw(cmd::Redraw);
}

void PostWindow::modelChanged() {
    S_.PostViewFitted = false;
    S_.CaptionBase = FileCaptionBase(P_);
    // The new caption base and the refit are kept for the next showing when the window is hidden.
    if (!isVisible()) return;
    FormActivate();
    FormResize();
}

void PostWindow::PaintGraphics(bool force) {
    // Refreshes asked for by a running calculation are skipped while the window is not on screen,
    // while a paint is running, or while the person holds a button or key.
    if (!isVisible() || isMinimized() || painting_) return;
    if (mouseDown_ || keyAbort_) return;
    // A refresh that cost t seconds waits at least 9·t before the next one, so painting takes
    // at most a tenth of the run however often the run offers to refresh.
    if (!force && sinceRefresh_.isValid() && sinceRefresh_.nsecsElapsed() * 1e-9 < 9 * lastRefreshCost_) return;
    QElapsedTimer cost;
    cost.start();
    runRefresh_ = true;
    redraw(cmd::Redraw);
    runRefresh_ = false;
    // The cost of this refresh sets the next wait, and refreshSeconds_ adds up all refresh time.
    lastRefreshCost_ = cost.nsecsElapsed() * 1e-9;
    refreshSeconds_ += lastRefreshCost_;
    sinceRefresh_.restart();
    if (S_.s.ToolsVisible) ShowPanelTemp();
}

void PostWindow::ShowPanelTemp() {
    // The probe reads the model point under the last mouse position on the canvas.
    const ViewPoint m = ScreenToModel(S_.view, probePos_.x(), probePos_.y());
    const ProbeTexts t = ProbeAt(P_, m.x, m.y);
    const std::pair<QLabel*, const std::string*> texts[] = {
        {labelX_, &t.x},       {labelY_, &t.y},         {labelI_, &t.cell},        {labelT_, &t.T},
        {labelQ_, &t.absQ},    {labelQx_, &t.qx},       {labelQy_, &t.qy},         {labelNode_, &t.node},
        {labelLx_, &t.lambdaX}, {labelLy_, &t.lambdaY}, {labelCap_, &t.capacity}, {labelEnthalpy_, &t.enthalpy},
        {labelTDep_, &t.tdep}, {LabelUx, &t.Ux},        {LabelUy, &t.Uy}};
    // Each label shows the text of its field; the table pairs them one to one.
    for (const auto& [label, text] : texts) label->setText(Q(*text));
}

void PostWindow::RestoreBtnClick() { sendCommand(cmd::Restore); }

void PostWindow::InputmeshcoordinatesI2Click() { sendCommand(cmd::InputMesh); }

// The material lists take their colours from the material list, and the material legend's size
// follows them.
void PostWindow::UpDateSolidScale() {
    RebuildMaterialLists(P_, S_.colors);
    layoutLegends();
}

void PostWindow::sendCommand(int code) { redraw(code); }

void PostWindow::setFieldMode(FieldMode mode) {
    S_.s.mode = mode;
    // The material lists are rebuilt on entering material mode so the legend shows the present
    // materials.
    if (mode == FieldMode::Mat) RebuildMaterialLists(P_, S_.colors);
    syncControls();
    layoutLegends();
    fullRedraw();
}

bool PostWindow::fieldOrLayersOn() const {
    // True when anything beyond the bare outline is shown. Releases of keys and mouse then end
    // with a full repaint.
    return S_.s.MeshDown || S_.s.mode != FieldMode::None || S_.s.Iso || S_.s.Qarr;
}

// ---- Redraw -----------------------------------------------------------------------------

void PostWindow::redraw(int code, bool mouseHeld) {
    // The command waits in S_.PostCommand for paintCanvas.
    S_.PostCommand = code;
    (void)mouseHeld;
    if (canvas_->isVisible() && !canvas_->size().isEmpty()) {
        // repaint paints at once, so the command has run and been reset to cmd::Redraw by the time
        // this returns.
        canvas_->repaint();
        return;
    }
    // Nothing to paint on: the command still acts on the state.
    const CommandResult r = ApplyPostCommand(S_, P_, code);
    if (r.paint) S_.LastCommand = code;
    S_.PostCommand = cmd::Redraw;
    syncControls();
    afterRedraw(r);
}

void PostWindow::fullRedraw() {
    // Clearing mouseDown_ makes the paint a finished one, not the quick paint used during a drag.
    mouseDown_ = false;
    redraw(cmd::Redraw);
}

void PostWindow::paintCanvas(QPainter& painter, QImage& buffer) {
    // A paint event that arrives during a paint only shows the buffer as it stands.
    if (painting_) {
        painter.drawImage(0, 0, buffer);
        return;
    }
    // A hidden window without a model shows the old buffer. Otherwise a missing model or fit is
    // made here before the command runs.
    if (!S_.PostViewFitted || !P_.ModelBuilt) {
        if (!P_.ModelBuilt && !isVisible()) {
            painter.drawImage(0, 0, buffer);
            return;
        }
        FormActivate();
        layoutLegends();
    }
    // The view's pixel area follows the canvas whenever they differ, for example after a resize
    // that came before this paint.
    if (S_.view.width != canvas_->width() || S_.view.height != canvas_->height()) {
        SetPixelArea(S_.view, canvas_->width(), canvas_->height());
        SetViewWindow(S_.view);
    }
    painting_ = true;
    S_.CaptionBase = FileCaptionBase(P_);
    const int code = S_.PostCommand;
    const CommandResult r = ApplyPostCommand(S_, P_, code);
    if (r.paint) {
        PaintContext c;
        c.mouseHeld = mouseDown_;
        c.keyHeld = keyAbort_;
        c.runRefresh = runRefresh_;
        // The image is kept once after Iso or Qarr were switched on, and while the after-drag
        // timer runs.
        c.keepImage = keepImageOnce_ || afterDrag_.isActive();
        c.penWidth = S_.s.ThickPen ? 2 : 1;
        keepImageOnce_ = false;
        QPainter bp(&buffer);
        bp.setFont(font());
        const PaintOutcome out = PaintPost(P_, S_, renderer_, bp, &buffer, c);
        bp.end();
        if (out.fieldPainted) {
            // A painted field leaves its count text, which also becomes the caption's base.
            lastCount_ = out.countText;
            S_.CaptionBase = " " + out.countText;
        }
        // The caption notes a left button held down while another window is active.
        const bool held = (QApplication::mouseButtons() & Qt::LeftButton) && !isActiveWindow();
        setWindowTitle(Q(PostCaption(P_, S_, held, width(), height())));
        S_.LastCommand = code;
        ++redraws_;
    }
    // The command is reset to a plain redraw, so a later paint event (an exposure) shows the same
    // view and does not, for example, zoom a second time.
    S_.PostCommand = cmd::Redraw;
    painting_ = false;
    painter.drawImage(0, 0, buffer);
    if (S_.s.Qarr && arrowDlg_->isVisible()) arrowDlg_->showQNorm();
    syncControls();
    // Message boxes and the font dialog must not open inside a paint event, so the result is
    // handled after a zero-delay timer.
    if (r.zoomLimit || r.fontDialog || r.viewReset || r.frontView)
        QTimer::singleShot(0, this, [this, r] { afterRedraw(r); });
}

void PostWindow::afterRedraw(const CommandResult& r) {
    if (r.viewReset) {
        // A reset view puts the bars back to 0, as in PrepareView, and allows rotation again.
        for (QScrollBar* b : {zoomBar_, rotateBar_, moveXBar_, moveYBar_}) {
            const QSignalBlocker block(b);
            b->setValue(0);
        }
        zoomPos_ = rotatePos_ = moveXPos_ = moveYPos_ = 0;
        rotateBar_->setEnabled(true);
    }
    // The front view disables the rotate bar until a view reset enables it again.
    if (r.frontView) rotateBar_->setEnabled(false);
    if (r.zoomLimit) {
        // The held states are cleared before the message, whose dialog would take the release
        // events.
        mouseDown_ = false;
        keyAbort_ = false;
        InfoBox(P_, kZoomLimitCaption, kZoomLimitText);
    }
    if (r.fontDialog) {
        bool ok = false;
        const DialogOpen open(P_);
        // The font dialog comes from the command's result. An accepted font changes the window
        // font used for the field's texts, the legend layout and the field.
        const QFont f = QFontDialog::getFont(&ok, font(), this);
        if (ok) {
            setFont(f);
            layoutLegends();
            fullRedraw();
        }
    }
}

void PostWindow::layoutLegends() {
    // Panels that are shown, hidden or resized here resize the column in turn.
    if (layingOutLegends_) return;
    layingOutLegends_ = true;
    LegendMetrics m;
    m.titleButtonHeight = tempLegend_->titleHeight();
    m.buttonRowHeight = tempLegend_->buttonRowHeight();
    m.labelHeight = matLegend_->labelHeight();
    // The model's layout gives the tops and heights of both panels for the column's present height
    // and the panels' text metrics.
    const LegendColumnLayout L = LayoutLegendColumn(P_, S_, legendColumn_->height(), m);
    // The column never gets lower than its legends can be read at: with the tool panel's rows
    // over the field the window grows for them, and stays on the screen.
    const int least = LegendColumnMinimumHeight(L, m);
    if (legendColumn_->minimumHeight() != least) {
        // A rise of the least height above the present one makes the window taller, so
        // keepOnScreen follows after the layout has settled.
        const bool grows = least > legendColumn_->height();
        legendColumn_->setMinimumHeight(least);
        if (grows) QTimer::singleShot(0, this, [this] { keepOnScreen(); });
    }
    const int columnWidth = legendColumn_->width();
    tempLegend_->setVisible(L.showTemp);
    matLegend_->setVisible(L.showMat);
    legendColumn_->setVisible(L.showTemp || L.showMat);
    int column = legendWidth_;
    // The column may grow to half the window at most, but never below legendWidth_: a window 900
    // wide with a base of 120 allows up to 450.
    const int widest = std::max(width() / 2, legendWidth_);
    // The band values keep their margin too (both panels paint in the legend font). The column
    // widens for long material names, up to half the window; beyond that they are cut short with
    // "…" and read whole in their tool tips.
    if (L.showTemp) {
        tempLegend_->setGeometry(0, L.tempTop, columnWidth, L.tempHeight);
        tempLegend_->setLayoutData(L.temp);
        // column only grows: starting from legendWidth_, each panel's needed width (band values,
        // the title button, material names) raises it when larger.
        column = std::max(column, LegendWidthFor(L.temp.bands, matLegend_->measure(), legendWidth_, widest));
        // The title button reads whole in a large legend font too.
        column = std::max(column, std::min(tempLegend_->titleButton()->sizeHint().width(), widest));
    }
    if (L.showMat) {
        matLegend_->setGeometry(0, L.matTop, columnWidth, L.matHeight);
        matLegend_->setLayoutData(L.mat);
        column = std::max(column, MatLegendWidthFor(L.mat, matLegend_->measure(), legendWidth_, widest));
    }
    // The width is set only when it differs, so an unchanged layout makes no resize event.
    if (legendColumn_->minimumWidth() != column || legendColumn_->maximumWidth() != column) legendColumn_->setFixedWidth(column);
    layingOutLegends_ = false;
}

void PostWindow::applyScaleButton(int which) {
    // Only temperature mode works on the temperature scale; every other mode changes the flux
    // scale.
    const bool t = S_.s.mode == FieldMode::T;
    float& lo = t ? S_.colors.TempScaleMin : S_.colors.FluxScaleMin;
    float& hi = t ? S_.colors.TempScaleMax : S_.colors.FluxScaleMax;
    switch (which) {
        case 0: WidenRange(lo, hi); break;
        case 1: NarrowRange(lo, hi); break;
        case 2: ShiftRangeUp(lo, hi); break;
        default: ShiftRangeDown(lo, hi); break;
    }
    // The palette is rebuilt from the new range before the legend and field are painted with it.
    MakeColorPalette(S_.colors);
    layoutLegends();
    fullRedraw();
    emit colourScaleChanged();
}

void PostWindow::pickCurrentRange() {
    const FieldMode m = S_.s.mode;
    // Only temperatures, heat flows or arrows have a seen range to take.
    if (m != FieldMode::T && m != FieldMode::Q && !S_.s.Qarr) return;
    const bool t = m == FieldMode::T;
    float seenLo = t ? S_.colors.SeenTMin : S_.colors.SeenQMin, seenHi = t ? S_.colors.SeenTMax : S_.colors.SeenQMax;
    // With arrows on but neither T nor Q shown, the arrows' seen range is taken, and it is stored
    // in the flux scale because t is false.
    if (!t && m != FieldMode::Q) {
        seenLo = S_.arrows.SeenArrowQMin;
        seenHi = S_.arrows.SeenArrowQMax;
    }
    float lo, hi;
    CurrentRange(seenLo, seenHi, lo, hi);
    (t ? S_.colors.TempScaleMin : S_.colors.FluxScaleMin) = lo;
    (t ? S_.colors.TempScaleMax : S_.colors.FluxScaleMax) = hi;
    // A grey scale picks a white background with axis colour 0, unless the background is already
    // white.
    if (S_.colors.UseGrayScale && !S_.s.WhiteBackground) {
        S_.s.WhiteBackground = true;
        S_.s.BackColor = Rgb(255, 255, 255);
        S_.s.AxisColor = 0;
    }
    layoutLegends();
    fullRedraw();
    emit colourScaleChanged();
}

void PostWindow::initializeSettings() {
    InitializeSettings(S_, P_);
    syncControls();
    layoutLegends();
    fullRedraw();
}

void PostWindow::animate() {
    if (!animateSlow_->isChecked() && !animateFast_->isChecked()) {
        animation_.stop();
        return;
    }
    // Fast turns by 2 per tick and slow by 0.5, in the units the +90 button gives RotateView. At
    // 10 ms per tick that is 200 or 50 units a second, as fast as painting allows.
    RotateView(S_.view, animateFast_->isChecked() ? 2 : 0.5);
    redraw(cmd::Redraw);
}

// ---- Placement --------------------------------------------------------------------------

void PostWindow::placeWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect g = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    savedTop_ = g.top() + 2;
    // Below the main window's frame when it has one. On a screen of 1920×1040 at 0,0 without a
    // parent: top 2, width 864 − 2 = 862, left 1920 − 862 = 1058, height max(1039 − 2 − 35, 300) =
    // 1002.
    if (QWidget* main = parentWidget()) savedTop_ = std::max(savedTop_, main->frameGeometry().bottom() + 2);
    savedWidth_ = static_cast<int>(g.width() * 0.45) - 2;
    savedLeft_ = g.left() + g.width() - savedWidth_;
    savedHeight_ = std::max(g.bottom() - savedTop_ - 35, 300);
    setGeometry(savedLeft_, savedTop_, savedWidth_, savedHeight_);
}

void PostWindow::showToolPanel(bool on) {
    S_.s.ToolsVisible = on;
    toolPanel_->setVisible(on);
    // A shown panel can add rows that make the window taller, so the frame is checked against the
    // screen at once.
    if (on) keepOnScreen();
    syncControls();
    FormResize();
}

QMargins PostWindow::frameMargins() const {
    // The main window's frame, where this window has none yet.
    return FrameMarginsOf(this, FrameMarginsOf(parentWidget(), QMargins()));
}

void PostWindow::takeFrame(const QRect& frame, const QRect& room) {
    const QMargins m = frameMargins();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect available = room.isValid() ? room : s ? s->availableGeometry() : QRect(0, 0, 1280, 1024);
    // The smallest client area the controls leave at the frame's width: the tool panel's rows
    // are those of that width (fewer in a wider window, which may then be lower), not of the
    // present one.
    if (QLayout* l = layout()) l->activate();
    QRect wanted = frame;
    if (!toolPanel_->isHidden()) {
        auto* panel = static_cast<ToolPanelRows*>(toolPanel_);
        // The panel's width is the frame's inner width, at least the window's minimum width.
        int width = std::max(frame.width() - m.left() - m.right(), minimumSizeHint().width());
        // Rows that would make the window taller than the screen (a large font, a small
        // window): a wider window with fewer rows, as wide as the screen at most.
        const int others = minimumSizeHint().height() - toolPanel_->minimumHeight();
        const int roomWidth = available.width() - m.left() - m.right();
        const int roomHeight = available.height() - m.top() - m.bottom() - others;
        // Only when the rows would overflow that height does the window widen, up to the screen's
        // inner width, to the narrowest width where they fit.
        if (panel->heightFor(width) > roomHeight && width < roomWidth)
            width = panel->widthFitting(width, roomWidth, roomHeight);
        if (width + m.left() + m.right() > wanted.width()) wanted.setWidth(width + m.left() + m.right());
        // The panel's minimum height is set for the width now chosen, and both layouts are
        // activated again so minimumSizeHint below counts these rows.
        toolPanel_->setMinimumHeight(panel->heightFor(width));
        centralWidget()->layout()->activate();
        if (QLayout* l = layout()) l->activate();
    }
    const QSize minimum = minimumSizeHint().expandedTo(minimumSize());
    // The wanted frame is handed on with the window's minimum size grown by the frame margins and
    // the room it must stay in.
    SetWindowFrame(this, FrameTaken(wanted, minimum.grownBy(m), available), m);
}

void PostWindow::takePlace(const QRect& place) {
    if (!isVisible()) {
        // A hidden window takes the place directly as its geometry; a shown one goes through
        // takeFrame, which keeps it on screen.
        setGeometry(place);
        return;
    }
    takeFrame(place.marginsAdded(frameMargins()));
}

void PostWindow::keepOnScreen() {
    // Maximized, full-screen and minimized windows keep the place the system gave them.
    if (!isVisible() || isMaximized() || isFullScreen() || isMinimized()) return;
    const QRect frame = geometry().marginsAdded(frameMargins());
    takeFrame(frame);
}

void PostWindow::setNormalPlace(const QRect& place) {
    // The normal place is stored even in small-window mode, so toggling back to normal restores
    // it.
    savedLeft_ = place.left();
    savedTop_ = place.top();
    savedWidth_ = place.width();
    savedHeight_ = place.height();
    if (!S_.s.SmallWin) takePlace(place);
}

void PostWindow::toggleSmallWindow() {
    S_.s.SmallWin = !S_.s.SmallWin;
    const QRect normal(savedLeft_, savedTop_, savedWidth_, savedHeight_);
    if (S_.s.SmallWin) {
        smallBtn_->setText(T(623));
        // The small place is derived from the stored normal place, and the button offers the way
        // back.
        takePlace(SmallWindowPlace(normal));
    } else {
        smallBtn_->setText(T(567));
        takePlace(normal);
    }
}

// ---- Input ------------------------------------------------------------------------------

void PostWindow::keyPressEvent(QKeyEvent* e) {
    if (!previewKeyPress(e)) QMainWindow::keyPressEvent(e);
}

void PostWindow::keyReleaseEvent(QKeyEvent* e) {
    if (!previewKeyRelease(e)) QMainWindow::keyReleaseEvent(e);
}

bool PostWindow::previewKeyPress(QKeyEvent* e) {
    const int key = e->key();
    // Alt alone is left to the menus for their accelerators.
    if (e->modifiers() == Qt::AltModifier) return false;  // menu accelerators
    // The letters of the field buttons choose the field, as the start tips promise ("Press
    // <T> to view temperatures").
    const FieldMode mode = key == Qt::Key_T ? FieldMode::T
                           : key == Qt::Key_Q ? FieldMode::Q
                           : key == Qt::Key_M ? FieldMode::Mat
                                              : FieldMode::None;
    // The field letters are always taken. Auto-repeat and the mode already shown do nothing, so
    // holding T repaints once.
    if (mode != FieldMode::None) {
        if (!e->isAutoRepeat() && S_.s.mode != mode) setFieldMode(mode);
        return true;
    }
    int code = KeyCode(key);
    int shift = ShiftState(e->modifiers());
    // + and − (main keys and keypad) zoom in and out as Z and Shift+Z.
    if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
        code = cmd::Zoom;
        // Minus acts as Shift+Z and plus as Z, whatever shift keys are held.
        shift = key == Qt::Key_Minus ? 1 : 0;
    }
    // Keys without a code pass on. Modifier keys only record the shift state, so a following Z
    // arrives with Shift noted.
    if (code < 0 && !ModifierKey(key)) return false;
    S_.PostShiftState = shift;
    if (ModifierKey(key)) return false;
    // keyAbort_ marks the key as held until its release: PaintGraphics skips refreshes and the
    // paint runs as a held one. For Shift+Z the command is 90 ('Z') with shift 1.
    keyAbort_ = true;
    redraw(code);
    return true;
}

bool PostWindow::previewKeyRelease(QKeyEvent* e) {
    // Auto-repeat releases are swallowed so that a held key does not end its hold at every repeat.
    if (e->isAutoRepeat()) return true;
    const int key = e->key();
    S_.PostShiftState = 0;
    keyAbort_ = false;
    if (key == Qt::Key_T || key == Qt::Key_Q || key == Qt::Key_M) return true;  // painted on the press
    // F1 and F2 releases pass on without a repaint.
    if (ModifierKey(key) || key == Qt::Key_F1 || key == Qt::Key_F2) return false;
    if (KeyCode(key) < 0 && key != Qt::Key_Plus && key != Qt::Key_Minus) return false;
    // A full repaint ends the quick painting of a held key, needed only when a field or layer is
    // shown.
    if (fieldOrLayersOn()) redraw(cmd::Redraw);
    return true;
}

void PostWindow::canvasMousePress(QMouseEvent* e) {
    mouseDown_ = true;
    mouseMoved_ = false;
    // The pressed button decides whether the drag zooms (left) or moves (right), and the press
    // position is where the drag's differences start.
    button_ = e->button();
    lastPos_ = e->position().toPoint();
}

void PostWindow::canvasMouseMove(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    probePos_ = pos;
    const bool held = e->buttons() & (Qt::LeftButton | Qt::RightButton);
    // Without a held button the probe labels follow the pointer while the tool panel is shown.
    if (!held && S_.s.ToolsVisible) ShowPanelTemp();
    if (!held || !mouseDown_) return;
    mouseMoved_ = true;
    if (pos == lastPos_) return;
    const int w = canvas_->width(), h = canvas_->height();
    if (button_ == Qt::LeftButton) {
        // The zoom factor comes from the vertical drag distance relative to the canvas height. A
        // zoom limit shows its message later, outside the move handler.
        const double f = DragZoomFactor(pos.y() - lastPos_.y(), h);
        if (ZoomView(S_.view, f, f)) {
            CommandResult r;
            r.zoomLimit = true;
            QTimer::singleShot(0, this, [this, r] { afterRedraw(r); });
        }
    } else if (button_ == Qt::RightButton) {
        DragMove(S_, pos.x() - lastPos_.x(), pos.y() - lastPos_.y(), w, h);
    }
    lastPos_ = pos;
    // Each drag step paints as a held paint; the release paints fully.
    redraw(cmd::Redraw, true);
}

void PostWindow::canvasMouseRelease(QMouseEvent*) {
    mouseDown_ = false;
    // A click without movement leaves the field unchanged and paints nothing.
    if (mouseMoved_ && fieldOrLayersOn()) fullRedraw();
    mouseMoved_ = false;
}

void PostWindow::canvasWheel(QWheelEvent* e) {
    // A wheel turned toward the person (a delta of 0 or less) zooms out like Shift+Z. The shift
    // state is reset after the command, which has run by then because redraw works synchronously
    // on both of its paths.
    S_.PostShiftState = e->angleDelta().y() <= 0 ? 1 : 0;
    redraw(cmd::Zoom);
    S_.PostShiftState = 0;
}

void PostWindow::canvasResized() {
    SetPixelArea(S_.view, canvas_->width(), canvas_->height());
    SetViewWindow(S_.view);
    layoutLegends();
}

void PostWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Every showing makes sure the model and view exist before the first paint, and lays out the
    // legends for the shown size.
    FormActivate();
    layoutLegends();
}

void PostWindow::hideEvent(QHideEvent* e) {
    // The abort flag stops queued refreshes while the window hides, and the animation stops with
    // it.
    keyAbort_ = true;
    animation_.stop();
    QMainWindow::hideEvent(e);
    keyAbort_ = false;
}

void PostWindow::changeEvent(QEvent* e) {
    // Activation also runs FormActivate, so a model changed while the window was inactive is built
    // before the next paint.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QMainWindow::changeEvent(e);
}

QImage PostWindow::reportPicture() {
    // Shown before: the view as the person left it, as large as on the screen.
    if (windowSized_ && S_.PostViewFitted) return renderView(canvas_->size());
    // Never shown (or the model changed since): the model is prepared as the first showing
    // prepares it, and the picture gets a view of the whole model of its own, with the
    // temperatures once a calculation has given a field. The window's state stays as it is.
    if (!P_.ModelBuilt) PrepareView();
    const QSize size = windowSized_ ? canvas_->size() : QSize(kReportPictureWidth, kReportPictureHeight);
    // The whole state is copied and put back after rendering, so the report's own view and mode
    // never reach the window.
    const PostState kept = S_;
    // A window never shown but with a computed field pictures temperatures instead of materials,
    // with a range set for this picture.
    if (!windowSized_ && P_.FieldValid && S_.s.mode == FieldMode::Mat) {
        S_.s.mode = FieldMode::T;
        // The range goes with this picture only: the window works out its own when it shows
        // temperatures.
        const bool rangeSet = P_.TScaleSet;
        if (!rangeSet) UpdateScaleRange(P_, S_.colors, true);
        // TScaleSet is put back as it was, so the window still works out its own range when it
        // shows temperatures.
        P_.TScaleSet = rangeSet;
    }
    SetPixelArea(S_.view, size.width(), size.height());
    NewView(S_, P_);
    const QImage image = renderView(size);
    S_ = kept;
    return image;
}

QImage PostWindow::renderView(const QSize& size) {
    // Only the view geometry is saved and restored, so the picture's pixel area does not stay in
    // the window's view.
    const ViewGeometry saved = S_.view;
    SetPixelArea(S_.view, size.width(), size.height());
    SetViewWindow(S_.view);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font());
        PaintContext c;
        // A default PaintContext paints a finished picture: no held button or key, no kept image,
        // pen width as PaintContext sets it.
        PaintPost(P_, S_, renderer_, p, &image, c);
    }
    S_.view = saved;
    return image;
}

}  // namespace nodra

namespace nodra {

// ---- Option windows ---------------------------------------------------------------------

void PostWindow::showScaleOptions() {
    scaleDlg_->load();
    // A cancelled dialog still applies the show-scale choice from its fields before returning.
    if (scaleDlg_->exec() != QDialog::Accepted) {
        S_.ShowTempScale = scaleDlg_->fields().showScale;
        layoutLegends();
        return;
    }
    // ApplyScaleFields reports when the accepted fields call for a white background, which then
    // goes through the white-background command instead of a plain repaint.
    const bool whiten = ApplyScaleFields(S_, scaleDlg_->fields());
    layoutLegends();
    if (whiten)
        sendCommand(cmd::White);
    else
        fullRedraw();
    emit colourScaleChanged();
}

void PostWindow::showMaterialOptions() {
    solidDlg_->load();
    const bool ok = solidDlg_->exec() == QDialog::Accepted;
    // The material lists are rebuilt only on acceptance, but the legends and field are redrawn in
    // both cases.
    if (ok) RebuildMaterialLists(P_, S_.colors);
    layoutLegends();
    fullRedraw();
}

void PostWindow::showIsoOptions() {
    isoDlg_->load();
    if (isoDlg_->exec() != QDialog::Accepted) return;
    // The iso dialog's change can affect the tool bar's checks, so they are read back from the
    // state before the repaint.
    syncControls();
    fullRedraw();
}

void PostWindow::showArrowOptions() {
    // The arrow dialog is modeless: it stays open beside the field and reports its changes through
    // changed.
    arrowDlg_->load();
    arrowDlg_->show();
    arrowDlg_->raise();
}

bool PostWindow::eventFilter(QObject* watched, QEvent* e) {
    // Every change of the column's size (a frame drag, "Small win", "Tile window", a tool bar
    // shown) lays both legends out again for the heights they now get.
    if (watched == legendColumn_ && e->type() == QEvent::Resize) {
        layoutLegends();
        // The resize still goes on to the column's normal handling.
        return false;
    }
    // The window previews every key: whichever of its controls has the focus (a scroll bar of
    // the tool panel, a legend button), the key is the window's command. The application
    // delivers a key first to the focused control, so the look is taken there.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Only widgets of this window are previewed, and the window itself is left out because its
        // own key handlers already run the preview: taking it here too would send the command
        // twice.
        if (!w || w == this || w->window() != this) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // A key the preview takes does not reach the focused control, so arrow keys on a scroll
        // bar move the view rather than the bar.
        return e->type() == QEvent::KeyPress ? previewKeyPress(k) : previewKeyRelease(k);
    }
    // A right press on a field button opens its options. The context-menu request that the
    // press makes next is taken here: otherwise the tool bar's own menu would open once the
    // dialog is closed and swallow the first click after it.
    if (e->type() == QEvent::ContextMenu &&
        (watched == tBtn_ || watched == qBtn_ || watched == matBtn_ || watched == isoBtn_ || watched == qarrBtn_))
        return true;
    // A right press on a field button opens its options and is taken, so the button does not
    // toggle.
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        if (watched == tBtn_ || watched == qBtn_) {
            showScaleOptions();
            return true;
        }
        if (watched == matBtn_) {
            showMaterialOptions();
            return true;
        }
        if (watched == isoBtn_) {
            showIsoOptions();
            return true;
        }
        if (watched == qarrBtn_) {
            showArrowOptions();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---- Printing and pictures ----------------------------------------------------------------

QString PostWindow::chooseFile(const QString& filter, const QString& suffix) {
    // A chooser set from outside replaces the file dialog.
    if (chooser_) return chooser_(filter, suffix);
    QFileDialog dialog(this, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // A cancelled dialog or one without a selection returns an empty path, which the callers take
    // as "nothing to write".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

bool PostWindow::askWhiteBackground() {
    if (S_.s.WhiteBackground) return false;
    // The question defaults to No; only Yes switches to a white background, through the same
    // command as key 4.
    if (Ask(P_, LangMenuText(764), Buttons::YesNo, Answer::No) != Answer::Yes) return false;
    sendCommand(cmd::White);
    return true;
}

std::vector<std::string> PostWindow::printTo(QPagedPaintDevice& printer, bool* painted) {
    QPainter painter;
    if (painted) *painted = false;
    // A painter that cannot begin returns no legend texts and leaves painted false.
    if (!painter.begin(&printer)) return {};
    painter.setFont(font());
    // The page is painted over the device's whole page rectangle, which changes the view's pixel
    // area.
    const PageOutcome out = PaintPage(P_, S_, renderer_, painter, QRect(0, 0, printer.width(), printer.height()));
    const bool ended = painter.end();
    // painted is true only when the painter ends without error, since the end is where a device
    // can report failure.
    if (painted) *painted = ended;
    // Back to the screen's pixel area and view window.
    SetPixelArea(S_.view, canvas_->width(), canvas_->height());
    SetViewWindow(S_.view);
    return out.legendTexts;
}

namespace {

// Why a file the printer was to write could not be opened, as far as the folder tells.
std::string WhyNotWritten(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A path without a folder, such as "out.pdf", is checked in the current folder.
    if (folder.empty()) folder = ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return "its folder " + folder.string() + " is not there";
    // access reports whether this process may write into the folder, and errno gives the system's
    // reason.
    if (::access(folder.c_str(), W_OK) != 0)
        return "its folder " + folder.string() + " cannot be written into (" + std::strerror(errno) + ")";
    return "the file cannot be created or written";
}

}  // namespace

void PostWindow::printClick() {
    // The status is reset before the dialogs, so an earlier message does not stay over a cancelled
    // print.
    host().status(" Status OK");
    printDlg_->load(S_.s.Qarr);
    if (printDlg_->exec() != QDialog::Accepted) return;
    QPrinter& printer = *printer_;
    {
        const DialogOpen open(P_);
        // A cancelled print dialog returns with nothing printed; the dialog flag is cleared on
        // that return too.
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    printDocument(printer);
}

bool PostWindow::printDocument(QPrinter& printer) {
    // Printed to a file: a pipe, a folder or a link to a device by its name is refused before
    // anything opens it (a pipe would hold the program until someone reads it), and the pages
    // go to a new file beside the chosen one, which takes its name only once they are done.
    const std::string outputFile = printer.outputFileName().toStdString();
    CheckedPrintFile file(printer);
    // A destination the checked file refuses stops the print before any page is painted.
    if (!file.ok()) {
        host().status("");
        // When NotAFileToReplace finds nothing wrong with the path, the reason comes from the
        // folder checks; otherwise it comes from the checked file.
        InfoBox(P_, NotAFileToReplace(outputFile).empty()
                        ? "The document could not be printed to " + outputFile + ": " + WhyNotWritten(outputFile) + "."
                        : "The document was not printed: " + file.whyNot().toStdString());
        return false;
    }
    host().status(" Please wait - sending document to printer...");
    QApplication::setOverrideCursor(Qt::BusyCursor);
    printer.setDocName(Q(PrintJobTitle(P_)));
    bool painted = false;
    printTo(printer, &painted);
    QApplication::restoreOverrideCursor();
    // The field is repainted for the screen whether the pages were painted or not.
    fullRedraw();
    if (!painted) {
        // Nothing went to the printer, so nothing says it did.
        host().status("");
        InfoBox(P_, outputFile.empty()
                        ? "The document could not be sent to the printer " + printer.printerName().toStdString() + "."
                        : "The document could not be printed to " + outputFile + ": " + WhyNotWritten(outputFile) + ".");
        return false;
    }
    // The pages go to their final name only at commit, and a failed commit is reported as a failed
    // print.
    if (!file.commit()) {
        host().status("");
        InfoBox(P_, "The document was not printed: " + file.whyNot().toStdString());
        return false;
    }
    host().status(" Document has been sent to printer ");
    return true;
}

void PostWindow::printPreview() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(Q(PrintJobTitle(P_)));
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        // Each preview request paints the pages into the preview's printer, under the same check
        // as the screen dump.
        PrintChecked(*p, [&] {
            bool painted = false;
            printTo(*p, &painted);
            return painted;
        });
    });
    preview.exec();
    fullRedraw();
}

bool PostWindow::savePdf(const QString& path) {
    // The page as the printer's PDF output lays it out: A4 portrait with its margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The layout and resolution of a high-resolution A4 portrait printer are copied to the PDF
    // writer, so the file matches the printed page.
    const QPageLayout layout = printer.pageLayout();
    const int dpi = printer.resolution();
    QString error;
    const bool written = WritePdfFile(
        path,
        [&](QPdfWriter& pdf) {
            pdf.setResolution(dpi);
            pdf.setPageLayout(layout);
            pdf.setTitle(Q(PrintJobTitle(P_)));
            bool painted = false;
            printTo(pdf, &painted);
            return painted;
        },
        error);
    // WritePdfFile gives its reason in error whenever the file was not written, and that reason is
    // shown.
    if (!written) {
        InfoBox(P_, error.toStdString());
        return false;
    }
    fullRedraw();
    return true;
}

QImage PostWindow::windowImage() {
    const auto buttons = legendColumn_->findChildren<QPushButton*>();
    std::vector<QPushButton*> hidden;
    for (QPushButton* b : buttons)
        if (b != tempLegend_->titleButton() && b->isVisible()) {
            b->hide();
            hidden.push_back(b);
        }
    canvas_->repaint();
    // The grab covers the field area (canvas and legend column), not the tool panel, tool bar or
    // menus.
    const QImage image = viewArea_->grab().toImage();
    for (QPushButton* b : hidden) b->show();
    return image;
}

bool PostWindow::saveImage(const QString& path, const char* format) {
    const QImage image = windowImage();
    CheckedSaveFile file(path);
    // Each failure says what the system said (a full disk, a folder without permission).
    QString why;
    // Each stage's failure keeps its first reason, and the later stages are then skipped.
    if (!file.open(QIODevice::WriteOnly)) {
        why = file.whyNot();
    } else if (!image.save(&file, format)) {
        // A write the disk refused has left its reason; otherwise the encoder gave up.
        why = file.error() != QFileDevice::NoError ? file.whyNot() : QStringLiteral("the picture could not be encoded");
        // A failed encode cancels the write, so the file chosen is not replaced by a partial
        // picture.
        file.cancelWriting();
    } else if (!file.commitWhole()) {
        why = file.whyNot();
    }
    if (!why.isEmpty()) {
        InfoBox(P_, "Could not write " + path.toStdString() + ": " + why.toStdString());
        return false;
    }
    return true;
}

void PostWindow::copyToClipboard() {
    host().status(" Status OK");
    askWhiteBackground();
    const bool bars = lowerBar_->isVisible() || toolPanel_->isVisible();
    const bool lowerWas = lowerBar_->isVisible(), upperWas = toolPanel_->isVisible();
    bool hidden = false;
    // The bars are hidden only when at least one is shown and the person says Yes to the question.
    if (bars && Ask(P_, LangMenuText(688), Buttons::YesNo, Answer::No) == Answer::Yes) {
        lowerBar_->hide();
        toolPanel_->hide();
        hidden = true;
    }
    host().status(" Please wait - copying image to clipboard...");
    // Pending events run so the window lays itself out without the bars, and their room goes to
    // the field area before windowImage grabs it.
    QCoreApplication::processEvents();
    QApplication::clipboard()->setImage(windowImage());
    host().status(" Image has been copied to clipboard ");
    if (hidden) {
        // Each bar comes back as it was before, not both.
        lowerBar_->setVisible(lowerWas);
        toolPanel_->setVisible(upperWas);
    }
}

}  // namespace nodra
