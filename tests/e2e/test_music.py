"""The music: what the program asks of the plug-in from start to end, a module that is missing
or no module at all, what --verbose says when it is silent, and alsa-lib's messages kept quiet."""

import os
import random
import re
import shutil
import time

import pytest

from program import RECORDING_PLAYER, RUNTIME_DIR, base_env, read_text, session_processes, \
    wait_exit, write_bytes
from references import audio_level, check_is_a_frame


def press_escape(screen, window, _):
    screen.xdotool("key", "--window", window, "Escape")


def send_sigterm(_, __, process):
    # SDL turns SIGTERM into its quit event; the program then closes its window as on Escape.
    process.terminate()


def close_the_window(screen, window, _):
    screen.desktop.close_window(int(window))


# The ways a user ends the demo; each gives everything back as Escape does.
ENDINGS = {"escape": press_escape, "sigterm": send_sigterm, "window_close": close_the_window}


@pytest.mark.parametrize("ending", ENDINGS)
def test_music_calls_follow_the_program(screens, vornix, ending):
    """The real program with the recording plug-in: the module from the working folder is
    started once after start-up, and stopped and destroyed when the demo is ended, then the
    library unloaded."""
    assert RECORDING_PLAYER, "VORNIX_RECORDING_PLAYER is not set"
    screen = screens(640, 400)
    folder = vornix.folder_with("vornix", RECORDING_PLAYER)
    log = os.path.join(folder, "player.log")
    process = vornix.start(base_env(**screen.env(), VORNIX_PLAYER_LOG=log), folder=folder)
    window = screen.wait_for_window()
    time.sleep(0.5)
    ENDINGS[ending](screen, window, process)
    code = wait_exit(process)
    assert code == 0, f"exit code {code}"
    with open(log) as file:
        lines = [line.strip() for line in file]
    lines = ["SetWindow" if line.startswith("SetWindow(") else line for line in lines]
    expected = ["loaded", "CreateEx(loop|true) = 7", "SetWindow",
                f"Load(7, {os.path.realpath(folder)}/vobbel.mod)",
                "SetCurrentPosition(7, 1)", "Play(7)", "Stop(7)", "Destroy(7)", "unloaded"]
    assert lines == expected, f"plug-in calls {lines}, expected {expected}"


def test_missing_module_runs_silently(screens, vornix, work):
    screen = screens(640, 400)
    folder = vornix.folder_with("vornix", "npmod32.so")
    audio = os.path.join(work, "audio.raw")
    process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER="disk",
                                    SDL_DISKAUDIOFILE=audio), folder=folder)
    window = screen.wait_for_window()
    time.sleep(2.0)
    assert process.poll() is None, "vornix ended by itself"
    screen.xdotool("key", "--window", window, "Escape")
    code = wait_exit(process)
    assert code == 0, f"exit code {code}"
    # Nothing is reported (SDL's own notice about its disk driver aside).
    said = [line for line in vornix.stderr().splitlines() if not line.startswith("CRITICAL:")]
    assert said == [], f"stderr: {said!r}"
    if os.path.exists(audio):
        _, rms = audio_level(audio, skip_seconds=0)
        assert rms == 0, f"sound at {rms:.0f} RMS without a module"


# The plug-in reads at most this many bytes of a module (kMaxModuleFileBytes in plugin/).
MODULE_SIZE_LIMIT = 64 * 1024 * 1024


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


@pytest.mark.parametrize("kind", HOSTILE_MODULES)
def test_hostile_module(screens, vornix, work, kind):
    """A vobbel.mod that is no module (HOSTILE_MODULES[kind]) in the working folder, with an
    "unrar" and an "unmo3" first on PATH that would leave a mark: the first frame is on
    screen within a second, nothing sounds, nothing outside runs, Escape ends the program
    with 0 and nothing of it is left running."""
    screen = screens(640, 480)
    folder = vornix.folder_with("vornix", "npmod32.so")
    desktop = screen.desktop
    HOSTILE_MODULES[kind](os.path.join(folder, "vobbel.mod"), folder)
    tools = os.path.join(folder, "tools")
    marker = os.path.join(folder, "ran.txt")
    os.mkdir(tools)
    for tool in ("unrar", "unmo3"):
        write_bytes(os.path.join(tools, tool),
                    f"#!/bin/sh\necho \"$0 $*\" >> '{marker}'\n".encode())
        os.chmod(os.path.join(tools, tool), 0o755)
    audio = os.path.join(work, "audio.raw")
    env = base_env(**screen.env(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio,
                   PATH=tools + os.pathsep + os.environ.get("PATH", ""))

    started = time.monotonic()
    process = vornix.start(env, folder=folder, new_session=True)
    while not desktop.is_lit(0, 0, 640, 480) and time.monotonic() < started + 5:
        assert process.poll() is None, f"vornix ended with {process.returncode}"
        time.sleep(0.01)
    first_frame = time.monotonic() - started
    assert first_frame <= 1.0, f"the first frame came after {first_frame:.2f} s"
    time.sleep(1.0)
    assert process.poll() is None, "vornix ended by itself"
    shot_time = time.monotonic() - started
    pixels = screen.screenshot(f"vornix-hostile-{kind}")
    window = screen.wait_for_window()
    screen.xdotool("key", "--window", window, "Escape")
    code = wait_exit(process)
    assert code == 0, f"exit code {code}"
    left = session_processes(process.pid)
    assert not left, f"processes left running: {left}"
    ran = read_text(marker) if os.path.exists(marker) else ""
    assert ran == "", f"an outside program ran: {ran!r}"
    said = [line for line in vornix.stderr().splitlines() if not line.startswith("CRITICAL:")]
    assert said == [], f"stderr: {said!r}"
    if os.path.exists(audio):
        _, rms = audio_level(audio, skip_seconds=0)
        assert rms == 0, f"sound at {rms:.0f} RMS"
    check_is_a_frame(pixels, 640, 480, shot_time, work)
    print(f"{kind}: first frame after {first_frame:.2f} s")


# What --verbose says about the music, by what stands where the module is read and the sound
# driver SDL is given.
MUSIC_REASONS = {
    "playing": ("module", "dummy", r"vornix: music: playing .*/vobbel\.mod$"),
    "missing": (None, "dummy",
                r"vornix: music missing: .*/vobbel\.mod: No such file or directory \("),
    "not_a_module": (b"plain text, not a module\n", "dummy",
                     r"vornix: music refused: .*/vobbel\.mod \(25 bytes\) is not a module"),
    "a_folder": ("folder", "dummy", r"vornix: music refused: .*/vobbel\.mod is not a regular"),
    "no_sound_device": ("module", "no-such-driver", r"vornix: no sound device: .+"),
}


@pytest.mark.parametrize("reason", MUSIC_REASONS)
def test_verbose_says_why_the_music_is_silent(screens, vornix, reason):
    module, driver, said = MUSIC_REASONS[reason]
    screen = screens(640, 400)
    folder = vornix.folder_with("vornix", "npmod32.so")
    target = os.path.join(folder, "vobbel.mod")
    if module == "module":
        shutil.copy2(os.path.join(RUNTIME_DIR, "vobbel.mod"), target)
    elif module == "folder":
        os.mkdir(target)
    elif module is not None:
        write_bytes(target, module)
    process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER=driver), ["--verbose"],
                           folder=folder)
    window = screen.wait_for_window()
    screen.xdotool("key", "--window", window, "Escape")
    assert wait_exit(process) == 0, "exit code not 0 after Escape"
    music = [line for line in vornix.stderr().splitlines()
             if re.match(r"vornix: (music|no )", line)]
    assert len(music) == 1 and re.match(said, music[0]), \
        f"said {music!r}, expected one line like {said}"


def test_alsa_keeps_its_messages_to_itself(screens, vornix):
    """Through ALSA on a machine without a sound card, alsa-lib writes a screenful of
    'ALSA lib ...' lines of its own: the program shows none of them, and with --verbose one
    line of its own at most. Where a card works there is nothing to say either way."""
    screen = screens(640, 400)
    for options, allowed in (([], 0), (["--verbose"], 1)):
        process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER="alsa"), options)
        window = screen.wait_for_window()
        screen.xdotool("key", "--window", window, "Escape")
        assert wait_exit(process) == 0, f"{options}: exit code not 0 after Escape"
        lines = vornix.stderr().splitlines()
        assert not [line for line in lines if line.startswith("ALSA lib")], \
            f"{options}: alsa-lib's own lines reached stderr: {lines!r}"
        assert len([line for line in lines if "ALSA says" in line]) <= allowed, lines
        if not options:
            assert lines == [], f"without --verbose stderr has {lines!r}"
        # The next run waits for its own window.
        deadline = time.monotonic() + 10
        while screen.visible_windows() and time.monotonic() < deadline:
            time.sleep(0.1)
