"""The soak run's samples of the game's process: resident memory, CPU time in all and per
thread, and what the player has done so far."""

import threading
import time

import psutil

import zelmodrive as z


class Sample:
    def __init__(self, pid, started, phase, counts):
        self.t = time.monotonic() - started
        self.phase = phase
        self.rss, self.anon, self.file = z.memory_kib(pid)
        self.cpu = z.cpu_seconds(pid)
        self.threads = z.thread_cpu(pid)
        self.waves, self.towers, self.upgrades, self.backlog = counts


def mib(kib):
    return kib / 1024.0


def print_sample(s, previous):
    rate = ""
    if previous is not None and s.t > previous.t:
        rate = "%5.1f %%" % (100.0 * (s.cpu - previous.cpu) / (s.t - previous.t))
    print(
        "%6.0f s  %-6s  RSS %6.1f MiB (anon %5.1f, file %5.1f)  CPU %8.2f s %8s  waves %4d  towers %2d"
        "  upgrades %3d  backlog %d"
        % (s.t, s.phase, mib(s.rss), mib(s.anon), mib(s.file), s.cpu, rate, s.waves, s.towers, s.upgrades, s.backlog),
        flush=True,
    )


class Sampler(threading.Thread):
    """Samples the process every interval seconds from started on, and on request."""

    def __init__(self, pid, started, interval, player):
        super().__init__(daemon=True)
        self.pid, self.started, self.interval, self.player = pid, started, interval, player
        self.phase = "triple"
        self.samples = []
        self.first = None
        self.stop = threading.Event()
        self.lock = threading.Lock()

    def take(self, quiet=False):
        s = Sample(self.pid, self.started, self.phase, self.player.counts())
        if self.first is None:
            self.first = s
        if not quiet:
            with self.lock:
                previous = self.samples[-1] if self.samples else self.first
                self.samples.append(s)
            print_sample(s, previous)
        return s

    def last(self):
        with self.lock:
            return self.samples[-1] if self.samples else None

    def run(self):
        n = 1
        while not self.stop.wait(max(0.0, self.started + n * self.interval - time.monotonic())):
            try:
                self.take()
            except psutil.Error:
                return  # the process is gone; the player's loop reports it
            n += 1
