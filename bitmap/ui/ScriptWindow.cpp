#include "bitmap/ui/ScriptWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "bitmap/BitmapColor.h"
#include "bitmap/DrawingScript.h"
#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/CadViewerWindow.h"
#include "bitmap/ui/ImageEditor.h"
#include "bitmap/ui/StandardDrawer.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/ui/BringToFront.h"
#include "input/ui/CheckedReadFile.h"
#include "preproc/MaterialList.h"

namespace nodra {

// A tool window of the bitmap editor: the window manager keeps it over the editor, also when
// the editor comes forward with a dialog of its own (Save As) and stays in front afterwards.
ScriptWindow::ScriptWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ScriptForm"));
    setWindowTitle(QStringLiteral("Script"));
    Button1 = new QPushButton(QStringLiteral("Set script file"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3 = new QPushButton(QStringLiteral("Open"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button2 = new QPushButton(QStringLiteral("Run script"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    CBEmpty = new QCheckBox(QStringLiteral("Empty bitmap before running script"), this);
    CBEmpty->setObjectName(QStringLiteral("CBEmpty"));
    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName(QStringLiteral("Label1"));
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, Label1, Button3, Button2, CBEmpty}) layout->addWidget(w);
    connect(Button1, &QPushButton::clicked, this, [this] {
        const QString name = chooseOpenName ? chooseOpenName()
                                            : QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("(*.txt)"));
        if (!name.isEmpty()) SetScriptFile(name);
    });
    connect(Button3, &QPushButton::clicked, this, [this] { openScript(); });
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (onRun) onRun();
    });
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void ScriptWindow::SetScriptFile(const QString& fileName) {
    file_ = fileName;
    Label1->setText(fileName);
    if (QFileInfo::exists(fileName)) {
        Button3->setEnabled(true);
        Button2->setEnabled(true);
        Button2->setFocus();
    }
}

void ScriptWindow::openScript() {
    if (file_.isEmpty() || !QFileInfo::exists(file_)) {
        if (info) info(LangMenuText(406) + ": " + file_.toStdString());
        return;
    }
    // A name the program cannot read (a pipe, a folder, a device) is not handed on either.
    if (CheckedReadFile f(file_); !f.open(QIODevice::ReadOnly)) {
        if (info) info(f.whyNot().toStdString());
        return;
    }
    // The person edits the script in their own text editor; the text is shown here as well,
    // so it can be read beside the picture also where no editor is set up.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file_).absoluteFilePath()));
    showText();
}

void ScriptWindow::showText() {
    CheckedReadFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) {
        if (info) info(f.whyNot().toStdString());
        return;
    }
    auto* view = new QDialog(this);
    view->setObjectName(QStringLiteral("ScriptText"));
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(QFileInfo(file_).fileName());
    auto* text = new QPlainTextEdit(view);
    text->setReadOnly(true);
    text->setPlainText(QString::fromStdString(DrawingScriptText(f.readAll().toStdString())));
    text->setFont(QFont(QStringLiteral("monospace")));
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(text);
    view->resize(560, 420);
    view->show();
}

void DoScript(BitmapEditorWindow& bitmap, Problem& P, Materials& M, const QString& fileName, bool emptyFirst) {
    ImageEditor& ed = *bitmap.cntImageEditor();
    ed.SetForeColor(kBlackRgb);
    ed.SetBackColor(kWhiteRgb);
    CheckedReadFile f(fileName);
    if (fileName.isEmpty() || !f.exists()) return;
    if (!f.open(QIODevice::ReadOnly)) {
        InfoBox(P, f.whyNot().toStdString());
        return;
    }
    if (!ed.hasPicture()) return;
    const QByteArray bytes = f.readAll();
    const QString step = bitmap.cmpStandardDrawer()->objectName();
    // Floating pixels land where they are shown before the script draws (or whitens), and a
    // text being typed is given up: neither belongs on the picture the script leaves.
    ed.SettleChanges();
    if (emptyFirst) {
        // White at the same size, as a step of its own: the picture before stays in the undo list.
        ed.Canvas().fill(kWhiteRgb);
        ed.PictureChanged();
        ed.SaveUndo(step);
        ed.SetTool(0);
    }
    ScriptEnvironment env;
    env.list = &M.DataList;
    env.addMaterial = [&](int index) {
        M.CurrentMaterialIndex = index;
        bitmap.MyAddMaterial();
    };
    env.log = [](const std::string& line) { host().log(line); };
    env.message = [&P](const std::string& text) { InfoBox(P, text); };
    const ScriptRunResult r = RunDrawingScript(DrawingScriptText(bytes.toStdString()), ed.Canvas(), env);
    bitmap.CurrentMaterialColor = r.currentMaterialColor;
    ed.PictureChanged();
    // One step for the whole run, also when it stopped early: Undo takes all of it back.
    ed.SaveUndo(step);
    if (!r.refused.empty()) {
        std::string text = "Lines not drawn:";
        for (size_t k = 0; k < r.refused.size() && k < 20; ++k) text += "\n" + r.refused[k];
        if (r.refused.size() > 20) text += "\n... " + std::to_string(r.refused.size() - 20) + " more";
        InfoBox(P, text);
    }
}

void AttachCadViewerAndScripts(BitmapEditorWindow& bitmap, Problem& P, Materials& M) {
    auto* script = new ScriptWindow(&bitmap);
    script->info = [&P](const std::string& text) { InfoBox(P, text); };
    script->onRun = [&bitmap, &P, &M, script] { DoScript(bitmap, P, M, script->scriptFile(), script->CBEmpty->isChecked()); };
    auto* viewer = new CadViewerWindow(&bitmap, &bitmap);

    for (QAction* a : bitmap.menuBar()->actions())
        if (a->menu() && a->text().remove(QLatin1Char('&')) == QLatin1String("Edit")) {
            QAction* s = a->menu()->addAction(QStringLiteral("Script"));
            s->setObjectName(QStringLiteral("Script1"));
            QObject::connect(s, &QAction::triggered, script, [script] { BringToFront(script); });
        }
    QAction* cad = bitmap.addColorBarButton(QStringLiteral("CAD import"), "BtnCadImport");
    // Also a minimised viewer comes back.
    QObject::connect(cad, &QAction::triggered, viewer, [viewer] { BringToFront(viewer); });
}

}  // namespace nodra
