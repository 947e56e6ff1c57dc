"""The tray with a StatusNotifierItem host (xfce4-panel's notification area, as KDE Plasma, Xfce and
GNOME's AppIndicator extension have): the host shows the program's item, draws the tray menu the
program exports over D-Bus, and its items run the program's commands."""

from desktop import (MAIN_TITLE, DesktopTestCase, centre, click, click_at, exported_menu,
                     find, fresh, is_showing, press_keys, status_notifier_items, status_notifier_properties,
                     top_windows, wait_for)

TRAY_MENU = ["Справочник", "Настройки...", "О программе...", None, "Выход"]
OPTIONS_TITLE = 'Настройки "Квимбли"'


class StatusNotifierTest(DesktopTestCase):
    """openbox with xfce4-panel, whose notification area is a StatusNotifierItem host."""

    with_status_notifier_host = True
    watch_popups = True

    def setUp(self):
        super().setUp()
        self.sandbox.copy_bundled_tags()

    def test_host_shows_the_exported_menu_and_its_items_run_the_commands(self):
        program = self.start()
        self.wait_for_startup(program)
        item = wait_for("the program's item with the host", lambda: status_notifier_items(program.pid))[0]
        properties = status_notifier_properties(item)
        self.assertEqual(str(properties["Title"]), MAIN_TITLE)
        self.assertNotEqual(str(properties["Menu"]), "/NO_DBUSMENU", "no menu exported")
        self.assertEqual(exported_menu(item), TRAY_MENU)

        # The host draws the menu on a right click, and the program opens none of its own.
        menu = self.open_host_menu(program)
        self.screenshot("host-menu")
        self.assertEqual(self.entries(menu), TRAY_MENU)

        self.choose_from_host(menu, "Настройки...")
        options = self.window(program, lambda w: w.name == OPTIONS_TITLE, "the options window")
        self.screenshot("options-from-host-menu")
        click(find(options, "push button", "Ok"))
        wait_for("the options window to close",
                 lambda: not any(w.name == OPTIONS_TITLE for w in top_windows(program.app())))

        self.choose_from_host(self.open_host_menu(program), "О программе...")
        self.about_window(program)
        self.screenshot("about-from-host-menu")

        self.choose_from_host(self.open_host_menu(program), "Выход")
        self.assertEqual(program.exit_status(), 0)
        self.assertEqual(status_notifier_items(program.pid), [])

    def test_left_click_and_the_reference_item_bring_the_hidden_window_back(self):
        program = self.start()
        self.wait_for_startup(program)
        wait_for("the program's item with the host", lambda: status_notifier_items(program.pid))

        # With a tray there, Esc hides the window rather than minimising it.
        self.activate(self.main_x_window(program))
        press_keys("Escape")
        self.wait_for_main_window_hidden(program)
        self.assertIsNone(self.main_x_window(program, visible=True))
        self.click_icon(1)
        window = self.main_window(program)
        self.screenshot("shown-by-left-click")
        # The tray is there, so the window has no menu of its own.
        self.assertFalse(is_showing(find(window, "push button", "Меню")))

        self.activate(self.main_x_window(program))
        press_keys("Escape")
        self.wait_for_main_window_hidden(program)
        self.choose_from_host(self.open_host_menu(program), "Справочник")
        self.main_window(program)
        self.screenshot("shown-from-host-menu")

    # --- The host's side ---

    def click_icon(self, button):
        area = wait_for("the host's notification area with an icon",
                        lambda: (lambda a: a if a and fresh(a).queryComponent().getExtents(0).width > 0 else None)(
                            self.desktop.status_notifier_area()))
        click_at(*centre(area), button=button)

    def open_host_menu(self, program):
        """Right-clicks the icon and returns the menu the host draws, once it shows. A menu of the
        program's own showing as well fails the test."""
        seen = len(self.popups.collect())

        def opened():
            for event in self.popups.collect()[seen:]:
                source = event.source
                if event.detail1 != 1:
                    continue
                if source.get_process_id() == program.pid and source.getRoleName() == "popup menu":
                    self.fail("the program opened a menu of its own beside the host's")
                # The panel runs its notification area in a process of its own.
                if source.get_process_id() != program.pid and source.getRoleName() == "menu item":
                    return source.parent
            return None

        self.click_icon(3)
        menu = wait_for("the host's menu", opened)
        wait_for("the host's menu items", lambda: is_showing(menu) and fresh(menu).childCount >= len(TRAY_MENU))
        return menu

    def entries(self, menu):
        children = [menu.getChildAtIndex(i) for i in range(fresh(menu).childCount)]
        return [child.name if child.getRoleName() == "menu item" else None for child in children
                if child.getRoleName() in ("menu item", "separator")]

    def choose_from_host(self, menu, name):
        entry = next((menu.getChildAtIndex(i) for i in range(fresh(menu).childCount)
                      if menu.getChildAtIndex(i).name == name), None)
        self.assertIsNotNone(entry, f"no item {name!r} in the host's menu")
        click(entry)

        def closed():
            try:
                return not is_showing(menu)
            except Exception:  # noqa: BLE001 - the menu may be gone already
                return True
        wait_for("the host's menu to close", closed)


