// nodra: two-dimensional heat transfer in building cross-sections.
//
// Start-up: the folders are fixed before any window exists, then the main window is made
// with its long-lived windows, the host that shows messages in them is installed, the tips
// are shown and the command line is evaluated; then the event loop runs.
#include <QLocale>
#include <QStringList>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "input/DatFile.h"
#include "shell/BatchJob.h"
#include "shell/CalcDriver.h"
#include "shell/Folders.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NodraApplication.h"
#include "shell/ui/QtHost.h"

int main(int argc, char** argv) {
    using namespace nodra;
    // A batch job (a file name followed by options) runs without any window: it solves,
    // writes its log and files and ends with its exit status.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (IsBatchCommandLine(arguments)) {
        FixFolders();
        datFileHooks().dataDir = [] { return TheFolders().DataDir; };
        std::setlocale(LC_NUMERIC, "C");
        return RunBatchFromCommandLine(arguments, /*nowaitDefault=*/false);
    }
    NodraApplication app(argc, argv);
    const QStringList args = app.arguments();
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

    window.show();
    window.DoInitStuff();
    if (args.size() == 2) window.OpenFromCommandLine(args[1].toStdString());
    return app.exec();
}
