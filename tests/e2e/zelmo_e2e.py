"""Drives the real zelmo binary under the test display, as a person would.

Start the game in a fresh working directory, find its window, look at it, point, click and hold
keys with real X input events (xdotool), and close it with the window manager's close message
(what the title bar's close button sends).
"""

import argparse
import os
import shutil
import subprocess
import tempfile
import threading
import time

from Xlib import X, display, protocol

# Both title properties hold it, whatever the locale: window_title() reads the UTF-8 one, and
# xdotool's search (find_window) the older WM_NAME.
WINDOW_TITLE = "Zelmo - gra zespołu Zelmo Team"
WIDTH, HEIGHT = 1280, 768
TILE = 48

# The sidebar's buttons as (x, y, w, h). The wave and speed buttons head both of its views; the
# shop lists four entries below them, the selected tower's panel an upgrade and a sell button.
SIDEBAR = (1056, 0, 224, 768)
WAVE_BUTTON = (1060, 4, 216, 30)
SPEED_BUTTON = (1060, 39, 216, 30)
SHOP_ENTRIES = [(1060, 109 + 59 * row, 216, 54) for row in range(4)]
UPGRADE_BUTTON = (1060, 109, 216, 54)
SELL_BUTTON = (1060, 203, 216, 54)


class Game:
    """One run of the game in its own temporary working directory (with logs/).

    package: the data package to put into the working directory: None for the built one
    (beside the binary or in build_dir), False for none, or a path."""

    def __init__(self, binary, build_dir=None, package=None):
        self.binary = os.path.abspath(binary)
        self.build_dir = build_dir or os.path.dirname(self.binary)
        self.workdir = tempfile.mkdtemp(prefix="zelmo-e2e-")
        os.mkdir(os.path.join(self.workdir, "logs"))
        if package is None:
            package = os.path.join(self.build_dir, "zelmo.dat")
        if package:
            shutil.copy(package, os.path.join(self.workdir, "zelmo.dat"))
        self.process = None
        self._windows_before = []
        self._lines = {"stdout": [], "stderr": []}
        self._readers = []
        self._lock = threading.Lock()
        self.stdout = ""
        self.stderr = ""

    def start(self):
        self._windows_before = _titled_windows()
        self.process = subprocess.Popen(
            [self.binary], cwd=self.workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True
        )
        # Read as the game writes, so that tests can wait for a line while it runs.
        for name in ("stdout", "stderr"):
            reader = threading.Thread(target=self._read, args=(name,), daemon=True)
            reader.start()
            self._readers.append(reader)
        return self

    def _read(self, name):
        stream = getattr(self.process, name)
        for line in stream:
            with self._lock:
                self._lines[name].append((time.monotonic(), line.rstrip("\n")))

    def lines(self, name="stdout"):
        """(time.monotonic() when read, text) of every line the game wrote so far."""
        with self._lock:
            return list(self._lines[name])

    def line_time(self, text, name="stdout", after=0.0):
        """The time the first line equal to text (read later than after) arrived, or None."""
        for when, line in self.lines(name):
            if line == text and when >= after:
                return when
        return None

    def wait_for_line(self, text, name="stdout", timeout=10.0, after=0.0):
        """line_time once the line has come, or None when it does not come within timeout."""
        deadline = time.monotonic() + timeout
        while True:
            when = self.line_time(text, name, after)
            if when is not None or time.monotonic() > deadline:
                return when
            time.sleep(0.02)

    def find_window(self, timeout=20.0):
        """The id of the game's window: the visible window with the game's title that was not
        there before the start (SFML does not set _NET_WM_PID, so xdotool cannot search by pid)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("the game ended before showing a window: %s" % self.process.returncode)
            new = [w for w in _titled_windows() if w not in self._windows_before]
            if new:
                return new[0]
            time.sleep(0.05)
        raise AssertionError("no window of the game appeared within %.0f s" % timeout)

    def wait(self, timeout=20.0):
        """The exit status; a negative one is the signal that ended the game."""
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the game did not end within %.0f s" % timeout)
        self._collect()
        return self.process.returncode

    def _collect(self):
        for reader in self._readers:
            reader.join(timeout=5)
        self.stdout = "".join(line + "\n" for _, line in self.lines("stdout"))
        self.stderr = "".join(line + "\n" for _, line in self.lines("stderr"))

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
            self._collect()

    def log_files(self):
        logs = os.path.join(self.workdir, "logs")
        return sorted(os.path.join(logs, name) for name in os.listdir(logs))

    def log_lines(self):
        """The lines of the run's one log file."""
        files = self.log_files()
        if len(files) != 1:
            raise AssertionError("expected one log file, found %s" % files)
        with open(files[0], encoding="utf-8") as f:
            return f.read().splitlines()

    def cleanup(self):
        self.kill()
        if self.process:
            self.process.stdout.close()
            self.process.stderr.close()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.cleanup()
        return False


def parse_args(argv):
    """The options every end-to-end script takes, and the rest for unittest."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelmo", required=True, help="the game binary")
    parser.add_argument("--build-dir", help="where zelmo.dat is built (default: beside the binary)")
    parser.add_argument("--vekpack", help="the archive tool, for making damaged packages")
    return parser.parse_known_args(argv[1:])


def _titled_windows():
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^%s$" % WINDOW_TITLE], capture_output=True, text=True
    )
    return [int(line) for line in found.stdout.split()]


def window_title(window_id):
    d = display.Display()
    try:
        window = d.create_resource_object("window", window_id)
        name = window.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
        if name is not None:
            value = name.value
            return value.decode("utf-8") if isinstance(value, bytes) else value
        return window.get_wm_name()
    finally:
        d.close()


def window_geometry(window_id):
    """(x, y, width, height) of the window on the screen."""
    d = display.Display()
    try:
        window = d.create_resource_object("window", window_id)
        geometry = window.get_geometry()
        origin = window.translate_coords(d.screen().root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)
    finally:
        d.close()


def close_window(window_id):
    """Sends WM_DELETE_WINDOW, as the window manager does for the title bar's close button."""
    d = display.Display()
    try:
        window = d.create_resource_object("window", window_id)
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        message = protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
        )
        window.send_event(message, event_mask=X.NoEventMask)
        d.sync()
    finally:
        d.close()


def screenshot(window_id, path):
    """Saves what the window shows now as an image file (any format ImageMagick writes)."""
    subprocess.run(["import", "-window", str(window_id), path], check=True)
    return path


_connection = None


def _xlib_layout(d):
    """Whether the server hands out 24-bit pixels as 32-bit little-endian words with red in the
    high byte, the layout _grab converts without ImageMagick."""
    formats = [f for f in d.display.info.pixmap_formats if f.depth == 24]
    visual = d.screen().root_visual
    for depth in d.screen().allowed_depths:
        for v in depth.visuals:
            if v.visual_id == visual:
                masks = (v.red_mask, v.green_mask, v.blue_mask)
                return (
                    d.display.info.image_byte_order == X.LSBFirst
                    and len(formats) == 1
                    and formats[0].bits_per_pixel == 32
                    and masks == (0xFF0000, 0x00FF00, 0x0000FF)
                )
    return False


def _grab(window_id, x, y, w, h):
    """The RGB bytes of a rectangle of the window: straight from the X server on a server with
    the usual pixel layout (a fraction of a millisecond for a button), else through ImageMagick."""
    global _connection
    if _connection is None:
        d = display.Display()
        _connection = (d, _xlib_layout(d))
    d, direct = _connection
    if not direct:
        command = ["import", "-window", str(window_id), "-crop", "%dx%d+%d+%d" % (w, h, x, y)]
        return subprocess.run(command + ["-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    window = d.create_resource_object("window", window_id)
    raw = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    data = bytearray(w * h * 3)
    data[0::3] = raw[2::4]
    data[1::3] = raw[1::4]
    data[2::3] = raw[0::4]
    return bytes(data)


class Shot:
    """What the window showed at one moment, as 8-bit RGB pixels."""

    def __init__(self, window_id, area=None):
        x, y, w, h = area or (0, 0, WIDTH, HEIGHT)
        data = _grab(window_id, x, y, w, h)
        if len(data) != w * h * 3:
            raise AssertionError("screenshot of %d bytes for a %dx%d area" % (len(data), w, h))
        self.left, self.top, self.width, self.height = x, y, w, h
        self.data = data

    def pixel(self, x, y):
        i = ((y - self.top) * self.width + (x - self.left)) * 3
        return tuple(self.data[i : i + 3])

    def crop(self, x, y, w, h):
        """The raw rows of a rectangle, for comparing one moment with another."""
        rows = []
        for row in range(y, y + h):
            i = ((row - self.top) * self.width + (x - self.left)) * 3
            rows.append(self.data[i : i + w * 3])
        return b"".join(rows)

    def count(self, color, x, y, w, h):
        """How many pixels of the rectangle have exactly this colour."""
        found = 0
        for row in range(y, y + h):
            for col in range(x, x + w):
                if self.pixel(col, row) == tuple(color):
                    found += 1
        return found


def pixel(window_id, x, y):
    """The (red, green, blue) of one pixel of the window as the X server shows it."""
    return Shot(window_id, (x, y, 1, 1)).pixel(x, y)


def wait_for_pixel(window_id, x, y, expected, timeout=10.0):
    """The pixel once it shows the expected colour, or what it shows when the time is up."""
    deadline = time.monotonic() + timeout
    while True:
        seen = pixel(window_id, x, y)
        if seen == tuple(expected) or time.monotonic() > deadline:
            return seen
        time.sleep(0.05)


def area(window_id, rect):
    """The raw pixels of a rectangle (x, y, w, h) of the window."""
    return Shot(window_id, rect).data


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


def _xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def move(window_id, x, y):
    _xdotool("mousemove", "--window", window_id, x, y)


def _point_and_press(window_id, x, y, button):
    # The game reads the pointer's place and the buttons one after the other at the start of a
    # frame; a press sent together with the move can fall between the two reads and be seen
    # at the old place. A pause after the move lets a frame read the new place first.
    move(window_id, x, y)
    time.sleep(0.1)
    _xdotool("mousedown", button)


def click(window_id, x, y, button=1, hold=0.3):
    """Points at (x, y) of the window and presses and releases the button there, holding it for
    hold seconds. Nothing here makes sure the game saw it: the helpers below do."""
    _point_and_press(window_id, x, y, button)
    time.sleep(hold)
    _xdotool("mouseup", button)


def wait_until(condition, timeout=10.0, poll=0.02):
    """Polls condition until it returns true; returns whether it did within timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        if condition():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(poll)


# A raised button's outer top edge is white; pressed or latched, it is dark. An enabled button's
# caption is black, a disabled one's grey.
EDGE_WHITE = (255, 255, 255)
EDGE_DARK = (51, 51, 51)
CAPTION = (0, 0, 0)


def looks_sunken(window_id, rect):
    """Whether the button in rect (x, y, w, h) is drawn pressed or latched."""
    x, y, w, _ = rect
    return pixel(window_id, x + w // 2, y) == EDGE_DARK


def looks_enabled(window_id, rect):
    """Whether the button in rect shows a black, that is enabled, caption."""
    return Shot(window_id, rect).count(CAPTION, *rect) > 10


def press_and_release(window_id, x, y, press_shows, timeout=10.0, button=1):
    """Presses at (x, y), holds until press_shows() returns true (the game has drawn a frame that
    saw the press), then releases; the release then falls into a later frame than the press, as
    the polling controls need. Returns whether the press showed within timeout (the button is
    released either way)."""
    _point_and_press(window_id, x, y, button)
    try:
        return wait_until(press_shows, timeout)
    finally:
        _xdotool("mouseup", button)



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
    _xdotool("mousemove", "--window", window_id, x, y, "mousedown", button, "mouseup", button)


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
    x, y = tx * TILE + TILE // 2, ty * TILE + TILE // 2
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


def key_down(key):
    _xdotool("keydown", key)


def key_up(key):
    _xdotool("keyup", key)
