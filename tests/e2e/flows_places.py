"""Flow 10: the result windows of a solved drawing, each where a person can see all of it: the
report made before the post-processor was ever opened, the post-processor widened by its tool
panel, and the curve window opened by drawing a temperature line."""

import os
import time

from desktop import FlowFailure, overlap, wait_until
from flows import MAIN_TITLE, PRE, click_update, flow, refuse_messages, solve_steady, start_with
from flows_results import check_field_colours, pdf_pages, print_to_pdf

POST = "Post-processor"
CURVE = "Temperature/heat flow curve along line"


def frame_text(w):
    x, y, width, height = w.outer
    return f"{width}x{height} at ({x}, {y})"


def report_without_post(d):
    """F2 before the post-processor was ever opened: the report, printed to a PDF file, shows
    the temperature field in its picture section."""
    if d.window(starts=POST):
        raise FlowFailure("the post-processor is shown before the report was made")
    report_pdf = os.path.join(d.work, "report.pdf")
    d.activate(d.window(starts=MAIN_TITLE))
    d.key("F2")
    d.wait_window("the report preview", title="Report preview")
    d.screenshot("report-preview")
    d.click_control("push button", "Print", window="Report preview")
    print_to_pdf(d, report_pdf)
    _, pages = pdf_pages(d, report_pdf, "report-pdf")
    hues = check_field_colours(pages, "the report made without the post-processor", 0.01)
    d.log(f"report PDF without the post-processor: {len(pages)} page(s), hue sectors and share {hues}")
    # The preview, back in front after the print dialog, closes with Escape.
    d.key("Escape")
    d.wait_no_window(title="Report preview")


def post_tools_on_screen(d):
    """The post-processor at the screen's right edge; "Tools" shows its upper tool panel, whose
    groups take as many rows as the window's width needs: the window, legends and readouts
    included, stays wholly on the screen."""
    d.menu(POST, window=MAIN_TITLE)
    before = d.wait_window("the post-processor", starts=POST)
    d.log(f"post-processor before Tools: {frame_text(before)}")
    # A person looks at the window before pressing a button: by then the program's own checks
    # of a window just shown (its frame moved onto the screen) are over, and what happens
    # next is the button's doing.
    time.sleep(1.0)
    d.click_control("check box", "Tools", window=POST)
    d.control("panel", "U-values", window=POST, timeout=5)

    def whole():
        w = d.window(starts=POST)
        u = d.a11y.find("panel", "U-values", POST)
        if w is None or u is None or not d.on_screen(w):
            return None
        (x, y, width, height), (ux, uy, uw, uh) = w.outer, u.extents
        return w if x <= ux and ux + uw <= x + width and y <= uy and uy + uh <= y + height else None

    try:
        after = wait_until("the post-processor with its tool panel to lie wholly on the screen", whole, 5)
    except FlowFailure:
        d.screenshot("post-tools-off-screen")
        now = d.window(starts=POST)
        raise FlowFailure(f"after Tools the post-processor lies {frame_text(now)} on the {d.width}x{d.height} "
                          f"screen (before: {frame_text(before)})")
    d.screenshot("post-tools")
    d.log(f"post-processor after Tools: {frame_text(after)}")


def curve_beside_preproc(d):
    """The pre-processor with the drawing, Update, a temperature line drawn: the curve window
    opens right of the pre-processor at its top, to the screen's right edge, a third of the
    screen high."""
    d.menu(PRE, window=MAIN_TITLE)
    d.wait_window("the pre-processor", starts=PRE)
    click_update(d)
    d.click_control("check box", "T", window=PRE)
    area = max(d.a11y.find_all("filler", "", PRE), key=lambda c: c.extents[2] * c.extents[3])
    ax, ay, aw, ah = area.extents
    d.drag(ax + aw // 5, ay + ah // 2, ax + aw * 4 // 5, ay + ah // 2)
    curve = d.wait_window("the curve window after drawing a temperature line", starts=CURVE)
    refuse_messages(d)

    def placed():
        c, p = d.window(starts=CURVE), d.window(starts=PRE)
        if c is None or p is None:
            return None
        (cx, cy, cw, ch), (px, py, pw, ph) = c.outer, p.outer
        ok = (0 <= cx - (px + pw) <= 2 and cy == py and cx + cw == d.width and abs(ch - d.height // 3) <= 2
              and d.on_screen(c))
        return (c, p) if ok else None

    try:
        curve, pre = wait_until("the curve window right of the pre-processor", placed, 5)
    except FlowFailure:
        d.screenshot("curve-misplaced")
        curve, pre = d.window(starts=CURVE), d.window(starts=PRE)
        raise FlowFailure(f"the curve window lies {frame_text(curve)}; beside the pre-processor at "
                          f"{frame_text(pre)} it lies at ({pre.outer[0] + pre.outer[2]}, {pre.outer[1]}), "
                          f"{d.width - pre.outer[0] - pre.outer[2]} wide and {d.height // 3} high")
    d.screenshot("curve-window")
    d.log(f"curve window {frame_text(curve)} beside the pre-processor {frame_text(pre)}")


@flow("10-result-windows-placed", screens=((1600, 1000), (1280, 800)))
def result_windows_placed(d):
    """wallcorner.DAT with its drawing, F9; the report (F2, first screen only) printed before
    the post-processor was ever opened shows the field; the post-processor's Tools keep it on
    the screen; a temperature line drawn opens the curve window beside the pre-processor."""
    d.copy_in("wallcorner.QDP")
    start_with(d, "wallcorner.DAT")
    solve_steady(d)
    # The report's PDF once: printing it takes a good part of the flow's time.
    if d.width == 1600:
        report_without_post(d)
    post_tools_on_screen(d)
    curve_beside_preproc(d)


# ---- windows that commands place: used by flows 3 and 4 ------------------------------------


def script_over_editor_after_save_as(d, editor="Bitmap editor"):
    """Edit > Script of the bitmap editor, then the editor's File > Save As: after the save the
    script window still lies over the editor, wholly seen."""
    d.menu("Edit", "Script", window=editor)
    d.wait_window("the script window", title="Script")
    d.menu("File", "Save As...", window=editor)
    d.wait_on_top("the bitmap editor's save dialog", title="Save As")
    d.key("ctrl+a")
    d.type_text(os.path.join(d.work, "pic.bmp"))
    d.key("Return")
    d.wait_no_window(title="Save As")
    d.wait_window("the editor to name the saved picture", contains="pic.bmp")

    def clear():
        script = d.window(title="Script")
        return script if script is not None and not d.covering(script) else None

    try:
        script = wait_until("the script window over the bitmap editor", clear, 3)
    except FlowFailure:
        d.screenshot("script-behind-editor")
        script = d.window(title="Script")
        covering = ", ".join(repr(w.title.strip()) for w in d.covering(script)) if script else ""
        raise FlowFailure(f"after the bitmap editor's Save As the script window lies under {covering}")
    d.screenshot("script-after-save-as")
    d.close(script)


def legend_clear_of_post_edge(d, margin=4):
    """The post-processor's material legend, painted right of its field: no label runs into the
    window's right edge (the last pixel columns inside the frame stay the panel's colour)."""
    canvas = d.control("filler", "Field", window=POST)
    post = d.window(starts=POST)
    cx, cy, cw, ch = canvas.extents
    right = post.x + post.width  # just past the window's inside
    legend = (cx + cw + 25, cy, right, cy + ch)
    if legend[2] - legend[0] < 2 * margin:
        raise FlowFailure(f"the post-processor shows no legend right of its field ({post!r}, field {canvas.extents})")

    def painted():
        crop = d.grab().crop(legend).convert("RGB")
        colours = crop.getcolors(crop.width * crop.height)
        return crop if len(colours) > 2 else None

    crop = wait_until("the legend's labels", painted, 5)
    background = crop.getpixel((crop.width - 1, 0))
    edge = crop.crop((crop.width - margin, 0, crop.width, crop.height))
    touching = [(crop.width - margin + x, y) for x in range(edge.width) for y in range(edge.height)
                if edge.getpixel((x, y)) != background]
    if touching:
        d.screenshot("legend-at-edge")
        x, y = touching[0]
        raise FlowFailure(f"a legend label runs into the post-processor's right edge: {len(touching)} pixels of "
                          f"text in the last {margin} columns inside the window (first at "
                          f"{legend[0] + x}, {legend[1] + y}; window {post!r})")


def preview_print_on_screen(d):
    """Options > Preview print... of the post-processor: the page-shaped window, frame and title
    bar included, lies wholly on the screen."""
    before = d.window(starts=POST)
    d.menu("Options", "Preview print...", window=POST)

    def placed():
        w = d.window(starts=POST)
        return w if w is not None and w.outer != before.outer and d.on_screen(w) else None

    try:
        after = wait_until("the print preview wholly on the screen", placed, 3)
    except FlowFailure:
        d.screenshot("preview-off-screen")
        now = d.window(starts=POST)
        raise FlowFailure(f"after Preview print... the post-processor lies {frame_text(now)} on the "
                          f"{d.width}x{d.height} screen (before: {frame_text(before)})")
    d.log(f"print preview: {frame_text(after)}")


def chart_clear_of_record_buttons(d, record="Record"):
    """The Record window's Draw: the chart opens on the screen without covering any of the
    Record window's buttons."""
    buttons = [c for c in d.a11y.find_all("push button", None, record) if c.extents[2] > 0]
    if not buttons:
        raise FlowFailure("the Record window shows no buttons")
    d.click_control("push button", "Draw", window=record)
    d.wait_window("the recorder chart", starts="Chart for record")

    def clear():
        chart, rec = d.window(starts="Chart for record"), d.window(starts=record)
        if chart is None or rec is None or not d.on_screen(chart):
            return None
        over = [b for b in buttons if overlap(chart.outer, b.extents)]
        return None if over else chart

    try:
        chart = wait_until("the chart clear of the Record window's buttons", clear, 3)
    except FlowFailure:
        d.screenshot("chart-over-buttons")
        chart = d.window(starts="Chart for record")
        over = [b.name for b in buttons if chart and overlap(chart.outer, b.extents)]
        raise FlowFailure(f"the recorder chart at {frame_text(chart) if chart else '?'} covers the Record "
                          f"window's buttons {over} (Record window {d.window(starts=record)!r})")
    d.screenshot("recorder-chart")
    d.log(f"recorder chart {frame_text(chart)} beside {d.window(starts=record)!r}")
    return chart
