"""What the game's process uses, read through psutil."""

import psutil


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
