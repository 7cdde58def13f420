"""The installed game: what `cmake --install` puts into a scratch DESTDIR, the packages CPack
makes of the same build (lintian on the .deb), the launcher that runs the game in the player's
state folder, and the command lines of the game and the tools."""

import argparse
import gzip
import re
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from zelmodrive import windows  # noqa: E402

ARGS = None
TREE = None  # the installed tree, DESTDIR + /usr
TOOLS = ["vekpack", "zelmo-sim", "zelmo-assetgen", "zelmo-mapshot"]
SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def run(command, cwd=None, env=None, timeout=60):
    return subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=timeout)


def scratch():
    """A folder that every user can enter, removed after the test."""
    path = tempfile.mkdtemp(prefix="zelmo-install-")
    os.chmod(path, 0o755)
    return path


def player_env(home, **extra):
    """The environment of a player with this home folder and no state home of their own, who
    plays in the source's Polish (LC_ALL=C) whatever the caller's locale."""
    env = {k: v for k, v in os.environ.items() if k not in ("XDG_STATE_HOME", "HOME")}
    env["HOME"] = home
    env["LC_ALL"] = "C"
    env.update(extra)
    return env


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


def setUpModule():
    global TREE
    destdir = scratch()
    result = run(["cmake", "--install", ARGS.build_dir, "--prefix", "/usr"], env=dict(os.environ, DESTDIR=destdir))
    if result.returncode != 0:
        raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
    TREE = os.path.join(destdir, "usr")


def tearDownModule():
    shutil.rmtree(os.path.dirname(TREE), ignore_errors=True)


class InstalledFiles(unittest.TestCase):
    def test_desktop_entry_and_metainfo_pass_their_validators(self):
        desktop = os.path.join(TREE, "share/applications", ARGS.app_id + ".desktop")
        metainfo = os.path.join(TREE, "share/metainfo", ARGS.app_id + ".metainfo.xml")
        for command in (["desktop-file-validate", desktop], ["appstreamcli", "validate", "--no-net", metainfo]):
            with self.subTest(command=command[0]):
                result = run(command)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(desktop) as f:
            entry = f.read()
        self.assertIn("\nExec=zelmo\n", entry)
        self.assertIn("\nIcon=%s\n" % ARGS.app_id, entry)
        with open(metainfo) as f:
            meta = f.read()
        self.assertIn('<release version="%s"' % ARGS.version, meta)

    def test_icons_of_every_size_in_the_icon_theme(self):
        for size in (32, 48, 64, 128, 256):
            with self.subTest(size=size):
                path = os.path.join(TREE, "share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, ARGS.app_id))
                self.assertEqual(png_size(path), (size, size))

    def test_launcher_in_games_the_game_out_of_path_and_tools_in_bin(self):
        self.assertTrue(os.access(os.path.join(TREE, "games/zelmo"), os.X_OK))
        self.assertEqual(sorted(os.listdir(os.path.join(TREE, "bin"))), sorted(TOOLS))
        self.assertEqual(os.listdir(os.path.join(TREE, "libexec/zelmo")), ["zelmo"])

    @unittest.skipUnless(shutil.which("man"), "man is not installed")
    def test_man_pages_compressed_and_rendering_without_warnings(self):
        pages = [("man6/zelmo.6.gz", ("CONTROLS", "FILES", "~/.local/state}/zelmo/logs/vek_YYMMDD_HHMMSS.log"))]
        pages += [("man1/%s.1.gz" % tool, ("NAME", "SYNOPSIS", "EXIT STATUS", tool)) for tool in TOOLS]
        found = sorted(os.path.relpath(os.path.join(d, f), os.path.join(TREE, "share/man"))
                       for d, _, files in os.walk(os.path.join(TREE, "share/man")) for f in files)
        self.assertEqual(found, sorted(page for page, _ in pages))
        for page, wanted in pages:
            with self.subTest(page=page):
                path = os.path.join(TREE, "share/man", page)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(2), b"\x1f\x8b", "not compressed")
                result = run(["man", "--warnings", "-l", path], env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, "")
                for text in wanted:
                    self.assertIn(text, result.stdout)

    def test_changelog_and_appstream_releases_from_the_release_notes(self):
        with gzip.open(os.path.join(TREE, "share/doc/zelmo/changelog.gz"), "rt") as f:
            changelog = f.read()
        entries = re.findall(r"^zelmo \(([0-9.]+)\) unstable; urgency=medium$", changelog, re.M)
        trailers = re.findall(r"^ -- (.+ <[^>]+>)  (\w{3}, \d\d \w{3} \d{4} 00:00:00 \+0000)$", changelog, re.M)
        with open(os.path.join(SOURCE_DIR, "NEWS.md")) as f:
            news = re.findall(r"^## ([0-9.]+) \((\d{4}-\d\d-\d\d)\)$", f.read(), re.M)
        releases = ET.parse(os.path.join(TREE, "share/metainfo", ARGS.app_id + ".metainfo.xml")).findall(
            "releases/release")
        self.assertEqual(entries[0], ARGS.version)
        self.assertEqual(entries, [version for version, _ in news])
        self.assertEqual(len(trailers), len(entries))
        self.assertEqual([(r.get("version"), r.get("date")) for r in releases], news)
        for release in releases:
            self.assertTrue(release.findall("description/ul/li"), release.get("version"))
        self.assertTrue(all(len(line) <= 80 for line in changelog.splitlines()))
        # The bytes do not depend on when the build ran: no name or time in the gzip header.
        with open(os.path.join(TREE, "share/doc/zelmo/changelog.gz"), "rb") as f:
            self.assertEqual(f.read(8)[4:8], b"\0\0\0\0")


class ReleaseNotes(unittest.TestCase):
    """cmake/ZelmoRelease.cmake run as a script: the maintainer as Debian's tools take it from the
    environment, and release notes it refuses."""

    NEWS = "# Notes\n\n## 1.1 (2026-12-16)\n\n- Two; three\n  and four.\n\n## 1.0 (2026-12-15)\n\n- One.\n"

    def release(self, news, version="1.1", **env):
        folder = scratch()
        self.addCleanup(shutil.rmtree, folder)
        with open(os.path.join(folder, "NEWS.md"), "w") as f:
            f.write(news)
        clean = {k: v for k, v in os.environ.items() if k not in ("DEBFULLNAME", "DEBEMAIL")}
        clean.update(env)
        result = run(["cmake", "-DPROJECT_VERSION=" + version, "-DZELMO_NEWS=" + os.path.join(folder, "NEWS.md"),
                      "-DZELMO_STAGED_DIR=" + folder, "-P", os.path.join(SOURCE_DIR, "cmake/ZelmoRelease.cmake")],
                     env=clean)
        changelog = None
        if result.returncode == 0:
            with open(os.path.join(folder, "changelog")) as f:
                changelog = f.read()
        return result, changelog

    def test_maintainer_from_the_environment(self):
        cases = [
            ({}, "Zelmo Team <zelmo@example.org>"),
            ({"DEBFULLNAME": "Anna Nowak", "DEBEMAIL": "anna@nowak.example"}, "Anna Nowak <anna@nowak.example>"),
            ({"DEBEMAIL": "Jan Kowalski <jan@kowalski.example>"}, "Jan Kowalski <jan@kowalski.example>"),
            ({"DEBFULLNAME": "Anna Nowak", "DEBEMAIL": "Jan <jan@kowalski.example>"}, "Anna Nowak <jan@kowalski.example>"),
            ({"DEBEMAIL": "jan@kowalski.example"}, "Zelmo Team <jan@kowalski.example>"),
            ({"DEBFULLNAME": "Anna Nowak"}, "Anna Nowak <zelmo@example.org>"),
        ]
        for env, maintainer in cases:
            with self.subTest(env=env):
                result, changelog = self.release(self.NEWS, **env)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("ZELMO_MAINTAINER=%s\n" % maintainer, result.stderr)
                self.assertIn(" -- %s  Wed, 16 Dec 2026 00:00:00 +0000\n" % maintainer, changelog)

    def test_changelog_keeps_each_bullet_and_its_lines(self):
        result, changelog = self.release(self.NEWS)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(
            changelog,
            "zelmo (1.1) unstable; urgency=medium\n\n  * Two; three\n    and four.\n\n"
            " -- Zelmo Team <zelmo@example.org>  Wed, 16 Dec 2026 00:00:00 +0000\n\n"
            "zelmo (1.0) unstable; urgency=medium\n\n  * One.\n\n"
            " -- Zelmo Team <zelmo@example.org>  Tue, 15 Dec 2026 00:00:00 +0000\n",
        )

    def test_notes_that_are_refused(self):
        cases = [
            ("newest is not the project's version", self.NEWS, "1.2", "the newest release is 1.1"),
            ("heading without a date", "## 1.1\n\n- One.\n", "1.1", "NEWS.md:1: a release heading reads"),
            ("text that is no bullet", "## 1.1 (2026-12-16)\n\nOne.\n", "1.1", "NEWS.md:3: expected a"),
            ("no release", "# Notes\n", "1.1", "NEWS.md names no release"),
        ]
        for name, news, version, message in cases:
            with self.subTest(name):
                result, _ = self.release(news, version)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, " ".join(result.stderr.split()))


class Packages(unittest.TestCase):
    """The .deb and the tarball that scripts/package.sh makes, made here from the same build."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = scratch()
        result = run(["cpack", "-B", cls.scratch], cwd=ARGS.build_dir, timeout=180)
        if result.returncode != 0:
            raise AssertionError("cpack failed:\n" + result.stdout + result.stderr)
        cls.deb = glob_one(cls.scratch, ".deb")
        cls.tarball = glob_one(cls.scratch, ".tar.gz")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_lintian_reports_nothing_but_the_one_override(self):
        # Overridden findings are shown too, so that nothing else hides behind an override.
        result = run(["lintian", "--show-overrides", self.deb], timeout=300)
        # Run by root, lintian adds this one line of advice; "N:" lines repeat the override's comment.
        err = result.stderr.replace("running with root privileges is not recommended!\n", "")
        findings = [line for line in result.stdout.splitlines() if not line.startswith("N: ")]
        self.assertEqual((result.returncode, findings, err), (0, ["O: zelmo: package-section-games-but-has-usr-bin"], ""))

    def test_deb_tarball_and_install_hold_the_same_tree(self):
        installed = sorted(os.path.relpath(os.path.join(d, f), TREE) for d, _, files in os.walk(TREE) for f in files)
        deb = subprocess.run(["dpkg-deb", "-c", self.deb], capture_output=True, text=True, check=True).stdout
        in_deb = sorted(line.split(None, 5)[5].split(" -> ")[0][len("./usr/"):]
                        for line in deb.splitlines() if not line.startswith("d"))
        with tarfile.open(self.tarball) as tar:
            top = os.path.basename(self.tarball)[: -len(".tar.gz")] + "/"
            in_tarball = sorted(m.name[len(top):] for m in tar.getmembers() if not m.isdir())
        self.assertEqual(in_deb, installed)
        self.assertEqual(in_tarball, installed)

    def test_control_fields(self):
        fields = subprocess.run(["dpkg-deb", "-f", self.deb, "Package", "Version", "Section", "Maintainer"],
                                capture_output=True, text=True, check=True).stdout
        self.assertIn("Version: %s\n" % ARGS.version, fields)
        self.assertIn("Section: games\n", fields)
        self.assertRegex(fields, r"Maintainer: [^<\n]+ <[^@>]+@[^>]+>\n")


def glob_one(folder, suffix):
    found = [os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(suffix)]
    if len(found) != 1:
        raise AssertionError("expected one *%s in %s, found %s" % (suffix, folder, found))
    return found[0]


class CommandLines(unittest.TestCase):
    """--help, --version and a usage error of every installed program, answered without an X
    display (the game before it opens any window) and with nothing written where it started."""

    def test_help_version_and_usage_errors(self):
        home = scratch()
        start = scratch()
        self.addCleanup(shutil.rmtree, home)
        self.addCleanup(shutil.rmtree, start)
        env = player_env(home)
        env.pop("DISPLAY", None)
        programs = [("zelmo", os.path.join(TREE, "games/zelmo")), ("zelmo", os.path.join(TREE, "libexec/zelmo/zelmo"))]
        programs += [(name, os.path.join(TREE, "bin", name)) for name in TOOLS]
        for name, path in programs:
            cases = [
                (["--help"], 0, "usage: " + name, ""),
                (["--version"], 0, "%s (Zelmo) %s\n" % (name, ARGS.version), ""),
                (["--no-such-option"], 2, "", "%s: unknown option '--no-such-option'\nusage: " % name),
                (["--help=x"], 2, "", "%s: --help takes no value\n" % name),
            ]
            for args, status, out, err in cases:
                with self.subTest(program=os.path.relpath(path, TREE), args=args):
                    result = run([path] + args, cwd=start, env=env)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertTrue(result.stdout.startswith(out), result.stdout)
                    self.assertTrue(result.stderr.startswith(err), result.stderr)
                    if not out:
                        self.assertEqual(result.stdout, "")
                    if not err:
                        self.assertEqual(result.stderr, "")
        self.assertEqual(os.listdir(start), [])


class Launcher(unittest.TestCase):
    def setUp(self):
        self.home = scratch()
        self.addCleanup(shutil.rmtree, self.home, True)
        self.state = os.path.join(self.home, ".local/state/zelmo")
        self.launcher = os.path.join(TREE, "games/zelmo")
        self.data = os.path.realpath(os.path.join(TREE, "share/zelmo/zelmo.dat"))

    def launch(self, args=("--version",), env=None, user=None):
        command = [self.launcher] + list(args)
        if user is not None:
            command = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups"] + command
        return run(command, cwd=self.home, env=env or player_env(self.home))

    def test_game_runs_in_the_state_folder_and_closes_with_status_zero(self):
        start = scratch()
        self.addCleanup(shutil.rmtree, start, True)
        before = windows.titled_windows()
        game = subprocess.Popen(
            [self.launcher], cwd=start, env=player_env(self.home), stdout=subprocess.PIPE, stderr=subprocess.PIPE
        )
        try:
            window = None
            for _ in range(400):
                new = [w for w in windows.titled_windows() if w not in before]
                if new or game.poll() is not None:
                    window = new[0] if new else None
                    break
                time.sleep(0.05)
            self.assertIsNotNone(window, "no window; status %s" % game.poll())
            # The icon is set just after the window is made: give it a moment to arrive.
            icon = None
            for _ in range(100):
                icon = window_icon_size(window)
                if icon is not None:
                    break
                time.sleep(0.05)
            self.assertEqual(icon, (64, 64))
            # The desktop entry's StartupWMClass, so that a desktop ties the window to the entry.
            with open(os.path.join(TREE, "share/applications", ARGS.app_id + ".desktop")) as f:
                wm_class = [line.split("=", 1)[1].strip() for line in f if line.startswith("StartupWMClass=")]
            self.assertIn(wm_class[0], window_class(window))
            windows.close_window(window)
            out, err = game.communicate(timeout=30)
        finally:
            if game.poll() is None:
                game.kill()
                game.communicate()
        self.assertEqual(game.returncode, 0, err)
        self.assertEqual(os.listdir(start), [])
        self.assertEqual(os.readlink(os.path.join(self.state, "zelmo.dat")), self.data)
        logs = os.listdir(os.path.join(self.state, "logs"))
        self.assertEqual(len(logs), 1, logs)
        self.assertTrue(logs[0].startswith("vek_") and logs[0].endswith(".log"), logs)
        with open(os.path.join(self.state, "logs", logs[0])) as f:
            self.assertIn("Logging started.", f.read())

    def test_state_home_from_the_environment(self):
        cases = [
            (os.path.join(self.home, "xdg"), os.path.join(self.home, "xdg/zelmo")),
            ("relative/state", self.state),  # not an absolute path: ignored
            ("", self.state),
        ]
        for value, expected in cases:
            with self.subTest(XDG_STATE_HOME=value):
                result = self.launch(env=player_env(self.home, XDG_STATE_HOME=value))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(os.readlink(os.path.join(expected, "zelmo.dat")), self.data)
                self.assertTrue(os.path.isdir(os.path.join(expected, "logs")))
        self.assertFalse(os.path.exists(os.path.join(self.home, "relative")))

    def test_stale_links_are_replaced_without_being_followed(self):
        decoy = os.path.join(self.home, "decoy.dat")
        with open(decoy, "wb") as f:
            f.write(b"not the package")
        folder = os.path.join(self.home, "folder")
        os.mkdir(folder)
        cases = [
            ("dangling", os.path.join(self.home, "absent.dat")),
            ("dangling into a missing folder", os.path.join(self.home, "missing/zelmo.dat")),
            ("another file", decoy),
            ("a folder", folder),
            ("relative", "zelmo.dat.old"),
        ]
        os.makedirs(os.path.join(self.state, "logs"))
        link = os.path.join(self.state, "zelmo.dat")
        for name, target in cases:
            with self.subTest(name):
                os.symlink(target, link)
                result = self.launch()
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(os.readlink(link), self.data)
                os.remove(link)
        self.assertFalse(os.path.exists(os.path.join(self.home, "absent.dat")))
        self.assertFalse(os.path.exists(os.path.join(self.home, "missing")))
        with open(decoy, "rb") as f:
            self.assertEqual(f.read(), b"not the package")
        self.assertEqual(os.listdir(folder), [])
        self.assertEqual(sorted(os.listdir(self.state)), ["logs", "maps"])

    def test_a_moved_tree_is_found_from_the_launcher_and_the_link_follows_it(self):
        self.assertEqual(self.launch().returncode, 0)
        moved = os.path.join(self.home, "moved")
        shutil.copytree(TREE, moved, symlinks=True)
        result = run([os.path.join(moved, "games/zelmo"), "--version"], cwd=self.home, env=player_env(self.home))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.readlink(os.path.join(self.state, "zelmo.dat")), os.path.join(moved, "share/zelmo/zelmo.dat"))

    def test_state_folder_problems_end_with_one_line_and_status_one(self):
        blocker = os.path.join(self.home, "blocker")
        with open(blocker, "w") as f:
            f.write("a file, not a folder")
        no_home = {k: v for k, v in os.environ.items() if k not in ("HOME", "XDG_STATE_HOME")}
        cases = [
            ("state home under a file", player_env(self.home, XDG_STATE_HOME=blocker + "/state"),
             "zelmo: cannot create the state folder %s/state/zelmo: Not a directory\n" % blocker),
            ("no home", no_home, "zelmo: neither HOME nor XDG_STATE_HOME is set: no state folder\n"),
        ]
        for name, env, message in cases:
            with self.subTest(name):
                result = self.launch(env=env)
                self.assertEqual((result.returncode, result.stderr, result.stdout), (1, message, ""))
        with open(blocker) as f:
            self.assertEqual(f.read(), "a file, not a folder")

    def test_a_file_in_place_of_the_link_is_left_alone(self):
        os.makedirs(self.state)
        package = os.path.join(self.state, "zelmo.dat")
        with open(package, "wb") as f:
            f.write(b"a player's own file")
        result = self.launch()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(
            result.stderr,
            "zelmo: %s is not a link to the installed data package; move it away and start again\n" % package,
        )
        with open(package, "rb") as f:
            self.assertEqual(f.read(), b"a player's own file")

    def test_a_state_folder_that_cannot_be_written(self):
        # Permissions do not hold for root: the folder belongs to root and a plain user runs.
        nobody = 65534 if os.geteuid() == 0 else None
        os.makedirs(os.path.join(self.state, "logs"))
        if nobody is not None:
            for path in (self.state, os.path.join(self.state, "logs")):
                os.chown(path, nobody, nobody)
        cases = [("state folder", self.state), ("log folder", os.path.join(self.state, "logs"))]
        for name, readonly in cases:
            with self.subTest(name):
                os.chmod(self.state, 0o755)
                os.chmod(readonly, 0o555)
                result = self.launch(user=nobody)
                os.chmod(readonly, 0o755)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, "zelmo: cannot write in the folder %s\n" % readonly)
                self.assertFalse(os.path.lexists(os.path.join(self.state, "zelmo.dat")))

    def test_maps_folder_linked_from_the_data_home(self):
        default = os.path.join(self.home, ".local/share/zelmo/maps")
        own = os.path.join(self.home, "own-maps")
        blocker = os.path.join(self.home, "blocker")
        with open(blocker, "w") as f:
            f.write("a file where a folder would go")
        cases = [
            # (XDG_DATA_HOME, what stands at state/maps before, where it should lead, warning)
            (None, None, default, ""),
            (os.path.join(self.home, "xdg"), None, os.path.join(self.home, "xdg/zelmo/maps"), ""),
            ("relative/data", None, default, ""),  # not an absolute path: ignored
            (None, "folder", None, ""),
            (None, "link", own, ""),
            (blocker, None, None,
             "zelmo: warning: cannot create the maps folder %s/zelmo/maps: Not a directory\n" % blocker),
        ]
        for data_home, before, target, warning in cases:
            with self.subTest(XDG_DATA_HOME=data_home, before=before):
                shutil.rmtree(os.path.join(self.home, ".local"), ignore_errors=True)
                link = os.path.join(self.state, "maps")
                if before:
                    os.makedirs(self.state)
                    if before == "folder":
                        os.mkdir(link)
                    else:
                        os.symlink(own, link)
                env = player_env(self.home) if data_home is None else player_env(self.home, XDG_DATA_HOME=data_home)
                result = self.launch(env=env)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, warning)
                if before == "folder":
                    self.assertFalse(os.path.islink(link))
                    self.assertTrue(os.path.isdir(link))
                elif target is None:
                    self.assertFalse(os.path.lexists(link))
                else:
                    self.assertEqual(os.readlink(link), target)
                    if before != "link":
                        self.assertTrue(os.path.isdir(target))
        self.assertFalse(os.path.exists(os.path.join(self.home, "relative")))

    def test_a_relative_map_path_is_named_from_where_the_game_started(self):
        start = scratch()
        self.addCleanup(shutil.rmtree, start, True)
        with open(os.path.join(start, "szkic.xml"), "w") as f:
            f.write("not a map")
        cases = [
            # A file there is made absolute; anything else is passed on as it is, as a map id.
            (["--map", "szkic.xml"], 1,
             "zelmo: map %s/szkic.xml cannot be played: XML error" % start),
            (["--map=szkic.xml"], 1, "zelmo: map %s/szkic.xml cannot be played: XML error" % start),
            (["--map", "zelmo/maps/brak.xml"], 2,
             "zelmo: no map zelmo/maps/brak.xml: neither a map id of --list-maps nor a file"),
        ]
        for args, status, err in cases:
            with self.subTest(args=args):
                result = run([self.launcher] + args, cwd=start, env=player_env(self.home))
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertTrue(result.stderr.startswith(err), result.stderr)
        self.assertEqual(os.listdir(start), ["szkic.xml"])


def window_class(window_id):
    """(instance, class) of the window's WM_CLASS."""
    return windows.connection().create_resource_object("window", window_id).get_wm_class()


def window_icon_size(window_id):
    """(width, height) of the first picture in the window's _NET_WM_ICON, or None."""
    d = windows.connection()
    window = d.create_resource_object("window", window_id)
    icon = window.get_full_property(d.intern_atom("_NET_WM_ICON"), 0)
    if icon is None or len(icon.value) < 2:
        return None
    return (int(icon.value[0]), int(icon.value[1]))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--app-id", required=True)
    ARGS, rest = parser.parse_known_args(sys.argv[1:])

    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
