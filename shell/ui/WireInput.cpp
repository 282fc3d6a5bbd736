// The main window's menu items of the input windows.
#include "shell/ui/Wiring.h"

#include "shell/ui/MainWindow.h"

namespace nodra {

void WireInputWindows(MainWindow& main, Problem& P) {
    (void)main;
    (void)P;
}

}  // namespace nodra
