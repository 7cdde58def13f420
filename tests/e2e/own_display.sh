#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, at the test display's size), so that tests
# with windows can run side by side: no other test's window covers theirs, and no other test's
# clicks or keys reach them. The server picks a free display number itself (-displayfd), so
# that servers started at the same moment never race for one. Exits with the command's status.
#   own_display.sh COMMAND [ARGUMENT...]
set -uo pipefail
[ $# -gt 0 ] || {
    echo "usage: own_display.sh COMMAND [ARGUMENT...]" >&2
    exit 2
}

dir=$(mktemp -d) || exit 1
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

mkfifo "$dir/ready"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/ready" 2>"$dir/server.log" &
server=$!
number=
read -r -t 30 number <"$dir/ready"
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
    echo "own_display.sh: Xvfb did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
fi

# Tests that change the whole server (its keymap) check that it is this one.
DISPLAY=:$number ZELMO_OWN_DISPLAY=:$number "$@"
