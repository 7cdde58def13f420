"""A test case of one started game: waiting for its first frame and first tick, and closing it
as the title bar does."""

import unittest

from .game import wait_until
from .layout import STATUS_BACKGROUND, WAVE_BUTTON
from .screen import wait_for_pixel
from .sidebar import looks_enabled
from .windows import close_window


class GameCase(unittest.TestCase):
    def wait_ready(self, window):
        """The first frame is up when the status row's background shows; the first tick has run
        when the wave button shows its caption."""
        self.assertEqual(wait_for_pixel(window, 5, 722, STATUS_BACKGROUND), STATUS_BACKGROUND)
        self.assertTrue(wait_until(lambda: looks_enabled(window, WAVE_BUTTON)), "no caption on the wave button")

    def close(self, game, window):
        """Closes the window and expects the game to end with status 0."""
        close_window(window)
        status = game.wait()
        self.assertEqual(status, 0, "exit status %d; stderr:\n%s" % (status, game.stderr))
        return status
