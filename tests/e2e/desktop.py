"""Harness for the end-to-end tests: the real quimbly binary on a private X display.

run-e2e.sh starts every test process under its own Xvfb server and D-Bus session. Here each test
gets its own sandbox (working folder with its own tags.dat, runtime folder, home), a window manager
(and a tray host when asked), and helpers that drive the program from outside with real X input
(xdotool) and read its state from outside through AT-SPI and the X window tree. Nothing reaches
into the program by any other way.

Waiting is always for a condition with a time limit, never a fixed sleep: the limits are generous
because a loaded machine or a sanitizer build is slow, and a passing test never waits them out.
"""

import collections
import glob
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
from gi.repository import GLib  # noqa: E402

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


def article_in_source(text, name):
    """The article of an element in a reference source, as the main window shows it: the element
    line (Label1), the attributes line (Label2, empty when there is none) and the text (Text2, one
    line each, in file order)."""
    lines = text.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith(">>:") and names_in_source(line) == [name])
    element, attributes, body = "Элемент: " + lines[start][3:], "", []
    for line in lines[start + 1:]:
        if line in (">>:", "-\\*"):
            break
        if line.startswith("##:"):
            attributes = "Атрибуты: " + line[3:]
        else:
            body.append(line)
    return element, attributes, body


def bundled_source():
    with open(os.path.join(setting("QUIMBLY_SOURCE_DIR"), "data", "reference.txt"), encoding="utf-8") as file:
        return file.read()


def bundled_names():
    """The element names of the reference the build packs into tags.dat, in file order."""
    return names_in_source(bundled_source())


def run(*command, timeout=TIMEOUT):
    """Runs a helper tool to its end and returns its standard output; a failure shows its errors."""
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed with status {result.returncode}:\n"
                             f"{result.stdout}{result.stderr}")
    return result.stdout


# --- X window tree ------------------------------------------------------------------------------


def x_windows(name_regex, pid=None, visible=True):
    """Ids of the top-level windows whose title matches, optionally of one process; by default
    only those on the screen (mapped), otherwise also hidden and minimised ones."""
    command = ["xdotool", "search", "--name", name_regex]
    if visible:
        command[2:2] = ["--onlyvisible"]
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


def x_property(window, name):
    """The value of a window property as xprop prints it after "=", or None when it is not set."""
    result = subprocess.run(["xprop", "-id", str(window), name], capture_output=True, text=True, timeout=TIMEOUT)
    _, equals, value = result.stdout.partition("=")
    return value.strip() if result.returncode == 0 and equals else None


def x_active_window():
    """The window the window manager takes for the active one (_NET_ACTIVE_WINDOW), or None."""
    match = re.search(r"window id # (0x[0-9a-f]+)", run("xprop", "-root", "_NET_ACTIVE_WINDOW"))
    return int(match.group(1), 16) if match else None


def x_window_types(window):
    """The kinds of window the program asks for (_NET_WM_WINDOW_TYPE), most wanted first."""
    value = x_property(window, "_NET_WM_WINDOW_TYPE")
    return [atom.strip() for atom in value.split(",")] if value else []


def x_net_wm_states(window):
    """The window manager's states of a window (_NET_WM_STATE), such as _NET_WM_STATE_HIDDEN."""
    value = x_property(window, "_NET_WM_STATE")
    return {atom.strip() for atom in value.split(",")} if value else set()


def x_wm_state(window):
    """The ICCCM state the window manager gives a top-level window: Normal, Iconic, Withdrawn or
    None when it has none (never mapped)."""
    result = subprocess.run(["xprop", "-id", str(window), "WM_STATE"], capture_output=True, text=True,
                            timeout=TIMEOUT)
    match = re.search(r"window state: (\w+)", result.stdout)
    return match.group(1) if match else None


def x_viewable(window):
    """Whether a window is on the screen: mapped, and all its ancestors too. False once it is gone."""
    result = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True, timeout=TIMEOUT)
    return result.returncode == 0 and "Map State: IsViewable" in result.stdout


def press_keys(*keys):
    """Real key presses through the X test extension, into the focused window."""
    run("xdotool", "key", "--clearmodifiers", *keys)


def type_text(text):
    """Types text with real key presses into the focused window."""
    run("xdotool", "type", "--clearmodifiers", text)


def pointer():
    """Where the mouse pointer is: x, y."""
    fields = dict(field.split(":", 1) for field in run("xdotool", "getmouselocation").split())
    return int(fields["x"]), int(fields["y"])


def move_pointer(x, y):
    """Moves the mouse pointer and waits until the X server has it there.

    Not `mousemove --sync`: xdotool 3.20160805 then waits for the pointer to move, and when it is
    already at the place it gives up only after 15 s (a second click at the same place, such as the
    close link of the next About window).
    """
    run("xdotool", "mousemove", str(x), str(y))
    wait_for(f"the pointer at {x},{y}", lambda: pointer() == (x, y))


def click_at(x, y, button=1):
    move_pointer(x, y)
    run("xdotool", "click", str(button))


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


# Roles whose children are only the items of a list: a search for anything else need not read the
# hundreds of items of the element list, one bus call each.
LISTS = {"list", "list box", "table", "tree table"}
LIST_ITEMS = {None, "list item", "table cell"}


def find_all(root, role=None, name=None, predicate=None):
    """Descendants of root (depth first) with the given role name and accessible name."""
    found = []
    stack = [fresh(root)]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        node_role = node.getRoleName()
        if node is not root and (role is None or node_role == role) and (name is None or node.name == name):
            if predicate is None or predicate(node):
                found.append(node)
        if node is root or node_role not in LISTS or role in LIST_ITEMS:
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


def text_of(accessible):
    """What an editable text field holds, as the program shows it."""
    return fresh(accessible).queryText().getText(0, -1)


def article_line(window, field):
    """The element line ("Элемент") or the attributes line ("Атрибуты") of the main window. Its
    accessible name is its whole line, or the field's name while it is empty; its text interface
    holds the line as shown."""
    return find(window, "label", predicate=lambda label: label.name == field or label.name.startswith(field + ":"))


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


class AccessibleEvents:
    """Accessible events of some kinds, collected as the programs send them.

    Some things never appear in the accessible tree: Qt leaves popup menus out of the children of
    their application, so a menu is found through the event that tells it is showing. A program
    sends only the events that somebody listens to, and asks who listens when it starts: create
    this before starting the program. The events wait in the session bus until collect() reads them.
    """

    def __init__(self, *kinds):
        self.kinds = kinds
        self.events = []
        for kind in kinds:
            pyatspi.Registry.registerEventListener(self.events.append, kind)

    def collect(self):
        """All the events so far, those not yet read included."""
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return self.events

    def close(self):
        for kind in self.kinds:
            pyatspi.Registry.deregisterEventListener(self.events.append, kind)


def gray_pixels(image, box):
    """The grey levels (0 to 255) of a box of an image file, row by row."""
    x, y, width, height = box
    data = subprocess.run(["/usr/bin/convert", image, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                           "-colorspace", "gray", "-depth", "8", "pgm:-"], capture_output=True, timeout=TIMEOUT,
                          check=True).stdout
    header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    columns, rows = int(header.group(1)), int(header.group(2))
    pixels = data[header.end():]
    return [pixels[row * columns:(row + 1) * columns] for row in range(rows)]


def stroke_width(image, box):
    """How thick the strokes of the text in a box of a screenshot are: the mean length of the
    horizontal runs of ink, in pixels.

    The commonest grey is the background (also under a highlight); ink is what differs from it by
    more than 100 of 255. Upright strokes of a regular face are one or two pixels wide, of a bold
    face two or three: a bold text has clearly longer runs than a regular one of the same font.
    """
    rows = gray_pixels(image, box)
    background = collections.Counter(value for row in rows for value in row).most_common(1)[0][0]
    runs = []
    for row in rows:
        length = 0
        for value in list(row) + [background]:
            if abs(value - background) > 100:
                length += 1
            elif length:
                runs.append(length)
                length = 0
    return sum(runs) / len(runs) if runs else 0.0


def describe(root, depth=0):
    """The accessible tree as indented text, for the artifacts of a test."""
    if root is None:
        return ""
    try:
        line = f"{'  ' * depth}{root.getRoleName()} {root.name!r} {sorted(states(root))}\n"
        return line + "".join(describe(root.getChildAtIndex(i), depth + 1) for i in range(min(root.childCount, 50)))
    except Exception as error:  # noqa: BLE001 - a window may vanish while it is described
        return f"{'  ' * depth}<gone: {error!r}>\n"


# --- StatusNotifierItem over D-Bus -----------------------------------------------------------------

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
DBUS_MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"

# An xfce4-panel with one panel at the top of the screen, holding only the notification area.
XFCE_PANEL_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""

_session_bus = None


def session_bus():
    """The test's own session bus (dbus-run-session), read with python3-dbus."""
    global _session_bus
    if _session_bus is None:
        import dbus  # only the tests of D-Bus tray hosts need it
        _session_bus = dbus.SessionBus()
    return _session_bus


def status_notifier_host_registered():
    bus = session_bus()
    if not bus.name_has_owner(WATCHER):
        return False
    watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")
    return bool(watcher.Get(WATCHER, "IsStatusNotifierHostRegistered", dbus_interface=PROPERTIES))


def status_notifier_items(pid):
    """The StatusNotifierItems a process has registered with the watcher, as (bus name, path)."""
    bus = session_bus()
    if not bus.name_has_owner(WATCHER):
        return []
    watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")
    items = []
    for entry in watcher.Get(WATCHER, "RegisteredStatusNotifierItems", dbus_interface=PROPERTIES):
        service, _, path = str(entry).partition("/")
        owner = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        try:
            item_pid = owner.GetConnectionUnixProcessID(service, dbus_interface="org.freedesktop.DBus")
        except Exception:  # noqa: BLE001 - the item's connection has just gone
            continue
        if item_pid == pid:
            items.append((service, "/" + (path or "StatusNotifierItem")))
    return items


def status_notifier_properties(item):
    service, path = item
    return session_bus().get_object(service, path).GetAll(ITEM, dbus_interface=PROPERTIES)


def exported_menu(item):
    """The item's menu as its D-Bus menu exports it: a label per item, None for a separator."""
    service, path = item
    menu_path = status_notifier_properties(item)["Menu"]
    _, layout = session_bus().get_object(service, menu_path).GetLayout(0, -1, [], dbus_interface=DBUS_MENU)
    entries = []
    for _, properties, _ in layout[2]:
        if str(properties.get("type", "standard")) == "separator":
            entries.append(None)
        else:
            entries.append(str(properties.get("label", "")))
    return entries


def choose_from_exported_menu(item, label):
    """Chooses an item of the exported menu the way a StatusNotifierItem host does when the user
    clicks it in the menu the host draws: a "clicked" event for the item's id."""
    import dbus
    service, path = item
    menu = session_bus().get_object(service, status_notifier_properties(item)["Menu"])
    _, layout = menu.GetLayout(0, -1, [], dbus_interface=DBUS_MENU)
    ids = [entry_id for entry_id, properties, _ in layout[2] if str(properties.get("label", "")) == label]
    if not ids:
        raise AssertionError(f"no item {label!r} in the exported menu")
    menu.Event(ids[0], "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=DBUS_MENU)


# --- The desktop and the program ------------------------------------------------------------------


class Desktop:
    """A window manager (openbox) on the test's X display and, when asked, a tray host (trayer)."""

    def __init__(self, artifacts):
        self.processes = []
        self.log_path = os.path.join(artifacts, "desktop.log")
        self.log = open(self.log_path, "w")
        self.scratch = tempfile.mkdtemp(prefix="quimbly-desktop-")
        self.panel = None
        self.status_notifier_panel = None
        # Where screenshots come from: the test's X display, also when X clients live elsewhere.
        self.screen_display = os.environ.get("DISPLAY")
        self.wayland_display = None

    def start(self, tray=False, status_notifier_host=False, wayland=False):
        if wayland:
            self._start_wayland_compositor()
        else:
            self._start_window_manager()
        if tray:
            self.start_tray_host()
        if status_notifier_host:
            self.start_status_notifier_host()

    def start_tray_host(self):
        """Starts trayer, an XEmbed notification area in a panel at the top right of the screen."""
        if not shutil.which("trayer"):
            raise RuntimeError("trayer is missing: install the test packages with scripts/deps.sh test")
        self._start("trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200",
                    "--height", "30", "--transparent", "false")
        self.panel = wait_for("the tray host's panel", lambda: x_windows_by_class("^panel$"))[0]

    def tray_icons(self, class_name="quimbly"):
        """The icons of a program (by its window class) embedded in the tray host, as X windows.

        An embedded icon has an empty title; it is a window of the program's class somewhere inside
        the panel.
        """
        if self.panel is None:
            return []
        result = subprocess.run(["xwininfo", "-tree", "-id", str(self.panel)], capture_output=True, text=True,
                                timeout=TIMEOUT)
        marker = f'("{class_name}" '
        return [int(line.split()[0], 16) for line in result.stdout.splitlines() if marker in line]

    def _start_wayland_compositor(self):
        """Starts weston in a window of the test's X display, with Xwayland: a Wayland session.

        From then on this process's DISPLAY is the Xwayland server, where X clients of the session
        live (its window manager is weston's); screenshots still come from the outer display, since
        a rootless Xwayland has no root window to take. The Wayland socket has an absolute path, so
        that programs with a runtime folder of their own find it.
        """
        if not shutil.which("weston") or not shutil.which("Xwayland"):
            raise RuntimeError("weston or Xwayland is missing: install the test packages with scripts/deps.sh test")
        runtime = os.path.join(self.scratch, "runtime")
        os.makedirs(runtime, mode=0o700)
        log_path = os.path.join(os.path.dirname(self.log_path), "weston.log")
        weston_log = open(log_path, "w")
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--xwayland", "--socket=quimbly-wayland",
                                   "--width=1024", "--height=768"], stdout=weston_log, stderr=subprocess.STDOUT,
                                  env=env)
        self.processes.append(weston)

        def xwayland_display():
            if weston.poll() is not None:
                with open(log_path, encoding="utf-8", errors="replace") as log:
                    raise Hopeless(f"weston ended with status {weston.returncode}:\n{log.read()}")
            with open(log_path, encoding="utf-8", errors="replace") as log:
                match = re.search(r"xserver listening on display (:\d+)", log.read())
            return match.group(1) if match else None

        display = wait_for("weston's Xwayland", xwayland_display)
        self.wayland_display = os.path.join(runtime, "quimbly-wayland")
        os.environ["DISPLAY"] = display
        wait_for("Xwayland to answer", lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                              capture_output=True, timeout=TIMEOUT).returncode == 0)

    def start_status_notifier_host(self):
        """Starts xfce4-panel at the top of the screen with nothing but its notification area, which
        is a StatusNotifierItem host (as in KDE Plasma and GNOME's AppIndicator extension): it owns
        org.kde.StatusNotifierWatcher and draws the items' icons and menus itself.

        The panel reads its layout from xfconf, whose daemon the session bus would start with the
        bus's own HOME: it is started here, with a home of the panel's own.
        """
        daemons = glob.glob("/usr/lib/*/xfce4/xfconf/xfconfd")
        if not shutil.which("xfce4-panel") or not daemons:
            raise RuntimeError("xfce4-panel is missing: install the test packages with scripts/deps.sh test")
        home = os.path.join(self.scratch, "panel-home")
        channel = os.path.join(home, ".config", "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(channel)
        with open(os.path.join(channel, "xfce4-panel.xml"), "w") as file:
            file.write(XFCE_PANEL_CONFIG)
        env = dict(os.environ, HOME=home)
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
            env.pop(name, None)
        self._start(daemons[0], env=env)
        wait_for("xfconfd on the session bus", lambda: session_bus().name_has_owner("org.xfce.Xfconf"))
        self.status_notifier_panel = self._start("xfce4-panel", env=env)
        wait_for("the StatusNotifierItem host", status_notifier_host_registered)

    def status_notifier_area(self):
        """The panel's notification area as AT-SPI sees it; it holds only the program's icon."""
        if self.status_notifier_panel is None:
            return None
        panel = application(self.status_notifier_panel.pid)
        return find(panel, "filler") if panel else None

    def _start(self, *command, env=None):
        process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.processes.append(process)
        return process

    def _start_window_manager(self):
        # openbox announces itself on the root window (_NET_SUPPORTING_WM_CHECK) early in its start,
        # before it has its key bindings, and the X server, never reset between tests, keeps the
        # announcement of the last one. What it runs with --startup, it runs once it is ready.
        started = os.path.join(self.scratch, "openbox-started")
        openbox = self._start("openbox", "--sm-disable", "--startup", f"touch {started}")
        wait_for("the window manager", lambda: self._window_manager_ready(openbox, started))

    def _window_manager_ready(self, openbox, started):
        if openbox.poll() is not None:
            self.log.flush()
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                raise Hopeless(f"openbox ended with status {openbox.returncode}:\n{log.read()}")
        return os.path.exists(started)

    def close(self):
        for process in reversed(self.processes):
            stop(process)
        self.log.close()
        shutil.rmtree(self.scratch, ignore_errors=True)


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

    def __init__(self, binary, cwd, env, log_prefix, arguments=()):
        self.stdout_path = log_prefix + "-stdout.txt"
        self.stderr_path = log_prefix + "-stderr.txt"
        with open(self.stdout_path, "w") as stdout, open(self.stderr_path, "w") as stderr:
            self.process = subprocess.Popen([binary, *arguments], cwd=cwd, env=env, stdout=stdout, stderr=stderr)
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
    # A StatusNotifierItem host (xfce4-panel) instead of, or beside, the XEmbed one.
    with_status_notifier_host = False
    # A Wayland session (weston with Xwayland) in place of openbox on plain X.
    in_wayland_session = False
    # Tests that open popup menus collect the events that show them (see AccessibleEvents).
    watch_popups = False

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
        if self.watch_popups:
            self.popups = AccessibleEvents("object:state-changed:showing")
            self.addCleanup(self.popups.close)

        self.desktop = Desktop(self.artifacts)
        self.addCleanup(self.desktop.close)
        self.desktop.start(tray=self.with_tray, status_notifier_host=self.with_status_notifier_host,
                           wayland=self.in_wayland_session)
        if self.in_wayland_session:
            # The program sees a Wayland session that offers XWayland, as GNOME and KDE give one.
            self.sandbox.env.update(DISPLAY=os.environ["DISPLAY"], WAYLAND_DISPLAY=self.desktop.wayland_display,
                                    XDG_SESSION_TYPE="wayland")
            self.sandbox.env.pop("QT_QPA_PLATFORM", None)
        self.addCleanup(self._finish)

    def _finish(self):
        self.screenshot("end")
        with open(os.path.join(self.artifacts, "x-tree.txt"), "w") as file:
            file.write(subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                                      timeout=TIMEOUT).stdout)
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
        subprocess.run(["/usr/bin/import", "-window", "root", path], capture_output=True, timeout=TIMEOUT,
                       env=dict(os.environ, DISPLAY=self.desktop.screen_display))
        print(f"screenshot: {path}", flush=True)
        return path

    # --- Starting and reading the program ---

    def start(self, *arguments, binary=None, cwd=None):
        """Starts the program in the sandbox (by default the built binary in the working folder)."""
        name = f"program{len(self.programs) + 1}"
        program = Program(binary or setting("QUIMBLY_BINARY"), cwd or self.sandbox.workdir, self.sandbox.env,
                          os.path.join(self.artifacts, name), arguments)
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
            self.close_about(program, first)
        return self.main_window(program)

    def about_window(self, program):
        return self.window(program, lambda w: w.name.startswith(ABOUT_TITLE_PREFIX), "the About window",
                           unexpected_box=True)

    def about_windows(self, program):
        return [w for w in top_windows(program.app()) if w.name.startswith(ABOUT_TITLE_PREFIX)]

    def close_about(self, program, about):
        """Closes the About window with its "Закрыть окно" link, clicked with the mouse."""
        link = wait_for("the About window's close link", lambda: find(about, name=ABOUT_CLOSE_LINK))
        click(link)
        wait_for("the About window to close", lambda: not self.about_windows(program))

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

    # --- Windows and the window manager ---

    def main_x_window(self, program, visible=True):
        """The X window of the main window (the program may give it a new one between showings)."""
        windows = x_windows(x_regex(MAIN_TITLE), pid=program.pid, visible=visible)
        return windows[0] if windows else None

    def main_window_gone(self, program):
        """Whether the main window is off the screen, both for X and for AT-SPI."""
        if not program.running():
            raise Hopeless(f"the program ended (status {program.process.returncode}); its errors:\n{program.stderr()}")
        app = program.app()
        return (app is not None and self.main_x_window(program) is None
                and not any(window.name == MAIN_TITLE for window in top_windows(app)))

    def wait_for_main_window_hidden(self, program):
        """Waits until the main window is off the screen and the program has lost the focus with it.

        Qt's X11 plugin takes a FocusOut for the application's loss of focus only when no FocusIn
        follows within 100 ms; a popup menu that opens just when that delay runs out is closed again
        at once. On a loaded machine a right click on the tray icon soon after hiding lands just then,
        so after the focus has left the window at the X server this waits past that delay and then
        makes one call that the program answers from its event loop, which runs the timer.
        """
        wait_for("the main window to hide", lambda: self.main_window_gone(program))
        def focus_elsewhere():
            try:
                return x_property(x_focus(), "_NET_WM_PID") != str(program.pid)
            except AssertionError:  # no window has the focus
                return True
        wait_for("the focus to leave the program's windows", focus_elsewhere)
        time.sleep(0.3)  # Qt's focus-out delay of 100 ms, with room for a busy machine.
        program.app()

    def activate(self, window):
        """Makes an X window the active one, as a click on its task button would, and waits until it
        has the keyboard focus and the window manager counts it as active: openbox's keys (Alt+F4)
        act on the window it counts as active, which it learns a moment after the X server."""
        run("xdotool", "windowactivate", str(window))
        wait_for(f"window {window:#x} to be active", lambda: x_focus() == window and x_active_window() == window)

    def close_with_window_manager(self, window):
        """Alt+F4 on an X window: openbox asks it to close (WM_DELETE_WINDOW), as its close button does."""
        self.activate(window)
        press_keys("alt+F4")

    def content(self, window):
        """What the main window shows: query, article, list state and size."""
        element_list = find(window, "list", "Список элементов")
        selected = [item.name for item in find_all(element_list, "list item",
                                                   predicate=lambda item: "selected" in states(item))]
        return {
            "Text1": text_of(find(window, "text", "Запрос")),
            "Label1": text_of(article_line(window, "Элемент")),
            "Label2": text_of(article_line(window, "Атрибуты")),
            "Text2": text_of(find(window, "text", "Текст статьи")),
            "Command1": find(window, "push button", predicate=lambda b: b.name.endswith("список")).name,
            "list shown": element_list is not None and is_showing(element_list),
            "selected": selected,
            "size": extents(window)[2:],
        }

    def look_up(self, window, name):
        """Types a name into the empty query field Text1 and presses Enter, all on the keyboard."""
        query = find(window, "text", "Запрос")
        wait_for("the focus in Text1", lambda: "focused" in states(query))
        type_text(name)
        wait_for(f"Text1 to read {name!r}", lambda: text_of(query) == name)
        press_keys("Return")

    def wait_for_article(self, window, name):
        """Waits until the main window shows the article of an element of the bundled reference."""
        element, attributes, body = article_in_source(bundled_source(), name)
        label1 = article_line(window, "Элемент")
        wait_for(f"the article of {name} in Label1", lambda: text_of(label1) == element)
        label2 = article_line(window, "Атрибуты")
        self.assertEqual(text_of(label2), attributes)
        self.assertEqual(fresh(label2).name, attributes or "Атрибуты")
        text2 = find(window, "text", "Текст статьи")
        self.assertTrue(is_showing(text2), "Text2 is hidden")
        self.assertEqual(text_of(text2), "".join(line + "\n" for line in body))

    # --- The tray ---

    def tray_icon(self):
        return wait_for("the program's icon in the tray host", self.desktop.tray_icons)[0]

    def point_at_tray_icon(self):
        x, y, width, height = x_geometry(self.tray_icon())
        move_pointer(x + width // 2, y + height // 2)

    def click_tray_icon(self, button=1):
        x, y, width, height = x_geometry(self.tray_icon())
        click_at(x + width // 2, y + height // 2, button)

    def open_tray_menu(self, program):
        """Opens the tray menu with a right click on the icon and returns it once it shows."""
        seen = len(self.popups.collect())
        self.click_tray_icon(3)
        menu = self.popup_menu_since(program, seen, "the tray menu")
        wait_for("the tray menu's items", lambda: is_showing(menu) and fresh(menu).childCount > 0)
        return menu

    def popup_menu_since(self, program, seen, what):
        """Waits for a popup menu of the program to show after the first `seen` popup events."""
        def opened():
            for event in self.popups.collect()[seen:]:
                source = event.source
                if (event.detail1 == 1 and source.getRoleName() == "popup menu"
                        and source.get_process_id() == program.pid):
                    return source
            return None

        return wait_for(what, opened)

    def choose(self, menu, item):
        """Clicks an item of an open menu and waits for the menu to close."""
        entry = find(menu, "menu item", item)
        self.assertIsNotNone(entry, f"no menu item {item!r}")
        click(entry)

        def closed():
            try:
                return not is_showing(menu)
            except Exception:  # noqa: BLE001 - the program may end with its menus, as "Выход" does
                return True
        wait_for("the menu to close", closed)
