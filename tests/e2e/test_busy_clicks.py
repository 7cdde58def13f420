"""Instant clicks while every core is busy: the press and the release sent back to back, as a
touchpad's tap sends them, each taken once by the sidebar's buttons and by the map, on a machine
where the game gets no core to itself."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402

BACKGROUND = z.STATUS_BACKGROUND
FACE = (204, 204, 204)
CASH_AREA = (450, 728, 300, 36)
# Where the shop shows its third entry and the selected tower's panel its info box.
PANEL_PROBE = (1150, 275)
TOWER = (3, 1)
# Slow frames: the game shares both cores with the busy loops.
TIMEOUT = 20.0

class InstantClicks(unittest.TestCase):
    def setUp(self):
        # One shell busy loop per core for the whole test, ended however the test ends.
        self.loops = z.busy_loops()
        self.addCleanup(z.stop_loops, self.loops)

    def test_every_instant_click_is_taken_once(self):
        for loop in self.loops:
            self.assertIsNone(loop.poll(), "a busy loop is not running")
        game = z.Game(ARGS.zelmo, ARGS.build_dir)
        self.addCleanup(game.cleanup)
        game.start()
        window = game.find_window(timeout=TIMEOUT)
        self.assertEqual(z.wait_for_pixel(window, 5, 722, BACKGROUND, timeout=TIMEOUT), BACKGROUND)
        self.assertTrue(z.wait_until(lambda: z.looks_enabled(window, z.WAVE_BUTTON), TIMEOUT), "no wave caption")

        # The speed button latches and lets go with every click: ten clicks, ten changes.
        for n in range(10):
            latched = n % 2 == 0
            shows = lambda: z.looks_sunken(window, z.SPEED_BUTTON) == latched  # noqa: E731
            self.assertTrue(z.click_button(window, z.SPEED_BUTTON, done=shows, timeout=TIMEOUT), "click %d" % n)

        wave = lambda: game.line_time("New wave: hp: 55") is not None  # noqa: E731
        self.assertTrue(z.click_button(window, z.WAVE_BUTTON, done=wave, timeout=TIMEOUT), "no wave started")

        # Buying: the shop entry latches, a click on a free tile builds there.
        shop = z.SHOP_ENTRIES[0]
        latched = lambda: z.looks_sunken(window, shop)  # noqa: E731
        self.assertTrue(z.click_button(window, shop, done=latched, timeout=TIMEOUT), "the shop entry did not latch")
        cash = z.area(window, CASH_AREA)
        built = lambda: z.area(window, CASH_AREA) != cash  # noqa: E731
        self.assertTrue(z.click_tile(window, *TOWER, done=built, timeout=TIMEOUT), "the tower was not built")
        self.assertTrue(z.wait_until(lambda: not z.looks_sunken(window, shop), TIMEOUT), "still placing")

        # Selecting the tower shows its panel; selling it brings the shop back.
        shop_third = z.pixel(window, *PANEL_PROBE)
        panel = lambda: z.pixel(window, *PANEL_PROBE) not in (shop_third, FACE)  # noqa: E731
        self.assertTrue(z.click_tile(window, *TOWER, done=panel, timeout=TIMEOUT), "no panel for the tower")
        shop_back = lambda: z.pixel(window, *PANEL_PROBE) == FACE  # noqa: E731
        self.assertTrue(z.click_button(window, z.SELL_BUTTON, done=shop_back, timeout=TIMEOUT), "not sold")

        # One click is one wave and one tower: nothing was taken twice.
        self.assertEqual([line for _, line in game.lines() if line.startswith("New wave:")], ["New wave: hp: 55"])
        for loop in self.loops:
            self.assertIsNone(loop.poll(), "a busy loop ended before the test did")
        z.close_window(window)
        status = game.wait(timeout=TIMEOUT)
        self.assertEqual(status, 0, "exit status %d; stderr:\n%s" % (status, game.stderr))


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
