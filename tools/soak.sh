#!/usr/bin/env bash
# Plays the built game for MINUTES through real pointer events under an X display (Xvfb when
# DISPLAY is unset) and watches its resident memory, CPU time and tick timer; see tools/soak.py.
#   tools/soak.sh MINUTES [--build-dir DIR] [options of tools/soak.py, see --help]
# Exit status 0 when the run passed, 1 when it found a fault, 2 for a usage error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
all_args=("$@")

usage() {
    echo "usage: tools/soak.sh MINUTES [--build-dir DIR] [--interval S] [--normal-share F] [--warmup-share F] [--max-growth P]" >&2
    exit 2
}
[ $# -ge 1 ] || usage
case "$1" in
    -h | --help)
        echo "usage: tools/soak.sh MINUTES [--build-dir DIR] [options]"
        /usr/bin/python3 "$root/tools/soak.py" --help | sed -n '/^options:/,$p'
        exit 0
        ;;
esac
minutes="$1"
shift
[[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]] || usage

build="$root/build"
rest=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir)
            [ $# -ge 2 ] || usage
            build="$2"
            shift 2
            ;;
        *)
            rest+=("$1")
            shift
            ;;
    esac
done
if [ ! -x "$build/zelmo" ] || [ ! -f "$build/zelmo.dat" ]; then
    echo "tools/soak.sh: $build/zelmo and $build/zelmo.dat are missing: build the game first (./play.sh or ./test.sh)" >&2
    exit 2
fi

# python3-xlib is a Debian package: the system interpreter has it.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

# Without an X display the script runs again under a fresh Xvfb of its own; -noreset keeps the
# server up when its last client leaves, so that a test connecting just then finds it.
export ALSOFT_DRIVERS=null
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$0" "${all_args[@]}"
fi
status=0
"$python" "$root/tools/soak.py" --zelmo "$build/zelmo" --build-dir "$build" --minutes "$minutes" "${rest[@]}" || status=$?
exit "$status"
