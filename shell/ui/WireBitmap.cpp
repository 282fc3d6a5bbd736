// The main window's menu items of the bitmap editor and the CAD viewer.
#include "shell/ui/Wiring.h"

#include "shell/ui/MainWindow.h"

namespace nodra {

void WireBitmapWindows(MainWindow& main, Problem& P) {
    (void)main;
    (void)P;
}

}  // namespace nodra
