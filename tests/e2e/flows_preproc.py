"""Flow 20: the pre-processor's tools at a person's click. A click (no drag) with the rectangle
tool on a rectangle selects it under the select tool; Edit > "Import picture (bmp, emf, wmf,
ico)" waits for a click in the drawing, then asks for the file over the pre-processor and puts
the picture where the click was."""

import os
import time

from desktop import FlowFailure, wait_until
from flows import (CONCRETE, MAIN_TITLE, PICK_LIST, PRE, colour_box, dominant_colour, flow,
                   refuse_messages, start_with)

PICTURE_COLOUR = (255, 0, 255)
PICTURE_SIZE = (40, 30)


def checked_tool(d):
    """The names of the pre-processor's tool buttons shown down."""
    names = ("Sel", "Rect", "Poly", "Ref", "dim x", "dim y", "T", "Exp", "Zoom", "Multi")
    return [n for n in names if (c := d.a11y.find("check box", n, PRE)) is not None and c.checked()]


@flow("20-preproc-click-tools", screens=((1600, 1000), (1280, 800)))
def preproc_click_tools(d):
    """New problem, a concrete rectangle drawn; "Rect", then one click on the rectangle: the
    select tool is down and the rectangle's material shows. Edit > Import picture: no dialog
    yet; a click on the paper right of the rectangle: the file dialog, on top; the picture's
    name typed: the picture's upper left corner stands where the click was, and the select
    tool is down again."""
    from PIL import Image

    Image.new("RGB", PICTURE_SIZE, PICTURE_COLOUR).save(os.path.join(d.work, "mark.bmp"))
    start_with(d)
    d.menu(PRE, window=MAIN_TITLE)
    d.wait_window("the pre-processor", title=PRE)
    d.wait_window("the material pick list", starts=PICK_LIST)
    area = max(d.a11y.find_all("filler", "", PRE), key=lambda c: c.extents[2] * c.extents[3])
    ax, ay, aw, ah = area.extents
    box = (ax, ay, ax + aw, ay + ah)
    cx, cy = ax + aw // 2, ay + ah // 2

    d.click_control("list item", CONCRETE, window=PICK_LIST)
    d.drag(cx - 150, cy - 100, cx - 50, cy + 100)
    colour = wait_until("the rectangle", lambda: dominant_colour(d.grab(), box), 5)
    rect = colour_box(d.grab(), colour, box)

    # One click with the rectangle tool on the rectangle: the select tool takes it.
    d.click_control("check box", "Rect", window=PRE)
    wait_until("\"Rect\" down", lambda: checked_tool(d) == ["Rect"], 5)
    d.click((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
    try:
        wait_until("the select tool down after a click with the rectangle tool",
                   lambda: checked_tool(d) == ["Sel"], 5)
        d.control("label", CONCRETE, window=PRE, timeout=5)
    finally:
        d.screenshot("click-with-rect")
    after = colour_box(d.grab(), colour, box)
    if after != rect:
        raise FlowFailure(f"the click with the rectangle tool changed the drawing: {rect} became {after}")

    # The picture: the tool first, the file at the click.
    d.menu("Edit", "Import picture (bmp, emf, wmf, ico)", window=PRE)
    d.control("label", "Import picture (bmp, emf, wmf, ico)", window=PRE, timeout=5)
    time.sleep(1.0)
    others = [w for w in d.windows() if w.title.strip() and not any(
        w.title.startswith(t) for t in (PRE, PICK_LIST, MAIN_TITLE, "Message window"))]
    if others:
        d.screenshot("picture-menu")
        raise FlowFailure("Import picture opened a window before the click in the drawing: "
                          + ", ".join(repr(w) for w in others))
    at = (cx + 60, cy - 80)
    before = {w.id for w in d.windows()}
    d.click(*at)
    dialog = wait_until("the picture's file dialog", lambda: next(
        (w for w in d.windows() if w.id not in before), None), 10)
    d.wait_on_top("the picture's file dialog", title=dialog.title)
    d.screenshot("picture-dialog")
    d.key("ctrl+a")
    d.type_text(os.path.join(d.work, "mark.bmp"))
    d.key("Return")
    d.wait_no_window(title=dialog.title)
    refuse_messages(d)
    placed = wait_until("the picture in the drawing", lambda: colour_box(d.grab(), PICTURE_COLOUR, box), 5)
    d.screenshot("picture-placed")
    # Its corner on the snapping grid next to the click: a grid step is a few pixels here.
    if abs(placed[0] - at[0]) > 6 or abs(placed[1] - at[1]) > 6:
        raise FlowFailure(f"the picture's upper left corner stands at {placed[:2]}, the click was at {at}")
    wait_until("the select tool down after the picture", lambda: checked_tool(d) == ["Sel"], 5)
