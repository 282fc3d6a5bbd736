// nodra: two-dimensional heat transfer in building cross-sections.
//
// Start-up: the folders are fixed before any window exists, then the main window is made
// with its long-lived windows, the host that shows messages in them is installed, the tips
// are shown and the command line is evaluated; then the event loop runs.
#include <QLocale>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/RunClock.h"
#include "input/DatFile.h"
#include "shell/BatchJob.h"
#include "shell/CalcDriver.h"
#include "shell/Folders.h"
#include "shell/ProgramSettings.h"
#include "shell/RecentFiles.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "shell/ui/QtHost.h"
#include "shell/ui/ShellStartup.h"

namespace {

// Whether windows can be shown to someone: a display to show them on, and no platform that
// draws nowhere.
bool DisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform) {
        std::string name(platform);
        name = name.substr(0, name.find(':'));  // "offscreen:fontengine=..." and the like
        if (name == "offscreen" || name == "minimal") return false;
    }
    const auto set = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace nodra;
    // A file-size limit (ulimit -f, as batch systems set one) would end the program at the
    // write that crosses it, with a file half written and no word why. Ignored, the write fails
    // as on a full disk, and the save that made it says so and keeps the older file.
    std::signal(SIGXFSZ, SIG_IGN);
    // A batch job (a file name followed by options) shows its windows when there is a display
    // to show them on. Without one (a server, a script, the tests) it runs without any window:
    // it solves, writes its log and files and ends with its exit status.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool batch = IsBatchCommandLine(arguments);
    if (const std::string& why = SettingsFilesRefusal(); !why.empty()) StandardErrorLine(why);
    if (batch && !DisplayAvailable()) {
        FixFolders();
        datFileHooks().dataDir = [] { return TheFolders().DataDir; };
        std::setlocale(LC_NUMERIC, "C");
        return RunBatchFromCommandLine(arguments, /*nowaitDefault=*/false);
    }
    NodraApplication app(argc, argv);
    // The words Qt leaves (it takes its own options out of argv), as bytes: a file name is the
    // bytes the system knows the file by, as a batch job takes it. Decoded into text and back,
    // a name that is not UTF-8 ("w\xe4rme.DAT") would become another file's name.
    const std::vector<std::string> words(argv + 1, argv + argc);
    app.setApplicationName(QString::fromLatin1(kApplicationTitle));
    // Numbers on screen and in files use "." whatever the user's locale says; Qt sets the C
    // library's locale from the environment when the application starts, so set it back.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");

    FixFolders();
    // The program's own lists and material files live in the data folder.
    datFileHooks().dataDir = [] { return TheFolders().DataDir; };

    QtHost qtHost;
    ScopedHost scope(qtHost);
    MainWindow window(TheProblem(), TheRunClock());
    qtHost.setParentWidget(&window);
    qtHost.setInfoLog(window.infoLog());
    qtHost.setMessageWindow(window.messageWindow());
    qtHost.setStatusSink([&window](const QString& text) { window.setStatusText(text); });
    app.setExceptionHandler(
        [&window](const std::string& message, bool outOfMemory) { window.AppException(message, outOfMemory); });

    // Closing the main window ends the program, with the batch job's status when one ran.
    EndProgramWithMainWindow(app, window);
    window.show();
    ShellStartUp(window);
    window.DoInitStuff();
    if (batch) {
        BatchParseContext context;
        context.startFolder = CommandLineFolder();
        context.currentSimTime = TheProblem().SimTime;
        const BatchSettings settings = ParseBatchArguments(arguments, context);
        // From the event loop, so that the close at the job's end ends the program.
        QTimer::singleShot(0, &window, [&window, settings] { window.runBatchJob(settings); });
        const int status = app.exec();
        return status != 0 ? status : window.batchExitStatus();
    }
    if (words.size() == 1) window.OpenFromCommandLine(FromCommandLine(words[0]));
    return app.exec();
}
