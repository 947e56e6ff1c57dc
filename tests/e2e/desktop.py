"""Harness for the end-to-end tests: the real quimbly binary on a private X display.

run-e2e.sh starts every test process under its own Xvfb server and D-Bus session. Here each test
gets its own sandbox (working folder with its own tags.dat, runtime folder, home), a window manager
(and a tray host when asked), and helpers that drive the program from outside with real X input
(xdotool) and read its state from outside through AT-SPI and the X window tree. Nothing reaches
into the program by any other way.

Waiting is always for a condition with a time limit, never a fixed sleep: the limits are generous
because a loaded machine or a sanitizer build is slow, and a passing test never waits them out.
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import warnings

# pyatspi itself calls deprecated Atspi functions; their warnings would only bury the test output.
warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
import pyatspi  # noqa: E402

MAIN_TITLE = "Квимбли"
ABOUT_TITLE_PREFIX = "About QUIMBLY"
ABOUT_CLOSE_LINK = "Закрыть окно"

SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|: runtime error: ")

# How long a condition may take to come true: start-up of a sanitizer build under Xvfb takes a few
# seconds on a busy machine.
TIMEOUT = float(os.environ.get("QUIMBLY_E2E_TIMEOUT", "20"))


def setting(name):
    """A path the build hands over through the environment (see tests/e2e/CMakeLists.txt)."""
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} is not set: run the end-to-end tests through CTest")
    return value


class Timeout(AssertionError):
    pass


class Hopeless(AssertionError):
    """Raised by a condition when what it waits for can no longer happen: ends the wait at once."""


def wait_for(what, condition, timeout=TIMEOUT, interval=0.05):
    """Polls condition() until it returns something true and returns that.

    AT-SPI calls fail while a window is being built or torn down; such errors count as "not yet",
    and the last one is reported if time runs out. Hopeless ends the wait at once.
    """
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Hopeless:
            raise
        except Exception as error:  # noqa: BLE001 - any failure here only means "not yet"
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


def ordinal_sorted(names):
    """Names in the program's order: UTF-16 code unit by code unit, a proper prefix first."""
    return sorted(names, key=lambda name: name.encode("utf-16-be"))


def names_in_source(text):
    """The element names of a reference source (data/reference.txt format), in file order.

    A record line begins with ">>:" and its name starts at the sixth character and runs up to the
    first ">", space or line end.
    """
    names = []
    for line in text.splitlines():
        if line.startswith(">>:"):
            rest = line[5:]
            end = min((i for i in (rest.find(">"), rest.find(" ")) if i >= 0), default=len(rest))
            names.append(rest[:end])
    return names


def bundled_names():
    """The element names of the reference the build packs into tags.dat, in file order."""
    with open(os.path.join(setting("QUIMBLY_SOURCE_DIR"), "data", "reference.txt"), encoding="utf-8") as file:
        return names_in_source(file.read())


def run(*command, timeout=TIMEOUT):
    """Runs a helper tool to its end and returns its standard output; a failure shows its errors."""
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed with status {result.returncode}:\n"
                             f"{result.stdout}{result.stderr}")
    return result.stdout


# --- X window tree ------------------------------------------------------------------------------


def x_windows(name_regex, pid=None):
    """Ids of the visible top-level windows whose title matches, optionally of one process."""
    command = ["xdotool", "search", "--onlyvisible", "--name", name_regex]
    if pid is not None:
        command[2:2] = ["--all", "--pid", str(pid)]
    result = subprocess.run(command, capture_output=True, text=True, timeout=TIMEOUT)
    return [int(line) for line in result.stdout.split()]


def x_windows_by_class(class_regex):
    """Ids of the windows whose class name matches (the tray host's panel has no title)."""
    result = subprocess.run(["xdotool", "search", "--classname", class_regex], capture_output=True, text=True,
                            timeout=TIMEOUT)
    return [int(line) for line in result.stdout.split()]


def x_focus():
    """The top-level window that has the keyboard focus."""
    return int(run("xdotool", "getwindowfocus").strip())


def x_regex(text):
    """A regular expression (POSIX extended, as xdotool takes) that matches exactly text."""
    return "^" + "".join("\\" + c if c in ".[]()*+?{}|^$\\" else c for c in text) + "$"


def x_geometry(window):
    """Where an X window is on the screen: x, y, width, height."""
    fields = dict(line.strip().split(":", 1) for line in run("xwininfo", "-id", str(window)).splitlines()
                  if ":" in line)
    return tuple(int(fields[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def press_keys(*keys):
    """Real key presses through the X test extension, into the focused window."""
    run("xdotool", "key", "--clearmodifiers", *keys)


def click_at(x, y, button=1):
    run("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))


# --- AT-SPI ---------------------------------------------------------------------------------------


def fresh(accessible):
    """The accessible with its cached names, states and children dropped.

    AT-SPI keeps what it has read and relies on change events to update it; the harness runs no
    event loop, so every read that may see a change starts from a cleared cache.
    """
    accessible.clear_cache()
    return accessible


def application(pid):
    """The accessible application of a process, or None while it has not registered yet."""
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.get_process_id() == pid:
            return fresh(app)
    return None


def states(accessible):
    return {pyatspi.stateToString(state) for state in fresh(accessible).getState().getStates()}


def is_showing(accessible):
    return "showing" in states(accessible)


def find_all(root, role=None, name=None, predicate=None):
    """Descendants of root (depth first) with the given role name and accessible name."""
    found = []
    stack = [fresh(root)]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        if node is not root and (role is None or node.getRoleName() == role) and (name is None or node.name == name):
            if predicate is None or predicate(node):
                found.append(node)
        stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
    return found


def find(root, role=None, name=None, predicate=None):
    matches = find_all(root, role, name, predicate)
    return matches[0] if matches else None


def top_windows(app):
    """The showing top-level windows of an application."""
    windows = (app.getChildAtIndex(i) for i in range(app.childCount))
    return [window for window in windows if window is not None and is_showing(window)]


def list_items(list_accessible):
    items = fresh(list_accessible)
    return [items.getChildAtIndex(i).name for i in range(items.childCount)]


def extents(accessible):
    """Where the widget is on the screen: x, y, width, height."""
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def centre(accessible):
    x, y, width, height = extents(accessible)
    return x + width // 2, y + height // 2


def click(accessible, button=1):
    """A real mouse click in the middle of a widget, where AT-SPI says it is on the screen."""
    click_at(*centre(accessible), button=button)


def describe(root, depth=0):
    """The accessible tree as indented text, for the artifacts of a test."""
    if root is None:
        return ""
    try:
        line = f"{'  ' * depth}{root.getRoleName()} {root.name!r} {sorted(states(root))}\n"
        return line + "".join(describe(root.getChildAtIndex(i), depth + 1) for i in range(min(root.childCount, 50)))
    except Exception as error:  # noqa: BLE001 - a window may vanish while it is described
        return f"{'  ' * depth}<gone: {error!r}>\n"


# --- The desktop and the program ------------------------------------------------------------------


class Desktop:
    """A window manager (openbox) on the test's X display and, when asked, a tray host (trayer)."""

    def __init__(self, artifacts):
        self.processes = []
        self.log_path = os.path.join(artifacts, "desktop.log")
        self.log = open(self.log_path, "w")
        self.panel = None

    def start(self, tray=False):
        self._start_window_manager()
        if tray:
            if not shutil.which("trayer"):
                raise RuntimeError("trayer is missing: install the test packages with scripts/deps.sh test")
            self._start("trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200",
                        "--height", "30", "--transparent", "false")
            self.panel = wait_for("the tray host's panel", lambda: x_windows_by_class("^panel$"))[0]

    def _start(self, *command):
        process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def _start_window_manager(self):
        openbox = self._start("openbox", "--sm-disable")
        wait_for("the window manager", lambda: self._window_manager_ready(openbox))

    def _window_manager_ready(self, openbox):
        if openbox.poll() is not None:
            self.log.flush()
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                raise Hopeless(f"openbox ended with status {openbox.returncode}:\n{log.read()}")
        # An EWMH window manager announces itself on the root window once it manages windows.
        return "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")

    def close(self):
        for process in reversed(self.processes):
            stop(process)
        self.log.close()


def stop(process):
    """Ends a process the harness started, politely first."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Sandbox:
    """What one test run of the program sees of the machine: its own working folder (where it looks
    for tags.dat), runtime folder (where its single-instance lock lives) and home."""

    def __init__(self, root):
        self.root = root
        self.workdir = os.path.join(root, "work")
        self.runtime = os.path.join(root, "runtime")
        self.home = os.path.join(root, "home")
        for path in (self.workdir, self.runtime, self.home):
            os.makedirs(path)
        # Qt ignores a runtime folder that is open to others and falls back to a shared one.
        os.chmod(self.runtime, 0o700)
        self.env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.runtime, QT_QPA_PLATFORM="xcb",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.env.setdefault("LANG", "C.UTF-8")
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            self.env.pop(name, None)

    @property
    def tags_path(self):
        return os.path.join(self.workdir, "tags.dat")

    def copy_bundled_tags(self):
        shutil.copyfile(setting("QUIMBLY_TAGS"), self.tags_path)

    def pack_tags(self, source_text):
        """Writes tags.dat from a reference source through the project's own packer."""
        source = os.path.join(self.root, "reference.txt")
        with open(source, "w", encoding="utf-8") as file:
            file.write(source_text)
        run(setting("QUIMBLY_PACK"), source, self.tags_path)


class Program:
    """One run of the program, started in a working folder with the sandbox's environment."""

    def __init__(self, binary, cwd, env, log_prefix):
        self.stdout_path = log_prefix + "-stdout.txt"
        self.stderr_path = log_prefix + "-stderr.txt"
        with open(self.stdout_path, "w") as stdout, open(self.stderr_path, "w") as stderr:
            self.process = subprocess.Popen([binary], cwd=cwd, env=env, stdout=stdout, stderr=stderr)
        self.pid = self.process.pid

    def running(self):
        return self.process.poll() is None

    def exit_status(self, timeout=TIMEOUT):
        """Waits for the process to end and gives its exit status (negative: killed by a signal)."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for process {self.pid} to end") from None

    def kill_hard(self):
        """Kills it the way a crash would: no chance to clean up its lock."""
        os.kill(self.pid, signal.SIGKILL)
        return self.exit_status()

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as file:
            return file.read()

    def app(self):
        return application(self.pid)


class DesktopTestCase(unittest.TestCase):
    """Base of the tests: a fresh sandbox and desktop per test, artifacts under the build tree.

    Every stage's screenshot goes to <build>/e2e-artifacts/<test>/NN-stage.png, together with each
    program's output and, at the end, the accessible tree of every program still running.
    """

    with_tray = False

    def setUp(self):
        test_name = self.id().split(".", 1)[-1]
        self.artifacts = os.path.join(setting("QUIMBLY_E2E_ARTIFACTS"), test_name)
        shutil.rmtree(self.artifacts, ignore_errors=True)
        os.makedirs(self.artifacts)
        print(f"\nartifacts: {self.artifacts}", flush=True)
        self.shot_number = 0
        self.programs = []

        root = tempfile.mkdtemp(prefix="quimbly-e2e-")
        self.addCleanup(shutil.rmtree, root, ignore_errors=True)
        self.sandbox = Sandbox(root)

        self.desktop = Desktop(self.artifacts)
        self.addCleanup(self.desktop.close)
        self.desktop.start(tray=self.with_tray)
        self.addCleanup(self._finish)

    def _finish(self):
        self.screenshot("end")
        with open(os.path.join(self.artifacts, "accessible-tree.txt"), "w") as file:
            for program in self.programs:
                if program.running():
                    file.write(f"process {program.pid}\n{describe(program.app())}\n")
        for program in self.programs:
            stop(program.process)
        # A sanitizer build reports memory and undefined-behaviour errors on stderr, whatever the
        # outcome the test looked at.
        for program in self.programs:
            report = [line for line in program.stderr().splitlines() if SANITIZER_REPORT.search(line)]
            if report:
                self.fail(f"process {program.pid} reported errors (see {program.stderr_path}):\n" + "\n".join(report))

    def screenshot(self, stage):
        self.shot_number += 1
        path = os.path.join(self.artifacts, f"{self.shot_number:02d}-{stage}.png")
        subprocess.run(["/usr/bin/import", "-window", "root", path], capture_output=True, timeout=TIMEOUT)
        print(f"screenshot: {path}", flush=True)
        return path

    # --- Starting and reading the program ---

    def start(self, binary=None, cwd=None):
        """Starts the program in the sandbox (by default the built binary in the working folder)."""
        name = f"program{len(self.programs) + 1}"
        program = Program(binary or setting("QUIMBLY_BINARY"), cwd or self.sandbox.workdir, self.sandbox.env,
                          os.path.join(self.artifacts, name))
        self.programs.append(program)
        return program

    def window(self, program, predicate, what, unexpected_box=False):
        """Waits for a showing top-level window of the program that satisfies predicate.

        With unexpected_box, a message box that shows up instead ends the wait with its text.
        """
        def found():
            if not program.running():
                raise Hopeless(f"the program ended (status {program.process.returncode}) instead of showing {what}"
                               f"; its errors:\n{program.stderr()}")
            app = program.app()
            if not app:
                return None
            windows = top_windows(app)
            if unexpected_box:
                for box in (window for window in windows if window.getRoleName() == "alert"):
                    texts = [label.name for label in find_all(box, "label") if label.name]
                    raise Hopeless(f"a message box {box.name!r} showed up instead of {what}: {texts}")
            return next((window for window in windows if predicate(window)), None)
        window = wait_for(f"{what} of process {program.pid}", found)
        self.settle(program, window)
        return window

    def settle(self, program, window):
        """Waits until a window is on the screen where AT-SPI says it is.

        The window manager frames and places a window after it is mapped; until the program has
        seen that, the positions AT-SPI reports, and so the points clicked, are off.
        """
        xid = wait_for(f"the X window {window.name!r} of process {program.pid}",
                       lambda: x_windows(x_regex(window.name), pid=program.pid))[0]
        wait_for(f"the window {window.name!r} to settle", lambda: extents(window) == x_geometry(xid))
        return xid

    def main_window(self, program):
        return self.window(program, lambda w: w.name == MAIN_TITLE and find(w, "list") is not None,
                           "the main window", unexpected_box=True)

    def message_box(self, program, title=None):
        return self.window(program, lambda w: w.getRoleName() == "alert" and (title is None or w.name == title),
                           f"a message box {title!r}" if title else "a message box")

    def wait_for_startup(self, program):
        """Waits through start-up and returns the main window.

        Start-up shows the About window modally before the main window; it is closed the way a user
        does, with its "Закрыть окно" link. A program that shows no About window goes straight on.
        """
        first = self.window(program, lambda w: w.name.startswith(ABOUT_TITLE_PREFIX) or w.name == MAIN_TITLE,
                            "the About window or the main window", unexpected_box=True)
        if first.name.startswith(ABOUT_TITLE_PREFIX):
            self.screenshot("about-at-start-up")
            link = wait_for("the About window's close link", lambda: find(first, name=ABOUT_CLOSE_LINK))
            click(link)
        return self.main_window(program)

    def expand_list(self, window):
        """Presses Command1 (">>") with the mouse and returns the element list once it shows."""
        command1 = find(window, "push button", "Развернуть список")
        self.assertIsNotNone(command1, "Command1 (Развернуть список) is missing")
        click(command1)
        wait_for("Command1 to turn into Свернуть список", lambda: find(window, "push button", "Свернуть список"))
        element_list = find(window, "list", "Список элементов")
        wait_for("the element list to show", lambda: is_showing(element_list))
        return element_list

    def close_message_box(self, program, box):
        """Closes a message box with Return, typed on the keyboard once the box has the focus."""
        window = self.settle(program, box)
        wait_for("the keyboard focus in the message box", lambda: x_focus() == window)
        press_keys("Return")
