"""The game starts, shows its window and ends cleanly when its window is closed."""

import argparse
import sys
import unittest

import zelmo_e2e

BACKGROUND = (119, 119, 119)


class CloseButton(unittest.TestCase):
    def test_close_message_ends_the_game_with_status_zero(self):
        with zelmo_e2e.Game(ARGS.zelmo, ARGS.build_dir) as game:
            window = game.find_window()
            self.assertEqual(zelmo_e2e.window_title(window), zelmo_e2e.WINDOW_TITLE)
            self.assertEqual(zelmo_e2e.window_geometry(window)[2:], (1280, 768))
            # Frames are being drawn and presented: the background shows below the map.
            self.assertEqual(zelmo_e2e.wait_for_pixel(window, 5, 722, BACKGROUND), BACKGROUND)

            zelmo_e2e.close_window(window)
            status = game.wait()
            self.assertEqual(status, 0, "exit status %d; stderr:\n%s" % (status, game.stderr))
            self.assertNotIn("Assertion failed", game.stderr)

    def test_closing_during_the_first_frames_still_shuts_down_cleanly(self):
        for run in range(2):  # a second run starts as the first did
            with self.subTest(run=run), zelmo_e2e.Game(ARGS.zelmo, ARGS.build_dir) as game:
                zelmo_e2e.close_window(game.find_window())
                status = game.wait()
                self.assertEqual(status, 0, "exit status %d; stderr:\n%s" % (status, game.stderr))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelmo", required=True, help="the game binary")
    parser.add_argument("--build-dir", help="where zelmo.dat is built (default: beside the binary)")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
