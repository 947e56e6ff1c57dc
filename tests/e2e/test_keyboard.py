"""The program from launch to quit with keys only, read through AT-SPI as a screen reader reads it:
what has the focus after every key, and what the focused thing is called and holds."""

from desktop import (ABOUT_TITLE_PREFIX, MAIN_TITLE, DesktopTestCase, article_in_source, article_line,
                     bundled_source, find, find_all, fresh, is_showing, list_items, press_keys, states, text_of,
                     top_windows, type_text, wait_for)

OPTIONS_TITLE = 'Настройки "Квимбли"'
TRAY_COMMANDS = ["Справочник", "Настройки...", "О программе...", "Выход"]
LIST_COMMANDS = ["Сортировать по алфавиту", "В обратном порядке", "Совпадают с...", "Поиск в тексте..."]


def focused(accessible):
    return "focused" in states(accessible)


class KeyboardTest(DesktopTestCase):
    """No notification area: Esc then minimises the window, and the window manager's Alt+Tab is the
    keyboard's way back."""

    watch_popups = True

    def setUp(self):
        super().setUp()
        self.sandbox.copy_bundled_tags()

    # --- Helpers that only press keys and read ---

    def key(self, *keys):
        press_keys(*keys)

    def wait_focus(self, accessible, what):
        wait_for(f"the focus on {what}", lambda: focused(accessible))

    def announcements(self, program):
        """What the program has told assistive technology through its notifications, in order."""
        said = []
        for event in self.popups.collect():
            try:
                source = event.source
                if (event.detail1 == 1 and source.getRoleName() == "notification"
                        and source.get_process_id() == program.pid):
                    said.append(source.name)
            except Exception:  # noqa: BLE001 - an object gone since the event is nothing to read
                pass
        return said

    def wait_announcement(self, program, message):
        wait_for(f"the announcement {message!r}", lambda: message in self.announcements(program))

    def opened_menu(self, program, seen, items):
        """The popup menu of the program shown since `seen` events, once it shows its items."""
        menu = self.popup_menu_since(program, seen, "a popup menu")
        wait_for(f"its items {items}", lambda: [item.name for item in find_all(menu, "menu item")] == items)
        return menu

    def menu_choice(self, program, open_keys, items, item):
        """Opens a menu with keys, checks its items and chooses one with Down and Return."""
        seen = len(self.popups.collect())
        self.key(*open_keys)
        menu = self.opened_menu(program, seen, items)
        self.screenshot("menu")
        self.key(*(["Down"] * (items.index(item) + 1)), "Return")
        wait_for("the menu to close", lambda: not is_showing(menu))

    def list_focus(self, element_list):
        """The list has the focus, on its selected item: what a screen reader reads."""
        self.wait_focus(element_list, "the element list")
        items = [item for item in find_all(element_list, "list item") if "selected" in states(item)]
        return items[0].name if items else None

    # --- The walk ---

    def test_from_launch_to_quit_with_keys_only(self):
        program = self.start()

        # The About window opens with the focus on itself: Enter and Esc do nothing there.
        about = self.about_window(program)
        link = wait_for("the close link", lambda: find(about, "link", "Закрыть окно"))
        self.assertIn("focusable", states(link))
        self.assertFalse(focused(link))
        self.assertEqual([child.getRoleName() for child in find_all(about) if not child.name], [],
                         "the About window shows empty things to assistive technology")
        self.key("Return")
        self.key("Escape")
        self.key("Tab")
        self.wait_focus(link, "the close link")
        self.assertTrue(is_showing(about), "Enter or Esc closed the About window")
        self.screenshot("about-link-focused")
        self.key("Return")
        window = self.main_window(program)
        # A window, which AT-SPI calls a frame (a plain widget read as a filler).
        self.assertEqual(window.getRoleName(), "frame")

        # A look-up, read back from the two article lines.
        query = find(window, "text", "Запрос")
        self.wait_focus(query, "Text1")
        type_text("table")
        wait_for("Text1 to read table", lambda: text_of(query) == "table")
        self.key("Return")
        element, attributes, _ = article_in_source(bundled_source(), "TABLE")
        label1, label2 = article_line(window, "Элемент"), article_line(window, "Атрибуты")
        wait_for("the element line", lambda: fresh(label1).name == element)
        self.assertEqual(text_of(label1), element)
        self.assertEqual(fresh(label2).name, attributes)
        self.assertEqual(text_of(label2), attributes)
        self.wait_announcement(program, element)

        # A name that matches nothing: the view empties as before, and it is said.
        self.key("ctrl+a")
        type_text("zzz")
        wait_for("Text1 to read zzz", lambda: text_of(query) == "zzz")
        self.key("Return")
        self.wait_announcement(program, "не найдено")
        self.assertEqual(text_of(label1), "")
        self.assertEqual(fresh(label1).name, "Элемент")
        self.key("ctrl+a")
        type_text("table")
        wait_for("Text1 to read table", lambda: text_of(query) == "table")
        self.key("Return")
        wait_for("the element line", lambda: fresh(label1).name == element)

        # Every control with Tab, the two lines included; Text2 hands the focus on.
        command1 = find(window, "push button", "Развернуть список")
        stops = [command1, find(window, "push button", "Поиск"), label1, label2,
                 find(window, "text", "Текст статьи"), query]
        for stop in stops:
            self.key("Tab")
            self.wait_focus(stop, stop.name)
            if stop is label2:
                tip = wait_for("the attributes line's tooltip", lambda: next(
                    (w for w in top_windows(program.app()) if w.getRoleName() == "tool tip"), None))
                self.assertEqual(tip.name, attributes)
                self.screenshot("attributes-line-focused")

        # The list: widened with Space on Command1, reached with Shift+Tab.
        self.key("Tab")
        self.wait_focus(command1, "Command1")
        self.key("space")
        wait_for("Command1 to turn into Свернуть список", lambda: fresh(command1).name == "Свернуть список")
        element_list = find(window, "list", "Список элементов")
        self.key("shift+Tab")
        self.wait_focus(element_list, "the element list")
        self.key("Down")
        first = wait_for("a selected item", lambda: self.list_focus(element_list))
        self.wait_announcement(program, article_in_source(bundled_source(), first)[0])

        # The list's menu with Shift+F10 (the desktop's menu key, which no longer quits).
        names = list_items(element_list)
        self.menu_choice(program, ["shift+F10"], LIST_COMMANDS, "В обратном порядке")
        wait_for("the list in reverse", lambda: list_items(element_list)[0] == max(names, key=lambda n: n.encode("utf-16-be")))
        self.assertEqual(self.list_focus(element_list), first)
        self.menu_choice(program, ["Menu"], LIST_COMMANDS, "Сортировать по алфавиту")
        wait_for("the list in order", lambda: list_items(element_list) == sorted(names, key=lambda n: n.encode("utf-16-be")))
        self.assertEqual(self.list_focus(element_list), first)
        self.menu_choice(program, ["shift+F10"], LIST_COMMANDS, "Совпадают с...")
        box = self.window(program, lambda w: w.getRoleName() == "dialog" and w.name == "Поиск", "the mask box")
        self.settle(program, box)
        type_text("TABLE")
        self.key("Return")
        wait_for("TABLE on top", lambda: list_items(element_list)[0] == "TABLE")
        self.assertEqual(self.list_focus(element_list), "TABLE")
        self.assertIn("разделитель", list_items(element_list))

        # The tray menu's commands from the query field, and the options window.
        self.key("Tab", "Tab", "Tab", "Tab", "Tab", "Tab")
        self.wait_focus(query, "Text1")
        self.menu_choice(program, ["Menu"], TRAY_COMMANDS, "Настройки...")
        options = self.window(program, lambda w: w.name == OPTIONS_TITLE, "the options window")
        ok = find(options, "push button", "Ok")
        self.wait_focus(ok, "Ok")
        # Through the switches and the font controls to the style; the combo boxes keep their names.
        fonts = find(options, "combo box", "Шрифт")
        style = find(options, "combo box", "Начертание")
        self.key("Tab", "Tab", "Tab")
        self.wait_focus(fonts, "the font combo box")
        self.key("Tab", "Tab", "Tab", "Tab")
        self.wait_focus(style, "the style combo box")
        # From no entry: the empty one, "reg", then "b".
        self.key("Down", "Down", "Down")
        self.screenshot("options-style-chosen")
        wait_for("the style combo box to keep its name", lambda: fresh(style).name == "Начертание")
        entries = [item.name for item in find_all(style, "list item")]
        self.assertEqual(entries[1:], ["обычный", "полужирный", "курсив", "полужирный курсив"])
        self.key("Return")
        wait_for("the options window to close", lambda: not any(w.name == OPTIONS_TITLE for w in top_windows(program.app())))
        text2 = find(window, "text", "Текст статьи")
        wait_for("the article text in bold",
                 lambda: dict(a.split(":", 1) for a in fresh(text2).queryText().getAttributeRun(0, False)[0]).get("weight") in ("bold", "700"))

        # The focus is back where it was; Esc hides, the window manager's Alt+Tab brings it back.
        self.wait_focus(query, "Text1")
        before = self.content(window)
        self.key("Escape")
        wait_for("the window to be minimised", lambda: self.main_window_gone(program))
        self.screenshot("minimised")
        self.key("alt+Tab")
        window = self.main_window(program)
        self.assertEqual(self.content(window), before)
        # The keyboard works in it again. (Where the focus lands is the window manager's race: a
        # slow program may still get the Tab of Alt+Tab.)
        wait_for("the focus in the main window", lambda: find(window, predicate=focused))

        # F10 quits.
        self.key("F10")
        self.assertEqual(program.exit_status(), 0)
