#pragma once
// Where each subsystem's windows join the main window: created once at start, reached from
// their menu items through MainWindow::wire, refreshed during runs through addRunRefresh,
// closed by ClearWindows through addClearHook, relabelled through addCaptionHook. Each
// function lives in a file of its own so the subsystems grow without touching each other.

namespace nodra {

class MainWindow;
struct Problem;

void WireInputWindows(MainWindow& main, Problem& P);    // WireInput.cpp
// Time functions, step tables, calculation options, temperature dependency, numerical mesh
// for drawings, project notes; called by WireInputWindows.
void WireInputOptionWindows(MainWindow& main, Problem& P);  // WireInputOptions.cpp
void WireResultWindows(MainWindow& main, Problem& P);   // WireResults.cpp
// Recorder, internal flows, radiation, temperature at a point, 3-D graph and report; called
// by WireResultWindows after the post-processor exists.
void WireRecorderWindows(MainWindow& main, Problem& P);  // WireRecorder.cpp
// The automatic mesh refinement and the Guess window; called by WireResultWindows.
void WireAutoMeshWindows(MainWindow& main, Problem& P);  // WireAutoMesh.cpp
void WirePreprocWindows(MainWindow& main, Problem& P);  // WirePreproc.cpp
void WireBitmapWindows(MainWindow& main, Problem& P);   // WireBitmap.cpp
void WireShellWindows(MainWindow& main, Problem& P);    // WireShell.cpp

}  // namespace nodra
