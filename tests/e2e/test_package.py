"""The Debian package: built by CPack from this build, unpacked into a clean root, started from there."""

import configparser
import filecmp
import glob
import os
import shutil
import tempfile
import unittest

from desktop import DesktopTestCase, bundled_names, list_items, ordinal_sorted, run, setting

DATA_DIR = "/usr/share/quimbly"
DESKTOP_ENTRY = "usr/share/applications/quimbly.desktop"
METAINFO = "usr/share/metainfo/quimbly.metainfo.xml"
MANPAGE = "usr/share/man/man1/quimbly.1.gz"
ICON_PATTERN = "usr/share/icons/hicolor/*/apps/quimbly.*"

workspace = None
package = None
root = None


def setUpModule():
    global workspace, package, root
    workspace = tempfile.mkdtemp(prefix="quimbly-deb-")
    output = os.path.join(workspace, "out")
    run(setting("QUIMBLY_CPACK"), "--config", setting("QUIMBLY_CPACK_CONFIG"), "-G", "DEB", "-B", output,
        timeout=100)
    packages = glob.glob(os.path.join(output, "*.deb"))
    if len(packages) != 1:
        raise AssertionError(f"expected one package, CPack made {packages}")
    package = packages[0]
    # A root of its own, with nothing in it but the package.
    root = os.path.join(workspace, "root")
    run("dpkg-deb", "-x", package, root)


def tearDownModule():
    shutil.rmtree(workspace, ignore_errors=True)


def installed(relative):
    return os.path.join(root, relative)


def desktop_entry():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keys such as Name[en] are case-sensitive
    parser.read(installed(DESKTOP_ENTRY), encoding="utf-8")
    return parser["Desktop Entry"]


class PackageContentsTest(unittest.TestCase):

    def test_control_fields(self):
        fields = {}
        for line in run("dpkg-deb", "-f", package).splitlines():
            if line[:1] not in (" ", ""):
                key, _, value = line.partition(":")
                fields[key] = value.strip()
        self.assertEqual(fields["Package"], "quimbly")
        self.assertEqual(fields["Version"], setting("QUIMBLY_VERSION"))
        self.assertEqual(fields["Maintainer"], "Команда Квимбли <quimbly@example.org>")
        self.assertEqual(os.path.basename(package), f"quimbly_{fields['Version']}_{fields['Architecture']}.deb")
        # Computed from the binary: the Qt libraries it links and the C library.
        depends = [entry.split()[0] for entry in fields["Depends"].split(",")]
        for library in ("libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6"):
            self.assertIn(library, depends)

    def test_files_and_metadata(self):
        files = sorted(os.path.relpath(os.path.join(folder, name), root)
                       for folder, _, names in os.walk(root) for name in names)
        icons = sorted(glob.glob(ICON_PATTERN, root_dir=root))
        self.assertEqual(files, sorted(["usr/bin/quimbly", "usr/share/quimbly/tags.dat", MANPAGE, DESKTOP_ENTRY,
                                        METAINFO] + icons))
        self.assertTrue(os.access(installed("usr/bin/quimbly"), os.X_OK))
        self.assertTrue(filecmp.cmp(installed("usr/share/quimbly/tags.dat"), setting("QUIMBLY_TAGS"), shallow=False),
                        "the installed tags.dat is not the one the build packed")
        if os.path.exists(os.path.join(setting("QUIMBLY_SOURCE_DIR"), "src", "resources", "quimbly.svg")):
            self.assertIn("usr/share/icons/hicolor/scalable/apps/quimbly.svg", icons)

        entry = desktop_entry()
        self.assertEqual(entry["Name"], "Квимбли")
        self.assertEqual(entry["Exec"], "quimbly")
        self.assertEqual(entry["Path"], DATA_DIR)
        self.assertEqual(entry["Icon"], "quimbly")
        self.assertEqual(entry["Categories"], "Development;Documentation;")

        run("desktop-file-validate", installed(DESKTOP_ENTRY))
        run("appstreamcli", "validate", "--no-net", "--pedantic", installed(METAINFO))


class InstalledProgramTest(DesktopTestCase):

    def test_started_like_the_menu_entry_it_shows_the_installed_reference(self):
        entry = desktop_entry()
        # In the entry's folder with the entry's command, as a desktop's menu starts it.
        program = self.start(binary=installed(os.path.join("usr/bin", entry["Exec"])),
                             cwd=installed(entry["Path"].lstrip("/")))
        element_list = self.expand_list(self.wait_for_startup(program))
        self.screenshot("installed-program")
        self.assertEqual(list_items(element_list), ordinal_sorted(bundled_names()))

    def test_started_from_a_terminal_elsewhere_it_finds_the_installed_reference(self):
        # A folder without tags.dat, as a terminal's usually is.
        program = self.start(binary=installed("usr/bin/quimbly"), cwd=self.sandbox.workdir)
        element_list = self.expand_list(self.wait_for_startup(program))
        self.screenshot("started-elsewhere")
        self.assertEqual(list_items(element_list), ordinal_sorted(bundled_names()))
