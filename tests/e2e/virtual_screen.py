"""A virtual X screen of one's own, and its pixels read straight from the X server: for the
native program's end-to-end tests (tests/e2e) and its whole-process measurements
(bench/process/measure_demo.py).

Each screen is an X server on whatever display number is free (-displayfd), so that several run
side by side. Its pixels are read through Xlib (XGetImage) in a few milliseconds, where a
screenshot with ImageMagick's import takes a fifth of a second.
"""

import ctypes
import ctypes.util
import os
import subprocess


class Failure(Exception):
    """A screen that cannot be had, or something found wrong on it."""


def start_x_server(command, env=None):
    """Starts an X server (Xvfb, Xephyr) given -displayfd by this function; its process and the
    display name it took.

    -noreset: by default the server resets each time its last client leaves, and a client that
    connects during the reset (the program starting while a test's xdotool poll has just left)
    is refused: "unable to open display", SDL's "x11 not available". On a loaded machine the
    reset lasts long enough to be hit."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen([*command, "-displayfd", str(write_end), "-nolisten", "tcp",
                                "-noreset"],
                               pass_fds=(write_end,), env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as reader:
        while not number.endswith(b"\n"):
            chunk = reader.read(1)
            if not chunk:
                process.wait()
                raise Failure(f"{command[0]} did not start")
            number += chunk
    return process, ":" + number.decode().strip()


class VirtualScreen:
    """An Xvfb of width x height at 24 bits; with cpus, run on those processors only
    (taskset -c), as on a machine with only those cores."""

    def __init__(self, width, height, cpus=None):
        self.width, self.height = width, height
        pinned = ["taskset", "-c", cpus] if cpus else []
        # taskset execs the server in its own process, so the process is the server's.
        self.process, self.display = start_x_server(
            [*pinned, "Xvfb", "-screen", "0", f"{width}x{height}x24"])

    def env(self):
        return {"DISPLAY": self.display}

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def load_x11():
    """Xlib, with the argument types of the calls made here and by the users of XDisplay."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 *[ctypes.POINTER(ctypes.c_int)] * 2,
                                 *[ctypes.POINTER(ctypes.c_uint)] * 4]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


class XDisplay:
    """A connection to an X server of one's own."""

    def __init__(self, name):
        self.x11 = load_x11()
        self.display = self.x11.XOpenDisplay(name.encode())
        if not self.display:
            raise Failure(f"cannot open X display {name}")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def size(self):
        """The screen's size as the server has it now: Xlib's own figures (XDisplayWidth) stay
        those of the connection's start when the resolution changes."""
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        if not self.x11.XGetGeometry(self.display, self.root, ctypes.byref(root), ctypes.byref(x),
                                     ctypes.byref(y), ctypes.byref(width), ctypes.byref(height),
                                     ctypes.byref(border), ctypes.byref(depth)):
            raise Failure("XGetGeometry failed")
        return width.value, height.value

    def image(self, x, y, width, height):
        """The pixels of that rectangle of the screen as the server sends them: 4 bytes each,
        blue, green, red and padding in the server's byte order; and the offsets of red, green
        and blue in each."""
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = self.x11.XGetImage(self.display, self.root, x, y, width, height, all_planes,
                                   z_pixmap)
        if not image:
            raise Failure("XGetImage failed")
        header = image.contents
        stride, byte_order, bits = header.bytes_per_line, header.byte_order, header.bits_per_pixel
        data = ctypes.string_at(header.data, stride * height)
        self.x11.XFree(header.data)
        self.x11.XFree(image)
        if bits != 32:
            raise Failure(f"the screen has {bits} bits a pixel, not 32")
        if stride != width * 4:
            rows = memoryview(data)
            data = b"".join(rows[row * stride:row * stride + width * 4] for row in range(height))
        return data, (2, 1, 0) if byte_order == 0 else (1, 2, 3)  # LSBFirst or MSBFirst

    def rgb(self, x, y, width, height):
        """The pixels of that rectangle of the screen, 3 bytes (red, green, blue) each, row by
        row: the bytes of an `import -depth 8 rgb:` screenshot."""
        data, offsets = self.image(x, y, width, height)
        pixels = bytearray(width * height * 3)
        for colour, offset in enumerate(offsets):
            pixels[colour::3] = data[offset::4]
        return bytes(pixels)

    def is_lit(self, x, y, width, height):
        """Whether any pixel of that rectangle is not black."""
        data, offsets = self.image(x, y, width, height)
        # Where every byte is 0 (padding too, as servers send it), fast; else colour by colour.
        if data.count(0) == len(data):
            return False
        return any(data[offset::4].count(0) != width * height for offset in offsets)

    def close(self):
        self.x11.XCloseDisplay(self.display)
