"""Clicking the sidebar's buttons and the map as a person does, and telling how a button looks."""

import time

from . import pointer
from .game import wait_until
from .layout import CAPTION, EDGE_DARK, SIDEBAR, tile_centre
from .screen import Shot, area, pixel


def looks_sunken(window_id, rect):
    """Whether the button in rect (x, y, w, h) is drawn pressed or latched."""
    x, y, w, _ = rect
    return pixel(window_id, x + w // 2, y) == EDGE_DARK


def looks_enabled(window_id, rect):
    """Whether the button in rect shows a black, that is enabled, caption."""
    return Shot(window_id, rect).count(CAPTION, *rect) > 10


def _point_and_press(window_id, x, y, button):
    # The game reads the pointer's place and the buttons one after the other at the start of a
    # frame; a press sent together with the move can fall between the two reads and be seen
    # at the old place. A pause after the move lets a frame read the new place first.
    pointer.move(window_id, x, y)
    time.sleep(0.1)
    pointer.press(button)


def click(window_id, x, y, button=1, hold=0.3):
    """Points at (x, y) of the window and presses and releases the button there, holding it for
    hold seconds. Nothing here makes sure the game saw it: the helpers below do."""
    _point_and_press(window_id, x, y, button)
    time.sleep(hold)
    pointer.release(button)


def press_and_release(window_id, x, y, press_shows, timeout=10.0, button=1):
    """Presses at (x, y), holds until press_shows() returns true (the game has drawn a frame that
    saw the press), then releases; the release then falls into a later frame than the press, as
    the polling controls need. Returns whether the press showed within timeout (the button is
    released either way)."""
    _point_and_press(window_id, x, y, button)
    try:
        return wait_until(press_shows, timeout)
    finally:
        pointer.release(button)


def click_button(window_id, rect, done=None, timeout=10.0, attempts=3):
    """Clicks the sidebar button in rect (x, y, w, h) and makes sure the game took the click.

    Buttons poll the mouse once a frame. They miss a press and a release that fall between two
    polls, and a release polled after the pointer has left. So a raised button is held down until
    it is drawn sunken (the game saw the press), released, and the pointer stays on it until the
    game shows what the click did: done() returns true, or, without done, the sidebar looks
    different from the moment of the press. A press that does not show (a disabled button, or a
    press read before the pointer's new place) is let go, which clicks nothing, and made again,
    up to attempts times, unless the sidebar changes meanwhile. A latched button already looks
    sunken and cannot show the press: it is pressed for a while and, while done() stays false,
    pressed again, longer each time (a latched button is a toggle, so done() false means the
    click did not take and another one is no second click).

    Returns whether the click was taken (and done came within timeout); a disabled button never
    shows the press and gives False."""
    x, y, w, h = rect
    cx, cy = x + w // 2, y + h // 2
    if not looks_sunken(window_id, rect):
        seen = {}

        def shows_press():
            if not looks_sunken(window_id, rect):
                return False
            seen["sidebar"] = area(window_id, SIDEBAR)
            return True

        for _ in range(attempts):
            before = area(window_id, SIDEBAR)
            if press_and_release(window_id, cx, cy, shows_press, timeout / attempts):
                break
            # A press the button did not take clicks nothing on release. Had the game taken it
            # after all, in a frame slower than the wait, the sidebar would change now.
            if wait_until(lambda: area(window_id, SIDEBAR) != before, 0.5):
                seen["sidebar"] = before
                break
        else:
            return False
        if done is None:
            return wait_until(lambda: area(window_id, SIDEBAR) != seen["sidebar"], timeout)
        return wait_until(done, timeout)
    if done is None:
        raise ValueError("the click of a latched button can only be checked by what it does")
    hold = 0.3
    for _ in range(attempts):
        click(window_id, cx, cy, hold=hold)
        if wait_until(done, timeout / attempts):
            return True
        hold *= 2
    return False


def _quick_click(window_id, x, y, button):
    pointer.move(window_id, x, y)
    pointer.press(button)
    pointer.release(button)


def click_tile(window_id, tx, ty, button=1, done=None, attempts=3, settle=3.0):
    """A quick click on a map tile, the press and the release sent back to back.

    The map takes a press held for 200 ms or more as no click, and it counts press and release
    events. Sent together, both events nearly always reach the game in one frame, which the map
    counts as a click however long that frame takes; a held press would fall into one frame and
    its release into the next, unseen, whenever no poll of the mouse came between them. In the
    rare frame that still splits them, the click is lost: with done (a function that returns true
    once the screen shows what the click does) the click is repeated while done() stays false for
    settle seconds, at most attempts times. Give done only where a click that was not taken
    leaves everything as it was, so that a repeat cannot do the work twice. The game reads the
    pointer's place when it takes the click, so the pointer stays until done() (without done:
    half a second). Returns whether done came (True without done)."""
    x, y = tile_centre(tx, ty)
    if done is None:
        _quick_click(window_id, x, y, button)
        # A click that shows nothing: give the game time to take it where the pointer is.
        time.sleep(0.5)
        return True
    for _ in range(attempts):
        _quick_click(window_id, x, y, button)
        if wait_until(done, settle):
            return True
    return False
