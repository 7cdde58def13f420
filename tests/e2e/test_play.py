"""A person plays Zelmo: the first frame, starting waves, buying, placing, selecting and selling
towers, the speed button, and a whole game at triple speed up to game over and a new game."""

import subprocess
import sys
import time
import unittest

import zelmo_e2e as z

BACKGROUND = (119, 119, 119)
FACE = (204, 204, 204)
WHITE = (255, 255, 255)
EDGE_DARK = (51, 51, 51)
EDGE_SHADOW = (85, 85, 85)

# The sidebar: buttons are 216 wide from x 1060; these are their middles.
SIDE_X = 1168
WAVE_BUTTON = (SIDE_X, 19)
SPEED_BUTTON = (SIDE_X, 54)
SHOP = [(SIDE_X, 136), (SIDE_X, 195), (SIDE_X, 254), (SIDE_X, 313)]
SELL_BUTTON = (SIDE_X, 230)
WAVE_BUTTON_AREA = (1062, 6, 212, 26)

# The status row.
LIVES_AREA = (10, 728, 330, 36)
CASH_AREA = (450, 728, 300, 36)

# Tiles of the map beside the route's first stretch, where towers can stand, and one on it.
BUILDABLE = [(3, 1), (4, 1), (5, 1)]
ON_ROUTE = (3, 2)


def tile_area(tile):
    return (tile[0] * z.TILE, tile[1] * z.TILE, z.TILE, z.TILE)


class PlayTest(unittest.TestCase):
    def start(self, **kwargs):
        game = z.Game(ARGS.zelmo, ARGS.build_dir, **kwargs)
        self.addCleanup(game.cleanup)
        game.start()
        window = game.find_window()
        # The first frame is up when the status row's background shows.
        self.assertEqual(z.wait_for_pixel(window, 5, 722, BACKGROUND), BACKGROUND)
        return game, window

    def close(self, game, window):
        z.close_window(window)
        status = game.wait()
        self.assertEqual(status, 0, "exit status %d; stderr:\n%s" % (status, game.stderr))
        return status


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
        z.click(window, *WAVE_BUTTON)
        self.assertIsNotNone(game.wait_for_line("New wave: hp: 55"), "stdout: %s" % game.lines())
        self.close(game, window)
        self.assertEqual(game.stdout.count("New wave:"), 1)

    def test_a_resized_window_stretches_the_game_and_its_clicks(self):
        game, window = self.start()
        subprocess.run(["xdotool", "windowsize", str(window), "640", "384"], check=True)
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
            z.click(window, *SPEED_BUTTON)
        z.click(window, *WAVE_BUTTON)
        started = game.wait_for_line("New wave: hp: 55")
        self.assertIsNotNone(started)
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
        """Clicks a shop entry and waits until it shows latched."""
        x, y = SHOP[row]
        rect = (x - 100, y - 20, 200, 40)
        before = z.area(window, rect)
        z.click(window, x, y)
        when, _ = z.wait_for_steady_area(window, rect, changed_from=before, timeout=5)
        self.assertIsNotNone(when, "shop entry %d did not latch" % row)

    def test_buy_place_with_shift_cancel_select_and_sell(self):
        game, window = self.start()
        cash_100 = z.area(window, CASH_AREA)
        bare = [z.area(window, tile_area(t)) for t in BUILDABLE]

        # Buy a tower: its sprite appears on the tile and the cash goes down.
        self.choose(window, 0)
        z.click_tile(window, *ON_ROUTE)  # no tower on the route: still placing
        z.click_tile(window, *BUILDABLE[0])
        z.move(window, 600, 400)
        when, cash_50 = z.wait_for_area(window, CASH_AREA, changed_from=cash_100)
        self.assertIsNotNone(when, "the cash did not change")
        self.assertTrue(z.area(window, tile_area(BUILDABLE[0])) != bare[0], "no tower sprite")

        # With Shift held the kind stays chosen for a second tower.
        self.choose(window, 0)
        z.key_down("shift")
        try:
            z.click_tile(window, *BUILDABLE[1])
        finally:
            z.key_up("shift")
        when, cash_0 = z.wait_for_area(window, CASH_AREA, changed_from=cash_50)
        self.assertIsNotNone(when, "the second tower was not bought")
        # Still placing: the preview (a red mark, the cash is gone) follows the pointer.
        z.move(window, BUILDABLE[2][0] * z.TILE + 24, BUILDABLE[2][1] * z.TILE + 24)
        when, _ = z.wait_for_area(window, tile_area(BUILDABLE[2]), changed_from=bare[2])
        self.assertIsNotNone(when, "no preview after a build with Shift held")

        # Pressing the right button ends the placement: the tile looks bare again. (The press is
        # seen by polling, so it is held for a while.)
        z.click(window, BUILDABLE[2][0] * z.TILE + 24, BUILDABLE[2][1] * z.TILE + 24, button=3)
        when, _ = z.wait_for_area(window, tile_area(BUILDABLE[2]), equal_to=bare[2], timeout=3)
        self.assertIsNotNone(when, "the preview stayed after a right click")
        z.click_tile(window, *BUILDABLE[2])
        time.sleep(0.2)
        self.assertTrue(z.area(window, CASH_AREA) == cash_0, "a tower was bought after the placement ended")

        # Selecting a tower shows its panel: the info box now starts where the shop's third
        # entry was.
        shop_third = z.pixel(window, 1150, 275)
        z.click_tile(window, *BUILDABLE[0])
        self.assertNotEqual(z.wait_for_pixel(window, 1150, 275, (0, 0, 0), timeout=3), shop_third)

        # Selling both towers gives back half of their price each: 25 + 25.
        z.click(window, *SELL_BUTTON)
        z.click_tile(window, *BUILDABLE[1])
        z.click(window, *SELL_BUTTON)
        when, _ = z.wait_for_area(window, CASH_AREA, equal_to=cash_50, timeout=3)
        self.assertIsNotNone(when, "the cash after selling both is not 50")
        self.assertEqual(z.wait_for_pixel(window, 1150, 275, FACE, timeout=3), FACE, "the shop is back")
        self.close(game, window)


class WholeGame(PlayTest):
    def test_a_game_played_to_the_end_at_triple_speed_then_a_new_one(self):
        game, window = self.start()
        lives_10 = z.area(window, LIVES_AREA)
        cash_100 = z.area(window, CASH_AREA)
        first_wave = z.area(window, WAVE_BUTTON_AREA)

        z.click(window, *SPEED_BUTTON)
        z.click(window, *WAVE_BUTTON)
        self.assertIsNotNone(game.wait_for_line("New wave: hp: 55"))
        # The button greys out while the wave runs.
        _, running = z.wait_for_steady_area(window, WAVE_BUTTON_AREA, changed_from=first_wave, timeout=5)
        # Without towers ten enemies reach the end within the first wave: about 41 s of game
        # time, under 14 s at triple speed. Then the button offers a new game.
        over, new_game = z.wait_for_steady_area(window, WAVE_BUTTON_AREA, changed_from=running, timeout=40)
        self.assertIsNotNone(over, "the game did not end")
        self.assertTrue(new_game != first_wave, "the wave button still offers the first wave")
        self.assertTrue(z.area(window, LIVES_AREA) != lives_10, "the lives are still 10")

        z.click(window, *WAVE_BUTTON)
        when, _ = z.wait_for_area(window, LIVES_AREA, equal_to=lives_10, timeout=3)
        self.assertIsNotNone(when, "a new game did not bring the lives back")
        self.assertTrue(z.area(window, CASH_AREA) == cash_100, "the cash is not 100 again")
        self.assertTrue(z.area(window, WAVE_BUTTON_AREA) == first_wave, "the wave button does not offer the first wave")
        self.assertEqual([line for _, line in game.lines() if line.startswith("New wave:")], ["New wave: hp: 55"])

        # The new game plays: its first wave is wave one again.
        z.click(window, *WAVE_BUTTON)
        self.assertIsNotNone(game.wait_for_line("New wave: hp: 55", after=over))
        self.close(game, window)


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
