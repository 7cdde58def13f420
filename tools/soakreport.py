"""The soak run's verdict: memory growth, CPU time per phase and thread, waves, and the tick
timer's backlog lines."""

from soakplayer import BACKLOG_TEXTS, FIRST_WAVE
from soaksampling import mib


def report_memory(args, samples, marks, warmup, failures):
    end = marks.get("end", samples[-1] if samples else None)
    after_warmup = next((s for s in samples if s.t >= warmup - 0.5), None)
    if after_warmup is None or after_warmup is end:
        failures.append("the run ended before the warm-up did")
        return
    growth = 100.0 * (end.rss - after_warmup.rss) / after_warmup.rss
    peak = max(samples, key=lambda s: s.rss)
    print(
        "RSS after warm-up (sample at %.0f s): %.1f MiB (anon %.1f, file %.1f)"
        % (after_warmup.t, mib(after_warmup.rss), mib(after_warmup.anon), mib(after_warmup.file))
    )
    print("RSS at the end (%.0f s): %.1f MiB (anon %.1f, file %.1f)" % (end.t, mib(end.rss), mib(end.anon), mib(end.file)))
    print("RSS change from warm-up to end: %+.2f %% (allowed: %.4g %%)" % (growth, args.max_growth))
    print(
        "RSS lowest and highest of all samples: %.1f and %.1f MiB (at %.0f s)"
        % (mib(min(s.rss for s in samples)), mib(peak.rss), peak.t)
    )
    if growth > args.max_growth:
        failures.append("the resident memory grew by %.2f %% from the warm-up to the end" % growth)


def report_phase(name, first, last):
    span = last.t - first.t
    if span <= 0:
        return
    used = last.cpu - first.cpu
    print(
        "  %-6s %6.0f s to %6.0f s: %7.2f s CPU, %5.1f %% of one core; waves %d"
        % (name, first.t, last.t, used, 100.0 * used / span, last.waves - first.waves)
    )
    per_thread = {n: last.threads.get(n, 0.0) - first.threads.get(n, 0.0) for n in last.threads}
    for thread, used in sorted(per_thread.items(), key=lambda item: -item[1]):
        if used > 0:
            print("           thread %-16s %7.2f s  %5.1f %%" % (thread, used, 100.0 * used / span))


def report_work(game, player, samples, marks, failures):
    end = marks.get("end", samples[-1] if samples else marks["start"])
    print("CPU time: %.2f s in %.0f s (%.1f %% of one core)" % (end.cpu, end.t, 100.0 * end.cpu / max(end.t, 1e-9)))
    if "switch" in marks:
        report_phase("triple", marks["start"], marks["switch"])
        report_phase("normal", marks["switch"], end)
    else:
        report_phase(marks["start"].phase, marks["start"], end)
    games = sum(1 for _, line in game.lines() if line == FIRST_WAVE)
    print(
        "Waves started: %d (games: %d); towers built: %d; upgrades: %d; clicks not taken: %d"
        % (end.waves, games, player.towers, player.upgrades, player.missed)
    )
    if end.waves == 0:
        failures.append("no wave was started")


def report_backlog(game, started, warmup, failures):
    """Fails on any backlog line after the warm-up, and on a stall of a hundred ticks or more at
    any time. A batch of fewer ticks in the warm-up is listed but not judged: what is drawn for
    the first time (the first frame, the first enemies, shots and captions) makes the software
    renderer build its shaders and the font its glyph pages, inside the draw pass that holds the
    game lock, and on a busy machine one such frame can keep the ticks waiting a tenth of a
    second."""
    try:
        lines = game.log_lines()
    except AssertionError as e:
        failures.append(str(e))
        return
    backlog = [line for line in lines if any(text in line for text in BACKLOG_TEXTS)]
    for text in BACKLOG_TEXTS:
        print("Tick timer backlog lines %r: %d" % (text.strip(), sum(1 for line in backlog if text in line)))
    # The log's echo on standard error tells when each line came.
    echoed = [(when, line) for when, line in game.lines("stderr") if any(text in line for text in BACKLOG_TEXTS)]
    for when, line in echoed[:10]:
        part = "warm-up" if when - started < warmup else "judged"
        print("  at %6.1f s (%s): %s" % (when - started, part, line))
    stalls = [line for line in backlog if BACKLOG_TEXTS[0] in line]
    late = [line for when, line in echoed if when - started >= warmup]
    # A line in the log file that never reached the echo has no time: judged.
    unseen = max(0, len(backlog) - len(echoed))
    if stalls:
        failures.append("the tick timer stalled for a hundred ticks or more (%d lines)" % len(stalls))
    elif late or unseen:
        failures.append("the tick timer fell behind after the warm-up (%d lines)" % (len(late) + unseen))
