// The desktop file, the zip backup, the system information and the update check as the main
// window offers them. The update check talks to a small HTTP server of the test's own on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <minizip/unzip.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QRegularExpression>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/ui/SolveWindow.h"
#include "fixtures/QtTestApplication.h"
#include "results/ui/BoundaryFlowWindow.h"
#include "preproc/MaterialFile.h"
#include "preproc/MaterialList.h"
#include "shell/DesktopFile.h"
#include "shell/Folders.h"
#include "shell/ui/DesktopCommands.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MessageWindow.h"
#include "shell/ui/ShellStartup.h"
#include "shell/ui/SysInfoWindow.h"
#include "shell/ui/UpdateWindow.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
using nodra::testing::Touch;
namespace fs = std::filesystem;

namespace {

// Answers GET requests from a table of paths; anything else is a 404. Only 127.0.0.1.
class TinyHttpServer : public QObject {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> requested;

    TinyHttpServer() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

private:
    void serve(QTcpSocket* s) {
        QByteArray& buffer = pending_[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
        const std::string path = first.size() > 1 ? first[1].toStdString() : std::string();
        pending_.erase(s);
        requested.push_back(path);
        const auto it = files.find(path);
        QByteArray reply;
        if (it == files.end()) {
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        } else {
            reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                    QByteArray::number(static_cast<qsizetype>(it->second.size())) + "\r\nConnection: close\r\n\r\n" +
                    QByteArray::fromStdString(it->second);
        }
        s->write(reply);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> pending_;
};

class ShellWindowsTest : public ::testing::Test {
protected:
    ShellWindowsTest() : P(std::make_unique<Problem>()), scope(h) {
        for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(v);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        savedFolders = TheFolders();
        TheFolders().DataDir = WithSlash(dataDir.str());
        // A data folder as the program keeps it, with its default material file, so the start
        // reports nothing.
        std::filesystem::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl", dataDir / "Default.mtl");
        window = std::make_unique<MainWindow>(*P, clock);
        window->show();
        desktop = window->findChild<DesktopCommands*>();
        updates = window->findChild<UpdateWindow*>();
        // Other windows may report what the temporary data folder lacks (a material file).
        h.infos.clear();
    }
    ~ShellWindowsTest() override {
        window.reset();
        TheFolders() = savedFolders;
    }

    QAction* action(const char* name) const {
        auto* a = window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Info > About, then its "Check for updates" button.
    void openUpdateWindow() {
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("AboutBox") && w->isVisible())
                    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnUpdates")), Qt::LeftButton);
        });
        action("About1")->trigger();
    }
    // Types the server's address into the update window and presses "Check for updates".
    void check(const std::string& server) {
        auto* edit = updates->findChild<QLineEdit*>(QStringLiteral("EditServer"));
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(server));
        QSignalSpy done(updates, &UpdateWindow::finished);
        QTest::mouseClick(updates->findChild<QPushButton*>(QStringLiteral("BtnCheck")), Qt::LeftButton);
        if (done.isEmpty()) { ASSERT_TRUE(done.wait(10000)); }
    }
    void download() {
        QSignalSpy done(updates, &UpdateWindow::finished);
        QTest::mouseClick(updates->findChild<QPushButton*>(QStringLiteral("BtnDownLoad")), Qt::LeftButton);
        if (done.isEmpty()) { ASSERT_TRUE(done.wait(10000)); }
    }
    std::string report() const { return updates->report().toStdString(); }

    KeepCurrentFolder keep;
    TempFolder settingsDir, dataDir, files;
    Folders savedFolders;
    std::unique_ptr<Problem> P;
    ScriptedHost h;
    ScopedHost scope;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    DesktopCommands* desktop = nullptr;
    UpdateWindow* updates = nullptr;
};

}  // namespace

TEST_F(ShellWindowsTest, DesktopFileRoundTripRestoresWindowPlaces) {
    ASSERT_NE(desktop, nullptr);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_GE(screen.width(), 640);
    ASSERT_GE(screen.height(), 480);
    // A window of another subsystem joins by its name alone (a stand-in while the
    // post-processor does not exist).
    QWidget* post = desktop->window("PostForm");
    if (!post) {
        post = new QWidget(window.get(), Qt::Window);
        post->setObjectName(QStringLiteral("PostForm"));
    }
    QWidget* solve = window->solveWindow();
    QWidget* sets = window->boundaryFlowWindow();
    QWidget* debug = window->messageWindow();
    ASSERT_EQ(desktop->window("solvefm"), solve);
    ASSERT_EQ(desktop->window("PostForm"), post);

    struct Place {
        QWidget* w;
        QRect saved;
        bool shown;
    };
    Place places[] = {{post, QRect(40, 50, 300, 200), true},
                      {solve, QRect(60, 70, 0, 0), false},
                      {sets, QRect(80, 90, 320, 240), true},
                      {debug, QRect(100, 110, 250, 150), false}};
    for (Place& p : places) {
        p.w->move(p.saved.topLeft());
        if (!p.saved.isEmpty()) p.w->resize(p.saved.size());
        p.w->setVisible(p.shown);
    }
    action("LoadDesktopAtStart1")->setChecked(true);
    std::string chosen;
    desktop->setFileChooser([&chosen](bool, std::string& name) {
        name = chosen;
        return true;
    });
    chosen = files / "layout.des";
    action("SaveDesktop1")->trigger();
    ASSERT_TRUE(fs::exists(chosen));

    // Everything moves, hides and shows differently; the check mark goes off.
    for (Place& p : places) {
        p.w->move(p.saved.topLeft() + QPoint(37, 41));
        p.w->resize(200, 120);
        p.w->setVisible(!p.shown);
    }
    action("LoadDesktopAtStart1")->setChecked(false);
    action("LoadDesktop1")->trigger();
    EXPECT_TRUE(action("LoadDesktopAtStart1")->isChecked());
    for (const Place& p : places) {
        SCOPED_TRACE(p.w->objectName().toStdString());
        EXPECT_EQ(p.w->pos(), p.saved.topLeft());
    }
    // Sizes of the windows whose lines carry and apply them.
    EXPECT_EQ(post->size(), QSize(300, 200));
    EXPECT_EQ(sets->size(), QSize(320, 240));
    EXPECT_EQ(debug->size(), QSize(250, 150));
    // Visibility where the file applies it; the post-processor's and the solve window's stay.
    EXPECT_TRUE(sets->isVisible());
    EXPECT_FALSE(debug->isVisible());
    EXPECT_FALSE(post->isVisible());
    EXPECT_TRUE(solve->isVisible());
    EXPECT_TRUE(h.infos.empty());
}

TEST_F(ShellWindowsTest, PlacesThatDoNotFitTheScreenAreIgnored) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QWidget* debug = window->messageWindow();
    debug->move(30, 30);
    debug->resize(200, 100);
    DesktopLayout layout = desktop->currentLayout();
    WindowPlace& d = layout.windows[8];  // the message window
    const WindowPlace bad[] = {{5, 5, 9, 100, true},
                               {5, 5, 100, 9, true},
                               {screen.width() - 50, 5, 100, 100, true},
                               {5, 0, 100, 100, true},
                               {5, screen.height() - 99, 100, 100, true}};
    for (const WindowPlace& p : bad) {
        d = p;
        std::string error;
        ASSERT_TRUE(WriteDesktopFile(files / "bad.des", layout, error));
        desktop->ReadDesktopFile(files / "bad.des");
        EXPECT_EQ(debug->pos(), QPoint(30, 30));
        EXPECT_EQ(debug->size(), QSize(200, 100));
    }
    // A line that cannot be read: a warning naming the file, the lines before it applied.
    Touch(files / "broken.des", "NODRA\r\n9000\r\n0\r\n10 10 300 300 1  a\r\nten 10 300 300 1  b\r\n");
    desktop->ReadDesktopFile(files / "broken.des");
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "Wrong window sizes in file " + (files / "broken.des"));
}

TEST_F(ShellWindowsTest, StartUpAndCloseUseTheDataFolderDesktopFile) {
    const std::string path = dataDir / "NODRA.DES";
    // None yet: the status line says it will be made.
    ShellStartUp(*window);
    ASSERT_FALSE(h.statuses.empty());
    EXPECT_EQ(h.statuses.back(), "Desktop file NODRA.DES not found. Will be created...");
    // Not ours.
    Touch(path, "SOMETHING ELSE\r\n");
    ShellStartUp(*window);
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "Desktop file NODRA.DES not OK.");
    // Flag 0: only the check mark is read.
    QWidget* debug = window->messageWindow();
    DesktopLayout layout;
    layout.windows[8] = {120, 130, 240, 160, true};
    std::string error;
    ASSERT_TRUE(WriteDesktopFile(path, layout, error));
    action("LoadDesktopAtStart1")->setChecked(true);
    ShellStartUp(*window);
    EXPECT_FALSE(action("LoadDesktopAtStart1")->isChecked());
    EXPECT_NE(debug->pos(), QPoint(120, 130));
    // Flag 1: the places are applied.
    layout.loadAtStart = true;
    ASSERT_TRUE(WriteDesktopFile(path, layout, error));
    ShellStartUp(*window);
    EXPECT_TRUE(action("LoadDesktopAtStart1")->isChecked());
    EXPECT_EQ(debug->pos(), QPoint(120, 130));
    EXPECT_EQ(debug->size(), QSize(240, 160));
    EXPECT_TRUE(debug->isVisible());

    // Closing writes the file with the windows as they were when the close began (the
    // message window is still shown then), and the check mark cleared now.
    fs::remove(path);
    debug->move(140, 150);
    action("LoadDesktopAtStart1")->setChecked(false);
    P->DataSaved = true;
    ASSERT_TRUE(window->close());
    const DesktopContent written = ReadDesktopFile(path);
    ASSERT_TRUE(written.opened);
    EXPECT_FALSE(written.loadAtStart);
    EXPECT_EQ(written.windows[8].Left, 140);
    EXPECT_EQ(written.windows[8].Top, 150);
    EXPECT_TRUE(written.windows[8].Visible);
}

// File > Exit closes the result windows and hides the input windows before the main window
// closes: the file still holds each window as it stood when Exit was chosen.
TEST_F(ShellWindowsTest, ExitWritesTheWindowsAsTheyStoodWhenExitWasChosen) {
    const std::string path = dataDir / "NODRA.DES";
    QWidget* sets = window->boundaryFlowWindow();
    QWidget* bc = desktop->window("BCform");
    QWidget* debug = window->messageWindow();
    ASSERT_TRUE(sets && bc && debug);
    struct Place {
        QWidget* w;
        int line;  // 0-based window line of the file
        QPoint at;
        QRect shown{};
    };
    Place places[] = {{bc, 5, QPoint(30, 40)}, {sets, 6, QPoint(120, 140)}, {debug, 8, QPoint(60, 300)}};
    for (Place& p : places) {
        p.w->show();
        p.w->move(p.at);
        p.shown = QRect(p.w->pos(), p.w->size());
    }
    P->DataSaved = true;
    action("Exit1")->trigger();
    ASSERT_FALSE(window->isVisible());
    const DesktopContent written = ReadDesktopFile(path);
    ASSERT_TRUE(written.opened);
    for (const Place& p : places) {
        SCOPED_TRACE(p.w->objectName().toStdString());
        const WindowPlace& w = written.windows[static_cast<std::size_t>(p.line)];
        EXPECT_TRUE(w.Visible);
        EXPECT_EQ(QRect(w.Left, w.Top, w.Width, w.Height), p.shown);
    }
    EXPECT_EQ(written.windows[6].Left, 120);
    EXPECT_EQ(written.windows[6].Top, 140);
}

// The desktop file read at start is written back byte for byte when the program closes with
// nothing moved, start after start, and after Options > Load desktop file as well: the windows
// it shows stand where it puts their frames, and those it hides keep the places it gives them.
TEST_F(ShellWindowsTest, StartAndCloseGiveBackTheDesktopFileTheyRead) {
    const std::string path = dataDir / "NODRA.DES";
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Some windows shown and moved before the file is read, as a person leaves them.
    window->boundaryFlowWindow()->show();
    window->messageWindow()->show();
    window->messageWindow()->move(300, 200);
    DesktopLayout layout = desktop->currentLayout();
    layout.loadAtStart = true;
    int placed = 0, hidden = 0;
    bool applied[kDesktopWindows] = {};
    for (int k = 0; k < kDesktopWindows; ++k) {
        const DesktopWindow& d = DesktopWindows()[static_cast<std::size_t>(k)];
        QWidget* w = desktop->window(d.name);
        if (!w) continue;
        WindowPlace& p = layout.windows[static_cast<std::size_t>(k)];
        const QSize size =
            d.appliesSize ? w->size().boundedTo(QSize(300, 220)).expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize())
                          : w->size();
        p = {20 + 25 * k, 15 + 18 * k, size.width(), size.height(), d.appliesVisibility ? k % 2 == 1 : w->isVisible()};
        if (!WindowFitsScreen(p.Left, p.Top, d.withSize ? p.Width : 100, d.withSize ? p.Height : 100, screen.width(),
                              screen.height())) {
            p = desktop->currentLayout().windows[static_cast<std::size_t>(k)];
            continue;
        }
        applied[k] = true;
        ++placed;
        if (d.appliesVisibility && !p.Visible) ++hidden;
    }
    ASSERT_GE(placed, 6);
    ASSERT_GE(hidden, 2);
    std::string error;
    ASSERT_TRUE(WriteDesktopFile(path, layout, error)) << error;

    // Read at start: the windows shown stand with their frames where the file puts them, and
    // the close writes every window the file placed where it placed it (a window that fits
    // its size to what it shows, as the boundary conditions do, keeps its own size).
    ShellStartUp(*window);
    for (int k = 0; k < kDesktopWindows; ++k) {
        const DesktopWindow& d = DesktopWindows()[static_cast<std::size_t>(k)];
        const WindowPlace& p = layout.windows[static_cast<std::size_t>(k)];
        QWidget* w = desktop->window(d.name);
        if (!w || !applied[k]) continue;
        SCOPED_TRACE(d.name);
        if (d.appliesVisibility) {
            EXPECT_EQ(w->isVisible(), p.Visible);
        }
        if (w->isVisible()) {
            EXPECT_EQ(w->pos(), QPoint(p.Left, p.Top));
        }
    }
    P->DataSaved = true;
    ASSERT_TRUE(window->close());
    const std::string written = ReadBytes(path);
    const DesktopContent first = ReadDesktopFile(path);
    for (int k = 0; k < kDesktopWindows; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (!applied[k]) continue;
        SCOPED_TRACE(DesktopWindows()[i].name);
        EXPECT_EQ(first.windows[i].Left, layout.windows[i].Left);
        EXPECT_EQ(first.windows[i].Top, layout.windows[i].Top);
        EXPECT_EQ(first.windows[i].Visible, layout.windows[i].Visible);
    }

    // Started and closed again with nothing moved, twice over: the same file.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        window = std::make_unique<MainWindow>(*P, clock);
        window->show();
        desktop = window->findChild<DesktopCommands*>();
        ShellStartUp(*window);
        P->DataSaved = true;
        ASSERT_TRUE(window->close());
        EXPECT_EQ(ReadBytes(path), written);
    }

    // The windows moved, hidden and shown otherwise, then the file loaded from the menu.
    window = std::make_unique<MainWindow>(*P, clock);
    window->show();
    desktop = window->findChild<DesktopCommands*>();
    ShellStartUp(*window);
    for (int k = 0; k < kDesktopWindows; ++k) {
        const DesktopWindow& d = DesktopWindows()[static_cast<std::size_t>(k)];
        QWidget* w = desktop->window(d.name);
        if (!w || !applied[k]) continue;
        if (d.appliesVisibility) w->setVisible(!w->isVisible());
        w->move(w->pos() + QPoint(31, 17));
    }
    desktop->setFileChooser([&path](bool, std::string& name) {
        name = path;
        return true;
    });
    action("LoadDesktop1")->trigger();
    P->DataSaved = true;
    ASSERT_TRUE(window->close());
    EXPECT_EQ(ReadBytes(path), written);
    EXPECT_TRUE(h.infos.empty());

    // Each window the file placed, hidden or not, opens with its frame where the file puts it.
    for (int k = 0; k < kDesktopWindows; ++k) {
        QWidget* w = desktop->window(DesktopWindows()[static_cast<std::size_t>(k)].name);
        if (!w || !applied[k]) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        const WindowPlace& p = layout.windows[static_cast<std::size_t>(k)];
        EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(p.Left, p.Top));
    }
}

// An Exit that the save question cancels hid the windows; the later close writes them as
// they are then, not as the refused Exit found them.
TEST_F(ShellWindowsTest, ACloseAfterARefusedExitWritesTheWindowsAsTheyAreThen) {
    const std::string path = dataDir / "NODRA.DES";
    QWidget* sets = window->boundaryFlowWindow();
    sets->show();
    sets->move(120, 140);
    P->DataSaved = false;
    h.answers = {Answer::Cancel};
    action("Exit1")->trigger();
    ASSERT_TRUE(window->isVisible());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(sets->isVisible());
    sets->move(400, 300);
    P->DataSaved = true;
    ASSERT_TRUE(window->close());
    const DesktopContent written = ReadDesktopFile(path);
    ASSERT_TRUE(written.opened);
    EXPECT_FALSE(written.windows[6].Visible);
    // Where it was moved to (give or take its frame), not where the refused Exit found it.
    EXPECT_GT(written.windows[6].Left, 300);
    EXPECT_GT(written.windows[6].Top, 200);
}

TEST_F(ShellWindowsTest, ARefusedCloseWritesNothing) {
    const std::string path = dataDir / "NODRA.DES";
    P->DataSaved = false;
    h.answers = {Answer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ShellWindowsTest, ZipBackupFromTheFileMenu) {
    const std::string dat = files / "corner.DAT";
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT", dat);
    ASSERT_TRUE(window->files().OpenByExtension(dat));
    ASSERT_TRUE(P->DataSaved);
    action("Savetozipfile1")->trigger();
    const std::string archive =
        files / ("CORNER_" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + ".zip");
    ASSERT_TRUE(fs::exists(archive));
    unzFile z = unzOpen64(archive.c_str());
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(unzLocateFile(z, "corner.DAT", 1), UNZ_OK);
    EXPECT_EQ(unzLocateFile(z, "ZippedFiles.txt", 1), UNZ_OK);
    unzClose(z);
    ASSERT_FALSE(h.infos.empty());
    EXPECT_EQ(h.infos.back().rfind(LangMenuText(896), 0), 0u);
}

// In database mode the pick list's index file, from the data folder, travels with the data
// file and its material file.
TEST_F(ShellWindowsTest, ZipBackupPacksTheMaterialDatabaseList) {
    MaterialList list;
    for (const char* name : {"_Bricks", "101A Clay brick", "202A Lime brick"}) {
        TRec r;
        r.MatName = name;
        r.LxName = r.LyName = "0.6";
        r.CapName = "1.4";
        list.Add(r);
    }
    std::string error;
    ASSERT_TRUE(WriteMaterialFile(list, files / "bricks.mtl", error)) << error;
    Touch(dataDir / "_Bricks.txt", "101 Clay\r\n202 Lime\r\n");
    std::string text = ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT");
    const std::string none = "Material file:NONE";
    ASSERT_NE(text.find(none), std::string::npos);
    text.replace(text.find(none), none.size(), "Material file:" + (files / "bricks.mtl"));
    const std::string dat = files / "corner.DAT";
    Touch(dat, text);
    ASSERT_TRUE(window->files().OpenByExtension(dat));
    ASSERT_EQ(P->MtlFileName, files / "bricks.mtl");

    action("Savetozipfile1")->trigger();
    const std::string archive =
        files / ("CORNER_" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + ".zip");
    ASSERT_TRUE(fs::exists(archive));
    unzFile z = unzOpen64(archive.c_str());
    ASSERT_NE(z, nullptr);
    for (const char* entry : {"corner.DAT", "bricks.mtl", "_Bricks.txt", "ZippedFiles.txt"})
        EXPECT_EQ(unzLocateFile(z, entry, 1), UNZ_OK) << entry;
    unzClose(z);
    EXPECT_NE(ReadBytes(files / "ZippedFiles.txt").find(dataDir / "_Bricks.txt"), std::string::npos);
}

// The backup asks the whole close question first: with a temperature field beside the data
// file, whether to rewrite it; Cancel packs nothing.
TEST_F(ShellWindowsTest, ZipBackupAsksTheCloseQuestionFirst) {
    const std::string dat = files / "corner.DAT";
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT", dat);
    ASSERT_TRUE(window->files().OpenByExtension(dat));
    Touch(files / "CORNER.Tij", "old field");
    const std::string archive =
        files / ("CORNER_" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + ".zip");
    const auto asked = [this] {
        for (const std::string& q : h.questions)
            if (q.rfind(LangMenuText(694), 0) == 0) return true;
        return false;
    };
    h.questions.clear();
    h.answers = {Answer::Cancel};
    action("Savetozipfile1")->trigger();
    EXPECT_TRUE(asked());
    EXPECT_FALSE(fs::exists(archive));

    h.questions.clear();
    h.answers = {Answer::No};
    action("Savetozipfile1")->trigger();
    EXPECT_TRUE(asked());
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_EQ(ReadBytes(files / "CORNER.Tij"), "old field");
}

TEST_F(ShellWindowsTest, SystemInfoShowsKernelAndMemoryAndCopiesThem) {
    action("Systeminfo1")->trigger();
    auto* info = window->findChild<SysInfoWindow*>(QStringLiteral("SysInfoForm"));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->isVisible());
    EXPECT_EQ(info->windowTitle(), QStringLiteral("System info"));
    const QString text = info->text();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^Kernel {29}: linux "), QRegularExpression::MultilineOption)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^Total Memory {23}: [1-9][0-9]* MB$"),
                                                 QRegularExpression::MultilineOption)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^Screen 1 {27}: [0-9]+ x [0-9]+$"),
                                                 QRegularExpression::MultilineOption)));
    QApplication::clipboard()->clear();
    QTest::mouseClick(info->findChild<QPushButton*>(QStringLiteral("BtnCopy")), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

TEST_F(ShellWindowsTest, UpdateCheckOpensFromTheAboutBox) {
    openUpdateWindow();
    ASSERT_NE(updates, nullptr);
    EXPECT_TRUE(updates->isVisible());
    // No server set: the check says so and asks nobody.
    check("");
    EXPECT_NE(report().find("No update server is configured."), std::string::npos) << report();
}

TEST_F(ShellWindowsTest, UpdateCheckAgainstALocalServer) {
    TinyHttpServer server;
    TempFolder downloads;
    updates->setDownloadFolder(downloads.str());
    openUpdateWindow();
    const std::string versionPath = "/UpdateInfo/NODRA/9/nodra.txt";

    // Up to date.
    server.files[versionPath] = "NODRA\r\n9.01\r\nnodra_901.zip\r\nolder notes\r\n# 9.01\r\nfixed\r\n";
    check(server.base());
    EXPECT_EQ(report(), "\n - Current version: 9.01\n - You have the most recent version\n\n# 9.01\nfixed");
    EXPECT_FALSE(updates->downloadOffered());
    EXPECT_EQ(server.requested.back(), versionPath);

    // Not a number: the text as received, no verdict.
    server.files[versionPath] = "NODRA\r\nnine\r\nx.zip\r\n";
    check(server.base());
    EXPECT_EQ(report(), "NODRA\nnine\nx.zip");
    EXPECT_FALSE(updates->downloadOffered());

    // Hostile names: the newer version is reported, nothing is offered to download.
    for (const char* name : {"../x", "/etc/x", ".bashrc"}) {
        server.files[versionPath] = std::string("NODRA\r\n9.02\r\n") + name + "\r\n";
        check(server.base());
        EXPECT_FALSE(updates->downloadOffered()) << name;
        EXPECT_NE(report().find(" - Newer version exists"), std::string::npos);
    }

    // Newer, with a file that is too short.
    server.files[versionPath] = "NODRA\r\n9.02\r\nnodra_902.zip\r\n# 9.02\r\nnew things\r\n";
    server.files["/UpdateInfo/NODRA/9/nodra_902.zip"] = std::string(100, 'z');
    check(server.base());
    EXPECT_EQ(report(),
              "\n - Newer version exists\n - Your version: 9.01\n - Available version: 9.02\n - File to download: "
              "nodra_902.zip\n# 9.02\nnew things");
    ASSERT_TRUE(updates->downloadOffered());
    h.infos.clear();
    download();
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "Wrong version file received.");
    EXPECT_TRUE(fs::is_empty(downloads.path()));

    // The whole file arrives and is saved into the download folder, as it came.
    const std::string body(4096, 'Z');
    server.files["/UpdateInfo/NODRA/9/nodra_902.zip"] = body;
    download();
    EXPECT_EQ(server.requested.back(), "/UpdateInfo/NODRA/9/nodra_902.zip");
    EXPECT_EQ(ReadBytes(downloads / "nodra_902.zip"), body);
    EXPECT_EQ(report(), "\n - File downloaded: nodra_902.zip\n - To directory: " + downloads.str() +
                            "\n\n - Quit NODRA and extract the new files.\n - Replace the old files with the new ones.");

    // A server without the version file: the error in a box, the window usable again.
    server.files.erase(versionPath);
    h.infos.clear();
    check(server.base());
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_NE(h.infos[0].find("Not Found"), std::string::npos) << h.infos[0];
    EXPECT_TRUE(updates->findChild<QPushButton*>(QStringLiteral("BtnCheck"))->isEnabled());
    // The address is kept as the setting.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QUIMBO"), QStringLiteral("NODRA"));
    EXPECT_EQ(settings.value(QStringLiteral("UpdateServer")).toString().toStdString(), server.base());
}
