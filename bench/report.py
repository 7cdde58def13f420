#!/usr/bin/env python3
"""Turns the results of one ./bench.sh run into the performance table.

    report.py floor-args GAMESCREEN_JSON idle|busy|paused|gameover
                                                     the counts the rendering floor draws
    report.py frame-rate FOOTPRINT_IDLE_JSON         the rate the game paced its idle frames to
    report.py table RESULTS_DIR OUTPUT_MD             prints the table and writes OUTPUT_MD
"""

import datetime
import glob
import json
import os
import re
import sys

BUDGET_US = 1e6 / 180  # one game step at triple speed


def load(path):
    with open(path) as f:
        return json.load(f)["benchmarks"]


def find(benchmarks, name, aggregate=None):
    for b in benchmarks:
        run = b.get("run_name", b["name"])
        # Process-time benchmarks carry a suffix ("/process_time").
        if run == name or b["name"] == name or run.split("/process_time")[0] == name:
            if aggregate is None or b.get("aggregate_name") == aggregate:
                return b
    raise SystemExit("no result for %s (%s)" % (name, aggregate))


def to_unit(b, field, unit):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return b[field] * scale[b.get("time_unit", "ns")] / scale[unit]


SCENE_COUNTS = {"idle": "BM_IdleSceneCounts", "busy": "BM_BusySceneCounts", "paused": "BM_PausedSceneCounts",
                "gameover": "BM_GameOverSceneCounts"}


def floor_args(path, which):
    if which not in SCENE_COUNTS:
        raise SystemExit("no scene %s (%s)" % (which, ", ".join(SCENE_COUNTS)))
    counts = find(load(path), SCENE_COUNTS[which] + "/iterations:1")
    r = lambda key: int(round(counts[key]))
    return "--quads %d --sprites %d --sprite-area %d --shapes %d --shape-area %d --texts %d --glyphs %d" % (
        r("map_quads"), r("sprites"), r("sprite_area"), r("shape_primitives"), r("shape_area"), r("texts"),
        r("glyphs"))


def frame_rate(path):
    paced = find(load(path), "BM_IdlePacedFootprint/iterations:1")
    return "%d" % int(round(paced["frame_rate"]))


def key_values(path):
    with open(path) as f:
        text = f.read()
    return {k: float(v) for k, v in re.findall(r"(\w+)=([-\d.]+)", text)}


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


class Rows:
    """The rows of the table: figure, measured, reference, ratio, target, met."""

    def __init__(self):
        self.rows = []

    def add(self, *cells):
        self.rows.append(cells)

    def judged(self, what, figure, reference, ratio, target, met):
        self.rows.append((what, figure, reference, "%.3g" % ratio, target, "yes" if met else "**no**"))


def game_step_rows(results, rows):
    gu = load(os.path.join(results, "gameupdate.json"))
    steps = {}
    for towers, enemies in ((150, 300), (150, 600), (75, 300), (150, 150)):
        b = find(gu, "BM_GameUpdate/%d/%d" % (towers, enemies), "median")
        steps[(towers, enemies)] = to_unit(b, "cpu_time", "us")
    per_pair = {k: v * 1000 / (k[0] * k[1]) for k, v in steps.items()}
    for towers, enemies in ((150, 300), (150, 600)):
        t = steps[(towers, enemies)]
        ratio = t / BUDGET_US
        rows.judged("Game step, %d towers, %d enemies" % (towers, enemies), "%.1f µs" % t,
                    "budget 1/180 s = %.0f µs" % BUDGET_US, ratio, "< 0.02 at 300" if enemies == 300 else "linear",
                    ratio < 0.02 if enemies == 300 else per_pair[(150, 600)] <= 1.25 * per_pair[(150, 300)])
    pairs = ", ".join("%d×%d: %.2f ns" % (k[0], k[1], per_pair[k]) for k in sorted(per_pair))
    rows.add("Game step per tower × enemy pair", pairs, "", "", "no worse than linear", "")


def route_search_rows(results, rows):
    rs = load(os.path.join(results, "routesearch.json"))
    for name, label in (("BM_RouteOpenField", "open field"), ("BM_RouteMaze", "maze")):
        b = find(rs, name, "median")
        t = to_unit(b, "cpu_time", "us")
        nodes = b["expansions"]
        rows.add("Route search, 100 × 100 %s" % label, "%.1f µs" % t, "%d nodes expanded" % nodes,
                 "%.0f ns/node" % (t * 1000 / nodes), "", "")


def package_rows(results, rows):
    """Returns the load time of the shipped package in ms, which start-up is allowed on top.

    The reference is the work a load cannot skip: reading the bytes and checking their CRC-32,
    and for the shipped package decoding its members as well."""
    sp = load(os.path.join(results, "shippedpackage.json"))
    load_ms = to_unit(find(sp, "BM_PackageLoad", "median"), "cpu_time", "ms")
    read_ms = to_unit(find(sp, "BM_PlainReadWithCrc", "median"), "cpu_time", "ms")
    decode_ms = to_unit(find(sp, "BM_DecodeMembers", "median"), "cpu_time", "ms")
    shipped_load_ms = load_ms
    reference = read_ms + decode_ms
    rows.judged("Package load, shipped zelmo.dat", "%.2f ms" % load_ms,
                "read + CRC-32 %.3f ms + decoding alone %.2f ms = %.2f ms" % (read_ms, decode_ms, reference),
                load_ms / reference, "≤ 1.2", load_ms <= 1.2 * reference)
    pk = load(os.path.join(results, "package.json"))
    load_ms = to_unit(find(pk, "loadPackage", "median"), "cpu_time", "ms")
    read_ms = to_unit(find(pk, "plainRead", "median"), "cpu_time", "ms")
    crc_ms = to_unit(find(pk, "plainReadWithCrc", "median"), "cpu_time", "ms")
    rows.judged("Package load, 20 MiB synthetic (nothing to decode)", "%.2f ms" % load_ms,
                "read + CRC-32 %.2f ms (plain read %.2f ms)" % (crc_ms, read_ms), load_ms / crc_ms, "≤ 1.2",
                load_ms <= 1.2 * crc_ms)
    return shipped_load_ms


def text_view_rows(results, rows):
    it = load(os.path.join(results, "infotext.json"))
    view = find(it, "BM_InfoTextDraw", "median")
    one = find(it, "BM_SameGlyphsAsOneText", "median")
    tv, to = to_unit(view, "cpu_time", "us"), to_unit(one, "cpu_time", "us")
    rows.judged("Text view draw, longest info text (%d glyphs, %d draw calls of text)"
                % (view["glyphs"], view["text_draws"]), "%.0f µs" % tv,
                "one pre-built sf::Text of as many glyphs %.0f µs" % to, tv / to, "≤ 1.3", tv <= 1.3 * to)
    same = find(it, "BM_SameTextsAtTheirSizes", "median")
    ts = to_unit(same, "cpu_time", "us")
    rows.add("Text view draw against the same pixels (no target): its glyphs at their own sizes, one pre-built "
             "sf::Text per size (%d draw calls of text), and the view's box" % same["text_draws"], "%.0f µs" % tv,
             "%.0f µs" % ts, "%.3g" % (tv / ts), "", "")


def frame_rows(results, gs, rows):
    for scene, label, floor_file, frames in (("Idle", "idle scene", "floor-idle.txt", 1000),
                                             ("Busy", "busy scene", "floor-busy.txt", 3000),
                                             ("Paused", "busy scene paused", "floor-paused.txt", 3000),
                                             ("GameOver", "game over", "floor-gameover.txt", 1000)):
        name = "BM_%sSceneFrame/iterations:1/repeats:%d" % (scene, frames)
        med = to_unit(find(gs, name, "median"), "real_time", "ms")
        p99 = to_unit(find(gs, name, "p99"), "real_time", "ms")
        floor = key_values(os.path.join(results, floor_file))
        target = scene != "Idle"
        rows.judged("Frame time, %s, median" % label, "%.2f ms" % med, "floor %.2f ms" % floor["median_ms"],
                    med / floor["median_ms"], "≤ 1.3" if target else "",
                    med <= 1.3 * floor["median_ms"] if target else True)
        rows.judged("Frame time, %s, 99th percentile" % label, "%.2f ms" % p99,
                    "floor %.2f ms" % floor["p99_ms"], p99 / floor["p99_ms"], "≤ 1.5" if target else "",
                    p99 <= 1.5 * floor["p99_ms"] if target else True)
    busy = find(gs, "BM_BusySceneCounts/iterations:1")
    rows.add("Busy frame draws (per frame)",
             "%d map quads, %.0f sprites, %.0f shapes (%.0f primitives), %.0f texts (%.0f glyphs); %.0f draw calls"
             % (busy["map_quads"], busy["sprites"], busy["shapes"], busy["shape_primitives"], busy["texts"],
                busy["glyphs"], busy["primitives"]), "the floor draws as many", "", "", "")
    rows.add("Heap allocations per busy frame (main thread), tower selected",
             "%.2f per frame; %d in the %d of 200 frames that changed no caption"
             % (busy["allocs_selected"], busy["allocs_steady_selected"], busy["steady_frames_selected"]),
             "", "", "0 in steady frames", "yes" if busy["allocs_steady_selected"] == 0 else "**no**")
    rows.add("Heap allocations per busy frame (main thread), no selection",
             "%.2f per frame; %d in the %d of 200 frames that changed no caption"
             % (busy["allocs_unselected"], busy["allocs_steady_unselected"], busy["steady_frames_unselected"]),
             "", "", "0 in steady frames", "yes" if busy["allocs_steady_unselected"] == 0 else "**no**")
    for name, label in (("BM_PausedSceneCounts", "paused"), ("BM_GameOverSceneCounts", "game over")):
        counts = find(gs, name + "/iterations:1")
        rows.add("Heap allocations per frame (main thread), %s" % label, "%.2f per frame" % counts["allocs"],
                 "", "", "", "")
    pr = find(gs, "BM_PausedAgainstRunningPaced/iterations:1")
    ratio = pr["paused_cpu_per_s"] / pr["running_cpu_per_s"]
    rows.judged("Busy scene paused, paced as in the game: CPU of the whole process per second",
                "%.3f s (%.0f frames a second)" % (pr["paused_cpu_per_s"], pr["paused_fps"]),
                "the same scene running %.3f s (%.0f frames a second)" % (pr["running_cpu_per_s"], pr["running_fps"]),
                ratio, "< 1", ratio < 1)
    large = find(gs, "BM_LargeMapBusyFrames/iterations:1")
    rows.judged("Frame time, busy scene on a 1024 × 1024 map, median (frames alternating with the shipped map's)",
                "%.2f ms (99th percentile %.2f ms)" % (large["large_median_ms"], large["large_p99_ms"]),
                "shipped 22 × 15 map %.2f ms (99th percentile %.2f ms)"
                % (large["shipped_median_ms"], large["shipped_p99_ms"]),
                large["large_median_ms"] / large["shipped_median_ms"], "≤ 1.2",
                large["large_median_ms"] <= 1.2 * large["shipped_median_ms"])


def startup_rows(results, shipped_load_ms, rows):
    with open(os.path.join(results, "startup.json")) as f:
        su = json.load(f)
    g, fl = su["game"]["median_ms"], su["floor"]["median_ms"]
    limit = 1.5 * fl + shipped_load_ms
    rows.judged("Start-up, exec to first presented frame (median of %d)" % su["game"]["runs"], "%.0f ms" % g,
                "minimal SFML program drawing as much %.0f ms" % fl, g / fl,
                "≤ 1.5 × floor + package load = %.0f ms" % limit, g <= limit)


def game_clock_rows(gs, rows):
    for arg, label, expected in ((0, "ticks per 10 s, busy scene", 600),
                                 (1, "game steps per 10 s at triple speed", 1800)):
        b = find(gs, "BM_TicksIn10Seconds/%d/iterations:1" % arg)
        value = b["ticks"] if arg == 0 else b["steps"]
        rows.judged("Game clock, %s" % label, "%.0f" % value, "%d expected" % expected, value / expected,
                    "1 ± 0.02", abs(value / expected - 1) <= 0.02)


def footprint_slices(results, game_pattern, game_name, floor_pattern):
    """The game's footprint slices and the floor's, summed; resident memory is the largest."""
    game_paths = sorted(glob.glob(os.path.join(results, game_pattern)))
    floor_paths = sorted(glob.glob(os.path.join(results, floor_pattern)))
    if not game_paths or len(game_paths) != len(floor_paths):
        raise SystemExit("footprint slices: %d of the game (%s), %d of the floor (%s)"
                         % (len(game_paths), game_pattern, len(floor_paths), floor_pattern))
    game = [find(load(p), game_name) for p in game_paths]
    floor = [key_values(p) for p in floor_paths]

    def total(runs):
        summed = {}
        for run in runs:
            for key, value in run.items():
                if isinstance(value, (int, float)):
                    summed[key] = max(summed.get(key, 0), value) if key.endswith("_kib") else \
                        summed.get(key, 0) + value
        return summed
    return total(game), total(floor), len(game_paths)


def footprint_rows(results, rows):
    fp, ff, slices = footprint_slices(results, "footprint-busy-*.json", "BM_BusyFootprint/iterations:1",
                                      "floor-footprint-*.txt")
    busy = "Footprint over %.0f s busy (%d slices taking turns with the floor's)" % (fp["seconds"], slices)
    rows.judged("%s: resident memory, the largest at the end of a slice" % busy,
                "%.1f MiB (peak %.1f)" % (fp["rss_kib"] / 1024, fp["hwm_kib"] / 1024),
                "minimal SFML program %.1f MiB (peak %.1f)" % (ff["rss_kib"] / 1024, ff["hwm_kib"] / 1024),
                fp["rss_kib"] / ff["rss_kib"], "", True)
    main_ratio = fp["main_cpu_s"] / max(ff["main_cpu_s"], 1e-9)
    rows.judged("%s: CPU, main thread" % busy, "%.2f s (%d frames)" % (fp["main_cpu_s"], fp["frames"]),
                "minimal SFML program %.2f s (%d frames)" % (ff["main_cpu_s"], ff["frames"]), main_ratio,
                "≤ 1.15", main_ratio <= 1.15)
    # Frames are not paced here, so a program whose frames get cheaper draws more of them in the
    # same time: the cost of one frame is shown beside the judged total.
    game_per_frame = fp["main_cpu_s"] / max(fp["frames"], 1) * 1000
    floor_per_frame = ff["main_cpu_s"] / max(ff["frames"], 1) * 1000
    rows.add("%s: CPU of the main thread per frame (no target)" % busy, "%.3f ms" % game_per_frame,
             "minimal SFML program %.3f ms" % floor_per_frame, "%.3g" % (game_per_frame / floor_per_frame), "", "")
    rows.add("%s: CPU, update thread" % busy, "%.2f s" % fp["update_cpu_s"], "(none in the floor)",
             "", "", "")
    rows.add("%s: CPU, other threads" % busy, "%.2f s" % fp["other_cpu_s"],
             "minimal SFML program %.2f s" % ff["other_cpu_s"], "", "", "")
    idle, fi, slices = footprint_slices(results, "footprint-idle-*.json", "BM_IdlePacedFootprint/iterations:1",
                                        "floor-idle-paced-*.txt")
    idle_ratio = idle["process_cpu_s"] / max(fi["process_cpu_s"], 1e-9)
    rows.judged("Idle start screen, %.0f s (%d slices taking turns with the floor's) paced to %d frames a second: "
                "CPU of the whole process" % (idle["seconds"], slices, round(idle["frame_rate"] / slices)),
                "%.2f s (%d frames)" % (idle["process_cpu_s"], idle["frames"]),
                "minimal SFML program paced the same way %.2f s" % fi["process_cpu_s"], idle_ratio, "≤ 1.2",
                idle_ratio <= 1.2)


def markdown(rows):
    header = ("Figure", "Measured", "Reference (same run)", "Ratio", "Target", "Met")
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for r in rows:
        lines.append("| " + " | ".join(str(c) for c in r) + " |")
    return "\n".join(lines)


def replace_table(output, table_text):
    """Puts the table between its markers in the document, or at its end the first time."""
    with open(output) as f:
        doc = f.read() if os.path.getsize(output) else ""
    begin, end = "<!-- table begin -->", "<!-- table end -->"
    stamp = "Measured %s on %s (%d cores) with `./bench.sh`." % (
        datetime.date.today().isoformat(), cpu_model(), os.cpu_count() or 0)
    block = "%s\n%s\n\n%s\n%s" % (begin, stamp, table_text, end)
    if begin in doc and end in doc:
        doc = doc[:doc.index(begin)] + block + doc[doc.index(end) + len(end):]
    else:
        doc += "\n" + block + "\n"
    with open(output, "w") as f:
        f.write(doc)


def table(results, output):
    rows = Rows()
    game_step_rows(results, rows)
    route_search_rows(results, rows)
    shipped_load_ms = package_rows(results, rows)
    text_view_rows(results, rows)
    gs = load(os.path.join(results, "gamescreen.json"))
    frame_rows(results, gs, rows)
    startup_rows(results, shipped_load_ms, rows)
    game_clock_rows(gs, rows)
    footprint_rows(results, rows)
    table_text = markdown(rows.rows)
    print(table_text)
    replace_table(output, table_text)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "floor-args":
        print(floor_args(sys.argv[2], sys.argv[3]))
    elif len(sys.argv) == 3 and sys.argv[1] == "frame-rate":
        print(frame_rate(sys.argv[2]))
    elif len(sys.argv) == 4 and sys.argv[1] == "table":
        table(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
