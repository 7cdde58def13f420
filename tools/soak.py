#!/usr/bin/env python3
"""Plays the real game for a while through real pointer events and watches the process.

Run by tools/soak.sh, which provides the X display. The player clicks the speed button, starts a
wave whenever the wave button is enabled, builds towers from a fixed plan when the placement
preview shows that the cash suffices, and upgrades one tower whenever its upgrade button is
enabled. The last part of the run (--normal-share) is played at normal speed. Every --interval
seconds the game's resident memory and CPU time are printed. At the end: the memory after the
warm-up and at the end, CPU time per phase and per thread, waves, and the tick timer's backlog
lines from the game's log.

Exit status 0 when the game ran the whole time, ended cleanly when its window was closed, its
memory grew by at most --max-growth percent from the warm-up to the end, the tick timer did not
fall behind (see report_backlog) and at least one wave was started; 1 otherwise; 2 for a usage
error.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zelmodrive as z  # noqa: E402
from soakplayer import Player  # noqa: E402
from soakreport import report_backlog, report_memory, report_work  # noqa: E402
from soaksampling import Sampler  # noqa: E402


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--zelmo", required=True, help="the game binary")
    parser.add_argument("--build-dir", help="where zelmo.dat is (default: beside the binary)")
    parser.add_argument("--minutes", type=float, required=True, help="how long to play")
    parser.add_argument("--interval", type=float, default=10.0, help="seconds between samples (10)")
    parser.add_argument(
        "--normal-share", type=float, default=0.25, help="last part of the run played at normal speed (0.25)"
    )
    parser.add_argument(
        "--warmup-share", type=float, default=0.2, help="part of the run counted as warm-up (0.2, at least 20 s)"
    )
    parser.add_argument("--max-growth", type=float, default=5.0, help="allowed memory growth in percent (5)")
    args = parser.parse_args(argv[1:])
    if args.minutes <= 0 or args.interval <= 0 or not 0 <= args.normal_share < 1 or not 0 < args.warmup_share < 1:
        parser.error("MINUTES and --interval must be positive, the shares below 1")
    return args


def play(args, game, window, failures):
    """Plays until the time is up or the game is gone; returns the player, the samples, the
    samples at the start, at the switch to normal speed and at the end (no end when it crashed),
    and the time.monotonic() of the start."""
    duration = args.minutes * 60.0
    normal_from = duration * (1.0 - args.normal_share)
    pid = game.process.pid
    print("soak: game process %d in %s" % (pid, game.workdir), flush=True)
    started = time.monotonic()
    player = Player(game, window)
    if not player.set_speed(True):
        failures.append("the speed button did not latch")
    sampler = Sampler(pid, started, args.interval, player)
    marks = {"start": sampler.take(quiet=True)}
    sampler.start()
    last_build = last_upgrade = 0.0
    while time.monotonic() - started < duration and game.process.poll() is None:
        now = time.monotonic() - started
        try:
            if sampler.phase == "triple" and now >= normal_from:
                marks["switch"] = sampler.take(quiet=True)
                if not player.set_speed(False):
                    failures.append("the speed button did not let go of its latch")
                sampler.phase = "normal"
            # Building and upgrading first, as a person does between waves.
            player.new_games()
            if now - last_build >= 1.0:
                player.build_next()
                last_build = now
            if now - last_upgrade >= 2.0:
                player.upgrade()
                last_upgrade = now
            player.start_wave()
        except Exception:
            # The window goes with the game, which is reported below; anything else is ours.
            if game.process.poll() is None:
                raise
            break
        time.sleep(0.3)
    sampler.stop.set()
    sampler.join()
    if game.process.poll() is not None:
        failures.append(
            "the game ended by itself after %.0f s with status %s"
            % (time.monotonic() - started, game.process.returncode)
        )
    else:
        last = sampler.last()
        fresh = last is not None and time.monotonic() - started - last.t < 1.0
        marks["end"] = last if fresh else sampler.take()
    return player, sampler.samples, marks, started


def soak(args):
    duration = args.minutes * 60.0
    warmup = max(args.warmup_share * duration, 20.0)
    print(
        "soak: %.4g min, a sample every %.4g s; triple speed until %.0f s, then normal speed;"
        " warm-up: the first %.0f s" % (args.minutes, args.interval, duration * (1.0 - args.normal_share), warmup),
        flush=True,
    )
    failures = []
    game = z.Game(args.zelmo, args.build_dir)
    try:
        game.start()
        window = game.find_window()
        z.wait_for_pixel(window, 5, 722, (119, 119, 119))
        if not z.wait_until(lambda: z.looks_enabled(window, z.WAVE_BUTTON), 20):
            failures.append("the wave button never showed enabled")
        player, samples, marks, started = play(args, game, window, failures)
        if "end" in marks:
            z.close_window(window)
            try:
                status = game.wait(timeout=30)
                if status != 0:
                    failures.append("the game ended with status %d when its window was closed" % status)
            except AssertionError as e:
                failures.append(str(e))
        for text in ("Assertion failed", "terminate called"):
            if text in game.stderr:
                failures.append("standard error shows %r" % text)
        print()
        report_memory(args, samples, marks, warmup, failures)
        report_work(game, player, samples, marks, failures)
        report_backlog(game, started, warmup, failures)
    finally:
        game.cleanup()
    for failure in failures:
        print("FAIL: " + failure)
    print("soak: " + ("FAILED" if failures else "passed"))
    return 1 if failures else 0


def main():
    sys.exit(soak(parse_args(sys.argv)))


if __name__ == "__main__":
    main()
