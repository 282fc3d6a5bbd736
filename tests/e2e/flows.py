"""The flows: what a person does with the program, step by step, and what they must see."""

import math
import os
import re
import time

from desktop import FlowFailure, overlap, wait_until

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


# ---- 2: a two-layer wall drawn in the pre-processor ------------------------------------------

CONCRETE = "Concrete, high density 2400 kg/m3"
INSULATION = "Cellular glass 120 kg/m3"
PICK_LIST = "Material file"
PRE = "Pre-processor"


def shown_conductivity(d, name):
    """λ (x direction) of the selected rectangle's material as the pre-processor's status line
    shows it ("lx=...") beside the material's name."""
    d.control("label", name, window=PRE, timeout=5)
    label = d.control("label", lambda n: n.startswith("lx="), window=PRE, timeout=5)
    return float(label.name[3:])


def dominant_colour(image, box, exclude=(), min_pixels=2000):
    """The colour that covers most of a box of the screen (at least min_pixels), white and the
    excluded left out."""
    crop = image.crop(box)
    for n, colour in sorted(crop.getcolors(crop.width * crop.height), reverse=True):
        if n >= min_pixels and colour != (255, 255, 255) and colour not in exclude:
            return colour
    return None


def colour_box(image, colour, box):
    """The screen rectangle (x1, y1, x2, y2) that holds every pixel of a colour within box."""
    from PIL import Image, ImageChops

    crop = image.crop(box).convert("RGB")
    difference = ImageChops.difference(crop, Image.new("RGB", crop.size, colour)).convert("L")
    found = difference.point(lambda v: 255 if v == 0 else 0).getbbox()
    if found is None:
        return None
    return (box[0] + found[0], box[1] + found[1], box[0] + found[2] - 1, box[1] + found[3] - 1)


def round_length(v):
    """The largest of 1, 2 and 5 times a power of ten that is not above v."""
    power = 10.0 ** math.floor(math.log10(v))
    for factor in (5, 2, 1):
        if factor * power <= v:
            return factor * power
    return power


def fmt(v):
    """A length as a person types it."""
    return f"{v:.6g}"


class LengthPanel:
    """The pre-processor's length-input fields x1, x2, dx, y1, y2, dy, in their order on screen."""

    NAMES = ("x1", "x2", "dx", "y1", "y2", "dy")

    def __init__(self, d):
        self.d = d

    def fields(self):
        found = self.d.a11y.find_all("text", None, PRE)
        found = [f for f in found if f.extents[1] > 0]
        found.sort(key=lambda f: f.extents[0])
        if len(found) != 6:
            raise FlowFailure(f"the length panel shows {len(found)} fields, not 6")
        return dict(zip(self.NAMES, found))

    def type(self, name, value):
        """Types a length into a field and presses Enter, as a person does."""
        field = self.fields()[name]
        self.d.click(*field.center)
        self.d.key("ctrl+a")
        self.d.type_text(value)
        self.d.key("Return")
        # Zero shows as an empty field.
        want = float(value)
        wait_until(f"{name} to read {value}",
                   lambda: float(self.fields()[name].text() or 0) == want, 5)
        refuse_messages(self.d)


def refuse_messages(d):
    """A message box here means the program refused a step a person expects to work."""
    titles = {w.title.strip() for w in d.windows()}
    for title in ("Information", "Warning", "Error", "Confirm"):
        if title in titles:
            texts = [c.name for c in d.a11y.find_all("label", None, title) if c.name]
            d.screenshot("message")
            raise FlowFailure(f"the program answered with {title!r}: {' '.join(texts)!r}")


def click_update(d):
    upd = d.control("menu item", lambda n: n in ("<CLICK TO UPDATE>", "<Update OK>"), window=PRE)
    d.click(*upd.center)
    wait_until("the Update to finish (\"<Update OK>\")",
               lambda: d.a11y.find("menu item", "<Update OK>", PRE) or refuse_messages(d), 10)


def flow_window_text(d):
    """F11 in the main window; returns the text of the boundary flow window."""
    d.activate(d.window(starts=MAIN_TITLE))
    d.key("F11")
    d.wait_window("the boundary flow window", starts="Boundary heat flows")
    memo = d.control("text", None, window="Boundary heat flows")
    text = wait_until("flows in the boundary flow window", lambda: memo.text().strip() and memo.text(), 5)
    d.screenshot("flows")
    return text


def flows_by_type(text):
    """{type: (flow W/m, T, R)} of the temperature types in the boundary flow window."""
    result = {}
    for m in re.finditer(r"\[(\d+)\]\s+(\S+)\s+\(T=(\S+) R=(\S+)\)", text):
        result[int(m.group(1))] = tuple(float(m.group(k)) for k in (2, 3, 4))
    return result


def check_wall_flow(text, layers, height):
    """The flow through a wall of layers (thickness m, λ) between the two temperature types
    equals U·h·ΔT, with U from the surface resistances of those types."""
    types = flows_by_type(text)
    if len(types) != 2:
        raise FlowFailure(f"expected two temperature boundary types with flows, found {sorted(types)}:\n{text}")
    (qa, ta, ra), (qb, tb, rb) = types.values()
    resistance = ra + rb + sum(thickness / conductivity for thickness, conductivity in layers)
    expected = height * abs(ta - tb) / resistance
    for q in (qa, qb):
        if abs(abs(q) - expected) > 0.005 * expected:
            raise FlowFailure(f"flow {q} W/m, the two-layer wall gives {expected:.5g} W/m "
                              f"(ΔT {abs(ta - tb)} K, R {resistance:.5g} m²K/W, h {height} m)")
    return expected


@flow("2-drawn-wall")
def drawn_wall(d):
    """New problem, two materials drawn side by side with exact lengths, Update, F9, F11: the
    flow of the two-layer wall; Save As, quit, start again with the file: the same flow."""
    start_with(d)
    d.menu(PRE, window=MAIN_TITLE)
    d.wait_window("the pre-processor", title=PRE)
    d.wait_window("the material pick list", starts=PICK_LIST)
    area = max(d.a11y.find_all("filler", "", PRE), key=lambda c: c.extents[2] * c.extents[3])
    ax, ay, aw, ah = area.extents
    box = (ax, ay, ax + aw, ay + ah)
    cx, cy = ax + aw // 2, ay + ah // 2

    # Two rectangles side by side, left of the origin (the middle of the drawing box).
    d.click_control("list item", CONCRETE, window=PICK_LIST)
    d.drag(cx - 150, cy - 100, cx - 50, cy + 100)
    first = wait_until("the first rectangle", lambda: dominant_colour(d.grab(), box), 5)
    d.click_control("list item", INSULATION, window=PICK_LIST)
    d.drag(cx - 50, cy - 100, cx - 10, cy + 100)
    second = wait_until("the second rectangle", lambda: dominant_colour(d.grab(), box, (first,)), 5)
    d.screenshot("drawn")

    # Their exact sides, typed as widths and heights so that the shared edge never moves and
    # the drawing stays one piece after every step (each typed length updates the model):
    # concrete 2u wide (its left side moves), insulation u wide (its right side moves), both
    # 4u high from their common lower side; u is a round length near 40 pixels.
    d.click_control("check box", "Sel", window=PRE)
    lengths = LengthPanel(d)

    def select(colour):
        r = colour_box(d.grab(), colour, box)
        if r is None:
            raise FlowFailure(f"the rectangle of colour {colour} is not in the drawing")
        d.click((r[0] + r[2]) // 2, (r[1] + r[3]) // 2)
        wait_until("the rectangle to be selected", lambda: lengths.fields()["dx"].text(), 5)
        return r

    r = select(first)
    concrete = shown_conductivity(d, CONCRETE)
    u = round_length(40 * float(lengths.fields()["dx"].text()) / (r[2] - r[0] + 1))
    d.click_control("radio button", "lower", window=PRE)
    lengths.type("dx", fmt(2 * u))
    select(second)
    insulation = shown_conductivity(d, INSULATION)
    d.click_control("radio button", "upper", window=PRE)
    lengths.type("dx", fmt(u))
    lengths.type("dy", fmt(4 * u))
    select(first)
    lengths.type("dy", fmt(4 * u))
    d.screenshot("exact")
    layers = [(2 * u, concrete), (u, insulation)]
    height = 4 * u

    click_update(d)
    d.screenshot("updated")
    solve_steady(d)
    expected = check_wall_flow(flow_window_text(d), layers, height)
    d.log(f"flow {expected:.5g} W/m as the two-layer wall gives")

    # Save As, quit, and the saved file gives the same flow. The pre-processor, which stays on
    # top, is closed first so that the main window's menu can be reached.
    d.menu("File", "Exit", window=PRE)
    d.wait_no_window(title=PRE)
    d.activate(d.window(starts=MAIN_TITLE))
    d.menu("File", "Save As... *.DAT", window=MAIN_TITLE)
    save_as(d, "wall2.DAT")
    quit_program(d)
    saved = {n.upper() for n in os.listdir(d.work)}
    for name in ("WALL2.DAT", "WALL2.QDP"):
        if name not in saved:
            raise FlowFailure(f"{name} was not saved (the folder holds {sorted(saved)})")
    d.start_program("wall2.DAT")
    d.wait_window("the main window with the saved file", timeout=20, contains="WALL2.DAT")
    d.control("menu item", "Solve", window=MAIN_TITLE, timeout=20)
    solve_steady(d)
    check_wall_flow(flow_window_text(d), layers, height)


def save_as(d, name, title="Save NODRA data file"):
    """Types a file name into the open save dialog and presses Enter."""
    d.wait_window("the save dialog", starts=title)
    field = d.control("text", lambda n: True, window=title)
    editable = [f for f in d.a11y.find_all("text", None, title)]
    d.log("save dialog fields: " + ", ".join(f"{f.name!r}" for f in editable))
    d.key("ctrl+a")
    d.type_text(os.path.join(d.work, name))
    d.key("Return")
    d.wait_no_window(starts=title)


def quit_program(d):
    """File > Exit in the main window; the program must end."""
    d.activate(d.window(starts=MAIN_TITLE))
    d.menu("File", "Exit", window=MAIN_TITLE)
    d.wait_program_end(15)


# ---- 3: a dialog opened from a stay-on-top window lies on top --------------------------------


@flow("3-dialogs-on-top")
def dialogs_on_top(d):
    """The box after an Update in the pre-processor, the material editor opened from the pick
    list, Save As from the post-processor, the box after the bitmap editor's Update and the
    quit question, each opened while the stay-on-top windows are shown: no part of it lies
    under another window, and it has the keyboard. On the way: the post-processor's legend
    stays clear of the window's edge, and the script window stays over the bitmap editor after
    the editor's Save As."""
    start_with(d)
    d.menu(PRE, window=MAIN_TITLE)
    d.wait_window("the pre-processor", starts=PRE)
    d.wait_window("the material pick list", starts=PICK_LIST)

    # An empty drawing cannot be updated: the program says so in a box.
    d.click_control("menu item", "<CLICK TO UPDATE>", window=PRE)
    box = d.wait_on_top("the box after Update", title="Information")
    if not [c for c in d.a11y.find_all("label", None, "Information") if c.name]:
        raise FlowFailure("the box after Update shows no text")
    d.screenshot("update-box")
    d.key("Return")
    d.wait_no_window(title="Information")

    # The material editor, modal, from the pick list's Edit button.
    d.click_control("push button", "Edit", window=PICK_LIST)
    d.wait_on_top("the material editor", starts="Material list file")
    d.screenshot("material-editor")
    d.key("Escape")
    d.wait_no_window(starts="Material list file")

    # A drawing that updates, its post-processor, and Save As from there.
    area = max(d.a11y.find_all("filler", "", PRE), key=lambda c: c.extents[2] * c.extents[3])
    ax, ay, aw, ah = area.extents
    cx, cy = ax + aw // 2, ay + ah // 2
    d.click_control("list item", CONCRETE, window=PICK_LIST)
    d.drag(cx - 100, cy - 100, cx, cy + 100)
    wait_until("the rectangle", lambda: dominant_colour(d.grab(), (ax, ay, ax + aw, ay + ah)), 5)
    click_update(d)
    d.menu("Post-processor", window=MAIN_TITLE)
    d.wait_window("the post-processor", starts="Post-processor")
    # Its material legend names the concrete in full, clear of the window's edge.
    flows_places.legend_clear_of_post_edge(d)
    d.menu("File", "Save image as PNG", window="Post-processor")
    d.wait_on_top("the save dialog of the post-processor", starts="Save")
    d.screenshot("post-save-as")
    d.key("Escape")
    d.wait_no_window(starts="Save")

    # The bitmap editor's Update with no material mapped to a colour: the program says so.
    open_windows(d, "the bitmap editor", lambda: d.menu("Bitmap editor", window=MAIN_TITLE))
    # Its script window stays over it after the editor's Save As.
    flows_places.script_over_editor_after_save_as(d)
    d.click_control("push button", "Update", window="Bitmap editor")
    d.wait_on_top("the box after the bitmap editor's Update", title="Information")
    d.control("label", lambda n: n.startswith("No materials identified"), window="Information", timeout=2)
    d.screenshot("bitmap-update-box")
    d.key("Return")
    d.wait_no_window(title="Information")

    # The quit question, with the pre-processor, the pick list, the post-processor and the
    # bitmap editor shown.
    for title in (PRE, PICK_LIST, "Post-processor", "Bitmap editor"):
        d.wait_window(f"{title!r} still shown", starts=title, timeout=2)
    d.menu("File", "Exit", window=MAIN_TITLE)
    d.wait_on_top("the quit question", title="Confirm")
    question = d.control("label", lambda n: n.startswith("Do you wish to save"), window="Confirm", timeout=2)
    d.log(f"quit question: {question.name!r}")
    d.screenshot("quit-question")
    d.click_control("push button", "No", window="Confirm")
    d.wait_program_end(15)


# ---- 4: every window opens wholly on the screen ----------------------------------------------


def open_windows(d, what, action, count=1, timeout=10):
    """Does what opens windows and waits for that many new ones; returns them."""
    before = {w.id for w in d.windows()}
    action()
    return wait_until(what, lambda: (lambda new: new if len(new) >= count else None)(
        [w for w in d.windows() if w.id not in before]), timeout)


def main_menus_free(d, what):
    """No window lies over any part of the main window's menu bar."""
    stack = d.windows()
    ids = [w.id for w in stack]
    main = d.window(starts=MAIN_TITLE)
    bar = [c for c in d.a11y.find_all("menu bar", None, MAIN_TITLE)]
    if main is None or not bar:
        raise FlowFailure("the main window's menu bar is not shown")
    above = [w for w in stack[ids.index(main.id) + 1:] if overlap(w.outer, bar[0].extents)]
    if above:
        raise FlowFailure(f"{what} covers the main window's menus: " + ", ".join(repr(w) for w in above))


def click_tool_button(d, name, window):
    """Clicks a tool bar button; one that does not fit in its tool bar is reached, as a person
    reaches it, through the tool bar's extension button (the ">>" at its end)."""
    if d.a11y.find("push button", name, window) is None:
        for bar in d.a11y.find_all("tool bar", None, window):
            bx, by, bw, bh = bar.extents
            ext = [c for c in d.a11y.find_all("check box", "", window)
                   if c.extents[0] + c.extents[2] >= bx + bw - 4 and by <= c.extents[1] < by + bh]
            if ext:
                d.click(*ext[0].center)
                try:
                    wait_until(f"{name!r} after the extension of tool bar {bar.name!r}",
                               lambda: d.a11y.find("push button", name, window), 2)
                    break
                except FlowFailure:
                    d.click(*ext[0].center)  # folds the tool bar again
    d.click_control("push button", name, window=window)


@flow("4-windows-on-screen", screens=((1600, 1000), (1280, 800)))
def windows_on_screen(d):
    """Every window the main menus open (and the ones those open) lies wholly on the screen,
    the post-processor's print preview and the recorder chart among them, the chart clear of
    the Record window's buttons; the solve window leaves the main window's menus free."""
    start_with(d, "corner.DAT")
    d.wait_all_on_screen("the start")
    # The main window spans the screen behind all others: menus at the top, status line at the
    # bottom.
    try:
        wait_until("the main window to span the screen",
                   lambda: d.window(starts=MAIN_TITLE).outer == (0, 0, d.width, d.height), 5)
    except FlowFailure:
        raise FlowFailure(f"the main window does not span the {d.width}x{d.height} screen: "
                          f"{d.window(starts=MAIN_TITLE)!r}")

    d.activate(d.window(starts=MAIN_TITLE))
    d.key("F9")
    d.wait_window("the run to finish", timeout=30, title="Calculation finished")
    d.wait_all_on_screen("F9")
    main_menus_free(d, "the solve window")
    d.screenshot("solve-window")
    d.click_control("push button", "Close", window="Calculation finished")
    d.wait_no_window(title="Calculation finished")

    def from_main(*path, count=1, keep=False):
        new = open_windows(d, f"{' > '.join(path)} to open a window",
                           lambda: d.menu(*path, window=MAIN_TITLE), count)
        d.wait_all_on_screen(" > ".join(path))
        d.log(f"{' > '.join(path)}: " + "; ".join(repr(w) for w in new))
        if not keep:
            for w in reversed(new):
                d.close(w)
        return new

    # Windows that stay open: each one that opens later must find its own room.
    from_main("Post-processor", keep=True)
    flows_places.preview_print_on_screen(d)
    from_main("Output", "Boundary flows", keep=True)
    from_main("Output", "Temperature along line/boundaries")
    # The recorder, and the chart its Draw opens beside it.
    record = from_main("Output", "Recorder", keep=True)
    chart = flows_places.chart_clear_of_record_buttons(d)
    d.wait_all_on_screen("Draw")
    for w in [chart] + record:
        d.close(w)
    from_main("Input", "Boundary conditions")
    from_main("Solve", "Options for steady-state calculation")
    from_main("Info", "System info")

    # The 3-D view from the post-processor.
    new = open_windows(d, "Plot 3D to open a window", lambda: d.menu("Plot 3D", window="Post-processor"))
    d.wait_all_on_screen("Plot 3D")
    for w in new:
        d.close(w)

    # The bitmap editor and the CAD viewer it opens.
    bitmap = from_main("Bitmap editor", keep=True)
    cad = open_windows(d, "CAD import to open the CAD viewer",
                       lambda: click_tool_button(d, "CAD import", bitmap[0].title.strip()))
    d.wait_all_on_screen("CAD import")
    d.screenshot("cad-viewer")
    for w in cad + bitmap:
        d.close(w)

    # The pre-processor with its pick list, over all the windows left open: the pick list
    # beside it, the message window and the boundary flows below it, each edge to edge.
    from_main("Pre-processor", count=2, keep=True)
    d.screenshot("pre-processor")
    pre = d.window(starts=PRE).outer
    beside = d.window(starts=PICK_LIST).outer
    if not (beside[1] == pre[1] and 0 <= beside[0] - (pre[0] + pre[2]) <= 2):
        raise FlowFailure(f"the pick list at {beside} does not stand beside the pre-processor at {pre}")
    for title in ("Message window", "Boundary heat flows"):
        below = d.window(starts=title).outer
        if not (below[0] == pre[0] and 0 <= below[1] - (pre[1] + pre[3]) <= 2):
            raise FlowFailure(f"{title!r} at {below} does not lie below the pre-processor at {pre}")


import flows_results  # noqa: E402,F401  (flows 5 and 6)
import flows_start  # noqa: E402,F401  (flow 7)
import flows_batch  # noqa: E402,F401  (flow 8)
import flows_desktop  # noqa: E402,F401  (flow 9)
import flows_places  # noqa: E402,F401  (flow 10)
import flows_bitmap  # noqa: E402,F401  (flow 11)
import flows_legends  # noqa: E402,F401  (flow 12)
import flows_onscreen  # noqa: E402,F401  (flow 13)
import flows_dialogs  # noqa: E402,F401  (flow 14)
import flows_bitmap_windows  # noqa: E402,F401  (flow 15)
import flows_field  # noqa: E402,F401  (flows 17 to 19)
import flows_preproc  # noqa: E402,F401  (flow 20)
import flows_typed  # noqa: E402,F401  (flow 21)
import flows_shell  # noqa: E402,F401  (flows 22 and 23)
