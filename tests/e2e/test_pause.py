"""Pause, keys and the game-over screen through real X input: Space freezes the map and goes
on, another window taking the focus pauses the game, a game played with keys, and a game lost
quickly on a short route that keeps its record for the next run."""

import os
import shutil
import sys
import tempfile
import time
import unittest

from Xlib import X

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402
from baddata_packages import MAP, Data  # noqa: E402

BACKGROUND = z.STATUS_BACKGROUND
CASH_AREA = (450, 728, 300, 36)
# Beside the first stretch of the shipped map's route, and the part of the route an enemy
# crosses in its first seconds.
BUILDABLE = (3, 1)
ROUTE_START = (0, 96, 480, 48)
PROFILE = "profile.xml"

# The shipped map's kinds of tile on a map whose route is four tiles long: a wave's enemies
# reach the base within seconds and the lives run out in the first wave.
SHORT_ROUTE_MAP = """<?xml version="1.0" encoding="UTF-8"?>
<VEK24HZELMOMap width="22" height="15">
  <types>
    <def id="." tex_x="0"/>
    <def id="S" tex_x="3" passable="1" start="1"/>
    <def id="E" tex_x="4" passable="1" end="1"/>
    <def id="-" tex_x="2" passable="1"/>
  </types>
  <map>
%s
</map>
</VEK24HZELMOMap>
""" % "\n".join(["." * 22, "." * 22, "S--E" + "." * 18] + ["." * 22] * 12)


def brightness(shot, x, y, w, h, step=16):
    total = 0
    for yy in range(y, y + h, step):
        for xx in range(x, x + w, step):
            total += sum(shot.pixel(xx, yy))
    return total


def log_has(game, text):
    return any(line.endswith(": " + text) for _, line in game.lines("stderr"))


class PauseTest(z.GameCase):
    def start(self, package=None, profile=None):
        game = z.Game(ARGS.zelmo, ARGS.build_dir, package=package)
        self.addCleanup(game.cleanup)
        if profile is not None:
            shutil.copy(profile, os.path.join(game.workdir, PROFILE))
        game.start()
        window = game.find_window()
        self.wait_ready(window)
        return game, window


    def veiled(self, window, bare):
        """Whether the map is clearly darker than it was without the veil."""
        return brightness(z.Shot(window), *z.MAP_AREA) < 0.8 * bare


class Pause(PauseTest):
    def test_space_freezes_the_map_and_space_again_moves_it_on(self):
        game, window = self.start()
        bare = brightness(z.Shot(window), *z.MAP_AREA)
        before = z.area(window, ROUTE_START)
        z.key("N")
        self.assertIsNotNone(game.wait_for_line("New wave: hp: 55"), "N started no wave")
        seen, _ = z.wait_for_area(window, ROUTE_START, changed_from=before, timeout=5)
        self.assertIsNotNone(seen, "no enemy came")

        z.key("space")
        self.assertTrue(z.wait_until(lambda: self.veiled(window, bare), timeout=5), "no veil")
        self.assertTrue(z.wait_until(lambda: z.looks_sunken(window, z.PAUSE_BUTTON), timeout=5))
        time.sleep(0.2)
        first = z.Shot(window).data
        time.sleep(2)
        self.assertEqual(z.Shot(window).data, first, "the paused picture changed within 2 s")
        self.assertFalse(z.looks_enabled(window, z.SHOP_ENTRIES[0]), "buying is greyed out")

        z.key("space")
        self.assertTrue(z.wait_until(lambda: not self.veiled(window, bare), timeout=5), "the veil stayed")
        moved, _ = z.wait_for_area(window, z.MAP_AREA, changed_from=z.area(window, z.MAP_AREA), timeout=5)
        self.assertIsNotNone(moved, "the game did not go on")
        self.assertTrue(z.looks_enabled(window, z.SHOP_ENTRIES[0]))
        self.close(game, window)
        self.assertTrue(log_has(game, "Game paused."))
        self.assertTrue(log_has(game, "Game resumed."))

    def test_the_pause_button_pauses_and_another_window_taking_the_focus_pauses_too(self):
        game, window = self.start()
        bare = brightness(z.Shot(window), *z.MAP_AREA)
        self.assertTrue(z.click_button(window, z.PAUSE_BUTTON, done=lambda: self.veiled(window, bare)))
        self.assertTrue(z.click_button(window, z.PAUSE_BUTTON, done=lambda: not self.veiled(window, bare)))

        # Another window of another client comes up and takes the focus.
        d = z.windows.connection()
        other = d.screen().root.create_window(0, 0, 200, 100, 0, d.screen().root_depth, X.InputOutput)
        other.map()
        d.sync()
        self.addCleanup(lambda: (other.destroy(), d.sync()))
        z.wait_until(lambda: other.get_attributes().map_state == X.IsViewable, timeout=5)
        other.set_input_focus(X.RevertToParent, X.CurrentTime)
        d.sync()
        self.assertTrue(z.wait_until(lambda: self.veiled(window, bare), timeout=5), "losing the focus did not pause")
        self.assertTrue(z.wait_until(lambda: log_has(game, "Game paused."), timeout=5))

        # The focus back: still paused, until the player goes on.
        d.create_resource_object("window", window).set_input_focus(X.RevertToParent, X.CurrentTime)
        d.sync()
        time.sleep(0.5)
        self.assertTrue(self.veiled(window, bare), "the focus coming back resumed the game")
        z.key("P")
        self.assertTrue(z.wait_until(lambda: not self.veiled(window, bare), timeout=5), "P did not resume")
        self.close(game, window)
        texts = [line.split(": ", 1)[-1] for _, line in game.lines("stderr")]
        self.assertEqual(texts.count("Game paused."), 2, texts)
        self.assertEqual(texts.count("Game resumed."), 2, texts)


class Keys(PauseTest):
    def test_a_game_played_with_keys(self):
        game, window = self.start()
        cash_100 = z.area(window, CASH_AREA)
        # 2 chooses the chain laser; a click builds it.
        z.key("2")
        self.assertTrue(z.wait_until(lambda: z.looks_sunken(window, z.SHOP_ENTRIES[1])), "2 chose nothing")
        self.assertTrue(z.click_tile(window, *BUILDABLE, done=lambda: z.area(window, CASH_AREA) != cash_100))
        # N sends the wave, F latches the speed.
        z.key("N")
        self.assertIsNotNone(game.wait_for_line("New wave: hp: 55"), "N started no wave")
        z.key("F")
        self.assertTrue(z.wait_until(lambda: z.looks_sunken(window, z.SPEED_BUTTON)), "F did not latch the speed")
        # The tower selected, U upgrades it once its kills have paid for it.
        self.assertTrue(z.click_tile(window, *BUILDABLE, done=lambda: z.looks_enabled(window, z.SELL_BUTTON)))
        self.assertTrue(z.wait_until(lambda: z.looks_enabled(window, z.UPGRADE_BUTTON), timeout=60), "no cash came")
        caption = z.area(window, z.UPGRADE_BUTTON)
        z.key("U")
        self.assertTrue(z.wait_until(lambda: z.area(window, z.UPGRADE_BUTTON) != caption), "U did not upgrade")
        # S sells it: the shop comes back.
        z.key("S")
        self.assertTrue(z.wait_until(lambda: z.looks_enabled(window, z.SHOP_ENTRIES[0])), "S did not sell")
        # Esc ends a placement.
        z.key("1")
        self.assertTrue(z.wait_until(lambda: z.looks_sunken(window, z.SHOP_ENTRIES[0])))
        z.key("Escape")
        self.assertTrue(z.wait_until(lambda: not z.looks_sunken(window, z.SHOP_ENTRIES[0])), "Esc did not cancel")
        self.close(game, window)


class GameOver(PauseTest):
    def lose(self, package, profile=None):
        """A game on the short route lost at triple speed; returns the game, its window and the
        picture of the veil."""
        game, window = self.start(package=package, profile=profile)
        bare = brightness(z.Shot(window), *z.MAP_AREA)
        z.key("F")
        z.key("N")
        self.assertTrue(z.wait_until(lambda: self.veiled(window, bare), timeout=30), "no game-over veil")
        self.assertTrue(z.wait_until(lambda: log_has(game, "Profile profile.xml written: best wave 1, %d games."
                                                     % (2 if profile else 1)), timeout=5), game.lines("stderr"))
        time.sleep(0.3)
        veil = z.Shot(window, z.MAP_AREA)
        self.assertTrue(z.looks_enabled(window, z.WAVE_BUTTON), "the wave button offers a new game")
        return game, window, veil

    def test_a_lost_game_shows_the_veil_and_the_next_run_keeps_the_record(self):
        package = Data(self, ARGS.build_dir, ARGS.vekpack).repacked({MAP: SHORT_ROUTE_MAP.encode()})
        game, window, first = self.lose(package)
        profile = os.path.join(game.workdir, PROFILE)
        with open(profile) as f:
            self.assertEqual(f.read(), '<profile best_wave="1" games="1" />\n')
        folder = tempfile.mkdtemp(prefix="zelmo-e2e-profile-")
        self.addCleanup(shutil.rmtree, folder)
        kept = shutil.copy(profile, folder)
        self.close(game, window)

        game, window, second = self.lose(package, profile=kept)
        self.assertTrue(log_has(game, "Profile profile.xml read: best wave 1, 1 games."))
        with open(os.path.join(game.workdir, PROFILE)) as f:
            self.assertEqual(f.read(), '<profile best_wave="1" games="2" />\n')
        # The same record, no longer new: the veil lacks the line that said so. Under the veil
        # nothing is pure white, so those pixels are the veil's text.
        white = [shot.count((255, 255, 255), *z.MAP_AREA) for shot in (first, second)]
        self.assertGreater(white[1], 500, "the veil's text")
        self.assertGreater(white[0], white[1] + 100, "Nowy rekord! in the first run only")
        self.close(game, window)


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    unittest.main(argv=[sys.argv[0]] + rest)
