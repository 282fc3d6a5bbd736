"""Flow 14: windows that open over the post-processor stay readable and whole: the Insert mesh
point window after an insertion has shown the post-processor, and the curve along the
boundaries opened from the main menu."""

import time

from desktop import FlowFailure, wait_until
from flows import MAIN_TITLE, flow, solve_steady, start_with
from flows_places import frame_text

POST = "Post-processor"
INSERT = "Insert mesh point"
CURVE = "Temperature/heat flow curve along line"


def insert_window_over_post(d):
    """Input > Insert mesh point, Insert: the post-processor, hidden until then, comes up to show
    the new mesh line, and the insert window, where the person goes on, lies over it whole."""
    if d.window(starts=POST):
        raise FlowFailure("the post-processor is shown before the insertion")
    d.menu("Input", INSERT, window=MAIN_TITLE)
    d.wait_window("the insert window", title=INSERT)
    d.click_control("push button", "Insert", window=INSERT)
    d.wait_window("the post-processor after the insertion", starts=POST)

    def clear():
        w = d.window(title=INSERT)
        return w if w is not None and not d.covering(w) and d.on_screen(w) else None

    try:
        insert = wait_until("the insert window over the post-processor", clear, 3)
    except FlowFailure:
        d.screenshot("insert-covered")
        w = d.window(title=INSERT)
        over = ", ".join(f"{o.title.strip()!r} {frame_text(o)}" for o in d.covering(w)) if w else ""
        raise FlowFailure(f"after Insert the insert window {frame_text(w) if w else ''} lies under {over}")
    d.screenshot("insert-over-post")
    d.log(f"insert window {frame_text(insert)} over the post-processor {frame_text(d.window(starts=POST))}")
    d.click_control("push button", "Close", window=INSERT)
    d.wait_no_window(title=INSERT)


def curve_window(d):
    d.menu("Output", "Temperature along line/boundaries", window=MAIN_TITLE)
    d.wait_window("the curve window", starts=CURVE)
    # The boundary profile, whose title takes three lines: one step down from line T0.
    d.control("spin button", None, window=CURVE, timeout=5)
    spin = min(d.a11y.find_all("spin button", None, CURVE), key=lambda c: c.extents[0])
    d.click(*spin.center)
    d.key("Down")
    time.sleep(1.0)
    curve = d.window(starts=CURVE)
    if not d.on_screen(curve):
        raise FlowFailure(f"the curve window lies {frame_text(curve)}, partly off the screen")
    d.screenshot("curve-window")
    d.log(f"curve window {frame_text(curve)}")


@flow("14-windows-over-post", screens=((1600, 1000), (1280, 800)))
def windows_over_post(d):
    start_with(d, "wall.DAT")
    insert_window_over_post(d)
    solve_steady(d)
    curve_window(d)
