"""Flow 15: the windows the bitmap editor's colour bar opens, as a person works with them: the
material pick list stays over the editor while one draws, picks, and draws again; CAD import
brings back a minimised CAD viewer; the bitmap scale dialog, closed with a length of 0 by the
close button or Esc, says why it stays, and closes once the length is mended.

Flow 16: Export to bitmap in the CAD viewer brings back the bitmap editor that was minimised,
with the exported picture's size in its caption."""

import os
import re

from desktop import FlowFailure, wait_until
from flows import MAIN_TITLE, PICK_LIST, click_tool_button, flow, start_with
from flows_bitmap import BITMAP, over_editor, stack_order
from flows_results import BITMAP_SCALE, field_beside

CAD = "Cad import"
LENGTH_REFUSED = "The length of the marking must be greater than 0."
MATERIALS = ("Aluminium alloy", "Asphalt", "Carpet")


def stroke_start(d, k):
    """Where the k-th stroke starts: on the picture (at the editor's left, below its tool bars),
    clear of the pick list."""
    editor, pick = d.window(starts=BITMAP), d.window(starts=PICK_LIST)
    x, y = editor.x + 30 + 40 * k, editor.y + editor.height // 2
    if x + 30 >= pick.outer[0]:
        raise FlowFailure(f"no room for a stroke left of the pick list {pick!r} on the editor {editor!r}")
    return x, y


def pick_list_over_editor(d):
    d.wait_window("the material pick list", starts=PICK_LIST)
    title = d.window(starts=PICK_LIST).title.strip()
    return over_editor(d, title, "")


def refused_with_box(d, what, text):
    """The Information box on top with the text; answered with Enter."""
    d.wait_on_top(f"the box after {what}", title="Information")
    d.control("label", lambda n: text in n, window="Information", timeout=2)
    d.key("Return")
    d.wait_no_window(title="Information")


@flow("15-bitmap-colour-bar-windows", screens=((1600, 1000), (1280, 800)))
def bitmap_colour_bar_windows(d):
    start_with(d)
    d.menu(BITMAP, window=MAIN_TITLE)
    d.wait_window("the bitmap editor", starts=BITMAP)

    # The pick list from the editor's button, dragged by its title over the editor's picture.
    click_tool_button(d, "Pick list", BITMAP)
    pick = pick_list_over_editor(d)
    editor = d.window(starts=BITMAP)
    dx = editor.x + editor.width // 3 - pick.x
    dy = editor.y + editor.height // 3 - pick.y
    tx, ty = pick.x + pick.width // 2, pick.y - max(pick.frame[2] // 2, 1)
    d.drag(tx, ty, tx + dx, ty + dy)
    wait_until("the pick list moved over the editor",
               lambda: (lambda w: w if (w.x, w.y) != (pick.x, pick.y) else None)(d.window(starts=PICK_LIST)), 5)
    d.screenshot("pick-list-over-editor")

    # Draw, pick, draw: the list stays over the editor after each stroke, and its next
    # material can be clicked without pressing Pick list again.
    for k, name in enumerate(MATERIALS):
        title = d.window(starts=PICK_LIST).title.strip()
        d.click_control("list item", name, window=title)
        x, y = stroke_start(d, k)
        d.drag(x, y - 30, x + 30, y + 30)
        try:
            pick_list_over_editor(d)
        except FlowFailure:
            d.screenshot("pick-list-behind-editor")
            raise FlowFailure(f"after a stroke with {name!r} the pick list lies under the bitmap editor: "
                              f"stacking {[w.title.strip() for w in d.windows()]}")
    d.screenshot("drawn-with-three-materials")

    # CAD import shows the viewer; minimised, the same button brings it back, on top.
    click_tool_button(d, "CAD import", BITMAP)
    viewer = d.wait_on_top("the CAD viewer", title=CAD)
    d.xdotool("windowminimize", viewer.id)
    wait_until("the CAD viewer to be minimised", lambda: d.window(title=CAD) is None, 5)
    d.activate(d.window(starts=BITMAP))
    d.xdotool("mousemove", 1, d.height - 1)  # a click moves the pointer onto the button anew
    click_tool_button(d, "CAD import", BITMAP)
    try:
        d.wait_on_top("the minimised CAD viewer after CAD import", title=CAD, timeout=5)
    except FlowFailure:
        d.screenshot("cad-viewer-still-minimised")
        raise FlowFailure("CAD import leaves the minimised CAD viewer minimised: "
                          + "; ".join(repr(w) for w in d.windows()))
    d.wait_all_on_screen("CAD import after minimising")
    d.screenshot("cad-viewer-restored")
    # Esc, the viewer's own key, closes it: the restored viewer has the keyboard.
    d.key("Escape")
    d.wait_no_window(title=CAD, timeout=5)

    # The bitmap scale with a length of 0: the close button and Esc say why the dialog stays.
    d.activate(d.window(starts=BITMAP))
    click_tool_button(d, "Scale", BITMAP)
    d.wait_on_top("the bitmap scale dialog", title=BITMAP_SCALE)
    d.wait_all_on_screen("Scale")
    field = field_beside(d, BITMAP_SCALE, "Length:")
    d.click(*field.center)
    d.key("ctrl+a")
    d.type_text("0")
    d.screenshot("length-zero")
    for keys in ("alt+F4", "Escape"):
        d.key(keys)
        try:
            refused_with_box(d, f"{keys} with a length of 0", LENGTH_REFUSED)
        except FlowFailure:
            d.screenshot("scale-closes-silently")
            if d.window(title=BITMAP_SCALE) is None:
                raise FlowFailure(f"{keys} closed the bitmap scale dialog with a length of 0")
            raise FlowFailure(f"{keys} on the bitmap scale dialog with a length of 0 does nothing and says nothing")
        if d.window(title=BITMAP_SCALE) is None:
            raise FlowFailure(f"the bitmap scale dialog is gone after {keys} refused its length of 0")
        wait_until("the length field to have the keyboard again",
                   lambda: d.active_window_id() == d.window(title=BITMAP_SCALE).id, 5)

    # A length above 0 is taken, and the dialog closes.
    d.xdotool("mousemove", 1, d.height - 1)
    field = field_beside(d, BITMAP_SCALE, "Length:")
    d.click(*field.center)
    d.key("ctrl+a")
    d.type_text("0.25")
    d.key("alt+F4")
    d.wait_no_window(title=BITMAP_SCALE, timeout=5)
    if d.window(title="Information") is not None:
        raise FlowFailure("closing the bitmap scale dialog with a length of 0.25 shows a box")
    pick_list_over_editor(d)
    d.screenshot("scale-closed")


@flow("16-cad-export-brings-back-the-editor", screens=((1600, 1000), (1280, 800)))
def cad_export_brings_back_the_editor(d):
    d.copy_in("two-layers.dxf", source=os.path.join(d.repo, "tests", "data", "cad"))
    start_with(d)
    d.menu(BITMAP, window=MAIN_TITLE)
    d.wait_window("the bitmap editor", starts=BITMAP)

    # A drawing in the CAD viewer, opened as a person opens it.
    click_tool_button(d, "CAD import", BITMAP)
    d.wait_on_top("the CAD viewer", title=CAD)
    d.click_control("push button", lambda n: n.startswith("Open"), window=CAD)
    d.wait_on_top("the CAD viewer's open dialog", starts="Open")
    d.key("ctrl+a")
    d.type_text(os.path.join(d.work, "two-layers.dxf"))
    d.key("Return")
    d.wait_no_window(starts="Open")
    d.control("label", lambda n: n.upper().startswith("TWO-LAYERS.DXF"), window=CAD, timeout=10)
    d.screenshot("cad-drawing-open")

    # The editor minimised, the viewer left on the screen.
    d.xdotool("windowminimize", d.window(starts=BITMAP).id)
    wait_until("the bitmap editor to be minimised", lambda: d.window(starts=BITMAP) is None, 5)
    if d.window(title=CAD) is None:
        raise FlowFailure("minimising the bitmap editor took the CAD viewer along: "
                          + "; ".join(repr(w) for w in d.windows()))
    d.activate(d.window(title=CAD))
    d.screenshot("editor-minimised")

    d.click_control("push button", "Export to bitmap", window=CAD)
    try:
        d.wait_on_top("the bitmap editor after Export to bitmap", starts=BITMAP, timeout=5)
    except FlowFailure:
        d.screenshot("editor-not-back")
        raise FlowFailure("Export to bitmap does not bring back the minimised bitmap editor: "
                          + "; ".join(repr(w) for w in d.windows()))
    d.wait_all_on_screen("Export to bitmap")
    caption = wait_until("the exported picture's size in the caption",
                         lambda: (lambda w: w and re.search(r"\((\d+)x(\d+)\)", w.title))(d.window(starts=BITMAP)), 5)
    if max(int(caption.group(1)), int(caption.group(2))) != 1000:
        raise FlowFailure(f"the editor's caption after the export gives {caption.group(0)}, not a longer side of 1000")
    d.screenshot("editor-back-with-export")
