#!/usr/bin/env python3
"""Start-up time of the real game: from exec to the first presented frame, over several runs.

The game logs "First frame presented." when its second frame begins, that is once the first
frame has been presented; its log is echoed on standard error, where this script watches for the
line. Each run starts in a fresh working directory with the built package and a logs/ folder and
is closed with the window manager's close message.

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/startup.py --zelmo build/zelmo [--runs 15]
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import zelmo_e2e  # noqa: E402

MARK = ": First frame presented."


def one_run(binary):
    game = zelmo_e2e.Game(binary)
    try:
        started = time.monotonic()
        game.start()
        deadline = started + 20
        presented = None
        while presented is None and time.monotonic() < deadline:
            for when, line in game.lines("stderr"):
                if line.endswith(MARK):
                    presented = when
                    break
            time.sleep(0.002)
        if presented is None:
            raise SystemExit("no first frame within 20 s; stderr:\n%s" % "\n".join(l for _, l in game.lines("stderr")))
        zelmo_e2e.close_window(game.find_window())
        status = game.wait()
        if status != 0:
            raise SystemExit("the game ended with status %d" % status)
        return presented - started
    finally:
        game.cleanup()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelmo", required=True, help="the game binary (zelmo.dat is taken from beside it)")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()

    one_run(args.zelmo)  # warms the file cache and the driver
    times = [one_run(args.zelmo) * 1000 for _ in range(args.runs)]
    times.sort()
    print("start-up to the first presented frame, %d runs: median %.0f ms, min %.0f ms, max %.0f ms"
          % (len(times), statistics.median(times), times[0], times[-1]))
    print("all (ms): " + " ".join("%.0f" % t for t in times))


if __name__ == "__main__":
    main()
