"""Clicking the sidebar's buttons and the map as a person does, and telling how a button looks."""

import time

from . import pointer
from .game import wait_until
from .layout import CAPTION, EDGE_DARK, tile_centre
from .screen import Shot, pixel


def looks_sunken(window_id, rect):
    """Whether the button in rect (x, y, w, h) is drawn pressed or latched."""
    x, y, w, _ = rect
    return pixel(window_id, x + w // 2, y) == EDGE_DARK


def looks_enabled(window_id, rect):
    """Whether the button in rect shows a black, that is enabled, caption."""
    return Shot(window_id, rect).count(CAPTION, *rect) > 10


def click(window_id, x, y, button=1):
    """Points at (x, y) of the window and clicks there once, as a person does: the pointer comes
    to rest, then the press and the release follow back to back (as a touchpad's tap sends
    them). Nothing here makes sure the game saw it: the helpers below check what it did."""
    pointer.move(window_id, x, y)
    # A person's pointer stops before the finger presses; the game sees it resting there.
    time.sleep(0.1)
    pointer.tap(button)


def click_button(window_id, rect, done, timeout=10.0):
    """Clicks the middle of the sidebar button in rect (x, y, w, h) once and waits until the
    game shows what the click did: done() returns true. The pointer stays on the button
    meanwhile. Returns whether that came within timeout; a disabled button never shows anything
    and gives False. (A look at the sidebar alone cannot tell: the pointer's arrival changes it
    too, as the button under it lights up.)"""
    x, y, w, h = rect
    click(window_id, x + w // 2, y + h // 2)
    return wait_until(done, timeout)


def click_tile(window_id, tx, ty, button=1, done=None, timeout=10.0):
    """Clicks the middle of a map tile once. With done (a function that returns true once the
    screen shows what the click does) waits for it and returns whether it came within timeout;
    without, gives the game half a second to take the click where the pointer is and returns
    True. The pointer stays on the tile meanwhile."""
    click(window_id, *tile_centre(tx, ty), button=button)
    if done is None:
        time.sleep(0.5)
        return True
    return wait_until(done, timeout)
