"""Flows 5 and 6: a wall made from a picture in the bitmap editor, and the post-processor's
view and the report printed to PDF files."""

import colorsys
import os
import re
import subprocess

from desktop import FlowFailure, wait_until
from flows import (MAIN_TITLE, flow, flow_window_text, flows_by_type, post_canvas, refuse_messages, solve_steady,
                   start_with)

BITMAP = "Bitmap editor"
BITMAP_LIST = "Bitmap material list"
BITMAP_SCALE = "Bitmap scale"
POST = "Post-processor"


# ---- what a person knows without the program ---------------------------------------------------


def material_file(path):
    """{name: (λx W/(m·K), (R, G, B))} of a material file: records of 89 bytes, each a name of
    up to 50 characters, λx, λy and the heat capacity as texts of up to 10 characters (each with
    its length byte first), then the colour R + 256·G + 65536·B and the brush style."""
    with open(path, "rb") as f:
        data = f.read()
    materials = {}
    for k in range(len(data) // 89):
        record = data[89 * k:89 * (k + 1)]

        def text(offset):
            return record[offset + 1:offset + 1 + record[offset]].decode("latin-1")

        colour = int.from_bytes(record[84:88], "little")
        materials[text(0)] = (float(text(51)), (colour & 255, (colour >> 8) & 255, (colour >> 16) & 255))
    return materials


# A new problem's boundary types, which the first Update after a start gives the outline of a
# wall: the right side type 2 (1 °C, R 0.13 m²K/W), the left side type 3 (0 °C, R 0.04 m²K/W),
# top and bottom type 1 (adiabatic).
GUESSED_TYPES = {2: (1.0, 0.13), 3: (0.0, 0.04)}


def check_guessed_wall_flow(text, layers, height):
    """The flows of types 2 and 3 equal ±U·h·ΔT of a wall of layers (thickness m, λ) between the
    guessed types; returns the hand value."""
    types = flows_by_type(text)
    shown = {k: (t, r) for k, (q, t, r) in types.items()}
    if shown != GUESSED_TYPES:
        raise FlowFailure(f"the boundary flow window shows the temperature types {shown}, not the guessed "
                          f"{GUESSED_TYPES}:\n{text}")
    (t_warm, r_warm), (t_cold, r_cold) = GUESSED_TYPES[2], GUESSED_TYPES[3]
    resistance = r_warm + r_cold + sum(thickness / conductivity for thickness, conductivity in layers)
    expected = height * (t_warm - t_cold) / resistance
    for k, sign in ((2, 1), (3, -1)):
        q = types[k][0]
        if abs(sign * q - expected) > 0.005 * expected:
            raise FlowFailure(f"type {k} carries {q} W/m; the two-layer wall gives {sign * expected:.5g} W/m "
                              f"(R {resistance:.5g} m²K/W, h {height} m)")
    return expected


# ---- 5: a wall from a picture ---------------------------------------------------------------------

BRICK = "Brickwork, outer leaf 1700 kg/m3"
WOOL = "Mineral wool 30 kg/m3"


def open_dialog_name(d, title, path):
    """Types a file name into the open file dialog and presses Enter."""
    d.wait_window(f"the dialog {title!r}", title=title)
    d.click_control("text", "File name:", window=title)
    d.key("ctrl+a")
    d.type_text(path)
    d.key("Return")
    d.wait_no_window(title=title)


def show_toolbar_button(d, window, toolbar, name):
    """A button of a tool bar, from the tool bar's extension (») when the window is too narrow
    to show it."""
    button = d.a11y.find("push button", name, window)
    if button is not None:
        return button
    bar = d.control("tool bar", toolbar, window=window)
    bx, by, bw, bh = bar.extents
    more = [c for c in d.a11y.find_all("check box", "", window)
            if bx <= c.extents[0] and c.extents[0] + c.extents[2] <= bx + bw and by <= c.extents[1] < by + bh]
    if not more:
        raise FlowFailure(f"the tool bar {toolbar!r} shows no button {name!r} and no extension")
    d.click(*more[0].center)
    return d.control("push button", name, window=window)


def field_beside(d, window, label):
    """The entry field on the same row as a label of a form."""
    lab = d.control("label", label, window=window)
    ly = lab.extents[1] + lab.extents[3] // 2
    fields = [f for f in d.a11y.find_all("text", None, window) if f.extents[1] <= ly < f.extents[1] + f.extents[3]]
    if not fields:
        raise FlowFailure(f"no field beside {label!r} in {window!r}")
    return min(fields, key=lambda f: abs(f.extents[0] - lab.extents[0]))


@flow("5-bitmap-wall")
def bitmap_wall(d):
    """A picture of two bands in the colours of two materials, opened in the bitmap editor, its
    colours scanned into materials, its scale typed, Update, F9, F11: the flow of the two-layer
    wall."""
    from PIL import Image

    start_with(d)
    materials = material_file(os.path.join(d.work, "Default.mtl"))
    (brick, brick_colour), (wool, wool_colour) = materials[BRICK], materials[WOOL]

    # The wall on a white sheet: brick 50 pixels wide, mineral wool 25, both 50 high, drawn at
    # 250 pixels per metre: 0.2 m of brick, 0.1 m of wool, 0.2 m high.
    scale = 250
    brick_px, wool_px, height_px, margin = 50, 25, 50, 10
    width, height = brick_px + wool_px + 2 * margin + 5, height_px + 2 * margin
    picture = Image.new("RGB", (width, height), (255, 255, 255))
    picture.paste(brick_colour, (margin, margin, margin + brick_px, margin + height_px))
    picture.paste(wool_colour, (margin + brick_px, margin, margin + brick_px + wool_px, margin + height_px))
    picture.save(os.path.join(d.work, "wall.png"))
    layers = [(brick_px / scale, brick), (wool_px / scale, wool)]

    d.menu(BITMAP, window=MAIN_TITLE)
    d.wait_window("the bitmap editor", starts=BITMAP)
    d.menu("File", "Open...", window=BITMAP)
    open_dialog_name(d, "Open", "wall.png")
    d.wait_window("the picture in the bitmap editor", title=f"Bitmap editor [wall.png] ({width}x{height})")

    # Scan: each colour becomes the material of that colour.
    d.click_control("push button", "Material list", window=BITMAP)
    d.wait_window("the bitmap material list", title=BITMAP_LIST)
    d.click_control("push button", "Scan", window=BITMAP_LIST)
    for name, colour in ((BRICK, brick_colour), (WOOL, wool_colour)):
        wait_until(f"a row of {name!r} in the bitmap material list",
                   lambda: d.a11y.find("table cell", name, BITMAP_LIST), 10)
        rgb = " ".join(map(str, colour))
        if d.a11y.find("table cell", rgb, BITMAP_LIST) is None:
            raise FlowFailure(f"the bitmap material list shows no colour {rgb} for {name!r}")
    d.screenshot("scanned")

    # The scale: pixels per metre typed into the bitmap scale dialog.
    d.activate(d.window(starts=BITMAP))
    d.click(*show_toolbar_button(d, BITMAP, "Colors", "Scale").center)
    d.wait_window("the bitmap scale dialog", title=BITMAP_SCALE)
    field = field_beside(d, BITMAP_SCALE, "Scale factor:")
    d.click(*field.center)
    d.key("ctrl+a")
    d.type_text(str(scale))
    d.key("Tab")
    wait_until(f"the scale factor to read {scale}",
               lambda: field_beside(d, BITMAP_SCALE, "Scale factor:").text() == str(scale), 5)
    adjust = d.control("check box", "Adjust bitmap size in pre-processor", window=BITMAP_SCALE)
    if not adjust.checked():
        raise FlowFailure("\"Adjust bitmap size in pre-processor\" is not checked at start")
    d.screenshot("scale")

    # Update: a BITMAP rectangle is made in the pre-processor and filled with the materials.
    d.activate(d.window(starts=BITMAP))
    d.click_control("push button", "Update", window=BITMAP)
    d.wait_window("the question about the BITMAP rectangle", title="Confirm")
    d.control("label", "A BITMAP rectangle will now be created in the pre-processor.", window="Confirm")
    d.click_control("push button", "OK", window="Confirm")
    d.wait_no_window(title="Confirm")
    d.menu("Pre-processor", window=MAIN_TITLE)
    d.wait_window("the pre-processor", title="Pre-processor")
    wait_until("the Update to be done (\"<Update OK>\")",
               lambda: d.a11y.find("menu item", "<Update OK>", "Pre-processor") or refuse_messages(d), 10)
    d.screenshot("updated")

    solve_steady(d)
    expected = check_guessed_wall_flow(flow_window_text(d), layers, height_px / scale)
    d.log(f"flow {expected:.5g} W/m as the two-layer wall gives")


# ---- 6: the post-processor's view and the report as PDF files ---------------------------------


def segment_flows(text):
    """{segment: flow W/m} of the boundary flow window's table of segments."""
    return {int(m.group(1)): float(m.group(3))
            for m in re.finditer(r"^\s*(\d+)\s+(\S+)\s+(\S+)\s+(\S+)\s+\[\d+\]", text, re.MULTILINE)}


def total_in(text):
    m = re.search(r"∑ in:\s*(\S+) W/m", text)
    if not m:
        raise FlowFailure(f"the boundary flow window shows no \"∑ in\":\n{text}")
    return m.group(1)


def print_to_pdf(d, path):
    """Fills in the open print dialog: the PDF printer, the file name typed, Print."""
    d.wait_window("the print dialog", title="Print")
    printer = d.control("combo box", lambda n: True, window="Print")
    if printer.name != "Print to File (PDF)":
        raise FlowFailure(f"the print dialog offers {printer.name!r}, not \"Print to File (PDF)\"")
    d.click_control("text", "Output file:", window="Print")
    d.key("ctrl+a")
    d.type_text(path)
    d.click_control("push button", "Print", window="Print")
    d.wait_no_window(title="Print")


def pdf_pages(d, path, label):
    """Waits for a complete PDF; returns its text and its pages rendered at 60 dpi (kept in the
    flow's folder as label-N.png)."""
    from PIL import Image

    def readable():
        r = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True, timeout=20)
        return r.returncode == 0 and r.stdout

    wait_until(f"a readable PDF {os.path.basename(path)}", lambda: os.path.exists(path) and readable(), 15)
    text = readable()
    prefix = os.path.join(d.artifacts, label)
    subprocess.run(["pdftoppm", "-r", "60", "-png", path, prefix], check=True, timeout=30)
    names = sorted(n for n in os.listdir(d.artifacts) if n.startswith(label + "-") and n.endswith(".png"))
    if not names:
        raise FlowFailure(f"pdftoppm rendered no page of {path}")
    return text, [Image.open(os.path.join(d.artifacts, n)).convert("RGB") for n in names]


def strong_colours(image, bins=12, min_share=0.0005):
    """The hue sectors (of bins around the colour circle) of the strongly coloured pixels that
    cover at least min_share of the page, and the share of the page such pixels cover: a
    temperature field shows most of the rainbow, a drawing of a few materials or black text
    only a few sectors."""
    total = image.width * image.height
    counts = [0] * bins
    for n, (r, g, b) in image.convert("RGB").getcolors(total + 1):
        h, s, v = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)
        if s >= 0.6 and v >= 0.4:
            counts[int(h * bins) % bins] += n
    return [k for k, n in enumerate(counts) if n >= total * min_share], sum(counts) / total


def check_field_colours(pages, what, min_area):
    """Some page shows strong colours in at least 6 of 12 hue sectors over at least min_area of
    the page (a colour legend beside the field covers about 1 %)."""
    found = [strong_colours(page) for page in pages]
    for hues, area in found:
        if len(hues) >= 6 and area >= min_area:
            return len(hues), area
    raise FlowFailure(f"{what} shows no temperature field: per page (hue sectors of 12, share of the page "
                      f"in strong colours) {[(len(h), round(a, 4)) for h, a in found]}, a field needs "
                      f"6 sectors over {min_area:.1%}")


@flow("6-print-pdf")
def print_pdf(d):
    """corner.DAT solved; the post-processor's temperatures with the boundary flows printed to a
    PDF file, and the report (F2) printed to another: both have the field's colours and the
    flows that the boundary flow window shows."""
    start_with(d, "corner.DAT")
    solve_steady(d)
    flows_text = flow_window_text(d)
    segments = segment_flows(flows_text)
    if not segments:
        raise FlowFailure(f"the boundary flow window lists no segments:\n{flows_text}")

    # The post-processor showing temperatures and the flow of every boundary segment.
    d.menu(POST, window=MAIN_TITLE)
    d.wait_window("the post-processor", starts=POST)
    x, y, w, h = post_canvas(d).extents
    d.click(x + w // 2, y + h // 2)
    d.key("t")
    wait_until("the caption to name temperatures (\" -T\")", lambda: " -T" in d.window(starts=POST).title, 5)
    d.menu("Bounds", "Heat flows [W/m]", window=POST)
    wait_until("\"Heat flows [W/m]\" to be checked", lambda: menu_checked(d, POST, "Bounds", "Heat flows [W/m]"), 5)
    # Boundary numbers, when shown, stand where the flows would.
    if d.control("check box", "BC num", window=POST).checked():
        d.click_control("check box", "BC num", window=POST)
        wait_until("\"BC num\" to be released", lambda: not d.control("check box", "BC num", window=POST).checked(), 5)
    d.screenshot("post-flows")

    post_pdf = os.path.join(d.work, "post.pdf")
    d.menu("File", "Print...", window=POST)
    d.wait_window("the print options", title="Print options")
    d.click_control("push button", "Print...", window="Print options")
    print_to_pdf(d, post_pdf)
    text, pages = pdf_pages(d, post_pdf, "post-pdf")
    hues = check_field_colours(pages, "the printed post-processor view", 0.04)
    labels = [float(v) for v in re.findall(r"q=(-?[0-9.]+(?:[eE][-+]?\d+)?)", text)]
    for segment, q in segments.items():
        if not any(abs(v - q) <= 0.001 * abs(q) + 1e-9 for v in labels):
            raise FlowFailure(f"the printed view shows no \"q=\" label for the {q} W/m of segment {segment} "
                              f"(labels {labels})")
    d.log(f"post-processor PDF: {len(pages)} page(s), hue sectors and share {hues}, flow labels {labels}")

    # The report, printed from its preview.
    report_pdf = os.path.join(d.work, "report.pdf")
    d.activate(d.window(starts=MAIN_TITLE))
    d.key("F2")
    d.wait_window("the report preview", title="Report preview")
    d.click_control("push button", "Print", window="Report preview")
    print_to_pdf(d, report_pdf)
    text, pages = pdf_pages(d, report_pdf, "report-pdf")
    hues = check_field_colours(pages, "the printed report", 0.01)
    total = total_in(flows_text)
    if "Boundary" not in text or "flows:" not in text or f"∑ in: {total} W/m" not in text:
        raise FlowFailure(f"the printed report does not show the boundary flows (∑ in: {total} W/m):\n{text}")
    if segment_flows(text) != segments or flows_by_type(text) != flows_by_type(flows_text):
        raise FlowFailure(f"the printed report's flows differ from the boundary flow window's:\n{text}")
    d.log(f"report PDF: {len(pages)} page(s), hue sectors and share {hues}, ∑ in {total} W/m")


def menu_checked(d, window, menu, item):
    """Whether a checkable item of a window's menu is checked, as the open menu shows it (the
    menu is closed again with Escape)."""
    d.menu(menu, window=window)
    entry = wait_until(f"menu item {item!r}", lambda: d.a11y.find_menu_item(item), 5)
    checked = entry.checked()
    d.key("Escape")
    return checked
