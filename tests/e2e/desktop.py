"""A virtual screen as the program's desktop, with no window manager: driven with xdotool as a
user's keyboard and mouse drive it, looked at as a person would, and what a window manager
would do done through Xlib."""

import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import tempfile
import time

from virtual_screen import Failure, VirtualScreen, XDisplay, start_x_server

# Where screenshots are kept for a person to look at.
OUTPUT_DIR = os.environ.get("VORNIX_E2E_OUTPUT", "/tmp")


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class Desktop(XDisplay):
    """What xdotool cannot do: ask the X server for the pointer's image (XFixes) and close a
    window the way a window manager's close button does (WM_DELETE_WINDOW)."""

    def __init__(self, name):
        super().__init__(name)
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.POINTER(XEvent)]
        self.xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
        self.xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
        self.xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]

    def pointer_is_visible(self):
        image = self.xfixes.XFixesGetCursorImage(self.display)
        assert image, "XFixesGetCursorImage failed"
        cursor = image.contents
        visible = any(cursor.pixels[i] >> 24 for i in range(cursor.width * cursor.height))
        self.x11.XFree(image)
        return visible

    def close_window(self, window):
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = self.x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = self.x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        assert self.x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event)), \
            "XSendEvent failed"
        self.x11.XFlush(self.display)


class Screen(VirtualScreen):
    """A virtual screen of its own (Xvfb) with the program's window on it."""

    _desktop = None

    @property
    def desktop(self):
        """A connection of the test's own to the screen, made at first use."""
        if self._desktop is None:
            self._desktop = Desktop(self.display)
        return self._desktop

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env={**os.environ, **self.env()},
                              capture_output=True, text=True, timeout=20)

    def xrandr(self, *arguments):
        result = subprocess.run(["xrandr", *arguments], env={**os.environ, **self.env()},
                                capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise Failure(f"xrandr {' '.join(arguments)}: {result.stderr.strip()}")

    def visible_windows(self, name="^Vornix$"):
        result = self.xdotool("search", "--onlyvisible", "--name", name)
        return [line for line in result.stdout.split() if line]

    def named_windows(self, name="Vornix"):
        """(id, width, height) of every window of that name, found with xwininfo: SDL's
        message box names itself in a way xdotool's search does not read."""
        result = subprocess.run(["xwininfo", "-root", "-tree"], env={**os.environ, **self.env()},
                                capture_output=True, text=True, timeout=20)
        pattern = re.compile(r'(0x[0-9a-f]+) "([^"]*)".*?\s(\d+)x(\d+)\+-?\d+\+-?\d+')
        windows = []
        for line in result.stdout.splitlines():
            match = pattern.search(line)
            if match and match.group(2) == name:
                windows.append((match.group(1), int(match.group(3)), int(match.group(4))))
        return windows

    def wait_for_window(self, timeout=15):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            windows = self.visible_windows()
            if windows:
                return windows[0]
            time.sleep(0.1)
        server = "runs" if self.process.poll() is None else f"ended with {self.process.returncode}"
        raise AssertionError(f"no window named Vornix appeared on {self.display} (its X server "
                             f"{server})")

    def wait_for_picture(self, timeout=15):
        """Waits until something is drawn on the screen."""
        deadline = time.monotonic() + timeout
        while not self.desktop.is_lit(0, 0, self.width, self.height):
            assert time.monotonic() < deadline, f"nothing was drawn within {timeout} s"
            time.sleep(0.02)

    def geometry(self, window):
        result = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in result.stdout.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self, name):
        """The whole screen as RGB bytes; a PNG copy is kept for a person to look at."""
        size = self.desktop.size()
        assert size == (self.width, self.height), f"the screen is {size}, expected " \
            f"{(self.width, self.height)}"
        pixels = self.desktop.rgb(0, 0, self.width, self.height)
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8",
                        "rgb:-", os.path.join(OUTPUT_DIR, name + ".png")], input=pixels,
                       check=False, timeout=20)
        return pixels

    def close(self):
        """Closes the screen; again does nothing."""
        if self._desktop is not None:
            self._desktop.close()
            self._desktop = None
        super().close()


class ResizableScreen(Screen):
    """A screen whose resolution can be changed as `xrandr -s` changes a monitor's: an Xephyr
    (whose RandR offers sizes, where Xvfb's has only its own) on an Xvfb of the largest size."""

    LARGEST = (1600, 1200)

    def __init__(self, width, height):
        self.host = VirtualScreen(*self.LARGEST)
        self.width, self.height = width, height
        self.process, self.display = start_x_server(
            ["Xephyr", "-screen", f"{width}x{height}"], env={**os.environ, **self.host.env()})

    def set_resolution(self, width, height):
        self.xrandr("-s", f"{width}x{height}")
        self.width, self.height = width, height

    def close(self):
        super().close()
        self.host.close()


class TwoMonitorScreen(Screen):
    """A desktop of two monitors side by side, the first at the left, as a graphics card with
    two outputs gives it: a real Xorg with its dummy video driver, whose RandR outputs DUMMY0
    and DUMMY1 take modes as a card's connectors do. (Xvfb and Xephyr with +xinerama and
    two screens show SDL a single display.) As root too it stays off the console's virtual
    terminals: a server for a seat other than seat0 leaves them alone."""

    XORG = "/usr/lib/xorg/Xorg"  # Not /usr/bin/Xorg: that may be the wrapper for console users.

    def __init__(self, first, second):
        self.width, self.height = first[0] + second[0], max(first[1], second[1])
        self.folder = tempfile.mkdtemp(prefix="vornix-xorg-")
        config = os.path.join(self.folder, "xorg.conf")
        with open(config, "w") as file:
            file.write(self._config(first, second))
        # An empty folder in place of /etc/X11/xorg.conf.d, whose files are the machine's own.
        os.mkdir(os.path.join(self.folder, "conf.d"))
        log = os.path.join(self.folder, "xorg.log")
        try:
            self.process, self.display = start_x_server(
                [self.XORG, "-seat", "seat-vornix", "-config", config,
                 "-configdir", os.path.join(self.folder, "conf.d"), "-logfile", log])
        except Failure as failure:
            raise Failure(f"{failure}: its log is {log}") from None
        try:
            # The second output is connected once it has a mode, as a monitor plugged in.
            name = "{}x{}".format
            self.xrandr("--addmode", "DUMMY1", name(*second))
            self.xrandr("--fb", name(self.width, self.height),
                         "--output", "DUMMY0", "--mode", name(*first), "--pos", "0x0",
                         "--output", "DUMMY1", "--mode", name(*second), "--pos",
                         f"{first[0]}x0")
            # The server counts DUMMY1 connected from its next probe of the outputs on: till
            # then SDL, which reads the outputs as they were last probed, finds one monitor.
            self.xrandr("--query")
        except BaseException:
            self.close()
            raise

    @staticmethod
    def _config(*sizes):
        # A mode of each size at 60 Hz, whatever the sizes: short blanking, a clock to match.
        modes = "".join(f'    Modeline "{w}x{h}" {(w + 32) * (h + 4) * 60 / 1e6:.3f} '
                        f"{w} {w + 8} {w + 16} {w + 32} {h} {h + 1} {h + 2} {h + 4}\n"
                        for w, h in sizes)
        width, height = sum(w for w, _ in sizes), max(h for _, h in sizes)
        # Kilobytes for the whole desktop at 4 bytes a pixel: the driver wants more than that.
        video_ram = width * height * 4 // 1024 + 1
        names = " ".join(f'"{w}x{h}"' for w, h in sizes)
        return f"""Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam {video_ram}
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5-200
    VertRefresh 5-200
{modes}EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes {names}
        Virtual {width} {height}
    EndSubSection
EndSection
"""

    def close(self):
        super().close()
        shutil.rmtree(self.folder, ignore_errors=True)
