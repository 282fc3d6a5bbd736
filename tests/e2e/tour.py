#!/usr/bin/python3
"""Makes the pictures in docs/ from the running program, as a person sees it.

    /usr/bin/python3 tests/e2e/tour.py [--build build/release] [--out docs] [--part NAME]

Starts the built program on the examples in a virtual desktop (its own X display, window
manager and D-Bus session, as the desktop flows do), opens each main window with the menus and
keys a person uses, brings it into a state worth showing (a solved field, a drawing, a chart)
and saves the window with its frame, cut from a capture of the whole screen, as
<out>/<name>.png. Windows that belong together (the main window and the solve window, the
pre-processor and its pick list, the bitmap editor and its material list) are saved as one
picture, the desktop between them left transparent.

This is no test: a part stops at the first step that does not work and says which (log and
screenshots in <build>/tour-artifacts/), so that no picture of a broken state is saved.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from desktop import FlowFailure, wait_until  # noqa: E402

SYSTEM_PYTHON = "/usr/bin/python3"
SCREEN = (1280, 800)
MAIN = "NODRA 9.01"
PRE = "Pre-processor"
PICK_LIST = "Material file"
POST = "Post-processor"
PART_TIMEOUT = 300  # seconds


# ---- helpers -----------------------------------------------------------------------------------


class Tour:
    def __init__(self, d, out, log):
        self.d = d
        self.out = out
        self.log = log
        self.saved = []

    # -- pictures

    def save(self, name, *windows, box=None, pointer=None):
        """Saves the screen's part under the windows (their frames included) as <out>/name.png.
        box, when given, is the part (x1, y1, x2, y2) in screen coordinates; pointer is where
        the mouse rests meanwhile (out of the way when not given)."""
        from PIL import Image

        d = self.d
        if pointer is None:
            self.rest_pointer()
        else:
            d.xdotool("mousemove", *pointer)
        time.sleep(0.6)  # the last repaint
        # Where the windows are now: a window may still have grown after it appeared.
        now = {w.id: w for w in d.windows()}
        windows = [now.get(w.id, w) for w in windows]
        image = d.grab().convert("RGB")
        if box is None:
            rects = [w.outer for w in windows]
            box = (min(r[0] for r in rects), min(r[1] for r in rects),
                   max(r[0] + r[2] for r in rects), max(r[1] + r[3] for r in rects))
        box = (max(box[0], 0), max(box[1], 0), min(box[2], image.width), min(box[3], image.height))
        picture = image.crop(box)
        colours = picture.getcolors(256)
        if colours is not None:
            # Few colours: a palette keeps the file small; kept only when no pixel changes.
            paletted = picture.quantize(colors=len(colours), method=Image.Quantize.MAXCOVERAGE)
            if sorted(c for _, c in paletted.convert("RGB").getcolors(256)) == sorted(c for _, c in colours):
                picture = paletted
        if len(windows) > 1:
            # Windows shown together: the desktop between them is left out (transparent).
            mask = Image.new("L", picture.size, 0)
            for r in (w.outer for w in windows):
                mask.paste(255, (r[0] - box[0], r[1] - box[1], r[0] + r[2] - box[0], r[1] + r[3] - box[1]))
            picture = picture.convert("RGBA")
            picture.putalpha(mask)
        path = os.path.join(self.out, name + ".png")
        picture.save(path + ".tmp", "PNG", optimize=True)
        os.replace(path + ".tmp", path)
        self.saved.append(name)
        self.log(f"saved {path} {picture.size}")

    def rest_pointer(self):
        """Moves the mouse to the bottom right corner, where it lights up no control."""
        w, h = SCREEN
        self.d.xdotool("mousemove", w - 1, h - 1)

    # -- windows and controls

    def window(self, timeout=15, **match):
        return self.d.wait_window(None, timeout=timeout, **match)

    def main(self):
        return self.d.window(starts=MAIN)

    def front(self, window):
        self.d.activate(window)

    def menu(self, *path, window=MAIN):
        """Opens a menu item by clicks, as a person does."""
        self.rest_pointer()  # xdotool waits for the move, so never "move" to where the mouse is
        self.d.menu(*path, window=window)

    def click(self, role, name, window, double=False, button=1):
        self.rest_pointer()
        c = self.d.control(role, name, window)
        x, y = c.center
        self.d.check_uncovered(c, x, y)
        self.d.click(x, y, double=double, button=button)
        return c

    def key_in(self, window, *keys):
        """Keys pressed with the window in front."""
        self.front(window)
        self.d.key(*keys)

    def type_into(self, field, text):
        """Clicks a field, replaces its text and leaves it with Tab."""
        self.rest_pointer()
        self.d.click(*field.center)
        self.d.key("ctrl+a")
        self.d.type_text(text)
        self.d.key("Tab")

    def place(self, window, x, y, width=None, height=None):
        """Moves (and sizes) a window as a person drags its title bar and corner."""
        self.d.xdotool("windowmove", hex(window.id), x, y)
        if width:
            self.d.xdotool("windowsize", hex(window.id), width, height)
        time.sleep(0.8)

    def close(self, **match):
        """Closes a window with Alt+F4 and waits until it is gone."""
        for attempt in range(3):
            w = self.d.window(**match)
            if w is None:
                return
            self.key_in(w, "alt+F4")
            try:
                self.d.wait_no_window(timeout=5, **match)
                return
            except FlowFailure:
                if attempt == 2:
                    raise

    def answer(self, title, button):
        """Answers a box that may or may not be open."""
        if self.d.window(title=title):
            self.click("push button", button, title)
            self.d.wait_no_window(title=title)

    def open_file(self, title, path):
        """Types a path into the file dialog that opened and presses Enter."""
        self.window(starts=title)
        self.d.key("ctrl+a")
        self.d.type_text(path)
        self.d.key("Return")
        self.d.wait_no_window(starts=title)

    def start(self, data_file=None, *more):
        """Starts the program (on a data file from examples/, with the files it needs)."""
        if data_file:
            self.d.copy_in(data_file, *more)
            self.d.start_program(data_file)
        else:
            self.d.copy_in(*more)
            self.d.start_program()
        self.window(timeout=30, starts=MAIN)
        self.d.control("menu item", "Solve", window=MAIN, timeout=30)
        time.sleep(1)

    def quit(self):
        """File > Exit without saving; ends the program outright when a window is in the way."""
        d = self.d
        if not d.program_running():
            return
        try:
            self.front(self.main())
            self.menu("File", "Exit")
            end = time.monotonic() + 15
            while d.program_running() and time.monotonic() < end:
                if d.window(title="Confirm"):
                    self.click("push button", "No", "Confirm")
                time.sleep(0.3)
        except FlowFailure as e:
            self.log(f"quit: {e}")
        if d.program_running():
            d.app.terminate()
            d.app.wait(10)

    def popup_box(self):
        """The rectangle (x1, y1, x2, y2) of the open popup menu."""
        import a11y

        for c in self.d.a11y.find_all("menu item"):
            parent = c.acc.parent
            if parent is not None and parent.getRoleName() == "popup menu":
                e = parent.queryComponent().getExtents(a11y.pyatspi().DESKTOP_COORDS)
                return (e.x, e.y, e.x + e.width, e.y + e.height)
        raise FlowFailure("no menu is open")


# ---- the parts of the tour ---------------------------------------------------------------------


def steady(t):
    """The wall corner, drawn and solved: the main window, the solve window, the boundary flows,
    the post-processor in its views, the 3-D surface, a curve, the boundary conditions, the
    report, the automatic mesh, the pre-processor with its pick list and the material editor."""
    d = t.d
    t.start("wallcorner.DAT", "wallcorner.QDP")

    t.key_in(t.main(), "F9")
    solve = t.window(timeout=60, title="Calculation finished")
    t.save("main-window", t.main(), solve)
    t.save("solve-window", solve)
    t.click("push button", "Close", "Calculation finished")
    d.wait_no_window(title="Calculation finished")

    t.key_in(t.main(), "F11")
    flows_window = t.window(starts="Boundary heat flows")
    # Drawn taller, so that the flows of every boundary segment show.
    t.place(flows_window, flows_window.x, 330, flows_window.width, 330)
    t.save("boundary-flows", d.window(starts="Boundary heat flows"))
    t.close(starts="Boundary heat flows")

    # The post-processor where it opens, with temperatures.
    t.menu("Post-processor")
    post = t.window(starts=POST)
    field = d.control("filler", "Field", window=POST)
    x, y, w, h = field.extents
    t.rest_pointer()
    d.click(x + w // 2, y + h - 3)  # the field takes the keys after a click, as a person does
    d.key("t")
    wait_until("the temperatures", lambda: " -T" in d.window(starts=POST).title, 10)
    t.save("preproc-wall-field", d.window(starts=POST))

    # Larger, for the pictures of its views.
    t.place(post, 40, 60, 900, 640)
    t.click("check box", "Mat", POST)
    wait_until("the materials", lambda: "-Materials" in d.window(starts=POST).title, 10)
    t.save("post-mat", d.window(starts=POST))
    t.click("check box", "T", POST)
    wait_until("the temperatures", lambda: " -T" in d.window(starts=POST).title, 10)
    t.save("post-t", d.window(starts=POST))
    t.click("check box", "Q", POST)
    wait_until("the heat flux", lambda: " -q" in d.window(starts=POST).title, 10)
    t.save("post-q", d.window(starts=POST))
    t.click("check box", "T", POST)
    wait_until("the temperatures", lambda: " -T" in d.window(starts=POST).title, 10)
    t.click("check box", "Iso", POST)
    t.click("check box", "Qarr", POST)
    t.save("post-iso-arrows", d.window(starts=POST))
    t.click("check box", "Iso", POST)
    t.click("check box", "Qarr", POST)

    # The probe panel above the field; the window grows so that the whole model still shows,
    # and the mouse rests on the concrete near the corner.
    t.click("check box", "Tools", POST)
    t.place(d.window(starts=POST), 40, 20, 1000, 760)
    x, y, w, h = d.control("filler", "Field", window=POST).extents
    probe = (x + w // 4 + 3, y + h // 2 + 2)
    d.xdotool("mousemove", probe[0] - 3, probe[1] - 2)
    time.sleep(0.3)
    t.save("post-probe", d.window(starts=POST), pointer=probe)
    t.click("check box", "Tools", POST)

    # A right click on Iso: the isotherm options.
    t.click("check box", "Iso", POST, button=3)
    t.save("post-isotherm-options", t.window(title="Isotherms"))
    t.click("push button", "Cancel", "Isotherms")
    d.wait_no_window(title="Isotherms")

    # Plot 3D: the temperature surface.
    for attempt in range(3):
        # The first click after a closed dialog may only bring the window forward.
        t.menu("Plot 3D", window=POST)
        try:
            t.window(timeout=8, starts="Temperature field")
            break
        except FlowFailure:
            d.key("Escape")
    t.window(timeout=5, starts="Temperature field")
    time.sleep(1.5)  # the first frames of the OpenGL view
    t.save("graph3d-surface", d.window(starts="Temperature field"))
    t.close(starts="Temperature field")
    t.close(starts=POST)

    # The temperature along a line from the outer corner across the insulation into the wall.
    t.front(t.main())
    t.menu("Output", "Temperature along line/boundaries")
    curve_title = "Temperature/heat flow curve"
    curve = t.window(starts=curve_title)
    fields = sorted(d.a11y.find_all("text", None, curve_title), key=lambda f: f.extents[0])
    for f, v in zip(fields[-4:], ("0", "0", "0.6", "0.6")):
        t.type_into(f, v)
    t.click("push button", "↻", curve_title)
    time.sleep(1.5)  # the chart draws the new line
    t.place(curve, curve.x, curve.y, 891, 420)
    t.save("curve-window", d.window(starts=curve_title))
    t.close(starts=curve_title)

    # F6: the boundary conditions.
    t.key_in(t.main(), "F6")
    t.save("input-boundary-conditions", t.window(starts="Boundary conditions"))
    t.click("push button", "Close", "Boundary conditions")
    d.wait_no_window(starts="Boundary conditions")

    # F2: the report, its first page and the page with the pictures.
    t.key_in(t.main(), "F2")
    t.window(timeout=20, title="Report preview")
    time.sleep(1.5)
    t.save("report-first-page", d.window(title="Report preview"))
    t.click("push button", "Next page", "Report preview")
    time.sleep(1)
    t.save("report-geometry-page", d.window(title="Report preview"))
    t.close(title="Report preview")

    # F7: the automatic mesh refines the drawing and compares the flows of each level.
    t.key_in(t.main(), "F7")
    t.window(starts="Automatic mesh")
    t.click("push button", "Start calc", "Automatic mesh")
    t.window(timeout=120, title="Calculation finished")
    wait_until("the comparison of the levels",
               lambda: "Max diff." in d.control("text", None, "Automatic mesh").text(), 30)
    t.click("push button", "Close", "Calculation finished")
    d.wait_no_window(title="Calculation finished")
    t.save("automesh-window", d.window(starts="Automatic mesh"))
    t.close(starts="Automatic mesh")

    # The pre-processor with its pick list; Fit, and the concrete of the wall selected.
    t.front(t.main())
    t.menu(PRE)
    t.window(starts=PRE)
    t.window(starts=PICK_LIST)
    t.click("push button", "Fit", PRE)
    time.sleep(0.8)
    area = max(d.a11y.find_all("filler", "", PRE), key=lambda c: c.extents[2] * c.extents[3])
    ax, ay, aw, ah = area.extents
    image = d.grab().convert("RGB")
    concrete = find_colour(image, (ax, ay, ax + aw, ay + ah), lambda c: c[0] == c[1] == c[2] and 100 < c[0] < 220)
    t.rest_pointer()
    d.click(*concrete)
    d.control("label", lambda n: n.startswith("Concrete"), window=PRE, timeout=5)
    t.save("preproc-window", d.window(starts=PRE))
    t.save("preproc-wall", d.window(starts=PRE), d.window(starts=PICK_LIST))

    # The pick list's Edit: the material editor, its list in the materials' colours.
    editor = "Material list file"
    t.click("push button", "Edit", PICK_LIST)
    t.window(starts=editor)
    t.click("page tab", "List", editor)
    t.click("check box", "Show material colors", editor)
    t.click("list item", "Concrete, medium density 2000 kg/m3", editor)
    t.save("material-editor", d.window(starts=editor))
    t.close(starts=editor)
    t.quit()


def find_colour(image, box, wanted):
    """A point inside the largest run of a colour that wanted() accepts, within box."""
    crop = image.crop(box)
    best = None
    for n, colour in sorted(crop.getcolors(crop.width * crop.height), reverse=True):
        if wanted(colour):
            best = colour
            break
    if best is None:
        raise FlowFailure("the colour looked for is not on the screen")
    # The middle of the colour's longest horizontal run in the middle of its rows.
    px = crop.load()
    rows = [y for y in range(crop.height) if any(px[x, y] == best for x in range(0, crop.width, 4))]
    y = rows[len(rows) // 2]
    xs = [x for x in range(crop.width) if px[x, y] == best]
    return (box[0] + xs[len(xs) // 2], box[1] + y)


def transient(t):
    """The wall under a step-wise outside temperature: the time function with its steps, the
    recorder filled by a transient run, and its chart."""
    d = t.d
    t.start("transient.DAT", "transient.fun")

    # Function 1 reads its steps from transient.fun: the step table validated, then the chart.
    t.menu("Input", "Functions", "Function 1")
    t.window(title="Function 1")
    t.click("push button", "=>", "Function 1")
    steps = "Function 1 - "
    t.window(starts=steps)
    t.menu("Validate", window=steps)
    wait_until("the validation", lambda: d.a11y.find("label", lambda n: n.startswith("Validation OK"), steps), 10)
    t.save("function-steps", d.window(starts=steps))
    t.close(starts=steps)
    t.menu("Input", "Functions", "Function 1")
    t.window(title="Function 1")
    time.sleep(1)
    t.save("function-window", d.window(title="Function 1"))
    t.click("push button", "OK", "Function 1")
    d.wait_no_window(title="Function 1")

    # The recorder: temperatures at three points through the wall, recorded during F10.
    t.menu("Output", "Recorder")
    rec = "Record"
    t.window(title=rec)
    spins = sorted(d.a11y.find_all("spin button", None, rec), key=lambda c: c.extents[1])
    t.type_into(spins[-1], "3")
    wait_until("three rows", lambda: len([c for c in d.a11y.find_all("table cell", None, rec) if c.name == "3"]) >= 1, 5)
    cells = d.a11y.find_all("table cell", None, rec)
    rows = sorted({c.extents[1] for c in cells})
    for row_y, (x, y) in zip(rows, (("0.01", "0.5"), ("0.2", "0.5"), ("0.29", "0.5"))):
        row = sorted((c for c in cells if c.extents[1] == row_y), key=lambda c: c.extents[0])
        for cell, value in ((row[-2], x), (row[-1], y)):
            t.rest_pointer()
            d.click(*cell.center, double=True)
            time.sleep(0.2)
            d.key("ctrl+a")
            d.type_text(value)
            d.key("Return")
    t.click("check box", "Record enabled", rec)
    t.key_in(t.main(), "F10")
    t.window(timeout=120, title="Calculation finished")
    t.click("push button", "Close", "Calculation finished")
    d.wait_no_window(title="Calculation finished")
    t.save("recorder-window", d.window(title=rec))

    # The chart: Draw shows the chart column, Add all puts every column's curve on it.
    t.click("push button", "Draw", rec)
    chart = t.window(starts="Chart for record")
    t.place(chart, 630, 340)
    t.click("push button", "Add all", rec)
    time.sleep(1)
    t.front(d.window(starts="Chart for record"))
    t.save("recorder-chart", d.window(starts="Chart for record"))
    t.close(starts="Chart for record")
    t.close(title=rec)
    t.quit()


def table_rows(d, window):
    """The cells of a window's table, row by row, each row left to right."""
    cells = d.a11y.find_all("table cell", None, window)
    ys = sorted({c.extents[1] for c in cells})
    return [sorted((c for c in cells if c.extents[1] == y), key=lambda c: c.extents[0]) for y in ys]


def edit_cell(t, cell, text):
    """Double-clicks a table cell, types its new value and presses Enter."""
    t.rest_pointer()
    t.d.click(*cell.center, double=True)
    time.sleep(0.3)
    t.d.key("ctrl+a")
    t.d.type_text(text)
    t.d.key("Return")
    time.sleep(0.2)


def inputs(t):
    """The input windows of the steel stud wall: the mesh (F3), the material rectangles (F5),
    the modification types with the radiation data of a hole, the modification areas, the
    frame cavity options and Insert mesh point."""
    d = t.d
    t.start("stud.DAT")

    t.key_in(t.main(), "F3")
    t.save("input-mesh-x", t.window(starts="Mesh in x-direction"))
    t.click("push button", "Close", "Mesh in x-direction")
    d.wait_no_window(starts="Mesh in x-direction")

    t.key_in(t.main(), "F5")
    t.save("input-material-rectangles", t.window(starts="Thermal properties"))
    t.click("push button", "Close", "Thermal properties")
    d.wait_no_window(starts="Thermal properties")

    # Nine modification types: each new row takes the next kind, A to I.
    types = "Types of internal modifications"
    t.menu("Input", "Modifications - Types")
    window = t.window(title=types)
    t.type_into(d.control("spin button", None, types), "9")
    wait_until("nine types", lambda: len(table_rows(d, types)) == 9, 5)
    t.place(window, window.x, 150, window.width, 330)
    t.save("input-modification-types", d.window(title=types))
    # The data of G, the hole with radiation and ventilation.
    hole = [row for row in table_rows(d, types) if row[1].name.startswith("G ")][0]
    t.rest_pointer()
    d.click(*[c for c in hole if c.name == "..."][0].center, double=True)
    t.save("input-radiation-dialog", t.window(starts="Hole with air"))
    t.click("push button", "OK", "Hole with air")
    d.wait_no_window(starts="Hole with air")
    t.click("push button", "Close", types)
    d.wait_no_window(title=types)

    # Two areas in the insulation beside the stud's web: a hole with radiation, one with air.
    areas = "Areas with internal modifications"
    t.menu("Input", "Modifications - Areas")
    t.window(title=areas)
    t.type_into(d.control("spin button", None, areas), "2")
    wait_until("two areas", lambda: len(table_rows(d, areas)) == 2, 5)
    for r, (numbers, kind) in enumerate(((("2", "1", "3", "2"), "7"), (("2", "3", "3", "4"), "5"))):
        for k, value in enumerate(numbers):
            edit_cell(t, table_rows(d, areas)[r][1 + k], value)
        # The type is chosen in a list box: its number picks the entry.
        t.rest_pointer()
        d.click(*table_rows(d, areas)[r][5].center, double=True)
        time.sleep(0.8)
        d.type_text(kind)
        d.key("Return")
        time.sleep(0.3)
    wait_until("the chosen types", lambda: table_rows(d, areas)[1][5].name.startswith("5"), 5)
    t.save("input-modification-areas", d.window(title=areas))
    t.click("push button", "Close", areas)
    d.wait_no_window(title=areas)

    t.menu("Input", "Frame cavity options (EN ISO 10077-2)")
    t.save("frame-cavity-options", t.window(title="Frame cavity options"))
    t.click("push button", "Close", "Frame cavity options")
    d.wait_no_window(title="Frame cavity options")

    t.menu("Input", "Insert mesh point")
    t.save("input-insert-mesh-point", t.window(title="Insert mesh point"))
    t.click("push button", "Close", "Insert mesh point")
    d.wait_no_window(title="Insert mesh point")
    t.quit()


SCRIPT = """! an outer wall on a floor slab, insulated outside
R 260 20 340 480 Brickwork, inner leaf 1700 kg/m3
R 340 20 420 480 Mineral wool 30 kg/m3
R 420 20 440 480 Render, cement and sand 1800 kg/m3
R 20 260 260 340 Concrete, reinforced 1% steel
R 20 240 260 260 Render, cement and sand 1800 kg/m3
R 20 220 260 240 Timber, hardwood 700 kg/m3
"""


def dxf_drawing():
    """A small DXF drawing: a frame profile with two chambers (layer FRAME, red) and the
    glazing (layer GLASS, blue)."""
    out = []

    def put(*pairs):
        for code, value in pairs:
            out.extend((str(code), str(value)))

    def line(layer, colour, x1, y1, x2, y2):
        put((0, "LINE"), (8, layer), (62, colour), (10, x1), (20, y1), (11, x2), (21, y2))

    def rect(layer, colour, x1, y1, x2, y2):
        for a, b in (((x1, y1), (x2, y1)), ((x2, y1), (x2, y2)), ((x2, y2), (x1, y2)), ((x1, y2), (x1, y1))):
            line(layer, colour, *a, *b)

    put((0, "SECTION"), (2, "ENTITIES"))
    rect("FRAME", 1, 0, 0, 120, 80)
    rect("FRAME", 1, 10, 10, 50, 70)
    rect("FRAME", 1, 70, 10, 110, 70)
    rect("GLASS", 5, 120, 20, 200, 26)
    rect("GLASS", 5, 120, 54, 200, 60)
    for cx in (30, 90):
        put((0, "CIRCLE"), (8, "FRAME"), (62, 1), (10, cx), (20, 40), (40, 8))
    put((0, "ENDSEC"), (0, "EOF"))
    return "\n".join(out) + "\n"


def bitmap(t):
    """The bitmap editor with a picture drawn by a drawing script and its material list; the
    CAD viewer with a DXF drawing."""
    d = t.d
    with open(os.path.join(d.work, "wall-script.txt"), "w") as f:
        f.write(SCRIPT)
    with open(os.path.join(d.work, "profile.dxf"), "w") as f:
        f.write(dxf_drawing())
    t.start("wall.DAT")
    bm = "Bitmap editor"
    t.menu(bm)
    t.window(starts=bm)
    t.menu("Edit", "Script", window=bm)
    t.window(title="Script")
    t.click("push button", "Set script file", "Script")
    t.open_file("Open", os.path.join(d.work, "wall-script.txt"))
    t.click("push button", "Run script", "Script")
    time.sleep(1)
    t.close(title="Script")
    t.click("push button", "Material list", bm)
    materials = t.window(title="Bitmap material list")
    wait_until("the script's materials in the list",
               lambda: d.a11y.find("table cell", lambda n: n.startswith("Timber"), "Bitmap material list")
               or d.a11y.find(None, lambda n: n.startswith("Timber"), "Bitmap material list"), 10)
    editor = d.window(starts=bm)
    # Beside the picture, over the editor's empty part.
    t.place(materials, editor.x + editor.width - 414, editor.y + 258)
    t.save("bitmap-editor", d.window(starts=bm), d.window(title="Bitmap material list"))
    t.close(title="Bitmap material list")

    # Wide enough for the whole colour bar, which ends in "CAD import".
    t.place(d.window(starts=bm), 0, 40, SCREEN[0] - 4, 650)
    t.click("push button", "CAD import", bm)
    cad = "Cad import"
    t.window(starts=cad)
    t.click("push button", "Open", cad)
    t.open_file("Open", os.path.join(d.work, "profile.dxf"))
    d.control("label", lambda n: n.startswith("PROFILE.DXF") or n.startswith("profile.dxf"), window=cad, timeout=10)
    time.sleep(1)
    t.save("cad-viewer", d.window(starts=cad))
    t.close(starts=cad)
    t.front(d.window(starts=bm))
    d.key("alt+F4")
    t.answer("Confirm", "No")
    d.wait_no_window(starts=bm)
    t.quit()


def german(t):
    """Options > Language > German: the main window with its Input menu open."""
    d = t.d
    t.start("wall.DAT")
    t.menu("Options", "Language")
    t.window(title="Set Language")
    t.click("list item", "German", "Set Language")
    d.control("menu item", "Eingabe", window=MAIN, timeout=10)
    t.click("push button", lambda n: n in ("Schließen", "Close"), "Set Language")
    d.wait_no_window(title="Set Language")
    t.menu("Eingabe")
    time.sleep(0.5)
    x1, y1, x2, y2 = t.popup_box()
    main = t.main()
    box = (main.outer[0], main.outer[1], main.outer[0] + main.outer[2], y2 + 12)
    t.save("main-window-german", main, box=box, pointer=(x2 + 100, y2 - 5))
    d.key("Escape")
    # The language is kept in this desktop's own settings, which go with it.
    d.app.terminate()
    d.app.wait(10)


PARTS = {"steady": steady, "transient": transient, "inputs": inputs, "bitmap": bitmap, "german": german}


# ---- running it --------------------------------------------------------------------------------


def child(args):
    """Runs one part in this process, already inside its own D-Bus session."""
    from desktop import Desktop

    log_file = open(os.path.join(args.artifacts, "log.txt"), "a")

    def log(text):
        line = f"[{time.strftime('%H:%M:%S')}] {text}"
        log_file.write(line + "\n")
        log_file.flush()
        print(line, flush=True)

    name = args.child
    d = Desktop(args.build, args.artifacts, *SCREEN, log=log)
    t = Tour(d, args.out, log)
    status = 0
    try:
        d.start()
        log(f"---- {name}")
        PARTS[name](t)
    except Exception as e:
        status = 1
        log(f"{name} stopped: {type(e).__name__}: {e}")
        log(traceback.format_exc())
        try:
            log("windows:\n" + d.describe_windows())
            d.screenshot(f"{name}-stopped")
        except Exception:
            pass
    finally:
        try:
            t.quit()
        except Exception:
            pass
        d.stop()
    return status


def run_part(name, args, artifacts):
    """One part in a D-Bus session, display and program of its own, within a time limit."""
    cmd = ["dbus-run-session", "--", SYSTEM_PYTHON, os.path.abspath(__file__), "--child", name,
           "--build", args.build, "--out", args.out, "--artifacts", artifacts]
    # The buses' chatter goes to a file; its own process group, so that whatever the desktop
    # started ends with it.
    with open(os.path.join(artifacts, f"session-{name}.txt"), "w") as session_output:
        proc = subprocess.Popen(cmd, stderr=session_output, start_new_session=True)
        try:
            return proc.wait(PART_TIMEOUT)
        except subprocess.TimeoutExpired:
            print(f"tour: {name} did not end within {PART_TIMEOUT} s; stopped")
            return 1
        finally:
            try:
                os.killpg(proc.pid, 9)
            except ProcessLookupError:
                pass
            proc.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/release", help="the build folder holding app/nodra")
    parser.add_argument("--out", default=os.path.join(HERE, "..", "..", "docs"), help="where the pictures go")
    parser.add_argument("--part", action="append", choices=list(PARTS), help="only this part (repeatable)")
    parser.add_argument("--child", choices=list(PARTS), help=argparse.SUPPRESS)
    parser.add_argument("--artifacts", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.out = os.path.abspath(args.out)
    if args.child:
        return child(args)

    if not os.access(os.path.join(args.build, "app", "nodra"), os.X_OK):
        print(f"tour: no program at {os.path.join(args.build, 'app', 'nodra')}; build it first")
        return 2
    os.makedirs(args.out, exist_ok=True)
    artifacts = os.path.join(args.build, "tour-artifacts")
    shutil.rmtree(artifacts, ignore_errors=True)
    os.makedirs(artifacts)
    failed = [name for name in args.part or list(PARTS) if run_part(name, args, artifacts) != 0]
    if failed:
        print(f"tour: stopped in {', '.join(failed)}; log and screenshots in {artifacts}")
        return 1
    print(f"tour: pictures written to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
