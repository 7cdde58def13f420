"""The Windows setup program as a player meets it, under Wine, in one fresh prefix for the whole
sequence (Wine's menu builder switched off, so nothing reaches the host's menus, and a home folder
of the test's own): an older setup program built by the same script is installed silently, the real
one upgrades it in place; the files, the Start menu shortcut and the entry under installed apps
are there with the right version; the installed game started from the shortcut writes its log
under %LOCALAPPDATA%\\Zelmo\\logs and nothing into the program folder; the silent uninstall removes
the program, the shortcut and the entry and keeps the player's folder. Also: the exe's resources
(icon, version, asInvoker manifest, windowed program) read back with wrestool, and the setup
program's pages in Polish under a Polish locale and in English under another."""

import glob
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402

UNINSTALL_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelmo"
OLDER_VERSION = "0.1"
MARKER = "zelmo-installed.txt"
INSTALLED_FILES = {"zelmo.exe", "zelmo.dat", "README.txt", "Font-Face-B.LICENSE.txt", MARKER, "uninstall.exe"}
BACKGROUND = z.STATUS_BACKGROUND
LAST_LOG_LINE = "Logging thread finished."


def version_numbers(version):
    return tuple(int(part) for part in version.split("."))


class Prefix:
    """A Wine prefix of the test's own, reached through the project's Wine runner."""

    def __init__(self, root):
        self.path = os.path.join(root, "prefix")
        home = os.path.join(root, "home")
        os.makedirs(home)
        self.env = dict(os.environ, ZELMO_WINEPREFIX=self.path, WINEPREFIX=self.path, HOME=home,
                        WINEDLLOVERRIDES="winemenubuilder.exe=d")
        self.keeper = None

    def start(self):
        # Made on the first start; an idle program then keeps Wine's service processes up, so that
        # they hold no later program's output open after it ends.
        self.run("cmd", "/c", "exit", timeout=300)
        self.keeper = subprocess.Popen([ARGS.runner, "cmd", "/c", "set /p _="], env=self.env,
                                       stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, start_new_session=True)
        self.local = self.echo("%LOCALAPPDATA%")
        self.start_menu = self.echo("%APPDATA%") + "\\Microsoft\\Windows\\Start Menu\\Programs"
        self.desktop = self.echo("%USERPROFILE%") + "\\Desktop"

    def stop(self):
        subprocess.run([ARGS.wineserver, "-k"], env=self.env, check=False)
        if self.keeper:
            self.keeper.stdin.close()
            self.keeper.wait(timeout=30)

    def run(self, *args, timeout=120, env=None):
        # Through files, not pipes: Wine's desktop process, started by the first windowed program,
        # inherits that program's output and holds a pipe open long after it ends.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            status = subprocess.run([ARGS.runner, *args], env=env or self.env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=err, timeout=timeout).returncode
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(args, status, out.read().decode("utf-8", "replace"),
                                               err.read().decode("utf-8", "replace"))

    def echo(self, text):
        result = self.run("cmd", "/c", "echo " + text)
        value = result.stdout.strip()
        if result.returncode != 0 or "%" in value:
            raise AssertionError("cannot read %s in the prefix: %r" % (text, result))
        return value

    def unix(self, path):
        """The host's path of a path on Wine's drive C."""
        if not re.match(r"^[cC]:\\", path):
            raise AssertionError("not a path on drive C: %s" % path)
        return os.path.join(self.path, "drive_c", *path[3:].split("\\"))

    def registry(self, key):
        """The values of the key as {name: (type, value)}, or None when it is missing."""
        result = self.run("reg", "query", key)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            match = re.match(r"^    (.+?)    (REG_\w+)    (.*)$", line.rstrip("\r"))
            if match:
                values[match.group(1)] = (match.group(2), match.group(3))
        return values


def listing(folder):
    """Every file below the folder with its size and time."""
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            info = os.stat(path)
            found[os.path.relpath(path, folder)] = (info.st_size, info.st_mtime_ns)
    return found


class WindowsSetup(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="zelmo-setup-test-")
        cls.prefix = Prefix(cls.root)
        try:
            cls.prefix.start()
        except BaseException:
            cls.prefix.stop()
            shutil.rmtree(cls.root, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.prefix.stop()
        shutil.rmtree(cls.root, ignore_errors=True)

    def install(self, setup, *args):
        result = self.prefix.run(setup, "/S", *args, timeout=300)
        self.assertEqual(result.returncode, 0, "%s /S: %s" % (setup, result.stderr))

    def uninstall_entry(self):
        return self.prefix.registry(UNINSTALL_KEY)

    def test_install_play_upgrade_uninstall(self):
        prefix = self.prefix
        program = prefix.local + "\\Programs\\Zelmo"
        program_dir = prefix.unix(program)
        player_dir = prefix.unix(prefix.local + "\\Zelmo")
        shortcut = prefix.unix(prefix.start_menu + "\\Zelmo.lnk")

        # An older setup program from the same script, installed first.
        self.assertLess(version_numbers(OLDER_VERSION), version_numbers(ARGS.version))
        older = os.path.join(self.root, "zelmo-%s-windows-x86_64-setup.exe" % OLDER_VERSION)
        made = subprocess.run([ARGS.setup_script, ARGS.build_dir, older, OLDER_VERSION], capture_output=True,
                              text=True)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.install(older)
        self.assertEqual(self.uninstall_entry()["DisplayVersion"], ("REG_SZ", OLDER_VERSION))
        # A damaged file of the older copy is replaced by the upgrade.
        with open(os.path.join(program_dir, "zelmo.dat"), "r+b") as data:
            data.truncate(100)

        self.install(ARGS.setup)
        entry = self.uninstall_entry()
        uninstaller = program + "\\uninstall.exe"
        self.assertEqual(entry["DisplayName"], ("REG_SZ", "Zelmo"))
        self.assertEqual(entry["DisplayVersion"], ("REG_SZ", ARGS.version))
        self.assertEqual(entry["Publisher"], ("REG_SZ", ARGS.publisher))
        self.assertEqual(entry["InstallLocation"], ("REG_SZ", program))
        self.assertEqual(entry["DisplayIcon"], ("REG_SZ", '"%s\\zelmo.exe",0' % program))
        self.assertEqual(entry["UninstallString"], ("REG_SZ", '"%s"' % uninstaller))
        self.assertEqual(entry["QuietUninstallString"], ("REG_SZ", '"%s" /S' % uninstaller))
        self.assertEqual(entry["EstimatedSize"][0], "REG_DWORD")
        files = listing(program_dir)
        self.assertEqual(set(files), INSTALLED_FILES)
        kib = sum(size for size, _ in files.values()) // 1024
        self.assertTrue(abs(int(entry["EstimatedSize"][1], 16) - kib) <= 8, (entry["EstimatedSize"], kib))
        for name in ("zelmo.exe", "zelmo.dat"):
            with open(os.path.join(program_dir, name), "rb") as installed, \
                    open(os.path.join(ARGS.build_dir, name), "rb") as built:
                self.assertTrue(installed.read() == built.read(), "%s differs from the build's" % name)
        # The upgrade took the older copy's place: one copy of the game in the whole prefix.
        copies = glob.glob(os.path.join(prefix.path, "drive_c", "**", "zelmo.exe"), recursive=True)
        self.assertEqual(copies, [os.path.join(program_dir, "zelmo.exe")])
        with open(shortcut, "rb") as link:
            self.assertIn(b"zelmo.exe", link.read().lower())
        self.assertFalse(os.path.exists(prefix.unix(prefix.desktop + "\\Zelmo.lnk")), "desktop shortcut made")

        # The windowed program still answers on a pipe, and makes no player's folder for it.
        answer = prefix.run(program + "\\zelmo.exe", "--version")
        self.assertEqual((answer.returncode, answer.stdout.replace("\r\n", "\n")),
                         (0, "zelmo (Zelmo) %s\n" % ARGS.version), answer.stderr)
        self.assertFalse(os.path.exists(player_dir))

        # Started from the shortcut, the game keeps its files in the player's folder.
        before = listing(program_dir)
        windows_before = z.windows.titled_windows()
        started = prefix.run("start", prefix.start_menu + "\\Zelmo.lnk")
        self.assertEqual(started.returncode, 0, started.stderr)
        self.assertTrue(z.wait_until(lambda: [w for w in z.windows.titled_windows() if w not in windows_before],
                                     timeout=60), "no game window from the shortcut")
        window = [w for w in z.windows.titled_windows() if w not in windows_before][0]
        self.assertEqual(z.wait_for_pixel(window, 5, 722, BACKGROUND, timeout=30), BACKGROUND)
        z.close_window(window)

        def finished_log():
            logs = glob.glob(os.path.join(player_dir, "logs", "*.log"))
            if len(logs) != 1:
                return None
            with open(logs[0], encoding="utf-8", errors="replace") as log:
                lines = log.read().splitlines()
            return lines if lines and lines[-1].endswith(LAST_LOG_LINE) else None

        self.assertTrue(z.wait_until(finished_log, timeout=60), "no complete log in %s" % player_dir)
        self.assertFalse([line for line in finished_log() if "Failed to load package" in line])
        self.assertEqual(listing(program_dir), before, "the game wrote into its program folder")

        # The silent uninstall runs from a copy of itself and returns at once.
        removed = prefix.run(uninstaller, "/S")
        self.assertEqual(removed.returncode, 0, removed.stderr)
        self.assertTrue(z.wait_until(lambda: not os.path.exists(program_dir), timeout=60),
                        "program folder left: %s" % (listing(program_dir) if os.path.exists(program_dir) else ""))
        self.assertIsNone(self.uninstall_entry())
        self.assertFalse(os.path.exists(shortcut))
        self.assertTrue(finished_log(), "the player's log is gone")

    def test_pages_follow_the_system_language(self):
        env = {k: v for k, v in self.prefix.env.items() if not k.startswith("LC_")}
        polish = dict(env, LANG="pl_PL.UTF-8")
        if "pl_PL.utf8" not in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout:
            # A Polish locale of the test's own, where the system has none (Wine takes its
            # language from the C library's locale).
            locales = os.path.join(self.root, "locales")
            os.makedirs(locales, exist_ok=True)
            made = subprocess.run(["localedef", "-i", "pl_PL", "-f", "UTF-8", os.path.join(locales, "pl_PL.UTF-8")],
                                  capture_output=True, text=True)
            # A status of 1 means made, with warnings.
            self.assertTrue(os.path.isdir(os.path.join(locales, "pl_PL.UTF-8")), made.stderr)
            polish["LOCPATH"] = locales
        cases = [(polish, "Instalator Zelmo %s" % ARGS.version), (dict(env, LANG="C.UTF-8"),
                                                                  "Zelmo %s Setup" % ARGS.version)]
        for language, title in cases:
            with self.subTest(lang=language["LANG"]):
                self.assertEqual(self.setup_title(language), title)

    def setup_title(self, env):
        """The title of the setup program's first page, started (not silently) with env."""
        # X hands a new program's window the id of a window gone before it: a window counts as new
        # with its title.
        before = set(self.top_windows().items())
        setup = subprocess.Popen([ARGS.runner, ARGS.setup], env=env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline:
                titles = [t for w, t in self.top_windows().items() if (w, t) not in before and "Zelmo" in t]
                if titles:
                    return titles[0].strip()
                time.sleep(0.2)
            return None
        finally:
            os.killpg(setup.pid, signal.SIGKILL)
            setup.wait()

    def top_windows(self):
        found = {}
        for window in z.windows.connection().screen().root.query_tree().children:
            try:
                found[window.id] = z.windows.window_title(window.id) or ""
            except Exception:  # noqa: BLE001 - a window that went away meanwhile
                continue
        return found

    def test_exe_resources(self):
        exe = os.path.join(ARGS.build_dir, "zelmo.exe")
        resources = subprocess.run([ARGS.wrestool, "--list", exe], capture_output=True, text=True, check=True).stdout

        # One icon with every size the asset generator draws.
        self.assertEqual(resources.count("--type=14 "), 1, resources)
        icon = os.path.join(self.root, "zelmo.ico")
        subprocess.run([ARGS.wrestool, "--extract", "--type=14", "--output=" + icon, exe], check=True)
        listed = subprocess.run([ARGS.icotool, "--list", icon], capture_output=True, text=True, check=True).stdout
        self.assertEqual(sorted(int(w) for w in re.findall(r"--width=(\d+)", listed)),
                         sorted(int(s) for s in ARGS.icon_sizes.split(";")), listed)

        # The version, as numbers and as the texts Explorer shows.
        version = subprocess.run([ARGS.wrestool, "--extract", "--raw", "--type=16", exe], capture_output=True,
                                 check=True).stdout
        fixed = version.find(struct.pack("<I", 0xFEEF04BD))
        self.assertGreater(fixed, 0, "no fixed version information")
        ms, ls = struct.unpack_from("<II", version, fixed + 8)
        numbers = (version_numbers(ARGS.version) + (0, 0, 0))[:4]
        self.assertEqual((ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF), numbers)
        texts = version.decode("utf-16-le", errors="replace")
        for name, value in (("ProductName", "Zelmo"), ("FileVersion", ARGS.version), ("ProductVersion", ARGS.version),
                            ("CompanyName", ARGS.publisher), ("FileDescription", "Zelmo, a tower-defence game")):
            self.assertRegex(texts, re.escape(name) + r"\x00+" + re.escape(value) + r"\x00", name)

        # Both the game and the setup program ask for no elevation.
        for program in (exe, ARGS.setup):
            manifest = subprocess.run([ARGS.wrestool, "--extract", "--raw", "--type=24", program],
                                      capture_output=True, check=True).stdout.decode("utf-8", errors="replace")
            self.assertRegex(manifest, r'requestedExecutionLevel\s+level="asInvoker"', program)

        # A windowed program: no console window opens beside the game.
        headers = subprocess.run([ARGS.objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
        self.assertRegex(headers, r"Subsystem\s+00000002\s+\(Windows GUI\)")


if __name__ == "__main__":
    import argparse

    parser = argparse.ArgumentParser()
    parser.add_argument("--setup", required=True, help="the setup program scripts/build-windows.sh made")
    parser.add_argument("--setup-script", required=True, help="scripts/windows-setup.sh, for the older one")
    parser.add_argument("--build-dir", required=True, help="the Windows build folder")
    parser.add_argument("--runner", required=True, help="runs a Windows program: scripts/wine-run.sh")
    parser.add_argument("--wineserver", required=True)
    parser.add_argument("--wrestool", required=True)
    parser.add_argument("--icotool", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--publisher", required=True, help="the maintainer's name")
    parser.add_argument("--icon-sizes", required=True, help="the icon sizes the asset generator draws, ;-separated")
    ARGS, rest = parser.parse_known_args(sys.argv[1:])
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
