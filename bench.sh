#!/usr/bin/env bash
# Measures every performance figure of the game beside its floor, measured in the same run, and
# prints one table; the table also goes to docs/performance.md with the date and the CPU model.
#   ./bench.sh            everything (a few minutes: the footprint rows take 60 s each)
# Builds Release in build/ (the build test.sh uses) and runs under its own Xvfb unless DISPLAY
# is set.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZELMO_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)" --target zelmo zelmo-data bench-gameupdate bench-routesearch \
    bench-package bench-shippedpackage bench-infotext bench-gamescreen bench-sfmlfloor bench-soundevents

# Without an X display the script runs again under a fresh Xvfb of its own; -noreset keeps the
# server up when its last client leaves, so that a test connecting just then finds it.
export ALSOFT_DRIVERS=null
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$PWD/$(basename "$0")" "$@"
fi

# python3-xlib is a Debian package: the start-up script needs the system interpreter.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

# The raw results stay in the build directory for a look after the run.
results="$PWD/build/bench-results"
rm -rf "$results"
mkdir -p "$results"
font="$PWD/assets/zelmo/Font-Face-B.ttf"

bench() {
    local name=$1
    shift
    echo "== $name" >&2
    (cd build && "bench/bench-$name" --benchmark_out="$results/$name.json" --benchmark_out_format=json \
        "$@" >&2)
}

# In-process figures, repeated and reported as medians where one run is short.
bench gameupdate --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
bench routesearch --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
bench package --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
bench shippedpackage --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
bench infotext --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
# The main thread's cost of one busy frame's sound events (its own figure, printed as measured).
bench soundevents --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
# Everything but the footprints, which take turns with the floor's below.
bench gamescreen --benchmark_filter=-Footprint

# The rendering floor draws what the game's frames drew, counted by bench-gamescreen.
idle_counts=$("$python" bench/report.py floor-args "$results/gamescreen.json" idle)
busy_counts=$("$python" bench/report.py floor-args "$results/gamescreen.json" busy)
paused_counts=$("$python" bench/report.py floor-args "$results/gamescreen.json" paused)
gameover_counts=$("$python" bench/report.py floor-args "$results/gamescreen.json" gameover)
echo "== sfmlfloor $busy_counts" >&2
# shellcheck disable=SC2086 # the counts are separate arguments
(cd build && bench/bench-sfmlfloor --font "$font" --frames 1000 $idle_counts) >"$results/floor-idle.txt"
# shellcheck disable=SC2086
(cd build && bench/bench-sfmlfloor --font "$font" --frames 3000 $busy_counts) >"$results/floor-busy.txt"
# shellcheck disable=SC2086
(cd build && bench/bench-sfmlfloor --font "$font" --frames 3000 $paused_counts) >"$results/floor-paused.txt"
# shellcheck disable=SC2086
(cd build && bench/bench-sfmlfloor --font "$font" --frames 1000 $gameover_counts) >"$results/floor-gameover.txt"

# The footprints, a minute of each program in all: the game's slices and the floor's take turns,
# so that a change in the machine's load while they run falls on both alike.
footprint_slices=4
footprint_seconds=15
for slice in $(seq "$footprint_slices"); do
    echo "== footprint slice $slice of $footprint_slices" >&2
    (cd build && bench/bench-gamescreen --benchmark_filter=BM_BusyFootprint --footprint-seconds="$footprint_seconds" \
        --benchmark_out="$results/footprint-busy-$slice.json" --benchmark_out_format=json >&2)
    # shellcheck disable=SC2086
    (cd build && bench/bench-sfmlfloor --font "$font" --seconds "$footprint_seconds" $busy_counts) \
        >"$results/floor-footprint-$slice.txt"
    # The idle start screen paced as the game paced it.
    (cd build && bench/bench-gamescreen --benchmark_filter=BM_IdlePacedFootprint \
        --footprint-seconds="$footprint_seconds" --benchmark_out="$results/footprint-idle-$slice.json" \
        --benchmark_out_format=json >&2)
    frame_rate=$("$python" bench/report.py frame-rate "$results/footprint-idle-$slice.json")
    # shellcheck disable=SC2086
    (cd build && bench/bench-sfmlfloor --font "$font" --seconds "$footprint_seconds" --fps "$frame_rate" \
        $idle_counts) >"$results/floor-idle-paced-$slice.txt"
done

echo "== startup" >&2
"$python" bench/startup.py --zelmo build/zelmo --runs 10 --floor build/bench/bench-sfmlfloor --font "$font" \
    --floor-args "$idle_counts" --json >"$results/startup.json"

"$python" bench/report.py table "$results" docs/performance.md
