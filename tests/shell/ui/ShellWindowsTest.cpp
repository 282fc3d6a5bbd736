// The desktop file, the zip backup, the system information and the update check as the main
// window offers them. The update check talks to a small HTTP server of the test's own on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <sys/stat.h>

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
#include <QElapsedTimer>
#include <QProgressBar>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <string>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/SolvedField.h"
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

// Answers GET requests from a table of paths; anything else is a 404. Only on a loopback
// address. A scripted answer may stay silent, or send its body in timed pieces; every answer
// is finite and ends with its connection.
class TinyHttpServer : public QObject {
public:
    struct Scripted {
        QByteArray head;     // status line and headers, with the blank line
        QByteArray body;
        int piece = 0;       // bytes per piece; 0: all at once
        int everyMs = 0;     // between pieces
        bool silent = false; // reads the request and never answers
        qsizetype closeAfter = -1;  // closes after this many body bytes (−1: after all)
        bool endlessHead = false;   // "200 OK", then header lines of 1 KiB as fast as they go
    };
    std::map<std::string, std::string> files;
    std::map<std::string, Scripted> scripted;
    std::vector<std::string> requested;
    // Connections open now (whichever side ends them).
    int connectionsOpen = 0;

    explicit TinyHttpServer(const QHostAddress& address = QHostAddress::LocalHost) : address_(address) {
        EXPECT_TRUE(server_.listen(address_, 0)) << server_.errorString().toStdString();
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connectionsOpen;
                connect(s, &QTcpSocket::disconnected, this, [this] { --connectionsOpen; });
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    std::string host() const { return address_.toString().toStdString(); }
    std::string base() const { return "http://" + host() + ":" + std::to_string(server_.serverPort()); }

    static QByteArray Head(qsizetype length, const char* status = "200 OK") {
        QByteArray h = QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: application/octet-stream\r\n";
        if (length >= 0) h += "Content-Length: " + QByteArray::number(length) + "\r\n";
        return h + "Connection: close\r\n\r\n";
    }

private:
    void serve(QTcpSocket* s) {
        QByteArray& buffer = pending_[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
        const std::string path = first.size() > 1 ? first[1].toStdString() : std::string();
        pending_.erase(s);
        requested.push_back(path);
        if (const auto sc = scripted.find(path); sc != scripted.end()) {
            answer(s, sc->second);
            return;
        }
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
    void answer(QTcpSocket* s, const Scripted& a) {
        if (a.silent) return;
        if (a.endlessHead) {
            // Kept some 256 KiB ahead of the reader, for as long as the other side reads.
            s->write("HTTP/1.1 200 OK\r\n");
            const auto more = [s] {
                static const QByteArray line = "X-Filler: " + QByteArray(1012, 'a') + "\r\n";
                while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 256 * 1024) s->write(line);
            };
            connect(s, &QTcpSocket::bytesWritten, s, more);
            more();
            return;
        }
        const QByteArray body = a.closeAfter >= 0 ? a.body.left(a.closeAfter) : a.body;
        s->write(a.head);
        if (a.piece <= 0) {
            s->write(body);
            s->disconnectFromHost();
            return;
        }
        // The pieces stop with the socket: the timer is the socket's own.
        auto* timer = new QTimer(s);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, s, [s, timer, body, sent, piece = a.piece] {
            s->write(body.mid(*sent, piece));
            *sent += piece;
            if (*sent >= body.size()) {
                timer->stop();
                s->disconnectFromHost();
            }
        });
        timer->start(a.everyMs);
    }

    QHostAddress address_;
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
    QPushButton* button(const char* name) const { return updates->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Short limits, so that a test of a slow server takes a second, not a minute.
    void shortLimits(int silenceMs, int totalMs, qint64 versionBytes = 64 * 1024, qint64 downloadBytes = 256 * 1024) {
        UpdateLimits limits;
        limits.silenceMs = silenceMs;
        limits.checkMs = totalMs;
        limits.downloadMs = totalMs;
        limits.versionBytes = versionBytes;
        limits.downloadBytes = downloadBytes;
        updates->setLimits(limits);
    }
    // The file names in a folder.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        return names;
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
    EXPECT_EQ(h.warnings, std::vector<std::string>{h.infos[0]});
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

// A NODRA.DES of the data folder that cannot be written at the close (a folder, a link to a
// file of the person's, a named pipe) is told in the box "Could not save file NODRA.DES..."
// with the reason, and on standard error, while the program still runs: before the close
// ends it, so the box waits for the person instead of going with the program. The name stays
// what it was, and a file behind a link keeps its bytes.
TEST_F(ShellWindowsTest, ADesktopFileThatCannotBeWrittenAtTheCloseSaysWhyBeforeTheProgramEnds) {
    const std::string path = dataDir / "NODRA.DES";
    std::size_t boxesBeforeTheEnd = 0;
    // Made after the program's own wiring, as the program's end is.
    QObject::connect(window.get(), &MainWindow::closed, window.get(), [&] { boxesBeforeTheEnd = h.infos.size(); });
    const struct {
        const char* what;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"folder", [&] { fs::create_directory(path); }, " is not a regular file (a folder); nothing was written to it."},
        {"link to a file", [&] {
             Touch(dataDir / "notes.txt", "mine");
             fs::create_symlink("notes.txt", path);
         }, " is a symbolic link (to notes.txt); nothing was written through it."},
        {"pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
         " is not a regular file (a named pipe); nothing was written to it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(path, ec);
        c.make();
        const fs::file_type before = fs::symlink_status(path).type();
        h.infos.clear();
        boxesBeforeTheEnd = 0;
        window->show();
        P->DataSaved = true;
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(window->close());
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string text = std::string(kDesktopNotSaved) + "\n" + path + c.reason;
        ASSERT_EQ(h.infos.size(), 1u);
        EXPECT_EQ(h.infos[0], text);
        EXPECT_EQ(boxesBeforeTheEnd, 1u);
        EXPECT_NE(err.find(text), std::string::npos) << err;
        EXPECT_EQ(fs::symlink_status(path).type(), before);
    }
    EXPECT_EQ(ReadBytes(dataDir / "notes.txt"), "mine");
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
// file and a field a run produced, whether to rewrite it; Cancel packs nothing.
TEST_F(ShellWindowsTest, ZipBackupAsksTheCloseQuestionFirst) {
    const std::string dat = files / "corner.DAT";
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/corner.DAT", dat);
    ASSERT_TRUE(window->files().OpenByExtension(dat));
    P->IterCount = 10;
    FieldRunEnded(*P, FieldEnd::Stopped);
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

TEST_F(ShellWindowsTest, UpdateCheckRefusesAnOversizedVersionFileAtOnce) {
    TinyHttpServer server;
    openUpdateWindow();
    shortLimits(5000, 8000);
    const std::string versionPath = "/UpdateInfo/NODRA/9/nodra.txt";
    const QByteArray line(1024 * 1024, '9');
    const struct {
        TinyHttpServer::Scripted answer;
        const char* says;
    } cases[] = {
        // Announces 30 MB and sends it slowly: refused on the announcement.
        {{TinyHttpServer::Head(30 * 1024 * 1024), line, 64 * 1024, 50},
         " offers 30720 KiB, more than the 64 KiB this request may take."},
        // Says nothing of its size and sends 1 MB on one line: refused after 64 KiB.
        {{TinyHttpServer::Head(-1), "NODRA\r\n" + line, 0, 0}, " sent more than the 64 KiB this request may take."},
    };
    for (const auto& c : cases) {
        server.scripted[versionPath] = c.answer;
        h.infos.clear();
        QElapsedTimer took;
        took.start();
        check(server.base());
        EXPECT_LT(took.elapsed(), 2000);
        ASSERT_EQ(h.infos.size(), 1u);
        EXPECT_EQ(h.infos[0], "127.0.0.1" + std::string(c.says));
        EXPECT_FALSE(updates->downloadOffered());
        EXPECT_TRUE(button("BtnCheck")->isEnabled());
        EXPECT_FALSE(updates->busy());
    }
}

TEST_F(ShellWindowsTest, UpdateCheckEndsASilentOrTricklingServerInTime) {
    TinyHttpServer server;
    openUpdateWindow();
    shortLimits(300, 1200);
    const std::string versionPath = "/UpdateInfo/NODRA/9/nodra.txt";
    const struct {
        TinyHttpServer::Scripted answer;
        const char* says;
    } cases[] = {
        {{QByteArray(), QByteArray(), 0, 0, true}, "127.0.0.1 did not answer within 0.3 s."},
        // A byte every 100 ms: never silent for long, never done.
        {{TinyHttpServer::Head(200), QByteArray(200, 'x'), 1, 100},
         "127.0.0.1 did not send its whole answer within 1.2 s."},
    };
    for (const auto& c : cases) {
        server.scripted[versionPath] = c.answer;
        h.infos.clear();
        QElapsedTimer took;
        took.start();
        check(server.base());
        EXPECT_LT(took.elapsed(), 3000);
        ASSERT_EQ(h.infos.size(), 1u);
        EXPECT_EQ(h.infos[0], c.says);
        EXPECT_TRUE(button("BtnCheck")->isEnabled());
        EXPECT_TRUE(button("BtnCancel")->isHidden());
    }
}

// Servers the check gives up on: one that answers "200 OK" and then sends header lines of
// 1 KiB without end, as fast as they go; one that never answers; one whose header lines
// trickle without end. Giving up closes the connection at once (the server sees it closed)
// and keeps nothing of it, and a later check reaches the server and gets its answer.
TEST_F(ShellWindowsTest, UpdateCheckClosesTheConnectionOfAServerItGaveUpOn) {
    TinyHttpServer server;
    openUpdateWindow();
    shortLimits(500, 1500);
    const std::string versionPath = "/UpdateInfo/NODRA/9/nodra.txt";
    QByteArray trickle;
    for (int k = 0; k < 100; ++k) trickle += "X-Slow: " + QByteArray::number(k) + "\r\n";
    const struct {
        TinyHttpServer::Scripted answer;
        const char* says;
    } cases[] = {
        {{QByteArray(), QByteArray(), 0, 0, false, -1, true}, "127.0.0.1 sent header lines without end (more than 64 KiB)."},
        {{QByteArray(), QByteArray(), 0, 0, true}, "127.0.0.1 did not answer within 0.5 s."},
        {{"HTTP/1.1 200 OK\r\n", trickle, 8, 100}, "127.0.0.1 did not send its whole answer within 1.5 s."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        server.files.erase(versionPath);
        server.scripted[versionPath] = c.answer;
        h.infos.clear();
        QElapsedTimer took;
        took.start();
        check(server.base());
        EXPECT_LT(took.elapsed(), 3000);
        ASSERT_EQ(h.infos.size(), 1u);
        EXPECT_EQ(h.infos[0], c.says);
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.connectionsOpen == 0; }, 1000))
            << server.connectionsOpen << " connections still open";

        server.scripted.erase(versionPath);
        server.files[versionPath] = "NODRA\r\n9.01\r\nnodra_901.zip\r\n";
        server.requested.clear();
        h.infos.clear();
        check(server.base());
        EXPECT_TRUE(h.infos.empty()) << h.infos.front();
        EXPECT_EQ(server.requested, std::vector<std::string>{versionPath});
        EXPECT_NE(report().find(" - You have the most recent version"), std::string::npos) << report();
    }
}

TEST_F(ShellWindowsTest, UpdateRequestsEndOnCancelAndWhenTheWindowCloses) {
    TinyHttpServer server;
    TempFolder downloads;
    updates->setDownloadFolder(downloads.str());
    openUpdateWindow();
    // Limits far beyond the test: only Cancel or closing ends the request.
    shortLimits(60000, 60000);
    const std::string versionPath = "/UpdateInfo/NODRA/9/nodra.txt";
    server.scripted[versionPath] = {QByteArray(), QByteArray(), 0, 0, true};

    const auto start = [&](const char* which) {
        QTest::mouseClick(button(which), Qt::LeftButton);
        EXPECT_TRUE(updates->busy());
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.requested.size() > 0; }, 3000));
        EXPECT_TRUE(button("BtnCancel")->isVisible());
        EXPECT_FALSE(button("BtnCheck")->isEnabled());
    };
    auto* edit = updates->findChild<QLineEdit*>(QStringLiteral("EditServer"));
    edit->setText(QString::fromStdString(server.base()));

    // Cancel.
    {
        QSignalSpy done(updates, &UpdateWindow::finished);
        start("BtnCheck");
        QTest::mouseClick(button("BtnCancel"), Qt::LeftButton);
        EXPECT_EQ(done.size(), 1);
        EXPECT_FALSE(updates->busy());
        EXPECT_EQ(report(), "\n - Canceled.");
        EXPECT_TRUE(h.infos.empty());
        EXPECT_TRUE(button("BtnCheck")->isEnabled());
    }
    // Closing the window.
    {
        server.requested.clear();
        QSignalSpy done(updates, &UpdateWindow::finished);
        start("BtnCheck");
        updates->close();
        EXPECT_EQ(done.size(), 1);
        EXPECT_FALSE(updates->busy());
        EXPECT_TRUE(h.infos.empty());
    }
    // A download: cancelled, it leaves nothing behind.
    openUpdateWindow();
    server.scripted.erase(versionPath);
    server.files[versionPath] = "NODRA\r\n9.02\r\nnodra_902.zip\r\n";
    server.scripted["/UpdateInfo/NODRA/9/nodra_902.zip"] = {QByteArray(), QByteArray(), 0, 0, true};
    check(server.base());
    ASSERT_TRUE(updates->downloadOffered());
    server.requested.clear();
    start("BtnDownLoad");
    QTest::mouseClick(button("BtnCancel"), Qt::LeftButton);
    EXPECT_FALSE(updates->busy());
    EXPECT_EQ(report(), "\n - Canceled.");
    EXPECT_TRUE(fs::is_empty(downloads.path()));
    EXPECT_TRUE(h.infos.empty());
}

// A file is fetched from the server whose answer offered it: typing another address takes the
// offer back until that server is asked, and a changed field never redirects a download.
TEST_F(ShellWindowsTest, DownloadComesFromTheServerThatOfferedTheFile) {
    TinyHttpServer offering;
    TinyHttpServer other{QHostAddress(QStringLiteral("127.0.0.2"))};
    TempFolder downloads;
    updates->setDownloadFolder(downloads.str());
    openUpdateWindow();
    const std::string versionPath = "/UpdateInfo/NODRA/9/nodra.txt", filePath = "/UpdateInfo/NODRA/9/nodra_902.zip";
    offering.files[versionPath] = "NODRA\r\n9.02\r\nnodra_902.zip\r\n";
    offering.files[filePath] = std::string(4096, 'A');
    other.files[filePath] = std::string(4096, 'B');
    auto* edit = updates->findChild<QLineEdit*>(QStringLiteral("EditServer"));

    check(offering.base());
    ASSERT_TRUE(updates->downloadOffered());
    // One more character typed: the offer is gone.
    QTest::keyClicks(edit, QStringLiteral("/"));
    EXPECT_FALSE(updates->downloadOffered());
    EXPECT_FALSE(button("BtnDownLoad")->isVisible());

    // Asked again, then the field changed without typing: the download still asks the server
    // that offered the file.
    check(offering.base());
    ASSERT_TRUE(updates->downloadOffered());
    edit->setText(QString::fromStdString(other.base()));
    download();
    EXPECT_TRUE(other.requested.empty());
    ASSERT_FALSE(offering.requested.empty());
    EXPECT_EQ(offering.requested.back(), filePath);
    EXPECT_EQ(ReadBytes(downloads / "nodra_902.zip"), std::string(4096, 'A'));
}

TEST_F(ShellWindowsTest, UpdateCheckNamesTheHostARedirectLeadsTo) {
    TinyHttpServer first;
    TinyHttpServer second{QHostAddress(QStringLiteral("127.0.0.2"))};
    openUpdateWindow();
    shortLimits(500, 5000);
    const std::string versionPath = "/UpdateInfo/NODRA/9/nodra.txt";
    first.scripted[versionPath] = {"HTTP/1.1 302 Found\r\nLocation: " + QByteArray::fromStdString(second.base()) +
                                       QByteArray::fromStdString(versionPath) +
                                       "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                                   QByteArray()};
    second.scripted[versionPath] = {QByteArray(), QByteArray(), 0, 0, true};
    auto* edit = updates->findChild<QLineEdit*>(QStringLiteral("EditServer"));
    edit->setText(QString::fromStdString(first.base()));
    QSignalSpy done(updates, &UpdateWindow::finished);
    QTest::mouseClick(button("BtnCheck"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second.requested.empty(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return report() == "\n - Connecting to 127.0.0.2..."; }, 1000)) << report();
    ASSERT_TRUE(done.wait(5000));
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "127.0.0.2 did not answer within 0.5 s.");
}

TEST_F(ShellWindowsTest, UpdateDownloadIsWrittenAsItArrivesAndPutInPlaceOnlyWhole) {
    TinyHttpServer server;
    TempFolder downloads;
    updates->setDownloadFolder(downloads.str());
    openUpdateWindow();
    shortLimits(3000, 8000, 64 * 1024, 256 * 1024);
    const std::string versionPath = "/UpdateInfo/NODRA/9/nodra.txt";
    const std::string filePath = "/UpdateInfo/NODRA/9/nodra_902.zip";
    server.files[versionPath] = "NODRA\r\n9.02\r\nnodra_902.zip\r\n";
    check(server.base());
    ASSERT_TRUE(updates->downloadOffered());

    // 192 KiB in pieces of 16 KiB: while it arrives, it is in a file of its own beside the
    // target, which appears only when all has come.
    QByteArray body(192 * 1024, '\0');
    for (qsizetype k = 0; k < body.size(); ++k) body[k] = static_cast<char>(k * 7 % 251);
    server.scripted[filePath] = {TinyHttpServer::Head(body.size()), body, 16 * 1024, 40};
    QSignalSpy done(updates, &UpdateWindow::finished);
    QTest::mouseClick(button("BtnDownLoad"), Qt::LeftButton);
    // Looked at in short steps: a wait that runs events until none are left would see only
    // the end.
    bool seenPart = false, cancelShown = false, progressShown = false;
    for (int k = 0; k < 250 && !seenPart && done.isEmpty(); ++k) {
        QTest::qWait(20);
        for (const auto& e : fs::directory_iterator(downloads.path()))
            if (e.path().filename().string().ends_with(".part") && fs::file_size(e.path()) > 0 &&
                !fs::exists(downloads / "nodra_902.zip"))
                seenPart = true;
        cancelShown = cancelShown || button("BtnCancel")->isVisible();
        progressShown = progressShown || updates->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->isVisible();
    }
    EXPECT_TRUE(seenPart);
    EXPECT_TRUE(cancelShown);
    EXPECT_TRUE(progressShown);
    if (done.isEmpty()) { ASSERT_TRUE(done.wait(5000)); }
    EXPECT_TRUE(h.infos.empty());
    EXPECT_EQ(Names(downloads.path()), std::vector<std::string>{"nodra_902.zip"});
    EXPECT_EQ(ReadBytes(downloads / "nodra_902.zip"), body.toStdString());
    const auto* bar = updates->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    EXPECT_EQ(bar->maximum(), 192);  // KiB
    EXPECT_EQ(bar->value(), 192);
    EXPECT_TRUE(bar->isHidden());

    // What is refused or cut short leaves the old file as it was and nothing beside it.
    const QByteArray big(300 * 1024, 'b');
    const struct {
        TinyHttpServer::Scripted answer;
        std::string says;
    } refused[] = {
        {{TinyHttpServer::Head(big.size()), big}, "127.0.0.1 offers 300 KiB, more than the 256 KiB this request may take."},
        {{TinyHttpServer::Head(-1), big}, "127.0.0.1 sent more than the 256 KiB this request may take."},
        {{TinyHttpServer::Head(200 * 1024), QByteArray(200 * 1024, 'c'), 0, 0, false, 100 * 1024}, ""},
    };
    for (const auto& r : refused) {
        server.scripted[filePath] = r.answer;
        h.infos.clear();
        download();
        ASSERT_EQ(h.infos.size(), 1u);
        EXPECT_EQ(h.infos[0].rfind("Cannot download current version.\nError: ", 0), 0u) << h.infos[0];
        if (!r.says.empty()) {
            EXPECT_TRUE(h.infos[0].ends_with(" " + r.says)) << h.infos[0];
        }
        EXPECT_EQ(Names(downloads.path()), std::vector<std::string>{"nodra_902.zip"});
        EXPECT_EQ(ReadBytes(downloads / "nodra_902.zip"), body.toStdString());
    }
}

// A download that ends without a file put in place leaves no "Please wait..." behind: the
// person kept the file of that name (No to the question), or the download failed (the box says
// why, the report holds nothing of the step that did not happen).
TEST_F(ShellWindowsTest, ADownloadThatSavesNothingSaysNoMoreThatItIsUnderWay) {
    TinyHttpServer server;
    TempFolder downloads;
    updates->setDownloadFolder(downloads.str());
    openUpdateWindow();
    shortLimits(3000, 5000);
    const std::string versionPath = "/UpdateInfo/NODRA/9/nodra.txt", filePath = "/UpdateInfo/NODRA/9/nodra_902.zip";
    server.files[versionPath] = "NODRA\r\n9.02\r\nnodra_902.zip\r\n";
    check(server.base());
    ASSERT_TRUE(updates->downloadOffered());
    Touch(downloads / "nodra_902.zip", "the old one");
    const struct {
        std::string body;  // empty: none (404)
        std::deque<Answer> answers;
        std::string report;
        const char* box;  // the start of its text, or nothing
    } cases[] = {
        {std::string(4096, 'N'), {Answer::No}, "\n - Not saved: nodra_902.zip in " + downloads.str() + " was kept as it was.",
         nullptr},
        {"", {}, "", "Cannot download current version.\nError: 203 "},
        {std::string(100, 'N'), {}, "", "Wrong version file received."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report + (c.box ? c.box : ""));
        if (c.body.empty())
            server.files.erase(filePath);
        else
            server.files[filePath] = c.body;
        h.infos.clear();
        h.answers = c.answers;
        download();
        EXPECT_EQ(report(), c.report);
        ASSERT_EQ(h.infos.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(h.infos[0].rfind(c.box, 0), 0u) << h.infos[0];
        }
        EXPECT_EQ(ReadBytes(downloads / "nodra_902.zip"), "the old one");
        EXPECT_EQ(Names(downloads.path()), std::vector<std::string>{"nodra_902.zip"});
    }
}

TEST_F(ShellWindowsTest, DownloadIsOfferedOnlyWhileTheLastAnswerOffersAFile) {
    TinyHttpServer server;
    openUpdateWindow();
    shortLimits(3000, 5000);
    const std::string versionPath = "/UpdateInfo/NODRA/9/nodra.txt";
    const std::string newer = "NODRA\r\n9.02\r\nnodra_902.zip\r\n";
    const struct {
        std::string answer;  // empty: no version file (404)
        bool offered;
        std::string reportHas;
    } steps[] = {
        {newer, true, " - File to download: nodra_902.zip"},
        {"NODRA\r\n9.01\r\nnodra_901.zip\r\n", false, " - You have the most recent version"},
        {newer, true, ""},
        {"", false, ""},
        {newer, true, ""},
        {"NODRA\r\n9.02\r\nnodra\xAD-9.02.zip\r\n", false,
         " - The server names no file that can be downloaded: it holds the character U+00AD, which is not printable."},
        {newer, true, ""},
        {"NODRA\r\n1e40\r\nnodra_902.zip\r\n", false, "NODRA\n1e40\nnodra_902.zip"},
    };
    for (const auto& s : steps) {
        if (s.answer.empty())
            server.files.erase(versionPath);
        else
            server.files[versionPath] = s.answer;
        h.infos.clear();
        check(server.base());
        EXPECT_EQ(updates->downloadOffered(), s.offered) << s.answer;
        EXPECT_NE(report().find(s.reportHas), std::string::npos) << report();
        EXPECT_EQ(h.infos.size(), s.answer.empty() ? 1u : 0u);
    }
}
