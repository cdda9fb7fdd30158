"""What the program shows: the demo's frames at their pace on the whole screen, the window Alt+Enter
gives, the pointer hidden over it; the window --window asks for, the monitor --display picks, and
the frame F12 saves."""

import os
import re
import subprocess
import time

import pytest

from program import CAPTURE, RENDERERS, SANITIZED, base_env, read_text, wait_exit, write_bytes
from references import FRAMES_PER_SECOND, audio_level, check_is_a_frame, check_sound_is_the_module


@pytest.mark.parametrize("renderer", RENDERERS)
def test_screen_shows_demo_frames_and_escape_ends_it(screens, vornix, work, renderer):
    """A screenshot is exactly one of the reference frames, at about the 70 Hz pace; the music
    plays the whole time, and is the module as rendered offline; Escape ends the program
    with 0."""
    # 800x480: the 4:3 picture (640x480) sits between bars, as on a wide screen.
    screen = screens(800, 480)
    audio = os.path.join(work, "audio.raw")
    started = time.monotonic()
    process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER="disk",
                                    SDL_DISKAUDIOFILE=audio), RENDERERS[renderer])
    window = screen.wait_for_window()
    assert screen.geometry(window) == (0, 0, 800, 480), \
        f"the window does not cover the screen: {screen.geometry(window)}"

    # Past frame 351, when the second scroller has come in over the panning background: some
    # six seconds after the first picture, however long a loaded machine took to start.
    screen.wait_for_picture()
    shown = time.monotonic()
    time.sleep(max(0.0, max(started + 6.5, shown + 6.0) - time.monotonic()))
    shot_time = time.monotonic() - started
    pixels = screen.screenshot(f"vornix-screen-{renderer}")
    assert process.poll() is None, "vornix ended by itself"

    time.sleep(1.0)
    escape_time = time.monotonic()
    screen.xdotool("key", "--window", window, "Escape")
    code = wait_exit(process)
    ended = time.monotonic()
    assert code == 0, f"exit code {code} after Escape, stderr: {vornix.stderr()}"
    assert not screen.visible_windows(), "a window is left after the program ended"

    # No faster than 70 frames a second: every frame it can have shown is searched.
    matches = check_is_a_frame(pixels, 800, 480, shot_time, work)
    # Nor much slower: start-up and a software renderer may cost a second or so.
    slowest = int((shot_time - 2.0) * FRAMES_PER_SECOND * 0.8)
    assert matches[-1] >= slowest, f"frame {matches[-1]} after {shot_time:.1f} s: slower than 70 Hz"
    assert matches[-1] > 351, f"frame {matches[-1]}: the screenshot came too early"

    # The bars beside the picture stay black.
    for x in (0, 79, 720, 799):
        for y in (0, 240, 479):
            offset = (y * 800 + x) * 3
            assert pixels[offset:offset + 3] == b"\0\0\0", f"bar pixel ({x}, {y}) not black"

    seconds, rms = audio_level(audio)
    running = escape_time - started
    assert running - 2.5 <= seconds <= ended - started + 0.5, \
        f"{seconds:.1f} s of sound for {running:.1f} s of demo"
    assert 1000 <= rms <= 16000, f"sound level {rms:.0f} RMS is outside 1000-16000"
    check_sound_is_the_module(audio, work)
    print(f"frame {matches} at {shot_time:.2f} s; {seconds:.1f} s of sound at {rms:.0f} RMS")


@pytest.mark.parametrize("renderer", RENDERERS)
def test_alt_enter_toggles_between_full_screen_and_a_window(screens, vornix, work, renderer):
    """Alt+Enter gives a 4:3 window in the middle of the screen with the picture in it, and
    Alt+Enter again the full screen, where the picture is again exactly a demo frame."""
    screen = screens(1280, 800)
    started = time.monotonic()
    process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER="dummy"),
                           RENDERERS[renderer])
    window = screen.wait_for_window()
    time.sleep(1.0)
    screen.xdotool("key", "--window", window, "alt+Return")
    time.sleep(1.0)
    x, y, width, height = screen.geometry(window)
    assert (width, height) == (640, 480) and (x, y) == (320, 160), \
        f"window at ({x}, {y}), {width}x{height}: not the 4:3 window in the middle"
    windowed_time = time.monotonic() - started
    pixels = screen.screenshot(f"vornix-windowed-{renderer}")
    lit_outside = 0
    for sy in range(0, 800, 2):
        for sx in range(0, 1280, 2):
            if not (x <= sx < x + width and y <= sy < y + height):
                lit_outside += pixels[(sy * 1280 + sx) * 3:(sy * 1280 + sx) * 3 + 3] != b"\0\0\0"
    assert lit_outside == 0, f"{lit_outside} sampled pixels lit outside the window"
    check_is_a_frame(pixels, 1280, 800, windowed_time, work, (x, y, width, height))

    screen.xdotool("key", "--window", window, "alt+Return")
    time.sleep(1.0)
    assert screen.geometry(window) == (0, 0, 1280, 800), \
        f"back in full screen at {screen.geometry(window)}"
    shot_time = time.monotonic() - started
    pixels = screen.screenshot(f"vornix-full-screen-again-{renderer}")
    screen.xdotool("key", "--window", window, "Escape")
    assert wait_exit(process) == 0, "exit code not 0 after Escape"
    check_is_a_frame(pixels, 1280, 800, shot_time, work)


def test_alt_enter_presses_are_coalesced(screens, vornix, work):
    """200 quick Alt+Enter presses: only the state asked for last counts and the window follows
    it at most once a frame, so the demo keeps drawing, ends in full screen (an even number of
    presses) and Escape still ends it within a second."""
    screen = screens(1024, 768)
    started = time.monotonic()
    process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER="dummy"))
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
    assert screen.geometry(window) == (0, 0, 1024, 768), \
        f"not back in full screen: {screen.geometry(window)}"
    escape_time = time.monotonic()
    screen.xdotool("key", "--window", window, "Escape")
    code = wait_exit(process)
    ended = time.monotonic() - escape_time
    assert code == 0, f"exit code {code} after Escape"
    # A sanitizer build checks the whole heap for leaks on its way out, which is not the
    # demo's own time.
    allowed = 2.5 if SANITIZED else 1.0
    assert ended <= allowed, f"Escape took {ended:.2f} s to end the demo after the presses"
    before = check_is_a_frame(first, 1024, 768, first_time, work)
    after = check_is_a_frame(second, 1024, 768, second_time, work)
    # A second apart at 70 frames a second; half of that is plenty on a loaded machine.
    assert after[0] - before[-1] >= 35, \
        f"frames {before} then {after} a second later: the demo stopped drawing"


def test_pointer_is_hidden_over_the_demo(screens, vornix):
    screen = screens(640, 400)
    # The bare server's own pointer shows, so a hidden one is the program's doing.
    assert screen.desktop.pointer_is_visible(), "the pointer is invisible before the program runs"
    process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER="dummy"))
    window = screen.wait_for_window()
    time.sleep(0.5)
    screen.xdotool("mousemove", "100", "100")
    time.sleep(0.3)
    assert not screen.desktop.pointer_is_visible(), "the pointer shows over the demo"
    screen.xdotool("key", "--window", window, "Escape")
    assert wait_exit(process) == 0, "exit code not 0 after Escape"


def test_window_option_starts_in_a_window_of_its_size(screens, vornix, work):
    """--window=480x360 opens a window of that size in the middle of the screen, the picture in
    it exactly a demo frame; --display with a number that has no display says so and shows
    the demo on the first."""
    screen = screens(800, 600)
    started = time.monotonic()
    process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER="dummy"),
                           ["--window=480x360", "--display", "3"])
    window = screen.wait_for_window()
    assert screen.geometry(window) == (160, 120, 480, 360), \
        f"window at {screen.geometry(window)}, expected 480x360 at (160, 120)"
    screen.wait_for_picture()
    time.sleep(0.5)
    shot_time = time.monotonic() - started
    pixels = screen.screenshot("vornix-window-option")
    screen.xdotool("key", "--window", window, "Escape")
    assert wait_exit(process) == 0, "exit code not 0 after Escape"
    check_is_a_frame(pixels, 800, 600, shot_time, work, (160, 120, 480, 360))
    said = vornix.stderr().splitlines()
    assert said == ["vornix: there is no display 3 (1 found); showing display 0"], \
        f"stderr: {said!r}"


def lit_outside(pixels, width, height, area):
    """How many colour values (red, green or blue of a pixel) of the screen outside area
    (x, y, width, height) are not 0: none where all is black there."""
    left, top, area_width, area_height = area
    lit = 0
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        if top <= y < top + area_height:
            row = row[:left * 3] + row[(left + area_width) * 3:]
        lit += len(row) - row.count(0)
    return lit


# A desktop of two monitors, 640x480 with 1024x768 to its right, with rows 480-767 at the left on
# neither. Each case: the options, where the window is, and where Alt+Enter then puts it (the
# full screen or the 4:3 window in the middle of the same monitor), and what the program says.
FIRST, SECOND = (0, 0, 640, 480), (640, 0, 1024, 768)
FIRST_WINDOW, SECOND_WINDOW = (160, 120, 320, 240), (832, 144, 640, 480)
DISPLAY_CASES = {
    "first": (["--display", "0"], FIRST, FIRST_WINDOW, []),
    "second": (["--display", "1"], SECOND, SECOND_WINDOW, []),
    "second-in-a-window": (["--display", "1", "--window"], SECOND_WINDOW, SECOND, []),
    "none-such": (["--display", "2"], FIRST, FIRST_WINDOW,
                  ["vornix: there is no display 2 (2 found); showing display 0"]),
}


@pytest.mark.parametrize("case", DISPLAY_CASES)
def test_display_option_shows_the_demo_on_that_monitor(screens, vornix, work, case):
    """On a desktop of two monitors --display N shows the demo on monitor N: in full screen at
    that monitor's size, the picture exactly a demo frame and nothing lit elsewhere on the
    whole X screen; with --window in the middle of that monitor. Alt+Enter stays on the same
    monitor. A number with no monitor names how many there are and takes the first."""
    options, area, toggled, message = DISPLAY_CASES[case]
    screen = screens(640, 480, second_monitor=(1024, 768))
    started = time.monotonic()
    process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER="dummy"), options)
    window = screen.wait_for_window()
    screen.wait_for_picture()
    time.sleep(0.5)
    assert screen.geometry(window) == area, f"window at {screen.geometry(window)}, not {area}"
    shot_time = time.monotonic() - started
    pixels = screen.screenshot(f"vornix-display-{case}")
    screen.xdotool("key", "--window", window, "alt+Return")
    time.sleep(1.0)
    assert screen.geometry(window) == toggled, \
        f"after Alt+Enter the window is at {screen.geometry(window)}, not {toggled}"
    toggled_pixels = screen.screenshot(f"vornix-display-{case}-toggled")
    screen.xdotool("key", "--window", window, "Escape")
    assert wait_exit(process) == 0, "exit code not 0 after Escape"

    lit = lit_outside(pixels, screen.width, screen.height, area)
    assert lit == 0, f"{lit} colour values lit outside {area}"
    check_is_a_frame(pixels, screen.width, screen.height, shot_time, work, area)
    lit = lit_outside(toggled_pixels, screen.width, screen.height, toggled)
    assert lit == 0, f"after Alt+Enter {lit} colour values lit outside {toggled}"
    assert toggled_pixels != bytes(len(toggled_pixels)), "after Alt+Enter nothing is drawn"
    said = vornix.stderr().splitlines()
    assert said == message, f"stderr: {said!r}"


def wait_for_lines(path, pattern, count, timeout=15):
    """The matches of pattern in the file's lines, once there are count of them."""
    deadline = time.monotonic() + timeout
    while True:
        found = re.findall(pattern, read_text(path), re.MULTILINE)
        if len(found) >= count or time.monotonic() > deadline:
            return found
        time.sleep(0.1)


def test_screenshot_key_writes_the_bytes_vornix_capture_writes(screens, vornix, work):
    """F12 saves the frame on screen in the working folder under the first free vornix-NNNN.png
    (never over a file that is there) and names frame and file on stderr; each file holds the
    very bytes vornix-capture --png writes for that frame."""
    screen = screens(640, 400)
    folder = vornix.folder_with("vornix", "npmod32.so", "vobbel.mod")
    taken = os.path.join(folder, "vornix-0002.png")
    write_bytes(taken, b"someone's file")
    process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER="dummy"), folder=folder)
    window = screen.wait_for_window()
    screen.wait_for_picture()
    saved_line = r"^vornix: frame (\d+) saved as (.*)$"
    for count in (1, 2):
        time.sleep(0.3)
        screen.xdotool("key", "--window", window, "F12")
        wait_for_lines(vornix.stderr_path, saved_line, count)
    screen.xdotool("key", "--window", window, "Escape")
    assert wait_exit(process) == 0, "exit code not 0 after Escape"

    saved = re.findall(saved_line, vornix.stderr(), re.MULTILINE)
    real = os.path.realpath(folder)
    assert [path for _, path in saved] == [os.path.join(real, "vornix-0001.png"),
                                           os.path.join(real, "vornix-0003.png")]
    assert int(saved[0][0]) < int(saved[1][0]), f"frames {saved}: the second is not later"
    with open(taken, "rb") as file:
        assert file.read() == b"someone's file", "vornix-0002.png was written over"
    for frame, path in saved:
        pattern = os.path.join(work, "capture-%d.png")
        subprocess.run([CAPTURE, "--frames", frame, "--png", pattern], check=True,
                       stdout=subprocess.DEVNULL, timeout=60)
        with open(path, "rb") as shot, open(pattern % int(frame), "rb") as captured:
            assert shot.read() == captured.read(), \
                f"{os.path.basename(path)} differs from vornix-capture's frame {frame}"


def screenshot_of_a_frame(screen, name, width, height, started, work, settle=5.0):
    """A screenshot of the whole screen that is exactly a demo frame. After a change of the
    screen's size the first picture at the new size can come late on a busy machine (the old
    picture then still sits in the corner), so the shot is taken again until it shows a frame,
    for at most settle seconds."""
    deadline = time.monotonic() + settle
    while True:
        shot_time = time.monotonic() - started
        pixels = screen.screenshot(name)
        try:
            check_is_a_frame(pixels, width, height, shot_time, work)
            return pixels
        except AssertionError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.25)


@pytest.mark.parametrize("renderer", RENDERERS)
def test_full_screen_follows_a_change_of_resolution(screens, vornix, work, renderer):
    """With no window manager, the screen's resolution changed under the running demo (as
    `xrandr -s` changes it): the full-screen window takes the new size and the picture fills
    the new screen, exactly a demo frame, between black bars where the screen is not 4:3;
    Alt+Enter then gives the window for the new size, and Alt+Enter again the full screen at
    it."""
    screen = screens(1024, 768, resizable=True)
    started = time.monotonic()
    process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER="dummy"),
                           RENDERERS[renderer])
    window = screen.wait_for_window()
    time.sleep(1.0)
    # Smaller, where the old size showed only part of the picture; then larger and 5:4, with
    # bars of 32 rows above and below the 1280x960 picture.
    for width, height in [(800, 600), (1280, 1024)]:
        screen.set_resolution(width, height)
        time.sleep(1.0)
        assert screen.geometry(window) == (0, 0, width, height), \
            f"at {width}x{height} the window is at {screen.geometry(window)}"
        pixels = screenshot_of_a_frame(screen, f"vornix-resolution-{width}x{height}-{renderer}",
                                       width, height, started, work)
    for y in (0, 31, 992, 1023):
        row = pixels[y * 1280 * 3:(y + 1) * 1280 * 3]
        assert row.count(0) == len(row), f"row {y} of the bars is not black"

    screen.xdotool("key", "--window", window, "alt+Return")
    time.sleep(1.0)
    # Three quarters of the new height in whole multiples of 240 rows, in the middle.
    assert screen.geometry(window) == (160, 152, 960, 720), \
        f"the window for 1280x1024 is at {screen.geometry(window)}"
    screen.xdotool("key", "--window", window, "alt+Return")
    time.sleep(1.0)
    assert screen.geometry(window) == (0, 0, 1280, 1024), \
        f"back in full screen at {screen.geometry(window)}"
    screenshot_of_a_frame(screen, f"vornix-resolution-full-screen-again-{renderer}", 1280, 1024,
                          started, work)
    screen.xdotool("key", "--window", window, "Escape")
    assert wait_exit(process) == 0, "exit code not 0 after Escape"
