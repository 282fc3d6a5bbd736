/*
 * Main window of the bitmap editor. It wraps an ImageEditor driven by a StandardDrawer, a colour
 * bar, the bitmap material list window and the Tools (remap) window. Menus are built first and the
 * toolbars reuse their actions by object name, so a button and its menu item always agree. The
 * window tracks the picture's file name, whether a file holds the picture, a generation counter,
 * the size shown in the caption and whether a save was declined. bml_ maps picture colours to
 * materials and is read from and written to the .bml beside the picture. Any command that reads
 * the whole picture first calls SettleChanges. Optional hook functions, when set, replace the
 * file, print and pre-processor dialogs.
 */
#include "bitmap/ui/BitmapEditorWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>

#include "bitmap/BitmapColor.h"
#include "bitmap/BmlFile.h"
#include "bitmap/PictureFormat.h"
#include "bitmap/CleanupTools.h"
#include "bitmap/DrawTools.h"
#include "bitmap/ui/BitmapMaterialListWindow.h"
#include "bitmap/ui/ColorToolbar.h"
#include "bitmap/ui/EditorFill.h"
#include "bitmap/ui/ImageAdjustForm.h"
#include "bitmap/ui/ImageEditor.h"
#include "bitmap/ui/ImageSizeForm.h"
#include "bitmap/ui/RemapWindow.h"
#include "bitmap/ui/ScriptWindow.h"
#include "bitmap/ui/StandardDrawer.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"
#include "core/ui/BringToFront.h"
#include "input/ui/CheckedPrintFile.h"
#include "input/ui/CheckedReadFile.h"
#include "preproc/MaterialList.h"

namespace nodra {

namespace {

// Looks up a menu text by its number and returns it as a QString.
QString Text(int i) { return QString::fromStdString(LangMenuText(i)); }
std::string Str(const QString& s) { return s.toStdString(); }

// Picture files the window opens (upper case, with the dot).
bool OpenableExtension(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    return ext == "BMP" || ext == "JPG" || ext == "JPEG" || ext == "PNG" || ext == "GIF";
}

// The index is the tool number. It is used as the action's data and in the button name btnTool<n>.
const char* const kToolNames[12] = {"Zoom",   "Selection", "Dropper", "Eraser",    "Pencil",            "Line",
                                    "Brush",  "Spray",     "Fill",    "Rectangle", "Rounded rectangle", "Ellipse"};

}  // namespace

BitmapEditorWindow::BitmapEditorWindow(Problem& P, Materials& M, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint), P_(P), M_(M) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Text(354));

    editor_ = new ImageEditor(this);
    editor_->setObjectName(QStringLiteral("cntImageEditor"));
    drawer_ = new StandardDrawer(this);
    drawer_->setObjectName(QStringLiteral("cmpStandardDrawer"));
    editor_->AddDrawer(drawer_);
    drawer_->hooks.addMaterial = [this] { MyAddMaterial(); };
    drawer_->hooks.fill = [this](ImageEditor&, QPoint p) { MyFill(p); };
    // Dropper picks go to the Tools window only while it is shown: a foreground pick sets its From
    // colour and a background pick sets its To colour. The material name is cleared because the
    // picked colour need not belong to a material.
    drawer_->hooks.colorPicked = [this](ImageEditor&, bool fore, QRgb c) {
        LabelName->clear();
        if (remap_->isVisible()) {
            if (fore)
                remap_->RemapFromColor = ColorValueFromRgb(c);
            else
                remap_->RemapToColor = ColorValueFromRgb(c);
            remap_->UpdateColors();
        }
    };
    drawer_->OnMove = [this](CustomDrawer&, ImageEditor&, bool&) { showStatusForMove(); };
    // MouseOutsideEditor is a shared static flag. The destructor resets it to false so the flag
    // does not outlive this window.
    drawer_->OnMouseEnter = [](CustomDrawer&, ImageEditor&, bool&) { CustomDrawer::MouseOutsideEditor = false; };
    drawer_->OnMouseLeave = [this](CustomDrawer&, ImageEditor&, bool&) {
        CustomDrawer::MouseOutsideEditor = true;
        statusBar()->clearMessage();
    };

    colors_ = new ColorToolbar(this);
    colors_->setObjectName(QStringLiteral("cntColors"));
    colors_->SetDirection(ColorDirection::RightToLeft);
    colors_->SetCellSize(8);
    colors_->AddColor(kBlackRgb);
    colors_->AddColor(kWhiteRgb);
    colors_->SetEditor(editor_);
    // MyForeColor and MyBackColor follow picks made on the colour bar.
    connect(colors_, &ColorToolbar::foreColorChanged, this, [this](QRgb c) { MyForeColor = c; });
    connect(colors_, &ColorToolbar::backColorChanged, this, [this](QRgb c) { MyBackColor = c; });
    connect(editor_, &ImageEditor::colorsChanged, colors_, &ColorToolbar::UpdateColors);
    connect(editor_, &ImageEditor::toolChanged, this, [this] { onToolChange(); });
    connect(editor_, &ImageEditor::undoChanged, this, [this] { onUndoChange(); });
    connect(editor_, &ImageEditor::changed, this, [this] {
        // Any new change clears declined_, so OfferPictureSave asks again even after an earlier
        // No.
        declined_ = false;
        // Whatever changed the picture's size (a crop, Undo or Redo of a step that changed
        // it, a script, a picture from another window), the caption and the label say so.
        if (QSize(editor_->ImageWidth(), editor_->ImageHeight()) != shownSize_) ShowPictureSize();
    });

    listWindow_ = new BitmapMaterialListWindow(bml_, this);
    listWindow_->onScan = [this] { GetMaterials(); };
    listWindow_->onUpdate = [this] { BtnUpdateClick(); };
    listWindow_->onOpenList = [this] { openListFile(); };
    listWindow_->onSaveListAs = [this] { saveListFileAs(); };
    // The mapping travels with the data file (its list is written beside the picture).
    listWindow_->onEdited = [this] { mappingChanged(); };
    remap_ = new RemapWindow(this);
    remap_->onFix = [this] { FixIt(true); };
    remap_->onClean = [this] { CleanIt(true); };
    remap_->onRemap = [this] { RemapThis(); };
    remap_->onOutline = [this] { OutlineToMaterial(true); };
    // The list comes up beside the Tools window, whose title and buttons stay in reach.
    remap_->onPickList = [this] {
        // The hook is optional; without it the button does nothing.
        if (showPickList) showPickList(remap_);
    };

    LabelName = new QLabel(this);
    LabelName->setTextFormat(Qt::PlainText);
    LabelName->setObjectName(QStringLiteral("LabelName"));
    LabelWH = new QLabel(this);
    LabelWH->setObjectName(QStringLiteral("LabelWH"));
    setCentralWidget(editor_);
    buildMenus();
    buildToolbars();
    statusBar()->setObjectName(QStringLiteral("stbMain"));
    resize(900, 650);
    MyNew();
    AttachCadViewerAndScripts(*this, P_, M_);
}

// Clears the shared flag on destruction.
BitmapEditorWindow::~BitmapEditorWindow() { CustomDrawer::MouseOutsideEditor = false; }

QAction* BitmapEditorWindow::addColorBarButton(const QString& text, const char* objectName) {
    // The colour bar and colorBarLabels_ exist only after buildToolbars. Added buttons go in just
    // before the name and size labels.
    auto* bar = findChild<QToolBar*>(QStringLiteral("tbrColors"));
    auto* a = new QAction(text, bar);
    a->setObjectName(QString::fromLatin1(objectName));
    bar->insertAction(colorBarLabels_, a);
    return a;
}

QAction* BitmapEditorWindow::action(const char* objectName) const {
    // The names are those given in buildMenus and buildToolbars.
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

QToolButton* BitmapEditorWindow::toolButton(int tool) const {
    return findChild<QToolButton*>(QStringLiteral("btnTool%1").arg(tool));
}

// ---------------------------------------------------------------- menus and toolbars

void BitmapEditorWindow::buildMenus() {
    // A shortcut is set only when a key is given.
    auto add = [this](QMenu* menu, const QString& text, const char* name, auto slot, const QKeySequence& key = {}) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->menuAction()->setObjectName(QStringLiteral("File1"));
    add(file, QStringLiteral("New..."), "New1", [this] {
        // The question about saving comes first, so Cancel keeps the current picture untouched.
        if (QuerySaveImage() == Answer::Cancel) return;
        FFileName.clear();
        int w = 500, h = 500, ha = 1, va = 1;
        bool smooth = false;
        if (!ImageSizeDialog(w, h, ha, 0, smooth, va, this)) return;
        // The dialog's upper limit is above what the material grid takes, so the 2000 × 2000 limit
        // is checked here.
        if (!BitmapSizeOk(w, h)) {
            InfoBox(P_, LangMenuText(397) + " 2000x2000! ");
            return;
        }
        newPicture(w, h);
        editor_->SetTool(kToolRectangle);
    });
    add(file, QStringLiteral("Open..."), "Open1", [this] { openCommand(); });
    // Save asks as Save As does, starting from the picture's name, with the overwrite prompt:
    // after a paste the picture is no longer the file its name came from, and a picture opened
    // from a JPEG or GIF is not written back under that name.
    add(file, QStringLiteral("Save"), "Save1", [this] { saveAsCommand(); });
    add(file, QStringLiteral("Save As..."), "SaveAs1", [this] { saveAsCommand(); });
    add(file, QStringLiteral("Print"), "Print1", [this] { MyPrint(); });
    add(file, QStringLiteral("Exit"), "Exit1", [this] { close(); }, QKeySequence(Qt::ALT | Qt::Key_F4));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    add(edit, Text(355), "Undo1", [this] { editor_->Undo(); }, QKeySequence(Qt::ALT | Qt::Key_Backspace));
    add(edit, Text(356), "Redo1", [this] { editor_->Redo(); }, QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace));
    edit->addSeparator();
    for (QAction* a : {add(edit, QStringLiteral("Delete"), "Delete1", [this] { editor_->DeleteClip(); }, QKeySequence(Qt::Key_Delete)),
                       add(edit, QStringLiteral("Cut"), "Cut1", [this] { editor_->CutClipToClipboard(); },
                           QKeySequence(Qt::SHIFT | Qt::Key_Delete)),
                       add(edit, QStringLiteral("Copy"), "Copy1", [this] { editor_->CopyClipToClipboard(); },
                           QKeySequence(Qt::CTRL | Qt::Key_Insert)),
                       add(edit, QStringLiteral("Crop by selection"), "Crop1", [this] { editor_->CropBySelection(); })})
        a->setProperty("tag", 1);
    add(edit, QStringLiteral("Paste from clipboard"), "Paste1", [this] { pasteFromClipboard(); },
        QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    add(edit, QStringLiteral("Paste from file"), "PasteFromFile1", [this] {
        const QString name = chooseOpenName ? chooseOpenName()
                                            : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                           QStringLiteral("All (*.bmp *.jpg *.jpeg *.png *.gif)"));
        if (name.isEmpty()) return;
        // A file that gives no picture leaves the picture and its selection as they are.
        if (QString why; ReadPictureFile(name, why).isNull()) {
            InfoBox(P_, Str(why));
            return;
        }
        editor_->LoadClipFromFile(name);
    });

    QMenu* image = menuBar()->addMenu(QStringLiteral("&Image"));
    add(image, QStringLiteral("Adjust..."), "Adjust1", [this] { ImageAdjustDialog(*editor_, this); });
    add(image, QStringLiteral("Resize..."), "Resize1", [this] {
        setDrawColors(kWhiteRgb, kWhiteRgb);
        if (editor_->ResizeDialog()) ShowPictureSize();
    });
    add(image, QStringLiteral("Resample..."), "Resample1", [this] {
        if (editor_->ResampleDialog()) ShowPictureSize();
    });

    QAction* list = menuBar()->addAction(QStringLiteral("Material list"));
    list->setObjectName(QStringLiteral("Materiallist1"));
    // The list window is brought forward even when it is already shown.
    connect(list, &QAction::triggered, this, [this] {
        BringToFront(listWindow_);
    });
    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
    showRow_ = settings->addAction(QStringLiteral("Show material list row for current pixel"));
    showRow_->setObjectName(QStringLiteral("ShowRow1"));
    showRow_->setCheckable(true);
    QAction* fix = settings->addAction(QStringLiteral("Fix and clean image when importing from CAD"));
    fix->setObjectName(QStringLiteral("FixCad1"));
    // Checked by default.
    fix->setCheckable(true);
    fix->setChecked(true);
}

void BitmapEditorWindow::buildToolbars() {
    // The file and edit commands of the menus on buttons of their own: a button is the menu's
    // own item, so it does what the item does and is enabled when the item is.
    auto commandBar = [this](const QString& title, const char* name, std::initializer_list<const char*> items) {
        QToolBar* bar = addToolBar(title);
        bar->setObjectName(QString::fromLatin1(name));
        // Each button is the menu's own action, so its text, state and slot are shared with the
        // menu.
        for (const char* item : items) bar->addAction(action(item));
        return bar;
    };
    commandBar(QStringLiteral("File"), "tbrFile", {"New1", "Open1", "Save1", "Undo1", "Redo1"});
    // The selection's commands, enabled with the selection tool as their menu items are.
    commandBar(QStringLiteral("Selection"), "tbrSelection", {"Delete1", "Cut1", "Copy1", "Crop1", "PasteFromFile1"});
    // The next bars on a row of their own, so that every button of a row is in sight at the
    // window's first size.
    addToolBarBreak();

    // Top: Update, Trim, Tools, tolerance.
    QToolBar* top = addToolBar(QStringLiteral("Main"));
    top->setObjectName(QStringLiteral("tbrMain"));
    QAction* update = top->addAction(QStringLiteral("Update"), this, [this] { BtnUpdateClick(); });
    update->setObjectName(QStringLiteral("BtnUpdate"));
    QAction* trim = top->addAction(QStringLiteral("Trim"));
    trim->setObjectName(QStringLiteral("CBTrimBmp"));
    trim->setCheckable(true);
    QAction* tools = top->addAction(QStringLiteral("Tools"), this, [this] {
        // Switching to the dropper lets clicks on the picture pick the From and To colours. The
        // window is placed right of the editor only when hidden, so a window the user moved keeps
        // its place.
        editor_->SetTool(kToolDropper);
        remap_->RemapFromColor = ColorValueFromRgb(editor_->ForeColor());
        remap_->RemapToColor = ColorValueFromRgb(editor_->BackColor());
        remap_->UpdateColors();
        if (!remap_->isVisible()) remap_->move(frameGeometry().right() + 10, frameGeometry().top());
        // Also a window shown already comes forward, over whatever lies on it.
        BringToFront(remap_);
    });
    tools->setObjectName(QStringLiteral("BtnTools"));
    // The tolerance (0..100, 10 at start) is read by both the fill and the remap. The label next
    // to it shows the current value.
    toleranceBar_ = new QSlider(Qt::Horizontal, this);
    toleranceBar_->setObjectName(QStringLiteral("TrackBarTolerance"));
    toleranceBar_->setRange(0, 100);
    toleranceBar_->setValue(10);
    toleranceBar_->setMaximumWidth(120);
    toleranceLabel_ = new QLabel(QStringLiteral("10"), this);
    connect(toleranceBar_, &QSlider::valueChanged, toleranceLabel_, [this](int v) { toleranceLabel_->setNum(v); });
    top->addWidget(new QLabel(QStringLiteral(" Tolerance "), this));
    top->addWidget(toleranceBar_);
    top->addWidget(toleranceLabel_);

    // Zoom bar, beside the main bar.
    QToolBar* zoom = addToolBar(QStringLiteral("Zoom"));
    zoom->setObjectName(QStringLiteral("tbrZoom"));
    auto zoomAction = [&](const QString& text, const char* name, auto slot) {
        QAction* a = zoom->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    zoomAction(QStringLiteral("1:1"), "BtnZoomActualSize", [this] { editor_->SetScale(100); });
    zoomAction(QStringLiteral("Zoom in"), "BtnZoomIn", [this] { editor_->ZoomIn(); });
    zoomAction(QStringLiteral("Zoom out"), "BtnZoomOut", [this] { editor_->ZoomOut(); });
    zoomAction(QStringLiteral("Fit"), "BtnFit", [this] { editor_->FitToClient(); });

    // Colour bar, on a row of its own so that its last buttons (CAD import, Scale, added by
    // the program's wiring before the labels) stay in sight at the window's first size.
    addToolBarBreak();
    QToolBar* bar = addToolBar(QStringLiteral("Colors"));
    bar->setObjectName(QStringLiteral("tbrColors"));
    bar->addWidget(colors_);
    auto barAction = [&](const QString& text, const char* name, auto slot) {
        QAction* a = bar->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    barAction(QStringLiteral("Black"), "BtnBlack", [this] { setDrawColors(kBlackRgb, kBlackRgb); });
    barAction(QStringLiteral("White"), "BtnWhite", [this] { setDrawColors(kWhiteRgb, kWhiteRgb); });
    barAction(QStringLiteral("1:1"), "BtnActualSize", [this] { editor_->SetScale(100); });
    barAction(QStringLiteral("Pick list"), "BtnPickList", [this] {
        if (showPickList) showPickList(nullptr);
    });
    barAction(QStringLiteral("Material list"), "BtnBitmapList", [this] {
        BringToFront(listWindow_);
    });
    // FillCancelled is the flag the fill polls through its pointer. The button shows only while
    // MyFill runs.
    cancelFill_ = barAction(QStringLiteral("Cancel fill"), "BtnCancelFill", [this] {
        FillCancelled = true;
        cancelFill_->setVisible(false);
    });
    cancelFill_->setVisible(false);
    // The label's action is the anchor that addColorBarButton inserts before.
    colorBarLabels_ = bar->addWidget(LabelName);
    bar->addSeparator();
    bar->addWidget(LabelWH);

    // Tools, one group; the tag is the tool number.
    addToolBarBreak();
    QToolBar* toolsBar = addToolBar(QStringLiteral("Tools"));
    toolsBar->setObjectName(QStringLiteral("tbrTools"));
    toolGroup_ = new QActionGroup(this);
    toolGroup_->setExclusive(true);
    // One exclusive group, so exactly one tool button stays pressed.
    for (int t = 0; t < 12; ++t) {
        QAction* a = toolsBar->addAction(QString::fromLatin1(kToolNames[t]));
        a->setCheckable(true);
        a->setData(t);
        toolGroup_->addAction(a);
        toolsBar->widgetForAction(a)->setObjectName(QStringLiteral("btnTool%1").arg(t));
        connect(a, &QAction::triggered, this, [this, t] { toolClicked(t); });
    }

    // Option toolbars: each button sets the mode and/or the value (−1: leaves it).
    struct Option {
        // −1 in mode or value means that setting is left as it is.
        QString text;
        int mode, value;
        bool checked;
    };
    // One hidden bar per tag, with an exclusive group for each list of options. The tag property
    // lets showOptionBar and onToolChange find the bar.
    auto optionBar = [&](int tag, const std::vector<std::vector<Option>>& groups) {
        QToolBar* ob = addToolBar(QStringLiteral("Options %1").arg(tag));
        ob->setObjectName(QStringLiteral("tbrOptions%1").arg(tag));
        ob->setProperty("tag", tag);
        for (const auto& group : groups) {
            auto* g = new QActionGroup(ob);
            g->setExclusive(true);
            for (const Option& o : group) {
                QAction* a = ob->addAction(o.text);
                a->setCheckable(true);
                a->setChecked(o.checked);
                g->addAction(a);
                const int mode = o.mode, value = o.value;
                connect(a, &QAction::triggered, this, [this, mode, value] {
                    if (mode >= 0) editor_->SetMode(mode);
                    if (value >= 0) editor_->SetValue(value);
                });
            }
            ob->addSeparator();
        }
        optionBars_.push_back(ob);
        ob->setVisible(false);
        return ob;
    };
    const std::vector<Option> widths = {{"9", -1, 9, false}, {"7", -1, 7, false}, {"5", -1, 5, false},
                                        {"3", -1, 3, false}, {"1", -1, 1, true}};
    optionBar(kToolEraser, {{{"Square", 0, -1, true}, {"Circle", 1, -1, false}},
                            {{"12", -1, 12, false}, {"8", -1, 8, false}, {"4", -1, 4, true}}});
    optionBar(kToolPencil, {widths});
    QToolBar* lineBar = optionBar(kToolLine, {widths});
    // Close line is outside any group. Its checked state becomes mode 1 and unchecked becomes mode
    // 0.
    QAction* closeLine = lineBar->addAction(QStringLiteral("Close line"));
    closeLine->setObjectName(QStringLiteral("BtnCloseLine"));
    closeLine->setCheckable(true);
    connect(closeLine, &QAction::triggered, this, [this](bool on) { editor_->SetMode(on ? 1 : 0); });
    optionBar(kToolBrush, {{{"Square", 0, -1, true}, {"Circle", 1, -1, false}, {"|", 2, -1, false},
                            {"-", 3, -1, false}, {"\\", 4, -1, false}, {"/", 5, -1, false}},
                           {{"12", -1, 12, false}, {"8", -1, 8, false}, {"4", -1, 2, true}}});
    std::vector<Option> sprays;
    // Spray modes 0..8 are labelled 1..9, and the first is pressed at start.
    for (int m = 0; m < 9; ++m) sprays.push_back({QString::number(m + 1), m, -1, m == 0});
    optionBar(kToolSpray, {sprays});
    const std::vector<Option> styles = {{"Solid", 0, -1, true}, {"Horizontal", 2, -1, false}, {"Vertical", 3, -1, false},
                                        {"\\\\", 4, -1, false}, {"//", 5, -1, false},       {"Cross", 6, -1, false},
                                        {"XX", 7, -1, false}};
    optionBar(kToolFill, {styles});
    std::vector<Option> shapeStyles = styles;
    // "Empty" is mode 1, between Solid (0) and the hatches (2..7). The Fill bar has no empty
    // style.
    shapeStyles.insert(shapeStyles.begin() + 1, {"Empty", 1, -1, false});
    // Rectangle, rounded rectangle and ellipse all share this bar.
    optionBar(kToolRectangle, {widths, shapeStyles});
}

void BitmapEditorWindow::showOptionBar(int tag) {
    // A tag with no bar, such as zoom or the selection, hides every option bar.
    for (QToolBar* b : optionBars_) b->setVisible(b->property("tag").toInt() == tag);
}

void BitmapEditorWindow::setDrawColors(QRgb fore, QRgb back) {
    editor_->SetForeColor(fore);
    editor_->SetBackColor(back);
    MyForeColor = fore;
    MyBackColor = back;
    LabelName->clear();
}

void BitmapEditorWindow::toolClicked(int tool) {
    // The eraser paints white. Tools from Pencil to Ellipse take the chosen material's colour.
    if (tool == kToolEraser)
        setDrawColors(kWhiteRgb, kWhiteRgb);
    else if (tool >= kToolPencil && tool <= kToolEllipse)
        MySetThisColor();
    showOptionBar(tool >= kToolRectangle && tool <= kToolEllipse ? kToolRectangle : tool);
    editor_->SetTool(tool);
}

void BitmapEditorWindow::onToolChange() {
    // toolClicked calls SetTool again; the guard stops any toolChanged that this emits from
    // re-entering.
    if (inToolChange_) return;
    inToolChange_ = true;
    const int tool = editor_->Tool();
    for (QAction* a : toolGroup_->actions())
        if (a->data().toInt() == tool) a->setChecked(true);
    if (tool >= 0 && tool < 12) toolClicked(tool);
    // Mode and value follow the pressed option buttons.
    const int tag = tool >= kToolRectangle && tool <= kToolEllipse ? kToolRectangle : tool;
    for (QToolBar* b : optionBars_)
        if (b->property("tag").toInt() == tag)
            for (QAction* a : b->actions()) {
                if (!a->isCheckable()) continue;
                if (a->actionGroup()) {
                    // Re-triggering the pressed buttons sends their mode and value to the editor,
                    // so the editor matches the options shown.
                    if (a->isChecked()) a->trigger();  // a pressed button of a group stays pressed
                } else {
                    editor_->SetMode(a->isChecked() ? 1 : 0);  // "Close line"
                }
            }
    for (QAction* a : findChildren<QAction*>())
        if (a->property("tag").toInt() == 1) a->setEnabled(tool == kToolSelection);
    inToolChange_ = false;
}

void BitmapEditorWindow::applyCaptions() {
    // Sets the captions again from the current language's texts.
    ShowPictureSize();
    // New opens the size dialog: the entry with dots.
    action("New1")->setText(Text(1) + QStringLiteral("..."));
    onUndoChange();
}

void BitmapEditorWindow::onUndoChange() {
    QAction* undo = action("Undo1");
    QAction* redo = action("Redo1");
    undo->setEnabled(editor_->CanUndo());
    // The step's name is the one Undo would take back. UndoPosition() + 1 names the step Redo
    // would restore.
    undo->setText(editor_->CanUndo() ? Text(355) + " " + editor_->UndoName(editor_->UndoPosition()) : Text(355));
    redo->setEnabled(editor_->CanRedo());
    redo->setText(editor_->CanRedo() ? Text(356) + " " + editor_->UndoName(editor_->UndoPosition() + 1) : Text(356));
    // The buttons keep their short names, so the bar does not change its width with each
    // step; the step's name is in their tips.
    undo->setIconText(Text(355));
    undo->setToolTip(undo->text());
    redo->setIconText(Text(356));
    redo->setToolTip(redo->text());
}

int BitmapEditorWindow::tolerance() const { return toleranceBar_->value(); }
void BitmapEditorWindow::setTolerance(int t) { toleranceBar_->setValue(t); }
QString BitmapEditorWindow::statusText() const { return statusBar()->currentMessage(); }

void BitmapEditorWindow::wheelEvent(QWheelEvent* event) {
    // A wheel turned only sideways has a vertical delta of 0, so it zooms out.
    if (event->angleDelta().y() > 0)
        editor_->ZoomIn();
    else
        editor_->ZoomOut();
    event->accept();
}

// ---------------------------------------------------------------- the mapping

void BitmapEditorWindow::MySetThisColor() {
    const int index = M_.CurrentMaterialIndex;
    // The pick list's index is checked against the data list before use.
    if (index < 0 || index >= M_.DataList.count()) {
        statusBar()->showMessage(QStringLiteral("No material chosen in the material pick list."));
        return;
    }
    const TRec& rec = M_.DataList.at(index);
    const QRgb c = RgbFromColorValue(rec.MyColor);
    editor_->SetForeColor(c);
    editor_->SetBackColor(c);
    // Foreground and background both take the material colour, so filled shapes are drawn in a
    // single colour.
    MyForeColor = MyBackColor = c;
    LabelName->setText(QString::fromStdString(rec.MatName));
    if (remap_->isVisible()) {
        remap_->RemapToColor = rec.MyColor;
        remap_->UpdateColors();
    }
    statusBar()->showMessage(QString::fromStdString(MaterialStatusText(rec)));
}

void BitmapEditorWindow::MyAddMaterial() {
    const int index = M_.CurrentMaterialIndex;
    if (index < 0 || index >= M_.DataList.count()) return;
    // The colour is set even when the material is already listed. In that case AddMaterial gives
    // false and the list is not refreshed, but the colour still applies to the fill.
    CurrentMaterialColor = M_.DataList.at(index).MyColor;
    if (!bml_.AddMaterial(M_.DataList, index)) return;
    refreshList();
    mappingChanged();
}

void BitmapEditorWindow::refreshList() {
    listWindow_->refresh();
    emit materialListChanged();
}

void BitmapEditorWindow::mappingChanged() {
    // The last argument is true only when the rectangle-count hook is set and reports at least one
    // rectangle.
    MarkProblemChanged(P_, ProblemPart::BitmapMapping, bitmapRectangleCount && bitmapRectangleCount() > 0);
}

void BitmapEditorWindow::GetMaterials() {
    mappingChanged();
    // The colours of floating pixels count where they are shown.
    editor_->SettleChanges();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    listWindow_->Memo1()->clear();
    listWindow_->show();
    listWindow_->Memo1()->appendPlainText(
        QStringLiteral("%1 %2x%3").arg(Text(410)).arg(editor_->ImageWidth()).arg(editor_->ImageHeight()));
    // Lets the list window paint its heading before the scan blocks.
    QApplication::processEvents();
    // The scan receives the old rows and returns the new ones, together with lines for the memo.
    ScanResult r = ScanColors(editor_->Picture(), M_.DataList, bml_.rows);
    bml_.rows = std::move(r.rows);
    refreshList();
    for (const std::string& line : r.memo) listWindow_->Memo1()->appendPlainText(QString::fromStdString(line));
    QApplication::restoreOverrideCursor();
}

bool BitmapEditorWindow::CheckBitMapSize() {
    if (BitmapSizeOk(editor_->ImageWidth(), editor_->ImageHeight())) return true;
    InfoBox(P_, BitmapSizeMessage(editor_->ImageWidth(), editor_->ImageHeight()));
    return false;
}

void BitmapEditorWindow::ClearMaterialGrid() {
    TheBitmapMaterialGrid().ClearMaterialGrid(editor_->ImageWidth(), editor_->ImageHeight());
}

bool BitmapEditorWindow::ScanPic() {
    editor_->SettleChanges();
    // Qualified so that the free function is called rather than this member. It fills the shared
    // material grid.
    const ScanPicResult r = nodra::ScanPic(editor_->Picture(), bml_.rows, M_.DataList, TheBitmapMaterialGrid());
    if (r.status != ScanPicStatus::Ok) InfoBox(P_, r.message);
    return r.status == ScanPicStatus::Ok;
}

void BitmapEditorWindow::BtnUpdateClick() {
    // Without a list there is nothing to map, so the user is sent to the list window.
    if (bml_.rows.empty()) {
        InfoBox(P_, LangMenuText(394));
        BringToFront(listWindow_);
        return;
    }
    if (!preprocessorUpdate) {
        // Without the pre-processor the mapped grid is all that can be handed over.
        if (ScanPic()) statusBar()->showMessage(QStringLiteral("Materials mapped."));
        return;
    }
    if (bitmapRectangleCount && bitmapRectangleCount() == 0) {
        // With no bitmap rectangle in the drawing, Ok adds one before the update and Cancel stops.
        if (Ask(P_, LangMenuText(866), Buttons::OkCancel, Answer::Ok) == Answer::Cancel) return;
        if (addBitmapRectangle) addBitmapRectangle();
    }
    preprocessorUpdate();
    // Brings the editor back above the windows the update may have raised.
    raise();
}

// ---------------------------------------------------------------- pictures

void BitmapEditorWindow::MySetCaption() {
    const int w = editor_->ImageWidth(), h = editor_->ImageHeight();
    setWindowTitle(QStringLiteral("%1 [%2] (%3x%4)").arg(Text(354), QFileInfo(FFileName).fileName()).arg(w).arg(h));
    LabelWH->setText(QStringLiteral("%1x%2").arg(w).arg(h));
    // Recording the shown size lets the change handler redraw the caption only when the size
    // differs.
    shownSize_ = QSize(w, h);
}

void BitmapEditorWindow::ShowPictureSize() {
    // A picture without a file (new, pasted, from the CAD viewer) has no name to show.
    if (holdsFile_) return MySetCaption();
    const int w = editor_->ImageWidth(), h = editor_->ImageHeight();
    setWindowTitle(QStringLiteral("%1 (%2x%3)").arg(Text(354)).arg(w).arg(h));
    LabelWH->setText(QStringLiteral("%1x%2").arg(w).arg(h));
    shownSize_ = QSize(w, h);
}

void BitmapEditorWindow::PictureWithoutFile() {
    FFileName.clear();
    holdsFile_ = false;
    // Every new picture raises the generation: here, in newPicture, in GoOpenPic and when pasting.
    ++generation_;
    ShowPictureSize();
}

void BitmapEditorWindow::newPicture(int w, int h) {
    holdsFile_ = false;
    ++generation_;
    // Drawing starts black on a white background.
    setDrawColors(kBlackRgb, kBlackRgb);
    editor_->SetBackColor(kWhiteRgb);
    MyBackColor = kWhiteRgb;
    mappingChanged();
    editor_->CreateImage(w, h);
    bml_.rows.clear();
    refreshList();
    ShowPictureSize();
}

void BitmapEditorWindow::MyNew() {
    BmlFileName.clear();
    FFileName.clear();
    newPicture(500, 500);
    editor_->SetTool(kToolRectangle);
}

bool BitmapEditorWindow::GoOpenPic(const QString& fileName) {
    QString error;
    // Loading happens at 1:1. The old scale is restored only when loading fails.
    const int oldScale = editor_->Scale();
    editor_->SetScale(100);
    if (!editor_->LoadImageFromFile(fileName, &error)) {
        editor_->SetScale(oldScale);
        InfoBox(P_, LangMenuText(401) + "! " + Str(QFileInfo(fileName).fileName()) + ": " + Str(error));
        return false;
    }
    FFileName = fileName;
    holdsFile_ = true;
    ++generation_;
    MySetCaption();
    bml_.rows.clear();
    // The grid is cleared only for an allowed size. Otherwise the size message is shown.
    if (CheckBitMapSize()) ClearMaterialGrid();
    ReadBMPOptFile(fileName);
    // Records the list as it is on disk, for SaveListBesidePicture to compare against.
    besidePicture_ = BmlLines(bml_.rows);
    refreshList();
    setDrawColors(kBlackRgb, kBlackRgb);
    editor_->SetBackColor(kWhiteRgb);
    MyBackColor = kWhiteRgb;
    return true;
}

void BitmapEditorWindow::openCommand() {
    if (QuerySaveImage() == Answer::Cancel) return;
    const QString name =
        chooseOpenName ? chooseOpenName()
                       : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("All (*.bmp *.jpg *.jpeg *.png *.gif);;Bitmaps (*.bmp);;"
                                                                     "JPEG Image File (*.jpg *.jpeg);;PNG (*.png);;GIF (*.gif)"));
    if (name.isEmpty()) return;
    // Existence and extension are checked before the mapping is marked changed. GoOpenPic reports
    // its own failures.
    if (!QFileInfo::exists(name)) {
        InfoBox(P_, LangMenuText(406) + ": " + Str(QFileInfo(name).fileName()));
        return;
    }
    if (!OpenableExtension(name)) {
        InfoBox(P_, LangMenuText(407) + ".");
        return;
    }
    mappingChanged();
    GoOpenPic(name);
}

bool BitmapEditorWindow::SaveTo(const QString& fileName) {
    // Written in the format its name says, so a PNG stays a PNG.
    const QByteArray format = PictureSaveFormat(fileName);
    if (format.isEmpty()) {
        InfoBox(P_, "Please save as bmp- or png-file.");
        return false;
    }
    // The data file names the picture's file.
    MarkProblemChanged(P_, ProblemPart::BitmapMapping, false);
    // The file holds what the person sees, floating pixels included.
    editor_->SettleChanges();
    QString why;
    if (!editor_->SaveImageToFile(fileName, format.constData(), &why)) {
        InfoBox(P_, "The picture could not be saved as " + Str(fileName) + (why.isEmpty() ? "." : ": " + Str(why)));
        return false;
    }
    FFileName = fileName;
    holdsFile_ = true;
    // besidePicture_ follows the list only when it was written. FFileName changes only after a
    // successful save.
    if (SaveBMPOptFile(fileName)) besidePicture_ = BmlLines(bml_.rows);
    MySetCaption();
    return true;
}

bool BitmapEditorWindow::SaveListBesidePicture() {
    // Only beside a picture file that holds the editor's picture: after a paste, or with the
    // changes declined, the list maps colours that file may not have.
    if (!holdsFile_ || editor_->Modified() || bml_.rows.empty()) return true;
    std::vector<std::string> lines = BmlLines(bml_.rows);
    // An unchanged list is not written again.
    if (lines == besidePicture_) return true;
    if (!SaveBMPOptFile(FFileName)) return false;
    besidePicture_ = std::move(lines);
    return true;
}

void BitmapEditorWindow::saveAsCommand() {
    QString proposed = FFileName;
    if (proposed.isEmpty()) {
        // The data file's name, as the user wrote it, with the picture's extension.
        const std::filesystem::path dat(P_.CurrentFileName);
        // The default data-file name, in any case, gives no proposal. "work/wall.dat" proposes
        // "work/wall.bmp".
        std::string upper = dat.filename().string();
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != "UNTITLED.DAT") proposed = QString::fromStdString(std::filesystem::path(dat).replace_extension(".bmp").string());
    }
    const QString name = askPictureName(proposed);
    if (!name.isEmpty()) SaveTo(name);
}

QString BitmapEditorWindow::askPictureName(QString proposed) {
    // A proposed name without a savable extension is turned into .bmp before the first dialog.
    if (!proposed.isEmpty() && PictureSaveFormat(proposed).isEmpty()) proposed = WithBmpExtension(proposed);
    for (;;) {
        QString name;
        if (chooseSaveName) {
            name = chooseSaveName(proposed);
        } else {
            QFileDialog dialog(this, QString(), proposed, QStringLiteral("Bitmaps (*.bmp);;PNG (*.png)"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // A name typed without extension gets ".bmp" before the overwrite question.
            dialog.setDefaultSuffix(QStringLiteral("bmp"));
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) name = dialog.selectedFiles().front();
        }
        // The loop ends on cancel (empty name) or on a .bmp or .png name. "plan.jpg" reopens the
        // dialog as "plan.bmp".
        if (name.isEmpty() || !PictureSaveFormat(name).isEmpty()) return name;
        InfoBox(P_, "Please save as bmp- or png-file.");
        proposed = WithBmpExtension(name);
    }
}

Answer BitmapEditorWindow::QuerySaveImage() {
    // Floating pixels and a text being typed belong to this picture: settled first, so the
    // question sees them and a Yes saves them.
    editor_->SettleChanges();
    if (!editor_->Modified()) return Answer::Yes;
    // No is the default answer. declined_ records a No until the next change.
    const Answer a = Ask(P_, LangMenuText(402), Buttons::YesNoCancel, Answer::No);
    declined_ = a == Answer::No;
    if (a != Answer::Yes) return a;
    const QString name = askPictureName(FFileName);
    // An empty name or a failed save gives Cancel, so the caller stops whatever it was about to
    // do.
    if (name.isEmpty() || !SaveTo(name)) return Answer::Cancel;
    return Answer::Yes;
}

bool BitmapEditorWindow::MyCloseQuery() { return QuerySaveImage() != Answer::Cancel; }

bool BitmapEditorWindow::OfferPictureSave() {
    editor_->SettleChanges();
    // After the user declined since the last change, the question is not asked again.
    if (!editor_->Modified() || declined_) return true;
    return QuerySaveImage() != Answer::Cancel;
}

void BitmapEditorWindow::closeEvent(QCloseEvent* event) {
    // A cancelled question keeps the window open.
    if (!MyCloseQuery()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void BitmapEditorWindow::pasteFromClipboard() {
    const QImage img = QGuiApplication::clipboard()->image();
    // The clipboard is checked before the save question, so an empty clipboard asks nothing.
    if (img.isNull()) {
        InfoBox(P_, LangMenuText(400) + ".");
        return;
    }
    if (QuerySaveImage() == Answer::Cancel) return;
    // The size is checked after the question, so a picture that is too large leaves the current
    // picture in place.
    if (!BitmapSizeOk(img.width(), img.height())) {
        InfoBox(P_, BitmapSizeMessage(img.width(), img.height()));
        return;
    }
    mappingChanged();
    editor_->SetImage(img);
    // The name stays as the save dialog's proposal, but no file holds the pasted picture.
    holdsFile_ = false;
    ++generation_;
    // A paste that yields no width is replaced by a fresh 500 × 500 picture.
    if (editor_->ImageWidth() == 0) {
        InfoBox(P_, LangMenuText(399) + ".");
        newPicture(500, 500);
        editor_->SetTool(kToolRectangle);
    }
    ShowPictureSize();
}

void BitmapEditorWindow::MyPrint() {
    QPrinter printer;
    if (choosePrinter) {
        if (!choosePrinter(printer)) return;
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    // The page shows the picture as the editor does: floating pixels where they are, not
    // the hole they were lifted from.
    editor_->SettleChanges();
    const int w = editor_->ImageWidth(), h = editor_->ImageHeight();
    if (w <= 0 || h <= 0) return;
    PrintChecked(printer, [&] {
        QPainter p;
        // A painter that cannot start makes the print step give false.
        if (!p.begin(&printer)) return false;
        MakeExact(p);
        const QRect page = p.viewport();
        // As tall as the page unless that is wider than the page.
        const int byHeight = static_cast<int>(static_cast<long long>(w) * page.height() / h);
        const QRect target = byHeight < page.width()
                                 ? QRect(0, 0, byHeight, page.height())
                                 : QRect(0, 0, page.width(), static_cast<int>(static_cast<long long>(h) * page.width() / w));
        p.drawImage(target, editor_->Picture());
        return p.end();
    });
}

void BitmapEditorWindow::MyFill(QPoint at) {
    if (!CheckBitMapSize()) return;
    // Lists the chosen material and takes its colour. Without a valid choice, the previous
    // material colour stays.
    MyAddMaterial();
    FillCancelled = false;
    cancelFill_->setVisible(true);
    // Lets the Cancel button appear before the fill blocks.
    QApplication::processEvents();
    // The fill uses the material colour, not the editor's foreground colour, and polls
    // FillCancelled as it goes.
    FillEditorPicture(*editor_, at, RgbFromColorValue(CurrentMaterialColor), tolerance(), &FillCancelled);
    cancelFill_->setVisible(false);
}

// ---------------------------------------------------------------- list file

bool BitmapEditorWindow::SaveBMPOptFile(const QString& fileName) {
    // An empty list writes no file and counts as success. BmlFileName changes only after a
    // successful write.
    if (bml_.rows.empty()) return true;
    const std::string name = BmlNameFor(Str(fileName));
    std::string error;
    if (!WriteBmlFile(name, bml_.rows, error)) {
        InfoBox(P_, "The bitmap material list could not be saved as " + name + ": " + error);
        return false;
    }
    BmlFileName = QString::fromStdString(name);
    return true;
}

void BitmapEditorWindow::ReadBMPOptFile(const QString& fileName) {
    const std::string name = BmlNameFor(Str(fileName));
    // A missing .bml leaves the rows as they are; GoOpenPic has cleared them beforehand.
    if (!std::filesystem::exists(name)) return;
    BmlFileName = QString::fromStdString(name);
    const BmlReadResult r = ReadBmlFile(name, M_.DataList);
    bml_.rows = r.rows;
    refreshList();
    ReportBmlRead(P_, r);
}

void BitmapEditorWindow::openListFile() {
    const QString name = chooseOpenName ? chooseOpenName()
                                        : QFileDialog::getOpenFileName(listWindow_, QString(), QString(),
                                                                       QStringLiteral("Bitmap material list (*.bml)"));
    if (name.isEmpty()) return;
    // A name that is not .bml also clears the remembered list name.
    if (QFileInfo(name).suffix().toUpper() != "BML") {
        BmlFileName.clear();
        InfoBox(P_, "Please open a bml-file.");
        return;
    }
    // Another list maps the picture's colours from now on.
    ReadBMPOptFile(name);
    mappingChanged();
}

void BitmapEditorWindow::saveListFileAs() {
    if (bml_.rows.empty()) {
        InfoBox(P_, "Nothing to save - list is empty.");
        return;
    }
    const QString name = chooseSaveName ? chooseSaveName(BmlFileName)
                                        : QFileDialog::getSaveFileName(listWindow_, QString(), BmlFileName,
                                                                       QStringLiteral("Bitmap material list (*.bml)"));
    if (name.isEmpty()) return;
    if (QFileInfo(name).suffix().toUpper() != "BML") {
        BmlFileName.clear();
        InfoBox(P_, "Please save as bml-file.");
        return;
    }
    SaveBMPOptFile(name);
}

// ---------------------------------------------------------------- status, tools, scale

void BitmapEditorWindow::showStatusForMove() {
    const QPoint p = editor_->NewMove();
    // A pointer outside the picture clears the status text.
    if (!editor_->Picture().rect().contains(p)) {
        statusBar()->clearMessage();
        return;
    }
    const int32_t c = ColorValueFromRgb(editor_->Picture().pixel(p));
    std::string material;
    const int row = bml_.FirstUsedRowOfColor(c);
    if (row >= 0) {
        const BitmapMaterialRow& r = bml_.rows[static_cast<size_t>(row)];
        const int index = CurrentIndex(M_.DataList, r);
        // A listed colour whose material is missing from the material list is shown in brackets
        // with a note.
        material = index >= 0 ? MaterialStatusText(M_.DataList.at(index)) : "[" + r.name + "] (not in the material list)";
        // The pick-list row follows the pixel only when the Settings option is checked and the
        // hook is set.
        if (index >= 0 && showRow_->isChecked() && selectPickListRow) selectPickListRow(index);
    }
    // The offset from the drag start is shown together with the position.
    const QPoint d = p - editor_->NewStart();
    statusBar()->showMessage(
        QString::fromStdString(PixelStatusText(p.x(), p.y(), d.x(), d.y(), L_ScalePixPerm, c, material)));
}

void BitmapEditorWindow::runTool(const std::function<void(QImage&)>& tool, bool snapshot) {
    if (!CheckBitMapSize() || !editor_->hasPicture()) return;
    // The tools clean the whole picture as shown, floating pixels included.
    editor_->SettleChanges();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The tool works on the editor's canvas in place. PictureChanged then signals the change
    // before the optional snapshot, which is named after the drawer.
    tool(editor_->Canvas());
    editor_->PictureChanged();
    if (snapshot) editor_->SaveUndo(drawer_->objectName());
    QApplication::restoreOverrideCursor();
}

// The nodra:: prefix reaches the free cleaning functions rather than these members.
void BitmapEditorWindow::FixIt(bool backupit) { runTool([](QImage& img) { nodra::FixIt(img); }, backupit); }
void BitmapEditorWindow::CleanIt(bool backupit) { runTool([](QImage& img) { nodra::CleanIt(img); }, backupit); }
void BitmapEditorWindow::OutlineToMaterial(bool backupit) {
    remap_->UpdateColors();
    const int32_t outline = remap_->OutlineColor;
    runTool([outline](QImage& img) { nodra::OutlineToMaterial(img, outline); }, backupit);
}
void BitmapEditorWindow::RemapThis() {
    const int32_t from = remap_->RemapFromColor, to = remap_->RemapToColor;
    const int t = tolerance();
    if (!CheckBitMapSize()) return;
    // The remap takes no snapshot of its own. The single snapshot is saved after the material is
    // listed and the status is set.
    runTool([from, to, t](QImage& img) { nodra::RemapThis(img, from, to, t); }, false);
    MyAddMaterial();
    statusBar()->showMessage(QString::asprintf("My:  R: %d  G: %d  B: %d", qRed(MyForeColor), qGreen(MyForeColor),
                                               qBlue(MyForeColor)));
    editor_->SaveUndo(drawer_->objectName());
}
void BitmapEditorWindow::CleanScaleMarking() {
    const int32_t scale = MyScaleColor;
    runTool([scale](QImage& img) { nodra::CleanScaleMarking(img, scale); }, true);
}

bool BitmapEditorWindow::SetCadScale(ScaleLengthType type, double lengthMetres, std::vector<std::string>& memo) {
    // The memo is cleared first, so a refused size leaves it empty.
    memo.clear();
    if (!CheckBitMapSize()) return false;
    // A marking lifted with the selection counts where it is shown.
    editor_->SettleChanges();
    const ScaleResult r = nodra::SetCadScale(editor_->Picture(), MyScaleColor, type, lengthMetres);
    memo = r.memo;
    if (!r.found) return false;
    // The scale changes only when a marking was found.
    L_ScalePixPerm = r.pixPerMetre;
    return true;
}

void BitmapEditorWindow::SetToScaleColor() {
    editor_->SetTool(kToolLine);
    // Scale markings are drawn with the line tool in the scale colour.
    setDrawColors(RgbFromColorValue(MyScaleColor), RgbFromColorValue(MyScaleColor));
}

}  // namespace nodra
