"""The flows: what a person does with the program, step by step, and what they must see."""

import time

from desktop import FlowFailure, wait_until

FLOWS = {}


class Flow:
    def __init__(self, name, run, screens):
        self.name = name
        self.run = run
        self.screens = screens


def flow(name, screens=((1600, 1000),)):
    def register(fn):
        FLOWS[name] = Flow(name, fn, screens)
        return fn

    return register


MAIN_TITLE = "NODRA 9.01"


# ---- steps shared by the flows -------------------------------------------------------------


def start_with(d, *files):
    """Starts the program on a data file (or none) and waits for its main window."""
    d.copy_in(*files)
    d.start_program(*files)
    main = d.wait_window("the main window", timeout=20, starts=MAIN_TITLE)
    # The program is ready for a person once its menu bar can be read and clicked.
    d.control("menu item", "Solve", window=MAIN_TITLE, timeout=20)
    return main


def solve_steady(d):
    """F9 in the main window; waits for the end of the run and closes the solve window."""
    d.activate(d.window(starts=MAIN_TITLE))
    d.key("F9")
    d.wait_window("the run to finish", timeout=30, title="Calculation finished")
    d.screenshot("solved")
    d.click_control("push button", "Close", window="Calculation finished")
    d.wait_no_window(title="Calculation finished")


def colours_in(image, box, min_share=0.002):
    """The distinct colours that cover at least min_share of a box of the screen."""
    crop = image.crop(box)
    total = crop.width * crop.height
    counts = crop.getcolors(maxcolors=total + 1) or []
    return {c for n, c in counts if n >= total * min_share}


def post_canvas(d):
    """The post-processor's drawing area: where the field is painted."""
    return d.control("filler", "Field", window="Post-processor")


# ---- 1: the post-processor's keys ----------------------------------------------------------


@flow("1-post-keys")
def post_keys(d):
    """corner.DAT, F9, close the solve window, Post-processor, press T: temperatures."""
    start_with(d, "corner.DAT")
    solve_steady(d)
    d.menu("Post-processor", window=MAIN_TITLE)
    post = d.wait_window("the post-processor", starts="Post-processor")
    canvas = post_canvas(d)
    x, y, w, h = canvas.extents
    wait_until("the model to be drawn", lambda: len(colours_in(d.grab(), (x, y, x + w, y + h))) >= 2, 10)
    before = d.screenshot("post-processor-materials")
    materials = colours_in(before, (x, y, x + w, y + h))
    # A person clicks into the field first, then presses T.
    d.click(x + w // 2, y + h // 2)
    d.key("t")
    try:
        wait_until("the caption to name temperatures (\" -T\")",
                   lambda: " -T" in (d.window(starts="Post-processor") or post).title, 5)
    finally:
        d.screenshot("after-T")
    after = d.grab()
    temperatures = colours_in(after, (x, y, x + w, y + h))
    if len(temperatures) < 10 or len(temperatures) <= len(materials):
        raise FlowFailure(f"after T the field shows {len(temperatures)} colours "
                          f"(materials showed {len(materials)}); temperatures need many")
