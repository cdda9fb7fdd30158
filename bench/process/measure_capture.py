#!/usr/bin/env python3
"""Whole-process figures of vornix-capture making a video.

  measure_capture.py [--seconds S] [--first N] [--format mp4|webm|mkv] [--cpus LIST]
                     [--runs R] [-- EXTRA OPTIONS...]
      A video of S seconds of the demo (S * 70 frames from frame N; default 60 s from frame
      2001, when every layer is on) at the default scale: the encoding speed in frames a second
      and as a ratio to real time (70 frames a second), the processor time of the whole
      process, the peak resident memory (the kernel's maximum RSS, the figure /usr/bin/time -v
      reports) and the size of the file. With --cpus the tool runs on those processors only (as
      taskset -c does), and its encoders see only those. The fastest of R runs is reported.

Each figure is one line "name value" on stdout (--json for one JSON object). The tool is found
in --bin (default: build/native/bin of this checkout).
"""

import argparse
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO_RATE = 70


def run_once(tool, frames, path, cpus, extra):
    command = [tool, "--frames", f"{frames[0]}-{frames[1]}", "--video", path] + extra

    def pin():
        if cpus:
            os.sched_setaffinity(0, cpus)

    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    result = subprocess.run(command, preexec_fn=pin, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    elapsed = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if result.returncode != 0:
        sys.exit(f"measure_capture: {' '.join(command)} failed: {result.stderr.strip()}")
    return {
        "seconds": elapsed,
        "cpu_seconds": (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime),
        "peak_rss_kb": after.ru_maxrss,
        "file_bytes": os.path.getsize(path),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--first", type=int, default=2001)
    parser.add_argument("--format", choices=["mp4", "webm", "mkv"], default="mp4")
    parser.add_argument("--cpus", help="processor list such as 0,1")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "native", "bin"))
    parser.add_argument("--json", action="store_true")
    parser.add_argument("extra", nargs="*", help="more vornix-capture options")
    arguments = parser.parse_args()

    cpus = {int(cpu) for cpu in arguments.cpus.split(",")} if arguments.cpus else None
    count = arguments.seconds * DEMO_RATE
    frames = (arguments.first, arguments.first + count - 1)
    tool = os.path.join(arguments.bin, "vornix-capture")
    with tempfile.TemporaryDirectory(prefix="vornix-measure-") as folder:
        path = os.path.join(folder, f"capture.{arguments.format}")
        runs = [run_once(tool, frames, path, cpus, arguments.extra)
                for _ in range(arguments.runs)]
    best = min(runs, key=lambda run: run["seconds"])
    figures = {
        "frames": count,
        "seconds": round(best["seconds"], 2),
        "frames_per_second": round(count / best["seconds"], 1),
        "realtime_ratio": round(count / best["seconds"] / DEMO_RATE, 2),
        "cpu_seconds": round(best["cpu_seconds"], 1),
        "peak_rss_kb": best["peak_rss_kb"],
        "file_bytes": best["file_bytes"],
    }
    if arguments.json:
        print(json.dumps(figures))
    else:
        for name, value in figures.items():
            print(name, value)


if __name__ == "__main__":
    main()
