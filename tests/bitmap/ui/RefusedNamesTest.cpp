// Every file the bitmap editor reads by name (a picture opened or pasted, a CAD drawing or a
// picture in the CAD viewer, a drawing script run or opened), given a named pipe, a folder, a
// link to a device or a file it may not read: nothing waits, the picture stays as it was, and
// the box says why in the core's words.
#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <functional>
#include <string>

#include "bitmap/ui/BitmapEditorWindow.h"
#include "bitmap/ui/CadViewerWindow.h"
#include "bitmap/ui/ImageEditor.h"
#include "bitmap/ui/ScriptWindow.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/NotRegularFiles.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/TempFolder.h"
#include "preproc/MaterialList.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

// Stands in for the desktop: records the files handed to the person's text editor.
class DesktopOpener : public QObject {
    Q_OBJECT
public:
    DesktopOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~DesktopOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

std::string Refusal(const NotRegularName& n) {
    return n.unreadable ? n.path + " cannot be opened: Permission denied."
                       : n.path + " is not a regular file (" + n.kind + ").";
}

}  // namespace

TEST(BitmapEditorRefusedNames, NothingWaitsAndEachBoxSaysWhy) {
    ScriptedHost host;
    ScopedHost scoped(host);
    Problem P;
    Materials M;
    TempFolder dir;
    BitmapEditorWindow w(P, M);
    w.show();
    const QImage picture = w.cntImageEditor()->Picture().copy();
    w.findChild<QAction*>(QStringLiteral("BtnCadImport"))->trigger();
    auto* viewer = w.findChild<CadViewerWindow*>();
    ASSERT_NE(viewer, nullptr);
    w.findChild<QAction*>(QStringLiteral("Script1"))->trigger();
    auto* script = w.findChild<ScriptWindow*>();
    ASSERT_NE(script, nullptr);
    DesktopOpener desktop;

    struct Way {
        const char* what;
        const char* ext;
        std::function<void(const QString&)> read;
        std::function<std::string(const std::string& refusal, const std::string& file)> box;
    };
    const auto same = [](const std::string& refusal, const std::string&) { return refusal; };
    const Way ways[] = {
        {"File > Open", ".png",
         [&](const QString& name) {
             w.chooseOpenName = [name] { return name; };
             w.findChild<QAction*>(QStringLiteral("Open1"))->trigger();
         },
         [](const std::string& refusal, const std::string& file) { return "Could not create bitmap! " + file + ": " + refusal; }},
        {"Edit > Paste from file", ".png",
         [&](const QString& name) {
             w.chooseOpenName = [name] { return name; };
             w.findChild<QAction*>(QStringLiteral("PasteFromFile1"))->trigger();
         },
         same},
        {"CAD viewer, a drawing", ".dxf",
         [&](const QString& name) {
             viewer->chooseOpenName = [name] { return name; };
             viewer->action("btnOpen")->trigger();
         },
         same},
        {"CAD viewer, a picture", ".png",
         [&](const QString& name) {
             viewer->chooseOpenName = [name] { return name; };
             viewer->action("btnOpen")->trigger();
         },
         same},
        {"Script, Run", ".txt",
         [&](const QString& name) {
             script->SetScriptFile(name);
             QTest::mouseClick(script->Button2, Qt::LeftButton);
         },
         same},
        {"Script, Open", ".txt",
         [&](const QString& name) {
             script->SetScriptFile(name);
             QTest::mouseClick(script->Button3, Qt::LeftButton);
         },
         same},
    };
    int made = 0;
    for (const Way& way : ways) {
        TempFolder names;  // fresh names for every way
        for (const NotRegularName& n : MakeNotRegularNames(names.path(), way.ext)) {
            SCOPED_TRACE(std::string(way.what) + ": " + n.path);
            ++made;
            host.infos.clear();
            PipeWatch watch(n.path, 3);
            {
                const ScopedUnprivileged as(n.unreadable);
                way.read(QString::fromStdString(n.path));
            }
            watch.finish();
            EXPECT_FALSE(watch.waitedOn()) << "waited on the pipe";
            ASSERT_EQ(host.infos.size(), 1u);
            EXPECT_EQ(host.infos[0], way.box(Refusal(n), std::filesystem::path(n.path).filename().string()));
            EXPECT_EQ(w.cntImageEditor()->Picture(), picture);
        }
    }
    EXPECT_TRUE(desktop.opened.isEmpty()) << "a script that cannot be read was handed to the desktop";
    EXPECT_GE(made, 6 * 3);
}

#include "RefusedNamesTest.moc"
