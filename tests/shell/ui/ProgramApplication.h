#pragma once
// The program's own application object for window tests that drive the main window: made on
// first use (offscreen unless a platform is set) and kept to the end of the process, as the
// program keeps it.

#include <QByteArray>

#include "shell/ui/NodraApplication.h"

namespace nodra::testing {

inline NodraApplication& App() {
    static int argc = 1;
    static char name[] = "nodra-window-test";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    static NodraApplication* app = new NodraApplication(argc, argv);
    return *app;
}

}  // namespace nodra::testing
