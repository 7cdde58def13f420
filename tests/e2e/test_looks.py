"""How the game's window looks from outside: its X class in the C locale, and every caption of
every sidebar button inside its button, in each look the buttons take during a game."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402

BACKGROUND = z.STATUS_BACKGROUND
FACE = (204, 204, 204)
WHITE = (255, 255, 255)
EDGE_DARK = (51, 51, 51)
EDGE_SHADOW = (85, 85, 85)
GREY_CAPTION = (153, 153, 153)
# What a button and the sidebar's frame are drawn with: anything else in a button's rows is ink.
PALETTE = {FACE, WHITE, EDGE_DARK, EDGE_SHADOW}

WAVE_BUTTON_AREA = (1062, 6, 212, 26)
CASH_AREA = (450, 728, 300, 36)
# A point where the shop shows its third entry and the selected tower's panel its info box.
PANEL_PROBE = (1150, 275)
BUILDABLE = (3, 1)
CHAIN_LASER = 1


def stray_ink(window, rect):
    """Points of caption ink in the button's rows that lie outside the face its edges leave free
    (from (x + 1, y + 1) to (x + w - 2, y + h - 2) raised, one pixel further right and down
    sunken): on its edges, or beyond them anywhere across the sidebar. Also the number of ink
    points inside that face."""
    x, y, w, h = rect
    left, right = z.SIDEBAR[0], z.SIDEBAR[0] + z.SIDEBAR[2]
    shot = z.Shot(window, (left, y, right - left, h + 1))
    shift = 1 if z.looks_sunken(window, rect) else 0
    stray, inside = [], 0
    for py in range(y, y + h + 1):
        for px in range(left, right):
            if shot.pixel(px, py) in PALETTE:
                continue
            if x + 1 + shift <= px <= x + w - 2 + shift and y + 1 + shift <= py <= y + h - 2 + shift:
                inside += 1
            else:
                stray.append((px, py))
    return stray, inside


class LooksTest(z.GameCase):
    def start(self, env=None):
        game = z.Game(ARGS.zelmo, ARGS.build_dir)
        self.addCleanup(game.cleanup)
        saved = dict(os.environ)
        os.environ.update(env or {})
        try:
            game.start()
        finally:
            os.environ.clear()
            os.environ.update(saved)
        window = game.find_window()
        self.wait_ready(window)
        return game, window


class WindowClass(LooksTest):
    def test_class_is_zelmo_in_the_c_locale_and_the_title_stays_whole(self):
        game, window = self.start({"LC_ALL": "C", "LANG": "C"})
        xprop = subprocess.run(
            ["xprop", "-id", str(window), "WM_CLASS"], capture_output=True, text=True, check=True
        ).stdout
        self.assertEqual(xprop.strip(), 'WM_CLASS(STRING) = "zelmo", "Zelmo"')
        self.assertEqual(z.window_title(window), z.WINDOW_TITLE)
        # The older title property, as a UTF-8 reader sees it.
        wm_name = subprocess.run(
            ["xprop", "-id", str(window), "WM_NAME"],
            capture_output=True,
            text=True,
            check=True,
            env=dict(os.environ, LC_ALL="C.UTF-8"),
        ).stdout
        self.assertEqual(wm_name.strip(), 'WM_NAME(COMPOUND_TEXT) = "%s"' % z.WINDOW_TITLE)
        self.close(game, window)


class Captions(LooksTest):
    def expect_inside(self, window, buttons, grey=()):
        """Every named button's caption lies inside its face, black or (for those in grey) in
        the disabled grey."""
        shot = z.Shot(window)
        for name, rect in buttons:
            with self.subTest(name):
                stray, inside = stray_ink(window, rect)
                self.assertEqual(stray[:10], [], "%d points of ink outside the face" % len(stray))
                self.assertGreater(inside, 50, "no caption")
                colour = GREY_CAPTION if name in grey else z.CAPTION
                self.assertGreater(shot.count(colour, *rect), 10, "caption not in %s" % (colour,))

    def test_every_caption_lies_inside_its_button_in_every_look(self):
        game, window = self.start()
        shop = [("shop %d" % row, rect) for row, rect in enumerate(z.SHOP_ENTRIES)]
        heads = [("wave", z.WAVE_BUTTON), ("speed", z.SPEED_BUTTON)]
        # Raised: the first-wave and faster-game captions and the four shop entries.
        self.expect_inside(window, heads + shop)

        # Sunken: the chain laser's entry latched, the speed button latched ("Zmniejsz ...").
        chosen = z.SHOP_ENTRIES[CHAIN_LASER]
        self.assertTrue(z.click_button(window, chosen, done=lambda: z.looks_sunken(window, chosen)))
        sped = z.click_button(window, z.SPEED_BUTTON, done=lambda: z.looks_sunken(window, z.SPEED_BUTTON))
        self.assertTrue(sped, "the speed button did not latch")
        z.move(window, 600, 400)
        self.expect_inside(window, heads + shop)

        # The selected tower's panel: a chain laser leaves 10 cash, too little to upgrade it, so
        # the upgrade button is disabled.
        cash = z.area(window, CASH_AREA)
        self.assertTrue(z.click_tile(window, *BUILDABLE, done=lambda: z.area(window, CASH_AREA) != cash))
        # The panel's info box starts where the shop's third entry was.
        shop_third = z.pixel(window, *PANEL_PROBE)
        panel = lambda: z.pixel(window, *PANEL_PROBE) not in (shop_third, FACE)  # noqa: E731
        self.assertTrue(z.click_tile(window, *BUILDABLE, done=panel), "no panel for the tower")
        z.move(window, 600, 400)
        self.assertTrue(z.wait_until(lambda: not z.looks_enabled(window, z.UPGRADE_BUTTON), 3))
        self.expect_inside(window, [("upgrade", z.UPGRADE_BUTTON), ("sell", z.SELL_BUTTON)], grey={"upgrade"})

        # Sold again, so that the first wave ends the game; while it runs the wave button is grey.
        shop_back = lambda: z.pixel(window, *PANEL_PROBE) == FACE  # noqa: E731
        self.assertTrue(z.click_button(window, z.SELL_BUTTON, done=shop_back), "the shop is not back")
        first_wave = z.area(window, WAVE_BUTTON_AREA)
        started = lambda: not z.looks_enabled(window, z.WAVE_BUTTON)  # noqa: E731
        self.assertTrue(z.click_button(window, z.WAVE_BUTTON, done=started), "no wave started")
        z.move(window, 600, 400)
        self.expect_inside(window, heads + shop, grey={"wave"})

        # Game over: the wave button offers a new game.
        _, running = z.wait_for_steady_area(window, WAVE_BUTTON_AREA, changed_from=first_wave, timeout=5)
        over, _ = z.wait_for_steady_area(window, WAVE_BUTTON_AREA, changed_from=running, timeout=40)
        self.assertIsNotNone(over, "the game did not end")
        self.assertTrue(z.looks_enabled(window, z.WAVE_BUTTON), "the wave button does not offer a new game")
        self.expect_inside(window, heads + shop)
        self.close(game, window)


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
