"""The README's screenshot: the main window widened, with the article of TABLE chosen from the list.

Not a test of its own (CTest does not run it); `cmake --build <build> --target readme_screenshot`
runs it with the harness and writes docs/screenshot.png, the main window with its frame.
"""

import subprocess

from desktop import (DesktopTestCase, TIMEOUT, click, find, find_all, move_pointer, press_keys, setting, states,
                     text_of, wait_for)


class ReadmeScreenshot(DesktopTestCase):

    # The window as it looks beside a notification area, which most desktops have.
    with_tray = True

    def test_main_window_with_an_article(self):
        self.sandbox.copy_bundled_tags()
        program = self.start()
        window = self.wait_for_startup(program)
        element_list = self.expand_list(window)

        # Into the list, then the letter T jumps to the first name with it, TABLE, and shows it.
        click(find_all(element_list, "list item")[0])
        press_keys("t")
        wait_for("TABLE chosen in the list", lambda: text_of(find(window, "text", "Запрос")) == "TABLE")
        self.wait_for_article(window, "TABLE")
        self.assertEqual([item.name for item in find_all(element_list, "list item",
                                                         predicate=lambda item: "selected" in states(item))],
                         ["TABLE"])

        # Out of the way, so that no tooltip or hover shows in the picture.
        move_pointer(0, 767)
        self.screenshot("readme")
        subprocess.run(["/usr/bin/import", "-frame", "-window", str(self.main_x_window(program)),
                        setting("QUIMBLY_SCREENSHOT")], check=True, timeout=TIMEOUT)
