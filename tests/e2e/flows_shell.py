"""Flow 22: a long batch job on a display, as the person at the screen meets it: "min" takes
the whole program off the screen and the main window brings all of it back; the batch window
has no window buttons to minimise or maximise it; closing the main window during the run is
refused with a box on top (and on standard error) and the run window comes forward; after
"Cancel batch job" the person is in interactive use, so a stop is an ordinary stop and Exit
ends the program with status 0.

Flow 23: the shell's own windows at 1600x1000 and 1280x800: the language picker, the language
settings and the language editor (also when "Edit" places it again after it was dragged
aside), the default material file, the update interval, the info log and the about box each
lie wholly on the screen, the editor within the main window, below its menus."""

import os
import time

from desktop import FlowFailure, wait_until
from flows import MAIN_TITLE, flow, main_menus_free, open_windows, start_with
from flows_batch import program_output

BATCH_TITLE = "BATCH JOB STARTED"
RUN_TITLE = "Steady-state calculation"
BOX_TITLE = "Information"
CONFIRM_TITLE = "Confirm"
STOP_BEFORE_QUITTING = "Stop calculation before quitting"


def long_wall(d):
    """wall.DAT iterated far longer than the flow looks at it: a stop criterion that never
    holds and a hundred million iterations."""
    with open(os.path.join(d.repo, "examples", "wall.DAT"), "rb") as f:
        wall = f.read()
    for old, new in ((b"&0 Stop criterion", b"&2 Stop criterion"),
                     (b"&100000 Maximum number of iterations", b"&100000000 Maximum number of iterations")):
        if old not in wall:
            raise FlowFailure(f"wall.DAT has no {old.decode()!r}")
        wall = wall.replace(old, new)
    with open(os.path.join(d.work, "long.DAT"), "wb") as f:
        f.write(wall)


def batch_log(d):
    try:
        with open(os.path.join(d.work, "BatchLog.txt"), "rb") as f:
            return f.read().decode("cp1252")
    except FileNotFoundError:
        return ""


def program_windows(d):
    """The program's windows on the screen, by title."""
    return {w.title.strip(): w for w in d.windows()}


@flow("22-batch-job-at-the-screen", screens=((1600, 1000), (1280, 800)))
def batch_job_at_the_screen(d):
    long_wall(d)
    d.start_program("long.DAT", "s", "min")
    start = 0  # what the program writes is all this job's

    # "min": once the run is up, no window of the program is left on the screen.
    try:
        # The job's log lines reach BatchLog.txt as one block at its end: the run window among
        # the windows the window manager keeps (minimised or not) says the run is up.
        wait_until("the run to start", lambda: any(
            d.xscreen.text(w, "_NET_WM_NAME").strip() == RUN_TITLE for w in d._window_ids("_NET_CLIENT_LIST")), 20)
        wait_until("every window of the program off the screen", lambda: not d.windows(), 8)
    except FlowFailure:
        d.screenshot("min-left-windows")
        raise FlowFailure("with \"min\" these windows stay on the screen during the run: "
                          + ", ".join(repr(w.title.strip()) for w in d.windows()))
    d.screenshot("minimised")

    # The main window, brought back as a person brings it back, brings the others with it.
    mains = [w for w in d._window_ids("_NET_CLIENT_LIST")
             if d.xscreen.text(w, "_NET_WM_NAME").strip().startswith("NODRA")]
    if not mains:
        raise FlowFailure("the minimised main window is not among the windows the window manager keeps")
    d.xdotool("windowactivate", mains[0])
    try:
        wait_until("the program's windows back", lambda: {BATCH_TITLE, RUN_TITLE, "Message window"}
                   <= set(program_windows(d)), 8)
    except FlowFailure:
        d.screenshot("not-restored")
        raise FlowFailure("the main window came back without the others: "
                          + ", ".join(repr(t) for t in program_windows(d)))
    d.screenshot("restored")

    # The batch window has no window buttons a person could minimise or maximise it with.
    batch = d.window(title=BATCH_TITLE)
    actions = set(d.xscreen.cardinals(batch.id, "_NET_WM_ALLOWED_ACTIONS"))
    offered = [name for name in ("_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                 "_NET_WM_ACTION_MAXIMIZE_VERT") if d.xscreen.atom(name) in actions]
    if offered:
        raise FlowFailure("the batch window offers " + ", ".join(offered))

    # Closing the program during the run: refused with a box on top, also on standard error,
    # and the run window comes forward once the box is answered.
    time.sleep(1)  # the window manager's own animation of the restore
    main = d.window(starts="NODRA")
    d.activate(main)
    # The close button at the right end of the title bar.
    left, right, top, bottom = main.frame
    d.click(main.x + main.width - 10, main.y - max(top // 2, 1))
    try:
        box = d.wait_on_top("the box of the refused close", title=BOX_TITLE)
    except FlowFailure as e:
        raise FlowFailure(f"{e}; the batch log:\n{batch_log(d)}")
    d.control("label", STOP_BEFORE_QUITTING, window=BOX_TITLE, timeout=5)
    d.screenshot("close-refused")
    if STOP_BEFORE_QUITTING not in program_output(d, start):
        raise FlowFailure("the refused close is not on standard error:\n" + program_output(d, start))
    d.activate(box)
    d.key("Return")
    d.wait_no_window(title=BOX_TITLE, timeout=5)
    wait_until("the run window in front", lambda: d.active_window_id() == d.window(title=RUN_TITLE).id, 5)
    if not d.program_running():
        raise FlowFailure("the program ended although its close was refused")

    # Cancel batch job, Yes: the person takes over; Stop calculation is then an ordinary stop.
    d.click_control("push button", "Cancel batch job", window=BATCH_TITLE)
    d.wait_on_top("the question about the batch job", title=CONFIRM_TITLE)
    d.click_control("push button", "Yes", window=CONFIRM_TITLE)
    d.wait_no_window(title=BATCH_TITLE, timeout=5)
    d.click_control("push button", "Stop calculation", window=RUN_TITLE)
    d.wait_no_window(title=RUN_TITLE, timeout=10)
    time.sleep(1.5)
    box = d.window(title=BOX_TITLE)
    if box is not None:
        d.screenshot("stop-after-cancel")
        said = [c.name for c in d.a11y.find_all("label", None, BOX_TITLE)]
        raise FlowFailure(f"a stop after the batch job was cancelled shows a box: {said}")
    if "Batch job failed" in program_output(d, start):
        raise FlowFailure("a stop after the batch job was cancelled is reported as a failed job:\n"
                          + program_output(d, start))
    d.screenshot("stopped")
    d.xdotool("mousemove", d.width // 2, d.height - 3)
    d.close(d.window(starts=MAIN_TITLE))
    status = d.wait_program_end(10)
    if status != 0:
        raise FlowFailure(f"Exit after the cancelled batch job ended the program with status {status}, not 0")


def opened(d, what, action, count=1):
    """Does what opens windows; waits for them and until every window lies on the screen."""
    new = open_windows(d, what, action, count)
    d.wait_all_on_screen(what)
    d.log(f"{what}: " + "; ".join(repr(w) for w in new))
    return new


@flow("23-shell-windows-on-screen", screens=((1600, 1000), (1280, 800)))
def shell_windows_on_screen(d):
    # A language folder of the working folder's own: the new language file goes there.
    os.makedirs(os.path.join(d.work, "Languages"))
    for name, as_name in (("lang.txt", "lang.txt"), ("Lang_menu_ger.txt", "Lang_menu_tst.txt")):
        d.copy_in(name, source=os.path.join(d.repo, "Languages"))
        os.rename(os.path.join(d.work, name), os.path.join(d.work, "Languages", as_name))
    start_with(d, "wall.DAT")
    d.wait_all_on_screen("the start")

    # The language windows, down to the editor of a new language file.
    picker = opened(d, "Options > Language", lambda: d.menu("Options", "Language", window=MAIN_TITLE))
    settings = opened(d, "Edit/add languages",
                      lambda: d.click_control("push button", "Edit/add languages", window="Set Language"))
    d.click_control("radio button", "Use language files below", window="Language")
    # The language file in use, opened in the editor with "Edit".
    opened(d, "Edit", lambda: d.click_control("push button", "Edit", window="Language"))
    d.key("ctrl+a")
    d.type_text("Lang_menu_tst.txt")
    d.key("Return")
    d.wait_window("the language editor", starts="Edit left hand side")
    time.sleep(0.7)  # the place the window takes after the window manager has framed it
    d.wait_all_on_screen("the language editor")
    editor = d.window(starts="Edit left hand side")
    d.log(f"language editor {editor!r}")
    d.screenshot("language-editor")

    # The editor, dragged aside by its title to reach the settings' buttons, takes its place
    # again with the next "Edit", whole on the screen.
    lang = {w.id: w for w in d.windows()}[settings[0].id]  # renamed by the language file
    tx, ty = editor.x + editor.width // 2, editor.y - max(editor.frame[2] // 2, 1)
    d.drag(tx, ty, tx + lang.outer[0] + lang.outer[2] + 10 - editor.outer[0], ty)
    aside = wait_until("the editor dragged aside", lambda: (lambda w: w if w.outer[0] > editor.outer[0] + 100
                                                             else None)(d.window(starts="Edit left hand side")), 5)
    d.click_control("push button", "Edit", window=lang.title.strip())
    wait_until("the editor back in its place",
               lambda: d.window(starts="Edit left hand side").outer[0] < aside.outer[0], 5)
    time.sleep(0.7)
    d.wait_all_on_screen("the language editor shown again")
    main_menus_free(d, "the language editor shown again")
    editor = d.window(starts="Edit left hand side")
    d.log(f"language editor again {editor!r}")
    d.screenshot("language-editor-again")
    d.close(editor)
    # Back to the built-in English texts, which the rest of the flow reads. The file (German
    # texts) has renamed the settings window meanwhile.
    now = {w.id: w for w in d.windows()}
    settings = now[settings[0].id]
    d.click_control("radio button", "Use default initial language (English)", window=settings.title.strip())
    d.close(settings)
    if d.window(title="Set Language") is not None:  # the picker leaves when the settings open
        d.close(d.window(title="Set Language"))

    # The other windows of the main menus that belong to the program's shell.
    for path in (("Options", "Default material fil (*.mtl)"), ("Solve", "Update interval"),
                 ("Output", "Info log"), ("Info", "About")):
        new = opened(d, " > ".join(path), lambda: d.menu(*path, window=MAIN_TITLE))
        d.screenshot("-".join(path).replace(" ", "-").replace("*", "").replace("(", "").replace(")", ""))
        for w in reversed(new):
            d.close(w)
