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
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import zelmo_e2e as z  # noqa: E402

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
FIRST_WAVE = "New wave: hp: 55"
# The tick timer's lines when it falls behind: a batch of more than five ticks, and every
# hundredth tick of a batch.
BACKLOG_TEXTS = ("[WARNING] High tick timer srv (and increasing!) -- ", "Tick timer srv -- ")

# Where to build (shop row, tile) in this order, and the tower that takes every upgrade: places
# that see the road more than once.
PLAN = [(1, (2, 4)), (0, (12, 8)), (0, (10, 8)), (1, (4, 3)), (0, (11, 8)), (0, (17, 6))]
UPGRADED = (10, 8)
# Beside the map, in the status row: the pointer rests here while nothing is clicked.
REST = (1000, 745)
# The placement preview: a mark of this colour and opacity over the tile.
CAN_BUILD, CANNOT_BUILD, PREVIEW_ALPHA = (0, 255, 0), (255, 0, 0), 92
# Where the shop shows the top edge of its second entry, the tower panel an empty spacer.
PANEL_PROBE = (1168, 168)
FACE = (204, 204, 204)


def read_stat(path):
    """(comm, utime + stime in seconds) from a /proc stat file."""
    with open(path) as f:
        text = f.read()
    comm = text[text.index("(") + 1 : text.rindex(")")]
    fields = text[text.rindex(")") + 2 :].split()
    # utime and stime are fields 14 and 15 of the line, 12 and 13 after the state.
    return comm, (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def read_memory_kib(pid):
    """VmRSS, RssAnon and RssFile of the process in KiB: all resident memory, the part that is
    the heap and other private memory, the part that is mapped files (mostly code)."""
    found = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile"):
                found[key] = int(value.split()[0])
    if len(found) != 3:
        raise ValueError("no memory figures for %d" % pid)
    return found["VmRSS"], found["RssAnon"], found["RssFile"]


def thread_cpu(pid):
    """CPU seconds per thread name, threads of one name added up."""
    result = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            comm, cpu = read_stat("/proc/%d/task/%s/stat" % (pid, tid))
        except (OSError, ValueError):
            continue  # the thread ended meanwhile
        result[comm] = result.get(comm, 0.0) + cpu
    return result


class Sample:
    def __init__(self, pid, started, phase, counts):
        self.t = time.monotonic() - started
        self.phase = phase
        self.rss, self.anon, self.file = read_memory_kib(pid)
        self.cpu = read_stat("/proc/%d/stat" % pid)[1]
        self.threads = thread_cpu(pid)
        self.waves, self.towers, self.upgrades, self.backlog = counts


def blend(color, under):
    a = PREVIEW_ALPHA / 255.0
    return tuple(int(c * a + u * (1 - a)) for c, u in zip(color, under))


def near(a, b, tolerance=4):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class Player:
    """Plays through the window as a person would, keeping count of what it did."""

    def __init__(self, game, window):
        self.game = game
        self.window = window
        self.built = set()
        self.games_seen = 1
        self.towers = 0
        self.upgrades = 0
        self.missed = 0
        self.corners = {}
        z.move(window, *REST)
        for _, tile in PLAN:
            self.corners[tile] = [z.pixel(window, *p) for p in self.corner_points(tile)]

    @staticmethod
    def corner_points(tile):
        x, y = tile[0] * z.TILE, tile[1] * z.TILE
        return [(x + 2, y + 2), (x + z.TILE - 3, y + 2), (x + 2, y + z.TILE - 3), (x + z.TILE - 3, y + z.TILE - 3)]

    def waves(self):
        return sum(1 for _, line in self.game.lines() if line.startswith("New wave:"))

    def backlog(self):
        return sum(1 for _, line in self.game.lines("stderr") if any(t in line for t in BACKLOG_TEXTS))

    def counts(self):
        return (self.waves(), self.towers, self.upgrades, self.backlog())

    def shop_shown(self):
        return z.pixel(self.window, *PANEL_PROBE) in (z.EDGE_WHITE, z.EDGE_DARK)

    def panel_shown(self):
        return z.pixel(self.window, *PANEL_PROBE) == FACE

    def taken(self, ok, what):
        """Counts and reports a click that the game did not take (or whose work did not show)."""
        if not ok:
            self.missed += 1
            print("  click not taken: %s" % what, flush=True)
        return ok

    def set_speed(self, fast):
        button = z.SPEED_BUTTON
        if z.looks_sunken(self.window, button) != fast:
            # Latching changes the caption; letting go raises the button.
            done = None if fast else (lambda: not z.looks_sunken(self.window, button))
            self.taken(z.click_button(self.window, button, done=done), "speed button")
        return z.looks_sunken(self.window, button) == fast

    def new_games(self):
        """Forgets the towers once a new game has started: its first wave shows it."""
        games = sum(1 for _, line in self.game.lines() if line == FIRST_WAVE)
        if games > self.games_seen:
            self.games_seen = games
            self.built.clear()

    def start_wave(self):
        button = z.WAVE_BUTTON
        if not z.looks_enabled(self.window, button):
            return
        # A wave greys the button out; a new game gives it another caption.
        before = z.area(self.window, button)
        changed = lambda: not z.looks_sunken(self.window, button) and z.area(self.window, button) != before
        self.taken(z.click_button(self.window, button, done=changed), "wave button")

    def preview(self, tile):
        """'can', 'cannot' or None (not drawn yet, or covered) for the preview over the tile."""
        votes = {"can": 0, "cannot": 0}
        for point, under in zip(self.corner_points(tile), self.corners[tile]):
            seen = z.pixel(self.window, *point)
            if near(seen, blend(CAN_BUILD, under)):
                votes["can"] += 1
            elif near(seen, blend(CANNOT_BUILD, under)):
                votes["cannot"] += 1
        best = max(votes, key=votes.get)
        return best if votes[best] >= 2 else None

    def build_next(self):
        todo = [(row, tile) for row, tile in PLAN if tile not in self.built]
        if not todo or not self.shop_shown():
            return
        row, tile = todo[0]
        entry = z.SHOP_ENTRIES[row]
        if not self.taken(z.click_button(self.window, entry) and z.looks_sunken(self.window, entry), "shop entry"):
            return
        z.move(self.window, tile[0] * z.TILE + z.TILE // 2, tile[1] * z.TILE + z.TILE // 2)
        seen = [None]

        def preview_shown():
            seen[0] = self.preview(tile)
            return seen[0] is not None

        # Green: the tile is free and the cash suffices; red: the cash does not (the plan's
        # tiles that are not in self.built hold no tower).
        placing_ended = lambda: not z.looks_sunken(self.window, entry)
        if z.wait_until(preview_shown, 3) and seen[0] == "can":
            # The build ends the placement. A click that was not taken leaves the placement and
            # the bare tile as they were, so it may be repeated.
            if self.taken(z.click_tile(self.window, *tile, done=placing_ended), "build on %s" % (tile,)):
                self.built.add(tile)
                self.towers += 1
        if not placing_ended():
            self.taken(z.click_button(self.window, entry, done=placing_ended), "shop entry, to let go")
        z.move(self.window, *REST)

    def upgrade(self):
        if UPGRADED not in self.built or not self.shop_shown():
            return
        # Selecting again what is selected changes nothing, so the click may be repeated.
        selected = z.click_tile(self.window, *UPGRADED, done=self.panel_shown, attempts=2, settle=2.0)
        if not self.taken(selected, "select %s" % (UPGRADED,)):
            return
        button = z.UPGRADE_BUTTON
        for _ in range(5):
            if not z.wait_until(lambda: z.looks_enabled(self.window, button), 0.3):
                break
            # An upgrade puts the next price on the button.
            before = z.area(self.window, button)
            changed = lambda: not z.looks_sunken(self.window, button) and z.area(self.window, button) != before
            if not self.taken(z.click_button(self.window, button, done=changed), "upgrade button"):
                break
            self.upgrades += 1
        # A right click on the map clears the selection and brings the shop back.
        self.taken(z.click_tile(self.window, 7, 12, button=3, done=self.shop_shown), "right click to deselect")
        z.move(self.window, *REST)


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


def mib(kib):
    return kib / 1024.0


def print_sample(s, previous):
    rate = ""
    if previous is not None and s.t > previous.t:
        rate = "%5.1f %%" % (100.0 * (s.cpu - previous.cpu) / (s.t - previous.t))
    print(
        "%6.0f s  %-6s  RSS %6.1f MiB (anon %5.1f, file %5.1f)  CPU %8.2f s %8s  waves %4d  towers %2d"
        "  upgrades %3d  backlog %d"
        % (s.t, s.phase, mib(s.rss), mib(s.anon), mib(s.file), s.cpu, rate, s.waves, s.towers, s.upgrades, s.backlog),
        flush=True,
    )


class Sampler(threading.Thread):
    """Samples the process every interval seconds from started on, and on request."""

    def __init__(self, pid, started, interval, player):
        super().__init__(daemon=True)
        self.pid, self.started, self.interval, self.player = pid, started, interval, player
        self.phase = "triple"
        self.samples = []
        self.first = None
        self.stop = threading.Event()
        self.lock = threading.Lock()

    def take(self, quiet=False):
        s = Sample(self.pid, self.started, self.phase, self.player.counts())
        if self.first is None:
            self.first = s
        if not quiet:
            with self.lock:
                previous = self.samples[-1] if self.samples else self.first
                self.samples.append(s)
            print_sample(s, previous)
        return s

    def last(self):
        with self.lock:
            return self.samples[-1] if self.samples else None

    def run(self):
        n = 1
        while not self.stop.wait(max(0.0, self.started + n * self.interval - time.monotonic())):
            try:
                self.take()
            except (OSError, ValueError):
                return  # the process is gone; the player's loop reports it
            n += 1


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


def report_memory(args, samples, marks, warmup, failures):
    end = marks.get("end", samples[-1] if samples else None)
    after_warmup = next((s for s in samples if s.t >= warmup - 0.5), None)
    if after_warmup is None or after_warmup is end:
        failures.append("the run ended before the warm-up did")
        return
    growth = 100.0 * (end.rss - after_warmup.rss) / after_warmup.rss
    peak = max(samples, key=lambda s: s.rss)
    print(
        "RSS after warm-up (sample at %.0f s): %.1f MiB (anon %.1f, file %.1f)"
        % (after_warmup.t, mib(after_warmup.rss), mib(after_warmup.anon), mib(after_warmup.file))
    )
    print("RSS at the end (%.0f s): %.1f MiB (anon %.1f, file %.1f)" % (end.t, mib(end.rss), mib(end.anon), mib(end.file)))
    print("RSS change from warm-up to end: %+.2f %% (allowed: %.4g %%)" % (growth, args.max_growth))
    print(
        "RSS lowest and highest of all samples: %.1f and %.1f MiB (at %.0f s)"
        % (mib(min(s.rss for s in samples)), mib(peak.rss), peak.t)
    )
    if growth > args.max_growth:
        failures.append("the resident memory grew by %.2f %% from the warm-up to the end" % growth)


def report_phase(name, first, last):
    span = last.t - first.t
    if span <= 0:
        return
    used = last.cpu - first.cpu
    print(
        "  %-6s %6.0f s to %6.0f s: %7.2f s CPU, %5.1f %% of one core; waves %d"
        % (name, first.t, last.t, used, 100.0 * used / span, last.waves - first.waves)
    )
    per_thread = {n: last.threads.get(n, 0.0) - first.threads.get(n, 0.0) for n in last.threads}
    for thread, used in sorted(per_thread.items(), key=lambda item: -item[1]):
        if used > 0:
            print("           thread %-16s %7.2f s  %5.1f %%" % (thread, used, 100.0 * used / span))


def report_work(game, player, samples, marks, failures):
    end = marks.get("end", samples[-1] if samples else marks["start"])
    print("CPU time: %.2f s in %.0f s (%.1f %% of one core)" % (end.cpu, end.t, 100.0 * end.cpu / max(end.t, 1e-9)))
    if "switch" in marks:
        report_phase("triple", marks["start"], marks["switch"])
        report_phase("normal", marks["switch"], end)
    else:
        report_phase(marks["start"].phase, marks["start"], end)
    games = sum(1 for _, line in game.lines() if line == FIRST_WAVE)
    print(
        "Waves started: %d (games: %d); towers built: %d; upgrades: %d; clicks not taken: %d"
        % (end.waves, games, player.towers, player.upgrades, player.missed)
    )
    if end.waves == 0:
        failures.append("no wave was started")


def report_backlog(game, started, warmup, failures):
    """Fails on any backlog line after the warm-up, and on a stall of a hundred ticks or more at
    any time. A batch of fewer ticks in the warm-up is listed but not judged: what is drawn for
    the first time (the first frame, the first enemies, shots and captions) makes the software
    renderer build its shaders and the font its glyph pages, inside the draw pass that holds the
    game lock, and on a busy machine one such frame can keep the ticks waiting a tenth of a
    second."""
    try:
        lines = game.log_lines()
    except AssertionError as e:
        failures.append(str(e))
        return
    backlog = [line for line in lines if any(text in line for text in BACKLOG_TEXTS)]
    for text in BACKLOG_TEXTS:
        print("Tick timer backlog lines %r: %d" % (text.strip(), sum(1 for line in backlog if text in line)))
    # The log's echo on standard error tells when each line came.
    echoed = [(when, line) for when, line in game.lines("stderr") if any(text in line for text in BACKLOG_TEXTS)]
    for when, line in echoed[:10]:
        part = "warm-up" if when - started < warmup else "judged"
        print("  at %6.1f s (%s): %s" % (when - started, part, line))
    stalls = [line for line in backlog if BACKLOG_TEXTS[0] in line]
    late = [line for when, line in echoed if when - started >= warmup]
    # A line in the log file that never reached the echo has no time: judged.
    unseen = max(0, len(backlog) - len(echoed))
    if stalls:
        failures.append("the tick timer stalled for a hundred ticks or more (%d lines)" % len(stalls))
    elif late or unseen:
        failures.append("the tick timer fell behind after the warm-up (%d lines)" % (len(late) + unseen))


def main():
    sys.exit(soak(parse_args(sys.argv)))


if __name__ == "__main__":
    main()
