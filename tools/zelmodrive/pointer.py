"""Real input through the X server's XTest extension: the game receives these events exactly
as it receives a person's."""

from Xlib import X, XK
from Xlib.ext import xtest

from .windows import connection, window_geometry

# xdotool's short names for keys, as the scripts use them.
_KEY_NAMES = {"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L"}


def _send(event, detail=0, x=0, y=0):
    d = connection()
    xtest.fake_input(d, event, detail, x=x, y=y)
    d.sync()


def move(window_id, x, y):
    """Moves the pointer to (x, y) of the window."""
    left, top, _, _ = window_geometry(window_id)
    _send(X.MotionNotify, x=left + x, y=top + y)


def press(button=1):
    _send(X.ButtonPress, button)


def release(button=1):
    _send(X.ButtonRelease, button)


def tap(button=1):
    """A press and a release back to back, in one request to the server, as a touchpad's tap
    sends them."""
    d = connection()
    xtest.fake_input(d, X.ButtonPress, button)
    xtest.fake_input(d, X.ButtonRelease, button)
    d.sync()


def _keycode(key):
    keysym = XK.string_to_keysym(_KEY_NAMES.get(key, key))
    code = connection().keysym_to_keycode(keysym) if keysym else 0
    if not code:
        raise ValueError("no key %r on this display" % key)
    return code


def key_down(key):
    _send(X.KeyPress, _keycode(key))


def key_up(key):
    _send(X.KeyRelease, _keycode(key))


def key(key):
    """A press and a release of the key back to back, in one request to the server: both may
    fall between two frames of the game."""
    code = _keycode(key)
    d = connection()
    xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyRelease, code)
    d.sync()
