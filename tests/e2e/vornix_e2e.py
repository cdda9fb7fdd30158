#!/usr/bin/env python3
"""End-to-end tests of the native vornix program, each run as its own ctest test.

Every test that needs a screen starts its own Xvfb on a free display number (-displayfd), so the
tests run side by side. The program is started as a user starts it: from its folder, with the
plug-in and the module beside it. What it shows is checked against the frames that
vornix-capture renders headlessly: a screenshot, scaled back to 320x200, must be exactly one of
them. Sound is checked through SDL's disk audio driver, which writes what the plug-in really
sends, in real time.

Usage: vornix_e2e.py CASE   (the cases are the test_ functions below, without the prefix; a case
run over a table is one case for each row, CASE:ROW); vornix_e2e.py --list prints every case.
Environment: VORNIX_RUNTIME_DIR, VORNIX_CAPTURE, VORNIX_OFFLINE_RENDER, VORNIX_RECORDING_PLAYER,
VORNIX_BUILD_DIR, VORNIX_E2E_OUTPUT (where screenshots are kept for a person to look at);
VORNIX_E2E_PRELOAD (sanitizer builds: LD_PRELOAD for the program).
"""

import array
import ctypes
import ctypes.util
import math
import os
import random
import re
import signal
import shutil
import subprocess
import sys
import tempfile
import time

RUNTIME_DIR = os.environ.get("VORNIX_RUNTIME_DIR", "")
CAPTURE = os.environ.get("VORNIX_CAPTURE", "")
OFFLINE_RENDER = os.environ.get("VORNIX_OFFLINE_RENDER", "")
RECORDING_PLAYER = os.environ.get("VORNIX_RECORDING_PLAYER", "")
BUILD_DIR = os.environ.get("VORNIX_BUILD_DIR", "")
OUTPUT_DIR = os.environ.get("VORNIX_E2E_OUTPUT", tempfile.gettempdir())

FRAME_WIDTH, FRAME_HEIGHT = 320, 200
FRAME_BYTES = FRAME_WIDTH * FRAME_HEIGHT
FRAMES_PER_SECOND = 70
AUDIO_BYTES_PER_SECOND = 44100 * 4  # S16 stereo, as the plug-in opens its device


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# --- processes -----------------------------------------------------------------------------


class VirtualScreen:
    """An Xvfb of its own, on whatever display number is free."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as reader:
            while not number.endswith(b"\n"):
                chunk = reader.read(1)
                check(chunk, "Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()

    def env(self):
        return {"DISPLAY": self.display}

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env={**os.environ, **self.env()},
                              capture_output=True, text=True, timeout=20)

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
        raise Failure("no window named Vornix appeared")

    def geometry(self, window):
        result = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in result.stdout.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self, name):
        """The whole screen as RGB bytes; a PNG copy is kept for a person to look at."""
        # A case run on each renderer keeps a copy of each.
        name += "".join("-" + option for option in RENDERER_OPTIONS[1:])
        raw = os.path.join(OUTPUT_DIR, name + ".rgb")
        env = {**os.environ, **self.env()}
        subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:" + raw], env=env,
                       check=True, timeout=20)
        with open(raw, "rb") as file:
            pixels = file.read()
        os.remove(raw)
        check(len(pixels) == self.width * self.height * 3, "screenshot has the wrong size")
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8",
                        "rgb:-", os.path.join(OUTPUT_DIR, name + ".png")], input=pixels,
                       check=False, timeout=20)
        return pixels

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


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


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class XConnection:
    """What xdotool cannot do: ask the X server for the pointer's image (XFixes) and close a
    window the way a window manager's close button does (WM_DELETE_WINDOW)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.POINTER(XEvent)]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
        self.xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())
        check(self.display, f"cannot open X display {display}")

    def pointer_is_visible(self):
        image = self.xfixes.XFixesGetCursorImage(self.display)
        check(image, "XFixesGetCursorImage failed")
        cursor = image.contents
        visible = any(cursor.pixels[i] >> 24 for i in range(cursor.width * cursor.height))
        self.x11.XFree(image)
        return visible

    def screen_is_lit(self, width, height):
        """Whether any pixel of the screen is not black: read straight from the server in a
        few milliseconds, where a screenshot with import takes a fifth of a second."""
        root = self.x11.XDefaultRootWindow(self.display)
        image = self.x11.XGetImage(self.display, root, 0, 0, width, height, 0xFFFFFFFF,
                                   2)  # ZPixmap
        check(image, "XGetImage failed")
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * height)
        self.x11.XFree(image.contents.data)
        self.x11.XFree(image)
        return data.count(0) != len(data)

    def close_window(self, window):
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = self.x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = self.x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        check(self.x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event)),
              "XSendEvent failed")
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)


# The options a case gives the program; the cases that run on each renderer set --renderer.
RENDERER_OPTIONS = []


def start_vornix(folder, env, stderr_path, options=None, new_session=False):
    """Starts the program from folder, as a user starts it there. In a new session its id is
    the session's, so whatever it leaves running can be found (session_processes)."""
    stderr = open(stderr_path, "wb")
    options = RENDERER_OPTIONS if options is None else options
    process = subprocess.Popen([os.path.join(folder, "vornix"), *options], cwd=folder,
                               env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=stderr, start_new_session=new_session)
    stderr.close()
    return process


def wait_exit(process, timeout=15):
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise Failure(f"vornix did not end within {timeout} s")


def session_processes(session):
    """The ids of the live (not zombie) processes of a session."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as file:
                stat = file.read()
        except OSError:
            continue
        # After the command name in parentheses: state, parent, process group, session.
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[3]) == session and fields[0] not in ("Z", "X"):
            found.append(int(entry))
    return found


def read_text(path):
    with open(path, "rb") as file:
        return file.read().decode(errors="replace")


def base_env(force_x11=True, **extra):
    """The test's environment without any display or SDL driver choice of its own; with
    force_x11, SDL is held to the X server the case starts."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER", "SDL_VIDEODRIVER",
                          "SDL_DISKAUDIOFILE")}
    if force_x11:
        env["SDL_VIDEODRIVER"] = "x11"
    # The sanitizer build's libraries to keep loaded until its leak check (tests/e2e/CMakeLists.txt)
    if os.environ.get("VORNIX_E2E_PRELOAD"):
        env["LD_PRELOAD"] = os.environ["VORNIX_E2E_PRELOAD"]
    env.update(extra)
    return env


def folder_with(*files):
    """A new folder holding copies of the named files of the runtime folder (or full paths)."""
    folder = tempfile.mkdtemp(prefix="vornix-e2e-")
    for name in files:
        source = name if os.path.isabs(name) else os.path.join(RUNTIME_DIR, name)
        shutil.copy2(source, os.path.join(folder, os.path.basename(name)))
    return folder


# --- frames --------------------------------------------------------------------------------


def picture_area(width, height):
    """Where the program puts its 4:3 picture on a screen of this size (centred, bars around)."""
    if width * 3 > height * 4:
        picture_height = height
        picture_width = (height * 4 + 1) // 3
    else:
        picture_width = width
        picture_height = (width * 3 + 2) // 4
    return (width - picture_width) // 2, (height - picture_height) // 2, picture_width, \
        picture_height


def sample_frame(pixels, width, height, window=None):
    """The screen (or the window at (x, y, width, height) on it) scaled back to 320x200: each
    frame pixel read at its centre."""
    window_x, window_y, window_width, window_height = window or (0, 0, width, height)
    left, top, picture_width, picture_height = picture_area(window_width, window_height)
    left += window_x
    top += window_y
    samples = []
    for y in range(FRAME_HEIGHT):
        sy = top + (2 * y + 1) * picture_height // (2 * FRAME_HEIGHT)
        row = sy * width
        for x in range(FRAME_WIDTH):
            sx = left + (2 * x + 1) * picture_width // (2 * FRAME_WIDTH)
            offset = (row + sx) * 3
            samples.append(bytes(pixels[offset:offset + 3]))
    return samples


def check_is_a_frame(pixels, width, height, shot_time, work, window=None):
    """The picture is exactly one of the frames the demo can have reached by shot_time."""
    # A second of margin for the time the screenshot itself takes on a busy machine.
    last = int(shot_time * FRAMES_PER_SECOND) + FRAMES_PER_SECOND
    raw, palette = render_reference(last, work)
    indices = screen_as_indices(sample_frame(pixels, width, height, window), palette)
    check(indices is not None, "the screen shows colours that are not palette colours")
    matches, best = matching_frames(indices, raw, palette)
    check(matches, f"the screen is none of frames 1-{last}; closest is frame {best[1]} "
          f"({best[0]} of {FRAME_BYTES // 7} sampled pixels differ)")
    return matches


def render_reference(last_frame, folder):
    """Frames 1..last_frame and the palette, as vornix-capture renders them."""
    raw = os.path.join(folder, "frames.raw")
    palette_file = os.path.join(folder, "palette.bin")
    subprocess.run([CAPTURE, "--frames", f"1-{last_frame}", "--raw", raw, "--palette",
                    palette_file], check=True, stdout=subprocess.DEVNULL, timeout=120)
    with open(palette_file, "rb") as file:
        palette = [file.read(3) for _ in range(256)]
    return raw, palette


def canonical_indices(palette):
    """Maps each index to the first index of the same colour: the screen cannot tell them
    apart."""
    first = {}
    table = bytearray(256)
    for index, colour in enumerate(palette):
        table[index] = first.setdefault(colour, index)
    return bytes(table)


def screen_as_indices(samples, palette):
    """Each sampled colour as the (canonical) palette index of its nearest colour; None for a
    colour that is no palette colour at all."""
    cache = {}
    out = bytearray(len(samples))
    for position, colour in enumerate(samples):
        index = cache.get(colour)
        if index is None:
            best, distance = 0, None
            for candidate, entry in enumerate(palette):
                d = max(abs(a - b) for a, b in zip(colour, entry))
                if distance is None or d < distance:
                    best, distance = candidate, d
            index = best if distance <= 3 else -1
            cache[colour] = index
        if index < 0:
            return None
        out[position] = index
    return bytes(out)


def matching_frames(screen, raw, palette):
    """The numbers of the reference frames that equal the screen, and the closest miss."""
    table = canonical_indices(palette)
    screen = screen.translate(table)
    matches, best = [], (FRAME_BYTES + 1, 0)
    with open(raw, "rb") as file:
        number = 0
        while True:
            frame = file.read(FRAME_BYTES)
            if len(frame) < FRAME_BYTES:
                break
            number += 1
            frame = frame.translate(table)
            if frame == screen:
                matches.append(number)
            elif not matches:
                differing = sum(1 for a, b in zip(frame[::7], screen[::7]) if a != b)
                best = min(best, (differing, number))
    return matches, best


# --- sound ---------------------------------------------------------------------------------


def audio_level(path, skip_seconds=0.5):
    """Seconds of sound in a disk-driver file and its RMS level (16-bit units)."""
    with open(path, "rb") as file:
        data = file.read()
    seconds = len(data) / AUDIO_BYTES_PER_SECOND
    samples = array.array("h")
    start = int(skip_seconds * AUDIO_BYTES_PER_SECOND)
    samples.frombytes(data[start:len(data) - len(data) % 2])
    if sys.byteorder == "big":
        samples.byteswap()
    if not samples:
        return seconds, 0.0
    return seconds, math.sqrt(sum(s * s for s in samples) / len(samples))


def first_sound(data):
    """Offset of the first non-zero stereo frame: SDL writes silence while the device is
    paused, before the plug-in's first buffer."""
    for offset in range(0, len(data) - 3, 4):
        if data[offset:offset + 4] != b"\0\0\0\0":
            return offset
    return len(data)


def check_sound_is_the_module(path, work):
    """The sound that left the program, from its first sample on, is the module as the
    plug-in's player renders it offline, byte for byte."""
    check(OFFLINE_RENDER, "VORNIX_OFFLINE_RENDER is not set")
    with open(path, "rb") as file:
        live = file.read()
    seconds = len(live) // AUDIO_BYTES_PER_SECOND + 2
    reference = os.path.join(work, "offline.raw")
    subprocess.run([OFFLINE_RENDER, os.path.join(RUNTIME_DIR, "vobbel.mod"), str(seconds),
                    reference], check=True, timeout=120)
    with open(reference, "rb") as file:
        offline = file.read()
    live = live[first_sound(live):]
    offline = offline[first_sound(offline):]
    length = min(len(live), len(offline))
    check(length > AUDIO_BYTES_PER_SECOND, f"only {length} bytes of sound")
    if live[:length] != offline[:length]:
        differs = next(i for i in range(length) if live[i] != offline[i])
        raise Failure("the sound departs from the module after "
                      f"{differs / AUDIO_BYTES_PER_SECOND:.3f} s")


# --- the cases -----------------------------------------------------------------------------


def test_screen_shows_demo_frames_and_escape_ends_it():
    """A screenshot is exactly one of the reference frames, at about the 70 Hz pace; the music
    plays the whole time, and is the module as rendered offline; Escape ends the program
    with 0."""
    # 800x480: the 4:3 picture (640x480) sits between bars, as on a wide screen.
    screen = VirtualScreen(800, 480)
    work = tempfile.mkdtemp(prefix="vornix-e2e-")
    try:
        audio = os.path.join(work, "audio.raw")
        started = time.monotonic()
        process = start_vornix(RUNTIME_DIR, base_env(**screen.env(), SDL_AUDIODRIVER="disk",
                                                     SDL_DISKAUDIOFILE=audio),
                               os.path.join(work, "stderr.txt"))
        window = screen.wait_for_window()
        check(screen.geometry(window) == (0, 0, 800, 480),
              f"the window does not cover the screen: {screen.geometry(window)}")

        # Past frame 351, when the second scroller has come in over the panning background: some
        # six seconds after the window appeared, however long a loaded machine took to start.
        shown = time.monotonic()
        time.sleep(max(0.0, max(started + 6.5, shown + 6.0) - time.monotonic()))
        shot_time = time.monotonic() - started
        pixels = screen.screenshot("vornix-screen")
        check(process.poll() is None, "vornix ended by itself")

        time.sleep(1.0)
        escape_time = time.monotonic()
        screen.xdotool("key", "--window", window, "Escape")
        code = wait_exit(process)
        ended = time.monotonic()
        check(code == 0, f"exit code {code} after Escape, stderr: "
              f"{read_text(os.path.join(work, 'stderr.txt'))}")
        check(not screen.visible_windows(), "a window is left after the program ended")

        # No faster than 70 frames a second: every frame it can have shown is searched.
        matches = check_is_a_frame(pixels, 800, 480, shot_time, work)
        # Nor much slower: start-up and a software renderer may cost a second or so.
        slowest = int((shot_time - 2.0) * FRAMES_PER_SECOND * 0.8)
        check(matches[-1] >= slowest,
              f"frame {matches[-1]} after {shot_time:.1f} s: slower than 70 Hz")
        check(matches[-1] > 351, f"frame {matches[-1]}: the screenshot came too early")

        # The bars beside the picture stay black.
        for x in (0, 79, 720, 799):
            for y in (0, 240, 479):
                offset = (y * 800 + x) * 3
                check(pixels[offset:offset + 3] == b"\0\0\0", f"bar pixel ({x}, {y}) not black")

        seconds, rms = audio_level(audio)
        running = escape_time - started
        check(running - 2.5 <= seconds <= ended - started + 0.5,
              f"{seconds:.1f} s of sound for {running:.1f} s of demo")
        check(1000 <= rms <= 16000, f"sound level {rms:.0f} RMS is outside 1000-16000")
        check_sound_is_the_module(audio, work)
        print(f"frame {matches} at {shot_time:.2f} s; {seconds:.1f} s of sound at {rms:.0f} RMS")
    finally:
        screen.close()
        shutil.rmtree(work, ignore_errors=True)


def test_alt_enter_toggles_between_full_screen_and_a_window():
    """Alt+Enter gives a 4:3 window in the middle of the screen with the picture in it, and
    Alt+Enter again the full screen, where the picture is again exactly a demo frame."""
    screen = VirtualScreen(1280, 800)
    work = tempfile.mkdtemp(prefix="vornix-e2e-")
    try:
        started = time.monotonic()
        process = start_vornix(RUNTIME_DIR, base_env(**screen.env(), SDL_AUDIODRIVER="dummy"),
                               os.path.join(work, "stderr.txt"))
        window = screen.wait_for_window()
        time.sleep(1.0)
        screen.xdotool("key", "--window", window, "alt+Return")
        time.sleep(1.0)
        x, y, width, height = screen.geometry(window)
        check((width, height) == (640, 480) and (x, y) == (320, 160),
              f"window at ({x}, {y}), {width}x{height}: not the 4:3 window in the middle")
        windowed_time = time.monotonic() - started
        pixels = screen.screenshot("vornix-windowed")
        lit_outside = 0
        for sy in range(0, 800, 2):
            for sx in range(0, 1280, 2):
                if not (x <= sx < x + width and y <= sy < y + height):
                    lit_outside += pixels[(sy * 1280 + sx) * 3:(sy * 1280 + sx) * 3 + 3] != \
                        b"\0\0\0"
        check(lit_outside == 0, f"{lit_outside} sampled pixels lit outside the window")
        check_is_a_frame(pixels, 1280, 800, windowed_time, work, (x, y, width, height))

        screen.xdotool("key", "--window", window, "alt+Return")
        time.sleep(1.0)
        check(screen.geometry(window) == (0, 0, 1280, 800),
              f"back in full screen at {screen.geometry(window)}")
        shot_time = time.monotonic() - started
        pixels = screen.screenshot("vornix-full-screen-again")
        screen.xdotool("key", "--window", window, "Escape")
        check(wait_exit(process) == 0, "exit code not 0 after Escape")
        check_is_a_frame(pixels, 1280, 800, shot_time, work)
    finally:
        screen.close()
        shutil.rmtree(work, ignore_errors=True)


def on_the_gpu_path(case):
    """A case run with the picture drawn by SDL's renderer: under Xvfb the program chooses the
    CPU path by itself, so the GPU path is asked for by name."""
    RENDERER_OPTIONS[:] = ["--renderer", "gpu"]
    case()


def test_screen_shows_demo_frames_on_the_gpu_path():
    on_the_gpu_path(test_screen_shows_demo_frames_and_escape_ends_it)


def test_alt_enter_toggles_on_the_gpu_path():
    on_the_gpu_path(test_alt_enter_toggles_between_full_screen_and_a_window)


def music_calls_until(end_the_demo):
    """The real program with the recording plug-in: the module from the working folder is
    started once after start-up, and stopped and destroyed when the demo is ended, then the
    library unloaded."""
    check(RECORDING_PLAYER, "VORNIX_RECORDING_PLAYER is not set")
    screen = VirtualScreen(640, 400)
    folder = folder_with("vornix", RECORDING_PLAYER)
    try:
        log = os.path.join(folder, "player.log")
        process = start_vornix(folder, base_env(**screen.env(), VORNIX_PLAYER_LOG=log),
                               os.path.join(folder, "stderr.txt"))
        window = screen.wait_for_window()
        time.sleep(0.5)
        end_the_demo(screen, window, process)
        code = wait_exit(process)
        check(code == 0, f"exit code {code}")
        with open(log) as file:
            lines = [line.strip() for line in file]
        lines = ["SetWindow" if line.startswith("SetWindow(") else line for line in lines]
        expected = ["loaded", "CreateEx(loop|true) = 7", "SetWindow",
                    f"Load(7, {os.path.realpath(folder)}/vobbel.mod)",
                    "SetCurrentPosition(7, 1)", "Play(7)", "Stop(7)", "Destroy(7)", "unloaded"]
        check(lines == expected, f"plug-in calls {lines}, expected {expected}")
    finally:
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)


def test_music_calls_follow_the_program():
    music_calls_until(lambda screen, window, _: screen.xdotool("key", "--window", window,
                                                                "Escape"))


def test_sigterm_ends_the_demo_as_escape_does():
    # SDL turns SIGTERM into its quit event; the program then closes its window as on Escape.
    music_calls_until(lambda _, __, process: process.terminate())


def test_window_close_ends_the_demo_as_escape_does():
    def close(screen, window, _):
        x = XConnection(screen.display)
        x.close_window(int(window))
        x.close()
    music_calls_until(close)


def test_pointer_is_hidden_over_the_demo():
    screen = VirtualScreen(640, 400)
    work = tempfile.mkdtemp(prefix="vornix-e2e-")
    x = XConnection(screen.display)
    try:
        # The bare server's own pointer shows, so a hidden one is the program's doing.
        check(x.pointer_is_visible(), "the pointer is invisible before the program runs")
        process = start_vornix(RUNTIME_DIR, base_env(**screen.env(), SDL_AUDIODRIVER="dummy"),
                               os.path.join(work, "stderr.txt"))
        window = screen.wait_for_window()
        time.sleep(0.5)
        screen.xdotool("mousemove", "100", "100")
        time.sleep(0.3)
        check(not x.pointer_is_visible(), "the pointer shows over the demo")
        screen.xdotool("key", "--window", window, "Escape")
        check(wait_exit(process) == 0, "exit code not 0 after Escape")
    finally:
        x.close()
        screen.close()
        shutil.rmtree(work, ignore_errors=True)


def test_missing_plugin_shows_one_box_and_takes_no_screen():
    """Without npmod32.so: one small box, no full-screen window, its text on stderr; OK ends the
    program with 0."""
    screen = VirtualScreen(640, 400)
    folder = folder_with("vornix", "vobbel.mod")
    try:
        stderr = os.path.join(folder, "stderr.txt")
        process = start_vornix(folder, base_env(**screen.env()), stderr)
        deadline = time.monotonic() + 15
        while not screen.named_windows() and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(0.5)
        windows = screen.named_windows()
        check(len(windows) == 1, f"{len(windows)} windows named Vornix, expected the one box")
        window, width, height = windows[0]
        check(width < 640 and height < 400, f"the box is {width}x{height}: the screen was taken")
        # The loader's reason first, then the box's own text.
        expected = [f"{os.path.realpath(folder)}/npmod32.so: cannot open shared object file: "
                    "No such file or directory", "Unable to load npmod32.so"]
        check(read_text(stderr).splitlines() == expected, f"stderr: {read_text(stderr)!r}")
        check(process.poll() is None, "the program did not wait for the box")
        screen.xdotool("key", "--window", window, "Return")
        code = wait_exit(process)
        check(code == 0, f"exit code {code}")
    finally:
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)


def test_missing_plugin_without_display_tells_on_stderr():
    folder = folder_with("vornix", "vobbel.mod")
    try:
        stderr = os.path.join(folder, "stderr.txt")
        code = wait_exit(start_vornix(folder, base_env(), stderr))
        check(code == 0, f"exit code {code}")
        lines = read_text(stderr).splitlines()
        check("Unable to load npmod32.so" in lines, f"stderr: {lines!r}")
        check(f"{os.path.realpath(folder)}/npmod32.so: cannot open shared object file: No such "
              "file or directory" in lines, f"the loader's reason is missing: {lines!r}")
        # Nothing after the plug-in was tried: no display step ran, so it has nothing to say.
        check("DirectDraw" not in read_text(stderr), f"stderr: {read_text(stderr)!r}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def first_bytes_of_the_plugin(count):
    with open(os.path.join(RUNTIME_DIR, "npmod32.so"), "rb") as file:
        return file.read(count)


# What stands beside the program as npmod32.so and cannot be loaded.
UNLOADABLE_PLUGINS = {
    # A Windows DLL's header: no library for this system.
    "foreign": lambda path: write_bytes(path, b"MZ\x90\x00" + bytes(4092)),
    # A broken copy: its segments run past the end of the file, which the loader would only
    # find out by touching them.
    "cut_short": lambda path: write_bytes(path, first_bytes_of_the_plugin(4096)),
    # A FIFO nobody writes to, which a plain open would wait on for ever.
    "fifo": os.mkfifo,
}


def test_unloadable_plugin_tells_the_loaders_reason(kind):
    """A plug-in that cannot be loaded (UNLOADABLE_PLUGINS[kind]): the box's text as always,
    and on stderr what was found wrong with the file, naming it; the program ends with 0."""
    folder = folder_with("vornix", "vobbel.mod")
    try:
        UNLOADABLE_PLUGINS[kind](os.path.join(folder, "npmod32.so"))
        stderr = os.path.join(folder, "stderr.txt")
        code = wait_exit(start_vornix(folder, base_env(), stderr))
        check(code == 0, f"exit code {code}, stderr: {read_text(stderr)!r}")
        lines = read_text(stderr).splitlines()
        check("Unable to load npmod32.so" in lines, f"stderr: {lines!r}")
        reason = [line for line in lines if line.startswith(os.path.realpath(folder) +
                                                           "/npmod32.so: ")]
        check(len(reason) == 1 and "No such file" not in reason[0],
              f"no reason for this file: {lines!r}")
        print(reason[0])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def test_missing_module_runs_silently():
    screen = VirtualScreen(640, 400)
    folder = folder_with("vornix", "npmod32.so")
    try:
        audio = os.path.join(folder, "audio.raw")
        stderr = os.path.join(folder, "stderr.txt")
        process = start_vornix(folder, base_env(**screen.env(), SDL_AUDIODRIVER="disk",
                                                SDL_DISKAUDIOFILE=audio), stderr)
        window = screen.wait_for_window()
        time.sleep(2.0)
        check(process.poll() is None, "vornix ended by itself")
        screen.xdotool("key", "--window", window, "Escape")
        code = wait_exit(process)
        check(code == 0, f"exit code {code}")
        # Nothing is reported (SDL's own notice about its disk driver aside).
        said = [line for line in read_text(stderr).splitlines()
                if not line.startswith("CRITICAL:")]
        check(said == [], f"stderr: {said!r}")
        if os.path.exists(audio):
            _, rms = audio_level(audio, skip_seconds=0)
            check(rms == 0, f"sound at {rms:.0f} RMS without a module")
    finally:
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)


def unused_display():
    """A display name no X server answers on."""
    number = 4000
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


def test_no_display_fails_at_the_first_display_step():
    """With no X server to show the demo on, SDL would fall back to a driver that shows nothing
    and the demo would run unseen: that is the first display step failing, in the environment
    a user has (no driver named). A driver the user names is taken as asked."""
    folder = tempfile.mkdtemp(prefix="vornix-e2e-")
    try:
        stderr = os.path.join(folder, "stderr.txt")
        for name, env in [("DISPLAY unset", base_env(force_x11=False, SDL_AUDIODRIVER="dummy")),
                          ("DISPLAY with no server",
                           base_env(force_x11=False, DISPLAY=unused_display(),
                                    SDL_AUDIODRIVER="dummy"))]:
            code = wait_exit(start_vornix(RUNTIME_DIR, env, stderr))
            lines = read_text(stderr).splitlines()
            check(code == 0, f"{name}: exit code {code}, stderr: {lines!r}")
            check("Couldn't create DirectDraw object. Error = 0x80004005" in lines,
                  f"{name}: stderr: {lines!r}")

        process = start_vornix(RUNTIME_DIR, base_env(force_x11=False, SDL_VIDEODRIVER="offscreen",
                                                     SDL_AUDIODRIVER="dummy"), stderr)
        time.sleep(1.5)
        check(process.poll() is None, "the offscreen driver asked for by name was refused: "
              f"{read_text(stderr)!r}")
        process.terminate()
        check(wait_exit(process) == 0, "exit code not 0 after SIGTERM on the offscreen driver")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def test_deleted_working_folder_is_an_invalid_path():
    """A working folder that no longer exists cannot be resolved: "Invalid path", exit -1."""
    parent = tempfile.mkdtemp(prefix="vornix-e2e-")
    try:
        stderr = os.path.join(parent, "stderr.txt")
        with open(stderr, "wb") as errors:
            # The shell removes the folder it stands in, then becomes the program.
            process = subprocess.Popen(
                ["sh", "-c", 'mkdir gone && cd gone && rmdir ../gone && exec "$0"',
                 os.path.join(RUNTIME_DIR, "vornix")],
                cwd=parent, env=base_env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=errors)
        code = wait_exit(process)
        check(code == 255, f"exit code {code}, expected -1 (255)")
        check(read_text(stderr).splitlines() == ["Invalid path"], f"stderr: {read_text(stderr)!r}")
    finally:
        shutil.rmtree(parent, ignore_errors=True)


def test_installed_folder_holds_a_working_program():
    """cmake --install puts the program, the plug-in and the module into one folder, and the
    installed program finds its plug-in there (it gets as far as the display)."""
    check(BUILD_DIR, "VORNIX_BUILD_DIR is not set")
    prefix = tempfile.mkdtemp(prefix="vornix-install-")
    try:
        subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL, timeout=60)
        folders = {os.path.dirname(os.path.join(root, name))
                   for root, _, names in os.walk(prefix) for name in names
                   if name in ("vornix", "npmod32.so", "vobbel.mod")}
        check(len(folders) == 1, f"the three files are spread over {sorted(folders)}")
        folder = folders.pop()
        check(sorted(os.listdir(folder)) == ["npmod32.so", "vobbel.mod", "vornix"],
              f"{folder} holds {sorted(os.listdir(folder))}")
        stderr = os.path.join(prefix, "stderr.txt")
        code = wait_exit(start_vornix(folder, base_env(SDL_AUDIODRIVER="dummy"), stderr))
        check(code == 0, f"exit code {code}")
        check("Couldn't create DirectDraw object. Error = 0x80004005"
              in read_text(stderr).splitlines(), f"stderr: {read_text(stderr)!r}")
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


def test_alt_enter_presses_are_coalesced():
    """200 quick Alt+Enter presses: only the state asked for last counts and the window follows
    it at most once a frame, so the demo keeps drawing, ends in full screen (an even number of
    presses) and Escape still ends it within a second."""
    screen = VirtualScreen(1024, 768)
    work = tempfile.mkdtemp(prefix="vornix-e2e-")
    try:
        started = time.monotonic()
        process = start_vornix(RUNTIME_DIR, base_env(**screen.env(), SDL_AUDIODRIVER="dummy"),
                               os.path.join(work, "stderr.txt"))
        window = screen.wait_for_window()
        time.sleep(1.0)
        # Through XTEST, as a keyboard sends them: synthetic events carry no time of their own,
        # and SDL takes a release and press at the same time for the key's auto-repeat.
        screen.xdotool("windowfocus", "--sync", window)
        screen.xdotool("key", "--delay", "4", *["alt+Return"] * 200)
        time.sleep(0.3)
        first_time = time.monotonic() - started
        first = screen.screenshot("vornix-after-presses")
        time.sleep(1.0)
        second_time = time.monotonic() - started
        second = screen.screenshot("vornix-after-presses-later")
        check(screen.geometry(window) == (0, 0, 1024, 768),
              f"not back in full screen: {screen.geometry(window)}")
        escape_time = time.monotonic()
        screen.xdotool("key", "--window", window, "Escape")
        code = wait_exit(process)
        ended = time.monotonic() - escape_time
        check(code == 0, f"exit code {code} after Escape")
        # A sanitizer build checks the whole heap for leaks on its way out, which is not the
        # demo's own time.
        allowed = 2.5 if os.environ.get("VORNIX_E2E_PRELOAD") else 1.0
        check(ended <= allowed, f"Escape took {ended:.2f} s to end the demo after the presses")
        before = check_is_a_frame(first, 1024, 768, first_time, work)
        after = check_is_a_frame(second, 1024, 768, second_time, work)
        # A second apart at 70 frames a second; half of that is plenty on a loaded machine.
        check(after[0] - before[-1] >= 35,
              f"frames {before} then {after} a second later: the demo stopped drawing")
    finally:
        screen.close()
        shutil.rmtree(work, ignore_errors=True)


def test_options_are_read_in_one_place():
    """--help lists the options and --version names the release; anything else the program
    does not know is one line on stderr and exit status 2, before anything is shown; --verbose
    says which renderer was taken."""
    usage = [(["--help"], 0), (["--version"], 0), (["--bogus"], 2), (["--renderer"], 2), (["--renderer", "fast"], 2),
             (["--verbose", "extra"], 2), (["--renderer=cpu", "-v"], 2)]
    for options, expected in usage:
        result = subprocess.run([os.path.join(RUNTIME_DIR, "vornix"), *options], cwd=RUNTIME_DIR,
                                env=base_env(SDL_AUDIODRIVER="dummy"), capture_output=True,
                                text=True, timeout=20)
        check(result.returncode == expected,
              f"{options}: exit status {result.returncode}, expected {expected}")
        if options == ["--version"]:
            check(result.stdout.startswith(f"vornix {os.environ['VORNIX_VERSION']}\n"),
                  f"--version: {result.stdout!r}")
            check(result.stderr == "", f"--version: stderr {result.stderr!r}")
        elif expected == 0:
            for option in ("--renderer", "--verbose", "--help", "--version"):
                check(option in result.stdout, f"--help does not list {option}: {result.stdout!r}")
            check(result.stderr == "", f"--help: stderr {result.stderr!r}")
        else:
            lines = result.stderr.splitlines()
            check(len(lines) == 1 and lines[0].startswith("vornix: "),
                  f"{options}: stderr {result.stderr!r}, expected one line")
            check(result.stdout == "", f"{options}: stdout {result.stdout!r}")

    # Xvfb offers no direct rendering, so the choice made by itself is the CPU.
    for options, said in [(["--verbose"], "vornix: renderer cpu ("),
                          (["--verbose", "--renderer", "gpu"], "vornix: renderer gpu ("),
                          (["--renderer=cpu", "--verbose"], "vornix: renderer cpu (")]:
        screen = VirtualScreen(640, 400)
        work = tempfile.mkdtemp(prefix="vornix-e2e-")
        try:
            stderr = os.path.join(work, "stderr.txt")
            process = start_vornix(RUNTIME_DIR, base_env(**screen.env(), SDL_AUDIODRIVER="dummy"),
                                   stderr, options)
            window = screen.wait_for_window()
            screen.xdotool("key", "--window", window, "Escape")
            check(wait_exit(process) == 0, f"{options}: exit code not 0 after Escape")
            lines = [line for line in read_text(stderr).splitlines() if line.startswith(said)]
            check(len(lines) == 1, f"{options}: stderr {read_text(stderr)!r}, expected {said}")
        finally:
            screen.close()
            shutil.rmtree(work, ignore_errors=True)


# The plug-in reads at most this many bytes of a module (kMaxModuleFileBytes in plugin/).
MODULE_SIZE_LIMIT = 64 * 1024 * 1024


def write_bytes(path, data):
    with open(path, "wb") as file:
        file.write(data)


def first_bytes_of_the_module(count):
    with open(os.path.join(RUNTIME_DIR, "vobbel.mod"), "rb") as file:
        return file.read(count)


def symlink_to_a_folder(path, folder):
    os.mkdir(os.path.join(folder, "folder"))
    os.symlink(os.path.join(folder, "folder"), path)


def sparse_file(path, size):
    with open(path, "wb") as file:
        file.truncate(size)


# What stands in the working folder as vobbel.mod; each maker gets the path and the folder.
HOSTILE_MODULES = {
    "fifo": lambda path, _: os.mkfifo(path),
    # The shapes libxmp hands to an outside unrar or unmo3: the magic and 300 more bytes.
    "rar_magic": lambda path, _: write_bytes(path, b"Rar!\x1a\x07\x00" + bytes(300)),
    "mo3_magic": lambda path, _: write_bytes(path, b"MO3\x03" + bytes(300)),
    "symlink_to_dev_zero": lambda path, _: os.symlink("/dev/zero", path),
    "symlink_to_a_folder": symlink_to_a_folder,
    "folder": lambda path, _: os.mkdir(path),
    "empty": lambda path, _: write_bytes(path, b""),
    # The header and the first patterns of the demo's module; the pattern data stops short.
    "truncated": lambda path, _: write_bytes(path, first_bytes_of_the_module(4096)),
    "random_50_mb": lambda path, _: write_bytes(
        path, random.Random(1990).randbytes(50 * 1024 * 1024)),
    # Sparse: a reader that took it whole would get zeros, without the test using the disk.
    "larger_than_the_limit": lambda path, _: sparse_file(path, MODULE_SIZE_LIMIT + 1),
}


def test_hostile_module(kind):
    """A vobbel.mod that is no module (HOSTILE_MODULES[kind]) in the working folder, with an
    "unrar" and an "unmo3" first on PATH that would leave a mark: the first frame is on
    screen within a second, nothing sounds, nothing outside runs, Escape ends the program
    with 0 and nothing of it is left running."""
    screen = VirtualScreen(640, 480)
    folder = folder_with("vornix", "npmod32.so")
    x = XConnection(screen.display)
    process = None
    try:
        HOSTILE_MODULES[kind](os.path.join(folder, "vobbel.mod"), folder)
        tools = os.path.join(folder, "tools")
        marker = os.path.join(folder, "ran.txt")
        os.mkdir(tools)
        for tool in ("unrar", "unmo3"):
            write_bytes(os.path.join(tools, tool),
                        f"#!/bin/sh\necho \"$0 $*\" >> '{marker}'\n".encode())
            os.chmod(os.path.join(tools, tool), 0o755)
        audio = os.path.join(folder, "audio.raw")
        stderr = os.path.join(folder, "stderr.txt")
        env = base_env(**screen.env(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio,
                       PATH=tools + os.pathsep + os.environ.get("PATH", ""))

        started = time.monotonic()
        process = start_vornix(folder, env, stderr, new_session=True)
        while not x.screen_is_lit(640, 480) and time.monotonic() < started + 5:
            check(process.poll() is None, f"vornix ended with {process.returncode}")
            time.sleep(0.01)
        first_frame = time.monotonic() - started
        check(first_frame <= 1.0, f"the first frame came after {first_frame:.2f} s")
        time.sleep(1.0)
        check(process.poll() is None, "vornix ended by itself")
        shot_time = time.monotonic() - started
        pixels = screen.screenshot(f"vornix-hostile-{kind}")
        window = screen.wait_for_window()
        screen.xdotool("key", "--window", window, "Escape")
        code = wait_exit(process)
        check(code == 0, f"exit code {code}")
        left = session_processes(process.pid)
        check(not left, f"processes left running: {left}")
        ran = read_text(marker) if os.path.exists(marker) else ""
        check(ran == "", f"an outside program ran: {ran!r}")
        said = [line for line in read_text(stderr).splitlines()
                if not line.startswith("CRITICAL:")]
        check(said == [], f"stderr: {said!r}")
        if os.path.exists(audio):
            _, rms = audio_level(audio, skip_seconds=0)
            check(rms == 0, f"sound at {rms:.0f} RMS")
        check_is_a_frame(pixels, 640, 480, shot_time, folder)
        print(f"{kind}: first frame after {first_frame:.2f} s")
    finally:
        if process is not None:
            if process.poll() is None:
                process.kill()
                process.wait()
            for pid in session_processes(process.pid):
                os.kill(pid, signal.SIGKILL)
        x.close()
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)


# Cases that run once for each row of a table, each row its own test named CASE:ROW.
TABLES = {"hostile_module": HOSTILE_MODULES,
          "unloadable_plugin_tells_the_loaders_reason": UNLOADABLE_PLUGINS}


def case_names():
    names = []
    for name in sorted(globals()):
        if name.startswith("test_"):
            case = name[5:]
            names += [f"{case}:{row}" for row in TABLES[case]] if case in TABLES else [case]
    return names


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(case_names()))
        return 0
    if len(sys.argv) != 2 or sys.argv[1] not in case_names():
        print("usage: vornix_e2e.py CASE | --list\ncases: " + " ".join(case_names()),
              file=sys.stderr)
        return 2
    missing = [name for name in ("VORNIX_RUNTIME_DIR", "VORNIX_CAPTURE")
               if not os.environ.get(name)]
    if missing:
        print(" and ".join(missing) + " must be set", file=sys.stderr)
        return 2
    case, _, row = sys.argv[1].partition(":")
    os.makedirs(OUTPUT_DIR, exist_ok=True)
    try:
        globals()["test_" + case](*([row] if row else []))
    except Failure as failure:
        print(f"FAILED {sys.argv[1]}: {failure}")
        print("0 passed, 1 failed")
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
