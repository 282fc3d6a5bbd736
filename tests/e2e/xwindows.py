"""Reads the window manager's view of the screen straight from the X server (libX11 through
ctypes): the stacking order, the active window, and each window's title, place, size, map state
and frame. One connection answers in a millisecond what xprop and xwininfo need a process each
for, so a flow can poll the screen often.
"""

import ctypes
import ctypes.util

_X = None

Atom = ctypes.c_ulong
XWindow = ctypes.c_ulong

IS_VIEWABLE = 2  # map_state of XWindowAttributes
ANY_PROPERTY_TYPE = 0


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int),
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p), ("root", XWindow),
        ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
        ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
        ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
        ("screen", ctypes.c_void_p),
    ]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


@ERROR_HANDLER
def _ignore_error(display, event):
    # A window that went away between listing and reading it: the call reports failure.
    return 0


def _lib():
    global _X
    if _X is None:
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = XWindow
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = Atom
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, XWindow, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom,
            ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, XWindow, ctypes.POINTER(XWindowAttributes)]
        x.XTranslateCoordinates.argtypes = [
            ctypes.c_void_p, XWindow, XWindow, ctypes.c_int, ctypes.c_int,
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(XWindow)]
        x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        x.XSetErrorHandler(_ignore_error)
        _X = x
    return _X


class Screen:
    """A connection to one X display."""

    def __init__(self, display_name):
        self.x = _lib()
        self.dpy = self.x.XOpenDisplay(display_name.encode())
        if not self.dpy:
            raise OSError(f"cannot open X display {display_name}")
        self.root = self.x.XDefaultRootWindow(self.dpy)
        self._atoms = {}

    def close(self):
        """Must come before the X server ends: a lost connection ends the whole process."""
        if self.dpy:
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.x.XInternAtom(self.dpy, name.encode(), 0)
        return self._atoms[name]

    def _property(self, window, name):
        """(format, raw bytes) of a window property, or None."""
        actual_type, actual_format = Atom(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.x.XGetWindowProperty(self.dpy, window, self.atom(name), 0, 1 << 20, 0, ANY_PROPERTY_TYPE,
                                           ctypes.byref(actual_type), ctypes.byref(actual_format),
                                           ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            fmt, n = actual_format.value, count.value
            if fmt == 32:
                # Format 32 comes as C longs, whatever their size.
                return fmt, list((ctypes.c_ulong * n).from_address(data.value))
            if fmt == 8:
                return fmt, ctypes.string_at(data.value, n)
            return None
        finally:
            self.x.XFree(data)

    def cardinals(self, window, name):
        """A property of 32-bit items (windows, cardinals) as a list; empty when not set."""
        p = self._property(window, name)
        return p[1] if p and p[0] == 32 else []

    def text(self, window, name):
        p = self._property(window, name)
        return p[1].decode("utf-8", "replace") if p and p[0] == 8 else ""

    def geometry(self, window):
        """(x, y, width, height) of a viewable window's inside on the screen, or None."""
        attrs = XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(attrs)):
            return None
        if attrs.map_state != IS_VIEWABLE:
            return None
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), XWindow()
        if not self.x.XTranslateCoordinates(self.dpy, window, self.root, -attrs.border_width, -attrs.border_width,
                                            ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(child)):
            return None
        return rx.value, ry.value, attrs.width, attrs.height
