"""The native program, started as a user starts it: from its folder, with the plug-in and the
module beside it, in an environment that holds it to the test's own X server.

Environment: VORNIX_RUNTIME_DIR (the built program's folder), VORNIX_CAPTURE,
VORNIX_OFFLINE_RENDER, VORNIX_RECORDING_PLAYER, VORNIX_BUILD_DIR; VORNIX_E2E_PRELOAD (sanitizer
builds: LD_PRELOAD for the program).
"""

import os
import shutil
import signal
import subprocess
import tempfile

RUNTIME_DIR = os.environ.get("VORNIX_RUNTIME_DIR", "")
CAPTURE = os.environ.get("VORNIX_CAPTURE", "")
OFFLINE_RENDER = os.environ.get("VORNIX_OFFLINE_RENDER", "")
RECORDING_PLAYER = os.environ.get("VORNIX_RECORDING_PLAYER", "")
BUILD_DIR = os.environ.get("VORNIX_BUILD_DIR", "")
SANITIZED = bool(os.environ.get("VORNIX_E2E_PRELOAD"))

# The options of the cases run on each renderer: the program's own choice (the CPU path under
# Xvfb, which has no direct rendering) and SDL's renderer, asked for by name.
RENDERERS = {"chosen": [], "gpu": ["--renderer", "gpu"]}

# What the program says when it finds no display to show the demo on.
NO_DISPLAY_MESSAGE = "Couldn't create DirectDraw object. Error = 0x80004005"


def base_env(force_x11=True, **extra):
    """The test's environment without any display or SDL driver choice of its own; with
    force_x11, SDL is held to the X server the case starts."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER", "SDL_VIDEODRIVER",
                          "SDL_DISKAUDIOFILE")}
    if force_x11:
        env["SDL_VIDEODRIVER"] = "x11"
    # The sanitizer build's libraries to keep loaded until its leak check (tests/e2e/CMakeLists.txt)
    if SANITIZED:
        env["LD_PRELOAD"] = os.environ["VORNIX_E2E_PRELOAD"]
    env.update(extra)
    return env


def read_text(path):
    with open(path, "rb") as file:
        return file.read().decode(errors="replace")


def write_bytes(path, data):
    with open(path, "wb") as file:
        file.write(data)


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


def unused_display():
    """A display name no X server answers on."""
    number = 4000
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


class Launcher:
    """Starts the program, writing its stderr into the case's folder, and at the end of the case
    ends whatever of it is still running."""

    def __init__(self, work):
        self.work = work
        self.stderr_path = os.path.join(work, "stderr.txt")
        self.started = []

    def folder_with(self, *files):
        """A new folder holding copies of the named files of the runtime folder (or full
        paths)."""
        folder = tempfile.mkdtemp(prefix="program-", dir=self.work)
        for name in files:
            source = name if os.path.isabs(name) else os.path.join(RUNTIME_DIR, name)
            shutil.copy2(source, os.path.join(folder, os.path.basename(name)))
        return folder

    def start(self, env, options=(), folder=RUNTIME_DIR, new_session=False, command=None):
        """The program (or command, which becomes it) started from folder, as a user starts it
        there. In a new session its id is the session's, so whatever it leaves running can be
        found (session_processes)."""
        with open(self.stderr_path, "wb") as stderr:
            process = subprocess.Popen(
                command or [os.path.join(folder, "vornix"), *options], cwd=folder, env=env,
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr,
                start_new_session=new_session)
        self.started.append((process, new_session))
        return process

    def stderr(self):
        return read_text(self.stderr_path)

    def end_all(self):
        for process, new_session in self.started:
            if process.poll() is None:
                process.kill()
                process.wait()
            if new_session:
                for pid in session_processes(process.pid):
                    os.kill(pid, signal.SIGKILL)


def wait_exit(process, timeout=15):
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise AssertionError(f"vornix did not end within {timeout} s")
