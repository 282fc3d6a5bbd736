// The main window's menu items of the shell's own periphery (desktop file, backup, languages, system information, update check).
#include "shell/ui/Wiring.h"

#include "shell/ui/MainWindow.h"

namespace nodra {

void WireShellWindows(MainWindow& main, Problem& P) {
    (void)main;
    (void)P;
}

}  // namespace nodra
