"""Flow 11: the bitmap editor's material list and Tools window stay over the editor when the
editor comes forward (a click on it, Save As, Open); the Tools button brings its window in
front of the material list; the Tools window's "..." brings the material pick list clear of
the Tools window; Update with an empty list shows the list window."""

import os
import time

from desktop import FlowFailure, wait_until
from flows import MAIN_TITLE, PICK_LIST, flow, start_with

BITMAP = "Bitmap editor"
BITMAP_LIST = "Bitmap material list"
TOOLS = "Tools"


def stack_order(d):
    return [w.id for w in d.windows()]


def over_editor(d, title, when):
    """The window lies above the bitmap editor in the stacking order, and no part of it lies
    under the editor."""

    def placed():
        editor, w = d.window(starts=BITMAP), d.window(title=title)
        if editor is None or w is None:
            return None
        order = stack_order(d)
        if editor.id not in order or w.id not in order or order.index(w.id) < order.index(editor.id):
            return None
        return None if any(c.title.strip().startswith(BITMAP) for c in d.covering(w)) else w

    try:
        return wait_until(f"{title!r} over the bitmap editor {when}", placed, 3)
    except FlowFailure:
        d.screenshot(f"{title.lower().replace(' ', '-')}-behind-editor")
        raise FlowFailure(f"{when} {title!r} lies under the bitmap editor: {d.window(title=title)!r}, "
                          f"editor {d.window(starts=BITMAP)!r}")


def both_over_editor(d, when):
    for title in (BITMAP_LIST, TOOLS):
        over_editor(d, title, when)


def file_dialog(d, menu_item, title, path):
    """File > Save As... or Open... of the editor, the name typed into its dialog."""
    d.activate(d.window(starts=BITMAP))
    d.menu("File", menu_item, window=BITMAP)
    d.wait_on_top(f"the bitmap editor's dialog {title!r}", title=title)
    d.key("ctrl+a")
    d.type_text(path)
    d.key("Return")
    d.wait_no_window(title=title)


@flow("11-bitmap-tool-windows", screens=((1600, 1000), (1280, 800)))
def bitmap_tool_windows(d):
    start_with(d)
    d.menu(BITMAP, window=MAIN_TITLE)
    d.wait_window("the bitmap editor", starts=BITMAP)
    d.click_control("push button", "Material list", window=BITMAP)
    d.wait_window("the bitmap material list", title=BITMAP_LIST)
    d.click_control("push button", TOOLS, window=BITMAP)
    d.wait_window("the Tools window", title=TOOLS)
    both_over_editor(d, "when shown")

    # "..." of the Tools window brings the material pick list clear of the Tools window: its
    # title bar and buttons stay in sight and in reach.
    d.click_control("push button", "...", window=TOOLS)
    d.wait_window("the material pick list", starts=PICK_LIST)
    time.sleep(0.7)  # the place it takes once the window manager has framed it
    covering = [w for w in d.covering(d.window(title=TOOLS)) if w.title.strip().startswith(PICK_LIST)]
    if covering:
        d.screenshot("pick-list-over-tools")
        raise FlowFailure(f"the pick list {covering[0]!r} lies over the Tools window {d.window(title=TOOLS)!r}")
    d.screenshot("pick-list-beside-tools")
    d.activate(d.window(title=TOOLS))
    d.control("push button", "Fix broken lines", window=TOOLS)
    pick = d.window(starts=PICK_LIST)
    d.activate(pick)
    d.click(pick.x + pick.width - 10, pick.y - max(pick.frame[2] // 2, 1))  # its close button
    d.wait_no_window(starts=PICK_LIST, timeout=5)

    # A click on the editor brings it forward: its two windows come with it, over it.
    d.activate(d.window(starts=BITMAP))
    both_over_editor(d, "after a click on the editor")

    # Save As and Open: the editor comes forward with each dialog and stays in front after it.
    picture = os.path.join(d.work, "pic.bmp")
    file_dialog(d, "Save As...", "Save As", picture)
    d.wait_window("the editor to name the saved picture", contains="[pic.bmp]")
    both_over_editor(d, "after Save As")
    d.screenshot("after-save-as")
    file_dialog(d, "Open...", "Open", picture)
    d.wait_window("the editor with the opened picture", contains="[pic.bmp]")
    both_over_editor(d, "after Open")

    # The material list in front of the Tools window, then the editor's Tools button: the Tools
    # window comes in front of the list.
    d.activate(d.window(title=BITMAP_LIST))
    d.click_control("push button", TOOLS, window=BITMAP)

    def tools_in_front():
        order = stack_order(d)
        tools, listing = d.window(title=TOOLS), d.window(title=BITMAP_LIST)
        if tools is None or listing is None:
            return None
        return tools if order.index(tools.id) > order.index(listing.id) and not d.covering(tools) else None

    try:
        wait_until("the Tools window in front after the Tools button", tools_in_front, 3)
    except FlowFailure:
        d.screenshot("tools-behind")
        tools = d.window(title=TOOLS)
        covering = ", ".join(repr(w.title.strip()) for w in d.covering(tools)) if tools else ""
        raise FlowFailure("after the Tools button the Tools window is not in front: "
                          + (f"it lies under {covering}" if covering else
                             f"it stays below {BITMAP_LIST!r} in the stacking order"))
    over_editor(d, TOOLS, "after the Tools button")

    # Update with an empty list: the box says so, and the list window is shown over the editor.
    d.close(d.window(title=BITMAP_LIST))
    d.activate(d.window(starts=BITMAP))
    d.click_control("push button", "Update", window=BITMAP)
    d.wait_on_top("the box after Update with an empty list", title="Information")
    d.control("label", lambda n: n.startswith("No materials identified"), window="Information", timeout=2)
    d.key("Return")
    d.wait_no_window(title="Information")
    over_editor(d, BITMAP_LIST, "after Update with an empty list")
    d.screenshot("list-after-update")
