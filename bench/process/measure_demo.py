#!/usr/bin/env python3
"""Whole-process figures of the running demo under a virtual X screen (Xvfb) of its own.

  measure_demo.py run [--size WxH] [--renderer auto|gpu|cpu] [--seconds S] [--cpus LIST]
      The demo with its music on (SDL's disk audio driver mixes and paces the sound in real
      time, into /dev/null): CPU of the whole process and of each thread, from /proc over S
      seconds after a warm-up, and of the X server over the same seconds; the frames a second that reach the screen (X Damage
      notifications on the screen, one per presented picture); the peak resident memory (the
      kernel's VmHWM, the figure /usr/bin/time -v reports).
  measure_demo.py startup [--size WxH] [--renderer ...] [--runs N] [--cpus LIST]
      Start-up: from exec to the first picture on the screen (the first Damage notification
      after exec), the median of N runs, the demo against the bare SDL program (bench/process/
      bare_sdl.cpp) making the same window, renderer and audio calls: its GPU path for
      --renderer gpu, otherwise its CPU path (the one the demo chooses under Xvfb).

--cpus limits the X server and the program alike, as a machine with only those cores would.
Each figure is one line "name value" on stdout (--json for one JSON object). The demo is found
in --bin (default: build/native/bin of this checkout), the bare program at --bare (default:
build/native/bench/bare_sdl).
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# The virtual screen, shared with the end-to-end tests.
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from virtual_screen import Failure, VirtualScreen, XDisplay  # noqa: E402


class DamageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("level", ctypes.c_int), ("more", ctypes.c_int),
                ("timestamp", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", DamageEvent), ("pad", ctypes.c_long * 24)]


class ScreenDamage:
    """Counts the pictures that reach the screen: a Damage object on the root window reports
    each time its region goes from empty to non-empty, and is emptied after every report, so
    each present (however many rectangles it puts) is one notification."""

    REPORT_NON_EMPTY = 3

    def __init__(self, display):
        self.connection = XDisplay(display)
        x11 = self.connection.x11
        damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int)]
        damage.XDamageCreate.restype = ctypes.c_ulong
        damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                           ctypes.c_ulong]
        self.x11, self.xdamage = x11, damage
        self.display = self.connection.display
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not damage.XDamageQueryExtension(self.display, ctypes.byref(event_base),
                                            ctypes.byref(error_base)):
            raise Failure("the X server has no Damage extension")
        self.notify_type = event_base.value  # XDamageNotify is the extension's first event
        self.root = self.connection.root
        self.damage = damage.XDamageCreate(self.display, self.root, self.REPORT_NON_EMPTY)
        x11.XFlush(self.display)
        self.fd = x11.XConnectionNumber(self.display)

    def wait(self, until):
        """Waits for the next notification until the monotonic time until; its time or None."""
        event = XEvent()
        while True:
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, ctypes.byref(event))
                if event.type == self.notify_type:
                    now = time.monotonic()
                    self.xdamage.XDamageSubtract(self.display, self.damage, 0, 0)
                    self.x11.XFlush(self.display)
                    return now
            left = until - time.monotonic()
            if left <= 0:
                return None
            select.select([self.fd], [], [], left)

    def middle_row_lit(self):
        """Whether the screen's middle row shows anything but black: mapping a window can damage
        the screen before any picture is drawn in it."""
        width, height = self.connection.size()
        return self.connection.is_lit(0, height // 2, width, 1)

    def count(self, seconds):
        end = time.monotonic() + seconds
        frames = 0
        while self.wait(end) is not None:
            frames += 1
        return frames

    def close(self):
        self.connection.close()


def thread_times(pid):
    """{thread id: (name, CPU seconds)} of every thread of the process."""
    times = {}
    task_dir = f"/proc/{pid}/task"
    for tid in os.listdir(task_dir):
        try:
            with open(f"{task_dir}/{tid}/stat") as file:
                stat = file.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        # utime and stime are fields 14 and 15 of stat(5); fields[0] is field 3.
        times[tid] = (name, (int(fields[11]) + int(fields[12])) / CLOCK_TICKS)
    return times


def process_seconds(pid):
    """CPU seconds the process has used, all its threads together."""
    with open(f"/proc/{pid}/stat") as file:
        stat = file.read()
    fields = stat[stat.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as file:
        for line in file:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise Failure("no VmHWM in /proc status")


def program_command(args, bare=False):
    command = []
    if args.cpus:
        command += ["taskset", "-c", args.cpus]
    if bare:
        command.append(args.bare)
        command.append("--gpu" if args.renderer == "gpu" else "--cpu")
    else:
        command.append(os.path.join(args.bin, "vornix"))
        if args.renderer != "auto":
            command += ["--renderer", args.renderer]
    return command


def demo_env(display):
    env = {key: value for key, value in os.environ.items()
           if key not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER")}
    env.update(DISPLAY=display, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
    return env


def start(command, display, folder, stderr):
    return subprocess.Popen(command, cwd=folder, env=demo_env(display), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=stderr)


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def measure_run(args):
    width, height = args.size
    screen = VirtualScreen(width, height, args.cpus)
    work = tempfile.mkdtemp(prefix="vornix-measure-")
    process = None
    try:
        damage = ScreenDamage(screen.display)
        with open(os.path.join(work, "stderr.txt"), "wb") as stderr:
            process = start(program_command(args), screen.display, args.bin, stderr)
        damage.count(args.warmup)
        if process.poll() is not None:
            raise Failure(f"the demo ended with {process.returncode}: "
                          f"{open(os.path.join(work, 'stderr.txt')).read()}")
        # taskset execs the demo in the same process, so the pid is the demo's.
        before = thread_times(process.pid)
        # The X server draws every picture the demo presents: its work is the demo's cost too.
        server_before = process_seconds(screen.process.pid)
        started = time.monotonic()
        frames = damage.count(args.seconds)
        elapsed = time.monotonic() - started
        after = thread_times(process.pid)
        server = 100.0 * (process_seconds(screen.process.pid) - server_before) / elapsed
        rss = peak_rss_mb(process.pid)
        damage.close()
        threads = {}
        for tid, (name, seconds) in after.items():
            used = seconds - before.get(tid, (name, 0.0))[1]
            threads[f"{name}[{tid}]"] = 100.0 * used / elapsed
        total = sum(threads.values())
        result = {
            "size": f"{width}x{height}",
            "renderer": args.renderer,
            "cpus": args.cpus or "all",
            "seconds": round(elapsed, 1),
            "cpu_percent": round(total, 2),
            "x_server_cpu_percent": round(server, 2),
            "with_x_server_cpu_percent": round(total + server, 2),
            "fps": round(frames / elapsed, 2),
            "peak_rss_mb": round(rss, 1),
            "threads": len(after),
        }
        for name, percent in sorted(threads.items(), key=lambda item: -item[1]):
            result[f"thread_percent {name}"] = round(percent, 2)
        return result
    finally:
        if process is not None:
            stop(process)
        screen.close()
        shutil.rmtree(work, ignore_errors=True)


def time_to_first_picture(command, display, folder, damage):
    # Whatever the previous run left to report is read first.
    while damage.wait(time.monotonic() + 0.2) is not None:
        pass
    started = time.monotonic()
    process = start(command, display, folder, subprocess.DEVNULL)
    try:
        while True:
            shown = damage.wait(started + 20)
            if shown is None:
                raise Failure(f"{command[-1]}: nothing reached the screen within 20 s")
            if damage.middle_row_lit():
                return shown - started
    finally:
        stop(process)


def measure_startup(args):
    width, height = args.size
    screen = VirtualScreen(width, height, args.cpus)
    try:
        damage = ScreenDamage(screen.display)
        demo, bare = [], []
        # Interleaved, so a change in the machine's load touches both alike.
        for _ in range(args.runs):
            demo.append(time_to_first_picture(program_command(args), screen.display, args.bin,
                                              damage))
            bare.append(time_to_first_picture(program_command(args, bare=True), screen.display,
                                              args.bin, damage))
        damage.close()
        demo_ms = statistics.median(demo) * 1000
        bare_ms = statistics.median(bare) * 1000
        return {
            "size": f"{width}x{height}",
            "renderer": args.renderer,
            "cpus": args.cpus or "all",
            "runs": args.runs,
            "startup_ms": round(demo_ms, 1),
            "startup_low_ms": round(min(demo) * 1000, 1),
            "startup_high_ms": round(max(demo) * 1000, 1),
            "bare_sdl_startup_ms": round(bare_ms, 1),
            "startup_ratio": round(demo_ms / bare_ms, 3),
        }
    finally:
        screen.close()


def size(text):
    width, _, height = text.partition("x")
    return int(width), int(height)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("what", choices=("run", "startup"))
    parser.add_argument("--size", type=size, default=(1920, 1080))
    parser.add_argument("--renderer", choices=("auto", "gpu", "cpu"), default="auto")
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--warmup", type=float, default=3.0)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--cpus", help="CPU list for taskset -c, e.g. 0,1")
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "native", "bin"))
    parser.add_argument("--bare", default=os.path.join(ROOT, "build", "native", "bench", "bare_sdl"))
    parser.add_argument("--json", action="store_true")
    args = parser.parse_args()
    try:
        result = measure_run(args) if args.what == "run" else measure_startup(args)
    except Failure as failure:
        print(f"measure_demo.py: {failure}", file=sys.stderr)
        return 1
    if args.json:
        print(json.dumps(result))
    else:
        for name, value in result.items():
            print(f"{name} {value}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
