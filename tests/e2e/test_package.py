"""The Debian package, built as the README says (build-package.sh, run by CTest before this test):
checked by Debian's own tools, unpacked into a clean root and started from there."""

import configparser
import filecmp
import glob
import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

from desktop import DesktopTestCase, bundled_names, list_items, ordinal_sorted, run, setting

DATA_DIR = "/usr/share/quimbly"
APP_ID = "org.example.quimbly"
DESKTOP_ENTRY = f"usr/share/applications/{APP_ID}.desktop"
METAINFO = f"usr/share/metainfo/{APP_ID}.metainfo.xml"
DOCUMENTS = ["usr/share/doc/quimbly/copyright", "usr/share/doc/quimbly/changelog.gz"]
MANPAGE = "usr/share/man/man1/quimbly.1.gz"
ICON_PATTERN = "usr/share/icons/hicolor/*/apps/quimbly.*"

workspace = None
package = None
root = None


def setUpModule():
    global workspace, package, root
    workspace = tempfile.mkdtemp(prefix="quimbly-deb-")
    packages = glob.glob(os.path.join(setting("QUIMBLY_PACKAGE_DIR"), "*.deb"))
    if len(packages) != 1:
        raise AssertionError(f"expected one package, CPack made {packages}")
    package = packages[0]
    # A root of its own, with nothing in it but the package.
    root = os.path.join(workspace, "root")
    run("dpkg-deb", "-x", package, root)


def tearDownModule():
    shutil.rmtree(workspace, ignore_errors=True)


def everything_from(*command):
    """Runs a checking tool and gives its exit status and all it wrote, whatever it found."""
    return subprocess.run(command, capture_output=True, text=True, timeout=300)


def installed(relative):
    return os.path.join(root, relative)


def desktop_entry():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keys such as Name[en] are case-sensitive
    parser.read(installed(DESKTOP_ENTRY), encoding="utf-8")
    return parser["Desktop Entry"]


class PackageContentsTest(unittest.TestCase):

    def test_control_fields(self):
        # Qt's own texts in Russian need Qt's translations.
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
        for library in ("libc6", "libqt6core6", "libqt6gui6", "libqt6network6", "libqt6widgets6"):
            self.assertIn(library, depends)
        self.assertEqual(fields["Recommends"], "qt6-translations-l10n")

    def test_files_and_metadata(self):
        files = sorted(os.path.relpath(os.path.join(folder, name), root)
                       for folder, _, names in os.walk(root) for name in names)
        icons = sorted(glob.glob(ICON_PATTERN, root_dir=root))
        self.assertEqual(files, sorted(["usr/bin/quimbly", "usr/share/quimbly/tags.dat", MANPAGE, DESKTOP_ENTRY,
                                        METAINFO] + DOCUMENTS + icons))
        self.assertEqual(stat.S_IMODE(os.stat(installed("usr/share/quimbly/tags.dat")).st_mode), 0o644)
        for size in (16, 22, 32, 48, 64, 128, 256):
            self.assertIn(f"usr/share/icons/hicolor/{size}x{size}/apps/quimbly.png", icons)
        self.assertTrue(os.access(installed("usr/bin/quimbly"), os.X_OK))
        self.assertTrue(filecmp.cmp(installed("usr/share/quimbly/tags.dat"), setting("QUIMBLY_TAGS"), shallow=False),
                        "the installed tags.dat is not the one the build packed")
        self.assertIn("usr/share/icons/hicolor/scalable/apps/quimbly.svg", icons)

        entry = desktop_entry()
        self.assertEqual(entry["Name"], "Квимбли")
        self.assertEqual(entry["Exec"], "quimbly")
        self.assertEqual(entry["Path"], DATA_DIR)
        self.assertEqual(entry["Icon"], "quimbly")
        self.assertEqual(entry["Categories"], "Development;Documentation;")

        run("desktop-file-validate", installed(DESKTOP_ENTRY))

    def test_hardened_binary_without_runpath(self):
        dynamic = run("readelf", "--dynamic", "--wide", installed("usr/bin/quimbly"))
        self.assertNotRegex(dynamic, r"\((RUNPATH|RPATH)\)")
        self.assertRegex(dynamic, r"\(FLAGS\)\s+BIND_NOW")
        self.assertIn("DYN (Position-Independent Executable file)", run("readelf", "--file-header",
                                                                       installed("usr/bin/quimbly")))
        symbols = run("readelf", "--dyn-syms", "--wide", installed("usr/bin/quimbly"))
        self.assertRegex(symbols, r"__stack_chk_fail")
        self.assertRegex(symbols, r"__\w+_chk@", "no fortified C library calls")

    def test_lintian_finds_nothing(self):
        # Every tag counts, pedantic ones and hints included; overrides in the package say why.
        result = everything_from("lintian", "--pedantic", "--display-info", "--fail-on", "error,warning,info,pedantic",
                                 package)
        reported = [line for line in result.stdout.splitlines() if re.match(r"[EWIPX]: ", line)]
        self.assertEqual(reported, [], result.stdout + result.stderr)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_appstream_metadata_passes_pedantic_validation(self):
        result = everything_from("appstreamcli", "validate-tree", "--pedantic", "--no-net", root)
        output = result.stdout + result.stderr
        self.assertEqual(result.returncode, 0, output)
        self.assertNotRegex(output, r"(?m)^[EWIP]: ", output)
        self.assertIn("Validation was successful", output)
        with open(installed(METAINFO), encoding="utf-8") as file:
            metainfo = file.read()
        self.assertIn(f"<id>{APP_ID}</id>", metainfo)
        self.assertIn(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>', metainfo)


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
