// The main window's menu items of the pre-processor and the material windows.
#include "shell/ui/Wiring.h"

#include "shell/ui/MainWindow.h"

namespace nodra {

void WirePreprocWindows(MainWindow& main, Problem& P) {
    (void)main;
    (void)P;
}

}  // namespace nodra
