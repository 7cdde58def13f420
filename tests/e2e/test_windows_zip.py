"""The Windows zip as a player gets it: unpacked, zelmo.exe started under Wine, the first frame
drawn, a real click on the wave button starting the first wave with sound on (its click and the
wave's sound through the statically linked OpenAL), and the close message ending the
game with status 0 and a complete log in the logs folder beside the program."""

import glob
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402

BACKGROUND = z.STATUS_BACKGROUND
FACE = (204, 204, 204)
WHITE = (255, 255, 255)
FIRST_WAVE = "New wave: hp: 55"


class ZipGame(z.Game):
    """zelmo.exe run from the unpacked zip's folder through the Wine runner."""

    def __init__(self, zip_path, runner):
        super().__init__(runner, package=False)
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(self.workdir)
        folders = [p for p in glob.glob(os.path.join(self.workdir, "*")) if os.path.isdir(p) and not p.endswith("logs")]
        if len(folders) != 1:
            raise AssertionError("the zip should hold one folder, found %s" % folders)
        self.appdir = folders[0]

    def start(self):
        self._windows_before = z.windows.titled_windows()
        self.process = subprocess.Popen(
            [self.binary, "zelmo.exe"], cwd=self.appdir, env=self.env, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, text=True, start_new_session=True,
        )
        for name in ("stdout", "stderr"):
            reader = threading.Thread(target=self._read, args=(name,), daemon=True)
            reader.start()
            self._readers.append(reader)
        return self

    def kill(self):
        # The runner stays the parent of Wine's process: the whole group goes.
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
            self._collect()

    def log_files(self):
        logs = os.path.join(self.appdir, "logs")
        return sorted(os.path.join(logs, name) for name in os.listdir(logs))


class WindowsZip(unittest.TestCase):
    def test_contents(self):
        with zipfile.ZipFile(ARGS.zip) as archive:
            names = {n.split("/", 1)[1] for n in archive.namelist() if "/" in n}
        for wanted in ("zelmo.exe", "zelmo.dat", "README.txt", "Font-Face-B.LICENSE.txt", "logs/", "maps/"):
            self.assertIn(wanted, names)
        self.assertEqual([n for n in names if n.lower().endswith(".dll")], [], "linked statically")

    def test_readme_names_the_version_in_both_languages(self):
        with zipfile.ZipFile(ARGS.zip) as archive:
            readme = next(n for n in archive.namelist() if n.endswith("/README.txt"))
            text = archive.read(readme).decode("utf-8")
        lines = text.split("\r\n")
        self.assertEqual(lines[0], "Zelmo %s for Windows (64-bit)" % ARGS.version)
        self.assertIn("Zelmo %s dla Windows (64-bitowy)" % ARGS.version, lines)
        self.assertNotIn("@", text)

    def test_graphics_hints_exported(self):
        # Drivers of systems with two graphics adapters look these names up in the program's
        # export table.
        with tempfile.TemporaryDirectory() as folder, zipfile.ZipFile(ARGS.zip) as archive:
            exe = next(n for n in archive.namelist() if n.endswith("/zelmo.exe"))
            path = archive.extract(exe, folder)
            headers = subprocess.run([ARGS.objdump, "-p", path], capture_output=True, text=True, check=True).stdout
        exports = headers.split("[Ordinal/Name Pointer] Table", 1)
        self.assertEqual(len(exports), 2, "zelmo.exe has no export table")
        names = {line.split()[-1] for line in exports[1].splitlines() if line.strip().startswith("[")}
        for wanted in ("NvOptimusEnablement", "AmdPowerXpressRequestHighPerformance"):
            self.assertIn(wanted, names)

    def test_play_and_close(self):
        game = ZipGame(ARGS.zip, ARGS.runner)
        self.addCleanup(game.cleanup)
        game.start()
        window = game.find_window(timeout=60)
        # The first frame: the status row's background and the sidebar's frame.
        self.assertEqual(z.wait_for_pixel(window, 5, 722, BACKGROUND, timeout=30), BACKGROUND)
        self.assertEqual(z.wait_for_pixel(window, 1150, 755, FACE), FACE)
        self.assertTrue(z.wait_until(lambda: z.looks_enabled(window, z.WAVE_BUTTON), timeout=30))
        shot = z.Shot(window)
        self.assertEqual(shot.pixel(1100, 4), WHITE, "the wave button's top edge")

        # A real click on the wave button starts the first wave.
        taken = z.click_button(window, z.WAVE_BUTTON, done=lambda: game.line_time(FIRST_WAVE) is not None)
        self.assertTrue(taken, "no wave started; stdout: %s" % game.lines())

        z.close_window(window)
        status = game.wait(timeout=60)
        self.assertEqual(status, 0, "exit status %d; stderr:\n%s" % (status, game.stderr))
        lines = game.log_lines()
        self.assertTrue(lines, "empty log")
        self.assertTrue(lines[-1].endswith("Logging thread finished."), "last log line: %r" % lines[-1])
        # With sound on: the statically linked OpenAL opened its device (the null backend the
        # suite names), and every sound of the zip's package decoded.
        for sign in ("No audio device", "could not be loaded", "could not be played"):
            self.assertFalse([line for line in lines if sign in line], "\n".join(lines))


if __name__ == "__main__":
    import argparse

    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--runner", required=True, help="runs a Windows program: scripts/wine-run.sh")
    parser.add_argument("--objdump", required=True, help="the MinGW objdump, which reads the program's headers")
    parser.add_argument("--version", required=True, help="the project's version, which README.txt names")
    ARGS, rest = parser.parse_known_args(sys.argv[1:])
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
