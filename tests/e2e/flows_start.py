"""Flow 7: the program started before the window manager, as at a session whose window
manager comes up late."""

import subprocess
import time

from desktop import FlowFailure, wait_until
from flows import MAIN_TITLE, flow

# Longer than the program waits at its start for the window manager to frame the main window.
WINDOW_MANAGER_LATE = 3.5  # seconds


@flow("7-late-window-manager")
def late_window_manager(d):
    """The window manager is stopped, the program starts on the bare display, and the window
    manager comes back seconds later and frames the program's windows: the main window then
    spans the screen, frame included, as it does when the window manager is there first."""
    d.wm.terminate()
    d.wm.wait(5)
    d.start_program()
    time.sleep(WINDOW_MANAGER_LATE)
    if not d.program_running():
        raise FlowFailure("the program ended on a display without a window manager")
    d.wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    d.wait_window("the window manager to frame the main window", timeout=10, starts=MAIN_TITLE)
    try:
        wait_until("the main window to span the screen",
                   lambda: d.window(starts=MAIN_TITLE).outer == (0, 0, d.width, d.height), 5)
    except FlowFailure:
        d.screenshot("late-window-manager")
        raise FlowFailure(f"the main window does not span the {d.width}x{d.height} screen once the window "
                          f"manager is there: {d.window(starts=MAIN_TITLE)!r}")
    d.screenshot("late-window-manager")
    # Its menus can be used.
    d.control("menu item", "Solve", window=MAIN_TITLE, timeout=20)
