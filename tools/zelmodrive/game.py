"""One run of the game in a fresh working directory, its output read as it comes."""

import argparse
import os
import shutil
import subprocess
import tempfile
import threading
import time

from . import windows


def wait_until(condition, timeout=10.0, poll=0.02):
    """Polls condition until it returns true; returns whether it did within timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        if condition():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(poll)


class Game:
    """One run of the game in its own temporary working directory (with logs/).

    package: the data package to put into the working directory: None for the built one
    (beside the binary or in build_dir), False for none, or a path. args: the game's command
    line; env: variables set for the game on top of this process's. The game speaks the source's
    Polish (LC_ALL=C) unless env chooses a language, so that the caller's locale changes nothing."""

    def __init__(self, binary, build_dir=None, package=None, args=(), env=None):
        self.binary = os.path.abspath(binary)
        self.args = list(args)
        self.env = dict(os.environ)
        self.env["LC_ALL"] = "C"
        self.env.update(env or {})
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
        self._windows_before = windows.titled_windows()
        self.process = subprocess.Popen(
            [self.binary] + self.args,
            cwd=self.workdir,
            env=self.env,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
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
        if wait_until(lambda: self.line_time(text, name, after) is not None, timeout):
            return self.line_time(text, name, after)
        return None

    def find_window(self, timeout=20.0):
        """The id of the game's window: the visible window with the game's title that was not
        there before the start (SFML does not set _NET_WM_PID, so it cannot be found by pid)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("the game ended before showing a window: %s" % self.process.returncode)
            new = [w for w in windows.titled_windows() if w not in self._windows_before]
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
    parser.add_argument("--vekpack", help="the archive tool, for making damaged packages (default: in the build)")
    args, rest = parser.parse_known_args(argv[1:])
    if not args.build_dir:
        args.build_dir = os.path.dirname(os.path.abspath(args.zelmo))
    if not args.vekpack:
        args.vekpack = os.path.join(args.build_dir, "tools", "vekpack", "vekpack")
    return args, rest
