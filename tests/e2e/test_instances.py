"""Later starts of the program: a name handed to the running instance, the box of a second start
without one, and the socket a killed instance leaves behind."""

import os

from desktop import MAIN_TITLE, DesktopTestCase, find, is_showing, press_keys, text_of, top_windows, wait_for


class LaterStartTest(DesktopTestCase):
    with_tray = True

    def start_and_hide(self):
        """The first instance, started as usual and then hidden in the tray with Esc."""
        self.sandbox.copy_bundled_tags()
        first = self.start()
        self.wait_for_startup(first)
        self.activate(self.main_x_window(first))
        press_keys("Escape")
        self.wait_for_main_window_hidden(first)
        self.screenshot("first-hidden")
        return first

    def assert_handed_over(self, later):
        """A start with a name, while an instance runs, ends at once with status 0 and shows nothing."""
        self.assertEqual(later.exit_status(), 0, later.stderr())
        self.assertEqual(later.stderr(), "")

    def test_a_name_from_a_later_start_shows_in_the_hidden_window(self):
        first = self.start_and_hide()
        self.assert_handed_over(self.start("table"))
        window = self.main_window(first)
        self.screenshot("shown-with-table")
        self.wait_for_article(window, "TABLE")
        self.assertEqual(text_of(find(window, "text", "Запрос")), "table")

    def test_a_name_sent_during_the_start_up_about_window_shows_after_it(self):
        self.sandbox.copy_bundled_tags()
        first = self.start()
        about = self.about_window(first)
        self.assert_handed_over(self.start("<br"))
        self.screenshot("about-still-first")
        self.assertTrue(is_showing(about))
        self.assertNotIn(MAIN_TITLE, [window.name for window in top_windows(first.app())])

        self.close_about(first, about)
        window = self.main_window(first)
        self.screenshot("main-window-with-br")
        self.wait_for_article(window, "BR")

    def test_a_second_start_without_a_name_shows_its_box_then_the_running_window(self):
        first = self.start_and_hide()
        second = self.start()
        box = self.message_box(second, "Два справочника")
        self.screenshot("second-start-box")
        self.assertNotIn(MAIN_TITLE, [window.name for window in top_windows(first.app())],
                         "the running window came before the box was closed")
        self.close_message_box(second, box)
        self.assertEqual(second.exit_status(), 0)
        self.main_window(first)
        self.screenshot("first-brought-forward")

    def test_the_socket_of_a_killed_instance_does_not_stop_the_next_start(self):
        self.sandbox.copy_bundled_tags()
        first = self.start()
        self.wait_for_startup(first)
        socket = os.path.join(self.sandbox.runtime, "quimbly.socket")
        self.assertTrue(os.path.exists(socket), f"no socket at {socket}")
        first.kill_hard()
        self.assertTrue(os.path.exists(socket), "the killed process removed its socket")

        # Started with a name and nobody running: a start as usual, the article in the first window.
        second = self.start("table")
        window = self.wait_for_startup(second)
        self.screenshot("next-start-with-table")
        self.wait_for_article(window, "TABLE")

        # And it is the one that later starts reach now.
        self.assert_handed_over(self.start("br"))
        wait_for("the article of BR", lambda: text_of(find(window, "text", "Запрос")) == "br")
        self.wait_for_article(window, "BR")
