// The main window's menu items of the post-processor and the result windows.
#include "shell/ui/Wiring.h"

#include "shell/ui/MainWindow.h"

namespace nodra {

void WireResultWindows(MainWindow& main, Problem& P) {
    (void)main;
    (void)P;
}

}  // namespace nodra
