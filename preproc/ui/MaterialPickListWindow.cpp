#include "preproc/ui/MaterialPickListWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "core/Problem.h"
#include "core/Report.h"
#include "preproc/MaterialBrush.h"
#include "preproc/MaterialFile.h"
#include "preproc/ui/MaterialEditorWindow.h"

namespace nodra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The material list box: a selection moved by a key (arrows, Page Up/Down, Home/End, a
// typed letter) is reported, for it is a pick as much as a click is.
class PickListBox : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void()> keySelected;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int before = currentRow();
        QListWidget::keyPressEvent(event);
        if (currentRow() != before && currentRow() >= 0 && keySelected) keySelected();
    }
};

}  // namespace

MaterialPickListWindow::MaterialPickListWindow(Problem& P, Materials& M, MaterialEditorWindow& editor,
                                               std::function<std::string()> dataDir, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), P_(P), M_(M), editor_(editor), dataDir_(std::move(dataDir)) {
    setObjectName(QStringLiteral("MatListForm"));
    setWindowTitle(QStringLiteral("Material pick list"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Find:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("->"));
    SpeedButton1->setToolTip(QStringLiteral("Show next hit"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setText(QStringLiteral("Edit"));
    SpeedButton2->setToolTip(QStringLiteral("Edit materials"));
    ShowTC = new QCheckBox(QStringLiteral("Show data"), this);
    ShowTC->setToolTip(QStringLiteral("Show lambda and C after name"));
    ColPan = new QFrame(this);
    ColPan->setFixedSize(28, 20);
    ColPan->setFrameShape(QFrame::Box);
    ColPan->setAutoFillBackground(true);
    top->addWidget(Edit1, 1);
    top->addWidget(SpeedButton1);
    top->addWidget(SpeedButton2);
    top->addWidget(ShowTC);
    top->addWidget(ColPan);
    v->addLayout(top);

    Splitter1 = new QSplitter(this);
    ListBox2 = new QListWidget(Splitter1);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    auto* box = new PickListBox(Splitter1);
    box->keySelected = [this] { ListBox1Click(); };
    ListBox1 = box;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Splitter1->addWidget(ListBox2);
    Splitter1->addWidget(ListBox1);
    ListBox2->hide();
    v->addWidget(Splitter1, 1);

    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemActivated, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { editMaterials(); });
    connect(ListBox2, &QListWidget::itemClicked, this, [this] { ListBox2Click(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        SearchPos = 0;
        search(SearchMaterials(M_.DataList, Edit1->text().toStdString(), SearchPos));
    });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { search(SearchNext(M_.DataList, Edit1->text().toStdString(), SearchPos)); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { editMaterials(); });
    connect(ShowTC, &QCheckBox::toggled, this, [this] {
        // Only the texts change: the entry picked and the pen's material stay as they were.
        const int keep = selectedIndex();
        const std::string pen = penMaterial();
        FillComboList();
        keepPick(keep, pen);
    });
    // Clicks and keys move the selection without selectItem: the rectangle tool follows.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) { M_.PickedIndex = row; });
    // Every change of the material list refills the list.
    listener_ = M_.AddListener([this] { FillComboList(); });
    // Just below the main window's caption and a third of the screen high; the pre-processor
    // places it beside itself when it opens.
    const int height = screen() ? screen()->geometry().height() / 3 : 480;
    const int topY = parent ? parent->frameGeometry().height() - parent->height() - 6 : 0;
    setGeometry(x(), std::max(topY, 0), 360, std::max(height, 200));
    FillComboList();
}

MaterialPickListWindow::~MaterialPickListWindow() { M_.RemoveListener(listener_); }

int MaterialPickListWindow::selectedIndex() const { return ListBox1->currentRow(); }

void MaterialPickListWindow::selectItem(int index) {
    if (index < 0 || index >= ListBox1->count()) return;
    const QSignalBlocker block(ListBox1);
    ListBox1->setCurrentRow(index);
    ListBox1->scrollToItem(ListBox1->currentItem());
    M_.PickedIndex = index;
}

void MaterialPickListWindow::FillComboList() {
    fill_ = FillPickList(P_, M_.DataList, MaterialListFile(M_), ShowTC->isChecked(), dataDir_ ? dataDir_() : std::string());
    {
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
        for (const std::string& item : fill_.items) ListBox1->addItem(Q(item));
    }
    setWindowTitle(Q(fill_.caption));
    {
        const QSignalBlocker block(ListBox2);
        ListBox2->clear();
        for (const std::string& line : fill_.List2) ListBox2->addItem(Q(line));
    }
    ListBox2->setVisible(fill_.DatabaseMode);
    M_.PickedIndex = fill_.selected;
    selectItem(fill_.selected);
    FindTopMatch();
    // One index rule: the current material is the selected item.
    M_.CurrentMaterialIndex = fill_.selected;
    showPanelmat(fill_.selected);
    if (pickListHooks().setBitmapMaterial && fill_.selected >= 0) pickListHooks().setBitmapMaterial(fill_.selected);
}

void MaterialPickListWindow::applyCaptions() {
    // A passing notice ("MATERIAL NOT IN USE !") stays until the next pick.
    if (windowTitle() != Q(fill_.caption)) return;
    fill_.caption = PickListCaption(MaterialListFile(M_), M_.DataList.count());
    setWindowTitle(Q(fill_.caption));
}

void MaterialPickListWindow::FindTopMatch() {
    if (!fill_.DatabaseMode) return;
    SearchPos = std::max(selectedIndex(), 0);
    const int line = nodra::FindTopMatch(M_.DataList, fill_.List2, selectedIndex());
    if (line < 0) return;
    const QSignalBlocker block(ListBox2);
    ListBox2->setCurrentRow(line);
    ListBox2->scrollToItem(ListBox2->currentItem());
}

void MaterialPickListWindow::showMaterialOf(int index) {
    if (index < 0 || index >= ListBox1->count()) return;
    selectItem(index);
    FindTopMatch();
    takeMaterial(index, false);
}

void MaterialPickListWindow::ListBox2Click() {
    const int row = ListBox2->currentRow();
    if (row < 0 || row >= static_cast<int>(fill_.List2.size())) return;
    selectItem(GroupFirstMaterial(M_.DataList, fill_.List2[static_cast<std::size_t>(row)]));
}

void MaterialPickListWindow::ListBox1Click() {
    FindTopMatch();
    takeMaterial(selectedIndex(), true);
}

void MaterialPickListWindow::takeMaterial(int index, bool toSelection) {
    const PickOutcome o = PickMaterial(M_.DataList, index, fill_.DatabaseMode);
    if (o.ignored) {
        if (!o.caption.empty()) setWindowTitle(Q(o.caption));
        return;
    }
    auto& hooks = pickListHooks();
    if (o.toBitmap) {
        M_.CurrentMaterialIndex = index;
        if (hooks.setBitmapMaterial) hooks.setBitmapMaterial(index);
    } else if (hooks.bitmapStatus) {
        hooks.bitmapStatus(o.bitmapStatus);
    }
    // The material goes to the drawing's selection when the pre-processor is the editor in
    // front.
    if (toSelection && hooks.applyToDrawing && hooks.frontEditor && hooks.frontEditor() == 1)
        hooks.applyToDrawing(M_.DataList.at(index).MatName, index);
    showPanelmat(index);
}

void MaterialPickListWindow::showPanelmat(int index) {
    if (index < 0 || index >= M_.DataList.count()) return;
    const TRec& r = M_.DataList.at(index);
    QPalette pal = ColPan->palette();
    pal.setColor(QPalette::Window, MaterialQColor(r.MyColor));
    ColPan->setPalette(pal);
    // The material's own name, not the item's text (which may carry its values).
    if (pickListHooks().showPanelmat) pickListHooks().showPanelmat(r.MatName, index);
}

void MaterialPickListWindow::search(int hit) {
    if (hit < 0) {
        SearchPos = 0;
        return;
    }
    SearchPos = hit;
    // A search only shows where the text stands: each keystroke of "MOD" finds another entry
    // ("M", "MO" first), and none of those partial hits is a pick. The pen, the polygons and
    // the material panel keep the current material until an entry is clicked or chosen.
    selectItem(hit);
    FindTopMatch();
}

void MaterialPickListWindow::editMaterials() {
    const std::string pen = penMaterial();
    // Closing the editor refills the list, which starts again at its first entry.
    const int chosen = editor_.EditThis(selectedIndex());
    keepPick(chosen, pen);
}

std::string MaterialPickListWindow::penMaterial() const {
    const int at = M_.CurrentMaterialIndex;
    return at >= 0 && at < M_.DataList.count() ? M_.DataList.at(at).MatName : std::string();
}

void MaterialPickListWindow::keepPick(int index, const std::string& penName) {
    showMaterialOf(index);
    // An entry the pen does not take (a modification, BITMAP) leaves the pen its material,
    // found by name since the entries may have moved.
    if (M_.CurrentMaterialIndex == index) return;
    const int pen = M_.DataList.IndexOf(penName);
    if (pen < 0) return;
    M_.CurrentMaterialIndex = pen;
    if (pickListHooks().setBitmapMaterial) pickListHooks().setBitmapMaterial(pen);
}

void MaterialPickListWindow::FormDeactivate() {
    std::string message;
    const int to = SelectionOnLeave(M_.DataList, selectedIndex(), fill_.DatabaseMode, message);
    if (!message.empty()) InfoBox(P_, message);
    if (to != selectedIndex()) selectItem(to);
}

void MaterialPickListWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) FormDeactivate();
}

}  // namespace nodra
