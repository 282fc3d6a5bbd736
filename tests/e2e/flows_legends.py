"""Flow 12: the post-processor's Tile window and its legends at the sizes a person gives the
window. Tile window lays it under the main window's menus; the T/q legend and the material
legend show every band and row their panels have room for at the window's place, after
"Small win", after Tile window, and both together (Mat with colour-coded Qarr)."""

import time

from desktop import FlowFailure, wait_until
from flows import MAIN_TITLE, flow, solve_steady, start_with

POST = "Post-processor"
# The button row at a legend panel's foot, and the swatch column at its left (x 2 .. 22).
BUTTON_ROW = 20
SWATCH_X = 12


def frame_text(w):
    x, y, width, height = w.outer
    return f"{width}x{height} at ({x}, {y})"


def colour_runs(image, x, top, bottom, background):
    """The runs of one colour other than the background down the pixel column x, from top to
    bottom (exclusive): [(top, height)]."""
    runs = []
    start, colour = None, None
    for y in range(top, bottom + 1):
        c = image.getpixel((x, y)) if y < bottom else None
        if c != colour:
            if colour is not None and colour != background and y - start >= 2:
                runs.append((start, y - start))
            start, colour = y, c
    return runs


def has_ink(image, left, right, top, bottom, background):
    """Whether anything other than the background is painted in the rectangle."""
    for y in range(max(top, 0), bottom):
        for x in range(left, right):
            if image.getpixel((x, y)) != background:
                return True
    return False


def expected_bands(panel_height, title_height):
    """The band count a panel of that height shows: all 21 while they are at least 0.8 of a
    title height (the button's less 10) apart, else as many as are, at least 2. The bands
    start 30 pixels down (under a taller title, below it) and end 30 above the buttons."""
    room = panel_height - BUTTON_ROW - 30 - max(30, title_height)
    h = max(title_height - 10, 1)
    n = 21
    if room / (h * n) < 0.8:
        n = int(room / (h * 0.8))
    return max(2, min(n, 21))


def check_bands(d, image, what):
    """The T/q legend: as many coloured bands as its panel has room for, every one between its
    title button and its scale buttons, each with its value beside it."""
    panel = d.control("filler", "T/q legend", window=POST, timeout=5)
    px, py, pw, ph = panel.extents
    title = next((c for c in d.a11y.find_all("push button", None, POST)
                  if c.name.startswith(("Temp [", "q [")) and c.extents[2] > 0), None)
    widen = d.control("push button", "<>", window=POST, timeout=5)
    if title is None:
        raise FlowFailure(f"{what}: the T/q legend shows no title button")
    title_bottom = title.extents[1] + title.extents[3]
    buttons_top = widen.extents[1]
    background = image.getpixel((px + 1, buttons_top - 1))
    runs = colour_runs(image, px + SWATCH_X, title_bottom, buttons_top, background)
    expected = expected_bands(ph, title.extents[3])
    shown = [r for r in runs
             if has_ink(image, px + 25, px + pw - 2, r[0] - 2, r[0] + r[1] + 2, background)]
    d.log(f"{what}: T/q legend {pw}x{ph} at ({px}, {py}), {len(runs)} bands ({len(shown)} with a value), "
          f"{expected} expected")
    if len(runs) != expected or len(shown) != expected:
        d.screenshot("bands-missing")
        raise FlowFailure(f"{what}: the T/q legend ({pw}x{ph}) shows {len(runs)} bands, {len(shown)} of them "
                          f"with a value, between its title and its scale buttons, where its height has room "
                          f"for {expected}")


def check_materials(d, image, what, rows):
    """The material legend: its `rows` swatches, each with its label, above "<" and ">"."""
    panel = d.control("filler", "Material legend", window=POST, timeout=5)
    px, py, pw, ph = panel.extents
    wider = d.control("push button", "<", window=POST, timeout=5)
    buttons_top = wider.extents[1]
    background = image.getpixel((px + 1, buttons_top - 1))
    runs = colour_runs(image, px + SWATCH_X, py + 20, buttons_top, background)
    labelled = [r for r in runs
                if has_ink(image, px + 25, px + pw - 2, r[0], r[0] + r[1], background)]
    d.log(f"{what}: material legend {pw}x{ph} at ({px}, {py}), {len(runs)} rows ({len(labelled)} labelled)")
    if len(runs) != rows or len(labelled) != rows:
        d.screenshot("rows-missing")
        raise FlowFailure(f"{what}: the material legend ({pw}x{ph}) shows {len(runs)} swatches, {len(labelled)} "
                          f"of them labelled, above its buttons, where the wall has {rows} materials")


def check_legends(d, what, materials=0):
    # The legend is laid out as the window takes its size: look once it has settled.
    def settled():
        post = d.window(starts=POST)
        return post if post is not None and d.on_screen(post) else None

    post = wait_until(f"the post-processor on the screen ({what})", settled, 5)
    time.sleep(0.5)
    image = d.screenshot(what.replace(" ", "-")).convert("RGB")
    d.log(f"{what}: post-processor {frame_text(post)}")
    check_bands(d, image, what)
    if materials:
        check_materials(d, image, what, materials)
        # The two panels one above the other, neither over the other.
        t = d.control("filler", "T/q legend", window=POST, timeout=5).extents
        m = d.control("filler", "Material legend", window=POST, timeout=5).extents
        if t[1] + t[3] > m[1]:
            raise FlowFailure(f"{what}: the T/q legend {t} reaches into the material legend {m}")


def menus_bottom(d):
    """The lowest pixel row of the main window's menu bar."""
    bars = [c for c in d.a11y.find_all("menu bar", None, MAIN_TITLE) if c.extents[3] > 0]
    if bars:
        x, y, w, h = bars[0].extents
        return y + h - 1
    item = d.control("menu item", "Solve", window=MAIN_TITLE, timeout=5)
    return item.extents[1] + item.extents[3] - 1


def tile_under_main_menus(d):
    """Tools > Tile window: the window, title bar and all, lies over the main window's client
    area below its menus."""
    before = d.window(starts=POST)
    d.menu("Tools", "Tile window", window=POST)
    main = d.window(starts=MAIN_TITLE)
    bottom = menus_bottom(d)

    def placed():
        w = d.window(starts=POST)
        return w if w is not None and w.outer != before.outer else None

    post = wait_until("the post-processor tiled", placed, 5)
    d.screenshot("tiled")
    x, y, width, height = post.outer
    mx, my, mw, mh = main.x, main.y, main.width, main.height
    d.log(f"tiled: post-processor {frame_text(post)}, main client {mw}x{mh} at ({mx}, {my}), menus end at {bottom}")
    if y <= bottom:
        raise FlowFailure(f"Tile window put the post-processor {frame_text(post)} over the main window's title bar "
                          f"or menus (they end at y = {bottom})")
    if x < mx or x + width > mx + mw or y + height > my + mh:
        raise FlowFailure(f"Tile window put the post-processor {frame_text(post)} outside the main window's client "
                          f"area {mw}x{mh} at ({mx}, {my})")


@flow("12-post-legends", screens=((1600, 1000), (1280, 800)))
def post_legends(d):
    """wall.DAT (concrete and mineral wool), F9, the post-processor in T: its legend at the
    window's place and after "Small win"; Tile window under the main menus with its legend;
    Mat with colour-coded Qarr: the q legend and both materials tiled, at the window's place
    and small. (A small window on the smaller screen hides "Normal window" in its tool bar's
    overflow: Tile window, which needs no tool bar button, takes it out of the small size.)"""
    start_with(d, "wall.DAT")
    solve_steady(d)
    d.menu(POST, window=MAIN_TITLE)
    d.wait_window("the post-processor", starts=POST)
    d.click_control("check box", "T", window=POST)
    check_legends(d, "T at its place")
    d.click_control("push button", "Small win", window=POST)
    check_legends(d, "T small")
    tile_under_main_menus(d)
    check_legends(d, "T tiled")
    d.click_control("check box", "Mat", window=POST)
    d.click_control("check box", "Qarr", window=POST)
    check_legends(d, "Mat and Qarr tiled", materials=2)
    d.click_control("push button", "Normal window", window=POST)
    d.control("push button", "Small win", window=POST, timeout=5)
    check_legends(d, "Mat and Qarr at its place", materials=2)
    d.click_control("push button", "Small win", window=POST)
    check_legends(d, "Mat and Qarr small", materials=2)
