"""Life in the tray: the About window of start-up, the tray icon and its menu, hiding and showing,
quitting, the clipboard watch, and life without a notification area."""

import os
import signal
import subprocess
import time

from desktop import (ABOUT_TITLE_PREFIX, MAIN_TITLE, DesktopTestCase, article_line, click, extents, find, find_all,
                     fresh, is_showing, press_keys, states, stop, stroke_width, text_of, top_windows, wait_for,
                     x_net_wm_states, x_regex, x_viewable, x_window_types, x_windows, x_wm_state)

ABOUT_CAPTION = "About QUIMBLY 1.02, build 3"
TRAY_TOOLTIP = "Квимбли"
TRAY_MENU = ["Справочник", "Настройки...", "О программе...", None, "Выход"]
OPTIONS_TITLE = 'Настройки "Квимбли"'
WATCH_SWITCH = "Следить за буфером обмена"
# Without a tray the window has a menu of its own with the tray menu's commands.
WINDOW_MENU = "Меню"
WINDOW_MENU_ITEMS = ["Настройки...", "О программе...", None, "Выход"]

# What the program asks the window manager for: a tool window, or an ordinary one as a fallback.
TOOL_WINDOW = ["_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_NORMAL"]
ORDINARY_WINDOW = ["_NET_WM_WINDOW_TYPE_NORMAL"]


class TrayTest(DesktopTestCase):
    """The program with a notification area (trayer) beside openbox."""

    with_tray = True
    watch_popups = True

    def setUp(self):
        super().setUp()
        self.sandbox.copy_bundled_tags()

    def test_about_window_comes_first_and_the_icon_is_up_meanwhile(self):
        program = self.start()
        about = self.about_window(program)
        self.screenshot("about-at-start-up")
        self.assertEqual(about.name, ABOUT_CAPTION)
        about_xid = x_windows(x_regex(ABOUT_CAPTION), pid=program.pid)[0]
        self.assertEqual(x_window_types(about_xid), TOOL_WINDOW)
        self.tray_icon()
        self.assertEqual([w.name for w in top_windows(program.app())], [ABOUT_CAPTION],
                         "more than the About window is shown during start-up")
        self.assertIsNone(self.main_x_window(program), "the main window is shown before the About window closed")

        self.close_about(program, about)
        window = self.main_window(program)
        self.screenshot("main-window")
        self.assertFalse(is_showing(find(window, "push button", WINDOW_MENU)), "a menu button beside the tray")
        self.assertEqual([w.name for w in top_windows(program.app())], [MAIN_TITLE])
        self.assertEqual(x_window_types(self.main_x_window(program)), TOOL_WINDOW)

        # The tooltip shows once the pointer has rested on the icon for a moment.
        self.point_at_tray_icon()
        tooltip = wait_for("the icon's tooltip", lambda: next(
            (w for w in top_windows(program.app()) if w.getRoleName() == "tool tip"), None))
        self.screenshot("icon-tooltip")
        self.assertEqual(tooltip.name, TRAY_TOOLTIP)
        tooltip_xid = next(xid for xid in x_windows(".*", pid=program.pid)
                           if "_NET_WM_WINDOW_TYPE_TOOLTIP" in x_window_types(xid))
        self.assertTrue(x_viewable(tooltip_xid))
        self.assertTrue(is_showing(window))

    def test_look_up_by_typing_a_name(self):
        program = self.start()
        window = self.wait_for_startup(program)
        self.look_up(window, "table")
        self.wait_for_article(window, "TABLE")
        self.screenshot("article")
        self.assertEqual(text_of(find(window, "text", "Запрос")), "table", "the query changed")

    def test_close_hides_the_window_and_the_icon_brings_it_back_unchanged(self):
        program = self.start()
        window = self.wait_for_startup(program)
        self.look_up(window, "br")
        self.wait_for_article(window, "BR")
        self.expand_list(window)
        self.screenshot("before-closing")
        before = self.content(window)

        # The window manager's close (Alt+F4, as the title bar's close button): hidden, not ended.
        self.close_with_window_manager(self.main_x_window(program))
        self.wait_for_main_window_hidden(program)
        self.screenshot("hidden-by-close")
        self.assertTrue(program.running())
        self.assertTrue(self.desktop.tray_icons(), "the icon left the tray with the window")

        self.click_tray_icon(1)
        window = self.main_window(program)
        self.screenshot("shown-by-left-click")
        self.assertEqual(self.content(window), before)

        # Esc hides it the same way; "Справочник" from the tray menu brings it back.
        self.activate(self.main_x_window(program))
        self.press_and_wait_hidden(program, "Escape")
        self.choose(self.open_tray_menu(program), "Справочник")
        window = self.main_window(program)
        self.screenshot("shown-from-menu")
        self.assertEqual(self.content(window), before)

    def test_tray_menu_offers_five_items_and_quit_ends_the_program(self):
        program = self.start()
        self.wait_for_startup(program)
        seen = len(self.popups.collect())
        menu = self.open_tray_menu(program)
        shot = self.screenshot("tray-menu")
        # One right click, one menu: Qt shows no context menu of its own on an XEmbed tray.
        shown = [event for event in self.popups.collect()[seen:]
                 if event.detail1 == 1 and event.source.getRoleName() == "popup menu"
                 and event.source.get_process_id() == program.pid]
        self.assertEqual(len(shown), 1, "more than one menu on one right click")
        entries = find_all(menu, predicate=lambda node: node.getRoleName() in ("menu item", "separator"))
        self.assertEqual([entry.name if entry.getRoleName() == "menu item" else None for entry in entries],
                         TRAY_MENU)

        # The default item is drawn in bold: its strokes are clearly wider than the others'.
        widths = {}
        for entry in entries:
            if entry.getRoleName() == "menu item":
                x, y, width, height = extents(entry)
                widths[entry.name] = stroke_width(shot, (x + 3, y + 2, width - 6, height - 4))
        regular = max(width for name, width in widths.items() if name != "Справочник")
        self.assertGreater(widths["Справочник"], 1.3 * regular, f"Справочник is not bold: {widths}")

        self.choose(menu, "Выход")
        self.assertEqual(program.exit_status(), 0)
        self.assertEqual(self.desktop.tray_icons(), [], "the icon is left in the tray")

    def test_about_from_the_menu_stays_single_and_quit_closes_it_too(self):
        program = self.start()
        self.wait_for_startup(program)
        self.choose(self.open_tray_menu(program), "О программе...")
        about = self.about_window(program)
        self.screenshot("about-from-menu")
        self.assertEqual(about.name, ABOUT_CAPTION)

        self.choose(self.open_tray_menu(program), "О программе...")
        # The next menu opens only once the choice before it has been carried out.
        menu = self.open_tray_menu(program)
        self.screenshot("about-chosen-twice")
        self.assertEqual(len(self.about_windows(program)), 1, "a second About window")
        self.assertEqual(len(x_windows("^" + ABOUT_TITLE_PREFIX, pid=program.pid)), 1)
        self.assertIsNotNone(self.main_x_window(program), "the main window went away")

        self.choose(menu, "Выход")
        self.assertEqual(program.exit_status(), 0)
        self.assertEqual(self.desktop.tray_icons(), [])

    def test_quit_from_the_tray_during_the_start_up_about_window(self):
        program = self.start()
        self.about_window(program)
        # A left click on the icon does not bring the main window out before the About window.
        self.click_tray_icon(1)
        menu = self.open_tray_menu(program)
        self.screenshot("tray-menu-during-about")
        self.assertIsNone(self.main_x_window(program), "the main window came out during start-up")
        self.assertEqual(len(self.about_windows(program)), 1)

        self.choose(menu, "Выход")
        self.assertEqual(program.exit_status(), 0)
        self.assertEqual(self.desktop.tray_icons(), [])

    def test_clipboard_watch_brings_the_hidden_window_back_with_the_article(self):
        program = self.start()
        window = self.wait_for_startup(program)
        self.switch_clipboard_watch_on(program)

        self.close_with_window_manager(self.main_x_window(program))
        self.wait_for_main_window_hidden(program)
        self.screenshot("hidden")

        # Another program owns the clipboard from now on, as an editor that copied a tag does.
        self.copy_to_clipboard('<table border="1">')
        window = self.main_window(program)
        self.wait_for_article(window, "TABLE")
        self.screenshot("shown-by-the-watch")
        self.assertEqual(text_of(find(window, "text", "Запрос")), "table")

    def test_stopped_clipboard_owner_keeps_the_window_responsive(self):
        program = self.start()
        window = self.wait_for_startup(program)
        self.switch_clipboard_watch_on(program)
        self.copy_to_clipboard("<table>")
        self.wait_for_article(window, "TABLE")
        query = find(window, "text", "Запрос")

        # A read waits for a stopped owner until Qt gives up, and the window answers nothing
        # meanwhile: AT-SPI gives up on a question after a moment and reports an error.
        def answers():
            started = time.monotonic()
            try:
                text_of(query)
            except Exception:  # noqa: BLE001 - no answer in time
                return False
            return time.monotonic() - started < 2

        # The program that copied next stops at once, as one stopped in a debugger or hung does.
        # Should the watch read the copy before it stops, the window shows that element: copy
        # another then.
        label1 = article_line(window, "Элемент")
        for name in ("BR", "UL", "HR", "EM"):
            owner = self.copy_to_clipboard(f"<{name.lower()}>")
            os.kill(owner.pid, signal.SIGSTOP)
            self.addCleanup(os.kill, owner.pid, signal.SIGCONT)

            def outcome():
                if not answers():
                    return "waited"
                return "read" if text_of(label1).startswith(f"Элемент: <{name}>") else None
            if wait_for("the watch to read the copy or wait for its stopped owner", outcome) == "waited":
                break
        else:
            self.fail("the watch read every copy before its owner stopped")
        started_waiting = time.monotonic()
        wait_for("the window to answer again", answers)
        self.screenshot("answering-again")

        # That wait comes once for the copy, never again: every later question is answered at once.
        unanswered = []
        watched_until = time.monotonic() + 8
        while time.monotonic() < watched_until:
            if not answers():
                unanswered.append(round(time.monotonic() - started_waiting, 1))
            time.sleep(0.1)
        self.assertEqual(unanswered, [], "the window stopped answering again (seconds after the first wait)")
        self.assertEqual(text_of(query), "table")
        self.expand_list(window)

    def switch_clipboard_watch_on(self, program):
        """Ticks "Следить за буфером обмена" in the options window opened from the tray menu."""
        self.choose(self.open_tray_menu(program), "Настройки...")
        options = self.window(program, lambda w: w.name == OPTIONS_TITLE, "the options window")
        switch = find(options, "check box", WATCH_SWITCH)
        self.assertNotIn("checked", states(switch), "the watch is on at start")
        click(switch)
        wait_for("the watch switch to be ticked", lambda: "checked" in states(switch))
        self.screenshot("watch-switched-on")
        click(find(options, "push button", "Ok"))
        wait_for("the options window to close",
                 lambda: not any(w.name == OPTIONS_TITLE for w in top_windows(program.app())))

    def press_and_wait_hidden(self, program, key):
        press_keys(key)
        self.wait_for_main_window_hidden(program)
        self.assertTrue(self.desktop.tray_icons())

    def copy_to_clipboard(self, text):
        # -quiet keeps xclip in the foreground, serving the clipboard until it is ended.
        xclip = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(stop, xclip)
        xclip.stdin.write(text.encode())
        xclip.stdin.close()
        wait_for("xclip to own the clipboard",
                 lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                                        text=True, timeout=5).stdout == text)
        return xclip


class NoTrayTest(DesktopTestCase):
    """The same program on a desktop without any notification area: openbox alone."""

    watch_popups = True

    def setUp(self):
        super().setUp()
        self.sandbox.copy_bundled_tags()

    def test_window_menu_stands_in_for_the_tray_menu(self):
        program = self.start()
        window = self.wait_for_startup(program)
        button = find(window, "push button", WINDOW_MENU)
        self.assertIsNotNone(button, "no menu button without a tray")
        self.assertTrue(is_showing(button))
        self.screenshot("window-menu-button")

        menu = self.open_window_menu(program, button)
        self.screenshot("window-menu")
        entries = find_all(menu, predicate=lambda node: node.getRoleName() in ("menu item", "separator"))
        self.assertEqual([entry.name if entry.getRoleName() == "menu item" else None for entry in entries],
                         WINDOW_MENU_ITEMS)
        self.choose(menu, "Настройки...")
        options = self.window(program, lambda w: w.name == OPTIONS_TITLE, "the options window")
        click(find(options, "push button", "Ok"))
        wait_for("the options window to close",
                 lambda: not any(w.name == OPTIONS_TITLE for w in top_windows(program.app())))

        self.choose(self.open_window_menu(program, button), "О программе...")
        self.about_window(program)
        self.screenshot("about-from-window-menu")

        self.choose(self.open_window_menu(program, button), "Выход")
        self.assertEqual(program.exit_status(), 0)

    def open_window_menu(self, program, button):
        seen = len(self.popups.collect())
        click(button)
        menu = self.popup_menu_since(program, seen, "the window's menu")
        wait_for("the window menu's items", lambda: is_showing(menu) and fresh(menu).childCount > 0)
        return menu

    def test_close_minimises_and_the_window_comes_back_unchanged(self):
        program = self.start()
        about = self.about_window(program)
        self.assertEqual(about.name, ABOUT_CAPTION)
        self.assertIsNone(self.main_x_window(program), "the main window is shown before the About window closed")
        # Closed by the window manager instead of its link, start-up goes on the same way.
        self.close_with_window_manager(x_windows(x_regex(ABOUT_CAPTION), pid=program.pid)[0])
        window = self.main_window(program)
        self.assertEqual(x_window_types(self.main_x_window(program)), TOOL_WINDOW)
        self.look_up(window, "table")
        self.wait_for_article(window, "TABLE")
        before = self.content(window)

        # With nowhere to hide to, a close request minimises: the window manager keeps the window
        # (iconic, hidden), and as an ordinary window, so that task lists show it.
        self.close_with_window_manager(self.main_x_window(program))
        minimised = wait_for("the main window to be minimised", lambda: self.minimised_main_window(program))
        self.screenshot("minimised-by-close")
        self.assertTrue(program.running())
        self.assertEqual(x_window_types(minimised), ORDINARY_WINDOW)

        # Activating it, as a task list does, brings it back as it was.
        self.activate(minimised)
        window = self.main_window(program)
        self.screenshot("restored")
        self.assertEqual(self.content(window), before)
        self.assertEqual(x_window_types(self.main_x_window(program)), ORDINARY_WINDOW)
        # It stays on the screen while the program goes on working: once a click that the program
        # must handle (expanding the list) has taken effect, the window is still there.
        self.expand_list(window)
        self.assertFalse(self.minimised_main_window(program), "the main window went back to the task list")
        expanded = self.content(window)

        # Esc minimises the same way, and the window comes back once more.
        self.activate(self.main_x_window(program))
        press_keys("Escape")
        minimised = wait_for("the main window to be minimised on Esc", lambda: self.minimised_main_window(program))
        self.activate(minimised)
        window = self.main_window(program)
        self.screenshot("restored-again")
        self.assertEqual(self.content(window), expanded)

    def test_a_tray_host_started_later_takes_the_icon_in(self):
        program = self.start()
        self.wait_for_startup(program)
        self.assertEqual(self.desktop.tray_icons(), [])

        self.desktop.start_tray_host()
        self.tray_icon()
        self.screenshot("icon-in-late-tray")

        # Now there is a tray to hide to: Esc hides instead of minimising.
        self.activate(self.main_x_window(program))
        press_keys("Escape")
        self.wait_for_main_window_hidden(program)
        hidden = self.main_x_window(program, visible=False)
        self.assertNotEqual(hidden and x_wm_state(hidden), "Iconic", "minimised although a tray is there")

        self.click_tray_icon(1)
        window = self.main_window(program)
        self.screenshot("shown-from-late-tray")
        # With a tray to reach the commands from, the window looks as it always did.
        wait_for("the window's menu button to go", lambda: not is_showing(find(window, "push button", WINDOW_MENU)))
        self.assertEqual(x_window_types(self.main_x_window(program)), TOOL_WINDOW)

        self.activate(self.main_x_window(program))
        press_keys("F10")
        self.assertEqual(program.exit_status(), 0)
        self.assertEqual(self.desktop.tray_icons(), [])

    def minimised_main_window(self, program):
        """The main window's X window while the window manager keeps it minimised, else None."""
        window = self.main_x_window(program, visible=False)
        if window and x_wm_state(window) == "Iconic" and "_NET_WM_STATE_HIDDEN" in x_net_wm_states(window):
            return window
        return None
