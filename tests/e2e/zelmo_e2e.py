"""Drives the real zelmo binary under the test display, as a person would.

Start the game in a fresh working directory, find its window, look at it, and close it with the
window manager's close message (what the title bar's close button sends).
"""

import os
import shutil
import subprocess
import tempfile
import time

from Xlib import X, display, protocol

WINDOW_TITLE = "Zelmo - gra zespolu Zelmo Team"


class Game:
    """One run of the game in its own temporary working directory (with logs/)."""

    def __init__(self, binary, build_dir=None):
        self.binary = os.path.abspath(binary)
        self.workdir = tempfile.mkdtemp(prefix="zelmo-e2e-")
        os.mkdir(os.path.join(self.workdir, "logs"))
        # The data package, once the build makes one, sits beside the binary.
        package = os.path.join(build_dir or os.path.dirname(self.binary), "zelmo.dat")
        if os.path.exists(package):
            shutil.copy(package, self.workdir)
        self.process = None
        self._windows_before = []
        self.stdout = ""
        self.stderr = ""

    def start(self):
        self._windows_before = _titled_windows()
        self.process = subprocess.Popen(
            [self.binary], cwd=self.workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True
        )
        return self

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
            time.sleep(0.1)
        raise AssertionError("no window of the game appeared within %.0f s" % timeout)

    def wait(self, timeout=20.0):
        """The exit status; a negative one is the signal that ended the game."""
        try:
            self.stdout, self.stderr = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the game did not end within %.0f s" % timeout)
        return self.process.returncode

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.stdout, self.stderr = self.process.communicate()

    def log_files(self):
        logs = os.path.join(self.workdir, "logs")
        return sorted(os.path.join(logs, name) for name in os.listdir(logs))

    def cleanup(self):
        self.kill()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.cleanup()
        return False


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


def pixel(window_id, x, y):
    """The (red, green, blue) of one pixel of the window as the X server shows it."""
    shot = subprocess.run(
        ["import", "-window", str(window_id), "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-"],
        check=True,
        capture_output=True,
    )
    return tuple(shot.stdout[:3])


def wait_for_pixel(window_id, x, y, expected, timeout=10.0):
    """The pixel once it shows the expected colour, or what it shows when the time is up."""
    deadline = time.monotonic() + timeout
    while True:
        seen = pixel(window_id, x, y)
        if seen == tuple(expected) or time.monotonic() > deadline:
            return seen
        time.sleep(0.1)
