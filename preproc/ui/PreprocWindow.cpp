/*
 * Builds the pre-processor main window around a DrawingEditor and a DrawingView: the menus, a bar
 * of exclusive tool buttons, a left panel for the unit, zoom and polygon options, and bottom bars
 * for the material, the readouts and the length-input fields. Menu and button handlers call the
 * editor and then refresh(), which copies the editor's status texts, tool and lock state back into
 * the widgets; editor_.changed calls refresh too. Outside services such as file choice, the pick
 * list, the mesh window and printer setup go through optional hooks, and each hook is checked
 * before use. export1Click runs the editor's conversion and signals afterUpdate, while
 * drawingReplaced brings every widget back in line after a drawing is loaded. The editor's
 * callbacks are set only after the view, the dialogs and the panels they touch exist, and the
 * destructor clears them.
 */
#include "preproc/ui/PreprocWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/ui/BringToFront.h"
#include "core/ui/WindowFrame.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "input/ui/CheckedPrintFile.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/Lengths.h"
#include "preproc/MaterialBrush.h"
#include "preproc/MaterialList.h"
#include "preproc/PreprocPlaces.h"
#include "preproc/Viewport.h"
#include "preproc/ui/DrawingPainter.h"
#include "preproc/ui/DrawingView.h"
#include "preproc/ui/MaterialPropertiesWindow.h"
#include "preproc/ui/ScaleFactorDialog.h"

namespace nodra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns the language text at `index`, or `fallback` when that text is empty. For example, T(10,
// "Pre-processor") gives "Pre-processor" when no translated text exists.
std::string T(int index, const char* fallback = "") {
    const std::string t = LangMenuText(index);
    return t.empty() ? std::string(fallback) : t;
}

// The entry mask of the length fields (see CheckMaskedEntry).
class MaskValidator : public QValidator {
public:
    MaskValidator(const std::string& mask, QObject* parent) : QValidator(parent), mask_(mask) {}
    // The input is trimmed first, so blanks around a number do not reject it. Any result other
    // than Acceptable or Intermediate maps to Invalid, so the keystroke is refused. The cursor
    // position is not used.
    State validate(QString& input, int&) const override {
        switch (CheckMaskedEntry(mask_, input.trimmed().toStdString())) {
        case MaskEntry::Acceptable: return Acceptable;
        case MaskEntry::Intermediate: return Intermediate;
        default: return Invalid;
        }
    }

private:
    const std::string& mask_;  // the window's, which follows the scale factor and unit
};

}  // namespace

// editor_ is constructed from the same P, S and M before the body runs, so the view, the panels
// and every handler below can use it at once.
PreprocWindow::PreprocWindow(Problem& P, DrawingState& S, Materials& M, DrawingConversion& conv, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint), P_(P), S_(S), M_(M), conv_(conv), editor_(P, S, M) {
    setObjectName(QStringLiteral("PreprocForm"));
    caption_ = T(10, "Pre-processor");
    setWindowTitle(Q(caption_));

    // FormCreate.
    editor_.FormCreateDefaults();
    // The view draws and edits through editor_ and takes material colours from M.
    view_ = new DrawingView(editor_, M, this);
    scaleDialog_ = new ScaleFactorDialog(this);
    PipeEditor = new MaterialPropertiesWindow(this);
    // A double click on a material object fills the properties window from the editor's panel
    // fields, places it beside the drawing and raises it, in that order, so that placement uses
    // the window's new size hint.
    view_->materialDoubleClicked = [this] {
        PipeEditor->showMaterial(editor_);
        placeMaterialProperties();
        BringToFront(PipeEditor);
    };
    // A double click on an expansion point toggles the mesh window through its hook, and does
    // nothing when no hook is set.
    view_->expansionDoubleClicked = [this] {
        if (hooks.toggleMeshWindow) hooks.toggleMeshWindow();
    };
    setCentralWidget(view_);
    buildMenus();
    buildPanels();
    // Rectangle is the starting tool; the refresh at the end of the constructor presses its
    // button.
    editor_.setTool(PreprocTool::Rectangle);
    // Every editor change updates the widgets. The properties window is refilled only while it is
    // visible, because it is filled again whenever it is shown.
    editor_.changed = [this] {
        refresh();
        if (PipeEditor->isVisible()) PipeEditor->showMaterial(editor_);
    };
    view_->statusChanged = [this] { refresh(); };
    view_->inform = [this](const std::string& text) { showInfo(text); };
    // Edit > Import picture activated the picture tool; its click chooses the file.
    view_->pictureClicked = [this](DrawPoint at) {
        // The first argument of chooseFile is false for opening and true for saving, as in
        // importQdp and exportQdp. A cancelled choice places nothing and leaves the picture tool
        // active.
        std::string name;
        if (hooks.chooseFile) {
            if (!hooks.chooseFile(false, name)) return;
        } else {
            name = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                QStringLiteral("Image files (bmp, emf, wmf, ico) (*.bmp *.ico *.emf *.wmf)"))
                       .toStdString();
            if (name.empty()) return;
        }
        importPicture(name, at);
    };
    view_->forwardKey = [this](int key) {
        // Tab toggles the pick list and gives focus back to the view so that the next keys still
        // reach the drawing. Any other key goes to the main window's handler when that hook is
        // set.
        if (key == Qt::Key_Tab) {
            if (hooks.togglePickList) hooks.togglePickList();
            view_->setFocus();
        } else if (hooks.mainKey) {
            hooks.mainKey(key);
        }
    };
    view_->zoomChanged = [this] {
        // The blocker stops setValue from running the bar's valueChanged handler. That handler
        // would set the view's scale again from the bar position and replace the exact scale the
        // view has just chosen.
        const QSignalBlocker block(TrackBar1);
        TrackBar1->setValue(ZoomBarPosition(view_->rcpScale()));
        Scalelab->setText(Q(ScaleLabel(view_->rcpScale(), P_.ScaleFactor)));
    };
    // A new drawing is shown at 1:10.
    view_->setRcpScale(kNewDrawingRcpScale);
    // Material names follow a changed list.
    materialListener_ = M_.AddListener([this] {
        // The drawing's objects are matched again against the changed DataList. The tdep result is
        // not used here.
        bool tdep = false;
        SetIndex(S_.drawing, M_.DataList, tdep, true);
        view_->update();
    });
    // The window takes 55% of the width and 70% of the height of the primary screen's available
    // area, or of 1280×800 when there is no primary screen. For example, 1920×1040 gives 1056×728.
    const QSize screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableSize() : QSize(1280, 800);
    resize(static_cast<int>(0.55 * screen.width()), static_cast<int>(0.7 * screen.height()));
    move(2, 30);
    // The Update caption starts from the problem's stored Update state, so a drawing updated
    // before this window existed is not shown as stale.
    Updatemade(P_.PreprocUpdated);
    refresh();
}

PreprocWindow::~PreprocWindow() {
    // The listener is removed first, so a later material change can no longer call into this
    // window or its view.
    M_.RemoveListener(materialListener_);
    // The editor goes before the view and the panels it would call.
    editor_.abandonShape = nullptr;
    editor_.changed = nullptr;
}

// The object name lets action() find the item later. The handler is moved into the lambda
// connected to triggered, and the action is returned so that callers can add a shortcut or make it
// checkable.
QAction* PreprocWindow::addAction(QMenu* menu, const char* name, const QString& text, std::function<void()> handler) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    return a;
}

QAction* PreprocWindow::action(const char* objectName) const {
    // findChild searches all descendants and returns nullptr for an unknown name. Layer actions
    // are also found here, under "Layer1" upward.
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

QToolButton* PreprocWindow::toolButton(PreprocTool t) const {
    // A linear search over the eleven tool buttons. A tool without a button, such as Picture,
    // gives nullptr.
    for (const auto& [tool, button] : toolButtons_)
        if (tool == t) return button;
    return nullptr;
}

void PreprocWindow::showInfo(const std::string& text) { InfoBox(P_, text); }

void PreprocWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    addAction(file, "New1", QStringLiteral("&New"), [this] { fileNew(); });
    addAction(file, "ImportQDP1", QStringLiteral("&Import QDP"), [this] { importQdp(false); });
    addAction(file, "ExportQDP1", QStringLiteral("Export QDP"), [this] { exportQdp(); });
    addAction(file, "ImportQDPandadd1", QStringLiteral("Import QDP and add"), [this] { importQdp(true); });
    file->addSeparator();
    addAction(file, "Copyimagetoclipboard1", QStringLiteral("Copy image to clipboard"), [this] { copyImage(); });
    addAction(file, "Printtocurrentprinter1", QStringLiteral("&Print to current printer"), [this] { printDrawing(); });
    addAction(file, "PrintSetup1", QStringLiteral("P&rint Setup..."), [this] {
        // The printer chosen here is the one "Print to current printer" prints on.
        QPrintDialog dialog(&currentPrinter(), this);
        // The flag is raised only while the modal print dialog runs and is lowered as soon as exec
        // returns.
        P_.FileDialogOpen = true;
        dialog.exec();
        P_.FileDialogOpen = false;
    });
    addAction(file, "Exit1", QStringLiteral("E&xit"), [this] { close(); });

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    addAction(edit, "Undo1", QStringLiteral("&Undo/Redo"), [this] {
        // One action serves both undo and redo, as its caption says; the view is repainted because
        // the undone state may not trigger a change callback.
        editor_.Undo();
        view_->update();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    addAction(edit, "Delete1", QStringLiteral("Delete"), [this] {
        editor_.DeleteSelection();
        view_->update();
    })->setShortcut(QKeySequence(Qt::Key_Delete));
    // The help only: the keys themselves copy in the drawing box.
    addAction(edit, "Copy1", QStringLiteral("&Copy\tCtrl+C"), [this] { showInfo(DrawingEditor::CopyHelp()); });
    addAction(edit, "Paste1", QStringLiteral("&Paste\tCtrl+V"), [this] { showInfo(DrawingEditor::CopyHelp()); });
    edit->addSeparator();
    addAction(edit, "Bringtofront1", QStringLiteral("Bring to front"), [this] { editor_.BringToFront(); });
    addAction(edit, "Sendtoback1", QStringLiteral("Send to back"), [this] { editor_.SendToBack(); });
    addAction(edit, "Selectall1", QStringLiteral("Select all"), [this] { editor_.SelectAll(); });
    addAction(edit, "Unselect1", QStringLiteral("Un-select"), [this] { editor_.Unselect(); });
    addAction(edit, "Selectallofsamekind1", QStringLiteral("Select all of same kind"), [this] {
        std::string message;
        if (!editor_.SelectAllOfSameKind(message)) showInfo(message);
    });
    // The picture tool: the next click in the drawing places the picture chosen then.
    addAction(edit, "Importpicture1", QStringLiteral("Import picture (bmp, emf, wmf, ico)"),
              [this] {
                  editor_.setTool(PreprocTool::Picture);
                  refresh();
              });
    addAction(edit, "Redraw1", QStringLiteral("Redraw"), [this] { view_->update(); });

    QMenu* layers = bar->addMenu(QStringLiteral("&Layers"));
    // One checkable action per layer, from 1 to kNumLayers. Its name comes from LayerNames at l −
    // 1 and its object name is "Layer" followed by l. Every layer starts shown, and
    // drawingReplaced later sets each action from the file.
    for (int l = 1; l <= kNumLayers; ++l) {
        QAction* a = layers->addAction(QString::fromLatin1(LayerNames()[static_cast<std::size_t>(l - 1)]));
        a->setObjectName(QStringLiteral("Layer%1").arg(l));
        a->setCheckable(true);
        a->setChecked(true);
        // toggled also fires on a setChecked made by code, which is why drawingReplaced blocks
        // signals while it syncs these actions.
        connect(a, &QAction::toggled, this, [this, l](bool on) {
            // The drawing file keeps which layers are shown, and the Update converts only
            // the objects of shown layers.
            S_.drawing.layer(l).Visible = on;
            editor_.Edited();
        });
        layerActions_.push_back(a);
    }

    QMenu* viewMenu = bar->addMenu(QStringLiteral("&View"));
    addAction(viewMenu, "Fitinwindow1", QStringLiteral("Fit in window"), [this] { MyFitWindow(); });

    QMenu* mats = bar->addMenu(QStringLiteral("&Materials"));
    addAction(mats, "Picklist1", QStringLiteral("Pick list\tTab"), [this] {
        if (hooks.togglePickList) hooks.togglePickList();
        view_->setFocus();
    });
    addAction(mats, "Editmaterials1", QStringLiteral("Edit materials"), [this] {
        editor_.Unselect();
        if (hooks.editMaterials) hooks.editMaterials();
    });

    QMenu* settings = bar->addMenu(QStringLiteral("&Settings"));
    addAction(settings, "N11", QStringLiteral("Scale factor"), [this] {
        // The dialog opens on the current factor. When value() returns false, the typed text was
        // not taken: the message names the allowed range and P_.ScaleFactor is kept. In either
        // case the mask, the zoom label and the widgets are recomputed afterwards.
        scaleDialog_->setValue(P_.ScaleFactor);
        scaleDialog_->exec();
        double value = P_.ScaleFactor;
        if (scaleDialog_->value(value))
            editor_.ScaleFactorChanged(value);
        else
            InfoBox(P_, "The scale factor \"" + scaleDialog_->field()->text().trimmed().toStdString() +
                            "\" was not taken: it " + RangeText(kScaleFactorRange) + ". It stays " +
                            FormatValue(P_.ScaleFactor, true) + ".");
        ApplyDecimals();
        // zoomChanged is called directly so the scale label is rewritten with the new factor even
        // though the view's zoom did not move.
        view_->zoomChanged();
        refresh();
    });
    // The checkable settings are created with empty handlers; their state is handled through
    // toggled or triggered connections, or is read where needed.
    longBoundaries_ = addAction(settings, "Uselongboundarysegments1", QStringLiteral("Use long boundary segments"), [] {});
    longBoundaries_->setCheckable(true);
    longBoundaries_->setChecked(P_.LongBoundaries);
    connect(longBoundaries_, &QAction::toggled, this, [this](bool on) {
        P_.LongBoundaries = on;
        editor_.Edited();
    });
    snap_ = addAction(settings, "Snaptogrid1", QStringLiteral("Snap to grid"), [] {});
    snap_->setCheckable(true);
    snap_->setChecked(true);
    // triggered, not toggled, is used so that only a click by the user asks the question. If the
    // answer is not Yes, the check is restored with signals blocked and the editor keeps snapping.
    connect(snap_, &QAction::triggered, this, [this](bool on) {
        if (!on &&
            Ask(P_, "Turning off snap to grid can make it difficult to align material boundaries. Do you really want to turn this off?",
                Buttons::YesCancel, Answer::Cancel) != Answer::Yes) {
            const QSignalBlocker block(snap_);
            snap_->setChecked(true);
            return;
        }
        editor_.SnapToGrid = on;
        ApplyDecimals();
    });
    QAction* guess = addAction(settings, "UpdatenowandguessBCs1", QStringLiteral("Update now and guess BC:s"), [this] {
        // The guess flag is set on the conversion settings before the Update runs; it is not reset
        // here.
        conv_.settings.GuessBCsAtUpdate = true;
        export1Click();
    });
    // Per the tooltip, the guess gives right boundaries BC type 2 and left boundaries BC type 3.
    guess->setToolTip(QStringLiteral("Right boundaries get BC type 2 - left boundaries get BC type 3"));
    addAction(settings, "Validate1", QStringLiteral("Validate input"), [this] { editor_.ValidateCommand(conv_); });
    showLengths_ = addAction(settings, "Showpanelforlengthinput1", QStringLiteral("Show panel for length input"), [] {});
    showLengths_->setCheckable(true);
    showLengths_->setChecked(true);
    alwaysUnlock_ = addAction(settings, "Alwaysunlock1", QStringLiteral("Always unlock pre-processor after simulation"), [] {});
    alwaysUnlock_->setCheckable(true);
    alwaysUnlock_->setChecked(true);

    // Mesh and Update are actions placed directly on the menu bar, not inside a menu.
    QAction* mesh = bar->addAction(QStringLiteral("Mesh"));
    mesh->setObjectName(QStringLiteral("Mesh1"));
    connect(mesh, &QAction::triggered, this, [this] {
        if (hooks.toggleMeshWindow) hooks.toggleMeshWindow();
    });
    updateAction_ = bar->addAction(Q(UpdateCaption(false)));
    updateAction_->setObjectName(QStringLiteral("export1"));
    updateAction_->setToolTip(QStringLiteral("Prepares pre-processor contents for calculation"));
    connect(updateAction_, &QAction::triggered, this, [this] { export1Click(); });
    // Every menu-bar entry starts enabled. MyDisable turns them all off and on again around a
    // simulation.
    for (QAction* a : bar->actions()) a->setEnabled(true);
}

void PreprocWindow::buildPanels() {
    QToolBar* tools = addToolBar(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setMovable(false);
    struct ToolDef {
        PreprocTool tool;
        const char* name;
        QString caption, hint;
    };
    const ToolDef defs[] = {
        {PreprocTool::Select, "SelBtn", QStringLiteral("Sel"), QStringLiteral("Select object")},
        {PreprocTool::Rectangle, "RectBtn", QStringLiteral("Rect"), QStringLiteral("Draw rectangle")},
        {PreprocTool::Polygon, "polybtn", QStringLiteral("Poly"), QStringLiteral("Draw polygon")},
        {PreprocTool::Reference, "refbtn", QStringLiteral("Ref"), QStringLiteral("Reference point")},
        {PreprocTool::DimH, "SpeedButton17", QStringLiteral("dim x"), QStringLiteral("Horisontal dimension line")},
        {PreprocTool::DimV, "SpeedButton18", QStringLiteral("dim y"), QStringLiteral("Vertical dimension line")},
        {PreprocTool::TempLine, "TempLineBtn", QStringLiteral("T"), QStringLiteral("Lines for temperature curve")},
        {PreprocTool::BCPoint, "BCPointBtn", QStringLiteral("\u00A4"), QStringLiteral("Open boundary line segment")},
        {PreprocTool::Expansion, "ExpBtn", QStringLiteral("Exp"), Q(T(90, "Expansion point"))},
        {PreprocTool::Zoom, "zoombutton", QStringLiteral("Zoom"), QStringLiteral("Zoom rect.")},
        {PreprocTool::MultiSelect, "Selectfew", QStringLiteral("Multi"),
         QStringLiteral("Select multiple (or select multiple with shift-click)")},
    };
    // Auto-exclusive buttons under one parent behave as a radio group. A click sets the editor's
    // tool, refresh presses the matching button, and focus goes back to the view for keys.
    for (const ToolDef& d : defs) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setText(d.caption);
        b->setToolTip(d.hint);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        tools->addWidget(b);
        toolButtons_.emplace_back(d.tool, b);
        connect(b, &QToolButton::clicked, this, [this, t = d.tool] {
            editor_.setTool(t);
            refresh();
            view_->setFocus();
        });
    }
    tools->addSeparator();
    // Helper for the non-checkable command buttons: it names the button, adds it to the tool bar
    // and runs `f` on each click.
    auto button = [&](const char* name, const QString& caption, const QString& hint, std::function<void()> f) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolTip(hint);
        tools->addWidget(b);
        connect(b, &QToolButton::clicked, this, [f = std::move(f)] { f(); });
        return b;
    };
    button("UndoBtn", QStringLiteral("Undo"), QStringLiteral("Undo/Redo (delete, move, resize)"), [this] { editor_.Undo(); });
    button("SelAllBtn", QStringLiteral("All"), QStringLiteral("Select all"), [this] { editor_.SelectAll(); });
    button("SameKindBtn", QStringLiteral("Same"), QStringLiteral("Select all of the same kind as current object"), [this] {
        std::string message;
        if (!editor_.SelectAllOfSameKind(message)) showInfo(message);
    });
    button("FitBtn", QStringLiteral("Fit"), QStringLiteral("Fit in window"), [this] { MyFitWindow(); });
    button("LastZoomBtn", QStringLiteral("Back"), QStringLiteral("Go back to last zoom"), [this] { view_->undoZoom(); });
    button("FrontBtn", QStringLiteral("Front"), QStringLiteral("Bring to front"), [this] { editor_.BringToFront(); });
    button("BackBtn", QStringLiteral("Behind"), QStringLiteral("Send to back"), [this] { editor_.SendToBack(); });
    button("RedrawBtn", QStringLiteral("Redraw"), QStringLiteral("Redraw"), [this] { view_->update(); });
    button("PickBtn", QStringLiteral("Materials"), QStringLiteral("Material pick list"), [this] {
        if (hooks.togglePickList) hooks.togglePickList();
    });

    // Left panel: the zoom bar and the length unit.
    auto* left = new QToolBar(QStringLiteral("Zoom"), this);
    left->setObjectName(QStringLiteral("LeftPanel"));
    left->setMovable(false);
    addToolBar(Qt::LeftToolBarArea, left);
    // A left click moves to NextUnit of the current unit; a right click opens a menu that lists
    // every unit.
    unitBtn_ = new QToolButton(this);
    unitBtn_->setObjectName(QStringLiteral("UnitBtn"));
    unitBtn_->setText(Q(UnitCaption(S_.unit)));
    unitBtn_->setToolTip(QStringLiteral("Change unit (right click)"));
    connect(unitBtn_, &QToolButton::clicked, this, [this] { setUnit(NextUnit(S_.unit)); });
    unitMenu_ = new QMenu(unitBtn_);
    unitMenu_->setObjectName(QStringLiteral("UnitMenu"));
    // One menu entry for each LengthUnit value from 0 to kNumLengthUnits − 1, each named after its
    // menu text.
    for (int k = 0; k < kNumLengthUnits; ++k) {
        const auto u = static_cast<LengthUnit>(k);
        QAction* a = unitMenu_->addAction(Q(UnitMenuText(u)));
        a->setObjectName(QStringLiteral("Unit_") + Q(UnitMenuText(u)));
        connect(a, &QAction::triggered, this, [this, u] { setUnit(u); });
    }
    unitBtn_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(unitBtn_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { unitMenu_->popup(unitBtn_->mapToGlobal(at)); });
    left->addWidget(unitBtn_);
    // The bar's positions map to view scales through RcpScaleOfZoomBar and back through
    // ZoomBarPosition. Its inverted appearance reverses the direction in which the slider is
    // drawn.
    TrackBar1 = new QSlider(Qt::Vertical, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(kZoomBarMin, kZoomBarMax);
    TrackBar1->setValue(ZoomBarPosition(kNewDrawingRcpScale));
    TrackBar1->setInvertedAppearance(true);
    left->addWidget(TrackBar1);
    Scalelab = new QLabel(QStringLiteral("M 1:"), this);
    Scalelab->setObjectName(QStringLiteral("Scalelab"));
    left->addWidget(Scalelab);
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int pos) {
        // Moving the bar sets the view's scale. Focus goes back to the view only while this window
        // is shown.
        view_->setRcpScale(RcpScaleOfZoomBar(pos));
        if (isVisible()) view_->setFocus();
    });

    // The polygons' grid step and their trim (the polygon conversion).
    left->addSeparator();
    left->addWidget(new QLabel(QStringLiteral("Poly step"), this));
    CB_PolyStep = new QComboBox(this);
    CB_PolyStep->setObjectName(QStringLiteral("CB_PolyStep"));
    CB_PolyStep->setToolTip(QStringLiteral("Polygon grid step"));
    for (const int step : kPolySteps) CB_PolyStep->addItem(QString::number(step));
    left->addWidget(CB_PolyStep);
    // An index of −1 (a cleared combo) or the value already stored changes nothing, so the drawing
    // is not marked edited without a real change.
    connect(CB_PolyStep, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (item < 0 || item == P_.Opt.CB_PolyStep) return;
        P_.Opt.CB_PolyStep = item;
        editor_.Edited();
    });
    CBTrimPoints = new QCheckBox(QStringLiteral("Trim"), this);
    CBTrimPoints->setObjectName(QStringLiteral("CBTrimPoints"));
    left->addWidget(CBTrimPoints);
    // The same guard as the step: only a real change of the stored option marks the drawing
    // edited.
    connect(CBTrimPoints, &QCheckBox::toggled, this, [this](bool on) {
        if (on == P_.Opt.CBTrimPoints) return;
        P_.Opt.CBTrimPoints = on;
        editor_.Edited();
    });
    // Both controls are filled from P_.Opt with their signals blocked.
    showPolygonOptions();

    // Bottom panel: the lock, the material and the readouts.
    auto* bottom = new QToolBar(QStringLiteral("Status"), this);
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    bottom->setMovable(false);
    addToolBar(Qt::BottomToolBarArea, bottom);
    LockBtn = new QToolButton(this);
    LockBtn->setObjectName(QStringLiteral("LockBtn"));
    LockBtn->setText(QStringLiteral("Lock"));
    LockBtn->setCheckable(true);
    LockBtn->setToolTip(QStringLiteral(
        "Lock drawn rectangles to avoid unintentional updating - (use e.g. with lines for temperature curve)"));
    // The lock goes to the editor, and refresh then enables or disables the buttons that change
    // the drawing.
    connect(LockBtn, &QToolButton::toggled, this, [this](bool down) {
        editor_.setLocked(down);
        refresh();
    });
    bottom->addWidget(LockBtn);
    PanelCol = new QFrame(this);
    PanelCol->setObjectName(QStringLiteral("PanelCol"));
    PanelCol->setFixedSize(24, 18);
    PanelCol->setFrameShape(QFrame::Box);
    PanelCol->setAutoFillBackground(true);
    bottom->addWidget(PanelCol);
    // Helper for the status labels: plain text, a minimum width, and the toolbar it is added to.
    auto label = [&](const char* name, int width, QToolBar* bar) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        // The material's name (or the unknown name an object carries) is shown as written.
        l->setTextFormat(Qt::PlainText);
        l->setMinimumWidth(width);
        bar->addWidget(l);
        return l;
    };
    auto* caret = new QToolButton(this);
    caret->setObjectName(QStringLiteral("CaretBtn"));
    caret->setText(QStringLiteral("^"));
    bottom->addWidget(caret);
    // The caret toggles the showLengths_ action, whose toggled connection shows or hides the
    // length panel.
    connect(caret, &QToolButton::clicked, this, [this] { showLengths_->toggle(); });
    MatLab = label("MatLab", 220, bottom);
    MyLambX = label("MyLambX", 70, bottom);
    MyLambY = label("MyLambY", 70, bottom);
    MyCap = label("MyCap", 70, bottom);
    // A material name longer than its field must not run into "lx=": each text keeps two
    // blanks' room after it.
    for (QLabel* l : {MatLab, MyLambX, MyLambY, MyCap})
        l->setContentsMargins(0, 0, l->fontMetrics().horizontalAdvance(QStringLiteral("  ")), 0);
    // The readouts of the mouse, the selection and the shape being drawn, on a line of their
    // own so that they stay in sight in a narrow window.
    addToolBarBreak(Qt::BottomToolBarArea);
    auto* readouts = new QToolBar(QStringLiteral("Readouts"), this);
    readouts->setObjectName(QStringLiteral("Readouts"));
    readouts->setMovable(false);
    addToolBar(Qt::BottomToolBarArea, readouts);
    xref = label("xref", 150, readouts);
    distLabel = label("distLabel", 80, readouts);
    L1 = label("L1", 110, readouts);
    L3 = label("L3", 110, readouts);
    dx1 = label("dx1", 60, readouts);
    dy1 = label("dy1", 60, readouts);

    // The length-input panel: exact sides of the selected rectangles from the reference point.
    addToolBarBreak(Qt::BottomToolBarArea);
    Lpanel = new QToolBar(QStringLiteral("Lengths"), this);
    Lpanel->setObjectName(QStringLiteral("Lpanel"));
    Lpanel->setMovable(false);
    addToolBar(Qt::BottomToolBarArea, Lpanel);
    // The six fields are x1, x2, dx, y1, y2 and dy. names[k] + 1 skips the leading underscore, so
    // the label reads "x1:". whats holds 1 to 6 and tells the editor which field was entered.
    const char* names[6] = {"_x1", "_x2", "_dx", "_y1", "_y2", "_dy"};
    const int whats[6] = {1, 2, 3, 4, 5, 6};
    for (int k = 0; k < 6; ++k) {
        Lpanel->addWidget(new QLabel(QString::fromLatin1(names[k] + 1) + QStringLiteral(":"), this));
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(names[k]));
        // Room for the widest number a mask lets in, so the panel fits a narrow window.
        f->setFixedWidth(f->fontMetrics().horizontalAdvance(QStringLiteral("000.000")) + 8);
        f->setValidator(new MaskValidator(mask_, f));
        lengthFields_[k] = f;
        Lpanel->addWidget(f);
        // Return in field k applies that field. The value passed for `what` is fixed when the
        // connection is made.
        connect(f, &QLineEdit::returnPressed, this, [this, k, what = whats[k]] { applyLength(k, what); });
    }
    Lpanel->addWidget(new QLabel(QStringLiteral("Adjust "), this));
    // "upper" is the default, so a typed width or height moves x2 or y2. Checking x1adjust makes
    // the lower side move instead.
    x2adjust = new QRadioButton(QStringLiteral("upper"), this);
    x2adjust->setObjectName(QStringLiteral("x2adjust"));
    x2adjust->setChecked(true);
    x1adjust = new QRadioButton(QStringLiteral("lower"), this);
    x1adjust->setObjectName(QStringLiteral("x1adjust"));
    Lpanel->addWidget(x2adjust);
    Lpanel->addWidget(x1adjust);
    connect(showLengths_, &QAction::toggled, Lpanel, &QWidget::setVisible);
    // The mask and the field texts are built only once all six fields exist.
    ApplyDecimals();
}

void PreprocWindow::ApplyDecimals() {
    // The mask follows both the scale factor and the unit's factor. The forced refill rewrites
    // every field in the new format, including the one with focus.
    mask_ = LengthFieldMask(P_.ScaleFactor, LengthUnitFactor(S_.unit));
    fillLengthFields(true);
}

void PreprocWindow::setUnit(LengthUnit u) {
    // A unit change that the editor accepts clears the Update state, so the drawing has to be
    // updated again.
    if (editor_.UnitChanged(u)) Updatemade(false);
    unitBtn_->setText(Q(UnitCaption(u)));
    ApplyDecimals();
    refresh();
}

void PreprocWindow::showPolygonOptions() {
    const QSignalBlocker a(CB_PolyStep), b(CBTrimPoints);
    // The stored index is clamped into the combo's range. For example, a stored 99 with five
    // entries shows entry 4, while P_.Opt keeps 99.
    CB_PolyStep->setCurrentIndex(std::clamp(P_.Opt.CB_PolyStep, 0, CB_PolyStep->count() - 1));
    CBTrimPoints->setChecked(P_.Opt.CBTrimPoints);
}

void PreprocWindow::applyLength(int field, int what) {
    // All six fields are read with the C locale, so the decimal sign is a dot. A field that cannot
    // be read counts as 0.
    double v[6];
    for (int k = 0; k < 6; ++k) {
        bool ok = false;
        v[k] = QLocale::c().toDouble(lengthFields_[k]->text().trimmed(), &ok);
        if (!ok) v[k] = 0;  // a blank field is zero
    }
    const bool lower = x1adjust->isChecked();
    // A typed width or height places the side that moves.
    if (field == 2) {
        if (v[2] <= 0) return showInfo("dx has to be greater than zero.");
        if (lower) v[0] = v[1] - v[2]; else v[1] = v[0] + v[2];
    } else if (field == 5) {
        if (v[5] <= 0) return showInfo("dy has to be greater than zero.");
        if (lower) v[3] = v[4] - v[5]; else v[4] = v[3] + v[5];
    }
    bool changed = false;
    // A non-empty result is the reason the editor refused the values. The callback lets the editor
    // ask a Yes/Cancel question, and `changed` reports whether anything moved.
    const std::string why = editor_.ApplyLength(what, v[0], v[1], v[2], v[3], v[4], v[5], lower,
                                                [this](const std::string& q) {
                                                    return Ask(P_, q, Buttons::YesCancel, Answer::Cancel) == Answer::Yes;
                                                }, changed);
    if (!why.empty()) return showInfo(why);
    // Every typed coordinate is converted at once unless the drawing is locked.
    if (changed && !editor_.Locked()) export1Click();
    // The forced refill shows the editor's resulting values, including in the field just typed
    // into.
    fillLengthFields(true);
    refresh();
}

void PreprocWindow::fillLengthFields(bool force) {
    const LengthTexts t = editor_.Lengths();
    const double values[6] = {t.x1, t.x2, t.dx, t.y1, t.y2, t.dy};
    for (int k = 0; k < 6; ++k) {
        // Without force, the focused field is skipped so that a refresh does not overwrite text
        // still being typed. Signals are blocked while each text is set.
        if (!force && lengthFields_[k]->hasFocus()) continue;
        const QSignalBlocker block(lengthFields_[k]);
        lengthFields_[k]->setText(Q(FormatForMask(values[k], mask_)));
    }
}

void PreprocWindow::showPanelmat(const std::string& name) {
    // The editor fills its panel fields first; refresh and the properties window then read them,
    // and the repaint shows the change.
    editor_.ShowPanelMat(name);
    refresh();
    if (PipeEditor->isVisible()) PipeEditor->showMaterial(editor_);
    view_->update();
}

void PreprocWindow::refresh() {
    // MatLabRed turns the material name red; an empty style sheet restores the default colour.
    MatLab->setText(Q(editor_.MatLab));
    MatLab->setStyleSheet(editor_.MatLabRed ? QStringLiteral("color: red") : QString());
    MyLambX->setText(Q(editor_.MyLambX));
    MyLambY->setText(Q(editor_.MyLambY));
    MyCap->setText(Q(editor_.MyCap));
    PanelCol->setStyleSheet(QStringLiteral("background-color: %1").arg(MaterialQColor(editor_.PanelColor).name()));
    const LengthTexts t = editor_.Lengths();
    xref->setText(Q(t.xref));
    distLabel->setText(Q(t.distLabel));
    L1->setText(Q(t.L1));
    L3->setText(Q(t.L3));
    dx1->setText(Q(t.dx1));
    dy1->setText(Q(t.dy1));
    fillLengthFields(false);
    updateAction_->setText(Q(editor_.UpdateCaptionText));
    for (const auto& [tool, b] : toolButtons_) {
        // Each button is set with signals blocked, so syncing the tool runs no click handler.
        const QSignalBlocker block(b);
        const bool down = tool == editor_.tool();
        if (!down && b->isChecked()) {
            // The picture tool has no button: none is down then, which an exclusive button
            // does not allow of itself.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        } else {
            b->setChecked(down);
        }
    }
    // While locked, the lock button turns red and the buttons that change the drawing are
    // disabled.
    const bool locked = editor_.Locked();
    {
        const QSignalBlocker block(LockBtn);
        LockBtn->setChecked(locked);
    }
    LockBtn->setStyleSheet(locked ? QStringLiteral("color: red") : QString());
    // Buttons are looked up by object name; a name with no matching child is skipped.
    for (const char* name : {"RectBtn", "polybtn", "Selectfew", "SelAllBtn", "SameKindBtn", "FrontBtn", "BackBtn", "ExpBtn",
                             "UndoBtn", "BCPointBtn", "refbtn"})
        if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name))) b->setEnabled(!locked);
    view_->update();
}

// ---- Commands -----------------------------------------------------------------------------

void PreprocWindow::Updatemade(bool made) {
    // The editor holds the Update state and its caption. The preprocessor warning is hidden only
    // when made is true. updateAction_ is null until buildMenus has run.
    editor_.Updatemade(made);
    if (made && hooks.hidePreprocWarning) hooks.hidePreprocWarning();
    if (updateAction_) updateAction_->setText(Q(editor_.UpdateCaptionText));
}

void PreprocWindow::applyCaptions() {
    // The status texts are translated again, the Update caption is rebuilt from the stored state,
    // and the title is rebuilt from the stored file name.
    editor_.RetranslateStatus();
    MatLab->setText(Q(editor_.MatLab));
    editor_.Updatemade(P_.PreprocUpdated);
    if (updateAction_) updateAction_->setText(Q(editor_.UpdateCaptionText));
    setFileCaption(captionFile_);
}

bool PreprocWindow::export1Click() {
    // A wait cursor is shown during the conversion. afterUpdate runs only on success, refresh runs
    // in both cases, and the result is returned to the caller.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = editor_.UpdateCommand(conv_);
    QApplication::restoreOverrideCursor();
    if (ok) {
        Updatemade(true);
        if (hooks.afterUpdate) hooks.afterUpdate();
    }
    refresh();
    return ok;
}

void PreprocWindow::MyDisable(bool solving) {
    // During a run the menu bar is disabled, the drawing is locked if it is not locked already,
    // and the lock button is disabled so it cannot be released. UnlockAfterRun releases the lock
    // afterwards only when "Always unlock" is checked.
    solving_ = solving;
    for (QAction* a : menuBar()->actions()) a->setEnabled(!solving);
    if (solving && !editor_.Locked()) editor_.setLocked(true);
    LockBtn->setEnabled(!solving);
    setWindowTitle(Q(solving ? caption_ + " -" + T(720, "disabled during simulation") : caption_));
    refresh();
}

void PreprocWindow::UnlockAfterRun() {
    if (alwaysUnlock_->isChecked() && editor_.Locked()) editor_.setLocked(false);
    refresh();
}

void PreprocWindow::MyFitWindow() {
    // The editor recentres the drawing before the view fits its scale to it.
    editor_.CenterDrawing();
    view_->fitToDrawing();
    refresh();
}

void PreprocWindow::drawingReplaced() {
    // A polygon begun on the drawing that went is not finished on this one.
    view_->cancelShape();
    // The flag is cleared for the new drawing, and the Update caption is set from the problem's
    // state.
    editor_.WalkChangedAtUpdate = false;
    Updatemade(P_.PreprocUpdated);
    // Each option that came with the file is shown again with signals blocked, so syncing does not
    // mark the drawing edited.
    if (longBoundaries_) {
        const QSignalBlocker block(longBoundaries_);
        longBoundaries_->setChecked(P_.LongBoundaries);
    }
    unitBtn_->setText(Q(UnitCaption(S_.unit)));
    ApplyDecimals();
    showPolygonOptions();
    for (int l = 1; l <= kNumLayers; ++l) {
        const QSignalBlocker block(layerActions_[static_cast<std::size_t>(l - 1)]);
        layerActions_[static_cast<std::size_t>(l - 1)]->setChecked(S_.drawing.layer(l).Visible);
    }
    view_->fitToDrawing();
    refresh();
}

void PreprocWindow::setFileCaption(const std::string& currentFileName) {
    // For example, "/work/wall.dat" gives "Pre-processor   WALL.QDP". An empty name or
    // "UNTITLED.DAT" gives the bare caption, and the simulation suffix is kept while a run is
    // active.
    captionFile_ = currentFileName;
    caption_ = T(10, "Pre-processor");
    if (!currentFileName.empty() && currentFileName != "UNTITLED.DAT") {
        std::filesystem::path p(currentFileName);
        std::string name = p.filename().replace_extension(".QDP").string();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        caption_ += "   " + name;
    }
    setWindowTitle(Q(solving_ ? caption_ + " -" + T(720, "disabled during simulation") : caption_));
}

void PreprocWindow::fileNew() {
    // The question is asked only when the drawing is not empty, and a Cancel answer keeps it.
    // Mynew then clears the state, and the view is fitted again.
    if (!S_.drawing.empty() && Ask(P_, T(458, "Are you sure you want to clear the pre-processor?"), Buttons::YesCancel,
                                   Answer::Cancel) == Answer::Cancel)
        return;
    view_->cancelShape();
    Mynew(S_);
    editor_.Edited();
    view_->fitToDrawing();  // back to 1:10 round the origin
    refresh();
}

// With add false, the drawing is replaced through OpenThis, with the file's folder as the base
// path. With add true, the file is merged through AddDrawingFile. A failure in either case returns
// before any widget changes.
void PreprocWindow::importQdp(bool add) {
    std::string name;
    if (hooks.chooseFile) {
        if (!hooks.chooseFile(false, name)) return;
    } else {
        name = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("QDP (*.QDP *.qdp)")).toStdString();
        if (name.empty()) return;
    }
    if (!add) {
        // A file that cannot be read has been reported and has changed nothing: the drawing,
        // its view and the Update state stay as they were.
        if (!OpenThis(P_, S_, M_, name, std::filesystem::path(name).parent_path().string())) return;
        // A drawing imported on its own brings its size: the scale factor it was drawn at.
        if (S_.ScaleFactorOfFile > 0) P_.ScaleFactor = S_.ScaleFactorOfFile;
    } else if (!AddDrawingFile(P_, S_, M_, name)) {
        return;
    }
    // The drawing is marked edited first, then drawingReplaced brings the view and every option
    // widget in line with it.
    editor_.Edited();
    drawingReplaced();
}

void PreprocWindow::exportQdp() {
    std::string name;
    if (hooks.chooseFile) {
        if (!hooks.chooseFile(true, name)) return;
    } else {
        QFileDialog dialog(this, QString(), QString(), QStringLiteral("QDP (*.QDP)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog adds the extension itself, so its overwrite question names the file written.
        dialog.setDefaultSuffix(QStringLiteral("QDP"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        name = dialog.selectedFiles().front().toStdString();
    }
    // A name from the hook may lack an extension. For example, "wall" becomes "wall.QDP", and Yes
    // is needed to replace an existing file. Through the error_code, a failed check counts as no
    // file.
    if (std::filesystem::path(name).extension().empty()) {
        // The name was asked about without its extension: the file it names now was not.
        name += ".QDP";
        std::error_code ec;
        if (std::filesystem::exists(name, ec) &&
            Ask(P_, "The file " + name + " exists already. Replace it?", Buttons::YesNo, Answer::No) != Answer::Yes)
            return;
    }
    std::string error;
    // A failed save is reported with the writer's own reason, made into a sentence.
    if (!SaveDrawing(P_, S_, name, error)) InfoBox(P_, "Error writing drawing file " + name + ": " + EndSentence(error));
}

QImage PreprocWindow::drawingImage() const {
    // The whole drawing at the scale of the view, as large as the screen allows.
    const Viewport seen = view_->viewport();
    const auto box = S_.drawing.Extent();
    // An empty drawing gives a white image the size of the view.
    if (!box) {
        QImage empty(seen.width, seen.height, QImage::Format_RGB32);
        empty.fill(Qt::white);
        return empty;
    }
    constexpr double kLongestSide = 4000;
    // The extent in drawing units is divided by units per pixel, with 10% added as margin, and
    // then shrunk so that the longer side is at most 4000 pixels, with each side at least 64. For
    // example, 10000 units at 2 units per pixel gives 5500, and shrink 4000/5500 brings it to 4000
    // pixels.
    const double w = (static_cast<double>(box->maxX) - box->minX) / seen.unitsPerPixel() * 1.1;
    const double h = (static_cast<double>(box->maxY) - box->minY) / seen.unitsPerPixel() * 1.1;
    const double shrink = std::min(1.0, kLongestSide / std::max({w, h, 1.0}));
    const int width = std::max(64, static_cast<int>(std::ceil(w * shrink)));
    const int height = std::max(64, static_cast<int>(std::ceil(h * shrink)));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    DrawingPaintOptions options;
    options.scaleFactor = P_.ScaleFactor;
    options.unitFactor = LengthUnitFactor(S_.unit);
    options.selectionMarks = false;
    // FitBox maps the extent into the image using the view's pixels per millimetre. Selection
    // marks are left out of the image.
    PaintDrawing(p, S_.drawing, M_.DataList, FitBox(*box, width, height, seen.pixelsPerMm), options);
    return image;
}

QPrinter& PreprocWindow::currentPrinter() {
    // The printer is created on first use and kept, so the choice made in Print Setup applies to
    // later prints.
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

void PreprocWindow::copyImage() { QApplication::clipboard()->setImage(drawingImage()); }

void PreprocWindow::printDrawing() {
    // On the current printer, without a dialog: the whole drawing, scaled to fit the page
    // and centred, without margins.
    QPrinter& printer = currentPrinter();
    // Margins are set to zero before the hook runs, so a hook can still change them.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (hooks.configurePrinter) hooks.configurePrinter(printer);
    // Into a file, the pages go through a file beside the chosen one.
    CheckedPrintFile file(printer);
    // A print file that cannot be set up is reported, and the attempt counts as NoPrinter.
    if (!file.ok()) {
        lastPrint_ = PrintResult::NoPrinter;
        InfoBox(P_, "The drawing could not be printed: " + file.whyNot().toStdString());
        return;
    }
    QPainter p;
    if (!p.begin(&printer)) {
        lastPrint_ = PrintResult::NoPrinter;
        InfoBox(P_, "The drawing could not be printed: no printer is available.");
        return;
    }
    // The progress window; Abort stops the painting at its next look.
    QDialog progress(this);
    progress.setObjectName(QStringLiteral("PrintDlg"));
    progress.setWindowTitle(QStringLiteral("Printing"));
    auto* layout = new QVBoxLayout(&progress);
    layout->addWidget(new QLabel(QStringLiteral("Printing..."), &progress));
    auto* abortButton = new QPushButton(QStringLiteral("Abort"), &progress);
    abortButton->setObjectName(QStringLiteral("AbortBtn"));
    layout->addWidget(abortButton);
    // aborted lives on this function's stack; the lambdas that set it belong to the progress
    // dialog, which ends with the same call.
    bool aborted = false;
    connect(abortButton, &QPushButton::clicked, &progress, [&aborted] { aborted = true; });
    connect(&progress, &QDialog::rejected, &progress, [&aborted] { aborted = true; });
    // Modal: the events let through while printing must not change the drawing.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    progress.raise();
    // The events are processed once so the progress dialog is drawn before the painting starts.
    QCoreApplication::processEvents();

    // The page is measured in device pixels. Pixels per millimetre are the resolution divided by
    // 25.4; for example, 600 dpi gives about 23.6.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    DrawingPaintOptions options;
    options.scaleFactor = P_.ScaleFactor;
    options.unitFactor = LengthUnitFactor(S_.unit);
    options.selectionMarks = false;
    // The painter calls keepGoing as it works. Each call processes pending events, so a click on
    // Abort or a closed dialog is seen at the next call.
    options.keepGoing = [&aborted] {
        QCoreApplication::processEvents();
        return !aborted;
    };
    // A copy is printed: nothing the events do in between can pull objects from under it.
    const Drawing drawing = S_.drawing;
    if (const auto box = drawing.Extent(); box && !aborted)
        PaintDrawing(p, drawing, M_.DataList, FitBox(*box, page.width(), page.height(), printer.resolution() / 25.4), options);
    // An aborted job is discarded through printer.abort and the print file is not committed.
    // lastPrint_ records Printed, Aborted or NoPrinter.
    if (aborted) printer.abort();
    p.end();
    progress.hide();
    if (!aborted && !file.commit()) {
        lastPrint_ = PrintResult::NoPrinter;
        InfoBox(P_, "The drawing could not be printed: " + file.whyNot().toStdString());
        return;
    }
    lastPrint_ = aborted ? PrintResult::Aborted : PrintResult::Printed;
}

void PreprocWindow::importPicture(const std::string& path, DrawPoint at) {
    // A pipe would hold the read for ever, a device give no end: refused, nothing placed.
    if (const std::string why = NotARegularFileThere(path); !why.empty()) {
        InfoBox(P_, why);
        return;
    }
    std::string read, error;
    // whole is false when the read did not finish, and the message then carries the reader's error
    // text.
    const bool whole = ReadFileBytes(path, kPictureFileKind, read, error);
    std::vector<uint8_t> bytes(read.begin(), read.end());
    // The string's copy is released once the bytes have been taken from it.
    read = std::string();
    QImage image;
    // A picture that cannot be loaded leaves an empty picture object.
    const bool ok = !bytes.empty() && image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    if (!ok) InfoBox(P_, whole ? "Could not load the picture " + path + "." : "Could not load the picture: " + error);
    // The size in drawing units is the image's pixel size times units per pixel. For example, 200
    // pixels at 2.5 units per pixel gives 500. A failed load places a 0×0 picture with no bytes.
    const double rcp = view_->unitsPerPixel();
    editor_.AddPicture(at.x, at.y, static_cast<int32_t>((ok ? image.width() : 0) * rcp),
                       static_cast<int32_t>((ok ? image.height() : 0) * rcp), ok ? std::move(bytes) : std::vector<uint8_t>{});
    refresh();
}

void PreprocWindow::placeMaterialProperties() {
    // Without any screen the window is left where it is.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    // A window not shown yet has no frame of its own: the pre-processor's is assumed.
    const QMargins m = FrameMarginsOf(PipeEditor, FrameMarginsOf(this, QMargins()));
    // A visible window keeps its current size; a hidden one uses its size hint. The frame margins
    // are added before MaterialPropertiesFrame chooses a place from this window's frame, the
    // drawing area and the screen's available area.
    const QSize client = PipeEditor->isVisible() ? PipeEditor->size() : PipeEditor->sizeHint();
    const QRect drawing(view_->mapToGlobal(QPoint(0, 0)), view_->size());
    SetWindowFrame(PipeEditor,
                   MaterialPropertiesFrame(frameGeometry(), drawing, client.grownBy(m), s->availableGeometry()), m);
}

void PreprocWindow::closeEvent(QCloseEvent* e) {
    // The properties window is a separate tool window, so it is hidden explicitly when the main
    // window closes.
    PipeEditor->hide();
    QMainWindow::closeEvent(e);
}

}  // namespace nodra
