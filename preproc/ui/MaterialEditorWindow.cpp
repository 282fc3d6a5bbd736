/*
 * A dialog that edits the shared material list on two tabs: a List page of names and an Edit page
 * showing one record. The shown record lives in TR and RecState (new, edit or default).
 * storeShownRecord is the gate that writes TR back into M_.DataList; navigation, insert, modify,
 * open, merge, save and closing call it first and stop when the user chooses to stay. shownPage_
 * holds the page last entered, so pageChanged can tell a real leave of the Edit page.
 * MatListModified drives the save prompt, and loading_ mutes the list listener during this
 * window's own changes.
 */
#include "preproc/ui/MaterialEditorWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "preproc/MaterialBrush.h"
#include "preproc/MaterialFile.h"

namespace nodra {

namespace fs = std::filesystem;

// The sample shape of the edit page: the material's colour in its brush.
class MaterialSwatch : public QWidget {
public:
    // The colour and brush sample of the Edit page; set() stores both and repaints.
    explicit MaterialSwatch(QWidget* parent) : QWidget(parent) { setMinimumSize(80, 40); }
    void set(int32_t color, uint8_t style) {
        color_ = color;
        style_ = style;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        p.setBrush(QBrush(MaterialQColor(color_), MaterialBrushStyle(style_)));
        // Drawn one pixel short on the right and bottom, so the whole outline stays inside the
        // widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    // Blue and solid until the first set() call.
    int32_t color_ = kColorBlue;
    uint8_t style_ = kStyleSolid;
};

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns the language text with this index, or the built-in fallback when that text is empty.
std::string Text(int index, const char* fallback) {
    const std::string t = LangMenuText(index);
    return t.empty() ? fallback : t;
}

constexpr const char* kHelpText =
    "The default material file is loaded when the program starts. The properties of every material may be "
    "edited here and new materials added; save the list to keep the changes for later sessions.\n\n"
    "Conductivities and heat capacities should be design values, such as those of EN ISO 10456 or of the "
    "product's declaration.\n\n"
    "Another material file (*.MTL) can be opened in place of the list or merged into it; materials whose "
    "names are already in the list are kept as they are.";

}  // namespace

MaterialEditorWindow::MaterialEditorWindow(Problem& P, Materials& M, std::function<std::string()> dataDir,
                                           QWidget* parent)
    : QDialog(parent), P_(P), M_(M), dataDir_(std::move(dataDir)) {
    setObjectName(QStringLiteral("MatEditForm"));
    setWindowTitle(QStringLiteral("Material editor"));
    setMinimumSize(435, 380);
    auto* layout = new QVBoxLayout(this);
    buildMenus();
    // The bar made in buildMenus is this dialog's only QMenuBar child, so findChild returns it.
    layout->setMenuBar(findChild<QMenuBar*>());

    Notebook = new QTabWidget(this);
    layout->addWidget(Notebook);
    // The List page is built first and the Edit page second, so the List is tab 0 and the Edit
    // page tab 1; the index checks throughout rely on this.
    buildListPage();
    buildEditPage();

    // Lists the names that the last read or merge found already present; M_.LastDuplicates fills
    // it.
    ReplacedPanel = new QFrame(this);
    ReplacedPanel->setFrameShape(QFrame::StyledPanel);
    auto* rp = new QVBoxLayout(ReplacedPanel);
    ReplaceLabel = new QLabel(ReplacedPanel);
    Memo2 = new QPlainTextEdit(ReplacedPanel);
    Memo2->setReadOnly(true);
    auto* closeReplaced = new QPushButton(QStringLiteral("&Close"), ReplacedPanel);
    rp->addWidget(ReplaceLabel);
    rp->addWidget(Memo2);
    rp->addWidget(closeReplaced, 0, Qt::AlignRight);
    connect(closeReplaced, &QPushButton::clicked, ReplacedPanel, &QWidget::hide);
    ReplacedPanel->hide();
    layout->addWidget(ReplacedPanel);

    connect(Notebook, &QTabWidget::currentChanged, this, &MaterialEditorWindow::pageChanged);
    // Starts as the tab current after the pages are built.
    shownPage_ = Notebook->currentIndex();

    // A read by another part of the program (a data file naming its material file) shows here.
    listener_ = M_.AddListener([this] {
        // Changes made by this window itself are refreshed where they happen, so the listener
        // skips them while loading_ is set.
        if (loading_) return;
        refreshList();
        updateCaption();
        showTotal();
    });
    refreshList();
    updateCaption();
    showTotal();
    resize(520, 460);
}

MaterialEditorWindow::~MaterialEditorWindow() { M_.RemoveListener(listener_); }

void MaterialEditorWindow::buildMenus() {
    auto* bar = new QMenuBar(this);
    // Each action gets an object name, so that action() can find it by that name.
    auto add = [this](QMenu* menu, const char* name, const QString& text, auto handler) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    add(file, "New1", QStringLiteral("&New"), [this] { newList(); });
    add(file, "Open1", QStringLiteral("&Open"), [this] { openFile(false); });
    add(file, "Save1", QStringLiteral("&Save"), [this] { save(); });
    add(file, "SaveAs1", QStringLiteral("Save &As"), [this] { saveAs(); });
    file->addSeparator();
    add(file, "Merge1", QStringLiteral("Merge with material file"), [this] { openFile(true); });
    add(file, "MergeText1", QStringLiteral("Merge with text file format 1"), [this] { mergeText(1); });
    add(file, "MergeText2", QStringLiteral("Merge with text file format 2"), [this] { mergeText(2); });
    // The third text format can be triggered but is not shown in the menu.
    add(file, "MergeText3", QStringLiteral("Merge with text file format 3"), [this] { mergeText(3); })->setVisible(false);
    // The text listing "MyWrite.txt" stays out of sight, as it always has.
    add(file, "Export1", QStringLiteral("Export"), [this] {
        std::string error;
        // Writes the listing with WriteTextLinesAtomic; on failure the error goes to an info box.
        if (!WriteTextLinesAtomic("MyWrite.txt", MaterialListing(M_.DataList), error, NameOrigin::Own, TextSymbols::Kept))
            InfoBox(P_, error);
    })->setVisible(false);
    QMenu* record = bar->addMenu(QStringLiteral("&Record"));
    // On the Edit page the record shown is stored first, as leaving the page stores it: a
    // new or another record in its place must not lose what was typed, nor be stored over it.
    add(record, "InsertRecord1", QStringLiteral("&Insert Record"), [this] {
        if (Notebook->currentIndex() == 1) {
            if (storeShownRecord() == Stored::Stay) return;
            enterEditPage(true);
            return;
        }
        // From the List page, switching tabs raises pageChanged, which starts a new record because
        // of rsNew. On the Edit page the index does not change and no signal comes, which is why
        // enterEditPage is called directly above.
        RecState = TRecState::rsNew;
        Notebook->setCurrentIndex(1);
    });
    add(record, "ModifyRecord1", QStringLiteral("&Modify Record"), [this] {
        // With an empty list there is no record to modify, so nothing happens.
        if (M_.DataList.empty()) return;
        if (Notebook->currentIndex() == 1) {
            if (storeShownRecord() == Stored::Stay || M_.DataList.empty()) return;
            enterEditPage(false);
            return;
        }
        RecState = TRecState::rsEdit;
        Notebook->setCurrentIndex(1);
    });
    add(record, "DeleteRecord1", QStringLiteral("&Delete Record"), [this] { deleteRecord(); });
    add(bar->addMenu(QStringLiteral("&Help")), "Help1", QStringLiteral("&Help"), [this] {
        Notebook->setCurrentIndex(0);
        // Help toggles the panel, first switching to the List page that holds it.
        HelpPanel->setVisible(!HelpPanel->isVisible());
    });
}

void MaterialEditorWindow::buildListPage() {
    auto* page = new QWidget(Notebook);
    auto* v = new QVBoxLayout(page);
    ListBox = new QListWidget(page);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setToolTip(QStringLiteral("Listing of records"));
    v->addWidget(ListBox, 1);
    auto* row = new QHBoxLayout;
    ShowColors = new QCheckBox(QStringLiteral("Show material colors"), page);
    Label3 = new QLabel(page);
    auto* help = new QPushButton(QStringLiteral("&Help"), page);
    row->addWidget(ShowColors);
    row->addStretch(1);
    row->addWidget(Label3);
    row->addWidget(help);
    v->addLayout(row);
    HelpPanel = new QFrame(page);
    HelpPanel->setFrameShape(QFrame::StyledPanel);
    auto* hv = new QVBoxLayout(HelpPanel);
    auto* helpText = new QPlainTextEdit(QString::fromLatin1(kHelpText), HelpPanel);
    helpText->setReadOnly(true);
    auto* closeHelp = new QPushButton(QStringLiteral("&Close help"), HelpPanel);
    hv->addWidget(helpText);
    hv->addWidget(closeHelp, 0, Qt::AlignRight);
    HelpPanel->hide();
    v->addWidget(HelpPanel);
    Notebook->addTab(page, QStringLiteral("&List"));

    // Toggling the colours rebuilds every item, because the colours are set only when items are
    // made.
    connect(ShowColors, &QCheckBox::toggled, this, [this] { refreshList(); });
    connect(help, &QPushButton::clicked, this, [this] { HelpPanel->setVisible(!HelpPanel->isVisible()); });
    connect(closeHelp, &QPushButton::clicked, HelpPanel, &QWidget::hide);
    // A double-clicked name opens in edit mode on the Edit page, through pageChanged.
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] {
        RecState = TRecState::rsEdit;
        Notebook->setCurrentIndex(1);
    });
}

void MaterialEditorWindow::buildEditPage() {
    auto* page = new QWidget(Notebook);
    auto* grid = new QGridLayout(page);
    Label2 = new QLabel(page);
    // Plain text keeps record numbers and language texts from being read as rich text.
    Label2->setTextFormat(Qt::PlainText);
    grid->addWidget(Label2, 0, 0, 1, 3);
    auto field = [page, grid](int row, const char* caption, const char* unit, int maxLength, QLineEdit*& edit) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
        edit = new QLineEdit(page);
        // The input limits match the truncation in FieldsToRecord.
        edit->setMaxLength(maxLength);
        grid->addWidget(edit, row, 1);
        if (unit) grid->addWidget(new QLabel(QString::fromUtf8(unit), page), row, 2);
    };
    field(1, "Name:", nullptr, kMatNameMax, EditName);
    field(2, "Thermal conductivity (x):", "W/(m·K)", kMatValueMax, EditLx);
    field(3, "Thermal conductivity (y):", "W/(m·K)", kMatValueMax, EditLy);
    field(4, "Volumetric heat capacity:", "MJ/(m³·K)", kMatValueMax, EditCap);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditLx->setObjectName(QStringLiteral("EditLx"));
    EditLy->setObjectName(QStringLiteral("EditLy"));
    EditCap->setObjectName(QStringLiteral("EditCap"));
    for (QLineEdit* e : {EditName, EditLx, EditLy, EditCap})
        connect(e, &QLineEdit::textEdited, this, [this] { MatListModified = true; });

    auto* colorRow = new QHBoxLayout;
    ColorPanel = new QFrame(page);
    ColorPanel->setFixedSize(40, 24);
    ColorPanel->setAutoFillBackground(true);
    ColorPanel->setFrameShape(QFrame::Box);
    auto* pick = new QPushButton(QStringLiteral("Pick"), page);
    auto* random = new QPushButton(QStringLiteral("Randomize"), page);
    Shape1 = new MaterialSwatch(page);
    colorRow->addWidget(ColorPanel);
    colorRow->addWidget(pick);
    colorRow->addWidget(random);
    colorRow->addWidget(Shape1, 1);
    grid->addLayout(colorRow, 5, 0, 1, 3);
    connect(pick, &QPushButton::clicked, this, &MaterialEditorWindow::pickColor);
    connect(random, &QPushButton::clicked, this, &MaterialEditorWindow::randomize);

    auto* brushes = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    static const char* const kBrushHints[8] = {"Solid",   "Clear",          "Horizontal",       "Vertical",
                                               "Forward diagonal", "Backward diagonal", "Cross", "Diagonal cross"};
    // The button id is the brush style index, and BrushBtns is indexed the same way, so setStyle
    // can check the button of any style.
    for (int s = 0; s < 8; ++s) {
        auto* b = new QToolButton(page);
        b->setCheckable(true);
        b->setToolTip(QString::fromLatin1(kBrushHints[s]));
        b->setObjectName(QStringLiteral("Brush%1").arg(s));
        QPixmap pm(20, 14);
        pm.fill(Qt::white);
        QPainter painter(&pm);
        painter.setPen(Qt::black);
        painter.setBrush(QBrush(Qt::black, MaterialBrushStyle(static_cast<uint8_t>(s))));
        painter.drawRect(0, 0, 19, 13);
        painter.end();
        b->setIcon(QIcon(pm));
        group->addButton(b, s);
        brushes->addWidget(b);
        BrushBtns[s] = b;
    }
    brushes->addStretch(1);
    grid->addLayout(brushes, 6, 0, 1, 3);
    // idClicked comes only from the user, so a style chosen here marks the list changed; setStyle
    // from code does not.
    connect(group, &QButtonGroup::idClicked, this, [this](int s) {
        setStyle(s);
        MatListModified = true;
    });

    auto* nav = new QHBoxLayout;
    static const char* const kNavHints[4] = {"Goto First Record", "Goto Previous Record", "Goto Next Record",
                                             "Goto Last Record"};
    static const char* const kNavText[4] = {"|<", "<", ">", ">|"};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QToolButton(page);
        b->setText(QString::fromLatin1(kNavText[k]));
        b->setToolTip(QString::fromLatin1(kNavHints[k]));
        nav->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, k] {
            // What was typed is kept as leaving the page keeps it, before another record is shown.
            if (storeShownRecord() == Stored::Stay) return;
            if (M_.DataList.empty()) return;
            const int at = selectedIndex();
            const int last = M_.DataList.count() - 1;
            // k is first, previous, next or last, clamped to the list. On the first entry
            // "previous" stays at 0; on the last entry "next" stays there.
            const int to = k == 0 ? 0 : k == 1 ? std::max(at - 1, 0) : k == 2 ? std::min(at + 1, last) : last;
            go(to);
        });
    }
    nav->addStretch(1);
    UpdateBtn = new QPushButton(QStringLiteral("Update"), page);
    nav->addWidget(UpdateBtn);
    grid->addLayout(nav, 7, 0, 1, 3);
    grid->setRowStretch(8, 1);
    // Returning to the List page raises pageChanged, whose leaveEditPage stores the shown record.
    connect(UpdateBtn, &QPushButton::clicked, this, [this] {
        Notebook->setCurrentIndex(0);
        showTotal();
    });
    Notebook->addTab(page, QStringLiteral("&Edit"));
}

QAction* MaterialEditorWindow::action(const char* objectName) const {
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

int MaterialEditorWindow::selectedIndex() const { return ListBox->currentRow(); }

void MaterialEditorWindow::refreshList() {
    // With no current row the rebuild starts from row 0. The blocker keeps clear() and the rebuild
    // from emitting row changes, and the old row is restored, clamped to the new count.
    const int keep = std::max(ListBox->currentRow(), 0);
    const QSignalBlocker block(ListBox);
    ListBox->clear();
    for (const TRec& r : M_.DataList.entries()) {
        auto* item = new QListWidgetItem(Q(r.MatName), ListBox);
        if (ShowColors->isChecked()) {
            item->setBackground(MaterialListBackground(r.MyColor));
            item->setForeground(MaterialListForeground(r.MyColor));
        }
    }
    if (ListBox->count() > 0) ListBox->setCurrentRow(std::min(keep, ListBox->count() - 1));
}

void MaterialEditorWindow::select(int index) {
    // An index outside the list is ignored, so select(-1) on an empty list does nothing.
    if (index < 0 || index >= ListBox->count()) return;
    ListBox->setCurrentRow(index);
    ListBox->scrollToItem(ListBox->currentItem());
}

void MaterialEditorWindow::go(int index) {
    select(index);
    // The caller passes an index inside the list; navigation clamps it to 0 through count - 1.
    TR = M_.DataList.at(index);
    RecordToFields();
    RecState = TRecState::rsEdit;
}

void MaterialEditorWindow::RecordToFields() {
    // The number shown is the 1-based position of the selected row.
    Label2->setText(Q(Text(721, "Number:") + " " + std::to_string(selectedIndex() + 1)));
    // Signals are blocked as well as textEdited ignoring setText, so no listener on these fields
    // runs while a record loads.
    const QSignalBlocker b1(EditName), b2(EditLx), b3(EditLy), b4(EditCap);
    EditName->setText(Q(TR.MatName));
    EditLx->setText(Q(TR.LxName));
    EditLy->setText(Q(TR.LyName));
    EditCap->setText(Q(TR.CapName));
    setColor(TR.MyColor);
    setStyle(TR.MyStyle);
}

void MaterialEditorWindow::FieldsToRecord() {
    // Each field is cut to its input limit. The validation messages are only shown; the record
    // stays in TR as typed.
    TR.MatName = EditName->text().left(kMatNameMax).toStdString();
    TR.LxName = EditLx->text().left(kMatValueMax).toStdString();
    TR.LyName = EditLy->text().left(kMatValueMax).toStdString();
    TR.CapName = EditCap->text().left(kMatValueMax).toStdString();
    for (const std::string& m : ValidateRecordFields(TR)) InfoBox(P_, m);
}

void MaterialEditorWindow::setColor(int32_t color) {
    // Colour and style live only in TR, the panel and the swatch, not in any field;
    // shownRecordEdited compares them through TR.
    TR.MyColor = color;
    QPalette pal = ColorPanel->palette();
    pal.setColor(QPalette::Window, MaterialQColor(color));
    ColorPanel->setPalette(pal);
    Shape1->set(TR.MyColor, TR.MyStyle);
}

void MaterialEditorWindow::setStyle(int style) {
    // Out-of-range styles are clamped, so 12 becomes 7 and -1 becomes 0; the exclusive button
    // group then unchecks the previous button.
    TR.MyStyle = static_cast<uint8_t>(std::clamp(style, 0, 7));
    const QSignalBlocker block(BrushBtns[TR.MyStyle]);
    BrushBtns[TR.MyStyle]->setChecked(true);
    Shape1->set(TR.MyColor, TR.MyStyle);
}

void MaterialEditorWindow::pickColor() {
    int32_t color = TR.MyColor;
    bool chosen = false;
    // FileDialogOpen stays raised while the modal chooser is open. colorChooser_, when set, takes
    // the place of the Qt colour dialog.
    P_.FileDialogOpen = true;
    if (colorChooser_) {
        chosen = colorChooser_(color);
    } else {
        const QColor c = QColorDialog::getColor(MaterialQColor(TR.MyColor), this);
        chosen = c.isValid();
        if (chosen) color = MaterialColorOf(c);
    }
    P_.FileDialogOpen = false;
    if (!chosen) return;
    setColor(color);
    MatListModified = true;
}

void MaterialEditorWindow::randomize() {
    auto* rng = QRandomGenerator::global();
    // Each of the three bytes is 0 to 254, because bounded(255) excludes 255. They are packed low
    // byte first, for example 10 + 256·20 + 65536·30.
    setColor(static_cast<int32_t>(rng->bounded(255) + 256 * rng->bounded(255) + 65536 * rng->bounded(255)));
    MatListModified = true;
}

void MaterialEditorWindow::showTotal() { Label3->setText(Q(TotalNumberText(M_.DataList.count()))); }

void MaterialEditorWindow::updateCaption() {
    const std::string file = MaterialListFile(M_);
    if (file.empty())
        setWindowTitle(QStringLiteral("Material editor"));
    else
        setWindowTitle(Q(MaterialFileCaption(file)));
}

void MaterialEditorWindow::showReplaced() {
    const int n = static_cast<int>(M_.LastDuplicates.size());
    // Nothing to list leaves the panel as the caller left it; readers hide it before reading.
    if (n == 0) return;
    ReplaceLabel->setText(Q(ReplacedLabelText(n)));
    QStringList lines;
    for (const std::string& name : M_.LastDuplicates) lines << Q(name);
    Memo2->setPlainText(lines.join(QLatin1Char('\n')));
    ReplacedPanel->show();
}

void MaterialEditorWindow::pageChanged(int index) {
    const int from = shownPage_;
    // Leaving Edit for List goes through leaveEditPage, which may force the Edit page back;
    // shownPage_ then changes only if the record was stored.
    if (index == 0 && from == 1) {
        leaveEditPage();
    } else {
        shownPage_ = index;
        // Coming from the List page, a new record is started when one was asked for or when the
        // list has no entry to show.
        if (index == 1 && from == 0) enterEditPage(RecState == TRecState::rsNew || M_.DataList.empty());
    }
    showTotal();
    if (Notebook->currentIndex() == 1) EditName->setFocus();
}

void MaterialEditorWindow::leaveEditPage() {
    if (storeShownRecord() == Stored::Stay) {
        // The Edit tab is restored with the tab widget's signals blocked, so pageChanged does not
        // run again and shownPage_ stays 1.
        const QSignalBlocker block(Notebook);
        Notebook->setCurrentIndex(1);
        return;
    }
    shownPage_ = 0;
    // Stored or abandoned, no record is being edited any more.
    if (RecState == TRecState::rsEdit) RecState = TRecState::rsDefault;
}

bool MaterialEditorWindow::shownRecordEdited() const {
    // A new record always counts as edited, and one in the default state never does.
    if (RecState != TRecState::rsEdit) return RecState == TRecState::rsNew;
    const int at = selectedIndex();
    // An edit with no valid selected row counts as edited.
    if (at < 0 || at >= M_.DataList.count()) return true;
    const TRec& r = M_.DataList.at(at);
    return EditName->text().toStdString() != r.MatName || EditLx->text().toStdString() != r.LxName ||
           EditLy->text().toStdString() != r.LyName || EditCap->text().toStdString() != r.CapName ||
           TR.MyColor != r.MyColor || TR.MyStyle != r.MyStyle;
}

MaterialEditorWindow::Stored MaterialEditorWindow::storeShownRecord() {
    // Off the Edit page, or with nothing changed, there is nothing to store and the caller may go
    // on.
    if (shownPage_ != 1 || !shownRecordEdited()) return Stored::Yes;
    const bool filled = !EditName->text().isEmpty() && !EditLx->text().isEmpty() && !EditLy->text().isEmpty() &&
                        !EditCap->text().isEmpty();
    if (!filled) {
        // Ok keeps the user on the page to finish typing; Cancel drops the record and lets the
        // caller go on.
        if (Ask(P_, "All fields have to be filled in.", Buttons::OkCancel, Answer::Ok) == Answer::Ok) return Stored::Stay;
        RecState = TRecState::rsDefault;
        return Stored::GivenUp;
    }
    FieldsToRecord();
    int at = -1;
    if (RecState == TRecState::rsNew) {
        // Stored, the page shows an entry of the list: editing goes on in its place.
        if (M_.DataList.Add(TR, &at))
            RecState = TRecState::rsEdit;
        else
            InfoBox(P_, TR.MatName + " already exists. This will not be replaced.");
    } else {
        // A new name that another entry already has keeps the old entry as it was (deleting it
        // first would lose it).
        if (!M_.DataList.Replace(selectedIndex(), TR, &at)) InfoBox(P_, TR.MatName + " already exists. This will not be replaced.");
    }
    MatListModified = true;
    loading_ = true;
    refreshList();
    loading_ = false;
    // A refused record leaves at at -1, so the row kept by refreshList stays selected.
    if (at >= 0) select(at);
    showTotal();
    return Stored::Yes;
}

void MaterialEditorWindow::enterEditPage(bool newRecord) {
    if (newRecord) {
        // A new record takes ClearRecord's values. The name field is blanked explicitly, and the
        // number is one past the last entry.
        TR = ClearRecord();
        RecState = TRecState::rsNew;
        Label2->setText(Q(Text(721, "Number:") + " " + std::to_string(M_.DataList.count() + 1)));
        const QSignalBlocker b1(EditName), b2(EditLx), b3(EditLy), b4(EditCap);
        EditName->setText(QString());
        EditLx->setText(Q(TR.LxName));
        EditLy->setText(Q(TR.LyName));
        EditCap->setText(Q(TR.CapName));
        setColor(TR.MyColor);
        setStyle(TR.MyStyle);
        return;
    }
    // Callers pass true whenever the list is empty, because this branch reads the selected entry
    // and falls back to row 0.
    if (selectedIndex() < 0) select(0);
    TR = M_.DataList.at(selectedIndex());
    RecordToFields();
    RecState = TRecState::rsEdit;
}

void MaterialEditorWindow::deleteRecord() {
    const int at = selectedIndex();
    // Without a selected row nothing is deleted.
    if (at < 0) return;
    M_.DataList.Delete(at);
    MatListModified = true;
    loading_ = true;
    refreshList();
    loading_ = false;
    // The selection stays at the same position or moves to the new last row; an emptied list gives
    // -1, which select ignores.
    select(std::min(at, ListBox->count() - 1));
    showTotal();
    // The Edit page held the deleted record: leaving the page would store it over the entry
    // selected now. It shows that entry instead; a new record being typed stays as it is.
    if (shownPage_ == 1 && RecState != TRecState::rsNew) enterEditPage(M_.DataList.empty());
}

std::string MaterialEditorWindow::resolvedMaterialFile() const {
    const std::string file = MaterialListFile(M_);
    // The file the list came from is preferred over the default name.
    if (!file.empty()) return file;
    // A list without a file is offered the default material file's name, as its folder
    // spells it.
    return FindFileNoCase(dataDir_ ? dataDir_() : std::string(), M_.DefaultMtlName);
}

bool MaterialEditorWindow::ReadFile(const std::string& path, bool merge) {
    ReplacedPanel->hide();
    // The read goes through M_ and would notify the listener; loading_ mutes it, and the refresh
    // below is done here instead.
    loading_ = true;
    const bool ok = ReadMaterialFile(P_, M_, path, merge, dataDir_ ? dataDir_() : std::string());
    loading_ = false;
    // A failed read leaves the list view and the Edit page untouched.
    if (!ok) return false;
    refreshList();
    select(0);
    // The Edit page still holds a record of the list before: leaving it would store that
    // record over the entry now selected.
    if (Notebook->currentIndex() == 1) enterEditPage(M_.DataList.empty());
    showTotal();
    if (!merge) updateCaption();
    // A merged list is no longer the file's; an opened one is.
    MatListModified = merge ? MatListModified || M_.LastAdded > 0 : false;
    showReplaced();
    return true;
}

bool MaterialEditorWindow::SaveToFile(const std::string& path, bool newName) {
    std::string error;
    // On failure the list stays marked as changed, so closing still offers to save it.
    if (!SaveMaterialList(P_, M_, path, newName, dataDir_ ? dataDir_() : std::string(), error)) {
        InfoBox(P_, "The material list was not saved: " + error);
        return false;
    }
    MatListModified = false;
    updateCaption();
    return true;
}

void MaterialEditorWindow::openFile(bool merge) {
    // Opened, another file replaces a changed list, which is offered for saving first;
    // merged into, the list keeps what the Edit page shows.
    if (merge ? storeShownRecord() == Stored::Stay : !askToSave()) return;
    // The dialog starts in the data folder. chooser_, when set, replaces the Qt dialog and
    // receives the name through the same string.
    std::string name = dataDir_ ? dataDir_() : std::string();
    bool chosen = false;
    P_.FileDialogOpen = true;
    if (chooser_) {
        chosen = chooser_(false, name);
    } else {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Open material file"), Q(name),
                                                       QStringLiteral("Material files (*.MTL *.mtl)"));
        chosen = !f.isEmpty();
        name = f.toStdString();
    }
    P_.FileDialogOpen = false;
    if (chosen) ReadFile(name, merge);
}

void MaterialEditorWindow::mergeText(int format) {
    if (storeShownRecord() == Stored::Stay) return;
    std::string name = dataDir_ ? dataDir_() : std::string();
    bool chosen = false;
    P_.FileDialogOpen = true;
    if (chooser_) {
        chosen = chooser_(false, name);
    } else {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Merge with text file"), Q(name),
                                                       QStringLiteral("Text files (*.txt *.TXT);;All files (*)"));
        chosen = !f.isEmpty();
        name = f.toStdString();
    }
    P_.FileDialogOpen = false;
    if (!chosen) return;
    ReplacedPanel->hide();
    // The merge notifies the listener as a read does; loading_ mutes it, and the refresh is done
    // below.
    loading_ = true;
    const bool ok = MergeMaterialText(P_, M_, name, format);
    loading_ = false;
    if (!ok) return;
    // A merge that adds nothing leaves the changed flag as it was.
    if (M_.LastAdded > 0) MatListModified = true;
    refreshList();
    // After the merge the Edit page shows an entry of the list again, unless a new record was
    // being typed or the list is empty.
    if (shownPage_ == 1) enterEditPage(RecState == TRecState::rsNew || M_.DataList.empty());
    showTotal();
    showReplaced();
}

// The file the caption names, whatever the data file or the default-material choice name.
bool MaterialEditorWindow::save() {
    // The file gets what the Edit page shows.
    if (storeShownRecord() == Stored::Stay) return false;
    const std::string file = MaterialListFile(M_);
    // A list without a file asks for one through saveAs.
    return file.empty() ? saveAs() : SaveToFile(file);
}

void MaterialEditorWindow::newList() {
    if (!askToSave()) return;
    // What the Edit page shows belongs to the old list (and was stored there when it had
    // been changed): leaving the page must not store it into the new one.
    {
        // The tab switches with signals blocked, so pageChanged cannot store the old record into
        // the emptied list.
        const QSignalBlocker block(Notebook);
        Notebook->setCurrentIndex(0);
        shownPage_ = 0;
    }
    RecState = TRecState::rsDefault;
    ReplacedPanel->hide();
    loading_ = true;
    // The list is rebuilt with only the basic entries that AddBasic provides, and listeners are
    // notified while loading_ is raised, so this window's own listener skips it.
    M_.DataList.Clear();
    M_.DataList.AddBasic();
    M_.NotifyChanged();
    loading_ = false;
    // "NONE" is written as the problem's material file name, and ReadFrom is cleared, so
    // MaterialListFile no longer names the old file.
    P_.MtlFileName = "NONE";
    M_.ReadFrom.clear();
    RecState = TRecState::rsDefault;
    Notebook->setCurrentIndex(0);
    refreshList();
    select(0);
    showTotal();
    updateCaption();
    // Not in any file yet: leaving the editor offers to save it.
    MatListModified = true;
}

bool MaterialEditorWindow::saveAs() {
    if (storeShownRecord() == Stored::Stay) return false;
    // The dialog is offered the list's file, or the default material name found in the data
    // folder.
    std::string name = resolvedMaterialFile();
    bool chosen = false;
    P_.FileDialogOpen = true;
    if (chooser_) {
        chosen = chooser_(true, name);
    } else {
        QFileDialog dialog(this, QStringLiteral("Save material list"), Q(name), QStringLiteral("Material files (*.MTL *.mtl)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets ".MTL".
        dialog.setDefaultSuffix(QStringLiteral("MTL"));
        chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        if (chosen) name = dialog.selectedFiles().front().toStdString();
    }
    P_.FileDialogOpen = false;
    // Cancelling the dialog saves nothing and returns false, like a failed save.
    return chosen && SaveToFile(name, true);
}

bool MaterialEditorWindow::closeQuery() {
    // An empty list cannot be closed, whatever was saved.
    if (M_.DataList.empty()) {
        InfoBox(P_, "There must be at least one defined material!");
        return false;
    }
    return askToSave();
}

bool MaterialEditorWindow::askToSave() {
    // The record being edited is part of the list offered for saving.
    if (storeShownRecord() == Stored::Stay) return false;
    if (!MatListModified) return true;
    Notebook->setCurrentIndex(0);
    // The question names the file in capitals, without its folder.
    const std::string file = UpperCase(fs::path(resolvedMaterialFile()).filename().string());
    const std::string question = LangMenuText(730) + " " + file + " ?" + "\r\n\r\n" + "(" + LangMenuText(731) + ")";
    // No is the default answer. Yes returns whatever save returns, so a cancelled or failed save
    // also stops the caller; Cancel or any other answer stops it too.
    switch (Ask(P_, question, Buttons::YesNoCancel, Answer::No)) {
    case Answer::Yes:
        return save();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

int MaterialEditorWindow::EditThis(int index) {
    // A negative index keeps the current selection. The returned row is the one selected when the
    // modal dialog closes, or -1.
    if (index >= 0) select(index);
    P_.FileDialogOpen = true;
    exec();
    P_.FileDialogOpen = false;
    return selectedIndex();
}

void MaterialEditorWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ReplacedPanel->setVisible(ReplacedPanel->isVisible());
    // Each showing opens on the Edit page; coming from the List page this goes through
    // pageChanged, which loads the selected record or starts a new one.
    Notebook->setCurrentIndex(1);
    // Cleared after the page switch, so loading the shown record does not count as a change.
    MatListModified = false;
    // A scroll requested while the dialog was hidden is done once the list can scroll.
    if (MatListScrollPending && ListBox->currentItem()) {
        ListBox->scrollToItem(ListBox->currentItem());
        MatListScrollPending = false;
    }
}

void MaterialEditorWindow::done(int result) {
    // Esc and the window's own close come here as well as closeEvent: one close rule.
    if (isVisible() && !closeQuery()) return;
    // closeQuery has already stored the shown record, so the tab switches with signals blocked and
    // pageChanged does not store it again.
    const QSignalBlocker block(Notebook);
    Notebook->setCurrentIndex(0);
    shownPage_ = 0;
    MatListModified = false;
    QDialog::done(result);
    // Listeners hear once more after the dialog closes, so other windows pick up the edited list.
    M_.NotifyChanged();
}

}  // namespace nodra
