"""Start-up of the real program: the element list, the single-instance guard and a bad tags.dat, also one
that turns bad while the program runs."""

import os
import pwd
import shutil
import socket
import unittest

from desktop import (MAIN_TITLE, DesktopTestCase, bundled_names, find, find_all, list_items, ordinal_sorted,
                     press_keys, setting, states, text_of, top_windows, wait_for, x_focus, x_regex, x_windows)

# Records deliberately out of order, with names that only ordinal order places right: a prefix
# before its longer name (B, BR), digits and "!" before letters, Cyrillic after Latin.
UNSORTED_SOURCE = """\
>>: <TT> — моноширинный текст
##:нет
Текст.
-\\*
>>: <ТАБЛИЦА> — кириллическое имя
##:нет
Текст.
-\\*
>>: <BR> — перевод строки
##:нет
Текст.
-\\*
>>: <H1> — заголовок
##:нет
Текст.
-\\*
>>: <B> — жирный
##:нет
Текст.
-\\*
>>: <!DOCTYPE html> — объявление
##:нет
Текст.
-\\*
"""


class StartUpTest(DesktopTestCase):

    def test_bundled_names_in_ascending_order_with_focus_in_query_field(self):
        self.sandbox.copy_bundled_tags()
        program = self.start()
        window = self.wait_for_startup(program)
        self.screenshot("main-window")

        query = find(window, "text", "Запрос")
        self.assertIsNotNone(query, "Text1 (Запрос) is missing")
        wait_for("the focus in Text1", lambda: "focused" in states(query))
        main_xid = x_windows(x_regex(MAIN_TITLE), pid=program.pid)[0]
        wait_for("the keyboard focus in the main window", lambda: x_focus() == main_xid)

        element_list = self.expand_list(window)
        self.screenshot("list-expanded")
        bundled = bundled_names()
        self.assertGreater(len(bundled), 1)
        self.assertEqual(list_items(element_list), ordinal_sorted(bundled))

    def test_records_out_of_order_are_listed_in_ordinal_order(self):
        self.sandbox.pack_tags(UNSORTED_SOURCE)
        program = self.start()
        element_list = self.expand_list(self.wait_for_startup(program))
        self.screenshot("list-expanded")
        self.assertEqual(list_items(element_list), ["!DOCTYPE", "B", "BR", "H1", "TT", "ТАБЛИЦА"])

    def test_second_start_shows_a_message_and_leaves_the_first_alone(self):
        self.sandbox.copy_bundled_tags()
        first = self.start()
        first_window = self.wait_for_startup(first)
        items_before = list_items(find(first_window, "list", "Список элементов"))
        self.screenshot("first-running")

        second = self.start()
        box = self.message_box(second, "Два справочника")
        self.screenshot("second-start-message")
        self.assertEqual([label.name for label in find_labels(box)],
                         ["А зачем вам два справочника, внимательнее смотрите в трее!"])
        self.assertEqual([window.name for window in top_windows(second.app())], ["Два справочника"],
                         "the second process shows more than its message box")

        self.close_message_box(second, box)
        self.assertEqual(second.exit_status(), 0)
        self.screenshot("second-ended")

        self.assertTrue(first.running(), "the first process ended")
        self.assertEqual(len(x_windows(x_regex(MAIN_TITLE))), 1, "not exactly one main window on the screen")
        first_window = self.main_window(first)
        self.assertEqual(list_items(find(first_window, "list", "Список элементов")), items_before)

    def test_lock_of_a_killed_instance_does_not_block_the_next_start(self):
        self.sandbox.copy_bundled_tags()
        first = self.start()
        self.wait_for_startup(first)
        lock = os.path.join(self.sandbox.runtime, "quimbly.lock")
        self.assertTrue(os.path.exists(lock), f"no lock file at {lock}")
        first.kill_hard()
        self.assertTrue(os.path.exists(lock), "the killed process removed its lock")

        second = self.start()
        window = self.wait_for_startup(second)
        self.screenshot("next-start")
        self.assertTrue(list_items(find(window, "list", "Список элементов")))
        self.assertEqual([w.name for w in top_windows(second.app())], [MAIN_TITLE])

    @unittest.skipUnless(os.geteuid() == 0, "only root can make a folder that belongs to another user")
    def test_lock_in_a_folder_of_another_user_does_not_stop_the_start(self):
        """Without a runtime folder the lock would go to runtime-<user> in the temporary folder; another
        user made that folder and left locks of a live process there and in the temporary folder."""
        self.sandbox.copy_bundled_tags()
        temp = os.path.join(self.sandbox.root, "tmp")
        os.makedirs(temp)
        os.chmod(temp, 0o1777)
        foreign = os.path.join(temp, "runtime-" + pwd.getpwuid(os.geteuid()).pw_name)
        os.makedirs(foreign)
        # This very process, as QLockFile writes it: a lock it takes for a running instance.
        live = f"{os.getpid()}\n{os.path.basename(os.path.realpath('/proc/self/exe'))}\n{socket.gethostname()}\n"
        nobody = pwd.getpwnam("nobody")
        for folder in (foreign, temp):
            lock = os.path.join(folder, "quimbly.lock")
            with open(lock, "w") as file:
                file.write(live)
            os.chown(lock, nobody.pw_uid, nobody.pw_gid)
        os.chown(foreign, nobody.pw_uid, nobody.pw_gid)
        del self.sandbox.env["XDG_RUNTIME_DIR"]
        self.sandbox.env["TMPDIR"] = temp

        program = self.start()
        window = self.wait_for_startup(program)
        self.screenshot("started")
        self.assertTrue(list_items(find(window, "list", "Список элементов")))
        self.assertIn("другому пользователю", program.stderr())
        self.assertEqual(os.stat(foreign).st_uid, nobody.pw_uid, "the other user's folder was taken over")

    def test_missing_tags_file(self):
        # A program with no reference installed beside it, started in a folder without one: the
        # message names both places.
        programs = os.path.join(self.sandbox.root, "usr", "bin")
        os.makedirs(programs)
        binary = shutil.copy(setting("QUIMBLY_BINARY"), programs)
        installed = os.path.join(self.sandbox.root, "usr", "share", "quimbly", "tags.dat")
        self.check_unreadable_reference("файл не найден", binary=binary, also_named=installed)

    def test_empty_tags_file(self):
        open(self.sandbox.tags_path, "wb").close()
        self.check_unreadable_reference("файл пуст")

    def test_fifo_as_tags_file(self):
        os.mkfifo(self.sandbox.tags_path)
        self.check_unreadable_reference(FIFO_REASON)

    def test_link_to_dev_zero_as_tags_file(self):
        os.symlink("/dev/zero", self.sandbox.tags_path)
        self.check_unreadable_reference(DEVICE_REASON, path=os.path.abspath(self.sandbox.tags_path))

    def test_tags_file_failing_past_its_first_line(self):
        # The first line passes the check made before any window; the read of the whole file, done
        # behind the About window, fails as it would on a file changed in between.
        self.sandbox.pack_tags(">>: <P> — абзац\n##:нет\nТекст.\n-\\*\n")
        with open(self.sandbox.tags_path, "ab") as file:
            file.write(b"x" * ((1 << 20) + 1))
        self.check_unreadable_reference("строка длиннее 1048576 байт")

    def test_fifo_swapped_in_while_running(self):
        self.check_swapped_in_while_running(os.mkfifo, FIFO_REASON)

    def test_link_to_dev_zero_swapped_in_while_running(self):
        self.check_swapped_in_while_running(lambda path: os.symlink("/dev/zero", path), DEVICE_REASON)

    def check_swapped_in_while_running(self, make, reason):
        """tags.dat is replaced by something that is not a regular file while the program runs; a
        look-up then says so at once, and the program goes on and reads the file once it is back."""
        self.sandbox.copy_bundled_tags()
        program = self.start()
        window = self.wait_for_startup(program)
        os.remove(self.sandbox.tags_path)
        make(self.sandbox.tags_path)

        self.look_up(window, "TABLE")
        # The box has the main window's title, so it is found by its role and closed once it is
        # the active window.
        box = wait_for("the error message", lambda: next(
            (w for w in top_windows(program.app()) if w.getRoleName() == "alert"), None))
        self.screenshot("error-message")
        labels = find_labels(box)
        self.assertEqual(len(labels), 1, "the box should hold one message")
        for part in ("tags.dat", os.path.abspath(self.sandbox.tags_path), reason):
            self.assertIn(part, labels[0].name)
        wait_for("the message box to be active", lambda: "active" in states(box))
        press_keys("Return")
        wait_for("the message box to close", lambda: not any(
            w.getRoleName() == "alert" for w in top_windows(program.app())))
        self.assertTrue(program.running(), "the program ended")

        os.remove(self.sandbox.tags_path)
        self.sandbox.copy_bundled_tags()
        window = self.main_window(program)
        query = find(window, "text", "Запрос")
        wait_for("the focus back in Text1", lambda: "focused" in states(query))
        self.assertEqual(text_of(query), "TABLE")
        press_keys("Return")
        self.wait_for_article(window, "TABLE")
        self.screenshot("article-after-the-file-came-back")

    def check_unreadable_reference(self, reason, path=None, binary=None, also_named=None):
        program = self.start(binary=binary)
        box = self.message_box(program)
        self.screenshot("error-message")
        labels = find_labels(box)
        self.assertEqual(len(labels), 1, "the box should hold one message")
        message = labels[0].name
        for part in ("tags.dat", path or os.path.realpath(self.sandbox.tags_path), reason, also_named or reason):
            self.assertIn(part, message)
        self.assertEqual([w.name for w in top_windows(program.app())], [box.name], "more than the box is shown")

        self.close_message_box(program, box)
        self.assertEqual(program.exit_status(), 1)
        self.assertTrue(any(line.endswith(message) for line in program.stderr().splitlines()),
                        f"the message is not on stderr:\n{program.stderr()}")


FIFO_REASON = "это не обычный файл, а именованный канал (FIFO)"
DEVICE_REASON = "это не обычный файл, а устройство"


def find_labels(box):
    """The text labels of a message box (its icon is an image, its button a push button)."""
    return [label for label in find_all(box, "label") if label.name]
