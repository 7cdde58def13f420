"""What the game's window shows, read back from the X server as Pillow images."""

import time

from PIL import Image, ImageGrab
from Xlib import X

from .layout import HEIGHT, WIDTH
from .windows import connection, window_geometry

_direct = None


def _usual_layout():
    """Whether the server hands out 24-bit pixels as 32-bit little-endian words with red in the
    high byte, which Pillow reads straight from the window's image."""
    d = connection()
    formats = [f for f in d.display.info.pixmap_formats if f.depth == 24]
    visual = d.screen().root_visual
    for depth in d.screen().allowed_depths:
        for v in depth.visuals:
            if v.visual_id == visual:
                return (
                    d.display.info.image_byte_order == X.LSBFirst
                    and len(formats) == 1
                    and formats[0].bits_per_pixel == 32
                    and (v.red_mask, v.green_mask, v.blue_mask) == (0xFF0000, 0x00FF00, 0x0000FF)
                )
    return False


def grab(window_id, x, y, w, h):
    """A rectangle of the window as an RGB image: from the window itself on a server with the
    usual pixel layout (a fraction of a millisecond for a button), else from the screen."""
    global _direct
    if _direct is None:
        _direct = _usual_layout()
    if not _direct:
        left, top, _, _ = window_geometry(window_id)
        return ImageGrab.grab(bbox=(left + x, top + y, left + x + w, top + y + h)).convert("RGB")
    window = connection().create_resource_object("window", window_id)
    raw = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    return Image.frombytes("RGB", (w, h), raw, "raw", "BGRX")


class Shot:
    """What the window showed at one moment in an area (the whole game by default)."""

    def __init__(self, window_id, area=None):
        x, y, w, h = area or (0, 0, WIDTH, HEIGHT)
        self.image = grab(window_id, x, y, w, h)
        if self.image.size != (w, h):
            raise AssertionError("screenshot of %s for a %dx%d area" % (self.image.size, w, h))
        self.left, self.top = x, y

    @property
    def data(self):
        """The raw RGB bytes, for comparing one moment with another."""
        return self.image.tobytes()

    def pixel(self, x, y):
        return self.image.getpixel((x - self.left, y - self.top))

    def crop(self, x, y, w, h):
        """The raw RGB bytes of a rectangle."""
        left, top = x - self.left, y - self.top
        return self.image.crop((left, top, left + w, top + h)).tobytes()

    def count(self, color, x, y, w, h):
        """How many pixels of the rectangle have exactly this colour."""
        left, top = x - self.left, y - self.top
        colors = self.image.crop((left, top, left + w, top + h)).getcolors(w * h)
        return sum(n for n, c in colors if c == tuple(color))


def screenshot(window_id, path):
    """Saves what the window shows now as an image file (the format from the file's suffix)."""
    Shot(window_id).image.save(path)
    return path


def pixel(window_id, x, y):
    """The (red, green, blue) of one pixel of the window as the X server shows it."""
    return Shot(window_id, (x, y, 1, 1)).pixel(x, y)


def area(window_id, rect):
    """The raw pixels of a rectangle (x, y, w, h) of the window."""
    return Shot(window_id, rect).data


def wait_for_pixel(window_id, x, y, expected, timeout=10.0):
    """The pixel once it shows the expected colour, or what it shows when the time is up."""
    deadline = time.monotonic() + timeout
    while True:
        seen = pixel(window_id, x, y)
        if seen == tuple(expected) or time.monotonic() > deadline:
            return seen
        time.sleep(0.05)


def wait_for_area(window_id, rect, changed_from=None, equal_to=None, timeout=10.0, poll=0.02):
    """Polls the rectangle until it differs from changed_from or equals equal_to; returns
    (time.monotonic() of the look that saw it, pixels), or (None, last pixels) on time-out."""
    deadline = time.monotonic() + timeout
    while True:
        seen = area(window_id, rect)
        when = time.monotonic()
        if (changed_from is not None and seen != changed_from) or (equal_to is not None and seen == equal_to):
            return when, seen
        if when > deadline:
            return None, seen
        time.sleep(poll)


def wait_for_steady_area(window_id, rect, changed_from, timeout=10.0, settle=0.3):
    """Polls the rectangle until it differs from changed_from and has stayed the same for settle
    seconds (a button's pressed look, for one, lasts only a few frames); returns (time.monotonic()
    of the first look at the steady picture, pixels), or (None, last pixels) on time-out."""
    deadline = time.monotonic() + timeout
    since, last = None, None
    while True:
        seen = area(window_id, rect)
        now = time.monotonic()
        if seen != last:
            since, last = now, seen
        elif seen != changed_from and now - since >= settle:
            return since, seen
        if now > deadline:
            return None, seen
        time.sleep(0.05)
