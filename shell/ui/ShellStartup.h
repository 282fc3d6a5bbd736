#pragma once
// The shell's start-up steps after every window exists: the language of the message table,
// then the window places of the desktop file when it asks for them.

namespace nodra {

class MainWindow;

void ShellStartUp(MainWindow& main);

}  // namespace nodra
