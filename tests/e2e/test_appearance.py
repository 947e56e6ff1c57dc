"""How the windows look on the desktops people have: captions that fit their controls at 96 and
144 dots per inch and with GNOME's 11-point desktop font, and Qt's own texts in Russian."""

import os
import statistics

from desktop import (DesktopTestCase, click, extents, find, find_all, fresh, gray_pixels,
                     is_showing, press_keys, wait_for)

OPTIONS_TITLE = 'Настройки "Квимбли"'
ARTICLE_FIELDS = ("Элемент", "Атрибуты")


def caption_gaps(image, box, border, frames):
    """How far the ink of a control's caption stays from the left and right edges of the control,
    in pixels, inside its border. A caption cut off by its control runs up to an edge. With frames,
    lines drawn across the control (a button's frame, the focus ring) count as its edges. None when
    the box holds no caption."""
    x, y, width, height = box
    rows = gray_pixels(image, (x + border, y + border, width - 2 * border, height - 2 * border))
    # Most of a control is its face; a face with a gradient has no one commonest grey.
    background = statistics.median(value for row in rows for value in row)
    ink = [[abs(value - background) > 100 for value in row] for row in rows]
    columns = len(ink[0])
    walls = set()
    if frames:
        ink = [row for row in ink if sum(row) < 0.6 * columns]
        if not ink:
            return None
        walls = {i for i in range(columns) if sum(row[i] for row in ink) > 0.6 * len(ink)}
    caption = [i for i in range(columns) if i not in walls and any(row[i] for row in ink)]
    if not caption:
        return None
    left = max((i for i in walls if i < caption[0]), default=-1)
    right = min((i for i in walls if i > caption[-1]), default=columns)
    return caption[0] - left - 1, right - caption[-1] - 1


class AppearanceTest(DesktopTestCase):
    """The program beside trayer and openbox, under desktop settings of each test's own."""

    with_tray = True
    watch_popups = True

    def setUp(self):
        super().setUp()
        self.sandbox.copy_bundled_tags()

    def test_captions_fit_at_96_dpi_with_an_11_point_desktop_font(self):
        self.check_captions(dpi=96, desktop_font="DejaVu Sans 11")

    def test_captions_fit_at_144_dpi_without_scaling(self):
        self.check_captions(dpi=144, desktop_font="DejaVu Sans 11")

    def test_qt_texts_are_russian(self):
        program = self.start()
        window = self.wait_for_startup(program)
        query = find(window, "text", "Запрос")
        seen = len(self.popups.collect())
        click(query, button=3)
        menu = wait_for("the query field's context menu", lambda: self.popup(program, seen))
        self.screenshot("query-field-menu")
        names = [item.name.split("\t")[0] for item in find_all(menu, "menu item")]
        for expected in ("Копировать", "Вставить", "Выделить всё"):
            self.assertIn(expected, names)
        press_keys("Escape")

        # The input box of the list's mask command: Qt's Russian "Отмена" beside "OK".
        element_list = self.expand_list(window)
        seen = len(self.popups.collect())
        click(element_list, button=3)
        list_menu = wait_for("the list's menu", lambda: self.popup(program, seen))
        self.choose(list_menu, "Совпадают с...")
        box = self.window(program, lambda w: w.getRoleName() == "dialog" and w.name == "Поиск", "the mask input box")
        self.screenshot("input-box")
        self.assertEqual(sorted(button.name for button in find_all(box, "push button")), ["OK", "Отмена"])

    # --- Helpers ---

    def popup(self, program, seen):
        for event in self.popups.collect()[seen:]:
            source = event.source
            if event.detail1 == 1 and source.get_process_id() == program.pid and source.getRoleName() == "popup menu":
                return source if fresh(source).childCount > 0 else None
        return None

    def check_captions(self, dpi, desktop_font):
        """Starts the program with a desktop font (GTK's setting, read through Qt's GTK theme) and a
        font resolution without Qt's scaling, and checks in screenshots that every caption of the
        three windows keeps clear of its control's edges."""
        settings = os.path.join(self.sandbox.home, ".config", "gtk-3.0")
        os.makedirs(settings)
        with open(os.path.join(settings, "settings.ini"), "w") as file:
            file.write(f"[Settings]\ngtk-font-name={desktop_font}\n")
        # GTK, loaded by the theme, would put its own empty entry on the accessibility bus.
        self.sandbox.env.update(QT_QPA_PLATFORMTHEME="gtk3", NO_AT_BRIDGE="1", QT_ENABLE_HIGHDPI_SCALING="0",
                                QT_FONT_DPI=str(dpi))
        program = self.start()

        def pixels(twips):  # 1440 twips to the logical inch, halves rounded up
            return int(twips * dpi / 1440 + 0.5)

        about = self.about_window(program)
        self.assertEqual(extents(about)[2:], (pixels(4725), pixels(3420)))
        self.check_window(about, "about")
        self.close_about(program, about)

        window = self.main_window(program)
        self.assertEqual(extents(window)[2:], (pixels(6900), pixels(5295)))
        self.check_window(window, "main-window")

        self.choose(self.open_tray_menu(program), "Настройки...")
        options = self.window(program, lambda w: w.name == OPTIONS_TITLE, "the options window")
        self.check_window(options, "options")

    def check_window(self, window, stage):
        shot = self.screenshot(f"{stage}-captions")
        # The article's two lines are named for what they hold; their text comes with a look-up.
        controls = find_all(window, predicate=lambda node: node.getRoleName() in ("push button", "check box", "label")
                            and node.name and node.name not in ARTICLE_FIELDS and is_showing(node))
        self.assertTrue(controls, f"no captions found in {window.name!r}")
        cut = []
        for control in controls:
            box = extents(control)
            label = control.getRoleName() == "label"
            gaps = caption_gaps(shot, box, 1 if label else 2, frames=not label)
            # Centred captions keep clear of both edges; the others at least of the right one.
            if gaps is None or gaps[1] < 1 or (control.getRoleName() == "push button" and gaps[0] < 1):
                cut.append(f"{control.getRoleName()} {control.name!r} at {box}: gaps {gaps}")
        self.assertEqual(cut, [], f"captions that do not fit in {window.name!r}")


