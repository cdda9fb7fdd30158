#!/usr/bin/env python3
"""Whole-process figures of vornix-capture making a video.

  measure_capture.py [--seconds S] [--first N] [--format mp4|webm|mkv] [--cpus LIST]
                     [--runs R] [--against-command-line] [-- EXTRA OPTIONS...]
      A video of S seconds of the demo (S * 70 frames from frame N; default 60 s from frame
      2001, when every layer is on) at the default scale: the encoding speed in frames a second
      and as a ratio to real time (70 frames a second), the processor time of the whole
      process, the peak resident memory (the kernel's maximum RSS, the figure /usr/bin/time -v
      reports) and the size of the file. With --cpus the tool runs on those processors only (as
      taskset -c does), and its encoders see only those. Each figure is the median of R runs,
      with the lowest and highest beside it.

      --against-command-line also runs what a user could write instead, in turn with the tool
      (tool, command line, tool, ...): the same frames as raw indices piped into the FFmpeg
      command line, which applies the palette (a 1D LUT of the 256 colours), enlarges the
      picture to 1920x1440 and encodes it with the same encoder settings as --quality draft,
      with the same soundtrack (rendered beforehand, as a WAV file, not timed). The ratios
      tool / command line of wall and processor time are taken pair by pair, and their median
      and spread reported.

Each figure is one line "name value" on stdout (--json for one JSON object). The tool is found
in --bin (default: build/native/bin of this checkout).
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO_RATE = 70

# What the command line gives FFmpeg's encoders: the settings of --quality draft (the table in
# tools/capture/video/encoder_settings.cpp, and the audio of video_writer.cpp).
COMMAND_LINE_ENCODERS = {
    "mp4": ["-c:v", "libx264", "-preset", "ultrafast", "-crf", "20",
            "-c:a", "aac", "-b:a", "192k", "-aac_coder", "fast"],
    "webm": ["-c:v", "libvpx-vp9", "-deadline", "realtime", "-speed", "9", "-tune-content",
             "screen", "-row-mt", "1", "-crf", "36", "-b:v", "0",
             "-c:a", "libopus", "-b:a", "160k"],
}


def timed(command, cpus, path, shell=False):
    """One run: its wall time, and the processor time and peak memory that wait4 reports for
    the process with every process it waited for (a shell's pipeline)."""
    def pin():
        if cpus:
            os.sched_setaffinity(0, cpus)

    start = time.monotonic()
    process = subprocess.Popen(command, preexec_fn=pin, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, shell=shell)
    errors = process.stderr.read().decode(errors="replace")
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.monotonic() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        shown = command if shell else " ".join(command)
        sys.exit(f"measure_capture: {shown} failed: {errors.strip()}")
    return {
        "seconds": elapsed,
        "cpu_seconds": usage.ru_utime + usage.ru_stime,
        "peak_rss_kb": usage.ru_maxrss,
        "file_bytes": os.path.getsize(path),
    }


def command_line(tool, frames, folder, video_format):
    """The shell pipeline a user would write, with its palette and soundtrack made first."""
    palette_path = os.path.join(folder, "demo.pal")
    subprocess.run([tool, "--frames", str(frames[0]), "--palette", palette_path], check=True,
                   stderr=subprocess.DEVNULL)
    palette = open(palette_path, "rb").read()
    lut = os.path.join(folder, "palette.cube")
    with open(lut, "w") as file:
        file.write("LUT_1D_SIZE 256\n")
        for index in range(256):
            red, green, blue = palette[3 * index:3 * index + 3]
            file.write(f"{red / 255:.6f} {green / 255:.6f} {blue / 255:.6f}\n")
    sound_video = os.path.join(folder, "sound.mkv")
    sound = os.path.join(folder, "sound.wav")
    subprocess.run([tool, "--frames", f"{frames[0]}-{frames[1]}", "--scale", "1", "--video",
                    sound_video], check=True, stderr=subprocess.DEVNULL)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", sound_video, "-vn", "-c:a", "pcm_s16le",
                    sound], check=True)
    output = os.path.join(folder, f"command-line.{video_format}")
    # Palette indices as grey, the LUT turning each grey level into its colour, the blocks by
    # nearest neighbour, then the encoder's 4:2:0.
    filters = (f"format=rgb24,lut1d=file={lut}:interp=nearest,"
               "scale=1920:1440:flags=neighbor,format=yuv420p")
    ffmpeg = ["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "gray", "-s",
              "320x200", "-framerate", str(DEMO_RATE), "-i", "-", "-i", sound, "-vf", filters,
              *COMMAND_LINE_ENCODERS[video_format], "-g", str(2 * DEMO_RATE), "-shortest",
              output]
    raw = [tool, "--frames", f"{frames[0]}-{frames[1]}", "--raw", "-"]
    quote = lambda words: " ".join(f"'{word}'" for word in words)
    return f"{quote(raw)} | {quote(ffmpeg)}", output


def spread(values, digits):
    return {"median": round(statistics.median(values), digits),
            "min": round(min(values), digits), "max": round(max(values), digits)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--first", type=int, default=2001)
    parser.add_argument("--format", choices=["mp4", "webm", "mkv"], default="mp4")
    parser.add_argument("--cpus", help="processor list such as 0,1")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--against-command-line", action="store_true")
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "native", "bin"))
    parser.add_argument("--json", action="store_true")
    parser.add_argument("extra", nargs="*", help="more vornix-capture options")
    arguments = parser.parse_args()

    cpus = {int(cpu) for cpu in arguments.cpus.split(",")} if arguments.cpus else None
    count = arguments.seconds * DEMO_RATE
    frames = (arguments.first, arguments.first + count - 1)
    tool = os.path.join(arguments.bin, "vornix-capture")
    extra = arguments.extra
    if arguments.against_command_line:
        if arguments.format not in COMMAND_LINE_ENCODERS:
            sys.exit("measure_capture: the command line is measured for mp4 and webm")
        extra = ["--quality", "draft", *extra]
    runs, others = [], []
    with tempfile.TemporaryDirectory(prefix="vornix-measure-") as folder:
        path = os.path.join(folder, f"capture.{arguments.format}")
        tool_command = [tool, "--frames", f"{frames[0]}-{frames[1]}", "--video", path, *extra]
        if arguments.against_command_line:
            other_command, other_path = command_line(tool, frames, folder, arguments.format)
        for _ in range(arguments.runs):
            runs.append(timed(tool_command, cpus, path))
            if arguments.against_command_line:
                others.append(timed(other_command, cpus, other_path, shell=True))

    def summary(measured, prefix):
        seconds = [run["seconds"] for run in measured]
        return {
            f"{prefix}seconds": spread(seconds, 2),
            f"{prefix}frames_per_second": spread([count / s for s in seconds], 1),
            f"{prefix}realtime_ratio": spread([count / s / DEMO_RATE for s in seconds], 2),
            f"{prefix}cpu_seconds": spread([run["cpu_seconds"] for run in measured], 1),
            f"{prefix}peak_rss_kb": spread([run["peak_rss_kb"] for run in measured], 0),
            f"{prefix}file_bytes": spread([run["file_bytes"] for run in measured], 0),
        }

    figures = {"frames": count, "runs": arguments.runs, **summary(runs, "")}
    if others:
        figures.update(summary(others, "command_line_"))
        figures["wall_ratio"] = spread(
            [a["seconds"] / b["seconds"] for a, b in zip(runs, others)], 3)
        figures["cpu_ratio"] = spread(
            [a["cpu_seconds"] / b["cpu_seconds"] for a, b in zip(runs, others)], 3)
    if arguments.json:
        print(json.dumps(figures))
    else:
        for name, value in figures.items():
            if isinstance(value, dict):
                value = f"{value['median']} (min {value['min']}, max {value['max']})"
            print(name, value)


if __name__ == "__main__":
    main()
