"""The game starts, shows its window and ends cleanly when its window is closed."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zelmodrive as z  # noqa: E402

BACKGROUND = z.STATUS_BACKGROUND


class CloseButton(unittest.TestCase):
    def test_close_message_ends_the_game_with_status_zero(self):
        with z.Game(ARGS.zelmo, ARGS.build_dir) as game:
            window = game.find_window()
            self.assertEqual(z.window_title(window), z.WINDOW_TITLE)
            self.assertEqual(z.window_geometry(window)[2:], (1280, 768))
            # Frames are being drawn and presented: the background shows below the map.
            self.assertEqual(z.wait_for_pixel(window, 5, 722, BACKGROUND), BACKGROUND)
            # The game's update thread runs (the system keeps 15 bytes of its name).
            self.assertIn("#CLI# UPDATE LO", z.thread_cpu(game.process.pid))

            z.close_window(window)
            status = game.wait()
            # A thread left unjoined would have ended the program with an abort instead.
            self.assertEqual(status, 0, "exit status %d; stderr:\n%s" % (status, game.stderr))
            self.assertNotIn("Assertion failed", game.stderr)
            lines = game.log_lines()
            self.assertTrue(os.path.basename(game.log_files()[0]).startswith("vek_"))
            self.assertEqual(lines[-1], "Logging thread finished.")
            self.assertTrue(any(line.endswith(": First frame presented.") for line in lines))
            # Shutdown in order: the resources go before the logger finishes. (The logging
            # thread's own "Logging started." goes behind whatever waited when it opened the file.)
            rest = [line for line in lines if not line.endswith(": Logging started.")]
            self.assertTrue(rest[-2].endswith("[INFO, ResManager] Resource Manager destroyed!"), lines[-3:])

    def test_closing_during_the_first_frames_still_shuts_down_cleanly(self):
        for run in range(2):  # a second run starts as the first did
            with self.subTest(run=run), z.Game(ARGS.zelmo, ARGS.build_dir) as game:
                z.close_window(game.find_window())
                status = game.wait()
                self.assertEqual(status, 0, "exit status %d; stderr:\n%s" % (status, game.stderr))


if __name__ == "__main__":
    ARGS, rest = z.parse_args(sys.argv)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
