"""The game and the tools that draw, started where no X display can be opened.

Each program ends by itself with status 1 (not by a signal, no core file), writes one line on
standard error that names the display and how to get one, and changes nothing in its working
directory; the game writes the same line into its log.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REMEDY = "; run it in a desktop session, or under xvfb-run"
# A display number no server listens on.
MISSING_DISPLAY = ":4711"


def problem(display):
    if display is None:
        return "cannot open the X display (DISPLAY is not set)" + REMEDY
    return 'cannot open the X display "%s" named by DISPLAY%s' % (display, REMEDY)


def snapshot(folder):
    """Every file below folder with its bytes."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


class NoDisplay(unittest.TestCase):
    def run_program(self, name, command, display, package):
        work = tempfile.mkdtemp(prefix="zelmo-e2e-nodisplay-")
        self.addCleanup(shutil.rmtree, work)
        os.mkdir(os.path.join(work, "logs"))
        if package:
            shutil.copy(os.path.join(ARGS.build_dir, "zelmo.dat"), os.path.join(work, "zelmo.dat"))
        before = snapshot(work)
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        if display is not None:
            env["DISPLAY"] = display
        done = subprocess.run(command, cwd=work, env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 1, "stderr:\n%s" % done.stderr)
        self.assertEqual(done.stderr, "%s: %s\n" % (name, problem(display)))
        self.assertFalse(any(n.startswith("core") for n in os.listdir(work)), "a core file was left")
        after = snapshot(work)
        logs = [path for path in after if path.startswith("logs" + os.sep)]
        for path in logs:
            del after[path]
        self.assertEqual(after, before, "the working directory changed")
        return done, [os.path.join(work, path) for path in logs]

    def test_each_program_ends_with_one_line_and_status_one(self):
        if os.path.exists("/tmp/.X11-unix/X" + MISSING_DISPLAY[1:]):
            self.skipTest("a server listens on %s" % MISSING_DISPLAY)
        programs = [
            ("zelmo", [ARGS.zelmo]),
            ("zelmo-sim", [ARGS.sim, "--waves", "1"]),
            ("zelmo-mapshot", [ARGS.mapshot, "shot.png"]),
        ]
        for name, command in programs:
            for display in (None, MISSING_DISPLAY):
                # The game is also tried without its package: nothing may be created in its place.
                for package in (True, False) if name == "zelmo" else (True,):
                    with self.subTest(program=name, display=display, package=package):
                        done, logs = self.run_program(name, command, display, package)
                        self.assertEqual(done.stdout, "")
                        if name != "zelmo":
                            continue
                        self.assertEqual(len(logs), 1, logs)
                        with open(logs[0], encoding="utf-8") as f:
                            lines = f.read().splitlines()
                        texts = [line.split(": ", 1)[1] for line in lines if line.startswith("THR ")]
                        self.assertEqual(texts[0], "[ERROR, Zelmo] " + problem(display))
                        self.assertEqual(sorted(texts[1:]), ["Logging started."])
                        self.assertEqual(lines[-1], "Logging thread finished.")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelmo", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--mapshot", required=True)
    parser.add_argument("--build-dir", required=True)
    ARGS, rest = parser.parse_known_args(sys.argv[1:])
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
