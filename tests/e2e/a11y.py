"""Finds the program's controls by role and name through AT-SPI (python3-pyatspi).

Only controls that are showing on the screen are looked at, as a person sees them; the tests
use a control's place on the screen to click it, never a way round the screen.
"""

import os

_pyatspi = None


def pyatspi():
    global _pyatspi
    if _pyatspi is None:
        import pyatspi as module  # needs DISPLAY and the session bus of this desktop

        _pyatspi = module
    return _pyatspi


class GoneError(Exception):
    """A control went away while it was being read."""


def normal(text):
    return (text or "").replace("&", "").strip()


class Control:
    def __init__(self, acc, role, name, extents, window):
        self.acc = acc
        self.role = role
        self.name = name
        self.extents = extents
        self.window = window

    def __repr__(self):
        return f"<{self.role} {self.name!r} at {self.extents} in {self.window!r}>"

    @property
    def center(self):
        x, y, w, h = self.extents
        return (x + w // 2, y + h // 2)

    def text(self):
        """The text a person reads in a field or label."""
        try:
            t = self.acc.queryText()
            return t.getText(0, t.characterCount)
        except Exception:
            return self.acc.name or ""

    def checked(self):
        return self.acc.getState().contains(pyatspi().STATE_CHECKED)


class Program:
    """The accessible tree of one running program, found by its process id."""

    MAX_NODES = 6000

    def __init__(self, pid):
        self.pid = pid

    def application(self):
        at = pyatspi()
        desktop = at.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def top_levels(self):
        app = self.application()
        if app is None:
            return []
        result = []
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and self._showing(w):
                result.append(w)
        return result

    def _showing(self, acc):
        try:
            return acc.getState().contains(pyatspi().STATE_SHOWING)
        except Exception:
            return False

    def _extents(self, acc):
        at = pyatspi()
        e = acc.queryComponent().getExtents(at.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)

    def walk(self, window=None):
        """Yields (accessible, role name, name, top-level name) of every showing control."""
        count = 0
        for top in self.top_levels():
            top_name = normal(top.name)
            if window is not None and not top_name.startswith(window):
                continue
            stack = [top]
            while stack:
                acc = stack.pop()
                count += 1
                if count > self.MAX_NODES:
                    return
                try:
                    role = acc.getRoleName()
                    name = normal(acc.name)
                    n = acc.childCount
                except Exception:
                    continue
                yield acc, role, name, top_name
                # Large tables: a person sees their cells, but no flow looks for a cell by name.
                if role in ("table", "tree table", "list") and n > 200:
                    continue
                children = []
                for i in range(n):
                    try:
                        c = acc.getChildAtIndex(i)
                    except Exception:
                        continue
                    if c is not None and self._showing(c):
                        children.append(c)
                stack.extend(reversed(children))

    def find_all(self, role=None, name=None, window=None):
        found = []
        for acc, r, n, top in self.walk(window):
            if role is not None and r != role:
                continue
            if name is not None:
                if callable(name):
                    if not name(n):
                        continue
                elif n != normal(name):
                    continue
            try:
                ext = self._extents(acc)
            except Exception:
                continue
            if ext[2] <= 0 or ext[3] <= 0:
                continue
            found.append(Control(acc, r, n, ext, top))
        return found

    def find(self, role, name, window=None):
        found = self.find_all(role, name, window)
        return found[0] if found else None

    def find_menu_item(self, name, window=None):
        """A showing item of an open popup menu (of the window whose title starts with window,
        when given: the walk is much shorter)."""
        for c in self.find_all("menu item", name, window):
            try:
                parent = c.acc.parent
                if parent is not None and parent.getRoleName() in ("popup menu", "menu"):
                    return c
            except Exception:
                continue
        return None

    def dump(self, window=None):
        lines = []
        for acc, role, name, top in self.walk(window):
            try:
                ext = self._extents(acc)
            except Exception:
                ext = None
            lines.append(f"{top!r}: {role} {name!r} {ext}")
        return "\n".join(lines)
