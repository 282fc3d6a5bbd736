/*
 * The recorder window keeps the per-column record setup in the Problem (column count, chart
 * column, kind, point and lists) and shows the recorder's text in an editable monospaced field. It
 * owns the chart window, and the constructor points the recorder's four callbacks at this window
 * and that chart; the destructor resets them. The flag filling_ stops the table and spin-box
 * signals from writing back while the controls are refilled from the Problem. The flag syncing_
 * stops the editor and the recorder from echoing text to each other. File actions run through
 * chooseFile, which tests can replace through chooser, and then saveTo, while the column dialogs
 * at the end edit one RecColumns entry each.
 */
#include "results/ui/RecorderWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "input/InputRanges.h"
#include "results/Recorder.h"
#include "results/ui/RecorderChartWindow.h"
#include "results/ui/WindowPlaces.h"

namespace fs = std::filesystem;

namespace nodra {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The indices follow the order of the five header labels set in buildPanels; table row r shows
// RecColumns[r + 1], because the record columns count from 1.
enum TableColumn { kColNo = 0, kColKind, kColData, kColX, kColY };

// "####.######": up to six decimals, without trailing zeros.
QString PointText(float v) {
    // Example: 1.5 prints as "1.500000", then loses zeros down to "1.5"; 10 gives "10.000000",
    // then "10.", then "10". The loop ends once the dot is gone, so the zeros of a whole number
    // stay.
    QString t = QString::number(static_cast<double>(v), 'f', 6);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
    return t;
}

}  // namespace

RecorderWindow::RecorderWindow(Problem& P, Recorder& rec, QWidget* parent)
    : QMainWindow(parent), P_(P), rec_(rec) {
    setObjectName(QStringLiteral("RecordForm1"));
    setWindowTitle(QStringLiteral("Record"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The chart is a child of this window, so Qt deletes it with this window, but the Window flag
    // makes it a separate top-level window.
    chart_ = new RecorderChartWindow(P_, rec_, this);
    chart_->setWindowFlag(Qt::Window);
    buildPanels();
    buildMenus();

    // With these hooks the recorder pushes new text and chart points here, and it asks whether the
    // chart is shown before it sends points. Controls are then filled once from the Problem.
    rec_.changed = [this] { syncFromModel(); };
    rec_.chartVisible = [this] { return chart_->isVisible(); };
    rec_.MyUpdate = [this](float value, double time) { chart_->MyUpdate(value, time); };
    rec_.ShowGraphic = [this] { chart_->ShowGraphic(); };
    syncFromModel();
    refreshControls();
    resize(620, 520);
}

// Each of the four hooks set in the constructor is reset, so the recorder never calls into a
// deleted window.
RecorderWindow::~RecorderWindow() {
    // The recorder outlives its window.
    rec_.changed = nullptr;
    rec_.chartVisible = nullptr;
    rec_.MyUpdate = nullptr;
    rec_.ShowGraphic = nullptr;
}

void RecorderWindow::buildPanels() {
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(2, 2, 2, 2);

    OptPanel = new QWidget(central);
    OptPanel->setObjectName(QStringLiteral("OptPanel"));
    auto* h = new QHBoxLayout(OptPanel);
    h->setContentsMargins(0, 0, 0, 0);
    Enabledbtn = new QCheckBox(QStringLiteral("Record enabled"), OptPanel);
    Enabledbtn->setObjectName(QStringLiteral("Enabledbtn"));
    auto* interval = new QPushButton(QStringLiteral("Update interval"), OptPanel);
    interval->setObjectName(QStringLiteral("UpdateIntervalBtn"));
    auto* chartLabel = new QLabel(QStringLiteral("Chart column:"), OptPanel);
    L_ShowGraphicsForColumn = new QSpinBox(OptPanel);
    L_ShowGraphicsForColumn->setObjectName(QStringLiteral("L_ShowGraphicsForColumn"));
    // The range is wider than kMaxRecColumns: setChartColumn puts back the stored value when the
    // number is above the maximum.
    L_ShowGraphicsForColumn->setRange(0, 999);
    const auto button = [&](const char* text, const char* hint, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), OptPanel);
        b->setToolTip(QString::fromUtf8(hint));
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    QPushButton* draw = button("Draw", "Draw current column", "DrawBtn");
    QPushButton* add = button("Add", "Add column to chart", "AddBtn");
    QPushButton* addAll = button("Add all", "Add all columns to chart", "AddAllBtn");
    QPushButton* clear = button("Clear", "Clear all columns except current", "ClearBtn");
    for (QWidget* w : std::initializer_list<QWidget*>{Enabledbtn, interval, chartLabel, L_ShowGraphicsForColumn, draw,
                                                      add, addAll, clear})
        h->addWidget(w);
    h->addStretch();
    v->addWidget(OptPanel);

    TablePanel = new QWidget(central);
    TablePanel->setObjectName(QStringLiteral("TablePanel"));
    auto* tv = new QVBoxLayout(TablePanel);
    tv->setContentsMargins(0, 0, 0, 0);
    auto* th = new QHBoxLayout;
    th->addWidget(new QLabel(QStringLiteral("Number of colums   >"), TablePanel));
    L_NumOfAreas = new QSpinBox(TablePanel);
    L_NumOfAreas->setObjectName(QStringLiteral("L_NumOfAreas"));
    L_NumOfAreas->setRange(0, 999);
    th->addWidget(L_NumOfAreas);
    // The maximum is fixed at build time, so the label never changes.
    MaxRec = new QLabel(QStringLiteral("(Max=") + QString::number(kMaxRecColumns) + QStringLiteral(")"), TablePanel);
    MaxRec->setObjectName(QStringLiteral("MaxRec"));
    th->addWidget(MaxRec);
    TempOkLabel = new QLabel(TablePanel);
    TempOkLabel->setTextFormat(Qt::PlainText);
    TempOkLabel->setObjectName(QStringLiteral("TempOkLabel"));
    TempOkLabel->setStyleSheet(QStringLiteral("color: red"));
    th->addWidget(TempOkLabel);
    th->addStretch();
    tv->addLayout(th);
    // The table has no rows yet: refreshControls sets the row count from P_.NumRecColumns.
    OvcTable1 = new QTableWidget(0, 5, TablePanel);
    OvcTable1->setObjectName(QStringLiteral("OvcTable1"));
    OvcTable1->setHorizontalHeaderLabels(
        {QStringLiteral("Col"), QStringLiteral("Type of output"), QStringLiteral("Data"), QStringLiteral("x [m]"),
         QStringLiteral("y [m]")});
    OvcTable1->verticalHeader()->hide();
    OvcTable1->setColumnWidth(kColNo, 36);
    OvcTable1->setColumnWidth(kColKind, 250);
    OvcTable1->setColumnWidth(kColData, 40);
    // Installed so that eventFilter sees the table's key presses before the table handles them.
    OvcTable1->installEventFilter(this);
    tv->addWidget(OvcTable1);
    v->addWidget(TablePanel);

    EditSteps = new QPlainTextEdit(central);
    EditSteps->setObjectName(QStringLiteral("EditSteps"));
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    EditSteps->setFont(font);
    EditSteps->setStyleSheet(QStringLiteral("color: navy"));
    EditSteps->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A tab stop spans kRecTabSize spaces of the fixed-pitch font, so tabbed columns of the
    // recorded text line up.
    EditSteps->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * kRecTabSize);
    v->addWidget(EditSteps, 1);
    setCentralWidget(central);
    MessBar = new QLabel(this);
    MessBar->setTextFormat(Qt::PlainText);
    MessBar->setObjectName(QStringLiteral("MessBar"));
    statusBar()->addWidget(MessBar, 1);

    // The data is marked unsaved only on a real change. Switching on during a running calculation
    // makes the recorder insert a zero line at once.
    connect(Enabledbtn, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        if (P_.Opt.RecordEnabled != on) P_.DataSaved = false;
        P_.Opt.RecordEnabled = on;
        emit recordEnabledChanged(on);
        if (on && P_.Solving) rec_.InsertZero(P_);
    });
    connect(interval, &QPushButton::clicked, this, [this] { emit updateIntervalRequested(); });
    connect(L_ShowGraphicsForColumn, &QSpinBox::valueChanged, this, [this](int n) {
        if (!filling_) setChartColumn(n);
    });
    connect(L_NumOfAreas, &QSpinBox::valueChanged, this, [this](int n) {
        if (!filling_) setColumnCount(n);
    });
    // The order matters: placeChart returns early for a visible chart, so it runs before show.
    // Clearing leaves only the default series, which ShowGraphic then reloads for the chosen
    // column.
    connect(draw, &QPushButton::clicked, this, [this] {
        setStatus("");
        setChartColumn(L_ShowGraphicsForColumn->value());
        placeChart();
        chart_->show();
        chart_->raise();
        chart_->clearseries();
        chart_->ShowGraphic();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        setChartColumn(L_ShowGraphicsForColumn->value());
        chart_->AddToChart();
    });
    // refreshControls reads every control again from the Problem once the chart has gone through
    // all the columns.
    connect(addAll, &QPushButton::clicked, this, [this] {
        chart_->AddAllToChart();
        refreshControls();
    });
    connect(clear, &QPushButton::clicked, this, [this] { chart_->clearseries(); });
    // Setting the current cell inside this handler fires it again with the kind column, which
    // returns at the column test, so the dialog opens once.
    connect(OvcTable1, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (filling_ || row < 0 || col != kColData) return;
        // Entering "Data" moves to the kind and opens the column's dialog.
        OvcTable1->setCurrentCell(row, kColKind);
        openDataDialog(row);
    });
    // The text must parse as a number inside kRecorderPointRange, or it is dropped. Either way
    // fillRow writes the cell again from the stored value, under filling_, so this handler does
    // not run again for that write.
    connect(OvcTable1, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (filling_ || (col != kColX && col != kColY)) return;
        RecColumnRec& c = P_.RecColumns[static_cast<std::size_t>(row + 1)];
        double v = 0;
        const QTableWidgetItem* item = OvcTable1->item(row, col);
        if (item && ParseDouble(item->text().toStdString(), v) && kRecorderPointRange.contains(v)) {
            (col == kColX ? c.px : c.py) = static_cast<float>(v);
            P_.DataSaved = false;
        }
        fillRow(row);
    });
    connect(EditSteps, &QPlainTextEdit::textChanged, this, [this] { editorChanged(); });
}

// Example: with 3 rows, Right or Tab in the y column of row 2 goes to (2 + 1) % 3 = 0, column 0,
// and the key is consumed. The rows > 0 test keeps the modulo off zero.
bool RecorderWindow::eventFilter(QObject* watched, QEvent* event) {
    // Moving right from the last column goes on at the first column of the next row, and
    // from the last row back to the first.
    if (watched == OvcTable1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int rows = OvcTable1->rowCount();
        if ((key == Qt::Key_Right || key == Qt::Key_Tab) && rows > 0 && OvcTable1->currentColumn() == kColY) {
            OvcTable1->setCurrentCell((OvcTable1->currentRow() + 1) % rows, kColNo);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void RecorderWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_ = file->menuAction();
    file->addAction(QStringLiteral("&Open..."), QKeySequence(QStringLiteral("Ctrl+O")), this, [this] { openClick(); });
    file->addAction(QStringLiteral("&Save"), QKeySequence(QStringLiteral("Ctrl+S")), this, [this] { saveClick(); });
    file->addAction(QStringLiteral("Save &As..."), this, [this] { saveAsClick(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // Edit actions work on the text field; the enabled states are set each time the menu opens.
    QAction* undo = edit->addAction(QStringLiteral("&Undo"), EditSteps, &QPlainTextEdit::undo);
    QAction* redo = edit->addAction(QStringLiteral("&Redo"), EditSteps, &QPlainTextEdit::redo);
    edit->addSeparator();
    QAction* cut = edit->addAction(QStringLiteral("Cu&t"), EditSteps, &QPlainTextEdit::cut);
    QAction* copy = edit->addAction(QStringLiteral("&Copy"), EditSteps, &QPlainTextEdit::copy);
    QAction* paste = edit->addAction(QStringLiteral("&Paste"), EditSteps, &QPlainTextEdit::paste);
    // textCursor returns a copy, but removing its selection still edits the field's document.
    QAction* del = edit->addAction(QStringLiteral("&Delete"), this, [this] { EditSteps->textCursor().removeSelectedText(); });
    QAction* all = edit->addAction(QStringLiteral("&Select All"), EditSteps, &QPlainTextEdit::selectAll);
    edit->addSeparator();
    // Cancel is the default answer; a visible chart is redrawn so it stops showing the cleared
    // data.
    edit->addAction(QStringLiteral("Clear all"), this, [this] {
        if (Ask(P_, LangMenuText(827), Buttons::YesCancel, Answer::Cancel) != Answer::Yes) return;
        rec_.clear();
        if (chart_->isVisible()) chart_->ShowGraphic();
    });
    connect(edit, &QMenu::aboutToShow, this, [=, this] {
        const bool sel = EditSteps->textCursor().hasSelection();
        undo->setEnabled(EditSteps->document()->isUndoAvailable());
        redo->setEnabled(EditSteps->document()->isRedoAvailable());
        cut->setEnabled(sel && !EditSteps->isReadOnly());
        copy->setEnabled(sel);
        del->setEnabled(sel && !EditSteps->isReadOnly());
        paste->setEnabled(EditSteps->canPaste());
        all->setEnabled(!EditSteps->document()->isEmpty());
    });

    QMenu* opt = menuBar()->addMenu(QStringLiteral("&Options"));
    showPanels_ = opt->addAction(QStringLiteral("Show panels"));
    showPanels_->setCheckable(true);
    showPanels_->setChecked(true);
    connect(showPanels_, &QAction::toggled, this, [this](bool on) {
        OptPanel->setVisible(on);
        TablePanel->setVisible(on);
    });
    // Kept, with the File menu, so that EnableItems and DisableItems can switch it.
    validate_ = opt->addAction(QStringLiteral("&Validate"), this, [this] { validate(); });
    timeString_ = opt->addAction(QStringLiteral("&Record with time string"));
    timeString_->setCheckable(true);
    timeString_->setChecked(rec_.recordWithTimeString);
    // This choice goes only to the recorder and does not mark the data unsaved, unlike the
    // scientific format below.
    connect(timeString_, &QAction::toggled, this, [this](bool on) { rec_.recordWithTimeString = on; });
    scientific_ = opt->addAction(QStringLiteral("Scientific format"));
    scientific_->setCheckable(true);
    connect(scientific_, &QAction::toggled, this, [this](bool on) {
        if (filling_) return;
        // Both are kept in the data file: a change is one Exit, New and Open ask about.
        if (P_.Opt.Scientificformat1 != on) P_.DataSaved = false;
        P_.Opt.Scientificformat1 = on;
    });
    QAction* graphics = menuBar()->addAction(QStringLiteral("&Graphics"));
    graphics->setObjectName(QStringLiteral("Graphics1"));
    connect(graphics, &QAction::triggered, this, [this] { Graphics1Click(); });
}

// The counts are clamped to 1..kMaxRecColumns before any control reads them. filling_ stays set
// while the spin boxes and rows are written, so their signals do not call setColumnCount or
// setChartColumn.
void RecorderWindow::refreshControls() {
    filling_ = true;
    P_.NumRecColumns = std::clamp(P_.NumRecColumns, 1, kMaxRecColumns);
    P_.RecChartColumn = std::clamp(P_.RecChartColumn, 1, kMaxRecColumns);
    Enabledbtn->setChecked(P_.Opt.RecordEnabled);
    scientific_->setChecked(P_.Opt.Scientificformat1);
    L_NumOfAreas->setValue(P_.NumRecColumns);
    L_ShowGraphicsForColumn->setValue(P_.RecChartColumn);
    OvcTable1->setRowCount(P_.NumRecColumns);
    for (int r = 0; r < P_.NumRecColumns; ++r) fillRow(r);
    filling_ = false;
    layoutPanels();
}

// Example: 2 columns give 25 * 2 + 95 = 145 pixels and 5 give 220; from 6 columns up the height
// stays at 220.
void RecorderWindow::layoutPanels() {
    // 25 pixels per column and 95 for the rest, no higher than at six columns.
    const int h = P_.NumRecColumns >= 6 ? 220 : 25 * P_.NumRecColumns + 95;
    TablePanel->setFixedHeight(h);
}

// The old filling_ is saved and put back, so a call from refreshControls leaves the flag set for
// the rows after this one.
void RecorderWindow::fillRow(int row) {
    const bool was = filling_;
    filling_ = true;
    const RecColumnRec& c = P_.RecColumns[static_cast<std::size_t>(row + 1)];
    const auto cell = [&](int col, const QString& text, bool editable) {
        auto* item = new QTableWidgetItem(text);
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable) f |= Qt::ItemIsEditable;
        item->setFlags(f);
        OvcTable1->setItem(row, col, item);
    };
    cell(kColNo, QString::number(row + 1), false);
    // The combo box is made once per row and reused. Its handler looks up the row when activated
    // instead of capturing it, then passes the row and the chosen index to kindChanged.
    auto* kind = qobject_cast<QComboBox*>(OvcTable1->cellWidget(row, kColKind));
    if (!kind) {
        kind = new QComboBox(OvcTable1);
        kind->setObjectName(QStringLiteral("kind%1").arg(row + 1));
        for (const std::string& t : RecColumnKindTexts()) kind->addItem(Q(t));
        OvcTable1->setCellWidget(row, kColKind, kind);
        connect(kind, &QComboBox::activated, this, [this, kind](int index) {
            for (int r = 0; r < OvcTable1->rowCount(); ++r)
                if (OvcTable1->cellWidget(r, kColKind) == kind) kindChanged(r, index);
        });
    }
    {
        // Setting the index here must not reach kindChanged, which would mark the data unsaved.
        const QSignalBlocker block(kind);
        kind->setCurrentIndex(std::clamp(c.colkind, 0, 5));
    }
    // Kinds 1, 4 and 5 have a list or line behind the "..." cell, whose dialog opens when the cell
    // is entered. Kinds 2 and 3 have a point with editable x and y; other kinds leave these cells
    // empty.
    const bool hasData = c.colkind == 1 || c.colkind == 4 || c.colkind == 5;
    const bool point = c.colkind == 2 || c.colkind == 3;
    cell(kColData, hasData ? QStringLiteral("...") : QString(), false);
    cell(kColX, point ? PointText(c.px) : QString(), point);
    cell(kColY, point ? PointText(c.py) : QString(), point);
    filling_ = was;
}

// The row is filled again so the data, x and y cells match the new kind.
void RecorderWindow::kindChanged(int row, int kind) {
    P_.RecColumns[static_cast<std::size_t>(row + 1)].colkind = kind;
    P_.DataSaved = false;
    fillRow(row);
}

// Kind 1 edits boundaries, 4 modified areas and 5 a line; every other kind has no dialog.
void RecorderWindow::openDataDialog(int row) {
    const int column = row + 1;
    switch (P_.RecColumns[static_cast<std::size_t>(column)].colkind) {
    case 1: EditRecBounds(this, P_, column); break;
    case 4: EditRecModAreas(this, P_, column); break;
    case 5: EditRecLine(this, P_, column); break;
    default: break;
    }
}

// Zero is ignored. Above the maximum, a message is shown and the spin box gets the stored count
// back, with its signal blocked so this method does not run again.
void RecorderWindow::setColumnCount(int n) {
    if (n < 1) return;
    if (n > kMaxRecColumns) {
        InfoBox(P_, "Max number of columns is " + std::to_string(kMaxRecColumns));
        const QSignalBlocker block(L_NumOfAreas);
        L_NumOfAreas->setValue(P_.NumRecColumns);
        return;
    }
    P_.NumRecColumns = n;
    P_.DataSaved = false;
    refreshControls();
}

// Example: with 4 columns, 7 becomes 4 and the spin box is set to 4. 0 is ignored, and above
// kMaxRecColumns the stored column is put back. While solving, the chart is redrawn for the new
// column at once.
void RecorderWindow::setChartColumn(int n) {
    if (n > kMaxRecColumns) {
        const QSignalBlocker block(L_ShowGraphicsForColumn);
        L_ShowGraphicsForColumn->setValue(P_.RecChartColumn);
        return;
    }
    if (n > 0) n = std::min(n, P_.NumRecColumns);
    if (n < 1) return;
    P_.RecChartColumn = n;
    if (L_ShowGraphicsForColumn->value() != n) {
        const QSignalBlocker block(L_ShowGraphicsForColumn);
        L_ShowGraphicsForColumn->setValue(n);
    }
    if (P_.Solving && chart_) chart_->ShowGraphic();
}

// syncing_ stops editorChanged, fired by the text change below, from pushing the same text back to
// the recorder.
void RecorderWindow::syncFromModel() {
    if (syncing_) return;
    syncing_ = true;
    const auto& lines = rec_.lines();
    const int n = static_cast<int>(lines.size());
    // The append path needs a run in progress, no lost lines and an editor still holding exactly
    // shownLines_ blocks. An empty document still counts one block, so shownLines_ 0 always takes
    // the full rewrite.
    if (P_.Solving && n >= shownLines_ && EditSteps->blockCount() == shownLines_) {
        // A run appends: only the last line and the new ones are written.
        QString tail;
        for (int k = shownLines_ - 1; k < n; ++k) {
            if (k > shownLines_ - 1) tail += QLatin1Char('\n');
            tail += Q(lines[static_cast<std::size_t>(k)]);
        }
        QTextCursor c(EditSteps->document());
        c.movePosition(QTextCursor::End);
        c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        c.insertText(tail);
        EditSteps->setTextCursor(c);
    } else {
        EditSteps->setPlainText(Q(rec_.text()));
    }
    shownLines_ = n;
    TempOkLabel->setText(Q(rec_.TempOkLabel));
    syncing_ = false;
}

// The recorder's line count is read back after setText, so the next append in syncFromModel starts
// from the same count.
void RecorderWindow::editorChanged() {
    if (syncing_) return;
    syncing_ = true;
    rec_.setText(EditSteps->toPlainText().toStdString());
    shownLines_ = static_cast<int>(rec_.lines().size());
    syncing_ = false;
    // The message appears only when the field is editable.
    if (!EditSteps->isReadOnly()) setStatus(" " + LangMenuText(351));
}

// Any new message replaces a note from the last Open, so that note no longer counts as shown.
void RecorderWindow::setStatus(const std::string& text) {
    MessBar->setText(Q(text));
    loadNoteShown_ = false;
}
QString RecorderWindow::statusText() const { return MessBar->text(); }
QString RecorderWindow::editorText() const { return EditSteps->toPlainText(); }

// The check box is blocked, so its handler does not run, and the signal is sent here by hand.
void RecorderWindow::MyInit() {
    P_.Opt.RecordEnabled = false;
    const QSignalBlocker block(Enabledbtn);
    Enabledbtn->setChecked(false);
    emit recordEnabledChanged(false);
}

void RecorderWindow::EnableItems() {
    fileMenu_->setEnabled(true);
    validate_->setEnabled(true);
    EditSteps->setReadOnly(false);
    EditSteps->setEnabled(true);
}

// The field becomes read-only but stays enabled, so its text can still be scrolled, selected and
// copied.
void RecorderWindow::DisableItems() {
    fileMenu_->setEnabled(false);
    validate_->setEnabled(false);
    EditSteps->setReadOnly(true);
}

void RecorderWindow::validate() {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    setStatus(" Please wait...");
    const RecValidation v = rec_.ValidateSteps();
    QApplication::restoreOverrideCursor();
    setStatus(v.status);
    if (v.errorLine > 0) {
        // The line of the first error: the caret at its end.
        QTextCursor c(EditSteps->document()->findBlockByNumber(v.errorLine - 1));
        c.movePosition(QTextCursor::EndOfBlock);
        EditSteps->setTextCursor(c);
    }
}

std::string RecorderWindow::dataFolder() const { return fs::path(P_.CurrentFileName).parent_path().string(); }

// A chooser set for tests replaces both dialogs. FileDialogOpen is true only while a dialog is
// open. A name with no extension gets ".rec" on Save, so "out" becomes "out.rec" while "out.txt"
// stays as it is.
bool RecorderWindow::chooseFile(bool save, std::string& name) {
    if (chooser) return chooser(save, name);
    P_.FileDialogOpen = true;
    const QString start = name.empty() ? Q(dataFolder()) : Q(name);
    const QString chosen =
        save ? QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), start,
                                            QStringLiteral("Recorded values (*.rec)"))
             : QFileDialog::getOpenFileName(this, QStringLiteral("Open"), start,
                                            QStringLiteral("Recorded values (*.rec);;Function values (*.fun)"));
    P_.FileDialogOpen = false;
    if (chosen.isEmpty()) return false;
    name = chosen.toStdString();
    if (save && fs::path(name).extension().empty()) name += ".rec";
    return true;
}

// A repair report is logged even when the save fails, and the error box appears only when there is
// a reason to show.
bool RecorderWindow::saveTo(const std::string& name, NameOrigin origin) {
    std::string repaired, error;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const bool saved = SaveRecordFileInTurn(P_, rec_, name, origin, kRecordWindowWaitSeconds, repaired, error);
    QApplication::restoreOverrideCursor();
    if (!repaired.empty()) host().log(repaired);
    if (!saved) {
        if (!error.empty()) InfoBox(P_, error);
        return false;
    }
    // The file holds the text now: what the last Open left out of it no longer holds.
    if (loadNoteShown_) setStatus("");
    setWindowTitle(Q(Recorder::CaptionFor(name)));
    return true;
}

// It returns false when the dialog is cancelled or the save fails, so openClick and MyCloseQuery
// can stop.
bool RecorderWindow::saveClick() {
    if (rec_.RecFileName.empty()) return saveAsClick();
    return saveTo(rec_.RecFileName, NameOrigin::Chosen);
}

// Without a record file name, the suggestion is the data file's stem passed through UpperCase with
// ".rec", in the data file's folder.
bool RecorderWindow::saveAsClick() {
    std::string name = rec_.RecFileName;
    if (name.empty()) {
        fs::path data(P_.CurrentFileName);
        name = (data.parent_path() / (UpperCase(data.stem().string()) + ".rec")).string();
    }
    if (!chooseFile(true, name)) return false;
    return saveTo(name, NameOrigin::Chosen);
}

// Only changed, non-empty text is asked about, with No as the default. Answering Yes and then
// failing or cancelling the save stops the Open.
void RecorderWindow::openClick() {
    if (rec_.modified && !rec_.empty()) {
        const Answer a = Ask(P_, LangMenuText(697) + "?", Buttons::YesNoCancel, Answer::No);
        if (a == Answer::Cancel) return;
        if (a == Answer::Yes && !saveClick()) return;
    }
    std::string name = rec_.RecFileName;
    // The ".REC" file beside the data file, looked up with FindFileNoCase, is suggested only if it
    // exists; otherwise the dialog starts from an empty name.
    if (name.empty()) {
        fs::path data(P_.CurrentFileName);
        const std::string beside = FindFileNoCase(data.parent_path().string(), data.filename().replace_extension(".REC").string());
        if (fs::exists(beside)) name = beside;
    }
    if (!chooseFile(false, name)) return;
    std::string error;
    if (!rec_.LoadFromFile(name, error)) {
        InfoBox(P_, error);
        return;
    }
    setWindowTitle(Q(Recorder::CaptionFor(name)));
    // What this file's load left out, or nothing: the words of an earlier load no longer hold.
    setStatus(rec_.loadNote.empty() ? std::string() : " " + rec_.loadNote);
    loadNoteShown_ = !rec_.loadNote.empty();
    if (chart_->isVisible()) chart_->ShowGraphic();
}

// True lets the close go on: unchanged or empty text, No, or a finished save. Yes is the default
// answer.
bool RecorderWindow::MyCloseQuery() {
    if (!rec_.modified || rec_.empty()) return true;
    if (!P_.BatchMode) show();
    const Answer a = Ask(P_, LangMenuText(822), Buttons::YesNoCancel, Answer::Yes);
    if (a == Answer::No) return true;
    if (a == Answer::Cancel) return false;
    std::string name = rec_.RecFileName;
    if (name.empty()) {
        fs::path data(P_.CurrentFileName);
        name = (data.parent_path() / (UpperCase(data.stem().string()) + ".rec")).string();
    }
    // Cancelling the dialog keeps the program open.
    if (!P_.BatchMode && !chooseFile(true, name)) return false;
    // A batch job saves under the name made from the data file's without a dialog: never
    // through a link.
    return saveTo(name, P_.BatchMode ? NameOrigin::Own : NameOrigin::Chosen);
}

// Nothing is asked when the text is already empty.
void RecorderWindow::ClearList() {
    if (rec_.empty()) return;
    // A batch job keeps the rows of the file it loaded.
    if (Ask(P_, LangMenuText(821), Buttons::YesNo, P_.BatchMode ? Answer::No : Answer::Yes) != Answer::Yes) return;
    rec_.clear();
    if (chart_->isVisible()) chart_->ShowGraphic();
}

// The same action hides a visible chart. From kRecLongText lines up it first asks, since drawing
// that many takes a while.
void RecorderWindow::Graphics1Click() {
    setStatus("");
    if (chart_->isVisible()) {
        chart_->hide();
        return;
    }
    const int n = static_cast<int>(rec_.lines().size());
    if (n >= kRecLongText &&
        Ask(P_, "There are " + std::to_string(n) + " lines. This will take a while.", Buttons::OkCancel, Answer::Ok) !=
            Answer::Ok)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    placeChart();
    chart_->show();
    chart_->raise();
    QApplication::restoreOverrideCursor();
}

// A chart already shown, or a hidden or minimized recorder window, keeps its place. Otherwise the
// chart moves only when it has never been moved or its frame covers this window's head.
void RecorderWindow::placeChart() {
    if (chart_->isVisible() || !isVisible() || isMinimized()) return;
    // The head of this window: title bar, menus and, while the panels are shown, the button
    // row. A chart that would open over it moves beside this window.
    const QMargins own = FrameMarginsOf(this, QMargins());
    const QRect frame = geometry().marginsAdded(own);
    const QWidget* last = OptPanel->isVisible() ? OptPanel : static_cast<QWidget*>(menuBar());
    // The global y of the bottom pixel row of the button row, or of the menu bar when the panels
    // are hidden.
    const int headBottom = last->mapToGlobal(QPoint(0, last->height() - 1)).y();
    const QRect head(frame.left(), frame.top(), frame.width(), headBottom - frame.top() + 1);
    // A chart never shown is framed as this window is.
    const QMargins margins = FrameMarginsOf(chart_, own);
    const QRect chartFrame = chart_->geometry().marginsAdded(margins);
    // Never placed, it would open in the middle of the screen, over this window.
    if (chart_->testAttribute(Qt::WA_Moved) && !chartFrame.intersects(head)) return;
    // Without any screen the chart keeps its place.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    SetWindowFrame(chart_, ChartBesideRecorder(s->availableGeometry(), frame, headBottom, chartFrame.size()), margins);
}

// ---- Column dialogs ----------------------------------------------------------------------

namespace {

// The list dialogs: a text field parsed at every change, with the count of numbers kept.
class ListDialog : public QDialog {
public:
    // The limit goes to ParseRecList with each edit. OK does not check the text, and the caller
    // stores it as typed. The extra layout, between the field and the buttons, lets a caller add
    // its own controls.
    ListDialog(QWidget* parent, const QString& caption, const QString& fieldName, const std::string& text, int limit)
        : QDialog(parent), limit_(limit) {
        setWindowTitle(caption);
        auto* v = new QVBoxLayout(this);
        field = new QLineEdit(Q(text), this);
        field->setObjectName(fieldName);
        count = new QLabel(this);
        count->setObjectName(QStringLiteral("CountLabel"));
        v->addWidget(new QLabel(QStringLiteral("Example: \"1-3 5 7-9\" => 1 2 3 5 7 8 9"), this));
        auto* h = new QHBoxLayout;
        h->addWidget(field, 1);
        h->addWidget(count);
        v->addLayout(h);
        extra = new QVBoxLayout;
        v->addLayout(extra);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        v->addWidget(box);
        connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(field, &QLineEdit::textChanged, this, [this] { recount(); });
        recount();
    }
    // Only the count that ParseRecList returns is shown; the parsed numbers are dropped.
    void recount() {
        std::vector<int32_t> kept;
        const int n = ParseRecList(field->text().toStdString(), limit_, kept);
        count->setText(QStringLiteral("(") + QString::number(n) + QStringLiteral(" ") + Q(LangMenuText(303)) +
                       QStringLiteral(")"));
    }
    QLineEdit* field = nullptr;
    QLabel* count = nullptr;
    QVBoxLayout* extra = nullptr;

private:
    int limit_;
};

}  // namespace

// A column outside 1..kMaxRecColumns opens no dialog. On OK the text is stored and parsed for the
// column against P.NumBounds; Cancel changes nothing.
bool EditRecBounds(QWidget* parent, Problem& P, int column) {
    if (column < 1 || column > kMaxRecColumns) return false;
    RecColumnRec& c = P.RecColumns[static_cast<std::size_t>(column)];
    ListDialog d(parent, QStringLiteral("List of boundaries"), QStringLiteral("L_Boundstring"), c.boundlist,
                 P.NumBounds);
    d.setObjectName(QStringLiteral("GetRecForm1"));
    if (d.exec() != QDialog::Accepted) return false;
    c.boundlist = d.field->text().toStdString();
    ParseRecBounds(P, column);
    P.DataSaved = false;
    return true;
}

bool EditRecModAreas(QWidget* parent, Problem& P, int column) {
    if (column < 1 || column > kMaxRecColumns) return false;
    RecColumnRec& c = P.RecColumns[static_cast<std::size_t>(column)];
    ListDialog d(parent, QStringLiteral("Q, sum of int. mod. areas i1, i2,.. [W/m]"), QStringLiteral("L_ModAreasstring"),
                 c.arealist, P.NumModAreas);
    d.setObjectName(QStringLiteral("GetRecForm2"));
    // The four sides drawn around a square: upper above, lower below, left and right beside.
    auto* grid = new QGridLayout;
    // Index 0 is upper, 1 lower, 2 left and 3 right, the same order as c.sides.
    const char* names[4] = {"Upper", "Lower", "Left", "Right"};
    QCheckBox* sides[4];
    for (int k = 0; k < 4; ++k) {
        sides[k] = new QCheckBox(QString::fromUtf8(names[k]), &d);
        sides[k]->setObjectName(QString::fromUtf8(names[k]));
        sides[k]->setChecked(c.sides[static_cast<std::size_t>(k)] != 0);
    }
    auto* square = new QLabel(&d);
    square->setFixedSize(40, 40);
    square->setFrameShape(QFrame::Box);
    grid->addWidget(sides[0], 0, 1, Qt::AlignCenter);
    grid->addWidget(sides[2], 1, 0);
    grid->addWidget(square, 1, 1, Qt::AlignCenter);
    grid->addWidget(sides[3], 1, 2);
    grid->addWidget(sides[1], 2, 1, Qt::AlignCenter);
    d.extra->addLayout(grid);
    if (d.exec() != QDialog::Accepted) return false;
    c.arealist = d.field->text().toStdString();
    // Each side is stored as 1 when checked and 0 when not, before the area list is parsed.
    for (int k = 0; k < 4; ++k) c.sides[static_cast<std::size_t>(k)] = sides[k]->isChecked() ? 1 : 0;
    ParseRecModAreas(P, column);
    P.DataSaved = false;
    return true;
}

// Each spin box runs from 0 to the mesh count in its direction, capped at 999, so a stored value
// outside that range shows clamped. OK stores all four values, and Cancel leaves the column
// unchanged.
bool EditRecLine(QWidget* parent, Problem& P, int column) {
    if (column < 1 || column > kMaxRecColumns) return false;
    RecColumnRec& c = P.RecColumns[static_cast<std::size_t>(column)];
    QDialog d(parent);
    d.setObjectName(QStringLiteral("GetRecForm3"));
    d.setWindowTitle(QStringLiteral("Q, through line  [W/m]"));
    auto* v = new QVBoxLayout(&d);
    auto* grid = new QGridLayout;
    const auto field = [&](const char* name, const char* label, int value, int max, int row, int col) {
        auto* s = new QSpinBox(&d);
        s->setObjectName(QString::fromUtf8(name));
        s->setRange(0, std::max(0, std::min(max, 999)));
        s->setValue(value);
        grid->addWidget(new QLabel(QString::fromUtf8(label), &d), row, col * 2);
        grid->addWidget(s, row, col * 2 + 1);
        return s;
    };
    QSpinBox* i1 = field("flowlinei1", "I1", c.li1, P.NumMeshPointsX, 0, 0);
    QSpinBox* j1 = field("flowlinej1", "J1", c.lj1, P.NumMeshPointsY, 0, 1);
    QSpinBox* i2 = field("flowlinei2", "I2", c.li2, P.NumMeshPointsX, 1, 0);
    QSpinBox* j2 = field("flowlinej2", "J2", c.lj2, P.NumMeshPointsY, 1, 1);
    v->addLayout(grid);
    v->addWidget(new QLabel(QStringLiteral("Line should be horisontal or vertical."), &d));
    v->addWidget(new QLabel(QStringLiteral("Heat flows are positive in x- and y-directions."), &d));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    v->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted) return false;
    c.li1 = i1->value(), c.lj1 = j1->value(), c.li2 = i2->value(), c.lj2 = j2->value();
    P.DataSaved = false;
    return true;
}

}  // namespace nodra
