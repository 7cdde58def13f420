"""What a player sees when the game's data is missing or damaged."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import zelmo_e2e as z

BACKGROUND = (119, 119, 119)
FONT_MESSAGE = "Nie można wczytać czcionki „zelmo/Font-Face-B.ttf”: nie ma jej w pakiecie „zelmo.dat” ani w katalogu gry."
MAP_MESSAGE = "[ERROR, Zelmo] Nie udało się wczytać mapy „zelmo/zelmo_map.xml”."


class MissingFont(unittest.TestCase):
    def run_without_font(self, **kwargs):
        game = z.Game(ARGS.zelmo, ARGS.build_dir, **kwargs)
        self.addCleanup(game.cleanup)
        game.start()
        status = game.wait()
        self.assertEqual(status, 1, "stderr:\n%s" % game.stderr)
        # One plain line that names the font and the package; no abort, no exception.
        self.assertIn("zelmo: " + FONT_MESSAGE, game.stderr.splitlines())
        self.assertEqual([l for l in game.stderr.splitlines() if l.startswith("zelmo: ")], ["zelmo: " + FONT_MESSAGE])
        for crash in ("terminate called", "Aborted", "core dumped", "Assertion failed"):
            self.assertNotIn(crash, game.stderr)
        lines = game.log_lines()
        self.assertTrue(any(line.endswith("[ERROR, Zelmo] " + FONT_MESSAGE) for line in lines), lines)
        self.assertEqual(lines[-1], "Logging thread finished.")
        return game, lines

    def test_without_a_package_the_game_says_so_and_ends_with_status_one(self):
        game, _ = self.run_without_font(package=False)
        # A missing package is left behind as an empty archive.
        self.assertTrue(os.path.exists(os.path.join(game.workdir, "zelmo.dat")))

    def test_a_damaged_package_is_reported_and_then_the_font_is_missing(self):
        damaged = os.path.join(tempfile.mkdtemp(prefix="zelmo-e2e-data-"), "zelmo.dat")
        self.addCleanup(shutil.rmtree, os.path.dirname(damaged))
        with open(ARGS.build_dir + "/zelmo.dat", "rb") as f:
            data = bytearray(f.read())
        data[0:10] = b"NOTANARCHV"
        with open(damaged, "wb") as f:
            f.write(data)
        _, lines = self.run_without_font(package=damaged)
        self.assertTrue(any(line.endswith('[ERROR, ResManager] Failed to load package "zelmo.dat".') for line in lines))


class MissingMap(unittest.TestCase):
    def test_the_window_stays_usable_and_says_which_map_is_missing(self):
        folder = tempfile.mkdtemp(prefix="zelmo-e2e-data-")
        self.addCleanup(shutil.rmtree, folder)
        package = os.path.join(folder, "zelmo.dat")
        shutil.copy(os.path.join(ARGS.build_dir, "zelmo.dat"), package)
        subprocess.run([ARGS.vekpack, "remove", package, "zelmo/zelmo_map.xml"], check=True)

        game = z.Game(ARGS.zelmo, ARGS.build_dir, package=package)
        self.addCleanup(game.cleanup)
        game.start()
        window = game.find_window()
        self.assertEqual(z.wait_for_pixel(window, 5, 722, BACKGROUND), BACKGROUND)
        shot = z.Shot(window)
        self.assertEqual(shot.pixel(100, 100), BACKGROUND, "no map is drawn")
        self.assertGreater(shot.count((255, 255, 255), 0, 330, 1056, 60), 100, "the message in the map area")
        self.assertEqual(shot.pixel(1150, 755), (204, 204, 204), "the sidebar is there")

        # The buttons still work: the wave button offers a new game, which finds no map again,
        # and a shop entry latches; a click on the map area does nothing.
        looked_again = lambda: sum(line.endswith(MAP_MESSAGE) for _, line in game.lines("stderr")) == 2
        self.assertTrue(z.click_button(window, z.WAVE_BUTTON, done=looked_again), "no second look for the map")
        self.assertTrue(z.click_button(window, z.SHOP_ENTRIES[0]), "the shop entry did not take the click")
        self.assertTrue(z.looks_sunken(window, z.SHOP_ENTRIES[0]), "the shop entry did not latch")
        z.click_tile(window, 3, 1)
        z.close_window(window)
        status = game.wait()
        self.assertEqual(status, 0, "stderr:\n%s" % game.stderr)
        lines = game.log_lines()
        self.assertEqual(sum(line.endswith(MAP_MESSAGE) for line in lines), 2, lines)
        self.assertEqual(lines[-1], "Logging thread finished.")


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    if not ARGS.build_dir:
        ARGS.build_dir = os.path.dirname(os.path.abspath(ARGS.zelmo))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
