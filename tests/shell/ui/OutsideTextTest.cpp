// Text that comes from outside the program (file names, lines of a file) reaches the person
// through the program's own host exactly as written: boxes, the status line, the info log
// and the message window show tags as tags and load nothing they name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "shell/ui/InfoLogWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MessageWindow.h"
#include "shell/ui/QtHost.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/ui/ProgramApplication.h"

using namespace nodra;
using nodra::testing::App;
using nodra::testing::KeepCurrentFolder;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// What one message box showed: its text and how its label took that text.
struct ShownBox {
    std::string text;
    Qt::TextFormat format = Qt::AutoText;
};

// Answers every message box as it comes up, after noting what it showed: No where it asks,
// else OK.
class BoxReader : public QObject {
public:
    std::vector<ShownBox> boxes;
    BoxReader() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            boxes.push_back({box->text().toStdString(), label ? label->textFormat() : Qt::AutoText});
            QAbstractButton* answer = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                const QMessageBox::ButtonRole role = box->buttonRole(b);
                if (role == QMessageBox::NoRole || (!answer && role == QMessageBox::AcceptRole)) answer = b;
            }
            if (answer)
                answer->click();
            else
                box->done(0);
        });
        timer_.start(10);
    }

private:
    QTimer timer_;
};

// The main window with the program's own host, as main() wires it; the test's scripted host
// is there only while the window is made.
class OutsideTextTest : public ::testing::Test {
protected:
    OutsideTextTest() : P((App(), std::make_unique<Problem>())) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.str()));
        {
            ScriptedHost quiet;
            ScopedHost scope(quiet);
            window = std::make_unique<MainWindow>(*P, clock);
            window->setFileChooser([this](bool, FileKind, std::string& name) {
                name = openName;
                return !name.empty();
            });
            window->show();
        }
        host.setParentWidget(window.get());
        host.setInfoLog(window->infoLog());
        host.setMessageWindow(window->messageWindow());
        host.setStatusSink([this](const QString& text) { window->setStatusText(text); });
        setHost(&host);
    }
    ~OutsideTextTest() override { setHost(nullptr); }

    // The label of the main window's status line.
    QLabel* statusLabel() const { return window->findChild<QLabel*>(QStringLiteral("MessBar")); }

    KeepCurrentFolder keep;
    TempFolder settingsDir, files;
    std::unique_ptr<Problem> P;
    RunClock clock;
    std::unique_ptr<MainWindow> window;
    QtHost host;
    std::string openName;
};

}  // namespace

TEST_F(OutsideTextTest, NamesFromADataFileAreShownAsWritten) {
    // A picture that a box taking its text for HTML would load and show.
    const std::string picture = files / "shown.png";
    QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(picture));
    const std::string stepName = "<img src=" + picture + ">";
    const std::string materialName = "<b>x</b>.mtl";

    std::string text = ReadBytes((fs::path(NODRA_EXAMPLES_DIR) / "transient.DAT").string());
    const auto swap = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    swap("step file:transient.fun", "step file:" + stepName);
    swap("Material file:NONE", "Material file:" + materialName);
    openName = files / "tagged.DAT";
    nodra::testing::Touch(openName, text);

    BoxReader reader;
    window->findChild<QAction*>(QStringLiteral("OpenDAT1"))->trigger();

    const std::vector<std::string> expected = {"Function steps file (" + stepName + ") not found",
                                               "Could not find material file " + materialName + "."};
    for (const std::string& e : expected) {
        bool seen = false;
        for (const ShownBox& b : reader.boxes) seen = seen || b.text == e;
        EXPECT_TRUE(seen) << e;
    }
    ASSERT_FALSE(reader.boxes.empty());
    for (const ShownBox& b : reader.boxes) EXPECT_EQ(b.format, Qt::PlainText) << b.text;
}

TEST_F(OutsideTextTest, EveryHostOutputShowsTagsAsTags) {
    const std::string picture = files / "shown.png";
    QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(picture));
    const std::string line = "<b>bold</b> <img src=" + picture + "> &amp; \"quoted\"";
    BoxReader reader;

    host.info(line);
    ASSERT_EQ(reader.boxes.size(), 1u);
    EXPECT_EQ(reader.boxes[0].text, line);
    EXPECT_EQ(reader.boxes[0].format, Qt::PlainText);

    for (const Buttons b : {Buttons::Ok, Buttons::YesNo, Buttons::YesNoCancel}) {
        reader.boxes.clear();
        host.ask(line, b, Answer::No);
        ASSERT_EQ(reader.boxes.size(), 1u);
        EXPECT_EQ(reader.boxes[0].text, line);
        EXPECT_EQ(reader.boxes[0].format, Qt::PlainText);
    }

    host.status(line);
    QLabel* status = statusLabel();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text().toStdString(), line);
    EXPECT_EQ(status->textFormat(), Qt::PlainText);

    host.log(line);
    EXPECT_TRUE(window->infoLog()->text().endsWith(QString::fromStdString(line) + QLatin1Char('\n')))
        << window->infoLog()->text().toStdString();
    host.message(line);
    EXPECT_TRUE(window->messageWindow()->text().endsWith(QString::fromStdString(line)))
        << window->messageWindow()->text().toStdString();
}
