#!/usr/bin/env python3
"""Start-up time of the real game: from exec to the first presented frame, over several runs.

The game logs "First frame presented." when its second frame begins, that is once the first
frame has been presented; its log is echoed on standard error, where this script watches for the
line. Each run starts in a fresh working directory with the built package and a logs/ folder and
is closed with the window manager's close message.

With --floor it also times the minimal SFML program (bench-sfmlfloor), which writes the same line
to standard error after presenting its first frame, the same number of times, runs of the two
taking turns so that both see the same machine. --floor-args gives it the numbers of quads,
sprites, shapes and texts to draw (those of the game's first, idle, frame).

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/startup.py --zelmo build/zelmo [--runs 15]
        [--floor build/bench/bench-sfmlfloor --font assets/zelmo/Font-Face-B.ttf [--floor-args "..."]]
        [--json]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import zelmodrive  # noqa: E402

MARK = "First frame presented."


def one_run(binary):
    game = zelmodrive.Game(binary)
    try:
        started = time.monotonic()
        game.start()
        deadline = started + 20
        presented = None
        while presented is None and time.monotonic() < deadline:
            for when, line in game.lines("stderr"):
                if line.endswith(": " + MARK):
                    presented = when
                    break
            time.sleep(0.002)
        if presented is None:
            raise SystemExit("no first frame within 20 s; stderr:\n%s" % "\n".join(l for _, l in game.lines("stderr")))
        zelmodrive.close_window(game.find_window())
        status = game.wait()
        if status != 0:
            raise SystemExit("the game ended with status %d" % status)
        return presented - started
    finally:
        game.cleanup()


def one_floor_run(binary, font, extra):
    started = time.monotonic()
    process = subprocess.Popen([binary, "--font", font, "--until-closed"] + extra, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    presented = []

    def read():
        for line in process.stderr:
            if line.rstrip("\n") == MARK and not presented:
                presented.append(time.monotonic())

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    deadline = started + 20
    while not presented and time.monotonic() < deadline and process.poll() is None:
        time.sleep(0.002)
    process.terminate()
    process.wait()
    reader.join(timeout=5)
    process.stderr.close()
    if not presented:
        raise SystemExit("the floor program presented no frame within 20 s")
    return presented[0] - started


def summary(times):
    times = sorted(times)
    return {"runs": len(times), "median_ms": statistics.median(times), "min_ms": times[0], "max_ms": times[-1],
            "all_ms": times}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelmo", required=True, help="the game binary (zelmo.dat is taken from beside it)")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--floor", help="the minimal SFML program to time as well")
    parser.add_argument("--font", help="the font file the minimal program loads")
    parser.add_argument("--floor-args", default="", help="what to draw in the minimal program, e.g. \"--quads 330\"")
    parser.add_argument("--json", action="store_true", help="print one JSON object instead of text")
    args = parser.parse_args()
    if args.floor and not args.font:
        parser.error("--floor needs --font")

    one_run(args.zelmo)  # warms the file cache and the driver
    if args.floor:
        one_floor_run(args.floor, args.font, args.floor_args.split())
    game, floor = [], []
    for _ in range(args.runs):
        game.append(one_run(args.zelmo) * 1000)
        if args.floor:
            floor.append(one_floor_run(args.floor, args.font, args.floor_args.split()) * 1000)

    result = {"game": summary(game)}
    if args.floor:
        result["floor"] = summary(floor)
    if args.json:
        print(json.dumps(result))
        return
    for name, figures in result.items():
        print("%s: start-up to the first presented frame, %d runs: median %.0f ms, min %.0f ms, max %.0f ms"
              % (name, figures["runs"], figures["median_ms"], figures["min_ms"], figures["max_ms"]))
        print("all (ms): " + " ".join("%.0f" % t for t in figures["all_ms"]))


if __name__ == "__main__":
    main()
