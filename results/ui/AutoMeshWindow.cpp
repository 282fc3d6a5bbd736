/*
 * Builds the "Automatic mesh and L2D" window and hands each user action to the AutoMesh model: the
 * two buttons call AnalyzeBtnClick and ResetBtnClick, the two lists pass their new index to
 * ComboBox1Change and ComboBox2Change, and the Options check writes the model's CalculateL2D. The
 * model answers through two hooks the constructor installs: linesChanged makes the window append
 * the model's new lines to the read-only memo, and startEnabled enables or disables the start
 * button. The hooks are set before loadSettings and the first syncLines, so the first display
 * already goes through them. The same file holds the Guess dialog, which reads three value and
 * count pairs and shows the texts that guess2 and guess3 return for them.
 */
#include "results/ui/AutoMeshWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "input/ui/PrintStrings.h"
#include "results/AutoMesh.h"

namespace nodra {

// The printer is owned by the window for its whole life, so what "Print setup..." chooses is still
// in force for a later "Print text to current printer".
AutoMeshWindow::AutoMeshWindow(AutoMesh& model, QWidget* parent)
    : QMainWindow(parent), m_(model), printer_(std::make_unique<QPrinter>()) {
    setObjectName(QStringLiteral("CENForm"));
    setWindowTitle(QStringLiteral("Automatic mesh and L2D"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    AnalyzeBtn = new QToolButton(central);
    AnalyzeBtn->setObjectName(QStringLiteral("AnalyzeBtn"));
    AnalyzeBtn->setText(QStringLiteral("Start calc"));
    ResetBtn = new QToolButton(central);
    ResetBtn->setObjectName(QStringLiteral("ResetBtn"));
    ResetBtn->setText(QStringLiteral("Reset"));
    auto* diff = new QLabel(QStringLiteral(" Max diff:  "), central);
    diff->setToolTip(QStringLiteral("Max diff of boundary heat flows between mesh solutions"));
    ComboBox1 = new QComboBox(central);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // ComboBox1Change receives the position in this list, 0 to 4, and loadSettings clamps the
    // stored setting to that range.
    ComboBox1->addItems({QStringLiteral("2% "), QStringLiteral("1% CEN"), QStringLiteral("0.1%"), QStringLiteral("0.01%"),
                         QStringLiteral("All levels")});
    auto* factor = new QLabel(QStringLiteral("Mesh factor: "), central);
    factor->setToolTip(QStringLiteral("Increase number of cells in each direction between solutions"));
    ComboBox2 = new QComboBox(central);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Three factors: positions 0 to 2, the range loadSettings clamps the stored setting to.
    ComboBox2->addItems({QStringLiteral("1.5"), QStringLiteral("2"), QStringLiteral("2.5")});
    for (QWidget* w : std::initializer_list<QWidget*>{AnalyzeBtn, ResetBtn, diff, ComboBox1, factor, ComboBox2})
        top->addWidget(w);
    top->addStretch();
    layout->addLayout(top);

    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The result lines are columns: a fixed-pitch face keeps them in line.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Where no fixed-pitch "Courier New" is installed, the system's fixed font takes its place so
    // the columns still line up.
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    Memo1->setFont(font);
    layout->addWidget(Memo1);
    setCentralWidget(central);

    QMenu* editor = menuBar()->addMenu(QStringLiteral("Editor"));
    editor->addAction(QStringLiteral("Copy text to clipboard"), this, [this] {
        // The whole text is selected as well, so the user sees what went to the clipboard.
        Memo1->selectAll();
        QApplication::clipboard()->setText(Memo1->toPlainText());
    });
    // Only the model's lines are cleared here; the memo empties once syncLines sees a list shorter
    // than the lines it has already shown.
    editor->addAction(QStringLiteral("Clear text"), this, [this] { m_.clearLines(); });
    editor->addAction(QStringLiteral("Print setup..."), this, [this] {
        Problem& P = m_.problem();
        // FileDialogOpen is held true for as long as the modal dialog runs and is cleared as soon
        // as it returns.
        P.FileDialogOpen = true;
        QPrintDialog dialog(printer_.get(), this);
        dialog.exec();
        P.FileDialogOpen = false;
    });
    QAction* print = editor->addAction(QStringLiteral("Print text to current printer"), this,
                                       [this] { PrintStrings(m_.problem(), m_.lines, *printer_); });
    print->setObjectName(QStringLiteral("Printtexttocurrentprinter1"));
    editor->addAction(QStringLiteral("Font"), this, [this] {
        Problem& P = m_.problem();
        P.FileDialogOpen = true;
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, Memo1->font(), this);
        P.FileDialogOpen = false;
        if (ok) Memo1->setFont(chosen);
    });
    QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
    CalculateL3D1 = options->addAction(QStringLiteral("Calculate L2D"));
    CalculateL3D1->setObjectName(QStringLiteral("CalculateL3D1"));
    CalculateL3D1->setCheckable(true);
    connect(CalculateL3D1, &QAction::toggled, this, [this](bool on) { m_.CalculateL2D = on; });
    options->addAction(QStringLiteral("Get current BC temperatures and calculate flows"), this, [this] {
        // With L2D not active, the user gets message 276 and the flows window is not shown;
        // showL2DFlows is also skipped while no one has set it.
        if (!m_.problem().L2DActive) {
            InfoBox(m_.problem(), LangMenuText(276));
            return;
        }
        if (showL2DFlows) showL2DFlows();
    });

    connect(AnalyzeBtn, &QToolButton::clicked, this, [this] {
        {
            // The menu check is first set to the model's flag with its toggled signal blocked, so
            // the model is not written while the check is being set.
            const QSignalBlocker block(CalculateL3D1);
            CalculateL3D1->setChecked(m_.CalculateL2D);
        }
        // The model's flag wins over any earlier state of the menu, and the check and the model
        // agree before the run starts.
        m_.CalculateL2D = CalculateL3D1->isChecked();
        m_.AnalyzeBtnClick();
    });
    connect(ResetBtn, &QToolButton::clicked, this, [this] { m_.ResetBtnClick(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) { m_.ComboBox1Change(i); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int i) { m_.ComboBox2Change(i); });

    // Both hooks capture this window, so the model must not call them after the window is gone.
    m_.hooks.linesChanged = [this] { syncLines(); };
    m_.hooks.startEnabled = [this](bool on) { AnalyzeBtn->setEnabled(on); };
    loadSettings();
    syncLines();
    resize(620, 480);
}

AutoMeshWindow::~AutoMeshWindow() = default;

void AutoMeshWindow::loadSettings() {
    // With signals blocked, setting the lists and the check from the stored options does not call
    // back into the model's change handlers.
    const QSignalBlocker b1(ComboBox1), b2(ComboBox2), b3(CalculateL3D1);
    // A stored value outside the list is brought into it: 7 selects position 4 ("All levels"), -2
    // selects position 0.
    ComboBox1->setCurrentIndex(std::clamp(m_.problem().Opt.CENComboBox1, 0, 4));
    ComboBox2->setCurrentIndex(std::clamp(m_.problem().Opt.CENComboBox2, 0, 2));
    CalculateL3D1->setChecked(m_.CalculateL2D);
}

// shown_ counts the model's lines already in the memo, so only newer lines are appended. When the
// model holds fewer lines than that (after clearing or a reset) the memo starts again from empty:
// with shown_ 5 and 3 lines, the memo is cleared and those 3 lines are appended.
void AutoMeshWindow::syncLines() {
    if (m_.lines.size() < shown_) {
        Memo1->clear();
        shown_ = 0;
    }
    for (; shown_ < m_.lines.size(); ++shown_) Memo1->appendPlainText(QString::fromStdString(m_.lines[shown_]));
    // Pending paint and other events run without user input, so lines appear during a long
    // calculation while clicks and keys wait.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- Guess ----------------------------------------------------------------------------------

GuessWindow::GuessWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GuessForm"));
    setWindowTitle(QStringLiteral("Guess"));
    auto* grid = new QGridLayout(this);
    // Count fields accept whole numbers; value fields accept -9999.9999 to 9999.9999 with four
    // decimals, the point as separator.
    const auto field = [this](const char* name, bool integer) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (integer) {
            e->setValidator(new QIntValidator(e));
        } else {
            auto* v = new QDoubleValidator(-9999.9999, 9999.9999, 4, e);
            v->setLocale(QLocale::c());
            v->setNotation(QDoubleValidator::StandardNotation);
            e->setValidator(v);
        }
        return e;
    };
    grid->addWidget(new QLabel(QStringLiteral("q or T"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("N"), this), 0, 2);
    // Pointers to the member pointers let one loop create and store the fields v1 to v3 and N1 to
    // N3.
    QLineEdit** values[3] = {&v1, &v2, &v3};
    QLineEdit** counts[3] = {&N1, &N2, &N3};
    const char* vn[3] = {"v1", "v2", "v3"};
    const char* nn[3] = {"N1", "N2", "N3"};
    for (int k = 0; k < 3; ++k) {
        grid->addWidget(new QLabel(QString::number(k + 1), this), k + 1, 0);
        *values[k] = field(vn[k], false);
        *counts[k] = field(nn[k], true);
        grid->addWidget(*values[k], k + 1, 1);
        grid->addWidget(*counts[k], k + 1, 2);
    }
    G1 = new QLabel(this);
    G2 = new QLabel(this);
    G3 = new QLabel(this);
    G1->setObjectName(QStringLiteral("G1"));
    G2->setObjectName(QStringLiteral("G2"));
    G3->setObjectName(QStringLiteral("G3"));
    grid->addWidget(G1, 4, 0, 1, 3);
    grid->addWidget(G2, 5, 0, 1, 3);
    grid->addWidget(G3, 6, 0, 1, 3);
    auto* guess = new QPushButton(QStringLiteral("&Guess"), this);
    guess->setObjectName(QStringLiteral("GuessBtn"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    grid->addWidget(guess, 7, 1);
    grid->addWidget(close, 7, 2);
    connect(guess, &QPushButton::clicked, this, &GuessWindow::GuessClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void GuessWindow::GuessClick() {
    const auto real = [](QLineEdit* e) { return e->text().trimmed().toDouble(); };
    const auto whole = [](QLineEdit* e) { return e->text().trimmed().toInt(); };
    float q = 0;
    // Counts go in row order and values in reverse row order: row 1 and 2 pass N1, N2, then v2
    // before v1. The same q, starting at 0, goes to both guess2 calls.
    G1->setText(QStringLiteral("1+2: ") + QString::fromStdString(guess2(whole(N1), whole(N2), q, real(v2), real(v1))));
    G2->setText(QStringLiteral("2+3: ") + QString::fromStdString(guess2(whole(N2), whole(N3), q, real(v3), real(v2))));
    // guess3 takes 1 and N1, the three values from row 3 back to row 1, then N3 and N2.
    G3->setText(QStringLiteral("1+2+3: ") + QString::fromStdString(guess3(1, whole(N1), real(v3), real(v2), real(v1),
                                                                             whole(N3), whole(N2))));
}

}  // namespace nodra
