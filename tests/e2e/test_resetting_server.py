"""Start-up with a damaged package on an X server that resets when its last client leaves.

Xvfb without -noreset (as xvfb-run starts it for a headless run) resets as soon as no client is
connected. With a package whose meta.xml is not XML nothing opens SFML's connection before the
window does, so a game that closed its own display check first left the server without a
client just as SFML opened the window's connection, and SFML ended the process (SIGABRT,
"Failed to open X11 display"). Each start must instead end by itself: the window opens, the font
is missing, status 1 with the game's line about it.

The server here is this script's own, with no client of the script's: a harness holding a
connection keeps the server from resetting and hides the fault. Every core is kept busy, which
makes the reset land inside the game's start-up more often.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402
from baddata_packages import META, PACKAGE, Data  # noqa: E402

STARTS = 40
# The meta.xml of the report: cut off inside its first resource.
BROKEN_META = b"<VEK><PackageMeta><res file="
FONT_LINE = "zelmo: Nie można wczytać czcionki"
# One start with both cores busy takes about two seconds.
START_TIMEOUT = 30


def start_resetting_server():
    """Xvfb without -noreset on a display number it picks itself; the process and the number."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,),
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    with os.fdopen(read_end) as ready:
        number = ready.readline().strip()
    if not number.isdigit():
        server.kill()
        raise AssertionError("Xvfb did not start")
    return server, number


class ResettingServer(unittest.TestCase):
    def test_every_start_with_a_damaged_package_ends_by_itself(self):
        server, number = start_resetting_server()
        self.addCleanup(server.wait)
        self.addCleanup(server.kill)
        work = tempfile.mkdtemp(prefix="zelmo-e2e-reset-")
        self.addCleanup(shutil.rmtree, work)
        package = Data(self, ARGS.build_dir, ARGS.vekpack).repacked({META: BROKEN_META})
        shutil.copy(package, os.path.join(work, PACKAGE))
        env = dict(os.environ, DISPLAY=":" + number, ALSOFT_DRIVERS="null")

        loops = z.busy_loops()
        self.addCleanup(z.stop_loops, loops)
        outcomes = {}
        for _ in range(STARTS):
            done = subprocess.run(
                [ARGS.zelmo], cwd=work, env=env, capture_output=True, text=True, timeout=START_TIMEOUT
            )
            # The log's echo of earlier lines may come before the game's own line.
            if done.returncode == 1 and any(line.startswith(FONT_LINE) for line in done.stderr.splitlines()):
                outcome = "ended by itself"
            elif done.returncode < 0:
                outcome = "killed by signal %d" % -done.returncode
            else:
                outcome = "status %d: %s" % (done.returncode, done.stderr.strip().splitlines()[-1:])
            outcomes[outcome] = outcomes.get(outcome, 0) + 1
        for loop in loops:
            self.assertIsNone(loop.poll(), "a busy loop ended before the test did")
        self.assertIsNone(server.poll(), "the X server ended")
        print("%d starts: %s" % (STARTS, outcomes), file=sys.stderr)
        self.assertEqual(outcomes, {"ended by itself": STARTS})


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
