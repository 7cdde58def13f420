"""A person plays Zelmo: the first frame, starting waves, buying, placing, selecting and selling
towers, the speed button, and a whole game at triple speed up to game over and a new game."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402

BACKGROUND = z.STATUS_BACKGROUND
FACE = (204, 204, 204)
WHITE = (255, 255, 255)
EDGE_DARK = (51, 51, 51)
EDGE_SHADOW = (85, 85, 85)

# Points of the sidebar: the middle of the wave button, and one where the shop shows its third
# entry and the selected tower's panel its info box.
WAVE_BUTTON = (1168, 19)
WAVE_BUTTON_AREA = (1062, 6, 212, 26)
PANEL_PROBE = (1150, 275)

# The status row.
LIVES_AREA = (10, 728, 330, 36)
CASH_AREA = (450, 728, 300, 36)

# Tiles of the map beside the route's first stretch, where towers can stand, and one on it.
BUILDABLE = [(3, 1), (4, 1), (5, 1)]
ON_ROUTE = (3, 2)


def tile_area(tile):
    return (tile[0] * z.TILE, tile[1] * z.TILE, z.TILE, z.TILE)


class PlayTest(z.GameCase):
    def start_wave(self, game, window, after=0.0):
        """Clicks the wave button and waits for the first wave's line; returns when it came."""
        line = "New wave: hp: 55"
        taken = z.click_button(window, z.WAVE_BUTTON, done=lambda: game.line_time(line, after=after) is not None)
        self.assertTrue(taken, "no wave started; stdout: %s" % game.lines())
        return game.line_time(line, after=after)

    def latch_speed(self, window):
        """Clicks the speed button and checks that it shows its latch ("Zmniejsz szybkość gry")."""
        latched = lambda: z.looks_sunken(window, z.SPEED_BUTTON)  # noqa: E731
        self.assertTrue(z.click_button(window, z.SPEED_BUTTON, done=latched), "the speed button did not latch")

    def start(self, **kwargs):
        game = z.Game(ARGS.zelmo, ARGS.build_dir, **kwargs)
        self.addCleanup(game.cleanup)
        game.start()
        window = game.find_window()
        self.wait_ready(window)
        return game, window


class FirstFrame(PlayTest):
    def test_map_sidebar_and_status_row_are_in_their_places(self):
        game, window = self.start()
        shot = z.Shot(window)
        self.assertEqual(shot.pixel(5, 722), BACKGROUND, "background below the map")
        r, g, b = shot.pixel(100, 300)
        self.assertTrue(g > r and g > b, "grass of the map: %s" % ((r, g, b),))
        self.assertEqual(shot.pixel(1150, 755), FACE, "the sidebar's frame")
        # The wave button: white top edge, face, shadow and dark bottom edge.
        self.assertEqual(shot.pixel(1100, 4), WHITE)
        self.assertEqual(shot.pixel(1064, 8), FACE)
        self.assertEqual(shot.pixel(1100, 33), EDGE_SHADOW)
        self.assertEqual(shot.pixel(1100, 34), EDGE_DARK)
        self.assertGreater(shot.count((0, 0, 0), *LIVES_AREA), 50, "the lives in black")
        self.assertGreater(shot.count((0, 0, 0), *CASH_AREA), 50, "the cash in black")
        self.close(game, window)


class Waves(PlayTest):
    def test_first_wave_button_starts_wave_one(self):
        game, window = self.start()
        self.start_wave(game, window)
        self.close(game, window)
        self.assertEqual(game.stdout.count("New wave:"), 1)

    def test_a_resized_window_stretches_the_game_and_its_clicks(self):
        game, window = self.start()
        z.resize_window(window, 640, 384)
        deadline = time.monotonic() + 5
        while z.window_geometry(window)[2:] != (640, 384) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(z.window_geometry(window)[2:], (640, 384))
        # The whole 1280 x 768 area at half the size: the status row's background at the bottom
        # left, the wave button at half its place.
        self.assertEqual(z.wait_for_pixel(window, 2, 362, BACKGROUND, timeout=3), BACKGROUND)
        z.click(window, WAVE_BUTTON[0] // 2, WAVE_BUTTON[1] // 2)
        self.assertIsNotNone(game.wait_for_line("New wave: hp: 55"), "the click missed the wave button")
        self.close(game, window)

    def first_enemy_time(self, fast):
        """Wall seconds from the wave's start until its first enemy reaches the 14th tile of
        the route."""
        game, window = self.start()
        target = tile_area((14, 2))
        bare = z.area(window, target)
        if fast:
            self.latch_speed(window)
        started = self.start_wave(game, window)
        seen, _ = z.wait_for_area(window, target, changed_from=bare, timeout=15)
        self.assertIsNotNone(seen, "no enemy came")
        self.close(game, window)
        return seen - started

    def test_speed_button_makes_the_game_three_times_as_fast(self):
        normal = self.first_enemy_time(False)
        fast = self.first_enemy_time(True)
        # 14 tiles at 120 pixels per second, less the sprite's reach, is about 5 s of game time.
        self.assertGreater(normal, 3.5)
        self.assertTrue(2.5 < normal / fast < 3.5, "normal %.2f s, fast %.2f s" % (normal, fast))


class Towers(PlayTest):
    def choose(self, window, row):
        """Clicks a shop entry and checks that it shows latched."""
        latched = lambda: z.looks_sunken(window, z.SHOP_ENTRIES[row])  # noqa: E731
        self.assertTrue(z.click_button(window, z.SHOP_ENTRIES[row], done=latched), "shop entry %d did not latch" % row)

    def test_buy_place_with_shift_cancel_select_and_sell(self):
        game, window = self.start()
        cash_100 = z.area(window, CASH_AREA)
        bare = [z.area(window, tile_area(t)) for t in BUILDABLE]

        def cash_is_not(before):
            return lambda: z.area(window, CASH_AREA) != before

        # Buy a tower: its sprite appears on the tile and the cash goes down. A click on the
        # route builds nothing and keeps the kind chosen.
        self.choose(window, 0)
        z.click_tile(window, *ON_ROUTE)
        self.assertTrue(z.looks_sunken(window, z.SHOP_ENTRIES[0]), "a click on the route ended the placement")
        self.assertTrue(z.area(window, CASH_AREA) == cash_100, "a click on the route cost cash")
        # A click on a free tile builds there.
        self.assertTrue(z.click_tile(window, *BUILDABLE[0], done=cash_is_not(cash_100)), "the cash did not change")
        cash_50 = z.area(window, CASH_AREA)
        z.move(window, 600, 400)
        self.assertFalse(z.looks_sunken(window, z.SHOP_ENTRIES[0]), "still placing after a build without Shift")
        self.assertTrue(z.area(window, tile_area(BUILDABLE[0])) != bare[0], "no tower sprite")

        # With Shift held the kind stays chosen for a second tower.
        self.choose(window, 0)
        z.key_down("shift")
        try:
            bought = z.click_tile(window, *BUILDABLE[1], done=cash_is_not(cash_50))
        finally:
            z.key_up("shift")
        self.assertTrue(bought, "the second tower was not bought")
        cash_0 = z.area(window, CASH_AREA)
        # Still placing: the preview (a red mark, the cash is gone) follows the pointer.
        z.move(window, BUILDABLE[2][0] * z.TILE + 24, BUILDABLE[2][1] * z.TILE + 24)
        when, _ = z.wait_for_area(window, tile_area(BUILDABLE[2]), changed_from=bare[2])
        self.assertIsNotNone(when, "no preview after a build with Shift held")
        self.assertTrue(z.looks_sunken(window, z.SHOP_ENTRIES[0]), "not placing after a build with Shift held")

        # A right click ends the placement: the tile looks bare again and the shop entry is raised.
        bare_again = lambda: z.area(window, tile_area(BUILDABLE[2])) == bare[2]
        ended = z.click_tile(window, *BUILDABLE[2], button=3, done=bare_again)
        self.assertTrue(ended, "the preview stayed after a right click")
        self.assertTrue(
            z.wait_until(lambda: not z.looks_sunken(window, z.SHOP_ENTRIES[0]), 3), "the shop entry is still latched"
        )
        self.assertTrue(z.area(window, CASH_AREA) == cash_0)

        # Selecting a tower shows its panel: the info box now starts where the shop's third
        # entry was.
        shop_third = z.pixel(window, *PANEL_PROBE)
        shows_panel = lambda: z.pixel(window, *PANEL_PROBE) not in (shop_third, FACE)
        self.assertTrue(z.click_tile(window, *BUILDABLE[0], done=shows_panel), "no panel for the first tower")

        # Selling both towers gives back half of their price each: 25 + 25.
        shows_shop = lambda: z.pixel(window, *PANEL_PROBE) == FACE
        self.assertTrue(z.click_button(window, z.SELL_BUTTON, done=shows_shop), "the shop is not back")
        self.assertTrue(z.click_tile(window, *BUILDABLE[1], done=shows_panel), "no panel for the second tower")
        self.assertTrue(z.click_button(window, z.SELL_BUTTON, done=shows_shop), "the shop is not back")
        when, _ = z.wait_for_area(window, CASH_AREA, equal_to=cash_50, timeout=3)
        self.assertIsNotNone(when, "the cash after selling both is not 50")
        self.close(game, window)


class WholeGame(PlayTest):
    def test_a_game_played_to_the_end_at_triple_speed_then_a_new_one(self):
        game, window = self.start()
        lives_10 = z.area(window, LIVES_AREA)
        cash_100 = z.area(window, CASH_AREA)
        first_wave = z.area(window, WAVE_BUTTON_AREA)

        self.latch_speed(window)
        self.start_wave(game, window)
        # The button greys out while the wave runs.
        greyed = z.wait_until(lambda: not z.looks_enabled(window, z.WAVE_BUTTON), 3)
        self.assertTrue(greyed, "the wave button is enabled while the wave runs")
        _, running = z.wait_for_steady_area(window, WAVE_BUTTON_AREA, changed_from=first_wave, timeout=5)
        # Without towers ten enemies reach the end within the first wave: about 41 s of game
        # time, under 14 s at triple speed. Then the button offers a new game.
        over, new_game = z.wait_for_steady_area(window, WAVE_BUTTON_AREA, changed_from=running, timeout=40)
        self.assertIsNotNone(over, "the game did not end")
        self.assertTrue(new_game != first_wave, "the wave button still offers the first wave")
        self.assertTrue(z.looks_enabled(window, z.WAVE_BUTTON), "the wave button does not offer a new game")
        self.assertTrue(z.area(window, LIVES_AREA) != lives_10, "the lives are still 10")

        lives_back = lambda: z.area(window, LIVES_AREA) == lives_10
        self.assertTrue(z.click_button(window, z.WAVE_BUTTON, done=lives_back), "a new game did not bring the lives back")
        self.assertTrue(z.area(window, CASH_AREA) == cash_100, "the cash is not 100 again")
        when, _ = z.wait_for_area(window, WAVE_BUTTON_AREA, equal_to=first_wave, timeout=3)
        self.assertIsNotNone(when, "the wave button does not offer the first wave")
        self.assertEqual([line for _, line in game.lines() if line.startswith("New wave:")], ["New wave: hp: 55"])

        # The new game plays: its first wave is wave one again.
        self.start_wave(game, window, after=over)
        self.close(game, window)


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
