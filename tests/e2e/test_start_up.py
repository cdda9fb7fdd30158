"""Starting the program: its options, the installed folder, and every start-up failure, each with
its message on stderr and, where a display is there, in a box."""

import os
import signal
import subprocess
import time

import pytest

from program import BUILD_DIR, NO_DISPLAY_MESSAGE, RUNTIME_DIR, base_env, read_text, \
    session_processes, unused_display, wait_exit, write_bytes

# What the program says about its command line, by options, and the exit status it gives.
USAGE = [(["--help"], 0), (["--version"], 0), (["--bogus"], 2), (["--renderer"], 2),
         (["--renderer", "fast"], 2), (["--verbose", "extra"], 2), (["--renderer=cpu", "-v"], 2)]

# What --verbose says of the renderer taken, by options. Xvfb offers no direct rendering, so the
# choice made by itself is the CPU.
RENDERER_SAID = [(["--verbose"], "vornix: renderer cpu ("),
                 (["--verbose", "--renderer", "gpu"], "vornix: renderer gpu ("),
                 (["--renderer=cpu", "--verbose"], "vornix: renderer cpu (")]


def test_options_are_read_in_one_place(screens, vornix):
    """--help lists the options and --version names the release; anything else the program
    does not know is one line on stderr and exit status 2, before anything is shown; --verbose
    says which renderer was taken."""
    for options, expected in USAGE:
        result = subprocess.run([os.path.join(RUNTIME_DIR, "vornix"), *options], cwd=RUNTIME_DIR,
                                env=base_env(SDL_AUDIODRIVER="dummy"), capture_output=True,
                                text=True, timeout=20)
        assert result.returncode == expected, \
            f"{options}: exit status {result.returncode}, expected {expected}"
        if options == ["--version"]:
            assert result.stdout.startswith(f"vornix {os.environ['VORNIX_VERSION']}\n"), \
                f"--version: {result.stdout!r}"
            assert result.stderr == "", f"--version: stderr {result.stderr!r}"
        elif expected == 0:
            for option in ("--renderer", "--verbose", "--help", "--version"):
                assert option in result.stdout, f"--help does not list {option}: {result.stdout!r}"
            assert result.stderr == "", f"--help: stderr {result.stderr!r}"
        else:
            lines = result.stderr.splitlines()
            assert len(lines) == 1 and lines[0].startswith("vornix: "), \
                f"{options}: stderr {result.stderr!r}, expected one line"
            assert result.stdout == "", f"{options}: stdout {result.stdout!r}"

    for options, said in RENDERER_SAID:
        screen = screens(640, 400)
        process = vornix.start(base_env(**screen.env(), SDL_AUDIODRIVER="dummy"), options)
        window = screen.wait_for_window()
        screen.xdotool("key", "--window", window, "Escape")
        assert wait_exit(process) == 0, f"{options}: exit code not 0 after Escape"
        lines = [line for line in vornix.stderr().splitlines() if line.startswith(said)]
        assert len(lines) == 1, f"{options}: stderr {vornix.stderr()!r}, expected {said}"
        screen.close()


def test_installed_folder_holds_a_working_program(vornix, work):
    """cmake --install --strip lays the programs out as Debian lays out a game: the launcher
    and the capture tool's link in games/, the stripped programs, the plug-in and a link to the
    module in lib/games/vornix, the licence in share/doc/vornix. The launcher, started from
    another folder, finds the plug-in (it gets as far as the display), and the capture tool
    says its version."""
    assert BUILD_DIR, "VORNIX_BUILD_DIR is not set"
    prefix = os.path.join(work, "installed")
    subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix, "--strip"],
                   check=True, stdout=subprocess.DEVNULL, timeout=60)
    private = os.path.join(prefix, "lib", "games", "vornix")
    assert sorted(os.listdir(private)) == ["npmod32.so", "vobbel.mod", "vornix",
                                           "vornix-capture"], \
        f"{private} holds {sorted(os.listdir(private))}"
    for name in ("npmod32.so", "vornix", "vornix-capture"):
        sections = subprocess.run(["readelf", "-S", os.path.join(private, name)],
                                  capture_output=True, text=True, check=True).stdout
        assert ".symtab" not in sections and ".debug_info" not in sections, \
            f"{name} is not stripped"
    module = os.path.join(prefix, "share", "games", "vornix", "vobbel.mod")
    assert os.path.samefile(os.path.join(private, "vobbel.mod"), module), \
        "lib/games/vornix/vobbel.mod is not the installed module"
    with open(module, "rb") as installed, \
            open(os.path.join(RUNTIME_DIR, "vobbel.mod"), "rb") as built:
        assert installed.read() == built.read(), "the installed module is not the built one"
    # The licence is the copyright file's Expat text, line for line.
    documents = os.path.join(prefix, "share", "doc", "vornix")
    assert sorted(os.listdir(documents)) == ["NOTICES", "changelog.gz", "copyright"], \
        f"share/doc/vornix holds {sorted(os.listdir(documents))}"
    copyright_lines = read_text(os.path.join(documents, "copyright")).splitlines()
    licence = read_text(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                     "LICENSE")).splitlines()
    assert all((" " + line if line else " .") in copyright_lines for line in licence), \
        "the copyright file does not hold LICENSE"

    elsewhere = vornix.folder_with()
    launcher = os.path.join(prefix, "games", "vornix")
    code = wait_exit(vornix.start(base_env(SDL_AUDIODRIVER="dummy"), folder=elsewhere,
                                  command=[launcher]))
    assert code == 0, f"exit code {code}"
    assert NO_DISPLAY_MESSAGE in vornix.stderr().splitlines(), f"stderr: {vornix.stderr()!r}"
    version = subprocess.run([os.path.join(prefix, "games", "vornix-capture"), "--version"],
                             cwd=elsewhere, capture_output=True, text=True, timeout=20)
    assert version.stdout.startswith(f"vornix-capture {os.environ['VORNIX_VERSION']}\n"), \
        f"vornix-capture --version: {version.stdout!r}"


def test_deleted_working_folder_is_an_invalid_path(vornix, work):
    """A working folder that no longer exists cannot be resolved: "Invalid path", exit -1."""
    # The shell removes the folder it stands in, then becomes the program.
    process = vornix.start(base_env(), folder=work, command=[
        "sh", "-c", 'mkdir gone && cd gone && rmdir ../gone && exec "$0"',
        os.path.join(RUNTIME_DIR, "vornix")])
    code = wait_exit(process)
    assert code == 255, f"exit code {code}, expected -1 (255)"
    assert vornix.stderr().splitlines() == ["Invalid path"], f"stderr: {vornix.stderr()!r}"


def test_no_display_fails_at_the_first_display_step(vornix):
    """With no X server to show the demo on, SDL would fall back to a driver that shows nothing
    and the demo would run unseen: that is the first display step failing, in the environment
    a user has (no driver named). A driver the user names is taken as asked."""
    for name, env in [("DISPLAY unset", base_env(force_x11=False, SDL_AUDIODRIVER="dummy")),
                      ("DISPLAY with no server",
                       base_env(force_x11=False, DISPLAY=unused_display(),
                                SDL_AUDIODRIVER="dummy"))]:
        code = wait_exit(vornix.start(env))
        lines = vornix.stderr().splitlines()
        assert code == 0, f"{name}: exit code {code}, stderr: {lines!r}"
        assert NO_DISPLAY_MESSAGE in lines, f"{name}: stderr: {lines!r}"

    process = vornix.start(base_env(force_x11=False, SDL_VIDEODRIVER="offscreen",
                                    SDL_AUDIODRIVER="dummy"))
    time.sleep(1.5)
    assert process.poll() is None, \
        f"the offscreen driver asked for by name was refused: {vornix.stderr()!r}"
    process.terminate()
    assert wait_exit(process) == 0, "exit code not 0 after SIGTERM on the offscreen driver"


def loader_reason(folder):
    """What the loader says of a plug-in missing from folder."""
    return f"{os.path.realpath(folder)}/npmod32.so: cannot open shared object file: No such " \
        "file or directory"


def test_missing_plugin_shows_one_box_and_takes_no_screen(screens, vornix):
    """Without npmod32.so: one small box, no full-screen window, its text on stderr; OK ends the
    program with 0."""
    screen = screens(640, 400)
    folder = vornix.folder_with("vornix", "vobbel.mod")
    process = vornix.start(base_env(**screen.env()), folder=folder)
    wait_for_the_box(screen, process)
    time.sleep(0.5)
    windows = screen.named_windows()
    assert len(windows) == 1, f"{len(windows)} windows named Vornix, expected the one box"
    window, width, height = windows[0]
    assert width < 640 and height < 400, f"the box is {width}x{height}: the screen was taken"
    # The loader's reason first, then the box's own text.
    expected = [loader_reason(folder), "Unable to load npmod32.so"]
    assert vornix.stderr().splitlines() == expected, f"stderr: {vornix.stderr()!r}"
    assert process.poll() is None, "the program did not wait for the box"
    screen.xdotool("key", "--window", window, "Return")
    code = wait_exit(process)
    assert code == 0, f"exit code {code}"


def wait_for_the_box(screen, process):
    """The one small window named Vornix, once the program shows it."""
    deadline = time.monotonic() + 15
    while not screen.named_windows() and time.monotonic() < deadline:
        assert process.poll() is None, f"vornix ended with {process.returncode}"
        time.sleep(0.1)
    windows = screen.named_windows()
    assert len(windows) == 1, f"{len(windows)} windows named Vornix, expected the one box"
    return windows[0]


def test_a_signal_takes_the_box_along(screens, vornix):
    """SIGTERM, SIGINT or SIGHUP while a start-up failure is shown in its box: the program ends
    with 0 at once, as the box's OK would end it, and the box (SDL's process of its own) goes
    with it: no window is left, nor any process of the program's session."""
    screen = screens(640, 400)
    folder = vornix.folder_with("vornix", "vobbel.mod")
    for ending in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        process = vornix.start(base_env(**screen.env()), folder=folder, new_session=True)
        wait_for_the_box(screen, process)
        time.sleep(0.3)
        process.send_signal(ending)
        code = wait_exit(process, timeout=5)
        assert code == 0, f"exit code {code} after {ending.name}"
        time.sleep(0.3)
        left = session_processes(process.pid)
        assert not left, f"processes left running after {ending.name}: {left}"
        assert not screen.named_windows(), f"the box is still shown after {ending.name}"


def test_missing_plugin_without_display_tells_on_stderr(vornix):
    folder = vornix.folder_with("vornix", "vobbel.mod")
    code = wait_exit(vornix.start(base_env(), folder=folder))
    assert code == 0, f"exit code {code}"
    lines = vornix.stderr().splitlines()
    assert "Unable to load npmod32.so" in lines, f"stderr: {lines!r}"
    assert loader_reason(folder) in lines, f"the loader's reason is missing: {lines!r}"
    # Nothing after the plug-in was tried: no display step ran, so it has nothing to say.
    assert "DirectDraw" not in vornix.stderr(), f"stderr: {vornix.stderr()!r}"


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


@pytest.mark.parametrize("kind", UNLOADABLE_PLUGINS)
def test_unloadable_plugin_tells_the_loaders_reason(vornix, kind):
    """A plug-in that cannot be loaded (UNLOADABLE_PLUGINS[kind]): the box's text as always,
    and on stderr what was found wrong with the file, naming it; the program ends with 0."""
    folder = vornix.folder_with("vornix", "vobbel.mod")
    UNLOADABLE_PLUGINS[kind](os.path.join(folder, "npmod32.so"))
    code = wait_exit(vornix.start(base_env(), folder=folder))
    assert code == 0, f"exit code {code}, stderr: {vornix.stderr()!r}"
    lines = vornix.stderr().splitlines()
    assert "Unable to load npmod32.so" in lines, f"stderr: {lines!r}"
    reason = [line for line in lines if line.startswith(os.path.realpath(folder) +
                                                       "/npmod32.so: ")]
    assert len(reason) == 1 and "No such file" not in reason[0], \
        f"no reason for this file: {lines!r}"
    print(reason[0])
