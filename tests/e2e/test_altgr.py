"""A key pressed with AltGr does nothing, on the Polish and the US layout, set before the start or
switched during play: AltGr held first, and as a fast chord (press and release of both keys in
one request to the server, inside one frame of the game). AltGr is every key the keymap binds to
ISO_Level3_Shift or Mode_switch; on Polish that is Right Alt (108) among others.

setxkbmap changes the keymap of the whole X server: the test runs only on the server that
own_display.sh started for it."""

import os
import subprocess
import sys
import time
import unittest

from Xlib import X
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402

ISO_LEVEL3_SHIFT = 0xFE03
MODE_SWITCH = 0xFF7E
KEYSYMS = {"space": 0x20, "n": ord("n"), "p": ord("p"), "s": ord("s"), "1": ord("1")}
TOGGLES = ("Game paused.", "Game resumed.")
FIRST_WAVE = "New wave: hp: 55"
CASH_AREA = (450, 728, 300, 36)
# Beside the first stretch of the shipped map's route.
BUILDABLE = (3, 1)
# Chords per AltGr key: fast ones, and ones where AltGr is held a few frames before the key.
FAST_CHORDS = 8
HELD_CHORDS = 3
HELD_FOR = 0.15
# Time for the game to take in one chord before the next: many frames.
BETWEEN = 0.05


def keymap():
    """Per key code, its key symbols, asked of the server anew (Xlib keeps an old copy until it
    reads the server's notice)."""
    d = z.windows.connection()
    first = d.display.info.min_keycode
    rows = d.get_keyboard_mapping(first, d.display.info.max_keycode - first + 1)
    return {first + i: list(row) for i, row in enumerate(rows)}


def altgr_keycodes():
    return sorted(code for code, row in keymap().items() if ISO_LEVEL3_SHIFT in row or MODE_SWITCH in row)


def keycode(name):
    return min(code for code, row in keymap().items() if row and row[0] == KEYSYMS[name])


def send(events):
    d = z.windows.connection()
    for kind, code in events:
        xtest.fake_input(d, kind, code)
    d.sync()


def fast_chord(altgr, key):
    send([(X.KeyPress, altgr), (X.KeyPress, key), (X.KeyRelease, key), (X.KeyRelease, altgr)])


def held_chord(altgr, key):
    send([(X.KeyPress, altgr)])
    time.sleep(HELD_FOR)
    send([(X.KeyPress, key), (X.KeyRelease, key)])
    time.sleep(HELD_FOR)
    send([(X.KeyRelease, altgr)])


class AltGr(z.GameCase):
    def setUp(self):
        own = os.environ.get("ZELMO_OWN_DISPLAY")
        if not own or own != os.environ.get("DISPLAY"):
            self.fail("setxkbmap would change the keymap of a shared X server: run through own_display.sh")

    def layout(self, *names):
        subprocess.run(["setxkbmap"] + list(names), check=True)
        self.addCleanup(subprocess.run, ["setxkbmap", "us"], check=False)

    def start(self):
        game = z.Game(ARGS.zelmo, ARGS.build_dir)
        self.addCleanup(game.cleanup)
        game.start()
        window = game.find_window()
        self.wait_ready(window)
        # Without a window manager the keys go to the window under the pointer.
        z.move(window, 500, 300)
        return game, window

    def toggles(self, game):
        return len([line for _, line in game.lines("stderr") if line.endswith(TOGGLES)])

    def waves(self, game):
        return len([line for _, line in game.lines("stdout") if line.startswith("New wave")])

    def wave_started_by_chords(self, game, chords):
        """Sends the chords of AltGr and N; whether they started a wave (only one can start: a
        wave runs a while, and no second one starts meanwhile). Then N alone must start one."""
        code = keycode("n")
        for chord in chords:
            chord(code)
            time.sleep(BETWEEN)
        started = z.wait_until(lambda: self.waves(game) > 0, timeout=1.0)
        send([(X.KeyPress, code), (X.KeyRelease, code)])
        self.assertIsNotNone(game.wait_for_line(FIRST_WAVE), "N alone started no wave")
        return started

    def tower_sold_by_chords(self, window, chords):
        """Builds a tower and selects it; sends the chords of AltGr and S, and tells whether they
        sold it. Then S alone must sell it."""
        cash = z.area(window, CASH_AREA)
        one = keycode("1")
        send([(X.KeyPress, one), (X.KeyRelease, one)])
        self.assertTrue(z.wait_until(lambda: z.looks_sunken(window, z.SHOP_ENTRIES[0])), "1 chose no tower")
        self.assertTrue(z.click_tile(window, *BUILDABLE, done=lambda: z.area(window, CASH_AREA) != cash))
        self.assertTrue(z.click_tile(window, *BUILDABLE, done=lambda: z.looks_enabled(window, z.SELL_BUTTON)))
        # No wave has started: only a sale changes the cash.
        built = z.area(window, CASH_AREA)
        code = keycode("s")
        for chord in chords:
            chord(code)
            time.sleep(BETWEEN)
        sold = z.wait_until(lambda: z.area(window, CASH_AREA) != built, timeout=1.0)
        send([(X.KeyPress, code), (X.KeyRelease, code)])
        self.assertTrue(z.wait_until(lambda: z.looks_enabled(window, z.SHOP_ENTRIES[0])), "S alone sold nothing")
        return sold

    def pause_chords_acted(self, game, key, chords):
        """Sends the chords of AltGr and the pause key, then that key alone; each one that acts
        pauses or resumes the game, and says so in the log."""
        before = self.toggles(game)
        code = keycode(key)
        for chord in chords:
            chord(code)
            time.sleep(BETWEEN)
        send([(X.KeyPress, code), (X.KeyRelease, code)])
        self.assertTrue(z.wait_until(lambda: self.toggles(game) > before, timeout=10), "the pause key alone did nothing")
        # The key alone toggles once; the lines of the chords come before it, and all have come
        # once no more comes for a second.
        count = self.toggles(game)
        while z.wait_until(lambda: self.toggles(game) > count, timeout=1.0):
            count = self.toggles(game)
        return count - before - 1

    def check_layout(self, name, game, with_wave=True, pause="space", window=None):
        """Every AltGr key of the keymap, in fast and in held chords with a pause key, and all of
        them with N when no wave has started yet, and with S when given the window."""
        altgrs = altgr_keycodes()
        self.assertTrue(altgrs, "no AltGr key on %s" % name)
        acted = {}
        kinds = (("fast", fast_chord, FAST_CHORDS), ("held", held_chord, HELD_CHORDS))
        every = [lambda code, a=a, chord=chord: chord(a, code) for a in altgrs for _, chord, n in kinds
                 for _ in range(n)]
        sold = window is not None and self.tower_sold_by_chords(window, every)
        wave = with_wave and self.wave_started_by_chords(game, every)
        for a in altgrs:
            for kind, chord, n in kinds:
                chords = [lambda code, a=a, chord=chord: chord(a, code)] * n
                acted["%d %s" % (a, kind)] = (self.pause_chords_acted(game, pause, chords), n)
        report = "%s: AltGr+%s chords that acted, of those sent, by AltGr key code: %s" % (
            name, pause, ", ".join("%s %d/%d" % (what, done, sent) for what, (done, sent) in acted.items()))
        if with_wave:
            report += "; AltGr+N chords (%d) started a wave: %s" % (len(every), "yes" if wave else "no")
        if window is not None:
            report += "; AltGr+S chords (%d) sold the selected tower: %s" % (len(every), "yes" if sold else "no")
        print(report, file=sys.stderr)
        self.assertFalse(wave, report)
        self.assertFalse(sold, report)
        self.assertEqual(sum(done for done, _ in acted.values()), 0, report)

    def test_polish_set_before_the_start(self):
        self.layout("pl")
        self.assertIn(108, altgr_keycodes(), "Right Alt is AltGr on Polish")
        game, window = self.start()
        self.check_layout("pl", game, window=window)
        self.close(game, window)

    def test_us_set_before_the_start(self):
        self.layout("us")
        game, window = self.start()
        self.check_layout("us", game)
        self.close(game, window)

    def test_switched_to_polish_during_play_and_back(self):
        self.layout("us")
        game, window = self.start()
        self.assertNotIn(108, altgr_keycodes())
        self.layout("pl")
        # Space alone acts once the game has taken in everything before it, the switch included.
        self.check_layout("pl after us", game)
        self.layout("us")
        self.check_layout("us after pl", game, with_wave=False)
        self.close(game, window)

    def test_switched_to_polish_dvorak_during_play(self):
        """The keys move: N, P and S go to other key codes, which the game reads from the new
        keymap as the window does."""
        self.layout("us")
        game, window = self.start()
        n_before = keycode("n")
        self.layout("pl", "dvorak")
        self.assertNotEqual(keycode("n"), n_before)
        self.check_layout("pl dvorak after us", game, pause="p")
        self.close(game, window)


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    unittest.main(argv=[sys.argv[0]] + rest)
