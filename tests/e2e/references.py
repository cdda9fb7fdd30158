"""What the program should show and play, as the headless tools render it, and how the screen and
the sound that left the program are held against it: a screenshot, scaled back to 320x200, must
be exactly one of the frames vornix-capture renders; the sound, written by SDL's disk audio driver
in real time, must be the module as the plug-in's player renders it offline."""

import array
import math
import os
import subprocess
import sys

from program import CAPTURE, OFFLINE_RENDER, RUNTIME_DIR

FRAME_WIDTH, FRAME_HEIGHT = 320, 200
FRAME_BYTES = FRAME_WIDTH * FRAME_HEIGHT
FRAMES_PER_SECOND = 70
AUDIO_BYTES_PER_SECOND = 44100 * 4  # S16 stereo, as the plug-in opens its device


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
    assert indices is not None, "the screen shows colours that are not palette colours"
    matches = matching_frames(indices, raw, palette)
    if not matches:
        differing, closest = closest_frame(indices, raw, palette)
        raise AssertionError(f"the screen is none of frames 1-{last}; closest is frame {closest} "
                             f"({differing} of {FRAME_BYTES // 7} sampled pixels differ)")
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


def reference_frames(raw, palette):
    """(number, frame) of each reference frame, its indices made canonical."""
    table = canonical_indices(palette)
    with open(raw, "rb") as file:
        number = 0
        while True:
            frame = file.read(FRAME_BYTES)
            if len(frame) < FRAME_BYTES:
                return
            number += 1
            yield number, frame.translate(table)


def matching_frames(screen, raw, palette):
    """The numbers of the reference frames that equal the screen."""
    screen = screen.translate(canonical_indices(palette))
    return [number for number, frame in reference_frames(raw, palette) if frame == screen]


def closest_frame(screen, raw, palette):
    """How many of the sampled pixels differ from the reference frame closest to the screen,
    and its number: what a failure reports."""
    screen = screen.translate(canonical_indices(palette))
    return min((sum(1 for a, b in zip(frame[::7], screen[::7]) if a != b), number)
               for number, frame in reference_frames(raw, palette))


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
    assert OFFLINE_RENDER, "VORNIX_OFFLINE_RENDER is not set"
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
    assert length > AUDIO_BYTES_PER_SECOND, f"only {length} bytes of sound"
    if live[:length] != offline[:length]:
        differs = next(i for i in range(length) if live[i] != offline[i])
        raise AssertionError("the sound departs from the module after "
                             f"{differs / AUDIO_BYTES_PER_SECOND:.3f} s")

