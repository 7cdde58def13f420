#!/usr/bin/env bash
# Builds everything and runs every test through CTest.
#   ./test.sh             the whole suite (Release, build/)
#   ./test.sh --sanitize  the whole suite built with AddressSanitizer and UBSan (build-asan/)
#   ./test.sh --tsan      the threaded tests built with ThreadSanitizer (build-tsan/); only the
#                         programs they run are built
#   ./test.sh --windows   the unit suite and the zip's smoke test built for Windows and run
#                         under Wine (build-windows/, through scripts/build-windows.sh)
# After any of the first three, --build-only builds and runs nothing, --tests-only runs the tests
# of the folder as it was built last (CI builds the next folder while tests run).
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    echo "usage: ./test.sh [--sanitize | --tsan | --windows] [--build-only | --tests-only]" >&2
    exit 2
}

# Without an X display the script runs again under a fresh Xvfb of its own; -noreset keeps the
# server up when its last client leaves, so that a test connecting just then finds it.
screen=1280x1024x24
on_display() {
    export ALSOFT_DRIVERS=null
    if [ -z "${DISPLAY:-}" ]; then
        exec xvfb-run -a -s "-screen 0 $screen -nolisten tcp -noreset" "$PWD/$(basename "$0")" "$@"
    fi
}

builddir=build
cmake_args=(-DCMAKE_BUILD_TYPE=Release -DZELMO_BUILD_TESTS=ON -DZELMO_BUILD_BENCH=ON)
build_args=()
ctest_args=()
step="${2:-}"
case "$step" in
    "" | --build-only | --tests-only) [ $# -le 2 ] || usage ;;
    *) usage ;;
esac
mode="${1:-}"
case "$mode" in
    --build-only | --tests-only)
        [ $# -eq 1 ] || usage
        mode=""
        step="$1"
        ;;
esac
case "$mode" in
    "") ;;
    --sanitize)
        builddir=build-asan
        cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMO_SANITIZE=ON -DZELMO_BUILD_TESTS=ON -DZELMO_BUILD_BENCH=OFF)
        ;;
    --tsan)
        builddir=build-tsan
        cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMO_TSAN=ON -DZELMO_BUILD_TESTS=ON -DZELMO_BUILD_BENCH=OFF)
        build_args=(--target zelmo-threaded)
        ctest_args=(-L threaded --no-tests=error)
        ;;
    --windows)
        [ -z "$step" ] || usage
        # Cross-built for Windows and run under Wine on the test display; a prefix of our own
        # keeps Wine's settings out of the user's. Every test is a program start under Wine:
        # a wine server kept running for the whole run makes each start cheap.
        export ZELMO_WINEPREFIX=${ZELMO_WINEPREFIX:-$PWD/build-windows/wineprefix}
        ./scripts/install-deps.sh test
        # Wine puts a window's frame inside the screen and its 1280-pixel client area beside the
        # frame's edge; the X server hands out pixels only of what lies wholly on the screen.
        screen=1600x1200x24
        on_display "$@"
        ./scripts/build-windows.sh --tests
        export WINEPREFIX=$ZELMO_WINEPREFIX
        # A server left from an earlier run may serve another display; this run starts its own.
        /usr/lib/wine/wineserver -k 2>/dev/null || true
        /usr/lib/wine/wineserver -w
        /usr/lib/wine/wineserver -p
        trap '/usr/lib/wine/wineserver -k || true' EXIT
        # Wine starts its service and desktop processes with the first program that needs them,
        # and ends the desktop a second after the last window is gone; started by a test, they
        # would hold its output open and CTest would wait for them. An idle program, waiting for
        # a line on a pipe that stays open until this script ends, starts them with no output of
        # a test and keeps them up for the whole run.
        idle=$(mktemp -u)
        mkfifo "$idle"
        ./scripts/wine-run.sh cmd /c "set /p _=" <"$idle" >/dev/null 2>&1 &
        exec 9>"$idle"
        rm "$idle"
        ./scripts/wine-run.sh cmd /c exit </dev/null >/dev/null 2>&1
        cd build-windows
        # A test under Wine spends most of its time waiting on the wine server and the X server:
        # twice as many tests as cores keep the cores busy.
        ctest --output-on-failure -j"$(($(nproc) * 2))"
        exit
        ;;
    *) usage ;;
esac

./scripts/install-deps.sh test
if [ "$step" != --tests-only ]; then
    cmake -S . -B "$builddir" "${cmake_args[@]}" >/dev/null
    cmake --build "$builddir" -j"$(nproc)" "${build_args[@]}"
fi
[ "$step" != --build-only ] || exit 0

on_display "$@"

# Mesa unloads its software GL driver at exit, and what the driver's own globals held then looks
# leaked to LeakSanitizer; keeping the driver loaded (a preloaded library never unloads) avoids it.
swrast=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
if [ "$builddir" = build-asan ] && [ -e "$swrast" ]; then
    export LD_PRELOAD="$swrast${LD_PRELOAD:+:$LD_PRELOAD}"
    export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
fi

# Mesa's software renderer draws on worker threads that ThreadSanitizer cannot see synchronise;
# with no worker threads it draws on the calling thread and reports only what is ours.
if [ "$builddir" = build-tsan ]; then
    export LP_NUM_THREADS=0
    export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp${TSAN_OPTIONS:+ $TSAN_OPTIONS}"
fi

cd "$builddir"
ctest --output-on-failure -j"$(nproc)" "${ctest_args[@]}"
