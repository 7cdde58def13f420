"""What the game's process uses, read through psutil; and busy loops that take every core."""

import ctypes
import os
import signal
import subprocess

import psutil

_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # Should the test itself be killed (a CTest time-out), the loop goes with it.
    ctypes.CDLL(None).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def busy_loops():
    """One shell busy loop per core, running until stop_loops() (or the end of this process)."""
    return [
        subprocess.Popen(["sh", "-c", "while :; do :; done"], preexec_fn=_die_with_parent)
        for _ in range(os.cpu_count() or 2)
    ]


def stop_loops(loops):
    for loop in loops:
        loop.kill()
        loop.wait()


def memory_kib(pid):
    """Resident memory of the process in KiB: (all of it, the private part such as the heap,
    the part shared with files and other processes, mostly code)."""
    info = psutil.Process(pid).memory_info()
    return info.rss // 1024, (info.rss - info.shared) // 1024, info.shared // 1024


def cpu_seconds(pid):
    """User and system CPU time of the whole process."""
    times = psutil.Process(pid).cpu_times()
    return times.user + times.system


def thread_cpu(pid):
    """CPU seconds per thread name (the system keeps 15 bytes of it), threads of one name added
    up."""
    result = {}
    for thread in psutil.Process(pid).threads():
        try:
            name = psutil.Process(thread.id).name()
        except psutil.NoSuchProcess:
            continue  # the thread ended meanwhile
        result[name] = result.get(name, 0.0) + thread.user_time + thread.system_time
    return result
