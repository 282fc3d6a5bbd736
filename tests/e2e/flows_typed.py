"""Flow 21: what a person types into the input windows reaches the data file and comes back:
a step table typed into function 1 and a project note with a comma before a digit, in a data
file named with a comma and an umlaut."""

import os
import shutil
import time

from desktop import FlowFailure, wait_until
from flows import MAIN_TITLE, flow, quit_program

DAT = "Wand 0,2m \u00e4.dat"
FUN = "WAND 0,2M \u00e4.FUN"
# Typed as keys: plain letters (the umlaut of the file's name comes with the file).
NOTE = "Plain Wand 0,2m 1234567890123456789012345678901234567890123456789"
STEPS = ["% comment", "0 1", "1h 2", "2h\t3", "3h 5"]
STEPS_WINDOW = "Function 1 - "
NOTES = "Memory notes for project"


def type_lines(d, lines):
    for k, line in enumerate(lines):
        parts = line.split("\t")
        for p, part in enumerate(parts):
            if p:
                d.key("Tab")
            d.type_text(part)
        if k + 1 < len(lines):
            d.key("Return")


def editor_text(d, window):
    editors = d.a11y.find_all("text", None, window)
    if not editors:
        raise FlowFailure(f"{window!r} shows no text field")
    return max(editors, key=lambda c: c.extents[2] * c.extents[3]).text()


def open_steps(d):
    d.menu("Input", "Functions", "Function 1", window=MAIN_TITLE)
    d.wait_window("the function window", title="Function 1")
    return d.window(title="Function 1")


def type_note(d):
    d.menu("File", "Project notes", window=MAIN_TITLE)
    d.wait_on_top("the notes window", starts=NOTES)
    d.click(*max(d.a11y.find_all("text", None, NOTES), key=lambda c: c.extents[2] * c.extents[3]).center)
    d.key("ctrl+End", "Return")
    d.type_text(NOTE)
    d.screenshot("note-typed")
    d.click_control("push button", "Close", window=NOTES)
    d.wait_no_window(starts=NOTES)


def type_steps(d):
    open_steps(d)
    d.click_control("radio button", "Step-wise linear", window="Function 1")
    d.click_control("push button", "=>", window="Function 1")
    d.wait_on_top("the step table", starts=STEPS_WINDOW)
    editor = max(d.a11y.find_all("text", None, STEPS_WINDOW), key=lambda c: c.extents[2] * c.extents[3])
    d.click(*editor.center)
    type_lines(d, STEPS)
    d.menu("Validate", window=STEPS_WINDOW)
    wait_until("the validation", lambda: d.a11y.find("label", lambda n: "Number of steps=4" in n, STEPS_WINDOW), 10)
    d.screenshot("steps-typed")


@flow("21-typed-input-kept")
def typed_input_kept(d):
    """wall.DAT as "Wand 0,2m ä.dat"; a note "Plain Wand 0,2m 1234…" of 65 characters and
    function 1 made step-wise linear with four typed steps; File > Save *.DAT asks about the step
    table first and proposes its file beside the data file, under the data file's name; the data
    file names it and holds the note as typed; opened again, both come back as typed."""
    shutil.copy(os.path.join(d.repo, "examples", "wall.DAT"), os.path.join(d.work, DAT))
    d.start_program(DAT)
    d.wait_window("the main window with the file", timeout=20, contains="WAND 0,2M")
    d.control("menu item", "Solve", window=MAIN_TITLE, timeout=20)

    type_note(d)
    type_steps(d)

    # Saving the data file asks about the step table first, with the table in sight.
    d.activate(d.window(starts=MAIN_TITLE))
    d.menu("File", "Save *.DAT", window=MAIN_TITLE)
    d.wait_on_top("the step table's question", title="Confirm")
    d.control("label", lambda n: n.startswith("Do you wish to save the changes of the step list for function 1"),
              window="Confirm", timeout=3)
    d.screenshot("step-question")
    d.click_control("push button", "Yes", window="Confirm")
    dialog = d.wait_on_top("the step table's save dialog", starts="Save")
    proposed = [f.text() for f in d.a11y.find_all("text", None, dialog.title)]
    d.log(f"save dialog fields: {proposed!r}")
    if not any(FUN in p for p in proposed):
        raise FlowFailure(f"the save dialog proposes {proposed!r}, not {FUN!r} beside the data file")
    d.key("Return")
    d.wait_no_window(starts="Save")
    fun = os.path.join(d.work, FUN)
    wait_until("the step file", lambda: os.path.exists(fun), 5)
    dat = os.path.join(d.work, DAT)
    wait_until("the saved data file", lambda: os.path.exists(dat) and b"step file:" in open(dat, "rb").read(), 5)
    time.sleep(0.5)
    text = open(dat, "rb").read().decode("cp1252")
    if f"Function 1 step file:{FUN}\r\n" not in text:
        line = [l for l in text.split("\r\n") if "step file:" in l]
        raise FlowFailure(f"the data file names no step file: {line!r}")
    if f"\r\n{NOTE}\r\n" not in text:
        raise FlowFailure(f"the data file does not hold the note as typed: {text.split(chr(13) + chr(10))[6:11]!r}")

    # Nothing is left unsaved: Exit asks nothing.
    quit_program(d)

    d.start_program(DAT)
    d.wait_window("the main window with the saved file", timeout=20, contains="WAND 0,2M")
    d.control("menu item", "Solve", window=MAIN_TITLE, timeout=20)
    open_steps(d)
    d.click_control("push button", "=>", window="Function 1")
    d.wait_on_top("the step table", starts=STEPS_WINDOW)
    steps = editor_text(d, STEPS_WINDOW).replace("\r", "").split("\n")
    d.screenshot("steps-reopened")
    if steps != STEPS:
        raise FlowFailure(f"opened again, the step table reads {steps!r}, not {STEPS!r}")
    d.menu("File", "Project notes", window=MAIN_TITLE)
    d.wait_on_top("the notes window", starts=NOTES)
    notes = editor_text(d, NOTES).replace("\r", "").split("\n")
    d.screenshot("note-reopened")
    if NOTE not in notes:
        raise FlowFailure(f"opened again, the notes read {notes!r}, without {NOTE!r}")
    d.click_control("push button", "Close", window=NOTES)
