"""The fixtures of the native program's end-to-end cases. Each case is its own ctest test (one
pytest run each, see CMakeLists.txt), and everything a fixture makes is ended after the case,
whatever its outcome: the program's processes, then the virtual screens, then the case's
folder."""

import os
import shutil
import tempfile

import pytest

import program
from desktop import OUTPUT_DIR, ResizableScreen, Screen, TwoMonitorScreen


@pytest.fixture(autouse=True)
def built_program():
    """What ctest gives every case: the paths of the programs under test."""
    missing = [name for name in ("VORNIX_RUNTIME_DIR", "VORNIX_CAPTURE")
               if not os.environ.get(name)]
    assert not missing, " and ".join(missing) + " must be set (ctest sets them)"
    os.makedirs(OUTPUT_DIR, exist_ok=True)


@pytest.fixture
def work():
    """A folder of the case's own."""
    folder = tempfile.mkdtemp(prefix="vornix-e2e-")
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def screens():
    """Makes virtual screens: screens(width, height), resizable=True for one whose resolution
    can be changed, second_monitor=(width, height) for a desktop of two monitors, the second
    of that size to the right of the first."""
    made = []

    def make(width, height, resizable=False, second_monitor=None):
        if second_monitor:
            made.append(TwoMonitorScreen((width, height), second_monitor))
        else:
            made.append((ResizableScreen if resizable else Screen)(width, height))
        return made[-1]

    yield make
    for screen in reversed(made):
        screen.close()


@pytest.fixture
def vornix(work, screens):
    """Starts the program (program.Launcher); ended before the screens it is shown on."""
    launcher = program.Launcher(work)
    yield launcher
    launcher.end_all()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A failed case's report ends with what the program said on stderr."""
    report = (yield).get_result()
    launcher = item.funcargs.get("vornix")
    if report.failed and launcher is not None and os.path.exists(launcher.stderr_path):
        report.sections.append(("the program's stderr", launcher.stderr()))
