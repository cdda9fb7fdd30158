#!/usr/bin/python3
"""Runs a Windows program under Wine, in a place to itself, and returns the program's exit code.

    runner.py --state DIR program.exe [arguments...]    run one program
    runner.py --state DIR --start-session SLOTS KEEPER  start SLOTS shared places to run in
    runner.py --state DIR --stop-session                end them

A place is an X server (Xvfb), a Wine prefix, its wineserver and its virtual desktop of 640x480:
DirectDraw can only switch to 320x200x8 inside such a desktop. While a program runs, its place,
with its display, desktop and sound device, is its own. Making a place costs about two seconds,
most of a short test, so the test suite starts SLOTS of them once (a ctest fixture) and each
program takes a free one for the time it runs. KEEPER (tests/wine/desktop_keeper.cpp) holds each
desktop open between programs; without it Wine closes a desktop a second after its program and
opens it again for the next. Without a session, or for another desktop, a program gets a place
of its own that ends with it.

A place is clean when, within a second of its program's end, no Windows process of its prefix
runs other than Wine's own services and the keeper (nothing the program started, no box), and
its desktop has its own mode. Wine keeps the display mode a program set and did not give back,
where Windows restores it: the runner gives the desktop its mode back (KEEPER restore-mode). A
place that is still not clean, or whose program was stopped from outside, loses its wineserver
and with it the keeper: the next program there gets a new server and desktop.

DIR holds the prefixes: one made once with wineboot and reused, and copies of it, hard-linked,
for the session's places and for other desktops. Their registry sets the desktop, so a plain
`wine program.exe` gets it and returns the program's exit code (`wine explorer /desktop` would
return explorer's). It also turns off Direct3D's command thread (csmt=0), which serves DirectDraw
and polls for work: it kept a whole core busy for as long as a program ran (the demo: a whole
core with it, a fifth without), which on two cores was the time the tests beside it needed.

A wineserver keeps the pipes it inherits open until it ends, so servers start without ours and
the program's output goes to files, printed once it has ended.

Environment:
  VORNIX_WINE_PLACE    1 to SLOTS: run in that place of the session, once it is free
  VORNIX_WINE_DESKTOP  the desktop's size, 640x480 unless set; "none" runs the program without
                       a virtual desktop, where DirectDraw cannot change the mode
  VORNIX_RUN_DIR       set for the program: a folder of its run's own (a Unix path), removed
                       when it ends
"""

import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SESSION_DESKTOP = "640x480"
# What the base prefix's registry is given; the file "settings" in DIR records what it has.
SETTINGS = f"desktop {SESSION_DESKTOP}, no Direct3D command thread"
# Wine's own processes, which serve every program of a prefix and stay with its server.
WINE_SERVICES = {"services.exe", "winedevice.exe", "plugplay.exe", "svchost.exe", "rpcss.exe",
                 "explorer.exe"}
NOT_RUN = 125  # the place could not be made: the program did not run
QUIET = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
         "stderr": subprocess.DEVNULL}


def main(arguments):
    if len(arguments) < 3 or arguments[0] != "--state":
        usage()
    state = Path(os.path.abspath(arguments[1]))
    state.mkdir(parents=True, exist_ok=True)
    command = arguments[2:]
    os.environ.update(WINEARCH="win32", WINEDEBUG=os.environ.get("WINEDEBUG", "-all"),
                      # No Mono or Gecko installers, no desktop menu entries.
                      WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    # A timeout's signal, or the reader of our output going away, still ends this run's programs.
    for signum, status in (signal.SIGTERM, 143), (signal.SIGINT, 130), (signal.SIGHUP, 129):
        signal.signal(signum, lambda *_, status=status: sys.exit(status))

    session = state / "session"
    desktop = os.environ.get("VORNIX_WINE_DESKTOP", SESSION_DESKTOP)
    if command[0] == "--start-session":
        if len(command) != 3:
            usage()
        start_session(state, int(command[1]), command[2])
    elif command[0] == "--stop-session":
        hold_lock(state / "lock")
        stop_session(session)
    elif (session / "running").exists() and desktop == SESSION_DESKTOP:
        return run_in_session(state, session, command)
    else:
        return run_alone(state, desktop, command)
    return 0


def usage():
    print("usage: runner.py --state DIR program.exe [arguments...]\n"
          "       runner.py --state DIR --start-session SLOTS KEEPER | --stop-session",
          file=sys.stderr)
    sys.exit(2)


def run_in_session(state, session, program):
    slot = take_slot(session)
    display = display_of(slot) if is_running(slot / "xvfb.pid") else start_xvfb(slot)
    os.environ.update(WINEPREFIX=str(slot / "prefix"), DISPLAY=display)
    try:
        start_wineserver()
        keep_desktop_open(state, slot)
        status = run_program(program, slot)
    except BaseException:
        stop_wineserver()
        raise
    if not place_is_clean(state, slot):
        stop_wineserver()
    return status


def run_alone(state, desktop, program):
    state_lock = hold_lock(state / "lock")
    with tempfile.TemporaryDirectory(prefix="xvfb.", dir=state) as place:
        try:
            os.environ["DISPLAY"] = start_xvfb(Path(place))
            prepare_base_prefix(state)
            # Another desktop has a prefix and a lock of its own, so the base keeps the
            # session's and is free for the session while this runs.
            if desktop != SESSION_DESKTOP:
                prefix = state / f"prefix-{desktop}"
                os.environ["WINEPREFIX"] = str(prefix)
                hold_lock(Path(f"{prefix}.lock"))
                if copy_base_prefix(state, prefix):
                    set_desktop(state, desktop)
                os.close(state_lock)
            try:
                start_wineserver()
                return run_program(program, state)
            finally:
                stop_wineserver()
        finally:
            stop_xvfb(Path(place))


def start_session(state, slots, keeper):
    # The keeper as Wine names it: its Unix path on drive Z:.
    (state / "keeper").write_text(f"Z:{os.path.realpath(keeper)}\n")
    hold_lock(state / "lock")
    session = state / "session"
    stop_session(session)
    session.mkdir(exist_ok=True)
    if not base_prefix_is_ready(state):
        prepare = session / "prepare"
        prepare.mkdir(exist_ok=True)
        os.environ["DISPLAY"] = start_xvfb(prepare)
        prepare_base_prefix(state)
        stop_xvfb(prepare)
        shutil.rmtree(prepare)

    def start(slot):
        start_xvfb(slot)
        start_wineserver(slot / "prefix")

    slot_folders = [session / f"slot-{k}" for k in range(1, slots + 1)]
    for slot in slot_folders:
        slot.mkdir(exist_ok=True)
        copy_base_prefix(state, slot / "prefix")
    in_parallel(start, slot_folders)
    (session / "running").touch()


def stop_session(session):
    (session / "running").unlink(missing_ok=True)

    def stop(slot):
        slot_lock = hold_lock(slot / "lock")  # a program still running there finishes first
        stop_wineserver(slot / "prefix")
        stop_xvfb(slot)
        os.close(slot_lock)

    in_parallel(stop, sorted(session.glob("slot-*")))


# The places of a session.

def take_slot(session):
    """The first free slot, or the one VORNIX_WINE_PLACE names; its lock is held to the end."""
    named = os.environ.get("VORNIX_WINE_PLACE")
    if named:
        slot = session / f"slot-{named}"
        if not slot.is_dir():
            fail(f"no place {named} in the session")
        hold_lock(slot / "lock")
        return slot
    slots = sorted(session.glob("slot-*"))
    while True:
        for slot in slots:
            if hold_lock(slot / "lock", wait=False) is not None:
                return slot
        time.sleep(0.05)


def keep_desktop_open(state, slot):
    """Starts the keeper unless it runs already, and waits for the desktop it opens: at the size
    the registry gives, or at the mode Wine kept from an earlier program, which is given back."""
    if is_running(slot / "keeper.pid"):
        return
    keeper = subprocess.Popen(["wine", read(state / "keeper")], **QUIET)
    (slot / "keeper.pid").write_text(f"{keeper.pid}\n")
    wait_for(desktop_windows, tries=600)
    if not desktop_has_its_mode(state):
        fail("\n".join([f"the desktop did not open at {SESSION_DESKTOP}", *desktop_windows()]))


def place_is_clean(state, slot):
    return (wait_for(lambda: not programs_in_place(slot), tries=20)
            and desktop_has_its_mode(state))


def programs_in_place(slot):
    """The Windows processes of the prefix other than Wine's own and the keeper. Wine gives a
    Windows process the Windows path of its program as its command line."""
    prefix = os.fsencode("WINEPREFIX=" + os.environ["WINEPREFIX"])
    keeper = read(slot / "keeper.pid")
    programs = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            environment = Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
            if pid == keeper or prefix not in environment:
                continue
            windows_program = re.match(rb"[A-Za-z]:\\", Path(f"/proc/{pid}/cmdline").read_bytes())
            name = Path(f"/proc/{pid}/comm").read_text().strip()
        except OSError:
            continue
        if windows_program and name not in WINE_SERVICES:
            programs.append(f"{pid} {name}")
    return programs


def desktop_windows():
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    return [line for line in tree.splitlines() if "Wine desktop" in line]


def desktop_has_its_mode(state):
    """At its size, or given it back by the keeper when Wine kept a program's mode."""
    if desktop_at_its_size():
        return True
    restored = subprocess.run(["wine", read(state / "keeper"), "restore-mode"], **QUIET)
    return restored.returncode == 0 and desktop_at_its_size()


def desktop_at_its_size():
    return any(f" {SESSION_DESKTOP}+" in line for line in desktop_windows())


# The program.

def run_program(program, parent):
    """Runs the program with a folder of its run's own in PARENT, prints its output once it
    has ended and returns its exit code."""
    with tempfile.TemporaryDirectory(prefix="run.", dir=parent) as run_dir:
        os.environ["VORNIX_RUN_DIR"] = run_dir
        with open(f"{run_dir}/stdout", "w+b") as out, open(f"{run_dir}/stderr", "w+b") as err:
            status = subprocess.run(["wine", *program], stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=err).returncode
            for output, stream in (out, sys.stdout), (err, sys.stderr):
                output.seek(0)
                shutil.copyfileobj(output, stream.buffer)
                stream.flush()
    return status if status >= 0 else 128 - status


# Prefixes.

def base_prefix_is_ready(state):
    return (state / "prefix/.vornix-ready").exists() and read(state / "settings") == SETTINGS


def prepare_base_prefix(state):
    """Makes the base prefix once, and gives it its settings again should they have changed.
    Needs DISPLAY and the lock of DIR."""
    base = state / "prefix"
    os.environ["WINEPREFIX"] = str(base)
    if not (base / ".vornix-ready").exists():
        shutil.rmtree(base, ignore_errors=True)
        with open(state / "wineboot.log", "w") as log:
            subprocess.run(["wineboot", "-i"], stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        subprocess.run(["wineserver", "-w"], **QUIET)
        (state / "settings").unlink(missing_ok=True)
    if read(state / "settings") != SETTINGS:
        set_desktop(state, SESSION_DESKTOP)
        edit_registry(state, ["add", r"HKCU\Software\Wine\Direct3D", "/v", "csmt",
                              "/t", "REG_DWORD", "/d", "0", "/f"])
        (state / "settings").write_text(SETTINGS + "\n")
        (base / ".vornix-ready").touch()


def set_desktop(state, size):
    """The desktop of the prefix in WINEPREFIX."""
    explorer = r"HKCU\Software\Wine\Explorer"
    if size == "none":
        edit_registry(state, ["delete", explorer, "/v", "Desktop", "/f"])
    else:
        edit_registry(state, ["add", explorer, "/v", "Desktop", "/d", "Default", "/f"],
                      ["add", explorer + r"\Desktops", "/v", "Default", "/d", size, "/f"])


def edit_registry(state, *edits):
    with open(state / "wineboot.log", "a") as log:
        for edit in edits:
            subprocess.run(["wine", "reg", *edit], stdin=subprocess.DEVNULL, stdout=log,
                           stderr=log)
    subprocess.run(["wineserver", "-w"], **QUIET)


def copy_base_prefix(state, copy):
    """Makes COPY a copy of the base prefix that shares its files; what Wine writes (the
    registry, the update stamp, new files) becomes the copy's own. Made again when the base is
    newer; says whether it was made."""
    base, ready = state / "prefix", copy / ".vornix-ready"
    if ready.exists() and ready.stat().st_mtime_ns >= (base / ".vornix-ready").stat().st_mtime_ns:
        return False
    shutil.rmtree(copy, ignore_errors=True)
    subprocess.run(["cp", "-al", base, copy], check=True)
    for own in [*base.glob("*.reg"), base / ".update-timestamp", base / ".vornix-ready"]:
        if own.is_file():
            (copy / own.name).unlink()
            shutil.copy(own, copy)
    ready.touch()
    return True


def start_wineserver(prefix=None):
    """A persistent server for the prefix (WINEPREFIX's by default); returns at once when one
    runs already."""
    subprocess.run(["wineserver", "-p"], env=environment(prefix), **QUIET)


def stop_wineserver(prefix=None):
    for option in "-k", "-w":
        subprocess.run(["wineserver", option], env=environment(prefix), **QUIET)


def environment(prefix):
    return dict(os.environ, WINEPREFIX=str(prefix)) if prefix else None


# X servers.

def start_xvfb(place):
    """Starts an X server for the folder PLACE and returns its display. Its number goes to
    PLACE/display (Xvfb picks a free one and writes it to the descriptor), its pid to
    PLACE/xvfb.pid. -noreset: a client that connects while the server resets (after its last
    client left) is refused, as tests/e2e/virtual_screen.py says."""
    (place / "display").unlink(missing_ok=True)
    with open(place / "display", "w") as display, open(place / "xvfb.log", "w") as log:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(display.fileno()), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp", "-noreset"], stdin=subprocess.DEVNULL,
                                stdout=log, stderr=log, pass_fds=[display.fileno()])
    (place / "xvfb.pid").write_text(f"{xvfb.pid}\n")
    if wait_for(lambda: read(place / "display"), tries=100):
        return display_of(place)
    fail("Xvfb did not start\n" + read(place / "xvfb.log"))


def stop_xvfb(place):
    if (place / "xvfb.pid").exists():
        signal_process(read(place / "xvfb.pid"), signal.SIGTERM)
        for name in "xvfb.pid", "display":
            (place / name).unlink(missing_ok=True)


def display_of(place):
    return ":" + read(place / "display").splitlines()[0]


# Small things.

def hold_lock(path, wait=True):
    """Locks PATH until the descriptor returned is closed or this process ends; None when
    WAIT is false and another holds it. Programs started from here never inherit it."""
    lock = os.open(path, os.O_WRONLY | os.O_CREAT, 0o666)
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | (0 if wait else fcntl.LOCK_NB))
    except BlockingIOError:
        os.close(lock)
        return None
    return lock


def is_running(pid_file):
    return signal_process(read(pid_file), 0)


def signal_process(pid, signum):
    try:
        os.kill(int(pid), signum)
        return True
    except (ValueError, OSError):
        return False


def read(path):
    try:
        return Path(path).read_text().rstrip("\n")
    except OSError:
        return ""


def wait_for(condition, tries):
    """Asks CONDITION every 50 ms, TRIES times at most; says whether it came true."""
    for _ in range(tries):
        if condition():
            return True
        time.sleep(0.05)
    return False


def in_parallel(work, items):
    threads = [threading.Thread(target=work, args=(item,)) for item in items]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


def fail(message):
    print(f"wine runner: {message}", file=sys.stderr)
    sys.exit(NOT_RUN)


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except BrokenPipeError:
        os._exit(141)
