#!/usr/bin/env python3
"""Installs the Debian package into a throwaway root and runs it there as a user would.

Usage: check_installed_package.py PACKAGE.deb VERSION

The package's files are unpacked into a fresh folder, which bubblewrap makes the root of a
sandbox with the machine's own files shown read-only around them (the machine itself is never
changed); its documentation is left out. Inside, under a virtual X screen, vornix is started the way the menu entry starts it
(its Exec line, from the home folder), and must show a demo frame and play sound; then
vornix-capture --version must name the version.
Environment: VORNIX_CAPTURE (the build's, which renders the reference frames) and
VORNIX_E2E_OUTPUT, as for the end-to-end tests (tests/e2e), whose screen and frame checks this
uses.
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import OUTPUT_DIR, Screen  # noqa: E402
from program import base_env, read_text, wait_exit  # noqa: E402
from references import audio_level, check_is_a_frame  # noqa: E402

# Kernel file systems and the shared temporary folder (X's sockets) come from the machine as
# they are; everything else of the machine's is shown read-only beside the package's files.
SPECIAL = {"/proc": ["--proc", "/proc"], "/dev": ["--dev", "/dev"],
           "/tmp": ["--bind", "/tmp", "/tmp"]}
# The package's documentation is not needed to run it (the other package tests read it), and
# leaving it out of the root spares a bind for each of the machine's documentation folders.
NOT_RUN = ["usr/share/doc", "usr/share/man", "usr/share/icons", "usr/share/metainfo"]


def merged_root(host, inside, root):
    """bwrap arguments that show the machine's folder `host` at `inside`, around the package's
    own files in root + inside, which win. Mount points are made in root, which is ours."""
    arguments = []
    target_folder = root + inside
    for name in sorted(os.listdir(host)):
        source = os.path.join(host, name)
        place = os.path.join(inside, name)
        target = os.path.join(target_folder, name)
        if place in SPECIAL:
            os.makedirs(target, exist_ok=True)
            arguments += SPECIAL[place]
        elif os.path.islink(source):
            if not os.path.lexists(target):
                os.symlink(os.readlink(source), target)
        elif os.path.isdir(target) and not os.path.islink(target) and os.path.isdir(source):
            arguments += merged_root(source, place, root)
        elif not os.path.lexists(target):
            if os.path.isdir(source):
                os.makedirs(target)
            else:
                open(target, "w").close()
            arguments += ["--ro-bind", source, place]
    return arguments


def menu_command(root):
    """The Exec line of the package's menu entry, as a command."""
    folder = os.path.join(root, "usr", "share", "applications")
    entries = [name for name in os.listdir(folder) if name.endswith(".desktop")]
    assert len(entries) == 1, f"menu entries: {entries}"
    with open(os.path.join(folder, entries[0])) as file:
        lines = [line.strip() for line in file]
    commands = [line[len("Exec="):] for line in lines if line.startswith("Exec=")]
    assert len(commands) == 1, f"Exec lines: {commands}"
    return shlex.split(commands[0])


def main():
    package, version = sys.argv[1:3]
    os.makedirs(OUTPUT_DIR, exist_ok=True)
    work = tempfile.mkdtemp(prefix="vornix-root-")
    screen = None
    try:
        root = os.path.join(work, "root")
        subprocess.run(["dpkg-deb", "-x", package, root], check=True)
        command = menu_command(root)
        for folder in NOT_RUN:
            shutil.rmtree(os.path.join(root, folder))
        home = os.path.join(work, "home")
        os.makedirs(home)
        sandbox = ["bwrap", "--bind", root, "/", *merged_root("/", "/", root),
                   "--chdir", home, "--die-with-parent", "--"]
        path = "/usr/local/bin:/usr/bin:/bin:/usr/games"

        # As the end-to-end tests have it: a wide screen, the 4:3 picture between bars.
        screen = Screen(800, 480)
        audio = os.path.join(home, "audio.raw")
        env = base_env(**screen.env(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio,
                           HOME=home, PATH=path)
        stderr = os.path.join(work, "stderr.txt")
        started = time.monotonic()
        with open(stderr, "wb") as errors:
            process = subprocess.Popen([*sandbox, *command], env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=errors)
        window = screen.wait_for_window()
        time.sleep(max(0.0, started + 4.0 - time.monotonic()))
        shot_time = time.monotonic() - started
        pixels = screen.screenshot("installed-package")
        assert process.poll() is None, f"vornix ended by itself: {read_text(stderr)}"
        screen.xdotool("key", "--window", window, "Escape")
        code = wait_exit(process)
        assert code == 0, f"exit code {code}, stderr: {read_text(stderr)}"
        frames = check_is_a_frame(pixels, 800, 480, shot_time, work)
        seconds, rms = audio_level(audio)
        assert seconds > 1.0 and 1000 <= rms <= 16000, \
            f"{seconds:.1f} s of sound at {rms:.0f} RMS: the music did not play"

        result = subprocess.run([*sandbox, "vornix-capture", "--version"], env=env,
                                capture_output=True, text=True, timeout=30)
        assert result.returncode == 0 and result.stdout.startswith(f"vornix-capture {version}\n"), \
            f"vornix-capture --version: {result.returncode} {result.stdout!r}"
        print(f"frame {frames} after {shot_time:.1f} s, {seconds:.1f} s of sound at "
              f"{rms:.0f} RMS; {result.stdout.splitlines()[0]}")
    except AssertionError as failure:
        print(f"FAILED: {failure}")
        if os.path.exists(os.path.join(work, "stderr.txt")):
            print("vornix's stderr: " + read_text(os.path.join(work, "stderr.txt")))
        return 1
    finally:
        if screen:
            screen.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
