"""What the game shows while it runs on damaged data, for the cases where it keeps its window:
each check takes the test case, the game and its window."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402

NO_MAP = "[ERROR, Zelmo] Nie udało się wczytać mapy „zelmo/zelmo_map.xml”."

BACKGROUND = z.STATUS_BACKGROUND
FACE = (204, 204, 204)
WHITE = (255, 255, 255)
WAVE_BUTTON_AREA = (1062, 6, 212, 26)
LIVES_AREA = (10, 728, 330, 36)
# Where the game without a map writes which file it could not load.
NO_MAP_TEXT_AREA = (0, 330, 1056, 60)
# The first stretch of the route, where the enemies come in.
ROUTE_START = (0, 2 * z.TILE, 6 * z.TILE, z.TILE)


def shows_no_map(test, game, window):
    shot = z.Shot(window)
    test.assertEqual(shot.pixel(100, 100), BACKGROUND, "no map is drawn")
    test.assertGreater(shot.count(WHITE, *NO_MAP_TEXT_AREA), 100, "the message in the map area")
    test.assertEqual(shot.pixel(1150, 755), FACE, "the sidebar is there")


def no_map_buttons_still_work(test, game, window):
    shows_no_map(test, game, window)
    # The wave button offers a new game, which finds no map again and says so no more; a shop
    # entry latches (its click is handled after the wave button's); a click on the map is harmless.
    reports = lambda: sum(line.endswith(NO_MAP) for _, line in game.lines("stderr"))
    test.assertTrue(z.wait_until(lambda: reports() == 1, 5), "the missing map is reported at start")
    # Nothing shows that this click was taken; the shop entry's latch below, clicked after it, does.
    z.click_button(window, z.WAVE_BUTTON, done=lambda: True)
    shop = z.SHOP_ENTRIES[0]
    test.assertTrue(z.click_button(window, shop, done=lambda: z.looks_sunken(window, shop)), "the shop entry did not latch")
    z.click_tile(window, 3, 1)
    test.assertEqual(reports(), 1, "a new game without a map says so again")


def start_wave(test, game, window):
    started = lambda: game.line_time("New wave: hp: 55") is not None
    test.assertTrue(z.click_button(window, z.WAVE_BUTTON, done=started), "stdout: %s" % game.lines())


def grass(pixel):
    r, g, b = pixel
    return g > r and g > b


def plays_a_wave(test, game, window):
    """The map is drawn and a wave comes in."""
    test.assertTrue(grass(z.Shot(window).pixel(100, 300)), "the map is drawn")
    bare = z.area(window, ROUTE_START)
    start_wave(test, game, window)
    seen, _ = z.wait_for_area(window, ROUTE_START, changed_from=bare, timeout=10)
    test.assertIsNotNone(seen, "no enemy came")


def every_enemy_arrives_at_once(test, game, window):
    """Without an end tile every enemy arrives on the tile where it enters: the lives drop, the
    lives run out while the wave still runs, and a new game brings them back."""
    lives_10 = z.area(window, LIVES_AREA)
    start_wave(test, game, window)
    seen, _ = z.wait_for_area(window, LIVES_AREA, changed_from=lives_10, timeout=5)
    test.assertIsNotNone(seen, "no life was lost")
    # Disabled while the wave runs; once the lives are gone it offers a new game.
    test.assertTrue(z.wait_until(lambda: not z.looks_enabled(window, z.WAVE_BUTTON), 5), "enabled while the wave runs")
    running = z.area(window, WAVE_BUTTON_AREA)
    seen, _ = z.wait_for_steady_area(window, WAVE_BUTTON_AREA, changed_from=running, timeout=15)
    test.assertIsNotNone(seen, "the wave button did not change when the lives ran out")
    test.assertTrue(z.looks_enabled(window, z.WAVE_BUTTON), "the wave button does not offer a new game")
    lives_back = lambda: z.area(window, LIVES_AREA) == lives_10
    test.assertTrue(z.click_button(window, z.WAVE_BUTTON, done=lives_back), "a new game did not bring the lives back")


def draws_map_with_its_pictures(test, game, window):
    """The terrain shows: the map took its tileset, whatever order the package loaded them in."""
    shot = z.Shot(window)
    test.assertTrue(grass(shot.pixel(100, 300)), "the map is drawn with its pictures")
    test.assertLess(shot.count(WHITE, 0, 0, 1056, 48), 1056 * 48 // 10, "the top row of tiles is not white")


def draws_map_without_picture(test, game, window):
    shot = z.Shot(window)
    # The tiles are drawn in their vertices' plain white; nothing of the terrain shows.
    test.assertEqual(shot.pixel(100, 300), WHITE)
    test.assertGreater(shot.count(WHITE, 0, 0, 1056, 48), 1056 * 48 * 9 // 10)
    test.assertEqual(shot.pixel(1150, 755), FACE, "the sidebar is there")
    test.assertEqual(shot.pixel(5, 722), BACKGROUND, "the status row is there")
