"""Flow 13: the post-processor with its upper tool panel shown, at every size and place it
takes: its place, "Small win", "Normal window", "Tile window", minimised and brought back from
the main menu. Each time the window, title bar and all, lies wholly on the screen, with its
material legend, its buttons and the tool panel's groups inside it."""

import time

from desktop import FlowFailure, wait_until
from flows import MAIN_TITLE, click_tool_button, flow, start_with
from flows_places import frame_text

POST = "Post-processor"


def inside(rect, outer):
    x, y, w, h = rect
    ox, oy, ow, oh = outer
    return w > 0 and h > 0 and x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def check_post(d, what, before=None):
    """The post-processor, once it has taken its new place (another frame than `before`), lies
    wholly on the screen, and its legend and readouts lie inside it."""

    def placed():
        w = d.window(starts=POST)
        if w is None or (before is not None and w.outer == before.outer):
            return None
        return w if d.on_screen(w) else None

    try:
        wait_until(f"the post-processor on the screen ({what})", placed, 5)
    except FlowFailure:
        d.screenshot(what.replace(" ", "-") + "-off-screen")
        now = d.window(starts=POST)
        was = f" (before: {frame_text(before)})" if before is not None else ""
        raise FlowFailure(f"{what}: the post-processor lies {frame_text(now) if now else 'nowhere'} on the "
                          f"{d.width}x{d.height} screen{was}")
    # A window that grows after it was placed (more rows of the tool panel) must stay on too.
    time.sleep(0.3)
    post = d.window(starts=POST)
    if not d.on_screen(post):
        d.screenshot(what.replace(" ", "-") + "-off-screen")
        raise FlowFailure(f"{what}: the post-processor grew off the {d.width}x{d.height} screen: {frame_text(post)}")
    screen = (0, 0, d.width, d.height)
    wanted = {("filler", "Material legend"), ("push button", "<"), ("push button", ">"), ("panel", "Coordinates"),
              ("panel", "Temp. and flows"), ("panel", "U-values")}
    # One look at the window's controls: each of them shown, inside the window and the screen.
    seen = {(c.role, c.name): c for c in d.a11y.find_all(None, lambda n: n in {w[1] for w in wanted}, POST) if (c.role, c.name) in wanted}
    for role, name in sorted(wanted):
        c = seen.get((role, name))
        if c is None or not (inside(c.extents, post.outer) and inside(c.extents, screen)):
            d.screenshot(what.replace(" ", "-") + "-cut")
            where = f"at {c.extents}" if c is not None else "not shown"
            raise FlowFailure(f"{what}: {role} {name!r} {where}: not wholly inside the post-processor "
                              f"{frame_text(post)} on the screen")
    d.screenshot(what.replace(" ", "-"))
    d.log(f"{what}: post-processor {frame_text(post)}")
    return post


@flow("13-post-tools-on-screen", screens=((1600, 1000), (1280, 800)))
def post_tools_on_screen(d):
    """wall.DAT, the post-processor with its materials and its upper tool panel ("Tools") shown: at its
    place, small, normal again, tiled, and minimised and brought back through the main menu's
    "Post-processor" it stays wholly on the screen, legend and readouts in sight."""
    start_with(d, "wall.DAT")
    d.menu(POST, window=MAIN_TITLE)
    d.wait_window("the post-processor", starts=POST)
    time.sleep(0.7)
    d.click_control("check box", "Tools", window=POST)
    d.control("panel", "U-values", window=POST, timeout=5)
    post = check_post(d, "tools at its place")
    click_tool_button(d, "Small win", POST)
    post = check_post(d, "tools small", post)
    click_tool_button(d, "Normal window", POST)
    post = check_post(d, "tools normal", post)
    d.menu("Tools", "Tile window", window=POST)
    tiled = check_post(d, "tools tiled", post)

    # Minimised, and back through the main menu as a person brings it back.
    d.xdotool("windowminimize", "--sync", str(tiled.id))
    wait_until("the post-processor minimised", lambda: d.window(starts=POST) is None
               or not d._viewable(d.window(starts=POST).id), 5)
    d.menu(POST, window=MAIN_TITLE)
    d.wait_window("the post-processor back", starts=POST)
    back = check_post(d, "tools restored")
    if back.outer != tiled.outer:
        raise FlowFailure(f"minimised and restored, the post-processor moved from {frame_text(tiled)} to "
                          f"{frame_text(back)}")
