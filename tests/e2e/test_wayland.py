"""A Wayland session (weston with Xwayland): the program goes through XWayland by default, so the
clipboard watch sees what Wayland programs copy while its window is hidden in the tray. Run as a
native Wayland client by the user's choice, its options window says what the watch can see."""

import os
import subprocess

from desktop import (MAIN_TITLE, DesktopTestCase, application, choose_from_exported_menu, find, find_all, fresh, run,
                     states, status_notifier_items, stop, top_windows, wait_for, x_windows)

OPTIONS_TITLE = 'Настройки "Квимбли"'
WATCH_SWITCH = "Следить за буфером обмена"
WAYLAND_NOTE = "В сеансе Wayland буфер обмена виден программе, только пока её окно активно."


class WaylandSessionTest(DesktopTestCase):
    """weston, its Xwayland, and xfce4-panel on Xwayland as the tray: a StatusNotifierItem host."""

    in_wayland_session = True
    with_status_notifier_host = True
    watch_popups = True

    def setUp(self):
        super().setUp()
        self.sandbox.copy_bundled_tags()

    def test_clipboard_watch_sees_a_wayland_copy_while_the_window_is_hidden(self):
        program = self.start()
        # weston's window manager does not always tell X clients where it put them, and its seat,
        # not the X test extension, moves the keyboard focus: the windows are driven through their
        # accessible actions and the tray menu as the host drives it.
        self.close_about_by_action(program)
        wait_for("the main window", lambda: self.showing(program, lambda w: w.name == MAIN_TITLE))
        # An X client of Xwayland, although Qt's Wayland plugin is there to be taken.
        self.assertIsNotNone(self.main_x_window(program), "the main window is no X window")

        item = wait_for("the program's item with the host", lambda: status_notifier_items(program.pid))[0]
        choose_from_exported_menu(item, "Настройки...")
        options = wait_for("the options window", lambda: self.showing(program, lambda w: w.name == OPTIONS_TITLE))
        self.assertIsNone(find(options, "label", WAYLAND_NOTE), "the Wayland note on XWayland")
        switch = find(options, "check box", WATCH_SWITCH)
        switch.queryAction().doAction(0)
        wait_for("the watch switch to be ticked", lambda: "checked" in states(switch))
        find(options, "push button", "Ok").queryAction().doAction(0)
        wait_for("the options window to close",
                 lambda: not any(w.name == OPTIONS_TITLE for w in top_windows(program.app())))

        run("xdotool", "key", "--window", str(self.main_x_window(program)), "Escape")
        wait_for("the main window to hide", lambda: self.main_window_gone(program))
        self.screenshot("hidden")

        # A Wayland program copies a table start tag; weston hands it on to Xwayland.
        copier = subprocess.Popen(["wl-copy", "--foreground", '<table border="1">'],
                                  env=dict(os.environ, WAYLAND_DISPLAY=self.desktop.wayland_display),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(stop, copier)
        window = wait_for("the main window back", lambda: self.showing(program, lambda w: w.name == MAIN_TITLE))
        self.wait_for_article(window, "TABLE")
        self.screenshot("shown-by-the-watch")

    def test_as_a_native_wayland_client_the_options_window_says_when_the_watch_sees(self):
        self.sandbox.env["QT_QPA_PLATFORM"] = "wayland"
        program = self.start()
        self.close_about_by_action(program)
        wait_for("the main window", lambda: self.showing(program, lambda w: w.name == MAIN_TITLE))
        self.assertEqual(x_windows(".*", pid=program.pid, visible=False), [], "an X window of a Wayland client")

        item = wait_for("the program's item with the host", lambda: status_notifier_items(program.pid))[0]
        choose_from_exported_menu(item, "Настройки...")
        options = wait_for("the options window", lambda: self.showing(program, lambda w: w.name == OPTIONS_TITLE))
        self.screenshot("options-as-wayland-client")
        notes = [label.name for label in find_all(options, "label") if "Wayland" in label.name]
        self.assertEqual(notes, [WAYLAND_NOTE])

    def close_about_by_action(self, program):
        about = wait_for("the About window", lambda: self.showing(program, lambda w: w.name.startswith("About")))
        wait_for("the close link", lambda: find(about, name="Закрыть окно")).queryAction().doAction(0)

    def showing(self, program, predicate):
        app = application(program.pid)
        return next((w for w in top_windows(app) if predicate(w)), None) if app else None
