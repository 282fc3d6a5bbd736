"""Flow 9: the desktop file brings the boundary flow window back where it stood at File > Exit,
and gives back exactly the places it was written from, start after start."""

import difflib
import os

from desktop import FlowFailure, wait_until
from flows import MAIN_TITLE, flow, flow_window_text, solve_steady, start_with

FLOWS_TITLE = "Boundary heat flows"
BC_TITLE = "Boundary conditions"
LOAD_AT_START = 'Load desktop file "NODRA.DES" at start-up'


def desktop_line(d, label):
    """The numbers of the line of NODRA.DES (in the data folder) that ends in the label."""
    path = os.path.join(d.work, "NODRA.DES")
    if not os.path.exists(path):
        raise FlowFailure(f"File > Exit wrote no desktop file (the folder holds {sorted(os.listdir(d.work))})")
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    for line in lines:
        if line.rstrip().endswith(label):
            return [int(v) for v in line.split()[:5]], line
    raise FlowFailure(f"NODRA.DES has no line for {label!r}:\n" + "\n".join(lines))


def desktop_bytes(d):
    path = os.path.join(d.work, "NODRA.DES")
    if not os.path.exists(path):
        raise FlowFailure(f"File > Exit wrote no desktop file (the folder holds {sorted(os.listdir(d.work))})")
    with open(path, "rb") as f:
        return f.read()


def exit_program(d):
    """File > Exit; a question about saving is answered No (the answer does not matter here)."""
    d.activate(d.window(starts=MAIN_TITLE))
    d.menu("File", "Exit", window=MAIN_TITLE)
    wait_until("the program to end or ask",
               lambda: not d.program_running() or d.window(title="Confirm") or d.window(title="Question"), 15)
    for title in ("Confirm", "Question"):
        if d.program_running() and d.window(title=title):
            d.log("question at Exit: " + ", ".join(c.name for c in d.a11y.find_all("label", None, title) if c.name))
            d.click_control("push button", "No", window=title)
    d.wait_program_end(15)


def start_again(d):
    """Starts the program without a file, as a person does after File > Exit."""
    d.start_program()
    d.wait_window("the main window", timeout=20, starts=MAIN_TITLE)
    d.control("menu item", "Solve", window=MAIN_TITLE, timeout=20)


def check_unchanged(d, written, what):
    now = desktop_bytes(d)
    if now != written:
        diff = difflib.unified_diff(written.decode("latin-1").splitlines(), now.decode("latin-1").splitlines(),
                                    "NODRA.DES before", "after", lineterm="")
        raise FlowFailure(f"{what} changed NODRA.DES although no window was moved:\n" + "\n".join(diff))
    d.log(f"NODRA.DES unchanged after {what}")


def drag_by(d, title, dx, dy):
    """Drags a window by its title bar; returns it where it then stands."""
    w = d.window(starts=title)
    before = w.outer
    grab = (w.x + w.width // 2, w.y - max(w.frame[2] // 2, 1))
    d.drag(*grab, grab[0] + dx, grab[1] + dy)
    return wait_until(f"{title!r} to move",
                      lambda: (lambda now: now if now and now.outer != before else None)(d.window(starts=title)), 5)


@flow("9-desktop-file-restores-windows")
def desktop_restores_windows(d):
    """"Load desktop file at start-up" checked, F9, F11 and the boundary flow window dragged to a
    place of its own; File > Exit writes it shown, and the next start shows it there again."""
    start_with(d, "corner.DAT")
    d.menu("Options", LOAD_AT_START, window=MAIN_TITLE)
    solve_steady(d)
    flow_window_text(d)

    # The person drags the window by its title bar to where they want it, wholly on the screen
    # (a window reaching past the screen's edge keeps its place at the next start).
    moved = drag_by(d, FLOWS_TITLE, 140, -200)
    d.log(f"boundary flow window dragged to {moved!r}")
    d.screenshot("flows-placed")
    # The pre-processor and the pick list beside it, shown at the top under the menus.
    d.menu("Pre-processor", window=MAIN_TITLE)
    d.wait_window("the pre-processor", starts="Pre-processor")

    exit_program(d)
    written = desktop_bytes(d)
    d.log("NODRA.DES:\n" + written.decode("latin-1"))
    numbers, line = desktop_line(d, "View sets")
    if numbers[4] != 1:
        raise FlowFailure(f"the boundary flow window was shown at Exit but NODRA.DES writes it hidden: {line!r}")
    if desktop_line(d, "Pre-proc (Left, Top, Width, Height, Visible)")[0][4] != 1:
        raise FlowFailure("the pre-processor was shown at Exit but NODRA.DES writes it hidden")
    if desktop_line(d, "BC")[0][4] != 0:
        raise FlowFailure("the boundary conditions were not shown at Exit but NODRA.DES writes them shown")

    start_again(d)
    back = wait_until("the boundary flow window after the restart", lambda: d.window(starts=FLOWS_TITLE), 10)
    d.screenshot("restarted")
    try:
        wait_until("the boundary flow window at its place",
                   lambda: d.window(starts=FLOWS_TITLE) and d.window(starts=FLOWS_TITLE).outer == moved.outer, 5)
    except FlowFailure:
        raise FlowFailure(f"the boundary flow window came back at {d.window(starts=FLOWS_TITLE)!r}, "
                          f"not where it stood at Exit ({moved!r}; {line!r})")
    d.log(f"after the restart: {back!r}")

    # Nothing moved: start and Exit give back the same file, the windows shown by it and those
    # it keeps hidden alike, time after time.
    exit_program(d)
    check_unchanged(d, written, "a start and File > Exit")
    start_again(d)
    wait_until("the pre-processor after the restart", lambda: d.window(starts="Pre-processor"), 10)
    exit_program(d)
    check_unchanged(d, written, "a second start and File > Exit")

    # A window the file keeps hidden, opened and moved, goes back and hides again when the file
    # is loaded; Exit then writes what the file holds.
    start_again(d)
    d.menu("Input", "Boundary conditions", window=MAIN_TITLE)
    d.wait_window("the boundary conditions", starts=BC_TITLE)
    drag_by(d, BC_TITLE, 90, 60)
    d.menu("Options", "Load desktop file (DSK)", window=MAIN_TITLE)
    d.wait_window("the file dialog", starts="Open NODRA desktop file")
    d.key("Return")  # the data folder's NODRA.DES, proposed
    d.wait_no_window(starts=BC_TITLE, timeout=5)
    d.screenshot("desktop-file-loaded")
    exit_program(d)
    check_unchanged(d, written, "Options > Load desktop file (DSK) and File > Exit")

    # NODRA.DES that cannot be written (here a folder by that name): File > Exit says so in the
    # box the program has for it, with the reason, and the box waits for the person; the
    # program then ends with status 0 and the folder stays a folder.
    path = os.path.join(d.work, "NODRA.DES")
    os.remove(path)
    os.mkdir(path)
    start_again(d)
    d.activate(d.window(starts=MAIN_TITLE))
    d.menu("File", "Exit", window=MAIN_TITLE)
    d.wait_on_top("the box about NODRA.DES at Exit", title="Information")
    texts = " ".join(c.name for c in d.a11y.find_all("label", None, "Information") if c.name)
    d.screenshot("desktop-file-not-saved")
    if "Could not save file NODRA.DES" not in texts or "is not a regular file (a folder)" not in texts:
        raise FlowFailure(f"the box at Exit reads {texts!r}")
    if not d.program_running():
        raise FlowFailure("the program ended while its box about NODRA.DES was up")
    d.key("Return")
    status = d.wait_program_end(15)
    if status != 0:
        raise FlowFailure(f"the program ended with status {status} after the box about NODRA.DES")
    if not os.path.isdir(path):
        raise FlowFailure("NODRA.DES, a folder, is no longer one")
    d.log(f"box at Exit: {texts!r}")
