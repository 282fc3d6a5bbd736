"""Flows 17 to 19: the post-processor's field and legends when the tool panel takes room from
them, and the pre-processor's "Material properties" window beside the pre-processor.

17: corner.DAT's L-section (1.5 m by 1.5 m) in the materials: at the window's place, with the
upper tool panel ("Tools") shown, in a larger window font, after "Restore", "Small win", "Tile
window", "Normal window" and with the tool panel hidden again, every pixel of the section lies
inside the field and the section is as wide as it is high. The probe then reads the material
under the mouse: a point of the drawn concrete shows the concrete's conductivity.
18: both legends (materials and colour-coded arrows) in the low field under the tool panel.
19: "Material properties" clear of the pre-processor's bars."""

import os
import time

from desktop import FlowFailure, overlap, wait_until
from flows import MAIN_TITLE, click_tool_button, flow, post_canvas, start_with

POST = "Post-processor"
# corner.DAT: concrete (λ 1.7) and mineral wool (λ 0.037), 1.5 m wide and 1.5 m high.
SECTION_ASPECT = 1.0
CONCRETE_LAMBDA = "1.7"


def section_pixels(image, box, colours):
    """The bounding box (x1, y1, x2, y2, screen pixels, inclusive) of the pixels of the given
    colours within box, or None."""
    from PIL import Image, ImageChops

    crop = image.crop(box).convert("RGB")
    found = None
    for colour in colours:
        difference = ImageChops.difference(crop, Image.new("RGB", crop.size, colour)).convert("L")
        b = difference.point(lambda v: 255 if v == 0 else 0).getbbox()
        if b is None:
            continue
        found = b if found is None else (min(found[0], b[0]), min(found[1], b[1]), max(found[2], b[2]),
                                         max(found[3], b[3]))
    if found is None:
        return None
    return box[0] + found[0], box[1] + found[1], box[0] + found[2] - 1, box[1] + found[3] - 1


def material_colours(image, box):
    """The two colours that cover most of the field besides white, black and grey: the two
    materials."""
    crop = image.crop(box).convert("RGB")
    counts = sorted(crop.getcolors(crop.width * crop.height), reverse=True)
    out = []
    for n, c in counts:
        if len(set(c)) == 1:  # white, black and the greys of the overlays
            continue
        out.append(c)
        if len(out) == 2:
            break
    return out


def check_section(d, what, colours):
    """The section lies wholly inside the field: none of its pixels on the field's outer
    two pixels, and its drawn width and height in the section's proportions. Returns the
    field's box and the section's."""

    def settled():
        post = d.window(starts=POST)
        return post if post is not None and d.on_screen(post) else None

    wait_until(f"the post-processor on the screen ({what})", settled, 5)
    time.sleep(0.4)
    x, y, w, h = post_canvas(d).extents
    field = (x, y, x + w, y + h)
    image = d.screenshot("field-" + what.replace(" ", "-")).convert("RGB")
    found = section_pixels(image, field, colours)
    if found is None:
        raise FlowFailure(f"{what}: the field {w}x{h} at ({x}, {y}) shows no part of the section")
    x1, y1, x2, y2 = found
    sw, sh = x2 - x1 + 1, y2 - y1 + 1
    d.log(f"{what}: field {w}x{h} at ({x}, {y}), section {sw}x{sh} at ({x1}, {y1})")
    margin = 2
    if x1 < x + margin or y1 < y + margin or x2 > x + w - 1 - margin or y2 > y + h - 1 - margin:
        raise FlowFailure(f"{what}: the section {sw}x{sh} at ({x1}, {y1}) reaches the edge of the field {w}x{h} "
                          f"at ({x}, {y}): part of it is cut off")
    if abs(sw / sh - SECTION_ASPECT) > 0.05 or min(sw, sh) < 40:
        raise FlowFailure(f"{what}: the section is drawn {sw}x{sh} pixels in the field {w}x{h}; the whole "
                          f"section (as wide as high) would be square")
    return field, found


def check_probe(d, what, section, concrete):
    """The mouse over a pixel of the drawn concrete: the probe panel reads the concrete."""
    image = d.grab().convert("RGB")
    x1, y1, x2, y2 = section
    # The concrete's leg along the bottom of the L: the pixel of concrete nearest the middle of
    # the section's lowest fifth.
    target = None
    for dy in range(0, (y2 - y1) // 5):
        yy = y2 - dy
        for xx in range((x1 + x2) // 2, x2):
            if image.getpixel((xx, yy)) == concrete:
                target = (xx, yy)
                break
        if target:
            break
    if target is None:
        raise FlowFailure(f"{what}: no concrete drawn along the bottom of the section")
    d.xdotool("mousemove", "--sync", str(target[0]), str(target[1]))
    d.xdotool("mousemove", "--sync", str(target[0] + 1), str(target[1]))
    try:
        label = wait_until(f"the probe over the concrete at {target} ({what})",
                           lambda: d.a11y.find("label", lambda n: n.startswith("Lambda(x)=" + CONCRETE_LAMBDA), POST),
                           5)
    except FlowFailure:
        shown = d.a11y.find("label", lambda n: n.startswith("Lambda(x)"), POST)
        d.screenshot("probe-" + what.replace(" ", "-"))
        raise FlowFailure(f"{what}: the mouse over the drawn concrete at {target} reads "
                          f"{shown.name if shown else 'nothing'!r}, not the concrete (Lambda(x)={CONCRETE_LAMBDA})")
    d.log(f"{what}: probe at {target} reads {label.name!r}")


def bigger_font(d):
    """Options > "Text font  C": the font dialog, a size of 16, OK: the tool panel takes more
    rows and the field less height."""
    d.menu("Options", "Text font  C", window=POST)
    d.wait_window("the font dialog", timeout=5, title="Select Font")
    d.click_control("list item", "16", window="Select Font")
    d.click_control("push button", "OK", window="Select Font")
    d.wait_no_window(title="Select Font")


@flow("17-post-field-fits", screens=((1600, 1000), (1280, 800)))
def post_field_fits(d):
    """corner.DAT: the whole L-section in the post-processor's field with and without the tool
    panel, small, normal, tiled, in a larger font and restored; the probe reads what is drawn."""
    start_with(d, "corner.DAT")
    d.menu(POST, window=MAIN_TITLE)
    d.wait_window("the post-processor", starts=POST)
    x, y, w, h = post_canvas(d).extents
    wait_until("the section to be drawn", lambda: len(material_colours(d.grab(), (x, y, x + w, y + h))) == 2, 10)
    colours = material_colours(d.grab(), (x, y, x + w, y + h))
    check_section(d, "at its place", colours)

    d.click_control("check box", "Tools", window=POST)
    d.control("panel", "U-values", window=POST, timeout=5)
    _, section = check_section(d, "tools shown", colours)
    image = d.grab().convert("RGB")
    concrete = max(colours, key=lambda c: sum(1 for p in image.crop(section).getdata() if p == c))
    check_probe(d, "tools shown", section, concrete)

    bigger_font(d)
    check_section(d, "tools in a larger font", colours)
    d.menu("Options", "Restore", window=POST)
    check_section(d, "restored with tools", colours)
    click_tool_button(d, "Small win", POST)
    check_section(d, "tools small", colours)
    d.menu("Tools", "Tile window", window=POST)
    check_section(d, "tools tiled", colours)
    click_tool_button(d, "Normal window", POST)
    _, section = check_section(d, "tools normal", colours)
    check_probe(d, "tools normal", section, concrete)
    d.click_control("check box", "Tools", window=POST)
    check_section(d, "tools hidden", colours)


# ---- 18: both legends in the low field under the tool panel ------------------------------------


@flow("18-post-legends-under-tools", screens=((1600, 1000), (1280, 800)))
def post_legends_under_tools(d):
    """layers.DAT (twenty layers on concrete: 21 materials), F9, the post-processor with its tool
    panel shown, Mat and colour-coded Qarr: the q legend shows two bands or more, each with its
    colour and its value, and the material legend one swatch or more, each with its name; the
    two legends one above the other, the window on the screen."""
    from flows import solve_steady
    from flows_legends import check_bands, frame_text

    d.copy_in("layers.DAT", source=os.path.join(d.repo, "tests", "data", "post"))
    d.start_program("layers.DAT")
    d.wait_window("the main window", timeout=20, starts=MAIN_TITLE)
    d.control("menu item", "Solve", window=MAIN_TITLE, timeout=20)
    solve_steady(d)
    d.menu(POST, window=MAIN_TITLE)
    d.wait_window("the post-processor", starts=POST)
    d.click_control("check box", "Tools", window=POST)
    d.control("panel", "U-values", window=POST, timeout=5)
    d.click_control("check box", "Qarr", window=POST)
    time.sleep(0.3)

    def settled():
        post = d.window(starts=POST)
        return post if post is not None and d.on_screen(post) else None

    post = wait_until("the post-processor on the screen with both legends", settled, 5)
    time.sleep(0.6)
    image = d.screenshot("legends-under-tools").convert("RGB")
    d.log(f"tools, Mat and Qarr: post-processor {frame_text(post)}")
    check_bands(d, image, "tools, Mat and Qarr")
    # The material legend: every swatch with a name beside it, at least one.
    panel = d.control("filler", "Material legend", window=POST, timeout=5)
    px, py, pw, ph = panel.extents
    buttons_top = d.control("push button", "<", window=POST, timeout=5).extents[1]
    background = image.getpixel((px + 1, buttons_top - 1))
    from flows_legends import SWATCH_X, colour_runs, has_ink

    runs = colour_runs(image, px + SWATCH_X, py + 20, buttons_top, background)
    named = [r for r in runs if has_ink(image, px + 25, px + pw - 2, r[0], r[0] + r[1], background)]
    d.log(f"material legend {pw}x{ph} at ({px}, {py}): {len(runs)} swatches, {len(named)} named")
    if not runs or len(named) != len(runs):
        raise FlowFailure(f"the material legend ({pw}x{ph} at ({px}, {py})) shows {len(runs)} swatches, "
                          f"{len(named)} of them named, under the tool panel")
    t = d.control("filler", "T/q legend", window=POST, timeout=5).extents
    if t[1] + t[3] > py:
        raise FlowFailure(f"the q legend {t} reaches into the material legend {panel.extents}")
    if not d.on_screen(d.window(starts=POST)):
        raise FlowFailure(f"the post-processor left the screen: {frame_text(d.window(starts=POST))}")


# ---- 19: the material properties window beside the pre-processor ------------------------------


PRE = "Pre-processor"
PROPS = "Material properties"


@flow("19-material-properties-place", screens=((1600, 1000), (1280, 800)))
def material_properties_place(d):
    """wallcorner.DAT with its drawing: the pre-processor, the select tool, a double click on a
    rectangle: "Material properties" shows the rectangle's material, wholly on the screen and
    clear of the pre-processor's bottom panel (the Lock button and the material's name and
    values): below the pre-processor's lower left corner where the screen has room for it."""
    from flows import dominant_colour

    d.copy_in("wallcorner.QDP")
    start_with(d, "wallcorner.DAT")
    d.menu(PRE, window=MAIN_TITLE)
    pre = d.wait_window("the pre-processor", starts=PRE)
    area = max(d.a11y.find_all("filler", "", PRE), key=lambda c: c.extents[2] * c.extents[3])
    ax, ay, aw, ah = area.extents
    box = (ax, ay, ax + aw, ay + ah)
    colour = wait_until("the drawing", lambda: dominant_colour(d.grab(), box), 10)
    d.click_control("check box", "Sel", window=PRE)
    image = d.grab().convert("RGB")
    target = None
    for yy in range(ay + ah // 4, ay + 3 * ah // 4, 4):
        for xx in range(ax + aw // 4, ax + 3 * aw // 4, 4):
            if image.getpixel((xx, yy)) == colour:
                target = (xx, yy)
                break
        if target:
            break
    if target is None:
        raise FlowFailure("no rectangle of the drawing in the middle of the drawing box")
    d.click(*target, double=True)
    d.wait_window("the material properties", timeout=5, title=PROPS)

    def placed():
        w = d.window(title=PROPS)
        return w if w is not None and d._viewable(w.id) else None

    props = wait_until("the material properties shown", placed, 5)
    time.sleep(0.5)
    props = d.window(title=PROPS)
    pre = d.window(starts=PRE)
    d.screenshot("material-properties")
    d.log(f"pre-processor {pre!r}, material properties {props!r}")
    if not d.on_screen(props):
        raise FlowFailure(f"the material properties window {props!r} is not wholly on the {d.width}x{d.height} screen")
    # The pre-processor's bars: the lock, the material's name and values, the lengths, the
    # readouts, the zoom bar at the left.
    covered = [f"{c.role} {c.name!r} {c.extents}" for c in d.a11y.find_all("tool bar", None, PRE)
               if overlap(c.extents, props.outer)]
    covered += [f"{c.role} {c.name!r} {c.extents}" for c in d.a11y.find_all("check box", "Lock", PRE)
                if overlap(c.extents, props.outer)]
    if covered:
        raise FlowFailure(f"the material properties window {props!r} covers the pre-processor's " + ", ".join(covered))
    px, py, pw, ph = pre.outer
    x, y, w, h = props.outer
    if (x, y) != (px + 5, py + ph + 5):
        raise FlowFailure(f"the material properties window {props!r} does not stand 5 pixels right of and below "
                          f"the pre-processor's lower left corner ({px}, {py + ph - 1}), though the screen has room "
                          f"for it there")
