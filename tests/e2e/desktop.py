"""A virtual desktop for one flow: its own X display, window manager and program.

Everything here acts or looks as a person at the screen can: keys, clicks, drags and typed
text go in through the X server (xdotool); what comes back is what the screen shows: the
titles, places and stacking order of the windows (as the window manager keeps them), the
pixels of the screen, the clipboard, and the controls the accessibility layer names.

Runs inside its own D-Bus session (dbus-run-session), so the accessibility bus that the
program and this module meet on belongs to this desktop alone.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

import a11y
import xwindows


class FlowFailure(Exception):
    """The program did not do what a person expects at this step."""


def wait_until(what, predicate, timeout=10.0, interval=0.1):
    """Polls predicate until it returns something true; raises FlowFailure after timeout."""
    end = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except a11y.GoneError as e:  # a control vanished between finding and reading it
            last_error = e
        if time.monotonic() >= end:
            detail = f" ({last_error})" if last_error else ""
            raise FlowFailure(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(interval)


def overlap(a, b):
    """The area two rectangles (x, y, width, height) share."""
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return max(w, 0) * max(h, 0)


def inside(point, rect):
    x, y = point
    return rect[0] <= x < rect[0] + rect[2] and rect[1] <= y < rect[1] + rect[3]


class Window:
    """A top-level window as the window manager shows it."""

    def __init__(self, wid, title, x, y, width, height, frame):
        self.id = wid
        self.title = title
        self.x, self.y, self.width, self.height = x, y, width, height
        left, right, top, bottom = frame
        # The outer rectangle with the window manager's decoration (title bar, borders).
        self.outer = (x - left, y - top, width + left + right, height + top + bottom)
        self.frame = frame

    def __repr__(self):
        ox, oy, ow, oh = self.outer
        return f"{self.title!r} at {ox},{oy} size {ow}x{oh} (id {self.id:#x})"


class Desktop:
    """Xvfb + openbox + the program, for one flow."""

    def __init__(self, build_dir, artifacts_dir, width=1600, height=1000, log=print):
        self.build_dir = os.path.abspath(build_dir)
        self.program = os.path.join(self.build_dir, "app", "nodra")
        self.repo = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
        self.artifacts = artifacts_dir
        self.width, self.height = width, height
        self.log = log
        self.tmp = tempfile.mkdtemp(prefix="nodra-e2e-")
        self.home = os.path.join(self.tmp, "home")
        self.work = os.path.join(self.tmp, "work")
        self.runtime = os.path.join(self.tmp, "runtime")
        for d in (self.home, self.work, self.runtime):
            os.makedirs(d, mode=0o700)
        self.xvfb = None
        self.xscreen = None
        self.wm = None
        self.app = None
        self.app_log = None
        self.display = None
        self.shot_no = 0
        self.shot_prefix = ""  # before the screenshots' names, for a flow run on several screens
        self.a11y = None

    # ---- start and stop ------------------------------------------------------------------

    def start(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{self.width}x{self.height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            raise FlowFailure("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.xscreen = xwindows.Screen(self.display)
        env = os.environ
        env["DISPLAY"] = self.display
        env["HOME"] = self.home
        env["XDG_RUNTIME_DIR"] = self.runtime
        env["XDG_CONFIG_HOME"] = os.path.join(self.home, ".config")
        env["XDG_CACHE_HOME"] = os.path.join(self.home, ".cache")
        env.pop("WAYLAND_DISPLAY", None)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["NO_AT_BRIDGE"] = "0"
        # Services the session bus starts (the accessibility bus) see this desktop too.
        subprocess.run(["dbus-update-activation-environment", "DISPLAY", "HOME", "XDG_RUNTIME_DIR",
                        "XDG_CACHE_HOME", "XDG_CONFIG_HOME"], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        wait_until("the window manager", lambda: self._window_ids("_NET_SUPPORTING_WM_CHECK"), 10)
        self.log(f"display {self.display}, {self.width}x{self.height}, folder {self.work}")

    def stop(self):
        """Ends the program, the window manager and the display, whatever state they are in."""
        for proc in (self.app, self.wm, self.xvfb):
            if proc is self.xvfb and self.xscreen is not None:
                self.xscreen.close()  # before the display goes
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(3)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait(3)
        if self.app_log:
            self.app_log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # ---- the program ---------------------------------------------------------------------

    def copy_in(self, *names, source=None):
        """Copies files from the checkout (examples/ by default) into the working folder."""
        for name in names:
            src = os.path.join(source or os.path.join(self.repo, "examples"), name)
            shutil.copy(src, os.path.join(self.work, os.path.basename(name)))

    def start_program(self, *args):
        """Starts nodra in the working folder (with the material list it needs there)."""
        if not os.path.exists(os.path.join(self.work, "Default.mtl")):
            shutil.copy(os.path.join(self.repo, "Default.mtl"), self.work)
        if self.app and self.app.poll() is None:
            raise FlowFailure("the program is still running")
        if self.app_log is None:
            self.app_log = open(os.path.join(self.artifacts, "program-output.txt"), "a")
        self.app_log.write(f"---- nodra {' '.join(args)}\n")
        self.app_log.flush()
        self.app = subprocess.Popen([self.program, *args], cwd=self.work, stdout=self.app_log,
                                    stderr=subprocess.STDOUT)
        self.a11y = a11y.Program(self.app.pid)
        return self.app

    def program_running(self):
        return self.app is not None and self.app.poll() is None

    def wait_program_end(self, timeout=15):
        wait_until("the program to end", lambda: not self.program_running(), timeout)
        return self.app.returncode

    # ---- X queries -----------------------------------------------------------------------

    def _x(self, *cmd):
        return subprocess.run(cmd, capture_output=True, text=True, timeout=10).stdout

    def _root_prop(self, name):
        out = self._x("xprop", "-root", name)
        return out if ("=" in out or "#" in out) and "not found" not in out else ""

    def _window_ids(self, prop="_NET_CLIENT_LIST_STACKING"):
        return self.xscreen.cardinals(self.xscreen.root, prop)

    def windows(self):
        """The program's and every other managed window, bottom of the stack first."""
        result = []
        for wid in self._window_ids():
            geo = self.xscreen.geometry(wid)
            if geo is None:  # not mapped, or gone
                continue
            title = self.xscreen.text(wid, "_NET_WM_NAME")
            frame = tuple(self.xscreen.cardinals(wid, "_NET_FRAME_EXTENTS")[:4])
            if len(frame) != 4:
                frame = (0, 0, 0, 0)
            result.append(Window(wid, title, *geo, frame))
        return result

    def window(self, title=None, starts=None, contains=None):
        """The topmost visible window whose title matches, or None."""
        for w in reversed(self.windows()):
            t = w.title.strip()
            if title is not None and t == title:
                return w
            if starts is not None and t.startswith(starts):
                return w
            if contains is not None and contains in t:
                return w
        return None

    def wait_window(self, what=None, timeout=10, **match):
        return wait_until(what or f"a window {match}", lambda: self.window(**match), timeout)

    def wait_no_window(self, timeout=10, **match):
        wait_until(f"no window {match}", lambda: self.window(**match) is None, timeout)

    def active_window_id(self):
        ids = self._window_ids("_NET_ACTIVE_WINDOW")
        return ids[0] if ids else 0

    def describe_windows(self):
        return "\n".join(f"  {w!r}" for w in self.windows()) or "  (none)"

    # ---- input ---------------------------------------------------------------------------

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=15)
        if r.returncode != 0:
            raise FlowFailure(f"xdotool {' '.join(map(str, args))} failed: {r.stderr.strip()}")
        return r.stdout

    def key(self, *keys):
        self.xdotool("key", "--delay", 60, *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", 30, text)

    def click(self, x, y, button=1, double=False):
        self.xdotool("mousemove", "--sync", int(x), int(y))
        time.sleep(0.05)
        if double:
            self.xdotool("click", "--repeat", 2, "--delay", 80, button)
        else:
            self.xdotool("click", button)

    def drag(self, x1, y1, x2, y2, button=1, steps=8):
        self.xdotool("mousemove", "--sync", int(x1), int(y1))
        self.xdotool("mousedown", button)
        for k in range(1, steps + 1):
            x = x1 + (x2 - x1) * k / steps
            y = y1 + (y2 - y1) * k / steps
            self.xdotool("mousemove", "--sync", int(x), int(y))
            time.sleep(0.02)
        self.xdotool("mouseup", button)

    def covering(self, window):
        """The windows above this one in the stacking order whose rectangles overlap it."""
        stack = self.windows()
        ids = [w.id for w in stack]
        if window.id not in ids:
            return []
        above = stack[ids.index(window.id) + 1:]
        return [w for w in above if overlap(w.outer, window.outer)]

    def on_screen(self, window):
        """Whether the window, frame and title bar included, lies wholly on the screen."""
        x, y, w, h = window.outer
        return x >= 0 and y >= 0 and x + w <= self.width and y + h <= self.height

    def wait_all_on_screen(self, what, timeout=3):
        """Waits until every window shown lies wholly on the screen (a window may be moved into
        place just after it appears); fails naming the ones that still stick out."""
        end = time.monotonic() + timeout
        while True:
            stack = self.windows()
            off = [w for w in stack if not self.on_screen(w)]
            if not off:
                return stack
            if time.monotonic() >= end:
                self.screenshot("off-screen")
                raise FlowFailure(f"after {what} part of a window lies off the {self.width}x{self.height} "
                                  "screen: " + "; ".join(repr(w) for w in off))
            time.sleep(0.1)

    def wait_on_top(self, what, timeout=10, settle=3, **match):
        """Waits for a window (title match as in window()) and until no other window lies over
        any part of it and it has the keyboard, as a dialog a person must answer has; fails
        naming the windows that cover it."""
        window = self.wait_window(what, timeout=timeout, **match)
        end = time.monotonic() + settle
        while True:
            window = self.window(**match) or window
            above = self.covering(window)
            active = self.active_window_id() == window.id
            if not above and active and self.on_screen(window):
                return window
            if time.monotonic() >= end:
                self.screenshot("not-on-top")
                if above:
                    raise FlowFailure(f"{what} lies under " + ", ".join(repr(w.title.strip()) for w in above)
                                      + ": a person cannot see all of it")
                if not self.on_screen(window):
                    raise FlowFailure(f"{what} lies partly off the screen: {window!r}")
                raise FlowFailure(f"{what} lies on top but does not have the keyboard")
            time.sleep(0.1)

    def close(self, window, timeout=5):
        """Closes a window as a person does with the keyboard: brings it forward and presses
        Alt+F4 (the window manager's close)."""
        self.activate(window)
        self.key("alt+F4")
        wait_until(f"{window.title.strip()!r} to close",
                   lambda: window.id not in self._window_ids() or not self._viewable(window.id), timeout)

    def _viewable(self, wid):
        return self.xscreen.geometry(wid) is not None

    def activate(self, window):
        """Brings a window forward with a click on a visible part of its title bar, as a person
        does."""
        if self.active_window_id() == window.id:
            return
        above = self.covering(window)
        left, right, top, bottom = window.frame
        y = window.y - max(top // 2, 1)
        for k in range(1, 20):
            x = window.x + window.width * k // 20
            if not any(inside((x, y), w.outer) for w in above):
                break
        else:
            raise FlowFailure(f"no part of the title bar of {window.title!r} can be clicked: covered by "
                              + ", ".join(repr(w.title) for w in above))
        self.click(x, y)
        wait_until(f"{window.title!r} to become active", lambda: self.active_window_id() == window.id, 5)

    # ---- controls found through the accessibility layer -----------------------------------

    def control(self, role, name, window=None, timeout=10):
        """Waits for a showing control of that role and name (in the window whose title starts
        with window, when given) and returns it."""
        what = f"{role} {name!r}" + (f" in {window!r}" if window else "")
        return wait_until(what, lambda: self.a11y.find(role, name, window), timeout)

    def click_control(self, role, name, window=None, timeout=10, double=False):
        c = self.control(role, name, window, timeout)
        x, y = c.center
        self.check_uncovered(c, x, y)
        self.click(x, y, double=double)
        return c

    def check_uncovered(self, control, x, y):
        """A person can click only what they see: fails when another window lies over the
        point of a control."""
        stack = self.windows()
        mine = [k for k, w in enumerate(stack) if w.title.strip() == control.window and inside((x, y), w.outer)]
        if not mine:
            return
        above = [w for w in stack[mine[-1] + 1:] if inside((x, y), w.outer)]
        if above:
            raise FlowFailure(f"{control.role} {control.name!r} of {control.window!r} lies under "
                              f"{above[-1].title!r}: a person cannot click it")

    def menu(self, *path, window=None, timeout=10):
        """Opens a menu bar item and the items below it by clicks: menu("Solve", "Start ...")."""
        first, rest = path[0], path[1:]
        self.click_control("menu item", first, window, timeout)
        for name in rest:
            item = wait_until(f"menu item {name!r}", lambda: self.a11y.find_menu_item(name, window), timeout)
            x, y, w, h = item.extents
            self.click(x + w // 2, y + h // 2)

    # ---- the screen ----------------------------------------------------------------------

    def screenshot(self, label):
        """Saves the whole screen in the flow's folder and returns it as a PIL image."""
        from PIL import ImageGrab

        image = ImageGrab.grab(xdisplay=self.display)
        self.shot_no += 1
        path = os.path.join(self.artifacts, f"{self.shot_prefix}{self.shot_no:02d}-{label}.png")
        image.save(path)
        self.log(f"screenshot {path}")
        return image

    def grab(self):
        from PIL import ImageGrab

        return ImageGrab.grab(xdisplay=self.display)

    def clipboard(self):
        r = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True, timeout=10)
        return r.stdout
